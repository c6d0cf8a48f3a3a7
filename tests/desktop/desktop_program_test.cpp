// tests/desktop/desktop_program_test.cpp: the engineer's paths through the real program on a real
// X desktop (Xvfb, openbox, 1366x768, ru_RU.UTF-8), driven by real input: what a user sees is
// checked (the focused window on top, every window and question inside the screen with its frame,
// pictures that are not blank).
#include "drafting/tvl_zorora_widget.h"
#include "exchange/tvl_config.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "reports/tnvx_results_view.h"
#include "services/tvl_environment_registry.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_program.h"
#include "model/tvl_grid_itemmodel.h"
#include "board/tvl_etaps_ktm.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"
#include "testsupport/tvl_scratch.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

namespace {

using namespace tvl;
using namespace tvl::desktop;
namespace fs = std::filesystem;

// --- open a sample from the menu, calculate, read the results, print to PDF, save, close, reopen --
TEST(Desktop, SampleFromTheMenuCalculatedPrintedSavedClosedAndReopened)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    std::string project;
    const std::string pdf = p.dir.file("results.pdf");
    ASSERT_EQ(
        p.run({},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(clickMenu(form, {QStringLiteral("Файл"), QStringLiteral("Примеры проектов")},
                                        QStringLiteral("LoadEtalon_stepped_shaft")));
                  ASSERT_TRUE(waitUntil(
                      [&] {
                          return form.controller().names().file().find(p.fresh) == 0 &&
                                 !cellOf(form, indTableSURF, 1, 1).isEmpty();
                      },
                      15000))
                      << "the sample did not open\n"
                      << q.all();
                  project = form.controller().names().file();
                  // The window may have put the sample's notes on top; the user comes back to the main window.
                  XDesktop::clickUntil(form.statusBar(), [&] { return XDesktop::activeWindow() == form.winId(); });
                  ASSERT_TRUE(onTopAndFocused(&form, "the main window with the sample"));

                  // Calculate with F9: the results page comes with the nominals. The key is played
                  // until it reached the program; the calculation may then take its time.
                  InputSeen input;
                  ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("F9"), [&] { return input.key(Qt::Key_F9); }))
                      << "F9 never reached the program";
                  ASSERT_TRUE(waitUntil(
                      [&] {
                          return form.pageControl()->currentIndex() == indPageREZ &&
                                 !form.resultsView()->toPlainText().isEmpty();
                      },
                      60000))
                      << q.all();
                  EXPECT_TRUE(form.controller().lastWarning().errCODE.empty())
                      << form.controller().lastWarning().errCODE;
                  EXPECT_TRUE(seenWhole(&form, "the results page"));
                  EXPECT_TRUE(XDesktop::notBlank(
                      XDesktop::grab(QRect(onScreen(form.resultsView(), QPoint(0, 0)), form.resultsView()->size()))))
                      << "the results page shows nothing";

