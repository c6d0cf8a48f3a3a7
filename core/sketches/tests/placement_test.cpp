// Tests of the placement of dimension lines: grid snap, joins, metrics and whole placements.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include "core/sketches/sketch_placement.h"
#include "core/sketches/tests/sketch_fixture.h"

namespace core {
namespace {

class Placement : public sketchtest::SketchTest {
protected:
    void SetUp() override
    {
        SketchTest::SetUp();
        pr_->dirlist[1] = 0;
        pr_->dirlist[2] = 1;
        cd_->coeffXY = 1.0f;
        cd_->extDIM = 1.0f;
        cd_->extdimzone = 0.33f;
        cd_->xDimMinL = cd_->yDimMinDn = -100.0f;
        cd_->xDimMaxR = cd_->yDimMaxUp = 100.0f;
    }
};

struct SnapCase {
    const char* name;
    float position;
    float want;
};
class GridSnap : public Placement, public ::testing::WithParamInterface<SnapCase> {};
TEST_P(GridSnap, OnTheLevelGrid)
{
    cd_->extDIM = 2.0f;
    std::int32_t flag = -1;
    EXPECT_FLOAT_EQ(getdimgrid(*s_, GetParam().position, 2.0f, 1, 1, 100.0f, flag), GetParam().want);
    EXPECT_EQ(flag, 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, GridSnap,
                         ::testing::Values(SnapCase{"tenth_step", 0.2f, 2.0f},
                                           SnapCase{"minus_six_tenths", -1.2f, -2.0f},
                                           SnapCase{"minus_zero", -0.0f, -2.0f},
                                           SnapCase{"two_point_three", 4.6f, 6.0f},
                                           SnapCase{"two_point_29", 4.58f, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Placement, GridSnapAvoidsSurfacesAndFlagsTheLimit)
{
    surface(7, 1, 4.0f, 1);
    close_items();
    std::int32_t flag = 0;
    EXPECT_FLOAT_EQ(getdimgrid(*s_, 3.9f, 2.0f, 1, 1, 100.0f, flag), 6.0f);  // 4.0 is surface 7
    EXPECT_FLOAT_EQ(getdimgrid(*s_, 3.9f, 2.0f, 1, 1, 5.0f, flag), 6.0f);
    EXPECT_EQ(flag, 1);
    opt_->contour.dim_ovr = 1;
    EXPECT_FLOAT_EQ(getdimgrid(*s_, 3.9f, 2.0f, 1, 1, 1.0f, flag), 4.0f);
    EXPECT_EQ(flag, 0);
}

TEST_F(Placement, ZeroLevelStepStopsInsteadOfLooping)
{
    std::int32_t flag = 0;
    EXPECT_STOP(getdimgrid(*s_, 3.0f, 0.0f, 1, 1, 100.0f, flag), 243, "");
    errorsDoNotStop();
    EXPECT_FLOAT_EQ(getdimgrid(*s_, 3.0f, 0.0f, 1, 1, 100.0f, flag), 3.0f);
    EXPECT_EQ(flag, 1);
    EXPECT_NE(report().find("GR40"), std::string::npos);
}

TEST(Join2Lines, SharedEnds)
{
    float a1 = 0, a2 = 5, b1 = 5, b2 = 9;
    EXPECT_TRUE(join2lines(a1, a2, b1, b2));
    EXPECT_FLOAT_EQ(a2, 9.0f);
    a1 = 0, a2 = 5, b1 = 9, b2 = 5;
    EXPECT_TRUE(join2lines(a1, a2, b1, b2));
    EXPECT_FLOAT_EQ(a2, 9.0f);
    a1 = 0, a2 = 5, b1 = 6, b2 = 9;
    EXPECT_FALSE(join2lines(a1, a2, b1, b2));
    EXPECT_FLOAT_EQ(a2, 5.0f);
}

TEST(DimMetric, OffsetFromTheSmallestEnd)
{
    EXPECT_FLOAT_EQ(calcdimmetrix(10, 40, 0, 30, -12), -12.0f);
    EXPECT_FLOAT_EQ(calcdimmetrix(10, 40, 0, 30, 52), 52.0f);
}

TEST_F(Placement, OverlayInCanvasUnits)
{
    EXPECT_TRUE(isoverlay2dlines(*cd_, 0, 0, 0, 5, 0, 5, 0, 9));     // touching ends
    EXPECT_TRUE(isoverlay2dlines(*cd_, 0, 0, 0, 10, 0, -1, 0, 20));  // second covers first
    EXPECT_FALSE(isoverlay2dlines(*cd_, 0, 0, 0, 10, 0, -1, 0, 20, true));
    EXPECT_FALSE(isoverlay2dlines(*cd_, 0, 0, 0, 5, 1, 0, 1, 5));
}

/// Two horizontal segments: NR 3 from x 10 to 40 at y 20, KR 5 from x 0 to 30 at y 5.
class TwoSegments : public Placement {
protected:
    void SetUp() override
    {
        Placement::SetUp();
        surface(3, 2, 20.0f, 7);
        surface(5, 2, 5.0f, 7);
        close_items();
        items_[1] = seg(3, 10, 20, 40, 20);
        items_[2] = seg(5, 0, 5, 30, 5);
        dims_[1].NR = 3;
        dims_[1].KR = 5;
        dims_[1].rdNom = 15.0f;
        dims_[1].dKTOper = kDetailOper;
        const float frame[16] = {-5, -5, -5, 25, -5, 25, 50, 25, 50, 25, 50, -5, 50, -5, -5, -5};
        for (long k = 1; k <= 16; ++k) cd_->drawFrame[k] = frame[k - 1];
    }
    contour_item seg(std::int16_t sid, float x1, float y1, float x2, float y2)
    {
        contour_item c;
        c.sID = sid;
        c.CoordDir = 2;
        c.sContour_ID = 1;
        c.sType = 7;
        c.sAttr = attr_realSurf;
        c.x1 = x1;
        c.y1 = y1;
        c.x2 = x2;
        c.y2 = y2;
        return c;
    }
    ItemTable items_{"items"};
    FixedArray<Tdim_item, 1, kDimDetailMax> dims_{"dims"};
};

TEST_F(TwoSegments, GivenMetricPlacesTheLineThere)
{
    dims_[1].METRIX = 45.0f;
    makedimensions(*s_, items_, 2, dims_, 1, kDetailOper);
    const Tdim_item& d = dims_[1];
    EXPECT_FLOAT_EQ(d.measure.x1, 45.0f);
    EXPECT_FLOAT_EQ(d.measure.x2, 45.0f);
    EXPECT_FLOAT_EQ(d.measure.y1, 20.0f);
    EXPECT_FLOAT_EQ(d.measure.y2, 5.0f);
    EXPECT_FLOAT_EQ(d.line1.x1, 40.0f);
    EXPECT_FLOAT_EQ(d.line2.x1, 30.0f);
    EXPECT_FLOAT_EQ(d.METRIX, 45.0f);
    EXPECT_FLOAT_EQ(d.absMetrix, 45.0f);
    EXPECT_EQ(d.dimPREFIXED, 1);
    EXPECT_EQ(d.CoordDir, 2);  // the listed direction of the segments plus one
}

TEST_F(TwoSegments, FreePlacementOnTheRight)
{
    makedimensions(*s_, items_, 2, dims_, 1, kDetailOper);
    const Tdim_item& d = dims_[1];
    // Right side (one frame crossing on either side: the tie goes right), one step beyond the
    // inner start 30, on the grid.
    EXPECT_FLOAT_EQ(d.measure.x1, 31.0f);
    EXPECT_FLOAT_EQ(d.measure.y1, 20.0f);
    EXPECT_FLOAT_EQ(d.measure.y2, 5.0f);
    EXPECT_FLOAT_EQ(d.measure.x1, d.measure.x2);
    EXPECT_FLOAT_EQ(d.METRIX, 31.0f);
    EXPECT_FLOAT_EQ(d.absMetrix, d.measure.x1);
    EXPECT_FLOAT_EQ(d.line1.x1, 40.0f);
    EXPECT_FLOAT_EQ(d.line2.x1, 30.0f);
    EXPECT_EQ(d.dimPREFIXED, 0);
}

TEST_F(TwoSegments, LayerDimensionIsNotPlaced)
{
    dims_[1].dType = 400;
    dims_[1].CoordDir = 1;
    makedimensions(*s_, items_, 2, dims_, 1, kDetailOper);
    EXPECT_FLOAT_EQ(dims_[1].measure.x1, kNoCoord);
    EXPECT_FLOAT_EQ(dims_[1].METRIX, kNoCoord);
    EXPECT_EQ(dims_[1].CoordDir, 2);
}

TEST_F(TwoSegments, MissingSurfaceWarnsOnlyWhenDrawn)
{
    dims_[1].KR = 9;
    dims_[1].CoordDir = 1;
    opt_->contour.contour_draw = 1;
    opt_->contour.dim_draw = 1;
    makedimensions(*s_, items_, 2, dims_, 1, kDetailOper);
    EXPECT_EQ(dims_[1].CoordDir, 2);
    EXPECT_NE(report().find("WGRA"), std::string::npos);
}

TEST_F(TwoSegments, OperationSketchAdoptsTheDrawingMetricOnce)
{
    dd_->dimdetailseq[1].NR = 5;
    dd_->dimdetailseq[1].KR = 3;
    dd_->dimdetailseq[1].METRIX = 20.0f;
    dd_->dimdetailseqsize = 1;
    dims_[1].dKTOper = 20;
    dims_[2] = dims_[1];
    dims_[2].rdNom = 16.0f;
    makedimensions(*s_, items_, 2, dims_, 2, 20);
    EXPECT_FLOAT_EQ(dims_[1].METRIX, 20.0f);
    EXPECT_EQ(dims_[1].dimPREFIXED, 1);
    EXPECT_FLOAT_EQ(dims_[1].measure.x1, 20.0f);
    EXPECT_NE(dims_[2].METRIX, 20.0f);
    EXPECT_EQ(dims_[2].dimPREFIXED, 0);
    EXPECT_FLOAT_EQ(dims_[2].measure.x1, 31.0f);
}

}  // namespace
}  // namespace core
