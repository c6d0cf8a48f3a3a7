// chains/tests/dimschain_test.cpp: the design dimension chain from project copy to result files.
#include "chains/dimschain_tvlq_ctr_dim.h"
#include "chains/tnvx_kdimschain.h"
#include "servicebase/tvl_codepage.h"
#include "chains_test_util.h"

using chains_test::readFileBytes;
using chains_test::writeFileBytes;

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

/// A project copy in a fresh folder, and a chain bound to a recording message box.
class ChainFixture : public ::testing::Test {
protected:
    // The file name is fixed, so a second call within one test replaces the earlier copy.
    std::string writeCopy(const std::string& text)
    {
        const fs::path p = dir / "#TIRVELO.TMP";
        // Binary mode keeps each \r\n as written on every platform. The stream is a temporary that
        // closes at the end of the statement, so the copy is complete before its path is used.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

    // The order of the members matters: dir is taken from scratch, and chain is built on state and
    // box.
    tvl::testing::ScratchDir scratch{"chain"};
    const fs::path dir = scratch.path();
    tvl::TErrState state;
    tvl::testing::RecordingMessageBox box;
    tvl::TDimsChain chain{state, box};
};

// A surface row reads number=type, direction and further fields. The tests build on these three
// surfaces by appending a dimension section.
const char* const kSurfs3 =
    "[COMMONDATA]\r\nCODEPAGE=1251\r\n"
    "[surfsPARAM]\r\n1=1, 0, 0, \r\n2=6, 0, 0, \r\n3=6, 0, 0, \r\n";

// Links F1 = 50 (+0.1, 0) increasing and F2 = 20 (0, -0.05) decreasing; the closing link 1-3 is 30.
const std::string kTwoLinks = std::string(kSurfs3) +
                              "[dimsPARAM]\r\n"
                              "1=1, 2, 50, 0.1, 0, 0, , , , , \r\n"
                              "2=2, 3, -20, 0, -0.05, 0, , , , , \r\n"
                              "3=1, 3, @30, , , 0, , , , , \r\n";

// ---- reading -----------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string copy;
    int code;
    // Row the reader must leave in the error state; 0 means that it failed before any dimension
    // row was counted.
    int row;  // -65535: no address
    int col;
};

// Errors in the surface section leave no row or column, while errors in the dimension section name
// the row. Column 5 is expected for a second closing link alone. The first case fails on row 1
// because its surfaces 1 and 2 were never declared.
const ReadCase kReadCases[] = {
    {"no_surfaces_fails_on_first_row", "[dimsPARAM]\r\n1=1, 2, @10, , , 0\r\n", tvl::errBadTVLqfileGTKR, 1,
     tvl::ERR_VALUE},
    {"no_dimensions_no_closing_link", std::string(kSurfs3), tvl::errBadTVLqfileNotFindChainZAM, 0, tvl::ERR_VALUE},
    {"second_closing_link_column_5",
     std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 2, @10, , , 0\r\n2=2, 3, @5, , , 0\r\n",
     tvl::errBadTVLqfileChainZAMnotUnic, 2, 5},
    {"second_compensating_link", std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 2, 10#, , , 0\r\n2=2, 3, 5#, , , 0\r\n",
     tvl::errBadTVLqfileChaincompensationUnitNotUnic, 2, tvl::ERR_VALUE},
    {"bad_surface_key", "[surfsPARAM]\r\n12a=1, 0, 0\r\n", tvl::errBadTVLqfileGSURF, tvl::ERR_VALUE, tvl::ERR_VALUE},
    {"bad_surface_type", "[surfsPARAM]\r\n1=x, 0, 0\r\n", tvl::errBadTVLqfileGSURFtype, tvl::ERR_VALUE, tvl::ERR_VALUE},
    {"bad_surface_dir", "[surfsPARAM]\r\n1=1, d, 0\r\n", tvl::errBadTVLqfileGSURFdir, tvl::ERR_VALUE, tvl::ERR_VALUE},
    // The error row is the row the table reader counts: commented rows before it do not count.
    {"commented_rows_do_not_count", std::string(kSurfs3) + "[dimsPARAM]\r\n1*=1, 2, 4, , , 0\r\n2=1, 9, 4, , , 0\r\n",
     tvl::errBadTVLqfileGTKR, 1, tvl::ERR_VALUE},
};

class ReadCopy : public ChainFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCopy, CodeAndAddress)
{
    const ReadCase& c = GetParam();
    // The state is cleared first, so the address checked below comes from this reading.
    chain.errDC.resetLAST_ERR();
    EXPECT_EQ(chain.Read_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(c.copy)), c.code);
    EXPECT_EQ(state.iTableRow, c.row);
    EXPECT_EQ(state.iTableCol, c.col);
}

