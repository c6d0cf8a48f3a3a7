// Benchmarks of the technological model board: building the board of the largest sample
// projects and of a generated 100-operation project, and painting one sketch.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "board/tests/ktm_cad_names.h"
#include "board/tests/ktm_generated_project.h"
#include "board/tvl_nvxplato.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"

namespace {

namespace fs = std::filesystem;
using namespace tvl;

// Takes the messages of loading and building without showing them and only counts them. The ports
// hold a plain pointer to it, so it has to outlive their use.
struct Quiet : TPlatoMessages {
    int count = 0;
    void warning(const std::string&, const std::string&) override { ++count; }
    void error(const std::string&, const std::string&) override { ++count; }
    void errorBox(const std::string&, const std::string&) override { ++count; }
    void popUp(const std::string&, const std::string&, int) override { ++count; }
};

// Input of one board. generated100() does not set the mode and relies on the read/write default.
struct Loaded {
    TSurfAndCTRdef def;
    TarrDimensionSet dims;
    TKTM_EDIT_MODE mode = TKTM_EDIT_MODE::ktm_Opers_ReadWrite;
};

/// The core run on a copy of a sample (or on the generated 100-operation project, "shaft100"),
/// and the model files read back.
Loaded loadSample(const std::string& sample, TKTM_EDIT_MODE mode)
{
    // The benchmark library may call one benchmark function several times while it settles the
    // iteration count; the cache keeps the core from running again each time. The key is the
    // sample alone, so a sample must be requested with one mode only: the first mode stays in the
    // stored entry.
    static std::map<std::string, Loaded> cache;
    if (auto it = cache.find(sample); it != cache.end()) return it->second;
    // The process id keeps simultaneous runs apart; remove_all clears what an earlier process with
    // the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("tvl_ktm_bench_" + sample + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path work = dir / "work";
    if (sample == "shaft100")
        ktmtest::writeHundredOperationShaft(work);
    else
        fs::copy(fs::path(TVL_TESTDATA_DIR) / "samples" / sample, work, fs::copy_options::recursive);
    QProcess core;
    core.setWorkingDirectory(QString::fromStdString(dir.string()));
    core.start(QString::fromStdString(std::string(TVL_BIN_DIR) + "/dimsolv-Q"),
               {QString::fromStdString(work.string() + "/"), "TIRVELO.REZ", ""});
    // Blocks for up to 60 seconds, because the model files are read right afterwards.
    core.waitForFinished(60000);
    Quiet q;
    TPlatoPorts ports;
    ports.messages = &q;
    TPlatoLoadSettings s;
    s.contourFile = work / "TIRVELO.CTR";
    s.dimensionFile = work / "TIRVELO.DIM";
    TNvxPlatoModel m;
    m.LoadSurfaceseAndContourListFromCTRorLTRFile(true, mode, s, ports);
    if (fs::exists(s.dimensionFile)) m.LoadDimensionsFromFileDIM(s, ports);
    // Only after both files were read; from here on the data lives in the model alone.
    fs::remove_all(dir);
    Loaded l{m.SurfAndCTRdef, m.arrDimensionSet, mode};
    cache[sample] = l;
    return l;
}

/// A stepped shaft of 12 steps machined in 100 operations, each with 12 dimensions (a denser
/// board than the core-made one).
Loaded generated100()
{
    Loaded l;
    // Appends one contour line. Odd surface numbers (the faces) get direction 1, even ones (the
    // diameters and number 100) get 2.
    auto seg = [&](int oper, int sid, int attr, int type, double x1, double y1, double x2, double y2) {
        TCTRline c;
        c.operationID = oper;
        c.sID = sid;
        c.sAttr = attr;
        c.stype = type;
        c.coordDir = sid % 2 ? 1 : 2;
        c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
        l.def.AllLinesViaOperations.push_back(c);
    };
    // Two fixed numbers and 5, 10 ... 490 make the 100 operations.
    std::vector<int> opers{-1000, 0};
    for (int i = 1; i <= 98; ++i) opers.push_back(i * 5);
    for (std::size_t k = 0; k < opers.size(); ++k) {
        const int o = opers[k];
        l.def.OperationsUnicList.push_back(o);
        // Falls from 2.00 for the first operation to 0.02 for the last, so each contour lies
        // slightly inside the one before.
        const double grow = 0.02 * double(opers.size() - k);
        seg(o, 100, 1, 4, 240, 0, 0, 0);
        double x = 0, r = 40 + grow;
        for (int step = 0; step < 12; ++step) {
            // Steps 0 to 11 number the faces 1, 3 ... 23 and the diameters 2, 4 ... 24; the
            // closing face after the loop is 25.
            const int face = 1 + 2 * step, dia = 2 + 2 * step;
            // Radii drop by 1 and 2 in turn, 18 over the twelve steps: from 40 to 22, plus the
            // operation's allowance.
            const double nr = r - (step % 2 ? 2 : 1);
            // From the third operation on, steps 0, 3, 6 and 9 carry attribute 25 instead of 1.
            // The first face starts at the axis, y = 0.
            seg(o, face, k >= 2 && step % 3 == 0 ? 1 + 8 + 16 : 1, 6, x, step ? r + 1 : 0, x, r);
            seg(o, dia, 1, 7, x, r, x + 20, r);
            x += 20;
            r = nr;
        }
        seg(o, 25, 1, 6, x, r + 1, x, 0);
        for (int d = 0; d < 12; ++d) {
            TDimensionSet ds;
            ds.iNOP = o;
            ds.iNR = 1;
            // Face 3 + 2d stands at x = 20(d + 1), which is the nominal set below: d = 0 gives
            // face 3 at 20, d = 11 gives face 25 at 240.
            ds.iKR = 3 + 2 * d;
            ds.iDTYPE = 3;
            ds.sDNAME = "L1." + std::to_string(d + 1);
            ds.sNOM = std::to_string(20 * (d + 1)) + ".00";
            ds.sBO = "+0.1";
            ds.sHO = "-0.1";
            ds.iSEQNO = d + 1;
            // Unique over the whole project: 1 to 12 for the first operation, 1189 to 1200 for the
            // last.
            ds.iIDTTRRAW = int(k) * 12 + d + 1;
            ds.rMETRIX = float(-10 - 4 * d);
            l.dims.DIMs.push_back(ds);
        }
    }
    l.def.MAXpointX = 240;
    l.def.MAXpointY = 41;
    return l;
}

// Shared body of the board benchmarks. Only the loop over the state is timed; loading or
// generating the input happens before the call.
void BuildBoard(benchmark::State& state, const Loaded& l)
{
    Quiet q;
    TKTMPorts p;
    p.messages = &q;
    p.operationAlias = ktmtest::cadOperationAlias;
    TKTMSettings s;
    s.mode = l.mode;
    // Declared outside the loop so that the last board is still there for the sketch counter.
    std::unique_ptr<TKTMFrame> k;
    for (auto _ : state) {
        MakeTirveloKTMplatoWithScrollBoxAndRichMemo(k, l.def, l.dims, s, p);
        // Keeps the compiler from dropping a result that the loop does not otherwise use.
        benchmark::DoNotOptimize(k.get());
    }
    state.counters["sketches"] = k ? k->OperCount() : 0;
    state.counters["lines"] = double(l.def.AllLinesViaOperations.size());
    state.counters["dimensions"] = double(l.dims.DIMs.size());
}

void BM_BuildBoard_cmd2_sketches(benchmark::State& st)
{
    BuildBoard(st, loadSample("cmd2_sketches", TKTM_EDIT_MODE::ktm_Opers_ReadWrite));
}
void BM_BuildBoard_cmd5_stage_board(benchmark::State& st)
{
    BuildBoard(st, loadSample("cmd5_stage_board", TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW));
}
void BM_BuildBoard_core_100_operations(benchmark::State& st)
{
    BuildBoard(st, loadSample("shaft100", TKTM_EDIT_MODE::ktm_Opers_ReadWrite));
}
void BM_BuildBoard_dense_100_operations(benchmark::State& st)
{
    // Static, so repeated calls of this function by the library generate the project once.
    static const Loaded l = generated100();
    BuildBoard(st, l);
}

// Times painting alone: the board is built once before the loop, and each pass clears and repaints
// the same image.
void BM_PaintSketch(benchmark::State& state)
{
    static const Loaded l = generated100();
    Quiet q;
    TKTMPorts p;
    p.messages = &q;
    p.operationAlias = ktmtest::cadOperationAlias;
    p.metrics = std::make_shared<TQtTextMetrics>();
    std::unique_ptr<TKTMFrame> k;
    MakeTirveloKTMplatoWithScrollBoxAndRichMemo(k, l.def, l.dims, {}, p);
    k->SelectActiveOperIndex(50);
    QImage img(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        // Painter and canvas live for one pass; the canvas, declared later, goes first, and
        // painting on the image has ended before the next fill.
        QPainter painter(&img);
        TQPainterBoardCanvas c(painter);
        k->MainFrameEntityPaint(c);
        k->PaintControls(c);
    }
    state.counters["labels"] = double(k->VisibleLabels().size());
}

// The macros register the functions before main() runs; times are reported in milliseconds.
BENCHMARK(BM_BuildBoard_cmd2_sketches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBoard_cmd5_stage_board)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBoard_core_100_operations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBoard_dense_100_operations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSketch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin when constructed.
    // Offscreen needs no display; a value already set by the user wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Exists before the benchmarks run, since drawing text with QPainter needs a QGuiApplication.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
