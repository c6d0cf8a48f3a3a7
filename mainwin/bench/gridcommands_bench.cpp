// mainwin/bench/gridcommands_bench.cpp: the row commands and undo and redo of the main window on a
// technology grid at the row limit, run by name through the window's command table with the views
// repainted from the grid, as a user's click runs them.
#include "mainwin/tests/mainwin_test_support.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "testsupport/tvl_qt_app.h"

#include <QTabWidget>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tvl;
using namespace tvl::testing;

/// 1590 filled rows: the grid holds 1591 rows with its header, so an insert stays below the limit.
constexpr int kRows = 1590;

struct Fixture {
    Scratch dir{"bench"};
    RecordingMessageWindow window;
    RecordingExit exit;
    TMessageService messages{window, exit};
    TIniFile prm;
    TTVLMainForm form{(qtApp(), messages), dir.systemDir(), &prm};
    Fixture()
    {
        form.controller().folders().setNewProjectsDir((dir.path / "projects").string());
        form.setExitProgram([](int) {});
        form.FormShow({});
        TTKR_TTR t;
        t.maxRow = kRows;
        for (int r = 1; r <= kRows; ++r) {
            t.at(iTTR_NOP, r) = std::to_string(5 * (1 + r / 40));
            t.at(iTTR_TH, r) = std::to_string(1 + r % 60);
            t.at(iTTR_TK, r) = std::to_string(2 + r % 60);
            t.at(iTTR_NOM, r) = "D" + std::to_string(20 + r % 50) + ".5";
            t.at(iTTR_BO, r) = "0.1";
            t.at(iTTR_HO, r) = "-0.1";
            t.at(iTTR_IT, r) = "12";
            t.at(iTTR_Zmin, r) = "0.3";
        }
        form.controller().LoadTABLEtoGrid(form.controller().grid(indTableTTR), t, false);
        form.pageControl()->setCurrentIndex(indTableTTR);
        QTableView* v = form.gridView(indTableTTR);
        v->setCurrentIndex(v->model()->index(kRows / 2, 1));
    }
    void run(const char* name) { form.commands().trigger(QString::fromLatin1(name)); }
};

Fixture& fixture()
{
    static auto* f = new Fixture;
    return *f;
}

void BM_Grid_Insert(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.run("Grid_Insert");
        state.PauseTiming();
        state.counters["rows"] = f.form.controller().gridCells(indTableTTR).rowCount();
        f.run("Grid_Delete");
        state.ResumeTiming();
    }
}

void BM_Grid_Delete(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.run("Grid_Delete");
        state.PauseTiming();
        f.run("Grid_Insert");
        state.ResumeTiming();
    }
}

void BM_Grid_Undo(benchmark::State& state)
{
    Fixture& f = fixture();
    f.run("Grid_Insert");
    for (auto _ : state) {
        f.run("Grid_Undo");
        state.PauseTiming();
        f.run("Grid_Redo");
        state.ResumeTiming();
    }
}

void BM_Grid_Redo(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.run("Grid_Undo");
        state.ResumeTiming();
        f.run("Grid_Redo");
    }
}

// Each point of a grid's history is a full copy, so the runs are kept short and repeated: the
// median of the repetitions is the figure to read.
BENCHMARK(BM_Grid_Insert)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Grid_Delete)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Grid_Undo)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Grid_Redo)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
