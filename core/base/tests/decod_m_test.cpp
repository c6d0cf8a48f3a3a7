// Tests of the notation decoders over the table texts engineers write.
#include "core/base/decod_m.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_literals.h"

namespace {

using core::cp866;

// One row of the table below. Where ok is false the three numbers are not compared, so the zeros
// in those rows are only fillers.
struct NopCase {
    const char* name;
    const char* text;  // UTF-8, converted to CP866
    bool ok;
    std::int16_t nop, control, subnop;
};

class Decodnop : public ::testing::TestWithParam<NopCase> {};

TEST_P(Decodnop, Decodes)
{
    const NopCase& c = GetParam();
    // The start values of nop and control match no accepted row, so an output that the decoder
    // forgets to write is noticed. The -77 works the other way round: the rows for an empty text
    // and "*" expect it back, which proves that the sub-operation was not touched.
    std::int16_t nop = -1, control = -1, sub = -77;
    ASSERT_EQ(core::decodnop(cp866(c.text), nop, control, sub), c.ok);
    if (c.ok) {
        EXPECT_EQ(nop, c.nop);
        EXPECT_EQ(control, c.control);
        EXPECT_EQ(sub, c.subnop);
    }
}

// The rows pin both sides of a limit: 15.99 passes and 15.100 is refused. "123456" is refused
// because its first five characters, 12345, already exceed 9999. The lambda at the end turns each
// row's name into the test name, so names must be unique and hold only letters, digits and
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    DecodM, Decodnop,
    ::testing::Values(
        NopCase{"plain", "15        ", true, 15, 0, 0}, NopCase{"cyrillic_capital_mark", "К15", true, 15, 1, 0},
        NopCase{"cyrillic_small_mark", "к15", true, 15, 1, 0}, NopCase{"latin_small_mark", "k15", true, 15, 1, 0},
        NopCase{"sub_operation", "15.2", true, 15, 0, 2}, NopCase{"mark_and_sub_operation", "15К.3", true, 15, 1, 3},
        NopCase{"sub_operation_99", "15.99", true, 15, 0, 99}, NopCase{"sub_operation_100", "15.100", false, 0, 0, 0},
        NopCase{"above_9999", "10000", false, 0, 0, 0}, NopCase{"negative", "-5", false, 0, 0, 0},
        NopCase{"letter_before_dot", "A.5", false, 0, 0, 0}, NopCase{"nothing_after_dot", "15.", false, 0, 0, 0},
        NopCase{"only_five_characters_read", "123456", false, 0, 0, 0},
        // An empty text or "*" leaves the sub-operation untouched.
        NopCase{"empty", "          ", true, 0, 0, -77}, NopCase{"star", " * ", true, 0, 0, -77}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is always ten characters here: the operation right-aligned in four, then the point and
// the sub-operation, then blanks. A sub-operation of 0 prints no point at all.
TEST(DecodM, OperationText)
{
    EXPECT_EQ(core::getnop_dotnopstr(5, 0), "   5      ");
    EXPECT_EQ(core::getnop_dotnopstr(15, 2), "  15.2    ");
    EXPECT_EQ(core::getnop_dotnopstr(120, 12), " 120.12   ");
}

// One row for decodnom. The coefficient stands for the type letter: 2 for D, -1 for R, -2 for T
// and 1 when there is no letter.
struct NomCase {
    const char* name;
    const char* text;
    bool ok;
    float coefficient, value;
};

class Decodnom : public ::testing::TestWithParam<NomCase> {};

TEST_P(Decodnom, Decodes)
{
    const NomCase& c = GetParam();
    // No accepted row expects a coefficient of 0 or a value of -1, so both outputs must really be
    // written.
    float k = 0, v = -1;
    ASSERT_EQ(core::decodnom(c.text, k, v), c.ok);
    if (c.ok) {
        EXPECT_FLOAT_EQ(k, c.coefficient);
        EXPECT_FLOAT_EQ(v, c.value);
    }
}

// "20" gives 20 only because the decoder supplies a point; with the four implied decimals of the
// field it would read as 0.0020. In "RD10" the D is taken first, as it precedes R in the order of
// the type letters, and the R left over makes the number unreadable. A star gives the value 0 but
// keeps the coefficient of its letter.
INSTANTIATE_TEST_SUITE_P(
    DecodM, Decodnom,
    ::testing::Values(NomCase{"diameter", "D20", true, 2, 20}, NomCase{"diameter_small", "d20", true, 2, 20},
                      NomCase{"radius", "R5", true, -1, 5}, NomCase{"symmetric", "T12.5", true, -2, 12.5},
                      NomCase{"point_added", "20", true, 1, 20}, NomCase{"negative", "-7.5", true, 1, -7.5},
                      NomCase{"d_before_r", "RD10", false, 0, 0}, NomCase{"star", "D*", true, 2, 0},
                      NomCase{"blank", "    ", true, 1, 0}, NomCase{"empty", "", true, 1, 0},
                      // Only the first 40 bytes are looked at: the letter after them is not seen.
                      NomCase{"letter_after_forty", "7                                       D", true, 1, 7},
                      NomCase{"letter_within_forty", "7                                      D", true, 2, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A range "a..b" becomes its middle and two equal deviations: 20..20.1 gives 20.05 with +0.05 and
// -0.05. The upper limit must be greater than the lower one, so both a reversed and an equal pair
// are refused, as is a text without a range.
TEST(DecodM, MinMaxNominal)
{
    float k, n, up, lo;
    ASSERT_TRUE(core::decodnomminmax("20..20.1", k, n, up, lo));
    EXPECT_FLOAT_EQ(k, 1);
    EXPECT_FLOAT_EQ(n, 20.05f);
    // 32-bit arithmetic on 20.1 - 20 leaves an error of about 2e-7.
    constexpr float kFloatError = 1e-6f;
    // EXPECT_FLOAT_EQ allows four units in the last place, about 1.5e-8 near 0.05, which is less
    // than the error of the subtraction. Hence the wider explicit bound.
    EXPECT_NEAR(up, 0.05f, kFloatError);
    EXPECT_NEAR(lo, -0.05f, kFloatError);
    ASSERT_TRUE(core::decodnomminmax("D19.9..20", k, n, up, lo));
    EXPECT_FLOAT_EQ(k, 2);
    EXPECT_FLOAT_EQ(n, 19.95f);
    EXPECT_FALSE(core::decodnomminmax("20..19.9", k, n, up, lo));
    EXPECT_FALSE(core::decodnomminmax("20..20", k, n, up, lo));
    EXPECT_FALSE(core::decodnomminmax("20h7", k, n, up, lo));
}

// One row for decodnomisooct. The kind is the 1-based number of the letter group: 1 is h, 2 is H,
// 3 is js and 5 is the Cyrillic А; -1 means that the text has no letter group.
struct FieldCase {
    const char* name;
    std::int16_t system;
    const char* text;
    bool ok;
    std::int16_t kind, quality;
};

class Decodnomisooct : public ::testing::TestWithParam<FieldCase> {};

TEST_P(Decodnomisooct, Decodes)
{
    const FieldCase& c = GetParam();
    float k = 0, n = 0;
    std::int16_t kind = 0, q = 0;
    ASSERT_EQ(core::decodnomisooct(c.system, cp866(c.text), k, n, kind, q), c.ok);
    if (c.ok) {
        // Each accepted row has the nominal 20, so it is not part of the table. The coefficient in
        // k is not compared here.
        EXPECT_FLOAT_EQ(n, 20);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(q, c.quality);
    }
}

// A letter without a grade is accepted, but a letter of the other system or a grade such as 25
// refuses the whole text. The quality is not always the printed digit: in system 2 "3а" gives 5,
// just as "2а" gives 3 in the next test.
INSTANTIATE_TEST_SUITE_P(DecodM, Decodnomisooct,
                         ::testing::Values(FieldCase{"shaft_h7", 1, "20h7", true, 1, 7},
                                           FieldCase{"hole_H8", 1, "20H8", true, 2, 8},
                                           FieldCase{"symmetric_js6", 1, "20js6", true, 3, 6},
                                           FieldCase{"letter_without_grade", 1, "20h", true, 1, core::kNotGiven},
                                           FieldCase{"unknown_grade", 1, "20h25", false, 0, 0},
                                           FieldCase{"ost_letter_in_iso", 1, "20В7", false, 0, 0},
                                           FieldCase{"no_field", 1, "20", true, -1, core::kNotGiven},
                                           FieldCase{"ost_3a", 2, "20А3а", true, 5, 5},
                                           FieldCase{"iso_letter_in_ost", 2, "20h7", false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The return value tells what the text was made of: -1 blank or a star, -2 a letter alone, -3 a
// grade alone, -4 a letter with a grade, and 0 a text that is not understood. Callers must
// therefore not treat a negative result as a failure.
TEST(DecodM, QualityTextCodes)
{
    std::int16_t kind, q;
    EXPECT_EQ(core::decodisooct_it(1, "7", kind, q), -3);
    EXPECT_EQ(q, 7);
    EXPECT_EQ(core::decodisooct_it(1, "h7", kind, q), -4);
    EXPECT_EQ(core::decodisooct_it(1, "h", kind, q), -2);
    EXPECT_EQ(core::decodisooct_it(1, "  ", kind, q), -1);
    EXPECT_EQ(core::decodisooct_it(1, "*", kind, q), -1);
    EXPECT_EQ(core::decodisooct_it(1, "99", kind, q), 0);
    EXPECT_EQ(core::decodisooct_it(2, cp866("2а"), kind, q), -3);
    EXPECT_EQ(q, 3);
}

// getnlprofileviaittype returns the side of the field, -1 for h, 1 for А and 0 for JS, and fills
// the letters with blanks up to the width asked for. An unknown type, here 7, gives kNotGiven and
// blank letters. The designation takes four characters: letters right-aligned in two, then the
// grade left-aligned in two. For side 0 system 1 prints js, while system 2 prints no letter.
// Letters passed by the caller are used as given.
TEST(DecodM, ProfilesAndDesignations)
{
    std::string letters;
    EXPECT_EQ(core::getnlprofileviaittype(1, letters, 2), -1);
    EXPECT_EQ(letters, "h ");
    EXPECT_EQ(core::getnlprofileviaittype(5, letters, 12), 1);
    EXPECT_EQ(letters, cp866("А") + std::string(11, ' '));
    EXPECT_EQ(core::getnlprofileviaittype(4, letters, 2), 0);
    EXPECT_EQ(letters, "JS");
    EXPECT_EQ(core::getnlprofileviaittype(7, letters, 2), core::kNotGiven);
    EXPECT_EQ(letters, "  ");
    EXPECT_EQ(core::getstrit_octprefandvalue(1, 7, -1), " h7 ");
    EXPECT_EQ(core::getstrit_octprefandvalue(1, 11, 0), "js11");
    EXPECT_EQ(core::getstrit_octprefandvalue(2, 3, 1), cp866(" А2а"));
    EXPECT_EQ(core::getstrit_octprefandvalue(2, 3, 0), cp866("  2а"));
    EXPECT_EQ(core::getstrit_octprefandvalue(1, 7, 5, "xy  "), "xy7 ");
}

// A row shared by the two suites below; second is compared only by DecodZ.
struct RealCase {
    const char* name;
    const char* text;
    bool ok;
    float value, second;
};

class Decodnombien : public ::testing::TestWithParam<RealCase> {};
TEST_P(Decodnombien, Decodes)
{
    float v = -1;
    ASSERT_EQ(core::decodnombien(GetParam().text, v), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_FLOAT_EQ(v, GetParam().value);
    }
}
// Zero and negative numbers are raised to 0.0001, while an empty text stays 0, so the two can be
// told apart afterwards. Unlike decodnom, no point is supplied: "5" is divided by 10 to the fourth
// and gives 0.0005.
INSTANTIATE_TEST_SUITE_P(DecodM, Decodnombien,
                         ::testing::Values(RealCase{"value", "0.02", true, 0.02f, 0},
                                           RealCase{"zero", "0", true, 0.0001f, 0},
                                           RealCase{"negative", "-0.05", true, 0.0001f, 0},
                                           RealCase{"no_point_added", "5", true, 0.0005f, 0},
                                           RealCase{"empty", "          ", true, 0, 0},
                                           RealCase{"letters", "0.0X", false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class DecodZ : public ::testing::TestWithParam<RealCase> {};
TEST_P(DecodZ, Decodes)
{
    // Rows without a second number expect 0 in z2, so the decoder has to clear it and not just
    // leave it as it was.
    float z = -1, z2 = -1;
    ASSERT_EQ(core::decod_z(GetParam().text, z, z2), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_FLOAT_EQ(z, GetParam().value);
        EXPECT_FLOAT_EQ(z2, GetParam().second);
    }
}
// The number after "+" goes to the second output. A short integer keeps its value, "1" being 1.0,
// but of "12345678" seven characters are read and, with no point among them, 1234567 is divided by
// 10 to the fourth: 123.4567. A negative number or a second one of 1000 is refused.
INSTANTIATE_TEST_SUITE_P(
    DecodM, DecodZ,
    ::testing::Values(RealCase{"decimal", "0.3", true, 0.3f, 0}, RealCase{"integer", "1", true, 1.0f, 0},
                      RealCase{"with_second", "0.3+1", true, 0.3f, 1.0f},
                      RealCase{"integers_with_second", "1+2", true, 1.0f, 2.0f},
                      RealCase{"second_too_large", "0.3+1000", false, 0, 0}, RealCase{"negative", "-1", false, 0, 0},
                      RealCase{"seven_characters", "12345678", true, 123.4567f, 0},
                      RealCase{"empty", "            ", true, 0, 0}, RealCase{"star", "*", true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The sign of the result carries the parameter: Rz comes back negative, while Ra and a bare number
// are positive. A comma serves as the decimal point. "Rz" without digits gives zero, and since
// EXPECT_FLOAT_EQ takes both zeros as equal, no Rz mark can be relied on there.
TEST(DecodM, Roughness)
{
    for (auto [text, value] : {std::pair{"Rz20", -20.0f}, std::pair{"Ra1,6", 1.6f}, std::pair{"6,3", 6.3f},
                               std::pair{"Rz", 0.0f}, std::pair{"    ", 0.0f}}) {
        std::string t = text;
        EXPECT_FLOAT_EQ(core::decodsherr(t), value) << text;
    }
}

// isstar_clear blanks every star and reports whether there was one, so a second call on the same
// text returns false. strclear and strchange act on the first match only: the second RZ and the
// second comma stay. Clearing writes blanks instead of removing characters, which keeps the later
// columns in place.
TEST(DecodM, TextHelpers)
{
    std::string t = "1*2*";
    EXPECT_TRUE(core::isstar_clear(t));
    EXPECT_EQ(t, "1 2 ");
    EXPECT_FALSE(core::isstar_clear(t));
    t = "ABRZ12RZ";
    core::strclear(t, "RZ");
    EXPECT_EQ(t, "AB  12RZ");
    t = "1,5,6";
    core::strchange(t, ",", ".");
    EXPECT_EQ(t, "1.5,6");
}

}  // namespace

// A fixed-width real is its digits times the power of ten its point and its exponent give, and
// without a point divided by the power of its implied decimals, each power as std::pow gives it:
// at every power, inside and past the ones a decoder meets most (the value is the float nearest
// that result).
TEST(DecodM, FixedRealsScaleByThePowersOfTheirPointExponentAndDecimals)
{
    // The expected value is kept in parts, so that the test can compute it without the decoder.
    // For ".000001E-44" the digits are 1 and the power is -44 less 6 decimals, which is -50.
    struct Case {
        const char* text;
        int decimals;
        double digits;  ///< with the sign
        int power;      ///< the exponent less the digits after the point
        int divide;     ///< the implied decimals of a field without a point
    };
    // A point switches the implied decimals off: "3E-5" with two decimals is divided by 100,
    // "3.E-5" is not. 4E47 is beyond the largest float, about 3.4E38, and 5E-48 is below the
    // smallest, about 1.4E-45, yet both must be read and not refused.
    const Case cases[] = {{"7", 0, 7, 0, 0},
                          {"7", 4, 7, 0, 4},
                          {"12345", 3, 12345, 0, 3},
                          {"1.5", 4, 15, -1, 0},
                          {"-2.25", 0, -225, -2, 0},
                          {"3E5", 0, 3, 5, 0},
                          {"3E-5", 2, 3, -5, 2},
                          {"3.E-5", 2, 3, -5, 0},
                          {"1E38", 0, 1, 38, 0},
                          {"1E-45", 0, 1, -45, 0},
                          {"12.5D-40", 0, 125, -41, 0},
                          {"1.5E+30", 0, 15, 29, 0},
                          {"4E47", 0, 4, 47, 0},
                          {"5E48", 0, 5, 48, 0},
                          {"5E-48", 0, 5, -48, 0},
                          {"25E-49", 0, 25, -49, 0},
                          {"9E-60", 0, 9, -60, 0},
                          {".000001E-44", 0, 1, -50, 0},
                          {"6", 48, 6, 0, 48},
                          {"6", 49, 6, 0, 49}};
    for (const Case& c : cases) {
        float v = -1;
        ASSERT_TRUE(core::readFixedReal(c.text, 20, c.decimals, v)) << c.text;
        const double read = c.digits * std::pow(10.0, c.power);
        // The comparison is exact, so the steps matter: multiply in double, divide by the implied
        // decimals separately, and round to float once at the end. Merging the two powers into one
        // could change the last bit.
        EXPECT_EQ(v, static_cast<float>(c.divide != 0 ? read / std::pow(10.0, c.divide) : read)) << c.text;
    }
}

// ---- The one-pass scans against the searches they replaced -----------------------------------

namespace {

using core::cp866;

/// The field kind of the first letter group as a search of each group in turn found it.
std::int16_t groupBySearches(std::int16_t system, std::string_view text, std::size_t& position)
{
    const core::TvlLiterals& lit = core::tvl_literals();
    // The end of the text stands for "no place". It is also what the caller gets when the group
    // found belongs to the other system.
    position = text.size();
    // The order of the groups decides, not their order in the text: a later "js" wins over an
    // earlier "JS".
    for (int k = 1; k <= core::kFieldGroups; ++k) {
        // The table entries are padded with blanks; untrimmed, "h " would match only an h followed
        // by a blank.
        const std::string_view group = core::trimr(lit.iso_hhjsjs_oct_ab[static_cast<std::size_t>(k - 1)]);
        const auto at = text.find(group);
        if (at == std::string_view::npos) continue;
        // Groups 1 to 4 belong to the ISO system, the rest to the other one. The first group found
        // settles the matter: in system 2 a text with both h and А is refused because of the h,
        // and А is never tried.
        if ((system == core::kIsoSystem) != (k <= 4)) return 0;
        position = at;
        return static_cast<std::int16_t>(k);
    }
    return -1;
}

/// The plain nominal as a search of each type letter, "-", "*" and "." in turn decoded it.
bool nominalBySearches(std::string_view text, float& coefficient, float& value)
{
    std::string s = core::upperLatin(text.substr(0, 40));
    coefficient = 1;
    value = 0;
    // A minus counts wherever it stands. It is noted before the number is read, and the absolute
    // value is taken later, so that "-20" is not negated twice.
    const float sign = s.find('-') != std::string::npos ? -1.0f : 1.0f;
    const core::TvlLiterals& lit = core::tvl_literals();
    for (std::size_t i = 0; i < lit.dimtypes.size(); ++i) {
        const auto at = s.find(lit.dimtypes[i]);
        if (at != std::string::npos) {
            coefficient = lit.coeffdimtypes[i];
            // Only one letter is removed. A second type letter stays in the text and makes the
            // reading fail.
            s.erase(at, 1);
            break;
        }
    }
    if (s.find('*') != std::string::npos) return true;
    // The point goes right after the last character that is not blank, overwriting a blank if
    // there is one: "20  " becomes "20. ". A blank text gets it at the front.
    if (s.find('.') == std::string::npos) {
        const auto last = s.find_last_not_of(' ');
        const std::size_t at = last == std::string::npos ? 0 : last + 1;
        if (at < s.size())
            s[at] = '.';
        else
            s += '.';
    }
    float v = 0;
    // Only ten characters are read. With a longer row of digits the point added above falls
    // outside them, so the four implied decimals apply again. On failure the value stays 0 and the
    // coefficient stays as found; the test below compares these too.
    if (!core::readFixedReal(s, 10, 4, v)) return false;
    value = std::fabs(v) * sign;
    return true;
}

// Compares bytes because == takes 0.0 and -0.0 as equal, and "-0" must give the negative zero in
// both decoders.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Every text of up to three bytes over the letters, signs and digits the scans look at (and a
/// few they pass over), and a share of them between a nominal and a letter or padded with
/// blanks, decodes as the searches decoded it.
TEST(DecodM, OnePassScansDecodeAsTheSearchesOfEachLetter)
{
    // With the four Cyrillic letters the alphabet has 32 characters, so the loops below make 32 +
    // 1024 + 32768 = 33824 texts.
    const std::string alphabet = std::string("hHjsJSlLdDrR=tTcCpPK-*.+ 05e") + core::cp866ch::A + core::cp866ch::Ve +
                                 core::cp866ch::a + core::cp866ch::Be;
    std::vector<std::string> texts = {"",
                                      "20h7",
                                      "20.5js6",
                                      "D20H8",
                                      "-12.5",
                                      "L100 JS12",
                                      "25" + cp866("А3а"),
                                      "25" + cp866("В3"),
                                      "1.5..2.5",
                                      "t-3",
                                      "40 h7 js6 H",
                                      "12345678901234567890123456789012345h7",
                                      "12345678901234567890123456789012345678901D",
                                      "**",
                                      "    ",
                                      "p7.25e1"};
    for (char a : alphabet) {
        texts.emplace_back(1, a);
        for (char b : alphabet) {
            texts.push_back(std::string{a, b});
            for (char c : alphabet) texts.push_back(std::string{a, b, c});
        }
    }
    // The count is fixed here because the next two loops append to the same vector and must not
    // take up their own additions.
    const std::size_t shortTexts = texts.size();
    // The j at the end begins a "js" that never comes, so a scan must neither match it nor look
    // past the end.
    for (std::size_t i = 0; i < shortTexts; i += 7) texts.push_back("12.5" + texts[i] + "j");
    // As the table readers hand them over: padded with blanks to 40 bytes and past them.
    for (std::size_t i = 0; i < shortTexts; i += 5) {
        const std::size_t size = texts[i].size();
        texts.push_back(texts[i] + std::string(size < 40 ? 40 - size : 0, ' '));
        // This h lies beyond the 40 bytes that decodnom looks at, but the group search covers the
        // whole text. As h is the first group, the kind is then 1 in ISO and 0 in the other
        // system, whatever else the text holds.
        texts.push_back(texts[i] + std::string(size < 45 ? 45 - size : 0, ' ') + "h");
    }
    for (const std::string& t : texts) {
        for (const std::int16_t system : {core::kIsoSystem, std::int16_t{2}}) {
            // The two positions start with different values, so one that is left unset shows up as
            // a mismatch. The same holds for the nominal's outputs below.
            std::size_t pos = 99, wantPos = 77;
            const std::int16_t got = core::getittypeviapref(system, t, pos);
            const std::int16_t want = groupBySearches(system, t, wantPos);
            ASSERT_EQ(got, want) << "text \"" << t << "\" system " << system;
            ASSERT_EQ(pos, wantPos) << "text \"" << t << "\" system " << system;
        }
        float k = -5, v = -5, wantK = -7, wantV = -7;
        // The outputs are compared for refused texts as well: the scan must leave the same
        // coefficient and value behind as the searches do.
        const bool ok = core::decodnom(t, k, v);
        ASSERT_EQ(ok, nominalBySearches(t, wantK, wantV)) << "text \"" << t << "\"";
        ASSERT_TRUE(sameBits(k, wantK)) << "text \"" << t << "\"";
        ASSERT_TRUE(sameBits(v, wantV)) << "text \"" << t << "\"";
    }
    // Guards the test itself: if the alphabet or the loops shrank, the sweep could pass while
    // checking very little.
    EXPECT_GT(texts.size(), 30000u);
    // The first type letter in "LDR=TCP" order counts, wherever it stands; the first group in
    // "h H js JS" order counts, at its first place.
    float k = 0, v = 0;
    ASSERT_TRUE(core::decodnom("d-20", k, v));
    EXPECT_EQ(k, 2.0f);
    EXPECT_EQ(v, -20.0f);
    std::size_t pos = 0;
    // JS stands first, at 2, but js comes earlier in the order of the groups, so the answer is
    // kind 3 at position 5.
    EXPECT_EQ(core::getittypeviapref(core::kIsoSystem, "20JS7js", pos), 3);
    EXPECT_EQ(pos, 5u);
}

}  // namespace
