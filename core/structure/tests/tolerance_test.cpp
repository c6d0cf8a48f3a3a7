// core/structure/tests/tolerance_test.cpp: tolerance calculation of the chains, their check and
// the turning checks: probabilistic sums, scale factors, the grade walk, allowance chains, and
// the distribution on random chain systems.
#include "core/base/fixed_text.h"
#include "core/base/strlib.h"
#include "core/base/tvl_literals.h"
#include "core/structure/checkturningsurfs.h"
#include "core/structure/colrazm.h"
#include "core/structure/tmnnn_m.h"
#include "second_half_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace core {
namespace {

using test::ChainRow;
using test::Fixture2;
using test::setChains;

void defaults(StructureContext& ctx)
{
    auto& o = ctx.tvl;
    o.lgauss = 5;
    o.pogr = 0.5f;
    o.zkpr = 1.0f;
    o.aproxdop = 1;
    o.iso_oct = 1;
    o.prinbien = 0;
    ctx.common.prinrez = 0;
}

// ---- probabilistic sums -----------------------------------------------------------------

struct GaussCase {
    const char* name;
    int links;
    float expected;
};

class GaussSum : public ::testing::TestWithParam<GaussCase> {};

TEST_P(GaussSum, EqualLinksOfOneTenth)
{
    const GaussCase& c = GetParam();
    Fixture2 f;
    auto& ctx = *f.ctx;
    ctx.ttr.it = i16(c.links);
    ChainList msu{"msu"};
    FixedArray<r32, 1, 400> t{"t"};
    for (int j = 1; j <= c.links; ++j) {
        ctx.tmr03.tmr(1, j) = j % 2 ? 1 : -1;
        ctx.ttr01.a11[j] = 0.05f;
        ctx.ttr01.a12[j] = -0.05f;
        msu[j + 1] = i16(j % 2 ? j : -j);
        t[j] = 0.1f;
    }
    EXPECT_NEAR(get_gauss_sum_via_tmr_bo_ho(ctx, c.links, 1, ctx.ttr01.a11, ctx.ttr01.a12), c.expected, 2e-5);
    EXPECT_NEAR(get_gauss_sum_via_msu1(c.links + 1, msu, t), c.expected, 2e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, GaussSum,
                         ::testing::Values(GaussCase{"one", 1, 0.1f}, GaussCase{"two", 2, 0.15291f},
                                           GaussCase{"three", 3, 0.18906f}, GaussCase{"four", 4, 0.21956f},
                                           GaussCase{"five", 5, 0.24644f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GaussSum, ChainWithoutLinksIsZeroNotNaN)
{
    Fixture2 f;
    f.ctx->ttr.it = 3;
    EXPECT_EQ(get_gauss_sum_via_tmr_bo_ho(*f.ctx, 3, 1, f.ctx->ttr01.a11, f.ctx->ttr01.a12), 0.0f);
}

TEST(ClosingCoefficient, ChainWithoutLinksStopsWithItsMessage)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    setChains(ctx, {{{0, 0}}, {{1, 1}}});
    ctx.wrk2105.lami.fill(kLinkLambda);
    tdnn01(ctx, ctx.wrk2105.lams, 1);
    ASSERT_EQ(f.svc.texts.size(), 1u);
    EXPECT_EQ(f.svc.texts[0], " TMNNN_M: Не найден ни один компонент для уравнения!");
    EXPECT_TRUE(f.svc.has("E999"));
    EXPECT_FALSE(std::isnan(ctx.wrk2105.lams[1]));
}

// ---- scale factors ------------------------------------------------------------------------

struct FactorCase {
    const char* name;
    float t0, z;
};

class MaxMinFactor : public ::testing::TestWithParam<FactorCase> {};

TEST_P(MaxMinFactor, TwoEqualFreeLinks)
{
    const FactorCase& c = GetParam();
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, -1}}, {{0, 0}}});
    auto& w = ctx.wrk2105;
    w.lami.fill(kLinkLambda);
    w.lams[1] = kMaxMinChain;
    ctx.area.texdop[1] = ctx.area.texdop[2] = c.t0;
    ctx.area.zamdop[1] = c.z;
    w.kprcep.fill(10.0f);
    int kmin = 0;
    ASSERT_EQ(tdnn02(ctx, kmin), 0);
    EXPECT_EQ(kmin, 1);
    EXPECT_NEAR(w.kprcep[1], c.z / (2 * c.t0), 1e-5);
    EXPECT_NEAR(w.kpr[1], c.z / (2 * c.t0), 1e-5);
    EXPECT_NEAR(w.kpr[2], c.z / (2 * c.t0), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Table, MaxMinFactor,
                         ::testing::Values(FactorCase{"widen", 0.02f, 0.1f}, FactorCase{"narrow", 0.2f, 0.1f},
                                           FactorCase{"exact", 0.05f, 0.1f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ScaleFactors, NoFreeLinkAnswersOne)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, 1}}, {{0, 0}}});
    ctx.wrk2105.lamn[1] = ctx.wrk2105.lamn[2] = kGiven;
    ctx.area.zamdop[1] = 0.1f;
    ctx.area.texdop.fill(0.05f);
    int kmin = 0;
    EXPECT_EQ(tdnn02(ctx, kmin), 1);
}

