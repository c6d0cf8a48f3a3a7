// servicebase/tests/utils_test.cpp: value utilities.
#include "servicebase/tvl_utils.h"

#include <gtest/gtest.h>

namespace {

using tvl::TIntArray;

// Pins down the value utilities of tvl_utils.h: reading and formatting numbers, integer lists,
// index-carrying sorts, set lookup and text padding. Number reading is driven by tables through
// parameterized tests, the rest by direct calls with literal results. The tables pass -1 as the
// default, so an expected -1 means that the text was refused. Most direct tests use independent
// values, but IntegerLists carries one array through several calls, so their order matters.
struct IntCase {
    const char* name;
    const char* text;
    std::int32_t expected;
};
// Empty and blank texts read as 0, not as the default. A leading blank is accepted and a trailing
// one refused. 4294967296 is 2 to the power 32 and would wrap to 0 in 32 bits, so the expected -1
// shows that the range is checked.
const IntCase kInts[] = {
    {"empty_is_zero", "", 0},       {"blanks_are_zero", "   ", 0}, {"plain", "12", 12},    {"leading_blank", " 12", 12},
    {"trailing_blank", "12 ", -1},  {"letter", "12a", -1},         {"negative", "-7", -7}, {"plus", "+7", 7},
    {"overflow", "4294967296", -1}, {"real", "1.5", -1},
};
class StrToInt : public testing::TestWithParam<IntCase> {};
TEST_P(StrToInt, Reads) { EXPECT_EQ(tvl::StrToIntDefTVL(GetParam().text, -1), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Utils, StrToInt, testing::ValuesIn(kInts),
                         [](const auto& info) { return std::string(info.param.name); });

struct FloatCase {
    const char* name;
    const char* text;
    double expected;
};
// Unlike the integer reader, this one accepts a trailing blank: "12 " gives 12 here and the
// default there.
const FloatCase kFloats[] = {
    {"empty_is_zero", "", 0},
    {"blanks_are_zero", "  ", 0},
    {"point", "2.5", 2.5},
    {"comma_is_refused", "2,5", -1},
    {"trailing_blank", "12 ", 12},
    {"leading_blank", " 12", 12},
    {"exponent", "1.5e2", 150},
    {"leading_point", ".5", 0.5},
    {"plus", "+3", 3},
    {"word", "abc", -1},
    {"infinity_word", "inf", -1},
    {"negative", "-0.25", -0.25},
};
class StrToFloat : public testing::TestWithParam<FloatCase> {};
TEST_P(StrToFloat, Reads) { EXPECT_DOUBLE_EQ(tvl::StrToFloatDefTVL(GetParam().text, -1), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Utils, StrToFloat, testing::ValuesIn(kFloats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utils, FloatToStrUsesThePictureAndAPoint)
{
    EXPECT_EQ(tvl::FloatToStrTVL(2.5), "2.50");
    // A half rounds away from zero: 2.5 is exact in binary, and rounding halves to even would give
    // "2".
    EXPECT_EQ(tvl::GetFloatStr(2.5f, 0), "3");
    EXPECT_EQ(tvl::GetFloatStr(2.5f, 3), "2.500");
}

TEST(Utils, IntegerLists)
{
    TIntArray a;
    // The starred item is left out of both the array and the returned count.
    EXPECT_EQ(tvl::GetIntArrFromStrList("1, 2*, 3", a), 2);
    EXPECT_EQ(a, (TIntArray{1, 3}));
    // A negative result is minus the position of the offending item, counted from 1; here the
    // second item is no number, and in the next call it is empty.
    EXPECT_EQ(tvl::GetIntArrFromStrList("1,x,3", a), -2);
    EXPECT_EQ(tvl::GetIntArrFromStrList("1,,2147483647", a), -2);
    EXPECT_EQ(tvl::GetIntArrFromStrList("1,2,3", a, 2), -3);  // beyond the caller's room
    EXPECT_EQ(tvl::GetStrListFromIntArr({1, 2, 3}), "1,2,3");
    EXPECT_EQ(tvl::GetStrListFromIntArr({}), "");
    // The expected length 3 builds on what the preceding call with room for two left in the array,
    // so moving these lines changes the result.
    const int n = tvl::dynArrAdd(a, 9);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(a.back(), 9);
    // The result is flat, two entries a range. A lone number is its own begin and end, and the
    // minus of -1000 is read as a sign.
    EXPECT_EQ(tvl::Get_Begin_End_IntPairArr_fromStrList("-1000,15..35,75", ","),
              (tvl::TStrArr{"-1000", "-1000", "15", "35", "75", "75"}));
}

TEST(Utils, SortsCarryTheIndex)
{
    TIntArray v{3, 1, 2, 1}, idx{0, 1, 2, 3};
    tvl::SortIntArr(v, idx, 4);
    EXPECT_EQ(v, (TIntArray{1, 1, 2, 3}));
    // The equal ones keep their original order, index 1 before index 3, so the sort must be
    // stable.
    EXPECT_EQ(idx, (TIntArray{1, 3, 2, 0}));
    std::vector<float> r{3.0f, 1.0f, 2.0f};
    TIntArray keys;
    tvl::BubbleSortSingle(r, keys, 3);
    // The keys are positions counted from 1 in ascending order of value: the least value, 1.0,
    // stands second.
    EXPECT_EQ(keys, (TIntArray{2, 3, 1}));
    std::vector<float> s{2.0f, 1.0f, 2.0f, 0.5f};
    TIntArray sidx{10, 11, 12, 13};
    tvl::SortSingleArr(s, sidx, 3);  // only the first three
    EXPECT_EQ(s, (std::vector<float>{1.0f, 2.0f, 2.0f, 0.5f}));
    // 0.5 is the least value but lies past the count of 3, so it and its index 13 stay put; the
    // equal 2.0 values keep 10 before 12.
    EXPECT_EQ(sidx, (TIntArray{11, 10, 12, 13}));
}

TEST(Utils, Membership)
{
    const TIntArray a{5, 7, 7};
    // Of the two sevens the first is reported, as 2 counted from 1 here and as 1 counted from 0 by
    // IsInSet0.
    EXPECT_EQ(tvl::IsInSet1(7, a, 0, tvl::NotFindInSet), 2);
    EXPECT_EQ(tvl::IsInSet0(7, a, 0, tvl::NotFindInSet), 1);
    EXPECT_EQ(tvl::IsInSet1(9, a, 0, tvl::NotFindInSet), tvl::NotFindInSet);
    EXPECT_EQ(tvl::IsInSet0(9, a, 0, tvl::NotFindInSet), tvl::NotFindInSet);
    EXPECT_EQ(tvl::IsInSet1(7, a, 3, 3), 3);
    EXPECT_EQ(tvl::IsInSetStr("b", {"a", "b"}, 0, tvl::NotFindInSet), 2);
    EXPECT_EQ(tvl::IsInSetStr("B", {"a", "b"}, 0, tvl::NotFindInSet), tvl::NotFindInSet);
}

TEST(Utils, TextsPaddedTrimmedAndSplit)
{
    EXPECT_EQ(tvl::LeftPad("7", 3), "  7");
    EXPECT_EQ(tvl::LeftPad("7", 3, "0"), "007");
    EXPECT_EQ(tvl::LeftPad("1234", 3), "1234");
    EXPECT_EQ(tvl::TrimLeadingZeros("007.50"), "7.50");
    // The last zero before the end stays, so a number never becomes an empty text.
    EXPECT_EQ(tvl::TrimLeadingZeros("000"), "0");
    EXPECT_EQ(tvl::TrimLeadingZeros("-.5"), "-0.5");
    EXPECT_EQ(tvl::TrimLeadingZeros("+012"), "12");
    EXPECT_EQ(tvl::TrimLeadingZeros("+012", true), "+12");
    EXPECT_TRUE(tvl::IsCommaValueStr_IsEmpty(" , ,"));
    EXPECT_FALSE(tvl::IsCommaValueStr_IsEmpty(",1"));
    // The position counts from 1 and may fall anywhere in the word; position 4 is the blank and
    // gives an empty text.
    EXPECT_EQ(tvl::GetWORDfromText("abc def", 2), "abc");
    EXPECT_EQ(tvl::GetWORDfromText("abc def", 5), "def");
    EXPECT_EQ(tvl::GetWORDfromText("abc def", 4), "");
    EXPECT_EQ(tvl::GetWORDfromText("ось вал", 6), "вал");  // positions count characters
    EXPECT_EQ(tvl::_1("Ød"), "Ø");
    EXPECT_EQ(tvl::_1(""), "");
    EXPECT_EQ(tvl::DateToStrTVL(2026, 3, 7), "07.03.2026");
}

TEST(Utils, FixedWidthWithPlus)
{
    EXPECT_EQ(tvl::FloatToFixedStr(1.5f, 6, 2), "  1.50");
    EXPECT_EQ(tvl::FloatToFixedStr(1.5f, 6, 2, true), " +1.50");
    EXPECT_EQ(tvl::FloatToFixedStr(-1.5f, 6, 2, true), " -1.50");
    // The digits already fill the width of 4, so the plus is dropped rather than the field
    // widened.
    EXPECT_EQ(tvl::FloatToFixedStr(1.5f, 4, 2, true), "1.50");
}

}  // namespace
