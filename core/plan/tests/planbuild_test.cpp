// Tests of building the plan: the draft plan, the contour-order sort, the machining, heat-
// treatment and coating stages, the profiles by axes and cone sides, the check along contours,
// the operation profile and the blank surface data.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <ostream>

#include "core/base/finddbf.h"
#include "plan_fixture.h"

namespace {

using plantest::PlanTest;
using namespace core;

// Shared helpers for the stage tests. They write straight into the 1-based plan arrays, so a test
// can start from any intermediate state without running the earlier steps of the build.
class Build : public PlanTest {
protected:
    /// Coordinate directions of surfaces, as the pre-read keeps them.
    void dirs(std::initializer_list<std::pair<int, int>> surf_dir)
    {
        // Rows are appended: the counter is raised before each write, so the first pair goes to
        // row 1 and a second call continues where the first one ended.
        for (const auto& [s, d] : surf_dir) {
            ++pr_.savedsurflistcurrdirsize;
            pr_.savedsurflistcurrdir(pr_.savedsurflistcurrdirsize, 1) = static_cast<std::int16_t>(s);
            pr_.savedsurflistcurrdir(pr_.savedsurflistcurrdirsize, 2) = static_cast<std::int16_t>(d);
        }
    }
    void blank(std::initializer_list<std::pair<int, int>> surf_grade)
    {
        // Unlike dirs(), numbering restarts with each call, so a second call replaces the blank
        // list. Duplicate surfaces are stored as given, which the draft plan test relies on.
        std::int16_t n = 0;
        for (const auto& [s, g] : surf_grade) {
            ++n;
            pl_->zagotsurfit[n].sID = static_cast<std::int16_t>(s);
            pl_->zagotsurfit[n].IT = static_cast<std::int16_t>(g);
        }
        pl_->zagotsurfitsize = n;
    }
    /// Entry (surface, grade, allowance) of a row at a stage; {-10000, -10000, -10000} when empty.
    std::tuple<int, int, float> at(long stage, long row) const
    {
        // Roughness is not part of the tuple and has to be checked on its own. The allowance is
        // compared exactly, so expected values must be float literals such as 0.7f, not doubles.
        return {pl_->arrplan[stage].sid[row], pl_->arrplan[stage].it[row], pl_->arrplan[stage].zmin[row]};
    }
    void diffprof(const char* text)
    {
        // The text has to be in place before init_plandefs runs, and both before
        // make_etm1_etm4_part, whose grades depend on these steps.
        pl_->s_plan_diffprof = text;
        init_plandefs(*ctx_, *pl_, 1);
    }
};

using Entry = std::tuple<int, int, float>;
// This matches a cleared row of a machining stage. An empty row of etZAG does not compare equal
// after makedraftplan, because its allowance is 0 there and not -10000.
const Entry kNone{-10000, -10000, -10000.0f};

// ---- Draft plan ---------------------------------------------------------------------------------

TEST_F(Build, DraftPlanTakesBlankAndFinishedPart)
{
    // Each triple is surface, kind, grade. The three rows cover the cases of the blank column:
    // surface 1 is listed twice in the blank, axis 2 has a blank grade of its own (16), and
    // surface 3 is not on the blank.
    part({{{1, 1, 9}}, {{2, 4, 7}}, {{3, 7, 7}}});
    blank({{1, 14}, {2, 16}, {1, 12}});
    makedraftplan(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etZAG, 1), (Entry{1, 14, 0.0f}));  // the first blank entry counts
    EXPECT_EQ(at(etZAG, 2), (Entry{2, 7, 0.0f}));   // an axis takes the part grade
    EXPECT_EQ(at(etZAG, 3), (Entry{-10000, -10000, 0.0f}));
    EXPECT_EQ(at(etDET, 3), (Entry{3, 7, -10000.0f}));
    // The blank list holds 14, 16 and 12, yet 14 is expected: the 16 belongs to the axis and does
    // not count.
    EXPECT_EQ(pl_->absentsurfitzag, 14);
    // Only the grade of row 3 is filled in, as a starting grade for the machining stages; its
    // surface number stays empty. correctzagcolumnplan takes the grade back afterwards, while the
    // real blank grade of row 1 survives.
    shareitandraforzagabsentsurf(pr_, *pl_);
    EXPECT_EQ(pl_->arrplan[etZAG].it[3], 14);
    correctzagcolumnplan(pr_, *pl_);
    EXPECT_EQ(pl_->arrplan[etZAG].it[3], -10000);
    EXPECT_EQ(pl_->arrplan[etZAG].it[1], 14);
}

TEST_F(Build, SortBringsRowsIntoContourOrder)
{
    part({{{3, 1, 9}}, {{5, 6, 9}}, {{7, 7, 9}}, {{9, 1, 9}}});
    makedraftplan(*ctx_, pr_, *pl_);
    // Surface 9 is left out of the contour list on purpose: listed surfaces take rows 1 to 3 in
    // list order, and the unlisted one must still be in the plan, behind them.
    const std::int16_t order[3] = {7, 3, 5};
    for (long j = 1; j <= 3; ++j) pl_->surfuniclistbycontour[j] = order[j - 1];
    pl_->surfuniclistbycontoursize = 3;
    sort_plan_by_surfuniclistbycontour(*ctx_, pr_, *pl_);
    const int expected[4] = {7, 3, 5, 9};
    for (long r = 1; r <= 4; ++r) EXPECT_EQ(pl_->arrplan[etDET].sid[r], expected[r - 1]) << r;
}

