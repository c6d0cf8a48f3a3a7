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
#include "core/structure/normend_choice.h"
#include "core/structure/normend_rows.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace core {

namespace {

constexpr float kLowerLimitSlack = 0.000001f;
constexpr float kStartNominal = 0.01f;
constexpr float kCosmeticSpan = 0.005f;
/// The short decimal of a window open upwards (an allowance that may grow) is looked for in
/// its first tenth of a millimetre.
constexpr float kShortDecimalSpan = 0.1f;
/// A window wider than this counts as open.
constexpr float kOpenWindow = 10.0f;
constexpr float kGivenNominalRatio = 0.3f;
constexpr float kAllowanceGrowth = 0.7f;
constexpr float kMinAllowanceMargin = 0.01f;
constexpr float kNoPriorTolerance = 0.00001f;
constexpr float kShiftBound = 100.0f;
constexpr float kNominalSlack = 100.0f;
constexpr std::size_t kAddLine = 255;
/// A later cut of a surface without a given largest allowance keeps it at most
/// max(kLaterCutFactor x Zmin, Zmin + kLaterCutExtra).
constexpr float kLaterCutFactor = 3.0f;
constexpr float kLaterCutExtra = 0.5f;
/// A nominal with more decimals than this, and no normal size, is tried in the wider window.
constexpr int kShortDecimals = 2;
/// Passes of the move of the nominals onto normal sizes once all are fixed.
constexpr int kPolishPasses = 4;

/// 10^d as std::pow(10.0, d) gives it: the powers the rounding asks for most from a table (the
/// positive ones exact, the negative ones the nearest doubles, as the library's pow gives them),
/// any other from the library.
double pow10(int d)
{
    static constexpr double kPowers[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    constexpr int kLowest = -6, kHighest = 6;
    return d >= kLowest && d <= kHighest ? kPowers[d - kLowest] : std::pow(10.0, d);
}

/// v truncated toward zero to d decimals. Formed in double: the worked cases of the short
/// decimal search (12.0 .. 12.9 gives 12.8) hold only when hi x 10^d is not rounded to single
/// precision first.
double truncTo(double v, int d)
{
    const double p = pow10(d);
    return std::trunc(v * p) / p;
}

/// The next single-precision value toward +infinity, as std::nextafter(v, +infinity) gives it
/// (without the library call): +0 and -0 go to the smallest subnormal, -infinity to the lowest
/// finite value, +infinity stays, a NaN is returned as the library returns it (v + infinity).
float nextUp(float v)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const auto bits = std::bit_cast<std::uint32_t>(v);
    if (v > 0.0f && v < kInfinity) return std::bit_cast<float>(bits + 1);  // the usual case first
    if (std::isnan(v)) return v + kInfinity;
    if (v == kInfinity) return v;
    if (v == 0.0f) return std::numeric_limits<float>::denorm_min();
    return std::bit_cast<float>(bits - 1);  // below zero
}

/// True when v (single precision) is a decimal of at most four places, as the results print it.
bool hasFourDecimals(float v)
{
    const double a = std::fabs(double(v));
    const double ulp = double(nextUp(std::fabs(v)) - std::fabs(v));
    return std::fabs(a - std::nearbyint(a * 1e4) / 1e4) <= 4.0 * ulp + 1e-9;
}

}  // namespace

float getnormalnom(float m, float up, float lo)
{
    const float v = m - (up - lo) * 0.5f - lo;
    return nextUp(v);
}

float roundvalue(float lo, float hi)
{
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
    const double half = 5.0 * pow10(-k);
    const double b = truncTo(h, k);
    if (l - a - half < 0.0 && h - truncTo(h, k - 1) - half > 0.0) return float(a + half);
    return float(b);
}

