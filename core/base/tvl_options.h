// core/base/tvl_options.h: reading the calculation options of "TIRVELO.OPT".
#pragma once

namespace core {

struct RunContext;

/// Reads the options file of the work folder into the option data of the context, checks the
/// core command (EOPT) and reports a missing options file (E999). With `info_run` set (the
/// "/INFO" run) a missing options file is not an error: the defaults stay.
void init_tvl_options(RunContext& ctx, bool info_run = false);

/// Stops the run (E999 with the keys) when the options file held numbers that could not be read:
/// a damaged file is not calculated with silent defaults. Called once every option is read.
void check_options_read(RunContext& ctx);

}  // namespace core
