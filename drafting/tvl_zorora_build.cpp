// drafting/tvl_zorora_build.cpp: contour building from the drafting board.
#include "drafting/tvl_zorora_build.h"

#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tvl {

namespace {

using LT = TNodesLinkType;

// confirmSummary shows this text when the summary question runs out unanswered. The build stops
// there, before handOver has written anything, so the text can promise that the tables are
// untouched.
const std::string kTransferTimedOut =
    "Время ответа на вопрос о передаче контура истекло.\rКонтур в таблицы НЕ передан, чертилка осталась без "
    "изменений.\rДля передачи контура повторите команду и ответьте \"Да\".";
const std::string kNotRecognised =
    "Модель контура детали \"Duvavora\" не распознана.\rВозможно узлы соединения поверхностей заданы неточно.\r"
    "Системой выявлено наложение, разрыв или T-образный контакт.";

// Both limits are inclusive. insertSpecialConeSurface checks each node with it before indexing
// DispGrid, because adding the shift can carry a node past the border.
bool TZororaGrid_CheckLimits(TGridPoint q)
{
    return q.X >= 0 && q.X <= minGridxSize && q.Y >= 0 && q.Y <= minGridySize;
}

// Relies on the declaration order of TNodesPairContactType90: every contact up to and including
// npctBACB counts as an end-to-end joint. Reordering that enum, or inserting a value before
// npctBACB, changes which contours are accepted.
bool joinedAtEnds(TNodesPairContactType90 c)
{
    return static_cast<int>(c) <= static_cast<int>(TNodesPairContactType90::npctBACB);
}

}  // namespace

// --- type helpers --------------------------------------------------------------------------------

int GetRotateSurfTypeViaNodesPair(const TNodesLink& prev, const TNodesLink& cur, int AxeDir)
{
    // The surface kind follows from the turn between the previous surface and this one. For AxeDir
    // 0 both directions first go through _changeNLT, so that one table serves both axis
    // directions. Example with AxeDir 1: previous left, current up gives 101, which
    // GetStrRotateTVLSurfType names "ЛВ".
    LT a = GetNodesLinkType(prev), b = GetNodesLinkType(cur);
    if (AxeDir == 0) {
        a = _changeNLT(a);
        b = _changeNLT(b);
    }
    if (a == LT::nltLeft && b == LT::nltUp) return 101;
    if (a == LT::nltLeft && b == LT::nltDown) return 102;
    if (a == LT::nltRight && b == LT::nltUp) return 103;
    if (a == LT::nltRight && b == LT::nltDown) return 104;
    if (a == LT::nltUp && b == LT::nltLeft) return 105;
    if (a == LT::nltUp && b == LT::nltRight) return 106;
    if (a == LT::nltDown && b == LT::nltLeft) return 107;
    if (a == LT::nltDown && b == LT::nltRight) return 108;
    // The two surfaces do not turn by a right angle, as when one runs straight on from the other.
    // walkMainContour treats -1 as an error and stops the build.
    return -1;
}

// The sub-contour counterpart of the table above. The same turns give the partner code: left then
// up is 102 here and 101 there, so "ЛВ" trades places with "ПР" and "ОТВ" with "ВАЛ". Keep the two
// tables mirrored when changing either.
int GetSubCtrRotateSurfTypeViaNodesPair(const TNodesLink& prev, const TNodesLink& cur, int AxeDir, int SubCTRsurfID)
{
    LT a = GetNodesLinkType(prev), b = GetNodesLinkType(cur);
    if (AxeDir == 0) {
        a = _changeNLT(a);
        b = _changeNLT(b);
    }
    if (a == LT::nltLeft && b == LT::nltUp) return 102;
    if (a == LT::nltLeft && b == LT::nltDown) return 101;
    if (a == LT::nltRight && b == LT::nltUp) return 104;
    if (a == LT::nltRight && b == LT::nltDown) return 103;
    if (a == LT::nltUp && b == LT::nltLeft) return 106;
    if (a == LT::nltUp && b == LT::nltRight) return 105;
    if (a == LT::nltDown && b == LT::nltLeft) return 108;
    if (a == LT::nltDown && b == LT::nltRight) return 107;
    if ((a == LT::nltDown && b == LT::nltUp) || (a == LT::nltUp && b == LT::nltDown) ||
        (a == LT::nltRight && b == LT::nltRight))
        return 107;
    if ((a == LT::nltLeft && b == LT::nltRight) || (a == LT::nltRight && b == LT::nltLeft)) return 105;
    // A turn the table does not know is not an error here: for a positive surface number the
    // negative code falls to the default name "ПОВ", and the build goes on.
    return -SubCTRsurfID;
}

// Takes two kinds of code: the surfType of an axis or bottom, passed directly for the first
// surface of a contour, and the turn codes 101 to 108 from the two functions above. Anything else,
// -1 included, becomes "ПОВ".
std::string GetStrRotateTVLSurfType(int code)
{
    switch (code) {
    case 1: return "ОСЬ";
    case 10: return "НИЗ";
    case 101:
    case 103: return "ЛВ";
    case 102:
    case 104: return "ПР";
    case 105:
    case 107: return "ОТВ";
    case 106:
    case 108: return "ВАЛ";
    default: return "ПОВ";
    }
}

// The prefix also decides how the distance is counted: Get_R_D_coeffViaNominalPref doubles it for
// "D" and "d", which are diameters measured from the axis, and leaves it single for "R" or no
// prefix.
std::string GetStrRotateTVLSurfTypeNominalPref(const std::string& literal, int AxeDir)
{
    if (literal == "ЛВ" || literal == "ПР") return {};
    if (literal == "ОТВ") return "D";
    if (literal == "ВАЛ") return "d";
    return AxeDir == 0 ? std::string() : std::string("R");
}

int Get_R_D_coeffViaNominalPref(const std::string& pref) { return pref == "D" || pref == "d" ? 2 : 1; }

// The sign goes in front of the layer thickness text. With layer 200, "ПР" gives "-0.4" and "ЛВ"
// gives "0.4"; a surface of another kind gives "*0.4".
std::string GetNomZnakXTO_COATviaSurfLiterTYPE(int XTO_COAT, const std::string& literal)
{
    if (XTO_COAT != 200 && XTO_COAT != 400) return "*";
    if (literal == "ЛВ" || literal == "ОТВ") return {};
    if (literal == "ПР" || literal == "ВАЛ") return "-";
    return "*";
}

