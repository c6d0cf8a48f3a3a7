// tests/desktop/desktop_workflows_test.cpp: three of the engineer's workflows on a real X desktop
// (Xvfb, openbox, 1366x768, ru_RU.UTF-8) through real input, each walked three times (open, use,
// close, again) with the windows checked each time (on top with the focus, the frame inside the
// screen, not blank): input errors marked on their cells and gone once mended; the graph viewer
// opened from the main program and closed; a new project of one's own typed, saved and reopened.
// Beside them the drawing grid's grey type and direction columns, read after the edits, undos,
// inserted rows, calculations and reopenings a user makes.
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_program.h"
#include "model/tvl_grid_itemmodel.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::desktop;
namespace fs = std::filesystem;

constexpr int kWalks = 3;

/// Opens a sample from the menu "Файл/Примеры проектов" and comes back to the main window.
::testing::AssertionResult openSampleFromTheMenu(ProgramOnDesktop& p, TTVLMainForm& form, QuestionWatch& q,
                                                 const QString& command)
{
    const std::string before = form.controller().names().file();
    if (auto r = clickMenu(form, {QStringLiteral("Файл"), QStringLiteral("Примеры проектов")}, command); !r) return r;
    if (!waitUntil(
            [&] {
                const std::string now = form.controller().names().file();
                return now != before && now.find(p.fresh) == 0 && !cellOf(form, indTableSURF, 1, 1).isEmpty() &&
                       !QApplication::activeModalWidget();
            },
            15000))
        return ::testing::AssertionFailure() << "the sample did not open\n" << q.all();
    // The sample's notes may have come up on top: the user comes back to the main window.
    XDesktop::clickUntil(form.statusBar(), [&] { return XDesktop::activeWindow() == form.winId(); });
    return onTopAndFocused(&form, "the main window with the sample");
}

