// model/tvl_geom.cpp: plane geometry.
#include "model/tvl_geom.h"

#include <cmath>

namespace tvl {

namespace {
// Plane geometry on float points, from scaling and tolerant comparison through angles and
// intersections to the layout of dimension lines. Angles are in radians, as atan2 gives them,
// unless a name or flag says degrees. CalcMetrix fills in default text offsets and hands over to
// CalcDimPointsVia2SurfsAndMetrix, which builds a TDimGeom from the simpler functions; other
// functions then move its text or measure a drag against it. No state is kept, and _NONE_POINT_ or
// _NONE_VALUE stands for a result that does not exist.
constexpr double kPi = 3.14159265358979323846;
// Only the direction of the ray matters, since LinesIntersect extends its lines without limit.
constexpr double kFarRay = 65535.0;  ///< length of the perpendicular cast to the other surface
}  // namespace

TPointF CreatePointFloat(float x, float y) { return {x, y}; }
TPointF PointFloat(double x, double y) { return {float(x), float(y)}; }
TPointF AddFloatPoints(TPointF a, TPointF b) { return {a.x + b.x, a.y + b.y}; }
TPointF Subtract(TPointF a, TPointF b) { return {a.x - b.x, a.y - b.y}; }
TPoint CovertFloatPointToIntPoint(TPointF p) { return {std::int32_t(std::lrint(p.x)), std::int32_t(std::lrint(p.y))}; }
TPointF CovertIntPointToFloatPoint(TPoint p) { return {float(p.X), float(p.Y)}; }
TPoint ConvertFloatToIntPoint(TPointF p, double xScale, double yScale)
{
    return {std::int32_t(std::lrint(p.x * xScale)), std::int32_t(std::lrint(p.y * yScale))};
}
TPoint PointFloatToPointViaScale(TPointF p, double xScale, double yScale)
{
    return ConvertFloatToIntPoint(p, xScale, yScale);
}
T2Points ConvertFloatToIntPoints2(const T2FloatPoints& p, double xScale, double yScale)
{
    return {ConvertFloatToIntPoint(p.p1, xScale, yScale), ConvertFloatToIntPoint(p.p2, xScale, yScale)};
}
// Undoes ConvertFloatToIntPoint except for the rounding; both scales must be non-zero.
TPointF PointToPointFloatViaAntiScale(TPoint p, double xScale, double yScale)
{
    return {float(p.X / xScale), float(p.Y / yScale)};
}

bool IsFloatsEQ(double r1, double r2, double tol)
{
    // A tol of 0 asks for the default, not for an exact match: 0.0001 of the smaller magnitude,
    // but at least 0.0001. So 1000 and 1000.05 are equal (tolerance 0.1), while 0.5 and 0.6 are
    // not.
    if (tol == 0) tol = std::max(0.0001, 0.0001 * std::min(std::fabs(r1), std::fabs(r2)));
    return std::fabs(r1 - r2) <= tol;
}
bool IsPointsEQ(TPointF t1, TPointF t2, float tol)
{
    // Each axis is tested by itself, and strictly, so a tol of 0 matches nothing, not even
    // identical points.
    return std::fabs(t1.x - t2.x) < tol && std::fabs(t1.y - t2.y) < tol;
}
bool IsPointFloatEqual(TPointF t1, TPointF t2) { return IsPointsEQ(t1, t2, PointTolerance); }
// One coordinate holding the marker value is enough to count as no point.
bool Is_NONE_POINT(TPointF p) { return p.x == _NONE_POINT_.x || p.y == _NONE_POINT_.y; }
float Sign_NO_ZERRO(float x) { return x < 0 ? -1.0f : 1.0f; }
// Widened to double before subtracting, so that distant integer coordinates cannot overflow.
float GetDistance(TPoint P1, TPoint P2) { return float(std::hypot(double(P2.X) - P1.X, double(P2.Y) - P1.Y)); }
float GetDistance(TPointF P1, TPointF P2) { return float(std::hypot(double(P2.x) - P1.x, double(P2.y) - P1.y)); }
double angle2points(float x1, float y1, float x2, float y2) { return std::atan2(double(y2) - y1, double(x2) - x1); }
double angle2points(TPointF p1, TPointF p2) { return angle2points(p1.x, p1.y, p2.x, p2.y); }
double angle2points(TPoint p1, TPoint p2) { return std::atan2(double(p2.Y) - p1.Y, double(p2.X) - p1.X); }
TPointF Polar(TPointF p, double angle, double dist, bool convertDegreesToPI)
{
    if (convertDegreesToPI) angle = angle / 180.0 * kPi;
    return {float(p.x + dist * std::cos(angle)), float(p.y + dist * std::sin(angle))};
}
TPointF Polar(TPoint p, double angle, double dist, bool convertDegreesToPI)
{
    return Polar(CovertIntPointToFloatPoint(p), angle, dist, convertDegreesToPI);
}

// The starting value is also the answer for an empty list: 65535 for the two minimum functions,
// -65535 for the two maximum ones. Coordinates are expected to lie between these limits.
std::int32_t GetPointsMinX(const std::vector<TPoint>& pts)
{
    std::int32_t m = 65535;
    for (const TPoint& p : pts) m = std::min(m, p.X);
    return m;
}
std::int32_t GetPointsMinY(const std::vector<TPoint>& pts)
{
    std::int32_t m = 65535;
    for (const TPoint& p : pts) m = std::min(m, p.Y);
    return m;
}
std::int32_t GetPointsMaxX(const std::vector<TPoint>& pts)
{
    std::int32_t m = -65535;
    for (const TPoint& p : pts) m = std::max(m, p.X);
    return m;
}
std::int32_t GetPointsMaxY(const std::vector<TPoint>& pts)
{
    std::int32_t m = -65535;
    for (const TPoint& p : pts) m = std::max(m, p.Y);
    return m;
}
TRectFloat GetPointsMinMaxXY(const std::vector<TPointF>& pts)
{
    // Starts inside out, so the first point sets all four sides; an empty list returns it that
    // way, with xMin above xMax.
    TRectFloat r{4294967296.0f, 4294967296.0f, -4294967296.0f, -4294967296.0f};
    for (const TPointF& p : pts) {
        r.xMin = std::min(r.xMin, p.x);
        r.yMin = std::min(r.yMin, p.y);
        r.xMax = std::max(r.xMax, p.x);
        r.yMax = std::max(r.yMax, p.y);
    }
    return r;
}
bool Is2pointsLineGood(float x1, float y1, float x2, float y2)
{
    for (float v : {x1, y1, x2, y2})
        if (v == _NONE_VALUE) return false;
    // Ends closer than PointTolerance on both axes give no usable direction.
    return !IsPointFloatEqual({x1, y1}, {x2, y2});
}
bool AreLinesParallel(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    // The cross product is not divided by the lengths, so longer segments must be more nearly
    // parallel to pass. A segment of zero length counts as parallel to anything.
    return std::fabs((x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)) <= SingleTolerance;
}

// Works on endless lines, using determinants. For (0,0)-(2,2) and (0,2)-(2,0), detA = 0, detB = -4
// and d = -8, which gives (1,1).
TPointF LinesIntersect(TPointF A1, TPointF A2, TPointF B1, TPointF B2)
{
    const double dAx = double(A1.x) - A2.x, dAy = double(A1.y) - A2.y;
    const double dBx = double(B1.x) - B2.x, dBy = double(B1.y) - B2.y;
    const double detA = double(A1.x) * A2.y - double(A1.y) * A2.x;
    const double detB = double(B1.x) * B2.y - double(B1.y) * B2.x;
    double d = dAx * dBy - dAy * dBx;
    // Avoids dividing by zero for parallel lines. No marker is returned for them, so a caller that
    // must tell them apart has to use IsLinesIntersect or test beforehand.
    if (std::fabs(d) < FloatTolerance) d = FloatTolerance;
    return {float((detA * dBx - dAx * detB) / d), float((detA * dBy - dAy * detB) / d)};
}

bool IsLinesIntersect(TPointF p1, TPointF p2, TPointF p3, TPointF p4, TPointF& res)
{
    // Each line is written as a*x + b*y + c = 0, and the two equations are solved by Cramer's
    // rule. When the lines are parallel, res is left untouched.
    const double a1 = double(p2.y) - p1.y, b1 = double(p1.x) - p2.x, c1 = double(p2.x) * p1.y - double(p1.x) * p2.y;
    const double a2 = double(p4.y) - p3.y, b2 = double(p3.x) - p4.x, c2 = double(p4.x) * p3.y - double(p3.x) * p4.y;
    const double v = a1 * b2 - a2 * b1;
    if (std::fabs(v) <= PointTolerance) return false;
    res = {float(-(c1 * b2 - c2 * b1) / v), float(-(a1 * c2 - a2 * c1) / v)};
    return true;
}

bool IsSegmentsIntersect(TPointF A1, TPointF A2, TPointF B1, TPointF B2)
{
    // Taking the ends in turn makes the two segments the diagonals of a four-sided figure. They
    // meet exactly when it has no inward corner, that is, when the turns at its corners never
    // differ in sign.
    const TPointF q[4] = {A1, B1, A2, B2};
    int n = 0, p = 0;
    bool f = false;
    for (int i = 0; i < 4; ++i) {
        const TPointF& a = q[(i + 3) % 4];
        const TPointF& c = q[i];
        const TPointF& b = q[(i + 1) % 4];
        const double v = (double(a.x) - c.x) * (double(b.y) - c.y) - (double(a.y) - c.y) * (double(b.x) - c.x);
        if (v > 0) ++p;
        if (v < 0) ++n;
        // Needed when all four points lie on one line and every turn is 0. A corner's neighbours
        // are the ends of the other segment, so f tells that an end lies between them and the
        // segments overlap or touch.
        if ((double(a.x) - c.x) * (double(c.x) - b.x) >= 0 && (double(a.y) - c.y) * (double(c.y) - b.y) >= 0) f = true;
    }
    return (n + p != 0 && n * p == 0) || (n + p == 0 && f);
}

TPointF SegmentsIntersect(TPointF A1, TPointF A2, TPointF B1, TPointF B2)
{
    return IsSegmentsIntersect(A1, A2, B1, B2) ? LinesIntersect(A1, A2, B1, B2) : _NONE_POINT_;
}

// On each axis the distances to the two ends add up to no more than the length only if res lies
// between them. This tests the enclosing box, so res must already be on the line: for (0,0)-(2,2),
// the point (0,2) passes as well.
bool IsPointInsideSegment(TPointF p1, TPointF p2, TPointF res)
{
    return std::fabs(p2.x - p1.x) >= std::fabs(p1.x - res.x) + std::fabs(p2.x - res.x) &&
           std::fabs(p2.y - p1.y) >= std::fabs(p1.y - res.y) + std::fabs(p2.y - res.y);
}

void ExtendSegmentToExtPoint(TPointF p1, TPointF p2, TPointF res, TPointF& pext1, TPointF& pext2)
{
    // The end nearer to res gives way to it; at equal distances p1 is replaced.
    if (GetDistance(res, p2) < GetDistance(res, p1)) {
        pext1 = p1;
        pext2 = res;
    } else {
        pext1 = res;
        pext2 = p2;
    }
}

// Returns a closed outline of five points, the last repeating the first. L runs along the angle
// and H at 90 degrees further: from (0,0) with L = 4, H = 2 and 90 degrees come (0,4), (-2,4) and
// (-2,0).
TPointFloatArr GetRectanglePointArrViaAngleXYLHparams(TPointF XY, float L, float H, float angGradus)
{
    const double r = angGradus * kDegToRad;
    const double ux = std::cos(r), uy = std::sin(r), wx = -std::sin(r), wy = std::cos(r);
    return {XY,
            {float(XY.x + L * ux), float(XY.y + L * uy)},
            {float(XY.x + L * ux + H * wx), float(XY.y + L * uy + H * wy)},
            {float(XY.x + H * wx), float(XY.y + H * wy)},
            XY};
}

// Snaps p3 onto the line through p1 and p2, on either side of p1, if its direction from p1 is
// within angGradusDelta of it. The distance from p1 is kept, apart from rounding; otherwise p3 is
// returned unchanged.
TPoint Point2PointRayNormailze(TPoint p1, TPoint p2, TPoint p3, float angGradusDelta)
{
    const double d = GetDistance(p1, p3);
    double aDim = angle2points(p1, p2), aTmar = angle2points(p1, p3);
    if (aDim < 0) aDim += 2 * kPi;
    if (aTmar < 0) aTmar += 2 * kPi;
    auto within = [&](double a) {
        double g = std::fabs(a - aTmar) * kRadToDeg;
        // Folds differences near a full turn: 359 and 1 degrees differ by 358, which becomes 2.
        // This also covers aRev, which is not shifted to 0..360: -90 against 270 gives 0.
        if (g > 360.0 - angGradusDelta) g = std::fabs(g - 360.0);
        return g < angGradusDelta;
    };
    if (within(aDim)) return CovertFloatPointToIntPoint(Polar(p1, aDim, d));
    const double aRev = angle2points(p2, p1);
    if (within(aRev)) return CovertFloatPointToIntPoint(Polar(p1, aRev, d));
    return p3;
}

int OldStyleGetMetrixIndexFrom4Points(TPointF p1, TPointF p2, TPointF p3, TPointF p4)
{
    // Slot 0 is a filler, so that an index is also the point's number, 1 to 4. On equal distances
    // the later point wins, because the comparisons are strict.
    const float d[5] = {0, GetDistance(pF0, p1), GetDistance(pF0, p2), GetDistance(pF0, p3), GetDistance(pF0, p4)};
    const int i12 = d[1] < d[2] ? 1 : 2;
    const int i34 = d[3] < d[4] ? 3 : 4;
    return d[i12] < d[i34] ? i12 : i34;
}

namespace {

/// The surface direction taken from p1-p2, in 0..π (0 when it reaches π).
double surfaceDirection(TPointF p1, TPointF p2)
{
    // The two directions of a segment differ by π, so the larger is the non-negative one and the
    // order of the points does not matter. Values next to π become 0, which gives horizontal
    // segments a single direction.
    double a = std::max(angle2points(p1, p2), angle2points(p2, p1));
    if (a + 0.001 > kPi) a = 0;
    return a;
}

}  // namespace

// Starts at the point nearest to pF0, goes Metrix along its surface to M1 and crosses at a right
// angle to M2 on the other surface. With surfaces (0,0)-(0,10) and (5,0)-(5,10), Metrix 3 and p1
// nearest, M1 is (0,3), M2 is (5,3) and the middle is (2.5,3).
TDimGeom CalcDimPointsVia2SurfsAndMetrix(float Metrix, TPointF p1, TPointF p2, TPointF p3, TPointF p4, float rDimTx,
                                         float rDimTy)
{
    TDimGeom g;
    g.p1 = p1;
    g.p2 = p2;
    g.p3 = p3;
    g.p4 = p4;
    g.Metrix = Metrix;
    const int k = OldStyleGetMetrixIndexFrom4Points(p1, p2, p3, p4);
    const TPointF pts[5] = {{}, p1, p2, p3, p4};
    const TPointF A1 = pts[k];
    // The other end of the same surface: 1 pairs with 2, and 3 with 4.
    const TPointF A2 = pts[k == 1 ? 2 : k == 2 ? 1 : k == 3 ? 4 : 3];
    const TPointF B1 = k <= 2 ? p3 : p1;
    const TPointF B2 = k <= 2 ? p4 : p2;
    g.pMetrix = A1;
    // Taken from p1-p2 even when the starting point is on p3-p4, so both surfaces are assumed to
    // run in the same direction.
    const double a = surfaceDirection(p1, p2);
    const TPointF M1 = Polar(g.pMetrix, a, Metrix);
    const TPointF R = Polar(M1, a + kPi / 2, kFarRay);
    const TPointF M2 = LinesIntersect(M1, R, B1, B2);
    const TPointF endA = GetDistance(M1, A1) < GetDistance(M1, A2) ? A1 : A2;
    const TPointF endB = GetDistance(M2, B1) < GetDistance(M2, B2) ? B1 : B2;
    g.Line1 = {M1, endA};
    g.Line2 = {M2, endB};
    g.MainLineMid = Polar(M1, angle2points(M1, M2), GetDistance(M1, M2) / 2.0);
    // Keeps the main line running from the p1-p2 surface to the p3-p4 surface, whichever of them
    // M1 is on.
    g.MainLine = k <= 2 ? T2FloatPoints{M1, M2} : T2FloatPoints{M2, M1};
    g.DimTextX = rDimTx;
    g.DimTextY = rDimTy;
    g.TextPoint = {g.MainLineMid.x + rDimTx, g.MainLineMid.y + rDimTy};
    return g;
}

TDimGeom CalcMetrix(float Metrix, TPointF p1, TPointF p2, TPointF p3, TPointF p4, float rDimTx, float rDimTy,
                    float hText)
{
    // An offset of about 0 counts as not set, separately for each axis: a text height of 4 gives
    // -2 across and 4 up.
    if (IsFloatsEQ(rDimTx, 0, FloatTolerance)) rDimTx = -hText / 2;
    if (IsFloatsEQ(rDimTy, 0, FloatTolerance)) rDimTy = hText;
    return CalcDimPointsVia2SurfsAndMetrix(Metrix, p1, p2, p3, p4, rDimTx, rDimTy);
}

// Draws a line parallel to p1-p2, 1 unit away on the side given by the sign of vec, with the text
// a third of the way along. For (0,0)-(9,0) and vec 1.2, the line is (0,1)-(9,1) and the text
// point (3,1.56).
TDimGeom CalcMetrix_XTO_COAT(float /*Metrix*/, TPointF p1, TPointF p2, TPointF p3, TPointF p4, float vec)
{
    TDimGeom g;
    g.p1 = p1;
    g.p2 = p2;
    g.p3 = p3;
    g.p4 = p4;
    const double a = surfaceDirection(p1, p2);
    const double s = vec > 0 ? 1.0 : vec < 0 ? -1.0 : 0.0;
    const double side = a + s * kPi / 2;
    const TPointF T1 = Polar(p1, side, 1.0);
    const TPointF T2 = Polar(p2, side, 1.0);
    g.MainLine = {T1, T2};
    // Lines of zero length, as this layout has no extension lines.
    g.Line1 = {T1, T1};
    g.Line2 = {T2, T2};
    const TPointF t0 = Polar(p1, side, std::fabs(vec) * 1.3);
    g.TextPoint = Polar(t0, angle2points(T1, T2), GetDistance(T1, T2) / 3.0);
    g.Metrix = 1.0f;
    g.pMetrix = p1;
    g.MainLineMid = {(T1.x + T2.x) / 2, (T1.y + T2.y) / 2};
    // Stored relative to the middle of the line, as in the other layout, so that TextPoint is
    // MainLineMid plus the offsets. Code that moves the text must update both.
    g.DimTextX = g.TextPoint.x - g.MainLineMid.x;
    g.DimTextY = g.TextPoint.y - g.MainLineMid.y;
    return g;
}

TDimGeom CorrectDimGeomTxTyViaNewTextPoint(const TDimGeom& OldDimGeom, TPointF NewUserRealPoint)
{
    TDimGeom g = OldDimGeom;
    g.TextPoint = NewUserRealPoint;
    g.DimTextX = NewUserRealPoint.x - g.MainLineMid.x;
    g.DimTextY = NewUserRealPoint.y - g.MainLineMid.y;
    return g;
}

TPointF GetMetrixPoint_Vector_Point(const TDimGeom& g)
{
    // Exact comparison works because pMetrix is a plain copy of one of the four points.
    auto same = [](TPointF a, TPointF b) { return a.x == b.x && a.y == b.y; };
    if (same(g.p1, g.pMetrix)) return g.p2;
    if (same(g.p2, g.pMetrix)) return g.p1;
    if (same(g.p3, g.pMetrix)) return g.p4;
    if (same(g.p4, g.pMetrix)) return g.p3;
    return _NONE_POINT_;
}

float calcNewDimLinePosDeltaMetrix(const TDimGeom& DimGeomSet, TPointF pOldDimID, TPointF pNewDimID)
{
    const TPointF far = GetMetrixPoint_Vector_Point(DimGeomSet);
    if (Is_NONE_POINT(far)) return _NONE_VALUE;
    const double drag = angle2points(pOldDimID, pNewDimID);
    const double dir = angle2points(DimGeomSet.pMetrix, far);
    // The part of the drag that runs along the surface, from pMetrix towards its other end: a drag
    // of (3,4) along a surface at angle 0 gives 5 * 0.6 = 3. Dragging the opposite way gives a
    // negative value.
    return float(GetDistance(pOldDimID, pNewDimID) * std::cos(drag - dir));
}

}  // namespace tvl
