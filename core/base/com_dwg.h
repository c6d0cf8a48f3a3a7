// core/base/com_dwg.h: the CAD references of the drawing and technology table lines.
//
// Handle, tag and drawing name of every line as the readers met it (indexed by read position,
// not by dimension), the NORLITHMODE switch and the surfaces kept for the CAD-side error file.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"

namespace core {

inline constexpr long kDwgDrawingLineMax = 1000;  ///< `khandle`, `kdwg` (0..1000)
inline constexpr long kDwgTechLineMax = 8000;     ///< technology side (0..8000)
inline constexpr long kNvxDrawingMax = 500;       ///< `nvxkh` rows
inline constexpr std::size_t kHandleLen = 10;
inline constexpr std::size_t kDwgNameLen = 100;

struct com_dwg {
    FixedArray<std::string, 0, kDwgDrawingLineMax> khandle{"khandle", blanks(kHandleLen)};
    FixedArray<std::string, 0, kDwgDrawingLineMax> kdwg{"kdwg", blanks(kDwgNameLen)};
    FixedArray<std::string, 0, kDwgTechLineMax> thandle{"thandle", blanks(kHandleLen)};
    /// Drawing names of the technology lines: written without the trailing blanks of the name fit
    /// to kDwgNameLen and read through fit, so a line never read, or read with a blank name, stays
    /// an empty text instead of a blank name of its own on the heap.
    FixedArray<std::string, 0, kDwgTechLineMax> tdwg{"tdwg"};
    FixedArray<std::string, 0, kDwgTechLineMax> ttag{"ttag", blanks(kHandleLen)};
    std::int16_t norlithmode = 0;  ///< option NORLITHMODE: 1 = write TVL_NVX.ERR too
    FixedArray2<std::int16_t, 1, kNvxDrawingMax, 1, 2> nvxkh{"nvxkh"};       ///< KH, KK per line
    FixedArray2<std::int16_t, 1, kDwgTechLineMax, 1, 3> nvxbase{"nvxbase"};  ///< base, NR, KR
    FixedArray<std::int16_t, 1, kDwgTechLineMax> nvxnop{"nvxnop"};
};

}  // namespace core
