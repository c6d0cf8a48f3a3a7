// normaliser/tests/styles_test.cpp: surface kinds, the orientation pass, and inclined surfaces
// with their projections.
#include "normaliser/geom_model.h"
#include "normaliser/tests/test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using nrm::TGeomModel;
using nrm::TLine;
using nrm::test::AddRect;
using nrm::test::LogHas;
namespace kind = nrm::kind;

/// A traced and styled rectangle (0,0)-(100,50): indices bottom 0, right 1, top 2, left 3.
void styledRectangle(TGeomModel& m, bool autoAxis)
{
    AddRect(m, 0, 0, 100, 50, 1);
    m.FindAllOutlines();
    // A fatal assertion leaves just this helper, not the test that called it. If no main outline
    // is found, the caller goes on with surfaces that have no style and its own checks fail too.
    ASSERT_TRUE(m.FindMainOutline());
    // Must be set before SetSurfacesStyle, which takes the flag into account when it gives the
    // bottom its kind.
    m.AutoMainAxis = autoAxis;
    m.SetSurfacesStyle();
}

TEST(SurfaceStyles, MainRectangleKindsAndDirections)
{
    TGeomModel m("M", 10, 10);
    styledRectangle(m, false);
    // These references point into the model's list, so no surface may be added while they are in
    // use.
    const TLine &bottom = m.Surfaces[0], &right = m.Surfaces[1], &top = m.Surfaces[2], &left = m.Surfaces[3];
    EXPECT_EQ(top.Style, kind::Shaft);
    EXPECT_EQ(bottom.Style, kind::Bore);
    EXPECT_EQ(left.Style, kind::LeftFace);
    EXPECT_EQ(right.Style, kind::RightFace);
    // AddRect draws the rectangle counterclockwise with y upwards: bottom to the right, top to the
    // left. The orientation pass turns all four sides, so the outline ends up clockwise: top to
    // the right, right side down, bottom to the left, left side up.
    EXPECT_LT(top.x1, top.x2);
    EXPECT_GT(bottom.x1, bottom.x2);
    EXPECT_LT(left.y1, left.y2);
    EXPECT_GT(right.y1, right.y2);
    // The output copy carries the codes and is turned with its own coordinates.
    EXPECT_EQ(m.SurfacesScaled[2].Style, kind::Shaft);
    EXPECT_LT(m.SurfacesScaled[2].x1, m.SurfacesScaled[2].x2);
    // The log counts surfaces from 1, so MinX 4 is index 3, the left side, and MinY 1 is index 0,
    // the bottom.
    EXPECT_TRUE(LogHas(m, " MinX 4 MinY 1 MaxX 2 MaxY 3"));
}

TEST(SurfaceStyles, AutoMainAxisMakesTheBottomTheAxisAndCanBeUndone)
{
    TGeomModel m("M", 10, 10);
    styledRectangle(m, true);
    EXPECT_EQ(m.Surfaces[0].Style, kind::Axis);
    EXPECT_GT(m.Surfaces[0].x1, m.Surfaces[0].x2);
    m.AutoMainAxis = false;
    // Changing the flag alone leaves the codes as they were; a new styling run is needed to
    // replace Axis by Bore.
    m.SetSurfacesStyle();
    EXPECT_EQ(m.Surfaces[0].Style, kind::Bore);
}

TEST(SurfaceStyles, InternalRectangleGetsTheInnerKinds)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 100, 50, 1);
    // The second rectangle takes indices 4 to 7 in the same bottom, right, top, left order.
    AddRect(m, 20, 10, 40, 30, 11);
    m.FitSource();
    m.FindAllOutlines();
    ASSERT_EQ(m.Outlines.size(), 2u);
    ASSERT_TRUE(m.FindMainOutline());
    ASSERT_EQ(m.OutlineStyles[1], nrm::OS_Internal);
    m.SetSurfacesStyle();
    // The kinds are swapped against the main rectangle, where the top is a Shaft and the left side
    // a LeftFace.
    EXPECT_EQ(m.Surfaces[6].Style, kind::Bore);       // top
    EXPECT_EQ(m.Surfaces[4].Style, kind::Shaft);      // bottom
    EXPECT_EQ(m.Surfaces[7].Style, kind::RightFace);  // left
    EXPECT_EQ(m.Surfaces[5].Style, kind::LeftFace);   // right
}

