// core/structure/tests/ordering_test.cpp: key sort, ranking of runout bases, the order of the
// blank's lines, the part's nominals and directions, and the runouts of the part and the blank.
#include "core/base/fixed_text.h"
#include "core/structure/bazsrt_m.h"
#include "core/structure/ffbien_m.h"
#include "core/structure/isrt_m.h"
#include "core/structure/sortth.h"
#include "second_half_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace core {
namespace {

using test::Fixture2;

// ---- isrt -------------------------------------------------------------------------------------

struct SortCase {
    const char* name;
    // keys[i] belongs to a[i]; expected holds the values of a after they are put in ascending
    // order of their keys.
    std::vector<std::int16_t> keys, a, expected;
};

class KeySort : public ::testing::TestWithParam<SortCase> {};

TEST_P(KeySort, OneColumn)
{
    const SortCase& c = GetParam();
    const int n = int(c.a.size());
    // The buffer gets 2 * n elements although one sorted column fills just the first n; the rest
    // is cut off before the comparison.
    std::vector<std::int16_t> r(static_cast<std::size_t>(2 * n));
    isrt(c.a.data(), c.keys.data(), r.data(), n, 1, 0);
    r.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(r, c.expected);
}

// In stableTies the key 1 brings 40 to the front and the key 3 brings 20 next; the two keys 5 keep
// their input order, so 10 stays before 30.
INSTANTIATE_TEST_SUITE_P(Table, KeySort,
                         ::testing::Values(SortCase{"single", {9}, {7}, {7}},
                                           SortCase{"stableTies", {5, 3, 5, 1}, {10, 20, 30, 40}, {40, 20, 10, 30}},
                                           SortCase{"alreadyAscending", {1, 2, 3}, {4, 5, 6}, {4, 5, 6}},
                                           SortCase{"negativeFirst", {2, -3, 0}, {1, 2, 3}, {2, 3, 1}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(KeySort, MatchesAStableSortAndMovesEveryColumn)
{
    // The fixed seed makes each run draw the same cases, so a failing round can be repeated.
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + int(rng() % 30), m = 1 + int(rng() % 3);
        std::vector<std::int16_t> keys(static_cast<std::size_t>(n)), a(static_cast<std::size_t>(n * m));
        // Keys lie in -5..5, so more than eleven rows must contain equal keys and stability is put
        // to the test.
        for (auto& k : keys) k = std::int16_t(int(rng() % 11) - 5);
        // Each element holds its own index, so a value taken from a wrong row or column cannot
        // pass unnoticed.
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = std::int16_t(i);
        std::vector<int> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        // After this sort order[i] is the input row that belongs in output row i; it is the
        // reference for all columns.
        std::stable_sort(order.begin(), order.end(),
                         [&](int x, int y) { return keys[std::size_t(x)] < keys[std::size_t(y)]; });
        // The buffer must cover both needs: 2 * n is larger for one column, n * m for three.
        std::vector<std::int16_t> r(static_cast<std::size_t>(std::max(2 * n, n * m)));
        isrt(a.data(), keys.data(), r.data(), n, m, 0);
        // Columns are stored one after another, so row i of column j is at i + n * j in the input
        // and in the result.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
                EXPECT_EQ(r[std::size_t(i + n * j)], a[std::size_t(order[std::size_t(i)] + n * j)]);
    }
}

// ---- base ranking ---------------------------------------------------------------------------

struct BaseCase {
    const char* name;
    // The part's cases fill grades and the blank's cases fill values; the list a case does not use
    // stays empty.
    std::vector<std::int16_t> grades;
    std::vector<float> values, nominals;
    int expected;  // entry number
};

// Writes the candidates as entries 1, 2, ... with surfaces 10, 20, ... Position in the list and
// entry number are the same here, so the expected result can be read as either. Grades or values
// missing from the case are left unwritten.
void setCandidates(StructureContext& ctx, const BaseCase& c, RunoutList16& bazind, RunoutList16& bkv,
                   RunoutListR& values)
{
    for (std::size_t i = 0; i < c.nominals.size(); ++i) {
        const int e = int(i) + 1;
        bazind[e] = i16(e);
        ctx.common.lp[e] = c.nominals[i];
        ctx.common.lk[e] = i16(10 * e);
        if (i < c.grades.size()) bkv[e] = c.grades[i];
        if (i < c.values.size()) values[e] = c.values[i];
    }
}

class PartBase : public ::testing::TestWithParam<BaseCase> {};

TEST_P(PartBase, BestGradeThenLargerNominal)
{
    const BaseCase& c = GetParam();
    Fixture2 f;
    RunoutList16 bazind{"bazind"}, bkv{"bkv"};
    RunoutListR values{"values"};
    setCandidates(*f.ctx, c, bazind, bkv, values);
    EXPECT_EQ(bazsrt_det(*f.ctx, bazind, bkv, int(c.nominals.size())), c.expected);
}

// A smaller grade number is better: 6 wins with nominal 10 against the 7s with 90 and 80. Equal
// grades go to the larger nominal and equal nominals to the first. With three grades of 7 just the
// first two are compared, so 20 wins although the third has 30.
INSTANTIATE_TEST_SUITE_P(Table, PartBase,
                         ::testing::Values(BaseCase{"one", {7}, {}, {10}, 1},
                                           BaseCase{"bestGrade", {7, 7, 6}, {}, {90, 80, 10}, 3},
                                           BaseCase{"largerNominal", {7, 7}, {}, {10, 20}, 2},
                                           BaseCase{"equalNominalsFirst", {7, 7}, {}, {20, 20}, 1},
                                           BaseCase{"onlyTwoBestCompared", {7, 7, 7}, {}, {10, 20, 30}, 2}),
                         [](const auto& i) { return std::string(i.param.name); });

class BlankBase : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BlankBase, SmallestRunoutThenLargestNominal)
{
    const BaseCase& c = GetParam();
    Fixture2 f;
    RunoutList16 bazind{"bazind"}, bkv{"bkv"};
    RunoutListR values{"values"};
    setCandidates(*f.ctx, c, bazind, bkv, values);
    EXPECT_EQ(bazsrt_zag_abs_bien_values(*f.ctx, bazind, bkv, values, int(c.nominals.size())), c.expected);
}

// In the first case 0.05 drops entry 1 in spite of its nominal 90, then 60 beats 40 between the
// two entries at 0.02. In the last case nominal 100 does not help, because its runout 0.05 is
// greater than 0.02.
INSTANTIATE_TEST_SUITE_P(
    Table, BlankBase,
    ::testing::Values(BaseCase{"largestNominalOfSmallest", {}, {0.05f, 0.02f, 0.02f}, {90, 40, 60}, 3},
                      BaseCase{"equalThousandths", {}, {0.0309f, 0.0301f}, {10, 20}, 2},
                      BaseCase{"greaterValueNominalIgnored", {}, {0.05f, 0.02f}, {100, 40}, 2}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- order of the blank's lines ---------------------------------------------------------------

struct Blank {
    // The fixture must be declared before ctx: members are initialised in this order and ctx
    // refers into it.
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    /// Lines (th, tk) of operation 1, then one line of operation 2.
    explicit Blank(const std::vector<std::pair<int, int>>& lines, bool runout = false)
    {
        auto& t = ctx.ttr;
        // The flag and direction 99 select the runout pass of sortth; otherwise direction 1 is
        // sorted as a dimension pass.
        ctx.tvl.prinbien = runout ? 1 : 0;
        ctx.tvl.direction = runout ? 99 : 1;
        // One more than the lines given, for the closing line of operation 2.
        t.it = i16(lines.size() + 1);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int r = int(i) + 1;
            t.nop[r] = 1;
            t.th[r] = i16(lines[i].first);
            t.tk[r] = i16(lines[i].second);
            // The numbers 11, 12, ... and the values of nomhard mark where a line stood at first,
            // so tests can tell which line was moved where.
            t.ttr[r] = i16(10 + r);
            // A nonzero runout counts as given; a test that wants it computed sets it to zero
            // afterwards.
            t.boz[r] = 0.05f;
            t.nomhard[r] = float(r);
        }
        // The closing line shows whether lines of the next operation stay untouched, or move up
        // whole when lines before them are removed.
        const int last = t.it;
        t.nop[last] = 2;
        t.th[last] = 99;
        t.tk[last] = 98;
        t.ttr[last] = 90;
    }
    std::vector<std::pair<int, int>> lines() const
    {
        std::vector<std::pair<int, int>> v;
        // The count comes from wrk1, which this struct does not fill, so call lines() after sortth
        // has run.
        for (int i = 1; i <= ctx.wrk1.itz; ++i) v.emplace_back(ctx.ttr.th[i], ctx.ttr.tk[i]);
        return v;
    }
};

using Lines = std::vector<std::pair<int, int>>;

// The orientation of the blank's lines counts the lines ending on a surface; the flags, the
// answer and the end of the passes are those of comparing every pair of lines (written out here
// as it was), on trees, on cycles that never settle and on repeated lines.
bool rileftPairwise(const std::vector<int>& kh, const std::vector<int>& kk, std::vector<int>& flag)
{
    const int n = int(kh.size());
    flag.assign(std::size_t(n), 1);
    // The surface a line ends on under its present flag: the second one as entered, the first one
    // once the flag is -1.
    auto right = [&](int i) { return flag[std::size_t(i)] == -1 ? kh[std::size_t(i)] : kk[std::size_t(i)]; };
    bool changed = false;
    // First pass: a line is reversed if an earlier line, with its flag already set, ends on its
    // second surface. For 10-20 and 30-20 the second line gets -1 and then ends on 30.
    for (int i = 0; i < n; ++i) {
        flag[std::size_t(i)] = 1;
        for (int j = 0; j < i; ++j)
            if (right(j) == kk[std::size_t(i)]) {
                flag[std::size_t(i)] = -1;
                changed = true;
                break;
            }
    }
    // Lines on a cycle may be reversed back and forth without end, so the number of cycles is
    // bounded in proportion to the lines; reaching the bound returns false.
    const int maxCycles = kOrientationCyclesPerEdge * n + 4;
    for (int cycle = 0; changed; ++cycle) {
        if (cycle >= maxCycles) return false;
        bool negated = false;
        for (int r = n - 1; r >= 0; --r) {
            // The end is read once, before the inner loop, and not refreshed after a reversal. The
            // flag is negated for each match, so two matches cancel each other while the pass
            // still counts as having changed something. A faster count has to keep this parity.
            const int a = right(r);
            for (int k = n - 1; k >= r + 1; --k)
                if (right(k) == a) {
                    flag[std::size_t(r)] = -flag[std::size_t(r)];
                    negated = true;
                }
        }
        // A backward pass without a match ends the work at once, and the forward pass is not run.
        if (!negated) break;
        negated = false;
        // The forward pass mirrors the backward one, comparing each line with those before it; its
        // outcome decides whether another cycle follows.
        for (int r = 0; r < n; ++r) {
            const int a = right(r);
            for (int k = 0; k <= r - 1; ++k)
                if (right(k) == a) {
                    flag[std::size_t(r)] = -flag[std::size_t(r)];
                    negated = true;
                }
        }
        changed = negated;
    }
    return true;
}

TEST(Rileft, CountsAsEveryPairIsCompared)
{
    std::mt19937 random(59);
    int unsettled = 0;
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + int(random() % 24);
        // Every third round draws from 2 to 5 surfaces, the others from 2 to 31, which gives
        // sparser graphs.
        const int surfaces = 2 + int(random() % (round % 3 == 0 ? 4 : 30));  // few: cycles and repeats
        std::vector<int> kh(static_cast<std::size_t>(n)), kk(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            kh[std::size_t(i)] = int(random() % unsigned(surfaces)) - 1;  // -1 among them
            kk[std::size_t(i)] = int(random() % unsigned(surfaces)) - 1;
        }
        Fixture2 f;
        std::vector<int> flag, expected;
        const bool settled = rileft(*f.ctx, kh, kk, flag);
        EXPECT_EQ(settled, rileftPairwise(kh, kk, expected)) << "round " << round;
        // The flags must also agree when the bound was hit, so the passes have to match step by
        // step and not just in a settled result.
        EXPECT_EQ(flag, expected) << "round " << round;
        if (!settled) ++unsettled;
    }
    EXPECT_GT(unsettled, 0);  // the bound on the passes was met
}

TEST(Sortth, OneLineKeepsItsDirection)
{
    Blank b({{10, 20}});
    sortth(b.ctx);
    EXPECT_EQ(b.lines(), (Lines{{10, 20}}));
    // Element 0, below the first line, receives the root surface, here the start of the first
    // line.
    EXPECT_EQ(b.ctx.ttr.tk[0], 10);
    EXPECT_EQ(b.ctx.ttr06.myindex[1], 1);
    ASSERT_EQ(b.f.svc.ktestCalls.size(), 1u);
    EXPECT_EQ(b.f.svc.ktestCalls[0][3], 2);  // the blank's table kind
}

TEST(Sortth, SharedEndIsReversed)
{
    // Both lines end on 20, so the second is turned round and the chain reads 10, 20, 30.
    Blank b({{10, 20}, {30, 20}});
    sortth(b.ctx);
    EXPECT_EQ(b.lines(), (Lines{{10, 20}, {20, 30}}));
    EXPECT_EQ(b.ctx.wrk1.flagr[2], -1);
    EXPECT_EQ(b.ctx.ttr.tk[0], 10);
}

TEST(Sortth, LeavesFirstAreReordered)
{
    Blank b({{20, 30}, {10, 20}});
    sortth(b.ctx);
    EXPECT_EQ(b.lines(), (Lines{{10, 20}, {20, 30}}));
    // myindex maps the new position to the old one: the line now first was second in the table.
    EXPECT_EQ(b.ctx.ttr06.myindex[1], 2);
    EXPECT_EQ(b.ctx.ttr06.myindex[2], 1);
    EXPECT_EQ(b.ctx.ttr06.ttr1[1], 11);  // table order kept
    EXPECT_EQ(b.ctx.ttr06.ttr1[2], 12);
    EXPECT_EQ(b.ctx.ttr.ttr[1], 12);
    EXPECT_EQ(b.ctx.ttr.nomhard[1], 2.0f);
    EXPECT_EQ(b.ctx.ttr.tk[0], 10);
    EXPECT_EQ(b.ctx.ttr.nop[3], 2);  // later lines untouched
}

TEST(Sortth, TwoTreesAreT168AndNoLineIsLost)
{
    Blank b({{10, 20}, {30, 40}});
    sortth(b.ctx);
    // The two lines share no surface, so a walk from 10 cannot reach 30-40; the line is reported
    // and still kept at the end.
    ASSERT_TRUE(b.f.svc.has("T168"));
    EXPECT_EQ(b.f.svc.messages[0].params.at(0).i, 1);
    EXPECT_EQ(b.lines(), (Lines{{10, 20}, {30, 40}}));
}

TEST(Sortth, DimensionCycleEndsWithItsMessage)
{
    // Four lines have just three surfaces to end on, so two of them always share an end and the
    // orientation cannot settle.
    Blank b({{10, 20}, {20, 30}, {30, 10}, {10, 30}});
    sortth(b.ctx);
    ASSERT_EQ(b.f.svc.codes(), std::vector<std::string>{"T169"});
    // The message lists the lines as entered; 24 characters are exactly these four pairs with
    // their leading blanks.
    EXPECT_EQ(b.f.svc.messages[0].params.at(1).c.substr(0, 24), " 10-20 20-30 30-10 10-30");
    // Sorting stops at the message, before the table check that the successful runs make.
    EXPECT_TRUE(b.f.svc.ktestCalls.empty());
}

TEST(Sortth, WalkExpandsTheSurfaceReachedLastFirst)
{
    // From 1 the walk reaches 2 and then 3. It goes on from 3 first, so 3-5 is placed before 2-4
    // and the old positions read 1, 2, 4, 3.
    Blank b({{1, 2}, {1, 3}, {2, 4}, {3, 5}});
    sortth(b.ctx);
    const auto& idx = b.ctx.ttr06.myindex;
    EXPECT_EQ((std::vector<int>{idx[1], idx[2], idx[3], idx[4]}), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(b.lines(), (Lines{{1, 2}, {1, 3}, {3, 5}, {2, 4}}));
    EXPECT_EQ(b.ctx.wrk1.nmy, 4);
}

TEST(Sortth, RunoutPassWithEveryBaseAndValueGiven)
{
    Blank b({{10, 20}, {10, 30}}, true);
    b.ctx.ttr.kh1[1] = 10;
    sortth(b.ctx);
    EXPECT_TRUE(b.f.svc.messages.empty());
    // Both records have a base, so none is removed and the count stays at two lines plus the
    // closing one.
    EXPECT_EQ(b.ctx.ttr.it, 3);
    EXPECT_EQ(b.ctx.wrk1.ktab, 22);
    EXPECT_EQ(b.f.svc.ktestCalls.at(0)[0], 99);
    EXPECT_EQ(b.f.svc.ktestCalls.at(0)[3], 22);
}

TEST(Sortth, RunoutBaseNotInTheBlankIsT148)
{
    // Surface 77 occurs in no other record and is not the root 10, so the second record hangs on
    // nothing.
    Blank b({{10, 20}, {77, 30}}, true);
    b.ctx.ttr.kh1[1] = 10;
    sortth(b.ctx);
    ASSERT_TRUE(b.f.svc.has("T148"));
    const auto& m = b.f.svc.messages[0];
    EXPECT_EQ(m.params.at(0).i, 77);
    EXPECT_EQ(m.params.at(1).i, 1);
    // Row 12 is the table number of the second record, 10 + 2.
    EXPECT_EQ(m.row, 12);
    EXPECT_EQ(m.column, 2);
}

TEST(Sgatbien, LinesWithoutBaseAreRemovedFromEveryList)
{
    Blank b({{-1, 20}, {10, 30}, {-1, 40}});
    // The count is passed in and out: it enters as 3 and comes back as the number of lines kept.
    int itz = 3;
    sgatbien(b.ctx, itz);
    EXPECT_EQ(itz, 1);
    // Two of the four lines are gone, and the total over all operations shrinks along with the
    // count of this one.
    EXPECT_EQ(b.ctx.ttr.it, 2);
    EXPECT_EQ(b.ctx.ttr.th[1], 10);
    EXPECT_EQ(b.ctx.ttr.tk[1], 30);
    EXPECT_EQ(b.ctx.ttr.ttr[1], 12);
    EXPECT_EQ(b.ctx.ttr.nop[2], 2);  // the next operation's line moved up
    EXPECT_EQ(b.ctx.ttr.ttr[2], 90);
}

TEST(Sortth, RunoutPassCompletesTheBlankRecordsFirst)
{
    // Part dimensions: 10 (the root face), 20 and 30 (faces); blank records 10 -> 20 given and
    // 0 -> 30 without base or value.
    Blank b({{10, 20}, {0, 30}}, true);
    auto& c = b.ctx.common;
    c.il = 3;
    const int lk[] = {0, 10, 20, 30};
    for (int e = 1; e <= 3; ++e) {
        c.lk[e] = i16(lk[e]);
        c.lh[e] = 10;
        c.vl[e] = 1;
        c.lp[e] = 10.0f * float(e);
        c.dirs[e] = 1;
    }
    // Zero means that the runout is not given, so the pass has to compute it.
    b.ctx.ttr.boz[2] = 0.0f;
    b.ctx.ttr.kh1[1] = 10;
    b.ctx.ttr.kh1[2] = 10;
    // With no base named for the blank, its root must be chosen by ranking the candidates.
    b.ctx.mod.bien.bien_zag_base = 0;
    // Mode 1 takes the value below as it stands instead of deriving one from a class.
    b.ctx.mod.bien.bien_zag_mode = 1;
    b.ctx.mod.bien.bien_zag_value = 0.04f;
    sortth(b.ctx);
    EXPECT_FALSE(b.f.svc.has("T148"));
    ASSERT_EQ(b.ctx.wrk1.itz, 2);
    // The blank's root is 20: both candidates have the runout 0.05, 20 the larger nominal.
    EXPECT_EQ(b.lines(), (Lines{{10, 20}, {20, 30}}));
    EXPECT_FLOAT_EQ(b.ctx.ttr.boz[2], -0.04f);  // computed runouts of the blank are negative
    EXPECT_EQ(b.ctx.mod.ffbien.detzag, "ZAG ");
}

// ---- radial and linear nominals, direction order ---------------------------------------------

struct Dim {
    int lh, lk;
    float lp;
    int vl, dir;
};

// Fills entries 1, 2, ... in the order of the list and sets their count. Table lines are numbered
// from 21, so a message about entry 2 carries row 22.
void setDims(StructureContext& ctx, const std::vector<Dim>& dims)
{
    auto& c = ctx.common;
    c.il = i16(dims.size());
    for (std::size_t i = 0; i < dims.size(); ++i) {
        const int e = int(i) + 1;
        c.lh[e] = i16(dims[i].lh);
        c.lk[e] = i16(dims[i].lk);
        c.lp[e] = dims[i].lp;
        c.vl[e] = i16(dims[i].vl);
        c.dirs[e] = i16(dims[i].dir);
        c.ltkr[e] = i16(20 + e);
    }
}

TEST(Ffnomrad, DiametersRebasedOnTheAxis)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    // 1: axis 5 (nominal 0); 2: diameter 60 of 6 from the axis; 3: diameter 40 of 7 from 6.
    setDims(ctx, {{0, 5, 0, 0, 1}, {5, 6, 60, -1, 1}, {6, 7, 40, -1, 1}});
    ffnomrad(ctx);
    EXPECT_FLOAT_EQ(ctx.common.lp[2], 60);
    // Diameter 40 is measured from 6, which itself lies at 60 from the axis, so it becomes 60 + 40
    // = 100 and its base becomes the axis 5.
    EXPECT_FLOAT_EQ(ctx.common.lp[3], 100);
    EXPECT_EQ(ctx.common.lh[3], 5);
    EXPECT_TRUE(f.svc.messages.empty());
}

TEST(Ffnomrad, NoAxisIsK011AndKeepsTheNominal)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    // The axis belongs to direction 2 and the diameter to direction 1, so the diameter finds no
    // axis in its own direction.
    setDims(ctx, {{0, 5, 0, 0, 2}, {5, 6, 60, -1, 1}});
    ffnomrad(ctx);
    ASSERT_EQ(f.svc.codes(), std::vector<std::string>{"K011"});
    EXPECT_EQ(f.svc.messages[0].row, 22);
    EXPECT_EQ(f.svc.messages[0].column, 2);
    EXPECT_FLOAT_EQ(ctx.common.lp[2], 60);
}

TEST(Ffnomrad, ClosedChainOfDiametersEndsWithItsMessage)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    // 6 and 7 are each measured from the other, so following the bases never arrives at an axis.
    // Each of the two is reported and the nominal is left as it was.
    setDims(ctx, {{7, 6, 60, -1, 1}, {6, 7, 40, -1, 1}});
    ffnomrad(ctx);
    ASSERT_EQ(f.svc.codes(), (std::vector<std::string>{"K015", "K015"}));
    EXPECT_NE(f.svc.messages[0].params.at(2).c.find("6 7"), std::string::npos);
    EXPECT_FLOAT_EQ(ctx.common.lp[1], 60);
}

