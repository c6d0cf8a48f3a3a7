// core/input/ekvottr_m.h: the technology table reader of one direction.
//
// Reads "TIRVELO.TTR" (or the generated "TIRVELO.TTP") line by line and turns the lines whose
// end surface lies in the current direction into the technological dimensions of `com_ttr`:
// operation numbers carried over blank cells, heat-treatment lines skipped, surfaces checked
// against the direction, coating pairs renumbered, qualities, allowances and nominals decoded;
// in the runout setting the lines carry runout bases and values, in the optimisation setting
// every accepted line is also a row of the graph of possible technological dimensions; control
// lines go to the control card. After the last line the counts are checked, the dimensions
// ordered and tested, the dimensional balance checked and the input data printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct ReaderContext;
struct RunContext;
struct TtrLine;

/// Length of the operation text of a technology line as the reader takes it.
inline constexpr std::size_t kTtrOperationLen = 10;

// ---- Quality of a technology line ----------------------------------------------------------

inline constexpr std::int16_t kDeviationsImplausible = -213;
inline constexpr std::int16_t kQualityNotDecoded = -392;

/// Quality (0..17, or one of the two codes above) of a line from its quality notation and its
/// deviations; the deviation profile goes to `profile` and the field letters to `cktarr`(index).
std::int16_t get_ttr_it(ReaderContext& rc, std::int16_t index, std::string_view quality, float upper, float lower,
                        std::int16_t& profile);
/// Default minimum allowance: 0.0 for an axis end surface, 0.01 otherwise or without a surface.
float zvalueviausegridzminvalue(const ReaderContext& rc, std::optional<std::int16_t> surface = {});
/// The allowance under the allowance scheme (divided by |coefficient| when ZCHEME is on).
float zvalueviazcheme(const ReaderContext& rc, float value, float coefficient);

// ---- The reader ------------------------------------------------------------------------------

/// The whole read of one direction: the lines, then the end of the read.
void ekvottr(ReaderContext& rc);
/// The line loop alone (the file is left closed).
void ekvottr_read_lines(ReaderContext& rc);
/// The steps after the last line.
void ekvottr_end(ReaderContext& rc);
/// The steps after the ordering: the blank's runout lines of the dimension file, the tests,
/// the dimensional balance and the print of the input data.
void ekvottr_after_ordering(ReaderContext& rc);

}  // namespace core
