// core/structure/tests/nominal_test.cpp: the linear-equation solver against an exact rational
// solve, the nominal checks and rounding, and the nominals of small chain systems.
#include "core/base/fixed_text.h"
#include "core/structure/normend_m.h"
#include "core/structure/normend_rows.h"
#include "core/structure/prrascep.h"
#include "core/structure/tmnnn_m.h"
#include "second_half_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <limits>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace core {
namespace {

using test::ChainRow;
using test::Fixture2;
using test::setChains;

// ---- roundvalue and getnormalnom ----------------------------------------------------------

struct RoundCase {
    const char* name;
    float lo, hi, expected;
};

class RoundValue : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundValue, WorkedCases)
{
    const RoundCase& c = GetParam();
    EXPECT_FLOAT_EQ(roundvalue(c.lo, c.hi), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundValue,
                         ::testing::Values(RoundCase{"endingInFive", 12.31f, 12.38f, 12.35f},
                                           RoundCase{"truncatedHigh", 12.31f, 12.34f, 12.34f},
                                           RoundCase{"lowIsShort", 12.3f, 12.38f, 12.3f},
                                           RoundCase{"equalEnds", 5.0f, 5.0f, 5.0f},
                                           RoundCase{"reversedEnds", 6.0f, 5.0f, 5.0f},
                                           RoundCase{"highJustBelowItsText", 12.0f, 12.9f, 12.8f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GetNormalNom, NextValueAboveTheNominal)
{
    EXPECT_EQ(getnormalnom(25.05f, 0.1f, 0.0f), std::nextafter(25.0f, 100.0f));
    EXPECT_GT(getnormalnom(25.05f, 0.1f, 0.0f), 25.0f);
}

// The step to the next value is taken by hand: every edge of the library's nextafter toward
// +infinity, bit for bit (with no deviations the nominal is the middle value moved one step up).
TEST(GetNormalNom, NextValueAsTheLibraryGivesItAtEveryEdge)
{
    using L = std::numeric_limits<float>;
    const float values[] = {0.0f,         -0.0f,     L::denorm_min(), -L::denorm_min(), L::min(),       -L::min(),
                            L::max(),     -L::max(), L::infinity(),   -L::infinity(),   L::quiet_NaN(), 1.0f,
                            -1.0f,        25.0f,     -0.125f,         1e-30f,           -1e30f,         16777216.0f,
                            -16777216.0f, 0.1f};
    for (float v : values) {
        const float want = std::nextafter(v, L::infinity());
        const float got = getnormalnom(v, 0.0f, 0.0f);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << v;
            continue;
        }
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << v;
    }
}

// ---- the reads of the chain rows ------------------------------------------------------------

// Every coefficient other than zero of rows of every length, found at every place a block of
// the read can put it (the first and the last of each block, the entries past the asked length
// left out), against the plain scan.
TEST(ChainRows, MembersAsThePlainScanFindsThem)
{
    std::mt19937 rng(6161u);
    constexpr int kRow = 400;
    for (int n = 1; n <= kRow; ++n) {
        for (double density : {0.0, 0.005, 0.05, 0.5}) {
            std::vector<std::int16_t> row(kRow, 0);
            std::uniform_real_distribution<double> u(0.0, 1.0);
            for (int i = 0; i < kRow; ++i)
                if (u(rng) < density) row[std::size_t(i)] = std::int16_t(i % 3 == 0 ? -1 : i % 3 == 1 ? 2 : 256);
            for (int at : {0, 15, 16, 31, 32, 63, 64, n - 1, n, kRow - 1})
                if (at >= 0 && at < kRow && u(rng) < 0.5) row[std::size_t(at)] = std::int16_t(at % 2 == 0 ? 1 : -256);
            std::vector<int> want, got;
            for (int d = 1; d <= n; ++d)
                if (row[std::size_t(d - 1)] != 0) want.push_back(d);
            core::forEachMember(row.data(), n, kRow, [&](int d) { got.push_back(d); });
            ASSERT_EQ(got, want) << "n " << n << " density " << density;
        }
    }
}

// The surfaces cut before, as a set of every number holds them: numbers that share a slot of
// the table, the largest numbers and zero, up to as many as a calculation has dimensions.
TEST(ChainRows, SurfaceFlagsHoldWhatWasSet)
{
    std::mt19937 rng(6262u);
    for (int round = 0; round < 50; ++round) {
        core::SurfaceFlags flags;
        std::set<std::uint16_t> want;
        std::uniform_int_distribution<int> any(0, 65535);
        for (int k = 0; k < core::kMaxChainLinks; ++k) {
            // Every fourth a number that lands where an earlier one does (a multiple of the table).
            const auto s = std::uint16_t(k % 4 == 0 ? (k * 1024) % 65536 : k % 4 == 1 ? 65535 - k : any(rng));
            ASSERT_EQ(flags.has(s), want.count(s) == 1) << s;
            if (rng() % 2 == 0) {
                flags.set(s);
                want.insert(s);
            }
        }
        for (int s = 0; s < 65536; s += 7) ASSERT_EQ(flags.has(std::uint16_t(s)), want.count(std::uint16_t(s)) == 1);
    }
}

// ---- gsim against an exact rational solve ---------------------------------------------------

struct Q {
    __int128 p = 0, q = 1;
    static __int128 gcd(__int128 a, __int128 b)
    {
        if (a < 0) a = -a;
        if (b < 0) b = -b;
        while (b != 0) {
            const __int128 t = a % b;
            a = b;
            b = t;
        }
        return a == 0 ? 1 : a;
    }
    Q norm() const
    {
        Q r = *this;
        if (r.q < 0) r.p = -r.p, r.q = -r.q;
        const __int128 g = gcd(r.p, r.q);
        r.p /= g;
        r.q /= g;
        return r;
    }
    Q operator-(const Q& o) const { return Q{p * o.q - o.p * q, q * o.q}.norm(); }
    Q operator*(const Q& o) const { return Q{p * o.p, q * o.q}.norm(); }
    Q operator/(const Q& o) const { return Q{p * o.q, q * o.p}.norm(); }
    bool zero() const { return p == 0; }
    double value() const { return double(p) / double(q); }
};

/// Exact solution of a x = b (row-major a), empty when singular.
std::vector<double> exactSolve(std::vector<std::vector<Q>> a, std::vector<Q> b)
{
    const std::size_t n = b.size();
    for (std::size_t j = 0; j < n; ++j) {
        std::size_t piv = n;
        for (std::size_t i = j; i < n && piv == n; ++i)
            if (!a[i][j].zero()) piv = i;
        if (piv == n) return {};
        std::swap(a[j], a[piv]);
        std::swap(b[j], b[piv]);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == j || a[i][j].zero()) continue;
            const Q f = a[i][j] / a[j][j];
            for (std::size_t l = j; l < n; ++l) a[i][l] = a[i][l] - f * a[j][l];
            b[i] = b[i] - f * b[j];
        }
    }
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = (b[i] / a[i][i]).value();
    return x;
}

