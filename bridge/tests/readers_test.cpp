// bridge/tests/readers_test.cpp: the readers of the contour file, the dimension file, the
// [dimsPARAM] values and the INI files, and the lookups over contour records.
#include "bridge/attributes.h"
#include "bridge/contour.h"
#include "bridge/dim_file.h"
#include "bridge/ini_reader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace bridge;

namespace {

// ---------------------------------------------------------------------------------------------
// Contour file

TEST(CtrPortion, ReadsTheCoreFormAndTheFixedWidthFormAlike)
{
    // Two portions in one text: the first, operation -1000, has single blanks and a number in
    // exponent form, the second, operation 10, has padded columns. Both hold the same record, so
    // one set of expectations serves both. CR LF line ends are part of the input.
    const std::string bytes =
        " -11111.0000 -11111.0000 -1000 1\r\n"
        " 12 0 1 7 25 0 4 1.50000000E-02 20.0000000 123456789.1234 -11111.0000\r\n"
        "  -11111.00        -11111.00              10      1\r\n"
        "     12      0      1      7     25      0      4       0.0150          20.0000 123456789.1234      -11111.0000\r\n";
    // For 10 the reader has to pass over the whole -1000 portion, its record line included, before
    // it meets the header it wants.
    for (int operation : {-1000, 10}) {
        SCOPED_TRACE(operation);
        const CtrPortionRead p = ReadCtrPortion(bytes, operation);
        ASSERT_EQ(p.outcome, CtrPortionRead::Outcome::ok);
        EXPECT_EQ(p.header.maxX, -11111.0);
        EXPECT_EQ(p.header.operation, operation);
        EXPECT_EQ(p.header.count, 1);
        // An ASSERT, because the next line takes element 0 and must not run on an empty vector.
        ASSERT_EQ(p.records.size(), 1u);
        const StrCTR& c = p.records[0];
        EXPECT_EQ(c.sID, 12);
        // Fifth number of the record line; the seventh, 4, is sExtAxeLineID. Distinct values in
        // the columns make a shift by one column show up.
        EXPECT_EQ(c.sAttr, 25);
        EXPECT_EQ(c.sExtAxeLineID, 4);
        // 1.50000000E-02 in the first portion and 0.0150 in the second must both give 0.015.
        EXPECT_DOUBLE_EQ(c.x1, 0.015);
        EXPECT_DOUBLE_EQ(c.x2, 123456789.1234);
        EXPECT_EQ(c.y2, -11111.0);
    }
    // No header carries 20, and the text is well formed to its end, so the answer is notFound and
    // not malformed.
    EXPECT_EQ(ReadCtrPortion(bytes, 20).outcome, CtrPortionRead::Outcome::notFound);
}

struct PortionCase {
    const char* name;
    const char* bytes;
    int operation;
    CtrPortionRead::Outcome outcome;
    // The sID of each record, in file order; enough to tell which lines were taken.
    std::vector<int> surfaces;  // of the records read
};

class CtrPortionCases : public ::testing::TestWithParam<PortionCase> {};

// The outcome and the records are checked together: a malformed portion still hands over the
// records that stood before the bad line, and callers can go on with them.
TEST_P(CtrPortionCases, ReadsUpToTheFirstLineThatDoesNotRead)
{
    const CtrPortionRead p = ReadCtrPortion(GetParam().bytes, GetParam().operation);
    EXPECT_EQ(p.outcome, GetParam().outcome);
    std::vector<int> surfaces;
    for (const StrCTR& r : p.records) surfaces.push_back(r.sID);
    EXPECT_EQ(surfaces, GetParam().surfaces);
}

using Outcome = CtrPortionRead::Outcome;
// The header's last number is the count of record lines. In malformed_value it is 3 and the second
// line has x in its fourth column, so the result is malformed with surface 1 kept. A count of 0 is
// a found portion: ok with no records. In cut_short_before_the_operation the portion of 20
// promises three lines and has one, yet a search for 10 gives notFound, since the shortage lies in
// a portion that was not asked for.
INSTANTIATE_TEST_SUITE_P(
    Rows, CtrPortionCases,
    ::testing::Values(
        // A line with a value that is not a number is not taken from the line before it.
        PortionCase{"malformed_value",
                    "  1.00  1.00  10  3\n 1 0 1 7 1 0 0 0 0 10 0\n 2 0 1 x 1 0 0 0 0 10 0\n",
                    10,
                    Outcome::malformed,
                    {1}},
        PortionCase{"too_few_values",
                    "  1.00  1.00  10  2\n 1 0 1 7 1 0 0 0 0 10 0\n 3 0 1 7 1 0\n",
                    10,
                    Outcome::malformed,
                    {1}},
        PortionCase{"empty_portion_then_blank_lines",
                    "  10.00  5.00  20  0\r\n\r\n  10.00  5.00  30  1\r\n 1 0 1 1 1 0 0 0 0 0 5\r\n",
                    30,
                    Outcome::ok,
                    {1}},
        PortionCase{"empty_portion_found", "  10.00  5.00  20  0\r\n\r\n  10.00  5.00  30  1\r\n", 20, Outcome::ok, {}},
        // A blank line inside a portion is a line that does not read, as the main program's
        // reader of the same file takes it.
        PortionCase{"blank_line_inside_a_portion",
                    "  1.00  1.00  10  2\n 1 0 1 7 1 0 0 0 0 10 0\n\n 2 0 1 7 1 0 0 0 0 10 0\n",
                    10,
                    Outcome::malformed,
                    {1}},
        PortionCase{"cut_short_before_the_operation",
                    "  1.00  1.00  20  3\n 1 0 1 7 1 0 0 0 0 10 0\n",
                    10,
                    Outcome::notFound,
                    {}},
        PortionCase{"malformed_header", "  1.00  1.00  ten  3\n", 10, Outcome::malformed, {}}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<StrCTR> Records()
{
    // Sets only the two members the lookups are tested on, the surface number and the attribute
    // bits.
    auto rec = [](int id, int attr) {
        StrCTR r;
        r.sID = id;
        r.sAttr = attr;
        return r;
    };
    // Surface 5 has one record with bit 4. Surface 6 has four: two with attribute 1, then 5 (4 +
    // 1), then 4, so the first one with bit 4 is neither the first record nor the last.
    return {rec(5, 4), rec(6, 1), rec(6, 1), rec(6, 5), rec(6, 4)};
}

TEST(CtrLookups, FirstRecordAndAlternate)
{
    // Kept in a named vector because the lookups return pointers into it, which the test compares
    // with the addresses of its elements.
    auto ctr = Records();
    ASSERT_NE(FindCtrBySurf(ctr, 6), nullptr);
    // Element 1 and not its equal twin at 2: comparing addresses tells the two apart where
    // comparing values could not.
    EXPECT_EQ(FindCtrBySurf(ctr, 6), &ctr[1]);
    EXPECT_EQ(FindCtrBySurf(ctr, 7), nullptr);
    EXPECT_EQ(CollectCtrBySurf(ctr, 6).size(), 4u);
    // The first record after the first one with the alternate bit.
    EXPECT_EQ(FindCtrAlternate(ctr, 6), &ctr[3]);
    // One record only: none, even with the bit.
    EXPECT_EQ(FindCtrAlternate(ctr, 5), nullptr);
}

struct SeqCase {
    const char* name;
    std::vector<std::string> seqs;
    int index;
    int direction;
};

class SeqDirections : public ::testing::TestWithParam<SeqCase> {};

TEST_P(SeqDirections, BySignOfTheFirstNumber)
{
    // The index is passed on unchecked, so the function itself has to cope with one that is below
    // 0 or past the end.
    EXPECT_EQ(SeqDirection(GetParam().seqs, GetParam().index), GetParam().direction);
}

// Zero counts with the negatives: "0,2,3" gives -1. A text without a comma gives +1 whatever its
// sign, so "-4" is +1 while "-4,1" at a valid index would be judged by its sign. An index outside
// the list also gives +1.
INSTANTIATE_TEST_SUITE_P(Rows, SeqDirections,
                         ::testing::Values(SeqCase{"minus_one", {"-1,2,3"}, 0, -1}, SeqCase{"zero", {"0,2,3"}, 0, -1},
                                           SeqCase{"positive", {"4,1,2"}, 0, +1},
                                           SeqCase{"one_number_no_comma", {"-4"}, 0, +1},
                                           SeqCase{"second_sequence", {"4,1", "-3,5"}, 1, -1},
                                           SeqCase{"index_beyond", {"-4,1"}, 1, +1},
                                           SeqCase{"index_below", {"-4,1"}, -1, +1}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Dimension file

const std::string kLine = R"( (("NOP" . 10) ("DNAME" . "A1") ("DTYPE" . 4) ("BIENBASE" . -11111) ("NR" . 3) ("KR" . 7))"
                          R"( ("DIR" . 1) ("NOM" . "25.500") ("ZNAK" . 0) ("BO" . "+0.1") ("HO" . "") ("SEQNO" . 2))"
                          R"( ("ZMIN" . "0.2") ("METRIX" .       12.5) ("ABSMETRIX" .   -11111.0) ("DWGNAME" . "x"))"
                          R"( ("IDTTRRAW" . 9) ("MOD" . CONTOUR)))";

TEST(DimLine, ParsesTheFieldsTheBridgeUses)
{
    DimParse p = ParseDimLine(kLine);
    // The field checks below mean something only for a line that was parsed, so the test stops
    // here on any other status.
    ASSERT_EQ(p.status, DimParseStatus::ok);
    EXPECT_EQ(p.rec.NOP, 10);
    EXPECT_EQ(p.rec.DNAME, "\"A1\"");  // as it stands, quotes included
    EXPECT_EQ(p.rec.DTYPE, 4);
    EXPECT_EQ(p.rec.NR, 3);
    EXPECT_EQ(p.rec.KR, 7);
    EXPECT_EQ(p.rec.DIR, 1);
    // The line has "25.500": unlike DNAME, the nominal loses its quotes, and its trailing zeros
    // are cut as well.
    EXPECT_EQ(p.rec.NOM, "25.5");
    EXPECT_EQ(p.rec.BO, "+0.1");
    EXPECT_EQ(p.rec.HO, "");
    EXPECT_EQ(p.rec.METRIX, 12.5);  // its own pair, not ABSMETRIX
    EXPECT_EQ(p.rec.ABSMETRIX, -11111.0);
    EXPECT_EQ(p.rec.IDTTRRAW, 9);
}

TEST(DimLine, MissingKeysLeaveDefaults)
{
    // DTYPE and METRIX are absent here. Their zeros come from the record's defaults, and a missing
    // key is not an error.
    DimParse p = ParseDimLine(R"((("NOP" . 10) ("NR" . 1) ("KR" . 2) ("NOM" . "5")))");
    EXPECT_EQ(p.status, DimParseStatus::ok);
    EXPECT_EQ(p.rec.DTYPE, 0);
    EXPECT_EQ(p.rec.METRIX, 0.0);
    EXPECT_EQ(p.rec.NOM, "5");
}

TEST(DimLine, NameWithStarIsDropped)
{
    // The NOM value x is not a number, yet the expected status is dropped and not badValue: the
    // star in the name decides.
    EXPECT_EQ(ParseDimLine(R"((("NOP" . 10) ("DNAME" . "*A1234") ("NOM" . "x")))").status, DimParseStatus::dropped);
}

struct BadCase {
    const char* name;
    const char* line;
    const char* key;
};

class DimLineBadValues : public ::testing::TestWithParam<BadCase> {};

TEST_P(DimLineBadValues, AreNamedNotDrawn)
{
    DimParse p = ParseDimLine(GetParam().line);
    EXPECT_EQ(p.status, DimParseStatus::badValue);
    // The key tells which pair of the line failed, so a message can point at it.
    EXPECT_EQ(p.badKey, GetParam().key);
}

// Each value is nearly a number: 1O ends in the letter O, +0,1 has a decimal comma, 1.2.3 has two
// points. A conversion that stops at the first odd character would accept a part of these, so the
// whole text has to be checked.
INSTANTIATE_TEST_SUITE_P(
    Rows, DimLineBadValues,
    ::testing::Values(BadCase{"operation", R"((("NOP" . 1O) ("NR" . 1)))", "NOP"},
                      BadCase{"surface", R"((("NOP" . 10) ("NR" . A) ("KR" . 2)))", "NR"},
                      BadCase{"nominal", R"((("NOP" . 10) ("NOM" . "@12.5")))", "NOM"},
                      BadCase{"deviation", R"((("NOP" . 10) ("NOM" . "5") ("BO" . "+0,1")))", "BO"},
                      BadCase{"metric", R"((("NOP" . 10) ("NOM" . "5") ("METRIX" . 1.2.3)))", "METRIX"}),
    [](const auto& info) { return info.param.name; });

TEST(DimField, PlainTextSearch)
{
    // An absent key gives a result that tests false, which differs from the empty text expected on
    // the next line for a key whose value has no end.
    EXPECT_FALSE(GetDimField("((\"NOP\" . 10))", "NR"));
    EXPECT_EQ(GetDimField("((\"NOP\" . 10", "NOP"), "");  // no ')' after the '.'
    // The letters of a key are found inside a longer key: METRIX inside ABSMETRIX.
    EXPECT_EQ(GetDimField("((\"ABSMETRIX\" . 7) (\"METRIX\" . 5))", "METRIX"), "7");
}

TEST(DimTexts, TrailingZerosAndNominal)
{
    EXPECT_EQ(CutTrailingZeros("25.500"), "25.5");
    // When only zeros follow the point, the point goes too. In "100" there is no point, so its
    // zeros are part of the number and stay.
    EXPECT_EQ(CutTrailingZeros("30.000"), "30");
    EXPECT_EQ(CutTrailingZeros("100"), "100");
    // Two characters come before the number: a minus or a blank for the direction, then D for type
    // 4, R for type 5 or a blank for type 3. Hence two blanks before 60.
    EXPECT_EQ(FormatNominal(+1, 4, "25.5"), " D25.5");
    EXPECT_EQ(FormatNominal(-1, 5, "3"), "-R3");
    EXPECT_EQ(FormatNominal(+1, 3, "60"), "  60");
    // 2 + 300 characters would make 302; the result is cut to 255.
    EXPECT_EQ(FormatNominal(+1, 3, std::string(300, '9')).size(), 255u);
}

struct ParamCase {
    const char* name;
    const char* value;
    int first, second;
    const char* identifier;
};

class DimsParams : public ::testing::TestWithParam<ParamCase> {};

TEST_P(DimsParams, SurfacesAndIdentifier)
{
    DimsParam d = ParseDimsParam(GetParam().value);
    EXPECT_EQ(d.first, GetParam().first);
    EXPECT_EQ(d.second, GetParam().second);
    EXPECT_EQ(d.identifier, GetParam().identifier);
}

// The identifier is what follows the tenth comma, its leading blank included. With 60,00 an extra
// comma shifts the count, so the tenth now stands before the last 0 and the identifier becomes "
// 0, {UID}". With fewer commas the text after the last one is taken, and a surface number that has
// no column of its own is 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, DimsParams,
    ::testing::Values(
        ParamCase{"eleven_columns", "1, 3, 60.00, +0.1, -0.1, 15, TAG, f.FRW, 0, 0, {UID}", 1, 3, " {UID}"},
        ParamCase{"comma_inside_a_column", "1, 3, 60,00, +0.1, -0.1, 15, TAG, f.FRW, 0, 0, {UID}", 1, 3, " 0, {UID}"},
        ParamCase{"few_commas", "7, 8, X", 7, 8, " X"}, ParamCase{"one_comma", "7, X", 7, 0, " X"},
        ParamCase{"no_comma", "X", 0, 0, "X"}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// INI files

TEST(IniReader, KeysWithoutRegardToCaseValuesCut)
{
    // The section and the first key are in lower case and are looked up in capitals below.
    IniReader ini;
    ASSERT_TRUE(ini.LoadText("[norlith-vx]\r\ncadexportmode=2\r\nCONTOUR_SEQ1=" + std::string(300, '1') +
                             "\r\nEMPTY=\r\nWORD=12abc\r\n"));
    EXPECT_EQ(ini.ReadIniInt("NORLITH-VX", "CADEXPORTMODE"), 2);
    // A missing key and, on the next line, an empty value both read as 0, so a caller cannot tell
    // them from a written 0.
    EXPECT_EQ(ini.ReadIniInt("NORLITH-VX", "CADFILEMODE"), 0);
    EXPECT_EQ(ini.ReadIniInt("NORLITH-VX", "EMPTY"), 0);
    // Leading digits are taken and the rest is ignored, unlike the dimension values, which are
    // refused when a part does not read.
    EXPECT_EQ(ini.ReadIniInt("NORLITH-VX", "WORD"), 12);
    // The value has 300 characters; the reader cuts it to kIniValueMax without failing.
    EXPECT_EQ(ini.ReadIniString("NORLITH-VX", "CONTOUR_SEQ1", CodePage::cp866).size(), kIniValueMax);
    EXPECT_EQ(ini.ReadIniString("NORLITH-VX", "CONTOUR_SEQ2", CodePage::cp866), "");
}

struct CpCase {
    const char* name;
    const char* text;
    CodePage cp;
};

class ProjectCodePages : public ::testing::TestWithParam<CpCase> {};

TEST_P(ProjectCodePages, FromCommonData)
{
    IniReader ini;
    ini.LoadText(GetParam().text);
    EXPECT_EQ(ProjectCodePage(ini), GetParam().cp);
}

// Code page 1251 is the fallback: a missing key and an unsupported number such as 437 give it just
// as 1251 itself does.
INSTANTIATE_TEST_SUITE_P(Rows, ProjectCodePages,
                         ::testing::Values(CpCase{"cp866", "[COMMONDATA]\nCODEPAGE=866\n", CodePage::cp866},
                                           CpCase{"utf8_any_case", "[COMMONDATA]\nCODEPAGE=utf8\n", CodePage::utf8},
                                           CpCase{"cp1251", "[COMMONDATA]\nCODEPAGE=1251\n", CodePage::cp1251},
                                           CpCase{"missing", "[COMMONDATA]\n", CodePage::cp1251},
                                           CpCase{"other", "[COMMONDATA]\nCODEPAGE=437\n", CodePage::cp1251}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Surface-type texts

TEST(SurfaceTypes, BothWays)
{
    // Shared by all the calls below, so the count of messages also proves that the earlier
    // conversions reported nothing.
    CollectedMessages m;
    for (int code : {0, 1, 2, 4, 6, 7, 1001}) EXPECT_EQ(FromAttrSuf(ToAttrSuf(code), m), code);
    // Code 3 has no text: read back it gives 0, not 3.
    EXPECT_EQ(ToAttrSuf(3), "");
    EXPECT_EQ(FromAttrSuf(ToAttrSuf(3), m), 0);
    // The empty text gives 0 silently, whereas an unknown text gives 0 with a message. The message
    // is the only difference between the two.
    EXPECT_TRUE(m.shown.empty());
    EXPECT_EQ(FromAttrSuf("DОТВ", m), 0);
    ASSERT_EQ(m.shown.size(), 1u);
    EXPECT_EQ(m.shown[0], "FromAttrSuf -неизвестный  тип поверхности");
}

}  // namespace