// Two chains whose scale factors are equal: the first of them is the chain of the smallest
// factor (a later chain takes it only with a strictly smaller one).
TEST(ScaleFactors, EqualFactorsTheFirstChainWins)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, 0}}, {{0, 1}}});
    auto& w = ctx.wrk2105;
    w.lami.fill(kLinkLambda);
    w.lams[1] = w.lams[2] = kMaxMinChain;
    ctx.area.texdop[1] = ctx.area.texdop[2] = 0.2f;
    ctx.area.zamdop[1] = ctx.area.zamdop[2] = 0.1f;
    w.kprcep.fill(10.0f);
    int kmin = 0;
    ASSERT_EQ(tdnn02(ctx, kmin), 0);
    ASSERT_FLOAT_EQ(w.kprcep[1], w.kprcep[2]);
    EXPECT_EQ(kmin, 1);
}

// ---- the choice of tolerances ------------------------------------------------------------

// The grade walk takes a standard tolerance exactly equal to the scaled one: the scaled tolerance
// here is exactly the finest grade's (binary-exact values), which the walk accepts and goes on;
// stopping there would take it for a tolerance below the finest grade (W414).
TEST(Tmnnn, GradeWalkAcceptsAToleranceEqualToTheScaledOne)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    f.svc.dop = [](int q, float) { return NormResult{0.0625f * float(q - 3), 0}; };
    setChains(ctx, {{{1, 1}}, {{0, 0}}});
    ctx.area.texdop[1] = 0.0625f;  // free: scaled by (0.5625 - 0.5) / 0.0625 = 1
    ctx.area.texnom[1] = 10.0f;
    ctx.area.texdop[2] = 0.5f;  // given
    ctx.area.texnom[2] = -10.0f;
    ctx.area.zamdop[1] = 0.5625f;
    tmnnn(ctx);
    EXPECT_FLOAT_EQ(ctx.area.texdop[1], 0.0625f);
    EXPECT_FALSE(f.svc.has("W414"));
    EXPECT_FALSE(f.svc.has("W413"));
}

TEST(Tmnnn, ChainLengthSelectsTheMethod)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    // Chain 1 has four links (max-min), chain 2 five (probabilistic).
    std::vector<ChainRow> rows = {{{1, 1, 1, 1, 0}}, {{1, 1, 1, 1, 1}}, {{}}, {{}}, {{}}};
    setChains(ctx, rows);
    ctx.area.texdop.fill(0.1f);
    tmnnn(ctx);
    EXPECT_EQ(ctx.wrk2105.lams[1], kMaxMinChain);
    EXPECT_GT(ctx.wrk2105.lams[2], 0.3f);
    EXPECT_EQ(ctx.mod.ngauss, 5);
}

TEST(Tmnnn, OptionsAreClamped)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    ctx.tvl.pogr = 0.0f;
    ctx.tvl.zkpr = 0.5f;
    setChains(ctx, {{{1}}});
    tmnnn(ctx);
    EXPECT_FLOAT_EQ(ctx.tvl.pogr, 0.1f);
    EXPECT_FLOAT_EQ(ctx.tvl.zkpr, 1.0f);
}

TEST(Tmnnn, GivenToleranceIsKeptAndOthersChosenFromTheGrades)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, 1}}, {{0, 0}}});
    ctx.area.texdop[1] = 0.03f;
    ctx.area.texnom[1] = -10.0f;  // given
    ctx.area.texdop[2] = 0.5f;
    ctx.area.texnom[2] = 10.0f;
    ctx.area.zamdop[1] = 0.1f;
    tmnnn(ctx);
    EXPECT_FLOAT_EQ(ctx.area.texdop[1], 0.03f);
    // Room left for link 2: 0.07; the largest grade tolerance not above it.
    float best = 0;
    for (int q = 4; q <= 17; ++q)
        if (test::gradeTolerance(q) <= 0.07f) best = test::gradeTolerance(q);
    EXPECT_FLOAT_EQ(ctx.area.texdop[2], best);
    EXPECT_FALSE(f.svc.has("W419"));
}

struct WalkFailure {
    const char* name;
    int failFrom;  // first grade whose lookup fails
    int status;    // the lookup's status
    float kept;    // tolerance given to the dimension after the error
};

class GradeWalk : public ::testing::TestWithParam<WalkFailure> {};

TEST_P(GradeWalk, FailedLookupIsAnErrorAndNeverLeavesZero)
{
    const WalkFailure& c = GetParam();
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    f.svc.dop = [&](int q, float) {
        return q >= c.failFrom ? NormResult{0.0f, c.status} : NormResult{test::gradeTolerance(q), 0};
    };
    setChains(ctx, {{{1, 1}}, {{0, 0}}});
    ctx.area.texdop.fill(0.5f);
    ctx.area.texnom.fill(10.0f);
    ctx.area.zamdop[1] = 1.0f;
    tmnnn(ctx);
    ASSERT_TRUE(f.svc.has("E411"));
    EXPECT_FALSE(f.svc.has("W413"));
    EXPECT_NEAR(ctx.area.texdop[1], c.kept, 1e-6);
    EXPECT_GT(ctx.area.texdop[1], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, GradeWalk,
                         ::testing::Values(WalkFailure{"zeroNominalAtFirstGrade", 4, -7, 0.5f},
                                           WalkFailure{"tableEndsAtGrade6", 6, 93, 0.0104858f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Tmnnn, AllowanceChainGetsItsToleranceAndLinkList)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, 0}}, {{1, -1}, true}});
    ctx.area.texdop[1] = 0.1f;
    ctx.area.texdop[2] = 0.05f;
    ctx.area.texnom[1] = ctx.area.texnom[2] = -10.0f;  // both given
    tmnnn(ctx);
    EXPECT_NEAR(ctx.area.zamdop[2], 0.15f, 1e-6);
    EXPECT_EQ(ctx.common.a11_wz[2], fit(":<b1+b2>", 40));
    EXPECT_EQ(ctx.common.a11_wz[1], blanks(40));
}

