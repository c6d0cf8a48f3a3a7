// core/results/printrez_m.h: the results of one coordinate direction: allowance limits, one
// result row per technological and control-card dimension (report line, "TIRVELO.RTR" record,
// dimension-file line, generated technology line, sketch item), parallel repeats, and the check
// of every dimension chain with the guarantee list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/dim_fields.h"
#include "core/base/fout_m.h"
#include "core/results/results_blocks.h"
#include "core/results/tolerances.h"

namespace core {

/// Quality measure below which a chain is marked.
inline constexpr float kQualityLimit = 0.98f;
/// Lines of the W543 list before the list is issued (the end line takes the last of the 40).
inline constexpr long kW543Lines = 39;

/// The step of the pipeline (no arguments).
void printrez(ResultsContext& rc);

/// std::nearbyint of a value not negative (or a NaN) in the rounding to nearest, without a
/// call into the library.
double nearbyint_nonnegative(double x);

/// The decimals a value was computed with: 2, 3 or 4; `slack` (mm) widens the match for a
/// value summed from others.
int carried_decimals(float v, double slack = 0.0);

/// The edit descriptor of a nominal in the results ("F9.2 ", "F9.3 " or "F9.4 "): the
/// decimals it was computed with, at least two, in a field of nine characters.
const char* nominal_format(float v);

/// The edit descriptor of a value with the given decimals (at least two, at most what a field
/// of nine characters leaves).
const char* decimals_format(float v, int decimals);

/// Next row in technology-line order: kind 0 a technological dimension, 1 a control-card
/// dimension, -2 none left (index 0). A call with kind -1 restarts.
struct RowCursor {
    long t = 1, c = 1;
};
std::int16_t ret_tech_ctrl(const ResultsContext& rc, RowCursor& cur, std::int16_t& kind);

/// The largest allowance from the smallest and its variation.
float get_zmin_zmax_mesaure(float zmin, float v);

/// Share of the computed interval [g, e] inside the required one [a + b, a + c].
float getqualitymesaure(float a, float c, float b, float g, float e);
/// The whole per cent a quality measure q guarantees, cut (not rounded). `span` is the width of
/// the interval the chain gives; a measure that leaves out no more of it than the chain limit
/// test's own slack (a chain that exactly fills its tolerance, computed in single precision) is
/// whole.
std::int16_t guaranteepercent(float q, float span);

/// True when a group (operation, start surface, sub-operation, trimmed nominal) is registered.
bool isdimparallel(const ResultsContext& rc, std::int16_t nop, std::int16_t th, std::int16_t seqno,
                   std::string_view nomtext);

/// Allowance limits of every allowance chain: `worknom` and `a7` of their last members. The
/// closing links whose smallest allowance falls to 0 or below go to the W543 list of the extra
/// lines (`w543` counts them; a full list is issued at once and starts again).
void printrez_allowance_limits(ResultsContext& rc, bool& wzNote, long& w543);

/// W650 for the technological dimensions that end at an erased cone-category surface.
void printwarning_about_cone_cat_erased_surfs(ResultsContext& rc);

/// The chain check and its closing steps.
void printrez_chain_check(ResultsContext& rc);

/// The first 13 characters of rformat(v, descriptor, plus, blank_zero), as the result rows and
/// the chain lines write them (kept once made: the values of a run repeat).
std::string rformat13(float v, std::string_view descriptor, bool plus, bool blank_zero);

/// rformat13(inward_deviation(v, upper, 3), "F7.3 ", true, true): a deviation as the result rows
/// write it (kept once made).
std::string deviation13(float v, bool upper);

/// A number of a chain's line: rformat13(v, decimals_format(v, d), false, false) with d the
/// larger of `required` and carried_decimals(v, kSumSlack) (kept once made).
std::string chain_number13(float v, int required);

/// fixed_field(metric, 10, decimals), as the dimension-file lines write it (kept once made).
std::string metric_field(float metric, int decimals);

/// One field pair of a dimension-file line: ("KEY" . value).
std::string dimField(std::string_view key, std::string_view value);

}  // namespace core
