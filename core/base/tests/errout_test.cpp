// Tests of the coded messages: catalogue lookup, placeholders, report and error-file bytes,
// warning handling and the stop decision.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <numeric>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/run_stop.h"
#include "core/base/run_context.h"
#include "core/base/tests/test_support.h"

namespace {

using core::ErrArg;

// Catalogue of the tests (UTF-8 here, stored in code page 866 with CR LF).
const char* kCatalogue =
    " HEADER: message not in the catalogue\n"
    "K053 Bad value [I3] here\n"
    "     second line\n"
    "@\n"
    "KF01 Ints [I3] and reals [F6.2]\n"
    "@\n"
    "W010 Warning one\n"
    "     warning two\n"
    "@\n"
    "W020.2 Level two warning\n"
    "@\n"
    "W030. Level-less warning\n"
    "@\n"
    "W000 continued [I2]\n"
    "@\n"
    "wC01 Comment warning\n"
    "@\n"
    "KL01 List follows:\n"
    "     [*]\n"
    "     after list\n"
    "@\n"
    "KA01 Text: [A] end\n"
    "@\n"
    "KB01 Bad [Q3] placeholder\n"
    "@\n"
    "KC01 Ошибка в строке таблицы │ [I2]\n"
    "@\n"
    "E777 Fatal one\n"
    "     fatal two\n"
    "     fatal three\n"
    "     fatal four\n"
    "@\n"
    "TX01 Technology line [I2]\n"
    "@\n"
    "E999 Overflow\n"
    "@\n"
    "KT01 No end of record\n";

// Converts to the code page first and then puts a CR before each LF, giving the bytes that the
// catalogue has on disk.
std::string cp866_crlf(const std::string& utf8)
{
    std::string t = core::cp866(utf8), r;
    for (char c : t) {
        if (c == '\n')
            r += "\r\n";
        else
            r += c;
    }
    return r;
}

// Gives each test its own folder, run context, open report and protocol, and a small catalogue.
// Tests then change switches in ctx, call errout and compare the bytes of the files.
class Errout : public ::testing::Test {
protected:
    // The context comes first because the units belong to it. The project root is set to the
    // scratch folder, which is where the tests look for TIRVELO.ERR and TVL_NVX.ERR.
    void SetUp() override
    {
        ctx = core::make_run_context({"dimsolv-Q"});
        ctx->filesys.prjroot = core::fit(dir.dir(), core::kPathLen);
        ASSERT_EQ(ctx->units.open(core::kUnitReport, dir / "TIRVELO.REZ", core::Units::Mode::write), 0);
        ASSERT_EQ(ctx->units.open(core::kUnitProtocol, dir / "TIRVELO.REZ.err", core::Units::Mode::write), 0);
        tvl::testing::writeFileBytes(dir / "ERRORS13.CNT", cp866_crlf(kCatalogue));
        core::initerrout(*ctx, dir.path().string(), "ERRORS13.CNT");
    }
    // The unit may still hold text in its buffer, so it is flushed before the file is read. The
    // two readers below do the same for their units; tests that end in a stop read the files
    // directly.
    std::string report()
    {
        ctx->units.flush(core::kUnitReport);
        return tvl::testing::readFileBytes(dir / "TIRVELO.REZ");
    }
    std::string protocol()
    {
        ctx->units.flush(core::kUnitProtocol);
        return tvl::testing::readFileBytes(dir / "TIRVELO.REZ.err");
    }
    // SetUp does not open this unit. The file appears only when a message is written to it, and a
    // test below relies on that by expecting no file.
    std::string err_file()
    {
        ctx->units.flush(core::kUnitErr);
        return tvl::testing::readFileBytes(dir / "TIRVELO.ERR");
    }

