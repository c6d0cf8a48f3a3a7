// core/structure/optgk_m.h: preparation of the two dimension graphs of one coordinate direction
// for the optimisation: the first operation and the root base, tails of the T-graph edges as
// vertices, coordinates, the T-edge weights, the KZ-graph of drawing dimensions and allowances
// with its weights, and the connectivity check of the blank's dimensions.
#pragma once

#include "core/structure/structure_blocks.h"

#include <string_view>

namespace core {

/// Below this a tolerance counts as not given (taken from the norm tables).
inline constexpr float kToleranceEpsilon = 1e-6f;
/// Smallest nominal of a tolerance query.
inline constexpr float kMinQueryNominal = 0.01f;

/// Whether `text` occurs in `line` (line.find(text) != npos), found by the last non-blank byte of
/// the text, which repeats less along a line of labels than their common first letters.
bool occursInLine(std::string_view line, std::string_view text);

/// Runs the preparation (see the file comment) on the blocks of ctx.
void optgk(StructureContext& ctx);

}  // namespace core
