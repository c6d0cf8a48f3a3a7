// core/structure/tests/ffves_test.cpp: weights of edges and chains and the spreading rules.
#include "core/structure/ffves_m.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// A flag of 0, used below, is neither of the two and makes ffves and ffipost return 0.
constexpr int kOff = 3;  // OPTFL item off
constexpr int kOn = 5;   // OPTFL item on

struct EdgeWeightCase {
    const char* name;
    float value;
    int quality;
    int flag;
    int weight;
};

const EdgeWeightCase kEdgeWeights[] = {
    {"tolerance_in_thousandths", 0.05f, 9, kOff, 50}, {"quality_times_hundred", 0.05f, 9, kOn, 900},
    {"capped_at_32000", 40.0f, 9, kOff, 32000},       {"quality_capped", 0.0f, 400, kOn, 32000},
    {"half_rounds_up", 0.0125f, 1, kOff, 13},         {"neither_bit_gives_zero", 0.05f, 9, 0, 0},
};

class EdgeWeight : public ::testing::TestWithParam<EdgeWeightCase> {};

TEST_P(EdgeWeight, Ffves)
{
    const auto& c = GetParam();
    EXPECT_EQ(ffves(c.value, c.quality, c.flag), c.weight);
}

INSTANTIATE_TEST_SUITE_P(Weights, EdgeWeight, ::testing::ValuesIn(kEdgeWeights),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ChainWeight, FfcRoundsKvesOverSum)
{
    test::RecordingServices svc;
    float scale = 0;
    int nn = 0;
    // The running sum is carried in ts, 100 and then 300. nn is 1 after both calls, so it is not a
    // count of the terms added.
    float ts = ffts(0.0f, 100, nn);
    ts = ffts(ts, 200, nn);
    EXPECT_EQ(nn, 1);
    EXPECT_EQ(ffc(svc, ts, nn, 50, scale, 1), 17);  // 50 * 100 / 300 = 16.67
    EXPECT_EQ(scale, 100.0f);
    EXPECT_TRUE(svc.messages.empty());
}

TEST(ChainWeight, FfcOverflowIsInternalError)
{
    test::RecordingServices svc;
    float scale = 0;
    // Dividing 32000 by a sum of 0.5 gives 64000 even before scaling, so the result is clamped and
    // an error is raised.
    EXPECT_EQ(ffc(svc, 0.5f, 1, 32000, scale, 1), 32000);
    ASSERT_EQ(svc.messages.size(), 1u);
    EXPECT_EQ(svc.messages[0].code, "E999");
    ASSERT_EQ(svc.texts.size(), 1u);
    EXPECT_NE(svc.texts[0].find("ffc"), std::string::npos);
}

struct FinalWeightCase {
    const char* name;
    long ipost;
    int g2, g3, weight, g2After;
};

// A nonzero g2 outranks g3: 5 wins over 7 in the last row even without a lift. With one it becomes
// 5 + 107 = 112, while 31990 + 107 = 32097 is capped. With both zero the weight is 1, not 0. g2 is
// passed by reference, so the lifted value is also left in the caller's variable.
const FinalWeightCase kFinal[] = {
    {"no_chain_gives_one", 107, 0, 0, 1, 0}, {"allowance_only", 107, 0, 7, 7, 0},
    {"drawing_lifted", 107, 5, 7, 112, 112}, {"lift_capped", 107, 31990, 7, 32000, 32000},
    {"flag6_on_no_lift", 0, 5, 7, 5, 5},
};

class FinalWeight : public ::testing::TestWithParam<FinalWeightCase> {};

TEST_P(FinalWeight, Ffgves)
{
    const auto& c = GetParam();
    i16 g2 = i16(c.g2);
    EXPECT_EQ(ffgves(c.ipost, g2, i16(c.g3)), c.weight);
    EXPECT_EQ(g2, c.g2After);
}

INSTANTIATE_TEST_SUITE_P(Weights, FinalWeight, ::testing::ValuesIn(kFinal),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Lift, FfipostByFlag6)
{
    EXPECT_EQ(ffipost(100.0f, 7, kOff), 107);
    EXPECT_EQ(ffipost(100.0f, 7, kOn), 0);
    EXPECT_EQ(ffipost(100.0f, 7, 0), 0);
}

// Fills the store with chains given as (weight, edges).
void fillStore(com_wrk_1_3_2015& st, const std::vector<std::pair<int, std::vector<int>>>& chains)
{
    // Chains lie end to end in cep, with lengths in kcep and weights in vcep, so a chain's start
    // follows from the lengths before it. {3, {1, 2}} and {9, {2, 3}} give cep 1 2 2 3 and icep 4.
    // The counters are raised before each write, so filling starts at index 1.
    st.icep = st.ikcep = 0;
    for (const auto& [w, edges] : chains) {
        ++st.ikcep;
        st.vcep[st.ikcep] = i16(w);
        st.kcep[st.ikcep] = i16(edges.size());
        for (int e : edges) st.cep[++st.icep] = i16(e);
    }
}

TEST(Spreading, MaximumRuleTakesHeaviestChainPerEdge)
{
    auto st = std::make_unique<com_wrk_1_3_2015>();
    auto gv = std::make_unique<FixedArray<i16, 1, kMaxTEdges>>();
    fillStore(*st, {{3, {1, 2}}, {9, {2, 3}}});
    cepgvesn(*st, *gv);
    // Edge 1 keeps 3 although its chain shares edge 2 with the heavier one: under this rule
    // weights do not pass between chains.
    EXPECT_EQ((*gv)[1], 3);
    EXPECT_EQ((*gv)[2], 9);
    EXPECT_EQ((*gv)[3], 9);
    EXPECT_EQ(st->ikcep, 2);  // the store is not changed
}

