// servicebase/tests/format_test.cpp: Pascal-style format strings and picture formats.
#include "servicebase/tvl_format.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

using tvl::FormatArgs;

// A picture, a value and the exact text they must give; name labels the case in the test report.
struct PictureCase {
    const char* name;
    const char* picture;
    double value;
    const char* expected;
};

// Rounding works on the decimal digits, not on the binary value: 2.675 is stored slightly below
// itself, and C's printf would give 2.67 where 2.68 is wanted. 0.125 is exact in binary and shows
// that a half goes away from zero, not to the even digit.
const PictureCase kPictures[] = {
    {"default_two_decimals", "0.00", 2.5, "2.50"},
    {"rounds_half_away_from_zero", "0.00", 2.675, "2.68"},
    {"rounds_exact_half_up", "0.00", 0.125, "0.13"},
    {"negative_rounds_away", "0.00", -0.125, "-0.13"},
    {"negative_zero_has_no_sign", "0.00", -0.001, "0.00"},
    {"integer_picture", "0", 12.5, "13"},
    {"hash_hides_zero", "#", 0.0, ""},
    {"hash_shows_value", "#.##", 1.5, "1.5"},
    {"optional_decimals_trimmed", "0.###", 2.0, "2"},
    {"required_then_optional", "0.0#", 2.0, "2.0"},
    {"leading_zeros", "000", 7.0, "007"},
    {"more_digits_than_placeholders", "0", 12345.0, "12345"},
    {"thousands", "#,##0.00", 1234567.891, "1,234,567.89"},
    {"literal_suffix", "0.0 'mm'", 3.14159, "3.1 mm"},
    {"negative_section", "0.00;(0.00)", -1.5, "(1.50)"},
    {"zero_section", "0.00;-0.00;'zero'", 0.0, "zero"},
    {"exponent", "0.00E+00", 12345.0, "1.23E+04"},
    {"empty_picture_is_general", "", 0.1, "0.1"},
    {"large_value", "0.00", 123456789012.345, "123456789012.35"},
    {"tiny_value", "0.0000", 0.00005, "0.0001"},
};

class Picture : public testing::TestWithParam<PictureCase> {};

