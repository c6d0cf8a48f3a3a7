// model/vorlane_graphs_bellmanford.cpp: Bellman-Ford on an edge list.
#include "model/vorlane_graphs_bellmanford.h"

#include <algorithm>
#include <limits>

namespace tvl {

namespace {

// Relaxes the whole edge list repeatedly until distances settle, then rebuilds the path from the
// predecessors. This largest value marks a vertex not yet reached, so a real distance must stay
// below it.
constexpr std::int32_t kInfinity = std::numeric_limits<std::int32_t>::max();

}  // namespace

bool BellmanFord(const TGraphBF& Graph, std::int32_t VertexCount, std::int32_t Start, std::int32_t Finish, TPath& Path)
{
    Path.clear();
    auto inRange = [VertexCount](std::int32_t v) { return v >= 0 && v < VertexCount; };
    if (!inRange(Start) || !inRange(Finish)) return false;
    for (const TEdge& e : Graph)
        if (!inRange(e.Source) || !inRange(e.Destination)) return false;
    std::vector<std::int32_t> dist(std::size_t(VertexCount), kInfinity), pred(std::size_t(VertexCount), -1);
    dist[std::size_t(Start)] = 0;
    auto relax = [&](const TEdge& e, bool apply, bool& bad) {
        const std::int32_t ds = dist[std::size_t(e.Source)];
        if (ds == kInfinity) return false;
        const long long cand = (long long)ds + e.Weight;
        // A sum equal to kInfinity is refused too, since it would later read as unreached.
        if (cand >= kInfinity || cand < std::numeric_limits<std::int32_t>::min()) {
            bad = true;
            return false;
        }
        if (cand < dist[std::size_t(e.Destination)]) {
            if (apply) {
                dist[std::size_t(e.Destination)] = std::int32_t(cand);
                pred[std::size_t(e.Destination)] = e.Source;
            }
            return true;
        }
        return false;
    };
    bool bad = false;
    // A path without a repeated vertex has at most VertexCount - 1 edges, so that many passes are
    // enough.
    for (std::int32_t pass = 1; pass < VertexCount; ++pass) {
        bool changed = false;
        // relax stands left of the || so that it still runs after an earlier change.
        for (const TEdge& e : Graph) changed = relax(e, true, bad) || changed;
        if (bad) return false;
        if (!changed) break;
    }
    // A trial pass: an edge that still improves proves a negative cycle. With 0→1 of weight 1 and
    // 1→0 of weight -2, distance 1 could still drop from 1 to 0.
    for (const TEdge& e : Graph)
        if (relax(e, false, bad) || bad) return false;
    if (dist[std::size_t(Finish)] == kInfinity) return false;
    Path = followPredecessors(pred, Finish);
    return !Path.empty();
}

}  // namespace tvl