TEST_F(Build, SurfaceOfTheContourListMissingFromThePlanIsTplg)
{
    // Without this the error could end the run before the report and the rows are looked at.
    errorsDoNotStop();
    part({{{3, 1, 9}}, {{5, 6, 9}}});
    makedraftplan(*ctx_, pr_, *pl_);
    // Surface 8 has no row in the plan. Surface 5 already stands in row 2, its place in the list,
    // so a correct sort leaves both rows as they were.
    pl_->surfuniclistbycontour[1] = 8;
    pl_->surfuniclistbycontour[2] = 5;
    pl_->surfuniclistbycontoursize = 2;
    sort_plan_by_surfuniclistbycontour(*ctx_, pr_, *pl_);
    EXPECT_NE(report().find("TPLG"), std::string::npos);
    EXPECT_EQ(pl_->arrplan[etDET].sid[1], 3);  // nothing exchanged for the missing surface
    EXPECT_EQ(pl_->arrplan[etDET].sid[2], 5);
}

TEST_F(Build, SurfacesOutsideEveryContourAreListedWithoutLayerTwins)
{
    part({{{3, 1, 9}}, {{5, 6, 9}}, {{205, 6, 8}}, {{9, 1, 9}}});
    // Listing 5 as treated is what makes 205 (200 + 5) its layer twin, which the result must skip.
    ctx_->common.xtolist[1] = 5;
    ctx_->common.xtolistsize = 1;
    makedraftplan(*ctx_, pr_, *pl_);
    // Only row 1, surface 3, belongs to a contour. Surfaces 5 and 9 remain, each written with a
    // comma in front, hence the leading comma in the expected text.
    pl_->surfuniclistbycontourcnt[1] = 10;
    EXPECT_EQ(std::string(trimr(checksurflistviaplan(*ctx_, pr_, *pl_))), ",5,9");
}

// ---- Machining stages ----------------------------------------------------------------------------

struct ChainCase {
    // Used as the suffix of the test name, so it must be unique and consist of letters, digits and
    // underscores only.
    const char* name;
    int det_grade;
    int zag_surface;  ///< -10000: not on the blank
    // Needed even when the surface is not on the blank: it is the grade at which the chain of
    // stages, built backwards from the part, has to end.
    int zag_grade;
    // Expected entries in machining order, etM1 being the roughest; kNone marks a stage that must
    // stay empty.
    Entry m1, m2, m3, m4;
};
/// Test output names the row, not its bytes.
inline void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class Chain : public Build, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(Chain, MachiningStagesOfOneSurface)
{
    const ChainCase& c = GetParam();
    // Must come before make_etm1_etm4_part so that the chain does not use the default steps, which
    // have a test of their own below.
    diffprof("2,2,2");  // steps of 2 between the stages
    part({{{5, 1, c.det_grade}}});
    makedraftplan(*ctx_, pr_, *pl_);
    // The blank row is overwritten after makedraftplan, since that call fills the column itself.
    // This allows a grade without a surface, the state shareitanddraforzagabsentsurf leaves
    // behind.
    pl_->arrplan[etZAG].sid[1] = static_cast<std::int16_t>(c.zag_surface);
    pl_->arrplan[etZAG].it[1] = static_cast<std::int16_t>(c.zag_grade);
    make_etm1_etm4_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM1, 1), c.m1);
    EXPECT_EQ(at(etM2, 1), c.m2);
    EXPECT_EQ(at(etM3, 1), c.m3);
    EXPECT_EQ(at(etM4, 1), c.m4);
}

// The chain runs back from the part grade and ends when the next grade would not be finer than the
// blank. From 7 with blank 14 it gives 9, 11, 13; with blank 10 it ends after 9, since 11 is
// coarser than 10. For part grade 3, etM3 is raised from 5 to 7, and the next step, 9, is already
// past blank 8. Grade 12 starts at etM2, so the finer stages stay empty. The allowance follows the
// stage, not the grade.
INSTANTIATE_TEST_SUITE_P(
    Plan, Chain,
    ::testing::Values(
        ChainCase{"grade7FromBlank14", 7, -10000, 14, {5, 13, 1.5f}, {5, 11, 0.7f}, {5, 9, 0.2f}, {5, 7, 0.1f}},
        ChainCase{"grade7FromBlank10", 7, -10000, 10, kNone, kNone, {5, 9, 0.2f}, {5, 7, 0.1f}},
        ChainCase{"onBlankAlreadyFine", 7, 5, 7, kNone, kNone, kNone, kNone},
        // Back from etM4, a stage never gets a grade finer than its range: etM3 (7 to 9) 7.
        ChainCase{"gradeOutsideEveryRange", 3, -10000, 8, kNone, kNone, {5, 7, 0.2f}, {5, 3, 0.1f}},
        // Steps 2, 2, 2 back from grade 6 give 8, 10, 12: etM1 (13 to 17) takes 13.
        ChainCase{"roughStageKeepsItsRange", 6, -10000, 14, {5, 13, 1.5f}, {5, 10, 0.7f}, {5, 8, 0.2f}, {5, 6, 0.1f}},
        ChainCase{"grade12IsEtM2", 12, -10000, 16, {5, 14, 1.5f}, {5, 12, 0.7f}, kNone, kNone}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Build, DefaultProfileStepsAreThreeTwoOne)
{
    // No step text is set here, so the defaults apply. The first step is the one nearest the
    // finished part: 7 + 3 = 10 for etM3, 10 + 2 = 12 for etM2, 12 + 1 = 13 for etM1.
    init_plandefs(*ctx_, *pl_, 1);
    part({{{5, 1, 7}}});
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->arrplan[etZAG].it[1] = 14;
    make_etm1_etm4_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->arrplan[etM3].it[1], 10);
    EXPECT_EQ(pl_->arrplan[etM2].it[1], 12);
    EXPECT_EQ(pl_->arrplan[etM1].it[1], 13);
}

