// core/structure/optgk_m.cpp: weights and graphs for the optimisation of one direction.
#include "core/structure/optgk_m.h"

#include "core/base/fixed_text.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/structure/butrim_m.h"
#include "core/structure/ffves_m.h"
#include "core/structure/koord.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace core {

namespace {

constexpr int kAddListLineLen = 255;
constexpr int kLabelColumnFirst = 6;
constexpr int kLabelColumnLast = 133;  // a label starting here moves to the next line

std::string rightAdjust(std::string_view s, std::size_t n)
{
    std::string r(s.substr(0, n));
    return std::string(n - r.size(), ' ') + r;
}

// Step 2: the listing of the T-graph, and the labels of dimensions with alternatives in the
// extra lines of the next coded message.
void listTGraph(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    auto& addlist = ctx.run.err.addlist;
    svc.report(18, 2, {});
    for (long i = 1; i <= kAddListMax; ++i) addlist[i] = std::string(kAddListLineLen, ' ');
    long line = 1;
    int col = kLabelColumnFirst;
    int c = 0;
    const int iso = ctx.tvl.iso_oct;
    auto text10 = [](std::string s) { return fit(s.substr(0, std::min<std::size_t>(s.size(), 10)), 10); };
    for (int i = 1; i <= g.ngt; ++i) {
        const std::int32_t op = g.gnop[i], base = g.gth[i], surf = t.tk[g.gtk[i]];
        const std::string boz = text10(std::string(trim(rformat(g.gboz[i], "F7.3 ", true, true))));
        const std::string hoz = text10(std::string(trim(rformat(g.ghoz[i], "F7.3 ", true, true))));
        const std::string prefix(trimr(ctx.qpost.cktarropt[i]));
        const bool own = c + 1 <= t.it && g.gttr[i] == t.ttr[c + 1];
        if (own) ++c;
        const std::string lineLabel = dimLabel(ctx, std::max(c, 1));  // the label of line c
        if (own) {
            const std::string field = text10(rightAdjust(prefix, 2) + cquell(iso, g.gkt[i]));
            const std::string nom =
                c <= 400 ? text10(std::string(trim(rformat(t.nomhard[c], trimr(ctx.params.fmt_nomout), false, true))))
                         : std::string(10, ' ');
            svc.report(18, 20,
                       {op, base, surf, text10(std::string(trim(rformat(t.z[c], "F7.2 ", false, true)))),
                        text10(std::string(trim(rformat(t.wz[c], "F7.2 ", true, true)))), field, nom, boz, hoz,
                        text10(lineLabel)});
        } else {
            const std::string field = text10(fit(ctx.qpost.cktarropt[i], 2) + cquell(iso, g.gkt[i]));
            svc.report(18, 17, {op, base, surf, field, boz, hoz, text10(lineLabel)});
        }
        // The label is written unless the current line already holds it.
        const std::string label = fit(lineLabel, 4) + std::string(6, ' ');
        if (addlist[line].find(label) == std::string::npos) {
            addlist[line].replace(std::size_t(col - 1), label.size(), label);
            col += 5;
            if (col >= kLabelColumnLast) {
                ++line;
                col = kLabelColumnFirst;
            }
        }
    }
    if (line + 1 <= kAddListMax) addlist[line + 1] = fit("@@@", kAddListLineLen);
}

}  // namespace

