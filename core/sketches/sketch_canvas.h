// core/sketches/sketch_canvas.h: the character canvas on which a sketch is drawn for the
// report.
//
// Cells hold code page 866 characters; rows grow downwards and are compressed by 1.7 (a cell
// is higher than wide). A sketch clears only its own window, draws its segments, junctions,
// bold lines, frame and dimension lines, and prints the window row by row into the report.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/sketches/contourdefs.h"

namespace core {

inline constexpr std::int32_t kCanvasRowMin = -4995, kCanvasRowMax = 4995;
inline constexpr std::int32_t kCanvasColMin = -2800, kCanvasColMax = 9990;

/// The cell at column x, row y (compressed); NUL outside the canvas.
unsigned char canvas_cell(const sketchdefs& cd, std::int32_t x, std::int32_t y);

/// Canvas row of a drawing y before compression: the highest y gets the smallest row.
std::int32_t getcanvasy(const sketchdefs& cd, float y);

/// One axis-parallel run of cells; y1 and y2 become their compressed rows.
void drawlineoncanvas(sketchdefs& cd, std::int32_t x1, std::int32_t& y1, std::int32_t x2, std::int32_t& y2,
                      std::int16_t attr, bool thin);
/// An oblique line of full blocks; y1 and y2 become their compressed rows.
void drawanylineoncanvas(sketchdefs& cd, std::int32_t x1, std::int32_t& y1, std::int32_t x2, std::int32_t& y2);
/// Junction rule at one cell: the number of the pattern applied, 0 for none.
int changecanvascrosspoint(sketchdefs& cd, std::int32_t x, std::int32_t y);
/// Half-block rule at one cell.
void changecanvascrosspointt(sketchdefs& cd, std::int32_t x, std::int32_t y);

/// Number of pattern pairs of the canvas.
inline constexpr int kCanvasPatterns = 40;
/// Fills pattern pair k (1..40): nine cells of the pattern and nine of its replacement, row
/// by row from the upper left. False (nothing changed) for another k or texts not 9 long.
bool setcanvaspattern(sketchdefs& cd, int k, std::string_view pattern, std::string_view replacement);
/// Replaces the 3 x 3 neighbourhood centred on column x, row y (compressed) by the replacement
/// of pattern k when every cell matches the pattern; true when replaced. Cells beyond the
/// canvas match nothing.
bool changecanvaspattern(sketchdefs& cd, int k, std::int32_t x, std::int32_t y);

}  // namespace core
