// board/tvl_ktm_operframe.cpp: the operation sketch: its entity lists, adding and removing
// surfaces and dimensions, visibility, aliases, its picture, and its scaling with the conversion
// of the extension geometry and the red part-drawing lines to canvas values.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "board/tvl_ktm_labels.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "board/tvl_tolerances.h"
#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// OwnerKTM must be valid, because its scale, print frame and colours are copied here. The sketch
// is never smaller than the board's client area: an xMaxSize of 300 against a client width of 800
// gives 800. Zmin 0.5 and IT 12 hold until the setters replace them.
TOperFrame::TOperFrame(TKTMFrame* OwnerKTM, const std::string& operFrameID, int xMaxSize, int yMaxSize)
    : KTM(OwnerKTM), operID(operFrameID)
{
    operAlias = OwnerKTM->GetOperAlias(operID);
    maxOperWidth = std::max(xMaxSize, OwnerKTM->ScrollClientFrame.X);
    maxOperHeight = std::max(yMaxSize, OwnerKTM->ScrollClientFrame.Y);
    OperPrintFrame = OwnerKTM->MaxPrintFrame;
    OperFrameScale = OwnerKTM->FrameScale;
    const TDrawContext& d = OwnerKTM->dc;
    OperFrameColor = 0xC0C0C0;
    OperFrameFon = 0;
    LinesColor = 0x00FFFF;
    LinesFon = d.CG(_plainLine);
    SurfsColor = d.CG(_surfID);
    SurfsFon = d.CG(_surfTrace);
    DimsColor = d.CG(_dimID);
    DimsFon = d.CG(_dimMainLineWithArrow);
    Visible = false;
    // This list starts with one element and AddDim appends one per leader line, so it runs one
    // longer than the slots in use. TvlSurfsArr also starts at one, but the first AddSurf resizes
    // it to the surface count and overwrites that element.
    arrExtDrawTMARlines.resize(1);
    TvlSurfsArr.resize(1);
    OperZmin = 0.5f;
    OperIT = 12;
}

TOperFrame::~TOperFrame() { FreeOperFrame(); }

TDrawContext& TOperFrame::dc() const { return KTM->dc; }

// The pan offset is kept unscaled, so it has to be scaled afresh whenever OperFrameScale changes.
TPoint TOperFrame::ScaledGlobalOffset() const
{
    return PointFloatToPointViaScale(KTM->dc.GlobalOffsetPoint, OperFrameScale, OperFrameScale);
}

// Surfaces go before dimensions: RemoveSurf clears the references the remaining dimensions hold,
// so none points at a freed surface while the dimensions are taken down. Each pass erases the
// front entry, which is what ends the loops.
void TOperFrame::FreeOperFrame()
{
    TvlLinesDC.clear();
    while (!TvlSurfsDC.empty()) {
        // A named pointer is needed because RemoveSurf takes it by reference and sets it to null.
        TSurfTvlDC* s = TvlSurfsDC.front().get();
        RemoveSurf(s);
    }
    while (!TvlDimsDC.empty()) RemoveDim(TvlDimsDC.front().get());
}

// In the read-write stages mode the operation is recognised by its ID text, in the other modes by
// its position on the board.
bool TOperFrame::IsOperZAGOTOVKA() const
{
    if (KTM->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) return operID == "1";
    return OperInd == 1;
}

