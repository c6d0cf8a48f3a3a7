// drafting/tvl_zorora_board.cpp: the drafting board window's logic.
#include "drafting/tvl_zorora_board.h"

#include "drafting/tvl_zorora_sort.h"

#include <algorithm>
#include <cstdlib>

namespace tvl {

namespace {
constexpr TLineAttr kFramePen{1, TLineStyle::dot, DrawBoxColor};
constexpr TLineAttr kRubberCrossPen{1, TLineStyle::solid, TRgb{0, 0, 0}};
constexpr TLineAttr kRubberDiagPen{1, TLineStyle::solid, TRgb{255, 0, 0}};
}  // namespace

// Keeps a pixel point one cell away from the left and top edges and two cells away from the right
// and bottom edges. With a cell of 10 pixels the panel is 1000 by 660, so x ends up in 10..980 and
// y in 10..640.
void TZororaGrid::CheckAndSetBounds(int& x, int& y) const
{
    x = std::min(x, ixPixPanelmax - 2 * GridCellSize);
    y = std::min(y, iyPixPanelmax - 2 * GridCellSize);
    x = std::max(x, GridCellSize);
    y = std::max(y, GridCellSize);
}

// Cell size is the smaller of the two whole-number quotients, so the full grid fits the form in
// both directions, with minGridCellSize as the floor. A form of 1250 by 700 gives 12 and 10, hence
// a cell of 10 if the floor is not above that. The panel size follows from the cell, so all three
// fields must change together.
int TZororaGrid::ReCalcGridSize(int formWidth, int formHeight)
{
    GridCellSize = std::max(minGridCellSize, std::min(formWidth / minGridxSize, formHeight / minGridySize));
    ixPixPanelmax = GridCellSize * minGridxSize;
    iyPixPanelmax = GridCellSize * minGridySize;
    return GridCellSize;
}

// --- painting --------------------------------------------------------------------------------------

void TZororaBoard::DrawBox(ZororaCanvas& c, int x, int y, TRgb colour)
{
    const int G = grid.GridCellSize;
    c.fillRect(x - kNodeBoxMargin, y - kNodeBoxMargin, x + G + kNodeBoxMargin, y + G + kNodeBoxMargin, colour);
}

// The dotted frame is painted again after each segment, so a line that crosses the border does not
// leave a gap in it.
void TZororaBoard::DrawLinkLineBetweenNode(ZororaCanvas& c, int x1, int y1, int x2, int y2, const TLineAttr& a)
{
    c.line(x1, y1, x2, y2, a);
    const int G = grid.GridCellSize;
    c.frameRect(G, G, grid.ixPixPanelmax - G, grid.iyPixPanelmax - G, kFramePen);
}

void TZororaBoard::drawLine(ZororaCanvas& c, const TNodesLink& p, const TLineAttr& a)
{
    DrawLinkLineBetweenNode(c, grid.GetPixGrid(p.P1().X), grid.GetPixGrid(p.P1().Y), grid.GetPixGrid(p.P2().X),
                            grid.GetPixGrid(p.P2().Y), a);
}

// Draws pair i and, for two cone sides that follow each other in the sort order, the diagonal
// between them. It reads sort.keyIndArr, so the order must be up to date before the call.
void TZororaBoard::DrawOneNodesLink(ZororaCanvas& c, int i, int kind)
{
    if (i < 1 || i > maxNodesPairCount) {
        m_model.ZororaError("DrawOneNodesLink inode");
        return;
    }
    const TNodesLink& p = m_model.AllNodesPair[i];
    // Three kinds override the stored one: erase, error and show-line. With another value, such as
    // surfType_NORMAL from DrawAllLinkViaNodes, the pair is drawn by its own surfType.
    const int drawKind =
        (kind == surfType_ERASE || kind == surfType_ERROR || kind == surfType_SHOWLINE) ? kind : p.surfType;
    drawLine(c, p, GetLineAttrViaSurfType(drawKind));
    if (drawKind != surfType_CONESIDE) {
        LastConeSideNodeIndex = 0;
        return;
    }
    // This pair was the second side of the diagonal drawn last, so it must not start a new one.
    // With four cone sides in the order 4, 5, 6, 7, pair 4 draws the diagonal with 5, pair 5
    // clears the index, and pair 6 starts again with 7.
    if (LastConeSideNodeIndex == i) {
        LastConeSideNodeIndex = 0;
        return;
    }
    const auto& keys = m_model.sort.keyIndArr;
    int pos = 0;
    for (int k = 1; k <= maxNodesPairCount && pos == 0; ++k)
        if (keys[k] == i) pos = k;
    // Position 0 means the pair is not in the sort order. The last position has no successor, and
    // reading keys[pos + 1] there would run past the array.
    if (pos == 0 || pos == maxNodesPairCount) return;
    const int b = keys[pos + 1];
    if (b == 0 || m_model.AllNodesPair[b].surfType != surfType_CONESIDE) return;
    const auto diag = GetNodePairsDiag(p, m_model.AllNodesPair[b]);
    if (!diag) {
        m_model.ZororaError("DrawOneNodesLink diagP");
        return;
    }
    drawLine(c, *diag, GetLineAttrViaSurfType(surfType_CONESIDEDIAG));
    LastConeSideNodeIndex = b;
}

// Sorts first, because the cone diagonals depend on the neighbours in keyIndArr; a paint therefore
// refreshes the model's sort arrays. Pairs listed in errNodes are drawn a second time in the error
// style, on top of their normal line.
void TZororaBoard::DrawAllLinkViaNodes(ZororaCanvas& c)
{
    const int n = SortAllNodes(m_model, m_model.CurrentNodesSortMode, false);
    for (int k = 1; k <= n; ++k)
        if (m_model.sort.keyIndArr[k] != 0) DrawOneNodesLink(c, m_model.sort.keyIndArr[k], surfType_NORMAL);
    for (int j = 1; j <= m_model.sort.errNodes[0]; ++j)
        drawLine(c, m_model.AllNodesPair[m_model.sort.errNodes[j]], GetLineAttrViaSurfType(surfType_ERROR));
}

// Nothing is drawn here: the pair is kept until the next pZororaPaint shows it.
void TZororaBoard::DrawOneNodesLinkERROR(const TNodesLink& pair) { m_errorLine = pair; }

// Paints from back to front: panel, node boxes, segments, highlighted segment, error line, rubber
// figure. Moving the fill later would wipe out what was painted before it.
void TZororaBoard::pZororaPaint(ZororaCanvas& c)
{
    const int G = grid.GridCellSize;
    c.fillRect(0, 0, grid.ixPixPanelmax, grid.iyPixPanelmax, kPanelColour);
    // Both bounds are inclusive because the grid has 101 columns and 67 rows of nodes.
    for (int x = 0; x <= minGridxSize; ++x)
        for (int y = 0; y <= minGridySize; ++y)
            if (m_model.DispGrid[x][y] == cSTAR) DrawBox(c, x * G, y * G, DrawBoxColor);
    DrawAllLinkViaNodes(c);
    if (highlighted >= 1 && highlighted <= maxNodesPairCount && !IsNodeEmpty(m_model.AllNodesPair[highlighted]))
        drawLine(c, m_model.AllNodesPair[highlighted], GetLineAttrViaSurfType(surfType_SHOWLINE));
    if (m_errorLine) {
        drawLine(c, *m_errorLine, GetLineAttrViaSurfType(surfType_ERROR));
        m_errorLine.reset();  // drawn once more, then forgotten
    }
    drawRubber(c);
}

void TZororaBoard::drawRubber(ZororaCanvas& c)
{
    // The rubber figure is painted over the picture at every paint rather than inverted into it.
    if (!IsDown || firstIsDown || drawAuxLineMode == TdrawAuxLineMode::noAuxLine) return;
    if (drawAuxLineMode == TdrawAuxLineMode::crossAuxLine)
        _drawcrossViaMouseMove(c, MouseRect.Right, MouseRect.Bottom);
    else
        _drawDiagViaMouseMove(c, MouseRect.Right, MouseRect.Bottom);
}

// The crosshair follows the mouse itself, while the small box shows the node on the dominant axis
// where the segment would end.
void TZororaBoard::_drawcrossViaMouseMove(ZororaCanvas& c, int X, int Y)
{
    c.line(X, 0, X, grid.iyPixPanelmax, kRubberCrossPen);
    c.line(0, Y, grid.ixPixPanelmax, Y, kRubberCrossPen);
    _drawBoxPlaceViaMouseMove(c, X, Y, true);
}

void TZororaBoard::_drawDiagViaMouseMove(ZororaCanvas& c, int X, int Y)
{
    c.line(MouseRect.Left, MouseRect.Top, X, Y, kRubberDiagPen);
    _drawBoxPlaceViaMouseMove(c, X, Y, false);
}

// With ChangePosOnXYaxes the box is moved onto the axis with the larger travel, the same test that
// pZororaMouseUp applies. From a press at (100,100) with the mouse at (180,130), 80 exceeds 30 and
// the box goes to (180,100). Equal distances count as vertical.
void TZororaBoard::_drawBoxPlaceViaMouseMove(ZororaCanvas& c, int X, int Y, bool ChangePosOnXYaxes)
{
    if (!ChangePosOnXYaxes)
        DrawRect(c, X, Y);
    else if (std::abs(X - MouseRect.Left) > std::abs(Y - MouseRect.Top))
        DrawRect(c, MouseRect.Right, MouseRect.Top);
    else
        DrawRect(c, MouseRect.Left, MouseRect.Bottom);
}

void TZororaBoard::DrawRect(ZororaCanvas& c, int ixPix, int iyPix)
{
    const int G = grid.GridCellSize;
    c.frameRect(grid.GetGrid(ixPix), grid.GetGrid(iyPix), grid.GetGrid(ixPix) + G, grid.GetGrid(iyPix) + G,
                kRubberCrossPen);
}

// --- nodes -----------------------------------------------------------------------------------------

void TZororaBoard::SetBoxOnOffViaMouseCoord(int x, int y, bool setFlag)
{
    if (!TZororaGrid::CheckGridLimits(x, y)) return;
    m_model.DispGrid[x][y] = setFlag ? cSTAR : cNULL;
}

// Takes pixels. The flags (true, false) set the box whatever was there and keep its segments;
// (false, true) clears the box and removes the segments found at the node; (false, false) toggles.
// Answers 0 when the point is off the grid.
int TZororaBoard::MakeOrEraseBoxViaMouseCoord(int xPix, int yPix, bool setFlag, bool onlyClean)
{
    const int x = grid.GetAdr(xPix), y = grid.GetAdr(yPix);
    if (!TZororaGrid::CheckGridLimits(x, y)) {
        m_model.ZororaError("MakeOrEraseBox");
        return 0;
    }
    char& mark = m_model.DispGrid[x][y];
    // Clearing the mark first forces the branch below that sets it, so a press on an existing box
    // does not erase the segments joined there.
    if (setFlag) mark = cNULL;
    if (mark == cSTAR || onlyClean) {
        mark = cNULL;
        EraseAllNodeLinks(x, y);
        statusHint = ZORORA_BOXHINTSTRCOMMON;
    } else {
        mark = cSTAR;
        statusHint = ZORORA_BOXHINTSTR;
    }
    return 1;
}

void TZororaBoard::EraseAllNodeLinks(int x, int y)
{
    // Each round removes one pair, since several may meet at a node. The round limit ends the loop
    // even if the look-up went on finding a pair.
    for (int round = 0; round <= maxNodesPairCount; ++round) {
        const int c = m_model.FindOneNode(x, y);
        if (c == 0) break;
        m_model.EraseEditField(c);
        m_model.AllNodesPair[c] = TNodesLink{};
        // A slot can be filled again later, and a stale index would then highlight an unrelated
        // segment.
        if (highlighted == c) highlighted = 0;
    }
}

// --- keyboard and wheel ----------------------------------------------------------------------------

bool TZororaBoard::IsZororaSetMoveable(ZororaArrow key) const
{
    const auto& g = m_model.DispGrid;
    switch (key) {
    case ZororaArrow::left:
        for (int y = 0; y <= minGridySize; ++y)
            if (g[0][y] == cSTAR) return false;
        return true;
    case ZororaArrow::right:
        for (int y = 0; y <= minGridySize; ++y)
            if (g[minGridxSize][y] == cSTAR) return false;
        return true;
    case ZororaArrow::up:
        for (int x = 0; x <= minGridxSize; ++x)
            if (g[x][0] == cSTAR) return false;
        return true;
    case ZororaArrow::down:
        // Downward the last two rows both block, so a box can reach row 65 by this move but not
        // row 66.
        for (int x = 0; x <= minGridxSize; ++x)
            if (g[x][minGridySize - 1] == cSTAR || g[x][minGridySize] == cSTAR) return false;
        return true;
    }
    return true;
}

// Shifts boxes, segment ends and number fields by the same number of nodes. Coordinates of the
// pairs are not clamped, so the caller has to ask IsZororaSetMoveable first, as FormKeyDown does.
void TZororaBoard::MoveZororaSet(int dx, int dy)
{
    // The marks are built in a fresh, zeroed grid; shifting in place could overwrite marks that
    // have not been read yet.
    decltype(m_model.DispGrid) moved{};
    for (int x = 0; x <= minGridxSize; ++x)
        for (int y = 0; y <= minGridySize; ++y)
            if (m_model.DispGrid[x][y] == cSTAR && TZororaGrid::CheckGridLimits(x + dx, y + dy))
                moved[x + dx][y + dy] = cSTAR;
    m_model.DispGrid = moved;
    SortAllNodes(m_model, m_model.CurrentNodesSortMode, true);
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        TNodesLink& p = m_model.AllNodesPair[i];
        if (IsNodeEmpty(p)) continue;
        for (TGridPoint* q : {&p.P[0], &p.P[1], &p.editPos}) {
            q->X += dx;
            q->Y += dy;
        }
    }
}

