// mainwin/tests/mainform_edit_test.cpp: the editing side of the main window on the offscreen
// platform: the grid commands run by name through the command table, the cell editor's character
// filter, the cell marks, undo and redo with the double-trigger pause, the grid headers, the row
// limit, the two parameter pages with every option group and the model-configuration dialog.
#include "mainwin/tests/workbench.h"
#include "mainwin/tests/mainwin_test_access.h"
#include "chains/tnvx_calcmodeselect_form.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_griddelegate.h"
#include "mainwin/tvl_help.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_modelconfig_form.h"
#include "mainwin/tvl_optionpages.h"
#include "mainwin/tvl_translations.h"
#include "model/tvl_grid_itemmodel.h"
#include "servicebase/tvl_codepage.h"
#include "gridsvc/tnvx_grid_columns.h"
#include "gridsvc/tvl_filterttrdims.h"
#include "gridsvc/tvl_stringgrid_view.h"
#include "testsupport/tvl_test_dialogs.h"
#include "testsupport/tvl_test_files.h"
#include "servicebase/tvl_utils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "testsupport/tvl_grid_typing.h"

#include <cmath>
#include <iostream>

namespace {

using namespace tvl;
using namespace tvl::testing;
using namespace tvl::gridcolor;

// Gives each test that builds one its own main window on a scratch folder, with the dialogs, the
// clock and the delayed calls under the test's hand. Cells are addressed column first, then row,
// and row 0 is the header, so a grid with one data row has a row count of 2. Tests write cells
// directly through cells(), through the editor with type(), or by a named command with run(); only
// the last two take the road a user takes.
struct Window : FormOnScratch<> {
    // Bound to the module that editModule finds for the form. The base class is constructed before
    // this member, so the form already exists when the reference is taken, and it must outlive
    // every use of edit.
    TEditModule& edit;
    // The only time the edit module sees through its clock, in milliseconds. It stands still until
    // a test adds to it, so a double trigger or a pause is decided by the numbers in the test and
    // not by the speed of the machine.
    std::uint32_t now = 100000;
    // Calls the module wanted to make later, kept in the order they came. Their delay is dropped
    // and nothing runs them by itself: a test moves now forward and then calls the entry, as a
    // timer would.
    std::vector<std::function<void()>> deferred;
    explicit Window(const std::string& name) : FormOnScratch(name), edit(*editModule(form))
    {
        // No real file dialog in a test: a save names a project of the scratch folder, an open
        // is cancelled unless the test says otherwise.
        form.fileDialogs().setSaveDialog(
            [this](const QString&, const QString&) { return QString::fromStdString(dir.project("saved.TVLq")); });
        form.fileDialogs().setOpenDialog([](const QString&, bool) { return QString(); });
        // The lambda reads the member at each call, so a change of now counts from the next
        // command on. It captures this, which ties the form's module to this very object: a copied
        // or moved Window would leave the clock pointing at the old one.
        edit.clock = [this] { return now; };
        edit.defer = [this](int, std::function<void()> fn) { deferred.push_back(std::move(fn)); };
    }
    TMainWinController& ctl() { return form.controller(); }
    // The index is the grid's page index as well: 0, 1 and 2 are used side by side with
    // indTableSURF, indTableTKR and indTableTTR throughout the tests.
    TStringGridModel& cells(int g) { return ctl().gridCells(g); }
    /// A start project shown on the page of grid g, with row `row` current.
    void startOn(int g, int row = 1)
    {
        // The form is shown first, then the page, then the cell, because the named commands work
        // on the grid of the current page and on its current row.
        EXPECT_TRUE(form.FormShow({}));
        form.pageControl()->setCurrentIndex(g);
        select(g, 1, row);
    }
    // Makes one cell current, with the row counted as in the cells: 1 is the first data row.
    void select(int g, int col, int row)
    {
        QTableView* v = form.gridView(g);
        // The view's model leaves out the header row, so its rows run one behind the grid's, while
        // columns agree. Grid row 2 in column 1 becomes index(1, 1).
        v->setCurrentIndex(v->model()->index(row - 1, col));
    }
    // Hands back the answer of the command table, which the tests use both ways: true for a
    // command that was carried out, false for one refused on the current page, such as Grid_Undo
    // on an option page.
    bool run(const char* name) { return form.commands().trigger(QString::fromLatin1(name)); }
    /// Types `text` into a cell through the view's editor and confirms it with Enter.
    void type(int g, int col, int row, const QString& text) { typeIntoCell(*form.gridView(g), row - 1, col, text); }
};

// --- rows ------------------------------------------------------------------------------------------
TEST(GridCommands, NewProjectRowsAreInsertedCopiedCommentedClearedAndDeleted)
{
    Window w("rows");
    w.startOn(indTableTKR);
    ASSERT_EQ(w.cells(1).rowCount(), 2) << "a new project has one row";
    // Column 1 and column 2 of the first data row get different values, so that the copy made
    // further down can be told from an empty row and from a row with swapped cells.
    w.cells(1).setCell(1, 1, "1");
    w.cells(1).setCell(2, 1, "3");
    // Row 1 is current since startOn, and the new row goes below it: the count rises from 2 to 3
    // and row 2 stands empty but for its number.
    ASSERT_TRUE(w.run("Grid_Insert"));
    ASSERT_EQ(w.cells(1).rowCount(), 3);
    EXPECT_EQ(w.cells(1).cell(0, 2), "2");
    EXPECT_EQ(w.cells(1).cell(1, 2), "");
    EXPECT_EQ(w.ctl().grid(1).row(), 2) << "the new row becomes current";
    EXPECT_TRUE(w.ctl().projectModified());

    // The insert left row 2 current, so row 1 has to be chosen again before it is copied.
    // Afterwards rows 1 and 2 both hold 1 and 3, and the empty row has moved down to row 3.
    w.select(1, 1, 1);
    ASSERT_TRUE(w.run("Grid_CopyInsertUp"));
    ASSERT_EQ(w.cells(1).rowCount(), 4);
    EXPECT_EQ(w.cells(1).cell(0, 2), "2") << "the copy keeps its own number";
    EXPECT_EQ(w.cells(1).cell(1, 2), "1");
    EXPECT_EQ(w.cells(1).cell(2, 2), "3");

    // No row is selected here: the commands from this point on change row 2, so the copy command
    // has to leave row 2 current. The star takes the place of the number, and the second run works
    // the number out again.
    ASSERT_TRUE(w.run("Grid_Comment"));
    EXPECT_EQ(w.cells(1).cell(0, 2), "*");
    ASSERT_TRUE(w.run("Grid_Comment"));
    EXPECT_EQ(w.cells(1).cell(0, 2), "2");

    // Clearing empties the values and not the number cell, which is why the row still does not
    // count as empty.
    ASSERT_TRUE(w.run("Grid_Clear"));
    EXPECT_EQ(w.cells(1).cell(0, 2), "2") << "the number column stays";
    EXPECT_TRUE(w.cells(1).isRowEmpty(2) == false);
    EXPECT_EQ(w.cells(1).cell(1, 2), "");

    // Deletes row 2, so the empty row 3 moves up into its place and must take the number 2 instead
    // of the 3 it had.
    ASSERT_TRUE(w.run("Grid_Delete"));
    ASSERT_EQ(w.cells(1).rowCount(), 3);
    EXPECT_EQ(w.cells(1).cell(0, 2), "2") << "rows are numbered again";
    w.select(1, 1, 2);
    // Three rows are left here, the header and two data rows. The first delete brings the count to
    // 2; the second finds only the last data row, keeps it, and still reports the command as
    // carried out.
    ASSERT_TRUE(w.run("Grid_Delete"));
    ASSERT_TRUE(w.run("Grid_Delete"));
    EXPECT_EQ(w.cells(1).rowCount(), 2) << "the last data row is never deleted";
}

// The row switch is driven by real mouse events on the number cell, so this covers the way from
// the viewport to the cells, the modified flag and the history together.
TEST(GridCommands, CtrlClickOnARowNumberSwitchesTheRowOnAndOff)
{
    Window w("ctrlclick");
    w.startOn(indTableTKR);
    // The click position comes from the cell's rectangle in the view, so the form is shown first
    // to give the view its layout.
    w.form.show();
    w.cells(1).setRowCount(3);
    w.cells(1).setCell(0, 2, "2");
    // The cells above were written past the view, so its model is reloaded before a position is
    // asked of it.
    w.form.gridModel(1)->reload();
    QTableView* v = w.form.gridView(1);
    // View row 1 and column 0: the number cell of grid row 2, which was given the number 2 above.
    const QPoint p = v->visualRect(v->model()->index(1, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
    EXPECT_EQ(w.cells(1).cell(0, 2), "*");
    EXPECT_TRUE(w.ctl().projectModified());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier, p);
    EXPECT_EQ(w.cells(1).cell(0, 2), "2") << "a commented row gets its number back";
    // Two clicks took the cell from 2 to a star and back to 2. One undo returns only to the star;
    // a history that joined both clicks would have nothing to show for it here.
    EXPECT_TRUE(w.run("Grid_Undo"));
    EXPECT_EQ(w.cells(1).cell(0, 2), "*") << "each switch is a step of the history";
}

// Arrow down serves as an append command in the last row, but only when that row holds something.
// Without this condition a held key would add empty rows without end.
TEST(GridCommands, DownOnAFilledLastRowAppendsARow)
{
    Window w("autoadd");
    w.startOn(indTableTKR);
    QTableView* v = w.form.gridView(1);
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_EQ(w.cells(1).rowCount(), 2) << "an empty last row gets no other";
    // One filled value cell is enough for the row to count as filled. The next key press raises
    // the count from 2 to 3 and moves the cursor to view row 1, which is grid row 2.
    w.cells(1).setCell(1, 1, "1");
    QTest::keyClick(v, Qt::Key_Down);
    ASSERT_EQ(w.cells(1).rowCount(), 3);
    EXPECT_EQ(v->currentIndex().row(), 1) << "the cursor goes to the new row";
    EXPECT_EQ(w.cells(1).cell(0, 2), "2");
}

// The technology grid numbers its rows in another way than the drawing grid: plain numbers stay as
// typed, while a number with a plus follows the row's position.
TEST(GridCommands, TechnologyGridKeepsPlainNumbersAndRenumbersAddedRows)
{
    Window w("ttrnum");
    w.startOn(indTableTTR);
    TStringGridModel& g = w.cells(2);
    g.setRowCount(4);
    // One row of each sort: a plain number that does not match its position, an added row whose
    // number does not match either, and a commented row. Any renumbering that treats them alike
    // shows up in at least one of them.
    g.setCell(0, 1, "15");
    g.setCell(0, 2, "+7");
    g.setCell(0, 3, "*");
    w.edit.cmds.ensureHistories();
    w.select(2, 1, 1);
    // The new row takes place 2, so the rows below move down by one. The added row goes from 2 to
    // 3 and its +7 turns into +3, the star moves to row 4 unchanged, and 15 keeps its number
    // although it stands in row 1.
    ASSERT_TRUE(w.run("Grid_Insert"));
    EXPECT_EQ(g.cell(0, 1), "15");
    EXPECT_EQ(g.cell(0, 3), "+3");
    EXPECT_EQ(g.cell(0, 4), "*");
    // A commented "+" row uncommented gets its plain number back.
    w.select(2, 1, 3);
    // The star overwrites the number cell, so the plus is gone once the row is commented.
    // Uncommenting can only rebuild the number from the position, which gives 3 and not +3.
    ASSERT_TRUE(w.run("Grid_Comment"));
    EXPECT_EQ(g.cell(0, 3), "*");
    ASSERT_TRUE(w.run("Grid_Comment"));
    EXPECT_EQ(g.cell(0, 3), "3");
}

// Marks are kept apart from the cells, by table, column and row. Inserting or deleting a row
// therefore has to move them as well, or a mark would point at a cell that never had the error.
TEST(GridCommands, ErrorMarksMoveWithTheRows)
{
    Window w("marks");
    w.startOn(indTableTKR);
    TGridCellMarks& m = w.ctl().model().errors().CheckGRIDsCellsArr();
    w.cells(1).setRowCount(3);
    // The mark is in column 5 of row 2. The insert below row 1 must carry it to row 3, and the
    // delete of row 1 must bring it back to row 2.
    m.set(indTableTKR, 5, 2, 1);
    w.select(1, 1, 1);
    ASSERT_TRUE(w.run("Grid_Insert"));
    EXPECT_EQ(m.get(indTableTKR, 5, 2), 0);
    EXPECT_EQ(m.get(indTableTKR, 5, 3), 1);
    // Row 1 is chosen again because an insert makes the new row current, and deleting that one
    // would not test a row above the mark.
    w.select(1, 1, 1);
    ASSERT_TRUE(w.run("Grid_Delete"));
    EXPECT_EQ(m.get(indTableTKR, 5, 2), 1);
}

// The limit is handled in two ways: the technology grid may reach it and stays there, another grid
// is brought back below it. In both the user gets the same message, and the command still reports
// that it was carried out.
TEST(GridCommands, TheRowLimitIsReportedAndNoDataRowIsLost)
{
    Window w("limit");
    w.startOn(indTableTTR);
    w.cells(2).setRowCount(kGridRowLimit - 1);
    // With a row count of limit - 1, header included, the last data row is limit - 2. It holds a
    // value, so the grid is in use down to its end.
    w.cells(2).setCell(1, kGridRowLimit - 2, "20");
    w.select(2, 1, 5);
    ASSERT_TRUE(w.run("Grid_Insert"));
    EXPECT_EQ(w.cells(2).rowCount(), kGridRowLimit) << "the technology grid keeps the row";
    EXPECT_TRUE(w.window.saw("Превышен предел размера таблицы"));
    // Emptied so that the next check can only be met by a message of the second insert and not by
    // the one already seen.
    w.window.shown.clear();
    ASSERT_TRUE(w.run("Grid_Insert"));
    EXPECT_EQ(w.cells(2).rowCount(), kGridRowLimit) << "no row beyond the limit";
    EXPECT_TRUE(w.window.saw("Превышен предел размера таблицы"));

    // Another grid goes back below the limit without losing a row that holds data.
    w.form.pageControl()->setCurrentIndex(indTableTKR);
    w.cells(1).setRowCount(kGridRowLimit - 1);
    // Fills every data row from 1 to limit - 2, which makes limit - 2 values. No empty row is left
    // that could be dropped unnoticed.
    for (int r = 1; r < kGridRowLimit - 1; ++r) w.cells(1).setCell(1, r, std::to_string(r));
    w.select(1, 1, 3);
    w.window.shown.clear();
    ASSERT_TRUE(w.run("Grid_Insert"));
    EXPECT_TRUE(w.window.saw("Превышен предел размера таблицы"));
    // The grid must end below the limit, so one row has to go again. Since the values are counted
    // afterwards, only the empty new row can be the one that went.
    EXPECT_LT(w.cells(1).rowCount(), kGridRowLimit);
    int filled = 0;
    // Adds 1 for each row whose first value column is not empty. The count is independent of where
    // the remaining rows stand, so it finds a lost value and ignores a shift.
    for (int r = 1; r < w.cells(1).rowCount(); ++r) filled += !w.cells(1).cell(1, r).empty();
    EXPECT_EQ(filled, kGridRowLimit - 2);
}

/// Drags a row of grid g by its number cell from row `from` to row `to` through the view.
void dragRow(Window& w, int g, int from, int to, Qt::KeyboardModifiers mods = Qt::NoModifier, int col = 0)
{
    // Both points lie in the cells of one column; column 0 is the number cell and starts a row
    // move, another column gives an ordinary selection drag. The form must have been shown, since
    // the points come from the view's layout.
    QTableView* v = w.form.gridView(g);
    const QPoint a = v->visualRect(v->model()->index(from - 1, col)).center();
    const QPoint b = v->visualRect(v->model()->index(to - 1, col)).center();
    // Press, move and release go to the viewport, which is the widget that gets mouse events in an
    // item view. The move in between is needed for the gesture to be a drag and not two unrelated
    // clicks.
    QTest::mousePress(v->viewport(), Qt::LeftButton, mods, a);
    QTest::mouseMove(v->viewport(), b);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, mods, b);
}

// A move has to carry four things together: the values, the number cell, the marks and the current
// row. The same drag is then taken back, repeated and done in the other direction.
TEST(GridCommands, ADraggedRowMovesWithItsMarksAndUndoPutsItBack)
{
    Window w("rowmove");
    w.startOn(indTableTTR);
    w.form.show();
    TStringGridModel& g = w.cells(indTableTTR);
    g.setRowCount(4);
    // The first entry is a filler for the header, so that nums[r] belongs to grid row r. The three
    // real ones are a plain, an added and a commented row, whose number cells must travel
    // unchanged.
    const std::vector<std::string> nums{"", "10", "+2", "*"};
    for (int r = 1; r <= 3; ++r) {
        g.setCell(0, r, nums[std::size_t(r)]);
        // A value tells where it came from: row 2, column 1 holds 21 and row 3, column 4 holds 34.
        // After the move the tens digit names the old row.
        for (int c = 1; c <= 4; ++c) g.setCell(c, r, std::to_string(r * 10 + c));
    }
    TGridCellMarks& m = w.ctl().model().errors().CheckGRIDsCellsArr();
    // Two marks in different rows and columns: one in the row that is dragged, one in a row that
    // only closes up. They must shift in opposite directions.
    m.set(indTableTTR, 4, 1, 1);
    m.set(indTableTTR, 2, 3, 1);
    w.form.gridModel(indTableTTR)->reload();
    w.edit.cmds.ensureHistories();
    w.edit.cmds.RefreshUndoRedo(indTableTTR);  // the rows as typing would have recorded them
    // Cleared after the setup, so that the flag found set below can only come from the drag.
    w.ctl().setGRIDEDITFLAG_OFF();

    // The order 1, 2, 3 becomes 2, 3, 1. This is a move and not an exchange of two rows, for which
    // row 2 would have stayed in place.
    dragRow(w, indTableTTR, 1, 3);
    // Rows 2 and 3 close up; the first row with its number cell stands last.
    EXPECT_EQ(g.cell(0, 1), "+2");
    EXPECT_EQ(g.cell(1, 1), "21");
    EXPECT_EQ(g.cell(0, 2), "*");
    EXPECT_EQ(g.cell(4, 2), "34");
    EXPECT_EQ(g.cell(0, 3), "10");
    EXPECT_EQ(g.cell(1, 3), "11");
    EXPECT_EQ(w.ctl().grid(indTableTTR).row(), 3) << "the moved row stays current";
    // Asks the view's model and not the cells: its row 2 is grid row 3. Cells moved without
    // telling the view would pass the checks above and fail here.
    EXPECT_EQ(w.form.gridModel(indTableTTR)->data(w.form.gridModel(indTableTTR)->index(2, 1)).toString(),
              QStringLiteral("11"))
        << "the view shows the new order";
    // The mark of row 1 goes down with its row to 3, the one of row 3 rises to 2, and both old
    // places must be clear again.
    EXPECT_EQ(m.get(indTableTTR, 4, 3), 1) << "a cell's mark goes with its row";
    EXPECT_EQ(m.get(indTableTTR, 4, 1), 0);
    EXPECT_EQ(m.get(indTableTTR, 2, 2), 1);
    EXPECT_EQ(m.get(indTableTTR, 2, 3), 0);
    EXPECT_TRUE(w.ctl().projectModified());

    ASSERT_TRUE(w.run("Grid_Undo"));
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(g.cell(0, r), nums[std::size_t(r)]) << r;
        EXPECT_EQ(g.cell(1, r), std::to_string(r * 10 + 1)) << r;
    }
    // Moves the clock well past the one second in which a repeated trigger is held back, so the
    // redo is taken as a step of its own.
    w.now += 2000;
    ASSERT_TRUE(w.run("Grid_Redo"));
    EXPECT_EQ(g.cell(1, 3), "11");

