// gridsvc/tvl_stringgrid_view.cpp: the Qt item model and table view of a string grid.
#include "gridsvc/tvl_stringgrid_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>

#include <climits>

namespace tvl {

TStringGridItemModel::TStringGridItemModel(TStringGrid& grid, const TGridCellMarks* marks, int table, QObject* parent)
    : TGridItemModel(grid.cells, marks, table, parent), m_sgrid(grid)
{
}

QVariant TStringGridItemModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ToolTipRole && index.isValid() && cellHints) {
        QString hint;
        m_hints.CellHint(m_sgrid, index.column(), index.row() + 1, hint);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    return TGridItemModel::data(index, role);
}

QVariant TStringGridItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && cellHints) {
        QString hint;
        m_hints.CellHint(m_sgrid, section, 0, hint);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    return TGridItemModel::headerData(section, orientation, role);
}

bool TStringGridItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    // The same text again is no edit: no point in the history, the project stays unmodified.
    if (value.toString().toStdString() == m_sgrid.cells.cell(index.column(), index.row() + 1)) return true;
    const int rowsBefore = m_sgrid.cells.rowCount();
    m_sgrid.confirmEdit(index.column(), index.row() + 1, value.toString().toStdString());
    if (m_sgrid.cells.rowCount() != rowsBefore)
        reload();
    else
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

bool TMessageBoxQuestion::askYesNo(const QString& caption, const QString& text)
{
    return QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TQActionPort::setEnabled(bool on) { m_action.setEnabled(on); }

TStringGridView::TStringGridView(TStringGridItemModel& model, TGridCommState& state, GridQuestionPort& ask,
                                 QWidget* parent)
    : QTableView(parent), m_model(model), m_state(state), m_ask(ask)
{
    setModel(&model);
}

void GridsInitHintSystem(TStringGridView* GSURF, TStringGridView* GTKR, TStringGridView* GTTR, TStringGridView* GPLN)
{
    for (TStringGridView* v : {GSURF, GTKR, GTTR, GPLN}) {
        if (!v) continue;
        v->setToolTip(TGridsHint::GridHint(v->gridModel().grid()));
        v->gridModel().cellHints = true;
    }
}

void TStringGridView::syncToGrid()
{
    TStringGrid& g = m_model.grid();
    const QModelIndex cur = currentIndex();
    const QModelIndexList sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (sel.size() > 1) {
        TGridRect r{INT_MAX, INT_MAX, -1, -1};
        for (const QModelIndex& i : sel) {
            r.left = std::min(r.left, i.column());
            r.right = std::max(r.right, i.column());
            r.top = std::min(r.top, i.row() + 1);
            r.bottom = std::max(r.bottom, i.row() + 1);
        }
        g.setSelection(r);
    } else if (cur.isValid()) {
        g.setCurrent(cur.column(), cur.row() + 1);
    }
    g.editorMode = state() == QAbstractItemView::EditingState;
}

void TStringGridView::syncFromGrid()
{
    const TStringGrid& g = m_model.grid();
    const int rows = m_model.rowCount(), cols = m_model.columnCount();
    if (verticalHeader()->count() == rows && horizontalHeader()->count() == cols) {
        // The same rows and columns: the cells, read from the grid as they are drawn, are drawn
        // again in place. A reset would close the open cell editor (the key that ended an edit
        // would then leave the grid) and forget the hidden rows of the row filter.
        viewport()->update();
        horizontalHeader()->viewport()->update();
    } else {
        m_model.reload();
    }
    const QModelIndex want = m_model.index(g.row() - 1, g.col());
    if (want != currentIndex()) setCurrentIndex(want);
}

void TStringGridView::commitData(QWidget* editor)
{
    syncToGrid();
    QTableView::commitData(editor);
}

void TStringGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    QTableView::closeEditor(editor, hint);
    if (!enter) return;
    const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
    if (next.isValid()) setCurrentIndex(next);
}

