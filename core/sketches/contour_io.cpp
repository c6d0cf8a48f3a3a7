// core/sketches/contour_io.cpp: the core's contour-file writer and reader.
#include "core/sketches/contour_io.h"

#include <cstdlib>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/contour_files.h"
#include "core/sketches/machining.h"
#include "core/sketches/notcontour.h"
#include "core/sketches/sketch_geometry.h"

namespace core {

namespace {

// Writes contour items as portions of a contour file and reads the portion of one operation back
// into an item table. The writer first closes the main contour at the axis, then writes a header
// and one line per item; its header also counts the lines for surfaces on no contour, which the
// caller must append to the same unit right after. The reader goes forward through the file and
// keeps it open between calls, with its name in cd.readerfile, so operations are best asked for in
// file order. Directions are one higher in memory than in the file.
template <class Items>
bool has_sid(const Items& items, long n, std::int16_t v)
{
    for (long i = 1; i <= n; ++i)
        if (items[i].sID == v) return true;
    return false;
}

// Tables are indexed from 1, so 0 is free to mean "not found". When a surface number occurs
// several times, the lowest index wins.
template <class Items>
long first_with(const Items& items, long n, std::int16_t v)
{
    for (long i = 1; i <= n; ++i)
        if (items[i].sID == v) return i;
    return 0;
}

/// Closes the main contour at the part's axis: the axis item runs between its crossings with
/// the lines of the items after and before it.
template <class Items>
void glue_axis(SketchRun& s, Items& items, long n, std::int16_t oper)
{
    sketchdefs& cd = s.cd;
    const std::int16_t axis_id = cd.mainAXE_or_FLATBOTTOM;
    const long i = first_with(items, n, axis_id);
    // Without an axis item, or with nothing after it, there is no neighbour to cross and the item
    // keeps its ends.
    if (i == 0 || i + 1 > n) return;
    const std::int16_t after = items[i + 1].sID;
    // The before-item closes the main contour: the item just before the first item of a later
    // contour, or the last item of any contour. Items are compared with items (contour numbers
    // with contour numbers).
    const std::int16_t axis_contour = items[i].sContour_ID;
    // With the axis at item 1 and items 2 to 4 in its contour, and item 5 in a later one, the scan
    // sets last_scanned to 3, then 4, and stops at 5 with before_item 4.
    long before_item = 0, last_scanned = 0;
    for (long k = i + 2; k <= n; ++k) {
        // Items on no contour are passed over first, so their contour number never takes part in
        // the comparison below.
        if (items[k].sContour_ID == kNoContour) continue;
        if (items[k].sContour_ID > axis_contour) {
            before_item = last_scanned != 0 ? last_scanned : k - 1;
            break;
        }
        last_scanned = k;
    }
    // No later contour was met, so the last item scanned closes the main contour.
    if (before_item == 0) before_item = last_scanned;
    if (before_item == 0) return;
    const std::int16_t before = items[before_item].sID;
    if (!has_sid(items, n, after) || !has_sid(items, n, before)) {
        s.ctx.units.write_record(
            s.ctx.filesys.uout, " Glue Main AXE-BOTTOM surf ERROR!!! OPER=" + std::to_string(oper) + " axebot_surfID:" +
                                    std::to_string(axis_id) + " after_surfID:" + std::to_string(after) +
                                    " before_surfID:" + std::to_string(before));
        return;
    }
    // The neighbours are looked up by surface number, so for a repeated surface the line of its
    // first item is used.
    const auto& a = items[first_with(items, n, after)];
    const auto& b = items[first_with(items, n, before)];
    auto& ax = items[i];
    const Point2 q1{ax.x1, ax.y1}, q2{ax.x2, ax.y2};
    const Point2 p1 = lines_intersection2d({a.x1, a.y1}, {a.x2, a.y2}, q1, q2);
    const Point2 p2 = lines_intersection2d({b.x1, b.y1}, {b.x2, b.y2}, q1, q2);
    // A marker in x means the lines have no crossing. The axis item is then left as it was, and
    // the portion is still written.
    if (eqreal(p1.x, kNoLineMarker) || eqreal(p2.x, kNoLineMarker)) {
        errout(s.ctx, "WG03", {ErrArg::I(1, axis_id)});
        return;
    }
    // The axis ends at the item after it and starts at the item before it, so it runs in the
    // direction of the contour.
    ax.x2 = p1.x;
    ax.y2 = p1.y;
    ax.x1 = p2.x;
    ax.y1 = p2.y;
}

// Writes at most one line per surface; surfs and dirs are parallel lists. With technology set,
// surfaces can be skipped, and the count given in the portion's header must match the lines really
// written.
void append_lines(SketchRun& s, const SurfSeqList& surfs, const SurfSeqList& dirs, std::int16_t count, int unit,
                  std::int16_t oper, bool technology)
{
    static const std::string kNoList = cp866(" CONTOUR: Ошибка обработки внеконтурной поверхности: ");
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    for (long i = 1; i <= count; ++i) {
        const std::int16_t surf = surfs[i];
        const std::int16_t d = dirs[i];
        std::int16_t attr = attr_realSurf;
        if (technology) {
            // p is kept after the search because nopListT is parallel to surfListT and is read at
            // the same index below.
            long p = 0;
            for (long k = 1; k <= cd.ListTSize && p == 0; ++k)
                if (cd.surfListT[k] == surf) p = k;
            if (p == 0) {
                fatalmsg1(ctx, kNoList);
                continue;
            }
            // Operation and surface must match in the same row. The comparison uses the signed
            // operation number, unlike the abs() test further down.
            for (long m = 1; m <= cd.MachinigListSize; ++m)
                if (cd.nopMachinigList[m] == oper && cd.surfMachinigList[m] == surf) {
                    attr = attr_realSurf + attr_MACHINING + attr_BOLD;
                    break;
                }
            const std::int16_t kind = getsurftype(ctx, s.pr, surf);
            // Kind 4 loses only the bold bit; the machining bit set above stays.
            if (kind == 4) attr = static_cast<std::int16_t>(attr & ~attr_BOLD);
            // The surface appears only from its listed operation on: with 30 in nopListT,
            // operations 20 and -20 write no line, while 30 and -30 do.
            if (std::abs(oper) < cd.nopListT[p]) continue;
        }
        float coord;
        if (!detail_coord(s, surf, coord))
            ctx.units.write_record(ctx.filesys.uout, " NON CTR SURF ERROR!!! " + std::to_string(surf) +
                                                         (technology ? " appendtechoitempartnotcontoursurfstofile"
                                                                     : " appenddetail_notcontoursurfstofile"));
        float x1 = kNoCoord, y1 = kNoCoord, x2 = kNoCoord, y2 = kNoCoord;
        makenotcontoursurfscoords(surf, d, coord, x1, y1, x2, y2);
        ctx.units.write_record(
            unit, ctr_segment_line(surf, d - 1, kNoContour, getsurftype(ctx, s.pr, surf), attr, 0, 0, x1, y1, x2, y2));
    }
}

}  // namespace

// Changes the caller's items as well as writing them: the axis ends and the cone-side attribute
// stay in the table after the call.
template <class Items>
void writeitempartcontourtofile(SketchRun& s, Items& items, std::int16_t n, std::int16_t extra, int unit,
                                std::int16_t oper)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    auto in_main = [&](std::int16_t v) {
        for (long i = 1; i <= cd.surfseqdetailmaincontoursize; ++i)
            if (cd.surfSeqDETAIL[i].sID == v) return true;
        return false;
    };
    // Must come before the item loop, or the axis line would go out with its unclosed ends.
    glue_axis(s, items, n, oper);
    // With n 12 and extra 3 the header says 15, this method writes 12 lines, and the caller owes
    // exactly 3 more.
    ctx.units.write_record(unit, ctr_header_line(cd.MAXpointXY[1], cd.MAXpointXY[2], oper, n + extra));
    for (long k = 1; k <= n; ++k) {
        auto& it = items[k];
        if (cd.ConeSideSurfSize >= 1) {
            bool cone = false;
            for (long c = 1; c <= cd.ConeSideSurfSize && !cone; ++c) cone = cd.ConeSideSurf[c] == it.sID;
            if (cone) {
                // Only items in the contour where the surface first occurs are marked. If surface
                // 7 stands in contour 1 and again in contour 2, the second item stays unmarked.
                const long first = first_with(items, n, it.sID);
                if (items[first].sContour_ID == it.sContour_ID && testset(it.sAttr, attr_realSurf))
                    it.sAttr = addset(it.sAttr, attr_CONESIDE);
            }
        }
        // A main-contour surface repeated in another contour is written with attr_EMPTY. The item
        // keeps its own attribute, as only the written value changes.
        const std::int16_t attr =
            (it.sContour_ID != 1 && in_main(it.sID)) ? static_cast<std::int16_t>(attr_EMPTY) : it.sAttr;
        ctx.units.write_record(unit, ctr_segment_line(it.sID, it.CoordDir - 1, it.sContour_ID, it.sType, attr,
                                                      it.sOwnerID, it.sExtAxeLineID, it.x1, it.y1, it.x2, it.y2));
    }
}

