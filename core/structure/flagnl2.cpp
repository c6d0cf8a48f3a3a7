// core/structure/flagnl2.cpp: location flags between surfaces with coordinates.
#include "core/structure/flagnl2.h"

#include "core/base/datetime.h"
#include "core/structure/structure_services.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

bool joins(const tvl_common& c, long m, int s1, int s2)
{
    return (c.kh[m] == s1 && c.kk[m] == s2) || (c.kh[m] == s2 && c.kk[m] == s1);
}

/// The first m in 1..n whose dimension joins s1 and s2 (in either order), 0 when none. Eight
/// dimensions are compared at a time (both surfaces, both orders) until a group holds the pair;
/// entries beyond the list stop the run through the bounds check, where an entry-by-entry scan
/// would meet them.
long firstJoining(const tvl_common& c, long n, int s1, int s2)
{
    using A = std::remove_cvref_t<decltype(c.kh)>;
    static_assert(A::lo == std::remove_cvref_t<decltype(c.kk)>::lo && A::hi == std::remove_cvref_t<decltype(c.kk)>::hi);
    using Eight = std::int16_t __attribute__((vector_size(16)));
    const long inside = n < A::hi ? n : A::hi;
    // A surface beyond 16 bits matches a lane by its low bits only: the lanes are checked again.
    const Eight a = Eight{} + std::int16_t(s1), b = Eight{} + std::int16_t(s2);
    const std::int16_t* h = c.kh.data();  // h[m - lo] is kh[m], and k[m - lo] is kk[m]
    const std::int16_t* k = c.kk.data();
    long m = 1;
    for (; m + 7 <= inside; m += 8) {
        Eight hs, ks;
        std::memcpy(&hs, h + (m - A::lo), sizeof hs);
        std::memcpy(&ks, k + (m - A::lo), sizeof ks);
        const Eight hit = ((hs == a) & (ks == b)) | ((hs == b) & (ks == a));
        std::uint64_t lanes[2];
        std::memcpy(lanes, &hit, sizeof lanes);
        if ((lanes[0] | lanes[1]) != 0) {
            for (long e = m; e < m + 8; ++e)
                if (joins(c, e, s1, s2)) return e;
        }
    }
    for (; m <= n; ++m)
        if (joins(c, m, s1, s2)) return m;
    return 0;
}

/// The flag from m, the first dimension joining s1 and s2 (0 when none), and the lists.
int flagOf(StructureContext& ctx, long m, int s1, int s2, float x1, float x2)
{
    const tvl_common& c = ctx.common;
    // Only the first dimension of the pair is read.
    if (m != 0) {
        if (eqreal(c.bo[m], 0.0f)) return -1;
        if (eqreal(c.ho[m], 0.0f)) return 1;
        if (std::fabs(c.bo[m] + c.ho[m]) <= kSymmetricEpsilon) return 0;
    }
    if (listed(c.zc, c.ic, s2)) return 0;
    if (shapeOf(c, s1) == -1 && shapeOf(c, s2) == -1) return 0;
    if (listed(c.zl, c.il, s2)) return x1 > x2 ? -1 : 1;
    if (listed(c.zs, c.is, s2)) return x2 > x1 ? -1 : 1;
    ctx.svc->fatalmsg1(" FLAGNL_M: Флаг расположения припуска не найден.");
    ctx.svc->errout("E999");
    return 0;
}

bool fits16(int s) { return s >= INT16_MIN && s <= INT16_MAX; }

}  // namespace

DimensionPairs::DimensionPairs(const tvl_common& c) : c_(c)
{
    using A = std::remove_cvref_t<decltype(c.kh)>;
    const long n = c.ik;
    if (n > A::hi) {
        scan_ = true;
        return;
    }
    firstOfPair_.reserve(std::size_t(n > 0 ? n : 0));
    for (long m = 1; m <= n; ++m) firstOfPair_.keepFirst(key(c.kh[m], c.kk[m]), m);  // the first dimension stays
}

long DimensionPairs::first(int s1, int s2) const
{
    if (scan_) return firstJoining(c_, c_.ik, s1, s2);
    // A surface beyond 16 bits is no dimension's.
    if (!fits16(s1) || !fits16(s2)) return 0;
    return firstOfPair_.find(key(std::int16_t(s1), std::int16_t(s2)));
}

int flagnl2(StructureContext& ctx, int s1, int s2, float x1, float x2)
{
    return flagOf(ctx, firstJoining(ctx.common, ctx.common.ik, s1, s2), s1, s2, x1, x2);
}

int flagnl2(StructureContext& ctx, const DimensionPairs& pairs, int s1, int s2, float x1, float x2)
{
    return flagOf(ctx, pairs.first(s1, s2), s1, s2, x1, x2);
}

int flagnl3(StructureContext& ctx, int s1, int s2, float x1, float x2, int given, int preset)
{
    if (given != 0 && preset != kNoPresetFlag) return preset;
    return flagnl2(ctx, s1, s2, x1, x2);
}

}  // namespace core
