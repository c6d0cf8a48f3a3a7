// Tests of the contour-sequence texts, their message lines and the operation labels.
#include <gtest/gtest.h>

#include <vector>

#include "core/sketches/contour_drivers.h"

namespace core {
namespace {

// Runs sample contour-sequence texts through the parser and compares the numbers, cone sides and
// error flag with a table, then checks how long texts are cut into lines and how operation numbers
// become labels. The message tests at the end read the error catalogue and progress formats below
// TVL_SOURCE_DIR, so they need that folder at run time; the labels checked before are put into
// those formats.
struct SeqCase {
    const char* name;
    const char* text;
    std::vector<std::int16_t> seq;
    std::vector<std::int16_t> cones;
    bool error;
};

class ContourSequence : public ::testing::TestWithParam<SeqCase> {};

// The numbers are compared after an error too, so the table also fixes what is left of a list when
// reading fails.
TEST_P(ContourSequence, Reads)
{
    const ParsedSequence p = parse_contour_sequence(GetParam().text);
    EXPECT_EQ(p.error, GetParam().error);
    std::vector<std::int16_t> got;
    for (long i = 1; i <= p.size; ++i) got.push_back(p.seq[i]);
    EXPECT_EQ(got, GetParam().seq);
    EXPECT_EQ(p.cone_sides, GetParam().cones);
}

// A plus puts the number into the list and the cone sides; a minus stays as the sign. Blanks
// vanish, so "1 2" reads as 12. An empty field or a zero ends the list without an error. A bad
// cone side discards even the 1 read before it, while an unreadable plain number keeps the 1 and 2
// in front.
INSTANTIATE_TEST_SUITE_P(
    Texts, ContourSequence,
    ::testing::Values(SeqCase{"mirror_and_cone_sides", "-7,1,2,+3,+4,5", {-7, 1, 2, 3, 4, 5}, {3, 4}, false},
                      SeqCase{"tail_and_blanks_ignored", "1, 2 ,3@2 45", {1, 2, 3}, {}, false},
                      SeqCase{"empty_field_ends", "1,2,,3,4", {1, 2}, {}, false},
                      SeqCase{"zero_ends", "1,2,0,3,4", {1, 2}, {}, false},
                      SeqCase{"blanks_join_digits", "1 2,3", {12, 3}, {}, false},
                      SeqCase{"cone_side_not_a_number", "1,+x,3,4", {}, {}, true},
                      SeqCase{"cone_side_empty", "1,+,3,4", {}, {}, true},
                      SeqCase{"number_unreadable", "1,2,a,4", {1, 2}, {}, true}, SeqCase{"empty", "", {}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContourSequenceLines, EightyOneCharactersALine)
{
    const std::string text(600, '1');
    const auto lines = sequence_text_lines(text);
    // 600 = 7 * 81 + 33, hence seven full lines and a rest of 33.
    ASSERT_EQ(lines.size(), 8u);
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(lines[k].size(), 81u);
    EXPECT_EQ(lines[7], std::string(33, '1'));
    EXPECT_EQ(sequence_text_lines("1,2,3").size(), 1u);
    // 80 characters already count as two lines, so the count is not the length divided by 81 and
    // rounded up.
    EXPECT_EQ(sequence_text_lines(std::string(80, '2')).size(), 2u);
}

TEST(OperationLabel, ControlOperationsCarryK)
{
    // Labels are five characters wide with the number right-aligned; a negative one loses its sign
    // and gets K in the first column.
    EXPECT_EQ(operation_label(-15), "K  15");
    EXPECT_EQ(operation_label(115), "  115");
    EXPECT_EQ(operation_label(0), "    0");
}

}  // namespace
}  // namespace core

#include <fstream>
#include <sstream>

#include "core/base/errout_m.h"

namespace core {
namespace {

TEST(SketchMessages, EveryCodeHasItsCatalogueRecord)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/ERRORS13.CNT", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    for (const char* code : {"E999", "EFS2", "ESYS", "GR00", "GR01", "GR02", "GR05", "GR06", "GR07", "GR08",
                             "GR21", "GR25", "GR26", "GR27", "GR30", "GR31", "GR32", "GR40", "WG02", "WG03",
                             "WGR2", "WGR3", "WGR4", "WGR5", "WGR6", "WGR7", "WGRA", "WGRB", "WSYS"}) {
        EXPECT_EQ(find_catalogue_record(bytes.str(), code, {}).result, CatalogueResult::found) << code;
    }
}

}  // namespace
}  // namespace core

#include "core/base/codepage.h"
#include "core/base/fout_m.h"

namespace core {
namespace {

TEST(SketchMessages, ProgressFormatsOfTheSketches)
{
    fout_table t;
    ASSERT_EQ(load_extekvo_fmt(t, std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT"), 0);
    for (int number : {59, 60, 61, 64}) EXPECT_EQ(sfout(t, 7, number).find("FOUT ERROR"), std::string::npos);
    // The formatted text is in code page 866 and must be converted before it can match the UTF-8
    // literal.
    EXPECT_NE(utf8_from_cp866(sfout(t, 7, 62, std::nullopt, std::int16_t{3})).find("Контур  3"), std::string::npos);
    EXPECT_NE(utf8_from_cp866(sfout(t, 7, 263, operation_label(-15))).find("оп.K  15"), std::string::npos);
    EXPECT_NE(utf8_from_cp866(sfout(t, 7, 163, operation_label(115))).find("оп.  115"), std::string::npos);
    EXPECT_NE(utf8_from_cp866(sfout(t, 7, 63, operation_label(0))).find("оп.    0"), std::string::npos);
}

}  // namespace
}  // namespace core
