// board/tvl_ktm_frame.cpp: the board: its factory and lifetime, the active sketch, the painting of
// the active sketch, the label zoom, the dimension panel layout and the services of the window.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "board/tvl_etaps_const.h"
#include "board/tvl_ktm_labels.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "model/tvl_const.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
/// Messages of a board built without a message window go nowhere.
class TSilentMessages : public TPlatoMessages {
public:
    // Empty bodies let the board report through its message port without testing for null. The
    // object has no state, so one instance can serve every board.
    void warning(const std::string&, const std::string&) override {}
    void error(const std::string&, const std::string&) override {}
    void errorBox(const std::string&, const std::string&) override {}
    void popUp(const std::string&, const std::string&, int) override {}
};

bool inSurfs(const std::vector<std::int32_t>& arr, std::int32_t n)
{
    // -65535 stands for "no surface" and is never reported as present, even if the array happens
    // to contain it.
    return n != -65535 && std::find(arr.begin(), arr.end(), n) != arr.end();
}

TPenStyle extPenStyle(int s)
{
    // Styles 3 and 4 share one pattern, and unlisted values fall back to a solid line. Style 5
    // never gets here from DrawExtDrawNONEsurfs, which returns before asking.
    switch (s) {
    case 1: return TPenStyle::dash;
    case 2: return TPenStyle::dot;
    case 3:
    case 4: return TPenStyle::dashDot;
    default: return TPenStyle::solid;
    }
}

/// "%s" and "%d" of a message text replaced in order.
std::string format(std::string t, const std::vector<std::string>& args)
{
    // The search goes on behind each inserted argument, so a percent sign inside an argument is
    // not taken for a placeholder. Surplus arguments are ignored and surplus placeholders stay in
    // the text.
    std::size_t from = 0;
    for (const std::string& a : args) {
        // Other percent signs are stepped over: "5% x %d" with the argument "7" gives "5% x 7".
        std::size_t p = t.find('%', from);
        while (p != std::string::npos && p + 1 < t.size() && t[p + 1] != 's' && t[p + 1] != 'd') p = t.find('%', p + 1);
        if (p == std::string::npos || p + 1 >= t.size()) break;
        t.replace(p, 2, a);
        from = p + a.size();
    }
    return t;
}

// Drops the part behind the dot, towards zero: "10.5" gives 10 and "-15.5" gives -15. A text that
// is not a number gives NO_VALUE.
std::int32_t pureOper(const std::string& s) { return std::int32_t(std::trunc(StrToFloatDefTVL(s, NO_VALUE))); }
}  // namespace

std::string SurfNumberOutOfRangeText(std::int32_t n, std::int32_t lo, std::int32_t hi)
{
    return "Номер поверхности " + std::to_string(n) + " вне допустимого диапазона " + std::to_string(lo) + ".." +
           std::to_string(hi) + ".";
}

void TGapBand::SetGeomParams(int p1, int p2)
{
    // The pair means top and height for a horizontal band, left and width otherwise; the other two
    // fields keep their values.
    if (GapBandKind == _GapBand_Horizontal_) {
        Top = p1;
        Height = p2;
    } else {
        Left = p1;
        Width = p2;
    }
}

// --- construction and lifetime ------------------------------------------------------------------------
TKTMFrame::TKTMFrame(const TKTMSettings& s, const TKTMPorts& p, int width, int height, TKTM_EDIT_MODE ETAPS_mode)
    : settings(s), ports(p), KTM_ETAPS_mode(ETAPS_mode)
{
    static TSilentMessages silent;
    if (!ports.messages) ports.messages = &silent;
    m_host = ports.host ? ports.host : &m_noWindow;
    m_stages = ports.stages ? ports.stages : &m_noStages;
    dc.offLabelPress = m_host;
    dc.colors = s.colors;
    dc.setMetrics(ports.metrics);
    AllOperFramesIDsVisible = true;
    AllOperFramesRED_SURFS_IDsVisible = true;
    FreezeState = false;
    MaxKTMFrame = {width, height};
    ScrollClientFrame = {s.clientWidth, s.clientHeight};
    // No sketches exist yet, so this only sets the board's own print size.
    MaxPrintFrame = SetKTMPrintFrame(KTM_PrintWidth, KTM_PrintHeight);
    FrameFontHeight = dc.ES(_surfID);
    TMARsCircleRadius = dc.ES(_dimTMAR) / 2;
    templateLabelFontHeight = s.scrollBoxFontHeight;
    hText = 1.0f;
    Status = TKTMStatus::_ktmNew_;
    ReSizeKTMOnShow = true;
    dimsPanelHeight = s.dimsPanelHeight;
    dimsPanelWidth = s.dimsPanelWidth;
}

