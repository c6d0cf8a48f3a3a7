// model/tests/const_test.cpp: surface types, numbering, twins, cones and allowed ranges.
#include "model/tnvx_dim_nom.h"
#include "model/tvl_const.h"
#include "model/tvl_xto_coat.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;

// Pins the number conventions that the rest of the model relies on: type codes and their literals,
// the numbers of twins and cones, and the limits of allowances and grades. The tests share no
// state and call free functions with literal values. Most of the values stand at the edge of a
// rule, so a shifted limit shows up here first.
TEST(SurfaceTypes, LiteralRoundTrip)
{
    struct Row {
        int code, back;
    };
    // The literals of codes 9 to 14 are read as a lower code, for example 9 as 1 and both 13 and
    // 14 as 7. Codes 15 and 25 have no literal that the reader accepts, which gives 0.
    const Row rows[] = {{1, 1},     {2, 2}, {3, 3},  {4, 4},  {5, 5},  {6, 6},  {7, 7},  {8, 8},  {40, 40},
                        {199, 199}, {9, 1}, {10, 2}, {11, 4}, {12, 6}, {13, 7}, {14, 7}, {15, 0}, {25, 0}};
    for (const Row& r : rows) EXPECT_EQ(GetSURFcodeType(GetSURFliteralType(r.code)), r.back) << r.code;
    EXPECT_EQ(GetSURFliteralType(20), "БИЕН");
    EXPECT_EQ(GetSURFliteralType(0), "???");
    EXPECT_EQ(GetSURFliteralType(41), "???");
}

TEST(SurfaceTypes, KindsWithDAreCyrillicAndLatinIsRead)
{
    EXPECT_EQ(GetSURFliteralType(iDOTV), "ДОТВ");
    EXPECT_EQ(GetSURFliteralType(iDCEN), "ДОСЬ");
    EXPECT_EQ(GetSURFliteralType(iDVAL), "ДВАЛ");
    EXPECT_EQ(GetSURFcodeType("DОТВ"), iDOTV);  // Latin D of older files
    EXPECT_EQ(GetSURFcodeType("DВАЛ"), iDVAL);
    EXPECT_EQ(GetSURFcodeType("лв"), 0);   // case counts
    EXPECT_EQ(GetSURFcodeType(" ЛВ"), 0);  // no trimming
    // Code 20 is written as this literal but is not read back from it.
    EXPECT_EQ(GetSURFcodeType("БИЕН"), 0);
}

TEST(SurfaceTypes, ListMembershipIsByWholeItem)
{
    EXPECT_TRUE(IsWholeItemOfList("ПР", PovTypeNoBien));
    EXPECT_TRUE(IsWholeItemOfList("ПОВ", PovTypeNoBien));
    // The letter occurs inside the item "ПОВ", so a plain substring search would wrongly accept
    // it.
    EXPECT_FALSE(IsWholeItemOfList("В", PovTypeNoBien));
    EXPECT_FALSE(IsWholeItemOfList("ПР,ВАЛ", PovTypeNoBien));
    EXPECT_FALSE(IsWholeItemOfList("", PovTypeNoBien));
    EXPECT_TRUE(IsWholeItemOfList("ТБ", PovTypeBienOnly));
}

