// normaliser/geom_styles.cpp: the surface kinds of the outline members, the orientation of
// every surface by its kind, and the inclined surfaces with their axis-parallel projections.
#include "normaliser/geom_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nrm {

namespace {

constexpr float kUndefined = std::numeric_limits<float>::quiet_NaN();  // compares as "not less"

// Outer and inner outlines get mirrored kinds in SetSurfacesStyle. Outlines with a style in
// neither group leave their members' kinds unchanged, apart from axes given by the file.
bool isOuter(std::int32_t s) { return s == OS_Main || s == OS_Outside; }
bool isInner(std::int32_t s) { return s == OS_Adjacent || s == OS_Internal; }

}  // namespace

// First classifies the members of each outline by the side on which the previous member lies, then
// turns every surface into the direction its kind requires. It needs the traversal direction set
// by FindAllOutlines and the styles set by FindMainOutline. Turning waits until all outlines are
// done, because a surface's first end point is also read when its neighbour is classified.
void TGeomModel::SetSurfacesStyle()
{
    for (std::size_t o = 0; o < Outlines.size(); ++o) {
        const TOutline& m = Outlines[o];
        const std::int32_t s = o < OutlineStyles.size() ? OutlineStyles[o] : OS_Unknown;
        // Members chosen as extremes in x and y. Dm can later become the axis; the other three
        // serve only the completeness test and the log.
        std::int32_t Lm = -1, Rm = -1, Dm = -1, Um = -1;
        auto S = [&](std::int32_t idx) -> const TLine& { return Surfaces[std::size_t(idx)]; };
        for (std::int32_t idx : m) {
            const TLine& t = S(idx);
            if (t.ID >= kProjectionIdBase) {
                continue;
            }
            const bool vertical = t.IsVertical, horizontal = t.IsHorizontal, incline = t.IsIncline;
            if (incline && (Lm == -1 || Rm == -1 || Dm == -1 || Um == -1)) {
                Lm = Rm = Dm = Um = idx;
            }
            if (vertical && (Lm == -1 || Rm == -1)) {
                Lm = Rm = idx;
            }
            if (horizontal && (Dm == -1 || Um == -1)) {
                Dm = Um = idx;
            }
            if (vertical || incline) {
                if (t.x1 <= S(Lm).x1) Lm = idx;
                if (t.x1 >= S(Rm).x1) Rm = idx;
            }
            if (horizontal || incline) {
                if (t.y1 <= S(Dm).y1) Dm = idx;
                if (t.y1 >= S(Um).y1) Um = idx;
            }
        }
        if (Lm == -1 || Rm == -1 || Dm == -1 || Um == -1) {
            Log.push_back(" EXIT: " + (Lm >= 0 ? std::to_string(S(Lm).ID) : std::string("-1")));
            // This leaves the whole method: later outlines are not classified and the turning pass
            // below does not run.
            return;
        }
        Log.push_back(" MinX " + std::to_string(S(Lm).ID) + " MinY " + std::to_string(S(Dm).ID) + " MaxX " +
                      std::to_string(S(Rm).ID) + " MaxY " + std::to_string(S(Um).ID));

        const std::size_t n = m.size();
        for (std::size_t k = 0; k < n; ++k) {
            TLine& t = Surfaces[std::size_t(m[k])];
            // The previous member, cyclically. Adding n before subtracting 1 avoids unsigned
            // wrap-around: for k = 0 and n = 4 the index is 3.
            const TLine& p = Surfaces[std::size_t(m[(k + n - 1) % n])];
            if (t.ID >= kProjectionIdBase) {
                continue;
            }
            // An axis type from the file takes precedence over anything the geometry would
            // suggest.
            if (t.SurfType == kind::Axis) {
                t.Style = kind::Axis;
                continue;
            }
            const float midX = float((static_cast<long double>(t.x1) + t.x2) / 2);
            const float midY = float((static_cast<long double>(t.y1) + t.y2) / 2);
            auto crossing = [&]() {
                // Any comparison with NaN is false, so a V left unset takes the last choice in the
                // selections below.
                TPoint V{kUndefined, kUndefined};
                Geom.SegmentsIntersection(p, t, V);
                return V;
            };
            if (isOuter(s)) {
                if (t.IsHorizontal) {
                    // A shaft is traversed towards growing x. For a surface from x 0 to 40 the
                    // middle is 20: a previous member at 0 gives Shaft, one at 40 gives Bore.
                    t.Style = p.x1 < midX ? kind::Shaft : kind::Bore;
                } else if (t.IsVertical) {
                    t.Style = p.y1 < midY ? kind::LeftFace : kind::RightFace;
                } else if (t.IsIncline) {
                    const TPoint V = crossing();
                    // The corner where the traversal enters decides the kind. For an incline from
                    // (10,5) to (30,15) the middle is (20,10): entered at (10,5) it is a rising
                    // shaft, entered at (30,15) a rising bore.
                    const bool lx = V.x < midX, ly = V.y < midY;
                    t.Style = lx ? (ly ? kind::InclShaftRising : kind::InclShaftFalling)
                                 : (ly ? kind::InclBoreFalling : kind::InclBoreRising);
                }
            } else if (isInner(s)) {
                // A member shared with a main or outside outline keeps the kind from there.
                // Classifying it again here would replace that kind with its mirror image.
                bool inOuterOutline = false;
                for (std::size_t q = 0; q < Outlines.size(); ++q) {
                    if (q < OutlineStyles.size() && isOuter(OutlineStyles[q]) &&
                        std::find(Outlines[q].begin(), Outlines[q].end(), m[k]) != Outlines[q].end()) {
                        inOuterOutline = true;
                        break;
                    }
                }
                if (inOuterOutline) {
                    continue;
                }
                if (Geom.NearlyEqual(t.y1, t.y2)) {
                    // Mirrored against the outer case: with the middle at 20, a previous member at
                    // 0 now gives Bore and one at 40 gives Shaft. The faces and inclines below are
                    // swapped in the same way.
                    t.Style = p.x1 < midX ? kind::Bore : kind::Shaft;
                }
                if (Geom.NearlyEqual(t.x1, t.x2)) {
                    t.Style = p.y1 < midY ? kind::RightFace : kind::LeftFace;
                }
                if (t.IsIncline) {
                    const TPoint V = crossing();
                    const bool lx = V.x < midX, ly = V.y < midY;
                    t.Style = lx ? (ly ? kind::InclBoreRising : kind::InclBoreFalling)
                                 : (ly ? kind::InclShaftFalling : kind::InclShaftRising);
                }
            }
        }
        // Must follow the member loop, since it replaces the kind that loop has just given to Dm.
        if (AutoMainAxis && s == OS_Main) {
            Surfaces[std::size_t(Dm)].Style = kind::Axis;
        }
    }

    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        TLine& L = Surfaces[i];
        // Relies on both lists having the same order and length. The output surface is turned on
        // the source's decision, so its end points keep matching those of the source.
        TLine& O = SurfacesScaled[i];
        O.Style = L.Style;
        O.SurfType = L.SurfType;
        bool turn = false;
        // Resulting directions: left faces run to growing y, right faces to falling y, shafts to
        // growing x, bores and the axis to falling x. A bore from (0,5) to (40,5) therefore
        // becomes (40,5) to (0,5). Equal coordinates and unclassified surfaces stay as they are.
        switch (L.Style) {
        case kind::LeftFace: turn = L.y2 < L.y1; break;
        case kind::Bore: turn = L.x2 > L.x1; break;
        case kind::Axis: turn = L.x1 < L.x2; break;
        case kind::RightFace: turn = L.y2 > L.y1; break;
        case kind::Shaft:
        case kind::InclShaftRising:
        case kind::InclShaftFalling: turn = L.x2 < L.x1; break;
        case kind::InclBoreFalling:
        case kind::InclBoreRising: turn = L.x2 > L.x1; break;
        default: break;
        }
        if (turn) {
            std::swap(L.x1, L.x2);
            std::swap(L.y1, L.y2);
            std::swap(O.x1, O.x2);
            std::swap(O.y1, O.y2);
        }
    }
}