bool TStringGridView::runKeyCommand(const QKeyEvent* e)
{
    if (state() == EditingState) return false;
    // A symbol typed with Shift ("+" on most layouts) or on the keypad counts as its plain key.
    const QKeySequence pressed(e->keyCombination());
    const QKeySequence plain(
        QKeyCombination(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier), Qt::Key(e->key())));
    // The exact keys first: Ctrl+Shift+Z is a command of its own, not Ctrl+Z.
    for (const QKeySequence& wanted : {pressed, plain})
        for (const KeyCommand& c : keyCommands)
            for (const QKeySequence& k : c.keys)
                if (k == wanted) {
                    if (c.run) c.run();
                    return true;
                }
    return false;
}

bool TStringGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool started = QTableView::edit(index, trigger, event);
    if (started && index.isValid())
        SavePeviosCelValue(m_state, m_model.grid().cells.cell(index.column(), index.row() + 1));
    return started;
}

void TStringGridView::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (runKeyCommand(e)) {
        e->accept();
        return;
    }
    // The desktop's other copy and paste keys (Ctrl+Insert, Shift+Insert) copy and paste the block
    // as Ctrl+C and Ctrl+V do, without the switch-off mark that Ctrl+C puts on a single cell.
    const bool insertKey = e->key() == Qt::Key_Insert;
    const bool otherCopy = !(ctrl && e->key() == Qt::Key_C) &&
                           (e->matches(QKeySequence::Copy) || (insertKey && e->modifiers() == Qt::ControlModifier));
    const bool otherPaste = !(ctrl && e->key() == Qt::Key_V) &&
                            (e->matches(QKeySequence::Paste) || (insertKey && e->modifiers() == Qt::ShiftModifier));
    if (otherCopy && state() != EditingState) {
        syncToGrid();
        copyBlock();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        syncToGrid();
        GridCellKeyDown_ESC(m_state, m_model.grid(), kKeyEsc);
    } else if (ctrl && e->key() == Qt::Key_C) {
        syncToGrid();
        const TStringGrid& g = m_model.grid();
        const std::string before = g.cells.cell(g.col(), g.row());
        // On the row-number column the key only copies: the grid's cursor never stands there, so
        // the switch-off toggle would hit the row's first value.
        if (currentIndex().column() >= g.fixedCols) GridCellKeyDown_Ctrl_C(m_state, m_model.grid(), 'C');
        const bool toggled = g.cells.cell(g.col(), g.row()) != before;
        m_model.reload();
        setCurrentIndex(m_model.index(g.row() - 1, g.col()));
        copyBlock();
        if (toggled) emit cellsChanged();
        e->accept();
        return;
    } else if ((ctrl && e->key() == Qt::Key_V) || (otherPaste && state() != EditingState)) {
        syncToGrid();
        const int rowsBefore = m_model.grid().cells.rowCount();
        GridCellKeyDown_Ctrl_V(m_state, m_model.grid(), m_ask);
        if (m_model.grid().cells.rowCount() != rowsBefore) syncFromGrid();
        syncToGrid();
        pasteBlock();
        emit cellsChanged();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TStringGridView::copyBlock()
{
    const TStringGrid& g = m_model.grid();
    const TGridRect& r = g.selection();
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(GridBlockToClipboardText(g, r)));
    QString html = QStringLiteral("<table>");
    for (int row = r.top; row <= r.bottom; ++row) {
        html += QStringLiteral("<tr>");
        for (int c = r.left; c <= r.right; ++c)
            html += QStringLiteral("<td>") + QString::fromStdString(g.cells.cell(c, row)).toHtmlEscaped() +
                    QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime);
}

void TStringGridView::pasteBlock()
{
    QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    if (pasteFilter) text = pasteFilter(m_model.grid().selection().left, text);
    PasteClipboardTextToGrid(m_model.grid(), text.toStdString());
    m_model.reload();
    const TStringGrid& g = m_model.grid();
    setCurrentIndex(m_model.index(g.row() - 1, g.col()));
}

}  // namespace tvl
