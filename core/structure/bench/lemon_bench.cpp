// core/structure/bench/lemon_bench.cpp: LEMON's minimum-cost arborescence on an edge list, the
// reference of the tree search's speed.
#include "limit_graph.h"

#include <lemon/list_graph.h>
#include <lemon/min_cost_arborescence.h>

#include <vector>

namespace core::bench {

long lemonTreeWeight(const WeightedEdges& g)
{
    lemon::ListDigraph d;
    std::vector<lemon::ListDigraph::Node> nodes;
    // Nodes are added in vertex order, so nodes[v] is vertex v and nodes[0] the root.
    for (int v = 0; v < g.vertexCount; ++v) nodes.push_back(d.addNode());
    lemon::ListDigraph::ArcMap<long> cost(d);
    lemon::ListDigraph::ArcMap<int> weight(d);
    // Place 0 of the edge list is a filler, and a loop edge can never belong to a tree.
    for (int e = 1; e < int(g.tail.size()); ++e) {
        if (g.tail[std::size_t(e)] == g.head[std::size_t(e)]) continue;
        const auto a = d.addArc(nodes[std::size_t(g.tail[std::size_t(e)])], nodes[std::size_t(g.head[std::size_t(e)])]);
        // LEMON minimises, so the sign is turned: of weights 5 and 9 the costs are -5 and -9, and
        // 9 wins.
        cost[a] = -long(g.weight[std::size_t(e)]);
        weight[a] = g.weight[std::size_t(e)];
    }
    lemon::MinCostArborescence<lemon::ListDigraph, lemon::ListDigraph::ArcMap<long>> mca(d, cost);
    mca.run(nodes[0]);
    long total = 0;
    // Summing the unturned weights gives a total comparable with optimumBranching's.
    for (lemon::ListDigraph::ArcIt a(d); a != lemon::INVALID; ++a)
        if (mca.arborescence(a)) total += weight[a];
    return total;
}

}  // namespace core::bench
