// reports/bench/rezultsdiff_bench.cpp: the comparison the main window makes after every run, on
// report texts of the size a project at its limits writes (8,000 lines).
#include "reports/tnvx_rezultsdiff.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

namespace {

using namespace tvl::reports;

/// A report of `n` lines: blank lines and headings that every run writes alike, and value lines
/// that carry the run's numbers (`run` changes every one of them).
QStringList report(int n, int run)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (i % 5 == 0)
            out << QString();
        else if (i % 5 == 1)
            out << QStringLiteral("  Технологические размеры.   Опер  Нач  Кон  Номинал");
        else
            out << QStringLiteral(" L%1  %2  %3  %4.%5 +0.019")
                       .arg(i)
                       .arg(i % 97)
                       .arg(i % 89)
                       .arg(20 + i % 300)
                       .arg(run);
    }
    return out;
}

void compare(benchmark::State& state, const QStringList& current, const QStringList& saved)
{
    for (auto _ : state) {
        TRezultsDiffModel m;
        m.LoadRezult1(current);
        m.LoadRezult2(saved);
        m.Compare();
        benchmark::DoNotOptimize(m.diff().Count());
    }
}

void BM_AgainstOneLine(benchmark::State& state) { compare(state, report(8000, 1), {QStringLiteral("x")}); }
void BM_WhollyChanged(benchmark::State& state) { compare(state, report(8000, 1), report(8000, 2)); }
void BM_Unchanged(benchmark::State& state) { compare(state, report(8000, 1), report(8000, 1)); }
void BM_TenLinesChanged(benchmark::State& state)
{
    QStringList saved = report(8000, 1);
    for (int i = 2; i < 8000; i += 800) saved[i] += QStringLiteral(" *");
    compare(state, report(8000, 1), saved);
}

/// The engine alone on hashes: one side a single line, the other 8,000 lines that differ from it.
void BM_EngineAgainstOneLine(benchmark::State& state)
{
    std::vector<std::uint32_t> a(8000), b{7};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = std::uint32_t(100 + i);
    for (auto _ : state) {
        TDiff d;
        d.Execute(a, b);
        benchmark::DoNotOptimize(d.Count());
    }
}

}  // namespace

BENCHMARK(BM_AgainstOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhollyChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenLinesChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAgainstOneLine)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
