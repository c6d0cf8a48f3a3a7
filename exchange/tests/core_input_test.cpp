// Tests of the grid unloading, the writers of "TIRVELO.TKR" and "TIRVELO.TTR" and the mapping of
// the core's row numbers back to grid rows.
#include "exchange/tvl_core_input.h"
#include "model/tvl_const.h"
#include "sample_project.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

// Tests the way from grid texts to the core's input files and from the core's row numbers back to
// the grid. DownLoadGRIDtoTABLE turns a grid into a CP866 table whose column 0 marks commented and
// empty rows, and MakeDimsolvDATASet checks that table and writes the drawing and technology
// files. The writer tests compare the result with stored samples or look for the grid cell named
// in a refusal. Other tests cover the lists of axes and coated twins, the row mapping and the
// transfer of part dimensions to technology.
const std::string kData = std::string(TVL_SOURCE_DIR) + "/exchange/tests/data/";

// The table conversion of a cell gives the converter's bytes on every kind of text: ASCII, the
// code page's letters and box characters, characters it lacks, broken and overlong UTF-8, a
// surrogate written as UTF-8, characters past the Basic Multilingual Plane.
TEST(CellConversion, TheTableGivesTheConvertersBytes)
{
    // UTF8ToCP866 serves as the reference, so the cases state no expected bytes of their own. The
    // last one gives its length because a plain literal would end at the zero byte.
    const std::vector<std::string> cases = {"",
                                            "12.5",
                                            "  ПР  ",
                                            "Ёё№¤°·√",
                                            "╔═╗║╚╝▒█",
                                            "abc€def",
                                            "Ω",
                                            "\xD0",
                                            "\xD0\x41",
                                            "\xC0\xAF",
                                            "\xE0\x80\xAF",
                                            "\xED\xA0\x80",
                                            "\xF0\x9F\x98\x80",
                                            "ось\x7F\x1A",
                                            "\xFF\xFE",
                                            "Ї",
                                            std::string("a\0b", 3)};
    // The same string is reused for the whole run and starts filled, so output that was appended
    // instead of replaced would show at the first, empty case.
    std::string out = "left over";
    for (const std::string& c : cases) {
        cellToCP866(c, out);
        EXPECT_EQ(out, UTF8ToCP866(c)) << c;
    }
    // Every character of the code page, and every byte read back.
    for (int b = 0; b < 256; ++b) {
        // Each of the 256 bytes goes to UTF-8 and back through both routes, including control
        // characters and byte 0.
        const std::string byte(1, char(b));
        const std::string utf8 = CP866ToUTF8(byte);
        cellToCP866(utf8, out);
        EXPECT_EQ(out, UTF8ToCP866(utf8)) << b;
        EXPECT_EQ(cp866ToText(byte), QString::fromStdString(utf8)) << b;
    }
    EXPECT_EQ(cp866ToText(UTF8ToCP866("Размер ПР 1 3")), QStringLiteral("Размер ПР 1 3"));
}

// The grid is unloaded from the model's grid as from its texts: the empty-row mark, a commented
// row and the compensating link's mark alike.
TEST(CellConversion, TheModelGridUnloadsAsItsTexts)
{
    TStringGridModel g(6, 5);
    g.setCell(1, 1, "1");
    g.setCell(2, 1, "ПР");
    g.setCell(3, 1, "30#");
    g.setCell(3, 2, "@40");
    g.setCell(2, 3, "   ");
    g.setCell(4, 4, "ось €");
    TTKR_TTR fromModel, fromTexts;
    // The 3 names the column where @ and # have a meaning: "30#" loses its mark there and "@40"
    // comments out its row.
    DownLoadGRIDtoTABLE(g, fromModel, 3);
    DownLoadGRIDtoTABLE(gridTexts(g), fromTexts, 3);
    EXPECT_EQ(fromModel.maxRow, fromTexts.maxRow);
    EXPECT_EQ(fromModel.maxCol, fromTexts.maxCol);
    for (int r = 0; r <= fromTexts.maxRow; ++r)
        for (int c = 0; c <= fromTexts.maxCol; ++c) EXPECT_EQ(fromModel.at(c, r), fromTexts.at(c, r)) << c << "," << r;
    EXPECT_EQ(fromModel.at(3, 1), "30");
    EXPECT_EQ(fromModel.at(0, 2), "*");
    // Row 3 holds blanks only, which counts as empty, so column 0 gets the empty-row mark.
    EXPECT_EQ(fromModel.at(0, 3), kEmptyRowMark);
    EXPECT_EQ(fromModel.at(4, 4), UTF8ToCP866("ось €"));
}