// Text that is not a number is read as 99999 and so falls into the error class. The bounds are
// inclusive: 199 is OK, 200 has no class, 201 to 1000 warn, 1001 is special, 3199 is still special
// and 3200 is an error.
int SurfIDColourClass(std::string_view text)
{
    const std::int64_t v = readInt32(text).value_or(99999);
    if (v >= -1000 && v <= 0) return crError;
    if (v >= 1 && v <= 199) return crOK;
    if (v == 200 || v == 3000) return crNone;
    if (v >= 201 && v <= 1000) return crWarning;
    if ((v >= 1001 && v <= 2999) || (v >= 3001 && v <= 3199)) return crSpecial;
    if (v >= 3200 && v <= 99999) return crError;
    return crNone;
}

// Returns -1 when a number is repeated, otherwise the count of numbers checked. Slots with an
// empty pair or no number field are skipped, which is why pairSlots keeps the board slot behind
// each entry.
int Check_Surf_ID_Unic(TZororaModel& model, bool ShowOkMessage, std::vector<int>* redSlots)
{
    std::vector<std::string> entries;
    std::vector<int> pairSlots;
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        if (IsNodeEmpty(model.AllNodesPair[i]) || !model.AllNodesPairEdits[i]) continue;
        // Entries are compared as text, after trimming and cutting to length_surf_ID characters,
        // so two texts that differ only beyond that length count as the same number.
        entries.emplace_back(tvl::trimWhitespace(*model.AllNodesPairEdits[i]).substr(0, length_surf_ID));
        pairSlots.push_back(i);
    }
    std::string report;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const std::string s = entries[k];
        // The search below starts at this very entry, so its text is overwritten first or it would
        // find itself. Entries already passed are overwritten too: of two fields holding 5, the
        // earlier one is reported and the later one finds no partner.
        entries[k] = "\x01";  // no number equals it
        const bool repeated = std::find(entries.begin() + long(k), entries.end(), s) != entries.end();
        // A number in the error class marks its slot red but adds nothing to the report, so by
        // itself it does not make the function return -1. Only repeats do.
        const bool red = repeated || SurfIDColourClass(s) == crError;
        if (repeated) report += " | " + s;
        if (red && redSlots) redSlots->push_back(pairSlots[k]);
    }
    if (!report.empty()) {
        model.host().warning(kZororaCaption,
                             "Следующие номера поверхностей модели \"Duvavora\" не уникальны:\r" + report);
        return -1;
    }
    if (ShowOkMessage) model.host().warning(kZororaCaption, "Все номера поверхностей модели \"Duvavora\" уникальны.");
    return static_cast<int>(entries.size());
}

// --- the build -----------------------------------------------------------------------------------

BuildResult TZororaContourBuilder::SHELL_pupMakeContourClick()
{
    // BigBoxFind is 1 for the length of the build and is set to 2 afterwards, whether the contour
    // was handed over or the build stopped.
    m_model.BigBoxFind = 1;
    const BuildResult r = pupMakeContourClick(0);
    m_model.BigBoxFind = 2;
    return r;
}

BuildResult TZororaContourBuilder::pupMakeContourClick(int menuTag)
{
    // Every special cone surface adds a pair, so the restarts are bounded by the board's size.
    for (int round = 0; round <= maxNodesPairCount; ++round) {
        // Step::restart means that insertSpecialConeSurface has changed the board. The working
        // copies are then out of date, so the next round begins again from the sorting.
        const Step s = buildOnce(menuTag);
        if (s == Step::ok) return BuildResult::handedOver;
        if (s == Step::stop) return BuildResult::stopped;
    }
    return BuildResult::stopped;
}

// Shows the message and returns Step::stop, so that a step can end with "return stop(...)" and
// buildOnce passes the result straight up.
TZororaContourBuilder::Step TZororaContourBuilder::stop(const std::string& text, bool error)
{
    if (error)
        m_model.host().error(kZororaCaption, text);
    else
        m_model.host().warning(kZororaCaption, text);
    return Step::stop;
}

// Takes a position in the working contour, not a surface number. The callback is optional, and a
// position outside the array is ignored, so callers need not check either.
void TZororaContourBuilder::fault(int pos)
{
    if (markFaulty && pos >= 1 && pos < static_cast<int>(work.size())) markFaulty(work[pos]);
}

// Turns a surface number into its 1-based position; 0 means not found. The first match is taken,
// which is enough because repeated numbers have already stopped the build.
int TZororaContourBuilder::positionOf(int number) const
{
    for (int i = 1; i <= n; ++i)
        if (num[i] == number) return i;
    return 0;
}

int TZororaContourBuilder::GetDistBetweenNodesPair(const TNodesLink& A, const TNodesLink& B, int dir,
                                                   bool SubContour) const
{
    // Compares the first ends only, so both surfaces must run the same way. A vertical A measures
    // along X; otherwise Y is subtracted the other way round because the board's Y grows
    // downwards. With A at Y 40 and B at Y 30 the distance is 10.
    int d = A.P1().X == A.P2().X ? B.P1().X - A.P1().X : A.P1().Y - B.P1().Y;
    if (SubContour && MainAxeDir == 0 && dir == MainAxeDir) d = -d;
    // Measured from an axis or flat bottom the distance is a size, so the side on which the
    // surface lies must not make it negative.
    if (IsAXE_or_FLAT_BOTTOM(A.surfType) && !IsAXE_or_FLAT_BOTTOM(B.surfType)) d = std::abs(d);
    return d;
}

void TZororaContourBuilder::addRow(const std::string& nr, int kr, const std::string& vp, const std::string& dr,
                                   const std::string& nom, const std::string& bo)
{
    // A full table drops further rows without a message. Otherwise rows is both the count and the
    // 1-based number of the last row, which the arithmetic in _MakeZororaData depends on.
    if (rows >= SurfListsize) return;
    TZororaRow& r = m_model.ZororaData[static_cast<std::size_t>(rows++)];
    r = TZororaRow{};
    r[tkrNR] = nr;
    r[tkrKR] = std::to_string(kr);
    r[tkrVP] = vp;
    r[tkrDR] = dr;
    r[tkrNOM] = nom;
    r[tkrBO] = bo;
}

