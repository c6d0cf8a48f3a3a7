// drafting/tests/zorora_build_test.cpp: contour building from the board into the tables.
#include "drafting/tvl_zorora_build.h"
#include "drafting/tests/zorora_fake_host.h"
#include "servicebase/tvl_dialogs.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

struct BuildFixture : ::testing::Test {
    RecordingZororaHost host;
    TZororaModel model{host};
    TZororaContourBuilder builder{model};
    std::vector<TNodesLink> faulty;
    BuildFixture()
    {
        builder.markFaulty = [this](const TNodesLink& p) { faulty.push_back(p); };
    }
    /// A shaft: axis 1 at row 50, left face 2, cylinder 3 at row 30, right face 4.
    void shaft(int cylinderKind = surfType_NORMAL)
    {
        // Rows count downward, so the cylinder at row 30 lies above the axis at row 50 with a
        // radius of 20. Faces and cylinder are drawn in one direction: each starts where the one
        // before it ends, and face 2 starts at the axis's left end.
        addPair(model, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
        addPair(model, 2, {10, 50}, {10, 30}, "2");
        addPair(model, 3, {10, 30}, {90, 30}, "3", cylinderKind);
        addPair(model, 4, {90, 30}, {90, 50}, "4");
    }
    std::vector<std::string> row(int r) const
    {
        // r counts from 1, as the tests count table rows, while ZororaData starts at 0. at()
        // throws for a row that is not there instead of reading past the end.
        const auto& z = model.ZororaData.at(std::size_t(r - 1));
        return {z[tkrNR], z[tkrKR], z[tkrVP], z[tkrDR], z[tkrNOM], z[tkrBO]};
    }
    // Looks through the messages of all builds run on this host so far. rfind with position 0 can
    // match only at the front, so start has to be the beginning of the text.
    bool said(const std::string& start) const
    {
        for (const auto& m : host.messages)
            if (m.text.rfind(start, 0) == 0) return true;
        return false;
    }
};

TEST_F(BuildFixture, ShaftGivesRowsLiteralsAndDescription)
{
    shaft();
    ASSERT_EQ(builder.SHELL_pupMakeContourClick(), BuildResult::handedOver);
    EXPECT_EQ(model.BigBoxFind, 2);
    EXPECT_EQ(model.ZororaDataSize, 4);
    EXPECT_EQ(row(1), (std::vector<std::string>{"", "1", "ОСЬ", "1", "", ""}));
    EXPECT_EQ(row(2), (std::vector<std::string>{"", "2", "ЛВ", " ", "", ""}));
    // The cylinder lies 20 rows off the axis, and its nominal is the diameter, 2 * 20, written
    // d40. The first column names the surface it is measured from, here the axis. The right face
    // is measured from face 2: 90 - 10 = 80.
    EXPECT_EQ(row(3), (std::vector<std::string>{"1", "3", "ВАЛ", "1", "d40", ""}));
    EXPECT_EQ(row(4), (std::vector<std::string>{"2", "4", "ПР", " ", "80", ""}));
    EXPECT_EQ(model.ZororaData[0][kulX1], "10.00");
    // The vertical coordinate is turned over: row 50 gives 16 and row 30 gives 36, each pair
    // adding up to 66, so a larger value now means higher.
    EXPECT_EQ(model.ZororaData[0][kulY1], "16.00");
    EXPECT_EQ(model.ZororaData[2][kulY2], "36.00");
    EXPECT_EQ(host.mainList, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(host.subList.empty());
    EXPECT_TRUE(host.lastReplace);
    EXPECT_FALSE(host.lastSurfsOnly);
    EXPECT_EQ(host.contours[0], "1,2,3,4");
    EXPECT_EQ(host.contours[1], "*");
    EXPECT_TRUE(host.rotationOption);
    EXPECT_EQ(model.MAIN_DETAIL_AXE_OR_FLAT_SURF, 1);
    EXPECT_EQ(host.messages.back().caption, "Чертилка -> ДЕТАЛЬ - ТЕЛО ВРАЩЕНИЯ");
    EXPECT_EQ(host.messages.back().text, "Главный контур ДЕТАЛИ:  1 2 3 4");
    EXPECT_EQ(host.tmpFilesCleared, 1) << "the last run's exchange files belong to the old model";
}

TEST_F(BuildFixture, ScaleMultipliesNominalsAndCoordinates)
{
    shaft();
    model.ZororaScale = 0.5;
    // With everything halved, the diameter 40 gives d20, the length 80 gives 40 and x 90 gives
    // 45.00. This tag also leaves the replace flag off, which the SHELL call in the test above
    // sets.
    ASSERT_EQ(builder.pupMakeContourClick(kAddChangesContourTag), BuildResult::handedOver);
    EXPECT_EQ(row(3)[4], "d20");
    EXPECT_EQ(row(4)[4], "40");
    EXPECT_EQ(model.ZororaData[0][kulX2], "45.00");
    EXPECT_FALSE(host.lastReplace);
}

TEST_F(BuildFixture, LayerSurfaceAddsItsLayerRow)
{
    shaft(surfType_XTO);
    ASSERT_EQ(builder.pupMakeContourClick(0), BuildResult::handedOver);
    EXPECT_EQ(model.ZororaDataSize, 5);
    // The layer row follows its surface at once, numbered 200 + 3 and with surface 3 as its base,
    // so the right face slides to row 5.
    EXPECT_EQ(row(4), (std::vector<std::string>{"3", "203", "ВАЛ", "1", "-0.4", "0.4"}));
    EXPECT_EQ(row(5)[1], "4");
}

TEST_F(BuildFixture, AxisNumberedLastMovesToTheFront)
{
    addPair(model, 1, {10, 50}, {90, 50}, "9", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {90, 30}, "3");
    addPair(model, 4, {90, 30}, {90, 50}, "4");
    ASSERT_EQ(builder.pupMakeContourClick(0), BuildResult::handedOver);
    // The kind, not the number, decides which surface comes first: 9 leads, and the others stay in
    // rising order.
    EXPECT_EQ(host.mainList, (std::vector<int>{9, 2, 3, 4}));
}

TEST_F(BuildFixture, TooFewSurfacesOrRepeatedNumbersStop)
{
    addPair(model, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {90, 30}, "3");
    // Three surfaces stop at the count. The fourth one, added below, gets past that but repeats
    // the number 3, which stops the second run; the export count of 0 covers both.
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    EXPECT_TRUE(said("Модель облика детали должна содержать, как минимум, 4 поверхности."));
    addPair(model, 4, {90, 30}, {90, 50}, "3");
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    EXPECT_TRUE(said("Следующие номера поверхностей модели \"Duvavora\" не уникальны:\r | 3"));
    EXPECT_EQ(host.exports, 0);
}

TEST_F(BuildFixture, ConePairIsBracketedInTheDescription)
{
    addPair(model, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {50, 30}, "1003", surfType_CONESIDE);
    addPair(model, 4, {50, 30}, {50, 20}, "2003", surfType_CONESIDE);
    addPair(model, 5, {50, 20}, {90, 20}, "4");
    addPair(model, 6, {90, 20}, {90, 50}, "5");
    ASSERT_EQ(builder.pupMakeContourClick(0), BuildResult::handedOver);
    // The sides 1003 and 2003 are neighbours in the walk, so they share one bracket with a plus on
    // each; the plain surfaces stay outside it.
    EXPECT_EQ(host.contours[0], "1,2,(+1003,+2003),4,5");
    EXPECT_EQ(builder.coneList, (std::vector<int>{1003, 2003}));
}

TEST_F(BuildFixture, ConeSideThatMissesItsNeighbourGetsTheSpecialSurface)
{
    addPair(model, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {50, 30}, "1003", surfType_CONESIDE);
    addPair(model, 4, {50, 30}, {50, 20}, "2003", surfType_CONESIDE);
    addPair(model, 5, {52, 20}, {90, 20}, "4");
    addPair(model, 6, {90, 20}, {90, 50}, "5");
    // After Yes the board gets the special surface and the build runs again from the start; here
    // the new surface lies on one line with surface 4, which the second walk refuses.
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    EXPECT_TRUE(said("Найдено некорректное сопряжение катета конуса с последующей поверхностью: 2003 - 4"));
    EXPECT_TRUE(said("Ошибка в последовательности обхода контура."));
    // Surface 3003 takes slot 7, the first free one, and starts at the cone's end, (50, 20). To
    // make room, the start of surface 4 goes from 52 to 54 and that of surface 5 from 90 to 92, a
    // shift of 2 for both.
    EXPECT_EQ(model.AllNodesPairEdits[7], "3003");
    EXPECT_EQ(model.AllNodesPair[7].P, (std::array<TGridPoint, 2>{TGridPoint{50, 20}, TGridPoint{54, 20}}));
    EXPECT_EQ(model.AllNodesPair[5].P1(), (TGridPoint{54, 20}));
    EXPECT_EQ(model.AllNodesPair[6].P1(), (TGridPoint{92, 20}));
    EXPECT_EQ(model.DispGrid[54][20], cSTAR);
}

TEST_F(BuildFixture, SpecialConeSurfaceKeepsTheBracketOpen)
{
    shaft();
    // Entry 0 of num is a filler, as the positions passed below count from 1. Both lists are set
    // by hand, so the text is made from them without a walk over the board.
    builder.num = {0, 1, 2, 1003, 2003, 3003, 4, 5};
    builder.coneList = {1003, 2003};
    // 3003 behind the pair keeps the bracket open through the next surface, 4, and it closes
    // before 5.
    EXPECT_EQ(builder._MakeStrCtr(1, 7, 0, 0), "1,2,(+1003,+2003,3003,4),5");
    // Stopping at position 4, just before 3003, leaves the bracket unclosed. A last argument other
    // than 0 is put at the end, here 9.
    EXPECT_EQ(builder._MakeStrCtr(1, 4, 0, 9), "1,2,(+1003,+2003,9");
}

TEST_F(BuildFixture, SingleConeSideStops)
{
    addPair(model, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {90, 30}, "1003", surfType_CONESIDE);
    addPair(model, 4, {90, 30}, {90, 50}, "4");
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    EXPECT_TRUE(said("Для задания конуса необходима пара смежных поверхностей"));
    EXPECT_FALSE(faulty.empty());
}

TEST_F(BuildFixture, FlatPartTakesItsFirstSurfaceAsBottom)
{
    addPair(model, 1, {10, 50}, {90, 50}, "1");
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {90, 30}, "3");
    addPair(model, 4, {90, 30}, {90, 50}, "4");
    host.answers = {mr::Yes};  // the axis question
    ASSERT_EQ(builder.pupMakeContourClick(0), BuildResult::handedOver);
    // Yes accepts the part as flat. The kind of surface 1 is changed in the model itself, not just
    // in the exported row, so it is still marked after the build.
    EXPECT_EQ(model.AllNodesPair[1].surfType, surfType_PSEUDO_AXE_FLAT_BOTTOM);
    EXPECT_EQ(row(1)[2], "НИЗ");
    EXPECT_FALSE(host.rotationOption);
    EXPECT_EQ(host.messages.back().caption, "Чертилка -> ПЛОСКАЯ ДЕТАЛЬ");
}

/// A stepped plate numbered by kinds: the faces 1, 2, 3 along it, the bottom 10 and the faces 11,
/// 12 across it (10 at row 50, the left end 1, the top 11, the step's wall 2 and floor 12, the
/// right end 3).
struct FlatPlateFixture : BuildFixture {
    FlatPlateFixture()
    {
        // Slot and number differ here: slot 4 holds surface 10. The checks on AllNodesPair go by
        // slot, those on mainList by number.
        addPair(model, 1, {10, 50}, {10, 30}, "1");
        addPair(model, 2, {60, 30}, {60, 40}, "2");
        addPair(model, 3, {90, 40}, {90, 50}, "3");
        addPair(model, 4, {10, 50}, {90, 50}, "10");
        addPair(model, 5, {10, 30}, {60, 30}, "11");
        addPair(model, 6, {60, 40}, {90, 40}, "12");
        model.SET_DETAIL_3D_TYPE(_DETAIL_3D_TYPE_FLAT_);
    }
    std::string literalOf(const std::string& surf) const
    {
        for (int r = 1; r <= model.ZororaDataSize; ++r)
            if (row(r)[1] == surf) return row(r)[2];
        return "?";
    }
};

// The project names the plate's bottom (10): sorted by number the board takes it as the bottom, not
// the end face 1, and walks the outline from it; no question about an axis is asked.
TEST_F(FlatPlateFixture, BottomTheProjectNamesComesFirst)
{
    host.mainSurface = 10;
    ASSERT_EQ(builder.pupMakeContourClick(0), BuildResult::handedOver) << host.messages.back().text;
    EXPECT_FALSE(said("ОСЬ не обнаружна"));
    // The joints give this order: 10 and 1 meet at (10, 50), 1 and 11 at (10, 30), 11 and 2 at
    // (60, 30), 2 and 12 at (60, 40), 12 and 3 at (90, 40).
    EXPECT_EQ(host.mainList, (std::vector<int>{10, 1, 11, 2, 12, 3}));
    EXPECT_EQ(model.AllNodesPair[4].surfType, surfType_PSEUDO_AXE_FLAT_BOTTOM);
    EXPECT_EQ(model.AllNodesPair[1].surfType, surfType_NORMAL);
    EXPECT_EQ(model.MAIN_DETAIL_AXE_OR_FLAT_SURF, 10);
    EXPECT_EQ(literalOf("10"), "НИЗ");
    // Face 1 is drawn away from the bottom, from row 50 to row 30, and reads ЛВ; faces 2 and 3 run
    // back towards it and read ПР.
    EXPECT_EQ(literalOf("1"), "ЛВ");
    EXPECT_EQ(literalOf("2"), "ПР");
    EXPECT_EQ(literalOf("3"), "ПР");
    EXPECT_FALSE(host.rotationOption);
}

// Without a bottom named (or one the board does not hold) the lowest number is the bottom.
TEST_F(FlatPlateFixture, WithoutANamedBottomTheLowestNumberIsTheBottom)
{
    for (int named : {-11111, 7}) {
        host.mainSurface = named;
        // The first round turns surface 1 into the bottom. Without this reset the second round
        // would start with a bottom already marked and prove nothing about the choice.
        model.AllNodesPair[1].surfType = surfType_NORMAL;
        ASSERT_EQ(builder.pupMakeContourClick(0), BuildResult::handedOver) << named;
        EXPECT_EQ(model.AllNodesPair[1].surfType, surfType_PSEUDO_AXE_FLAT_BOTTOM) << named;
        EXPECT_EQ(model.MAIN_DETAIL_AXE_OR_FLAT_SURF, 1) << named;
        EXPECT_EQ(host.mainList.front(), 1) << named;
    }
}

TEST_F(BuildFixture, NoAxisAnywhereStopsCleanly)
{
    addPair(model, 1, {10, 50}, {90, 50}, "1");
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {90, 30}, "3");
    addPair(model, 4, {90, 30}, {90, 50}, "4");
    host.answers = {mr::No};
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    EXPECT_TRUE(said("Неверно задана ОСЬ главного контура"));
    EXPECT_EQ(host.exports, 0);
}

