// core/structure/module_state.h: module data of the tolerance, nominal, runout and
// control-card routines that lives for the whole run (warned-chain marks, the once-only W531,
// the state of the runout calculation) and the control-card profile items, kept in the
// dimension-structure context so that a test starts from a fresh run.
#pragma once

#include "core/base/fixed_array.h"
#include "core/base/tdim_kk.h"

#include <cstdint>
#include <string>

namespace core {

/// Runout options of the part and the blank as the runout calculation reads and clears them
/// (taken from the pre-read's settings at the start of the runout pass).
struct runout_options {
    std::int16_t bien_det_mode = 0;
    std::int16_t bien_det_class_hkl = 2;
    std::int16_t bien_det_base = -777;  ///< -777: the option is absent
    float bien_det_value = 0.5f;
    std::int16_t bien_zag_mode = 0;
    std::int16_t bien_zag_class_hkl = 1;
    std::int16_t bien_zag_base = -777;
    float bien_zag_value = 1.0f;
};

/// Module variables of the runout calculation, kept between its calls.
struct ffbien_module {
    std::int16_t bien_current_mode = 0;
    std::int16_t bien_current_class_hkl = 0;
    float bien_current_value = 0.0f;
    FixedArray<std::int16_t, 1, 500> existbbases{"existbbases"};
    std::int16_t existbbasessize = 0;
    FixedArray<std::int16_t, 1, 500> nums{"nums"};
    std::int16_t firstcall = -1;  ///< -1 until the first part call that orders its records
    std::int16_t bienroot = -1;   ///< root surface of the part's runout records
    std::string detzag = "DET ";  ///< prefix of the debug lines
};

/// Whole-run state of the second half of the structure calculation.
struct structure_module_state {
    // Tolerance calculation and its checks.
    std::int16_t ngauss = 0;                                      ///< links of the last probabilistic chain
    FixedArray<std::int16_t, 1, 400> alreadywarn{"alreadywarn"};  ///< chain warned in the final check
    FixedArray<float, 1, 400> w420_bien_warn{"w420_bien_warn"};   ///< runout part last reported per chain
    // Nominal checks: W531 may still be issued.
    bool w531_allowed = true;
    // Runout calculation.
    ffbien_module ffbien;
    /// Runout options; a given base that cannot be used is cleared here for the rest of the run.
    runout_options bien;
    runout_options& runoutOptions() { return bien; }
    // Control card: the items of the control-card dimensions as read (the given tolerance
    // profile `RKT_KK`, `NIL_KK` of each).
    FixedArray<Tdim_kk, 1, 400> dimkkseq{"dimkkseq"};
};

}  // namespace core
