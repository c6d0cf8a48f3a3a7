// Tests of the processing-stage plan: plan file, project section, grid copies and board lookups.
#include "exchange/tvl_planet.h"
#include "model/tvl_const.h"
#include "sample_project.h"
#include "servicebase/tvl_errout.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

using tvl::testing::linesOf;

/// A plan grid row: mark, surface, then (grade, allowance) of the given stages, finished grade.
std::vector<std::string> gridRow(const std::string& mark, const std::string& surf,
                                 std::vector<std::pair<std::string, std::string>> stages, const std::string& itdet)
{
    // Stage k of the list, counted from 0, takes columns 2(k+1) and 2(k+1)+1, so the second stage
    // lands in columns 4 and 5. Columns 28 and 29 are written last, which leaves room for at most
    // 13 stages. Cells not named here stay empty strings.
    std::vector<std::string> r(kPlanGridCols);
    r[0] = mark;
    r[1] = surf;
    for (std::size_t k = 0; k < stages.size(); ++k) {
        r[2 * (k + 1)] = stages[k].first;
        r[2 * (k + 1) + 1] = stages[k].second;
    }
    r[28] = itdet;
    r[29] = surf;
    return r;
}

// The table holds plain pointers to the marks and to the error counter, set in SetUp. A table made
// locally in a test has neither unless the test sets them.
struct PlanFixture : ::testing::Test {
    tvl::testing::ScratchDir dir{"exch_pln"};
    TPlanTable plan;
    TGridCellMarks marks;
    int loadErrors = 0;
    void SetUp() override
    {
        plan.marks = &marks;
        plan.loadErrorCount = &loadErrors;
    }
    std::string file() const { return dir.dir() + "TIRVELO.PLN"; }
    /// Rows 1 and 3 with data, row 2 empty, row 4 commented.
    void fillFromGrid()
    {
        // Element 0 is the heading row, so grid row n becomes arrPLN[n] and the data starts at 1.
        TPlanGrid g = {std::vector<std::string>(kPlanGridCols),
                       gridRow("", "5", {{"14", ""}, {"12", "0.5"}, {"0", "1"}}, "7"),
                       std::vector<std::string>(kPlanGridCols), gridRow("", "6", {{"14", ""}}, "9"),
                       gridRow("*", "8", {{"13", ""}}, "11")};
        // The count of 4 takes in the empty and the commented row. A failed ASSERT returns only
        // from this helper, and the calling test goes on.
        ASSERT_EQ(plan.DownloadGridPLNtoArrPLN(g), 4);
    }
};

// A stage with a grade takes over the row's surface number as its ID. The second and third stages
// and the blank fourth one show the three cases: a grade of 12, an explicit 0, which is stored as
// 0 without an ID, and an empty cell, which is stored as kPlanNotGiven.
TEST_F(PlanFixture, GridToTableDerivesStageSurfaces)
{
    fillFromGrid();
    const TplnRec& r = plan.arrPLN[1];
    EXPECT_EQ(r.comment, NO_COMMENT);
    EXPECT_EQ(r.arrET[1].ID, 5);
    EXPECT_EQ(r.arrET[2].IT, 12);
    EXPECT_FLOAT_EQ(r.arrET[2].Zmin, 0.5f);
    EXPECT_EQ(r.arrET[3].ID, kPlanNotGiven);  // grade 0: not processed at that stage
    EXPECT_EQ(r.arrET[3].IT, 0);
    EXPECT_EQ(r.arrET[4].IT, kPlanNotGiven);
    EXPECT_EQ(plan.arrPLN[2].NPov0, kPlanNotGiven);
    EXPECT_EQ(plan.arrPLN[4].comment, '*');
}

