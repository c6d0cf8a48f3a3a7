// model/tests/field_line_test.cpp: reading field lines and the keys of the grid columns.
#include "model/tvl_data.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;

// "KR" stands before "NR" on purpose: a search that ignored the opening quote of the key could
// stop at the wrong entry. The line mixes bare numbers with quoted text so that both forms are
// read from one sample.
const std::string kLine =
    R"((("NOP" . 10 )("KR" . 5 )("NR" . 3 )("NOM" . 25.5 )("DNAME" . "A1.5" )("DWGNAME" . "part.dwg" )))";

TEST(FieldLine, ValuesByKey)
{
    EXPECT_EQ(fld(kLine, "NOM"), "25.5");
    EXPECT_EQ(fld(kLine, "NR"), "3");  // sought with its quotes: not the "R" of "KR"
    EXPECT_EQ(fld(kLine, "KR"), "5");
    EXPECT_EQ(fld(kLine, "DNAME"), "\"A1.5\"");
    EXPECT_EQ(ClearStartEndQuotes(fld(kLine, "DNAME")), "A1.5");
    // An absent key and an empty line both give an empty string and no error, so a caller cannot
    // tell the two apart from the result.
    EXPECT_EQ(fld(kLine, "ZMIN"), "");
    EXPECT_EQ(fld("", "NOM"), "");
    EXPECT_EQ(fld(R"x(("NOM" . 25.5 ))x", "NOM"), "25.5");
    // Blanks on both sides of the value are dropped: two stand before -2 and one after it.
    EXPECT_EQ(fld(R"x(("NOM" .  -2 ))x", "NOM"), "-2");
    // The )x" belongs to the raw string, so the text under test really ends at 25.5.
    EXPECT_EQ(fld(R"x(("NOM" . 25.5)x", "NOM"), "");  // no ")" after the "."
    EXPECT_EQ(fld(R"x(("NOM" 25 ))x", "NOM"), "");    // no "."
    // fldALL hands back the whole inside of the brackets: the quoted key, the dot and the blank
    // before the closing bracket stay.
    EXPECT_EQ(fldALL(kLine, "NOM"), "\"NOM\" . 25.5 ");
    EXPECT_EQ(fldALL(kLine, "ZMIN"), "");
}

TEST(FieldLine, QuotesRemovedEverywhere)
{
    EXPECT_EQ(ClearStartEndQuotes("  \"ab\"  "), "ab");
    // A quote in the middle goes as well, in spite of the method's name. Text holding quotes must
    // therefore pass through FLDQuoteText before it is put in a line.
    EXPECT_EQ(ClearStartEndQuotes("ab\"c"), "abc");
}

TEST(FieldLine, EscapedValuesComeBackIntact)
{
    // The samples hold what a line itself is built from: brackets, quotes, backslashes, even a
    // complete imitation of an NR entry, and the empty text.
    const std::string values[] = {"Ø25 (hole)", "say \"hi\"", R"(C:\dwg\a.dwg)", "((\"NR\" . 7 ))", ""};
    for (const std::string& v : values) {
        const auto quoted = FLDQuoteText(v);
        ASSERT_TRUE(quoted.has_value());
        // No quotes are added around the text here, so FLDQuoteText has to supply them.
        const std::string line = R"((("NR" . 3 )("DNAME" . )" + *quoted + R"( )("KR" . 5 )))";
        EXPECT_EQ(ClearStartEndQuotes(fld(line, "DNAME")), v) << line;
        // KR stands behind the text value, so reading 5 shows that nothing inside the text hides
        // the entries that follow.
        EXPECT_EQ(fld(line, "KR"), "5") << line;
        EXPECT_EQ(fld(line, "NR"), "3") << line;
    }
    // Line breaks and tabs are refused with an empty optional instead of being encoded, so callers
    // must test the result before using it.
    EXPECT_FALSE(FLDQuoteText("two\nlines").has_value());
    EXPECT_FALSE(FLDQuoteText("tab\there").has_value());
}

// A text value of any length reads back as written: its quoted form may pass the look-ahead.
TEST(FieldLine, LongTextValuesReadBackWhole)
{
    // Three neighbouring lengths expose an error by one character; 5000 and 20000 go far beyond
    // them.
    for (const std::size_t n :
         {std::size_t(4093), std::size_t(4094), std::size_t(4095), std::size_t(5000), std::size_t(20000)}) {
        std::string v(n, 'a');
        v[n / 2] = ')';  // a ")" inside the text must not end the value
        const auto quoted = FLDQuoteText(v);
        ASSERT_TRUE(quoted.has_value());
        const std::string line = R"((("NR" . 3 )("DNAME" . )" + *quoted + R"( )("KR" . 5 )))";
        EXPECT_EQ(ClearStartEndQuotes(fld(line, "DNAME")), v) << "length " << n;
        EXPECT_EQ(fld(line, "KR"), "5") << "length " << n;
    }
}

TEST(FieldLine, GridColumnKeys)
{
    // The same key has different columns in the two grids: NR is column 1 here but 4 in the TTR
    // grid, and DNAME is 9 here but 13 there.
    EXPECT_EQ(Get_FLD_Name_Via_TKR_Index(1), "NR");
    EXPECT_EQ(Get_FLD_Name_Via_TKR_Index(9), "DNAME");
    EXPECT_EQ(Get_FLD_Name_Via_TKR_Index(13), "CAD-ID");
    // 3 and 4 lie inside the range of columns and still have no key, while 14 and -1 lie outside
    // it. Both kinds give an empty string.
    for (int bad : {3, 4, 14, -1}) EXPECT_EQ(Get_FLD_Name_Via_TKR_Index(bad), "") << bad;
    // The position in this array is the column number, so inserting or moving a name shifts the
    // expected key of the columns after it.
    const char* ttr[] = {"IDTTRRAW", "NOP",   "BIENBASE", "BIENVALUE", "NR",       "KR",
                         "DIR",      "NOM",   "BO",       "HO",        "IT",       "ZMIN",
                         "METRIX",   "DNAME", "DWGNAME",  "DIMTEXTX",  "DIMTEXTY", "CAD-ID"};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(Get_FLD_Name_Via_TTR_Index(i), ttr[i]);
    EXPECT_EQ(Get_FLD_Name_Via_TTR_Index(18), "");
}

}  // namespace
