// Tests of the plan file "TIRVELO.PLN": the record layout against the main program's fixed
// 10-character fields (both directions), the reader's rules and messages, the write failure,
// and the print of the plan.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <cstdio>

#include "core/base/fout_m.h"
#include "plan_fixture.h"

namespace {

using plantest::PlanTest;

/// A plan of three rows with empty entries, allowances and a negative allowance.
void three_rows(core::planet& pl)
{
    // The numbers have one, two and three digits, so right alignment in the 10-character fields is
    // exercised with different amounts of padding.
    const std::int16_t surf[3] = {1, 12, 205};
    for (long r = 1; r <= 3; ++r) {
        const std::int16_t s = surf[r - 1];
        for (long k = 1; k <= 13; ++k) {
            // Row 1 lacks stages 2, 5, 8 and 11, row 2 lacks 1, 4, 7, 10 and 13, and row 3 lacks
            // 3, 6, 9 and 12. Each stage is thus empty in exactly one row.
            const bool present = (k + r) % 3 != 0;
            pl.arrplan[k].sid[r] = present ? s : core::kPlanEmpty;
            pl.arrplan[k].it[r] = present ? static_cast<std::int16_t>(6 + k) : core::kPlanEmpty;
            // Multiples of 0.25 up to 3.25 are exact both in a float and with two decimals, so the
            // trip through the text loses nothing.
            pl.arrplan[k].zmin[r] = present ? 0.25f * static_cast<float>(k) : core::kPlanEmptyReal;
            pl.arrplan[k].ra[r] = 1.6f;
        }
        // The drawing's own entry is filled in every row. Its grades 7, 8 and 9 are the third
        // numbers the tests hand to part() for surfaces 1, 12 and 205.
        pl.arrplan[core::etDET].sid[r] = s;
        pl.arrplan[core::etDET].it[r] = static_cast<std::int16_t>(r + 6);
    }
    // Stage 1 is present in row 3, since (1 + 3) % 3 is 1, so this replaces a real allowance and
    // not an empty one. Its eight characters still fit the field of ten.
    pl.arrplan[1].zmin[3] = -9999.99f;
}

/// The line as the main program writes it: 42 values right-aligned in 10 characters, the
/// allowances with two decimals.
std::string main_program_line(const core::planet& pl, long r)
{
    char buf[32];
    std::string line;
    // The width in "%10d" is a minimum, not a limit. A 16-bit value takes at most six characters,
    // so the field can't grow and shift those after it.
    auto i10 = [&](int v) {
        std::snprintf(buf, sizeof buf, "%10d", v);
        line += buf;
    };
    i10(pl.arrplan[core::etDET].sid[r]);
    for (long k = 1; k <= 13; ++k) {
        i10(pl.arrplan[k].sid[r]);
        i10(pl.arrplan[k].it[r]);
        std::snprintf(buf, sizeof buf, "%10.2f", static_cast<double>(pl.arrplan[k].zmin[r]));
        line += buf;
    }
    // The line closes with the drawing's grade and then repeats the surface number that opened it.
    i10(pl.arrplan[core::etDET].it[r]);
    i10(pl.arrplan[core::etDET].sid[r]);
    return line;
}

TEST_F(PlanTest, PlanRecordIsTheMainProgramsFixedLayout)
{
    three_rows(*pl_);
    for (long r = 1; r <= 3; ++r) {
        const std::string rec = core::plan_record(*ctx_, *pl_, r);
        // One opening value, 13 stages of three values and two closing values make 42 fields of 10
        // characters, hence 420.
        ASSERT_EQ(rec.size(), 420u);
        // The main program takes the first character as the row mark: it must be a blank.
        EXPECT_EQ(rec[0], ' ');
        EXPECT_EQ(rec, main_program_line(*pl_, r)) << "row " << r;
    }
}

TEST_F(PlanTest, MainProgramsLinesAreReadByThePlanReader)
{
    three_rows(*pl_);
    part({{{1, 1, 7}}, {{12, 7, 8}}, {{205, 7, 9}}});
    // The expected values need their own copy, because pl_ is replaced by a new object before the
    // file is read.
    core::planet written = *pl_;
    std::string file;
    for (long r = 1; r <= 3; ++r) file += main_program_line(written, r) + "\r\n";
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.PLN", file);
    pl_ = std::make_unique<core::planet>();
    // The new object carries none of the old one's settings, so this count has to be given before
    // the reader runs.
    pl_->detailsurfitsizeviatkr = 3;
    core::readplan_from_pln(*ctx_, pr_, *pl_);
    ASSERT_EQ(pr_.detailsurfitsize, 3);
    for (long r = 1; r <= 3; ++r) {
        for (long k = 1; k <= 13; ++k) {
            EXPECT_EQ(pl_->arrplan[k].sid[r], written.arrplan[k].sid[r]) << r << "/" << k;
            EXPECT_EQ(pl_->arrplan[k].it[r], written.arrplan[k].it[r]) << r << "/" << k;
            // The allowance has passed through decimal text, so it is compared with float
            // tolerance and not bit for bit.
            EXPECT_FLOAT_EQ(pl_->arrplan[k].zmin[r], written.arrplan[k].zmin[r]) << r << "/" << k;
        }
        EXPECT_EQ(pl_->arrplan[core::etDET].sid[r], written.arrplan[core::etDET].sid[r]);
        EXPECT_EQ(pl_->arrplan[core::etDET].it[r], written.arrplan[core::etDET].it[r]);
    }
    // Plan and drawing hold the same three surfaces, so the mismatch warning must stay out of the
    // report.
    EXPECT_EQ(report().find("WETK"), std::string::npos);
}

TEST_F(PlanTest, WrittenPlanReadsBackIdentically)
{
    three_rows(*pl_);
    part({{{1, 1, 7}}, {{12, 7, 8}}, {{205, 7, 9}}});
    core::planet written = *pl_;
    core::writeplan_to_pln(*ctx_, pr_, *pl_);
    // The bytes are kept now because the second write below replaces the file.
    const std::string first = tvl::testing::readFileBytes(dir_ / "TIRVELO.PLN");
    EXPECT_EQ(tvl::testing::readFileLines(dir_ / "TIRVELO.PLN").size(), 3u);
    pl_ = std::make_unique<core::planet>();
    pl_->detailsurfitsizeviatkr = 3;
    core::readplan_from_pln(*ctx_, pr_, *pl_);
    for (long r = 1; r <= 3; ++r)
        for (long k = 1; k <= 13; ++k) EXPECT_EQ(pl_->arrplan[k].sid[r], written.arrplan[k].sid[r]);
    EXPECT_FLOAT_EQ(pl_->arrplan[1].ra[1], core::kPlanEmptyReal);  // roughness is not in the file
    // Writing what was read gives the same bytes.
    core::writeplan_to_pln(*ctx_, pr_, *pl_);
    EXPECT_EQ(tvl::testing::readFileBytes(dir_ / "TIRVELO.PLN"), first);
}

TEST_F(PlanTest, LineWithEmptyFirstValueIsTakenOverByTheNext)
{
    three_rows(*pl_);
    part({{{1, 1, 7}}, {{12, 7, 8}}, {{205, 7, 9}}});
    core::planet w = *pl_;
    // Only the first value matters in this row. It is the surface number by which the reader tells
    // whether the line counts.
    core::planet empty;
    empty.arrplan[core::etDET].sid[1] = core::kPlanEmpty;
    // The empty line stands second of four. Its place, row 2, goes to the following line with
    // surface 12, and surface 205 ends up in row 3.
    std::string file = main_program_line(w, 1) + "\r\n" + main_program_line(empty, 1) + "\r\n" +
                       main_program_line(w, 2) + "\r\n" + main_program_line(w, 3) + "\r\n";
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.PLN", file);
    pl_->detailsurfitsizeviatkr = 3;
    core::readplan_from_pln(*ctx_, pr_, *pl_);
    EXPECT_EQ(pr_.detailsurfitsize, 3);
    EXPECT_EQ(pl_->arrplan[core::etDET].sid[2], 12);
}

TEST_F(PlanTest, OneSurfaceMoreThanTheDrawingWarnsAndNamesIt)
{
    // With errors set not to stop, the reader returns here and the report can be examined for all
    // its messages together.
    errorsDoNotStop();
    three_rows(*pl_);
    // The drawing has surfaces 1 and 12 only, so 205 in the plan's third line is the surplus one.
    part({{{1, 1, 7}}, {{12, 7, 8}}});
    core::planet w = *pl_;
    std::string file;
    for (long r = 1; r <= 3; ++r) file += main_program_line(w, r) + "\r\n";
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.PLN", file);
    core::readplan_from_pln(*ctx_, pr_, *pl_);
    const std::string rep = report();
    EXPECT_NE(rep.find("WETK"), std::string::npos);
    EXPECT_NE(rep.find("TPLP"), std::string::npos);
    // The leading blank keeps the search from matching the tail of a longer number such as 1205.
    EXPECT_NE(rep.find(" 205"), std::string::npos);
    // TPLK belongs to the opposite case, a drawing surface that the plan lacks, and must not
    // appear here.
    EXPECT_EQ(rep.find("TPLK"), std::string::npos);
}

TEST_F(PlanTest, DrawingSurfaceMissingFromThePlanIsTplk)
{
    errorsDoNotStop();
    three_rows(*pl_);
    // Surface 44 is in the drawing but in none of the three plan lines.
    part({{{1, 1, 7}}, {{12, 7, 8}}, {{205, 7, 9}}, {{44, 6, 9}}});
    core::planet w = *pl_;
    std::string file;
    for (long r = 1; r <= 3; ++r) file += main_program_line(w, r) + "\r\n";
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.PLN", file);
    core::readplan_from_pln(*ctx_, pr_, *pl_);
    const std::string rep = report();
    EXPECT_NE(rep.find("TPLK"), std::string::npos);
    EXPECT_NE(rep.find("Поверхность 44"), std::string::npos) << rep;
}

using PlanDeath = PlanTest;

TEST_F(PlanDeath, EmptyOrOneLinePlanIsTpl0)
{
    // The file exists but holds no record, which is reported as TPL0, whereas a missing file gives
    // EPLN.
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.PLN", "");
    EXPECT_STOP(core::readplan_from_pln(*ctx_, pr_, *pl_), 243, "");
    EXPECT_NE(report().find("TPL0"), std::string::npos);
}

TEST_F(PlanDeath, MissingPlanIsEpln)
{
    // No test step has put a plan into the directory, so the reader fails before it has any line
    // to parse.
    EXPECT_STOP(core::readplan_from_pln(*ctx_, pr_, *pl_), 243, "");
    EXPECT_NE(report().find("EPLN"), std::string::npos);
}

TEST_F(PlanDeath, UnreadableRecordIsEpln)
{
    // The first field, nine blanks and a 1, is a valid surface number. The second, four blanks and
    // "abcdef", has letters where an integer belongs.
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.PLN", "         1    abcdef\r\n");
    EXPECT_STOP(core::readplan_from_pln(*ctx_, pr_, *pl_), 243, "");
    EXPECT_NE(report().find("EPLN"), std::string::npos);
}

TEST_F(PlanDeath, PlanThatCannotBeWrittenEndsWithStatus13)
{
    three_rows(*pl_);
    part({{{1, 1, 7}}, {{12, 7, 8}}, {{205, 7, 9}}});
    // Tests run as root: a directory in the file's place is what makes the write fail.
    plantest::fs::create_directories(dir_ / "TIRVELO.PLN");
    // A failed write ends with status 13, while the reader's failures above end with 243.
    EXPECT_STOP(core::writeplan_to_pln(*ctx_, pr_, *pl_), 13, "");
    EXPECT_NE(report().find("Расчет прекращен"), std::string::npos);
}

TEST_F(PlanTest, PrintShowsEmptyAllowanceThroughTheEmptyFormat)
{
    three_rows(*pl_);
    part({{{1, 1, 7}}, {{12, 7, 8}}, {{205, 7, 9}}});
    // Rows 1 and 2 have the same grade and differ only in the allowance, one empty and one a large
    // negative value, so the printed cells show the two cases apart.
    pl_->arrplan[core::etM1].zmin[1] = core::kPlanEmptyReal;
    pl_->arrplan[core::etM1].it[1] = 14;
    pl_->arrplan[core::etM1].zmin[2] = -9999.99f;
    pl_->arrplan[core::etM1].it[2] = 14;
    core::printplan(*ctx_, pr_, *pl_);
    const std::string rep = report();
    std::vector<std::string> rows;
    std::istringstream in(rep);
    // Plan rows are picked out by their length and two leading blanks: the fixed blank and the
    // padding of a surface number of up to three digits in four columns. A four-digit surface
    // would be missed.
    for (std::string l; std::getline(in, l);)
        if (l.size() > 100 && l.compare(0, 2, "  ") == 0) rows.push_back(l);
    ASSERT_EQ(rows.size(), 3u) << rep;
    // Columns: 1 blank, surface 4, blank, grade 3, then per stage: blank, grade 3, allowance 6.
    EXPECT_EQ(rows[0].substr(9, 10), "  14     -");
    // Nine characters, 1 + 4 + 1 + 3, come before the first stage cell, and the cell is 1 + 3 + 6
    // = 10 wide, hence substr(9, 10).
    EXPECT_EQ(rows[1].substr(9, 10), "  14******");  // -9999.99 is a value: F6.2 overflows
    EXPECT_NE(rep.find(" $-1"), std::string::npos);
    EXPECT_NE(rep.find(" @0"), std::string::npos);
}

}  // namespace