// Answers true when the move was made, and false when Ctrl is not held or a box at the edge blocks
// the direction.
bool TZororaBoard::FormKeyDown(ZororaArrow key, bool ctrl)
{
    if (!ctrl || !IsZororaSetMoveable(key)) return false;
    switch (key) {
    case ZororaArrow::left: MoveZororaSet(-1, 0); break;
    case ZororaArrow::right: MoveZororaSet(1, 0); break;
    case ZororaArrow::up: MoveZororaSet(0, -1); break;
    case ZororaArrow::down: MoveZororaSet(0, 1); break;
    }
    return true;
}

int TZororaBoard::pZororaMouseWheel(int delta)
{
    // Reduces the wheel travel to its sign, so a delta of 240 changes the font by one step just as
    // 120 does, and 0 leaves it alone.
    const int step = (delta > 0) - (delta < 0);
    EditFontSize = std::clamp(EditFontSize + step, zorora::minEditTemplateFontSize, zorora::maxEditTemplateFontSize);
    return EditFontSize;
}

// --- mouse drawing ---------------------------------------------------------------------------------

TZororaBoard::PressResult TZororaBoard::pZororaMouseDown(ZororaButton b, ZororaKeys k, int X, int Y)
{
    PressResult r;
    ctrlKEYstatus = k.ctrl;
    drawAuxLineMode = TdrawAuxLineMode::noAuxLine;
    grid.CheckAndSetBounds(X, Y);
    IsDown = true;
    MouseRect = {X, Y, X, Y};
    int ix = grid.GetAdr(X), iy = grid.GetAdr(Y);
    // The look-up takes ix and iy by reference, so the code below must use them as they stand
    // after the call.
    const int iNode = m_model.FindOneNode_and_ContactPoint(ix, iy);
    currSurfID = kNoFieldSurfID;
    // A segment drawn from an existing one proposes the next number with the cone category
    // removed: from 2005 and a step of 1 comes 6. Without a pair or a field the proposal stays at
    // -777, meaning none.
    if (iNode != 0 && m_model.AllNodesPairEdits[iNode])
        currSurfID = GetPuresurfID(m_model.GetsurfIDfromNode(iNode)) + m_model.ZororaSurfIDstep;

    if (b == ZororaButton::left && k.ctrl) {
        m_model.MakeVirtualNode(ix, iy, FirstNode);
        X = grid.GetPixGrid(ix);
        Y = grid.GetPixGrid(iy);
        // The start is reset to the snapped node, so the axis test on release measures from the
        // node and not from the raw mouse point. The same point goes back in r.warp.
        MouseRect = {X, Y, X, Y};
        r.warp = {X, Y};
        MakeOrEraseBoxViaMouseCoord(X, Y, true, false);
        xFirstNodeRound = X;
        yFirstNodeRound = Y;
        firstIsDown = true;
    } else if (b == ZororaButton::left && k.alt) {
        // Remembers a pair already at the start node; its direction later decides where the corner
        // of a cone is placed.
        iDiagNode1 = m_model.FindOneNode(ix, iy);
        m_model.MakeVirtualNode(ix, iy, FirstNode);
        MakeOrEraseBoxViaMouseCoord(X, Y, true, false);
        firstIsDown = true;
    } else if (b == ZororaButton::right) {
        r.openPopup = true;
    } else {
        MakeOrEraseBoxViaMouseCoord(X, Y, false, true);
        firstIsDown = false;
    }
    return r;
}