    // Upwards: the last row goes first.
    w.now += 2000;
    // After the redo the rows begin with 21, 31 and 11. Dragging row 3 up to row 1 gives 11, 21,
    // 31, the order of the start, this time reached by an upward move.
    dragRow(w, indTableTTR, 3, 1);
    EXPECT_EQ(g.cell(1, 1), "11");
    EXPECT_EQ(g.cell(1, 2), "21");
    EXPECT_EQ(g.cell(1, 3), "31");
}

// Sets the bounds of the row move: a drag in a value column, a drop on the same row, a target
// below the last row and the header as a source all leave the rows alone.
TEST(GridCommands, OnlyAPlainDragOfTheNumberCellMovesARow)
{
    Window w("rownomove");
    w.startOn(indTableTKR);
    w.form.show();
    TStringGridModel& g = w.cells(indTableTKR);
    g.setRowCount(4);
    for (int r = 1; r <= 3; ++r) g.setCell(1, r, std::to_string(r));
    w.form.gridModel(indTableTKR)->reload();
    // Cleared after the filling, so that the modified flag speaks only of the two drags. A drop on
    // the same row must not mark the project although the gesture was complete.
    w.ctl().setGRIDEDITFLAG_OFF();
    dragRow(w, indTableTKR, 1, 3, Qt::NoModifier, 1);  // a selection drag over the cells
    dragRow(w, indTableTKR, 2, 2);                     // dropped on itself
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(g.cell(1, r), std::to_string(r)) << r;
    EXPECT_FALSE(w.ctl().projectModified());
    // Four rows with the header leave 3 as the last valid target. The two direct calls reach
    // bounds that the mouse helper cannot, since there is no cell to aim at.
    EXPECT_FALSE(w.edit.cmds.MoveGridRow(indTableTKR, 1, 4)) << "no row below the last";
    EXPECT_FALSE(w.edit.cmds.MoveGridRow(indTableTKR, 0, 2)) << "the header row never moves";
}

// Checks that keys are seen both when a grid has the focus and when they go to the form itself,
// and that the meaning of Delete depends on the page shown and not on a selection left behind in a
// grid.
TEST(FormKeys, TheAltStateFollowsTheLastKeyAndDeleteIsForGridPagesOnly)
{
    Window w("formkeys");
    w.startOn(indTableTKR);
    w.form.show();
    EXPECT_FALSE(w.edit.Alt_Status);
    QTableView* v = w.form.gridView(indTableTKR);
    QTest::keyClick(v, Qt::Key_Home, Qt::AltModifier);
    EXPECT_TRUE(w.edit.Alt_Status);
    // A key without Alt is enough to clear the state. It is not a latch that waits for the release
    // of Alt.
    QTest::keyClick(v, Qt::Key_Right);
    EXPECT_FALSE(w.edit.Alt_Status);
    QTest::keyClick(&w.form, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(w.edit.Alt_Status) << "a key that reaches the form itself counts too";

    TStringGridModel& g = w.cells(indTableTKR);
    g.setRowCount(3);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) g.setCell(c, r, "7");
    w.form.gridModel(indTableTKR)->reload();
    w.edit.cmds.ensureHistories();
    // View rows 0 to 1 and columns 1 to 2 are the four cells filled above, grid rows 1 to 2.
    v->selectionModel()->select(QItemSelection(v->model()->index(0, 1), v->model()->index(1, 2)),
                                QItemSelectionModel::ClearAndSelect);
    // The selection made above still belongs to the drawing grid while another page is shown.
    // Delete must go by the page, or it would empty cells the user cannot see.
    w.form.pageControl()->setCurrentIndex(5);
    QTest::keyClick(&w.form, Qt::Key_Delete);
    EXPECT_EQ(g.cell(1, 1), "7") << "Delete off the grid pages leaves the grid alone";
    w.form.pageControl()->setCurrentIndex(indTableTKR);
    // Selected anew after the way over the other page, so that the check does not hang on whether
    // the page change kept the selection.
    v->selectionModel()->select(QItemSelection(v->model()->index(0, 1), v->model()->index(1, 2)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(&w.form, Qt::Key_Delete);
    EXPECT_EQ(g.cell(1, 1), "");
    EXPECT_EQ(g.cell(2, 2), "");
    // Once the block is emptied the grid's own selection is reset to the zero rectangle, so a
    // second Delete has no old block to work on.
    EXPECT_EQ(w.ctl().grid(indTableTKR).selection(), (TGridRect{0, 0, 0, 0}));
}

// The four show methods must bring the page, the current grid number, the last active page and the
// grid pointer into step, since the commands read them separately.
TEST(GridPages, ShowGridMakesTheGridCurrentAndAlwaysRunsThePageHandlers)
{
    Window w("showgrid");
    w.startOn(indTableTKR);
    int runs = 0;
    // Counts how often the page handlers run. A tab widget sends this signal only when the index
    // really changes, so a count of 1 for a page already shown means the module saw to it itself.
    QObject::connect(w.form.pageControl(), &QTabWidget::currentChanged, [&runs] { ++runs; });
    w.edit.ShowTKR();
    EXPECT_EQ(runs, 1) << "the handlers run although the page was shown already";
    struct Case {
        void (TEditModule::*show)();
        int grid;
    };
    // The page is the drawing grid at the start, and each case differs from the one before it, so
    // every call has to change the page and cannot pass on what was left over.
    for (const Case& c : {Case{&TEditModule::ShowSURF, indTableSURF}, Case{&TEditModule::ShowTKR, indTableTKR},
                          Case{&TEditModule::ShowTTR, indTableTTR}, Case{&TEditModule::ShowPLN, indTablePLN}}) {
        (w.edit.*c.show)();
        EXPECT_EQ(w.form.pageControl()->currentIndex(), c.grid);
        EXPECT_EQ(w.edit.cmds.current, c.grid);
        EXPECT_EQ(w.edit.cmds.LastActivePageIndex, c.grid);
        EXPECT_EQ(w.edit.cmds.CurrentGRID(), &w.ctl().grid(c.grid));
    }
    runs = 0;
    // The page shown is the last of the loop, PLN, so this is a real change and must run the
    // handlers once, not twice.
    w.edit.SelectAndShowGridByIndTable(indTableTTR);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indTableTTR);
    EXPECT_EQ(runs, 1);
    // The value 4 belongs to none of the grids here. The page stays where it is, yet the counter
    // goes from 1 to 2, so callers may rely on the handlers running in either case.
    w.edit.SelectAndShowGridByIndTable(4);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indTableTTR) << "another value shows nothing";
    EXPECT_EQ(runs, 2) << "but the handlers still run";
}