TKTMFrame::~TKTMFrame() { FreeAll(); }

void TKTMFrame::FreeAll()
{
    // Runs twice in an ordinary shutdown, from DestroyTirveloKTMplato and again from the
    // destructor, so every step has to cope with lists already empty and bands already released.
    for (auto& l : arrExtDrawDETAILlines) l.idED.reset();
    arrExtDrawDETAILlines.clear();
    while (!OperFramesList.empty()) RemoveOperFrame(OperFramesList.front().get());
    // Each band is hidden while it still exists and only then released.
    for (auto* b : {&FrameGapBandHorizontal, &FrameGapBandVertical})
        if (*b) {
            (*b)->SetVisibleON_OFF(false);
            b->reset();
        }
    // These point into lists that were just cleared or destroyed; null makes the painting code
    // skip them.
    ptrExtDrawDETAILlines = nullptr;
    ptrExtDrawTMARlines = nullptr;
    ptrExtDrawNONEsurfs = nullptr;
}

void TKTMFrame::RemoveOperFrame(TOperFrame* operO)
{
    // Finds the sketch by address; one that is not in the list is ignored.
    auto it =
        std::find_if(OperFramesList.begin(), OperFramesList.end(), [&](const auto& p) { return p.get() == operO; });
    if (it == OperFramesList.end()) return;
    // Later sketches move down one place when this one is erased, so their stored index is lowered
    // to match: removing sketch 1 turns 2 and 3 into 1 and 2.
    for (auto j = it + 1; j != OperFramesList.end(); ++j) --(*j)->OperInd;
    // The two paint pointers refer to arrays inside the active sketch. If this is that sketch they
    // are cleared before its memory goes, otherwise the next paint would read freed arrays.
    if (ptrExtDrawTMARlines == &operO->arrExtDrawTMARlines) ptrExtDrawTMARlines = nullptr;
    if (ptrExtDrawNONEsurfs == &operO->arrExtDrawNONEsurfs) ptrExtDrawNONEsurfs = nullptr;
    operO->FreeOperFrame();
    OperFramesList.erase(it);
}

void TKTMFrame::SetSurfsCTRdef(const TSurfAndCTRdef& def, const std::string& name)
{
    // The board works on its own copy, so gluing and linking the segments does not touch the
    // caller's definition. Gluing comes before linking, and both are skipped when
    // drawExtentsToAxeLock is set.
    ktmSurfAndCTRdef = def;
    if (!settings.drawExtentsToAxeLock) {
        GluePrimaryAndExtSurfSegments(ktmSurfAndCTRdef);
        if (!settings.useProjectXYcoordLock) LinkCTRsegmentsForXYcoords(ktmSurfAndCTRdef);
    }
    // Besides naming the results file, this is the base from which the picture names of the
    // sketches are formed.
    TVL_RezultFileName = name;
}

void TKTMFrame::SetDimsDIMdef(const TarrDimensionSet& set) { ktmDimensionSet = set.DIMs; }

TOperFrame* TKTMFrame::ActiveOper() const
{
    // Gives null for an index outside the list, which also covers an empty board; callers test for
    // it before use.
    return ActiveOperIndex >= 0 && ActiveOperIndex < OperCount() ? OperFramesList[std::size_t(ActiveOperIndex)].get()
                                                                 : nullptr;
}

