// tests/desktop/desktop_plato_page_test.cpp: the plato page "Dariz AZO" of the main window on a real
// desktop, driven by real input: the tab clicked (the board window comes up with the load's
// notice and is closed with Alt+F4), an operation chosen in the list, a dimension checked, its
// marker dragged with Ctrl held and the button "Сменить метрику размера" clicked; the path is
// walked three times and the page is checked whole and in front each time.
#include "board/tvl_ktm_form.h"
#include "board/tvl_nvxplato_page.h"
#include "board/tvl_nvxplato_widget.h"
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace tvl;
using namespace tvl::desktop;
namespace fs = std::filesystem;

std::string readAll(const std::string& f)
{
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The pixels of a picture that are not the plato's white ground.
int drawnPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 200) ++n;
    return n;
}

/// Clicks a tab of the main window and waits until it is in front.
::testing::AssertionResult clickTab(TTVLMainForm& form, int page)
{
    QTabBar* tabs = form.pageControl()->tabBar();
    XDesktop::click(onScreen(tabs, tabs->tabRect(page).center()));
    if (!waitUntil([&] { return form.pageControl()->currentIndex() == page; }, 10000))
        return ::testing::AssertionFailure() << "the tab " << page << " did not come to the front";
    return ::testing::AssertionSuccess();
}

TEST(DesktopPlato, OperationChosenMarkerDraggedMetricChanged)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    const std::string copy = p.dir.file("shaft_1251.TVLq");
    fs::copy_file(TVL_TESTDATA_DIR "/projects/shaft_1251.TVLq", copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(
        p.run({QString::fromStdString(copy)},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(waitUntil([&] { return !cellOf(form, indTableSURF, 1, 1).isEmpty(); }, 15000))
                      << "the project did not open\n"
                      << q.all();
                  XDesktop::click(centreOf(form.statusBar()));
                  ASSERT_TRUE(onTopAndFocused(&form, "the main window with the project"));
                  // The calculation with F9, then the part's sketch with its outline from the axis
                  // (set on the option page).
                  XDesktop::key(QStringLiteral("F9"));
                  ASSERT_TRUE(waitUntil([&] { return form.pageControl()->currentIndex() == indPageREZ; }, 60000))
                      << q.all();
                  ASSERT_NO_FATAL_FAILURE(
                      tvl::test::switchOnSketches(*editModule(form)->pages, QStringLiteral("100,1,2,3,4,5")));
                  ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_2")));
                  const std::string dimFile = form.controller().workFiles().workDir() + "TIRVELO.DIM";
                  ASSERT_TRUE(fs::exists(form.controller().workFiles().workDir() + "TIRVELO.CTR")) << q.all();
                  auto* page = form.findChild<TNvxPlatoPage*>();
                  ASSERT_NE(page, nullptr);

                  for (int walk = 1; walk <= 3; ++walk) {
                      SCOPED_TRACE("walk " + std::to_string(walk));
                      XDesktop::activate(form.winId());
                      ASSERT_TRUE(clickTab(form, indPageSURF));
                      ASSERT_TRUE(clickTab(form, indPagePlato));
                      // The board window comes up with the load (the notice before it is answered by
                      // the watch); the user closes it and is back on the page.
                      auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(form));
                      ASSERT_TRUE(waitUntil(
                          [&] {
                              board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(form));
                              return board && board->isVisible() && !QApplication::activeModalWidget() &&
                                     XDesktop::activeWindow() == board->winId();
                          },
                          30000))
                          << "the board window did not come up in front\n"
                          << q.all();
                      EXPECT_TRUE(q.saw(QStringLiteral("Модель dariz AZO обновлена данными из таблиц."))) << q.all();
                      XDesktop::key(QStringLiteral("alt+F4"));
                      ASSERT_TRUE(waitUntil([&] { return !board->isVisible(); }, 10000));
                      ASSERT_TRUE(waitUntil([&] { return XDesktop::activeWindow() == form.winId(); }, 10000))
                          << "the main window is not in front after the board closed";
                      EXPECT_EQ(form.pageControl()->currentIndex(), indPagePlato) << "the plato page stays";
                      EXPECT_TRUE(seenWhole(&form, "the main window on the plato page"));
                      ASSERT_GT(page->ui().rgOPER->count(), 0) << q.all();

                      // The last sketch of the list chosen with a click on its row.
                      const int last = page->ui().rgOPER->count() - 1;
                      if (last > 0) {
                          QListWidgetItem* first = page->ui().rgOPER->item(0);
                          XDesktop::click(onScreen(page->ui().rgOPER->viewport(),
                                                   page->ui().rgOPER->visualItemRect(first).center()));
                          ASSERT_TRUE(waitUntil([&] { return page->ui().rgOPER->currentRow() == 0; }, 5000));
                      }
                      QListWidgetItem* op = page->ui().rgOPER->item(last);
                      XDesktop::click(
                          onScreen(page->ui().rgOPER->viewport(), page->ui().rgOPER->visualItemRect(op).center()));
                      ASSERT_TRUE(waitUntil([&] { return page->ui().rgOPER->currentRow() == last; }, 5000));
                      ASSERT_GT(page->ui().cgDIM->count(), 0) << "the sketch's dimensions are listed";
                      EXPECT_GT(drawnPixels(XDesktop::grab(
                                    QRect(onScreen(page->ui().pPLATONVX, QPoint(0, 0)), page->ui().pPLATONVX->size()))),
                                100)
                          << "the plato shows nothing";

                      // The first dimension checked with a click on its check box.
                      const QRect r = page->ui().cgDIM->visualItemRect(page->ui().cgDIM->item(0));
                      XDesktop::click(onScreen(page->ui().cgDIM->viewport(), QPoint(r.left() + 10, r.center().y())));
                      ASSERT_TRUE(waitUntil(
                          [&] {
                              return page->ui().cgDIM->count() > 0 &&
                                     page->ui().cgDIM->item(0)->checkState() == Qt::Checked;
                          },
                          5000));
                      const TNVXShape& m = page->plato().shpDIMarr.at(shpDIMmarkerIndex);
                      ASSERT_EQ(m.Width, shpDIMmarkerSelectSize);
                      const int top0 = m.Top, left0 = m.Left;
                      const QPoint at = onScreen(page->ui().pPLATONVX, QPoint(m.Left + 3, m.Top + 3));
                      // Dragged 20 pixels down and to the right with Ctrl held.
                      XDesktop::drag(at, at + QPoint(20, 20), QStringLiteral("ctrl"));
                      ASSERT_TRUE(waitUntil([&] { return m.Top != top0; }, 5000)) << "the marker did not move";
                      EXPECT_EQ(m.Top - top0, 20);
                      EXPECT_EQ(m.Left - left0, 20);

                      const std::string before = readAll(dimFile);
                      const std::size_t asked = q.seen().size();
                      XDesktop::click(centreOf(page->ui().bMetrix));
                      ASSERT_TRUE(waitUntil(
                          [&] { return q.seen().size() > asked && !QApplication::activeModalWidget(); }, 15000))
                          << q.all();
                      EXPECT_TRUE(q.seen().back().text.contains(QStringLiteral("Изменение метрик выполнено успешно.")))
                          << q.all();
                      EXPECT_NE(readAll(dimFile), before) << "the new metric is in the dimension file";
                      EXPECT_EQ(page->ui().cgDIM->item(0)->checkState(), Qt::Unchecked);
                      ASSERT_TRUE(waitUntil([&] { return XDesktop::activeWindow() == form.winId(); }, 10000));
                  }
              }),
        0);
}

}  // namespace