INSTANTIATE_TEST_SUITE_P(Chain, ReadCopy, ::testing::ValuesIn(kReadCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChainFixture, ReaderRowsAndMarks)
{
    // The row 5-9 stands in the first dimension section and the others in a second one after
    // [other]; the checks below find links from both, so dimension sections add up.
    const std::string copy = std::string(kSurfs3) +
                             "[surfsPARAM]\r\n"  // a second section is not read
                             "[dimsPARAM]\r\n"
                             "; comment\r\n"
                             "1=5, 9, 150#, 0.1, -0.1, 0, , \r\n"
                             "[other]\r\n"
                             "[dimsPARAM]\r\n"
                             "1=1, 2, -40, , , 0, T7\r\n"
                             "2=1, 201, 3, , , 0\r\n"
                             "3=1, 3, @, , , 0\r\n";
    // The 14 skipped bytes are "[surfsPARAM]\r\n", so the appended part starts at "[dimsPARAM]"
    // and the surfaces come from the rows written here. These mix starred keys, a repeated key and
    // an empty type.
    const std::string withSurfs =
        "[surfsPARAM]\r\n5=1, 0\r\n9=2, 0\r\n*7=1, 0\r\n7*=1, 0\r\n1=1, 0\r\n1=4, 0\r\n"
        "2= , 3\r\n3=6, 0\r\n" +
        copy.substr(copy.find("[surfsPARAM]\r\n[dimsPARAM]") + 14);
    chain.errDC.resetLAST_ERR();
    ASSERT_EQ(chain.Read_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(withSurfs)), 0) << state.LAST_ERR_MSG;
    // Surfaces keep the order of the file and are not sorted. A star on either side of the key
    // comments the row out, so 7 is absent, and 1 appears once.
    EXPECT_EQ(chain.aUnicSURFs, (tvl::TIntArr{5, 9, 1, 2, 3}));
    EXPECT_EQ(chain.arrSURFlines[2].stype, 1);  // the second row keyed 1 is skipped
    EXPECT_EQ(chain.arrSURFlines[3].stype, 0);  // an empty type is 0
    EXPECT_EQ(chain.arrSURFlines[3].coordDir, 3);
    // Four dimension rows leave two lines: the row to 201 is dropped and the closing row is held
    // apart in zamDimensionChain.
    ASSERT_EQ(chain.arrDIMlines.size(), 2u);
    // The "#" is cut from the nominal and turned into the flag. The deviations 0.1 and -0.1 of
    // this row are discarded, since a compensating link gets its own from the calculation.
    const tvl::T_DimensionItemSet& comp = chain.arrDIMlines[0];
    EXPECT_TRUE(comp.CompensationChain);
    EXPECT_FALSE(comp.PrefixedTolerance);
    EXPECT_EQ(comp.sNOM, "150");
    EXPECT_EQ(comp.sBO, "");
    EXPECT_EQ(comp.sTAG, "2");  // line number within its section, the comment line counted
    // The compensating link is remembered by its first surface, 5.
    EXPECT_EQ(chain.compensDimensionChainNR, 5);
    const tvl::T_DimensionItemSet& neg = chain.arrDIMlines[1];
    // The sign is recorded in iZNAK, yet the text of the nominal keeps its minus.
    EXPECT_EQ(neg.iZNAK, -1);
    EXPECT_EQ(neg.sNOM, "-40");
    EXPECT_EQ(neg.sTAG, "T7");
    // The row to the twin surface 201 is dropped with warning -3; the closing link has nominal 0.
    EXPECT_NE(state.LAST_ERR_MSG.find("warnDimChainXTO_COAT_dim NR=1 KR=201"), std::string::npos);
    EXPECT_TRUE(chain.zamDimensionChainfind);
    EXPECT_EQ(chain.zamDimensionChain.dimName, "Z0");
    EXPECT_FLOAT_EQ(chain.zamDimensionChain.rNOM, 0.0f);
}

// Tags come in the project's own code page, not always in 1251.
TEST_F(ChainFixture, TagInProjectCodePage)
{
    // The tag is encoded by hand in 866 and CODEPAGE names the same page; read as 1251 it would
    // come out as other letters.
    const std::string tag866 = tvl::UTF8ToCP866("Паз");
    const std::string copy =
        "[COMMONDATA]\r\nCODEPAGE=866\r\n[surfsPARAM]\r\n1=1, 0\r\n2=6, 0\r\n"
        "[dimsPARAM]\r\n1=1, 2, 10, , , 0, " +
        tag866 + "\r\n2=1, 2, @10, , , 0\r\n";
    chain.errDC.resetLAST_ERR();
    ASSERT_EQ(chain.Read_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)), 0);
    EXPECT_EQ(chain.arrDIMlines[0].sTAG, "Паз");
    EXPECT_EQ(chain.zamDimensionChain.dimTAG, "Паз");  // the first row joining the two surfaces
}

// A long tag is cut to 50 bytes without splitting a letter.
TEST_F(ChainFixture, LongTagCutOnALetter)
{
    // Thirty letters take one byte each in 1251 but two in UTF-8, so the tag exceeds 50 bytes only
    // after conversion: 1 + 60 = 61.
    std::string tag;
    for (int i = 0; i < 30; ++i) tag += "Ж";
    const std::string copy = "[surfsPARAM]\r\n1=1, 0\r\n2=6, 0\r\n[dimsPARAM]\r\n1=1, 2, 10, , , 0, x" +
                             tvl::UTF8ToCP1251(tag) + "\r\n2=1, 2, @10, , , 0\r\n";
    chain.errDC.resetLAST_ERR();
    ASSERT_EQ(chain.Read_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)), 0);
    // After "x" there is room for 49 bytes, which would split the 25th letter; 24 whole letters,
    // 48 bytes, remain. The copy names no code page, so this also shows that 1251 is assumed.
    EXPECT_EQ(chain.arrDIMlines[0].sTAG, "x" + tag.substr(0, 48));
}

// Every reading starts from nothing: what a layout of the previous copy left (its closing link,
// its normalised route graph) is gone, whether the next copy is read from a file, from bytes, or
// cannot be opened at all.
TEST_F(ChainFixture, EachReadingForgetsThePreviousCopy)
{
    // Both passes fill the chain through a full load before the second reading; only the way of
    // that reading differs.
    for (const bool fromFile : {true, false}) {
        chain.errDC.resetLAST_ERR();
        ASSERT_EQ(
            chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(kTwoLinks)), 0)
            << state.LAST_ERR_MSG;
        // The two assertions make sure there is something to forget; otherwise the checks for
        // emptiness below would prove nothing.
        ASSERT_TRUE(chain.zamDimensionChainfind);
        ASSERT_FALSE(chain.aNR_norm.empty());
        const std::string empty = "[surfsPARAM]\r\n[dimsPARAM]\r\n";
        // The file named here does not exist, so this branch checks that the old data is dropped
        // even when opening fails.
        if (fromFile)
            chain.Read_TIRVELO_TVLq_file_GSURF_GTKR((dir / "none.TMP").string());
        else
            chain.ReadProjectCopyBytes(empty);
        EXPECT_FALSE(chain.zamDimensionChainfind) << fromFile;
        EXPECT_TRUE(chain.arrSURFlines.empty()) << fromFile;
        EXPECT_TRUE(chain.arrDIMlines.empty()) << fromFile;
        EXPECT_TRUE(chain.aUnicSURFs_N.empty()) << fromFile;
        EXPECT_TRUE(chain.aNR_norm.empty()) << fromFile;
        EXPECT_TRUE(chain.aKR_norm.empty()) << fromFile;
    }
}