// The allowance chains summed over the links listed once for the calculation give what a scan
// of each chain's row gives: the closing tolerances and the link texts (names cut at 33
// characters, a name used by several chains), over texts a previous direction left. Links
// listed before the matrix changed would not.
/// The text of an allowance's chain links as trimming, appending "+" and the name, and cutting
/// to 33 at every link leaves it, then "<" for the first "+", ">" and ":" before, padded to 40.
std::string expectedLinkText(const ChainRow& row, int it)
{
    std::string text;
    for (int j = 1; j <= it; ++j) {
        if (row.coef[std::size_t(j - 1)] == 0) continue;
        text = std::string(trimr(text)) + "+" + getbienname(j);
        if (text.size() > 33) text.resize(33);
    }
    text = std::string(trimr(text));
    if (!text.empty()) text[0] = '<';
    text += '>';
    if (text.size() > 33) text.resize(33);
    text = ":" + text;
    text.resize(40, ' ');
    return text;
}

TEST(Tdnn05, ListedLinksGiveWhatTheRowsGive)
{
    auto bits = [](float x) {
        std::uint32_t u = 0;
        std::memcpy(&u, &x, sizeof u);
        return u;
    };
    std::mt19937 rng(505);
    for (int round = 0; round < 40; ++round) {
        const int it = 3 + int(rng() % 30);
        std::vector<ChainRow> rows(static_cast<std::size_t>(it));
        for (auto& r : rows) {
            r.allowance = rng() % 3 != 0;
            r.coef.resize(std::size_t(it));
            for (auto& c : r.coef) c = rng() % 4 == 0 ? (rng() % 2 ? 1 : -1) : 0;
        }
        auto state = [&](Fixture2& f) {
            auto& ctx = *f.ctx;
            defaults(ctx);
            setChains(ctx, rows);
            std::mt19937 values(static_cast<unsigned>(round));
            for (int j = 1; j <= it; ++j) {
                ctx.area.texdop[j] = 0.01f * float(1 + values() % 50);
                ctx.area.zamdop[j] = -0.3f;
                ctx.wrk2105.lami[j] = 0.2f + 0.01f * float(values() % 30);
                ctx.wrk2105.lams[j] = values() % 3 == 0 ? kMaxMinChain : 0.4f;
                ctx.common.a11_wz[j] = std::string(60, 'x');
            }
        };
        Fixture2 scanned, listed;
        state(scanned);
        state(listed);
        tdnn05(*scanned.ctx);
        const ChainLinks links = chainLinks(*listed.ctx);
        tdnn05(*listed.ctx, &links);
        for (int k = 1; k <= it; ++k) {
            ASSERT_EQ(bits(listed.ctx->area.zamdop[k]), bits(scanned.ctx->area.zamdop[k])) << round << " " << k;
            ASSERT_EQ(listed.ctx->common.a11_wz[k], scanned.ctx->common.a11_wz[k]) << round << " " << k;
            if (!rows[std::size_t(k - 1)].allowance) continue;
            ASSERT_EQ(listed.ctx->common.a11_wz[k], expectedLinkText(rows[std::size_t(k - 1)], it))
                << round << " " << k;
        }
        // A link dropped from the matrix after the listing: the listing no longer describes it.
        Fixture2 changed;
        state(changed);
        const ChainLinks before = chainLinks(*changed.ctx);
        int k = 1;
        while (k <= it && before.ofChain[std::size_t(k)].empty()) ++k;
        if (k > it || !rows[std::size_t(k - 1)].allowance) continue;
        changed.ctx->tmr03.tmr(k, before.ofChain[std::size_t(k)][0]) = 0;
        Fixture2 fresh;
        state(fresh);
        fresh.ctx->tmr03.tmr(k, before.ofChain[std::size_t(k)][0]) = 0;
        tdnn05(*fresh.ctx);
        tdnn05(*changed.ctx, &before);
        EXPECT_NE(changed.ctx->common.a11_wz[k], fresh.ctx->common.a11_wz[k]) << round;
    }
}

