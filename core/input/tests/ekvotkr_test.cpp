// The drawing-table reader on fixture work folders: clean tables, the coded message of each
// faulty line with its row and column, the dimension-file lines and the graph file.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <utility>
#include <string>

#include "core/base/codepage.h"
#include "core/base/fixed_text.h"
#include "core/base/fout_m.h"
#include "core/base/tvl_literals.h"
#include "core/input/ekvotkr_m.h"
#include "core/input/tests/reader_fixture.h"

namespace reader_test {
namespace {

using tvl_fixtures::TkrRoot;
using tvl_fixtures::TkrRow;

using Ekvotkr = ReaderTest;

TEST_F(Ekvotkr, CleanTableReadsWithoutMessage)
{
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1", "125.5", "T1", "PART.DWG"},
                 {"1", "3", "ВАЛ", "1", "D40", "0", "-0.2", "", "T2", "PART.DWG"},
                 {"3", "4", "ПР", "1", "15.5..15.7"}});
    core::ekvotkr(*rc_, true);
    const auto& c = ctx_->common;
    EXPECT_EQ(errTrailer().code, "");
    ASSERT_EQ(c.ik, 3);
    // The diameter is held as half values.
    EXPECT_FLOAT_EQ(c.p[2], 20.0f);
    EXPECT_FLOAT_EQ(c.ho[2], -0.1f);
    EXPECT_FLOAT_EQ(ctx_->ttr.tcoff[2], 2.0f);
    // min..max: the middle with symmetric deviations.
    EXPECT_NEAR(c.p[3], 15.6f, 1e-5);
    EXPECT_NEAR(c.bo[3], 0.1f, 1e-5);
    EXPECT_NEAR(c.ho[3], -0.1f, 1e-5);
    // Rows count the root line; groups hold faces, shafts and the root last.
    EXPECT_EQ(c.tkrline[1], 2);
    EXPECT_EQ(c.mzls[4], 1);
    EXPECT_EQ(c.is, 3);
    EXPECT_EQ(c.il, 1);
    EXPECT_EQ(cd_->dimdetailseqsize, 3);
    EXPECT_EQ(cd_->dimdetailseq[2].dType, 4);
    EXPECT_EQ(cd_->dimdetailseq[2].tableRow, 2);
    EXPECT_FLOAT_EQ(cd_->dimdetailseq[1].METRIX, 125.5f);
}

TEST_F(Ekvotkr, DimensionFileLinesFollowTheReadingOrder)
{
    writeFolder({{"2", "4", "ПР", "1", "30", "0.1", "-0.1", "12.5"}, {"1", "2", "ПР", "1", "D40", "0.2", "-0.2"}});
    core::ekvotkr(*rc_, false);
    ctx_->units.close(core::kUnitDimFile);
    // The graph lists are in walk order, (1 to 2) first ...
    EXPECT_EQ(ctx_->common.kh[1], 1);
    EXPECT_EQ(ctx_->common.kk[1], 2);
    EXPECT_FLOAT_EQ(ctx_->common.krcoff1[2], 2.0f);
    // ... but the lines keep the order of the table.
    EXPECT_EQ(slurp("TIRVELO.DIM"),
              " ((\"NOP\" . -1000)(\"DNAME\" . \"\")(\"DTYPE\" . 3)(\"NR\" . 2)(\"KR\" . 4)"
              "(\"DIR\" . 1)(\"NOM\" . \"+30.000\")(\"ZNAK\" . 1)(\"BO\" . \"+0.100\")"
              "(\"HO\" . \"-0.100\")(\"SEQNO\" . 0)(\"TMAR\" . 1)(\"ZMIN\" . \"\")"
              "(\"METRIX\" . 12.5)(\"ABSMETRIX\" . -11111)(\"DIMPREFIXED\" . 1)"
              "(\"DWGNAME\" . \"A'TIRVELO-Q\")(\"IDTTRRAW\" . 1)(\"CMD\" . 0)(\"MOD\" . EKVOTKR))\r\n"
              " ((\"NOP\" . -1000)(\"DNAME\" . \"D\")(\"DTYPE\" . 4)(\"NR\" . 1)(\"KR\" . 2)"
              "(\"DIR\" . 1)(\"NOM\" . \"+40.000\")(\"ZNAK\" . 1)(\"BO\" . \"+0.200\")"
              "(\"HO\" . \"-0.200\")(\"SEQNO\" . 0)(\"TMAR\" . 2)(\"ZMIN\" . \"\")"
              "(\"METRIX\" . -11111.0)(\"ABSMETRIX\" . -11111)(\"DIMPREFIXED\" . 1)"
              "(\"DWGNAME\" . \"A'TIRVELO-Q\")(\"IDTTRRAW\" . 2)(\"CMD\" . 0)(\"MOD\" . EKVOTKR))\r\n");
}

