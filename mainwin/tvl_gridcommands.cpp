// mainwin/tvl_gridcommands.cpp: the editing commands of the main window's grids (see the header).
#include "mainwin/tvl_gridcommands.h"

#include "exchange/tvl_cellfmt.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <vector>

namespace tvl {

// Carries out the editing of the four table grids: rows are inserted, copied, deleted, cleared,
// commented out, moved and sorted, edits are undone and redone, and edited cells are checked. The
// commands for the shown grid act on `current`, which `pageChanged` sets and which is negative on
// a page without a grid. The error marks live outside the grids, addressed by table, column and
// row, so a command that shifts rows must shift the marks as well, and do so before the undo
// history takes its point. Commands then raise the edit flag and report through `changed`. Free
// functions at the start filter typed and pasted text and look for repeated surface numbers.
int RetGRIDnumber(std::string_view gridName)
{
    if (gridName == "GETP") return indTableETP;
    for (int i = 0; i < kMainGridCount; ++i)
        if (kGridNames[std::size_t(i)] == gridName) return i;
    return -1;
}

int getCurrentGridViaPageControl(int pageIndex)
{
    // The page index doubles as the grid index, so the table tabs must stay together and in grid
    // order. Any other page gives -1, which the commands read as "no grid".
    return pageIndex >= tabIndexSURF && pageIndex <= tabIndexPLN ? pageIndex : -1;
}

QString OnGridUTF8KeyPress(int table, int col, const QString& key)
{
    // This test has to come before the general one, which would turn the comma into a point. In
    // the drawing table "1,5" becomes "1.5" in column 7 but "1;5" in column 11.
    if (key == QStringLiteral(",") && table >= indTableTKR && table <= indTablePLN && col >= 11 && col <= 13)
        return QStringLiteral(";");
    // "б" and "ю" sit on the comma and point keys of the Russian keyboard layout, so a decimal
    // point typed without switching the layout still arrives as one.
    if (key == QStringLiteral(",") || key == QStringLiteral("б") || key == QStringLiteral("ю"))
        return QStringLiteral(".");
    return key;
}

QString FilterGridText(int table, int col, const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) out += OnGridUTF8KeyPress(table, col, QString(ch));
    return out;
}

QString FilterGridBlockText(int table, int leftCol, const QString& text)
{
    QString out;
    int col = leftCol;
    QString cell;
    // A cell's text is filtered only when its end is reached, under the column it will land in.
    // With `leftCol` 10 in the technology table, "1,5", tab, "2,5", line end, "3,5" gives "1.5"
    // for column 10, "2;5" for column 11 and, back at column 10, "3.5".
    const auto flush = [&] {
        out += FilterGridText(table, col, cell);
        cell.clear();
    };
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\t')) {
            flush();
            out += ch;
            ++col;
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // The CR and LF of one line end both come here; the second finds an empty cell and
            // just passes through.
            flush();
            out += ch;
            col = leftCol;
        } else {
            cell += ch;
        }
    }
    // The last cell has no separator after it when the text doesn't end in a line end.
    flush();
    return out;
}

// --- duplicate surfaces ------------------------------------------------------------------------------
int FindDuplicateSurfRow(const TStringGridModel& GSURF)
{
    std::vector<std::string> seen;
    for (int r = 1; r < GSURF.rowCount(); ++r) {
        // A cell pasted from a CR LF text keeps its line end: a cell is read without the whitespace
        // around it, line ends included.
        const std::string id(trimWhitespace(GSURF.cell(iSURF_ID, r)));
        // Rows without a number are no duplicates of each other.
        if (id.empty()) continue;
        // A commented-out row is compared under a starred key, so a "5" there doesn't clash with
        // the "5" of an active row, while two commented-out rows with "5" do.
        const std::string key = (trimWhitespace(GSURF.cell(0, r)) == "*" ? "*" : "") + id;
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return r;
        seen.push_back(key);
    }
    // Row 0 is the header, so 0 is free to mean "no duplicate".
    return 0;
}

