// core/structure/grafcep2.cpp: chain weighting of the T-graph.
#include "core/structure/grafcep2.h"

#include "core/structure/ffves_m.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

constexpr int kChainStoreLimit = kMaxChainEntries;

bool flagOn(int flag) { return (flag & 4) != 0; }

/// Steps 2-4 of addcep: the chains a search found, weighed, into the chain store.
/// The highest entries of the chain store written since it was last cleared whole.
struct StoreReach {
    int cep = 0, chains = 0;
};

void storeChains(StructureContext& ctx, const ButrimResult& r, int kves, int h, int k, int lead, float& gscale,
                 StoreReach* reach = nullptr);

/// The seven flag states, four characters each: "+1  " for a flag that is on, "-3  " off.
std::vector<FmtValue> optflStates(const com_tvl& tvl)
{
    std::vector<FmtValue> v;
    for (int n = 1; n <= 7; ++n) {
        std::string s(1, flagOn(tvl.optfl[n]) ? '+' : '-');
        s += char('0' + n);
        s += "  ";
        v.emplace_back(s);
    }
    return v;
}

/// Sets every entry of a to 0, writing only the blocks that hold another value: the large arrays
/// start as untouched zero pages, and a write to each of their pages would cost a fault of its
/// own where a read of one that stays zero costs less.
template <class A>
void clearWhole(A& a)
{
    constexpr std::size_t kBlock = 16;
    static_assert(A::size() % kBlock == 0, "whole blocks");
    i16* p = a.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Runs of ten blocks read at once, most of them zero: a run with any other value is cleared
    // block by block as below.
    constexpr std::size_t kRun = 10 * kBlock;
    const __m128i zero = _mm_setzero_si128();
    for (; i + kRun <= std::size_t(A::size()); i += kRun) {
        const auto* v = reinterpret_cast<const __m128i*>(p + i);
        __m128i any = zero;
        // Unrolled whole: an OR with each load, nothing else (no count and branch per load).
#pragma GCC unroll 20
        for (std::size_t k = 0; k < kRun / 8; ++k) any = _mm_or_si128(any, _mm_loadu_si128(v + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) continue;
        for (std::size_t b = i; b < i + kRun; b += kBlock) {
            const auto* w = reinterpret_cast<const __m128i*>(p + b);
            const __m128i x = _mm_or_si128(_mm_loadu_si128(w), _mm_loadu_si128(w + 1));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)) != 0xFFFF) std::memset(p + b, 0, kBlock * sizeof(i16));
        }
    }
#endif
    for (; i < std::size_t(A::size()); i += kBlock) {
        std::uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3]) != 0) std::memset(p + i, 0, sizeof w);
    }
}

/// Empties the chain store: whole, or (with `reach`) as far as it was written since it was last
/// emptied whole, the rest being still zero; `reach` then starts again.
void clearStore(com_wrk_1_3_2015& st, StoreReach* reach = nullptr)
{
    st.icep = 0;
    st.ikcep = 0;
    if (reach == nullptr) {
        clearWhole(st.cep);
        clearWhole(st.vcep);
        clearWhole(st.kcep);
        return;
    }
    // (The entries written lie within the store: each was checked before it was written.)
    std::fill_n(st.cep.data(), reach->cep, i16(0));
    std::fill_n(st.vcep.data(), reach->chains, i16(0));
    std::fill_n(st.kcep.data(), reach->chains, i16(0));
    *reach = {};
}

}  // namespace

char k_z(int kind) { return kind == 0 ? 'K' : 'Z'; }

void addcep(StructureContext& ctx, int kves, int h, int k, int lead, float& gscale)
{
    ChainIncidence inc;
    inc.build(ctx.tmr, ctx.tmr.ngt);
    addcep(ctx, inc, kves, h, k, lead, gscale);
}

void addcep(StructureContext& ctx, const ChainIncidence& inc, int kves, int h, int k, int lead, float& gscale,
            ButrimLabels* kept)
{
    const ButrimResult r = butrim(ctx, inc, ctx.ttr.it + 1, h, k, kButrimFirstLength, kept);
    storeChains(ctx, r, kves, h, k, lead, gscale);
}

void addcep(StructureContext& ctx, ButrimSources& sources, int kves, int h, int k, int lead, float& gscale)
{
    storeChains(ctx, sources.search(h, k), kves, h, k, lead, gscale);
}

namespace {

void storeChains(StructureContext& ctx, const ButrimResult& r, int kves, int h, int k, int /*lead*/, float& gscale,
                 StoreReach* reach)
{
    StructureServices& svc = *ctx.svc;
    ctx.tvl.ios = i16(r.ierr);
    if (r.ierr > 0) return;
    const bool debug = svc.debugOn();
    if (debug) {
        svc.debug(TextLine() << " addcep: " << h << " " << k << " chains=" << r.count << " op=" << ctx.ttr.nop[k]);
        for (int c = 1; c <= r.count; ++c) {
            TextLine line;
            line << "  " << c << ":";
            for (int j = 1; j <= r.length; ++j) {
                const int e = getput(ctx, j, c);
                line << " " << ctx.tmr.gth[e] << "-" << ctx.tmr.gtk[e];
            }
            svc.debug(line);
        }
    }
    com_wrk_1_3_2015& st = ctx.wrk13;
    for (int c = 1; c <= r.count; ++c) {
        if (st.ikcep + 1 > kChainStoreLimit) {
            svc.fatalmsg1(" GRAFCEP2: Переполнение KCEP!");
            svc.errout("E999");
            return;
        }
        ++st.ikcep;
        if (reach) reach->chains = std::max<int>(reach->chains, st.ikcep);
        st.kcep[st.ikcep] = i16(r.length);
        st.vcep[st.ikcep] = 0;
        float ts = 0.0f;
        int nn = 0;
        for (int j = 1; j <= r.length; ++j) {
            if (st.icep + 1 > kChainStoreLimit) {
                svc.fatalmsg1(" GRAFCEP2: Переполнение CEP!");
                svc.errout("E999");
                // The chain that does not fit leaves the store: the store stays whole.
                st.icep = i16(st.icep - (j - 1));
                --st.ikcep;
                return;
            }
            ++st.icep;
            if (reach) reach->cep = std::max<int>(reach->cep, st.icep);
            const int e = getput(ctx, j, c);
            st.cep[st.icep] = i16(e);
            ts = ffts(ts, ctx.ttr01.gves[e], nn);
        }
        if (ts > kChainSumEpsilon) {
            st.vcep[st.ikcep] = ffc(svc, ts, nn, kves, gscale, c);
            if (debug) svc.debug(TextLine() << "ikcep=" << st.ikcep << " vcep(ikcep)=" << st.vcep[st.ikcep]);
        }
    }
}

}  // namespace

