// The technology-table reader on fixture work folders: the dimensions it stores, the coded
// message of each faulty line with its row and column, the end of the read, the quality of a
// line and the control-card dimensions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "core/base/tests/expect_stop.h"

#include "core/base/codepage.h"
#include "core/base/decod_m.h"
#include "core/base/fixed_text.h"
#include "core/base/fout_m.h"
#include "core/input/ekvokk_m.h"
#include "core/input/ekvotkr_m.h"
#include "core/input/ekvottr_m.h"
#include "core/input/input_readers.h"
#include "core/input/table_rows.h"
#include "core/input/tests/reader_fixture.h"

namespace reader_test {
namespace {

using tvl_fixtures::TtrRow;

/// Surfaces 1..6 in direction 1, 7..8 in direction 2.
class Ekvottr : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        const std::pair<int, int> surfaces[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {8, 2}};
        for (const auto& [s, d] : surfaces) {
            const long i = ++pr_->savedsurflistcurrdirsize;
            pr_->savedsurflistcurrdir(i, 1) = static_cast<std::int16_t>(s);
            pr_->savedsurflistcurrdir(i, 2) = static_cast<std::int16_t>(d);
        }
        ctx_->tvl.direction = 1;
        ctx_->tvl.control_card_switch = 1;
        ctx_->tvl.freedop_zag_quality = 14;
        ctx_->ekvottr.usegridzminvalue = 1;
    }
    void read(const std::vector<TtrRow>& rows)
    {
        writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}}, rows);
        core::ekvottr_read_lines(*rc_);
    }
};

TEST_F(Ekvottr, CleanTableStoresTheDimensionsOfTheDirection)
{
    ctx_->dwg.tdwg[1] = core::fit("OLD.DWG", core::kDwgNameLen);
    read({{"", "", "", "1", "2", "", "20", "0.2", "-0.2", "", ""},
          {"", "", "", "1", "3", "", "30", "0.2", "-0.2"},
          {"10", "", "", "1", "2", "", "", "", "", "h12", "0.3"},
          {"", "", "", "2", "3", "", "", "", "", "", "0.2+0.1"},
          {"ТО1", "", "", "1", "4"},
          {"20", "", "", "7", "8", "", "5"},
          {"20", "", "", "2", "4", "", "", "0.05", "-0.05"}});
    EXPECT_EQ(errTrailer().code, "");
    const auto& t = ctx_->ttr;
    ASSERT_EQ(t.it, 5);
    const std::int16_t nop[] = {0, 0, 10, 10, 20}, th[] = {1, 1, 1, 2, 2}, tk[] = {2, 3, 2, 3, 4};
    const std::int16_t rows[] = {1, 2, 3, 4, 7};
    for (long i = 1; i <= 5; ++i) {
        EXPECT_EQ(t.nop[i], nop[i - 1]) << i;
        EXPECT_EQ(t.th[i], th[i - 1]) << i;
        EXPECT_EQ(t.tk[i], tk[i - 1]) << i;
        EXPECT_EQ(t.ttr[i], rows[i - 1]) << i;
    }
    EXPECT_FLOAT_EQ(t.nomhard[1], 20.0f);
    EXPECT_FLOAT_EQ(t.z[3], 0.3f);
    EXPECT_FLOAT_EQ(t.z[4], 0.2f);
    EXPECT_FLOAT_EQ(t.wz[4], 0.1f);
    // Blank quality and no deviations: the blank's quality; "h12": grade 12 of the shaft field.
    EXPECT_EQ(t.kt[1], 0);
    EXPECT_EQ(t.kt[3], 12);
    EXPECT_EQ(ctx_->qualities.cktarr[3], "h ");
    EXPECT_EQ(t.kt[4], 14);
    EXPECT_EQ(t.nop[6], -1);
    EXPECT_EQ(t.subnop[6], -77);
    EXPECT_EQ(ctx_->common.zag_oper_number, 0);
    // The row keeps its line's blank drawing name, without the padding (readers fit it).
    EXPECT_EQ(ctx_->dwg.tdwg[1], "");
}