TEST_F(ChainFixture, MissingCopyFailsWithOwnMessage)
{
    tvl::TKDimsChainRun run(chain);
    std::string text;
    EXPECT_EQ(run.MakeDimsChainTIRVELO_TVLQ((dir / "none.TMP").string(), text, tvl::ReverseTask_LimValues_MINMAX),
              tvl::errReadTVLqfile);
    EXPECT_TRUE(text.empty());
    // One box in all: the failure must not be reported again by the steps after the reading.
    EXPECT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(state.LAST_ERR_MSG.rfind("errReadTVLqfile", 0), 0u);
    // The message must not contain the path of the copy.
    EXPECT_EQ(state.LAST_ERR_MSG.find("none.TMP"), std::string::npos);
}

// ---- route and layout --------------------------------------------------------------------------------

TEST_F(ChainFixture, RouteAlongThreeRows)
{
    // Row 4 joins surfaces 1 and 4 directly, but as the closing link it is no edge of the graph;
    // otherwise the route would be 1, 4 and the chain would have no links.
    const std::string copy =
        "[surfsPARAM]\r\n1=1, 0\r\n2=6, 0\r\n3=6, 0\r\n4=6, 0\r\n"
        "[dimsPARAM]\r\n1=1, 2, 10\r\n2=2, 3, 10\r\n3=3, 4, 10\r\n4=1, 4, @30\r\n";
    ASSERT_EQ(chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)), 0);
    // The route lists surfaces, so four entries mean three links.
    EXPECT_EQ(chain.DimChainsNativePath, (tvl::TIntArr{1, 2, 3, 4}));
    ASSERT_EQ(chain.Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(chain.DimChainsNativePath), 0);
    ASSERT_EQ(chain.arrDimensionChain.size(), 3u);
    // Links are numbered along the route. The letter is A because these rows give no deviations;
    // rows with deviations are named F.
    EXPECT_EQ(chain.arrDimensionChain[0].dimName, "A1");
    EXPECT_EQ(chain.arrDimensionChain[2].dimName, "A3");
    EXPECT_EQ(chain.GetDimChain(), " Z0=+A1+A2+A3");
}

TEST_F(ChainFixture, RowWalkedBackwardsTurnsItsSign)
{
    // The only row runs from 3 to 2 while the closing link runs from 2 to 3, so the row is walked
    // against its own direction.
    const std::string copy =
        "[surfsPARAM]\r\n2=1, 0\r\n3=6, 0\r\n"
        "[dimsPARAM]\r\n1=3, 2, 40\r\n2=2, 3, @40\r\n";
    ASSERT_EQ(chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)), 0);
    // The closing link itself takes the first row joining its surfaces, walked from 2 to 3.
    EXPECT_EQ(chain.zamDimensionChain.znak, -1);
    ASSERT_EQ(chain.Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(chain.DimChainsNativePath), 0);
    // The turn shows in znak alone; the nominal stays a positive 40.
    EXPECT_EQ(chain.arrDimensionChain[0].znak, -1);
    EXPECT_FLOAT_EQ(chain.arrDimensionChain[0].rNOM, 40.0f);
}

TEST_F(ChainFixture, SeparateGraphPartsGiveEmptyTree)
{
    // Rows 1-2 and 3-4 share no surface, so nothing leads from 1 to 4, the ends of the closing
    // link.
    const std::string copy =
        "[surfsPARAM]\r\n1=1, 0\r\n2=6, 0\r\n3=6, 0\r\n4=6, 0\r\n"
        "[dimsPARAM]\r\n1=1, 2, 10\r\n2=3, 4, 10\r\n3=1, 4, @30\r\n";
    EXPECT_EQ(chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)),
              tvl::errEmptyTREE);
    EXPECT_EQ(box.texts, (std::vector<std::string>{"EMPTY TREE!"}));
}

TEST_F(ChainFixture, EqualLoopsAgreeOnTheFirstRoute)
{
    // Routes 1-2-4 and 1-3-4 have the same length; the one through surface 2, whose rows come
    // first, is expected.
    const std::string copy =
        "[surfsPARAM]\r\n1=1, 0\r\n2=6, 0\r\n3=6, 0\r\n4=6, 0\r\n"
        "[dimsPARAM]\r\n1=1, 2, 10\r\n2=2, 4, 10\r\n3=1, 3, 10\r\n4=3, 4, 10\r\n5=1, 4, @20\r\n";
    ASSERT_EQ(chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)), 0);
    EXPECT_EQ(chain.DimChainsNativePath, (tvl::TIntArr{1, 2, 4}));
    // Cross-check of the route found against a second path algorithm; with two equal routes both
    // have to settle the tie the same way.
    EXPECT_TRUE(chain.Check_BellmanFord_DimChainsPathDijkstra_Paths());
}

TEST(ChainLayout, CloseSurfacesKeepTheLeastGap)
{
    // The span of 300 is scaled to 1000, so 100 and 100.2 land on 333 and 334, one unit apart.
    const tvl::TIntArr ints = tvl::GetChain_ReCalc_Coords_to_INT({0.0f, 100.0f, 100.2f, 300.0f}, 1000.0f / 300.0f);
    EXPECT_EQ(ints, (tvl::TIntArr{0, 333, 334, 1000}));
    // 334 is pushed to 333 + 40 = 373. The last value is already more than 40 away and stays, so
    // the shift is not handed on to surfaces that have room.
    EXPECT_EQ(tvl::GetChain_ReCalc_Shift_INT_Coords(ints, tvl::rCOORDminDELTA), (tvl::TIntArr{0, 333, 373, 1000}));
    // The first surface is moved to 0, which turns the list into 0, 5, 105; then 5 is raised to 40
    // and 105 stays.
    EXPECT_EQ(tvl::GetChain_ReCalc_Shift_INT_Coords({-5, 0, 100}, 40), (tvl::TIntArr{0, 40, 105}));
}

// A damaged chain (no number, or far beyond the drawing) is held at the limit, not converted
// undefinedly.
TEST(ChainLayout, CoordinatesThatAreNoNumberOrTooLargeStayDefined)
{
    // Converting such floats straight to int is undefined in C++. No number becomes 0, and the
    // large values stop at 2147483520, the largest float below 2^31, since floats step by 128
    // there.
    const tvl::TIntArr ints = tvl::GetChain_ReCalc_Coords_to_INT({std::nanf(""), 1e30f, -1e30f, 5.0f}, 1.0f);
    EXPECT_EQ(ints, (tvl::TIntArr{0, 2147483520, -2147483520, 5}));
}

