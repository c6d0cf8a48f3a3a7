// board/tvl_nvxplato.cpp: the contour-file reader with its table-coordinate preprocessing and
// its solid-model feed, the lookups on the definition, and the contour-file lines it rewrites.
#include "board/tvl_nvxplato.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "board/tvl_openscad.h"
#include "board/tvl_tolerances.h"
#include "model/tvl_const.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {

/// Standard life of a timed pop-up (milliseconds).
constexpr int popUp_period = 3333;

bool inList(const std::vector<std::int32_t>& l, std::int32_t v) { return std::find(l.begin(), l.end(), v) != l.end(); }

/// The solid-model feed of one load (the reader drives it).
struct SolidFeed {
    TOpenSCADModels& m;
    // A reference to the definition the reader is still filling, so each step sees the surfaces
    // and cone legs recorded so far.
    const TSurfAndCTRdef& def;
    // Also a reference: the reader finds the axis direction after the feed is made, and the bore
    // correction in segment needs the value found.
    const bool& horizontal;
    int modelIndex = 0;
    // Contours opened in the current block. It is compared with the contour number of each line,
    // so it doubles as the number of the open contour.
    int contourCount = 0;
    // Surfaces already fed to the open contour, in feeding order; used to drop repeats and to
    // label the closing line.
    std::vector<std::int32_t> surfs;
    // Direction code of the contour's first line, -1 while unknown. An axis line that opens a
    // contour sets it anew.
    int firstDir = -1;
    // Lower corner of the axis that opened the contour; it is subtracted from each point so that
    // the solid is drawn from the origin.
    float dx = 0, dy = 0;
    // End of the last segment fed. Segments write their start points, so this end is still owed
    // when the contour closes.
    float lastX = 0, lastY = 0;
    int operID = 0;
    /// The segment just fed wrote a point of its own (its start point is the model's last line).
    bool gavePoint = false;

    bool on() const { return m.OpenSCAD_STATUS; }
    bool reverse() const { return firstDir == 1; }

    static std::string contourName(int n)
    {
        return n == 0 ? "Главный контур: " : "Подконтур " + std::to_string(n) + ": ";
    }
    static std::string listText(const std::vector<std::int32_t>& l, std::size_t k)
    {
        std::string s;
        for (std::size_t i = 0; i < l.size() && i < k; ++i) s += (i ? ", " : "") + std::to_string(l[i]);
        return s;
    }

