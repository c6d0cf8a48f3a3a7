// gridsvc/tvl_gridutils.h: a whole grid kept in one value of an INI file: the data rows as a
// "|"-separated CSV text (every column, visible or not; no title row), stored as the INI file's
// binary form (two upper-case hexadecimal digits per byte).
#pragma once

#include "gridsvc/componentscommfunc.h"

#include <string>

namespace tvl {

/// The grid's data rows as CSV with "|" between cells and a line end after every row. A cell
/// holding "|", a double quote, a line break or surrounding blanks is enclosed in double quotes.
std::string GridToCsv(const TStringGridModel& grid);
/// Fills the data rows from such a text (the row count becomes 1 plus the number of lines; the
/// column count that of the longest line). Title cells are not touched.
void GridFromCsv(TStringGridModel& grid, const std::string& csv);

/// Writes the snapshot into the file (created when missing); false when it cannot be written.
bool SaveGridToFileIni(const TStringGridModel& grid, const std::string& iniPath, const std::string& section,
                       const std::string& key);
/// Empties every cell (title cells too); when the key holds a snapshot, loads it and gives true.
bool LoadGridFromFileIni(TStringGridModel& grid, const std::string& iniPath, const std::string& section,
                         const std::string& key);

}  // namespace tvl