/// A key pressed in the main window until the program has seen it.
::testing::AssertionResult press(const QString& keys, int qtKey)
{
    InputSeen input;
    if (XDesktop::keyUntil(keys, [&] { return input.key(qtKey); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << keys.toStdString() << " never reached the program";
}

/// A column of a main grid as the grid shows it, row by row.
std::vector<QString> column(TTVLMainForm& form, int grid, int col)
{
    std::vector<QString> out;
    for (int r = 1; r <= form.gridModel(grid)->rowCount(); ++r) out.push_back(cellOf(form, grid, r, col));
    return out;
}

/// A click on a cell of a grid page (through its tab), played until the cell is the current one.
::testing::AssertionResult selectCell(TTVLMainForm& form, int page, int row, int col)
{
    if (auto r = showPageByTab(form, page); !r) return r;
    QTableView* v = form.gridView(page);
    const QModelIndex i = v->model()->index(row - 1, col);
    v->scrollTo(i);
    if (XDesktop::inputUntil([&] { XDesktop::click(onScreen(v->viewport(), v->visualRect(i).center())); },
                             [&] { return v->currentIndex() == i; }, 5000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the click on row " << row << " column " << col << " did not arrive";
}

/// A surface's kind picked as the user picks it: F2 on the cell opens its pick list, Down walks
/// the list to the kind, Return takes it.
void pickIntoCell(TTVLMainForm& form, int page, int row, int col, const QString& kind)
{
    ASSERT_TRUE(selectCell(form, page, row, col));
    QTableView* v = form.gridView(page);
    QComboBox* box = nullptr;
    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("F2"), [&] {
        for (QComboBox* b : v->findChildren<QComboBox*>())
            if (b->isVisible()) box = b;
        return box != nullptr;
    })) << "F2 opened no pick list";
    // Down to the end of the list, then Up to its beginning, until the kind is shown.
    for (const QString& key : {QStringLiteral("Down"), QStringLiteral("Up")})
        for (int i = 0; i < 20 && box->currentText() != kind; ++i) {
            const QString before = box->currentText();
            XDesktop::key(key);
            if (!waitUntil([&] { return box->currentText() != before; }, 1000)) break;
        }
    ASSERT_EQ(box->currentText(), kind) << "the pick list has no " << kind.toStdString();
    XDesktop::key(QStringLiteral("Return"));
}

/// F9 in the main window: the run ends with the results page (`expectResults`), or with `stopped`
/// (the mark of a faulty cell).
::testing::AssertionResult calculateWithF9(TTVLMainForm& form, QuestionWatch& q, bool expectResults,
                                           const std::function<bool()>& stopped = {})
{
    // What the last run left is cleared: what comes is this run's.
    form.resultsView()->clear();
    form.messageArea()->clear();
    const auto results = [&] {
        return form.pageControl()->currentIndex() == indPageREZ && !form.resultsView()->toPlainText().isEmpty();
    };
    // The window drops a command given again within a second of the last one: the user's pause
    // since the last F9, and the key played until the run has begun (its progress or its error
    // below the grid, a question, the results) in case a loaded server lost it.
    static QElapsedTimer lastF9;
    if (lastF9.isValid() && lastF9.elapsed() < 1500) {
        QEventLoop pause;
        QTimer::singleShot(int(1500 - lastF9.elapsed()), &pause, &QEventLoop::quit);
        pause.exec();
    }
    lastF9.start();
    if (!XDesktop::keyUntil(QStringLiteral("F9"), [&] {
            return !form.messageArea()->toPlainText().isEmpty() || QApplication::activeModalWidget() || results() ||
                   (stopped && stopped());
        }))
        return ::testing::AssertionFailure() << "F9 started no run";
    const bool ended =
        waitUntil([&] { return !QApplication::activeModalWidget() && (results() || (stopped && stopped())); }, 60000);
    if (!ended || results() != expectResults)
        return ::testing::AssertionFailure() << (expectResults ? "no results came" : "the fault was not found")
                                             << " (page " << form.pageControl()->currentIndex() << ")\n"
                                             << form.messageArea()->toPlainText().toStdString() << "\n"
                                             << q.all();
    return ::testing::AssertionSuccess();
}

// --- input errors ------------------------------------------------------------------------------------
/// A fault the engineer types into the stepped shaft's tables, and where the program must mark it.
struct InputFault {
    const char* what;
    int page, row, col;
    QString typed;
};

// Each walk types a fault, presses F9 and finds the faulty cell marked on its page with the error
// named below the grid (the error windows on top, answerable); the fault mended, F9 gives the
// results and no mark is left. The three walks in one program run, one fault kind each, and the
// first again.
TEST(DesktopWorkflows, InputErrorsAreMarkedOnTheirCellsAndGoneOnceMendedThreeTimes)
{
    TVL_REQUIRE_DESKTOP();
    const std::vector<InputFault> faults{
        {"a surface the part does not have", indPageTKR, 2, iTKR_KK, QStringLiteral("99")},
        {"an upper deviation that is no number", indPageTKR, 3, iTKR_BO, QStringLiteral("0.1x")},
        {"a start surface the part does not have", indPageTKR, 4, iTKR_KH, QStringLiteral("98")},
    };
    ProgramOnDesktop p;
    ASSERT_EQ(p.run({},
                    [&](TTVLMainForm& form, QuestionWatch& q) {
                        ASSERT_TRUE(openSampleFromTheMenu(p, form, q, QStringLiteral("LoadEtalon_stepped_shaft")));
                        ASSERT_TRUE(calculateWithF9(form, q, true));
                        for (int walk = 0; walk < kWalks; ++walk) {
                            const InputFault& f = faults[std::size_t(walk) % faults.size()];
                            SCOPED_TRACE(std::string("walk ") + std::to_string(walk + 1) + ": " + f.what);
                            const QString good = cellOf(form, f.page, f.row, f.col);
                            typeIntoCell(form, f.page, f.row, f.col, f.typed);
                            ASSERT_TRUE(waitUntil([&] { return cellOf(form, f.page, f.row, f.col) == f.typed; }, 5000))
                                << "the cell shows \"" << cellOf(form, f.page, f.row, f.col).toStdString() << "\"";
                            const std::size_t asked = q.seen().size();
                            ASSERT_TRUE(calculateWithF9(form, q, false,
                                                        [&] { return markedCell(form, f.page, f.row, f.col); }));
                            EXPECT_EQ(form.pageControl()->currentIndex(), f.page) << "the page of the faulty cell";
                            EXPECT_TRUE(markedCell(form, f.page, f.row, f.col))
                                << "the faulty cell is not marked\n"
                                << form.messageArea()->toPlainText().toStdString();
                            EXPECT_TRUE(waitUntil(
                                [&] {
                                    return !form.controller().lastWarning().errCODE.empty() ||
                                           !form.messageArea()->toPlainText().trimmed().isEmpty() ||
                                           q.seen().size() > asked;
                                },
                                5000))
                                << "the error was not said";
                            EXPECT_TRUE(onTopAndFocused(&form, "the main window with the marked cell"));
                            EXPECT_TRUE(seenWhole(&form, "the main window with the marked cell"));

                            // Mended as the user mends it: the right value typed back.
                            typeIntoCell(form, f.page, f.row, f.col, good.isEmpty() ? QStringLiteral(" ") : good);
                            ASSERT_TRUE(waitUntil(
                                [&] { return cellOf(form, f.page, f.row, f.col).trimmed() == good.trimmed(); }, 5000));
                            ASSERT_TRUE(calculateWithF9(form, q, true)) << "the mended project";
                            EXPECT_TRUE(form.controller().lastWarning().errCODE.empty())
                                << form.controller().lastWarning().errCODE;
                            for (int r = 1; r <= form.gridModel(f.page)->rowCount(); ++r)
                                for (int c = 1; c < form.gridModel(f.page)->columnCount(); ++c)
                                    EXPECT_FALSE(markedCell(form, f.page, r, c))
                                        << "row " << r << " column " << c << " is still marked";
                            EXPECT_TRUE(onTopAndFocused(&form, "the main window with the results"));
                            EXPECT_TRUE(seenWhole(&form, "the main window with the results"));
                        }
                    }),
              0);
}

// --- the graph viewer from the main program -----------------------------------------------------------
/// The windows on the screen of programs other than this test's (the main program's own windows
/// are this process's), top of the stack first.
std::vector<unsigned long> windowsOfOtherPrograms()
{
    std::vector<unsigned long> out;
    const std::vector<unsigned long> s = XDesktop::stacking();
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        int rc = 0;
        const QString pid =
            xtool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), QString::number(*it)}, &rc);
        if (rc == 0 && pid.toLongLong() != QCoreApplication::applicationPid()) out.push_back(*it);
    }
    return out;
}

