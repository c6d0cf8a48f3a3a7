// core/sketches/contour_coords.cpp: contour surface coordinates, extension lines, mirroring.
#include "core/sketches/contour_coords.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/sets.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_geometry.h"

namespace core {

namespace {

/// Corner start values: a surface on no contour keeps them.
constexpr float kCornerX = -1.0f, kCornerY = -2.0f;
/// Coordinates are compared after scaling to thousandths (point test of an extension line).
constexpr double kPointScale = 1000.0;

// The lists count from 1, and n = 0 finds nothing. Signs matter: -5 does not match 5.
bool in_list(const SurfSeqList& list, std::int16_t n, std::int16_t v)
{
    for (long i = 1; i <= n; ++i)
        if (list[i] == v) return true;
    return false;
}

bool is_cone_side(const sketchdefs& cd, std::int16_t v) { return in_list(cd.ConeSideSurf, cd.ConeSideSurfSize, v); }

/// Reports a surface of the sequence (part drawing or operation variant of the code).
void report(SketchRun& s, std::int16_t oper, const char* part_code, const char* oper_code, std::int16_t surf)
{
    if (oper == kDetailOper)
        errout(s.ctx, part_code, {ErrArg::I(1, surf)});
    else
        errout(s.ctx, oper_code, {ErrArg::I(1, oper), ErrArg::I(2, surf)});
}

}  // namespace

// Compares the two ends of an upright or level segment. Item i starts at the corner it shares with
// item i - 1, so a start that is smaller or equal gives -1 and a smaller end gives +1. A face from
// (30,10) to (30,25) returns -1, the same face run from 25 down to 10 returns 1. A slanted segment
// returns 0.
std::int32_t to_or_from_axe(const contour_item& it)
{
    if (eqreal(it.x1, it.x2)) return it.y2 >= it.y1 ? -1 : 1;
    if (eqreal(it.y1, it.y2)) return it.x2 >= it.x1 ? -1 : 1;
    return 0;
}

namespace {

/// What the head analysis finds (step 4).
struct ContourHead {
    bool mirror = false;   ///< the head was given negative: the contour gets its mirrored half
    bool complex = false;  ///< a revolution part with an axis head and an odd count
    int axis_place = 0;
};

/// 1.-2. Reset, count and membership of the sequence's surfaces; two places stay free for the
/// closing copies. Returns the count.
long loadSequence(SketchRun& s, std::int16_t contour, const SurfSeqList& seq, bool build_stages)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    for (long i = 1; i <= kItemMax; ++i) {
        contour_item& it = cd.surfSeq[i];
        it = contour_item{};
        it.sID = seq[i];
        it.sContour_ID = contour;
        it.sAttr = attr_realSurf;
    }
    long size = 0;
    while (size < kItemMax && cd.surfSeq[size + 1].sID != 0) ++size;
    // The closing copies go to size + 1 and size + 2, so a longer sequence is reported and cut to
    // kItemMax - 2.
    if (size > kItemMax - 2) {
        errout(ctx, "E999");
        size = kItemMax - 2;
    }
    cd.surfSeqSize = static_cast<std::int16_t>(size);
    for (long i = 1; i <= size; ++i) {
        const std::int16_t v = cd.surfSeq[i].sID;
        const std::int16_t a = static_cast<std::int16_t>(std::abs(v));
        // The head may still carry the minus sign that asks for a mirror, because analyseHead
        // removes it later; the lookup therefore tries the number and its absolute value in both
        // directions.
        const bool listed =
            getsurfind(s.pr, v, 1) || getsurfind(s.pr, a, 1) || getsurfind(s.pr, v, 2) || getsurfind(s.pr, a, 2);
        if (listed) continue;
        if (build_stages) errout(ctx, "WG02", {ErrArg::I(1, v)});
        errout(ctx, "GR02", {ErrArg::I(1, v), ErrArg::I(2, getdirbysurf(s.pr, v))});
    }
    return size;
}

/// 4. Head analysis: a mirrored contour, the place of the axis, a complex revolution outline.
ContourHead analyseHead(SketchRun& s, long size, std::int16_t oper)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    const bool revolution = ctx.tvl.detail_3d_type == 1;
    ContourHead h;
    const bool even = size % 2 == 0;
    if (cd.surfSeq[1].sID < 0) {
        cd.surfSeq[1].sID = static_cast<std::int16_t>(-cd.surfSeq[1].sID);
        h.mirror = true;
    }
    const std::int16_t head = cd.surfSeq[1].sID;
    const bool head_axis = isitaxe(ctx, s.pr, head);
    if (ctx.tvl.detail_3d_type != 0) {
        if (revolution && !head_axis) errout(ctx, "GR27", {ErrArg::I(1, head)});
        // With an odd count the axis stands outside the closed ring: of five surfaces, item 1 is
        // the axis and items 2 to 5 form the outline. With an even count the axis is itself a side
        // of it.
        if (revolution && head_axis) h.complex = !even;
        h.axis_place = 1;
    } else {
        h.axis_place = head_axis ? 1 : 0;
        if (h.axis_place == 0) h.mirror = false;
        // Directions alternate around a closed outline, which takes an even count; with five
        // surfaces the first and the last would have the same direction and no common corner.
        if (!even) {
            if (oper == kDetailOper)
                errout(ctx, "GR05");
            else
                errout(ctx, "GR25", {ErrArg::I(1, oper)});
        }
    }
    return h;
}