namespace {

/// 3.-5. The first operation's leading edges and lines, and its root base: the unmachined base
/// of the first operation (T051 when it changed more than once), after the allowance test.
void takeFirstOperation(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    const int it = t.it;
    const int ngt = g.ngt;
    g.ngt1 = i16(ngt);
    for (int e = 1; e <= ngt; ++e)
        if (g.gnop[e] != g.gnop[1]) {
            g.ngt1 = i16(e - 1);
            break;
        }
    g.ntt1 = 0;
    for (int e = 1; e <= g.ngt1; ++e)
        if (g.ntt1 + 1 <= it && g.gttr[e] == t.ttr[g.ntt1 + 1]) ++g.ntt1;

    int changes = 0;
    for (int j = 1; j <= g.ngt1; ++j) {
        bool machined = false;
        for (int i = 1; i <= g.ntt1 && !machined; ++i) machined = t.tk[i] == g.gth[j];
        if (machined) continue;
        if (g.gth[j] != t.tk[0]) ++changes;
        t.tk[0] = g.gth[j];
        t.th[1] = g.gth[j];
    }
    svc.ztest(ctx);
    if (changes > 1) svc.errout("T051", {MsgParam::I(t.th[1])}, t.ttr[1], 4);
}

/// 6. Tails become vertices: the latest state of the base surface at the edge's row.
void tailsToVertices(StructureContext& ctx, int it, int ngt)
{
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    if (it < 0) return;
    // The vertices of each surface from the latest down (indexed by surface over the range of
    // tk); an edge's scan meets only those of its base surface, in the order of a scan of all.
    int lo = t.tk[0], hi = t.tk[0];
    for (int i = 1; i <= it; ++i) {
        lo = std::min<int>(lo, t.tk[i]);
        hi = std::max<int>(hi, t.tk[i]);
    }
    const auto slots = std::size_t(hi - lo + 1);
    std::vector<int> begin(slots + 1, 0), vertices(std::size_t(it) + 1);
    for (int i = 0; i <= it; ++i) ++begin[std::size_t(t.tk[i] - lo) + 1];
    for (std::size_t v = 1; v <= slots; ++v) begin[v] += begin[v - 1];
    std::vector<int> fill(begin.begin(), begin.end() - 1);
    for (int i = it; i >= 0; --i) vertices[std::size_t(fill[std::size_t(t.tk[i] - lo)]++)] = i;
    for (int j = 1; j <= ngt; ++j) {
        const int s = g.gth[j];
        if (s < lo || s > hi) continue;
        const auto v = std::size_t(s - lo);
        for (int n = begin[v]; n < begin[v + 1]; ++n) {
            const int i = vertices[std::size_t(n)];
            if (i > g.ntt1 && t.ttr[i] > g.gttr[j]) continue;
            g.gth[j] = i16(i);
            break;
        }
    }
}

/// 8. Weights of the T-graph edges (a tolerance not given from the norm table by grade; a
/// line's grade not given from its deviations).
void weighTGraphEdges(StructureContext& ctx, int it, int ngt)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    const int iso = ctx.tvl.iso_oct;
    auto& pt = ctx.ttr04.pt;
    int c = 0;
    for (int k = 1; k <= ngt; ++k) {
        float tol = g.gboz[k] - g.ghoz[k];
        const float n = std::max(std::fabs(pt[g.gtk[k]] - pt[g.gth[k]]), kMinQueryNominal);
        if (tol < kToleranceEpsilon) {
            const NormResult r = svc.finddop(iso, g.gkt[k], n, t.nl[k]);
            tol = r.value;
            ctx.tvl.ios = i16(r.ierr);
        }
        if (c + 1 <= it && g.gttr[k] == t.ttr[c + 1]) {
            ++c;
            if (t.kt[c] == 0) {
                const NormResult q = svc.findquell(iso, n, g.gboz[k], g.ghoz[k]);
                ctx.tvl.ios = i16(q.ierr);
                t.kt[c] = i16(q.value);
            }
        }
        ctx.ttr01.gves[k] = ffves(tol, t.kt[std::max(c, 1)], ctx.tvl.optfl[3]);
        if (svc.debugOn())
            svc.debug(TextLine() << " " << g.gth[k] << " " << g.gtk[k] << " " << ctx.ttr01.gves[k] << " " << n << " "
                                 << tol << " " << t.kt[std::max(c, 1)]);
    }
}

/// 9. Allowance edges of the KZ-graph (the blank's lines carry none).
void addAllowanceEdges(StructureContext& ctx, int it)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    int l = ctx.common.ik;
    for (int k = g.ntt1 + 1; k <= it; ++k) {
        if (t.z[k] < kToleranceEpsilon) continue;
        ++l;
        g.gkk[l] = i16(k);
        float f = 0.0f;
        if (t.kt[k] == 0) {
            svc.fatalmsg1(" OPTGK_M: Получено неожиданное нулевое значение колебания припуска!");
            svc.errout("E999");
        } else {
            f = getcoprip(t.tk[k], t.kt[k]);
        }
        g.gkves[l] = ffves(f, t.kt[k], ctx.tvl.optfl[2]);
        g.gkp[l] = 1;
        int prev = k - 1;
        while (prev > 0 && t.tk[prev] != t.tk[k]) --prev;
        g.gkh[l] = i16(prev);
        if (svc.debugOn())
            svc.debug(TextLine() << " " << g.gkh[l] << " " << g.gkk[l] << " " << g.gkves[l] << " 0 " << f << " "
                                 << t.kt[k]);
    }
}

