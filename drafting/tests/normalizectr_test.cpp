// drafting/tests/normalizectr_test.cpp: lengthening of short contour segments.
#include "drafting/tvl_normalizectr.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace tvl;

// pts must not be empty, as front() is read at once. n points give n entries; the callers pass the
// last point as axisStart too, so entry 0 closes the ring.
TContourList ring(std::initializer_list<TPointF> pts, TPointF axisStart)
{
    // Entry 0 runs from axisStart to the first point; entries 1..n join the points in order.
    TContourList c;
    const std::vector<TPointF> v(pts);
    c.push_back({axisStart, v.front()});
    for (std::size_t i = 0; i + 1 < v.size(); ++i) c.push_back({v[i], v[i + 1]});
    return c;
}

void expectPoint(TPointF p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-3);
    EXPECT_NEAR(p.y, y, 1e-3);
}

void expectJoined(const TContourList& c)
{
    for (std::size_t i = 1; i + 1 < c.size(); ++i) expectPoint(c[i + 1].p1, c[i].p2.x, c[i].p2.y);
}

TEST(NormalizeContour, LongSegmentsStayAsTheyAre)
{
    TContourList c = ring({{0, 0}, {0, 20}, {30, 20}, {30, 40}, {60, 40}, {60, 0}}, {60, 0});
    const TContourList before = c;
    EXPECT_EQ(NormalizeSurfsListCTR(c, 13.0f), 0);
    for (std::size_t i = 0; i < c.size(); ++i) {
        expectPoint(c[i].p1, before[i].p1.x, before[i].p1.y);
        expectPoint(c[i].p2, before[i].p2.x, before[i].p2.y);
    }
}

TEST(NormalizeContour, SegmentAlongTheAxisGetsTheMinimum)
{
    TContourList c = ring({{0, 0}, {0, 20}, {4, 20}, {4, 40}, {60, 40}, {60, 0}}, {60, 0});
    ASSERT_FALSE(c.size() % 2);
    EXPECT_EQ(NormalizeSurfsListCTR(c, 13.0f), 1);
    // Entry 2 is 4 long and grows by 9 to the minimum of 13. Entry 3 moves along whole, and entry
    // 4, parallel to entry 2, absorbs the 9 at its start, so its end stays at 60.
    expectPoint(c[2].p2, 13, 20);
    expectPoint(c[3].p1, 13, 20);
    expectPoint(c[3].p2, 13, 40);
    expectPoint(c[4].p1, 13, 40);
    expectPoint(c[4].p2, 60, 40);
    expectJoined(c);
}

TEST(NormalizeContour, SegmentAgainstTheFirstGrowsByTwentyPercentMore)
{
    std::vector<std::string> errors;
    TNormalizeCTR n([&](const std::string&, const std::string& t) { errors.push_back(t); });
    TContourList c = ring({{0, 0}, {0, 40}, {30, 40}, {30, 36}, {60, 36}, {60, 0}}, {60, 0});
    EXPECT_EQ(n.NormalizeSurfsListCTR(c, 13.0f), 1);
    // Entry 3 runs against entry 1, so the missing 9 is taken with 20 percent more: 4 + 9 * 1.2 =
    // 14.8, which puts its end at 25.2. Entry 4 goes down with it, and entry 5 gets shorter so
    // that (60, 0) holds.
    expectPoint(c[3].p2, 30, 40 - 14.8f);
    expectPoint(c[4].p1, 30, 25.2f);
    expectPoint(c[5].p1, 60, 25.2f);
    expectPoint(c[5].p2, 60, 0);
    expectJoined(c);
    EXPECT_TRUE(errors.empty());
}

