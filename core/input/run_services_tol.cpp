// core/input/run_services_tol.cpp: the services of the tolerance, nominal, runout and
// control-card routines over the run's norm tables, the structure tests and the surface types of
// the input side.
#include "core/input/run_services.h"

#include "core/base/run_stop.h"
#include "core/base/run_context.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/input/test_k_t.h"
#include "core/base/tvl_preread.h"

#include <vector>

namespace core {

// The lookup writes its error code and tolerance into two locals, which go back as one result,
// value first. Both start at zero, so an output the lookup leaves alone reads as 0.
NormResult RunStructureServices::finddop_warning(int system, int q, float size, int kind)
{
    std::int16_t err = 0;
    float t = 0.0f;
    core::finddop_warning(run_, tables_, err, std::int16_t(system), std::int16_t(q), size, std::int16_t(kind), t);
    return {t, err};
}

// The caller gets its own string, cut of trailing blanks, so it stays as it is when the table
// state changes later.
std::string RunStructureServices::lookupMessage() { return std::string(trimr(tables_.dbf.geterrdbf())); }

StructureServices::NormalSizes RunStructureServices::findnormend(StructureContext&, float nominal, int n)
{
    NormalSizes r;
    // The three sizes are filled in by reference, while the return value becomes the quiet flag.
    r.quiet = core::findnormend(run_, tables_, nominal, n, r.lower, r.nearest, r.upper);
    return r;
}

namespace {

// Values must lie in -32768..32767, since wider ones wrap: 40000 would arrive as -25536. An empty
// list stays empty.
std::vector<std::int16_t> narrow(const std::vector<int>& v) { return std::vector<std::int16_t>(v.begin(), v.end()); }

}  // namespace

void RunStructureServices::ktest(StructureContext&, int p, const std::vector<int>& kh, const std::vector<int>& kk,
                                 const std::vector<int>& rows, int column, int kind)
{
    const std::vector<std::int16_t> start = narrow(kh), end = narrow(kk), lines = narrow(rows);
    core::ktest(run_, std::int16_t(p), start, end, lines, std::int16_t(column), kind);
}

int RunStructureServices::ktest1(const std::vector<int>& bases, const std::vector<int>& surfaces, int q)
{
    const std::vector<std::int16_t> start = narrow(bases), end = narrow(surfaces);
    // The core routine needs somewhere to put its marks; they are dropped here and only its return
    // value goes on.
    std::vector<int> marks;
    return core::ktest1(start, end, marks, q);
}

int RunStructureServices::getsurftype(int s)
{
    // This must come before the dereference below, which relies on the call not returning.
    if (preread_ == nullptr) step_not_available(run_, "getsurftype", "cntrlcalc_dim_and_bien_kk");
    return core::getsurftype(run_, *preread_, std::int16_t(s));
}

}  // namespace core