struct WriterFixture : ::testing::Test {
    tvl::testing::ScratchDir dir{"exch_input"};
    sample::StubOptions options;
    TTKR_TTR aTKR, aTTR;
    TGridCellMarks marks;
    TDimsolvDataSet ds;
    void SetUp() override
    {
        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR, -1);
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR, -1);
        // The data set holds pointers to the fixture's tables, so a test that changes aTKR or aTTR
        // afterwards changes what is written.
        ds.workDir = dir.dir();
        ds.aTKR = &aTKR;
        ds.aTTR = &aTTR;
        ds.roots = sample::roots();
        ds.options = &options;
        ds.marks = &marks;
    }
};

TEST_F(WriterFixture, SampleProjectIsWrittenByteForByte)
{
    marks.set(indTableTKR, 5, 4);  // a mark left from an earlier check goes once the cell is written
    const DataSetResult r = MakeDimsolvDATASet(ds, 1, false, false);
    ASSERT_EQ(r.code, 0) << r.message.toStdString();
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "TIRVELO.TKR"),
              tvl::testing::readFileBytes(kData + "SAMPLE.TKR"));
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "TIRVELO.TTR"),
              tvl::testing::readFileBytes(kData + "SAMPLE.TTR"));
    // The mode argument, here 1, reaches the options file as the command value.
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "TIRVELO.OPT"), "[NORLITH-VX]\r\nNORLITH-VX_cmd=1\r\n");
    EXPECT_EQ(marks.get(indTableTKR, 5, 4), 0);
}

TEST_F(WriterFixture, OptionsOnlyWritesTheOptionsFile)
{
    // With the options-only flag the call returns before any table is written, so the drawing file
    // does not appear.
    ASSERT_EQ(MakeDimsolvDATASet(ds, -1, true, false).code, 0);
    EXPECT_EQ(options.values["NORLITH-VX_cmd"], "-1");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TIRVELO.TKR"));
}

TEST_F(WriterFixture, DrawingOnlyHasNoRootRowsAndNoTechnology)
{
    ASSERT_EQ(MakeDimsolvDATASet(ds, 6, false, true).code, 0);
    const std::string tkr = tvl::testing::readFileBytes(dir.path() / "TIRVELO.TKR");
    // The full sample begins with two root rows of 274 bytes each. Skipping 548 bytes leaves the
    // drawing's own lines, which is what this mode writes.
    EXPECT_EQ(tkr, tvl::testing::readFileBytes(kData + "SAMPLE.TKR").substr(2 * 274));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TIRVELO.TTR"));
}

TEST_F(WriterFixture, OptionsFileRetriedThenRefused)
{
    QStringList boxes;
    ds.platformMessage = [&](const QString&, const QString& t) { boxes << t; };
    // Three failures use up the attempts: a box appears before the second and the third try, hence
    // two boxes, and then the call gives up. With two failures the third try succeeds.
    options.failuresLeft = 3;
    const DataSetResult r = MakeDimsolvDATASet(ds, 0, false, false);
    EXPECT_EQ(r.code, badSaveTIRVELO_TVLx);
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.value(0).startsWith(QString::fromUtf8("Попытка повторного сохранения файла...")));
    options.failuresLeft = 2;
    EXPECT_EQ(MakeDimsolvDATASet(ds, 0, false, false).code, 0);
}

TEST_F(WriterFixture, BadDrawingCellStopsAtItsGridCell)
{
    aTKR.at(iTKR_HO, 5) = "-10";  // inside the range, wider than the field
    const DataSetResult r = MakeDimsolvDATASet(ds, 0, false, false);
    EXPECT_EQ(r.code, badCellVal);
    EXPECT_EQ(r.iTABLE, indTableTKR);
    EXPECT_EQ(r.badCheckCol, iTKR_HO);
    EXPECT_EQ(r.badCheckRow, 5);  // grid row, not the row of the file with the roots in front
    // The drawing is checked before the technology, so a bad drawing cell leaves no technology
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "TIRVELO.TTR"));
}