int MarkDuplicateSurf(TStringGridModel& GSURF, TGridCellMarks& marks)
{
    const int r = FindDuplicateSurfRow(GSURF);
    if (r == 0) return 0;
    marks.set(indTableSURF, iSURF_ID, r, 1);
    // The star makes the number differ: of two active rows with "5" the second becomes "*5", and
    // the next call finds no clash between them. A commented-out row keeps its number, so the next
    // call returns the same row again.
    if (trimWhitespace(GSURF.cell(0, r)) != "*") GSURF.setCell(iSURF_ID, r, "*" + GSURF.cell(iSURF_ID, r));
    return r;
}

// A false result means the project must not be saved. Only the first repeated row is reported and,
// unlike in `MarkDuplicateSurf`, the number in the cell is left as the user typed it.
bool CheckSurfNumbersBeforeSave(TMainWinController& ctl)
{
    const int r = FindDuplicateSurfRow(ctl.gridCells(indTableSURF));
    if (r == 0) return true;
    // The mark is set before the view is told to reload, so that it is there when the grid is
    // drawn again.
    ctl.model().errors().CheckGRIDsCellsArr().set(indTableSURF, iSURF_ID, r, 1);
    ctl.ports().view.showPage(indPageSURF);
    ctl.ports().view.gridsReloaded();
    ctl.messages().ShowTIRVELO_Warning(QStringLiteral("Dariz AZO <Препроцессор>"),
                                       QStringLiteral("ERROR!!! Surf is NOT UNIC: ") + QString::number(r) +
                                           QStringLiteral("\rНомер поверхности в строке ") + QString::number(r) +
                                           QStringLiteral(" таблицы <Поверхности> уже задан. Проект не сохранен."));
    return false;
}

int FindTKRDimLineInResults(const QStringList& lines, const QString& surfType, const QString& startSurf,
                            const QString& endSurf)
{
    bool ok1 = false, ok2 = false;
    const int nr = startSurf.trimmed().toInt(&ok1), kr = endSurf.trimmed().toInt(&ok2);
    // Both ends must be whole numbers; an empty or other text finds no line.
    if (!ok1 || !ok2) return -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        if (!l.contains(surfType)) continue;
        std::vector<int> ints;
        // Collects the first two runs of digits in the line, wherever they stand, digits inside
        // words included. A line "A 12 - 15 = 40" gives 12 and 15 and matches start 12, end 15,
        // but not start 15, end 12, as the order counts. Signs are not read.
        for (int p = 0; p < l.size() && ints.size() < 2;) {
            if (!l[p].isDigit()) {
                ++p;
                continue;
            }
            int q = p;
            while (q < l.size() && l[q].isDigit()) ++q;
            ints.push_back(l.mid(p, q - p).toInt());
            p = q;
        }
        if (ints.size() == 2 && ints[0] == nr && ints[1] == kr) return i;
    }
    return -1;
}

// --- debounce ---------------------------------------------------------------------------------------
TActionDebounce::TActionDebounce(Clock clock) : m_clock(std::move(clock)) {}

bool TActionDebounce::TVLActionListExecute(const QString& actionName)
{
    // Without a clock the time stays 0, the gap is 0 too, and every action is let through.
    const std::uint32_t now = m_clock ? m_clock() : 0;
    // Unsigned arithmetic: a tick count that wrapped around still gives the true gap.
    const std::uint32_t delta = now - LastActionTickCount;
    // Only the same action repeated within the pause is held back. A different action in between
    // resets the comparison, so A, B, A in quick succession all run.
    const bool suppressed = delta > 0 && delta < kPauseMs && actionName == LastActionName;
    // Name and time are stored for a suppressed call as well, so a steady stream of quick repeats
    // stays suppressed until a gap of at least `kPauseMs` occurs.
    LastActionName = actionName;
    LastActionTickCount = now;
    return !suppressed;
}

