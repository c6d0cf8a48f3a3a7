// core/structure/cntrlchains.cpp: paths in the tree of technological dimensions.
#include "core/structure/cntrlchains.h"

#include "core/structure/prudbien.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <array>

namespace core {

namespace {

/// The vertices adjacent to each vertex of the tree `lg`, in increasing order: a search step
/// then visits a vertex's neighbours instead of reading a whole column of the matrix.
const std::vector<std::vector<i16>>& adjacentVertices(eq_tmr04& t)
{
    if (!t.adjacentBuilt) {
        t.adjacent.assign(402, {});
        for (int cur = 1; cur <= 401; ++cur)
            for (int c = 1; c <= 401; ++c)
                if (t.lg(c, cur) != 0) t.adjacent[std::size_t(cur)].push_back(i16(c));
        t.adjacentBuilt = true;
    }
    return t.adjacent;
}

void pathSearch(StructureContext& ctx, int p, int q, ChainList& msu, int& iss, int n, int clearUpTo,
                const char* heading)
{
    const bool control = iss == kControlMode;
    auto& wtmr = ctx.tmr02.wtmr;
    for (int t = 1; t <= clearUpTo; ++t) wtmr[t] = 0;
    std::array<int, 402> msi{}, msj{};
    // How often each vertex is a step's start on the current path: a step never goes back to one.
    std::array<int, 403> onPath{};
    const auto& lg = ctx.tmr04.lg;
    const auto& adjacent = adjacentVertices(ctx.tmr04);
    iss = 1;
    msi[1] = 0;
    msj[1] = q;
    if (!control) {
        const int kg = ctx.tmr02.kg(p, q);
        msu[1] = i16(kg != 0 ? n + kg : 0);
    }
    (void)lg(1, q);  // q must be a vertex of the tree: the bounds check stops the run otherwise
    int cur = q, c = 0;
    bool found = false;
    while (true) {
        // The next neighbour of cur after c, in increasing order; none beyond vertex n + 1.
        const auto& next = adjacent[std::size_t(cur)];
        const auto it = std::upper_bound(next.begin(), next.end(), c);
        c = it == next.end() || *it > n + 1 ? n + 2 : *it;
        if (c > n + 1) {
            const int d = iss;
            c = msj[std::size_t(d)];
            cur = msi[std::size_t(d)];
            --onPath[std::size_t(msi[std::size_t(d)])];
            if (--iss == 0) break;
            continue;
        }
        if (onPath[std::size_t(c)] > 0) continue;
        if (++iss > n + 1) {
            iss = 0;
            break;
        }
        msi[std::size_t(iss)] = cur;
        msj[std::size_t(iss)] = c;
        ++onPath[std::size_t(cur)];
        msu[iss] = lg(c, cur);
        if (c == p) {
            found = true;
            break;
        }
        cur = c;
        c = 0;
    }
    if (!found) {
        iss = 0;
        return;
    }
    for (int k = 2; k <= iss; ++k) {
        const int t = msu[k];
        const bool down = msj[std::size_t(k)] < msj[std::size_t(k - 1)];
        wtmr[t] = i16(down ? -1 : 1);
        if (control && down) msu[k] = i16(-t);
    }
    StructureServices& svc = *ctx.svc;
    if (control && svc.debugOn()) {
        TextLine line;
        line << heading << " " << p << " " << q;
        for (int k = 2; k <= iss; ++k) line << " " << msu[k];
        svc.debug(line);
    }
}

}  // namespace

void make_cep(StructureContext& ctx, int /*chain*/, int p, int q, ChainList& msu, int& iss, int n)
{
    pathSearch(ctx, p, q, msu, iss, n, n, "---- выявление размерных цепей для контр. карты---");
}

void make_cep_k(StructureContext& ctx, int p, int q, ChainList& msu, int& iss, int n)
{
    pathSearch(ctx, p, q, msu, iss, n, 400,
               " *&* MAKE_CEP_K.INSIDE ---- выявление размерных цепей для контр. карты---");
}

int kkvers(const StructureContext& ctx, int k, int s)
{
    const com_ttr& t = ctx.ttr;
    for (int j = k; j >= 1; --j)
        if (t.tk[j] == s) return t.tk1[j];
    for (int j = k; j >= 1; --j)
        if (t.th[j] == s) return t.th1[j];
    return 0;
}

void make_cntrlcep(StructureContext& ctx, int k, int& iss, ChainList& msu)
{
    const com_ttr& t = ctx.ttr;
    const com_bin& b = ctx.bin;
    int L = 0;
    while (L + 1 <= t.it && t.ttr[L + 1] <= b.ttrk[k]) ++L;
    const int vh = kkvers(ctx, L, b.thk[k]);
    const int vk = kkvers(ctx, L, b.tkk[k]);
    iss = kControlMode;
    if (vh >= 1 && vk >= 1)
        make_cep(ctx, -k, vh, vk, msu, iss, t.it);
    else
        iss = 0;  // a surface the first L dimensions do not name has no vertex: no chain
    if (iss <= 0) {
        auto npov = [&](int v) { return v >= 1 ? int(t.npov[v]) : 0; };
        auto et = [&](int v) { return v >= 1 ? int(t.et[v]) : 0; };
        ctx.svc->errout("T331",
                        {MsgParam::I(npov(vh)), MsgParam::I(et(vh)), MsgParam::I(npov(vk)), MsgParam::I(et(vk))});
    }
    if (ctx.tvl.prinbien > 0) udbienfromonechain(ctx, -1000 * k, 1, iss, msu, ctx.tmr02.wtmr);
}

}  // namespace core