// Writes one row per surface from kulStart to KulEnd, each measured from a root surface of the
// same direction. The names in lit and the roots in mainRoot must be ready. Rows are appended, so
// the main contour has to be written before the sub-contours.
bool TZororaContourBuilder::_MakeZororaData(int kulStart, int KulEnd, int AxeDir, int iContour)
{
    const auto& sub = m_model.sort.SubContourAxeFirstLastMainSurfs;
    const int ax = AxeDir == 1 ? 1 : 0;
    int local[2] = {mainRoot[0], mainRoot[1]};
    const int Root1 = mainRoot[ax];
    const int Root2 = mainRoot[1 - ax];
    // A sub-contour measures from its own surfaces: from its axis in the axis direction, and
    // across it from the main surface it adjoins at its start, else at its end, else from its own
    // second surface.
    if (iContour > 0) {
        local[ax] = num[kulStart];
        const int other = sub[iContour][2] != 0   ? sub[iContour][2]
                          : sub[iContour][3] != 0 ? sub[iContour][3]
                                                  : (kulStart + 1 <= n ? num[kulStart + 1] : 0);
        local[1 - ax] = other;
    }
    const double scale = m_model.ZororaScale;
    for (int k = kulStart; k <= KulEnd; ++k) {
        const int dir = GetIntNodesDir(work[k]);
        // The first surface of the range is tied to the main contour, which places a sub-contour's
        // axis relative to the main one. The later surfaces use the root for their own direction.
        int Root = k == kulStart ? Root1 : local[dir == 1 ? 1 : 0];
        // A surface cannot be measured from itself. This happens to a sub-contour's second surface
        // when it is also the root across the axis; it is then measured from the main root of that
        // direction.
        if (num[k] == Root) Root = Root2;
        const int r = positionOf(Root);
        const std::string prefix = GetStrRotateTVLSurfTypeNominalPref(lit[k], AxeDir);
        const std::string dirText = GetNodesDirChar(work[k]);
        // With no root found the distance is 0, and the row is still written.
        const int dist = r > 0 ? GetDistBetweenNodesPair(work[r], work[k], dir, false) : 0;
        // The nominal is rounded to a whole number. A bore 15 cells from the axis at scale 0.5
        // gives 2 * 15 * 0.5 = 15 and the text "D15"; an end face at the same distance gives 7.5
        // and is rounded.
        const long nom = std::lrint(Get_R_D_coeffViaNominalPref(prefix) * dist * scale);
        addRow(std::to_string(Root), num[k], lit[k], dirText, prefix + std::to_string(nom), "");
        const int kind = work[k].surfType;
        // A layer gets a row of its own, measured from the surface it lies on and numbered 200 or
        // 400 above it: a coated surface 12 is followed by a row from 12 to 412.
        if (kind == surfType_XTO || kind == surfType_COAT) {
            const int layer = kind == surfType_XTO ? 200 : 400;
            addRow(std::to_string(num[k]), num[k] + layer, lit[k], dirText,
                   GetNomZnakXTO_COATviaSurfLiterTYPE(layer, lit[k]) + "0.4", "0.4");
        }
        // The previous surface is a special cone surface, numbered above 3000 by
        // insertSpecialConeSurface. The cone side before it takes over the name and nominal of the
        // row just written. If that is row 9, the special surface is row 8 and the cone side row
        // 7, hence rows - 2.
        if (k > 1 && num[k - 1] > 3000) {
            int t = rows - 2;  // 1-based row number
            if (t >= 1) {
                const TZororaRow& rt = m_model.ZororaData[std::size_t(t - 1)];
                // That row may be the layer row of the cone side; the surface's own row is then
                // the one above it.
                if (Is_Dim_XTO_COAT(readInt32(rt[tkrNR]).value_or(0), readInt32(rt[tkrKR]).value_or(0))) --t;
            }
            if (t < 1) {
                m_model.ZororaError("ChangeCONE_CAT2 via CONE_SPEC");
                m_model.ZororaDataSize = rows;
                return false;
            }
            const TZororaRow& last = m_model.ZororaData[std::size_t(rows - 1)];
            TZororaRow& rt = m_model.ZororaData[std::size_t(t - 1)];
            rt[tkrVP] = last[tkrVP];
            rt[tkrNOM] = last[tkrNOM];
        }
    }
    // placeRowsOnDrawing goes through the table up to this size, so it has to follow rows after
    // each contour.
    m_model.ZororaDataSize = rows;
    return true;
}

// Builds the contour description: the first surface, the main surface adjoining the start, the
// remaining surfaces, then the main surface adjoining the end. A 0 for either main surface leaves
// it out. Cone pairs are bracketed with plus signs, as in "1,2,(+3,+4),5".
std::string TZororaContourBuilder::_MakeStrCtr(int iStart, int iEnd, int surfMainCtr1, int surfMainCtr2)
{
    std::string s = std::to_string(num[iStart]);
    if (surfMainCtr1 != 0) s += "," + std::to_string(surfMainCtr1);
    int b = 0;
    for (int k = iStart + 1; k <= iEnd; ++k) {
        const int v = num[k];
        const auto it = std::find(coneList.begin(), coneList.end(), v);
        if (it != coneList.end()) {
            // Cones stand in coneList in pairs, so an odd place opens the bracket and an even one
            // closes it. nameSurfacesAndPairCones must have filled the list for all contours
            // beforehand.
            const long place = (it - coneList.begin()) + 1;
            if (place % 2 == 1) {
                s += ",(+" + std::to_string(v);
            } else if (k + 1 < static_cast<int>(num.size()) && IsSurfCONE_SPEC(num[k + 1])) {
                // With a special surface next, the bracket stays open until two surfaces further
                // on. If 4 at position k ends the cone pair, 3004 is the special surface and 5
                // follows, the text reads "(+3,+4,3004,5)".
                b = k + 2;
                if (b > iEnd)
                    m_model.host().error(kZororaCaption,
                                         "Ошибка неожиданного появления правой\rскобки при разборе сложного конуса");
                s += ",+" + std::to_string(v);
            } else {
                s += ",+" + std::to_string(v) + ")";
            }
        } else {
            s += "," + std::to_string(v);
            if (k == b) {
                s += ")";
                b = 0;
            }
        }
    }
    if (surfMainCtr2 != 0) s += "," + std::to_string(surfMainCtr2);
    return s;
}