void TZororaBoard::pZororaMouseMove(ZororaKeys k, int X, int Y)
{
    if (!IsDown) return;
    // Letting go of both keys during the drag cancels the gesture: with IsDown false, the release
    // returns early and stores no segment.
    if (!k.ctrl && !k.alt) {
        drawAuxLineMode = TdrawAuxLineMode::noAuxLine;
        IsDown = false;
        return;
    }
    // An event without real movement must not use up firstIsDown or change the mode.
    if (X == MouseRect.Right && Y == MouseRect.Bottom) return;
    drawAuxLineMode = (k.ctrl && !k.shift) ? TdrawAuxLineMode::crossAuxLine : TdrawAuxLineMode::diagAuxLine;
    // The first real move after the press just clears the flag and leaves MouseRect at the start;
    // the rubber figure follows from the next move on.
    if (firstIsDown) {
        firstIsDown = false;
        return;
    }
    MouseRect.Right = X;
    MouseRect.Bottom = Y;
}

// Turns the model's nodePair into a stored segment with a number field at its middle. The slot has
// to exist before the field, which is addressed by the slot's index. On failure nodePair is left
// as it was.
bool TZororaBoard::storeSegment()
{
    const int inode = m_model.MakeLinkViaNodes(m_model.nodePair);
    if (inode == 0) {
        m_model.ZororaError("pZororaMouseUp CTRL");
        return false;
    }
    m_model.MakeEditField(inode, m_model.Get_surf_ID_fromNodeLinks(currSurfID), surfType_NORMAL, NOVAL, NOVAL);
    m_model.nodePair = emptyNodePair;
    return true;
}

