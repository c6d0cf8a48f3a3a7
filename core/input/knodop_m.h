// core/input/knodop_m.h: tolerances of the free drawing dimensions.
//
// A drawing dimension given without deviations gets the tolerance of the free-dimension quality
// (option FREEDOP) for its size, placed by the kind of field it has: a hole's field (0..+T), a
// shaft's field (-T..0) or a symmetric one (+-T/2).
#pragma once

#include "core/base/com_ttr.h"
#include "core/base/finddbf.h"

namespace core {

struct RunContext;

/// For every drawing dimension 1..ik of the current direction whose deviations are equal,
/// replaces them by the free-dimension deviations. `coefficients` holds the coefficient of
/// each dimension; nominal and deviations of a dimension with |coefficient| 2 are half values.
/// A failed lookup is K010 at the dimension's table row.
void knodop(RunContext& ctx, finddbf_state& st, const FixedArray<float, 1, kTtrListMax>& coefficients);

}  // namespace core
