// ctrfile/tests/ctrfile_test.cpp: the contour-file lines and portions, read against what the core
// writes and against damaged bytes.
#include "ctrfile/tvl_ctrfile.h"
#include "core/sketches/contour_files.h"

#include <gtest/gtest.h>

namespace tvl::ctr {
namespace {

// The line comes without a line end, so the texts below add CR LF, LF or nothing after it, as the
// case needs.
std::string coreHeader(float xm, float ym, int oper, int count) { return core::ctr_header_line(xm, ym, oper, count); }
// Direction, type, attributes, owner and axis line are fixed here; the portion tests vary mainly
// `sid`, which then tells which segment of a text was read.
std::string coreSeg(int sid, int contour = 1, float x1 = 0, float y1 = 0, float x2 = 10, float y2 = 0)
{
    return core::ctr_segment_line(sid, 0, contour, 2, 1, 0, 0, x1, y1, x2, y2);
}

// --- single lines --------------------------------------------------------------------------------
TEST(ContourLines, FixedWidthWriterGivesTheCoresFixedForm)
{
    // The values follow the declaration order of TCTRline; the operation and stage fields after y2
    // stay zero, since no line carries them. The record holds doubles and the core takes floats,
    // yet 0.05 and 0.05f both print as 0.0500 at four decimals.
    const TCTRline s{12, 1, -11111, 3, 25, 0, 0, 0.05, -11111.0, 123456.75, 7.5};
    EXPECT_EQ(write_CTR_LTR_ETR_file_SurfLine(s),
              core::ctr_segment_line_fixed(12, 1, -11111, 3, 25, 0, 0, 0.05f, -11111.0f, 123456.75f, 7.5f));
    EXPECT_EQ(write_CTR_LTR_ETR_file_operHeader(120.5f, 33.25f, -1000, 7),
              core::ctr_header_line_fixed(120.5f, 33.25f, -1000, 7));
}

struct FixedCase {
    const char* name;
    float maxx, maxy;
    int oper, count;
};
// In the last case 123456.78 takes nine characters in the header's field of eight, so it is
// written whole after a blank. The other values of that case still fit: -2000000000 has eleven
// characters in a field of sixteen.
const FixedCase kFixed[] = {
    {"part", 100, 40, -1000, 3},
    {"operation", 12.345f, 0.5f, 10, 150},
    {"wide_values_widen_their_field", 123456.78f, -9876543.25f, -2000000000, 123456},
};
class FixedHeader : public ::testing::TestWithParam<FixedCase> {};
TEST_P(FixedHeader, MatchesTheMainProgramsWidths)
{
    const auto& c = GetParam();
    EXPECT_EQ(write_CTR_LTR_ETR_file_operHeader(c.maxx, c.maxy, c.oper, c.count),
              core::ctr_header_line_fixed(c.maxx, c.maxy, c.oper, c.count));
    // The case's numbers serve again as segment values, with the count as sID and the largest X as
    // x1. Float to double is exact, so both writers start from the same number.
    TCTRline s{c.count, 1, 2, 7, 25, 0, 0, c.maxx, c.maxy, -c.maxx, 0.0001f};
    EXPECT_EQ(write_CTR_LTR_ETR_file_SurfLine(s),
              core::ctr_segment_line_fixed(c.count, 1, 2, 7, 25, 0, 0, c.maxx, c.maxy, -c.maxx, 0.0001f));
}
// The case name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ContourLines, FixedHeader, ::testing::ValuesIn(kFixed),
                         [](const auto& i) { return std::string(i.param.name); });

// The normaliser's form differs from the main program's only where it says: an exact tie, a value
// that rounds to zero, and a first value wider than its field.
struct FormCase {
    const char* name;
    float maxx;
    const char* mainProgram;
    const char* normaliser;
};
// 0.125 is exact in binary, so at two decimals it is a true tie: the even digit gives 0.12, away
// from zero gives 0.13. -65535.00 has nine characters for a field of eight, which is where the
// blank before a wide first value shows.
const FormCase kForms[] = {
    {"plain", 120.5f, "  120.50             1.00           -1000      1",
     "  120.50             1.00           -1000      1"},
    {"tie_at_the_last_decimal", 0.125f, "    0.12             1.00           -1000      1",
     "    0.13             1.00           -1000      1"},
    {"rounds_to_zero", -0.001f, "   -0.00             1.00           -1000      1",
     "    0.00             1.00           -1000      1"},
    {"wide_first_value", -65535.0f, " -65535.00             1.00           -1000      1",
     "-65535.00             1.00           -1000      1"},
};
class LineForms : public ::testing::TestWithParam<FormCase> {};
TEST_P(LineForms, DifferOnlyWhereTheFormSays)
{
    const auto& c = GetParam();
    // Without a form argument the writer uses the default CtrLineForm, which is the main
    // program's.
    EXPECT_EQ(write_CTR_LTR_ETR_file_operHeader(c.maxx, 1.0f, -1000, 1), c.mainProgram);
    EXPECT_EQ(write_CTR_LTR_ETR_file_operHeader(c.maxx, 1.0f, -1000, 1, kNormaliserLineForm), c.normaliser);
}
INSTANTIATE_TEST_SUITE_P(ContourLines, LineForms, ::testing::ValuesIn(kForms),
                         [](const auto& i) { return std::string(i.param.name); });

// An integer wider than its field keeps a blank before it, so a free-format reader still
// separates it from the value before it; the line reads back whole.
TEST(ContourLines, WideValuesKeepTheirSeparatorAndReadBack)
{
    TCTRline s{12, 1, -2000000000, 7, 25, 0, 0, 1, 2, 3, 4};
    const std::string line = write_CTR_LTR_ETR_file_SurfLine(s);
    // Two fields of 7 characters, then a blank and the 11 characters of -2000000000, make 26. The
    // third field has grown from 7 to 12, so what follows it moves right by five columns.
    EXPECT_EQ(line.substr(0, 26), "     12      1 -2000000000");
    // At four decimals x1 takes 17 characters in a field of 13 and y1 takes 22 in a field of 17.
    // Both are exact as doubles and lose nothing in four decimals, so the values read back can be
    // compared for equality.
    const TCTRline wide{1, 0, 1, 2, 1, 0, 0, 123456789012.5, -1.0e15, 0, 0};
    TCTRline back;
    ASSERT_TRUE(read_CTR_LTR_ETR_file_SurfLine(write_CTR_LTR_ETR_file_SurfLine(wide), back));
    EXPECT_EQ(back.x1, 123456789012.5);
    EXPECT_EQ(back.y1, -1.0e15);
    // Both extents are exact as floats too, so the header also reads back equal and not merely
    // near.
    const auto h = read_CTR_header(write_CTR_LTR_ETR_file_operHeader(1.0e9f, -2.5e9f, -1000, 3));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->xm, 1.0e9);
    EXPECT_EQ(h->ym, -2.5e9);
}