/// 5. Types, directions and order (two neighbours of one direction, an axis inside).
void takeTypesAndDirections(SketchRun& s, long size, std::int16_t oper, bool build_stages)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    std::int16_t prev = -10;
    for (long i = 1; i <= size; ++i) {
        contour_item& it = cd.surfSeq[i];
        it.sType = getsurftype(ctx, s.pr, it.sID);
        it.CoordDir = getcoorddir(ctx, s.pr, it.sID);
        if (it.CoordDir == prev) {
            if (!in_list(cd.surfListNOTctr, cd.surflistnotctrsize, it.sID) && build_stages)
                report(s, oper, "GR01", "GR21", it.sID);
        } else {
            prev = it.CoordDir;
        }
        // An axis belongs at the head. From place 2 on it is accepted only when it is the head of
        // the first part contour.
        if (i >= 2 && build_stages && istypeisaxe(it.sType) && it.sID != cd.mainAXE_or_FLATBOTTOM)
            report(s, oper, "GR06", "GR26", it.sID);
    }
}

/// 9. Two-surface contour: the segments of the part sketch.
void takePartSegments(sketchdefs& cd)
{
    // Two surfaces give no closed outline to compute corners from, so each takes the segment of
    // the first part item with its number; without a match its coordinates stay as loadSequence
    // left them.
    for (long i = 1; i <= 2; ++i) {
        contour_item& it = cd.surfSeq[i];
        for (long k = 1; k <= cd.surfSeqDETAILSize; ++k)
            if (cd.surfSeqDETAIL[k].sID == it.sID) {
                it.x1 = cd.surfSeqDETAIL[k].x1;
                it.y1 = cd.surfSeqDETAIL[k].y1;
                it.x2 = cd.surfSeqDETAIL[k].x2;
                it.y2 = cd.surfSeqDETAIL[k].y2;
                break;
            }
    }
    cd.surfSeqSize = 2;
}

/// 10.-12. Corners from the coordinates of each surface and the next, the segments between
/// them and the start of the outline (for a complex outline the axis spans the extent).
void makeSegments(SketchRun& s, long size, std::int16_t oper, const ContourHead& h)
{
    sketchdefs& cd = s.cd;
    // Index 0 stays unused so that cx[i] and cy[i] are the corner between items i and i + 1. size
    // already counts the first closing copy, and the second one supplies item size + 1 for the
    // last corner.
    std::vector<float> cx(static_cast<std::size_t>(size + 1), kCornerX);
    std::vector<float> cy(static_cast<std::size_t>(size + 1), kCornerY);
    float minx = 9999.0f, miny = 9999.0f, maxx = -9999.0f, maxy = -9999.0f;
    bool any_corner = false;
    for (long i = 1; i <= size; ++i) {
        const contour_item& a = cd.surfSeq[i];
        const contour_item& b = cd.surfSeq[i + 1];
        if (in_list(cd.surfListNOTctr, cd.surflistnotctrsize, a.sID)) continue;
        float x, y;
        // The surface fixes one coordinate and its neighbour the other: direction 1 at x = 20
        // followed by direction 2 at y = 50 meets at (20,50).
        if (a.CoordDir == 1) {
            x = get_x_or_y(s.pr, a.sID, 1);
            y = get_x_or_y(s.pr, b.sID, 2);
        } else if (a.CoordDir == 2) {
            y = get_x_or_y(s.pr, a.sID, 2);
            x = get_x_or_y(s.pr, b.sID, 1);
        } else {
            continue;
        }
        if (x <= kNoCoord || y <= kNoCoord) report(s, oper, "GR01", "GR21", a.sID);
        cx[static_cast<std::size_t>(i)] = x;
        cy[static_cast<std::size_t>(i)] = y;
        minx = std::min(minx, x);
        miny = std::min(miny, y);
        maxx = std::max(maxx, x);
        maxy = std::max(maxy, y);
        any_corner = true;
    }
    for (long i = 2; i <= size; ++i) {
        contour_item& it = cd.surfSeq[i];
        it.x1 = cx[static_cast<std::size_t>(i - 1)];
        it.y1 = cy[static_cast<std::size_t>(i - 1)];
        it.x2 = cx[static_cast<std::size_t>(i)];
        it.y2 = cy[static_cast<std::size_t>(i)];
    }
    if (h.complex && any_corner) {
        contour_item& after = cd.surfSeq[h.axis_place + 1];
        // Corner 1 joins the axis to item 2 and is not on the ring. The closing copy of item 2
        // starts at the corner with the last surface, which is where item 2 has to start.
        after.x1 = cd.surfSeq[size].x1;
        after.y1 = cd.surfSeq[size].y1;
        contour_item& axis = cd.surfSeq[h.axis_place];
        axis.x1 = minx;
        axis.y1 = miny;
        // With corners spanning (0,0) to (30,80), an axis of direction 1 runs from (0,0) to
        // (0,80), one of another direction from (0,0) to (30,0).
        if (axis.CoordDir == 1) {
            axis.x2 = minx;
            axis.y2 = maxy;
        } else {
            axis.x2 = maxx;
            axis.y2 = miny;
        }
    } else if (!h.complex) {
        // The copy is the same surface with both corners known, so it replaces item 1 whole: with
        // four surfaces, item 5 runs from corner 4 to corner 5, which repeats corner 1.
        cd.surfSeq[1] = cd.surfSeq[size];
    }
}

}  // namespace

