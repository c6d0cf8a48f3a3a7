// The sketch drivers on a small bored part: the part portion and the operation portions of
// "TIRVELO.CTR" and the per-contour file "TIRVELO-1.TMP", read back and compared numerically.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <cmath>
#include <filesystem>
#include <sstream>

#include "core/sketches/contour_drivers.h"
#include "core/sketches/contour_files.h"
#include "core/sketches/dim_file.h"
#include "core/sketches/machining.h"
#include "core/sketches/sketch_tables.h"
#include "core/sketches/tests/sketch_fixture.h"

namespace core {
namespace {

// One expected line of a portion in the form of the file: the direction is 0 or 1, and the
// attribute is the plain number, marks included.
struct Want {
    int sid, dir, contour, attr;
    float x1, y1, x2, y2;
};

// The sizes are asserted before the loop, so a portion that is too short ends this helper instead
// of being indexed past its end. A fatal failure leaves the helper but not the calling test, and
// the traces name the operation and the line.
void expect_portion(const CtrPortion& p, int oper, const std::vector<Want>& want)
{
    SCOPED_TRACE("operation " + std::to_string(oper));
    EXPECT_EQ(p.header.oper, oper);
    ASSERT_EQ(p.header.count, static_cast<int>(want.size()));
    ASSERT_EQ(p.segments.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        const CtrSegment& s = p.segments[k];
        EXPECT_EQ(s.sid, want[k].sid);
        EXPECT_EQ(s.dir, want[k].dir);
        EXPECT_EQ(s.contour, want[k].contour);
        EXPECT_EQ(s.attr, want[k].attr);
        EXPECT_NEAR(s.x1, want[k].x1, 1e-4);
        EXPECT_NEAR(s.y1, want[k].y1, 1e-4);
        EXPECT_NEAR(s.x2, want[k].x2, 1e-4);
        EXPECT_NEAR(s.y2, want[k].y2, 1e-4);
    }
}

// Builds one small part and runs the sketch drivers on it in the order they need: the part sketch,
// then the machining set, then the operation sketches. The part sketch fills the shared tables in
// cd_ and pr_ and starts TIRVELO.CTR; the operation sketches build on those tables and add their
// portions. Six surfaces form the contour and a seventh lies on none. Seven technological
// dimensions, four for operation 10 and three for operation 20, decide what the operation sketches
// show.
class Drivers : public sketchtest::SketchTest {
protected:
    void SetUp() override
    {
        SketchTest::SetUp();
        surface(1, 2, 0.0f, 4);
        surface(2, 1, 0.0f, 1);
        surface(3, 2, 20.0f, 7);
        surface(4, 1, 50.0f, 6);
        surface(5, 2, 5.0f, 2);
        surface(6, 1, 10.0f, 6);
        surface(7, 1, 25.0f, 1);  // a groove face on no contour
        close_items();
        opt_->contour.contour_make = 1;
        // Surface 7 is left out of the sequence on purpose, so it becomes a line on no contour.
        opt_->contour.contour_seq[1] = fit("1,2,3,4,5,6", kContourSeqLen);
        // The columns are operation, NR and KR. Surface 7 is first named in operation 20, which is
        // why its line is missing from the portion of operation 10.
        const std::int16_t rows[][3] = {{10, 2, 4}, {10, 1, 3}, {10, 1, 5}, {10, 2, 6},
                                        {20, 2, 4}, {20, 1, 3}, {20, 2, 7}};
        // Has to equal the number of rows above. The rows go both into the saved technological
        // data and into the ttr table, and the two must describe the same dimensions.
        ctx_->ttr.it = 7;
        long row = 0;
        for (const auto& r : rows) {
            ++row;
            TechDimension d;
            d.oper = r[0];
            d.nr = r[1];
            d.kr = r[2];
            d.type_letter = 'L';
            d.name = "A";
            d.row = static_cast<std::int16_t>(row);
            savetechnologicaldata_i(*s_, d);
            ctx_->ttr.nop[row] = r[0];
            ctx_->ttr.th[row] = r[1];
            ctx_->ttr.tk[row] = r[2];
        }
    }
};

TEST_F(Drivers, PartAndOperationSketches)
{
    makeallcontoursondetail(*s_, 0, 0);
    // The warning belongs to surface 7, which the contour does not reach.
    EXPECT_NE(report().find("WGR2"), std::string::npos);
    EXPECT_EQ(cd_->mainAXE_or_FLATBOTTOM, 1);
    EXPECT_EQ(cd_->surfseqforplanpuremainctrsize, 6);
    // The six surfaces take seven items because surface 4 is drawn in two stretches, so the lines
    // on no contour begin at item 8.
    EXPECT_EQ(cd_->iNONctrPartBegin, 8);
    EXPECT_EQ(cd_->iNONctrPartSize, 1);
    // Surface 7 is the fourth surface of direction 1, after 2, 4 and 6. Its entry carries the mark
    // for standing on no contour, added to the number: 32007.
    EXPECT_EQ(pr_->surflistxy(4, 1), 7 + 32000);
    EXPECT_FLOAT_EQ(cd_->MAXpointXY[1], 50.0f);
    EXPECT_FLOAT_EQ(cd_->MAXpointXY[2], 20.0f);
    generatemachiningset(*s_);
    makealltechnologicalcontours(*s_, 0, 0);

    const CtrFile f = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.CTR"));
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions.size(), 3u);
    for (const auto& p : f.portions) {
        EXPECT_FLOAT_EQ(p.header.maxx, 50.0f);
        EXPECT_FLOAT_EQ(p.header.maxy, 20.0f);
    }
    // Surface 4 comes twice: from y = 20 down to the bore at y = 5, and at the end from y = 5 to
    // the axis, across the mouth of the bore, with attribute 2. The axis itself runs over the full
    // length, from x = 50 to 0.
    const std::vector<Want> contour = {{1, 1, 1, 1, 50, 0, 0, 0},   {2, 0, 1, 1, 0, 0, 0, 20},
                                       {3, 1, 1, 1, 0, 20, 50, 20}, {4, 0, 1, 1, 50, 20, 50, 5},
                                       {5, 1, 1, 1, 50, 5, 10, 5},  {6, 0, 1, 1, 10, 5, 10, 0},
                                       {4, 0, 1, 2, 50, 5, 50, 0}};
    std::vector<Want> part = contour;
    part.push_back({7, 0, kNoContour, 1, 25, kNoCoord, 25, kNoCoord});
    expect_portion(f.portions[0], -1000, part);
    expect_portion(f.portions[1], 10, contour);
    // Operation 20 draws the same lines, with the surfaces its rows name as KR marked: 3, 4 and 7.
    // The mark adds 24, so 1 becomes 25, and the second stretch of surface 4 goes from 2 to 26.
    std::vector<Want> op20 = contour;
    op20[2].attr = 25;
    op20[3].attr = 25;
    op20[6].attr = 26;
    op20.push_back({7, 0, kNoContour, 25, 25, kNoCoord, 25, kNoCoord});
    expect_portion(f.portions[2], 20, op20);