TEST(GsimOracle, TreePathSystemsMatchTheExactSolve)
{
    std::mt19937 rng(17122026);
    int solved = 0, singular = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + int(rng() % 12);
        // A tree over vertices 0..n: dimension j joins parent(j) to j.
        std::vector<int> parent(std::size_t(n) + 1, -1);
        for (int v = 1; v <= n; ++v) parent[std::size_t(v)] = int(rng() % std::uint32_t(v));
        auto pathToRoot = [&](int v) {
            std::vector<int> p;
            for (; v != 0; v = parent[std::size_t(v)]) p.push_back(v);
            return p;
        };
        std::vector<std::vector<int>> rows(std::size_t(n), std::vector<int>(std::size_t(n), 0));
        for (int r = 0; r < n; ++r) {
            int a = int(rng() % std::uint32_t(n + 1)), b = int(rng() % std::uint32_t(n + 1));
            if (a == b) b = (a + 1) % (n + 1);
            // Path a -> b: up from a (-1 per dimension), down to b (+1), common part cancels.
            for (int v : pathToRoot(a)) rows[std::size_t(r)][std::size_t(v - 1)] -= 1;
            for (int v : pathToRoot(b)) rows[std::size_t(r)][std::size_t(v - 1)] += 1;
        }
        std::vector<std::int16_t> a(std::size_t(n * n));
        std::vector<float> b(static_cast<std::size_t>(n));
        std::vector<std::vector<Q>> qa(static_cast<std::size_t>(n), std::vector<Q>(static_cast<std::size_t>(n)));
        std::vector<Q> qb(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            const int rhs = int(rng() % 2001) - 1000;  // hundredths
            b[std::size_t(r)] = float(rhs) / 100.0f;
            qb[std::size_t(r)] = Q{rhs, 100};
            for (int s = 0; s < n; ++s) {
                a[std::size_t(s * n + r)] = std::int16_t(rows[std::size_t(r)][std::size_t(s)]);
                qa[std::size_t(r)][std::size_t(s)] = Q{rows[std::size_t(r)][std::size_t(s)], 1};
            }
        }
        const std::vector<double> exact = exactSolve(qa, qb);
        int ks = 0;
        gsim(a.data(), b.data(), n, ks);
        if (exact.empty()) {
            EXPECT_EQ(ks, 1) << "round " << round;
            ++singular;
            continue;
        }
        ASSERT_EQ(ks, 0) << "round " << round;
        ++solved;
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(b[std::size_t(i)], exact[std::size_t(i)], 1e-3) << "round " << round << " x" << i + 1;
    }
    EXPECT_GT(solved, 50);
    EXPECT_GT(singular, 10);
}

/// The elimination as a full sweep over every element and every term, the solver's digits before
/// it skipped the zeros: the sparse solver must give the same bits and the same matrix.
void denseGsim(std::int16_t* a, float* b, int n, int& ks)
{
    auto at = [&](int i, int j) -> std::int16_t& {
        return a[std::size_t(j - 1) * std::size_t(n) + std::size_t(i - 1)];
    };
    ks = 0;
    for (int j = 1; j <= n; ++j) {
        int pivotRow = j, pivot = 0;
        for (int i = j; i <= n; ++i)
            if (std::abs(int(at(i, j))) > std::abs(pivot)) pivot = at(i, j), pivotRow = i;
        if (pivot == 0) {
            ks = 1;
            return;
        }
        for (int l = j; l <= n; ++l) {
            const std::int16_t save = at(pivotRow, l);
            at(pivotRow, l) = at(j, l);
            at(j, l) = std::int16_t(std::trunc(float(double(save) / double(pivot))));
        }
        std::swap(b[j - 1], b[pivotRow - 1]);
        b[j - 1] = b[j - 1] / float(pivot);
        if (j == n) break;
        for (int l = j + 1; l <= n; ++l)
            for (int i = j + 1; i <= n; ++i) at(i, l) = std::int16_t(at(i, l) - at(i, j) * at(j, l));
        for (int i = j + 1; i <= n; ++i) b[i - 1] = b[i - 1] - b[j - 1] * float(at(i, j));
    }
    for (int j = 1; j <= n - 1; ++j) {
        const int i = n - j;
        for (int l = n; l >= n - j + 1; --l) b[i - 1] = b[i - 1] - float(at(i, l)) * b[l - 1];
    }
}

/// Right-hand sides that test the solver's arithmetic at its edges: signed zeros, infinities, a
/// NaN and values whose terms overflow.
const float kEdgeValues[] = {0.0f,
                             -0.0f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(),
                             3.0e38f,
                             -3.0e38f};

TEST(GsimSparse, SameBitsAsTheFullSweep)
{
    std::mt19937 rng(59);
    std::uniform_real_distribution<float> value(-500.0f, 500.0f);
    int solved = 0, singular = 0, atEdges = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + int(rng() % 40);
        // Sparse rows of small coefficients (pivots of 1 in place, other pivots, row swaps), a
        // diagonal now and then to keep most systems regular; right-hand sides with zeros of
        // either sign, infinities, NaN and values whose products overflow.
        const double density = 0.02 + 0.3 * double(rng() % 100) / 100.0;
        std::vector<std::int16_t> a(std::size_t(n * n), 0);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                if (double(rng() % 1000) / 1000.0 < density || (r == c && rng() % 8 != 0))
                    a[std::size_t(c * n + r)] = std::int16_t(int(rng() % 7) - 3);
        std::vector<float> b(static_cast<std::size_t>(n));
        const bool odd = round % 5 == 0;
        for (auto& x : b) x = odd && rng() % 4 == 0 ? kEdgeValues[rng() % std::size(kEdgeValues)] : value(rng);
        if (round % 7 == 0)
            for (auto& x : b) x = rng() % 2 ? 0.0f : -0.0f;
        std::vector<std::int16_t> a2 = a;
        std::vector<float> b2 = b;
        int ks = 0, ks2 = 0;
        gsim(a.data(), b.data(), n, ks);
        denseGsim(a2.data(), b2.data(), n, ks2);
        ASSERT_EQ(ks, ks2) << "round " << round;
        (ks ? singular : solved)++;
        if (odd || round % 7 == 0) ++atEdges;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(b[std::size_t(i)]), std::bit_cast<std::uint32_t>(b2[std::size_t(i)]))
                << "round " << round << " x" << i + 1 << ": " << b[std::size_t(i)] << " " << b2[std::size_t(i)];
        // The eliminated matrix as well: every fill-in the sweep makes is made (the columns a
        // row is not zero in are followed through the elimination).
        ASSERT_EQ(a, a2) << "round " << round;
    }
    EXPECT_GT(solved, 500);
    EXPECT_GT(singular, 100);
    EXPECT_GT(atEdges, 500);
}

