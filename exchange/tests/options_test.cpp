// exchange/tests/options_test.cpp: the options table, its reader and writer (checked against the
// way the calculation core finds keys in "TIRVELO.OPT"), new project names, the board colour set
// and the model-configuration locks.
#include "exchange/tnvx_colorgamma.h"
#include "exchange/tvl_modelconfig.h"
#include "exchange/tvl_options.h"
#include "model/tests/model_test_support.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_inifile.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace tvl;
using namespace tvl::testing;

/// The core's way of finding a key: the section's lines stored behind its header, a key found only
/// at the start of a line and directly followed by "=", exact case, the first occurrence winning,
/// a ";" cutting the line, line ends CR LF or LF.
std::optional<std::string> coreGetIni(const std::string& bytes, const std::string& section, const std::string& key)
{
    // A line is stored when its LF is met, so text after the last LF is not searched. One CR
    // before the LF is removed.
    std::vector<std::string> lines;
    std::string cur;
    for (char c : bytes) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    bool in = false;
    for (std::string l : lines) {
        const auto semi = l.find(';');
        // The comment is cut first and the blanks are trimmed afterwards. In the other order "12 ;
        // note" would yield "12 " with a blank at its end.
        if (semi != std::string::npos) l.erase(semi);
        while (!l.empty() && l.back() == ' ') l.pop_back();
        if (l.empty()) continue;
        // The section name is what lies between the first and the last character of the line, and
        // it must match exactly. Each header sets the state anew, so leaving the section ends the
        // search in it until the same header appears again.
        if (l[0] == '[') {
            in = l.substr(1, l.size() - 2) == section;
            continue;
        }
        // Searching backwards from position 0 is a test for a prefix. Because "=" belongs to the
        // searched text, a key that is merely the beginning of a longer one does not match.
        if (in && l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1);
    }
    // A missing key gives no value at all, which callers can tell from a key stored with an empty
    // text.
    return std::nullopt;
}

// The table is given the addresses of the other three members. They are declared before it, so
// they exist when it is built and are still there when it is destroyed.
struct Options {
    TTirvelo record;
    TKtmColorState colors;
    Messages messages;
    TOptionsTable table{&record, &colors, &messages.service};
};

TEST(OptionsTable, RowsStartUnreadWithTheirDefaults)
{
    Options o;
    // The size is asserted and not just expected, because the lines below index into the rows.
    ASSERT_EQ(o.table.tvlOPT.size(), std::size_t(kOptionCount));
    EXPECT_EQ(o.table.tvlOPT.front().key, "PROJECT_NAME");
    EXPECT_EQ(o.table.tvlOPT.back().key, "NUL");
    EXPECT_EQ(o.table.tvlOPT[iNORLITH_VX_cmd].key, "NORLITH-VX_cmd");
    EXPECT_EQ(o.table.tvlOPT[iOPENSCAD_FN].df, "72");
    // Before a file is read, value() gives a mark, "*" or for one row "[*]", while the default
    // waits in df. Code that needs the default has to read a file first or look at df.
    EXPECT_EQ(o.table.value(iPRINBIEN), "*");
    EXPECT_EQ(o.table.value(imaxOPTIM_VARIANTS), "[*]");
    EXPECT_EQ(o.table.tvlOPT[iSYSTEMVERSION].df, "A'TIRVELO-Q " + GetTIRVELOversion());
    EXPECT_EQ(o.table.tvlOPT[iCONTOUR_SEQ7].df, "*@-1 0");
}