void gennomerr(StructureContext& ctx, const FixedArray<i8, 1, 400>& normal, const FixedArray<r32, 1, 8000>& x, int q,
               int kt, char fm)
{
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
            if (!(std::fabs(m - t.nomhard[d]) > (e.a11[d] - e.a12[d]) * 0.5f + kNominalSlack)) continue;
            if (++deviations == 1) {
                if (pass == 1) {
                    ctx.svc->errout("W530", {MsgParam::C(getcep(ctx, kt))});
                } else if (ctx.mod.w531_allowed) {
                    ctx.svc->errout("W531");
                    ctx.mod.w531_allowed = false;
                }
            }
            const FmtOutput item =
                format_records("(A4,F9.3,'(',F9.3,')')", {FmtValue(dimLabel(ctx, d)), FmtValue(double(t.nomhard[d])),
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

namespace {

/// The state of one nominal calculation shared by its steps.
struct NormendRun {
    StructureContext& ctx;
    int it = 0;
    bool rounding = false;
    bool debug = false;
    /// Open members per chain, kept wider than the 8-bit count the results table reads.
    std::vector<int> open;
    std::vector<bool> isAllowance;
    std::vector<int> drawing;  ///< the drawing dimension of a chain that is not an allowance
    /// The hard limits of each chain's shift: a drawing dimension's margins without the
    /// widening by POGR (the closing link within its drawing limits); an allowance may not
    /// shrink below its smallest value but may grow (its upper margin is a preference, not a
    /// limit). A rounding never leaves them.
    std::vector<float> dnExact, upExact;
    /// The largest shift of an allowance that a later cut of its surface may take without
    /// growing above its limit: the given largest allowance (held always) or, without one, the
    /// later-cut limit (held while some window keeps it). kShiftBound where none applies.
    std::vector<float> upGiven, upLater;
    /// The hard upper limit of each chain's shift (the least of the three above) with the
    /// later-cut limits and without them, made once they are set: the windows ask for it at
    /// every chain they bound.
    std::vector<float> upHardLater, upHardNoLater;
    std::vector<char> laterCut;  ///< the allowance of a cut after the first one of its surface
    bool laterLimits = true;     ///< the later-cut limits take part in the windows
    /// Components that found no window while other members of their chains were open: they wait
    /// until no other chain is left to choose.
    std::vector<char> deferred;
    bool anyDeferred = false;
    bool allowDeferred = false;
    /// The non-zeros of the chain matrix: the members of each chain and the chains of each
    /// dimension with their coefficients, both in increasing order.
    std::vector<int> memberStart, members;
    std::vector<i16> memberCoefficients;  ///< the coefficient of each of `members`
    std::vector<int> chainStart, chains, coefficients;
    /// The choice of the next chain as the open counts and the fixed dimensions stand: built at
    /// the first choice, kept up as dimensions are fixed, components start waiting and the
    /// waiting ones stop being held back.
    std::unique_ptr<ChainChoice<NormendRun>> live;
    /// The order the live choice goes on in once the component being settled is fixed.
    ChoiceOrder<NormendRun> order;
    /// The final shifts of the component being settled, with their working space.
    FinalShifts<NormendRun> shifts;
    /// The passes of the move onto normal sizes (see polishNominals): the count when each
    /// dimension was last left where it was, the count after the last move in each chain, and
    /// the count of moves.
    std::vector<int> polishedAt, changedAt;
    int polishMoves = 0;

    /// The live choice made afresh as the open counts and the fixed dimensions stand.
    void renewLive()
    {
        live = std::make_unique<ChainChoice<NormendRun>>(*this, open, fixedDimensions());
        order.reset();
    }
    std::vector<char> fixedDimensions() const
    {
        std::vector<char> fixed(std::size_t(it) + 1, 0);
        for (int d = 1; d <= it; ++d) fixed[std::size_t(d)] = ctx.area.normal[d] != 0;
        return fixed;
    }

    /// The hard upper limit of a chain's shift in the windows now tried.
    float upHard(int ch) const { return (laterLimits ? upHardLater : upHardNoLater)[std::size_t(ch)]; }

    void setCount(int ch) { ctx.area.numberl[ch] = i8(std::min(open[std::size_t(ch)], 127)); }

    bool allowanceChain(int ch) const { return isAllowance[std::size_t(ch)]; }
    bool laterCutChain(int ch) const { return laterCut[std::size_t(ch)] != 0; }
    bool waits(int d) const { return deferred[std::size_t(d)] != 0; }
    bool holdsWaiting() const { return !allowDeferred && anyDeferred; }
    bool regularDrawing(int ch) const
    {
        const int k = drawing[std::size_t(ch)];
        return k >= 1 && k <= long(kDrawingLineMax);
    }
    /// Whether dimension d joins the two surfaces of chain ch's drawing dimension.
    bool joinsOwnSurfaces(int ch, int d) const
    {
        const auto& t = ctx.ttr;
        const auto& c = ctx.common;
        const int k = drawing[std::size_t(ch)];
        return (t.th[d] == c.kh[k] && t.tk[d] == c.kk[k]) || (t.th[d] == c.kk[k] && t.tk[d] == c.kh[k]);
    }

    /// The members of chain ch, in increasing order.
    std::span<const int> membersOf(int ch) const
    {
        const auto c = std::size_t(ch);
        return {members.data() + memberStart[c], std::size_t(memberStart[c + 1] - memberStart[c])};
    }
    /// The chains that contain dimension d, in increasing order, and d's coefficient in each.
    std::span<const int> chainsOf(int d) const
    {
        const auto c = std::size_t(d);
        return {chains.data() + chainStart[c], std::size_t(chainStart[c + 1] - chainStart[c])};
    }
    std::span<const int> coefficientsOf(int d) const
    {
        const auto c = std::size_t(d);
        return {coefficients.data() + chainStart[c], std::size_t(chainStart[c + 1] - chainStart[c])};
    }
    /// The coefficient of dimension d in chain ch.
    int coefficientIn(int ch, int d) const { return ctx.tmr03.tmr(ch, d); }
};

/// The limits of an allowance's growth. The cut that removes it is the chain's last member; the
/// first cut of a surface (its state before is the blank's) takes the blank's surplus, every later
/// cut keeps near its smallest allowance: never above a given largest one (Zmin + the given
/// variation), without one not above max(3 Zmin, Zmin + 0.5). The largest allowance at a shift T
/// is the middle value plus T plus half the chain's maximum-minimum spread.
///
/// `afterOtherCut[d]`: some dimension before d ends on d's surface in another operation than the
/// first dimension's.
void allowanceLimits(NormendRun& run, int ch, const std::vector<char>& afterOtherCut)
{
    StructureContext& ctx = run.ctx;
    const auto& t = ctx.ttr;
    const auto& e = ctx.ttr01;
    const auto members = run.membersOf(ch);
    if (members.empty()) return;
    const int f = members.back();
    float spread = 0.0f;
    for (int d : members) spread += std::fabs(e.a11[d] - e.a12[d]);
    const float top = ctx.area.worknom[ch] + spread / 2.0f;
    if (afterOtherCut[std::size_t(f)]) run.laterCut[std::size_t(ch)] = 1;
    // A limit the tolerances alone overrun still leaves the hundredth a rounding needs; the
    // results then name the allowance.
    auto shiftTo = [&](float zmax) { return std::max(zmax - top, kMinAllowanceMargin); };
    // A given largest allowance the tolerances leave room for is held to the last place: the
    // hundredth would let a finishing cut of "0.3+0.1" end at 0.4095.
    if (t.wz[f] > 0.0f) {
        const float room = t.z[f] + t.wz[f] - top;
        run.upGiven[std::size_t(ch)] = room >= 0.0f ? room : kMinAllowanceMargin;
    }
    if (run.laterCut[std::size_t(ch)] && t.z[f] > 0.0f)
        run.upLater[std::size_t(ch)] = shiftTo(std::max(kLaterCutFactor * t.z[f], t.z[f] + kLaterCutExtra));
}

/// Preparation: the open members of each chain, its working nominal and its margins (an
/// allowance may grow, a drawing dimension keeps within its tolerance and the error share).
void prepareChains(NormendRun& run)
{
    StructureContext& ctx = run.ctx;
    auto& ar = ctx.area;
    const auto& e = ctx.ttr01;
    const int it = run.it;
    ar.dnmargin.fill(0.0f);
    ar.upmargin.fill(0.0f);
    ar.texnommid.fill(0.0f);
    ar.totalpogr.fill(0.0f);
    ar.normal.fill(0);
    run.open.assign(std::size_t(it) + 1, 0);
    run.isAllowance.assign(std::size_t(it) + 1, false);
    run.drawing.assign(std::size_t(it) + 1, 0);
    run.dnExact.assign(std::size_t(it) + 1, 0.0f);
    run.upExact.assign(std::size_t(it) + 1, 0.0f);
    run.upGiven.assign(std::size_t(it) + 1, kShiftBound);
    run.upLater.assign(std::size_t(it) + 1, kShiftBound);
    run.laterCut.assign(std::size_t(it) + 1, 0);
    run.deferred.assign(std::size_t(it) + 1, 0);
    run.memberStart.assign(std::size_t(it) + 2, 0);
    run.members.clear();
    std::vector<int> perDimension(std::size_t(it) + 2, 0);
    run.memberCoefficients.clear();
    // The members of each chain: the rows loadtmr kept where they are rows 1..it of the matrix
    // (their entries other than 0 in columns 1..it, ascending, as the scan finds them), else the
    // rows of the matrix scanned.
    if (const HeldChainRows* loaded = loadedChainRows(ctx, it); loaded && loaded->rows() >= std::size_t(it)) {
        const std::size_t total = it >= 1 ? loaded->end(std::size_t(it)) : 0;
        run.members.assign(loaded->columns.begin(), loaded->columns.begin() + std::ptrdiff_t(total));
        run.memberCoefficients.assign(loaded->coefs.begin(), loaded->coefs.begin() + std::ptrdiff_t(total));
        int* count = perDimension.data();
        for (const int d : run.members) ++count[d];
        for (int ch = 1; ch <= it; ++ch) {
            const auto c = std::size_t(ch);
            run.memberStart[c] = int(loaded->begin(c));
            run.open[c] = int(loaded->end(c) - loaded->begin(c));
            run.setCount(ch);
        }
    } else {
        using Tmr = std::remove_cvref_t<decltype(ctx.tmr03.tmr)>;
        const int inRow = int(std::min<long>(it, Tmr::row_length));
        run.members.reserve(std::size_t(it) * 16);
        for (int ch = 1; ch <= it; ++ch) {
            run.memberStart[std::size_t(ch)] = int(run.members.size());
            const i16* row = ctx.tmr03.tmr.row(ch);
            auto member = [&](int d) {
                run.members.push_back(d);
                ++perDimension[std::size_t(d)];
            };
            forEachMember(row, inRow, int(Tmr::row_length), member);
            for (int d = inRow + 1; d <= it; ++d)
                if (ctx.tmr03.tmr(ch, d) != 0) member(d);
            run.open[std::size_t(ch)] = int(run.members.size()) - run.memberStart[std::size_t(ch)];
            run.setCount(ch);
        }
        run.memberStart[std::size_t(it) + 1] = int(run.members.size());
        run.memberCoefficients.reserve(run.members.size());
        for (int ch = 1; ch <= it; ++ch)
            for (int d : run.membersOf(ch)) run.memberCoefficients.push_back(ctx.tmr03.tmr(ch, d));
    }
    run.memberStart[std::size_t(it) + 1] = int(run.members.size());
    run.chainStart.assign(std::size_t(it) + 2, 0);
    for (int d = 1; d <= it; ++d)
        run.chainStart[std::size_t(d) + 1] = run.chainStart[std::size_t(d)] + perDimension[std::size_t(d)];
    run.chains.assign(run.members.size(), 0);
    run.coefficients.assign(run.members.size(), 0);
    std::vector<int> at(run.chainStart.begin(), run.chainStart.end());
    {
        const int* member = run.members.data();
        const i16* coefficient = run.memberCoefficients.data();
        const int* start = run.memberStart.data();
        int* chain = run.chains.data();
        int* coefficientOf = run.coefficients.data();
        int* next = at.data();
        for (int ch = 1; ch <= it; ++ch)
            for (int k = start[ch]; k < start[ch + 1]; ++k) {
                const int slot = next[member[k]]++;
                chain[slot] = ch;
                coefficientOf[slot] = coefficient[k];
            }
    }
    // For each dimension, whether one before it ends on its surface in another operation than the
    // first dimension's: one pass with the surfaces seen so far.
    std::vector<char> afterOtherCut(std::size_t(it) + 1, 0);
    {
        const auto& t = ctx.ttr;
        SurfaceFlags cutBefore;  // by surface
        for (int d = 1; d <= it; ++d) {
            const std::uint16_t surface = std::uint16_t(t.tk[d]);
            afterOtherCut[std::size_t(d)] = cutBefore.has(surface);
            if (t.nop[d] != t.nop[1]) cutBefore.set(surface);
        }
    }
    for (int ch = 1; ch <= it; ++ch) {
        std::int16_t kind = 0;
        const int jk = gettmri(ctx.run, std::int16_t(ch), kind);
        ar.worknom[ch] = e.a5[jk] + (e.a11[jk] + e.a12[jk]) / 2.0f;
        if (kind == 1) {
            run.isAllowance[std::size_t(ch)] = true;
            const float MaxZstep = ar.zamdoppretmnnn[ch] <= kNoPriorTolerance ? kAllowanceGrowth : 0.0f;
            ar.dnmargin[ch] = 0.0f;
            ar.upmargin[ch] = std::max(MaxZstep * e.a5[jk], kMinAllowanceMargin);
            run.dnExact[std::size_t(ch)] = 0.0f;
            run.upExact[std::size_t(ch)] = kShiftBound;
            allowanceLimits(run, ch, afterOtherCut);
        } else {
            run.drawing[std::size_t(ch)] = jk - it;
            const float BOk = e.a11[jk] > e.a6[jk] ? e.a6[jk] : e.a11[jk];
            const float HOk = e.a7[jk] > e.a12[jk] ? e.a7[jk] : e.a12[jk];
            const float f = ctx.tvl.pogr / 100.0f * (BOk - HOk);
            ar.dnmargin[ch] = -std::fabs(e.a7[jk] - HOk) - f;
            ar.upmargin[ch] = std::fabs(e.a6[jk] - BOk) + f;
            run.dnExact[std::size_t(ch)] = -std::fabs(e.a7[jk] - HOk);
            run.upExact[std::size_t(ch)] = std::fabs(e.a6[jk] - BOk);
            // The closing link's deviations come from the tolerances before the members'
            // deviations were cut toward the inside of their fields for printing: a chain
            // summed by the maximum-minimum method spreads only as far as its members' printed
            // deviations, and the drawing's limits leave its middle value the rest. Without it
            // a radius of an odd-micrometre grade (D40H8: 0.0195 a side, printed +0.019) gets a
            // window of one value and the normal size on the drawing's limit is refused.
            if (run.open[std::size_t(ch)] < ctx.tvl.lgauss) {
                float spread = 0.0f;
                for (int d : run.membersOf(ch)) spread += std::fabs(e.a11[d] - e.a12[d]);
                const float half = (std::fabs(e.a6[jk] - e.a7[jk]) - spread) / 2.0f;
                if (half > run.upExact[std::size_t(ch)] && half > -run.dnExact[std::size_t(ch)]) {
                    const float middle = (e.a6[jk] + e.a7[jk]) / 2.0f - (e.a11[jk] + e.a12[jk]) / 2.0f;
                    run.dnExact[std::size_t(ch)] = std::min(run.dnExact[std::size_t(ch)], middle - half);
                    run.upExact[std::size_t(ch)] = std::max(run.upExact[std::size_t(ch)], middle + half);
                }
            }
        }
        if (run.debug)
            ctx.svc->debug(TextLine() << " NORMEND chain " << ch << " work=" << ar.worknom[ch]
                                      << " dn=" << ar.dnmargin[ch] << " up=" << ar.upmargin[ch]);
    }
    run.upHardLater.assign(std::size_t(it) + 1, 0.0f);
    run.upHardNoLater.assign(std::size_t(it) + 1, 0.0f);
    for (std::size_t c = 1; c <= std::size_t(it); ++c) {
        run.upHardLater[c] = std::min({run.upExact[c], run.upGiven[c], run.upLater[c]});
        run.upHardNoLater[c] = std::min({run.upExact[c], run.upGiven[c], kShiftBound});
    }
}

/// The nominals of the equations, and the normal nominal of each dimension from them.
void startNominals(NormendRun& run)
{
    StructureContext& ctx = run.ctx;
    auto& ar = ctx.area;
    const auto& t = ctx.ttr;
    const auto& e = ctx.ttr01;
    auto& simq = ctx.simq.simqnom;
    datasimq(ctx, run.it, simq, ar.worknom, run.memberStart, run.members, run.memberCoefficients,
             ChainColumns{run.chainStart, run.chains, run.coefficients});
    if (run.it == 1) ar.texnommid[1] = ar.worknom[1];
    for (int d = 1; d <= run.it; ++d) {
        if (simq[d] < 0.0f)
            ctx.svc->errout("W642",
                            {MsgParam::R(simq[d]), MsgParam::C(dimLabel(ctx, d)), MsgParam::I(t.th[d]),
                             MsgParam::I(t.tk[d]), MsgParam::I(t.nop[d])},
                            t.ttr[d], 0);
        ar.texnom[d] = getnormalnom(simq[d], e.a11[d], e.a12[d]);
    }
}

/// A component whose nominal the technology gives (from `first` on), fixed at that nominal
/// (WR40 when far from the computed one); 0 when none is left.
int fixGivenComponent(NormendRun& run, int& first)
{
    StructureContext& ctx = run.ctx;
    auto& ar = ctx.area;
    const auto& t = ctx.ttr;
    const auto& e = ctx.ttr01;
    int jComp = 0;
    for (int d = first; d <= run.it && jComp == 0; ++d)
        if (t.nomhard[d] > 0.0f) jComp = d;
    if (jComp == 0) {
        first = run.it + 1;  // no given nominal is left: none is looked for again
        return 0;
    }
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
                        {MsgParam::R(t.nomhard[jComp]), MsgParam::C(dimLabel(ctx, jComp)), MsgParam::I(t.th[jComp]),
                         MsgParam::I(t.tk[jComp]), MsgParam::I(t.nop[jComp]), MsgParam::R(tn * DCoff)},
                        t.ttr[jComp], 7);
    ar.texnom[jComp] = NomR;
    ar.texnommid[jComp] = NomR + (e.a11[jComp] + e.a12[jComp]) / 2.0f;
    if (run.debug) ctx.svc->debug(TextLine() << " NORMEND given " << jComp << " " << NomR);
    return jComp;
}

/// Where a pick lists its drawing candidates: straight into the list of the results' area.
struct ListSink {
    i16* at;
    std::size_t count = 0;
    void clear() { count = 0; }
    void resize(std::size_t n) { count = n; }
    i16& operator[](std::size_t m) { return at[m]; }
};

/// Choice of the chain with the fewest open members (a drawing chain before an allowance) and
/// of its component to fix; false when the calculation ends (no chain left, or an internal
/// error reported).
bool chooseComponent(NormendRun& run, int& chosen, int& jComp)
{
    StructureContext& ctx = run.ctx;
    // The drawing candidates of a pick go to the list from its first element on (at most one
    // per chain, so within the list), as the pick lists them; a pick that lists none (no chain
    // left) leaves the list as the last one left it.
    ListSink klist{&ctx.area.klist[1]};
    if (!run.live) run.renewLive();
    int found = run.live->pick(&klist, chosen, jComp);
    if (found == 0 && !run.allowDeferred) {
        // The waiting components are held back no more: the live choice goes on as one made
        // afresh would, and the order it was following is played again.
        run.allowDeferred = true;
        run.live->holdingChanged();
        run.order.reset();
        found = run.live->pick(&klist, chosen, jComp);
    }
    if (found == 0) return false;
    if (found < 0) {
        ctx.svc->fatalmsg1(" NORMEND_M: Внутренняя ошибка в модуле NORMEND!");
        ctx.svc->errout("E999");
        return false;
    }
    return true;
}

/// Where each chain's closing link ends when jComp moves by d and every component fixed after
/// it takes up, unrounded, the shift of the chain it is chosen from (which moves its other
/// chains in turn): base + gain x d per chain. A chain jComp closes alone keeps its shift and
/// moves with jComp; a chain whose other members take up every move ends with no shift.
const FinalShift& finalShifts(NormendRun& run, int jComp)
{
    // The order of the choice as it stood when jComp was chosen (jComp still open), or as the
    // counts and the fixed dimensions stand now (jComp already marked fixed): fixing jComp leads
    // both to the same state. The live choice's order is kept from the last component on while
    // the calculation follows it, and played only as far as the shifts need it.
    const float* start = run.ctx.area.totalpogr.data();
    if (run.live) return run.shifts.along(run, run.order.follow(run, *run.live, jComp), start);
    ChoiceOrder<NormendRun> once;
    return run.shifts.along(run, once.follow(run, ChainChoice<NormendRun>(run, run.open, run.fixedDimensions()), jComp),
                            start);
}

/// Bounds of the move of a component's middle value from its solved one: those its chain
/// margins allow (dn, up) and those its hard limits allow (hardDn, hardUp).
struct MoveBounds {
    float dn = -kShiftBound, up = kShiftBound, hardDn = -kShiftBound, hardUp = kShiftBound;

    /// A chain whose closing link, now shifted by `shift`, moves by `gain` per unit move.
    void add(const NormendRun& run, int ch, float shift, float gain)
    {
        const auto& ar = run.ctx.area;
        const float lo1 = (ar.dnmargin[ch] - shift) / gain, hi1 = (ar.upmargin[ch] - shift) / gain;
        const float lo2 = (run.dnExact[std::size_t(ch)] - shift) / gain;
        const float hi2 = (run.upHard(ch) - shift) / gain;
        dn = std::max(dn, std::min(lo1, hi1));
        up = std::min(up, std::max(lo1, hi1));
        hardDn = std::max(hardDn, std::min(lo2, hi2));
        hardUp = std::min(hardUp, std::max(lo2, hi2));
    }
};

/// Decimals of a nominal: 0 to 4, 5 for one with more.
int decimalsOf(float v)
{
    for (int d = 0; d <= 4; ++d)
        if (std::fabs(double(v) - std::nearbyint(double(v) * pow10(d)) / pow10(d)) <=
            4.0 * double(nextUp(std::fabs(v)) - std::fabs(v)) + 1e-9)
            return d;
    return 5;
}

/// The nominal a window of moves gives: a normal size inside it (the nearer of the two), else
/// a short decimal of at most four places; none when the window is empty or holds neither.
struct Choice {
    bool found = false;
    bool normal = false;
    float value = 0.0f;
};

/// The slack of a window's edge: a value the single-precision bounds put a few units of the
/// last place outside still lies on the limit they stand for (20.00 on the lower limit of
/// D40H8 as a radius, whose bound comes out 20.0000019).
float edgeSlack(float lo, float hi)
{
    const float m = std::max(std::fabs(lo), std::fabs(hi));
    return 3.0f * (nextUp(m) - m);
}

/// The few normal sizes a window looks at (at most five), held in place.
struct FewSizes {
    std::array<float, 5> values{};
    std::size_t count = 0;
    void push_back(float v) { values[count++] = v; }
    const float* begin() const { return values.data(); }
    const float* end() const { return values.data() + count; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return count; }
    float front() const { return values[0]; }
};

/// The normal sizes a window may take, and which way its later cuts want the nominal to move.
template <class Around, class LaterSide>
struct NormalCandidates {
    /// The normal sizes next below and above a value, in the dimension's units.
    Around around;
    /// -1 when a smaller nominal leaves the later cuts of its surfaces less, 1 when a larger one
    /// does, 0 when they do not depend on it (asked only where two normal sizes fit).
    LaterSide laterSide;
};

/// Where this departs from plainly rounding the computed nominal to the nearest normal size or
/// short decimal: a normal size inside the window (the preferred margins, else the hard limits,
/// `inHard`) is taken before any short decimal, even one nearer to the computed value; among
/// several normal sizes that fit, the one `laterSide` names (the one that keeps the later cuts
/// nearest their smallest allowance) is taken before the nearest; and a value within 3 units of
/// the last place of a window's limit (`edgeSlack`) counts as on that limit, so single-precision
/// noise does not refuse it.
template <class Normals>
Choice chooseInWindow(const MoveBounds& b, float N0, float NomR, float NomLE, float NomNea, float NomGE,
                      const Normals& normals)
{
    const float hardLo = N0 + b.hardDn, hardHi = N0 + b.hardUp;
    Choice c;
    if (hardLo > hardHi + edgeSlack(hardLo, hardHi)) return c;
    // The margins the chains prefer (the drawing's error share, an allowance's growth) inside
    // the hard limits, and the hard limits alone: a normal size in either is taken before any
    // other value, then a short decimal.
    float lo = std::max(N0 + b.dn, hardLo), hi = std::min(N0 + b.up, hardHi);
    const bool preferred = lo <= hi;
    auto insideOf = [](float l, float h) {
        const float slack = edgeSlack(l, h);
        return [=](float v) { return v >= l - slack && v <= h + slack; };
    };
    const auto inHard = insideOf(hardLo, hardHi);
    const auto inPreferred = preferred ? insideOf(lo, hi) : inHard;
    // The normal sizes next to the computed value and, where that lies outside the hard limits,
    // next to the limit it passes: a first cut whose blank leaves its computed value far off
    // still takes the normal size inside its window.
    FewSizes sizes;
    sizes.push_back(NomLE);
    sizes.push_back(NomGE);
    if (NomR < hardLo || NomR > hardHi) {
        const auto [below, above] = normals.around(std::clamp(NomR, std::min(hardLo, hardHi), hardHi));
        sizes.push_back(below);
        sizes.push_back(above);
        // The one beyond the next, inside a window wider than a step.
        const auto [below2, above2] = normals.around(NomR < hardLo ? above + kCosmeticSpan : below - kCosmeticSpan);
        sizes.push_back(NomR < hardLo ? above2 : below2);
    }
    for (const auto& inside : {inPreferred, inHard}) {
        FewSizes fit;
        for (float v : sizes)
            if (inside(v) && std::find(fit.begin(), fit.end(), v) == fit.end()) fit.push_back(v);
        if (fit.empty()) continue;
        // Among the normal sizes that fit, the one that keeps the later cuts nearest their
        // smallest allowance; where they do not depend on it, the nearest to the computed value
        // (a tie to the larger one).
        const int side = fit.size() > 1 ? normals.laterSide() : 0;
        float best = fit.front();
        for (float v : fit) {
            const bool better = side < 0   ? v < best
                                : side > 0 ? v > best
                                           : (std::fabs(v - NomR) < std::fabs(best - NomR) ||
                                              (std::fabs(v - NomR) == std::fabs(best - NomR) && v > best));
            if (better) best = v;
        }
        c.found = c.normal = true;
        c.value = best;
        return c;
    }
    if (!preferred) lo = hardLo, hi = hardHi;
    // A window open upwards (an allowance that may grow) is searched near the computed value
    // first, then near its lower end.
    auto shortIn = [&](float l, float h) {
        if (h - l <= kOpenWindow) return roundvalue(l, h);
        const float nearLo = std::max(l, NomR - kCosmeticSpan), nearHi = std::min(h, NomR + kCosmeticSpan);
        return nearLo <= nearHi ? roundvalue(nearLo, nearHi) : roundvalue(l, std::min(h, l + kShortDecimalSpan));
    };
    float shortDecimal = shortIn(lo, hi);
    if (!inHard(shortDecimal) || !hasFourDecimals(shortDecimal)) {
        shortDecimal = shortIn(std::min(hardLo, hardHi), std::max(hardLo, hardHi));
        if (!inHard(shortDecimal) || !hasFourDecimals(shortDecimal)) return c;
    }
    c.found = true;
    c.value = shortDecimal;
    if (inHard(NomNea) && std::fabs(NomNea - c.value) <= kCosmeticSpan) c.value = NomNea;
    return c;
}

/// The component's nominal: the equations' one, or with rounding on a normal size from the
/// norm table, else a short decimal, inside the window that keeps every chain of the component
/// within its margins and its hard limits. That window first holds the chain's other members
/// where they stand; when it leaves no normal size and only a long decimal, or nothing, the
/// window of where every chain ends once the members still open take up what their chains ask
/// of them is tried. With no window in either, a component whose chains still hold other open
/// members waits for them (false: not fixed); once nothing else is left to choose, the computed
/// value stays and W643 names it.
bool settleNominal(NormendRun& run, int chosen, int jComp)
{
    StructureContext& ctx = run.ctx;
    auto& ar = ctx.area;
    const auto& t = ctx.ttr;
    const auto& e = ctx.ttr01;
    auto& simq = ctx.simq.simqnom;
    ar.normal[jComp] = 1;
    if (!run.rounding) {
        ar.texnommid[jComp] = simq[jComp];
        return true;
    }
    const float s = ctx.tmr03.tmr(chosen, jComp) < 0 ? -1.0f : 1.0f;
    const float m = ar.totalpogr[chosen];
    const float CurrentPogr = s * m;
    float NomR = getnormalnom(simq[jComp], e.a11[jComp], e.a12[jComp]) - CurrentPogr;
    if (e.a12[jComp] + NomR < -kLowerLimitSlack) {
        gennomerr(ctx, ar.normal, simq, jComp, chosen, '-');
        NomR = kStartNominal;
    }
    const float DCoff = std::fabs(t.tcoff[jComp]);
    const StructureServices::NormalSizes ns = ctx.svc->findnormend(ctx, std::fabs(NomR * DCoff), jComp);
    float NomLE = ns.lower, NomNea = ns.nearest, NomGE = ns.upper;
    if (eqreal(DCoff, 2.0f)) {
        NomLE /= DCoff;
        NomNea /= DCoff;
        NomGE /= DCoff;
    }
    const float N0 = getnormalnom(simq[jComp], e.a11[jComp], e.a12[jComp]);
    auto around = [&](float v) {
        const StructureServices::NormalSizes n = ctx.svc->findnormend(ctx, std::fabs(v * DCoff), jComp);
        return eqreal(DCoff, 2.0f) ? std::pair<float, float>(n.lower / DCoff, n.upper / DCoff)
                                   : std::pair<float, float>(n.lower, n.upper);
    };
    // Where the chains end depends on the fixed dimensions and the open counts only, which stay
    // as they are while this component is settled: worked out once, on the first asking.
    const FinalShift* shifts = nullptr;  // held in run.shifts, which nothing else uses meanwhile
    auto finalOf = [&]() -> const FinalShift& {
        if (!shifts) shifts = &finalShifts(run, jComp);
        return *shifts;
    };
    int side = 2;  // not yet asked
    auto laterSide = [&]() {
        if (side == 2) {
            // The final move of every later cut's allowance per unit move of this nominal.
            const FinalShift& f = finalOf();
            float g = 0.0f;
            for (int ch : f.moved)
                if (run.laterCutChain(ch)) g += f.gain[std::size_t(ch)];
            side = g > 0.5f ? -1 : g < -0.5f ? 1 : 0;
        }
        return side;
    };
    const NormalCandidates<decltype(around), decltype(laterSide)> normals{around, laterSide};
    auto window = [&]() {
        // Every chain that contains jComp, its other members where they stand: the closing
        // link moves to T + sign(k) d.
        MoveBounds direct;
        const auto chains = run.chainsOf(jComp);
        const auto coefficients = run.coefficientsOf(jComp);
        for (std::size_t i = 0; i < chains.size(); ++i)
            direct.add(run, chains[i], ar.totalpogr[chains[i]], coefficients[i] > 0 ? 1.0f : -1.0f);
        Choice choice = chooseInWindow(direct, N0, NomR, NomLE, NomNea, NomGE, normals);
        if (run.debug)
            ctx.svc->debug(TextLine() << " NORMEND window N0=" << N0 << " dn=" << direct.dn << " up=" << direct.up
                                      << " hard " << direct.hardDn << " " << direct.hardUp << " later="
                                      << run.laterLimits << " found=" << choice.found << " v=" << choice.value);
        // A normal size where the chains end is taken before a decimal where they stand.
        if (!choice.normal) {
            // Every chain as it ends: T + g d, g its final move per unit move of jComp. A chain
            // d does not move sets no bound; a window without any bound is no answer.
            const FinalShift& f = finalOf();
            MoveBounds final;
            bool bounded = false;
            for (int ch : f.moved) {
                const float g = f.gain[std::size_t(ch)];
                if (std::fabs(g) < 0.5f) continue;
                final.add(run, ch, f.base[std::size_t(ch)], g);
                bounded = true;
            }
            const Choice other = bounded ? chooseInWindow(final, N0, NomR, NomLE, NomNea, NomGE, normals) : Choice{};
            if (run.debug)
                ctx.svc->debug(TextLine()
                               << " NORMEND final dn=" << final.dn << " up=" << final.up << " hard " << final.hardDn
                               << " " << final.hardUp << " found=" << other.found << " v=" << other.value);
            if (other.found &&
                (!choice.found || other.normal ||
                 (decimalsOf(choice.value) > kShortDecimals && decimalsOf(other.value) <= kShortDecimals)))
                choice = other;
        }
        return choice;
    };
    Choice choice = window();
    if (!choice.found) {
        // The later-cut limits are a preference: where no window keeps them, they give way.
        run.laterLimits = false;
        choice = window();
        run.laterLimits = true;
    }
    if (!choice.found && !run.allowDeferred) {
        // The chains may leave room once their other open members are fixed: the component waits.
        bool othersOpen = false;
        for (int ch : run.chainsOf(jComp))
            if (run.open[std::size_t(ch)] > 1) othersOpen = true;
        if (othersOpen) {
            ar.normal[jComp] = 0;
            run.deferred[std::size_t(jComp)] = 1;
            run.anyDeferred = true;
            if (run.live) {
                run.live->startsWaiting(jComp);
                run.order.waits(jComp);
            } else {
                run.order.reset();
            }
            if (run.debug) ctx.svc->debug(TextLine() << " NORMEND waits " << jComp);
            return false;
        }
    }
    float NomNew = choice.value;
    if (!choice.found) {
        NomNew = NomR;
        ctx.svc->errout("W643",
                        {MsgParam::C(dimLabel(ctx, jComp)), MsgParam::I(t.th[jComp]), MsgParam::I(t.tk[jComp]),
                         MsgParam::I(t.nop[jComp]), MsgParam::R(NomR * DCoff)},
                        t.ttr[jComp], 7);
    }
    ar.texnom[jComp] = NomNew;
    const float NomRr = NomNew + (e.a11[jComp] + e.a12[jComp]) / 2.0f;
    ar.texnommid[jComp] = NomRr;
    if (run.debug)
        ctx.svc->debug(TextLine() << " NORMEND chain " << chosen << " jComp " << jComp << " NomR=" << NomR
                                  << " LE=" << NomLE << " GE=" << NomGE << " New=" << NomNew);
    return true;
}

/// Carry the fixed component into its chains.
void carryComponent(NormendRun& run, int jComp)
{
    StructureContext& ctx = run.ctx;
    auto& ar = ctx.area;
    const auto& simq = ctx.simq.simqnom;
    const auto chains = run.chainsOf(jComp);
    const auto coefficients = run.coefficientsOf(jComp);
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const int ch = chains[i], k = coefficients[i];
        ar.worknom[ch] -= float(k) * ar.texnommid[jComp];
        ar.totalpogr[ch] += (k > 0 ? 1.0f : -1.0f) * (ar.texnommid[jComp] - simq[jComp]);
        --run.open[std::size_t(ch)];
        run.setCount(ch);
    }
    if (run.live) {
        run.live->fix(jComp);
        run.order.fixed(jComp);
    }
}

/// Whether v lies on a normal size of dimension d (both in the dimension's units), with the
/// lookup `n` of v made for it.
bool onNormalSize(NormendRun& run, int d, float v, const StructureServices::NormalSizes& n)
{
    const float DCoff = std::fabs(run.ctx.ttr.tcoff[d]);
    const float slack = edgeSlack(v * DCoff, v * DCoff);
    return std::fabs(n.lower - v * DCoff) <= slack || std::fabs(n.upper - v * DCoff) <= slack;
}

/// The move of fixed dimension d onto a normal size where every chain that holds it stays within
/// its hard limits with the others where they stand (see polishNominals); whether it moved.
/// `quiet` is cleared when a lookup wrote anything.
bool polishOne(NormendRun& run, int d, bool& quiet)
{
    StructureContext& ctx = run.ctx;
    auto& ar = ctx.area;
    const auto& t = ctx.ttr;
    const auto& e = ctx.ttr01;
    const float DCoff = std::fabs(t.tcoff[d]);
    // The lookup of the nominal where it stands; asked again below only where it wrote anything.
    const StructureServices::NormalSizes here = ctx.svc->findnormend(ctx, std::fabs(ar.texnom[d] * DCoff), d);
    quiet = quiet && here.quiet;
    if (onNormalSize(run, d, ar.texnom[d], here)) return false;
    const auto chains = run.chainsOf(d);
    const auto coefficients = run.coefficientsOf(d);
    bool open = false;
    for (int ch : chains) open = open || run.open[std::size_t(ch)] > 0;
    if (open) return false;  // a chain left unsettled keeps what it has
    auto around = [&](float x) {
        const StructureServices::NormalSizes n =
            x == ar.texnom[d] && here.quiet ? here : ctx.svc->findnormend(ctx, std::fabs(x * DCoff), d);
        quiet = quiet && n.quiet;
        return std::pair<float, float>(n.lower / DCoff, n.upper / DCoff);
    };
    float lo = -e.a12[d] - ar.texnom[d], hi = kShiftBound;
    int later = 0;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const int ch = chains[i];
        const float s = coefficients[i] > 0 ? 1.0f : -1.0f, T = ar.totalpogr[ch];
        const float dn = run.dnExact[std::size_t(ch)], up = run.upHard(ch);
        lo = std::max(lo, s > 0 ? dn - T : T - up);
        hi = std::min(hi, s > 0 ? up - T : T - dn);
        if (run.laterCutChain(ch)) later += coefficients[i] > 0 ? 1 : -1;
    }
    const float v = ar.texnom[d], vlo = v + lo, vhi = v + hi;
    const float slack = edgeSlack(vlo, vhi);
    if (vlo > vhi + slack) return false;
    std::array<float, 6> sizes{};
    std::size_t count = 0;
    for (float x : {v, std::max(vlo, 0.0f), std::min(vhi, v + kOpenWindow)}) {
        const auto [below, above] = around(x);
        sizes[count++] = below;
        sizes[count++] = above;
    }
    bool found = false;
    float best = v;
    for (float c : sizes) {
        if (c < vlo - slack || c > vhi + slack || c <= 0.0f) continue;
        const bool better = !found || (later > 0   ? c < best
                                       : later < 0 ? c > best
                                                   : std::fabs(c - v) < std::fabs(best - v));
        if (better) best = c, found = true;
    }
    if (!found) return false;
    const float delta = best - v;
    if (run.debug) ctx.svc->debug(TextLine() << " NORMEND normal size " << d << " " << v << " -> " << best);
    ar.texnom[d] = best;
    ar.texnommid[d] += delta;
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const int ch = chains[i], k = coefficients[i];
        ar.worknom[ch] -= float(k) * delta;
        ar.totalpogr[ch] += (k > 0 ? 1.0f : -1.0f) * delta;
    }
    return true;
}