// The texts of allowance chains whose links have names of one, two and three digits (names
// with two, one and no trailing blanks), cut at 33 characters at every place of a name: as
// trimming, appending "+" and the name, and cutting to 33 at every link leave them.
TEST(Tdnn05, TextsOfNamesOfEveryLengthCutAtEveryPlace)
{
    std::mt19937 rng(707);
    const int it = 400;
    for (int round = 0; round < 12; ++round) {
        std::vector<ChainRow> rows(static_cast<std::size_t>(it));
        for (int k = 1; k <= it; ++k) {
            ChainRow& r = rows[std::size_t(k - 1)];
            r.allowance = k % 5 != 0;
            r.coef.assign(std::size_t(it), 0);
            // Up to twelve links, from the one-, two- and three-digit names.
            for (int n = 1 + int(rng() % 12); n > 0; --n) {
                const int band = int(rng() % 3);
                const int j = band == 0   ? 1 + int(rng() % 9)
                              : band == 1 ? 10 + int(rng() % 90)
                                          : 100 + int(rng() % 301);
                r.coef[std::size_t(j - 1)] = rng() % 2 ? 1 : -1;
            }
        }
        Fixture2 f;
        auto& ctx = *f.ctx;
        defaults(ctx);
        setChains(ctx, rows);
        for (int j = 1; j <= it; ++j) {
            ctx.area.texdop[j] = 0.01f;
            ctx.wrk2105.lami[j] = 0.3f;
            ctx.wrk2105.lams[j] = kMaxMinChain;
        }
        const ChainLinks links = chainLinks(ctx);
        tdnn05(ctx, &links);
        for (int k = 1; k <= it; ++k) {
            if (!rows[std::size_t(k - 1)].allowance) continue;
            ASSERT_EQ(ctx.common.a11_wz[k], expectedLinkText(rows[std::size_t(k - 1)], it)) << round << " " << k;
        }
    }
}

// tdnn05 writes the text of exactly the chains whose closing link gettmri names an allowance,
// with lists naming chains more than once: a chain of both lists (the drawing dimensions' pair
// wins), twice in one list, pairs past the counts (never read); and, after the lists change,
// the chains the changed lists name.
TEST(Tdnn05, TextsOfTheChainsGettmriNamesAllowances)
{
    std::mt19937 rng(606);
    for (int round = 0; round < 40; ++round) {
        const int it = 3 + int(rng() % 30);
        std::vector<ChainRow> rows(static_cast<std::size_t>(it));
        for (auto& r : rows) {
            r.allowance = rng() % 2 != 0;
            r.coef.assign(std::size_t(it), 0);
            r.coef[rng() % std::size_t(it)] = 1;
        }
        Fixture2 f;
        auto& ctx = *f.ctx;
        defaults(ctx);
        setChains(ctx, rows);
        auto& t = ctx.ttr;
        // More pairs after the ones setChains made, naming chains again.
        for (int extra = int(rng() % 6); extra > 0; --extra) {
            const bool drawing = rng() % 2 != 0;
            auto& list = drawing ? t.iv : t.vd;
            const long n = drawing ? ++ctx.common.ik : ++t.iz;
            list[2 * n - 1] = i16(1 + rng() % unsigned(it));
            list[2 * n] = i16(900 + n);
        }
        // Pairs past the counts are not the lists'.
        t.iv[2 * (ctx.common.ik + 1) - 1] = i16(1 + rng() % unsigned(it));
        t.vd[2 * (t.iz + 1) - 1] = i16(1 + rng() % unsigned(it));
        const ChainLinks links = chainLinks(ctx);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                // One chain's pair moves from one list to the other.
                const bool fromDrawing = ctx.common.ik > 0 && (t.iz == 0 || rng() % 2 != 0);
                if (fromDrawing) {
                    const int chain = t.iv[1];
                    t.iv[1] = i16(0);
                    ++t.iz;
                    t.vd[2 * t.iz - 1] = i16(chain);
                    t.vd[2 * t.iz] = i16(950);
                } else {
                    const int chain = t.vd[1];
                    t.vd[1] = i16(0);
                    ++ctx.common.ik;
                    t.iv[2 * ctx.common.ik - 1] = i16(chain);
                    t.iv[2 * ctx.common.ik] = i16(950);
                }
            }
            std::vector<bool> allowance(std::size_t(it) + 1, false);
            for (int k = 1; k <= it; ++k) {
                std::int16_t kind = -1;
                gettmri(ctx.run, i16(k), kind);
                allowance[std::size_t(k)] = kind == 1;
                ctx.common.a11_wz[k] = std::string(60, 'x');
            }
            ASSERT_TRUE(f.svc.messages.empty());
            tdnn05(ctx, &links);
            for (int k = 1; k <= it; ++k) {
                const std::string& wz = ctx.common.a11_wz[k];
                if (allowance[std::size_t(k)])
                    EXPECT_TRUE(wz.size() == 40 && wz[0] == ':') << round << " " << pass << " " << k << " " << wz;
                else
                    EXPECT_EQ(wz, std::string(60, 'x')) << round << " " << pass << " " << k;
            }
        }
    }
}

TEST(Tdnn06, GivenLinksBreakingAChainAreWarnedOnce)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, 1}}, {{0, 0}}});
    ctx.area.texdop[1] = 0.04f;
    ctx.area.texdop[2] = 0.03f;
    ctx.area.texnom[1] = ctx.area.texnom[2] = -10.0f;
    ctx.area.zamdop[1] = 0.05f;
    tmnnn(ctx);
    // Link 1 belongs to the blank's operation: its base is named.
    EXPECT_EQ(f.svc.codes(), (std::vector<std::string>{"W421", "WR41"}));
    EXPECT_EQ(ctx.mod.alreadywarn[1], 1);
    const auto& add = ctx.run.err.addlist;
    EXPECT_EQ(add[3].substr(0, 3), "@@@");
}

