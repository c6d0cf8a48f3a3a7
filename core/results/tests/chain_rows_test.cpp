// The index of the chain rows: every chain's members as the matrix holds them, made again from
// the matrix as it stands, and the pass's index as prdop makes it and printrez leaves it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/results/chain_rows.h"
#include "core/results/tests/results_fixture.h"

namespace {

using core::test::ResultsRun;
using Members = std::vector<std::pair<int, int>>;

Members indexed(const core::ChainRows& rows, int k)
{
    Members m;
    for (const core::ChainMember& c : rows.of(k)) m.emplace_back(c.j, c.coef);
    return m;
}

// Chain k's members 1..it, element by element.
Members plain(const core::ChainRows::Matrix& m, int it, int k)
{
    Members r;
    for (int j = 1; j <= it; ++j)
        if (m(k, j) != 0) r.emplace_back(j, m(k, j));
    return r;
}

// Members at the block edges of the scan, at the count's end and past it (not taken), negative
// and extreme coefficients, empty chains; for counts on and off the block sizes.
TEST(ChainRows, EveryChainsMembersAsTheMatrixHoldsThem)
{
    struct Case {
        const char* name;
        int it;
        std::vector<std::pair<std::pair<int, int>, int>> set;  // (chain, j) -> coefficient
    };
    const std::vector<Case> cases = {
        {"none", 0, {{{1, 1}, 1}}},
        {"one", 1, {{{1, 1}, -1}, {{1, 2}, 1}, {{2, 1}, 1}}},
        {"blocks", 130, {{{1, 64}, 1}, {{1, 65}, -1}, {{2, 128}, 2}, {{3, 130}, 1}, {{3, 131}, 1}, {{130, 1}, -3}}},
        {"whole", 400, {{{1, 1}, 32767}, {{1, 400}, -32768}, {{400, 399}, 1}, {{200, 17}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultsRun f;
        auto& m = f.sc->tmr03.tmr;
        for (const auto& [at, v] : c.set) m(at.first, at.second) = std::int16_t(v);
        core::ChainRows rows;
        rows.make(m, c.it);
        ASSERT_TRUE(rows.holds(c.it));
        EXPECT_FALSE(rows.holds(c.it + 1));
        for (int k = 1; k <= c.it; ++k) EXPECT_EQ(indexed(rows, k), plain(m, c.it, k)) << "chain " << k;
    }
}

// An index made again follows the matrix as it then stands (nothing of the first is kept); a
// forgotten index, or one for a count above the matrix's rows, is not held.
TEST(ChainRows, MadeAgainFromTheMatrixAsItStands)
{
    ResultsRun f;
    auto& m = f.sc->tmr03.tmr;
    m(1, 1) = 1, m(1, 3) = -1, m(2, 2) = 1;
    core::ChainRows rows;
    rows.make(m, 3);
    EXPECT_EQ(indexed(rows, 1), (Members{{1, 1}, {3, -1}}));
    m(1, 3) = 0, m(1, 2) = 2, m(2, 2) = 0, m(3, 1) = -1;
    rows.make(m, 3);
    EXPECT_EQ(indexed(rows, 1), (Members{{1, 1}, {2, 2}}));
    EXPECT_EQ(indexed(rows, 2), Members{});
    EXPECT_EQ(indexed(rows, 3), (Members{{1, -1}}));
    rows.forget();
    EXPECT_FALSE(rows.holds(3));
    rows.make(m, core::ChainRows::kRows + 1);
    EXPECT_FALSE(rows.holds(core::ChainRows::kRows + 1));
}

}  // namespace