TEST(Ffnomlin, FlatsShareHalfTheLargestNominal)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    // The largest flat nominal is judged by magnitude and keeps its sign: -80 gives -40 for all
    // three flats, while the diameter 500 in the other direction is not touched.
    setDims(ctx, {{1, 2, 12, 1, 1}, {2, 3, -80, 1, 1}, {3, 4, 30, 1, 1}, {4, 5, 500, -1, 2}});
    ffnomlin(ctx);
    for (int e = 1; e <= 3; ++e) EXPECT_FLOAT_EQ(ctx.common.lp[e], -40);
    EXPECT_FLOAT_EQ(ctx.common.lp[4], 500);
}

TEST(Ffdir, DirectionsByNumberOfDimensions)
{
    Fixture2 f;
    auto& ctx = *f.ctx;
    // Direction 3 has three dimensions, direction 2 two and direction 1 one, hence the order 3, 2,
    // 1. Direction 4 has just an entry with base 0 and does not appear; unused places hold -1.
    setDims(ctx, {{1, 2, 0, 1, 1},
                  {1, 3, 0, 1, 2},
                  {1, 4, 0, 1, 2},
                  {1, 5, 0, 1, 3},
                  {1, 6, 0, 1, 3},
                  {1, 7, 0, 1, 3},
                  {0, 8, 0, 1, 4}});
    ffdir(ctx);
    std::vector<int> dir;
    for (int k = 1; k <= 5; ++k) dir.push_back(ctx.tvl.dir[k]);
    EXPECT_EQ(dir, (std::vector<int>{3, 2, 1, -1, -1}));
}

