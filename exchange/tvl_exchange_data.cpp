// exchange/tvl_exchange_data.cpp: grid table and cell marks.
#include "exchange/tvl_exchange_data.h"

namespace tvl {

void TExchangeTable::clear()
{
    for (auto& col : arr)
        for (auto& cell : col) cell.clear();
    maxCol = 0;
    maxRow = 0;
}

bool TExchangeTable::isRowMarked(int r) const
{
    const std::string& m = at(0, r);
    return m == "*" || m == kEmptyRowMark;
}

namespace {
bool inRange(int table, int col, int row)
{
    return table >= 0 && table < TCellMarks::kTables && col >= 1 && col <= TCellMarks::kCols && row >= 1 &&
           row <= TCellMarks::kRows;
}
std::size_t index(int table, int col, int row)
{
    return (std::size_t(table) * TCellMarks::kCols + std::size_t(col - 1)) * TCellMarks::kRows + std::size_t(row - 1);
}
}  // namespace

void TCellMarks::set(int table, int col, int row, std::uint8_t v)
{
    if (inRange(table, col, row)) cells[index(table, col, row)] = v;
}

std::uint8_t TCellMarks::get(int table, int col, int row) const
{
    return inRange(table, col, row) ? cells[index(table, col, row)] : 0;
}

void TCellMarks::clearTable(int table)
{
    if (table < 0 || table >= kTables) return;
    std::fill(cells.begin() + std::ptrdiff_t(index(table, 1, 1)),
              cells.begin() + std::ptrdiff_t(index(table, 1, 1) + std::size_t(kCols) * kRows), 0);
}

}  // namespace tvl
