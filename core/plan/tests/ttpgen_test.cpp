// Tests of the technology table generated from the plan: line layout against the main
// program's fixed widths and the core's own reader, variants, heat-treatment lines, operation
// numbering, the copied blank part and the failure paths.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <array>

#include "core/base/fout_m.h"
#include "core/base/strlib.h"
#include "plan_fixture.h"

namespace {

using namespace core;

/// Field widths of a technology line as the main program cuts it.
constexpr std::array<int, 14> kMainWidths = {10, 4, 10, 4, 4, 2, 11, 7, 7, 4, 11, 10, 10, 50};

// Cuts the line at running offsets and strips the padding of each piece, so tests can compare
// values without regard to alignment. Field 3 is the base, 4 the surface, 5 the direction, 9 the
// grade and 10 the allowance.
std::vector<std::string> main_fields(const std::string& line)
{
    std::vector<std::string> f;
    std::size_t pos = 0;
    for (int w : kMainWidths) {
        // substr throws when the offset lies beyond the end, so a line needs at least the 94
        // characters before the last field. Copied blank lines can be shorter and must not be
        // passed here.
        f.push_back(std::string(trimr(trimcl(line.substr(pos, static_cast<std::size_t>(w)), ' '))));
        pos += static_cast<std::size_t>(w);
    }
    return f;
}

/// The line as the core's technology reader reads it with format (13, 45).
struct CoreLine {
    std::string rnop, sbnom, snom, rkt, rz, handle, tag, dwg;
    // Numbers start at zero, so a failed read leaves defined values. They mean something only when
    // the status is ok.
    std::int16_t br = 0, nr = 0, kr = 0, dir = 0;
    float rbo = 0, rho = 0;
};

// The targets are listed in the order of the fields on the line, 14 like the entries of
// kMainWidths. Changing the order of one without the other would make the comparison of the two
// readers meaningless.
CoreLine core_read(const RunContext& ctx, const std::string& line, ReadStatus& st)
{
    CoreLine c;
    st = read_record(fout(ctx.formats, 13, 45), line,
                     {into(c.rnop, 10), into(c.br), into(c.sbnom, 10), into(c.nr), into(c.kr), into(c.dir),
                      into(c.snom, 12), into(c.rbo), into(c.rho), into(c.rkt, 4), into(c.rz, 12), into(c.handle, 10),
                      into(c.tag, 10), into(c.dwg, 100)});
    return c;
}

class Ttp : public plantest::PlanTest {
protected:
    // The plan built here yields six lines, and the tests below count from that: one for the blank
    // of surface 2, two variants of surface 2 and one of surface 3 at etM1, and two variants of
    // surface 2 at etM2.
    void SetUp() override
    {
        // The base fixture comes first, since everything after it works on the objects behind
        // ctx_, pr_ and pl_.
        PlanTest::SetUp();
        // Faces 1 and 2 in direction 0, shaft 3 and axis 4 in direction 1.
        part({{{1, 1, 10}}, {{2, 6, 9}}, {{3, 7, 8}}, {{4, 4, 8}}});
        const int dir[4] = {0, 0, 1, 1};
        // Both lists count from 1. Column 1 holds the surface and column 2 its direction, while
        // dir is an ordinary array from 0, hence the i - 1.
        for (long i = 1; i <= 4; ++i) {
            pr_.savedsurflistcurrdir(i, 1) = pr_.detailsurfit_surf[i];
            pr_.savedsurflistcurrdir(i, 2) = static_cast<std::int16_t>(dir[i - 1]);
        }
        pr_.savedsurflistcurrdirsize = 4;
        // The draft plan precedes the entry() calls, because entry() takes its surface number from
        // the etDET column.
        makedraftplan(*ctx_, pr_, *pl_);
        entry(etZAG, 2, 14, 0.0f);
        entry(etM1, 2, 12, 1.5f);
        entry(etM1, 3, 13, 1.5f);
        entry(etM2, 2, 10, 0.7f);
        // Surface 2 has two possible bases, face 1 and axis 4, which is where its two variants
        // come from. Surface 3 has only the axis.
        bases(2, {1, 4});
        bases(3, {4});
        // Only surfaces in this list can serve as bases for the first lines. A base named in
        // bases() but absent here gives no variant.
        pr_.existbases[1] = 1;
        pr_.existbases[2] = 4;
        pr_.existbasessize = 2;
    }
    // Fills one cell of the plan. The row counts from 1, and a zmin of -10000 stands for a grade
    // given without an allowance.
    void entry(long stage, long row, int grade, float zmin)
    {
        pl_->arrplan[stage].sid[row] = pl_->arrplan[etDET].sid[row];
        pl_->arrplan[stage].it[row] = static_cast<std::int16_t>(grade);
        pl_->arrplan[stage].zmin[row] = zmin;
    }
    // Writes from position 1 and leaves later positions as they were, so a shorter list set over a
    // longer one would keep the old tail.
    void bases(long row, std::initializer_list<int> v)
    {
        long b = 0;
        for (int s : v) pl_->tkthbasesarr(row, ++b) = static_cast<std::int16_t>(s);
    }
    std::vector<std::string> ttp() { return tvl::testing::readFileLines(dir_ / "TIRVELO.TTP"); }
};

TEST_F(Ttp, GeneratedLinesParseAtTheMainProgramsWidthsAndWithTheCoresReader)
{
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    const std::vector<std::string> lines = ttp();
    // One blank line, 2 + 1 lines of etM1 and two of etM2. The checks by index below rely on this
    // order.
    ASSERT_EQ(lines.size(), 6u);
    const std::string bytes = tvl::testing::readFileBytes(dir_ / "TIRVELO.TTP");
    // The two searches also agree when neither finds anything, so plain LF line ends pass as well.
    EXPECT_EQ(bytes.find('\r'), bytes.find("\r\n"));  // a CR only as part of a line end
    for (const std::string& l : lines) {
        // 144 is the sum of the 14 widths in kMainWidths, so even the empty last field of 50 is
        // padded out.
        EXPECT_EQ(l.size(), 144u) << l;
        // Without the cast, bytes above 127 could be negative where char is signed and would be
        // taken for something other than printable text.
        for (char ch : l) EXPECT_GE(static_cast<unsigned char>(ch), 32u) << l;
        ReadStatus st;
        const CoreLine c = core_read(*ctx_, l, st);
        EXPECT_EQ(st, ReadStatus::ok) << l;
        const std::vector<std::string> f = main_fields(l);
        // The same line is cut by fixed widths and read through the core's format. Equal values
        // show that both agree on where each field lies.
        EXPECT_EQ(f[3], std::to_string(c.nr)) << l;
        EXPECT_EQ(f[4], std::to_string(c.kr)) << l;
        EXPECT_EQ(f[5], std::to_string(c.dir)) << l;
        EXPECT_EQ(f[10], std::string(trimr(trimcl(c.rz, ' ')))) << l;
        EXPECT_EQ(f[7], "");  // deviations are left to the calculation
        EXPECT_EQ(f[12], "");
    }
    // The blank line: operation 0, no runout base, surface 2 from its first base 1.
    EXPECT_EQ(main_fields(lines[0]),
              (std::vector<std::string>{"0", "", "", "1", "2", "0", "", "", "", "14", "0.00", "", "", ""}));
    // Stage etM1: two variants of surface 2, then the shaft 3 with its nominal prefix.
    const auto a = main_fields(lines[1]), b = main_fields(lines[2]), s = main_fields(lines[3]);
    EXPECT_EQ(a[0], "5");
    EXPECT_EQ((std::vector<std::string>{a[3], a[4], a[9], a[10]}), (std::vector<std::string>{"1", "2", "12", "1.50"}));
    // The second variant names its own base 4 but has 0 as the surface, which marks it as a
    // continuation of the line above.
    EXPECT_EQ((std::vector<std::string>{b[3], b[4]}), (std::vector<std::string>{"4", "0"}));
    EXPECT_EQ((std::vector<std::string>{s[0], s[3], s[4], s[5], s[6]}),
              (std::vector<std::string>{"5", "4", "3", "1", "D"}));
    EXPECT_EQ(main_fields(lines[4])[0], "60");
    // The table is built under a temporary name, which must be gone once the table is complete.
    EXPECT_FALSE(plantest::fs::exists(dir_ / "TIRVELO.TTP.tmp"));
}

TEST_F(Ttp, VariantLimitCutsTheBasesAndWarnsOnce)
{
    pl_->maxoptim_variants = 1;
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    // One blank line, one line each for surfaces 2 and 3 at etM1 and one for surface 2 at etM2.
    EXPECT_EQ(ttp().size(), 4u);
    const std::string rep = report();
    EXPECT_NE(rep.find("WP16"), std::string::npos);
    // First and last occurrence coincide, so the warning appears once although surface 2 loses a
    // variant at both etM1 and etM2.
    EXPECT_EQ(rep.find("WP16"), rep.rfind("WP16"));
}

TEST_F(Ttp, BlankTurningLinesCarryOperation0001AndTheFirstStagesAllowance)
{
    // Adds one turning line for surface 2 right after its blank line, which makes seven.
    pl_->etpaddzagturning = 1;
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    const std::vector<std::string> lines = ttp();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].substr(0, 10), "0001      ");
    // 1.50 is the allowance of surface 2 at etM1. Its blank entry has 0.00.
    EXPECT_EQ(main_fields(lines[1])[10], "1.50");
}