TEST_F(Ekvottr, EachReadTakesTheSurfaceDirectionsTheListGivesThen)
{
    // Surface 1500 lies past the surfaces whose directions a read keeps; 7 and 8 are in the
    // other direction at the first read and in this one at the second.
    const long far = ++pr_->savedsurflistcurrdirsize;
    pr_->savedsurflistcurrdir(far, 1) = 1500;
    pr_->savedsurflistcurrdir(far, 2) = 1;
    const std::vector<TtrRow> rows = {{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
                                      {"10", "", "", "7", "8", "", "5"},
                                      {"10", "", "", "2", "1500", "", "5"},
                                      {"20", "", "", "8", "7", "", "5"},
                                      {"20", "", "", "1500", "2", "", "5"}};
    read(rows);
    EXPECT_EQ(errTrailer().code, "");
    ASSERT_EQ(ctx_->ttr.it, 3);
    EXPECT_EQ(ctx_->ttr.tk[2], 1500);
    EXPECT_EQ(ctx_->ttr.tk[3], 2);
    for (long i = 1; i <= pr_->savedsurflistcurrdirsize; ++i)
        if (pr_->savedsurflistcurrdir(i, 1) == 7 || pr_->savedsurflistcurrdir(i, 1) == 8)
            pr_->savedsurflistcurrdir(i, 2) = 1;
    read(rows);
    EXPECT_EQ(errTrailer().code, "");
    ASSERT_EQ(ctx_->ttr.it, 5);
    const std::int16_t tk[] = {2, 8, 1500, 7, 2};
    for (long i = 1; i <= 5; ++i) EXPECT_EQ(ctx_->ttr.tk[i], tk[i - 1]) << i;
}

TEST_F(Ekvottr, EmptyMinimumAllowanceTakesTheDefaultWhenTheGridValuesAreOff)
{
    ctx_->ekvottr.usegridzminvalue = 0;
    read({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"}, {"10", "", "", "1", "2"}});
    EXPECT_FLOAT_EQ(ctx_->ttr.z[2], 0.01f);
}

TEST_F(Ekvottr, ControlLineGoesToTheControlCard)
{
    read({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
          {"25К", "", "", "3", "5", "", "D40", "0", "-0.1"},
          {"25К", "", "", "3", "6", "", "12", "0.1", "-0.1"},
          {"30К", "", "", "2", "3", "", "12", "0.1", "-0.1"}});
    EXPECT_EQ(errTrailer().code, "");
    const auto& b = ctx_->bin;
    ASSERT_EQ(b.CNTRL_K_ALL, 3);
    EXPECT_EQ(ctx_->tvl.control_card_count, 3);
    EXPECT_EQ(ctx_->ttr.it, 1);
    EXPECT_EQ(b.drk[1], 1);
    EXPECT_FLOAT_EQ(b.pk[1], 40.0f);
    EXPECT_FLOAT_EQ(b.tcoffk[1], 2.0f);
    EXPECT_EQ(b.ttrk[1], 2);
    EXPECT_EQ(rc_->kk.dimkkseq[1].DIMCHAR_KK, 'D');
    EXPECT_EQ(rc_->kk.dimkkseq[1].DIMTYPE_KK, 4);
    EXPECT_EQ(core::dimtypectrl(*rc_, 1), "Dk1  ");
    EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[2], 1);
    EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[3], 2);
    EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[4], 1);
    std::int16_t first = 0, last = 0;
    core::ekvokk_get_source_data(*rc_, 1, 1, 3, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    core::ekvokk_get_source_data(*rc_, 2, 0, 10000, first, last);
    EXPECT_EQ(first, 10000);
    EXPECT_EQ(last, 0);
}

// In the older quality system the Latin letters A and a of a quality notation are taken as the
// code page's Cyrillic ones (the system's field letter and the grades 2a and 3a), wherever they
// stand in it; a notation without them is kept as it is.
TEST_F(Ekvottr, QualityNotationTakesItsLatinAAsCyrillic)
{
    ctx_->tvl.iso_oct = 2;
    // The code page's letters in octal: 0200 the capital, 0240 the small.
    const std::pair<const char*, std::string> cases[] = {
        {"A3", "\2003"}, {"A2a", "\2002\240"}, {"3", "3"}, {"A3a", "\2003\240"}};
    std::vector<TtrRow> rows = {{"", "", "", "1", "2", "", "20", "0.2", "-0.2"}};
    for (const auto& c : cases) rows.push_back({"25К", "", "", "3", "5", "", "12", "0.1", "-0.1", c.first});
    read(rows);
    ASSERT_EQ(ctx_->bin.CNTRL_K_ALL, static_cast<int>(std::size(cases)));
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(rc_->kk.dimkkseq[static_cast<long>(k) + 1].CKT4_KK, core::fit(cases[k].second, 4)) << cases[k].first;
}

// A line that holds every field whole and one that ends early (read on its own) give their
// steps the same notations, in any order: a blank operation takes the last one given, from a
// line of either kind, the nominals and allowances (the same texts in lines of both kinds) decode
// alike, and a control line takes its quality.
TEST_F(Ekvottr, NotationsOfWholeAndShortLinesCarryOverAlike)
{
    struct Line {
        const char* nop;
        const char* quality;
        const char* nominal;
        const char* allowance;
        bool whole;
    };
    const Line lines[] = {
        {"10", "h7", "20", "0.3", true},        {"", "h8", "20", "0.3", false},   {"", "h9", "", "0.2+0.1", true},
        {"20", "", "", "0.2+0.1", false},       {"", "h7", "12.5", "", true},     {"", "", "12.5", "0.3", true},
        {"30", "h9", "", "0.3", true},          {"", "h8", "", "", false},        {"35К", "h6", "12", "", true},
        {"40", "h7", "12.5", "0.2+0.1", false}, {"", "h8", "20", "0.2+0.1", true}};
    std::vector<TtrRow> rows;
    for (const Line& k : lines)
        rows.push_back({k.nop, "", "", "1", "2", "", k.nominal, "", "", k.quality, k.allowance});
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}}, rows);
    // A short line ends with its allowance, before the CAD references.
    const std::string table = slurp("TIRVELO.TTR");
    std::string cut;
    std::size_t at = 0;
    for (const Line& k : lines) {
        const std::size_t end = table.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = table.substr(at, end - at);
        ASSERT_GT(line.size(), 74u);
        cut += (k.whole ? line : line.substr(0, 74)) + "\r\n";
        at = end + 2;
    }
    std::ofstream(dir_ / "TIRVELO.TTR", std::ios::binary) << cut;
    core::ekvottr_read_lines(*rc_);
    EXPECT_EQ(errTrailer().code, "");
    const std::int16_t nop[] = {10, 10, 10, 20, 20, 20, 30, 30, 40, 40};
    const std::int16_t kt[] = {7, 8, 9, 14, 7, 14, 9, 8, 7, 8};  // a blank notation: the blank's
    const float nominal[] = {20, 20, 0, 0, 12.5f, 12.5f, 0, 0, 12.5f, 20};
    const float z[] = {0.3f, 0.3f, 0.2f, 0.2f, 0, 0.3f, 0.3f, 0, 0.2f, 0.2f};
    const float wz[] = {0, 0, 0.1f, 0.1f, 0, 0, 0, 0, 0.1f, 0.1f};
    ASSERT_EQ(ctx_->ttr.it, static_cast<std::int16_t>(std::size(nop)));
    for (long i = 1; i <= ctx_->ttr.it; ++i) {
        EXPECT_EQ(ctx_->ttr.nop[i], nop[i - 1]) << i;
        EXPECT_EQ(ctx_->ttr.kt[i], kt[i - 1]) << i;
        EXPECT_FLOAT_EQ(ctx_->ttr.nomhard[i], nominal[i - 1]) << i;
        EXPECT_FLOAT_EQ(ctx_->ttr.z[i], z[i - 1]) << i;
        EXPECT_FLOAT_EQ(ctx_->ttr.wz[i], wz[i - 1]) << i;
    }
    ASSERT_EQ(ctx_->bin.CNTRL_K_ALL, 1);
    EXPECT_EQ(rc_->kk.dimkkseq[1].CKT4_KK, "h6  ");
    EXPECT_EQ(rc_->kk.dimkkseq[1].NOP_KK, 35);
}

TEST_F(Ekvottr, DirectionWithoutLinesIsMarkedEmpty)
{
    read({{"", "", "", "7", "8", "", "20", "0.2", "-0.2"}});
    EXPECT_EQ(ctx_->ttr.it, 0);
    core::ekvottr_end(*rc_);
    EXPECT_EQ(ctx_->tvl.direction, 8888);
    EXPECT_NE(report().find("W216"), std::string::npos);
}

// The end of the read orders the dimensions and then runs the surface tests: here the drawing
// data of the direction is empty, so the technological surfaces are not on the drawing.
TEST_F(Ekvottr, EndOfReadOrdersAndThenTestsTheSurfaces)
{
    read({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"}, {"10", "", "", "1", "2", "", "", "", "", "", "0.3"}});
    EXPECT_STOP(core::ekvottr_end(*rc_), 243, "");
    EXPECT_EQ(errTrailer().code, "T141");
}

TEST_F(Ekvottr, EmptyFileReportsT214)
{
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}}, {});
    EXPECT_STOP(core::ekvottr(*rc_), 243, "");
    EXPECT_EQ(errTrailer().code, "T214");
}

