// mainwin/tests/plato_page_workflow_test.cpp: the plato page "Dariz AZO" of the main window after the
// sketch calculations, through its real widgets: entered from its tab (the board's load sequence
// runs, the page stays in front), an operation chosen in its list, a dimension checked, its marker
// dragged with Ctrl held and the metric button pressed, whose new metric reaches the technology
// table and the dimension file.
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"

#include "board/tvl_ktm_form.h"
#include "board/tvl_nvxplato_page.h"
#include "board/tvl_nvxplato_widget.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

struct Bench : BasicWorkbench<RecordingWindow> {
    Bench() : BasicWorkbench(kBin + "/dimsolv-Q", "platopage") {}
    TNvxPlatoPage* page() { return form->findChild<TNvxPlatoPage*>(); }
    /// The sketches of the sample switched on through the option page, then the part's and the
    /// operations' sketches calculated.
    void calculateSketches()
    {
        ASSERT_TRUE(trigger("MakeCalc_0"));
        // The outline of the shaft from its axis: the left face, the large step, the shoulder, the
        // small step and the right face.
        ASSERT_NO_FATAL_FAILURE(
            tvl::test::switchOnSketches(*editModule(*form)->pages, QStringLiteral("100,1,2,3,4,5")));
        ASSERT_TRUE(trigger("MakeCalc_2"));
        ASSERT_TRUE(fs::exists(work() + "TIRVELO.CTR")) << window.all();
        ASSERT_GT(fs::file_size(work() + "TIRVELO.CTR"), 0u) << window.all() << "\n"
                                                             << ctl().lastWarning().errCODE << "\n"
                                                             << results().toStdString();
    }
    /// The row of the list whose text is `text`, -1 when none.
    static int rowOf(QListWidget* l, const QString& text)
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == text) return i;
        return -1;
    }
};