    // Declared before ctx so that it is destroyed after it: the context and its open units go
    // first, then the folder.
    tvl::testing::ScratchDir dir;
    std::unique_ptr<core::RunContext> ctx;
};

using ErroutDeathTest = Errout;

// The error file holds the message, an end mark, the code and three numbers. Of the two position
// arguments the last is written first, so 12 and 2 appear as 2 and 12. The value 7 fills its [I3]
// place from the left, which leaves three blanks before "here". The report has the same lines
// shifted by one blank and closed by "~".
TEST_F(ErroutDeathTest, ErrorWritesTheExactErrorFileAndExits243)
{
    EXPECT_STOP(core::errout(*ctx, "K053", {ErrArg::I(1, 7)}, 12, 2), 243, "");
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "TIRVELO.ERR"),
              "K053 Bad value 7   here\r\n"
              "     second line\r\n"
              "\x1A\r\n"
              "K053\r\n"
              "  2\r\n"
              " 12\r\n"
              "  0\r\n");
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "TIRVELO.REZ"),
              " K053 Bad value 7   here\r\n"
              "      second line\r\n"
              "~\r\n" +
                  core::cp866("   Ошибка. Расчет прекращен.  ") + "\r\n");
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "TIRVELO.REZ.err"),
              core::cp866(" При выполнении расчета возникла ошибка: K053") + "\r\n");
}

// A step this build does not have names itself and the routine that called for it in the
// shipped catalogue's words, and stops the run.
TEST_F(ErroutDeathTest, StepNotAvailableNamesTheStepAndItsPlace)
{
    // Replaces the test catalogue set up by the fixture with the shipped one, as the wording of
    // that file is what is being checked.
    core::initerrout(*ctx, std::string(TVL_SOURCE_DIR) + "/data/EXT", "ERRORS13.CNT");
    EXPECT_STOP(core::step_not_available(*ctx, "dim_dist", "printrez"), 243, "");
    const std::string rez = core::utf8_from_cp866(tvl::testing::readFileBytes(dir / "TIRVELO.REZ"));
    EXPECT_NE(rez.find("ESTP Расчет недоступен: шаг dim_dist не встроен в эту сборку ядра."), std::string::npos) << rez;
    EXPECT_NE(rez.find("Место: printrez"), std::string::npos) << rez;
}

// The error is added after the warning's lines, and the end mark with its numbers comes once,
// after both.
TEST_F(ErroutDeathTest, WarningThenErrorKeepBothInTheErrorFile)
{
    EXPECT_STOP(
        {
            core::errout(*ctx, "W010");
            core::errout(*ctx, "K053", {ErrArg::I(1, 5)}, 7, 2);
        },
        243, "");
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "TIRVELO.ERR"),
              "W010 Warning one\r\n     warning two\r\nK053 Bad value 5   here\r\n     second line\r\n"
              "\x1A\r\nK053\r\n  2\r\n  7\r\n  0\r\n");
}

TEST_F(ErroutDeathTest, ErrorOffStillStopsOnAnEError)
{
    // With this switch a K error lets the run go on, as later tests show; a code beginning with E
    // stops it all the same.
    ctx->errout.erroroff = 1;
    EXPECT_STOP(core::errout(*ctx, "E777"), 243, "");
    // The first three lines of an "E" message are echoed to the protocol.
    std::string p = tvl::testing::readFileBytes(dir / "TIRVELO.REZ.err");
    // rfind with start 0 can match only at the very beginning, so a result of 0 means "starts
    // with". The same idiom is used in the tests that follow.
    EXPECT_EQ(p.rfind("E777 Fatal one\r\n     fatal two\r\n     fatal three\r\n", 0), 0u);
    EXPECT_EQ(p.find("fatal four"), std::string::npos);
}

// Suppression still leaves its trace, the W put before the code and the message text dropped from
// the first line, but it does not prevent the stop for this code.
TEST_F(ErroutDeathTest, E999StopsEvenInStopSuppressionMode)
{
    ctx->params.ierrout_test = 1;
    EXPECT_STOP(core::errout(*ctx, "E999"), 243, "");
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "TIRVELO.ERR").substr(0, 6), "WE999\r");
}

// An unknown code is shown with the first line of the catalogue as its text. That line begins with
// a blank, which separates it from the code.
TEST_F(ErroutDeathTest, CodeNotInTheCatalogueStillStops)
{
    EXPECT_STOP(core::errout(*ctx, "K999"), 243, "");
    EXPECT_EQ(
        tvl::testing::readFileBytes(dir / "TIRVELO.ERR").rfind("K999 HEADER: message not in the catalogue\r\n", 0), 0u);
}