// Runs at the end of a completed release. pZororaMouseUp clears lastReleaseDone on entry, so its
// early returns leave it false.
void TZororaBoard::finishRelease()
{
    lastReleaseDone = true;
    m_model.host().markProjectEdited();
}

// Ends the gesture. Ctrl stores one segment; Alt stores one segment if the ends share a row or
// column, and otherwise two cone sides that meet at a corner.
void TZororaBoard::pZororaMouseUp(ZororaButton b, ZororaKeys k, int X, int Y)
{
    lastReleaseDone = false;
    if (!IsDown) return;
    IsDown = false;
    drawAuxLineMode = TdrawAuxLineMode::noAuxLine;
    if (b == ZororaButton::left && k.ctrl) {
        int ex = X, ey = Y;
        // Without Shift the end is pulled onto the row or column of the snapped first node, which
        // makes the segment exactly horizontal or vertical. With Shift the slope is free.
        if (!k.shift) {
            if (std::abs(X - MouseRect.Left) > std::abs(Y - MouseRect.Top)) {
                ex = MouseRect.Right;
                ey = yFirstNodeRound;
            } else {
                ex = xFirstNodeRound;
                ey = MouseRect.Bottom;
            }
        }
        grid.CheckAndSetBounds(ex, ey);
        const int ix = grid.GetAdr(ex), iy = grid.GetAdr(ey);
        MakeOrEraseBoxViaMouseCoord(grid.GetPixGrid(ix), grid.GetPixGrid(iy), true, false);
        const TNodesLink p = m_model.MakeVirtualNode(ix, iy, SecondNode);
        // A segment of zero length is dropped here, before a slot or a number is used for it.
        if (p.P1() == p.P2() || !storeSegment()) return;
    } else if (b == ZororaButton::left && k.alt) {
        int ex = X, ey = Y;
        grid.CheckAndSetBounds(ex, ey);
        MakeOrEraseBoxViaMouseCoord(ex, ey, true, false);
        const int ix = grid.GetAdr(ex), iy = grid.GetAdr(ey);
        const TNodesLink p = m_model.MakeVirtualNode(ix, iy, SecondNode);
        // Must come before the new pairs are stored, or the search could find one of them instead
        // of the segment that was already there.
        iDiagNode2 = m_model.FindOneNode(ix, iy);
        if (p.P1() == p.P2()) return;
        if (p.P1().X == p.P2().X || p.P1().Y == p.P2().Y) {
            if (!storeSegment()) return;
        } else {
            // The corner of the two legs. For ends (10,20) and (30,40) it is (30,20) or (10,40).
            // The pair at the start node decides first, then the one at the end node; a direction
            // code of 0 makes the leg at that node horizontal, another code makes it vertical.
            // With no neighbour the first leg is horizontal.
            TGridPoint C{p.P2().X, p.P1().Y};
            if (iDiagNode1 != 0)
                C = GetIntNodesDir(m_model.AllNodesPair[iDiagNode1]) == 0 ? TGridPoint{p.P2().X, p.P1().Y}
                                                                          : TGridPoint{p.P1().X, p.P2().Y};
            else if (iDiagNode2 != 0)
                C = GetIntNodesDir(m_model.AllNodesPair[iDiagNode2]) == 0 ? TGridPoint{p.P1().X, p.P2().Y}
                                                                          : TGridPoint{p.P2().X, p.P1().Y};
            TNodesLink side1 = p, side2 = p;
            side1.P = {p.P1(), C};
            side2.P = {C, p.P2()};
            const int i1 = m_model.MakeLinkViaNodes(side1);
            if (i1 == 0) {
                m_model.ZororaError("pZororaMouseUp ALT1");
                return;
            }
            // The number is settled once for both sides. Asking again after the first field exists
            // would find it in use and give the second side another one. From 6 the sides become
            // 1006 and 2006, which share the pure number 6.
            currSurfID = readInt32(m_model.Get_surf_ID_fromNodeLinks(currSurfID)).value_or(1);
            m_model.MakeEditField(i1, std::to_string(currSurfID + 1000), surfType_CONESIDE, NOVAL, NOVAL);
            const int i2 = m_model.MakeLinkViaNodes(side2);
            if (i2 == 0) {
                m_model.ZororaError("pZororaMouseUp ALT2");
                return;
            }
            m_model.MakeEditField(i2, std::to_string(currSurfID + 2000), surfType_CONESIDE, NOVAL, NOVAL);
            if (TZororaGrid::CheckGridLimits(C.X, C.Y)) m_model.DispGrid[C.X][C.Y] = cSTAR;
            m_model.nodePair = emptyNodePair;
        }
    }
    finishRelease();
}

