// model/tests/dimfile_test.cpp: the one reader of the dimension file's field lines.
#include "model/tvl_dimfile.h"

#include <gtest/gtest.h>

namespace {

using tvl::DimLineRules;
using tvl::ReadDimensionLine;
using tvl::TDimensionSet;

// Feeds ReadDimensionLine whole lines and compares the fields it fills. One test reads every key
// of a good line, a table covers absent, blank and malformed values, and the last test covers keys
// that look alike. Adjacent literals are joined by the compiler, so this sample is a single line
// without breaks.
const std::string kGood =
    R"((("NOP" . -1000 )("DNAME" . "L1" )("DTYPE" . 3 )("NR" . 2 )("KR" . 4 )("DIR" . 0 )("NOM" . "2 5.5" ))"
    R"(("ZNAK" . 1 )("BO" . "+0.1" )("HO" . "-0.2" )("IT" . "12" )("SEQNO" . 7 )("ZMIN" . " 0.30" ))"
    R"(("METRIX" . 12.5 )("ABSMETRIX" . -3.25 )("DIMPREFIXED" . 1 )("DWGNAME" . "part.dwg" )("IDTTRRAW" . 9 ))"
    R"(("GARANTGAUSS" . 1 )("GARANTMINMAX" . 0 )))";

TEST(DimensionLine, EveryKeyOfAGoodLine)
{
    const TDimensionSet d = ReadDimensionLine(kGood);
    EXPECT_EQ(d.iNOP, -1000);
    EXPECT_EQ(d.sDNAME, "L1");
    EXPECT_EQ(d.iDTYPE, 3);
    EXPECT_EQ(d.iNR, 2);
    EXPECT_EQ(d.iKR, 4);
    EXPECT_EQ(d.iDIR, 0);
    EXPECT_EQ(d.sNOM, "2 5.5") << "blanks inside the nominal are the caller's";
    EXPECT_EQ(d.iZNAK, 1);
    EXPECT_EQ(d.sBO, "+0.1");
    EXPECT_EQ(d.sHO, "-0.2");
    EXPECT_EQ(d.sIT, "12");
    EXPECT_EQ(d.iSEQNO, 7);
    EXPECT_EQ(d.sZMIN, " 0.30") << "quotes removed; blanks inside them stay";
    EXPECT_FLOAT_EQ(d.rMETRIX, 12.5f);
    EXPECT_FLOAT_EQ(d.rABSMETRIX, -3.25f);
    EXPECT_EQ(d.dimPREFIXED, 1);
    EXPECT_EQ(d.sDWGNAME, "part.dwg");
    EXPECT_EQ(d.iIDTTRRAW, 9);
    EXPECT_EQ(d.iGARANTGAUSS, 1);
    EXPECT_EQ(d.iGARANTMINMAX, 0);
}

struct ValueCase {
    const char* name;
    std::string line;
    std::int32_t nop, prefixed;
    // The metric expected under the default rules and under the board's; the two differ only in
    // rows without the METRIX key.
    float metrixAbsentZero, metrixAbsentNoValue;
    std::string dname;
};
// GoogleTest finds this overload by the argument's type and shows the case name in a failure
// message instead of the bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// A metric has three outcomes: a blank one is 0, a malformed or infinite one is -10000, and an
// absent one follows the rules passed in. NOP gives -10000 in all of its failing cases; 1.5 there
// is refused, not cut to 1. DIMPREFIXED falls back to 0. A comma is no decimal point, so 1,5
// counts as malformed.
const ValueCase kValues[] = {
    {"absent_keys", R"((("NR" . 2 )))", -10000, 0, 0.0f, -10000.0f, ""},
    {"blank_values", R"((("NOP" .  )("DIMPREFIXED" . )("METRIX" .  )("DNAME" . "" )))", -10000, 0, 0.0f, 0.0f, ""},
    {"not_numbers", R"((("NOP" . ab )("DIMPREFIXED" . x )("METRIX" . 1,5 )("DNAME" . A )))", -10000, 0, -10000.0f,
     -10000.0f, "A"},
    {"quoted_and_signed_numbers", R"((("NOP" . "+10" )("DIMPREFIXED" . " 2 " )("METRIX" . "-7.5" )))", 10, 2, -7.5f,
     -7.5f, ""},
    {"real_in_an_integer_field", R"((("NOP" . 1.5 )("METRIX" . 2 )))", -10000, 0, 2.0f, 2.0f, ""},
    {"non_finite_metric", R"((("NOP" . 5 )("METRIX" . inf )))", 5, 0, -10000.0f, -10000.0f, ""},
    {"quote_inside_a_text", R"((("DNAME" . "L\"2" )))", -10000, 0, 0.0f, -10000.0f, "L\"2"},
};
class DimensionValues : public ::testing::TestWithParam<ValueCase> {};
TEST_P(DimensionValues, AbsentBlankAndBadValuesGiveTheirDefaults)
{
    const ValueCase& c = GetParam();
    // Without a rules argument an absent metric reads as 0.
    const TDimensionSet zero = ReadDimensionLine(c.line);
    EXPECT_EQ(zero.iNOP, c.nop);
    EXPECT_EQ(zero.dimPREFIXED, c.prefixed);
    EXPECT_FLOAT_EQ(zero.rMETRIX, c.metrixAbsentZero);
    EXPECT_EQ(zero.sDNAME, c.dname);
    // The board takes a missing metric as -10000, which counts as a set metric.
    const TDimensionSet board = ReadDimensionLine(c.line, DimLineRules{-10000.0f});
    EXPECT_FLOAT_EQ(board.rMETRIX, c.metrixAbsentNoValue);
    EXPECT_EQ(board.iNOP, c.nop);
}
INSTANTIATE_TEST_SUITE_P(DimensionLine, DimensionValues, ::testing::ValuesIn(kValues),
                         [](const auto& i) { return std::string(i.param.name); });

// A key that stands inside a text value or inside a longer key is not taken for the field.
TEST(DimensionLine, KeysAreFoundOnlyAsKeys)
{
    // The decoys come before the real key or contain it: a search for the bare letters would meet
    // the 5 inside the name first, and would take the 4 of ABSMETRIX for METRIX.
    const TDimensionSet d = ReadDimensionLine(R"((("DNAME" . "NR 5" )("ABSMETRIX" . 4 )("NR" . 3 )))");
    EXPECT_EQ(d.iNR, 3);
    EXPECT_FLOAT_EQ(d.rMETRIX, 0.0f) << "ABSMETRIX is no METRIX";
    EXPECT_FLOAT_EQ(d.rABSMETRIX, 4.0f);
}

}  // namespace
