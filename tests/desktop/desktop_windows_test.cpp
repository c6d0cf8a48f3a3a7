// tests/desktop/desktop_windows_test.cpp: the windows of the program opened, used and closed again
// and again on a real X desktop (Xvfb, openbox, 1366x768, ru_RU.UTF-8), as a user walks the same
// path many times in a day: each opening comes up on top with the focus and with its frame inside
// the screen, wherever the last one was left; the results document comes up on top at its first
// page; questions come up answerable at once; no question asks about a board nobody opened.
#include "board/tvl_ktm_form.h"
#include "exchange/tvl_config.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "reports/tnvx_results_view.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_program_wait.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace tvl;
using namespace tvl::desktop;
namespace fs = std::filesystem;

/// How often each path is walked.
constexpr int kRounds = 5;

/// The pause of a user between two commands: the window drops the same command given again within
/// a second of the last one (a double click on a tool button runs it once).
QElapsedTimer& lastCommand()
{
    static QElapsedTimer t;
    return t;
}
void userPause()
{
    const qint64 left = lastCommand().isValid() ? 1500 - lastCommand().elapsed() : 0;
    if (left > 0) {
        QEventLoop loop;
        QTimer::singleShot(int(left), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

/// Opens the stepped shaft sample from the menu and comes back to the main window.
::testing::AssertionResult openSample(ProgramOnDesktop& p, TTVLMainForm& form, QuestionWatch& q)
{
    if (auto r = clickMenu(form, {QStringLiteral("Файл"), QStringLiteral("Примеры проектов")},
                           QStringLiteral("LoadEtalon_stepped_shaft"));
        !r)
        return r;
    if (!waitUntil(
            [&] {
                return form.controller().names().file().find(p.fresh) == 0 &&
                       !cellOf(form, indTableSURF, 1, 1).isEmpty();
            },
            15000))
        return ::testing::AssertionFailure() << "the sample did not open\n" << q.all();
    XDesktop::click(centreOf(form.statusBar()));
    return onTopAndFocused(&form, "the main window with the sample");
}

/// F9 as the user presses it in the main window: the results page comes with the report.
::testing::AssertionResult calculate(TTVLMainForm& form, QuestionWatch& q, const QString& keys = QStringLiteral("F9"))
{
    form.resultsView()->clear();
    userPause();
    lastCommand().start();
    XDesktop::key(keys);
    if (!waitUntil(
            [&] {
                return form.pageControl()->currentIndex() == indPageREZ &&
                       !form.resultsView()->toPlainText().isEmpty() && !QApplication::activeModalWidget();
            },
            60000))
        return ::testing::AssertionFailure() << "the calculation gave no results\n" << q.all();
    lastCommand().start();  // the command has run by now
    return ::testing::AssertionSuccess();
}

/// The frame of a window as the X server has it, once the window manager has framed it.
QRect frameNow(QWidget* w)
{
    // Read until three looks a little apart agree: the window manager places a window after it has
    // framed it, and a loaded machine shows the steps between (two looks 150 ms apart once caught a
    // dialog between two steps of its placing, at a place it never stayed at).
    QRect f;
    int agreeing = 0;
    waitUntil(
        [&] {
            if (!XDesktop::framed(w->winId())) return false;
            const QRect now = XDesktop::frameOf(w->winId());
            agreeing = !now.isEmpty() && now == f ? agreeing + 1 : 0;
            f = now;
            if (agreeing < 2) {
                QEventLoop pause;
                QTimer::singleShot(150, &pause, &QEventLoop::quit);
                pause.exec();
                return false;
            }
            return true;
        },
        5000);
    return f;
}

/// One window of the program as the user meets it: opened by the user's input (`open`), found by
/// `find`, checked (on top, focused, framed inside the screen, not blank), closed by `closeKeys`
/// sent to it, and the main window has the focus again. `frame` gets where the window's frame was.
struct WindowPath {
    const char* what;
    std::function<void(TTVLMainForm&)> open;
    std::function<QWidget*(TTVLMainForm&)> find;
    QString closeKeys = QStringLiteral("alt+F4");
    /// The board window that the document command brings up with the document: the user closes it too.
    bool alsoTheBoard = false;
};

::testing::AssertionResult walk(TTVLMainForm& form, QuestionWatch& q, const WindowPath& path, QRect* frame = nullptr)
{
    QPointer<QWidget> seen;
    bool checked = false;
    std::string failure;
    // A modal window keeps the script inside its own event loop: the window is checked and closed
    // from a timer, as for a window that is not modal.
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = path.find(form);
        if (!w || !w->isVisible() || checked) return;
        checked = true;
        poll.stop();
        lastCommand().start();  // the command has run by now
        seen = w;
        if (auto r = onTopAndFocused(w, path.what); !r) failure += std::string(r.message()) + "\n";
        if (auto r = seenWhole(w, path.what); !r) failure += std::string(r.message()) + "\n";
        if (frame) *frame = frameNow(w);
        XDesktop::key(path.closeKeys);
    });
    poll.start();
    userPause();
    lastCommand().start();
    path.open(form);
    if (!waitUntil([&] { return checked && (!seen || !seen->isVisible()); }, 30000))
        return ::testing::AssertionFailure() << path.what << (checked ? " did not close" : " did not come up") << "\n"
                                             << q.all();
    if (!failure.empty()) return ::testing::AssertionFailure() << failure << q.all();
    if (QWidget* b = boardWindowOf(form); path.alsoTheBoard && b && b->isVisible()) {
        if (auto r = onTopAndFocused(b, "the board window under the document"); !r) return r;
        XDesktop::key(QStringLiteral("alt+F4"));
        if (!waitUntil([&] { return !b->isVisible(); }, 10000))
            return ::testing::AssertionFailure() << "the board window did not close";
    }
    if (auto r = onTopAndFocused(&form, "the main window after the window closed"); !r)
        return ::testing::AssertionFailure() << path.what << ": " << r.message();
    // The Alt of Alt+F4 goes up in the main window, whose menu bar takes it as the key that
    // selects the menus: Esc leaves that, as a user's next key does.
    XDesktop::key(QStringLiteral("Escape"));
    return ::testing::AssertionSuccess();
}

std::function<void(TTVLMainForm&)> menu(const QStringList& path, const QString& command)
{
    return [path, command](TTVLMainForm& form) { EXPECT_TRUE(clickMenu(form, path, command)); };
}

std::function<QWidget*(TTVLMainForm&)> modalOf(const char* className)
{
    return [className](TTVLMainForm&) -> QWidget* {
        QWidget* w = QApplication::activeModalWidget();
        return w && w->inherits(className) ? w : nullptr;
    };
}

// --- the board window keeps its place ---------------------------------------------------------------
// It climbed by its title bar at each opening until the title bar was above the screen: it opens
// where it was closed, moved or not, and always inside the screen.
TEST(DesktopWindows, BoardWindowOpensWhereItWasLeftEveryTime)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(p.run({},
                    [&](TTVLMainForm& form, QuestionWatch& q) {
                        ASSERT_TRUE(openSample(p, form, q));
                        const WindowPath board{"the board window",
                                               menu({QStringLiteral("Визуализация")}, QStringLiteral("M_SURF_Abris")),
                                               [](TTVLMainForm& f) { return boardWindowOf(f); }};
                        QRect first, last;
                        for (int round = 0; round < kRounds; ++round) {
                            QRect f;
                            ASSERT_TRUE(walk(form, q, board, &f)) << "opening " << round + 1;
                            if (round == 0) first = f;
                            if (round > 0 && round != 3) {
                                EXPECT_EQ(f.topLeft(), last.topLeft())
                                    << "opening " << round + 1 << " moved the window from where it was closed";
                            }
                            last = f;
                            if (round == 2) {
                                // The user moves it before closing it: the next opening is there.
                                userPause();
                                lastCommand().start();
                                ASSERT_TRUE(
                                    clickMenu(form, {QStringLiteral("Визуализация")}, QStringLiteral("M_SURF_Abris")));
                                QWidget* w = boardWindowOf(form);
                                ASSERT_TRUE(waitUntil([&] { return w && w->isVisible(); }, 20000));
                                ASSERT_TRUE(onTopAndFocused(w, "the board window"));
                                const QRect before = frameNow(w);
                                XDesktop::key(QStringLiteral("alt+F7"));  // openbox: move with the keys
                                for (int i = 0; i < 4; ++i) XDesktop::key(QStringLiteral("Right"));
                                for (int i = 0; i < 2; ++i) XDesktop::key(QStringLiteral("Down"));
                                XDesktop::key(QStringLiteral("Return"));
                                waitUntil([&] { return frameNow(w).topLeft() != before.topLeft(); }, 5000);
                                last = frameNow(w);
                                EXPECT_TRUE(XDesktop::screen().contains(last));
                                XDesktop::key(QStringLiteral("alt+F4"));
                                ASSERT_TRUE(waitUntil([&] { return !w->isVisible(); }, 10000));
                                ASSERT_TRUE(onTopAndFocused(&form, "the main window after the board"));
                                QRect moved;
                                ASSERT_TRUE(walk(form, q, board, &moved)) << "the opening after the move";
                                EXPECT_EQ(moved.topLeft(), last.topLeft()) << "the moved window opened elsewhere";
                                last = moved;
                            }
                        }
                        EXPECT_TRUE(XDesktop::screen().contains(first));
                    }),
              0);
}

