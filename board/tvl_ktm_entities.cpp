// board/tvl_ktm_entities.cpp: the surface and the dimension entity of an operation sketch.
#include <cmath>

#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "board/tvl_tolerances.h"
#include "model/tvl_const.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
// Places, styles, paints and drags the lines of an operation sketch together with their two
// labels, ID and TMAR. Label positions are kept in model units and turned into canvas pixels at
// the sketch's scale, so SetGeomParams places the line first, then the ID, then the TMAR. A
// dimension builds on the surface class, adds two auxiliary lines and takes its shape from
// DimGeomSet. Mouse releases write new model points back, and for a dimension may recalculate its
// geometry from the two surfaces it joins. Repaints and edit dialogs go out through the host of
// operFrame->KTM.
constexpr double kPi = 3.14159265358979323846;
// A coordinate is set only if it is still above -65535 after the slack is taken off. The test is
// negated so that a NaN, which fails every comparison, counts as unset too.
bool unset(float v) { return !(double(v) - kUnsetCoordinateSlack > -65535.0); }
// One unset coordinate is enough to make the whole point unset.
bool unset(TPointF p) { return unset(p.x) || unset(p.y); }
}  // namespace

// --- surface -----------------------------------------------------------------------------------------
TSurfTvlDC::TSurfTvlDC(TOperFrame* OwnerOperFrame, TTvlItemKind Kind, const std::string& surfID,
                       const std::string& idTmar)
    : TTvlRealCoordLineEntity(OwnerOperFrame->dc(), Kind, surfID, idTmar)
{
    // The native number is read from the identifier's text; text that is not a number gives 0,
    // which lies below the range a rename accepts.
    SurfNativeID = StrToIntDefTVL(surfID, 0);
    SurfDir = -1;
    if (ID) {
        ID->name = std::string(_SURF_);
        // The unset marker makes UpDateIDpoint choose the default place on the first layout.
        IDuserRealPoint = {-65535.0f, -65535.0f};
        if (TMAR) {
            TMARvisible = false;
            SetTMARuserPointToNULL();
        }
        // Neither starting value is -10000, so until SetEtaps_IT_Zmin_Params is called the getter
        // goes through get_Valid_IT and get_Valid_Zmin and not to the stage template.
        surf_IT_on_etap_only = -99;
        surf_Zmin_on_etap_only = -88.0f;
    }
    operFrame = OwnerOperFrame;
}

TSurfTvlDC::~TSurfTvlDC() = default;

void TSurfTvlDC::FreeSurf()
{
    // The drag state is shared by the whole drawing context. It must let go of these labels before
    // they are destroyed, or the next mouse move would work on a freed label.
    if (m_ctx.MovedED && (m_ctx.MovedED == ID.get() || m_ctx.MovedED == TMAR.get())) {
        m_ctx.MovedED = nullptr;
        m_ctx.MouseDrag = false;
    }
    ID.reset();
    TMAR.reset();
}

// Changes the number in the surface and in the frame's TvlSurfsArr together, so that the two stay
// in step. False means that nothing was changed: the number was out of range, or the old one was
// not in the array. The text of the ID label is not touched here.
bool TSurfTvlDC::Check_and_if_need_RenameSurf(std::int32_t n)
{
    // The unchanged number passes before the range check, so a surface whose number is 0 can be
    // confirmed as it is without an error box.
    if (n == SurfNativeID) return true;
    if (n < 1 || n > MAX_SURF_ID) {
        operFrame->KTM->msg().errorBox(capKTM, SurfNumberOutOfRangeText(n, 1, MAX_SURF_ID));
        return false;
    }
    auto& arr = operFrame->TvlSurfsArr;
    for (auto& e : arr)
        if (e == SurfNativeID) {
            e = n;
            SurfNativeID = n;
            return true;
        }
    return false;
}

// The line comes first because the label placement reads its Left, Top, Width and Height. The ID
// comes before the TMAR because the default place of the TMAR is counted from the ID's box.
void TSurfTvlDC::SetGeomParams(const T2Points& Points, TPoint off, int w)
{
    TTvlPixelCoordLineEntity::SetGeomParams(Points, off, w);
    UpDateIDpoint();
    UpDateTMARpoint();
}