// Rebuilds an inclined surface from two projections whose identifiers agree modulo 1000, such as
// 1005 and 2005. They form the legs of a right triangle, and the missing surface joins their far
// ends. Surfaces added here get identifiers below 1000, so the growing loop passes over them.
void TGeomModel::FindInclineSurfacesInModel()
{
    for (std::size_t a = 0; a < Surfaces.size(); ++a) {
        if (Surfaces[a].ID < kProjectionIdBase) {
            continue;
        }
        // Searching only after a keeps a pair from being handled twice.
        std::size_t b = a + 1;
        for (; b < Surfaces.size(); ++b) {
            if (Surfaces[b].ID >= kProjectionIdBase &&
                Surfaces[b].ID % kProjectionIdBase == Surfaces[a].ID % kProjectionIdBase) {
                break;
            }
        }
        if (b >= Surfaces.size()) {
            continue;
        }
        const TLine A = Surfaces[a], B = Surfaces[b];
        TPoint V;
        if (!Geom.SegmentsIntersection(A, B, V)) {
            continue;
        }
        // Takes the end of each leg away from the shared corner. For legs (10,5)-(30,5) and
        // (30,5)-(30,15) the corner is (30,5), so the incline runs from (10,5) to (30,15).
        const TPoint E1 = Geom.SamePoint(A.p1(), V) ? A.p2() : A.p1();
        const TPoint E2 = Geom.SamePoint(B.p1(), V) ? B.p2() : B.p1();
        std::int32_t H = 0, W = 0;
        for (const TLine* L : {&A, &B}) {
            (L->IsHorizontal ? H : W) = L->SurfType;
        }
        // The kind follows from the two leg types: Shaft with LeftFace gives a rising shaft. A
        // pair outside these four leaves 0, and the surface is added unclassified.
        std::int32_t k = 0;
        if (H == kind::Shaft && W == kind::LeftFace)
            k = kind::InclShaftRising;
        else if (H == kind::Shaft && W == kind::RightFace)
            k = kind::InclShaftFalling;
        else if (H == kind::Bore && W == kind::LeftFace)
            k = kind::InclBoreFalling;
        else if (H == kind::Bore && W == kind::RightFace)
            k = kind::InclBoreRising;
        TLine probe;
        probe.x1 = E1.x;
        probe.y1 = E1.y;
        probe.x2 = E2.x;
        probe.y2 = E2.y;
        // Prevents a duplicate when the drawing already contains the inclined surface.
        const bool exists =
            std::any_of(Surfaces.begin(), Surfaces.end(), [&](const TLine& L) { return Geom.SameSegment(L, probe); });
        if (!exists) {
            AddSurface(A.ID % kProjectionIdBase, k, E1.x, E1.y, E2.x, E2.y);
        }
    }
}