// Without a catalogue the message names the path that was tried. The position is not passed on:
// the call gives 3 and 3, but the file gets 0 and 0.
TEST_F(ErroutDeathTest, MissingCatalogueGivesTheTwoLineForm)
{
    core::initerrout(*ctx, dir.file("nothing"), "ERRORS13.CNT");
    EXPECT_STOP(core::errout(*ctx, "K053", {ErrArg::I(1, 1)}, 3, 3), 243, "");
    std::string e = tvl::testing::readFileBytes(dir / "TIRVELO.ERR");
    EXPECT_EQ(e.rfind(core::cp866("K053 Сообщение об ошибке не распознано!") + "\r\n" +
                          core::cp866(" Сбой при загрузке файла описания ошибок: ") + dir.path().string() +
                          "/nothing/ERRORS13.CNT\r\n\x1A\r\nK053\r\n  0\r\n  0\r\n",
                      0),
              0u);
}

// The W makes the code five characters long, and the line after the end mark holds only four of
// them: WK05. The first message line keeps the code alone, while the second line is written in
// full.
TEST_F(Errout, StopSuppressionModeMarksTheErrorAsWarningAndGoesOn)
{
    ctx->params.ierrout_test = 1;
    core::errout(*ctx, "K053", {ErrArg::I(1, 1)}, 4, 1);
    EXPECT_EQ(err_file(), "WK053\r\n     second line\r\n\x1A\r\nWK05\r\n  1\r\n  4\r\n  0\r\n");
    EXPECT_NE(
        report().find(core::cp866(" В режиме \"Этапы обработки\" останов по ошибке связанности контура подавляется")),
        std::string::npos);
}

// With errors switched off each new error replaces the previous one in the error file, so only the
// value 2 is left. The report gets the notice about this mode on the first error and not again.
TEST_F(Errout, ErrorOffKeepsOnlyTheLastErrorAndNoticesOnce)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "K053", {ErrArg::I(1, 1)}, 1, 1);
    core::errout(*ctx, "K053", {ErrArg::I(1, 2)}, 2, 1);
    EXPECT_EQ(err_file(), "K053 Bad value 2   here\r\n     second line\r\n\x1A\r\nK053\r\n  1\r\n  2\r\n  0\r\n");
    const std::string notice = core::cp866("Включен режим подавления останова при возникновении ошибки");
    std::string r = report();
    std::size_t first = r.find(notice);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(r.find(notice, first + 1), std::string::npos);
}

// The values are placed in the order of the parameters and formatted by the placeholder: 42 is
// padded to three characters, 2.5 becomes 2.50 with two decimals.
TEST_F(Errout, PlaceholdersTakeTheirTypedParameters)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "KF01", {ErrArg::I(1, 42), ErrArg::R(2, 2.5f)});
    EXPECT_EQ(report().rfind(" KF01 Ints 42  and reals 2.50\r\n", 0), 0u);
}

// The catalogue is read once and its lines split once; a catalogue of another folder is read
// and split anew (its records lie on other lines: a split kept from the first would cut them
// at the wrong places).
TEST_F(Errout, ACatalogueOfAnotherFolderIsReadAndSplitAnew)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "KF01", {ErrArg::I(1, 7), ErrArg::R(2, 1.0f)});
    tvl::testing::ScratchDir other;
    tvl::testing::writeFileBytes(other / "ERRORS13.CNT",
                                 cp866_crlf(" OTHER HEADER\nK900 Padding line one\n     two\n     three\n@\n"
                                            "KF01 Other ints [I3]\n@\n"));
    core::initerrout(*ctx, other.path().string(), "ERRORS13.CNT");
    core::errout(*ctx, "KF01", {ErrArg::I(1, 8)});
    // K053 exists only in the first catalogue, so finding its text here would mean that old
    // records were still in use.
    core::errout(*ctx, "K053", {ErrArg::I(1, 9)});
    const std::string r = report();
    EXPECT_NE(r.find(" KF01 Ints 7   and reals 1.00\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find(" KF01 Other ints 8\r\n"), std::string::npos) << r;
    EXPECT_NE(r.find(" K053 OTHER HEADER\r\n"), std::string::npos) << r;  // not in the other catalogue
}

// Each parameter carries its own type, which must agree with the letter of the placeholder. A
// mismatch gives a complaint with both, "I3<>:R1", and the same text is put into the message in
// place of the value; the message is still printed.
TEST_F(Errout, WrongTypesGiveTheBadParameterTextAndComplaints)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "KF01", {ErrArg::R(1, 1.0f), ErrArg::I(2, 3)});
    std::string r = report();
    EXPECT_NE(r.find(" ERROUT bad parm: type:\r\n KF01:I3<>:R1\r\n"), std::string::npos);
    EXPECT_NE(r.find(" ERROUT bad parm: type:\r\n KF01:F6.2<>:I2\r\n"), std::string::npos);
    EXPECT_NE(r.find(" KF01 Ints ERR:KF01:I3<>:R1 and reals ERR:KF01:F6.2<>:I2\r\n"), std::string::npos);
}