// The index tells which row is tested, and expected is the value after reading, not the text in
// the file.
struct ReadRow {
    const char* name;
    TOptIndex index;
    const char* stored;  ///< nullptr: key missing
    const char* expected;
};
class ReadOption : public ::testing::TestWithParam<ReadRow> {};
TEST_P(ReadOption, ValueByKind)
{
    ScratchDir dir("opt");
    Options o;
    const ReadRow& r = GetParam();
    // Every case also stores a foreign project name, so the last check of the body runs against a
    // file that really contains one.
    std::string file = "[OPTIONS]\r\nPROJECT_NAME=foreign\r\n";
    // The two sections are collected apart, so the tested line can be put under the header its own
    // row names.
    std::string nvx = "[NORLITH-VX]\r\n";
    if (r.stored) {
        // The key comes from the table itself, and the value is turned into code page 866, the
        // encoding the reader expects in the file.
        const std::string line = o.table.tvlOPT[r.index].key + "=" + UTF8ToCP866(r.stored) + "\r\n";
        (o.table.tvlOPT[r.index].sec == "OPTIONS" ? file : nvx) += line;
    }
    writeFileBytes(dir.file("p.TVLq"), file + nvx);
    // The second argument is false here; passing true sets the optimisation items, as a test below
    // shows.
    ASSERT_EQ(o.table.Read_ProjectOPtions(dir.file("p.TVLq"), false), 0);
    EXPECT_EQ(o.table.value(r.index), r.expected);
    EXPECT_EQ(o.table.value(iPROJECT_NAME), "*") << "PROJECT_NAME is never read back";
}
// An integer that is unreadable, -1000, empty or missing becomes the default "5". A real number
// needs a point, so "0,75" falls back to "0.50". Text is treated differently: an empty entry stays
// empty, and the default is used just when the key is missing.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadOption,
    ::testing::Values(ReadRow{"comment_cut", iLGAUSS, "12 ; note", "12"}, ReadRow{"int_letters", iLGAUSS, "abc", "5"},
                      ReadRow{"int_minus_1000", iLGAUSS, "-1000", "5"}, ReadRow{"int_empty", iLGAUSS, "", "5"},
                      ReadRow{"int_missing", iLGAUSS, nullptr, "5"}, ReadRow{"real_ok", iPOGR, "0.75", "0.75"},
                      ReadRow{"real_comma", iPOGR, "0,75", "0.50"},
                      ReadRow{"real_minus_1000", iPOGR, "-1000.0", "0.50"},
                      ReadRow{"text_empty_stays", iPARTNUMBER, "", ""},
                      ReadRow{"text_cp866", iNOTES, "Заметки о валу", "Заметки о валу"},
                      ReadRow{"text_missing", iETPTABLENAME, nullptr, "DEFAULT"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(OptionsTable, MissingFileGivesFour)
{
    Options o;
    // A file that cannot be found is not the same as an empty one: the result is 4 and the rows
    // keep their "*", whereas reading an empty file gives them their defaults.
    EXPECT_EQ(o.table.Read_ProjectOPtions("/nonexistent/x.TVLq", false), 4);
    EXPECT_EQ(o.table.value(iPRINBIEN), "*");
}

TEST(OptionsTable, ClearFlagsSetsTheOptimisationItems)
{
    ScratchDir dir("optfl");
    Options o;
    writeFileBytes(dir.file("p.OPT"), "[OPTIONS]\r\nOPTFL=1, 2\r\n");
    o.table.Read_ProjectOPtions(dir.file("p.OPT"), true);
    // The stored "1, 2" is not kept or merged; the flag puts the fixed pair in its place.
    EXPECT_EQ(o.table.value(iOPTFL), "3, 6");
}

TEST(OptionsTable, ReadingNeverRewritesTheFileOldGridLayoutsGoAtTheNextWrite)
{
    ScratchDir dir("cols");
    Options o;
    const std::string f = dir.file("old.TVLq");
    const std::string bytes = "[OPTIONS]\r\nPRINBIEN=1\r\n\r\n[GRID_GTKR]\r\ncw1=40\r\n\r\n[GRID_GTTR]\r\ncw1=50\r\n";
    writeFileBytes(f, bytes);
    o.table.Read_ProjectOPtions(f, false);
    // The bytes are compared as a whole, so even a harmless reordering during reading would fail.
    EXPECT_EQ(readFileBytes(f), bytes);
    // The record has to name the project before the save, since the written project name is
    // derived from it.
    o.record.setProjectFile(f);
    ASSERT_EQ(o.table.SaveOptionsAndClearTVLxSECTIONS(f), 0);
    const std::string after = readFileBytes(f);
    EXPECT_EQ(after.find("GRID_GTKR"), std::string::npos);
    EXPECT_EQ(after.find("GRID_GTTR"), std::string::npos);
    // The grid sections are gone, and the style key has been written by the same save.
    EXPECT_NE(after.find("COLUMNSSTYLE=A'TIRVELO-Q\r\n"), std::string::npos);
}

TEST(OptionsFile, FreshOptFileHasTheCoreReadersByteForm)
{
    ScratchDir dir("optfile");
    Options o;
    // The project file and the options file lie in different places. The name "shaft" expected
    // below must come from the record, as the target is called TIRVELO.OPT.
    o.record.setProjectFile("/projects/shaft.TVLq");
    ScratchDir defaults("defaults");
    writeFileBytes(defaults.file("empty.TVLq"), "");
    o.table.Read_ProjectOPtions(defaults.file("empty.TVLq"), false);  // every value its default
    o.table.setValue(iNORLITH_VX_cmd, "2");
    // The line break inside the notes cannot stay in a file of one line per key; it is expected as
    // "#13" further down.
    o.table.setValue(iNOTES, "Первая строка\r\nвторая");
    const std::string opt = dir.file("TIRVELO.OPT");
    ASSERT_EQ(o.table.SaveOptionsAndClearTVLxSECTIONS(opt), 0);
    const std::string bytes = readFileBytes(opt);

    // Layout: OPTIONS (PROJECT_NAME first), NORLITH-VX, COMMONDATA; every line "KEY=value" CR LF.
    EXPECT_EQ(bytes.rfind("[OPTIONS]\r\nPROJECT_NAME=shaft\r\nPROJECT_DIR=.\r\nPRINBIEN=0\r\n", 0), 0u);
    // The line end before the header belongs to the searched text, so the header must begin a line
    // and its first key must follow directly.
    const auto pN = bytes.find("\r\n[NORLITH-VX]\r\nNORLITH-VX_cmd=2\r\n");
    const auto pC = bytes.find("\r\n[COMMONDATA]\r\nCOLUMNSSTYLE=A'TIRVELO-Q\r\n");
    EXPECT_NE(pN, std::string::npos);
    EXPECT_GT(pC, pN);
    // The first LF stands right behind the first CR; the counts below extend this to the whole
    // file.
    EXPECT_EQ(bytes.find('\n') - 1, bytes.find('\r'));
    std::size_t lf = 0, crlf = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') {
            ++lf;
            // Each LF with a CR before it is counted a second time. Equal totals mean that no line
            // ends with a bare LF.
            if (i > 0 && bytes[i - 1] == '\r') ++crlf;
        }
    EXPECT_EQ(lf, crlf);
    // Three kinds of line are allowed: a section header, a key with "=" and any value, and an
    // empty line between sections.
    const std::regex line(R"(^(\[[A-Z-]+\]|[A-Za-z0-9_$-]+=[^\r\n]*|)$)");
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto e = bytes.find("\r\n", start);
        const std::string l = bytes.substr(start, e - start);
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        start = e + 2;
    }
    // The core finds every row in its section with the value written, in code page 866.
    for (std::size_t i = 1; i < o.table.tvlOPT.size(); ++i) {
        const TtvlOPT& r = o.table.tvlOPT[i];
        const auto v = coreGetIni(bytes, r.sec, r.key);
        ASSERT_TRUE(v.has_value()) << r.key;
        // A value containing ";" is cut by the core, and the notes change their line breaks, so
        // for these rows it is enough that the key is found.
        if (r.v.find(';') == std::string::npos && r.key != "NOTES") {
            EXPECT_EQ(CP866ToUTF8(*v), r.v) << r.key;
        }
    }
    EXPECT_EQ(*coreGetIni(bytes, "OPTIONS", "PROJECT_NAME"), "shaft");
    EXPECT_EQ(*coreGetIni(bytes, "NORLITH-VX", "NOTES"), UTF8ToCP866("Первая строка#13вторая"));
    EXPECT_EQ(*coreGetIni(bytes, "NORLITH-VX", "SYSTEMVERSION"), "A'TIRVELO-Q " + GetTIRVELOversion());
    EXPECT_EQ(*coreGetIni(bytes, "OPTIONS", "POGR"), "0.50");
}

