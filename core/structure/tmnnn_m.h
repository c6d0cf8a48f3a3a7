// core/structure/tmnnn_m.h: tolerances of the technological dimensions from the dimension
// chains (maximum-minimum or probabilistic), the closing tolerances of the allowance chains,
// and the check of every chain against its closing tolerance.
#pragma once

#include "core/structure/structure_blocks.h"

#include <vector>

namespace core {

/// Link coefficient of the probabilistic sum.
inline constexpr float kLinkLambda = 0.38f;
/// Marks of a dimension's state during the distribution.
inline constexpr float kUnconstrained = 77.0f;
inline constexpr float kGiven = 88.0f;
/// Closing coefficient of a chain summed by the maximum-minimum method.
inline constexpr float kMaxMinChain = -1.0f;

/// The links of every chain (ascending technological dimension) and the chains of every
/// technological dimension (ascending chain) of the chain matrix, 1-based.
struct ChainLinks {
    std::vector<std::vector<int>> ofChain, ofDim;
};
ChainLinks chainLinks(const StructureContext& ctx);

/// The whole tolerance calculation of the current pass and direction.
void tmnnn(StructureContext& ctx);
/// Closing coefficient of chain k into lam(k) from the current tolerances; `links` (of the
/// current chain matrix) spares the scan of the chain's row.
void tdnn01(StructureContext& ctx, FixedArray<r32, 1, 400>& lam, int k, const ChainLinks* links = nullptr);
/// Scale factors of the chains and dimensions; 1 when no chain has a free link, else 0 with
/// kmin the chain of the smallest factor.
/// `links` (of the current chain matrix) spares the scan of the whole matrix.
int tdnn02(StructureContext& ctx, int& kmin, const ChainLinks* links = nullptr);
/// Chooses the tolerance of technological dimension inmin through chain kmin.
void tdnn03(StructureContext& ctx, int kmin, int inmin);
/// Spreads the tolerance of runout i over the runouts of its operation and base.
void biensharing(StructureContext& ctx, int i);
/// Closing tolerances of the allowance chains and their link lists.
void tdnn05(StructureContext& ctx);
/// The chain check: pass 0 before the distribution (given links only), 999 after it.
int tdnn06(StructureContext& ctx, int pass);
/// 1 - POGR/100 and 1 + POGR/100.
float down_total_pogr(const StructureContext& ctx);
float up_total_pogr(const StructureContext& ctx);
/// Probabilistic sum of chain k with link tolerances |(a11(j) - a12(j)) tmr(k, j)|, j = 1..n;
/// 0 for a chain without links.
float get_gauss_sum_via_tmr_bo_ho(const StructureContext& ctx, int n, int k, const FixedArray<r32, 1, 8000>& a11,
                                  const FixedArray<r32, 1, 8000>& a12);
/// Debug listing of the chain matrix with the tolerances and nominals.
void tdnn04_print(StructureContext& ctx, const char* head);

}  // namespace core