TEST_F(Build, AxisMissingFromTheBlankGetsEtM2WithoutAllowance)
{
    // Both rows are axes (kind 4) and differ only in that 6 is on the blank. Axis 4 gets one entry
    // at etM2 with its part grade 8, and no chain of stages even though its blank grade is 14;
    // axis 6 gets nothing at etM2.
    part({{{4, 4, 8}}, {{6, 4, 8}}});
    blank({{6, 14}});
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->arrplan[etZAG].it[1] = 14;
    make_etm1_etm4_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM2, 1), (Entry{4, 8, 0.0f}));
    EXPECT_EQ(at(etM2, 2), kNone);
    EXPECT_EQ(at(etM4, 1), kNone);
}

// ---- Heat treatment and coating ---------------------------------------------------------------------

struct XtoCase {
    const char* name;
    // Compared with part grade 7: the difference decides whether a rough pass is made before etM2.
    int zag_grade;
    // Expected etM1 entry; the other stages are the same in both cases and are checked in the test
    // body.
    Entry m1;
};
/// Test output names the row, not its bytes.
inline void PrintTo(const XtoCase& c, std::ostream* os) { *os << c.name; }

class Xto : public Build, public ::testing::WithParamInterface<XtoCase> {};

TEST_P(Xto, RoughPassOnlyAboveTheCutStep)
{
    // Row 2 is the layer twin of row 1 (200 + 5). It has to be a row of the part, because the
    // etXTO entry is written there and not in the row of surface 5.
    part({{{5, 1, 7}}, {{205, 1, 7}}});
    ctx_->common.xtolist[1] = 5;
    ctx_->common.xtolistsize = 1;
    blank({{5, GetParam().zag_grade}});
    makedraftplan(*ctx_, pr_, *pl_);
    makexto_coating_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM1, 1), GetParam().m1);
    EXPECT_EQ(at(etM2, 1), (Entry{5, 7, 0.7f}));
    EXPECT_EQ(at(etMxto, 1), (Entry{5, 7, 0.3f}));
    EXPECT_EQ(at(etXTO, 2), (Entry{205, 6, 0.0f}));  // the layer: one grade finer, no allowance
}

// The two cases lie on either side of the limit: 12 - 7 = 5 gives a rough pass of grade 9, 11 - 7
// = 4 gives none.
INSTANTIATE_TEST_SUITE_P(Plan, Xto, ::testing::Values(XtoCase{"diff5", 12, {5, 9, 1.5f}}, XtoCase{"diff4", 11, kNone}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Build, TreatedSurfaceOnAFineBlankGetsOnlyThePassAfter)
{
    part({{{5, 1, 7}}});
    ctx_->common.xtolist[1] = 5;
    ctx_->common.xtolistsize = 1;
    // The blank grade equals the part grade, so nothing is left to remove before the treatment,
    // but the pass after it is still required.
    blank({{5, 7}});
    makedraftplan(*ctx_, pr_, *pl_);
    makexto_coating_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM2, 1), kNone);
    EXPECT_EQ(at(etMxto, 1), (Entry{5, 7, 0.3f}));
}

TEST_F(Build, OneRoughPassMovesTheOtherTreatedSurfacesToEtM1)
{
    // Surface 5 has 12 - 7 = 5 and gets a rough pass. Surface 6 has only 10 - 8 = 2 and would stay
    // at etM2 on its own; it moves to etM1 because another treated surface is roughed. Its
    // allowance of 0.7 is the etM2 value, which shows that the entry was moved and not built anew.
    part({{{5, 1, 7}}, {{6, 6, 8}}});
    ctx_->common.xtolist[1] = 5;
    ctx_->common.xtolist[2] = 6;
    ctx_->common.xtolistsize = 2;
    blank({{5, 12}});
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->arrplan[etZAG].it[2] = 10;  // the coarsest blank grade given to rows without blank
    makexto_coating_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM1, 2), (Entry{6, 8, 0.7f}));  // moved from etM2
    EXPECT_EQ(at(etM2, 2), kNone);
    EXPECT_EQ(at(etM2, 1), (Entry{5, 7, 0.7f}));  // on the blank: stays
}

TEST_F(Build, CoatedSurfaceAndItsLayer)
{
    // Coating layers are numbered 400 above their surface, heat-treatment layers 200 above. As
    // with the treatment, the layer row is one grade finer (7 - 1 = 6) and has no allowance.
    part({{{5, 1, 7}}, {{405, 1, 7}}});
    ctx_->common.coatinglist[1] = 5;
    ctx_->common.coatinglistsize = 1;
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->arrplan[etZAG].it[1] = 9;
    makexto_coating_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM2, 1), (Entry{5, 7, 0.7f}));
    EXPECT_EQ(at(etMc, 1), (Entry{5, 7, 0.1f}));
    EXPECT_EQ(at(etCOAT, 2), (Entry{405, 6, 0.0f}));
}

// ---- Moves, axes and cone sides ---------------------------------------------------------------------