TEST_F(Ttp, HeatTreatmentOfTheWholePartIsOneLineAndItsAllowanceIsInherited)
{
    // All four rows get an entry. That is what makes the treatment count as one of the whole part,
    // written with base 0 and surface 0.
    for (long r = 1; r <= 4; ++r) entry(etTO1, r, 9, 0.0f);
    pl_->technologyet[etTO1].Zmin = 0.2f;
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    const std::vector<std::string> lines = ttp();
    ASSERT_EQ(lines.size(), 7u);
    // Index 4 follows the blank line and the three lines of etM1.
    const auto to = main_fields(lines[4]);
    EXPECT_EQ((std::vector<std::string>{to[0], to[3], to[4], to[10]}),
              (std::vector<std::string>{"TO1", "0", "0", "0.20"}));
    EXPECT_EQ(main_fields(lines[5])[10], "0.90");       // 0.7 of etM2 and 0.2 of the treatment
    EXPECT_EQ(main_fields(lines[6])[10], "0.90");       // the second variant of the same surface
    EXPECT_FLOAT_EQ(pl_->arrplan[etM2].zmin[2], 0.9f);  // added once
    // The carried allowance is cleared once used, otherwise the next stage would receive it a
    // second time.
    EXPECT_FLOAT_EQ(pl_->inheritedzmin[2], 0.0f);
    EXPECT_NE(report().find("WP30"), std::string::npos);
}

