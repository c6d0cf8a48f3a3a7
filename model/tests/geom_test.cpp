// model/tests/geom_test.cpp: plane geometry and the placement of dimension lines.
#include "model/tvl_geom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tvl;

constexpr float kEps = 1e-3f;  // single-precision results of a few operations

// A failure is reported at the two checks below and not at the call, so the printed values have to
// tell which point was wrong.
void expectPoint(TPointF p, float x, float y)
{
    EXPECT_NEAR(p.x, x, kEps);
    EXPECT_NEAR(p.y, y, kEps);
}

TEST(Geom, AnglesAndPolar)
{
    // angle2points answers in radians, while Polar, called with true as its last argument, takes
    // degrees: 90 and length 2 lead to (0, 2).
    EXPECT_NEAR(angle2points(TPointF{0, 0}, TPointF{0, 1}), M_PI / 2, 1e-9);
    EXPECT_NEAR(angle2points(TPointF{0, 0}, TPointF{-1, 0}), M_PI, 1e-9);
    expectPoint(Polar(TPointF{0, 0}, 90, 2, true), 0, 2);
    // Zero counts as positive, so the sign can be used as a factor without wiping out the product.
    EXPECT_FLOAT_EQ(Sign_NO_ZERRO(0), 1);
    EXPECT_FLOAT_EQ(Sign_NO_ZERRO(-0.1f), -1);
    EXPECT_EQ(CovertFloatPointToIntPoint({2.5f, 3.5f}).X, 2);  // halves to even
    EXPECT_EQ(CovertFloatPointToIntPoint({2.5f, 3.5f}).Y, 4);
    // 1.26 times 10 is 12.6 and gives 13: the scaled value is rounded, not cut off.
    EXPECT_EQ(ConvertFloatToIntPoint({1.26f, 2.0f}, 10, 10).X, 13);
    expectPoint(PointToPointFloatViaAntiScale({25, 50}, 10, 10), 2.5f, 5.0f);
    EXPECT_TRUE(IsFloatsEQ(1000.0, 1000.05, 0));  // tolerance scaled to the values
    // The difference 0.001 is smaller than the 0.05 accepted above, but relative to 1 it is a
    // thousandth, against 0.00005 relative to 1000.
    EXPECT_FALSE(IsFloatsEQ(1.0, 1.001, 0));
    // One marker coordinate is enough to make the whole point count as none; the 3 is an ordinary
    // value.
    EXPECT_TRUE(Is_NONE_POINT({-65535, 3}));
    // The marker -11111 in one coordinate makes the line unusable, and so does a length of about
    // 0.00001 in the next check.
    EXPECT_FALSE(Is2pointsLineGood(-11111, 0, 1, 1));
    EXPECT_FALSE(Is2pointsLineGood(1, 1, 1.00001f, 1));
    EXPECT_TRUE(Is2pointsLineGood(0, 0, 1, 1));
}

TEST(Geom, MinMax)
{
    // The search starts from 65535, so larger coordinates never replace it: 70000 and 80000 still
    // give 65535, the same answer as an empty list.
    EXPECT_EQ(GetPointsMinX({{70000, 1}, {80000, 2}}), 65535);
    EXPECT_EQ(GetPointsMinX({}), 65535);
    // The maximum works the other way round from -65535, which -70000 cannot raise.
    EXPECT_EQ(GetPointsMaxY({{1, -70000}}), -65535);
    // The limits are taken for x and y separately: -2 comes from the second point and 5 from the
    // first.
    const TRectFloat r = GetPointsMinMaxXY({{1, 5}, {-2, 3}});
    EXPECT_FLOAT_EQ(r.xMin, -2);
    EXPECT_FLOAT_EQ(r.yMax, 5);
}