TEST_F(BuildFixture, OpenContourNamesTheTwoSurfaces)
{
    addPair(model, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {80, 30}, "3");
    addPair(model, 4, {90, 30}, {90, 50}, "4");
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    EXPECT_TRUE(said("Ошибка в последовательности обхода контура."));
    // Surface 3 ends at (80, 30) and surface 4 starts at (90, 30); the message names the two
    // surfaces on either side of the gap.
    EXPECT_NE(host.messages.back().text.find(": 3 - 4"), std::string::npos);
}

// Sorted by number, a part numbered by kinds (faces 1, 2, 3, cylinders 11, 12), as the surfaces
// table and an outline taken from it number it, is walked along its joints; the surfaces keep
// their numbers. Where a joint is not there the walk breaks, names the surface it broke at and
// goes on by number.
struct NumberedByKinds {
    const char* name;
    int cylinder12StartX;  ///< 50 joins face 2; 52 leaves a gap
    std::vector<int> mainList;
    const char* said;
};

// BuildFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KindNumbering : public BuildFixture, public ::testing::WithParamInterface<NumberedByKinds> {};

TEST_P(KindNumbering, FollowsTheJointsOrNamesTheGap)
{
    const NumberedByKinds& c = GetParam();
    // The axis is drawn from right to left, so it ends at (10, 50), where face 1 begins. 20 is the
    // highest number here and still has to come first.
    addPair(model, 1, {90, 50}, {10, 50}, "20", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "1");
    addPair(model, 3, {50, 30}, {50, 20}, "2");
    addPair(model, 4, {90, 20}, {90, 50}, "3");
    addPair(model, 5, {10, 30}, {50, 30}, "11");
    addPair(model, 6, {c.cylinder12StartX, 20}, {90, 20}, "12");
    const BuildResult r = builder.pupMakeContourClick(0);
    EXPECT_TRUE(said(c.said)) << (host.messages.empty() ? "" : host.messages.back().text);
    if (c.mainList.empty()) {
        EXPECT_EQ(r, BuildResult::stopped);
        EXPECT_EQ(host.exports, 0);
        return;
    }
    ASSERT_EQ(r, BuildResult::handedOver);
    EXPECT_EQ(host.mainList, c.mainList);
    EXPECT_EQ(host.contours[0], "20,1,11,2,12,3");
    // lit counts from 1 and has an empty entry at either end. The six literals follow the walk,
    // not the slots.
    EXPECT_EQ(builder.lit, (std::vector<std::string>{"", "ОСЬ", "ЛВ", "ВАЛ", "ЛВ", "ВАЛ", "ПР", ""}));
}