struct TtrFault {
    const char* name;
    std::vector<TtrRow> rows;
    const char* code;
    int row;
    int column;
    const char* says = nullptr;  ///< a part of the message, where given
};

class EkvottrFault : public Ekvottr, public ::testing::WithParamInterface<TtrFault> {};

TEST_P(EkvottrFault, StopsWithTheCodeOfTheLine)
{
    const TtrFault& f = GetParam();
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}}, f.rows);
    EXPECT_STOP(core::ekvottr_read_lines(*rc_), 243, "");
    const ErrTrailer t = errTrailer();
    EXPECT_EQ(t.code, f.code);
    EXPECT_EQ(t.row, f.row);
    EXPECT_EQ(t.column, f.column);
    if (f.says != nullptr) {
        EXPECT_NE(slurp("TIRVELO.ERR").find(core::cp866(f.says)), std::string::npos) << f.says;
    }
}

const TtrRow kBlank{"", "", "", "1", "2", "", "20", "0.2", "-0.2"};

std::vector<TtrRow> manyLines(int n)
{
    std::vector<TtrRow> rows{kBlank};
    for (int i = 1; i < n; ++i) rows.push_back({"10", "", "", "1", "2", "", "", "", "", "", "0.3"});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, EkvottrFault,
    ::testing::Values(
        TtrFault{"no_start_surface", {kBlank, {"10", "", "", "0", "2"}}, "T441", 2, 4, "Операция 10:"},
        TtrFault{"blank_no_start_surface", {{"", "", "", "0", "2"}}, "T441", 1, 4, "Операция \"Заг.\":"},
        TtrFault{"start_not_on_drawing", {kBlank, {"10", "", "", "9", "2"}}, "T442", 2, 4, "(операция 10)"},
        // A blank operation is the one above it, in the message too.
        TtrFault{"carried_start_not_on_drawing",
                 {kBlank, {"10", "", "", "1", "2"}, {"", "", "", "9", "2"}},
                 "T442",
                 3,
                 4,
                 "(операция 10)"},
        TtrFault{"end_not_on_drawing", {kBlank, {"10", "", "", "1", "9"}}, "T443", 2, 5},
        TtrFault{"blank_end_not_on_drawing", {{"", "", "", "1", "9"}}, "T445", 1, 5},
        // The blank's rows may carry the number 0: still the blank's message, not an operation's.
        TtrFault{"blank_numbered_zero_end_not_on_drawing", {{"0", "", "", "1", "9"}}, "T445", 1, 5},
        TtrFault{"surfaces_of_two_directions", {kBlank, {"10", "", "", "1", "7"}}, "T444", 2, 4},
        TtrFault{"operation_not_decoded", {kBlank, {"1x0", "", "", "1", "2"}}, "T001", 2, 1},
        TtrFault{"operation_goes_back", {kBlank, {"20", "", "", "1", "2"}, {"15", "", "", "1", "2"}}, "T002", 3, 1},
        TtrFault{"allowance_not_decoded", {kBlank, {"10", "", "", "1", "2", "", "", "", "", "", "x"}}, "T004", 2, 11},
        TtrFault{"deviations_implausible", {kBlank, {"10", "", "", "1", "3", "", "", "-0.1", "0.1"}}, "T213", 2, 8},
        TtrFault{"quality_not_decoded", {kBlank, {"10", "", "", "1", "3", "", "", "", "", "99"}}, "T393", 2, 10},
        TtrFault{"start_equals_end", {kBlank, {"10", "", "", "2", "2"}}, "T659", 2, 5},
        TtrFault{"nominal_not_decoded", {{"", "", "", "1", "2", "", "q"}}, "T201", 1, 7},
        TtrFault{"more_than_400_dimensions", manyLines(401), "T158", 401, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The end surface of a line is corrected for its coating after the direction check: the line's
// direction is that of the end surface it then has, not of the one the check looked up.
TEST_F(Ekvottr, DirectionOfALineIsThatOfItsEndSurfaceAfterTheCoatingCorrection)
{
    // Surface 2 is coated: a line ending on it ends on its coating 402, which lies in direction 2.
    const long i = ++pr_->savedsurflistcurrdirsize;
    pr_->savedsurflistcurrdir(i, 1) = 402;
    pr_->savedsurflistcurrdir(i, 2) = 2;
    ctx_->common.coatinglist[1] = 2;
    ctx_->common.coatinglistsize = 1;
    read({{"", "", "", "1", "3", "", "20", "0.2", "-0.2"}, {"10", "", "", "1", "2"}, {"10", "", "", "1", "4"}});
    EXPECT_EQ(errTrailer().code, "");
    const auto& t = ctx_->ttr;
    ASSERT_EQ(t.it, 2);
    EXPECT_EQ(t.tk[1], 3);
    EXPECT_EQ(t.tk[2], 4);
    EXPECT_EQ(t.ttr[2], 3);
}

// Without coated surfaces the reader leaves a line's surfaces as they are, but for a coating
// pair (one surface the other's coating twin), which correct_coating still turns round: the
// stored surfaces are those correct_coating gives for the line, pair or not.
TEST_F(Ekvottr, WithoutCoatedSurfacesOnlyACoatingPairIsTurnedRound)
{
    for (const int s : {402, 403, 404}) {
        const long i = ++pr_->savedsurflistcurrdirsize;
        pr_->savedsurflistcurrdir(i, 1) = static_cast<std::int16_t>(s);
        pr_->savedsurflistcurrdir(i, 2) = 1;
    }
    ASSERT_EQ(ctx_->common.coatinglistsize, 0);
    const std::pair<const char*, const char*> pairs[] = {{"2", "402"}, {"403", "3"}, {"1", "3"},
                                                         {"4", "404"}, {"2", "404"}, {"404", "4"}};
    std::vector<TtrRow> rows{{"", "", "", "1", "2", "", "20", "0.2", "-0.2"}};
    for (const auto& [nr, kr] : pairs) rows.push_back({"10", "", "", nr, kr});
    read(rows);
    EXPECT_EQ(errTrailer().code, "");
    const auto& t = ctx_->ttr;
    ASSERT_EQ(t.it, static_cast<std::int16_t>(1 + std::size(pairs)));
    const auto empty = std::make_unique<core::tvl_common>();  // no coated surfaces
    for (std::size_t k = 0; k < std::size(pairs); ++k) {
        std::int16_t nr = static_cast<std::int16_t>(std::stoi(pairs[k].first));
        std::int16_t kr = static_cast<std::int16_t>(std::stoi(pairs[k].second));
        core::correct_coating(*empty, nr, kr);
        const long i = static_cast<long>(k) + 2;
        EXPECT_EQ(t.th[i], nr) << pairs[k].first << "-" << pairs[k].second;
        EXPECT_EQ(t.tk[i], kr) << pairs[k].first << "-" << pairs[k].second;
    }
    EXPECT_EQ(t.th[2], 402);  // the pair turned round
    EXPECT_EQ(t.tk[2], 2);
}

TEST_F(Ekvottr, HeatTreatmentLineStillCountsInLaterRows)
{
    EXPECT_STOP(read({kBlank, {"ТО1", "", "", "1", "4"}, {"10", "", "", "0", "2"}}), 243, "");
    const ErrTrailer t = errTrailer();
    EXPECT_EQ(t.code, "T441");
    EXPECT_EQ(t.row, 3);
}

struct QualityCase {
    const char* name;
    const char* text;
    float upper, lower;
    std::int16_t quality;  ///< -1: as the decoder gives for the grade
    std::int16_t profile;
    const char* letters;
};

class GetTtrIt : public Ekvottr, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(GetTtrIt, QualityProfileAndFieldLetters)
{
    const auto& q = GetParam();
    std::int16_t profile = 55;
    const std::int16_t r = core::get_ttr_it(*rc_, 3, q.text, q.upper, q.lower, profile);
    EXPECT_EQ(r, q.quality);
    EXPECT_EQ(profile, q.profile);
    EXPECT_EQ(ctx_->qualities.cktarr[3], q.letters);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GetTtrIt,
    ::testing::Values(QualityCase{"field_and_grade", "h7", 0, 0, 7, -1, "h "},
                      QualityCase{"deviations_decide", "h7", 0.1f, -0.1f, 0, -1, "h "},
                      QualityCase{"field_without_grade", "h", 0, 0, 14, -1, "h "},
                      QualityCase{"not_a_designation", "99", 0, 0, core::kQualityNotDecoded, core::kNotGiven, "  "},
                      QualityCase{"blank_no_deviations", "", 0, 0, 14, core::kNotGiven, "  "},
                      QualityCase{"blank_with_deviations", "", 0.05f, 0, 0, core::kNotGiven, "  "},
                      QualityCase{"lower_above_upper", "h7", -0.1f, 0.1f, core::kDeviationsImplausible, 55, "  "}),
    [](const auto& info) { return std::string(info.param.name); });

// The quality of a notation is that of its text without the blanks around it, whatever the
// notations before it and however it is padded: each of a sequence of calls (the same notation
// padded in different ways, notations of each kind between them, the tolerance system changed)
// gives what a call on its own gives.
TEST_F(Ekvottr, EveryQualityNotationIsDecodedAsItsOwnTrimmedText)
{
    const char* const texts[] = {"h7",   "h7  ", " h7 ", "  h7", "h7",   "js7 ", " js7", "H7",
                                 "H7  ", "",     "    ", "7",    " 7  ", "  7 ", "12",   " 12 ",
                                 "  12", "99",   " 99 ", "h",    "h   ", " h  ", "h7"};
    struct Got {
        std::int16_t quality, profile;
        std::string letters;
        bool operator==(const Got&) const = default;
    };
    auto call = [&](const char* text, float upper, float lower) {
        std::int16_t profile = 55;
        const std::int16_t r = core::get_ttr_it(*rc_, 3, text, upper, lower, profile);
        return Got{r, profile, ctx_->qualities.cktarr[3]};
    };
    for (const std::int16_t system : {std::int16_t{1}, std::int16_t{2}}) {
        ctx_->tvl.iso_oct = system;
        for (const auto& [upper, lower] : {std::pair{0.0f, 0.0f}, std::pair{0.1f, -0.1f}}) {
            // Each text on its own, and its trimmed text on its own; then the texts in turn.
            std::vector<Got> alone, trimmed, inTurn;
            for (const char* text : texts) {
                for (auto* out : {&alone, &trimmed}) {
                    rc_->ttrWork.quality = {};
                    ctx_->qualities.cktarr[3] = "  ";
                    const std::string t = out == &alone ? text : std::string(core::trim(text));
                    out->push_back(call(t.c_str(), upper, lower));
                }
            }
            for (const char* text : texts) {
                ctx_->qualities.cktarr[3] = "  ";
                inTurn.push_back(call(text, upper, lower));
            }
            for (std::size_t k = 0; k < alone.size(); ++k) {
                EXPECT_TRUE(alone[k] == trimmed[k]) << "system " << system << ", [" << texts[k] << "]";
                EXPECT_TRUE(inTurn[k] == alone[k]) << "system " << system << ", [" << texts[k] << "] in turn";
            }
        }
    }
}

// Each line of a read takes the quality, deviation profile and field letters its own notation
// gives on its own, where notations of every kind (and the same notation placed differently in
// its field) follow one another and come back after others.
TEST_F(Ekvottr, EveryLineTakesTheQualityItsOwnNotationGives)
{
    const char* const qualities[] = {"h7", "h7", "js7", " h7",  "7", "7",   "12", "",  "h", "h",
                                     "H7", "h7", "JS7", "  12", "",  "js7", "h",  "7", "h7"};
    std::vector<TtrRow> rows;
    for (const char* q : qualities) rows.push_back({"10", "", "", "1", "2", "", "", "", "", q, "0.3"});
    read(rows);
    EXPECT_EQ(errTrailer().code, "");
    const long n = static_cast<long>(std::size(qualities));
    ASSERT_EQ(ctx_->ttr.it, n);
    // What each line's notation, as the line holds it, gives on its own.
    core::table_lines* table = core::read_table(*ctx_, "TIRVELO.TTR", core::kUnitTtr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->lines.size(), static_cast<std::size_t>(n));
    for (long i = 1; i <= n; ++i) {
        std::string notation;
        const std::string line(table->lines[static_cast<std::size_t>(i - 1)]);
        std::string op, sb, nom, z, h, t, d;
        std::int16_t br = 0, nr = 0, kr = 0, dir = 0;
        float bo = 0, ho = 0;
        ASSERT_EQ(core::read_record(
                      core::fout(ctx_->formats, 13, 45), line,
                      {core::into(op, 10), core::into(br), core::into(sb, 10), core::into(nr), core::into(kr),
                       core::into(dir), core::into(nom, 12), core::into(bo), core::into(ho), core::into(notation, 4)}),
                  core::ReadStatus::ok);
        const std::int16_t quality = ctx_->ttr.kt[i], profile = ctx_->ttr.nl[i];
        const std::string letters = ctx_->qualities.cktarr[i];
        rc_->ttrWork.quality = {};
        ctx_->qualities.cktarr[i] = "  ";
        std::int16_t alone = 55;
        EXPECT_EQ(core::get_ttr_it(*rc_, static_cast<std::int16_t>(i), notation, bo, ho, alone), quality)
            << i << " [" << notation << "]";
        EXPECT_EQ(alone, profile) << i << " [" << notation << "]";
        EXPECT_EQ(ctx_->qualities.cktarr[i], letters) << i << " [" << notation << "]";
    }
}

// Each line's allowance is its own text's, where the texts of a read come back after others in
// between (more texts than the reader keeps decoded at a time, each coming back after others).
TEST_F(Ekvottr, EveryLineTakesTheAllowanceOfItsOwnText)
{
    const std::vector<std::string> texts = {"0.3",  "0.2+0.1", "0.3",  "0.5",  "0.2+0.1", "0.11", "0.12",
                                            "0.13", "0.14",    "0.15", "0.16", "0.17",    "0.3",  "0.18",
                                            "0.5",  "0.3",     "",     "0.19", "0.2+0.1", "0.11"};
    std::vector<TtrRow> rows;
    for (std::size_t i = 0; i < texts.size(); ++i)
        rows.push_back({"10", "", "", "1", std::to_string(2 + i % 5), "", "", "", "", "", texts[i]});
    read(rows);
    EXPECT_EQ(errTrailer().code, "");
    ASSERT_EQ(ctx_->ttr.it, static_cast<std::int16_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        float z = 0, w = 0;
        ASSERT_TRUE(core::decod_z(texts[i], z, w));
        EXPECT_FLOAT_EQ(ctx_->ttr.z[static_cast<long>(i) + 1], z) << i << " " << texts[i];
        EXPECT_FLOAT_EQ(ctx_->ttr.wz[static_cast<long>(i) + 1], w) << i << " " << texts[i];
    }
}

// Each line's field letters are its own quality's, whatever the line before had.
TEST_F(Ekvottr, EveryLineTakesTheFieldLettersOfItsOwnQuality)
{
    const char* qualities[] = {"h7", "H7", "js7", "JS7", "", "h7", "js7"};
    const char* letters[] = {"h ", "H ", "js", "JS", "  ", "h ", "js"};
    std::vector<TtrRow> rows;
    for (const char* q : qualities) rows.push_back({"10", "", "", "1", "2", "", "", "", "", q, "0.3"});
    read(rows);
    EXPECT_EQ(errTrailer().code, "");
    ASSERT_EQ(ctx_->ttr.it, 7);
    for (long i = 1; i <= 7; ++i) EXPECT_EQ(ctx_->qualities.cktarr[i], letters[i - 1]) << i;
}

// A line's CAD references go to its row, read straight into the row's texts where the layout
// allows. With a layout that ends before them (each read of a line ends early) the rows take
// blanks, as the copy of the line's unread texts gives them, not what they held before.
TEST_F(Ekvottr, CadReferencesOfEachRowAreThoseOfItsLine)
{
    struct Case {
        const char* name;
        bool shortLayout;
    };
    for (const Case& k : {Case{"whole", false}, Case{"short", true}}) {
        SCOPED_TRACE(k.name);
        if (k.shortLayout) {
            std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT", std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string whole = "(A10,I4,A10,I4,I4,I2,A11,F7.4,F7.4,A4,A11,\r\n A10,A10,A50)";
            const auto at = bytes.find(whole);
            ASSERT_NE(at, std::string::npos);
            bytes.replace(at, whole.size(), "(A10,I4,A10,I4,I4,I2,A11,F7.4,F7.4,A4,A11)");
            ASSERT_EQ(core::load_extekvo_fmt_text(ctx_->formats, bytes), 0);
        }
        for (long row = 1; row <= 3; ++row) {
            ctx_->dwg.thandle[row] = core::fit("OLD", 10);
            ctx_->dwg.ttag[row] = core::fit("OLD", 10);
            ctx_->dwg.tdwg[row] = core::fit("OLD.DWG", 100);
        }
        read({{"", "", "", "1", "2", "", "20", "0.2", "-0.2", "", "", "125.5", "T1", "PART.DWG"},
              {"", "", "", "1", "3", "", "30", "0.2", "-0.2"},
              {"10", "", "", "1", "3", "", "", "", "", "", "0.3", "7", "T3", "B.DWG"}});
        ASSERT_EQ(ctx_->ttr.it, 3);
        const char* handles[] = {"125.5", "", "7"};
        const char* tags[] = {"T1", "", "T3"};
        const char* drawings[] = {"PART.DWG", "", "B.DWG"};
        for (long row = 1; row <= 3; ++row) {
            const std::size_t i = static_cast<std::size_t>(row - 1);
            EXPECT_EQ(ctx_->dwg.thandle[row], core::fit(k.shortLayout ? "" : handles[i], 10)) << row;
            EXPECT_EQ(ctx_->dwg.ttag[row], core::fit(k.shortLayout ? "" : tags[i], 10)) << row;
            // The drawing names are kept without their trailing blanks: a fit gives the field back.
            EXPECT_EQ(ctx_->dwg.tdwg[row], k.shortLayout ? "" : drawings[i]) << row;
        }
    }
}

// The texts of a line the reader holds whole are found at the places the first such line gave,
// cut or padded to their receiving lengths. A layout whose text fields are wider and narrower
// than the texts that receive them, read so and read with a group among its fields (which the
// table's decoding leaves to the formatted reader), must give every line the same dimensions,
// qualities and CAD references.
TEST_F(Ekvottr, LinesHeldWholeTakeTheTextsALineByLineReadGives)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT", std::ios::binary);
    const std::string stock((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string whole = "(A10,I4,A10,I4,I4,I2,A11,F7.4,F7.4,A4,A11,\r\n A10,A10,A50)";
    ASSERT_NE(stock.find(whole), std::string::npos);
    auto pad = [](std::string t, std::size_t w) {
        t.resize(w, ' ');
        return t;
    };
    auto right = [](const std::string& t, std::size_t w) { return std::string(w - t.size(), ' ') + t; };
    struct Line {
        const char* nop;
        const char* nr;
        const char* kr;
        const char* nominal;
        const char* bo;
        const char* ho;
        const char* quality;
        const char* allowance;
        const char* handle;
        const char* tag;
        const char* drawing;
    };
    // The operation and nominal fields hold two bytes more than their texts take, the allowance
    // field one: a letter there, taken into the text, would make its notation bad.
    const Line lines[] = {
        {"xx10", "1", "2", "xx20", "0.1", "-0.1", "h7", "x0.3", "125.5", "T1", "PART.DWG"},
        {"  ", "1", "3", "  30", "0.2", "-0.2", "h8", " 0.2+0.1", "", "", ""},
        {"yy20", "3", "4", "  12.5", "", "", "h9", "y0.3", "7", "TAG2", "B.DWG"},
        {"  ", "4", "5", "zz", "0.05", "-0.05", "h6", " ", "ABCDEFGHIJ", "T3", "C.DWG"},
        {"zz35", "5", "6", "  18", "0", "-0.1", "h11", "z0.4", "9", "TAG", "D"},
    };
    std::string table;
    for (const Line& k : lines)
        table += pad(k.nop, 12) + right("", 4) + pad("", 8) + right(k.nr, 4) + right(k.kr, 4) + right("", 2) +
                 pad(k.nominal, 14) + right(k.bo, 7) + right(k.ho, 7) + pad(k.quality, 3) + pad(k.allowance, 13) +
                 pad(k.handle, 10) + pad(k.tag, 8) + pad(k.drawing, 50) + "\r\n";
    struct Got {
        std::vector<std::int16_t> nop, th, tk, kt;
        std::vector<float> z, wz, nominal;
        std::vector<std::string> letters, handles, tags, drawings;
        bool operator==(const Got&) const = default;
    };
    auto run = [&](const std::string& layout) {
        std::string bytes = stock;
        bytes.replace(bytes.find(whole), whole.size(), layout);
        EXPECT_EQ(core::load_extekvo_fmt_text(ctx_->formats, bytes), 0);
        writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}}, {});
        std::ofstream(dir_ / "TIRVELO.TTR", std::ios::binary) << table;
        ctx_->inputs = core::input_tables{};  // each run reads the table anew
        rc_->ttrWork.cadRows = {};
        core::ekvottr_read_lines(*rc_);
        EXPECT_EQ(errTrailer().code, "") << layout;
        Got g;
        for (long i = 1; i <= ctx_->ttr.it; ++i) {
            g.nop.push_back(ctx_->ttr.nop[i]);
            g.th.push_back(ctx_->ttr.th[i]);
            g.tk.push_back(ctx_->ttr.tk[i]);
            g.kt.push_back(ctx_->ttr.kt[i]);
            g.z.push_back(ctx_->ttr.z[i]);
            g.wz.push_back(ctx_->ttr.wz[i]);
            g.nominal.push_back(ctx_->ttr.nomhard[i]);
            g.letters.push_back(ctx_->qualities.cktarr[i]);
        }
        for (long row = 1; row <= static_cast<long>(std::size(lines)); ++row) {
            g.handles.push_back(ctx_->dwg.thandle[row]);
            g.tags.push_back(ctx_->dwg.ttag[row]);
            g.drawings.push_back(ctx_->dwg.tdwg[row]);
        }
        return g;
    };
    const Got plain = run("(A12,I4,A8,I4,I4,I2,A14,F7.4,F7.4,A3,A13,A10,A8,A50)");
    const Got grouped = run("(A12,I4,A8,2(I4),I2,A14,F7.4,F7.4,A3,A13,A10,A8,A50)");
    ASSERT_EQ(plain.nop.size(), std::size(lines));
    EXPECT_TRUE(plain == grouped);
    EXPECT_EQ(plain.nop, (std::vector<std::int16_t>{10, 10, 20, 20, 35}));
    EXPECT_EQ(plain.handles[3], "ABCDEFGHIJ");
    EXPECT_EQ(plain.tags[2], core::fit("TAG2", 10));
    EXPECT_EQ(plain.drawings[0], "PART.DWG");
}

// A runout base kept from an earlier read stays whatever byte of it is not blank; a row of four
// blanks, or one not written yet, takes the line's base.
TEST_F(Ekvottr, RunoutBaseKeptByARowIsWrittenOnlyWhereTheRowIsBlank)
{
    ctx_->tvl.prinbien = 1;
    ctx_->tvl.direction = 99;
    pr_->bien.autogenerbienbase = 0;
    auto& common = ctx_->common;
    for (std::int16_t s : {1, 2, 3, 4, 5, 6}) {
        common.lk[++common.il] = s;
        common.vl[common.il] = 1;
    }
    const char* kept[] = {"7   ", " 7  ", "  7 ", "   7", "    ", nullptr};
    for (long row = 1; row <= 6; ++row)
        if (kept[row - 1] != nullptr) ctx_->bien.arrbr[row] = kept[row - 1];
    read({{"", "1", "0.05", "1", "2"},
          {"10", "2", "0.02", "2", "3", "", "", "", "", "", "0.2"},
          {"10", "3", "0.02", "3", "4", "", "", "", "", "", "0.2"},
          {"10", "4", "0.02", "4", "5", "", "", "", "", "", "0.2"},
          {"10", "5", "0.02", "5", "6", "", "", "", "", "", "0.2"},
          {"10", "6", "0.03", "6", "2", "", "", "", "", "", "0.2"}});
    const char* want[] = {"7   ", " 7  ", "  7 ", "   7", "   5", "   6"};
    for (long row = 1; row <= 6; ++row) EXPECT_EQ(std::string(ctx_->bien.arrbr[row]), want[row - 1]) << row;
}

TEST_F(Ekvottr, AllowanceSchemeAndDefaultAllowance)
{
    EXPECT_FLOAT_EQ(core::zvalueviazcheme(*rc_, 0.3f, -2.0f), 0.3f);
    ctx_->ekvottr.zcheme = 1;
    EXPECT_FLOAT_EQ(core::zvalueviazcheme(*rc_, 0.3f, -2.0f), 0.15f);
    EXPECT_FLOAT_EQ(core::zvalueviausegridzminvalue(*rc_), 0.01f);
    ctx_->common.ik = 1;
    ctx_->common.kk[1] = 4;
    ctx_->common.mzls[1] = 4;
    ctx_->common.mzls[2] = 1;
    EXPECT_FLOAT_EQ(core::zvalueviausegridzminvalue(*rc_, std::int16_t{4}), 0.0f);
    EXPECT_FLOAT_EQ(core::zvalueviausegridzminvalue(*rc_, std::int16_t{5}), 0.01f);
}

// The CAD references in the rows are those of the lines of each read's table: the run's
// technology table read again (the next direction's read finds its rows written), and a
// generated table, read anew at each read, whose lines change between two reads.
TEST_F(Ekvottr, CadReferencesOfTheRowsAreThoseOfTheTableOfEachRead)
{
    // Drawing names that fill their field: the lines hold every field whole.
    auto name = [](char c) { return std::string(46, c) + ".DWG"; };
    auto rowsOf = [](const std::string& first, const std::string& second) {
        return std::vector<TtrRow>{{"", "", "", "1", "2", "", "20", "0.2", "-0.2", "", "", "7", "T1", first},
                                   {"10", "", "", "1", "3", "", "", "", "", "", "", "8", "T2", second}};
    };
    auto expectRows = [this](const std::string& first, const std::string& second) {
        EXPECT_EQ(ctx_->dwg.tdwg[1], first);
        EXPECT_EQ(ctx_->dwg.tdwg[2], second);
        EXPECT_EQ(ctx_->dwg.ttag[2], core::fit("T2", 10));
        EXPECT_EQ(ctx_->dwg.thandle[2], core::fit("8", 10));
    };
    read(rowsOf(name('A'), name('B')));
    expectRows(name('A'), name('B'));
    core::ekvottr_read_lines(*rc_);
    ASSERT_EQ(ctx_->ttr.it, 2);
    expectRows(name('A'), name('B'));
    ctx_->filesys.tirvelo_ttr_or_ttp = core::fit("TIRVELO.TTP", 20);
    for (const char c : {'C', 'E'}) {
        writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}}, rowsOf(name(c), name(c + 1)));
        std::filesystem::copy_file(dir_ / "TIRVELO.TTR", dir_ / "TIRVELO.TTP",
                                   std::filesystem::copy_options::overwrite_existing);
        core::ekvottr_read_lines(*rc_);
        ASSERT_EQ(ctx_->ttr.it, 2);
        expectRows(name(c), name(static_cast<char>(c + 1)));
    }
}