    // Starts a new model for one operation block. The -1 and the zero count make the first line
    // that takes part set the direction and open a contour.
    void blockStart(int oper)
    {
        if (!on()) return;
        surfs.clear();
        ++modelIndex;
        contourCount = 0;
        firstDir = -1;
        operID = oper;
    }
    // Writes the point still owed, the end of the last segment, under the number of the contour's
    // first surface, then ends the module with a comment that lists its surfaces.
    void closeContour(bool atEnd)
    {
        const std::string first = surfs.empty() ? std::string("0") : std::to_string(surfs.front());
        m.addSegToArrOpenSCAD(modelIndex, lastX, lastY, first + (atEnd ? scadtext::cSubOS : scadtext::cMainOS), -10000,
                              false, reverse(), "");
        // When a following contour causes the closing, its first surface is already in the list
        // and must be left out: with 5, 7 and 9, where 9 opens the next contour, the text lists
        // "5, 7". At the end of the block the whole list belongs to the contour.
        const std::size_t k = atEnd ? surfs.size() : (surfs.empty() ? 0 : surfs.size() - 1);
        m.AddSolidModuleEndOpenSCAD(modelIndex, contourCount,
                                    (atEnd ? "//V " : "//H ") + contourName(contourCount - 1) + listText(surfs, k));
    }
    // Feeds one line: filters it, changes contour when the number changes, then either opens a
    // module on an axis or writes the segment's start point. The reader calls it before coneSide,
    // which relies on the gavePoint left here.
    void segment(const TCTRline& l, bool machining)
    {
        gavePoint = false;
        if (!on()) return;
        // A line takes part if it has the real-surface bit, no attribute at all, or exactly the
        // attr_NON_KTM_VISIBLE value; that value combined with other bits does not pass by itself.
        const bool visible = (l.sAttr & attr_realSurf) != 0 || l.sAttr == 0 || l.sAttr == attr_NON_KTM_VISIBLE;
        // A surface enters a contour once, so later copies of it are dropped. Centre lines are
        // exempt, because one may come back as a joint.
        if (!(visible && (!inList(surfs, l.sID) || l.stype == iCEN))) return;
        surfs.push_back(l.sID);
        if (firstDir == -1) firstDir = l.coordDir;
        // The count grows by one per change, so contour numbers are expected to run 1, 2, 3 within
        // a block. The list restarts with the current surface, which already belongs to the new
        // contour.
        if (contourCount != l.sContour_ID) {
            if (contourCount != 0) closeContour(false);
            ++contourCount;
            surfs.assign(1, l.sID);
        }
        // A centre line that comes after other surfaces of the contour is part of the outline and
        // goes on as an ordinary segment; one that comes first opens the module.
        const bool joint = l.stype == iCEN && surfs.size() > 1;
        if (l.stype == iCEN && !joint) {
            firstDir = l.coordDir;
            dx = float(std::min(l.x1, l.x2));
            dy = float(std::min(l.y1, l.y2));
            m.adddXdYToArrOpenSCAD(modelIndex, contourCount, dx, dy);
            m.AddSolidModuleBeginOpenSCAD(modelIndex, contourCount, operID, reverse());
            return;
        }
        float rx = 0, ry = 0;
        bool corrected = false;
        // A bore of a subcontour that is also a surface of the main contour meets a curved wall,
        // so its segment is moved by the depth of the curve there.
        if (l.sContour_ID != 1 && !def.MainDETALUnicCTRlist.empty() &&
            inList(def.MainDETALUnicCTRlist.front().surfUnicList, l.sID) && l.stype == iOTV) {
            float rsub, rmain;
            if (horizontal) {
                rsub = float(std::fabs(l.x2 - l.x1));
                rmain = float(std::fabs(l.y1));
            } else {
                rsub = float(std::fabs(l.y2 - l.y1));
                rmain = float(std::fabs(l.x1));
            }
            // Depth of an arc of radius rmain at half-width rsub. With rmain 10 and rsub 6 the
            // root is 8 and the shift is 2. A half-width above the radius has no such depth, and
            // the whole radius is taken.
            const float h = rsub > rmain ? rmain : rmain - std::sqrt(std::fabs(rmain * rmain - rsub * rsub));
            (horizontal ? ry : rx) = h;
            corrected = true;
            m.addStrOpenSCAD(modelIndex, scadtext::NeedVrenaALGA + " rx=" + FloatToStrTVL(rx, "0.00") +
                                             " ry=" + FloatToStrTVL(ry, "0.00"));
        }
        std::string xc;
        if (l.sAttr & attr_XTO_MAKE) xc = "XTO";
        // Tested second, so it wins when a line carries both bits.
        if (l.sAttr & attr_COAT_MAKE) xc = "COAT";
        m.addSegToArrOpenSCAD(modelIndex, float(l.x1 - dx - rx), float(l.y1 - dy - ry), std::to_string(l.sID), l.stype,
                              machining, reverse(), xc);
        lastX = float(l.x2 - dx - rx);
        lastY = float(l.y2 - dy - ry);
        // The shifted segment writes its end as well, since the next surface starts from an
        // unshifted point and would not close the step.
        if (corrected)
            m.addSegToArrOpenSCAD(modelIndex, lastX, lastY, std::to_string(l.sID) + scadtext::vrenaALGA, l.stype,
                                  machining, reverse(), xc);
        // After a corrected segment the last line in the model is an end point, which coneSide
        // must not take back.
        gavePoint = !corrected;
    }
    /// Takes back the point of a cone's second leg: the cone then runs straight from the first leg's
    /// point to the next surface's. Only the leg's own point is taken back: its mirror image and any
    /// other copy of the leg that gave no point (the surface was already in the contour) leave the
    /// model alone, or the point of the surface after the cone (its end face) would go instead and
    /// the solid would end in a point on the axis.
    void coneSide(const TCTRline& l)
    {
        if (!on() || !gavePoint) return;
        if (!((l.sAttr & attr_realSurf) && (l.sAttr & attr_CONESIDE))) return;
        const auto it = std::find(def.CONESIDEsurfList.begin(), def.CONESIDEsurfList.end(), l.sID);
        // Cone legs are listed in pairs, so even positions are first legs and odd ones second
        // legs. With the list 4, 8 the point of surface 8 is removed and that of 4 stays.
        if (it == def.CONESIDEsurfList.end() || (it - def.CONESIDEsurfList.begin()) % 2 == 0) return;
        m.delSegFromArrOpenSCAD(modelIndex,
                                l.sContour_ID == 1 ? scadtext::ItIsConeSide + "(-)" : scadtext::ItIsConeSide + "(=)");
    }
    // Closes the last contour first, so that all modules of the block are complete when they are
    // assembled into its solid.
    void blockEnd()
    {
        if (!on()) return;
        // A block in which no segment took part has no module to close.
        if (contourCount == 0) return;
        closeContour(true);
        m.makeSolidAssembleOpenSCAD(modelIndex, operID);
    }
};

}  // namespace

