// core/structure/bazsrt_m.cpp: ranking of the runout base candidates.
#include "core/structure/bazsrt_m.h"

#include "core/structure/isrt_m.h"
#include "core/structure/structure_services.h"

#include <cmath>
#include <vector>

namespace core {

namespace {

/// The candidates sorted by key (stable).
std::vector<std::int16_t> sortByKey(const RunoutList16& bazind, const std::vector<std::int16_t>& keys, int n)
{
    // The second array has twice the candidates' length for isrt to work in; only its first n
    // entries are the sorted list, so the rest is cut off.
    std::vector<std::int16_t> a(static_cast<std::size_t>(n)), r(std::size_t(2 * n));
    for (int i = 1; i <= n; ++i) a[std::size_t(i - 1)] = bazind[i];
    isrt(a.data(), keys.data(), r.data(), n, 1, 0);
    r.resize(static_cast<std::size_t>(n));
    return r;
}

}  // namespace

// Only the first two sorted candidates are compared. With grades 7, 7, 8 and nominals 20, 50, 90
// the second one is the base: the 90 does not count against a better grade.
int bazsrt_det(StructureContext& ctx, const RunoutList16& bazind, const RunoutList16& bkv, int nbaz)
{
    // Entries count from 1, so 0 can stand for no base; sorted[0] below needs at least one
    // candidate.
    if (nbaz <= 0) return 0;
    const auto& lp = ctx.common.lp;
    std::vector<std::int16_t> keys(static_cast<std::size_t>(nbaz));
    // Grades are looked up by entry number, while the keys lie in the order of the candidate list.
    for (int i = 1; i <= nbaz; ++i) keys[std::size_t(i - 1)] = bkv[bazind[i]];
    const std::vector<std::int16_t> sorted = sortByKey(bazind, keys, nbaz);
    int base = sorted[0];
    if (nbaz >= 2 && bkv[sorted[1]] == bkv[sorted[0]] && lp[sorted[1]] > lp[sorted[0]]) base = sorted[1];
    if (ctx.svc->debugOn())
        ctx.svc->debug(TextLine() << " BAZSRT_DET base " << base << " surface " << int(ctx.common.lk[base]));
    return base;
}

int bazsrt_zag_abs_bien_values(StructureContext& ctx, const RunoutList16& bazind, const RunoutList16& /*bkv*/,
                               const RunoutListR& bien_value, int nbaz)
{
    if (nbaz <= 0) return 0;
    const auto& lp = ctx.common.lp;
    std::vector<std::int16_t> keys(static_cast<std::size_t>(nbaz));
    // Runouts are compared in whole thousandths, cut and not rounded: 0.0127 and 0.0121 both give
    // 12 and tie. The key has 16 bits, which holds runouts up to 32.767.
    for (int i = 1; i <= nbaz; ++i)
        keys[std::size_t(i - 1)] = std::int16_t(std::trunc(float(bien_value[bazind[i]] * 1000.0f)));
    const std::vector<std::int16_t> sorted = sortByKey(bazind, keys, nbaz);
    auto keyOf = [&](int e) { return std::int16_t(std::trunc(float(bien_value[e] * 1000.0f))); };
    int base = sorted[0];
    float greatest = lp[base];
    // Unlike bazsrt_det, this looks at every candidate tied with the first. The strict comparison
    // keeps the earlier one when the nominals are equal too.
    for (int i = 2; i <= nbaz; ++i) {
        const int e = sorted[std::size_t(i - 1)];
        if (keyOf(e) == keyOf(sorted[0]) && lp[e] > greatest) {
            base = e;
            greatest = lp[e];
        }
    }
    if (ctx.svc->debugOn())
        ctx.svc->debug(TextLine() << " BAZSRT_ZAG base " << base << " value " << bien_value[base]
                                  << " greatest nominal " << greatest);
    return base;
}

}  // namespace core
