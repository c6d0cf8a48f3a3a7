// mainwin/tests/everyday_keyboard_test.cpp: table entry as an engineer types it, through the real
// main window offscreen: Tab and Enter after an edit, the desktop's keys of the grid commands,
// option fields that take the decimal comma, and columns and lists wide enough for what they show.
#include "mainwin/tests/workbench.h"
#include "gridsvc/tvl_gridundo.h"
#include "mainwin/tvl_griddelegate.h"
#include "mainwin/tvl_gridcommands.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_grid_itemmodel.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

// The main window on a scratch folder, shown and made active, with helpers that act on whatever
// widget has the keyboard. Grid rows and columns in these helpers are those of the string grid,
// where row 1 is the first data row. The view counts the same row as 0, while column numbers agree
// in both.
struct Window : FormOnScratch<> {
    TEditModule& edit;
    explicit Window(const std::string& name) : FormOnScratch(name), edit(*editModule(form))
    {
        // The stub answers an open request with an empty name, so no dialog can stop a test. A
        // test that opens a project sets its own answer first.
        form.fileDialogs().setOpenDialog([](const QString&, bool) { return QString(); });
        EXPECT_TRUE(form.FormShow({}));
        form.show();
        // QApplication::focusWidget() gives a widget of the active window only. Without this call
        // keyboard() could return null, and press() would fail on its first assertion.
        QApplication::setActiveWindow(&form);
    }
    TStringGridModel& cells(int g) { return form.controller().gridCells(g); }
    QTableView* view(int g) { return form.gridView(g); }
    /// Shows grid g with the cursor on (col, row) and the keyboard on the grid.
    void startOn(int g, int col, int row)
    {
        // The page has to be in front before the view takes the focus, since a widget on a hidden
        // page does not get the keyboard. The row is shifted by one for the view: startOn(g, 1, 1)
        // makes index(0, 1) current.
        form.pageControl()->setCurrentIndex(g);
        QTableView* v = view(g);
        v->setFocus();
        v->setCurrentIndex(v->model()->index(row - 1, col));
        QCoreApplication::processEvents();
    }
    /// The widget that has the keyboard, as the keyboard sees it.
    static QWidget* keyboard() { return QApplication::focusWidget(); }
    /// Presses a key on whatever has the keyboard and lets the queued edit calls run.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The target is looked up at each press, because Tab or Enter may have moved the keyboard
        // to another editor since the last one. The assertion returns from press() only, so the
        // calling test goes on after a failure.
        QWidget* w = keyboard();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key, mods);
        QCoreApplication::processEvents();
        // processEvents() alone need not carry out deleteLater(), so deferred deletions are sent
        // here by hand. Editors closed by the key are then really gone before the test looks at
        // the view.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    /// True while a cell editor of the view is open.
    static bool editing(QTableView* v)
    {
        // Cell editors are children of the viewport. The visibility check leaves out those already
        // closed but not yet deleted.
        for (QWidget* c : v->viewport()->findChildren<QWidget*>())
            if (c->isVisible()) return true;
        return false;
    }
    /// The next column to the right that the user sees.
    int nextVisible(int g, int col)
    {
        // Hidden columns are stepped over. When no visible column is left to the right, the result
        // is columnCount(), which is not a valid column.
        int c = col + 1;
        while (c < view(g)->model()->columnCount() && view(g)->isColumnHidden(c)) ++c;
        return c;
    }
};