class SharedSurface : public ::testing::TestWithParam<bool> {};

TEST_P(SharedSurface, MainOutlineCodeWinsWhateverTheOrder)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 100, 50, 1);
    // Together with the rectangle's bottom, index 0, these two inclined sides close a triangle, so
    // surface 0 belongs to two outlines.
    m.AddSurface(21, 0, 100, 0, 50, 25);
    m.AddSurface(22, 0, 50, 25, 0, 0);
    const nrm::TOutline rect{3, 2, 1, 0}, triangle{0, 4, 5};
    // The parameter decides which outline is listed first. Both orders must leave surface 0 with
    // the code from the rectangle.
    if (GetParam()) {
        m.AddOutline(triangle);
        m.AddOutline(rect);
    } else {
        m.AddOutline(rect);
        m.AddOutline(triangle);
    }
    m.FitSource();
    ASSERT_TRUE(m.FindMainOutline());
    m.SetSurfacesStyle();
    EXPECT_EQ(m.Surfaces[0].Style, kind::Bore);
}

INSTANTIATE_TEST_SUITE_P(SurfaceStyles, SharedSurface, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "adjacent_first" : "main_first"; });

TEST(SurfaceStyles, AxisTypeWinsInAnUnknownOutline)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 100, 50, 1);
    // AddRect gave all four sides type 0, so the bottom is the one surface whose type can decide a
    // style here.
    m.Surfaces[0].SurfType = kind::Axis;
    m.AddOutline({3, 2, 1, 0});
    // The outline styles are given by hand, one for each outline in the same order, instead of
    // being found by FindMainOutline.
    m.OutlineStyles = {nrm::OS_Unknown};
    m.SetSurfacesStyle();
    EXPECT_EQ(m.Surfaces[0].Style, kind::Axis);
    EXPECT_EQ(m.Surfaces[2].Style, 0);
}

TEST(SurfaceStyles, EqualStartXMakesTheLaterMemberLeftmost)
{
    TGeomModel m("M", 10, 10);
    // The first two surfaces lie end to end on x = 0 and both start at that x. The expected log
    // names number 2 as MinX, so the later one wins the tie.
    m.AddSurface(1, 0, 0, 0, 0, 5);
    m.AddSurface(2, 0, 0, 5, 0, 10);
    m.AddSurface(3, 0, 0, 10, 10, 10);
    m.AddSurface(4, 0, 10, 10, 10, 0);
    m.AddSurface(5, 0, 10, 0, 0, 0);
    m.AddOutline({0, 1, 2, 3, 4});
    m.OutlineStyles = {nrm::OS_Main};
    m.SetSurfacesStyle();
    EXPECT_TRUE(LogHas(m, " MinX 2 MinY 5 MaxX 4 MaxY 3"));
}

TEST(SurfaceStyles, InternalSecondaryMembersKeepTheirKind)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 100, 50, 1);
    // Preset so that the test can tell a kept value from one the styling run has written. Surface
    // 0 gets no preset and must stay at 0.
    m.Surfaces[2].Style = 9;
    m.AddOutline({3, 2, 1, 0});
    m.OutlineStyles = {nrm::OS_InternalSecondary};
    m.SetSurfacesStyle();
    EXPECT_EQ(m.Surfaces[2].Style, 9);
    EXPECT_EQ(m.Surfaces[0].Style, 0);
}