// The star is used here on single values, behind the text, unlike the star in a number cell that
// switches the whole row.
TEST(GridCommands, SelectionIsClearedCommentedAndUncommented)
{
    Window w("selection");
    w.startOn(indTableTKR);
    TStringGridModel& g = w.cells(1);
    g.setRowCount(4);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) g.setCell(c, r, std::to_string(r * 10 + c));
    w.edit.cmds.ensureHistories();
    TStringGridView* v = w.edit.view(1);
    // Covers grid rows 1 and 2 in columns 1 and 2. Column 3 stays outside, which is why 13 must
    // come through without a star.
    v->selectionModel()->select(QItemSelection(v->model()->index(0, 1), v->model()->index(1, 2)),
                                QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(w.run("ActionCommentSelection"));
    EXPECT_EQ(g.cell(1, 1), "11*");
    EXPECT_EQ(g.cell(2, 2), "22*");
    EXPECT_EQ(g.cell(3, 1), "13");
    // The block is selected again before each command, so the result does not depend on what the
    // command before left selected.
    v->selectionModel()->select(QItemSelection(v->model()->index(0, 1), v->model()->index(1, 2)),
                                QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(w.run("ActionUnCommentSelection"));
    EXPECT_EQ(g.cell(1, 1), "11");
    // Delete over a 2 x 3 block empties the six cells in one undo step.
    v->selectionModel()->select(QItemSelection(v->model()->index(0, 1), v->model()->index(2, 2)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(v, Qt::Key_Delete);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(g.cell(c, r), "") << c << "," << r;
    EXPECT_EQ(g.cell(3, 3), "33");
    // A single undo must bring back all six cells. A history that recorded each cell would return
    // only one of them, and the check of both 11 and 32 would fail.
    ASSERT_TRUE(w.run("Grid_Undo"));
    EXPECT_EQ(g.cell(1, 1), "11");
    EXPECT_EQ(g.cell(2, 3), "32");
}

// The copied row is remembered together with its grid, because the columns of two grids do not
// mean the same. The paste fills the current row, it does not insert one.
TEST(GridCommands, OneRowCopyIsPastedOnlyInItsGrid)
{
    Window w("onerow");
    w.startOn(indTableTKR);
    w.cells(1).setRowCount(3);
    w.cells(1).setCell(5, 1, "D40");
    w.cells(1).setCell(0, 2, "2");
    w.select(1, 1, 1);
    // Nothing has been copied yet in this window, so the paste has to start disabled.
    EXPECT_FALSE(w.form.commands().action(QStringLiteral("ActionInsertCopyedRow"))->isEnabled());
    ASSERT_TRUE(w.run("ActionCopyGridRow"));
    w.select(1, 1, 2);
    ASSERT_TRUE(w.run("ActionInsertCopyedRow"));
    // The value of column 5 comes over while the number cell stays that of the target row: row 2
    // would otherwise end up with the number of row 1.
    EXPECT_EQ(w.cells(1).cell(5, 2), "D40");
    EXPECT_EQ(w.cells(1).cell(0, 2), "2");
    w.form.pageControl()->setCurrentIndex(indTableSURF);
    EXPECT_FALSE(w.run("ActionInsertCopyedRow")) << "a row copy is pasted only in its grid";
}

// The actions are checked themselves and not through run(), since it is the enabled state that
// greys out the menu and the tool bar.
TEST(GridCommands, RowCommandsAreOffOutsideTheGridPages)
{
    Window w("offpages");
    w.startOn(indTableTKR);
    w.form.pageControl()->setCurrentIndex(indPageREZ);
    for (const char* n : {"Grid_Insert", "Grid_Delete", "Grid_CopyInsertUp", "Grid_Clear", "Grid_Comment", "Grid_Undo",
                          "Grid_Redo", "Grid_Columns"})
        EXPECT_FALSE(w.form.commands().action(QString::fromLatin1(n))->isEnabled()) << n;
    // Back on a grid page the commands must come on again, so the state follows the page in both
    // directions.
    w.form.pageControl()->setCurrentIndex(indPageSURF);
    EXPECT_TRUE(w.form.commands().action(QStringLiteral("Grid_Insert"))->isEnabled());
}

// The entry always belongs to the menu; what changes with each opening is its visibility, worked
// out from the grid and the column under the pointer.
TEST(GridCommands, SortEntryOfThePopUpOnlyOverTheOperationColumn)
{
    Window w("popup");
    w.startOn(indTableTTR);
    QAction* sort = w.form.commands().action(QStringLiteral("ActionGirdTTR_NopSort"));
    ASSERT_TRUE(w.edit.PopupMenuGridEdit->actions().contains(sort));
    w.edit.PopupMenuGridEditPopup(indTableTTR, 1);
    EXPECT_TRUE(sort->isVisible());
    w.edit.PopupMenuGridEditPopup(indTableTTR, 4);
    EXPECT_FALSE(sort->isVisible());
    // The column is the same as in the first call and only the grid differs, so both conditions
    // have to hold: the technology grid and column 1.
    w.edit.PopupMenuGridEditPopup(indTableTKR, 1);
    EXPECT_FALSE(sort->isVisible());
}

// The order of events is question, sort, undo: the rows 20, 10 become 10, 20 after a yes, and undo
// has to bring 20 back to the top.
TEST(GridCommands, SortByOperationAsksAndCanBeUndone)
{
    Window w("sort");
    w.startOn(indTableTTR);
    TStringGridModel& g = w.cells(2);
    g.setRowCount(3);
    g.setCell(1, 1, "20");
    g.setCell(4, 1, "1");
    g.setCell(1, 2, "10");
    g.setCell(4, 2, "2");
    w.edit.cmds.ensureHistories();
    // The undo below must return to the rows exactly as written here, so these direct writes are
    // put into the history before the sort adds its own step.
    w.edit.cmds.RefreshUndoRedo(2);
    // Laid out before the command runs, since the question is asked and answered inside the call.
    w.window.answers = {mr::Yes};
    ASSERT_TRUE(w.run("ActionGirdTTR_NopSort"));
    EXPECT_TRUE(w.window.saw("Будет проведена сортировка таблицы <Технология> по номерам операций"));
    EXPECT_EQ(g.cell(1, 1), "10");
    ASSERT_TRUE(w.run("Grid_Undo"));
    EXPECT_EQ(g.cell(1, 1), "20");
}

// Two commands share one grid: the sort orders by column 4, then the clearing of a selection is
// run by name and not by key.
TEST(GridCommands, ClearSelectionByNameAndGroupSortOfTheSurfaces)
{
    Window w("clearsel");
    w.startOn(indTableSURF);
    TStringGridModel& g = w.cells(0);
    g.setRowCount(3);
    g.setCell(1, 1, "5");
    g.setCell(4, 1, "2");
    g.setCell(1, 2, "7");
    g.setCell(4, 2, "1");
    w.edit.cmds.ensureHistories();
    w.window.answers = {mr::Yes};
    // The surface 7 has group 1 and the surface 5 has group 2, so 7 comes first although its own
    // number is the larger one. A sort by the wrong column would leave the rows as they are.
    ASSERT_TRUE(w.run("ActionGirdSURF_GroupSort"));
    EXPECT_TRUE(w.window.saw("Будет проведена сортировка таблицы <Поверхности> по группам"));
    EXPECT_EQ(g.cell(1, 1), "7");
    w.select(0, 1, 1);
    ASSERT_TRUE(w.run("ActionClearSelection"));
    EXPECT_EQ(g.cell(1, 1), "");
    EXPECT_EQ(g.cell(4, 1), "1") << "only the selected cell";
}

// The whole way of hiding a column is covered, from the command over the dialog's boxes to the
// view.
TEST(GridCommands, ColumnDialogHidesAColumnOfTheCurrentGrid)
{
    Window w("columns");
    w.startOn(indTableTKR);
    w.form.show();
    ASSERT_FALSE(w.form.gridView(1)->isColumnHidden(9));
    // The answer is prepared before the command is run, because the dialog is handled within that
    // call. The box is found by its label, so the test does not depend on the order of the boxes.
    answerNextDialog<Tfrm_grid_columns>([](Tfrm_grid_columns* d) {
        for (QCheckBox* b : d->findChildren<QCheckBox*>())
            if (b->text() == QStringLiteral("Тэг")) b->setChecked(false);  // column 9
        d->bbOKClick();
    });
    ASSERT_TRUE(w.run("Grid_Columns"));
    // A column may vanish by being hidden or by a width of 0; both look the same to the user and
    // both are accepted.
    EXPECT_TRUE(w.form.gridView(1)->isColumnHidden(9) || w.form.gridView(1)->columnWidth(9) == 0);
}

// Filtering does not remove rows: it sets their height to 0, so the cells and their row numbers
// stay as they were and the filter can be taken back.
TEST(RowFilter, ATickedOperationHidesItsRowsAndTurnsTheButtonYellow)
{
    Window w("filter");
    w.startOn(indTableTTR);
    TStringGridModel& g = w.cells(2);
    g.setRowCount(5);
    g.setCell(iTTR_NOP, 1, "10");
    g.setCell(iTTR_NOP, 2, "");  // the operation above
    g.setCell(iTTR_NOP, 3, "20");
    g.setCell(iTTR_NOP, 4, "30");
    w.form.gridModel(2)->reload();
    // Takes the place of the dialog and ticks the boxes in the logic behind it. With a return of 6
    // the ticks are applied; the 5 further down removes the filter.
    w.edit.execFilter = [&](TFilterForTTRdims&) {
        TFilterTTRdimsLogic& l = w.edit.filterLogic();
        // The ticks run beside the list of operations, one for each entry. Only 10 is ticked,
        // every other entry is set to false, so earlier ticks cannot add to the result.
        for (int i = 0; i < l.opers.size(); ++i) l.operChecked[std::size_t(i)] = l.opers[i] == QStringLiteral("10");
        return 6;
    };
    w.edit.FilterForGTTR();
    QTableView* v = w.form.gridView(2);
    // View rows 0 and 1 are the operation 10 and the blank cell that continues it, row 2 is the
    // operation 20. A filter that compared the cell texts alone would leave row 1 standing.
    EXPECT_EQ(v->rowHeight(0), 0);
    EXPECT_EQ(v->rowHeight(1), 0) << "a blank operation cell belongs to the operation above";
    EXPECT_GT(v->rowHeight(2), 0);
    EXPECT_TRUE(w.edit.filterButtonYellow());
    w.edit.execFilter = [](TFilterForTTRdims&) { return 5; };
    w.edit.FilterForGTTR();
    EXPECT_GT(v->rowHeight(0), 0);
    EXPECT_FALSE(w.edit.filterButtonYellow());
}

// The hatching is judged by what the button paints and not by a property, so it also covers the
// drawing code.
TEST(ToolBar, ADisabledUndoButtonIsHatched)
{
    Window w("hatch");
    w.startOn(indTableTKR);
    w.form.show();
    QAction* undo = w.form.commands().action(QStringLiteral("Grid_Undo"));
    QWidget* button = w.form.commands().toolBar(QStringLiteral("TVLToolBar"))->widgetForAction(undo);
    ASSERT_TRUE(button);
    ASSERT_FALSE(undo->isEnabled());
    // Counts the pixels that are exactly the grey of the hatching. It is a comparison within one
    // button, before and after, so the absolute number does not matter.
    const auto greyPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == colorFromBGR(clGray);
        return n;
    };
    const int hatched = greyPixels(button->grab().toImage());
    ASSERT_TRUE(w.run("Grid_Insert"));
    ASSERT_TRUE(undo->isEnabled());
    // The margin of 10 pixels keeps a few grey points of the icon or the frame from passing for a
    // hatching.
    EXPECT_GT(hatched, greyPixels(button->grab().toImage()) + 10) << "only the disabled face is hatched";
}

TEST(Help, SixSectionHeadingsInAngleBrackets)
{
    for (std::string_view h : HelpSearchArr) EXPECT_TRUE(h.front() == '<' && h.back() == '>') << h;
    // Fixes the heading to index 3 as well as its text, so a new heading put in front of it would
    // show here.
    EXPECT_EQ(HelpSearchArr[3], "<Пример задания контуров>");
}

// --- undo, redo, the double-trigger pause -------------------------------------------------------
TEST(GridCommands, UndoAndRedoOfAnInsert)
{
    Window w("undo");
    w.startOn(indTableSURF);
    // The count goes 2, 3, 2, 3 through insert, undo and redo. The state of the action is checked
    // in between, since a step in the history has to switch the button on.
    ASSERT_TRUE(w.run("Grid_Insert"));
    ASSERT_EQ(w.cells(0).rowCount(), 3);
    ASSERT_TRUE(w.form.commands().action(QStringLiteral("Grid_Undo"))->isEnabled());
    ASSERT_TRUE(w.run("Grid_Undo"));
    EXPECT_EQ(w.cells(0).rowCount(), 2);
    ASSERT_TRUE(w.run("Grid_Redo"));
    EXPECT_EQ(w.cells(0).rowCount(), 3);
    // There is still an insert to take back at this point. The refusal comes from the page, not
    // from an empty history.
    w.form.pageControl()->setCurrentIndex(indPageTVLOptions);
    EXPECT_FALSE(w.run("Grid_Undo")) << "undo does nothing on the option pages";
}

// The gap is measured from the last click, whether or not that click ran. The clicks come at 0,
// 400, 1100 and 2101: the third is 1100 after the save that ran, but only 700 after the click
// before it, and so it is held back too.
TEST(ActionDebounce, ASecondClickWithinASecondRunsOnceAfterAPause)
{
    Window w("debounce");
    w.startOn(indTableTKR);
    QAction* save = w.form.commands().action(QStringLiteral("SaveTVLx"));
    // A save that ran clears the modified flag set before the click.
    int saved = 0;
    // Sets the flag before each trigger and looks at it afterwards: cleared means that the save
    // really ran. Counting calls of the trigger itself would say nothing, since the action fires
    // every time.
    const auto click = [&] {
        w.ctl().setGRIDEDITFLAG_ON();
        save->trigger();
        if (!w.ctl().projectModified()) ++saved;
    };
    click();
    w.now += 400;
    click();
    EXPECT_EQ(saved, 1) << "the second click within a second is taken for a double trigger";
    w.now += 700;
    click();
    EXPECT_EQ(saved, 1) << "the burst stays suppressed while its gaps are short";
    w.now += 1001;
    click();
    EXPECT_EQ(saved, 2);
}

// Undo is treated differently from a save: a click that comes too soon is kept and made up for
// later, because the user does want a second step back.
TEST(ActionDebounce, AnUndoClickedTooSoonRunsAfterThePause)
{
    Window w("undopause");
    w.startOn(indTableTKR);
    ASSERT_TRUE(w.run("Grid_Insert"));
    ASSERT_TRUE(w.run("Grid_Insert"));
    ASSERT_EQ(w.cells(1).rowCount(), 4);
    QAction* undo = w.form.commands().action(QStringLiteral("Grid_Undo"));
    // Triggers the action as a click would. The first undo runs at once and takes the count from 4
    // to 3.
    undo->trigger();
    EXPECT_EQ(w.cells(1).rowCount(), 3);
    w.now += 300;
    undo->trigger();
    EXPECT_EQ(w.cells(1).rowCount(), 3) << "not at once";
    ASSERT_EQ(w.edit.pendingUndo, 1) << "but kept";
    // Stops the test before back() is called, which must not be done on an empty vector.
    ASSERT_FALSE(w.deferred.empty());
    // The clock goes forward before the stored call is made, as it would have by the time a timer
    // fires. The call then undoes the second insert, 3 to 2, and settles the pending count.
    w.now += 1000;
    w.deferred.back()();
    EXPECT_EQ(w.cells(1).rowCount(), 2) << "the second undo ran after the pause";
    EXPECT_EQ(w.edit.pendingUndo, 0);
}

// --- cell editing --------------------------------------------------------------------------------
TEST(CellEditing, SeparatorsTypedIntoAnyCellNeverReachTheTables)
{
    Window w("separators");
    EXPECT_TRUE(w.form.FormShow({}));
    w.form.show();
    // Goes through each column of each main grid rather than a sample, since a column with an
    // editor of its own could miss the filter.
    for (int g = 0; g < kMainGridCount; ++g) {
        w.form.pageControl()->setCurrentIndex(g);
        for (int c = 1; c < w.cells(g).colCount(); ++c) {
            if (g == indTableSURF && c == 2) continue;  // the type pick list is checked below
            // On a Russian keyboard the keys for comma and full stop give б and ю, so a user who
            // forgot to switch the layout types these. All three have to be taken for separators.
            w.type(g, c, 1, QStringLiteral("0,2б5ю"));
            const std::string cell = w.cells(g).cell(c, 1);
            // In columns 11 to 13 of the grids from TKR to PLN a typed comma becomes a semicolon,
            // while б and ю still become points. The same keys give 0;2.5. there and 0.2.5.
            // elsewhere.
            const bool semicolon = g >= indTableTKR && g <= indTablePLN && c >= 11 && c <= 13;
            EXPECT_EQ(cell, semicolon ? "0;2.5." : "0.2.5.") << "grid " << g << " column " << c;
        }
    }
    // The type column has a pick list for an editor, but free text can be typed into it, and the
    // comma in it is replaced as well.
    w.type(indTableSURF, 2, 1, QStringLiteral("В,А"));
    EXPECT_EQ(w.cells(0).cell(2, 1), "В.А");
    w.ctl().DownLoadGridsToTables();
    // A second look at the stored tables: a comma that got past the grids would be written into a
    // list whose parts are separated by commas or points. All columns of row 1 are searched, the
    // only row typed into.
    for (const TTKR_TTR* t : {&w.ctl().model().aSURF(), &w.ctl().model().aTKR(), &w.ctl().model().aTTR()})
        for (int c = 0; c < kTableCols; ++c) EXPECT_EQ(t->at(c, 1).find(','), std::string::npos) << c;
}

// The filter needs the column where the block starts, because the rule depends on the column. Tabs
// count columns up and a line end goes back to the start column.
TEST(CellEditing, APastedBlockPassesTheSameFilter)
{
    // The block starts in column 8, so 0,3 lands in column 11 and gets a semicolon, while the
    // first three cells fall in columns 8 to 10. The second line starts in column 8 again, and its
    // 2,0 in column 9 gets a point. Tabs and the line end come through unchanged.
    EXPECT_EQ(FilterGridBlockText(indTableTTR, 8, QStringLiteral("0,1\t-0б1\t12\t0,3\r\n1ю5\t2,0")),
              QStringLiteral("0.1\t-0.1\t12\t0;3\r\n1.5\t2.0"));
    // Column 11 again, but in the surface grid, where the rule of the semicolon does not hold.
    EXPECT_EQ(FilterGridBlockText(indTableSURF, 11, QStringLiteral("1,2")), QStringLiteral("1.2"));
}

// The whole list is compared as one string, so both the kinds and their order are fixed.
TEST(CellEditing, TheSurfaceTypeColumnOffersItsKinds)
{
    Window w("picklist");
    EXPECT_TRUE(w.form.FormShow({}));
    w.form.show();
    w.form.pageControl()->setCurrentIndex(indTableSURF);
    QTableView* v = w.form.gridView(0);
    v->edit(v->model()->index(0, 2));
    // The editor exists only while the cell is being edited, so it is looked up after the call of
    // edit() and not before.
    auto* box = v->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items.join(','), "ЛВ,ПР,ВАЛ,ОТВ,ОСЬ,СТЫК,ПОВ");
}

// Two rules of the end of editing: unchanged text must not mark the project, and a faulty value is
// kept in the cell but marked, with a message, until a good one replaces it.
TEST(CellEditing, SameTextLeavesTheProjectUnmodifiedAFaultyValueIsMarked)
{
    Window w("editcheck");
    EXPECT_TRUE(w.form.FormShow({}));
    w.form.show();
    w.form.pageControl()->setCurrentIndex(indTableTKR);
    w.type(1, 1, 1, QStringLiteral("5"));
    EXPECT_TRUE(w.ctl().projectModified());
    w.ctl().setGRIDEDITFLAG_OFF();
    w.type(1, 1, 1, QStringLiteral("5"));
    EXPECT_FALSE(w.ctl().projectModified()) << "the same text again is no change";
    // The text starts with a letter and is no surface number. The mark is set at column 1, row 1
    // and the message area is filled; the 7 typed next has to clear both, not only the mark.
    w.type(1, 1, 1, QStringLiteral("x7"));
    EXPECT_EQ(w.ctl().model().errors().CheckGRIDsCellsArr().get(indTableTKR, 1, 1), 1);
    EXPECT_FALSE(w.form.messageArea()->toPlainText().isEmpty());
    w.type(1, 1, 1, QStringLiteral("7"));
    EXPECT_EQ(w.ctl().model().errors().CheckGRIDsCellsArr().get(indTableTKR, 1, 1), 0);
    EXPECT_TRUE(w.form.messageArea()->toPlainText().isEmpty());
}

// The key C alone is a switch for the cell's star, so the key must not act on a number cell when
// it is part of a copy. A row would otherwise change its state just by being copied.
TEST(CellEditing, CopyNeverSwitchesARowMark)
{
    Window w("ctrlc");
    w.startOn(indTableTKR);
    w.form.show();
    w.cells(1).setRowCount(3);
    w.cells(1).setCell(0, 2, "*");
    w.cells(1).setCell(1, 2, "5");
    w.cells(1).setCell(5, 1, "12");
    w.form.gridModel(1)->reload();
    QTableView* v = w.form.gridView(1);
    // Sends press and release apart, the release without Control, as happens when the user lets go
    // of Ctrl first. A key click of the test library would give both events the same modifier and
    // miss this case.
    const auto ctrlC = [v] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
        QApplication::sendEvent(v, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
        QApplication::sendEvent(v, &release);
        v->clearSelection();
    };
    // The number cell of the commented row 2: neither its star nor the first value beside it may
    // change.
    v->setCurrentIndex(v->model()->index(1, 0));
    ctrlC();
    EXPECT_EQ(w.cells(1).cell(0, 2), "*") << "the comment mark of the row stays";
    EXPECT_EQ(w.cells(1).cell(1, 2), "5") << "and the row's first value is not switched off";
    // The same on row 1, which is not commented. Its number must stay 1 and not turn into a star.
    v->setCurrentIndex(v->model()->index(0, 0));
    ctrlC();
    EXPECT_EQ(w.cells(1).cell(0, 1), "1");
    // A value cell keeps its switch-off mark.
    v->setCurrentIndex(v->model()->index(0, 5));
    ctrlC();
    EXPECT_EQ(w.cells(1).cell(5, 1), "12*");
}

// Needs no window: the background is worked out from the cells, the marks and a position alone.
// The checks fix the order in which the rules win.
TEST(CellEditing, CellColoursFollowTheMarks)
{
    TStringGridModel g(kTTRGridCols, 4);
    TGridCellMarks marks;
    g.setCell(0, 1, "*");
    g.setCell(0, 2, "+2");
    g.setCell(0, 3, "12*");
    g.setCell(5, 3, "10*");
    // Any text in column 14 is what makes row 2 a CAD row here; the row also has a plus in its
    // number cell, so two rules compete for it.
    g.setCell(14, 2, "part.dwg");
    marks.set(indTableTTR, 5, 1, 1);
    // Column 7 of row 1 has no mark of its own, so the star in the number cell colours it. Column
    // 5 of the same row is marked, and there yellow wins over the silver of the comment.
    EXPECT_EQ(GridCellBackground(g, &marks, indTableTTR, 7, 1), colorFromBGR(clSilver)) << "commented row";
    EXPECT_EQ(GridCellBackground(g, &marks, indTableTTR, 5, 1), colorFromBGR(clYellow)) << "the mark over the comment";
    EXPECT_EQ(GridCellBackground(g, &marks, indTableTTR, 0, 2), colorFromBGR(clSkyBlue)) << "a CAD row over the plus";
    // Only a number cell that is a star comments the row. A value with a star behind it colours
    // just its own cell, as the next check shows for 10* in column 5.
    EXPECT_FALSE(GridCellBackground(g, &marks, indTableTTR, 7, 3).has_value()) << "\"12*\" is no commented row";
    EXPECT_EQ(GridCellBackground(g, &marks, indTableTTR, 5, 3), colorFromBGR(clSilver));
    // The lowest byte is red and the highest of the three is blue: F0 CA A6 read from the right
    // gives red A6, green CA and blue F0.
    EXPECT_EQ(colorFromBGR(0xF0CAA6), QColor(0xA6, 0xCA, 0xF0));
}

// --- load and save -----------------------------------------------------------------------------------
TEST(TablesIntoGrids, TheBlankOperationKeepsItsNumberAndZerosElsewhereAreBlanked)
{
    Window w("zeros");
    EXPECT_TRUE(w.form.FormShow({}));
    // The table is filled by hand and its row count set with it, so the loading can be tested
    // without a project file.
    TTKR_TTR t;
    t.maxRow = 2;
    t.at(iTTR_NOP, 1) = "10";
    t.at(iTTR_TH, 1) = "1";
    // An empty operation cell means the operation above, here 10. If loading blanked this 0 like
    // other zeros, row 2 would silently join operation 10.
    t.at(iTTR_NOP, 2) = "0";
    t.at(iTTR_TH, 2) = "2";
    // Two values on either side of the rule: 0.00 is a zero in another spelling and is blanked,
    // 0.01 is small but a value and has to stay.
    t.at(iTTR_BO, 2) = "0.00";
    t.at(iTTR_HO, 2) = "0.01";
    w.ctl().LoadTABLEtoGrid(w.ctl().grid(indTableTTR), t, false);
    EXPECT_EQ(w.cells(2).cell(iTTR_NOP, 2), "0");
    EXPECT_EQ(w.cells(2).cell(iTTR_BO, 2), "");
    EXPECT_EQ(w.cells(2).cell(iTTR_HO, 2), "0.01");
    // Goes the way back into the tables as well, because that is where an empty operation cell
    // would be filled in from the row above.
    w.ctl().DownLoadGridsToTables();
    EXPECT_EQ(w.ctl().model().aTTR().at(iTTR_NOP, 2), "0") << "the blank never takes the operation above";
}

// Opens the sample as a user would, with the open dialog answered by the copied file, and looks at
// a column that is worked out from the surfaces and not typed.
TEST(TablesIntoGrids, TheDrawingGridShowsTheSurfaceTypesOfTheSample)
{
    Window w("types");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    TStringGridModel& g = w.cells(1);
    ASSERT_GE(g.rowCount(), 3);
    // A question mark would stand for a surface whose type was not found, so none may appear in
    // any data row.
    for (int r = 1; r < g.rowCount(); ++r) EXPECT_NE(g.cell(iTKR_TPov_HIDEGRID, r), "?") << r;
    EXPECT_EQ(g.cell(iTKR_TPov_HIDEGRID, 3), "ВАЛ");
    // Filling the grids on opening writes many cells. None of this may count as an edit, or the
    // user would be asked to save a project just opened.
    EXPECT_FALSE(w.ctl().projectModified());
    EXPECT_FALSE(w.edit.cmds.canUndo()) << "the loaded content is the first point of the history";
}

// The dialogs are replaced by functions that record what they were offered, so the start folder
// and the preset name can be checked without a window.
TEST(FileDialogs, StartInTheProjectsFolderWithTheirPresetNames)
{
    Window w("dialogs");
    const std::string projects = (w.dir.path / "mine").string();
    std::filesystem::create_directories(projects);
    // Set before the form is shown, so the start project already knows the folder.
    w.ctl().folders().setProjectsDir(projects);
    ASSERT_TRUE(w.form.FormShow({}));
    QString saveDir, saveName;
    w.form.fileDialogs().setSaveDialog([&](const QString& dir, const QString& name) {
        saveDir = dir;
        saveName = name;
        return QString::fromStdString(projects + "/shaft.TVLq");
    });
    w.form.actSaveAs()->trigger();
    EXPECT_EQ(saveDir.toStdString(), projects) << "a new project is saved into the projects folder";
    EXPECT_TRUE(saveName.startsWith("TVL_")) << saveName.toStdString();
    EXPECT_FALSE(saveName.contains('/')) << "the preset is the file's name, not its path";
    QString openDir;
    w.form.fileDialogs().setOpenDialog([&](const QString& dir, bool) {
        openDir = dir;
        return QString();
    });
    w.form.commands().trigger(QStringLiteral("OpenTVLx"));
    EXPECT_EQ(openDir.toStdString(), projects);
}

// The numbers in use are gathered into a list that skips empty rows, so a place in that list and a
// grid row are different things. Here they are 3 and 4, and the row is what the mark needs.
TEST(DuplicateSurfaces, TheGridRowIsMarkedNotThePositionInTheList)
{
    TStringGridModel g(15, 6);
    g.setCell(iSURF_ID, 1, "1");
    // Row 2 is empty: the second "1" is the fourth grid row but the third number of the list.
    g.setCell(iSURF_ID, 3, "7");
    g.setCell(iSURF_ID, 4, "1");
    g.setCell(0, 5, "*");
    g.setCell(iSURF_ID, 5, "7");
    // Of two equal numbers the later row is reported. The 7 in the commented row 5 is compared
    // only with commented rows, so it does not clash with the 7 in row 3.
    EXPECT_EQ(FindDuplicateSurfRow(g), 4) << "a commented 7 is no duplicate of a used 7";
    TGridCellMarks marks;
    EXPECT_EQ(MarkDuplicateSurf(g, marks), 4);
    EXPECT_EQ(marks.get(indTableSURF, iSURF_ID, 4), 1);
    EXPECT_EQ(marks.get(indTableSURF, iSURF_ID, 3), 0);
    // The star put in front makes the text differ from 1, so the next search finds no duplicate
    // and returns 0.
    EXPECT_EQ(g.cell(iSURF_ID, 4), "*1");
    EXPECT_EQ(FindDuplicateSurfRow(g), 0);
}

// A surface number pasted from a CR LF text keeps its line end in the cell: it is still the same
// number, and a commented row still reads as commented, whatever blanks and line ends surround them.
TEST(DuplicateSurfaces, LineEndsAndBlanksAroundANumberDoNotMakeItAnother)
{
    TStringGridModel g(15, 5);
    g.setCell(iSURF_ID, 1, "3");
    g.setCell(iSURF_ID, 2, " 3\r\n");
    // Row 2 is found although its text differs from that of row 1 in a blank and the line end, so
    // the numbers are compared without what surrounds them.
    EXPECT_EQ(FindDuplicateSurfRow(g), 2);
    g.setCell(0, 2, "*\r");
    EXPECT_EQ(FindDuplicateSurfRow(g), 0) << "a commented 3 is no duplicate of a used 3";
    // The star is sought in the same tolerant way. Rows 2 and 3 are now both commented and both
    // hold a 3, so they clash with each other while the used 3 in row 1 stays out of it.
    g.setCell(0, 3, "\t*");
    g.setCell(iSURF_ID, 3, "3\t");
    EXPECT_EQ(FindDuplicateSurfRow(g), 3) << "two commented 3s are duplicates";
}

// The check is called first by itself and then by way of the save, since it must both tell the
// user where the duplicate is and stop the writing.
TEST(DuplicateSurfaces, ADuplicateStopsTheSaveWithAMessage)
{
    Window w("dupsave");
    ASSERT_TRUE(w.form.FormShow({}));
    TStringGridModel& g = w.cells(0);
    g.setRowCount(4);
    g.setCell(iSURF_ID, 1, "5");
    g.setCell(iSURF_ID, 3, "5");
    // Row 2 is empty, so the message and the mark have to name grid row 3. The call also brings
    // the surface page to the front, where the faulty cell can be seen.
    EXPECT_FALSE(CheckSurfNumbersBeforeSave(w.ctl()));
    EXPECT_TRUE(w.window.saw("ERROR!!! Surf is NOT UNIC: 3"));
    EXPECT_EQ(w.ctl().model().errors().CheckGRIDsCellsArr().get(indTableSURF, iSURF_ID, 3), 1);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageSURF);
    g.setCell(iSURF_ID, 3, "6");
    EXPECT_TRUE(CheckSurfNumbersBeforeSave(w.ctl()));
    // Through the save command: the duplicate stops it and nothing is written.
    g.setCell(iSURF_ID, 3, "5");
    // Reaches a private flag of the controller through the test's access class, so that the save
    // works on the project's file name as it stands.
    TMainWinControllerTestAccess::nameGenerated(w.ctl()) = false;
    const std::string file = w.ctl().names().file();
    // Removed beforehand, so that its absence at the end proves that the refused save wrote
    // nothing.
    std::filesystem::remove(file);
    w.window.shown.clear();
    EXPECT_EQ(w.ctl().SaveTVLxOrTVLtProject(false), -1);
    EXPECT_TRUE(w.window.saw("ERROR!!! Surf is NOT UNIC: 3"));
    EXPECT_FALSE(std::filesystem::exists(file)) << "a project with a duplicate surface is not saved";
}

