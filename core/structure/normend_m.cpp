// core/structure/normend_m.cpp: nominals of the technological dimensions, their rounding and
// the report of chains whose nominals cannot be settled.
#include "core/structure/normend_m.h"

#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_literals.h"
#include "core/structure/getcep_m.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

namespace {

constexpr float kLowerLimitSlack = 0.000001f;
constexpr float kStartNominal = 0.01f;
constexpr float kCosmeticSpan = 0.005f;
constexpr float kGivenNominalRatio = 0.3f;
constexpr float kAllowanceGrowth = 0.7f;
constexpr float kMinAllowanceMargin = 0.01f;
constexpr float kNoPriorTolerance = 0.00001f;
constexpr float kShiftBound = 100.0f;
constexpr float kNominalSlack = 100.0f;
constexpr std::size_t kAddLine = 255;

/// The last open member of chain c (highest t with tmr(c, t) != 0 and normal(t) = 0), else 0.
int lastOpenMember(const StructureContext& ctx, int c) {
    for (int t = ctx.ttr.it; t >= 1; --t)
        if (ctx.tmr03.tmr(c, t) != 0 && ctx.area.normal[t] == 0) return t;
    return 0;
}

/// v truncated toward zero to d decimals. Formed in double: the worked cases of the short
/// decimal search (12.0 .. 12.9 gives 12.8) hold only when hi x 10^d is not rounded to single
/// precision first.
double truncTo(double v, int d) {
    const double p = std::pow(10.0, d);
    return std::trunc(v * p) / p;
}

}  // namespace

float getnormalnom(float m, float up, float lo) {
    const float v = m - (up - lo) * 0.5f - lo;
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}

float roundvalue(float lo, float hi) {
    if (lo >= hi) return hi;
    const double l = lo, h = hi;
    int k = 0;
    for (int d = 4; d >= 1; --d) {
        const double t = truncTo(h, d);
        if (l >= t) {
            if (std::fabs(l - t) <= 0.00001) return lo;
            k = d + 1;
            break;
        }
    }
    if (k == 0) return float(truncTo(h, 1));
    const double a = truncTo(l, k - 1);
    const double half = 5.0 * std::pow(10.0, -k);
    const double b = truncTo(h, k);
    if (l - a - half < 0.0 && h - truncTo(h, k - 1) - half > 0.0) return float(a + half);
    return float(b);
}

void gennomerr(StructureContext& ctx, const FixedArray<i8, 1, 400>& normal,
               const FixedArray<r32, 1, 8000>& x, int q, int kt, char fm) {
    auto& add = ctx.run.err.addlist;
    const auto& t = ctx.ttr;
    const auto& e = ctx.ttr01;
    const std::string endLine = fit("@@@", kAddLine);
    int column = 0;
    bool pass1 = true;
    auto flushLine = [&]() {
        add[2] = endLine;
        ctx.svc->errout("W000");
        add[1] = blanks(kAddLine);
        column = 0;
    };
    for (int pass = 1; pass <= 2; ++pass) {
        add[1] = blanks(kAddLine);
        int deviations = 0;
        for (int d = 1; d <= t.it; ++d) {
            if (normal[d] != -1) continue;
            if (pass == 1 && ctx.tmr03.tmr(kt, d) == 0) continue;
            const float m = getnormalnom(x[d], e.a11[d], e.a12[d]);
            if (!(std::fabs(m - t.nomhard[d]) > (e.a11[d] - e.a12[d]) * 0.5f + kNominalSlack))
                continue;
            if (++deviations == 1) {
                if (pass == 1) {
                    ctx.svc->errout("W530", {MsgParam::C(getcep(ctx, kt))});
                } else if (ctx.mod.w531_allowed) {
                    ctx.svc->errout("W531");
                    ctx.mod.w531_allowed = false;
                }
            }
            const FmtOutput item = format_records(
                "(A4,F9.3,'(',F9.3,')')",
                {FmtValue(dimLabel(ctx, d)), FmtValue(double(t.nomhard[d])),
                 FmtValue(double(m * std::fabs(t.tcoff[d])))});
            const std::string text = fit(item.records.empty() ? "" : item.records.front(), 24);
            add[1].replace(std::size_t(2 + 26 * column), 24, text);
            if (++column == 3) flushLine();
        }
        if (deviations > 0) {
            if (column > 0) flushLine();
            break;
        }
        pass1 = false;
    }
    add[1] = blanks(kAddLine);
    add[2] = endLine;
    ctx.svc->errout("W000");
    add[1] = fit(getcep(ctx, kt), kAddLine);
    add[2] = endLine;
    if (fm == '-')
        ctx.svc->errout(pass1 ? "W403" : "W404", {MsgParam::C(dimLabel(ctx, q))});
    else if (fm == 'K')
        ctx.svc->errout(pass1 ? "W401" : "W402");
    else
        ctx.svc->errout(pass1 ? "W405" : "W406");
}

