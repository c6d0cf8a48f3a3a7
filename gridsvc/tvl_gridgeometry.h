// gridsvc/tvl_gridgeometry.h: what the grid dialogs need of a table view: columns with widths and
// titles, data rows with heights, and text measuring. `TTableViewGeometry` is the port over a
// QTableView showing a grid through `TGridItemModel` (grid column c is view column c, grid data row
// r is view row r - 1); tests pass a recorder.
#pragma once

#include <QString>

class QTableView;

namespace tvl {

class GridGeometryPort {
public:
    virtual ~GridGeometryPort() = default;
    /// Columns 0..colCount()-1 and rows 0..rowCount()-1, row 0 being the title row.
    virtual int colCount() const = 0;
    virtual int rowCount() const = 0;
    virtual int colWidth(int col) const = 0;
    virtual void setColWidth(int col, int width) = 0;
    virtual void setRowHeight(int row, int height) = 0;
    virtual QString title(int col) const = 0;
    /// Width of a text in the grid's font.
    virtual int textWidth(const QString& text) const = 0;
    /// Lets the user resize the title row by dragging its lower border.
    virtual void releaseTitleRow() = 0;
    virtual void repaint() = 0;
};

class TTableViewGeometry : public GridGeometryPort {
public:
    explicit TTableViewGeometry(QTableView& view) : m_view(view) {}
    int colCount() const override;
    int rowCount() const override;
    int colWidth(int col) const override;
    void setColWidth(int col, int width) override;
    void setRowHeight(int row, int height) override;
    QString title(int col) const override;
    int textWidth(const QString& text) const override;
    void releaseTitleRow() override;
    void repaint() override;

private:
    QTableView& m_view;
};

}  // namespace tvl
