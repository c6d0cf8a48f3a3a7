// core/structure/tests/grafco_test.cpp: chain weighting of the T-graph on worked graphs.
#include "core/structure/grafcep2.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace core {
namespace {

struct KZ {
    int h, k, kves, kind;
};

void setup(StructureContext& ctx, int it, const std::vector<std::pair<int, int>>& tedges,
           const std::vector<int>& weights, const std::vector<KZ>& kz)
{
    ctx.ttr.it = i16(it);
    test::setTGraph(ctx, tedges);
    for (std::size_t e = 0; e < weights.size(); ++e) ctx.ttr01.gves[long(e) + 1] = i16(weights[e]);
    for (std::size_t i = 0; i < kz.size(); ++i) {
        ctx.tmr.gkh[long(i) + 1] = i16(kz[i].h);
        ctx.tmr.gkk[long(i) + 1] = i16(kz[i].k);
        ctx.tmr.gkves[long(i) + 1] = i16(kz[i].kves);
        ctx.tmr.gkp[long(i) + 1] = i16(kz[i].kind);
    }
    const int flags[7] = {5, 5, 3, 3, 3, 3, 3};
    for (int n = 1; n <= 7; ++n) ctx.tvl.optfl[n] = i16(flags[n - 1]);
}

// Chains 0-3: {0->2, 2->3} (sum 220) and {0->1, 1->3} (sum 110); allowance 1-2 over 1->2 (50);
// drawing 0-1 over 0->1 (100).
void workedGraph(StructureContext& ctx)
{
    setup(ctx, 3, {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}}, {100, 50, 200, 20, 10},
          {{0, 3, 900, 0}, {1, 2, 700, 1}, {0, 1, 600, 0}});
}

TEST(Grafco, WorkedGraphWithDefaultFlags)
{
    test::Fixture f;
    workedGraph(*f.ctx);
    grafco(*f.ctx);
    const auto& w = f.ctx->ttr01;
    // gves2 by the maximum rule: 900*100/220 = 409, 900*100/110 = 818, 600*100/100 = 600.
    // gves3: 700*100/50 = 1400 = kmax; lift 100 + 1400.
    EXPECT_EQ(w.gves[1], 818 + 1500);
    EXPECT_EQ(w.gves[2], 1400);
    EXPECT_EQ(w.gves[3], 409 + 1500);
    EXPECT_EQ(w.gves[4], 409 + 1500);
    EXPECT_EQ(w.gves[5], 818 + 1500);
    EXPECT_EQ(w.gves2[1], 818 + 1500);  // raised by the lift
    EXPECT_EQ(w.gves3[2], 1400);
    EXPECT_TRUE(f.svc.messages.empty());
}

TEST(Grafco, PropagationRuleForDrawingDimensions)
{
    test::Fixture f;
    workedGraph(*f.ctx);
    f.ctx->tvl.optfl[4] = 5;
    grafco(*f.ctx);
    // 0->1 is shared by the chain of 818 and the chain of 600: the group takes 818; the chain
    // of 409 shares nothing with them.
    EXPECT_EQ(f.ctx->ttr01.gves[1], 818 + 1500);
    EXPECT_EQ(f.ctx->ttr01.gves[3], 409 + 1500);
}

TEST(Grafco, Flag6OnLeavesDrawingWeightsUnlifted)
{
    test::Fixture f;
    workedGraph(*f.ctx);
    f.ctx->tvl.optfl[6] = 5;
    grafco(*f.ctx);
    EXPECT_EQ(f.ctx->ttr01.gves[1], 818);
    EXPECT_EQ(f.ctx->ttr01.gves[2], 1400);
}

TEST(Grafco, EdgeOnNoChainWeighsOne)
{
    test::Fixture f;
    setup(*f.ctx, 2, {{0, 1}, {1, 2}, {0, 2}}, {100, 0, 0}, {{0, 1, 700, 1}, {5, 6, 700, 0}});
    grafco(*f.ctx);
    EXPECT_EQ(f.ctx->ttr01.gves[1], 700);
    EXPECT_EQ(f.ctx->ttr01.gves[2], 1);
    EXPECT_EQ(f.ctx->ttr01.gves[3], 1);
    // The unjoined KZ edge (vertices 5, 6) is skipped; the word holds the last search (the
    // allowance pass comes after the drawing pass).
    EXPECT_EQ(f.ctx->tvl.ios, 0);
}

TEST(Grafco, ChainOfWeightlessEdgesAddsNothing)
{
    test::Fixture f;
    setup(*f.ctx, 1, {{0, 1}}, {0}, {{0, 1, 700, 1}});
    grafco(*f.ctx);
    EXPECT_EQ(f.ctx->wrk13.ikcep, 1);
    EXPECT_EQ(f.ctx->wrk13.vcep[1], 0);
    EXPECT_EQ(f.ctx->ttr01.gves[1], 1);
}

