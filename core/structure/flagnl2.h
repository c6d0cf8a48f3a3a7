// core/structure/flagnl2.h: the location flag between two surfaces with known coordinates (the
// side an allowance or deviation field lies on), and the same with a preset flag.
#pragma once

#include "core/structure/structure_blocks.h"

namespace core {

/// Preset value that means "no preset flag".
inline constexpr int kNoPresetFlag = -10000;

/// -1, 0 or +1 from the first drawing dimension joining s1 and s2, the axis list, the shapes
/// of the two surfaces and the side of s2. Undecided is an internal error (E999); if the run
/// goes on, the flag is 0.
int flagnl2(StructureContext& ctx, int s1, int s2, float x1, float x2);

/// The preset flag when `given` is not 0 and `preset` is not kNoPresetFlag, else flagnl2.
int flagnl3(StructureContext& ctx, int s1, int s2, float x1, float x2, int given, int preset);

}  // namespace core
