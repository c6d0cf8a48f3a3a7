// core/structure/cntrlcalc.h: the control-card dimensions of the current direction: their
// chains, nominals and deviations, narrowed to the probabilistic sum for long chains and
// widened by the rings of runouts.
#pragma once

#include "core/structure/cntrlchains.h"
#include "core/structure/structure_blocks.h"

#include <string>

namespace core {

/// Computes every control-card dimension of the current direction (no arguments).
void cntrlcalc_dim_and_bien_kk(StructureContext& ctx);
/// Control-card dimension k written as an equation of its links, 255 characters.
std::string getcntrl(StructureContext& ctx, int k, int iss, const ChainList& msu);

}  // namespace core
