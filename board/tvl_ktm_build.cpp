// board/tvl_ktm_build.cpp: building the board's sketches from its copies of the contour definition
// and the dimension set: model extent (break bands, degenerate surfaces, clipping), fit scale, one
// sketch per operation with surfaces, cone diagonals, extension geometry and dimensions, the red
// part-drawing lines and the break bands.
#include <QRect>

#include <algorithm>
#include <cmath>

#include "board/tvl_etaps_const.h"
#include "board/tvl_ktm_labels.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "board/tvl_tolerances.h"
#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_text.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
const std::string kRangeError = "Ошибка выбора диапазона операционного состава:";
const std::string kConeLone = "Поверхность %d является катетом КОНУСА, но поверхности второго катета на %s нет.";
const std::string kConeDiff = "Катеты конусной поверхности %d имеют разное состояние на %s.";
const std::string kConeVirtual = "Виртуальная линия конуса";
const std::string kHintShiftCtrl = "Ctrl+Shift+Мышь - изменение позиции главной размерной линии на эскизе";
const std::string kHintAlt = "Alt+Мышь - показ расположения размера в таблице \"Чертеж\" или \"Технология\"";

/// "%s" and "%d" of a message text replaced in order.
std::string fmtN(std::string t, const std::vector<std::string>& args)
{
    std::size_t from = 0;
    for (const std::string& v : args) {
        std::size_t p = t.find('%', from);
        while (p != std::string::npos && p + 1 < t.size() && t[p + 1] != 's' && t[p + 1] != 'd') p = t.find('%', p + 1);
        if (p == std::string::npos || p + 1 >= t.size()) break;
        t.replace(p, 2, v);
        from = p + v.size();
    }
    return t;
}
std::string fmt2(const std::string& t, const std::string& a, const std::string& b) { return fmtN(t, {a, b}); }

/// A coordinate through a break band [s, s + h]: above the band it moves down by h, inside the
/// band it goes to the band's lower edge, below it stays. Applied to every end point, so that
/// segments joined at an end stay joined whatever side of the band the joint lies on.
double throughBand(double v, double s, double h)
{
    if (v > s + h) return v - h;
    if (v > s) return s;
    return v;
}
/// A nominal as the sketch writes it: the calculation's files carry the direction of a dimension
/// as the sign of its nominal, which is no part of the size written on a drawing.
std::string nominalWithoutSign(const std::string& sNOM)
{
    std::string s(tvl::trimWhitespace(sNOM));
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.erase(0, 1);
    return s;
}

}  // namespace

// --- model extent ----------------------------------------------------------------------------------------
void TKTMFrame::moveAcrossGapBands(TCTRline& l) const
{
    if (!settings.useProjectXYcoordLock) return;
    if (settings.gapbandHorizontalHeight != 0) {
        const double s = settings.gapbandHorizontalYshift, h = settings.gapbandHorizontalHeight;
        l.y1 = throughBand(l.y1, s, h);
        l.y2 = throughBand(l.y2, s, h);
    }
    if (settings.gapbandVerticalWidth != 0) {
        const double s = settings.gapbandVerticalXshift, w = settings.gapbandVerticalWidth;
        l.x1 = throughBand(l.x1, s, w);
        l.x2 = throughBand(l.x2, s, w);
    }
}

TRectFloat GetDimFrame(const TDimGeom& g)
{
    const TPointF t{g.TextPoint.x + g.DimTextX, g.TextPoint.y + g.DimTextY};
    return GetPointsMinMaxXY({g.MainLine.p1, g.MainLine.p2, g.Line1.p1, g.Line1.p2, g.Line2.p1, g.Line2.p2, t});
}

std::string MakeDimHint(const std::string& sNOM, const std::string& sBO, const std::string& sHO, std::int32_t NR,
                        std::int32_t KR, float rMETRIX)
{
    return sNOM + "(" + std::string(trimBlanks(sBO + " " + sHO)) + ")  [" + std::to_string(NR) + "-" +
           std::to_string(KR) + "]  metrix: " + FloatToStrTVL(rMETRIX, "#.#");
}