// A value after the first that fills its field exactly would touch the value before it; it gets
// a blank too, and the lines read back as written.
TEST(ContourLines, ValuesThatFillTheirFieldKeepTheirSeparator)
{
    // 12345.67 fills its eight characters but opens the line, so it gets no blank. The count fills
    // its seven and does get one; without it the line would end in -10001234567, leaving three
    // values where the reader needs four.
    const std::string header = write_CTR_LTR_ETR_file_operHeader(12345.67f, 1.0f, -1000, 1234567);
    EXPECT_EQ(header, "12345.67             1.00           -1000 1234567");
    const auto h = read_CTR_header(header);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->segSize, 1234567);
    // Every kind of full field at once: sID opens the line and stays bare, while coordDir (7
    // characters), x1 (13) and y1 (17) each gain a blank.
    const TCTRline s{1234567, 1234567, 0, 0, 0, 0, 0, 12345678.5, 123456789012.5, 0, 0};
    TCTRline back;
    ASSERT_TRUE(read_CTR_LTR_ETR_file_SurfLine(write_CTR_LTR_ETR_file_SurfLine(s), back));
    EXPECT_EQ(back.sID, 1234567);
    EXPECT_EQ(back.coordDir, 1234567);
    EXPECT_EQ(back.x1, 12345678.5);
    EXPECT_EQ(back.y1, 123456789012.5);
}

