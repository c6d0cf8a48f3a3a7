// Tests of the read-back of the core's report and error file.
#include "exchange/tvl_core_results.h"
#include "exchange/tvl_results_document.h"
#include "stub_core.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include "model/tvl_const.h"
#include "sample_project.h"
#include "servicebase/tvl_codepage.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tvl {
namespace {

// Report and error texts are turned to CP866, written into a scratch directory, loaded, and
// compared with the expected result. Report lines pass from the keyword parser into a TResultsView
// and from there into a QTextDocument, whose content is checked for text, format and number of
// change signals. Error files are loaded into a TWarnErrTIRVELO, with a row mapping that turns the
// core's row numbers back into grid rows. Tests that build a document call qtApp() first, because
// its fonts need the application object.
struct KeyCase {
    const char* name;
    const char* line;
    int code;
    const char* after;
};
class Keywords : public ::testing::TestWithParam<KeyCase> {};
TEST_P(Keywords, KeywordWithinTheFirstTwoCharacters)
{
    // The starting text shows whether the parser wrote to its output: when no keyword is found it
    // must stay "unchanged".
    std::string after = "unchanged";
    EXPECT_EQ(ParsRezultString(GetParam().line, after), GetParam().code);
    EXPECT_EQ(after, GetParam().after);
}
// The remainder loses its outer blanks: "$ 12" gives "12" and "W400 text " gives "400 text". A
// keyword may be the second character, but in "  K001" it is the third and does not count. For
// "EW" the W wins although E stands first, and nothing is left after it.
const KeyCase kKeys[] = {
    {"Warning", "W400 text ", keyWarn, "400 text"},
    {"BlankThenK", " K001 bad", keyKerr, "001 bad"},
    {"Technology", "T012", keyTerr, "012"},
    {"SizeStep", "@-2", keyChar64, "-2"},
    {"SchemeSize", "$ 12", keyChar64G, "12"},
    {"EndOfBlock", "~", keyChar00, ""},
    {"Char26", "\x1a", keyChar26, ""},
    {"KeywordFurtherOnIsNoKeyword", "  K001", keyNotFound, "unchanged"},
    {"FirstInTableOrderWins", "EW", keyWarn, ""},
};
// GoogleTest builds the test names from this field, so each name must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Lines, Keywords, ::testing::ValuesIn(kKeys),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Spinner, EightCharactersInTurn)
{
    TProgressSpinner s;
    std::string seen;
    // Ten calls go past one full turn, so the wrap back to the start is covered too; the marks
    // themselves repeat every four characters.
    for (int i = 0; i < 10; ++i) seen += s.retProgressChar();
    EXPECT_EQ(seen, "|/-\\|/-\\|/");
}

struct ReportFixture : ::testing::Test {
    tvl::testing::ScratchDir dir{"exch_rez"};
    TResultsView view;
    TRezultsLoad load;
    // Only the path and the settings are prepared here; the file appears when a test calls
    // report(). With a normal size of 20 and a step of 5, "@-2" gives 20 - 2 * 5 = 10.
    void SetUp() override
    {
        load.fileName = dir.dir() + "TIRVELO.REZ";
        load.canvasDecValue = 5;
        load.versionText = "1.0.0";
        view.normalSize = 20;
    }
    void report(const std::string& utf8)
    {
        // The loader expects the core's code page, so the UTF-8 literals are converted before they
        // are written.
        tvl::testing::writeFileBytes(dir.path() / "TIRVELO.REZ", UTF8ToCP866(utf8));
    }
};

TEST_F(ReportFixture, ColoursSizesAndHiddenLines)
{
    report(
        " Начало\r\n"
        "W400 красное предупреждение\r\n"
        "продолжение\r\n"
        "~\r\n"
        "W001 зеленое\r\n"
        "~\r\n"
        "@-2\r\n"
        "мелко\r\n"
        "@0\r\n"
        " K001 ошибка\r\n"
        "@12\r\n"
        "конец\r\n");
    ASSERT_EQ(LoadCalcRezults(view, load), 0);
    // Twelve lines go in and seven come out: the two "~" lines and the three "@" lines only change
    // the state and are not shown.
    ASSERT_EQ(view.lines.size(), 7u);
    auto at = [&](int i) { return view.lines[std::size_t(i)]; };
    EXPECT_EQ(at(0).colour, clDefault);
    EXPECT_FALSE(at(0).yellowBackground);
    EXPECT_EQ(at(0).text.size(), 102);  // padded to the report width
    EXPECT_EQ(at(1).colour, kColourRed);
    EXPECT_TRUE(at(1).yellowBackground);
    // The colour of a message carries over to its continuation lines until "~" ends the block.
    EXPECT_EQ(at(2).colour, kColourRed);
    EXPECT_EQ(at(3).colour, kColourGreen);
    EXPECT_EQ(at(4).text.trimmed(), QString::fromUtf8("мелко"));
    EXPECT_EQ(at(4).size, 10);  // normal size less 2 steps of 5
    EXPECT_EQ(at(5).colour, kColourRed);
    // "@0" takes no steps off and so returns to the normal size of 20, while the positive "@12"
    // below sets the size itself.
    EXPECT_EQ(at(5).size, 20);
    EXPECT_EQ(at(6).size, 12);
    // The last line gets the version mark after its text and, unlike the first line, is not padded
    // to the report width.
    EXPECT_EQ(at(6).text, QString::fromUtf8("конец A'TIRVELO-Q 1.0.0"));
}

TEST_F(ReportFixture, DocumentShowsColoursSizesAndBackgrounds)
{
    tvl::testing::qtApp();
    report(" обычная\r\nK001 ошибка\r\n~\r\n@14\r\nкрупно\r\n");
    ASSERT_EQ(LoadCalcRezults(view, load), 0);
    QTextDocument doc;
    FillResultsDocument(view, doc);
    // Five lines of input leave three blocks, since "~" and "@14" are hidden.
    ASSERT_EQ(doc.blockCount(), 3);
    // The format is taken from the first fragment of a block, which exists only when the block has
    // text; all three blocks here do.
    auto fmt = [&](int b) { return doc.findBlockByNumber(b).begin().fragment().charFormat(); };
    EXPECT_EQ(fmt(0).foreground().style(), Qt::NoBrush);  // the view's own text colour
    EXPECT_EQ(fmt(1).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(fmt(1).background().color(), QColor(255, 255, 0));
    EXPECT_DOUBLE_EQ(fmt(2).fontPointSize(), 14.0);
    EXPECT_EQ(doc.findBlockByNumber(0).text().trimmed(), QString::fromUtf8("обычная"));
    EXPECT_EQ(colourFromCode(kColourGreen), QColor(0, 128, 0));
}

// The results page fills a long report in slices: whatever their sizes, the document ends as one
// filled at once (texts, colours, sizes, backgrounds and the empty lines between them).
TEST_F(ReportFixture, ReportFilledInSlicesEqualsTheReportFilledAtOnce)
{
    tvl::testing::qtApp();
    std::string many;
    for (int i = 0; i < 300; ++i) {
        // Mixing messages, empty lines, size changes and closed warning blocks at different
        // intervals puts changes of format at many different places relative to the slice borders.
        many += (i % 7 == 0 ? "K001 строка " : " строка ") + std::to_string(i) + "\r\n";
        if (i % 11 == 0) many += "\r\n@14\r\n";
        if (i % 13 == 0) many += "W400 предупреждение\r\n~\r\n";
    }
    report(many);
    ASSERT_EQ(LoadCalcRezults(view, load), 0);
    QTextDocument whole;
    FillResultsDocument(view, whole);
    for (int slice : {1, 2, 7, 64, 100000}) {
        QTextDocument doc;
        // The document starts with old text and a layout, so the fill must also remove what was
        // there before.
        doc.setPlainText(QStringLiteral("the report of an earlier run"));
        doc.documentLayout();
        TResultsDocumentFill fill(doc, view.lines);
        // Only the calls that report unfinished work are counted, not the last one. Ten lines in
        // slices of 7 give one such call, (10 - 1) / 7 = 1; seven lines give none, so a slice that
        // ends exactly at the last line must already report the end.
        int slices = 0;
        while (!fill.append(slice)) ++slices;
        EXPECT_EQ(fill.done(), view.lines.size());
        EXPECT_EQ(slices, (int(view.lines.size()) - 1) / slice) << slice;
        EXPECT_EQ(doc.toHtml(), whole.toHtml()) << "slices of " << slice << " lines";
    }
}

// The comparison takes the page's lines from the report before the page is filled: they are the
// lines of the page's plain text, line breaks, separators and non-breaking spaces within a line
// included.
TEST(ResultsDocumentLines, AreThoseOfThePlainTextOfTheFilledDocument)
{
    tvl::testing::qtApp();
    const QString cases[] = {QString(),
                             QStringLiteral("  обычная строка   "),
                             QStringLiteral("a\r\nb"),
                             QStringLiteral("a\rb\nc"),
                             QStringLiteral("a\r"),
                             QStringLiteral("\n"),
                             QStringLiteral("x\u2029y\u2028z"),
                             QStringLiteral("x\u00a0y\u00a0"),
                             QStringLiteral("\ufdd0\ufdd1"),
                             QStringLiteral("\tтаб")};
    TResultsView view;
    for (const QString& text : cases) {
        TResultsView one;
        one.lines.push_back({text, clDefault, 0, false});
        // All cases are also gathered in one view with colour, size and background set, to show
        // that formatting and neighbouring lines do not change the split.
        view.lines.push_back({text, kColourRed, 12, true});
        QTextDocument doc;
        FillResultsDocument(one, doc);
        // The expected lines come from Qt's own plain text, which turns paragraph and line
        // separators into line breaks and non-breaking spaces into blanks; ResultsDocumentLines
        // must make the same replacements without a document.
        EXPECT_EQ(ResultsDocumentLines(one), doc.toPlainText().split(QLatin1Char('\n'))) << text.toStdString();
    }
    QTextDocument doc;
    FillResultsDocument(view, doc);
    EXPECT_EQ(ResultsDocumentLines(view), doc.toPlainText().split(QLatin1Char('\n')));
    // An empty view still gives one empty line, as splitting an empty text does.
    EXPECT_EQ(ResultsDocumentLines(TResultsView{}), QStringList{QString()});
}

// A view showing the document relayouts on every change it is told of: a long report must reach
// it as one change, not one per line.
TEST_F(ReportFixture, LongReportReachesTheDocumentAsOneChange)
{
    tvl::testing::qtApp();
    std::string many;
    for (int i = 0; i < 500; ++i) many += (i % 7 == 0 ? "K001 строка " : " строка ") + std::to_string(i) + "\r\n";
    report(many);
    ASSERT_EQ(LoadCalcRezults(view, load), 0);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("the report of an earlier run"));
    doc.documentLayout();  // laid out, as a view's document is: only then are changes announced
    int changes = 0;
    // The counter is connected after the old text is set and laid out, so it sees only the changes
    // made by the fill.
    QObject::connect(&doc, &QTextDocument::contentsChange, [&changes](int, int, int) { ++changes; });
    FillResultsDocument(view, doc);
    EXPECT_EQ(doc.blockCount(), 500);
    EXPECT_LE(changes, 3) << "the clearing, the font and the whole report, whatever its length";
}

TEST_F(ReportFixture, MissingReportLeavesTheViewUnchanged)
{
    view.lines.push_back({QStringLiteral("old"), clDefault, 10, false});
    // No report was written, so the load fails, and it must do so before it touches the lines
    // already in the view.
    EXPECT_EQ(LoadCalcRezults(view, load), -1);
    EXPECT_EQ(view.lines.size(), 1u);
}

TEST_F(ReportFixture, StatusBarShowsProgressAndIsClearedAtTheEnd)
{
    std::string many;
    // The report has to be long enough for the progress text to be sent more than once before the
    // final empty one.
    for (int i = 0; i < 300; ++i) many += "line\r\n";
    report(many);
    QStringList status;
    load.statusBar = [&](const QString& s) { status << s; };
    ASSERT_EQ(LoadCalcRezults(view, load), 0);
    // The size is asserted first because front() and back() need a list that is not empty.
    ASSERT_GE(status.size(), 3);
    EXPECT_EQ(status.front(), QString::fromUtf8("Анализ результатов расчета: |"));
    EXPECT_TRUE(status.back().isEmpty());
}

/// An error file as the core writes it: the messages, then the character 26, code, column, row
/// and one more line, each a CR LF record.
std::string errFile(const std::string& messagesUtf8, const std::string& code, int col, int row)
{
    // Numbers are set to the right of three characters: 5 becomes two blanks and 5. The size is
    // compared before subtracting because 3 - s.size() is unsigned and would wrap for longer
    // numbers.
    auto r3 = [](int v) {
        std::string s = std::to_string(v);
        return std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s;
    };
    return UTF8ToCP866(messagesUtf8) + "\x1a\r\n" + code + "\r\n" + r3(col) + "\r\n" + r3(row) + "\r\n  0\r\n";
}

struct ErrFixture : ::testing::Test {
    tvl::testing::ScratchDir dir{"exch_err"};
    TTKR_TTR aTKR, aTTR;
    TWarnErrTIRVELO w;
    TErrRowMapping map;
    std::string path;
    void SetUp() override
    {
        // Only the path is set and no file is made, so a test can also cover the case of a missing
        // file.
        path = dir.dir() + "TIRVELO.ERR";
        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR, -1);
        aTTR.maxRow = 6;
        // An asterisk in column 0 marks a commented row that is not written to the core's file.
        // With rows 1 and 2 marked, the first written technology row is grid row 3.
        aTTR.at(0, 1) = "*";
        aTTR.at(0, 2) = "*";
        // The mapping points to the fixture's own tables, so a test that changes them changes the
        // mapping too.
        map.aTKR = &aTKR;
        map.aTTR = &aTTR;
        map.rootCount = 2;
    }
};

