// core/structure/setotkl.h: deviations for a tolerance after the pattern of given deviations
// (the rule the result tables apply; the control card uses it too).
#pragma once

namespace core {

/// How setotkl ended.
enum class SetotklResult { ok, zeroScale };

/// Splits tolerance t into (newUp, newLo) keeping the shape of the pattern (up, lo) given at
/// scale c: no upper gives (0, -t); no lower (t, 0); symmetric (t/2, -t/2); else, when up <= 0,
/// (up/c, up/c - t), otherwise (lo/c + t, lo/c). A pattern wholly on one side of the nominal is
/// divided by c; with c zero there it gives zeroScale and the pattern unscaled (c taken as 1).
SetotklResult setotkl(float t, float up, float lo, float& newUp, float& newLo, float c);

}  // namespace core