void TSurfTvlDC::SetEtaps_IT_Zmin_Params(std::int32_t etp_IT, float etp_Zmin)
{
    surf_IT_on_etap_only = etp_IT;
    surf_Zmin_on_etap_only = etp_Zmin;
}

void TSurfTvlDC::GetEtaps_IT_Zmin_Params(std::int32_t& etp_IT, float& etp_Zmin) const
{
    TKTMStagePort& st = operFrame->KTM->stages();
    // The value -10000 stands for "take it from the stage template" of this operation; any other
    // stored value is passed through get_Valid_IT. The allowance below follows the same rule on
    // its own, so one may come from the template and the other from the surface.
    etp_IT =
        surf_IT_on_etap_only == -10000 ? st.GetETT_TEMPLATE_IT(operFrame->OperInd) : get_Valid_IT(surf_IT_on_etap_only);
    etp_Zmin = surf_Zmin_on_etap_only == -10000.0f ? st.GetETT_TEMPLATE_Zmin(operFrame->OperInd)
                                                   : get_Valid_Zmin(surf_Zmin_on_etap_only);
}

// The rules run from general to special and each match overwrites the whole style, so the last
// match wins. An entity with both attr_CONESIDE and attr_CONEDIAG, for example, ends with the
// solid diagonal style. Moving a rule changes its priority.
int TSurfTvlDC::GetWideAndSetColorAndStyleViaAttrAndType(std::int32_t a, std::int32_t stype)
{
    const TDrawContext& d = m_ctx;
    TentityCanvasParams& p = EntityCanvasParams;
    int w = 0;
    auto set = [&](TFPPenStyle ps, TWinColor pc, TWinColor bc, TBrushStyle bs, int width) {
        p.Pen_Style = ps;
        p.Pen_Color = pc;
        p.Brush_Color = bc;
        // The canvas brush stays solid for each style; the hatch is kept apart in brushHatch.
        p.Brush_Style = TFPBrushStyle::bsSolid;
        brushHatch = bs;
        w = width;
    };
    if (stype == 4)
        set(TFPPenStyle::psDashDot, d.CG(_plainLine), d.CG(_plainLine), TBrushStyle::fdiagonal, d.ES(_plainLine));
    else
        set(TFPPenStyle::psSolid, d.CG(_surfTrace), d.CG(_surfTrace), TBrushStyle::solid, d.ES(_surfTrace));
    if (a & attr_CONESIDE)
        set(TFPPenStyle::psDashDot, d.CG(_plainLine), d.CG(_plainLine), TBrushStyle::diagcross, d.ES(_plainLine));
    if (a & attr_CONEDIAG)
        set(TFPPenStyle::psSolid, d.CG(_coneDiag), d.CG(_coneDiag), TBrushStyle::solid, d.ES(_plainLine));
    // The highlight needs all three attributes and no cone side. The two tests below change only
    // the pen, with attr_COAT_MAKE winning when both are set, while the brush keeps the selected
    // trace colour.
    if ((a & attr_realSurf) && (a & attr_MACHINING) && (a & attr_BOLD) && !(a & attr_CONESIDE)) {
        TWinColor pc = d.CG(_selectedSurftrace);
        if (a & attr_XTO_MAKE) pc = 0x0000FF;
        if (a & attr_COAT_MAKE) pc = 0x008000;
        set(TFPPenStyle::psSolid, pc, d.CG(_selectedSurftrace), TBrushStyle::solid, d.ES(_selectedSurftrace));
    }
    if (a & attr_DIMline)
        set(TFPPenStyle::psSolid, d.CG(_dimAuxLine), d.CG(_dimAuxLine), TBrushStyle::solid, d.ES(_plainLine));
    if (a & attr_DIMmainline)
        set(TFPPenStyle::psSolid, d.CG(_dimMainLineWithArrow), d.CG(_dimMainLineWithArrow), TBrushStyle::solid,
            d.ES(_plainLine));
    // The width is stored in both places and returned as well, because the dimension's
    // PaintOnAlienCanvas puts the returned value into its pen.
    LineTraceWide = w;
    p.Pen_Wide = w;
    return w;
}