// The solver keeps its bit sets from call to call, cleared on the way out. Systems of many
// sizes one after the other (one to four words of bits, so that the sets are laid out anew),
// with fill-in, stopping at a zero pivot in their first columns, their last or in between: a bit
// left over from the system before would make a zero column look like one with a pivot, or visit
// columns the full sweep leaves alone, so each must give the full sweep's bits and matrix.
TEST(GsimSparse, SystemsOfEverySizeAfterStopsAsTheFullSweep)
{
    std::mt19937 rng(2026u);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    int stopped = 0, solved = 0, wide = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 1 + int(rng() % 220);
        const auto size = std::size_t(n);
        std::vector<std::int16_t> a(size * size, 0);
        const double perRow = 0.5 + 3.5 * double(rng() % 100) / 100.0;  // other coefficients a row
        // A diagonal of 1 or -1, now and then 2 or -2 (so that many systems are regular, with
        // pivots of one and of others), other coefficients of 1 or -1 here and there.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                std::int16_t& e = a[std::size_t(c) * size + std::size_t(r)];
                if (r == c)
                    e = std::int16_t((rng() % 2 ? 1 : -1) * (rng() % 8 == 0 ? 2 : 1));
                else if (double(rng() % 100000) < 100000.0 * perRow / double(n))
                    e = std::int16_t(rng() % 2 ? 1 : -1);
            }
        // Now and then a column of zeros, so that the elimination stops there with its bits set.
        if (round % 3 == 0) {
            const int c = round % 2 == 0 ? int(rng() % std::uint32_t(n)) : n - 1;
            std::fill_n(a.begin() + std::ptrdiff_t(std::size_t(c) * size), size, std::int16_t(0));
        }
        std::vector<float> b(size);
        for (auto& x : b) x = value(rng);
        std::vector<std::int16_t> a2 = a;
        std::vector<float> b2 = b;
        int ks = 0, ks2 = 0;
        gsim(a.data(), b.data(), n, ks);
        denseGsim(a2.data(), b2.data(), n, ks2);
        ASSERT_EQ(ks, ks2) << "round " << round << " n " << n;
        (ks ? stopped : solved)++;
        if (n > 128) ++wide;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(b[std::size_t(i)]), std::bit_cast<std::uint32_t>(b2[std::size_t(i)]))
                << "round " << round << " x" << i + 1;
        ASSERT_EQ(a, a2) << "round " << round << " n " << n;
    }
    EXPECT_GT(stopped, 100);
    EXPECT_GT(solved, 50);
    EXPECT_GT(wide, 50);
}

TEST(Datasimq, SingularSystemIsE001)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    setChains(ctx, {{{1, 1}}, {{1, 1}}});
    FixedArray<r32, 1, 400> b{"b"};
    b[1] = 1;
    b[2] = 2;
    datasimq(ctx, 2, ctx.simq.simqnom, b);
    EXPECT_EQ(f.svc.codes(), std::vector<std::string>{"E001"});
}

TEST(Datasimq, OneEquationAndNone)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    setChains(ctx, {{{-1}}});
    FixedArray<r32, 1, 400> b{"b"};
    b[1] = 7.5f;
    ctx.simq.simqnom[1] = 99.0f;
    datasimq(ctx, 0, ctx.simq.simqnom, b);
    EXPECT_EQ(ctx.simq.simqnom[1], 99.0f);
    datasimq(ctx, 1, ctx.simq.simqnom, b);
    EXPECT_FLOAT_EQ(ctx.simq.simqnom[1], -7.5f);
    EXPECT_TRUE(f.svc.messages.empty());
}

/// The columns of a system given by its rows (as the chains of each dimension are given to the
/// solver): for each column, the rows where it is not zero in increasing order, with their
/// coefficients.
struct ChainColumnsOf {
    std::vector<int> start, rows, coefficients;
    ChainColumnsOf(int n, const std::vector<int>& memberStart, const std::vector<int>& members,
                   const std::vector<i16>& memberCoefficients)
    {
        std::vector<std::vector<std::pair<int, int>>> column(std::size_t(n) + 1);
        for (int r = 1; r <= n; ++r)
            for (int k = memberStart[std::size_t(r)]; k < memberStart[std::size_t(r) + 1]; ++k)
                column[std::size_t(members[std::size_t(k)])].push_back({r, memberCoefficients[std::size_t(k)]});
        start.assign(std::size_t(n) + 2, 0);
        for (int s = 1; s <= n; ++s) {
            start[std::size_t(s)] = int(rows.size());
            for (const auto& [r, c] : column[std::size_t(s)]) {
                rows.push_back(r);
                coefficients.push_back(c);
            }
        }
        start[std::size_t(n) + 1] = int(rows.size());
    }
    ChainColumns view() const { return {start, rows, coefficients}; }
};

// One context solves system after system (sizes up and down, fill-in, singular ones), with the
// rows scanned and with their non-zero columns given (with and without their coefficients, and
// with the rows of each column too): each
// answer has the bits of the solver on a fresh matrix, and the solver's scratch matrix is all
// zeros after every call, so that the next call needs to put in only its coefficients.
TEST(Datasimq, ManySystemsOnOneContextAsOnFreshMatrices)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(777u);
    int solved = 0, singular = 0;
    // The last rounds are larger than a word of the solver's bit rows (64), up to three words.
    for (int round = 0; round < 320; ++round) {
        const int n = round < 300 ? 1 + int(rng() % 40) : 60 + int(rng() % 120);
        const auto size = std::size_t(n);
        std::vector<std::int16_t> a(size * size, 0);
        std::vector<float> want(size);
        FixedArray<r32, 1, 400> b{"b"};
        for (int r = 1; r <= n; ++r) {
            for (int s = 1; s <= n; ++s) {
                // Mostly a diagonal of ones of either sign, so that most systems are regular.
                const int c = r == s && rng() % 6 != 0 ? 1 - 2 * int(rng() % 2)
                              : rng() % 4 == 0         ? int(rng() % 5) - 2
                                                       : 0;
                ctx.tmr03.tmr(r, s) = i16(c);
                a[std::size_t(s - 1) * size + std::size_t(r - 1)] = std::int16_t(c);
            }
            b[r] = float(int(rng() % 2001) - 1000) / 100.0f;
            want[std::size_t(r - 1)] = b[r];
        }
        int ks = 0;
        gsim(a.data(), want.data(), n, ks);
        // The rows scanned, and the columns where each row is not zero given as the chains'
        // members are.
        std::vector<int> memberStart(size + 2, 0), members;
        std::vector<i16> coefficients;
        for (int r = 1; r <= n; ++r) {
            memberStart[std::size_t(r)] = int(members.size());
            for (int s = 1; s <= n; ++s)
                if (ctx.tmr03.tmr(r, s) != 0) {
                    members.push_back(s);
                    coefficients.push_back(ctx.tmr03.tmr(r, s));
                }
        }
        memberStart[size + 1] = int(members.size());
        const ChainColumnsOf columns(n, memberStart, members, coefficients);
        for (const int mode : {0, 1, 2, 3}) {
            const bool given = mode > 0;
            const std::string where = "round " + std::to_string(round) +
                                      (mode == 1   ? " members given"
                                       : mode == 2 ? " with coefficients"
                                       : mode == 3 ? " with the columns"
                                                   : "");
            const std::size_t before = f.svc.codes().size();
            ctx.simq.simqnom.fill(0.0f);
            if (mode == 3)
                datasimq(ctx, n, ctx.simq.simqnom, b, memberStart, members, coefficients, columns.view());
            else if (mode == 2)
                datasimq(ctx, n, ctx.simq.simqnom, b, memberStart, members, coefficients);
            else if (given)
                datasimq(ctx, n, ctx.simq.simqnom, b, memberStart, members);
            else
                datasimq(ctx, n, ctx.simq.simqnom, b);
            if (ks != 0) {
                EXPECT_EQ(f.svc.codes().size(), before + 1) << where;
                if (mode == 1) ++singular;
            } else {
                if (mode == 1) ++solved;
                for (int i = 1; i <= n; ++i)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(ctx.simq.simqnom[i]),
                              std::bit_cast<std::uint32_t>(want[std::size_t(i - 1)]))
                        << where << " x" << i;
            }
            for (long k = 1; k <= long(size * size); ++k) ASSERT_EQ(ctx.tmr03.tmk[k], 0) << where << " " << k;
        }
    }
    EXPECT_GT(solved, 50);
    EXPECT_GT(singular, 10);
}

