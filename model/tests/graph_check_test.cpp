// model/tests/graph_check_test.cpp: tree checks of dimension lists, against the exhaustive
// simple-path search as an oracle.
#include "model/tests/graph_ladder.h"
#include "model/tvl_tnvx_tkr_graph_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using namespace tvl;
using tvl::graph_samples::ladderSurface;
using tvl::graph_samples::laddersWithAPendant;

/// The exhaustive cycle search over simple paths, kept here as the oracle (exponential).
TIntArr exhaustiveCycles(const TIntArr& NR, const TIntArr& KR, int n)
{
    // Surfaces are numbered from 1, so row and column 0 stay unused. Links have no direction,
    // hence both halves are set. Two dimensions between the same surfaces merge into one entry
    // here and cannot be told apart by the search.
    std::vector<std::vector<int>> m(std::size_t(n) + 1, std::vector<int>(std::size_t(n) + 1, 0));
    TIntArr keys;
    for (std::size_t i = 0; i < NR.size(); ++i) {
        m[std::size_t(NR[i])][std::size_t(KR[i])] = m[std::size_t(KR[i])][std::size_t(NR[i])] = 1;
        // keys runs parallel to NR and KR, so a key's place in it is the index of the dimension.
        keys.push_back(_getKeyNRKR(NR[i], KR[i]));
    }
    for (int s = 1; s <= n; ++s) {
        // X holds the current path from index 1 on. A cycle through all n surfaces writes the
        // start again at n + 1, which needs n + 2 places.
        std::vector<int> X(std::size_t(n) + 2, 0);
        std::vector<bool> freeV(std::size_t(n) + 1, true);
        X[1] = s;
        freeV[std::size_t(s)] = false;
        TIntArr result;
        bool found = false;
        std::function<void(int)> extend = [&](int k) {
            // Neighbours are tried in ascending order. This decides which of several cycles is
            // found first, and the test compares the exact list, so the order must not change.
            for (int u = 1; u <= n && !found; ++u) {
                if (!m[std::size_t(X[std::size_t(k - 1)])][std::size_t(u)]) continue;
                // Three different surfaces must be on the path before it may close; with k equal
                // to 3 the path would just return over the link it came by.
                if (u == s && k > 3) {
                    X[std::size_t(k)] = s;
                    // Each pair of neighbours on the closed path is turned back into a dimension
                    // index. The lookup also matches the reversed pair, because the path may run
                    // against the stored direction.
                    for (int j = 1; j <= k - 1; ++j)
                        result.push_back(
                            _getKeyArrNRKR_IndexByKey(_getKeyNRKR(X[std::size_t(j)], X[std::size_t(j + 1)]), keys));
                    found = true;
                    return;
                }
                if (freeV[std::size_t(u)]) {
                    X[std::size_t(k)] = u;
                    freeV[std::size_t(u)] = false;
                    extend(k + 1);
                    if (found) return;
                    // The step is undone so that the surface can be used again on another path.
                    X[std::size_t(k)] = 0;
                    freeV[std::size_t(u)] = true;
                }
            }
        };
        extend(2);
        if (found) return result;
    }
    // Doubled dimensions were merged in the matrix above, so cycles of two links are looked for
    // separately, once no longer cycle has been found.
    return FindShortCycles(NR, KR);
}

// Stands in for the grid marks and keeps the calls in their order, so that a test can compare cell
// by cell which marks were asked for.
class RecordingMarks : public GridCellErrorMarks {
public:
    struct Mark {
        int value, col, row, table;
        bool operator==(const Mark&) const = default;
    };
    std::vector<Mark> marks;
    void SetError_to_CheckGRIDsCellsArr(int v, int c, int r, int t) override { marks.push_back({v, c, r, t}); }
};