// Every nominal 0: no span to scale by; the surfaces are only spread apart.
TEST_F(ChainFixture, ZeroSpanIsSpreadNotDividedByZero)
{
    const std::string copy =
        "[surfsPARAM]\r\n1=6, 0\r\n2=1, 0\r\n3=1, 0\r\n"
        "[dimsPARAM]\r\n1=1, 2, 0\r\n2=2, 3, 0\r\n3=1, 3, @0\r\n";
    ASSERT_EQ(chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)), 0);
    ASSERT_EQ(chain.Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(chain.DimChainsNativePath), 0);
    // All three surfaces start at 0, and each is set the least gap of 40 beyond the one before.
    EXPECT_EQ(chain.arrCOORDsurfs, (std::vector<float>{0, 40, 80}));
    // The overall size is taken after the spreading, so it is 80 and not the zero span of the
    // nominals.
    EXPECT_FLOAT_EQ(chain.dimChain_GABARIT, 80.0f);
}

// ---- methods -----------------------------------------------------------------------------------------

struct MethodCase {
    const char* name;
    tvl::TDimChainCalcKind kind;
    // Expected nominal and upper and lower deviation of the closing link for kTwoLinks.
    float nom, bo, ho;
};

// By limits the largest gap is 50.1 - 19.95 = 30.15 and the smallest 50 - 20 = 30. The mid-value
// method describes the same interval around its centre, 30.075 with 0.075 either way. The middle
// deviation is 0.05 - (-0.025) = 0.075, as the decreasing link counts with a minus.
const MethodCase kInverse[] = {
    {"limit_values", tvl::ReverseTask_LimValues_MINMAX, 30.0f, 0.15f, 0.0f},
    {"mid_values", tvl::ReverseTask_MidValues_MINMAX, 30.075f, 0.075f, -0.075f},
    {"deviations", tvl::ReverseTask_DeviationValuesMINMAX, 30.0f, 0.15f, 0.0f},
    // 3.0 * sqrt(1/9 * 0.0125) = 0.1118 around the middle deviation 0.075.
    {"probabilistic_default", tvl::ReverseTask_DeviationValuesprobability, 30.0f, 0.075f + 0.0559f, 0.075f - 0.0559f},
};

class InverseTask : public ChainFixture, public ::testing::WithParamInterface<MethodCase> {};

// All methods get the same copy, so differences between the cases come from the method alone.
TEST_P(InverseTask, ClosingLink)
{
    const MethodCase& c = GetParam();
    tvl::TKDimsChainRun run(chain);
    std::string text;
    ASSERT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(kTwoLinks), text, c.kind), 0) << state.LAST_ERR_MSG;
    EXPECT_NEAR(chain.zamDimensionChain.rNOM, c.nom, 1e-4);
    EXPECT_NEAR(chain.zamDimensionChain.rBO, c.bo, 1e-4);
    EXPECT_NEAR(chain.zamDimensionChain.rHO, c.ho, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Chain, InverseTask, ::testing::ValuesIn(kInverse),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChainFixture, ProbabilisticSettingsAndName)
{
    chain.defaultLaplasRisk = tvl::_0_1;
    chain.defaultLambdaType = tvl::_EQPROBABILITY_;
    tvl::TKDimsChainRun run(chain);
    std::string text;
    ASSERT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(kTwoLinks), text, tvl::ReverseTask_DeviationValuesprobability),
              0);
    // The risk of 0.1 % takes t = 3.3 and equal probability takes lambda squared = 1/3; 0.0125 is
    // 0.1 squared plus 0.05 squared. Comparing the width alone leaves the position of the field
    // out of this test.
    const float AT = 3.3f * std::sqrt(0.0125f / 3.0f);
    EXPECT_NEAR(chain.zamDimensionChain.rBO - chain.zamDimensionChain.rHO, AT, 1e-5);
    EXPECT_EQ(chain.get_DIMCHAIN_CALC_NAME(),
              "Обратная задача. Способ отклонений. ВЕРОЯТНОСТЬ.\rРиск по Лапласу: 0.1.  Равной вероятности 1/3");
}

// Each risk level's coefficient t is the normal distribution's two-sided quantile of the risk
// the level shows (P(|X| > t sigma) = risk), to one decimal: the closing tolerance of the
// probabilistic method is t * sqrt(lambda^2 * S) with S the sum of the links' squared tolerances.
TEST_F(ChainFixture, EachRiskLevelTakesTheQuantileOfTheRiskItShows)
{
    // erfc(t / sqrt 2) is the chance of falling outside plus or minus t and drops as t grows. So
    // lo moves up while the chance is still above the risk, and otherwise hi moves down.
    auto quantile = [](double risk) {  // the t with erfc(t / sqrt 2) = risk
        double lo = 0.0, hi = 10.0;
        // A hundred halvings of an interval of 10 go beyond the precision of a double, so no
        // stopping test is needed.
        for (int i = 0; i < 100; ++i) {
            const double mid = (lo + hi) / 2.0;
            (std::erfc(mid / std::sqrt(2.0)) > risk ? lo : hi) = mid;
        }
        return lo;
    };
    // The loop counts through the risk levels as numbers, so the enumerators from _32 to _0_1 must
    // stay consecutive.
    for (int level = tvl::_32; level <= tvl::_0_1; ++level) {
        chain.defaultLaplasRisk = tvl::TLaplasRisk(level);
        chain.defaultLambdaType = tvl::_EQPROBABILITY_;
        tvl::TKDimsChainRun run(chain);
        std::string text;
        ASSERT_EQ(
            run.MakeDimsChainTIRVELO_TVLQ(writeCopy(kTwoLinks), text, tvl::ReverseTask_DeviationValuesprobability), 0);
        const std::string name = chain.get_DIMCHAIN_CALC_NAME();
        const std::string mark = "Риск по Лапласу: ";
        const std::size_t at = name.find(mark);
        ASSERT_NE(at, std::string::npos) << name;
        // stod stops at the first character that cannot belong to the number, so the text after
        // the percentage does no harm. "0.1" becomes 0.001, for which the quantile is 3.29 and t
        // is 3.3.
        const double risk = std::stod(name.substr(at + mark.size())) / 100.0;
        const double t = std::round(quantile(risk) * 10.0) / 10.0;
        const double AT = t * std::sqrt(0.0125 / 3.0);  // links 0.1 and 0.05: S = 0.0125
        EXPECT_NEAR(chain.zamDimensionChain.rBO - chain.zamDimensionChain.rHO, AT, 1e-5)
            << "risk " << risk * 100.0 << " %: t " << t;
    }
}

