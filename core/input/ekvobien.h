// core/input/ekvobien.h: the runout pre-pass reader.
//
// With the option PRINBIEN set, the calculation first reads the whole drawing table
// "TIRVELO.TKR" in one pass, all directions together: the runout lines (nominal with the runout
// sign) become runout records `kh`, `kk`, `p`, `mzls`, `tkr`; every other line becomes a drawing
// dimension of the runout pass `lh`, `lk`, `lp`, `dirs`, `vl`, `kv` with its quality. The
// reader checks both lists, runs the runout and structure tests, hands the records to the
// runout calculation (which adds the unspecified runouts), prints the runouts, writes the added
// ones into "TIRVELO.NDB" and one dimension-file line per runout into "TIRVELO.DIM" (left open
// for the readers of the normal pass).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct RunContext;

inline constexpr long kBienLinesMax = 1000;    ///< lines of the drawing table in the pre-pass
inline constexpr long kBienRecordsMax = 500;   ///< runout records and drawing dimensions
inline constexpr float kBienMin = 0.0004f;     ///< smallest runout of the standard series
inline constexpr float kBienMax = 12.0f;       ///< largest runout accepted
inline constexpr float kDeviationMax = 61.0f;  ///< largest deviation of a drawing dimension
inline constexpr int kUnitNdb = 101;           ///< stream of "TIRVELO.NDB"

/// The routines of the neighbouring subsystems the reader calls. The run passes its entry
/// points; tests pass recorders.
struct EkvobienCalls {
    /// Ring pairs of the drawing dimensions of the pass.
    std::function<void()> colrazm;
    /// Runout calculation of the part's table: may append records (unspecified runouts) and
    /// returns the runout number of every record (entry j-1 for record j); `error` not 0 when
    /// it found a fault.
    std::function<std::vector<std::int16_t>(std::int32_t& error)> ffbien;
    /// A runout surface against the drawing dimensions of the pass (K048, K049, K050).
    std::function<void(std::string_view code, std::int16_t surface, std::int16_t kh, std::int16_t kk, std::int16_t row,
                       std::int16_t column)>
        bientest;
    /// Structure test of a dimension graph: parameter, start and end surfaces, rows, column,
    /// mode.
    std::function<void(std::int16_t p, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
                       std::span<const std::int16_t> rows, std::int16_t column, int mode)>
        ktest;
};

/// True for the runout kinds 15 to 26.
bool isbien(std::int16_t kind);

/// Every runout surface must be a start or end surface of a drawing dimension of the pass
/// (K053 otherwise).
void checkbiensurfsintkrdims(RunContext& ctx);

/// The pre-pass (see the file comment). Sets the direction member to 99.
void ekvobienread(RunContext& ctx, const EkvobienCalls& calls);

}  // namespace core
