// core/structure/sortth.cpp: orientation, walk and reordering of the blank's lines.
#include "core/structure/sortth.h"

#include "core/base/run_stop.h"
#include "core/structure/ffvert.h"

#include "core/base/run_context.h"
#include "core/base/fixed_text.h"
#include "core/structure/ffbien_m.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <vector>

namespace core {

namespace {

constexpr float kNoRunoutValue = 1.0e-6f;
constexpr int kStructureColumn = 5;
constexpr int kRunoutDirection = 99;
constexpr int kTableBlank = 2;
constexpr int kTableBlankRunouts = 22;

}  // namespace

void sortth(RunContext& ctx) { step_not_available(ctx, "sortth", "ekvottr"); }

namespace {

/// The walk of the blank's lines into myindex; the overflow texts and E999 through the
/// structure services. Returns the number of lines listed.
int walkBlank(StructureContext& ctx, const std::vector<int>& kh, const std::vector<int>& kk)
{
    std::vector<std::int16_t> start(kh.begin(), kh.end()), end(kk.begin(), kk.end());
    std::vector<std::int16_t> order(kFfvertListMax);
    const FfvertResult r = ffvert_walk(start, end, order);
    if (r.end == FfvertEnd::stackFull) {
        ctx.svc->fatalmsg1(" SORT_M: Переполнение массива VER(TVERs) в FFVERT!");
        ctx.svc->errout("E999");
    } else if (r.end == FfvertEnd::listFull) {
        ctx.svc->fatalmsg1(" SORT_M: Переполнение массива MyINDEX(ITs) в FFVERT!");
        ctx.svc->errout("E999");
    }
    for (int i = 1; i <= r.reached; ++i) ctx.ttr06.myindex[i] = order[std::size_t(i - 1)];
    return r.reached;
}

}  // namespace

bool rileft(StructureContext& ctx, const std::vector<int>& kh, const std::vector<int>& kk, std::vector<int>& flag)
{
    const int n = int(kh.size());
    flag.assign(std::size_t(n), 1);
    auto trace = [&](const char* head) {
        if (!ctx.svc->debugOn()) return;
        ctx.svc->debug(head);
        for (int i = 0; i < n; ++i)
            ctx.svc->debug(TextLine() << " " << kh[std::size_t(i)] << " " << kk[std::size_t(i)] << " "
                                      << flag[std::size_t(i)] << " " << (i + 1));
    };
    // Each line's surfaces as numbers 0..m-1 of the distinct surfaces, so that the passes count
    // the earlier (later) lines ending on a surface instead of comparing with each of them: a
    // line's flag turns once per line counted, as when they are compared one by one.
    std::vector<int> values(kh);
    values.insert(values.end(), kk.begin(), kk.end());
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    auto idOf = [&values](int v) { return int(std::lower_bound(values.begin(), values.end(), v) - values.begin()); };
    std::vector<int> headIds(static_cast<std::size_t>(n)), endIds(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        headIds[std::size_t(i)] = idOf(kh[std::size_t(i)]);
        endIds[std::size_t(i)] = idOf(kk[std::size_t(i)]);
    }
    auto rightId = [&](int i) { return flag[std::size_t(i)] == -1 ? headIds[std::size_t(i)] : endIds[std::size_t(i)]; };
    std::vector<int> ending(values.size(), 0);  ///< lines counted so far, by the surface they end on
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        flag[std::size_t(i)] = 1;
        if (ending[std::size_t(endIds[std::size_t(i)])] != 0) {
            flag[std::size_t(i)] = -1;
            changed = true;
        }
        ++ending[std::size_t(rightId(i))];
    }
    trace(" RILEFT pass 1");
    // One pass: each line in turn (in the order given) turns once per line counted before it that
    // ends on its right surface, then is counted with its right surface as turned.
    auto pass = [&](int from, int to, int step) {
        std::fill(ending.begin(), ending.end(), 0);
        bool negated = false;
        for (int r = from; r != to; r += step) {
            const int count = ending[std::size_t(rightId(r))];
            if (count != 0) negated = true;
            if (count % 2 != 0) flag[std::size_t(r)] = -flag[std::size_t(r)];
            ++ending[std::size_t(rightId(r))];
        }
        return negated;
    };
    // The passes settle within a few cycles when the edges form a tree; a bound ends them
    // when they do not.
    const int maxCycles = kOrientationCyclesPerEdge * n + 4;
    for (int cycle = 0; changed; ++cycle) {
        if (cycle >= maxCycles) return false;
        const bool negated = pass(n - 1, -1, -1);
        trace(" RILEFT backward");
        if (!negated) break;
        changed = pass(0, n, 1);
        trace(" RILEFT forward");
    }
    return true;
}

