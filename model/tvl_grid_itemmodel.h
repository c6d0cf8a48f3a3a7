// model/tvl_grid_itemmodel.h: the item model through which a Qt table view shows one of the
// program's grids: the cells of a headless string grid (row 0 is the header) and the error marks of
// its table, painted with the yellow background of a faulty cell.
#pragma once

#include "model/tvl_data_grid.h"

#include <QAbstractTableModel>

namespace tvl {

class TGridItemModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Observes the grid and the marks (both must outlive the model); `table` is the grid's index
    /// among the five marked tables (indTableSURF ... indTableETP).
    TGridItemModel(TStringGridModel& grid, const TGridCellMarks* marks, int table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Tells the views that the grid or the marks changed as a whole (after a load, a sort, a check).
    void reload();

    /// The background of a marked cell.
    static QColor markColor();

private:
    TStringGridModel& m_grid;
    const TGridCellMarks* m_marks;
    int m_table;
};

}  // namespace tvl