// --- commands ---------------------------------------------------------------------------------------
TGridCommands::TGridCommands(TMainWinController& c, TGridCommState& st)
    : ctl(c), state(st), techOps(&c.messages(), &c.model().errors().CheckGRIDsCellsArr(), &calcModeSelect)
{
    // The callbacks keep `this`, so this object must stay alive as long as the grids can change
    // their rows. Insertions and deletions renumber the rows, while a move only adds a point to
    // the history.
    for (int i = 0; i < kMainGridCount; ++i) {
        TStringGrid& g = ctl.grid(i);
        g.onColRowInserted = [this](TStringGrid& grid, bool isColumn, int, int) { GridNumeringRows(grid, isColumn); };
        g.onColRowDeleted = [this](TStringGrid& grid, bool isColumn, int, int) { GridNumeringRows(grid, isColumn); };
        g.onColRowMoved = [this, i](TStringGrid&, bool, int, int) { GridColRowMoved(i); };
    }
    // The technology table goes to the core through the per-operation calculation modes chosen
    // last (`techOps.CalcModeFunctionAddr`, none while no selection is in force).
    // Its axis query reads the model's drawing table, unloaded from the grid before each run.
    calcModeSelect.setDrawingTable(&c.model().aTKR());
    // The selection is looked up at each call, not stored here, so modes chosen or dropped later
    // take effect without setting the filter again. With none in force the cell's text passes
    // unchanged.
    ctl.calc().calcModeFilter = [this](const TTKR_TTR& t, std::string_view v, int c, int r) {
        return techOps.CalcModeFunctionAddr ? techOps.CalcModeFunctionAddr(t, v, c, r) : std::string(v);
    };
}

void TGridCommands::pageChanged(int pageIndex)
{
    current = getCurrentGridViaPageControl(pageIndex);
    // `current` turns negative on a page without a grid, while `LastActivePageIndex` still
    // remembers the last table shown.
    if (current >= 0) LastActivePageIndex = current;
}

TStringGrid* TGridCommands::CurrentGRID() { return current >= 0 ? &ctl.grid(current) : nullptr; }

// Null for an index outside the four grids. The const_cast lets the const queries `canUndo` and
// `canRedo` reach the container; they only read positions through it.
TGridUndoRedo* TGridCommands::history(int gridIndex) const
{
    if (gridIndex < 0 || gridIndex >= kMainGridCount) return nullptr;
    return const_cast<TGridUndoRedoContainer&>(ctl.undo()).getUndoRedoSystemContainer(gridIndex);
}

// The marks cover at most `kMarkCols` columns, so a wider table is clipped to that range.
int TGridCommands::lastCol(int gridIndex) const { return std::min(ctl.gridCells(gridIndex).colCount() - 1, kMarkCols); }

void TGridCommands::changed(int gridIndex)
{
    if (gridChanged) gridChanged(gridIndex);
}

// Asked before a command touches anything: a refused insertion must not leave the marks already
// shifted.
bool TGridCommands::IsValidAddRow(const TStringGrid& grid)
{
    if (grid.cells.rowCount() < kGridRowLimit) return true;
    ctl.messages().ShowTIRVELO_ERRMSG(ierrTableIsTooBig, QString());
    return false;
}

void TGridCommands::Grid_InsertExecute()
{
    TStringGrid* g = CurrentGRID();
    if (!g || !IsValidAddRow(*g)) return;
    // The new row goes below the current one; with no current row it goes directly below the
    // header.
    const int row = std::max(g->row(), 0);
    // The marks move before the row appears, so the history's point holds them in place.
    ChangeCheckGRIDsCellsArr(current, row + 1, 1);
    // The shift copies the marks downwards and leaves the old ones standing in the new row's
    // place. With the cursor in row 3, the marks of row 4 are now in row 5 and also still in row
    // 4, which has to start without any.
    ClearOneRowCheckGRIDsCellsArr(current, row + 1);
    if (InsertGridRow(*g, row)) g->setCurrent(g->col(), row + 1);
    ctl.setGRIDEDITFLAG_ON();
    changed(current);
}