TEST(SurfaceStyles, OutlineWithoutVerticalMemberStopsTheWholeOperation)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(1, 0, 0, 0, 10, 0);
    m.AddSurface(2, 0, 10, 0, 20, 0);
    m.AddOutline({0, 1});
    m.OutlineStyles = {nrm::OS_Main};
    m.Surfaces[0].Style = kind::Bore;  // would be turned if the orientation pass ran
    m.SetSurfacesStyle();
    EXPECT_TRUE(LogHas(m, " EXIT: -1"));
    // A bottom with the Bore code would run from right to left after the orientation pass, as in
    // the main rectangle. Finding it still from left to right shows that the early exit skipped
    // that pass too.
    EXPECT_LT(m.Surfaces[0].x1, m.Surfaces[0].x2);
}

struct RebuildCase {
    const char* name;
    bool horizontalFirst;
    std::int32_t verticalType;
    float x1, y1, x2, y2;
    std::int32_t type;
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }

// The projections meet at (4, 0), and the rebuilt line joins their free ends (0, 0) and (4, 3). It
// starts at the free end of whichever projection is listed first, so the second row runs from (4,
// 3) to (0, 0). A pair of types with no matching kind still yields a surface, with type 0.
const RebuildCase kRebuild[] = {
    {"horizontal_first", true, kind::LeftFace, 0, 0, 4, 3, kind::InclShaftRising},
    {"vertical_first_runs_the_other_way", false, kind::LeftFace, 4, 3, 0, 0, kind::InclShaftRising},
    {"unknown_pair_gives_type_0", true, kind::Shaft, 0, 0, 4, 3, 0},
};

class RebuildInclined : public ::testing::TestWithParam<RebuildCase> {};

TEST_P(RebuildInclined, FromAProjectionPair)
{
    const RebuildCase& c = GetParam();
    TGeomModel m("M", 10, 10);
    if (c.horizontalFirst) {
        // The ids tie the parts together: 1005 is the horizontal and 2005 the vertical projection
        // of the inclined surface 5.
        m.AddSurface(1005, kind::Shaft, 0, 0, 4, 0);
        m.AddSurface(2005, c.verticalType, 4, 0, 4, 3);
    } else {
        m.AddSurface(2005, c.verticalType, 4, 0, 4, 3);
        m.AddSurface(1005, kind::Shaft, 0, 0, 4, 0);
    }
    m.FindInclineSurfacesInModel();
    // Fatal on purpose, because the next line reads index 2. The new surface is appended and both
    // projections stay.
    ASSERT_EQ(m.Surfaces.size(), 3u);
    const TLine& s = m.Surfaces[2];
    EXPECT_EQ(s.ID, 5);
    EXPECT_EQ(s.SurfType, c.type);
    EXPECT_TRUE(s.IsIncline);
    EXPECT_FLOAT_EQ(s.x1, c.x1);
    EXPECT_FLOAT_EQ(s.y1, c.y1);
    EXPECT_FLOAT_EQ(s.x2, c.x2);
    EXPECT_FLOAT_EQ(s.y2, c.y2);
}

INSTANTIATE_TEST_SUITE_P(InclinedSurfaces, RebuildInclined, ::testing::ValuesIn(kRebuild),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InclinedSurfaces, ExistingInclinedSurfaceIsNotAddedAgain)
{
    TGeomModel m("M", 10, 10);
    // This is the line the pair below would give, drawn in the opposite direction. The count must
    // stay at three all the same.
    m.AddSurface(5, 0, 4, 3, 0, 0);
    m.AddSurface(1005, kind::Shaft, 0, 0, 4, 0);
    m.AddSurface(2005, kind::LeftFace, 4, 0, 4, 3);
    m.FindInclineSurfacesInModel();
    EXPECT_EQ(m.Surfaces.size(), 3u);
}

