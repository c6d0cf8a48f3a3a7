// core/base/run_stop.cpp: raising the stop of a run.
#include "core/base/run_stop.h"

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/prints.h"

namespace core {

// Ends a run by throwing RunStop, so callers' destructors still run; a missing step is first
// reported as ESTP, then stopped through halt.
void stop_run(int status, std::string reason) { throw RunStop(status, std::move(reason)); }

void step_not_available(RunContext& ctx, const char* step, const char* place)
{
    errout(ctx, "ESTP", {ErrArg::C(1, step), ErrArg::C(2, place), ErrArg::C(3, compile_date())});
    halt(ctx);
}

}  // namespace core
