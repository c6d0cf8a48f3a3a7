// board/tvl_nvxplato_view.cpp: the plato's frame, shapes, operation view, load and metric change.
#include "board/tvl_nvxplato_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_text.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {

constexpr int popUp_period = 3333;
const std::string kCap = "«A'TIRVELO-Норлит ВХ»";
const std::string kMarkerHelp =
    "\rНажмите Alt и сделайте щелчок левой кнопкой мыши для показа размера в таблице.,"
    "\rВыделите размер правой кнопкой мыши или на панели размеров,"
    "\rнажмите и держите Ctrl, нажмите левую кнопку мыши на Маркере размера"
    "\rи удерживая клавишу Ctrl переместите Маркер размера в нужную позицию";

}  // namespace

// Takes trailing zeros off the fraction, and the point too when nothing is left behind it:
// "12.500" gives "12.5", "12.000" gives "12", "0.00" gives "0".
std::string ClearLast0inFloatStr(const std::string& s0)
{
    // Spaces only: a number followed by a tab is given back as it came.
    std::string s(trimSpaces(s0));
    // Without this test the zeros of a whole number would be stripped as well, and "100" would
    // become "1".
    if (s.find('.') == std::string::npos) return s0;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// --- frame ------------------------------------------------------------------------------------
void TNvxPlato::setDisplayFrame(int width, int height, int margin)
{
    // Sets the scale and offsets the coordinate transforms below work with, so it has to run
    // before shapes are placed or markers converted back. Example: an 800 x 600 panel with margin
    // 20 and a model spanning 0..190 by 0..100 gives kx = 760 / 190 = 4 and ky = 560 / 100 = 5.6.
    // The smaller one, 4, is taken for both axes, so the model fits and keeps its proportions.
    const auto& d = m_model.SurfAndCTRdef;
    DispFrame.DispWidth = width;
    DispFrame.DispHeight = height;
    DispFrame.MINpointX = d.MINpointX;
    DispFrame.MINpointY = d.MINpointY;
    DispFrame.MAXpointX = d.MAXpointX;
    DispFrame.MAXpointY = d.MAXpointY;
    // An extent below 1 counts as 1, so a model without width or height does not lead to a
    // division by zero.
    const double w = std::max(d.MAXpointX - d.MINpointX, 1.0);
    const double h = std::max(d.MAXpointY - d.MINpointY, 1.0);
    // A panel narrower than its two margins still yields a positive scale, which the inverse
    // transforms divide by.
    const double kx = std::max(width - 2 * margin, 1) / w;
    const double ky = std::max(height - 2 * margin, 1) / h;
    DispFrame.coeffRealToDisp = std::min(kx, ky);
    // Puts the smallest X on the left margin. With scale 4, MINpointX 0 and margin 20 the offset
    // is -20, so x = 0 falls on pixel 20 and x = 190 on pixel 780.
    offsetX = int(DispFrame.coeffRealToDisp * d.MINpointX) - margin;
    // The Y transform puts minY at the bottom row (H + 2): the frame's height leaves the margin.
    DispFrame.DispHeight = height - margin - 2;
}

int TNvxPlato::getDispCoordRealToPixX(double x) const
{
    // The value goes through whole hundredths of a pixel and is then cut toward zero, not rounded:
    // with scale 4 and offset -20, x = 10.3 gives 61.2 and so pixel 61.
    const long p = long((DispFrame.coeffRealToDisp * x - offsetX) * 100);
    return int(p / 100);
}

int TNvxPlato::getDispCoordRealToPixY(double y) const
{
    // Pixel rows grow downward while the model's Y grows upward, so q is negative above MINpointY.
    // With scale 4, MINpointY 0 and DispHeight 578, y = 25 gives q = -10000 and row 578 - 100 + 2
    // = 480.
    const long q = long((DispFrame.MINpointY - y) * DispFrame.coeffRealToDisp * 100);
    return DispFrame.DispHeight + int(q / 100) + 2;
}

// The exact inverses of the two transforms above: a marker's move converts to the same model
// distance wherever it starts.
double TNvxPlato::getDispCoordPixToRealX(int px) const { return (px + offsetX) / DispFrame.coeffRealToDisp; }

double TNvxPlato::getDispCoordPixToRealY(int py) const
{
    // Undoes the + 2 and the flipped axis of getDispCoordRealToPixY: row 480 with DispHeight 578
    // and scale 4 gives 0 - (480 - 578 - 2) / 4 = 25.
    return DispFrame.MINpointY - (py - DispFrame.DispHeight - 2) / DispFrame.coeffRealToDisp;
}

void TNvxPlato::ReCalculateRealToIntcoords(double xr1, double yr1, double xr2, double yr2, int& xi1, int& yi1, int& xi2,
                                           int& yi2) const
{
    xi1 = getDispCoordRealToPixX(xr1);
    xi2 = getDispCoordRealToPixX(xr2);
    yi1 = getDispCoordRealToPixY(yr1);
    yi2 = getDispCoordRealToPixY(yr2);
    // X and Y are ordered separately, so the result is the left top and right bottom corner that
    // Draw_SHAPE needs. Which end came first, and which way a sloping line leaned, is lost here;
    // callers that need the ends convert them one by one.
    if (xi1 > xi2) std::swap(xi1, xi2);
    if (yi1 > yi2) std::swap(yi1, yi2);
}

// --- shapes ------------------------------------------------------------------------------------
TNVXShape TNvxPlato::Make_SHAPE(const std::string& sHint, TShapeKind kind) const
{
    TNVXShape s;
    s.kind = kind;
    s.Hint = sHint;
    s.brushClear = true;
    s.Pen = TPen{0, 1, TPenStyle::solid};
    return s;
}

// Places a shape over the pixel box of a line and adds the line's thickness across it: to the
// width for DirXY 1, to the height for 2, to both for 3. A vertical line at x = 100 from row 50 to
// 90 with wide 1 becomes a box 1 wide and 40 high. With No_Wide the thickness is read from the
// shape's own Width or Height, so Set_SHAPE_surfLineType must have stored it there first.
void TNvxPlato::Draw_SHAPE(int x1, int y1, int x2, int y2, TNVXShape& shp, int wide, int frmColor, int fonColor)
{
    if (DontDrawSHAPE) return;
    int aW = 0, aH = 0;
    switch (shp.DirXY) {
    case 1: aW = wide == No_Wide ? shp.Width : wide; break;
    case 2: aH = wide == No_Wide ? shp.Height : wide; break;
    case 3: aW = aH = wide; break;
    // The message does not end the call: the shape is still placed, with no thickness added.
    default: m_messages.errorBox("Draw_SHAPE", "dirXY1");
    }
    shp.Left = x1;
    shp.Top = y1;
    shp.Width = std::abs(x2 - x1) + aW;
    shp.Height = std::abs(y2 - y1) + aH;
    if (fonColor != No_Color) shp.Color = fonColor;
    if (frmColor != No_Color) shp.Pen.color = frmColor;
    // The thickness of the line is carried by the box size, so the outline itself stays one pixel
    // wide.
    shp.Pen.width = 1;
}

// Changes the thickness of a shape already placed, leaving its position alone. Here wide replaces
// the size across the line, where Draw_SHAPE adds it to the distance between the ends.
void TNvxPlato::Change_SHAPE(TNVXShape& shp, int wide, int frmColor)
{
    switch (shp.DirXY) {
    case 1:
        if (wide == No_Wide) wide = shp.Width;
        shp.Width = wide;
        break;
    case 2:
        if (wide == No_Wide) wide = shp.Height;
        shp.Height = wide;
        break;
    default: m_messages.errorBox("Draw_SHAPE", "dirXY2");
    }
    if (frmColor != No_Color) shp.Pen.color = frmColor;
    shp.Pen.width = wide;
    if (shp.ConeSide != 0 && shp.Number >= 0 && shp.Number < int(coneDiag.size()))
        coneDiag[std::size_t(shp.Number)].bLineWidth = wide;
}

// Gives a surface shape the colour, pen style and thickness of its line type. A real type is also
// stored in the shape; sltNO_VALUE applies the stored one again, which is how Change_SHAPE_Mode
// brings back the normal look after a selection.
void TNvxPlato::Set_SHAPE_surfLineType(TNVXShape& shp, TsurfLineType surfLT)
{
    if (surfLT == TsurfLineType::sltNO_VALUE)
        surfLT = shp.surfLineType;
    else
        shp.surfLineType = surfLT;
    int thick;
    switch (surfLT) {
    case TsurfLineType::sltNORMALSurf:
        shp.Pen.color = shpSURFnormalColor;
        shp.Pen.style = TPenStyle::solid;
        thick = shapeWide_SURF;
        break;
    case TsurfLineType::sltAXEsurf:
        shp.Pen.color = shpSURFaxeColor;
        shp.Pen.style = TPenStyle::dashDot;
        thick = shapeWide_AXE;
        break;
    case TsurfLineType::sltBOLDsurf:
        shp.Pen.color = shpSURFBOLDColor;
        shp.Pen.style = TPenStyle::solid;
        thick = shapeWide_BOLD;
        break;
    default: return;
    }
    // A cone side overrides the look of its line type but keeps surfLineType, because paint takes
    // the width of the cone's diagonal from it. ConeSide must therefore be set before this call.
    if (shp.ConeSide != 0) {
        shp.Pen.color = shpSURFConeSideLinesColor;
        shp.Pen.style = TPenStyle::dot;
        thick = shapeWide_CONEPAIR;
    }
    // The thickness goes into the dimension across the line, where the later Draw_SHAPE call with
    // No_Wide picks it up.
    shp.Pen.width = 1;
    (shp.DirXY == 2 ? shp.Height : shp.Width) = thick;
}

void TNvxPlato::Change_SHAPE_Mode(TNVXShape& shp, bool selectMode)
{
    shp.SelectStatus = selectMode;
    if (selectMode)
        Change_SHAPE(shp, shpSURFselectWide, shpSURFselectColor);
    else
        Set_SHAPE_surfLineType(shp, TsurfLineType::sltNO_VALUE);
}

// Fills the shape with the same colour as its outline. For a dimension marker the colour also
// stands for its selection: QQQDrawAll_DIM_Shapes compares it with shpDIMnormalColor to choose the
// marker size.
TNVXShape& TNvxPlato::Set_DIM_Shape_Color(TNVXShape& shp, TWinColor c)
{
    shp.Color = c;
    shp.Pen.color = c;
    shp.brushClear = false;
    return shp;
}

int TNvxPlato::GetSurfWideViaSurfLineType(TsurfLineType t)
{
    switch (t) {
    case TsurfLineType::sltNORMALSurf: return shapeWide_SURF;
    case TsurfLineType::sltAXEsurf: return shapeWide_AXE;
    case TsurfLineType::sltBOLDsurf: return shapeWide_BOLD;
    default: return 0;
    }
}

void TNvxPlato::Destroy_shpSURFarr()
{
    // The diagonals are filed under the numbers of the surface shapes, so both are emptied
    // together; a diagonal left behind would belong to a shape of the previous operation.
    shpSURFarr.clear();
    coneDiag.fill(TDiagBox{});
}

void TNvxPlato::Destroy_shpDIMarr() { shpDIMarr.clear(); }

// Works out which way the diagonal of a cone leans from the left top corners of its two sides, one
// upright and one level, which meet at a corner. Result 1 is a line from bottom left to top right,
// 2 from top left to bottom right. Example: an upright side at (100, 50), 30 high, and a level
// side at (100, 80), 40 wide, share the left edge with the first one higher, so m = 2 and the
// diagonal runs from (100, 50) to (140, 80).
void TNvxPlato::Draw_CONESIDEsSHAPE(int i, int L1, int T1, int W1, int H1, int L2, int T2, int W2, int H2)
{
    if (i < 0 || i >= int(coneDiag.size())) return;
    int m = (T2 < T1 && L1 < L2) ? 1 : -1;
    if (T1 == T2 && L1 == L2) m = 1;
    if (T1 < T2 && L1 == L2) m = 2;
    if (T1 == T2 && L1 < L2) m = 2;
    // The same corner layouts with the two sides given in the other order. If none fits, m stays
    // -1 and PaintConeSideShape draws nothing.
    if (m == -1) {
        if (T1 < T2 && L2 < L1) m = 1;
        if (T2 < T1 && L1 == L2) m = 2;
        if (T1 == T2 && L2 < L1) m = 2;
    }
    auto& b = coneDiag[std::size_t(i)];
    b.bConeLine = m;
    // One side supplies the width and the other the height, so the smallest corner and the larger
    // sizes give the box around both.
    b.bLeft = std::min(L1, L2);
    b.bTop = std::min(T1, T2);
    b.bWidth = std::max(W1, W2);
    b.bHeight = std::max(H1, H2);
}

void TNvxPlato::PaintConeSideShape(TPlatoCanvas& canvas, int icone) const
{
    if (icone < 0 || icone >= int(coneDiag.size())) return;
    const auto& b = coneDiag[std::size_t(icone)];
    const TPen pen{shpSURFConeDiagColor, b.bLineWidth, TPenStyle::solid};
    if (b.bConeLine == 1)
        canvas.line(pen, b.bLeft, b.bTop + b.bHeight, b.bLeft + b.bWidth, b.bTop);
    else if (b.bConeLine == 2)
        canvas.line(pen, b.bLeft, b.bTop, b.bLeft + b.bWidth, b.bTop + b.bHeight);
}

void TNvxPlato::paint(TPlatoCanvas& canvas)
{
    auto paintOne = [&](const TNVXShape& s) {
        if (s.kind == TShapeKind::squareDiamond)
            canvas.diamond(s.Pen, s.Color, s.Left, s.Top, s.Width, s.Height);
        else
            canvas.box(s.Pen, s.Color, s.brushClear, s.Left, s.Top, s.Width, s.Height);
    };
    // Surfaces and cone diagonals are painted before the dimensions, so dimension lines and
    // markers lie on top and stay visible.
    for (const auto& s : shpSURFarr) {
        paintOne(s);
        // The test uses Number + 1 because the first side of a cone reaches for the slot after its
        // own.
        if (s.ConeSide == 0 || s.Number + 1 >= int(coneDiag.size())) continue;
        coneDiag[std::size_t(s.Number)].bLineWidth = GetSurfWideViaSurfLineType(s.surfLineType);
        if (s.ConeSide == 1) {
            // Draw_CONESIDEsSHAPE files the diagonal under the number of the second side. The
            // first side looks for it one number further on, which relies on the two sides being
            // neighbours in shpSURFarr.
            coneDiag[std::size_t(s.Number + 1)].bLineWidth = s.DirXY == 2 ? s.Height : s.Width;
            PaintConeSideShape(canvas, s.Number + 1);
        } else {
            // The second side paints the diagonal again, now with the width of its line type set
            // above, and this later pass is the one that stays on top.
            PaintConeSideShape(canvas, s.Number);
        }
    }
    for (const auto& s : shpDIMarr) paintOne(s);
}

// --- operation view -----------------------------------------------------------------------------
void TNvxPlato::fillLists()
{
    const auto& d = m_model.SurfAndCTRdef;
    rgOPER.clear();
    for (int op : d.OperationsUnicList)
        rgOPER.push_back({op == iDETAIL_PREF ? std::string("DET") : std::to_string(op), false, true});
    // Row 0 stands for all contours, so contour n sits at row n; ModifySURFlistViaCTR subtracts 1
    // to get back to the model's list.
    rgCTR.assign(1, {"Все", true, true});
    for (const auto& c : d.MainDETALUnicCTRlist) rgCTR.push_back({std::to_string(c.ctrID), false, true});
    cgSURF.clear();
    // The rows follow MainDETALUnicSurfList one to one. Both ModifySURFlist methods pair them by
    // index, so sorting or filtering this list alone would mark the wrong surfaces.
    for (int s : d.MainDETALUnicSurfList) cgSURF.push_back({std::to_string(s), false, true});
}

// Rebuilds the view for one operation, given as the text of its row in rgOPER. The shapes are made
// before they are placed, since the Draw methods walk the model again and match its entries to the
// shapes by position. Destroying the surface shapes first also resets the cone diagonals, which
// MakeAll_SURF_Shapes does not do.
void TNvxPlato::QQQReMakeDIMandSURFcontrolsViaOPER(const std::string& sNop)
{
    const int op = sNop == "DET" ? iDETAIL_PREF : StrToIntDefTVL(sNop, iDETAIL_PREF);
    QQQMakeDIMcheckGroup(op);
    ModifySURFlistViaOPER(op);
    Destroy_shpSURFarr();
    MakeAll_SURF_Shapes(op);
    DrawAll_SURF_Shapes(op);
    Destroy_shpDIMarr();
    MakeAll_DIM_Shapes(op);
    QQQDrawAll_DIM_Shapes(op);
}

int TNvxPlato::QQQMakeDIMcheckGroup(int OperNumber)
{
    // On this return cgDIM keeps its previous items, and the 0 does not mean that the list is
    // empty.
    if (LockMakeDIMcheckGroup || m_model.arrDimensionSet.DIMs.empty()) return 0;
    cgDIM.clear();
    for (const auto& d : m_model.arrDimensionSet.DIMs) {
        // The sign of the operation number is ignored. The order of the model's dimensions is
        // kept, because cgDIMItemClick finds the shapes of a dimension from its row number.
        if (std::abs(d.iNOP) != std::abs(OperNumber)) continue;
        // For these two types the label shows the end number with the type's value added to it, so
        // it differs from iKR itself.
        if (d.iDTYPE == d_C || d.iDTYPE == d_P)
            cgDIM.push_back({std::to_string(d.iNR) + "-" + std::to_string(d.iKR + d.iDTYPE), false, true});
        else
            cgDIM.push_back({std::to_string(d.iNR) + "-" + std::to_string(d.iKR), false, true});
    }
    return int(cgDIM.size());
}

// Enables the surfaces that occur among the lines a..b of the operation and disables the rest; the
// check marks are not touched. A range starting at 0 skips the search, so the whole list is
// disabled.
void TNvxPlato::ModifySURFlistViaOPER(int OperNumber)
{
    const auto& d = m_model.SurfAndCTRdef;
    int a, b;
    getAllLinesViaOperationsLimits(d, OperNumber, a, b);
    for (int i = 0; i < d.MainDETALUnicSurfListSize() && i < int(cgSURF.size()); ++i) {
        bool found = false;
        for (int k = a; a != 0 && k <= b && !found; ++k)
            found = d.line(k).sID == d.MainDETALUnicSurfList[std::size_t(i)];
        cgSURF[std::size_t(i)].enabled = found;
    }
}

// Checks the surfaces of one contour and unchecks the others, without changing which rows are
// enabled. Contours count from 1: iCTR = 2 reads MainDETALUnicCTRlist[1].
void TNvxPlato::ModifySURFlistViaCTR(int iCTR)
{
    const auto& d = m_model.SurfAndCTRdef;
    if (iCTR > d.MainDETALUnicCTRlistSize()) return;
    for (int i = 0; i < d.MainDETALUnicSurfListSize() && i < int(cgSURF.size()); ++i) {
        if (iCTR == NO_VALUE) {
            cgSURF[std::size_t(i)].checked = true;
        } else if (iCTR >= 1) {
            const auto& l = d.MainDETALUnicCTRlist[std::size_t(iCTR - 1)].surfUnicList;
            cgSURF[std::size_t(i)].checked =
                std::find(l.begin(), l.end(), d.MainDETALUnicSurfList[std::size_t(i)]) != l.end();
        }
    }
}

int TNvxPlato::MakeAll_SURF_Shapes(int idOPER)
{
    shpSURFarr.clear();
    const auto& d = m_model.SurfAndCTRdef;
    for (const auto& l : d.AllLinesViaOperations) {
        // DrawAll_SURF_Shapes repeats this filter to pair the n-th accepted line with the n-th
        // shape. A change to one filter has to be made in the other too, or shapes land on the
        // wrong lines.
        if (l.operationID != idOPER || l.sAttr == 0) continue;
        if (int(shpSURFarr.size()) >= maxSurfShapes) {
            m_messages.popUp(
                "Dariz AZO",
                "На плато более " + std::to_string(maxSurfShapes) + " поверхностей: показаны первые из них.",
                popUp_period);
            break;
        }
        TNVXShape s = Make_SHAPE(std::to_string(l.sID) + " " + GetSURFliteralType(l.stype), TShapeKind::rectangle);
        s.Color = 0;
        s.brushClear = false;
        // The contour files number a segment's direction as the tables do: 0 for a face (a line
        // of constant X), 1 for a cylinder (constant Y); the shape's thickness widens across the
        // line: the width for a face (1), the height for a cylinder (2).
        s.DirXY = l.coordDir + 1;
        s.Tag = l.sID;
        // Numbers start at 1, one above the index in shpSURFarr, and serve as the index into
        // coneDiag.
        s.Number = int(shpSURFarr.size()) + 1;
        TsurfLineType t = (l.stype == iCEN || l.stype == iDCEN || l.stype == iCENN) ? TsurfLineType::sltAXEsurf
                                                                                    : TsurfLineType::sltNORMALSurf;
        // Tested after the line kind, so a bold mark also wins over the axis look of a centre
        // line.
        if (l.sAttr & attr_BOLD) t = TsurfLineType::sltBOLDsurf;
        if (l.sAttr & attr_CONESIDE) {
            const auto& c = d.CONESIDEsurfList;
            const auto it = std::find(c.begin(), c.end(), l.sID);
            if (it != c.end()) {
                // Cone sides are listed in pairs, so an odd position counted from 1 is a first
                // side and an even one a second: positions 5 and 6 give ConeSide 1 and 2. A
                // surface not found in the list is drawn as an ordinary line.
                const int p = int(it - c.begin()) + 1;
                s.ConeSide = p % 2 == 1 ? 1 : 2;
                coneDiag[std::size_t(s.Number)].bLineWidth = 1;
            }
        }
        // Comes last because it reads both ConeSide and DirXY to choose the look and the dimension
        // that takes the thickness.
        Set_SHAPE_surfLineType(s, t);
        shpSURFarr.push_back(s);
    }
    // Remembered for QQQChangeMetrixByButtonClick, which looks up the dimensions of the operation
    // on show.
    shapeLAST_OPERATION = idOPER;
    return idOPER;
}

void TNvxPlato::DrawAll_SURF_Shapes(int idOPER)
{
    if (shpSURFarr.empty()) return;
    int j = 0;
    int cL = 0, cT = 0, cW = 0, cH = 0;
    for (const auto& l : m_model.SurfAndCTRdef.AllLinesViaOperations) {
        if (l.operationID != idOPER || l.sAttr == 0) continue;
        // Stops where MakeAll_SURF_Shapes cut the list at maxSurfShapes, as the model may hold
        // more lines than there are shapes.
        if (j >= int(shpSURFarr.size())) break;
        TNVXShape& s = shpSURFarr[std::size_t(j++)];
        int x1, y1, x2, y2;
        ReCalculateRealToIntcoords(l.x1, l.y1, l.x2, l.y2, x1, y1, x2, y2);
        Draw_SHAPE(x1, y1, x2, y2, s, No_Wide, No_Color, No_Color);
        if (s.ConeSide == 1) {
            // The box of the first side is kept in cL..cH until the second side arrives, so the
            // first must precede its partner in the model's line list.
            CalculateShapeCONESIDECords(x1, y1, x2, y2, cL, cT, cW, cH);
        } else if (s.ConeSide == 2) {
            int L2, T2, W2, H2;
            CalculateShapeCONESIDECords(x1, y1, x2, y2, L2, T2, W2, H2);
            Draw_CONESIDEsSHAPE(s.Number, cL, cT, cW, cH, L2, T2, W2, H2);
        }
    }
}

bool TNvxPlato::belongs(const TDimensionSet& d, int op) const
{
    // A dimension counts by the absolute value of its operation number, so iNOP = -20 belongs to
    // op 20. The part's own prefix is compared as it stands.
    return (d.iNOP == iDETAIL_PREF && op == iDETAIL_PREF) || std::abs(d.iNOP) == op;
}

// Makes a group of shpDIMsetSize shapes for each dimension of the operation: the dimension line,
// two extension lines, two diamond end marks and the marker the user drags. Other methods find a
// dimension's shapes by its position times the group size, so the groups must stay complete and in
// the model's order.
void TNvxPlato::MakeAll_DIM_Shapes(int idOPER)
{
    shpDIMarr.clear();
    int a, b;
    if (getAllLinesViaOperationsLimits(m_model.SurfAndCTRdef, idOPER, a, b) == 0) return;
    for (const auto& d : m_model.arrDimensionSet.DIMs) {
        if (!belongs(d, idOPER)) continue;
        // Checked for a whole group, so a dimension is never left with part of its shapes.
        if (int(shpDIMarr.size()) + shpDIMsetSize > maxDimShapes) {
            m_messages.popUp(
                "Dariz AZO",
                "На плато более " + std::to_string(maxDimShapes / shpDIMsetSize) + " размеров: показаны первые из них.",
                popUp_period);
            break;
        }
        const int root = int(shpDIMarr.size()) + 1;
        for (int k = 0; k < shpDIMsetSize; ++k) {
            TNVXShape s = Make_SHAPE("", (k == 3 || k == 4) ? TShapeKind::squareDiamond : TShapeKind::rectangle);
            if (k == 0) {
                // With iDIR 0 the dimension line is level and thickens in height, while its
                // extension lines are upright and thicken in width; for the other direction it is
                // the reverse.
                s.DirXY = d.iDIR == 0 ? 2 : 1;
                s.Tag = d.iDIR;
            } else if (k <= 2) {
                s.DirXY = d.iDIR == 0 ? 1 : 2;
            } else {
                s.DirXY = 3;
            }
            if (k == shpDIMmarkerIndex) {
                s.Width = s.Height = shpDIMmarkerSize;
                // The marker keeps the number, counted from 1, of the first shape of its group.
                s.Tag = root;
                // A negative table line tells a dimension of the part from one of an operation.
                s.TableLine = d.iNOP == iDETAIL_PREF ? -d.iIDTTRRAW : d.iIDTTRRAW;
            }
            s.Number = int(shpDIMarr.size()) + 1;
            Set_DIM_Shape_Color(s, shpDIMnormalColor);
            shpDIMarr.push_back(s);
        }
    }
}

// Places the shapes of each dimension of the operation. It looks up the surfaces iNR and iKR among
// the operation's lines, lays the dimension line at the metric's offset from them, and joins it to
// the surfaces with extension lines. A dimension without a metric is shown as a frame round its
// surface instead.
void TNvxPlato::QQQDrawAll_DIM_Shapes(int idOPER)
{
    if (shpDIMarr.empty()) return;
    const auto& def = m_model.SurfAndCTRdef;
    int a, b;
    if (getAllLinesViaOperationsLimits(def, idOPER, a, b) == 0) return;
    std::size_t k6 = 0;
    for (auto& d : m_model.arrDimensionSet.DIMs) {
        if (!belongs(d, idOPER)) continue;
        if (k6 + shpDIMsetSize > shpDIMarr.size()) break;
        TNVXShape* s = &shpDIMarr[k6];
        k6 += shpDIMsetSize;
        const double M = d.rMETRIX;
        double nr[4] = {-10000, -10000, -10000, -10000}, kr[4] = {-10000, -10000, -10000, -10000};
        double bestNR = 10000, bestKR = 10000, extNR = 10000, extKR = 10000;
        for (int i = a; i <= b; ++i) {
            const auto& l = def.line(i);
            // Mirrored lines and lines that are not real surfaces are passed over, so a dimension
            // is not tied to the mirrored copy of its surface.
            if (!(l.sAttr & attr_realSurf) || (l.sAttr & attr_MIRROR) || l.sAttr == 0) continue;
            auto consider = [&](double(&ends)[4], double& best, double& ext) {
                ends[0] = l.x1, ends[1] = l.y1, ends[2] = l.x2, ends[3] = l.y2;
                // The coordinate across the measured direction: Y for iDIR 0, X for iDIR 1. Of the
                // matching lines, the end that comes closest to M is kept in ext, and the
                // extension line starts there.
                const double e1 = d.iDIR == 0 ? l.y1 : l.x1, e2 = d.iDIR == 0 ? l.y2 : l.x2;
                if (d.iDIR != 0 && d.iDIR != 1) return;
                const double dist = std::min(std::fabs(M - e1), std::fabs(M - e2));
                const double nearer = std::fabs(M - e1) < std::fabs(M - e2) ? e1 : e2;
                if (dist < best) {
                    ext = nearer;
                    best = dist;
                }
            };
            if (l.sID == d.iNR) consider(nr, bestNR, extNR);
            if (l.sID == d.iKR) consider(kr, bestKR, extKR);
        }
        double L[4] = {-10000, -10000, -10000, -10000}, E1[4] = {-10000, -10000, -10000, -10000},
               E2[4] = {-10000, -10000, -10000, -10000};
        if (d.iDIR == 0) {
            // The metric is an offset from the lowest Y of the two surfaces: with ends at Y 20 and
            // 30 and M = 15, the dimension line lies at y = 35.
            const double y = M + std::min(std::min(nr[1], nr[3]), std::min(kr[1], kr[3]));
            L[0] = nr[0], L[1] = y, L[2] = kr[0], L[3] = y;
            E1[0] = nr[0], E1[1] = extNR, E1[2] = L[0], E1[3] = L[1];
            E2[0] = kr[0], E2[1] = extKR, E2[2] = L[2], E2[3] = L[3];
        } else if (d.iDIR == 1) {
            const double x = M + std::min(std::min(nr[0], nr[2]), std::min(kr[0], kr[2]));
            L[0] = x, L[1] = nr[1], L[2] = x, L[3] = kr[1];
            E1[0] = extNR, E1[1] = nr[1], E1[2] = L[0], E1[3] = L[1];
            E2[0] = extKR, E2[1] = kr[1], E2[2] = L[2], E2[3] = L[3];
        }
        const std::string sign(trimSpaces(Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(d.iDTYPE)));
        const std::string ends = std::to_string(d.iNR) + " - " + std::to_string(d.iKR) + " (" + sign;
        int x1, y1, x2, y2;
        // The constant is cast to float because the metric is stored as one; the two have to match
        // exactly for a missing metric to be recognised.
        if (d.rMETRIX != float(iNO_COORD)) {
            // Here d refers to the model's own dimension, so the "0" stays there after drawing.
            if (d.sBO.empty()) d.sBO = "0";
            if (d.sHO.empty()) d.sHO = "0";
            // Example: surfaces 3 and 7 with sNOM "25.00", sBO "0.10" and sHO "-0.20" read "3 - 7
            // (", the type's sign, then "25 <0.1..-0.2>)".
            const std::string hint = ends + ClearLast0inFloatStr(d.sNOM) + " <" + ClearLast0inFloatStr(d.sBO) + ".." +
                                     ClearLast0inFloatStr(d.sHO) + ">)";
            ReCalculateRealToIntcoords(L[0], L[1], L[2], L[3], x1, y1, x2, y2);
            Draw_SHAPE(x1, y1, x2, y2, s[0], 1, No_Color, No_Color);
            int e[4];
            ReCalculateRealToIntcoords(E1[0], E1[1], E1[2], E1[3], e[0], e[1], e[2], e[3]);
            Draw_SHAPE(e[0], e[1], e[2], e[3], s[1], 1, No_Color, No_Color);
            ReCalculateRealToIntcoords(E2[0], E2[1], E2[2], E2[3], e[0], e[1], e[2], e[3]);
            Draw_SHAPE(e[0], e[1], e[2], e[3], s[2], 1, No_Color, No_Color);
            // End marks at the converted ends of the dimension line (unordered, as converted).
            const int ax = getDispCoordRealToPixX(L[0]), ay = getDispCoordRealToPixY(L[1]);
            const int bx = getDispCoordRealToPixX(L[2]), by = getDispCoordRealToPixY(L[3]);
            // Both corners are the same point, so the mark's size comes wholly from the wide
            // argument, which DirXY 3 adds in both directions.
            Draw_SHAPE(ax - 1, ay - 1, ax - 1, ay - 1, s[3], shpDIMcrossingsSize, No_Color, No_Color);
            Draw_SHAPE(bx - 1, by - 1, bx - 1, by - 1, s[4], shpDIMcrossingsSize, No_Color, No_Color);
            const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
            Draw_SHAPE(xm - 1, ym - 1, xm - 1, ym - 1, s[5], shpDIMmarkerSize, No_Color, No_Color);
            // Any colour but the normal one means the dimension is selected, and its marker keeps
            // the larger size when it is placed again.
            if (s[5].Pen.color != shpDIMnormalColor) s[5].Width = s[5].Height = shpDIMmarkerSelectSize;
            for (int k = 0; k < 5; ++k) s[k].Hint = hint;
            s[5].Hint = hint + kMarkerHelp;
        } else {
            const std::string hint = ends + ClearLast0inFloatStr(d.sNOM) + " " + ClearLast0inFloatStr(d.sBO) + ")";
            ReCalculateRealToIntcoords(nr[0], nr[1], nr[2], nr[3], x1, y1, x2, y2);
            // The first box lies on the surface itself and the other four are shifted by one pixel
            // toward the corners, which makes a thick outline round it.
            const int dx[5] = {0, -1, 1, 1, -1}, dy[5] = {0, -1, -1, 1, 1};
            for (int k = 0; k < 5; ++k)
                Draw_SHAPE(x1 + dx[k], y1 + dy[k], x2 + dx[k], y2 + dy[k], s[k], 2, No_Color, No_Color);
            const int xm = (x1 + x2) / 2, ym = (y1 + y2) / 2;
            Draw_SHAPE(xm - 1, ym - 1, xm - 1, ym - 1, s[5], 2, No_Color, No_Color);
            for (int k = 0; k < 6; ++k) s[k].Hint = hint;
        }
    }
}

int TNvxPlato::dimMarkerAt(int x, int y) const
{
    // Steps from marker to marker and returns the index in shpDIMarr, the form moveMarker expects,
    // or -1. The right and bottom edges do not count as a hit; where markers overlap, the earlier
    // dimension wins.
    for (std::size_t i = shpDIMmarkerIndex; i < shpDIMarr.size(); i += shpDIMsetSize) {
        const auto& m = shpDIMarr[i];
        if (x >= m.Left && x < m.Left + m.Width && y >= m.Top && y < m.Top + m.Height) return int(i);
    }
    return -1;
}

void TNvxPlato::moveMarker(int index, int dx, int dy)
{
    // Accepts the index of a marker and nothing else. The move changes pixels alone; the metric
    // follows later, when QQQChangeMetrixByButtonClick compares the marker with its dimension
    // line.
    if (index < 0 || index >= int(shpDIMarr.size()) || index % shpDIMsetSize != shpDIMmarkerIndex) return;
    shpDIMarr[std::size_t(index)].Left += dx;
    shpDIMarr[std::size_t(index)].Top += dy;
}

// Recolours the shapes of one dimension to match its check mark, which the caller sets beforehand.
// Row n owns the shapes from n * shpDIMsetSize on.
void TNvxPlato::cgDIMItemClick(int index)
{
    if (index < 0 || index >= int(cgDIM.size())) return;
    const std::size_t first = std::size_t(index) * shpDIMsetSize;
    // The list may be longer than the drawn dimensions, since maxDimShapes limits the shapes but
    // not the rows.
    if (first + shpDIMsetSize > shpDIMarr.size()) return;
    const bool on = cgDIM[std::size_t(index)].checked;
    for (std::size_t k = 0; k < shpDIMsetSize; ++k)
        Set_DIM_Shape_Color(shpDIMarr[first + k], on ? shpDIMselectColor : shpDIMnormalColor);
    auto& m = shpDIMarr[first + shpDIMmarkerIndex];
    // Left and Top are kept, so a marker that was already dragged stays where it is.
    m.Width = m.Height = on ? shpDIMmarkerSelectSize : shpDIMmarkerSize;
}

// --- load and clear
// -------------------------------------------------------------------------------
int TNvxPlato::LoadCTRorLTRandDIMfilesAndSetCoordParams(bool& allReadyLoad, bool CheckTIRVELO_CTR, TKTM_EDIT_MODE mode,
                                                        const TPlatoLoadSettings& settings, const TPlatoPorts& ports)
{
    // Returns 2 when the model is ready to show and -1 on failure. allReadyLoad becomes true when
    // the contour in memory is still current and was not read again.
    allReadyLoad = false;
    std::error_code ec;
    const auto tCtr = std::filesystem::last_write_time(settings.contourFile, ec);
    if (ec) return -1;
    // A definition emptied by a clear is read again even when the file has not changed, and so is
    // one read in the other edit mode: the stages mode reads the stages file, the operations mode
    // the contour file itself, and the time of the contour file alone cannot tell them apart.
    if (!LastDateTimeCTR_LTR || *LastDateTimeCTR_LTR != tCtr || m_model.SurfAndCTRdef.AllLinesViaOperations.empty() ||
        LastLoadMode != mode) {
        const int r = m_model.LoadSurfaceseAndContourListFromCTRorLTRFile(CheckTIRVELO_CTR, mode, settings, ports);
        LastLoadMode = mode;
        if (m_model.SurfAndCTRdef.AllLinesViaOperations.empty()) {
            // Forgetting the time makes the next call read the file again, even if nobody has
            // changed it.
            LastDateTimeCTR_LTR.reset();
            m_messages.errorBox("A'TIRVELO-Q", "ERROR-LoadCTRorLTRandDIMfilesAndSetCoordParams");
            return -1;
        }
        if (r <= 0) return -1;
        // The dimension set follows the contour: its metrics are scaled by the new coefficient.
        LastDateTimeDIM.reset();
    } else {
        allReadyLoad = true;
    }
    LastDateTimeCTR_LTR = tCtr;
    const auto tDim = std::filesystem::last_write_time(settings.dimensionFile, ec);
    // A dimension file that cannot be found does not fail the load: the dimension set stays as it
    // is and the surfaces can still be shown.
    if (!ec) {
        if (!LastDateTimeDIM || *LastDateTimeDIM != tDim || m_model.arrDimensionSet.DIMs.empty())
            m_model.LoadDimensionsFromFileDIM(settings, ports);
        LastDateTimeDIM = tDim;
    }
    if (!m_model.undrawableDirs.empty()) {
        m_messages.error("Dariz AZO <Препроцессор>", m_model.UndrawableDirsText());
        return -1;
    }
    if (m_model.SurfAndCTRdef.AllLinesViaOperations.empty()) {
        m_messages.error("Dariz AZO <Препроцессор>",
                         "Произошел сбой формирования модели.\rФормирование графики отключено.");
        return -1;
    }
    // Reached after the checks above have passed, so a failed load leaves the previous lists in
    // place.
    fillLists();
    return 2;
}

// Turns two corners into a box without line thickness, so that Draw_CONESIDEsSHAPE can compare the
// edges of two sides for equality. The corners must already be ordered, as
// ReCalculateRealToIntcoords leaves them.
void CalculateShapeCONESIDECords(int x1, int y1, int x2, int y2, int& csLeft, int& csTop, int& csWidth, int& csHeight)
{
    csLeft = x1;
    csTop = y1;
    csWidth = std::abs(x2 - x1);
    csHeight = std::abs(y2 - y1);
}

bool TNvxPlato::LoadAllModelsAndMakePlatoKTM(bool CheckTIRVELO_CTR, TKTM_EDIT_MODE mode,
                                             const TPlatoLoadSettings& settings, const TPlatoPorts& ports,
                                             TBoardBuildPorts& board)
{
    // Runs before the files are checked, so a backup is requested even when the load then stops.
    board.Save_BACKUP_Project();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(settings.contourFile, ec)) {
        m_messages.popUp(kCap,
                         CheckTIRVELO_CTR
                             ? "Выходные файлы описания контура и/или размеров отсутствуют. Для "
                               "генерации\rмодели Детали или "
                               "Технологии выполните расчет с генерацией Чертежа или \rЭскизов. В режиме "
                               "размерного "
                               "технологического расчета снимите запрет на \rиспользование координат "
                               "поверхностей из таблицы "
                               "\"Поверхности\" (панель\rнастройки модели интеграции размерного каркаса) для "
                               "формирования "
                               "эскизов."
                             : "Выходные файлы описания поверхностей и/или размеров отсутствуют. Для "
                               "генерации\rмодели Детали "
                               "или Технологии установите в конфигурации модели параметр,\rразрешающий "
                               "использование координат "
                               "поверхностей в таблице \"Поверхности\",\rи выполните проектный расчет для "
                               "формирования "
                               "размерного каркаса или расчет\rс генерацией Чертежа или Эскизов.\r.",
                         popUp_period);
        return false;
    }
    // A copy, because the stages mode sets its own stagesFile and the caller's settings are const.
    TPlatoLoadSettings s = settings;
    if (mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
        // The stages file sits beside the contour file under the same name. It has to be produced
        // here, before the load below, which reads it in this mode.
        s.stagesFile = std::filesystem::path(settings.contourFile).replace_extension(".ETR");
        board.PreProcess_CTR_LTR_file_to_ETR_added_file(settings.contourFile, s.stagesFile, 12);
    }
    bool ready = false;
    if (LoadCTRorLTRandDIMfilesAndSetCoordParams(ready, CheckTIRVELO_CTR, mode, s, ports) <= 0) return false;
    board.MakeTirveloKTMplatoWithScrollBoxAndRichMemo(mode);
    // The model is loaded and the plato built by now, so this counts as success although the form
    // is not shown.
    if (settings.lastCalcMode == 0 && board.boardHiddenAfterClassicRun()) return true;
    if (mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
        const int stage = board.REORGANAIZE_ETAPS_PLATO();
        if (stage > 0) board.ShowKTMplatoForm(stage);
    } else {
        m_messages.popUp("Dariz AZO", "Модель dariz AZO обновлена данными из таблиц.", popUp_period / 2);
        board.ShowKTMplatoForm(-1);
    }
    return true;
}