TEST_F(PlanFixture, PlanFileLeavesOutCommentedRowsAndCountsOnlyWrittenOnes)
{
    fillFromGrid();
    EXPECT_EQ(plan.SaveArrPLNtoTIRVELOpln(file()), 3);
    // A file line begins with the surface number, followed by ID, grade and allowance for each
    // stage, all fields being ten characters wide. The second stage of the first row therefore
    // starts at character 40 and reads 5, 12, 0.50.
    const auto ls = linesOf(tvl::testing::readFileBytes(file()));
    ASSERT_EQ(ls.size(), 3u);
    EXPECT_EQ(ls[1], TPlanTable::planLine(TplnRec{}, false));  // the empty grid row in the middle
    EXPECT_EQ(ls[1].substr(0, 30), "    -10000    -10000    -10000");
    EXPECT_EQ(ls[1].substr(30, 10), " -10000.00");
    EXPECT_EQ(ls[0].substr(40, 30), "         5        12      0.50");
}

TEST_F(PlanFixture, OnlyCommentedRowsWriteAnEmptyFileCountedAsNothing)
{
    // The size is set by hand because no grid is loaded here. The save still creates the file,
    // with zero bytes in it.
    plan.Global_PLN_Size = 2;
    plan.arrPLN[1].comment = plan.arrPLN[2].comment = '*';
    EXPECT_EQ(plan.SaveArrPLNtoTIRVELOpln(file()), 0);
    EXPECT_EQ(tvl::testing::readFileBytes(file()), "");
}

TEST_F(PlanFixture, PlanFileRoundTripWithBlankLines)
{
    fillFromGrid();
    plan.SaveArrPLNtoTIRVELOpln(file());
    const std::string bytes = tvl::testing::readFileBytes(file());
    // A plan line has 420 characters plus CR and LF, so cutting at 422 falls exactly between the
    // first and second rows. The added blank lines must be skipped, while the row of -10000 values
    // still counts, which gives 3.
    tvl::testing::writeFileBytes(file(), "\r\n" + bytes.substr(0, 422) + "\r\n\r\n" + bytes.substr(422));
    TPlanTable back;
    ASSERT_EQ(back.LoadTIRVELOplnToArrPLN(file()), 3);
    EXPECT_EQ(back.arrPLN[1].comment, ' ');  // a file line keeps its first character as the mark
    EXPECT_EQ(back.arrPLN[1].arrET[2].IT, 12);
    EXPECT_FLOAT_EQ(back.arrPLN[1].arrET[2].Zmin, 0.5f);
    EXPECT_EQ(back.arrPLN[3].NPov, 6);
    EXPECT_EQ(back.arrPLN[3].ITdet, 9);
}

TEST_F(PlanFixture, PlanFileFailures)
{
    EXPECT_EQ(plan.LoadTIRVELOplnToArrPLN(file()), -1);  // missing
    tvl::testing::writeFileBytes(file(), " 5 nonsense\r\n");
    EXPECT_EQ(plan.LoadTIRVELOplnToArrPLN(file()), -1);
    std::string many;
    // The loop runs to maxTABLEPLN inclusive and so writes one row more than the table holds. The
    // load then leaves the table empty and does not keep the rows that would have fitted.
    for (int i = 0; i <= maxTABLEPLN; ++i) many += TPlanTable::planLine(TplnRec{}, false) + "\r\n";
    tvl::testing::writeFileBytes(file(), many);
    EXPECT_EQ(plan.LoadTIRVELOplnToArrPLN(file()), badTABLEmaxrows);
    EXPECT_EQ(plan.Global_PLN_Size, 0);
}

TEST_F(PlanFixture, LoadedValuesOutsideTheirFormatAreMarkedAndCounted)
{
    TplnRec r;
    r.NPov0 = r.NPov = 5;
    // Both bad values sit in stage 2, whose grid columns are 4 and 5, and these are the columns
    // marked for row 1. The row itself is still loaded, so the return value stays 1.
    r.arrET[2] = {5, 18, 11.0f};  // grade above 17, allowance above 10
    tvl::testing::writeFileBytes(file(), TPlanTable::planLine(r, false) + "\r\n");
    ASSERT_EQ(plan.LoadTIRVELOplnToArrPLN(file()), 1);
    EXPECT_EQ(loadErrors, 2);
    EXPECT_EQ(marks.get(indTablePLN, 4, 1), 1);
    EXPECT_EQ(marks.get(indTablePLN, 5, 1), 1);
}