// Recomputes the default place on each call until the user has moved the label; after that the
// stored model point is kept and only converted, so the label follows the drawing through scaling
// and shifting.
void TSurfTvlDC::UpDateIDpoint()
{
    if (!ID) return;
    const float s = operFrame->OperFrameScale;
    if (unset(IDuserRealPoint) || !IDplacedByUser) {
        // The label's lower right corner lands on the middle of the line's box. With Left 100,
        // Width 40 and a label 20 wide, the left edge is 100 + 20 - 20 = 100.
        const TPoint pt{Left + Width / 2 - ID->width, Top + Height / 2 - ID->height};
        IDuserRealPoint = m_ctx._GetRealModelPointFromTvlDC(pt, s);
    }
    // Both cases go through the model point, so a default label and a moved one are placed by the
    // same conversion.
    IDcanvasPoint = m_ctx._GetTvlDCpointFromRealModel(IDuserRealPoint, s);
    ID->setBounds(IDcanvasPoint.X, IDcanvasPoint.Y, ID->width, ID->height);
}

// Here TMARuserRealPoint is the label's top left corner; the dimension's version of this method
// uses it as the centre.
void TSurfTvlDC::UpDateTMARpoint()
{
    if (!TMAR) return;
    const float s = operFrame->OperFrameScale;
    if (IsTMARuserPointNULL() || !TMARplacedByUser) {
        // The default place is one pixel right of the ID: an ID at 100 that is 20 wide puts the
        // TMAR at 121. Without an ID the label keeps its present box and only its model point is
        // taken.
        if (ID) TMAR->setBounds(ID->left + ID->width + 1, ID->top, TMAR->width, TMAR->height);
        TMARuserRealPoint = m_ctx._GetRealModelPointFromTvlDC({TMAR->left, TMAR->top}, s);
    }
    TMARcanvasPoint = m_ctx._GetTvlDCpointFromRealModel(TMARuserRealPoint, s);
    TMAR->setBounds(TMARcanvasPoint.X, TMARcanvasPoint.Y, TMAR->width, TMAR->height);
}

bool TSurfTvlDC::IsTMARuserPointNULL() const { return unset(TMARuserRealPoint); }
// The point and the flag are cleared together, so the next UpDateTMARpoint goes back to the
// default place.
void TSurfTvlDC::SetTMARuserPointToNULL()
{
    TMARuserRealPoint = {-65535.0f, -65535.0f};
    TMARplacedByUser = false;
}

// The base class sees the press first, then the window's editor gets it through the host.
void TSurfTvlDC::SurfMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TTvlRealCoordLineEntity::MouseDown(Sender, Button, Shift, X, Y);
    operFrame->KTM->host().EditMouseDown(Sender, Button, Shift, X, Y);
}

// Only a press on the ID reaches the editor; a press on the TMAR or with no sender stays with the
// base class.
void TSurfTvlDC::LabelMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Sender && Sender == ID.get())
        SurfMouseDown(Sender, Button, Shift, X, Y);
    else
        TTvlRealCoordLineEntity::MouseDown(Sender, Button, Shift, X, Y);
}

void TSurfTvlDC::LabelMouseUp(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    MouseUpID_TMAR(Sender, Button, Shift, X, Y);
}

void TSurfTvlDC::LabelDblClick(TTvlLabel* Sender)
{
    if (Sender && Sender == ID.get()) OnIDSurfDblClick(Sender);
}