TEST(MetricImport, AsksByTheLastCalculationModeAndReportsAMissingFile)
{
    Window w("metrics");
    ASSERT_TRUE(w.form.FormShow({}));
    // Handed over by reference: the call may change it, as the board case further down shows, so a
    // constant cannot be passed.
    int tag = 1000;
    // With mode 0 the metrics come from a file. The work folder has none yet, so the message about
    // it comes and nothing is asked.
    w.ctl().calc().Last_TVL_CALC_MODE = 0;
    w.edit.LoadMetrixToTablesExecute(tag);
    EXPECT_TRUE(w.window.saw("Ошибка загрузки файла описания размеров, сгенерированного системой:\r"));
    std::filesystem::create_directories(w.ctl().workFiles().workDir());
    {
        // An empty file is enough, since only its presence matters for the question. The braces
        // close the stream, so the file is on disk before it is looked for.
        std::ofstream(w.ctl().workFiles().workDir() + "TIRVELO.DIM") << "";
    }
    w.window.shown.clear();
    // With mode 3 there must be neither a question nor an error, although the file is now there.
    // The messages were cleared just before, so the list has to stay empty.
    w.ctl().calc().Last_TVL_CALC_MODE = 3;
    w.edit.LoadMetrixToTablesExecute(tag);
    EXPECT_TRUE(w.window.shown.empty()) << "after the stage plan nothing is asked";
    w.ctl().calc().Last_TVL_CALC_MODE = 0;
    w.ctl().setGRIDEDITFLAG_OFF();
    // The question comes only with mode 0. A yes marks the project as changed even though the
    // empty file brought no metrics.
    w.window.answers = {mr::Yes};
    w.edit.LoadMetrixToTablesExecute(tag);
    EXPECT_TRUE(w.window.saw("Будет произведен перенос метрик размеров в таблицы <Чертеж> и <Технология>."));
    EXPECT_TRUE(w.ctl().projectModified());
    // Negative on purpose: the sign is turned on the first use, even when the import itself fails
    // for want of a board.
    int board = -2000;
    w.edit.LoadMetrixToTablesExecute(board);
    EXPECT_TRUE(w.window.saw("Доска Dariz AZO не построена")) << "no board, no metrics taken from it";
    EXPECT_EQ(board, 2000) << "a board button of -2000 carries 2000 after its first use";
    // A value that belongs to no known button is reported together with the number, so that the
    // faulty button can be found.
    tag = 7;
    w.edit.LoadMetrixToTablesExecute(tag);
    EXPECT_TRUE(w.window.saw("Ошибка значения Tag при обработке МЕТРИК:7"));
}