TEST_F(Ttp, HeatTreatmentOfSomeSurfacesIsOneLinePerSurface)
{
    // Only two of the four surfaces are treated, so each needs its own line: 6 + 2 = 8.
    entry(etTO1, 2, 9, 0.0f);
    entry(etTO1, 3, 9, 0.0f);
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    const std::vector<std::string> lines = ttp();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(main_fields(lines[4])[4], "2");
    EXPECT_EQ(main_fields(lines[5])[4], "3");
    EXPECT_EQ(main_fields(lines[5])[5], "1");
}

TEST_F(Ttp, SurfaceWithoutAnyExistingBaseIsListedForWp10)
{
    bases(3, {2});  // 2 is no existing base
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    // Surface 3 loses its only line, leaving five. The message names the surface and the stage
    // where it was dropped.
    EXPECT_EQ(ttp().size(), 5u);
    const std::string rep = report();
    EXPECT_NE(rep.find("WP10"), std::string::npos);
    EXPECT_NE(rep.find("пов.     3 этап: MO1"), std::string::npos);
}

TEST_F(Ttp, GivenGradeWithoutAllowanceIsWrittenAsZero)
{
    entry(etM2, 3, 9, -10000.0f);
    bases(3, {4});
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    const std::vector<std::string> lines = ttp();
    // The new entry adds one line to the usual six. It comes last, after both variants of surface
    // 2 at etM2.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(main_fields(lines[6])[10], "0.00");
    // The zero is stored in the plan too, so plan and table agree afterwards.
    EXPECT_FLOAT_EQ(pl_->arrplan[etM2].zmin[3], 0.0f);
}

TEST_F(Ttp, SequenceRepetitionsClearedInGeneratedModeOnly)
{
    // A 0 separates contours. Surface 2 stands in the first contour and again at position 5, where
    // the repetition is replaced by 0, while the first mention of surface 1 at position 4 stays.
    const std::int16_t seq[5] = {2, 3, 0, 1, 2};
    for (long i = 1; i <= 5; ++i) pl_->ctr.surfseqforplan[i] = seq[i - 1];
    pl_->ctr.surfseqforplansize = 5;
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->ctr.surfseqforplan[5], 0);
    EXPECT_EQ(pl_->ctr.surfseqforplan[4], 1);
}

