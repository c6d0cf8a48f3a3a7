// core/structure/getktype.h: the surface kind of a surface of the current direction.
#pragma once

#include <cstdint>

namespace core {

struct tvl_common;

/// The kind `mzls`(i) of the first drawing dimension i (1..ik) that ends at the surface; the
/// kind of the direction's root surface (`mzls`(ik+1)) when none does.
std::int16_t getktype(const tvl_common& c, std::int16_t surface);

}  // namespace core
