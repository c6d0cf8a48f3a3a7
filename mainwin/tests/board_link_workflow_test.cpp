// mainwin/tests/board_link_workflow_test.cpp: from a row of the technology table to its dimension
// on the board, with the real core: after a sketch run Alt+click on a row number selects the row's
// operation on the board, and the board window comes up when the button is released.
#include "mainwin/tests/workbench.h"
#include "mainwin/tests/sketch_options.h"
#include "board/tvl_ktm_form.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_grid_itemmodel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// The sketches of the part and of the operations calculated for the sketch sample, as the
/// option page asks them.
void calculateSketches(Workbench& w, const std::function<void(Workbench&)>& edit = {})
{
    w.openSample("shaft_sketch_1251.TVLq");
    if (edit) edit(w);
    ASSERT_NO_FATAL_FAILURE(tvl::test::switchOnSketches(*editModule(*w.form)->pages, QStringLiteral("100,1,2,3,4,5")));
    w.form->commands().updateEnabled();
    ASSERT_TRUE(w.trigger("MakeCalc_2"));
}

/// The board tab opens the board window on the board of the last run.
void openBoard(Workbench& w, Ttvl_KTMplatoForm*& board)
{
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->TvlKTM(), nullptr) << w.form->messageArea()->toPlainText().toStdString();
}

// A surface the surfaces table hides on the part drawing (operation range "-1") is marked hidden
// on the drawing's sketch (not painted, its number shown as "-3"); on the operations it is drawn.
TEST(BoardLink, SurfaceHiddenOnTheDrawingIsNotDrawnOnItsSketch)
{
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "boardhidden");
    calculateSketches(w, [](Workbench& b) {
        int row = -1;
        for (int r = 1; r <= b.form->gridModel(indTableSURF)->rowCount() && row < 0; ++r)
            if (b.cell(indTableSURF, r, iSURF_ID).trimmed() == QStringLiteral("3")) row = r;
        ASSERT_GT(row, 0);
        b.type(indTableSURF, row, iSURF_ROUGH, QStringLiteral("-1"));
        ASSERT_EQ(b.cell(indTableSURF, row, iSURF_ROUGH), QStringLiteral("-1"));
        ASSERT_TRUE(b.trigger("ReLinkSurfAndDimModel"));
    });
    ASSERT_FALSE(HasFatalFailure());
    Ttvl_KTMplatoForm* board = nullptr;
    openBoard(w, board);
    ASSERT_FALSE(HasFatalFailure());
    auto surface3 = [&](int oper) -> const TSurfTvlDC* {
        for (const auto& s : board->TvlKTM()->OperFramesList.at(std::size_t(oper))->TvlSurfsDC)
            if (std::abs(s->SurfNativeID) == 3) return s.get();
        return nullptr;
    };
    const TSurfTvlDC* onDrawing = surface3(0);
    ASSERT_NE(onDrawing, nullptr);
    EXPECT_GE(onDrawing->SurfAttr, attr_NON_KTM_VISIBLE);
    ASSERT_NE(onDrawing->ID, nullptr);
    EXPECT_EQ(onDrawing->ID->text, "-3");
    for (int k = 2; k < board->TvlKTM()->OperCount(); ++k) {
        if (const TSurfTvlDC* s = surface3(k)) {
            EXPECT_LT(s->SurfAttr, attr_NON_KTM_VISIBLE) << "sketch " << k;
        }
    }
}

