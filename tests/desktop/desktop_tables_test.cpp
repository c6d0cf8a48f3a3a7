// tests/desktop/desktop_tables_test.cpp: the engineer's table work on a real X desktop (Xvfb,
// openbox, 1366x768, ru_RU.UTF-8) through real input, each path walked three times: undo and redo
// on "Чертеж" of the reference sample, and the drafting board that numbers every surface anew and
// counts its transfer question down on the button whose answer the time-out gives.
#include "drafting/tvl_zorora_widget.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_program.h"
#include "model/tvl_grid_itemmodel.h"
#include "services/tvl_dialogs_widget.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"
#include "testsupport/tvl_scratch.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::desktop;

/// The rows of a grid as the grid shows them.
std::vector<std::vector<QString>> rowsShown(TTVLMainForm& form, int grid)
{
    std::vector<std::vector<QString>> out;
    TGridItemModel* m = form.gridModel(grid);
    for (int r = 0; r < m->rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < m->columnCount(); ++c) row.push_back(m->data(m->index(r, c)).toString());
        out.push_back(row);
    }
    return out;
}

/// Shows a grid page with a click on its tab.
void showPage(TTVLMainForm& form, int page)
{
    QTabBar* tabs = form.pageControl()->tabBar();
    XDesktop::click(onScreen(tabs, tabs->tabRect(page).center()));
    waitUntil([&] { return form.pageControl()->currentIndex() == page; }, 5000);
}

/// A click on a cell of the grid of the page shown (rows from 1).
void clickCell(TTVLMainForm& form, int page, int row, int col)
{
    QTableView* v = form.gridView(page);
    const QModelIndex i = v->model()->index(row - 1, col);
    v->scrollTo(i);
    XDesktop::click(onScreen(v->viewport(), v->visualRect(i).center()));
    waitUntil([&] { return v->currentIndex() == i; }, 5000);
}

// --- undo and redo on the reference sample ---------------------------------------------------------
TEST(DesktopTables, UndoAfterAnEditNeverTakesBackARowTheUserBroughtBack)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(p.run({},
                    [&](TTVLMainForm& form, QuestionWatch& q) {
                        for (int walk = 1; walk <= 3; ++walk) {
                            SCOPED_TRACE("walk " + std::to_string(walk));
                            // The reference sample, from the menu; a project edited before is not kept.
                            if (walk > 1)
                                q.answer(QStringLiteral("Сохранить текущий файл проекта"), QStringLiteral("Нет"));
                            const std::string before = form.controller().names().file();
                            ASSERT_TRUE(clickMenu(form, {QStringLiteral("Файл"), QStringLiteral("Примеры проектов")},
                                                  QStringLiteral("LoadEtalonTVLx")));
                            ASSERT_TRUE(waitUntil(
                                [&] {
                                    return form.controller().names().file() != before &&
                                           !cellOf(form, indTableTKR, 3, iTKR_KK).isEmpty() &&
                                           !QApplication::activeModalWidget();
                                },
                                15000))
                                << "the reference sample did not open\n"
                                << q.all();
                            XDesktop::click(centreOf(form.statusBar()));
                            ASSERT_TRUE(onTopAndFocused(&form, "the main window with the sample"));
                            showPage(form, indPageTKR);
                            const auto start = rowsShown(form, indTableTKR);
                            ASSERT_GE(start.size(), 3u);

                            // Ctrl+- on row 3, Ctrl+Z: the row is back.
                            clickCell(form, indPageTKR, 3, iTKR_NOM);
                            XDesktop::key(QStringLiteral("ctrl+minus"));
                            ASSERT_TRUE(waitUntil(
                                [&] { return rowsShown(form, indTableTKR).size() == start.size() - 1; }, 5000))
                                << "Ctrl+- deleted no row";
                            XDesktop::key(QStringLiteral("ctrl+z"));
                            ASSERT_TRUE(waitUntil([&] { return rowsShown(form, indTableTKR) == start; }, 5000))
                                << "Ctrl+Z did not bring the row back";

                            // The nominal of row 1 edited, Enter, Ctrl+Z: the edit goes, row 3 stays.
                            clickCell(form, indPageTKR, 1, iTKR_NOM);
                            XDesktop::key(QStringLiteral("F2"));
                            XDesktop::key(QStringLiteral("ctrl+a"));
                            XDesktop::type(QStringLiteral("77"));
                            XDesktop::key(QStringLiteral("Return"));
                            ASSERT_TRUE(waitUntil(
                                [&] { return cellOf(form, indTableTKR, 1, iTKR_NOM) == QStringLiteral("77"); }, 5000));
                            // The type and direction of the other rows are still there to read.
                            QTest::qWait(200);
                            for (int r = 2; r <= 3; ++r)
                                for (int c : {iTKR_TPov_HIDEGRID, iTKR_Dir_HIDEGRID})
                                    EXPECT_GT(inkOf(form, indPageTKR, r, c), 5)
                                        << "row " << r << " column " << c << " ("
                                        << cellOf(form, indTableTKR, r, c).toStdString() << ") shows nothing";
                            XDesktop::key(QStringLiteral("Escape"));
                            XDesktop::key(QStringLiteral("ctrl+z"));
                            // An undo soon after the last one waits for the pause of a double click.
                            EXPECT_TRUE(waitUntil([&] { return rowsShown(form, indTableTKR) == start; }, 5000))
                                << "the table after the undo has " << rowsShown(form, indTableTKR).size() << " rows of "
                                << start.size() << ", nominal " << cellOf(form, indTableTKR, 1, iTKR_NOM).toStdString();
                            // Redo gives the edit back on the whole table.
                            XDesktop::key(QStringLiteral("ctrl+y"));
                            EXPECT_TRUE(waitUntil(
                                [&] {
                                    return cellOf(form, indTableTKR, 1, iTKR_NOM) == QStringLiteral("77") &&
                                           rowsShown(form, indTableTKR).size() == start.size();
                                },
                                5000))
                                << "redo: nominal " << cellOf(form, indTableTKR, 1, iTKR_NOM).toStdString() << ", "
                                << rowsShown(form, indTableTKR).size() << " rows";
                            EXPECT_TRUE(onTopAndFocused(&form, "the main window after the undo"));
                            EXPECT_TRUE(seenWhole(&form, "the main window after the undo"));
                        }
                    }),
              0);
}