TEST_F(Build, MoveIntoATakenStageOnlyClearsTheSource)
{
    part({{{5, 1, 7}}});
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->arrplan[etM1].sid[1] = 5;
    pl_->arrplan[etM1].it[1] = 13;
    pl_->arrplan[etM1].zmin[1] = 1.5f;
    pl_->arrplan[etM1].ra[1] = 12.5f;
    pl_->arrplan[etM2].sid[1] = 5;
    pl_->arrplan[etM2].it[1] = 11;
    // The last argument decides what happens when the target stage is taken: with 1 the target
    // keeps its entry (grade 11) and only the source is cleared.
    checkemptyandmove(*ctx_, *pl_, etM1, etM2, 1, 1);
    EXPECT_EQ(at(etM1, 1), kNone);
    EXPECT_EQ(pl_->arrplan[etM2].it[1], 11);
    EXPECT_FLOAT_EQ(pl_->arrplan[etM1].ra[1], 12.5f);  // roughness is not moved
    pl_->arrplan[etM3].sid[1] = 5;
    pl_->arrplan[etM3].it[1] = 9;
    // With 0 the target is overwritten: grade 9 from etM3 replaces the 11 at etM2.
    checkemptyandmove(*ctx_, *pl_, etM3, etM2, 1, 0);
    EXPECT_EQ(pl_->arrplan[etM2].it[1], 9);
    // Stage 0 cannot be a source, so the call reports an error. The number in the message is the
    // row, 1; the surface in that row is 5.
    checkemptyandmove(*ctx_, *pl_, 0, etM2, 1, 0);
    EXPECT_NE(report().find("Нет возможности сдвинуть обработку поверхности:      1"), std::string::npos);
}

TEST_F(Build, HoleMachinedBeforeItsAxisPullsTheAxisBack)
{
    part({{{3, 2, 7}}, {{4, 4, 7}}});
    makedraftplan(*ctx_, pr_, *pl_);
    // Indexed by row: row 1, surface 3, has axis 4 as its base. A base must exist no later than
    // the surface that is measured from it, and here it appears only at etM2 while the surface is
    // cut at etM1.
    pl_->tkthbasesarr(1, 1) = 4;
    pl_->arrplan[etM1].sid[1] = 3;
    pl_->arrplan[etM1].it[1] = 12;
    pl_->arrplan[etM2].sid[2] = 4;
    pl_->arrplan[etM2].it[2] = 7;
    pl_->arrplan[etM2].zmin[2] = 0.4f;
    pl_->arrplan[etM2].ra[2] = 6.3f;
    profile_plan_by_leftaxes(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM1, 2), (Entry{4, 7, 0.4f}));
    // Roughness goes along with the entry here, unlike in checkemptyandmove.
    EXPECT_FLOAT_EQ(pl_->arrplan[etM1].ra[2], 6.3f);
    EXPECT_EQ(at(etM2, 2), kNone);
}

TEST_F(Build, AxisOnTheBlankNeverMoves)
{
    part({{{3, 2, 7}}, {{4, 4, 7}}});
    // An axis on the blank exists before every machining stage, so the hole at etM1 already has
    // its base and the axis needs no etM1 entry.
    blank({{4, 7}});
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->tkthbasesarr(1, 1) = 4;
    pl_->arrplan[etM1].sid[1] = 3;
    pl_->arrplan[etM1].it[1] = 12;
    profile_plan_by_leftaxes(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM1, 2), kNone);
    EXPECT_EQ(pl_->arrplan[etZAG].sid[2], 4);
}

TEST_F(Build, BaseNowhereBeforeTheSurfaceIsTbas)
{
    ctx_->params.ierrout_test = 1;  // errors are shown as warnings and the run goes on
    part({{{3, 2, 7}}, {{4, 4, 7}}});
    // Axis 4 is in the finished part only, with no entry at the blank or a machining stage. There
    // is nothing to pull back, so the profile must report the base instead of moving a row.
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->tkthbasesarr(1, 1) = 4;
    pl_->arrplan[etM1].sid[1] = 3;
    pl_->arrplan[etM1].it[1] = 12;
    profile_plan_by_upaxes(*ctx_, pr_, *pl_);
    const std::string rep = report();
    EXPECT_NE(rep.find("TBAS"), std::string::npos);
    EXPECT_NE(rep.find("ESYS"), std::string::npos);
}

TEST_F(Build, ConeSidePartnerIsFoundBySurfaceNotByNeighbourRow)
{
    // After the contour-order sort the two sides of the cone are rows 1 and 3, not neighbours.
    part({{{1005, 1, 9}}, {{7, 6, 9}}, {{2005, 1, 9}}});
    makedraftplan(*ctx_, pr_, *pl_);
    // The two sides of a cone stand in neighbouring slots of this list; their rows have to be
    // looked up by surface number.
    pl_->ctr.conesidesurf[1] = 1005;
    pl_->ctr.conesidesurf[2] = 2005;
    pl_->ctr.conesidesurfsize = 2;
    pl_->arrplan[etM2].sid[1] = 1005;
    pl_->arrplan[etM2].it[1] = 11;
    pl_->arrplan[etM2].zmin[1] = 0.7f;
    pl_->arrplan[etM3].sid[3] = 2005;
    pl_->arrplan[etM3].it[3] = 9;
    pl_->arrplan[etM3].zmin[3] = 0.2f;
    // Row 2 is the trap: a lookup that took the next row as the partner would move surface 7 from
    // etM3 to etM2. The real partner in row 3 moves to the stage of the first side and keeps its
    // own grade 9 and allowance 0.2.
    pl_->arrplan[etM3].sid[2] = 7;
    pl_->arrplan[etM3].it[2] = 8;
    checkplanviaconeside(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM2, 3), (Entry{2005, 9, 0.2f}));
    EXPECT_EQ(at(etM3, 3), kNone);
    EXPECT_EQ(at(etM2, 2), kNone);  // the row between them is left alone
    EXPECT_EQ(at(etM3, 2), (Entry{7, 8, -10000.0f}));
}

