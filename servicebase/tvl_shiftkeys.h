// servicebase/tvl_shiftkeys.h: the shift keys of a mouse or key event, as the grids and the
// boards see them (one set of names for every window).
#pragma once

namespace tvl {

/// Shift keys as the mouse handlers see them (bits of a shift state).
enum TShiftKey : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };

}  // namespace tvl