// --- every window, five times --------------------------------------------------------------------------
TEST(DesktopWindows, EveryWindowOpenedAndClosedFiveTimesStaysOnTopInsideTheScreen)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run({},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(openSample(p, form, q));
                  ASSERT_TRUE(calculate(form, q));
                  if (TEnvironmentRegistry* env = form.shellSettings().environment)
                      env->SetTIRELORegistryValueUTF8(registerOFFICESETTINGS, OfficeKindNames[TIRVELOINTERNALkind]);
                  TCalcDocuments* docs = calcDocumentsOf(form);
                  const QStringList rez{QStringLiteral("Результаты")};
                  const std::vector<WindowPath> windows = {
                      {"the results viewer", menu(rez, QStringLiteral("OpenRezAsRTF")),
                       [docs](TTVLMainForm&) -> QWidget* { return docs->resultsViewer(); }, QStringLiteral("alt+F4"),
                       true},
                      {"the comparison of results", menu(rez, QStringLiteral("act_CompareRezults")),
                       [docs](TTVLMainForm&) -> QWidget* { return docs->compareWindow(); }},
                      {"the repository of tables", menu(rez, QStringLiteral("sbTableVariiants")),
                       [docs](TTVLMainForm&) -> QWidget* { return docs->variantsWindow(); }},
                      {"the project notes", menu(rez, QStringLiteral("act_Notes_RTF_IMG")),
                       [docs](TTVLMainForm&) -> QWidget* { return docs->notesWindow(); }},
                      {"the page layout", menu(rez, QStringLiteral("PrintPagecfg")),
                       modalOf("tvl::reports::Tfrm_RezultsPageSetting"), QStringLiteral("Escape")},
                      {"the drafting board", [](TTVLMainForm& f) { f.commands().action("act_ZororaClick")->trigger(); },
                       [](TTVLMainForm& f) -> QWidget* { return cadModule(f)->zororaWindow(); }},
                      // Last: after an outline the results document is not made any more.
                      {"the board window", menu({QStringLiteral("Визуализация")}, QStringLiteral("M_TKR_Abris")),
                       [](TTVLMainForm& f) { return boardWindowOf(f); }},
                  };
                  for (const WindowPath& w : windows) {
                      QRect first;
                      for (int round = 0; round < kRounds; ++round) {
                          QRect f;
                          ASSERT_TRUE(walk(form, q, w, &f)) << w.what << ", opening " << round + 1;
                          if (round == 0) first = f;
                          EXPECT_EQ(f.topLeft(), first.topLeft()) << w.what << " moved at opening " << round + 1;
                      }
                  }
              }),
        0);
}

