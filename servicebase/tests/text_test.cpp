// servicebase/tests/text_test.cpp: the four meanings of a blank, line splitting, field quoting and
// whole-text numbers.
#include "servicebase/tvl_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the helpers of tvl_text.h against tables of literals and a few direct calls. ValuesIn hands
// the rows of a table to a parameterized test, whose body calls the function and compares the
// result with the row's expected fields. The lambda beside ValuesIn makes the row's name part of
// the test name, so names must be unique within a table and hold only letters, digits and
// underscores. The tests share no state and may run in any order.
struct TrimCase {
    const char* name;
    // The view is built from a plain literal and ends at its first NUL, so a zero byte inside a
    // row would cut the text short.
    std::string_view text;
    std::string_view spaces, blanks, whitespace, controls;
};
// One text through all four trims: each row shows where the meanings part.
const TrimCase kTrims[] = {
    {"empty", "", "", "", "", ""},
    {"spaces_only", "   ", "", "", "", ""},
    {"inner_blanks_stay", " a b ", "a b", "a b", "a b", "a b"},
    {"tab_is_no_space", "\ta\t", "\ta\t", "a", "a", "a"},
    {"line_end_is_no_blank", " a\r\n", "a\r\n", "a\r\n", "a", "a"},
    {"control_char_only_for_controls", "\x01 a \x1f", "\x01 a \x1f", "\x01 a \x1f", "\x01 a \x1f", "a"},
    {"form_feed", "\fa", "\fa", "\fa", "\fa", "a"},
    {"utf8_kept", " \xD0\x9A ", "\xD0\x9A", "\xD0\x9A", "\xD0\x9A", "\xD0\x9A"},
};
class Trim : public testing::TestWithParam<TrimCase> {};
TEST_P(Trim, KeepsItsOwnMeaningOfBlank)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(tvl::trimSpaces(c.text), c.spaces);
    EXPECT_EQ(tvl::trimBlanks(c.text), c.blanks);
    EXPECT_EQ(tvl::trimWhitespace(c.text), c.whitespace);
    EXPECT_EQ(tvl::trimControls(c.text), c.controls);
    // A text is whitespace-only exactly when trimWhitespace leaves nothing of it, so the empty
    // text counts as whitespace-only too.
    EXPECT_EQ(tvl::isWhitespaceOnly(c.text), c.whitespace.empty());
}
INSTANTIATE_TEST_SUITE_P(Text, Trim, testing::ValuesIn(kTrims),
                         [](const auto& info) { return std::string(info.param.name); });

struct LinesCase {
    const char* name;
    std::string_view text;
    std::vector<std::string> lines;
};
const LinesCase kLines[] = {
    {"empty_text_has_no_line", "", {}},
    {"last_line_without_end", "a\nb", {"a", "b"}},
    {"end_at_the_end_opens_no_line", "a\n", {"a"}},
    {"crlf_and_lf_alike", "a\r\nb\nc\r\n", {"a", "b", "c"}},
    {"blank_lines_kept", "\n\r\n", {"", ""}},
    {"only_one_cr_removed", "a\r\r\n", {"a\r"}},
    {"lone_cr_is_no_line_end", "a\rb", {"a\rb"}},
};
class SplitLines : public testing::TestWithParam<LinesCase> {};
TEST_P(SplitLines, Splits) { EXPECT_EQ(tvl::splitLines(GetParam().text), GetParam().lines); }
INSTANTIATE_TEST_SUITE_P(Text, SplitLines, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuoteField, DoublesInnerQuotes)
{
    EXPECT_EQ(tvl::quoteField(""), "\"\"");
    EXPECT_EQ(tvl::quoteField("a|b"), "\"a|b\"");
    // Only the two inner quotes are doubled: 7 characters become 9, and the enclosing pair makes
    // 11.
    EXPECT_EQ(tvl::quoteField("say \"x\""), "\"say \"\"x\"\"\"");
}

struct NumberCase {
    const char* name;
    std::string_view text;
    // The two verdicts are separate because a text can be a real without being a 32-bit integer:
    // 2147483648 is one above the integer range.
    bool isInt;
    std::int32_t intValue;
    bool isReal;
    double realValue;
};
const NumberCase kNumbers[] = {
    {"plain", "12", true, 12, true, 12.0},
    {"plus", "+12", true, 12, true, 12.0},
    {"minus", "-12", true, -12, true, -12.0},
    {"fraction", "1.5", false, 0, true, 1.5},
    {"exponent", "1e3", false, 0, true, 1000.0},
    {"comma_is_no_separator", "1,5", false, 0, false, 0},
    {"blank_refused", " 12", false, 0, false, 0},
    {"trailing_blank_refused", "12 ", false, 0, false, 0},
    {"empty", "", false, 0, false, 0},
    {"sign_only", "+", false, 0, false, 0},
    {"beyond_32_bits", "2147483648", false, 0, true, 2147483648.0},
    {"least_32_bit", "-2147483648", true, -2147483647 - 1, true, -2147483648.0},
};
class WholeNumber : public testing::TestWithParam<NumberCase> {};
TEST_P(WholeNumber, Reads)
{
    const NumberCase& c = GetParam();
    std::int32_t i = 0;
    // ASSERT ends the row on a wrong verdict, so the value below is compared only after the
    // expected one.
    ASSERT_EQ(tvl::parseWholeInt32(c.text, i), c.isInt);
    // The output of a refused text is not checked; the zeros in those rows are mere fillers.
    if (c.isInt) {
        EXPECT_EQ(i, c.intValue);
    }
    double d = 0;
    ASSERT_EQ(tvl::parseWholeReal(c.text, d), c.isReal);
    if (c.isReal) {
        EXPECT_DOUBLE_EQ(d, c.realValue);
    }
}
INSTANTIATE_TEST_SUITE_P(Text, WholeNumber, testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// The word is accepted here, while the StrToFloat table in utils_test.cpp expects StrToFloatDefTVL
// to answer it with the default.
TEST(WholeNumber, InfinityReadsAsSuch)
{
    double d = 0;
    ASSERT_TRUE(tvl::parseWholeReal("inf", d));
    EXPECT_TRUE(std::isinf(d));
}

}  // namespace
