// gridsvc/tnvx_grids_hint.cpp: the cell-hint handlers of the four main table grids.
#include "gridsvc/tnvx_grids_hint.h"
#include "servicebase/tvl_text.h"

namespace tvl {

namespace {

// Picks the tool-tip text for a cell of four grids, told apart by name. CellHint passes the
// request to the handler of the grid; two handlers rely on headerOrRowHint, while the other two
// look up the header themselves and leave data rows to rowNumberWithCadFile, which can add a file
// name. The hint argument is written only when a text is found, so otherwise the caller keeps what
// it passed in.
template <std::size_t N>
void headerOrRowHint(const std::array<const char*, N>& table, const char* col0, int col, int row, QString& hint)
{
    if (row <= 0) {
        // A table of 15 texts serves columns 0 to 14; column 15 leaves the hint as it was.
        if (col >= 0 && col < int(N)) hint = QString::fromUtf8(table[std::size_t(col)]);
    } else if (col == 0) {
        hint = QString::fromUtf8(col0);
    }
}

void rowNumberWithCadFile(const TStringGrid& grid, int col, int row, QString& hint, int cadCol)
{
    if (row <= 0 || col != 0) return;
    hint = QString::fromUtf8(hint_TKR_TTR_COL_0);
    // The file name goes in quotes on a second line. cadCol must be the column that the row test
    // reads for this grid, or the note would show another cell.
    if (_IsIt_CAD_File_made_Row(grid, row))
        hint += QStringLiteral("\r\n") + QString::fromUtf8(hint_CAD_file) + QLatin1Char('"') +
                QString::fromStdString(grid.cells.cell(cadCol, row)) + QLatin1Char('"');
}

// Both the row test and the hint text use these columns, which keeps them on the same cell.
constexpr int kTKRCadFileCol = 10;
constexpr int kTTRCadFileCol = 14;

}  // namespace

bool _IsIt_CAD_File_made_Row(const TStringGrid& grid, int row)
{
    if (grid.name == grid_GTKR) return !isWhitespaceOnly(grid.cells.cell(kTKRCadFileCol, row));
    if (grid.name == grid_GTTR) return !isWhitespaceOnly(grid.cells.cell(kTTRCadFileCol, row));
    return false;
}

void TGridsHint::GSURFGetCellHint(const TStringGrid&, int col, int row, QString& hint) const
{
    headerOrRowHint(hint_SURF, hint_COL_0, col, row, hint);
}

void TGridsHint::GPLNGetCellHint(const TStringGrid&, int col, int row, QString& hint) const
{
    headerOrRowHint(hint_PLN, hint_COL_0, col, row, hint);
}

void TGridsHint::GTKRGetCellHint(const TStringGrid& grid, int col, int row, QString& hint) const
{
    if (row <= 0) {
        if (col >= 0 && col < int(hint_TKR.size())) hint = QString::fromUtf8(hint_TKR[std::size_t(col)]);
        return;
    }
    rowNumberWithCadFile(grid, col, row, hint, kTKRCadFileCol);
}

void TGridsHint::GTTRGetCellHint(const TStringGrid& grid, int col, int row, QString& hint) const
{
    if (row <= 0) {
        if (col >= 0 && col < int(hint_TTR.size())) hint = QString::fromUtf8(hint_TTR[std::size_t(col)]);
        return;
    }
    rowNumberWithCadFile(grid, col, row, hint, kTTRCadFileCol);
}

bool TGridsHint::CellHint(const TStringGrid& grid, int col, int row, QString& hint) const
{
    if (grid.name == grid_GSURF)
        GSURFGetCellHint(grid, col, row, hint);
    else if (grid.name == grid_GTKR)
        GTKRGetCellHint(grid, col, row, hint);
    else if (grid.name == grid_GTTR)
        GTTRGetCellHint(grid, col, row, hint);
    else if (grid.name == grid_GPLN)
        GPLNGetCellHint(grid, col, row, hint);
    else
        return false;
    // True means that the grid is known, not that a text was set: a data cell in column 3 of GSURF
    // also ends here with its hint unchanged.
    return true;
}

QString TGridsHint::GridHint(const TStringGrid& grid)
{
    if (grid.name == grid_GSURF) return QString::fromUtf8(hint_SURF[0]);
    if (grid.name == grid_GTKR) return QString::fromUtf8(hint_TKR[0]);
    if (grid.name == grid_GTTR) return QString::fromUtf8(hint_TTR[0]);
    if (grid.name == grid_GPLN) return QString::fromUtf8(hint_PLN[0]);
    return {};
}

}  // namespace tvl