void TGridCommands::Grid_CopyInsertUpExecute()
{
    TStringGrid* g = CurrentGRID();
    if (!g || !IsValidAddRow(*g)) return;
    const int row = g->row();
    // Unlike an insertion, a copy needs a data row as its source, so the header is refused.
    if (row < 1 || row > g->cells.lastRow()) return;
    ChangeCheckGRIDsCellsArr(current, row + 1, 1);
    ClearOneRowCheckGRIDsCellsArr(current, row + 1);
    // The copy is one step of the history: the empty row that the insertion shows for a moment gets
    // no point of its own, so one undo takes the whole copy away.
    const auto copy = [&] { InsertCopyGridRow(*g, row, TVLGridTableLeftLimit + 1); };
    TGridUndoRedo* h = ctl.undo().getUndoRedoSystemContainer(current);
    if (h)
        h->RunAsOneStep(copy);
    else
        copy();
    g->setCurrent(g->col(), row + 1);
    ctl.setGRIDEDITFLAG_ON();
    changed(current);
}

void TGridCommands::Grid_DeleteExecute()
{
    TStringGrid* g = CurrentGRID();
    // Deleting stops when the table is down to `TVLGridTableUpLimit` rows; clearing and commenting
    // out are still allowed at exactly that count.
    if (!g || g->cells.rowCount() <= TVLGridTableUpLimit) return;
    const int row = g->row();
    if (row < 1) return;
    // The marks close up over the deleted row first, so that a history point taken at the deletion
    // goes with the marks already in place.
    ChangeCheckGRIDsCellsArr(current, row, -1);
    DeleteGridRow(*g, row);
    ctl.setGRIDEDITFLAG_ON();
    changed(current);
}

void TGridCommands::Grid_ClearExecute()
{
    TStringGrid* g = CurrentGRID();
    if (!g || g->cells.rowCount() < TVLGridTableUpLimit) return;
    ClearGridRow(*g, g->row(), TVLGridTableLeftLimit);
    ClearOneRowCheckGRIDsCellsArr(current, g->row());
    // The point is taken after both the cells and their marks are cleared, so it records the
    // finished step.
    RefreshUndoRedo(current);
    ctl.setGRIDEDITFLAG_ON();
    changed(current);
}

void TGridCommands::Grid_CommentExecute()
{
    TStringGrid* g = CurrentGRID();
    if (!g || g->cells.rowCount() < TVLGridTableUpLimit) return;
    _SwithComment(*g, 0, g->row());
    ctl.setGRIDEDITFLAG_ON();
    changed(current);
}

void TGridCommands::_SwithComment(TStringGrid& grid, int col, int row)
{
    if (row < 1 || row > grid.cells.lastRow()) return;
    const bool commented = trimWhitespace(grid.cells.cell(col, row)) == "*";
    // Removing the star writes the row number back: row 7 goes from "7" to "*" and again to "7".
    // The row's data cells are not touched.
    grid.cells.setCell(col, row, commented ? std::to_string(row) : std::string("*"));
    // The grid is known here only by its name; an unknown name gives -1, for which no point is
    // made.
    RefreshUndoRedo(RetGRIDnumber(grid.name));
}

void TGridCommands::GridNumeringFirstColsRow(TStringGrid& grid)
{
    tvl::GridNumeringFirstColsRow(grid.cells, grid.name == kGridNames[indTableTTR]);
}

void TGridCommands::GridNumeringRows(TStringGrid& grid, bool isColumn)
{
    // Reached after the rows have already changed, so it also covers rows that were added without
    // asking `IsValidAddRow`.
    if (grid.cells.rowCount() >= kGridRowLimit) {
        ctl.messages().ShowTIRVELO_ERRMSG(ierrTableIsTooBig, QString());
        // Other grids go back below the limit, dropping empty rows from the end only: a row that
        // holds data is never lost. The technology grid keeps its rows.
        if (grid.name != kGridNames[indTableTTR])
            for (int r = grid.cells.lastRow(); r >= 1 && grid.cells.rowCount() >= kGridRowLimit; --r)
                if (IsGridRowEmpty(grid, r) && trimWhitespace(grid.cells.cell(0, r)) != "*") grid.cells.deleteRow(r);
    }
    // A change of columns leaves the row numbers valid.
    if (!isColumn) GridNumeringFirstColsRow(grid);
}