TEST(Geom, LinesAndSegments)
{
    // The lines y = 0 and y = 1 are parallel, yet LinesIntersect does not return the none point
    // for them. Code that must know whether lines meet has to ask IsLinesIntersect.
    const TPointF far = LinesIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1});
    EXPECT_FALSE(Is_NONE_POINT(far));
    // The output is filled with 7 beforehand to show that a negative answer leaves it untouched.
    TPointF res{7, 7};
    EXPECT_FALSE(IsLinesIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}, res));
    expectPoint(res, 7, 7);
    EXPECT_TRUE(IsLinesIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, res));
    expectPoint(res, 1, 1);
    expectPoint(LinesIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}), 1, 1);
    EXPECT_TRUE(IsSegmentsIntersect({0, 0}, {1, 0}, {1, 0}, {1, 1}));   // a shared end point
    EXPECT_FALSE(IsSegmentsIntersect({0, 0}, {1, 0}, {2, 0}, {3, 0}));  // collinear, apart
    EXPECT_TRUE(IsSegmentsIntersect({0, 0}, {2, 0}, {1, 0}, {3, 0}));   // collinear, overlapping
    EXPECT_TRUE(IsSegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    // The lines through these segments cross at (1.5, 1.5), beyond the ends at (1, 1) and (2, 1),
    // so the segments do not meet and SegmentsIntersect gives the none point.
    EXPECT_FALSE(IsSegmentsIntersect({0, 0}, {1, 1}, {3, 0}, {2, 1}));
    EXPECT_TRUE(Is_NONE_POINT(SegmentsIntersect({0, 0}, {1, 1}, {3, 0}, {2, 1})));
    EXPECT_TRUE(IsPointInsideSegment({0, 0}, {4, 0}, {1, 0}));
    EXPECT_FALSE(IsPointInsideSegment({0, 0}, {4, 0}, {5, 0}));
    TPointF a, b;
    // The outside point replaces the end it lies beyond and the order of the ends is kept: 5
    // becomes the new end b, while -1 becomes the new start a.
    ExtendSegmentToExtPoint({0, 0}, {4, 0}, {5, 0}, a, b);
    expectPoint(a, 0, 0);
    expectPoint(b, 5, 0);
    ExtendSegmentToExtPoint({0, 0}, {4, 0}, {-1, 0}, a, b);
    expectPoint(a, -1, 0);
    expectPoint(b, 4, 0);
    // Parallel has a tolerance: the second line rises 0.0004 over a length of 2, a slope of
    // 0.0002, and passes; 0.01 over 2, a slope of 0.005, does not.
    EXPECT_TRUE(AreLinesParallel(0, 0, 1, 0, 0, 1, 2, 1.0004));
    EXPECT_FALSE(AreLinesParallel(0, 0, 1, 0, 0, 1, 2, 1.01));
}

TEST(Geom, RectangleAndRaySnap)
{
    // The length 4 runs along the 90 degree direction from (1, 1) to (1, 5), and the height 2 goes
    // to the left of it, to x = -1. The fifth point repeats the first and closes the outline.
    const TPointFloatArr r = GetRectanglePointArrViaAngleXYLHparams({1, 1}, 4, 2, 90);
    ASSERT_EQ(r.size(), 5u);
    expectPoint(r[1], 1, 5);
    expectPoint(r[2], -1, 5);
    expectPoint(r[4], 1, 1);
    const TPoint snapped = Point2PointRayNormailze({0, 0}, {100, 0}, {50, 3}, 10);
    EXPECT_EQ(snapped.X, 50);
    EXPECT_EQ(snapped.Y, 0);
    // A point behind the start snaps too, so the whole line counts and not just the part from (0,
    // 0) towards (100, 0).
    const TPoint back = Point2PointRayNormailze({0, 0}, {100, 0}, {-50, 3}, 10);
    EXPECT_EQ(back.X, -50);
    EXPECT_EQ(back.Y, 0);
    // This point stands at a right angle to the line, well away from it, and comes back unchanged.
    const TPoint kept = Point2PointRayNormailze({0, 0}, {100, 0}, {0, 50}, 10);
    EXPECT_EQ(kept.X, 0);
    EXPECT_EQ(kept.Y, 50);
}

