// normaliser/tests/outlines_test.cpp: outline tracing, measures, containment and the main
// outline with its style codes.
#include "normaliser/geom_model.h"
#include "normaliser/tests/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nrm::TGeomModel;
using nrm::TOutline;
using nrm::test::AddRect;
using nrm::test::LogHas;

// Builds small models in memory and checks how surfaces are joined into closed outlines and how
// those outlines are ranked. Outlines hold indexes into Surfaces, while the log prints surface
// ids, so the two forms of one result look different. The tracing tests let FindAllOutlines do the
// joining. The Containment tests register outlines by hand instead, so area, nesting and the
// choice of the main outline are tested without depending on tracing. FindMainOutline leaves one
// style code per outline in OutlineStyles.
TEST(OutlineTracing, RectangleIsOneOutlineOrientedWithItsTopLeftToRight)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 10, 5, 3);  // bottom 3, right 4, top 5, left 6
    m.FindAllOutlines();
    ASSERT_EQ(m.Outlines.size(), 1u);
    EXPECT_TRUE(LogHas(m, "Check: -3-4-5-6"));
    // The trace ran 3-4-5-6 and was then turned round for the orientation: indexes 3, 2, 1, 0 are
    // ids 6, 5, 4, 3.
    EXPECT_EQ(m.Outlines[0], (TOutline{3, 2, 1, 0}));
    EXPECT_TRUE(LogHas(m, "Outline # 0: 6  5  4  3  "));
    // Walking the outline, the top edge (index 2) goes from x 0 to x 10.
    const auto& o = m.Outlines[0];
    const auto pos = std::find(o.begin(), o.end(), 2) - o.begin();
    // Adding 3 modulo 4 steps back by one without going negative. Index 2 stands at position 1, so
    // (1 + 3) % 4 = 0 gives index 3, the left edge.
    const nrm::TLine& before = m.Surfaces[std::size_t(o[std::size_t((pos + 3) % 4)])];
    EXPECT_FLOAT_EQ(std::min(before.x1, before.x2), 0.0f);  // the left edge comes before the top
}

TEST(OutlineTracing, OpenChainIsDeleted)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(1, 0, 0, 0, 10, 0);
    m.AddSurface(2, 0, 10, 0, 10, 10);
    // The chain is long enough at three surfaces, but its ends (0, 0) and (20, 10) do not meet, so
    // it is dropped as open and not as short.
    m.AddSurface(3, 0, 10, 10, 20, 10);
    m.FindAllOutlines();
    EXPECT_TRUE(m.Outlines.empty());
    EXPECT_TRUE(LogHas(m, "Delete not closed: 1  2  3  "));
}

TEST(OutlineTracing, TwoTouchingSurfacesAreTooShort)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(3, 0, 0, 0, 10, 0);
    m.AddSurface(4, 0, 10, 0, 10, 10);
    m.FindAllOutlines();
    EXPECT_TRUE(m.Outlines.empty());
    // This pair is open as well, yet the log gives its length as the reason.
    EXPECT_TRUE(LogHas(m, "Delete short: 3  4  "));
}

TEST(OutlineTracing, ProjectionSurfacesNeverEnterAnOutline)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 10, 5, 1);
    // Both extra surfaces lie exactly on the bottom and right edges, so by their end points alone
    // they could be joined into the outline.
    m.AddSurface(1005, 7, 0, 0, 10, 0);
    m.AddSurface(2005, 1, 10, 0, 10, 5);
    m.FindAllOutlines();
    ASSERT_EQ(m.Outlines.size(), 1u);
    EXPECT_FALSE(m.IsSurfaceinOutlines(4));
    EXPECT_FALSE(m.IsSurfaceinOutlines(5));
}

TEST(OutlineTracing, EmptyModelGivesNothing)
{
    TGeomModel m("M", 10, 10);
    const std::size_t lines = m.Log.size();
    m.FindAllOutlines();
    EXPECT_TRUE(m.Outlines.empty());
    // Counted against the lines present after construction: a run without surfaces must not log
    // anything.
    EXPECT_EQ(m.Log.size(), lines);
}

