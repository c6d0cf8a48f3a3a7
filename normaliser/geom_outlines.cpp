// normaliser/geom_outlines.cpp: tracing of closed outlines, their measures, containment,
// the main outline and the lookup of projection surfaces.
#include "normaliser/geom_model.h"

#include <algorithm>
#include <cmath>

namespace nrm {

namespace {
/// The containment test rays reach this far beyond the drawing's box, so they leave it.
constexpr float kRayReach = 100.0f;

// The sign is tested before the cast, so -1, the "none" result of the lookups here, is refused
// instead of turning into a huge unsigned index.
bool validIndex(std::int32_t i, std::size_t size) { return i >= 0 && std::size_t(i) < size; }
}  // namespace

// Integer division puts the border between 999 (quotient 0, drawing surface) and 1000 (quotient 1,
// projection); negative identifiers count as drawing surfaces too. The index is not checked here,
// so callers pass one that is in range.
bool TGeomModel::isDrawingSurface(std::int32_t index) const
{
    return Surfaces[std::size_t(index)].ID / kProjectionIdBase < 1;
}

// Two surfaces are neighbours when their segments meet within the tolerance held by Geom; the
// meeting point itself is dropped. Tracing therefore depends on the accuracy having been set
// first.
bool TGeomModel::connected(std::int32_t a, std::int32_t b) const
{
    TPoint P;
    return Geom.SegmentsIntersection(Surfaces[std::size_t(a)], Surfaces[std::size_t(b)], P);
}

// With `before` set, identifiers 5 and 7 and the separator "-" give "-5-7"; without it, each
// separator follows its identifier. An empty outline gives an empty string.
std::string TGeomModel::outlineIds(const TOutline& o, const char* sep, bool before) const
{
    std::string s;
    for (std::int32_t item : o) {
        const std::string id = std::to_string(Surfaces[std::size_t(item)].ID);
        s += before ? sep + id : id + sep;
    }
    return s;
}

// Looks for a way to continue outline k from surface s. A false result has two meanings that
// Closed tells apart: true means the path has returned to its first surface, false means a dead
// end or an index out of range. Next is -1 in both cases.
bool TGeomModel::IsNextSurfaceInOutlineExists(std::int32_t k, std::int32_t s, std::int32_t& Next, bool& Closed) const
{
    Next = -1;
    Closed = false;
    if (!validIndex(s, Surfaces.size()) || !validIndex(k, Outlines.size())) {
        return false;
    }
    const TOutline& o = Outlines[std::size_t(k)];
    const std::int32_t n = std::int32_t(Surfaces.size());
    // Closure is looked for before any continuation, so a finished loop is not extended through a
    // side branch. More than two members are required because the second surface touches the first
    // simply by being its neighbour, which is not a loop yet.
    for (std::int32_t i = 0; i < n; ++i) {
        if (i != s && isDrawingSurface(i) && connected(s, i) && o.size() > 2 && o.front() == i) {
            Closed = true;
        }
    }
    if (Closed) {
        return false;
    }
    // The lowest matching index wins, so the order of Surfaces decides which branch is followed
    // first.
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t pos;
        if (i != s && isDrawingSurface(i) && connected(s, i) && !IsSurfaceFixed(k, i, pos)) {
            Next = i;
            return true;
        }
    }
    return false;
}

// Depth-first tracing: s joins outline k, the first continuation extends the same outline
// recursively, and a further one found after that returns opens a new outline. The recursion goes
// one level deeper for each surface on the path. Outlines are addressed by number and not by
// reference, because AddOutline can move the vector's elements.
void TGeomModel::BuildOutline(std::int32_t k, std::int32_t s)
{
    AddOutlineItem(k, s);
    // Stops as soon as the path repeats another outline, which keeps branches from tracing the
    // same loop again.
    if (IsOutlineExists(k)) {
        return;
    }
    std::int32_t next;
    bool closed;
    bool first = true;
    while (IsNextSurfaceInOutlineExists(k, s, next, closed)) {
        if (first) {
            first = false;
            BuildOutline(k, next);
        } else {
            // A second continuation means that s is a junction. The new outline starts at s
            // itself, not at the start of outline k, and this call then ends; further branches are
            // left to the calls made for the new outline.
            AddOutline();
            const std::int32_t n = std::int32_t(Outlines.size()) - 1;
            AddOutlineItem(n, s);
            BuildOutline(n, next);
            return;
        }
    }
}