// Chain systems whose rows can be taken so that each fixes one column more (a triangle of 1 or
// -1 on its diagonal, its rows in any order), as the nominal calculation's are, and some spoiled
// so that the elimination has more to do (a pivot of 2, an element left of a row's pivot, a
// column without a pivot), with right-hand sides of every kind (zeros of either sign,
// infinities, NaN, values whose terms overflow): with the columns given, with and without their
// coefficients and with the rows of each column too, each answer has the bits of the elimination on the full matrix, E001 where that
// finds no pivot, and the solver's scratch matrix is left all zeros.
TEST(Datasimq, TriangularChainSystemsAsTheElimination)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(4711u);
    int triangular = 0, spoiled = 0, singular = 0, atEdges = 0;
    for (int round = 0; round < 1200; ++round) {
        const int n = round < 1190 ? 1 + int(rng() % 70) : 300 + int(rng() % 101);
        const auto size = std::size_t(n);
        // Row order[i] holds the triangle's row i: its pivot in column i, other coefficients to
        // its right.
        std::vector<int> order(size);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), rng);
        std::vector<std::vector<int>> coef(size + 1, std::vector<int>(size + 1, 0));
        for (int i = 1; i <= n; ++i) {
            auto& row = coef[std::size_t(order[std::size_t(i - 1)])];
            row[std::size_t(i)] = rng() % 2 ? 1 : -1;
            for (int l = i + 1; l <= n; ++l)
                if (rng() % std::uint32_t(n) < 3) row[std::size_t(l)] = int(rng() % 5) - 2;
        }
        const int spoil = round % 4 == 3 ? int(rng() % 3) + 1 : 0;
        if (spoil > 0 && n > 1) {
            const int i = 2 + int(rng() % std::uint32_t(n - 1));  // a triangle row below the first
            auto& row = coef[std::size_t(order[std::size_t(i - 1)])];
            if (spoil == 1) row[std::size_t(i)] *= 2;
            if (spoil == 2) row[std::size_t(1 + rng() % std::uint32_t(i - 1))] = rng() % 2 ? 1 : -1;
            if (spoil == 3) row[std::size_t(i)] = 0;
        }
        std::vector<std::int16_t> a(size * size, 0);
        std::vector<int> memberStart(size + 2, 0), members;
        std::vector<i16> coefficients;
        for (int r = 1; r <= n; ++r) {
            memberStart[std::size_t(r)] = int(members.size());
            for (int s = 1; s <= n; ++s) {
                const int c = coef[std::size_t(r)][std::size_t(s)];
                ctx.tmr03.tmr(r, s) = i16(c);
                a[std::size_t(s - 1) * size + std::size_t(r - 1)] = std::int16_t(c);
                if (c != 0) {
                    members.push_back(s);
                    coefficients.push_back(i16(c));
                }
            }
        }
        memberStart[size + 1] = int(members.size());
        FixedArray<r32, 1, 400> b{"b"};
        std::vector<float> want(size);
        const bool odd = round % 3 == 0;
        if (odd) ++atEdges;
        for (int r = 1; r <= n; ++r) {
            b[r] = odd && rng() % 3 == 0 ? kEdgeValues[rng() % std::size(kEdgeValues)]
                                         : float(int(rng() % 2001) - 1000) / 100.0f;
            want[std::size_t(r - 1)] = b[r];
        }
        int ks = 0;
        gsim(a.data(), want.data(), n, ks);
        (ks != 0 ? singular : spoil > 0 ? spoiled : triangular)++;
        const ChainColumnsOf columns(n, memberStart, members, coefficients);
        for (const int mode : {0, 1, 2}) {
            const bool withCoefficients = mode > 0;
            const std::string where = "round " + std::to_string(round) +
                                      (mode == 0   ? " members only"
                                       : mode == 2 ? " with the columns"
                                                   : "");
            const std::size_t before = f.svc.codes().size();
            ctx.simq.simqnom.fill(0.0f);
            if (mode == 2)
                datasimq(ctx, n, ctx.simq.simqnom, b, memberStart, members, coefficients, columns.view());
            else if (withCoefficients)
                datasimq(ctx, n, ctx.simq.simqnom, b, memberStart, members, coefficients);
            else
                datasimq(ctx, n, ctx.simq.simqnom, b, memberStart, members);
            if (ks != 0) {
                EXPECT_EQ(f.svc.codes().size(), before + 1) << where;
            } else {
                EXPECT_EQ(f.svc.codes().size(), before) << where;
                for (int i = 1; i <= n; ++i)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(ctx.simq.simqnom[i]),
                              std::bit_cast<std::uint32_t>(want[std::size_t(i - 1)]))
                        << where << " x" << i << ": " << ctx.simq.simqnom[i] << " " << want[std::size_t(i - 1)];
            }
            for (long k = 1; k <= long(size * size); ++k) ASSERT_EQ(ctx.tmr03.tmk[k], 0) << where << " " << k;
        }
        for (int r = 1; r <= n; ++r)
            for (int s = 1; s <= n; ++s) ctx.tmr03.tmr(r, s) = 0;
    }
    EXPECT_GT(triangular, 700);
    EXPECT_GT(spoiled, 100);
    EXPECT_GT(singular, 20);
    EXPECT_GT(atEdges, 300);
}

// ---- gennomerr --------------------------------------------------------------------------------

struct NomErr {
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    explicit NomErr(int n, bool inChain)
    {
        std::vector<ChainRow> rows(static_cast<std::size_t>(n));
        rows[0].coef.assign(std::size_t(n), inChain ? 1 : 0);
        if (!inChain) rows[0].coef[0] = 0;
        setChains(ctx, rows);
        for (int t = 1; t <= n; ++t) {
            ctx.area.normal[t] = -1;
            ctx.simq.simqnom[t] = 10.0f;
            ctx.ttr.nomhard[t] = 500.0f;  // far from the solved 10
        }
    }
};

TEST(Gennomerr, SevenDeviationsMakeThreeLines)
{
    NomErr e(7, true);
    gennomerr(e.ctx, e.ctx.area.normal, e.ctx.simq.simqnom, 0, 1, 'K');
    EXPECT_EQ(e.f.svc.codes(), (std::vector<std::string>{"W530", "W000", "W000", "W000", "W000", "W401"}));
    ASSERT_EQ(e.f.svc.w000Lines.size(), 4u);
    const std::string& first = e.f.svc.w000Lines[0];
    EXPECT_EQ(first.substr(0, 2), "  ");
    EXPECT_EQ(first.substr(2, 4), "L1  ");
    EXPECT_EQ(first.substr(28, 4), "L2  ");
    EXPECT_EQ(first.substr(54, 4), "L3  ");
    EXPECT_NE(e.f.svc.w000Lines[2].find("L7"), std::string::npos);
    EXPECT_EQ(e.f.svc.w000Lines[2].find("L8"), std::string::npos);
    EXPECT_TRUE(is_blank(e.f.svc.w000Lines[3]));
}

