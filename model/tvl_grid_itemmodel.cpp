// model/tvl_grid_itemmodel.cpp: the Qt item model of a grid.
#include "model/tvl_grid_itemmodel.h"

#include <QBrush>
#include <QColor>

namespace tvl {

// Presents a string grid whose row 0 holds the captions as a Qt table: model row r is grid row r +
// 1, while columns match one to one. Cell text is read from the grid on each request and not
// cached here. An edit goes through setData, which writes the cell and then announces it to the
// views; changes made to the grid or the marks elsewhere need reload.
TGridItemModel::TGridItemModel(TStringGridModel& grid, const TGridCellMarks* marks, int table, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid), m_marks(marks), m_table(table)
{
}

// A valid parent is a cell, which has no children in a table. A grid of 5 rows gives 4 model rows.
int TGridItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.rowCount() - 1; }

int TGridItemModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_grid.colCount(); }

QColor TGridItemModel::markColor() { return QColor(255, 255, 0); }

QVariant TGridItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    const int row = index.row() + 1, col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return QString::fromStdString(m_grid.cell(col, row));
    case Qt::BackgroundRole:
        // Marks are looked up by grid row, hence the shifted row; column 0 is never painted.
        if (m_marks && col >= 1 && m_marks->get(m_table, col, row) == 1) return QBrush(markColor());
        return {};
    default: return {};
    }
}

QVariant TGridItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return QString::fromStdString(m_grid.cell(section, 0));
    return section + 1;
}

bool TGridItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    m_grid.setCell(index.column(), index.row() + 1, value.toString().toStdString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TGridItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

void TGridItemModel::reload()
{
    beginResetModel();
    endResetModel();
}

}  // namespace tvl
