// core/structure/tests/edmond_test.cpp: the optimum tree: worked cases, the choice order, the
// write-back to the technology data, and LEMON as the oracle on random graphs.
#include "core/structure/edmond_m.h"
#include "core/structure/bench/limit_graph.h"
#include "lemon_oracle.h"
#include "literal_edmond.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <random>

namespace core {
namespace {

struct E {
    int tail, head, weight;
};

WeightedEdges edgeList(int vertices, const std::vector<E>& es)
{
    WeightedEdges g;
    g.vertexCount = vertices;
    g.tail = {0};
    g.head = {0};
    g.weight = {0};
    g.ttr = {0};
    for (std::size_t i = 0; i < es.size(); ++i) {
        g.tail.push_back(es[i].tail);
        g.head.push_back(es[i].head);
        g.weight.push_back(es[i].weight);
        g.ttr.push_back(int(i) + 1);
    }
    return g;
}

std::vector<int> edgesOf(const BranchingResult& r)
{
    std::vector<int> out;
    for (const auto& row : r.rows) out.push_back(row.edge);
    return out;
}

TEST(Edmond, WithoutContoursHeaviestArcInHeadOrder)
{
    // Heads first appear in the row order 2, 1, 3.
    const auto g = edgeList(4, {{0, 2, 5}, {0, 1, 3}, {2, 1, 7}, {1, 3, 2}, {0, 3, 2}, {2, 3, 1}});
    const auto r = optimumBranching(g, 3);
    EXPECT_EQ(r.contours, 0);
    EXPECT_EQ(edgesOf(r), (std::vector<int>{1, 3, 4}));
}

TEST(Edmond, EqualWeightsFirstRowWins)
{
    const auto g = edgeList(3, {{0, 1, 4}, {0, 2, 4}, {2, 1, 4}, {1, 2, 4}});
    const auto r = optimumBranching(g, 2);
    EXPECT_EQ(edgesOf(r), (std::vector<int>{1, 2}));
}

TEST(Edmond, TwoVertexContourEnteredAtV)
{
    // u = 1, v = 2: u->v (9), v->u (8), outside edge 0->v (1) only.
    const auto g = edgeList(3, {{1, 2, 9}, {2, 1, 8}, {0, 2, 1}});
    const auto r = optimumBranching(g, 2);
    EXPECT_EQ(r.contours, 1);
    // The outside edge into v, then the arc v->u; u->v is dropped.
    EXPECT_EQ(edgesOf(r), (std::vector<int>{3, 2}));
}

TEST(Edmond, ContourOnlyLeftDropsLightestArc)
{
    // Contour 1 <-> 2 that nothing enters; it leaves to 3. Vertex 3 also has 0 -> 3.
    const auto g = edgeList(4, {{1, 2, 9}, {2, 1, 4}, {2, 3, 5}, {0, 3, 1}});
    const auto r = optimumBranching(g, 3);
    ASSERT_EQ(r.contours, 1);
    EXPECT_EQ(edgesOf(r), (std::vector<int>{3, 1}));
}

TEST(Edmond, WideWeightSpreadStaysOptimal)
{
    // Weights 1 and 32000 in one graph: 16-bit re-weighting with a -10000 floor loses this.
    const auto g = edgeList(4, {{1, 2, 32000}, {2, 3, 32000}, {3, 1, 32000}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}});
    const auto r = optimumBranching(g, 3);
    ASSERT_EQ(r.rows.size(), 3u);
    long total = 0;
    for (const auto& row : r.rows) total += g.weight[std::size_t(row.edge)];
    EXPECT_EQ(total, 64001);
    EXPECT_EQ(total, test::lemonBranching(g).weight);
}

// Random graphs rooted at 0 in which every vertex is reachable, with contours.
WeightedEdges randomGraph(std::mt19937& rng, int n, int extra, int weightKind)
{
    WeightedEdges g;
    g.vertexCount = n;
    g.tail = {0};
    g.head = {0};
    g.weight = {0};
    g.ttr = {0};
    auto weight = [&]() {
        switch (weightKind) {
        case 0: return 1 + int(rng() % 32000);
        case 1: return 1 + int(rng() % 5);                                // many ties
        default: return rng() % 3 == 0 ? 1 : 20000 + int(rng() % 12001);  // chains and no chains
        }
    };
    std::vector<int> order(std::size_t(n - 1));
    for (int i = 0; i < n - 1; ++i) order[std::size_t(i)] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<std::pair<int, int>> es;
    for (int i = 0; i < n - 1; ++i) {
        const int v = order[std::size_t(i)];
        const int u = i == 0 ? 0 : (rng() % 4 == 0 ? 0 : order[rng() % std::size_t(i)]);
        es.push_back({u, v});
    }
    for (int k = 0; k < extra; ++k) {
        const int a = int(rng() % std::size_t(n)), b = 1 + int(rng() % std::size_t(n - 1));
        if (a != b) es.push_back({a, b});
    }
    std::shuffle(es.begin(), es.end(), rng);
    for (auto [a, b] : es) {
        g.tail.push_back(a);
        g.head.push_back(b);
        g.weight.push_back(weight());
        g.ttr.push_back(int(g.ttr.size()));
    }
    return g;
}

// Checks that rows form a spanning arborescence of root 0 and returns its weight.
long checkArborescence(const WeightedEdges& g, const BranchingResult& r)
{
    const int n = g.vertexCount;
    std::vector<int> parent(std::size_t(n), -1);
    long total = 0;
    for (const auto& row : r.rows) {
        EXPECT_EQ(row.tail, g.tail[std::size_t(row.edge)]);
        EXPECT_EQ(row.head, g.head[std::size_t(row.edge)]);
        EXPECT_EQ(parent[std::size_t(row.head)], -1) << "two bases for " << row.head;
        parent[std::size_t(row.head)] = row.tail;
        total += g.weight[std::size_t(row.edge)];
    }
    for (int v = 1; v < n; ++v) {
        int x = v, steps = 0;
        while (x != 0 && steps <= n) {
            x = parent[std::size_t(x)];
            if (x < 0) break;
            ++steps;
        }
        EXPECT_EQ(x, 0) << "vertex " << v << " not joined to the root";
    }
    return total;
}

TEST(EdmondOracle, TotalWeightEqualsLemonOnRandomGraphs)
{
    std::mt19937 rng(2026);
    int withContours = 0;
    for (int round = 0; round < 3000; ++round) {
        // Mostly small graphs, a tenth up to the limit of 401 vertices.
        const int n = round % 10 != 0 ? 2 + int(rng() % 60) : 62 + int(rng() % 340);
        const int extra = int(rng() % std::size_t(4 * n + 1));
        const auto g = randomGraph(rng, n, extra, round % 3);
        const auto r = optimumBranching(g, n - 1);
        ASSERT_EQ(int(r.rows.size()), n - 1) << round;
        const long ours = checkArborescence(g, r);
        const auto lemon = test::lemonBranching(g);
        ASSERT_TRUE(lemon.spanning);
        ASSERT_EQ(ours, lemon.weight) << "round " << round << " n " << n;
        if (r.contours > 0) ++withContours;
    }
    EXPECT_GT(withContours, 1000);
}

TEST(EdmondOracle, TreeEqualsLemonWhenOptimumIsUnique)
{
    std::mt19937 rng(7);
    int unique = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 2 + int(rng() % 12);
        const auto g = randomGraph(rng, n, int(rng() % std::size_t(3 * n + 1)), round % 3);
        const auto lemon = test::lemonBranching(g);
        bool isUnique = true;
        for (int e : lemon.edges) {
            const auto alt = test::lemonBranching(g, e);
            if (alt.spanning && alt.weight == lemon.weight) isUnique = false;
        }
        if (!isUnique) continue;
        ++unique;
        const auto r = optimumBranching(g, n - 1);
        const auto got = edgesOf(r);
        EXPECT_EQ(std::set<int>(got.begin(), got.end()), lemon.edges) << round;
    }
    EXPECT_GT(unique, 100);
}