// Mends the joint after the cone side at position i: moves the next surface two cells onward,
// drags along the start of the one after it, and puts a new surface into the gap. It changes the
// stored pairs, not the working copies, so on success the caller must restart the build.
bool TZororaContourBuilder::insertSpecialConeSurface(int i)
{
    const TNodesLink& p = work[i - 1];
    const auto sgn = [](int v) { return (v > 0) - (v < 0); };
    // Two cells in the direction in which the surface before the cone side runs. From (10,20) to
    // (16,20) the signs are 1 and 0, so the shift is (2,0).
    const TGridPoint shift{2 * sgn(p.P2().X - p.P1().X), 2 * sgn(p.P2().Y - p.P1().Y)};
    // Positions wrap within the main contour: after position m comes 1.
    const int nextPos = i + 1 > m ? 1 : i + 1;
    TNodesLink added;
    added.surfType = surfType_NORMAL;
    added.P = {work[i].P2(), TGridPoint{work[nextPos].P1().X + shift.X, work[nextPos].P1().Y + shift.Y}};
    // The stored pair is looked up by the nodes held in the working copy, so this has to come
    // before its ends are moved.
    const int stored = m_model.FindLinkViaNodes(work[nextPos], 1);
    const int afterPos = nextPos + 1 > m ? 1 : nextPos + 1;
    // Here the surface after the next one is the axis itself, whose end would have to be moved.
    // The case is refused before any stored pair has been changed.
    if (IsAXE_or_FLAT_BOTTOM(work[afterPos].surfType) && nextPos + 1 > m) {
        m_model.ZororaError("pZororaMouseUp ADD CONESPEC- surf is last, butNOT AXE is first!");
        return false;
    }
    if (stored != 0) {
        TNodesLink& q = m_model.AllNodesPair[stored];
        const TGridPoint oldP2 = q.P2();
        for (TGridPoint& e : q.P) {
            e.X += shift.X;
            e.Y += shift.Y;
        }
        // The node marks follow the moved ends: the node left behind is cleared first, then both
        // new ends are marked, so an end that lands on the old node keeps its mark.
        if (TZororaGrid_CheckLimits(oldP2)) m_model.DispGrid[oldP2.X][oldP2.Y] = cNULL;
        if (TZororaGrid_CheckLimits(q.P2())) m_model.DispGrid[q.P2().X][q.P2().Y] = cSTAR;
        if (TZororaGrid_CheckLimits(q.P1())) m_model.DispGrid[q.P1().X][q.P1().Y] = cSTAR;
    }
    const int storedAfter = m_model.FindLinkViaNodes(work[afterPos], 1);
    if (storedAfter != 0) {
        TGridPoint& e = m_model.AllNodesPair[storedAfter].P1();
        e.X += shift.X;
        e.Y += shift.Y;
        if (TZororaGrid_CheckLimits(e)) m_model.DispGrid[e.X][e.Y] = cSTAR;
    }
    const int slot = m_model.MakeLinkViaNodes(added);
    if (slot == 0) {
        m_model.ZororaError("pZororaMouseUp ADD CONESPEC");
        return false;
    }
    if (TZororaGrid_CheckLimits(added.P2())) m_model.DispGrid[added.P2().X][added.P2().Y] = cSTAR;
    // The number is the cone side's pure number plus 3000, for example 3007 for 7. _MakeZororaData
    // recognises the surface later by a number above 3000.
    m_model.MakeEditField(slot, std::to_string(GetPuresurfID(num[i]) + 3000), surfType_NORMAL, NOVAL, NOVAL);
    return true;
}

// Runs the steps in a fixed order, each leaving its result in the builder for the next; any result
// but goOn ends the round. The main contour is finished before the sub-contours because they are
// measured from its roots. The host's tables are written only in handOver, after both questions
// were answered with yes.
TZororaContourBuilder::Step TZororaContourBuilder::buildOnce(int menuTag)
{
    int axis = 0;
    bool apart = false;
    std::vector<int> mainList, subList;
    const bool replace = menuTag != kAddChangesContourTag;
    if (Step r = sortSurfaces(); r != Step::goOn) return r;
    if (Step r = findMainAxis(axis); r != Step::goOn) return r;
    if (Step r = takeWorkingContour(axis); r != Step::goOn) return r;
    if (Step r = orientMainContour(apart); r != Step::goOn) return r;
    if (Step r = walkMainContour(apart); r != Step::goOn) return r;
    if (Step r = nameSurfacesAndPairCones(); r != Step::goOn) return r;
    if (Step r = addMainContourRows(); r != Step::goOn) return r;
    findSubContours();
    // Sub-contours are counted from 1, since index 0 of the sub-contour table and of the host's
    // descriptions belongs to the main contour.
    for (std::size_t q0 = 0; q0 < subStarts.size(); ++q0)
        if (Step r = buildSubContour(static_cast<int>(q0) + 1); r != Step::goOn) return r;
    if (Step r = confirmTransfer(replace); r != Step::goOn) return r;
    if (Step r = placeRowsOnDrawing(); r != Step::goOn) return r;
    if (Step r = confirmSummary(mainList, subList); r != Step::goOn) return r;
    handOver(replace, mainList, subList);
    return Step::ok;
}

// Returns the model's own pair, not a copy: findMainAxis uses this to change the surface type on
// the board itself.
TNodesLink& TZororaContourBuilder::sortedPair(int k) { return m_model.AllNodesPair[m_model.sort.keyIndArr[k]]; }

int TZororaContourBuilder::sortedNum(int k) const { return m_model.sort.Surf_ID_Arr[k]; }

// Gives the position just past sub-contour q. As q counts from 1 and subStarts from 0,
// subStarts[q] is the start of the following one. With starts 8 and 11 and subEnd 14, the first
// ends at 11 and the second at 14.
int TZororaContourBuilder::subContourEnd(int q) const
{
    return std::size_t(q) < subStarts.size() ? subStarts[std::size_t(q)] : subEnd;
}

