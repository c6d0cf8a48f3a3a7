// Tests of the contour-file line forms and their reader.
#include "core/sketches/contour_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace core {
namespace {

// Checks the text of contour files in both directions: how numbers, headers and segments are
// written, and how the reader takes them back. Reals are compared first with fixed texts and then
// byte for byte with printfReal, a slower reference built on printf, over chosen edge values,
// random values and whole numbers. The line tests build on those number forms, and the last one
// joins lines into a whole file of portions, each a header with its segment count followed by that
// many segments.
struct RealCase {
    const char* name;
    float value;
    const char* text;
};

class CoreRealForm : public ::testing::TestWithParam<RealCase> {};

// The digits include those before the point, so 50 gets seven decimals and -11111 four. A value
// such as 0.05 goes to the exponent form and shows the rounding of its 32-bit value,
// 5.00000007E-02.
TEST_P(CoreRealForm, NineSignificantDigits) { EXPECT_EQ(ctr_real(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Values, CoreRealForm,
    ::testing::Values(RealCase{"fifty", 50.0f, " 50.0000000"}, RealCase{"zero", 0.0f, " 0.000000000"},
                      RealCase{"not_given", -11111.0f, " -11111.0000"}, RealCase{"half", 0.5f, " 0.500000000"},
                      RealCase{"small", 0.05f, " 5.00000007E-02"}, RealCase{"billion", 2.0e9f, " 2.00000000E+09"},
                      RealCase{"negative_small", -0.0625f, " -6.25000000E-02"}),
    [](const auto& info) { return std::string(info.param.name); });

/// The real as the core formatted it with printf: the bytes every earlier contour file holds.
std::string printfReal(float value)
{
    const double v = value;
    const double a = std::fabs(v);
    char buf[64];
    // This test must come before the digit count below: infinity takes the exponent form here,
    // whereas dividing it by ten would never bring it under 1. Zero is excluded and stays in fixed
    // form. NaN fails both comparisons and goes on to the fixed form with nine decimals.
    if (a != 0.0 && (a < 0.1 || a >= 1.0e9)) {
        std::snprintf(buf, sizeof buf, " %.*E", 8, v);
        return buf;
    }
    int int_digits = 0;
    // Counts the digits before the point: 1000000.125 gives 7 and leaves two decimals, while a
    // value below 1 gives 0 and leaves nine.
    for (double t = a; t >= 1.0; t /= 10.0) ++int_digits;
    // At least one decimal is kept, so a nine-digit value such as 999999936 prints as 999999936.0,
    // with ten digits in all.
    std::snprintf(buf, sizeof buf, " %.*f", std::max(9 - int_digits, 1), v);
    return buf;
}

struct PrintfCase {
    const char* name;
    float value;
};

class CoreRealAsPrintf : public ::testing::TestWithParam<PrintfCase> {};

// Comparing texts rather than values also covers NaN, which never equals itself, and the sign of
// negative zero.
TEST_P(CoreRealAsPrintf, SameBytes) { EXPECT_EQ(ctr_real(GetParam().value), printfReal(GetParam().value)); }

// Exact ties at the last printed digit (the binary value ends in a 5 just past it: printf rounds
// them to even), their neighbours, the edges of the two forms, signs and the values beyond.
INSTANTIATE_TEST_SUITE_P(
    Rounding, CoreRealAsPrintf,
    ::testing::Values(
        PrintfCase{"tie_fixed_2_even_down", 1000000.125f}, PrintfCase{"tie_fixed_2_even_up", 1000000.375f},
        PrintfCase{"tie_fixed_2_negative", -1000000.125f}, PrintfCase{"tie_fixed_3", 100000.0625f},
        PrintfCase{"tie_fixed_4", 10000.03125f}, PrintfCase{"tie_fixed_4_up", 10000.09375f},
        PrintfCase{"tie_exponent_down", 0.01025390625f}, PrintfCase{"tie_exponent_up", 0.01123046875f},
        PrintfCase{"tie_exponent_even", 0.01220703125f}, PrintfCase{"tie_exponent_negative", -0.01025390625f},
        PrintfCase{"below_tie", std::nextafter(1000000.125f, 0.0f)},
        PrintfCase{"above_tie", std::nextafter(1000000.125f, 2e6f)}, PrintfCase{"zero", 0.0f},
        PrintfCase{"negative_zero", -0.0f}, PrintfCase{"tenth", 0.1f},
        PrintfCase{"below_tenth", std::nextafter(0.1f, 0.0f)},
        PrintfCase{"below_billion", std::nextafter(1.0e9f, 0.0f)}, PrintfCase{"billion", 1.0e9f},
        PrintfCase{"negative_billion", -1.0e9f}, PrintfCase{"largest", std::numeric_limits<float>::max()},
        PrintfCase{"lowest", std::numeric_limits<float>::lowest()},
        PrintfCase{"smallest_normal", std::numeric_limits<float>::min()},
        PrintfCase{"denormal", std::numeric_limits<float>::denorm_min()}, PrintfCase{"nine_nines", 0.999999999f},
        PrintfCase{"ten_thirds", 10.0f / 3.0f}, PrintfCase{"negative_third", -1.0f / 3.0f},
        PrintfCase{"not_given", -11111.0f}, PrintfCase{"infinity", std::numeric_limits<float>::infinity()},
        PrintfCase{"negative_infinity", -std::numeric_limits<float>::infinity()},
        PrintfCase{"nan", std::numeric_limits<float>::quiet_NaN()},
        PrintfCase{"negative_nan", -std::numeric_limits<float>::quiet_NaN()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoreRealAsPrintf, SameBytesOnRandomValues)
{
    // The fixed seed repeats the same bit patterns from run to run, so a failure can be
    // reproduced.
    std::mt19937 rng(59);
    std::uniform_real_distribution<float> drawing(-2000.0f, 2000.0f);
    for (int n = 0; n < 200000; ++n) {
        // Every bit pattern (all magnitudes and both forms), and values of a drawing's size.
        const float any = std::bit_cast<float>(std::uint32_t(rng()));
        // Odd rounds keep the raw draw with its long binary fraction; even rounds are rounded to
        // thousandths, like dimensions typed by hand.
        const float usual = n % 2 ? drawing(rng) : std::round(drawing(rng) * 1000.0f) / 1000.0f;
        // A failure shows the bit pattern, since the printed value would not tell one NaN from
        // another or separate close neighbours.
        ASSERT_EQ(ctr_real(any), printfReal(any)) << std::bit_cast<std::uint32_t>(any);
        ASSERT_EQ(ctr_real(usual), printfReal(usual)) << usual;
    }
}

// Whole numbers (the usual coordinates) have a form of their own: the same bytes as printf for
// each count of digits, both signs, the largest below the exponent form and the first in it.
TEST(CoreRealAsPrintf, SameBytesOnWholeNumbers)
{
    // 999999936 is the largest 32-bit real below 1.0e9, where their spacing is 64. From 16777216
    // on, not every whole number can be represented, hence the pair at that edge.
    std::vector<float> values = {0.0f, -0.0f, 999999936.0f, -999999936.0f, 1.0e9f, 16777216.0f, 16777218.0f};
    // The powers of ten up to 1.0e8 are exact in a 32-bit real, so p keeps its intended digit
    // count. At 1.0e8 the neighbours p - 1 and p + 1 round back to p, which merely repeats a
    // value.
    for (float p = 1.0f; p < 1.0e9f; p *= 10.0f)
        for (const float v : {p, p - 1.0f, 2.0f * p, 9.0f * p, p + 1.0f}) values.insert(values.end(), {v, -v});
    for (int n = -2500; n <= 2500; ++n) values.push_back(static_cast<float>(n));
    for (const float v : values) ASSERT_EQ(ctr_real(v), printfReal(v)) << v;
}

// The numbers of a segment line are each a blank and its digits, the widest ones included.
TEST(ContourLines, CoreSegmentNumbersAreEachABlankAndTheDigits)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (const std::array<std::int32_t, 7>& v : {std::array<std::int32_t, 7>{0, 0, 0, 0, 0, 0, 0},
                                                 std::array<std::int32_t, 7>{kMin, kMin, kMin, kMin, kMin, kMin, kMin},
                                                 std::array<std::int32_t, 7>{kMax, -1, -11111, 25, 1, kMin, 7}}) {
        std::string want;
        for (const std::int32_t n : v) want += ctr_int(n);
        // The four reals cover a positive and a negative fixed form, zero and the exponent form,
        // in the order x1, y1, x2, y2.
        want += ctr_real(1.5f) + ctr_real(-2.0f) + ctr_real(0.0f) + ctr_real(1.0e10f);
        EXPECT_EQ(ctr_segment_line(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 1.5f, -2.0f, 0.0f, 1.0e10f), want);
    }
}

TEST(ContourLines, CoreSegmentLineBeginsWithBlankAndRoundTrips)
{
    // The last coordinate is written as 5.00000007E-02, so the round trip also shows that the
    // reader accepts an exponent next to fixed reals.
    const std::string l = ctr_segment_line(7, 0, 1, 4, 25, 0, 1, 0.0f, 8.0f, 50.0f, 0.05f);
    ASSERT_EQ(l.front(), ' ');
    const auto s = parse_ctr_segment(l);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sid, 7);
    EXPECT_EQ(s->dir, 0);
    EXPECT_EQ(s->attr, 25);
    EXPECT_EQ(s->extaxe, 1);
    EXPECT_FLOAT_EQ(s->y1, 8.0f);
    EXPECT_FLOAT_EQ(s->y2, 0.05f);
}

TEST(ContourLines, CoreAndFixedHeadersReadAlike)
{
    // The two writers differ in widths and decimals, but -11111 is a whole number and loses
    // nothing in either form, so the values read back must agree.
    const auto a = parse_ctr_header(ctr_header_line(-11111.0f, -11111.0f, -1000, 0));
    const auto b = parse_ctr_header(ctr_header_line_fixed(-11111.0f, -11111.0f, -1000, 0));
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->maxx, b->maxx);
    EXPECT_FLOAT_EQ(a->maxy, b->maxy);
    EXPECT_EQ(a->oper, b->oper);
    EXPECT_EQ(a->count, b->count);
}

TEST(ContourLines, FixedWidthsAndWideValues)
{
    EXPECT_EQ(ctr_header_line_fixed(50.0f, 20.0f, 10, 3), "   50.00            20.00              10      3");
    const std::string l = ctr_segment_line_fixed(1, 1, 1, 4, 1, 0, 0, 123456789.1234f, 0, 0, 0);
    const auto s = parse_ctr_segment(l);
    ASSERT_TRUE(s);
    // The nearest 32-bit real is 123456792, almost 3 away from the number written in the test, so
    // the tolerance has to allow for that spacing of 8.
    EXPECT_NEAR(s->x1, 123456789.1234, 16.0);  // 32-bit real
    // Seven whole numbers, each right-aligned in seven columns, fill the first 49 characters; the
    // reals start after them.
    EXPECT_EQ(l.substr(0, 49), "      1      1      1      4      1      0      0");
}

TEST(ContourLines, PortionsWithEmptyPortionAndShortFile)
{
    // The first header announces no segments, so the next line must be read as another header and
    // not as a segment.
    std::string text = ctr_header_line(1, 2, -1000, 0) + "\r\n" + ctr_header_line(1, 2, 10, 1) + "\r\n" +
                       ctr_segment_line(3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 5) + "\r\n";
    CtrFile f = parse_ctr_file(text);
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions.size(), 2u);
    EXPECT_EQ(f.portions[0].segments.size(), 0u);
    EXPECT_EQ(f.portions[1].header.oper, 10);
    // This header promises two segments but the text ends after one. The file then counts as
    // incomplete, yet the portion is still kept as the third. These lines end in a bare line feed,
    // unlike the ones before.
    text += ctr_header_line(1, 2, 20, 2) + "\n" + ctr_segment_line(3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 5) + "\n";
    f = parse_ctr_file(text);
    EXPECT_FALSE(f.complete);
    EXPECT_EQ(f.portions.size(), 3u);
    EXPECT_FALSE(parse_ctr_segment(" 1 2 3"));
    EXPECT_FALSE(parse_ctr_header(" 1.0 2.0 x 4"));
    // The third field of a header must be a whole number: 1.5 is refused as a whole, not cut to 1.
    EXPECT_FALSE(parse_ctr_header(" 1.0 2.0 1.5 4"));
}

}  // namespace
}  // namespace core