// Gives each inclined surface a horizontal and a vertical projection, reusing one that exists and
// adding it otherwise. It reads the Style written by SetSurfacesStyle, so it has to run after it.
void TGeomModel::BuildProjectionsForInclineSurfaces()
{
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        if (!Surfaces[i].IsIncline) {
            continue;
        }
        // A copy, because AddSurface below can reallocate Surfaces and would leave a reference
        // dangling.
        const TLine L = Surfaces[i];
        const float xmin = std::min(L.x1, L.x2), xmax = std::max(L.x1, L.x2);
        const float ymin = std::min(L.y1, L.y2), ymax = std::max(L.y1, L.y2);

        std::int32_t hCode = 0;
        float y0 = 0.0f;
        // Shafts, and surfaces without a kind, project onto their lowest y, bores onto their
        // highest. A rising shaft with identifier 5 from (10,5) to (30,15) gets surface 1005 from
        // (10,5) to (30,5).
        switch (L.Style) {
        case 0:
        case kind::InclShaftRising:
        case kind::InclShaftFalling:
            hCode = kind::Shaft;
            y0 = ymin;
            break;
        case kind::InclBoreFalling:
        case kind::InclBoreRising:
            hCode = kind::Bore;
            y0 = ymax;
            break;
        default: break;
        }
        if (hCode != 0) {
            std::int32_t k;
            // A projection already present only has its kind updated, in both lists; its position
            // is left alone.
            if (FindProjectionX(std::int32_t(i), k)) {
                Surfaces[std::size_t(k)].Style = hCode;
                SurfacesScaled[std::size_t(k)].Style = hCode;
            } else {
                AddSurface(ProjectionId(L.ID, 1000), hCode, xmin, y0, xmax, y0);
            }
        }

        // The vertical projection follows the surface's type from the file, not its computed kind.
        std::int32_t vCode = 0;
        float x0 = 0.0f;
        // Left faces stand at the largest x and right faces at the smallest. The shaft from (10,5)
        // to (30,15), with type 0 or rising, gets surface 2005 at x 30 from y 5 to 15. Other types
        // get no vertical projection.
        switch (L.SurfType) {
        case 0:
        case kind::InclShaftRising:
        case kind::InclBoreFalling:
            vCode = kind::LeftFace;
            x0 = xmax;
            break;
        case kind::InclShaftFalling:
        case kind::InclBoreRising:
            vCode = kind::RightFace;
            x0 = xmin;
            break;
        default: break;
        }
        if (vCode != 0) {
            std::int32_t k;
            if (FindProjectionY(std::int32_t(i), k)) {
                Surfaces[std::size_t(k)].Style = vCode;
                SurfacesScaled[std::size_t(k)].Style = vCode;
            } else {
                AddSurface(ProjectionId(L.ID, 2000), vCode, x0, ymin, x0, ymax);
            }
        }
    }
}

}  // namespace nrm