TEST_F(Ekvotkr, GraphFileHoldsTheCheckedGraphAndPassesDot)
{
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"},
                 {"1", "3", "ПР", "1", "30", "0.1", "-0.1"},
                 {"2", "4", "ПР", "1", "10", "0.1", "-0.1"}});
    core::ekvotkr(*rc_, false);
    const std::string gv = core::utf8_from_cp866(slurp("TIRVELO.GV1"));
    EXPECT_NE(gv.find(" label=\"Чертежный граф по направлению: 1\";"), std::string::npos);
    EXPECT_NE(gv.find("  2           -> 4          [label=\" 2-4\""), std::string::npos);
    std::ofstream(dir_ / "g.dot", std::ios::binary) << gv;
    const std::string cmd = "dot -Tplain " + (dir_ / "g.dot").string() + " > " + (dir_ / "g.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp("g.txt");
    const std::string plain = slurp("g.txt");
    for (const char* edge : {"edge 1 2", "edge 1 3", "edge 2 4"})
        EXPECT_NE(plain.find(edge), std::string::npos) << edge;
}

// The metric of each sketch item is that of its own line, where consecutive lines repeat a
// metric and where the next one differs or has none.
TEST_F(Ekvotkr, EachSketchItemTakesTheMetricOfItsOwnLine)
{
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1", "125.5"},
                 {"2", "3", "ПР", "1", "10", "0.1", "-0.1", "125.5"},
                 {"3", "4", "ПР", "1", "10", "0.1", "-0.1", ""},
                 {"4", "5", "ПР", "1", "10", "0.1", "-0.1", "130"}});
    core::ekvotkr(*rc_, false);
    ASSERT_EQ(cd_->dimdetailseqsize, 4);
    const float expected[] = {125.5f, 125.5f, core::kNotGivenMetric, 130.0f};
    for (long i = 1; i <= 4; ++i) {
        const core::Tdim_item& it = cd_->dimdetailseq[i];
        EXPECT_FLOAT_EQ(it.METRIX, expected[it.tableRow - 1]) << i;
    }
}

TEST_F(Ekvotkr, FreeDimensionGetsItsToleranceAndSource)
{
    writeFolder({{"1", "2", "ПР", "1", "20"}, {"1", "3", "ВАЛ", "1", "20h7", "0.1", "-0.1"}});
    core::ekvotkr(*rc_, true);
    EXPECT_EQ(errTrailer().code, "");
    const auto& c = ctx_->common;
    // IT14 from 18 to 30 mm is 0.52 mm; the field is symmetric between two faces.
    EXPECT_NEAR(c.bo[1] - c.ho[1], 0.52f, 1e-4);
    // 20h7: 0 / -IT7 (0.021) replace the table's deviations: the grade given with the size wins.
    EXPECT_NEAR(c.bo[2], 0.0f, 1e-6);
    EXPECT_NEAR(c.ho[2], -0.021f, 1e-5);
    EXPECT_EQ(std::string(core::trimr(rc_->tkr.ssource[2])),
              core::cp866("Из поля номинала  : 20h7 ?откл: +0.100..-0.100"));
    EXPECT_EQ(std::string(core::trimr(rc_->tkr.ssource[1])), core::cp866("Из неук.отклонений: 14"));
}

TEST_F(Ekvotkr, LayerGivenByLimitsIsHeldAsItsLowerLimit)
{
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}, {"2", "202", "ПР", "1", "0.5..0.8"}});
    core::ekvotkr(*rc_, false);
    const auto& c = ctx_->common;
    ASSERT_EQ(c.ik, 2);
    EXPECT_NEAR(std::abs(c.p[2]), 0.5f, 1e-5);
    EXPECT_NEAR(c.bo[2], 0.3f, 1e-5);
    EXPECT_FLOAT_EQ(c.ho[2], 0.0f);
}

