// core/structure/bench/structure_bench.cpp: the optimum tree against LEMON on the same graph, and
// the chain weighting plus the optimum tree of one direction at the limits.
#include "core/base/run_context.h"
#include "core/structure/edmond_m.h"
#include "core/structure/grafcep2.h"
#include "core/structure/prrascep.h"
#include "core/structure/structure_services.h"
#include "limit_graph.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace core;

// Coded messages are counted, not acted on: the measurements run to the end.
class QuietServices : public StructureServices {
public:
    int errors = 0;
    void errout(std::string_view, std::vector<MsgParam>, int, int) override { ++errors; }
    void fatalmsg1(std::string_view) override {}
};

// The order of the members matters: ctx is built from run and svc, so both must be declared before
// it, and they are destroyed after it.
struct Direction {
    QuietServices svc;
    std::unique_ptr<RunContext> run = make_run_context();
    std::unique_ptr<StructureContext> ctx = makeStructureContext(*run, svc);
    Direction() { bench::fillLimitDirection(*ctx); }
};

// Times optimumBranching alone: the direction, its weighting by grafco and the edge list are made
// once before the loop.
void BM_EdmondTreeSearch(benchmark::State& state)
{
    Direction d;
    grafco(*d.ctx);
    const WeightedEdges g = bench::edgeListOf(*d.ctx);
    long weight = 0;
    int contours = 0;
    for (auto _ : state) {
        const BranchingResult r = optimumBranching(g, d.ctx->ttr.it);
        contours = r.contours;
        // Starts again in each pass, so that after the loop it holds the weight of one tree and
        // not a sum over the passes.
        weight = 0;
        for (const auto& row : r.rows) weight += g.weight[std::size_t(row.edge)];
        benchmark::DoNotOptimize(weight);
    }
    // Weights are compared rather than edges, because two different trees can share the greatest
    // weight. The check stands outside the timed loop.
    if (weight != bench::lemonTreeWeight(g)) state.SkipWithError("tree weight differs from LEMON");
    state.counters["contours"] = contours;
    state.counters["edges"] = double(g.tail.size() - 1);
}
BENCHMARK(BM_EdmondTreeSearch)->Unit(benchmark::kMillisecond);

// A harder graph for the tree search: 401 vertices, 20000 edges between any two vertices,
// weights 1..32000, so that contours form and nest everywhere.
WeightedEdges denseRandomGraph()
{
    // The fixed seed gives both dense benchmarks the same graph, so their times can be compared.
    std::mt19937 rng(3);
    WeightedEdges g;
    g.vertexCount = bench::kIt + 1;
    g.tail = {0};
    g.head = {0};
    g.weight = {0};
    g.ttr = {0};
    for (int v = 1; v <= bench::kIt; ++v) {  // every vertex reachable from the root
        // The tail is always a smaller vertex, so going back from tail to tail ends at 0; vertex
        // 3, for example, hangs on 0, 1 or 2.
        g.tail.push_back(int(rng() % std::size_t(v)));
        g.head.push_back(v);
    }
    // The size counts the filler at place 0, so the loop ends at 20001 entries, which are 20000
    // edges: 400 from the loop above and 19600 drawn here.
    while (int(g.tail.size()) <= bench::kEdges) {
        // The head starts at 1, so no edge enters the root. The same pair may be drawn more than
        // once, giving parallel edges.
        const int a = int(rng() % (bench::kIt + 1)), b = 1 + int(rng() % bench::kIt);
        if (a == b) continue;
        g.tail.push_back(a);
        g.head.push_back(b);
    }
    // Weights and row numbers are added once the edges are complete, one for each, so that all
    // four lists end with the same length.
    for (std::size_t e = 1; e < g.tail.size(); ++e) {
        g.weight.push_back(1 + int(rng() % 32000));
        g.ttr.push_back(int(e));
    }
    return g;
}

void BM_EdmondDenseContours(benchmark::State& state)
{
    const WeightedEdges g = denseRandomGraph();
    long weight = 0;
    int contours = 0;
    for (auto _ : state) {
        const BranchingResult r = optimumBranching(g, bench::kIt);
        contours = r.contours;
        weight = 0;
        for (const auto& row : r.rows) weight += g.weight[std::size_t(row.edge)];
        benchmark::DoNotOptimize(weight);
    }
    if (weight != bench::lemonTreeWeight(g)) state.SkipWithError("tree weight differs from LEMON");
    state.counters["contours"] = contours;
}
BENCHMARK(BM_EdmondDenseContours)->Unit(benchmark::kMillisecond);