                  // The results document in the program's own viewer, printed to a PDF file with its print
                  // button: without a printer the user is told so first, then names the file.
                  if (TEnvironmentRegistry* env = form.shellSettings().environment)
                      env->SetTIRELORegistryValueUTF8(registerOFFICESETTINGS, OfficeKindNames[TIRVELOINTERNALkind]);
                  ASSERT_TRUE(clickMenu(form, {QStringLiteral("Результаты")}, QStringLiteral("OpenRezAsRTF")));
                  reports::Tfrm_Results_view* viewer = nullptr;
                  ASSERT_TRUE(waitUntil(
                      [&] {
                          viewer = calcDocumentsOf(form)->resultsViewer();
                          return viewer && viewer->isVisible();
                      },
                      30000))
                      << q.all();
                  // The document is made through the model board, which comes up with it: the user closes
                  // the board and goes to the viewer.
                  if (QWidget* board = boardWindowOf(form); board && board->isVisible()) {
                      EXPECT_TRUE(seenWhole(board, "the model board"));
                      board->close();
                  }
                  XDesktop::activate(viewer->winId());
                  EXPECT_TRUE(onTopAndFocused(viewer, "the results viewer"));
                  EXPECT_TRUE(seenWhole(viewer, "the results viewer"));
                  const bool noPrinter = viewer->printsToPdf();
                  if (noPrinter) q.answer(QStringLiteral("Принтер не найден"), QString());
                  q.answer(QStringLiteral("PDF"), QString::fromStdString(pdf));
                  auto* bar = viewer->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
                  ASSERT_NE(bar, nullptr);
                  QAction* print = viewer->findChild<QAction*>(QStringLiteral("tbtnPrint"));
                  ASSERT_NE(print, nullptr);
                  // The click on the print button is played until the button took it (the viewer
                  // may still lie under the board going off the screen).
                  bool printed = false;
                  QObject::connect(print, &QAction::triggered, viewer, [&] { printed = true; });
                  ASSERT_TRUE(XDesktop::clickUntil(bar->widgetForAction(print), [&] { return printed; }))
                      << "the click on the print button never arrived\n"
                      << q.all();
                  if (noPrinter) {
                      EXPECT_TRUE(waitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 1000; }, 30000))
                          << q.all();
                      EXPECT_TRUE(q.saw(QStringLiteral("Принтер не найден"))) << q.all();
                  }
                  viewer->close();
                  XDesktop::activate(form.winId());
                  ASSERT_TRUE(onTopAndFocused(&form, "the main window after the viewer"));

                  // An edit, saved with Ctrl+S.
                  typeIntoCell(form, indTableTKR, 2, iTKR_BO, QStringLiteral("0.25"));
                  ASSERT_TRUE(
                      waitUntil([&] { return cellOf(form, indTableTKR, 2, iTKR_BO) == QStringLiteral("0.25"); }, 5000));
                  input.clear();
                  ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+s"), [&] { return input.key(Qt::Key_S); }))
                      << "Ctrl+S never reached the program";
                  EXPECT_TRUE(waitUntil([&] { return !form.controller().projectModified(); }, 10000)) << q.all();
                  // Closed as a user closes a window: through the window manager (played until the
                  // window was asked to close, then the program may take its time).
                  ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("alt+F4"), [&] { return input.closeAsked(&form); }))
                      << "Alt+F4 never reached the main window\n"
                      << q.all();
                  EXPECT_TRUE(waitUntil([&] { return !form.isVisible(); }, 10000)) << q.all();
              }),
        0);
    ASSERT_FALSE(project.empty());
    ASSERT_TRUE(fs::exists(project));

    // Reopened from the command line: the edit is there.
    ASSERT_EQ(p.run({QString::fromStdString(project)},
                    [&](TTVLMainForm& form, QuestionWatch&) {
                        EXPECT_EQ(form.controller().names().file(), project);
                        EXPECT_EQ(cellOf(form, indTableTKR, 2, iTKR_BO), QStringLiteral("0.25"));
                    }),
              0);
}

