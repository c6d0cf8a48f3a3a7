// core/base/tdim_kk.h: one control-card dimension as the control-card reader keeps it; the
// control-card calculation of the dimension structure works on the same items.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/fixed_text.h"

namespace core {

inline constexpr long kControlDimMax = 400;  ///< control-card dimension items

/// One control-card dimension as read (module list of the control-card builder).
struct Tdim_kk {
    std::int16_t NOP_KK = 0;
    std::int16_t DR_KK = 0;
    std::int16_t TH_KK = 0;
    std::int16_t TK_KK = 0;
    float NOM_KK = 0.0f;
    std::string SNOM_KK = blanks(12);
    float BO_KK = 0.0f;
    float HO_KK = 0.0f;
    std::int16_t RKT_KK = 0;
    std::string CKT4_KK = blanks(4);
    std::int16_t NIL_KK = 0;
    std::int16_t TTR_KK = 0;
    std::int16_t DIMTYPE_KK = 0;
    char DIMCHAR_KK = ' ';
};

}  // namespace core
