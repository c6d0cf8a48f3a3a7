// gridsvc/tvl_gridundo.h: undo and redo of the main window's table grids. Each grid has a history
// of control points, each a full copy of the grid's texts (one comma text per row) and of the
// grid's cell error marks. The history takes over the grid's edit, row-delete and row-insert events
// so that every change adds a point. A change made after undo steps drops the undone points, so
// undo and redo walk exactly the tables the user made, in order.
#pragma once

#include "gridsvc/componentscommfunc.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvl {

/// The part of an action (a menu command, a tool button) that the history drives.
class ActionPort {
public:
    virtual ~ActionPort() = default;
    virtual void setEnabled(bool on) = 0;
};

/// The row's cells as one comma text: items separated by ","; an item that is empty or holds
/// blanks, control characters, commas or double quotes is enclosed in double quotes (inner
/// quotes doubled), so that `fromCommaText` gives back exactly the same cells.
std::string toCommaText(const std::vector<std::string>& items);
std::vector<std::string> fromCommaText(const std::string& text);

/// One control point's texts: one comma text per grid row, the header row first.
using TUndo = std::vector<std::string>;
/// One table of cell error marks, columns 1..42 by rows 1..1601.
using TCheckCellsCopy = std::vector<std::uint8_t>;
using TUcheck = std::vector<TCheckCellsCopy>;

class TGridUndoRedo {
public:
    /// `CreateTIRVELOGridUndoRedoActionSystem`: takes over the grid's events and starts the
    /// history with one point. `ManagedGridID` is the grid's table among the cell marks (0..4) or
    /// -1; `marks` may be none only when the id is -1. The grid, the actions and the marks must
    /// outlive the history.
    TGridUndoRedo(TStringGrid& grid, int ManagedGridID, ActionPort* actionUndo, ActionPort* actionRedo,
                  TGridCellMarks* marks);
    /// `FreeGridUndoRedoActionSystem`: gives the grid its own events back.
    ~TGridUndoRedo();
    TGridUndoRedo(const TGridUndoRedo&) = delete;
    TGridUndoRedo& operator=(const TGridUndoRedo&) = delete;

    void UndoExecute();
    void RedoExecute();
    void EnableUndoRedoActions();
    void InitGridUndoRedoSystem();
    void CreateGridControlPoint();
    void LoadControlPoint(int index);
    /// Runs `change` as one step of the history: the grid's own row handlers still run for every
    /// row it inserts or deletes, but a single point is added, after the whole change (none while
    /// the history is frozen).
    void RunAsOneStep(const std::function<void()>& change);

    /// While set, the history ignores every grid change (the main window fills the grid).
    bool UndoRedoFreezeState = false;

    int CurrentIndex() const { return m_CurrentIndex; }
    int pointCount() const { return int(U.size()); }
    TStringGrid& ManagedGrid() { return m_grid; }
    int ManagedGridID() const { return m_id; }

private:
    void ReplaceMethods();
    void RestoreMethods();
    void UndoRedoGridValidateEntry(TStringGrid& grid, int col, int row, const std::string& oldText,
                                   std::string& newText);
    void UndoRedoGridColRowDeleted(TStringGrid& grid, bool isColumn, int sIndex, int tIndex);
    void UndoRedoGridColRowInserted(TStringGrid& grid, bool isColumn, int sIndex, int tIndex);

    TStringGrid& m_grid;
    int m_id;
    ActionPort* m_actionUndo;
    ActionPort* m_actionRedo;
    TGridCellMarks* m_marks;
    std::vector<TUndo> U;
    TUcheck Ucheck;
    int m_CurrentIndex = -1;
    bool UndoRedoExecuteState = false;
    TStringGrid::ValidateEntry SavedprocGridValidateEntry;
    TStringGrid::ColRowMoved SavedprocGridColRowDeleted;
    TStringGrid::ColRowMoved SavedprocGridColRowInserted;
};

/// The highest undo index: surfaces 0, part dimensions 1, technology 2, stage plan 3, 4 free.
constexpr int MaxUndoRedoSystem = 4;

/// `GridUndoRedo`: one history slot per grid. A bad or empty index is reported through
/// `showError` (caption, text), which the program binds to its error message.
class TGridUndoRedoContainer {
public:
    using ErrorPort = std::function<void(const QString& caption, const QString& text)>;
    TGridUndoRedoContainer(TGridCellMarks* marks, ErrorPort showError);

    /// Replaces the history in slot `index` by a new one for the grid; none for a bad index.
    TGridUndoRedo* AddTIRVELOGridToUndoRedoSystemContainer(int index, TStringGrid& grid, ActionPort* actionUndo,
                                                           ActionPort* actionRedo);
    /// The history in the slot, or none (a bad index is reported).
    TGridUndoRedo* getUndoRedoSystemContainer(int index);
    /// The index when its slot holds a history; otherwise reports and gives -1.
    int getUndoRedoSystemIndex(int index);
    /// Frees the history in the slot (the grid gets its own events back).
    void setOffUndoRedoSystemViaIndex(int index);

private:
    void reportBadIndex(int index);
    TGridCellMarks* m_marks;
    ErrorPort m_showError;
    std::array<std::unique_ptr<TGridUndoRedo>, MaxUndoRedoSystem + 1> GridUndoRedo;
};

}  // namespace tvl