// The direct task shares TΔ = 0.3 out; the inverse task on its result must give TΔ back.
const std::string kDirect = std::string(kSurfs3) +
                            "[dimsPARAM]\r\n"
                            "1=1, 2, 50#, 1, 1, 0, , , , , \r\n"
                            "2=2, 3, -20, , , 0, , , , , \r\n"
                            "3=1, 3, @30, 0.2, -0.1, 0, , , , , \r\n";

struct DirectCase {
    const char* name;
    tvl::TDimChainCalcKind kind;
    // Expected lower deviation of the second link, in mm; its upper one is 0, so this is its whole
    // tolerance with a minus.
    float hoOfA2;
};
// With equal tolerances the 0.3 is halved between two links. With equal grades the second link
// takes 0.13 and the compensating link is left with 0.17, from -0.1 to 0.07.
const DirectCase kDirectCases[] = {
    {"equal_tolerances", tvl::DirectTask_MINMAX_Tolerance_EQ, -0.15f},
    // Σi = 1.561 + 1.307 units; 0.3 mm / 2.868 units = 104.6 units: IT11, 0.130 mm for 20 mm.
    {"equal_grades", tvl::DirectTask_MINMAX_Qualitet_EQ, -0.13f},
};
class DirectTask : public ChainFixture, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(DirectTask, CompensatingLinkClosesTheChain)
{
    const DirectCase& c = GetParam();
    tvl::TKDimsChainRun run(chain);
    std::string text;
    ASSERT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(kDirect), text, c.kind), 0) << state.LAST_ERR_MSG;
    // A silent run matters here, because the direct methods report trouble in boxes even when they
    // return 0.
    EXPECT_TRUE(box.texts.empty());
    ASSERT_EQ(chain.arrDimensionChain.size(), 2u);
    // The compensating link is named C. The deviations 1 and 1 given in its row must not survive,
    // or the certificate below would fail.
    EXPECT_EQ(chain.arrDimensionChain[0].dimName, "C1");
    EXPECT_NEAR(chain.arrDimensionChain[1].rHO, c.hoOfA2, 1e-5);
    EXPECT_FLOAT_EQ(chain.arrDimensionChain[1].rBO, 0.0f);
    // Certificate: the inverse task on the shared-out links gives the given closing link.
    const float bo = chain.zamDimensionChain.rBO, ho = chain.zamDimensionChain.rHO;
    // The inverse task overwrites the closing link, which is why its given deviations were saved
    // just before.
    chain.DimChainCalc_ReverseTask_DeviationValues_4_3_MINMAX();
    EXPECT_NEAR(chain.zamDimensionChain.rBO, bo, 1e-5);
    EXPECT_NEAR(chain.zamDimensionChain.rHO, ho, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Chain, DirectTask, ::testing::ValuesIn(kDirectCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ChainFixture, DirectTaskRefusesClosingNominalOfTheWrongSign)
{
    std::string copy = kDirect;
    copy.replace(copy.find("@30"), 3, "@-30");
    tvl::TKDimsChainRun run(chain);
    std::string text;
    // The reader keeps the closing nominal positive (30) while the route sums to 30; turn the route.
    copy = std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 2, 20\r\n2=2, 3, -40\r\n3=1, 3, @20, 0.1, 0\r\n";
    // The route sums to 20 - 40 = -20, while the closing nominal is 20. Sharing a tolerance over a
    // chain that does not close is refused with a code, not merely reported.
    EXPECT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(copy), text, tvl::DirectTask_MINMAX_Tolerance_EQ),
              tvl::errCalcBADcompareZamDimNOM);
    ASSERT_EQ(box.texts.size(), 1u);
    EXPECT_EQ(box.texts[0], "CompareValue(AZnom, zamNOM)  ERROR!!! DimChainCalc_DirectTask_MINMAX_Tolerance_EQ");
    // The message gives the sum of the route first and the stated nominal second.
    EXPECT_EQ(state.LAST_ERR_LIST.back(), "errCalcBADcompareZamDimNOM    -20.000 и     20.000");
}

TEST_F(ChainFixture, DirectTaskWithEveryLinkGiven)
{
    // Both links carry deviations and neither is marked with "#", so the method finds nothing to
    // share to and nothing to close the chain with; each gets a box of its own and the run still
    // returns 0.
    const std::string copy =
        std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 2, 50, 0.1, 0\r\n2=2, 3, -20, 0, -0.1\r\n3=1, 3, @30, 0.2, 0\r\n";
    tvl::TKDimsChainRun run(chain);
    std::string text;
    ASSERT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(copy), text, tvl::DirectTask_MINMAX_Tolerance_EQ), 0);
    ASSERT_EQ(box.texts.size(), 2u);
    EXPECT_EQ(box.texts[0].rfind("COLISSION!!!", 0), 0u);
    EXPECT_EQ(box.texts[1].rfind("WARNING!!! Not Find Compensation UNIT!", 0), 0u);
    // Given deviations stay as they were read.
    EXPECT_FLOAT_EQ(chain.arrDimensionChain[1].rHO, -0.1f);
    // Equal grades without a link to share to: nothing is divided by an empty sum of units.
    box.texts.clear();
    ASSERT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(copy), text, tvl::DirectTask_MINMAX_Qualitet_EQ), 0);
    EXPECT_FLOAT_EQ(chain.arrDimensionChain[0].rBO, 0.1f);
}

struct ZeroCase {
    const char* name;
    int typeStart, typeEnd;
    // Whether the result text must carry the warning about the surface types.
    bool warned;
};
// A zero closing size is accepted between a right and a left face or from a shaft to a hole, where
// the two surfaces can meet; two left faces draw the warning.
const ZeroCase kZeroCases[] = {
    {"right_face_to_left_face", 6, 1, false}, {"shaft_to_hole", 7, 2, false}, {"two_left_faces", 1, 1, true}};