TEST(Tdnn06, MaxMinChainOverOnlyInTheFourthDecimalPasses)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    ctx.tvl.pogr = 0.1f;
    setChains(ctx, {{{1, 1}}, {{0, 0}}});
    ctx.area.texdop[1] = 0.05f;
    ctx.area.texdop[2] = 0.1003f;
    ctx.area.texnom[1] = ctx.area.texnom[2] = -10.0f;
    ctx.wrk2105.lami.fill(kLinkLambda);
    ctx.wrk2105.lams[1] = kMaxMinChain;
    ctx.wrk2105.lamn.fill(kGiven);
    ctx.area.zamdop[1] = 0.15f;  // sum 0.1503: 0.150 as written
    tdnn06(ctx, 0);
    EXPECT_TRUE(f.svc.messages.empty());
}

TEST(Tdnn06, ClosingToleranceBelowTheFinestGradeIsOutOfReach)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, 1}}, {{0, 0}}});
    ctx.area.texdop.fill(0.1f);
    ctx.area.texnom.fill(10.0f);
    ctx.area.zamdop[1] = 0.005f;  // below twice the tolerance of the finest grade walked (4)
    tmnnn(ctx);
    ASSERT_TRUE(f.svc.has("K414"));
    for (const auto& m : f.svc.messages)
        if (m.code == "K414") {
            EXPECT_EQ(m.params.at(0).i, 201);
            EXPECT_EQ(m.params.at(1).i, 301);
            EXPECT_EQ(m.row, 71);  // the dimension's line of the drawing table, not its read index
        }
    EXPECT_TRUE(f.svc.has("W419"));
}

// A rough cut from a bar whose own spread (0.65 a side, given) already exceeds the window a given
// largest allowance leaves (0.5): no grade of the rough diameter can hold it, so it keeps the
// grade of the technology table (0.125) instead of being squeezed to the finest grade; the
// given tolerance is named (W421). A shoulder whose chain the finest grade can still hold is
// tightened as before (the second chain: 0.1 of the table down to a grade within 0.05).
TEST(Tmnnn, RoughCutKeepsItsGradeWhereNoGradeHoldsTheChain)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    defaults(ctx);
    setChains(ctx, {{{1, -1, 0}, true}, {{0, 0, 0}}, {{0, 0, 1}}});
    auto& ar = ctx.area;
    ar.texdop[1] = 0.65f, ar.texnom[1] = -24.0f;  // the bar: given
    ar.texdop[2] = 0.125f, ar.texnom[2] = 20.5f;  // the rough diameter, h12 of the table
    ar.texdop[3] = 0.1f, ar.texnom[3] = 15.0f;
    ar.zamdop[1] = 0.5f;
    ar.zamdop[3] = 0.05f;
    tmnnn(ctx);
    EXPECT_FLOAT_EQ(ar.texdop[2], 0.125f);
    EXPECT_TRUE(f.svc.has("W421"));
    EXPECT_FALSE(f.svc.has("T416"));
    EXPECT_LE(ar.texdop[3], 0.05f * 1.005f);
    EXPECT_GE(ar.texdop[3], test::gradeTolerance(4));
}

// ---- the distribution on random systems ---------------------------------------------------

TEST(TmnnnOracle, EveryConstrainedChainMeetsItsToleranceOrIsWarned)
{
    std::mt19937 rng(20261217);
    std::uniform_int_distribution<int> coef(-1, 1), size(2, 8), lg(2, 6);
    std::uniform_real_distribution<float> start(0.02f, 0.5f), close(0.03f, 0.4f), u(0, 1);
    int warned = 0, met = 0;
    for (int round = 0; round < 300; ++round) {
        Fixture2 f;
        auto& ctx = *f.ctx;
        defaults(ctx);
        ctx.tvl.lgauss = i16(lg(rng));
        const int n = size(rng);
        std::vector<ChainRow> rows(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            rows[std::size_t(k)].allowance = u(rng) < 0.3f;
            rows[std::size_t(k)].coef.resize(std::size_t(n));
            bool any = false;
            for (int j = 0; j < n; ++j) {
                int c = u(rng) < 0.5f ? coef(rng) : 0;
                rows[std::size_t(k)].coef[std::size_t(j)] = c;
                any = any || c != 0;
            }
            if (!any) rows[std::size_t(k)].coef[std::size_t(k)] = 1;
        }
        setChains(ctx, rows);
        std::vector<float> z(std::size_t(n) + 1, 0.0f);
        for (int j = 1; j <= n; ++j) {
            ctx.area.texdop[j] = start(rng);
            ctx.area.texnom[j] = u(rng) < 0.15f ? -20.0f : 20.0f;
        }
        for (int k = 1; k <= n; ++k) {
            z[std::size_t(k)] = rows[std::size_t(k - 1)].allowance && u(rng) < 0.5f ? 0.0f : close(rng);
            ctx.area.zamdop[k] = z[std::size_t(k)];
        }
        tmnnn(ctx);
        for (int k = 1; k <= n; ++k) {
            if (!(z[std::size_t(k)] > 0.0f)) continue;
            float s1 = 0, s2 = 0;
            for (int j = 1; j <= n; ++j) {
                const float t = std::fabs(ctx.tmr03.tmr(k, j) * ctx.area.texdop[j]);
                s1 += t;
                s2 += (0.38f * t) * (0.38f * t);
            }
            const float lams = ctx.wrk2105.lams[k];
            const float sum = lams == kMaxMinChain ? s1 : std::sqrt(s2) / lams;
            const bool meets = sum <= z[std::size_t(k)] * (1.0f + ctx.tvl.pogr / 100.0f) * (1.0f + 1e-5f);
            if (meets) ++met;
            if (!meets) ++warned;
            EXPECT_TRUE(meets || ctx.mod.alreadywarn[k] == 1)
                << "round " << round << " chain " << k << " sum " << sum << " Z " << z[std::size_t(k)];
            EXPECT_GT(ctx.area.texdop[k], 0.0f);
        }
    }
    EXPECT_GT(met, 100);
}