// The reader's comparisons of its short texts, at every length around the words they are read
// in, against the plain ones: a difference at any byte, another length, a byte that is not a
// blank anywhere.
TEST(ReaderTexts, ShortTextsCompareAsTheirBytes)
{
    for (std::size_t n = 0; n <= 20; ++n) {
        std::string a;
        for (std::size_t k = 0; k < n; ++k) a += static_cast<char>('A' + k % 26);
        const std::string blank(n, ' ');
        EXPECT_TRUE(core::same_text(a, std::string(a))) << n;
        EXPECT_FALSE(core::same_text(a, a + " ")) << n;
        EXPECT_EQ(core::blank_text(blank), core::is_blank(blank)) << n;
        for (std::size_t k = 0; k < n; ++k) {
            std::string b = a;
            b[k] = static_cast<char>(b[k] ^ 0x20);
            EXPECT_FALSE(core::same_text(a, b)) << n << " " << k;
            for (const char c : {'x', '\t', '\0'}) {
                std::string s = blank;
                s[k] = c;
                EXPECT_FALSE(core::blank_text(s)) << n << " " << k;
                EXPECT_EQ(core::blank_text(s), core::is_blank(s)) << n << " " << k;
            }
        }
    }
}

}  // namespace
}  // namespace reader_test

