// gridsvc/tnvx_grids_hint.h: the hint texts of the four main table grids, per header column and
// for the row-number column, with the note that a row came from a CAD import.
#pragma once

#include "gridsvc/componentscommfunc.h"

#include <QString>

#include <array>

namespace tvl {

extern const char* const hint_COL_0;
extern const char* const hint_TKR_TTR_COL_0;
extern const char* const hint_CAD_file;
/// Entry 0 is also the hint of the whole table.
extern const std::array<const char*, 15> hint_SURF;
extern const std::array<const char*, 14> hint_TKR;
extern const std::array<const char*, 20> hint_TTR;
extern const std::array<const char*, 30> hint_PLN;

inline constexpr const char* grid_GSURF = "GSURF";
inline constexpr const char* grid_GTKR = "GTKR";
inline constexpr const char* grid_GTTR = "GTTR";
inline constexpr const char* grid_GPLN = "GPLN";

/// True when the row's CAD-file cell (column 10 of GTKR, column 14 of GTTR) is not blank; false
/// for any other grid.
bool _IsIt_CAD_File_made_Row(const TStringGrid& grid, int row);

/// `TGridsHint`: the cell-hint handlers. Each leaves `hint` unchanged for a cell it has no text
/// for (a data cell, or a header column beyond its table).
class TGridsHint {
public:
    void GSURFGetCellHint(const TStringGrid& grid, int col, int row, QString& hint) const;
    void GTKRGetCellHint(const TStringGrid& grid, int col, int row, QString& hint) const;
    void GTTRGetCellHint(const TStringGrid& grid, int col, int row, QString& hint) const;
    void GPLNGetCellHint(const TStringGrid& grid, int col, int row, QString& hint) const;
    /// The handler of a grid chosen by its name, for the view's tool-tip request; the whole
    /// grid's hint (entry 0) when the name is one of the four. False for any other grid.
    bool CellHint(const TStringGrid& grid, int col, int row, QString& hint) const;
    static QString GridHint(const TStringGrid& grid);
};

}  // namespace tvl
