// core/base/run_stop.h: the one way a run of the core stops before its end.
//
// A routine that must end the run (a coded error, a failed open, an index outside a fixed
// array, a step not built in) first writes what the stop has to report — the report's stop
// line, the protocol, the error file, a line on a console stream — and then raises RunStop.
// The main routine `dimsolv` turns it into the run's exit status; no library code ends the
// process itself, so a test of a stop runs in-process and looks at the files and the status.
#pragma once

#include <exception>
#include <string>

namespace core {

struct RunContext;

class RunStop : public std::exception {
public:
    explicit RunStop(int status, std::string reason = {}) : status_(status), reason_(std::move(reason)) {}
    /// The exit status of the run (as the process reports it: -13 is seen as 243).
    int status() const noexcept { return status_; }
    /// What stopped the run, for a test or a log; the stop has already reported it.
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    int status_;
    std::string reason_;
};

/// Stops the run with the status.
[[noreturn]] void stop_run(int status, std::string reason = {});

/// Entry point of a step whose subsystem is not part of this build: reports it as coded
/// message ESTP with the step and the routine that called for it (`place`), and stops the run.
[[noreturn]] void step_not_available(RunContext& ctx, const char* step, const char* place);

}  // namespace core
