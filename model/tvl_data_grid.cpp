// model/tvl_data_grid.cpp: grid tables, cell marks and the headless string grid.
#include "model/tvl_data_grid.h"

#include <cassert>
#include <stdexcept>

namespace tvl {

// Storage behind the table grids: bounds-checked text tables, one byte array of cell marks, and a
// widget-free string grid whose rows each hold their cells and a shared record. Tables and marks
// get their full size on construction and are addressed by a computed index, while the string grid
// grows and shrinks but keeps at least its header row. Reads outside the marks or the string grid
// give 0, empty text or null; setCell, setObject and the table's at throw instead.
std::string& TTKR_TTR::at(int col, int row)
{
    if (!inside(col, row)) throw std::out_of_range("grid table cell outside 18 x 1601");
    // Cells lie row after row: column 3 of row 2 is element 2 * 18 + 3 = 39.
    return m_cells[std::size_t(row) * kTableCols + std::size_t(col)];
}

const std::string& TTKR_TTR::at(int col, int row) const
{
    if (!inside(col, row)) throw std::out_of_range("grid table cell outside 18 x 1601");
    return m_cells[std::size_t(row) * kTableCols + std::size_t(col)];
}

void ClearTABLEarr(TTKR_TTR& arrTable)
{
    for (int r = 0; r < kTableRows; ++r)
        for (int c = 0; c < kTableCols; ++c) arrTable.at(c, r).clear();
    // The extents are kept apart from the cells and at() does not update them, so emptying the
    // texts alone would leave them stale.
    arrTable.maxCol = 0;
    arrTable.maxRow = 0;
}

TGridCellMarks::TGridCellMarks() : m_marks(std::size_t(kMarkTables) * kMarkCols * kMarkRows, 0) {}

bool TGridCellMarks::set(int table, int col, int row, std::uint8_t flag)
{
    // Replaced before the range check, so a bad currentTable is refused too. Only set knows this
    // value: get answers 0 for it and clear, seeing a negative number, empties every table.
    if (table == -65535) table = currentTable;
    if (table < 0 || table >= kMarkTables || col < 1 || col > kMarkCols || row < 1 || row > kMarkRows) return false;
    // Column and row count from 1 and rows vary fastest: table 1, column 2, row 3 is (1 * 42 + 1)
    // * 1601 + 2 = 68845.
    m_marks[(std::size_t(table) * kMarkCols + std::size_t(col - 1)) * kMarkRows + std::size_t(row - 1)] = flag;
    return true;
}

std::uint8_t TGridCellMarks::get(int table, int col, int row) const
{
    if (table < 0 || table >= kMarkTables || col < 1 || col > kMarkCols || row < 1 || row > kMarkRows) return 0;
    return m_marks[(std::size_t(table) * kMarkCols + std::size_t(col - 1)) * kMarkRows + std::size_t(row - 1)];
}

void TGridCellMarks::clear(int table)
{
    if (table < 0) {
        std::fill(m_marks.begin(), m_marks.end(), 0);
        return;
    }
    if (table >= kMarkTables) return;
    // One fill is enough because the table is the outermost factor of the index, which keeps its
    // marks in one block.
    const auto first = m_marks.begin() + std::ptrdiff_t(std::size_t(table) * kMarkCols * kMarkRows);
    std::fill(first, first + std::ptrdiff_t(kMarkCols * kMarkRows), 0);
}

void TGridCellMarks::SetError_to_CheckGRIDsCellsArr(int flagValue, int column, int row, int table)
{
    if (column < 1 || row < 1) return;
    set(table, column, row, std::uint8_t(flagValue & 0xFF));
}

void TGrid_dir_dim_bien_IDs::Init(std::int32_t row, std::int32_t oper, std::int32_t dir, std::string_view name,
                                  std::string_view bien)
{
    dimIDTTRraw = row;
    dimOPER = oper;
    dimDIR = dir;
    dimID = std::string(name.substr(0, 10));
    bienID = std::string(bien.substr(0, 10));
}

TStringGridModel::TStringGridModel(int colCount, int rowCount) : m_cols(colCount) { setRowCount(rowCount); }

void TStringGridModel::setRowCount(int n)
{
    if (n < 1) n = 1;
    m_rows.resize(std::size_t(n));
    // Every row is sized, not just the new ones, so that cell() may index any column below m_cols
    // without checking the row's own length.
    for (Row& r : m_rows) r.cells.resize(std::size_t(m_cols));
}

void TStringGridModel::setColCount(int n)
{
    m_cols = n < 1 ? 1 : n;
    for (Row& r : m_rows) r.cells.resize(std::size_t(m_cols));
}

const std::string& TStringGridModel::cell(int col, int row) const
{
    // A static string, because the returned reference must outlive the call.
    static const std::string empty;
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols) return empty;
    return m_rows[std::size_t(row)].cells[std::size_t(col)];
}

void TStringGridModel::setCell(int col, int row, std::string text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols) throw std::out_of_range("grid cell outside the grid");
    m_rows[std::size_t(row)].cells[std::size_t(col)] = std::move(text);
}

std::shared_ptr<TGrid_dir_dim_bien_IDs> TStringGridModel::object(int row) const
{
    if (row < 0 || row >= rowCount()) return nullptr;
    return m_rows[std::size_t(row)].obj;
}

void TStringGridModel::setObject(int row, std::shared_ptr<TGrid_dir_dim_bien_IDs> obj)
{
    if (row < 0 || row >= rowCount()) throw std::out_of_range("grid row outside the grid");
    m_rows[std::size_t(row)].obj = std::move(obj);
}

void TStringGridModel::insertRowAfter(int afterRow)
{
    if (afterRow < 0) afterRow = 0;
    if (afterRow > lastRow()) afterRow = lastRow();
    Row r;
    r.cells.resize(std::size_t(m_cols));
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(afterRow + 1), std::move(r));
}

void TStringGridModel::deleteRow(int row)
{
    // The header row cannot be deleted, so m_rows never runs empty and clearAndAddEmptyRows can
    // rely on front().
    if (row < 1 || row > lastRow()) return;
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(row));
}

bool TStringGridModel::isRowEmpty(int row) const
{
    if (row < 0 || row >= rowCount()) return true;
    for (const std::string& c : m_rows[std::size_t(row)].cells)
        if (c.find_first_not_of(" \t") != std::string::npos) return false;
    return true;
}

void TStringGridModel::clearAndAddEmptyRows(int emptyRows)
{
    // Copied out before the rows are cleared; the header keeps its texts but loses its record.
    // Asking for 5 empty rows leaves 6 rows in all.
    Row header = m_rows.front();
    header.obj.reset();
    m_rows.clear();
    m_rows.push_back(std::move(header));
    setRowCount(1 + (emptyRows < 0 ? 0 : emptyRows));
}

}  // namespace tvl
