// core/structure/ffves_m.cpp: weights of edges and chains and the spreading rules.
#include "core/structure/ffves_m.h"

#include "core/structure/structure_services.h"

#include <queue>
#include <vector>

namespace core {

namespace {
bool flagOff(int flag) { return (flag & 2) != 0; }
bool flagOn(int flag) { return (flag & 4) != 0; }
i16 capWeight(long w) { return i16(w > kWeightCap ? kWeightCap : w); }
}  // namespace

long wholeHalfUp(float x)
{
    const float y = x + 0.5f;
    if (y >= 2.0e9f) return 2000000000L;
    return long(y);
}

i16 ffves(float value, int quality, int flag)
{
    long w = 0;
    if (flagOff(flag))
        w = wholeHalfUp(value * 1000.0f);
    else if (flagOn(flag))
        w = long(quality) * 100;
    return capWeight(w);
}

float ffts(float ts, int w, int& nn)
{
    nn = 1;
    return ts + float(w);
}

i16 ffc(StructureServices& svc, float ts, int nn, int rkves, float& scale, int ip)
{
    scale = kChainScale;
    const float q = float(rkves) * scale / ts;
    if (svc.debugOn())
        svc.debug(TextLine() << " ffc: ts=" << ts << " nn=" << nn << " rkves=" << rkves << " scale=" << scale
                             << " chain=" << ip << " quasi-sum=" << ts);
    const long c = wholeHalfUp(q);
    if (c > kWeightCap) {
        svc.fatalmsg1(" FFVES_M: Переполнение по С(> 32000), функция ffc!");
        svc.errout("E999");
        return i16(kWeightCap);
    }
    return i16(c);
}

long ffipost(float scale, long kmax, int flag)
{
    if (flagOff(flag)) return long(scale) + kmax;
    return 0;
}

i16 ffgves(long ipost, i16& g2, i16 g3)
{
    if (g2 != 0) g2 = capWeight(long(g2) + ipost);
    if (g2 != 0) return g2;
    if (g3 != 0) return g3;
    return 1;
}

void cepgvesn(const com_wrk_1_3_2015& store, FixedArray<i16, 1, kMaxTEdges>& gv)
{
    long s = 1;
    for (long k = 1; k <= store.ikcep; ++k) {
        const i16 v = store.vcep[k];
        for (long j = s; j < s + store.kcep[k]; ++j) {
            i16& g = gv[store.cep[j]];
            if (v > g) g = v;
        }
        s += store.kcep[k];
    }
}

void cepgves2(com_wrk_1_3_2015& store, FixedArray<i16, 1, kMaxTEdges>& gv)
{
    const int n = store.ikcep;
    if (n == 0) return;
    std::vector<long> start(std::size_t(n) + 2);
    start[1] = 1;
    for (int k = 1; k <= n; ++k) start[std::size_t(k) + 1] = start[std::size_t(k)] + store.kcep[k];
    // Chains through each edge (an edge may occur in a chain more than once; duplicates are
    // harmless since a chain is raised at most to the same weight).
    std::vector<std::vector<int>> onEdge(kMaxTEdges + 1);
    for (int k = 1; k <= n; ++k)
        for (long j = start[std::size_t(k)]; j < start[std::size_t(k) + 1]; ++j)
            onEdge[std::size_t(store.cep[j])].push_back(k);

    std::vector<int> w(std::size_t(n) + 1);
    std::vector<char> removed(std::size_t(n) + 1, 0);
    std::vector<char> edgeDone(kMaxTEdges + 1, 0);
    // Max-heap on (weight, lower chain number first): the chain the scan for "greater than
    // the best so far" would pick. Entries go stale when a chain is removed or raised.
    using Entry = std::pair<int, int>;  // (weight, -chain)
    std::priority_queue<Entry> heap;
    for (int k = 1; k <= n; ++k) {
        w[std::size_t(k)] = store.vcep[k];
        heap.push({w[std::size_t(k)], -k});
    }
    int remaining = n;
    while (true) {
        int best = 0;
        while (!heap.empty()) {
            const auto [wt, negk] = heap.top();
            const int k = -negk;
            if (removed[std::size_t(k)] || w[std::size_t(k)] != wt) {
                heap.pop();
                continue;
            }
            best = k;
            break;
        }
        if (best == 0 || w[std::size_t(best)] <= 0) break;
        const int vmax = w[std::size_t(best)];
        for (long j = start[std::size_t(best)]; j < start[std::size_t(best) + 1]; ++j) gv[store.cep[j]] = i16(vmax);
        if (remaining < 2) break;
        heap.pop();
        w[std::size_t(best)] = -1;
        // Once the chains through an edge have taken the weight of the heaviest chain on it,
        // every later chain removed through that edge has the same weight: skip it then.
        for (long j = start[std::size_t(best)]; j < start[std::size_t(best) + 1]; ++j) {
            const int e = store.cep[j];
            if (edgeDone[std::size_t(e)]) continue;
            edgeDone[std::size_t(e)] = 1;
            for (int d : onEdge[std::size_t(e)]) {
                if (removed[std::size_t(d)] || w[std::size_t(d)] == -1) continue;
                if (w[std::size_t(d)] != vmax) {
                    w[std::size_t(d)] = vmax;
                    heap.push({vmax, -d});
                }
            }
        }
        removed[std::size_t(best)] = 1;
        --remaining;
    }
    // Close the store up over the chains that remain, in their order.
    std::vector<i16> cep2, vcep2, kcep2;
    for (int k = 1; k <= n; ++k) {
        if (removed[std::size_t(k)]) continue;
        vcep2.push_back(i16(w[std::size_t(k)]));
        kcep2.push_back(store.kcep[k]);
        for (long j = start[std::size_t(k)]; j < start[std::size_t(k) + 1]; ++j) cep2.push_back(store.cep[j]);
    }
    for (std::size_t k = 0; k < vcep2.size(); ++k) {
        store.vcep[long(k) + 1] = vcep2[k];
        store.kcep[long(k) + 1] = kcep2[k];
    }
    move(cep2.data(), store.cep.data(), long(cep2.size()));
    store.ikcep = i16(vcep2.size());
    store.icep = i16(cep2.size());
}

void move(const i16* a, i16* b, long n)
{
    for (long i = 0; i < n; ++i) b[i] = a[i];
}

}  // namespace core