void normend(StructureContext& ctx) {
    auto& ar = ctx.area;
    const auto& t = ctx.ttr;
    const auto& c = ctx.common;
    const auto& e = ctx.ttr01;
    auto& simq = ctx.simq.simqnom;
    const int it = t.it;
    if (it > kMaxChainLinks) bounds_failure("chains of the nominal calculation", it, 0, kMaxChainLinks);
    const bool rounding = ctx.tvl.aproxnom != 0;
    const bool debug = ctx.svc->debugOn();

    // Preparation.
    ar.dnmargin.fill(0.0f);
    ar.upmargin.fill(0.0f);
    ar.texnommid.fill(0.0f);
    ar.totalpogr.fill(0.0f);
    ar.normal.fill(0);
    // Open members per chain, kept wider than the 8-bit count the results table reads.
    std::vector<int> open(std::size_t(it) + 1, 0);
    auto setCount = [&](int ch) { ar.numberl[ch] = i8(std::min(open[std::size_t(ch)], 127)); };
    std::vector<bool> isAllowance(std::size_t(it) + 1, false);
    std::vector<int> drawing(std::size_t(it) + 1, 0);
    for (int ch = 1; ch <= it; ++ch) {
        for (int d = 1; d <= it; ++d)
            if (ctx.tmr03.tmr(ch, d) != 0) ++open[std::size_t(ch)];
        setCount(ch);
    }
    for (int ch = 1; ch <= it; ++ch) {
        std::int16_t kind = 0;
        const int jk = gettmri(ctx.run, std::int16_t(ch), kind);
        ar.worknom[ch] = e.a5[jk] + (e.a11[jk] + e.a12[jk]) / 2.0f;
        if (kind == 1) {
            isAllowance[std::size_t(ch)] = true;
            const float MaxZstep = ar.zamdoppretmnnn[ch] <= kNoPriorTolerance ? kAllowanceGrowth : 0.0f;
            ar.dnmargin[ch] = 0.0f;
            ar.upmargin[ch] = std::max(MaxZstep * e.a5[jk], kMinAllowanceMargin);
        } else {
            drawing[std::size_t(ch)] = jk - it;
            const float BOk = e.a11[jk] > e.a6[jk] ? e.a6[jk] : e.a11[jk];
            const float HOk = e.a7[jk] > e.a12[jk] ? e.a7[jk] : e.a12[jk];
            const float f = ctx.tvl.pogr / 100.0f * (BOk - HOk);
            ar.dnmargin[ch] = -std::fabs(e.a7[jk] - HOk) - f;
            ar.upmargin[ch] = std::fabs(e.a6[jk] - BOk) + f;
        }
        if (debug)
            ctx.svc->debug(TextLine() << " NORMEND chain " << ch << " work=" << ar.worknom[ch]
                                      << " dn=" << ar.dnmargin[ch] << " up=" << ar.upmargin[ch]);
    }
    datasimq(ctx, it, simq, ar.worknom);
    if (it == 1) ar.texnommid[1] = ar.worknom[1];
    for (int d = 1; d <= it; ++d) {
        if (simq[d] < 0.0f)
            ctx.svc->errout("W642", {MsgParam::R(simq[d]), MsgParam::C(dimLabel(ctx, d)),
                                     MsgParam::I(t.th[d]), MsgParam::I(t.tk[d]), MsgParam::I(t.nop[d])},
                            t.ttr[d], 0);
        ar.texnom[d] = getnormalnom(simq[d], e.a11[d], e.a12[d]);
    }

    // Iterations: one component fixed per iteration.
    int first = 1;
    for (int guard = 0; guard < it; ++guard) {
        int jComp = 0;
        for (int d = first; d <= it && jComp == 0; ++d)
            if (t.nomhard[d] > 0.0f) jComp = d;
        if (jComp != 0) {
            ar.normal[jComp] = -1;
            first = jComp + 1;
            // A dimension without a type coefficient counts in table units as they stand.
            const float DCoff = eqreal(t.tcoff[jComp], 0.0f) ? 1.0f : std::fabs(t.tcoff[jComp]);
            const float NomR = t.nomhard[jComp] / DCoff;
            // The divisor keeps its sign; a computed nominal of 0 makes any given one (above a
            // hundredth) far off, reported rather than divided by.
            const float tn = ar.texnom[jComp];
            const bool far = eqreal(tn, 0.0f) ? true : std::fabs(NomR - tn) / tn > kGivenNominalRatio;
            if (far && NomR > 0.01f)
                ctx.svc->errout("WR40",
                                {MsgParam::R(t.nomhard[jComp]), MsgParam::C(dimLabel(ctx, jComp)),
                                 MsgParam::I(t.th[jComp]), MsgParam::I(t.tk[jComp]),
                                 MsgParam::I(t.nop[jComp]), MsgParam::R(tn * DCoff)},
                                t.ttr[jComp], 7);
            ar.texnom[jComp] = NomR;
            ar.texnommid[jComp] = NomR + (e.a11[jComp] + e.a12[jComp]) / 2.0f;
            if (debug) ctx.svc->debug(TextLine() << " NORMEND given " << jComp << " " << NomR);
        } else {
            // Choice of the chain and the component.
            int bestD = it, chD = 0, bestA = it, chA = 0;
            for (int ch = 1; ch <= it; ++ch) {
                const int n = open[std::size_t(ch)];
                if (n == 0) continue;
                if (isAllowance[std::size_t(ch)]) {
                    if (n <= bestA) bestA = n, chA = ch;
                } else if (n <= bestD) {
                    bestD = n, chD = ch;
                }
            }
            if (chD == 0 && chA == 0) break;
            int chosen = 0;
            // A drawing side whose smallest count equals `it` with no allowance chain left is
            // still taken: the iteration needs a chain and drawing candidates exist.
            if (chD != 0 && (bestD < it || (chA == 0 && it > 1))) {
                int nk = 0;
                for (int ch = 1; ch <= it; ++ch)
                    if (!isAllowance[std::size_t(ch)] && open[std::size_t(ch)] == bestD)
                        ar.klist[++nk] = i16(ch);
                for (int m = 1; m <= nk; ++m) {
                    const int cand = ar.klist[m];
                    const int d = lastOpenMember(ctx, cand);
                    if (d == 0) continue;
                    const int k = drawing[std::size_t(cand)];
                    chosen = cand;
                    jComp = d;
                    if ((t.th[d] == c.kh[k] && t.tk[d] == c.kk[k]) ||
                        (t.th[d] == c.kk[k] && t.tk[d] == c.kh[k]))
                        break;
                }
            } else {
                if (it == 1) break;
                chosen = chA;
                jComp = lastOpenMember(ctx, chA);
            }
            if (jComp == 0) {
                ctx.svc->fatalmsg1(" NORMEND_M: Внутренняя ошибка в модуле NORMEND!");
                ctx.svc->errout("E999");
                return;
            }
            ar.normal[jComp] = 1;
            float rDn = -kShiftBound, rUp = kShiftBound;
            for (int ch = 1; ch <= it; ++ch) {
                const int k = ctx.tmr03.tmr(ch, jComp);
                if (k == 0) continue;
                const float tp = ar.totalpogr[ch];
                if (k > 0) {
                    rDn = std::max(rDn, tp + ar.dnmargin[ch]);
                    rUp = std::min(rUp, tp + ar.upmargin[ch]);
                } else {
                    rDn = std::max(rDn, tp - ar.upmargin[ch]);
                    rUp = std::min(rUp, tp - ar.dnmargin[ch]);
                }
            }
            const bool marginWarn = rDn > rUp;
            if (!rounding) {
                ar.texnommid[jComp] = simq[jComp];
            } else {
                const float s = ctx.tmr03.tmr(chosen, jComp) < 0 ? -1.0f : 1.0f;
                const float m = ar.totalpogr[chosen];
                const float CurrentPogr = s * m;
                float NomR = getnormalnom(simq[jComp], e.a11[jComp], e.a12[jComp]) - CurrentPogr;
                if (e.a12[jComp] + NomR < -kLowerLimitSlack) {
                    gennomerr(ctx, ar.normal, simq, jComp, chosen, '-');
                    NomR = kStartNominal;
                }
                const float DCoff = std::fabs(t.tcoff[jComp]);
                const StructureServices::NormalSizes ns =
                    ctx.svc->findnormend(ctx, std::fabs(NomR * DCoff), jComp);
                float NomLE = ns.lower, NomNea = ns.nearest, NomGE = ns.upper;
                if (eqreal(DCoff, 2.0f)) {
                    NomLE /= DCoff;
                    NomNea /= DCoff;
                    NomGE /= DCoff;
                }
                const float rLE = NomLE - NomR, rGE = NomGE - NomR;
                const bool fitsLE = rLE >= rDn - m;
                const bool fitsGE = rUp - m >= rGE;
                float NomNew;
                if (fitsLE && fitsGE)
                    NomNew = std::fabs(rLE) < std::fabs(rGE) ? NomLE : NomGE;
                else if (fitsLE)
                    NomNew = NomLE;
                else if (fitsGE)
                    NomNew = NomGE;
                else if (marginWarn)
                    NomNew = roundvalue(NomR - kCosmeticSpan, NomR + kCosmeticSpan);
                else {
                    NomNew = roundvalue(NomR + rDn - m, NomR + rUp - m);
                    if (std::fabs(NomNea - NomNew) <= kCosmeticSpan) NomNew = NomNea;
                }
                ar.texnom[jComp] = NomNew;
                const float NomRr = NomNew + (e.a11[jComp] + e.a12[jComp]) / 2.0f;
                ar.texnommid[jComp] = NomRr;
                if (debug)
                    ctx.svc->debug(TextLine() << " NORMEND chain " << chosen << " jComp " << jComp
                                              << " rDn=" << rDn << " rUp=" << rUp << " NomR=" << NomR
                                              << " LE=" << NomLE << " GE=" << NomGE
                                              << " New=" << NomNew);
            }
        }
        // Carry the fixed component into its chains.
        for (int ch = 1; ch <= it; ++ch) {
            const int k = ctx.tmr03.tmr(ch, jComp);
            if (k == 0) continue;
            ar.worknom[ch] -= float(k) * ar.texnommid[jComp];
            ar.totalpogr[ch] += (k > 0 ? 1.0f : -1.0f) * (ar.texnommid[jComp] - simq[jComp]);
            --open[std::size_t(ch)];
            setCount(ch);
        }
    }
}

}  // namespace core