// The chain store holds only the allowance pass at the end, whatever the drawing pass before it
// and the previous direction left there: every entry past the allowances' chains is empty.
TEST(Grafco, StoreHoldsOnlyTheLastPass)
{
    test::Fixture f;
    workedGraph(*f.ctx);
    auto& st = f.ctx->wrk13;
    st.cep.fill(7);
    st.vcep.fill(7);
    st.kcep.fill(7);
    grafco(*f.ctx);
    // The drawing pass stored 3 chains in 5 entries; the allowance pass 1 in 1.
    ASSERT_EQ(st.icep, 1);
    ASSERT_EQ(st.ikcep, 1);
    EXPECT_EQ(st.cep[1], 2);
    EXPECT_EQ(st.kcep[1], 1);
    for (long j = 2; j <= kMaxChainEntries; ++j) {
        ASSERT_EQ(st.cep[j], 0) << j;
        ASSERT_EQ(st.vcep[j], 0) << j;
        ASSERT_EQ(st.kcep[j], 0) << j;
    }
}

// Single entries left anywhere in the chain store and in the weights of both passes, at either
// end of a block or of a run of blocks and at the last place, are emptied too: the arrays are
// emptied by writing only where they hold something, and no place may be skipped.
TEST(Grafco, ScatteredEntriesLeftBeforeAreEmptied)
{
    const long places[] = {6, 15, 16, 17, 32, 33, 160, 161, 320, 1000, 19840, 19841, 19984, 19985, 19999, 20000};
    test::Fixture f;
    workedGraph(*f.ctx);
    auto& st = f.ctx->wrk13;
    auto& w = f.ctx->ttr01;
    for (const long k : places) {
        st.cep[k] = st.vcep[k] = st.kcep[k] = 7;
        w.gves2[k] = w.gves3[k] = 7;
    }
    grafco(*f.ctx);
    ASSERT_EQ(st.icep, 1);
    ASSERT_EQ(st.ikcep, 1);
    for (const long k : places) {
        EXPECT_EQ(st.cep[k], 0) << k;
        EXPECT_EQ(st.vcep[k], 0) << k;
        EXPECT_EQ(st.kcep[k], 0) << k;
        EXPECT_EQ(w.gves2[k], 0) << k;
        EXPECT_EQ(w.gves3[k], 0) << k;
    }
    EXPECT_EQ(w.gves[1], 818 + 1500);  // the weights as on an empty start
    EXPECT_EQ(w.gves[2], 1400);
}

// The emptying reads whole runs of blocks at once and looks closer only where a run holds
// something: a single entry left at any place of the first two runs (each load of a run), or
// of the last one, is found and emptied, and the weights are those of an empty start.
TEST(Grafco, SingleEntryAtAnyPlaceOfARunIsEmptied)
{
    test::Fixture f;
    auto& st = f.ctx->wrk13;
    auto& w = f.ctx->ttr01;
    std::vector<long> places;
    for (long k = 6; k <= 320; ++k) places.push_back(k);
    for (long k = kMaxTEdges - 160; k <= kMaxTEdges; ++k) places.push_back(k);
    for (const long k : places) {
        workedGraph(*f.ctx);  // the weights as given (the run writes its own over them)
        st.cep[k] = st.vcep[k] = st.kcep[k] = 7;
        w.gves2[k] = w.gves3[k] = 7;
        grafco(*f.ctx);
        ASSERT_EQ(st.cep[k], 0) << k;
        ASSERT_EQ(st.vcep[k], 0) << k;
        ASSERT_EQ(st.kcep[k], 0) << k;
        ASSERT_EQ(w.gves2[k], 0) << k;
        ASSERT_EQ(w.gves3[k], 0) << k;
        ASSERT_EQ(w.gves[1], 818 + 1500) << k;
        ASSERT_EQ(w.gves[2], 1400) << k;
    }
}

TEST(Grafco, ListingFlagsAfterW012)
{
    test::Fixture f;
    workedGraph(*f.ctx);
    f.ctx->tvl.prindan = 1;
    f.ctx->tvl.direction = 2;
    grafco(*f.ctx);
    ASSERT_TRUE(f.svc.has("W012"));
    EXPECT_EQ(f.svc.messages[0].params.at(0).i, 2);
    ASSERT_EQ(f.svc.reports.size(), 1u);
    EXPECT_EQ(f.svc.reports[0].first, 4005);
    EXPECT_EQ(f.svc.reports[0].second, " +1  +2  -3  -4  -5  -6  -7  ");
}

}  // namespace
}  // namespace core
