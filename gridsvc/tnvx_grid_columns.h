// gridsvc/tnvx_grid_columns.h: showing or hiding any column of a grid, and letting the user resize
// its title row. `TGridColumnsLogic` holds the choice and applies it; the dialog
// `Tfrm_grid_columns` shows the check boxes and forwards its buttons.
#pragma once

#include "gridsvc/tvl_gridgeometry.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QCheckBox;
class QGroupBox;

namespace tvl {

class TGridColumnsLogic {
public:
    /// Steps 1 and 2 of the dialog: remembers the grid, its columns' titles, ticks (width above 0),
    /// widths, and the width each title needs (the title after its first word, plus "W").
    void prepare(GridGeometryPort& grid);
    /// Applies the ticks unless the dialog was left with Esc: an unticked column gets width 0, a
    /// ticked one its remembered width, or its title width when it had none.
    void MakeChangesAndFormClose();
    /// "Высота заголовка": applies the choice and frees the title row for resizing.
    void sbHeaderClick();

    GridGeometryPort* _TargetGrid = nullptr;
    QStringList titles;                 ///< columns 1..last
    std::vector<bool> checked;          ///< `cgColsVisible`
    std::vector<int> arrWideCols;       ///< width of each column 1..last when the dialog opened
    std::vector<int> arrWideTitleCols;  ///< a width fitting each column's title
    bool exit_via_ESC = false;
};

class Tfrm_grid_columns : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_grid_columns(QWidget* parent = nullptr);
    /// Runs the dialog for the grid (modal) and applies the choice on OK.
    int Change_Grid_ColsVisible(GridGeometryPort& grid);
    TGridColumnsLogic& logic() { return m_logic; }

    /// OK: applies the choice, repaints the grid and closes.
    void bbOKClick();
    /// "Высота заголовка": applies the choice, frees the title row and closes.
    void sbHeaderClick();
    /// Leaving the header button repaints the grid.
    void sbHeaderMouseLeave();

protected:
    /// `FormKeyPress`: Esc closes without applying.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void rebuild();
    void syncToLogic();
    TGridColumnsLogic m_logic;
    QGroupBox* cgColsVisible;
    QWidget* m_sbHeader;
    std::vector<QCheckBox*> m_boxes;
};

}  // namespace tvl
