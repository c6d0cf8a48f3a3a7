// mainwin/tvl_grid_columns.h: the columns of the main window's four table grids ("Поверхности",
// "Чертеж", "Технология", "Этапы обработки"): how many, their titles and their design widths.
#pragma once

#include <array>
#include <vector>

namespace tvl {

/// The four table grids in page order.
constexpr int kMainGridCount = 4;
/// Column counts of the four grids, column 0 (the row number) included.
inline constexpr std::array<int, kMainGridCount> kGridColCounts{15, 14, 18, 30};

/// A grid column: header text and design width in pixels (0 or 2 keeps it out of sight).
struct TGridColumnDef {
    const char* header;
    int width;
};
/// The header texts and widths of the four grids (0..kMainGridCount-1, page order; another index
/// gives the stages grid's), one per column of `kGridColCounts`, column 0 (the row number) first.
const std::vector<TGridColumnDef>& gridColumns(int gridIndex);
/// Columns of the stages grid hidden at first show.
inline constexpr std::array<int, 8> kHiddenPlnColumns{3, 7, 11, 15, 19, 25, 26, 27};

}  // namespace tvl
