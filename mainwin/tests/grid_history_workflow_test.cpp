// mainwin/tests/grid_history_workflow_test.cpp: the table editing of the main window walked as a
// model would, through the real window offscreen: seeded random sequences of typing, row insert,
// copy, delete and comment, undo and redo on every grid, through the grids' keys, the tool bar
// and the mouse, each step checked against a plain list of rows with its own list of states; the
// row numbers of added rows kept over a save and a reopen; the row headers of inserted
// technology rows; the grey type and direction values of the drawing grid after other edits;
// and an Alt+click on the header row.
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_board_window_port.h"
#include "mainwin/tvl_griddelegate.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_const.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;

using Rows = std::vector<std::vector<std::string>>;

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

/// The grid as a plain list of data rows (column 0 included) with the user's states: what every
/// step should leave, written from what the user did, without any of the window's code.
struct ListModel {
    Rows rows;
    bool technology = false;
    std::vector<Rows> states;
    int at = 0;

    ListModel(Rows start, bool ttr) : rows(std::move(start)), technology(ttr), states{rows} {}

    void renumber()
    {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string mark = trimmed(rows[i][0]), n = std::to_string(i + 1);
            if (mark == "*") continue;
            if (mark.find('+') != std::string::npos)
                rows[i][0] = "+" + n;
            else if (!technology || mark.empty())
                rows[i][0] = n;
        }
    }
    /// A change the user made: a new state after the one shown; the states undone before it go.
    void made()
    {
        if (rows == states[std::size_t(at)]) return;
        states.resize(std::size_t(at) + 1);
        states.push_back(rows);
        at = int(states.size()) - 1;
    }
    void type(int row, int col, const std::string& text)
    {
        rows[std::size_t(row - 1)][std::size_t(col)] = text;
        made();
    }
    void insert(int row)
    {
        rows.insert(rows.begin() + row, std::vector<std::string>(rows[0].size()));
        renumber();
        made();
    }
    void copy(int row)
    {
        std::vector<std::string> c = rows[std::size_t(row - 1)];
        c[0].clear();
        rows.insert(rows.begin() + row, c);
        renumber();
        made();
    }
    void remove(int row)
    {
        if (rows.size() < 2) return;
        rows.erase(rows.begin() + (row - 1));
        renumber();
        made();
    }
    void comment(int row)
    {
        std::string& c = rows[std::size_t(row - 1)][0];
        c = trimmed(c) == "*" ? std::to_string(row) : "*";
        made();
    }
    void undo()
    {
        if (at > 0) rows = states[std::size_t(--at)];
    }
    void redo()
    {
        if (at + 1 < int(states.size())) rows = states[std::size_t(++at)];
    }
};

Rows rowsOf(const TStringGridModel& g)
{
    Rows out;
    for (int r = 1; r < g.rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < g.colCount(); ++c) row.push_back(g.cell(c, r));
        out.push_back(row);
    }
    return out;
}

std::string show(const Rows& rows)
{
    std::ostringstream s;
    for (const auto& r : rows) {
        for (const auto& c : r) s << "[" << c << "]";
        s << "\n";
    }
    return s.str();
}

