// tests/desktop/desktop_board_fill_test.cpp: every shipped project's sketches as the board's own
// screen shows them after "Вписать эскиз в текущую рамку" (F9) on a real X desktop (Xvfb, openbox,
// 1366x768, ru_RU.UTF-8, the real fonts): each sketch, chosen in the board's list by a click, zoomed
// out of its fit and fitted again with F9 on the keyboard, twice over. Read from the X server by an
// outside tool, the drawing fills at least half its frame one way; its texts lie inside the frame,
// cover none of each other, and each dimension's text stands at its own dimension line.
#include "board/tvl_ktm_form.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tests/surface_table_walk.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_sketch_run.h"
#include "tests/desktop/desktop_watch.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::desktop;
using tvl::testing::contourFromTheSurfaceTable;
using tvl::testing::directionsOf;
using tvl::testing::ShippedProject;
namespace fs = std::filesystem;

/// What a label covers on the screen: its box as painted (two pixels wider than the label) and its
/// text in the font the scroll box paints it with, from one pixel in.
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
    s << "\"" << l.text << "\" at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return s.str();
}

/// Distance in pixels between a box and a segment: 0 when the segment runs through the box.
double boxToSegment(const QRect& r, QPointF a, QPointF b)
{
    const QRectF f(r);
    auto pointToSegment = [](QPointF p, QPointF u, QPointF v) {
        const QPointF d = v - u;
        const double l2 = d.x() * d.x() + d.y() * d.y();
        const double t = l2 > 0 ? std::clamp(((p - u).x() * d.x() + (p - u).y() * d.y()) / l2, 0.0, 1.0) : 0.0;
        const QPointF q = u + t * d - p;
        return std::hypot(q.x(), q.y());
    };
    for (int i = 0; i <= 64; ++i)
        if (f.contains(a + (b - a) * (i / 64.0))) return 0;
    double best = 1e9;
    for (QPointF c : {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()})
        best = std::min(best, pointToSegment(c, a, b));
    for (QPointF p : {a, b}) {
        const double dx = std::max({f.left() - p.x(), 0.0, p.x() - f.right()});
        const double dy = std::max({f.top() - p.y(), 0.0, p.y() - f.bottom()});
        best = std::min(best, std::hypot(dx, dy));
    }
    return best;
}

/// The box of the picture's pixels that are not white (any channel at or below 235).
QRect inkBox(const QImage& img)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

/// The projects the test walks: every shipped one and the reference fixture of the window tests.
std::vector<ShippedProject> projects()
{
    std::vector<ShippedProject> out = tvl::testing::shippedProjects();
    out.push_back({"shaft_1251", TVL_TESTDATA_DIR "/projects/shaft_1251.TVLq", ""});
    return out;
}

/// Where the screen's picture of a sketch is kept for the reader (TVL_BOARD_PICTURES names a
/// folder); empty when none is asked for.
std::string keepPictureAs(const std::string& name)
{
    const char* dir = std::getenv("TVL_BOARD_PICTURES");
    if (!dir || !*dir) return {};
    fs::create_directories(dir);
    return (fs::path(dir) / name).string();
}

class BoardScreenFill : public ::testing::TestWithParam<ShippedProject> {};

