// core/structure/ffves_m.h: weight arithmetic of the dimension graphs: the weight of one edge,
// of a chain of edges, the two rules that spread chain weights onto the edges, and the final
// edge weight that the optimum tree maximises. Weights are 16-bit, capped at 32000.
#pragma once

#include "core/structure/structure_blocks.h"

namespace core {

class StructureServices;

/// Largest weight of an edge or a chain.
inline constexpr int kWeightCap = 32000;
/// Scale of the chain weighting (a chain weight is kves * scale / sum of its edge weights).
inline constexpr float kChainScale = 100.0f;

/// The whole part of x + 0.5, with the addition in single precision (weights are never
/// negative, so truncation and rounding down agree).
long wholeHalfUp(float x);

/// Weight of one edge: by its value (flag has bit 2: value in thousandths) or by its quality
/// (flag has bit 4: quality * 100); 0 otherwise; capped at kWeightCap.
i16 ffves(float value, int quality, int flag);

/// Adds the weight w of one chain edge to the running sum ts; nn = 1 (plain sum).
float ffts(float ts, int w, int& nn);

/// Weight of a chain for a KZ edge of weight rkves whose edges sum to ts (> 1e-6). Sets
/// scale to kChainScale. A weight above kWeightCap is an internal error (E999); if the run
/// goes on, the weight is kWeightCap.
i16 ffc(StructureServices& svc, float ts, int nn, int rkves, float& scale, int ip);

/// Lift of the drawing-dimension weights: scale + kmax when flag is off, else 0.
long ffipost(float scale, long kmax, int flag);

/// Final weight of one edge from its drawing weight g2 (raised by ipost, capped) and its
/// allowance weight g3: g2, else g3, else 1.
i16 ffgves(long ipost, i16& g2, i16 g3);

/// Maximum rule: every edge takes the greatest weight of the chains through it.
void cepgvesn(const com_wrk_1_3_2015& store, FixedArray<i16, 1, kMaxTEdges>& gv);

/// Propagation rule: every group of chains connected through shared edges takes the weight of
/// its heaviest chain, and so does every edge of the group. Removes processed chains from the
/// store exactly as the chain-by-chain procedure does (first of equal weights first).
void cepgves2(com_wrk_1_3_2015& store, FixedArray<i16, 1, kMaxTEdges>& gv);

/// b(i) = a(i), i = 1..n, ascending.
void move(const i16* a, i16* b, long n);

}  // namespace core