// Shifts segment i across the grid and takes the ends of touching segments along, so that joints
// stay closed. dx and dy are pixels, and just one of them is used, depending on the segment's
// direction.
void TZororaBoard::MoveSegments(int i, int dx, int dy)
{
    using C = TNodesPairContactType90;
    if (i < 1 || i > maxNodesPairCount || IsNodeEmpty(m_model.AllNodesPair[i])) return;
    TNodesLink& pi = m_model.AllNodesPair[i];
    // A copy with its ends ordered left to right, or top to bottom for a vertical segment. It
    // serves the comparisons; the stored order of the ends in pi is not changed.
    TNodesLink ordered = pi;
    if (ordered.P2().X < ordered.P1().X || (ordered.P2().X == ordered.P1().X && ordered.P2().Y < ordered.P1().Y))
        std::swap(ordered.P[0], ordered.P[1]);
    constexpr int kMaxContacts = 20;
    // Ends are collected as pointers into the fixed pair table and moved after the search, so
    // every contact is tested against the unmoved positions.
    std::vector<TGridPoint*> arrPPP;
    bool haveNext = false, havePrev = false;
    for (int j = 1; j <= maxNodesPairCount && static_cast<int>(arrPPP.size()) < kMaxContacts; ++j) {
        if (j == i || IsNodeEmpty(m_model.AllNodesPair[j])) continue;
        TNodesLink& pj = m_model.AllNodesPair[j];
        const C c = GetNodesPairContactType90(pi, pj, true);
        auto touchingEnd = [&]() -> TGridPoint* {
            return (pj.P1() == ordered.P1() || pj.P1() == ordered.P2()) ? &pj.P[0] : &pj.P[1];
        };
        if (c == C::npctABBC || c == C::npctABCB) {
            // At most one neighbour is taken for each of the two contact groups; further pairs of
            // the same group stay where they are.
            if (!haveNext) arrPPP.push_back(touchingEnd());
            haveNext = true;
        } else if (c == C::npctBABC || c == C::npctBACB) {
            if (!havePrev) arrPPP.push_back(touchingEnd());
            havePrev = true;
        } else if (c == C::npctTtype12 || c == C::npctTtype21) {
            const bool horizontal = ordered.P1().Y == ordered.P2().Y;
            for (TGridPoint& e : pj.P) {
                // Strictly inside: an end of the other pair that rests on this segment moves with
                // it. If instead this segment's end rests on the other pair, no such end is found
                // and the other pair stays.
                const bool inside = horizontal
                                        ? (e.Y == ordered.P1().Y && ordered.P1().X < e.X && e.X < ordered.P2().X)
                                        : (e.X == ordered.P1().X && std::min(ordered.P1().Y, ordered.P2().Y) < e.Y &&
                                           e.Y < std::max(ordered.P1().Y, ordered.P2().Y));
                if (inside) {
                    arrPPP.push_back(&e);
                    break;
                }
            }
        }
    }
    const int dir = GetIntNodesDir(pi);
    if (dir < 0) return;
    const int d = dir == 0 ? grid.GetAdr(dx) : grid.GetAdr(dy);
    auto shift = [&](TGridPoint& q) {
        // The mark at the old place is cleared before the coordinate changes, since the old
        // position is lost afterwards.
        SetBoxOnOffViaMouseCoord(q.X, q.Y, false);
        (dir == 0 ? q.X : q.Y) += d;
    };
    for (TGridPoint& e : pi.P) shift(e);
    for (TGridPoint* q : arrPPP) {
        shift(*q);
        SetBoxOnOffViaMouseCoord(q->X, q->Y, true);
    }
    // The segment's own marks are set last, because shifting a neighbour clears the mark at its
    // old place, which may be where this segment now ends.
    for (TGridPoint& e : pi.P) SetBoxOnOffViaMouseCoord(e.X, e.Y, true);
}