// --- marks ------------------------------------------------------------------------------------------
bool TGridCommands::MoveGridRow(int gridIndex, int fromRow, int toRow)
{
    if (gridIndex < 0 || gridIndex >= kMainGridCount) return false;
    TStringGrid& g = ctl.grid(gridIndex);
    const int last = g.cells.lastRow();
    // The header can be neither moved nor displaced, and a move onto itself makes no history point
    // and raises no edit flag.
    if (fromRow < 1 || toRow < 1 || fromRow > last || toRow > last || fromRow == toRow) return false;
    // The marks go first, so that the point `GridColRowMoved` makes when the grid reports the move
    // has them in their new rows.
    MoveRowCheckGRIDsCellsArr(gridIndex, fromRow, toRow);
    const int col = g.col();
    g.moveRow(fromRow, toRow);
    g.setCurrent(col, toRow);
    ctl.setGRIDEDITFLAG_ON();
    changed(gridIndex);
    return true;
}

void TGridCommands::GridColRowMoved(int gridIndex) { RefreshUndoRedo(gridIndex); }

void TGridCommands::MoveRowCheckGRIDsCellsArr(int table, int from, int to)
{
    // Marks exist only up to `kMarkRows`; a move that starts or ends beyond them leaves all marks
    // as they are.
    if (table < 0 || from == to || from < 1 || to < 1 || from > kMarkRows || to > kMarkRows) return;
    TGridCellMarks& m = ctl.model().errors().CheckGRIDsCellsArr();
    const int last = lastCol(table);
    std::vector<std::uint8_t> moved;
    for (int c = 1; c <= last; ++c) moved.push_back(m.get(table, c, from));
    // The moved row's marks are set aside and those in between slide one row towards the gap. From
    // 2 to 5, rows 3, 4 and 5 go to 2, 3 and 4, then the saved marks go to 5. From 5 to 2 the step
    // is -1 and the slide runs the other way.
    const int step = from < to ? 1 : -1;
    for (int r = from; r != to; r += step)
        for (int c = 1; c <= last; ++c) m.set(table, c, r, m.get(table, c, r + step));
    for (int c = 1; c <= last; ++c) m.set(table, c, to, moved[std::size_t(c - 1)]);
}

void TGridCommands::ChangeCheckGRIDsCellsArr(int table, int row, int dir)
{
    if (table < 0) return;
    TGridCellMarks& m = ctl.model().errors().CheckGRIDsCellsArr();
    const int last = lastCol(table);
    if (dir < 0) {
        // Runs upwards in row number so that each row is read before it is overwritten: after
        // deleting row 4, row 5 goes to 4, then 6 to 5.
        for (int r = std::max(row, 1); r < kMarkRows; ++r)
            for (int c = 1; c <= last; ++c) m.set(table, c, r, m.get(table, c, r + 1));
        // Nothing lies below the last row to move into it, so it would otherwise keep a second
        // copy of its marks.
        for (int c = 1; c <= last; ++c) m.set(table, c, kMarkRows, 0);
    } else {
        // An insertion must run from the bottom up, or one row's marks would be copied all the way
        // down. The last row's marks drop out, and `row` itself keeps its old ones for the caller
        // to clear.
        for (int r = kMarkRows; r > std::max(row, 1); --r)
            for (int c = 1; c <= last; ++c) m.set(table, c, r, m.get(table, c, r - 1));
    }
}

void TGridCommands::ClearOneRowCheckGRIDsCellsArr(int table, int row)
{
    if (table < 0) return;
    for (int c = 1; c <= lastCol(table); ++c) ctl.model().errors().CheckGRIDsCellsArr().set(table, c, row, 0);
}