/// The optimum branching of g gives the rows of the step-by-step version in the same order;
/// `contoured` counts the graphs that had a contour.
void expectTheStepByStepRows(const WeightedEdges& g, int last, int round, int& contoured)
{
    const auto ours = optimumBranching(g, last);
    const auto literal = test::literalEdmond(g, last);
    ASSERT_EQ(ours.rows.size(), literal.size()) << round;
    for (std::size_t r = 0; r < literal.size(); ++r)
        ASSERT_EQ(ours.rows[r].edge, literal[r].edge) << "round " << round << " row " << r;
    if (ours.contours > 0) ++contoured;
}

TEST(EdmondOracle, SameRowsInSameOrderAsStepByStep)
{
    // Small weight ranges give many ties: every tie rule and the order of the rows count.
    std::mt19937 rng(99);
    int contoured = 0;
    for (int round = 0; round < 2000; ++round) {
        const int n = 2 + int(rng() % 25);
        const auto g = randomGraph(rng, n, int(rng() % std::size_t(3 * n + 1)), round % 3);
        ASSERT_NO_FATAL_FAILURE(expectTheStepByStepRows(g, n - 1, round, contoured));
    }
    EXPECT_GT(contoured, 500);
}

TEST(EdmondOracle, DenseGraphsWithLoopsSameRowsAsStepByStep)
{
    // Many rows into each vertex, loop rows among them and contours that take the first rows of
    // other vertices: the order in which vertices come to be processed is that of a scan of the
    // rows, whether a vertex is taken at its least row or later, after its first rows died.
    std::mt19937 rng(4242);
    int contoured = 0;
    for (int round = 0; round < 600; ++round) {
        const int n = 2 + int(rng() % 60);
        auto g = randomGraph(rng, n, int(rng() % std::size_t(6 * n + 1)), round % 3);
        for (int k = int(rng() % 4); k > 0; --k) {
            const int v = int(rng() % std::size_t(n));
            const auto at = std::size_t(1 + rng() % g.tail.size());
            g.tail.insert(g.tail.begin() + std::ptrdiff_t(std::min(at, g.tail.size())), v);
            g.head.insert(g.head.begin() + std::ptrdiff_t(std::min(at, g.head.size())), v);
            g.weight.insert(g.weight.begin() + std::ptrdiff_t(std::min(at, g.weight.size())), 32000);
            g.ttr.push_back(int(g.ttr.size()));
        }
        ASSERT_NO_FATAL_FAILURE(expectTheStepByStepRows(g, n - 1, round, contoured));
    }
    EXPECT_GT(contoured, 200);
}