// Keeps the unscaled float points on the surface and derives the canvas points from them, so a
// later rescale starts from exact values. Returns the position in TvlSurfsDC, which equals
// IndexInList.
std::int32_t TOperFrame::AddSurf(const T2FloatPoints& fp, std::int32_t sattr, std::int32_t stype, std::int32_t sdir,
                                 const std::string& sid, const std::string& idTmar, const std::string& sHint,
                                 const std::string& sExtHint)
{
    auto s = std::make_unique<TSurfTvlDC>(this, _surfTrace, sid, idTmar);
    s->surfFloatPoints2 = fp;
    // The width comes from attribute and type and is needed by SetGeomParams below, so this call
    // goes first.
    const int wide = s->GetWideAndSetColorAndStyleViaAttrAndType(sattr, stype);
    s->SurfAttr = sattr;
    s->SurfType = stype;
    s->SurfDir = sdir;
    s->SetGeomParams(dc()._Point2FloatToPoint2CanvasViaScale(fp, OperFrameScale, OperFrameScale), ScaledGlobalOffset(),
                     wide);
    s->SetParams(sHint, sExtHint, SurfsColor, SurfsFon);
    // A surface may have no label, hence the test; the edit menu is withheld when operations are
    // read-only.
    if (s->ID && KTM->KTM_ETAPS_mode != TKTM_EDIT_MODE::ktm_Opers_ReadOnly) s->ID->popupMenu = "puSurfEditMenu";
    TvlSurfsDC.push_back(std::move(s));
    // The unique_ptr was moved from above, so the surface is reached through the list from here
    // on.
    TSurfTvlDC& r = *TvlSurfsDC.back();
    r.IndexInList = std::int32_t(TvlSurfsDC.size()) - 1;
    // TvlSurfsArr runs parallel to TvlSurfsDC and holds the numeric surface number; a sid that is
    // not a number is stored as NullSurfNumber.
    TvlSurfsArr.resize(TvlSurfsDC.size());
    TvlSurfsArr.back() = StrToIntDefTVL(sid, NullSurfNumber);
    return r.IndexInList;
}

// Positions stay equal to IndexInList after a removal (the entries behind move down by one), and
// dimensions that measured from the removed surface lose their reference instead of keeping a
// dangling one.
std::int32_t TOperFrame::RemoveSurf(TSurfTvlDC*& surf)
{
    // A null pointer, or a surface that is not in this sketch's list, gives -1 and changes
    // nothing, the caller's pointer included.
    if (!surf) return -1;
    auto it = std::find_if(TvlSurfsDC.begin(), TvlSurfsDC.end(), [&](const auto& p) { return p.get() == surf; });
    if (it == TvlSurfsDC.end()) return -1;
    const auto i = std::int32_t(it - TvlSurfsDC.begin());
    for (auto& d : TvlDimsDC) {
        if (d->dimSurfNR == surf) d->dimSurfNR = nullptr;
        if (d->dimSurfKR == surf) d->dimSurfKR = nullptr;
    }
    (*it)->FreeSurf();
    TvlSurfsDC.erase(it);
    if (std::size_t(i) < TvlSurfsArr.size()) TvlSurfsArr.erase(TvlSurfsArr.begin() + i);
    for (std::size_t k = std::size_t(i); k < TvlSurfsDC.size(); ++k) TvlSurfsDC[k]->IndexInList = std::int32_t(k);
    // The object was destroyed by the erase, so the caller's pointer is cleared with it.
    surf = nullptr;
    return i;
}

// Finds the surface by the text its label shows at the moment; with no match the null pointer
// makes the other overload answer -1.
std::int32_t TOperFrame::RemoveSurf(const std::string& surfID)
{
    TSurfTvlDC* s = GetSurfTvlDC(surfID);
    return RemoveSurf(s);
}

