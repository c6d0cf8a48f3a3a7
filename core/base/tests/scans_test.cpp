// Tests of the scans that read a table without a check per element: a row of a two-index
// array, and the chain pairs a closing link is found in (also past their list's end); the
// indexes behind the chain and surface look-ups follow every change of their lists.
#include <gtest/gtest.h>

#include "core/base/fixed_array.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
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

TEST_F(ChainPairs, LookUpsFollowChangesOfTheListsAndCounts)
{
    auto& t = ctx_->ttr;
    ctx_->common.ik = 2;
    t.iz = 1;
    t.iv[1] = 4, t.iv[2] = 11, t.iv[3] = 6, t.iv[4] = 12;
    t.vd[1] = 9, t.vd[2] = 21;
    std::int16_t kind = -5;
    ASSERT_EQ(core::gettmri(*ctx_, 6, kind), 12);
    ASSERT_EQ(core::gettmri(*ctx_, 9, kind), 21);
    // After the look-ups: a pair rewritten, a new first pair for a chain, a pair added with the count.
    t.iv[3] = 8;
    t.iv[1] = 9, t.iv[2] = 15;
    t.vd[3] = 5, t.vd[4] = 22;
    t.iz = 2;
    struct Case {
        short edge, link, kind;
    };
    for (const Case c : {Case{8, 12, 0}, Case{9, 15, 0}, Case{5, 22, 1}}) {
        EXPECT_EQ(core::gettmri(*ctx_, c.edge, kind), c.link) << c.edge;
        EXPECT_EQ(kind, c.kind) << c.edge;
    }
    // A chain taken out of the list (by a fill, then by a count) is no longer found.
    t.vd.fill(0);
    ctx_->common.ik = 1;
    EXPECT_STOP(core::gettmri(*ctx_, 5, kind), 243, "");
    EXPECT_STOP(core::gettmri(*ctx_, 8, kind), 243, "");
}

TEST(SurfaceDirections, LookUpsFollowChangesOfTheList)
{
    core::tvl_preread pr;
    auto& list = pr.savedsurflistcurrdir;
    list(1, 1) = 3, list(1, 2) = 1;
    list(2, 1) = 5, list(2, 2) = 2;
    pr.savedsurflistcurrdirsize = 2;
    ASSERT_EQ(core::getdirbysurf(pr, 5), 2);
    ASSERT_EQ(core::getdirbysurf(pr, 7), -7);
    // After the look-ups: a direction and a surface rewritten, a row added, a row put first.
    list(2, 2) = 3;
    EXPECT_EQ(core::getdirbysurf(pr, 5), 3);
    list(1, 1) = 7;
    EXPECT_EQ(core::getdirbysurf(pr, 3), -7);
    EXPECT_EQ(core::getdirbysurf(pr, 7), 1);
    list(3, 1) = 3, list(3, 2) = 2;
    EXPECT_EQ(core::getdirbysurf(pr, 3), -7);  // past the size
    pr.savedsurflistcurrdirsize = 3;
    EXPECT_EQ(core::getdirbysurf(pr, 3), 2);
    list(1, 1) = list(3, 1) = 5;  // the first row holding a surface gives its direction
    EXPECT_EQ(core::getdirbysurf(pr, 5), 1);
    EXPECT_EQ(core::savedsurfrow(pr, 5), 1);
    list.fill(0);
    EXPECT_EQ(core::getdirbysurf(pr, 5), -7);
    // A size past the list's end stops at its end once no row inside holds the surface.
    pr.savedsurflistcurrdirsize = 1011;
    EXPECT_EQ(core::getdirbysurf(pr, 0), 0);
    EXPECT_STOP((void)core::getdirbysurf(pr, 4), 2, "index 1011 outside 1..1010 of array savedsurflistcurrdir");
}

}  // namespace