TEST(EdmondOracle, ManyRowsIntoFewVerticesSameRowsAsStepByStep)
{
    // Tens of rows into each vertex, in every order of their weights: rows that find their place
    // far down the rows of their head as well as near the top, and rows of equal weight.
    std::mt19937 rng(1357);
    int contoured = 0;
    for (int round = 0; round < 600; ++round) {
        const int n = 2 + int(rng() % 6);
        const auto g = randomGraph(rng, n, 20 + int(rng() % std::size_t(30 * n)), round % 3);
        ASSERT_NO_FATAL_FAILURE(expectTheStepByStepRows(g, n - 1, round, contoured));
    }
    EXPECT_GT(contoured, 200);
}

// ---- edmond and frmth2 on the blocks --------------------------------------------------------

struct TEdge {
    int tail, head, weight;
    float boz, hoz;
    int kt, tcoff;
};

void setGraph(StructureContext& ctx, int it, const std::vector<TEdge>& es)
{
    ctx.ttr.it = i16(it);
    for (int v = 0; v <= it; ++v) {
        ctx.ttr.tk[v] = i16(10 + v);
        if (v > 0) ctx.ttr.nop[v] = i16(v);
    }
    ctx.tmr.ngt = i16(es.size());
    for (std::size_t i = 0; i < es.size(); ++i) {
        const long e = long(i) + 1;
        ctx.tmr.gth[e] = i16(es[i].tail);
        ctx.tmr.gtk[e] = i16(es[i].head);
        ctx.ttr01.gves[e] = i16(es[i].weight);
        ctx.tmr.gttr[e] = i16(100 + e);
        ctx.tmr.gboz[e] = es[i].boz;
        ctx.tmr.ghoz[e] = es[i].hoz;
        ctx.tmr.gkt[e] = i16(es[i].kt);
        ctx.tmr.gtcoff[e] = float(es[i].tcoff);
        ctx.qpost.nlopt[e] = i16(e % 3);
    }
}

