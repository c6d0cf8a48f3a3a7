// board/tvl_ktm_tables.h: the main window's tables as the board window changes them.
#pragma once

namespace tvl {

class TStringGridModel;
class TModelSurfaces;

/// The main window's tables as the board window changes them: the grids and the model's surfaces (what
/// the window asks of the main window about them is TKtmProgramTables and TKtmStagePlan).
struct TKtmTables {
    TStringGridModel* GSURF = nullptr;
    TStringGridModel* GTKR = nullptr;
    TStringGridModel* GTTR = nullptr;
    TStringGridModel* GPLN = nullptr;
    /// The model's surfaces, whose weights and directions the drawing export fills (SurfWeightAndDir,
    /// SurfDirsArr) and whose hidden surfaces the sketches leave out; none: the weights are left to
    /// the model rebuild.
    TModelSurfaces* surfaces = nullptr;
    /// IsShowConfigPanelLOCK of the model configuration.
    bool showConfigPanelLock = false;
};

/// The surface weights and directions of the model that the drawing export fills: cleared, one
/// dimension counted in its direction, a surface's axis weight added and its direction set. A
/// surface number outside the model's arrays (1..4199) is not indexed.
void KtmClearSurfWeights(TModelSurfaces& surfaces);
void KtmCountSurfDir(TModelSurfaces& surfaces, int dir);
void KtmAddSurfWeight(TModelSurfaces& surfaces, int surf, int dir);

}  // namespace tvl