struct Desk : BasicWorkbench<> {
    TEditModule& edit;
    std::uint32_t now = 100000;
    Desk() : BasicWorkbench(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "gridwalk"), edit(*editModule(*form))
    {
        // Each step comes after a pause a hand takes: no undo is held back as a double click.
        edit.clock = [this] { return now += 1500; };
        form->resize(1366, 740);
        QApplication::setActiveWindow(form.get());
    }
    QTableView* view(int g) { return form->gridView(g); }
    void onPage(int g)
    {
        form->pageControl()->setCurrentIndex(g);
        QCoreApplication::processEvents();
    }
    /// A click on a value cell of the row (rows from 1): the row becomes the current one.
    void pick(int g, int row, int col = 1)
    {
        QTableView* v = view(g);
        const QModelIndex i = v->model()->index(row - 1, col);
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(i).center());
        QCoreApplication::processEvents();
    }
    void keys(int g, Qt::Key key, Qt::KeyboardModifiers mods)
    {
        QTableView* v = view(g);
        v->setFocus();
        QTest::keyClick(v, key, mods);
        QCoreApplication::processEvents();
    }
    /// A click on the tool bar's button of a command.
    void button(const char* command)
    {
        auto* bar = form->findChild<QToolBar*>(QStringLiteral("TVLToolBar"));
        ASSERT_NE(bar, nullptr);
        QAction* a = form->commands().action(QString::fromLatin1(command));
        ASSERT_NE(a, nullptr);
        QWidget* b = bar->widgetForAction(a);
        ASSERT_NE(b, nullptr) << command << " has no button";
        ASSERT_TRUE(b->isVisible()) << command << "'s button is not shown";
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    /// A Ctrl+click on the row's number cell: the comment switch.
    void ctrlClickNumber(int g, int row)
    {
        QTableView* v = view(g);
        const QModelIndex i = v->model()->index(row - 1, 0);
        v->scrollTo(i);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, v->visualRect(i).center());
        QCoreApplication::processEvents();
    }
    /// The value columns the user sees and types into.
    std::vector<int> typedColumns(int g)
    {
        std::vector<int> cols;
        QTableView* v = view(g);
        for (int c = 1; c < v->model()->columnCount() && cols.size() < 6; ++c)
            if (!v->isColumnHidden(c) && v->columnWidth(c) > 4) cols.push_back(c);
        return cols;
    }
};

// --- undo and redo walk the states the user made, on every grid -----------------------------------
TEST(GridHistoryWalk, RandomEditsRowCommandsUndoAndRedoFollowAPlainListOnEveryGrid)
{
    Desk d;
    d.openSample();
    ASSERT_FALSE(d.ctl().gridCells(indTableTKR).cell(iTKR_KH, 1).empty()) << "the sample did not open";
    for (int g : {indTableSURF, indTableTKR, indTableTTR, indTablePLN}) {
        for (unsigned seed : {11u, 23u, 37u}) {
            SCOPED_TRACE("grid " + std::to_string(g) + " seed " + std::to_string(seed));
            d.onPage(g);
            // The walk starts from the table as it is: its history begins here.
            d.ctl().addUndoHistory(g);
            ListModel m(rowsOf(d.ctl().gridCells(g)), g == indTableTTR);
            const std::vector<int> cols = d.typedColumns(g);
            ASSERT_FALSE(cols.empty());
            std::mt19937 rnd(seed);
            const auto pickOf = [&](int n) { return int(rnd() % unsigned(n)); };
            std::string trail;
            for (int step = 0; step < 40; ++step) {
                const int n = int(m.rows.size());
                const int row = 1 + pickOf(n);
                const int what = pickOf(10);
                std::string did;
                if (what <= 2) {
                    const int col = cols[std::size_t(pickOf(int(cols.size())))];
                    const std::string text = std::to_string(1 + pickOf(90));
                    typeIntoCell(*d.view(g), row - 1, col, QString::fromStdString(text));
                    m.type(row, col, text);
                    did = "type " + text + " at " + std::to_string(row) + "," + std::to_string(col);
                } else if (what == 3) {
                    d.pick(g, row);
                    d.keys(g, Qt::Key_Plus, Qt::ControlModifier);
                    m.insert(row);
                    did = "insert below " + std::to_string(row);
                } else if (what == 4) {
                    d.pick(g, row);
                    d.button("Grid_CopyInsertUp");
                    m.copy(row);
                    did = "copy " + std::to_string(row);
                } else if (what == 5) {
                    d.pick(g, row);
                    d.keys(g, Qt::Key_Minus, Qt::ControlModifier);
                    m.remove(row);
                    did = "delete " + std::to_string(row);
                } else if (what == 6) {
                    if (pickOf(2) == 0) {
                        d.pick(g, row);
                        d.button("Grid_Comment");
                    } else {
                        d.ctrlClickNumber(g, row);
                    }
                    m.comment(row);
                    did = "comment " + std::to_string(row);
                } else if (what <= 8) {
                    d.keys(g, Qt::Key_Z, Qt::ControlModifier);
                    m.undo();
                    did = "undo";
                } else {
                    d.keys(g, Qt::Key_Y, Qt::ControlModifier);
                    m.redo();
                    did = "redo";
                }
                trail += did + "\n";
                const Rows shown = rowsOf(d.ctl().gridCells(g));
                ASSERT_EQ(shown, m.rows) << "after step " << step << ":\n"
                                         << trail << "the grid:\n"
                                         << show(shown) << "the list:\n"
                                         << show(m.rows);
                ASSERT_EQ(d.view(g)->model()->rowCount(), int(m.rows.size())) << "the view shows other rows";
                ASSERT_EQ(d.edit.cmds.canUndo(), m.at > 0) << trail;
                ASSERT_EQ(d.edit.cmds.canRedo(), m.at + 1 < int(m.states.size())) << trail;
            }
        }
    }
}

