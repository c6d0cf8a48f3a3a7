// model/tvl_data_grid.h: the shared in-memory tables through which the main window's table grids
// travel to and from the model, the project file and the calculation core: the grid tables
// (surfaces, part dimensions, technology; code page 866), the per-cell error marks of the five
// table grids, a headless string grid (the rows, columns, cells and per-cell objects the Qt grids
// display), and the per-row operation cache of the technology grid.
#pragma once

#include "model/tvl_const.h"
#include "model/tvl_tnvx_tkr_graph_check.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvl {

// --- grid tables ---------------------------------------------------------------------------------
/// Columns 0..17 of a grid table. The technology grid has exactly these columns (0 the row mark,
/// 1..17 as iTTR_NOP..iTTR_CADid), so a grid row always fits its table row.
constexpr int kTableCols = 18;
/// Rows 0..1600 of a grid table (row 0 is the header row of the grid).
constexpr int kTableRows = maxTABLERows + 1;
/// The column count of the technology grid and of its table.
constexpr int kTTRGridCols = iTTR_CADid + 1;
static_assert(kTTRGridCols == kTableCols, "the technology grid and its table must agree");

/// One grid table (`aSURF`, `aTKR`, `aTTR`): cell text in code page 866.
struct TTKR_TTR {
    std::uint16_t maxCol = 0;
    std::uint16_t maxRow = 0;
    TTKR_TTR() : m_cells(std::size_t(kTableCols) * kTableRows) {}

    /// The cell (column 0..17, row 0..1600); asserts the bounds.
    std::string& at(int col, int row);
    const std::string& at(int col, int row) const;
    /// True when the cell lies within the table.
    static bool inside(int col, int row) { return col >= 0 && col < kTableCols && row >= 0 && row < kTableRows; }

private:
    std::vector<std::string> m_cells;
};

/// Empties every cell and sets maxCol and maxRow to 0 (`ClearTABLEarr`).
void ClearTABLEarr(TTKR_TTR& arrTable);

// --- cell error marks ----------------------------------------------------------------------------
constexpr int kMarkTables = 5;
constexpr int kMarkCols = maxGRIDCols;       ///< columns 1..42
constexpr int kMarkRows = maxTABLERows + 1;  ///< rows 1..1601

/// `CheckGRIDsCellsArr` (five `TCheckCellsArr`): one byte per cell of the five table grids; 1 marks a faulty cell.
class TGridCellMarks : public GridCellErrorMarks {
public:
    TGridCellMarks();
    /// Sets a mark; a table outside 0..4, a column outside 1..42 or a row outside 1..1601 is
    /// ignored (false). The table -65535 stands for `currentTable`.
    bool set(int table, int col, int row, std::uint8_t flag = 1);
    std::uint8_t get(int table, int col, int row) const;
    /// Clears one table's marks, or every table's with -1.
    void clear(int table = -1);
    /// `ClearGridsCellsErrors`: 0 clears the marks of all five tables, 1 to 4 those of that table
    /// (the surface table's only together with all others); other values clear nothing.
    void ClearGridsCellsErrors(int t)
    {
        if (t == 0)
            clear(-1);
        else if (t >= 1 && t < kMarkTables)
            clear(t);
    }
    /// The table the grid "current in the main window" stands for (-65535).
    int currentTable = indTableSURF;

    void SetError_to_CheckGRIDsCellsArr(int flagValue, int column, int row, int table) override;

private:
    std::vector<std::uint8_t> m_marks;
};

using TCheckCellsArr = TGridCellMarks;
/// The cell text of a grid table.
using TString_max_fileColWide = std::string;

// --- headless string grid ------------------------------------------------------------------------
/// The dimension record attached to a column-0 cell of the technology grid.
struct TGrid_dir_dim_bien_IDs {
    std::int32_t dimIDTTRraw = 0;
    std::int32_t dimOPER = 0;
    std::int32_t dimDIR = 0;
    std::string dimID;   ///< at most 10 bytes
    std::string bienID;  ///< at most 10 bytes
    void Init(std::int32_t row, std::int32_t oper, std::int32_t dir, std::string_view name, std::string_view bien);
};

/// The content of a string grid (UTF-8 cells) without a widget: row 0 is the fixed header row;
/// column-0 cells may carry a dimension record. The Qt grids display it through an item model.
class TStringGridModel {
public:
    explicit TStringGridModel(int colCount = kTableCols, int rowCount = 2);
    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return m_cols; }
    /// The last row (rowCount - 1).
    int lastRow() const { return rowCount() - 1; }
    void setRowCount(int n);
    void setColCount(int n);
    /// The cell text; an out-of-range cell reads as empty.
    const std::string& cell(int col, int row) const;
    /// Sets a cell; asserts the bounds.
    void setCell(int col, int row, std::string text);
    std::shared_ptr<TGrid_dir_dim_bien_IDs> object(int row) const;
    void setObject(int row, std::shared_ptr<TGrid_dir_dim_bien_IDs> obj);
    /// Inserts an empty row after `afterRow` (0 inserts before the first data row).
    void insertRowAfter(int afterRow);
    void deleteRow(int row);
    /// True when every cell of the row is blank.
    bool isRowEmpty(int row) const;
    /// Keeps the header row and `emptyRows` empty data rows (`ClearAllGridAndAddEmptyRows`).
    void clearAndAddEmptyRows(int emptyRows);

private:
    struct Row {
        std::vector<std::string> cells;
        std::shared_ptr<TGrid_dir_dim_bien_IDs> obj;
    };
    int m_cols;
    std::vector<Row> m_rows;
};

// --- row-value lists ---------------------------------------------------------------------------
struct TColValue {
    std::int32_t col = 0;
    std::string value;
};
using TRowValues = std::vector<TColValue>;
using TGridValues = std::vector<TRowValues>;

}  // namespace tvl