// Compares outline k with the others as rings, so neither the starting surface nor the direction
// matters. With another outline {4, 7, 2, 9} and k = {2, 7, 4}, the anchor 2 is at position 2 and
// stepping backwards gives 2, 7, 4: a match. Just the members of k are compared, so a stretch of a
// longer outline counts as existing as well.
bool TGeomModel::IsOutlineExists(std::int32_t k) const
{
    // While BuildOutline runs, k is the last outline, so this length test applies to k. Without it
    // a path of one or two surfaces would match any finished outline containing them, and tracing
    // would stop at once.
    if (Outlines.size() < 2 || k < 0 || std::size_t(k) >= Outlines.size() || Outlines.back().size() <= 2) {
        return false;
    }
    const TOutline& ok = Outlines[std::size_t(k)];
    if (ok.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < Outlines.size(); ++i) {
        if (i == std::size_t(k)) {
            continue;
        }
        const TOutline& oi = Outlines[i];
        // Position of k's first member in the other outline; if it occurs more than once, the last
        // occurrence is the anchor.
        std::int64_t p = -1;
        for (std::size_t q = 0; q < oi.size(); ++q) {
            if (oi[q] == ok.front()) {
                p = std::int64_t(q);
            }
        }
        if (p < 0) {
            continue;
        }
        const std::int64_t m = std::int64_t(oi.size());
        bool forward = true, backward = true;
        for (std::int64_t j = 0; j < std::int64_t(ok.size()); ++j) {
            // The double modulo keeps the index in range when p - j is negative, since % keeps the
            // sign: with p = 0, j = 1 and m = 4, -1 % 4 is -1, and adding 4 gives 3.
            if (ok[std::size_t(j)] != oi[std::size_t(((p + j) % m + m) % m)]) {
                forward = false;
            }
            if (ok[std::size_t(j)] != oi[std::size_t(((p - j) % m + m) % m)]) {
                backward = false;
            }
        }
        if (forward || backward) {
            return true;
        }
    }
    return false;
}

// Works in three passes: trace candidates, delete those that are not real loops, then give the
// survivors a common direction. SetSurfacesStyle depends on that direction, because it derives a
// surface's kind from the side on which the previous member lies.
void TGeomModel::FindAllOutlines()
{
    for (std::int32_t i = 0; i < std::int32_t(Surfaces.size()); ++i) {
        // Surfaces already placed in a candidate do not start another one, whether or not that
        // candidate later proves closed.
        if (isDrawingSurface(i) && !IsSurfaceinOutlines(i)) {
            AddOutline();
            BuildOutline(std::int32_t(Outlines.size()) - 1, i);
        }
    }

    for (std::int32_t k = 0; k < std::int32_t(Outlines.size()); ++k) {
        // A copy, so the members stay available whatever DeleteOutline does to the list.
        const TOutline o = Outlines[std::size_t(k)];
        Log.push_back("Check: " + outlineIds(o, "-", true));
        if (o.size() < 3) {
            Log.push_back("Delete short: " + outlineIds(o, "  ", false));
            DeleteOutline(k);
            // The next outline has moved into slot k, so the index steps back to have it checked
            // too.
            --k;
            continue;
        }
        const TLine& first = Surfaces[std::size_t(o.front())];
        TPoint P0;
        if (Geom.SegmentsIntersection(first, Surfaces[std::size_t(o.back())], P0)) {
            // First and last meet at P0, but that closes the loop only if no member between them
            // meets the first surface at the same point. If three surfaces all meet at (0, 0), the
            // last returns to the corner the path left by, and nothing is enclosed.
            for (std::size_t j = 1; j + 1 < o.size(); ++j) {
                TPoint Pj;
                if (Geom.SegmentsIntersection(first, Surfaces[std::size_t(o[j])], Pj) && Geom.SamePoint(Pj, P0)) {
                    Log.push_back("Delete not closed new: " + outlineIds(o, "  ", false));
                    DeleteOutline(k);
                    --k;
                    break;
                }
            }
        } else {
            Log.push_back("Delete not closed: " + outlineIds(o, "  ", false));
            DeleteOutline(k);
            --k;
        }
    }

    for (std::size_t k = 0; k < Outlines.size(); ++k) {
        TOutline& o = Outlines[k];
        // Picks the reference surface r, a horizontal or inclined member high in the outline. A
        // candidate takes over when its highest y reaches at least the lowest y of the current
        // one, so on equal height the later member wins.
        std::int64_t r = -1;
        for (std::size_t pos = 0; pos < o.size(); ++pos) {
            const TLine& c = Surfaces[std::size_t(o[pos])];
            if (!c.IsHorizontal && !c.IsIncline) {
                continue;
            }
            if (r < 0) {
                r = o[pos];
                continue;
            }
            const TLine& R = Surfaces[std::size_t(r)];
            if (std::max(c.y1, c.y2) >= std::min(R.y1, R.y2)) {
                r = o[pos];
            }
        }
        if (r >= 0) {
            const std::size_t n = o.size();
            const std::size_t pos = std::size_t(std::find(o.begin(), o.end(), std::int32_t(r)) - o.begin());
            const std::size_t prev = (pos + n - 1) % n, next = (pos + 1) % n;
            const TLine& R = Surfaces[std::size_t(r)];
            TPoint Pp, Pn;
            const bool hasP = Geom.SegmentsIntersection(R, Surfaces[std::size_t(o[prev])], Pp);
            const bool hasN = Geom.SegmentsIntersection(R, Surfaces[std::size_t(o[next])], Pn);
            // The outline must run along r towards growing x. If r spans x 0 to 50 and meets its
            // predecessor at 50 and its successor at 0, the order is reversed. When either
            // neighbour does not touch r, the order is kept.
            if (hasP && hasN && Pn.x < Pp.x) {
                ReverseIntArray(o);
            }
        }
        Log.push_back("Outline # " + std::to_string(k) + ": " + outlineIds(o, "  ", false));
    }
}