// Right-aligns a fixed-point number, with a point as separator whatever the locale: 12.5 with
// width 8 and 3 decimals gives two blanks and "12.500". Longer text is not cut, and a number that
// does not fit the buffer gives blanks.
std::string FixedPointText(double v, int width, int decimals)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string t(buf, r.ec == std::errc() ? r.ptr : buf);
    if (int(t.size()) < width) t.insert(0, std::size_t(width) - t.size(), ' ');
    return t;
}

// --- lookups -----------------------------------------------------------------------------------
int getAllLinesViaOperationsLimits(const TSurfAndCTRdef& def, std::int32_t OperNumber, int& iFirst, int& iLast)
{
    iFirst = iLast = 0;
    for (int i = 1; i <= def.AllLinesViaOperationsSize(); ++i)
        if (std::abs(def.line(i).operationID) == std::abs(OperNumber)) {
            if (iFirst == 0) iFirst = i;
            iLast = i;
        }
    return iFirst;
}

// As above, narrowed to one contour. Lines of other contours may lie between the two limits, so a
// loop over the range still has to test the contour number.
int getAllCTRLinesViaOperationsLimits(const TSurfAndCTRdef& def, std::int32_t OperNumber, std::int32_t ctrID,
                                      int& iFirst, int& iLast)
{
    iFirst = iLast = 0;
    for (int i = 1; i <= def.AllLinesViaOperationsSize(); ++i)
        if (std::abs(def.line(i).operationID) == std::abs(OperNumber) && def.line(i).sContour_ID == ctrID) {
            if (iFirst == 0) iFirst = i;
            iLast = i;
        }
    return iFirst;
}

// Gives the 1-based line of a surface in an operation, or -65535. The operation must be listed
// with the same sign, although the range search ignores signs.
int GetSurfIndexFromDimOperSet(const TSurfAndCTRdef& def, std::int32_t SurfID, std::int32_t OperID)
{
    if (!inList(def.OperationsUnicList, OperID)) return -65535;
    int a, b;
    getAllLinesViaOperationsLimits(def, OperID, a, b);
    if (a == 0) return -65535;
    // Axis extensions carry the number of the surface they extend, so they are passed over to
    // reach a line of the surface itself.
    for (int i = a; i <= b; ++i)
        if (def.line(i).sID == SurfID && !(def.line(i).sAttr & attr_extAXE)) return i;
    return -65535;
}

int TNvxPlatoModel::GetSurfIndexFromDimOperSet(std::int32_t SurfID, std::int32_t OperID) const
{
    return tvl::GetSurfIndexFromDimOperSet(SurfAndCTRdef, SurfID, OperID);
}

// The value -11111 marks a coordinate that was not set. The 0.1 margin absorbs rounding: -11111
// fails the test, -11110 passes.
bool IsIsSetValue(float Value) { return double(Value) - 0.1 > -11111.0; }

// An empty list counts as set, since no point in it fails.
bool IsPointsSetValue(const std::vector<TPointF>& points)
{
    return std::all_of(points.begin(), points.end(), [](TPointF p) { return IsIsSetValue(p.x) && IsIsSetValue(p.y); });
}

// Drops diameter and radius letters and the equals sign before conversion, then the sign: "D=25.4"
// gives 25.4. The conversion gets 1.0 as its default.
float GetRealNomValueFromStr(const std::string& sNOM)
{
    std::string s;
    for (char c : sNOM)
        if (c != 'd' && c != 'D' && c != 'r' && c != 'R' && c != '=') s += c;
    return float(std::fabs(StrToFloatDefTVL(s, 1.0)));
}