// With Ctrl held, the place where the label was dropped becomes its user point. Ctrl is tested
// before Alt, so with both held only the move is done. A null sender ends after the base class
// call.
void TSurfTvlDC::MouseUpID_TMAR(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TTvlRealCoordLineEntity::MouseUp(Sender, Button, Shift, X, Y);
    if (!Sender) return;
    const float s = operFrame->OperFrameScale;
    if (Shift & ssCtrl) {
        const TPoint p{Sender->left, Sender->top};
        // The tag tells which label was dropped. The new corner is stored in model units and the
        // flag set before the update, otherwise the update would put the label back at its default
        // place.
        if (Sender->tag == _ID_) {
            IDuserRealPoint = m_ctx._GetRealModelPointFromTvlDC(p, s);
            IDplacedByUser = true;
            UpDateIDpoint();
        } else if (Sender->tag == _TMAR_) {
            TMARuserRealPoint = m_ctx._GetRealModelPointFromTvlDC(p, s);
            TMARplacedByUser = true;
            UpDateTMARpoint();
        }
        operFrame->KTM->host().Invalidate();
    } else if (Shift & ssAlt) {
        // Only a dimension has a TableLine to show, so Alt on a plain surface does nothing.
        if (auto* d = dynamic_cast<TDimTvlDC*>(this)) ShowSourceTableGrid(d->TableLine);
    }
}

// The sign of the key chooses the table. A negative key is minus the sum of the offset and a row
// of table 1, so -(offset + 7) opens row 7; zero and positive keys go unchanged to table 2.
void TSurfTvlDC::ShowSourceTableGrid(std::int32_t v)
{
    if (v < 0)
        operFrame->KTM->host().ShowSourceTableGrid(1, std::abs(v) - operFrame->KTM->DELTA_iIDTTRRAW_OLD_ROOTS_TKR);
    else
        operFrame->KTM->host().ShowSourceTableGrid(2, v);
}

void TSurfTvlDC::OnIDSurfDblClick(TTvlLabel*) { SurfEdit_and_AllViewsRefresh(); }
void TSurfTvlDC::SurfEdit_and_AllViewsRefresh() { operFrame->KTM->host().EditOneSurf(*this); }

void TSurfTvlDC::EntityPaint(TBoardCanvas& c)
{
    // The attributes are compared as a number, so any value from attr_NON_KTM_VISIBLE upwards
    // hides the surface. The ID is hidden as well because it is a label of its own and not part of
    // the painted line.
    if (SurfAttr >= attr_NON_KTM_VISIBLE) {
        if (ID) ID->visible = false;
        return;
    }
    TTvlPixelCoordLineEntity::EntityPaint(c);
}

void TSurfTvlDC::VisibleID_ON_OFF(bool v)
{
    // A label whose text is _NOT_SHOW_ID_ is left out of the switch, so turning all identifiers on
    // does not bring it up.
    if (ID && ID->text != _NOT_SHOW_ID_) {
        ID->visible = v;
        IDvisible = v;
    }
}

void TSurfTvlDC::PaintOnAlienCanvas(TBoardCanvas* c)
{
    if (!c) return;
    // The style is worked out anew before the pen is taken, so the line does not depend on an
    // earlier paint on the screen.
    GetWideAndSetColorAndStyleViaAttrAndType(SurfAttr, SurfType);
    TPen pen = CanvasPen();
    const TPoint a = P1(), b = P2();
    c->line(pen, a.X, a.Y, b.X, b.Y);
    PaintIDandTMAROnAlienCanvas(c, ID.get());
    PaintIDandTMAROnAlienCanvas(c, TMAR.get());
}

void TSurfTvlDC::PaintIDandTMAROnAlienCanvas(TBoardCanvas* c, const TTvlLabel* ED) const
{
    if (!c || !ED) return;
    // The box is two pixels wider than the label and the text starts one pixel in, which leaves a
    // pixel at either side. The frame in colour 0 is drawn last, so that neither fill nor text
    // covers it.
    c->box(TPen{ED->color, 1, TPenStyle::solid}, ED->color, false, ED->left, ED->top, ED->width + 2, ED->height);
    c->text(ED->left + 1, ED->top + 1, ED->text, ED->fontHeight, ED->fontColor, TBrush{ED->color, TBrushStyle::solid},
            0);
    c->box(TPen{0, 1, TPenStyle::solid}, 0, true, ED->left, ED->top, ED->width + 2, ED->height);
}

