// mainwin/tvl_gridcommands.h: the editing commands of the main window's four table grids without
// widgets: row insert, copy, delete, clear and comment, row numbering, the shift of the cell error
// marks with the rows, the selection commands, the one-row copy, the header sorts, the check of a
// cell after editing, the character filter of typed keys, undo and redo of the grid on the active
// page, and the suppression of double-triggered actions. The window's views forward their events
// here and repaint from the grids.
#pragma once

#include "model/tvl_calcmodeselect.h"
#include "mainwin/tvl_mainwin.h"
#include "model/tvl_oper.h"
#include "gridsvc/componentscommfunc.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace tvl {

/// Row count (header included) that the delete command must exceed and that the clear and comment
/// commands must reach.
constexpr int TVLGridTableUpLimit = 2;
/// The one column the clear command keeps (the number column); the copy command copies the columns
/// after it.
constexpr int TVLGridTableLeftLimit = 0;
/// A grid may hold fewer rows than this (header included); message 29 of the error table otherwise.
constexpr int kGridRowLimit = 1599;
/// The error-table row of the row limit.
constexpr int ierrTableIsTooBig = 29;
/// The mark of a row added by the user.
inline constexpr char addNewRowSimbol_PLUS = '+';
/// Items of the surface-type pick list of the surfaces grid.
inline const QStringList kSurfTypePickList{QStringLiteral("ЛВ"),  QStringLiteral("ПР"),  QStringLiteral("ВАЛ"),
                                           QStringLiteral("ОТВ"), QStringLiteral("ОСЬ"), QStringLiteral("СТЫК"),
                                           QStringLiteral("ПОВ")};

/// The page indexes of the four grid pages: the same as the grids' table numbers.
constexpr int tabIndexSURF = indPageSURF, tabIndexTKR = indPageTKR, tabIndexTTR = indPageTTR, tabIndexPLN = indPagePLN;
/// The table number of a grid by its name: GSURF 0, GTKR 1, GTTR 2, GPLN 3, GETP 4, else -1.
int RetGRIDnumber(std::string_view gridName);
/// The page index 0..3 of a grid page, else -1.
int getCurrentGridViaPageControl(int pageIndex);

/// The translation of a typed character in a grid (`OnGridUTF8KeyPress`): in the drawing,
/// technology and stages grids a "," in columns 11 to 13 becomes ";"; otherwise ",", "б" and "ю"
/// become "."; any other character passes unchanged.
QString OnGridUTF8KeyPress(int table, int col, const QString& key);
/// The same filter over a whole text (a text put into a cell at once).
QString FilterGridText(int table, int col, const QString& text);
/// The same over a pasted block: cells separated by tabs, rows by line ends, the first cell in
/// column `leftCol`.
QString FilterGridBlockText(int table, int leftCol, const QString& text);

/// The grid row of the second occurrence of a surface number in the surfaces grid, or 0 when every
/// number occurs once. Numbers are compared trimmed, a commented row's as "*" and its number, so a
/// row left out of the model never duplicates a used one; empty rows are skipped but counted.
int FindDuplicateSurfRow(const TStringGridModel& GSURF);
/// The duplicate check of the relink: the duplicate's grid row is flagged (column 1) and, unless the
/// row is commented, its number is commented out with a leading "*". The grid row, or 0.
int MarkDuplicateSurf(TStringGridModel& GSURF, TGridCellMarks& marks);
/// The same check before a project is saved: a duplicate flags its cell, shows its page and a
/// message naming its row, and answers false (the save stops); true when every number is unique.
bool CheckSurfNumbersBeforeSave(TMainWinController& ctl);

/// The line of a results text that shows a drawing dimension (`FindTKRDimPositionInMemoRezult`): the
/// first line that contains `surfType` and whose first two integers are the start and end surface;
/// -1 when the surface texts are no integers or no line matches.
int FindTKRDimLineInResults(const QStringList& lines, const QString& surfType, const QString& startSurf,
                            const QString& endSurf);

/// The 1-second suppression of an action triggered twice (`TVLActionListExecute`).
class TActionDebounce {
public:
    /// Milliseconds of a monotonic clock, low 32 bits.
    using Clock = std::function<std::uint32_t()>;
    explicit TActionDebounce(Clock clock);
    /// True when the action may run: false when the same action ran less than 1000 ms before.
    /// Every call becomes the last action, so a burst stays suppressed while its gaps stay short.
    bool TVLActionListExecute(const QString& actionName);
    static constexpr std::uint32_t kPauseMs = 1000;
    QString LastActionName;
    std::uint32_t LastActionTickCount = 0;

private:
    Clock m_clock;
};