TEST(OutlineTracing, SteppedShaftIsOneClosedOutline)
{
    TGeomModel m("M", 10, 10);
    // A stepped half-contour: axis at y 0, diameters 40 and 20, lengths 30 and 50.
    m.AddSurface(1, 4, 0, 0, 80, 0);
    m.AddSurface(2, 6, 80, 0, 80, 20);
    m.AddSurface(3, 7, 80, 20, 30, 20);
    m.AddSurface(4, 6, 30, 20, 30, 40);
    m.AddSurface(5, 7, 30, 40, 0, 40);
    // Ends at (0, 0), where surface 1 starts, and so closes the chain.
    m.AddSurface(6, 1, 0, 40, 0, 0);
    m.FindAllOutlines();
    ASSERT_EQ(m.Outlines.size(), 1u);
    EXPECT_EQ(m.Outlines[0].size(), 6u);
    EXPECT_TRUE(m.CheckContours());
}

class Containment : public ::testing::Test {
protected:
    Containment() : m("M", 10, 10) {}
    void rect(float x0, float y0, float x1, float y1, std::int32_t id)
    {
        // Must be read before AddRect, because the outline is made of the four indexes that
        // AddRect is about to fill, whatever ids they get.
        const std::int32_t first = std::int32_t(m.Surfaces.size());
        AddRect(m, x0, y0, x1, y1, id);
        m.AddOutline({first, first + 1, first + 2, first + 3});
        m.FitSource();  // keeps the box current for the test rays
    }
    TGeomModel m;
};

TEST_F(Containment, AreaIgnoresDirection)
{
    rect(0, 0, 10, 5, 1);
    EXPECT_FLOAT_EQ(m.OutlineSquare(0), 50.0f);
    nrm::ReverseIntArray(m.Outlines[0]);
    // Reversing the walk would flip the sign of a plain signed area, so this holds the result to
    // the size alone.
    EXPECT_FLOAT_EQ(m.OutlineSquare(0), 50.0f);
    // Outline 3 does not exist, and the answer is zero.
    EXPECT_FLOAT_EQ(m.OutlineSquare(3), 0.0f);
    // The perimeter: 2 * (10 + 5) = 30.
    EXPECT_DOUBLE_EQ(m.OutlineLength(0), 30.0);
}

TEST_F(Containment, PointTests)
{
    rect(0, 0, 10, 5, 1);
    EXPECT_TRUE(m.IsPointInsideOutline({5, 2.5f}, 0, false));
    // The point lies on the bottom edge and counts as inside with the last argument true.
    EXPECT_TRUE(m.IsPointInsideOutline({5, 0}, 0, true));
    EXPECT_FALSE(m.IsPointInsideOutline({20, 2}, 0, true));
    // An outline index that does not exist gives false.
    EXPECT_FALSE(m.IsPointInsideOutline({5, 2.5f}, 1, true));
}

TEST_F(Containment, InnerRectangleIsInternal)
{
    rect(0, 0, 100, 50, 1);
    rect(20, 10, 40, 30, 11);
    // A starting value that is no valid result shows that the call really writes the parent.
    std::int32_t parent = -7;
    EXPECT_TRUE(m.IsParentOutlineExists(1, parent, true));
    EXPECT_EQ(parent, 0);
    EXPECT_TRUE(LogHas(m, "Outline 0 is parent for outline 1"));
    nrm::TIntArray children;
    EXPECT_TRUE(m.IsChildOutlineExists(0, children, true));
    EXPECT_EQ(children, (nrm::TIntArray{1}));
    EXPECT_TRUE(m.FindMainOutline());
    EXPECT_EQ(m.OutlineStyles, (std::vector<std::int32_t>{nrm::OS_Main, nrm::OS_Internal}));
    EXPECT_TRUE(LogHas(m, "Main Outline: 1  2  3  4  "));
    EXPECT_TRUE(LogHas(m, "OutlineStyle 0 OS_Main"));
    EXPECT_TRUE(LogHas(m, "OutlineStyle 1 OS_Internal"));
}