// Empties the contour definition and the dimensions. The axis surface and the metric coefficients
// are not touched and keep the values of the last load.
void TNvxPlatoModel::clear()
{
    SurfAndCTRdef = TSurfAndCTRdef{};
    arrDimensionSet = TarrDimensionSet{};
    arrDimensionSet.MINpointX = arrDimensionSet.MINpointY = arrDimensionSet.MAXpointX = arrDimensionSet.MAXpointY = 0;
}

// --- the contour reader --------------------------------------------------------------------------
int TNvxPlatoModel::preprocess(int i, float xMin, float yMin, const TPlatoPorts& ports)
{
    TCTRline& l = SurfAndCTRdef.line(i);
    auto fail = [&](const std::string& text, int code) {
        ports.messages->errorBox(platotext::capPreproc, text + std::to_string(l.sID));
        return code;
    };
    // A surface that exists through a coating or treatment allowance is refused before the table
    // is asked for its coordinates.
    if (IsSurfIsXTOorCOATviaDelta(l.sID)) return fail(platotext::preprocTwin, -2);
    TPointF p1, p2;
    if (!ports.surfCoord || !ports.surfCoord(l.sID, p1, p2)) return fail(platotext::preprocCoord, -1);
    // An axis extension has no coordinates of its own in the table. Its axis number is taken from
    // the real-surface line of the same surface, and its end is computed as the crossing of the
    // two lines.
    if (l.sAttr & attr_extAXE) {
        std::int32_t axe = 0;
        for (const auto& o : SurfAndCTRdef.AllLinesViaOperations)
            if (o.sID == l.sID && (o.sAttr & attr_realSurf)) {
                axe = o.sExtAxeLineID;
                break;
            }
        if (axe == 0) return fail(platotext::preprocAxe, -3);
        TPointF a1, a2;
        if (!ports.surfCoord(axe, a1, a2)) return fail(platotext::preprocAxe, -4);
        TPointF cross;
        if (!IsLinesIntersect(p1, p2, a1, a2, cross)) return fail(platotext::preprocCross, -5);
        const float d1 = std::hypot(p1.x - cross.x, p1.y - cross.y);
        const float d2 = std::hypot(p2.x - cross.x, p2.y - cross.y);
        // Keeps the surface end nearer to the axis as the start. For a surface from (0,10) to
        // (0,4) and an axis along y = 0 the distances are 10 and 4, so the extension runs from
        // (0,4) to (0,0).
        if (d1 > d2) p1 = p2;
        p2 = cross;
    }
    l.x1 = p1.x - xMin;
    l.y1 = p1.y - yMin;
    l.x2 = p2.x - xMin;
    l.y2 = p2.y - yMin;
    return 0;
}

