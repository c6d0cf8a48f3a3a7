// gridsvc/tvl_gridundo.cpp: the per-grid undo histories and their container.
#include "gridsvc/tvl_gridundo.h"

#include <algorithm>

namespace tvl {

// --- comma text --------------------------------------------------------------------------------

std::string toCommaText(const std::vector<std::string>& items)
{
    // Cells are joined left to right, and quoting is decided per cell. The cells a, an empty one
    // and x"y give a,"","x""y". An empty list gives an empty text, which fromCommaText reads as
    // one empty item, so a row needs at least one cell to come back unchanged.
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        const std::string& s = items[i];
        const bool quote = s.empty() || std::any_of(s.begin(), s.end(), [](char ch) {
                               // Without the cast, bytes above 127 would be negative where char is
                               // signed, and every non-ASCII text would count as holding control
                               // characters.
                               return static_cast<unsigned char>(ch) <= ' ' || ch == ',' || ch == '"';
                           });
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char ch : s) {
            if (ch == '"') out += '"';
            out += ch;
        }
        out += '"';
    }
    return out;
}

// Reads one item per pass, and the end is tested only after an item is stored. So a text ending in
// a comma yields a last empty item ("a," gives a and an empty one), and an empty text yields one
// empty item.
std::vector<std::string> fromCommaText(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (true) {
        std::string item;
        if (p < n && text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    // A doubled quote is one quote character of the item; a single one ends the
                    // quoted part. For "x""y" the loop collects x, then one quote, then y.
                    if (p + 1 < n && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
            while (p < n && text[p] != ',') ++p;  // nothing stands between a closing quote and ","
        } else {
            while (p < n && text[p] != ',') item += text[p++];
        }
        items.push_back(std::move(item));
        if (p >= n) break;
        ++p;  // the ","
    }
    return items;
}

// --- TGridUndoRedo -----------------------------------------------------------------------------

TGridUndoRedo::TGridUndoRedo(TStringGrid& grid, int ManagedGridID, ActionPort* actionUndo, ActionPort* actionRedo,
                             TGridCellMarks* marks)
    : m_grid(grid), m_id(marks ? ManagedGridID : -1), m_actionUndo(actionUndo), m_actionRedo(actionRedo), m_marks(marks)
{
    // The handlers are taken over before the first point is made. Without marks the id was forced
    // to -1 above, and every use of m_marks is guarded by that id, so a null pointer is never
    // followed.
    ReplaceMethods();
    InitGridUndoRedoSystem();
}

TGridUndoRedo::~TGridUndoRedo() { RestoreMethods(); }

// Keeps the grid's own handlers, which the replacements call in turn. The lambdas hold this, so
// the object must stay at its address and the destructor must take them out again.
void TGridUndoRedo::ReplaceMethods()
{
    SavedprocGridValidateEntry = m_grid.onValidateEntry;
    SavedprocGridColRowDeleted = m_grid.onColRowDeleted;
    SavedprocGridColRowInserted = m_grid.onColRowInserted;
    m_grid.onValidateEntry = [this](TStringGrid& g, int c, int r, const std::string& o, std::string& n) {
        UndoRedoGridValidateEntry(g, c, r, o, n);
    };
    m_grid.onColRowDeleted = [this](TStringGrid& g, bool isCol, int s, int t) {
        UndoRedoGridColRowDeleted(g, isCol, s, t);
    };
    m_grid.onColRowInserted = [this](TStringGrid& g, bool isCol, int s, int t) {
        UndoRedoGridColRowInserted(g, isCol, s, t);
    };
}

void TGridUndoRedo::RestoreMethods()
{
    m_grid.onValidateEntry = SavedprocGridValidateEntry;
    m_grid.onColRowDeleted = SavedprocGridColRowDeleted;
    m_grid.onColRowInserted = SavedprocGridColRowInserted;
}

// Also usable to restart a history: the current table becomes the only point. The index must be -1
// before the point is made, so that nothing counts as shown and the point is stored without
// comparison.
void TGridUndoRedo::InitGridUndoRedoSystem()
{
    U.clear();
    Ucheck.clear();
    m_CurrentIndex = -1;
    CreateGridControlPoint();
    UndoRedoExecuteState = false;
    UndoRedoFreezeState = false;
}

// Takes a full copy of the texts and, for a grid with a marks table, of its marks, then appends it
// unless it equals the point shown. U and Ucheck run in parallel, with the same index for the same
// point; with id -1 Ucheck stays empty.
void TGridUndoRedo::CreateGridControlPoint()
{
    TUndo point;
    const TStringGridModel& cells = m_grid.cells;
    point.reserve(std::size_t(cells.rowCount()));
    for (int r = 0; r < cells.rowCount(); ++r) {
        std::vector<std::string> row;
        row.reserve(std::size_t(cells.colCount()));
        for (int c = 0; c < cells.colCount(); ++c) row.push_back(cells.cell(c, r));
        point.push_back(toCommaText(row));
    }
    TCheckCellsCopy copy;
    if (m_id != -1) {
        // Marks lie column after column in one flat array, counted from 0 while the marks count
        // from 1. With 1601 rows, column 2 row 3 lands at 1 * 1601 + 2 = 1603. LoadControlPoint
        // uses the same formula, so both must change together.
        copy.resize(std::size_t(kMarkCols) * kMarkRows);
        for (int c = 1; c <= kMarkCols; ++c)
            for (int r = 1; r <= kMarkRows; ++r)
                copy[std::size_t(c - 1) * kMarkRows + std::size_t(r - 1)] = m_marks->get(m_id, c, r);
    }
    const bool shown = m_CurrentIndex >= 0 && m_CurrentIndex < int(U.size());
    // A point equal to the one shown is no change (a sort that kept the order, a cleared empty
    // row): it would only make an undo step that shows nothing.
    if (shown && U[std::size_t(m_CurrentIndex)] == point &&
        (m_id == -1 || Ucheck[std::size_t(m_CurrentIndex)] == copy)) {
        EnableUndoRedoActions();
        return;
    }
    // A change made after undo steps starts a new branch: the undone points go, so that the next
    // undo shows the table the change was made on. Kept after the new point, an undo would bring
    // back a table the user had left (a deleted row vanishing again with the new edit undone).
    if (shown) {
        // With five points and index 2 shown, points 3 and 4 go, the new one becomes point 3, and
        // redo has nothing left to show.
        U.resize(std::size_t(m_CurrentIndex) + 1);
        if (m_id != -1) Ucheck.resize(std::size_t(m_CurrentIndex) + 1);
    }
    U.push_back(std::move(point));
    m_CurrentIndex = int(U.size()) - 1;
    if (m_id != -1) Ucheck.push_back(std::move(copy));
    EnableUndoRedoActions();
}

// Only shows the point: the caller moves m_CurrentIndex first and refreshes the actions
// afterwards. An index outside the history leaves the grid as it is.
void TGridUndoRedo::LoadControlPoint(int index)
{
    if (index < 0 || index >= int(U.size())) return;
    // While this is set, the row handlers add no point. That matters here because point refers
    // into U, and a push or a resize of U could leave the reference dangling.
    UndoRedoExecuteState = true;
    const TUndo& point = U[std::size_t(index)];
    TStringGridModel& cells = m_grid.cells;
    // Emptying everything first matters for rows with fewer items than the header: the loop below
    // does not write their remaining cells, which would otherwise keep the old table's text.
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < cells.colCount(); ++c) cells.setCell(c, r, {});
    cells.setRowCount(int(point.size()));
    // The column count is the number of header items. Counting the commas of the header text
    // instead would add a column for every title that holds a comma.
    if (!point.empty()) cells.setColCount(int(fromCommaText(point.front()).size()));
    for (int r = 0; r < int(point.size()); ++r) {
        const std::vector<std::string> items = fromCommaText(point[std::size_t(r)]);
        for (int c = 0; c < cells.colCount() && c < int(items.size()); ++c) cells.setCell(c, r, items[std::size_t(c)]);
    }
    if (m_id != -1) {
        const TCheckCellsCopy& copy = Ucheck[std::size_t(index)];
        for (int c = 1; c <= kMarkCols; ++c)
            for (int r = 1; r <= kMarkRows; ++r)
                m_marks->set(m_id, c, r, copy[std::size_t(c - 1) * kMarkRows + std::size_t(r - 1)]);
    }
    m_grid.setCurrent(m_grid.col(), m_grid.row());
    UndoRedoExecuteState = false;
}

