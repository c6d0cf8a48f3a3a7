// mainwin/bench/limit_project_bench.cpp: the main window on a project at its declared limits (300
// surfaces, 1600 technology rows; the file written by the fixtures' generator): opening it,
// calculating it with the real core to the results page, and filling the results page alone.
// Run build/bin/tvl_limit_project_bench (offscreen); report medians with
// --benchmark_repetitions=N --benchmark_report_aggregates_only=true.
#include "exchange/tvl_results_document.h"
#include "mainwin/bench/bench_program.h"
#include "mainwin/tvl_mainform.h"
#include "model/tvl_grid_itemmodel.h"
#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"
#include "tools/fixtures/window_limit_project.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tvl;
namespace fs = std::filesystem;

/// The program folder with the limit project beside it.
struct Bench : bench::BenchProgram {
    std::string project = dir.path().toStdString() + "/p/WINLIMIT.TVLq";
    Bench() { std::ofstream(project, std::ios::binary) << tvl_fixtures::windowLimitProjectText(); }
    /// Skips the benchmark when the window showed a message (the step did not run as a user's).
    bool quiet(benchmark::State& state, const char* step)
    {
        if (window.shown == 0) return true;
        state.SkipWithError((std::string(step) + " showed " + std::to_string(window.shown) +
                             " messages, the last: " + window.last.toStdString())
                                .c_str());
        return false;
    }
};

void BM_OpenLimitProject(benchmark::State& state)
{
    Bench b;
    for (auto _ : state) {
        TTVLMainForm form(b.messages, b.programDir, &b.prm);
        form.exitProgram = [](int) {};
        form.show();
        form.FormShow(QString::fromStdString(b.project));
        QApplication::processEvents();
        if (form.gridModel(indTableTTR)->rowCount() < tvl_fixtures::kWindowTechnologyRows) {
            state.SkipWithError("the technology table was not loaded whole");
            break;
        }
        if (!b.quiet(state, "opening")) break;
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
}

/// The window with the limit project open, on the results page after one calculation.
struct OpenWindow {
    Bench b;
    TTVLMainForm form{b.messages, b.programDir, &b.prm};
    bool calculate(benchmark::State& state)
    {
        form.commands().trigger(QStringLiteral("MakeCalc_0"));
        if (form.pageControl()->currentIndex() != indPageREZ || form.resultsView()->document()->isEmpty()) {
            state.SkipWithError("the calculation did not reach the results page");
            return false;
        }
        if (!form.controller().TIRVELOx.WarnErr.errCODE.empty()) {
            state.SkipWithError(("the calculation stopped on " + form.controller().TIRVELOx.WarnErr.errCODE).c_str());
            return false;
        }
        QApplication::processEvents();
        return true;
    }
    OpenWindow()
    {
        form.exitProgram = [](int) {};
        form.resize(1280, 900);
        form.show();
        form.FormShow(QString::fromStdString(b.project));
        QApplication::processEvents();
    }
};

void BM_CalculateLimitProjectToResultsPage(benchmark::State& state)
{
    OpenWindow w;
    if (!w.b.quiet(state, "opening")) return;
    for (auto _ : state)
        if (!w.calculate(state)) break;
}

void BM_FillResultsPageAtTheLimit(benchmark::State& state)
{
    OpenWindow w;
    if (!w.b.quiet(state, "opening") || !w.calculate(state)) return;
    const TResultsView& results = w.form.controller().calc.results;
    state.counters["lines"] = double(results.lines.size());
    for (auto _ : state) {
        FillResultsDocument(results, *w.form.resultsView()->document());
        QApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("OpenLimitProject", BM_OpenLimitProject)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CalculateLimitProjectToResultsPage", BM_CalculateLimitProjectToResultsPage)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FillResultsPageAtTheLimit", BM_FillResultsPageAtTheLimit)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
