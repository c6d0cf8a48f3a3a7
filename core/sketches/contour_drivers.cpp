// core/sketches/contour_drivers.cpp: the sketch drivers.
#include "core/sketches/contour_drivers.h"
#include "core/base/run_stop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/tvl_filesys.h"
#include "core/base/nvx_options.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/contour_coords.h"
#include "core/sketches/contour_io.h"
#include "core/sketches/dim_file.h"
#include "core/sketches/machining.h"
#include "core/sketches/notcontour.h"
#include "core/sketches/sketch_geometry.h"
#include "core/sketches/sketch_placement.h"

namespace core {

namespace {

constexpr int kFmtLevel = 7;
// The last three are chosen by the sign of the operation number: kFmtOper above zero,
// kFmtControlOper below it, kFmtBlankOper at zero.
constexpr int kFmtPartDims = 61, kFmtContour = 62, kFmtBlankOper = 63, kFmtOper = 163, kFmtControlOper = 263;
constexpr std::size_t kSeqLineLen = 81;  ///< characters of a sequence text per extra line
constexpr int kNotCtrPerLine = 27;       ///< surface numbers per extra line of WGR2
/// A twin below this number is no surface of the sketches' lists.
constexpr std::int16_t kTwinLimit = 4002;
/// Mark of a surface on no contour in the per-direction lists.
constexpr std::int16_t kNotCtrMark = 32000;
/// Share of the dimension offset that catches a line.
constexpr float kZoneShare = 0.33f;

// Joins without adding a separator, so prjroot must already end with one; trailing blanks are
// trimmed first.
std::string work_file(const RunContext& ctx, std::string_view name)
{
    return std::string(trimr(ctx.filesys.prjroot)) + std::string(name);
}

void progress(RunContext& ctx, int number, std::optional<std::string_view> text = std::nullopt,
              std::optional<std::int16_t> ivalue = std::nullopt)
{
    printmsg1(ctx, sfout(ctx.formats, kFmtLevel, number, text, ivalue));
}

/// Puts the lines into the extra list of the next message, "@@@" after them.
void set_addlist(RunContext& ctx, const std::vector<std::string>& lines)
{
    long k = 0;
    for (const std::string& l : lines) {
        // One place is kept for the end mark: a list of 10 places takes 9 lines and then the mark,
        // and further lines are dropped.
        if (k + 1 >= kAddListMax) break;
        ctx.err.addlist[++k] = fit(l, 255);
    }
    ctx.err.addlist[++k] = fit("@@@", 255);
}

// Appends to a 1-based list whose count the caller holds. A full list raises E999 and leaves list
// and count unchanged.
template <class T>
void push(RunContext& ctx, SurfSeqList& list, std::int16_t& size, T v)
{
    if (size >= kItemMax) {
        errout(ctx, "E999");
        return;
    }
    list[++size] = static_cast<std::int16_t>(v);
}

}  // namespace

// Reads the text twice: first for the numbers after a plus, the cone sides, then field by field
// for the sequence, where those fields count too because the plus stays in the text. An error in
// either pass sets p.error; p.text is filled before both, so messages can show it.
ParsedSequence parse_contour_sequence(std::string_view raw)
{
    ParsedSequence p;
    std::string t(raw);
    if (const auto at = t.find('@'); at != std::string::npos) t.erase(at);
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    p.text = t;
    // Cone sides: the number after each "+" up to the next ",".
    std::string rest = t + ",";
    // The comma appended to rest closes the last number too. After each number rest is cut up to
    // its comma, so the search goes on behind it: 10,+12,+5, becomes ,+5, once 12 is taken.
    for (auto plus = rest.find('+'); plus != std::string::npos; plus = rest.find('+')) {
        const auto comma = rest.find(',', plus);
        if (comma == std::string::npos) {
            rest.erase(0, plus + 1);
            continue;
        }
        std::int32_t v = 0;
        const std::string num = rest.substr(plus + 1, comma - plus - 1);
        // Numbers are stored in 16 bits, so anything outside -32768 to 32767 is an error, as is a
        // plus with nothing behind it; the function then returns before the sequence itself is
        // read.
        if (num.empty() || str2int(num, v) != 0 || v < -32768 || v > 32767) {
            p.error = true;
            return p;
        }
        p.cone_sides.push_back(static_cast<std::int16_t>(v));
        rest.erase(0, comma);
    }
    // The numbers; an empty field leaves its place 0 and so ends the sequence.
    p.seq.fill(0);
    long place = 0;
    std::size_t pos = 0;
    // An empty field still uses a place: 5,10,,7 fills 5, 10, 0, 7 and so has size 2. A comma at
    // the very end opens no further place.
    while (pos <= t.size()) {
        const auto comma = t.find(',', pos);
        const std::string field = t.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (comma == std::string::npos && field.empty()) break;
        ++place;
        // The last place must stay 0 as the end of the list, so field number kItemMax is already
        // an error; the numbers before it are kept.
        if (place >= kItemMax) {
            p.error = true;
            break;
        }
        if (!field.empty()) {
            std::int32_t v = 0;
            if (str2int(field, v) != 0 || v < -32768 || v > 32767) {
                p.error = true;
                break;
            }
            p.seq[place] = static_cast<std::int16_t>(v);
        }
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    while (p.size < kItemMax && p.seq[p.size + 1] != 0) ++p.size;
    return p;
}

// Cuts the text into slices of 81 characters but counts them by 80, which gives at least enough
// lines: 100 characters give two, starting at 0 and 81, and an empty text gives one blank line.
std::vector<std::string> sequence_text_lines(std::string_view text)
{
    const std::string padded = fit(text, kContourSeqLen);
    const std::size_t len = trimr(padded).size();
    const std::size_t count = len / 80 + 1;
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t from = k * kSeqLineLen;
        if (from >= padded.size()) break;
        lines.push_back(padded.substr(from, kSeqLineLen));
    }
    return lines;
}

// Gives five characters for up to four digits: 15 becomes three blanks and 15, -15 becomes K, two
// blanks and 15. The value is widened to int before abs, so -32768 has a positive counterpart.
std::string operation_label(std::int16_t o)
{
    char buf[16];
    if (o < 0)
        std::snprintf(buf, sizeof buf, "K%4d", std::abs(static_cast<int>(o)));
    else
        std::snprintf(buf, sizeof buf, "%5d", static_cast<int>(o));
    return buf;
}

namespace {

/// 2, one contour of the part: its sequence read (cone sides, errors, the stage plan's
/// surface list) and its items built into the part's item list.
void makePartContour(SketchRun& s, long icont)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    ParsedSequence p = parse_contour_sequence(s.opt.contour.contour_seq[icont]);
    // Cone sides of all contours share one list, so the test for an even count below is on the
    // running total, not on this contour alone.
    for (const std::int16_t c : p.cone_sides) push(ctx, cd.ConeSideSurf, cd.ConeSideSurfSize, c);
    if (!p.error && cd.ConeSideSurfSize % 2 != 0) errout(ctx, "WGR7", {ErrArg::C(1, p.text)});
    set_addlist(ctx, sequence_text_lines(p.text));
    if (p.error) errout(ctx, "GR00");
    // Set before makecoord_mirror_extaxe runs, whose order check accepts this one axis inside a
    // sequence. The absolute value drops the mirror sign.
    if (icont == 1) cd.mainAXE_or_FLATBOTTOM = static_cast<std::int16_t>(std::abs(p.seq[1]));
    // The plan list holds the contours one after another, each ended by a 0, with the direction at
    // the same index in surfDirForPLAN: contours 1,2,3,4 and 5,6,7,8 give 1 2 3 4 0 5 6 7 8 0.
    // keepSurfacesOnNoContour relies on the last 0.
    for (long i = 1; i <= p.size; ++i) {
        push(ctx, cd.surfSeqForPLAN, cd.surfSeqForPLANsize, p.seq[i]);
        cd.surfDirForPLAN[cd.surfSeqForPLANsize] = getcoorddir(ctx, s.pr, p.seq[i]);
    }
    // The value -10000 stands for not yet set, so only the first contour writes its length, before
    // its closing 0 is counted.
    if (cd.surfseqforplanpuremainctrsize == -10000) cd.surfseqforplanpuremainctrsize = cd.surfSeqForPLANsize;
    push(ctx, cd.surfSeqForPLAN, cd.surfSeqForPLANsize, 0);
    cd.surfDirForPLAN[cd.surfSeqForPLANsize] = 0;
    {
        std::vector<std::int16_t> list(static_cast<std::size_t>(p.size));
        for (long i = 1; i <= p.size; ++i) list[static_cast<std::size_t>(i - 1)] = p.seq[i];
        loadsurfseqtoaddlistforerrout(ctx, list, p.size);
    }
    // Keeps the sign of the head; the operation contours are built from positive numbers and take
    // the mirror request back from here.
    cd.contour_SEQ_Attr[icont] = p.seq[1];
    if (p.size == 0) return;  // nothing to build from an empty sequence
    makecoord_mirror_extaxe(s, static_cast<std::int16_t>(icont), p.seq, kDetailOper);
    for (long i = 1; i <= cd.surfSeqSize; ++i) {
        if (cd.surfSeqDETAILSize >= kItemMax) {
            errout(ctx, "E999");
            break;
        }
        cd.surfSeqDETAIL[++cd.surfSeqDETAILSize] = cd.surfSeq[i];
    }
    if (cd.surfseqdetailmaincontoursize == 0) cd.surfseqdetailmaincontoursize = cd.surfSeqSize;
}

/// 3. Drawing surfaces on no contour (WGR2 lists them); they are marked in the pre-read's
/// lists and join the stage plan's surface list. Returns their count. With no contour made
/// (contour making off: the topology check's run) every surface lies on no contour and WGR2 is
/// not raised: it would name every surface of the drawing as left out of a contour that the
/// project's sequences, kept as lists of surfaces, may hold whole.
int collectSurfacesOnNoContour(SketchRun& s, bool contoursMade)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    std::vector<std::string> lines;
    std::string line;
    int found = 0;
    for (long d = 1; d <= kDirections; ++d) {
        for (long i = 1; i <= cd.surfListIKXY[d]; ++i) {
            const std::int16_t entry = s.pr.surflistxy(i, d);
            // A marked entry is the surface number plus 32000, so 32012 is surface 12. Removing
            // the mark first lets already marked lists be read again.
            const std::int16_t surf = entry >= kNotCtrMark ? static_cast<std::int16_t>(entry - kNotCtrMark) : entry;
            bool on_contour = false;
            for (long k = 1; k <= cd.surfSeqDETAILSize && !on_contour; ++k)
                on_contour = cd.surfSeqDETAIL[k].sID == surf;
            if (on_contour) continue;
            if (is_surf_xto_coating(ctx.common, surf) != 0 && surf < kTwinLimit) continue;
            char num[8];
            std::snprintf(num, sizeof num, "%4d", static_cast<int>(surf));
            // A full line is moved out only when another number follows, so the line still being
            // filled is added after the loops and is not empty.
            if (found % kNotCtrPerLine == 0 && found != 0) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + std::string(num);
            ++found;
            push(ctx, cd.surfSeqForPLAN, cd.surfSeqForPLANsize, surf);
            cd.surfDirForPLAN[cd.surfSeqForPLANsize] = static_cast<std::int16_t>(d);
            s.pr.surflistxy(i, d) = static_cast<std::int16_t>(surf + kNotCtrMark);
        }
    }
    if (found > 0 && contoursMade) {
        lines.push_back(line);
        set_addlist(ctx, lines);
        errout(ctx, "WGR2");
    }
    return found;
}