TEST_F(Ekvotkr, WarningForImplausibleNominalDoesNotStop)
{
    writeFolder({{"1", "2", "ПР", "1", "0.001", "0.1", "-0.1"}});
    core::ekvotkr(*rc_, false);
    EXPECT_EQ(ctx_->common.ik, 1);
    EXPECT_NE(report().find("W122"), std::string::npos);
}

TEST_F(Ekvotkr, DebugTraceListsTheGraphBeforeAndAfterTheWalk)
{
    ctx_->common.debug_prn = 1;
    writeFolder({{"2", "4", "ПР", "1", "30", "0.1", "-0.1"}, {"1", "2", "ПР", "1", "D40", "0.2", "-0.2"}});
    core::ekvotkr(*rc_, true);
    const std::string rez = report();
    EXPECT_NE(rez.find("-2-  KH    KK    MZLS   P     BO     HO   TKR before"), std::string::npos);
    EXPECT_NE(rez.find("Quell"), std::string::npos);
    EXPECT_NE(rez.find("DIMDETAILSEQ"), std::string::npos);
}

TEST_F(Ekvotkr, GraphNotConnectedWithErrorsOffKeepsEveryDimension)
{
    errorsDoNotStop();
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}, {"3", "4", "ПР", "1", "5", "0.1", "-0.1"}});
    core::ekvotkr(*rc_, false);
    EXPECT_NE(report().find("K138"), std::string::npos);
    ASSERT_EQ(ctx_->common.ik, 2);
    EXPECT_EQ(sc_->ttr06.myindex[1], 1);
    EXPECT_EQ(sc_->ttr06.myindex[2], 2);
    EXPECT_EQ(cd_->dimdetailseqsize, 2);
}

TEST_F(Ekvotkr, CadErrorFileNamesTheLineOfTheMessage)
{
    ctx_->dwg.norlithmode = 1;
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1", "", "", "FIRST.DWG"},
                 {"1", "3", "ПР", "1", "30", "-0.1", "0.1", "", "", "SECOND.DWG"}});
    EXPECT_STOP(core::ekvotkr(*rc_, false), 243, "");
    const std::string nvx = slurp("TVL_NVX.ERR");
    EXPECT_NE(nvx.find("(\"NR\" . 1)(\"KR\" . 3)(\"DWGNAME\" . \"SECOND.DWG"), std::string::npos) << nvx;
    EXPECT_NE(nvx.find("y= 3\r\n"), std::string::npos);
}

// The lines of another direction are passed over, but their references are kept by their rows
// too, and a line of the direction after one of another takes nothing of that line's texts.
TEST_F(Ekvotkr, LinesOfAnotherDirectionKeepTheirReferences)
{
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1", "125.5", "T2", "B.DWG"},
                 {"101", "102", "ВАЛ", "2", "D40", "0", "-0.2", "140.5", "T9", "OTHER.DWG"},
                 {"1", "3", "ВАЛ", "1", "D30", "0", "-0.1", "150.5", "T3", "C.DWG"}},
                {{1, "ЛВ", 1}, {101, "ЛВ", 2}});
    core::ekvotkr(*rc_, false);
    EXPECT_EQ(errTrailer().code, "");
    const auto& c = ctx_->common;
    const auto& dwg = ctx_->dwg;
    auto text = [](const std::string& s) { return std::string(core::trim(s)); };
    struct Want {
        long row;
        const char *handle, *tag, *drawing;
    };
    for (const Want& w :
         {Want{3, "125.50", "T2", "B.DWG"}, Want{4, "140.50", "T9", "OTHER.DWG"}, Want{5, "150.50", "T3", "C.DWG"}}) {
        SCOPED_TRACE(w.row);
        EXPECT_EQ(text(dwg.khandle[w.row]), w.handle);
        EXPECT_EQ(text(c.ktag[w.row]), w.tag);
        EXPECT_EQ(text(dwg.kdwg[w.row]), w.drawing);
    }
    ASSERT_EQ(c.ik, 2);
    for (long k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(c.tkrline[k] == 3 || c.tkrline[k] == 5);
        EXPECT_EQ(c.mzls[k], c.tkrline[k] == 3 ? 6 : 7);
        EXPECT_FLOAT_EQ(c.p[k], c.tkrline[k] == 3 ? 20.0f : 15.0f);
    }
}

