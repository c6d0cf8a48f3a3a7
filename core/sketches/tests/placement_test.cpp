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

// --- where each dimension line goes -------------------------------------------------------------

/// A contour item of contour 1: a real surface (or another attribute) with its segment.
contour_item item(std::int16_t sid, std::int16_t dir, std::int16_t type, float x1, float y1, float x2, float y2,
                  std::int16_t attr = attr_realSurf)
{
    contour_item c;
    c.sID = sid;
    c.CoordDir = dir;
    c.sContour_ID = 1;
    c.sType = type;
    c.sAttr = attr;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return c;
}

/// Where a placed dimension went: its main line and its two extension lines.
struct Lines {
    float main[4], ext1[4], ext2[4];
};
void expectLines(const Tdim_item& d, const Lines& want)
{
    EXPECT_FLOAT_EQ(d.measure.x1, want.main[0]);
    EXPECT_FLOAT_EQ(d.measure.y1, want.main[1]);
    EXPECT_FLOAT_EQ(d.measure.x2, want.main[2]);
    EXPECT_FLOAT_EQ(d.measure.y2, want.main[3]);
    EXPECT_FLOAT_EQ(d.line1.x1, want.ext1[0]);
    EXPECT_FLOAT_EQ(d.line1.y1, want.ext1[1]);
    EXPECT_FLOAT_EQ(d.line1.x2, want.ext1[2]);
    EXPECT_FLOAT_EQ(d.line1.y2, want.ext1[3]);
    EXPECT_FLOAT_EQ(d.line2.x1, want.ext2[0]);
    EXPECT_FLOAT_EQ(d.line2.y1, want.ext2[1]);
    EXPECT_FLOAT_EQ(d.line2.x2, want.ext2[2]);
    EXPECT_FLOAT_EQ(d.line2.y2, want.ext2[3]);
}

/// The two horizontal segments of TwoSegments (NR 3 at y 20 from x 10 to 40, KR 5 at y 5 from
/// x 0 to 30) in a frame from x -5 to 50 and y -5 to 25, with further contour items.
class Obstacles : public TwoSegments {
protected:
    /// A face (vertical segment) of surface 8 or 9 that is no part of the dimension.
    void face(std::int16_t sid, float x, float y1, float y2) { items_[++count_] = item(sid, 1, 6, x, y1, x, y2); }
    void place() { makedimensions(*s_, items_, count_, dims_, 1, kDetailOper); }
    std::int16_t count_ = 2;
};

// The distances of a side are those of both its candidate lines, each once: an obstacle that
// crosses only the NR line counts for the side, and the frame crossed by both lines at the same
// distance counts once. With DIM_EXT 1 the first level lies one step beyond the nearest one.
TEST_F(Obstacles, SideDistancesMergeBothLinesEachDistanceOnce)
{
    opt_->contour.dim_ext = 1;
    opt_->contour.dim_mode = 2;   // the left side first
    face(8, 8.0f, 15.0f, 25.0f);  // crosses the NR line (y 20) 2 left of its start, not the KR line (y 5)
    place();
    // Left distances: 2 (the face), 15 (the frame, crossed by both lines): the level one step
    // beyond the face, from the inner start x 10.
    expectLines(dims_[1], {{7, 20, 7, 5}, {10, 20, 7, 20}, {0, 5, 7, 5}});
    EXPECT_FLOAT_EQ(dims_[1].METRIX, 7.0f);
}

TEST_F(Obstacles, FrameCrossedByBothLinesIsOneDistance)
{
    opt_->contour.dim_ext = 1;
    place();
    // Right distances: 20 only, crossed by both lines: one step beyond the inner start 30 and the
    // offsets of the side (the NR line starts 10 further out).
    expectLines(dims_[1], {{41, 20, 41, 5}, {40, 20, 41, 20}, {30, 5, 41, 5}});
}