// Undo needs an earlier point and redo a later one. With three points, index 0 allows only redo,
// index 1 both, index 2 only undo. Either action may be null.
void TGridUndoRedo::EnableUndoRedoActions()
{
    if (m_actionUndo) m_actionUndo->setEnabled(m_CurrentIndex > 0);
    if (m_actionRedo) m_actionRedo->setEnabled(m_CurrentIndex < int(U.size()) - 1);
}

// Point 0 is the starting table, so undo stops there. The actions are refreshed even when no step
// was made.
void TGridUndoRedo::UndoExecute()
{
    if (m_CurrentIndex > 0) {
        m_grid.closeEditor();
        --m_CurrentIndex;
        LoadControlPoint(m_CurrentIndex);
    }
    EnableUndoRedoActions();
}

void TGridUndoRedo::RedoExecute()
{
    // Guarded here as well as by the action's state: a redo past the last point has nothing to show.
    if (m_CurrentIndex < int(U.size()) - 1) {
        m_grid.closeEditor();
        ++m_CurrentIndex;
        LoadControlPoint(m_CurrentIndex);
    }
    EnableUndoRedoActions();
}

void TGridUndoRedo::UndoRedoGridValidateEntry(TStringGrid& grid, int col, int row, const std::string& oldText,
                                              std::string& newText)
{
    if (UndoRedoFreezeState) return;
    // The grid's own handler goes first because it may rewrite newText. Comparison and point then
    // use the final text: if 5 is edited to 7 and the handler puts 5 back, no point is added.
    if (SavedprocGridValidateEntry) SavedprocGridValidateEntry(grid, col, row, oldText, newText);
    if (oldText != newText) {
        // The point must show the new text, which the grid writes only after validation.
        const std::string keep = grid.cells.cell(col, row);
        grid.cells.setCell(col, row, newText);
        CreateGridControlPoint();
        grid.cells.setCell(col, row, keep);
    }
}

