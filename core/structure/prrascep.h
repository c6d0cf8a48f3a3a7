// core/structure/prrascep.h: the chain equations of one coordinate direction. Every drawing
// dimension and allowance closes one chain of technological dimensions; prcepi numbers the
// chains by the vertex pair of their closing link, records its sign and pair, and writes the
// coefficient rows to this run's scratch file; loadtmr reads them into the chain matrix, fixes
// the signs and deletes the file.
#pragma once

#include "core/structure/structure_blocks.h"

#include <string>

namespace core {

/// Width of a row of the scratch file (16-bit coefficients).
inline constexpr int kTmrRecordWidth = 400;

/// Path of this run's scratch file: the temporary folder and a name unique to the run.
std::string tmrScratchPath(const StructureContext& ctx);

/// Builds the chains, writes the scratch file (see the file comment).
void prcepi(StructureContext& ctx);
/// Reads the scratch file into tmr (rows 1..it, stopping at its end), deletes it, and negates
/// every row whose closing link is not negative.
void loadtmr(StructureContext& ctx);

}  // namespace core
