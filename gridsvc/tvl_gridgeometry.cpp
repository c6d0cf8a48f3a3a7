// gridsvc/tvl_gridgeometry.cpp: the grid-geometry port over a QTableView.
#include "gridsvc/tvl_gridgeometry.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace tvl {

int TTableViewGeometry::colCount() const { return m_view.model() ? m_view.model()->columnCount() : 0; }

int TTableViewGeometry::rowCount() const { return m_view.model() ? m_view.model()->rowCount() + 1 : 1; }

int TTableViewGeometry::colWidth(int col) const { return m_view.isColumnHidden(col) ? 0 : m_view.columnWidth(col); }

void TTableViewGeometry::setColWidth(int col, int width)
{
    // A width of zero hides the column; the view cannot show a column zero pixels wide otherwise.
    m_view.setColumnHidden(col, width <= 0);
    if (width > 0) m_view.setColumnWidth(col, width);
}

void TTableViewGeometry::setRowHeight(int row, int height)
{
    if (row < 1) return;
    m_view.setRowHidden(row - 1, height <= 0);
    if (height > 0) m_view.setRowHeight(row - 1, height);
}

QString TTableViewGeometry::title(int col) const
{
    return m_view.model() ? m_view.model()->headerData(col, Qt::Horizontal).toString() : QString();
}

int TTableViewGeometry::textWidth(const QString& text) const { return m_view.fontMetrics().horizontalAdvance(text); }

void TTableViewGeometry::releaseTitleRow()
{
    // The title row's height follows its tallest title; a user-chosen height then stays.
    QHeaderView* h = m_view.horizontalHeader();
    h->setMinimumHeight(h->sizeHint().height());
    h->setMaximumHeight(QWIDGETSIZE_MAX);
}

void TTableViewGeometry::repaint() { m_view.viewport()->update(); }

}  // namespace tvl