// --- the results document ------------------------------------------------------------------------
/// The viewer shows its document from the first page: no scrolling has happened.
bool atFirstPage(reports::Tfrm_Results_view* v)
{
    auto* edit = v->findChild<QTextEdit*>(QStringLiteral("RichViewEdit1"));
    return edit && edit->verticalScrollBar()->value() == 0 && edit->textCursor().position() == 0;
}

/// "Загрузить результаты в текстовый редактор" from the menu, with the program's own viewer: the
/// viewer comes up on top of every window with the focus, at the first page; it is closed with
/// Alt+F4 and the main window has the focus again.
void documentComesUp(TTVLMainForm& form, QuestionWatch& q, const char* after, int round)
{
    TCalcDocuments* docs = calcDocumentsOf(form);
    QPointer<reports::Tfrm_Results_view> old = docs->resultsViewer();
    userPause();
    lastCommand().start();
    ASSERT_TRUE(clickMenu(form, {QStringLiteral("Результаты")}, QStringLiteral("OpenRezAsRTF")));
    QPointer<reports::Tfrm_Results_view> v;
    ASSERT_TRUE(waitUntil(
        [&] {
            v = docs->resultsViewer();
            return v && v != old && v->isVisible();
        },
        30000))
        << "no document after " << after << ", round " << round << "\n"
        << q.all();
    EXPECT_TRUE(onTopAndFocused(v, "the results document", boardWindowOf(form))) << after << ", round " << round;
    lastCommand().start();
    // Painted once the machine gets to it: the picture is judged when the window shows something.
    waitUntil([&] { return XDesktop::notBlank(XDesktop::grab(frameNow(v).intersected(XDesktop::screen()))); }, 5000);
    EXPECT_TRUE(seenWhole(v, "the results document")) << after << ", round " << round;
    EXPECT_TRUE(atFirstPage(v)) << "the document is not shown at its first page after " << after << ", round " << round;
    XDesktop::key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(waitUntil([&] { return !v || !v->isVisible(); }, 10000));
    if (QWidget* b = boardWindowOf(form); b && b->isVisible()) {
        XDesktop::activate(b->winId());
        EXPECT_TRUE(onTopAndFocused(b, "the board window"));
        XDesktop::key(QStringLiteral("alt+F4"));
        ASSERT_TRUE(waitUntil([&] { return !b->isVisible(); }, 10000));
    }
    XDesktop::activate(form.winId());
    ASSERT_TRUE(onTopAndFocused(&form, "the main window after the document"));
}