/// Sends one character as a keyboard does (a key press with its text).
void typeChars(QWidget* target, const QString& text)
{
    // The key code is 0, so the receiver can go only by the text of the event. This allows any
    // character, Cyrillic ones too, whatever the keyboard layout. The whole text goes to the one
    // target given, even if the focus moves on the way.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

// A widget counts as inside itself, so the test holds both for the view and for an editor in its
// viewport. A null widget, meaning nobody has the keyboard, gives false.
bool inside(QWidget* w, QWidget* ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
}

// --- Tab and Enter after an edit -------------------------------------------------------------------
TEST(EverydayKeys, TabAndEnterAfterAnEditGoOnToTheNextCellOfTheRow)
{
    Window w("tabenter");
    w.startOn(indTableTKR, 1, 1);
    QTableView* v = w.view(indTableTKR);
    // The engineer starts typing on the first cell, then goes on with Tab from cell to cell.
    const int c1 = 1, c2 = w.nextVisible(indTableTKR, c1), c3 = w.nextVisible(indTableTKR, c2);
    v->edit(v->currentIndex());
    ASSERT_TRUE(Window::editing(v));
    typeChars(Window::keyboard(), QStringLiteral("1"));
    Window::press(Qt::Key_Tab);
    ASSERT_TRUE(inside(Window::keyboard(), v)) << "Tab left the grid";
    EXPECT_EQ(v->currentIndex().column(), c2);
    EXPECT_TRUE(Window::editing(v)) << "the next cell is open for typing";
    typeChars(Window::keyboard(), QStringLiteral("3"));
    Window::press(Qt::Key_Tab);
    EXPECT_EQ(v->currentIndex().column(), c3);
    typeChars(Window::keyboard(), QStringLiteral("20"));
    Window::press(Qt::Key_Return);
    EXPECT_FALSE(Window::editing(v));
    EXPECT_TRUE(inside(Window::keyboard(), v));
    EXPECT_EQ(v->currentIndex().row(), 0);
    EXPECT_EQ(v->currentIndex().column(), w.nextVisible(indTableTKR, c3)) << "Enter goes on along the row";
    // Nothing typed was lost.
    EXPECT_EQ(w.cells(indTableTKR).cell(c1, 1), "1");
    EXPECT_EQ(w.cells(indTableTKR).cell(c2, 1), "3");
    EXPECT_EQ(w.cells(indTableTKR).cell(c3, 1), "20");
}

TEST(EverydayKeys, EnterAfterAnEditInTheMiddleOfARowDoesNotJumpBackToTheFirstColumn)
{
    Window w("enter");
    // Two steps from column 1 give the third visible column. A jump back to the first column would
    // then differ clearly from a step to the next one.
    const int col = w.nextVisible(indTableTKR, w.nextVisible(indTableTKR, 1));
    w.startOn(indTableTKR, col, 1);
    QTableView* v = w.view(indTableTKR);
    v->edit(v->currentIndex());
    ASSERT_TRUE(Window::editing(v));
    typeChars(Window::keyboard(), QStringLiteral("45"));
    Window::press(Qt::Key_Enter);
    EXPECT_EQ(w.cells(indTableTKR).cell(col, 1), "45");
    EXPECT_EQ(v->currentIndex().column(), w.nextVisible(indTableTKR, col));
}

// --- the desktop's keys of the grid commands ------------------------------------------------------
TEST(EverydayKeys, UndoRedoInsertAndDeleteRowHaveTheirDesktopKeys)
{
    Window w("shortcuts");
    TStringGridModel& g = w.cells(indTableTKR);
    w.startOn(indTableTKR, 1, 1);
    QTableView* v = w.view(indTableTKR);
    v->edit(v->currentIndex());
    ASSERT_TRUE(Window::editing(v));
    typeChars(Window::keyboard(), QStringLiteral("7"));
    Window::press(Qt::Key_Return);
    ASSERT_EQ(g.cell(1, 1), "7");
    // Enter moved the cursor on, so the keyboard is put back on the view itself: the shortcuts
    // below are meant for the grid and not for a cell editor.
    v->setFocus();

    Window::press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g.cell(1, 1), "") << "Ctrl+Z undoes the edit";
    Window::press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g.cell(1, 1), "7") << "Ctrl+Shift+Z redoes it";
    // Undone once more, so that Ctrl+Y has a step to redo; after the redo above there would be
    // none left.
    Window::press(Qt::Key_Z, Qt::ControlModifier);
    Window::press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(g.cell(1, 1), "7") << "Ctrl+Y redoes it as well";

    const int rows = g.rowCount();
    Window::press(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g.rowCount(), rows + 1) << "Ctrl++ inserts a row";
    Window::press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(g.rowCount(), rows) << "Ctrl+- deletes the row";
    // An equal row count alone would also be met if the wrong row went. The 7 still in row 1 shows
    // that the inserted row was the one deleted.
    EXPECT_EQ(g.cell(1, 1), "7");
    // The menus show the keys.
    EXPECT_FALSE(w.form.commands().action(QStringLiteral("Grid_Undo"))->shortcut().isEmpty());
}

TEST(EverydayKeys, TheCellEditorKeepsItsOwnUndo)
{
    Window w("editorundo");
    TStringGridModel& g = w.cells(indTableTKR);
    g.setCell(1, 1, "5");
    // The cells were set directly in the string grid, so the view's model is reloaded before the
    // view is used.
    w.form.gridModel(indTableTKR)->reload();
    w.startOn(indTableTKR, 1, 1);
    QTableView* v = w.view(indTableTKR);
    v->edit(v->currentIndex());
    ASSERT_TRUE(Window::editing(v));
    typeChars(Window::keyboard(), QStringLiteral("9"));
    const int rows = g.rowCount();
    Window::press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(g.rowCount(), rows) << "a row is never deleted under an open editor";
    EXPECT_TRUE(Window::editing(v));
}