TEST_F(Build, ConeSidePresentOnlyInThePartTakesTheFirstSidesAllowance)
{
    part({{{1005, 1, 9}}, {{2005, 1, 8}}});
    makedraftplan(*ctx_, pr_, *pl_);
    pl_->ctr.conesidesurf[1] = 1005;
    pl_->ctr.conesidesurf[2] = 2005;
    pl_->ctr.conesidesurfsize = 2;
    pl_->arrplan[etZAG].sid[1] = -10000;
    // Only the first side is machined. The second side has no entry to move, so one is made at the
    // same stage from two sources: its own part grade 8 and the first side's allowance 0.7.
    pl_->arrplan[etM2].sid[1] = 1005;
    pl_->arrplan[etM2].it[1] = 11;
    pl_->arrplan[etM2].zmin[1] = 0.7f;
    checkplanviaconeside(*ctx_, pr_, *pl_);
    EXPECT_EQ(at(etM2, 2), (Entry{2005, 8, 0.7f}));
    EXPECT_EQ(pl_->arrplan[etDET].sid[2], 2005);  // the finished part keeps it
}

// ---- Check along contours -----------------------------------------------------------------------

TEST_F(Build, LeftSideSurfaceSetsTheSubOperationSteps)
{
    // A 0 separates two contours in the sequence.
    const std::int16_t seq[5] = {3, 4, 0, 5, 6};
    for (long i = 1; i <= 5; ++i) pl_->ctr.surfseqforplan[i] = seq[i - 1];
    pl_->ctr.surfseqforplansize = 5;
    pl_->plan_leftside = 4;
    // With 1 as the last argument the call sets the sub-operation steps; with 0 it walks the
    // contour. The step of 10 begins after the left-side surface 4, at the separator, and holds to
    // the end: 0, 0, 10, 10, 10.
    checkplanviacontour(*ctx_, pr_, *pl_, 1);
    const int expected[5] = {0, 0, 10, 10, 10};
    for (long i = 1; i <= 5; ++i) EXPECT_EQ(pl_->ctr.opersubstepforplan[i], expected[i - 1]) << i;
    EXPECT_EQ(report().find("WP14"), std::string::npos);
    // Surface 77 is not in the sequence, so the warning is due. report() returns everything
    // written so far, which is why the check that WP14 is absent has to come before this second
    // call.
    pl_->plan_leftside = 77;
    checkplanviacontour(*ctx_, pr_, *pl_, 1);
    EXPECT_NE(report().find("WP14"), std::string::npos);
}

TEST_F(Build, ContourCheckOfTheBlankStopsWhileTheContourBuilderIsMissing)
{
    part({{{3, 1, 9}}});
    makedraftplan(*ctx_, pr_, *pl_);
    // No contour_check callback is set here, unlike in the Walk tests below, so the check of the
    // blank ends in a stop. The report is read afterwards to see which routine was named.
    EXPECT_STOP(checkplanviacontour(*ctx_, pr_, *pl_, 0), 243, "");
    EXPECT_NE(report().find("makecoord_mirror_extaxe"), std::string::npos) << report();
}

// ---- Operation profile ---------------------------------------------------------------------------

TEST_F(Build, OperationProfileStepsAtContoursGroupsAndTheLeftSide)
{
    part({{{1, 1, 9}}, {{2, 6, 9}}, {{3, 1, 9}}, {{203, 1, 9}}, {{4, 1, 9}}, {{5, 1, 9}}, {{6, 1, 9}}});
    ctx_->common.xtolist[1] = 3;
    ctx_->common.xtolistsize = 1;
    makedraftplan(*ctx_, pr_, *pl_);
    // A step of 5 marks the start of a new operation. Row 3 gets it for the change from contour 10
    // to 11, row 5 for 11 to 20, and row 7 because surface 6 is the left-side surface although its
    // contour is unchanged. Row 4, the layer twin 203, stays with its surface 3.
    const std::int16_t cnt[7] = {10, 10, 11, 11, 20, 20, 20};
    for (long r = 1; r <= 7; ++r) {
        pl_->surfuniclistbycontour[r] = pl_->arrplan[etDET].sid[r];
        pl_->surfuniclistbycontourcnt[r] = cnt[r - 1];
    }
    pl_->surfuniclistbycontoursize = 7;
    pl_->plan_leftside = 6;
    profileoperationlist(*ctx_, pr_, *pl_);
    const int expected[7] = {0, 0, 5, 0, 5, 0, 5};
    for (long r = 1; r <= 7; ++r) EXPECT_EQ(pl_->noper_profile[r], expected[r - 1]) << r;
}

TEST_F(Build, TwinRowBetweenContoursTakesTheContourChange)
{
    part({{{1, 1, 9}}, {{201, 1, 9}}, {{2, 1, 9}}});
    ctx_->common.xtolist[1] = 1;
    ctx_->common.xtolistsize = 1;
    makedraftplan(*ctx_, pr_, *pl_);
    // The contour changes from 10 to 20 exactly at the twin row 2. A twin gets no step of its own,
    // and row 3 is compared with row 2 (20 and 20), so no row gets one.
    const std::int16_t cnt[3] = {10, 20, 20};
    for (long r = 1; r <= 3; ++r) pl_->surfuniclistbycontourcnt[r] = cnt[r - 1];
    pl_->surfuniclistbycontoursize = 3;
    profileoperationlist(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->noper_profile[2], 0);
    EXPECT_EQ(pl_->noper_profile[3], 0);
}

