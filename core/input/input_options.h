// core/input/input_options.h: the options of "TIRVELO.OPT" whose rules belong to the input
// side: quality numbers of the free-dimension tolerances, the runout base list, the runout
// settings of the part and the blank, and the chuck runout class.
#pragma once

#include "core/base/finddbf.h"
#include "core/base/tvl_preread.h"

namespace core {

struct RunContext;

/// Reads those keys of section OPTIONS of the work folder's "TIRVELO.OPT"; called right after
/// init_tvl_options (which reports a missing file). FREEDOP and FREEDOP_ZAG become quality
/// numbers (K005 for a designation not in the active system; the number then keeps its
/// earlier value); the runout settings are normalised; BIEN_PATRON_CLASS outside 0..3 becomes 3.
/// Leaves the section buffer holding NORLITH-VX, as the options reader does.
void init_input_options(RunContext& ctx, finddbf_state& st, tvl_preread& pr);

}  // namespace core
