// core/base/datetime.h: environment, time and date helpers of the core.
#pragma once

#include <cstdint>
#include <string>

namespace core {

struct RunContext;

/// Tolerance of `eqreal`: values of 32-bit reals closer than this are equal.
inline constexpr double kEqRealTolerance = 1e-8;
/// Tolerance of `eqreal8`: the smallest normal 64-bit value.
inline constexpr double kEqReal8Tolerance = 2.2250738585072014e-308;

/// Calculation clock of the run.
struct datetime_state {
    std::int64_t tbegin = 0;
    std::int64_t tend = 0;
    std::int64_t trate = 1;
};

/// Inline: the calculation compares reals millions of times a run.
inline bool eqreal(float a, float b)
{
    const long double la = a, lb = b;
    return lb >= la - kEqRealTolerance && lb <= la + kEqRealTolerance;
}
bool eqreal8(double a, double b);
void gettim(std::int16_t& hour, std::int16_t& minute, std::int16_t& second, std::int16_t& hundredths);
void getdat(std::int16_t& year, std::int16_t& month, std::int16_t& day);
/// Argument n (0: the program's path) of the run's command line, blank-padded to `len`.
std::string getargs(const RunContext& ctx, int n, std::size_t len);
/// The build date as "dd.mm.yyyy " (11 characters).
std::string compile_date();
/// The build time as "hh:mm:ss".
std::string compile_time();
/// Takes the calculation clock (count and rate) into tbegin and trate.
void start_clock(datetime_state& clock);
/// Closing print of a run: format (1, 5) with the date and time to the report, and
/// "Время расчета:" with the elapsed time and its unit "с" (seconds) to the error protocol.
void printdatetime(RunContext& ctx);

}  // namespace core
