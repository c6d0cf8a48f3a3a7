// Tests of the core's data blocks: initial values and the bounds-check stop.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include "core/base/com_bin.h"
#include "core/base/com_dwg.h"
#include "core/base/com_ttr.h"
#include "core/base/tvl_common.h"

namespace {

TEST(DataBlocks, InitialValuesAreTheDeclaredOnes)
{
    core::com_ttr ttr;
    EXPECT_EQ(ttr.tcol[1], 1);
    EXPECT_EQ(ttr.tcol[3], 5);
    EXPECT_EQ(ttr.tcol[13], 8);
    EXPECT_EQ(ttr.tcol[14], 0);
    EXPECT_EQ(ttr.nop[4], -1);
    EXPECT_EQ(ttr.subnop[4], -77);

    core::tvl_common common;
    EXPECT_EQ(common.rootsurftype[0], -1);
    EXPECT_EQ(common.rootsurftype[9], -1);
    EXPECT_EQ(common.tkrline[502], -7);
    EXPECT_EQ(common.kcol[9], 9);
    EXPECT_EQ(common.tcol2[7], 8);
    EXPECT_EQ(common.tcol2[11], 7);
    EXPECT_EQ(common.prinrez, 1);
    EXPECT_EQ(common.debug_val, 21);
    EXPECT_EQ(common.pgmpar[10].size(), 130u);

    core::com_dwg dwg;
    EXPECT_EQ(dwg.kdwg[1000].size(), 100u);
    EXPECT_EQ(dwg.nvxbase(8000, 3), 0);

    core::com_bin bin;
    EXPECT_EQ(bin.tvlstep, core::kStepStart);
}

TEST(DataBlocksDeathTest, IndexAboveTheBoundStopsWithStatus2)
{
    core::com_ttr ttr;
    EXPECT_STOP(ttr.nomhard[401] = 1.0f, 2, "index 401 outside 1..400 of array nomhard");
}

TEST(DataBlocksDeathTest, IndexBelowTheBoundStopsWithStatus2)
{
    core::com_dwg dwg;
    EXPECT_STOP(dwg.nvxkh(0, 1) = 1, 2, "outside 1..500 of array nvxkh");
}

}  // namespace
