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
#include <type_traits>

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

// Arrays of texts with a short initial value are made several elements at a time: what was
// written stays, whatever the order of writes, copies and fills, up to the last element.
class ShortTextsMadeAhead : public ::testing::TestWithParam<const char*> {};
TEST_P(ShortTextsMadeAhead, KeepWhatWasWritten)
{
    using Row = core::FixedArray<std::string, 1, 70>;
    const std::string init = GetParam();
    Row row("row", init);
    for (long i = 1; i <= 3; ++i) row[i] = "w" + std::to_string(i);
    row[40] = "far";
    row[70] = "last";
    Row reachedLess("less", init);
    reachedLess[2] = "other";
    Row copy(row);
    for (long i = 1; i <= 70; ++i) {
        const std::string expected = i <= 3 ? "w" + std::to_string(i) : i == 40 ? "far" : i == 70 ? "last" : init;
        EXPECT_EQ(row[i], expected) << i;
        EXPECT_EQ(copy[i], expected) << i;
    }
    row = reachedLess;
    for (long i = 1; i <= 70; ++i) EXPECT_EQ(row[i], i == 2 ? "other" : init) << i;
    copy.fill("f");
    copy[5] = "g";
    for (long i = 1; i <= 70; ++i) EXPECT_EQ(copy[i], i == 5 ? "g" : "f") << i;
}
// Empty, short, just fitting in the text itself, and too long for it.
INSTANTIATE_TEST_SUITE_P(Initial, ShortTextsMadeAhead,
                         ::testing::Values("", " ", "123456789012345", "1234567890123456"));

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

// Arrays of plain values that start at zero, below and above the size from which they are pages
// of their own: every element reads zero until written, and fills, copies and assignments
// between the two kinds read as the elements do.
template <class Big, class Small>
void zeroArraysBehaveAlike()
{
    Big big("big");
    Small small("small");
    using V = std::remove_cvref_t<decltype(big[1])>;
    static_assert(sizeof(big[1]) * Big::size() >= core::detail::kZeroPagesFrom);
    static_assert(sizeof(small[1]) * Small::size() < core::detail::kZeroPagesFrom);
    for (long i = 1; i <= Big::size(); i += 997) EXPECT_EQ(big[i], V(0)) << i;
    EXPECT_EQ(big[Big::size()], V(0));
    EXPECT_EQ(small[Small::size()], V(0));
    big[Big::size()] = V(9);
    big[1] = V(-4);
    Big copy(big);
    EXPECT_EQ(copy[Big::size()], V(9));
    EXPECT_EQ(copy[1], V(-4));
    EXPECT_EQ(copy[2], V(0));
    copy[1] = V(5);
    EXPECT_EQ(big[1], V(-4));  // a copy has its own elements
    Big other("other");
    other = big;
    EXPECT_EQ(other[Big::size()], V(9));
    EXPECT_EQ(other.data()[0], V(-4));
    big.fill(V(3));
    EXPECT_EQ(big[Big::size() / 2], V(3));
    EXPECT_EQ(other[Big::size() / 2], V(0));
    big.fill(V(0));
    EXPECT_EQ(big[Big::size()], V(0));
    small[7] = V(2);
    small.fill(10, 12, V(1));
    EXPECT_EQ(small[7], V(2));
    EXPECT_EQ(small[11], V(1));
    EXPECT_EQ(small[13], V(0));
}

TEST(DataBlocks, ZeroArraysOfEverySizeReadAsWritten)
{
    zeroArraysBehaveAlike<core::FixedArray<short, 1, 32000>, core::FixedArray<short, 1, 100>>();
    zeroArraysBehaveAlike<core::FixedArray<float, 1, 40000>, core::FixedArray<float, 1, 1000>>();
    core::FixedArray2<int, 0, 399, 1, 100> table("table");
    EXPECT_EQ(table(399, 100), 0);
    table(200, 50) = 8;
    EXPECT_EQ(table.row(200)[49], 8);
    EXPECT_EQ(table(0, 1), 0);
}

