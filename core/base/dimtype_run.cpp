// core/base/dimtype_run.cpp: surface-kind decoding and chain-matrix rows with their messages.
#include <algorithm>
#include <cstdio>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/tvl_literals.h"

namespace core {

void ffzls(RunContext& ctx, std::string_view code, std::int16_t endSurface, std::int16_t row, std::int16_t& kind,
           std::int16_t column)
{
    const std::string code4 = fit(code, 4);
    if (const auto k = ffzls_kind(code4)) {
        kind = *k;
    } else if (endSurface != 0) {
        errout(ctx, "K601", {ErrArg::I(1, endSurface), ErrArg::C(2, trimr(code4))}, row, column);
    } else {
        errout(ctx, "K119", {}, row, static_cast<std::int16_t>(column - 1));
    }
    if (ctx.common.debug_prn != 0) {
        ctx.units.write_record(ctx.filesys.udbg,
                               free_record({std::string("ffzls: zls="), code4, std::string(" ils="), std::int32_t{kind},
                                            std::string("KR"), std::int32_t{endSurface}}));
    }
}

std::string dimtype(const RunContext& ctx, int n)
{
    return dimtype(n, ctx.ttr.tcoff[n], ctx.ttr.th[n], ctx.ttr.tk[n], ctx.tvl.prinbien == 1);
}

namespace {

/// The first pair 1..n of the list (chain, closing link) whose chain is `edge`; 0 when none. The
/// pairs are looked up through the list's index, which its writes keep valid; a count past the
/// list's end fails as the checked index does there, once no pair inside holds the chain.
template <long Hi>
long firstPairOf(const IndexedArray<1, Hi>& list, long n, std::int16_t edge)
{
    const long inside = std::min(n, Hi / 2);
    const std::int16_t* p = list.data();
    const long k = list.index.find(inside, edge, [p](long pair) { return p[2 * pair - 2]; });
    if (k == 0 && n > inside) (void)list[2 * (inside + 1) - 1];
    return k;
}

}  // namespace

std::int16_t gettmri(RunContext& ctx, std::int16_t edge, std::int16_t& kind)
{
    if (const long k = firstPairOf(ctx.ttr.iv, ctx.common.ik, edge); k != 0) {
        kind = 0;
        return ctx.ttr.iv[2 * k];
    }
    if (const long k = firstPairOf(ctx.ttr.vd, ctx.ttr.iz, edge); k != 0) {
        kind = 1;
        return ctx.ttr.vd[2 * k];
    }
    if (ctx.common.debug_prn != 0) {
        ctx.units.write_record(ctx.filesys.udbg, free_record({std::string(" **iTMR, IK IZ"), std::int32_t{edge},
                                                              std::int32_t{ctx.common.ik}, std::int32_t{ctx.ttr.iz}}));
        for (auto* list : {&ctx.ttr.iv, &ctx.ttr.vd}) {
            std::vector<FmtValue> v;
            for (long i = 1; i <= 19; ++i) v.emplace_back(std::int32_t{(*list)[i]});
            for (const std::string& r : format_records("(1x,19I4)", v).records)
                ctx.units.write_record(ctx.filesys.udbg, r);
        }
    }
    static const std::string kInternal = cp866(" DIMTYPE_M: Внутренняя ошибка GetTMR!");
    fatalmsg1(ctx, kInternal);
    errout(ctx, "E999");
    kind = -1;
    return 0;
}

}  // namespace core
