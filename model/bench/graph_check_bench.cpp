// model/bench/graph_check_bench.cpp: the tree check of the dimension list on the largest ladder
// (a cycle to find) and on a tree of the same size (none), as the project check runs it.
#include "model/tests/graph_ladder.h"
#include "model/tvl_tnvx_tkr_graph_check.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tvl;

void BM_LadderWithAPendantStart(benchmark::State& state)
{
    TIntArr NR, KR;
    tvl::graph_samples::laddersWithAPendant(NR, KR);
    for (auto _ : state) {
        TGraphErrKind kind = _gerr_NO_;
        benchmark::DoNotOptimize(Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(NR, KR, kind));
    }
}
BENCHMARK(BM_LadderWithAPendantStart)->Unit(benchmark::kMillisecond);

void BM_TreeOfTheSameSize(benchmark::State& state)
{
    TIntArr NR, KR;
    for (int i = 1; i < 598; ++i) {
        NR.push_back(tvl::graph_samples::ladderSurface(i / 2));
        KR.push_back(tvl::graph_samples::ladderSurface(i));
    }
    for (auto _ : state) {
        TGraphErrKind kind = _gerr_NO_;
        benchmark::DoNotOptimize(Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(NR, KR, kind));
    }
}
BENCHMARK(BM_TreeOfTheSameSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