namespace reader_test {
namespace {

TEST_F(Ekvottr, RunoutSettingKeepsBasesValuesAndStars)
{
    ctx_->tvl.prinbien = 1;
    ctx_->tvl.direction = 99;
    pr_->bien.autogenerbienbase = 0;
    auto& c = ctx_->common;
    for (std::int16_t s : {1, 2, 3}) {
        c.lk[++c.il] = s;
        c.vl[c.il] = 1;
    }
    read({{"", "1", "0.05*", "1", "2"},
          {"", "1", "", "1", "3"},
          {"10", "2", "0.02", "2", "3", "", "", "", "", "", "0.2"},
          {"", "", "0.03", "2", "3", "", "", "", "", "", "0.2"}});
    EXPECT_EQ(errTrailer().code, "");
    const auto& t = ctx_->ttr;
    ASSERT_EQ(t.it, 4);
    EXPECT_EQ(t.th[1], 1);
    EXPECT_FLOAT_EQ(t.boz[1], 0.05f);
    EXPECT_FLOAT_EQ(t.hoz[1], 555.0f);
    EXPECT_EQ(t.kh1[1], 1);
    // A blank runout of the blank takes the blank's quality.
    EXPECT_EQ(t.kt[2], 14);
    // Within operation 10 the base of its first line carries over.
    EXPECT_EQ(t.th[3], 2);
    EXPECT_EQ(t.th[4], 2);
    EXPECT_FLOAT_EQ(t.hoz[3], 0.0f);
}

TEST_F(Ekvottr, OptimisationSettingBuildsTheGraphRows)
{
    ctx_->tvl.optimization = 1;
    read({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
          {"10", "", "", "1", "3", "", "", "", "", "", "0.3"},
          {"10", "", "", "2", "0", "", "", "0.1", "-0.1"}});
    EXPECT_EQ(errTrailer().code, "");
    const auto& t = ctx_->ttr;
    const auto& g = sc_->tmr;
    EXPECT_EQ(t.it, 2);
    ASSERT_EQ(g.ngt, 3);
    EXPECT_EQ(g.gtk[1], 1);
    EXPECT_EQ(g.gtk[2], 2);
    EXPECT_EQ(g.gtk[3], 2);  // the free row is an alternative of the dimension above it
    EXPECT_EQ(g.gth[3], 2);
    EXPECT_EQ(g.gnop[3], 10);
    EXPECT_EQ(g.gttr[3], 3);
    EXPECT_FLOAT_EQ(g.gboz[3], 0.1f);
    EXPECT_EQ(t.tk[2], 3);
    EXPECT_EQ(t.ttr[2], 2);
}

}  // namespace
}  // namespace reader_test