// "Граф размеров чертежа" and "Граф размеров заготовки" from the menu "Визуализация": the graph
// viewer, a program of its own, comes up on top with the focus and its frame inside the screen,
// shows its graph and closes with Alt+F4, after which the main window has the focus again; six
// openings, three of each graph.
TEST(DesktopWorkflows, GraphViewerOpenedFromTheMainProgramAndClosedThreeTimes)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run({},
              [&](TTVLMainForm& form, QuestionWatch& q) {
                  ASSERT_TRUE(openSampleFromTheMenu(p, form, q, QStringLiteral("LoadEtalon_stepped_shaft")));
                  ASSERT_TRUE(windowsOfOtherPrograms().empty());
                  for (int walk = 0; walk < 2 * kWalks; ++walk) {
                      const QString command =
                          walk % 2 == 0 ? QStringLiteral("M_Graph_DETAIL") : QStringLiteral("M_Graph_ZAG");
                      SCOPED_TRACE("opening " + std::to_string(walk + 1) + ": " + command.toStdString());
                      ASSERT_TRUE(clickMenu(form, {QStringLiteral("Визуализация")}, command));
                      unsigned long viewer = 0;
                      QRect f;
                      const bool up = waitUntil(
                          [&] {
                              const std::vector<unsigned long> w = windowsOfOtherPrograms();
                              if (w.empty()) return false;
                              viewer = w.front();
                              if (!XDesktop::framed(viewer) || XDesktop::activeWindow() != viewer) return false;
                              f = XDesktop::frameOf(viewer);
                              return !f.isEmpty() && XDesktop::screen().contains(f) &&
                                     XDesktop::notBlank(XDesktop::grab(f));
                          },
                          20000);
                      f = viewer ? XDesktop::frameOf(viewer) : QRect();
                      ASSERT_TRUE(up) << "the graph viewer did not come up focused inside the screen: window " << viewer
                                      << " \"" << XDesktop::nameOf(viewer).toStdString() << "\" at " << f.x() << ","
                                      << f.y() << " " << f.width() << "x" << f.height() << ", the focus on \""
                                      << XDesktop::nameOf(XDesktop::activeWindow()).toStdString() << "\"\n"
                                      << q.all();
                      EXPECT_TRUE(XDesktop::above(viewer, form.winId())) << "the viewer lies under the main window";
                      EXPECT_TRUE(form.controller().lastWarning().errCODE.empty());
                      // Alt+F4 to the viewer until its program has gone from the screen.
                      EXPECT_TRUE(XDesktop::inputUntil(
                          [&] {
                              if (XDesktop::activeWindow() != viewer) XDesktop::activate(viewer);
                              XDesktop::key(QStringLiteral("alt+F4"));
                          },
                          [&] { return windowsOfOtherPrograms().empty(); }, 10000))
                          << "the graph viewer did not close with Alt+F4";
                      ASSERT_TRUE(onTopAndFocused(&form, "the main window after the graph viewer"));
                      EXPECT_TRUE(seenWhole(&form, "the main window after the graph viewer"));
                      // The Alt of Alt+F4 went up over the main window's menu bar: Esc leaves it.
                      XDesktop::key(QStringLiteral("Escape"));
                  }
              }),
        0);
}