// --- dimension ---------------------------------------------------------------------------------------
TDimTvlDC::TDimTvlDC(TOperFrame* OwnerOperFrame, const std::string& dimID, const std::string& dimMAR,
                     TSurfTvlDC* surfNR, TSurfTvlDC* surfKR)
    : TSurfTvlDC(OwnerOperFrame, _dimMainLineWithArrow, dimID, dimMAR)
{
    // The surfaces are borrowed: FreeDim does not release them. Either may be null, in which case
    // its number is 0 and moving the dimension line is skipped in MouseUpIDdim.
    dimSurfNR = surfNR;
    dimSurfKR = surfKR;
    dimSurfNativeNR = surfNR ? surfNR->SurfNativeID : 0;
    dimSurfNativeKR = surfKR ? surfKR->SurfNativeID : 0;
    dimSurfLine1 = std::make_unique<TTvlPixelCoordLineEntity>(m_ctx, _dimAuxLine);
    dimSurfLine2 = std::make_unique<TTvlPixelCoordLineEntity>(m_ctx, _dimAuxLine);
    JustMarried = false;
    if (ID) {
        ID->popupMenu = "puDimEditMenu";
        ID->name = std::string(_DIM_);
    }
    if (TMAR) {
        // The surface constructor has just hidden the TMAR; a dimension shows it.
        TMARvisible = true;
        SetTMARuserPointToNULL();
    }
}

TDimTvlDC::~TDimTvlDC() = default;

// Releases what the dimension adds to a surface. The ID and TMAR labels are released by FreeSurf.
void TDimTvlDC::FreeDim()
{
    dimSurfLine1.reset();
    dimSurfLine2.reset();
    ArrowShape.reset();
}

void TDimTvlDC::SetGeomParams(const T2Points& Points, TPoint off, int w)
{
    TSurfTvlDC::SetGeomParams(Points, off, w);
    const float s = operFrame->OperFrameScale;
    // The auxiliary lines are scaled from DimGeomSet, so that must hold the current geometry
    // before this call. The null tests let the method run after FreeDim.
    if (dimSurfLine1)
        dimSurfLine1->SetGeomParams(m_ctx._Point2FloatToPoint2CanvasViaScale(DimGeomSet.Line1, s, s), off, w);
    if (dimSurfLine2)
        dimSurfLine2->SetGeomParams(m_ctx._Point2FloatToPoint2CanvasViaScale(DimGeomSet.Line2, s, s), off, w);
    // The TMAR is placed once more by the dimension's own rule, which reads the line ends P1 and
    // P2 set above.
    UpDateTMARpoint();
}

void TDimTvlDC::SetDimNOM_BO_HO(const std::string& a, const std::string& b, const std::string& c)
{
    sdimNOM = a;
    sdimBO = b;
    sdimHO = c;
}

std::string TDimTvlDC::GetDim_sZmin() const
{
    const std::string s = FloatToStrTVL(dimZmin, "0.00");
    // A zero allowance is shown as an empty field, and so is one that rounds to it, such as 0.004.
    return s == "0.00" ? std::string() : s;
}
// Text that cannot be read as a number takes the operation's OperZmin.
void TDimTvlDC::SetDim_Zmin(const std::string& s) { dimZmin = float(StrToFloatDefTVL(s, operFrame->OperZmin)); }
// A grade of 0 is shown as "*". That is not a number, so giving it back to SetDim_IT sets the
// operation's OperIT and not 0.
std::string TDimTvlDC::GetDim_sIT() const
{
    const std::string s = std::to_string(dimIT);
    return s == "0" ? std::string("*") : s;
}
void TDimTvlDC::SetDim_IT(const std::string& s) { dimIT = StrToIntDefTVL(s, operFrame->OperIT); }

void TDimTvlDC::UpDateIDpoint()
{
    if (!ID) return;
    if (!IDplacedByUser && !Is_DimType_XTO_COAT()) {
        // The default text sits half a text line left of the main line's middle and one line
        // above it, a line measured at the scale the sketch is shown at.
        const float h = operFrame->KTM->TextHeightAt(operFrame->OperFrameScale);
        // With h = 4 and the line's middle at (10, 20), the offsets are -2 and 4 and the text
        // point is (8, 24).
        DimGeomSet.DimTextX = -h / 2;
        DimGeomSet.DimTextY = h;
        DimGeomSet.TextPoint = {DimGeomSet.MainLineMid.x - h / 2, DimGeomSet.MainLineMid.y + h};
        IDuserRealPoint = DimGeomSet.TextPoint;
    }
    // Reached with an unset point by the types that skip the default above; they start from the
    // text point of their geometry.
    if (unset(IDuserRealPoint.x)) IDuserRealPoint = DimGeomSet.TextPoint;
    IDcanvasPoint = m_ctx._GetTvlDCpointFromRealModel(IDuserRealPoint, operFrame->OperFrameScale);
    ID->setBounds(IDcanvasPoint.X, IDcanvasPoint.Y, ID->width, ID->height);
}

