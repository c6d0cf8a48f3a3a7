// board/tvl_ktm_tables.cpp: the model's surface weights and directions filled by the drawing
// export.
#include "board/tvl_ktm_tables.h"

#include <algorithm>

#include "model/tvl_model_surfaces.h"

namespace tvl {

// Run before a new count, since the two functions below add to what the arrays already hold.
void KtmClearSurfWeights(TModelSurfaces& surfaces)
{
    surfaces.SurfDirsArr().fill(0);
    for (auto& row : surfaces.SurfWeightAndDir()) std::fill(row.begin(), row.end(), 0);
}

void KtmCountSurfDir(TModelSurfaces& surfaces, int dir)
{
    if (dir >= 0 && std::size_t(dir) < surfaces.SurfDirsArr().size()) surfaces.SurfDirsArr()[std::size_t(dir)] += 1;
}

void KtmAddSurfWeight(TModelSurfaces& surfaces, int surf, int dir)
{
    auto& w = surfaces.SurfWeightAndDir();
    // Surface numbers start at 1, and both rows are checked because both are indexed below.
    if (surf < 1 || std::size_t(surf) >= w[_idsurf_].size() || std::size_t(surf) >= w[_surfDir_].size()) return;
    w[_idsurf_][std::size_t(surf)] += surfaces.IsIt_MAIN_AXE_(surf, "ОСЬ");
    // The weight accumulates over calls, while the direction is overwritten, so the last call
    // decides it.
    w[_surfDir_][std::size_t(surf)] = dir;
}

}  // namespace tvl
