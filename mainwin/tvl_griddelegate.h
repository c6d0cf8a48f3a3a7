// mainwin/tvl_griddelegate.h: how the main window's table grids draw and edit a cell: the cell
// colours of the row and cell marks (commented rows and values, rows made by the CAD side, rows
// added by the user, CAD-linked drawing rows, faulty cells), the text through the shared cell
// drawing, the surface-type pick list, the character filter of typed keys; and a header that
// wraps its titles so that every title can be read.
#pragma once

#include "model/tvl_data_grid.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tvl {

struct TGridCommState;

/// Windows colour values (0xBBGGRR) as the grids name them.
QColor colorFromBGR(std::uint32_t bgr);
namespace gridcolor {
inline constexpr std::uint32_t clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clSilver = 0xC0C0C0, clAqua = 0xFFFF00,
                               clYellow = 0x00FFFF, clGray = 0x808080;
}  // namespace gridcolor

/// The background the cell drawing gives a cell (`GridDrawCell`), or none for the default;
/// `table` is the grid's table number (0..3), `cadMode` the CAD-integration mode.
std::optional<QColor> GridCellBackground(const TStringGridModel& grid, const TGridCellMarks* marks, int table, int col,
                                         int row);
/// True when the row came from a CAD import (its CAD-file cell is not blank).
bool _IsIt_CAD_File_made_Row(const TStringGridModel& grid, int table, int row);

class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// `grid` and `marks` are those the view shows; `table` its table number.
    TGridCellDelegate(const TStringGridModel& grid, const TGridCellMarks* marks, int table, const TGridCommState& state,
                      QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    /// The CAD-integration mode greys columns 3 and 4 of the drawing grid.
    std::function<bool()> cadMode;
    /// Called after an edit was written: (column, row, text before, text after); rows count from 1.
    std::function<void(int col, int row, const QString& before, const QString& after)> editingDone;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    const TStringGridModel& m_grid;
    const TGridCellMarks* m_marks;
    int m_table;
    const TGridCommState& m_state;
};

/// A horizontal header that wraps its titles over several lines and is as high as the tallest
/// wrapped title needs; a section is never narrower than the longest word of its title, nor than
/// the widest value of its column shown, so no value and no caption is cut.
///
/// Values are measured once: after the model is reset the rows the view shows are measured at once
/// (and every row that scrolling brings into view before it is painted), the others in short steps
/// while the program is idle; a changed cell is measured alone. The widest value of each column and
/// the width of each text are kept.
class TGridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridHeaderView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    /// Widens the visible sections to their longest title word and their widest value, and sets
    /// the height.
    void fitTitles();
    /// Widens the visible sections among columns first..last to the widest value measured (the
    /// rows shown are measured first).
    void fitValues(int first, int last);
    /// True while rows of the model wait to be measured in the idle steps.
    bool measuring() const { return m_unmeasured > 0; }
    /// The height the titles need at the current widths.
    int titlesHeight() const;
    /// Keeps `px` pixels at the left of a section's title free for a control placed there.
    void reserveLeft(int logicalIndex, int px);
    /// The rectangle the title of a section is written in (viewport coordinates).
    QRect titleRect(int logicalIndex) const;
    /// The width a cell text needs in the grid's drawing (its margins included).
    int valueWidth(const QString& text) const;
    /// True while the header widens sections itself (to titles and values): such a resize is no
    /// change the user made to the project.
    bool fitting() const { return m_fitting > 0; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sizeHint() const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString title(int logicalIndex) const;
    int reserved(int logicalIndex) const;
    QRect titleArea(const QRect& section, int logicalIndex) const;
    std::map<int, int> m_reserved;
    QList<QMetaObject::Connection> m_modelConnections;
    int m_fitting = 0;
    /// Resizes a section as a fit (see `fitting`).
    void widen(int logicalIndex, int size);

    // --- measuring the values -----------------------------------------------------------------
    /// All rows become unmeasured; the shown ones are measured at once, the others when idle.
    void valuesReset();
    /// Cells of the model changed: those are measured (a large range as after a reset).
    void valuesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    /// Measures the rows the view shows that are not measured yet, and widens their columns.
    void fitShown();
    /// One idle step: measures rows for a few milliseconds, widens, and plans the next step.
    void measureStep();
    /// Measures the unmeasured rows first..last (all columns).
    void measureRows(int first, int last);
    /// Measures one cell into its column's widest value.
    void measureCell(int row, int col);
    /// Widens the visible sections of columns first..last to their widest measured value.
    void widenToValues(int first, int last);
    /// The tables follow the model's size (rows or columns added without a reset).
    void followModelSize();
    /// The width of a value through the kept widths of the texts.
    int keptWidth(const QString& text);

    std::vector<int> m_need;       ///< per column: the widest value measured
    std::vector<char> m_measured;  ///< per row: measured
    int m_unmeasured = 0;          ///< rows not measured yet
    int m_nextRow = 0;             ///< where the idle steps go on
    QHash<QString, int> m_widths;  ///< widths of the texts measured, in `m_widthsFont`
    QFont m_widthsFont;
    QTimer m_idle;
};

}  // namespace tvl
