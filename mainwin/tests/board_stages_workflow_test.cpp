// mainwin/tests/board_stages_workflow_test.cpp: the stage outline pressed through the main
// window's command with the real calculation core beside it: the stage-board run, the stages file,
// the stage board and the board window on the stage picked.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"

#include "board/tvl_etaps_ktm.h"
#include "board/tvl_ktm_form.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "exchange/tvl_planet.h"
#include "mainwin/tvl_calc_window.h"
#include "model/tvl_grid_itemmodel.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

/// The main window in a program folder that holds the real core and its data, with a copy of the
/// window tests' sample project; every message is recorded.
struct Bench : BasicWorkbench<RecordingWindow> {
    Bench() : BasicWorkbench(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "stages") {}
    std::string openSample(const std::string& name = "shaft_1251.TVLq")
    {
        const std::string f = BasicWorkbench::openSample("shaft_1251.TVLq", name);
        QCoreApplication::processEvents();
        window.shown.clear();
        return f;
    }
};

/// The operation ids of a contour file's portions, in file order.
std::vector<int> portionsOf(const std::string& file)
{
    std::vector<int> out;
    const auto bytes = cad::ReadWholeFile(file);
    if (!bytes) return out;
    const auto lines = cad::SplitLines(*bytes);
    for (std::size_t i = 0; i < lines.size();) {
        const auto h = cad::read_CTR_header(lines[i]);
        if (!h) break;
        out.push_back(h->operationID);
        i += 1 + std::size_t(h->segSize);
    }
    return out;
}

/// The plan grid's cells as the plan table reads them.
TPlanGrid planGridOf(const TStringGridModel& g)
{
    TPlanGrid grid(std::size_t(g.rowCount()), std::vector<std::string>(std::size_t(g.colCount())));
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) grid[std::size_t(r)][std::size_t(c)] = g.cell(c, r);
    return grid;
}

class StageOutline : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(kBin + "/dimsolv-Q")) << "dimsolv-Q is not built in " << kBin; }
};

