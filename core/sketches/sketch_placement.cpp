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

Work work_of(const contour_item& c) {
    return {c.sID, c.CoordDir, c.x1, c.y1, c.x2, c.y2, c.sContour_ID, c.sType, c.sAttr};
}

struct Line {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

long double distance2d(long double xa, long double ya, long double xb, long double yb) {
    return std::sqrt((xa - xb) * (xa - xb) + (ya - yb) * (ya - yb));
}

void report_esys(RunContext& ctx, int place) {
    errout(ctx, "ESYS",
           {ErrArg::C(1, kUnitName), ErrArg::I(2, place), ErrArg::C(3, compile_date())});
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

    bool isitnotcontoursurf(std::int16_t v) const {
        for (long i = 1; i <= s.cd.surflistnotctrsize; ++i)
            if (s.cd.surfListNOTctr[i] == v) return true;
        return false;
    }
    bool isitnotcontourdim(std::int16_t nr, std::int16_t kr) const {
        return isitnotcontoursurf(nr) || isitnotcontoursurf(kr);
    }

    long first(std::int32_t v, long cid = 0) const {
        for (long i = 1; i <= surfseqsetsize; ++i)
            if (surfseqset[static_cast<std::size_t>(i)].sID == v &&
                (cid == 0 || surfseqset[static_cast<std::size_t>(i)].sContour_ID == cid))
                return i;
        return 0;
    }
    long second(std::int32_t v) const {
        int seen = 0;
        for (long i = 1; i <= surfseqsetsize; ++i)
            if (surfseqset[static_cast<std::size_t>(i)].sID == v && ++seen == 2) return i;
        return 0;
    }
    const Work& realat(long pos) const {
        return pos >= 1 && pos < static_cast<long>(surfrealseqset.size())
                   ? surfrealseqset[static_cast<std::size_t>(pos)]
                   : surfseqset[static_cast<std::size_t>(pos)];
    }

    /// Crossing distances of a candidate line with everything drawn and the frame.
    std::vector<std::int32_t> calccrossingquants(const Line& l, float offset) const {
        std::vector<std::int32_t> d;
        auto add = [&](float x1, float y1, float x2, float y2) {
            float px, py;
            if (!issegmiintersect(l.x1, l.y1, l.x2, l.y2, x1, y1, x2, y2, &px, &py)) return;
            if (d.size() >= kCrossingsMax) return;  // further crossings of one line are not kept
            const long double dist = distance2d(l.x1, l.y1, px, py) + offset;
            d.push_back(
                static_cast<std::int32_t>(round_half_away(static_cast<double>(dist * kDistScale))));
        };
        for (long k = 1; k <= obstacles(); ++k) {
            const Work& w = surfseqset[static_cast<std::size_t>(k)];
            add(w.x1, w.y1, w.x2, w.y2);
        }
        for (long side = 0; side < 4; ++side)
            add(s.cd.drawFrame[side * 4 + 1], s.cd.drawFrame[side * 4 + 2],
                s.cd.drawFrame[side * 4 + 3], s.cd.drawFrame[side * 4 + 4]);
        return d;
    }

    bool hits(const Line& m, std::int16_t dimMLineDir) const {
        for (long k = 1; k <= obstacles(); ++k) {
            const Work& w = surfseqset[static_cast<std::size_t>(k)];
            if (w.CoordDir == dimMLineDir) {
                if (isoverlay2dlines(s.cd, m.x1, m.y1, m.x2, m.y2, w.x1, w.y1, w.x2, w.y2))
                    return true;
            } else if (issegmiintersect(m.x1, m.y1, m.x2, m.y2, w.x1, w.y1, w.x2, w.y2)) {
                return true;
            }
        }
        return false;
    }
};

void merge_into(std::vector<std::int32_t>& into, const std::vector<std::int32_t>& from) {
    for (const std::int32_t v : from)
        if (std::find(into.begin(), into.end(), v) == into.end()) into.push_back(v);
    std::stable_sort(into.begin(), into.end());
}

}  // namespace

std::int32_t getcanvasx(const sketchdefs& cd, float v) {
    const float p = v * cd.coeffXY;
    return static_cast<std::int32_t>(round_half_away(p));
}