/// Once every nominal is fixed, a chosen one left off the normal sizes moves onto one where
/// every chain that holds it stays within its hard limits with the others where they ended: the
/// sequence of the choice fixes a nominal before the members that later leave it room.
/// Returns whether a nominal moved.
///
/// A dimension looked at and left where it was is passed over in the later passes until it or a
/// member of one of its chains moves: what decides its move is its nominal, the shifts of its
/// chains and the norm table, while the open counts and the limits stay as they are once every
/// nominal is fixed. What keeps this valid: run.polishMoves counts the moves of this calculation,
/// run.changedAt[ch] is the count after the last move of a member of chain ch, and
/// run.polishedAt[d] the count when d was last left where it was (-1 not since the last start);
/// a dimension is looked at again once one of its chains has a later count. One whose lookups
/// wrote anything (a message, a debug line) is always looked at again, so that it writes them
/// again.
bool polishNominals(NormendRun& run)
{
    auto& ar = run.ctx.area;
    if (!run.rounding) return false;
    const auto n = std::size_t(run.it) + 1;
    if (run.polishedAt.size() != n) {
        run.polishedAt.assign(n, -1);
        run.changedAt.assign(n, 0);
        run.polishMoves = 0;
    }
    bool moved = false;
    for (int d = 1; d <= run.it; ++d) {
        if (ar.normal[d] != 1) continue;
        const int at = run.polishedAt[std::size_t(d)];
        if (at >= 0) {
            bool unchanged = true;
            for (int ch : run.chainsOf(d)) unchanged = unchanged && run.changedAt[std::size_t(ch)] <= at;
            if (unchanged) {
                run.ctx.tvl.ios = 0;  // as the quiet lookups passed over leave the error word
                continue;
            }
        }
        bool quiet = true;
        if (polishOne(run, d, quiet)) {
            moved = true;
            ++run.polishMoves;
            for (int ch : run.chainsOf(d)) run.changedAt[std::size_t(ch)] = run.polishMoves;
            run.polishedAt[std::size_t(d)] = -1;
        } else {
            run.polishedAt[std::size_t(d)] = quiet ? run.polishMoves : -1;
        }
    }
    return moved;
}

}  // namespace

void normend(StructureContext& ctx)
{
    const int it = ctx.ttr.it;
    if (it > kMaxChainLinks) bounds_failure("chains of the nominal calculation", it, 0, kMaxChainLinks);
    NormendRun run{ctx,
                   it,
                   ctx.tvl.aproxnom != 0,
                   ctx.svc->debugOn(),
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   true,
                   {},
                   false,
                   false,
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   0};
    prepareChains(run);
    startNominals(run);

    // Iterations: one component fixed per iteration; a component that waits takes one more.
    int first = 1;
    for (int guard = 0; guard < 2 * it; ++guard) {
        int jComp = fixGivenComponent(run, first);
        if (jComp == 0) {
            int chosen = 0;
            if (!chooseComponent(run, chosen, jComp)) break;
            if (!settleNominal(run, chosen, jComp)) continue;
        }
        carryComponent(run, jComp);
    }
    // A move onto a normal size may leave room for one passed over before it.
    for (int pass = 0; pass < kPolishPasses && polishNominals(run); ++pass) {
    }
}

}  // namespace core