TEST(DesktopWindows, ResultsDocumentComesUpOnTopAtItsFirstPageAfterEveryKindOfRun)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    // A shipped project whose part contour is described for sketches.
    const std::string project = p.dir.file("sketch_sample.TVLq");
    fs::copy_file(std::string(TVL_BIN_DIR) + "/EXT/TIRVELO.ETC", project);
    ASSERT_EQ(p.run({QString::fromStdString(project)},
                    [&](TTVLMainForm& form, QuestionWatch& q) {
                        XDesktop::click(centreOf(form.statusBar()));
                        ASSERT_TRUE(onTopAndFocused(&form, "the main window with the project"));
                        if (TEnvironmentRegistry* env = form.shellSettings().environment)
                            env->SetTIRELORegistryValueUTF8(registerOFFICESETTINGS,
                                                            OfficeKindNames[TIRVELOINTERNALkind]);
                        // The sketch of the part on the freshly opened project (no report yet): the document goes
                        // through the board.
                        for (int round = 1; round <= 3; ++round) {
                            ASSERT_TRUE(form.commands().action(QStringLiteral("MakeCalc_1"))->isEnabled());
                            form.controller().calc().Last_TVL_CALC_MODE = -1;
                            userPause();
                            lastCommand().start();
                            ASSERT_TRUE(clickMenu(form, {QStringLiteral("Расчет")}, QStringLiteral("MakeCalc_1")));
                            ASSERT_TRUE(waitUntil(
                                [&] {
                                    return form.controller().calc().Last_TVL_CALC_MODE == NVX_MAKE_DETAIL_CONTOUR &&
                                           !QApplication::activeModalWidget();
                                },
                                60000))
                                << q.all();
                            EXPECT_TRUE(waitUntil(
                                [&] {
                                    form.commands().updateEnabled();
                                    return form.commands().action(QStringLiteral("OpenRezAsRTF"))->isEnabled();
                                },
                                5000))
                                << "no results document is offered after the sketch";
                            // The board of the sketch: closed by the user, or left open in the second round.
                            if (QWidget* b = boardWindowOf(form); b && b->isVisible() && round != 2) {
                                XDesktop::activate(b->winId());
                                XDesktop::key(QStringLiteral("alt+F4"));
                                waitUntil([&] { return !b->isVisible(); }, 10000);
                            }
                            XDesktop::activate(form.winId());
                            ASSERT_TRUE(onTopAndFocused(&form, "the main window after the sketch"));
                            XDesktop::key(QStringLiteral("Escape"));
                            documentComesUp(form, q, "the sketch", round);
                            userPause();
                        }
                        // Then the calculation.
                        for (int round = 1; round <= 3; ++round) {
                            ASSERT_TRUE(calculate(form, q)) << "round " << round;
                            documentComesUp(form, q, "the calculation", round);
                            userPause();
                        }
                    }),
              0);
}

// Saved in another format, the document stays in front of the user, and the next save starts in
// the project's folder.
TEST(DesktopWindows, ResultsViewerStaysAfterSaveAsAndSavesInTheProjectFolder)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(p.run({},
                    [&](TTVLMainForm& form, QuestionWatch& q) {
                        ASSERT_TRUE(openSample(p, form, q));
                        if (TEnvironmentRegistry* env = form.shellSettings().environment)
                            env->SetTIRELORegistryValueUTF8(registerOFFICESETTINGS,
                                                            OfficeKindNames[TIRVELOINTERNALkind]);
                        TCalcDocuments* docs = calcDocumentsOf(form);
                        QStringList opened;
                        docs->ui().opener = [&opened](const QString& f) { opened << f; };
                        ASSERT_TRUE(calculate(form, q));
                        ASSERT_TRUE(clickMenu(form, {QStringLiteral("Результаты")}, QStringLiteral("OpenRezAsRTF")));
                        QPointer<reports::Tfrm_Results_view> v;
                        ASSERT_TRUE(waitUntil(
                            [&] {
                                v = docs->resultsViewer();
                                return v && v->isVisible();
                            },
                            30000))
                            << q.all();
                        if (QWidget* b = boardWindowOf(form); b && b->isVisible()) XDesktop::activate(v->winId());
                        ASSERT_TRUE(onTopAndFocused(v, "the results document"));
                        waitUntil([&] { return XDesktop::notBlank(XDesktop::grab(frameNow(v))); }, 5000);
                        EXPECT_TRUE(seenWhole(v, "the results document"));
                        const std::string folder = fs::path(form.controller().names().file()).parent_path().string();
                        for (int round = 1; round <= 3; ++round) {
                            const std::string name = "saved_" + std::to_string(round) + ".rtf";
                            bool dialogChecked = false;
                            QTimer poll;
                            poll.setInterval(30);
                            QObject::connect(&poll, &QTimer::timeout, [&] {
                                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                                if (!d || dialogChecked) return;
                                dialogChecked = true;
                                EXPECT_EQ(fs::path(d->directory().absolutePath().toStdString()), fs::path(folder))
                                    << "the save dialog does not open in the project's folder";
                                // A file name typed into the dialog, RTF chosen by its extension.
                                d->selectNameFilter(d->nameFilters().value(1));
                            });
                            poll.start();
                            q.answer(QStringLiteral("Сохранение/экспорт"), QString::fromStdString(folder + "/" + name));
                            auto* bar = v->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
                            QAction* save = v->findChild<QAction*>(QStringLiteral("tbtnSaveAs"));
                            ASSERT_TRUE(bar && save);
                            frameNow(v);  // the viewer has its place: the click lands on the button
                            XDesktop::click(centreOf(bar->widgetForAction(save)));
                            ASSERT_TRUE(waitUntil([&] { return fs::exists(folder + "/" + name); }, 20000)) << q.all();
                            poll.stop();
                            EXPECT_TRUE(dialogChecked);
                            EXPECT_TRUE(waitUntil([&] { return opened.size() == round; }, 5000));
                            EXPECT_TRUE(v->isVisible()) << "the viewer closed itself after the save, round " << round;
                            EXPECT_TRUE(onTopAndFocused(v, "the results document after the save")) << round;
                        }
                        XDesktop::key(QStringLiteral("alt+F4"));
                        ASSERT_TRUE(waitUntil([&] { return !v || !v->isVisible(); }, 10000));
                    }),
              0);
}