TRectFloat TKTMFrame::GetSurfsAndDimsFrame()
{
    TSurfAndCTRdef& def = ktmSurfAndCTRdef;
    const double dX = def.MAXpointX - def.MINpointX, dY = def.MAXpointY - def.MINpointY;
    if (def.AllLinesViaOperationsSize() < 2) {
        if (dX < _DefaultFrameRange_X_) {
            def.MINpointX = 0;
            def.MAXpointX = std::max<double>(_DefaultFrameRange_X_, dY);
        }
        if (dY < _DefaultFrameRange_Y_) {
            def.MINpointY = 0;
            def.MAXpointY = std::max<double>(_DefaultFrameRange_Y_, def.MAXpointX - def.MINpointX);
        }
    }
    FrameRangeMIN = {float(def.MINpointX), float(def.MINpointY)};
    FrameRangeMAX = {float(def.MAXpointX), float(def.MAXpointY)};
    std::vector<TPointF> pts{FrameRangeMIN, FrameRangeMAX};
    for (std::int32_t oper : def.OperationsUnicList) {
        int a = 0, b = 0;
        getAllLinesViaOperationsLimits(def, oper, a, b);
        if (a == 0) {
            msg().error(capKTMWarn, kRangeError + std::to_string(oper));
            continue;
        }
        for (int i = a; i <= b; ++i) {
            TCTRline& l = def.line(i);
            moveAcrossGapBands(l);
            pts.push_back({float(l.x1), float(l.y1)});
            pts.push_back({float(l.x2), float(l.y2)});
        }
    }
    std::string corrected;
    for (const TDimensionSet& ds : ktmDimensionSet) {
        // A dimension of an operation that has no sketch on the board (a heat-treatment row "ТО1"
        // has no operation number and is written with -10000) is drawn nowhere: its surfaces are
        // not looked for, so no error names a sketch that does not exist ("10000K").
        if (std::find(def.OperationsUnicList.begin(), def.OperationsUnicList.end(), ds.iNOP) ==
            def.OperationsUnicList.end())
            continue;
        const std::int32_t nr = GetNativeSurfIDfromXTOorCOATorClearID(ds.iNR);
        const std::int32_t kr = GetNativeSurfIDfromXTOorCOATorClearID(ds.iKR);
        const int i1 = GetSurfIndexFromDimOperSet(def, nr, ds.iNOP);
        const int i2 = i1 == -65535 ? -65535 : GetSurfIndexFromDimOperSet(def, kr, ds.iNOP);
        if (i1 == -65535 || i2 == -65535) {
            msg().errorBox(capKTM,
                           fmt2("Ошибка поиска опорной поверхности размера на операции %s. Номер "
                                "поверхности: %d",
                                GetOperAlias(std::to_string(ds.iNOP)), std::to_string(i1 == -65535 ? ds.iNR : ds.iKR)));
            continue;
        }
        TCTRline& L1 = def.line(i1);
        TCTRline& L2 = def.line(i2);
        TPointF p1{float(L1.x1), float(L1.y1)}, p2{float(L1.x2), float(L1.y2)};
        TPointF p3{float(L2.x1), float(L2.y1)}, p4{float(L2.x2), float(L2.y2)};
        if (IsPointFloatEqual(p1, p2)) {
            double ang = 0;
            if (IsPointFloatEqual(p3, p4))
                msg().errorBox(capKTM, "Линии двух поверхностей вырождены в одну точку. Номера: " +
                                           std::to_string(ds.iNR) + " - " + std::to_string(ds.iKR));
            else
                ang = angle2points(p3, p4);
            p2 = Polar(p2, ang, 1.0);
            L1.x2 = p2.x;
            L1.y2 = p2.y;
        } else if (IsPointFloatEqual(p3, p4)) {
            p4 = Polar(p4, angle2points(p1, p2), 1.0);
            L2.x2 = p4.x;
            L2.y2 = p4.y;
        }
        const float Metrix = IsMetrixSetValue(ds.rMETRIX) ? ds.rMETRIX : 1.0f;
        TDimGeom g = CalcMetrix(Metrix, p1, p2, p3, p4, ds.rDimTx, ds.rDimTy, hText);
        if (!IsPointsSetValue({g.MainLine.p1, g.MainLine.p2, g.Line1.p1, g.Line1.p2, g.Line2.p1, g.Line2.p2}) &&
            _CheckAndCutDimGeomCoords(g, FrameRangeMIN, FrameRangeMAX, 1.0f))
            corrected += " " + GetShortOperAlias(ds.iNOP) + ": " + std::to_string(ds.iNR) + " - " +
                         std::to_string(ds.iKR) + ", ";
        const TRectFloat r = GetDimFrame(g);
        pts.push_back({r.xMin, r.yMin});
        pts.push_back({r.xMax, r.yMax});
    }
    if (!corrected.empty())
        msg().errorBox(capKTM,
                       "Геометрические параметры размерного каркаса вышли\rза границы полотна "
                       "эскиза и были скорректированы\rдля следующих размеров:" +
                           corrected);
    return GetPointsMinMaxXY(pts);
}