void TDimTvlDC::UpDateTMARpoint()
{
    if (!TMAR) return;
    TKTMFrame& k = *operFrame->KTM;
    const float s = operFrame->OperFrameScale;
    const bool diam = Is_DimType_Diam_Radius_Simm();
    if (IsTMARuserPointNULL() || !TMARplacedByUser) {
        const double ang = angle2points(surfFloatPoints2.p1, surfFloatPoints2.p2);
        const double d = std::sqrt(double(TMAR->width) * TMAR->width + double(TMAR->height) * TMAR->height);
        // The label's diagonal is divided by the scale, so its distance on the canvas is the same
        // at any scale: a 30 by 40 label has a diagonal of 50 pixels, which at scale 2 is 25 model
        // units.
        const double rd = d / s;
        if (diam && m_ctx.colors.DrawTMARdiamDimsMode)
            TMARuserRealPoint = Polar(surfFloatPoints2.p1, ang + kPi, -rd);
        else
            TMARuserRealPoint = Polar(surfFloatPoints2.p2, ang, rd);
    }
    TMARcanvasPoint = m_ctx._GetTvlDCpointFromRealModel(TMARuserRealPoint, s);
    // The box is sized to the text before it is centred, since half of its width and height is
    // taken off the canvas point below.
    const int w = k.GetEditTextWidth(TMAR->text);
    if (w != TMAR->width) TMAR->width = w;
    TMAR->height = k.TMARsCircleRadius;
    TMAR->left = TMARcanvasPoint.X - TMAR->width / 2;
    TMAR->top = TMARcanvasPoint.Y - TMAR->height / 2;
    auto& lines = operFrame->arrExtDrawTMARlines;
    // The sketch keeps the leader lines in one shared list and this dimension owns the entry at
    // TMARlineIndex. An index outside the list means there is no leader to move.
    if (TMARlineIndex >= 0 && TMARlineIndex < int(lines.size()))
        lines[std::size_t(TMARlineIndex)] = {diam ? P1() : P2(), TMARcanvasPoint};
    k.host().Invalidate();
}

// The TMAR has its own release handler because its point is a centre and is kept to the dimension
// line's ray. Any other sender, null included, is handled as the ID.
void TDimTvlDC::LabelMouseUp(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Sender && Sender == TMAR.get())
        MouseUpTMARdim(Sender, Button, Shift, X, Y);
    else
        MouseUpIDdim(Sender, Button, Shift, X, Y);
}

void TDimTvlDC::LabelDblClick(TTvlLabel* Sender)
{
    if (Sender && Sender == ID.get()) OnIDdimDblClick(Sender);
}

