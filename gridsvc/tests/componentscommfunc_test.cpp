// gridsvc/tests/componentscommfunc_test.cpp: the string-grid routines: the cell keys, row
// operations, the one-row clipboard, key filters, block copy and paste, and memo search.
#include "gridsvc/componentscommfunc.h"
#include "gridsvc/componentscommfunc_widgets.h"

#include "gridsvc/tests/gridsvc_test_support.h"

#include <QImage>
#include <QPainter>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace tvl {
namespace {

using testing::column;
using testing::makeCells;

// Answers each question with the fixed reply given at construction and records the calls, so a
// test can check both whether the user was asked and with which words.
class AnswerPort : public GridQuestionPort {
public:
    explicit AnswerPort(bool yes) : m_yes(yes) {}
    bool askYesNo(const QString& caption, const QString& text) override
    {
        ++asked;
        lastCaption = caption;
        lastText = text;
        return m_yes;
    }
    int asked = 0;
    QString lastCaption, lastText;

private:
    bool m_yes;
};

// Each data cell is named after its column letter and its row, so after an insertion, deletion or
// paste its text still tells where it came from. With the header there are six rows, 0..5, and six
// columns, 0..5.
TStringGridModel fiveRows()
{
    return makeCells({{"N", "A", "B", "C", "D", "E"},
                      {"1", "a1", "b1", "c1", "d1", "e1"},
                      {"2", "a2", "b2", "c2", "d2", "e2"},
                      {"3", "a3", "b3", "c3", "d3", "e3"},
                      {"4", "a4", "b4", "c4", "d4", "e4"},
                      {"5", "a5", "b5", "c5", "d5", "e5"}});
}

// --- Ctrl+C: the switch-off mark ---------------------------------------------------------------

TEST(CtrlC, TogglesTheMarkOnTrimmedText)
{
    TStringGridModel m = makeCells({{"N", "A"}, {"1", "12"}});
    TStringGrid g(m, "GTKR");
    TGridCommState st;
    g.setCurrent(1, 1);
    // The mark is put on trimmed text and taken off by leaving a blank in its place. From "12 "
    // the third press must therefore give "12*", not "12 *".
    const char* expected[] = {"12*", "12 ", "12*", "12 "};
    for (const char* e : expected) {
        GridCellKeyDown_Ctrl_C(st, g, 'C');
        EXPECT_EQ(m.cell(1, 1), e);
    }
}

// The selection is given as left, top, right, bottom. In the cases below expectIc is the left
// column and expectIr is bottom minus top, the number of rows beyond the first: rows 2..4 give 2.
struct CtrlCCase {
    const char* name;
    std::string cell;
    TGridRect selection;
    int key;
    std::string expectCell;
    int expectIc, expectIr;
};

class CtrlCNoChange : public ::testing::TestWithParam<CtrlCCase> {};

// The copied block is recorded in every case, even when the key arrives as 0 or the cell is blank.
// The mark needs more: a single selected cell, text in it and the key 'C'. The last case meets all
// of this and is the contrast, where the cell does change from "7" to "7*".
TEST_P(CtrlCNoChange, RecordsTheBlockButLeavesTheCell)
{
    const CtrlCCase& c = GetParam();
    TStringGridModel m = fiveRows();
    // Cell (2, 2) is the top-left cell of every selection in the table, so it is the one that
    // could receive the mark.
    m.setCell(2, 2, c.cell);
    TStringGrid g(m, "GTTR");
    g.setSelection(c.selection);
    TGridCommState st;
    GridCellKeyDown_Ctrl_C(st, g, c.key);
    EXPECT_EQ(m.cell(2, 2), c.expectCell);
    EXPECT_EQ(st.ic_GRID, c.expectIc);
    EXPECT_EQ(st.ir_GRID, c.expectIr);
}

INSTANTIATE_TEST_SUITE_P(Grid, CtrlCNoChange,
                         ::testing::Values(CtrlCCase{"empty_cell", "  ", {2, 2, 2, 2}, 'C', "  ", 2, 0},
                                           CtrlCCase{"block_of_rows", "7", {2, 2, 2, 4}, 'C', "7", 2, 2},
                                           CtrlCCase{"block_of_columns", "7", {2, 2, 3, 2}, 'C', "7", 2, 0},
                                           CtrlCCase{"key_consumed", "7", {2, 2, 2, 2}, 0, "7", 2, 0},
                                           CtrlCCase{"single_cell_marks", "7", {2, 2, 2, 2}, 'C', "7*", 2, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Ctrl+V: rows for a large block ------------------------------------------------------------

struct CtrlVCase {
    const char* name;
    // ir counts the rows beyond the first, so 2 stands for a block of three rows and 0 for a
    // single row.
    int ic, ir;    // the block copied last
    int col, row;  // where Ctrl+V is pressed
    bool answer;
    int expectAsked;
    // The header row is included, so an unchanged grid has 6 rows.
    int expectRows;  // row count afterwards
    int expectRow;   // current row afterwards
};

class CtrlV : public ::testing::TestWithParam<CtrlVCase> {};

// A block fits when the current row plus ir does not pass the last row, 5. From row 3 with ir 2
// the block ends at row 5 and nothing is asked; from row 4 it would end at row 6. On Yes, ir + 1
// rows are added, 6 + 3 = 9, and the cursor moves to the first new row, 5. On No, both the row
// count and the cursor stay.
TEST_P(CtrlV, AsksForRowsOnlyWhenTheBlockDoesNotFit)
{
    const CtrlVCase& c = GetParam();
    TStringGridModel m = fiveRows();  // rows 0..5
    TStringGrid g(m, "GTTR");
    g.setCurrent(c.col, c.row);
    TGridCommState st;
    st.ic_GRID = c.ic;
    st.ir_GRID = c.ir;
    AnswerPort ask(c.answer);
    GridCellKeyDown_Ctrl_V(st, g, ask);
    EXPECT_EQ(ask.asked, c.expectAsked);
    EXPECT_EQ(m.rowCount(), c.expectRows);
    EXPECT_EQ(g.row(), c.expectRow);
    // The wording is checked only when a question was expected; otherwise the recorded strings
    // were never set.
    if (c.expectAsked) {
        EXPECT_EQ(ask.lastCaption, QStringLiteral("Копировать/Вставить"));
        EXPECT_EQ(ask.lastText,
                  QStringLiteral("Скопированная область велика.\r\nДобавить строки таблицы для ее вставки?"));
    }
}

// The last case starts on the last row with a two-row block: 5 + 1 passes row 5, so two rows are
// added, 6 + 2 = 8, and the cursor goes to row 6. The single-cell cases on the same row ask
// nothing, whichever column they are in.
INSTANTIATE_TEST_SUITE_P(Grid, CtrlV,
                         ::testing::Values(CtrlVCase{"three_rows_on_second_to_last_yes", 2, 2, 2, 4, true, 1, 9, 5},
                                           CtrlVCase{"three_rows_on_second_to_last_no", 2, 2, 2, 4, false, 1, 6, 4},
                                           CtrlVCase{"three_rows_fit", 2, 2, 2, 3, true, 0, 6, 3},
                                           CtrlVCase{"single_cell_other_column", 4, 0, 5, 5, true, 0, 6, 5},
                                           CtrlVCase{"single_cell_same_column_last_row_fits", 4, 0, 4, 5, true, 0, 6,
                                                     5},
                                           CtrlVCase{"two_rows_other_column_last_row", 4, 1, 1, 5, true, 1, 8, 5 + 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CtrlV, NewRowsAreEmptyAndBelowTheCurrentRow)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTTR");
    g.setCurrent(2, 4);
    TGridCommState st;
    st.ic_GRID = 2;
    st.ir_GRID = 2;
    AnswerPort yes(true);
    GridCellKeyDown_Ctrl_V(st, g, yes);
    // The joined column skips the header and separates data rows with a slash, so four slashes
    // between a4 and a5 mean three empty rows.
    EXPECT_EQ(column(m, 1), "a1/a2/a3/a4////a5");
}

// --- Esc ---------------------------------------------------------------------------------------

TEST(Esc, RestoresTheTextFromBeforeTheEdit)
{
    TStringGridModel m = makeCells({{"N", "A"}, {"1", "old"}});
    TStringGrid g(m, "GSURF");
    g.setCurrent(1, 1);
    TGridCommState st;
    // The old text has to be saved before the cell changes, because Esc restores from this memory
    // and not from the grid.
    SavePeviosCelValue(st, "old");
    g.editorMode = true;
    // Writing straight into the model plays the part of text typed in the open editor.
    m.setCell(1, 1, "typed");
    GridCellKeyDown_ESC(st, g, kKeyEsc);
    EXPECT_EQ(m.cell(1, 1), "old");
    // Esc uses the memory up: it returns to character 27 alone, the value for nothing remembered.
    EXPECT_EQ(st.sOldEdTextBeforeESCpress, std::string(1, '\x1b'));
}

TEST(Esc, WithoutAnEditOnlyResetsTheMemory)
{
    TStringGridModel m = makeCells({{"N", "A"}, {"1", "now"}});
    TStringGrid g(m, "GSURF");
    g.setCurrent(1, 1);
    TGridCommState st;
    SavePeviosCelValue(st, "old");
    // With the editor closed the remembered "old" must not overwrite "now", yet it is still
    // dropped, so that it cannot surface in a later edit.
    g.editorMode = false;
    GridCellKeyDown_ESC(st, g, kKeyEsc);
    EXPECT_EQ(m.cell(1, 1), "now");
    EXPECT_EQ(st.sOldEdTextBeforeESCpress, std::string(1, '\x1b'));
    // A second Esc during an edit has nothing to restore.
    g.editorMode = true;
    GridCellKeyDown_ESC(st, g, kKeyEsc);
    EXPECT_EQ(m.cell(1, 1), "now");
}

// --- rows --------------------------------------------------------------------------------------

TEST(Rows, DeleteNeverTouchesTheHeader)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTKR");
    // Row 0 and row 99 are both ignored without an error; only the deletion of row 2 lowers the
    // count, from 6 to 5.
    DeleteGridRow(g, 0);
    EXPECT_EQ(m.rowCount(), 6);
    DeleteGridRow(g, 2);
    EXPECT_EQ(column(m, 1), "a1/a3/a4/a5");
    DeleteGridRow(g, 99);
    EXPECT_EQ(m.rowCount(), 5);
}

TEST(Rows, InsertAndInsertCopyGoDirectlyBelow)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTKR");
    EXPECT_TRUE(InsertGridRow(g, 1));
    EXPECT_EQ(column(m, 1), "a1//a2/a3/a4/a5");
    // The insertion above has pushed the a2 row from 2 to 3, so its copy lands in row 4. Columns
    // left of the limit, here 0 and 1, stay empty in the new row.
    InsertCopyGridRow(g, 3, 2);  // copies columns 2.. of row 3 (the a2 row)
    EXPECT_EQ(m.cell(0, 4), "");
    EXPECT_EQ(m.cell(1, 4), "");
    EXPECT_EQ(m.cell(2, 4), "b2");
    EXPECT_EQ(m.cell(5, 4), "e2");
    InsertCopyGridRow(g, 1, -1);  // -1 means from column 0
    // With -1 the number column is copied too, so rows 1 and 2 now both carry the number "1".
    EXPECT_EQ(m.cell(0, 2), "1");
}

TEST(Rows, ClearKeepsTheLeftLimitColumn)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTKR");
    ClearGridRow(g, 1, 0);
    EXPECT_EQ(m.cell(0, 1), "1");
    EXPECT_TRUE(IsGridRowEmpty(g, 1));
    ClearGridRow(g, 2, -1);
    EXPECT_EQ(m.cell(0, 2), "");
    // The limit protects exactly one column, not everything to its left: column 2 keeps "b3" while
    // column 1 is emptied. In InsertCopyGridRow the same argument is the first column to copy.
    ClearGridRow(g, 3, 2);
    EXPECT_EQ(m.cell(2, 3), "b3");
    EXPECT_EQ(m.cell(1, 3), "");
}

TEST(Rows, EmptyRowTestTrimsBlanksAndIgnoresColumnZero)
{
    // Row 1 counts as empty although its number cell holds "17", because the test starts at column
    // 1, and both the spaces and the tab are trimmed away.
    TStringGridModel m = makeCells({{"N", "A", "B"}, {"17", "  ", "\t"}, {"", "", " x "}});
    TStringGrid g(m, "GTKR");
    EXPECT_TRUE(IsGridRowEmpty(g, 1));
    EXPECT_FALSE(IsGridRowEmpty(g, 2));
}

TEST(Rows, CleanAndClearAll)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTKR");
    // The count includes the header, so 4 leaves three empty data rows, which join to two slashes.
    ClearAllGridAndAddEmptyRows(g, 4);
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.cell(1, 0), "A");
    EXPECT_EQ(column(m, 1), "//");
    TStringGridModel m2 = fiveRows();
    TStringGrid g2(m2, "GTKR");
    CleanGrid(g2);
    // A cleaned grid keeps its header and one empty data row rather than no data rows.
    EXPECT_EQ(m2.rowCount(), 2);
    EXPECT_EQ(m2.cell(1, 0), "A");
    EXPECT_TRUE(IsGridRowEmpty(g2, 1));
}