TEST_P(BoardScreenFill, F9DrawsEverySketchOverHalfItsFrameWithItsTextsAtTheirLines)
{
    TVL_REQUIRE_DESKTOP();
    const ShippedProject& sample = GetParam();
    ProgramOnDesktop p;
    const QStringList args = shippedProjectArgs(p, sample);
    const std::string shot = p.dir.file("screen.png");
    int walked = 0;
    ASSERT_EQ(
        p.run(args,
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_NO_FATAL_FAILURE(calculateWithSketches(form, q, sample));
                  Ttvl_KTMplatoForm* board = nullptr;
                  ASSERT_NO_FATAL_FAILURE(openBoardFromItsTab(form, q, board));

                  QWidget* minus = nullptr;
                  for (QToolBar* bar : board->findChildren<QToolBar*>())
                      if (QWidget* w = bar->widgetForAction(board->actions().actScaleMinus); w && w->isVisible())
                          minus = w;
                  ASSERT_NE(minus, nullptr) << "the board shows no zoom button";

                  QWidget* box = board->TVLScrollBox();
                  const QFont boxFont = box->font();
                  // The drawing's frame: the scroll box above the list of the dimensions.
                  auto frame = [&] {
                      QWidget* list = board->TVLScrollBox()->pnlDimsInfo();
                      return QRect(0, 0, box->width(), list->isVisible() ? list->y() : box->height());
                  };
                  // The drawing as the X server shows it inside its frame, the window's own little
                  // panels on the scroll box (the help sign, a message) left out.
                  auto drawnOnScreen = [&](QImage* seen) {
                      fs::remove(shot);
                      int rc = -1;
                      xtool(QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QString::fromStdString(shot)}, &rc);
                      if (rc != 0) return QRect();
                      const QImage screen(QString::fromStdString(shot));
                      const QRect f = frame();
                      QImage img = screen.copy(QRect(onScreen(box, f.topLeft()), f.size()));
                      // (a few pixels round them: the help sign's question mark reaches out of its box)
                      for (QWidget* w : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                          if (w->isVisible() && w != board->TVLScrollBox()->pnlDimsInfo()) {
                              const QRect g = w->geometry().adjusted(-4, -4, 4, 4).intersected(img.rect());
                              for (int y = g.top(); y <= g.bottom(); ++y)
                                  for (int x = g.left(); x <= g.right(); ++x) img.setPixelColor(x, y, Qt::white);
                          }
                      if (seen) *seen = img;
                      return inkBox(img);
                  };

                  const int sketches = board->rgOpers().count();
                  ASSERT_GT(sketches, 0);
                  for (int pass = 1; pass <= 2; ++pass)
                      for (int k = 0; k < sketches; ++k) {
                          QRadioButton* item = board->rgOpers().items()[std::size_t(k)];
                          ASSERT_TRUE(XDesktop::inputUntil(
                              [&] { XDesktop::click(onScreen(item, QPoint(item->height() / 2, item->height() / 2))); },
                              [&] { return board->TvlKTM()->ActiveOperIndex == k; }))
                              << "a click on " << item->text().toStdString() << " did not select its sketch";
                          const TOperFrame* o = board->activeOper();
                          ASSERT_NE(o, nullptr);
                          SCOPED_TRACE(sample.name + " " + o->operAlias + " pass " + std::to_string(pass));

                          // Zoomed out (once on the first walk, twice on the second), then F9.
                          for (int i = 0; i < pass; ++i) {
                              const float before = o->OperFrameScale;
                              ASSERT_TRUE(XDesktop::clickUntil(
                                  minus, [&] { return o->OperFrameScale < before * 0.9f; }, 4000))
                                  << "the zoom button did not zoom out";
                          }
                          const float zoomed = o->OperFrameScale;
                          ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("F9"), [&] {
                              return std::abs(o->OperFrameScale - zoomed) > 1e-4f;
                          })) << "F9 did not fit the sketch";
                          QApplication::processEvents();

                          // The drawing fills at least half its frame one way, as the screen shows it.
                          const QRect f = frame();
                          QImage seen;
                          QRect ink;
                          double fill = 0;
                          waitUntil(
                              [&] {
                                  QApplication::processEvents();
                                  ink = drawnOnScreen(&seen);
                                  fill = ink.isNull() ? 0.0
                                                      : std::max(double(ink.width()) / f.width(),
                                                                 double(ink.height()) / f.height());
                                  return fill >= 0.5;
                              },
                              3000);
                          ASSERT_FALSE(ink.isNull()) << "the sketch on the screen is blank";
                          std::cout << "[ board fill ] " << sample.name << " " << o->operAlias << " pass " << pass
                                    << ": " << ink.width() << "x" << ink.height() << " of " << f.width() << "x"
                                    << f.height() << ", " << int(std::lround(fill * 100)) << " %\n";
                          EXPECT_GE(fill, 0.5)
                              << "the sketch fills " << ink.width() << "x" << ink.height() << " of its " << f.width()
                              << "x" << f.height() << " frame on the screen";
                          if (const std::string keep = keepPictureAs(sample.name + "-op" + o->operAlias + ".png");
                              pass == 1 && !keep.empty())
                              seen.save(QString::fromStdString(keep));

                          // Its texts: inside the frame, none covering another.
                          const std::vector<const TTvlLabel*> shown = board->TvlKTM()->VisibleLabels();
                          std::vector<QRect> boxes;
                          for (const TTvlLabel* l : shown) {
                              boxes.push_back(seenBox(*l, boxFont));
                              if (l->tag == _TMAR_) continue;
                              EXPECT_TRUE(f.contains(boxes.back()))
                                  << describe(*l, boxes.back()) << " leaves the frame";
                          }
                          for (std::size_t i = 0; i < shown.size(); ++i)
                              for (std::size_t j = i + 1; j < shown.size(); ++j)
                                  EXPECT_FALSE(boxes[i].intersects(boxes[j]))
                                      << describe(*shown[i], boxes[i]) << " and " << describe(*shown[j], boxes[j])
                                      << " overlap";

                          // Each dimension's text at its own dimension line, nearer it than any other's.
                          for (const auto& d : o->TvlDimsDC) {
                              if (!d->ID || !d->ID->visible || d->Is_DimType_XTO_COAT()) continue;
                              const QRect b = seenBox(*d->ID, boxFont);
                              const double own =
                                  boxToSegment(b, QPointF(d->P1().X, d->P1().Y), QPointF(d->P2().X, d->P2().Y));
                              EXPECT_LE(own, 1.5 * d->ID->fontHeight + 2)
                                  << describe(*d->ID, b) << " stands " << own << " px from its dimension line";
                              for (const auto& e : o->TvlDimsDC) {
                                  if (e.get() == d.get() || e->Is_DimType_XTO_COAT()) continue;
                                  const double other =
                                      boxToSegment(b, QPointF(e->P1().X, e->P1().Y), QPointF(e->P2().X, e->P2().Y));
                                  EXPECT_FALSE(other + 2 < own) << describe(*d->ID, b) << " stands nearer the line of "
                                                                << (e->ID ? e->ID->text : std::string("?")) << " ("
                                                                << other << " px) than its own (" << own << " px)";
                              }
                          }
                          ++walked;
                      }
                  board->close();
              }),
        0);
    EXPECT_GT(walked, 0);
}

