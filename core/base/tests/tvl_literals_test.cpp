// Tests of the shared vocabulary: byte-level tables, type codes, labels, kind codes.
#include "core/base/tvl_literals.h"

#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/tvl_preread.h"

namespace {

using core::cp866;

// The tables are compared byte by byte with the files the main program writes (CP866).
TEST(TvlLiterals, KindCodesAreCp866Bytes)
{
    EXPECT_EQ(core::kls(1), "\x8B\x82  ");        // ЛВ
    EXPECT_EQ(core::kls(3), "\x84\x8E\x92\x82");  // ДОТВ with a Cyrillic Д
    EXPECT_EQ(core::kls(8), "\x84\x82\x80\x8B");  // ДВАЛ
    EXPECT_EQ(core::kls(15), "\x90\x81  ");       // РБ
    EXPECT_EQ(core::kls(26), "*   ");
    EXPECT_EQ(core::kls(27), "\x91\x92\x9B\x8A");  // СТЫК
    const auto& lit = core::tvl_literals();
    EXPECT_EQ(lit.iso_hhjsjs_oct_ab[4], "\x80 ");  // А
    EXPECT_EQ(lit.iso_hhjsjs_oct_ab[5], "\x82 ");  // В
    EXPECT_EQ(lit.prefkls, " DD D DD D  DD D         * ");
    EXPECT_EQ(cp866("к"), std::string(1, core::cp866ch::ka));
    EXPECT_EQ(cp866("К"), std::string(1, core::cp866ch::Ka));
    EXPECT_EQ(cp866("Б"), std::string(1, core::cp866ch::Be));
    EXPECT_EQ(cp866("б"), std::string(1, core::cp866ch::be));
    EXPECT_EQ(cp866("а"), std::string(1, core::cp866ch::a));
}

TEST(TvlLiterals, DimensionTypeCodes)
{
    EXPECT_EQ(core::getdimtypecode(' '), 3);
    EXPECT_EQ(core::getdimtypecode('L'), 3);
    EXPECT_EQ(core::getdimtypecode('='), 6);
    EXPECT_EQ(core::getdimtypecode('T'), 6);
    EXPECT_EQ(core::getdimtypecode('b'), 7);
    EXPECT_EQ(core::getdimtypecode('B'), core::kNotTypeLetter);
    EXPECT_EQ(core::getdimtypecode('l'), core::kNotTypeLetter);
    EXPECT_EQ(core::getdimtypecode('C'), 200);
    EXPECT_EQ(core::getdimtypecode('P'), 400);
}

TEST(TvlLiterals, LettersAndLabels)
{
    EXPECT_EQ(core::preftype(1.0f, false), 'L');
    EXPECT_EQ(core::preftype(1.0f, true), ' ');
    EXPECT_EQ(core::preftype(2.0f, false), 'D');
    EXPECT_EQ(core::preftype(-2.0f, false), 'T');
    EXPECT_EQ(core::preftype(-2.0f, true), '=');
    EXPECT_EQ(core::preftype(-1.0f, false), 'R');
    EXPECT_EQ(core::preftype(0.5f, false), 'L');
    EXPECT_EQ(core::preftype(2.0f + 5e-9f, false), 'D');
    EXPECT_EQ(core::dimtype(7, 2.0f, 1, 2, false), "D7  ");
    EXPECT_EQ(core::dimtype(9, 1.0f, 1, 2, false), "L9  ");
    EXPECT_EQ(core::dimtype(10, 1.0f, 1, 2, false), "L10 ");
    EXPECT_EQ(core::dimtype(999, 1.0f, 1, 2, false), "L999");
    EXPECT_EQ(core::dimtype(123, 1.0f, 5, 205, false), "C123");
    EXPECT_EQ(core::dimtype(12, 1.0f, 12, 412, false), "P12 ");
    EXPECT_EQ(core::dimtype(12, 2.0f, 12, 412, true), "b12 ");
    EXPECT_EQ(core::getbienname(3), "b3  ");
    EXPECT_EQ(core::getbienname(45), "b45 ");
    // Longer numbers keep their first three characters, a sign among them.
    EXPECT_EQ(core::dimtype(1234, 1.0f, 1, 2, false), "L123");
    EXPECT_EQ(core::dimtype(0, -1.0f, 1, 2, false), "R0  ");
    EXPECT_EQ(core::dimtype(-7, 1.0f, 1, 2, false), "L-7 ");
    EXPECT_EQ(core::dimtype(-4567, 1.0f, 1, 2, false), "L-45");
    EXPECT_EQ(core::getbienname(4000), "b400");
    EXPECT_EQ(core::getbienname(-12), "b-12");
}

struct KindCase {
    const char* name;
    const char* code;  // UTF-8
    int kind;          // 0: not in the list
};

class Ffzls : public ::testing::TestWithParam<KindCase> {};

TEST_P(Ffzls, ReadsTheCode)
{
    const auto k = core::ffzls_kind(cp866(GetParam().code));
    if (GetParam().kind == 0) {
        EXPECT_FALSE(k.has_value());
    } else {
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(*k, GetParam().kind);
    }
}

INSTANTIATE_TEST_SUITE_P(TvlLiterals, Ffzls,
                         ::testing::Values(KindCase{"L_short_is_kind_1", "Л", 1}, KindCase{"VA_is_kind_8", "ВА", 8},
                                           KindCase{"STYK_is_axis", "СТЫК", 4}, KindCase{"DOTV", "ДОТВ", 3},
                                           KindCase{"DOTV_latin_D", "DОТВ", 0}, KindCase{"latin_lookalike_OT", "OT", 0},
                                           KindCase{"OTV_with_fourth_letter", "ОТВА", 0}, KindCase{"star", "*", 26},
                                           KindCase{"runout_RB", "РБ", 15}, KindCase{"PZ", "ПЗ", 25},
                                           KindCase{"lower_case_not_read", "вал", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TvlLiterals, RunoutSign)
{
    std::string out, code = "xx";
    EXPECT_TRUE(core::isitbien_sign_in_dim_nom("0.05b", out, code));
    EXPECT_EQ(out, "0.05        ");
    EXPECT_EQ(code, cp866("РБ"));
    code = "xx";
    EXPECT_TRUE(core::isitbien_sign_in_dim_nom(cp866("0.05Б"), out, code));
    EXPECT_EQ(out, "0.05        ");
    code = "xx";
    EXPECT_FALSE(core::isitbien_sign_in_dim_nom(cp866("0.05б"), out, code));
    EXPECT_EQ(code, "xx");
}

// Every number's label: the letter, then the first three characters of its decimal text,
// blank-padded.
TEST(TvlLiterals, LabelsOfEveryNumber)
{
    for (int n = -1200; n <= 12000; ++n) {
        std::string want = "b" + std::to_string(n).substr(0, 3);
        want.resize(4, ' ');
        ASSERT_EQ(core::getbienname(n), want) << n;
    }
    EXPECT_EQ(core::getbienname(2147483647), "b214");
    EXPECT_EQ(core::getbienname(-2147483647 - 1), "b-21");
}

// The type letter compares the coefficient with 2, -2 and -1 exactly; it is the letter of the
// former test "within 1e-8" for these values, their neighbouring floats and other coefficients,
// and the twin and runout letters take precedence in the same order as before.
TEST(TvlLiterals, TypeLettersAsWithinATolerance)
{
    const auto within = [](float a, float b) { return std::fabs(a - b) <= 1e-8f; };
    const auto formerLetter = [&](float c, bool blank) {
        char letter = blank ? ' ' : 'L';
        if (within(c, 2.0f)) letter = 'D';
        if (within(c, -2.0f)) letter = blank ? '=' : 'T';
        if (within(c, -1.0f)) letter = 'R';
        return letter;
    };
    std::vector<float> coefficients = {0.0f,
                                       -0.0f,
                                       0.5f,
                                       1e-9f,
                                       -1e-9f,
                                       3.0f,
                                       -3.0f,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN(),
                                       std::numeric_limits<float>::denorm_min()};
    for (float c : {1.0f, 2.0f, -1.0f, -2.0f}) {
        float below = c, above = c;
        for (int step = 0; step < 4; ++step) {
            coefficients.push_back(below = std::nextafter(below, -10.0f));
            coefficients.push_back(above = std::nextafter(above, 10.0f));
        }
        coefficients.push_back(c);
    }
    for (const float c : coefficients) {
        for (const bool blank : {false, true}) ASSERT_EQ(core::preftype(c, blank), formerLetter(c, blank)) << c;
        struct Twin {
            std::int16_t th, tk;
            bool runout;
            char letter;  // 0: the coefficient's letter
        };
        for (const Twin t : {Twin{1, 2, false, 0}, Twin{5, 205, false, 'C'}, Twin{205, 5, false, 'C'},
                             Twin{12, 412, false, 'P'}, Twin{412, 12, false, 'P'}, Twin{1, 601, false, 0},
                             Twin{5, 205, true, 'b'}, Twin{12, 412, true, 'b'}, Twin{1, 2, true, 'b'}}) {
            const char want = t.letter != 0 ? t.letter : formerLetter(c, false);
            const std::string label = {want, '4', '2', ' '};
            ASSERT_EQ(core::dimtype(42, c, t.th, t.tk, t.runout), label) << c << " " << t.th << " " << t.tk;
        }
    }
}

// Only a..z change, every other byte (Cyrillic CP866 and the bytes beside the Latin letters) is
// kept; a text past the first twelve bytes does not matter to the runout sign.
TEST(TvlLiterals, UpperLatinTouchesOnlyLatinLetters)
{
    std::string all;
    for (int c = 0; c < 256; ++c) all += char(c);
    all += all;  // long enough to be handled many bytes at a time
    const std::string up = core::upperLatin(all);
    ASSERT_EQ(up.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto c = static_cast<unsigned char>(all[i]);
        const char want = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
        EXPECT_EQ(up[i], want) << i;
    }
    std::string out, code = "xx";
    EXPECT_FALSE(core::isitbien_sign_in_dim_nom("0.05        b", out, code));
    EXPECT_EQ(out, "0.05        ");
    EXPECT_FALSE(core::isitbien_sign_in_dim_nom("0.05 acdefghb", out, code));
    EXPECT_EQ(out, "0.05 ACDEFGH");
    EXPECT_TRUE(core::isitbien_sign_in_dim_nom("0.05 acdefbhb", out, code));
    EXPECT_EQ(out, "0.05 ACDEF H");
}

TEST(TvlLiterals, ScalingUsesTheAbsoluteCoefficient)
{
    float n = 10, up = 0.1f, lo = -0.2f;
    core::ffrbok(n, up, lo, -2);
    EXPECT_FLOAT_EQ(n, 20);
    EXPECT_FLOAT_EQ(up, 0.2f);
    EXPECT_FLOAT_EQ(lo, -0.4f);
}

}  // namespace

namespace {

TEST(TvlLiterals, HeatTreatmentStageNamesAreBytes)
{
    EXPECT_TRUE(
        core::isittooperationid("  25 \x92\x8E"
                                "1"));  // ТО1 in code page 866
    EXPECT_TRUE(
        core::isittooperationid("  25 \x92\x8E"
                                "2"));
    EXPECT_TRUE(core::isittooperationid("  25 TO1"));
    EXPECT_FALSE(
        core::isittooperationid("  25 \xE2\xAE"
                                "1"));  // то1 in lower case
}

// Every code the input routines raise has its record in the installed message catalogue, and
// each record's first placeholders fit the parameters the routines pass.
TEST(TvlLiterals, MessageCatalogueHoldsEveryCode)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/ERRORS13.CNT", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    for (const char* code :
         {"WDBF", "E431", "K010", "K601", "K119", "ER03", "WR03", "GR03", "K014", "WK53", "TPGR", "sWAR",
          "WPBZ", "WPZ1", "E101", "K009", "GR11", "W002", "GR10", "GR90", "K005", "E999", "WP12"}) {
        const auto r = core::find_catalogue_record(bytes, code, {});
        EXPECT_EQ(r.result, core::CatalogueResult::found) << code;
    }
}

}  // namespace

namespace {

// Indices outside the fixed tables stop the run with the bounds-check status.
TEST(TvlLiterals, IndexOutsideATableStops)
{
    EXPECT_STOP(core::kls(28), 2, "kls");
    EXPECT_STOP(core::kls(0), 2, "kls");
}

}  // namespace