// Nothing has been read here, so the marks reach the file as they are; saving does not put in the
// defaults by itself.
TEST(OptionsFile, UnreadRowsAreWrittenAsStar)
{
    ScratchDir dir("star");
    Options o;
    ASSERT_EQ(o.table.SaveOptionsAndClearTVLxSECTIONS(dir.file("TIRVELO.OPT")), 0);
    const std::string bytes = readFileBytes(dir.file("TIRVELO.OPT"));
    EXPECT_EQ(*coreGetIni(bytes, "OPTIONS", "LGAUSS"), "*");
    EXPECT_EQ(*coreGetIni(bytes, "NORLITH-VX", "maxOPTIM_VARIANTS"), "[*]");
}

TEST(OptionsFile, SecondTrySucceedsAndClassicSectionsGo)
{
    ScratchDir dir("retry");
    Options o;
    const std::string f = dir.file("p.TVLq");
    // Three old table sections stand before one that the program does not know. The save has to
    // remove the former and leave the latter with its line.
    writeFileBytes(f, "[TABLTKR]\r\n=x\r\n\r\n[TABLTTR]\r\n=y\r\n\r\n[TABLPLN]\r\n=z\r\n\r\n[KEEP]\r\nk=v\r\n");
    int calls = 0;
    // The working writer is copied before the member is replaced, because the replacement still
    // calls it.
    auto real = o.table.fileWriter;
    // On the first call the counter is 1, so the comparison fails and the real writer is not
    // reached. The second call passes through and gives the writer's own result.
    o.table.fileWriter = [&](const TIniFile& ini, const std::string& n) { return ++calls >= 2 && real(ini, n); };
    EXPECT_EQ(o.table.SaveOptionsAndClearTVLxSECTIONS(f), 0);
    EXPECT_EQ(calls, 2);
    const std::string b = readFileBytes(f);
    EXPECT_EQ(b.find("TABLTKR"), std::string::npos);
    EXPECT_EQ(b.find("TABLPLN"), std::string::npos);
    EXPECT_NE(b.find("[KEEP]\r\nk=v"), std::string::npos);
    // A failure that the next try repairs is not shown to the user.
    EXPECT_TRUE(o.messages.window.shown.empty());
}

