// core/control/dimsolv.h: the main routine of the calculation core.
#pragma once

#include <string>
#include <vector>

namespace core {

struct RunContext;

/// Exit status when the numbered formats cannot be loaded ("LOAD FORMATS ERR:").
inline constexpr int kExitFormatsNotLoaded = 3;
/// Exit status when the command line cannot be used (a work folder or report path longer than
/// the core holds); nothing is read or written.
inline constexpr int kExitCommandLine = 4;

/// Answers a command line without a calculation: no arguments or "--help" print the usage,
/// "--version" the version, on standard output in UTF-8 (status 0); a work folder or report
/// path the core cannot hold is refused with a message (kExitCommandLine). -1 when the command
/// line asks for a run. Nothing in any folder is read, written or deleted.
int answer_command_line(const std::vector<std::string>& argv);

/// Runs the core on the command line held by the context and returns its exit status; a stop
/// raised anywhere in the run (RunStop: coded stops, I/O failures, bounds checks) ends here
/// with its status.
int dimsolv(RunContext& ctx);

/// For a program that ends right after its one run (dimsolv-Q): the tables the run's steps
/// built are then left to the end of the process, which gives all memory back at once, instead
/// of being taken apart one by one (thousands of texts and blocks, about 1 % of a large run).
/// Nothing of theirs is written at their end. Off unless called: a process that runs the core
/// again and again (the tests) gives them back after each run.
void keep_run_tables_to_exit();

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
