// Tests of the CAD update file and of the 3-D export import.
#include "cadlink/tvl_load_expcad_file.h"
#include "testsupport/tvl_scratch.h"
#include "model/tvl_oper.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

#include <functional>

namespace tvl::cad {
namespace {

using tvl::testing::readFileBytes;
using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Checks the readers that turn records of dotted pairs into rows of column values, and the
// functions that place such rows in grids. The file tests build their input with line, run one
// reader on a scratch file, and compare cells found by cellOf, the collected messages, or the
// bytes left on disk. Operation labels differ from the NOP numbers in the file: a negative NOP
// such as -2 has the label 2K, and the part drawing, -1000, has 1000K.
std::string line(const std::string& nop, const std::string& rest = "")
{
    return "((\"NOP\" . " + nop + " )" + rest + ")\r\n";
}

std::string cellOf(const TRowValues& r, int col)
{
    for (const auto& v : r)
        if (v.col == col) return v.value;
    return "<none>";
}

TEST(ExpCad, LabelsInTextOrderEachOnceThePartDrawingAs1000K)
{
    ScratchDir d;
    std::vector<std::string> errors;
    writeFileBytes(d.file("p.expCAD"), line("10") + line("2") + line("-2") + line("10") + line("-1000") + line("x"));
    auto labels = ListExpCADOperations(d.file("p.expCAD"), [&](const std::string& e) { errors.push_back(e); });
    // The order is that of strings, not numbers, so 1000K stands before 2. The second 10 adds
    // nothing, and x yields a message but no label.
    EXPECT_EQ(labels, (std::vector<std::string>{"10", "1000K", "2", "2K"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"BAD expCAD NOP val: NOP = x"}));
}

// Every reader passes over a line whose NOP is not a whole number and says so; the loading of
// every operation words it differently from the others.
struct BadNopCase {
    const char* name;
    // Wraps one reader and drops its result, so that functions with different parameters and
    // return types fit the same case table.
    std::function<void(const std::string& file, const TErrorSink& error)> read;
    const char* message;
};

class ExpCadBadNop : public ::testing::TestWithParam<BadNopCase> {};

TEST_P(ExpCadBadNop, EachReaderPassesTheLineOverWithItsMessage)
{
    ScratchDir d;
    // The valid second line must stay silent: exactly one message is expected, the one about x.
    // The folder is new for each case, so the rewriting done by the clear case cannot reach
    // another.
    writeFileBytes(d.file("p.expCAD"), line("x") + line("-1000"));
    std::vector<std::string> errors;
    GetParam().read(d.file("p.expCAD"), [&](const std::string& e) { errors.push_back(e); });
    EXPECT_EQ(errors, (std::vector<std::string>{GetParam().message}));
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ExpCadBadNop,
    ::testing::Values(
        BadNopCase{"list", [](const std::string& f, const TErrorSink& e) { ListExpCADOperations(f, e); },
                   "BAD expCAD NOP val: NOP = x"},
        BadNopCase{"one_operation",
                   [](const std::string& f, const TErrorSink& e) { _Load_TECH_Dims_From_expCAD_file(f, "10", {4}, e); },
                   "BAD expCAD NOP val: NOP = x"},
        BadNopCase{"every_operation",
                   [](const std::string& f, const TErrorSink& e) {
                       Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(f, {4}, TLoad_DIM_file_mode::_dim_and_bien_, e);
                   },
                   "BAD expCAD val of: NOP = x"},
        BadNopCase{"clear", [](const std::string& f, const TErrorSink& e) { Clear_expCAD_fileName(f, {"10"}, e); },
                   "BAD expCAD NOP val: NOP = x"},
        BadNopCase{"part_import",
                   [](const std::string& f, const TErrorSink& e) {
                       imp_Read_DETAIL_and_Load_DimsParams_From_expCAD_file(f, {1}, e);
                   },
                   "BAD expCAD NOP val: NOP = x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExpCad, AllTickedChoosesEveryLabel)
{
    std::vector<std::string> labels{"10", "2", "2K"};
    // With the all flag set the tick list is not needed and may be empty.
    EXPECT_EQ(Get_Select_Load_expCAD_operations(labels, true, {}), labels);
    // Ticks are matched to labels by position: the second tick chooses the second label, "2".
    EXPECT_EQ(Get_Select_Load_expCAD_operations(labels, false, {false, true, false}), (std::vector<std::string>{"2"}));
}

TEST(ExpCad, OneLabelReadsItsOperationAndItsControlOperationAndDecodesTheNominal)
{
    ScratchDir d;
    // Four lines, of which three belong to label 2: two with NOP 2 and one with NOP -2. The line
    // of operation 10 between them must be passed over without ending the reading.
    writeFileBytes(d.file("p.expCAD"),
                   line("2", "(\"NR\" . 1 )(\"KR\" . 3 )(\"NOM\" . \"D10.5h6\" )(\"CAD-ID\" . \"1F2\" )") +
                       line("-2", "(\"NR\" . 1 )(\"KR\" . 4 )(\"NOM\" . \"30\" )") + line("10", "(\"NR\" . 9 )") +
                       line("2", "(\"NR\" . 2 )(\"NOM\" . \"12f7\" )"));
    std::vector<std::string> errors;
    auto rows = _Load_TECH_Dims_From_expCAD_file(d.file("p.expCAD"), "2", {4, 5, 7, 10, 17},
                                                 [&](const std::string& e) { errors.push_back(e); });
    ASSERT_EQ(rows.size(), 4u);  // the lines of NOP 2 and NOP -2, and the closing empty row
    EXPECT_EQ(cellOf(rows[0], 1), "2");
    // "D10.5h6" is split after the number: the nominal D10.5 goes to column 7 and the tolerance h6
    // to column 10.
    EXPECT_EQ(cellOf(rows[0], 7), "D10.5");
    EXPECT_EQ(cellOf(rows[0], 10), "h6");
    EXPECT_EQ(cellOf(rows[0], 17), "1F2");
    EXPECT_EQ(cellOf(rows[1], 1), "2") << "the control operation's line is written with the label";
    EXPECT_EQ(cellOf(rows[1], 5), "4");
    // A nominal that cannot be decoded is not lost: 12f7 stays whole in column 7 and is reported
    // once through the error sink.
    EXPECT_EQ(cellOf(rows[2], 7), "12f7");
    EXPECT_TRUE(rows[3].empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"BAD expCAD NOM val of: 12f7"}));
    // Asking for 2K finds the same three lines, since the pair 2 and -2 is read together under
    // either label; only the label written in column 1 changes. The error sink may be left out.
    auto control = _Load_TECH_Dims_From_expCAD_file(d.file("p.expCAD"), "2K", {4, 5});
    ASSERT_EQ(control.size(), 4u);
    EXPECT_EQ(cellOf(control[1], 1), "2K");
    EXPECT_EQ(cellOf(control[1], 5), "4");
}

TEST(ExpCad, OneOperationGivesAtMostAHundredRows)
{
    ScratchDir d;
    std::string text;
    // Odd numbers go to NOP 20 and even ones to NOP -20, giving 51 + 50 = 101 lines that share one
    // limit because both belong to label 20.
    for (int i = 1; i <= 101; ++i) text += line(i % 2 ? "20" : "-20", "(\"NR\" . " + std::to_string(i) + " )");
    writeFileBytes(d.file("p.expCAD"), text + line("30", "(\"NR\" . 7 )"));
    auto rows = _Load_TECH_Dims_From_expCAD_file(d.file("p.expCAD"), "20", {4});
    ASSERT_EQ(rows.size(), std::size_t(kMaxExpCADRowsPerOperation) + 1);
    EXPECT_EQ(cellOf(rows[99], 4), "100");
    EXPECT_TRUE(rows[100].empty());
    // Only lines of the wanted operation count towards the limit, so operation 30 is still found
    // behind 101 others: one data row plus the closing row.
    EXPECT_EQ(_Load_TECH_Dims_From_expCAD_file(d.file("p.expCAD"), "30", {4}).size(), 2u);
}

TEST(ExpCad, AllOperationsReaderByMode)
{
    ScratchDir d;
    writeFileBytes(d.file("p.DIM"), line("-1000", "(\"DTYPE\" . 3 )") +
                                        line("10", "(\"DTYPE\" . 3 )(\"DNAME\" . \"A1\" )") +
                                        line("-10", "(\"DTYPE\" . 7 )(\"DNAME\" . \"B1\" )"));
    // Of the three lines only 10 and -10 are returned; the part drawing, -1000, is left out.
    // Unlike the reader of one operation, this one adds no closing empty row.
    EXPECT_EQ(Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(d.file("p.DIM"), {13}, TLoad_DIM_file_mode::_dim_and_bien_)
                  .size(),
              2u);
    auto dims = Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(d.file("p.DIM"), {13}, TLoad_DIM_file_mode::_dim_ONLY_);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(cellOf(dims[0], 1), "10");
    auto biens = Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(d.file("p.DIM"), {13}, TLoad_DIM_file_mode::_bien_ONLY_);
    ASSERT_EQ(biens.size(), 1u);
    // Column 1 holds the signed NOP here, -10, and not the label 10K used by the one-operation
    // reader.
    EXPECT_EQ(cellOf(biens[0], 1), "-10");
}

TEST(ExpCad, ClearingTakesOutExactlyTheLoadedLabels)
{
    ScratchDir d;
    writeFileBytes(d.file("p.expCAD"), line("2") + line("-2") + line("10") + line("10") + line("-1000"));
    // Clearing is narrower than loading: label 2 loads the lines of NOP 2 and NOP -2 but removes
    // only those of NOP 2.
    ASSERT_TRUE(Clear_expCAD_fileName(d.file("p.expCAD"), {"2"}));
    // The lines of NOP -2 stay (their own label is "2K"); text order, duplicates once.
    EXPECT_EQ(readFileBytes(d.file("p.expCAD")), line("-1000") + line("-2") + line("10"));
    ASSERT_TRUE(Clear_expCAD_fileName(d.file("p.expCAD"), {"2K", "10"}));
    EXPECT_EQ(readFileBytes(d.file("p.expCAD")), line("-1000"));
    // Once the last line is taken out the file itself is deleted, not left empty.
    ASSERT_TRUE(Clear_expCAD_fileName(d.file("p.expCAD"), {"1000K"}));
    EXPECT_FALSE(std::filesystem::exists(d.file("p.expCAD")));
}

TEST(ExpCad, WindowsCodePageFileIsRead)
{
    ScratchDir d;
    // The reader is not told the code page; the Cyrillic drawing name must still come back as
    // UTF-8.
    writeFileBytes(d.file("p.expCAD"), UTF8ToCP1251(line("10", "(\"DWGNAME\" . \"Вал_0010.DWG\" )")));
    auto rows = _Load_TECH_Dims_From_expCAD_file(d.file("p.expCAD"), "10", {14});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(cellOf(rows[0], 14), "Вал_0010.DWG");
}

TEST(ExpCad, LoadingReplacesTheOperationInTheTechnologyGrid)
{
    ScratchDir d;
    writeFileBytes(d.file("p.expCAD"), line("20", "(\"NR\" . 7 )(\"KR\" . 8 )"));
    // Row 0 is the heading, so the three operations occupy rows 1 to 3. Column 1 holds the
    // operation and column 4 the NR value.
    TStringGridModel g(18, 4);
    g.setCell(1, 1, "10");
    g.setCell(4, 1, "1");
    g.setCell(1, 2, "20");
    g.setCell(4, 2, "1");
    g.setCell(1, 3, "30");
    TTechGridOps ops;
    LoadExpCADOperationsIntoGrid(d.file("p.expCAD"), {"20"}, g, ops);
    std::vector<std::string> col1, col4;
    // The rows are searched by content because the loaded row need not stand where the old one
    // did. Both lists grow together, so one index names the same grid row in each.
    for (int r = 1; r < g.rowCount(); ++r) {
        col1.push_back(g.cell(1, r));
        col4.push_back(g.cell(4, r));
    }
    EXPECT_NE(std::find(col4.begin(), col4.end(), "7"), col4.end());
    int rowOf7 = int(std::find(col4.begin(), col4.end(), "7") - col4.begin());
    EXPECT_EQ(col1[std::size_t(rowOf7)], "20");
    EXPECT_EQ(std::count(col1.begin(), col1.end(), "20"), 1);  // the old row of operation 20 is gone
}

// Builds a surface that the import accepts when attr is 1 and owner is 0; the tests vary those to
// have it left out.
TCTRline ctr(int sid, int contour, int attr, int owner, int type = 2)
{
    TCTRline s;
    s.sID = sid;
    s.sContour_ID = contour;
    s.sAttr = attr;
    s.sOwnerID = owner;
    s.stype = type;
    // Three decimals, so that the text in the grid shows the rounding to two: 1.234 becomes 1.23.
    s.x1 = 1.234;
    s.y2 = 5;
    return s;
}

TEST(Import3D, SurfacesIntoTheGridAndContourLists)
{
    TStringGridModel g(14, 2);
    // Surface 3 is left out for its attribute 2 and surface 4 for its owner 5. Surface 2 comes
    // three times, in two contours, and gets one row. Surface 7 with contour -11111 is the
    // exception: both of its entries are kept.
    auto lists = imp_Read_DETAIL_SurfsCTR_ONE_oper_Data_to_SURF_Grid(
        g, {ctr(1, 1, 1, 0), ctr(2, 1, 257, 0), ctr(2, 1, 1, 0), ctr(3, 1, 2, 0), ctr(4, 1, 1, 5), ctr(2, 2, 1, 0),
            ctr(6, 2, 1, 0), ctr(7, -11111, 1, 0), ctr(7, -11111, 1, 0)});
    std::vector<std::string> ids;
    for (int r = 1; r < g.rowCount(); ++r)
        if (!g.cell(1, r).empty()) ids.push_back(g.cell(1, r));
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "6", "7", "7"}));
    EXPECT_EQ(g.cell(0, 1), "+1");
    EXPECT_EQ(g.cell(6, 1), "1.23");
    // Contours 1 and 2 give one list each, starting with the contour number and an equals sign;
    // -11111 gives none.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].substr(0, 2), "1=");
    EXPECT_EQ(lists[1].substr(0, 2), "2=");
}