void makecoord_mirror_extaxe(SketchRun& s, std::int16_t contour, const SurfSeqList& seq, std::int16_t oper)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    const bool build_stages = ctx.params.norlith_vx_cmd == kCommandBuildStages;
    const bool revolution = ctx.tvl.detail_3d_type == 1;

    long size = loadSequence(s, contour, seq, build_stages);  // 1.-2.
    // 3. Length.
    if (size < 4) errout(ctx, "GR08");
    if (size == 0) return;
    const ContourHead h = analyseHead(s, size, oper);     // 4.
    takeTypesAndDirections(s, size, oper, build_stages);  // 5.
    if (build_stages) return;                             // 6. Stage building only checks.
    // 7. Uniqueness.
    {
        // The test must come before the closing copies, which repeat two numbers on purpose.
        // issetisunic gives the 1-based place of a repeat, hence p - 1.
        std::vector<std::int16_t> ids(static_cast<std::size_t>(size));
        for (long i = 1; i <= size; ++i) ids[static_cast<std::size_t>(i - 1)] = cd.surfSeq[i].sID;
        if (const std::int16_t p = issetisunic(ids, static_cast<std::int16_t>(size)))
            errout(ctx, "GR07", {ErrArg::I(1, ids[static_cast<std::size_t>(p - 1)])});
    }
    // 8. Closing copies.
    ++size;
    // A complex outline closes on item 2 and leaves the axis out: items 1 to 5 are followed by
    // copies of 2 and 1, while a simple outline of 1 to 4 is followed by 1 and 2.
    if (h.complex) {
        cd.surfSeq[size] = cd.surfSeq[2];
        cd.surfSeq[size + 1] = cd.surfSeq[1];
    } else {
        cd.surfSeq[size] = cd.surfSeq[1];
        cd.surfSeq[size + 1] = cd.surfSeq[2];
    }
    if (size == 3) {  // 9.
        takePartSegments(cd);
        return;
    }
    makeSegments(s, size, oper, h);  // 10.-12.
    --size;
    cd.surfSeqSize = static_cast<std::int16_t>(size);
    // 13. Extension lines and mirrored half.
    if (revolution && h.axis_place == 1) add_axis_extension_lines(s);
    // Runs last so that the extension lines, which are items by now, are mirrored as well.
    if (h.mirror) add_mirrored_half(s);
}