void sgatbien(StructureContext& ctx, int& itz)
{
    auto& t = ctx.ttr;
    int i = 1;
    while (i <= t.it) {
        if (t.th[i] != -1) {
            ++i;
            continue;
        }
        for (int j = i; j < t.it; ++j) {
            t.nop[j] = t.nop[j + 1];
            t.th[j] = t.th[j + 1];
            t.tk[j] = t.tk[j + 1];
            t.z[j] = t.z[j + 1];
            t.wz[j] = t.wz[j + 1];
            t.kt[j] = t.kt[j + 1];
            t.boz[j] = t.boz[j + 1];
            t.hoz[j] = t.hoz[j + 1];
            t.ttr[j] = t.ttr[j + 1];
            t.tcoff[j] = t.tcoff[j + 1];
        }
        if (itz >= i) --itz;
        --t.it;
    }
}

namespace {

/// 2. Orientation of the blank's lines from its root; false when they close a loop (T169).
bool orientBlankLines(StructureContext& ctx, int itz)
{
    auto& t = ctx.ttr;
    auto& w = ctx.wrk1;
    std::vector<int> kh(static_cast<std::size_t>(itz)), kk(static_cast<std::size_t>(itz)), flag;
    for (int i = 1; i <= itz; ++i) {
        kh[std::size_t(i - 1)] = t.th1[i];
        kk[std::size_t(i - 1)] = t.tk1[i];
    }
    if (!rileft(ctx, kh, kk, flag)) {
        // The blank's dimensions close a loop: name them and stop.
        std::string lines;
        for (int i = 1; i <= itz; ++i) lines += " " + std::to_string(t.th1[i]) + "-" + std::to_string(t.tk1[i]);
        ctx.svc->errout("T169", {MsgParam::I(t.nop[1]), MsgParam::C(fit(lines, 132))}, t.ttr[1], 0);
        return false;
    }
    for (int i = 1; i <= itz; ++i) {
        w.flagr[i] = i16(flag[std::size_t(i - 1)]);
        if (w.flagr[i] == -1) {
            t.th[i] = t.tk1[i];
            t.tk[i] = t.th1[i];
        }
    }
    return true;
}

/// 3. Runout pass: the given bases are checked (T148); the missing bases and values come from
/// the runout calculation of the blank's table.
void takeBlankRunouts(StructureContext& ctx, int itz, bool missing)
{
    auto& t = ctx.ttr;
    for (int i = 1; i <= itz; ++i) {
        if (t.th[i] == 0) continue;
        bool found = false;
        for (int j = 1; j <= itz && !found; ++j) found = t.kh1[j] == t.th[i] || t.tk[j] == t.th[i];
        if (!found) ctx.svc->errout("T148", {MsgParam::I(t.th[i]), MsgParam::I(t.nop[i])}, t.ttr[i], 2);
    }
    if (!missing) return;
    RunoutTable rt;
    rt.iik = itz;
    rt.reserveRecords(itz);
    for (int i = 1; i <= itz; ++i) {
        rt.bbkh[std::size_t(i)] = t.th[i];
        rt.bbkk[std::size_t(i)] = t.tk[i];
        rt.kp[std::size_t(i)] = t.boz[i];
        rt.bbkv[std::size_t(i)] = t.kt[i];
        rt.ktkr[std::size_t(i)] = t.ttr[i];
        rt.lhh[std::size_t(i)] = t.kh1[i];
    }
    if (ctx.svc->debugOn()) ctx.svc->debug(TextLine() << " SORTTH runouts of the blank, lines " << itz);
    bool fullset = false;
    ffbien(ctx, kTableBlank, rt, fullset);
    for (int i = 1; i <= itz; ++i) {
        t.th[i] = rt.bbkh[std::size_t(i)];
        t.tk[i] = rt.bbkk[std::size_t(i)];
        t.boz[i] = rt.kp[std::size_t(i)];
        t.kt[i] = rt.bbkv[std::size_t(i)];
        t.ttr[i] = rt.ktkr[std::size_t(i)];
        t.kh1[i] = rt.lhh[std::size_t(i)];
    }
    sgatbien(ctx, itz);
}

/// 4.-5. Structure test of the blank's lines and the walk that orders them from the root; the
/// lines the walk did not reach (only with the error stop switched off) follow in table order.
void orderBlankLines(StructureContext& ctx, int itz)
{
    auto& t = ctx.ttr;
    auto& w = ctx.wrk1;
    auto& o = ctx.ttr06;
    std::vector<int> kh(static_cast<std::size_t>(itz)), kk(static_cast<std::size_t>(itz)),
        rows(static_cast<std::size_t>(itz));
    for (int i = 1; i <= itz; ++i) {
        kh[std::size_t(i - 1)] = t.th[i];
        kk[std::size_t(i - 1)] = t.tk[i];
        rows[std::size_t(i - 1)] = t.ttr[i];
    }
    ctx.svc->ktest(ctx, w.kdirw, kh, kk, rows, kStructureColumn, w.ktab);
    int nmy = walkBlank(ctx, kh, kk);
    w.nmy = i16(nmy);
    if (nmy == itz) return;
    if (ctx.tvl.direction != kRunoutDirection)
        ctx.svc->errout("T168", {MsgParam::I(ctx.tvl.direction)});
    else
        ctx.svc->errout("T178");
    std::vector<bool> listed(std::size_t(itz) + 1, false);
    for (int i = 1; i <= nmy; ++i) listed[std::size_t(o.myindex[i])] = true;
    for (int i = 1; i <= itz; ++i)
        if (!listed[std::size_t(i)]) o.myindex[++nmy] = i16(i);
}

/// 6.-7. The blank's lines saved and put in the walk's order.
void reorderBlankLines(StructureContext& ctx, int itz, bool runoutPass)
{
    auto& t = ctx.ttr;
    auto& w = ctx.wrk1;
    auto& o = ctx.ttr06;
    for (int i = 1; i <= itz; ++i) {
        o.nop1[i] = t.nop[i];
        t.th1[i] = t.th[i];
        t.tk1[i] = t.tk[i];
        w.z_copy[i] = t.z[i];
        o.wz_copy[i] = t.wz[i];
        o.kt_copy[i] = t.kt[i];
        w.boz_copy[i] = t.boz[i];
        w.hoz_copy[i] = t.hoz[i];
        w.tcoff_copy[i] = t.tcoff[i];
        o.ttr1[i] = t.ttr[i];
        if (!runoutPass) w.nomhard_copy[i] = t.nomhard[i];
    }
    for (int i = 1; i <= itz; ++i) {
        const int k = o.myindex[i];
        t.nop[i] = o.nop1[k];
        t.th[i] = t.th1[k];
        t.tk[i] = t.tk1[k];
        t.z[i] = w.z_copy[k];
        t.wz[i] = o.wz_copy[k];
        t.kt[i] = o.kt_copy[k];
        t.boz[i] = w.boz_copy[k];
        t.hoz[i] = w.hoz_copy[k];
        t.tcoff[i] = w.tcoff_copy[k];
        t.ttr[i] = o.ttr1[k];
        if (!runoutPass) t.nomhard[i] = w.nomhard_copy[k];
    }
}

}  // namespace

