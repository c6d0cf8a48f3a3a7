// model/tests/shortest_paths_test.cpp: Dijkstra and Bellman-Ford with their tie-breaking.
#include "model/vorlane_graphs_bellmanford.h"
#include "model/vorlane_graphs_dijkstra.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace tvl;

// Checks both path searches on small graphs with known answers, then against each other on random
// ones. Dijkstra takes a matrix in which 0 means no edge, while BellmanFord takes a list of from,
// to and weight; no path shows as an empty result in both.
TGraph unitSquare()
{
    // 0-1, 0-2, 1-3, 2-3 with weight 1 in both directions.
    TGraph g(4, std::vector<std::int32_t>(4, 0));
    for (auto [a, b] : {std::pair{0, 1}, {0, 2}, {1, 3}, {2, 3}})
        g[std::size_t(a)][std::size_t(b)] = g[std::size_t(b)][std::size_t(a)] = 1;
    return g;
}

TEST(Dijkstra, Paths)
{
    EXPECT_EQ(Dijkstra(TGraph{{0}}, 0, 0), (TPath{0}));
    EXPECT_TRUE(Dijkstra(unitSquare(), 0, 4).empty());
    EXPECT_TRUE(Dijkstra(unitSquare(), -1, 2).empty());
    // Both 0-1-3 and 0-2-3 have length 2; the tie goes to the route through the smaller vertex.
    EXPECT_EQ(Dijkstra(unitSquare(), 0, 3), (TPath{0, 1, 3}));
    TGraph g = unitSquare();
    g[0][1] = g[1][0] = 0;
    g[1][3] = -5;
    // With 0-1 removed, the -5 must not draw the search on: 0-2-3-1-3 would total -2.
    EXPECT_EQ(Dijkstra(g, 0, 3), (TPath{0, 2, 3}));
    TGraph apart(3, std::vector<std::int32_t>(3, 0));
    apart[0][1] = 1;
    EXPECT_TRUE(Dijkstra(apart, 0, 2).empty());
    TGraph big(3, std::vector<std::int32_t>(3, 0));
    // The sum 4000000000 does not fit in 32 signed bits, so the path is refused and the flag
    // raised.
    big[0][1] = big[1][2] = 2000000000;
    bool overflow = false;
    EXPECT_TRUE(Dijkstra(big, 0, 2, &overflow).empty());
    EXPECT_TRUE(overflow);
}

TEST(BellmanFord, Paths)
{
    TPath p;
    EXPECT_TRUE(BellmanFord({{0, 1, -2}, {1, 2, 3}}, 3, 0, 2, p));
    EXPECT_EQ(p, (TPath{0, 1, 2}));
    EXPECT_FALSE(BellmanFord({{0, 1, 1}, {1, 2, -1}, {2, 1, -1}, {1, 3, 1}}, 4, 0, 3, p));  // negative cycle
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(BellmanFord({{0, 1, 1}}, 3, 0, 2, p));
    EXPECT_TRUE(p.empty());
    EXPECT_FALSE(BellmanFord({{0, 5, 1}}, 3, 0, 2, p));  // a vertex outside the graph
    EXPECT_TRUE(BellmanFord({}, 1, 0, 0, p));
    EXPECT_EQ(p, (TPath{0}));
}

TEST(ShortestPaths, BothAgreeOnUnitWeights)
{
    // The fixed seed gives the same 300 graphs on each run.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = 2 + int(rng() % 9);
        TGraph g(std::size_t(n), std::vector<std::int32_t>(std::size_t(n), 0));
        TGraphBF edges;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                if (a != b && rng() % 3 == 0) {
                    g[std::size_t(a)][std::size_t(b)] = 1;
                    edges.push_back({a, b, 1});
                }
        const TPath d = Dijkstra(g, 0, n - 1);
        TPath b;
        const bool ok = BellmanFord(edges, n, 0, n - 1, b);
        EXPECT_EQ(ok, !d.empty());
        // Only lengths are compared, since equally short routes may differ.
        EXPECT_EQ(b.size(), d.size());  // the same length: both are shortest
    }
}

}  // namespace
