// gridsvc/tvl_stringgrid_view.h: the Qt face of a string grid. `TStringGridItemModel` shows a
// `TStringGrid` (with its error marks and cell hints) and routes confirmed edits through the grid,
// so that the grid's events (and an undo history listening to them) see every edit.
// `TStringGridView` is the table view that forwards the cell keys Esc, Ctrl+C and Ctrl+V to the
// grid routines and copies and pastes the selected block through the clipboard.
#pragma once

#include "model/tvl_grid_itemmodel.h"
#include "gridsvc/componentscommfunc.h"
#include "gridsvc/tnvx_grids_hint.h"
#include "gridsvc/tvl_gridundo.h"

#include <QKeySequence>
#include <QList>
#include <QTableView>

#include <functional>

class QAction;

namespace tvl {

class TStringGridItemModel : public TGridItemModel {
    Q_OBJECT
public:
    TStringGridItemModel(TStringGrid& grid, const TGridCellMarks* marks, int table, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    TStringGrid& grid() { return m_sgrid; }
    /// While set, every cell answers the tool-tip request with its hint.
    bool cellHints = false;

private:
    TStringGrid& m_sgrid;
    TGridsHint m_hints;
};

/// The Qt question box of the paste routine.
class TMessageBoxQuestion : public GridQuestionPort {
public:
    explicit TMessageBoxQuestion(QWidget* parent) : m_parent(parent) {}
    bool askYesNo(const QString& caption, const QString& text) override;

private:
    QWidget* m_parent;
};

/// An action driven by an undo history.
class TQActionPort : public ActionPort {
public:
    explicit TQActionPort(QAction& action) : m_action(action) {}
    void setEnabled(bool on) override;

private:
    QAction& m_action;
};

class TStringGridView : public QTableView {
    Q_OBJECT
public:
    /// Shows the grid through `model` (which must show the same grid); the state and the
    /// question port are shared by all grids of a window and must outlive the view.
    TStringGridView(TStringGridItemModel& model, TGridCommState& state, GridQuestionPort& ask,
                    QWidget* parent = nullptr);
    TStringGridItemModel& gridModel() { return m_model; }
    /// Copies the view's cursor and selection into the grid.
    void syncToGrid();
    /// Shows the grid's rows again and puts the view's cursor where the grid's is.
    void syncFromGrid();
    /// Applied to a pasted block (its left column and its text) before it goes into the cells;
    /// none leaves the text as it is.
    std::function<QString(int leftCol, const QString& text)> pasteFilter;
    /// A command of the window reached from the grid by its keys (undo, redo, inserting and
    /// deleting rows) while no cell is being edited; the cell editor keeps its own keys.
    struct KeyCommand {
        QList<QKeySequence> keys;
        std::function<void()> run;
    };
    QList<KeyCommand> keyCommands;

signals:
    /// Cells changed outside the cell editor (the switch-off mark of Ctrl+C, a paste).
    void cellsChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    /// The grid's cursor is put on the edited cell before the edit is written, so that the edit's
    /// check, and whatever it refreshes, keeps the cursor where the user typed.
    void commitData(QWidget* editor) override;
    /// Enter ends the edit and goes on to the next cell of the row, as Tab does.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void copyBlock();
    void pasteBlock();
    /// Runs the key command the key belongs to; false when it belongs to none.
    bool runKeyCommand(const QKeyEvent* e);
    TStringGridItemModel& m_model;
    TGridCommState& m_state;
    GridQuestionPort& m_ask;
};

/// `TGridsHint.GridsInitHintSystem`: gives each of the four main grids (none allowed) its table's
/// hint and switches its per-cell hints on.
void GridsInitHintSystem(TStringGridView* GSURF, TStringGridView* GTKR, TStringGridView* GTTR, TStringGridView* GPLN);

}  // namespace tvl
