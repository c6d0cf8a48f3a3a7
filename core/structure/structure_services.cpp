// core/structure/structure_services.cpp: default services (stops for unbuilt neighbours), the
// bounds stop and the context factory.
#include "core/structure/structure_services.h"

#include "core/structure/fixed_array.h"
#include "core/structure/structure_blocks.h"
#include "core/control/run_context.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace core {


void StructureServices::notAvailable(std::string_view routine) {
    std::fprintf(stderr, "dimsolv-Q: %.*s: this step is not available yet\n", int(routine.size()),
                 routine.data());
    std::fflush(stderr);
    std::exit(kNotAvailableExitStatus);
}

NormResult StructureServices::finddop(int, int, float, int) { notAvailable("finddop"); }
NormResult StructureServices::findquell(int, float, float, float) { notAvailable("findquell"); }
float StructureServices::getcoprip(int s, int q) { return allowanceCoefficient(s, q); }
std::string StructureServices::cquell(int, int) { notAvailable("cquell"); }
std::string StructureServices::dimtype(const StructureContext&, int) { notAvailable("dimtype"); }
void StructureServices::ztest(StructureContext&) { notAvailable("ztest"); }

float allowanceCoefficient(int s, int q) {
    static const float kCoef[19] = {0.0025f, 0.004f, 0.006f, 0.01f, 0.016f, 0.025f, 0.04f,
                                    0.06f,   0.1f,   0.16f,  0.25f, 0.4f,   0.6f,  1.0f,
                                    1.6f,    2.5f,   2.5f,   2.5f,  2.5f};
    if (s > 200) return 0.1f;
    if (q < 1 || q > 19) boundsStop("allowance quality", q, 1, 19);
    return kCoef[q - 1];
}

StructureContext::StructureContext(RunContext& r)
    : run(r), ttr(r.ttr), common(r.common), bin(r.bin), tvl(r.tvl), files(r.filesys),
      params(r.params), qpost(r.qualities) {}

std::unique_ptr<StructureContext> makeStructureContext(RunContext& run, StructureServices& services) {
    static std::atomic<int> counter{0};
    auto ctx = std::make_unique<StructureContext>(run);
    ctx->svc = &services;
    // Two runs at once (or two contexts of one process) never share the scratch file.
    ctx->tmr_scratch_name = "$TMR" + std::to_string(long(::getpid())) + "_" +
                            std::to_string(counter.fetch_add(1)) + ".TMP";
    return ctx;
}

}  // namespace core
