// core/structure/tests/control_card_test.cpp: ring pairs and ring records of runouts, the
// deviations after a pattern, and the control-card dimensions on a small tree.
#include "core/base/fixed_text.h"
#include "core/structure/cntrlcalc.h"
#include "core/structure/colrazm.h"
#include "core/structure/setotkl.h"
#include "second_half_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

using test::Fixture2;

// Technological dimensions over vertices 1..4 (vertex v is surface 10 + v): 1: 1-2, 2: 2-3,
// 3: 1-4, operations 1, 2, 3, table lines 101..103; tolerances 0.1 each.
struct CardTree {
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    CardTree()
    {
        auto& t = ctx.ttr;
        t.it = 3;
        const int th1[] = {0, 1, 2, 1}, tk1[] = {0, 2, 3, 4};
        for (int j = 1; j <= 3; ++j) {
            t.th1[j] = i16(th1[j]);
            t.tk1[j] = i16(tk1[j]);
            t.th[j] = i16(10 + th1[j]);
            t.tk[j] = i16(10 + tk1[j]);
            t.nop[j] = i16(j);
            t.ttr[j] = i16(100 + j);
            t.tcoff[j] = 1.0f;
            // Entered both ways round, so a walk can cross dimension j from either end; the chain
            // from 14 to 13 runs 4-1, 1-2, 2-3 and takes dimension 3 against its own direction.
            ctx.tmr04.setLg(th1[j], tk1[j], i16(j));
            ctx.tmr04.setLg(tk1[j], th1[j], i16(j));
            ctx.ttr01.a11[j] = 0.05f;
            ctx.ttr01.a12[j] = -0.05f;
            // These values, 0.01, 0.02 and 0.03, differ from the 0.1 tolerance widths a11 - a12,
            // so an expected result shows which of the two sets was summed.
            ctx.bin.texdopb[j] = 0.01f * float(j);
        }
        // The loop fills tk[1..3] with 12, 13, 14; slot 0 holds surface 11 of the root vertex, on
        // which no dimension ends.
        t.tk[0] = 11;
        ctx.area.texnommid[1] = 10.0f;
        ctx.area.texnommid[2] = 5.0f;
        ctx.area.texnommid[3] = 20.0f;
        // Coordinates after each dimension: 12 at 10, 13 at 15, 14 at 20 (11 at 0).
        ctx.ttr04.pt[0] = 0.0f;
        ctx.ttr04.pt[1] = 10.0f;
        ctx.ttr04.pt[2] = 15.0f;
        ctx.ttr04.pt[3] = 20.0f;
        ctx.ttr.ntechcoord = 0;
        ctx.tvl.lgauss = 5;
        // Control-card dimension 1: 14 - 13 after operation 3 (line 104).
        auto& b = ctx.bin;
        b.CNTRL_K_ALL = 1;
        b.nopk[1] = 3;
        b.thk[1] = 14;
        b.tkk[1] = 13;
        b.ttrk[1] = 104;
        b.drk[1] = 1;
        b.tcoffk[1] = 1.0f;
        ctx.tvl.direction = 1;
        ctx.mod.dimkkseq[1].RKT_KK = 1;  // symmetric profile given
        ctx.mod.dimkkseq[1].NIL_KK = 0;
    }
};

// ---- ring pairs and records -------------------------------------------------------------------

TEST(Colrazm, EntryEndingOnTheStartOfAnotherMakesAPair)
{
    Fixture2 f;
    auto& c = f.ctx->common;
    c.il = 3;
    // Entry 1 ends on 2, where entry 2 starts, so the pair is entry 2's own ends 2 and 3, and its
    // direction 7 is the one flagged. Entry 3 touches neither of them and has the other vl value.
    const int lh[] = {0, 1, 2, 5}, lk[] = {0, 2, 3, 6}, vl[] = {0, -1, -1, 1}, dirs[] = {0, 4, 7, 4};
    for (int e = 1; e <= 3; ++e) {
        c.lh[e] = i16(lh[e]);
        c.lk[e] = i16(lk[e]);
        c.vl[e] = i16(vl[e]);
        c.dirs[e] = i16(dirs[e]);
    }
    colrazm(f.ctx->run);
    EXPECT_EQ(f.ctx->bin.DET_RING, 1);
    EXPECT_EQ(f.ctx->bin.kkh[1], 2);
    EXPECT_EQ(f.ctx->bin.kkk[1], 3);
    EXPECT_EQ(c.colrazm_dim_exist_via_dir[7], 1);
    EXPECT_EQ(c.colrazm_dim_exist_via_dir[4], 0);
}

