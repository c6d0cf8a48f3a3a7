// core/results/tdim_metrix.h: the metric (signed offset of the dimension line) of a
// technological dimension when no sketch is built: given, taken over from a drawing dimension
// or an earlier technological dimension between the same surfaces, or derived one line step
// out or in from the drawing dimensions that touch either surface.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/results/results_blocks.h"

namespace core {

struct contourdefs;

/// Appends the dimension to the list and returns its metric (`metric` comes in as given, NO_COORD
/// when empty, and is returned unchanged when no rule yields one). `dimDist` is the distance
/// between neighbouring dimension lines. A surface without a coordinate leaves the metric as it
/// came in (it has no span to compare).
float generatetdimmetrix_no_coord(tdim_metrix_list& list, std::span<const MetrixDrawingDim> drawing,
                                  std::span<const MetrixSurface> surfaces, float dimDist, std::int16_t nop,
                                  std::int16_t nr, std::int16_t kr, float metric);

/// The drawing dimension items of the current direction (`dimdetailseqbegin` to
/// `dimdetailseqsize` of the sketch tables) as the metric search reads them.
std::vector<MetrixDrawingDim> drawingDimItemsOf(const contourdefs& cd);

/// First drawing item (1-based) between a and b in either order; 0 when none.
std::int16_t getdimpairk(std::span<const MetrixDrawingDim> drawing, std::int16_t a, std::int16_t b);
/// First entry 1..ittrmetrix-1 of the list between a and b in either order; 0 when none.
std::int16_t getdimpairt(const tdim_metrix_list& list, std::int16_t a, std::int16_t b);

}  // namespace core