// --- the drafting board ----------------------------------------------------------------------------

/// The program on the desktop with the board's questions answered by a script of its own: the
/// transfer question may be left to run out, which the shared question watch never does.
struct BoardHands {
    /// What to do with the timed transfer question: read its countdown, then click "Да" or leave it.
    bool leaveTimedQuestion = false;
    std::vector<QString> cancelCaptions, titles;
    std::vector<SeenQuestion> seen;
    QPointer<QWidget> over;

    bool saw(const QString& part) const
    {
        for (const SeenQuestion& s : seen)
            if (s.caption.contains(part) || s.text.contains(part)) return true;
        return false;
    }
    std::string all() const
    {
        std::string s;
        for (const SeenQuestion& q : seen) s += "[" + q.caption.toStdString() + "] " + q.text.toStdString() + "\n";
        return s;
    }

    /// One look at the modal window on screen (every 30 ms).
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !qobject_cast<Tfrm_dialogs*>(modal) && modal != m_other) {
            m_other = modal;
            ADD_FAILURE() << "a window the board's questions do not know: " << modal->metaObject()->className() << " \""
                          << modal->windowTitle().toStdString() << "\"";
            if (auto* dlg = qobject_cast<QDialog*>(modal)) dlg->reject();
            return;
        }
        auto* d = qobject_cast<Tfrm_dialogs*>(modal);
        if (!d || !d->isVisible() || d == m_last) {
            if (d && d == m_last && m_timed) {
                // The countdown as the user reads it while the question waits.
                QPushButton* cancel = d->findChild<QPushButton*>(QStringLiteral("bbCancel"));
                if (cancel && (cancelCaptions.empty() || cancelCaptions.back() != cancel->text())) {
                    cancelCaptions.push_back(cancel->text());
                    titles.push_back(d->windowTitle());
                }
                if (!leaveTimedQuestion && cancelCaptions.size() >= 2 && !m_answered) {
                    m_answered = true;
                    XDesktop::click(centreOf(d->bbYes()));
                }
            }
            return;
        }
        m_last = d;
        const QString caption = d->windowTitle(), text = d->mMsg() ? d->mMsg()->toPlainText() : QString();
        seen.push_back({caption, text});
        const std::string what = "the question \"" + caption.toStdString() + "\"";
        EXPECT_TRUE(onTopAndFocused(d, what.c_str(), over)) << all();
        EXPECT_TRUE(seenWhole(d, what.c_str()));
        // The question, not the notice of its time-out that comes under the same caption.
        m_timed = caption.startsWith(QStringLiteral("Чертилка -> ")) && d->bbCancel() && d->bbCancel()->isVisible();
        m_answered = false;
        if (m_timed) {
            cancelCaptions.clear();
            titles.clear();
            return;
        }
        XDesktop::click(centreOf(d->bbYes() && d->bbYes()->isVisible() ? d->bbYes() : d->bbCancel()));
    }