// --- a new project of one's own ---------------------------------------------------------------------
/// One row the engineer types into a grid of a new project.
struct TypedRow {
    int page, row;
    std::vector<std::pair<int, QString>> cells;
};

// Ctrl+N, the surfaces and a drawing dimension typed into the grids, Ctrl+S with its name given
// in the save dialog (on top, in front of the main window), then Ctrl+N again and the saved
// project opened with Ctrl+O: every typed cell is back, and the drawing row shows the type and
// direction of its end surface. Three projects in one run.
TEST(DesktopWorkflows, NewProjectTypedSavedAndReopenedThreeTimes)
{
    TVL_REQUIRE_DESKTOP();
    const std::vector<TypedRow> rows{
        {indPageSURF,
         1,
         {{iSURF_ID, QStringLiteral("1")}, {iSURF_TYPE, QStringLiteral("ЛВ")}, {iSURF_DIR, QStringLiteral("0")}}},
        {indPageSURF,
         2,
         {{iSURF_ID, QStringLiteral("2")}, {iSURF_TYPE, QStringLiteral("ПР")}, {iSURF_DIR, QStringLiteral("0")}}},
        {indPageSURF,
         3,
         {{iSURF_ID, QStringLiteral("20")}, {iSURF_TYPE, QStringLiteral("ОСЬ")}, {iSURF_DIR, QStringLiteral("1")}}},
        {indPageSURF,
         4,
         {{iSURF_ID, QStringLiteral("11")}, {iSURF_TYPE, QStringLiteral("ВАЛ")}, {iSURF_DIR, QStringLiteral("1")}}},
        {indPageTKR,
         1,
         {{iTKR_KH, QStringLiteral("1")}, {iTKR_KK, QStringLiteral("2")}, {iTKR_NOM, QStringLiteral("50h12")}}},
        {indPageTKR,
         2,
         {{iTKR_KH, QStringLiteral("20")}, {iTKR_KK, QStringLiteral("11")}, {iTKR_NOM, QStringLiteral("D30h9")}}},
    };
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run(
            {},
            [&](TTVLMainForm& form, QuestionWatch& q) {
                for (int walk = 1; walk <= kWalks; ++walk) {
                    SCOPED_TRACE("project " + std::to_string(walk));
                    const std::string name = p.fresh + "/own_" + std::to_string(walk) + ".TVLq";
                    // A new project: the one before was saved, nothing is asked. (The program starts
                    // with a new project, kept in memory only: Ctrl+N there gives it again.)
                    const std::string before = form.controller().names().file();
                    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+n"), [&] {
                        return (form.controller().names().file() != before || !fs::exists(before)) &&
                               !QApplication::activeModalWidget();
                    })) << q.all();
                    ASSERT_TRUE(onTopAndFocused(&form, "the main window with the new project"));
                    ASSERT_TRUE(cellOf(form, indTableSURF, 1, iSURF_ID).isEmpty()) << "the new project is not empty";
                    for (const TypedRow& r : rows) {
                        // A new row as the user adds it: Down on the last row, which holds data.
                        TGridItemModel* m = form.gridModel(r.page);
                        while (m->rowCount() < r.row) {
                            const int last = m->rowCount();
                            ASSERT_TRUE(selectCell(form, r.page, last, 1));
                            ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("Down"), [&] {
                                return m->rowCount() > last;
                            })) << "Down on the last row added none";
                        }
                        for (const auto& [col, text] : r.cells) {
                            // The row's text differs per project, so that a project read is its own.
                            const QString typed =
                                col == iTKR_NOM && r.page == indPageTKR ? text + QString::number(walk) : text;
                            if (r.page == indPageSURF && col == iSURF_TYPE)
                                pickIntoCell(form, r.page, r.row, col, typed);
                            else
                                typeIntoCell(form, r.page, r.row, col, typed);
                            EXPECT_TRUE(waitUntil([&] { return cellOf(form, r.page, r.row, col) == typed; }, 5000))
                                << "page " << r.page << " row " << r.row << " column " << col << " shows \""
                                << cellOf(form, r.page, r.row, col).toStdString() << "\"";
                        }
                    }
                    // Ctrl+S asks the new project's name.
                    q.answer(QStringLiteral("Сохранить файл проекта как"), QString::fromStdString(name));
                    const std::size_t asked = q.seen().size();
                    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+s"), [&] {
                        return q.seen().size() > asked || QApplication::activeModalWidget() || fs::exists(name);
                    })) << q.all();
                    ASSERT_TRUE(waitUntil(
                        [&] {
                            return fs::exists(name) && !form.controller().projectModified() &&
                                   !QApplication::activeModalWidget();
                        },
                        20000))
                        << q.all();
                    EXPECT_EQ(form.controller().names().file(), name);
                    ASSERT_TRUE(onTopAndFocused(&form, "the main window after the save"));

                    // Another new project, then the saved one opened with Ctrl+O.
                    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+n"), [&] {
                        return form.controller().names().file() != name &&
                               cellOf(form, indTableSURF, 1, iSURF_ID).isEmpty() && !QApplication::activeModalWidget();
                    })) << q.all();
                    q.answer(QStringLiteral("Открыть файл проекта"), QString::fromStdString(name));
                    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+o"), [&] {
                        return QApplication::activeModalWidget() || form.controller().names().file() == name;
                    })) << q.all();
                    ASSERT_TRUE(waitUntil(
                        [&] { return form.controller().names().file() == name && !QApplication::activeModalWidget(); },
                        20000))
                        << q.all();
                    ASSERT_TRUE(onTopAndFocused(&form, "the main window with the reopened project"));
                    EXPECT_TRUE(seenWhole(&form, "the main window with the reopened project"));
                    for (const TypedRow& r : rows)
                        for (const auto& [col, text] : r.cells) {
                            const QString typed =
                                col == iTKR_NOM && r.page == indPageTKR ? text + QString::number(walk) : text;
                            // Direction 0 reads back as an empty cell, as every project shows it.
                            QString read = typed;
                            if (r.page == indPageSURF && col == iSURF_DIR && typed == QStringLiteral("0")) read.clear();
                            EXPECT_EQ(cellOf(form, r.page, r.row, col), read)
                                << "page " << r.page << " row " << r.row << " column " << col;
                        }
                    // The drawing rows show their end surfaces' type and direction, in grey, at once.
                    ASSERT_TRUE(showPageByTab(form, indPageTKR));
                    EXPECT_EQ(cellOf(form, indTableTKR, 1, iTKR_TPov_HIDEGRID), QStringLiteral("ПР"));
                    EXPECT_EQ(cellOf(form, indTableTKR, 1, iTKR_Dir_HIDEGRID), QStringLiteral("0"));
                    EXPECT_EQ(cellOf(form, indTableTKR, 2, iTKR_TPov_HIDEGRID), QStringLiteral("ВАЛ"));
                    EXPECT_EQ(cellOf(form, indTableTKR, 2, iTKR_Dir_HIDEGRID), QStringLiteral("1"));
                    for (int r = 1; r <= 2; ++r)
                        for (int c : {iTKR_TPov_HIDEGRID, iTKR_Dir_HIDEGRID})
                            EXPECT_GT(inkOf(form, indPageTKR, r, c), 5) << "row " << r << " column " << c;
                }
            }),
        0);
}