// ---- scale factors kept across the choices ---------------------------------------------------

// The kept search of the tolerance calculation against a whole pass of tdnn02 after every kind of
// change it is told of between two searches: tolerances of links (also to zero), links chosen and
// freed again. Both start from the same state and must leave the same bits in kprcep and kpr.
TEST(ScaleSearch, EveryNamedChangeBetweenTwoSearchesIsSeen)
{
    std::mt19937 rng(20261219);
    std::uniform_int_distribution<int> coef(-1, 1), size(2, 12), kind(0, 4);
    std::uniform_real_distribution<float> start(0.02f, 0.5f), close(0.03f, 0.4f), u(0, 1);
    auto bits = [](float x) {
        std::uint32_t b = 0;
        std::memcpy(&b, &x, sizeof b);
        return b;
    };
    int searches = 0, changes = 0, ends = 0;
    for (int round = 0; round < 80; ++round) {
        Fixture2 f;
        auto& ctx = *f.ctx;
        defaults(ctx);
        auto& w = ctx.wrk2105;
        auto& ar = ctx.area;
        const int n = size(rng);
        std::vector<ChainRow> rows(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            rows[std::size_t(k)].coef.resize(std::size_t(n));
            for (int j = 0; j < n; ++j) rows[std::size_t(k)].coef[std::size_t(j)] = u(rng) < 0.4f ? coef(rng) : 0;
            rows[std::size_t(k)].coef[std::size_t(k)] = 1;
        }
        setChains(ctx, rows);
        w.lami.fill(kLinkLambda);
        for (int j = 1; j <= n; ++j) {
            ar.texdop[j] = start(rng);
            w.lamn[j] = u(rng) < 0.2f ? kGiven : 0.0f;
        }
        for (int k = 1; k <= n; ++k) {
            ar.zamdop[k] = u(rng) < 0.2f ? 0.0f : close(rng);
            w.lams[k] = u(rng) < 0.5f ? kMaxMinChain : 0.3f + 0.1f * u(rng);
        }
        const ChainLinks links = chainLinks(ctx);
        ScaleSearch search(ctx, links);
        std::uniform_int_distribution<int> pick(1, n);
        for (int step = 0; step < 40; ++step) {
            // Entries 1..n (data() starts at entry 1).
            const std::vector<float> kpr0(w.kpr.data(), w.kpr.data() + n);
            int kmin = 0, kminWhole = 0;
            const int r = search.next(kmin);
            const std::vector<float> kprcep1(w.kprcep.data(), w.kprcep.data() + n),
                kpr1(w.kpr.data(), w.kpr.data() + n);
            // The whole pass, from the state before the search and the preset chain factors.
            std::copy(kpr0.begin(), kpr0.end(), w.kpr.data());
            w.kprcep.fill(10.0f);
            const int rWhole = tdnn02(ctx, kminWhole, &links);
            ++searches;
            ASSERT_EQ(r, rWhole) << "round " << round << " step " << step;
            ASSERT_EQ(kmin, kminWhole) << "round " << round << " step " << step;
            for (int i = 1; i <= n; ++i) {
                ASSERT_EQ(bits(kprcep1[std::size_t(i - 1)]), bits(w.kprcep[i]))
                    << "round " << round << " step " << step << " chain " << i;
                ASSERT_EQ(bits(kpr1[std::size_t(i - 1)]), bits(w.kpr[i]))
                    << "round " << round << " step " << step << " dim " << i;
            }
            if (r == 1) {
                ++ends;
                break;  // the calculation stops searching here
            }
            // The dimensions the search names as taken again hold every factor that moved: the
            // choice among the free dimensions is kept by them.
            const std::vector<int>& retaken = search.retaken();
            for (int i = 1; i <= n; ++i) {
                if (bits(kpr1[std::size_t(i - 1)]) == bits(kpr0[std::size_t(i - 1)])) continue;
                ASSERT_NE(std::find(retaken.begin(), retaken.end(), i), retaken.end())
                    << "round " << round << " step " << step << " dim " << i;
            }
            if (step == 0) {
                ASSERT_EQ(int(retaken.size()), n) << "round " << round;
            }
            // One to three changes before the next search, each named to it.
            for (int c = 0, m = 1 + int(u(rng) < 0.3f) + int(u(rng) < 0.2f); c < m; ++c, ++changes) {
                const int i = pick(rng);
                switch (kind(rng)) {
                case 0: ar.texdop[i] = start(rng); break;
                case 1: w.lamn[i] = float(i); break;  // chosen
                case 2: w.lamn[i] = 0.0f; break;      // free again
                case 3: ar.texdop[i] = -0.0f; break;  // a zero: no longer a free link
                default:
                    w.lamn[i] = float(i);
                    ar.texdop[i] = start(rng);
                    break;
                }
                search.changed(i);
            }
        }
    }
    EXPECT_GT(searches, 500);
    EXPECT_GT(changes, 500);
    EXPECT_GT(ends, 5);
}

