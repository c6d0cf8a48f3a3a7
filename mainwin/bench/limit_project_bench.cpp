// mainwin/bench/limit_project_bench.cpp: the main window on a project at its declared limits (300
// surfaces, 1600 technology rows; the file written by the fixtures' generator): opening it (to the
// first paint of its grid), calculating it with the real core to the results page (with the
// largest gap of the event loop meanwhile), filling the results page alone, and one cell typed
// into the technology grid. A calculation ends when its report is on the results page whole
// (the page fills a long report in slices between the window's events).
// Run build/bin/tvl_limit_project_bench (offscreen); report medians with
// --benchmark_repetitions=N --benchmark_report_aggregates_only=true.
#include "exchange/tvl_results_document.h"
#include "mainwin/bench/bench_program.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "model/tvl_grid_itemmodel.h"
#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"
#include "tools/fixtures/window_limit_project.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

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
        form.setExitProgram([](int) {});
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
    TResultsPage& page() { return calcWindowOf(form)->resultsPage(); }
    /// The events are handled until the results page holds its report whole.
    bool filled()
    {
        QElapsedTimer clock;
        clock.start();
        while (page().isFilling() && clock.elapsed() < 10000) QApplication::processEvents();
        return !page().isFilling();
    }
    bool calculate(benchmark::State& state)
    {
        form.commands().trigger(QStringLiteral("MakeCalc_0"));
        if (form.pageControl()->currentIndex() != indPageREZ || form.resultsView()->document()->isEmpty()) {
            state.SkipWithError("the calculation did not reach the results page");
            return false;
        }
        if (!filled()) {
            state.SkipWithError("the results page was not filled in within 10 s");
            return false;
        }
        if (!form.controller().lastWarning().errCODE.empty()) {
            state.SkipWithError(("the calculation stopped on " + form.controller().lastWarning().errCODE).c_str());
            return false;
        }
        QApplication::processEvents();
        return true;
    }
    OpenWindow()
    {
        form.setExitProgram([](int) {});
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
    const TResultsView& results = w.form.controller().calc().results;
    state.counters["lines"] = double(results.lines.size());
    for (auto _ : state) {
        w.page().showResults(results);
        if (!w.filled()) {
            state.SkipWithError("the results page was not filled in within 10 s");
            break;
        }
        QApplication::processEvents();
    }
}

/// Notes that the watched widget got a paint event once `ready` says its content is there.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(std::function<bool()> ready) : m_ready(std::move(ready)) {}
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_ready()) seen = true;
        return false;
    }

private:
    std::function<bool()> m_ready;
};

/// From the start of opening the limit project to the end of the first paint of a grid of the
/// window with the project's rows in it.
void BM_FirstPaintOfLimitProject(benchmark::State& state)
{
    Bench b;
    for (auto _ : state) {
        TTVLMainForm form(b.messages, b.programDir, &b.prm);
        form.setExitProgram([](int) {});
        form.resize(1280, 900);
        form.show();
        QApplication::processEvents();
        PaintSeen paint(
            [&form] { return form.gridModel(indTableTTR)->rowCount() >= tvl_fixtures::kWindowTechnologyRows; });
        for (int g = 0; g < kMainGridCount; ++g) form.gridView(g)->viewport()->installEventFilter(&paint);
        QElapsedTimer clock;
        clock.start();
        form.FormShow(QString::fromStdString(b.project));
        // The events are handled until the batch that painted the grid has ended.
        while (!paint.seen && clock.elapsed() < 10000) QApplication::processEvents();
        const qint64 painted = clock.nsecsElapsed();
        for (int g = 0; g < kMainGridCount; ++g) form.gridView(g)->viewport()->removeEventFilter(&paint);
        if (!paint.seen || form.gridModel(indTableTTR)->rowCount() < tvl_fixtures::kWindowTechnologyRows) {
            state.SkipWithError("no grid of the project was painted");
            break;
        }
        if (!b.quiet(state, "opening")) break;
        state.SetIterationTime(double(painted) / 1e9);
        form.close();
    }
}

/// The main thread's own CPU time so far (ns).
qint64 threadCpuNs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

/// A calculation of the limit project from the window, to the results page, while a timer counts
/// its ticks: the largest time between two ticks (from the command's start to a quarter of a
/// second after the page holds the report, so work the window leaves for later counts too) is the longest the
/// window did not answer, and the main thread's own CPU time within that gap is what the window
/// itself spent there (the rest is the machine's load). The main thread's CPU over the whole
/// calculation is counted too.
void BM_EventLoopGapDuringLimitCalculation(benchmark::State& state)
{
    OpenWindow w;
    if (!w.b.quiet(state, "opening")) return;
    double largestMs = 0, largestCpuMs = 0, wholeCpuMs = 0, ticks = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0, gap = 0, gapCpu = 0;
        qint64 lastCpu = threadCpuNs();
        const qint64 startCpu = lastCpu;
        auto tick = [&] {
            const qint64 now = clock.nsecsElapsed(), cpu = threadCpuNs();
            if (now - last > gap) {
                gap = now - last;
                gapCpu = cpu - lastCpu;
            }
            last = now;
            lastCpu = cpu;
        };
        QTimer timer;
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            tick();
            ++ticks;
        });
        timer.start();
        clock.start();
        const bool done = w.calculate(state);
        QEventLoop settle;
        QTimer::singleShot(250, &settle, &QEventLoop::quit);
        settle.exec();
        tick();
        timer.stop();
        if (!done) break;
        largestMs = std::max(largestMs, double(gap) / 1e6);
        largestCpuMs = std::max(largestCpuMs, double(gapCpu) / 1e6);
        wholeCpuMs = std::max(wholeCpuMs, double(lastCpu - startCpu) / 1e6);
    }
    state.counters["largest_gap_ms"] = largestMs;
    state.counters["largest_gap_main_cpu_ms"] = largestCpuMs;
    state.counters["main_cpu_ms"] = wholeCpuMs;
    state.counters["ticks"] = benchmark::Counter(ticks, benchmark::Counter::kAvgIterations);
}

/// One value typed into a cell of the technology grid at the limit, as a user does: the cell's
/// editor opens, takes the text and commits it with Return, and the window repaints.
void BM_OneCellEditAtTheLimit(benchmark::State& state)
{
    OpenWindow w;
    if (!w.b.quiet(state, "opening")) return;
    w.form.pageControl()->setCurrentIndex(indTableTTR);
    QTableView* view = w.form.gridView(indTableTTR);
    QApplication::processEvents();
    const QModelIndex at = view->model()->index(tvl_fixtures::kWindowTechnologyRows / 2, iTTR_Zmin);
    view->setCurrentIndex(at);
    view->scrollTo(at);
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        view->edit(at);
        auto* line = qobject_cast<QLineEdit*>(view->indexWidget(at));
        if (!line) {
            state.SkipWithError("the cell opened no text editor");
            break;
        }
        line->setText(QString::number(0.3 + 0.01 * (++n % 7), 'f', 2));
        QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(line, &ret);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!w.b.quiet(state, "editing")) return;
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
    benchmark::RegisterBenchmark("FirstPaintOfLimitProject", BM_FirstPaintOfLimitProject)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("EventLoopGapDuringLimitCalculation", BM_EventLoopGapDuringLimitCalculation)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OneCellEditAtTheLimit", BM_OneCellEditAtTheLimit)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
