// core/structure/cntrlchains.cpp: paths in the tree of technological dimensions.
#include "core/structure/cntrlchains.h"

#include "core/structure/prudbien.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace core {

namespace {

/// The forest of `lg` over vertices 1..limit (see eq_tmr04), built once per matrix and limit:
/// any change of the matrix drops it.
const eq_tmr04& forestOf(eq_tmr04& t, int limit)
{
    if (t.forestLimit == limit) return t;
    t.forestLimit = limit;
    t.forestOk = false;
    const auto L = std::size_t(limit);
    t.forestParent.assign(L + 1, 0);
    t.forestDepth.assign(L + 1, -1);
    t.forestRoot.assign(L + 1, 0);
    t.forestUp.assign(L + 1, 0);
    t.forestDown.assign(L + 1, 0);
    // Every link both ways and no loop; then each tree walked from its smallest vertex: a
    // vertex met twice is a cycle. The links both ways in one pass over the lists: v is met in
    // the lists of its neighbours c in ascending order, so each list of c is followed by a
    // cursor, which must find v next (any entry left before it, or at the end, has no link
    // back). The entries met, lg(v, c), are kept beside the links of v for the walk.
    std::vector<int>& cursor = t.forestCursor;
    std::vector<int>& first = t.forestFirst;
    std::vector<i16>& back = t.forestBack;
    cursor.assign(L + 1, 0);
    first.assign(L + 2, 0);
    back.clear();
    for (int v = 1; v <= limit; ++v) {
        first[std::size_t(v)] = int(back.size());
        for (i16 c : t.neighbours(v)) {
            if (c > limit) break;
            if (c == v) return t;
            const EntryView of = t.neighbours(c);
            int& at = cursor[std::size_t(c)];
            if (std::size_t(at) >= of.size() || of[std::size_t(at)] != v) return t;
            back.push_back(t.neighbourLinks(c)[std::size_t(at)]);
            ++at;
        }
    }
    first[L + 1] = int(back.size());
    for (int c = 1; c <= limit; ++c) {
        const EntryView of = t.neighbours(c);
        const auto at = std::size_t(cursor[std::size_t(c)]);
        if (at < of.size() && of[at] <= limit) return t;
    }
    std::vector<int>& stack = t.forestStack;
    for (int root = 1; root <= limit; ++root) {
        if (t.forestDepth[std::size_t(root)] >= 0) continue;
        t.forestDepth[std::size_t(root)] = 0;
        t.forestRoot[std::size_t(root)] = root;
        stack.assign(1, root);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            const EntryView next = t.neighbours(v);
            const EntryView links = t.neighbourLinks(v);
            for (std::size_t k = 0; k < next.size(); ++k) {
                const int c = next[k];
                if (c > limit) break;
                if (c == t.forestParent[std::size_t(v)]) continue;
                if (t.forestDepth[std::size_t(c)] >= 0) return t;  // a cycle
                t.forestParent[std::size_t(c)] = v;
                t.forestDepth[std::size_t(c)] = t.forestDepth[std::size_t(v)] + 1;
                t.forestRoot[std::size_t(c)] = root;
                t.forestUp[std::size_t(c)] = back[std::size_t(first[std::size_t(v)]) + k];
                t.forestDown[std::size_t(c)] = links[k];
                stack.push_back(c);
            }
        }
    }
    t.forestOk = true;
    return t;
}

/// The steps of the one path from q to p in the forest, appended to msi, msj, msu from step
/// iss + 1 on (msu the lg entry of each step), or false when the search must be made: lg is no
/// forest there, or the two lie in different trees or are one vertex. The steps up from q are
/// written as the walk climbs; those up from p wait on a stack and are written reversed.
bool forestSteps(eq_tmr04& t, int p, int q, int limit, std::array<int, 402>& msi, std::array<int, 402>& msj,
                 ChainList& msu, int& iss)
{
    if (p < 1 || q < 1 || p > limit || q > limit || p == q) return false;
    const eq_tmr04& f = forestOf(t, limit);
    if (!f.forestOk || f.forestRoot[std::size_t(p)] != f.forestRoot[std::size_t(q)]) return false;
    const int* parent = f.forestParent.data();
    const int* depth = f.forestDepth.data();
    // A step from `from` to `to` takes lg(to, from): up to the parent forestUp of `from`, down
    // to a child forestDown of `to`.
    auto step = [&](int from, int to, i16 link) {
        ++iss;
        msi[std::size_t(iss)] = from;
        msj[std::size_t(iss)] = to;
        msu[iss] = link;
    };
    std::array<int, 402> fromP;  // p and the vertices above it, below the common one
    std::size_t np = 0;
    int a = q, b = p;
    while (depth[a] > depth[b]) {
        step(a, parent[a], f.forestUp[std::size_t(a)]);
        a = parent[a];
    }
    while (depth[b] > depth[a]) {
        fromP[np++] = b;
        b = parent[b];
    }
    while (a != b) {
        step(a, parent[a], f.forestUp[std::size_t(a)]);
        a = parent[a];
        fromP[np++] = b;
        b = parent[b];
    }
    for (std::size_t k = np; k > 0; --k) {
        const int x = fromP[k - 1];
        step(a, x, f.forestDown[std::size_t(x)]);
        a = x;
    }
    return true;
}