void add_axis_extension_lines(SketchRun& s)
{
    sketchdefs& cd = s.cd;
    const contour_item axis = cd.surfSeq[1];
    const std::int16_t a = axis.CoordDir;
    const long n = cd.surfSeqSize;
    long added = 0;
    // Ends that agree in thousandths mean the face already reaches the axis: 12.0004 and 12.0001
    // both round to 12000, and no line is made.
    auto same_point = [](float xa, float ya, float xb, float yb) {
        return round_half_away(xa * kPointScale) == round_half_away(xb * kPointScale) &&
               round_half_away(ya * kPointScale) == round_half_away(yb * kPointScale);
    };
    for (long f = 2; f <= n; ++f) {
        const contour_item face = cd.surfSeq[f];
        if (face.CoordDir == a) continue;
        float lx1, ly1, lx2, ly2;
        // The line starts at the face's end with the smaller y, or the larger y for a cone side,
        // and goes to the axis: a face from (30,10) to (30,25) with the axis at y = 0 gives
        // (30,10) to (30,0).
        if (a == 2) {
            lx1 = lx2 = face.x1;
            ly1 = is_cone_side(cd, face.sID) ? std::max(face.y1, face.y2) : std::min(face.y1, face.y2);
            ly2 = axis.y1;
        } else {
            lx1 = std::min(face.x1, face.x2);
            ly1 = ly2 = face.y1;
            lx2 = axis.x1;
        }
        if (same_point(lx1, ly1, lx2, ly2)) continue;
        int count = 0;
        bool shaft = false;
        float stopx = 0.0f, stopy = 0.0f;
        // In a sequence whose directions alternate from item 1, the odd places run parallel to the
        // axis and can cut the line.
        for (long j = 3; j <= n; j += 2) {
            const contour_item& other = cd.surfSeq[j];
            float px, py;
            if (!issegmiintersect(lx1, ly1, lx2, ly2, other.x1, other.y1, other.x2, other.y2, &px, &py)) continue;
            ++count;
            if (other.sType == 7) shaft = true;
            if (a == 1) {
                // The largest crossing is kept, the first one met on the way from the face down to
                // the axis: of 8 and 5 the line stops at 8.
                stopx = std::max(stopx, px);
                stopy = py;
            } else {
                stopx = px;
                stopy = std::max(stopy, py);
            }
        }
        bool need = false;
        // Nothing crosses the line. It is then drawn only when the neighbour at the face's smaller
        // end passes the type test and the line is not the face itself.
        if (count == 0) {
            const long place = f + to_or_from_axe(face);
            if (place >= 1 && place <= kItemMax) {
                const std::int16_t t = cd.surfSeq[place].sType;
                need = (istypeisotv(t) || istypeisaxe(t)) &&
                       !issegmequal(face.x1, face.y1, face.x2, face.y2, lx1, ly1, lx2, ly2);
            }
        }
        // A line that is crossed is kept only when one of the crossed surfaces has type 7.
        if (!shaft && !need) continue;
        if (n + added + 1 > kItemMax) {
            errout(s.ctx, "E999");
            return;
        }
        ++added;
        contour_item& line = cd.surfSeq[n + added];
        line = contour_item{};
        line.sID = face.sID;
        line.sOwnerID = face.sID;
        line.sType = face.sType;
        line.CoordDir = face.CoordDir;
        line.sAttr = attr_extAXE;
        line.sContour_ID = face.sContour_ID;
        line.sExtAxeLineID = 0;
        line.x1 = lx1;
        line.y1 = ly1;
        if (count > 0) {
            line.x2 = stopx;
            line.y2 = stopy;
        } else {
            line.x2 = lx2;
            line.y2 = ly2;
        }
        cd.surfSeq[f].sExtAxeLineID = axis.sID;
    }
    cd.surfSeqSize = static_cast<std::int16_t>(n + added);
}

void add_mirrored_half(SketchRun& s)
{
    sketchdefs& cd = s.cd;
    const long n = cd.surfSeqSize;
    // The axis is shared and not copied, so n items become 2n - 1: five give nine, with item 2
    // copied to place 6.
    if (2 * n - 1 > kItemMax) {
        errout(s.ctx, "E999");
        return;
    }
    const contour_item axis = cd.surfSeq[1];
    for (long i = 2; i <= n; ++i) {
        contour_item c = cd.surfSeq[i];
        c.sExtAxeLineID = axis.sID;
        if (axis.CoordDir == 1) {
            // Reflection keeps the distance to the axis: with the axis at 10, x = 4 becomes 16.
            c.x1 = 2.0f * axis.x1 - c.x1;
            c.x2 = 2.0f * axis.x1 - c.x2;
        } else if (axis.CoordDir == 2) {
            c.y1 = 2.0f * axis.y1 - c.y1;
            c.y2 = 2.0f * axis.y1 - c.y2;
        }
        c.sAttr = addset(c.sAttr, attr_MIRROR);
        cd.surfSeq[i + n - 1] = c;
    }
    cd.surfSeqSize = static_cast<std::int16_t>(2 * n - 1);
}

}  // namespace core
