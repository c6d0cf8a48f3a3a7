// core/structure/colrazm.h: ring pairs of the drawing's runout table, the ring records of the
// control card with their runout terms and sums, and the sums over a chain's links.
//
// In the runout pass every drawing entry joins two surfaces; entries between surfaces of
// revolution (`vl` = -1) that follow one another form rings, whose runouts add up along the
// ring. `colrazm` collects the pairs of such entries for the runout chains.
#pragma once

#include "core/base/fixed_array.h"
#include "core/structure/cntrlchains.h"
#include "core/structure/structure_blocks.h"

#include <cmath>
#include <cstdlib>

namespace core {

struct RunContext;

/// For every ring entry n and every ring entry m that ends where n starts, appends the pair
/// (start, end) of n to `kkh`, `kkk` (one pair per such m) and counts it for n's direction in
/// `colrazm_dim_exist_via_dir`; `DET_RING` receives the number of pairs.
void colrazm(RunContext& ctx);

// ---- Ring records of the control card and the sums over a chain's links ---------------------

/// Ring records of the control card (the text and value arrays hold 200).
inline constexpr int kRingRecordsMax = 200;

/// Collects the ring records of the control card with their runout chains and sums.
void colrazmk(StructureContext& ctx);
/// Number of leading technological dimensions whose table line is below `line`.
int get_prev_metall_oper_ttrline_above_ttrkline(const StructureContext& ctx, int line);
/// First ring record j (1..n) of operation nop between surfaces h and k; -1 when none.
int get_cntrl_ring_dim_index(const StructureContext& ctx, int nop, int h, int k, int n);
/// Probabilistic sum of the link tolerances t(|msu(j)|), j = 2..iss (0 for no links).
float get_gauss_sum_via_msu1(int iss, const ChainList& msu, const FixedArray<r32, 1, 400>& t);
/// Root-sum-square of b(|msu(j)|), j = 2..iss.
float get_gauss_bien_sum_via_msu(int iss, const ChainList& msu, const FixedArray<float, 1, 400>& b);
/// The same sums over the runout values of the control card (400 entries).
template <class Arr>
float gaussBienSum(int iss, const ChainList& msu, const Arr& b)
{
    float s = 0.0f;
    for (int j = 2; j <= iss; ++j)
        if (msu[j] != 0) s += b[std::abs(msu[j])] * b[std::abs(msu[j])];
    return std::sqrt(s);
}

}  // namespace core