// ---- Blank surface data ---------------------------------------------------------------------------

TEST_F(Build, BlankOperationCollectsItsMeasuredSurfacesAndTheRoot)
{
    finddbf_state st;
    st.dbf.initipsfort(plantest::kExt);
    com_ttr& t = ctx_->ttr;
    // Rows 1 to 3 belong to the blank operation (nop 0) and measure surfaces 2, 3 and 4 from the
    // root 1. Row 4 belongs to operation 5, so its surface 5 must not be collected. Row 3 has no
    // grade, which brings in the default.
    const std::int16_t th[4] = {1, 1, 1, 1}, tk[4] = {2, 3, 4, 5}, nop[4] = {0, 0, 0, 5}, kt[4] = {14, 12, 0, 9};
    for (long i = 1; i <= 4; ++i) {
        t.th[i] = th[i - 1];
        t.tk[i] = tk[i - 1];
        t.nop[i] = nop[i - 1];
        t.kt[i] = kt[i - 1];
        t.boz[i] = t.hoz[i] = 0.0f;  // no tolerance given: the grade of the row
    }
    t.it = 4;
    // Surface 5 gets a coordinate as well, so it is the operation number in row 4 that keeps it
    // off the blank, not a lack of data.
    for (long s = 1; s <= 5; ++s) {  // coordinates of the surfaces in direction 1
        pr_.surflistxy(s, 1) = static_cast<std::int16_t>(s);
        pr_.surfcoordxy(s, 1) = 10.0f * static_cast<float>(s);
    }
    ctx_->tvl.freedop_zag_quality = 16;
    savezagot_it(*ctx_, st, pr_, *pl_);
    EXPECT_EQ(pl_->zagotsurfitsize, 5);  // the next direction starts at slot 5
    EXPECT_EQ(pl_->zagotsurfit[1].sID, 1);
    EXPECT_EQ(pl_->zagotsurfit[1].IT, 14);
    EXPECT_EQ(pl_->zagotsurfit[4].sID, 4);
    EXPECT_EQ(pl_->zagotsurfit[4].IT, 16);  // no grade given: the default blank grade
    EXPECT_EQ(pl_->savedzagksize, 4);       // three rows and the reversed root pair
    // The first pair, 1 to 2, is stored once more turned round, as 2 to 1, so that the root also
    // appears as a measured surface.
    EXPECT_EQ(pl_->savedzagh[4], 2);
    EXPECT_EQ(pl_->savedzagk[4], 1);
}

TEST_F(Build, BlankFromTheDrawingOnly)
{
    part({{{1, 1, 9}}, {{2, 6, 9}}, {{3, 1, 9}}, {{203, 1, 9}}});
    ctx_->common.xtolist[1] = 3;
    ctx_->common.xtolistsize = 1;
    ctx_->tvl.freedop_zag_quality = 18;
    makezagotdata_by_tkronly(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->zagotsurfitsize, 3);  // the layer twin is no blank surface
    // The default grade is 18, but without a list of blank surfaces entry 1 is expected at 17.
    EXPECT_EQ(pl_->zagotsurfit[1].IT, 17);
}

TEST_F(Build, ThreeBlankSurfacesWithContoursWarn)
{
    part({{{1, 1, 9}}, {{2, 6, 9}}, {{3, 1, 9}}, {{4, 1, 9}}});
    ctx_->tvl.freedop_zag_quality = 18;
    pl_->ctr.contour_make = 1;
    // The list limits the blank to three of the four part surfaces. Three surfaces together with
    // contour_make = 1 is the combination that must give the warning. The text is padded to the
    // full width of the field.
    pl_->s_zagsurfaces = fit("1,2,3", 20000);
    makezagotdata_by_tkronly(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->zagotsurfitsize, 3);
    EXPECT_EQ(pl_->zagotsurfit[2].IT, 18);
    EXPECT_NE(report().find("WPZG"), std::string::npos);
}

}  // namespace