namespace reader_test {
namespace {

TEST_F(Ekvottr, CadErrorFileNamesTheTechnologyLineOfTheMessage)
{
    ctx_->dwg.norlithmode = 1;
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{"", "", "", "1", "2", "", "20", "0.2", "-0.2", "", "", "", "", "BLANK.DWG"},
                 {"ТО1", "", "", "1", "4"},
                 {"10", "", "", "3", "3", "", "", "", "", "", "", "", "", "OP10.DWG"}});
    EXPECT_STOP(core::ekvottr_read_lines(*rc_), 243, "");
    const std::string nvx = slurp("TVL_NVX.ERR");
    EXPECT_NE(nvx.find("(\"NOP\" . 10)(\"BASE\" . 0)(\"NR\" . 3)(\"KR\" . 3)(\"DWGNAME\" . \"OP10.DWG"),
              std::string::npos)
        << nvx;
    EXPECT_NE(nvx.find("y= 3\r\n"), std::string::npos);
}

}  // namespace
}  // namespace reader_test

namespace reader_test {
namespace {

/// The drawing 1 -> 2, 1 -> 3 of direction 1 read by the drawing reader first.
class AfterOrdering : public Ekvottr {
protected:
    void readBoth(const std::vector<TtrRow>& rows)
    {
        writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}, {"1", "3", "ПР", "1", "30", "0.1", "-0.1"}},
                    {{1, "ЛВ", 1}}, rows);
        core::ekvotkr(*rc_, false);
        core::ekvottr_read_lines(*rc_);
    }
};