private:
    QPointer<QWidget> m_last, m_other;
    bool m_timed = false, m_answered = false;
};

/// Runs the program on the desktop with `hands` answering; the script ends it as a user does.
int runWithBoardHands(tvl::testing::ScratchDir& dir, BoardHands& hands,
                      const std::function<void(TTVLMainForm&)>& script)
{
    const std::string fresh = dir.dir() + "projects";
    std::filesystem::create_directories(fresh);
    qputenv("TVLxUSETMPDIRFORNEW", QByteArray::fromStdString(fresh));
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] { hands.look(); });
    poll.start();
    TProgramOptions o;
    o.startPorts.showMessage = [](const QString&, const QString&) {};
    o.onShown = [&](TTVLMainForm& form) {
        QTimer::singleShot(0, &form, [&] {
            EXPECT_TRUE(onTopAndFocused(&form, "the main window"));
            script(form);
            poll.stop();
            // The end: the project is not kept, and the program ends.
            form.setExitProgram([](int) { QApplication::exit(0); });
            form.controller().setGRIDEDITFLAG_OFF();
            QTimer::singleShot(0, &form, [] { QApplication::exit(0); });
        });
    };
    return RunTirveloQ({}, QStringLiteral(TVL_BIN_DIR), o);
}

/// A straight segment drawn with the mouse as the user draws it: Ctrl held, dragged from node a to
/// node b of the board's grid. The drag goes to the board through Qt's test input, as the board's
/// other desktop test draws: its rubber lines follow the pointer's moves, which the X server
/// merges when a tool moves the pointer.
void drawSegment(QWidget* panel, int G, QPoint a, QPoint b)
{
    QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, a * G);
    for (const QPoint& p : {(a + b) * G / 2, b * G}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), panel->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
        QApplication::sendEvent(panel, &move);
    }
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, b * G);
}