// First the search alone on three lines, then the same search started by a click in the drawing
// grid.
TEST(ResultsLookup, ADrawingRowFindsItsLineInTheResults)
{
    const QStringList lines{QStringLiteral("Размер  ПР  1  5  60.00"), QStringLiteral("  ВАЛ   100  2  D40"),
                            QStringLiteral("  ПР    1   3  30.00")};
    EXPECT_EQ(FindTKRDimLineInResults(lines, QStringLiteral("ПР"), QStringLiteral("1"), QStringLiteral("3")), 2);
    EXPECT_EQ(FindTKRDimLineInResults(lines, QStringLiteral("ВАЛ"), QStringLiteral("100"), QStringLiteral("2")), 1);
    // Neither a surface that is no number nor a type that does not occur may fall back to a
    // similar line; both give -1.
    EXPECT_EQ(FindTKRDimLineInResults(lines, QStringLiteral("ПР"), QStringLiteral("x"), QStringLiteral("3")), -1);
    EXPECT_EQ(FindTKRDimLineInResults(lines, QStringLiteral("ОТВ"), QStringLiteral("1"), QStringLiteral("3")), -1);

    Window w("altclick");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    // The report is replaced by the three lines, so the expected line number is known whatever a
    // calculation would print.
    w.form.resultsView()->setPlainText(lines.join('\n'));
    // Row 1 of the sample's drawing: surfaces 1 and 3, the end surface a right face.
    EXPECT_EQ(w.edit.AltClickRow(indTableTKR, 1), 2);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageREZ);
}

// A report still filled in slices is sought whole: the row's line past the part filled so far is
// found, and the page holds the whole report after the click.
TEST(ResultsLookup, ADrawingRowIsSoughtInTheWholeReportWhileThePageFills)
{
    Window w("altclickfill");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    w.form.show();
    w.form.pageControl()->setCurrentIndex(indPageREZ);
    TResultsView report;
    // Large enough that the page is not filled in one go. The two assertions after showResults
    // check this, since with a short report the test would prove nothing.
    constexpr int kFiller = 6000;
    for (int i = 0; i < kFiller; ++i) report.lines.push_back({QStringLiteral("строка %1").arg(i)});
    // The line sought is the last one, at index 6000, and so lies beyond what the first slice has
    // filled.
    report.lines.push_back({QStringLiteral("  ПР    1   3  30.00")});
    TResultsPage& page = calcWindowOf(w.form)->resultsPage();
    page.showResults(report);
    ASSERT_TRUE(page.isFilling());
    ASSERT_LT(w.form.resultsView()->document()->blockCount(), kFiller);
    // No events are handled between showing and clicking, so the page cannot have finished by
    // itself: the click has to bring in the rest before it searches.
    EXPECT_EQ(w.edit.AltClickRow(indTableTKR, 1), kFiller);
    EXPECT_FALSE(page.isFilling());
    // 6000 filler lines and the one sought make 6001 blocks, and the cursor stands in block 6000.
    // The report was filled once and not begun again.
    EXPECT_EQ(w.form.resultsView()->document()->blockCount(), kFiller + 1);
    EXPECT_EQ(w.form.resultsView()->textCursor().blockNumber(), kFiller);
}

// Runs the chain a user goes through: typing, a second row, saving under a name, a new project,
// opening. Each value read at the end has gone through the editor's filter and the file.
TEST(Workflow, ANewProjectGetsRowsTypedSavedAndReopened)
{
    Window w("newrows");
    w.startOn(indTableTKR);
    w.form.show();
    w.type(1, 1, 1, QStringLiteral("1"));
    w.type(1, 2, 1, QStringLiteral("3"));
    w.type(1, 5, 1, QStringLiteral("30"));
    // The two deviations are typed with the wrong separators, a comma and a б. They must come back
    // from the file as 0.1 and -0.1.
    w.type(1, 6, 1, QStringLiteral("0,1"));
    w.type(1, 7, 1, QStringLiteral("-0б1"));
    ASSERT_TRUE(w.run("Grid_Insert"));
    w.type(1, 1, 2, QStringLiteral("1"));
    w.type(1, 2, 2, QStringLiteral("5"));
    w.type(1, 5, 2, QStringLiteral("60"));
    const std::string file = w.dir.project("rows.TVLq");
    w.form.fileDialogs().setSaveDialog([&](const QString&, const QString&) { return QString::fromStdString(file); });
    w.form.actSaveAs()->trigger();
    ASSERT_TRUE(std::filesystem::exists(file));
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    // The new project empties the grids before the file is opened. Without it the values found at
    // the end could simply be those still standing there.
    w.form.commands().trigger(QStringLiteral("NewTVLx"));
    EXPECT_EQ(w.cells(1).rowCount(), 2);
    w.form.commands().trigger(QStringLiteral("OpenTVLx"));
    TStringGridModel& g = w.cells(1);
    ASSERT_GE(g.rowCount(), 3);
    EXPECT_EQ(g.cell(2, 1), "3");
    EXPECT_EQ(g.cell(6, 1), "0.1");
    EXPECT_EQ(g.cell(7, 1), "-0.1");
    EXPECT_EQ(g.cell(2, 2), "5");
    EXPECT_EQ(g.cell(5, 2), "60");
}

// --- headers -----------------------------------------------------------------------------------------
TEST(GridHeaders, EveryTitleCanBeReadAndTheDeviationsAreTellable)
{
    Window w("headers");
    for (int g = 0; g < kMainGridCount; ++g) {
        QTableView* v = w.form.gridView(g);
        QHeaderView* h = v->horizontalHeader();
        // Measured with the header's own font, so the check follows the fonts of the machine it
        // runs on.
        const QFontMetrics fm(h->font());
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (v->isColumnHidden(c)) continue;
            const QString title = v->model()->headerData(c, Qt::Horizontal).toString();
            // Lets the title wrap at the width the section has left after 8 pixels of margin, with
            // practically no bound on the height. A section of 60 pixels leaves 52 for the text.
            const QRect need = fm.boundingRect(QRect(0, 0, h->sectionSize(c) - 8, 10000),
                                               int(Qt::AlignHCenter | Qt::TextWordWrap), title);
            // Text wraps only between words, so a single word wider than the section shows up as
            // too much width. Too many lines show up in the height check.
            EXPECT_LE(need.width(), h->sectionSize(c) - 8) << "grid " << g << " column " << c;
            EXPECT_LE(need.height() + 8, h->height()) << "grid " << g << " column " << c << " " << title.toStdString();
        }
    }
    QAbstractItemModel* tkr = w.form.gridView(1)->model();
    // Columns 6 and 7 hold the two deviations. With the same title for both the user could not
    // tell which is which.
    EXPECT_NE(tkr->headerData(6, Qt::Horizontal).toString(), tkr->headerData(7, Qt::Horizontal).toString());
    // The header keeps the height its titles need when a column is narrowed.
    auto* h = qobject_cast<TGridHeaderView*>(w.form.gridView(1)->horizontalHeader());
    ASSERT_TRUE(h);
    // At 40 pixels the title of column 5 may need more lines, and the header's least height has to
    // follow what the titles then need.
    h->resizeSection(5, 40);
    EXPECT_EQ(h->minimumHeight(), h->titlesHeight());
}

// --- parameter pages -----------------------------------------------------------------------------
/// Keys the main window's controls carry and whose fresh value must be the option's default.
const char* const kControlKeys[] = {"PRINBIEN",
                                    "ISO_OCT",
                                    "LGAUSS",
                                    "POGR",
                                    "ZKPR",
                                    "APROXDOP",
                                    "APROXNOM",
                                    "FREEDOP",
                                    "FREEDOP_ZAG",
                                    "NOMDIR",
                                    "PRINDAN",
                                    "PRINCHEM",
                                    "PRINEQV",
                                    "PRINCONTR",
                                    "PRININFO",
                                    "PRINWARN",
                                    "PRINPARAMS",
                                    "OPTIMIZATION",
                                    "OPTFL",
                                    "PARTNUMBER",
                                    "WORKSHOP",
                                    "TPDESIGNER",
                                    "CONTOUR_MAKE",
                                    "CONTOURASLIST",
                                    "CONTOUR_SEQ1",
                                    "CONTOUR_SEQ2",
                                    "CONTOUR_SEQ3",
                                    "CONTOUR_SEQ4",
                                    "DIM_MAKE",
                                    "DIM_MODE",
                                    "DIM_EXT",
                                    "DIM_OVR",
                                    "DIM_TXT",
                                    "DIM_LAY",
                                    "PLAN_DIFFPROF",
                                    "PLAN_CUTITSTEP",
                                    "PLAN_USETTRZAG",
                                    "dimBASES",
                                    "addBASES",
                                    "zagSURFACES",
                                    "PLAN_DRAW",
                                    "CANVASDECVALUE",
                                    "USEPROJECTDWT",
                                    "PROJECTDWTFILE",
                                    "MAXDWGBACKUP",
                                    "ZORORAUPDATEMODE",
                                    "ZORORASCALE",
                                    "ZORORAPRN",
                                    "ZORORAPRNCOEF",
                                    "ZORORASTRETCH",
                                    "ZORORAGAPBANDHOR",
                                    "ETPSYSTEMUSE",
                                    "OPENSCAD$FN",
                                    "maxOPTIM_VARIANTS",
                                    "GRCHEMEDECVALUE",
                                    "NOMFORMATSIZE",
                                    "ZCHEME",
                                    "ETPADDZAGTURNING",
                                    "USEGRIDZMINVALUE",
                                    "AUTOGENERBIENBASE",
                                    "BIENBASELIST",
                                    "BIEN_DET_BASE",
                                    "BIEN_DET_MODE",
                                    "BIEN_DET_CLASS_HKL",
                                    "BIEN_DET_VALUE",
                                    "BIEN_ZAG_BASE",
                                    "BIEN_ZAG_MODE",
                                    "BIEN_ZAG_CLASS_HKL",
                                    "BIEN_ZAG_VALUE",
                                    "BIEN_PATRON_CLASS",
                                    "DETAIL_3D_TYPE",
                                    "SAVETTR_Z_USE_FLAG",
                                    "ERROROFF",
                                    "PAGEANDPICTURESLAYOUT",
                                    "GAPBANDHORYSHIFT",
                                    "CADEXPORTMODE",
                                    "CADFILEMODE"};

