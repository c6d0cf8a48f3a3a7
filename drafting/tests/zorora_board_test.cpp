// drafting/tests/zorora_board_test.cpp: grid mapping, painting and mouse drawing of the board.
#include "drafting/tvl_zorora_board.h"
#include "drafting/tests/zorora_fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// The declaration order matters: model is built on host and board on model, so each comes after
// what it refers to. A 1000 by 700 form gives 10 px cells, which puts node n at pixel 10 * n.
struct BoardFixture : ::testing::Test {
    RecordingZororaHost host;
    TZororaModel model{host};
    TZororaBoard board{model};
    BoardFixture() { board.grid.ReCalcGridSize(1000, 700); }
    int px(int node) const { return node * board.grid.GridCellSize; }
};

TEST(ZororaGrid, CellSizeFollowsTheForm)
{
    TZororaGrid g;
    EXPECT_EQ(g.ReCalcGridSize(1000, 700), 10);
    EXPECT_EQ(g.ixPixPanelmax, 1000);
    EXPECT_EQ(g.iyPixPanelmax, 660);
    EXPECT_EQ(g.ReCalcGridSize(250, 150), 3);
    g.ReCalcGridSize(1000, 700);
    int x = 1, y = 1;
    // The bounds change the pixels in place: 1 is raised until it falls in node 1, and 999 below
    // is lowered to node 98, so the outermost nodes are not reached this way.
    g.CheckAndSetBounds(x, y);
    EXPECT_EQ(std::make_pair(g.GetAdr(x), g.GetAdr(y)), std::make_pair(1, 1));
    x = 999;
    g.CheckAndSetBounds(x, y);
    EXPECT_EQ(g.GetAdr(x), 98);
}

TEST_F(BoardFixture, ConsecutiveConeLegsGetTheirDiagonal)
{
    addPair(model, 1, {10, 10}, {10, 20}, "1005", surfType_CONESIDE);
    addPair(model, 2, {10, 20}, {20, 20}, "2005", surfType_CONESIDE);
    RecordingCanvas c;
    board.pZororaPaint(c);
    const auto lines = c.lines();
    // The order is leg, diagonal, leg. The diagonal joins (10, 10) and (20, 20), the two ends that
    // the legs do not share.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].pen.colour, (TRgb{0, 255, 0}));
    EXPECT_EQ(lines[0].pen.style, TLineStyle::dash);
    EXPECT_EQ(lines[1].pen.colour, (TRgb{0, 0, 0}));  // the diagonal, black and solid
    EXPECT_EQ(std::make_tuple(lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2),
              std::make_tuple(px(10), px(10), px(20), px(20)));
    EXPECT_EQ(lines[2].pen.colour, (TRgb{0, 255, 0}));

    // A pair and its number field are stored apart, so both are cleared. The leg left without a
    // partner in the next slot gets no diagonal.
    model.AllNodesPair[2] = {};
    model.EraseEditField(2);
    RecordingCanvas single;
    board.pZororaPaint(single);
    EXPECT_EQ(single.lines().size(), 1u);
}

TEST_F(BoardFixture, NodeBoxesAndFrame)
{
    addPair(model, 1, {10, 10}, {30, 10}, "1");
    RecordingCanvas c;
    board.pZororaPaint(c);
    int boxes = 0, frames = 0;
    for (const auto& op : c.ops) {
        if (op.kind == CanvasOp::Fill && op.colour == DrawBoxColor) {
            ++boxes;
            EXPECT_EQ(op.x2 - op.x1, 10 + 4);
        }
        if (op.kind == CanvasOp::Frame) {
            ++frames;
            EXPECT_EQ(std::make_tuple(op.x1, op.y1, op.x2, op.y2), std::make_tuple(10, 10, 990, 650));
        }
    }
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(frames, 1);
}