// Builds the geometry in float coordinates from the two surfaces, then converts it to the canvas.
// Types d_C and d_P take their own geometry and carry no TMAR label; the rest get a main line with
// two side lines. Returns the list position, or -1 when a surface is missing.
std::int32_t TOperFrame::AddDim(const std::string& dimID, const std::string& dimIDhint, const std::string& dimTMAR,
                                const std::string& dimTMARhint, TSurfTvlDC* surfNR, TSurfTvlDC* surfKR, float Metrix,
                                std::int32_t dimType, float rDimTx, float rDimTy)
{
    if (!surfNR || !surfKR) return -1;  // a dimension needs both its surfaces on the sketch
    TDrawContext& d = dc();
    // Slots are numbered by counting the dimensions that already own a leader line, before the new
    // one joins the list. With owners of slots 0 and 1 present, the new dimension gets slot 2.
    int tmarOwners = 0;
    for (const auto& x : TvlDimsDC)
        if (x->TMARlineIndex >= 0) ++tmarOwners;
    TvlDimsDC.push_back(std::make_unique<TDimTvlDC>(this, dimID, dimTMAR, surfNR, surfKR));
    TDimTvlDC& dim = *TvlDimsDC.back();
    dim.IndexInList = std::int32_t(TvlDimsDC.size()) - 1;
    dim.DimTypeKind = dimType;
    const bool xc = dimType == d_C || dimType == d_P;
    // Operations with an index below 2 show no TMAR label. Elsewhere a leader slot is taken only
    // when the label has text and the type is neither d_C nor d_P.
    if (OperInd < 2) {
        dim.TMAR.reset();
    } else if (!IsNoLabelText(dimTMAR) && !xc && dim.TMAR) {
        arrExtDrawTMARlines.emplace_back();
        dim.TMARlineIndex = tmarOwners;
    }
    const TPointF p1 = surfNR->surfFloatPoints2.p1, p2 = surfNR->surfFloatPoints2.p2;
    const TPointF p3 = surfKR->surfFloatPoints2.p1, p4 = surfKR->surfFloatPoints2.p2;
    // An unset scale factor counts as 1.
    if (!IsMetrixSetValue(Metrix)) Metrix = 1.0f;
    int wide = 0;
    if (xc) {
        dim.DimGeomSet = CalcMetrix_XTO_COAT(Metrix, p1, p2, p3, p4, getVector_XTO_COAT_line(surfNR->SurfType));
        dim.IDuserRealPoint = dim.DimGeomSet.TextPoint;
        dim.ArrowShape.reset();
        dim.TMAR.reset();
        wide = d.ES(_surfTrace);
    } else {
        dim.DimGeomSet = CalcMetrix(Metrix, p1, p2, p3, p4, rDimTx, rDimTy, KTM->hText);
        // A text position the tables give is the engineer's.
        dim.IDplacedByUser = !IsFloatsEQ(rDimTx, 0, FloatTolerance) || !IsFloatsEQ(rDimTy, 0, FloatTolerance);
        const TDimGeom& g = dim.DimGeomSet;
        if (!IsPointsSetValue({g.MainLine.p1, g.MainLine.p2, g.Line1.p1, g.Line1.p2, g.Line2.p1, g.Line2.p2}))
            _CheckAndCutDimGeomCoords(dim.DimGeomSet, KTM->FrameRangeMIN, KTM->FrameRangeMAX, 1.0f);
        wide = d.ES(_dimMainLineWithArrow);
    }
    // The main line is kept unscaled in the field surfaces use for their points;
    // ScaleAllSurfsAndDims lays the dimension out again from it.
    dim.surfFloatPoints2 = dim.DimGeomSet.MainLine;
    dim.SetGeomParams(d._Point2FloatToPoint2CanvasViaScale(dim.DimGeomSet.MainLine, OperFrameScale, OperFrameScale),
                      ScaledGlobalOffset(), wide);
    dim.GetWideAndSetColorAndStyleViaAttrAndType(attr_DIMmainline, dimType);
    if (xc) {
        const int kind = dimType == d_C ? _XTO_Trace : _COAT_Trace;
        dim.SetParams(dimIDhint, dimTMARhint, DimsColor, d.CG(kind));
        // The d_C and d_P lines are told apart from ordinary dimensions by a dash-dot pen, with
        // pen and brush in the colour of their own trace.
        dim.EntityCanvasParams.Pen_Style = TFPPenStyle::psDashDot;
        dim.EntityCanvasParams.Pen_Color = d.CG(kind);
        dim.EntityCanvasParams.Brush_Color = d.CG(kind);
    } else {
        dim.SetParams(dimIDhint, dimTMARhint, DimsColor, DimsFon);
    }
    return dim.IndexInList;
}

