// board/tvl_drawcontrol.cpp: mapping, line entities, labels and arrow of the board.
#include "board/tvl_drawcontrol.h"

#include <algorithm>
#include <cmath>

namespace tvl {

namespace {
// Turns model coordinates into canvas pixels and lays out the line segments, arrow heads and
// labels drawn there. One TDrawContext is shared by the entities of a board and holds the mapping
// frames, the arrow size, the colours, the text metrics and the single label drag. An entity first
// gets pixel points through SetGeomParams, which fixes its box and places its arrow head;
// EntityPaint then draws the segment, while PaintLabels draws the arrow and labels. Mouse handlers
// move a label by way of the drag state in the context.
constexpr double kPi = 3.14159265358979323846;

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), so "Заг", six bytes long,
// counts as 3.
int utf8Chars(const std::string& s)
{
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

TPenStyle penStyleOf(TFPPenStyle s)
{
    switch (s) {
    case TFPPenStyle::psDash: return TPenStyle::dash;
    case TFPPenStyle::psDot: return TPenStyle::dot;
    // TPenStyle gets a single dash-dot value here, so both dash-dot variants end in the same
    // pattern.
    case TFPPenStyle::psDashDot:
    case TFPPenStyle::psDashDotDot: return TPenStyle::dashDot;
    default: return TPenStyle::solid;
    }
}
}  // namespace

// lrint follows the current floating-point rounding mode; under the default one 2.5 gives 2 and
// 3.5 gives 4.
std::int32_t RoundEven(double v) { return std::int32_t(std::lrint(v)); }

// --- metrics -----------------------------------------------------------------------------------
int TFixedTextMetrics::textWidth(const std::string& utf8, int fontHeight) const
{
    return RoundEven(0.6 * fontHeight * utf8Chars(utf8));
}
int TFixedTextMetrics::textHeight(const std::string&, int fontHeight) const { return fontHeight + 2; }

// --- labels --------------------------------------------------------------------------------------
void TTvlLabel::fitToText(const TBoardTextMetrics& m)
{
    // Needs text and fontHeight set beforehand. With the fixed metrics, three characters at height
    // 10 give 18 + 2 = 20 wide and 12 high.
    width = m.textWidth(text, fontHeight) + 2;
    height = m.textHeight(text, fontHeight);
}

void TTvlLabel::paint(TBoardCanvas& c) const
{
    if (!visible) return;
    // Without a border the outline takes the fill colour and so disappears into the box. The box
    // is drawn 2 pixels wider than the stored width.
    c.box(TPen{border ? 0 : color, 1, TPenStyle::solid}, color, false, left, top, width + 2, height);
    c.text(left + 1, top + 1, text, fontHeight, fontColor, TBrush{color, TBrushStyle::solid}, 0);
}

// --- context and mapping ---------------------------------------------------------------------------
TDrawContext::TDrawContext() : m_metrics(std::make_shared<TFixedTextMetrics>()) {}

void TDrawContext::setMetrics(std::shared_ptr<TBoardTextMetrics> m)
{
    // A null argument falls back to the fixed metrics, because metrics() dereferences the pointer
    // unchecked.
    m_metrics = m ? std::move(m) : std::make_shared<TFixedTextMetrics>();
}

TPoint ShiftPointXY(TPoint p, int X, int Y) { return {p.X + X, p.Y + Y}; }
T2Points ShiftArrXY(T2Points a, int X, int Y) { return {ShiftPointXY(a.p1, X, Y), ShiftPointXY(a.p2, X, Y)}; }

void TDrawContext::_setGlobalOffsetPoint(float dx, float dy)
{
    // Reads SurfsAndDimsFrame at the moment of the call, so the frame must be set first.
    // Subtracting its minimum makes xMin land at dx times the scale, plus the canvas margin.
    GlobalOffsetPoint = {dx - SurfsAndDimsFrame.xMin, dy - SurfsAndDimsFrame.yMin};
}

// Mirrors Y inside InternalRealCoordsFrame and adds the margin to both axes. For a frame from 0 to
// 100, scale 2 and margin 15, shiftY is 215: a scaled Y of 0 becomes 215 and 200 becomes 15. The
// point must already be scaled.
void TDrawContext::_ShiftYcoordViaCanvas(TPoint& p, float s, int m) const
{
    const int shiftY = RoundEven((double(InternalRealCoordsFrame.yMax) + InternalRealCoordsFrame.yMin) * s) + m;
    p.Y = shiftY - p.Y;
    p.X = p.X + m;
}

void TDrawContext::_ShiftYcoordViaCanvas(T2Points& pts, float s, int m) const
{
    _ShiftYcoordViaCanvas(pts.p1, s, m);
    _ShiftYcoordViaCanvas(pts.p2, s, m);
}

// Exact integer inverse of the shift, provided scale, margin and frame are the same: shiftY is
// computed identically, and subtracting from it twice returns the original Y.
void TDrawContext::_RestoreYcoordFromCanvas(TPoint& p, float s, int m) const
{
    const int shiftY = RoundEven((double(InternalRealCoordsFrame.yMax) + InternalRealCoordsFrame.yMin) * s) + m;
    p.Y = shiftY - p.Y;
    p.X = p.X - m;
}

T2Points TDrawContext::_Point2FloatToPoint2CanvasViaScale(const T2FloatPoints& pts, float xs, float ys) const
{
    T2Points r = ConvertFloatToIntPoints2(pts, xs, ys);
    // Picks the smaller scale for the flip, so 2 and 3 give 2. GlobalOffsetPoint is not applied on
    // this path.
    const float s = (xs < ys || xs == ys) ? xs : (ys < xs ? ys : ys);
    _ShiftYcoordViaCanvas(r, s, _ShiftFromCanvasTop_);
    return r;
}

TPoint TDrawContext::_GetTvlDCpointFromRealModel(TPointF P, float s) const
{
    TPoint p = PointFloatToPointViaScale(P, s, s);
    _ShiftYcoordViaCanvas(p, s, _ShiftFromCanvasTop_);
    // The offset is rounded separately from the point, so that the inverse mapping can subtract
    // the very same integers.
    return {p.X + RoundEven(double(GlobalOffsetPoint.x) * s), p.Y + RoundEven(double(GlobalOffsetPoint.y) * s)};
}

std::int32_t TDrawContext::_GetTvlDCintXFromRealModel(float x, float s) const
{
    // X and Y are mapped independently, so the 0 passed for the other axis has no effect on the
    // result.
    return _GetTvlDCpointFromRealModel({x, 0}, s).X;
}
std::int32_t TDrawContext::_GetTvlDCintYFromRealModel(float y, float s) const
{
    return _GetTvlDCpointFromRealModel({0, y}, s).Y;
}

TPointF TDrawContext::_GetRealModelPointFromTvlDC(TPoint Q, float s) const
{
    // Undoes the steps in reverse order: offset, flip, then scale. The pixel rounding of the
    // forward mapping cannot be recovered.
    TPoint q{Q.X - RoundEven(double(GlobalOffsetPoint.x) * s), Q.Y - RoundEven(double(GlobalOffsetPoint.y) * s)};
    _RestoreYcoordFromCanvas(q, s, _ShiftFromCanvasTop_);
    return PointToPointFloatViaAntiScale(q, s, s);
}

// Keeps the flip scale separate from the point scale and adds the caller's offset in place of
// GlobalOffsetPoint.
TPoint TDrawContext::pix(TPointF p, float scale, float flipScale, TPoint off) const
{
    TPoint q{RoundEven(double(p.x) * scale), RoundEven(double(p.y) * scale)};
    _ShiftYcoordViaCanvas(q, flipScale, _ShiftFromCanvasTop_);
    return {q.X + off.X, q.Y + off.Y};
}

// --- arrow -----------------------------------------------------------------------------------------
void TArrow::SetGeomParams(TPoint E, int n, float a)
{
    // The incoming angle points towards the tip; adding pi turns it back along the shaft, where
    // the two barbs lie.
    ang = float(double(a) + kPi);
    size = n;
    aend = aInitend = E;
    auto at = [&](double an) { return TPoint{RoundEven(E.X + n * std::cos(an)), RoundEven(E.Y + n * std::sin(an))}; };
    // The barbs sit 18 degrees either side of the shaft. For tip (100, 50), size 10 and angle 0
    // they are (90, 47) and (90, 53), giving a box at (90, 47) of 10 by 6.
    aleft = at(double(ang) + kPi / 10);
    aright = at(double(ang) - kPi / 10);
    abegin = at(ang);
    Left = std::min({aend.X, aleft.X, aright.X});
    Top = std::min({aend.Y, aleft.Y, aright.Y});
    Width = std::max({aend.X, aleft.X, aright.X}) - Left;
    Height = std::max({aend.Y, aleft.Y, aright.Y}) - Top;
    // From here these three points are relative to the box, and Paint adds Left and Top back.
    // aInitend and abegin stay in canvas coordinates.
    aleft = ShiftPointXY(aleft, -Left, -Top);
    aright = ShiftPointXY(aright, -Left, -Top);
    aend = ShiftPointXY(aend, -Left, -Top);
    BrushColor = m_ctx.CG(_dimArrow);
    PenColor = BrushColor;
    ++setGeomParamsCount;
}

// Rebuilds from aInitend because aend is box-relative by now, and takes pi off since SetGeomParams
// adds it again. This picks up a changed arrow size or colour.
void TArrow::UpDateGeomParams() { SetGeomParams(aInitend, m_ctx.ArrowSize, float(ang - kPi)); }

void TArrow::Paint(TBoardCanvas& c) const
{
    // Before the first SetGeomParams there is no geometry to draw, even if the arrow is visible.
    if (!Visible || setGeomParamsCount == 0) return;
    c.polygon(TPen{PenColor, 1, TPenStyle::solid}, TBrush{BrushColor, TBrushStyle::solid},
              {ShiftPointXY(aleft, Left, Top), ShiftPointXY(aend, Left, Top), ShiftPointXY(aright, Left, Top),
               ShiftPointXY(aleft, Left, Top)});
}

std::unique_ptr<TArrow> MakeArrowShape(TDrawContext& ctx, int /*size*/, TWinColor ShapeColor)
{
    auto a = std::make_unique<TArrow>(ctx);
    if (ShapeColor == clNone) ShapeColor = ctx.CG(_dimArrow);
    a->BrushColor = a->PenColor = ShapeColor;
    return a;
}

// --- pixel line entity -----------------------------------------------------------------------------
TTvlPixelCoordLineEntity::TTvlPixelCoordLineEntity(TDrawContext& ctx, TTvlItemKind Kind) : TvlItemKind(Kind), m_ctx(ctx)
{
    if (Kind == _dimMainLineWithArrow) {
        // Writes the shared arrow size, which SetGeomParams reads later for the arrows of this
        // context.
        ctx.ArrowSize = ctx.ES(_dimArrow);
        ArrowShape = MakeArrowShape(ctx, ctx.ArrowSize, ctx.CG(_dimArrow));
    }
}

TTvlPixelCoordLineEntity::~TTvlPixelCoordLineEntity() = default;

void TTvlPixelCoordLineEntity::SetGeomParams(const T2Points& Points, TPoint off, int w)
{
    // A width of -6 means "keep the last width", or 6 if none has been set yet.
    if (w == -6) w = LineTraceWide != 0 ? LineTraceWide : 6;
    LineTraceWide = w;
    X0 = std::min(Points.p1.X, Points.p2.X);
    Y0 = std::min(Points.p1.Y, Points.p2.Y);
    // Makes the points local to the box with half the trace width as margin. For (10, 20)-(50, 20)
    // and width 6 they become (3, 3) and (43, 3).
    Arr2Points = ShiftArrXY(Points, -X0 + w / 2, -Y0 + w / 2);
    const double ang = angle2points(Points.p1, Points.p2);
    // Negative projections are cut to 0 so that a slanted line never shrinks its box.
    const int wX = std::max(0, RoundEven(std::cos(ang) * (w - 1)));
    const int wY = std::max(0, RoundEven(std::sin(ang) * (w - 1)));
    Left = X0 + off.X;
    Top = Y0 + off.Y;
    Width = std::max(Arr2Points.p1.X, Arr2Points.p2.X) + w - 1 + wX + 10;
    Height = std::max(Arr2Points.p1.Y, Arr2Points.p2.Y) + w - 1 + wY + 10;
    if (ArrowShape)
        ArrowShape->SetGeomParams({Left + Arr2Points.p2.X, Top + Arr2Points.p2.Y}, m_ctx.ArrowSize, float(ang));
}

void TTvlPixelCoordLineEntity::SetColorParams(TWinColor idcolor, TWinColor idfon)
{
    Color = idcolor;
    Fon = idfon;
}

TPen TTvlPixelCoordLineEntity::CanvasPen() const
{
    return TPen{EntityCanvasParams.Pen_Color, EntityCanvasParams.Pen_Wide, penStyleOf(EntityCanvasParams.Pen_Style)};
}

TBrush TTvlPixelCoordLineEntity::CanvasBrush() const
{
    TBrush b{EntityCanvasParams.Brush_Color, TBrushStyle::solid};
    // Clear wins over a hatch, and a hatch wins over the solid fill.
    if (EntityCanvasParams.Brush_Style == TFPBrushStyle::bsClear)
        b.style = TBrushStyle::clear;
    else if (brushHatch != TBrushStyle::solid)
        b.style = brushHatch;
    return b;
}

void TTvlPixelCoordLineEntity::EntityPaint(TBoardCanvas& c)
{
    if (Freeze) return;
    const TPoint a = P1(), b = P2();
    c.line(CanvasPen(), a.X, a.Y, b.X, b.Y);
}

void TTvlPixelCoordLineEntity::VisibleON_OFF(bool v)
{
    Visible = v;
    if (ArrowShape) ArrowShape->Visible = v;
}

// Moves both end points as well, since P1 and P2 add Left and Top; the arrow head keeps its own
// coordinates.
void TTvlPixelCoordLineEntity::SetBounds(int l, int t, int w, int h)
{
    Left = l;
    Top = t;
    Width = w;
    Height = h;
}

// --- real line entity ------------------------------------------------------------------------------
TTvlRealCoordLineEntity::TTvlRealCoordLineEntity(TDrawContext& ctx, TTvlItemKind Kind, const std::string& sid,
                                                 const std::string& idTmar)
    : TTvlPixelCoordLineEntity(ctx, Kind)
{
    // Without an ID no TMAR is created either, so an existing TMAR implies an ID.
    if (IsNoLabelText(sid)) return;
    ID = std::make_unique<TTvlLabel>();
    ID->owner = this;
    IDvisible = sid != _NOT_SHOW_ID_;
    ID->visible = false;
    ID->height = Kind == _dimMainLineWithArrow ? ctx.ES(_dimID) : ctx.ES(_surfID);
    ID->fontHeight = ID->height;
    ID->text = sid;
    // Overwrites the height set above, which served only to pass on the font height.
    ID->fitToText(ctx.metrics());
    ID->tag = _ID_;
    if (IsNoLabelText(idTmar)) return;
    TMAR = std::make_unique<TTvlLabel>();
    TMAR->owner = this;
    TMARvisible = false;
    TMAR->visible = false;
    // Integer arithmetic, left to right: a size of 15 gives 7 * 13 / 10 = 9.
    TMAR->height = (ctx.ES(_dimTMAR) / 2) * 13 / 10;
    TMAR->fontHeight = TMAR->height;
    TMAR->text = idTmar;
    TMAR->fitToText(ctx.metrics());
    TMAR->tag = _TMAR_;
}

TTvlRealCoordLineEntity::~TTvlRealCoordLineEntity()
{
    // The context outlives a dragged label's entity, so the pointer is dropped before the label is
    // freed.
    if (m_ctx.MovedED && (m_ctx.MovedED == ID.get() || m_ctx.MovedED == TMAR.get())) {
        m_ctx.MovedED = nullptr;
        m_ctx.MouseDrag = false;
    }
}

void TTvlRealCoordLineEntity::SetParams(const std::string& sHint, const std::string& sExtHint, TWinColor idcolor,
                                        TWinColor idfon)
{
    SetColorParams(idcolor, idfon);
    Hint = sHint;
    ExtHint = sExtHint;
    ShowExtHint = true;
    if (!ID) return;
    ID->readOnly = true;
    ID->color = idcolor;
    ID->border = false;
    ID->showHint = true;
    ID->hint = Hint;
    IDsavedColor = ID->color;
    if (!TMAR) return;
    TMAR->color = m_ctx.CG(_surfTMAR);
    TMAR->border = false;
    TMAR->showHint = true;
    TMAR->hint = ExtHint;
}

void TTvlRealCoordLineEntity::VisibleON_OFF(bool v)
{
    if (!ID) return;
    // The text is tested too, so the marker text stays hidden even if IDvisible is switched on
    // later.
    ID->visible = IDvisible && v && ID->text != _NOT_SHOW_ID_;
    if (TMAR) TMAR->visible = TMARvisible && v;
    TTvlPixelCoordLineEntity::VisibleON_OFF(v);
}

void TTvlRealCoordLineEntity::SetIDonTop()
{
    if (!ID) return;
    ID->zOrder = ++m_ctx.zCounter;
}

void TTvlRealCoordLineEntity::PaintLabels(TBoardCanvas& c) const
{
    if (ArrowShape) ArrowShape->Paint(c);
    if (ID) ID->paint(c);
    if (TMAR) TMAR->paint(c);
}

void TTvlRealCoordLineEntity::MouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    m_ctx.MouseDrag = false;
    Ctrl_Shift = false;
    if (Button == TMouseButton::left && (Shift & ssCtrl)) {
        if (!Sender) {
            if (m_ctx.offLabelPress) {
                m_ctx.offLabelPress->MakeNewSurfMouseDown(Button, Shift);
                return;
            }
        } else {
            // Starts the drag: dX and dY hold the grab point, and Start_ED_X and Start_ED_Y the
            // label's position before it.
            m_ctx.MovedED = Sender;
            Start_ED_X = Sender->left;
            Start_ED_Y = Sender->top;
            m_ctx.dX = X;
            m_ctx.dY = Y;
            OldX = Sender->left - 2;
            OldY = Sender->top - 2;
            m_ctx.MouseDrag = true;
        }
    }
    if ((Shift & ssCtrl) && (Shift & ssShift)) Ctrl_Shift = true;
}

void TTvlRealCoordLineEntity::MouseMove(TTvlLabel* /*Sender*/, TShiftState Shift, int X, int Y)
{
    TTvlLabel* ed = m_ctx.MovedED;
    if (!(Shift & ssCtrl) || !m_ctx.MouseDrag || !ed) return;
    if (ed->left + X == OldX && ed->top + Y == OldY) return;
    // X and Y are relative to the label, so dX and dY stay fixed during the drag. Grabbed at X 4
    // with left at 100, a move to X 9 puts left at 105.
    ed->setBounds(ed->left + X - m_ctx.dX, ed->top + Y - m_ctx.dY, ed->width, ed->height);
    OldX = ed->left - 2;
    OldY = ed->top - 2;
}

void TTvlRealCoordLineEntity::MouseUp(TTvlLabel*, TMouseButton Button, TShiftState, int, int)
{
    // MovedED keeps pointing at the last dragged label; only the flag ends the drag.
    if (Button == TMouseButton::left && m_ctx.MouseDrag) m_ctx.MouseDrag = false;
}

}  // namespace tvl
