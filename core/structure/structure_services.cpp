// core/structure/structure_services.cpp: default services (stops for unbuilt neighbours), the
// bounds stop and the context factory.
#include "core/structure/structure_services.h"
#include "core/base/run_stop.h"

#include "core/base/fixed_array.h"
#include "core/structure/structure_blocks.h"
#include "core/base/run_context.h"
#include "core/base/tvl_literals.h"

#include <cstdio>
#include <cstdlib>

namespace core {

// Default services stand in for neighbouring subsystems: each stub passes its own name to
// notAvailable, which reports it on stderr and stops the run. The same code turns borrowed message
// arguments into owned values for report, and builds the context that ties the structure routines
// to one run and its services.
void StructureServices::notAvailable(std::string_view routine)
{
    // The precision argument bounds the print, since a string_view need not end in a null
    // character.
    std::fprintf(stderr, "dimsolv-Q: %.*s: this step is not available yet\n", int(routine.size()), routine.data());
    std::fflush(stderr);
    stop_run(kNotAvailableExitStatus, std::string(routine));
}

// Values keep their order, and text is copied into a std::string, so the list handed to report
// does not depend on the caller's character buffers.
void StructureServices::reportArgs(int level, int number, std::span<const FmtArg> values)
{
    std::vector<FmtValue> copies;
    copies.reserve(values.size());
    for (const FmtArg& a : values) {
        switch (a.kind) {
        case FmtArg::Kind::integer: copies.emplace_back(a.i); break;
        case FmtArg::Kind::real: copies.emplace_back(a.r); break;
        case FmtArg::Kind::text: copies.emplace_back(std::string(a.text)); break;
        }
    }
    report(level, number, std::move(copies));
}

// Stubs with a result have no return statement, so they rely on notAvailable never coming back.
NormResult StructureServices::finddop(int, int, float, int) { notAvailable("finddop"); }
NormResult StructureServices::findquell(int, float, float, float) { notAvailable("findquell"); }
void StructureServices::ztest(StructureContext&) { notAvailable("ztest"); }
NormResult StructureServices::finddop_warning(int, int, float, int) { notAvailable("finddop_warning"); }
StructureServices::NormalSizes StructureServices::findnormend(StructureContext&, float, int)
{
    notAvailable("findnormend");
}
void StructureServices::ktest(StructureContext&, int, const std::vector<int>&, const std::vector<int>&,
                              const std::vector<int>&, int, int)
{
    notAvailable("ktest");
}
int StructureServices::ktest1(const std::vector<int>&, const std::vector<int>&, int) { notAvailable("ktest1"); }
int StructureServices::getsurftype(int) { notAvailable("getsurftype"); }

// The run's blocks are bound by reference, not copied: writes through the context change the run
// itself, which must outlive it.
StructureContext::StructureContext(RunContext& r)
    : run(r),
      ttr(r.ttr),
      common(r.common),
      bin(r.bin),
      tvl(r.tvl),
      files(r.filesys),
      params(r.params),
      qpost(r.qualities)
{
}

std::string dimLabel(const StructureContext& ctx, int n)
{
    return dimtype(n, ctx.ttr.tcoff[n], ctx.ttr.th[n], ctx.ttr.tk[n], ctx.tvl.prinbien == 1);
}

std::unique_ptr<StructureContext> makeStructureContext(RunContext& run, StructureServices& services)
{
    auto ctx = std::make_unique<StructureContext>(run);
    // The constructor leaves svc null, so it is set here; the context does not own the services,
    // which must outlive it.
    ctx->svc = &services;
    return ctx;
}

}  // namespace core
