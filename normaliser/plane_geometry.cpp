// normaliser/plane_geometry.cpp: the plane geometry helpers of the drawing normaliser.
#include "normaliser/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nrm {

namespace {
using Ext = long double;  // lengths, distances and crossings are worked out in extended precision
}

// The limit itself still counts as equal. Two infinities of the same sign differ by an undefined
// value and so do not compare as equal.
bool PlaneGeometry::NearlyEqual(float a, float b, float Tol) { return std::fabs(Ext(a) - Ext(b)) <= Tol; }

bool PlaneGeometry::SamePoint(TPoint P, TPoint Q, float Tol)
{
    return NearlyEqual(P.x, Q.x, Tol) && NearlyEqual(P.y, Q.y, Tol);
}

bool PlaneGeometry::SameSegment(const TLine& L1, const TLine& L2) const
{
    return (SamePoint(L1.p1(), L2.p1()) && SamePoint(L1.p2(), L2.p2())) ||
           (SamePoint(L1.p1(), L2.p2()) && SamePoint(L1.p2(), L2.p1()));
}

bool PlaneGeometry::ValueInList(float Value, const std::vector<float>& List) const
{
    return std::any_of(List.begin(), List.end(), [&](float e) { return NearlyEqual(Value, e); });
}

bool PlaneGeometry::IndexInList(std::int32_t Value, const std::vector<std::int32_t>& List) const
{
    return std::any_of(List.begin(), List.end(),
                       [&](std::int32_t e) { return std::fabs(Ext(Value) - Ext(e)) <= GeomAccuracy; });
}

float PlaneGeometry::Distance(float x1, float y1, float x2, float y2)
{
    return float(std::hypot(std::fabs(Ext(x1) - Ext(x2)), std::fabs(Ext(y1) - Ext(y2))));
}

// Needs lines whose A and B are up to date. A line with B within the tolerance is set to 90
// degrees directly, which avoids a division by zero.
float PlaneGeometry::LinesAngle(const TLine& L1, const TLine& L2) const
{
    auto angle = [&](const TLine& L) -> Ext {
        if (std::fabs(L.B) <= GeomAccuracy) {
            return 90.0L;
        }
        return std::atan(Ext(L.A) / Ext(L.B)) * 180.0L / std::numbers::pi_v<Ext>;
    };
    const Ext d = std::fabs(angle(L2) - angle(L1));
    // The angles lie between -90 and 90, so their difference can reach 180 and has to be folded:
    // 80 and -80 differ by 160, which becomes 20.
    return float(d < 180.0L - d ? d : 180.0L - d);
}

// Special cases are settled first: coinciding ends, a point at an end, a point exactly on the
// segment, and coordinates too far away. What remains is measured from squared lengths. A, B and C
// must fit the end points.
float PlaneGeometry::DistancePointToSegment(TPoint P, const TLine& L) const
{
    const TPoint p1 = L.p1(), p2 = L.p2();
    if (SamePoint(p1, p2)) {
        return Distance(p1, P);
    }
    if (SamePoint(p1, P) || SamePoint(p2, P)) {
        return 0.0f;
    }
    const Ext onLine = Ext(L.A) * P.x + Ext(L.B) * P.y + Ext(L.C);
    if (onLine == 0.0L && P.x >= std::min(L.x1, L.x2) && P.x <= std::max(L.x1, L.x2) && P.y >= std::min(L.y1, L.y2) &&
        P.y <= std::max(L.y1, L.y2)) {
        return 0.0f;
    }
    if (std::fabs(Ext(P.x) - L.x1) > kFarCoordinate || std::fabs(Ext(P.y) - L.y1) > kFarCoordinate ||
        std::fabs(Ext(P.x) - L.x2) > kFarCoordinate || std::fabs(Ext(P.y) - L.y2) > kFarCoordinate) {
        return kInfinity;
    }
    auto sq = [](Ext v) { return v * v; };
    const Ext d1 = sq(Ext(P.x) - L.x1) + sq(Ext(P.y) - L.y1);
    const Ext d2 = sq(Ext(P.x) - L.x2) + sq(Ext(P.y) - L.y2);
    const Ext d3 = sq(Ext(L.x1) - L.x2) + sq(Ext(L.y1) - L.y2);
    if (std::fabs(d3) <= kDegenerateSquaredLength) {
        return kInfinity;
    }
    // When one squared side exceeds the sum of the other two, the foot of the perpendicular lies
    // outside the segment and the nearer end counts. For (0,0)-(10,0) and the point (13,4), 185 is
    // greater than 25 + 100, so the result is 5.
    if (d2 > d1 + d3 || d1 > d2 + d3) {
        return float(std::sqrt(std::min(d1, d2)));
    }
    // S is the area of the triangle formed by the point and the segment, and twice the area over
    // the base is the height. For (0,0)-(10,0) and (5,3), S is 15 and the distance 30 / 10 = 3.
    const Ext S = 0.5L * std::fabs((Ext(P.x) - L.x2) * (Ext(L.y1) - L.y2) - (Ext(L.x1) - L.x2) * (Ext(P.y) - L.y2));
    return float(2.0L * S / std::sqrt(d3));
}

// For straight segments that do not cross, the shortest distance is reached at one of the four
// ends, so four point measurements are enough.
float PlaneGeometry::SegmentsDistance(const TLine& L1, const TLine& L2) const
{
    float best = DistancePointToSegment(L1.p1(), L2);
    for (float d : {DistancePointToSegment(L1.p2(), L2), DistancePointToSegment(L2.p1(), L1),
                    DistancePointToSegment(L2.p2(), L1)}) {
        if (d < best) {
            best = d;
        }
    }
    return best;
}

