// model/tests/notation_test.cpp: dimension notation.
#include "model/tvl_const.h"
#include "model/tvl_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tvl;

// Checks the helpers that read and rewrite dimension text: the leading type sign, runout marks,
// the split of a nominal into size and tolerance field, dimension names, and the direction code of
// a contour segment. They are free functions that hold no state between these calls, so the tests
// are independent and may run in any order. Many expectations come in pairs, one input that is
// changed and a near twin that must pass through untouched, and it is these pairs that fix the
// rules on letter case, alphabet and position.
TEST(Notation, TypeCodes)
{
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char("Ø25"), d_D);
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char("d25"), d_D);
    // A leading blank is skipped, and both t and = give the same type. A bare number and an empty
    // text fall back to the linear type.
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char(" t10"), d_T);
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char("=5"), d_T);
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char("25"), d_L);
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char("c3"), d_C);
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char("p3"), d_P);
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char("R3"), d_R);
    EXPECT_EQ(Get_DimTypeCode_Via_First_Char(""), d_L);
    // Code 7 is accepted as a runout below, yet its letter is that of a linear dimension.
    EXPECT_EQ(Get_DimFirst_Via_Type_CharCode(7), "L");
    EXPECT_EQ(Get_DimFirst_Via_Type_CharCode(d_D), "D");
    EXPECT_EQ(Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(d_D), "Ø");
    EXPECT_EQ(Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(d_L), "");
    EXPECT_TRUE(IsItDimTypeBIEN(7));
    EXPECT_TRUE(IsItDimTypeBIEN(77));
    EXPECT_FALSE(IsItDimTypeBIEN(3));
}

TEST(Notation, RunoutSignLatinAndCyrillic)
{
    EXPECT_TRUE(IsItBien_SIGN_in_DIM_NOM("Б0.05"));
    EXPECT_TRUE(IsItBien_SIGN_in_DIM_NOM("B0.05"));
    EXPECT_TRUE(IsItBien_SIGN_in_DIM_NOM("b0.05"));
    // Latin B counts in both cases, but the Cyrillic letter counts in upper case alone.
    EXPECT_FALSE(IsItBien_SIGN_in_DIM_NOM("б0.05"));
    EXPECT_FALSE(IsItBien_SIGN_in_DIM_NOM("D25"));
}

TEST(Notation, PrefixesComposedAndCleaned)
{
    // Text without a recognised prefix comes back whole, so a caller cannot take a non-empty
    // result as proof of a prefix. The function tested next returns an empty string for the same
    // input.
    EXPECT_EQ(GetDimTypePrefix("25"), "25");
    EXPECT_EQ(GetDimTypePrefix("D25"), "D");
    EXPECT_EQ(GetDimTypePrefix("d25"), "d25");
    EXPECT_EQ(GetOnlyDimTypePrefixOrBien("B0.1"), "b");
    EXPECT_EQ(GetOnlyDimTypePrefixOrBien("25"), "");
    EXPECT_EQ(Get_DimNom_With_DIAM_RAD_SIMM_T_XTO_COAT_Char("D", "25"), "Ø25");
    EXPECT_EQ(Get_DimNom_With_DIAM_RAD_SIMM_T_XTO_COAT_Char("=", "25"), "T25");
    EXPECT_EQ(Get_DimNom_With_DIAM_RAD_SIMM_T_XTO_COAT_Char("P", "25"), "P25");
    EXPECT_EQ(Get_DimNom_With_DIAM_RAD_SIMM_T_XTO_COAT_Char("", "25"), "25");
    // This variant knows diameter and radius signs; a T is dropped and the bare number returned.
    EXPECT_EQ(Get_DimNom_With_DIAM_RAD_Char("T", "25"), "25");
    EXPECT_TRUE(Is_DimNom_Has_DIAM_or_RAD_or_SIMM_Char("Ø5"));
    EXPECT_FALSE(Is_DimNom_Has_DIAM_or_RAD_or_SIMM_Char(""));
    EXPECT_FALSE(Is_DimNom_Has_DIAM_or_RAD_or_SIMM_Char("C5"));
    // The trailing letter is removed when the text also starts with a type letter; with a digit in
    // front, 10R stays as it is.
    EXPECT_EQ(Clear_DimType_TTR_char("R10R"), "10");
    EXPECT_EQ(Clear_DimType_TTR_char("r10R"), "10");
    EXPECT_EQ(Clear_DimType_TTR_char("10R"), "10R");
    EXPECT_EQ(Replace_DIAM_Char_to_D("Ø25Ø"), "D25D");
    EXPECT_EQ(Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char("Ød=rTcP5"), "5");
    // The value is cut at the first = and the name at the last, so A1=20=5 gives A1 one way and 5
    // the other. A leading = is a type sign rather than a separator, hence =25 is left alone by
    // both.
    EXPECT_EQ(Delete_DimVal_From_Nom("A1=20=5"), "A1");
    EXPECT_EQ(Delete_DimID_From_Nom("A1=20=5"), "5");
    EXPECT_EQ(Delete_DimID_From_Nom("A12=25"), "25");
    EXPECT_EQ(Delete_DimID_From_Nom("=25"), "=25");
    EXPECT_EQ(Delete_DimVal_From_Nom("=25"), "=25");
    EXPECT_EQ(Delete_L_prefix("L25"), "25");
    EXPECT_EQ(Delete_L_prefix("l25"), "l25");
    // Zeros are stripped after a decimal point, and the point goes too when no digit follows it.
    // 100 has no point and keeps its zeros.
    EXPECT_EQ(GetClear0value("12.500"), "12.5");
    EXPECT_EQ(GetClear0value("12.000"), "12");
    EXPECT_EQ(GetClear0value("100"), "100");
    EXPECT_EQ(GetClear0value("0.0"), "0");
    EXPECT_EQ(GetClear0value(".0"), "");
}