TEST_F(AfterOrdering, BalancedDirectionPrintsItsInputData)
{
    readBoth({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
              {"", "", "", "1", "3", "", "30", "0.2", "-0.2"},
              {"10", "", "", "1", "3", "", "", "", "", "h12", "0.3"},
              {"15К", "", "", "2", "3", "", "10", "0.1", "-0.1"}});
    core::ekvottr_after_ordering(*rc_);
    EXPECT_EQ(errTrailer().code, "");
    EXPECT_EQ(ctx_->ttr.iz, 1);
    const std::string rez = report();
    EXPECT_NE(rez.find("Технологические размеры:"), std::string::npos);
    EXPECT_NE(rez.find("   10    1    3"), std::string::npos) << rez;
    EXPECT_NE(rez.find(" h12"), std::string::npos);
    EXPECT_NE(rez.find("контроль"), std::string::npos);
}

// The input-data print lists every technology line of the direction, the blank's first, in
// table order.
TEST_F(AfterOrdering, InputDataPrintListsEveryLineInOrder)
{
    readBoth({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
              {"", "", "", "1", "3", "", "30", "0.2", "-0.2"},
              {"10", "", "", "1", "3", "", "", "", "", "h12", "0.3"}});
    core::ekvottr_after_ordering(*rc_);
    ASSERT_EQ(errTrailer().code, "");
    const std::string rez = report();
    std::size_t at = 0;
    for (const char* line : {"\n     0    1    2", "\n     0    1    3", "\n    10    1    3"}) {
        const auto found = rez.find(line, at);
        ASSERT_NE(found, std::string::npos) << line + 1 << " after byte " << at << " in\n" << rez;
        at = found + 1;
    }
}

