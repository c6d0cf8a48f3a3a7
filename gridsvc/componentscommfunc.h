// gridsvc/componentscommfunc.h: the small routines with which the main program's forms handle their
// string grids and text views: row operations, selection, the cell keys Esc, Ctrl+C and Ctrl+V, a
// one-row clipboard, key filters for number cells, the cell under the mouse, memo search and wheel.
// Those that work on widgets (tool windows, text views) are in componentscommfunc_widgets.h.
//
// The routines work on `TStringGrid`, the headless state of one grid (its cells, cursor, selection,
// editor and the three change events that the undo history takes over); the Qt table view forwards
// its keys and edits to them and repaints from the grid. Unit state is one `TGridCommState` object
// owned by the application.
#pragma once

#include "servicebase/tvl_shiftkeys.h"
#include "model/tvl_data_grid.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

class QPainter;

namespace tvl {

/// A block of cells, inclusive on every side (columns left..right, rows top..bottom).
struct TGridRect {
    int left = 1, top = 1, right = 1, bottom = 1;
    bool operator==(const TGridRect&) const = default;
};

/// One string grid as the routines see it. Row 0 is the fixed header row, column 0 the fixed
/// row-number column. The events fire after a change made through this class, as the widget's
/// own events would: a cell edit confirmed, a row deleted, a row inserted.
class TStringGrid {
public:
    using ValidateEntry =
        std::function<void(TStringGrid& grid, int col, int row, const std::string& oldText, std::string& newText)>;
    using ColRowMoved = std::function<void(TStringGrid& grid, bool isColumn, int sIndex, int tIndex)>;

    /// Observes `cells` (it must outlive the grid); `name` is the component name ("GSURF" ...).
    TStringGrid(TStringGridModel& cells, std::string name);

    TStringGridModel& cells;
    std::string name;
    int fixedCols = 1;
    int fixedRows = 1;

    int col() const { return m_col; }
    int row() const { return m_row; }
    const TGridRect& selection() const { return m_sel; }
    /// Makes (col, row) current; the selection becomes that cell. Clamped to the grid.
    void setCurrent(int col, int row);
    /// Selects a block; the current cell becomes its top-left cell. Clamped to the grid.
    void setSelection(const TGridRect& r);

    /// True while the cell editor is open.
    bool editorMode = false;
    /// Closes the cell editor (its text has already been written through confirmEdit).
    void closeEditor() { editorMode = false; }

    /// The editor confirms `text` for (col, row): runs onValidateEntry (which may change the text)
    /// and writes the result into the cell.
    void confirmEdit(int col, int row, std::string text);
    /// Inserts an empty row at position `row` (rows from there move down) and fires onColRowInserted.
    void insertRow(int row);
    /// Deletes a data row and fires onColRowDeleted; row 0 or a row outside the grid does nothing.
    void deleteRow(int row);
    /// Moves data row `fromRow` with all its cells (the number column included) to position
    /// `toRow`; the rows between close up. Fires onColRowMoved; a move outside the data rows or
    /// onto itself does nothing and answers false.
    bool moveRow(int fromRow, int toRow);

