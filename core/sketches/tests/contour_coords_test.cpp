// Tests of the contour coordinates, the extension lines to the axis and the mirrored half.
#include "core/sketches/contour_coords.h"

#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include "core/sketches/tests/sketch_fixture.h"

namespace core {
namespace {

using sketchtest::SketchTest;

// Checks how a closed sequence of surfaces becomes contour segments. Each test describes a part by
// surfaces with a direction and one coordinate, runs makecoord_mirror_extaxe on a sequence of
// their numbers, and reads the resulting items from the shared sketch state or the messages from
// the report. Directions alternate along the sequence, so a segment lies on its own surface and
// runs from the corner with the previous surface to the corner with the next, the last surface
// being joined to the first. Extension lines and mirrored copies follow the contour items in the
// same table.
struct Seg {
    std::int16_t sid;
    float x1, y1, x2, y2;
    std::int16_t attr;
};

void expect_items(const sketchdefs& cd, const std::vector<Seg>& want)
{
    // A wrong count leaves this helper before the loop can read past the filled items, but the
    // calling test carries on after it. The item table counts from 1, the expected list from 0.
    ASSERT_EQ(cd.surfSeqSize, static_cast<std::int16_t>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE("item " + std::to_string(k + 1));
        const contour_item& it = cd.surfSeq[static_cast<long>(k + 1)];
        EXPECT_EQ(it.sID, want[k].sid);
        EXPECT_NEAR(it.x1, want[k].x1, 1e-4);
        EXPECT_NEAR(it.y1, want[k].y1, 1e-4);
        EXPECT_NEAR(it.x2, want[k].x2, 1e-4);
        EXPECT_NEAR(it.y2, want[k].y2, 1e-4);
        EXPECT_EQ(it.sAttr, want[k].attr);
    }
}

class ContourCoords : public SketchTest {
protected:
    // Surfaces 10 and 30 fix x at 0 and 50, surfaces 20 and 40 fix y at 8 and 0. Surface 10
    // therefore runs from y 0, where it meets surface 40, to y 8, where it meets surface 20.
    void rectangle()
    {
        ctx_->tvl.detail_3d_type = 0;
        surface(10, 1, 0.0f, 1);
        surface(20, 2, 8.0f, 1);
        surface(30, 1, 50.0f, 1);
        surface(40, 2, 0.0f, 1);
        close_items();
    }
};

TEST_F(ContourCoords, RectangleOfAFlatPart)
{
    rectangle();
    makecoord_mirror_extaxe(*s_, 1, sequence({10, 20, 30, 40}), kDetailOper);
    expect_items(*cd_, {{10, 0, 0, 0, 8, 1}, {20, 0, 8, 50, 8, 1}, {30, 50, 8, 50, 0, 1}, {40, 50, 0, 0, 0, 1}});
    EXPECT_EQ(cd_->surfSeq[1].CoordDir, 1);
    EXPECT_EQ(cd_->surfSeq[2].CoordDir, 2);
    EXPECT_EQ(cd_->surfSeq[1].sContour_ID, 1);
}

TEST_F(ContourCoords, StageCommandOnlyChecks)
{
    rectangle();
    // Under this command the items still get their type and direction, but their coordinates stay
    // at -1, a value that no corner of this rectangle has.
    ctx_->params.norlith_vx_cmd = kCommandBuildStages;
    makecoord_mirror_extaxe(*s_, 1, sequence({10, 20, 30, 40}), kDetailOper);
    ASSERT_EQ(cd_->surfSeqSize, 4);
    for (long i = 1; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(cd_->surfSeq[i].x1, -1.0f);
        EXPECT_FLOAT_EQ(cd_->surfSeq[i].y2, -1.0f);
        EXPECT_EQ(cd_->surfSeq[i].sType, 1);
    }
    EXPECT_EQ(cd_->surfSeq[2].CoordDir, 2);
}

TEST_F(ContourCoords, BoredPartGetsOneExtensionLine)
{
    bored_part();
    makecoord_mirror_extaxe(*s_, 1, sequence({1, 2, 3, 4, 5, 6}), kDetailOper);
    expect_items(*cd_, {{1, 10, 0, 0, 0, 1},
                        {2, 0, 0, 0, 20, 1},
                        {3, 0, 20, 50, 20, 1},
                        {4, 50, 20, 50, 5, 1},
                        {5, 50, 5, 10, 5, 1},
                        {6, 10, 5, 10, 0, 1},
                        {4, 50, 5, 50, 0, attr_extAXE}});
    // The face at x 50 stops at the bore, y 5, so item 7 carries it on down to the axis. The faces
    // at x 0 and x 10 already reach y 0 and get no such line.
    EXPECT_EQ(cd_->surfSeq[7].sOwnerID, 4);
    EXPECT_EQ(cd_->surfSeq[4].sExtAxeLineID, 1);
    EXPECT_EQ(cd_->surfSeq[2].sExtAxeLineID, 0);
}

TEST_F(ContourCoords, BoredPartMirroredHalf)
{
    bored_part();
    // The minus sign on the axis asks for the mirrored half and is dropped from the stored number.
    makecoord_mirror_extaxe(*s_, 1, sequence({-1, 2, 3, 4, 5, 6}), kDetailOper);
    // One axis, five other surfaces and one extension line make 7 items; the axis is not copied,
    // so six copies bring the total to 13, and the copy of item i is item i + 6.
    ASSERT_EQ(cd_->surfSeqSize, 13);
    EXPECT_EQ(cd_->surfSeq[1].sID, 1);
    for (long i = 2; i <= 7; ++i) {
        SCOPED_TRACE("copy of item " + std::to_string(i));
        const contour_item& o = cd_->surfSeq[i];
        const contour_item& c = cd_->surfSeq[i + 6];
        EXPECT_EQ(c.sID, o.sID);
        EXPECT_FLOAT_EQ(c.y1, -o.y1);
        EXPECT_FLOAT_EQ(c.y2, -o.y2);
        EXPECT_FLOAT_EQ(c.x1, o.x1);
        EXPECT_EQ(c.sAttr, o.sAttr | attr_MIRROR);
        EXPECT_EQ(c.sExtAxeLineID, 1);
    }
    // The copy of the extension line carries both flags, attr_extAXE and attr_MIRROR, combined to
    // 6.
    EXPECT_EQ(cd_->surfSeq[13].sAttr, 6);
}

TEST_F(ContourCoords, SteppedShaftNeedsNoExtensionLine)
{
    surface(1, 2, 0.0f, 4);
    surface(2, 1, 0.0f, 1);
    surface(3, 2, 10.0f, 7);
    surface(4, 1, 30.0f, 6);
    surface(5, 2, 20.0f, 7);
    surface(6, 1, 50.0f, 6);
    close_items();
    makecoord_mirror_extaxe(*s_, 1, sequence({1, 2, 3, 4, 5, 6}), kDetailOper);
    // The inner face at x 30 climbs from y 10 to y 20, away from the axis, unlike the bored part's
    // face at x 50, which falls from 20 to 5. The end faces touch the axis themselves.
    EXPECT_EQ(cd_->surfSeqSize, 6);
}

TEST_F(ContourCoords, ComplexContourAxisAlongTheExtents)
{
    // Axis 1, faces 2 and 4, diameters 3 and 5: an odd count starting with the axis.
    surface(1, 2, 0.0f, 4);
    surface(2, 1, 0.0f, 1);
    surface(3, 2, 20.0f, 7);
    surface(4, 1, 40.0f, 6);
    surface(5, 2, 10.0f, 7);
    close_items();
    errorsDoNotStop();
    makecoord_mirror_extaxe(*s_, 1, sequence({1, 2, 3, 4, 5}), kDetailOper);
    // The other four surfaces close into a ring of their own, x 0..40 and y 10..20, so the axis
    // has no corners to take and spans the x extent of the part instead.
    const contour_item& axis = cd_->surfSeq[1];
    EXPECT_FLOAT_EQ(axis.x1, 0.0f);
    EXPECT_FLOAT_EQ(axis.y1, 0.0f);
    EXPECT_FLOAT_EQ(axis.x2, 40.0f);
    EXPECT_FLOAT_EQ(axis.y2, 0.0f);
    // The surface after the axis starts at the corner after the last surface.
    EXPECT_FLOAT_EQ(cd_->surfSeq[2].x1, 0.0f);
    EXPECT_FLOAT_EQ(cd_->surfSeq[2].y1, 10.0f);
    EXPECT_FLOAT_EQ(cd_->surfSeq[2].y2, 20.0f);
}

TEST_F(ContourCoords, ShortAndRepeatedSequencesAreReported)
{
    bored_part();
    errorsDoNotStop();
    makecoord_mirror_extaxe(*s_, 1, sequence({1, 2, 3}), kDetailOper);
    makecoord_mirror_extaxe(*s_, 1, sequence({1, 2, 3, 4, 3, 6}), kDetailOper);
    const std::string r = report();
    EXPECT_NE(r.find("GR08"), std::string::npos);
    EXPECT_NE(r.find("GR07"), std::string::npos);
}

TEST_F(ContourCoords, FlatPartWithOddCountStopsWithItsOperation)
{
    ctx_->tvl.detail_3d_type = 0;
    surface(10, 1, 0.0f, 1);
    surface(20, 2, 8.0f, 1);
    surface(30, 1, 50.0f, 1);
    surface(40, 2, 0.0f, 1);
    // Surface 50 makes the count odd, so the closing pair, 50 at x 60 and 10 at x 0, is parallel
    // and has no corner.
    surface(50, 1, 60.0f, 1);
    close_items();
    EXPECT_STOP(makecoord_mirror_extaxe(*s_, 1, sequence({10, 20, 30, 40, 50}), 25), 243, "");
    // The same call is repeated with stops suppressed, so that it returns and its message can be
    // read from the report.
    errorsDoNotStop();
    makecoord_mirror_extaxe(*s_, 1, sequence({10, 20, 30, 40, 50}), 25);
    EXPECT_NE(report().find("GR25"), std::string::npos);
}

struct AxeCase {
    const char* name;
    float x1, y1, x2, y2;
    int want;
};
class ToOrFromAxe : public ::testing::TestWithParam<AxeCase> {};
TEST_P(ToOrFromAxe, StepTowardTheSmallerCoordinate)
{
    contour_item it;
    it.x1 = GetParam().x1;
    it.y1 = GetParam().y1;
    it.x2 = GetParam().x2;
    it.y2 = GetParam().y2;
    // The result is 1 when the segment runs toward the smaller coordinate, -1 toward the larger
    // and 0 when it is slanted. The first two cases are the face at x 50 of the bored part and the
    // face at x 30 of the stepped shaft.
    EXPECT_EQ(to_or_from_axe(it), GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(Cases, ToOrFromAxe,
                         ::testing::Values(AxeCase{"face_down", 50, 20, 50, 5, 1},
                                           AxeCase{"face_up", 30, 10, 30, 20, -1}, AxeCase{"right", 0, 10, 30, 10, -1},
                                           AxeCase{"left", 30, 10, 0, 10, 1}, AxeCase{"slanted", 0, 0, 3, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace core
