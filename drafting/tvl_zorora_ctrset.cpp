// drafting/tvl_zorora_ctrset.cpp: the contour-line set taken from the calculated contour.
#include "drafting/tvl_zorora_ctrset.h"

#include "drafting/tvl_zorora_sort.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace tvl {

namespace {
// Collects contour lines one at a time, cleans them up per contour and fits them to the drafting
// board as numbered pairs. The calls build on one another: reset, add lines, normalise, then
// rebuild. Adding fills the line list and the parallel arrays of surface and contour numbers;
// normalising drops temporary lines and rounds the rest to grid nodes; rebuilding scales, closes
// and flips those nodes and hands them to the board. The shared line count inodeAdd ties the steps
// together. Line k sits at k in the 1-based arrays but at k - 1 in the line list.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }
int sign(int v) { return (v > 0) - (v < 0); }
}  // namespace

bool TZororaCtrSet::CheckZororaSetreadyToLoad(std::string_view updateModeOption)
{
    if (updateModeOption == "0") return false;
    if (m_model.nonEmptyPairCount() > 0) return false;
    // An empty board makes the sort return 0 in either mode, so this passes. The sort still runs
    // with warnings on: in contour mode a blank description raises its message here. It also
    // resets the model's sort state.
    return SortAllNodes(m_model, m_model.CurrentNodesSortMode, true) == 0;
}

void TZororaCtrSet::SetLoadCTRlineToZororaSet()
{
    // The line list itself is not touched here; the first line added while the count is 0
    // reallocates it.
    inodeAdd = 0;
    linesRefused = 0;
    _surfArr.fill(0);
    _ctrArr.fill(0);
    needLoadCTRlineToZororaSet = true;
}

void TZororaCtrSet::setFrameCTRlineToZororaSet(double xmax, double ymax, bool ClearNodeAdd)
{
    xmaxAdd = roundEven(xmax);
    ymaxAdd = roundEven(ymax);
    // With the count back at 0 the next added line starts a new set; false changes the frame
    // alone.
    if (ClearNodeAdd) inodeAdd = 0;
}

void TZororaCtrSet::AddCTRlineToZororaSet(int sID, int surfType, int sAttr, int sContour_ID, double x1, double y1,
                                          double x2, double y2)
{
    int kind = 0;
    if (sAttr == kCtrAttrContour) {
        kind = surfType == kCtrFileAxisType ? surfType_AXE : surfType_NORMAL;
    } else if (sAttr == kCtrAttrConeContour) {
        kind = surfType_CONESIDE;
    } else if (sAttr == kCtrAttrTemporary) {
        // A temporary line is taken once per contour and surface: contour 2 with surface 15 gives
        // key 215, and a second line with that key is dropped. Once the key list is full, new keys
        // are no longer remembered but their lines are still taken.
        const int key = sContour_ID * 100 + sID;
        if (std::find(arrTemporarySurf.begin(), arrTemporarySurf.end(), key) != arrTemporarySurf.end()) return;
        if (static_cast<int>(arrTemporarySurf.size()) < kTemporaryKeysMax) arrTemporarySurf.push_back(key);
        kind = surfType_TEMPORARY;
    } else {
        return;
    }
    // The layer lookup comes after the attribute test, so 200 or 400 replaces whatever kind was
    // chosen above.
    if (ISITXTO_COAT) {
        const int layer = ISITXTO_COAT(sID);
        if (layer == 200) kind = surfType_XTO;
        if (layer == 400) kind = surfType_COAT;
    }
    // A refused line is counted, so the caller can tell that the set is incomplete.
    if (inodeAdd >= maxNodesPairCount) {
        ++linesRefused;
        return;
    }
    if (inodeAdd == 0) LoadedMainContourList.assign(SurfListsize, T2FloatPoints{});
    LoadedMainContourList[inodeAdd] = {{static_cast<float>(x1), static_cast<float>(y1)},
                                       {static_cast<float>(x2), static_cast<float>(y2)}};
    // The count moves on between the two writes because the list is 0-based and the board arrays
    // are 1-based.
    ++inodeAdd;
    m_model.AllNodesPair[inodeAdd].surfType = kind;
    _surfArr[inodeAdd] = sID;
    _ctrArr[inodeAdd] = sContour_ID;
}

void TZororaCtrSet::QQQAddDIM_XTO_COAT_lineToZororaSet(int surfID, int iDTYPE)
{
    for (int k = 1; k <= inodeAdd; ++k) {
        if (_surfArr[k] != surfID) continue;
        if (iDTYPE == 200) m_model.AllNodesPair[k].surfType = surfType_XTO;
        if (iDTYPE == 400) m_model.AllNodesPair[k].surfType = surfType_COAT;
        // The first line with this surface number is the one that changes; later lines with the
        // same number keep their kind.
        return;
    }
}

