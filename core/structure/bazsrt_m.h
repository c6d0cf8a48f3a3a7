// core/structure/bazsrt_m.h: choice of the base of the runouts among candidate entries of the
// part's dimension list: the best grade for the part, the smallest runout for the blank; a tie
// goes to the larger nominal.
#pragma once

#include "core/structure/structure_blocks.h"

namespace core {

/// Candidate list and per-entry values of the runout base choice (entries 1..502).
using RunoutList16 = FixedArray<i16, 1, 502>;
using RunoutListR = FixedArray<r32, 1, 502>;

/// Base of the part's runouts: the candidate of the smallest grade bkv(bazind(i)); of the two
/// best, the one with the larger nominal. 0 when there is no candidate.
int bazsrt_det(StructureContext& ctx, const RunoutList16& bazind, const RunoutList16& bkv, int nbaz);
/// Base of the blank's runouts: the candidate of the smallest runout value in thousandths;
/// among those the one of the largest nominal. 0 when there is no candidate.
int bazsrt_zag_abs_bien_values(StructureContext& ctx, const RunoutList16& bazind, const RunoutList16& bkv,
                               const RunoutListR& bien_value, int nbaz);

}  // namespace core