// --- fit scale -----------------------------------------------------------------------------------------------
void TKTMFrame::SetScaleViaSurfsAndDimsFrame(int dimsPanelH)
{
    const TRectFloat& f = dc.SurfsAndDimsFrame;
    SurfsAndDimsMaxX = f.xMax - f.xMin;
    SurfsAndDimsMaxY = f.yMax - f.yMin;
    if (SurfsAndDimsMaxX < 1) SurfsAndDimsMaxX = 30;
    if (SurfsAndDimsMaxY < 1) SurfsAndDimsMaxY = 20;
    xFrameScale = float(ScrollClientFrame.X) / SurfsAndDimsMaxX * Default_X_ScaleDecrement;
    yFrameScale = float(ScrollClientFrame.Y - dimsPanelH) / SurfsAndDimsMaxY * Default_Y_ScaleDecrement;
    FrameScale = std::min(xFrameScale, yFrameScale) * DefaultScaleDecrement;
    if (FrameScale < 0.1f) FrameScale = 1.0f;
    hText = TextHeightAt(FrameScale);
}

float TKTMFrame::TextHeightAt(float scale) const
{
    return float(dc.metrics().textHeight("@", settings.scrollBoxFontHeight)) / scale;
}

void TKTMFrame::SetF9ScalePlatoFrame(int dimsPanelH)
{
    TOperFrame* o = ActiveOper();
    if (!o) return;
    const float s = o->OperFrameScale;
    dc._setGlobalOffsetPoint(0, 0);
    SetScaleViaSurfsAndDimsFrame(dimsPanelH);
    o->SafetyScaleAllSurfsAndDims(FrameScale / s / 1.0f, true);
    o->OperRefresh(o->OperInd);
    o->FitView = {};
    m_fitShift = {0, 0};
}

void TKTMFrame::PlaceFitView()
{
    const TOperFrame* o = ActiveOper();
    const TPointF want = o && o->HasFitView() ? o->FitView.shift : TPointF{0, 0};
    dc.GlobalOffsetPoint = {dc.GlobalOffsetPoint.x + want.x - m_fitShift.x,
                            dc.GlobalOffsetPoint.y + want.y - m_fitShift.y};
    m_fitShift = want;
}

void TKTMFrame::SetDrawingOffset(float dx, float dy)
{
    dc._setGlobalOffsetPoint(dx, dy);
    m_fitShift = {0, 0};
    PlaceFitView();
}

namespace {
/// Below this share of its frame (one way) a sketch's drawing is drawn larger by F9 ...
constexpr double kFitLeastFill = 0.5;
/// ... to fill this share of it, as the common fit fills it with the board's extent.
constexpr double kFitFill = 0.9;
}  // namespace