TEST(Gennomerr, NoDeviationEndsWithTheSecondPassMessage)
{
    NomErr e(2, true);
    e.ctx.ttr.nomhard[1] = e.ctx.ttr.nomhard[2] = 10.0f;
    gennomerr(e.ctx, e.ctx.area.normal, e.ctx.simq.simqnom, 2, 1, '-');
    EXPECT_EQ(e.f.svc.codes(), (std::vector<std::string>{"W000", "W404"}));
    EXPECT_EQ(e.f.svc.messages.back().params.at(0).c, "L2  ");
}

TEST(Gennomerr, W531OnlyOncePerRun)
{
    NomErr e(3, false);
    e.ctx.tmr03.tmr(1, 1) = 0;
    gennomerr(e.ctx, e.ctx.area.normal, e.ctx.simq.simqnom, 0, 1, 'Z');
    gennomerr(e.ctx, e.ctx.area.normal, e.ctx.simq.simqnom, 0, 1, 'Z');
    int w531 = 0;
    for (const auto& c : e.f.svc.codes()) w531 += c == "W531";
    EXPECT_EQ(w531, 1);
    EXPECT_EQ(e.f.svc.codes().back(), "W406");
}

// ---- normend --------------------------------------------------------------------------------

/// Dimensions 1, 2; chain 1: x1 = 40 (drawing, +-0.1), chain 2: x1 - x2 = 15 (drawing, +-0.05).
struct TwoDims {
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    TwoDims()
    {
        ctx.tvl.pogr = 0.5f;
        ctx.tvl.aproxnom = 1;
        setChains(ctx, {{{1, 0}}, {{1, -1}}});
        auto& e = ctx.ttr01;
        e.a11[1] = 0.05f, e.a12[1] = -0.05f;
        e.a11[2] = 0.02f, e.a12[2] = -0.02f;
        e.a5[3] = 40.0f, e.a6[3] = 0.1f, e.a7[3] = -0.1f, e.a11[3] = 0.1f, e.a12[3] = -0.1f;
        e.a5[4] = 15.0f, e.a6[4] = 0.05f, e.a7[4] = -0.05f, e.a11[4] = 0.05f, e.a12[4] = -0.05f;
    }
};

TEST(Normend, SolvesAndRoundsToNormalSizes)
{
    TwoDims d;
    normend(d.ctx);
    EXPECT_FLOAT_EQ(d.ctx.simq.simqnom[1], 40.0f);
    EXPECT_FLOAT_EQ(d.ctx.simq.simqnom[2], 25.0f);
    EXPECT_FLOAT_EQ(d.ctx.area.texnom[1], 40.0f);
    EXPECT_FLOAT_EQ(d.ctx.area.texnom[2], 25.0f);
    EXPECT_EQ(d.ctx.area.normal[1], 1);
    EXPECT_EQ(d.ctx.area.normal[2], 1);
    EXPECT_EQ(d.ctx.area.numberl[1], 0);
    EXPECT_EQ(d.ctx.area.numberl[2], 0);
    EXPECT_NEAR(d.ctx.area.dnmargin[1], -0.001f, 1e-6);
    EXPECT_NEAR(d.ctx.area.upmargin[1], 0.001f, 1e-6);
    EXPECT_TRUE(d.f.svc.messages.empty());
}

TEST(Normend, RoundingOffKeepsTheSolvedMiddleValues)
{
    TwoDims d;
    d.ctx.tvl.aproxnom = 0;
    d.ctx.ttr01.a5[3] = 40.013f;
    normend(d.ctx);
    EXPECT_FLOAT_EQ(d.ctx.area.texnommid[1], d.ctx.simq.simqnom[1]);
    EXPECT_FLOAT_EQ(d.ctx.area.texnom[1], getnormalnom(d.ctx.simq.simqnom[1], 0.05f, -0.05f));
}

TEST(Normend, GivenNominalFarFromTheComputedOneIsWarnedAndUsed)
{
    TwoDims d;
    d.ctx.ttr.nomhard[2] = 40.0f;  // computed 25
    normend(d.ctx);
    ASSERT_TRUE(d.f.svc.has("WR40"));
    const auto& m = d.f.svc.messages[0];
    EXPECT_EQ(m.row, 2);
    EXPECT_EQ(m.column, 7);
    EXPECT_FLOAT_EQ(d.ctx.area.texnom[2], 40.0f);
    EXPECT_EQ(d.ctx.area.normal[2], -1);
}

TEST(Normend, ZeroComputedNominalIsWarnedNotDividedBy)
{
    TwoDims d;
    d.ctx.ttr01.a5[4] = 40.0f;  // x2 = 0
    d.ctx.ttr01.a11[2] = d.ctx.ttr01.a12[2] = 0.0f;
    d.ctx.ttr.nomhard[2] = 5.0f;
    normend(d.ctx);
    EXPECT_TRUE(d.f.svc.has("WR40"));
    EXPECT_FLOAT_EQ(d.ctx.area.texnom[2], 5.0f);
}

TEST(Normend, SingleDimensionWithoutGivenNominalEndsAtOnce)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    ctx.tvl.aproxnom = 1;
    setChains(ctx, {{{1}}});
    ctx.ttr01.a5[2] = 12.0f;
    normend(ctx);
    EXPECT_FLOAT_EQ(ctx.area.texnommid[1], 12.0f);
    EXPECT_EQ(ctx.area.normal[1], 0);
}

/// Dimension 1 of the given nominal and tolerance (0 / -t1) closes chain 1 alone, within the
/// drawing's limits; chains 1 + 2 close chain 2, 40 with a tolerance their two tolerances use up.
struct OpenChainCase {
    const char* name;
    float nominal, t1, drawingUp, drawingLo;
    float expected;
};

void PrintTo(const OpenChainCase& c, std::ostream* os) { *os << c.name; }

class NormendOpenChain : public ::testing::TestWithParam<OpenChainCase> {};