// First lets MouseUpID_TMAR store the new text point, then decides what moves with it. With
// Ctrl_Shift set, the dimension line follows the text; otherwise only the text offset in
// DimGeomSet changes. The sketch is refreshed in both cases.
void TDimTvlDC::MouseUpIDdim(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    MouseUpID_TMAR(Sender, Button, Shift, X, Y);
    const float s = operFrame->OperFrameScale;
    if (Ctrl_Shift) {
        if (!Is_DimType_XTO_COAT() && dimSurfNR && dimSurfKR) {
            const TPointF pTnew = IDuserRealPoint;
            const TPointF pTold = m_ctx._GetRealModelPointFromTvlDC({Start_ED_X, Start_ED_Y}, s);
            const float delta = calcNewDimLinePosDeltaMetrix(DimGeomSet, pTold, pTnew);
            // No metric point on the segments: the line stays where it is.
            if (IsMetrixSetValue(delta)) {
                // The move is added to the signed distance of the line, for example 12 + 3 = 15,
                // and the whole geometry is recalculated from the segments of both surfaces.
                const float NewMetrix = DimGeomSet.Metrix + delta;
                DimGeomSet = CorrectDimGeomTxTyViaNewTextPoint(
                    CalcMetrix(NewMetrix, dimSurfNR->surfFloatPoints2.p1, dimSurfNR->surfFloatPoints2.p2,
                               dimSurfKR->surfFloatPoints2.p1, dimSurfKR->surfFloatPoints2.p2, 0, 0, 1.0f),
                    pTnew);
                // A TMAR placed by hand belonged to the old line, so it returns to the default
                // place beside the new one. surfFloatPoints2 is set before SetGeomParams because
                // that default is measured from it.
                SetTMARuserPointToNULL();
                surfFloatPoints2 = DimGeomSet.MainLine;
                SetGeomParams(m_ctx._Point2FloatToPoint2CanvasViaScale(DimGeomSet.MainLine, s, s),
                              operFrame->ScaledGlobalOffset(), m_ctx.ES(_dimMainLineWithArrow));
            } else {
                DimGeomSet = CorrectDimGeomTxTyViaNewTextPoint(DimGeomSet, IDuserRealPoint);
            }
        }
    } else {
        DimGeomSet = CorrectDimGeomTxTyViaNewTextPoint(DimGeomSet, IDuserRealPoint);
    }
    operFrame->OperRefresh(operFrame->OperInd);
    Ctrl_Shift = false;
}

void TDimTvlDC::MouseUpTMARdim(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TTvlRealCoordLineEntity::MouseUp(Sender, Button, Shift, X, Y);
    if (!(Shift & ssCtrl) || !TMAR) return;
    const bool diam = Is_DimType_Diam_Radius_Simm();
    // The touching end is chosen as for the leader line in UpDateTMARpoint, so the label stays on
    // the side its leader starts from.
    const TPoint touch = diam ? P1() : P2(), ray = diam ? P2() : P1();
    const TPoint centre{TMAR->left + TMAR->width / 2, TMAR->top + TMAR->height / 2};
    const TPoint p = Point2PointRayNormailze(touch, ray, centre, 10.0f);
    // The stored point is the label's centre, as UpDateTMARpoint expects; storing the corner would
    // shift the label by half its size on each drop.
    TMARuserRealPoint = m_ctx._GetRealModelPointFromTvlDC(p, operFrame->OperFrameScale);
    TMARplacedByUser = true;
    UpDateTMARpoint();
    operFrame->KTM->host().Invalidate();
}

void TDimTvlDC::OnIDdimDblClick(TTvlLabel*) { dimEdit_and_AllViewsRefresh(); }

void TDimTvlDC::dimEdit_and_AllViewsRefresh()
{
    TKTMFrame& k = *operFrame->KTM;
    k.host().EditOneDim(*this);
    // The panel is laid out after the edit, since the edited values are what it lists, and its
    // visibility is settled after that.
    k.TVLScrollBoxResizeForDim_NOM_BO_HO_panel(k.ScrollClientFrame.X, k.ScrollClientFrame.Y);
    k.host().SetVisibleDimsPanel();
    if (k.ActiveOperIndex != operFrame->OperInd) operFrame->OperRefresh(operFrame->OperInd);
    UpDateTMARpoint();
}

void TDimTvlDC::EntityPaint(TBoardCanvas& c)
{
    TSurfTvlDC::EntityPaint(c);
    if (dimSurfLine1) dimSurfLine1->EntityPaint(c);
    if (dimSurfLine2) dimSurfLine2->EntityPaint(c);
}

// The auxiliary lines are entities of their own, so the switch has to be passed on to them.
void TDimTvlDC::VisibleON_OFF(bool v)
{
    TTvlRealCoordLineEntity::VisibleON_OFF(v);
    if (dimSurfLine1) dimSurfLine1->Visible = v;
    if (dimSurfLine2) dimSurfLine2->Visible = v;
}