void grafco(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_tmr& g = ctx.tmr;
    eq_ttr01& w = ctx.ttr01;
    com_tvl& tvl = ctx.tvl;
    const int it = ctx.ttr.it;
    const int ngt = g.ngt;

    if (svc.debugOn()) {
        svc.debug(" KZ-graph: edge tail head weight kind surfaces");
        for (int i = 1; i <= it; ++i)
            svc.debug(TextLine() << " " << i << " " << g.gkh[i] << " " << g.gkk[i] << " " << g.gkves[i] << " "
                                 << k_z(g.gkp[i]) << " " << ctx.ttr.tk[g.gkh[i]] << " " << ctx.ttr.tk[g.gkk[i]]);
        svc.debug(" T-graph: tail head weight row surfaces operation");
        for (int e = 1; e <= ngt; ++e)
            svc.debug(TextLine() << " " << g.gth[e] << " " << g.gtk[e] << " " << w.gves[e] << " " << g.gttr[e] << " "
                                 << ctx.ttr.tk[g.gth[e]] << " " << ctx.ttr.tk[g.gtk[e]] << " "
                                 << ctx.ttr.nop[g.gtk[e]]);
        svc.debug(" Shortest chains:");
    }
    if (tvl.prindan == 1) {
        svc.errout("W012", {MsgParam::I(tvl.direction)});
        svc.report(4, 5, optflStates(tvl));
    }

    long kmax = 0;
    clearWhole(w.gves2);
    clearWhole(w.gves3);
    tvl.ios = 0;
    // The scale of the chain weighting; it stays at its value when no chain is weighed.
    float gscale = kChainScale;

    ChainIncidence inc;
    inc.build(g, ngt);
    // The graph stays as it is through both passes: each start is labelled once, for all the
    // searches from it, and only as far as their targets need. The labels of the last search
    // are written out after the passes, as every search would leave them.
    ButrimSources sources(ctx, inc, it + 1);
    // Every search of both passes counted, so that a start gives its labelling up after its
    // last search.
    for (int i = 1; i <= it; ++i)
        if (g.gkp[i] == 0 || g.gkp[i] == 1) sources.expect(g.gkh[i]);
    int lastStart = -1;
    bool searched = false;
    // The store is emptied whole before the first pass; before the second only as far as the
    // first wrote (its chains and their compaction write nothing beyond the entries it stored).
    StoreReach reach;
    for (int pass = 0; pass <= 1; ++pass) {
        clearStore(ctx.wrk13, pass == 0 ? nullptr : &reach);
        for (int i = 1; i <= it; ++i)
            if (g.gkp[i] == pass) {
                storeChains(ctx, sources.search(g.gkh[i], g.gkk[i]), g.gkves[i], g.gkh[i], g.gkk[i], 0, gscale, &reach);
                lastStart = g.gkh[i];
                searched = true;
            }
        auto& gv = pass == 0 ? w.gves2 : w.gves3;
        const int flag = tvl.optfl[pass == 0 ? 4 : 5];
        if (svc.debugOn()) {
            const auto& st = ctx.wrk13;
            for (int j = 1; j <= st.icep; ++j) {
                TextLine line;
                line << " cep " << j << " " << st.cep[j];
                if (j <= st.ikcep) line << " kcep " << st.kcep[j] << " vcep " << st.vcep[j];
                svc.debug(line);
            }
        }
        if (flagOn(flag))
            cepgves2(ctx.wrk13, gv);
        else
            cepgvesn(ctx.wrk13, gv);
        if (pass == 1)
            for (int e = 1; e <= ngt; ++e) kmax = std::max(kmax, long(w.gves3[e]));
    }
    if (searched) sources.finishLabels(lastStart);
    if (svc.debugOn()) {
        for (int e = 1; e <= ngt; ++e)
            svc.debug(TextLine() << " " << g.gth[e] << " " << g.gtk[e] << " " << w.gves2[e] << " " << w.gves3[e]);
        svc.debug(TextLine() << " gscale=" << gscale << " kmax=" << kmax);
    }
    const long ipost = ffipost(gscale, kmax, tvl.optfl[6]);
    for (int e = 1; e <= ngt; ++e) {
        w.gves[e] = ffgves(ipost, w.gves2[e], w.gves3[e]);
        if (svc.debugOn())
            svc.debug(TextLine() << " " << g.gth[e] << " " << g.gtk[e] << " " << w.gves[e] << " " << w.gves2[e] << " "
                                 << w.gves3[e] << " " << ctx.ttr.nop[g.gtk[e]]);
    }
}

}  // namespace core
