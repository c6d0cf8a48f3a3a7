// core/base/not_given.h: the marker of a coordinate or value that is not given, shared by the
// result tables and the sketches (written "-11111.0" in their files).
#pragma once

namespace core {

inline constexpr float kNoCoord = -11111.0f;  ///< coordinate not given

}  // namespace core