void appendtechoitempartnotcontoursurfstofile(SketchRun& s, const SurfSeqList& surfs, const SurfSeqList& dirs,
                                              std::int16_t count, int unit, std::int16_t oper)
{
    append_lines(s, surfs, dirs, count, unit, oper, true);
}

// The operation argument is ignored: without technology, append_lines filters nothing and gives
// every surface attr_realSurf.
void appenddetail_notcontoursurfstofile(SketchRun& s, const SurfSeqList& surfs, const SurfSeqList& dirs,
                                        std::int16_t count, int unit, std::int16_t)
{
    append_lines(s, surfs, dirs, count, unit, kDetailOper, false);
}

// Continues after the portion read last while the same file is still open. Asking for an earlier
// operation therefore runs to the end and gives count 0; the call after that starts again from the
// top.
template <class Items>
void readitempartcontourfile(SketchRun& s, const std::string& file, std::int16_t oper, Items& items, long from,
                             std::int16_t& count)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    count = 0;
    if (cd.readerfile != file || !ctx.units.is_open(kUnitTmpRead)) {
        ctx.units.close(kUnitTmpRead);
        cd.readerfile = file;
        if (ctx.units.open(kUnitTmpRead, file, Units::Mode::read) != 0) {
            cd.readerfile.clear();
            return;  // a missing file reads as empty
        }
    }
    // Forgetting the name together with closing the unit makes the next call reopen the file at
    // its beginning.
    auto finish = [&] {
        ctx.units.close(kUnitTmpRead);
        cd.readerfile.clear();
        count = 0;
    };
    std::string line;
    for (;;) {
        if (ctx.units.read_line(kUnitTmpRead, line) != 0) return finish();
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        const auto h = parse_ctr_header(line);
        if (!h) return finish();
        // Checked for portions of other operations too, since they are stored as well. From 5 with
        // a count of 10, the last index used is 14.
        if (from + h->count - 1 > Items::hi) {
            errout(ctx, "E999");
            return finish();
        }
        for (std::int32_t k = 0; k < h->count; ++k) {
            if (ctx.units.read_line(kUnitTmpRead, line) != 0) return finish();
            const auto seg = parse_ctr_segment(line);
            if (!seg) return finish();
            // Each portion passed on the way overwrites the same slots, so entries beyond count,
            // or all of them after a failure, can hold leftovers of other operations.
            auto& it = items[from + k];
            it.sID = static_cast<std::int16_t>(seg->sid);
            it.CoordDir = static_cast<std::int16_t>(seg->dir + 1);
            it.sContour_ID = static_cast<std::int16_t>(seg->contour);
            it.sType = static_cast<std::int16_t>(seg->type);
            it.sAttr = static_cast<std::int16_t>(seg->attr);
            it.sOwnerID = static_cast<std::int16_t>(seg->owner);
            it.sExtAxeLineID = static_cast<std::int16_t>(seg->extaxe);
            it.x1 = seg->x1;
            it.y1 = seg->y1;
            it.x2 = seg->x2;
            it.y2 = seg->y2;
        }
        // Tested only after the segment lines are consumed, so the unit stands at the next header
        // for the following call.
        if (h->oper == oper) {
            count = static_cast<std::int16_t>(h->count);
            return;
        }
    }
}

// The template bodies are in this source file, so every table type used elsewhere needs its own
// instantiation here, or linking fails.
template void writeitempartcontourtofile<ItemTable>(SketchRun&, ItemTable&, std::int16_t, std::int16_t, int,
                                                    std::int16_t);
template void writeitempartcontourtofile<FixedArray<contour_item, 1, kOperItemMax>>(
    SketchRun&, FixedArray<contour_item, 1, kOperItemMax>&, std::int16_t, std::int16_t, int, std::int16_t);
template void readitempartcontourfile<ItemTable>(SketchRun&, const std::string&, std::int16_t, ItemTable&, long,
                                                 std::int16_t&);
template void readitempartcontourfile<FixedArray<contour_item, 1, kOperItemMax>>(
    SketchRun&, const std::string&, std::int16_t, FixedArray<contour_item, 1, kOperItemMax>&, long, std::int16_t&);

}  // namespace core