TEST_F(BoardFixture, ErrorLineIsDrawnOnceMore)
{
    TNodesLink p;
    p.P = {TGridPoint{5, 5}, TGridPoint{9, 5}};
    // The pair is not put into the model, so the line can only come from what this call leaves for
    // the next paint; that paint uses it up and the second one shows nothing.
    board.DrawOneNodesLinkERROR(p);
    RecordingCanvas first, second;
    board.pZororaPaint(first);
    board.pZororaPaint(second);
    ASSERT_EQ(first.lines().size(), 1u);
    EXPECT_EQ(first.lines()[0].pen.width, 4);
    EXPECT_EQ(first.lines()[0].pen.colour, (TRgb{255, 0, 0}));
    EXPECT_TRUE(second.lines().empty());
}

TEST_F(BoardFixture, KeyboardMovesRespectTheBorder)
{
    addPair(model, 1, {10, 65}, {99, 65}, "1", surfType_NORMAL, {50, 60});
    // A move takes the whole segment and its number field one node along, or does nothing. Row 65
    // is the last one allowed, so down is refused; right takes the end from 99 to 100, the last
    // column, and the next right is refused.
    EXPECT_FALSE(board.FormKeyDown(ZororaArrow::down, true));
    EXPECT_FALSE(board.FormKeyDown(ZororaArrow::right, false));  // Ctrl not held
    EXPECT_TRUE(board.FormKeyDown(ZororaArrow::right, true));
    EXPECT_EQ(model.AllNodesPair[1].P2(), (TGridPoint{100, 65}));
    EXPECT_EQ(model.AllNodesPair[1].editPos, (TGridPoint{51, 60}));
    EXPECT_EQ(model.DispGrid[100][65], cSTAR);
    EXPECT_EQ(model.DispGrid[99][65], cNULL);
    EXPECT_FALSE(board.FormKeyDown(ZororaArrow::right, true));
}

TEST_F(BoardFixture, WheelKeepsTheFontWithinItsRange)
{
    for (int k = 0; k < 30; ++k) board.pZororaMouseWheel(-120);
    EXPECT_EQ(board.EditFontSize, 5);
    for (int k = 0; k < 30; ++k) board.pZororaMouseWheel(120);
    EXPECT_EQ(board.EditFontSize, 16);
}

TEST_F(BoardFixture, ClickOnANodeErasesItsSegments)
{
    addPair(model, 1, {10, 10}, {30, 10}, "1");
    addPair(model, 2, {30, 10}, {30, 30}, "2");
    // Press and release at one spot without keys is the click. The 3 px offset still falls in cell
    // (30, 10), and both segments that meet there go, along with their numbers.
    board.pZororaMouseDown(ZororaButton::left, {}, px(30) + 3, px(10) + 3);
    board.pZororaMouseUp(ZororaButton::left, {}, px(30) + 3, px(10) + 3);
    EXPECT_EQ(model.nonEmptyPairCount(), 0);
    EXPECT_FALSE(model.AllNodesPairEdits[1]);
    EXPECT_EQ(model.DispGrid[30][10], cNULL);
    EXPECT_EQ(model.DispGrid[10][10], cSTAR);  // the far node stays
}