// --- the board question ----------------------------------------------------------------------------
// A board that holds no edit of the user holds nothing a calculation could lose: calculating again
// asks nothing about it, however often the user opened it, looked at every sketch and closed it.
// A board the user edited brings the question, above the main window and answerable.
namespace {
/// The board window opened from its tab with a click, on top with the focus.
Ttvl_KTMplatoForm* openBoardFromItsTab(TTVLMainForm& form, QuestionWatch& q)
{
    QTabBar* tabs = form.pageControl()->tabBar();
    XDesktop::click(onScreen(tabs, tabs->tabRect(indPagePlato).center()));
    Ttvl_KTMplatoForm* b = nullptr;
    const bool shown = waitUntil(
        [&] {
            b = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(form));
            return b && b->isVisible() && b->TvlKTM();
        },
        20000);
    EXPECT_TRUE(shown) << q.all();
    if (!shown) return nullptr;
    EXPECT_TRUE(onTopAndFocused(b, "the board window"));
    return b;
}

/// Alt+F4 on the board window; the main window has the focus again.
::testing::AssertionResult closeBoard(TTVLMainForm& form, QWidget* b)
{
    XDesktop::key(QStringLiteral("alt+F4"));
    if (!waitUntil([&] { return !b->isVisible(); }, 10000))
        return ::testing::AssertionFailure() << "the board window did not close";
    return onTopAndFocused(&form, "the main window after the board");
}

/// How many times the board question was asked.
int boardQuestions(const QuestionWatch& q)
{
    int n = 0;
    for (const auto& seen : q.seen()) n += seen.text.contains(QStringLiteral("Плато активно")) ? 1 : 0;
    return n;
}
}  // namespace