void TKTMFrame::SelectActiveOperIndex(int OperIndex)
{
    // A wrong index is reported and the current sketch stays selected and shown.
    if (OperIndex > OperCount() - 1 || OperIndex < 0) {
        msg().errorBox(capKTM, "Номер операции больше допустимого.");
        return;
    }
    // The old sketch must be hidden before the index changes, because ActiveOper() finds it
    // through that index.
    if (TOperFrame* old = ActiveOper()) old->VisibleON_OFF(false);
    ActiveOperIndex = OperIndex;
    TOperFrame& o = *OperFramesList[std::size_t(OperIndex)];
    // Painting reads these two lists through board pointers, so they have to follow the active
    // sketch; otherwise the lines of the previous one would be drawn over the new one.
    ptrExtDrawTMARlines = &o.arrExtDrawTMARlines;
    ptrExtDrawNONEsurfs = &o.arrExtDrawNONEsurfs;
    // Done even on a frozen board, as the red lines have to fit the scale and offset of the new
    // sketch. Freezing only holds back the showing below.
    o.SetExtDrawDETAILlinesGeomParams(o.OperFrameScale, o.ScaledGlobalOffset());
    if (!FreezeState) {
        o.VisibleON_OFF(true);
        o.VisibleID_ON_OFF(AllOperFramesIDsVisible);
    }
}

// --- painting -------------------------------------------------------------------------------------------
void TKTMFrame::MainFrameEntityPaint(TBoardCanvas& c)
{
    // Paints from back to front: sequence mark lines, foreign surfaces, red lines of the drawing,
    // then the sketch's lines, surfaces and dimensions. What comes later covers what came before,
    // so the order of these steps is part of the picture. The labels follow separately in
    // PaintControls.
    TOperFrame* o = ActiveOper();
    if (!o || !o->Visible) return;
    const TRectFloat& f = dc.SurfsAndDimsFrame;
    pVisualKTMFrame1 = dc._GetTvlDCpointFromRealModel({f.xMin * 0.95f, f.yMin * 0.95f}, o->OperFrameScale);
    pVisualKTMFrame2 = dc._GetTvlDCpointFromRealModel({f.xMax * 1.05f, f.yMax * 1.05f}, o->OperFrameScale);
    if (ptrExtDrawTMARlines && !ptrExtDrawTMARlines->empty()) {
        const TPen pen{0, 1, TPenStyle::solid};
        const int r = TMARsCircleRadius;
        for (const T2Points& l : *ptrExtDrawTMARlines) {
            // The entry a sketch holds from its creation (and one no dimension has written yet)
            // leads nowhere: painted, its circle put a stray quarter ring in the canvas corner.
            if (l.p1.X == 0 && l.p1.Y == 0 && l.p2.X == 0 && l.p2.Y == 0) continue;
            c.line(pen, l.p1.X, l.p1.Y, l.p2.X, l.p2.Y);
            // Drawn after its line with a white filling, so the circle covers the end of the line
            // and leaves a clear field for the mark.
            c.ellipse(pen, TBrush{0xFFFFFF, TBrushStyle::solid}, l.p2.X - r, l.p2.Y - r, l.p2.X + r, l.p2.Y + r);
        }
    }
    if (ptrExtDrawNONEsurfs)
        for (const ktm::TExtNONESsurfsGeom& g : *ptrExtDrawNONEsurfs)
            if (inSurfs(o->TvlSurfsArr, g.surfIDnative) && inSurfs(o->TvlSurfsArr, g.surfIDalien))
                DrawExtDrawNONEsurfs(c, g);
    _FrameControlPaint_RED_DETAIL_LINES(&c);
    for (auto& e : o->TvlLinesDC) e->EntityPaint(c);
    for (auto& e : o->TvlSurfsDC) e->EntityPaint(c);
    for (auto& e : o->TvlDimsDC) e->EntityPaint(c);
}

void TKTMFrame::PaintControls(TBoardCanvas& c)
{
    // Draws the dimension arrows first and the labels on top of them, so an arrow never hides a
    // text.
    TOperFrame* o = ActiveOper();
    if (!o || !o->Visible) return;
    std::vector<const TTvlLabel*> labels = VisibleLabels();
    for (auto& d : o->TvlDimsDC)
        if (d->ArrowShape) d->ArrowShape->Paint(c);
    // Labels with a lower zOrder are painted first and end up underneath. The stable sort keeps
    // equal ones in the order VisibleLabels returned them: surfaces, dimensions, red lines.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const TTvlLabel* a, const TTvlLabel* b) { return a->zOrder < b->zOrder; });
    for (const TTvlLabel* l : labels) l->paint(c);
}