bool TKTMFrame::FitSmallSketchLarger(int frameW, int frameH)
{
    // The common fit gives every sketch the scale that brings the board's extent (the part
    // drawing's frame, which holds all sketches) into the frame; an operation that machines a
    // short part of the workpiece is then left a small drawing, under half its frame. Such a
    // sketch is drawn larger: its scale grows until its drawing (lines and texts as painted) fills
    // nine tenths of the frame one way, and the board's drawing is shifted to centre it. The
    // texts keep their places by their lines (a text the engineer did not place is laid a text
    // line from its line at every scale) and are spread clear of each other again at the new
    // scale, as at every rescale. A sketch that fills half its frame keeps the common scale.
    TOperFrame* o = ActiveOper();
    if (!o || frameW <= 0 || frameH <= 0) return false;
    o->FitView = {};
    const TPointF unshifted = dc.GlobalOffsetPoint;
    bool larger = false;
    // The texts do not grow with the lines: a drawing made mostly of texts may need a second step.
    for (int step = 0; step < 3; ++step) {
        const QRect ink = ActiveSketchDrawnBox(frameW, frameH);
        if (ink.isNull()) break;
        const double fill = std::max(double(ink.width()) / frameW, double(ink.height()) / frameH);
        if (fill >= kFitLeastFill) break;
        double k = kFitFill * std::min(double(frameW) / ink.width(), double(frameH) / ink.height());
        // No larger than the board's canvas takes the board's extent (the rescale refuses more).
        const double most = 0.99 * std::max(double(MaxKTMFrame.X) / (SurfsAndDimsMaxX * o->OperFrameScale),
                                            double(MaxKTMFrame.Y) / (SurfsAndDimsMaxY * o->OperFrameScale));
        k = std::min(k, most);
        if (k <= 1.0) break;
        const float s = o->OperFrameScale, s2 = float(s * k);
        const TPointF centre = dc._GetRealModelPointFromTvlDC({ink.center().x(), ink.center().y()}, s);
        const TPointF was = dc.GlobalOffsetPoint;
        const TPoint at = dc._GetTvlDCpointFromRealModel(centre, s2);
        dc.GlobalOffsetPoint = {was.x + float(frameW / 2 - at.X) / s2, was.y + float(frameH / 2 - at.Y) / s2};
        if (!o->SafetyScaleAllSurfsAndDims(float(k), true)) {
            dc.GlobalOffsetPoint = was;
            o->SafetyScaleAllSurfsAndDims(1.0f, true);
            break;
        }
        larger = true;
    }
    if (larger) {
        o->FitView.scale = o->OperFrameScale;
        o->FitView.shift = {dc.GlobalOffsetPoint.x - unshifted.x, dc.GlobalOffsetPoint.y - unshifted.y};
        m_fitShift = o->FitView.shift;
        o->OperRefresh(o->OperInd);
    }
    return larger;
}

// --- the sketches ---------------------------------------------------------------------------------------------
void TKTMFrame::addRedLine(const TSurfTvlDC& s, int& counter)
{
    TExtDrawDETAILlineGeom l;
    l.fpnts = s.surfFloatPoints2;
    l.iType = s.SurfType;
    l.iDir = s.SurfDir;
    l.sid = s.ID ? s.ID->text : std::string();
    if (l.sid != _NOT_SHOW_ID_) {
        l.id = StrToIntDefTVL(l.sid, -65535);
        auto e = std::make_unique<TTvlLabel>();
        e->tag = -100;
        e->name = std::string(_DETAIL_SURF_) + std::to_string(counter++);
        e->border = false;
        e->readOnly = true;
        e->height = dc.ES(_surfID);
        e->fontHeight = e->height;
        e->text = l.sid;
        e->color = 0xC0C0C0;
        e->fitToText(dc.metrics());
        if (KTM_ETAPS_mode != TKTM_EDIT_MODE::ktm_Opers_ReadOnly) e->popupMenu = "puSurfEditMenu";
        l.idED = std::move(e);
    }
    arrExtDrawDETAILlines.push_back(std::move(l));
}

void TKTMFrame::CreateOperFramesList()
{
    dc.SurfsAndDimsFrame = GetSurfsAndDimsFrame();
    dc.Init_Internal_RealCoordsFrame(dc.SurfsAndDimsFrame);
    dc._setGlobalOffsetPoint(0, 0);
    SetScaleViaSurfsAndDimsFrame(0);
    for (auto& l : arrExtDrawDETAILlines) l.idED.reset();
    arrExtDrawDETAILlines.clear();
    ptrExtDrawDETAILlines = nullptr;
    const bool stageMode = KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    if (stageMode) stages().Clear_etaps_plato_and_set_ratio(SurfsAndDimsMaxX, SurfsAndDimsMaxY);
    m_redCounter = 0;
    const auto& opers = ktmSurfAndCTRdef.OperationsUnicList;
    for (std::size_t k = 0; k < opers.size(); ++k) buildOperFrame(int(k) + 1, opers[k]);
    // The red lines existed for none of the sketches while they were built: convert them now.
    const TPoint o = PointFloatToPointViaScale(dc.GlobalOffsetPoint, FrameScale, FrameScale);
    ptrExtDrawDETAILlines = &arrExtDrawDETAILlines;
    for (auto& op : OperFramesList) {
        op->SetExtDrawDETAILlinesGeomParams(op->OperFrameScale, o);
        op->VisibleID_ON_OFF(AllOperFramesIDsVisible);
        op->VisibleON_OFF(false);
    }
    if (!OperFramesList.empty()) {
        TOperFrame& first = *OperFramesList.front();
        ptrExtDrawTMARlines = &first.arrExtDrawTMARlines;
        ptrExtDrawNONEsurfs = &first.arrExtDrawNONEsurfs;
        for (auto& s : first.TvlSurfsDC) s->SetIDonTop();
        SelectActiveOperIndex(0);
        first.VisibleON_OFF(false);
    }
    CreateHorizontalGapBand();
    CreateVerticalGapBand();
}