// When horizontal or vertical is false, the position and code that go with it are not looked at.
struct ProjectionCase {
    const char* name;
    std::int32_t style, type;
    bool horizontal;
    float hy;
    std::int32_t hCode;
    bool vertical;
    float vx;
    std::int32_t vCode;
};

void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

// The surface runs from (0, 0) to (4, 3). A shaft side puts the horizontal projection at the lower
// y = 0, a bore side at y = 3. The vertical one stands at x = 4 as a LeftFace in both rows of type
// 0, although their styles differ, and moves to x = 0 as a RightFace when the type is
// InclShaftFalling.
const ProjectionCase kProjections[] = {
    {"shaft_side_rising", kind::InclShaftRising, 0, true, 0, kind::Shaft, true, 4, kind::LeftFace},
    {"bore_side_by_style", kind::InclBoreFalling, 0, true, 3, kind::Bore, true, 4, kind::LeftFace},
    // The vertical projection follows the type from the file, not the computed kind.
    {"vertical_chosen_by_type", kind::InclShaftRising, kind::InclShaftFalling, true, 0, kind::Shaft, true, 0,
     kind::RightFace},
    {"axis_style_and_foreign_type_give_none", kind::Axis, 5, false, 0, 0, false, 0, 0},
};

class BuildProjections : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(BuildProjections, AddsTheProjectionsOfTheKind)
{
    const ProjectionCase& c = GetParam();
    TGeomModel m("M", 10, 10);
    m.AddSurface(5, c.type, 0, 0, 4, 3);
    // Set directly because no outline is styled here, and the horizontal projection is chosen by
    // this value.
    m.Surfaces[0].Style = c.style;
    m.BuildProjectionsForInclineSurfaces();
    // Walks the appended surfaces, the horizontal one before the vertical one. At the end it must
    // equal the list size, so a projection that should not exist fails the test as well.
    std::size_t next = 1;
    if (c.horizontal) {
        ASSERT_GT(m.Surfaces.size(), next);
        const TLine& h = m.Surfaces[next++];
        EXPECT_EQ(h.ID, 1005);
        EXPECT_EQ(h.SurfType, c.hCode);
        // A new projection carries its code in SurfType and leaves Style at 0; a repeated run is
        // what fills in Style.
        EXPECT_EQ(h.Style, 0);
        EXPECT_FLOAT_EQ(h.x1, 0);
        EXPECT_FLOAT_EQ(h.x2, 4);
        EXPECT_FLOAT_EQ(h.y1, c.hy);
        EXPECT_FLOAT_EQ(h.y2, c.hy);
    }
    if (c.vertical) {
        ASSERT_GT(m.Surfaces.size(), next);
        const TLine& v = m.Surfaces[next++];
        EXPECT_EQ(v.ID, 2005);
        EXPECT_EQ(v.SurfType, c.vCode);
        EXPECT_FLOAT_EQ(v.x1, c.vx);
        EXPECT_FLOAT_EQ(v.y1, 0);
        EXPECT_FLOAT_EQ(v.y2, 3);
    }
    EXPECT_EQ(m.Surfaces.size(), next);
}

INSTANTIATE_TEST_SUITE_P(InclinedSurfaces, BuildProjections, ::testing::ValuesIn(kProjections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InclinedSurfaces, SecondRunRecodesInsteadOfAdding)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(5, 0, 0, 0, 4, 3);
    m.Surfaces[0].Style = kind::InclShaftRising;
    m.BuildProjectionsForInclineSurfaces();
    ASSERT_EQ(m.Surfaces.size(), 3u);
    // The projections 1005 and 2005 now exist, so the count stays at three and their codes go into
    // Style, in the output copy as well.
    m.BuildProjectionsForInclineSurfaces();
    ASSERT_EQ(m.Surfaces.size(), 3u);
    EXPECT_EQ(m.Surfaces[1].Style, kind::Shaft);
    EXPECT_EQ(m.SurfacesScaled[2].Style, kind::LeftFace);
}

}  // namespace