TEST_F(PlanFixture, SectionRoundTripKeepsCommentedRows)
{
    fillFromGrid();
    const std::string section = plan._writeTABLE_PLN(kSectionPLN);
    const auto ls = linesOf(section);
    // Seven lines are the leading blank one, the heading, four rows and the end line. The
    // commented row is ls[5], and its 422 characters are the equals sign, the mark and the 420 of
    // the plan line, this time without a line end.
    ASSERT_EQ(ls.size(), 7u);
    EXPECT_EQ(ls[0], "");
    EXPECT_EQ(ls[1], "[TABLPLN]");
    EXPECT_EQ(ls[5].substr(0, 2), "=*");
    EXPECT_EQ(ls[5].size(), 422u);
    EXPECT_EQ(ls[6], ";END_TABLPLN");
    TPlanTable back;
    ASSERT_EQ(back._readTABLE_PLN(ls, kSectionPLN), 0);
    EXPECT_EQ(back.Global_PLN_Size, 4);
    EXPECT_EQ(back.arrPLN[4].comment, '*');
    // Unlike the plan file, the section has a separate character for the mark, so an unmarked row
    // comes back as NO_COMMENT and the second writing matches the first exactly.
    EXPECT_EQ(back.arrPLN[1].comment, NO_COMMENT);
    EXPECT_EQ(back._writeTABLE_PLN(kSectionPLN), section);
}

TEST_F(PlanFixture, EmptySectionHasThreeLines)
{
    EXPECT_EQ(plan._writeTABLE_PLN(kSectionPLN), "\r\n[TABLPLN]\r\n;END_TABLPLN\r\n");
}

struct SectionCase {
    const char* name;
    int rows;
    bool endLine;
    bool emptyLineAfter;
    int code;
    const char* errorText;
};
class SectionRead : public ::testing::TestWithParam<SectionCase> {};
TEST_P(SectionRead, EndsAndLimits)
{
    const SectionCase& c = GetParam();
    // The lines of another section stand in front, so the reader has to find its own heading
    // first.
    std::vector<std::string> ls = {"[OPTIONS]", "A=1", "[TABLPLN]"};
    TplnRec r;
    r.NPov0 = r.NPov = 5;
    for (int i = 0; i < c.rows; ++i) ls.push_back("=" + TPlanTable::planLine(r, true));
    if (c.emptyLineAfter) ls.push_back("");
    if (c.endLine) ls.push_back(";END_TABLPLN");
    TPlanTable plan;
    EXPECT_EQ(plan._readTABLE_PLN(ls, kSectionPLN), c.code);
    EXPECT_EQ(plan.errorText.toStdString(), c.errorText);
}
// An empty line closes the section even without the end line, but running out of lines does not:
// that case gives badTABLEendsec and puts the expected end line into errorText. The row limit is
// reported by its code alone.
const SectionCase kSections[] = {
    {"FullTable", maxTABLEPLN, true, false, 0, ""},
    {"OneRowTooMany", maxTABLEPLN + 1, true, false, badTABLEmaxrows, ""},
    {"EndOfFileWithoutEndLine", 2, false, false, badTABLEendsec, ";END_TABLPLN"},
    {"EmptyLineEndsTheSection", 2, false, true, 0, ""},
};
INSTANTIATE_TEST_SUITE_P(Plan, SectionRead, ::testing::ValuesIn(kSections),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PlanSection, MissingSectionAndBadRow)
{
    TPlanTable plan;
    EXPECT_EQ(plan._readTABLE_PLN({"[OPTIONS]"}, kSectionPLN), badTABLEsection);
    EXPECT_EQ(plan.errorText, QStringLiteral("[TABLPLN]"));
    EXPECT_EQ(plan._readTABLE_PLN({"[TABLPLN]", "=: 5 x", ";END_TABLPLN"}, kSectionPLN), badTIRVELO_TVLx_PLN);
}

