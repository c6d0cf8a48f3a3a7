// core/input/knodop_m.cpp: tolerances of the free drawing dimensions.
#include "core/input/knodop_m.h"

#include <cmath>

#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/structure/flagnl_m.h"

namespace core {

namespace {
/// Deviations closer than this are equal: the dimension is given without deviations (mm).
constexpr float kNoDeviations = 1e-6f;
}  // namespace

// The kinds of the two end surfaces and the full size choose the field profile, the norm table
// gives the tolerance for that size, and the split deviations are scaled back to the stored form.
// Entries 1..ik of the arrays are dimensions; mzls has one more, ik + 1, for the root surface.
void knodop(RunContext& ctx, finddbf_state& st, const FixedArray<float, 1, kTtrListMax>& coefficients)
{
    tvl_common& c = ctx.common;
    auto debug = [&](std::initializer_list<FmtValue> v) {
        if (c.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, free_record(v));
    };
    for (long i = 1; i <= c.ik; ++i) {
        // The deviations are compared with each other, not with zero: a pair of 0.1 and 0.1 is
        // also replaced.
        if (std::fabs(c.bo[i] - c.ho[i]) >= kNoDeviations) continue;
        // Kind of the start surface: the root's, or that of the dimension ending there. A start
        // surface that no dimension ends at takes the root's kind too.
        std::int16_t startKind = c.mzls[c.ik + 1];
        // The start of dimension 1 is taken as the root. With starts 10, 10, 20 and ends 20, 30,
        // 40, dimension 3 starts at 20, where dimension 1 ends, so it takes mzls[1].
        if (c.kh[i] != c.kh[1]) {
            for (long j = 1; j <= c.ik; ++j) {
                if (c.kk[j] == c.kh[i]) {
                    startKind = c.mzls[j];
                    break;
                }
            }
        }
        const std::int16_t endKind = c.mzls[i];
        // Also the divisor below, so a coefficient must not be zero.
        const float k = std::fabs(coefficients[i]);
        // The lookup needs the full size: a stored 25 with coefficient -2 is looked up as 50.
        const float size = k * c.p[i];
        const std::int16_t profile = flagnl1(startKind, endKind, size);
        float tolerance = 0;
        debug({std::string(" KNODOP: IOS,ISO_OCT,FREEDOP,SIZE,PROFILE,T:"), std::int32_t{ctx.tvl.ios},
               std::int32_t{ctx.tvl.iso_oct}, std::int32_t{ctx.tvl.freedop_quality}, static_cast<double>(size),
               std::int32_t{profile}, static_cast<double>(tolerance)});
        // For a zero nominal finddop warns and returns code 0 with tolerance 0, so K010 is not
        // raised then.
        finddop(ctx, st, ctx.tvl.ios, ctx.tvl.iso_oct, ctx.tvl.freedop_quality, size, profile, tolerance);
        if (ctx.tvl.ios != 0) {
            errout(ctx, "K010",
                   {ErrArg::C(1, fit(trimr(ctx.tvl.freedop), 2) + "  "), ErrArg::R(2, c.p[i]), ErrArg::I(3, c.kk[i])},
                   c.tkrline[i], 0);
            // The dimension still goes through the steps below, with a zero tolerance.
            tolerance = 0;
        }
        float upper = 0, lower = 0;
        otklprof(profile, tolerance, upper, lower);
        debug({std::string(" KNODOP: UP,LO:"), static_cast<double>(upper), static_cast<double>(lower)});
        // Back to the stored scale: a symmetric field of 0.62 gives +0.31 and -0.31, and with
        // coefficient 2 these are stored as +0.155 and -0.155.
        c.bo[i] = upper / k;
        c.ho[i] = lower / k;
        debug({std::string(" KNODOP: KH,KK,KINDS:"), std::int32_t{c.kh[i]}, std::int32_t{c.kk[i]},
               std::int32_t{startKind}, std::int32_t{endKind}});
        debug({std::string(" KNODOP: T,SIZE,UP,LO,BO,HO:"), static_cast<double>(tolerance), static_cast<double>(size),
               static_cast<double>(upper), static_cast<double>(lower), static_cast<double>(c.bo[i]),
               static_cast<double>(c.ho[i])});
    }
}

}  // namespace core