// --- selection and one-row copy ---------------------------------------------------------------------
void TGridCommands::ActionClearSelectionExecute(int tag)
{
    TStringGrid* g = CurrentGRID();
    if (!g || tag < 0) return;
    const TGridRect r = g->selection();
    // The number column is the row's mark ("*" leaves the row out of the calculation): a block
    // that reaches into it changes only the data cells.
    for (int row = std::max(r.top, 1); row <= r.bottom; ++row)
        for (int col = std::max(r.left, std::max(g->fixedCols, 1)); col <= r.right; ++col) {
            // `tag` picks the change: 0 empties the cell, 1 appends a star, a higher value removes
            // the first star. "12" becomes "12*" with 1 and "12" again with 2; a cell without a
            // star is left alone.
            std::string t = g->cells.cell(col, row);
            if (tag == 0)
                t.clear();
            else if (tag == 1)
                t += '*';
            else if (const auto star = t.find('*'); star != std::string::npos)
                t.erase(star, 1);
            g->cells.setCell(col, row, std::move(t));
        }
    // One point after the change, so that a single undo gives back every cleared cell.
    RefreshUndoRedo(current);
    ctl.setGRIDEDITFLAG_ON();
    changed(current);
}

void TGridCommands::ActionCopyGridRowExecute()
{
    if (TStringGrid* g = CurrentGRID()) CopyOneGridRow(state, *g);
}

void TGridCommands::ActionInsertCopyedRowExecute()
{
    TStringGrid* g = CurrentGRID();
    // The same condition as in `ActionInsertCopyedRowUpdate`, checked again so that a call made
    // while the command should be disabled does nothing.
    if (!g || !InsertCopyedOneGridRowUpdate(state, *g)) return;
    InsertCopyedOneGridRow(state, *g);
    RefreshUndoRedo(current);
    ctl.setGRIDEDITFLAG_ON();
    changed(current);
}

bool TGridCommands::ActionInsertCopyedRowUpdate()
{
    const TStringGrid* g = CurrentGRID();
    return g && InsertCopyedOneGridRowUpdate(state, *g);
}

// --- sorts, undo, redo ------------------------------------------------------------------------------
void TGridCommands::ActionGirdTTR_NopSortExecute()
{
    if (ctl.messages().ShowTIRVELO_Confirmation(
            kTvlShortCaption, QStringLiteral("Будет проведена сортировка таблицы <Технология> по номерам операций")) !=
        kAnswerYes)
        return;
    // A point on each side of the sort: the first holds the rows as they stand now, the second the
    // sorted order, so one undo brings back exactly the order before. The sort works on the
    // technology table whichever page is shown.
    RefreshUndoRedo(indTableTTR);
    if (techOps.SortTTR_NOPcolumn(ctl.gridCells(indTableTTR))) ctl.setGRIDEDITFLAG_ON();
    RefreshUndoRedo(indTableTTR);
    changed(indTableTTR);
}

void TGridCommands::ActionGirdSURF_GroupSortExecute()
{
    if (ctl.messages().ShowTIRVELO_Confirmation(
            kTvlShortCaption, QStringLiteral("Будет проведена сортировка таблицы <Поверхности> по группам")) !=
        kAnswerYes)
        return;
    RefreshUndoRedo(indTableSURF);
    // The edit flag follows the sort's own result, while the points around it are taken in either
    // case.
    if (techOps.SortSURF_GROUPcolumn(ctl.gridCells(indTableSURF))) ctl.setGRIDEDITFLAG_ON();
    RefreshUndoRedo(indTableSURF);
    changed(indTableSURF);
}

void TGridCommands::RefreshUndoRedo(int gridIndex)
{
    TGridUndoRedo* h =
        gridIndex >= 0 && gridIndex < kMainGridCount ? ctl.undo().getUndoRedoSystemContainer(gridIndex) : nullptr;
    // Nothing is recorded while the history is frozen. A wrong index or a grid without a history
    // is passed over silently, so callers need no check of their own.
    if (h && !h->UndoRedoFreezeState) h->CreateGridControlPoint();
}