TEST(DesktopWindows, CalculatingAgainAsksAboutTheBoardOnlyWhenTheUserEditedIt)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run({},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(openSample(p, form, q));
                  for (int round = 1; round <= 3; ++round) ASSERT_TRUE(calculate(form, q)) << round;
                  EXPECT_FALSE(q.saw(QStringLiteral("Плато активно"))) << q.all();
                  // The user opens the board, looks at every sketch, fits one with F9 and
                  // closes it (or keeps it open): the next run asks nothing.
                  for (int round = 1; round <= 3; ++round) {
                      Ttvl_KTMplatoForm* b = openBoardFromItsTab(form, q);
                      ASSERT_TRUE(b) << round;
                      for (int k = 0; k < b->rgOpers().count(); ++k) {
                          QRadioButton* item = b->rgOpers().items()[std::size_t(k)];
                          ASSERT_TRUE(XDesktop::inputUntil(
                              [&] { XDesktop::click(onScreen(item, QPoint(item->height() / 2, item->height() / 2))); },
                              [&] { return b->TvlKTM()->ActiveOperIndex == k; }, 5000))
                              << item->text().toStdString();
                      }
                      XDesktop::key(QStringLiteral("F9"));
                      EXPECT_FALSE(b->boardEdited()) << round;
                      if (round != 2) {
                          ASSERT_TRUE(closeBoard(form, b)) << round;
                      } else {
                          XDesktop::activate(form.winId());
                          ASSERT_TRUE(onTopAndFocused(&form, "the main window over the board")) << round;
                      }
                      ASSERT_TRUE(calculate(form, q)) << round;
                      EXPECT_EQ(boardQuestions(q), 0) << round << "\n" << q.all();
                      // The window kept open shows the new run's board: the user closes it.
                      if (b->isVisible()) {
                          XDesktop::activate(b->winId());
                          ASSERT_TRUE(closeBoard(form, b)) << round;
                      }
                  }
                  // An operation inserted on the board: the next run asks before the board goes.
                  for (int round = 1; round <= 3; ++round) {
                      Ttvl_KTMplatoForm* b = openBoardFromItsTab(form, q);
                      ASSERT_TRUE(b) << round;
                      QRadioButton* last = b->rgOpers().items().back();
                      const int lastIndex = b->rgOpers().count() - 1;
                      ASSERT_TRUE(XDesktop::inputUntil(
                          [&] { XDesktop::click(onScreen(last, QPoint(last->height() / 2, last->height() / 2))); },
                          [&] { return b->TvlKTM()->ActiveOperIndex == lastIndex; }, 5000));
                      auto* insert = b->findChild<QToolButton*>(QStringLiteral("sbAddOper"));
                      ASSERT_TRUE(insert && insert->isVisible());
                      ASSERT_TRUE(XDesktop::clickUntil(insert, [&] { return b->boardEdited(); }))
                          << "the operation was not inserted";
                      ASSERT_TRUE(closeBoard(form, b)) << round;
                      q.answer(QStringLiteral("Плато активно"), QStringLiteral("Да"));
                      ASSERT_TRUE(calculate(form, q)) << round;
                      EXPECT_EQ(boardQuestions(q), round) << q.all();
                  }
              }),
        0);
}

/// The program run on the desktop without the question watch of ProgramOnDesktop: the test answers
/// every question itself, as slowly as a user reads.
int runAnsweringMyself(ProgramOnDesktop& p, const QStringList& args, const std::function<void(TTVLMainForm&)>& script)
{
    fs::create_directories(p.fresh);
    qputenv("TVLxUSETMPDIRFORNEW", QByteArray::fromStdString(p.fresh));
    TProgramOptions o;
    o.startPorts.showMessage = [](const QString&, const QString&) {};
    o.onShown = [&](TTVLMainForm& form) {
        QTimer::singleShot(0, &form, [&] {
            script(form);
            form.setExitProgram([](int) { QApplication::exit(0); });
            QTimer::singleShot(0, &form, [] { QApplication::exit(0); });
        });
    };
    return RunTirveloQ(args, QStringLiteral(TVL_BIN_DIR), o);
}

// --- a question while a project loads -----------------------------------------------------------------
// An error box raised while the project is read (here its notes picture is broken) answers the
// first click, however long the user reads it: no loading notice comes up over it.
TEST(DesktopWindows, ErrorWhileAProjectLoadsAnswersTheFirstClick)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    const std::string project = p.dir.file("broken_notes.TVLq");
    fs::copy_file(std::string(TVL_SOURCE_DIR) + "/testdata/projects/shaft_1251.TVLq", project);
    std::ofstream(project, std::ios::app | std::ios::binary) << "[NOTES]\r\nPNG=aGVsbG8gd29ybGQ=\r\n";
    for (int round = 1; round <= 3; ++round) {
        bool answered = false;
        QString text;
        QTimer poll;
        poll.setInterval(30);
        bool handled = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(w);
            auto* dlg = qobject_cast<Tfrm_dialogs*>(w);
            if ((!box && !dlg) || handled) return;
            handled = true;
            text = box ? box->text() : dlg->mMsg()->toPlainText();
            EXPECT_TRUE(onTopAndFocused(w, "the error of the loading project"));
            // The user reads the message for a while before the click.
            QEventLoop wait;
            QTimer::singleShot(1500, &wait, &QEventLoop::quit);
            wait.exec();
            QPointer<QWidget> guard(w);
            QAbstractButton* button = nullptr;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->isVisible()) button = b;
            ASSERT_NE(button, nullptr);
            XDesktop::click(centreOf(button));
            answered = waitUntil([&] { return !guard || !guard->isVisible(); }, 3000);
            if (!answered) {
                // As the user found out: the loading notice closed by its own x frees the box.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->inherits("QProgressDialog")) top->hide();
                if (guard && button) XDesktop::click(centreOf(button));
                waitUntil([&] { return !guard || !guard->isVisible(); }, 3000);
            }
        });
        poll.start();
        ASSERT_EQ(runAnsweringMyself(
                      p, {QString::fromStdString(project)},
                      [&](TTVLMainForm& form) {
                          EXPECT_TRUE(handled) << "no error about the notes picture";
                          EXPECT_TRUE(text.contains(QStringLiteral("Ошибка открытия графики"))) << text.toStdString();
                          EXPECT_TRUE(answered) << "the error box did not take the click, round " << round;
                          EXPECT_TRUE(waitUntil([&] { return !QApplication::activeModalWidget(); }, 5000));
                          EXPECT_FALSE(cellOf(form, indTableSURF, 1, 1).isEmpty());
                      }),
                  0);
    }
}

}  // namespace