// Adds one entry ending on each surface of control dimension 1, from which colrazmk forms a
// record. The base constructor has run by then, so the tree and the dimension are in place.
struct RingTree : CardTree {
    RingTree()
    {
        auto& c = ctx.common;
        c.il = 2;
        c.lk[1] = 14;
        c.vl[1] = -1;
        c.lk[2] = 13;
        c.vl[2] = -1;
    }
};

TEST(Colrazmk, RecordWithRunoutTermsAndTheirRootSumSquare)
{
    RingTree r;
    colrazmk(r.ctx);
    auto& b = r.ctx.bin;
    ASSERT_EQ(b.CNTRL_K_RING, 1);
    EXPECT_EQ(b.nopko[1], 3);
    EXPECT_EQ(b.koh[1], 14);
    EXPECT_EQ(b.kok[1], 13);
    // The terms follow the chain 3, 1, 2 from surface 14 to surface 13.
    EXPECT_EQ(r.ctx.common.thkkobien[1], fit("b3 +b1 +b2", 40));
    EXPECT_NEAR(r.ctx.common.thkkobienvalue[1], std::sqrt(0.0009f + 0.0001f + 0.0004f), 1e-6);
    EXPECT_EQ(r.ctx.common.thkkobienvalue[2], -1.0f);
    EXPECT_EQ(get_cntrl_ring_dim_index(r.ctx, 3, 14, 13, b.CNTRL_K_RING), 1);
    // Same surfaces, other operation: the operation is part of the key, and a miss gives -1.
    EXPECT_EQ(get_cntrl_ring_dim_index(r.ctx, 2, 14, 13, b.CNTRL_K_RING), -1);
}

TEST(Colrazmk, TwoEntriesOnTheStartGiveTwoRecordsAndARunoutNone)
{
    RingTree r;
    auto& c = r.ctx.common;
    c.il = 3;
    // Entries 1 and 3 now both end on 14 and entry 2 on 13, which makes two start-and-end
    // combinations with the same chain and so the same text.
    c.lk[3] = 14;
    c.vl[3] = -1;
    colrazmk(r.ctx);
    EXPECT_EQ(r.ctx.bin.CNTRL_K_RING, 2);
    EXPECT_EQ(c.thkkobien[2], c.thkkobien[1]);
    RingTree q;
    q.ctx.bin.drk[1] = 99;
    colrazmk(q.ctx);
    EXPECT_EQ(q.ctx.bin.CNTRL_K_RING, 0);
}

TEST(RingSums, OneLinkDividesByTheLinkCoefficientAndZeroEntriesDoNotCount)
{
    ChainList msu{"msu"};
    FixedArray<r32, 1, 400> t{"t"};
    t[5] = 0.2f;
    // Links start at index 2, and the first argument is the last index in use, not a count. Slot 3
    // holds 0 and is skipped, which leaves one link whose own 0.2 comes back.
    msu[2] = 5;
    msu[3] = 0;
    EXPECT_NEAR(get_gauss_sum_via_msu1(3, msu, t), 0.2f, 1e-6);
}

// ---- deviations after a pattern -----------------------------------------------------------------

struct PatternCase {
    const char* name;
    float t, up, lo, c, newUp, newLo;
};

