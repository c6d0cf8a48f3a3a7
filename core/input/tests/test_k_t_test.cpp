// Consistency tests: the loop search, the graph-structure test and the allowance test.
#include "core/input/test_k_t.h"

#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <algorithm>
#include <array>
#include <random>

#include "core/input/tests/reader_fixture.h"

namespace reader_test {
namespace {

// One graph for the loop search: edge k runs from start[k-1] to end[k-1], while startEdge counts
// from 1. marks is the expected state of each edge after the search: its place on the path, a
// dead-end code, or the self-loop code.
struct LoopCase {
    const char* name;
    std::vector<std::int16_t> start, end;
    int startEdge;
    int result;
    std::vector<int> marks;
};

class Ktest1 : public ::testing::TestWithParam<LoopCase> {};

TEST_P(Ktest1, FindsTheLoopThroughTheStartEdge)
{
    // The marks vector goes in empty, so comparing it whole also checks that the search sizes it
    // to one entry per edge.
    const auto& c = GetParam();
    std::vector<int> marks;
    EXPECT_EQ(core::ktest1(c.start, c.end, marks, c.startEdge), c.result);
    EXPECT_EQ(marks, c.marks);
}

// In triangle, edge 1 leads from 1 to 2, then edges 2 and 3 bring the path back to 1, which gives
// marks 1, 2, 3. In loop_not_through_start, edge 3 ends at 2, but the only edge starting there is
// already on the path. Edges 3 and 2 become dead ends in turn, and edge 1 keeps its mark 1 because
// the search gives up there.
INSTANTIATE_TEST_SUITE_P(Graphs, Ktest1,
                         ::testing::Values(LoopCase{"self_loop", {3}, {3}, 1, core::kKtest1Loop, {888}},
                                           LoopCase{"triangle", {1, 2, 3}, {2, 3, 1}, 1, core::kKtest1Loop, {1, 2, 3}},
                                           LoopCase{"dead_end", {1, 2}, {2, 3}, 1, 0, {1, core::kKtest1DeadEnd}},
                                           LoopCase{"loop_not_through_start",
                                                    {1, 2, 3},
                                                    {2, 3, 2},
                                                    1,
                                                    0,
                                                    {1, core::kKtest1DeadEnd, core::kKtest1DeadEnd}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mode number selects the set of message codes, and an unknown number such as 3 yields a null
// pointer. The first check is an ASSERT because the lines after it dereference the result for mode
// 11.
TEST(KtestModes, OneTableOfCodes)
{
    ASSERT_NE(core::ktest_mode(11), nullptr);
    EXPECT_STREQ(core::ktest_mode(11)->sameEnd, "K052");
    EXPECT_STREQ(core::ktest_mode(11)->loop, "K065");
    EXPECT_STREQ(core::ktest_mode(11)->root, "K068");
    EXPECT_STREQ(core::ktest_mode(22)->sameEnd, "T052");
    EXPECT_FALSE(core::ktest_mode(101)->rootTest);
    EXPECT_EQ(core::ktest_mode(3), nullptr);
}

using Ktest = ReaderTest;

// Edges 1 -> 2, 2 -> 3 and 3 -> 2. Edges 1 and 3 share the end 2, which makes one pair and one
// K051. The loop 2 -> 3 -> 2 is found once from edge 2 and once from edge 3, hence two K066, while
// edge 1 only leads into it and adds none.
TEST_F(Ktest, SameEndAndLoopsReportedOncePerPairAndEdgeWithErrorsOff)
{
    ctx_->errout.erroroff = 1;
    const std::vector<std::int16_t> kh{1, 2, 3}, kk{2, 3, 2}, rows{2, 3, 4};
    // The context arrays are filled from index 1, the local vectors from 0.
    for (long i = 1; i <= 3; ++i) ctx_->common.tkrline[i] = rows[static_cast<std::size_t>(i - 1)];
    core::ktest(*ctx_, 1, kh, kk, rows, 2, 1);
    const std::string rez = report();
    auto count = [&](const std::string& code) {
        std::size_t n = 0;
        for (auto p = rez.find(code); p != std::string::npos; p = rez.find(code, p + 1)) ++n;
        return n;
    };
    // The blanks around the first two codes restrict the count to the code standing as a separate
    // word. K067 is searched without them, so its zero rules the code out anywhere in the report.
    EXPECT_EQ(count(" K051 "), 1u);
    EXPECT_EQ(count(" K066 "), 2u);
    EXPECT_EQ(count("K067"), 0u);
    EXPECT_NE(rez.find("         2   -      3"), std::string::npos) << rez;
    EXPECT_NE(rez.find("#####################"), std::string::npos);
}

// Three edges ending at one vertex: one message per pair (edge 2 once, edge 3 twice), each at
// the row of the later edge.
TEST_F(Ktest, SameEndOncePerEarlierEdgeWithThatEnd)
{
    ctx_->errout.erroroff = 1;
    // Edge 4 is the only one that ends at 1, so it adds no pair; the negative surface number is an
    // ordinary vertex.
    const std::vector<std::int16_t> kh{-3, 1, 2, -3}, kk{7, 7, 7, 1}, rows{2, 3, 4, 5};
    core::ktest(*ctx_, 1, kh, kk, rows, 2, 2);
    const std::string rez = report();
    std::size_t n = 0;
    for (auto p = rez.find(" T051 "); p != std::string::npos; p = rez.find(" T051 ", p + 1)) ++n;
    EXPECT_EQ(n, 3u) << rez;
}

// The root is 1, since 2 is the end of the second edge. The edge leaving the root comes last in
// the list, so the root test must not assume that the first edge starts at the root.
TEST_F(Ktest, GraphNotYetInWalkOrderPassesTheRootTest)
{
    const std::vector<std::int16_t> kh{2, 1}, kk{4, 2}, rows{2, 3};
    core::ktest(*ctx_, 1, kh, kk, rows, 2, 22);
    EXPECT_EQ(errTrailer().code, "");
}

using Ztest = ReaderTest;

TEST_F(Ztest, AllowancesCountedAndMinimumAllowancesChecked)
{
    auto& t = ctx_->ttr;
    // Blank 1 -> 5 (op 0), then op 10 machines 5 again with 0.3 and 6 for the first time.
    const std::int16_t th[] = {1, 1, 1}, tk[] = {5, 5, 6}, nop[] = {0, 10, 10};
    // Rows 2 and 3 carry the same 0.3, so their different results can only come from the surfaces
    // they end at.
    const float z[] = {0.2f, 0.3f, 0.3f};
    t.it = 3;
    for (long i = 1; i <= 3; ++i) {
        t.th[i] = th[i - 1];
        t.tk[i] = tk[i - 1];
        t.nop[i] = nop[i - 1];
        t.z[i] = z[i - 1];
        t.ttr[i] = static_cast<std::int16_t>(i);
    }
    core::ztest(*ctx_, nullptr);
    // Only row 2 ends at a surface that an earlier row already ended at, so one allowance is
    // counted. Rows 1 and 3 produce 5 and 6 for the first time, and the values given for them are
    // reset to zero.
    EXPECT_EQ(t.iz, 1);
    EXPECT_FLOAT_EQ(t.z[1], 0.0f);
    EXPECT_FLOAT_EQ(t.z[2], 0.3f);
    EXPECT_FLOAT_EQ(t.z[3], 0.0f);
    EXPECT_EQ(errTrailer().code, "");
}

// Row 2 ends at surface 5 again after row 1, so it needs a minimum allowance, and zero stops the
// run at that row.
TEST_F(Ztest, RemachiningWithoutMinimumAllowanceStops)
{
    auto& t = ctx_->ttr;
    t.it = 2;
    t.th[1] = 1, t.tk[1] = 5, t.nop[1] = 0, t.ttr[1] = 1;
    t.th[2] = 1, t.tk[2] = 5, t.nop[2] = 10, t.ttr[2] = 2, t.z[2] = 0.0f;
    EXPECT_STOP(core::ztest(*ctx_, nullptr), 243, "");
    const ErrTrailer e = errTrailer();
    EXPECT_EQ(e.code, "T145");
    EXPECT_EQ(e.row, 2);
    EXPECT_EQ(e.column, 11);
}

// The rows are those of the test before, but surface 5 is now listed in zc. Instead of the T145
// stop, the zero allowance is replaced by 0.000001.
TEST_F(Ztest, AxisSurfaceGetsItsTinyAllowanceSilently)
{
    auto& t = ctx_->ttr;
    ctx_->common.zc[1] = 5;
    ctx_->common.ic = 1;
    t.it = 2;
    t.th[1] = 1, t.tk[1] = 5, t.nop[1] = 0, t.ttr[1] = 1;
    t.th[2] = 1, t.tk[2] = 5, t.nop[2] = 10, t.ttr[2] = 2, t.z[2] = 0.0f;
    core::ztest(*ctx_, nullptr);
    EXPECT_EQ(errTrailer().code, "");
    EXPECT_FLOAT_EQ(t.z[2], 0.000001f);
}

/// A start surface counts as produced before only when a dimension before it ends there: the
/// surfaces the test collects row by row hold the rows before the one asked about, never a
/// later one.
struct StartCase {
    const char* name;
    std::vector<std::array<std::int16_t, 3>> dims;  ///< nop, th, tk
    bool optimised;                                 ///< the rows as graph rows of possible dimensions
    int startFailures;                              ///< T149 messages
    int allowances;                                 ///< iz
};

// ReaderTest is already a gtest fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ZtestStarts : public ReaderTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ZtestStarts, StartSurfaceProducedByAnEarlierRowOnly)
{
    const StartCase& c = GetParam();
    // The run has to go on past each T149, because both the number of messages and iz are checked
    // afterwards.
    errorsDoNotStop();
    auto& t = ctx_->ttr;
    auto& g = sc_->tmr;
    t.it = static_cast<std::int16_t>(c.dims.size());
    for (std::size_t k = 0; k < c.dims.size(); ++k) {
        const long i = static_cast<long>(k + 1);
        t.nop[i] = c.dims[k][0], t.th[i] = c.dims[k][1], t.tk[i] = c.dims[k][2];
        t.z[i] = 0.5f;
        t.ttr[i] = static_cast<std::int16_t>(i);
        // The graph row holds the start surface itself in gth, but gtk gets the number of the
        // technology row, not the end surface from dims.
        g.gnop[i] = c.dims[k][0], g.gth[i] = c.dims[k][1], g.gtk[i] = static_cast<std::int16_t>(i);
        g.gttr[i] = static_cast<std::int16_t>(i);
    }
    g.ngt = t.it;
    // The flag and the graph argument are switched together, so the paired cases put the same rows
    // through both routes and expect the same counts.
    ctx_->tvl.optimization = c.optimised ? 1 : 0;
    core::ztest(*ctx_, c.optimised ? &g : nullptr);
    const std::string rez = report();
    int n = 0;
    for (auto p = rez.find("T149"); p != std::string::npos; p = rez.find("T149", p + 1)) ++n;
    EXPECT_EQ(n, c.startFailures) << rez;
    EXPECT_EQ(t.iz, c.allowances);
}

// In produced_later, row 2 starts at 7 while only 5 has been produced, which gives one failure;
// row 3 comes too late to help. In produced_before, the ends are 5, 7, 6, 6, so only row 4 repeats
// one and iz is 1. Its zero failures also show that the blank row, starting at 1 with nothing
// before it, is not reported. For own_end, the start has to be looked up before the row's own end
// counts as produced.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZtestStarts,
    ::testing::Values(
        // Blank 1 -> 5; op 10 starts at 7, which only op 20 produces after it.
        StartCase{"produced_later", {{{0, 1, 5}}, {{10, 7, 6}}, {{20, 5, 7}}}, false, 1, 0},
        StartCase{"produced_later_graph", {{{0, 1, 5}}, {{10, 7, 6}}, {{20, 5, 7}}}, true, 1, 0},
        // Op 10 produces 7 and op 20 starts there; op 30 machines 6 again.
        StartCase{"produced_before", {{{0, 1, 5}}, {{10, 5, 7}}, {{20, 7, 6}}, {{30, 7, 6}}}, false, 0, 1},
        StartCase{"produced_before_graph", {{{0, 1, 5}}, {{10, 5, 7}}, {{20, 7, 6}}, {{30, 7, 6}}}, true, 0, 1},
        // A row that starts at its own end is not produced before.
        StartCase{"own_end", {{{0, 1, 5}}, {{10, 8, 8}}}, false, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Searches from edges 1 and 2 find no way back to their starts, and this must not spoil the later
// ones: edges 3 and 4 each find the loop 3 -> 4 -> 3, giving two T066. Edges 2 and 4 both end at
// 3, which also gives T051.
TEST_F(Ktest, LoopAfterEdgesWithoutOneIsFound)
{
    errorsDoNotStop();
    // 1 -> 2 -> 3 -> 4 with 4 -> 3 closing a loop off the root's path.
    const std::vector<std::int16_t> kh{1, 2, 3, 4}, kk{2, 3, 4, 3}, rows{2, 3, 4, 5};
    core::ktest(*ctx_, 1, kh, kk, rows, 2, 2);
    const std::string rez = report();
    int n = 0;
    for (auto p = rez.find(" T066 "); p != std::string::npos; p = rez.find(" T066 ", p + 1)) ++n;
    EXPECT_EQ(n, 2) << rez;
    EXPECT_NE(rez.find("T051"), std::string::npos) << rez;
}

}  // namespace
}  // namespace reader_test

namespace reader_test {
namespace {

/// Drawing 1 -> 2, 1 -> 3 of direction 1 (rows 2 and 3) and the technology given per test.
class TkTests : public ReaderTest {
protected:
    // The base set-up runs first, so nothing it does can undo the drawing stored here.
    void SetUp() override
    {
        ReaderTest::SetUp();
        auto& c = ctx_->common;
        c.ik = 2;
        c.kh[1] = 1, c.kk[1] = 2, c.tkrline[1] = 2;
        c.kh[2] = 1, c.kk[2] = 3, c.tkrline[2] = 3;
        ctx_->tvl.direction = 1;
    }
    // Replaces the technology rows; each entry is nop, th, tk, ttr. The row number for messages is
    // given separately from the index, so a third entry may report row 4.
    void technology(std::initializer_list<std::array<std::int16_t, 4>> dims)
    {
        auto& t = ctx_->ttr;
        t.it = 0;
        for (const auto& d : dims) {
            ++t.it;
            t.nop[t.it] = d[0], t.th[t.it] = d[1], t.tk[t.it] = d[2], t.ttr[t.it] = d[3];
        }
    }
};

// The technology ends only at surface 2. Drawing surface 3 is missing, and the stop takes its row
// from tkrline of that drawing dimension, not from a technology row.
TEST_F(TkTests, DrawingSurfaceNotProducedStopsAtItsDrawingRow)
{
    technology({{0, 1, 2, 1}});
    EXPECT_STOP(core::tktest1(*ctx_), 243, "");
    const ErrTrailer e = errTrailer();
    EXPECT_EQ(e.code, "K265");
    EXPECT_EQ(e.row, 3);
    EXPECT_EQ(e.column, 0);
}

// Surfaces 2 and 3 are both produced, so tktest1 passes and the stop must come from tktest2.
// Surface 5 is not in the drawing, and the row reported is the 4 stored in ttr, not the index 3.
TEST_F(TkTests, TechnologicalSurfaceNotOnTheDrawingStopsAtItsLine)
{
    technology({{0, 1, 2, 1}, {0, 1, 3, 2}, {10, 2, 5, 4}});
    core::tktest1(*ctx_);
    EXPECT_STOP(core::tktest2(*ctx_), 243, "");
    const ErrTrailer e = errTrailer();
    EXPECT_EQ(e.code, "T141");
    EXPECT_EQ(e.row, 4);
    EXPECT_EQ(e.column, 5);
}

// The control dimension 2 - 3 carries row 2, the same row as the dimension that ends at 3, so no
// row before it produces that surface.
TEST_F(TkTests, ControlCardSurfaceNeverMachinedBeforeItsLine)
{
    technology({{0, 1, 2, 1}, {0, 1, 3, 2}});
    auto& b = ctx_->bin;
    b.CNTRL_K_ALL = 1;
    b.drk[1] = 1, b.thk[1] = 2, b.tkk[1] = 3, b.nopk[1] = 25, b.ttrk[1] = 2;
    EXPECT_STOP(core::test1kk(*ctx_), 243, "");
    const ErrTrailer e = errTrailer();
    EXPECT_EQ(e.code, "T150");
    EXPECT_EQ(e.row, 2);
    EXPECT_EQ(e.column, 5);
}

// Surfaces 7 and 8 occur neither in the drawing nor in the technology, so the empty code shows
// that the card was passed over because its direction 2 is not the current direction 1.
TEST_F(TkTests, ControlCardOfAnotherDirectionIsNotComparedWithTheDrawing)
{
    technology({{0, 1, 2, 1}, {0, 1, 3, 2}});
    auto& b = ctx_->bin;
    b.CNTRL_K_ALL = 1;
    b.drk[1] = 2, b.thk[1] = 7, b.tkk[1] = 8, b.nopk[1] = 25, b.ttrk[1] = 3;
    core::test1kk(*ctx_);
    EXPECT_EQ(errTrailer().code, "");
}

// Surface 5 is listed with a nonzero vl and 9 is not listed at all; both pass. Surface 4 is listed
// with vl 0 and stops with the code, row and column handed in by the caller. The trailer is
// checked before the last call, so the code can only stem from that call.
TEST_F(TkTests, RunoutSurfaceOnAnAxisRaisesTheCallersCode)
{
    auto& c = ctx_->common;
    c.il = 2;
    c.lk[1] = 4, c.vl[1] = 0;
    c.lk[2] = 5, c.vl[2] = 1;
    core::bientest(*ctx_, "T050", 5, 1, 5, 10, 3, 5);
    core::bientest(*ctx_, "T050", 9, 1, 9, 10, 3, 5);
    EXPECT_EQ(errTrailer().code, "");
    EXPECT_STOP(core::bientest(*ctx_, "T050", 4, 1, 4, 10, 3, 5), 243, "");
    const ErrTrailer e = errTrailer();
    EXPECT_EQ(e.code, "T050");
    EXPECT_EQ(e.row, 3);
    EXPECT_EQ(e.column, 5);
}

// Op 10 starts at 2, the end of the one lk entry, but ends at 6, which no entry has. The stop
// names that row's ttr, 3.
TEST_F(TkTests, RunoutPassSurfacesMustEndARunoutDimension)
{
    ctx_->tvl.prinbien = 1;
    auto& c = ctx_->common;
    c.il = 1;
    c.lk[1] = 2, c.vl[1] = 1;
    technology({{0, 0, 2, 1}, {10, 2, 6, 3}});
    EXPECT_STOP(core::testbb(*ctx_), 243, "");
    const ErrTrailer e = errTrailer();
    EXPECT_EQ(e.code, "T142");
    EXPECT_EQ(e.row, 3);
    EXPECT_EQ(e.column, 5);
}

}  // namespace
}  // namespace reader_test

#include "core/structure/ffvert.h"
#include "core/structure/getktype.h"

namespace reader_test {
namespace {

// order lists edge numbers from 1, only for edges reached from the root. In
// last_reached_expanded_first, root 1 lists edges 1 and 2 and leaves surfaces 2 and 3 waiting.
// Surface 3 was reached last and is expanded first, so edge 4 comes before edge 3. If every start
// is also an end there is no root, and the walk ends normally with nothing listed.
struct WalkCase {
    const char* name;
    std::vector<std::int16_t> start, end;
    std::vector<std::int16_t> order;
};

class Ffvert : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Ffvert, ListsTheDimensionsInWalkOrder)
{
    const auto& c = GetParam();
    std::vector<std::int16_t> order(core::kFfvertListMax, 0);
    const core::FfvertResult r = core::ffvert_walk(c.start, c.end, order);
    EXPECT_EQ(r.end, core::FfvertEnd::done);
    // The list is passed in at full capacity; only its first r.reached entries belong to the
    // result.
    order.resize(static_cast<std::size_t>(r.reached));
    EXPECT_EQ(order, c.order);
}

// Surfaces r=1, a=2, b=3, c=4, d=5.
INSTANTIATE_TEST_SUITE_P(
    Graphs, Ffvert,
    ::testing::Values(WalkCase{"last_reached_expanded_first", {1, 1, 2, 3}, {2, 3, 4, 5}, {1, 2, 4, 3}},
                      WalkCase{"root_from_a_later_line", {2, 1}, {4, 2}, {2, 1}},
                      WalkCase{"part_not_reached", {1, 3}, {2, 4}, {1}},
                      WalkCase{"every_start_is_an_end", {1, 2}, {2, 1}, {}}, WalkCase{"no_dimension", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The walk does not remember visited surfaces, so 2 -> 3 -> 2 is listed again and again until the
// list is full. Each step removes one surface and adds one, so the stack stays small and the list
// limit is what ends the walk.
TEST(FfvertLimits, LoopReachedFromTheRootFillsTheListAndStops)
{
    std::vector<std::int16_t> order(core::kFfvertListMax, 0);
    const std::vector<std::int16_t> start{1, 2, 3}, end{2, 3, 2};
    const core::FfvertResult r = core::ffvert_walk(start, end, order);
    EXPECT_EQ(r.end, core::FfvertEnd::listFull);
    EXPECT_EQ(r.reached, core::kFfvertListMax);
}

// The walk as a scan of the whole list per surface reached (what the listing by start surface
// must give): root, order, and where an overflow stops it.
core::FfvertResult scannedWalk(const std::vector<std::int16_t>& start, const std::vector<std::int16_t>& end,
                               std::vector<std::int16_t>& order)
{
    core::FfvertResult r;
    const std::size_t n = start.size();
    // The root is the start of the first edge whose start is nobody's end. Edges that hang only on
    // another root are not walked.
    std::size_t k0 = 0;
    while (k0 < n && std::find(end.begin(), end.end(), start[k0]) != end.end()) ++k0;
    // Reached for an empty graph as well as for one where every start is an end.
    if (k0 == n) return r;
    std::vector<std::int16_t> stack{start[k0]};
    while (!stack.empty()) {
        const std::int16_t v = stack.back();
        stack.pop_back();
        // Edges are taken in ascending order and their ends pushed, so the end of the
        // highest-numbered edge is expanded next.
        for (std::size_t k = 0; k < n; ++k) {
            if (start[k] != v) continue;
            // Both limits are tested before anything is written, so reached counts complete
            // entries only. The stack is tested first, which decides the answer when both are
            // full.
            if (int(stack.size()) >= core::kFfvertStackMax) {
                r.end = core::FfvertEnd::stackFull;
                return r;
            }
            if (r.reached >= core::kFfvertListMax) {
                r.end = core::FfvertEnd::listFull;
                return r;
            }
            stack.push_back(end[k]);
            order[std::size_t(r.reached++)] = std::int16_t(k + 1);
        }
    }
    return r;
}

// The loop search as a scan of all edges at every step.
int scannedLoopSearch(const std::vector<std::int16_t>& start, const std::vector<std::int16_t>& end,
                      std::vector<int>& marks, int startEdge)
{
    const int n = int(start.size());
    // Zero means not yet tried. The marks are sized before the range check, so a start edge out of
    // range still leaves n zeros to compare.
    marks.assign(std::size_t(n), 0);
    // Gives access by edge number from 1; the reference return type lets the marks be written
    // through it.
    auto at = [](auto& v, int k) -> auto& { return v[std::size_t(k - 1)]; };
    if (startEdge < 1 || startEdge > n) return 0;
    if (at(start, startEdge) == at(end, startEdge)) {
        at(marks, startEdge) = core::kKtest1SelfLoop;
        return core::kKtest1Loop;
    }
    // The loop must close at the start of the first edge; coming back to some other surface on the
    // path does not count.
    const std::int16_t origin = at(start, startEdge);
    at(marks, startEdge) = 1;
    int current = startEdge, depth = 1;
    for (;;) {
        int next = 0;
        // Takes the lowest-numbered untried edge that leaves the current end; the result depends
        // on this order, because it decides which path gets marked.
        for (int k = 1; k <= n && next == 0; ++k)
            if (at(marks, k) == 0 && at(start, k) == at(end, current)) next = k;
        if (next != 0) {
            at(marks, next) = ++depth;
            current = next;
            // Tested after the edge is marked, so the closing edge has its number too.
            if (at(end, next) == origin) return core::kKtest1Loop;
            continue;
        }
        // With no way on from the start edge the search is over, and that edge keeps mark 1
        // instead of the dead-end code.
        if (current == startEdge) return 0;
        // The code is not zero, so the edge is not tried again. This bounds the search, as each
        // edge joins the path at most once.
        at(marks, current) = core::kKtest1DeadEnd;
        --depth;
        // The path holds each depth from 1 up exactly once, so the edge marked with the reduced
        // depth is the predecessor. This requires a dead-end code that cannot be mistaken for a
        // depth.
        for (int k = 1; k <= n; ++k)
            if (at(marks, k) == depth) {
                current = k;
                break;
            }
    }
}

// Random graphs over few surfaces (negative numbers, repeated edges, loops, parts not reached):
// the walk and the loop search over edges listed by start surface answer as the scans do.
TEST(GraphListings, WalkAndLoopSearchAnswerAsTheScans)
{
    // The fixed seed, with plain remainders instead of library distributions, gives the same
    // graphs on each run.
    std::mt19937 rng(4242);
    int loops = 0, overflows = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = int(rng() % 60);
        const int surfaces = 2 + int(rng() % 40);
        // Surface numbers are the shift plus 0 to 40 at most, so the ranges reach from -20 to 20,
        // from 0 to 40 and from 30000 to 30040, which still fits into 16 bits.
        const int shift = round % 3 == 0 ? -20 : (round % 3 == 1 ? 0 : 30000);
        std::vector<std::int16_t> start(static_cast<std::size_t>(n)), end(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            start[std::size_t(k)] = std::int16_t(shift + int(rng() % unsigned(surfaces)));
            end[std::size_t(k)] = std::int16_t(shift + int(rng() % unsigned(surfaces)));
        }
        // Both lists start as zeros and are compared at full length, so a stray write past the
        // reached entries would show.
        std::vector<std::int16_t> order(core::kFfvertListMax, 0), expected(core::kFfvertListMax, 0);
        const core::FfvertResult r = core::ffvert_walk(start, end, order);
        const core::FfvertResult e = scannedWalk(start, end, expected);
        ASSERT_EQ(r.reached, e.reached) << round;
        ASSERT_EQ(r.end, e.end) << round;
        overflows += r.end != core::FfvertEnd::done;
        ASSERT_EQ(order, expected) << round;
        // Runs one past each end of the valid edge numbers, so 0 and n + 1 test the out-of-range
        // answer.
        for (int k = 0; k <= n + 1; ++k) {
            std::vector<int> marks, expectedMarks;
            const int found = core::ktest1(start, end, marks, k);
            ASSERT_EQ(found, scannedLoopSearch(start, end, expectedMarks, k)) << round << " " << k;
            ASSERT_EQ(marks, expectedMarks) << round << " " << k;
            loops += found == core::kKtest1Loop;
        }
    }
    // Without these counts the comparison could pass on graphs that hardly ever contain a loop or
    // overflow a limit.
    EXPECT_GT(loops, 100);
    EXPECT_GT(overflows, 10);
}

TEST(Getktype, KindOfTheDimensionEndingThereOrOfTheRoot)
{
    auto ctx = core::make_run_context({"dimsolv-Q"});
    auto& c = ctx->common;
    c.ik = 2;
    c.kk[1] = 5, c.mzls[1] = 4;
    c.kk[2] = 6, c.mzls[2] = 7;
    // The entry after the last dimension, ik + 1, holds the kind of the root. Surface 9 ends
    // neither dimension, so it gets this value.
    c.mzls[3] = 1;
    EXPECT_EQ(core::getktype(c, 6), 7);
    EXPECT_EQ(core::getktype(c, 5), 4);
    EXPECT_EQ(core::getktype(c, 9), 1);
}

}  // namespace
}  // namespace reader_test

namespace reader_test {
namespace {

using FfvertRun = ReaderTest;

// Uses the looping graph that fills the list in ffvert_walk, here to check that ffvert turns that
// result into a stop with a message.
TEST_F(FfvertRun, OverflowOfTheListStopsWithE999)
{
    std::vector<std::int16_t> order(core::kFfvertListMax, 0);
    const std::vector<std::int16_t> start{1, 2, 3}, end{2, 3, 2};
    EXPECT_STOP(core::ffvert(*ctx_, start, end, order), 243, "");
    EXPECT_EQ(errTrailer().code, "E999");
    EXPECT_NE(report().find("SORT_M: Переполнение массива MyINDEX(ITs) в FFVERT!"), std::string::npos);
}

}  // namespace
}  // namespace reader_test

#include "core/structure/colrazm.h"

namespace reader_test {
namespace {

// A ends at 2 where B starts, and both have vl -1, so they form the one pair; kkh and kkk then
// hold B's surfaces 2 and 3. C also starts at 2, but its vl is 1 and it makes no pair.
TEST(Colrazm, PairsOfRingEntriesThatFollowOneAnother)
{
    auto ctx = core::make_run_context({"dimsolv-Q"});
    auto& c = ctx->common;
    // A: 1 -> 2, B: 2 -> 3 (both ring entries, direction 1), C: 2 -> 4 a face entry.
    const std::int16_t lh[] = {1, 2, 2}, lk[] = {2, 3, 4}, vl[] = {-1, -1, 1};
    c.il = 3;
    for (long i = 1; i <= 3; ++i) {
        c.lh[i] = lh[i - 1];
        c.lk[i] = lk[i - 1];
        c.vl[i] = vl[i - 1];
        c.dirs[i] = 1;
    }
    core::colrazm(*ctx);
    // An ASSERT, since the entries at index 1 mean something only if a pair was stored.
    ASSERT_EQ(ctx->bin.DET_RING, 1);
    EXPECT_EQ(ctx->bin.kkh[1], 2);
    EXPECT_EQ(ctx->bin.kkk[1], 3);
    EXPECT_EQ(c.colrazm_dim_exist_via_dir[1], 1);
}

}  // namespace
}  // namespace reader_test