class ZeroClosingLink : public ChainFixture, public ::testing::WithParamInterface<ZeroCase> {};
TEST_P(ZeroClosingLink, SurfaceTypes)
{
    const ZeroCase& c = GetParam();
    // The second row is walked backwards, so the route gives 10 - 10 = 0 and matches the nominal
    // "@0".
    const std::string copy = "[surfsPARAM]\r\n1=" + std::to_string(c.typeStart) +
                             ", 0\r\n2=6, 0\r\n3=" + std::to_string(c.typeEnd) +
                             ", 0\r\n[dimsPARAM]\r\n1=1, 2, 10\r\n2=3, 2, 10\r\n3=1, 3, @0\r\n";
    tvl::TKDimsChainRun run(chain);
    std::string text;
    // The code is 0 in the warned case as well: a warning goes into the text and does not stop the
    // calculation.
    ASSERT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(copy), text, tvl::ReverseTask_LimValues_MINMAX), 0);
    // The comparison checks both directions: the warning has to be there when expected and absent
    // otherwise.
    EXPECT_EQ(text.find("WDC1 warnSurfsTypeInZERRO_NOM_ZamChain NR=1 KR=3!\r\n~\r\n") != std::string::npos, c.warned);
}
INSTANTIATE_TEST_SUITE_P(Chain, ZeroClosingLink, ::testing::ValuesIn(kZeroCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- messages and texts ------------------------------------------------------------------------------

TEST(ChainMessages, Templates)
{
    tvl::TErrState st;
    tvl::TErr_DimsChain err(st);
    err.getERRORmsg(tvl::errBadTVLqfileGSURF, {std::string("12a")});
    // The argument is padded to eight characters, hence the five blanks after "12a".
    EXPECT_EQ(st.LAST_ERR_LIST.back(), "errBadTVLqfileGSURF    : 12a     ");
    err.getERRORmsg(tvl::warnDimCnainZAM_NRcoord_bigger_KRcoord, {3LL, 7LL});
    EXPECT_EQ(st.LAST_ERR_LIST.back(), "WDC2 warnDimCnainZAM_NRcoord_bigger_KRcoord NR=3 KR=7 !\r\n~\r\n");
    // A code without a template still gives a line with its number, and the flag NOT_FIND_CODE
    // tells the caller.
    err.getERRORmsg(-65000);
    EXPECT_EQ(st.LAST_ERR_LIST.back(), "UnKNOWN_ERROR!! Code=-65000");
    EXPECT_TRUE(st.NOT_FIND_CODE);
}

TEST_F(ChainFixture, ResultLine)
{
    tvl::T_DimensionChain l;
    l.dimName = "A1";
    l.rNOM = 150;
    l.rBO = 0.1f;
    l.rHO = -0.1f;
    l.dimNR = 1;
    l.dimKR = 3;
    l.dimTAG = "3";
    // Non-zero deviations print with their sign, plus included; the second half of the test shows
    // that zero prints without one.
    EXPECT_EQ(chain.GetDimChainRezultString(l, 1), "  A1 HOM=    150.000 BO=  +0.100 HO=  -0.100    (1 -3) TAG:3");
    l.dimNR = 20005;
    l.rBO = 0;
    // With the wider format 20005 is printed in two parts as "2. 5", while the small number 3
    // stays whole.
    EXPECT_EQ(chain.GetDimChainRezultString(l, 2),
              "  A1 HOM=    150.000 BO=   0.000 HO=  -0.100    (  2. 5 - 3) TAG:3");
}

// ---- files -------------------------------------------------------------------------------------------

TEST_F(ChainFixture, SuccessfulRunFiles)
{
    // A leftover error file would make a good run look failed, so success has to remove it.
    writeFileBytes(dir / "TIRVELO.ERR", "KDCD an error of an earlier run");
    tvl::TKDimsChainRun run(chain);
    ASSERT_EQ(
        run.MakeDimsChainFiles(dir.string(), writeCopy(kTwoLinks), "PART.TVLq", tvl::ReverseTask_LimValues_MINMAX), 0);
    EXPECT_FALSE(fs::exists(dir / "TIRVELO.ERR"));
    // The result file is in code page 866 and is converted before it is compared with the UTF-8
    // text.
    const std::string rez = tvl::CP866ToUTF8(readFileBytes(dir / "TIRVELO.REZ"));
    // The closing link comes first and the others follow in route order. Nominals print without
    // sign here; the minus of F2 appears in the formula line only.
    const std::string expected =
        "  PART.TVLq\r\n"
        " Набор данных из системы \"A'TIRVELO-Норлит ВХ\". Обратная задача. Способ предельных значений. MinMax.\r\n"
        " Z-замыкающее звено, A-обычное, F-фиксированное, C-компенсирующее\r\n"
        " Z0=+F1-F2\r\n"
        "  Z0 HOM=     30.000 BO=  +0.150 HO=   0.000    (1 -3) TAG:3\r\n"
        "  F1 HOM=     50.000 BO=  +0.100 HO=   0.000    (1 -2) TAG:1\r\n"
        "  F2 HOM=     20.000 BO=   0.000 HO=  -0.050    (2 -3) TAG:2\r\n"
        "\r\n";
    EXPECT_EQ(rez, expected);

    const std::string ctr = readFileBytes(dir / "TIRVELO.CTR");
    // Surfaces lie at 0, 50 and 50 - 20 = 30. The span of 50 is scaled to 1000, so they are drawn
    // at 0, 1000 and 600, each as a vertical stroke. The 3 that ends the header is the number of
    // lines.
    EXPECT_EQ(
        ctr,
        " 1000.00           150.00           -1000      3\r\n"
        "      1      0      1      1      1 -11111 -11111       0.0000          50.0000           0.0000          75.0000\r\n"
        "      2      0      1      6      1 -11111 -11111    1000.0000          50.0000        1000.0000          75.0000\r\n"
        "      3      0      1      6      1 -11111 -11111     600.0000          50.0000         600.0000          75.0000\r\n");
    const std::string dim = readFileBytes(dir / "TIRVELO.DIM");
    // Unlike the result file, the dimension file puts the sign back into the nominal: F2 has
    // "-20.000". The closing link is written last, marked with "@", and its METRIX lies beyond
    // those of the links.
    EXPECT_EQ(
        dim,
        "((\"NOP\" . -1000 )(\"NR\" . 1 )(\"KR\" . 2 )(\"DNAME\" . \"F1\" )(\"DTYPE\" . 0 )(\"DIR\" . 0 )"
        "(\"NOM\" . \"50.000\" )(\"BO\" . \"0.100\" )(\"HO\" . \"0.000\" )(\"ZNAK\" . 1 )(\"METRIX\" . 100.000 )"
        "(\"TAG\" . \"F1\" ))\r\n"
        "((\"NOP\" . -1000 )(\"NR\" . 2 )(\"KR\" . 3 )(\"DNAME\" . \"F2\" )(\"DTYPE\" . 0 )(\"DIR\" . 0 )"
        "(\"NOM\" . \"-20.000\" )(\"BO\" . \"0.000\" )(\"HO\" . \"-0.050\" )(\"ZNAK\" . -1 )(\"METRIX\" . -100.000 )"
        "(\"TAG\" . \"F2\" ))\r\n"
        "((\"NOP\" . -1000 )(\"NR\" . 1 )(\"KR\" . 3 )(\"DNAME\" . \"Z0\" )(\"DTYPE\" . 0 )(\"DIR\" . 0 )"
        "(\"NOM\" . \"@30.000\" )(\"BO\" . \"0.150\" )(\"HO\" . \"0.000\" )(\"ZNAK\" . 1 )(\"METRIX\" . -150.000 )"
        "(\"TAG\" . \"Z0\" ))\r\n");
}

TEST(ChainFiles, MetrixStepRoundsHalvesToEven)
{
    // 50.5 goes to 50 and 51.5 to 52. This is the default rounding mode of nearbyint; std::round
    // would give 51 for the first.
    EXPECT_EQ(int(std::nearbyint(1010.0f / 20.0f)), 50);
    EXPECT_EQ(int(std::nearbyint(1030.0f / 20.0f)), 52);
    EXPECT_EQ(tvl::ctr::write_CTR_LTR_ETR_file_operHeader(1000, 150, -1000, 3),
              " 1000.00           150.00           -1000      3");
}

TEST_F(ChainFixture, FailureRunFiles)
{
    // Row 1 leads to the twin surface 201 and only warns; rows 4 and 5 both carry "@", and the
    // second of them ends the reading.
    const std::string copy =
        std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 201, 5\r\n2=1, 3, 4\r\n3=3, 2, 5\r\n4=1, 2, @10\r\n5=1, 3, @5\r\n";
    tvl::TKDimsChainRun run(chain);
    ASSERT_EQ(run.MakeDimsChainFiles(dir.string(), writeCopy(copy), "PART.TVLq", tvl::ReverseTask_LimValues_MINMAX),
              tvl::errBadTVLqfileChainZAMnotUnic);
    const std::string zam = "В чертеже указано больше одного замыкающего звена (знак @ в поле номинал размера)";
    const std::string warn = "warnDimChainXTO_COAT_dim NR=1 KR=201\r\n~\r\n";
    // The warning gathered earlier comes before the error. After the end-of-file character 0x1A
    // follow the mark KDCD again and the address: row 5, with the dropped twin row counted, and
    // column 5.
    EXPECT_EQ(tvl::CP866ToUTF8(readFileBytes(dir / "TIRVELO.ERR")),
              "KDCD " + warn + "\r\n" + zam + "\r\n\r\n\x1a\r\nKDCD\r\n5\r\n5\r\n0\r\n");
    // A failed run writes a result file too, holding the name of the part and the same messages in
    // place of the chain.
    EXPECT_EQ(tvl::CP866ToUTF8(readFileBytes(dir / "TIRVELO.REZ")),
              "  PART.TVLq\r\nKDCD " + warn + "\r\n" + zam + "\r\n\r\n~\r\n\r\n");
}

// A closing link whose end surface no other dimension touches has no chain: a failure with its
// message, not a result file of one line and a board on missing files.
TEST_F(ChainFixture, UntouchedEndSurfaceIsAFailure)
{
    // A board model from an earlier run must not remain beside the error of this one, so the
    // failure has to delete it.
    writeFileBytes(dir / "TIRVELO.CTR", "old board model");
    const std::string copy = std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 2, 10\r\n2=1, 3, @10\r\n";
    tvl::TKDimsChainRun run(chain);
    EXPECT_EQ(run.MakeDimsChainFiles(dir.string(), writeCopy(copy), "P", tvl::ReverseTask_LimValues_MINMAX),
              tvl::errEmptyTREE);
    EXPECT_TRUE(fs::exists(dir / "TIRVELO.ERR"));
    EXPECT_FALSE(fs::exists(dir / "TIRVELO.CTR"));
}

TEST_F(ChainFixture, AskedKindOutsideTheMethods)
{
    tvl::TKDimsChainRun run(chain);
    // The value 9 matches none of the calculation methods, as a faulty question to the user might
    // return.
    run.ptrFunc_NeedUserAskAbout_DimCalc = [] { return tvl::TDimChainCalcKind(9); };
    std::string text;
    ASSERT_EQ(run.MakeDimsChainTIRVELO_TVLQ(writeCopy(kTwoLinks), text, tvl::NeedUserAskAbout_DimCalc), 0);
    // No method has run: the nominal is the one read from the copy and the deviations are 0,
    // though the run succeeds and still prints the chain.
    EXPECT_FLOAT_EQ(chain.zamDimensionChain.rNOM, 30.0f);
    EXPECT_FLOAT_EQ(chain.zamDimensionChain.rBO, 0.0f);
    EXPECT_FALSE(text.empty());
}

}  // namespace

namespace {

// Copies no editor would write: each is read without a crash and gives a code.
struct OddCopy {
    const char* name;
    std::string bytes;
};

// Gives n valid surfaces numbered from 1, so that the count alone can be the reason for a refusal.
std::string manySurfaces(int n)
{
    std::string s = "[surfsPARAM]\n";
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + "=1, 0\n";
    return s;
}

// All rows join the same two surfaces, which keeps each row valid however many there are.
std::string manyRows(int n)
{
    std::string s = manySurfaces(2) + "[dimsPARAM]\n";
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + "=1, 2, 5\n";
    return s;
}

// No code is stated for these cases, as they test that the reader stays in control. The last two
// exceed the limit of 500 by one; others use numbers beyond int, a sum of nominals near the end of
// float, and surfaces numbered zero or below.
const OddCopy kOddCopies[] = {
    {"empty", ""},
    {"only_separators", "[surfsPARAM]\n,,,,==,,\n=,\n[dimsPARAM]\n,,,\n=,=\n"},
    {"huge_numbers", "[surfsPARAM]\n99999999999=1, 0\n1=99999999999, 0\n"},
    {"huge_nominal", "[surfsPARAM]\n1=1, 0\n2=6, 0\n[dimsPARAM]\n1=1, 2, 1e38\n2=1, 2, @1e38\n"},
    {"negative_surfaces", "[surfsPARAM]\n-1=1, 0\n-2=6, 0\n[dimsPARAM]\n1=-1, -2, 5\n2=-1, -2, @5\n"},
    {"no_line_end_lf_only", "[surfsPARAM]\n1=1, 0\n2=1, 0\n[dimsPARAM]\n1=1, 2, @#"},
    {"surface_zero", "[surfsPARAM]\n0=1, 0\n1=6, 0\n[dimsPARAM]\n1=0, 1, 5\n2=0, 1, @5\n"},
    {"too_many_surfaces", manySurfaces(501)},
    {"too_many_rows", manyRows(501)},
};

class OddCopies : public ::testing::TestWithParam<OddCopy> {};

TEST_P(OddCopies, ReadWithoutCrash)
{
    tvl::testing::RecordingMessageBox box;
    tvl::TErrState state;
    tvl::TDimsChain chain(state, box);
    const int r = chain.ReadProjectCopyBytes(GetParam().bytes);
    // Each stage needs the data of the one before, so the && chain stops at the first code other
    // than 0.
    if (r == 0 && chain._Use_Loaded_SURF_DIM_arrs_and_Make_DimsChainsNativePath() == 0 &&
        chain.Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(chain.DimChainsNativePath) == 0) {
        // kNoValue for both surfaces means that no compensating pair is given by the caller.
        chain.DimChainCalc_DirectTask_MINMAX_Qualitet_EQ(tvl::kNoValue, tvl::kNoValue);
        EXPECT_FALSE(chain.GetDimChain().empty());
    }
    // The limits are checked whatever code was returned, so a refused copy may not leave oversized
    // arrays behind.
    EXPECT_LE(chain.aUnicSURFs.size(), std::size_t(tvl::dimschain::_MAX_SURFS_));
    EXPECT_LE(chain.arrDIMlines.size(), std::size_t(tvl::dimschain::_MAX_DIMS_));
}

INSTANTIATE_TEST_SUITE_P(Chain, OddCopies, ::testing::ValuesIn(kOddCopies),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ChainLimits, TooManySurfacesIsRefused)
{
    tvl::testing::RecordingMessageBox box;
    tvl::TErrState state;
    tvl::TDimsChain chain(state, box);
    EXPECT_EQ(chain.ReadProjectCopyBytes(manySurfaces(501)), tvl::errBadTVLqfileTooManyRows);
    // The message names the section and its limit, so the user can tell surfaces from dimensions.
    EXPECT_EQ(state.LAST_ERR_LIST.back().rfind("errBadTVLqfileTooManyRows surfsPARAM > 500", 0), 0u);
    EXPECT_EQ(chain.ReadProjectCopyBytes(manyRows(501)), tvl::errBadTVLqfileTooManyRows);
    // Row 501 is the first one over the limit; reading stops there.
    EXPECT_EQ(state.iTableRow, 501);
}

}  // namespace

namespace {

// Brings a copy up to the finished layout without calculating, so that each test can call a method
// directly with its own surface pair.
class DirectTaskBoxes : public ChainFixture {
protected:
    void load(const std::string& copy)
    {
        // A failed ASSERT leaves only this helper; the calling test would go on.
        ASSERT_EQ(chain.Load_SURF_DIM_and_Make_DimChainsNativePath_via_TIRVELO_TVLq_file_GSURF_GTKR(writeCopy(copy)),
                  0);
        ASSERT_EQ(chain.Make_arrDimensionChain_DimensionSet_and_arrCOORDsurfs(chain.DimChainsNativePath), 0);
    }
};

// A decreasing compensating link is reported and then computed as if it were increasing.
TEST_F(DirectTaskBoxes, DecreasingCompensatingLink)
{
    load(std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 2, 50\r\n2=2, 3, -20#\r\n3=1, 3, @30, 0.2, -0.1\r\n");
    // The return value is 0 in spite of the box: the wrong sign of the compensating link does not
    // stop the method.
    EXPECT_EQ(chain.DimChainCalc_DirectTask_MINMAX_Tolerance_EQ(tvl::kNoValue, tvl::kNoValue), 0);
    EXPECT_EQ(box.texts,
              (std::vector<std::string>{"COMPES ZNAK ERROR!!! DimChainCalc_DirectTask_MINMAX_Tolerance_EQ"}));
    // Two links share 0.3 equally, so the increasing one gets 0.15.
    EXPECT_FLOAT_EQ(chain.arrDimensionChain[0].rBO, 0.15f);
}

// A given pair that no route step joins is reported; without a compensating link the links keep
// their shares.
TEST_F(DirectTaskBoxes, GivenPairOffTheRoute)
{
    load(std::string(kSurfs3) + "[dimsPARAM]\r\n1=1, 2, 50\r\n2=2, 3, -20\r\n3=1, 3, @30, 0.2, -0.1\r\n");
    // The steps of the route are 1-2 and 2-3, so the pair 1-3 fits none of them. With no "#" in
    // the copy either, the second box follows the first.
    EXPECT_EQ(chain.DimChainCalc_DirectTask_MINMAX_Qualitet_EQ(1, 3), 0);
    ASSERT_EQ(box.texts.size(), 2u);
    EXPECT_EQ(box.texts[0], "COMPES NR-KR ERROR!!! DimChainCalc_DirectTask_MINMAX_Qualitet_EQ");
    EXPECT_EQ(box.texts[1], "WARNING!!! Not Find Compensation UNIT!DimChainCalc_DirectTask_MINMAX_Qualitet_EQ");
    // A given pair on the route makes that link the compensating one, its own deviations dropped.
    box.texts.clear();
    // The flag is raised by hand to stand for a link with given deviations; the call must lower it
    // again.
    chain.arrDimensionChain[0].PrefixedTolerance = true;
    // The pair is passed as 2, 1 although the link runs from 1 to 2, so the order of the two
    // surfaces does not matter.
    EXPECT_EQ(chain.DimChainCalc_DirectTask_MINMAX_Tolerance_EQ(2, 1), 0);
    EXPECT_TRUE(box.texts.empty());
    EXPECT_FALSE(chain.arrDimensionChain[0].PrefixedTolerance);
}

}  // namespace
