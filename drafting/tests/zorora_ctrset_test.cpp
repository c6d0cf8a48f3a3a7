// drafting/tests/zorora_ctrset_test.cpp: the board redrawn from a calculated contour.
#include "drafting/tvl_zorora_ctrset.h"
#include "drafting/tests/zorora_fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// Feeds contour lines to TZororaCtrSet and checks the pairs that appear on the board. A load
// starts with SetLoadCTRlineToZororaSet, takes its lines through AddCTRlineToZororaSet, is
// normalised by Prepare_NormalizeCTRviaMinZORORAcell and is then placed on the grid by
// RebuildCTRlineToZororaSet. The set and the tests share one model, whose pairs are numbered from
// 1, and inodeAdd tells how many lines were taken. Problems show up as messages in the recording
// host.
struct CtrSetFixture : ::testing::Test {
    RecordingZororaHost host;
    TZororaModel model{host};
    TZororaCtrSet set{model};

    // The caller starts the load first. The axis runs from (w,0) back to (0,0), so that each
    // following line starts where the previous one ended and the last closes the outline at (w,0).
    void addRectangle(double w, double h)
    {
        set.setFrameCTRlineToZororaSet(w, h, true);
        set.AddCTRlineToZororaSet(1, kCtrFileAxisType, 1, 0, w, 0, 0, 0);
        set.AddCTRlineToZororaSet(2, 0, 1, 0, 0, 0, 0, h);
        set.AddCTRlineToZororaSet(3, 0, 1, 0, 0, h, w, h);
        set.AddCTRlineToZororaSet(4, 0, 1, 0, w, h, w, 0);
    }
};

TEST_F(CtrSetFixture, KindsFollowTheAttributes)
{
    // The hook gives a code for a surface number: 200 makes the line surfType_XTO and 400 makes it
    // surfType_COAT. Surfaces 7 and 8 are added below with axis and cone attributes to show that
    // the code overrides them.
    set.ISITXTO_COAT = [](int s) { return s == 7 ? 200 : s == 8 ? 400 : 0; };
    set.SetLoadCTRlineToZororaSet();
    set.AddCTRlineToZororaSet(1, kCtrFileAxisType, 1, 0, 0, 0, 10, 0);
    set.AddCTRlineToZororaSet(2, 0, 257, 0, 0, 0, 5, 5);
    set.AddCTRlineToZororaSet(3, 0, 9, 0, 0, 0, 5, 5);   // not taken
    set.AddCTRlineToZororaSet(4, 0, -1, 0, 0, 0, 5, 5);  // not taken
    set.AddCTRlineToZororaSet(5, 0, 0, 2, 0, 0, 5, 5);
    set.AddCTRlineToZororaSet(5, 0, 0, 2, 0, 0, 5, 5);  // the same temporary line again
    set.AddCTRlineToZororaSet(7, kCtrFileAxisType, 1, 0, 0, 0, 10, 0);
    set.AddCTRlineToZororaSet(8, 0, 257, 0, 0, 0, 10, 0);
    // Eight calls leave five lines: two attributes are refused and the repeated temporary line is
    // not added twice. The accepted surfaces 1, 2, 5, 7 and 8 fill slots 1 to 5 without gaps.
    ASSERT_EQ(set.inodeAdd, 5);
    const int kinds[] = {surfType_AXE, surfType_CONESIDE, surfType_TEMPORARY, surfType_XTO, surfType_COAT};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(model.AllNodesPair[k].surfType, kinds[k - 1]) << k;
    EXPECT_TRUE(set.IsReadyLoadDIMlineToZororaSet());
    set.QQQAddDIM_XTO_COAT_lineToZororaSet(2, 400);
    EXPECT_EQ(model.AllNodesPair[2].surfType, surfType_COAT);
}

// A short slanted segment cannot be lengthened along the axis or the first segment: the user is
// told that the contour's geometry could not be transformed.
TEST_F(CtrSetFixture, ContourThatCannotBeNormalisedIsReported)
{
    set.SetLoadCTRlineToZororaSet();
    set.AddCTRlineToZororaSet(1, kCtrFileAxisType, 1, 0, 60, 0, 0, 0);
    set.AddCTRlineToZororaSet(2, 0, 1, 0, 0, 0, 0, 20);
    set.AddCTRlineToZororaSet(3, 0, 1, 0, 0, 20, 30, 20);
    // This segment goes 3 across and 4 up, so it is only 5 long and parallel to neither direction.
    set.AddCTRlineToZororaSet(4, 0, 1, 0, 30, 20, 33, 24);
    set.AddCTRlineToZororaSet(5, 0, 1, 0, 33, 24, 60, 24);
    set.AddCTRlineToZororaSet(6, 0, 1, 0, 60, 24, 60, 0);
    // The failure is told by the message alone; the return value stays true, so a caller cannot
    // detect it from the result.
    ASSERT_TRUE(set.Prepare_NormalizeCTRviaMinZORORAcell());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, "plain");
    EXPECT_EQ(host.messages[0].caption, "Нормализация контура");
    EXPECT_EQ(host.messages[0].text, "Ошибка трансформации геометрии контура");
}