TEST_F(ErrFixture, DrawingErrorMapsPastRootsAndMarkedRows)
{
    // Written rows: 2 roots, then grid rows 1, 4 and 5 (row 2 commented, row 3 empty).
    tvl::testing::writeFileBytes(
        path, errFile("W001 предупреждение\r\n K601 Поверхность 405 : тип\r\n    продолжение\r\n", "K601", 3, 5));
    ASSERT_EQ(LoadTIRVELO_Warn_and_Err(path, w, map), 1);
    EXPECT_EQ(w.errCODE, "K601");
    EXPECT_EQ(w.errKEY, keyKerr);
    EXPECT_EQ(w.Table, indTableTKR);
    EXPECT_EQ(w.errCol, 3);
    EXPECT_EQ(w.errRow, 5);  // the third written drawing row
    // The warning part runs up to the error code, so the blank in front of K601 stays at its end.
    EXPECT_EQ(CP866ToUTF8(w.warnMSG), "W001 предупреждение\r\n ");
    // The error text starts right after its code; the continuation line loses its indent and is
    // joined without a break.
    EXPECT_EQ(CP866ToUTF8(w.errMSGonly), " Поверхность 405 : типпродолжение\r\n");
}

TEST_F(ErrFixture, TechnologyErrorSkipsCommentedGridRows)
{
    tvl::testing::writeFileBytes(path, errFile(" T012 ошибка\r\n", "T012", 7, 3));
    ASSERT_EQ(LoadTIRVELO_Warn_and_Err(path, w, map), 1);
    EXPECT_EQ(w.Table, indTableTTR);
    EXPECT_EQ(w.errKEY, keyTerr);
    // Written row 3 is grid row 5, as rows 1 and 2 are commented. The two roots are not subtracted
    // here; they precede only the drawing rows.
    EXPECT_EQ(w.errRow, 5);
    map.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = true;  // stage-plan runs: the core's own row
    ASSERT_EQ(LoadTIRVELO_Warn_and_Err(path, w, map), 1);
    EXPECT_EQ(w.errRow, 3);
}