TEST(Rows, SelectRowColumnAndCell)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTKR");
    // Row and column selections leave out the fixed cells: a row starts at column 1 and a column
    // at row 1, and both run to the last index, 5.
    StringGridSellectRow(g, 3);
    EXPECT_EQ(g.selection(), (TGridRect{1, 3, 5, 3}));
    StringGridSellectCol(g, 2);
    EXPECT_EQ(g.selection(), (TGridRect{2, 1, 2, 5}));
    StringGridSellectCell(g, 4, 2);
    EXPECT_EQ(g.selection(), (TGridRect{4, 2, 4, 2}));
    EXPECT_EQ(g.col(), 4);
    EXPECT_EQ(g.row(), 2);
}

// --- one-row clipboard -------------------------------------------------------------------------

TEST(OneRow, PastesOnlyIntoItsOwnGridAndKeepsColumnZero)
{
    TStringGridModel m = fiveRows();
    // The second grid has the same contents on purpose: the paste must be refused because it is
    // another grid object, not because its cells differ.
    TStringGridModel other = fiveRows();
    TStringGrid g(m, "GTKR"), g2(other, "GTTR");
    TGridCommState st;
    EXPECT_FALSE(InsertCopyedOneGridRowUpdate(st, g));
    g.setCurrent(1, 2);
    CopyOneGridRow(st, g);
    EXPECT_TRUE(InsertCopyedOneGridRowUpdate(st, g));
    EXPECT_FALSE(InsertCopyedOneGridRowUpdate(st, g2));
    g2.setCurrent(1, 4);
    InsertCopyedOneGridRow(st, g2);
    // The refused paste leaves the target row as it was and reports nothing.
    EXPECT_EQ(other.cell(1, 4), "a4");
    // The current column plays no part in the paste: although the cursor is in column 3, the row
    // is filled from column 1 on. Column 0 keeps the target's own number, "4".
    g.setCurrent(3, 4);
    InsertCopyedOneGridRow(st, g);
    EXPECT_EQ(m.cell(0, 4), "4");
    EXPECT_EQ(m.cell(1, 4), "a2");
    EXPECT_EQ(m.cell(5, 4), "e2");
}