TEST_F(Ekvotkr, EachLineKeepsItsOwnFieldsAndReferences)
{
    // Lines written whole, the middle one with blank cells after its nominal: it keeps none of the
    // texts of the line before it, and each line's deviations and references are its own.
    writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1", "125.5", "T2", "B.DWG", "1", "2", "ID2"},
                 {"2", "3", "ПР", "1", "10"},
                 {"3", "4", "ПР", "1", "15", "0.2", "-0.3", "130.5", "T4", "D.DWG", "3", "4", "ID4"}});
    core::ekvotkr(*rc_, false);
    EXPECT_EQ(errTrailer().code, "");
    const auto& c = ctx_->common;
    const auto& dwg = ctx_->dwg;
    auto text = [](const std::string& s) { return std::string(core::trim(s)); };
    EXPECT_EQ(text(dwg.khandle[2]), "125.50");
    EXPECT_EQ(text(c.ktag[2]), "T2");
    EXPECT_EQ(text(dwg.kdwg[2]), "B.DWG");
    EXPECT_EQ(text(dwg.khandle[3]), "0.00");
    EXPECT_EQ(text(c.ktag[3]), "");
    EXPECT_EQ(text(dwg.kdwg[3]), "");
    EXPECT_EQ(text(dwg.khandle[4]), "130.50");
    EXPECT_EQ(text(c.ktag[4]), "T4");
    EXPECT_EQ(text(dwg.kdwg[4]), "D.DWG");
    ASSERT_EQ(c.ik, 3);
    for (long k = 1; k <= 3; ++k) {
        switch (c.tkrline[k]) {
        case 2:
            EXPECT_EQ(c.kk[k], 2);
            EXPECT_NEAR(c.bo[k], 0.1f, 1e-6);
            EXPECT_NEAR(c.ho[k], -0.1f, 1e-6);
            break;
        case 4:
            EXPECT_EQ(c.kk[k], 4);
            EXPECT_NEAR(c.bo[k], 0.2f, 1e-6);
            EXPECT_NEAR(c.ho[k], -0.3f, 1e-6);
            break;
        default: EXPECT_EQ(c.tkrline[k], 3); EXPECT_EQ(c.kk[k], 3);
        }
    }
}

// A class letter A of the nominal in Latin is read as its Cyrillic twin (the letter of the norm
// tables): the Latin and the Cyrillic notations give the same deviations, and a nominal without
// the letter is read as it stands.
struct LetterCase {
    const char* name;
    const char* nominal;  ///< UTF-8
    const char* twin;     ///< the same notation that reads the same, UTF-8
};
/// Test output names the row.
inline void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.name; }

class EkvotkrFitLetter : public ReaderTest, public ::testing::WithParamInterface<LetterCase> {
protected:
    /// BO and HO of the second dimension of a table whose second line has the nominal.
    std::pair<float, float> deviations(const char* nominal)
    {
        writeFolder({{"1", "2", "ПР", "1", "20", "0.1", "-0.1"}, {"1", "3", "ВАЛ", "1", nominal, "0.1", "-0.1"}});
        ctx_->tvl.iso_oct = 2;  // the classes of the OST system, whose letters are Cyrillic
        try {
            core::ekvotkr(*rc_, false);
        } catch (...) {
            ADD_FAILURE() << "the reading of " << nominal << " stopped with " << errTrailer().code;
        }
        return {ctx_->common.bo[2], ctx_->common.ho[2]};
    }
};

TEST_P(EkvotkrFitLetter, ReadsAsItsTwin)
{
    const LetterCase& c = GetParam();
    const auto [bo, ho] = deviations(c.nominal);
    EXPECT_EQ(errTrailer().code, "");
    // The twin on a fresh run of its own.
    TearDown();
    SetUp();
    const auto [twinBo, twinHo] = deviations(c.twin);
    EXPECT_EQ(errTrailer().code, "");
    EXPECT_FLOAT_EQ(bo, twinBo);
    EXPECT_FLOAT_EQ(ho, twinHo);
    // The table's own deviations are replaced by the fit's.
    EXPECT_FALSE(bo == 0.1f && ho == -0.1f) << bo << " " << ho;
}

