// core/structure/tdnn06.cpp: check of every constrained chain against its closing tolerance,
// with the chain lines, the links that could be tightened and a suggested standard tolerance
// for each.
#include "core/structure/tmnnn_m.h"

#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_literals.h"
#include "core/structure/checkturningsurfs.h"
#include "core/structure/getcep_m.h"
#include "core/structure/row_scan.h"
#include "core/structure/structure_services.h"

#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace core {

namespace {

constexpr float kRunoutPartWarn = 0.0011f;
/// Given links listed per failing chain: the extra list holds 40 lines, one is the end line.
constexpr int kSuggestedLinksMax = int(kAddListMax) - 1;

/// The first ten characters of rformat(x, "F10.3", false, false), without building the text:
/// the F10.3 field, the two places before the point given a leading zero where the field has
/// none, ten blanks where it has no point (overflow stars).
std::array<char, 10> f103(float x)
{
    char r[20];
    std::memset(r, ' ', sizeof r);
    fixed_field_to(std::span<char>(r, sizeof r), double(x), 10, 3);
    std::array<char, 10> f;
    const void* dot = std::memchr(r, '.', sizeof r);
    if (dot == nullptr) {
        f.fill(' ');
        return f;
    }
    const auto point = std::size_t(static_cast<const char*>(dot) - r);
    if (point >= 2 && (r[point - 1] == ' ' || r[point - 1] == '-')) {
        r[point - 2] = r[point - 1] == '-' ? '-' : ' ';
        r[point - 1] = '0';
    }
    std::memcpy(f.data(), r, f.size());
    return f;
}

/// What the check of one chain finds, step by step.
struct ChainFit {
    std::vector<int> list;  ///< the given links
    float f1 = 0.0f, f2 = 0.0f, s1 = 0.0f, s2 = 0.0f;
    bool maxmin = false;
    float r = 0.0f;  ///< ratio of the closing tolerance to the chain's spread
    bool allowance = false;
    int wIndex = 0, wh = 0, wk = 0;  ///< the drawing dimension closing the chain
    int last = 0;                    ///< an allowance's last link
};

/// 1. Sums over the chain's links (in pass 0 only the given ones); false when there is none.
bool sumLinks(StructureContext& ctx, int it, int pass, int k, const ChainLinks* links, ChainFit& f)
{
    const auto& ar = ctx.area;
    const auto& w = ctx.wrk2105;
    auto link = [&](int j, int cf) {
        const float v = float(cf) * ar.texdop[j];
        const bool given = eqreal(w.lamn[j], kGiven);
        if (pass == 0 && !given) return;
        if (given) {
            f.list.push_back(j);
            f.f2 += std::fabs(v);
            f.f1 += (v * w.lami[j]) * (v * w.lami[j]);
        }
        f.s1 += std::fabs(v);
        f.s2 += (v * w.lami[j]) * (v * w.lami[j]);
    };
    forEachLinkOf(links, ctx.tmr03.tmr, k, it, link);
    return !(eqreal(f.s1, 0.0f) && eqreal(f.s2, 0.0f));
}

/// 3. Closing link: a drawing dimension, or an allowance with its last link.
void takeClosingLink(StructureContext& ctx, int it, int k, ChainFit& f)
{
    std::int16_t kind = 0;
    const int jk = gettmri(ctx.run, std::int16_t(k), kind);
    f.allowance = kind == 1;
    if (!f.allowance) {
        f.wIndex = jk - it;
        f.wh = ctx.common.kh[f.wIndex];
        f.wk = ctx.common.kk[f.wIndex];
    }
    int op = 0, surf = 0;
    if (f.allowance) getz_nop_tk(ctx, k, op, surf, f.last);
}

/// 4. Closing link out of reach even with the given links at zero (last pass only).
void reportOutOfReach(StructureContext& ctx, int k, float z, ChainFit& f)
{
    const auto& t = ctx.ttr;
    const auto& c = ctx.common;
    const auto& ar = ctx.area;
    const auto& w = ctx.wrk2105;
    const bool runoutPass = ctx.tvl.prinbien == 1;
    if (!f.maxmin) f.s1 = up_total_pogr(ctx) * std::sqrt(f.s2) / w.lams[k];
    msg_chain_err_1_line(ctx, f.wh, f.wk, k, f.s1, ar.totalpogr[k], f.allowance);
    if (!eqreal(ar.totalpogr[k], 0.0f) && ctx.tvl.prinbien == 2)
        ctx.svc->errout("W415", {MsgParam::R(ar.totalpogr[k])});
    // The messages about an allowance point at the chain's last link (its row of the
    // technology table); 0 when the chain has none. T417 of the runout pass too: the allowance's
    // number among the allowances is no technology line, and read as one it named an unrelated
    // line of the table (or none), so T417 takes the last link as T416 does.
    // The messages about a drawing dimension point at its line of the drawing table (`tkrline`),
    // as every other drawing message does: its read index `tkr` counts the lines read after the
    // direction's root line, and from the second direction on names another dimension's row.
    const int lt = f.last;
    const int ltk = lt > 0 ? t.tk[lt] : 0, lnop = lt > 0 ? t.nop[lt] : 0;
    const int lrow = lt > 0 ? t.ttr[lt] : 0;
    if (runoutPass) {
        if (f.allowance) {
            ctx.svc->errout("W417", {MsgParam::I(100), MsgParam::R(z), MsgParam::R(z)});
            ctx.svc->errout("T417", {MsgParam::I(ltk), MsgParam::I(lnop)}, lrow, 0);
        } else {
            ctx.svc->errout("K415", {MsgParam::I(f.wh), MsgParam::I(f.wk)}, c.tkrline[f.wIndex], 0);
        }
    } else if (f.allowance) {
        ctx.svc->errout("T416", {MsgParam::I(ltk), MsgParam::I(lnop)}, lrow, 11);
    } else {
        ctx.svc->errout("K414", {MsgParam::I(f.wh), MsgParam::I(f.wk)}, c.tkrline[f.wIndex], 0);
    }
}

/// 6. Chain lines and the first warning (the given links whose bases could be turned before).
void reportChainFirstTime(StructureContext& ctx, int pass, int k, ChainFit& f)
{
    const auto& t = ctx.ttr;
    const bool runoutPass = ctx.tvl.prinbien == 1;
    msg_chain_err_1_line(ctx, f.wh, f.wk, k, f.s1, ctx.area.totalpogr[k], f.allowance);
    if (!checkfirsttimewarn(ctx, pass, k)) return;
    std::string bases, labels;
    for (int j : f.list) {
        const std::string answer = checkturningsurfsbefore(ctx, t.nop[j], t.th[j], t.tk[j], j);
        if (!is_blank(answer)) {
            bases += " " + std::string(trimr(answer));
            labels += " " + dimLabel(ctx, j);
        }
    }
    if (!is_blank(bases))
        ctx.svc->errout(runoutPass ? "W422" : "W421", {MsgParam::C(fit(labels, 132))});
    else if (runoutPass)
        ctx.svc->errout(ctx.area.totalpogr[k] > kRunoutPartWarn ? "W420" : "W418");
    else
        ctx.svc->errout("W419");
}

/// 8. Suggested tolerances of the given links: the coarsest standard tolerance (grade by
/// grade) within the link's share; the lines go to the extra list. Returns the row and
/// column of the last link for the closing warning.
void suggestTolerances(StructureContext& ctx, int k, const ChainFit& f, int& row, int& column)
{
    const auto& t = ctx.ttr;
    const auto& ar = ctx.area;
    const auto& o = ctx.tvl;
    auto& add = ctx.run.err.addlist;
    const bool runoutPass = o.prinbien == 1;
    const int qmax = runoutPass ? 19 : (o.iso_oct == 1 ? 17 : 11);
    int m = 0;
    for (int j : f.list) {
        if (m == kSuggestedLinksMax) break;
        const float cur = std::fabs(float(ctx.tmr03.tmr(k, j)) * ar.texdop[j]);
        const float target = cur * f.r * up_total_pogr(ctx);
        float kept = -1.0f, tol = 0.0f;
        for (int grade = 1; grade <= qmax; ++grade) {
            if (runoutPass) {
                tol = getnubien(std::int16_t(grade));
            } else {
                const NormResult q = ctx.svc->finddop(o.iso_oct, grade, std::fabs(ar.texnom[j]), t.nl[j]);
                tol = q.value;
                if (q.ierr != 0) ctx.svc->errout("E355");
            }
            if (tol > target) break;
            kept = tol;
        }
        const float cf = std::fabs(t.tcoff[j]);
        const float suggestion = (kept >= 0.0f ? kept : tol) * cf;
        const std::vector<FmtValue> values = {dimLabel(ctx, j),       std::int32_t{t.th[j]}, std::int32_t{t.tk[j]},
                                              std::int32_t{t.nop[j]}, double(cur * cf),      double(suggestion)};
        const FmtOutput out =
            format_records(fout(ctx.run.formats, 5, 421), std::span<const FmtValue>(values.data(), values.size()));
        add[++m] = fit(out.records.empty() ? std::string() : out.records.front(), 255);
        column = eqreal(t.boz[j], 0.0f) ? 9 : 8;
        row = t.ttr[j];
    }
    add[m + 1] = fit("@@@", 255);
}

}  // namespace

