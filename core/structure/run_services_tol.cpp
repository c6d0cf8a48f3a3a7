// core/structure/run_services_tol.cpp: the services of the tolerance, nominal, runout and
// control-card routines over the run's norm tables, the input-side tests and the pre-read
// surface list.
#include "core/structure/run_services.h"

#include "core/input/test_k_t.h"
#include "core/input/tvl_preread.h"

#include "core/control/dimsolv.h"
#include "core/control/run_context.h"
#include "core/input/finddbf.h"
#include "core/input/fixed_text.h"

namespace core {

NormResult RunStructureServices::finddop_warning(int system, int q, float size, int kind) {
    std::int16_t err = 0;
    float t = 0.0f;
    // The core:: prefix is needed: unqualified, the name would find this member instead of the
    // free function. Value and error code start at 0 and come back together.
    core::finddop_warning(run_, tables_, err, std::int16_t(system), std::int16_t(q), size,
                          std::int16_t(kind), t);
    return {t, err};
}

std::string RunStructureServices::lookupMessage() {
    return std::string(trimr(tables_.dbf.geterrdbf()));
}

// The context is not used; the sizes come from the run's tables, written straight into the three
// fields of the result.
StructureServices::NormalSizes RunStructureServices::findnormend(StructureContext&, float nominal,
                                                                 int n) {
    NormalSizes r;
    core::findnormend(run_, tables_, nominal, n, r.lower, r.nearest, r.upper);
    return r;
}

void RunStructureServices::ktest(StructureContext&, int p, const std::vector<int>& kh,
                                 const std::vector<int>& kk, const std::vector<int>& rows, int column,
                                 int kind) {
    // The free function takes 16-bit lists, so surface numbers and rows must fit that range. The
    // copies are locals that last until the call returns.
    auto narrow = [](const std::vector<int>& v) { return std::vector<std::int16_t>(v.begin(), v.end()); };
    const std::vector<std::int16_t> h = narrow(kh), k = narrow(kk), r = narrow(rows);
    core::ktest(run_, static_cast<std::int16_t>(p), h, k, r, static_cast<std::int16_t>(column), kind);
}

// q counts from 1, so q=3 compares the elements at index 2; surfaces must reach as far as q there.
int RunStructureServices::ktest1(const std::vector<int>& bases, const std::vector<int>& surfaces, int q) {
    // A line whose base equals its own surface is reported as a loop at once, before the lists are
    // copied.
    if (q >= 1 && static_cast<std::size_t>(q) <= bases.size() && bases[std::size_t(q - 1)] == surfaces[std::size_t(q - 1)])
        return kKtest1Loop;
    const std::vector<std::int16_t> b(bases.begin(), bases.end()), s(surfaces.begin(), surfaces.end());
    // Filled for the call only; the caller gets just the return code.
    std::vector<int> marks;
    return core::ktest1(b, s, marks, q);
}

// Answers from the surface list read beforehand and held in the run, with s narrowed to 16 bits.
int RunStructureServices::getsurftype(int s) {
    return core::getsurftype(run_, run_.preread, static_cast<std::int16_t>(s));
}

}  // namespace core
