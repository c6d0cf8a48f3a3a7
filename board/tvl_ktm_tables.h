// board/tvl_ktm_tables.h: the main window's tables as the board window changes them.
#pragma once

namespace tvl {

class TStringGridModel;
class TTvlModel;

/// The main window's tables as the board window changes them: the grids and the model (what the
/// window asks of the main window about them is TKtmProgramTables and TKtmStagePlan).
struct TKtmTables {
    TStringGridModel* GSURF = nullptr;
    TStringGridModel* GTKR = nullptr;
    TStringGridModel* GTTR = nullptr;
    TStringGridModel* GPLN = nullptr;
    /// The technological model whose surface weights and directions the drawing export fills
    /// (SurfWeightAndDir, SurfDirsArr); none: they are left to the model rebuild.
    TTvlModel* model = nullptr;
    /// IsShowConfigPanelLOCK of the model configuration.
    bool showConfigPanelLock = false;
};

/// The surface weights and directions of the model that the drawing export fills: cleared, one
/// dimension counted in its direction, a surface's axis weight added and its direction set. A
/// surface number outside the model's arrays (1..4199) is not indexed.
void KtmClearSurfWeights(TTvlModel& model);
void KtmCountSurfDir(TTvlModel& model, int dir);
void KtmAddSurfWeight(TTvlModel& model, int surf, int dir);

}  // namespace tvl