// ---- runouts ----------------------------------------------------------------------------------

struct Runouts {
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    RunoutTable t;
    bool fullset = false;
    Runouts()
    {
        // The starting options name no base and ask for runouts by class, with class 1 for the
        // part and the blank; tests change what they need.
        ctx.tvl.iso_oct = 1;
        ctx.mod.bien.bien_det_base = 0;
        ctx.mod.bien.bien_zag_base = 0;
        ctx.mod.bien.bien_det_mode = 0;
        ctx.mod.bien.bien_det_class_hkl = 1;
        ctx.mod.bien.bien_zag_mode = 0;
        ctx.mod.bien.bien_zag_class_hkl = 1;
    }
    // Call setDims first: the room reserved and the grades written below depend on the number of
    // dimensions. An empty list is allowed and leaves no records while still setting the grades.
    void records(const std::vector<std::pair<int, int>>& r)
    {
        t.iik = int(r.size());
        // ffbien can add a record for a surface that has none, so room is kept for the larger of
        // records and dimensions, with ten to spare.
        t.reserveRecords(std::max(t.iik, int(ctx.common.il)) + 10);
        for (std::size_t i = 0; i < r.size(); ++i) {
            t.bbkh[i + 1] = i16(r[i].first);
            t.bbkk[i + 1] = i16(r[i].second);
            t.ktkr[i + 1] = i16(40 + i);
        }
        // The grades go by dimension entry, not by record, and are all equal, so a choice of root
        // falls to the nominals and the list order.
        for (int e = 1; e <= ctx.common.il; ++e) t.bbkv[std::size_t(e)] = 7;
    }
    std::vector<std::pair<int, int>> pairs() const
    {
        std::vector<std::pair<int, int>> v;
        for (int i = 1; i <= t.iik; ++i) v.emplace_back(t.bbkh[std::size_t(i)], t.bbkk[std::size_t(i)]);
        return v;
    }
};

