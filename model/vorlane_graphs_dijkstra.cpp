// model/vorlane_graphs_dijkstra.cpp: Dijkstra on a weight matrix.
#include "model/vorlane_graphs_dijkstra.h"

#include <algorithm>
#include <limits>

namespace tvl {

namespace {

// Settles the nearest unvisited vertex in each round, relaxes its outgoing edges and finally walks
// the predecessors back from the finish. This largest value marks vertices without a known
// distance.
constexpr std::int32_t kInfinity = std::numeric_limits<std::int32_t>::max();

}  // namespace

TPath Dijkstra(const TGraph& Graph, std::int32_t Start, std::int32_t Finish, bool* overflow)
{
    if (overflow) *overflow = false;
    const std::int32_t n = std::int32_t(Graph.size());
    if (Start < 0 || Finish < 0 || Start >= n || Finish >= n) return {};
    std::vector<std::int32_t> dist(std::size_t(n), kInfinity), pred(std::size_t(n), -1);
    std::vector<bool> visited(std::size_t(n), false);
    dist[std::size_t(Start)] = 0;
    for (std::int32_t round = 0; round < n; ++round) {
        std::int32_t u = -1;
        // The strict comparison keeps the lowest-numbered vertex among equal distances, which
        // fixes the order of settling.
        for (std::int32_t v = 0; v < n; ++v)
            if (!visited[std::size_t(v)] && dist[std::size_t(v)] < kInfinity &&
                (u < 0 || dist[std::size_t(v)] < dist[std::size_t(u)]))
                u = v;
        // Edges used are positive, so the finish cannot get any nearer once it is picked; no
        // candidate means the rest is unreachable.
        if (u < 0 || u == Finish) break;
        visited[std::size_t(u)] = true;
        const auto& row = Graph[std::size_t(u)];
        for (std::int32_t v = 0; v < n && v < std::int32_t(row.size()); ++v) {
            const std::int32_t w = row[std::size_t(v)];
            if (w <= 0 || visited[std::size_t(v)]) continue;
            const long long cand = (long long)dist[std::size_t(u)] + w;
            // One overflowing candidate ends the whole search, even if its edge would not be on
            // the path.
            if (cand >= kInfinity) {
                if (overflow) *overflow = true;
                return {};
            }
            // An equal length does not replace the predecessor found first.
            if (cand < dist[std::size_t(v)]) {
                dist[std::size_t(v)] = std::int32_t(cand);
                pred[std::size_t(v)] = u;
            }
        }
    }
    if (dist[std::size_t(Finish)] == kInfinity) return {};
    return followPredecessors(pred, Finish);
}

}  // namespace tvl