// LEMON's time on the graph of BM_EdmondDenseContours. Each pass also builds the LEMON digraph
// from the edge list, so the time is more than the search itself.
void BM_LemonDenseContours(benchmark::State& state)
{
    const WeightedEdges g = denseRandomGraph();
    for (auto _ : state) benchmark::DoNotOptimize(bench::lemonTreeWeight(g));
}
BENCHMARK(BM_LemonDenseContours)->Unit(benchmark::kMillisecond);

void BM_LemonArborescence(benchmark::State& state)
{
    Direction d;
    grafco(*d.ctx);
    const WeightedEdges g = bench::edgeListOf(*d.ctx);
    for (auto _ : state) benchmark::DoNotOptimize(bench::lemonTreeWeight(g));
}
BENCHMARK(BM_LemonArborescence)->Unit(benchmark::kMillisecond);

// Times the weighting, the making of the edge list and the tree search together, as one direction
// needs them.
void BM_GrafcoPlusTreeSearch(benchmark::State& state)
{
    Direction d;
    for (auto _ : state) {
        // The direction is filled anew before each pass, outside the measured time, so that grafco
        // always starts from the same input and not from its own results.
        state.PauseTiming();
        bench::fillLimitDirection(*d.ctx);
        state.ResumeTiming();
        grafco(*d.ctx);
        const BranchingResult r = optimumBranching(bench::edgeListOf(*d.ctx), d.ctx->ttr.it);
        benchmark::DoNotOptimize(r.rows.data());
    }
    state.counters["chains"] = d.ctx->wrk13.ikcep;
    // The message count adds up over all passes of the loop, while the chain count is the one left
    // by the last pass.
    state.counters["messages"] = d.svc.errors;
}
BENCHMARK(BM_GrafcoPlusTreeSearch)->Unit(benchmark::kMillisecond);

// The weighting alone, with the same refill as BM_GrafcoPlusTreeSearch; the difference between the
// two is the cost of the edge list and the search.
void BM_Grafco(benchmark::State& state)
{
    Direction d;
    for (auto _ : state) {
        state.PauseTiming();
        bench::fillLimitDirection(*d.ctx);
        state.ResumeTiming();
        grafco(*d.ctx);
    }
}
BENCHMARK(BM_Grafco)->Unit(benchmark::kMillisecond);

}  // namespace

// The chain equations of the limit direction: the optimum tree as the technological
// dimensions (vertex v of the graphs is chain vertex v + 1) and its 400 drawing dimensions and
// allowances as closing links: 400 chains written to and read from the scratch file.
void BM_ChainEquations(benchmark::State& state)
{
    Direction d;
    StructureContext& ctx = *d.ctx;
    grafco(ctx);
    const BranchingResult tree = optimumBranching(bench::edgeListOf(ctx), ctx.ttr.it);
    for (const TreeRow& r : tree.rows) {
        // A tree has one edge into each vertex but the root, so the head can serve as the row
        // number. An edge from 0 to 5 fills row 5 with 1 and 6.
        ctx.ttr.th1[r.head] = i16(r.tail + 1);
        ctx.ttr.tk1[r.head] = i16(r.head + 1);
    }
    ctx.common.ik = bench::kDrawing;
    ctx.ttr.iz = i16(bench::kIt - bench::kDrawing);
    for (int i = 1; i <= bench::kIt; ++i) {
        const int a = ctx.tmr.gkh[i] + 1, b = ctx.tmr.gkk[i] + 1;
        if (i <= bench::kDrawing) {
            ctx.ttr.kh1[i] = i16(a);
            ctx.ttr.kk1[i] = i16(b);
            ctx.common.p[i] = 10.0f;
        } else {
            // The allowances follow the drawing dimensions in the graph but have tables of their
            // own counted from 1: link 101 goes to place 1, link 400 to place 300.
            ctx.ttr.zhet[i - bench::kDrawing] = i16(a);
            ctx.ttr.zket[i - bench::kDrawing] = i16(b);
            ctx.ttr.zt[i - bench::kDrawing] = 0.5f;
        }
    }
    // The tree and the closing links are set up only once; each pass works out the chains with
    // prcepi before loadtmr is called, and both are in the measured time.
    for (auto _ : state) {
        prcepi(ctx);
        loadtmr(ctx);
    }
    state.counters["messages"] = d.svc.errors;
}
BENCHMARK(BM_ChainEquations)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
