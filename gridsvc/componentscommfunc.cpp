// gridsvc/componentscommfunc.cpp: grid, key-filter and memo routines of the main program's forms.
#include "gridsvc/componentscommfunc.h"
#include "servicebase/tvl_text.h"

#include <QPainter>

#include <algorithm>

namespace tvl {

namespace {

// Counts code points by skipping the UTF-8 continuation bytes (10xxxxxx): "яa" is three bytes but
// gives 2. Memo selections need this count, while the searches work in bytes.
int utf8CharCount(std::string_view s)
{
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// --- TStringGrid -------------------------------------------------------------------------------

TStringGrid::TStringGrid(TStringGridModel& c, std::string n) : cells(c), name(std::move(n)) { clampCursor(); }

// Brings the cursor and the selection back inside the table; the methods here that change the rows
// or the cursor end with it. The cursor is kept off the fixed cells, but the selection may cover
// them.
void TStringGrid::clampCursor()
{
    const int lastCol = std::max(0, cells.colCount() - 1), lastRow = std::max(0, cells.lastRow());
    // std::clamp needs its low bound not above the high one, hence the inner min: with one column
    // and fixedCols 1 the range becomes 0..0.
    m_col = std::clamp(m_col, std::min(fixedCols, lastCol), lastCol);
    m_row = std::clamp(m_row, std::min(fixedRows, lastRow), lastRow);
    auto clampRect = [&](TGridRect& r) {
        r.left = std::clamp(r.left, 0, lastCol);
        // The left edge is clamped first because it is the lower bound here: left 5 and right 2
        // collapse to column 5.
        r.right = std::clamp(r.right, r.left, lastCol);
        r.top = std::clamp(r.top, 0, lastRow);
        r.bottom = std::clamp(r.bottom, r.top, lastRow);
    };
    clampRect(m_sel);
}

void TStringGrid::setCurrent(int c, int r)
{
    m_col = c;
    m_row = r;
    clampCursor();
    m_sel = {m_col, m_row, m_col, m_row};
}

// Clamps twice: first the rectangle, then the cursor taken from its top left corner. A selection
// starting at column 0 stays so, while the cursor moves on to the first column that is not fixed.
void TStringGrid::setSelection(const TGridRect& r)
{
    m_sel = r;
    clampCursor();
    m_col = m_sel.left;
    m_row = m_sel.top;
    clampCursor();
}

// The handler runs while the cell still holds its old text, and the new text is stored afterwards.
void TStringGrid::confirmEdit(int c, int r, std::string text)
{
    const std::string oldText = cells.cell(c, r);
    if (onValidateEntry) onValidateEntry(*this, c, r, oldText, text);
    cells.setCell(c, r, std::move(text));
}

void TStringGrid::insertRow(int r)
{
    // Row 0 is never pushed down, and r equal to the row count appends at the end.
    r = std::clamp(r, 1, cells.rowCount());
    cells.insertRowAfter(r - 1);
    clampCursor();
    if (onColRowInserted) onColRowInserted(*this, false, r, r);
}

void TStringGrid::deleteRow(int r)
{
    if (r < 1 || r > cells.lastRow()) return;
    cells.deleteRow(r);
    clampCursor();
    if (onColRowDeleted) onColRowDeleted(*this, false, r, r);
}

// Moves a data row with its texts and its attached object; row 0 takes no part. toRow is the row's
// final number, in both directions.
bool TStringGrid::moveRow(int fromRow, int toRow)
{
    const int last = cells.lastRow();
    if (fromRow < 1 || toRow < 1 || fromRow > last || toRow > last || fromRow == toRow) return false;
    std::vector<std::string> texts;
    texts.reserve(std::size_t(cells.colCount()));
    for (int c = 0; c < cells.colCount(); ++c) texts.push_back(cells.cell(c, fromRow));
    auto obj = cells.object(fromRow);
    cells.deleteRow(fromRow);
    // The target needs no correction for the deleted row: with rows A B C D, moving 2 to 4 leaves
    // A C D, and inserting after row 3 gives A C D B.
    cells.insertRowAfter(toRow - 1);
    for (int c = 0; c < int(texts.size()); ++c) cells.setCell(c, toRow, std::move(texts[std::size_t(c)]));
    cells.setObject(toRow, std::move(obj));
    clampCursor();
    if (onColRowMoved) onColRowMoved(*this, false, fromRow, toRow);
    return true;
}

// --- grid rows ---------------------------------------------------------------------------------

void DeleteGridRow(TStringGrid& grid, int row)
{
    if (row > 0) grid.deleteRow(row);
}

// Adds a row below the given one; a negative row counts as 0, so the new row becomes row 1.
// insertRow reports nothing, so success is read from the growth of the row count.
bool InsertGridRow(TStringGrid& grid, int row)
{
    const int before = grid.cells.rowCount();
    grid.insertRow(std::max(row, 0) + 1);
    return grid.cells.rowCount() > before;
}

void InsertCopyGridRow(TStringGrid& grid, int row, int LeftLimit)
{
    if (row < 0 || row > grid.cells.lastRow()) return;
    if (!InsertGridRow(grid, row)) return;
    // Columns left of LeftLimit are not copied. The source is still at its old number, since the
    // new row went in below it.
    const int from = LeftLimit == -1 ? 0 : std::max(LeftLimit, 0);
    for (int c = from; c < grid.cells.colCount(); ++c) grid.cells.setCell(c, row + 1, grid.cells.cell(c, row));
}

// LeftLimit here is the one column to keep, not a bound as in InsertCopyGridRow; -1 clears the
// whole row.
void ClearGridRow(TStringGrid& grid, int row, int LeftLimit)
{
    if (row < 0 || row > grid.cells.lastRow()) return;
    for (int c = 0; c < grid.cells.colCount(); ++c)
        if (LeftLimit == -1 || c != LeftLimit) grid.cells.setCell(c, row, {});
}

void ClearAllGridAndAddEmptyRows(TStringGrid& grid, int count)
{
    grid.cells.clearAndAddEmptyRows(std::max(count, 1) - 1);
    // Setting the cursor to its own position clamps it to the new size and shrinks the selection
    // to one cell.
    grid.setCurrent(grid.col(), grid.row());
}

void CleanGrid(TStringGrid& grid)
{
    // Cells are cleared before the table is cut to two rows, because the rows that remain would
    // otherwise keep their texts. Fixed rows and columns are not cleared.
    for (int r = grid.fixedRows; r < grid.cells.rowCount(); ++r)
        for (int c = grid.fixedCols; c < grid.cells.colCount(); ++c) grid.cells.setCell(c, r, {});
    grid.cells.setRowCount(2);
    grid.setCurrent(grid.col(), grid.row());
}

// Column 0 is not looked at, so a row that holds only its number or comment mark counts as empty.
bool IsGridRowEmpty(const TStringGrid& grid, int row)
{
    for (int c = 1; c < grid.cells.colCount(); ++c)
        if (!tvl::trimControls(grid.cells.cell(c, row)).empty()) return false;
    return true;
}

// --- selection ---------------------------------------------------------------------------------

void StringGridSellectRow(TStringGrid& grid, int r)
{
    // The view scrolls to the cursor; the final selection is the row itself.
    grid.setSelection({grid.fixedCols, r, grid.cells.colCount() - 1, r});
}

void StringGridSellectCol(TStringGrid& grid, int c) { grid.setSelection({c, grid.fixedRows, c, grid.cells.lastRow()}); }

void StringGridSellectCell(TStringGrid& grid, int c, int r) { grid.setCurrent(c, r); }

// Asks cellRect for one cell after another, fixed ones included, until a rectangle holds the
// point. The result is (column, row), or (-1, -1) when nothing is hit or a bit of `required` is
// not held.
QPoint GetStringGridCell_ColRow_onMouseDown(const TStringGrid* grid, unsigned held, unsigned required, int x, int y,
                                            const std::function<QRect(int, int)>& cellRect)
{
    const QPoint none(-1, -1);
    if (!grid || !cellRect || (held & required) != required) return none;
    for (int r = 0; r < grid->cells.rowCount(); ++r)
        for (int c = 0; c < grid->cells.colCount(); ++c) {
            const QRect rc = cellRect(c, r);
            if (!rc.isEmpty() && rc.contains(x, y)) return {c, r};
        }
    return none;
}

// --- cell keys ---------------------------------------------------------------------------------

void SavePeviosCelValue(TGridCommState& st, const std::string& text) { st.sOldEdTextBeforeESCpress = text; }

// A lone escape character in the saved text means there is nothing to restore. The first Esc puts
// the old text back and sets this mark, so a second one changes nothing until SavePeviosCelValue
// stores a new text.
void GridCellKeyDown_ESC(TGridCommState& st, TStringGrid& grid, int key)
{
    if (key != kKeyEsc) return;
    if (grid.editorMode && st.sOldEdTextBeforeESCpress != std::string(1, '\x1b'))
        grid.cells.setCell(grid.col(), grid.row(), st.sOldEdTextBeforeESCpress);
    st.sOldEdTextBeforeESCpress = std::string(1, '\x1b');
}

void GridCellKeyDown_Ctrl_C(TGridCommState& st, TStringGrid& grid, int key)
{
    const TGridRect& sel = grid.selection();
    // Recorded before the early returns, because Ctrl+V relies on them for larger blocks too.
    // ir_GRID is the height less one: rows 3 to 5 give 2.
    st.ic_GRID = sel.left;
    st.ir_GRID = sel.bottom - sel.top;
    std::string text(tvl::trimControls(grid.cells.cell(grid.col(), grid.row())));
    if (text.empty() || (sel.right - sel.left) + st.ir_GRID > 0 || key == 0) return;
    // Column 0 holds the row's number or its comment mark: a copy never switches a row on or off.
    if (grid.col() < grid.fixedCols) return;
    // The switch-off mark: a value holding "*" goes to the calculation as an empty value.
    if (const auto star = text.find('*'); star != std::string::npos)
        text[star] = ' ';
    else
        text += '*';
    grid.cells.setCell(grid.col(), grid.row(), std::move(text));
}

// Only makes room for the copied block, and only after a Yes. With 10 rows, the cursor on row 8
// and ir_GRID 2, the block would need 11 rows, so three are inserted below and the cursor goes to
// row 9.
void GridCellKeyDown_Ctrl_V(TGridCommState& st, TStringGrid& grid, GridQuestionPort& ask)
{
    if (grid.col() != st.ic_GRID && st.ir_GRID == 0) return;
    if (grid.row() + st.ir_GRID + 1 <= grid.cells.rowCount()) return;
    if (!ask.askYesNo(QStringLiteral("Копировать/Вставить"),
                      QStringLiteral("Скопированная область велика.\r\nДобавить строки таблицы для ее вставки?")))
        return;
    const int row = grid.row(), col = grid.col();
    for (int i = 0; i <= st.ir_GRID; ++i) grid.insertRow(row + 1);
    grid.setCurrent(col, row + 1);
}

std::string GridBlockToClipboardText(const TStringGrid& grid, const TGridRect& block)
{
    std::string out;
    for (int r = block.top; r <= block.bottom; ++r) {
        for (int c = block.left; c <= block.right; ++c) {
            if (c > block.left) out += '\t';
            out += grid.cells.cell(c, r);
        }
        out += "\r\n";
    }
    return out;
}

// Reads the form GridBlockToClipboardText writes, starting at the top left cell of the selection.
// Text beyond the last row or column is dropped, and a final line break adds no row.
void PasteClipboardTextToGrid(TStringGrid& grid, const std::string& text, const std::function<bool(int)>& readOnly)
{
    const int left = grid.selection().left;
    int r = grid.selection().top;
    std::size_t pos = 0;
    while (pos < text.size() && r < grid.cells.rowCount()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pos = eol + 1;
        int c = left;
        std::size_t p = 0;
        while (c < grid.cells.colCount()) {
            std::size_t tab = line.find('\t', p);
            const std::string item = line.substr(p, tab == std::string::npos ? std::string::npos : tab - p);
            // A read-only column still uses up its field, so later fields stay under their own
            // columns. An empty field clears its cell.
            if (!readOnly || !readOnly(c)) grid.cells.setCell(c, r, item);
            ++c;
            if (tab == std::string::npos) break;
            p = tab + 1;
        }
        ++r;
    }
}

// --- one-row clipboard -------------------------------------------------------------------------

void CopyOneGridRow(TGridCommState& st, const TStringGrid& grid)
{
    if (grid.row() <= 0) return;
    std::vector<std::string> row;
    for (int c = 0; c < grid.cells.colCount(); ++c) row.push_back(grid.cells.cell(c, grid.row()));
    st.oneRow = std::move(row);
    st.oneRowGrid = &grid;
}

// Overwrites the current row with the copied one; no row is added. Column 0 is saved first and put
// back after the loop, so the row keeps its own number or mark.
void InsertCopyedOneGridRow(const TGridCommState& st, TStringGrid& grid)
{
    if (!InsertCopyedOneGridRowUpdate(st, grid) || grid.row() <= 0) return;
    const std::string own0 = grid.cells.cell(0, grid.row());
    const int n = std::min<int>(int(st.oneRow->size()), grid.cells.colCount());
    for (int c = 0; c < n; ++c) grid.cells.setCell(c, grid.row(), (*st.oneRow)[std::size_t(c)]);
    grid.cells.setCell(0, grid.row(), own0);
}

// The grid is recognised by its address: a row copied from another grid object is refused.
bool InsertCopyedOneGridRowUpdate(const TGridCommState& st, const TStringGrid& grid)
{
    return st.oneRow.has_value() && st.oneRowGrid == &grid;
}

// --- key filters -------------------------------------------------------------------------------

char Digits_And_Dot_Comma_charsOnly(char key)
{
    if (key == ',') key = '.';
    return key != '\0' && DigitSet.find(key) != std::string_view::npos ? key : '\0';
}

QString Digits_And_Dot_Comma_UTF8charsOnly(const QString& key)
{
    static const QString UTF8DigitSet = QStringLiteral("-+.0123456789") + QChar(8);
    // "ю" and "б" sit on the dot and comma keys of the Russian keyboard layout, so the separator
    // works without switching it.
    if (key == QStringLiteral(",") || key == QStringLiteral("ю") || key == QStringLiteral("б"))
        return QStringLiteral(".");
    // A rejected key comes back as a string of one zero character, which isEmpty() does not report
    // as empty.
    if (key.isEmpty() || !UTF8DigitSet.contains(key)) return QString(QChar(0));
    return key;
}

// --- drawing -------------------------------------------------------------------------------------

int StringGridDrawCell(const TGridCommState& st, QPainter& painter, const QString& text, int col, int row,
                       const QRect& rect, int rowZeroHeight)
{
    painter.fillRect(rect, painter.brush());
    const bool dataCell = col != 0 && row != 0;
    const int flags = dataCell ? int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine)
                               : int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    const QRect inner = rect.adjusted(st.deltaForMultiLinesHeader, 0, -st.deltaForMultiLinesHeader, 0);
    QRect drawn;
    painter.drawText(inner, flags, text, &drawn);
    // Only header cells can raise the height. Passing the result on to the next cell gathers the
    // tallest header: height 20, text 34 and delta 3 give 37.
    if (row == 0 && drawn.height() > rowZeroHeight) return drawn.height() + st.deltaForMultiLinesHeader;
    return rowZeroHeight;
}

int MemoMouseWheel(int position, bool scrollBarVisible, int wheelDelta)
{
    // Turning the wheel forward lowers the position: 200 with a delta of 120 gives 140. The result
    // is not limited to the scroll range here.
    return scrollBarVisible ? position - wheelDelta / 2 : position;
}

// --- memo search -------------------------------------------------------------------------------

int FindStrInMemoText(const std::string& utf8Text, const std::string& what, int startPos)
{
    if (what.empty() || startPos > int(utf8Text.size())) return 0;
    const auto p = utf8Text.find(what, std::size_t(std::max(startPos, 1) - 1));
    return p == std::string::npos ? 0 : int(p) + 1;
}

// Finds the last match that starts at or before startPos, though it may end after it: "bc" in
// "abcabc" from 4 gives 2.
int ReverseFindStrInMemoText(const std::string& utf8Text, const std::string& what, int startPos)
{
    if (what.empty() || startPos < 1) return 0;
    const auto p = utf8Text.rfind(what, std::size_t(startPos - 1));
    return p == std::string::npos ? 0 : int(p) + 1;
}

// Turns a byte position from the searches into a start and length in characters. For "bc" in
// "яabc" the position is 4; the three bytes before it are two characters, so the result is {2, 2}.
TMemoSelection MemoSelectionForFound(const std::string& utf8Text, const std::string& what, int pos)
{
    if (pos < 1) return {};
    const std::size_t before = std::min(std::size_t(pos - 1), utf8Text.size());
    return {utf8CharCount(std::string_view(utf8Text).substr(0, before)), utf8CharCount(what)};
}

// Returns a line index from 0, or -1, unlike the searches above. Check for -1 before calling
// SelectLineNumberInMemoText, which would clamp it to the first line.
int FindStrInMemoLines(const std::vector<std::string>& lines, const std::string& what)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(what) != std::string::npos) return int(i);
    return -1;
}

TMemoSelection SelectLineNumberInMemoText(const std::vector<std::string>& lines, int lineNo)
{
    if (lines.empty()) return {};
    lineNo = std::clamp(lineNo, 0, int(lines.size()) - 1);
    int start = 0;
    for (int i = 0; i < lineNo; ++i) start += utf8CharCount(lines[std::size_t(i)]) + 1;
    return {start, utf8CharCount(lines[std::size_t(lineNo)])};
}

}  // namespace tvl