/// 10. Drawing-dimension edges of the KZ-graph, between the final states of their surfaces.
void addDrawingEdges(StructureContext& ctx, int it)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    tvl_common& dw = ctx.common;
    auto finalState = [&](int s) {
        for (int i = it; i >= 0; --i)
            if (t.tk[i] == s) return i;
        return 0;
    };
    for (int m = 1; m <= dw.ik; ++m) {
        g.gkh[m] = i16(finalState(dw.kh[m]));
        g.gkk[m] = i16(finalState(dw.kk[m]));
        g.gkp[m] = 0;
        const float tol = dw.bo[m] - dw.ho[m];
        if (std::fabs(tol) < kToleranceEpsilon) {
            dw.kv[m] = ctx.tvl.freedop_quality;
        } else {
            const NormResult q = svc.findquell(ctx.tvl.iso_oct, dw.p[m], dw.bo[m], dw.ho[m]);
            ctx.tvl.ios = i16(q.ierr);
            dw.kv[m] = i16(q.value);
        }
        g.gkves[m] = ffves(tol, dw.kv[m], ctx.tvl.optfl[1]);
        if (svc.debugOn())
            svc.debug(TextLine() << " " << g.gkh[m] << " " << g.gkk[m] << " " << g.gkves[m] << " " << dw.p[m] << " "
                                 << tol << " " << dw.kv[m]);
    }
}

/// 11. The blank's dimensions must join all its vertices. Where the blank's graph allows it, one
/// breadth-first pass per start answers all its targets; otherwise each pair is searched.
void checkBlankJoinsItsVertices(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    ctx.tvl.ios = 0;
    ChainIncidence inc;
    inc.build(g, g.ngt1);
    ChainReach reach;
    reach.build(g, inc, g.ntt1);
    ButrimLabels kept;  // the searches from one start share its labelling
    for (int i = 0; i <= g.ntt1; ++i) {
        reach.from(i);
        for (int j = 1; j <= g.ntt1 && j != i; ++j) {
            ButrimResult r;
            r.ierr = reach.ierr(j);
            if (r.ierr < 0) r = butrim(ctx, inc, g.ntt1, i, j, kButrimFirstLength, &kept);
            ctx.tvl.ios = i16(r.ierr);
            if (r.ierr < 1) continue;
            svc.errout("W274", {MsgParam::I(t.nop[j]), MsgParam::I(t.tk[i]), MsgParam::I(t.tk[j])}, t.ttr[j], 5);
            if (r.ierr != kChainNotCompleted)
                svc.errout("T274", {MsgParam::I(t.nop[j]), MsgParam::I(t.tk[j])}, t.ttr[j], 5);
        }
    }
}

}  // namespace

void optgk(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    // 1-2. Debug header and listing.
    if (svc.debugOn()) svc.debug(" Weights of drawing dimensions, allowances and technological dimensions");
    if (ctx.tvl.prindan != 0) listTGraph(ctx);

    const int it = ctx.ttr.it;
    const int ngt = ctx.tmr.ngt;
    takeFirstOperation(ctx);        // 3-5
    tailsToVertices(ctx, it, ngt);  // 6

    // 7. Coordinates; from here on nl holds the tolerance kind of each T-graph edge.
    koorddet(ctx);
    koordprip(ctx);
    koordtec(ctx);
    for (long i = 0; i <= 4002; ++i) ctx.ttr.nl[i] = ctx.qpost.nlopt[i];

    weighTGraphEdges(ctx, it, ngt);   // 8
    addAllowanceEdges(ctx, it);       // 9
    addDrawingEdges(ctx, it);         // 10
    checkBlankJoinsItsVertices(ctx);  // 11
}

}  // namespace core