TZororaContourBuilder::Step TZororaContourBuilder::sortSurfaces()
{
    TZororaSortState& st = m_model.sort;
    // Repeated numbers are refused before anything is cleared, because positionOf, the cone list
    // and placeRowsOnDrawing all find surfaces by number.
    if (Check_Surf_ID_Unic(m_model, false) == -1) return Step::stop;
    for (auto& row : m_model.ZororaData) row = TZororaRow{};
    m_model.ZororaDataSize = 0;
    rows = 0;
    st.SubContourAxeFirstLastMainSurfs = {};
    n = SortAllNodes(m_model, m_model.CurrentNodesSortMode, true);
    if (_ShowSortErrorMessage(m_model) || n == 0) return Step::stop;
    if (n < 4) return stop("Модель облика детали должна содержать, как минимум, 4 поверхности.");
    // sortedPair uses these entries as slots of AllNodesPair, whose pairs start at 1, so a 0 would
    // silently select no real pair.
    for (int k = 1; k <= n; ++k)
        if (st.keyIndArr[k] == 0) return stop("Внутренняя ошибка сортировки узлов", true);
    return Step::goOn;
}

// Finds the axis at either end of the sorted list and returns in s how far the other surfaces
// move: 0 when it is already first, 1 when it is last and is put in front. If both ends hold an
// axis, the last one is taken.
TZororaContourBuilder::Step TZororaContourBuilder::findMainAxis(int& s)
{
    m_model.MAIN_DETAIL_AXE_OR_FLAT_SURF = kNotSetSurf;
    // Positions count from 1, and one spare entry follows position n, so that looking at the
    // surface after the last stays inside the arrays.
    work.assign(std::size_t(n) + 2, TNodesLink{});
    num.assign(std::size_t(n) + 2, 0);
    lit.assign(std::size_t(n) + 2, std::string());
    coneList.clear();
    subDescriptions.clear();
    s = -1;
    if (IsAXE_ONLY(sortedPair(1).surfType)) {
        s = 0;
        m_model.SET_DETAIL_3D_TYPE(1);
        m_model.MAIN_DETAIL_AXE_OR_FLAT_SURF = sortedNum(1);
    }
    if (IsAXE_ONLY(sortedPair(n).surfType)) {
        s = 1;
        work[1] = sortedPair(n);
        num[1] = sortedNum(n);
        m_model.SET_DETAIL_3D_TYPE(1);
        m_model.MAIN_DETAIL_AXE_OR_FLAT_SURF = sortedNum(n);
    }
    if (s == -1) {
        // The question is asked only while the part counts as a body of rotation. A yes turns it
        // into a flat part, and the next block then treats it like one that was flat from the
        // start.
        if (m_model._ROTATION_DETAIL_() &&
            m_model.host().confirmation(kZororaCaption,
                                        "ОСЬ не обнаружна. Если деталь плоская, нажмите \"Да\".\rЕсли нет, то "
                                        "установите аттрибут \"ОСЬ\" для одной из поверхностей.") == mr::Yes) {
            m_model.SET_DETAIL_3D_TYPE(0);
            m_model.MAIN_DETAIL_AXE_OR_FLAT_SURF = sortedNum(1);
        }
        if (!m_model._ROTATION_DETAIL_()) {
            // Must come before the first pair is marked as the bottom, because it may bring
            // another surface to the front. For the same reason the main surface number is read
            // again afterwards.
            takeProjectBottomFirst();
            sortedPair(1).surfType = surfType_PSEUDO_AXE_FLAT_BOTTOM;
            s = 0;
            m_model.MAIN_DETAIL_AXE_OR_FLAT_SURF = sortedNum(1);
        }
    }
    if (s == -1) {
        std::string found;
        for (int k = 2; k <= n - 1; ++k)
            if (IsAXE_or_FLAT_BOTTOM(sortedPair(k).surfType)) found += std::to_string(sortedNum(k)) + " ";
        // A body of rotation without any axis cannot be walked either: the same stop, with no axis listed.
        return stop(
            "Неверно задана ОСЬ главного контура. Ее номер должен быть или\rсамым маленьким или самым "
            "большим. Выявленные оси: " +
            found);
    }
    return Step::goOn;
}

TZororaContourBuilder::Step TZororaContourBuilder::takeWorkingContour(int s)
{
    // The sorted surfaces after the axis, cut before the next axis or flat bottom; fewer than
    // three surfaces make no contour.
    for (int i = 1; i <= n - s; ++i) {
        // With n = 6 and s = 1 the sorted surfaces 1 to 5 go to positions 2 to 6, while the sixth,
        // the axis, already stands at position 1.
        work[std::size_t(i + s)] = sortedPair(i);
        num[std::size_t(i + s)] = sortedNum(i);
    }
    // m is the last position of the main contour. Without a second axis it is n; with one at
    // position 9 it is 8, and the rest is left for findSubContours.
    m = n;
    for (int i = 2; i <= n; ++i)
        if (IsAXE_or_FLAT_BOTTOM(work[i].surfType)) {
            m = i - 1;
            break;
        }
    if (m < 3) return stop(kNotRecognised);
    if (m_model.CurrentNodesSortMode == nsmSortViaAutoNumbering) followJointsOfMainContour();
    return Step::goOn;
}

void TZororaContourBuilder::takeProjectBottomFirst()
{
    // Sorted by number, a flat part's bottom is its lowest number. A part numbered by kinds (the
    // faces 1, 2, 3 along it, the bottom 10 and the faces 11, 12 across it) has an end face there:
    // taken as the bottom, every face would read as the wrong side. The bottom the project names
    // goes first instead when the board holds it as a plain surface; the others keep their order.
    if (m_model.CurrentNodesSortMode != nsmSortViaAutoNumbering) return;
    const int bottom = m_model.host().mainSurfaceOption();
    // j stays 0 when the named bottom is missing, is already an axis or bottom, or stands first
    // already; the order is then kept.
    int j = 0;
    for (int k = 2; k <= n && j == 0; ++k)
        if (sortedNum(k) == bottom && !IsAXE_or_FLAT_BOTTOM(sortedPair(k).surfType)) j = k;
    if (j == 0) return;
    TZororaSortState& st = m_model.sort;
    // The three arrays describe the same surface at the same index and must be turned together.
    // With j = 4 the numbers 1, 2, 3, 10 become 10, 1, 2, 3.
    std::rotate(st.Surf_ID_Arr.begin() + 1, st.Surf_ID_Arr.begin() + j, st.Surf_ID_Arr.begin() + j + 1);
    std::rotate(st.keyIndArr.begin() + 1, st.keyIndArr.begin() + j, st.keyIndArr.begin() + j + 1);
    std::rotate(st.AllCTRsNodesPair.begin() + 1, st.AllCTRsNodesPair.begin() + j, st.AllCTRsNodesPair.begin() + j + 1);
}

