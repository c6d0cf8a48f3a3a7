// core/control/dimsolv.h: the main routine of the calculation core.
#pragma once

#include <string>
#include <vector>

namespace core {

struct RunContext;

/// Exit status when the numbered formats cannot be loaded ("LOAD FORMATS ERR:").
inline constexpr int kExitFormatsNotLoaded = 3;

/// Runs the core on the command line held by the context and returns its exit status (some
/// failures end the process directly: I/O failures, coded stops, bounds checks).
int dimsolv(RunContext& ctx);

/// Reads the command line into `pgmpar` (positions 1 to 10, 130 characters each).
void gettvlargs(RunContext& ctx);
/// Argument n (0 to 10) as read.
std::string gettvlargstr(const RunContext& ctx, int n);

/// Loads the external data of the EXT folder beside the core: the numbered formats (false when
/// they cannot be loaded), the message catalogue's name and folder, the norm-table folder.
bool init_tirvelo_dir(RunContext& ctx);

/// Writes the information box to the error protocol.
void print_info_about_myself(RunContext& ctx);

/// Entry point of a step whose subsystem is not part of this build: reports it as coded
/// message ESYS and stops the run.
[[noreturn]] void step_not_available(RunContext& ctx, const char* step, int place);

}  // namespace core
