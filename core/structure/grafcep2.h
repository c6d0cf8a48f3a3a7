// core/structure/grafcep2.h: weighting of the graph of possible technological dimensions through
// the shortest chains of every drawing dimension and allowance. For each edge of the KZ-graph
// the shortest chains between its vertices are found, weighed, and spread onto the T-graph
// edges, drawing dimensions and allowances apart; the two are then combined into `gves`, the
// weight the optimum tree maximises.
#pragma once

#include "core/structure/butrim_m.h"
#include "core/structure/structure_blocks.h"

namespace core {

/// Threshold below which a chain's weight sum counts as zero (the chain keeps weight 0).
inline constexpr float kChainSumEpsilon = 0.000001f;

/// Weighs the T-graph of the current direction: gves2, gves3, the chain store and gves.
void grafco(StructureContext& ctx);

/// Appends the weighted shortest chains between vertices h and k to the chain store; gscale
/// receives the scale of the chain weighting. The search's error word goes to com_tvl.ierr.
void addcep(StructureContext& ctx, const ChainIncidence& inc, int kves, int h, int k, int lead, float& gscale,
            ButrimLabels* kept = nullptr);
/// The same through searches that share the labelling of each start.
void addcep(StructureContext& ctx, ButrimSources& sources, int kves, int h, int k, int lead, float& gscale);
/// The same with incidence lists built for this call.
void addcep(StructureContext& ctx, int kves, int h, int k, int lead, float& gscale);

/// "K" for a drawing dimension (kind 0), "Z" for any other kind.
char k_z(int kind);

}  // namespace core
