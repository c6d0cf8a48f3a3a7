// mainwin/tests/workflow_samples_test.cpp: every sample command of the File menu through the real
// window and the real core: the shipped sample opens as a copy, calculates without a message box,
// its results are on the results page and tools/check-results certifies them; the typical cases
// open in the classic mode.
#include "board/tvl_ktm_form.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "chains/dimschain_askuser_calcmodeselect.h"
#include "exchange/tvl_trans_ttp_dialog.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_model.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {
using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

/// Runs a command line: its exit status and its output.
std::pair<int, std::string> run(const std::string& cmd)
{
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "cannot run the checker"};
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

/// Runs tools/check-results on a work folder: its exit status and its output.
std::pair<int, std::string> checkResults(const std::string& work)
{
    return run("python3 '" + std::string(TVL_SOURCE_DIR) + "/tools/check-results' --quiet '" + work + "' 2>&1");
}

struct SampleCommand {
    const char* name;     ///< test name
    const char* command;  ///< the command table's name of the sample command
    const char* file;     ///< the shipped file in EXT
    const char* part;     ///< the part's designation, as the report names it
    bool sketch;          ///< the part has an outline to sketch (not the one-direction assembly chain)
};

void PrintTo(const SampleCommand& s, std::ostream* os) { *os << s.command << " " << s.file; }

class SampleCommands : public ::testing::TestWithParam<SampleCommand> {};

TEST_P(SampleCommands, OpenTheShippedSampleAndCalculateIt)
{
    const SampleCommand& s = GetParam();
    Workbench w;
    const std::string shipped = kBin + "/EXT/" + s.file;
    ASSERT_TRUE(fs::is_regular_file(shipped)) << "the sample is shipped";
    const std::string before = readFileBytes(shipped);

    ASSERT_TRUE(w.trigger(s.command));
    EXPECT_EQ(w.window.shown, std::vector<std::string>{}) << "no message on opening";
    const std::string opened = w.ctl().names().file();
    ASSERT_EQ(fs::path(opened).parent_path(), fs::path(w.project("x")).parent_path()) << "the copy is open";
    EXPECT_EQ(readFileBytes(opened), before);
    // Its notes say what the part and its route are.
    EXPECT_GT(editModule(*w.form)->pages->control<QTextEdit>("mNotes")->toPlainText().size(), 60)
        << "more than the default \"Заметки\"";

    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.window.shown, std::vector<std::string>{}) << "no message box from the calculation";
    EXPECT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << "the results are shown";
    const QString report = w.results();
    EXPECT_TRUE(report.contains(QStringLiteral("Деталь: ") + QString::fromUtf8(s.part)))
        << report.left(400).toStdString();
    for (const char* code : {" W399 ", " W419 "}) EXPECT_FALSE(report.contains(QString::fromLatin1(code))) << code;

    const auto [status, out] = checkResults(w.work());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(" checks, 0 failed"), std::string::npos) << out;

    if (s.sketch) {
        // The part's sketch from its contours, turned on through the option page.
        TOptionPages* pages = editModule(*w.form)->pages;
        if (pages->control<QCheckBox>("CBContourAsList")->isChecked())
            pages->control<QCheckBox>("CBContourAsList")->click();
        if (!pages->control<QCheckBox>("CBContour_Make")->isChecked())
            pages->control<QCheckBox>("CBContour_Make")->click();
        ASSERT_TRUE(w.trigger("MakeCalc_1"));
        // Only the question whether the board of the calculation may be dropped (answered yes).
        for (const std::string& m : w.window.shown)
            EXPECT_NE(m.find("Плато активно и содержит информацию"), std::string::npos) << m;
        const cad::CtrDetailPortion sketch =
            cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(w.work() + "TIRVELO.CTR");
        EXPECT_TRUE(sketch.status.ok());
        EXPECT_GE(sketch.segSize, 4) << "the part's outline is sketched";
    }
    EXPECT_EQ(readFileBytes(shipped), before) << "the shipped file stays as it is";
}