TEST(ContourLines, ReaderTakesTheCoresExponentForm)
{
    TCTRline s;
    // Set before the read, so that the last check can show the reader leaves it alone.
    s.operationID = 77;
    ASSERT_TRUE(
        read_CTR_LTR_ETR_file_SurfLine(core::ctr_segment_line(5, 0, 1, 2, 1, 0, 0, 0.05f, 1.0e9f, -3.5f, 0.0f), s));
    EXPECT_EQ(s.sID, 5);
    // The core is given floats, so the value is near and not equal: 0.05f is about 0.0500000007,
    // which is within the tolerance.
    EXPECT_NEAR(s.x1, 0.05, 1e-9);
    EXPECT_NEAR(s.y1, 1.0e9, 1.0);
    EXPECT_EQ(s.operationID, 77);  // not part of the line
}

// Used by both the segment and the header tables; `reads` says whether the line is accepted.
struct LineCase {
    const char* name;
    const char* line;
    bool reads;
};
// The accepted lines all spell the same values, 30 also as 3E+01, so one set of checks serves
// them. The comma case has a value to spare: "1,0" counts as one field, the line still has eleven,
// and so it is the integer that is refused and not the length.
const LineCase kSegmentLines[] = {
    {"free_form", " 3 1 2 7 25 0 4 1.5 -2 3E+01 -11111.0", true},
    {"tabs_and_cr", "3\t1\t2\t7\t25\t0\t4\t1.5\t-2\t30\t-11111.0\r", true},
    {"plus_signs", "+3 1 2 7 25 0 4 +1.5 -2 30 -11111.0", true},
    {"rest_of_line_skipped", "3 1 2 7 25 0 4 1.5 -2 30 -11111.0 extra words", true},
    {"unreadable_real", "1 0 1 2 1 0 0 1.0 x 2.0 3.0", false},
    {"short_line", "1 0 1 2 1 0 0 1.0 2.0", false},
    {"real_in_an_integer_field", "1 0 1.5 2 1 0 0 1.0 2.0 3.0 4.0", false},
    {"integer_out_of_range", "3000000000 0 1 2 1 0 0 1.0 2.0 3.0 4.0", false},
    {"not_finite", "1 0 1 2 1 0 0 inf 2.0 3.0 4.0", false},
    {"comma_is_no_separator", "1,0 1 2 1 0 0 1.0 2.0 3.0 4.0 5.0", false},
    {"blank", "   ", false},
};
class SegmentLine : public ::testing::TestWithParam<LineCase> {};
TEST_P(SegmentLine, ReadsOrIsRefusedWhole)
{
    const LineCase& c = GetParam();
    // 99 stands in none of the lines, so a field that still holds it was not written.
    TCTRline s{99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    EXPECT_EQ(read_CTR_LTR_ETR_file_SurfLine(c.line, s), c.reads);
    if (c.reads) {
        EXPECT_EQ(s.sID, 3);
        EXPECT_EQ(s.sContour_ID, 2);
        EXPECT_EQ(s.sExtAxeLineID, 4);
        EXPECT_DOUBLE_EQ(s.x1, 1.5);
        EXPECT_DOUBLE_EQ(s.x2, 30.0);
        EXPECT_DOUBLE_EQ(s.y2, -11111.0);
    } else {
        EXPECT_EQ(s.sID, 99) << "a refused line leaves the record as it was";
        // The case with x among its reals has seven good integers and a good x1 before the fault.
        // A reader that stored values as it went would leave 1 in both sID and x1.
        EXPECT_EQ(s.x1, 99);
    }
}
INSTANTIATE_TEST_SUITE_P(ContourLines, SegmentLine, ::testing::ValuesIn(kSegmentLines),
                         [](const auto& i) { return std::string(i.param.name); });

// The count must be a plain integer, so 7.0 is refused although its value is whole. "120,5" stays
// one field, and the real stops at the comma.
const LineCase kHeaderLines[] = {
    {"core_form", " 120.5 33.25 -1000 7", true},
    {"fixed_form", "  120.50            33.25           -1000      7 rest", true},
    {"missing_count", " 120.5 33.25 -1000", false},
    {"real_count", " 120.5 33.25 -1000 7.0", false},
    {"unreadable_extent", " 120,5 33.25 -1000 7", false},
};
class HeaderLine : public ::testing::TestWithParam<LineCase> {};
TEST_P(HeaderLine, ReadsOrIsRefused)
{
    const LineCase& c = GetParam();
    const auto h = read_CTR_header(c.line);
    ASSERT_EQ(h.has_value(), c.reads);
    if (h) {
        EXPECT_DOUBLE_EQ(h->xm, 120.5);
        EXPECT_DOUBLE_EQ(h->ym, 33.25);
        EXPECT_EQ(h->operationID, -1000);
        EXPECT_EQ(h->segSize, 7);
    }
}
INSTANTIATE_TEST_SUITE_P(ContourLines, HeaderLine, ::testing::ValuesIn(kHeaderLines),
                         [](const auto& i) { return std::string(i.param.name); });

// --- portions ------------------------------------------------------------------------------------
TEST(ContourPortions, PartPortionFoundAfterAnotherOperationsPortion)
{
    // The segments are numbered 1 to 4 through the whole text. Finding segment 3 alone shows that
    // the two lines of operation 10 were passed over and that reading stopped before the second
    // portion of -1000.
    const std::string text = coreHeader(100, 50, 10, 2) + "\r\n" + coreSeg(1) + "\r\n" + coreSeg(2) + "\r\n" +
                             coreHeader(90, 45, -1000, 1) + "\r\n" + coreSeg(3, 1, 1, 2, 3, 4) + "\r\n" +
                             coreHeader(80, 40, -1000, 1) + "\r\n" + coreSeg(4) + "\r\n";
    const CtrPortionFind r = ReadCtrPortion(text, -1000);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.status.ok());
    EXPECT_DOUBLE_EQ(r.header.xm, 90);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].sID, 3) << "only the first portion of the operation";
    // The id comes from the portion's header, as a segment line has no place for it.
    EXPECT_EQ(r.lines[0].operationID, -1000);
    EXPECT_DOUBLE_EQ(r.lines[0].y2, 4);
}