// Alt and a click on a dimension of the drawing's sketch: the main window shows the drawing table
// with the dimension's row selected.
TEST(BoardLink, AltClickOnADimensionShowsItsRowInTheDrawingTable)
{
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "boardsource");
    calculateSketches(w);
    ASSERT_FALSE(HasFatalFailure());
    Ttvl_KTMplatoForm* board = nullptr;
    openBoard(w, board);
    ASSERT_FALSE(HasFatalFailure());
    board->rgOpers().items().at(0)->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(board->TvlKTM()->ActiveOperIndex, 0);
    const TOperFrame& drawing = *board->TvlKTM()->OperFramesList.at(0);
    ASSERT_FALSE(drawing.TvlDimsDC.empty());
    const auto& dim = *drawing.TvlDimsDC.back();
    ASSERT_NE(dim.ID, nullptr);
    const std::string nr = dim.dimSurfNR->ID->text, kr = dim.dimSurfKR->ID->text;
    const TStringGridModel& g = w.ctl().gridCells(indTableTKR);
    int row = -1;
    for (int r = 1; r < g.rowCount() && row < 0; ++r)
        if (TrimTVL(g.cell(1, r)) == nr && TrimTVL(g.cell(2, r)) == kr) row = r;
    ASSERT_GT(row, 1) << nr << "-" << kr;

    w.form->pageControl()->setCurrentIndex(indPageSURF);
    board->show();
    QCoreApplication::processEvents();
    const QPoint at(dim.ID->left + dim.ID->width / 2, dim.ID->top + dim.ID->height / 2);
    QTest::mousePress(board->TVLScrollBox(), Qt::LeftButton, Qt::AltModifier, at);
    QTest::mouseRelease(board->TVLScrollBox(), Qt::LeftButton, Qt::AltModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTKR);
    EXPECT_EQ(w.ctl().grid(indTableTKR).selection().top, row);
    EXPECT_EQ(w.ctl().grid(indTableTKR).selection().bottom, row);
}

TEST(BoardLink, MetricsCommandOfTheBoardCarriesTheDrawingsMetricsIntoTheDrawingTable)
{
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "boardmetrix");
    calculateSketches(w);
    ASSERT_FALSE(HasFatalFailure());
    Ttvl_KTMplatoForm* board = nullptr;
    openBoard(w, board);
    ASSERT_FALSE(HasFatalFailure());
    // The drawing's sketch: its first dimension and the drawing table's row of its surfaces.
    board->rgOpers().items().at(0)->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(board->TvlKTM()->ActiveOperIndex, 0);
    const TOperFrame& drawing = *board->TvlKTM()->OperFramesList.at(0);
    ASSERT_FALSE(drawing.TvlDimsDC.empty());
    const auto& dim = *drawing.TvlDimsDC.front();
    const std::string nr = dim.dimSurfNR->ID->text, kr = dim.dimSurfKR->ID->text;
    const TStringGridModel& g = w.ctl().gridCells(indTableTKR);
    int row = -1;
    for (int r = 1; r < g.rowCount() && row < 0; ++r)
        if (TrimTVL(g.cell(1, r)) == nr && TrimTVL(g.cell(2, r)) == kr) row = r;
    ASSERT_GT(row, 0) << nr << "-" << kr;
    w.type(indTableTKR, row, iTKR_Metrix, QStringLiteral("999"));
    ASSERT_EQ(w.cell(indTableTKR, row, iTKR_Metrix), QStringLiteral("999"));

    const std::string kdm = w.work() + "TIRVELO.KDM";
    fs::remove(kdm);
    w.window.answers.push_back(mr::Yes);
    board->show();
    board->actions().actSetMETRIX->trigger();
    EXPECT_FALSE(w.window.saw("пока не доступен"));
    EXPECT_TRUE(w.window.saw("Будет произведен импорт метрик размеров в таблицу описания детали <Чертеж>"));
    ASSERT_TRUE(fs::exists(kdm)) << "the board writes its metric file";
    EXPECT_NE(readFileBytes(kdm).find("\"METRIX\""), std::string::npos);
    const QString metric = w.cell(indTableTKR, row, iTKR_Metrix);
    EXPECT_NE(metric, QStringLiteral("999")) << "the drawing table takes the board's metric";
    EXPECT_NEAR(metric.toDouble(), double(dim.DimGeomSet.Metrix), 0.006) << metric.toStdString();
    EXPECT_TRUE(w.ctl().projectModified());
    board->hide();
}

TEST(BoardLink, MetricsCommandWithoutABoardSaysSo)
{
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "boardmetrixnone");
    calculateSketches(w);
    ASSERT_FALSE(HasFatalFailure());
    Ttvl_KTMplatoForm* board = nullptr;
    openBoard(w, board);
    ASSERT_FALSE(HasFatalFailure());
    // The board is dropped while its window keeps its metric button.
    board->DestroyBoard();
    ASSERT_EQ(board->TvlKTM(), nullptr);
    const std::size_t before = w.window.modal.size();
    board->actions().actSetMETRIX->trigger();
    ASSERT_EQ(w.window.modal.size(), before + 1);
    EXPECT_TRUE(w.window.modal.back().text.contains(QStringLiteral("Доска Dariz AZO не построена")))
        << w.window.modal.back().text.toStdString();
    EXPECT_FALSE(fs::exists(w.work() + "TIRVELO.KDM"));
}

