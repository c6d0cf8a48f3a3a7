// gridsvc/tvl_filterttrdims.h: the technology grid's row filter (rows of chosen operations are
// hidden) and the choice of its optional columns 10..17 (grade, minimum allowance, metric, tag,
// CAD information). `TFilterTTRdimsLogic` holds the state and the rules; the dialog
// `TFilterForTTRdims` shows it and forwards its buttons.
#pragma once

#include "gridsvc/tvl_gridgeometry.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;

namespace tvl {

class TFilterTTRdimsLogic {
public:
    static constexpr int _MIN_COL_WIDE_ = 3;
    static constexpr int kFirstOptCol = 10, kLastOptCol = 17;
    static constexpr int kCadFirstCol = 14;
    /// Items of the column check group: columns 10..13 one each, then 14..17 together.
    static const QStringList& columnItems();

    /// Height to give each data row 1..1600; 0 hides the row.
    std::array<std::int32_t, 1601> arrSelectOpers{};
    /// The technology grid the dialog works on (set by the main window); may be none.
    GridGeometryPort* GridTTR = nullptr;
    /// The normal row height of that grid.
    int _RowTTRHeight_ = 0;
    /// Widths of columns 10..17 (index col - 10).
    std::array<std::int32_t, 8> _COLS_WIDE_PRESET_{55, 60, 20, 10, 60, 20, 20, 30};
    std::array<std::int32_t, 8> _COLS_WIDE_{10, 11, 12, 13, 14, 15, 16, 17};

    /// `cgSelectOpers`: the operation texts and their ticks (ticked = excluded from view).
    QStringList opers;
    std::vector<bool> operChecked;
    /// `cgTTRcolumns`: one tick per item of columnItems().
    std::vector<bool> columnChecked = std::vector<bool>(5, false);
    bool columnPanelVisible = false;

    void setOperations(const QStringList& operations);
    void HideTTRrowsViaFilter(GridGeometryPort& grid);
    void ShowAllTTRrows(GridGeometryPort& grid);
    void SetOperFilterSelectOnOff(bool on);
    /// "Установить фильтр": row i gets height 0 when its operation (rowOperations[i - 1]) is
    /// ticked, the normal height otherwise; then the heights are applied.
    void ApplyOperFilter(const QStringList& rowOperations);
    void SetGridTTR_ColsWide();
    void LoadGridTTR_CurrentColsWide();
    /// The "Колонки" button; true when the press applied the choice and the dialog is to close.
    bool bbTTRcolumnsClick();
    /// On show: the column panel hidden, the current widths read.
    void FormShow();

private:
    int usableWidth(int col) const;
};

class TFilterForTTRdims : public QDialog {
    Q_OBJECT
public:
    explicit TFilterForTTRdims(TFilterTTRdimsLogic& logic, QWidget* parent = nullptr);
    /// Rebuilds the check boxes from the logic's state.
    void syncFromLogic();

    void bbSelectAllOpersClick();
    void bbClearFilterClick();
    void bbTTRcolumnsClick();

protected:
    void showEvent(QShowEvent* e) override;
    /// `FormKeyPress`: Esc closes the dialog.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void syncToLogic();
    TFilterTTRdimsLogic& m_logic;
    QGroupBox* cgSelectOpers;
    QGroupBox* cgTTRcolumns;
    std::vector<QCheckBox*> m_operBoxes;
    std::vector<QCheckBox*> m_colBoxes;
};

}  // namespace tvl