std::vector<const TTvlLabel*> TKTMFrame::VisibleLabels() const
{
    // Returns plain pointers to labels owned by the sketch and the board, so the list should be
    // used at once and not kept across a change of sketches.
    std::vector<const TTvlLabel*> r;
    TOperFrame* o = ActiveOper();
    if (!o || !o->Visible) return r;
    // Accepts null, because a surface or a dimension may lack either of its labels.
    auto add = [&](const TTvlLabel* l) {
        if (l && l->visible) r.push_back(l);
    };
    for (auto& s : o->TvlSurfsDC) {
        add(s->ID.get());
        add(s->TMAR.get());
    }
    for (auto& d : o->TvlDimsDC) {
        add(d->ID.get());
        add(d->TMAR.get());
    }
    // Labels of the red lines belong to the board and not to the sketch, and count only while the
    // drawing of those lines is switched on.
    if (ptrExtDrawDETAILlines && dc.colors.DrawDETAILlinesMode)
        for (auto& l : *ptrExtDrawDETAILlines) add(l.idED.get());
    return r;
}

void TKTMFrame::AngleTextOut(TBoardCanvas& c, float angle, int x, int y, const std::string& text, int fontHeight,
                             TWinColor color)
{
    // The angle is rounded to whole degrees before it is turned into tenths: 44.6 becomes 45, then
    // 450, and the text is drawn at 45.0.
    const int tenths = RoundEven(angle) * 10;
    c.text(x, y, text, fontHeight, color, TBrush{0xFFFFFF, TBrushStyle::solid}, tenths / 10.0);
}

void TKTMFrame::DrawExtDrawNONEsurfs(TBoardCanvas& c, const ktm::TExtNONESsurfsGeom& g)
{
    if (g.penStyle == 5) return;  // a clear pen draws nothing
    const TPen pen{g.penColor, g.penWidth, extPenStyle(g.penStyle)};
    // The parameters are counted from 1, and their meaning depends on geomKind: the same q[3] is
    // an end point for a line and the radius for a circle or an arc.
    const auto& q = g.paramsInt;
    switch (g.geomKind) {
    case ktm::LINESEG_OBJ: c.line(pen, q[1], q[2], q[3], q[4]); break;
    // A circle is drawn as an arc from 0 through 360 degrees; a true arc takes its two angles from
    // q[4] and q[5].
    case ktm::CIRCLE_OBJ: c.angleArc(pen, q[1], q[2], q[1], q[2], q[3], 0, 360); break;
    case ktm::ARC_OBJ: c.angleArc(pen, q[1] + q[3], q[2], q[1], q[2], q[3], q[4], q[5]); break;
    case ktm::TEXT_OBJ:
        AngleTextOut(c, g.paramsSingle[3], q[1], q[2], g.paramsString[4], settings.scrollBoxFontHeight, 0);
        break;
    case ktm::POINT_OBJ: c.ellipse(pen, TBrush{g.penColor, TBrushStyle::solid}, q[1], q[2], q[3], q[4]); break;
    case ktm::RECTANGLE_OBJ:
        // All five points come from the element itself; the outline is not closed here by
        // repeating the first one.
        c.polyline(pen, {{q[1], q[2]}, {q[3], q[4]}, {q[5], q[6]}, {q[7], q[8]}, {q[9], q[10]}});
        break;
    case ktm::RADIUSROUND_OBJ: c.radialArc(pen, q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]); break;
    default: break;
    }
}

void TKTMFrame::_FrameControlPaint_RED_DETAIL_LINES(TBoardCanvas* c)
{
    if (!ptrExtDrawDETAILlines || !dc.colors.DrawDETAILlinesMode) return;
    TOperFrame* o = ActiveOper();
    if (!o) return;
    // Each call places a label at the middle of its own line without regard to the others, so the
    // labels are spread apart only after the last line is done.
    for (auto& l : *ptrExtDrawDETAILlines) DrawExt_RED_DETAIL_lines(o, l, c);
    SpreadRedLineLabels(*o);
}