// A text that has been put in is not searched for placeholders again, so brackets in user data can
// neither consume parameters nor cause complaints.
TEST_F(Errout, BracketsInATextParameterAreNotPlaceholders)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "KA01", {ErrArg::C(1, "[I3] [*] [A]")});
    std::string r = report();
    EXPECT_NE(r.find(" KA01 Text: [I3] [*] [A] end\r\n"), std::string::npos);
    EXPECT_EQ(r.find("ERROUT"), std::string::npos);
}

// Nine parameters are taken. The tenth is reported by its type and number, I10, and the call goes
// on.
TEST_F(Errout, ATenthParameterIsABadParameterNotAnOverflow)
{
    ctx->errout.erroroff = 1;
    std::vector<ErrArg> args;
    for (int k = 1; k <= 10; ++k) args.push_back(ErrArg::I(k, k));
    core::errout(*ctx, "K053", args, 0, 0);
    EXPECT_NE(report().find(" ERROUT bad parm: type:\r\n K053:I10\r\n"), std::string::npos);
}

// The number in ErrArg must follow the order of the list. Here the first parameter claims to be
// the second: this is reported, but its value still fills the first placeholder.
TEST_F(Errout, ParameterOutOfSequenceIsComplainedAbout)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "K053", {ErrArg::I(2, 9)});
    std::string r = report();
    EXPECT_NE(r.find(" ERROUT bad sequence of params:K053:I2\r\n"), std::string::npos);
    EXPECT_NE(r.find(" K053 Bad value 9   here"),
              std::string::npos);  // stored at the next position
}

// A text of 120 characters is cut to 93, and " .." marks the cut, which makes 96 in all.
TEST_F(Errout, LongTextParameterIsShortened)
{
    ctx->errout.erroroff = 1;
    std::string text(120, 'x');
    core::errout(*ctx, "KA01", {ErrArg::C(1, text)});
    EXPECT_NE(report().find(" KA01 Text: " + std::string(93, 'x') + " .. end\r\n"), std::string::npos);
}

// No value can be formatted for the letter Q, so the report shows the catalogue's first line under
// this code and then the record's line as it stands, with the placeholder unfilled.
TEST_F(Errout, BadPlaceholderLetterGivesTheMalformedForm)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "KB01");
    EXPECT_EQ(report().rfind(" KB01 HEADER: message not in the catalogue\r\n KB01 Bad [Q3] placeholder\r\n~\r\n", 0),
              0u);
}

// KT01 is the last record of the catalogue and has no "@" after it, so it gets the same malformed
// form as a bad placeholder.
TEST_F(Errout, RecordWithoutItsEndLineIsMalformed)
{
    ctx->errout.erroroff = 1;
    core::errout(*ctx, "KT01");
    EXPECT_EQ(report().rfind(" KT01 HEADER: message not in the catalogue\r\n KT01 No end of record\r\n", 0), 0u);
}

// The list is loaded into the context beforehand and errout picks it up at "[*]". Its lines
// replace the placeholder's line, twenty numbers on each, so 25 numbers take two lines; the rest
// of the message follows.
TEST_F(Errout, ListPlaceholderShowsTheExtraList)
{
    ctx->errout.erroroff = 1;
    std::vector<std::int16_t> seq(25);
    std::iota(seq.begin(), seq.end(), 1);
    core::loadsurfseqtoaddlistforerrout(*ctx, seq, 25);
    core::errout(*ctx, "KL01");
    EXPECT_EQ(report().rfind(" KL01 List follows:\r\n"
                             "   1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20\r\n"
                             "   21,22,23,24,25\r\n"
                             "      after list\r\n~\r\n",
                             0),
              0u);
}