// The leader line of a removed dimension goes with it; the dimensions behind it keep their own
// leader lines and get their list positions as IndexInList.
std::int32_t TOperFrame::RemoveDim(TDimTvlDC* dimO)
{
    // Searching by address means a dimension of another sketch, or null, gives -1 before dimO is
    // dereferenced.
    auto it = std::find_if(TvlDimsDC.begin(), TvlDimsDC.end(), [&](const auto& p) { return p.get() == dimO; });
    if (it == TvlDimsDC.end()) return -1;
    const auto i = std::int32_t(it - TvlDimsDC.begin());
    // Leader slots and list positions are separate numberings, since not every dimension owns a
    // leader. With slots 0, 1 and 2 in use, removing the owner of slot 1 erases that element and
    // moves the owner of slot 2 to slot 1.
    const int slot = dimO->TMARlineIndex;
    if (slot >= 0 && slot < int(arrExtDrawTMARlines.size())) {
        arrExtDrawTMARlines.erase(arrExtDrawTMARlines.begin() + slot);
        for (auto& x : TvlDimsDC)
            if (x->TMARlineIndex > slot) --x->TMARlineIndex;
    }
    dimO->FreeDim();
    dimO->FreeSurf();
    // This destroys the dimension. The pointer was passed by value, so the caller must drop its
    // own copy.
    TvlDimsDC.erase(it);
    for (std::size_t k = std::size_t(i); k < TvlDimsDC.size(); ++k) TvlDimsDC[k]->IndexInList = std::int32_t(k);
    return i;
}

TTvlPixelCoordLineEntity* TOperFrame::GetLineTvlDC(int i) const
{
    return i >= 0 && i < int(TvlLinesDC.size()) ? TvlLinesDC[std::size_t(i)].get() : nullptr;
}
TSurfTvlDC* TOperFrame::GetSurfTvlDC(int i) const
{
    return i >= 0 && i < int(TvlSurfsDC.size()) ? TvlSurfsDC[std::size_t(i)].get() : nullptr;
}
// Compares with the label's current text, which AllSURFsIDSetAliasedModeVisible switches between
// number and alias; surfaces without a label are never found.
TSurfTvlDC* TOperFrame::GetSurfTvlDC(const std::string& sid) const
{
    for (const auto& s : TvlSurfsDC)
        if (s->ID && s->ID->text == sid) return s.get();
    return nullptr;
}
TDimTvlDC* TOperFrame::GetDimTvlDC(int i) const
{
    return i >= 0 && i < int(TvlDimsDC.size()) ? TvlDimsDC[std::size_t(i)].get() : nullptr;
}

std::string TOperFrame::GetOper_sZmin() const { return FloatToStrTVL(OperZmin, "0.00"); }
// Text that is no number gives 0.01, not the constructor's 0.5.
void TOperFrame::SetOper_Zmin(const std::string& s) { OperZmin = float(StrToFloatDefTVL(s, 0.01)); }
std::string TOperFrame::GetOper_sIT() const { return std::to_string(OperIT); }
// Text that is no whole number gives 0.
void TOperFrame::SetOper_IT(const std::string& s) { OperIT = StrToIntDefTVL(s, 0); }

void TOperFrame::OperRefresh(int operIndex)
{
    KTM->SelectActiveOperIndex(operIndex);
    KTM->_FrameControlPaint_RED_DETAIL_LINES(nullptr);
}

// Sets the entities and the Visible flag together; MakeOperPicture and ActiveSketchDrawnBox rely
// on that flag to know whether the sketch is on show.
void TOperFrame::VisibleON_OFF(bool v)
{
    for (auto& e : TvlLinesDC) e->VisibleON_OFF(v);
    for (auto& e : TvlSurfsDC) e->VisibleON_OFF(v);
    for (auto& e : TvlDimsDC) e->VisibleON_OFF(v);
    KTM->host().Invalidate();
    Visible = v;
}

// Changes only the label text. The aliases have to be filled by AllSURFsIDSetAliasName beforehand,
// and SurfNativeID keeps the number so that switching back loses nothing.
void TOperFrame::AllSURFsIDSetAliasedModeVisible(bool AliasMode)
{
    for (auto& s : TvlSurfsDC)
        if (s->ID) s->ID->text = AliasMode ? s->AliasedVisibleID : std::to_string(s->SurfNativeID);
}

void TOperFrame::AllSURFsIDSetAliasName(const TAliasNameFunction& f)
{
    // An empty function leaves the stored aliases as they were. New aliases reach the labels at
    // the next call of AllSURFsIDSetAliasedModeVisible.
    if (!f) return;
    for (auto& s : TvlSurfsDC) s->AliasedVisibleID = f(s->SurfNativeID);
}