TEST_P(Picture, Formats)
{
    const PictureCase& c = GetParam();
    EXPECT_EQ(tvl::FormatFloat(c.picture, c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(FormatFloat, Picture, testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    const char* fmt;
    // The C++ type of an argument counts: LL literals are integers, literals with a point are
    // reals, and text must be a std::string.
    FormatArgs args;
    bool ok;
    // Left empty where ok is false, since the text is not compared then.
    const char* expected;
};

// Several rows differ from C's printf. %f defaults to two decimals, and the precision of %e counts
// all significant digits: %.3e turns 1234.5 into 1.23E+003, not 1.234e+03. The star takes its
// width from the arguments first, so 4 and 7 give 7 in four places. There is no implicit
// conversion between integer and real, in either direction.
const FormatCase kFormats[] = {
    {"text", "file %s !", {std::string("a.txt")}, true, "file a.txt !"},
    {"integer", "%d rows", {42LL}, true, "42 rows"},
    {"least_digits", "%s%.5d", {std::string("TMP"), 7LL}, true, "TMP00007"},
    {"negative_least_digits", "%.3d", {-7LL}, true, "-007"},
    {"width_right", "[%5d]", {42LL}, true, "[   42]"},
    {"width_left", "[%-5s]", {std::string("ab")}, true, "[ab   ]"},
    {"fixed_default_two", "%f", {2.5}, true, "2.50"},
    {"fixed_width_precision", "%8.3f", {-3.14159}, true, "  -3.142"},
    {"general", "%g", {0.5}, true, "0.5"},
    {"number_grouping", "%n", {1234.5}, true, "1,234.50"},
    {"scientific", "%.3e", {1234.5}, true, "1.23E+003"},
    {"hex", "%x", {255LL}, true, "FF"},
    {"percent", "100%%", {}, true, "100%"},
    {"index", "%1:s-%0:s", {std::string("a"), std::string("b")}, true, "b-a"},
    {"star_width", "%*d", {4LL, 7LL}, true, "   7"},
    {"text_precision_cuts", "%.2s", {std::string("abcdef")}, true, "ab"},
    {"missing_argument", "%s and %s", {std::string("a")}, false, ""},
    {"text_for_integer", "%d", {std::string("x")}, false, ""},
    {"integer_for_real", "%f", {3LL}, false, ""},
    {"real_for_integer", "%d", {3.0}, false, ""},
    {"unknown_type", "%q", {3LL}, false, ""},
};

class Format : public testing::TestWithParam<FormatCase> {};

TEST_P(Format, Formats)
{
    const FormatCase& c = GetParam();
    const tvl::FormatResult r = tvl::pascalFormat(c.fmt, c.args);
    EXPECT_EQ(r.ok, c.ok);
    // For a refused format only the flag is part of the contract tested here.
    if (c.ok) {
        EXPECT_EQ(r.text, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(PascalFormat, Format, testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

/// Switches LC_NUMERIC to a locale with a decimal comma for the object's life: the machine's
/// ru_RU.UTF-8 or de_DE.UTF-8 (tools/install-deps.sh generates both), else ru_RU.UTF-8 made by
/// localedef in a scratch folder (found through LOCPATH). `name` is empty when neither could be had.
class DecimalCommaLocale {
public:
    DecimalCommaLocale()
    {
        // A null locale only asks for the current name and changes nothing.
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        // Copied, because a later setlocale call may overwrite the string it returned.
        saved_ = old ? old : "C";
        for (const char* l : {"ru_RU.UTF-8", "de_DE.UTF-8"})
            if (std::setlocale(LC_NUMERIC, l)) {
                name = l;
                return;
            }
        const std::string dir = (scratch_.path() / "ru_RU.UTF-8").string();
        // -c: the locale is written though its sources define not every character.
        const std::string command = "localedef -c -i ru_RU -f UTF-8 '" + dir + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        how = "localedef exited with " + std::to_string(status);
        // glibc looks for locales in the folder named by LOCPATH, so this must be set before the
        // next attempt. It names the parent folder, in which ru_RU.UTF-8 was written.
        env_.set("LOCPATH", scratch_.path().string());
        if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) name = "ru_RU.UTF-8 made by localedef";
    }
    // The body runs before the members are destroyed, so the old locale is back before the scratch
    // folder goes.
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }

    std::string name, how;

private:
    std::string saved_;
    tvl::testing::ScratchDir scratch_{"locale"};
    tvl::testing::ScopedEnv env_;
};

TEST(Format, DecimalPointWhateverTheLocale)
{
    {
        // Lives in a block of its own, so the checks after the block run in the previous locale.
        DecimalCommaLocale comma;
        ASSERT_FALSE(comma.name.empty()) << "no locale with a decimal comma (" << comma.how
                                         << "): install the package locales (tools/install-deps.sh)";
        // Without a real comma in force the two checks below would pass and prove nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << comma.name;
        EXPECT_EQ(tvl::FormatFloat("0.00", 2.5), "2.50") << comma.name;
        EXPECT_EQ(tvl::pascalFormat("%f", {2.5}).text, "2.50") << comma.name;
    }
    // 1.005 is stored slightly below itself, so 1.01 again needs decimal rounding; the next line
    // carries through all digits up to 1000.00.
    EXPECT_EQ(tvl::formatFixed(1.005, 2), "1.01");
    EXPECT_EQ(tvl::formatFixed(999.995, 2), "1000.00");
    EXPECT_EQ(tvl::FloatToStrGeneral(1e20), "1E20");
    EXPECT_EQ(tvl::FloatToStrGeneral(-1.5e-7), "-1.5E-7");
}

}  // namespace