TEST_F(WriterFixture, BadTechnologyCellStopsAtItsGridCell)
{
    // The drawing is valid here, so the check gets as far as the second table, and the result
    // names that table and its own row.
    aTTR.at(iTTR_TK, 4) = "x";
    const DataSetResult r = MakeDimsolvDATASet(ds, 0, false, false);
    EXPECT_EQ(r.code, badCellVal);
    EXPECT_EQ(r.iTABLE, indTableTTR);
    EXPECT_EQ(r.badCheckCol, iTTR_TK);
    EXPECT_EQ(r.badCheckRow, 4);
}

TEST_F(WriterFixture, EmptyDrawingIsRefusedEmptyTechnologyAccepted)
{
    ClearTABLEarr(aTTR);
    // Clearing resets the table, so the column count is set again by hand to keep it an empty
    // table of the usual width.
    aTTR.maxCol = 17;
    // Without roots the drawing file would have no lines at all once the drawing is cleared too.
    ds.roots.clear();
    EXPECT_EQ(MakeDimsolvDATASet(ds, 0, false, false).code, 0);
    ClearTABLEarr(aTKR);
    aTKR.maxCol = 13;
    const DataSetResult r = MakeDimsolvDATASet(ds, 0, false, false);
    EXPECT_EQ(r.code, badTableEmpty);
    // There is no faulty cell to name, so the result points at the first one, column 1 of row 1.
    EXPECT_EQ(r.badCheckCol, 1);
    EXPECT_EQ(r.badCheckRow, 1);
}

TEST_F(WriterFixture, CalcModeFilterAppliesToModesZeroAndTwoOnly)
{
    // Replaces the nominal by an asterisk, so it is visible in the file whether the filter ran.
    ds.calcModeFilter = [](const TTKR_TTR&, std::string_view s, int c, int) {
        return c == iTTR_NOM ? std::string("*") : std::string(s);
    };
    ASSERT_EQ(MakeDimsolvDATASet(ds, 1, false, false).code, 0);
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "TIRVELO.TTR"),
              tvl::testing::readFileBytes(kData + "SAMPLE.TTR"));
    ASSERT_EQ(MakeDimsolvDATASet(ds, 2, false, false).code, 0);
    const std::string ttr = tvl::testing::readFileBytes(dir.path() / "TIRVELO.TTR");
    // The nominal field is 11 characters wide and starts at offset 34 of the first line: the
    // asterisk and 10 blanks.
    EXPECT_EQ(ttr.substr(34, 11), "*          ");
}

TEST(Unload, AtSignCommentsRowAndHashIsRemoved)
{
    // Row 0 is the heading and the nominal is in column 5. Six texts a row give maxCol 5, and
    // three rows give maxRow 2.
    TGridTexts g = {{"", "a", "b", "c", "d", "e"}, {"", "1", "2", "ЛВ", "1", "@40"}, {"", "1", "3", "ЛВ", "1", "#4#0"}};
    TTKR_TTR t;
    DownLoadGRIDtoTABLE(g, t, iTKR_NOM);
    EXPECT_EQ(t.at(0, 1), "*");
    // Each # is taken out wherever it stands, so "#4#0" becomes 40.
    EXPECT_EQ(t.at(iTKR_NOM, 2), "40");
    EXPECT_EQ(t.at(iTKR_TPov_HIDEGRID, 2), UTF8ToCP866("ЛВ"));
    EXPECT_EQ(t.maxCol, 5);
    EXPECT_EQ(t.maxRow, 2);
}

TEST(Unload, FromTheModelsStringGrid)
{
    const TGridTexts texts = sample::drawingGrid();
    // The constructor takes columns before rows, and setCell takes them in the same order, while
    // the texts are indexed by row first.
    TStringGridModel grid(int(texts[0].size()), int(texts.size()));
    for (std::size_t r = 0; r < texts.size(); ++r)
        for (std::size_t c = 0; c < texts[r].size(); ++c) grid.setCell(int(c), int(r), texts[r][c]);
    TTKR_TTR a, b;
    DownLoadGRIDtoTABLE(grid, a, -1);
    DownLoadGRIDtoTABLE(texts, b, -1);
    EXPECT_EQ(a.maxCol, 13);
    EXPECT_EQ(a.maxRow, b.maxRow);
    for (int r = 0; r <= b.maxRow; ++r)
        for (int c = 0; c < kTableCols; ++c) EXPECT_EQ(a.at(c, r), b.at(c, r));
}