// Ctrl with the left button starts dragging the number field and answers false; another press ends
// the drag state and answers whether Shift is held. The field's start position serves EditMouseUp,
// the mouse position EditMouseMove.
bool TZororaBoard::EditMouseDown(ZororaButton b, ZororaKeys k, int fieldLeft, int fieldTop, int mouseX, int mouseY)
{
    if (b == ZororaButton::left && k.ctrl) {
        EditTemplateMouseFlag = true;
        Xe0 = fieldLeft;
        Ye0 = fieldTop;
        X0 = mouseX;
        Y0 = mouseY;
        return false;
    }
    EditTemplateMouseFlag = false;
    return k.shift;
}

// Answers the new top-left corner in pixels, kept within the bounds and set on a multiple of the
// cell size, or nothing when no drag is under way or Ctrl was released.
std::optional<std::pair<int, int>> TZororaBoard::EditMouseMove(ZororaKeys k, int fieldLeft, int fieldTop, int mouseX,
                                                               int mouseY)
{
    if (!EditTemplateMouseFlag || !k.ctrl) return std::nullopt;
    int x = fieldLeft + mouseX - X0, y = fieldTop + mouseY - Y0;
    grid.CheckAndSetBounds(x, y);
    return std::make_pair(grid.GetAdr(x) * grid.GridCellSize, grid.GetAdr(y) * grid.GridCellSize);
}

