// core/base/prints.h: plain messages of the core and the halt of a run.
//
// printmsg1 writes to the error protocol (while PRINTMSGMODE is not 0); fatalmsg1 writes to
// the report and echoes to the protocol; halt marks the report, flushes and stops the run.
#pragma once

#include <cstdint>
#include <string_view>

namespace core {

struct RunContext;

/// Exit status of a run stopped by a coded message (seen as 243 by the parent).
inline constexpr int kExitCodedStop = -13;

struct prints_state {
    std::int16_t printmsgmode = 1;
};

void printmsg1(RunContext& ctx, std::string_view text);
void printmsg2(RunContext& ctx, std::string_view t1, std::string_view t2);
void printmsg3(RunContext& ctx, std::string_view t1, std::string_view t2, std::string_view t3);
void fatalmsg1(RunContext& ctx, std::string_view text);
void fatalmsg2(RunContext& ctx, std::string_view t1, std::string_view t2);

/// Writes "  Ошибка. Расчет прекращен.  " to the report, flushes the protocol and the report
/// and stops the run with the status (RunStop).
[[noreturn]] void halt(RunContext& ctx, int status = kExitCodedStop);

}  // namespace core
