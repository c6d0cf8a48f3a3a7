// Tests of the scans that read a table without a check per element: a row of a two-index
// array, and the chain pairs a closing link is found in (also past their list's end).
#include <gtest/gtest.h>

#include "core/base/fixed_array.h"
#include "core/base/tvl_literals.h"
#include "core/base/tests/expect_stop.h"
#include "core/base/tests/run_fixture.h"

namespace {

TEST(FixedArrayRow, HoldsTheRowInOrderAndChecksItsIndex)
{
    core::FixedArray2<short, 1, 4, 2, 5> table("table", -1);
    for (long i = 1; i <= 4; ++i)
        for (long j = 2; j <= 5; ++j) table(i, j) = short(10 * i + j);
    const short* row = table.row(3);
    ASSERT_EQ(table.row_length, 4);
    EXPECT_EQ(row[0], 32);
    EXPECT_EQ(row[3], 35);
    EXPECT_STOP((void)table.row(5), 2, "index 5 outside 1..4 of array table");
    EXPECT_STOP((void)table.row(0), 2, "index 0 outside 1..4 of array table");
    // A row of texts is made whole before it is read.
    core::FixedArray2<std::string, 1, 3, 1, 3> texts("texts", "x");
    const std::string* last = texts.row(3);
    EXPECT_EQ(last[2], "x");
}

class ChainPairs : public testing_run::RunTest {};

TEST_F(ChainPairs, FirstPairOfTheChainDrawingBeforeAllowance)
{
    auto& t = ctx_->ttr;
    ctx_->common.ik = 3;
    t.iz = 2;
    // Chains 4, 7, 7 with drawing links; chains 7 and 9 with allowances.
    const short iv[] = {4, 11, 7, 12, 7, 13}, vd[] = {7, 21, 9, 22};
    for (long k = 1; k <= 6; ++k) t.iv[k] = iv[k - 1];
    for (long k = 1; k <= 4; ++k) t.vd[k] = vd[k - 1];
    struct Case {
        short edge, link, kind;
    };
    for (const Case c : {Case{4, 11, 0}, Case{7, 12, 0}, Case{9, 22, 1}}) {
        std::int16_t kind = -5;
        EXPECT_EQ(core::gettmri(*ctx_, c.edge, kind), c.link) << c.edge;
        EXPECT_EQ(kind, c.kind) << c.edge;
    }
    // A pair past the counts is not looked at: the chain has no closing link (an internal error).
    t.iv[7] = 5, t.iv[8] = 14;
    std::int16_t kind = 0;
    EXPECT_STOP(core::gettmri(*ctx_, 5, kind), 243, "");
}

TEST_F(ChainPairs, ACountPastTheListStopsAtItsEnd)
{
    ctx_->common.ik = 3501;  // the list holds 3500 pairs
    std::int16_t kind = 0;
    EXPECT_STOP(core::gettmri(*ctx_, 5, kind), 2, "index 7001 outside 1..7000 of array iv");
}

}  // namespace