struct TreeCase {
    const char* name;
    TIntArr NR, KR;
    TGraphErrKind kind;
    TIntArr result;
};
// The lists count differently by kind: a cycle names dimensions from 0, a separated part names
// them from 1. In the last row the dimensions at indexes 1 and 2 lie apart and are reported as 2
// and 3. The loop at surface 3 gives an error with an empty list, so callers must look at the kind
// and not at the list's length.
const TreeCase kTrees[] = {
    {"chain_is_a_tree", {1, 2, 3}, {2, 3, 4}, _gerr_NO_, {}},
    {"two_parts", {1, 3}, {2, 4}, _gerr_DFS_CONNECTIVITY_, {2}},
    {"triangle", {1, 2, 3}, {2, 3, 1}, _gerr_CYCLE_, {0, 1, 2}},
    {"doubled", {1, 1}, {2, 2}, _gerr_CYCLE_, {0, 1}},
    {"reversed_double", {1, 2}, {2, 1}, _gerr_CYCLE_, {0, 1}},
    {"loop_outside", {1, 3}, {2, 3}, _gerr_DFS_CONNECTIVITY_, {}},
    {"native_numbers", {5, 7, 205}, {7, 205, 5}, _gerr_CYCLE_, {0, 1, 2}},
    {"part_outside_named_from_one", {10, 30, 40, 10}, {20, 40, 50, 11}, _gerr_DFS_CONNECTIVITY_, {2, 3}},
};
class Tree : public testing::TestWithParam<TreeCase> {};
TEST_P(Tree, Checks)
{
    const TreeCase& c = GetParam();
    // Starts with a kind that no row expects, which shows that the check sets it in every case,
    // success included.
    TGraphErrKind kind = _gerr_Diff_dir_;
    EXPECT_EQ(Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(c.NR, c.KR, kind), c.result);
    EXPECT_EQ(kind, c.kind);
}
INSTANTIATE_TEST_SUITE_P(GraphCheck, Tree, testing::ValuesIn(kTrees),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphCheck, Renumbering)
{
    // Numbers are given in order of first appearance: 5, 7, 3 and 9 become 1, 2, 3 and 4, and a
    // repeated surface keeps its number. The returned list leads back from the new number to the
    // old one. With true as the last argument, counting starts at 0.
    TIntArr nNR, nKR;
    EXPECT_EQ(NormalizeNRKRGraphVertexes({5, 7, 5}, {7, 3, 9}, nNR, nKR), (TIntArr{5, 7, 3, 9}));
    EXPECT_EQ(nNR, (TIntArr{1, 2, 1}));
    EXPECT_EQ(nKR, (TIntArr{2, 3, 4}));
    NormalizeNRKRGraphVertexes({5, 7, 5}, {7, 3, 9}, nNR, nKR, true);
    EXPECT_EQ(nNR, (TIntArr{0, 1, 0}));
    EXPECT_EQ(nKR, (TIntArr{1, 2, 3}));
    // The key is the negative of 1000 times the first number plus the second: 2 and 3 give -2003.
    EXPECT_EQ(_getKeyNRKR(2, 3), -2003);
    // -3002 is the pair 3, 2 and finds the stored 2, 3: the direction does not matter.
    EXPECT_EQ(_getKeyArrNRKR_IndexByKey(-3002, {-1002, -2003}), 1);
    EXPECT_EQ(_getKeyArrNRKR_IndexByKey(-4005, {-1002, -2003}), NotFindInSet);
}

TEST(GraphCheck, ConnectivityLists)
{
    TDimGraph g({1, 3}, {2, 4}, 4);
    // The start is an index from 0, but the lists give surface numbers from 1: DFS(0) starts at
    // surface 1 and leaves 3 and 4 unvisited, BFS(2) starts at 3 and leaves 1 and 2.
    g.DFS(0);
    g.BFS(2);
    EXPECT_EQ(g.IsGraphDFSConnectivity_AloneVertexArr(), (TIntArr{3, 4}));
    EXPECT_EQ(g.IsGraphBFSConnectivity_AloneVertexArr(), (TIntArr{1, 2}));
}

