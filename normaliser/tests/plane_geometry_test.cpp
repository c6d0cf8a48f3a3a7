// normaliser/tests/plane_geometry_test.cpp: the plane geometry helpers on worked values.
#include "normaliser/plane_geometry.h"
#include "normaliser/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using nrm::PlaneGeometry;
using nrm::TLine;
using nrm::TPoint;
using nrm::test::Seg;

struct PointDistanceCase {
    const char* name;
    TPoint p;
    TLine seg;
    float distance;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the struct. A failing row is then reported by its name instead of by its raw bytes.
void PrintTo(const PointDistanceCase& c, std::ostream* os) { *os << c.name; }

// The point (13, 4) lies past the end (10, 0), so offsets 3 and 4 give 5. For the inclined row the
// foot of (0, 10) on y = x is (5, 5), which gives the root of 50. The point (10.5, 0.5) is within
// the tolerance of an end on both axes and counts as distance 0, not 0.71.
const PointDistanceCase kPointDistance[] = {
    {"perpendicular_foot_inside", {5, 3}, Seg(0, 0, 10, 0), 3.0f},
    {"nearer_end_point", {13, 4}, Seg(0, 0, 10, 0), 5.0f},
    {"on_the_line_beyond_the_end", {20, 0}, Seg(0, 0, 10, 0), 10.0f},
    {"zero_length_segment_measures_to_its_first_end", {3, 4}, Seg(0, 0, 0, 0), 5.0f},
    {"at_an_end_within_tolerance", {10.5f, 0.5f}, Seg(0, 0, 10, 0), 0.0f},
    {"inclined_segment_height", {0, 10}, Seg(0, 0, 10, 10), float(std::sqrt(50.0))},
    {"far_point_is_infinite", {5e9f, 0}, Seg(0, 0, 10, 0), nrm::kInfinity},
};

class DistancePointToSegment : public ::testing::TestWithParam<PointDistanceCase> {};

TEST_P(DistancePointToSegment, MatchesWorkedValue)
{
    const PointDistanceCase& c = GetParam();
    PlaneGeometry g;
    const float d = g.DistancePointToSegment(c.p, c.seg);
    // The difference of two infinities is NaN, so a tolerance comparison would say nothing useful
    // about the far point. That row is checked for being infinite instead.
    if (std::isinf(c.distance)) {
        EXPECT_TRUE(std::isinf(d));
    } else {
        EXPECT_NEAR(d, c.distance, 1e-5);
    }
}

// GoogleTest builds the test names from these strings, so they must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PlaneGeometry, DistancePointToSegment, ::testing::ValuesIn(kPointDistance),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntersectionCase {
    const char* name;
    TLine a, b;
    bool meets;
    // Compared even when meets is false, so a row also fixes what the call writes into the point
    // when there is no meeting.
    TPoint p;
};

void PrintTo(const IntersectionCase& c, std::ostream* os) { *os << c.name; }

// The collinear pair shares x from 4 to 10, and the middle of that stretch is 7. In the last row
// the carrying lines cross at (20, 0), beyond the first segment's end at 10: the result is false,
// but the crossing is still written out.
const IntersectionCase kIntersections[] = {
    {"crossing", Seg(0, 0, 10, 0), Seg(5, -5, 5, 5), true, {5, 0}},
    {"end_to_end_corner", Seg(0, 0, 10, 0), Seg(10, 0, 10, 8), true, {10, 0}},
    {"collinear_overlap_gives_middle_of_shared_stretch", Seg(0, 0, 10, 0), Seg(4, 0, 20, 0), true, {7, 0}},
    {"separate_parallels_give_the_marker", Seg(0, 0, 10, 0), Seg(0, 5, 10, 5), false, {nrm::kNoPoint, nrm::kNoPoint}},
    {"lines_cross_outside_the_segments", Seg(0, 0, 10, 0), Seg(20, -5, 20, 5), false, {20, 0}},
};

class SegmentsIntersection : public ::testing::TestWithParam<IntersectionCase> {};