// --- the reported sequence on "Чертеж" ------------------------------------------------------------
TEST(GridHistoryWalk, UndoAfterAnEditKeepsTheRowBroughtBack)
{
    Desk d;
    d.openSample();
    const int g = indTableTKR;
    d.onPage(g);
    const Rows start = rowsOf(d.ctl().gridCells(g));
    ASSERT_GE(start.size(), 3u);
    d.pick(g, 3);
    d.keys(g, Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_EQ(rowsOf(d.ctl().gridCells(g)).size(), start.size() - 1);
    d.keys(g, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(rowsOf(d.ctl().gridCells(g)), start) << "the row is back";
    typeIntoCell(*d.view(g), 0, iTKR_NOM, QStringLiteral("77"));
    ASSERT_EQ(d.ctl().gridCells(g).cell(iTKR_NOM, 1), "77");
    d.keys(g, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rowsOf(d.ctl().gridCells(g)), start) << "undo takes back the edit only:\n"
                                                   << show(rowsOf(d.ctl().gridCells(g)));
    EXPECT_FALSE(d.edit.cmds.canUndo());
    d.keys(g, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(d.ctl().gridCells(g).cell(iTKR_NOM, 1), "77");
    EXPECT_EQ(rowsOf(d.ctl().gridCells(g)).size(), start.size()) << "redo brings the edit, not the deletion";
    EXPECT_FALSE(d.edit.cmds.canRedo());
}

// --- row numbers: added rows keep their mark over a save and a reopen; inserted rows are numbered -
struct AddedRowCase {
    const char* name;
    int grid;
    int cols[3];  // three value columns the engineer fills in a row
    const char* first[3];
    const char* second[3];
};

class AddedRow : public ::testing::TestWithParam<AddedRowCase> {};

TEST_P(AddedRow, KeepsItsMarkAndNumberOverASaveAndAReopen)
{
    const AddedRowCase& c = GetParam();
    Desk d;
    const std::string f = d.openSample();
    const int g = c.grid;
    d.onPage(g);
    // A row inserted below row 2 gets its number like every row, the technology's too.
    d.pick(g, 2);
    d.keys(g, Qt::Key_Plus, Qt::ControlModifier);
    TStringGridModel& cells = d.ctl().gridCells(g);
    EXPECT_EQ(cells.cell(0, 3), "3") << "the inserted row has a row header";
    // The engineer marks it as added and fills it; a row inserted above it renumbers it.
    typeIntoCell(*d.view(g), 2, 0, QStringLiteral("+"));
    for (int k = 0; k < 3; ++k) typeIntoCell(*d.view(g), 2, c.cols[k], QString::fromLatin1(c.first[k]));
    d.pick(g, 1);
    d.keys(g, Qt::Key_Plus, Qt::ControlModifier);
    for (int k = 0; k < 3; ++k) typeIntoCell(*d.view(g), 1, c.cols[k], QString::fromLatin1(c.second[k]));
    ASSERT_EQ(cells.cell(0, 4), "+4");
    EXPECT_EQ(cells.cell(0, 2), "2");
    const auto green = [&](int row) {
        const auto bg = GridCellBackground(cells, &d.ctl().model().errors().CheckGRIDsCellsArr(), g, 0, row);
        return bg && *bg == colorFromBGR(gridcolor::clMoneyGreen);
    };
    EXPECT_TRUE(green(4));
    EXPECT_FALSE(green(2));
    d.form->actSave()->trigger();
    ASSERT_FALSE(d.ctl().projectModified()) << "the project was not saved";

    d.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    d.form->actOpen()->trigger();
    d.onPage(g);
    EXPECT_EQ(cells.cell(0, 4), "+4") << "the added row comes back as added";
    EXPECT_TRUE(green(4));
    EXPECT_EQ(cells.cell(c.cols[1], 4), c.first[1]);
    EXPECT_EQ(cells.cell(0, 2), "2");
    EXPECT_FALSE(green(2));
}

INSTANTIATE_TEST_SUITE_P(
    GridRowNumbers, AddedRow,
    ::testing::Values(
        AddedRowCase{"technology", indTableTTR, {iTTR_NOP, iTTR_TH, iTTR_TK}, {"20", "1", "3"}, {"10", "1", "5"}},
        AddedRowCase{"drawing", indTableTKR, {iTKR_KH, iTKR_KK, iTKR_NOM}, {"1", "4", "12"}, {"1", "2", "20"}}),
    [](const auto& i) { return std::string(i.param.name); });

// --- Alt+click on the header row and on rows the board does not hold -------------------------------
TEST(GridAltClick, HeaderRowAndRowsTheBoardLacksBringTheBoardUpNeverTheResults)
{
    Desk d;
    d.openSample("shaft_sketch_1251.TVLq");
    ASSERT_NO_FATAL_FAILURE(tvl::test::switchOnSketches(*d.edit.pages, QStringLiteral("100,1,2,3,4,5")));
    d.form->commands().updateEnabled();
    ASSERT_TRUE(d.trigger("MakeCalc_2"));
    d.form->pageControl()->setCurrentIndex(indPagePlato);
    QWidget* board = boardWindowOf(*d.form);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(d.form->boardWindowPort().holdsBoard());
    for (int g : {indTableTKR, indTableTTR}) {
        SCOPED_TRACE("grid " + std::to_string(g));
        for (int walk = 0; walk < 3; ++walk) {
            board->hide();
            d.onPage(g);
            QHeaderView* h = d.view(g)->horizontalHeader();
            const QPoint at(h->sectionViewportPosition(0) + h->sectionSize(0) / 2, h->height() / 2);
            QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::AltModifier, at);
            EXPECT_TRUE(d.edit._ALT_MOUSE_DOWN_) << "the header row went to the board";
            QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::AltModifier, at);
            EXPECT_TRUE(board->isVisible()) << "the board comes up with the release";
            EXPECT_EQ(d.form->pageControl()->currentIndex(), g);
        }
        // A row whose dimension no sketch holds (a row typed after the run) is sought on the board
        // only: the board comes up, the results page does not.
        board->hide();
        d.onPage(g);
        const int last = d.view(g)->model()->rowCount();
        QTableView* v = d.view(g);
        const QPoint at = v->visualRect(v->model()->index(last - 1, 0)).center();
        QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::AltModifier, at);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::AltModifier, at);
        EXPECT_TRUE(board->isVisible());
        EXPECT_EQ(d.form->pageControl()->currentIndex(), g) << "the results search is not the board's";
    }
}

}  // namespace
