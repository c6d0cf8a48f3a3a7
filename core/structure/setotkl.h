// core/structure/setotkl.h: deviations for a tolerance after the pattern of given deviations
// (the rule the result tables apply; the control card uses it too).
#pragma once

namespace core {

/// Upper and lower deviation for tolerance t after the pattern of up and lo: no upper gives
/// (0, -t); no lower (t, 0); symmetric (t/2, -t/2); else, when up <= 0, (up/c, up/c - t),
/// otherwise (lo/c + t, lo/c).
void setotkl(float t, float up, float lo, float& newUp, float& newLo, float c);

}  // namespace core
