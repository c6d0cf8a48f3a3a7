// core/results/prdop_m.h: tolerances and runouts of the technological dimensions.
//
// prdop fills the equation columns a5..a12 of every member (technological dimensions, drawing
// dimensions, allowances), derives the closing-link tolerances net of runouts, runs the
// tolerance calculation of the chains and splits the results into deviations after the pattern
// of the given ones. In the runout pass it also leaves the runout entries for the normal pass,
// the runout table of the report and "TIRVELO.RTB".
#pragma once

#include "core/structure/setotkl.h"

#include <cstdint>
#include <string>

#include "core/results/results_blocks.h"
#include "core/results/tolerances.h"

namespace core {

/// Sizes outside [kSizeMin, kSizeMax] are looked up as kSizeMin (with W351).
inline constexpr float kSizeMin = 0.01f;
inline constexpr float kSizeMax = 9990.0f;
/// Runout marks of `hoz` in the runout pass: a value given in the table, taken over.
inline constexpr float kRunoutGivenMark = 555.0f;
inline constexpr float kRunoutTakenOverMark = 556.0f;

/// The whole step (no arguments in the pipeline).
void prdop(ResultsContext& rc);

/// Runout-pass outputs: runout entries, the report table, "TIRVELO.RTB", per-line runouts.
void prdop_bien_outputs(ResultsContext& rc);

/// Runout listing (option PRINDAN) of the runout pass.
void printallbiens(ResultsContext& rc);
/// Equation listing (option PRINEQV).
void printbien_and_dim_equotions(ResultsContext& rc);

}  // namespace core