TEST_F(PlanFixture, TableToGridAndBack)
{
    fillFromGrid();
    TPlanGrid g = {std::vector<std::string>(kPlanGridCols, "h")};
    // The table resizes the grid from one row to five and leaves the heading row as it was. Values
    // not given become empty cells, not -10000, so reading the grid back restores them as not
    // given.
    EXPECT_EQ(plan.LoadArrPLNtoGridPLN(g), 4);
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[0][3], "h");
    EXPECT_EQ(g[1][0], " ");
    EXPECT_EQ(g[1][5], "0.50");
    EXPECT_EQ(g[1][3], "");
    EXPECT_EQ(g[2][1], "");
    EXPECT_EQ(g[4][0], "*");
    TPlanTable back;
    EXPECT_EQ(back.DownloadGridPLNtoArrPLN(g), 4);
    EXPECT_EQ(back._writeTABLE_PLN(kSectionPLN), plan._writeTABLE_PLN(kSectionPLN));
}

struct RecordingUndo : PlanGridUndoPort {
    int index = 3;
    std::vector<std::string> calls;
    int GetUndoRedoIndexViaGrid() override { return index; }
    void setOffUndoRedoSystemViaIndex(int i) override { calls.push_back("off " + std::to_string(i)); }
    void AddTIRVELOGridToUndoRedoSystemContainer() override { calls.push_back("add"); }
    void reportNoUndoSystem(const QString&, const QString& t) override { calls.push_back(t.toStdString()); }
};

TEST(PlanGrid, FillingMakesNoUndoStepsAndAGridWithoutUndoIsReported)
{
    TPlanTable plan;
    TPlanGrid g;
    RecordingUndo undo;
    plan.LoadArrPLNtoGridPLN(g, &undo);
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"off 3", "add"}));
    undo.calls.clear();
    undo.index = -1;
    plan.LoadArrPLNtoGridPLN(g, &undo);
    // Comparing the whole list also proves that neither "off" nor "add" was called for index -1.
    // The grid is filled all the same.
    EXPECT_EQ(undo.calls, std::vector<std::string>{"Ошибка модуля Undo/Redo. Неверная обработка таблицы:GPLN"});
    EXPECT_EQ(g.size(), 2u);
}

TEST(PlanGrid, EmptyTableLeavesOneEmptyDataRow)
{
    TPlanTable plan;
    TPlanGrid g;
    EXPECT_EQ(plan.LoadArrPLNtoGridPLN(g), 0);
    EXPECT_EQ(g.size(), 2u);
}

TEST_F(PlanFixture, BoardStageAndLookups)
{
    fillFromGrid();
    plan.saveZAG_ID_IT();
    plan.saveDETAIL_ID_IT();
    EXPECT_EQ(plan.getZAG_IT(6), 14);
    EXPECT_EQ(plan.getZAG_IT(99), kPlanNotGiven);
    std::vector<int> missing;
    // Surface 42 has no row in the plan, so it goes to the callback and no row is added for it.
    plan.AddOneETAPtoarrPLN(4, {{6, 10, 0.3f}, {42, 9, 0.1f}}, [&](int s) { missing.push_back(s); });
    EXPECT_EQ(missing, std::vector<int>{42});
    EXPECT_EQ(plan.getETAPS_TABLE_IT(4, 6), 10);
    EXPECT_FLOAT_EQ(plan.getETAPS_TABLE_Zmin(4, 6), 0.3f);
    EXPECT_EQ(plan.getETAPS_TABLE_IT(4, 5), kPlanNotGiven);  // the stage was cleared first
    // Stage number -1000 selects the finished grade, 7 for surface 5, which has no allowance.
    // Stage 20 lies outside the stages and gives the not-given value instead of reading past the
    // array.
    EXPECT_EQ(plan.getETAPS_TABLE_IT(-1000, 5), 7);
    EXPECT_FLOAT_EQ(plan.getETAPS_TABLE_Zmin(-1000, 5), kPlanZminNotGiven);
    EXPECT_EQ(plan.getETAPS_TABLE_IT(20, 5), kPlanNotGiven);
}

}  // namespace
}  // namespace tvl