TEST(EverydayKeys, CtrlInsertAndShiftInsertCopyAndPasteABlock)
{
    Window w("insertkeys");
    TStringGridModel& g = w.cells(indTableTKR);
    g.setRowCount(3);
    g.setCell(1, 1, "12");
    g.setCell(2, 1, "14");
    w.form.gridModel(indTableTKR)->reload();
    w.startOn(indTableTKR, 1, 1);
    QTableView* v = w.view(indTableTKR);
    // View row 0 with columns 1 to 2 is grid row 1, holding 12 and 14. The clipboard is expected
    // to part the cells with a tab; trimmed() drops a line end after the row.
    v->selectionModel()->select(QItemSelection(v->model()->index(0, 1), v->model()->index(0, 2)),
                                QItemSelectionModel::ClearAndSelect);
    Window::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), QStringLiteral("12\t14"));
    EXPECT_EQ(g.cell(1, 1), "12") << "no switch-off mark from the copy key";
    // View row 1 is grid row 2, the target of the paste. The click also moves the cursor off the
    // copied block, so that the paste does not land on its own source.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(v->model()->index(1, 1)).center());
    Window::press(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(g.cell(1, 2), "12");
    EXPECT_EQ(g.cell(2, 2), "14");
}

TEST(EverydayKeys, UndoingARowCopyIsOneStepAndLeavesNoEmptyRow)
{
    Window w("copyundo");
    TStringGridModel& g = w.cells(indTableTKR);
    g.setCell(1, 1, "1");
    g.setCell(2, 1, "3");
    w.form.gridModel(indTableTKR)->reload();
    w.edit.cmds.ensureHistories();
    // The history starts afresh after the cells are filled in. The last check of this test needs
    // the row copy to be the only step in it, so that one undo leaves nothing more to undo.
    if (TGridUndoRedo* h = w.form.controller().undo().getUndoRedoSystemContainer(indTableTKR))
        h->InitGridUndoRedoSystem();
    w.startOn(indTableTKR, 1, 1);
    const int rows = g.rowCount();
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("Grid_CopyInsertUp")));
    ASSERT_EQ(g.rowCount(), rows + 1);
    EXPECT_EQ(g.cell(1, 2), "1");
    w.view(indTableTKR)->setFocus();
    Window::press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g.rowCount(), rows) << "one undo takes the copied row away, no empty row stays";
    EXPECT_EQ(g.cell(1, 1), "1");
    EXPECT_FALSE(w.form.commands().action(QStringLiteral("Grid_Undo"))->isEnabled()) << "the copy was a single step";
}

// --- option fields with a decimal comma -------------------------------------------------------------
struct SpinCase {
    const char* name;
    const char* box;  ///< the spin box by its object name
    int page;
    const char* typed;
    double value;
};

class OptionCommaTest : public ::testing::TestWithParam<SpinCase> {};