TEST_F(Ttp, SequenceOrdersTheLinesContourByContour)
{
    // In plan order surface 2 would come before 3. The sequence turns this round within a stage
    // without changing the number of lines.
    const std::int16_t seq[3] = {3, 2, 0};
    for (long i = 1; i <= 3; ++i) pl_->ctr.surfseqforplan[i] = seq[i - 1];
    pl_->ctr.surfseqforplansize = 3;
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    const std::vector<std::string> lines = ttp();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(main_fields(lines[1])[4], "3");  // etM1: surface 3 first, as in the sequence
    EXPECT_EQ(main_fields(lines[2])[4], "2");
}

TEST_F(Ttp, MachinedSurfaceBecomesABaseOfTheFollowingLinesWithAddBases2)
{
    pl_->addbases = 2;
    // Surface 2 is machined at etM1, before this entry at etM2, so by then it can serve as the
    // base of face 1.
    entry(etM2, 1, 11, 0.7f);  // face 1 has no base of its own yet
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    EXPECT_TRUE(isin_existbases(pr_, 2));
    // At etM2 face 1 is cut from face 2, machined at etM1 in the same direction.
    bool found = false;
    for (const std::string& l : ttp()) {
        const auto f = main_fields(l);
        // Field 4 is 1 only on the first variant of face 1, as further variants carry 0 there. The
        // result is assigned, not accumulated, so the last matching line would decide.
        if (f[0] == "60" && f[4] == "1") found = f[3] == "2";
    }
    EXPECT_TRUE(found);
}

TEST_F(Ttp, WithoutAddBasesTheFaceGetsNoLine)
{
    entry(etM2, 1, 11, 0.7f);
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    // Face 1 has a grade at etM2 but no base, and surface 2 does not become one, so the face must
    // not appear as a machined surface on any line.
    for (const std::string& l : ttp()) EXPECT_NE(main_fields(l)[4], "1") << l;
    EXPECT_FALSE(isin_existbases(pr_, 2));
}

// ---- Operation numbering --------------------------------------------------------------------------

TEST_F(Ttp, OperationNumbersFollowTheProfileAndPushTheNextStage)
{
    part({{{1, 1, 9}}, {{2, 1, 9}}, {{3, 1, 9}}, {{5, 1, 9}}, {{6, 1, 9}}});
    // The profile holds steps, not numbers. Counting starts at 5, row 3 adds 5 to give 10, and row
    // 5 adds 5 more to give 15.
    const std::int16_t prof[5] = {0, 0, 5, 0, 5};
    for (long r = 1; r <= 5; ++r) {
        pl_->arrplan[etM1].sid[r] = static_cast<std::int16_t>(r);
        pl_->noper_profile[r] = prof[r - 1];
    }
    // These starts are set too low on purpose of the case: 15 passes 12, and the moved start 20
    // then passes 16, so the push has to run through two stages.
    pl_->plan_etoperationnumbers[3] = 12;
    pl_->plan_etoperationnumbers[4] = 16;
    const int expected[5] = {5, 5, 10, 10, 15};
    for (long r = 1; r <= 5; ++r)
        EXPECT_EQ(calculateopernumberviaprofile(*ctx_, pr_, *pl_, etM1, static_cast<std::int16_t>(r)), expected[r - 1]);
    EXPECT_EQ(pl_->plan_etoperationnumbers[3], 20);  // 15 reached 12: the stage starts 5 above
    EXPECT_EQ(pl_->plan_etoperationnumbers[4], 25);  // and the one after it follows
    // 110 is still above 25, so the push ends here and this start keeps its value.
    EXPECT_EQ(pl_->plan_etoperationnumbers[5], 110);
    // The blank stage has operation 0 whatever the profile says.
    EXPECT_EQ(calculateopernumberviaprofile(*ctx_, pr_, *pl_, etZAG, 3), 0);
}