namespace {

// --- the CAD link's normaliser ---------------------------------------------------------------------
/// The normaliser's window on the screen (its own program), 0 while it is not shown.
unsigned long normaliserWindow()
{
    const QString out =
        xtool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("frm_ovek_raduverizForm")});
    const QStringList ids = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return ids.isEmpty() ? 0 : ids.last().trimmed().toULong();
}

// While the user works in the normaliser, the main window waits with its notice; a click on the
// main window shows the notice over everything, and the normaliser comes back to finish. The
// normaliser is never ended by the main program; closed by the user, the main window has the focus
// again. Walked three times.
TEST(DesktopWindows, NormaliserWorkedInAndClosedThreeTimes)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run({},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(openSample(p, form, q));
                  for (int round = 1; round <= 3; ++round) {
                      bool checked = false;
                      std::string failure;
                      QTimer poll;
                      poll.setInterval(50);
                      QObject::connect(&poll, &QTimer::timeout, [&] {
                          auto* wait = qobject_cast<TProgramWaitWindow*>(QApplication::activeModalWidget());
                          if (!wait || checked) return;
                          unsigned long n = 0;
                          if (!waitUntil([&] { return (n = normaliserWindow()) != 0 && XDesktop::framed(n); }, 20000))
                              return;
                          checked = true;
                          poll.stop();
                          // The normaliser has the focus and lies inside the screen.
                          if (!waitUntil([&] { return XDesktop::activeWindow() == n; }, 5000))
                              failure += "the normaliser does not have the focus (it is on \"" +
                                         XDesktop::nameOf(XDesktop::activeWindow()).toStdString() + "\")\n";
                          if (!XDesktop::screen().contains(XDesktop::frameOf(n)))
                              failure += "the normaliser lies off the screen\n";
                          // The user clicks on the main window: the wait notice comes up over the normaliser.
                          XDesktop::activate(form.winId());
                          if (!waitUntil([&] { return XDesktop::above(wait->winId(), n); }, 5000))
                              failure += "the main window's wait notice lies under the normaliser\n";
                          if (auto r = seenWhole(wait, "the wait notice"); !r)
                              failure += std::string(r.message()) + "\n";
                          // Back to the normaliser, closed by the user: the keys go once it has the
                          // focus, and again when a loaded server lost them.
                          if (!XDesktop::inputUntil([&] { XDesktop::activate(n); },
                                                    [&] { return XDesktop::activeWindow() == n; }, 5000))
                              failure += "the normaliser does not take the focus back\n";
                          if (!XDesktop::keyUntil(QStringLiteral("alt+F4"), [] { return normaliserWindow() == 0; }))
                              failure += "the normaliser does not close on Alt+F4\n";
                      });
                      poll.start();
                      q.answer(QStringLiteral("Провести нормализацию"), QStringLiteral("Да"));
                      userPause();
                      lastCommand().start();
                      ASSERT_TRUE(clickMenu(form, {QStringLiteral("CAD")}, QStringLiteral("M_RaduVeriz")));
                      ASSERT_TRUE(waitUntil([&] { return checked && !QApplication::activeModalWidget(); }, 60000))
                          << "round " << round << "\n"
                          << failure << q.all();
                      EXPECT_TRUE(failure.empty()) << "round " << round << ": " << failure;
                      EXPECT_TRUE(waitUntil([] { return normaliserWindow() == 0; }, 10000));
                      EXPECT_FALSE(q.saw(QStringLiteral("не завершилась"))) << q.all();
                      ASSERT_TRUE(onTopAndFocused(&form, "the main window after the normaliser")) << round;
                      XDesktop::key(QStringLiteral("Escape"));
                  }
              }),
        0);
}

