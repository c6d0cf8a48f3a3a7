// core/control/pending_steps.cpp: entry points of the calculation steps whose subsystems are
// not part of this build yet. Each stops the run with the coded message ESYS naming the step as
// not available (exit status 243), so a run never goes on with an invented or skipped step.
// When a subsystem joins the build, its entry points move from here to run_steps.cpp.
#include "core/control/dimsolv.h"
#include "core/control/run_context.h"
#include "core/control/run_steps.h"

namespace core::step {













void drchema(RunSteps& s, std::int16_t, std::int16_t) {
    step_not_available(s.ctx, "drchema", 11);
}






















}  // namespace core::step