// Sets the flag that silences the row handlers, so inserting three rows gives one point instead of
// three. The former value is restored rather than false, so a call inside another step leaves the
// outer step's flag set. A change that alters nothing adds no point, since CreateGridControlPoint
// compares first.
void TGridUndoRedo::RunAsOneStep(const std::function<void()>& change)
{
    const bool loading = UndoRedoExecuteState;
    UndoRedoExecuteState = true;
    change();
    UndoRedoExecuteState = loading;
    if (!UndoRedoFreezeState) CreateGridControlPoint();
}

// The saved handler runs before the point is taken, so whatever it changes in the grid belongs to
// the same step.
void TGridUndoRedo::UndoRedoGridColRowDeleted(TStringGrid& grid, bool isColumn, int sIndex, int tIndex)
{
    if (UndoRedoFreezeState) return;
    if (SavedprocGridColRowDeleted) SavedprocGridColRowDeleted(grid, isColumn, sIndex, tIndex);
    if (!UndoRedoExecuteState) CreateGridControlPoint();
}

void TGridUndoRedo::UndoRedoGridColRowInserted(TStringGrid& grid, bool isColumn, int sIndex, int tIndex)
{
    if (UndoRedoFreezeState) return;
    if (SavedprocGridColRowInserted) SavedprocGridColRowInserted(grid, isColumn, sIndex, tIndex);
    if (!UndoRedoExecuteState) CreateGridControlPoint();
}

// --- container ---------------------------------------------------------------------------------

TGridUndoRedoContainer::TGridUndoRedoContainer(TGridCellMarks* marks, ErrorPort showError)
    : m_marks(marks), m_showError(std::move(showError))
{
}

void TGridUndoRedoContainer::reportBadIndex(int index)
{
    if (m_showError)
        m_showError(QStringLiteral("«A'TIRVELO-Норлит ВХ»"),
                    QStringLiteral("Ошибка модуля Undo/Redo. Неверный индекс:") + QString::number(index));
}

// A bad index returns null without a report, unlike the getters. The slot owns the history, so the
// returned pointer is valid only until the slot is replaced or freed.
TGridUndoRedo* TGridUndoRedoContainer::AddTIRVELOGridToUndoRedoSystemContainer(int index, TStringGrid& grid,
                                                                               ActionPort* actionUndo,
                                                                               ActionPort* actionRedo)
{
    if (index < 0 || index > MaxUndoRedoSystem) return nullptr;
    // The old history must go before the new one is built. Otherwise, on the same grid, the new
    // one would save the old one's handlers as the grid's own, and the old destructor would then
    // remove the new handlers.
    setOffUndoRedoSystemViaIndex(index);
    // The slot index is also the number of the grid's marks table.
    GridUndoRedo[std::size_t(index)] = std::make_unique<TGridUndoRedo>(grid, index, actionUndo, actionRedo, m_marks);
    return GridUndoRedo[std::size_t(index)].get();
}

TGridUndoRedo* TGridUndoRedoContainer::getUndoRedoSystemContainer(int index)
{
    if (index < 0 || index > MaxUndoRedoSystem) {
        reportBadIndex(index);
        return nullptr;
    }
    // An empty slot gives null without a report, so callers must test the result.
    return GridUndoRedo[std::size_t(index)].get();
}

// Stricter than getUndoRedoSystemContainer: an empty slot is reported too.
int TGridUndoRedoContainer::getUndoRedoSystemIndex(int index)
{
    if (index < 0 || index > MaxUndoRedoSystem || !GridUndoRedo[std::size_t(index)]) {
        reportBadIndex(index);
        return -1;
    }
    return index;
}

void TGridUndoRedoContainer::setOffUndoRedoSystemViaIndex(int index)
{
    if (index < 0 || index > MaxUndoRedoSystem) return;
    // Destroying the history puts the grid's handlers back, so the grid must still exist here. An
    // empty slot is left as it is.
    GridUndoRedo[std::size_t(index)].reset();
}

}  // namespace tvl