const SampleCommand kSampleCommands[] = {
    {"reference", "LoadEtalonTVLx", "TIRVELO.ETA", "ВАЛ-СТУПЕНЧАТЫЙ", true},
    {"bush_with_contour", "LoadEtalonCTVLx", "TIRVELO.ETC", "ВТУЛКА-ФЛАНЦЕВАЯ", true},
    {"plate", "LoadEtalonFTVLx", "TIRVELO.ETF", "ПЛАСТИНА", true},
    {"bar_cutoff", "LoadEtalonPR1", "TIRVELO.ETPR1", "ПАЛЕЦ-ИЗ-ПРУТКА", true},
    {"three_contours", "LoadEtalon3TVLx", "TIRVELO.ET3", "ГИЛЬЗА-ТРИ-КОНТУРА", true},
    {"stages", "LoadEtalonPTVLx", "TIRVELO.ETP", "ВАЛ-ЭТАПЫ", true},
    {"assembly_chain", "LoadEtalonKTVLx", "TIRVELO.ETK", "УЗЕЛ-ВАЛ-ШЕСТЕРНЯ", false},
    {"conical_bush", "LoadEtalonCONETVLx", "TIRVELO.ETCONE", "ВТУЛКА-КОНИЧЕСКАЯ", true},
    {"additional_surfaces", "LoadEtalonAddSurfTVLx", "TIRVELO.ETADDSURF", "ДИСК-С-ФАСКАМИ", true},
    {"assembly_3d", "LoadEtalon3DTVLx", "TIRVELO.ET3D", "ВАЛ-ШЕСТЕРНЯ", true},
};
INSTANTIATE_TEST_SUITE_P(Samples, SampleCommands, ::testing::ValuesIn(kSampleCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// The other shipped projects (EXT/SAMPLES) follow the sample commands in the same menu.
class ShippedProjects : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedProjects, OpenAndCalculate)
{
    Workbench w;
    const std::string shipped = kBin + "/EXT/SAMPLES/" + GetParam() + ".TVLq";
    ASSERT_TRUE(fs::is_regular_file(shipped));
    ASSERT_TRUE(w.trigger((std::string("LoadEtalon_") + GetParam()).c_str()));
    ASSERT_EQ(readFileBytes(w.ctl().names().file()), readFileBytes(shipped)) << "the copy is open";
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.window.shown, std::vector<std::string>{}) << "no message box from the calculation";
    EXPECT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
    const QString report = w.results();
    for (const char* code : {" W399 ", " W419 "}) EXPECT_FALSE(report.contains(QString::fromLatin1(code))) << code;
    const auto [status, out] = checkResults(w.work());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(" checks, 0 failed"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Samples, ShippedProjects,
                         ::testing::Values("stepped_shaft", "bush_tube", "flange", "gear_blank", "taper_shaft",
                                           "chromed_plunger", "hub_forging", "pin_alternatives"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ShippedProjectsList, EveryShippedProjectIsCalculatedAbove)
{
    std::set<std::string> shipped;
    for (const auto& e : fs::directory_iterator(kBin + "/EXT/SAMPLES"))
        if (e.path().extension() == ".TVLq") shipped.insert(e.path().stem().string());
    EXPECT_EQ(shipped, (std::set<std::string>{"stepped_shaft", "bush_tube", "flange", "gear_blank", "taper_shaft",
                                              "chromed_plunger", "hub_forging", "pin_alternatives"}));
}

TEST(SampleCommandsTable, EveryCommandHasItsTestedSample)
{
    ASSERT_EQ(std::size(kSampleCommands), TTVLMainForm::kEtalonSamples.size());
    for (std::size_t i = 0; i < TTVLMainForm::kEtalonSamples.size(); ++i) {
        EXPECT_STREQ(kSampleCommands[i].command, TTVLMainForm::kEtalonSamples[i].command);
        EXPECT_STREQ(kSampleCommands[i].file, TTVLMainForm::kEtalonSamples[i].file);
    }
}

// The sample of the processing stages: its stage plan, then the calculation on the stages,
// certified as the plain calculation is.
TEST(StagesSample, PlanAndCalculationOnTheStages)
{
    Workbench w;
    ASSERT_TRUE(w.trigger("LoadEtalonPTVLx"));
    ASSERT_TRUE(w.trigger("MakeCalc_3"));
    // The plan's one question: take the stages file into the project (answered yes).
    EXPECT_EQ(w.window.shown, std::vector<std::string>{"A'TIRVELO (этапы обработки)|Загрузить и включить файл этапов "
                                                       "обработки в состав проекта?"});
    w.window.shown.clear();
    answerNextDialog<Ttvl_TransTTP_dialog>([](Ttvl_TransTTP_dialog* d) { d->bbYes->click(); });
    ASSERT_TRUE(w.trigger("MakeCalc_4"));
    EXPECT_EQ(w.window.shown, std::vector<std::string>{}) << "no message box from the calculation";
    EXPECT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
    const QString report = w.results();
    for (const char* code : {" W399 ", " W419 "}) EXPECT_FALSE(report.contains(QString::fromLatin1(code))) << code;
    const auto [status, out] = checkResults(w.work());
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(" checks, 0 failed"), std::string::npos) << out;
}

// The assembly-chain sample's design chain: the gap between the spacer's face 3 and the retaining
// ring's face 4 is its closing link; the chain runs 3 - 2 - 1 - 4 over the spacer and the gear
// (decreasing) and the shoulder-ring distance, each given with its deviations. Each method of the
// inverse task the dialog offers gives the gap the drawing asks for (0.1..0.4), and the board
// shows the chain.
struct ChainMethod {
    const char* name;
    int item;             ///< the method's item in the dialog
    const char* closing;  ///< the closing link's result line, as a pattern
};

void PrintTo(const ChainMethod& m, std::ostream* os) { *os << m.name; }

class AssemblyChainSample : public ::testing::TestWithParam<ChainMethod> {};

TEST_P(AssemblyChainSample, DesignChainRunsAndShowsTheChain)
{
    const ChainMethod& m = GetParam();
    Workbench w;
    ASSERT_TRUE(w.trigger("LoadEtalonKTVLx"));
    int offered = 0;
    answerNextDialog<Tfrm_dimschain_askuser_calcmodeselect>([&](Tfrm_dimschain_askuser_calcmodeselect* d) {
        ++offered;
        d->rgCalcMode->button(m.item)->click();
        d->BitBtn1->click();
    });
    ASSERT_TRUE(w.trigger("MakeCalc_DimChain"));
    EXPECT_EQ(offered, 1) << "the calculation kind is asked";
    EXPECT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE << "\n"
                                                       << w.results().toStdString() << "\n"
                                                       << w.window.all();
    EXPECT_FALSE(w.window.saw("Ошибка")) << w.window.all();
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << "the chain's results are shown";
    const QString report = w.results();
    EXPECT_TRUE(report.contains(QStringLiteral(" Z0=-F1-F2+F3"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression(QString::fromUtf8(m.closing)))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("WDC"))) << "no warning on the closing link\n" << report.toStdString();
    for (const char* link : {"F1 HOM= +20\\.500 BO= +-0\\.100 HO= +-0\\.264 +\\(3 -2\\)",
                             "F2 HOM= +40\\.000 BO= +0\\.000 HO= +-0\\.062 +\\(2 -1\\)",
                             "F3 HOM= +60\\.500 BO= +\\+0\\.074 HO= +0\\.000 +\\(1 -4\\)"})
        EXPECT_TRUE(report.contains(QRegularExpression(QString::fromLatin1(link)))) << link << "\n"
                                                                                    << report.toStdString();

    w.form->pageControl()->setCurrentIndex(indPagePlato);
    auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->TvlKTM(), nullptr);
    int dims = 0;
    for (const auto& o : board->TvlKTM()->OperFramesList) dims += int(o->TvlDimsDC.size());
    EXPECT_EQ(dims, 4) << "the closing link and its three links";
}