// DIM_MODE 1 takes the side whose nearest obstacle is farther; DIM_MODE 0 the side whose
// candidate lines cross fewer lines; any other mode the left (lower) side first.
struct SideCase {
    const char* name;
    std::int16_t mode;
    float x;  ///< where the main line goes
};
class SideRule : public Obstacles, public ::testing::WithParamInterface<SideCase> {};
TEST_P(SideRule, ChoosesTheSide)
{
    // Left: a face 5 left of the NR line's start (nearest obstacle 5, one crossing more).
    face(8, 5.0f, 10.0f, 25.0f);
    // Right: two faces 15 and 17 beyond the inner start 30 (nearest 15, four crossings more).
    face(9, 45.0f, 0.0f, 25.0f);
    face(10, 47.0f, 0.0f, 25.0f);
    opt_->contour.dim_mode = GetParam().mode;
    place();
    EXPECT_FLOAT_EQ(dims_[1].measure.x1, GetParam().x);
    EXPECT_FLOAT_EQ(dims_[1].measure.x2, GetParam().x);
}
INSTANTIATE_TEST_SUITE_P(Modes, SideRule,
                         ::testing::Values(SideCase{"fewer_crossings_left", 0, 9.0f},
                                           SideCase{"nearest_obstacle_farther_right", 1, 31.0f},
                                           SideCase{"other_mode_left", 2, 9.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Obstacles, NearestObstacleCloserOnTheRightSendsModeOneLeft)
{
    face(9, 35.0f, 0.0f, 10.0f);  // crosses the KR line (y 5) 5 right of its start
    opt_->contour.dim_mode = 1;
    place();
    EXPECT_FLOAT_EQ(dims_[1].measure.x1, 9.0f);
}

// No level of the first side is free: the other side is tried.
TEST_F(Obstacles, FullSideGivesWayToTheOther)
{
    // A horizontal line right of the segments that every level of the right side crosses.
    items_[++count_] = item(8, 2, 7, 30.5f, 12.0f, 60.0f, 12.0f);
    place();
    expectLines(dims_[1], {{9, 20, 9, 5}, {10, 20, 9, 20}, {0, 5, 9, 5}});
    EXPECT_FLOAT_EQ(dims_[1].METRIX, 9.0f);
    EXPECT_EQ(report().find("WGR3"), std::string::npos) << report();
}

// A dimension to a coated surface n+400 whose contour holds only n is placed on the segment of n.
struct CoatedCase {
    const char* name;
    std::int16_t nr, kr;
};
class CoatedSurface : public TwoSegments, public ::testing::WithParamInterface<CoatedCase> {};
TEST_P(CoatedSurface, IsFoundAsItsBaseSurface)
{
    surface(403, 2, 20.0f, 7);
    surface(405, 2, 5.0f, 2);
    close_items();
    dims_[1].NR = GetParam().nr;
    dims_[1].KR = GetParam().kr;
    opt_->contour.contour_draw = 1;
    opt_->contour.dim_draw = 1;
    makedimensions(*s_, items_, 2, dims_, 1, kDetailOper);
    expectLines(dims_[1], {{31, 20, 31, 5}, {40, 20, 31, 20}, {30, 5, 31, 5}});
    EXPECT_EQ(dims_[1].CoordDir, 2);
    EXPECT_EQ(report().find("WGRA"), std::string::npos) << report();
}
INSTANTIATE_TEST_SUITE_P(Twins, CoatedSurface,
                         ::testing::Values(CoatedCase{"coated_nr", 403, 5}, CoatedCase{"coated_kr", 3, 405},
                                           CoatedCase{"both_coated", 403, 405}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A turned part's half section: the axis 1 (kind 4) at y 0 and the outer diameter 3 at y 20,
/// both from x 10 to 40, in a frame from x -5 to 55 and y -25 to 25.
class AxisSection : public Placement {
protected:
    void SetUp() override
    {
        Placement::SetUp();
        surface(1, 2, 0.0f, 4);
        surface(3, 2, 20.0f, 7);
        close_items();
        items_[1] = item(1, 2, 4, 10, 0, 40, 0);
        items_[2] = item(3, 2, 7, 10, 20, 40, 20);
        dims_[1].NR = 1;
        dims_[1].KR = 3;
        dims_[1].rdNom = 20.0f;
        dims_[1].dKTOper = kDetailOper;
        const float frame[16] = {-5, -25, -5, 25, -5, 25, 55, 25, 55, 25, 55, -25, 55, -25, -5, -25};
        for (long k = 1; k <= 16; ++k) cd_->drawFrame[k] = frame[k - 1];
    }
    ItemTable items_{"items"};
    FixedArray<Tdim_item, 1, kDimDetailMax> dims_{"dims"};
};

// The end of a main line on the axis gets an extension line of zero length there (a dimension
// line between the axis and the surface sends the dimension beside the part).
TEST_F(AxisSection, LineEndOnTheAxisHasAZeroLengthExtension)
{
    items_[1] = item(1, 2, 4, 0, 0, 50, 0);  // the axis reaches past the diameter's ends
    items_[3] = item(-10003, 2, 0, 10, 10, 40, 10, attr_DIMline);
    makedimensions(*s_, items_, 3, dims_, 1, kDetailOper);
    expectLines(dims_[1], {{41, 0, 41, 20}, {41, 0, 41, 0}, {40, 20, 41, 20}});
}

// On a mirrored contour (its sequence starts with a negative number) a dimension from the axis
// to a surface that occurs twice becomes the diameter: from the mirror image to the surface.
TEST_F(AxisSection, MirroredContourMakesTheAxisDimensionADiameter)
{
    items_[3] = item(3, 2, 7, 10, -20, 40, -20, attr_realSurf + attr_MIRROR);
    cd_->contour_SEQ_Attr[1] = -1;
    makedimensions(*s_, items_, 3, dims_, 1, kDetailOper);
    // It stands at its own surface, across the axis in the middle of the surface's length, with no
    // extension lines (beyond the end face, as a length is placed, it would leave its step).
    expectLines(dims_[1], {{25, -20, 25, 20}, {25, -20, 25, -20}, {25, 20, 25, 20}});
    EXPECT_FLOAT_EQ(dims_[1].METRIX, 15.0f);  // from the smallest x of the diameter and the axis
    EXPECT_FLOAT_EQ(dims_[1].absMetrix, 25.0f);
    EXPECT_EQ(dims_[1].dimPREFIXED, 0);
}

// A stepped shaft: every diameter stands at its own step, however many steps follow one another
// along the axis, and none beyond the end faces.
TEST_F(AxisSection, EveryDiameterOfAStepStandsAtItsStep)
{
    surface(5, 2, 30.0f, 7);
    close_items();
    items_[1] = item(1, 2, 4, 10, 0, 100, 0);
    items_[2] = item(3, 2, 7, 10, 20, 40, 20);
    items_[3] = item(3, 2, 7, 10, -20, 40, -20, attr_realSurf + attr_MIRROR);
    items_[4] = item(5, 2, 7, 40, 30, 100, 30);
    items_[5] = item(5, 2, 7, 40, -30, 100, -30, attr_realSurf + attr_MIRROR);
    dims_[2] = dims_[1];
    dims_[2].KR = 5;
    dims_[2].rdNom = 60.0f;
    cd_->contour_SEQ_Attr[1] = -1;
    makedimensions(*s_, items_, 5, dims_, 2, kDetailOper);
    expectLines(dims_[1], {{25, -20, 25, 20}, {25, -20, 25, -20}, {25, 20, 25, 20}});
    expectLines(dims_[2], {{70, -30, 70, 30}, {70, -30, 70, -30}, {70, 30, 70, 30}});
    EXPECT_FLOAT_EQ(dims_[2].absMetrix, 70.0f);
}

// A bore of a sub-contour with an axis segment of its own: its diameter stands at the bore, and
// its metric counts from the part's axis as the readers of the dimension file find it (the axis's
// first segment, of the main contour).
TEST_F(AxisSection, DiameterOfASubContourCountsFromThePartsAxis)
{
    surface(7, 2, 8.0f, 2);
    close_items();
    items_[1] = item(1, 2, 4, 0, 0, 60, 0);
    items_[2] = item(3, 2, 7, 0, 20, 60, 20);
    items_[3] = item(1, 2, 4, 40, 0, 60, 0);
    items_[4] = item(7, 2, 2, 40, 8, 60, 8);
    items_[5] = item(7, 2, 2, 40, -8, 60, -8, attr_realSurf + attr_MIRROR);
    for (long k : {3, 4, 5}) items_[k].sContour_ID = 2;
    dims_[1].KR = 7;
    dims_[1].rdNom = 16.0f;
    cd_->contour_SEQ_Attr[1] = cd_->contour_SEQ_Attr[2] = -1;
    makedimensions(*s_, items_, 5, dims_, 1, kDetailOper);
    expectLines(dims_[1], {{50, -8, 50, 8}, {50, -8, 50, -8}, {50, 8, 50, 8}});
    EXPECT_FLOAT_EQ(dims_[1].METRIX, 50.0f);
}

// A diameter over a bore crosses the bore, as in a section; a line across the axis that would cut
// a dimension line placed before leaves the diameter to the side search, beside the part.
TEST_F(AxisSection, DiameterCrossesABoreButNoDimensionLine)
{
    surface(7, 2, 10.0f, 2);
    close_items();
    items_[3] = item(3, 2, 7, 10, -20, 40, -20, attr_realSurf + attr_MIRROR);
    items_[4] = item(7, 2, 2, 10, 10, 40, 10);
    items_[5] = item(7, 2, 2, 10, -10, 40, -10, attr_realSurf + attr_MIRROR);
    cd_->contour_SEQ_Attr[1] = -1;
    makedimensions(*s_, items_, 5, dims_, 1, kDetailOper);
    expectLines(dims_[1], {{25, -20, 25, 20}, {25, -20, 25, -20}, {25, 20, 25, 20}});
}

TEST_F(AxisSection, UnmirroredContourMeasuresFromTheAxis)
{
    items_[3] = item(3, 2, 7, 10, -20, 40, -20, attr_realSurf + attr_MIRROR);
    makedimensions(*s_, items_, 3, dims_, 1, kDetailOper);
    expectLines(dims_[1], {{25, 0, 25, 20}, {25, 0, 25, 0}, {25, 20, 25, 20}});
}

}  // namespace
}  // namespace core