// Compares option texts by value where both are numbers, so 1.20 and 1.2 agree. Texts that are not
// both numbers must be equal to the letter: an empty text and 0 differ, and so do 3а and 3.
bool sameValue(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    bool okA = false, okB = false;
    const double x = QString::fromStdString(a).toDouble(&okA), y = QString::fromStdString(b).toDouble(&okB);
    return okA && okB && std::fabs(x - y) < 1e-9;
}

// A control whose starting value differs from the option's default would change a project the
// first time it is saved, without the user having touched anything.
TEST(OptionPages, EveryControlStartsWithItsOptionsDefault)
{
    Window w("defaults");
    TOptionsTable& t = w.ctl().options();
    // Copies what the fresh controls hold into the options, so v below is the control's view and
    // df the default it has to match.
    w.edit.pages->DownLoad_All_Options();
    for (const char* key : kControlKeys) {
        // An unknown key gives a negative index. The assertion stops here, before it is used to
        // reach into the table.
        const int i = t.indexOf(key);
        ASSERT_GE(i, 0) << key;
        const std::string& v = t.tvlOPT[std::size_t(i)].v;
        const std::string& df = t.tvlOPT[std::size_t(i)].df;
        // The saved allowance flag is written with its two boxes; its first character is the flag.
        if (std::string(key) == "SAVETTR_Z_USE_FLAG") {
            EXPECT_EQ(v.substr(0, 1), df.substr(0, 1));
            continue;
        }
        EXPECT_TRUE(sameValue(v, df)) << key << ": control gives \"" << t.tvlOPT[std::size_t(i)].v << "\", default \""
                                      << t.tvlOPT[std::size_t(i)].df << "\"";
    }
    // Four spin boxes are checked by number as well, since a box and its option could agree and
    // both be wrong.
    EXPECT_EQ(w.edit.pages->control<QSpinBox>("SELGAUSS")->value(), 5);
    EXPECT_EQ(w.edit.pages->control<QSpinBox>("seGrChemaDecCoef")->value(), 2);
    EXPECT_EQ(w.edit.pages->control<QSpinBox>("SECanvasDecValue")->value(), 5);
    EXPECT_EQ(w.edit.pages->control<QSpinBox>("seMAXOPTIM")->value(), 1);
}

// One group of options that is tested together, as one case of the parameterised test.
struct GroupCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    // Pairs of option key and text. The texts are written the way the controls give them back, for
    // example with two decimals, though sameValue forgives a difference in the form of a number.
    std::vector<std::pair<const char*, const char*>> values;
    /// A control shows the values (they come back from it); else the table is their one copy.
    bool shownByControl = true;
};

const GroupCase kGroups[] = {
    {"detail_3d_type", {{"DETAIL_3D_TYPE", "0"}}},
    {"optimization", {{"OPTIMIZATION", "0"}, {"OPTFL", "0, 2, 5"}}},
    {"iso_oct_ost", {{"ISO_OCT", "2"}, {"FREEDOP", "3а"}, {"FREEDOP_ZAG", "8"}}},
    {"iso_oct_iso", {{"ISO_OCT", "1"}, {"FREEDOP", "12"}, {"FREEDOP_ZAG", "16"}}},
    {"designer_workshop_partnumber", {{"TPDESIGNER", "Иванов"}, {"WORKSHOP", "Цех 5"}, {"PARTNUMBER", "ВАЛ.001"}}},
    {"runouts",
     {{"PRINBIEN", "1"},
      {"NOMDIR", "4"},
      {"ZCHEME", "1"},
      {"AUTOGENERBIENBASE", "0"},
      {"BIENBASELIST", "1,100"},
      {"BIEN_PATRON_CLASS", "1"},
      {"BIEN_DET_BASE", "100"},
      {"BIEN_DET_MODE", "1"},
      {"BIEN_DET_CLASS_HKL", "0"},
      {"BIEN_DET_VALUE", "0.80"},
      {"BIEN_ZAG_BASE", "1"},
      {"BIEN_ZAG_MODE", "1"},
      {"BIEN_ZAG_CLASS_HKL", "2"},
      {"BIEN_ZAG_VALUE", "1.50"}}},
    {"calculation",
     {{"LGAUSS", "7"},
      {"POGR", "1.20"},
      {"ZKPR", "1.10"},
      {"APROXDOP", "0"},
      {"APROXNOM", "0"},
      {"NOMFORMATSIZE", "3"},
      {"SAVETTR_Z_USE_FLAG", "10"},
      {"USEGRIDZMINVALUE", "0"}}},
    {"print",
     {{"PRINDAN", "0"},
      {"PRINCHEM", "1"},
      {"PRINEQV", "0"},
      {"PRINCONTR", "1"},
      {"PRININFO", "0"},
      {"PRINWARN", "1"},
      {"PRINPARAMS", "0"},
      {"GRCHEMEDECVALUE", "3"},
      {"NOTPRINWARNLEVEL", "1,3"}}},
    {"system_plan", {{"PLAN_DIFFPROF", "2,3,3,4"}, {"PLAN_CUTITSTEP", "2"}}},
    {"contours",
     {{"CONTOUR_MAKE", "1"},
      {"CONTOURASLIST", "0"},
      {"CONTOUR_SEQ0", "1,2,3,4,5"},
      {"CONTOUR_SEQ1", "7,8,9@-2 45"},
      {"CONTOUR_SEQ2", "*10,11@3 0"},
      {"CONTOUR_SEQ3", "*@-1 0"},
      {"CONTOUR_SEQ4", "12,13@1 90"}}},
    {"dimensions",
     {{"DIM_MAKE", "1"},
      {"DIM_MODE", "0"},
      {"DIM_EXT", "0"},
      {"DIM_OVR", "1"},
      {"DIM_TXT", "2.4"},
      {"DIM_LAY", "9"},
      {"CANVASDECVALUE", "3"}}},
    {"plan",
     {{"dimBASES", "1,100"},
      {"PLAN_USETTRZAG", "1"},
      {"zagSURFACES", "1,2,3"},
      {"addBASES", "1"},
      {"PLAN_LEFTSIDE", "5"},
      {"ETPSYSTEMUSE", "0"},
      {"ETOPERATIONSLAYOUT", "0,10,55,60,110,115,120,125,175,180,185,235,"},
      {"ETPADDZAGTURNING", "1"}}},
    {"draw", {{"PLAN_DRAW", "0"}, {"CONTOUR_DRAW", "0"}, {"DIM_DRAW", "0"}}},
    {"project_dwt", {{"USEPROJECTDWT", "1"}, {"PROJECTDWTFILE", "shaft.dwt"}}},
    {"notes", {{"NOTES", "Строка 1#13Строка 2"}, {"PRINNOTES", "1"}}},
    {"zorora",
     // A board text of three pairs, as the drafting board writes it: the board is loaded from it.
     {{"ZORORA",
       "2     10    50   90    50  1   50    50         1 -1    10    50   10    30  0   10    40         2 -1    "
       "10    30   90    30  0   50    30         3 -1"},
      {"ZORORAUPDATEMODE", "1"},
      {"ZORORASTRETCH", "1"},
      {"ZORORAGAPBANDHOR", "1"},
      {"ZORORASCALE", "2.50"},
      {"ZORORAPRN", "0"},
      {"ZORORAPRNCOEF", "1.70"}}},
    {"gap_band",
     {{"GAPBANDHORYSHIFT", "1.50"},
      {"GAPBANDHORHEIGHT", "2.00"},
      {"GAPBANDVERTXSHIFT", "3.25"},
      {"GAPBANDVERTWIDTH", "4.00"}},
     false},
    {"page_layout", {{"PAGEANDPICTURESLAYOUT", "A3L22"}}, false},
    {"max_cad_backup", {{"MAXDWGBACKUP", "5"}}},
    {"openscad_fn", {{"OPENSCAD$FN", "36"}}},
    {"generic_roots", {{"GENERIC_ROOTS", "1,100"}}, false},
    {"download_only", {{"ERROROFF", "1"}, {"maxOPTIM_VARIANTS", "4"}}},
    {"table_only",
     {{"CADEXPORTMODE", "2"},
      {"CADFILEMODE", "1"},
      {"CALCMODEOPERS", "10,20"},
      {"CALCMODEINFO", "2"},
      {"MAIN_DETAIL_AXE_OR_FLAT_SURF", "7"}},
     false},
};

class OptionGroups : public ::testing::TestWithParam<GroupCase> {};

// Sends a group's values from the table into the controls and back. Giving the table other
// contents in between shows which of the two really holds a value.
TEST_P(OptionGroups, ValuesGoToTheControlsAndBackUnchanged)
{
    Window w("groups");
    TOptionsTable& t = w.ctl().options();
    // Starts all options from their defaults, so that only the group under test differs. The field
    // is written directly and not by setValue, which would pass each change on to its control.
    for (auto& row : t.tvlOPT) row.v = row.df;
    for (const auto& [key, value] : GetParam().values) t.setValue(TOptIndex(t.indexOf(key)), value);
    w.edit.pages->UpLoad_All_Options();
    // A control holds what it shows: the table may lose it and gets it back from the control.
    if (GetParam().shownByControl)
        for (auto& row : t.tvlOPT) row.v = "changed";
    // For a group shown by controls the table now holds the word changed everywhere, so the right
    // text can only come from a control. For the others the table was left alone, and the copying
    // must not overwrite it with anything.
    w.edit.pages->DownLoad_All_Options();
    for (const auto& [key, value] : GetParam().values)
        EXPECT_TRUE(sameValue(t.value(TOptIndex(t.indexOf(key))), value))
            << key << ": \"" << t.value(TOptIndex(t.indexOf(key))) << "\" instead of \"" << value << "\"";
}