float PlaneGeometry::AxisOffset(const TLine& L, TPoint P)
{
    if (L.IsVertical) {
        return L.x1 - P.x;
    }
    if (L.IsHorizontal) {
        return L.y1 - P.y;
    }
    return 0.0f;
}

// Relies on the flags of L1 alone and does not check the direction of L2. A vertical L1 at x = 10
// against ends at 12 and 15 gives -2, the nearer difference with its sign.
float PlaneGeometry::ParallelOffset(const TLine& L1, const TLine& L2)
{
    float diffs[4];
    if (L1.IsVertical) {
        diffs[0] = L1.x1 - L2.x1;
        diffs[1] = L1.x2 - L2.x1;
        diffs[2] = L1.x1 - L2.x2;
        diffs[3] = L1.x2 - L2.x2;
    } else if (L1.IsHorizontal) {
        diffs[0] = L1.y1 - L2.y1;
        diffs[1] = L1.y2 - L2.y1;
        diffs[2] = L1.y1 - L2.y2;
        diffs[3] = L1.y2 - L2.y2;
    } else {
        return 0.0f;
    }
    float best = diffs[0];
    for (int k = 1; k < 4; ++k) {
        if (std::fabs(diffs[k]) < std::fabs(best)) {
            best = diffs[k];
        }
    }
    return best;
}

// Has to be called again after an end point changes, because the other helpers read the stored
// values. Horizontal is tested first, so a segment tiny in both directions counts as horizontal.
// The ends (2,1) and (2,5) give A = 4, B = 0 and C = -8, which is the line x = 2.
TLine PlaneGeometry::NormalizeLine(const TLine& L) const
{
    TLine R = L;
    R.A = float(Ext(L.y2) - L.y1);
    R.B = float(Ext(L.x1) - L.x2);
    R.C = float(Ext(L.x2) * L.y1 - Ext(L.x1) * L.y2);
    R.IsHorizontal = std::fabs(R.A) <= GeomAccuracy;
    R.IsVertical = !R.IsHorizontal && std::fabs(R.B) <= GeomAccuracy;
    R.IsIncline = !R.IsHorizontal && !R.IsVertical;
    return R;
}

bool PlaneGeometry::SegmentsIntersection(const TLine& L1, const TLine& L2, TPoint& P) const
{
    if (SameSegment(L1, L2)) {
        return false;
    }
    P = {kNoPoint, kNoPoint};
    // Solves the two line equations by determinants. The crossing belongs to the unbounded lines,
    // so the final test must still confirm that it lies on both segments.
    const Ext det = Ext(L1.A) * L2.B - Ext(L1.B) * L2.A;
    if (std::fabs(det) > kParallelCrossProduct) {
        P.x = float((Ext(L2.C) * L1.B - Ext(L1.C) * L2.B) / det);
        P.y = float((Ext(L2.A) * L1.C - Ext(L1.A) * L2.C) / det);
    } else {
        // Parallel segments can meet only where an end of each lies on the other, and the middle
        // of those two ends is taken. For (0,0)-(10,0) and (6,0)-(20,0) the ends are (10,0) and
        // (6,0), which gives (8,0).
        bool haveS1 = false, haveS2 = false;
        TPoint S1, S2;
        for (TPoint e : {L1.p1(), L1.p2()}) {
            if (PointOnSegment(e, L2)) {
                S1 = e;
                haveS1 = true;
            }
        }
        for (TPoint e : {L2.p1(), L2.p2()}) {
            if (PointOnSegment(e, L1)) {
                S2 = e;
                haveS2 = true;
            }
        }
        if (haveS1 && haveS2) {
            P = {float((Ext(S1.x) + S2.x) / 2), float((Ext(S1.y) + S2.y) / 2)};
        }
    }
    return PointOnSegment(P, L1) && PointOnSegment(P, L2);
}

bool PlaneGeometry::PointOnSegment(TPoint P, const TLine& L, float Tol) const
{
    return DistancePointToSegment(P, L) <= Tol;
}

// PaintPanel feeds each Q back in as the next P. Q may be written even when the result is false,
// so it should be used only after true.
bool PlaneGeometry::StepAlongSegment(const TLine& L, TPoint P, TPoint& Q, float Step) const
{
    if (SegmentLength(L) < Step) {
        return false;
    }
    auto sign = [](Ext v) -> Ext { return v > 0 ? 1.0L : (v < 0 ? -1.0L : 0.0L); };
    if (NearlyEqual(L.B, 0.0f)) {
        Q = {P.x, float(P.y + sign(Ext(L.y2) - L.y1) * Step)};
    } else if (NearlyEqual(L.A, 0.0f)) {
        Q = {float(P.x + sign(Ext(L.x2) - L.x1) * Step), P.y};
    } else {
        // A full Step is taken in y and x follows from the line equation, so the distance covered
        // is longer than Step. On (0,0)-(30,10) a step of 2 leads from the start to (6,2).
        Q.y = float(P.y + sign(Ext(L.y2) - L.y1) * Step);
        Q.x = float(-(Ext(L.B) * Q.y + L.C) / L.A);
    }
    // A point within half a step of p2 ends the walk. On a horizontal segment of length 10 with
    // step 4, the point at 4 is accepted and the one at 8 is not, because only 2 remain.
    return PointOnSegment(Q, L) && Distance(L.p2(), Q) > Step / 2;
}

void ReverseIntArray(std::vector<std::int32_t>& List) { std::reverse(List.begin(), List.end()); }

}  // namespace nrm