// The large arrays take their pages from one reserve; an array given back leaves its pages to
// the next array of its size, which must still read zero (or its initial value) everywhere.
TEST(DataBlocks, PagesGivenBackReadAsNewForTheNextArray)
{
    // A size no other test uses, filled whole (on the large pages) or only at its start (on
    // small pages); each part hands the pages given back to the next array of its own kind.
    using Zeros = core::FixedArray<int, 1, 30011>;
    for (const core::Fill fill : {core::Fill::whole, core::Fill::sparse}) {
        const auto kind = fill == core::Fill::whole ? core::detail::Pages::large : core::detail::Pages::small;
        const int* first = nullptr;
        {
            Zeros a("a", 0, fill);
            first = a.data();
            EXPECT_TRUE(core::detail::in_page_reserve(first, kind));
            for (long i = 1; i <= Zeros::size(); i += 7) a[i] = static_cast<int>(i);
            a[Zeros::size()] = -1;
        }
        Zeros b("b", 0, fill);
        EXPECT_EQ(b.data(), first);  // the pages given back were taken again
        for (long i = 1; i <= Zeros::size(); ++i) ASSERT_EQ(b[i], 0) << i;
    }
    // An array of the same size but the other kind does not take them.
    const int* whole = nullptr;
    {
        Zeros a("a", 0, core::Fill::whole);
        whole = a.data();
        a[1] = 5;
    }
    Zeros sparse("s");
    EXPECT_NE(sparse.data(), whole);
    EXPECT_TRUE(core::detail::in_page_reserve(sparse.data(), core::detail::Pages::small));
    EXPECT_EQ(sparse[1], 0);

    using Small = core::FixedArray<short, 1, 1013>;  // packed between the large ones
    static_assert(sizeof(short) * Small::size() < core::detail::kZeroPagesFrom);
    const short* packed = nullptr;
    {
        Small a("a");
        packed = a.data();
        EXPECT_TRUE(core::detail::in_page_reserve(packed, core::detail::Pages::large));
        for (long i = 1; i <= Small::size(); ++i) a[i] = 7;
    }
    Small c("c");
    EXPECT_EQ(c.data(), packed);
    for (long i = 1; i <= Small::size(); ++i) ASSERT_EQ(c[i], 0) << i;

    using Texts = core::FixedArray<std::string, 1, 3001>;
    const std::string* texts = nullptr;
    {
        Texts t("t", "ab");
        EXPECT_TRUE(core::detail::in_page_reserve(&t[1], core::detail::Pages::small));
        for (long i = 1; i <= Texts::size(); ++i) t[i] = std::string(40, 'x');
        texts = t.data();
    }
    Texts u("u", "cd");
    EXPECT_EQ(u.data(), texts);
    for (long i = Texts::size(); i >= 1; --i) ASSERT_EQ(u[i], "cd") << i;
}

// Large arrays of texts and records: every element reads as its initial value until written,
// also far beyond the ones reached so far, and a copy has elements of its own.
TEST(DataBlocks, LargeArraysOfTextsReadTheirInitialValueUntilWritten)
{
    using Big = core::FixedArray<std::string, 0, 8000>;
    static_assert(sizeof(std::string) * Big::size() >= core::detail::kZeroPagesFrom);
    Big big("big", std::string(100, ' '));
    EXPECT_TRUE(core::detail::in_page_reserve(&big[0], core::detail::Pages::small));
    big[5] = "five";
    EXPECT_EQ(big[8000], std::string(100, ' '));
    EXPECT_EQ(big[4], std::string(100, ' '));
    EXPECT_EQ(big[5], "five");
    Big copy(big);
    copy[5] = "other";
    EXPECT_EQ(big[5], "five");
    EXPECT_EQ(copy[7999], std::string(100, ' '));
}

TEST(DataBlocksDeathTest, OutsideTheBoundsOfALargeArrayOfTextsStops)
{
    core::FixedArray<std::string, 1, 4000> texts("bigtexts");
    EXPECT_STOP(texts[4001] = "x", 2, "index 4001 outside 1..4000 of array bigtexts");
    EXPECT_STOP(texts[0] = "x", 2, "index 0 outside 1..4000 of array bigtexts");
}

TEST(DataBlocksDeathTest, AboveTheBoundOfAZeroPagesArrayStops)
{
    core::FixedArray<short, 1, 32000> big("bigscratch");
    EXPECT_STOP(big[32001] = 1, 2, "index 32001 outside 1..32000 of array bigscratch");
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