INSTANTIATE_TEST_SUITE_P(MainWindow, OptionGroups, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks that control and option are tied together in both directions without the two copying
// calls the other tests use.
TEST(OptionPages, AChangedControlIsInTheOptionsAtOnceAndAChangedOptionInTheControl)
{
    Window w("model");
    TOptionsTable& t = w.ctl().options();
    TOptionPages& p = *w.edit.pages;
    // Controls to options, with no copy step between.
    QCheckBox* bien = p.control<QCheckBox>("CBBIEN");
    ASSERT_NE(bien, nullptr);
    // Clicked twice so that both states are seen. Each check goes by the box itself, so it holds
    // whatever state the box started in.
    bien->click();
    EXPECT_EQ(t.value(iPRINBIEN), bien->isChecked() ? "1" : "0");
    bien->click();
    EXPECT_EQ(t.value(iPRINBIEN), bien->isChecked() ? "1" : "0");
    QTest::keyClicks(p.control<QLineEdit>("EDWORKSHOP"), QStringLiteral("B-5"));
    EXPECT_EQ(t.value(iWORKSHOP), "B-5");
    // The value is written with the two decimals of the box, so 1.5 becomes the text 1.50.
    p.control<QDoubleSpinBox>("FSEPOGR")->setValue(1.5);
    EXPECT_EQ(t.value(iPOGR), "1.50");
    // Options to controls: what the logic sets shows on the page.
    t.setValue(iDIM_MAKE, "1");
    EXPECT_TRUE(p.control<QCheckBox>("CBDim_Make")->isChecked());
    // Switching the option off has to do more than untick its box: the controls that depend on it
    // are disabled, as they would be after a click.
    t.setValue(iDIM_MAKE, "0");
    EXPECT_FALSE(p.control<QCheckBox>("CBDim_Make")->isChecked());
    EXPECT_FALSE(p.control<QCheckBox>("CBDim_Mode")->isEnabled()) << "the dependent controls follow";
    t.setValue(izagSURFACES, "1,5");
    EXPECT_EQ(p.control<QLineEdit>("EzagSURFACES")->text(), QStringLiteral("1,5"));
    EXPECT_EQ(t.value(iPOGR), "1.50") << "the other options stay as the controls hold them";
}

// An update of one option must not rewrite all the controls, because writing a control again has
// side effects even when the text is the same.
TEST(OptionPages, AnOptionSetElsewhereLeavesWhatIsBeingTypedInTheOtherControls)
{
    Window w("typing");
    TOptionPages& p = *w.edit.pages;
    QTextEdit* notes = p.control<QTextEdit>("mNotes");
    ASSERT_NE(notes, nullptr);
    notes->clear();
    QTest::keyClicks(notes, QStringLiteral("abc"));
    // Setting the whole text of a text edit throws away its undo history and moves the caret. The
    // history and the caret position thus reveal a rewrite that the text alone would hide.
    ASSERT_TRUE(notes->document()->isUndoAvailable());
    const int caret = notes->textCursor().position();
    QLineEdit* workshop = p.control<QLineEdit>("EDWORKSHOP");
    QTest::keyClicks(workshop, QStringLiteral("B-5"));
    // The caret is put behind the first letter, since setting the text of a line edit moves it to
    // the end: a rewrite would leave it at 3.
    workshop->setCursorPosition(1);
    // The run, a board or the drafting board sets options of other groups meanwhile.
    w.ctl().options().setValue(iDIM_MAKE, "1");
    w.ctl().options().setValue(iKTMDRAWDETAILLINES, "0");
    EXPECT_TRUE(notes->document()->isUndoAvailable());
    EXPECT_EQ(notes->textCursor().position(), caret);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(workshop->cursorPosition(), 1);
    // Notes the user cleared stay cleared on the page (the project keeps its notes text).
    notes->clear();
    w.ctl().options().setValue(iDIM_MAKE, "0");
    EXPECT_TRUE(notes->toPlainText().isEmpty());
}

// These boxes have no option behind them that is saved. They are tied to switches of the options
// model, which can also be cleared from the other side.
TEST(OptionPages, TheSwitchesAfterACalculationAreThoseOfTheOptionsModel)
{
    Window w("switches");
    TOptionsTable& t = w.ctl().options();
    TOptionPages& p = *w.edit.pages;
    const std::pair<const char*, TCalcSwitch> boxes[] = {
        {"cbNotShowKTMafterCLASSIC", TCalcSwitch::NotShowKTMafterCLASSIC},
        {"cbTOPOLOGY_CONTROL", TCalcSwitch::TOPOLOGY_CONTROL},
        {"CBIMPORTTTR", TCalcSwitch::IMPORTTTR}};
    for (const auto& [name, sw] : boxes) {
        QCheckBox* box = p.control<QCheckBox>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_FALSE(box->isChecked()) << name;
        // A click has to reach the model, and the model's change the box: both directions are
        // checked for each of the three.
        box->click();
        EXPECT_TRUE(t.calcSwitch(sw)) << name;
        t.setCalcSwitch(sw, false);
        EXPECT_FALSE(box->isChecked()) << name << ": a declined import clears the box";
    }
    // The switches belong to the session: no file holds them.
    const std::string file = w.dir.project("switches.OPT");
    // Switched on before saving, so that the missing name in the file means the switch was left
    // out and not merely off.
    t.setCalcSwitch(TCalcSwitch::TOPOLOGY_CONTROL, true);
    ASSERT_EQ(t.SaveOptionsAndClearTVLxSECTIONS(file), 0);
    EXPECT_EQ(tvl::testing::readFileBytes(file).find("TOPOLOGY"), std::string::npos);
}

// A control that lives only as long as its window is tied to an option: it takes the value when
// bound, passes changes on while bound, and has no say afterwards.
TEST(OptionPages, TheOpenScadFacetsOfTheCadChoiceWindowAreInTheOptionsAtOnce)
{
    Window w("facets");
    TOptionsTable& t = w.ctl().options();
    QSpinBox spin;
    spin.setRange(0, 100000);
    ASSERT_TRUE(w.edit.pages->bindWidget("seScaleOpenSCAD", &spin, _TSPINEDIT));
    // The fallback of -1 lies outside the range of the box, which starts at 0. An option that
    // cannot be read as a number therefore fails here and does not pass for a match.
    EXPECT_EQ(spin.value(), StrToIntDefTVL(t.value(iOPENSCAD_FN), -1)) << "the window shows the option";
    spin.setValue(48);
    EXPECT_EQ(t.value(iOPENSCAD_FN), "48");
    // Unbound before the next change. The 12 set afterwards must not reach the option, which keeps
    // the 48.
    w.edit.pages->unbindWidget("seScaleOpenSCAD", &spin);
    spin.setValue(12);
    EXPECT_EQ(t.value(iOPENSCAD_FN), "48") << "the window gone, the option keeps its value";
    t.setValue(iOPENSCAD_FN, "36");
    TUIPlainControl again("TSpinEdit");
    again.setIntRange(0, 100000);
    // A second control under the same name, as when the window is opened again: the binding is
    // free after the unbinding, and the control takes the 36 set in the meantime.
    ASSERT_TRUE(w.edit.pages->bind("seScaleOpenSCAD", &again));
    EXPECT_EQ(again.intValue(), 36);
}

// The value reaches the pages before any control is there for it. It has to be kept until one is
// bound, and then be shown by it.
TEST(OptionPages, AControlOfAnotherFormBoundLaterTakesTheHeldValue)
{
    Window w("bind");
    TOptionsTable& t = w.ctl().options();
    t.setValue(iMAXDWGBACKUP, "5");
    w.edit.pages->UpLoad_All_Options();
    TUIPlainControl spin("TSpinEdit");
    spin.setIntRange(0, 100);
    ASSERT_TRUE(w.edit.pages->bind("SE_maxDWGbak", &spin));
    EXPECT_EQ(spin.intValue(), 5);
    spin.setIntValue(9);
    // From the binding on the control's value counts: the 9 replaces the 5 when the controls are
    // copied back.
    w.edit.pages->DownLoad_All_Options();
    EXPECT_EQ(t.value(iMAXDWGBACKUP), "9");
    // A name that the pages do not know is refused with false and not quietly accepted.
    EXPECT_FALSE(w.edit.pages->bind("NoSuchControl", &spin));
}

// The argument names one table, but 0 means all of them. The stage template has to be included,
// since it is not one of the grids the other marks belong to.
TEST(GridCommands, ClearingTheMarksOfAllTablesIncludesTheStageTemplate)
{
    Window w("clearmarks");
    TGridCellMarks& m = w.ctl().model().errors().CheckGRIDsCellsArr();
    m.set(indTableETP, 2, 2, 1);
    m.set(indTableTKR, 2, 2, 1);
    // Clearing the one table first shows that the mark of the other survives, so that its removal
    // after the 0 is the work of that second call.
    m.ClearGridsCellsErrors(indTableTKR);
    EXPECT_EQ(m.get(indTableTKR, 2, 2), 0);
    EXPECT_EQ(m.get(indTableETP, 2, 2), 1);
    m.ClearGridsCellsErrors(0);
    EXPECT_EQ(m.get(indTableETP, 2, 2), 0);
}

TEST(OptionPages, ContourMakingDrivesTheRowsAndTheSketchCommands)
{
    Window w("contours");
    TOptionPages& p = *w.edit.pages;
    bool sketches = true;
    // Takes the place of the form's own reaction, so the test sees what the page asks for without
    // looking at menus. It starts at true so that a first call with false can be told from no
    // call.
    p.sketchCommandsEnabled = [&](bool on) { sketches = on; };
    p.control<QCheckBox>("CBContour_Make")->setChecked(true);
    // Setting a box from code does not send the clicked signal, so the test calls the handler
    // itself after each change.
    p.CBContour_MakeClick();
    p.control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(2))->setChecked(true);
    // A row's fields need two boxes: the general one and the row's own. Row 2 has both and is
    // enabled, row 1 lacks its own and stays off.
    p.CBContour_SeqClick(2);
    EXPECT_TRUE(p.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(2))->isEnabled());
    EXPECT_TRUE(p.control<QLineEdit>(QStringLiteral("ECount_Seq%1").arg(2))->isEnabled());
    EXPECT_FALSE(p.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(1))->isEnabled());
    // Only the general box is taken away. All rows go off together, while the tick of row 2 stays
    // in its box.
    p.control<QCheckBox>("CBContour_Make")->setChecked(false);
    p.CBContour_MakeClick();
    EXPECT_FALSE(sketches);
    for (int k = 0; k < kContours; ++k)
        EXPECT_FALSE(p.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(std::size_t(k)))->isEnabled()) << k;
    EXPECT_FALSE(p.control<QLineEdit>(QStringLiteral("EAngle_Seq%1").arg(2))->isEnabled());
    // With the general box back, the fields of row 2 come on again by their own tick and row 3
    // stays off. Nothing had to be remembered apart from the boxes.
    p.control<QCheckBox>("CBContour_Make")->setChecked(true);
    p.CBContour_MakeClick();
    EXPECT_TRUE(sketches);
    EXPECT_TRUE(p.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(2))->isEnabled());
    EXPECT_FALSE(p.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(3))->isEnabled())
        << "only the rows whose boxes are ticked";

    // The hint follows the pointer. The events are sent directly, and the visibility is asked
    // relative to the parent, since the window itself is not shown in this test.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(p.control<QCheckBox>("CBContour_Make"), &enter);
    EXPECT_TRUE(p.control<QLabel>("HintPanelForContour")
                    ->isVisibleTo(p.control<QLabel>("HintPanelForContour")->parentWidget()));
    QApplication::sendEvent(p.control<QCheckBox>("CBContour_Make"), &leave);
    EXPECT_FALSE(p.control<QLabel>("HintPanelForContour")
                     ->isVisibleTo(p.control<QLabel>("HintPanelForContour")->parentWidget()));

    // Contours as a list and made contours exclude each other: the general box is unticked and
    // locked, yet the boxes of the rows stay usable, as the list needs them.
    p.control<QCheckBox>("CBContourAsList")->setChecked(true);
    p.CBContourAsListClick();
    EXPECT_FALSE(p.control<QCheckBox>("CBContour_Make")->isChecked());
    EXPECT_FALSE(p.control<QCheckBox>("CBContour_Make")->isEnabled());
    EXPECT_TRUE(p.control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(4))->isEnabled());
    EXPECT_FALSE(sketches);
    // Leaving the list mode must restore what the general box was before. The sketch commands,
    // which follow that box, come on again without another click.
    p.control<QCheckBox>("CBContourAsList")->setChecked(false);
    p.CBContourAsListClick();
    EXPECT_TRUE(p.control<QCheckBox>("CBContour_Make")->isEnabled());
    EXPECT_TRUE(sketches) << "the contour box came back ticked";
}

// Each field has its own way of dealing with bad input: the count falls back to 1, the layout
// table to the value it had, and the print factor is written with two decimals.
TEST(OptionPages, InputRulesOfTheEditFields)
{
    Window w("inputs");
    TOptionPages& p = *w.edit.pages;
    p.control<QLineEdit>(QStringLiteral("ECount_Seq%1").arg(1))->setText(QStringLiteral("abc"));
    p.ECount_SeqEditingDone(1);
    EXPECT_EQ(p.control<QLineEdit>(QStringLiteral("ECount_Seq%1").arg(1))->text(), "1");
    // A negative count is allowed: only text that is no number is replaced.
    p.control<QLineEdit>(QStringLiteral("ECount_Seq%1").arg(1))->setText(QStringLiteral("-2"));
    p.ECount_SeqEditingDone(1);
    EXPECT_EQ(p.control<QLineEdit>(QStringLiteral("ECount_Seq%1").arg(1))->text(), "-2");
    // The table reacts to the change of its item, so no handler is called here. The -5 is refused
    // and the 60 that stood there comes back; after the x it is the same, and 65 is accepted.
    p.control<QTableWidget>("vleOperationsLayout")->item(3, 1)->setText(QStringLiteral("-5"));
    EXPECT_EQ(p.control<QTableWidget>("vleOperationsLayout")->item(3, 1)->text(), "60");
    p.control<QTableWidget>("vleOperationsLayout")->item(3, 1)->setText(QStringLiteral("x"));
    EXPECT_EQ(p.control<QTableWidget>("vleOperationsLayout")->item(3, 1)->text(), "60");
    p.control<QTableWidget>("vleOperationsLayout")->item(3, 1)->setText(QStringLiteral("65"));
    EXPECT_EQ(p.control<QTableWidget>("vleOperationsLayout")->item(3, 1)->text(), "65");
    p.control<QDoubleSpinBox>("fseZororaPrint")->setValue(1.5);
    p.fseZororaPrintEditingDone();
    EXPECT_EQ(w.ctl().options().value(iZORORAPRNCOEF), "1.50");
}

TEST(OptionPages, DependentControlsFollowTheirSwitches)
{
    Window w("dependent");
    TOptionPages& p = *w.edit.pages;
    // The radio buttons come in the order they were made, so index 1 is the second choice.
    p.control<QGroupBox>("RGPLAN_USETTRZAG")->findChildren<QRadioButton*>()[1]->setChecked(true);
    p.RGPLAN_USETTRZAGClick();
    EXPECT_TRUE(p.control<QLineEdit>("EzagSURFACES")->isEnabled());
    EXPECT_FALSE(p.control<QPushButton>("bTransDetToZag")->isEnabled())
        << "the blank as a surface list disables the transfer button";
    // The second choice swaps the two lists: one combo box takes the place of the other, and never
    // both are to be seen.
    p.control<QGroupBox>("RGISO_OCT")->findChildren<QRadioButton*>()[1]->setChecked(true);
    p.RGISO_OCTClick();
    EXPECT_TRUE(p.control<QComboBox>("CBOCT")->isVisibleTo(p.control<QComboBox>("CBOCT")->parentWidget()));
    EXPECT_FALSE(p.control<QComboBox>("CBISO")->isVisibleTo(p.control<QComboBox>("CBISO")->parentWidget()));
    bool columns = true;
    // This replaces the hook that shows or hides grid columns. It starts at true, so the false
    // found below proves that it was called.
    p.runoutColumns = [&](bool on) { columns = on; };
    p.control<QCheckBox>("CBBIEN")->setChecked(false);
    p.CBBIENClick();
    EXPECT_FALSE(columns);
    EXPECT_FALSE(p.control<QPushButton>("bt_ZAG_BIEN")->isEnabled());
    p.control<QCheckBox>("CBDim_Make")->setChecked(false);
    p.CBDim_MakeClick();
    EXPECT_FALSE(p.control<QSpinBox>("SEDim_Lay")->isEnabled());
    EXPECT_FALSE(p.control<QLabel>("LDim_Lay")->isEnabled());
    // A column of 9 pixels has no room for the box placed over it. The box is hidden and not
    // squeezed in.
    p.placeZminBox(100, 0, 9);
    EXPECT_TRUE(p.control<QCheckBox>("cbZmin")->isHidden()) << "a Zmin column of 9 pixels hides its box";
}

