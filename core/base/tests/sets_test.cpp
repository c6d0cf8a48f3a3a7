// Tests of the set searches over 16-bit lists.
#include "core/base/sets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using List = std::vector<std::int16_t>;

// Pins down the results of the searches over 16-bit lists: positions count from 1, 0 means not
// found, and the count passed in, not the size of the vector, limits the search. A count of zero
// or below gives 0.
TEST(Sets, EmptyListGivesZeroEverywhere)
{
    List l = {1, 2, 3};
    EXPECT_EQ(core::isinset(1, l, 0), 0);
    EXPECT_EQ(core::isinsetback(1, l, -1), 0);
    EXPECT_EQ(core::get2ndinset(1, l, 0), 0);
    EXPECT_EQ(core::issetisunic(l, 0), 0);
    EXPECT_EQ(core::isinset2keys(1, 1, l, l, 0), 0);
}

TEST(Sets, FirstAndLastPosition)
{
    List l = {3, 8, 3};
    EXPECT_EQ(core::isinset(3, l, 3), 1);
    EXPECT_EQ(core::isinsetback(3, l, 3), 3);
    EXPECT_EQ(core::isinset(8, l, 1), 0);  // only entries 1..n take part
}

TEST(Sets, SecondOccurrence)
{
    List l = {4, 9, 4, 4};
    EXPECT_EQ(core::get2ndinset(4, l, 4), 3);
    // The 9 occurs once, so there is no second position to return.
    EXPECT_EQ(core::get2ndinset(9, l, 4), 0);
}

TEST(Sets, TwoKeys)
{
    List l1 = {2, 2}, l2 = {4, 5};
    // Both keys must match at one position: (2,4) at 1 fails on the second key, (2,5) at 2 fits.
    EXPECT_EQ(core::isinset2keys(2, 5, l1, l2, 2), 2);
    EXPECT_EQ(core::isinset2keys(2, 6, l1, l2, 2), 0);
}

TEST(Sets, RepeatedValue)
{
    EXPECT_EQ(core::issetisunic(List{1, 2, 3}, 3), 0);
    EXPECT_EQ(core::issetisunic(List{5, 7, 7, 5}, 4), 4);  // the 5 at 1 repeats at 4
}

TEST(Sets, Int4)
{
    std::vector<std::int32_t> l = {100000, 7};
    EXPECT_EQ(core::isinset_int4(7, l, 2), 2);
}

}  // namespace