// The engineer builds the processing stages, then looks at them on the stage board: the command
// runs the core in the stage-board mode, the stage board shows a picture per stage, and the board
// window opens on the stage picked there.
TEST_F(StageOutline, StagesOfThePlanOpenOnTheStageBoard)
{
    Bench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_3"));
    ASSERT_TRUE(w.window.saw("Загрузить и включить файл этапов обработки в состав проекта?")) << w.window.all();
    ASSERT_GT(w.form->gridModel(indTablePLN)->rowCount(), 1);
    w.window.shown.clear();

    int pictures = 0;
    std::map<int, std::size_t> stageLines;
    bool asked = false;
    answerNextDialog<TETAPS_KTM>([&](TETAPS_KTM* d) {
        asked = true;
        pictures = d->imgCount();
        for (int p = -1; p <= 12; ++p) stageLines[p] = d->lines(p).size();
        // The engineer picks the first machining stage ("MO.1", position 1) by its button.
        d->SpeedButtonClickOrImageDblClick(1);
    });
    ASSERT_TRUE(w.trigger("M_PLN_Abris"));
    EXPECT_TRUE(asked) << "the stage board was not shown\n" << w.window.all();
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPagePLN);
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_UNLOAD_GPLN_TO_PLAN_PLN_AND_RUN_DIMSOLV_FOR_MAKE_ETAPS_PLATO);
    EXPECT_FALSE(w.window.saw("пока недоступна")) << w.window.all();

    // The core wrote the part and one portion per stage of the plan; the stages file repeats them
    // and fills every missing stage up to the twelfth with the stage before it.
    const std::string contour = w.work() + "TIRVELO.LTR";
    const std::vector<int> core = portionsOf(contour);
    ASSERT_GE(core.size(), 3u) << contour;
    EXPECT_EQ(core.front(), -1000);
    const std::vector<int> stages = portionsOf(w.work() + "TIRVELO.ETR");
    ASSERT_EQ(stages.size(), 13u);
    EXPECT_EQ(stages.front(), -1000);
    for (int k = 1; k <= 12; ++k) {
        const bool written = std::find(core.begin(), core.end(), k) != core.end();
        EXPECT_EQ(stages[std::size_t(k)], written ? k : -k) << "stage " << k;
    }

    // The stage board had the lines of every stage the core wrote.
    EXPECT_GT(pictures, 0);
    for (int k : core) {
        if (k >= 1 && k <= 12) {
            EXPECT_GT(stageLines[k - 1], 0u) << "stage " << k;
        }
    }

    // The board window shows the sketch of the stage picked, in stage mode.
    auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    ASSERT_NE(board->TvlKTM(), nullptr);
    EXPECT_EQ(board->TvlKTM()->KTM_ETAPS_mode, TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW);
    EXPECT_EQ(board->TvlKTM()->OperCount(), 13);
    EXPECT_EQ(board->rgOpers().itemIndex(), 2);
    ASSERT_NE(board->activeOper(), nullptr);
    EXPECT_EQ(board->activeOper()->operAlias, "MO.1");
    EXPECT_FALSE(board->activeOper()->TvlSurfsDC.empty()) << "the stage sketch has its surfaces";
    EXPECT_TRUE(board->rgOpers().btExportToETAPS_TABLE()->isVisibleTo(board)) << "the stage export is offered";

    // Each surface of the stage sketch carries the grade the plan gives it at that stage.
    TStringGridModel& g = w.ctl().gridCells(indTablePLN);
    TPlanTable plan;
    ASSERT_GE(plan.DownloadGridPLNtoArrPLN(planGridOf(g)), 2);
    int graded = 0;
    for (const auto& surf : board->activeOper()->TvlSurfsDC) {
        const int n = surf->ID ? std::atoi(surf->ID->text.c_str()) : 0;
        const int it = plan.getETAPS_TABLE_IT(2, n);
        if (n < 1 || it == -10000) continue;
        std::int32_t shown = 0;
        float zmin = 0;
        surf->GetEtaps_IT_Zmin_Params(shown, zmin);
        EXPECT_EQ(shown, it) << "surface " << n;
        ++graded;
    }
    EXPECT_GT(graded, 0) << "the plan grades the surfaces of the stage";

    // The engineer changes the grade of a machined surface on the sketch and saves the stage back
    // into the plan grid.
    TSurfTvlDC* machined = nullptr;
    for (const auto& surf : board->activeOper()->TvlSurfsDC)
        if (!machined && surf->ID && (surf->SurfAttr & attr_MACHINING) && std::atoi(surf->ID->text.c_str()) >= 1)
            machined = surf.get();
    ASSERT_NE(machined, nullptr);
    const int n = std::atoi(machined->ID->text.c_str());
    machined->SetEtaps_IT_Zmin_Params(9, 0.25f);
    w.ctl().setGRIDEDITFLAG_OFF();
    board->rgOpers().btExportToETAPS_TABLE()->click();
    EXPECT_TRUE(w.window.saw("Будет проведен перенос данных из графического плато")) << w.window.all();
    TPlanTable after;
    ASSERT_GE(after.DownloadGridPLNtoArrPLN(planGridOf(g)), 2);
    EXPECT_EQ(after.getETAPS_TABLE_IT(2, n), 9) << "surface " << n;
    EXPECT_FLOAT_EQ(after.getETAPS_TABLE_Zmin(2, n), 0.25f);
    EXPECT_TRUE(w.ctl().projectModified()) << "the project is modified";
}