TEST(Ffbien, UnknownTableIsFatal)
{
    Runouts r;
    ffbien(r.ctx, 3, r.t, r.fullset);
    ASSERT_EQ(r.f.svc.texts.size(), 1u);
    EXPECT_EQ(r.f.svc.texts[0], "FFBIEN tab=     3");
    EXPECT_EQ(r.f.svc.codes(), std::vector<std::string>{"E999"});
}

TEST(Ffbien, PartCoveringAllButOneReturnsAtOnce)
{
    Runouts r;
    // There are three surfaces and two records; the one left without a record is the root, so
    // nothing has to be added.
    setDims(r.ctx, {{0, 1, 0, 1, 1}, {1, 2, 10, 1, 1}, {1, 3, 20, 1, 1}});
    r.records({{1, 2}, {1, 3}});
    ffbien(r.ctx, 1, r.t, r.fullset);
    EXPECT_TRUE(r.fullset);
    EXPECT_EQ(r.pairs(), (Lines{{1, 2}, {1, 3}}));
    EXPECT_EQ(r.ctx.mod.ffbien.firstcall, -1);
}

TEST(Ffbien, PartWithoutRecordsGetsARootAndARecordPerSurface)
{
    Runouts r;
    r.ctx.tvl.detail_3d_type = 0;
    // Axis 5, faces 1..3 (flat), a heat-treated twin 201 and a diameter 6.
    setDims(
        r.ctx,
        {{0, 5, 0, 0, 1}, {5, 1, 10, 1, 2}, {1, 2, 30, 1, 2}, {1, 3, 20, 1, 2}, {1, 201, 1, 1, 2}, {5, 6, 40, -1, 1}});
    r.records({});
    ffbien(r.ctx, 1, r.t, r.fullset);
    EXPECT_FALSE(r.fullset);
    // The root is the flat candidate of the best grade and the largest nominal first compared:
    // all grades 7, candidates 1, 2, 3, 201 in list order, nominals made equal by ffnomlin.
    const int root = r.ctx.mod.ffbien.bienroot;
    EXPECT_EQ(root, 1);
    std::vector<std::pair<int, int>> expected;
    for (auto [h, k] : Lines{{1, 2}, {1, 3}, {1, 201}, {1, 6}}) expected.emplace_back(h, k);
    auto got = r.pairs();
    // The twin takes its native surface as base.
    EXPECT_EQ(got, (Lines{{1, 2}, {1, 3}, {1, 201}, {1, 6}}));
    // All four added records take 0.2, the value for class 1. The axis and the root get no record
    // of their own.
    for (int i = 1; i <= r.t.iik; ++i) EXPECT_FLOAT_EQ(r.t.kp[std::size_t(i)], 0.2f);
    EXPECT_EQ(r.ctx.mod.ffbien.firstcall, 1);
}

