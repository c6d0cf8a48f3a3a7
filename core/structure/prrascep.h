// core/structure/prrascep.h: the chain equations of one coordinate direction. Every drawing
// dimension and allowance closes one chain of technological dimensions; prcepi numbers the
// chains by the vertex pair of their closing link, records its sign and pair, and keeps the
// coefficient rows in the context; loadtmr takes them into the chain matrix and fixes the signs.
#pragma once

#include "core/structure/structure_blocks.h"

namespace core {

/// Width of a kept coefficient row (16-bit coefficients).
inline constexpr int kTmrRecordWidth = 400;

/// Builds the chains and keeps their rows, one per chain in chain order, in ctx.tmr_rows.
void prcepi(StructureContext& ctx);
/// Takes the kept rows into tmr (rows 1..it, as far as there are chains) and lets them go, then
/// negates every row whose closing link is not negative. Without kept rows (no prcepi since the
/// last load) the matrix keeps its rows.
void loadtmr(StructureContext& ctx);

}  // namespace core