TEST(Geom, DimensionBetweenTwoEndFaces)
{
    // The surfaces are the verticals x = 0 and x = 20. The 4 is measured from the reference point
    // (0, 0) along the surface, which puts the dimension line at y = 4; Line1 and Line2 lead from
    // its ends back to the surfaces.
    const TDimGeom g = CalcDimPointsVia2SurfsAndMetrix(4, {0, 0}, {0, 10}, {20, 0}, {20, 10}, 0, 0);
    expectPoint(g.pMetrix, 0, 0);
    expectPoint(g.MainLine.p1, 0, 4);
    expectPoint(g.MainLine.p2, 20, 4);
    expectPoint(g.MainLineMid, 10, 4);
    expectPoint(g.Line1.p1, 0, 4);
    expectPoint(g.Line1.p2, 0, 0);
    expectPoint(g.Line2.p1, 20, 4);
    expectPoint(g.Line2.p2, 20, 0);

    // The other order: the reference point lies on the second segment, and the dimension line
    // still runs from the first segment's line to the second's.
    const TDimGeom h = CalcDimPointsVia2SurfsAndMetrix(4, {20, 0}, {20, 10}, {0, 0}, {0, 10}, 0, 0);
    expectPoint(h.pMetrix, 0, 0);
    expectPoint(h.MainLine.p1, 20, 4);
    expectPoint(h.MainLine.p2, 0, 4);
}

TEST(Geom, DefaultTextPositionAndMoves)
{
    // With a text size of 2.5 the default offset is half of it to the left and one size up. Added
    // to the middle (10, 4), this gives the text point (8.75, 6.5).
    const TDimGeom g = CalcMetrix(4, {0, 0}, {0, 10}, {20, 0}, {20, 10}, 0, 0, 2.5f);
    EXPECT_FLOAT_EQ(g.DimTextX, -1.25f);
    EXPECT_FLOAT_EQ(g.DimTextY, 2.5f);
    expectPoint(g.TextPoint, 8.75f, 6.5f);
    // The offsets are found again from the new text point: (12, 9) minus the middle (10, 4) is (2,
    // 5).
    const TDimGeom moved = CorrectDimGeomTxTyViaNewTextPoint(g, {12, 9});
    EXPECT_NEAR(moved.DimTextX, 2, kEps);
    EXPECT_NEAR(moved.DimTextY, 5, kEps);
    EXPECT_NEAR(calcNewDimLinePosDeltaMetrix(g, {5, 4}, {5, 7}), 3, kEps);   // along the surface
    EXPECT_NEAR(calcNewDimLinePosDeltaMetrix(g, {5, 4}, {5, 1}), -3, kEps);  // against it
    EXPECT_NEAR(calcNewDimLinePosDeltaMetrix(g, {5, 4}, {9, 4}), 0, kEps);   // at right angles
    TDimGeom odd = g;
    // (3, 3) lies on neither surface, so the shift cannot be measured and the marker -11111 is
    // returned. A caller must test for it before adding the result to a position.
    odd.pMetrix = {3, 3};
    EXPECT_FLOAT_EQ(calcNewDimLinePosDeltaMetrix(odd, {5, 4}, {5, 7}), -11111.0f);
}

TEST(Geom, HeatTreatedTrace)
{
    // The trace is drawn one unit beside the surface for 1.2 as well as for -0.5 below: the sign
    // picks the side. The extension line shrinks to a single point.
    const TDimGeom g = CalcMetrix_XTO_COAT(7, {0, 0}, {0, 9}, {5, 5}, {6, 6}, 1.2f);
    // Side direction: surface direction 90 degrees plus 90: to the left.
    expectPoint(g.MainLine.p1, -1, 0);
    expectPoint(g.MainLine.p2, -1, 9);
    expectPoint(g.Line1.p1, -1, 0);
    expectPoint(g.Line1.p2, -1, 0);
    expectPoint(g.TextPoint, -1.56f, 3);
    EXPECT_FLOAT_EQ(g.Metrix, 1.0f);
    const TDimGeom inside = CalcMetrix_XTO_COAT(7, {0, 0}, {0, 9}, {5, 5}, {6, 6}, -0.5f);
    expectPoint(inside.MainLine.p1, 1, 0);
}

}  // namespace