double TGeomModel::OutlineLength(std::int32_t k) const
{
    if (!validIndex(k, Outlines.size())) {
        return 0.0;
    }
    double len = 0.0;
    for (std::int32_t item : Outlines[std::size_t(k)]) {
        len += PlaneGeometry::SegmentLength(Surfaces[std::size_t(item)]);
    }
    return len;
}

// Area by the trapezoid rule over the corners where consecutive members meet. For corners (0,0),
// (0,10), (20,10), (20,0) the only nonzero term is 20 * (10 + 10) / 2 = 200. The sum's sign
// depends on the direction, hence the absolute value at the end. The result is 0 if first and last
// do not meet.
float TGeomModel::OutlineSquare(std::int32_t k) const
{
    if (!validIndex(k, Outlines.size()) || Outlines[std::size_t(k)].empty()) {
        return 0.0f;
    }
    const TOutline& o = Outlines[std::size_t(k)];
    const TLine& first = Surfaces[std::size_t(o.front())];
    const TLine& last = Surfaces[std::size_t(o.back())];
    TPoint P0, Pc;
    if (!Geom.SegmentsIntersection(first, last, P0)) {
        return 0.0f;
    }
    Pc = P0;
    long double area = 0.0L;
    // Each call moves P0 to the corner just added, which is why the starting corner is kept in Pc
    // for the closing step.
    auto add = [&](TPoint P1) {
        area += (static_cast<long double>(P1.x) - P0.x) * (static_cast<long double>(P0.y) + P1.y) / 2;
        P0 = P1;
    };
    for (std::size_t i = 0; i + 1 < o.size(); ++i) {
        TPoint P1;
        // Neighbours that do not meet add no corner; the polygon then runs straight to the next
        // one found.
        if (Geom.SegmentsIntersection(Surfaces[std::size_t(o[i])], Surfaces[std::size_t(o[i + 1])], P1)) {
            add(P1);
        }
    }
    add(Pc);
    return float(std::fabs(area));
}

// Casts three rays, up, right and towards the far corner, and takes the majority of their odd or
// even crossing counts. One ray passing through a corner may be counted twice, and the other two
// outvote it. The rays end beyond MaxX and MaxY, so the source box must be current.
bool TGeomModel::IsPointInsideOutline(TPoint P, std::int32_t k, bool OnBoundary) const
{
    if (!validIndex(k, Outlines.size())) {
        return false;
    }
    const TOutline& o = Outlines[std::size_t(k)];
    if (OnBoundary) {
        for (std::int32_t item : o) {
            if (Geom.PointOnSegment(P, Surfaces[std::size_t(item)])) {
                return true;
            }
        }
    }
    const TPoint ends[3] = {{P.x, MaxY + kRayReach}, {MaxX + kRayReach, P.y}, {MaxX + kRayReach, MaxY + kRayReach}};
    int odd = 0;
    for (const TPoint& e : ends) {
        TLine ray;
        ray.x1 = P.x;
        ray.y1 = P.y;
        ray.x2 = e.x;
        ray.y2 = e.y;
        ray = Geom.NormalizeLine(ray);
        int count = 0;
        for (std::int32_t item : o) {
            TPoint X;
            if (Geom.SegmentsIntersection(ray, Surfaces[std::size_t(item)], X)) {
                ++count;
            }
        }
        odd += count % 2;
    }
    return odd >= 2;
}

