// core/control/dimsolv.h: the main routine of the calculation core.
#pragma once

#include <string>
#include <vector>

namespace core {

struct RunContext;

/// Exit status when the numbered formats cannot be loaded ("LOAD FORMATS ERR:").
inline constexpr int kExitFormatsNotLoaded = 3;

/// Runs the core on the command line held by the context and returns its exit status; a stop
/// raised anywhere in the run (RunStop: coded stops, I/O failures, bounds checks) ends here
/// with its status.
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

}  // namespace core
