// model/tests/oper_test.cpp: operation numbers, the operation cache, the table sorts, operation
// moves in a grid, the calculation-mode selection and the contour list text.
#include "model/tests/model_test_support.h"
#include "model/tvl_oper.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

// Exercises the operation column of the technology grid from text to calculation mode.
// GetTTR_NOPlist turns the grid into a cache in TTechGridOps, and the numbering, rename, delete,
// fill and selection calls are tested after it has run; the sorts work on the grid directly.
// Arrays and grid rows count from 1 because row 0 is the header, and cells are addressed column
// first. The later tests cover contour list text and the loading of dimension names into column 0,
// with fakes in place of the calculation source and the dimension file.
struct OperRow {
    const char* name;
    const char* text;
    std::int32_t pureSign;
    std::int32_t sub;
};
class OperNumbers : public ::testing::TestWithParam<OperRow> {};
TEST_P(OperNumbers, SignAndSubOperation)
{
    EXPECT_EQ(GetPureOperNumberSign(GetParam().text), GetParam().pureSign);
    EXPECT_EQ(GetSubOperNumber(GetParam().text), GetParam().sub);
}
INSTANTIATE_TEST_SUITE_P(Rows, OperNumbers,
                         ::testing::Values(OperRow{"control_latin", "K10", -10, 0}, OperRow{"plain", "10", 10, 0},
                                           OperRow{"control_cyrillic_lower", "к5", -5, 0}, OperRow{"empty", "", 0, 0},
                                           OperRow{"sub_7", "10.7", 10, 7}, OperRow{"sub_2", "10.2", 10, 2},
                                           OperRow{"sub_20", "10.20", 10, 2}, OperRow{"sub_25", "10.25", 10, 25},
                                           OperRow{"control_sub", "K10.3", -10, 3}, OperRow{"sub_05", "10.05", 10, 5},
                                           OperRow{"rounds_up", "10.999", 10, 0}, OperRow{"mark_after", "10 K", -10, 0},
                                           OperRow{"no_number", "abc", NO_VALUE, 0},
                                           OperRow{"mark_no_number", "Kx", 10000, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(OperNumbers, ClearControlMark)
{
    // The mark turns into a leading minus and the blanks go with it. Text without a mark is
    // returned as given, outer blanks included.
    EXPECT_EQ(GetClearFromCtrl_K_NOP("K10"), "-10");
    EXPECT_EQ(GetClearFromCtrl_K_NOP("10 K"), "-10");
    EXPECT_EQ(GetClearFromCtrl_K_NOP(" 10 "), " 10 ");
    EXPECT_EQ(GetClearFromCtrl_K_NOP("10.1"), "10.1");
    EXPECT_EQ(GetClearFromCtrl_K_NOP("K"), "-");
    // The fraction is cut towards zero, so -3.5 gives -3 and not -4.
    EXPECT_EQ(GetPureOperNumber("-3.5"), -3);
}

// Builds a grid with one row per operation below the header. Column 7 gets v1, v2 and so on, a tag
// that shows where a row went after a sort. marks fills column 0 and may be shorter than ops.
TStringGridModel techGrid(const std::vector<std::string>& ops, const std::vector<std::string>& marks = {})
{
    TStringGridModel g(18, int(ops.size()) + 1);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        g.setCell(1, int(i) + 1, ops[i]);
        g.setCell(7, int(i) + 1, "v" + std::to_string(i + 1));
        if (i < marks.size()) g.setCell(0, int(i) + 1, marks[i]);
    }
    return g;
}

TEST(OperCache, BlankRowsInheritAndRunsGiveEntries)
{
    TTechGridOps ops;
    const auto g = techGrid({"10", "", "20", "", "10"});
    ASSERT_TRUE(ops.GetTTR_NOPlist(g, false, false));
    // Entries stand for runs of equal rows, not distinct numbers, so 10 appears twice. acAll_NOP
    // is indexed by grid row and already has the blanks resolved.
    EXPECT_EQ(ops.asNOPunicSize, 3);
    EXPECT_EQ(ops.asNOPunic[1], "10");
    EXPECT_EQ(ops.asNOPunic[2], "20");
    EXPECT_EQ(ops.asNOPunic[3], "10");
    EXPECT_EQ(ops.acAll_NOP[2], "10");
    EXPECT_EQ(ops.acAll_NOP[4], "20");
    EXPECT_EQ(ops.asNOPsize, 5);
}

TEST(OperCache, CommentedFirstRowIsNotInherited)
{
    TTechGridOps ops;
    const auto g = techGrid({"5", ""}, {"*", ""});
    ops.GetTTR_NOPlist(g, false, false);
    // The row marked with an asterisk gives nothing to inherit, so the blank row below it falls
    // back to 0.
    EXPECT_EQ(ops.acAll_NOP[2], "0");
}

TEST(OperCache, ControlOperationsLeftOut)
{
    TTechGridOps ops;
    ops.GetTTR_NOPlist(techGrid({"10", "K15", ""}), false, false);
    EXPECT_EQ(ops.asNOPunicSize, 1);
    // The control row keeps its own negative number in the per-row array but gets no entry in the
    // list of operations.
    EXPECT_EQ(ops.acAll_NOP[2], "-15");
    EXPECT_EQ(ops.acAll_NOP[3], "10") << "inherits the operation listed before the control operation";
    EXPECT_FALSE(ops.IsOperNumberExistsInTTR("15"));
    EXPECT_TRUE(ops.IsOperNumberExistsInTTR("10"));
}

TEST(OperCache, BadNumberStopsWithTheRowsReadSoFar)
{
    Messages m;
    TTechGridOps ops(&m.service);
    // A stale size shows that a failed read still sets the count: one good row came before the bad
    // text, so it must become 1.
    ops.asNOPsize = 40;  // from an earlier grid
    // The second text is a digit one followed by the letter O.
    EXPECT_FALSE(ops.GetTTR_NOPlist(techGrid({"10", "1O", "20"}), false, false));
    EXPECT_EQ(ops.asNOPsize, 1);
    ASSERT_EQ(m.window.shown.size(), 1u);
    EXPECT_EQ(m.window.shown[0], "«A'TIRVELO-Норлит ВХ»|" + std::string(msgTTROperationSequenceError) + "1O");
}

TEST(OperCache, SequenceNumbersOfOneOperation)
{
    TTechGridOps ops;
    ops.GetTTR_NOPlist(techGrid({"5", "10", "10.2", "10", "10.1", "20"}), false, false);
    int s = 0, e = 0;
    // s and e are the first and last grid row of operation 10, and the result is the number of
    // rows between them, both ends included: 2..5 gives 4.
    const int n = ops.MakeOneOperSeqNOarr_viaOperSuboper("10", s, e);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 5);
    ops.ReCalcOneOperSeqNOarr_viaOperSuboper(n);
    // Index 1 is the operation's first row, not the grid's. Sub-operations are numbered first, in
    // ascending order, so 10.1 gets 1 and 10.2 gets 2; the two plain rows follow in grid order
    // with 3 and 4.
    EXPECT_EQ((std::vector<int>{ops.acNOP_SeqNO[1], ops.acNOP_SeqNO[2], ops.acNOP_SeqNO[3], ops.acNOP_SeqNO[4]}),
              (std::vector<int>{3, 2, 4, 1}));
    EXPECT_EQ(ops.MakeOneOperSeqNOarr_viaOperSuboper("30", s, e), 0);
}

TEST(OperCache, SubOperationsWrittenApartButNumberedAlikeAreReported)
{
    Messages m;
    TTechGridOps ops(&m.service);
    ops.GetTTR_NOPlist(techGrid({"10.05", "10.5", "10.50", "10.1", "10.1"}), false, false);
    int s = 0, e = 0;
    ops.MakeOneOperSeqNOarr_viaOperSuboper("10", s, e);
    // All three texts read as sub-operation 5. The two 10.1 rows share a number as well, but their
    // text is identical, so they are not reported.
    EXPECT_EQ(ops.lastCollisions, (std::vector<std::string>{"10.05", "10.5", "10.50"}));
    ASSERT_EQ(m.window.shown.size(), 1u);
    EXPECT_NE(m.window.shown[0].find("10.05, 10.5, 10.50"), std::string::npos);
}

TEST(OperCache, SequenceNumbersStopAt99)
{
    Messages m;
    TTechGridOps ops(&m.service);
    std::vector<std::string> rows(101, "10");
    ops.GetTTR_NOPlist(techGrid(rows), false, false);
    int s = 0, e = 0;
    const int n = ops.MakeOneOperSeqNOarr_viaOperSuboper("10", s, e);
    ops.ReCalcOneOperSeqNOarr_viaOperSuboper(n);
    // Rows past the limit keep 0 instead of a number, and the user gets one message for the whole
    // operation.
    EXPECT_EQ(ops.acNOP_SeqNO[99], 99);
    EXPECT_EQ(ops.acNOP_SeqNO[100], 0);
    EXPECT_EQ(m.window.shown.size(), 1u);
}

TEST(Sorts, TechnologyByOperationKeepsBlankRowsWithTheirOperation)
{
    Messages m;
    TGridCellMarks marks;
    TTechGridOps ops(&m.service, &marks);
    auto g = techGrid({"20", "", "10"});
    // The mark sits on the row holding operation 10, which the sort moves from 3 to 1; the mark
    // has to travel with it.
    marks.set(indTableTTR, 7, 3);
    ASSERT_TRUE(ops.SortTTR_NOPcolumn(g));
    EXPECT_EQ(g.cell(1, 1), "10");
    EXPECT_EQ(g.cell(1, 2), "20");
    // The blank row moves along with 20, whose number it inherits, and its cell stays blank.
    EXPECT_EQ(g.cell(1, 3), "");
    EXPECT_EQ(g.cell(7, 3), "v2");
    EXPECT_EQ(marks.get(indTableTTR, 7, 1), 1);
    EXPECT_EQ(marks.get(indTableTTR, 7, 3), 0);
    // A table already in order returns false too, so false does not by itself mean an error; the
    // message tells the cases apart.
    EXPECT_FALSE(ops.SortTTR_NOPcolumn(g));
    EXPECT_EQ(m.window.shown.back(), "«A'TIRVELO-Норлит ВХ»|" + std::string(msgSortTTRviaOperationNumberNoNeed));
}

TEST(Sorts, ControlAndSubOperationsSortByMagnitude)
{
    TTechGridOps ops;
    auto g = techGrid({"10.1", "K10", "5"});
    ASSERT_TRUE(ops.SortTTR_NOPcolumn(g));
    EXPECT_EQ(g.cell(1, 1), "5");
    // The sign is ignored for ordering and the fraction counts: 5, then 10, then 10.1.
    EXPECT_EQ(g.cell(1, 2), "K10");
    EXPECT_EQ(g.cell(1, 3), "10.1");
}

TEST(Sorts, Operation10000IsRefused)
{
    Messages m;
    TTechGridOps ops(&m.service);
    auto g = techGrid({"20", "10000"});
    // The refusal comes before a row is moved, so the grid keeps its order.
    EXPECT_FALSE(ops.SortTTR_NOPcolumn(g));
    EXPECT_EQ(g.cell(1, 1), "20");
    EXPECT_EQ(m.window.shown[0], "«A'TIRVELO-Норлит ВХ»|" + std::string(msgSortTTRviaOperationNumberError) + "10000");
}

TEST(Sorts, SurfacesByGroup)
{
    Messages m;
    TTechGridOps ops(&m.service);
    TStringGridModel g(15, 4);
    g.setCell(1, 1, "1");
    g.setCell(4, 1, "2");
    g.setCell(1, 2, "2");
    g.setCell(1, 3, "3");
    g.setCell(4, 3, "1");
    ASSERT_TRUE(ops.SortSURF_GROUPcolumn(g));
    // Column 4 holds the group. A blank group is not inherited from the row above: surface 2 goes
    // ahead of group 1 rather than beside group 2.
    EXPECT_EQ(g.cell(1, 1), "2");
    EXPECT_EQ(g.cell(1, 2), "3");
    EXPECT_EQ(g.cell(1, 3), "1");
    g.setCell(4, 2, "x");
    // Text that is not a number in the group column stops the sort.
    EXPECT_FALSE(ops.SortSURF_GROUPcolumn(g));
}

TEST(GridOps, DeleteOnlyTheFirstRun)
{
    TTechGridOps ops;
    auto g = techGrid({"10", "10", "20", "10"});
    ops.GetTTR_NOPlist(g, false, false);
    // The run in rows 1 and 2 goes; the later 10, cut off from it by 20, stays.
    ops._DeleteOperInGrid(g, 10);
    EXPECT_EQ(g.lastRow(), 2);
    EXPECT_EQ(g.cell(1, 1), "20");
    EXPECT_EQ(g.cell(1, 2), "10");
}

TEST(GridOps, RenameLeavesSubOperations)
{
    TTechGridOps ops;
    auto g = techGrid({"10.1", "10.2", "20", ""});
    ops.GetTTR_NOPlist(g, false, false);
    ops._RenameOperInGrid(g, 10, "15");
    EXPECT_EQ(g.cell(1, 1), "10.1");
    // The same cached list still fits here because the first rename changed nothing.
    ops._RenameOperInGrid(g, 20, "25");
    EXPECT_EQ(g.cell(1, 3), "25");
    EXPECT_EQ(g.cell(1, 4), "25") << "an inheriting row receives the new text";
}

TEST(GridOps, FillAfterTheLastOperationAndCacheUnchanged)
{
    TTechGridOps ops;
    auto g = techGrid({"10", "20"});
    ops.GetTTR_NOPlist(g, false, false);
    const int size = ops.asNOPsize;
    // Two rows of values take three grid rows, since an empty row is added after them. The cache
    // keeps describing the grid as it was before the fill.
    ops._FillOperInGrid(g, 30, {{{1, "30"}, {7, "a"}}, {{7, "b"}}});
    EXPECT_EQ(g.lastRow(), 2 + 3);
    EXPECT_EQ(g.cell(1, 3), "30");
    EXPECT_EQ(g.cell(7, 4), "b");
    EXPECT_TRUE(g.isRowEmpty(5));
    EXPECT_EQ(ops.asNOPsize, size);
    // 15 belongs before 20, so it is inserted at row 2. With its empty row behind it, 20 moves
    // from row 2 to row 4.
    ops._FillOperInGrid(g, 15, {{{1, "15"}}});
    EXPECT_EQ(g.cell(1, 2), "15");
    EXPECT_EQ(g.cell(1, 4), "20");
}

TEST(GridOps, RefillPacksRowsAndMarksComments)
{
    TStringGridModel g(18, 2);
    // The empty entry is skipped, so 20 lands directly under 10. The asterisk at the end of the
    // column 13 text is what sets the comment mark in column 0.
    TTechGridOps::_FillGrid_From_GridValuesArr(g, {{{1, "10"}, {13, "A1*"}}, {}, {{1, "20"}, {13, "A2"}}}, 2);
    EXPECT_EQ(g.rowCount(), 4);
    EXPECT_EQ(g.cell(0, 1), "*");
    EXPECT_EQ(g.cell(1, 2), "20");
    EXPECT_EQ(g.cell(0, 2), "");
    EXPECT_TRUE(g.isRowEmpty(3));
}

class FakeCalcSource : public TCalcModeSource {
public:
    // Operation 20 alone has a free allowance; the others get an empty string, which the next test
    // but one relies on.
    std::string Get_ZminFree_calcmodeselect(const std::string& oper) override { return oper == "20" ? "0.4" : ""; }
    std::string Get_ITfree_calcmodeselect(const std::string&) override { return "11"; }
    bool isItAxe(const std::string& s) override { return s == "100"; }
};

TEST(CalcMode, SelectionAndCellFilter)
{
    FakeCalcSource src;
    TTechGridOps ops(nullptr, nullptr, &src);
    ops.GetTTR_NOPlist(techGrid({"10", "20", "20"}), false, false);
    TCheckGroupModel group;
    ops.Make_SelectOperList_groupBoxes(group);
    ASSERT_EQ(group.size(), 2u);
    // The group counts from 0 and has one item per operation, so item 1 is operation 20, which
    // fills grid rows 2 and 3.
    group[1].checked = true;
    ops.Make_SelectOperList_groupBoxes(group);
    EXPECT_TRUE(group[1].checked) << "ticks survive an unchanged list";
    ops.Read_SelectCalcMode_groupBoxes(group, _Nom_CalcMode_ | _Zmin_CalcMode_ | _IT_CalcMode_);
    // The mode is stored per grid row: row 1 was not ticked and gets 0, row 3 gets all the
    // requested flags.
    EXPECT_EQ(ops.arrSelectCalcMode[1], 0);
    EXPECT_EQ(ops.arrSelectCalcMode[3], _Nom_CalcMode_ | _Zmin_CalcMode_ | _IT_CalcMode_);
    TTKR_TTR t;
    t.at(1, 2) = "20";
    t.at(5, 2) = "7";
    t.at(1, 3) = "20";
    // Rows 2 and 3 share the operation and differ in column 5. The fake treats 100 as an axis, and
    // for an axis the allowance comes back empty instead of 0.4.
    t.at(5, 3) = "100";
    // A selected nominal is trimmed and gets an asterisk; a column that no flag covers is returned
    // unchanged.
    EXPECT_EQ(ops.CalcModeFunction(t, " 12.5 ", iTTR_NOM, 2), "12.5*");
    EXPECT_EQ(ops.CalcModeFunction(t, "0.1", iTTR_BO, 2), "0.1");
    EXPECT_EQ(ops.CalcModeFunction(t, "0.1", iTTR_Zmin, 2), "0.4");
    EXPECT_EQ(ops.CalcModeFunction(t, "0.1", iTTR_Zmin, 3), "");
    EXPECT_EQ(ops.CalcModeFunction(t, "8", iTTR_IT, 2), "11");
    EXPECT_EQ(ops.CalcModeFunction(t, "12.5", iTTR_NOM, 1), "12.5");
    // Reading with no mode clears both the selection and the list of operations, so the list must
    // be built again before the next use.
    ops.Read_SelectCalcMode_groupBoxes(group, 0);
    EXPECT_EQ(ops.asNOPunicSize, 0);
    EXPECT_EQ(ops.arrSelectCalcMode[3], 0);
}

TEST(CalcMode, NoFreeAllowanceGivesTheSpecialValue)
{
    FakeCalcSource src;
    TTechGridOps ops(nullptr, nullptr, &src);
    ops.arrSelectCalcMode[1] = _Zmin_CalcMode_;
    TTKR_TTR t;
    t.at(1, 1) = "10";
    // The source has no allowance for operation 10, and an empty answer is replaced by 0.01 rather
    // than passed on.
    EXPECT_EQ(ops.CalcModeFunction(t, "", iTTR_Zmin, 1), "0.01");
}

struct ContourRow {
    const char* name;
    TIntArr in;
    const char* out;
};
class ContourText : public ::testing::TestWithParam<ContourRow> {};
TEST_P(ContourText, ConeGroups) { EXPECT_EQ(GetContourListFromIntArr(GetParam().in), GetParam().out); }
// Values from 1000 up mark the sides of a cone and are bracketed with plus signs; smaller ones are
// listed plainly. A second value in the 1000s starts a new bracket, as in the last row.
INSTANTIATE_TEST_SUITE_P(
    Rows, ContourText,
    ::testing::Values(ContourRow{"empty", {}, ""}, ContourRow{"one", {5}, "5"},
                      ContourRow{"two_sides", {1, 2, 1005, 2006, 7}, "1,2,(+1005,+2006),7"},
                      ContourRow{"three_sides", {1, 1003, 2004, 3005, 9}, "1,(+1003,+2004,3005,9)"},
                      ContourRow{"ends_in_cone", {1005, 2006}, "(+1005,+2006)"},
                      ContourRow{"one_side", {1005, 7}, ",7"},
                      ContourRow{"new_cone", {1005, 2006, 1007, 2008}, "(+1005,+2006),(+1007,+2008)"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

using namespace tvl;
using namespace tvl::testing;

// Returns the prepared records whatever file name is asked for, and leaves row numbers as they
// are, so the fifth field of a record is directly the grid row.
class FakeDimFile : public TDimFileSource {
public:
    std::vector<TDimNameRecord> records;
    std::vector<TDimNameRecord> Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(const std::string&) override
    {
        return records;
    }
    int GetAbsoluteGridLineViaDimsolvDataSet(const TTKR_TTR&, int raw) override { return raw; }
};

TEST(DimNames, NamesWithoutRunoutPart)
{
    FakeDimFile f;
    // The last field is the operation. Here the second record puts its name in row 2 with
    // operation 10.
    f.records = {{"A0.1", "0", "5", "3", "1", "0"}, {"A0.2", "0", "5", "4", "2", "10"}};
    TStringGridModel g(18, 3);
    TTKR_TTR t;
    ASSERT_TRUE(LoadDIMnamesIn0columnGTTR(g, "TIRVELO.DIM", t, &f));
    EXPECT_EQ(g.cell(0, 1), "A1");
    EXPECT_EQ(g.cell(0, 2), "A2");
    ASSERT_NE(g.object(2), nullptr);
    EXPECT_EQ(g.object(2)->dimOPER, 10);
    EXPECT_EQ(g.object(2)->bienID, "");
}

TEST(DimNames, RunoutsAreLabelledByTheirBlankDimension)
{
    FakeDimFile f;
    // two runouts (no base), then the blank operation's dimensions, then operation 10
    f.records = {{"B1", "1", "", "2", "5", "0"},
                 {"B2", "1", "", "404", "6", "0"},
                 {"Z0.1", "1", "1", "4", "2", "0"},
                 {"Z0.2", "1", "1", "2", "1", "0"},
                 {"A1.1", "1", "1", "2", "3", "10"}};
    TStringGridModel g(18, 7);
    TTKR_TTR t;
    ASSERT_TRUE(LoadDIMnamesIn0columnGTTR(g, "x", t, &f));
    EXPECT_EQ(g.object(2)->bienID, "b2") << "runout 2 (coated twin 404 of 4) names dimension row 2";
    EXPECT_EQ(g.object(1)->bienID, "b1");
    EXPECT_EQ(g.object(3)->bienID, "b3");
}

TEST(DimNames, StopsOnAnEmptyFileOrARowBeyondTheGrid)
{
    Messages m;
    FakeDimFile f;
    TStringGridModel g(18, 3);
    TTKR_TTR t;
    EXPECT_FALSE(LoadDIMnamesIn0columnGTTR(g, "none.DIM", t, &f, &m.service));
    EXPECT_EQ(m.window.shown.back(), "|LoadDIMnamesIn0columnGTTR ERROR:DimFile: none.DIM");
    // The second record asks for row 9 of a grid with two data rows. Loading stops there, but the
    // name already written to row 1 is not taken back.
    f.records = {{"A0.1", "0", "5", "3", "1", "0"}, {"A0.2", "0", "5", "3", "9", "0"}};
    EXPECT_FALSE(LoadDIMnamesIn0columnGTTR(g, "x", t, &f, &m.service));
    EXPECT_EQ(g.cell(0, 1), "A1");
    EXPECT_EQ(m.window.shown.back(), "|LoadDIMnamesIn0columnGTTR ERROR:9");
    EXPECT_FALSE(LoadDIMnamesIn0columnGTTR(g, "x", t, nullptr, &m.service));
}

}  // namespace