/// Shows or clears the text of a faulty cell in the message area.
struct TGridMessagePort {
    std::function<void(const QString& text)> showCellError;
    std::function<void()> clearCellError;
};

class TGridCommands {
public:
    /// `state` is the unit state of the grid routines shared with the views (it must outlive this).
    TGridCommands(TMainWinController& ctl, TGridCommState& state);
    TGridCommands(const TGridCommands&) = delete;
    TGridCommands& operator=(const TGridCommands&) = delete;

    TMainWinController& ctl;
    /// Unit state of the grid routines, shared by the four views.
    TGridCommState& state;
    /// The per-operation calculation modes chosen on the parameter page; the calculation writer's
    /// row filter (`techOps.CalcModeFunctionAddr`) asks it for substitute values.
    TCalcModeSelect calcModeSelect;
    /// The operation cache, the sorts of the technology grid and the calculation writer's row filter.
    TTechGridOps techOps;
    TGridMessagePort messagesArea;
    /// Called after a command changed a grid's rows or cells (the views reload).
    std::function<void(int gridIndex)> gridChanged;

    /// The grid the row commands work on: index 0..3, or -1 on the other pages.
    int current = indPageTKR;
    /// The grid of the page shown last (kept while another page is shown).
    int LastActivePageIndex = indPageTKR;
    /// `Show_Grid` bookkeeping after a page change: grid pages make their grid current.
    void pageChanged(int pageIndex);
    TStringGrid* CurrentGRID();

    // --- row commands --------------------------------------------------------------------------
    bool IsValidAddRow(const TStringGrid& grid);
    void Grid_InsertExecute();
    void Grid_CopyInsertUpExecute();
    void Grid_DeleteExecute();
    void Grid_ClearExecute();
    void Grid_CommentExecute();
    /// Column 0 of a row: "*" becomes the row number, anything else "*"; the history takes a point.
    void _SwithComment(TStringGrid& grid, int col, int row);
    /// After rows were inserted or deleted: message 29 at the limit, then the row numbers.
    void GridNumeringRows(TStringGrid& grid, bool isColumn);
    /// A row dragged to another place (`GridColRowMoved`): the cells' error marks go with the
    /// row, the grid's history takes a point and the project is modified. False when the move
    /// is outside the data rows or onto the row itself.
    bool MoveGridRow(int gridIndex, int fromRow, int toRow);
    /// After a row or column of the grid moved: its history takes a point.
    void GridColRowMoved(int gridIndex);
    /// Renumbers column 0 through the one numbering of the grids (`tvl::GridNumeringFirstColsRow`).
    static void GridNumeringFirstColsRow(TStringGrid& grid);

    // --- error marks -----------------------------------------------------------------------------
    /// Moves the marks of the table from `row` on one row down (dir 1) or up (dir -1).
    void ChangeCheckGRIDsCellsArr(int table, int row, int dir);
    void ClearOneRowCheckGRIDsCellsArr(int table, int row);
    /// Moves the marks of row `from` to row `to`; the rows between close up.
    void MoveRowCheckGRIDsCellsArr(int table, int from, int to);

    // --- selection and one-row copy ------------------------------------------------------------
    /// tag 0 empties, 1 appends "*", 2 removes the first "*" in every selected cell.
    void ActionClearSelectionExecute(int tag);
    void ActionCopyGridRowExecute();
    void ActionInsertCopyedRowExecute();
    bool ActionInsertCopyedRowUpdate();

    // --- sorts, undo, redo ------------------------------------------------------------------------
    void ActionGirdTTR_NopSortExecute();
    void ActionGirdSURF_GroupSortExecute();
    /// A control point of the grid's history (`RefreshUndoRedo`).
    void RefreshUndoRedo(int gridIndex);
    void Grid_UndoExecute();
    void Grid_RedoExecute();
    bool canUndo() const;
    bool canRedo() const;
    /// Gives each grid without a history one, with the loaded content as its first point.
    void ensureHistories();

    // --- cell editing ---------------------------------------------------------------------------
    /// The format check of a cell after editing; marks or clears the cell.
    void GRIDEditingDone(int gridIndex, int col, int row);
    /// The remembered texts of the last edit: `ValueBefore` when the editor opened.
    QString ValueBefore, ValueAfter;

private:
    TGridUndoRedo* history(int gridIndex) const;
    int lastCol(int gridIndex) const;
    void changed(int gridIndex);
};

}  // namespace tvl