// --- block copy and paste ----------------------------------------------------------------------

TEST(Clipboard, BlockCopyPasteRoundTripCutsAtTheEdgesAndSkipsReadOnly)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTKR");
    const std::string text = GridBlockToClipboardText(g, {1, 1, 2, 2});
    EXPECT_EQ(text, "a1\tb1\r\na2\tb2\r\n");
    g.setSelection({4, 5, 4, 5});  // one row and two columns left: b-values and the second line fall out
    PasteClipboardTextToGrid(g, text);
    // The block's top-left cell goes to (4, 5), so a1 and b1 fill the last two columns, and the
    // second line would need row 6, which does not exist.
    EXPECT_EQ(m.cell(4, 5), "a1");
    EXPECT_EQ(m.cell(5, 5), "b1");
    g.setSelection({1, 3, 1, 3});
    // A read-only column still uses up its field of the text: b1 is dropped, not shifted into the
    // next column, and b3 stays.
    PasteClipboardTextToGrid(g, text, [](int col) { return col == 2; });
    EXPECT_EQ(m.cell(1, 3), "a1");
    EXPECT_EQ(m.cell(2, 3), "b3");
    EXPECT_EQ(m.cell(1, 4), "a2");
}

// --- key filters -------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    QString key;
    // A rejected key is expected as a string holding one null character, which is not equal to an
    // empty string.
    QString expect;
};