void TKTMFrame::DrawExt_RED_DETAIL_lines(TOperFrame* tmpOper, TExtDrawDETAILlineGeom& line, TBoardCanvas* c)
{
    // The label must exist even for the line to be drawn. The canvas may be null, in which case
    // only the label is placed or hidden.
    if (!line.idED) return;
    if (!inSurfs(tmpOper->TvlSurfsArr, line.id) && !inSurfs(tmpOper->TvlSurfsArr, -line.id)) {
        if (c)
            c->line(TPen{_DETAIL_LINE_RED_COLOR_, 1, TPenStyle::solid}, line.ipnts.p1.X, line.ipnts.p1.Y,
                    line.ipnts.p2.X, line.ipnts.p2.Y);
        if (AllOperFramesIDsVisible) {
            TTvlLabel& e = *line.idED;
            // Centres the label on the line: ends at x 100 and 200 with a label 20 wide give 150 -
            // 10 = 140.
            e.left = (line.ipnts.p1.X + line.ipnts.p2.X) / 2 - e.width / 2;
            e.top = (line.ipnts.p1.Y + line.ipnts.p2.Y) / 2 - e.height / 2;
            e.visible = AllOperFramesRED_SURFS_IDsVisible;
        }
    } else {
        line.idED->visible = false;
    }
}

// --- wheel and dimension panel ---------------------------------------------------------------------------
int TKTMFrame::GetEditTextWidth(const std::string& sText) const
{
    // The extra character leaves a little room behind the text. The width is measured with
    // templateLabelFontHeight, so that field has to be up to date before any label is resized.
    return dc.metrics().textWidth(sText + "!", templateLabelFontHeight);
}

void TKTMFrame::TVLScrollBoxMouseWheel(TShiftState Shift, int WheelDelta, bool& Handled)
{
    if (Shift & ssCtrl) {
        // A resize of the panel font sets this flag to swallow one wheel event. The flag is
        // cleared here, so the next turn of the wheel works again.
        if (lockScrollViaDimsPanelFontResize) {
            lockScrollViaDimsPanelFontResize = false;
            return;
        }
        const int step = WheelDelta > 0 ? 1 : -1;
        const int oldH = FrameFontHeight, newH = oldH + step;
        // At either limit of the font size the method leaves before anything is changed, and
        // Handled keeps its value.
        if (newH < minEditTemplateFontSize || newH > maxEditTemplateFontSize) return;
        // Old minus new, so the sign is reversed: going from 14 to 15 gives -1, and subtracting it
        // adds 1.
        const int delta = oldH - newH;
        FrameFontHeight = newH;
        // Set before the loops below, because GetEditTextWidth measures with it; later, the labels
        // would get the width of the old font.
        templateLabelFontHeight = newH;
        Handled = true;
        auto correct = [&](TTvlLabel& l) {
            const int h = l.fontHeight;
            const bool moving = h == 10 || h == 13 || h == 15 || h == 17 || h == 19 || h == 21 || h == 23 || h == 25 ||
                                h < 4 || (h >= 5 && h <= 8) || h > 144;
            if (moving) {
                l.left -= delta;
                l.top -= delta;
            }
            l.left -= delta / 2;
            l.top -= delta / 2;
        };
        auto resize = [&](TTvlLabel& l, int h) {
            // The new height is stored first, since correct() chooses the shift by the height the
            // label has now.
            l.fontHeight = h;
            l.width = GetEditTextWidth(l.text);
            l.height = dc.metrics().textHeight(l.text, h);
            correct(l);
        };
        for (auto& o : OperFramesList) {
            for (auto& s : o->TvlSurfsDC)
                if (s->ID) resize(*s->ID, newH);
            for (auto& l : arrExtDrawDETAILlines)
                if (l.idED) resize(*l.idED, newH);
            for (auto& d : o->TvlDimsDC) {
                if (!d->ID) continue;
                if (d->ArrowShape) d->ArrowShape->UpDateGeomParams();
                // A dimension label changes by one step from its own height and is not set to the
                // common one, so differences between labels survive. A step that would go below 4
                // is dropped and the old height stays.
                const int h = d->ID->fontHeight - delta;
                if (h >= 4) d->ID->fontHeight = h;
                d->ID->width = GetEditTextWidth(d->ID->text);
                d->ID->height = dc.metrics().textHeight(d->ID->text, d->ID->fontHeight);
                correct(*d->ID);
            }
            // Larger texts may overlap, so the labels of each sketch are spread again once their
            // sizes are final.
            SpreadOperFrameLabels(*o, false);
        }
        host().Invalidate();
    } else if (Shift & ssShift) {
        // With Shift the wheel scales the whole sketch: 0.8 for a turn down, 1.2 otherwise.
        host().Scale_KTM_via_MouseWheel(WheelDelta < 0 ? 0.8f : 1.2f);
    }
}