TEST_P(SegmentsIntersection, MatchesWorkedValue)
{
    const IntersectionCase& c = GetParam();
    PlaneGeometry g;
    // No row expects this start value, so a call that leaves the point untouched fails the checks
    // below.
    TPoint p{123, 456};
    EXPECT_EQ(g.SegmentsIntersection(c.a, c.b, p), c.meets);
    EXPECT_NEAR(p.x, c.p.x, 1e-4);
    EXPECT_NEAR(p.y, c.p.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(PlaneGeometry, SegmentsIntersection, ::testing::ValuesIn(kIntersections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneGeometry, SegmentWithItselfOrItsReversalDoesNotIntersectAndKeepsThePoint)
{
    PlaneGeometry g;
    TPoint p{1, 2};
    EXPECT_FALSE(g.SegmentsIntersection(Seg(0, 0, 10, 0), Seg(0, 0, 10, 0), p));
    EXPECT_FALSE(g.SegmentsIntersection(Seg(0, 0, 10, 0), Seg(10, 0, 0, 0), p));
    // Exact comparison is right here, because the point must keep its old value and is not
    // computed.
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
}

TEST(PlaneGeometry, SamePointIsASquareWindowOfTheTolerance)
{
    PlaneGeometry g;  // tolerance 1.0, as at program start
    // The points are about 1.41 apart but differ by exactly 1 on each axis. The axes are tested
    // separately and the limit itself still counts as the same.
    EXPECT_TRUE(g.SamePoint({0, 0}, {1, 1}));
    EXPECT_FALSE(g.SamePoint({0, 0}, {1.01f, 0}));
    EXPECT_TRUE(PlaneGeometry::SamePoint({0, 0}, {9, -9}, 10.0f));
}

TEST(PlaneGeometry, DirectionFlagsFollowTheTolerance)
{
    const TLine v = Seg(10, 5, 10, 40);
    EXPECT_TRUE(v.IsVertical);
    EXPECT_FALSE(v.IsHorizontal || v.IsIncline);
    const TLine h = Seg(0, 3, 50, 3.5f, 1.0f);  // |A| = 0.5 within 1.0
    EXPECT_TRUE(h.IsHorizontal);
    // These are the coordinates of the line above with a smaller tolerance: the rise of 0.5 now
    // exceeds 0.1, so the same line is inclined.
    const TLine i = Seg(0, 3, 50, 3.5f, 0.1f);
    EXPECT_TRUE(i.IsIncline);
}

TEST(PlaneGeometry, LinesAngle)
{
    PlaneGeometry g;
    EXPECT_NEAR(g.LinesAngle(Seg(0, 0, 0, 10), Seg(0, 0, 10, 10)), 45.0f, 1e-4);
    EXPECT_NEAR(g.LinesAngle(Seg(0, 0, 0, 10), Seg(5, 0, 5, 10)), 0.0f, 1e-6);
    EXPECT_NEAR(g.LinesAngle(Seg(0, 0, 10, 0), Seg(0, 0, 0, 10)), 90.0f, 1e-4);
}

TEST(PlaneGeometry, ParallelOffsetIsTheSignedSmallestDifference)
{
    // The sign comes from first minus second: 10 - 13 = -3 for the vertical pair and 4 - 1 = 3 for
    // the horizontal pair.
    EXPECT_FLOAT_EQ(PlaneGeometry::ParallelOffset(Seg(10, 0, 10, 5), Seg(13, 2, 13, 9)), -3.0f);
    EXPECT_FLOAT_EQ(PlaneGeometry::ParallelOffset(Seg(0, 4, 9, 4), Seg(0, 1, 9, 1)), 3.0f);
}

TEST(PlaneGeometry, AxisOffset)
{
    // Just the coordinate across the axis counts: 10 - 4 = 6 whatever the point's y, and 2 - 5 =
    // -3 whatever its x.
    EXPECT_FLOAT_EQ(PlaneGeometry::AxisOffset(Seg(10, 0, 10, 5), {4, 100}), 6.0f);
    EXPECT_FLOAT_EQ(PlaneGeometry::AxisOffset(Seg(0, 2, 8, 2), {100, 5}), -3.0f);
}

TEST(PlaneGeometry, StepAlongSegment)
{
    PlaneGeometry g;
    TPoint q;
    EXPECT_TRUE(g.StepAlongSegment(Seg(0, 0, 0, 10), {0, 0}, q, 2.0f));
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 2.0f);
    // A step of 2 from y = 8 lands on the end at 10. The result is false there, yet the point is
    // still written, unlike in the too-short case below.
    EXPECT_FALSE(g.StepAlongSegment(Seg(0, 0, 0, 10), {0, 8}, q, 2.0f));
    EXPECT_FLOAT_EQ(q.y, 10.0f);
    // An inclined segment is stepped in y, not along its length.
    EXPECT_TRUE(g.StepAlongSegment(Seg(0, 0, 20, 10), {0, 0}, q, 2.0f));
    // The segment rises 10 over a run of 20, so a step of 2 in y moves x by 4.
    EXPECT_FLOAT_EQ(q.y, 2.0f);
    EXPECT_FLOAT_EQ(q.x, 4.0f);
    // Too short for one step: no point.
    q = {7, 7};
    EXPECT_FALSE(g.StepAlongSegment(Seg(0, 0, 0, 1), {0, 0}, q, 2.0f));
    EXPECT_FLOAT_EQ(q.x, 7.0f);
}

TEST(PlaneGeometry, ListsAndReversal)
{
    PlaneGeometry g;
    g.GeomAccuracy = 0.5f;
    // The value 3.4 is 0.4 from the entry 3.0 and so within 0.5, while 3.6 is 0.6 away. The index
    // lookup below uses no such tolerance.
    EXPECT_TRUE(g.ValueInList(3.4f, {1.0f, 3.0f}));
    EXPECT_FALSE(g.ValueInList(3.6f, {1.0f, 3.0f}));
    EXPECT_TRUE(g.IndexInList(3, {1, 3}));
    EXPECT_FALSE(g.IndexInList(2, {1, 3}));
    std::vector<std::int32_t> v{1, 2, 3, 4, 5};
    nrm::ReverseIntArray(v);
    EXPECT_EQ(v, (std::vector<std::int32_t>{5, 4, 3, 2, 1}));
}

TEST(PlaneGeometry, SegmentsDistanceTakesTheSmallestOfFour)
{
    PlaneGeometry g;
    // The closest pair is the end (10, 0) and the end (12, 3), with offsets 2 and 3, hence the
    // root of 13. The other two end-to-segment distances are much larger.
    EXPECT_NEAR(g.SegmentsDistance(Seg(0, 0, 10, 0), Seg(12, 3, 20, 3)), std::sqrt(13.0f), 1e-5);
}

}  // namespace