class Utf8Filter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Utf8Filter, Maps) { EXPECT_EQ(Digits_And_Dot_Comma_UTF8charsOnly(GetParam().key), GetParam().expect); }

// The Latin and the Cyrillic "a" look alike but are different characters; both are rejected, while
// "б" and "ю" turn into a dot.
INSTANTIATE_TEST_SUITE_P(Keys, Utf8Filter,
                         ::testing::Values(KeyCase{"comma", ",", "."}, KeyCase{"be", "б", "."}, KeyCase{"yu", "ю", "."},
                                           KeyCase{"digit", "7", "7"}, KeyCase{"minus", "-", "-"},
                                           KeyCase{"backspace", QString(QChar(8)), QString(QChar(8))},
                                           KeyCase{"letter_a", "a", QString(QChar(0))},
                                           KeyCase{"cyrillic_a", "а", QString(QChar(0))}),
                         [](const auto& i) { return std::string(i.param.name); });

// The one-byte filter follows the same rule for the comma, but signals a rejected key with
// character 0. A space is rejected as well.
TEST(ByteFilter, CommaBecomesDotLettersDropped)
{
    EXPECT_EQ(Digits_And_Dot_Comma_charsOnly(','), '.');
    EXPECT_EQ(Digits_And_Dot_Comma_charsOnly('a'), '\0');
    EXPECT_EQ(Digits_And_Dot_Comma_charsOnly('+'), '+');
    EXPECT_EQ(Digits_And_Dot_Comma_charsOnly('\b'), '\b');
    EXPECT_EQ(Digits_And_Dot_Comma_charsOnly(' '), '\0');
}