TEST(NormalizeContour, SlantedShortSegmentIsReportedAndScaled)
{
    std::vector<std::string> errors;
    TNormalizeCTR n([&](const std::string& cap, const std::string& t) { errors.push_back(cap + "|" + t); });
    TContourList c = ring({{0, 0}, {0, 20}, {30, 20}, {33, 24}, {60, 24}, {60, 0}}, {60, 0});
    EXPECT_EQ(n.NormalizeSurfsListCTR(c, 13.0f), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Нормализация контура|Ошибка трансформации геометрии контура");
    // From (30, 20) to (33, 24) is 5; the missing 8 is again taken 1.2 times, giving 14.6. The
    // report does not stop the work: the segment is still lengthened and counted.
    EXPECT_NEAR(GetDistance(c[3].p1, c[3].p2), 5 + 8 * 1.2f, 1e-3);
}

TEST(NormalizeContour, NeighboursFollowTheHoleRing)
{
    TNormalizeCTR n;
    TContourList hole(5);  // odd: a contour with a hole
    int b = 0, g = 0, y = 0;
    // The hole flag is kept in n and set from the list given here, so this call is repeated before
    // the list of other parity is asked about.
    n.InitContourAnglesAndCheckCTR_HOLE(hole);
    EXPECT_TRUE(n.hasHole());
    n.GetColor3SurfsIndexes(hole, 4, b, g, y);
    // With a hole, entry 0 is left out of the ring 1..4: behind 4 comes 1, then 2.
    EXPECT_EQ(std::make_tuple(b, g, y), std::make_tuple(3, 1, 2));
    TContourList noHole(6);
    n.InitContourAnglesAndCheckCTR_HOLE(noHole);
    n.GetColor3SurfsIndexes(noHole, 5, b, g, y);
    EXPECT_EQ(std::make_tuple(b, g, y), std::make_tuple(4, 0, 1));
    n.GetColor3SurfsIndexes(noHole, 4, b, g, y);
    EXPECT_EQ(std::make_tuple(b, g, y), std::make_tuple(3, 5, 0));
    n.GetColor3SurfsIndexes(noHole, 1, b, g, y);
    // Without a hole, entry 0 is passed going forward, 5 to 0 to 1, but not going back: before 1
    // comes 5.
    EXPECT_EQ(std::make_tuple(b, g, y), std::make_tuple(5, 2, 3));
}

TEST(NormalizeContour, CrossedSegmentIsClearedByTenPercentMore)
{
    TNormalizeCTR n;
    // Red (entry 2) ends at x 13; entry 4 stands across it at x 11, two units before its end.
    TContourList c = ring({{0, 0}, {0, 30}, {13, 30}, {13, 40}, {11, 40}, {11, 25}, {60, 25}, {60, 0}}, {60, 0});
    n.InitContourAnglesAndCheckCTR_HOLE(c);
    float shift = 0;
    // Entry 5, from (11, 40) to (11, 25), cuts red's row y 30 at x 11. Red ends at 13, an overlap
    // of 2, and ten percent more makes 2.2.
    EXPECT_EQ(n.GetCrossCheckContourSurfsList(c, 2, shift), 5);
    EXPECT_NEAR(shift, 2.2f, 1e-4);
    n.ShiftContourSurfsListViaRedSurf(c, 2, shift);
    expectPoint(c[2].p1, -2.2f, 30);
    expectPoint(c[2].p2, 10.8f, 30);
    // Entry 6 runs along red: it absorbs the shift at its start.
    expectPoint(c[6].p1, 8.8f, 25);
    expectPoint(c[6].p2, 60, 25);
}

TEST(NormalizeContour, LeftwardDirectionsMatchAcrossMinusPi)
{
    EXPECT_TRUE(SameDirection(std::numbers::pi, -std::numbers::pi + 0.01));
    EXPECT_TRUE(SameDirection(0.05, -0.04));
    EXPECT_FALSE(SameDirection(0, std::numbers::pi / 2));
    // A leftward segment whose dy is a vanishing negative number still runs along the axis.
    TNormalizeCTR n;
    TContourList c = ring({{60, 0}, {60, 20}, {56, 19.9999f}, {56, 30}, {0, 30}, {0, 0}}, {0, 0});
    n.InitContourAnglesAndCheckCTR_HOLE(c);
    // dy is about -0.0001 here, so atan2 would give an angle just above -pi instead of pi; the
    // segment must still count as running along the axis, with no error recorded.
    EXPECT_EQ(n.GetSelfInitDirViaContourAng(c, 2), 1);
    EXPECT_EQ(n.errorCount(), 0);
}

}  // namespace
