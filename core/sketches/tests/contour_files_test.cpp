// Tests of the contour-file line forms and their reader.
#include "core/sketches/contour_files.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

struct RealCase {
    const char* name;
    float value;
    const char* text;
};

class CoreRealForm : public ::testing::TestWithParam<RealCase> {};

TEST_P(CoreRealForm, NineSignificantDigits) { EXPECT_EQ(ctr_real(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Values, CoreRealForm,
    ::testing::Values(RealCase{"fifty", 50.0f, " 50.0000000"}, RealCase{"zero", 0.0f, " 0.000000000"},
                      RealCase{"not_given", -11111.0f, " -11111.0000"}, RealCase{"half", 0.5f, " 0.500000000"},
                      RealCase{"small", 0.05f, " 5.00000007E-02"}, RealCase{"billion", 2.0e9f, " 2.00000000E+09"},
                      RealCase{"negative_small", -0.0625f, " -6.25000000E-02"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContourLines, CoreSegmentLineBeginsWithBlankAndRoundTrips)
{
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
    EXPECT_NEAR(s->x1, 123456789.1234, 16.0);  // 32-bit real
    EXPECT_EQ(l.substr(0, 49), "      1      1      1      4      1      0      0");
}

TEST(ContourLines, PortionsWithEmptyPortionAndShortFile)
{
    std::string text = ctr_header_line(1, 2, -1000, 0) + "\r\n" + ctr_header_line(1, 2, 10, 1) + "\r\n" +
                       ctr_segment_line(3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 5) + "\r\n";
    CtrFile f = parse_ctr_file(text);
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions.size(), 2u);
    EXPECT_EQ(f.portions[0].segments.size(), 0u);
    EXPECT_EQ(f.portions[1].header.oper, 10);
    text += ctr_header_line(1, 2, 20, 2) + "\n" + ctr_segment_line(3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 5) + "\n";
    f = parse_ctr_file(text);
    EXPECT_FALSE(f.complete);
    EXPECT_EQ(f.portions.size(), 3u);
    EXPECT_FALSE(parse_ctr_segment(" 1 2 3"));
    EXPECT_FALSE(parse_ctr_header(" 1.0 2.0 x 4"));
    EXPECT_FALSE(parse_ctr_header(" 1.0 2.0 1.5 4"));
}

}  // namespace
}  // namespace core