TEST(Edmond, Frmth2AssignsRowsByHeadAfterContraction)
{
    test::Fixture f;
    // Contour 1 <-> 2 entered at 2 from the root, then 3 based on 1. The tree rows come out as
    // edge 3 (0->2), edge 5 (1->3), edge 2 (2->1): not in edge order.
    setGraph(*f.ctx, 3,
             {{1, 2, 9, 0.1f, -0.1f, 7, 1},
              {2, 1, 8, 0.2f, -0.2f, 8, 2},
              {0, 2, 1, 0.3f, -0.3f, 9, -1},
              {0, 3, 1, 0.4f, -0.4f, 10, 1},
              {1, 3, 5, 0.5f, -0.5f, 11, 1}});
    edmond(*f.ctx);
    EXPECT_TRUE(f.svc.messages.empty());
    const auto& t = f.ctx->ttr;
    // Dimension 1 from edge 2 (base vertex 2, surface 12), 2 from edge 3, 3 from edge 5.
    EXPECT_EQ(t.th[1], 12);
    EXPECT_EQ(t.ttr[1], 102);
    EXPECT_FLOAT_EQ(t.boz[1], 0.2f);
    EXPECT_EQ(t.kt[1], 8);
    EXPECT_FLOAT_EQ(t.tcoff[1], 2.0f);
    EXPECT_EQ(t.nl[1], 2);
    EXPECT_EQ(t.th[2], 10);
    EXPECT_EQ(t.ttr[2], 103);
    EXPECT_FLOAT_EQ(t.hoz[2], -0.3f);
    EXPECT_EQ(t.th[3], 11);
    EXPECT_EQ(t.ttr[3], 105);
    EXPECT_EQ(t.kt[3], 11);
    // The tree rows keep their edge numbers.
    EXPECT_EQ(f.ctx->ttr01.edmg(1, 4), 3);
    EXPECT_EQ(f.ctx->ttr01.edmg(2, 4), 5);
    EXPECT_EQ(f.ctx->ttr01.edmg(3, 4), 2);
    EXPECT_EQ(f.ctx->ttr01.edmg(3, 3), 102);
}

// edmond leaves in the working rows (the view edmg) the rows of the tree of the edge list, each
// with its tail, head, table row and edge, and beyond them every other edge's tail, head and
// number over the weight it kept; nothing past the last edge. The tree is the one of an edge list
// built edge by edge from the blocks.
TEST(Edmond, WorkingRowsHoldTheTreeThenTheRestOfTheEdges)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(7171);
    auto& w = ctx.ttr01;
    for (int round = 0; round < 40; ++round) {
        const int it = 3 + int(rng() % 60);
        std::vector<TEdge> es;
        // Every vertex a row in from a vertex before it (a tree exists), then rows anywhere: ties
        // of weight, contours, loops.
        for (int v = 1; v <= it; ++v) es.push_back({int(rng() % v), v, 1 + int(rng() % 9), 0, 0, 1, 1});
        for (int n = int(rng() % (3 * it)); n > 0; --n)
            es.push_back({int(rng() % (it + 1)), 1 + int(rng() % it), 1 + int(rng() % 9), 0, 0, 1, 1});
        std::shuffle(es.begin(), es.end(), rng);
        setGraph(ctx, it, es);
        const int ngt = ctx.tmr.ngt;
        const BranchingResult tree = optimumBranching(bench::edgeListOf(ctx), it);
        ASSERT_EQ(int(tree.rows.size()), it);
        std::vector<int> weights;
        for (int e = 1; e <= ngt; ++e) weights.push_back(w.gves[e]);
        for (int c = 1; c <= 4; ++c) w.edmg(ngt + 1, c) = -7;
        edmond(ctx);
        ASSERT_TRUE(f.svc.messages.empty()) << round;
        for (int r = 1; r <= it; ++r) {
            const TreeRow& row = tree.rows[std::size_t(r - 1)];
            ASSERT_EQ(w.edmg(r, 1), row.tail) << round << " row " << r;
            ASSERT_EQ(w.edmg(r, 2), row.head) << round << " row " << r;
            ASSERT_EQ(w.edmg(r, 3), row.ttr) << round << " row " << r;
            ASSERT_EQ(w.edmg(r, 4), row.edge) << round << " row " << r;
        }
        for (int e = it + 1; e <= ngt; ++e) {
            ASSERT_EQ(w.edmg(e, 1), ctx.tmr.gth[e]) << round << " edge " << e;
            ASSERT_EQ(w.edmg(e, 2), ctx.tmr.gtk[e]) << round << " edge " << e;
            ASSERT_EQ(w.edmg(e, 3), weights[std::size_t(e - 1)]) << round << " edge " << e;
            ASSERT_EQ(w.edmg(e, 4), e) << round << " edge " << e;
        }
        for (int c = 1; c <= 4; ++c) ASSERT_EQ(w.edmg(ngt + 1, c), -7) << round << " column " << c;
    }
}