TEST_F(Ttp, StageBoardModeWritesTheStageIndexAsOperation)
{
    // In this mode the operation field holds the stage's index, 2 for etM1 and 4 for etM2, in
    // place of the 5 and 60 of the usual numbering.
    ctx_->params.norlith_vx_cmd_set_by_gui = 5;
    writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_);
    const std::vector<std::string> lines = ttp();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(main_fields(lines[1])[0], "2");
    EXPECT_EQ(main_fields(lines[4])[0], "4");
    // The stage each line was written for is kept for the results.
    ASSERT_EQ(pl_->ttp_stages.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(std::to_string(pl_->ttp_stages[i]), main_fields(lines[i])[0]) << lines[i];
}

// ---- Copied blank part ------------------------------------------------------------------------------

TEST_F(Ttp, CopiedModeTakesTheBlankLinesOfTheTechnologyUnchanged)
{
    // The first two lines have operation 0 and form the blank part. The third, with operation 5,
    // ends it and is not copied.
    const std::string ttr =
        "0           0             1   2 0 \r\n"
        "0           0             1   3 0 \r\n"
        "5           0             1   2 0 \r\n";
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TTR", ttr);
    ctx_->ttr.nop[1] = 0;
    copy_zagot_and_make_tirvelo_ttp(*ctx_, pr_, *pl_, "TIRVELO.TTR");
    const std::vector<std::string> lines = ttp();
    // Two copied lines followed by the five generated lines of etM1 and etM2. The generated blank
    // line is left out.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "0           0             1   2 0 ");  // CR gone, nothing else changed
    EXPECT_EQ(lines[1], "0           0             1   3 0 ");
    EXPECT_EQ(main_fields(lines[2])[0], "5");
    EXPECT_EQ(report().find("WP11"), std::string::npos);
}

TEST_F(Ttp, CopiedModeStopsAtFiveHundredLines)
{
    // The first line is far too long and there are 600 in total, so one run meets both the length
    // limit and the line limit.
    std::string ttr = "0           0             1   2 0" + std::string(300, 'x') + "\r\n";
    for (int i = 1; i < 600; ++i) ttr += "0           0             1   2 0\r\n";
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TTR", ttr);
    ctx_->ttr.nop[1] = 0;
    copy_zagot_and_make_tirvelo_ttp(*ctx_, pr_, *pl_, "TIRVELO.TTR");
    const std::vector<std::string> lines = ttp();
    // 500 copied lines and the five generated ones of the later stages.
    EXPECT_EQ(lines.size(), 505u);
    EXPECT_EQ(lines[0].size(), 255u);  // a longer line is cut
}

TEST_F(Ttp, EmptyTechnologyGivesGeneratedBlankLines)
{
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TTR", "");
    copy_zagot_and_make_tirvelo_ttp(*ctx_, pr_, *pl_, "TIRVELO.TTR");
    // With nothing to copy the blank line is generated instead, which gives the usual six lines,
    // and WP11 reports it.
    EXPECT_EQ(ttp().size(), 6u);
    EXPECT_NE(report().find("WP11"), std::string::npos);
}

TEST_F(Ttp, MissingTechnologyLeavesNoTableBehind)
{
    // A table from before is put in place first, because a failed run must also remove it.
    // Otherwise it could be taken for the result of this run.
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TTP", "an earlier run's table\r\n");
    EXPECT_STOP(copy_zagot_and_make_tirvelo_ttp(*ctx_, pr_, *pl_, "TIRVELO.TTR"), 243, "");
    EXPECT_FALSE(plantest::fs::exists(dir_ / "TIRVELO.TTP"));
    EXPECT_FALSE(plantest::fs::exists(dir_ / "TIRVELO.TTP.tmp"));
    const std::string rep = report();
    EXPECT_NE(rep.find("EFS1"), std::string::npos);
    EXPECT_NE(rep.find("TIRVELO.TTR, TIRVELO.TTP"), std::string::npos);
}

TEST_F(Ttp, TableThatCannotBeWrittenIsE999AndLeavesNothing)
{
    // A directory under the temporary name makes it impossible to open the file there, so the
    // failure comes before a table exists under the final name.
    plantest::fs::create_directories(dir_ / "TIRVELO.TTP.tmp");
    EXPECT_STOP(writezagot_part_and_make_tirvelo_ttp(*ctx_, pr_, *pl_), 243, "");
    EXPECT_FALSE(plantest::fs::exists(dir_ / "TIRVELO.TTP"));
    EXPECT_NE(report().find("E999"), std::string::npos);
}

}  // namespace