// Inside means that both ends and the midpoint are inside and that no member is crossed. Inclusive
// also accepts a segment equal to a member, points on the boundary, and contact at the segment's
// own ends.
bool TGeomModel::IsSurfaceInsideOutline(const TLine& L, std::int32_t k, bool Inclusive) const
{
    if (!validIndex(k, Outlines.size())) {
        return false;
    }
    const TOutline& o = Outlines[std::size_t(k)];
    if (Inclusive) {
        for (std::int32_t item : o) {
            if (Geom.SameSegment(Surfaces[std::size_t(item)], L)) {
                return true;
            }
        }
    }
    // The midpoint catches a segment that touches the outline only at its ends yet runs outside
    // it, such as one laid across the open top of a U shape.
    const TPoint mid{float((static_cast<long double>(L.x1) + L.x2) / 2),
                     float((static_cast<long double>(L.y1) + L.y2) / 2)};
    for (TPoint p : {L.p1(), L.p2(), mid}) {
        if (!IsPointInsideOutline(p, k, Inclusive)) {
            return false;
        }
    }
    for (std::int32_t item : o) {
        TPoint X;
        if (Geom.SegmentsIntersection(L, Surfaces[std::size_t(item)], X)) {
            if (!Inclusive) {
                return false;
            }
            if (!Geom.SamePoint(X, L.p1()) && !Geom.SamePoint(X, L.p2())) {
                return false;
            }
        }
    }
    return true;
}

// One member outside is enough to fail. An empty inner outline has no member to fail and so counts
// as inside.
bool TGeomModel::IsOutlineInsideOutline(std::int32_t Inner, std::int32_t Outer, bool Inclusive) const
{
    if (!validIndex(Inner, Outlines.size())) {
        return false;
    }
    for (std::int32_t item : Outlines[std::size_t(Inner)]) {
        if (!IsSurfaceInsideOutline(Surfaces[std::size_t(item)], Outer, Inclusive)) {
            return false;
        }
    }
    return true;
}

// The parent is the containing outline with the smallest area, that is the nearest one: with
// containers of area 900 and 400, the 400 is chosen. On equal areas the higher index wins.
bool TGeomModel::IsParentOutlineExists(std::int32_t k, std::int32_t& ParentIndex, bool Inclusive)
{
    ParentIndex = -1;
    bool result = false;
    for (std::int32_t i = 0; i < std::int32_t(Outlines.size()); ++i) {
        if (i == k || !IsOutlineInsideOutline(k, i, Inclusive)) {
            continue;
        }
        result = true;
        if (ParentIndex == -1) {
            ParentIndex = i;
        }
        if (OutlineSquare(i) <= OutlineSquare(ParentIndex)) {
            ParentIndex = i;
        }
    }
    if (result) {
        Log.push_back("Outline " + std::to_string(ParentIndex) + " is parent for outline " + std::to_string(k));
    }
    return result;
}

// Collects nested outlines at every depth, not just direct children; FindMainOutline separates the
// levels by asking each child for its nearest parent.
bool TGeomModel::IsChildOutlineExists(std::int32_t k, TIntArray& Children, bool Inclusive) const
{
    Children.clear();
    for (std::int32_t i = 0; i < std::int32_t(Outlines.size()); ++i) {
        if (i != k && IsOutlineInsideOutline(i, k, Inclusive)) {
            Children.push_back(i);
        }
    }
    return !Children.empty();
}