/// A text on the sketch or in the list under it that shows a dimension without its value:
/// "D9=Ø*", "A3=", "D9=*", or two dimensions on one line. Empty when the text says its value.
std::string withoutValue(const std::string& t)
{
    const QString q = QString::fromStdString(t).trimmed();
    if (q.count(QLatin1Char('=')) > 1) return "two dimensions on one line";
    if (q.endsWith(QStringLiteral("Ø*")) || q.endsWith(QLatin1Char('=')) || q.endsWith(QStringLiteral("=*")) ||
        q.contains(QStringLiteral("=?")))
        return "no value";
    return {};
}

/// The board window, opened from the main window's tab with a click.
Ttvl_KTMplatoForm* openBoard(TTVLMainForm& form)
{
    XDesktop::activate(form.winId());
    // From another page: the click on the board's tab opens the board.
    if (form.pageControl()->currentIndex() == indPagePlato) {
        EXPECT_TRUE(showPageByTab(form, 0));
    }
    QTabBar* tabs = form.pageControl()->tabBar();
    Ttvl_KTMplatoForm* board = nullptr;
    XDesktop::inputUntil([&] { XDesktop::click(onScreen(tabs, tabs->tabRect(indPagePlato).center())); },
                         [&] {
                             board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(form));
                             return board && board->isVisible() && board->TvlKTM();
                         },
                         30000);
    return board && board->isVisible() && board->TvlKTM() ? board : nullptr;
}

/// The texts of every sketch of the board that show a dimension without its value.
std::vector<std::string> textsWithoutValue(Ttvl_KTMplatoForm& board)
{
    std::vector<std::string> bad;
    for (const auto& o : board.TvlKTM()->OperFramesList)
        for (const auto& d : o->TvlDimsDC) {
            for (const std::string& t : {d->sdimNOM, d->ID ? d->ID->text : std::string()})
                if (const std::string why = withoutValue(t); !why.empty())
                    bad.push_back(o->operAlias + ": \"" + t + "\" (" + why + ")");
        }
    return bad;
}

