// core/sketches/sketch_placement.h: placement of the dimension lines of a sketch, and the
// pseudo-graphic print of a sketch into the report.
//
// makedimensions places the dimensions of one sketch one after another in ascending order of
// their nominal: each gets a main line on the side with fewer crossings (option DIM_MODE), at
// the first level on the grid of the level step clear of what is already drawn, or exactly at
// its given metric; the lines placed become obstacles for the next ones. The results are the
// dimension item's lines, METRIX, absMetrix and its direction 1..10.
#pragma once

#include <cstdint>
#include <vector>

#include "core/sketches/contourdefs.h"

namespace core {

/// Crossing distances of one candidate extension line, in thousandths of a drawing unit.
inline constexpr std::size_t kCrossingsMax = 100;
/// Pairs of surfaces whose drawing metric one call may adopt (two entries each).
inline constexpr std::size_t kEqDimsMax = 100;

template <class Items, class Dims>
void makedimensions(SketchRun& s, Items& items, std::int16_t n, Dims& dims, std::int16_t ndims, std::int16_t oper);

/// Draws the items (and, with the flag, the dimension lines) on the character canvas and
/// prints the canvas into the report.
template <class Items>
void drawdetailoncanvas(SketchRun& s, Items& items, std::int16_t n, std::int16_t dim_draw, std::int16_t line_style);

// ---- Pieces of the placement (also used by the tests) ---------------------------------------

/// Canvas unit of a drawing coordinate: nearest(v x coeffXY), halves away from zero.
std::int32_t getcanvasx(const sketchdefs& cd, float v);
/// Overlap of two segments in canvas units; without `given_order_only` the swapped test is
/// made first. Touching ends overlap.
bool isoverlay2dlines(const sketchdefs& cd, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                      float y4, bool given_order_only = false);
/// Moves the shared end of range a to the other end of range b; false when no end is shared.
bool join2lines(float& a1, float& a2, float& b1, float& b2);
/// e minus the smallest of a, b, c, d.
float calcdimmetrix(float a, float b, float c, float d, float e);
/// Snapped coordinate of a dimension line: on the grid of `step`, off the canvas lines of the
/// surfaces of `dir`, flag 1 when it passed the limit. A step that is not positive stops the
/// run with a coded message (flag 1, position returned, when the stop is suppressed).
float getdimgrid(SketchRun& s, float position, float step, std::int16_t dir, int side, float limit, std::int32_t& flag);

}  // namespace core