// --- the grey type and direction of the drawing rows ---------------------------------------------------
/// Every drawing row that names an end surface of the surfaces table shows that surface's type and
/// direction in its grey columns, on the screen too.
::testing::AssertionResult greyColumnsShown(TTVLMainForm& form, const char* after)
{
    std::string wrong;
    TGridItemModel* tkr = form.gridModel(indTableTKR);
    // The surfaces as the model reads them (the grid shows a direction 0 as an empty cell).
    const TStringGridModel& surf = form.controller().gridCells(indTableSURF);
    int rows = 0;
    for (int r = 1; r <= tkr->rowCount(); ++r) {
        const QString kk = cellOf(form, indTableTKR, r, iTKR_KK).trimmed();
        if (kk.isEmpty() || cellOf(form, indTableTKR, r, 0).trimmed() == QStringLiteral("*")) continue;
        int s = 1;
        while (s <= surf.lastRow() && QString::fromStdString(surf.cell(iSURF_ID, s)).trimmed() != kk) ++s;
        if (s > surf.lastRow()) continue;
        ++rows;
        const QString type = cellOf(form, indTableSURF, s, iSURF_TYPE).trimmed();
        // A direction left empty in the surfaces table reads as direction 0.
        QString dir = QString::fromStdString(surf.cell(iSURF_DIR, s)).trimmed();
        if (dir.isEmpty()) dir = QStringLiteral("0");
        const QString shownType = cellOf(form, indTableTKR, r, iTKR_TPov_HIDEGRID).trimmed();
        const QString shownDir = cellOf(form, indTableTKR, r, iTKR_Dir_HIDEGRID).trimmed();
        if (shownType != type || shownDir != dir)
            wrong += "row " + std::to_string(r) + " (end surface " + kk.toStdString() + ") shows type \"" +
                     shownType.toStdString() + "\" direction \"" + shownDir.toStdString() + "\" for \"" +
                     type.toStdString() + "\", \"" + dir.toStdString() + "\"\n";
        for (int c : {iTKR_TPov_HIDEGRID, iTKR_Dir_HIDEGRID})
            if (inkOf(form, indPageTKR, r, c) <= 5)
                wrong += "row " + std::to_string(r) + " column " + std::to_string(c) + " shows nothing on the screen\n";
    }
    if (rows == 0) wrong += "no drawing row to look at\n";
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "after " << after << ":\n" << wrong;
}