// A vertex outside 0..4002 at either end of an edge, or an edge count beyond the edge arrays,
// stops the run as the check of the first such read does.
TEST(Edmond, VertexOrEdgeCountOutsideTheBoundsEndsTheRun)
{
    struct Case {
        int tail, head, ngt;
        const char* stop;
    };
    for (const Case& c : {Case{0, 4003, 2, "index 4003 outside 0\\.\\.4002 of array T-graph vertex"},
                          Case{-1, 1, 2, "index -1 outside 0\\.\\.4002 of array T-graph vertex"},
                          Case{0, 1, kMaxTEdges + 1, "index 20001 outside 1\\.\\.20000 of array gth"}}) {
        test::Fixture f;
        setGraph(*f.ctx, 2, {{0, 1, 3, 0, 0, 7, 1}, {c.tail, c.head, 3, 0, 0, 7, 1}});
        f.ctx->tmr.ngt = i16(c.ngt);
        EXPECT_STOP(edmond(*f.ctx), 2, c.stop);
    }
}

TEST(Edmond, DimensionWithoutBaseIsInternalError)
{
    test::Fixture f;
    setGraph(*f.ctx, 2, {{0, 1, 3, 0, 0, 7, 1}});
    edmond(*f.ctx);
    EXPECT_TRUE(f.svc.has("E999"));
    ASSERT_FALSE(f.svc.texts.empty());
    EXPECT_NE(f.svc.texts[0].find("EDMOND_M"), std::string::npos);
    EXPECT_EQ(f.ctx->ttr.ttr[1], 101);  // the dimension that has a tree row still gets it
}

}  // namespace
}  // namespace core

#include "core/structure/grafcep2.h"

namespace core {
namespace {

TEST(LimitDirection, WeightsAndTreeAtTheLimits)
{
    test::Fixture f;
    bench::fillLimitDirection(*f.ctx);
    ASSERT_EQ(f.ctx->tmr.ngt, 20000);
    grafco(*f.ctx);
    EXPECT_TRUE(f.svc.messages.empty());
    for (int e = 1; e <= f.ctx->tmr.ngt; ++e) ASSERT_GE(f.ctx->ttr01.gves[e], 1) << e;
    const WeightedEdges g = bench::edgeListOf(*f.ctx);
    const BranchingResult r = optimumBranching(g, f.ctx->ttr.it);
    ASSERT_EQ(int(r.rows.size()), 400);
    long total = 0;
    for (const auto& row : r.rows) total += g.weight[std::size_t(row.edge)];
    EXPECT_EQ(total, test::lemonBranching(g).weight);
}

TEST(LimitDirection, EdgeBeyondTheModelEndsTheRun)
{
    test::Fixture f;
    f.ctx->tmr.gth[20000] = 1;
    EXPECT_STOP(f.ctx->tmr.gth[20001] = 1, 2, "index 20001 outside 1\\.\\.[0-9]+ of array gth");
}

}  // namespace
}  // namespace core
