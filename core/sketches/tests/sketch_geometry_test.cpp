// Tests of the geometry, set and sort routines of the sketches.
#include "core/sketches/sketch_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/sketches/contourdefs.h"

namespace core {
namespace {

// Checks the bit-set, sorting, segment and line routines of the sketches against small hand-worked
// values; the tests share no state. The index sort is also compared with a plain bubble sort
// written out in its test, because equal keys must keep their order. The last test joins two
// routines: the cone keys are built first and then drive the index sort.
TEST(SketchGeometry, TestsetAndAddset)
{
    EXPECT_TRUE(testset(0, 0));
    // An empty wanted set is contained in any set; 48 is 16 + 32, so 16 alone does not contain it.
    EXPECT_TRUE(testset(123, 0));
    EXPECT_TRUE(testset(48, 48));
    EXPECT_FALSE(testset(16, 48));
    EXPECT_EQ(addset(1, 4), 5);
}

TEST(SketchGeometry, TraceOfTwoSets)
{
    // In binary 1100 and 1010: common bits 1000 = 8, united 1110 = 14, differing 0110 = 6.
    EXPECT_EQ(addset1(12, 10), "AND:     8 OR:    14 XOR:     6");
    EXPECT_EQ(addset1(0, 0), "AND:     0 OR:     0 XOR:     0");
}

TEST(SketchGeometry, BubbleSortByValueKeepsEqualValuesInOrder)
{
    std::vector<std::int16_t> v = {5, -3, 3, -1, 5};
    bublesort(v, 4);  // the fifth value is not part of the list
    EXPECT_EQ(v, (std::vector<std::int16_t>{-3, -1, 3, 5, 5}));
}

TEST(SketchGeometry, IndexSortKeepsEqualKeysInOrderAndLeavesTheRest)
{
    // Against the pairwise swaps of a bubble sort, over lists with many equal keys, in order,
    // reversed and shuffled; the entries past n stay.
    std::uint32_t seed = 12345;
    // The comma first advances the seed, which wraps modulo 2^32, then yields a value from -3 to
    // 3. The fixed start repeats the same lists on each run, and seven possible values make ties
    // frequent.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 16) % 7) - 3; };
    for (int n : {0, 1, 2, 3, 17, 64, 200}) {
        for (int shape = 0; shape < 4; ++shape) {
            std::vector<std::int32_t> keys;
            std::vector<std::int16_t> index;
            for (int j = 0; j < n + 2; ++j) {
                // Shape 1 rises in groups of three equal keys, shape 2 falls. For n = 3 shape 2
                // gives 3, 2, 1, 0, -1: the two extra keys are smaller than the rest, so a sort
                // running past n would pull them forward.
                keys.push_back(shape == 0 ? next() : shape == 1 ? j / 3 : shape == 2 ? n - j : next() * 1000);
                index.push_back(static_cast<std::int16_t>(j + 1));
            }
            std::vector<std::int32_t> expectKeys = keys;
            std::vector<std::int16_t> expectIndex = index;
            // Only a strictly smaller key is swapped, so equal keys never pass each other and the
            // expected order is stable. With n 0 or 1 no pass runs.
            for (int i = n - 1; i >= 1; --i)
                for (int j = 1; j <= i; ++j)
                    if (expectKeys[std::size_t(j)] < expectKeys[std::size_t(j - 1)]) {
                        std::swap(expectKeys[std::size_t(j - 1)], expectKeys[std::size_t(j)]);
                        std::swap(expectIndex[std::size_t(j - 1)], expectIndex[std::size_t(j)]);
                    }
            bublesort_index(keys, index, n);
            EXPECT_EQ(keys, expectKeys) << n << " " << shape;
            EXPECT_EQ(index, expectIndex) << n << " " << shape;
        }
    }
}

TEST(SketchGeometry, OverlapInDrawingUnits)
{
    // Two horizontal segments on one line sharing an end overlap; within 0.00001 counts as one line.
    EXPECT_TRUE(isoverlay2dlines1(0, 5, 10, 5, 10, 5.000005f, 20, 5.000005f));
    // The gap of 0.001 between x 10 and 10.001 is beyond the tolerance.
    EXPECT_FALSE(isoverlay2dlines1(0, 5, 10, 5, 10.001f, 5, 20, 5));
    // Vertical: the second inside the first only when swapped is found without the flag.
    EXPECT_TRUE(isoverlay2dlines1(2, 0, 2, 1, 2, -5, 2, 5));
    // Neither end of -5 to 5 lies within 0 to 1, so with the flag set the covering segment goes
    // unnoticed.
    EXPECT_FALSE(isoverlay2dlines1(2, 0, 2, 1, 2, -5, 2, 5, true));
    EXPECT_FALSE(isoverlay2dlines1(0, 0, 0, 1, 1, 0, 1, 1));
}

TEST(SketchGeometry, AttributeTexts)
{
    EXPECT_EQ(getattr(0), "*     ");
    // Bits 1 and 2 together show E in the first column; with bit 1 but not bit 2 it shows R.
    EXPECT_EQ(getattr(3), "E     ");
    EXPECT_EQ(getattr(1 + 8 + 16 + 256), "R TBC ");
    EXPECT_EQ(gettype(4), "CEN");
    EXPECT_EQ(gettype(0), "???");
}

TEST(SketchGeometry, LineIntersection)
{
    // The vertical line is passed first here and second below, as it has no finite slope and both
    // orders must give the same point.
    const Point2 a = lines_intersection2d({2, 0}, {2, 9}, {0, 5}, {7, 5});
    EXPECT_FLOAT_EQ(a.x, 2.0f);
    EXPECT_FLOAT_EQ(a.y, 5.0f);
    const Point2 b = lines_intersection2d({0, 5}, {7, 5}, {2, 0}, {2, 9});
    EXPECT_FLOAT_EQ(b.x, 2.0f);
    EXPECT_FLOAT_EQ(b.y, 5.0f);
    // Both lines have slope 1 and never meet, so both coordinates carry the marker.
    const Point2 c = lines_intersection2d({0, 0}, {1, 1}, {0, 1}, {1, 2});
    EXPECT_FLOAT_EQ(c.x, kNoLineMarker);
    EXPECT_FLOAT_EQ(c.y, kNoLineMarker);
}

TEST(SketchGeometry, SegmentCrossing)
{
    float x = 0, y = 0;
    EXPECT_TRUE(issegmiintersect(0, 0, 2, 2, 0, 2, 2, 0, &x, &y));
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    EXPECT_FALSE(issegmiintersect(0, 0, 2, 0, 2, 0, 2, 5, &x, &y));  // touching end point
    // The marker replaces the 1.0 left by the crossing before; the coordinates are not kept from
    // an earlier call.
    EXPECT_FLOAT_EQ(x, kNoLineMarker);
    EXPECT_FALSE(issegmiintersect(0, 0, 2, 0, 0, 1, 2, 1));  // parallel
}

TEST(SketchGeometry, SegmentEquality)
{
    EXPECT_TRUE(issegmequal(0, 0, 1, 2, 1, 2, 0, 0));
    // This is the other diagonal of the same box, and it counts as equal: the x ends and the y
    // ends match, though they are paired differently.
    EXPECT_TRUE(issegmequal(0, 0, 1, 2, 0, 2, 1, 0));
    EXPECT_FALSE(issegmequal(0, 0, 1, 2, 0, 0, 1, 3));
}

TEST(SketchGeometry, SortByAbsoluteValueKeepsTies)
{
    std::vector<std::int16_t> v = {5, -3, 3, -1};
    bublesortabs(v, 4);
    // -3 stands before 3 because it came first in the input, not because of its sign.
    EXPECT_EQ(v, (std::vector<std::int16_t>{-1, -3, 3, 5}));
}

TEST(SketchGeometry, ConeKeysOrderConeSidesBehind)
{
    const std::vector<std::int16_t> surf = {5, 1003, 7, 2003, 1002, 2002};
    std::vector<std::int32_t> keys;
    std::vector<std::int16_t> index;
    for (std::size_t i = 0; i < surf.size(); ++i) {
        keys.push_back(getconeindexvalue(static_cast<std::int32_t>(i + 1), surf[i]));
        index.push_back(static_cast<std::int16_t>(i + 1));
    }
    // A plain surface keeps its position as key. A cone side gets its last three digits times 1000
    // plus its thousands digit, whatever its position: 2003 gives 3 * 1000 + 2 = 3002. So the two
    // sides of a cone end up side by side, behind the plain surfaces here.
    EXPECT_EQ(keys, (std::vector<std::int32_t>{1, 3001, 3, 3002, 2001, 2002}));
    bublesort_index(keys, index, 6);
    std::vector<std::int16_t> order;
    // The index holds positions counted from 1, hence the minus one.
    for (auto i : index) order.push_back(surf[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(order, (std::vector<std::int16_t>{5, 7, 1002, 2002, 1003, 2003}));
    // The cone number outweighs the side: 150001 against 40002. Such keys exceed 16 bits, which is
    // why they are 32-bit values.
    EXPECT_GT(getconeindexvalue(1, 1150), getconeindexvalue(1, 2040));
    EXPECT_EQ(getconeindexvalue(1, 2199), 199002);
}

}  // namespace
}  // namespace core