// The grey values of a drawing row were seen to vanish after an edit of another cell: typed cells
// on "Чертеж" and "Технология", undo and redo, an inserted and a deleted row, a calculation, a
// save and a reopening, each followed by a look at every row's grey columns. Walked three times.
TEST(DesktopWorkflows, GreyTypeAndDirectionStayThroughEditsUndoInsertCalculationAndReopening)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(
        p.run(
            {},
            [&](TTVLMainForm& form, QuestionWatch& q) {
                for (int walk = 1; walk <= kWalks; ++walk) {
                    SCOPED_TRACE("walk " + std::to_string(walk));
                    if (walk > 1) q.answer(QStringLiteral("Сохранить текущий файл проекта"), QStringLiteral("Нет"));
                    ASSERT_TRUE(openSampleFromTheMenu(p, form, q, QStringLiteral("LoadEtalon_stepped_shaft")));
                    ASSERT_TRUE(showPageByTab(form, indPageTKR));
                    ASSERT_TRUE(greyColumnsShown(form, "the opening"));

                    // A nominal and a deviation typed, each with Enter.
                    typeIntoCell(form, indPageTKR, 1, iTKR_NOM, QStringLiteral("245js14"));
                    ASSERT_TRUE(waitUntil(
                        [&] { return cellOf(form, indTableTKR, 1, iTKR_NOM) == QStringLiteral("245js14"); }, 5000));
                    EXPECT_TRUE(greyColumnsShown(form, "an edit of the nominal of row 1"));
                    typeIntoCell(form, indPageTKR, 3, iTKR_BO, QStringLiteral("0.2"));
                    ASSERT_TRUE(waitUntil(
                        [&] { return cellOf(form, indTableTKR, 3, iTKR_BO) == QStringLiteral("0.2"); }, 5000));
                    EXPECT_TRUE(greyColumnsShown(form, "an edit of the deviation of row 3"));
                    // The end surface of a row changed: its grey values follow at the calculation.
                    XDesktop::key(QStringLiteral("Escape"));
                    ASSERT_TRUE(press(QStringLiteral("ctrl+z"), Qt::Key_Z));
                    EXPECT_TRUE(
                        waitUntil([&] { return cellOf(form, indTableTKR, 3, iTKR_BO) != QStringLiteral("0.2"); }, 5000))
                        << "Ctrl+Z did not take the edit back";
                    EXPECT_TRUE(greyColumnsShown(form, "Ctrl+Z"));
                    ASSERT_TRUE(press(QStringLiteral("ctrl+y"), Qt::Key_Y));
                    EXPECT_TRUE(
                        waitUntil([&] { return cellOf(form, indTableTKR, 3, iTKR_BO) == QStringLiteral("0.2"); }, 5000))
                        << "Ctrl+Y did not give the edit back";
                    EXPECT_TRUE(greyColumnsShown(form, "Ctrl+Y"));

                    // A row inserted at row 2 with Ctrl+=, a cell of another row typed, the row deleted.
                    const std::vector<QString> ends = column(form, indTableTKR, iTKR_KK);
                    ASSERT_TRUE(selectCell(form, indPageTKR, 2, iTKR_NOM));
                    ASSERT_TRUE(press(QStringLiteral("ctrl+equal"), Qt::Key_Equal));
                    ASSERT_TRUE(waitUntil([&] { return column(form, indTableTKR, iTKR_KK) != ends; }, 5000))
                        << "Ctrl+= inserted no row";
                    int inserted = 1;
                    while (inserted <= int(ends.size()) &&
                           column(form, indTableTKR, iTKR_KK)[std::size_t(inserted - 1)] ==
                               ends[std::size_t(inserted - 1)])
                        ++inserted;
                    EXPECT_TRUE(cellOf(form, indTableTKR, inserted, iTKR_KK).isEmpty()) << "row " << inserted;
                    EXPECT_TRUE(greyColumnsShown(form, "a row inserted"));
                    typeIntoCell(form, indPageTKR, inserted + 2, iTKR_NOM, QStringLiteral("26"));
                    ASSERT_TRUE(waitUntil(
                        [&] { return cellOf(form, indTableTKR, inserted + 2, iTKR_NOM) == QStringLiteral("26"); },
                        5000));
                    EXPECT_TRUE(greyColumnsShown(form, "an edit below the inserted row"));
                    ASSERT_TRUE(selectCell(form, indPageTKR, inserted, iTKR_NOM));
                    ASSERT_TRUE(press(QStringLiteral("ctrl+minus"), Qt::Key_Minus));
                    ASSERT_TRUE(waitUntil([&] { return column(form, indTableTKR, iTKR_KK) == ends; }, 5000))
                        << "Ctrl+- did not delete the inserted row";
                    EXPECT_TRUE(greyColumnsShown(form, "the inserted row deleted"));

                    // A cell of "Технология" typed, and back on "Чертеж".
                    typeIntoCell(form, indPageTTR, 3, iTTR_IT, QStringLiteral("h13"));
                    ASSERT_TRUE(waitUntil(
                        [&] { return cellOf(form, indTableTTR, 3, iTTR_IT) == QStringLiteral("h13"); }, 5000));
                    ASSERT_TRUE(showPageByTab(form, indPageTKR));
                    EXPECT_TRUE(greyColumnsShown(form, "an edit on the technology page"));

                    // A calculation, then a save and a reopening.
                    ASSERT_TRUE(calculateWithF9(form, q, true));
                    ASSERT_TRUE(showPageByTab(form, indPageTKR));
                    EXPECT_TRUE(greyColumnsShown(form, "the calculation"));
                    typeIntoCell(form, indPageTKR, 2, iTKR_BO, QStringLiteral("0.3"));
                    ASSERT_TRUE(waitUntil(
                        [&] { return cellOf(form, indTableTKR, 2, iTKR_BO) == QStringLiteral("0.3"); }, 5000));
                    EXPECT_TRUE(greyColumnsShown(form, "an edit after the calculation"));
                    const std::string file = form.controller().names().file();
                    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+s"), [&] {
                        return !form.controller().projectModified() && !QApplication::activeModalWidget();
                    })) << q.all();
                    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+n"), [&] {
                        return form.controller().names().file() != file && !QApplication::activeModalWidget();
                    })) << q.all();
                    q.answer(QStringLiteral("Открыть файл проекта"), QString::fromStdString(file));
                    ASSERT_TRUE(XDesktop::keyUntil(QStringLiteral("ctrl+o"), [&] {
                        return QApplication::activeModalWidget() || form.controller().names().file() == file;
                    })) << q.all();
                    ASSERT_TRUE(waitUntil(
                        [&] { return form.controller().names().file() == file && !QApplication::activeModalWidget(); },
                        20000))
                        << q.all();
                    ASSERT_TRUE(onTopAndFocused(&form, "the main window with the reopened project"));
                    ASSERT_TRUE(showPageByTab(form, indPageTKR));
                    EXPECT_EQ(cellOf(form, indTableTKR, 1, iTKR_NOM), QStringLiteral("245js14"));
                    EXPECT_TRUE(greyColumnsShown(form, "the reopening"));
                    typeIntoCell(form, indPageTKR, 1, iTKR_NOM, QStringLiteral("240js14"));
                    ASSERT_TRUE(waitUntil(
                        [&] { return cellOf(form, indTableTKR, 1, iTKR_NOM) == QStringLiteral("240js14"); }, 5000));
                    EXPECT_TRUE(greyColumnsShown(form, "an edit after the reopening"));
                }
            }),
        0);
}

}  // namespace