INSTANTIATE_TEST_SUITE_P(Nominals, EkvotkrFitLetter,
                         ::testing::Values(LetterCase{"latin_capital", "20A3", "20А3"},
                                           LetterCase{"no_letter_a", "20В3", "20В3"}),
                         [](const ::testing::TestParamInfo<LetterCase>& i) { return std::string(i.param.name); });

struct FaultCase {
    const char* name;
    std::vector<TkrRow> rows;
    const char* code;
    int row;
    int column;
    std::int16_t direction = 1;
};

class EkvotkrFault : public ReaderTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(EkvotkrFault, StopsWithTheCodeOfTheLine)
{
    const FaultCase& f = GetParam();
    writeFolder(f.rows);
    ctx_->common.currentdirection = f.direction;
    EXPECT_STOP(core::ekvotkr(*rc_, true), 243, "");
    const ErrTrailer t = errTrailer();
    EXPECT_EQ(t.code, f.code);
    EXPECT_EQ(t.row, f.row);
    EXPECT_EQ(t.column, f.column);
}

std::vector<TkrRow> manyDimensions(int n)
{
    std::vector<TkrRow> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({"1", std::to_string(i + 1), "ПР", "1", "10", "0.1", "-0.1"});
    return rows;
}

const TkrRow kGood{"1", "2", "ПР", "1", "20", "0.1", "-0.1"};

