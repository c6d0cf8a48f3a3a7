// core/structure/colrazm_m.h: rings of surfaces of revolution: the ring pairs of the drawing
// table, the ring records of the control card with their runout terms and sums, and the sums
// over a chain's links that the control card uses.
#pragma once

#include "core/structure/cntrlchains.h"
#include "core/structure/structure_blocks.h"
#include "core/input/fixed_array.h"

#include <cmath>
#include <cstdlib>

namespace core {

/// Ring records of the control card (the text and value arrays hold 200).
inline constexpr int kRingRecordsMax = 200;

/// Collects the ring pairs of the drawing table read as a runout table.
void colrazm(StructureContext& ctx);
/// Collects the ring records of the control card with their runout chains and sums.
void colrazmk(StructureContext& ctx);
/// Number of leading technological dimensions whose table line is below `line`.
int get_prev_metall_oper_ttrline_above_ttrkline(const StructureContext& ctx, int line);
/// First ring record j (1..n) of operation nop between surfaces h and k; -1 when none.
int get_cntrl_ring_dim_index(const StructureContext& ctx, int nop, int h, int k, int n);
/// Probabilistic sum of the link tolerances t(|msu(j)|), j = 2..iss (0 for no links).
float get_gauss_sum_via_msu1(int iss, const ChainList& msu, const FArr<r32, 1, 400>& t);
/// Root-sum-square of b(|msu(j)|), j = 2..iss.
float get_gauss_bien_sum_via_msu(int iss, const ChainList& msu, const FixedArray<float, 1, 400>& b);
/// The same sums over the runout values of the control card (400 entries).
template <class Arr>
float gaussBienSum(int iss, const ChainList& msu, const Arr& b) {
    float s = 0.0f;
    for (int j = 2; j <= iss; ++j)
        if (msu[j] != 0) s += b[std::abs(msu[j])] * b[std::abs(msu[j])];
    return std::sqrt(s);
}

}  // namespace core