TEST_F(CtrSetFixture, RectangleIsFittedTurnedAndNumbered)
{
    set.SetLoadCTRlineToZororaSet();
    addRectangle(200, 50);
    set.AddCTRlineToZororaSet(9, 0, 0, 2, 0, 0, 3, 3);  // temporary: takes part, then dropped
    ASSERT_TRUE(set.Prepare_NormalizeCTRviaMinZORORAcell());
    // Five lines went in; the temporary one is already gone after preparation, before the grid is
    // built.
    EXPECT_EQ(set.inodeAdd, 4);
    ASSERT_TRUE(set.RebuildCTRlineToZororaSet(false, false));
    // Scale 0.45 on both axes: 200 -> 90, 50 -> 22; leftmost column 1, lowest row 65.
    EXPECT_EQ(model.AllNodesPair[1], (TNodesLink{surfType_AXE, {46, 65}, {TGridPoint{91, 65}, TGridPoint{1, 65}}}));
    // Rows grow downwards while contour heights grow upwards, so height 50 becomes 22 cells and
    // lands on row 65 - 22 = 43.
    EXPECT_EQ(model.AllNodesPair[2].P2(), (TGridPoint{1, 43}));
    EXPECT_EQ(model.AllNodesPair[3].P2(), (TGridPoint{91, 43}));
    EXPECT_EQ(model.AllNodesPairEdits[3], "3");
    // The grid is indexed by column first, then row.
    EXPECT_EQ(model.DispGrid[91][43], cSTAR);
    EXPECT_EQ(model.nonEmptyPairCount(), 4);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(CtrSetFixture, StretchGivesEachAxisItsOwnScale)
{
    set.SetLoadCTRlineToZororaSet();
    addRectangle(200, 50);
    ASSERT_TRUE(set.Prepare_NormalizeCTRviaMinZORORAcell());
    // Only the second argument differs from the rectangle test: the same height now reaches row 24
    // instead of 43.
    ASSERT_TRUE(set.RebuildCTRlineToZororaSet(false, true));
    // y: 66 / 50 * 0.9 * 0.7 = 0.8316 -> 50 gives 41.
    EXPECT_EQ(model.AllNodesPair[2].P2(), (TGridPoint{1, 65 - 41}));
}

TEST_F(CtrSetFixture, CollapsedLineBecomesOneCellAndCarriesTheRest)
{
    set.SetLoadCTRlineToZororaSet();
    set.setFrameCTRlineToZororaSet(1000, 50, true);
    set.AddCTRlineToZororaSet(1, kCtrFileAxisType, 1, 0, 1000, 0, 0, 0);
    set.AddCTRlineToZororaSet(2, 0, 1, 0, 0, 0, 0, 50);
    set.AddCTRlineToZororaSet(3, 0, 1, 0, 0, 50, 1, 50);  // 1 unit: 0.09 cell after scaling
    set.AddCTRlineToZororaSet(4, 0, 1, 0, 1, 50, 1, 40);
    set.AddCTRlineToZororaSet(5, 0, 1, 0, 1, 40, 1000, 40);
    set.AddCTRlineToZororaSet(6, 0, 1, 0, 1000, 40, 1000, 0);
    // Without normalising (it would lengthen line 3 first), straight to the grid.
    for (int k = 1; k <= 6; ++k) {
        // The loaded list counts from 0 and the pairs from 1, hence k - 1. The coordinates are
        // copied by hand because the preparation step is skipped.
        const auto& l = set.LoadedMainContourList[k - 1];
        model.AllNodesPair[k].P = {TGridPoint{int(l.p1.x), int(l.p1.y)}, TGridPoint{int(l.p2.x), int(l.p2.y)}};
    }
    ASSERT_TRUE(set.RebuildCTRlineToZororaSet(true, false));
    // Plain truncation would turn 0.09 into 0 and lose the line, so it is kept one cell wide.
    EXPECT_EQ(model.AllNodesPair[3].P2().X - model.AllNodesPair[3].P1().X, 1);
    // The lines after the widened one have to start at its new end, otherwise the outline would
    // break there.
    EXPECT_EQ(model.AllNodesPair[4].P1(), model.AllNodesPair[3].P2());
    EXPECT_EQ(model.AllNodesPair[5].P1(), model.AllNodesPair[4].P2());
}

TEST_F(CtrSetFixture, ZeroLengthLineClearsTheBoard)
{
    set.SetLoadCTRlineToZororaSet();
    addRectangle(200, 50);
    // Both ends are (100,25). Preparation accepts this line; the rebuild is what fails, and it
    // empties the board of the four good lines too.
    set.AddCTRlineToZororaSet(5, 0, 1, 1, 100, 25, 100, 25);
    ASSERT_TRUE(set.Prepare_NormalizeCTRviaMinZORORAcell());
    EXPECT_FALSE(set.RebuildCTRlineToZororaSet(false, false));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, kRegenerationWarning);
    EXPECT_EQ(model.nonEmptyPairCount(), 0);
}

TEST_F(CtrSetFixture, EmptySetIsNotPrepared) { EXPECT_FALSE(set.Prepare_NormalizeCTRviaMinZORORAcell()); }

TEST_F(CtrSetFixture, ReadinessNeedsTheLinkAndAnEmptyBoard)
{
    EXPECT_FALSE(set.CheckZororaSetreadyToLoad("0"));
    EXPECT_TRUE(set.CheckZororaSetreadyToLoad("1"));
    // A pair whose number is being typed cannot be sorted, but it is still the user's drawing.
    addPair(model, 1, {10, 20}, {30, 20}, "");
    // An empty number must not make the board count as empty, or a load could replace the drawing.
    EXPECT_FALSE(set.CheckZororaSetreadyToLoad("1"));
}

TEST_F(CtrSetFixture, LinesBeyondTheBoardAreRefused)
{
    set.SetLoadCTRlineToZororaSet();
    // With 305 lines offered and 5 refused, the limit works out at 300. Lines past it are counted,
    // not stored.
    for (int k = 1; k <= 305; ++k) set.AddCTRlineToZororaSet(k, 0, 1, 0, k, 0, k + 1, 0);
    EXPECT_EQ(set.inodeAdd, maxNodesPairCount);
    EXPECT_EQ(set.linesRefused, 5);
}

}  // namespace