TEST_F(BoardFixture, CtrlDragDrawsAStraightSegmentWithTheNextNumber)
{
    // The flags stand in the order Ctrl, Shift, Alt.
    ZororaKeys ctrl{true, false, false};
    // Pixels are cut down to the cell, not rounded: y 106 belongs to row 10, and the warp puts the
    // mouse on that node's pixel, (100, 100).
    const auto r = board.pZororaMouseDown(ZororaButton::left, ctrl, px(10) + 4, px(10) + 6);
    ASSERT_TRUE(r.warp);
    EXPECT_EQ(*r.warp, std::make_pair(px(10), px(10)));
    board.pZororaMouseMove(ctrl, px(20), px(11));  // first move: nothing drawn yet
    // The mouse is now 30 columns but only 2 rows from the press, so the segment is taken as
    // horizontal and keeps the row of the press through to the release.
    board.pZororaMouseMove(ctrl, px(40) + 2, px(12));
    EXPECT_EQ(board.drawAuxLineMode, TdrawAuxLineMode::crossAuxLine);
    RecordingCanvas rubber;
    board.pZororaPaint(rubber);
    EXPECT_EQ(rubber.lines().size(), 2u);  // the cross
    // The cell box marks where the straight segment would end: the press row, the mouse column.
    ASSERT_FALSE(rubber.ops.empty());
    EXPECT_EQ(rubber.ops.back().kind, CanvasOp::Frame);
    EXPECT_EQ(std::make_pair(rubber.ops.back().x1, rubber.ops.back().y1), std::make_pair(px(40), px(10)));
    EXPECT_EQ(rubber.ops.back().x2 - rubber.ops.back().x1, board.grid.GridCellSize);
    board.pZororaMouseUp(ZororaButton::left, ctrl, px(40) + 2, px(12));
    EXPECT_EQ(model.AllNodesPair[1].P1(), (TGridPoint{10, 10}));
    EXPECT_EQ(model.AllNodesPair[1].P2(), (TGridPoint{40, 10}));
    EXPECT_EQ(model.AllNodesPairEdits[1], "1");
    EXPECT_EQ(model.AllNodesPair[1].editPos, (TGridPoint{25, 10}));

    // From the end of surface 1 the next segment is proposed 2.
    board.pZororaMouseDown(ZororaButton::left, ctrl, px(40), px(10));
    board.pZororaMouseMove(ctrl, px(40), px(20));
    board.pZororaMouseMove(ctrl, px(41), px(30));
    board.pZororaMouseUp(ZororaButton::left, ctrl, px(41), px(30));
    // Here 20 rows outweigh 1 column, so the segment is vertical and ends in column 40 although
    // the mouse was in 41.
    EXPECT_EQ(model.AllNodesPair[2].P2(), (TGridPoint{40, 30}));
    EXPECT_EQ(model.AllNodesPairEdits[2], "2");
}

TEST_F(BoardFixture, AltDragMakesAConePairPerpendicularToTheStart)
{
    addPair(model, 1, {10, 10}, {10, 30}, "7");  // vertical
    ZororaKeys alt{false, false, true};
    board.pZororaMouseDown(ZororaButton::left, alt, px(10), px(30));
    board.pZororaMouseMove(alt, px(15), px(35));
    board.pZororaMouseMove(alt, px(20) + 1, px(40) + 1);
    RecordingCanvas rubber;
    board.pZororaPaint(rubber);
    // The diagonal from the press point, and the cell under the mouse.
    ASSERT_GE(rubber.ops.size(), 2u);
    // The drag marks are painted last, so they are found by counting back from the end, whatever
    // segments and node boxes come before them.
    const CanvasOp diag = rubber.ops[rubber.ops.size() - 2], cell = rubber.ops.back();
    EXPECT_EQ(std::make_tuple(diag.x1, diag.y1, diag.x2, diag.y2),
              std::make_tuple(px(10), px(30), px(20) + 1, px(40) + 1));
    EXPECT_EQ(diag.colour, (TRgb{255, 0, 0}));
    EXPECT_EQ(std::make_pair(cell.x1, cell.y1), std::make_pair(px(20), px(40)));
    board.pZororaMouseUp(ZororaButton::left, alt, px(20), px(40));
    // Surface 7 is vertical, so the leg at the press point is horizontal and the second one
    // vertical, with the corner at (20, 30). The number after 7 is 8, carried by the legs as 1008
    // and 2008.
    EXPECT_EQ(model.AllNodesPair[2].P, (std::array<TGridPoint, 2>{TGridPoint{10, 30}, TGridPoint{20, 30}}));
    EXPECT_EQ(model.AllNodesPair[3].P, (std::array<TGridPoint, 2>{TGridPoint{20, 30}, TGridPoint{20, 40}}));
    EXPECT_EQ(model.AllNodesPairEdits[2], "1008");
    EXPECT_EQ(model.AllNodesPairEdits[3], "2008");
    EXPECT_EQ(model.AllNodesPair[3].surfType, surfType_CONESIDE);
    EXPECT_EQ(model.DispGrid[20][30], cSTAR);
}