// The second chain still has dimension 2 open when dimension 1 is rounded: dimension 2 takes up
// the move, so the second chain sets no bound on dimension 1's window.
TEST_P(NormendOpenChain, OtherOpenMembersLeaveTheRoundingWindowToTheClosedChains)
{
    const OpenChainCase& c = GetParam();
    Fixture2 f;
    auto& ctx = *f.ctx;
    ctx.tvl.pogr = 0.5f;
    ctx.tvl.aproxnom = 1;
    f.svc.normalStep = 0.5f;
    setChains(ctx, {{{1, 0}}, {{1, 1}}});
    auto& e = ctx.ttr01;
    const float t2 = 0.02f;
    e.a11[1] = 0.0f, e.a12[1] = -c.t1;
    e.a11[2] = 0.0f, e.a12[2] = -t2;
    e.a5[3] = c.nominal, e.a6[3] = c.drawingUp, e.a7[3] = c.drawingLo, e.a11[3] = 0.0f, e.a12[3] = -c.t1;
    e.a5[4] = 40.0f, e.a6[4] = 0.0f, e.a7[4] = -(c.t1 + t2), e.a11[4] = 0.0f, e.a12[4] = -(c.t1 + t2);
    normend(ctx);
    auto& ar = ctx.area;
    EXPECT_FALSE(f.svc.has("W643"));
    EXPECT_NEAR(ar.texnom[1], c.expected, 1e-5f);
    EXPECT_NEAR(ar.texnom[1] + ar.texnom[2], 40.0f, 1e-4f);
    EXPECT_NEAR(ar.texnom[2] * 100.0f, std::round(ar.texnom[2] * 100.0f), 1e-2f) << ar.texnom[2];
    for (int ch = 1; ch <= 2; ++ch) {
        EXPECT_EQ(ar.numberl[ch], 0) << ch;
        EXPECT_GE(ar.totalpogr[ch], ar.dnmargin[ch] - 1e-5f) << ch;
        EXPECT_LE(ar.totalpogr[ch], ar.upmargin[ch] + 1e-5f) << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Normend, NormendOpenChain,
    ::testing::Values(OpenChainCase{"nominal_10_3665_h0_043", 10.3665f, 0.043f, 0.01f, -0.05f, 10.37f},
                      OpenChainCase{"nominal_31_012_h0_25", 31.012f, 0.25f, 0.01f, -0.25f, 31.02f}),
    [](const auto& i) { return std::string(i.param.name); });

// A chain closed by the dimension alone whose drawing limits equal the dimension's own leave one
// value, not a short decimal: the computed nominal stays and W643 names the dimension.
TEST(Normend, NoRoundedValueInsideTheClosedChainsIsW643)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    ctx.tvl.pogr = 0.5f;
    ctx.tvl.aproxnom = 1;
    setChains(ctx, {{{1, 0}}, {{1, 1}}});
    auto& e = ctx.ttr01;
    e.a11[1] = 0.0f, e.a12[1] = -0.043f;
    e.a11[2] = 0.0f, e.a12[2] = -0.02f;
    e.a5[3] = 10.36666f, e.a6[3] = 0.0f, e.a7[3] = -0.043f, e.a11[3] = 0.0f, e.a12[3] = -0.043f;
    e.a5[4] = 40.0f, e.a6[4] = 0.0f, e.a7[4] = -0.063f, e.a11[4] = 0.0f, e.a12[4] = -0.063f;
    normend(ctx);
    EXPECT_TRUE(f.svc.has("W643"));
    EXPECT_NEAR(ctx.area.texnom[1], 10.36666f, 1e-5f);
}

/// A bore (H) or a shaft (h) given as a radius whose grade has an odd number of micrometres: the
/// closing link keeps the half tolerance (D40H8: 0.0195 a side) while the member's deviation is
/// printed cut toward the inside (+0.019); a second chain carries the neighbouring length.
struct RadiusCase {
    const char* name;
    float radius, tolerance;  ///< the radius and its half tolerance
    bool hole;
};

void PrintTo(const RadiusCase& c, std::ostream* os) { *os << c.name; }

class NormendRadius : public ::testing::TestWithParam<RadiusCase> {};