// In Gap, surface 2 ends at (50, 20) and 12 starts at (52, 20), so no joint is found. The walk
// then takes the next number, 3, which is why the message says 2 - 3 and not 2 - 12.
const NumberedByKinds kKindNumbering[] = {
    {"Joined", 50, {20, 1, 11, 2, 12, 3}, "Главный контур ДЕТАЛИ:  20 1 11 2 12 3"},
    {"Gap",
     52,
     {},
     "Ошибка в последовательности обхода контура.\rНе найдена связь поверхностей. Проверьте "
     "нумерацию\r(по возрастанию) и точность их сопряжения в одном узле: 2 - 3"},
};

INSTANTIATE_TEST_SUITE_P(Build, KindNumbering, ::testing::ValuesIn(kKindNumbering),
                         [](const auto& info) { return std::string(info.param.name); });

// A declined transfer or a summary that closed itself must leave the engineer's sub-contour
// descriptions alone: nothing is handed over.
TEST_F(BuildFixture, DeclinedBuildKeepsTheDescriptions)
{
    shaft();
    // The first answer accepts the summary, the second lets the transfer question run out.
    host.answers = {mr::Yes, mr::TimeOut};
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    // Still empty means not touched: a build that is handed over, as in the shaft test, writes *
    // here.
    EXPECT_EQ(host.contours[1], "");
    EXPECT_EQ(host.exports, 0);
    EXPECT_EQ(host.tmpFilesCleared, 0);
    host.answers = {mr::No};
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    EXPECT_EQ(host.contours[1], "");
}