void TZororaBoard::EditMouseUp(int i, ZororaKeys k, int fieldLeft, int fieldTop)
{
    if (i < 1 || i > maxNodesPairCount) return;
    // The field's position is stored in nodes, not pixels. MoveSegments leaves editPos alone, so
    // the place set here survives the move below.
    m_model.AllNodesPair[i].editPos = {grid.GetAdr(fieldLeft), grid.GetAdr(fieldTop)};
    EditTemplateMouseFlag = false;
    // With Ctrl and Shift the segment follows its field by the whole distance dragged since
    // EditMouseDown.
    if (k.ctrl && k.shift) MoveSegments(i, fieldLeft - Xe0, fieldTop - Ye0);
}

// Removes the pair and its field but leaves the node boxes at both ends, so new segments can still
// be drawn from them.
void TZororaBoard::pupDeleteNodesLinkClick(int inode)
{
    if (inode < 1 || inode > maxNodesPairCount) return;
    m_model.EraseEditField(inode);
    m_model.AllNodesPair[inode] = TNodesLink{};
    if (highlighted == inode) highlighted = 0;
    m_model.host().markProjectEdited();
}

// The kind is stored as given, without a check of its value, and the number in the field stays the
// same.
void TZororaBoard::SetSurfAsDefinedType(int inode, int surfDefinedType)
{
    if (inode < 1 || inode > maxNodesPairCount) return;
    m_model.AllNodesPair[inode].surfType = surfDefinedType;
    m_model.host().markProjectEdited();
}

}  // namespace tvl
