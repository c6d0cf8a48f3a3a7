// core/structure/flagnl2.cpp: location flags between surfaces with coordinates.
#include "core/structure/flagnl2.h"

#include "core/base/datetime.h"
#include "core/structure/structure_services.h"

#include <cmath>

namespace core {

namespace {

/// Sum of two deviations below which the field counts as symmetric.
constexpr float kSymmetricEpsilon = 1e-6f;

bool listed(const auto& list, int n, int s)
{
    for (long i = 1; i <= n; ++i)
        if (list[i] == s) return true;
    return false;
}

/// vl of the first entry of the part's list whose surface is s; 0 (not a surface of rotation)
/// for a surface that no entry names.
int shapeOf(const tvl_common& c, int s)
{
    for (long i = 1; i <= c.all_detail_surfs_num; ++i)
        if (c.lk[i] == s) return c.vl[i];
    return 0;
}

}  // namespace

int flagnl2(StructureContext& ctx, int s1, int s2, float x1, float x2)
{
    const tvl_common& c = ctx.common;
    for (long m = 1; m <= c.ik; ++m) {
        if (!((c.kh[m] == s1 && c.kk[m] == s2) || (c.kh[m] == s2 && c.kk[m] == s1))) continue;
        if (eqreal(c.bo[m], 0.0f)) return -1;
        if (eqreal(c.ho[m], 0.0f)) return 1;
        if (std::fabs(c.bo[m] + c.ho[m]) <= kSymmetricEpsilon) return 0;
        break;  // only the first dimension of the pair is read
    }
    if (listed(c.zc, c.ic, s2)) return 0;
    if (shapeOf(c, s1) == -1 && shapeOf(c, s2) == -1) return 0;
    if (listed(c.zl, c.il, s2)) return x1 > x2 ? -1 : 1;
    if (listed(c.zs, c.is, s2)) return x2 > x1 ? -1 : 1;
    ctx.svc->fatalmsg1(" FLAGNL_M: Флаг расположения припуска не найден.");
    ctx.svc->errout("E999");
    return 0;
}

int flagnl3(StructureContext& ctx, int s1, int s2, float x1, float x2, int given, int preset)
{
    if (given != 0 && preset != kNoPresetFlag) return preset;
    return flagnl2(ctx, s1, s2, x1, x2);
}

}  // namespace core