// The window the drawing leaves the radius is the half micrometre the printed deviation gives
// up; the normal size on the drawing's limit lies in it and is taken, never the unrounded middle.
TEST_P(NormendRadius, NormalSizeOnTheDrawingLimitIsTaken)
{
    const RadiusCase& c = GetParam();
    Fixture2 f;
    auto& ctx = *f.ctx;
    ctx.tvl.pogr = 0.5f;
    ctx.tvl.aproxnom = 1;
    ctx.tvl.lgauss = 5;
    f.svc.normalStep = 0.5f;
    setChains(ctx, {{{1, 0}}, {{-1, 1}}});
    auto& e = ctx.ttr01;
    const float printed = std::floor(c.tolerance * 1000.0f) / 1000.0f;
    const float up = c.hole ? c.tolerance : 0.0f, lo = c.hole ? 0.0f : -c.tolerance;
    e.a11[1] = c.hole ? printed : 0.0f, e.a12[1] = c.hole ? 0.0f : -printed;
    e.a11[2] = 0.05f, e.a12[2] = -0.05f;
    e.a5[3] = c.radius, e.a6[3] = up, e.a7[3] = lo, e.a11[3] = up, e.a12[3] = lo;
    e.a5[4] = 2.5f, e.a6[4] = 0.1f, e.a7[4] = -0.1f, e.a11[4] = 0.05f + c.tolerance / 2.0f,
    e.a12[4] = -0.05f - c.tolerance / 2.0f;
    normend(ctx);
    EXPECT_FALSE(f.svc.has("W643"));
    EXPECT_NEAR(ctx.area.texnom[1], c.radius, 1e-5f);
    // The radius with its printed deviations within the drawing's limits.
    EXPECT_GE(ctx.area.texnom[1] + e.a12[1], c.radius + lo - 1e-6f);
    EXPECT_LE(ctx.area.texnom[1] + e.a11[1], c.radius + up + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Normend, NormendRadius,
    ::testing::Values(RadiusCase{"D40H8", 20.0f, 0.0195f, true}, RadiusCase{"D30H7", 15.0f, 0.0105f, true},
                      RadiusCase{"D10H6", 5.0f, 0.0045f, true}, RadiusCase{"D450H8", 225.0f, 0.0485f, true},
                      RadiusCase{"D40h8", 20.0f, 0.0195f, false}, RadiusCase{"D100h7", 50.0f, 0.0175f, false},
                      RadiusCase{"D5h9", 2.5f, 0.015f, false}),
    [](const auto& i) { return std::string(i.param.name); });

// The moves onto normal sizes once every nominal is fixed pass over a dimension they left where it
// was until one of its chains moves: on random systems of chains (paths of a tree of surfaces,
// drawing dimensions and allowances, nominals off the normal sizes), every nominal, shift and
// message is the same bit for bit as when every dimension is looked at again in every pass (the
// lookups saying they wrote something), and some lookups are saved.
TEST(Normend, PolishPassesOverOnlyWhatNoMoveReached)
{
    std::mt19937 rng(20122026);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(rng() % 10000u) / 10000.0f; };
    int systems = 0, saved = 0, laterPass = 0;
    for (int round = 0; round < 1500; ++round) {
        const int n = 2 + int(rng() % 20);
        std::vector<int> parent(std::size_t(n) + 1, -1);
        for (int v = 1; v <= n; ++v) parent[std::size_t(v)] = int(rng() % std::uint32_t(v));
        std::vector<ChainRow> rows(static_cast<std::size_t>(n));
        std::vector<std::vector<Q>> a(static_cast<std::size_t>(n), std::vector<Q>(static_cast<std::size_t>(n)));
        for (int r = 0; r < n; ++r) {
            // Chain r closes dimension r + 1 with the path from its surface to another one.
            std::vector<int> coef(std::size_t(n), 0);
            int other = int(rng() % std::uint32_t(n + 1));
            if (other == r + 1) other = parent[std::size_t(r + 1)];
            for (int v = r + 1; v != 0; v = parent[std::size_t(v)]) coef[std::size_t(v - 1)] += 1;
            for (int v = other; v != 0; v = parent[std::size_t(v)]) coef[std::size_t(v - 1)] -= 1;
            rows[std::size_t(r)] = {coef, rng() % 2 == 0};
            for (int j = 0; j < n; ++j) a[std::size_t(r)][std::size_t(j)] = Q{coef[std::size_t(j)], 1};
        }
        if (exactSolve(a, std::vector<Q>(std::size_t(n), Q{1, 1})).empty()) continue;
        std::vector<float> truth(std::size_t(n) + 1), lo(std::size_t(n) + 1), hi(std::size_t(n) + 1),
            given(std::size_t(n) + 1);
        for (int j = 1; j <= n; ++j) {
            truth[std::size_t(j)] = uniform(5.0f, 60.0f);
            hi[std::size_t(j)] = rng() % 2 ? 0.0f : uniform(0.005f, 0.05f);
            lo[std::size_t(j)] = -uniform(0.005f, 0.05f);
            // Some nominals given by the technology, off the normal sizes.
            given[std::size_t(j)] = rng() % 3 == 0 ? std::round(truth[std::size_t(j)] * 1000.0f) / 1000.0f : 0.0f;
        }
        // The room a drawing leaves beyond the spread of its chain's members.
        std::vector<float> rooms(std::size_t(n) + 1);
        for (float& r : rooms) r = uniform(0.0f, 0.3f);
        auto solve = [&](bool quiet, std::vector<std::string>& codes, int& lookups) {
            auto f = std::make_unique<Fixture2>();
            auto& ctx = *f->ctx;
            ctx.tvl.pogr = 0.5f;
            ctx.tvl.aproxnom = 1;
            ctx.tvl.lgauss = 5;
            f->svc.normalStep = 0.5f;
            f->svc.quietLookups = quiet;
            f->svc.debug_ = true;
            setChains(ctx, rows);
            auto& e = ctx.ttr01;
            for (int j = 1; j <= n; ++j) {
                e.a11[j] = hi[std::size_t(j)], e.a12[j] = lo[std::size_t(j)];
                ctx.ttr.nomhard[j] = given[std::size_t(j)];
            }
            int drawing = 0, allowance = 0;
            for (int r = 1; r <= n; ++r) {
                const ChainRow& row = rows[std::size_t(r - 1)];
                float closing = 0.0f, spread = 0.0f;
                for (int j = 1; j <= n; ++j) {
                    closing += float(row.coef[std::size_t(j - 1)]) * truth[std::size_t(j)];
                    spread +=
                        std::fabs(hi[std::size_t(j)] - lo[std::size_t(j)]) * float(row.coef[std::size_t(j - 1)] != 0);
                }
                const int k = row.allowance ? n + int(ctx.common.ik) + ++allowance : n + ++drawing;
                e.a5[k] = std::round(closing * 1000.0f) / 1000.0f;
                e.a11[k] = spread / 2.0f, e.a12[k] = -spread / 2.0f;
                const float room = rooms[std::size_t(r)];
                e.a6[k] = spread + room, e.a7[k] = -spread - room;
                if (row.allowance) e.a6[k] = e.a7[k] = 0.0f;
            }
            normend(ctx);
            codes = f->svc.codes();
            lookups = f->svc.normalLookups;
            return f;
        };
        std::vector<std::string> quietCodes, loudCodes;
        int quietLookups = 0, loudLookups = 0;
        const auto quiet = solve(true, quietCodes, quietLookups);
        const auto loud = solve(false, loudCodes, loudLookups);
        ++systems;
        const auto& q = quiet->ctx->area;
        const auto& l = loud->ctx->area;
        for (int j = 1; j <= n; ++j) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(q.texnom[j]), std::bit_cast<std::uint32_t>(l.texnom[j]))
                << "round " << round << " dimension " << j;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(q.texnommid[j]), std::bit_cast<std::uint32_t>(l.texnommid[j]))
                << "round " << round << " dimension " << j;
            EXPECT_EQ(q.normal[j], l.normal[j]) << "round " << round << " dimension " << j;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(q.worknom[j]), std::bit_cast<std::uint32_t>(l.worknom[j]))
                << "round " << round << " chain " << j;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(q.totalpogr[j]), std::bit_cast<std::uint32_t>(l.totalpogr[j]))
                << "round " << round << " chain " << j;
        }
        EXPECT_EQ(quietCodes, loudCodes) << "round " << round;
        EXPECT_EQ(quiet->svc.debugLines, loud->svc.debugLines) << "round " << round;
        EXPECT_LE(quietLookups, loudLookups) << "round " << round;
        saved += quietLookups < loudLookups;
        // A move of a dimension not after the one moved before it is a move of a later pass.
        int last = 0;
        for (const std::string& line : quiet->svc.debugLines) {
            int d = 0;
            float from = 0.0f, to = 0.0f;
            if (std::sscanf(line.c_str(), " NORMEND normal size %d %f -> %f", &d, &from, &to) != 3) continue;
            laterPass += d <= last;
            last = d;
        }
    }
    // The systems exercise both: lookups passed over, and moves in a later pass that a dimension
    // passed over before them must see.
    EXPECT_GT(systems, 400);
    EXPECT_GT(saved, 30);
    EXPECT_GE(laterPass, 5);
}

TEST(Normend, NoDimensionsLeavesEverythingCleared)
{
    Fixture2 f;
    f.ctx->ttr.it = 0;
    f.ctx->area.texnommid[1] = 5.0f;
    normend(*f.ctx);
    EXPECT_EQ(f.ctx->area.texnommid[1], 0.0f);
    EXPECT_TRUE(f.svc.messages.empty());
}

// ---- the chain rows loadtmr kept -------------------------------------------------------------

/// Three dimensions, three drawing chains: x1 = 40, x1 - x2 = 15, x2 + x3 = 35, through the
/// rows of a chain search (kept for loadtmr, each row's entries in the order found) and loadtmr,
/// as a direction of the run loads them. `extra` entries lie beyond the three dimensions: in
/// column 4 of the search's rows and in row 4 and column 5 of the matrix.
struct LoadedChains {
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    explicit LoadedChains(bool extra)
    {
        ctx.tvl.pogr = 0.5f;
        ctx.tvl.aproxnom = 1;
        f.svc.normalStep = 0.01f;
        setChains(ctx, {{{1, 0, 0}}, {{1, -1, 0}}, {{0, 1, 1}}});
        auto& e = ctx.ttr01;
        const float tol[] = {0.0f, 0.05f, 0.02f, 0.03f};
        for (int d = 1; d <= 3; ++d) e.a11[d] = tol[d], e.a12[d] = -tol[d];
        const float nominal[] = {0.0f, 40.013f, 15.0f, 35.004f};
        for (int ch = 1; ch <= 3; ++ch) {
            const int jk = 3 + ch;
            e.a5[jk] = nominal[ch], e.a6[jk] = 0.1f, e.a7[jk] = -0.1f, e.a11[jk] = 0.1f, e.a12[jk] = -0.1f;
        }
        // The search's rows: the matrix's rows with their closing links negative (loadtmr keeps
        // their signs), row 2 found from its last member.
        HeldChainRows& rows = ctx.tmr_rows;
        rows.clear();
        for (int ch = 1; ch <= 3; ++ch) {
            for (int d = 3; d >= 1; --d)
                if (const i16 c = ctx.tmr03.tmr(ch, ch == 2 ? d : 4 - d); c != 0) {
                    rows.columns.push_back(i16(ch == 2 ? d : 4 - d));
                    rows.coefs.push_back(c);
                    ctx.tmr03.tmr(ch, ch == 2 ? d : 4 - d) = 0;
                }
            if (extra) rows.columns.push_back(4), rows.coefs.push_back(i16(ch));
            rows.ends.push_back(std::int32_t(rows.columns.size()));
            ctx.tmr02.znakkznom[ch] = -1;
        }
        ctx.tmr_rows_held = true;
        if (extra) ctx.tmr03.tmr(4, 1) = 7, ctx.tmr03.tmr(1, 5) = 9;
    }
    /// Everything normend leaves, and the chain system solved over the matrix's rows alone.
    std::vector<std::uint32_t> results()
    {
        auto x = std::make_unique<FixedArray<r32, 1, 8000>>("x");
        auto b = std::make_unique<FixedArray<r32, 1, 400>>("b");
        for (int ch = 1; ch <= 3; ++ch) (*b)[ch] = ctx.ttr01.a5[3 + ch];
        datasimq(ctx, ctx.ttr.it, *x, *b);
        normend(ctx);
        std::vector<std::uint32_t> r;
        const auto& ar = ctx.area;
        for (int d = 1; d <= 3; ++d) {
            for (float v : {(*x)[d], ctx.simq.simqnom[d], ar.texnom[d], ar.texnommid[d], ar.worknom[d], ar.dnmargin[d],
                            ar.upmargin[d], ar.totalpogr[d]})
                r.push_back(std::bit_cast<std::uint32_t>(v));
            r.push_back(std::uint32_t(ar.normal[d]));
            r.push_back(std::uint32_t(ar.numberl[d]));
        }
        for (const auto& m : f.svc.messages) r.insert(r.end(), m.code.begin(), m.code.end());
        return r;
    }
};