TEST_F(Errout, LongListShowsNineteenLines)
{
    ctx->errout.erroroff = 1;
    std::vector<std::int16_t> seq(500, 7);
    core::loadsurfseqtoaddlistforerrout(*ctx, seq, 500);
    core::errout(*ctx, "KL01");
    std::string r = report();
    std::size_t lines = 0;
    // Three blanks before a number occur only at the start of a list line, so each line is counted
    // once.
    for (std::size_t k = r.find("   7,7"); k != std::string::npos; k = r.find("   7,7", k + 1)) ++lines;
    EXPECT_EQ(lines, 19u);
}

// A code beginning with a small w is printed once however often it is raised. Its code is replaced
// by blanks, so the text keeps its column.
TEST_F(Errout, CommentWarningShownOnceWithoutItsCode)
{
    for (int k = 0; k < 3; ++k) core::errout(*ctx, "wC01");
    EXPECT_EQ(report(), "      Comment warning\r\n~\r\n");
}

// The continuation W000 is silenced along with the warning, and the error file is not even
// created.
TEST_F(Errout, PrinwarnZeroWritesNoWarningAnywhere)
{
    ctx->errout.prinwarn = 0;
    core::errout(*ctx, "W010");
    core::errout(*ctx, "W000", {ErrArg::I(1, 1)});
    EXPECT_EQ(report(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "TIRVELO.ERR"));
}

// The digit after the point in "W020.2" is the level, and a level listed here is not shown. W000
// follows the fate of the warning before it: hidden after W020, printed after W010. The closing
// "~" then comes once, after the continuation.
TEST_F(Errout, LevelSuppressesTheWarningAndItsContinuation)
{
    ctx->errout.notprinwarnlevel[1] = 2;
    core::errout(*ctx, "W020");
    core::errout(*ctx, "W000", {ErrArg::I(1, 1)});
    EXPECT_EQ(report(), "");
    core::errout(*ctx, "W010");
    core::errout(*ctx, "W000", {ErrArg::I(1, 3)});
    EXPECT_EQ(report(), " W010 Warning one\r\n      warning two\r\n W000 continued 3\r\n~\r\n");
}

TEST_F(Errout, LevelLessWarningSuppressedWhileALevelIsUnset)
{
    core::errout(*ctx, "W030");  // levels are -1 and nine times unset
    EXPECT_EQ(report(), "");
    // The levels are counted from 1. With all ten set, the warning whose point has no digit after
    // it is printed.
    for (long k = 1; k <= 10; ++k) ctx->errout.notprinwarnlevel[k] = 1;
    core::errout(*ctx, "W030");
    EXPECT_EQ(report(), " W030. Level-less warning\r\n~\r\n");
}

// The end mark and the code with its numbers belong to errors; a file that holds only warnings
// ends with their text.
TEST_F(Errout, WarningsOnlyLeaveNoEndMark)
{
    core::errout(*ctx, "W010");
    EXPECT_EQ(err_file(), "W010 Warning one\r\n     warning two\r\n");
    EXPECT_EQ(ctx->errout.filepos, 4);
}

// The row number 5, the first position argument, selects the data: nvxkh gives NR and KR, and kdwg
// gives the drawing name, written at its full width of 100 characters (8 + 92). The box-drawing
// bar in the message has no counterpart in code page 1251 and becomes a broken bar.
TEST_F(Errout, NvxFileHasCp1251LinesAndTheFieldLine)
{
    ctx->errout.erroroff = 1;
    ctx->dwg.norlithmode = 1;
    ctx->dwg.nvxkh(5, 1) = 11;
    ctx->dwg.nvxkh(5, 2) = 12;
    ctx->dwg.kdwg[5] = core::fit("part.dwg", core::kDwgNameLen);
    core::errout(*ctx, "KC01", {ErrArg::I(1, 5)}, 5, 3);
    std::string nvx = tvl::testing::readFileBytes(dir / "TVL_NVX.ERR");
    EXPECT_EQ(core::utf8_from_cp1251(nvx.substr(0, nvx.find('\r'))), "KC01 Ошибка в строке таблицы ¦ 5");
    EXPECT_NE(nvx.find("@@@\r\n ("
                       "(\"ERRTYPE\" . 2)(\"TVLSTEP\" . 0)(\"NOP\" . -1000)(\"BASE\" . -1)(\"NR\" "
                       ". 11)(\"KR\" . 12)"
                       "(\"DWGNAME\" . \"part.dwg" +
                       std::string(92, ' ') + "\"))\r\n"),
              std::string::npos);
    EXPECT_NE(nvx.find("\r\n   x= 3\r\n   y= 5\r\n pos= 1\r\n"), std::string::npos);
}