// The links listed from the rows (read sixteen, thirty-two and sixty-four places at a time,
// the last places masked) are every nonzero entry of the matrix in 1..it, for any size up to the whole
// matrix and links anywhere in a row; the probabilistic sum reads the same links.
TEST(ChainLinks, ListsEveryNonzeroEntryOfTheRows)
{
    std::mt19937 rng(400);
    const int sizes[] = {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 95, 96, 97, 127, 128, 129, 250, 395, 399, 400};
    for (const int it : sizes) {
        for (int round = 0; round < 3; ++round) {
            Fixture2 f;
            auto& ctx = *f.ctx;
            ctx.ttr.it = i16(it);
            const unsigned density = 1u + unsigned(round) * 7u;
            for (int k = 1; k <= it; ++k)
                for (int j = 1; j <= 400; ++j)
                    if (rng() % 64 < density) ctx.tmr03.tmr(k, j) = i16(rng() % 2 ? 1 : -1);
            for (int j = 1; j <= it; ++j) {
                ctx.ttr01.a11[j] = 0.01f * float(1 + rng() % 20);
                ctx.ttr01.a12[j] = -0.01f * float(rng() % 20);
            }
            const ChainLinks links = chainLinks(ctx);
            for (int k = 1; k <= it; ++k) {
                std::vector<int> js, cs;
                float s = 0.0f, a = 0.0f, b = 0.0f;
                for (int j = 1; j <= it; ++j) {
                    const int c = ctx.tmr03.tmr(k, j);
                    if (c == 0) continue;
                    js.push_back(j);
                    cs.push_back(c);
                    const float t = std::fabs((ctx.ttr01.a11[j] - ctx.ttr01.a12[j]) * float(c));
                    s += (kLinkLambda * t) * (kLinkLambda * t);
                    a += t;
                    b += t * t;
                }
                const auto got = links.ofChain[std::size_t(k)];
                const auto coefs = links.ofChain.coefs(std::size_t(k));
                ASSERT_EQ(std::vector<int>(got.begin(), got.end()), js) << it << " " << k;
                ASSERT_EQ(std::vector<int>(coefs.begin(), coefs.end()), cs) << it << " " << k;
                const float expected =
                    js.empty() || a <= 0.0f
                        ? 0.0f
                        : std::sqrt(s) / (js.size() == 1
                                              ? kLinkLambda
                                              : (3.0f * std::sqrt(s) - std::sqrt(b)) * 0.183f / a + 0.33333334f);
                ASSERT_EQ(get_gauss_sum_via_tmr_bo_ho(ctx, it, k, ctx.ttr01.a11, ctx.ttr01.a12), expected)
                    << it << " " << k;
            }
        }
    }
}

// The heap of the choices gives the numbers smallest key first, equal keys (0 and -0 among
// them) by number, through insertions and removals in any order.
TEST(SmallestFirst, SmallestKeyThenNumberThroughInsertAndErase)
{
    std::mt19937 rng(77);
    const float keys[] = {0.5f, 0.0f, -0.0f, 2.0f, 0.5f, 1e-30f, -1.0f, 7.0f};
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + int(rng() % 40);
        SmallestFirst heap;
        heap.reset(std::size_t(n));
        std::vector<float> key(static_cast<std::size_t>(n));
        std::vector<char> in(static_cast<std::size_t>(n), 0);
        for (int step = 0; step < 120; ++step) {
            const int k = int(rng() % unsigned(n));
            if (in[std::size_t(k)]) {
                heap.erase(k);
                in[std::size_t(k)] = 0;
            } else {
                key[std::size_t(k)] = keys[rng() % std::size(keys)];
                heap.insert(k, key[std::size_t(k)]);
                in[std::size_t(k)] = 1;
            }
            int expected = -1;
            for (int i = 0; i < n; ++i)
                if (in[std::size_t(i)] && (expected < 0 || key[std::size_t(i)] < key[std::size_t(expected)]))
                    expected = i;
            ASSERT_EQ(heap.empty(), expected < 0);
            if (expected >= 0) {
                ASSERT_EQ(heap.top(), expected) << round << " " << step;
            }
            for (int i = 0; i < n; ++i) ASSERT_EQ(heap.contains(i), in[std::size_t(i)] != 0);
        }
    }
}