TEST(Unload, BlankOperationNumbersInheritTheOperationAbove)
{
    TTKR_TTR t;
    DownLoadGRIDtoTABLE(sample::technologyGrid(), t, -1);
    // The fill changes the table in place. A blank number takes the nearest one above, which
    // depends on the rows being in grid order.
    FILL_BLANK_OPERNUMs_in_TABLE_aTTR(t);
    EXPECT_EQ(t.at(iTTR_NOP, 2), "005");
    EXPECT_EQ(t.at(iTTR_NOP, 4), "K010");
}

TEST(Lists, AxesAndCoatedTwinsOfTheDrawing)
{
    TGridTexts g = {{}, {"", "0", "3", "ОСЬ", "1"}, {"", "5", "405", "ПОВ", "1"}, {"", "6", "206", "ПОВ", "1"}};
    TTKR_TTR t;
    DownLoadGRIDtoTABLE(g, t, -1);
    TDrawingLists l;
    EXPECT_TRUE(SaveAXEsurfsID(t, l));
    // The blank in " 3" does not matter, so a cell can be asked about before it is formatted.
    EXPECT_TRUE(isItAxe(l, " 3"));
    EXPECT_FALSE(isItAxe(l, "4"));
    EXPECT_TRUE(SaveXTO_COATsurfsID(t, l));
    // The result is the distance between a surface and its coated twin: 405 - 5 = 400 and 206 - 6
    // = 200. Zero means that there is no twin.
    EXPECT_EQ(isItXTO_COAT(l, 5), 400);
    EXPECT_EQ(isItXTO_COAT(l, 6), 200);
    EXPECT_EQ(isItXTO_COAT(l, 7), 0);
}

TEST(Lists, CommentedOutTwinsOfTheDrawingAreNotListed)
{
    // The first two rows carry the comment mark in column 0. Their pairs have the right form, so
    // the mark alone keeps them out; 8 with 208 is still listed.
    TGridTexts g = {{}, {"*", "5", "405", "ПОВ", "1"}, {"*", "6", "206", "ПОВ", "1"}, {"", "8", "208", "ПОВ", "1"}};
    TTKR_TTR t;
    DownLoadGRIDtoTABLE(g, t, -1);
    TDrawingLists l;
    EXPECT_TRUE(SaveXTO_COATsurfsID(t, l));
    EXPECT_EQ(isItXTO_COAT(l, 5), 0);
    EXPECT_EQ(isItXTO_COAT(l, 6), 0);
    EXPECT_EQ(isItXTO_COAT(l, 8), 200);
}

TEST(Lists, MoreAxesThanTheListHoldsAreReported)
{
    // Thirteen equal rows less the heading give 12 axes, more than the list takes.
    TGridTexts g(13, {"", "0", "3", "ОСЬ", "1"});
    TTKR_TTR t;
    DownLoadGRIDtoTABLE(g, t, -1);
    TDrawingLists l;
    EXPECT_FALSE(SaveAXEsurfsID(t, l));
    // The list is filled up to its limit and the rest is left out; the false result is the sign of
    // that.
    EXPECT_EQ(int(l.axeSurfsArr.size()), TDrawingLists::_maxAXE_);
}

struct MapCase {
    const char* name;
    std::vector<std::string> marks;  ///< column 0 of rows 1..n
    // May be shorter than marks; rows without an entry get "x" and so count as filled.
    std::vector<std::string> nominal;
    int coreRow;
    bool optimization;
    int gridRow;
};
class CoreRowMapping : public ::testing::TestWithParam<MapCase> {};
TEST_P(CoreRowMapping, CoreRowToGridRow)
{
    const MapCase& c = GetParam();
    TTKR_TTR t;
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
        // Vector index 0 is table row 1, since row 0 is the heading.
        t.at(0, int(i) + 1) = c.marks[i];
        t.at(5, int(i) + 1) = i < c.nominal.size() ? c.nominal[i] : "x";
    }
    t.maxRow = std::uint16_t(c.marks.size());
    // The core numbers only the rows it was given, so marked rows above have to be added back.
    EXPECT_EQ(GetAbsoluteGridLineViaDimsolvDataSet(t, c.coreRow, c.optimization), c.gridRow);
}
// One character with the value zero, not an empty string, which would leave the row unmarked. It
// is defined before kMaps, which copies it during initialization.
const std::string N0(1, '\0');
// With rows 1 and 3 commented out, the core's row 1 is grid row 2 and its row 2 is grid row 4.
// Under optimization a blank nominal is skipped in the same way, so row 2 becomes 3. When both
// rows are marked the search ends one past the last row, at 3.
const MapCase kMaps[] = {
    {"NoMarks", {"", "", "", ""}, {}, 3, false, 3},
    {"CommentsAtOneAndThree", {"*", "", "*", "", ""}, {}, 2, false, 4},
    {"EmptyRowMark", {"", N0, "", ""}, {}, 2, false, 3},
    {"OptimizationSkipsBlankNominal", {"", "", "", ""}, {"x", " ", "x", "x"}, 2, true, 3},
    {"StopsAtLastRow", {"*", "*"}, {}, 1, false, 3},
};
INSTANTIATE_TEST_SUITE_P(Rows, CoreRowMapping, ::testing::ValuesIn(kMaps),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CoreRowMapping, CountOfMarkedRowsAbove)
{
    TTKR_TTR t;
    t.at(0, 1) = "*";
    t.at(0, 3) = kEmptyRowMark;
    t.maxRow = 4;
    EXPECT_EQ(HowManyCommentsAndEmptyLinesAboveCurrentLine(t, 2), 1);
    EXPECT_EQ(HowManyCommentsAndEmptyLinesAboveCurrentLine(t, 10), 2);
}

}  // namespace
}  // namespace tvl