namespace {

using namespace core;

// ---- Sub-contours ---------------------------------------------------------------------------------

class SubContour : public plantest::PlanTest {
protected:
    // Takes the surface number from the finished-part column, so makedraftplan must have run
    // before; otherwise the entry would have no surface.
    void row(long r, int stage, int grade)
    {
        pl_->arrplan[stage].sid[r] = pl_->arrplan[etDET].sid[r];
        pl_->arrplan[stage].it[r] = static_cast<std::int16_t>(grade);
        pl_->arrplan[stage].zmin[r] = 0.5f;
    }
};

struct SubCase {
    const char* name;
    // Contour number of row 2; row 1 is always in contour 20, so 20 puts both rows in the same
    // sub-contour.
    int contour;
    int m1_grade;  ///< -10000: no etM1 entry
};
/// Test output names the row, not its bytes.
inline void PrintTo(const SubCase& c, std::ostream* os) { *os << c.name; }

// Runs the machining chain with two rows, to see whether the stage opened by the first row binds
// the second.
class SubProtection : public SubContour, public ::testing::WithParamInterface<SubCase> {};

TEST_P(SubProtection, SurfaceOfASubContourIsHeldToItsEarliestStage)
{
    pl_->s_plan_diffprof = "2,2,2";
    init_plandefs(*ctx_, *pl_, 1);
    // Row 1 opens the sub-contour down to etM1; row 2 is on the blank, grade 10.
    part({{{1, 1, 7}}, {{2, 1, 9}}});
    makedraftplan(*ctx_, pr_, *pl_);
    // Row 1 goes from 7 back through 9 and 11 to 13, so contour 20 is opened at etM1. Row 2 alone
    // would end at etM3 with grade 9, since 11 is coarser than its blank grade 10. In the
    // sub-contour it gets an extra etM1 entry of grade 13, while etM2 stays empty in both cases.
    pl_->arrplan[etZAG].it[1] = 14;
    pl_->arrplan[etZAG].sid[2] = 2;
    pl_->arrplan[etZAG].it[2] = 10;
    pl_->surfuniclistbycontourcnt[1] = 20;
    pl_->surfuniclistbycontourcnt[2] = static_cast<std::int16_t>(GetParam().contour);
    pl_->surfuniclistbycontoursize = 2;
    make_etm1_etm4_part(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->ctr_etm_set(20, 0), etM1);
    EXPECT_EQ(pl_->arrplan[etM3].it[2], 9);
    EXPECT_EQ(pl_->arrplan[etM2].it[2], -10000);
    EXPECT_EQ(pl_->arrplan[etM1].it[2], GetParam().m1_grade);
}

INSTANTIATE_TEST_SUITE_P(Plan, SubProtection,
                         ::testing::Values(SubCase{"subContour", 20, 13}, SubCase{"mainContour", 10, -10000}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SubContour, OwnSurfacesWaitForTheMainSurfaceTheyTouch)
{
    // Main contour 1, 2, 3; sub-contour 3, 7, 8 (3 belongs to the main contour).
    part({{{1, 1, 9}}, {{2, 1, 9}}, {{3, 1, 9}}, {{7, 1, 9}}, {{8, 1, 9}}});
    makedraftplan(*ctx_, pr_, *pl_);
    const std::int16_t seq[8] = {1, 2, 3, 0, 3, 7, 8, 0};
    for (long i = 1; i <= 8; ++i) pl_->ctr.surfseqforplan[i] = seq[i - 1];
    pl_->ctr.surfseqforplansize = 8;
    // Counts the surfaces of the main contour without the closing separator. Surface 3 occurs
    // again at position 5 and is thus the place where the sub-contour touches the main one.
    pl_->ctr.surfseqforplanpuremainctrsize = 3;
    const std::int16_t cnt[5] = {1, 1, 1, 2, 2};
    for (long r = 1; r <= 5; ++r) pl_->surfuniclistbycontourcnt[r] = cnt[r - 1];
    pl_->surfuniclistbycontoursize = 5;
    // Set by hand because make_etm1_etm4_part, which records the earliest stage of a sub-contour,
    // is not run here.
    pl_->ctr_etm_set(2, 0) = etM1;
    row(3, etM3, 9);   // the main surface is first machined at etM3
    row(4, etM1, 12);  // own surface 7: etM1 only
    row(5, etM1, 12);  // own surface 8: etM1 and etM3
    row(5, etM3, 9);
    // Surface 3 is first cut at etM3, so entries of 7 and 8 before that stage must go. Surface 7
    // has nothing at etM3 and its grade 12 moves there; surface 8 already has grade 9 there, which
    // must not be replaced by the coarser 12.
    profile_plan_by_shify_subctrs_via_mainsurfs(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->arrplan[etM1].it[4], -10000);
    EXPECT_EQ(pl_->arrplan[etM3].it[4], 12);  // moved
    EXPECT_EQ(pl_->arrplan[etM1].it[5], -10000);
    EXPECT_EQ(pl_->arrplan[etM3].it[5], 9);  // only removed from etM1
    EXPECT_EQ(pl_->arrplan[etM3].it[3], 9);  // the main surface stays
}

TEST_F(SubContour, PartWithOneContourIsLeftAlone)
{
    part({{{1, 1, 9}}, {{2, 1, 9}}});
    makedraftplan(*ctx_, pr_, *pl_);
    const std::int16_t seq[3] = {1, 2, 0};
    for (long i = 1; i <= 3; ++i) pl_->ctr.surfseqforplan[i] = seq[i - 1];
    pl_->ctr.surfseqforplansize = 3;
    pl_->ctr.surfseqforplanpuremainctrsize = 2;
    pl_->surfuniclistbycontourcnt[1] = pl_->surfuniclistbycontourcnt[2] = 1;
    pl_->surfuniclistbycontoursize = 2;
    // Surface 2 is machined at etM1 and surface 1 is not, but with no sub-contour in the sequence
    // there is nothing to hold back.
    row(2, etM1, 12);
    checkmainsurfsinsubcontours(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->arrplan[etM1].it[2], 12);
}

}  // namespace

namespace {

using namespace core;

// ---- Walk along the first contour ------------------------------------------------------------------

class Walk : public plantest::PlanTest {
protected:
    void SetUp() override
    {
        // The base must come first: it creates the context and the plan that the next lines fill.
        PlanTest::SetUp();
        part({{{1, 1, 9}}, {{2, 6, 9}}, {{3, 1, 9}}});
        makedraftplan(*ctx_, pr_, *pl_);
        // Stands in for the contour check and records what it is given. The sequence is copied
        // because a span does not own its elements, and the message mode is read during the call,
        // since it is restored before the walk returns.
        pl_->ctr.contour_check = [this](std::int16_t, std::span<const std::int16_t> seq, std::int16_t) {
            checked_.assign(seq.begin(), seq.end());
            mode_during_ = ctx_->params.ierrout_test;
        };
    }
    // Pairs of surface and direction; surface 0 is a separator and counts towards the size.
    void sequence(std::initializer_list<std::pair<int, int>> surf_dir)
    {
        long i = 0;
        for (const auto& [s, d] : surf_dir) {
            ++i;
            pl_->ctr.surfseqforplan[i] = static_cast<std::int16_t>(s);
            pl_->ctr.surfdirforplan[i] = static_cast<std::int16_t>(d);
        }
        pl_->ctr.surfseqforplansize = static_cast<std::int16_t>(i);
    }
    // Needs the draft plan made in SetUp, from which it takes the surface number.
    void put(long stage, long row, int grade)
    {
        pl_->arrplan[stage].sid[row] = pl_->arrplan[etDET].sid[row];
        pl_->arrplan[stage].it[row] = static_cast<std::int16_t>(grade);
        pl_->arrplan[stage].zmin[row] = 0.5f;
    }
    std::vector<std::int16_t> checked_;
    // Starts at -1, which is neither message mode used here, so a check that was not called cannot
    // pass for one.
    std::int16_t mode_during_ = -1;
};

TEST_F(Walk, LoneSurfaceWithALinkErrorMovesToTheNextStageAndWarns)
{
    sequence({{1, 0}, {2, 1}, {3, 0}, {0, 0}});
    // The blank column is emptied so that the walk sees only the entries placed below.
    pl_->arrplan[etZAG].sid.fill(kPlanEmpty);
    pl_->arrplan[etZAG].it.fill(kPlanEmpty);
    put(etM1, 1, 13);
    // Surface 2 lies between 1 and 3 in the sequence but has no entry at etM1, which leaves
    // surface 3 without its link. Its grade 13 is carried along unchanged to etM4.
    put(etM1, 3, 13);
    checkplanviacontour(*ctx_, pr_, *pl_, 0);
    // The link error stays at every stage, so the entry moves on stage by stage up to etM4.
    EXPECT_EQ(pl_->arrplan[etM1].sid[3], kPlanEmpty);
    EXPECT_EQ(pl_->arrplan[etM2].sid[3], kPlanEmpty);
    EXPECT_EQ(pl_->arrplan[etM4].sid[3], 3);
    EXPECT_EQ(pl_->arrplan[etM4].it[3], 13);
    EXPECT_NE(report().find("WP13"), std::string::npos);
}

TEST_F(Walk, LoneSurfaceAtTheLastStageStays)
{
    sequence({{1, 0}, {2, 1}, {3, 0}, {0, 0}});
    pl_->arrplan[etZAG].sid.fill(kPlanEmpty);
    pl_->arrplan[etZAG].it.fill(kPlanEmpty);
    // The same gap as in the test before, but there is no stage after etM4 to move to, so the
    // entry stays and no warning is written.
    put(etM4, 1, 7);
    put(etM4, 3, 7);
    checkplanviacontour(*ctx_, pr_, *pl_, 0);
    EXPECT_EQ(pl_->arrplan[etM4].sid[3], 3);
    EXPECT_EQ(report().find("WP13"), std::string::npos);
}

TEST_F(Walk, PresentPreviousSurfaceIsPulledFromItsNextMachiningStage)
{
    sequence({{1, 0}, {2, 0}, {0, 0}});
    pl_->arrplan[etZAG].sid.fill(kPlanEmpty);
    pl_->arrplan[etZAG].it.fill(kPlanEmpty);
    // Surface 1 is cut at etM1 and etM3 but not at etM2, where surface 2 needs it. Its next entry,
    // grade 9 at etM3, is brought forward to etM2, and etM3 is left empty.
    put(etM1, 1, 13);
    put(etM3, 1, 9);
    put(etM2, 2, 11);
    checkplanviacontour(*ctx_, pr_, *pl_, 0);
    EXPECT_EQ(pl_->arrplan[etM2].sid[1], 1);
    EXPECT_EQ(pl_->arrplan[etM2].it[1], 9);
    EXPECT_EQ(pl_->arrplan[etM3].sid[1], kPlanEmpty);
    EXPECT_EQ(report().find("WP13"), std::string::npos);  // only the walk of etM1 reports
}

TEST_F(Walk, BlankSurfacesAreCheckedAsAContourAndErrorsDoNotStop)
{
    sequence({{1, 0}, {2, 1}, {0, 0}});
    for (long r = 1; r <= 3; ++r) put(etZAG, r, 14);
    checkplanviacontour(*ctx_, pr_, *pl_, 0);
    // The sequence names only surfaces 1 and 2, yet 3 is expected too: the list handed to the
    // check comes from the blank column of the plan.
    EXPECT_EQ(checked_, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(mode_during_, 1);               // contour errors are shown as warnings
    EXPECT_EQ(ctx_->params.ierrout_test, 0);  // and the message mode is given back
}

TEST_F(Walk, SequenceStartingWithASeparatorIsNotChecked)
{
    // The first contour is empty because the separator stands first. The same two entries at etM1
    // that move in the first Walk test therefore stay where they are.
    sequence({{0, 0}, {1, 0}, {3, 0}});
    put(etM1, 1, 13);
    put(etM1, 3, 13);
    checkplanviacontour(*ctx_, pr_, *pl_, 0);
    EXPECT_EQ(pl_->arrplan[etM1].sid[3], 3);
    EXPECT_EQ(report().find("WP13"), std::string::npos);
}

}  // namespace