// The chain check's comparison to three decimals reads the texts rformat writes: rounding at
// the fourth decimal, negative zero, negative values, overflow to stars (no point: blanks).
TEST(Tdnn06, ThreeDecimalComparisonReadsTheWrittenTexts)
{
    const float values[] = {0.0f,     -0.0f,      0.1503f,  0.15f,     0.1505f, 0.1504999f, 0.0005f,
                            -0.0005f, -0.0004f,   -0.15f,   999999.9f, 1e6f,    123456.7f,  1e-9f,
                            -1e-9f,   -99999.99f, -1e6f,    2.5f,      2.4995f, 1e30f,      -1e30f,
                            0.0015f,  0.0025f,    12.3456f, 0.9995f,   1.0f,    -0.9995f};
    for (const float a : values)
        for (const float b : values) {
            const std::string ta = rformat(a, "F10.3", false, false).substr(0, 10);
            const std::string tb = rformat(b, "F10.3", false, false).substr(0, 10);
            EXPECT_EQ(writtenF103AtLeast(a, b), ta >= tb) << a << " " << b << " '" << ta << "' '" << tb << "'";
        }
}

// ---- turning checks -------------------------------------------------------------------------

struct TurningFixture {
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    TurningFixture()
    {
        auto& t = ctx.ttr;
        // Blank: rows 1, 2 (operation 5) machine 20 and 30 from 10; row 3 (operation 10)
        // machines 40 from 20; row 4 (operation 20) machines 50 from 40.
        const int nop[] = {0, 5, 5, 10, 20}, th[] = {0, 10, 10, 20, 40}, tk[] = {0, 20, 30, 40, 50};
        t.it = 4;
        for (int i = 1; i <= 4; ++i) {
            t.nop[i] = i16(nop[i]);
            t.th[i] = i16(th[i]);
            t.tk[i] = i16(tk[i]);
        }
        auto& c = ctx.common;
        c.ik = 3;
        c.kh[1] = 10;
        c.kk[1] = 30;  // only the blank's operation, not in zc: listed
        c.kk[2] = 40;  // machined later: not listed
        c.kk[3] = 60;  // in zc: not listed
        c.zc[1] = 60;
        c.zc[4] = 10;  // kh(1) is looked up in zc(1..ik+1)
    }
};

TEST(TurningChecks, SurfacesNotMachinedAfterTheBlank)
{
    TurningFixture tf;
    EXPECT_EQ(checkall_not_turningsurfs(tf.ctx), "30");
    tf.ctx.common.zc[4] = 0;
    EXPECT_EQ(checkall_not_turningsurfs(tf.ctx), "10 30");
}

TEST(TurningChecks, BaseMachinedBefore)
{
    TurningFixture tf;
    auto& ctx = tf.ctx;
    // A link of the blank's operation answers its base, even when the blank has it.
    EXPECT_EQ(checkturningsurfsbefore(ctx, 5, 10, 20, 1), "10");
    EXPECT_EQ(checkturningsurfsbefore(ctx, 20, 40, 50, 4), "");
    EXPECT_EQ(checkturningsurfsbefore(ctx, 20, 70, 50, 4), "70");
}

TEST(TurningChecks, PositionBeforeARow)
{
    TurningFixture tf;
    EXPECT_EQ(issurfturningbeforeorexistinzag(tf.ctx, 1, 10), 0);
    EXPECT_EQ(issurfturningbeforeorexistinzag(tf.ctx, 4, 20), 3);
    EXPECT_EQ(issurfturningbeforeorexistinzag(tf.ctx, 3, 10), 1);
    EXPECT_EQ(issurfturningbeforeorexistinzag(tf.ctx, 4, 99), 0);
}

// The index answers as the scan does, for rows asked in any order, and after the table changed
// and the index was cleared (as the run's steps do before each report) it answers from the new rows.
TEST(TurningChecks, IndexOfFirstRowsAnswersAsTheScan)
{
    TurningFixture tf;
    auto& t = tf.ctx.ttr;
    TurningRowIndex index;
    auto agreeEverywhere = [&](const char* when) {
        for (int row : {5, 1, 2, 4, 3, 0, 6, 5, 2})
            for (int surf : {10, 20, 30, 40, 50, 60, 0, -3})
                EXPECT_EQ(index.position(tf.ctx, row, surf), issurfturningbeforeorexistinzag(tf.ctx, row, surf))
                    << when << ": row " << row << ", surface " << surf;
    };
    agreeEverywhere("first table");
    // A new technology table: other rows, a surface moved earlier, one gone, one negative.
    t.th[1] = 50;
    t.tk[2] = 10;
    t.tk[3] = 60;
    t.th[4] = -3;
    t.tk[5] = 30;
    t.it = 5;
    index.clear();
    agreeEverywhere("after the table changed");
    EXPECT_EQ(index.position(tf.ctx, 2, 50), 1);
    EXPECT_EQ(index.position(tf.ctx, 6, 30), 5);
}

TEST(TurningChecks, WarnedOncePerChainAfterTheDistribution)
{
    Fixture2 f;
    EXPECT_TRUE(checkfirsttimewarn(*f.ctx, 0, 3));
    EXPECT_TRUE(checkfirsttimewarn(*f.ctx, 0, 3));
    EXPECT_FALSE(checkfirsttimewarn(*f.ctx, 999, 3));
    EXPECT_TRUE(checkfirsttimewarn(*f.ctx, 999, 4));
    EXPECT_FALSE(checkfirsttimewarn(*f.ctx, 999, 4));
}

}  // namespace
}  // namespace core