void sortth(StructureContext& ctx)
{
    auto& t = ctx.ttr;
    auto& w = ctx.wrk1;
    const bool runoutPass = ctx.tvl.prinbien == 1;
    // 1. The blank's lines.
    w.ktab = kTableBlank;
    int itz = 0;
    bool missing = false;
    for (int i = 1; i <= t.it; ++i) {
        if (t.nop[i] != t.nop[1]) break;
        itz = i;
        if (!runoutPass) {
            t.th1[i] = t.th[i];
            t.tk1[i] = t.tk[i];
        } else if (t.th[i] == 0 || t.boz[i] < kNoRunoutValue) {
            missing = true;
        }
    }
    w.missing = missing ? 1 : 0;
    w.kdirw = ctx.tvl.direction;
    if (!runoutPass) {
        if (!orientBlankLines(ctx, itz)) return;  // 2
    } else {
        takeBlankRunouts(ctx, itz, missing);  // 3
        w.ktab = kTableBlankRunouts;
        w.kdirw = kRunoutDirection;
    }
    w.itz = i16(itz);
    orderBlankLines(ctx, itz);                // 4-5
    reorderBlankLines(ctx, itz, runoutPass);  // 6-7
    // 8. The root surface.
    if (itz > 0) t.tk[0] = t.th[1];
    if (ctx.svc->debugOn())
        for (int i = 1; i <= itz; ++i)
            ctx.svc->debug(TextLine() << " SORTTH " << int(t.nop[i]) << " " << int(t.th[i]) << " " << int(t.tk[i])
                                      << " " << t.z[i] << " " << int(t.kt[i]) << " " << t.boz[i] << " " << t.hoz[i]
                                      << " " << int(t.ttr[i]));
}

}  // namespace core