// Writes the definition back as contour-file text, one header per run of lines with the same
// operation. The headers take the overall extents, so the reader must have computed them first.
bool TNvxPlatoModel::rewrite(const std::filesystem::path& file)
{
    std::string text;
    const auto& all = SurfAndCTRdef.AllLinesViaOperations;
    for (std::size_t a = 0; a < all.size();) {
        // The header states how many lines follow it, so the run is measured before anything is
        // written: operations 1, 1, 2 give headers with counts 2 and 1.
        std::size_t b = a;
        while (b < all.size() && all[b].operationID == all[a].operationID) ++b;
        text += ctr::write_CTR_LTR_ETR_file_operHeader(float(SurfAndCTRdef.MAXpointX), float(SurfAndCTRdef.MAXpointY),
                                                       all[a].operationID, std::int32_t(b - a)) +
                "\r\n";
        // The board writes its coordinates in single precision.
        for (std::size_t k = a; k < b; ++k) {
            TCTRline l = all[k];
            l.x1 = float(l.x1);
            l.y1 = float(l.y1);
            l.x2 = float(l.x2);
            l.y2 = float(l.y2);
            text += ctr::write_CTR_LTR_ETR_file_SurfLine(l) + "\r\n";
        }
        a = b;
    }
    // Written beside the file and renamed over it: a failed write leaves the old file whole.
    const std::filesystem::path tmp = file.string() + ".tmp";
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), std::streamsize(text.size()));
        // Flushing here brings a failed write to light before the old file is replaced.
        if (!out.flush()) {
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The block above has closed the stream by now, which some platforms require before a rename.
    // If the rename fails, the temporary file is removed and the caller gets false.
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

// Reads the file into the definition, feeding the solid model and the drafting board on the way,
// then settles coordinates, extents and scale. A completed load returns the number of lines, a
// missing or unreadable file 0, and failed table coordinates -1. An error in the middle of the
// text leaves the lines read up to there, so the result must be checked before the definition is
// used.
int TNvxPlatoModel::LoadSurfaceseAndContourListFromCTRorLTRFile(bool CheckTIRVELO_CTR, TKTM_EDIT_MODE mode,
                                                                const TPlatoLoadSettings& settings,
                                                                const TPlatoPorts& ports)
{
    std::error_code ec;
    // The contour file must exist even when the stages file is the one read. Its absence is not
    // reported here, just answered with 0.
    if (!std::filesystem::is_regular_file(settings.contourFile, ec)) return 0;
    const std::filesystem::path file = mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW && !settings.stagesFile.empty()
                                           ? settings.stagesFile
                                           : settings.contourFile;
    TNoZororaContour noBoard;
    TZororaContourPort& zorora = ports.zorora ? *ports.zorora : noBoard;
    bool boardLoad = zorora.CheckZororaSetreadyToLoad();
    if (boardLoad)
        zorora.SetLoadCTRlineToZororaSet();
    else
        zorora.SetPreventLoadCTRlineToZororaSet();

    auto inputError = [&] {
        ports.messages->warning(platotext::capTirvelo, platotext::inputWarning);
        return 0;
    };
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) return inputError();
        std::ostringstream all;
        all << in.rdbuf();
        if (in.bad()) return inputError();
        // The whole file is in memory before the definition is cleared, so a file that cannot be
        // opened or read leaves the previous definition in place.
        bytes = std::move(all).str();
    }

    // Minimum and maximum start the wrong way round, so that the first point compared replaces
    // both.
    arrDimensionSet.MINpointX = arrDimensionSet.MINpointY = 20000;
    arrDimensionSet.MAXpointX = arrDimensionSet.MAXpointY = -20000;
    MAIN_DETAIL_AXE_OR_FLAT_SURF = -11111;
    SurfAndCTRdef = TSurfAndCTRdef{};
    auto& def = SurfAndCTRdef;

    // The coordinates of the file are kept when the table is locked and, whatever the lock says,
    // after mode 7.
    const bool NOTuseSurfTableCoordXY = settings.useProjectXYcoordLock || settings.lastCalcMode == 7;
    TOpenSCADModels* scad = ports.openscad;
    if (scad) {
        scad->OpenSCAD_STATUS = CheckTIRVELO_CTR && settings.contourMakeOption;
        if (scad->OpenSCAD_STATUS) scad->InitOpenSCAD();
    }
    TOpenSCADModels idle;
    idle.OpenSCAD_STATUS = false;
    SolidFeed feed{scad ? *scad : idle, def, mainAXEisHorizontal, 0, 0, {}, -1, 0, 0, 0, 0, 0};

    double headerX = 0, headerY = 0;
    // A blank line ends the file only when nothing but blank lines follows it.
    ctr::CtrLineCursor cursor(bytes, ctr::BlankLines::refuseBeforeHeader);
    ctr::CtrReadStatus status;
    while (!cursor.atEnd()) {
        const auto header = cursor.nextHeader(status);
        if (!header) return inputError();
        const double maxX = header->xm, maxY = header->ym;
        const std::int32_t operID = header->operationID, segSize = header->segSize;
        // Each header overwrites the extents, so the last block's values remain for the scale
        // computed at the end.
        def.MAXpointX = headerX = maxX;
        def.MAXpointY = headerY = maxY;
        feed.blockStart(operID);
        if (operID == iDETAIL_PREF && boardLoad) zorora.setFrameCTRlineToZororaSet(maxX, maxY, true);
        if (def.OperationsUnicListSize() >= MaxOperations) return inputError();
        def.OperationsUnicList.push_back(operID);
        for (std::int32_t n = 0; n < segSize; ++n) {
            TCTRline l;
            if (!cursor.nextSegment(l, status)) return inputError();
            if (def.AllLinesViaOperationsSize() >= maxCTRlines) return inputError();
            l.operationID = operID;
            // Taken before the board's visibility can replace the attributes, which would lose the
            // machining bit.
            const bool machining = (l.sAttr & attr_MACHINING) != 0;
            if (ports.boardVisibility) {
                const int v = ports.boardVisibility(l.sID, operID);
                // Zero means that the board has no setting for this surface; any other value
                // replaces the whole attribute word.
                if (v != 0) l.sAttr = v;
            }
            // Lines without a contour are stored for the lookups but stay out of the surface
            // lists, the solid model and the drafting board.
            if (l.sContour_ID == iNO_COORD || l.sContour_ID == NO_REAL_CONTOUR_ID) {
                def.AllLinesViaOperations.push_back(l);
                continue;
            }
            feed.segment(l, machining);
            if (operID == iDETAIL_PREF) {
                if (!inList(def.MainDETALUnicSurfList, l.sID)) {
                    if (def.MainDETALUnicSurfListSize() >= maxSurfsNum) return inputError();
                    def.MainDETALUnicSurfList.push_back(l.sID);
                }
                // True while the part has a single surface listed, that is for its first surface.
                // That surface sets the base: an axis for a body of rotation, a line of type iLV
                // for a flat part. Anything else is reported, except after mode 7, and reading
                // goes on.
                if (def.MainDETALUnicSurfListSize() == 1) {
                    if (l.stype == iCEN) {
                        MAIN_DETAIL_AXE_OR_FLAT_SURF = l.sID;
                    } else if (zorora.rotationDetail()) {
                        if (settings.lastCalcMode != 7)
                            ports.messages->errorBox(platotext::capLoadCtr, platotext::noMainAxe);
                        if (scad) {
                            // Without a leading axis there is nothing to revolve, so the solid
                            // model collected so far is dropped.
                            scad->ResetOpenSCAD();
                        }
                    } else if (l.stype == iLV) {
                        MAIN_DETAIL_AXE_OR_FLAT_SURF = l.sID;
                    } else if (settings.lastCalcMode != 7) {
                        ports.messages->errorBox(platotext::capLoadCtr, platotext::flatNotLV);
                    }
                    mainAXEisHorizontal = (l.y2 - l.y1) < kHorizontalAxe;
                    if (scad) scad->mainAxeIsHorizontal = mainAXEisHorizontal;
                }
                // A first line of contour 0 starts the list too (it has no entry to add to).
                if (def.MainDETALUnicCTRlist.empty() || def.MainDETALUnicCTRlistSize() != l.sContour_ID) {
                    // A sixth contour cannot be held: the file is refused rather than cut short.
                    if (def.MainDETALUnicCTRlistSize() >= maxCTRsNum) return inputError();
                    def.MainDETALUnicCTRlist.push_back(TSurfDef{l.sContour_ID, {}});
                }
                auto& cl = def.MainDETALUnicCTRlist.back().surfUnicList;
                if (!inList(cl, l.sID)) cl.push_back(l.sID);
                // The order of this list carries meaning: coneSide tells first legs from second
                // legs by position, so legs are added once, as they first appear.
                if ((l.sAttr & attr_CONESIDE) && !inList(def.CONESIDEsurfList, l.sID)) {
                    if (def.CONESIDEsurfListSize() >= maxConeSides) return inputError();
                    def.CONESIDEsurfList.push_back(l.sID);
                }
                if (boardLoad)
                    zorora.AddCTRlineToZororaSet(l.sID, l.stype, l.sAttr, l.sContour_ID, l.x1, l.y1, l.x2, l.y2);
            }
            def.AllLinesViaOperations.push_back(l);
            // Has to follow both the feed of the segment and the listing of the cone leg, since it
            // looks at the point just written and at the leg's position.
            feed.coneSide(l);
        }
        feed.blockEnd();
        if (operID == iDETAIL_PREF && boardLoad) {
            // A refusal by the drafting board ends its part in this load: neither the rebuild nor
            // the export further down is done.
            boardLoad = zorora.Prepare_NormalizeCTRviaMinZORORAcell();
            if (boardLoad) zorora.RebuildCTRlineToZororaSet(false);
        }
    }
    // Each cone has two legs, so an odd count means a broken pair. It is reported and the load
    // continues.
    if (def.CONESIDEsurfListSize() % 2 != 0)
        ports.messages->errorBox(platotext::capLoadCtr,
                                 platotext::coneSeq + std::to_string(def.CONESIDEsurfListSize()));

    // With the file's own coordinates the extents start from the origin and the header's size, so
    // lines can widen them but not shrink them.
    double minX = 0, minY = 0, maxX = headerX, maxY = headerY;
    if (!NOTuseSurfTableCoordXY) {
        // With table coordinates the header's size must not count, so the extents start reversed
        // and come from the lines alone.
        minX = minY = 22222;
        maxX = maxY = -22222;
        float xMin = 65535, yMin = 65535, xMax = -65535, yMax = -65535;
        SurfCoordState = {true, true};
        for (const auto& l : def.AllLinesViaOperations) {
            TPointF p1, p2;
            if (ports.surfCoord && ports.surfCoord(l.sID, p1, p2)) {
                // The table's first point is taken as the lower corner and its second as the upper
                // one.
                xMin = std::min(xMin, p1.x);
                yMin = std::min(yMin, p1.y);
                xMax = std::max(xMax, p2.x);
                yMax = std::max(yMax, p2.y);
            } else {
                // The pass goes on after a missing surface, so the user hears of each one and both
                // state flags are settled before the replacement below stops at its first failure.
                ports.messages->popUp(platotext::capPreproc, platotext::preprocCoord + std::to_string(l.sID),
                                      popUp_period / 2);
                if (l.sContour_ID == iNO_COORD)
                    SurfCoordState.not_ctr_good = false;
                else
                    SurfCoordState.ctr_good = false;
            }
        }
        // Runs after the pass above because each line is shifted by the lower corner found over
        // all of them.
        for (int i = 1; i <= def.AllLinesViaOperationsSize(); ++i)
            if (preprocess(i, xMin, yMin, ports) != 0) {
                ports.messages->error(platotext::capPreproc, platotext::preprocModel);
                return -1;
            }
    }
    for (const auto& l : def.AllLinesViaOperations) {
        // A line with a coordinate still at the marker value has no position and would distort the
        // extents.
        if (l.x1 == iNO_COORD || l.y1 == iNO_COORD || l.x2 == iNO_COORD || l.y2 == iNO_COORD) continue;
        minX = std::min({minX, l.x1, l.x2});
        minY = std::min({minY, l.y1, l.y2});
        maxX = std::max({maxX, l.x1, l.x2});
        maxY = std::max({maxY, l.y1, l.y2});
    }
    def.MINpointX = minX;
    def.MINpointY = minY;
    def.MAXpointX = maxX;
    def.MAXpointY = maxY;

    // The stages load keeps the table's coordinates by writing them to a file of the same name
    // with the extension .CTR, so TIRVELO.LTR stays as it was and TIRVELO.CTR appears beside it.
    if (!CheckTIRVELO_CTR && !NOTuseSurfTableCoordXY) {
        std::filesystem::path out = file;
        out.replace_extension(".CTR");
        if (!rewrite(out)) {
            ports.messages->error("", platotext::rewriteFailed + "\r" + out.string());
            return def.MainDETALUnicSurfListSize();
        }
    }
    // The export is left out when the coordinates came from the table itself.
    if (boardLoad && NOTuseSurfTableCoordXY && zorora.ClearAllZorora()) zorora.pupExportSurfsOnlyClick();

    // The header's size is the divisor, so a very small one is not used. A size of 200 in the
    // header and 100 in the model gives a coefficient of 0.5.
    if (headerX >= kMinHeaderExtent && headerY >= kMinHeaderExtent) {
        DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[0] = float(def.MAXpointX / headerX);
        DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[1] = float(def.MAXpointY / headerY);
        // The core draws a mirrored contour whole, so its extent across the axis holds both
        // halves, while the surface table's coordinates hold one: across the axis the two extents
        // do not measure a scale (their ratio is 1/2 and would halve every metric), along it they do.
        const bool mirrored =
            !NOTuseSurfTableCoordXY && std::any_of(def.AllLinesViaOperations.begin(), def.AllLinesViaOperations.end(),
                                                   [](const TCTRline& l) { return (l.sAttr & attr_MIRROR) != 0; });
        // The smaller ratio is the common scale of an unmirrored part. With a mirrored contour, a
        // horizontal axis and ratios 1.0 and 0.5, the ratio along the axis, 1.0, is taken.
        MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs =
            !mirrored ? std::min(DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[0], DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[1])
                      : DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[mainAXEisHorizontal ? 0 : 1];
    } else {
        // No scale can be measured, so metrics stay as they are; the two directional coefficients
        // keep their earlier values.
        MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs = 1.0f;
    }
    return def.AllLinesViaOperationsSize();
}

}  // namespace tvl
