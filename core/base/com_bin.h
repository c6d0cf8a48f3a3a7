// core/base/com_bin.h: control-card dimensions, ring dimensions, runout number lists and
// the step word of the run.
#pragma once

#include <cstdint>

#include "core/base/fixed_array.h"

namespace core {

inline constexpr long kRingMax = 100;
inline constexpr long kControlCardMax = 400;
inline constexpr long kWzMax = 300;

/// Values of the step word (`tvlstep`), copied into the CAD error file as TVLSTEP.
enum TvlStep : std::int16_t {
    kStepStart = 0,
    kStepPreRead = 1,
    kStepDetailSketch = 2,
    kStepRunoutPrePass = 3,
    kStepDirection = 4,
    kStepSketches = 5,
    kStepPlanMake = 101,
    kStepPlanLoad = 103,
};

struct com_bin {
    std::int16_t DET_RING = 0;
    std::int16_t DET_K_wZ = 0;
    std::int32_t wz_count = 0;  ///< entries of `wzbien`, `wzadr`
    FixedArray<std::int16_t, 1, kRingMax> kkh{"kkh"};
    FixedArray<std::int16_t, 1, kRingMax> kkk{"kkk"};
    FixedArray<std::int16_t, 1, 1000> dopur{"dopur"};
    FixedArray<float, 1, 400> texdopb{"texdopb"};
    FixedArray<float, 1, kWzMax> wzbien{"wzbien"};
    FixedArray<std::int32_t, 1, kWzMax> wzadr{"wzadr"};
    std::int16_t CNTRL_K_ALL = 0;
    FixedArray<std::int16_t, 1, kControlCardMax> nopk{"nopk"};
    FixedArray<std::int16_t, 1, kControlCardMax> dotnopk{"dotnopk"};
    FixedArray<std::int16_t, 1, kControlCardMax> thk{"thk"};
    FixedArray<std::int16_t, 1, kControlCardMax> tkk{"tkk"};
    FixedArray<std::int16_t, 1, kControlCardMax> drk{"drk"};
    FixedArray<std::int16_t, 1, kControlCardMax> ttrk{"ttrk"};
    FixedArray<float, 1, kControlCardMax> pk{"pk"};
    FixedArray<float, 1, kControlCardMax> bok{"bok"};
    FixedArray<float, 1, kControlCardMax> hok{"hok"};
    FixedArray<float, 1, kControlCardMax> tcoffk{"tcoffk"};
    std::int16_t CNTRL_K_RING = 0;
    FixedArray<std::int16_t, 1, kControlCardMax> nopko{"nopko"};
    FixedArray<std::int16_t, 1, kControlCardMax> koh{"koh"};
    FixedArray<std::int16_t, 1, kControlCardMax> kok{"kok"};
    FixedArray<std::int16_t, 1, 4000> dopurk{"dopurk"};
    std::int16_t tvlstep = kStepStart;  ///< the step word
};

}  // namespace core
