// normaliser/geom_join_scale.cpp: the model's tolerance, the joining of collinear pieces and
// the section scaling of the drawing onto its target rectangle.
#include "normaliser/geom_model.h"

#include <algorithm>
#include <cmath>

namespace nrm {

namespace {
/// Two surfaces whose direction cross product (unnormalised A, B) is at most this are joined
/// when close enough: long surfaces must be nearly parallel, very short ones hardly at all.
constexpr long double kJoinCrossProduct = 0.5L;

/// The drawing's fiftieth and the shortest surface's fifth bound the model's tolerance.
constexpr float kDrawingFraction = 50.0f;
// With a shortest surface of 5, this divisor holds the tolerance to at most 1, so joining tests
// cannot span a whole short surface.
constexpr float kShortestFraction = 5.0f;
}  // namespace

// Reads the box that FitSource leaves, so it must run after it. The tolerance is the smaller of
// two bounds: a drawing 100 wide gives 100 / 50 = 2, and with a shortest surface of 5 the second
// bound 5 / 5 = 1 wins.
void TGeomModel::AccuracyCalculate()
{
    float MaxLen = 0.0f;
    for (const TLine& L : Surfaces) {
        const float len = PlaneGeometry::SegmentLength(L);
        if (len > MaxLen) MaxLen = len;
    }
    // Starting from the longest length makes the second pass find the shortest without a separate
    // starting marker.
    float MinLen = MaxLen;
    for (const TLine& L : Surfaces) {
        const float len = PlaneGeometry::SegmentLength(L);
        if (len < MinLen) MinLen = len;
    }
    // Both extents are formed; the width's fiftieth is the estimate whatever the height gives.
    const float E = (MaxX - MinX) / kDrawingFraction;
    m_Accuracy = E;
    if (m_Accuracy > MinLen / kShortestFraction) {
        m_Accuracy = MinLen / kShortestFraction;
    }
    // Logged before the assignment below, because "Default accuracy" is the value that assignment
    // replaces.
    Log.push_back("Default accuracy:" + FloatText(Geom.GeomAccuracy) + " Calculated accuracy:" + FloatText(m_Accuracy));
    Geom.GeomAccuracy = m_Accuracy;
}

// Merges each joinable pair into surface i and deletes surface j. Surface i keeps its ID and takes
// on the joined ends, so later candidates are measured against the grown surface.
void TGeomModel::JoinSurfaces()
{
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        // j starts at 0, so a pair can be tried from either side. The bound on i is tested again
        // here because a deletion shrinks the list while i is in use.
        for (std::size_t j = 0; j < Surfaces.size() && i < Surfaces.size(); ++j) {
            if (j == i) {
                continue;
            }
            // Copies, not references: the joined line is written over surface i and surface j is
            // erased, yet the old ends and IDs are still needed.
            const TLine S = Surfaces[i];
            const TLine T = Surfaces[j];
            // The product grows with both lengths. Coefficients (0, 10) and (0.04, 10) give 0.4
            // and pass, while the same slope at ten times the length, (0, 100) and (0.4, 100),
            // gives 40 and is refused.
            if (std::fabs(static_cast<long double>(T.A) * S.B - static_cast<long double>(T.B) * S.A) >
                kJoinCrossProduct) {
                continue;
            }
            // Written as a negated "less than" so that a distance that is not a number also skips
            // the pair.
            if (!(Geom.SegmentsDistance(S, T) < m_Accuracy)) {
                continue;
            }
            const bool s1 = Geom.PointOnSegment(S.p1(), T), s2 = Geom.PointOnSegment(S.p2(), T);
            const bool t1 = Geom.PointOnSegment(T.p1(), S), t2 = Geom.PointOnSegment(T.p2(), S);
            TPoint P{kInfinity, kInfinity}, Q{kInfinity, kInfinity};
            // T lies within S, so S already covers the result. The next branch is the mirror case,
            // where S takes T's ends.
            if (t1 && t2) {
                P = S.p1();
                Q = S.p2();
            } else if (s1 && s2) {
                P = T.p1();
                Q = T.p2();
            } else {
                // Partial overlap keeps the end of each surface that is not on the other. S from 0
                // to 10 and T from 8 to 20 have S's second and T's first end covered, so the
                // result runs from 0 to 20.
                if (s1 != s2) P = s1 ? S.p2() : S.p1();
                if (t1 != t2) Q = t1 ? T.p2() : T.p1();
                // With no end of S on T, S's own ends replace whatever was chosen above;
                // otherwise, with no end of T on S, T's ends do.
                if (!s1 && !s2) {
                    P = S.p1();
                    Q = S.p2();
                } else if (!t1 && !t2) {
                    P = T.p1();
                    Q = T.p2();
                }
            }
            const std::string ids = std::to_string(S.ID) + " : " + std::to_string(T.ID);
            // The branches above set both P and Q, so an infinite value here comes from an
            // endpoint that was itself infinite.
            if (std::isinf(P.x) || std::isinf(P.y) || std::isinf(Q.x) || std::isinf(Q.y)) {
                Log.push_back("FALSE COLLAPSE!!!: " + ids);
                continue;
            }
            Log.push_back("COLLAPSE???: " + ids);
            // The veto is optional and is asked by surface ID, not by index. A refusal leaves both
            // surfaces untouched.
            if (CollapseVeto && CollapseVeto(S.ID, T.ID)) {
                Log.push_back("REJECT COMPLEXCONE_COLLAPSE!!!: " + ids);
                continue;
            }
            Log.push_back("TRUE COLLAPSE!!!: " + ids);
            TLine& K = Surfaces[i];
            K.x1 = P.x;
            K.y1 = P.y;
            K.x2 = Q.x;
            K.y2 = Q.y;
            // An axis on either side makes the joined surface an axis, which Scale later leaves
            // out of the part's span.
            if (S.Style == kind::Axis || T.Style == kind::Axis) {
                K.Style = kind::Axis;
            }
            // The kept surface is parallel to what it was: its direction flags stay.
            const TLine N = Geom.NormalizeLine(K);
            K.A = N.A;
            K.B = N.B;
            K.C = N.C;
            Log.push_back("Joined surf " + std::to_string(S.ID) + " and surf " + std::to_string(T.ID) +
                          " new surf X: " + std::to_string(S.ID));
            DeleteSurface(std::int32_t(j));
        }
    }
}