TEST_F(BoardFixture, AFullBoardRefusesTheSegmentAndLeavesTheProjectUnmarked)
{
    // 300 short vertical segments in rows 0..4 fill every slot.
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        // Slot 101 starts the next band at x 0, y 3. Each segment takes two rows and the bands
        // start two rows apart, so no two segments share a node, and the drag in rows 40 to 50
        // touches none of them.
        const int x = (i - 1) % 100, y = 1 + 2 * ((i - 1) / 100);
        model.AllNodesPair[i].P = {TGridPoint{x, y}, TGridPoint{x, y + 1}};
    }
    ZororaKeys ctrl{true, false, false};
    board.pZororaMouseDown(ZororaButton::left, ctrl, px(10), px(40));
    board.pZororaMouseMove(ctrl, px(10), px(41));
    board.pZororaMouseMove(ctrl, px(10), px(50));
    board.pZororaMouseUp(ZororaButton::left, ctrl, px(10), px(50));
    // A refused release leaves lastReleaseDone false, and the count of 0 shows that the host was
    // not told of a change.
    EXPECT_FALSE(board.lastReleaseDone);
    EXPECT_EQ(host.edited, 0);
    ASSERT_GE(host.messages.size(), 1u);
    EXPECT_NE(host.messages.front().text.find("Превышена размерность связей"), std::string::npos);
}

TEST_F(BoardFixture, DragWithoutModifiersIsCancelled)
{
    ZororaKeys ctrl{true, false, false};
    board.pZororaMouseDown(ZororaButton::left, ctrl, px(10), px(10));
    // One move without keys drops the drag; holding Ctrl again at the release does not bring it
    // back.
    board.pZororaMouseMove({}, px(20), px(10));
    board.pZororaMouseUp(ZororaButton::left, ctrl, px(20), px(10));
    EXPECT_EQ(model.nonEmptyPairCount(), 0);
}

}  // namespace

namespace {

TEST_F(BoardFixture, CtrlShiftFieldDragMovesTheSegmentWithItsContacts)
{
    addPair(model, 1, {10, 50}, {10, 30}, "1");
    addPair(model, 2, {10, 30}, {40, 30}, "2", surfType_NORMAL, {20, 28});
    addPair(model, 3, {40, 30}, {40, 50}, "3");
    addPair(model, 4, {25, 30}, {25, 10}, "4");  // stands on surface 2
    const ZororaKeys cs{true, true, false};
    EXPECT_FALSE(board.EditMouseDown(ZororaButton::left, cs, px(20), px(28), 3, 4));
    // The field was grabbed at (3, 4), so it has moved by 14 and -25 px, to (214, 255), which is
    // cut down to node (21, 25).
    const auto to = board.EditMouseMove(cs, px(20), px(28), 3 + 14, 4 - 25);
    ASSERT_TRUE(to);
    EXPECT_EQ(*to, std::make_pair(px(21), px(25)));
    board.EditMouseUp(2, cs, to->first, to->second);
    EXPECT_EQ(model.AllNodesPair[2].editPos, (TGridPoint{21, 25}));
    // A horizontal segment moves by the vertical part of the drag only.
    EXPECT_EQ(model.AllNodesPair[2].P, (std::array<TGridPoint, 2>{TGridPoint{10, 27}, TGridPoint{40, 27}}));
    // The field rose 3 rows, from 28 to 25, so row 30 becomes 27. The ends that touch surface 2
    // follow it, even that of surface 4 in its middle, while the far ends stay, so the neighbours
    // change length.
    EXPECT_EQ(model.AllNodesPair[1].P2(), (TGridPoint{10, 27}));
    EXPECT_EQ(model.AllNodesPair[3].P1(), (TGridPoint{40, 27}));
    EXPECT_EQ(model.AllNodesPair[4].P1(), (TGridPoint{25, 27}));
    EXPECT_EQ(model.AllNodesPair[1].P1(), (TGridPoint{10, 50}));
    EXPECT_EQ(model.DispGrid[10][27], cSTAR);
    EXPECT_EQ(model.DispGrid[10][30], cNULL);
}

TEST_F(BoardFixture, ShiftClickOnAFieldAsksForTheBlankToggle)
{
    // true tells the caller to do the toggle. No drag is begun, so the move after it gives no
    // position.
    EXPECT_TRUE(board.EditMouseDown(ZororaButton::left, {false, true, false}, 0, 0, 1, 1));
    EXPECT_FALSE(board.EditTemplateMouseFlag);
    EXPECT_FALSE(board.EditMouseMove({true, false, false}, 0, 0, 5, 5));
}

}  // namespace