// One input for DeCodeNOM with the expected split. When ok is false, nom and it are not compared,
// so the rows leave them empty.
struct NomCase {
    const char* name;
    const char* text;
    bool ok;
    const char* nom;
    const char* it;
};
// The type letter and a leading minus stay with the nominal; the field starts at the first letter
// after the digits. The OST rows use Cyrillic letters that look like Latin ones, so retyping them
// on another keyboard layout changes the case being tested.
const NomCase kNoms[] = {
    {"diameter_shaft_field", "D25h7", true, "D25", "h7"},
    {"symmetric_field", "40js9", true, "40", "js9"},
    {"upper_js", "=13JS12", true, "=13", "JS12"},
    {"hole_field", "D25H7", true, "D25", "H7"},
    {"blanks_removed", " D 25 h 7 ", true, "D25", "h7"},
    {"no_field", "25.5", true, "25.5", ""},
    {"range", "20.21..20.34", true, "20.21..20.34", ""},
    {"range_with_letter", "D15.1..16.0", true, "D15.1..16.0", ""},
    {"leading_minus_of_the_hint", "-20.5H7", true, "-20.5", "H7"},
    {"minus_with_letter", "-D10", true, "-D10", ""},
    {"ost_shaft", "D10.5В3", true, "D10.5", "В3"},
    {"ost_hole_class_3a", "-20.5А3а", true, "-20.5", "А3а"},
    {"ost_symmetric", "=13В7", true, "=13", "В7"},
    {"ost_unknown_class", "D10В6", false, "", ""},
    {"undecodable_field_is_an_error", "12f7", false, "", ""},
    {"bad_grade", "D25H7a", false, "", ""},
    {"bad_letter", "Q10", false, "", ""},
    {"empty", "", false, "", ""},
    {"only_minus", "-", false, "", ""},
};
class DeCode : public testing::TestWithParam<NomCase> {};
TEST_P(DeCode, Reads)
{
    const NomCase& c = GetParam();
    // Both outputs start as x so that a successful call which forgets to clear the field fails on
    // rows such as 25.5, where it must end up empty.
    std::string nom = "x", it = "x";
    EXPECT_EQ(DeCodeNOM(c.text, nom, it), c.ok);
    if (c.ok) {
        EXPECT_EQ(nom, c.nom);
        EXPECT_EQ(it, c.it);
    }
}
// The row's name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Notation, DeCode, testing::ValuesIn(kNoms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Notation, DimensionNames)
{
    // The first letter is kept and joined to what follows the dot; the digit between them, the
    // direction, is dropped.
    EXPECT_EQ(GetDimNameNoDirDot("A1.15"), "A15");
    EXPECT_EQ(GetDimNameNoDirDot(""), "");
    EXPECT_EQ(GetDimNameNoDirDot("Б1.7"), "Б7");  // a two-byte first letter stays whole
    EXPECT_EQ(ClearDirinDimName("Опт"), "*");
    EXPECT_EQ(ClearDirinDimName("T0.3"), "T3");
}

TEST(Notation, ContourDirections)
{
    // Builds a vector of length 100 from the origin at the given angle, measured counter-clockwise
    // from the positive x axis.
    auto at = [](double deg) {
        const double r = deg * kDegToRad;
        return _Get_1_8_CTR_Dir_via_Vector({0, 0}, {float(100 * std::cos(r)), float(100 * std::sin(r))});
    };
    EXPECT_EQ(_Get_1_8_CTR_Dir_via_Vector({0, 0}, {0, 1}), 1);
    EXPECT_EQ(_Get_1_8_CTR_Dir_via_Vector({0, 0}, {1, 0}), 2);
    EXPECT_EQ(_Get_1_8_CTR_Dir_via_Vector({0, 0}, {0, -1}), -1);
    EXPECT_EQ(_Get_1_8_CTR_Dir_via_Vector({0, 0}, {-1, 0}), -2);
    // An axis direction tolerates 5 degrees: 95 is still up, 95.5 is no direction at all. The
    // slanted directions have a wider band, since -112.5, which is 22.5 degrees away from straight
    // down, already reads -3.
    EXPECT_EQ(at(95), 1);
    EXPECT_EQ(at(95.5), 0);
    EXPECT_EQ(at(180), -2);
    EXPECT_EQ(at(-112.5), -3);
    EXPECT_EQ(at(80), 0);
    EXPECT_EQ(at(45), 4);
    EXPECT_EQ(GetTirvelo_CTR_SurfDir(6), 6);
    EXPECT_FLOAT_EQ(getVector_XTO_COAT_line(iLV), 1.2f);
    EXPECT_FLOAT_EQ(getVector_XTO_COAT_line(iVAL), 1.2f);
    EXPECT_FLOAT_EQ(getVector_XTO_COAT_line(iOTV), -0.5f);
    EXPECT_FLOAT_EQ(getVector_XTO_COAT_line(iPR), -0.5f);
}

}  // namespace