TEST(GraphCheck, ModelSideFlagsBothSurfaceCells)
{
    RecordingMarks marks;
    TGraphErrKind kind = _gerr_NO_;
    // The third list holds the grid row of each dimension. The separated dimension is number 2, so
    // its cells are marked in row 9.
    const TIntArr list = Check_DETAIL_DimTree_graph_CYCLE_and_CONNECT({1, 3}, {2, 4}, {4, 9}, kind, marks);
    EXPECT_EQ(kind, _gerr_DFS_CONNECTIVITY_);
    EXPECT_EQ(list, (TIntArr{2}));
    EXPECT_EQ(marks.marks, (std::vector<RecordingMarks::Mark>{{1, 1, 9, 1}, {1, 2, 9, 1}}));

    RecordingMarks zag;
    TIntArr err;
    // The blank's dimensions are marked in columns 4 and 5 of table 2. Three dimensions on the
    // cycle with two cells each make six marks.
    EXPECT_EQ(Check_ZAG_DimTree_graph_CYCLE_and_CONNECT({1, 2, 3}, {2, 3, 1}, {5, 6, 7}, err, zag), _gerr_CYCLE_);
    EXPECT_EQ(err, (TIntArr{0, 1, 2}));
    EXPECT_EQ(zag.marks.size(), 6u);
    EXPECT_EQ(zag.marks[0], (RecordingMarks::Mark{1, 4, 5, 2}));
    EXPECT_EQ(zag.marks[1], (RecordingMarks::Mark{1, 5, 5, 2}));
}

TEST(GraphCheck, SameCyclesAsTheExhaustiveSearch)
{
    // A fixed seed repeats the same graphs on each run, so a trial number from a failure can be
    // looked up again.
    std::mt19937 rng(20261217);
    for (int trial = 0; trial < 3000; ++trial) {
        // Between 2 and 9 surfaces keep the exponential search affordable. Loops and doubled
        // dimensions are not filtered out, so they are compared as well.
        const int n = 2 + int(rng() % 8);
        const int m = 1 + int(rng() % (2 * n));
        TIntArr NR, KR;
        for (int i = 0; i < m; ++i) {
            NR.push_back(1 + int(rng() % n));
            KR.push_back(1 + int(rng() % n));
        }
        TDimGraph g(NR, KR, n);
        ASSERT_EQ(g.CheckGraphCycles(), exhaustiveCycles(NR, KR, n))
            << "trial " << trial << " NR " << ::testing::PrintToString(NR) << " KR " << ::testing::PrintToString(KR);
    }
}

TEST(GraphCheck, LargeLaddersAndTreesAreDecidedWithoutAWalkOfEveryPath)
{
    // A ladder of 600 surfaces (natives and their heat-treated and coated twins) hanging from a
    // surface that lies on no cycle: the exhaustive search would walk every simple path of it and
    // not end within the test's time limit. How fast it is decided is measured by the benchmark
    // model/bench/graph_check_bench.cpp.
    TIntArr NR, KR;
    laddersWithAPendant(NR, KR);
    TGraphErrKind kind = _gerr_NO_;
    const TIntArr cycle = Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(NR, KR, kind);
    EXPECT_EQ(kind, _gerr_CYCLE_);
    // The shortest way round in a ladder uses two rungs and two rail links, so 4 is the lower
    // limit. Which cycle is reported is left open.
    EXPECT_GE(cycle.size(), 4u);

    // A proper tree of the same size: no cycle.
    TIntArr tNR, tKR;
    // Each surface from index 1 to 597 hangs from the one at half its index: 597 links join 598
    // surfaces without a cycle. kind still holds the cycle from above, so the check has to reset
    // it.
    for (int i = 1; i < 598; ++i) {
        tNR.push_back(ladderSurface(i / 2));
        tKR.push_back(ladderSurface(i));
    }
    EXPECT_TRUE(Check_DimTree_Native_Vertexes_Nums_graph_CYCLE_CONNECTIVITY(tNR, tKR, kind).empty());
    EXPECT_EQ(kind, _gerr_NO_);
}

}  // namespace