// Returns 1 only for level 99 or 100, whose colour is left alone, so the caller can compare the
// sum with the number of dimensions. Levels 100, 99 and 50 give 1 + 1 + 0 = 2 of 3. A level
// outside 0 to 100 returns 0 and keeps its colour.
int TDimTvlDC::IndicateGarantyLevelViaColor(bool visMode)
{
    if (!ID) return 0;
    if (!visMode) {
        ID->color = IDsavedColor;
        return 0;
    }
    const int g = GarantyLevel;
    if (g == 0 || g == 1)
        ID->color = 0x0000FF;
    else if (g >= 2 && g <= 98)
        ID->color = 0x00FFFF;
    else if (g == 99 || g == 100)
        return 1;
    return 0;
}

void TDimTvlDC::PaintOnAlienCanvas(TBoardCanvas* c)
{
    if (!c) return;
    const int w = GetWideAndSetColorAndStyleViaAttrAndType(TvlItemKind == _dimMainLineWithArrow ? 64 : 32, SurfType);
    TPen pen = CanvasPen();
    pen.width = w;
    const TPoint a = P1(), b = P2();
    c->line(pen, a.X, a.Y, b.X, b.Y);
    c->ellipse(pen, TBrush{m_ctx.CG(TvlItemKind), TBrushStyle::solid}, b.X - 3, b.Y - 3, b.X + 3, b.Y + 3);
    PaintIDandTMAROnAlienCanvas(c, ID.get());
    if (TvlItemKind == _dimMainLineWithArrow && TMAR) {
        pen.width = 1;
        c->line(pen, a.X, a.Y, TMARcanvasPoint.X, TMARcanvasPoint.Y);
        // The label's height holds the circle's radius, as set in UpDateTMARpoint: a height of 8
        // gives a circle 16 pixels across.
        const int r = TMAR->height;
        c->ellipse(pen, TBrush{0, TBrushStyle::clear}, TMARcanvasPoint.X - r, TMARcanvasPoint.Y - r,
                   TMARcanvasPoint.X + r, TMARcanvasPoint.Y + r);
        c->text(TMARcanvasPoint.X - TMAR->width / 2, TMARcanvasPoint.Y - TMAR->height / 2, TMAR->text, TMAR->fontHeight,
                TMAR->fontColor, TBrush{0, TBrushStyle::clear}, 0);
    }
    if (dimSurfLine1) dimSurfLine1->EntityPaint(*c);
    if (dimSurfLine2) dimSurfLine2->EntityPaint(*c);
}

// Brings the points of a dimension inside a frame and corrects its line distance to match. Returns
// 1 if a point moved and 0 if the geometry was left as it was.
int _CheckAndCutDimGeomCoords(TDimGeom& g, TPointF CutFrameMin, TPointF CutFrameMax, float coeff)
{
    const TPointF pMin{CutFrameMin.x * coeff, CutFrameMin.y * coeff};
    const TPointF pMax{CutFrameMax.x * coeff, CutFrameMax.y * coeff};
    const TPointF old1 = g.MainLine.p1;
    bool changed = false;
    // Each coordinate is limited on its own. With a frame of 0 to 100 and coeff 0.5 the limit is
    // 50, so x = 70 becomes 50 while y may stay.
    auto clip = [&](TPointF& p) {
        const TPointF o = p;
        if (p.x < pMin.x) p.x = pMin.x;
        if (p.y < pMin.y) p.y = pMin.y;
        if (p.x > pMax.x) p.x = pMax.x;
        if (p.y > pMax.y) p.y = pMax.y;
        if (o.x != p.x || o.y != p.y) changed = true;
    };
    clip(g.MainLine.p1);
    clip(g.MainLine.p2);
    clip(g.Line1.p1);
    clip(g.Line1.p2);
    clip(g.Line2.p1);
    clip(g.Line2.p2);
    clip(g.TextPoint);
    if (!changed) return 0;
    const float shift = GetDistance(old1, g.MainLine.p1);
    // The distance shrinks towards zero by as much as the first end of the main line moved: with a
    // shift of 5, 20 becomes 15 and -20 becomes -15.
    g.Metrix = g.Metrix < 0 ? g.Metrix + shift : g.Metrix - shift;
    return 1;
}

}  // namespace tvl