const ChainMethod kChainMethods[] = {
    {"limit_values", 0, "Z0 HOM= +0\\.000 BO= +\\+0\\.400 HO= +\\+0\\.100 +\\(3 -4\\)"},
    {"mid_values", 1, "Z0 HOM= +0\\.250 BO= +\\+0\\.150 HO= +-0\\.150 +\\(3 -4\\)"},
    {"deviations", 2, "Z0 HOM= +0\\.000 BO= +\\+0\\.400 HO= +\\+0\\.100 +\\(3 -4\\)"},
};
INSTANTIATE_TEST_SUITE_P(Methods, AssemblyChainSample, ::testing::ValuesIn(kChainMethods),
                         [](const auto& info) { return std::string(info.param.name); });

// The reference sample's surface table holds the real part: the normaliser, given the table's
// outline, keeps its four diameters apart instead of merging them into one cylinder.
TEST(ReferenceSample, NormaliserKeepsTheStepsOfTheShaft)
{
    Workbench w;
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    ASSERT_TRUE(w.trigger("M_SURF_Abris"));
    const std::string ltr = w.work() + "TIRVELO.LTR";
    ASSERT_TRUE(fs::exists(ltr)) << "the outline of the surfaces table " << ::testing::PrintToString(w.window.shown);
    const auto [status, out] = run("'" + kBin + "/Tirvelo_RaduVeriz' '" + ltr + "' --CTR 2>&1");
    ASSERT_EQ(status, 0) << out;
    const cad::CtrDetailPortion part = cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(ltr + ".out.ctr");
    ASSERT_TRUE(part.status.ok());
    std::set<long> levels, faces;
    for (int i = 0; i < part.segSize; ++i) {
        const TCTRline& l = part.SurfsCTR_ONE_oper_Data[std::size_t(i)];
        if (l.y1 == l.y2 && l.x1 != l.x2 && std::lround(l.y1 * 100) != 0) levels.insert(std::lround(l.y1 * 100));
        if (l.x1 == l.x2 && l.y1 != l.y2) faces.insert(std::lround(l.x1 * 100));
    }
    EXPECT_EQ(levels.size(), 4u) << "D25, D30, D40 and D50 stay apart";
    EXPECT_EQ(faces.size(), 8u) << "the two ends and the six shoulders";
}

