// mainwin/tests/grid_columns_test.cpp: every column of the four table grids has its title and
// width, and the stages grid hides only columns it has.
#include "mainwin/tvl_grid_columns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tvl;

TEST(GridColumns, EachGridNamesEveryColumnItHas)
{
    for (int g = 0; g < kMainGridCount; ++g) {
        const auto& cols = gridColumns(g);
        // A column without its entry would stay without title in the header and in the chooser.
        ASSERT_EQ(int(cols.size()), kGridColCounts[std::size_t(g)]) << "grid " << g;
        // Column 0 holds the row numbers and has no title; every other column has one.
        EXPECT_EQ(std::string(cols.front().header), "") << "grid " << g;
        for (std::size_t c = 1; c < cols.size(); ++c) {
            EXPECT_FALSE(std::string(cols[c].header).empty()) << "grid " << g << " column " << c;
            EXPECT_GE(cols[c].width, 0) << "grid " << g << " column " << c;
        }
    }
}

TEST(GridColumns, HiddenStageColumnsLieInsideTheStagesGrid)
{
    const auto& pln = gridColumns(3);
    for (int c : kHiddenPlnColumns) {
        ASSERT_GT(c, 0);
        ASSERT_LT(c, int(pln.size()));
    }
}

}  // namespace