void TKTMFrame::TVLScrollBoxResizeForDim_NOM_BO_HO_panel(int clientWidth, int clientHeight, int vScrollBarWidth,
                                                         bool vScrollBarVisible)
{
    // Arranges the cells of the dimension panel in columns and rows along the lower edge of the
    // window, using the number of dimensions in the active sketch.
    ScrollClientFrame = {clientWidth, clientHeight};
    TOperFrame* o = ActiveOper();
    const int n = o ? int(o->TvlDimsDC.size()) : 0;
    // Without dimensions there is no panel. Leaving here also guards the clamp below, which needs
    // an upper bound of at least 1.
    if (n == 0) {
        ColsRowsNOM_BO_HO = {0, 0};
        return;
    }
    const int cellH = dimsPanelHeight + 2;
    const int cellW = dimsPanelWidth * (ActiveOperIndex == 0 ? 9 : 14);
    // The scroll bar is deducted exactly once, here when it is hidden and in the next line when it
    // is visible. The columns therefore do not jump when the bar appears.
    const int withBar = vScrollBarVisible ? clientWidth : clientWidth - vScrollBarWidth;
    const int avail = withBar - cellW - (vScrollBarVisible ? vScrollBarWidth : 0);
    // With cells 140 wide, a window of 800 and a bar of 20, 640 remains after one cell is held
    // back, which gives 4 columns. There is at least one column, however narrow the window, and
    // never more columns than dimensions.
    const int cols = std::clamp(avail / cellW, 1, n);
    const int rows = std::max(1, n / cols);
    // Adds a row for the remainder: 10 dimensions in 4 columns make 2 full rows for 8 of them and
    // a third for the last 2.
    const int extra = rows * cols < n ? 1 : 0;
    const int panelH = (rows + extra) * cellH;
    const int panelW = (cellW + 5) * cols;
    const int top = clientHeight - panelH - 1;
    dimsNOM_BO_HO_Frame = {1, top, panelW + 1, top + panelH};
    lblNOM_BO_HO = {cellW + 5, cellH};
    ColsRowsNOM_BO_HO = {cols, rows + extra};
    // The window is told last, when the frame, the cell size and the counts all describe the new
    // layout.
    host().ScrollBoxResized();
}

// --- services of the window ---------------------------------------------------------------------------------
std::string TKTMFrame::GetOperAlias(const std::string& oper) const
{
    // Outside stage editing the name comes from the operationAlias port, or is the number itself
    // when that port is not set.
    if (KTM_ETAPS_mode != TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW)
        return ports.operationAlias ? ports.operationAlias(oper) : oper;
    if (oper == "-1000") return std::string(DETAILname);
    // A stage sketch's operation is its stage number, negative or not; the stage table counts from 0.
    const int pos = std::abs(StrToIntDefTVL(oper, 0)) - 1;
    return etaps::check_Etap_index(pos) ? etaps::getETAPS_PLATO_ALIAS(pos) : std::string();
}

std::vector<std::string> TKTMFrame::GetOpersNameStringList() const
{
    std::vector<std::string> r;
    for (const auto& o : OperFramesList) r.push_back(o->operAlias);
    return r;
}

std::int32_t TKTMFrame::GetNewOperNumber(int currOperIndex) const
{
    // Proposes a number for a sketch to be inserted after the given one, or NO_OPER_NUMBER when
    // the list is empty or there is no gap. -65535 asks for the place after the active sketch.
    if (OperFramesList.empty()) return NO_OPER_NUMBER;
    int i = currOperIndex == -65535 ? ActiveOperIndex : currOperIndex;
    i = std::clamp(i, 0, OperCount() - 1);
    const std::int32_t n = pureOper(OperFramesList[std::size_t(i)]->operID);
    const std::int32_t s = n < 0 ? -1 : 1;
    // After the last sketch the number grows by 5 away from zero: 10 gives 15 and -3 gives -8.
    // When the last one is the drawing, -1000, the first operation gets 0. This test precedes the
    // next ones because there is no following sketch to read.
    if (i == OperCount() - 1) return n == -1000 ? 0 : (std::abs(n) + 5) * s;
    const std::int32_t m = pureOper(OperFramesList[std::size_t(i + 1)]->operID);
    // Directly behind the first sketch only 0 can be offered, and only if the next sketch does not
    // hold it already.
    if (i == 0) return m == 0 ? NO_OPER_NUMBER : 0;
    const std::int32_t d = std::abs(m) - std::abs(n);
    // A wide gap takes a step of 5 and a narrow one its middle: between 10 and 20 the result is
    // 15, between 10 and 14 it is 12, and between 10 and 11 there is none.
    if (d > 5) return (std::abs(n) + 5) * s;
    if (d >= 2) return (std::abs(n) + d / 2) * s;
    return NO_OPER_NUMBER;
}