INSTANTIATE_TEST_SUITE_P(
    Lines, EkvotkrFault,
    ::testing::Values(
        FaultCase{"no_root_of_direction", {kGood}, "K001", 0, 0, 2}, FaultCase{"no_dimension", {}, "K004", 1, 2},
        FaultCase{"ends_at_root", {kGood, {"2", "1", "ПР", "1", "5", "0.1", "-0.1"}}, "K051", 3, 2},
        FaultCase{"no_start_surface", {kGood, {"0", "3", "ПР", "1", "5", "0.1", "-0.1"}}, "K117", 3, 1},
        FaultCase{"start_equals_end", {kGood, {"2", "2", "ПР", "1", "5", "0.1", "-0.1"}}, "K118", 3, 2},
        FaultCase{"lower_not_below_upper", {{"1", "2", "ПР", "1", "20", "0.1", "0.1"}}, "K123", 2, 6},
        FaultCase{"lower_above_upper", {{"1", "2", "ПР", "1", "20", "-0.1", "0.1"}}, "K123", 2, 6},
        FaultCase{"nominal_not_decoded", {{"1", "2", "ПР", "1", "q7q", "0.1", "-0.1"}}, "K201", 2, 5},
        FaultCase{"root_starts_nothing", {{"2", "3", "ПР", "1", "5", "0.1", "-0.1"}}, "K115", 2, 1},
        FaultCase{"unknown_kind", {kGood, {"1", "3", "XX", "1", "5", "0.1", "-0.1"}}, "K601", 3, 3},
        FaultCase{"not_connected", {kGood, {"3", "4", "ПР", "1", "5", "0.1", "-0.1"}}, "K138", 0, 0},
        FaultCase{"closed_loop",
                  {kGood, {"3", "4", "ПР", "1", "5", "0.1", "-0.1"}, {"4", "3", "ПР", "1", "5", "0.1", "-0.1"}},
                  "K066",
                  0,
                  0},
        FaultCase{"two_dimensions_to_one_surface",
                  {kGood, {"1", "3", "ПР", "1", "5", "0.1", "-0.1"}, {"2", "3", "ПР", "1", "5", "0.1", "-0.1"}},
                  "K051",
                  4,
                  2},
        FaultCase{"more_than_100_dimensions", manyDimensions(101), "K157", 102, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reader_test

namespace reader_test {
namespace {

using EkvotkrFirstPass = ReaderTest;

/// The formats file of the source tree with the first pass's own layout (1, 7) given as `own`.
std::string formatsWithFirstPassLayout(const std::string& own)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string original = "(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10)";
    const auto at = bytes.find(original);
    if (at == std::string::npos || bytes.find(original, at + 1) != std::string::npos) return {};
    return bytes.replace(at, original.size(), own);
}

// The runout sign of a nominal, asked without the texts the full test makes: the same answer as
// isitbien_sign_in_dim_nom for a Latin B or b or a Cyrillic Be in the first 12 characters only.
TEST(RunoutSign, AnswersAsTheFullTest)
{
    const std::string be = core::cp866("Б");
    const std::string smallBe = core::cp866("б");
    for (const std::string& nominal :
         {std::string(""), std::string("20"), std::string("B5"), std::string("b5"), be + "12", smallBe + "12",
          std::string("12345678901B"), std::string("123456789012B"), std::string(11, ' ') + be,
          std::string(12, ' ') + be, std::string("D40 h7"), std::string("40.000..40.2"), std::string("A")}) {
        SCOPED_TRACE(nominal);
        std::string out, kind;
        EXPECT_EQ(core::has_runout_sign(nominal), core::isitbien_sign_in_dim_nom(nominal, out, kind));
    }
}

// The kinds of the type codes: the same kind and messages as ffzls at every line, for a code
// met again (remembered) as for a new one, and a code that is no kind reported every time.
TEST_F(Ekvotkr, SurfaceKindsGiveWhatTheDecodingGives)
{
    errorsDoNotStop();
    core::SurfaceKinds kinds;
    const std::string codes[] = {core::cp866("ВАЛ"),
                                 core::cp866("ПР"),
                                 core::cp866("ПР  "),
                                 core::cp866("П"),
                                 core::cp866("ВА"),
                                 "XX",
                                 core::cp866("ВАЛ"),
                                 core::cp866("ПРБ"),
                                 "",
                                 "XX",
                                 core::cp866("ПР")};
    int unknown = 0;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& code : codes) {
            SCOPED_TRACE(code);
            std::int16_t want = -3, got = -3;
            core::ffzls(*ctx_, code, 12, 4, want, 3);
            kinds.find(*ctx_, code, 12, 4, got, 3);
            EXPECT_EQ(got, want);
            if (!core::ffzls_kind(core::fit(code, 4))) unknown += 2;
        }
    }
    const std::string r = report();
    int reported = 0;
    for (std::size_t at = r.find("K601"); at != std::string::npos; at = r.find("K601", at + 1)) ++reported;
    EXPECT_EQ(reported, unknown);
    EXPECT_GT(unknown, 0);
}

// The first pass reads the unchecked graph with its own layout. It takes the run's decoding of
// the whole-line layout (13, 7) only where both begin with the same seven plain fields; where
// the own layout reads the surfaces at other columns, the unchecked graph shows what the own
// layout reads. The lines have no known surface kind, so the direction has no root line and the
// graph file keeps the unchecked graph.
TEST_F(EkvotkrFirstPass, FirstPassReadsWithItsOwnLayoutWhereTheWholeLineLayoutDiffers)
{
    struct Case {
        const char* own;
        const char* edge;  ///< of the line (12 to 34) in the unchecked graph
    };
    for (const Case& k : {Case{"(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10)", "  12          -> 34         "},
                          Case{"(I3,I5,A4,I2,A30,F7.4,F7.4,A10,A10)", "  1           -> 234        "},
                          Case{"(I2,I6,A4,I2,A30,F7.4,F7.4,A10,A10)", "  0           -> 1234       "}}) {
        SCOPED_TRACE(k.own);
        const std::string formats = formatsWithFirstPassLayout(k.own);
        ASSERT_FALSE(formats.empty());
        ASSERT_EQ(core::load_extekvo_fmt_text(ctx_->formats, formats), 0);
        errorsDoNotStop();
        writeFolder({{"12", "34", "ZZ", "1", "20", "0.1", "-0.1"}}, {{1, "ZZ", 1}});
        core::ekvotkr(*rc_, false);
        const std::string gv = core::utf8_from_cp866(slurp("TIRVELO.GV1"));
        EXPECT_NE(gv.find("Непроверенный Чертежный граф по направлению: 1"), std::string::npos) << gv;
        EXPECT_NE(gv.find(k.edge), std::string::npos) << gv;
    }
}

}  // namespace
}  // namespace reader_test