// --- the drafting board: its questions come up above it --------------------------------------------
TEST(Desktop, DraftingBoardAsksAboveItselfAndHandsTheContourOver)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run({},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(form.commands().action(QStringLiteral("act_ZororaClick")));
                  form.commands().action(QStringLiteral("act_ZororaClick"))->trigger();
                  TZorora* z = cadModule(form)->zororaWindow();
                  ASSERT_NE(z, nullptr);
                  ASSERT_TRUE(onTopAndFocused(z, "the drafting board"));
                  ASSERT_TRUE(seenWhole(z, "the drafting board"));
                  auto* status = z->findChild<QStatusBar*>(QStringLiteral("ZororaStatusBar"));
                  ASSERT_NE(status, nullptr);
                  EXPECT_TRUE(XDesktop::screen().contains(QRect(onScreen(status, QPoint(0, 0)), status->size())))
                      << "the board's status bar is out of reach";
                  q.setOver(z);

                  // A shaft drawn with the mouse (Ctrl held), through QTest on this platform: the axis, the
                  // left face, the cylinder, the right face.
                  QWidget* panel = z->panel();
                  const int G = cadModule(form)->zororaBoard.grid.GridCellSize;
                  const int before = cadModule(form)->zororaModel.nonEmptyPairCount();
                  auto segment = [&](QPoint a, QPoint b) {
                      QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, a * G);
                      for (const QPoint& p : {(a + b) * G / 2, b * G}) {
                          QMouseEvent move(QEvent::MouseMove, QPointF(p), panel->mapToGlobal(QPointF(p)), Qt::NoButton,
                                           Qt::LeftButton, Qt::ControlModifier);
                          QApplication::sendEvent(panel, &move);
                      }
                      QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, b * G);
                  };
                  segment({10, 50}, {60, 50});
                  segment({10, 50}, {10, 30});
                  segment({10, 30}, {60, 30});
                  segment({60, 30}, {60, 50});
                  ASSERT_TRUE(
                      waitUntil([&] { return cadModule(form)->zororaModel.nonEmptyPairCount() == before + 4; }, 5000));

                  // The first segment becomes the axis through its field's menu.
                  QLineEdit* field = z->panel()->editField(1);
                  ASSERT_NE(field, nullptr);
                  XDesktop::click(centreOf(field), 3);
                  ASSERT_TRUE(waitUntil([&] { return menuReady(z->popupMenu()); }, 5000));
                  QAction* axis = z->popupMenu()->actions()[2];
                  z->popupMenu()->close();
                  z->preparePopup(1);
                  axis->trigger();
                  ASSERT_TRUE(waitUntil(
                      [&] { return cadModule(form)->zororaModel.AllNodesPair[1].surfType == surfType_AXE; }, 5000));

                  // "Сформировать модель размерного каркаса", from the board's menu on an empty spot.
                  q.answer(QStringLiteral("Перенести инормационную модель"), QStringLiteral("Да"));
                  q.answer(QStringLiteral("Чертилка -> ДЕТАЛЬ - ТЕЛО ВРАЩЕНИЯ"), QStringLiteral("Да"));
                  XDesktop::click(onScreen(panel, QPoint(80 * G, 10 * G)), 3);
                  ASSERT_TRUE(waitUntil([&] { return menuReady(z->popupMenu()); }, 5000));
                  QAction* make = z->popupMenu()->actions()[9];
                  EXPECT_TRUE(make->text().contains(QStringLiteral("модель размерного каркаса")))
                      << make->text().toStdString();
                  z->popupMenu()->close();
                  z->preparePopup(0);
                  QTimer::singleShot(0, z, [make] { make->trigger(); });
                  ASSERT_TRUE(waitUntil(
                      [&] { return q.saw(QStringLiteral("Чертилка -> ")) && !QApplication::activeModalWidget(); },
                      20000))
                      << q.all();
                  EXPECT_FALSE(q.saw(QStringLiteral("НЕ передан"))) << q.all();
                  int surfaces = 0;
                  for (int r = 1; r <= 10; ++r)
                      if (!cellOf(form, indTableSURF, r, iSURF_ID).isEmpty()) ++surfaces;
                  EXPECT_EQ(surfaces, 4) << "the board's contour is in the surfaces table\n" << q.all();
                  q.setOver(nullptr);
              }),
        0);
}