// `line` is the line number expected in the status, 0 when the status is ok.
struct PortionCase {
    const char* name;
    std::string text;
    bool found;
    CtrReadCode code;
    int line;
};
// GoogleTest finds this by the argument's type and prints the name for a failed case, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const PortionCase& c, std::ostream* os) { *os << c.name; }

// A bad line is reported by its own number, and a blank one counts: header 1, segment 2, blank 3.
// A portion cut short gives the last line that was there, so a header and one segment give 2
// whatever count was promised, even 700000000.
const PortionCase kPortions[] = {
    {"empty_file", "", false, CtrReadCode::ok, 0},
    {"no_part_portion", coreHeader(1, 1, 10, 1) + "\r\n" + coreSeg(1) + "\r\n\r\n", false, CtrReadCode::ok, 0},
    {"blank_lines_before_headers_are_skipped",
     "\r\n" + coreHeader(1, 1, 10, 1) + "\r\n" + coreSeg(1) + "\r\n\r\n" + coreHeader(1, 1, -1000, 1) + "\n" +
         coreSeg(2) + "\n",
     true, CtrReadCode::ok, 0},
    {"unreadable_header", coreHeader(1, 1, 10, 1) + "\r\n" + coreSeg(1) + "\r\nheader?\r\n", false,
     CtrReadCode::badHeader, 3},
    {"negative_count", coreHeader(1, 1, 10, -1) + "\r\n", false, CtrReadCode::badHeader, 1},
    {"unreadable_part_line", coreHeader(1, 1, -1000, 2) + "\r\n" + coreSeg(1) + "\r\n1 0 1 ? 1 0 0 0 0 1 0\r\n", false,
     CtrReadCode::badLine, 3},
    {"blank_line_inside_a_portion", coreHeader(1, 1, -1000, 2) + "\r\n" + coreSeg(1) + "\r\n\r\n" + coreSeg(2), false,
     CtrReadCode::badLine, 3},
    {"part_portion_cut_short", coreHeader(1, 1, -1000, 3) + "\r\n" + coreSeg(1) + "\r\n", false,
     CtrReadCode::shortPortion, 2},
    {"skipped_portion_cut_short", coreHeader(1, 1, 7, 700000000) + "\r\n" + coreSeg(1) + "\r\n", false,
     CtrReadCode::shortPortion, 2},
};
class PortionFile : public ::testing::TestWithParam<PortionCase> {};
TEST_P(PortionFile, FindsThePartPortionOrSaysWhy)
{
    const PortionCase& c = GetParam();
    const CtrPortionFind r = ReadCtrPortion(c.text, -1000);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.status.code, c.code);
    EXPECT_EQ(r.status.line, c.line);
    // This holds for the damaged cases too: the good first segment of a portion that fails later
    // is not handed out.
    if (!r.found) {
        EXPECT_TRUE(r.lines.empty());
    }
}
INSTANTIATE_TEST_SUITE_P(ContourPortions, PortionFile, ::testing::ValuesIn(kPortions),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ContourPortions, AllPortionsInFileOrder)
{
    // The portion of operation 1 has a count of zero, so the next header follows it at once; it
    // must still appear in the result, with no lines.
    const std::string text = coreHeader(100, 50, -1000, 2) + "\r\n" + coreSeg(1) + "\r\n" + coreSeg(2) + "\r\n" +
                             coreHeader(100, 50, 1, 0) + "\r\n" + coreHeader(100, 50, 2, 1) + "\r\n" + coreSeg(3) +
                             "\r\n\r\n";
    const CtrPortions r = ReadAllCtrPortions(text);
    ASSERT_TRUE(r.status.ok());
    ASSERT_EQ(r.portions.size(), 3u);
    EXPECT_EQ(r.portions[0].lines.size(), 2u);
    EXPECT_TRUE(r.portions[1].lines.empty());
    EXPECT_EQ(r.portions[2].header.operationID, 2);
    EXPECT_EQ(r.portions[2].lines[0].operationID, 2);
    // The text ends with a blank line, which is skipped, so "x" is what gets read as a header.
    const CtrPortions bad = ReadAllCtrPortions(text + "x\r\n");
    EXPECT_EQ(bad.status.code, CtrReadCode::badHeader);
    EXPECT_EQ(bad.portions.size(), 3u) << "the portions before the fault stay";
}