void TOperFrame::VisibleID_ON_OFF(bool v)
{
    // Surface numbers appear only on the active sketch, so the sketch has to be selected before
    // this is called with true.
    const bool active = KTM->ActiveOperIndex == OperInd;
    for (auto& s : TvlSurfsDC) s->VisibleID_ON_OFF(v && active);
    // Shown or hidden surface numbers change what the other labels must keep clear of.
    SpreadOperFrameLabels(*this);
    if (!KTM->ptrExtDrawDETAILlines) return;
    for (auto& l : *KTM->ptrExtDrawDETAILlines)
        if (l.idED) l.idED->visible = v && !GetSurfTvlDC(l.sid);
}

std::string GetShortOperAlias(std::int32_t oper)
{
    if (oper == -1000) return std::string(DETAILShortname);
    return std::string(OPERpref) + std::to_string(oper);
}

// --- pictures -------------------------------------------------------------------------------------
namespace {
/// Below this share of its frame (one way) a sketch's picture is drawn larger ...
constexpr double kPictureLeastFill = 0.5;
/// ... to fill this share of it, as the board's fit fills its frame.
constexpr double kPictureFill = 0.9;

/// The box of what is drawn on a white picture inside `area` (empty when nothing is).
QRect InkBoxOfPicture(const QImage& img, const QRect& area)
{
    // Clipping to the picture keeps the scan inside its rows; an area wholly outside, or an empty
    // one, leaves nothing to scan and gives an empty box.
    const QRect a = area.intersected(img.rect());
    // The box starts inside out, so the first drawn pixel sets all four sides, and x1 still at -1
    // afterwards means nothing was found.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        // Reading a row as QRgb requires a 32-bit image; the callers create theirs as
        // Format_RGB32.
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = a.left(); x <= a.right(); ++x) {
            const QRgb c = line[x];
            // A pixel is background only if all three channels exceed 235: pale grey 240, 240, 240
            // is skipped, while yellow 255, 255, 0 counts as drawn because its blue is 0.
            if (qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}
}  // namespace

// Measures by painting the active sketch off screen and scanning the pixels, so labels and line
// widths count too. The box is empty when no sketch is active, it is hidden, or a size is not
// positive.
QRect TKTMFrame::ActiveSketchDrawnBox(int w, int h)
{
    TOperFrame* o = ActiveOper();
    if (!o || !o->Visible || w <= 0 || h <= 0) return QRect();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&img);
        p.setClipRect(0, 0, w, h);
        TQPainterBoardCanvas c(p);
        MainFrameEntityPaint(c);
        PaintControls(c);
    }
    return InkBoxOfPicture(img, img.rect());
}

bool TOperFrame::HasFitView() const
{
    // The tolerance is relative: a fit scale of 2 accepts a difference up to 0.00002. A stored
    // scale of zero or less never matches.
    return FitView.scale > 0 && std::abs(OperFrameScale - FitView.scale) <= 1e-5f * FitView.scale;
}