// --- the stage board and the model board ----------------------------------------------------------
TEST(Desktop, StageBoardAndModelBoardFitTheScreen)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run(
            {},
            [&](TTVLMainForm& form, QuestionWatch& q) {
                ASSERT_TRUE(form.commands().trigger(QStringLiteral("LoadEtalon_stepped_shaft")));
                q.answer(QStringLiteral("Загрузить и включить файл этапов"), QStringLiteral("Да"));
                ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_3")));
                ASSERT_TRUE(waitUntil(
                    [&] {
                        return q.saw(QStringLiteral("Загрузить и включить файл этапов")) &&
                               form.gridModel(indTablePLN)->rowCount() > 1;
                    },
                    60000))
                    << q.all();
                // The stage board is a modal window: it is checked and a stage is picked on it by a click.
                bool stageBoard = false;
                QTimer poll;
                poll.setInterval(30);
                QObject::connect(&poll, &QTimer::timeout, [&] {
                    auto* d = qobject_cast<TETAPS_KTM*>(QApplication::activeModalWidget());
                    if (!d || stageBoard) return;
                    stageBoard = true;
                    EXPECT_TRUE(onTopAndFocused(d, "the stage board"));
                    EXPECT_TRUE(seenWhole(d, "the stage board"));
                    // The default layout's pictures use the box as it is shown: together at
                    // least three tenths of it, none beyond it, each drawing readable (a long
                    // shaft's four pictures came as a strip of 210x65 px along its top).
                    EXPECT_EQ(d->etaps_plato_layout(), r3c4);
                    const QSize box = d->ui().scrollBoxEtaps->viewport()->size();
                    double covered = 0;
                    for (const TEtapImage* img : d->arrEtapImages()) {
                        covered += double(img->width()) * img->height();
                        EXPECT_TRUE(QRect(QPoint(0, 0), box).contains(img->geometry()))
                            << "a stage picture lies beyond the box";
                        EXPECT_TRUE(XDesktop::notBlank(XDesktop::grab(QRect(onScreen(img, QPoint(0, 0)), img->size()))))
                            << "a stage picture shows nothing";
                    }
                    ASSERT_FALSE(d->arrEtapImages().empty());
                    std::cout << "[ stages   ] " << d->arrEtapImages().size() << " pictures of "
                              << d->arrEtapImages()[0]->width() << "x" << d->arrEtapImages()[0]->height() << " in "
                              << box.width() << "x" << box.height() << ", "
                              << int(100 * covered / (double(box.width()) * box.height())) << " % of it\n";
                    EXPECT_GE(covered / (double(box.width()) * box.height()), 0.3)
                        << "the stage pictures leave the box empty";
                    EXPECT_GE(d->arrEtapImages()[0]->width(), box.width() / 3);
                    d->SpeedButtonClickOrImageDblClick(1);
                });
                poll.start();
                ASSERT_TRUE(form.commands().trigger(QStringLiteral("M_PLN_Abris")));
                EXPECT_TRUE(waitUntil([&] { return stageBoard; }, 30000)) << q.all();
                poll.stop();
                QWidget* board = boardWindowOf(form);
                ASSERT_NE(board, nullptr) << q.all();
                ASSERT_TRUE(waitUntil([&] { return board->isVisible(); }, 30000));
                EXPECT_TRUE(seenWhole(board, "the model board"));
                // Every child the board shows (its dimension list among them) lies inside the screen.
                for (QWidget* c : board->findChildren<QWidget*>()) {
                    if (!c->isVisible() || c->isWindow() || c->width() < 2 || c->height() < 2) continue;
                    const QRect g(onScreen(c, QPoint(0, 0)), c->size());
                    if (c->parentWidget() && c->parentWidget()->inherits("QAbstractScrollArea")) continue;
                    EXPECT_TRUE(XDesktop::screen().intersects(g) && g.bottom() < kScreenHeight + 1)
                        << c->metaObject()->className() << " " << c->objectName().toStdString() << " lies at " << g.y()
                        << ".." << g.bottom();
                }
                board->close();
            }),
        0);
}

// --- the CAD choice -------------------------------------------------------------------------------
TEST(Desktop, CadChoiceComesUpOnTopInsideTheScreen)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(p.run({},
                    [&](TTVLMainForm& form, QuestionWatch& q) {
                        bool shown = false;
                        QTimer poll;
                        poll.setInterval(30);
                        QObject::connect(&poll, &QTimer::timeout, [&] {
                            QWidget* d = QApplication::activeModalWidget();
                            if (!d || shown || !d->inherits("tvl::cad::Tfrm_cadselect")) return;
                            shown = true;
                            EXPECT_TRUE(onTopAndFocused(d, "the CAD choice"));
                            EXPECT_TRUE(seenWhole(d, "the CAD choice"));
                            // Escape is played until the window has gone.
                            const QPointer<QWidget> choice(d);
                            EXPECT_TRUE(XDesktop::keyUntil(QStringLiteral("Escape"), [&] {
                                return !choice || !choice->isVisible();
                            })) << "Escape did not close the CAD choice";
                        });
                        poll.start();
                        ASSERT_TRUE(form.commands().trigger(QStringLiteral("ChangeCADcfg")));
                        EXPECT_TRUE(waitUntil([&] { return shown; }, 10000)) << q.all();
                    }),
              0);
}

}  // namespace