// The stage board from the calculation menu: the core's run leaves no console warning to show, and
// the stage board opens with its pictures.
TEST_F(StageOutline, StageBoardOfTheCalculationMenuOpensWithoutACoreWarning)
{
    Bench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_3"));
    ASSERT_GT(w.form->gridModel(indTablePLN)->rowCount(), 1);
    w.window.shown.clear();
    int pictures = -1, narrowest = 100000;
    answerNextDialog<TETAPS_KTM>(
        [&](TETAPS_KTM* d) {
            pictures = d->imgCount();
            for (const auto* img : d->arrEtapImages())
                if (img) narrowest = std::min(narrowest, img->width());
            d->reject();
        },
        30000);
    ASSERT_TRUE(w.trigger("MakeCalc_5"));
    EXPECT_FALSE(w.window.saw("Internal FileSystem Warning")) << w.window.all();
    EXPECT_FALSE(w.window.saw("Предупреждение модуля расчета")) << w.window.all();
    EXPECT_GT(pictures, 0) << "the stage board opened with its pictures\n" << w.window.all();
    // Four pictures side by side in the window's box, each about a quarter of it.
    EXPECT_GE(narrowest, 150) << "the stage pictures are of a readable size as the board opens";
}

// The blank's sketch saved back into the plan keeps the blank grades the plan gives its surfaces;
// only a surface the plan grades nowhere takes the blank's free grade.
TEST_F(StageOutline, TheBlankStageSavedFromTheBoardKeepsThePlanGrades)
{
    Bench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_3"));
    ASSERT_GT(w.form->gridModel(indTablePLN)->rowCount(), 1);
    bool asked = false;
    answerNextDialog<TETAPS_KTM>([&](TETAPS_KTM* d) {
        asked = true;
        d->SpeedButtonClickOrImageDblClick(0);
    });
    ASSERT_TRUE(w.trigger("M_PLN_Abris"));
    ASSERT_TRUE(asked) << w.window.all();
    auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->activeOper(), nullptr);
    ASSERT_TRUE(board->activeOper()->IsOperZAGOTOVKA()) << board->activeOper()->operAlias;

    TStringGridModel& g = w.ctl().gridCells(indTablePLN);
    TPlanTable before;
    ASSERT_GE(before.DownloadGridPLNtoArrPLN(planGridOf(g)), 2);
    before.saveZAG_ID_IT();
    const int freeGrade = std::atoi(w.ctl().optionsPort().option("FREEDOP_ZAG").c_str());
    std::map<int, int> expected;
    for (const auto& surf : board->activeOper()->TvlSurfsDC) {
        const int n = surf->ID ? std::atoi(surf->ID->text.c_str()) : 0;
        if (n < 1) continue;
        const int it = before.getZAG_IT(n);
        expected[n] = it == kPlanNotGiven ? freeGrade : it;
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const auto& e) { return e.second != freeGrade; }))
        << "the sample's plan grades its blank";

    board->rgOpers().btExportToETAPS_TABLE()->click();
    EXPECT_TRUE(w.window.saw("Будет проведен перенос данных из графического плато")) << w.window.all();
    TPlanTable after;
    ASSERT_GE(after.DownloadGridPLNtoArrPLN(planGridOf(g)), 2);
    after.saveZAG_ID_IT();
    for (const auto& [n, it] : expected) EXPECT_EQ(after.getZAG_IT(n), it) << "surface " << n;
}

TEST_F(StageOutline, WithoutAPlanTheStageBoardIsNotBuiltAndTheUserIsTold)
{
    Bench w;
    w.openSample();
    // A stage board that came up anyway is closed again, so the test ends either way.
    bool shown = false;
    QObject guard;
    QTimer::singleShot(5000, &guard, [&] {
        if (auto* d = qobject_cast<TETAPS_KTM*>(QApplication::activeModalWidget())) {
            shown = true;
            d->reject();
        }
    });
    ASSERT_TRUE(w.trigger("M_PLN_Abris"));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(w.window.saw("Ошибка формирования модели и выгрузки этапов обработки.")) << w.window.all();
    EXPECT_FALSE(fs::exists(w.work() + "TIRVELO.ETR"));
    QWidget* board = boardWindowOf(*w.form);
    EXPECT_TRUE(board == nullptr || !board->isVisible());
}

}  // namespace
