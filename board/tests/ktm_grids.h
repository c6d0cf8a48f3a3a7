// board/tests/ktm_grids.h: the main window's four grids with their undo histories, as the board
// window changes them (the histories live in their own file: the grid services and the board
// name their shift-state bits alike).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "board/tvl_ktm_program.h"
#include "board/tvl_ktm_tables.h"
#include "model/tvl_data_grid.h"

namespace ktmtest {

/// The grids, and the main window's side of them as the board window asks for it: undo points
/// are taken, a rebuild is counted, the stage plan is not available.
class Grids : public tvl::TKtmProgramTables, public tvl::TKtmStagePlan {
public:
    Grids();
    ~Grids();
    std::array<tvl::TStringGridModel, 4> cells{tvl::TStringGridModel(15, 2), tvl::TStringGridModel(14, 2),
                                               tvl::TStringGridModel(18, 2), tvl::TStringGridModel(30, 2)};
    int rebuilds = 0;
    tvl::TKtmTables port();
    void RefreshUndoRedo(int grid) override;
    int ReBuildIntegrationModel(bool) override { return ++rebuilds, 0; }
    void tablesChanged() override {}
    void showSourceRow(int table, int rowKey) override { sourceRows.emplace_back(table, rowKey); }
    bool surfCoord(std::int32_t, float&, float&, float&, float&) override { return false; }
    bool exportStageColumn(int, const std::vector<std::tuple<int, int, float>>&, bool) override { return false; }
    int getZAG_IT(int) override { return -10000; }
    std::vector<std::pair<int, int>> sourceRows;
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