void TZororaContourBuilder::followJointsOfMainContour()
{
    // Sorted by number, the contour is walked in number order. A part numbered by kinds (faces
    // 1, 2, ..., cylinders 11, 12, ...), as the surfaces table and an outline taken onto the board
    // from it are, has no joint between consecutive numbers: its contour is then followed from the
    // axis along the joints, taking the lowest number where two surfaces meet the same end. The
    // surfaces keep their numbers; those no joint reaches stay behind in number order, so the walk
    // names the first real gap.
    const auto touches = [](const TNodesLink& p, const TGridPoint& q) { return p.P1() == q || p.P2() == q; };
    const auto joined = [&](const TNodesLink& a, const TNodesLink& b) {
        return touches(b, a.P1()) || touches(b, a.P2());
    };
    // The check starts at position 2, so a gap between the axis and the contour does not count. If
    // all consecutive surfaces meet, number order is kept as it is.
    bool numberOrderJoins = true;
    for (int k = 2; k < m && numberOrderJoins; ++k) numberOrderJoins = joined(work[k], work[k + 1]);
    if (numberOrderJoins) return;

    std::vector<bool> used(std::size_t(m) + 1, false);
    std::vector<int> order;
    // The first surface meets an end of the axis; an axis apart from the contour leaves the
    // lowest number first, free to go on from either of its ends.
    int cur = 0;
    std::vector<TGridPoint> from;
    for (int k = 2; k <= m && cur == 0; ++k)
        for (const TGridPoint& e : work[1].P)
            if (cur == 0 && touches(work[k], e)) {
                cur = k;
                // One end of the first surface lies on the axis, so the walk may go on only from
                // the other end.
                from = {work[k].P1() == e ? work[k].P2() : work[k].P1()};
            }
    if (cur == 0) {
        cur = 2;
        from = {work[2].P1(), work[2].P2()};
    }
    while (cur != 0) {
        // Marking the surface as used keeps the walk from turning back and makes the loop end,
        // since each pass uses up one surface.
        used[std::size_t(cur)] = true;
        order.push_back(cur);
        int next = 0;
        TGridPoint at{};
        for (int k = 2; k <= m && next == 0; ++k) {
            if (used[std::size_t(k)]) continue;
            for (const TGridPoint& e : from)
                if (next == 0 && touches(work[k], e)) {
                    next = k;
                    at = e;
                }
        }
        // The next surface was met at the end "at", so the walk leaves it by its opposite end.
        // With ends A and B met at A, the search goes on from B.
        if (next != 0) from = {work[next].P1() == at ? work[next].P2() : work[next].P1()};
        cur = next;
    }
    for (int k = 2; k <= m; ++k)
        if (!used[std::size_t(k)]) order.push_back(k);
    // Copies are needed because the positions are overwritten while others are still to be read.
    // order holds positions 2 to m once each, so the axis and the sub-contours stay in place.
    const std::vector<TNodesLink> pairs(work.begin(), work.end());
    const std::vector<int> numbers(num.begin(), num.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        work[i + 2] = pairs[std::size_t(order[i])];
        num[i + 2] = numbers[std::size_t(order[i])];
    }
}

// Turns the pairs so that each ends where the next begins, which the contact test in
// walkMainContour and the turn tables depend on. apart reports an axis that does not touch the
// contour.
TZororaContourBuilder::Step TZororaContourBuilder::orientMainContour(bool& apart)
{
    using C = TNodesPairContactType90;
    const C c = GetNodesPairContactType90(work[1], work[2], true);
    int s = 0;
    apart = false;
    if (joinedAtEnds(c)) {
        SwapNodesPair(work[1], work[2], false);
        s = 0;
    } else if (c == C::npctNoContact90) {
        // The axis is left as it is, and the chain starts with surfaces 2 and 3. The loop below
        // then begins at 3 instead of 2, as that pair has just been turned.
        s = 1;
        apart = true;
        SwapNodesPair(work[2], work[3], false);
    } else {
        fault(1);
        fault(2);
        return stop(kNotRecognised);
    }
    for (int i = s + 2; i <= m - 1; ++i) SwapNodesPair(work[i], work[i + 1], true);
    MainAxeDir = GetIntNodesDir(work[1]);
    return Step::goOn;
}

TZororaContourBuilder::Step TZororaContourBuilder::walkMainContour(bool apart)
{
    // Each surface must meet the next one end to end (the last closes on the first); a cone side
    // that does not may be mended with a special surface.
    for (int i = 2; i <= m; ++i) {
        // The contour closes on the axis, or on surface 2 when the axis lies apart from it.
        const int next = i < m ? i + 1 : (apart ? 2 : 1);
        if (GetNodesPairContactType90(work[i], work[next], true) != TNodesPairContactType90::npctABBC) {
            fault(i);
            const std::string pairText = std::to_string(num[i]) + " - " + std::to_string(num[next]);
            if (work[i].surfType == surfType_CONESIDE) {
                const int a = m_model.host().confirmation(
                    kZororaCaption,
                    "Найдено некорректное сопряжение катета конуса с последующей поверхностью: " + pairText +
                        "\rДля выправления ситуации необходимо ввести специальную поверхность.\rДля "
                        "исправления контура выберите \"Да\".");
                if (a != mr::Yes) return Step::stop;
                // After a successful insertion the positions no longer match the board, so the
                // walk cannot simply continue; the whole build is started again.
                return insertSpecialConeSurface(i) ? Step::restart : Step::stop;
            }
            return stop(
                "Ошибка в последовательности обхода контура.\rНе найдена связь поверхностей. Проверьте "
                "нумерацию\r(по возрастанию) и точность их сопряжения в одном узле: " +
                pairText);
        }
        if (GetRotateSurfTypeViaNodesPair(work[i - 1], work[i], MainAxeDir) == -1) {
            fault(i);
            return stop(
                "Ошибка определения типа поверхности.\rВозможно в качестве первой задана поверхность "
                "вращения\rЭто не допустимо. Первой должна быть торцевая поверхность или ОСЬ");
        }
    }
    return Step::goOn;
}