// The chains the nominals read from the rows loadtmr kept are those of the matrix scanned (the
// reference drops the rows, emptied, just before the calculation); where the rows are stale (loaded again
// without a search, another dimension count, dropped after the matrix changed) the matrix is read:
// those rows, were they read, give other results.
TEST(Normend, KeptChainRowsGiveTheChainsOfTheMatrix)
{
    struct Case {
        const char* what;
        bool extra;
        std::function<void(StructureContext&)> after;  // after the load
        bool held;                                     // the rows are read
    };
    const Case cases[] = {
        {"loaded", false, [](StructureContext&) {}, true},
        {"entries beyond the dimensions", true, [](StructureContext&) {}, true},
        {"loaded again", false,
         [](StructureContext& ctx) {
             ctx.tmr02.znakkznom[2] = 1;  // row 2 negated by the second load
             loadtmr(ctx);
         },
         false},
        {"fewer dimensions", false, [](StructureContext& ctx) { ctx.ttr.it = 2; }, false},
        {"matrix changed, rows dropped", false,
         [](StructureContext& ctx) {
             ctx.tmr03.tmr(3, 1) = 1;
             ctx.tmr_loaded_held = false;
         },
         false},
    };
    for (const Case& c : cases) {
        auto run = [&](bool drop) {
            LoadedChains l(c.extra);
            loadtmr(l.ctx);
            EXPECT_TRUE(l.ctx.tmr_loaded_held) << c.what;
            c.after(l.ctx);
            if (c.held)
                EXPECT_NE(loadedChainRows(l.ctx, l.ctx.ttr.it), nullptr) << c.what;
            else
                EXPECT_EQ(loadedChainRows(l.ctx, l.ctx.ttr.it), nullptr) << c.what;
            if (drop) {
                l.ctx.tmr_loaded.clear();
                l.ctx.tmr_loaded_held = false;
            }
            return l.results();
        };
        const std::vector<std::uint32_t> scanned = run(true);
        EXPECT_EQ(run(false), scanned) << c.what;
        if (!c.held && c.what != std::string_view("fewer dimensions")) {
            // The kept rows of the same count, read as if they were valid, differ from the matrix.
            LoadedChains l(c.extra);
            loadtmr(l.ctx);
            const HeldChainRows first = l.ctx.tmr_loaded;
            c.after(l.ctx);
            l.ctx.tmr_loaded = first;
            l.ctx.tmr_loaded_it = l.ctx.ttr.it;
            l.ctx.tmr_loaded_held = true;
            EXPECT_NE(l.results(), scanned) << c.what;
        }
    }
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Tolerances then nominals of one direction: x1 + x2 = 30 (+-0.1), allowance x3 - x1 >= 0.5,
// x3 - x1 - x2 = -5 (+-0.05), the chain matrix as the chain equations leave it.
TEST(TolerancesThenNominals, ChainsKeepTheirMarginsAfterRounding)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    auto& o = ctx.tvl;
    o.lgauss = 5, o.pogr = 0.5f, o.zkpr = 1.0f, o.aproxdop = 1, o.iso_oct = 1, o.aproxnom = 1;
    ctx.common.prinrez = 0;
    f.svc.normalStep = 0.1f;
    setChains(ctx, {{{1, 1, 0}}, {{-1, 0, 1}, true}, {{-1, -1, 1}}});
    auto& ar = ctx.area;
    for (int j = 1; j <= 3; ++j) {
        ar.texdop[j] = 0.1f;
        ar.texnom[j] = 20.0f;
    }
    ar.zamdop[1] = 0.2f;
    ar.zamdop[2] = 0.0f;
    ar.zamdop[3] = 0.1f;
    ar.zamdoppretmnnn = ar.zamdop;
    tmnnn(ctx);
    // Each drawing chain closes within its tolerance; the allowance gets the sum of its links.
    EXPECT_LE(ar.texdop[1] + ar.texdop[2], 0.2f * 1.005f);
    EXPECT_LE(ar.texdop[1] + ar.texdop[2] + ar.texdop[3], 0.1f * 1.005f);
    EXPECT_NEAR(ar.zamdop[2], ar.texdop[1] + ar.texdop[3], 1e-6);
    // What the tolerance table leaves for the nominals.
    auto& e = ctx.ttr01;
    for (int j = 1; j <= 3; ++j) {
        e.a11[j] = ar.texdop[j] / 2;
        e.a12[j] = -ar.texdop[j] / 2;
    }
    e.a5[4] = 30.0f, e.a6[4] = 0.1f, e.a7[4] = -0.1f, e.a11[4] = 0.1f, e.a12[4] = -0.1f;
    e.a5[5] = -5.0f, e.a6[5] = 0.05f, e.a7[5] = -0.05f, e.a11[5] = 0.05f, e.a12[5] = -0.05f;
    e.a5[6] = 0.5f, e.a11[6] = ar.zamdop[2], e.a12[6] = 0.0f;
    normend(ctx);
    for (int t = 1; t <= 3; ++t) {
        EXPECT_NE(ar.normal[t], 0) << t;
        EXPECT_GT(ar.texnom[t], 0.0f) << t;
    }
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(ar.numberl[c], 0) << c;
        EXPECT_GE(ar.totalpogr[c], ar.dnmargin[c] - 1e-4f) << c;
        EXPECT_LE(ar.totalpogr[c], ar.upmargin[c] + 1e-4f) << c;
    }
    // The closing links as the rounded middle values give them.
    auto closing = [&](int c) {
        float s = 0;
        for (int t = 1; t <= 3; ++t) s += float(ctx.tmr03.tmr(c, t)) * ar.texnommid[t];
        return s;
    };
    EXPECT_NEAR(closing(1), 30.0f, 0.1f);
    EXPECT_NEAR(closing(3), -5.0f, 0.05f);
    EXPECT_GE(closing(2), 0.5f);
}

}  // namespace
}  // namespace core