namespace tvl {
namespace {

TEST(Transfer, PartDimensionsBecomeTheBlanksTechnology)
{
    // Rows 1 and 3 are usable. Row 2 is commented out, row 4 is a coating layer and row 5 has a
    // surface whose type does not qualify.
    const TGridTexts g = {
        {},
        {"", "1", "2", "ЛВ", "3", "40h12", "0", "-0.25", "40", "", "", "", "", ""},
        {"*", "2", "3", "ЛВ", "3", "10", "", "", "", "", "", "", "", ""},
        {"", "1", "5", "ВАЛ", "1", "D20js7", "0.01", "-0.01", "", "", "", "", "", ""},
        {"", "5", "405", "ВАЛ", "1", "0.02", "", "", "", "", "", "", "", ""},  // coating layer
        {"", "9", "1", "РБ", "1", "Б0.05", "", "", "", "", "", "", "", ""},    // runout: no usable type
    };
    TTKR_TTR aTKR, aTTR;
    DownLoadGRIDtoTABLE(g, aTKR, -1);
    // Supplies the type of a surface by its number; 9 is the one that the transfer must pass over.
    auto type = [](int s) { return s == 9 ? std::string("РБ") : std::string("ВАЛ"); };
    TransferResult r = MakeTransferDetToZag(g, aTKR, aTTR, true, type);
    ASSERT_TRUE(r.ok);
    // Surface 1 occurs in both usable rows but is listed once.
    EXPECT_EQ(r.surfaces, "1,2,5");
    // The row count follows the drawing, though just two rows are filled. They are packed without
    // gaps: drawing row 3 lands in row 2, and row 3 stays blank.
    EXPECT_EQ(aTTR.maxRow, aTKR.maxRow);
    EXPECT_EQ(aTTR.at(iTTR_TH, 1), "1");
    EXPECT_EQ(aTTR.at(iTTR_TK, 1), "2");
    // The drawing's "40h12" is split where the tolerance begins: 40 goes to the nominal and h12 to
    // its own column. "D20js7" likewise gives D20 and js7, the leading letter staying with the
    // number.
    EXPECT_EQ(aTTR.at(iTTR_NOM, 1), "40");
    EXPECT_EQ(aTTR.at(iTTR_IT, 1), "h12");
    EXPECT_EQ(aTTR.at(iTTR_HO, 1), "-0.25");  // deviations keep their sign
    EXPECT_EQ(aTTR.at(iTTR_Metrix, 1), "40");
    EXPECT_EQ(aTTR.at(iTTR_NOM, 2), "D20");
    EXPECT_EQ(aTTR.at(iTTR_IT, 2), "js7");
    EXPECT_EQ(aTTR.at(iTTR_TH, 3), "");
    // With false the values are left out: D20 shrinks to its letter D and the deviations are
    // blank, but the tolerance js7 is still carried over. The same output table is reused, so the
    // old values have to be overwritten.
    r = MakeTransferDetToZag(g, aTKR, aTTR, false, type);
    EXPECT_EQ(aTTR.at(iTTR_NOM, 2), "D");
    EXPECT_EQ(aTTR.at(iTTR_BO, 2), "");
    EXPECT_EQ(aTTR.at(iTTR_IT, 2), "js7");
}

}  // namespace
}  // namespace tvl