TEST(TypicalCases, OpenInTheClassicMode)
{
    Workbench w;
    w.ctl().folders().setProjectsDir(w.dir.dir() + "projects");
    fs::create_directories(w.dir.dir() + "projects/Примеры");
    std::ofstream(w.dir.dir() + "projects/Примеры/case.TVLx") << "[OPTIONS]\r\n";
    // A sample command leaves the integration mode set.
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    ASSERT_EQ(w.ctl().model().extTVLprj(), ".TVLq");
    std::string modeAtDialog;
    QString asked;
    w.form->fileDialogs().setOpenDialog([&](const QString& dir, bool) {
        modeAtDialog = w.ctl().model().extTVLprj();
        asked = dir;
        return QString();
    });
    ASSERT_TRUE(w.trigger("LoadTypicalCases"));
    EXPECT_EQ(modeAtDialog, ".TVLx") << "the dialog opens in the classic mode";
    EXPECT_EQ(asked, QString::fromStdString(w.dir.dir() + "projects/") + QStringLiteral("Примеры"));
}

// No typical case is shipped: the command says so instead of showing an empty folder, and the
// project open stays as it was.
TEST(TypicalCases, WithoutAnyTheUserIsToldSo)
{
    Workbench w;
    w.ctl().folders().setProjectsDir(w.dir.dir() + "projects");
    fs::create_directories(w.dir.dir() + "projects/Примеры");
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    const std::string open = w.ctl().names().file();
    w.window.shown.clear();
    bool dialog = false;
    w.form->fileDialogs().setOpenDialog([&](const QString&, bool) {
        dialog = true;
        return QString();
    });
    ASSERT_TRUE(w.trigger("LoadTypicalCases"));
    EXPECT_FALSE(dialog) << "no open dialog on an empty folder";
    EXPECT_TRUE(w.window.saw("Примеров типовых ситуаций нет")) << w.window.all();
    EXPECT_EQ(w.ctl().names().file(), open);
    EXPECT_EQ(w.ctl().model().extTVLprj(), ".TVLq") << "the mode of the open project stays";
}

}  // namespace