struct KindCase {
    const char* name;
    int vlBase, dirBase, vlSurf, dirSurf, kind;
};

class RunoutKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(RunoutKind, ByShapeAndDirection)
{
    const KindCase& c = GetParam();
    Runouts r;
    r.ctx.tvl.detail_3d_type = 1;
    setDims(r.ctx, {{0, 1, 50, c.vlBase, c.dirBase}, {1, 2, 30, c.vlSurf, c.dirSurf}});
    // Naming the base fixes surface 1 as the root, even where it is a diameter, so the single
    // record always runs from 1 to 2.
    r.ctx.mod.bien.bien_det_base = 1;
    r.records({});
    ffbien(r.ctx, 1, r.t, r.fullset);
    ASSERT_EQ(r.t.iik, 1);
    EXPECT_EQ(r.pairs(), (Lines{{1, 2}}));
    EXPECT_EQ(r.ctx.common.mzls[1], c.kind);
}

// The kind depends on both shapes and on whether the directions agree: two diameters give 15 in
// one direction and 18 in different ones.
INSTANTIATE_TEST_SUITE_P(Table, RunoutKind,
                         ::testing::Values(KindCase{"twoDiametersSameDirection", -1, 1, -1, 1, 15},
                                           KindCase{"twoDiametersOtherDirection", -1, 1, -1, 2, 18},
                                           KindCase{"diameterAndFaceOtherDirection", -1, 1, 1, 2, 20},
                                           KindCase{"faceAndDiameterSameDirection", 1, 1, -1, 1, 22},
                                           KindCase{"twoFacesOtherDirection", 1, 1, 1, 2, 24}),
                         [](const auto& i) { return std::string(i.param.name); });

