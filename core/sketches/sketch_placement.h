// core/sketches/sketch_placement.h: placement of the dimension lines of a sketch and the
// pseudo-graphic print of a sketch into the report.
#pragma once

#include <cstdint>

#include "core/sketches/contourdefs.h"

namespace core {

/// Places the dimension lines of one sketch: completes each dimension item with its lines,
/// metric, absolute coordinate and its direction 1..10.
template <class Items, class Dims>
void makedimensions(SketchRun& s, Items& items, std::int16_t n, Dims& dims, std::int16_t ndims,
                    std::int16_t oper);

/// Draws the items (and, with the flag, the dimension lines) on the character canvas and
/// prints the canvas into the report.
template <class Items>
void drawdetailoncanvas(SketchRun& s, Items& items, std::int16_t n, std::int16_t dim_draw,
                        std::int16_t line_style);

}  // namespace core