std::string TKTMFrame::GetNewOperName(int currOperIndex) const
{
    const std::int32_t n = GetNewOperNumber(currOperIndex);
    // An empty name tells the caller that no number is available at this place.
    return n == NO_OPER_NUMBER ? std::string() : GetOperAlias(std::to_string(n));
}

void TKTMFrame::ShowKTMplatoForm(int currIndex, bool KTMplato_Modal)
{
    ReSizeKTMOnShow = true;
    const std::vector<std::string> names = GetOpersNameStringList();
    // A negative index means a newly built board, opened on its first sketch; any other index
    // means reopening. An index beyond the list also falls back to the first sketch.
    if (currIndex < 0) {
        Status = TKTMStatus::_ktmNew_;
        currIndex = 0;
    } else {
        Status = TKTMStatus::_ktmReOpen_;
    }
    host().ShowForm(names, currIndex < int(names.size()) ? currIndex : 0, KTMplato_Modal);
}

void TKTMFrame::FindOperFrameAndDimViaIDTTRRAW(std::int32_t idTTRraw, std::int32_t skipOper)
{
    for (const TDimensionSet& ds : ktmDimensionSet) {
        // The row number may be negative. Its absolute value finds the dimension set, while the
        // dimension in the sketch is compared with the signed value. Sets of the operation
        // skipOper are passed over.
        if (ds.iIDTTRRAW != std::abs(idTTRraw) || ds.iNOP == skipOper) continue;
        for (int k = 0; k < OperCount(); ++k) {
            TOperFrame& o = *OperFramesList[std::size_t(k)];
            if (StrToIntDefTVL(o.operID, NO_VALUE) != ds.iNOP) continue;
            for (auto& d : o.TvlDimsDC)
                if (d->TableLine == idTTRraw) {
                    // The sketch is selected before the window is asked to blink the label, so the
                    // label belongs to the sketch being shown. The first match ends the search.
                    SelectActiveOperIndex(k);
                    host().SelectOperAndBlink(k, d->ID.get());
                    return;
                }
            // The sketch of this operation was found but lacks the dimension, so the remaining
            // sketches are not tried and the search moves on to the next dimension set.
            break;
        }
    }
}

TPoint TKTMFrame::SetKTMPrintFrame(int sizeX, int sizeY)
{
    MaxPrintFrame = {sizeX, sizeY};
    // Each sketch holds its own copy of the print size, so a change has to be passed on to the
    // existing ones.
    for (auto& o : OperFramesList) o->OperPrintFrame = MaxPrintFrame;
    return MaxPrintFrame;
}

void TKTMFrame::Add_or_Remove_MACHINING(const std::string& surfID, bool machining)
{
    TOperFrame* o = ActiveOper();
    if (!o) return;
    // Only switching machining on is refused for the drawing and the blank; removing it is allowed
    // on any sketch.
    if (machining && (o->IsOperZAGOTOVKA() || o->IsOperDETAIL())) {
        msg().warning(capKTMWarn, format("Задавать обработку поверхности на Чертеже или Заготовке запрешено. "
                                         "Операция: %s",
                                         {o->operAlias}));
        return;
    }
    SetNewWideToSurf(surfID, ActiveOperIndex, machining);
}