/// 4. The surfaces on no contour as a list of their own (the last part of the stage plan's
/// surface list).
void keepSurfacesOnNoContour(sketchdefs& cd, int found)
{
    if (found <= 0) {
        cd.iNONctrPartBegin = cd.iNONctrPartSize = 0;
        return;
    }
    // The surfaces on no contour follow the last 0: in 1 2 3 4 0 9 11 it is at 5, so they begin at
    // 6 with a size of 2. With no contour there is no 0 and they begin at 1.
    long last_zero = 0;
    for (long i = 1; i <= cd.surfSeqForPLANsize; ++i)
        if (cd.surfSeqForPLAN[i] == 0) last_zero = i;
    cd.iNONctrPartBegin = static_cast<std::int16_t>(last_zero + 1);
    cd.iNONctrPartSize = static_cast<std::int16_t>(found);
    cd.surflistnotctrsize = cd.iNONctrPartSize;
    for (long k = 0; k < found; ++k) {
        cd.surfListNOTctr[k + 1] = cd.surfSeqForPLAN[cd.iNONctrPartBegin + k];
        cd.surfdirnotctr[k + 1] = cd.surfDirForPLAN[cd.iNONctrPartBegin + k];
    }
}

/// 5. Extents, scale and frame. A sketch without items, or without extent (every item at
/// -1.0 under the stage command), keeps a unit scale instead of dividing by zero.
void takeExtentsScaleAndFrame(SketchRun& s)
{
    sketchdefs& cd = s.cd;
    const contour_options& o = s.opt.contour;
    float maxx = -9999.0f, maxy = -9999.0f, minx = 9999.0f, miny = 9999.0f;
    // Only start points are compared, because in a closed outline each corner is the start of an
    // item.
    for (long i = 1; i <= cd.surfSeqDETAILSize; ++i) {
        const contour_item& it = cd.surfSeqDETAIL[i];
        maxx = std::max(maxx, it.x1);
        minx = std::min(minx, it.x1);
        maxy = std::max(maxy, it.y1);
        miny = std::min(miny, it.y1);
    }
    if (cd.surfSeqDETAILSize == 0) maxx = maxy = minx = miny = 0.0f;
    maxx -= minx;
    maxy -= miny;
    minx = miny = 0.0f;
    cd.MAXpointXY[1] = maxx;
    cd.MAXpointXY[2] = maxy;
    cd.MINpointXY[1] = minx;
    cd.MINpointXY[2] = miny;
    const float w = maxx - minx, h = maxy - miny;
    const float big = std::max(w, h), small = std::min(w, h);
    // The longer side is fitted to the long canvas side and the shorter to the short one; the
    // smaller scale fits both. A 60 by 20 part on a 120 by 80 canvas gets 2 and 4, so 2 is used.
    cd.coeff1 = big > 0.0f ? o.longcanvasside / big : 1.0f;
    cd.coeff2 = small > 0.0f ? o.shortcanvasside / small : cd.coeff1;
    cd.coeffXY = std::min(cd.coeff1, cd.coeff2);
    cd.dimframe = static_cast<std::int32_t>(o.dim_dist * o.dim_lay);
    // Dividing by the scale turns canvas distances into part units. With dimensions the margin has
    // room for all layers, without them for one distance.
    const float step = o.dim_make != 0 ? cd.dimframe / cd.coeffXY : o.dim_dist / cd.coeffXY;
    cd.extDIM = o.dim_dist / cd.coeffXY;
    cd.extdimzone = kZoneShare * cd.extDIM;
    const float fx1 = minx - step, fy1 = miny - step, fx2 = maxx + step, fy2 = maxy + step;
    const float frame[16] = {fx1, fy1, fx1, fy2, fx1, fy2, fx2, fy2, fx2, fy2, fx2, fy1, fx2, fy1, fx1, fy1};
    for (long k = 1; k <= 16; ++k) cd.drawFrame[k] = frame[k - 1];
    cd.xDimMinL = minx - step - cd.extDIM;
    cd.xDimMaxR = maxx + step + cd.extDIM;
    cd.yDimMinDn = miny - step - cd.extDIM;
    cd.yDimMaxUp = maxy + step + cd.extDIM;
    cd.WPaper = fx2 - fx1;
    cd.HPaper = fy2 - fy1;
}

}  // namespace

