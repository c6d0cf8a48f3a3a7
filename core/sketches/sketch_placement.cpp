// core/sketches/sketch_placement.cpp: placement of dimension lines.
#include "core/sketches/sketch_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/nvx_options.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_geometry.h"

namespace core {

namespace {

constexpr const char* kUnitName = "sketch_placement";
constexpr std::int16_t kLayerXto = 200, kLayerCoat = 400;
/// Distances are kept in thousandths of a drawing unit.
constexpr double kDistScale = 1000.0;
/// The grid snap leans toward the next level by this share of a step.
constexpr float kSnapLean = 0.2f;
/// Sort keys compare nominals in thirds of a drawing unit.
constexpr float kNominalKeyScale = 3.0f;

/// An item of the working contour list; the id is 32-bit (a main line carries
/// -(NR + 100 KR), beyond 16 bits for twins and cone sides).
struct Work {
    std::int32_t sID = 0;
    std::int16_t CoordDir = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int16_t sContour_ID = 0;
    std::int16_t sType = 0;
    std::int16_t sAttr = 0;
};

Work work_of(const contour_item& c)
{
    return {c.sID, c.CoordDir, c.x1, c.y1, c.x2, c.y2, c.sContour_ID, c.sType, c.sAttr};
}

struct Line {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

long double distance2d(long double xa, long double ya, long double xb, long double yb)
{
    return std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb));
}

void report_esys(RunContext& ctx, int place)
{
    errout(ctx, "ESYS", {ErrArg::C(1, kUnitName), ErrArg::I(2, place), ErrArg::C(3, compile_date())});
}

/// The working data of one call.
struct Placement {
    SketchRun& s;
    std::int16_t oper;
    std::vector<Work> surfseqset{Work{}};      ///< working contour list, 1-based
    std::vector<Work> surfrealseqset{Work{}};  ///< real-surface list, 1-based
    long surfseqsetsize = 0;
    long dimaddtosurfseq = 0;

    long obstacles() const { return surfseqsetsize + dimaddtosurfseq; }

    bool isitnotcontoursurf(std::int16_t v) const
    {
        for (long i = 1; i <= s.cd.surflistnotctrsize; ++i)
            if (s.cd.surfListNOTctr[i] == v) return true;
        return false;
    }
    bool isitnotcontourdim(std::int16_t nr, std::int16_t kr) const
    {
        return isitnotcontoursurf(nr) || isitnotcontoursurf(kr);
    }

    long first(std::int32_t v, long cid = 0) const
    {
        for (long i = 1; i <= surfseqsetsize; ++i)
            if (surfseqset[static_cast<std::size_t>(i)].sID == v &&
                (cid == 0 || surfseqset[static_cast<std::size_t>(i)].sContour_ID == cid))
                return i;
        return 0;
    }
    long second(std::int32_t v) const
    {
        int seen = 0;
        for (long i = 1; i <= surfseqsetsize; ++i)
            if (surfseqset[static_cast<std::size_t>(i)].sID == v && ++seen == 2) return i;
        return 0;
    }
    const Work& realat(long pos) const
    {
        return pos >= 1 && pos < static_cast<long>(surfrealseqset.size())
                   ? surfrealseqset[static_cast<std::size_t>(pos)]
                   : surfseqset[static_cast<std::size_t>(pos)];
    }

    /// Crossing distances of a candidate line with everything drawn and the frame.
    std::vector<std::int32_t> calccrossingquants(const Line& l, float offset) const
    {
        std::vector<std::int32_t> d;
        auto add = [&](float x1, float y1, float x2, float y2) {
            float px, py;
            if (!issegmiintersect(l.x1, l.y1, l.x2, l.y2, x1, y1, x2, y2, &px, &py)) return;
            if (d.size() >= kCrossingsMax) return;  // further crossings of one line are not kept
            const long double dist = distance2d(l.x1, l.y1, px, py) + offset;
            d.push_back(static_cast<std::int32_t>(round_half_away(static_cast<double>(dist * kDistScale))));
        };
        for (long k = 1; k <= obstacles(); ++k) {
            const Work& w = surfseqset[static_cast<std::size_t>(k)];
            add(w.x1, w.y1, w.x2, w.y2);
        }
        for (long side = 0; side < 4; ++side)
            add(s.cd.drawFrame[side * 4 + 1], s.cd.drawFrame[side * 4 + 2], s.cd.drawFrame[side * 4 + 3],
                s.cd.drawFrame[side * 4 + 4]);
        return d;
    }