// --- mouse, wheel ------------------------------------------------------------------------------

TEST(Mouse, CellUnderPointNeedsEveryRequiredKey)
{
    TStringGridModel m = fiveRows();
    TStringGrid g(m, "GTKR");
    // Cells are 50 by 20, so the point (120, 45) lies in column 2, which spans x 100..149, and row
    // 2, which spans y 40..59.
    auto rect = [](int c, int r) { return QRect(c * 50, r * 20, 50, 20); };
    EXPECT_EQ(GetStringGridCell_ColRow_onMouseDown(&g, ssShift, ssCtrl, 120, 45, rect), QPoint(-1, -1));
    // Keys held beyond the required ones do no harm; only a missing one rejects the click.
    EXPECT_EQ(GetStringGridCell_ColRow_onMouseDown(&g, ssCtrl | ssShift, ssCtrl, 120, 45, rect), QPoint(2, 2));
    EXPECT_EQ(GetStringGridCell_ColRow_onMouseDown(nullptr, ssCtrl, ssCtrl, 120, 45, rect), QPoint(-1, -1));
    // With no key required the modifier test passes, so the result comes from the point alone,
    // which is far to the right of the six columns.
    EXPECT_EQ(GetStringGridCell_ColRow_onMouseDown(&g, 0, 0, 5000, 45, rect), QPoint(-1, -1));
}

// The delta is halved first and then subtracted: 100 + 60 = 160, and 121 / 2 gives 60, so 40. A
// delta of -1 halves to 0 and does not move the text.
TEST(Wheel, HalfTheDeltaTowardZero)
{
    EXPECT_EQ(MemoMouseWheel(100, true, -120), 160);
    EXPECT_EQ(MemoMouseWheel(100, true, 121), 40);
    EXPECT_EQ(MemoMouseWheel(100, true, -1), 100);
    EXPECT_EQ(MemoMouseWheel(100, false, 120), 100);
}

// --- memo search -------------------------------------------------------------------------------