TZororaContourBuilder::Step TZororaContourBuilder::nameSurfacesAndPairCones()
{
    // The first surface has no predecessor to turn from, so its own type serves as the code.
    lit[1] = GetStrRotateTVLSurfType(work[1].surfType);
    for (int i = 2; i <= m; ++i)
        lit[i] = GetStrRotateTVLSurfType(GetRotateSurfTypeViaNodesPair(work[i - 1], work[i], MainAxeDir));
    // The bound makes a cone at position n count as having no partner, instead of testing the
    // spare entry behind it.
    auto isCone = [&](int k) { return k <= n && (work[k].surfType == surfType_CONESIDE || IsSurfCONE_CAT(num[k])); };
    for (int k = 1; k <= n; ++k) {
        if (!isCone(k)) continue;
        coneList.push_back(num[k]);
        // An odd count means this cone opens a pair, so the next surface must be a cone too. Of
        // three cones in a row the third opens a second pair and needs a fourth. Sub-contours are
        // covered as well, because their descriptions use the same list.
        if (coneList.size() % 2 == 1 && !isCone(k + 1)) {
            fault(k);
            return stop(
                "Для задания конуса необходима пара смежных поверхностей,\rопределеннных как части конуса. "
                "При обходе контура выявлена \rтолько одна поверхность конусной пара, что является ошибкой.");
        }
    }
    return Step::goOn;
}

TZororaContourBuilder::Step TZororaContourBuilder::addMainContourRows()
{
    // The first two surfaces are the bases of the table: their rows have no root and no nominal,
    // and each becomes the main root for its direction. The later surfaces are measured from them.
    mainRoot[0] = mainRoot[1] = 0;
    for (int k = 1; k <= 2; ++k) {
        addRow("", num[k], lit[k], GetNodesDirChar(work[k]), "", "");
        const int d = GetIntNodesDir(work[k]);
        if (d >= 0) mainRoot[d] = num[k];
    }
    // _MakeZororaData starts at surface 3, so the layer row of surface 2 has to be added here.
    if (work[2].surfType == surfType_XTO || work[2].surfType == surfType_COAT) {
        const int layer = work[2].surfType == surfType_XTO ? 200 : 400;
        addRow(std::to_string(num[2]), num[2] + layer, lit[2], GetNodesDirChar(work[2]),
               GetNomZnakXTO_COATviaSurfLiterTYPE(layer, lit[2]) + "0.4", "0.4");
    }
    m_model.ZororaDataSize = rows;
    return _MakeZororaData(3, m, MainAxeDir, 0) ? Step::goOn : Step::stop;
}

void TZororaContourBuilder::findSubContours()
{
    // Each axis or flat bottom after the main contour starts a sub-contour; those beyond the
    // limit are left out (and the ones before it end where they begin).
    subStarts.clear();
    // subEnd is the position just past the last sub-contour: n + 1, or the start of the first one
    // beyond the limit.
    subEnd = n + 1;
    for (int k = m + 1; k <= n; ++k) {
        if (!IsAXE_or_FLAT_BOTTOM(work[k].surfType)) continue;
        if (static_cast<int>(subStarts.size()) == kMaxSubContours) {
            m_model.host().warning(kZororaCaption,
                                   "Превышено количество допустимых контуров.\rЧасть контуров свыше "
                                   "лимита будет проигнорирована. Лимит: " +
                                       std::to_string(kMaxSubContours));
            subEnd = k;
            break;
        }
        subStarts.push_back(k);
    }
}

// Builds sub-contour q: turns its surfaces into a chain, finds the main surfaces its ends adjoin,
// names the surfaces, then writes its rows and description. Entries 2 and 3 of sub[q] hold the
// main surfaces at its start and end, 0 for none.
TZororaContourBuilder::Step TZororaContourBuilder::buildSubContour(int q)
{
    using C = TNodesPairContactType90;
    auto& sub = m_model.sort.SubContourAxeFirstLastMainSurfs;
    const bool mode2 = m_model.CurrentNodesSortMode == nsmSortViaAutoNumbering;
    const int a = subStarts[std::size_t(q) - 1];
    const int e = subContourEnd(q);
    // An axis with no surface after it makes no contour.
    if (a + 1 >= e) {
        fault(a);
        return stop(kNotRecognised);
    }
    const int d = GetIntNodesDir(work[a]);
    const C ca = GetNodesPairContactType90(work[a], work[a + 1], false);
    if (joinedAtEnds(ca)) {
        SwapNodesPair(work[a], work[a + 1], false);
    } else if (ca == C::npctNoContact180) {
        _swapAxeNodePairLeftOrDown(work[a]);
        _swapSurfNodePairRightorUp(work[a + 1]);
        // A negative entry is a position still waiting for its main surface: with the axis at 8,
        // -9 means that surface 9 is to be tested. The search below replaces it with a positive
        // surface number or with 0.
        if (mode2) sub[q][2] = -(a + 1);
    } else {
        fault(a);
        fault(a + 1);
        return stop(kNotRecognised);
    }
    if (mode2) sub[q][3] = -(e - 1);
    for (int i = a + 1; i <= e - 2; ++i) {
        SwapNodesPair(work[i], work[i + 1], true);
        const C ci = GetNodesPairContactType90(work[i], work[i + 1], true);
        if (joinedAtEnds(ci)) continue;
        // A surface on the same line is accepted with a warning that the engineer has to describe
        // the coaxial contour by hand; the other contacts end the build.
        if (ci == C::npctOnOneAxe) {
            fault(i + 1);
            m_model.host().warning(
                kZororaCaption,
                "Возможно найдена поверхность соосного подконтура.\rЕсли это так, то требуется вручную указать "
                "состав подконтура\rдля данной поверхности на вкладке <Параметры Норлит ВХ>\rв поле описания "
                "контуров детали. Поверхность: " +
                    std::to_string(num[i + 1]));
            continue;
        }
        fault(i);
        fault(i + 1);
        return stop(kNotRecognised);
    }
    if (mode2) {
        for (int t = 2; t <= 3; ++t) {
            if (sub[q][t] == 0) continue;
            const int pos = std::abs(sub[q][t]);
            for (int j = 1; j <= m; ++j) {
                const C cj = GetNodesPairContactType90(work[pos], work[j], false);
                // This also relies on the enum's order: any contact up to npctOnOneAxe, or an
                // unknown one, between this end surface and a main surface stops the build.
                if (static_cast<int>(cj) <= static_cast<int>(C::npctOnOneAxe) || cj == C::npctUnknown) {
                    fault(pos);
                    fault(j);
                    return stop(kNotRecognised);
                }
                // The first main surface in a T-shaped contact is taken, since the entry is no
                // longer negative afterwards. For the end of the sub-contour, the surface already
                // found for its start is passed over, so the two differ.
                if ((cj == C::npctTtype12 || cj == C::npctTtype21) && sub[q][t] < 0) {
                    if (t == 2)
                        sub[q][2] = num[j];
                    else if (num[j] != sub[q][2])
                        sub[q][3] = num[j];
                }
            }
            if (sub[q][t] < 0) sub[q][t] = 0;
        }
    }
    lit[a] = GetStrRotateTVLSurfType(work[a].surfType);
    for (int i = a + 1; i <= e - 1; ++i)
        lit[i] = GetStrRotateTVLSurfType(GetSubCtrRotateSurfTypeViaNodesPair(work[i - 1], work[i], d, num[i]));
    // The entries of sub[q] must be final by now: they choose the root across the axis here and
    // are written into the description below.
    if (!_MakeZororaData(a, e - 1, d, q)) return Step::stop;
    // Descriptions are added in the order of q, and handOver relies on that when it numbers them.
    subDescriptions.push_back(_MakeStrCtr(a, e - 1, sub[q][2], sub[q][3]));
    return Step::goOn;
}