// One surface number and the expected answers; for a number that is no twin, native is 0 while
// nativeOrSame is the number itself.
struct TwinCase {
    const char* name;
    int n;
    bool xto, coat;
    int native, nativeOrSame, pref;
};
// The ends of both twin ranges: 399 is 199 + 200 and 599 is 199 + 400. The round numbers 200, 400
// and 600 belong to no range and are treated like the plain 5.
const TwinCase kTwins[] = {
    {"native", 5, false, false, 0, 5, 0},           {"xto_first", 201, true, false, 1, 1, 200},
    {"xto_last", 399, true, false, 199, 199, 200},  {"coat_first", 401, false, true, 1, 1, 400},
    {"coat_last", 599, false, true, 199, 199, 400}, {"two_hundred", 200, false, false, 0, 200, 0},
    {"four_hundred", 400, false, false, 0, 400, 0}, {"six_hundred", 600, false, false, 0, 600, 0},
};
class Twin : public testing::TestWithParam<TwinCase> {};
TEST_P(Twin, Classifies)
{
    const TwinCase& c = GetParam();
    EXPECT_EQ(IsSurfXTOviaDelta(c.n), c.xto);
    EXPECT_EQ(IsSurfCOATviaDelta(c.n), c.coat);
    EXPECT_EQ(IsSurfIsXTOorCOATviaDelta(c.n), c.xto || c.coat);
    EXPECT_EQ(GetNativeSurfIDfromXTOorCOAT(c.n), c.native);
    EXPECT_EQ(GetNativeSurfIDfromXTOorCOATorClearID(c.n), c.nativeOrSame);
    EXPECT_EQ(GetXTOorCOATprefFromFullSurfID(c.n), c.pref);
}
INSTANTIATE_TEST_SUITE_P(Numbering, Twin, testing::ValuesIn(kTwins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Numbering, DimensionsToTwins)
{
    EXPECT_EQ(Get_Dim_XTO_COAT(5, 205), 200);
    EXPECT_EQ(Get_Dim_XTO_COAT(205, 5), 200);
    EXPECT_EQ(Get_Dim_XTO_COAT(5, 405), 400);
    // Between the two twins of surface 5 the result is the sum 200 + 400, not their difference;
    // this third kind has no letter below.
    EXPECT_EQ(Get_Dim_XTO_COAT(205, 405), 600);
    EXPECT_EQ(Get_Dim_XTO_COAT(5, 6), 0);
    EXPECT_TRUE(Is_Dim_XTO_COAT(405, 5));
    EXPECT_EQ(get_One_Char_XTO_COAT(200), "C");
    EXPECT_EQ(get_One_Char_XTO_COAT(400), "P");
    EXPECT_EQ(get_One_Char_XTO_COAT(600), "");
}

TEST(Numbering, Cones)
{
    // The thousands are the cone's delta and the rest is the native surface: 2015 is 2000 + 15.
    // With no thousands, 999 comes back unchanged.
    EXPECT_EQ(GetSurfNativeCONE(2015), 15);
    EXPECT_EQ(GetSurfNativeCONE(999), 999);
    EXPECT_FALSE(IsSurfCONE_CAT(3015));
    EXPECT_TRUE(IsSurfCONE_SPEC(3015));
    EXPECT_TRUE(IsSurfCONE_CAT(1015));
    EXPECT_EQ(GetSurfCONE_DELTA(2015), 2000);
    EXPECT_EQ(GetSurfCONE_DELTA(15), 0);
    // The sign counts: a negative number is no cone, and its delta is 0 rather than -2000.
    EXPECT_FALSE(IsSurfCONE_CAT(-1015));
    EXPECT_FALSE(IsSurfCONE_SPEC(-3015));
    EXPECT_EQ(GetSurfCONE_DELTA(-2015), 0);
}

TEST(Ranges, ZminAndGrade)
{
    EXPECT_FLOAT_EQ(get_Valid_Zmin(0.0001f), 0.0001f);
    EXPECT_FLOAT_EQ(get_Valid_Zmin(10.0f), 10.0f);
    EXPECT_FLOAT_EQ(get_Valid_Zmin(-3.0f), 0.0001f);
    EXPECT_FLOAT_EQ(get_Valid_Zmin(0.5f), 0.5f);
    // Grades are clamped to 1..17, so 0 becomes 1 and 30 becomes 17.
    EXPECT_EQ(get_Valid_IT(0), 1);
    EXPECT_EQ(get_Valid_IT(17), 17);
    EXPECT_EQ(get_Valid_IT(30), 17);
    EXPECT_EQ(get_Valid_IT(9), 9);
}

TEST(Texts, RedWarningsAndNominalCleaning)
{
    EXPECT_TRUE(IsStringRezultHasRedColorWarning("  W400 allowance below zero"));
    EXPECT_FALSE(IsStringRezultHasRedColorWarning("W40"));
    EXPECT_EQ(Clear_TKR_Nom(""), "");
    EXPECT_EQ(Clear_TKR_Nom("abc"), "");
    EXPECT_EQ(Clear_TKR_Nom("Ø25.5"), "25.5");
    // Cleaning filters characters and does not parse: the sign, digits and point stay, so the 7
    // after "h" joins "-12.0" and gives "-12.07".
    EXPECT_EQ(Clear_TKR_Nom(" -R12.0h7 "), "-12.07");
}

}  // namespace