// A zero deviation stays zero and the other side takes all of t; symmetric ones get half each.
// With both on one side of the nominal, the one nearer to it is divided by c and the other lies t
// further out: for belowNominal -0.02 / 2 = -0.01, then -0.01 - 0.1 = -0.11.
class Setotkl : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Setotkl, Patterns)
{
    const PatternCase& p = GetParam();
    float u = 0, l = 0;
    setotkl(p.t, p.up, p.lo, u, l, p.c);
    EXPECT_NEAR(u, p.newUp, 1e-6);
    EXPECT_NEAR(l, p.newLo, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Table, Setotkl,
                         ::testing::Values(PatternCase{"noUpper", 0.1f, 0.0f, -0.05f, 1, 0.0f, -0.1f},
                                           PatternCase{"noLower", 0.1f, 0.05f, 0.0f, 1, 0.1f, 0.0f},
                                           PatternCase{"symmetric", 0.1f, 0.05f, -0.05f, 1, 0.05f, -0.05f},
                                           PatternCase{"belowNominal", 0.1f, -0.02f, -0.07f, 2, -0.01f, -0.11f},
                                           PatternCase{"aboveNominal", 0.1f, 0.07f, 0.02f, 1, 0.12f, 0.02f}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- control-card dimensions ---------------------------------------------------------------------

TEST(Getcntrl, ChainText)
{
    CardTree c;
    ChainList msu{"msu"};
    msu[2] = -3;
    msu[3] = 1;
    msu[4] = 2;
    const std::string s = getcntrl(c.ctx, 1, 4, msu);
    ASSERT_EQ(s.size(), 255u);
    EXPECT_EQ(s.substr(0, 29), " K( 14 - 13)= -L3  +L1  +L2  ");
    EXPECT_EQ(s.substr(14, 5), "-L3  ");
    // In this mode the links add, so -3 prints as +b3. The surface number has three positions,
    // which 1014 overflows, hence the asterisks.
    c.ctx.tvl.prinbien = 1;
    c.ctx.bin.thk[1] = 1014;
    EXPECT_EQ(getcntrl(c.ctx, 1, 4, msu).substr(0, 29), " B(*** - 13)= +b3  +b1  +b2  ");
}

TEST(Getcntrl, LongChainEndsWithAnEllipsis)
{
    CardTree c;
    ChainList msu{"msu"};
    // The heading takes 14 characters and each link 5, so 59 links would need 309. Only 47 fit
    // before position 249, where the ellipsis goes, and the cut falls between links, not inside
    // one.
    for (int j = 2; j <= 60; ++j) msu[j] = 1;
    const std::string s = getcntrl(c.ctx, 1, 60, msu);
    ASSERT_EQ(s.size(), 255u);
    EXPECT_EQ(s.substr(249, 5), "  ...");
    EXPECT_EQ(s.substr(244, 5), "+L1  ");
}

TEST(Cntrlcalc, NominalAndSymmetricDeviationsFromTheChain)
{
    CardTree c;
    cntrlcalc_dim_and_bien_kk(c.ctx);
    ASSERT_TRUE(c.f.svc.has("W600"));
    const auto& b = c.ctx.bin;
    // 14 - 13: chain 4 -> 1 -> 2 -> 3; the end lies below the start: the search's signs stand
    // inverted, texnommid(3) - texnommid(1) - texnommid(2) = 5.
    EXPECT_NEAR(b.pk[1], 5.0f, 1e-5);
    EXPECT_NEAR(b.bok[1], 0.15f, 1e-6);
    EXPECT_NEAR(b.hok[1], -0.15f, 1e-6);
    EXPECT_NE(c.f.svc.messages[0].params.at(3).c.find("+L3"), std::string::npos);
}

TEST(Cntrlcalc, LongChainIsNarrowedToTheProbabilisticSum)
{
    CardTree c;
    c.ctx.tvl.lgauss = 3;
    cntrlcalc_dim_and_bien_kk(c.ctx);
    // The root sum square of three 0.1 tolerances would be about 0.1732 and the plain sum is 0.3;
    // the expected width lies between them and is split evenly.
    EXPECT_NEAR(c.ctx.bin.bok[1], 0.5f * 0.18906f, 2e-5);
    EXPECT_NEAR(c.ctx.bin.hok[1], -0.5f * 0.18906f, 2e-5);
}

TEST(Cntrlcalc, GivenNominalInsideTheLimitsKeepsItsValue)
{
    CardTree c;
    // The computed limits are 5.0 - 0.15 = 4.85 and 5.0 + 0.15 = 5.15. A nominal of 5.1 lies
    // inside, so it stays and the deviations shift to keep those limits: 5.15 - 5.1 = 0.05 and
    // 4.85 - 5.1 = -0.25. The 7.0 below lies outside and gives way to 5.0.
    c.ctx.bin.pk[1] = 5.1f;
    cntrlcalc_dim_and_bien_kk(c.ctx);
    EXPECT_FLOAT_EQ(c.ctx.bin.pk[1], 5.1f);
    EXPECT_NEAR(c.ctx.bin.bok[1], 0.05f, 1e-5);
    EXPECT_NEAR(c.ctx.bin.hok[1], -0.25f, 1e-5);
    CardTree d;
    d.ctx.bin.pk[1] = 7.0f;
    cntrlcalc_dim_and_bien_kk(d.ctx);
    EXPECT_TRUE(d.f.svc.has("W604"));
    EXPECT_NEAR(d.ctx.bin.pk[1], 5.0f, 1e-5);
}

TEST(Cntrlcalc, GivenDeviationsThatDoNotSpanTheToleranceAreReplaced)
{
    CardTree c;
    c.ctx.bin.bok[1] = 0.1f;
    c.ctx.bin.hok[1] = -0.1f;
    cntrlcalc_dim_and_bien_kk(c.ctx);
    EXPECT_TRUE(c.f.svc.has("W601"));
    EXPECT_NEAR(c.ctx.bin.bok[1], 0.15f, 1e-6);
    EXPECT_NEAR(c.ctx.bin.hok[1], -0.15f, 1e-6);
    EXPECT_NEAR(c.ctx.bin.pk[1], 5.0f, 1e-5);
}

TEST(Cntrlcalc, OtherDirectionIsLeftAlone)
{
    CardTree c;
    // The run is for direction 1, so the dimension is passed over without a message and its
    // nominal stays zero.
    c.ctx.bin.drk[1] = 2;
    cntrlcalc_dim_and_bien_kk(c.ctx);
    EXPECT_TRUE(c.f.svc.messages.empty());
    EXPECT_EQ(c.ctx.bin.pk[1], 0.0f);
}

TEST(Cntrlcalc, RunoutGetsTheSumOfItsLinksOrKeepsAGivenOne)
{
    CardTree c;
    c.ctx.tvl.prinbien = 1;
    c.ctx.bin.drk[1] = 99;
    cntrlcalc_dim_and_bien_kk(c.ctx);
    // The sum uses the tolerance widths, 3 x 0.1; the texdopb values would give only 0.06.
    EXPECT_NEAR(c.ctx.bin.pk[1], 0.3f, 1e-5);
    EXPECT_NE(c.f.svc.messages.at(0).params.at(3).c.find(" B("), std::string::npos);
    CardTree d;
    d.ctx.tvl.prinbien = 1;
    d.ctx.bin.drk[1] = 99;
    // Smaller than the chain's 0.3: W603 is raised, but unlike a given nominal outside its limits
    // the value is not overwritten.
    d.ctx.bin.pk[1] = 0.2f;
    cntrlcalc_dim_and_bien_kk(d.ctx);
    EXPECT_TRUE(d.f.svc.has("W603"));
    EXPECT_FLOAT_EQ(d.ctx.bin.pk[1], 0.2f);
}

TEST(Cntrlcalc, EqualCoordinatesAreWarnedAndTheSurfacesLookedUp)
{
    CardTree c;
    c.ctx.ttr04.pt[3] = 15.0f;  // 14 at the coordinate of 13
    cntrlcalc_dim_and_bien_kk(c.ctx);
    EXPECT_TRUE(c.f.svc.has("W605"));
    EXPECT_EQ(c.f.svc.surfTypeQueries, (std::vector<int>{14, 13}));
}

TEST(Cntrlcalc, RingOfTheRunoutPassWidensTheDeviations)
{
    RingTree r;
    // Has to come first: it stores the ring value and text that the calculation picks up when
    // prinbien is 2. Half of the ring, about 0.0187, goes on each side, giving about 0.1687.
    colrazmk(r.ctx);
    r.ctx.tvl.prinbien = 2;
    const float ring = r.ctx.common.thkkobienvalue[1];
    cntrlcalc_dim_and_bien_kk(r.ctx);
    EXPECT_NEAR(r.ctx.bin.bok[1], 0.15f + ring / 2, 1e-6);
    EXPECT_NEAR(r.ctx.bin.hok[1], -0.15f - ring / 2, 1e-6);
    EXPECT_NE(r.f.svc.messages.at(0).params.at(3).c.find(" + {b3 +b1 +b2}"), std::string::npos);
}

}  // namespace
}  // namespace core
