// mainwin/bench/mainwin_bench.cpp: the main window shown with each shipped sample project, and a
// calculation from the window's command to the results page with the real core. The largest
// sample is stepped_shaft (16 surfaces, 14 drawing and 41 technology rows).
#include "mainwin/bench/bench_program.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "model/tvl_grid_itemmodel.h"
#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace tvl;
namespace fs = std::filesystem;

// Times a window opening and a calculation for each sample project found on disk, so a new sample
// needs no code here. main turns the sorted list from samples() into two benchmarks per file and
// passes each the sample's path. Each benchmark function makes its own Bench, copies the sample
// into the temporary projects folder and opens that copy through FormShow, which leaves the
// shipped file out of the run.
struct Bench : bench::BenchProgram {
    std::string copy(const std::string& sample)
    {
        const std::string f = dir.path().toStdString() + "/p/" + fs::path(sample).filename().string();
        fs::copy_file(sample, f, fs::copy_options::overwrite_existing);
        return f;
    }
};

std::vector<std::string> samples()
{
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(std::string(TVL_BIN_DIR) + "/EXT/SAMPLES"))
        if (e.path().extension() == ".TVLq") v.push_back(e.path().string());
    // A directory is read in no set order; sorting keeps the benchmarks in the same order from run
    // to run.
    std::sort(v.begin(), v.end());
    return v;
}

void BM_WindowShownWithSample(benchmark::State& state, std::string sample)
{
    Bench b;
    const std::string f = b.copy(sample);
    for (auto _ : state) {
        // Made and destroyed inside the loop, so building and tearing down the window count in the
        // time as well as opening the project.
        TTVLMainForm form(b.messages, b.programDir, &b.prm);
        form.setExitProgram([](int) {});
        form.show();
        form.FormShow(QString::fromStdString(f));
        QApplication::processEvents();
        benchmark::DoNotOptimize(form.gridModel(1)->rowCount());
    }
}

void BM_CalculationToResultsPage(benchmark::State& state, std::string sample)
{
    Bench b;
    const std::string f = b.copy(sample);
    // One window serves all iterations, so opening the project stays out of the time. It is
    // declared after b because it uses b's services and has to be destroyed first.
    TTVLMainForm form(b.messages, b.programDir, &b.prm);
    form.setExitProgram([](int) {});
    form.show();
    form.FormShow(QString::fromStdString(f));
    for (auto _ : state) {
        form.commands().trigger(QStringLiteral("MakeCalc_0"));
        if (form.pageControl()->currentIndex() != indPageREZ || form.resultsView()->document()->isEmpty()) {
            state.SkipWithError("the calculation did not reach the results page");
            break;
        }
        // A run that stopped on an error would measure a shorter path.
        if (!form.controller().lastWarning().errCODE.empty()) {
            state.SkipWithError(("the calculation stopped on " + form.controller().lastWarning().errCODE).c_str());
            break;
        }
        QApplication::processEvents();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is made, since the platform plugin is chosen in its constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const std::string& s : samples()) {
        const std::string n = fs::path(s).stem().string();
        // For stepped_shaft.TVLq the name is WindowShownWithSample/stepped_shaft, which a
        // benchmark filter can select.
        benchmark::RegisterBenchmark(("WindowShownWithSample/" + n).c_str(), BM_WindowShownWithSample, s)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("CalculationToResultsPage/" + n).c_str(), BM_CalculationToResultsPage, s)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