void TGridCommands::ensureHistories()
{
    for (int i = 0; i < kMainGridCount; ++i)
        if (!ctl.undo().getUndoRedoSystemContainer(i)) ctl.addUndoHistory(i);
}

void TGridCommands::Grid_UndoExecute()
{
    const int k = getCurrentGridViaPageControl(current);
    // Checked before the container is used, since a grid may have no history yet.
    if (k < 0 || ctl.undo().getUndoRedoSystemIndex(k) < 0) return;
    ctl.undo().getUndoRedoSystemContainer(k)->UndoExecute();
    // An undo changes the table's contents too, so it counts as an edit like any other.
    ctl.setGRIDEDITFLAG_ON();
    changed(k);
}

void TGridCommands::Grid_RedoExecute()
{
    const int k = getCurrentGridViaPageControl(current);
    if (k < 0 || ctl.undo().getUndoRedoSystemIndex(k) < 0) return;
    ctl.undo().getUndoRedoSystemContainer(k)->RedoExecute();
    ctl.setGRIDEDITFLAG_ON();
    changed(k);
}

bool TGridCommands::canUndo() const
{
    const TGridUndoRedo* h = current >= 0 ? history(current) : nullptr;
    // The index is that of the point now shown. With three points and index 2 there is something
    // to undo and nothing to redo; at index 0 it is the reverse.
    return h && h->CurrentIndex() > 0;
}

bool TGridCommands::canRedo() const
{
    const TGridUndoRedo* h = current >= 0 ? history(current) : nullptr;
    return h && h->CurrentIndex() < h->pointCount() - 1;
}

// --- cell editing -----------------------------------------------------------------------------------
void TGridCommands::GRIDEditingDone(int gridIndex, int col, int row)
{
    if (gridIndex < 0 || gridIndex >= kMainGridCount) {
        ctl.messages().ShowTIRVELO_Warning(QStringLiteral("Внутренняя ошибка системы: Неверный Sender для контроля: ") +
                                           QString::number(gridIndex) + QStringLiteral(":GRIDEditingDone"));
        return;
    }
    TStringGrid& g = ctl.grid(gridIndex);
    // Column 0 holds the row numbers and row 0 the titles; neither is a cell the user edits as
    // data.
    if (col < 1 || row < 1) {
        ctl.messages().ShowTIRVELO_Warning(QStringLiteral("Внутренняя ошибка системы: Неверный Sender для контроля: ") +
                                           QString::fromStdString(g.name));
        return;
    }
    // The check gets a copy of the text, and the cell is not written back here: a wrong value
    // stays in the grid, marked, for the user to correct.
    std::string text = g.cells.cell(col, row);
    const CellCheck r = CheckCellValueByFMTset(text, gridIndex, col, row);
    if (r.code != 0) {
        ctl.calc().SetGridErrorsToTIRVELOx_WarnErr(gridIndex, r.code, col, row, r.message);
        ctl.model().errors().CheckGRIDsCellsArr().set(gridIndex, col, row, 1);
        // The message is taken from the last warning after the error has been handed over, and
        // converted from code page 866 for display.
        if (messagesArea.showCellError)
            messagesArea.showCellError(QString::fromStdString(CP866ToUTF8(ctl.lastWarning().warn_errMSG)).trimmed());
    } else {
        ctl.model().errors().CheckGRIDsCellsArr().set(gridIndex, col, row, 0);
        // Only a message that came from a grid check is removed; a warning of another origin stays
        // on show although this cell is now in order.
        if (ctl.lastWarning().errCODE == "GRID") {
            ctl.lastWarning().clear();
            if (messagesArea.clearCellError) messagesArea.clearCellError();
        }
    }
    // Leaving a cell with its value unchanged doesn't make the project edited, but `changed` is
    // still reported, as the cell's mark may have changed.
    if (ValueBefore != ValueAfter) ctl.setGRIDEDITFLAG_ON();
    changed(gridIndex);
}

}  // namespace tvl