// A program started from a window when the user answers a question there keeps the focus its
// window takes while the wait notice is up, also when the window it was started from meets its
// own news of that moment late (a busy program on a loaded machine): the notice, shown over the
// window the user worked in, neither takes the focus away nor brings that window up over the
// program's. Closed, the program gives the focus back to the window. Walked three times.
TEST(DesktopWindows, StartedProgramKeepsTheFocusOverTheWaitNotice)
{
    TVL_REQUIRE_DESKTOP();
    tvl::testing::ScratchDir d("desktop_started_focus");
    const std::string ctr = d.file("stepped_shaft.ctr");
    fs::copy_file(std::string(TVL_SOURCE_DIR) + "/normaliser/tests/data/stepped_shaft.ctr", ctr);
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("the user's window"));
    main.resize(500, 300);
    // A window mapped while the window manager is still starting is not managed: shown again.
    ASSERT_TRUE(XDesktop::inputUntil(
        [&] {
            main.hide();
            main.show();
        },
        [&] { return XDesktop::framed(main.winId()); }, 3000, 5));
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(XDesktop::inputUntil([&] { XDesktop::click(centreOf(&main)); },
                                         [&] { return XDesktop::activeWindow() == main.winId(); }, 3000));
        // The question, answered by a click.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Start the program?"),
                        QMessageBox::Yes | QMessageBox::No, &main);
        QTimer::singleShot(0, &box, [&] {
            waitUntil([&] { return XDesktop::activeWindow() == box.winId(); });
            XDesktop::clickUntil(box.button(QMessageBox::Yes), [&] { return !box.isVisible(); });
        });
        ASSERT_EQ(box.exec(), QMessageBox::Yes) << round;
        QProcess p;
        p.start(QStringLiteral(TVL_BIN_DIR "/Tirvelo_RaduVeriz"),
                {QString::fromStdString(ctr), QStringLiteral("--SHOW"), QStringLiteral("--CTR")});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Busy from the wait's first moment until the program's window has the focus: what the
        // window system told the waiting program meanwhile is handled only then.
        unsigned long n = 0;
        std::string failure;
        QTimer::singleShot(0, [&] {
            const QDeadlineTimer busy(underLoad(20000));
            while (!busy.hasExpired() && ((n = normaliserWindow()) == 0 || XDesktop::activeWindow() != n)) {
            }
            if (!n || XDesktop::activeWindow() != n) failure += "the started program's window did not get the focus\n";
        });
        bool checked = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (checked || !qobject_cast<TProgramWaitWindow*>(QApplication::activeModalWidget())) return;
            checked = true;
            poll.stop();
            // Watched for a while: the focus stays where the user works now.
            if (n && waitUntil([&] { return XDesktop::activeWindow() != n; }, 2000))
                failure += "the focus went from the started program to \"" +
                           XDesktop::nameOf(XDesktop::activeWindow()).toStdString() + "\"\n";
            if (n && !XDesktop::above(n, main.winId())) {
                failure += "the started program's window lies under the window it was started from:";
                for (unsigned long w : XDesktop::stacking())
                    failure += " \"" + XDesktop::nameOf(w).toStdString() + "\"";
                failure += "\n";
            }
            if (!XDesktop::inputUntil(
                    [&] {
                        if (n && XDesktop::activeWindow() != n) XDesktop::activate(n);
                        XDesktop::key(QStringLiteral("alt+F4"));
                    },
                    [&] { return p.state() == QProcess::NotRunning; }, 10000))
                failure += "the started program did not close with Alt+F4\n";
        });
        poll.start();
        EXPECT_TRUE(WaitForProgramEnd(p, underLoad(90000), QStringLiteral("Caption"), QStringLiteral("Working.")));
        EXPECT_TRUE(checked) << "no wait notice, round " << round;
        EXPECT_TRUE(failure.empty()) << "round " << round << ": " << failure;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        EXPECT_TRUE(onTopAndFocused(&main, "the window after the started program")) << round;
    }
}

}  // namespace

namespace {

// The settings dialog shows each folder from its beginning and whole where the screen allows (a
// long folder was shown as its tail, "nts/A'TIRVELO-Q/Results"); opened, read and closed three
// times.
TEST(DesktopWindows, SettingsDialogShowsItsFoldersWhole)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(p.run({},
                    [&](TTVLMainForm& form, QuestionWatch& q) {
                        std::string failure;
                        const WindowPath settings{
                            "the settings dialog",
                            menu({QStringLiteral("Конфигурация")}, QStringLiteral("ChangeTVLcfg")),
                            [&failure](TTVLMainForm&) -> QWidget* {
                                QWidget* d = QApplication::activeModalWidget();
                                if (!d || !d->inherits("tvl::Tfrm_config")) return nullptr;
                                for (QLineEdit* e : d->findChildren<QLineEdit*>()) {
                                    if (!e->objectName().startsWith(QStringLiteral("Ed_")) || e->text().isEmpty())
                                        continue;
                                    const int need = e->fontMetrics().horizontalAdvance(e->text());
                                    const bool whole = need <= e->width() - 8;
                                    if (e->cursorPosition() != 0 || (!whole && e->width() < kScreenWidth / 3 - 2))
                                        failure += e->objectName().toStdString() + " shows \"" +
                                                   e->text().toStdString() + "\" cut\n";
                                }
                                return d;
                            },
                            QStringLiteral("Escape")};
                        for (int round = 1; round <= 3; ++round) {
                            ASSERT_TRUE(walk(form, q, settings)) << round;
                            EXPECT_TRUE(failure.empty()) << failure;
                            failure.clear();
                        }
                    }),
              0);
}

}  // namespace
