// core/structure/flagnl_m.h: on which side of the nominal a deviation field lies.
//
// The flag is -1 for the minus side (a shaft's field), +1 for the plus side (a hole's field)
// and 0 when neither side applies (symmetric field, axis, two surfaces of rotation).
#pragma once

#include <cstdint>

namespace core {

/// Field side of a drawing dimension from the surface kinds of its start (t1) and end (t2)
/// surface and its signed nominal v. Kinds 1 and 6 are end faces, 4 and 5 axes; kinds above
/// 5 face the other way than those up to 5. Always decides.
std::int16_t flagnl1(std::int16_t t1, std::int16_t t2, float v);

/// Upper and lower deviation of a field of tolerance t with the given profile: 0 symmetric
/// (+t/2, -t/2), 1 upward (+t, 0), any other downward (0, -t).
void otklprof(std::int16_t profile, float t, float& upper, float& lower);

}  // namespace core