void TNvxPlato::ClearAllArrays_PLATONVX()
{
    // While this is set Draw_SHAPE returns at once, so no shape is placed while the arrays are
    // being emptied.
    DontDrawSHAPE = true;
    Destroy_shpSURFarr();
    Destroy_shpDIMarr();
    m_model.clear();
    cgDIM.clear();
    DontDrawSHAPE = false;
}

// --- metric change
// ----------------------------------------------------------------------------------
void TNvxPlato::QQQChangeMetrixByButtonClick(TPlatoViewPorts& ports)
{
    arrMetrixSet.clear();
    bool modified = false;
    auto& dims = m_model.arrDimensionSet.DIMs;
    const auto first = std::find_if(dims.begin(), dims.end(),
                                    [&](const auto& d) { return std::abs(d.iNOP) == std::abs(shapeLAST_OPERATION); });
    if (first == dims.end()) return;
    const int firstNOP = first->iNOP;
    int jdim = 0;
    // Ends at the first dimension of another operation, so the dimensions of one operation must
    // follow each other in the model. jdim also counts the skipped ones and thus stays in step
    // with the rows of cgDIM and the shape groups.
    for (auto it = first; it != dims.end() && std::abs(it->iNOP) == std::abs(shapeLAST_OPERATION); ++it, ++jdim) {
        // The list bound first: past the last item there is no item to test.
        if (jdim >= int(cgDIM.size())) break;
        auto& d = *it;
        if (d.rMETRIX == float(iNO_COORD) || !cgDIM[std::size_t(jdim)].checked) continue;
        const std::size_t r = std::size_t(jdim) * shpDIMsetSize;
        if (r + shpDIMsetSize > shpDIMarr.size()) break;
        const TNVXShape& root = shpDIMarr[r];
        const TNVXShape& m = shpDIMarr[r + shpDIMmarkerIndex];
        const int x = m.Left, y = m.Top;
        const int xm = (root.Left + (root.Left + root.Width)) / 2, ym = (root.Top + (root.Top + root.Height)) / 2;
        double delta;
        if (d.iDIR == 0) {
            // Shorter moves are ignored. The marker is drawn one pixel before the middle of the
            // line, so even an untouched one differs slightly.
            if (std::abs(y - ym) < mimPixMterix) continue;
            // Taking the difference of two converted rows cancels the frame's offsets. At scale 4,
            // a marker dragged up from row 480 to 440 goes from 25 to 35 and adds 10 to the
            // metric.
            delta = getDispCoordPixToRealY(y) - getDispCoordPixToRealY(ym);
        } else if (d.iDIR == 1) {
            if (std::abs(x - xm) < mimPixMterix) continue;
            delta = getDispCoordPixToRealX(x) - getDispCoordPixToRealX(xm);
        } else {
            m_messages.popUp(kCap, "Неожиданная ошибка интерпретации Метрики размера", popUp_period);
            continue;
        }
        d.rMETRIX = float(d.rMETRIX + delta);
        const std::string buf = FixedPointText(double(d.rMETRIX), 0, 2);
        arrMetrixSet.push_back(
            {std::to_string(d.iNOP), std::to_string(d.iNR), std::to_string(d.iKR), buf, "", "", false});
        // Cleared before the call below, which reads the check mark to give the shapes their
        // normal colour and marker size again.
        cgDIM[std::size_t(jdim)].checked = false;
        cgDIMItemClick(jdim);
        ports.ChangeMetrixInDIM(std::to_string(d.iNOP), std::to_string(d.iSEQNO), buf);
        modified = true;
    }
    // Called even when no metric has changed, with an empty set. A report that is not empty lists
    // dimensions missing from the tables and takes precedence over the success message.
    const std::string report = ports.SetMetrixToTables(arrMetrixSet, firstNOP);
    if (!report.empty())
        m_messages.warning(kCap,
                           "При импорте метрик не все размеры в таблицах были найдены.\rЧерт-/Опер.   Начало   "
                           "Конец   Метрика\r" +
                               report);
    else if (modified)
        m_messages.popUp(kCap,
                         "Изменение метрик выполнено успешно. Размеры в таблице описания\rбыли "
                         "обновлены, в колонку "
                         "\"Метрика размера\" записаны новые значения.",
                         popUp_period);
    else
        m_messages.popUp(kCap, "Положение маркеров размеров не изменено.\rПеренос метрик в таблицы не выполнен.",
                         popUp_period);
}

}  // namespace tvl
