// Tests of the core's data blocks: initial values and the bounds-check stop.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include "core/base/com_bin.h"
#include "core/base/com_dwg.h"
#include "core/base/com_ttr.h"
#include "core/base/fixed_array.h"
#include "core/base/tvl_common.h"

#include <functional>
#include <ostream>
#include <string>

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

// Elements are made when first reached; whatever the order of reads, writes, fills and copies,
// every element reads as if the whole array had been made from its initial value at the start.
using Texts = core::FixedArray<std::string, 1, 100>;
struct ElementCase {
    const char* name;
    std::function<void(Texts&, Texts&)> steps;  ///< on two arrays made with "a" and "b"
    std::function<std::string(long)> expectedFirst;
};
void PrintTo(const ElementCase& c, std::ostream* os) { *os << c.name; }
class FixedArrayElements : public ::testing::TestWithParam<ElementCase> {};
TEST_P(FixedArrayElements, ReadAsIfAllWereMadeAtTheStart)
{
    Texts first("first", "a");
    Texts second("second", "b");
    GetParam().steps(first, second);
    for (long i = 100; i >= 1; --i) EXPECT_EQ(first[i], GetParam().expectedFirst(i)) << i;
    const Texts copy(first);
    const std::string* data = copy.data();
    for (long i = 1; i <= 100; ++i) EXPECT_EQ(data[i - 1], GetParam().expectedFirst(i)) << i;
}
INSTANTIATE_TEST_SUITE_P(Steps, FixedArrayElements,
                         ::testing::Values(ElementCase{"Untouched", [](Texts&, Texts&) {},
                                                       [](long) { return std::string("a"); }},
                                           ElementCase{"WrittenInTheMiddle", [](Texts& f, Texts&) { f[50] = "x"; },
                                                       [](long i) { return std::string(i == 50 ? "x" : "a"); }},
                                           ElementCase{"FilledAfterAWrite",
                                                       [](Texts& f, Texts&) {
                                                           f[10] = "x";
                                                           f.fill("c");
                                                           f[20] = "y";
                                                       },
                                                       [](long i) { return std::string(i == 20 ? "y" : "c"); }},
                                           ElementCase{"AssignedFromAnArrayReachedFurther",
                                                       [](Texts& f, Texts& s) {
                                                           f[5] = "x";
                                                           s[80] = "y";
                                                           f = s;
                                                       },
                                                       [](long i) { return std::string(i == 80 ? "y" : "b"); }},
                                           ElementCase{"AssignedFromAnArrayReachedLess",
                                                       [](Texts& f, Texts& s) {
                                                           f[90] = "x";
                                                           s[3] = "y";
                                                           f = s;
                                                       },
                                                       [](long i) { return std::string(i == 3 ? "y" : "b"); }},
                                           ElementCase{"ReadThroughAConstView",
                                                       [](Texts& f, Texts&) {
                                                           const Texts& view = f;
                                                           EXPECT_EQ(view[70], "a");
                                                           f[100] = "z";
                                                       },
                                                       [](long i) { return std::string(i == 100 ? "z" : "a"); }}),
                         [](const auto& i) { return std::string(i.param.name); });

// Plain values with an initial value other than zero, in two dimensions.
TEST(DataBlocks, PlainValuesKeepTheirInitialValueUntilWritten)
{
    core::FixedArray2<short, 1, 50, 1, 3> table("table", -7);
    table(40, 2) = 5;
    EXPECT_EQ(table(50, 3), -7);
    EXPECT_EQ(table(1, 1), -7);
    EXPECT_EQ(table(40, 2), 5);
    table.fill(3);
    EXPECT_EQ(table(45, 1), 3);
    EXPECT_EQ(table(40, 2), 3);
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