void TKTMFrame::buildOperFrame(int k, std::int32_t id)
{
    const bool stageMode = KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    std::string ident = std::to_string(id);
    // The part drawing's lines are the grey part under every picture of the stage board.
    const bool partOnStageBoard = stageMode && id == -1000;
    int stageIndex = -1;
    if (stageMode && id != -1000) {
        // The stage board holds stages 1..13: an operation id of the stage plan is the stage's
        // number, negative for a stage that is not done. Told by ranges of the id itself, not by
        // "std::abs(id) - 1" checked afterwards: g++ 12 at -O3 (path splitting with partial
        // redundancy elimination) compiled that form so that a done stage (a positive id) was
        // refused and every sketch kept the signed id as its name.
        const int stage = id >= 1 && id <= 13 ? id : id <= -1 && id >= -13 ? -id : 0;
        ident = std::to_string(stage == 0 ? std::abs(id) : stage);
        if (stage == 0) {
            msg().errorBox(capKTM, "Номер этапа " + std::to_string(id) + " вне допустимого диапазона 1..13.");
        } else {
            stageIndex = stage - 1;
            stages().Load_etap_to_checkedArr(stageIndex, id >= 1);
        }
    }
    OperFramesList.push_back(std::make_unique<TOperFrame>(this, ident, MaxKTMFrame.X, MaxKTMFrame.Y));
    TOperFrame& op = *OperFramesList.back();
    op.OperInd = k - 1;
    if (k >= 3) {
        op.SetOper_Zmin("0.50");
        op.SetOper_IT(settings.freeDopZag);
    }
    TSurfAndCTRdef& def = ktmSurfAndCTRdef;
    int a = 0, b = 0;
    getAllLinesViaOperationsLimits(def, id, a, b);
    if (a == 0) msg().error(capKTMWarn, kRangeError + std::to_string(id));
    op.arrExtDrawNONEsurfs.clear();
    const bool useTableXY = !settings.useProjectXYcoordLock;
    int pendingIndex = 0;  // line of a pending first cone side (1-based), 0 for none
    std::int32_t pendingAttr = 0, secondAttr = 0;
    auto addExt = [&](std::int32_t n) {
        if (n < 0 || !ports.extGeom) return;
        if (auto g = ports.extGeom(n)) op.arrExtDrawNONEsurfs.push_back(*g);
    };
    std::string refused;
    for (int i = a; a != 0 && i <= b; ++i) {
        const TCTRline& l = def.line(i);
        const std::int32_t at = l.sAttr, n = l.sID;
        if (((at & attr_extAXE) && n >= 1) || ((at & attr_MIRROR) && useTableXY)) continue;
        if (n > MAX_SURF_ID) {
            refused += (refused.empty() ? "" : ", ") + std::to_string(n);
            continue;
        }
        bool pairComplete = false;
        if (!pendingIndex) {
            if (at & attr_CONESIDE) {
                pendingIndex = i;
                pendingAttr = at;
            }
        } else if (at & attr_CONESIDE) {
            secondAttr = at;
            pairComplete = true;
        } else {
            msg().warning(capKTMWarn, fmt2(kConeLone, std::to_string(def.line(pendingIndex).sID), op.operAlias));
            pendingIndex = 0;
        }
        std::string label = n >= 1 ? std::to_string(n) : _NOT_SHOW_ID_;
        if (at == 0) label = kNoLabelText;
        if (at & attr_NON_KTM_VISIBLE) label = "-" + label;
        const T2FloatPoints seg{{float(l.x1), float(l.y1)}, {float(l.x2), float(l.y2)}};
        op.AddSurf(seg, at, l.stype, l.coordDir, label, kNoLabelText, hintCtrlMouse, "sExtHint");
        if (id == -1000 && !IsNoLabelText(label)) addRedLine(*op.TvlSurfsDC.back(), m_redCounter);
        if (stageMode && stageIndex >= 0) {
            stages().Add_etap_line_to_plato(stageIndex, seg, (at & attr_BOLD) != 0, l.stype == 4);
            const int it = n >= 1 ? stages().getETAPS_TABLE_IT(stageIndex + 1, n) : -10000;
            const float zm = n >= 1 ? stages().getETAPS_TABLE_Zmin(stageIndex + 1, n) : -10000.0f;
            op.TvlSurfsDC.back()->SetEtaps_IT_Zmin_Params(it, zm);
        } else if (partOnStageBoard) {
            stages().Add_etap_line_to_plato(_ETAPS_DETAIL_PREF_, seg, (at & attr_BOLD) != 0, l.stype == 4);
        }
        addExt(n);
        if (pairComplete) {
            const std::int32_t diag = GetSurfNativeCONE(n);
            if (pendingAttr != secondAttr)
                msg().warning(capKTMWarn, fmt2(kConeDiff, std::to_string(diag), op.operAlias));
            const TCTRline& prev = def.line(pendingIndex);
            const std::int32_t dattr = pendingAttr - attr_CONESIDE + attr_CONEDIAG;
            T2FloatPoints dseg{{float(prev.x1), float(prev.y1)}, {float(l.x2), float(l.y2)}};
            if (IsPointsEQ(dseg.p1, dseg.p2, kBoardPointTolerance))
                dseg = {{float(prev.x2), float(prev.y2)}, {float(l.x1), float(l.y1)}};
            pendingIndex = 0;
            op.AddSurf(dseg, dattr, l.stype, -1, std::to_string(diag), kConeVirtual, kConeVirtual, "sExtHint");
            if (stageMode && stageIndex >= 0)
                stages().Add_etap_line_to_plato(stageIndex, dseg, false, false);
            else if (partOnStageBoard)
                stages().Add_etap_line_to_plato(_ETAPS_DETAIL_PREF_, dseg, false, false);
        }
    }
    if (pendingIndex)
        msg().warning(capKTMWarn, fmt2(kConeLone, std::to_string(def.line(pendingIndex).sID), op.operAlias));
    if (!refused.empty())
        msg().errorBox(capKTM, "Номера поверхностей " + refused + " вне допустимого диапазона 1.." +
                                   std::to_string(MAX_SURF_ID) + ". Поверхности не показаны на " + op.operAlias + ".");
    const bool v = settings.idButtonShowsLabels;
    op.VisibleID_ON_OFF(v);
    AllOperFramesIDsVisible = v;

    for (std::int32_t n : ports.noneDimFrameSurfIDs) {
        TPointF p1{0, 0}, p2{0, 0};
        if (!ports.surfCoord || !ports.surfCoord(n, p1, p2)) {
            msg().errorBox(capKTM, "Ошибка обработки некаркасной поверхности: " + std::to_string(n));
            p1 = p2 = {0, 0};
        }
        const T2FloatPoints seg{p1, p2};
        op.AddSurf(seg, 1, iNONESURF, -1, std::to_string(n), " ", "_HINT_CTRL_MOUSE_MOVE_EXT_", "sExtHintEXTsurf");
        if (stageMode && stageIndex >= 0)
            stages().Add_etap_line_to_plato(stageIndex, seg, false, false);
        else if (partOnStageBoard)
            stages().Add_etap_line_to_plato(_ETAPS_DETAIL_PREF_, seg, false, false);
        addExt(n);
    }
    if (!ktmDimensionSet.empty()) DELTA_iIDTTRRAW_OLD_ROOTS_TKR = ktmDimensionSet.front().iIDTTRRAW - 1;
    addDimensionsTo(op, id);
    SpreadOperFrameLabels(op);
    for (auto& d : op.TvlDimsDC) d->SetIDonTop();
    op.VisibleON_OFF(false);
    const TPoint o = PointFloatToPointViaScale(dc.GlobalOffsetPoint, FrameScale, FrameScale);
    op.SetExtDrawNONESurfGeomParams(FrameScale, o);
    op.SetExtDrawDETAILlinesGeomParams(op.OperFrameScale, o);
}

