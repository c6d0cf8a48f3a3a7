// tests/desktop/desktop_sketch_labels_test.cpp: the sketches of every shipped project as the
// engineer reads them on a real X desktop (Xvfb, openbox, 1366x768, ru_RU.UTF-8, the real fonts):
// the project opened in the main window, the sketches calculated, the board opened from its tab,
// and on each sketch, chosen in the board's list by a click, "Вписать эскиз в текущую рамку" (F9)
// pressed on the keyboard after the sketch was zoomed out of its frame. Then the sketch fills its
// drawing area, its texts (measured in the font they are painted in) cover none of each other, no
// nominal keeps a sign, and the list under the drawing is the sketch's own.
#include "board/tvl_ktm_form.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/surface_table_walk.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "servicebase/tvl_utils.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::desktop;
using tvl::testing::contourFromTheSurfaceTable;
using tvl::testing::directionsOf;
using tvl::testing::nominalLead;
using tvl::testing::ShippedProject;
namespace fs = std::filesystem;

/// What a label covers on the screen: its box as painted (the frame two pixels wider than the
/// label) and its text in the font the scroll box paints it with, from one pixel in.
QRect seenBox(const TTvlLabel& l, const QFont& boxFont)
{
    QFont f = boxFont;
    f.setPixelSize(std::max(1, l.fontHeight));
    const QFontMetrics fm(f);
    const QRect frame(l.left, l.top, l.width + 2, l.height);
    const QRect text(l.left + 1, l.top + 1, fm.horizontalAdvance(QString::fromStdString(l.text)), fm.height());
    return frame.united(text);
}