void TKTMFrame::SetNewWideToSurf(const std::string& surfID, int ioperIndex, bool machining)
{
    if (ioperIndex < 0 || ioperIndex >= OperCount()) return;
    TOperFrame& o = *OperFramesList[std::size_t(ioperIndex)];
    for (auto& s : o.TvlSurfsDC) {
        // Surfaces are matched by label text and the loop does not stop at the first hit, so all
        // with the same text are changed.
        if (!s->ID || s->ID->text != surfID) continue;
        // Switching on adds two bits to the attributes already there, while switching off resets
        // the whole value to attr_realSurf and so drops any other bits too.
        s->SurfAttr = machining ? (s->SurfAttr | attr_MACHINING | attr_BOLD) : attr_realSurf;
        // The line width follows from the attributes just set, so it is computed after them and
        // passed on with the geometry.
        const int w = s->GetWideAndSetColorAndStyleViaAttrAndType(s->SurfAttr, s->SurfType);
        s->SetGeomParams(dc._Point2FloatToPoint2CanvasViaScale(s->surfFloatPoints2, o.OperFrameScale, o.OperFrameScale),
                         o.ScaledGlobalOffset(), w);
    }
    host().Invalidate();
}

std::int32_t TKTMFrame::_Get_NewMaked_Surf_Number(std::int32_t dir) const
{
    const std::vector<std::int32_t> none;
    // Numbers are checked against the first sketch only. An empty board counts as having none in
    // use.
    const std::vector<std::int32_t>& used = OperFramesList.empty() ? none : OperFramesList.front()->TvlSurfsArr;
    for (std::int32_t n = 1; n <= maxSurfsNum; ++n) {
        // The parity of the number must agree with that of the direction: for direction 3, with 1
        // and 3 taken, the next candidate is 5. The number of the main axis is never handed out.
        if (n == _MAIN_AXE_ || std::abs(n % 2) != std::abs(dir % 2)) continue;
        if (std::find(used.begin(), used.end(), n) == used.end()) return n;
    }
    // Every fitting number up to maxSurfsNum is taken, so callers have to check for this value.
    return iNOT_SET_SURF_ID;
}

// --- factory -----------------------------------------------------------------------------------------------
void MakeTirveloKTMplatoWithScrollBoxAndRichMemo(std::unique_ptr<TKTMFrame>& aKTM, const TSurfAndCTRdef& def,
                                                 const TarrDimensionSet& dims, const TKTMSettings& settings,
                                                 const TKTMPorts& ports)
{
    // Checked before the old board is destroyed: an empty definition is reported and leaves the
    // existing board untouched.
    if (def.AllLinesViaOperationsSize() < 1) {
        if (ports.messages) ports.messages->errorBox(capKTM, "ERROR-MakeTirveloKTMplatoWithScrollBoxAndRichMemo");
        return;
    }
    DestroyTirveloKTMplato(aKTM);
    aKTM = std::make_unique<TKTMFrame>(settings, ports, KTM_DrawingWidth, KTM_DrawingHeight, settings.mode);
    const std::string root = std::filesystem::path(settings.rootFileName).filename().string();
    // Only the file name of the root is used, with its extension kept: projectDir "jobs/" and root
    // "in/part.dwg" give "jobs/TVLs.tmp/part.dwg.RTF". The directory has to end with its
    // separator, as none is added.
    const std::string name = settings.projectDir + "TVLs.tmp/" + root + ".RTF";
    // The definitions of surfaces and dimensions are stored before the sketches are created from
    // them; the order of these three calls must stay.
    aKTM->SetSurfsCTRdef(def, name);
    aKTM->SetDimsDIMdef(dims);
    aKTM->CreateOperFramesList();
    aKTM->lockScrollViaDimsPanelFontResize = false;
    // In this calculation mode the first sketch receives its alias names and only then is switched
    // to showing them.
    if (settings.lastCalcMode == 7 && !aKTM->OperFramesList.empty()) {
        TOperFrame& first = *aKTM->OperFramesList.front();
        first.AllSURFsIDSetAliasName(ports.aliasName);
        first.AllSURFsIDSetAliasedModeVisible(true);
    }
}

bool IsTirveloKTMplatoExists(const std::unique_ptr<TKTMFrame>& aKTM) { return bool(aKTM); }

void DestroyTirveloKTMplato(std::unique_ptr<TKTMFrame>& aKTM)
{
    // The window stops its timer and closes while the board is still whole, so that it does not
    // reach for sketches already freed. An empty pointer is accepted, which lets the factory call
    // this for a first board.
    if (!aKTM) return;
    aKTM->host().StopTimerAndClose();
    aKTM->FreeAll();
    aKTM.reset();
}

}  // namespace tvl