struct ValueCase {
    const char* name;
    int mode, cls;
    float value, part;
};

class RunoutValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RunoutValue, PartPositiveBlankNegative)
{
    const ValueCase& c = GetParam();
    for (int tab = 1; tab <= 2; ++tab) {
        Runouts r;
        auto& o = r.ctx.mod.bien;
        o.bien_det_mode = o.bien_zag_mode = i16(c.mode);
        o.bien_det_class_hkl = o.bien_zag_class_hkl = i16(c.cls);
        o.bien_det_value = o.bien_zag_value = c.value;
        // Surface 4 has no record, so the set is incomplete and ffbien goes on to fill in values
        // instead of returning at once.
        setDims(r.ctx, {{0, 1, 50, 1, 1}, {1, 2, 30, 1, 1}, {1, 3, 30, 1, 1}, {1, 4, 30, 1, 1}});
        r.records({{1, 2}, {1, 3}});
        r.t.kp[2] = 0.05f;  // given: kept
        if (tab == 2) r.t.lhh[1] = r.t.lhh[2] = 1;
        ffbien(r.ctx, tab, r.t, r.fullset);
        // A computed runout is stored negative for the blank, which tells it apart from a given
        // one; the given 0.05 keeps its sign in both tables.
        EXPECT_FLOAT_EQ(r.t.kp[1], tab == 1 ? c.part : -c.part) << "table " << tab;
        EXPECT_FLOAT_EQ(r.t.kp[2], 0.05f);
    }
}