std::string describe(const TTvlLabel& l, const QRect& r)
{
    std::ostringstream s;
    s << "\"" << l.text << "\" at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " (its box "
      << l.left << "," << l.top << " " << l.width << "x" << l.height << ", font " << l.fontHeight << " px"
      << (l.tag == -100 ? ", a part-drawing line's number" : "") << ")";
    return s.str();
}

/// The projects the test walks: every shipped one and the reference fixture of the window tests.
std::vector<ShippedProject> projects()
{
    std::vector<ShippedProject> out = tvl::testing::shippedProjects();
    out.push_back({"shaft_1251", TVL_TESTDATA_DIR "/projects/shaft_1251.TVLq", ""});
    return out;
}

class SketchesOnDesktop : public ::testing::TestWithParam<ShippedProject> {};

TEST_P(SketchesOnDesktop, EverySketchFitsWithF9AndItsTextsStandClear)
{
    TVL_REQUIRE_DESKTOP();
    const ShippedProject& sample = GetParam();
    ProgramOnDesktop p;
    QStringList args;
    if (sample.action.empty()) {
        // A project no sample command opens: a writable copy, named on the command line.
        const std::string copy = p.dir.file(fs::path(sample.file).filename().string());
        fs::copy_file(sample.file, copy);
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        args << QString::fromStdString(copy);
    }
    const std::string shot = p.dir.file("screen.png");
    int sketches = 0;
    ASSERT_EQ(
        p.run(args,
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  if (!sample.action.empty()) {
                      ASSERT_TRUE(form.commands().trigger(QString::fromStdString(sample.action))) << sample.action;
                  }
                  ASSERT_TRUE(waitUntil(
                      [&] {
                          return !form.controller().project().TVLxFileName.empty() &&
                                 !cellOf(form, indTableSURF, 1, 1).isEmpty();
                      },
                      15000))
                      << "the project did not open\n"
                      << q.all();
                  // The sample's notes may have come up on top: the user comes back to the main window.
                  XDesktop::clickUntil(form.statusBar(), [&] { return XDesktop::activeWindow() == form.winId(); });
                  ASSERT_TRUE(onTopAndFocused(&form, "the main window with the project"));

                  // The calculation, then the part's and the operations' sketches, switched on through
                  // the option page (a drawing in one direction has nothing to sketch: its board shows
                  // the calculation's model).
                  ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_0")));
                  ASSERT_TRUE(form.controller().project().WarnErr.errCODE.empty())
                      << form.controller().project().WarnErr.errCODE << "\n"
                      << q.all();
                  if (directionsOf(form.controller().gridCells(indTableSURF)) >= 2) {
                      TOptionPages& pages = *editModule(form)->pages;
                      auto tick = [](QCheckBox* b, bool on) {
                          ASSERT_NE(b, nullptr);
                          if (b->isChecked() != on) b->click();
                      };
                      tick(pages.control<QCheckBox>(QStringLiteral("CBContourAsList")), false);
                      tick(pages.control<QCheckBox>(QStringLiteral("CBContour_Make")), true);
                      tick(pages.control<QCheckBox>(QStringLiteral("CBDim_Make")), true);
                      QLineEdit* seq = pages.control<QLineEdit>(QStringLiteral("EContour_Seq0"));
                      ASSERT_NE(seq, nullptr);
                      if (seq->text().trimmed().isEmpty()) {
                          const std::string walked =
                              contourFromTheSurfaceTable(form.controller().gridCells(indTableSURF));
                          ASSERT_FALSE(walked.empty()) << "no closed outline from the axis";
                          seq->setText(QString::fromStdString(walked));
                      }
                      tick(pages.control<QCheckBox>(QStringLiteral("CBContour_Seq0")), true);
                      // A sketch the core cannot draw is left out with its message; the others come.
                      for (const char* c : {"MakeCalc_1", "MakeCalc_2"})
                          ASSERT_TRUE(form.commands().trigger(QString::fromLatin1(c))) << c;
                  }

                  // The board, opened from its tab with a click.
                  XDesktop::activate(form.winId());
                  QTabBar* tabs = form.pageControl()->tabBar();
                  XDesktop::click(onScreen(tabs, tabs->tabRect(indPagePlato).center()));
                  Ttvl_KTMplatoForm* board = nullptr;
                  ASSERT_TRUE(waitUntil(
                      [&] {
                          board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(form));
                          return board && board->isVisible() && board->TvlKTM;
                      },
                      30000))
                      << "the board did not open\n"
                      << q.all();
                  ASSERT_TRUE(onTopAndFocused(board, "the board"));
                  ASSERT_TRUE(seenWhole(board, "the board"));

                  // The board's "+" button, which zooms the sketch in.
                  QWidget* plus = nullptr;
                  for (QToolBar* bar : board->findChildren<QToolBar*>())
                      if (QWidget* w = bar->widgetForAction(board->actScalePlus); w && w->isVisible()) plus = w;
                  ASSERT_NE(plus, nullptr) << "the board shows no zoom button";

                  const QFont boxFont = board->TVLScrollBox->font();
                  sketches = board->rgOpersCount();
                  ASSERT_GT(sketches, 0);
                  for (int k = 0; k < sketches; ++k) {
                      QRadioButton* item = board->rgOpersItems[std::size_t(k)];
                      // On the button's circle (the button may stretch wider than what answers a click).
                      ASSERT_TRUE(XDesktop::inputUntil(
                          [&] { XDesktop::click(onScreen(item, QPoint(item->height() / 2, item->height() / 2))); },
                          [&] { return board->TvlKTM->ActiveOperIndex == k; }, 5000))
                          << "a click on " << item->text().toStdString() << " did not select its sketch";
                      const TOperFrame* o = board->activeOper();
                      ASSERT_NE(o, nullptr);
                      const std::string sketch = o->operAlias;
                      SCOPED_TRACE(sample.name + " " + sketch);

                      // No nominal keeps a sign, and the list under the drawing is this sketch's.
                      std::vector<std::string> list;
                      for (const auto& d : o->TvlDimsDC) {
                          EXPECT_TRUE(nominalLead(d->sdimNOM) != '+' && nominalLead(d->sdimNOM) != '-') << d->sdimNOM;
                          if (d->ID) {
                              EXPECT_TRUE(nominalLead(d->ID->text) != '+' && nominalLead(d->ID->text) != '-')
                                  << d->ID->text;
                          }
                          list.insert(list.end(), {d->sdimNOM, d->sdimBO, d->sdimHO});
                      }
                      EXPECT_EQ(board->arrNOM_BO_HO, list);
                      if (!o->TvlDimsDC.empty()) {
                          EXPECT_TRUE(board->pnlDimsInfo->isVisible()) << "the list under the drawing is hidden";
                      }

                      // Zoomed in until the sketch leaves its frame, then fitted again with F9.
                      QWidget* box = board->TVLScrollBox;
                      auto area = [&] {
                          const int bottom = board->pnlDimsInfo->isVisible() ? board->pnlDimsInfo->y() : box->height();
                          return QRect(0, 0, box->width(), bottom);
                      };
                      auto extent = [&] {
                          QRect e;
                          for (const auto& s : o->TvlSurfsDC)
                              e = e.united(
                                  QRect(QPoint(s->P1().X, s->P1().Y), QPoint(s->P2().X, s->P2().Y)).normalized());
                          for (const auto& d : o->TvlDimsDC)
                              e = e.united(
                                  QRect(QPoint(d->P1().X, d->P1().Y), QPoint(d->P2().X, d->P2().Y)).normalized());
                          // The part drawing's lines drawn under an operation's sketch.
                          const TKTMFrame& ktm = *board->TvlKTM;
                          if (ktm.ptrExtDrawDETAILlines && ktm.dc.colors.DrawDETAILlinesMode)
                              for (const auto& l : *ktm.ptrExtDrawDETAILlines)
                                  e = e.united(
                                      QRect(QPoint(l.ipnts.p1.X, l.ipnts.p1.Y), QPoint(l.ipnts.p2.X, l.ipnts.p2.Y))
                                          .normalized());
                          return e;
                      };
                      const float fitted = o->OperFrameScale;
                      for (int i = 0; i < 5; ++i) {
                          // Each click once the one before has zoomed.
                          const float before = o->OperFrameScale;
                          XDesktop::click(centreOf(plus));
                          waitUntil([&] { return o->OperFrameScale > before * 1.1f; }, 5000);
                      }
                      ASSERT_TRUE(waitUntil([&] { return o->OperFrameScale > fitted * 2.0f; }, 5000))
                          << "the zoom button did not zoom: " << fitted << " -> " << o->OperFrameScale;
                      ASSERT_FALSE(area().contains(extent())) << "zoomed in, the sketch still lies in its frame";
                      EXPECT_TRUE(XDesktop::keyUntil(
                          QStringLiteral("F9"), [&] { return area().contains(extent()); }, 5000))
                          << "F9 did not fit the sketch into the frame: the sketch " << extent().x() << ","
                          << extent().y() << " " << extent().width() << "x" << extent().height() << ", the frame "
                          << area().width() << "x" << area().height();
                      // F9 fits the board's extent (the part drawing's frame, which holds every sketch,
                      // so that all sketches come at one scale): it fills the frame one way.
                      const QRect a = area();
                      const TRectFloat& f = board->TvlKTM->dc.SurfsAndDimsFrame;
                      const double fw = (f.xMax - f.xMin) * o->OperFrameScale,
                                   fh = (f.yMax - f.yMin) * o->OperFrameScale;
                      EXPECT_GE(std::max(fw / a.width(), fh / a.height()), 0.5)
                          << "F9 left the sketches small: " << fw << "x" << fh << " in " << a.width() << "x"
                          << a.height();
                      EXPECT_EQ(board->TvlKTM->ActiveOperIndex, k) << "F9 changed the sketch";

                      // The texts as they stand on the screen: inside the frame, none covering another.
                      std::vector<const TTvlLabel*> shown = board->TvlKTM->VisibleLabels();
                      std::vector<QRect> boxes;
                      for (const TTvlLabel* l : shown) {
                          boxes.push_back(seenBox(*l, boxFont));
                          // A surface number or a dimension text (a sequence number hangs where its line
                          // points it).
                          if (l->tag == _TMAR_) continue;
                          EXPECT_TRUE(a.contains(boxes.back()))
                              << describe(*l, boxes.back()) << " leaves the frame " << a.width() << "x" << a.height();
                      }
                      int overlaps = 0;
                      for (std::size_t i = 0; i < shown.size(); ++i)
                          for (std::size_t j = i + 1; j < shown.size(); ++j)
                              if (boxes[i].intersects(boxes[j])) {
                                  ++overlaps;
                                  ADD_FAILURE() << describe(*shown[i], boxes[i]) << " and "
                                                << describe(*shown[j], boxes[j]) << " overlap";
                              }
                      std::cout << "[ sketch   ] " << sample.name << " " << sketch << ": " << shown.size() << " texts, "
                                << overlaps << " overlapping pairs\n";
                  }

                  // The board as the screen shows it, read from the X server by an outside tool.
                  fs::remove(shot);
                  int rc = -1;
                  xtool(QStringLiteral("import"),
                        {QStringLiteral("-window"), QStringLiteral("root"), QString::fromStdString(shot)}, &rc);
                  ASSERT_EQ(rc, 0) << "import could not read the screen";
                  const QImage screen(QString::fromStdString(shot));
                  ASSERT_FALSE(screen.isNull());
                  const QRect drawing(onScreen(board->TVLScrollBox, QPoint(0, 0)), board->TVLScrollBox->size());
                  EXPECT_TRUE(XDesktop::notBlank(screen.copy(drawing))) << "the sketch on the screen is blank";
                  board->close();
              }),
        0);
    EXPECT_GT(sketches, 0);
}

INSTANTIATE_TEST_SUITE_P(Projects, SketchesOnDesktop, ::testing::ValuesIn(projects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