TEST(DesktopTables, DraftingBoardNumbersEverySurfaceAnewAndCountsItsQuestionDownOnTheCancelButton)
{
    TVL_REQUIRE_DESKTOP();
    for (int walk = 1; walk <= 3; ++walk) {
        SCOPED_TRACE("walk " + std::to_string(walk));
        tvl::testing::ScratchDir dir("desktop_board");
        BoardHands hands;
        // The first walk leaves the transfer question to run out, the others answer it in time.
        hands.leaveTimedQuestion = walk == 1;
        const int rc = runWithBoardHands(dir, hands, [&](TTVLMainForm& form) {
            form.commands().action(QStringLiteral("act_ZororaClick"))->trigger();
            TZorora* z = cadModule(form)->zororaWindow();
            ASSERT_NE(z, nullptr);
            ASSERT_TRUE(onTopAndFocused(z, "the drafting board"));
            ASSERT_TRUE(seenWhole(z, "the drafting board"));
            hands.over = z;
            TZororaModel& model = cadModule(form)->zororaModel;
            TZororaPanel* panel = z->panel();
            const int G = cadModule(form)->zororaBoard.grid.GridCellSize;
            // The left face, the cylinder from its lower end, the axis from its upper end (where the
            // face's number plus one is the cylinder's), the right face from the cylinder's end.
            const std::vector<std::pair<QPoint, QPoint>> segments{
                {{10, 50}, {10, 30}}, {{10, 30}, {60, 30}}, {{10, 50}, {60, 50}}, {{60, 30}, {60, 50}}};
            for (std::size_t s = 0; s < segments.size(); ++s) {
                drawSegment(panel, G, segments[s].first, segments[s].second);
                ASSERT_TRUE(waitUntil([&] { return model.nonEmptyPairCount() == int(s) + 1; }, 5000))
                    << "segment " << s + 1 << " was not drawn";
            }
            std::set<std::string> numbers;
            std::string listed;
            for (int i = 1; i <= maxNodesPairCount; ++i)
                if (model.AllNodesPairEdits[i]) {
                    numbers.insert(*model.AllNodesPairEdits[i]);
                    listed += " " + *model.AllNodesPairEdits[i];
                }
            EXPECT_EQ(numbers.size(), 4u) << "the board numbered its surfaces" << listed;

            // The axis gets its kind through its field's menu.
            int axis = 0;
            for (int i = 1; i <= maxNodesPairCount; ++i)
                if (!IsNodeEmpty(model.AllNodesPair[i]) && model.AllNodesPair[i].P1().Y == 50 &&
                    model.AllNodesPair[i].P2().Y == 50)
                    axis = i;
            ASSERT_NE(axis, 0);
            QLineEdit* field = panel->editField(axis);
            ASSERT_NE(field, nullptr);
            XDesktop::click(centreOf(field), 3);
            ASSERT_TRUE(waitUntil([&] { return menuReady(z->popupMenu()); }, 5000));
            QAction* axisKind = z->popupMenu()->actions()[2];
            z->popupMenu()->close();
            z->preparePopup(axis);
            axisKind->trigger();
            ASSERT_TRUE(waitUntil([&] { return model.AllNodesPair[axis].surfType == surfType_AXE; }, 5000));
            // The main axis is numbered 100, as the engineer's parts have it: typed into its field.
            XDesktop::click(centreOf(field));
            XDesktop::key(QStringLiteral("ctrl+a"));
            XDesktop::type(QStringLiteral("100"));
            XDesktop::key(QStringLiteral("Return"));
            ASSERT_TRUE(waitUntil([&] { return model.AllNodesPairEdits[axis] == std::string("100"); }, 5000))
                << model.AllNodesPairEdits[axis].value_or("none");

            // "Сформировать модель размерного каркаса", from the board's menu on an empty spot.
            XDesktop::click(onScreen(panel, QPoint(80 * G, 10 * G)), 3);
            ASSERT_TRUE(waitUntil([&] { return menuReady(z->popupMenu()); }, 5000));
            QAction* make = z->popupMenu()->actions()[9];
            z->popupMenu()->close();
            z->preparePopup(0);
            QTimer::singleShot(0, z, [make] { make->trigger(); });
            ASSERT_TRUE(waitUntil(
                [&] { return hands.saw(QStringLiteral("Чертилка -> ")) && !QApplication::activeModalWidget(); }, 30000))
                << hands.all();

            // The seconds stood on the button whose answer the time-out gives, and counted down.
            ASSERT_GE(hands.cancelCaptions.size(), 2u) << hands.all();
            EXPECT_EQ(hands.cancelCaptions[0], QStringLiteral("Отмена (6)"));
            EXPECT_EQ(hands.cancelCaptions[1], QStringLiteral("Отмена (5)"));
            EXPECT_TRUE(hands.titles[1].endsWith(QStringLiteral("(5)"))) << hands.titles[1].toStdString();
            int surfaces = 0;
            for (int r = 1; r <= 10; ++r)
                if (!cellOf(form, indTableSURF, r, iSURF_ID).isEmpty()) ++surfaces;
            if (walk == 1) {
                // Run out: no transfer, and the user is told so.
                EXPECT_GE(hands.cancelCaptions.size(), 6u) << "the countdown ran to its end";
                EXPECT_TRUE(hands.saw(QStringLiteral("Время ответа на вопрос о передаче контура истекло")))
                    << hands.all();
                EXPECT_EQ(surfaces, 0) << "nothing was transferred";
            } else {
                EXPECT_EQ(surfaces, 4) << hands.all();
                std::set<QString> inTable;
                for (int r = 1; r <= 10; ++r) inTable.insert(cellOf(form, indTableSURF, r, iSURF_ID));
                inTable.erase(QString());
                EXPECT_EQ(inTable.size(), 4u) << "four surfaces, four numbers";
                // The drawing rows the board added carry the added-row mark with their number.
                int added = 0;
                for (int r = 1; r <= form.gridModel(indTableTKR)->rowCount(); ++r) {
                    const QString mark = cellOf(form, indTableTKR, r, 0);
                    if (cellOf(form, indTableTKR, r, iTKR_KK).isEmpty()) continue;
                    ++added;
                    EXPECT_EQ(mark, QStringLiteral("+") + QString::number(r)) << "drawing row " << r;
                }
                EXPECT_GT(added, 0) << "the board added its dimensions to the drawing";
            }
            z->close();
            EXPECT_TRUE(waitUntil([&] { return !z->isVisible(); }, 5000));
            EXPECT_TRUE(onTopAndFocused(&form, "the main window after the board"));
        });
        EXPECT_EQ(rc, 0);
    }
}

}  // namespace