// The operations' sketches written into the technology table with the board's "Сохранить" (the
// transfer "Перенос данных из графического плато в таблицу"), then drawn again by "Генерация
// технологических эскизов": every dimension of every sketch still says its value, walked twice.
TEST(BoardTransferOnDesktop, SketchesDrawnAgainAfterTheTransferSayEveryValue)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run({},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(form.commands().trigger(QStringLiteral("LoadEtalonCTVLx")));
                  ASSERT_TRUE(waitUntil(
                      [&] {
                          return !form.controller().names().file().empty() &&
                                 !cellOf(form, indTableSURF, 1, 1).isEmpty();
                      },
                      15000))
                      << q.all();
                  XDesktop::clickUntil(form.statusBar(), [&] { return XDesktop::activeWindow() == form.winId(); });
                  TOptionPages& pages = *editModule(form)->pages;
                  ASSERT_NO_FATAL_FAILURE(tvl::test::switchOnSketches(pages, QString()));
                  // The sketches straight away, as a new user makes them, then after the calculation.
                  ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_2")));
                  {
                      Ttvl_KTMplatoForm* board = openBoard(form);
                      ASSERT_NE(board, nullptr) << q.all();
                      for (const std::string& t : textsWithoutValue(*board))
                          ADD_FAILURE() << "before any calculation: " << t;
                      board->close();
                  }
                  ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_0")));
                  ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_2")));
                  for (int walk = 1; walk <= 2; ++walk) {
                      SCOPED_TRACE("walk " + std::to_string(walk));
                      Ttvl_KTMplatoForm* board = openBoard(form);
                      ASSERT_NE(board, nullptr) << q.all();
                      for (const std::string& t : textsWithoutValue(*board)) ADD_FAILURE() << t;
                      // Every operation's sketch (the part drawing and the blank are the first two)
                      // written into the technology table.
                      const int sketches = board->rgOpers().count();
                      for (int k = 2; k < sketches; ++k) {
                          QRadioButton* item = board->rgOpers().items()[std::size_t(k)];
                          // The engineer clicks the operation on the board in front of him: a board
                          // that another window has covered is brought to the front first.
                          ASSERT_TRUE(XDesktop::inputUntil(
                              [&] {
                                  if (XDesktop::activeWindow() != board->winId()) {
                                      XDesktop::activate(board->winId());
                                      waitUntil([&] { return XDesktop::activeWindow() == board->winId(); }, 5000);
                                  }
                                  XDesktop::click(onScreen(item, QPoint(item->height() / 2, item->height() / 2)));
                              },
                              [&] { return board->TvlKTM()->ActiveOperIndex == k; }))
                              << "operation " << k << " not taken by its click (active window "
                              << XDesktop::activeWindow() << ", the board " << board->winId() << ", the item at "
                              << onScreen(item, QPoint(0, 0)).x() << "," << onScreen(item, QPoint(0, 0)).y()
                              << " visible " << item->isVisible() << ")\n"
                              << q.all();
                          const std::string alias = board->activeOper()->operAlias;
                          SCOPED_TRACE("the transfer of " + alias);
                          q.answer(QStringLiteral("Будет проведен перенос данных из графического плато"),
                                   QStringLiteral("Да"));
                          const std::size_t asked = q.seen().size();
                          XDesktop::click(centreOf(board->rgOpers().btExportToETAPS_TABLE()));
                          ASSERT_TRUE(waitUntil([&] { return q.seen().size() > asked; }, 10000))
                              << "no question for the transfer of " << alias << "\n"
                              << q.all();
                          // Answered, the board is the engineer's again.
                          ASSERT_TRUE(waitUntil([&] { return !QApplication::activeModalWidget(); }, 10000));
                          XDesktop::activate(board->winId());
                          waitUntil([&] { return XDesktop::activeWindow() == board->winId(); }, 5000);
                      }
                      // What the technology table now holds as nominals.
                      TGridItemModel* ttr = form.gridModel(indTableTTR);
                      for (int r = 1; r <= ttr->rowCount(); ++r) {
                          const QString nom = cellOf(form, indTableTTR, r, 7).trimmed();
                          std::cout << "[ table    ] row " << r << ": " << cellOf(form, indTableTTR, r, 1).toStdString()
                                    << " " << cellOf(form, indTableTTR, r, 4).toStdString() << "-"
                                    << cellOf(form, indTableTTR, r, 5).toStdString() << " \"" << nom.toStdString()
                                    << "\"\n";
                      }
                      board->close();
                      if (walk == 2) {
                          // A diameter whose nominal the board did not know is written "D*": one typed
                          // so, as the transfer leaves it.
                          int row = 0;
                          for (int r = 1; r <= ttr->rowCount() && !row; ++r)
                              if (cellOf(form, indTableTTR, r, 7).trimmed().startsWith(QLatin1Char('D')) &&
                                  cellOf(form, indTableTTR, r, 1).trimmed().startsWith(QStringLiteral("0030")))
                                  row = r;
                          ASSERT_GT(row, 0) << "no diameter of operation 0030 in the technology table";
                          typeIntoCell(form, indPageTTR, row, 7, QStringLiteral("D*"));
                          ASSERT_TRUE(
                              waitUntil([&] { return cellOf(form, indTableTTR, row, 7).trimmed() == "D*"; }, 5000))
                              << cellOf(form, indTableTTR, row, 7).toStdString();
                      }
                      // Drawn again from the table.
                      ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_2")));
                      board = openBoard(form);
                      ASSERT_NE(board, nullptr) << q.all();
                      for (const std::string& t : textsWithoutValue(*board))
                          ADD_FAILURE() << "drawn again after the transfer: " << t;
                      for (const auto& o : board->TvlKTM()->OperFramesList)
                          for (const auto& d : o->TvlDimsDC)
                              std::cout << "[ drawn    ] walk " << walk << " " << o->operAlias << ": " << d->sdimNOM
                                        << "\n";
                      for (const std::string& t : board->TVLScrollBox()->arrNOM_BO_HO())
                          if (const std::string why = withoutValue(t); !why.empty())
                              ADD_FAILURE() << "in the list under the drawing: \"" << t << "\" (" << why << ")";
                      board->close();
                  }
              }),
        0);
}

INSTANTIATE_TEST_SUITE_P(Projects, BoardScreenFill, ::testing::ValuesIn(projects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