    // The per-contour file holds the operations without the part, so it has two portions where
    // TIRVELO.CTR has three.
    const CtrFile tmp = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO-1.TMP"));
    ASSERT_TRUE(tmp.complete);
    ASSERT_EQ(tmp.portions.size(), 2u);
    expect_portion(tmp.portions[0], 10, contour);
    expect_portion(tmp.portions[1], 20, op20);
    // Dimensions are not switched on in this test, so their file must not appear.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "TIRVELO.DIM"));
}

TEST_F(Drivers, DimensionsOfThePartAndTheOperations)
{
    pr_->dirlist[1] = 0;
    pr_->dirlist[2] = 1;
    opt_->contour.dim_make = 1;
    ctx_->params.norlith_vx_cmd_set_by_gui = 2;
    // The list is 1-based, so the size is raised first and then used as the index. The reference
    // stays in use: the part sketch writes the placement into this same item, and the checks below
    // read it there.
    Tdim_item& d = dd_->dimdetailseq[++dd_->dimdetailseqsize];
    d.dKTOper = kDetailOper;
    d.dType = 3;
    d.NR = 2;
    d.KR = 4;
    d.rdNom = 50.0f;
    d.dName = fit("A1", 6);
    d.Znak = 1;
    d.tableRow = 1;
    makeallcontoursondetail(*s_, 0, 0);
    // Frame step 21 / 5.6 cells, level step 3 / 5.6: the length 2-4 goes above the part, on
    // the first free level of the grid: 39 steps.
    const float level = 39.0f * (3.0f / 5.6f);
    // 39 * 3 / 5.6 is about 20.893, just above the top of the part at y = 20. The same number is
    // the item's METRIX, which the file shows with one decimal as 20.9.
    EXPECT_NEAR(d.measure.y1, level, 1e-4);
    EXPECT_NEAR(d.measure.x1, 0.0f, 1e-4);
    EXPECT_NEAR(d.measure.x2, 50.0f, 1e-4);
    EXPECT_NEAR(d.line1.y1, 20.0f, 1e-4);
    EXPECT_NEAR(d.METRIX, level, 1e-4);
    EXPECT_NEAR(d.absMetrix, level, 1e-4);
    generatemachiningset(*s_);
    makealltechnologicalcontours(*s_, 0, 0);

    std::vector<std::string> lines;
    {
        std::istringstream in(tvl::testing::readFileBytes(dir_ / "TIRVELO.DIM"));
        for (std::string l; std::getline(in, l);) {
            ASSERT_FALSE(l.empty());
            ASSERT_EQ(l.back(), '\r');
            l.pop_back();
            lines.push_back(l);
        }
    }
    ASSERT_EQ(lines.size(), 1u + 4u + 3u);  // part, operation 10, operation 20
    EXPECT_EQ(dim_field(lines[0], "NOP"), "-1000");
    EXPECT_EQ(dim_field(lines[0], "DIR"), "0");
    EXPECT_EQ(dim_field(lines[0], "METRIX"), "20.9");
    EXPECT_EQ(dim_field(lines[0], "ABSMETRIX"), "20.9");
    EXPECT_EQ(dim_field(lines[0], "MOD"), "CONTOUR");
    EXPECT_EQ(dim_field(lines[0], "CMD"), "2");
    for (std::size_t k = 1; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        EXPECT_EQ(dim_field(lines[k], "NOP"), k < 5 ? "10" : "20");
        EXPECT_EQ(dim_field(lines[k], "IDTTRRAW"), std::to_string(k));
        const std::string dir = dim_field(lines[k], "DIR");
        EXPECT_TRUE(dir == "0" || dir == "1");
    }
    // The technological length 2-4 takes the drawing's metric on each operation sketch.
    EXPECT_EQ(dim_field(lines[1], "METRIX"), "20.9");
    EXPECT_EQ(dim_field(lines[1], "DIMPREFIXED"), "1");
    EXPECT_EQ(dim_field(lines[5], "METRIX"), "20.9");
}

TEST_F(Drivers, SecondPartSketchOfTheRunKeepsTheMarks)
{
    // The stage board runs the part sketch twice: the mark of a surface on no contour is set
    // once (a second +32000 would not fit 16 bits), and the surface is found again.
    makeallcontoursondetail(*s_, 0, 0);
    makeallcontoursondetail(*s_, 0, 0);
    // Still 32007 after the second call; marking twice would give 64007, above the 16-bit limit of
    // 32767.
    EXPECT_EQ(pr_->surflistxy(4, 1), 7 + 32000);
    EXPECT_EQ(cd_->iNONctrPartSize, 1);
    EXPECT_EQ(cd_->surfListNOTctr[1], 7);
    EXPECT_EQ(cd_->surfSeqDETAILSize, 7);
}

TEST_F(Drivers, NoContourInUse)
{
    // Without a contour all seven surfaces become lines on no contour, and no warning is given for
    // them.
    opt_->contour.contour_make = 0;
    makeallcontoursondetail(*s_, 0, 0);
    const CtrFile f = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.CTR"));
    ASSERT_EQ(f.portions.size(), 1u);
    EXPECT_EQ(f.portions[0].header.count, 7);  // every drawing surface, as a line on no contour
    EXPECT_EQ(report().find("WGR2"), std::string::npos) << "no contour made, none to be outside of";
    EXPECT_EQ(cd_->iNONctrPartSize, 7);
    EXPECT_FLOAT_EQ(f.portions[0].header.maxx, 0.0f);
    // No contour means a largest x of 0, and the scale must still come out as a finite number and
    // not as a division by zero.
    EXPECT_TRUE(std::isfinite(cd_->coeffXY));
    // The operation sketches add nothing here, so the file keeps its single portion.
    makealltechnologicalcontours(*s_, 0, 0);
    EXPECT_EQ(parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.CTR")).portions.size(), 1u);
}

TEST_F(Drivers, StageCommandKeepsAFiniteScale)
{
    // With this command the part sketch leaves the largest x at 0, and the scale must still be
    // finite and above zero.
    ctx_->params.norlith_vx_cmd = 3;
    makeallcontoursondetail(*s_, 0, 0);
    EXPECT_TRUE(std::isfinite(cd_->coeffXY));
    EXPECT_GT(cd_->coeffXY, 0.0f);
    EXPECT_FLOAT_EQ(cd_->MAXpointXY[1], 0.0f);
}

// No part sketch has run before the call, so the operation driver ends the run with stop 243
// instead of working on empty tables.
TEST_F(Drivers, OperationSketchesNeedThePartSketch) { EXPECT_STOP(makealltechnologicalcontours(*s_, 0, 0), 243, ""); }

TEST_F(Drivers, BadSequenceStopsOrLeavesTheContourEmpty)
{
    // The entry +x is no surface number, so the sequence cannot be read.
    opt_->contour.contour_seq[1] = fit("1,+x,3,4", kContourSeqLen);
    EXPECT_STOP(makeallcontoursondetail(*s_, 0, 0), 243, "");
    // From here an error is reported and the run goes on. The same call now returns with an empty
    // contour and GR00 in the report, where it stopped before.
    errorsDoNotStop();
    makeallcontoursondetail(*s_, 0, 0);
    EXPECT_EQ(cd_->surfSeqDETAILSize, 0);
    EXPECT_NE(report().find("GR00"), std::string::npos);
}

}  // namespace
}  // namespace core