TZororaContourBuilder::Step TZororaContourBuilder::confirmTransfer(bool replace)
{
    // Replace the drawing table with the model, or add the changes to it.
    const std::string question =
        replace ? "Перенести инормационную модель детали из \"Duvavora\" в таблицу\rописания чертежа? Вся предыдущая "
                  "информация в таблице будет сброшена."
                : "Перенести изменения инормационной модели детали из \"Duvavora\" в таблицу\rописания чертежа? "
                  "Предыдущая информация в таблице будет сохранена и дополнена.";
    return m_model.host().confirmation(kZororaCaption, question) == mr::Yes ? Step::goOn : Step::stop;
}

TZororaContourBuilder::Step TZororaContourBuilder::placeRowsOnDrawing()
{
    // Each row gets the end points of its surface as drawn, scaled, with Y turned upwards.
    const TZororaSortState& st = m_model.sort;
    const double scale = m_model.ZororaScale;
    for (int r = 0; r < m_model.ZororaDataSize; ++r) {
        TZororaRow& row = m_model.ZororaData[std::size_t(r)];
        const int kr = readInt32(row[tkrKR]).value_or(0);
        int j = 0;
        // Looks the surface up by number in the sort arrays, so the reordering and turning done in
        // the working copies have no effect on the coordinates.
        for (int k = 1; k <= n && j == 0; ++k)
            if (st.Surf_ID_Arr[k] == kr) j = k;
        if (j == 0) {
            // Layer rows such as 212 have no pair of their own on the board and are left without
            // coordinates.
            if (IsSurfIsXTOorCOATviaDelta(kr)) continue;
            return stop("Ошибка преобразования внутренней структуры Duvavora", true);
        }
        const TNodesLink& p = st.AllCTRsNodesPair[j];
        row[kulX1] = FloatToStrTVL(p.P1().X * scale);
        // Board Y 66 becomes 0 and smaller values lie above it. At scale 0.5, Y 20 gives 33 - 10 =
        // 23.
        row[kulY1] = FloatToStrTVL(66 * scale - p.P1().Y * scale);
        row[kulX2] = FloatToStrTVL(p.P2().X * scale);
        row[kulY2] = FloatToStrTVL(66 * scale - p.P2().Y * scale);
    }
    return Step::goOn;
}

TZororaContourBuilder::Step TZororaContourBuilder::confirmSummary(std::vector<int>& mainList, std::vector<int>& subList)
{
    // The contour lists, shown to the engineer as the summary of the build.
    mainList.assign(num.begin() + 1, num.begin() + 1 + m);
    subList.clear();
    summary = "Главный контур ДЕТАЛИ: ";
    for (int v : mainList) summary += " " + std::to_string(v);
    for (std::size_t q0 = 0; q0 < subStarts.size(); ++q0) {
        const int a = subStarts[q0];
        const int e = subContourEnd(static_cast<int>(q0) + 1);
        const bool flat = IsFLAT_BOTTOM_ONLY(work[a].surfType);
        summary += flat ? "\rПлоский подконтур: " : "\rРадиальный подконтур: ";
        for (int k = a; k < e; ++k) {
            // Flat sub-contours are marked in the list by negative numbers: 20 and 21 are stored
            // as -20 and -21. The summary text shows them without the sign.
            subList.push_back(flat ? -num[k] : num[k]);
            summary += " " + std::to_string(num[k]);
        }
    }
    const std::string caption = "Чертилка -> " + DETAIL_3D_TYPE_ALIAS[m_model.DETAIL_3D_TYPE == 1 ? 1 : 0];
    const int answer = m_model.host().confirmationYesNoPopUp(caption, summary, 2 * popUp_period);
    if (answer == mr::TimeOut) {
        // The question ran out unanswered: the engineer's outline stays on the board as drawn and
        // is told so, never taken for a cancel without a word.
        m_model.host().information(caption, kTransferTimedOut);
        return Step::stop;
    }
    return answer == mr::Yes ? Step::goOn : Step::stop;
}

void TZororaContourBuilder::handOver(bool replace, const std::vector<int>& mainList, const std::vector<int>& subList)
{
    // The contour descriptions, the part type and the surface and route tables. The sub-contour
    // descriptions are reset only now, so a build that stops keeps the engineer's descriptions.
    for (int k = 1; k <= kMaxSubContours; ++k) m_model.host().setContourToParameters_Norlith_VX(k, "*");
    m_model.host().DownLoad_opt_DETAIL_3D_TYPE(m_model._ROTATION_DETAIL_());
    m_model.host().setRootsAndSurfListToSURFandTKR(replace, false, mainList, subList);
    // The main contour adjoins no other contour, hence the two zeros. Its description goes to slot
    // 0, the sub-contours to the slots from 1.
    mainDescription = _MakeStrCtr(1, m, 0, 0);
    m_model.host().setContourToParameters_Norlith_VX(0, mainDescription);
    for (std::size_t q = 0; q < subDescriptions.size(); ++q)
        m_model.host().setContourToParameters_Norlith_VX(static_cast<int>(q) + 1, subDescriptions[q]);
    m_model.host().ClearTIRVELOTmpFiles();
}

}  // namespace tvl