void TKTMFrame::addDimensionsTo(TOperFrame& op, std::int32_t id)
{
    const std::int32_t aid = id == -1000 ? -1000 : std::abs(id);
    for (const TDimensionSet& ds : ktmDimensionSet) {
        const std::int32_t nop = ds.iNOP == -1000 ? -1000 : std::abs(ds.iNOP);
        if (nop != aid) continue;
        const std::string typeChar = Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(ds.iDTYPE);
        std::string label, nominal, guarantee, tmar, tmarHint;
        if (ds.iNOP == -1000) {
            label = GetClear0value(typeChar + nominalWithoutSign(ds.sNOM));
            nominal = label;
            if (ds.iGARANTGAUSS != -10000)
                guarantee = " <" + std::to_string(ds.iGARANTGAUSS) + "/" + std::to_string(ds.iGARANTMINMAX) + "%>";
            tmar = kNoLabelText;
            tmarHint = kNoLabelText;
        } else {
            label = GetDimNameNoDirDot(ds.sDNAME);
            nominal = label + "=" + GetClear0value(typeChar + nominalWithoutSign(ds.sNOM));
            tmar = std::to_string(ds.iSEQNO);
            tmarHint = ds.sZMIN.empty() ? hintCtrlMouse : "Zmin=" + ds.sZMIN + "\r" + hintCtrlMouse;
        }
        const std::string hint = MakeDimHint(ds.sNOM, ds.sBO, ds.sHO, ds.iNR, ds.iKR, ds.rMETRIX) + guarantee + "\r" +
                                 hintCtrlMouse + "\r" + kHintShiftCtrl + "\r" + kHintAlt;
        TSurfTvlDC* nr = op.GetSurfTvlDC(std::to_string(ds.iNR));
        TSurfTvlDC* kr = op.GetSurfTvlDC(std::to_string(ds.iKR));
        if (nr && kr) {
            op.AddDim(label, hint, tmar, tmarHint, nr, kr, ds.rMETRIX, ds.iDTYPE, ds.rDimTx, ds.rDimTy);
            TDimTvlDC& d = *op.TvlDimsDC.back();
            d.SetDimNOM_BO_HO(nominal, GetClear0value(ds.sBO), GetClear0value(ds.sHO));
            d.GarantyLevel = ds.iGARANTGAUSS;
            d.TableLine = ds.iNOP == -1000 ? -ds.iIDTTRRAW : ds.iIDTTRRAW;
            if (op.OperInd >= 2) {
                d.SetDim_Zmin(ds.sZMIN);
                d.SetDim_IT(ds.sIT);
            }
        } else {
            const bool hidden = ports.boardVisibility && (ports.boardVisibility(ds.iNR, ds.iNOP) != 0 ||
                                                          ports.boardVisibility(ds.iKR, ds.iNOP) != 0);
            if (!hidden)
                msg().errorBox(capKTM, fmtN("Ошибка опорных поверхностей размера на операции %s. "
                                            "Номера поверхностей: %d - %d",
                                            {GetOperAlias(std::to_string(ds.iNOP)), std::to_string(ds.iNR),
                                             std::to_string(ds.iKR)}));
        }
    }
}