// Row 0 refers to no line of the table, so the trailer has zeros, an ERRTYPE of -1 and an empty
// name instead of looking anything up.
TEST_F(Errout, NvxRowZeroHasTheEmptyFieldLine)
{
    ctx->errout.erroroff = 1;
    ctx->dwg.norlithmode = 1;
    core::errout(*ctx, "KF01", {ErrArg::I(1, 1), ErrArg::R(2, 1.0f)}, 0, 0);
    std::string nvx = tvl::testing::readFileBytes(dir / "TVL_NVX.ERR");
    EXPECT_NE(nvx.find("@@@\r\n 0\r\n ((\"ERRTYPE\" . -1)(\"TVLSTEP\" . 0)(\"NOP\" . 0)(\"BASE\" . 0)"
                       "(\"NR\" . 0)(\"KR\" . 0)(\"DWGNAME\" . \"\"))\r\n"),
              std::string::npos);
}

// At this step the row is looked up in the technology tables: nvxnop gives NOP, the three columns
// of nvxbase give BASE, NR and KR, and tdwg gives the name. The nvxkh and kdwg tables of the
// earlier test play no part.
TEST_F(Errout, NvxTechnologyRowFields)
{
    ctx->errout.erroroff = 1;
    ctx->dwg.norlithmode = 1;
    ctx->bin.tvlstep = core::kStepDirection;
    ctx->dwg.nvxnop[9] = 15;
    ctx->dwg.nvxbase(9, 1) = 3;
    ctx->dwg.nvxbase(9, 2) = 4;
    ctx->dwg.nvxbase(9, 3) = 5;
    ctx->dwg.tdwg[9] = core::fit("op.dwg", core::kDwgNameLen);
    // A warning is raised first to show that it writes no "@@@" trailer; the error after it does.
    core::errout(*ctx, "W010");
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "TVL_NVX.ERR").find("@@@"),
              std::string::npos);  // no trailer
    core::errout(*ctx, "TX01", {ErrArg::I(1, 9)}, 9, 11);
    std::string nvx = tvl::testing::readFileBytes(dir / "TVL_NVX.ERR");
    EXPECT_NE(nvx.find("((\"ERRTYPE\" . 5)(\"TVLSTEP\" . 4)(\"NOP\" . 15)(\"BASE\" . 3)(\"NR\" . "
                       "4)(\"KR\" . 5)"
                       "(\"DWGNAME\" . \"op.dwg"),
              std::string::npos);
}

// fatalmsg1 writes to the report in either mode and to the protocol only when printmsgmode is on,
// while printmsg1 leaves the report alone. A blank text is shortened to one blank in the report.
TEST_F(Errout, PrintMsgModeZeroSilencesTheProtocolOnly)
{
    ctx->prints.printmsgmode = 0;
    core::fatalmsg1(*ctx, "to the report");
    core::printmsg1(*ctx, "to the protocol");
    core::fatalmsg1(*ctx, "   ");
    EXPECT_EQ(report(), " to the report\r\n \r\n");
    EXPECT_EQ(protocol(), "");
    ctx->prints.printmsgmode = 1;
    core::fatalmsg1(*ctx, "   ");
    EXPECT_EQ(protocol(), "");  // a blank text reaches only the report
    core::fatalmsg1(*ctx, "both");
    EXPECT_EQ(protocol(), "both\r\n");
}

// The markers are lines of their own in the report: "@" with the size for ordinary text and "$"
// with the size for the graph scheme. Size 0 in the second call returns to "@0".
TEST_F(Errout, FontMarkers)
{
    core::changefontsizeinrezults(*ctx, 8);
    core::changefontsizegraphchemeinrezults(*ctx, 6);
    core::changefontsizegraphchemeinrezults(*ctx, 0);
    EXPECT_EQ(report(), " @8\r\n $6\r\n @0\r\n");
}

}  // namespace
