// core/base/not_given.h: the marker of a coordinate or value that is not given, shared by the
// result tables and the sketches (written "-11111.0" in their files).
#pragma once

#include <cstdint>

namespace core {

inline constexpr float kNoCoord = -11111.0f;                ///< coordinate not given
inline constexpr std::int16_t kNoRunoutBaseGiven = -11111;  ///< a technology line without a calculated runout

}  // namespace core