// --- break bands ----------------------------------------------------------------------------------------------
bool TKTMFrame::CreateHorizontalGapBand()
{
    if (settings.gapbandHorizontalHeight == 0) return false;
    FrameGapBandHorizontal = std::make_unique<TGapBand>(_GapBand_Horizontal_);
    TOperFrame* o = ActiveOper();
    PlaceGapBands(o ? o->OperFrameScale : FrameScale);
    return true;
}

bool TKTMFrame::CreateVerticalGapBand()
{
    if (settings.gapbandVerticalWidth == 0) return false;
    FrameGapBandVertical = std::make_unique<TGapBand>(_GapBand_VertiCal_);
    TOperFrame* o = ActiveOper();
    PlaceGapBands(o ? o->OperFrameScale : FrameScale);
    return true;
}

// Both bands are placed by their canvas edges: the horizontal band from the canvas Y of its upper
// model edge down to that of its lower edge, the vertical band from the canvas X of its left edge
// to that of its right edge.
void TKTMFrame::PlaceGapBands(float s)
{
    if (FrameGapBandHorizontal) {
        const int a = dc._GetTvlDCintYFromRealModel(settings.gapbandHorizontalYshift, s);
        const int b =
            dc._GetTvlDCintYFromRealModel(settings.gapbandHorizontalYshift + settings.gapbandHorizontalHeight, s);
        FrameGapBandHorizontal->SetGeomParams(b, a - b);
    }
    if (FrameGapBandVertical) {
        const int a = dc._GetTvlDCintXFromRealModel(settings.gapbandVerticalXshift, s);
        const int b = dc._GetTvlDCintXFromRealModel(settings.gapbandVerticalXshift + settings.gapbandVerticalWidth, s);
        FrameGapBandVertical->SetGeomParams(a, b - a);
    }
}

}  // namespace tvl