    bool hits(const Line& m, std::int16_t dimMLineDir) const
    {
        for (long k = 1; k <= obstacles(); ++k) {
            const Work& w = surfseqset[static_cast<std::size_t>(k)];
            if (w.CoordDir == dimMLineDir) {
                if (isoverlay2dlines(s.cd, m.x1, m.y1, m.x2, m.y2, w.x1, w.y1, w.x2, w.y2)) return true;
            } else if (issegmiintersect(m.x1, m.y1, m.x2, m.y2, w.x1, w.y1, w.x2, w.y2)) {
                return true;
            }
        }
        return false;
    }
};

void merge_into(std::vector<std::int32_t>& into, const std::vector<std::int32_t>& from)
{
    for (const std::int32_t v : from)
        if (std::find(into.begin(), into.end(), v) == into.end()) into.push_back(v);
    std::stable_sort(into.begin(), into.end());
}

}  // namespace

std::int32_t getcanvasx(const sketchdefs& cd, float v)
{
    const float p = v * cd.coeffXY;
    return static_cast<std::int32_t>(round_half_away(p));
}

bool isoverlay2dlines(const sketchdefs& cd, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, bool given_order_only)
{
    auto test = [&](std::int32_t a1, std::int32_t b1, std::int32_t a2, std::int32_t b2, std::int32_t a3,
                    std::int32_t b3, std::int32_t a4, std::int32_t b4) {
        auto within = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {
            return v >= std::min(lo, hi) && v <= std::max(lo, hi);
        };
        if (a1 == a2 && a2 == a3 && a3 == a4)
            return within(std::min(b3, b4), b1, b2) || within(std::max(b3, b4), b1, b2);
        if (b1 == b2 && b2 == b3 && b3 == b4)
            return within(std::min(a3, a4), a1, a2) || within(std::max(a3, a4), a1, a2);
        return false;
    };
    const std::int32_t X1 = getcanvasx(cd, x1), Y1 = getcanvasx(cd, y1), X2 = getcanvasx(cd, x2),
                       Y2 = getcanvasx(cd, y2), X3 = getcanvasx(cd, x3), Y3 = getcanvasx(cd, y3),
                       X4 = getcanvasx(cd, x4), Y4 = getcanvasx(cd, y4);
    if (!given_order_only && test(X3, Y3, X4, Y4, X1, Y1, X2, Y2)) return true;
    return test(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

bool join2lines(float& a1, float& a2, float& b1, float& b2)
{
    if (eqreal(a1, b1))
        a1 = b2;
    else if (eqreal(a1, b2))
        a1 = b1;
    else if (eqreal(a2, b1))
        a2 = b2;
    else if (eqreal(a2, b2))
        a2 = b1;
    else
        return false;
    return true;
}

float calcdimmetrix(float a, float b, float c, float d, float e)
{
    const long double m = std::min({static_cast<long double>(a), static_cast<long double>(b),
                                    static_cast<long double>(c), static_cast<long double>(d)});
    return static_cast<float>(static_cast<long double>(e) - m);
}

float getdimgrid(SketchRun& s, float position, float step, std::int16_t dir, int side, float limit, std::int32_t& flag)
{
    flag = 0;
    if (!(step > 0.0f) || !std::isfinite(step)) {
        // A level step of 0 (DIM_TXT 0 or DIM_DIST -1) would never reach the limit.
        errout(s.ctx, "GR40", {ErrArg::R(1, step)});
        flag = 1;
        return position;
    }
    const float q = position / step + kSnapLean;
    std::int64_t k = round_half_away(q);
    if (k == 0) k = std::signbit(position) ? -1 : 1;
    float g = static_cast<float>(k) * step;
    if (s.opt.contour.dim_ovr == 1) return g;
    const long count = dir >= 1 && dir <= kDirections ? s.cd.surfListIKXY[dir] : 0;
    for (;;) {
        if ((g > limit && side > 0) || (g < limit && side < 0)) {
            flag = 1;
            return g;
        }
        const std::int32_t c = getcanvasx(s.cd, g);
        bool moved = false;
        for (long i = 1; i <= count; ++i) {
            if (s.pr.surflistxy(i, dir) > kTakenSurface) continue;
            if (getcanvasx(s.cd, s.pr.surfcoordxy(i, dir)) == c) {
                g += static_cast<float>(side) * step;
                moved = true;
                break;
            }
        }
        if (!moved) return g;
    }
}

namespace {

/// Preparation: the extension of an axis joins its real surface in the working list.
void joinAxisExtensions(Placement& P)
{
    RunContext& ctx = P.s.ctx;
    long count = static_cast<long>(P.surfseqset.size()) - 1;
    for (long i = 1; i <= count; ++i) {
        if (!testset(P.surfseqset[static_cast<std::size_t>(i)].sAttr, attr_realSurf)) continue;
        for (long j = i + 1; j <= count;) {
            Work& a = P.surfseqset[static_cast<std::size_t>(i)];
            const Work b = P.surfseqset[static_cast<std::size_t>(j)];
            if (b.sID != a.sID || b.sContour_ID != a.sContour_ID || !testset(b.sAttr, attr_extAXE)) {
                ++j;
                continue;
            }
            float b1, b2;
            if (a.CoordDir == 1) {
                b1 = b.y1;
                b2 = b.y2;
                if (!eqreal(b.x1, b.x2))
                    report_esys(ctx, 1);
                else if (!join2lines(a.y1, a.y2, b1, b2))
                    report_esys(ctx, 2);
            } else {
                b1 = b.x1;
                b2 = b.x2;
                if (!eqreal(b.y1, b.y2))
                    report_esys(ctx, 3);
                else if (!join2lines(a.x1, a.x2, b1, b2))
                    report_esys(ctx, 4);
            }
            P.surfseqset.erase(P.surfseqset.begin() + j);
            --count;
        }
    }
    P.surfseqsetsize = count;
}

/// The measured surfaces of one dimension in the working list and the lines it may be drawn
/// with, step by step.
struct DimPlace {
    std::int16_t NRsurf = 0, KRsurf = 0;
    long indnr = 0, indkr = 0, indnr5 = 0, indkr5 = 0, mirrorpos = 0, axispos = 0;
    std::int32_t nrfound = 0, krfound = 0;
    std::int16_t dim2linesDir = 0, dimMLineDir = 0;
    Line l1, l2, l3, l4;
    float off1 = 0, off2 = 0, off3 = 0, off4 = 0;
    std::vector<std::int32_t> d2, d4;  ///< crossings of each side, merged
    std::size_t c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    int side = -1;
    std::int32_t limitflag = 0;
    Line main, ext1, ext2;
    bool acrossTheAxis = false;  ///< placed by `placeAcrossTheAxis`
};

/// 3.-4. Look-up of the measured surfaces (a coated surface also as its base surface); false
/// when one is not in the working list (WGRA, WGRB while drawing).
bool lookUpSurfaces(Placement& P, Tdim_item& item, const Tdim_item& w, DimPlace& d)
{
    const contour_options& o = P.s.opt.contour;
    d.nrfound = d.NRsurf;
    d.krfound = d.KRsurf;
    d.indnr = P.first(d.NRsurf);
    if (d.indnr == 0 && (d.indnr = P.first(d.NRsurf - 400)) != 0) d.nrfound = d.NRsurf - 400;
    d.indkr = P.first(d.KRsurf);
    if (d.indkr == 0 && (d.indkr = P.first(d.KRsurf - 400)) != 0) d.krfound = d.KRsurf - 400;
    d.mirrorpos = P.second(d.KRsurf);
    if (d.indnr != 0 && d.indkr != 0) return true;
    if (o.contour_draw != 0 && o.dim_draw != 0 && !P.isitnotcontourdim(w.NR, w.KR) && eqreal(w.METRIX, kNoCoord)) {
        if (w.dKTOper == kDetailOper)
            errout(P.s.ctx, "WGRA", {ErrArg::I(1, w.NR), ErrArg::I(2, w.KR)});
        else
            errout(P.s.ctx, "WGRB",
                   {ErrArg::C(1, w.dName), ErrArg::I(2, w.NR), ErrArg::I(3, w.KR), ErrArg::I(4, w.dKTOper)});
    }
    ++item.CoordDir;
    if (!eqreal(w.METRIX, kNoCoord)) item.dimPREFIXED = 1;
    return false;
}

/// 9. Candidate extension lines on both sides and their crossings with what is drawn.
void extensionCandidates(const Placement& P, DimPlace& d, const Work& nr, const Work& kr)
{
    const sketchdefs& cd = P.s.cd;
    if (d.dim2linesDir == 2) {
        d.l1 = {std::min(nr.x1, nr.x2), nr.y1, cd.xDimMinL, nr.y1};
        d.l2 = {std::min(kr.x1, kr.x2), kr.y1, cd.xDimMinL, kr.y1};
        d.l3 = {std::max(nr.x1, nr.x2), nr.y2, cd.xDimMaxR, nr.y2};
        d.l4 = {std::max(kr.x1, kr.x2), kr.y2, cd.xDimMaxR, kr.y2};
    } else {
        d.l1 = {nr.x1, std::min(nr.y1, nr.y2), nr.x1, cd.yDimMinDn};
        d.l2 = {kr.x1, std::min(kr.y1, kr.y2), kr.x1, cd.yDimMinDn};
        d.l3 = {nr.x1, std::max(nr.y1, nr.y2), nr.x1, cd.yDimMaxUp};
        d.l4 = {kr.x1, std::max(kr.y1, kr.y2), kr.x1, cd.yDimMaxUp};
    }
    auto along = [&](const Line& l) { return d.dim2linesDir == 2 ? l.x1 : l.y1; };
    if (along(d.l2) < along(d.l1))
        d.off2 = along(d.l1) - along(d.l2);
    else
        d.off1 = along(d.l2) - along(d.l1);
    if (along(d.l3) > along(d.l4))
        d.off3 = along(d.l3) - along(d.l4);
    else
        d.off4 = along(d.l4) - along(d.l3);
    const std::vector<std::int32_t> d1 = P.calccrossingquants(d.l1, d.off1), d3 = P.calccrossingquants(d.l3, d.off3);
    d.d2 = P.calccrossingquants(d.l2, d.off2);
    d.d4 = P.calccrossingquants(d.l4, d.off4);
    d.c1 = d1.size();
    d.c2 = d.d2.size();
    d.c3 = d3.size();
    d.c4 = d.d4.size();
    merge_into(d.d2, d1);
    merge_into(d.d4, d3);
}

/// 10.-11. The side (by the dimension mode); none when the metric is given or adopted from
/// the part drawing's equal dimension.
void chooseSide(Placement& P, DimPlace& d, Tdim_item& w, std::vector<std::int16_t>& EQdims)
{
    const contour_options& o = P.s.opt.contour;
    d.side = -1;
    if (o.dim_mode == 0)
        d.side = d.c1 + d.c2 >= d.c3 + d.c4 ? 1 : -1;
    else if (o.dim_mode == 1)
        d.side = (!d.d4.empty() && !d.d2.empty() && d.d4.front() < d.d2.front()) ? -1 : 1;
    if (!eqreal(w.METRIX, kNoCoord)) {
        d.side = 0;
        return;
    }
    if (P.oper == kDetailOper) return;
    auto used = [&](std::int16_t a, std::int16_t b) {
        for (std::size_t q = 0; q + 1 < EQdims.size(); q += 2)
            if ((EQdims[q] == a && EQdims[q + 1] == b) || (EQdims[q] == b && EQdims[q + 1] == a)) return true;
        return false;
    };
    for (long j = 1; j <= P.s.dd.dimdetailseqsize; ++j) {
        const Tdim_item& dd = P.s.dd.dimdetailseq[j];
        const bool match = (dd.NR == w.NR && dd.KR == w.KR) || (dd.NR == w.KR && dd.KR == w.NR);
        if (!match || used(w.NR, w.KR) || eqreal(dd.METRIX, kNoCoord)) continue;
        if (EQdims.size() + 2 > kEqDimsMax) break;
        w.METRIX = dd.METRIX;
        EQdims.push_back(w.NR);
        EQdims.push_back(w.KR);
        d.side = 0;
    }
}

/// 13, given metric: the main line at the metric.
void placeAtMetric(const Placement& P, DimPlace& d, Tdim_item& w)
{
    const Work& ra = P.realat(d.indnr5);
    const Work& rb = P.realat(d.indkr5);
    const float m = d.dim2linesDir == 2 ? -calcdimmetrix(ra.x1, ra.x2, rb.x1, rb.x2, 0.0f)
                                        : -calcdimmetrix(ra.y1, ra.y2, rb.y1, rb.y2, 0.0f);
    if (d.dim2linesDir == 2)
        d.main = {w.METRIX + m, d.l3.y1, w.METRIX + m, d.l4.y1};
    else
        d.main = {d.l3.x1, w.METRIX + m, d.l4.x1, w.METRIX + m};
    d.ext1 = {d.l3.x1, d.l3.y1, d.main.x1, d.main.y1};
    d.ext2 = {d.l4.x1, d.l4.y1, d.main.x2, d.main.y2};
    w.dimPREFIXED = 1;
}

/// 13, one side: the first level of the dimension grid, between the crossings, where the main
/// line hits nothing drawn; false when the side has none.
bool placeOnSide(Placement& P, DimPlace& d, const Tdim_item& w, const Work& nr, const Work& kr)
{
    SketchRun& s = P.s;
    const sketchdefs& cd = s.cd;
    const contour_options& o = s.opt.contour;
    const int side = d.side;
    std::vector<std::int32_t>& L = side > 0 ? d.d4 : d.d2;
    const float sumoff = side > 0 ? d.off3 + d.off4 : d.off1 + d.off2;
    if (L.empty()) {
        if (!P.isitnotcontourdim(w.NR, w.KR))
            errout(
                s.ctx, "WSYS",
                {ErrArg::C(1, kUnitName), ErrArg::I(2, 1), ErrArg::C(3, compile_date()), ErrArg::C(4, compile_date())});
        L.push_back(static_cast<std::int32_t>(cd.extDIM * kDistScale));
    }
    std::size_t jl;
    float start;
    if (L.size() < 2 || o.dim_ext != 1) {
        jl = 1;
        start = static_cast<float>(side) * (cd.extDIM + static_cast<float>(o.dim_ext) * sumoff);
    } else {
        jl = 2;
        start = static_cast<float>(side) * (static_cast<float>(L.front()) / 1000.0f + cd.extDIM);
    }
    const Line& sa = side > 0 ? d.l3 : d.l1;
    const Line& sb = side > 0 ? d.l4 : d.l2;
    bool placed = false;
    for (std::size_t e = jl; e <= L.size() && !placed; ++e) {
        const float end = static_cast<float>(L[e - 1]) / 1000.0f;
        while (end - cd.extdimzone > static_cast<float>(side) * start) {
            if (d.dim2linesDir == 2) {
                const float base = side > 0 ? std::min(d.l3.x1, d.l4.x1) : std::max(d.l1.x1, d.l2.x1);
                const float x = getdimgrid(s, base + start, cd.extDIM, d.dimMLineDir, side,
                                           side > 0 ? cd.xDimMaxR : cd.xDimMinL, d.limitflag);
                d.main = {x, sa.y1, x, sb.y1};
            } else {
                const float base = side > 0 ? std::min(d.l3.y1, d.l4.y1) : std::max(d.l1.y1, d.l2.y1);
                const float y = getdimgrid(s, base + start, cd.extDIM, d.dimMLineDir, side,
                                           side > 0 ? cd.yDimMaxUp : cd.yDimMinDn, d.limitflag);
                d.main = {nr.x1, y, kr.x1, y};
            }
            if (!P.hits(d.main, d.dimMLineDir)) {
                placed = true;
                break;
            }
            start += static_cast<float>(side) * cd.extDIM;
        }
        if (!placed) start = static_cast<float>(side) * (end + cd.extDIM);
    }
    if (!placed) return false;
    d.ext1 = {sa.x1, sa.y1, d.main.x1, d.main.y1};
    d.ext2 = {sb.x1, sb.y1, d.main.x2, d.main.y2};
    return true;
}

/// A diameter (a dimension from the axis, turned across it by the mirror rule on a mirrored
/// contour) stands at its own step: its line runs inside the length of the round surface it
/// measures, from the surface to its mirror image (or to the axis), with no extension lines. The side search alone would put it
/// beyond the end faces of the part (every line across the part inside its length crosses the
/// axis), one level after another, so that on a long stepped shaft the diameters are strung along
/// the axis far from their steps. The first free place from the middle of the surface outward is
/// taken: free means the line overlays no line of its own direction and crosses no line but the
/// axis. False when the surface has no such place (a bore in the way, a surface too short): the
/// side search then places the diameter as before.
bool placeAcrossTheAxis(const Placement& P, DimPlace& d, const Work& nr, const Work& kr)
{
    if (d.dim2linesDir != 2 || d.side == 0) return false;
    // A diameter of a mirrored contour (from the surface's mirror image), or one measured from the
    // axis on a contour drawn on one side only.
    if (d.axispos == 0 && !isitaxe(P.s.ctx, P.s.pr, d.NRsurf)) return false;
    const sketchdefs& cd = P.s.cd;
    // The surface's own length: on a mirrored contour its mirror image runs along the same length;
    // measured from the axis, the axis runs along all of it. Anything else keeps the side search.
    const float klo = std::min(kr.x1, kr.x2), khi = std::max(kr.x1, kr.x2);
    const float nlo = std::min(nr.x1, nr.x2), nhi = std::max(nr.x1, nr.x2);
    const float tol = 1e-3f * std::max(1.0f, khi - klo);
    if (d.axispos != 0 ? (std::fabs(nlo - klo) > tol || std::fabs(nhi - khi) > tol)
                       : (nlo > klo + tol || nhi < khi - tol))
        return false;
    const float lo = klo, hi = khi;
    const float len = hi - lo;
    if (!(len > 0.0f)) return false;
    const float mid = lo + len / 2.0f;
    for (int j = 0; j <= 6; ++j) {
        const float x = mid + (j % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>((j + 1) / 2) * len / 8.0f;
        const Line m{x, nr.y1, x, kr.y1};
        bool hit = false;
        for (long k = 1; k <= P.obstacles() && !hit; ++k) {
            const Work& w = P.surfseqset[static_cast<std::size_t>(k)];
            if (w.CoordDir == d.dimMLineDir)
                hit = isoverlay2dlines(cd, m.x1, m.y1, m.x2, m.y2, w.x1, w.y1, w.x2, w.y2);
            else if (w.sID < 0)  // the lines of the dimensions placed before
                hit = issegmiintersect(m.x1, m.y1, m.x2, m.y2, w.x1, w.y1, w.x2, w.y2);
        }
        if (hit) continue;
        d.main = m;
        d.ext1 = {m.x1, m.y1, m.x1, m.y1};
        d.ext2 = {m.x2, m.y2, m.x2, m.y2};
        d.acrossTheAxis = true;
        return true;
    }
    return false;
}

/// 15. Placed: the metric, the extension lines shortened where they lie on an axis, and the
/// three lines added to the working list as obstacles; false when the list is full (E999).
bool recordPlacement(Placement& P, DimPlace& d, Tdim_item& w)
{
    SketchRun& s = P.s;
    sketchdefs& cd = s.cd;
    if (d.side != 0) {
        const Work& rn = P.realat(d.indnr);
        const Work& rk = P.realat(d.axispos != 0 ? d.axispos : d.indkr);
        w.METRIX = d.dim2linesDir == 2 ? calcdimmetrix(rn.x1, rn.x2, rk.x1, rk.x2, d.main.x1)
                                       : calcdimmetrix(rn.y1, rn.y2, rk.y1, rk.y2, d.main.y1);
        if (d.acrossTheAxis) {
            // The readers of the dimension file find the axis by its number, as its first segment of
            // the sketch (the part's main contour): the metric of a diameter on a sub-contour counts
            // from that segment too, so that they draw it where it was placed.
            const Work* axis = nullptr;
            for (std::size_t k = 1; k < P.surfrealseqset.size() && !axis; ++k)
                if (P.surfrealseqset[k].sID == w.NR) axis = &P.surfrealseqset[k];
            const Work& rs = P.realat(d.axispos != 0 ? d.indnr : d.indkr);
            if (axis) w.METRIX = calcdimmetrix(rs.x1, rs.x2, axis->x1, axis->x2, d.main.x1);
        }
    }
    const Line& main = d.main;
    for (long k = 1; k <= P.surfseqsetsize; ++k) {
        const Work& a = P.surfseqset[static_cast<std::size_t>(k)];
        if (!istypeisaxe(a.sType) || a.CoordDir != d.dim2linesDir) continue;
        if (isoverlay2dlines(cd, a.x1, a.y1, a.x2, a.y2, main.x1, main.y1, main.x1, main.y1))
            d.ext1 = {main.x1, main.y1, main.x1, main.y1};
        if (isoverlay2dlines(cd, a.x1, a.y1, a.x2, a.y2, main.x2, main.y2, main.x2, main.y2))
            d.ext2 = {main.x2, main.y2, main.x2, main.y2};
    }
    if (P.obstacles() + 3 > kItemMax) {
        errout(s.ctx, "E999");
        return false;
    }
    auto append = [&](std::int32_t id, const Line& l, std::int16_t dir, std::int16_t attr) {
        Work a;
        a.sID = id;
        a.x1 = l.x1;
        a.y1 = l.y1;
        a.x2 = l.x2;
        a.y2 = l.y2;
        a.CoordDir = dir;
        a.sAttr = attr;
        const std::size_t at = static_cast<std::size_t>(P.obstacles() + 1);
        if (P.surfseqset.size() <= at) P.surfseqset.resize(at + 1);
        P.surfseqset[at] = a;
        ++P.dimaddtosurfseq;
    };
    append(-10000 - d.NRsurf, d.ext1, d.dim2linesDir, attr_DIMline);
    append(-10000 - d.KRsurf, d.ext2, d.dim2linesDir, attr_DIMline);
    append(-(static_cast<std::int32_t>(d.NRsurf) + 100 * static_cast<std::int32_t>(d.KRsurf)), main, d.dimMLineDir,
           attr_DIMmainline);
    w.line1 = {d.ext1.x1, d.ext1.y1, d.ext1.x2, d.ext1.y2};
    w.line2 = {d.ext2.x1, d.ext2.y1, d.ext2.x2, d.ext2.y2};
    w.measure = {main.x1, main.y1, main.x2, main.y2};
    w.CoordDir = static_cast<std::int16_t>(s.pr.dirlist[d.dim2linesDir] + 1);
    w.absMetrix = kNoCoord;
    if (eqreal(main.x1, main.x2)) w.absMetrix = main.x1;
    if (eqreal(main.y1, main.y2)) w.absMetrix = main.y1;
    return true;
}

/// Steps 2 to 16 for one dimension; the item is left as the step leaves it. False when the
/// placement of the operation ends (E999).
bool placeDimension(Placement& P, Tdim_item& item, std::vector<std::int16_t>& EQdims)
{
    SketchRun& s = P.s;
    RunContext& ctx = s.ctx;
    const std::int16_t oper = P.oper;
    Tdim_item w = item;
    // 2. Layer dimensions are not placed.
    if (w.dType == kLayerXto || w.dType == kLayerCoat) {
        w.measure.x1 = kNoCoord;
        ++w.CoordDir;
        item = w;
        return true;
    }
    DimPlace d;
    d.NRsurf = w.NR;
    d.KRsurf = w.KR;
    if (!lookUpSurfaces(P, item, w, d)) return true;  // 3.-4.
    // 5. Both on the same contour (the outer of the two).
    const std::int16_t cid = std::max(P.surfseqset[static_cast<std::size_t>(d.indnr)].sContour_ID,
                                      P.surfseqset[static_cast<std::size_t>(d.indkr)].sContour_ID);
    if (const long p = P.first(d.nrfound, cid)) d.indnr = p;
    if (const long p = P.first(d.krfound, cid)) d.indkr = p;
    d.indnr5 = d.indnr;
    d.indkr5 = d.indkr;
    // 6.-7.
    d.dim2linesDir = P.surfseqset[static_cast<std::size_t>(d.indnr)].CoordDir;
    w.CoordDir = d.dim2linesDir;
    d.dimMLineDir = d.dim2linesDir == 1 ? 2 : 1;
    if (P.surfseqset[static_cast<std::size_t>(d.indnr)].sContour_ID < 0 ||
        P.surfseqset[static_cast<std::size_t>(d.indkr)].sContour_ID < 0) {
        item.CoordDir = d.dim2linesDir;
        return true;
    }
    // 8. Mirror rule: a dimension from the axis becomes a diameter.
    if (cid >= 1 && cid <= kContourSeqMax && s.cd.contour_SEQ_Attr[cid] < 0 && isitaxe(ctx, s.pr, d.NRsurf) &&
        d.mirrorpos != 0) {
        d.axispos = d.indnr;
        d.indnr = d.mirrorpos;
        d.NRsurf = static_cast<std::int16_t>(P.surfseqset[static_cast<std::size_t>(d.indnr)].sID);
    }
    const Work nr = P.surfseqset[static_cast<std::size_t>(d.indnr)];
    const Work kr = P.surfseqset[static_cast<std::size_t>(d.indkr)];
    extensionCandidates(P, d, nr, kr);  // 9.
    chooseSide(P, d, w, EQdims);        // 10.-11.
    // 13. Tries: the side chosen, then the other.
    bool placed = false;
    for (int t = 0; t < 2 && !placed; ++t) {
        if (d.side == 0) {
            placeAtMetric(P, d, w);
            placed = true;
            break;
        }
        placed = (t == 0 && placeAcrossTheAxis(P, d, nr, kr)) || placeOnSide(P, d, w, nr, kr);
        if (!placed) d.side = -d.side;
    }
    // 14. Limit of the dimension zone.
    if (d.limitflag == 1) {
        if (oper == kDetailOper)
            errout(ctx, "WGR5", {ErrArg::I(1, w.NR), ErrArg::I(2, w.KR)});
        else
            errout(ctx, "WGR6", {ErrArg::C(1, w.dName), ErrArg::I(2, w.NR), ErrArg::I(3, w.KR), ErrArg::I(4, oper)});
    }
    if (!placed) {
        // 16.
        if (!P.isitnotcontourdim(w.NR, w.KR)) {
            if (oper == kDetailOper)
                errout(ctx, "WGR3", {ErrArg::I(1, w.NR), ErrArg::I(2, w.KR)});
            else
                errout(ctx, "WGR4",
                       {ErrArg::C(1, w.dName), ErrArg::I(2, w.NR), ErrArg::I(3, w.KR), ErrArg::I(4, oper)});
        }
        item = w;
        return true;
    }
    if (!recordPlacement(P, d, w)) return false;  // 15.
    item = w;
    return true;
}

}  // namespace

template <class Items, class Dims>
void makedimensions(SketchRun& s, Items& items, std::int16_t n, Dims& dims, std::int16_t ndims, std::int16_t oper)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    contour_options& o = s.opt.contour;
    Placement P{s, oper};

    if (!(cd.extDIM > 0.0f) || !std::isfinite(cd.extDIM)) {
        errout(ctx, "GR40", {ErrArg::R(1, cd.extDIM)});
        for (long k = 1; k <= ndims; ++k) ++dims[k].CoordDir;  // nothing placed
        return;
    }

    // Preparation: working lists.
    for (long k = 1; k <= n; ++k) {
        const contour_item& c = items[k];
        if (!testset(c.sAttr, attr_extAXE + attr_MIRROR)) P.surfseqset.push_back(work_of(c));
        if (testset(c.sAttr, attr_realSurf)) P.surfrealseqset.push_back(work_of(c));
    }
    joinAxisExtensions(P);
    if (P.surfseqsetsize > kItemMax) {
        errout(ctx, "E999");
        return;
    }

    // Order of the dimensions by nominal, then the dimensions whose NR is a part surface.
    std::vector<std::int32_t> keys(static_cast<std::size_t>(ndims));
    std::vector<std::int16_t> index(static_cast<std::size_t>(ndims));
    for (long k = 1; k <= ndims; ++k) {
        const std::int64_t key = round_half_away(kNominalKeyScale * dims[k].rdNom);
        keys[static_cast<std::size_t>(k - 1)] = static_cast<std::int32_t>(std::clamp<std::int64_t>(key, -32768, 32767));
        index[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(k);
    }
    bublesort_index(keys, index, ndims);
    std::vector<long> order;
    for (const std::int16_t k : index) {
        bool part = false;
        for (long i = 1; i < s.pr.detailsurfitsize && !part; ++i) part = s.pr.detailsurfit_surf[i] == dims[k].NR;
        if (part) order.push_back(k);
    }

    if (o.dim_ext != 0 && o.dim_ext != 1) o.dim_ext = 0;
    cd.dimseqset.clear();
    std::vector<std::int16_t> EQdims;
    for (const long idx : order) {
        const bool goOn = placeDimension(P, dims[idx], EQdims);
        cd.dimseqset.push_back(dims[idx]);  // the item as left by this step joins `dimseqset`
        if (!goOn) return;
    }
    // The dimensions left out (NR not a part surface) keep their records; the writer still
    // needs a direction counted from 1.
    for (long k = 1; k <= ndims; ++k)
        if (std::find(order.begin(), order.end(), k) == order.end()) ++dims[k].CoordDir;
}

template void makedimensions<ItemTable, FixedArray<Tdim_item, 1, kDimDetailMax>>(
    SketchRun&, ItemTable&, std::int16_t, FixedArray<Tdim_item, 1, kDimDetailMax>&, std::int16_t, std::int16_t);
template void makedimensions<FixedArray<contour_item, 1, kOperItemMax>, FixedArray<Tdim_item, 1, kDimTechMax>>(
    SketchRun&, FixedArray<contour_item, 1, kOperItemMax>&, std::int16_t, FixedArray<Tdim_item, 1, kDimTechMax>&,
    std::int16_t, std::int16_t);
}  // namespace core