void makeallcontoursondetail(SketchRun& s, std::int16_t contour_draw, std::int16_t dim_draw)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    const contour_options& o = s.opt.contour;

    // 1. Reset and open the contour file.
    cd.surfSeqDETAILSize = 0;
    cd.surfSeqForPLANsize = 0;
    cd.operSubStepForPLAN.fill(0);
    cd.mainAXE_or_FLATBOTTOM = kNoContour;
    open_readwrite_check(ctx, kUnitCtr, work_file(ctx, "TIRVELO.CTR"));

    // 2. The contours.
    const long contours = std::clamp<long>(o.contour_make, 0, kContourSeqMax);
    for (long icont = 1; icont <= contours; ++icont) makePartContour(s, icont);

    // Needs the items of all contours, so it follows the loop; the next step then reads the
    // surfaces it appended to the plan list.
    const int found = collectSurfacesOnNoContour(s, contours > 0);  // 3
    keepSurfacesOnNoContour(cd, found);                             // 4
    takeExtentsScaleAndFrame(s);                                    // 5

    // 6. The part portion of the contour file.
    writeitempartcontourtofile(s, cd.surfSeqDETAIL, cd.surfSeqDETAILSize, cd.iNONctrPartSize, kUnitCtr, kDetailOper);
    if (cd.iNONctrPartBegin != 0)
        appenddetail_notcontoursurfstofile(s, cd.surfListNOTctr, cd.surfdirnotctr, cd.surflistnotctrsize, kUnitCtr,
                                           kDetailOper);

    // 7. Dimensions of the part.
    if (o.dim_make != 0) {
        progress(ctx, kFmtPartDims);
        makedimensions(s, cd.surfSeqDETAIL, cd.surfSeqDETAILSize, s.dd.dimdetailseq, s.dd.dimdetailseqsize,
                       kDetailOper);
        if (!ctx.units.is_open(kUnitDim)) {
            open_readwrite_check(ctx, kUnitDim, work_file(ctx, "TIRVELO.DIM"));
            ctx.units.keep_written(kUnitDim);  // read again by the rewrite at the end of the run
        }
        writeitempartdimensionstofile(s, s.dd.dimdetailseq, s.dd.dimdetailseqsize, kDetailOper, kUnitDim);
        ctx.units.close(kUnitDim);
    }

    // 8. The sketch in the report.
    if (contour_draw != 0 && o.pseudographics == 1) {
        static const std::string kTitle = cp866("Эскиз ДЕТАЛИ");
        ctx.units.write_record(ctx.filesys.uout, "");
        ctx.units.write_record(ctx.filesys.uout, kTitle);
        changefontsizeinrezults(ctx, -1);
        drawdetailoncanvas(s, cd.surfSeqDETAIL, cd.surfSeqDETAILSize, dim_draw, attr_BOLD);
        changefontsizeinrezults(ctx, 0);
    }

    // 9.
    ctx.units.flush(kUnitCtr);
    ctx.units.close(kUnitCtr);
}