// The transfer question that runs out unanswered says that nothing went to the tables; a "No"
// is the engineer's own answer and needs no word.
TEST_F(BuildFixture, UnansweredTransferSaysNothingWasTransferred)
{
    shaft();
    const std::size_t pairsBefore = std::size_t(std::count_if(
        std::begin(model.AllNodesPair), std::end(model.AllNodesPair), [](const auto& p) { return !IsNodeEmpty(p); }));
    host.answers = {mr::Yes, mr::TimeOut};
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().kind, "info");
    EXPECT_NE(host.messages.back().text.find("НЕ передан"), std::string::npos) << host.messages.back().text;
    EXPECT_EQ(host.exports, 0);
    EXPECT_EQ(std::size_t(std::count_if(std::begin(model.AllNodesPair), std::end(model.AllNodesPair),
                                        [](const auto& p) { return !IsNodeEmpty(p); })),
              pairsBefore)
        << "the outline stays on the board as drawn";

    // Cleared so that the last message comes from the second run. There the last thing shown is
    // the question itself, a popup, with no info message after it.
    host.messages.clear();
    host.answers = {mr::Yes, mr::No};
    EXPECT_EQ(builder.pupMakeContourClick(0), BuildResult::stopped);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().kind, "popup");
}

TEST(BuildHelpers, LiteralsPrefixesAndColours)
{
    EXPECT_EQ(GetStrRotateTVLSurfType(-5), "ПОВ");
    EXPECT_EQ(GetStrRotateTVLSurfTypeNominalPref("ПОВ", 1), "R");
    EXPECT_EQ(GetStrRotateTVLSurfTypeNominalPref("ПОВ", 0), "");
    EXPECT_EQ(Get_R_D_coeffViaNominalPref("D"), 2);
    EXPECT_EQ(Get_R_D_coeffViaNominalPref("R"), 1);
    EXPECT_EQ(GetNomZnakXTO_COATviaSurfLiterTYPE(400, "ОТВ"), "");
    EXPECT_EQ(GetNomZnakXTO_COATviaSurfLiterTYPE(300, "ОТВ"), "*");
    // Small numbers are good, 200 is left without a class, 250 only warns, and 1005 is special. 0,
    // 3200 and text that is not a number are errors.
    EXPECT_EQ(SurfIDColourClass("0"), crError);
    EXPECT_EQ(SurfIDColourClass("12"), crOK);
    EXPECT_EQ(SurfIDColourClass("200"), crNone);
    EXPECT_EQ(SurfIDColourClass("250"), crWarning);
    EXPECT_EQ(SurfIDColourClass("1005"), crSpecial);
    EXPECT_EQ(SurfIDColourClass("3200"), crError);
    EXPECT_EQ(SurfIDColourClass("abc"), crError);
}

TEST(BuildHelpers, UniquenessReportsEveryRepeatButTheLast)
{
    RecordingZororaHost host;
    TZororaModel model(host);
    addPair(model, 1, {10, 50}, {90, 50}, "5");
    addPair(model, 2, {10, 50}, {10, 30}, "7");
    addPair(model, 3, {10, 30}, {90, 30}, "5");
    std::vector<int> red;
    EXPECT_EQ(Check_Surf_ID_Unic(model, true, &red), -1);
    EXPECT_EQ(host.messages.back().text, "Следующие номера поверхностей модели \"Duvavora\" не уникальны:\r | 5");
    // Slots 1 and 3 both hold 5, but only slot 1 is listed: the last holder of a repeated number
    // is left out.
    EXPECT_EQ(red, (std::vector<int>{1}));
    // The numbers are read from the field texts, so changing the text alone makes them unique. The
    // result is then the number of surfaces, 3, instead of -1.
    model.AllNodesPairEdits[3] = "8";
    EXPECT_EQ(Check_Surf_ID_Unic(model, true), 3);
    EXPECT_EQ(host.messages.back().text, "Все номера поверхностей модели \"Duvavora\" уникальны.");
}

}  // namespace