// Places coordinates by section rank rather than by true distance, so closely spaced steps get the
// same room as wide ones. Works on a drawing already moved to (0,0) and overwrites the output
// coordinates.
void TGeomModel::Scale()
{
    Log.push_back("MinX:" + FloatText(MinX) + " MinY:" + FloatText(MinY) + " MaxX:" + FloatText(MaxX) +
                  " MaxY:" + FloatText(MaxY));
    const float width = MaxX - MinX, height = MaxY - MinY;
    if (Surfaces.empty()) {
        return;
    }
    // Both extents are divisors below. The negated tests also catch values that are not numbers.
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) {
        Log.push_back("Scale: the drawing has no width or no height, the output is left as it is");
        return;
    }
    const float sx = float(m_WidthScaled) / width;
    const float sy = float(m_HeightScaled) / height;

    // The starting values are reversed on purpose: with coordinates between 0 and the extent, the
    // first surface that is not an axis replaces them.
    float X0 = width, X1 = 0.0f, Y0 = height, Y1 = 0.0f;
    std::vector<float> xs, ys;
    for (const TLine& L : Surfaces) {
        if (L.Style != kind::Axis) {
            X0 = std::min({X0, L.x1, L.x2});
            X1 = std::max({X1, L.x1, L.x2});
            Y0 = std::min({Y0, L.y1, L.y2});
            Y1 = std::max({Y1, L.y1, L.y2});
        }
        // Axis ends also make sections, though they do not widen the span. A value near a section
        // already listed adds none, so nearly equal coordinates share one rank.
        for (float v : {L.x1, L.x2}) {
            if (!Geom.ValueInList(v, xs)) xs.push_back(v);
        }
        for (float v : {L.y1, L.y2}) {
            if (!Geom.ValueInList(v, ys)) ys.push_back(v);
        }
    }
    Log.push_back("Main countour w/0 axis MinX:" + FloatText(X0) + " MinY:" + FloatText(Y0) + " MaxX:" + FloatText(X1) +
                  " MaxY:" + FloatText(Y1));
    Log.push_back("X Sections:" + std::to_string(xs.size()) + " Y Sections:" + std::to_string(ys.size()));
    // The index in the sorted list is the rank that place() works with.
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());

    // Matching is by tolerance, so one value can match two neighbouring sections. This search
    // takes the upper one and serves the span's ends; lowestMatch takes the lower one and serves
    // the coordinates being placed.
    auto highestMatch = [&](const std::vector<float>& sec, float v) {
        for (std::int64_t k = std::int64_t(sec.size()) - 1; k >= 0; --k) {
            if (Geom.NearlyEqual(sec[std::size_t(k)], v)) return k;
        }
        return std::int64_t(-1);
    };
    auto lowestMatch = [&](const std::vector<float>& sec, float v) {
        std::int64_t found = -1;
        for (std::int64_t k = std::int64_t(sec.size()) - 1; k >= 0; --k) {
            if (Geom.NearlyEqual(sec[std::size_t(k)], v)) found = k;
        }
        return found;
    };
    // The position of one coordinate: inside the part's span evenly between the span's ends,
    // outside it evenly by rank over the whole extent. A span of one section has no spacing.
    auto place = [&](const std::vector<float>& sec, float v, float c0, float c1, std::int64_t k0, std::int64_t k1,
                     float scale, float extent, float& out) {
        const std::int64_t k = lowestMatch(sec, v);
        if (k < 0) {
            return;  // cannot happen: every coordinate made a section or lies by one
        }
        using Ext = long double;
        Ext pos;
        if (k0 <= k && k <= k1) {
            // With sections 0, 10, 15, 40, a span from 10 to 40 and scale 20, the step is 30 / 2 =
            // 15. The coordinate 15 then lands at (10 + 15) * 20 = 500 instead of its proportional
            // 300.
            const Ext step = (k1 == k0) ? 0.0L : (Ext(c1) - c0) / Ext(k1 - k0);
            pos = (Ext(c0) + Ext(k - k0) * step) * scale;
        } else {
            const std::int64_t n = std::int64_t(sec.size());
            // Extent times scale is the target size, shared out by rank over all sections. One
            // section alone would divide by zero, so it goes to 0.
            pos = (n > 1) ? Ext(extent) * scale * Ext(k) / Ext(n - 1) : 0.0L;
        }
        // Output coordinates are whole numbers; in the default rounding mode a tie goes to the
        // even neighbour, so 2.5 becomes 2.
        out = float(std::nearbyint(pos));
    };
    const std::int64_t kX0 = highestMatch(xs, X0), kX1 = highestMatch(xs, X1);
    const std::int64_t kY0 = highestMatch(ys, Y0), kY1 = highestMatch(ys, Y1);
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        // Relies on both lists holding the same surface at the same index, which AddSurface and
        // DeleteSurface maintain.
        const TLine& L = Surfaces[i];
        TLine& O = SurfacesScaled[i];
        place(xs, L.x1, X0, X1, kX0, kX1, sx, width, O.x1);
        place(xs, L.x2, X0, X1, kX0, kX1, sx, width, O.x2);
        place(ys, L.y1, Y0, Y1, kY0, kY1, sy, height, O.y1);
        place(ys, L.y2, Y0, Y1, kY0, kY1, sy, height, O.y2);
    }
    // Starting from zero keeps the origin inside this box, unlike recomputeOutputBox, which starts
    // from infinities.
    MinXScaled = MaxXScaled = MinYScaled = MaxYScaled = 0.0f;
    for (TLine& O : SurfacesScaled) {
        // The line coefficients belonged to the old coordinates and must be formed again after
        // rounding.
        const TLine N = Geom.NormalizeLine(O);
        O.A = N.A;
        O.B = N.B;
        O.C = N.C;
        MinXScaled = std::min({MinXScaled, O.x1, O.x2});
        MaxXScaled = std::max({MaxXScaled, O.x1, O.x2});
        MinYScaled = std::min({MinYScaled, O.y1, O.y2});
        MaxYScaled = std::max({MaxYScaled, O.y1, O.y2});
    }
}

}  // namespace nrm