bool isoverlay2dlines(const sketchdefs& cd, float x1, float y1, float x2, float y2, float x3,
                      float y3, float x4, float y4, bool given_order_only) {
    auto test = [&](std::int32_t a1, std::int32_t b1, std::int32_t a2, std::int32_t b2,
                    std::int32_t a3, std::int32_t b3, std::int32_t a4, std::int32_t b4) {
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

bool join2lines(float& a1, float& a2, float& b1, float& b2) {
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

float calcdimmetrix(float a, float b, float c, float d, float e) {
    const long double m = std::min({static_cast<long double>(a), static_cast<long double>(b),
                                    static_cast<long double>(c), static_cast<long double>(d)});
    return static_cast<float>(static_cast<long double>(e) - m);
}

float getdimgrid(SketchRun& s, float position, float step, std::int16_t dir, int side, float limit,
                 std::int32_t& flag) {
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

template <class Items, class Dims>
void makedimensions(SketchRun& s, Items& items, std::int16_t n, Dims& dims, std::int16_t ndims,
                    std::int16_t oper) {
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
    long count = static_cast<long>(P.surfseqset.size()) - 1;
    for (long i = 1; i <= count; ++i) {
        if (!testset(P.surfseqset[static_cast<std::size_t>(i)].sAttr, attr_realSurf)) continue;
        for (long j = i + 1; j <= count;) {
            Work& a = P.surfseqset[static_cast<std::size_t>(i)];
            const Work b = P.surfseqset[static_cast<std::size_t>(j)];
            if (b.sID != a.sID || b.sContour_ID != a.sContour_ID ||
                !testset(b.sAttr, attr_extAXE)) {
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
    if (P.surfseqsetsize > kItemMax) {
        errout(ctx, "E999");
        return;
    }

    // Order of the dimensions by nominal, then the dimensions whose NR is a part surface.
    std::vector<std::int32_t> keys(static_cast<std::size_t>(ndims));
    std::vector<std::int16_t> index(static_cast<std::size_t>(ndims));
    for (long k = 1; k <= ndims; ++k) {
        const std::int64_t key = round_half_away(kNominalKeyScale * dims[k].rdNom);
        keys[static_cast<std::size_t>(k - 1)] =
            static_cast<std::int32_t>(std::clamp<std::int64_t>(key, -32768, 32767));
        index[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(k);
    }
    bublesort_index(keys, index, ndims);
    std::vector<long> order;
    for (const std::int16_t k : index) {
        bool part = false;
        for (long i = 1; i < s.pr.detailsurfitsize && !part; ++i)
            part = s.pr.detailsurfit_surf[i] == dims[k].NR;
        if (part) order.push_back(k);
    }

    if (o.dim_ext != 0 && o.dim_ext != 1) o.dim_ext = 0;
    cd.dimseqset.clear();
    struct Keep {
        SketchRun& s;
        Dims& dims;
        long idx = 0;
        ~Keep() {
            if (idx != 0) s.cd.dimseqset.push_back(dims[idx]);
        }
    };
    std::vector<std::int16_t> EQdims;

    for (const long idx : order) {
        const Keep keep{s, dims, idx};  // the item as left by this step joins `dimseqset`
        Tdim_item w = dims[idx];
        std::int16_t NRsurf = w.NR;
        const std::int16_t KRsurf = w.KR;
        // 2. Layer dimensions are not placed.
        if (w.dType == kLayerXto || w.dType == kLayerCoat) {
            w.measure.x1 = kNoCoord;
            ++w.CoordDir;
            dims[idx] = w;
            continue;
        }
        // 3.-4. Look-up of the measured surfaces.
        std::int32_t nrfound = NRsurf, krfound = KRsurf;
        long indnr = P.first(NRsurf);
        if (indnr == 0 && (indnr = P.first(NRsurf - 400)) != 0) nrfound = NRsurf - 400;
        long indkr = P.first(KRsurf);
        if (indkr == 0 && (indkr = P.first(KRsurf - 400)) != 0) krfound = KRsurf - 400;
        const long mirrorpos = P.second(KRsurf);
        if (indnr == 0 || indkr == 0) {
            if (o.contour_draw != 0 && o.dim_draw != 0 && !P.isitnotcontourdim(w.NR, w.KR) &&
                eqreal(w.METRIX, kNoCoord)) {
                if (w.dKTOper == kDetailOper)
                    errout(ctx, "WGRA", {ErrArg::I(1, w.NR), ErrArg::I(2, w.KR)});
                else
                    errout(ctx, "WGRB",
                           {ErrArg::C(1, w.dName), ErrArg::I(2, w.NR), ErrArg::I(3, w.KR),
                            ErrArg::I(4, w.dKTOper)});
            }
            ++dims[idx].CoordDir;
            if (!eqreal(w.METRIX, kNoCoord)) dims[idx].dimPREFIXED = 1;
            continue;
        }
        // 5. Both on the same contour (the outer of the two).
        const std::int16_t cid =
            std::max(P.surfseqset[static_cast<std::size_t>(indnr)].sContour_ID,
                     P.surfseqset[static_cast<std::size_t>(indkr)].sContour_ID);
        if (const long p = P.first(nrfound, cid)) indnr = p;
        if (const long p = P.first(krfound, cid)) indkr = p;
        const long indnr5 = indnr, indkr5 = indkr;
        // 6.-7.
        const std::int16_t dim2linesDir = P.surfseqset[static_cast<std::size_t>(indnr)].CoordDir;
        w.CoordDir = dim2linesDir;
        const std::int16_t dimMLineDir = dim2linesDir == 1 ? 2 : 1;
        if (P.surfseqset[static_cast<std::size_t>(indnr)].sContour_ID < 0 ||
            P.surfseqset[static_cast<std::size_t>(indkr)].sContour_ID < 0) {
            dims[idx].CoordDir = dim2linesDir;
            continue;
        }
        // 8. Mirror rule: a dimension from the axis becomes a diameter.
        long axispos = 0;
        if (cid >= 1 && cid <= kContourSeqMax && cd.contour_SEQ_Attr[cid] < 0 &&
            isitaxe(ctx, s.pr, NRsurf) && mirrorpos != 0) {
            axispos = indnr;
            indnr = mirrorpos;
            NRsurf = static_cast<std::int16_t>(P.surfseqset[static_cast<std::size_t>(indnr)].sID);
        }
        const Work nr = P.surfseqset[static_cast<std::size_t>(indnr)];
        const Work kr = P.surfseqset[static_cast<std::size_t>(indkr)];
        // 9. Candidate extension lines and their crossings.
        Line l1, l2, l3, l4;
        if (dim2linesDir == 2) {
            l1 = {std::min(nr.x1, nr.x2), nr.y1, cd.xDimMinL, nr.y1};
            l2 = {std::min(kr.x1, kr.x2), kr.y1, cd.xDimMinL, kr.y1};
            l3 = {std::max(nr.x1, nr.x2), nr.y2, cd.xDimMaxR, nr.y2};
            l4 = {std::max(kr.x1, kr.x2), kr.y2, cd.xDimMaxR, kr.y2};
        } else {
            l1 = {nr.x1, std::min(nr.y1, nr.y2), nr.x1, cd.yDimMinDn};
            l2 = {kr.x1, std::min(kr.y1, kr.y2), kr.x1, cd.yDimMinDn};
            l3 = {nr.x1, std::max(nr.y1, nr.y2), nr.x1, cd.yDimMaxUp};
            l4 = {kr.x1, std::max(kr.y1, kr.y2), kr.x1, cd.yDimMaxUp};
        }
        auto along = [&](const Line& l) { return dim2linesDir == 2 ? l.x1 : l.y1; };
        float off1 = 0, off2 = 0, off3 = 0, off4 = 0;
        if (along(l2) < along(l1))
            off2 = along(l1) - along(l2);
        else
            off1 = along(l2) - along(l1);
        if (along(l3) > along(l4))
            off3 = along(l3) - along(l4);
        else
            off4 = along(l4) - along(l3);
        const std::vector<std::int32_t> d1 = P.calccrossingquants(l1, off1),
                                        d3 = P.calccrossingquants(l3, off3);
        std::vector<std::int32_t> d2 = P.calccrossingquants(l2, off2),
                                  d4 = P.calccrossingquants(l4, off4);
        const std::size_t c1 = d1.size(), c2 = d2.size(), c3 = d3.size(), c4 = d4.size();
        merge_into(d2, d1);
        merge_into(d4, d3);
        // 10. Side.
        int side = -1;
        if (o.dim_mode == 0)
            side = c1 + c2 >= c3 + c4 ? 1 : -1;
        else if (o.dim_mode == 1)
            side = (!d4.empty() && !d2.empty() && d4.front() < d2.front()) ? -1 : 1;
        // 11. Given or adopted metric.
        if (!eqreal(w.METRIX, kNoCoord)) {
            side = 0;
        } else if (oper != kDetailOper) {
            auto used = [&](std::int16_t a, std::int16_t b) {
                for (std::size_t q = 0; q + 1 < EQdims.size(); q += 2)
                    if ((EQdims[q] == a && EQdims[q + 1] == b) ||
                        (EQdims[q] == b && EQdims[q + 1] == a))
                        return true;
                return false;
            };
            for (long j = 1; j <= s.dd.dimdetailseqsize; ++j) {
                const Tdim_item& dd = s.dd.dimdetailseq[j];
                const bool match =
                    (dd.NR == w.NR && dd.KR == w.KR) || (dd.NR == w.KR && dd.KR == w.NR);
                if (!match || used(w.NR, w.KR) || eqreal(dd.METRIX, kNoCoord)) continue;
                if (EQdims.size() + 2 > kEqDimsMax) break;
                w.METRIX = dd.METRIX;
                EQdims.push_back(w.NR);
                EQdims.push_back(w.KR);
                side = 0;
            }
        }
        // 13. Tries.
        bool placed = false;
        std::int32_t limitflag = 0;
        Line main, ext1, ext2;
        for (int t = 0; t < 2 && !placed; ++t) {
            if (side == 0) {
                const Work& ra = P.realat(indnr5);
                const Work& rb = P.realat(indkr5);
                const float m = dim2linesDir == 2
                                    ? -calcdimmetrix(ra.x1, ra.x2, rb.x1, rb.x2, 0.0f)
                                    : -calcdimmetrix(ra.y1, ra.y2, rb.y1, rb.y2, 0.0f);
                if (dim2linesDir == 2)
                    main = {w.METRIX + m, l3.y1, w.METRIX + m, l4.y1};
                else
                    main = {l3.x1, w.METRIX + m, l4.x1, w.METRIX + m};
                ext1 = {l3.x1, l3.y1, main.x1, main.y1};
                ext2 = {l4.x1, l4.y1, main.x2, main.y2};
                w.dimPREFIXED = 1;
                placed = true;
                break;
            }
            std::vector<std::int32_t>& L = side > 0 ? d4 : d2;
            const float sumoff = side > 0 ? off3 + off4 : off1 + off2;
            if (L.empty()) {
                if (!P.isitnotcontourdim(w.NR, w.KR))
                    errout(ctx, "WSYS",
                           {ErrArg::C(1, kUnitName), ErrArg::I(2, 1), ErrArg::C(3, compile_date()),
                            ErrArg::C(4, compile_date())});
                L.push_back(static_cast<std::int32_t>(cd.extDIM * kDistScale));
            }
            std::size_t jl;
            float start;
            if (L.size() < 2 || o.dim_ext != 1) {
                jl = 1;
                start =
                    static_cast<float>(side) * (cd.extDIM + static_cast<float>(o.dim_ext) * sumoff);
            } else {
                jl = 2;
                start = static_cast<float>(side) *
                        (static_cast<float>(L.front()) / 1000.0f + cd.extDIM);
            }
            const Line& sa = side > 0 ? l3 : l1;
            const Line& sb = side > 0 ? l4 : l2;
            for (std::size_t e = jl; e <= L.size() && !placed; ++e) {
                const float end = static_cast<float>(L[e - 1]) / 1000.0f;
                while (end - cd.extdimzone > static_cast<float>(side) * start) {
                    if (dim2linesDir == 2) {
                        const float base =
                            side > 0 ? std::min(l3.x1, l4.x1) : std::max(l1.x1, l2.x1);
                        const float x = getdimgrid(s, base + start, cd.extDIM, dimMLineDir, side,
                                                   side > 0 ? cd.xDimMaxR : cd.xDimMinL, limitflag);
                        main = {x, sa.y1, x, sb.y1};
                    } else {
                        const float base =
                            side > 0 ? std::min(l3.y1, l4.y1) : std::max(l1.y1, l2.y1);
                        const float y =
                            getdimgrid(s, base + start, cd.extDIM, dimMLineDir, side,
                                       side > 0 ? cd.yDimMaxUp : cd.yDimMinDn, limitflag);
                        main = {nr.x1, y, kr.x1, y};
                    }
                    if (!P.hits(main, dimMLineDir)) {
                        placed = true;
                        break;
                    }
                    start += static_cast<float>(side) * cd.extDIM;
                }
                if (!placed) start = static_cast<float>(side) * (end + cd.extDIM);
            }
            if (placed) {
                ext1 = {sa.x1, sa.y1, main.x1, main.y1};
                ext2 = {sb.x1, sb.y1, main.x2, main.y2};
            } else {
                side = -side;
            }
        }
        // 14. Limit of the dimension zone.
        if (limitflag == 1) {
            if (oper == kDetailOper)
                errout(ctx, "WGR5", {ErrArg::I(1, w.NR), ErrArg::I(2, w.KR)});
            else
                errout(ctx, "WGR6",
                       {ErrArg::C(1, w.dName), ErrArg::I(2, w.NR), ErrArg::I(3, w.KR),
                        ErrArg::I(4, oper)});
        }
        if (!placed) {
            // 16.
            if (!P.isitnotcontourdim(w.NR, w.KR)) {
                if (oper == kDetailOper)
                    errout(ctx, "WGR3", {ErrArg::I(1, w.NR), ErrArg::I(2, w.KR)});
                else
                    errout(ctx, "WGR4",
                           {ErrArg::C(1, w.dName), ErrArg::I(2, w.NR), ErrArg::I(3, w.KR),
                            ErrArg::I(4, oper)});
            }
            dims[idx] = w;
            continue;
        }
        // 15. Placed.
        if (side != 0) {
            const Work& rn = P.realat(indnr);
            const Work& rk = P.realat(axispos != 0 ? axispos : indkr);
            w.METRIX = dim2linesDir == 2 ? calcdimmetrix(rn.x1, rn.x2, rk.x1, rk.x2, main.x1)
                                         : calcdimmetrix(rn.y1, rn.y2, rk.y1, rk.y2, main.y1);
        }
        for (long k = 1; k <= P.surfseqsetsize; ++k) {
            const Work& a = P.surfseqset[static_cast<std::size_t>(k)];
            if (!istypeisaxe(a.sType) || a.CoordDir != dim2linesDir) continue;
            if (isoverlay2dlines(cd, a.x1, a.y1, a.x2, a.y2, main.x1, main.y1, main.x1, main.y1))
                ext1 = {main.x1, main.y1, main.x1, main.y1};
            if (isoverlay2dlines(cd, a.x1, a.y1, a.x2, a.y2, main.x2, main.y2, main.x2, main.y2))
                ext2 = {main.x2, main.y2, main.x2, main.y2};
        }
        if (P.obstacles() + 3 > kItemMax) {
            errout(ctx, "E999");
            return;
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
        append(-10000 - NRsurf, ext1, dim2linesDir, attr_DIMline);
        append(-10000 - KRsurf, ext2, dim2linesDir, attr_DIMline);
        append(-(static_cast<std::int32_t>(NRsurf) + 100 * static_cast<std::int32_t>(KRsurf)), main,
               dimMLineDir, attr_DIMmainline);
        w.line1 = {ext1.x1, ext1.y1, ext1.x2, ext1.y2};
        w.line2 = {ext2.x1, ext2.y1, ext2.x2, ext2.y2};
        w.measure = {main.x1, main.y1, main.x2, main.y2};
        w.CoordDir = static_cast<std::int16_t>(s.pr.dirlist[dim2linesDir] + 1);
        w.absMetrix = kNoCoord;
        if (eqreal(main.x1, main.x2)) w.absMetrix = main.x1;
        if (eqreal(main.y1, main.y2)) w.absMetrix = main.y1;
        dims[idx] = w;
    }
    // The dimensions left out (NR not a part surface) keep their records; the writer still
    // needs a direction counted from 1.
    for (long k = 1; k <= ndims; ++k)
        if (std::find(order.begin(), order.end(), k) == order.end()) ++dims[k].CoordDir;
}

template void makedimensions<ItemTable, FixedArray<Tdim_item, 1, kDimDetailMax>>(
    SketchRun&, ItemTable&, std::int16_t, FixedArray<Tdim_item, 1, kDimDetailMax>&, std::int16_t,
    std::int16_t);
template void
makedimensions<FixedArray<contour_item, 1, kOperItemMax>, FixedArray<Tdim_item, 1, kDimTechMax>>(
    SketchRun&, FixedArray<contour_item, 1, kOperItemMax>&, std::int16_t,
    FixedArray<Tdim_item, 1, kDimTechMax>&, std::int16_t, std::int16_t);
}  // namespace core