// Here the hook is left as the form set it, so the click has to go all the way to the columns of
// the technology grid.
TEST(OptionPages, RunoutsShowTheRunoutColumnsWithTheirRememberedWidths)
{
    Window w("runouts");
    QTableView* ttr = w.form.gridView(indTableTTR);
    EXPECT_TRUE(ttr->isColumnHidden(2)) << "runouts are off by default";
    EXPECT_FALSE(w.edit.pages->control<QPushButton>("bt_ZAG_BIEN")->isEnabled());
    w.edit.pages->control<QCheckBox>("CBBIEN")->setChecked(true);
    w.edit.pages->CBBIENClick();
    EXPECT_FALSE(ttr->isColumnHidden(2));
    // A hidden column has no width of its own to come back to, so the width is kept in the edit
    // module. It must be above 0, or the column would be shown but could not be seen.
    EXPECT_EQ(ttr->columnWidth(3), w.edit.width_GTTR_bienValues);
    EXPECT_GT(w.edit.width_GTTR_bienValues, 0);
    EXPECT_TRUE(w.edit.pages->control<QPushButton>("bt_ZAG_BIEN")->isEnabled());
    EXPECT_TRUE(w.ctl().projectModified());
    w.edit.pages->control<QCheckBox>("CBBIEN")->setChecked(false);
    w.edit.pages->CBBIENClick();
    EXPECT_TRUE(ttr->isColumnHidden(3));
}

// The first character tells whether the rest was saved at all, the second one counts only when it
// is 1. So 01 and 00 both give a ticked box, and only 10 gives an empty one.
TEST(OptionPages, ZminBoxFollowsTheSavedFlag)
{
    Window w("zmin");
    TOptionsTable& t = w.ctl().options();
    t.setValue(iSAVETTR_Z_USE_FLAG, "01");
    w.edit.pages->UpLoad_All_Options();
    EXPECT_TRUE(w.edit.pages->control<QCheckBox>("cbZmin")->isChecked());
    t.setValue(iSAVETTR_Z_USE_FLAG, "00");
    w.edit.pages->UpLoad_All_Options();
    EXPECT_TRUE(w.edit.pages->control<QCheckBox>("cbZmin")->isChecked()) << "without the saved flag the box is ticked";
    t.setValue(iSAVETTR_Z_USE_FLAG, "10");
    w.edit.pages->UpLoad_All_Options();
    EXPECT_FALSE(w.edit.pages->control<QCheckBox>("cbZmin")->isChecked());
}

// Opens the sample, changes one text, saves it and reads the file again.
TEST(OptionPages, AProjectsOptionsSurviveOpenAndSave)
{
    Window w("projectoptions");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    // Checks the way from the file to the control. The fallback of -1 keeps an unreadable option
    // from being taken for a match.
    EXPECT_EQ(w.edit.pages->control<QSpinBox>("SELGAUSS")->value(),
              StrToIntDefTVL(w.ctl().options().value(iLGAUSS), -1));
    w.edit.pages->control<QLineEdit>("EDWORKSHOP")->setText(QStringLiteral("Цех 12"));
    w.form.actSave()->trigger();
    // A fresh table that has never seen the project, so the value found in it was read from the
    // file.
    TOptionsTable reread;
    ASSERT_EQ(reread.Read_ProjectOPtions(file, false), 0);
    EXPECT_EQ(reread.value(iWORKSHOP), "Цех 12");
}

// The options no control shows have no copy besides the table: what another module writes there
// after the project was opened (the CAD export its modes, the results page its layout) is saved,
// not the value read with the project.
TEST(OptionPages, AnOptionWrittenAfterOpeningIsSavedAsWritten)
{
    Window w("statesaved");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    // These writes go through the port that other modules use, past the controls of the pages.
    // Copying the controls into the table on saving must therefore leave these keys alone.
    w.ctl().optionsPort().setOption("CADEXPORTMODE", "0");
    w.ctl().optionsPort().setOption("CADFILEMODE", "2");
    w.ctl().optionsPort().setOption("GAPBANDHORHEIGHT", "7.25");
    w.ctl().optionsPort().setOption("GENERIC_ROOTS", "1,200");
    w.edit.pages->setPageLayout("A3L22");
    // Set by hand, so the save does not depend on whether writes through the port mark the
    // project.
    w.ctl().setGRIDEDITFLAG_ON();
    w.form.actSave()->trigger();
    TOptionsTable reread;
    ASSERT_EQ(reread.Read_ProjectOPtions(file, false), 0);
    EXPECT_EQ(reread.value(iCADEXPORTMODE), "0");
    EXPECT_EQ(reread.value(iCADFILEMODE), "2");
    EXPECT_EQ(reread.value(iGAPBANDHORHEIGHT), "7.25");
    EXPECT_EQ(reread.value(iGENERIC_ROOTS), "1,200");
    EXPECT_EQ(reread.value(iPAGEANDPICTURESLAYOUT), "A3L22");
    EXPECT_EQ(w.edit.pages->pageLayout(), "A3L22");
}

TEST(OptionPages, TheBlankIsBuiltFromThePartDrawingAfterTheQuestion)
{
    Window w("dettozag");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    // Taken after the opening, so that the comparison after the no speaks only of the question.
    const int before = w.cells(2).rowCount();
    w.window.answers = {mr::No};
    w.edit.bTransDetToZagClick();
    EXPECT_EQ(w.cells(2).rowCount(), before) << "no: the technology grid stays";
    // With a yes the call fills the technology grid, marks the project, turns to that page and
    // leaves a step in the history, so the user sees the result and can take it back.
    w.window.answers = {mr::Yes};
    w.edit.bTransDetToZagClick();
    EXPECT_TRUE(w.window.saw("Будет произведено копирование модели размерной структуры детали"));
    EXPECT_TRUE(w.ctl().projectModified());
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTTR);
    EXPECT_TRUE(w.edit.cmds.canUndo()) << "the transfer can be undone";
}

TEST(GridWidths, AModifiedProjectKeepsItsColumnWidths)
{
    Window w("widths");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    // A width that no default is likely to hit by chance, so finding it again says that it was
    // stored.
    w.form.gridView(2)->setColumnWidth(7, 123);
    ASSERT_TRUE(w.ctl().projectModified()) << "a column width change marks the project";
    w.form.actSave()->trigger();
    EXPECT_EQ(TIniFile(file).readString("GRID_GTTR", "cw7", ""), "123");
    // Changed after the save, so that the 123 found after opening can only have come from the
    // file. The change marks the project again, and the flag is cleared so that it is opened as
    // unmodified.
    w.form.gridView(2)->setColumnWidth(7, 40);
    w.ctl().setGRIDEDITFLAG_OFF();
    w.form.commands().trigger(QStringLiteral("OpenTVLx"));
    EXPECT_EQ(w.form.gridView(2)->columnWidth(7), 123);
}

// The modes typed per operation are kept with the project, also when it is saved under a new name.
TEST(OptionPages, CalculationModesPerOperationGoWithTheProjectWhenSavedUnderANewName)
{
    Window w("calcmode_saved");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    std::string operation;
    w.edit.execCalcMode = [&](Tfrm_calcmodeselect& d) {
        d.show();  // the dialog reads the grid of the project when it is shown
        TCalcModeSelect& s = w.edit.cmds.calcModeSelect;
        // A fatal assertion returns without a value and cannot stand in a function that returns
        // int. So the size is checked softly, and the next line leaves before the rows are reached
        // into.
        EXPECT_GE(s.sgSelectOpers.size(), 2u);
        if (s.sgSelectOpers.size() < 2) return 2;
        // Row 0 is the heading, row 1 the first operation. Its number is carried out of the
        // lambda, to find the row again in the saved file.
        operation = s.sgSelectOpers[1][0];
        s.sgSelectOpers[1][1] = "0.45";
        s.sgSelectOpers[1][2] = "11";
        d.hide();
        return 6;
    };
    w.edit.bbSelectCalcModeClick();
    const std::string moved = w.dir.project("moved.TVLq");
    w.form.fileDialogs().setSaveDialog([&](const QString&, const QString&) { return QString::fromStdString(moved); });
    // Nothing is saved under the old name in between, so the modes have to be written along with
    // the new file and not copied from the old one.
    w.form.commands().trigger(QStringLiteral("SaveAsTVLx"));
    ASSERT_EQ(w.ctl().names().file(), moved);

    // The new project file holds them, where the dialog reads them when the project is opened.
    TTextGrid stored;
    ASSERT_TRUE(LoadGridFromFileIni(stored, moved, kCalcModeSection, kCalcModeKey));
    std::vector<std::string> row;
    // The row is sought by its operation and not by its place, since the order in the file is not
    // the point here. If it is missing, row stays empty and the comparison fails.
    for (const auto& r : stored)
        if (!r.empty() && r[0] == operation) row = r;
    EXPECT_EQ(row, (std::vector<std::string>{operation, "0.45", "11"}));
}

// The three answers of the dialog are run one after another on the same window: 6 takes the choice
// over, 2 leaves everything as it was, 5 takes the choice back.
TEST(OptionPages, CalculationModesPerOperationSetOrResetTheRowFilter)
{
    Window w("calcmode");
    const std::string file = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    std::size_t offered = 0;
    w.edit.execCalcMode = [&](Tfrm_calcmodeselect&) {
        TCalcModeSelect& s = w.edit.cmds.calcModeSelect;
        offered = s.cgSelectOpers.size();
        if (!s.cgSelectOpers.empty()) s.cgSelectOpers[0].checked = true;
        s.cbErrorOff = true;
        // The dialog is not shown here, so its closing step, which takes over the ticks and the
        // error box, is called by hand before the return.
        s.FormClose();
        return 6;
    };
    w.edit.bbSelectCalcModeClick();
    EXPECT_GE(offered, 2u) << "the sample's operations are offered";
    // The function object serves as the filter of the operations: filled means that a choice is in
    // force, empty that all of them are calculated.
    EXPECT_TRUE(bool(w.edit.cmds.techOps.CalcModeFunctionAddr));
    EXPECT_EQ(w.ctl().options().value(iERROROFF), "1");
    w.edit.execCalcMode = [](Tfrm_calcmodeselect&) { return 2; };
    w.edit.bbSelectCalcModeClick();
    EXPECT_TRUE(bool(w.edit.cmds.techOps.CalcModeFunctionAddr)) << "cancel keeps the selection";
    w.edit.execCalcMode = [](Tfrm_calcmodeselect&) { return 5; };
    w.edit.bbSelectCalcModeClick();
    EXPECT_FALSE(bool(w.edit.cmds.techOps.CalcModeFunctionAddr));
    EXPECT_EQ(w.ctl().options().value(iERROROFF), "0");
    // The copying that comes with a save is run once more. A value held elsewhere from the first
    // choice would bring the 1 back at this point.
    w.edit.pages->DownLoad_All_Options();
    EXPECT_EQ(w.ctl().options().value(iERROROFF), "0") << "a save keeps the reset";
}

// --- model-configuration dialog ----------------------------------------------------------------
TEST(ModelConfigDialog, ShowsTheLocksHidesTheUnusedAndCancelPutsThemBack)
{
    Window w("locks");
    TModelConfig& locks = w.ctl().locks();
    // The option is the stored form, a list of names separated by commas. The reload afterwards
    // turns it into the single locks that the dialog shows.
    w.ctl().options().setValue(iLOCKPARAMSLIST, "LOCK_SC,LOCK_XY");
    locks.ReloadModelConfigFrom_tvlOPT(false);
    // The dialog belongs to the edit module and is used again at each opening, so boxes changed
    // before a cancel would still be changed the next time if nobody put them back.
    Tfrm_ModelConfig& dlg = *w.edit.modelConfig;
    int visible = 0;
    // Counts the items that are not hidden in the dialog, which itself need not be on the screen
    // for this.
    for (int i = 0; i < kModelLocks; ++i) visible += dlg.items[std::size_t(i)]->isVisibleTo(&dlg);
    EXPECT_EQ(visible, 7);
    EXPECT_FALSE(dlg.items[1]->isEnabled()) << "LOCK_RL is not used";

    // Stands in for the modal run: it fills the boxes, changes one and presses a real button, so
    // the button's own handler decides the result.
    w.edit.execModelConfig = [](Tfrm_ModelConfig& d) {
        d.FormShow();
        EXPECT_TRUE(d.items[3]->isChecked());
        EXPECT_TRUE(d.items[9]->isChecked());
        d.items[9]->setChecked(false);  // LOCK_XY off, then cancel
        d.bbCancel->click();
        return d.result();
    };
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("ModelConfig")));
    // After the cancel both sides are checked: the lock in the model was never changed, and the
    // box is ticked again.
    EXPECT_TRUE(locks.checked(9));
    EXPECT_TRUE(dlg.items[9]->isChecked());
    // Taken after the cancelled round, so the difference found below is due to the OK alone.
    const std::string before = w.ctl().options().value(iLOCKPARAMSLIST);

    // With OK the new lock goes three ways: into the lock model, into the stored list of names,
    // and into the modified flag of the project.
    w.edit.execModelConfig = [](Tfrm_ModelConfig& d) {
        d.FormShow();
        d.items[0]->setChecked(true);  // LOCK_SL on, then OK
        d.bbOk->click();
        return d.result();
    };
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("ModelConfig")));
    EXPECT_TRUE(locks.IsContourLOCK());
    EXPECT_NE(w.ctl().options().value(iLOCKPARAMSLIST), before);
    EXPECT_NE(w.ctl().options().value(iLOCKPARAMSLIST).find("LOCK_SL"), std::string::npos);
    EXPECT_TRUE(w.ctl().projectModified());
}

TEST(ModelConfigDialog, HelpMarkShowsTheHelpText)
{
    Window w("lockhelp");
    // Calls the handler of the help mark directly; the text arrives as an ordinary message and is
    // found among those recorded.
    w.edit.modelConfig->stConfigHelpHintClick();
    EXPECT_TRUE(w.window.saw("Установлены следующие ЗАПРЕТЫ"));
}

// --- Qt's own texts -----------------------------------------------------------------------------------
TEST(Translations, QtDialogsSpeakRussian)
{
    // Makes sure that the application object exists, since the next line follows the pointer to it
    // and the translators are installed on it.
    qtApp();
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    // Asks with the context Qt itself uses for the buttons of its dialogs, so it is Qt's own
    // catalogue that is tested and not a text of the program.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Отмена");
}

}  // namespace