// Builds on makeallcontoursondetail, which must have run: it needs the files written there,
// surfSeqDETAIL and contour_SEQ_Attr. The first pass goes contour by contour and puts the portions
// of all operations into a temporary file per contour; the second goes operation by operation and
// joins the portions of all contours into one sketch.
void makealltechnologicalcontours(SketchRun& s, std::int16_t contour_draw, std::int16_t dim_draw)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    const contour_options& o = s.opt.contour;
    namespace fs = std::filesystem;

    // 1. Files to append to.
    auto append = [&](int unit, const char* name) {
        const std::string path = work_file(ctx, name);
        // The file must already exist, since it holds the part portion; a missing one is an error
        // and is not created.
        if (!fs::exists(path) || appendfile(ctx, unit, path) != 0) errout(ctx, "EFS2");
    };
    append(kUnitCtr, "TIRVELO.CTR");
    if (o.dim_make != 0) {
        append(kUnitDim, "TIRVELO.DIM");
        ctx.units.keep_written(kUnitDim);  // read again by the rewrite at the end of the run
    }
    cd.maincontourbyoperset.clear();

    // 2. Staging: each contour's portions per operation.
    const long contours = std::clamp<long>(o.contour_make, 0, kContourSeqMax);
    SurfSeqList seq{"surfListByOp"};
    for (long d = 1; d <= contours; ++d) {
        progress(ctx, kFmtContour, std::nullopt, static_cast<std::int16_t>(d));
        cd.surfSeqSize = 0;
        for (long i = 1; i <= cd.surfSeqDETAILSize; ++i) {
            const contour_item& it = cd.surfSeqDETAIL[i];
            if (it.sContour_ID != d) continue;
            // Only the contour's own surfaces are taken, cone sides included; extension lines and
            // mirrored copies are made anew for each operation.
            if (it.sAttr != attr_realSurf && it.sAttr != attr_realSurf + attr_CONESIDE) continue;
            cd.surfSeq[++cd.surfSeqSize] = it;
        }
        save_surfseq_contour(cd);
        const std::string tmp = work_file(ctx, "TIRVELO-" + std::to_string(d) + ".TMP");
        if (ctx.units.open(kUnitTmpWrite, tmp, Units::Mode::write) != 0) {
            std::fprintf(stderr, "Run-time error: cannot create %s\n", tmp.c_str());
            std::fflush(stderr);
            stop_run(kExitBoundsCheck, tmp);
        }
        for (long k = 1; k <= cd.operationSeqSize; ++k) {
            const std::int16_t oper = cd.operationSeq[k];
            // makecoord_mirror_extaxe overwrites surfSeq, so each operation starts again from the
            // contour saved above.
            rest_surfseq_contour(cd);
            std::int16_t n = 0;
            makeoperseq(s, oper, seq, n);
            {
                std::vector<std::int16_t> list(static_cast<std::size_t>(n));
                for (long i = 1; i <= n; ++i) list[static_cast<std::size_t>(i - 1)] = seq[i];
                loadsurfseqtoaddlistforerrout(ctx, list, n);
            }
            // Fewer than four surfaces make no outline, so nothing is written for this operation;
            // GR30 is raised unless isitinmaincontourset accepts them.
            if (n < 4) {
                if (!isitinmaincontourset(s, oper, seq, n)) errout(ctx, "GR30", {ErrArg::I(1, oper)});
            } else {
                // A head of 5 whose part contour was given as -5 becomes -5 again, which asks for
                // the mirror; the sign is removed right after the call so the later steps see the
                // plain number.
                if (std::abs(cd.contour_SEQ_Attr[d]) == seq[1]) seq[1] = cd.contour_SEQ_Attr[d];
                makecoord_mirror_extaxe(s, static_cast<std::int16_t>(d), seq, oper);
                if (seq[1] < 0) seq[1] = static_cast<std::int16_t>(-seq[1]);
                makeopernotctr(s, oper, seq, n);
                setmachiningsurfbold(s, oper);
                const std::int16_t add =
                    calctechoitempartnotcontoursurfs(s, cd.surfListNOTctr, cd.surflistnotctrsize, oper);
                writeitempartcontourtofile(s, cd.surfSeq, cd.surfSeqSize, add, kUnitTmpWrite, oper);
                if (cd.iNONctrPartBegin != 0)
                    appendtechoitempartnotcontoursurfstofile(s, cd.surfListNOTctr, cd.surfdirnotctr,
                                                             cd.surflistnotctrsize, kUnitTmpWrite, oper);
            }
            // Contour 1 comes first in the loop, so its sets for all operations are stored before
            // another contour is looked at. The 1-based seq is stored from index 0, all kItemMax
            // places of it.
            if (d == 1) {
                if (static_cast<long>(cd.maincontourbyoperset.size()) >= kOperationMax) {
                    errout(ctx, "E999");
                } else {
                    Tmaincontourbyoperset e;
                    e.oper = oper;
                    e.size = n;
                    e.seq.resize(kItemMax);
                    for (long i = 1; i <= kItemMax; ++i) e.seq[static_cast<std::size_t>(i - 1)] = seq[i];
                    cd.maincontourbyoperset.push_back(std::move(e));
                }
            }
        }
        ctx.units.close(kUnitTmpWrite);
    }

    // 3. Gathering per operation.
    for (long k = 1; k <= cd.operationSeqSize; ++k) {
        const std::int16_t oper = cd.operationSeq[k];
        // pos is the next free place, so the contours' items follow one another: counts of 6 and 4
        // move it from 1 to 7 and to 11, a total of 10.
        long pos = 1;
        for (long d = 1; d <= contours; ++d) {
            std::int16_t count = 0;
            readitempartcontourfile(s, work_file(ctx, "TIRVELO-" + std::to_string(d) + ".TMP"), oper,
                                    cd.surfseqbyoperitem, pos, count);
            pos += count;
        }
        ctx.units.close(kUnitTmpRead);
        cd.readerfile.clear();
        const std::int16_t total = static_cast<std::int16_t>(pos - 1);
        if (total == 0) continue;
        writeitempartcontourtofile(s, cd.surfseqbyoperitem, total, 0, kUnitCtr, oper);
        cd.dimoperationseqsize = 0;
        for (long i = 1; i <= cd.dimtechnologyseqsize; ++i)
            if (cd.dimtechnologyseq[i].dKTOper == oper)
                cd.dimoperationseq[++cd.dimoperationseqsize] = cd.dimtechnologyseq[i];
        if (o.dim_make != 0) {
            makedimensions(s, cd.surfseqbyoperitem, total, cd.dimoperationseq, cd.dimoperationseqsize, oper);
            writeitempartdimensionstofile(s, cd.dimoperationseq, cd.dimoperationseqsize, oper, kUnitDim);
        }
        // The operation is taken from the last dimension when there is one, else from the loop;
        // its sign picks the progress message, and zero also makes the sketch bold.
        const std::int16_t last =
            cd.dimoperationseqsize > 0 ? cd.dimoperationseq[cd.dimoperationseqsize].dKTOper : oper;
        const std::string label = operation_label(last);
        progress(ctx, last > 0 ? kFmtOper : (last < 0 ? kFmtControlOper : kFmtBlankOper), label);
        if (contour_draw != 0 && o.pseudographics == 1) {
            static const std::string kTitle = cp866("Операционный эскиз:(оп.");
            const auto b = label.find_first_not_of(' ');
            // The label is padded to five characters; its leading blanks are dropped for the
            // title, so 15 follows the text directly.
            ctx.units.write_record(ctx.filesys.uout, kTitle + label.substr(b == std::string::npos ? 0 : b) + ")");
            changefontsizeinrezults(ctx, -1);
            drawdetailoncanvas(s, cd.surfseqbyoperitem, total, dim_draw,
                               static_cast<std::int16_t>(last == 0 ? attr_BOLD : 0));
            changefontsizeinrezults(ctx, 0);
        }
    }

    // 4.
    ctx.units.flush(kUnitCtr);
    ctx.units.close(kUnitCtr);
    if (ctx.units.is_open(kUnitDim)) {
        ctx.units.flush(kUnitDim);
        ctx.units.close(kUnitDim);
    }
}

}  // namespace core