// A reader that refuses blank lines before a header still takes blank lines at the end as the
// end of the file.
TEST(ContourPortions, RefusedBlankLineEndsTheFileOnlyAtItsEnd)
{
    const std::string part = coreHeader(1, 1, -1000, 1) + "\r\n" + coreSeg(1) + "\r\n";
    const std::string other = coreHeader(1, 1, 10, 1) + "\r\n" + coreSeg(1) + "\r\n";
    // Nothing but blank lines is left after the portion, so the loop ends before any header is
    // asked for and the rule on blank lines is not reached.
    EXPECT_TRUE(ReadAllCtrPortions(part + "\r\n  \r\n", BlankLines::refuseBeforeHeader).status.ok());
    const CtrPortions r = ReadAllCtrPortions(part + "\r\n" + other, BlankLines::refuseBeforeHeader);
    EXPECT_EQ(r.status.code, CtrReadCode::badHeader);
    EXPECT_EQ(r.status.line, 3);
    // The same bytes read whole under the default rule, so the refusal above comes from the rule
    // alone.
    EXPECT_TRUE(ReadAllCtrPortions(part + "\r\n" + other).status.ok());
}

TEST(ContourPortions, CursorGivesTheLinesAsRead)
{
    // One line ends in CR LF and the other in LF; neither ending may show in lastLine, while the
    // leading blank and the unused tail must stay.
    CtrLineCursor c(" 1 1 10 1\r\n 5 0 1 2 1 0 0 0 0 1 0 tail\n");
    CtrReadStatus st;
    ASSERT_TRUE(c.nextHeader(st));
    EXPECT_EQ(c.lastLine(), " 1 1 10 1");
    TCTRline s;
    ASSERT_TRUE(c.nextSegment(s, st));
    EXPECT_EQ(c.lastLine(), " 5 0 1 2 1 0 0 0 0 1 0 tail");
    EXPECT_EQ(c.lineNo(), 2);
    EXPECT_TRUE(c.exhausted());
    EXPECT_TRUE(c.atEnd());
}

}  // namespace
}  // namespace tvl::ctr