// Class 1 gives 0.2. Classes outside the range take the nearest end: 7 gives 0.5 and -3 gives 0.1.
// In mode 1 the class plays no part and 0.03 is used as given.
INSTANTIATE_TEST_SUITE_P(Table, RunoutValue,
                         ::testing::Values(ValueCase{"classK", 0, 1, 0.0f, 0.2f},
                                           ValueCase{"explicitValue", 1, 0, 0.03f, 0.03f},
                                           ValueCase{"classAboveL", 0, 7, 0.0f, 0.5f},
                                           ValueCase{"classBelowH", 0, -3, 0.0f, 0.1f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Ffbien, BaseThatIsNoDimensionedSurfaceIsReportedNotRead)
{
    Runouts r;
    setDims(r.ctx, {{0, 1, 50, 1, 1}, {1, 2, 30, 1, 1}});
    r.records({{0, 2}});
    r.t.lhh[1] = 77;  // named base that is no dimensioned surface
    r.ctx.mod.bien.bien_zag_base = 0;
    ffbien(r.ctx, 2, r.t, r.fullset);
    // The record on the root surface falls back to the named base 77.
    r.t.iik = 1;
    r.t.bbkh[1] = 77;
    r.t.kp[1] = 0.0f;
    // No dimension entry belongs to 77, so no value can be derived from it; the record is reported
    // and its runout stays zero.
    ffbien(r.ctx, 2, r.t, r.fullset);
    EXPECT_TRUE(r.f.svc.has("K054"));
    EXPECT_FLOAT_EQ(r.t.kp[1], 0.0f);
}

TEST(Ffbien, GivenPartBaseThatIsNoSurfaceIsWarnedOnce)
{
    Runouts r;
    r.ctx.mod.bien.bien_det_base = -777;
    setDims(r.ctx, {{0, 1, 50, 1, 1}, {1, 2, 30, 1, 1}, {1, 3, 30, 1, 1}});
    r.records({});
    ffbien(r.ctx, 1, r.t, r.fullset);
    ASSERT_TRUE(r.f.svc.has("WBAD"));
    EXPECT_EQ(r.f.svc.messages[0].params.at(0).i, -777);
    // The unusable base is reset to zero after the warning, and a root is chosen as if none had
    // been named.
    EXPECT_EQ(r.ctx.mod.bien.bien_det_base, 0);
    const int root = r.ctx.mod.ffbien.bienroot;
    // A second call keeps the root of the first.
    r.f.svc.messages.clear();
    r.records({});
    ffbien(r.ctx, 1, r.t, r.fullset);
    EXPECT_FALSE(r.f.svc.has("WBAD"));
    EXPECT_EQ(r.ctx.mod.ffbien.bienroot, root);
}

// ---- order of the part's records ----------------------------------------------------------------

struct OrderCase {
    const char* name;
    Lines in, out;
};

class RecordOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RecordOrder, TreeOrderFromTheRoot)
{
    const OrderCase& c = GetParam();
    Runouts r;
    // The root must be set before ordering, since the walk starts from it.
    r.ctx.mod.ffbien.bienroot = 100;
    r.records(c.in);
    for (int i = 1; i <= r.t.iik; ++i) r.t.kp[std::size_t(i)] = float(i);
    ffbien_order(r.ctx, r.t);
    EXPECT_EQ(r.pairs(), c.out);
    EXPECT_TRUE(r.f.svc.messages.empty());
}

// A record waits until its base is reached: 2-3 follows 1-2. If its surface is reached instead, it
// is reversed, so 7-2 becomes 2-7. A record ending on the root, 5-100, is not turned and makes 5
// reached for 5-6. Records the walk never meets stay as they are at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordOrder,
    ::testing::Values(OrderCase{"alreadyOrdered", {{100, 1}, {1, 2}, {2, 3}}, {{100, 1}, {1, 2}, {2, 3}}},
                      OrderCase{"deferredPlacedLater", {{2, 3}, {100, 1}, {1, 2}}, {{100, 1}, {1, 2}, {2, 3}}},
                      OrderCase{"baseReachedThroughTheRoot", {{5, 100}, {5, 6}}, {{5, 100}, {5, 6}}},
                      OrderCase{"reversedWhenSurfaceReached", {{7, 2}, {100, 2}}, {{100, 2}, {2, 7}}},
                      OrderCase{"unreachableKeptAtTheEnd", {{8, 9}, {100, 1}}, {{100, 1}, {8, 9}}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(RecordOrder, ValuesAndLinesTravelWithTheRecords)
{
    Runouts r;
    r.ctx.mod.ffbien.bienroot = 100;
    r.records({{2, 3}, {100, 1}, {1, 2}});
    r.t.kp[1] = 0.3f;
    ffbien_order(r.ctx, r.t);
    EXPECT_FLOAT_EQ(r.t.kp[3], 0.3f);
    EXPECT_EQ(r.t.ktkr[3], 40);
    EXPECT_EQ(r.ctx.mod.ffbien.nums[3], 1);
}

TEST(RecordOrder, NoRootIsFatal)
{
    // Nothing sets a root here, so the ordering has no starting point and must end with the fatal
    // message.
    Runouts r;
    r.records({{1, 2}});
    ffbien_order(r.ctx, r.t);
    ASSERT_EQ(r.f.svc.texts.size(), 1u);
    EXPECT_EQ(r.f.svc.codes(), std::vector<std::string>{"E999"});
}

struct ZagBaseCase {
    const char* name;
    int s, r, k;
    std::vector<int> candidates;  // surfaces of the candidate entries
    int expected;
};

class GoodZagBase : public ::testing::TestWithParam<ZagBaseCase> {};

TEST_P(GoodZagBase, Rules)
{
    const ZagBaseCase& c = GetParam();
    Fixture2 f;
    RunoutList16 list{"list"};
    for (std::size_t i = 0; i < c.candidates.size(); ++i) {
        // The list holds entry numbers, not surfaces; the surface of a candidate is looked up
        // through its entry.
        list[long(i) + 1] = i16(i + 1);
        f.ctx->common.lk[long(i) + 1] = i16(c.candidates[i]);
    }
    EXPECT_EQ(get_good_zag_base(*f.ctx, c.s, c.r, c.k, list, int(c.candidates.size())), c.expected);
}

// With 5 against 1 the answer is 1. With 1 against 1 the first candidate other than 1 is taken,
// here 4; if there is none the fallback 9 is used, and a fallback that is itself 1 gives 0.
INSTANTIATE_TEST_SUITE_P(Table, GoodZagBase,
                         ::testing::Values(ZagBaseCase{"notTheRoot", 5, 1, 9, {1}, 1},
                                           ZagBaseCase{"firstOtherCandidate", 1, 1, 9, {1, 4, 6}, 4},
                                           ZagBaseCase{"fallback", 1, 1, 9, {1}, 9},
                                           ZagBaseCase{"fallbackIsTheRoot", 1, 1, 1, {1}, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace core