TEST_F(Containment, ChildSharingASurfaceIsAdjacent)
{
    rect(0, 0, 100, 50, 1);
    m.AddSurface(21, 0, 100, 0, 50, 25);
    m.AddSurface(22, 0, 50, 25, 0, 0);
    // The triangle reuses index 0, the rectangle's bottom, and adds indexes 4 and 5. It lies
    // inside the rectangle, but the shared surface makes it adjacent and not internal.
    m.AddOutline({0, 4, 5});
    EXPECT_TRUE(m.FindMainOutline());
    EXPECT_EQ(m.OutlineStyles, (std::vector<std::int32_t>{nrm::OS_Main, nrm::OS_Adjacent}));
}

TEST_F(Containment, DisjointRectanglesLargerIsMainOtherOutside)
{
    rect(0, 0, 100, 50, 1);
    rect(200, 0, 210, 10, 11);
    EXPECT_TRUE(m.FindMainOutline());
    EXPECT_EQ(m.OutlineStyles, (std::vector<std::int32_t>{nrm::OS_Main, nrm::OS_Outside}));
}

TEST_F(Containment, EqualAreasMakeTheLaterOneMain)
{
    rect(0, 0, 10, 10, 1);
    rect(50, 0, 60, 10, 11);
    EXPECT_TRUE(m.FindMainOutline());
    // Both areas are 100. On a tie the later outline takes over, so the order in which outlines
    // are added matters.
    EXPECT_EQ(m.OutlineStyles, (std::vector<std::int32_t>{nrm::OS_Outside, nrm::OS_Main}));
}

TEST_F(Containment, SecondLevelNestingIsUnknown)
{
    rect(0, 0, 100, 100, 1);
    rect(10, 10, 90, 90, 11);
    rect(20, 20, 80, 80, 21);
    EXPECT_TRUE(m.FindMainOutline());
    // The third square lies inside the internal one as well as the main one, and only the first
    // level below the main outline is classed as internal.
    EXPECT_EQ(m.OutlineStyles, (std::vector<std::int32_t>{nrm::OS_Main, nrm::OS_Internal, nrm::OS_Unknown}));
}

TEST(MainOutline, NoOutlinesLeavesStylesAsTheyWere)
{
    TGeomModel m("M", 10, 10);
    // A leftover value that must survive, since the call returns false without touching the
    // styles.
    m.OutlineStyles = {9};
    EXPECT_FALSE(m.FindMainOutline());
    EXPECT_EQ(m.OutlineStyles, (std::vector<std::int32_t>{9}));
}

TEST(Projections, FoundOnlyForInclinedSurfacesWithMatchingRange)
{
    TGeomModel m("M", 10, 10);
    // Spans x 0 to 40 and y 0 to 30; a projection must cover the same range on its own axis to be
    // accepted.
    m.AddSurface(5, 8, 0, 0, 40, 30);
    m.AddSurface(1005, 7, 0, 0, 40, 0);
    m.AddSurface(2005, 1, 40, 0, 40, 30);
    m.AddSurface(1006, 7, 0, 0, 20, 0);  // touches but spans another range
    std::int32_t k = -5;
    EXPECT_TRUE(m.FindProjectionX(0, k));
    EXPECT_EQ(k, 1);
    EXPECT_TRUE(m.FindProjectionY(0, k));
    EXPECT_EQ(k, 2);
    EXPECT_FALSE(m.FindProjectionX(1, k));
    // A failed search overwrites the earlier result 2 with -1, so an old index cannot be mistaken
    // for a hit.
    EXPECT_EQ(k, -1);
}

}  // namespace
