// core/base/run_stop.cpp: raising the stop of a run.
#include "core/base/run_stop.h"

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/prints.h"

namespace core {

void stop_run(int status, std::string reason) { throw RunStop(status, std::move(reason)); }

void step_not_available(RunContext& ctx, const char* step, int place)
{
    static const std::string kPrefix = cp866("расчет недоступен, шаг ");
    static const std::string kSuffix = cp866(" не встроен в эту сборку ядра");
    errout(ctx, "ESYS", {ErrArg::C(1, kPrefix + step + kSuffix), ErrArg::I(2, place), ErrArg::C(3, compile_date())});
    halt(ctx);
}

}  // namespace core