TEST(BoardLink, AltClickOnATechnologyRowSelectsItsOperationOnTheBoardAndShowsTheBoard)
{
    ASSERT_TRUE(fs::exists(std::string(TVL_BIN_DIR) + "/dimsolv-Q")) << "dimsolv-Q is not built in " TVL_BIN_DIR;
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "boardlink");
    calculateSketches(w);
    ASSERT_FALSE(HasFatalFailure());

    // The board tab builds the board and opens its window; the user closes it again.
    Ttvl_KTMplatoForm* board = nullptr;
    openBoard(w, board);
    ASSERT_FALSE(HasFatalFailure());
    board->TvlKTM()->SelectActiveOperIndex(0);
    board->hide();

    // The last technology row of an operation other than the blank: its number cell, Alt+click.
    const TStringGridModel& g = w.ctl().gridCells(indTableTTR);
    int row = -1;
    std::string oper, last;
    for (int r = 1; r < g.rowCount(); ++r) {
        const std::string op =
            g.cell(iTTR_NOP, r).find_first_not_of(' ') == std::string::npos ? last : g.cell(iTTR_NOP, r);
        last = op;
        if (op != "0" && !op.empty() && g.cell(0, r) != "*" && g.object(r)) {
            row = r;
            oper = op;
        }
    }
    ASSERT_GT(row, 0);
    w.form->pageControl()->setCurrentIndex(indPageTTR);
    QTableView* v = w.form->gridView(indTableTTR);
    v->scrollTo(v->model()->index(row - 1, 0));
    const QPoint at = v->visualRect(v->model()->index(row - 1, 0)).center();
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::AltModifier, at);
    EXPECT_TRUE(editModule(*w.form)->_ALT_MOUSE_DOWN_);
    EXPECT_FALSE(board->isVisible()) << "the window comes up with the release";
    ASSERT_NE(board->TvlKTM()->ActiveOper(), nullptr);
    EXPECT_EQ(board->TvlKTM()->ActiveOper()->operID, oper) << "row " << row;
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::AltModifier, at);
    EXPECT_FALSE(editModule(*w.form)->_ALT_MOUSE_DOWN_);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR) << "the results page is not shown";
    EXPECT_EQ(w.cell(indTableTTR, row, 0), QString::fromStdString(g.cell(0, row))) << "the row mark stays";
}

// The question before a run (here the design chain, calculation 7) is asked only while the board
// holds the user's unsaved edits: a board opened, looked at on every sketch and closed holds none;
// an operation inserted on it is such an edit.
TEST(BoardLink, DesignChainAsksAboutTheBoardOnlyAfterAnEditOnIt)
{
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "boardquestion");
    calculateSketches(w);
    ASSERT_FALSE(HasFatalFailure());
    const std::string question = "Плато активно и содержит информацию. При выполнении расчета номер 7";
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edited" : "looked at");
        if (edit) {
            ASSERT_TRUE(w.trigger("MakeCalc_2"));
        }
        Ttvl_KTMplatoForm* board = nullptr;
        openBoard(w, board);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(board->isVisible());
        const int sketches = board->rgOpers().count();
        for (int k = 0; k < sketches; ++k) {
            board->rgOpers().items().at(std::size_t(k))->click();
            EXPECT_TRUE(board->commands().trigger(QStringLiteral("actKTMScaleToFrameClick")));
        }
        if (edit) {
            EXPECT_TRUE(board->commands().trigger(QStringLiteral("actAddEmptyOper")));
            EXPECT_EQ(board->rgOpers().count(), sketches + 1) << w.window.all();
        }
        EXPECT_EQ(board->boardEdited(), edit) << w.window.all();
        board->close();
        w.window.shown.clear();
        w.window.answers = {mr::No};
        w.trigger("MakeCalc_DimChain");
        EXPECT_EQ(w.window.saw(question), edit) << w.window.all();
    }
}

}  // namespace
