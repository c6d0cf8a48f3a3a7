// model/tests/horiz_sort_test.cpp: orientation of a dimension tree from its main point.
#include "model/tnvx_ovek_horiz_graphsort.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;

// Holds the three input lists, the expected main point and the lists as they should be afterwards.
// Entries keep their places; a turned entry has its two surfaces exchanged and its sign reversed.
struct SortCase {
    const char* name;
    TIntArr NR, KR, Sign;
    std::int32_t main;
    TIntArr outNR, outKR, outSign;
};
// In second_turned the walk goes from 1 to 2, so the entry 3-2 must be read from 2 to 3 and gets
// -1. With three_links_beat_two, surface 7 starts three dimensions and 1 starts two, so 7 wins. In
// no_source each surface is also an end: the answer is 0 and the lists stay as they were.
const SortCase kSorts[] = {
    {"one_dimension", {1}, {2}, {1}, 1, {1}, {2}, {1}},
    {"second_turned", {1, 3}, {2, 2}, {1, 1}, 1, {1, 2}, {2, 3}, {1, -1}},
    {"three_links_beat_two",
     {1, 1, 7, 7, 7},
     {2, 3, 4, 5, 6},
     {1, 1, 1, 1, 1},
     7,
     {1, 1, 7, 7, 7},
     {2, 3, 4, 5, 6},
     {1, 1, 1, 1, 1}},
    // Read from KR to NR, it leads away from surface 1; the walk stores it the other way round.
    {"minus_one_leads_from_kr", {2}, {1}, {-1}, 1, {1}, {2}, {1}},
    {"chain_already_oriented", {2, 3, 1}, {1, 2, 4}, {1, 1, 1}, 3, {2, 3, 1}, {1, 2, 4}, {1, 1, 1}},
    {"turned_below_the_first_level", {3, 1, 1}, {2, 2, 4}, {1, 1, 1}, 1, {2, 1, 1}, {3, 2, 4}, {-1, 1, 1}},
    {"no_source", {1, 2}, {2, 1}, {1, 1}, 0, {1, 2}, {2, 1}, {1, 1}},
    {"empty", {}, {}, {}, 0, {}, {}, {}},
};
class Sort : public testing::TestWithParam<SortCase> {};
TEST_P(Sort, Orients)
{
    // A copy is needed because the sort rewrites all three lists in place.
    SortCase c = GetParam();
    EXPECT_EQ(HorizontalSortDimensionTree(c.NR, c.KR, c.Sign), c.main);
    EXPECT_EQ(c.NR, c.outNR);
    EXPECT_EQ(c.KR, c.outKR);
    EXPECT_EQ(c.Sign, c.outSign);
}
INSTANTIATE_TEST_SUITE_P(HorizontalSort, Sort, testing::ValuesIn(kSorts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HorizontalSort, LoopRejectsItsSurfaceAndIsNeverTurned)
{
    // The middle entry leads from 2 to 2. It keeps its sign, while the entry 3-2 behind it is
    // still turned into 2-3.
    TIntArr NR{1, 2, 3}, KR{2, 2, 2}, Sign{1, 1, 1};
    EXPECT_EQ(HorizontalSortDimensionTree(NR, KR, Sign), 1);
    EXPECT_EQ(NR, (TIntArr{1, 2, 2}));
    EXPECT_EQ(KR, (TIntArr{2, 2, 3}));
    EXPECT_EQ(Sign, (TIntArr{1, 1, -1}));
}

TEST(HorizontalSort, EveryDimensionLeadsAwayInALargeTree)
{
    TIntArr NR, KR, Sign;
    for (int i = 2; i <= 900; ++i) {  // children numbered below their parents are stored reversed
        const int parent = i / 2;
        // Every third child is stored with its parent last, for example 3-1, so the sort has
        // entries to turn at many depths.
        if (i % 3 == 0) {
            NR.push_back(i);
            KR.push_back(parent);
        } else {
            NR.push_back(parent);
            KR.push_back(i);
        }
        Sign.push_back(1);
    }
    // Entries keep their places, so comparing with the old NR later tells which of them were
    // turned.
    const TIntArr before = NR;
    const std::int32_t main = HorizontalSortDimensionTree(NR, KR, Sign);
    // 0 would mean that no main point was found, and the walk below would then start from a number
    // that is no surface.
    ASSERT_NE(main, 0);
    // Walking from the main point, every dimension's NR is reached before its KR.
    std::vector<int> depth(901, -1);
    depth[std::size_t(main)] = 0;
    // The list is in no order of depth, so it is passed over until a pass adds nothing. Steps are
    // taken from NR to KR only, which leaves a wrongly directed entry behind.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < NR.size(); ++i)
            if (depth[std::size_t(NR[i])] >= 0 && depth[std::size_t(KR[i])] < 0) {
                depth[std::size_t(KR[i])] = depth[std::size_t(NR[i])] + 1;
                changed = true;
            }
    }
    for (std::size_t i = 0; i < NR.size(); ++i) {
        // Also fails for surfaces never reached: both depths are then -1, and -1 is not -1 + 1.
        EXPECT_EQ(depth[std::size_t(KR[i])], depth[std::size_t(NR[i])] + 1) << i;
        // The sign must agree with the exchange: 1 where NR stayed, -1 where the ends were
        // swapped.
        EXPECT_EQ(Sign[i], NR[i] == before[i] ? 1 : -1) << i;
    }
}

}  // namespace