bool TZororaCtrSet::Prepare_NormalizeCTRviaMinZORORAcell()
{
    if (inodeAdd == 0) return false;
    for (int start = 1; start <= inodeAdd;) {
        int end = start;
        while (end < inodeAdd && _ctrArr[end + 1] == _ctrArr[start]) ++end;
        TContourList run(LoadedMainContourList.begin() + (start - 1), LoadedMainContourList.begin() + end);
        TNormalizeCTR normalize([this](const std::string& caption, const std::string& text) {
            m_model.host().plainMessage(caption, text);
        });
        normalize.NormalizeSurfsListCTR(run, kZororaMinSurfLength);
        std::copy(run.begin(), run.end(), LoadedMainContourList.begin() + (start - 1));
        start = end + 1;
    }
    // Temporary lines go only now, so they still take part in normalising. The arrays are packed
    // in place: kept never passes k, so no unread line is overwritten.
    int kept = 0;
    for (int k = 1; k <= inodeAdd; ++k) {
        if (m_model.AllNodesPair[k].surfType == surfType_TEMPORARY) continue;
        ++kept;
        LoadedMainContourList[kept - 1] = LoadedMainContourList[k - 1];
        m_model.AllNodesPair[kept].surfType = m_model.AllNodesPair[k].surfType;
        _surfArr[kept] = _surfArr[k];
        _ctrArr[kept] = _ctrArr[k];
    }
    for (int k = kept + 1; k <= inodeAdd; ++k) {
        m_model.AllNodesPair[k] = TNodesLink{};
        _surfArr[k] = 0;
        _ctrArr[k] = 0;
    }
    // The count must be updated before the frame is measured, because the measuring loop runs over
    // inodeAdd lines.
    inodeAdd = kept;
    Prepare_NormalizeCTRviaZORORAxyScales();
    for (int k = 1; k <= kept; ++k) {
        const T2FloatPoints& l = LoadedMainContourList[k - 1];
        m_model.AllNodesPair[k].P = {TGridPoint{GetTransZororaCoordX(l.p1.x), GetTransZororaCoordY(l.p1.y)},
                                     TGridPoint{GetTransZororaCoordX(l.p2.x), GetTransZororaCoordY(l.p2.y)}};
    }
    arrTemporarySurf.clear();
    return true;
}

void TZororaCtrSet::Prepare_NormalizeCTRviaZORORAxyScales()
{
    // Starting from 0 keeps the frame from going negative; a set lying wholly at negative x gives
    // 0, which the rebuild replaces.
    float xmax = 0, ymax = 0;
    for (int k = 0; k < inodeAdd; ++k) {
        const T2FloatPoints& l = LoadedMainContourList[std::size_t(k)];
        xmax = std::max({xmax, l.p1.x, l.p2.x});
        ymax = std::max({ymax, l.p1.y, l.p2.y});
    }
    setFrameCTRlineToZororaSet(xmax, ymax, false);
}

bool TZororaCtrSet::fail()
{
    // The constant false lets the rebuild warn, clear the board and leave in one statement.
    m_model.host().warning(kZororaCaption, kRegenerationWarning);
    m_model.ResetSemantic(true);
    return false;
}