std::string readAll(const std::string& f)
{
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PlatoPage, TabShowsThePlatoAndAMovedMarkerChangesTheMetric)
{
    Bench w;
    w.openSample();
    ASSERT_NO_FATAL_FAILURE(w.calculateSketches());
    TNvxPlatoPage* p = w.page();
    ASSERT_NE(p, nullptr);
    // The path walked three times: the tab entered (the board's load runs each time), an operation
    // shown, a marker moved and its metric written.
    for (int walk = 1; walk <= 3; ++walk) {
        SCOPED_TRACE("walk " + std::to_string(walk));
        w.form->pageControl()->setCurrentIndex(indPageSURF);
        w.window.shown.clear();
        w.form->pageControl()->setCurrentIndex(indPagePlato);
        EXPECT_EQ(w.form->pageControl()->currentIndex(), indPagePlato) << "the plato page stays in front";
        EXPECT_TRUE(w.window.saw("Модель dariz AZO обновлена данными из таблиц.")) << w.window.all();
        auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(board->isVisible() && board->TvlKTM()) << "the load sequence builds and shows the board";
        board->close();
        QCoreApplication::processEvents();

        ASSERT_GE(p->ui().rgOPER->count(), 1) << w.window.all();
        EXPECT_EQ(p->ui().rgOPER->item(0)->text(), QStringLiteral("DET"));
        EXPECT_EQ(p->ui().rgCTR->item(0)->text(), QStringLiteral("Все"));
        EXPECT_GT(p->ui().cgSURF->count(), 0);
        // The page's controls keep the names the program's scripts and help know them by.
        for (const char* name : {"rgOPER", "rgCTR", "cgDIM", "cgSURF", "bMetrix", "pPLATONVX"})
            EXPECT_NE(p->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
        // The last sketch of the list, chosen with a click on its row (another row first, so that
        // the click changes the choice).
        const int last = p->ui().rgOPER->count() - 1;
        if (last > 0) p->ui().rgOPER->setCurrentRow(0);
        QListWidgetItem* op = p->ui().rgOPER->item(last);
        QTest::mouseClick(p->ui().rgOPER->viewport(), Qt::LeftButton, {}, p->ui().rgOPER->visualItemRect(op).center());
        ASSERT_EQ(p->ui().rgOPER->currentRow(), last);
        ASSERT_GT(p->ui().cgDIM->count(), 0) << "the operation's dimensions are listed";
        // Its first dimension checked through its check box.
        QListWidgetItem* dim = p->ui().cgDIM->item(0);
        const QRect r = p->ui().cgDIM->visualItemRect(dim);
        QTest::mouseClick(p->ui().cgDIM->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
        ASSERT_EQ(dim->checkState(), Qt::Checked);

        // Its marker under the mouse: dragged 20 pixels with Ctrl held.
        // The marker as the plato placed it (a 12-pixel box once its dimension is checked).
        const TNVXShape& m = p->plato().shpDIMarr.at(shpDIMmarkerIndex);
        ASSERT_EQ(m.Width, shpDIMmarkerSelectSize);
        const QPoint marker(m.Left + 2, m.Top + 2);
        const int top0 = m.Top, left0 = m.Left;
        ASSERT_EQ(p->plato().dimMarkerAt(marker.x(), marker.y()), shpDIMmarkerIndex);
        EXPECT_NE(m.Hint.find("Маркере размера"), std::string::npos) << m.Hint;
        const std::string dimBefore = readAll(w.work() + "TIRVELO.DIM");
        auto metrics = [&] {
            // The metric column of the table the operation's dimensions stand in.
            const int table = p->ui().rgOPER->item(last)->text() == QStringLiteral("DET") ? indTableTKR : indTableTTR;
            const int col = table == indTableTKR ? 8 : 12;
            QStringList l;
            for (int r = 1; r < w.form->gridModel(table)->rowCount(); ++r) l << w.cell(table, r, col);
            return l;
        };
        const QStringList metricsBefore = metrics();
        QTest::mousePress(p->ui().pPLATONVX, Qt::LeftButton, Qt::ControlModifier, marker);
        for (int d = 5; d <= 20; d += 5) {
            const QPointF at(marker + QPoint(d, d));
            QMouseEvent move(QEvent::MouseMove, at, p->ui().pPLATONVX->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::ControlModifier);
            QCoreApplication::sendEvent(p->ui().pPLATONVX, &move);
        }
        QTest::mouseRelease(p->ui().pPLATONVX, Qt::LeftButton, Qt::ControlModifier, marker + QPoint(20, 20));
        w.window.shown.clear();
        EXPECT_EQ(m.Top, top0 + 20) << "the marker follows the mouse";
        EXPECT_EQ(m.Left, left0 + 20);
        QTest::mouseClick(p->ui().bMetrix, Qt::LeftButton);
        EXPECT_TRUE(w.window.saw("Изменение метрик выполнено успешно. Размеры в таблице описания")) << w.window.all();
        ASSERT_GT(p->ui().cgDIM->count(), 0);
        EXPECT_EQ(p->ui().cgDIM->item(0)->checkState(), Qt::Unchecked) << "the changed dimension is unchecked";
        EXPECT_NE(readAll(w.work() + "TIRVELO.DIM"), dimBefore) << "the new metric is in the dimension file";
        EXPECT_NE(metrics(), metricsBefore) << "the new metric is in the table's column \"Метрика размера\"";
        // Pressed again with nothing moved: the third message.
        w.window.shown.clear();
        QTest::mouseClick(p->ui().bMetrix, Qt::LeftButton);
        EXPECT_TRUE(w.window.saw("Положение маркеров размеров не изменено.")) << w.window.all();
    }
}

}  // namespace

namespace {

// The reference sample calculated with F9, then "Абрис технологии механообработки": its heat
// treatment "ТО1" has no sketch, and the board says nothing false of it (twice "Ошибка поиска
// опорной поверхности размера на операции 10000K" before).
TEST(PlatoPage, TechnologyOutlineOfTheReferenceSampleHasNoFalseError)
{
    Bench w;
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    for (int walk = 1; walk <= 2; ++walk) {
        ASSERT_TRUE(w.trigger("MakeCalc_0"));
        w.window.shown.clear();
        ASSERT_TRUE(w.trigger("M_TTR_Abris"));
        EXPECT_FALSE(w.window.saw("Ошибка поиска опорной поверхности")) << w.window.all();
        EXPECT_TRUE(w.window.saw("Модель dariz AZO обновлена данными из таблиц.")) << w.window.all();
        auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(board->TvlKTM()) << "the outline's board is built";
        board->close();
    }
}

}  // namespace

namespace {

// The topology check on the stage sample, whose contour (a list of surfaces, contour making off)
// holds every surface: the summary says the part is whole and the report agrees (no WGR2 naming
// every surface as lying on no contour).
TEST(PlatoPage, TopologyCheckAndItsReportAgree)
{
    Bench w;
    ASSERT_TRUE(w.trigger("LoadEtalonPTVLx"));
    ASSERT_NE(w.ctl().optionsPort().option("CONTOUR_MAKE"), "1");
    for (int walk = 1; walk <= 2; ++walk) {
        w.window.shown.clear();
        ASSERT_TRUE(w.trigger("MakeCalc_6"));
        // The summary of a check that repeats the last one word for word is not shown again.
        if (walk == 1) {
            EXPECT_TRUE(w.window.saw("Ошибок общей связности и расположения нет.")) << w.window.all();
        }
        std::string rez = readAll(w.work() + "TIRVELO.REZ");
        EXPECT_EQ(rez.find("WGR2"), std::string::npos) << "the report names surfaces outside the contour";
        EXPECT_NE(w.ctl().optionsPort().option("CONTOUR_MAKE"), "1") << "the option is set back after the check";
    }
}

}  // namespace