// Paints through the board, which draws its active sketch, so this sketch is made active for the
// time of the call and the earlier one restored at the end. The sketch is painted twice: once to
// measure what it draws, then into the result, enlarged if it came out small. dy is extra height
// above the frame.
QImage TOperFrame::MakeOperPicture(int cw, int ch, int dy)
{
    QImage img(std::max(1, cw), std::max(1, ch + dy), QImage::Format_RGB32);
    img.fill(Qt::white);
    const int wasActive = KTM->ActiveOperIndex;
    TOperFrame* prev = KTM->ActiveOper();
    const bool prevVisible = prev && prev->Visible;
    // If the sketch is already active and visible, neither the switch nor the restoring at the end
    // is needed.
    const bool shown = prev == this && Visible;
    if (!shown) {
        const bool freeze = KTM->FreezeState;
        KTM->FreezeState = false;
        KTM->SelectActiveOperIndex(OperInd);
        KTM->FreezeState = freeze;
    }
    // The sketch as the board shows it at the scale all sketches share.
    auto paintSketch = [&](QPainter& p) {
        TQPainterBoardCanvas c(p);
        KTM->MainFrameEntityPaint(c);
        KTM->PaintControls(c);
    };
    QImage common(std::max(1, cw), std::max(1, ch), QImage::Format_RGB32);
    common.fill(Qt::white);
    {
        QPainter p(&common);
        p.setClipRect(0, 0, cw, ch);
        paintSketch(p);
    }
    // What the sketch draws below the caption's line, inside the frame's border.
    const int captionBottom = 6 + QFontMetrics(QFont()).height();
    const QRect ink = InkBoxOfPicture(common, QRect(3, captionBottom, cw - 6, ch - captionBottom - 3));
    {
        QPainter p(&img);
        p.setClipRect(0, dy, cw, ch);
        p.translate(0, dy);
        // The shared scale is the largest sketch's: a sketch of fewer dimensions comes small in its
        // picture (under half its frame, most of the printed page empty). Such a sketch is drawn
        // larger, filling its frame below the caption as the board's fit fills it (nine tenths one
        // way); lines and texts grow together, so nothing that stood clear comes to cover another.
        const QRect room(0, captionBottom, cw, ch - captionBottom);
        // The larger of the two shares decides. A drawing of 300 by 150 in a frame of 800 by 600
        // fills 0.375 and 0.25, so it counts as small.
        const bool small = !ink.isNull() && std::max(double(ink.width()) / std::max(1, cw),
                                                     double(ink.height()) / std::max(1, ch)) < kPictureLeastFill;
        if (small && room.width() > 0 && room.height() > 0) {
            // For that drawing and a room of 800 by 580, the ratios are 2.67 and 3.87; the smaller
            // times 0.9 gives 2.4, which makes it 720 wide, nine tenths of the frame.
            const double k =
                kPictureFill * std::min(double(room.width()) / ink.width(), double(room.height()) / ink.height());
            if (k > 1.0) {
                // Qt applies the last transform to a point first: the drawing's centre moves to
                // the origin, is scaled there, and then goes to the middle of the room.
                p.translate(QPointF(room.center()));
                p.scale(k, k);
                p.translate(-QPointF(ink.center()));
            }
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        paintSketch(p);
        // Border and caption are drawn in plain picture pixels, so the enlargement must not reach
        // them.
        p.resetTransform();
        p.setClipping(false);
        QPen pen(WinColorToQColor(OperFrameColor));
        pen.setStyle(Qt::DotLine);
        pen.setWidth(1);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Qt's one-pixel outline covers one pixel more than the given width and height, hence the
        // -1, which keeps the right and bottom edges inside the picture.
        p.drawRect(0, dy, cw - 1, ch - 1);
        // The caption stands on a white box of its own: drawn straight over the sketch, a line of
        // the drawing that runs through the corner struck its first letters through ("Чертеж" read
        // "Уертеж", "0010" read "Ø010").
        const QString caption = QString::fromStdString(operAlias);
        const QFontMetrics fm = p.fontMetrics();
        const QRect box(4, 4, fm.horizontalAdvance(caption) + 2, fm.height() + 2);
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(5, 5 + fm.ascent(), caption);
    }
    if (!shown) {
        // Back to the sketch that was active, shown as it was.
        VisibleON_OFF(false);
        if (prev) {
            const bool freeze = KTM->FreezeState;
            KTM->FreezeState = true;
            KTM->SelectActiveOperIndex(wasActive);
            KTM->FreezeState = freeze;
            if (prevVisible) {
                prev->VisibleON_OFF(true);
                // Label visibility is set after the sketch has been selected again, because
                // VisibleID_ON_OFF shows numbers only on the active one.
                prev->VisibleID_ON_OFF(KTM->AllOperFramesIDsVisible);
            }
        }
    }
    return img;
}

// Writes PNG whatever the file's extension; false means an empty name or a failed save.
bool TOperFrame::MakeOperPictureFileViaFrameControl(const std::string& FileName, int cw, int ch, int dy)
{
    if (FileName.empty()) return false;
    const QImage img = MakeOperPicture(cw, ch, dy);
    return img.save(QString::fromStdString(FileName), "PNG");
}

// --- scaling (the sketch re-laid at a new scale) ----------------------------------------------------------
bool TOperFrame::ScaleAllSurfsAndDims(float xScale, float yScale, bool LockUnLock)
{
    TKTMFrame& k = *KTM;
    TDrawContext& d = dc();
    if (!(k.MaxKTMFrame.Y > k.SurfsAndDimsMaxY * yScale || k.MaxKTMFrame.X > k.SurfsAndDimsMaxX * xScale)) return false;
    const TPoint off = PointFloatToPointViaScale(d.GlobalOffsetPoint, xScale, yScale);
    if (LockUnLock) VisibleON_OFF(false);
    for (auto& e : TvlLinesDC)
        e->SetGeomParams(d._Point2FloatToPoint2CanvasViaScale(e->Arr2PointFs, xScale, yScale), off, -6);
    for (auto& s : TvlSurfsDC)
        s->SetGeomParams(d._Point2FloatToPoint2CanvasViaScale(s->surfFloatPoints2, xScale, yScale), off, -6);
    SetExtDrawNONESurfGeomParams(xScale, off);
    SetExtDrawDETAILlinesGeomParams(OperFrameScale, off);
    for (auto& dim : TvlDimsDC) {
        dim->FreeRegions();
        dim->SetGeomParams(d._Point2FloatToPoint2CanvasViaScale(dim->surfFloatPoints2, xScale, yScale), off, -6);
    }
    k.PlaceGapBands(OperFrameScale);
    // Labels are spread once all lines have their new places, since they have to keep clear of
    // them.
    SpreadOperFrameLabels(*this);
    if (LockUnLock) VisibleON_OFF(true);
    return true;
}

// Scale is a factor on the current scale, not a new value: 0.8 with a factor of 1.25 becomes 1.0.
// If the layout is refused, the old scale returns and the answer is false.
bool TOperFrame::SafetyScaleAllSurfsAndDims(float Scale, bool LockUnLock)
{
    const float old = OperFrameScale;
    OperFrameScale = OperFrameScale * Scale;
    TOperFrame* a = KTM->ActiveOper();
    if (!a) a = this;
    if (!a->ScaleAllSurfsAndDims(OperFrameScale, OperFrameScale, LockUnLock)) {
        OperFrameScale = old;
        return false;
    }
    return true;
}

// Fills the integer canvas values in paramsInt from the float values in paramsSingle, which stay
// unchanged for the next scale. Slot 0 is not written, and the meaning of the others depends on
// geomKind.
void TOperFrame::SetExtDrawNONESurfGeomParams(float scale, TPoint off)
{
    if (arrExtDrawNONEsurfs.empty()) return;
    const TDrawContext& d = dc();
    auto pix = [&](TPointF p) { return d.pix(p, scale, OperFrameScale, off); };
    auto R = [](double v) { return RoundEven(v); };
    for (ktm::TExtNONESsurfsGeom& g : arrExtDrawNONEsurfs) {
        auto& p = g.paramsSingle;
        auto& q = g.paramsInt;
        // A point takes two neighbouring slots, X then Y, so successive points start at 1, 3, 5
        // and 7.
        auto put = [&](int at, TPoint t) {
            q[std::size_t(at)] = t.X;
            q[std::size_t(at + 1)] = t.Y;
        };
        switch (g.geomKind) {
        case ktm::LINESEG_OBJ:
            put(1, pix({p[1], p[2]}));
            put(3, pix({p[3], p[4]}));
            break;
        case ktm::CIRCLE_OBJ:
            put(1, pix({p[1], p[2]}));
            // A length is only scaled and rounded; the offset applies to positions alone.
            q[3] = R(double(p[3]) * scale);
            break;
        case ktm::ARC_OBJ:
            put(1, pix({p[1], p[2]}));
            q[3] = R(double(p[3]) * scale);
            // These two arc values do not depend on the scale, so they are just rounded.
            q[4] = R(p[4]);
            q[5] = R(p[5]);
            break;
        case ktm::TEXT_OBJ: put(1, pix({p[1], p[2]})); break;
        case ktm::POINT_OBJ: {
            const TPoint c = pix({p[1], p[2]});
            const int r = R(double(p[3]) * scale);
            // Stored as the two corners of a box around the centre, then the radius: centre 100,
            // 50 with radius 3 gives 97, 47, 103, 53 and 3.
            q[1] = c.X - r;
            q[2] = c.Y - r;
            q[3] = c.X + r;
            q[4] = c.Y + r;
            q[5] = r;
            break;
        }
        case ktm::RECTANGLE_OBJ: {
            const TPointFloatArr pts = GetRectanglePointArrViaAngleXYLHparams({p[1], p[2]}, p[3], p[4], p[5]);
            // At most five points are taken, filling slots 1 to 10.
            for (std::size_t i = 0; i < pts.size() && i < 5; ++i) put(int(1 + 2 * i), pix(pts[i]));
            break;
        }
        case ktm::RADIUSROUND_OBJ: {
            const float r = p[1];
            const TPointF A1{p[2], p[3]}, B1{p[4], p[5]}, A2{p[6], p[7]}, B2{p[8], p[9]};
            auto fail = [&] {
                KTM->msg().error(capKTMWarn,
                                 "При обработке радиуса скругления (расширенная геометрия)\rпроизошла "
                                 "ошибка, радиус сброшен. Сопрягаемые поверхности: " +
                                     std::to_string(g.surfIDnative) + " и " + std::to_string(g.surfIDalien));
            };
            TPointF C;
            if (!IsLinesIntersect(A1, B1, A2, B2, C)) {
                fail();
                return;
            }
            // From each line the end away from the corner C is taken, so that the angles below
            // point from the corner along the lines.
            const TPointF F1 = IsPointsEQ(C, A1, kBoardPointTolerance) ? B1 : A1;
            const TPointF F2 = IsPointsEQ(C, A2, kBoardPointTolerance) ? B2 : A2;
            const double a1 = angle2points(C, F1), a2 = angle2points(C, F2);
            // Both points lie equally far from C, so their midpoint lies on the bisector of the
            // corner; only the direction to B is used afterwards.
            const TPointF Q1 = Polar(C, a1, 255), Q2 = Polar(C, a2, 255);
            const TPointF M{(Q1.x + Q2.x) / 2, (Q1.y + Q2.y) / 2};
            TPointF B;
            if (!IsLinesIntersect(C, M, Q1, Q2, B)) {
                fail();
                return;
            }
            const double aB = angle2points(C, B);
            const double diff = a2 - a1;
            const int s = diff > 0 ? 1 : (diff < 0 ? -1 : 0);
            double dd = std::fabs(diff) * 57.29577951308232;
            // Makes the result independent of which surface comes first. Angles 0 and 90 give dd
            // 90 and P4 is put first; swapped, the difference of -90 becomes 270 and P3 is put
            // first. Both times the 90-degree point lands in slots 5 and 6.
            if (s == -1) {
                if (dd > 180)
                    dd -= 180;
                else if (dd < 180)
                    dd += 180;
            }
            // The distance is the diagonal of a square of side 2r: for r = 10 it is about 28.28.
            // At a right angle the box from C to P2 encloses the rounding circle, which touches
            // the two lines at P3 and P4.
            const TPointF P2 = Polar(C, aB, 2 * std::sqrt(double(r) * r + double(r) * r));
            const TPointF P3 = Polar(C, a1, r), P4 = Polar(C, a2, r);
            put(1, pix(C));
            put(3, pix(P2));
            if (dd > 180) {
                put(5, pix(P3));
                put(7, pix(P4));
            } else {
                put(5, pix(P4));
                put(7, pix(P3));
            }
            break;
        }
        default: break;
        }
    }
    (void)kPi;
}

// The part-drawing lines belong to the board and are shared by its sketches, so their canvas
// points hold the scale and offset of the latest call; fpnts keeps the unscaled source.
void TOperFrame::SetExtDrawDETAILlinesGeomParams(float scale, TPoint off)
{
    const TDrawContext& d = dc();
    for (TExtDrawDETAILlineGeom& l : KTM->arrExtDrawDETAILlines) {
        l.ipnts.p1 = d.pix(l.fpnts.p1, scale, OperFrameScale, off);
        l.ipnts.p2 = d.pix(l.fpnts.p2, scale, OperFrameScale, off);
    }
}

}  // namespace tvl