// Each printed line shows its own values: a line without quality (its deviations given) or
// allowance after one with them prints blanks there, not the values of the line before.
TEST_F(AfterOrdering, EveryPrintedLineShowsOnlyItsOwnValues)
{
    errorsDoNotStop();  // the listing is printed whatever the checks find
    readBoth({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"},
              {"", "", "", "1", "3", "", "30", "0.2", "-0.2"},
              {"10", "", "", "1", "3", "", "", "", "", "h12", "0.3"},
              {"10", "", "", "1", "2", "", "", "0.1", "-0.1", "", ""}});
    core::ekvottr_after_ordering(*rc_);
    const std::string rez = report();
    auto lineOf = [&rez](const std::string& head) {
        const auto at = rez.find("\n" + head);
        if (at == std::string::npos) return std::string();
        return rez.substr(at + 1, rez.find('\n', at + 1) - at - 1);
    };
    const std::string withQuality = lineOf("    10    1    3"), without = lineOf("    10    1    2");
    ASSERT_FALSE(withQuality.empty()) << rez;
    ASSERT_FALSE(without.empty()) << rez;
    EXPECT_NE(withQuality.find(" h12"), std::string::npos) << withQuality;
    EXPECT_NE(withQuality.find("0.30"), std::string::npos) << withQuality;
    EXPECT_EQ(without.find('h'), std::string::npos) << without;
    EXPECT_EQ(without.find("0.30"), std::string::npos) << without;
}

// The grades of the listing are each line's own, where lines of one grade come back after
// others.
TEST_F(AfterOrdering, EveryPrintedLineShowsItsOwnGrade)
{
    errorsDoNotStop();  // the listing is printed whatever the checks find
    const char* qualities[] = {"h7", "h12", "h7", "h9", "h12"};
    std::vector<TtrRow> rows = {{"", "", "", "1", "2", "", "20", "0.2", "-0.2"}};
    for (int k = 0; k < 5; ++k)
        rows.push_back({"10", "", "", "1", std::to_string(2 + k % 5), "", "", "", "", qualities[k]});
    readBoth(rows);
    core::ekvottr_after_ordering(*rc_);
    const std::string rez = report();
    for (int k = 0; k < 5; ++k) {
        const std::string head = "\n    10    1    " + std::to_string(2 + k % 5);
        const auto at = rez.find(head);
        ASSERT_NE(at, std::string::npos) << head << rez;
        const std::string line = rez.substr(at + 1, rez.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(std::string(" ") + qualities[k] + " "), std::string::npos) << line;
    }
}

TEST_F(AfterOrdering, UnbalancedDirectionReportsT159WithErrorsOff)
{
    errorsDoNotStop();
    readBoth({{"", "", "", "1", "2", "", "20", "0.2", "-0.2"}});
    core::ekvottr_after_ordering(*rc_);
    const std::string rez = report();
    EXPECT_NE(rez.find("K265"), std::string::npos);
    EXPECT_NE(rez.find("T159"), std::string::npos);
    EXPECT_NE(rez.find("T159 Размеров чертежа 2   , припусков 0   , технологических размеров 1   :"), std::string::npos)
        << rez;
}

TEST_F(AfterOrdering, BlankRunoutsBecomeDimensionFileLines)
{
    errorsDoNotStop();
    ctx_->tvl.prinbien = 1;
    pr_->bien.autogenerbienbase = 0;
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}}, {{1, "ЛВ", 1}},
                {{"", "1", "0.05", "1", "2"}, {"10", "1", "0.02", "1", "2", "", "", "", "", "", "0.2"}});
    auto& c = ctx_->common;
    c.lk[++c.il] = 2;
    c.vl[c.il] = 1;
    ctx_->tvl.direction = 99;
    core::ekvottr_read_lines(*rc_);
    core::ekvottr_after_ordering(*rc_);
    ASSERT_EQ(c.arrzag_bienstrings_size, 1);
    EXPECT_EQ(std::string(core::trimr(ctx_->bien.arrzag_bienstrings[1])),
              " ((\"NOP\" . 0)(\"DNAME\" . \"b1\")(\"DTYPE\" . 7)(\"NR\" . 1)(\"KR\" . 2)"
              "(\"DIR\" . -11111)(\"NOM\" . \"0.050\")(\"DWGNAME\" . \"A'TIRVELO-Q\")"
              "(\"IDTTRRAW\" . 1)(\"CMD\" . 0)(\"MOD\" . EKVOTTR))");
    EXPECT_EQ(c.zag_oper_via_bien, 0);
}

}  // namespace
}  // namespace reader_test