TEST(Spreading, PropagationRuleSpreadsThroughSharedEdges)
{
    auto st = std::make_unique<com_wrk_1_3_2015>();
    auto gv = std::make_unique<FixedArray<i16, 1, kMaxTEdges>>();
    // A (9) and B (4) share edge 2; C (6) shares nothing.
    fillStore(*st, {{9, {1, 2}}, {4, {2, 3}}, {6, {4, 5}}});
    // A is taken first and raises B to 9 through edge 2, so edge 3 gets 9 although its own chain
    // weighs 4.
    cepgves2(*st, *gv);
    for (int e : {1, 2, 3}) EXPECT_EQ((*gv)[e], 9) << e;
    for (int e : {4, 5}) EXPECT_EQ((*gv)[e], 6) << e;
}

TEST(Spreading, PropagationRuleIsTransitive)
{
    auto st = std::make_unique<com_wrk_1_3_2015>();
    auto gv = std::make_unique<FixedArray<i16, 1, kMaxTEdges>>();
    // 2 (weight 3) links to 1 (weight 8) only through chain 3 (weight 1).
    fillStore(*st, {{8, {1}}, {3, {5}}, {1, {1, 5}}, {2, {7}}});
    // The 8 raises the chain {1, 5}, which in turn raises the chain {5}, so edge 5 ends at 8; {7}
    // touches none of them.
    cepgves2(*st, *gv);
    EXPECT_EQ((*gv)[1], 8);
    EXPECT_EQ((*gv)[5], 8);
    EXPECT_EQ((*gv)[7], 2);
}

TEST(Spreading, PropagationRuleWithOneChainLeavesStore)
{
    auto st = std::make_unique<com_wrk_1_3_2015>();
    auto gv = std::make_unique<FixedArray<i16, 1, kMaxTEdges>>();
    fillStore(*st, {{5, {3, 4}}});
    cepgves2(*st, *gv);
    EXPECT_EQ((*gv)[3], 5);
    EXPECT_EQ((*gv)[4], 5);
    EXPECT_EQ(st->ikcep, 1);
    EXPECT_EQ(st->icep, 2);
    EXPECT_EQ(st->vcep[1], 5);
}

TEST(Spreading, PropagationRuleIgnoresWeightlessChains)
{
    auto st = std::make_unique<com_wrk_1_3_2015>();
    auto gv = std::make_unique<FixedArray<i16, 1, kMaxTEdges>>();
    fillStore(*st, {{0, {3}}, {0, {4}}});
    cepgves2(*st, *gv);
    EXPECT_EQ((*gv)[3], 0);
    EXPECT_EQ((*gv)[4], 0);
    EXPECT_EQ(st->ikcep, 2);
}

// The chain-by-chain procedure, as an oracle for the propagation rule on random stores.
void propagateByScan(std::vector<std::pair<int, std::vector<int>>> chains, std::vector<int>& gv)
{
    while (!chains.empty()) {
        int best = -1, bw = 0;
        // The strict comparison from 0 picks the first of equal weights and never a weightless
        // chain; when only those remain, best stays -1 and the procedure ends.
        for (std::size_t k = 0; k < chains.size(); ++k)
            if (chains[k].first > bw) {
                bw = chains[k].first;
                best = int(k);
            }
        if (best < 0) return;
        for (int e : chains[std::size_t(best)].second) gv[std::size_t(e)] = bw;
        if (chains.size() < 2) return;
        // Keeps the chosen chain out of the raising pass below, which lifts every other chain
        // sharing an edge, weightless ones included. Nothing left weighs more than bw, so later
        // picks cannot exceed it, and an edge already written can only be written again with the
        // same value.
        chains[std::size_t(best)].first = -1;
        for (int e : chains[std::size_t(best)].second)
            for (auto& ch : chains)
                if (ch.first != -1)
                    for (int f : ch.second)
                        if (f == e) ch.first = bw;
        chains.erase(chains.begin() + best);
    }
}

TEST(Spreading, PropagationRuleMatchesChainByChainScan)
{
    std::srand(5);
    for (int round = 0; round < 500; ++round) {
        const int n = 1 + std::rand() % 12;
        std::vector<std::pair<int, std::vector<int>>> chains;
        for (int k = 0; k < n; ++k) {
            std::vector<int> edges;
            for (int j = 0, len = 1 + std::rand() % 4; j < len; ++j) edges.push_back(1 + std::rand() % 15);
            chains.push_back({std::rand() % 5 == 0 ? 0 : 1 + std::rand() % 6, edges});
        }
        std::vector<int> expect(16, 0);
        propagateByScan(chains, expect);
        auto st = std::make_unique<com_wrk_1_3_2015>();
        auto gv = std::make_unique<FixedArray<i16, 1, kMaxTEdges>>();
        // The scan worked on its own copy, so chains is still whole here and both procedures get
        // the same input.
        fillStore(*st, chains);
        cepgves2(*st, *gv);
        for (int e = 1; e <= 15; ++e) ASSERT_EQ((*gv)[e], expect[std::size_t(e)]) << round << " " << e;
    }
}

}  // namespace
}  // namespace core
