// board/tests/ktm_grids.h: the main window's four grids with their undo histories, as the board
// window changes them (the histories live in their own file: the grid services and the board
// name their shift-state bits alike).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "board/tvl_ktm_tables.h"
#include "model/tvl_data_grid.h"

namespace ktmtest {

class Grids {
public:
    Grids();
    ~Grids();
    std::array<tvl::TStringGridModel, 4> cells{tvl::TStringGridModel(15, 2), tvl::TStringGridModel(14, 2),
                                               tvl::TStringGridModel(18, 2), tvl::TStringGridModel(30, 2)};
    int rebuilds = 0;
    tvl::TKtmTables port();
    /// Takes the grids' present content as the start of their histories.
    void startHistory(int grid);
    void undo(int grid);
    /// The operation column of the technology rows, in grid order.
    std::vector<std::string> ttrOps() const;
    void addTTRRow(const std::string& op, const std::string& nr);
    /// The model's count of drawing dimensions in a direction and a surface's direction.
    int dimsInDirection(int dir) const;
    int surfaceDirection(int surf) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace ktmtest
