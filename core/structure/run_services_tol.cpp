// core/structure/run_services_tol.cpp: the services of the tolerance, nominal, runout and
// control-card routines over the run's norm tables; the input-side tests not built yet stop the
// run with the core's "step not available" message.
#include "core/structure/run_services.h"

#include "core/control/dimsolv.h"
#include "core/control/run_context.h"
#include "core/input/finddbf.h"
#include "core/input/fixed_text.h"

namespace core {

NormResult RunStructureServices::finddop_warning(int system, int q, float size, int kind) {
    std::int16_t err = 0;
    float t = 0.0f;
    core::finddop_warning(run_, tables_, err, std::int16_t(system), std::int16_t(q), size,
                          std::int16_t(kind), t);
    return {t, err};
}

std::string RunStructureServices::lookupMessage() {
    return std::string(trimr(tables_.dbf.geterrdbf()));
}

StructureServices::NormalSizes RunStructureServices::findnormend(StructureContext&, float nominal,
                                                                 int n) {
    NormalSizes r;
    core::findnormend(run_, tables_, nominal, n, r.lower, r.nearest, r.upper);
    return r;
}

void RunStructureServices::ktest(StructureContext&, int, const std::vector<int>&,
                                 const std::vector<int>&, const std::vector<int>&, int, int) {
    step_not_available(run_, "ktest", 6151);
}

int RunStructureServices::ktest1(const std::vector<int>&, const std::vector<int>&, int) {
    step_not_available(run_, "ktest1", 6163);
}

int RunStructureServices::getsurftype(int) { step_not_available(run_, "getsurftype", 6171); }

}  // namespace core