    ValidateEntry onValidateEntry;
    ColRowMoved onColRowDeleted;
    ColRowMoved onColRowInserted;
    ColRowMoved onColRowMoved;

private:
    void clampCursor();
    int m_col = 1, m_row = 1;
    TGridRect m_sel;
};

/// The platform's plain question box with the buttons Yes and No; true for Yes.
class GridQuestionPort {
public:
    virtual ~GridQuestionPort() = default;
    virtual bool askYesNo(const QString& caption, const QString& text) = 0;
};

/// Unit state of the grid routines (program lifetime).
struct TGridCommState {
    int deltaForMultiLinesHeader = 5;
    /// Character 27 alone means that nothing is remembered.
    std::string sOldEdTextBeforeESCpress = std::string(1, '\x1b');
    int ic_GRID = 0;
    int ir_GRID = 0;
    /// The one-row clipboard and the grid it came from (compared by identity only).
    std::optional<std::vector<std::string>> oneRow;
    const TStringGrid* oneRowGrid = nullptr;
};

// --- grid rows --------------------------------------------------------------------------------
void DeleteGridRow(TStringGrid& grid, int row);
/// Inserts an empty row directly below `row`; true when the row count grew.
bool InsertGridRow(TStringGrid& grid, int row);
/// Inserts an empty row below `row` and copies into it row's cells from LeftLimit (-1: column 0).
void InsertCopyGridRow(TStringGrid& grid, int row, int LeftLimit);
/// Empties the row; with LeftLimit other than -1 the cell in that column keeps its text.
void ClearGridRow(TStringGrid& grid, int row, int LeftLimit);
void ClearAllGridAndAddEmptyRows(TStringGrid& grid, int count);
void CleanGrid(TStringGrid& grid);
/// True when every cell from column 1 on is blank after trimming blanks.
bool IsGridRowEmpty(const TStringGrid& grid, int row);

// --- selection --------------------------------------------------------------------------------
void StringGridSellectRow(TStringGrid& grid, int r);
void StringGridSellectCol(TStringGrid& grid, int c);
void StringGridSellectCell(TStringGrid& grid, int c, int r);

/// The cell under (x, y) given the cell rectangles of the view (`cellRect(col, row)` in view
/// coordinates, an empty rectangle for a cell not on screen); (-1, -1) unless every key of
/// `required` is held and the point lies inside a cell.
QPoint GetStringGridCell_ColRow_onMouseDown(const TStringGrid* grid, unsigned held, unsigned required, int x, int y,
                                            const std::function<QRect(int, int)>& cellRect);

// --- cell keys --------------------------------------------------------------------------------
constexpr int kKeyEsc = 27;
/// Called when editing of a cell begins.
void SavePeviosCelValue(TGridCommState& st, const std::string& text);
void GridCellKeyDown_ESC(TGridCommState& st, TStringGrid& grid, int key);
void GridCellKeyDown_Ctrl_C(TGridCommState& st, TStringGrid& grid, int key);
void GridCellKeyDown_Ctrl_V(TGridCommState& st, TStringGrid& grid, GridQuestionPort& ask);

/// The grid's own block copy: cells joined by tabs, every row ended by CR LF.
std::string GridBlockToClipboardText(const TStringGrid& grid, const TGridRect& block);
/// The grid's own paste at the selection's top-left cell; what falls outside the grid is left
/// out; columns for which `readOnly` answers true are skipped.
void PasteClipboardTextToGrid(TStringGrid& grid, const std::string& text,
                              const std::function<bool(int col)>& readOnly = {});

// --- one-row clipboard -----------------------------------------------------------------------
void CopyOneGridRow(TGridCommState& st, const TStringGrid& grid);
void InsertCopyedOneGridRow(const TGridCommState& st, TStringGrid& grid);
bool InsertCopyedOneGridRowUpdate(const TGridCommState& st, const TStringGrid& grid);

// --- key filters ------------------------------------------------------------------------------
/// Characters the one-byte key filter lets through: backspace, "+", "-", ".", "0".."9".
inline constexpr std::string_view DigitSet{"\b+-.0123456789"};
/// "," becomes "."; anything outside backspace, "+", "-", ".", "0".."9" becomes character 0.
char Digits_And_Dot_Comma_charsOnly(char key);
/// ",", "ю" and "б" become "."; any key not in "-+.0123456789" plus backspace becomes character 0.
QString Digits_And_Dot_Comma_UTF8charsOnly(const QString& key);

// --- drawing and the memo's wheel -----------------------------------------------------------
/// Draws one cell: data cells right-aligned on one line, header cells (row 0 or column 0)
/// centred and wrapped. Returns the height to give row 0 when a wrapped title needs more than
/// `rowZeroHeight`, else `rowZeroHeight` (the header row never shrinks here).
int StringGridDrawCell(const TGridCommState& st, QPainter& painter, const QString& text, int col, int row,
                       const QRect& rect, int rowZeroHeight);
/// New vertical scroll position after a wheel turn: the position minus half the delta
/// (integer division toward zero); unchanged when the scroll bar is hidden.
int MemoMouseWheel(int position, bool scrollBarVisible, int wheelDelta);

// --- memo search (positions are 1-based byte positions in the UTF-8 text) -------------------
struct TMemoSelection {
    int start = 0;   ///< in characters
    int length = 0;  ///< in characters
};
/// Byte position of the first occurrence at or after `startPos`, or 0.
int FindStrInMemoText(const std::string& utf8Text, const std::string& what, int startPos);
/// Byte position of the last occurrence starting at or before `startPos`, or 0.
int ReverseFindStrInMemoText(const std::string& utf8Text, const std::string& what, int startPos);
/// The character selection of an occurrence found at byte position `pos`.
TMemoSelection MemoSelectionForFound(const std::string& utf8Text, const std::string& what, int pos);
/// The 0-based number of the first line that contains `what`, or -1.
int FindStrInMemoLines(const std::vector<std::string>& lines, const std::string& what);
/// The selection of a whole line; a number beyond the last line means the last line.
TMemoSelection SelectLineNumberInMemoText(const std::vector<std::string>& lines, int lineNo);

}  // namespace tvl