// The main outline is the largest one without a parent, and the later one on equal areas. Other
// parentless outlines become outside ones, and these and the main one then assign styles to the
// outlines they contain. If each outline has a parent, none is main and the result is false.
bool TGeomModel::FindMainOutline()
{
    if (Outlines.empty()) {
        return false;
    }
    const std::int32_t n = std::int32_t(Outlines.size());
    OutlineStyles.resize(std::size_t(n), OS_Unknown);
    std::int32_t Main = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t parent;
        if (IsParentOutlineExists(i, parent, true)) {
            continue;
        }
        if (Main == -1) {
            Main = i;
        }
        if (OutlineSquare(Main) <= OutlineSquare(i)) {
            Main = i;
        }
    }
    if (Main >= 0) {
        OutlineStyles[std::size_t(Main)] = OS_Main;
        Log.push_back("Main Outline: " + outlineIds(Outlines[std::size_t(Main)], "  ", false));
    } else {
        Log.push_back("mainoutline not find");
    }
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t parent;
        if (!IsParentOutlineExists(i, parent, true)) {
            OutlineStyles[std::size_t(i)] = (i == Main) ? OS_Main : OS_Outside;
        }
        const std::int32_t code = OutlineStyles[std::size_t(i)];
        TIntArray children;
        if ((code == OS_Main || code == OS_Outside) && IsChildOutlineExists(i, children, true)) {
            const TOutline& oi = Outlines[std::size_t(i)];
            for (std::int32_t c : children) {
                const TOutline& oc = Outlines[std::size_t(c)];
                // One shared surface is enough to make a contained outline adjacent instead of
                // internal.
                const bool shares = std::any_of(oc.begin(), oc.end(), [&](std::int32_t item) {
                    return std::find(oi.begin(), oi.end(), item) != oi.end();
                });
                if (shares) {
                    OutlineStyles[std::size_t(c)] = OS_Adjacent;
                } else {
                    std::int32_t cParent;
                    IsParentOutlineExists(c, cParent, true);
                    // Internal is given only to a direct child. An outline nested one level deeper
                    // has another nearest parent and gets OS_Unknown.
                    OutlineStyles[std::size_t(c)] = (cParent == i) ? OS_Internal : OS_Unknown;
                }
            }
        }
    }
    static const char* const names[] = {" OS_Unknown",           " OS_Main",   " OS_Adjacent", " OS_Internal",
                                        " OS_InternalSecondary", " OS_Outside"};
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t code = OutlineStyles[std::size_t(i)];
        Log.push_back("OutlineStyle " + std::to_string(i) + ((code >= 0 && code <= 5) ? names[code] : " OS_Unknown"));
    }
    return Main >= 0;
}

// Finds an existing projection of inclined surface s. The candidate must have an identifier from
// 1000 to 2999, run in the wanted direction, touch s, and cover the same extent along its axis.
// For s from (10,5) to (30,15), a horizontal line from x 10 to 30 at y 5 qualifies.
bool TGeomModel::findProjection(std::int32_t s, bool horizontal, std::int32_t& ProjectionIndex) const
{
    ProjectionIndex = -1;
    if (!validIndex(s, Surfaces.size()) || !Surfaces[std::size_t(s)].IsIncline) {
        return false;
    }
    const TLine& S = Surfaces[std::size_t(s)];
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        const TLine& C = Surfaces[i];
        const std::int32_t family = C.ID / kProjectionIdBase;
        if ((family != 1 && family != 2) || (horizontal ? !C.IsHorizontal : !C.IsVertical)) {
            continue;
        }
        TPoint X;
        // Equal extent alone is not enough: a projection of another surface can cover the same x
        // or y range elsewhere in the drawing.
        if (!Geom.SegmentsIntersection(S, C, X)) {
            continue;
        }
        const float s1 = horizontal ? S.x1 : S.y1, s2 = horizontal ? S.x2 : S.y2;
        const float c1 = horizontal ? C.x1 : C.y1, c2 = horizontal ? C.x2 : C.y2;
        // The ends are compared both ways round, because surfaces may have been turned by
        // SetSurfacesStyle.
        if ((Geom.NearlyEqual(c1, s1) && Geom.NearlyEqual(c2, s2)) ||
            (Geom.NearlyEqual(c1, s2) && Geom.NearlyEqual(c2, s1))) {
            ProjectionIndex = std::int32_t(i);
            return true;
        }
    }
    return false;
}

bool TGeomModel::FindProjectionX(std::int32_t s, std::int32_t& ProjectionIndex) const
{
    return findProjection(s, true, ProjectionIndex);
}

bool TGeomModel::FindProjectionY(std::int32_t s, std::int32_t& ProjectionIndex) const
{
    return findProjection(s, false, ProjectionIndex);
}

}  // namespace nrm