/// The search of make_cep (see there); clears wtmr(1..clearUpTo) first (none for 0). Returns the
/// last entry of msu it wrote (0 for none): a search that backtracks writes entries beyond iss.
int pathSearch(StructureContext& ctx, int p, int q, ChainList& msu, int& iss, int n, int clearUpTo, const char* heading)
{
    const bool control = iss == kControlMode;
    auto& wtmr = ctx.tmr02.wtmr;
    // Entries 1..clearUpTo cleared; beyond the row's 400 the bounds check stops the run there.
    using Row = std::remove_reference_t<decltype(wtmr)>;
    if (clearUpTo > Row::hi) (void)wtmr[Row::hi + 1];
    if (clearUpTo >= 1) std::memset(wtmr.data(), 0, std::size_t(clearUpTo) * sizeof(i16));
    // The steps' ends: entry k is written when the path reaches k steps, before any read of it
    // (the backtracking reads only the last step written), so the arrays are not cleared.
    std::array<int, 402> msi, msj;
    const eq_tmr04& lg = ctx.tmr04;
    iss = 1;
    msi[1] = 0;
    msj[1] = q;
    int deepest = control ? 0 : 1;
    if (!control) {
        const int kg = ctx.tmr02.kg(p, q);
        msu[1] = i16(kg != 0 ? n + kg : 0);
    }
    eq_tmr04::check(1, q);  // q must be a vertex of the tree: the bounds check stops the run otherwise
    int cur = q, c = 0;
    bool found = false;
    // In a forest the path is the only one, so the search below would find just it: it is read
    // off the trees instead (one walk of lg per matrix, not one per chain).
    if (forestSteps(ctx.tmr04, p, q, n + 1, msi, msj, msu, iss)) {
        found = true;
        deepest = std::max(deepest, iss);
    }
    // How often each vertex is a step's start on the current path: a step never goes back to one.
    std::array<int, 403> onPath;
    if (!found) onPath.fill(0);
    while (!found) {
        // The next neighbour of cur after c, in increasing order; none beyond vertex n + 1.
        const auto& next = lg.neighbours(cur);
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
        msu[iss] = lg.neighbourLinks(cur)[std::size_t(it - next.begin())];  // lg(c, cur)
        deepest = std::max(deepest, iss);
        if (c == p) {
            found = true;
            break;
        }
        cur = c;
        c = 0;
    }
    if (!found) {
        iss = 0;
        return deepest;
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
    return deepest;
}

constexpr char kChainHeading[] = "---- выявление размерных цепей для контр. карты---";

}  // namespace

void make_cep(StructureContext& ctx, int /*chain*/, int p, int q, ChainList& msu, int& iss, int n)
{
    pathSearch(ctx, p, q, msu, iss, n, n, kChainHeading);
}

void ChainSearches::search(StructureContext& ctx, int p, int q, ChainList& msu, int& iss, int n)
{
    auto& wtmr = ctx.tmr02.wtmr;
    iss = 0;  // not the control mode
    if (!started_ || n != n_ || &msu != msu_) {
        // The first search: the list and the work row cleared whole, as before any search.
        msu.fill(0);
        msuEnd_ = pathSearch(ctx, p, q, msu, iss, n, n, kChainHeading);
        started_ = true;
        n_ = n;
        msu_ = &msu;
    } else {
        // Only the entries the last search wrote can differ from 0 (see ChainSearches): in
        // the work row the links of its path, msu(2..pathEnd_) as it left them, those within
        // 1..n (beyond, the work row is not cleared by a search either); in the list its
        // entries 1..msuEnd_.
        i16* list = msu.data();  // list[k - 1] is msu(k)
        i16* row = wtmr.data();  // row[j - 1] is wtmr(j)
        for (int k = 2; k <= pathEnd_; ++k)
            if (const int j = list[k - 1]; j >= 1 && j <= n) row[j - 1] = 0;
        if (msuEnd_ >= 1) std::memset(list, 0, std::size_t(msuEnd_) * sizeof(i16));
        msuEnd_ = pathSearch(ctx, p, q, msu, iss, n, 0, kChainHeading);
    }
    pathEnd_ = iss;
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