TEST(OptionsFile, ThirdFailureShowsErrorMinus25Once)
{
    ScratchDir dir("fail");
    Options o;
    int calls = 0;
    // The comparison is false for every count, so each try fails while the calls are still
    // counted.
    o.table.fileWriter = [&](const TIniFile&, const std::string&) { return ++calls < 0; };
    EXPECT_EQ(o.table.SaveOptionsAndClearTVLxSECTIONS(dir.file("p.TVLq")), -1);
    // Three tries are made in all, and the single message follows after the last of them.
    EXPECT_EQ(calls, 3);
    // This must stop the test when it fails, because the next line reads the first message.
    ASSERT_EQ(o.messages.window.shown.size(), 1u);
    EXPECT_NE(o.messages.window.shown[0].find(dir.file("p.TVLq")), std::string::npos);
}

TEST(OptionsTable, StandardBoardColoursWhenTheProjectHasNone)
{
    ScratchDir dir("ktm");
    Options o;
    // The sizes of 9 play the part of a project opened earlier. Had they survived the reading, the
    // size text below would consist of nines.
    o.colors.SetCurrentKTMentitySizeDef(TEntitySize{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    // The file has neither a colour nor a size entry, so both sets have to come from the standard
    // ones, in the colour state as well as in the table.
    writeFileBytes(dir.file("p.TVLq"), "[OPTIONS]\r\nTABTKR=13\r\n");
    o.table.Read_ProjectOPtions(dir.file("p.TVLq"), false);
    EXPECT_EQ(o.colors.GetCurrentKTMcolorSet(), ColorGammaColor);
    EXPECT_EQ(o.table.value(iKTMENTITYCOLOR), GetColorSetAsString(ColorGammaColor));
    EXPECT_EQ(o.table.value(iKTMENTITYSIZE), "2,2,2,2,10,6,6,6,18,24,18,24,2,2,2,")
        << "sizes never carry over from the project open before";
}

// The tail is the part expected between the base name and the extension.
struct NameRow {
    const char* name;
    int existing;  ///< names 1..existing already present
    const char* tail;
};
class NewProjectName : public ::testing::TestWithParam<NameRow> {};
TEST_P(NewProjectName, NextFreeNumber)
{
    ScratchDir dir("names");
    const std::string base = dir.file("TVL_");
    // Each pass creates the file it was just offered, so the next call finds that name taken and
    // must move on by one. With existing = 9 this makes ABC1 to ABC9, and the call below is
    // expected to give AB10.
    for (int n = 1; n <= GetParam().existing; ++n) writeFileBytes(CreateTireloNewFileName_TVLq(base, ".TVLq"), "");
    EXPECT_EQ(CreateTireloNewFileName_TVLq(base, ".TVLq"), base + GetParam().tail + ".TVLq");
}
// The number replaces the letters from the right, so the tail keeps its four characters: 1 gives
// "ABC1", 10 gives "AB10" and 100 gives "A100".
INSTANTIATE_TEST_SUITE_P(Rows, NewProjectName,
                         ::testing::Values(NameRow{"first", 0, "ABC1"}, NameRow{"third", 2, "ABC3"},
                                           NameRow{"tenth", 9, "AB10"}, NameRow{"hundredth", 99, "A100"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(NewProjectName, WithoutNumberWhenFree)
{
    ScratchDir dir("plain");
    // With false as the last argument a free name is returned as it is, without a number.
    EXPECT_EQ(CreateTireloNewFileName_TVLq(dir.file("x"), ".TVLq", false), dir.file("x") + ".TVLq");
    // This function takes the directory with its closing slash and adds the "TVL_" stem by itself.
    EXPECT_EQ(GetTIRVELOxUniqFileName(dir.path().string() + "/", ""), dir.file("TVL_ABC1.TVLq"));
}

// ---- board colours -------------------------------------------------------------------------------

TEST(ColorGamma, TextFormOfTheColourSet)
{
    // Every number is followed by a comma, the last one included; the colours are plain decimal
    // numbers.
    EXPECT_EQ(GetColorSetAsString(ColorGammaColor),
              "0,16711680,32768,32768,32768,16711680,255,32768,16580575,16777215,15793151,8421504,8421504,16711680,0,");
    EXPECT_EQ(GetEntitySizeDefAsString(EntitySizeStart), "2,2,2,2,10,6,6,6,18,24,18,24,2,2,2,");
}

TEST(ColorGamma, ReadersKeepOrReplace)
{
    TKtmColorState s;
    // Empty text is answered differently by the two readers: the colours stay at the current set,
    // while the sizes return to the starting set.
    EXPECT_EQ(s.SetStringToColorSet(""), s.GetCurrentKTMcolorSet());
    EXPECT_EQ(s.SetStringToEntitySizeDef(""), EntitySizeStart);
    // A short list replaces the leading entries, and the entries behind it hold the starting
    // colours.
    TColorGamma three = s.SetStringToColorSet("1,2,3");
    EXPECT_EQ(three[0], 1);
    EXPECT_EQ(three[2], 3);
    EXPECT_EQ(three[3], ColorGammaStart[3]);
    // Blanks and commas separate alike, and several in a row count as one. The text therefore
    // holds three words, and 32768 lands at index 2 without an empty entry before it.
    TColorGamma words = s.SetStringToColorSet("0  255, ,32768");
    EXPECT_EQ(words[1], 255);
    EXPECT_EQ(words[2], 32768);
    EXPECT_EQ(words[3], ColorGammaStart[3]);
    // The size 1 is not taken over, entry 0 being 2 afterwards, whereas the 7 is. Entries without
    // a word get their starting size.
    TEntitySize sz = s.SetStringToEntitySizeDef("1,7");
    EXPECT_EQ(sz[0], 2);
    EXPECT_EQ(sz[1], 7);
    EXPECT_EQ(sz[14], 2);
    TColorGamma neg = ColorGammaBW;
    // A negative colour has to survive the way into text and back.
    neg[3] = -5;
    EXPECT_EQ(s.SetStringToColorSet(GetColorSetAsString(neg)), neg);
    EXPECT_EQ(s.SetStringToColorSet(GetColorSetAsString(ColorGammaColor)), ColorGammaColor);
    // A word that is no number still uses up its place: entry 0 keeps its starting colour and 16
    // goes to entry 1, not to entry 0.
    EXPECT_EQ(s.SetStringToColorSet("x,16"),
              (TColorGamma{ColorGammaStart[0], 16, 32768, 32768, 16711680, 16711680, 255, 32768, 16580575, 16777215,
                           15793151, 0, 8421504, 16711680, 0}));
}

// ---- locks -------------------------------------------------------------------------------------------

struct Locks {
    // The configuration works on the table inside o, so o has to be declared first.
    Options o;
    TModelConfig config{o.table};
};

TEST(ModelLocks, AllUncheckedBeforeTheFirstReload)
{
    Locks l;
    // Building the configuration does not evaluate the stored list; the locks are set by the
    // reload.
    EXPECT_FALSE(l.config.IsContourLOCK());
    EXPECT_FALSE(l.config.IsWrtModelStructLOCK());
    EXPECT_FALSE(l.config.IsUseProjectXYcoordLOCK());
}

TEST(ModelLocks, ProjectWithoutTheKeyGetsEveryLockButDS)
{
    Locks l;
    // An empty list stands for a project without the key and leads to the default locks, not to a
    // model without locks.
    l.o.table.setValue(iLOCKPARAMSLIST, "");
    l.config.ReloadModelConfigFrom_tvlOPT(false);
    for (int i = 0; i < kModelLocks; ++i)
        EXPECT_EQ(l.config.checked(i), ModelLockNames[std::size_t(i)] != "LOCK_DS") << i;
    // The reload also writes the completed list back to the table, so a later save stores the full
    // set and not the empty text.
    EXPECT_EQ(l.o.table.value(iLOCKPARAMSLIST), "LOCK_DG,LOCK_RL," + std::string(MODELOPT_DEFAULT));
}

TEST(ModelLocks, OneLockAndTheHiddenOnes)
{
    Locks l;
    l.o.table.setValue(iLOCKPARAMSLIST, "LOCK_SC");
    l.config.ReloadModelConfigFrom_tvlOPT(false);
    // Five locks are put in front of the single stored one. Checks on the table after a reload
    // must therefore expect more than the project contained.
    EXPECT_EQ(l.o.table.value(iLOCKPARAMSLIST), "LOCK_DG,LOCK_MS,LOCK_SP,LOCK_WD,LOCK_RL,LOCK_SC");
    EXPECT_TRUE(l.config.IsSurfCheckLOCK());
    EXPECT_FALSE(l.config.IsContourLOCK());
    EXPECT_FALSE(l.config.IsWarnSurfTwiseLOCK());
    EXPECT_FALSE(l.config.IsDrawExtGeomLOCK());
    EXPECT_TRUE(l.config.IsWrtModelStructLOCK());
    EXPECT_TRUE(l.config.IsShowConfigPanelLOCK());
}

TEST(ModelLocks, IncludeXYAppendsIt)
{
    Locks l;
    l.o.table.setValue(iLOCKPARAMSLIST, "LOCK_SC");
    // The flag adds the coordinate lock even though the stored list does not mention it.
    l.config.ReloadModelConfigFrom_tvlOPT(true);
    EXPECT_TRUE(l.config.IsUseProjectXYcoordLOCK());
}

TEST(ModelLocks, CancelRestoresOkStores)
{
    Locks l;
    l.o.table.setValue(iLOCKPARAMSLIST, "LOCK_XY");
    l.config.ReloadModelConfigFrom_tvlOPT(false);
    // The text is taken after the reload, because the reload itself has already extended the list.
    const std::string stored = l.o.table.value(iLOCKPARAMSLIST);
    l.config.beginEdit();
    l.config.setChecked(9, false);
    // Cancelling must bring back the checked state from beginEdit and leave the table alone.
    l.config.cancelEdit();
    EXPECT_TRUE(l.config.checked(9));
    EXPECT_EQ(l.o.table.value(iLOCKPARAMSLIST), stored);
    l.config.beginEdit();
    l.config.setChecked(9, false);
    l.config.acceptEdit();
    // Item 9 was the coordinate lock: it is the one that is gone after accepting. The remaining
    // locks are written in the reverse of the order that a reload produces, so the two texts must
    // not be compared directly.
    EXPECT_EQ(l.o.table.value(iLOCKPARAMSLIST), "LOCK_RL,LOCK_WD,LOCK_SP,LOCK_MS,LOCK_DG");
}

TEST(ModelLocks, ReadableListShowsTheSevenVisibleLocks)
{
    Locks l;
    l.o.table.setValue(iLOCKPARAMSLIST, "LOCK_SC");
    l.config.ReloadModelConfigFrom_tvlOPT(false);
    const std::string all = l.config.GetModelConfigLocks(TModelConfigLocks::Model_locks_ALL);
    EXPECT_EQ(all.rfind("\r\r" + std::string(ModelConfigCaption) + ":\r" + std::string(ModelConfigGroupCaption), 0),
              0u);
    // Three CR belong to the heading, two before the caption and one after its colon. Each of the
    // seven visible locks adds one, which gives ten.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\r'), 3 + 7);
    EXPECT_EQ(all.find("список корней"), std::string::npos);
    // LOCK_SC is the only visible lock that is on, and it owns caption 3. The locks added by the
    // reload do not show up in this list.
    EXPECT_EQ(l.config.GetModelConfigLocks(TModelConfigLocks::Model_locks_ON),
              "\r[+] " + std::string(ModelLockCaptions[3]));
    const std::string off = l.config.GetModelConfigLocks(TModelConfigLocks::Model_locks_OFF);
    // Seven visible locks less the one that is on leave six, each with its own CR and no heading.
    EXPECT_EQ(std::count(off.begin(), off.end(), '\r'), 6);
    EXPECT_NE(off.find("\r[ -] " + std::string(ModelLockCaptions[0])), std::string::npos);
}

}  // namespace