bool TZororaCtrSet::RebuildCTRlineToZororaSet(bool No_Close_Last_Surf, bool stretch)
{
    const int n = inodeAdd;
    if (n == 0) return true;
    auto& A = m_model.AllNodesPair;
    // Contact and direction of pair 1 are read before scaling, since truncation can collapse the
    // pair and hide both.
    const int ilnk = m_model.FindTouchContactViaNodes(A[1], 2, n);
    const int idir = GetIntNodesDir(A[1]);

    int xmin = INT_MAX, ymin = INT_MAX;
    for (int k = 1; k <= n; ++k)
        for (const TGridPoint& p : A[k].P) {
            xmin = std::min(xmin, p.X);
            ymin = std::min(ymin, p.Y);
        }
    for (int k = 1; k <= n; ++k)
        for (TGridPoint& p : A[k].P) {
            p.X -= xmin;
            p.Y -= ymin;
        }
    // A frame without positive size takes the distance of the lowest coordinate from 0, or 1 as a
    // last resort, so the divisions below never meet 0. With x from -50 to 0 the frame becomes 50.
    if (xmaxAdd <= 0) xmaxAdd = std::abs(xmin);
    if (ymaxAdd <= 0) ymaxAdd = std::abs(ymin);
    if (xmaxAdd == 0) xmaxAdd = 1;
    if (ymaxAdd == 0) ymaxAdd = 1;

    // The factor 0.9 leaves a margin. A 200 x 33 frame gives 0.45 and 1.8. Without stretching both
    // become 0.45; with it, 1.8 exceeds 1.1 * 0.45 and is cut to 1.26, while x stays at 0.45.
    double scaleX = 100.0 / xmaxAdd * 0.9, scaleY = 66.0 / ymaxAdd * 0.9;
    const double scale = std::min(scaleX, scaleY);
    if (!stretch) {
        scaleX = scaleY = scale;
    } else {
        if (scaleX > 1.1 * scale) scaleX *= 0.7;
        if (scaleY > 1.1 * scale) scaleY *= 0.7;
    }

    std::vector<TGridPoint> corr(n + 1);
    for (int k = 1; k <= n; ++k) {
        TNodesLink& l = A[k];
        // Direction is taken before scaling, because a collapsed pair no longer shows it. At scale
        // 0.45, x 10 to 11 truncates to 4 and 4, and corr keeps {1, 0} to restore one cell. A pair
        // without length has no direction, so the whole rebuild fails.
        const int dx = l.P2().X - l.P1().X, dy = l.P2().Y - l.P1().Y;
        if (dx == 0 && dy == 0) return fail();
        const bool vertical = dx == 0;
        for (TGridPoint& p : l.P) {
            p.X = static_cast<int>(std::trunc(p.X * scaleX));
            p.Y = static_cast<int>(std::trunc(p.Y * scaleY));
        }
        if (!vertical && std::abs(l.P2().X - l.P1().X) < 1) corr[k] = {sign(dx), 0};
        if (vertical && std::abs(l.P2().Y - l.P1().Y) < 1) corr[k] = {0, sign(dy)};
    }

    int istart = 1;
    // A first pair that touches no other is left out of the correction and closing below; if it
    // collapsed, it is widened to run from -1 to 1 instead.
    if (ilnk == 0) {
        istart = 2;
        TNodesLink& l = A[1];
        if (idir == 1 && l.P1().X == l.P2().X) {
            l.P1().X = -1;
            l.P2().X = 1;
        } else if (idir == 0 && l.P1().Y == l.P2().Y) {
            l.P1().Y = -1;
            l.P2().Y = 1;
        }
    }
    for (int k = istart; k <= n; ++k) {
        if (corr[k] == TGridPoint{}) continue;
        // Moving this pair's end by one cell would tear it from its successor, so every later pair
        // moves by the same amount.
        A[k].P2().X += corr[k].X;
        A[k].P2().Y += corr[k].Y;
        for (int j = k + 1; j <= n; ++j)
            for (TGridPoint& p : A[j].P) {
                p.X += corr[k].X;
                p.Y += corr[k].Y;
            }
    }

    // Corrections can leave the first contour open. Its last pair ends where the contour number
    // first changes, or at n.
    if (!No_Close_Last_Surf && istart <= n) {
        int e = n;
        for (int k = 1; k < n; ++k)
            if (_ctrArr[k + 1] != _ctrArr[k]) {
                e = k;
                break;
            }
        // Both ends meet at one corner, each moving along one axis. With the start at (0,5), the
        // end at (1,6) and pair 1 horizontal, both become (1,5); otherwise both become (0,6).
        if (idir == 1) {
            A[istart].P1().X = A[e].P2().X;
            A[e].P2().Y = A[istart].P1().Y;
        } else {
            A[istart].P1().Y = A[e].P2().Y;
            A[e].P2().X = A[istart].P1().X;
        }
    }

    // The minimum is measured again because corrections and closing may have moved nodes past the
    // old one.
    int mx = INT_MAX, my = INT_MAX;
    for (int k = 1; k <= n; ++k)
        for (const TGridPoint& p : A[k].P) {
            mx = std::min(mx, p.X);
            my = std::min(my, p.Y);
        }
    // The y axis turns over (up in the file, down on the board); the lowest point goes to row 65.
    for (int k = 1; k <= n; ++k)
        for (TGridPoint& p : A[k].P) {
            p.X = p.X + 1 - mx;
            p.Y = 64 - (p.Y - my) + 1;
        }

    // All pairs are checked before the first is drawn, so a failure never leaves part of the set
    // on the board.
    for (int k = 1; k <= n; ++k) {
        const TNodesLink& l = A[k];
        if (!CheckDispGreedCoords(l.P1().X, l.P1().Y, l.P2().X, l.P2().Y)) return fail();
    }
    for (int k = 1; k <= n; ++k) {
        m_model._setNodePairDispGrid(k, cSTAR);
        m_model.MakeEditField(k, std::to_string(_surfArr[k]), A[k].surfType, NOVAL, NOVAL);
    }
    return true;
}

}  // namespace tvl