TEST(Memo, PositionsAreBytesSelectionsAreCharacters)
{
    const std::string text = "Размер A1\nРазмер B2\nконец";
    const int pos = FindStrInMemoText(text, "B2", 1);
    EXPECT_EQ(pos, int(text.find("B2")) + 1);
    const TMemoSelection s = MemoSelectionForFound(text, "B2", pos);
    // The first line with its break has 10 characters and "Размер " adds 7, so the selection
    // starts at 17. The byte position is 30, because each Cyrillic letter takes two bytes.
    EXPECT_EQ(s.start, 17);
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(FindStrInMemoText(text, "B2", pos + 1), 0);
    EXPECT_EQ(ReverseFindStrInMemoText(text, "Размер", int(text.size())), int(text.find("Размер B2")) + 1);
    // Only the start of an occurrence must lie at or before the start position: the word begins at
    // byte 1 and runs past byte 5, yet it is found.
    EXPECT_EQ(ReverseFindStrInMemoText(text, "Размер", 5), 1);
    EXPECT_EQ(FindStrInMemoText(text, "", 1), 0);
}

TEST(Memo, LinesAndLineSelection)
{
    const std::vector<std::string> lines{"один", "два", "три"};
    EXPECT_EQ(FindStrInMemoLines(lines, "ва"), 1);
    EXPECT_EQ(FindStrInMemoLines({}, "x"), -1);
    EXPECT_EQ(SelectLineNumberInMemoText(lines, 1).start, 5);
    EXPECT_EQ(SelectLineNumberInMemoText(lines, 1).length, 3);
    const TMemoSelection beyond = SelectLineNumberInMemoText(lines, 99);
    EXPECT_EQ(beyond.start, 9);
    EXPECT_EQ(beyond.length, 3);
}

TEST(Memo, TextViewSelectsTheFoundLine)
{
    // A QApplication must exist before the first widget is created.
    testing::qtApp();
    QTextEdit memo;
    memo.setPlainText(QStringLiteral("один\nдва\nтри"));
    EXPECT_EQ(FindStrInRichMemoAndSelectRetLineNumber(memo, QStringLiteral("три"), 1), 2);
    EXPECT_EQ(memo.textCursor().selectedText(), QStringLiteral("три"));
    SelectLineNumberInMemo(memo, 40);
    EXPECT_EQ(memo.textCursor().selectedText(), QStringLiteral("три"));
    EXPECT_GT(FindStrInRichMemoAndSetFocus(memo, QStringLiteral("два"), 1), 0);
    EXPECT_EQ(memo.textCursor().selectedText(), QStringLiteral("два"));
    QTextEdit empty;
    EXPECT_EQ(FindStrInRichMemoAndRetLineNumber(empty, QStringLiteral("x"), 1), -1);
}

}  // namespace
}  // namespace tvl

namespace tvl {
namespace {

// --- cell drawing and window helpers (offscreen) -----------------------------------------------

TEST(DrawCell, WrappedTitleGrowsTheHeaderRowAndNeverShrinksIt)
{
    testing::qtApp();
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    TGridCommState st;
    const QString longTitle = QStringLiteral("Минимальный припуск, снимаемый на первом этапе механообработки");
    const int lineHeight = painter.fontMetrics().height();
    const int grown = StringGridDrawCell(st, painter, longTitle, 3, 0, QRect(0, 0, 60, lineHeight), lineHeight);
    EXPECT_GT(grown, 2 * lineHeight);
    // The grown height is passed in as the current one, and the short title, which needs far less,
    // returns it unchanged.
    EXPECT_EQ(StringGridDrawCell(st, painter, QStringLiteral("N"), 3, 0, QRect(0, 0, 60, grown), grown), grown);
    // A long data cell stays on one line: the row height is not touched.
    EXPECT_EQ(StringGridDrawCell(st, painter, longTitle, 3, 2, QRect(0, 0, 60, lineHeight), lineHeight), lineHeight);
}

TEST(Windows, ToolWindowTogglesAndControlFitsItsText)
{
    testing::qtApp();
    QWidget tool;
    CloseOpenFormWindow(tool);
    EXPECT_TRUE(tool.isVisible());
    CloseOpenFormWindow(tool);
    EXPECT_FALSE(tool.isVisible());
    QWidget label;
    SetControlWidth_and_HeightViaText(&label, QStringLiteral("Размер"));
    EXPECT_EQ(label.width(), label.fontMetrics().horizontalAdvance(QStringLiteral("Размер")) + 1);
    EXPECT_EQ(label.height(), label.fontMetrics().height());
    // There is nothing to compare here: the check is that a null control returns without being
    // used.
    SetControlWidth_and_HeightViaText(nullptr, QStringLiteral("x"));
}

}  // namespace
}  // namespace tvl