TEST_P(OptionCommaTest, ATypedDecimalCommaIsTheDecimalPoint)
{
    const SpinCase& c = GetParam();
    Window w(std::string("comma_") + c.name);
    TOptionPages* pages = w.edit.pages;
    // The check box is clicked only when it is off, as a click on a checked one would switch it
    // off. The spin box must be enabled before it can take the typing.
    if (!pages->control<QCheckBox>("CBDim_Make")->isChecked()) pages->control<QCheckBox>("CBDim_Make")->click();
    w.form.pageControl()->setCurrentIndex(c.page);
    QDoubleSpinBox* box = pages->control<QDoubleSpinBox>(QString::fromLatin1(c.box));
    ASSERT_TRUE(box->isEnabled());
    box->setFocus();
    // The typed text replaces the old value because all of it is selected; otherwise the
    // characters would be added to what the box already shows.
    box->selectAll();
    typeChars(Window::keyboard(), QString::fromUtf8(c.typed));
    Window::press(Qt::Key_Return);
    box->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(box->value(), c.value) << box->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Options, OptionCommaTest,
                         ::testing::Values(SpinCase{"comma", "FSEPOGR", indPageTVLOptions, "1,5", 1.5},
                                           SpinCase{"russian_b_key", "FSEPOGR", indPageTVLOptions, "2б5", 2.5},
                                           SpinCase{"russian_yu_key", "FSEZKPR", indPageTVLOptions, "1ю2", 1.2},
                                           SpinCase{"text_height", "SEDim_Txt", indPageNVXOptions, "3,4", 3.4},
                                           SpinCase{"point_still", "fseZororaPrint", indPageNVXOptions, "2.5", 2.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- columns and lists wide enough -----------------------------------------------------------------
TEST(EverydayColumns, AValueTypedIntoANarrowColumnIsShownWhole)
{
    Window w("narrow");
    w.startOn(indTableTKR, 5, 1);
    QTableView* v = w.view(indTableTKR);
    v->setColumnWidth(5, 12);
    v->edit(v->currentIndex());
    ASSERT_TRUE(Window::editing(v));
    typeChars(Window::keyboard(), QStringLiteral("11.00"));
    Window::press(Qt::Key_Return);
    auto* h = qobject_cast<TGridHeaderView*>(v->horizontalHeader());
    ASSERT_NE(h, nullptr);
    EXPECT_GE(v->columnWidth(5), h->valueWidth(QStringLiteral("11.00")));
}

TEST(EverydayColumns, AnOpenedProjectShowsEveryValueAndCaptionWhole)
{
    Window w("opened");
    // Every visible column is squeezed to 8 pixels first, so widths that fit after the opening
    // must come from the opening and not from the defaults.
    for (int g = 0; g < kMainGridCount; ++g)
        for (int c = 1; c < w.view(g)->model()->columnCount(); ++c)
            if (!w.view(g)->isColumnHidden(c)) w.view(g)->setColumnWidth(c, 8);
    w.form.controller().setGRIDEDITFLAG_OFF();
    const std::string f = w.dir.copySample();
    w.form.fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    w.form.actOpen()->trigger();
    ASSERT_EQ(w.form.controller().names().file(), f);
    EXPECT_FALSE(w.form.controller().projectModified()) << "widening columns to their values changes no project";
    for (int g = 0; g < kMainGridCount; ++g) {
        QTableView* v = w.view(g);
        auto* h = qobject_cast<TGridHeaderView*>(v->horizontalHeader());
        ASSERT_NE(h, nullptr);
        // The rows out of view are measured while the program is idle.
        ASSERT_TRUE(waitFor([h] { return !h->measuring(); }));
        for (int c = 1; c < v->model()->columnCount(); ++c) {
            // Hidden columns and those under 3 pixels are left out. The 8 pixels set above lie
            // over this limit, so a column that merely stayed squeezed is still checked.
            if (v->isColumnHidden(c) || v->columnWidth(c) < 3) continue;
            for (int r = 0; r < v->model()->rowCount(); ++r) {
                const QString t = v->model()->index(r, c).data().toString();
                EXPECT_GE(v->columnWidth(c), h->valueWidth(t))
                    << "grid " << g << " column " << c << " " << t.toStdString();
            }
        }
    }
    EXPECT_FALSE(w.form.controller().projectModified()) << "the idle fitting changes no project either";
}

/// A table model that counts how often its shown values are read.
class CountingModel : public QStandardItemModel {
public:
    CountingModel(int rows, int cols) : QStandardItemModel(rows, cols)
    {
        // The values run from 10 to 99, so each has two digits: row 0, column 5 gives 15, and row
        // 12, column 5 gives 10 + 89 = 99. The model owns the items.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) setItem(r, c, new QStandardItem(QString::number(10 + (r * 7 + c) % 90)));
    }
    mutable int reads = 0;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole) ++reads;
        return QStandardItemModel::data(index, role);
    }
    /// Puts a text into a cell unannounced, then resets the model (as the window's grids reload).
    void resetWith(int row, int col, const QString& text)
    {
        // With signals blocked the view hears nothing of the new text. They are let through again
        // before the reset, which is then the only news the header gets.
        blockSignals(true);
        item(row, col)->setText(text);
        blockSignals(false);
        beginResetModel();
        endResetModel();
    }
};

/// A grid at the row limit in a shown view with the window's header, every row measured.
struct HeaderFit : ::testing::Test {
    // The view is a member and is built before SetUp() runs, and a widget needs the application
    // object to exist. It is therefore created once for the suite, ahead of the first fixture.
    static void SetUpTestSuite() { qtApp(); }
    static constexpr int kRows = 1600, kCols = 12;
    QTableView view;
    CountingModel model{kRows, kCols};
    TGridHeaderView* header = nullptr;
    const QString wide = QStringLiteral("a value wider than any column");
    void SetUp() override
    {
        header = new TGridHeaderView(&view);
        view.setHorizontalHeader(header);
        view.setModel(&model);
        view.resize(600, 400);
        view.show();
        // The first measuring has to end here. Otherwise its reads and its idle steps would mix
        // with those each test counts and waits for.
        ASSERT_TRUE(waitFor([this] { return !header->measuring(); }));
        ASSERT_LT(view.columnWidth(3), header->valueWidth(wide));
    }
    /// The rows the view shows now.
    int shownRows() const { return view.rowAt(view.viewport()->height() - 1) - view.rowAt(0) + 1; }
};

TEST_F(HeaderFit, AResetMeasuresTheRowsShownAtOnceAndTheOthersWhenIdle)
{
    model.reads = 0;
    model.resetWith(kRows - 100, 3, wide);
    // The limit is the rows shown plus two, times 12 columns. With 13 rows shown that is 180
    // reads, against 19200 for the whole table.
    EXPECT_LE(model.reads, (shownRows() + 2) * kCols) << "the reset measured rows nobody sees";
    EXPECT_TRUE(header->measuring());
    ASSERT_TRUE(waitFor([this] { return !header->measuring(); }));
    EXPECT_GE(view.columnWidth(3), header->valueWidth(wide)) << "the idle steps fitted the row out of view";
}

TEST_F(HeaderFit, RowsScrolledIntoViewAreFittedBeforeTheyArePainted)
{
    model.resetWith(kRows - 100, 3, wide);
    // No events are handled between the reset and the scrolling, so the idle steps cannot have
    // widened the column. The fit checked below must come from scrollTo() itself.
    ASSERT_LT(view.columnWidth(3), header->valueWidth(wide));
    view.scrollTo(model.index(kRows - 100, 3));
    EXPECT_GE(view.columnWidth(3), header->valueWidth(wide));
}

TEST_F(HeaderFit, AChangedCellIsMeasuredAlone)
{
    model.reads = 0;
    // Row 800 is out of view, and the width is checked without waiting: a change of one cell is
    // expected to be fitted at once, from that cell's value.
    model.setData(model.index(kRows / 2, 3), wide);
    EXPECT_LE(model.reads, 2) << "a one-cell change measured the column's other rows";
    EXPECT_GE(view.columnWidth(3), header->valueWidth(wide));
}

TEST_F(HeaderFit, AWiderFontMeasuresTheValuesAnew)
{
    QFont f = view.font();
    f.setPointSizeF(f.pointSizeF() * 2);
    view.setFont(f);
    view.setColumnWidth(5, 10);
    // The reset leaves the other texts of column 5 as they were, among them a 99. Widths
    // remembered from the smaller font would leave the column too narrow for it.
    model.resetWith(0, 5, QStringLiteral("10"));
    ASSERT_TRUE(waitFor([this] { return !header->measuring(); }));
    EXPECT_GE(view.columnWidth(5), header->valueWidth(QStringLiteral("99")));
}

TEST(EverydayColumns, TheAllowanceCheckBoxLeavesItsCaptionReadable)
{
    Window w("zmin");
    w.form.pageControl()->setCurrentIndex(indTableTTR);
    QCoreApplication::processEvents();
    QTableView* v = w.view(indTableTTR);
    auto* h = qobject_cast<TGridHeaderView*>(v->horizontalHeader());
    ASSERT_NE(h, nullptr);
    QCheckBox* box = w.edit.pages->control<QCheckBox>("cbZmin");
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->parentWidget(), h);
    const QRect boxRect = box->geometry();
    // The box is a child of the header, so its geometry is in header coordinates. The title
    // rectangle is shifted by the viewport's position to bring both into the same system before
    // they are compared.
    const QRect title = h->titleRect(11).translated(h->viewport()->pos());
    EXPECT_FALSE(boxRect.intersects(title))
        << "box " << boxRect.x() << "+" << boxRect.width() << " title " << title.x() << "+" << title.width();
}

TEST(EverydayColumns, TheSurfaceTypePickListShowsEveryKindWhole)
{
    Window w("picklist");
    w.startOn(indTableSURF, 2, 1);
    QTableView* v = w.view(indTableSURF);
    // The column is made far narrower than the texts, so the list and the editor cannot get their
    // width from it.
    v->setColumnWidth(2, 20);
    v->edit(v->currentIndex());
    ASSERT_TRUE(Window::editing(v));
    auto* box = v->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
    EXPECT_EQ(box->count(), 7);
    EXPECT_GT(box->view()->minimumWidth(), widest) << "the list is as wide as its longest kind";
    EXPECT_GE(box->width(), box->sizeHint().width()) << "the editor shows its text beside the arrow";
}

}  // namespace