bool writtenF103AtLeast(float a, float b)
{
    const std::array<char, 10> ta = f103(a), tb = f103(b);
    return std::memcmp(ta.data(), tb.data(), ta.size()) >= 0;
}

int tdnn06(StructureContext& ctx, int pass, const ChainLinks* links)
{
    const auto& ar = ctx.area;
    const auto& w = ctx.wrk2105;
    const int it = ctx.ttr.it;
    const bool runoutPass = ctx.tvl.prinbien == 1;
    for (int k = 1; k <= it; ++k) {
        const float z = ar.zamdop[k];
        if (!(z > 0.0f)) continue;
        ChainFit f;
        if (!sumLinks(ctx, it, pass, k, links, f)) continue;  // 1
        // 2. Ratio.
        f.maxmin = eqreal(w.lams[k], kMaxMinChain);
        f.r = f.maxmin ? std::fabs(z) / f.s1 : std::sqrt((z * w.lams[k]) * (z * w.lams[k]) / f.s2);
        bool ok = f.r >= down_total_pogr(ctx);
        // Equal after rounding to three decimals passes: the texts as written are compared.
        if (!ok && f.maxmin && writtenF103AtLeast(z, f.s1)) ok = true;
        if (ok) continue;
        takeClosingLink(ctx, it, k, f);  // 3
        // 4. Closing link out of reach.
        const float d = f.s1 - f.f2, cc = f.s2 - f.f1;
        const float e = (std::fabs(z) * w.lams[k]) * (std::fabs(z) * w.lams[k]);
        if (pass == 999 && ((f.maxmin && std::fabs(z) <= d) || (!f.maxmin && e <= cc))) reportOutOfReach(ctx, k, z, f);
        // 5. Scale of the suggestions.
        if (pass == 999) {
            if (f.maxmin)
                f.r = f.f2 > 0.0f ? (std::fabs(z) - d) / f.f2 : 0.0f;
            else
                f.r = f.f1 > 0.0f ? ((z * w.lams[k]) * (z * w.lams[k]) - cc) / f.f1 : 0.0f;
        }
        reportChainFirstTime(ctx, pass, k, f);  // 6
        // 7. Runout warning.
        if (!eqreal(ar.totalpogr[k], 0.0f) && checkfirsttimewarn(ctx, pass, k))
            ctx.svc->errout("W415", {MsgParam::R(ar.totalpogr[k])});
        int column = 0, row = 0;
        suggestTolerances(ctx, k, f, row, column);  // 8
        // 9. Closing warning.
        if (checkfirsttimewarn(ctx, pass, k)) {
            if (runoutPass)
                ctx.svc->errout("WR42", {}, row, f.list.empty() ? 0 : 3);
            else
                ctx.svc->errout("WR41", {MsgParam::C(getzam(ctx, k))}, row, column);
        }
    }
    return 0;
}

}  // namespace core
