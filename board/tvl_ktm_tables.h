// board/tvl_ktm_tables.h: the main window's tables as the board window changes them.
#pragma once

#include <functional>
#include <tuple>
#include <vector>

namespace tvl {

class TStringGridModel;
class TTvlModel;

/// The main window's tables as the board window changes them.
struct TKtmTables {
    TStringGridModel* GSURF = nullptr;
    TStringGridModel* GTKR = nullptr;
    TStringGridModel* GTTR = nullptr;
    TStringGridModel* GPLN = nullptr;
    /// Undo snapshot of a grid (RefreshUndoRedo): 0 surfaces, 1 drawing, 2 technology, 3 plan.
    std::function<void(int grid)> RefreshUndoRedo;
    /// ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid; negative when the check failed.
    std::function<int(bool showGoodPopUp)> ReBuildIntegrationModel;
    std::function<void()> setGRIDEDITFLAG_ON;
    /// The technological model whose surface weights and directions the drawing export fills
    /// (SurfWeightAndDir, SurfDirsArr); none: they are left to the model rebuild.
    TTvlModel* model = nullptr;
    /// IsShowConfigPanelLOCK of the model configuration.
    bool showConfigPanelLock = false;
    /// The stage export into the plan grid (stage index, the stage column's items: surface,
    /// grade, allowance); false when the plan is not available.
    std::function<bool(int stage, const std::vector<std::tuple<int, int, float>>& items, bool blank)> exportStageColumn;
    /// getZAG_IT of the stage plan: the blank grade of a surface, -10000 when none.
    std::function<int(int surf)> getZAG_IT;
    /// Shows the row of a dimension's source (table 1 the part dimensions, 2 the technology; the
    /// core's row key) selected in the main window's table and brings the main window up.
    std::function<void(int table, int rowKey)> showSourceRow;
};

/// The surface weights and directions of the model that the drawing export fills: cleared, one
/// dimension counted in its direction, a surface's axis weight added and its direction set. A
/// surface number outside the model's arrays (1..4199) is not indexed.
void KtmClearSurfWeights(TTvlModel& model);
void KtmCountSurfDir(TTvlModel& model, int dir);
void KtmAddSurfWeight(TTvlModel& model, int surf, int dir);

}  // namespace tvl
