// core/structure/tests/lemon_oracle.cpp: LEMON's minimum-cost arborescence over an edge list.
#include "lemon_oracle.h"

#include <lemon/list_graph.h>
#include <lemon/min_cost_arborescence.h>

#include <vector>

namespace core::test {

// Builds a LEMON digraph from the edge list, solves it from vertex 0 and maps the chosen arcs back
// to edge numbers through the id map.
LemonTree lemonBranching(const WeightedEdges& g, int forbidden)
{
    lemon::ListDigraph d;
    std::vector<lemon::ListDigraph::Node> nodes;
    for (int v = 0; v < g.vertexCount; ++v) nodes.push_back(d.addNode());
    lemon::ListDigraph::ArcMap<long> cost(d);
    lemon::ListDigraph::ArcMap<int> id(d);
    // Edges count from 1, so forbidden = 0 matches none.
    for (int e = 1; e < int(g.tail.size()); ++e) {
        if (e == forbidden || g.tail[std::size_t(e)] == g.head[std::size_t(e)]) continue;
        const auto a = d.addArc(nodes[std::size_t(g.tail[std::size_t(e)])], nodes[std::size_t(g.head[std::size_t(e)])]);
        // Negated, the cheapest tree is the heaviest: weights 5 and 3 cost -5 and -3, so 5 wins.
        cost[a] = -long(g.weight[std::size_t(e)]);
        id[a] = e;
    }
    lemon::MinCostArborescence<lemon::ListDigraph, lemon::ListDigraph::ArcMap<long>> mca(d, cost);
    mca.run(nodes[0]);
    LemonTree t;
    int reached = 0;
    for (auto v : nodes)
        if (mca.reached(v)) ++reached;
    // If a vertex is out of reach, edges and weight cover only the reached part.
    t.spanning = reached == g.vertexCount;
    for (lemon::ListDigraph::ArcIt a(d); a != lemon::INVALID; ++a)
        if (mca.arborescence(a)) {
            t.edges.insert(id[a]);
            t.weight += g.weight[std::size_t(id[a])];
        }
    return t;
}

}  // namespace core::test