TEST_F(ErrFixture, WarningsOnlyMeanNoError)
{
    tvl::testing::writeFileBytes(path, UTF8ToCP866("W001 предупреждение\r\n"));
    // Without the character 26 there is no error record, so the result is 0 and the code stays
    // empty even though the file holds a message.
    EXPECT_EQ(LoadTIRVELO_Warn_and_Err(path, w, map), 0);
    EXPECT_EQ(w.warn_errMSG, "***");
    EXPECT_EQ(w.errKEY, 0);
    EXPECT_TRUE(w.errCODE.empty());
}

TEST_F(ErrFixture, AfterAFailedRunAMissingDescriptionIsAnError)
{
    EXPECT_EQ(LoadErrorsAfterFailedRun(path, w, map), 1);  // no file at all
    EXPECT_EQ(w.errCODE, kMissingErrorDescriptionCode);
    EXPECT_GT(w.errKEY, 100);
    EXPECT_NE(CP866ToUTF8(w.errMSGonly).find("TIRVELO.ERR"), std::string::npos);
    tvl::testing::writeFileBytes(path, UTF8ToCP866("W001 предупреждение\r\n"));  // no end mark
    // The plain load returns 0 for this same file; after a failed run the absent end mark counts
    // as a missing description, and the warnings are still kept.
    EXPECT_EQ(LoadErrorsAfterFailedRun(path, w, map), 1);
    EXPECT_EQ(w.errCODE, kMissingErrorDescriptionCode);
    EXPECT_EQ(CP866ToUTF8(w.warnMSG), "W001 предупреждение\r\n");
    tvl::testing::writeFileBytes(path, errFile(" R100 x\r\n", "R100", 0, 0));  // a real description is kept
    EXPECT_EQ(LoadErrorsAfterFailedRun(path, w, map), 1);
    EXPECT_EQ(w.errCODE, "R100");
    EXPECT_EQ(w.errRow, 0);
}

TEST_F(ErrFixture, StopSuppressionCodeIsAWarningOfTheTechnology)
{
    tvl::testing::writeFileBytes(path, errFile(" WK60 x\r\n", "WK60", 1, 2));
    ASSERT_EQ(LoadTIRVELO_Warn_and_Err(path, w, map), 1);
    // The first letter decides the kind, so WK60 is a warning although a K follows; the load still
    // returns 1 because the record after the end mark is complete.
    EXPECT_EQ(w.errKEY, keyWarn);
    EXPECT_EQ(w.Table, indTableTTR);
}

}  // namespace
}  // namespace tvl