TEST(Import3D, PartDimensionsWithTwinOffsetSignAndPrefixes)
{
    ScratchDir d;
    writeFileBytes(d.file("e.DIM"),
                   line("-1000", "(\"DTYPE\" . 400 )(\"NR\" . 1 )(\"KR\" . 3 )(\"NOM\" . \"12\" )(\"ZNAK\" . 1 )") +
                       line("-1000", "(\"DTYPE\" . 150 )(\"NR\" . 1 )(\"KR\" . 3 )(\"NOM\" . \"12\" )") +
                       line("-1000", "(\"DTYPE\" . 4 )(\"NR\" . 1 )(\"KR\" . 3 )(\"NOM\" . \"12\" )(\"ZNAK\" . -1 )") +
                       line("-1000", "(\"DTYPE\" . 77 )(\"NR\" . 1 )") +
                       line("-1000", "(\"DTYPE\" . 3 )(\"NR\" . 1 )(\"KR\" . 2 )(\"METRIX\" . -11111.0 )") +
                       line("10", "(\"DTYPE\" . 3 )"));
    // Six lines give four data rows and the closing empty one: DTYPE 77 is not taken, and the line
    // of operation 10 does not belong to the part.
    auto rows = imp_Read_DETAIL_and_Load_DimsParams_From_expCAD_file(d.file("e.DIM"), {2, 5, 8});
    ASSERT_EQ(rows.size(), 5u);
    // KR 3 on the DTYPE 400 line becomes 3 + 400 = 403, while the DTYPE 150 line below it keeps 3.
    EXPECT_EQ(cellOf(rows[0], 2), "403");
    EXPECT_EQ(cellOf(rows[0], 5), "12");
    EXPECT_EQ(cellOf(rows[1], 2), "3");
    EXPECT_EQ(cellOf(rows[1], 5), "12");  // no sign in the file: positive
    // DTYPE 4 puts D before the number, and ZNAK -1 puts the minus in front of that prefix.
    EXPECT_EQ(cellOf(rows[2], 5), "-D12");
    // A METRIX of -11111.0 means no value and must not show up as a number.
    EXPECT_EQ(cellOf(rows[3], 8), "");
    EXPECT_TRUE(rows[4].empty());

    TStringGridModel g(14, 2);
    load_DETAIL_expCAD_file_to_GTKR(d.file("e.DIM"), g);
    EXPECT_EQ(g.cell(2, 1), "403");
    // A missing file must leave the grid as it is; clearing it before the file is known to exist
    // would lose the user's rows.
    TStringGridModel untouched(14, 3);
    untouched.setCell(1, 1, "keep");
    load_DETAIL_expCAD_file_to_GTKR(d.file("none.DIM"), untouched);
    EXPECT_EQ(untouched.cell(1, 1), "keep");
}

}  // namespace
}  // namespace tvl::cad
