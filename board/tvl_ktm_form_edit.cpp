// board/tvl_ktm_form_edit.cpp: the board window's editing of surfaces and dimensions: choosing fields,
// stretching a dimension, heat-treatment and coating dimensions, the multi-dimension dialog, the
// dimension and surface dialogs, the drawing's surfaces on an operation and new surfaces.
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "board/tvl_dimedit.h"
#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_form_edit.h"
#include "board/tvl_ktm_form_parts.h"
#include "board/tvl_ktm_makedims.h"
#include "board/tvl_surfedit.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
// Has no closing full stop because touch_SurfAndDim_ID_only also uses it as the beginning of a
// longer prompt.
const std::string kChooseField = "Выберите поле иденитификатора поверхности";
// First line of a dimension's hint. SaveOneDimToPlato writes it again after an edit, so it is not
// limited to dimensions that were just placed.
const std::string kNewDimHint = "Новый размер, проставленный на плато";
// Begins with a line break so that it can be appended straight after the text of MakeDimHint.
const std::string kMouseHints =
    "\rCtrl+Мышь - изменение позиции поля на эскизе\rCtrl+Shift+Мышь - изменение позиции главной "
    "размерной линии на эскизе\rAlt+Мышь - показ расположения размера в таблице \"Чертеж\" или "
    "\"Технология\"";

// A plain substring test, so a field named with "DETAIL_SURF" also passes the check for "SURF".
// The surface commands rely on that to accept the drawing's surfaces.
bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
float segLength(const T2FloatPoints& p) { return std::hypot(p.p2.x - p.p1.x, p.p2.y - p.p1.y); }
// Gives null both for a null label and for a label owned by something other than a surface, so
// callers can pass a field unchecked and test the result once.
TSurfTvlDC* surfOwner(TTvlLabel* l) { return l ? dynamic_cast<TSurfTvlDC*>(l->owner) : nullptr; }
TDimTvlDC* dimOwner(TTvlLabel* l) { return l ? dynamic_cast<TDimTvlDC*>(l->owner) : nullptr; }
}  // namespace

// The callbacks set here capture the form by reference and this editor by pointer, so both must
// live as long as makeDimsForm can call them.
TKtmBoardEditor::TKtmBoardEditor(Ttvl_KTMplatoForm& form) : m_form(form)
{
    dimEditForm = new Ttvl_KTM_DimEditForm(form.messages(), &form);
    surfEditForm = new TTvl_KTM_SurfEditForm(&form);
    makeDimsForm = new Ttvl_KTMMakeDimsForm(&form);
    makeDimsForm->logic().errorMessage = [&form](const std::string& s) { form.messages().errorBox("", s); };
    // With "ask the parameters" ticked each new dimension goes through the dimension editor; its
    // answer is not looked at, the values are read back either way.
    makeDimsForm->logic().editDimension = [this](const TDimEditValues& in) {
        TDimEditValues v;
        // The final true stands where EditOneDim passes JustMarried: a dimension coming from the
        // multi-dimension dialog is always presented to the editor as newly placed.
        dimEditForm->LoadDimParamsInEdittor(in.dimType, in.sDimID, in.sNR, in.sKR, in.sNOM, in.sBO, in.sHO, in.sZmin,
                                            in.sIT, in.sSeqNO, true);
        dimEditForm->exec();
        dimEditForm->UnLoadDimParamsFromEdittor(v.dimType, v.sDimID, v.sNR, v.sKR, v.sNOM, v.sBO, v.sHO, v.sZmin, v.sIT,
                                                v.sSeqNO);
        return v;
    };
}

// Only drops the pointers; the labels themselves are not deleted. LineDrawing goes off with them
// because a stretched line without its first field could not be completed in EditMouseDown.
void TKtmBoardEditor::forgetLabels()
{
    m_s.edSourceNR = m_s.edSourceKR = m_s.edFirstTouch = m_s.activeLabel = m_s.popupLabel = nullptr;
    m_s.LineDrawing = false;
}

// RibbonMouseUp does the first part: it stops a line in progress, clears its end fields and
// cancels the wait for a field. The surface and dimension modes are not touched there, so they are
// reset here.
void TKtmBoardEditor::endDrawingModes()
{
    RibbonMouseUp(TMouseButton::left);
    m_s.BeginMakeSurfLine = false;
    m_s.Make_Dim_Mode = false;
    m_form.KTMTimer()->_Hide_Plato_Message();
    m_s.activeLabel = nullptr;
}

// On a stage board the surface number is locked and the tolerance field is shown, with the
// allowance field depending on allowanceShown. On other boards both are hidden, and the number can
// be changed only when no operation sketch is shown.
void TKtmBoardEditor::setSurfaceDialogFor(bool stageBoard, bool operationSketch, bool allowanceShown)
{
    if (stageBoard) {
        surfEditForm->ui().edSurfID->setEnabled(false);
        surfEditForm->ui().edIT->setVisible(true);
        surfEditForm->ui().edZmin->setVisible(allowanceShown);
    } else {
        surfEditForm->ui().edSurfID->setEnabled(!operationSketch);
        surfEditForm->ui().edIT->setVisible(false);
        surfEditForm->ui().edZmin->setVisible(false);
    }
}

void TKtmBoardEditor::BlinkErrorED(TTvlLabel* field, const std::string& text)
{
    m_form.KTMTimer()->SetSurfIDBlinkMode(true, field, text, 3);
}

// --- which field
// -------------------------------------------------------------------------------------

TTvlLabel* TKtmBoardEditor::touch_SurfAndDim_ID_only(const TKtmSender& sender, const std::string& sNAME)
{
    // Picks the field a command works on. Outside the waiting mode the label comes with the menu
    // or tool button. If there is none, a prompt is shown, the waiting mode is switched on and
    // null is returned; the next left click on a field then reaches the command through
    // EditMouseDown with a sender of kind field. A null result therefore means either "refused" or
    // "not chosen yet", and callers simply stop.
    TTvlLabel* candidate = nullptr;
    if (!m_s.ErrorSurfSelectMode_actMakeNewDim) {
        if (sender.kind == TKtmSender::menu || sender.kind == TKtmSender::toolButton) candidate = sender.label;
    } else {
        // While a field is awaited, only a click on a field counts. A menu or button sender is
        // turned away without ending the wait.
        if (sender.kind != TKtmSender::field) return nullptr;
        m_s.ErrorSurfSelectMode_actMakeNewDim = false;
        candidate = sender.label;
    }
    if (candidate) {
        // The tag must be 100 or -100 and the name must contain the wanted part. The sign is
        // ignored here but matters later: Check_if_exist_and_Add_RealSurf treats -100 as a surface
        // still to be copied from the drawing.
        if (std::abs(candidate->tag) == 100 && contains(candidate->name, sNAME)) {
            m_s.activeLabel = candidate;
            return candidate;
        }
        BlinkErrorED(candidate, kChooseField);
        m_s.activeLabel = nullptr;
        return nullptr;
    }
    m_form.KTMTimer()->_Show_Plato_Message(kChooseField + " начала размера.", 10);
    m_s.ErrorSurfSelectMode_actMakeNewDim = true;
    return nullptr;
}

// --- one dimension by stretching
// -----------------------------------------------------------------------

void TKtmBoardEditor::actMakeNewDimExecute(const TKtmSender& sender)
{
    m_s.Make_Dim_Mode = false;
    if (m_s.LineDrawing) return;
    m_s.edFirstTouch = touch_SurfAndDim_ID_only(sender, "SURF");
    if (!m_s.edFirstTouch) return;
    // The label's position includes the scrolled-off part, while mapToGlobal and the mouse
    // handlers need a point relative to the scroll box. A label at left 500 with the board
    // scrolled by 120 starts the line at 380.
    m_s.OldX = m_s.BegX = m_s.edFirstTouch->left - m_form.TVLScrollBox()->horzPosition();
    m_s.OldY = m_s.BegY = m_s.edFirstTouch->top - m_form.TVLScrollBox()->vertPosition();
    if (Ttvl_KTMplatoForm::cursorWarpAllowed())
        QCursor::setPos(m_form.TVLScrollBox()->mapToGlobal(QPoint(m_s.BegX, m_s.BegY)));
    m_s.LineDrawing = true;
    // Make_Dim_Mode tells RibbonPlatoMouseUp that the line belongs to a dimension, so releasing
    // the button does not turn it into a surface. The touched field then becomes the NR or KR end,
    // depending on _DIM_NR_FIRST_MODE_, and EditMouseDown fills the other end.
    m_s.Make_Dim_Mode = true;
    (m_s._DIM_NR_FIRST_MODE_ ? m_s.edSourceNR : m_s.edSourceKR) = m_s.edFirstTouch;
    m_form.TVLScrollBox()->update();
}

void TKtmBoardEditor::RibbonMouseMove(TShiftState, int X, int Y)
{
    // A move that reports the stored point is ignored. This also stops the extra move that setPos
    // may cause below, since the clamped point is what gets stored.
    if (!m_s.LineDrawing || (X == m_s.OldX && Y == m_s.OldY)) return;
    const QPoint p = m_form.TVLScrollBox()->clampToDrawingArea(QPoint(X, Y));
    if (p != QPoint(X, Y) && Ttvl_KTMplatoForm::cursorWarpAllowed())
        QCursor::setPos(m_form.TVLScrollBox()->mapToGlobal(p));
    m_s.OldX = p.x();
    m_s.OldY = p.y();
    m_form.TVLScrollBox()->update();
}

void TKtmBoardEditor::EditMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState, int, int)
{
    // A right click gives up the wait for a field but does not end a line that is being stretched.
    if (Button == TMouseButton::right) {
        m_s.ErrorSurfSelectMode_actMakeNewDim = false;
        return;
    }
    if (Button != TMouseButton::left) return;
    m_s.activeLabel = Sender;
    // Second click of a stretched dimension. When the pair is refused, a field blinks with the
    // reason and LineDrawing is left on here, so another field can be tried without starting
    // again.
    if (m_s.LineDrawing) {
        // Fields are compared by their text, not by pointer: two labels that both read "12" count
        // as the same surface and cannot be the two ends of a dimension.
        if (!m_s.edFirstTouch || !Sender || Sender->text != m_s.edFirstTouch->text) {
            (m_s._DIM_NR_FIRST_MODE_ ? m_s.edSourceKR : m_s.edSourceNR) = Sender;
            if (m_s.edSourceNR && m_s.edSourceKR) {
                if (dimOwner(m_s.edSourceKR)) {
                    BlinkErrorED(m_s.edSourceKR, "Выберите поле идентификатора поверхности, а не размера.");
                    return;
                }
                if (m_s.edSourceNR->text != m_s.edSourceKR->text) {
                    TSurfTvlDC* a = surfOwner(m_s.edSourceNR);
                    TSurfTvlDC* b = surfOwner(m_s.edSourceKR);
                    // Both ends must belong to surfaces with an equal SurfDir. A field without a
                    // surface owner gives null and falls into the same refusal as differing
                    // directions.
                    if (a && b && a->SurfDir == b->SurfDir) {
                        // Has to run before RibbonMouseUp, which clears edSourceNR and edSourceKR;
                        // with the ends gone, AddNewDimExecuteToKTM would return null and add
                        // nothing.
                        AddNewDimExecuteToKTM(3);
                        m_s.Make_Dim_Mode = false;
                        RibbonMouseUp(TMouseButton::left);
                        m_form.TvlKTM()->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(m_form.TVLScrollBox()->width(),
                                                                                  m_form.TVLScrollBox()->height());
                        m_form.SetVisibleDimsPanelResult();
                        if (TOperFrame* o = m_form.activeOper()) o->OperRefresh(o->OperInd);
                    } else {
                        BlinkErrorED(m_s.edSourceNR, "Поверхности конца и начала размера имеют разные направления.");
                    }
                } else {
                    BlinkErrorED(m_s.edSourceNR, "Поверхности конца и начала размера совпадают.");
                }
            }
        } else {
            BlinkErrorED(Sender, "Поверхности конца и начала размера совпадают.");
        }
        m_form.TVLScrollBox()->update();
        return;
    }
    // A command was started without a field and is waiting for one. This click is passed to it as
    // a field sender, and the second flag decides whether the coating command or the ordinary
    // dimension command receives it.
    if (m_s.ErrorSurfSelectMode_actMakeNewDim) {
        const TKtmSender s{TKtmSender::field, Sender};
        if (m_s.ErrorSurfSelectMode_actMakeNewDim_XTO_COAT)
            actMakeXTO_COATExecute(s);
        else
            actMakeNewDimExecute(s);
        // Cleared after the call and not before: touch_SurfAndDim_ID_only needs the first flag to
        // accept a field sender, and actMakeXTO_COATExecute sets both flags again. Without this,
        // the following click would place one more dimension.
        m_s.ErrorSurfSelectMode_actMakeNewDim = false;
        m_s.ErrorSurfSelectMode_actMakeNewDim_XTO_COAT = false;
    }
}

// Ends a stretched line on the left button only, but cancels the wait for a field whatever the
// button.
void TKtmBoardEditor::RibbonMouseUp(TMouseButton button)
{
    if (button == TMouseButton::left && m_s.LineDrawing) {
        m_s.LineDrawing = false;
        m_s.edSourceKR = m_s.edSourceNR = m_s.edFirstTouch = nullptr;
        m_form.TVLScrollBox()->update();
    }
    m_s.ErrorSurfSelectMode_actMakeNewDim = false;
}

TDimTvlDC* TKtmBoardEditor::AddNewDimExecuteToKTM(int dimType)
{
    // Adds a dimension between edSourceNR and edSourceKR on the active operation. Returns null,
    // with nothing added, when there is no active operation or when either end is not a surface
    // field.
    TOperFrame* o = m_form.activeOper();
    TSurfTvlDC* nr = surfOwner(m_s.edSourceNR);
    TSurfTvlDC* kr = surfOwner(m_s.edSourceKR);
    if (!o || !nr || !kr) return nullptr;
    // For types below 200 this is half the average length of the two surface lines: lengths 40 and
    // 60 give 0.25 * 100 = 25. Types from 200 up, such as the coating dimension, use a fixed 1.
    const float metrix =
        dimType < 200 ? 0.25f * (segLength(nr->surfFloatPoints2) + segLength(kr->surfFloatPoints2)) : 1.0f;
    const std::string seq = o->IsOperDETAIL() || o->IsOperZAGOTOVKA() ? " " : "?";
    const std::string hint = kNewDimHint + "\r" +
                             MakeDimHint("*", "", "", StrToIntDefTVL(nr->ID ? nr->ID->text : "", 0),
                                         StrToIntDefTVL(kr->ID ? kr->ID->text : "", 0), metrix) +
                             kMouseHints;
    o->AddDim("*", hint, seq, "Порядковый номер нового размера, проставленного на плато", nr, kr, metrix, dimType, 0,
              0);
    // AddDim's result is not used; the new dimension is taken from the end of the list, so this
    // depends on AddDim appending. The operation's list owns it and the returned pointer is only
    // borrowed.
    TDimTvlDC* d = o->TvlDimsDC.back().get();
    d->SetDimNOM_BO_HO("*=?", "", "");
    // Marks the dimension as newly placed. EditOneDim hands the mark to the dialog and clears it
    // once the dialog is confirmed.
    d->SetDimJustMarried(true);
    m_form.markEdited(o);
    m_form.TVLScrollBox()->update();
    return d;
}

// --- heat treatment and coating
// --------------------------------------------------------------------------

void TKtmBoardEditor::actMakeXTO_COATExecute(const TKtmSender& sender)
{
    if (m_s.LineDrawing) return;
    m_s.edFirstTouch = touch_SurfAndDim_ID_only(sender, "SURF");
    m_s.ErrorSurfSelectMode_actMakeNewDim = true;
    // Set before the null check on purpose. If no field was given, these two flags are what bring
    // the next field click back to this command and not to actMakeNewDimExecute.
    m_s.ErrorSurfSelectMode_actMakeNewDim_XTO_COAT = true;
    if (!m_s.edFirstTouch) return;
    // A coating dimension lies on one surface, so the same field serves as both ends. The check
    // for coinciding ends is made in EditMouseDown and does not apply on this path.
    m_s.edSourceNR = m_s.edSourceKR = m_s.edFirstTouch;
    TDimTvlDC* d = AddNewDimExecuteToKTM(200);
    // RibbonMouseUp clears the ends only while a line is being drawn, and none is drawn here, so
    // they are dropped by hand.
    m_s.edSourceNR = m_s.edSourceKR = nullptr;
    if (!d) return;
    if (d->ID) d->ID->text = "C*";
    d->SetDimJustMarried(false);
    d->dimEdit_and_AllViewsRefresh();
}

// --- several dimensions
// --------------------------------------------------------------------------------

void TKtmBoardEditor::actMakeNewDimsExecute()
{
    TOperFrame* o = m_form.activeOper();
    if (!o) return;
    if (o->TvlSurfsArr.size() < 2) {
        m_form.messages().popUp("Dariz AZO", "На плато не достаточно поверхностей для простановки размеров.",
                                kPopUpPeriod);
        return;
    }
    // Sorted in a copy, so the operation keeps its own order of surfaces.
    std::vector<std::int32_t> nums = o->TvlSurfsArr;
    std::sort(nums.begin(), nums.end());
    std::vector<std::string> list;
    std::vector<int> dirs;
    // list and dirs are parallel: the same index means the same surface. Numbers below 1 are
    // skipped in both, so 30, -5, 10 become "10" and "30". A number whose surface is not found
    // still gets an entry, with direction 0.
    for (std::int32_t n : nums) {
        if (n < 1) continue;
        TSurfTvlDC* s = o->GetSurfTvlDC(std::to_string(n));
        list.push_back(std::to_string(n));
        dirs.push_back(s ? s->SurfDir : 0);
    }
    makeDimsForm->logic().ClearNewDimsArray(o->operID);
    makeDimsForm->logic().SetSurfsForMakeDims(list, dirs);
    makeDimsForm->logic().SetOper_Zmin_IT(o->GetOper_sZmin(), o->GetOper_sIT());
    makeDimsForm->refresh();
    if (makeDimsForm->exec() != QDialog::Accepted) return;
    const auto& items = makeDimsForm->logic().cgSelectedDims;
    // The index counts every row, checked or not, because GetOneDimValuesFromArray is asked by
    // row. With rows 0 and 2 ticked, it is called with 0 and 2.
    for (int i = 0; i < int(items.size()); ++i) {
        if (!items[std::size_t(i)].checked) continue;
        TDimEditValues v;
        // A failed row ends the loop, but dimensions already added stay, and the resize and
        // refresh below still run for them.
        if (!makeDimsForm->logic().GetOneDimValuesFromArray(i, v)) {
            m_form.messages().errorBox("", "BAD UNLOAD DIM INDEX");
            break;
        }
        const std::string hint =
            kNewDimHint + "\r" +
            MakeDimHint(v.sNOM, v.sBO, v.sHO, StrToIntDefTVL(v.sNR, 0), StrToIntDefTVL(v.sKR, 0), _rMETRIX_) +
            kMouseHints;
        o->AddDim(v.sDimID, hint, v.sSeqNO, "Порядковый номер нового размера, проставленного на плато",
                  o->GetSurfTvlDC(v.sNR), o->GetSurfTvlDC(v.sKR), _rMETRIX_, v.dimType, 0, 0);
        TDimTvlDC* d = o->TvlDimsDC.back().get();
        // On the drawing the field shows sDimID alone. On other operations it shows identifier and
        // nominal, so "A1" with nominal "25" reads "A1=25".
        d->SetDimNOM_BO_HO(o->IsOperDETAIL() ? v.sDimID : v.sDimID + "=" + v.sNOM, v.sBO, v.sHO);
        // Assigned after SetDimNOM_BO_HO so that it ends up as the bare nominal, whatever that
        // call stored from the combined text.
        d->sdimNOM = v.sNOM;
        d->SetDim_Zmin(v.sZmin);
        d->SetDimJustMarried(false);
        m_form.markEdited(o);
    }
    m_form.TvlKTM()->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(m_form.TVLScrollBox()->width(),
                                                              m_form.TVLScrollBox()->height());
    o->OperRefresh(o->OperInd);
    m_form.TVLScrollBox()->update();
}

// --- the dimension dialog
// --------------------------------------------------------------------------------

bool TKtmBoardEditor::_Check_Dim_Surf_(TDimTvlDC& dim, std::int32_t surfNumber, bool startSurface)
{
    // Checks that the surface number exists on the dimension's own operation, which need not be
    // the active one, and repairs the dimension's link to it. If the number is not found, the user
    // is told and the link is left as it was.
    TOperFrame* o = dim.operFrame;
    TSurfTvlDC* found = o ? o->GetSurfTvlDC(std::to_string(surfNumber)) : nullptr;
    if (!found) {
        m_form.messages().popUp("Dariz AZO",
                                "Размер " + dim.sdimNOM +
                                    " опирается на несуществующую на этапе/операции "
                                    "поверхность " +
                                    std::to_string(surfNumber) +
                                    " \rи будет содержать отрицательный номер ошибочной поверхности. ",
                                kPopUpPeriod);
        return false;
    }
    // A reference to the pointer, so the assignment below changes the dimension itself.
    TSurfTvlDC*& ref = startSurface ? dim.dimSurfNR : dim.dimSurfKR;
    // The link is replaced when it is empty or when its surface now shows another number: for
    // surfNumber 12, a link to a field reading "15" moves to the surface found for 12. The default
    // -65535 makes text that is not a number count as different.
    if (!ref || !ref->ID || StrToIntDefTVL(ref->ID->text, -65535) != surfNumber) ref = found;
    return true;
}

void TKtmBoardEditor::LoadOneDimFromPlato(TDimTvlDC& dim, int& type, std::string& id, std::string& nr, std::string& kr,
                                          std::string& nom, std::string& bo, std::string& ho, std::string& zmin,
                                          std::string& it, std::string& seq)
{
    type = dim.DimTypeKind;
    id = dim.ID ? dim.ID->text : "";
    // The check must come first, because it may fill or replace dimSurfNR, which is read right
    // after it. A missing surface is given to the dialog as a negative number: native number 12
    // becomes "-12".
    nr = _Check_Dim_Surf_(dim, dim.dimSurfNativeNR, true) && dim.dimSurfNR && dim.dimSurfNR->ID
             ? dim.dimSurfNR->ID->text
             : std::to_string(-dim.dimSurfNativeNR);
    kr = _Check_Dim_Surf_(dim, dim.dimSurfNativeKR, false) && dim.dimSurfKR && dim.dimSurfKR->ID
             ? dim.dimSurfKR->ID->text
             : std::to_string(-dim.dimSurfNativeKR);
    // The dialog edits the plain nominal. The identifier and the special signs are stripped here,
    // and SaveOneDimToPlato builds them again from the identifier and the nominal.
    nom = Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(Delete_DimID_From_Nom(dim.sdimNOM));
    bo = dim.sdimBO;
    ho = dim.sdimHO;
    zmin = dim.GetDim_sZmin();
    it = dim.GetDim_sIT();
    seq = dim.TMAR ? dim.TMAR->text : "";
}

void TKtmBoardEditor::SaveOneDimToPlato(TDimTvlDC& dim, int type, const std::string& id, const std::string& nr,
                                        const std::string& kr, const std::string& nom, const std::string& bo,
                                        const std::string& ho, const std::string& zmin, const std::string& it,
                                        const std::string& seq)
{
    if (check_valid_dim_surf_ID(nr) && dim.dimSurfNR && dim.dimSurfNR->ID) dim.dimSurfNR->ID->text = nr;
    if (check_valid_dim_surf_ID(kr) && dim.dimSurfKR && dim.dimSurfKR->ID) dim.dimSurfKR->ID->text = kr;
    dim.DimTypeKind = type;
    std::string nominal, shown;
    // False also when the dimension has no operation, which then follows the drawing's branch. On
    // an operation the field holds the identifier and the full text is "identifier=nominal"; on
    // the drawing the field shows the nominal itself, and the identifier serves only to build it.
    const bool onOperation = dim.operFrame && !dim.operFrame->IsOperDETAIL();
    if (onOperation) {
        if (dim.ID) dim.ID->text = id;
        nominal = Get_DimNom_With_DIAM_RAD_Char(id, nom);
        shown = id + "=" + nominal;
    } else {
        nominal = Get_DimNom_With_DIAM_RAD_SIMM_T_XTO_COAT_Char(id, nom);
        shown = QString::fromStdString(nominal).trimmed().toStdString();
        if (dim.ID) dim.ID->text = shown;
    }
    dim.SetDimNOM_BO_HO(shown, bo, ho);
    // These follow SetDimNOM_BO_HO so that sdimNOM keeps the nominal without the "identifier="
    // part that was passed for display.
    dim.sdimNOM = nominal;
    dim.sdimBO = bo;
    dim.sdimHO = ho;
    if (dim.TMAR) dim.TMAR->text = seq;
    dim.SetDim_Zmin(zmin);
    dim.SetDim_IT(it);
    if (dim.ID) {
        dim.ID->hint =
            kNewDimHint + "\r" +
            MakeDimHint(nominal, bo, ho, StrToIntDefTVL(nr, 0), StrToIntDefTVL(kr, 0), dim.DimGeomSet.Metrix) +
            kMouseHints;
        // Measured from the final text, so it must stay after the assignments to ID->text above.
        dim.ID->width = m_form.TvlKTM()->GetEditTextWidth(dim.ID->text) + 4;
    }
}

void TKtmBoardEditor::EditOneDim(TDimTvlDC& dim)
{
    int type = 0;
    std::string id, nr, kr, nom, bo, ho, zmin, it, seq;
    // Loading is not purely a read: through _Check_Dim_Surf_ it may re-link the dimension's
    // surfaces and show a message, even if the dialog is then cancelled.
    LoadOneDimFromPlato(dim, type, id, nr, kr, nom, bo, ho, zmin, it, seq);
    dimEditForm->LoadDimParamsInEdittor(type, id, nr, kr, nom, bo, ho, zmin, it, seq, dim.JustMarried);
    if (dimEditForm->exec() == kKtmCancel) return;
    dimEditForm->UnLoadDimParamsFromEdittor(type, id, nr, kr, nom, bo, ho, zmin, it, seq);
    m_form.markEdited(dim.operFrame);
    // Cleared only after the dialog was confirmed. A cancelled new dimension keeps the mark and is
    // offered as new the next time.
    dim.SetDimJustMarried(false);
    SaveOneDimToPlato(dim, type, id, nr, kr, nom, bo, ho, zmin, it, seq);
    m_form.TVLScrollBoxResize();
    m_form.TVLScrollBox()->update();
}

// --- the surface dialog
// ----------------------------------------------------------------------------------

bool TKtmBoardEditor::EditOneSurfResult(TSurfTvlDC& surf)
{
    // Returns true only when the dialog was accepted and the number was taken. Cancelling, text
    // that is not a number and a refused rename all give false, which RibbonPlatoMouseUp uses to
    // stop a chain of new surfaces.
    TSurfEditValues v;
    v.sID = surf.ID ? surf.ID->text : "";
    v.iSurfType = surf.SurfType;
    v.iSurfDir = surf.GetTirveloNativeSurfDir();
    // Both values keep -543 unless the board is in the read-write stage mode, where the surface
    // supplies its own.
    v.et_IT = -543;
    v.et_Zmin = -543;
    const bool stages = m_form.TvlKTM() && m_form.TvlKTM()->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    if (stages) surf.GetEtaps_IT_Zmin_Params(v.et_IT, v.et_Zmin);
    surfEditForm->LoadSurf_To_EditForm(v);
    if (surfEditForm->exec() != QDialog::Accepted) return false;
    m_form.markEdited(surf.operFrame);
    const TSurfEditValues r = surfEditForm->DownLoadSurf_From_EditForm();
    if (surf.ID) surf.ID->text = r.sID;
    const std::int32_t n = StrToIntDefTVL(r.sID, -65535);
    if (n == -65535) return false;
    // An unchanged number skips the rename. For native number 12, entering "12" goes straight on,
    // while "15" is accepted only if Check_and_if_need_RenameSurf agrees.
    if (n == surf.SurfNativeID || surf.Check_and_if_need_RenameSurf(n)) {
        if (surf.ID) surf.ID->width = m_form.TvlKTM()->GetEditTextWidth(r.sID);
        surf.SurfType = r.iSurfType;
        surf.SurfDir = r.iSurfDir;
        surf.SetEtaps_IT_Zmin_Params(r.et_IT, r.et_Zmin);
        m_form.TVLScrollBox()->update();
        return true;
    }
    m_form.messages().errorBox("", "ERROR RENAME SURF " + std::to_string(n));
    return false;
}

// --- removing and editing from the menus
// -----------------------------------------------------------------

void TKtmBoardEditor::actRemoveDimExecute(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "DIM");
    TDimTvlDC* d = dimOwner(f);
    TOperFrame* o = m_form.activeOper();
    if (!d || !o) return;
    // The editor's state may still point to this dimension's field, so the labels are forgotten
    // before RemoveDim. The dimension and operation were looked up beforehand for the same reason,
    // and the field must not be used from here on.
    m_form.ForgetLabels();
    m_form.markEdited(o);
    o->RemoveDim(d);
    m_form.TvlKTM()->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(m_form.TVLScrollBox()->width(),
                                                              m_form.TVLScrollBox()->height());
    o->OperRefresh(o->OperInd);
    m_form.TVLScrollBox()->update();
}

void TKtmBoardEditor::actEditDimExecute(const TKtmSender& sender)
{
    if (TDimTvlDC* d = dimOwner(touch_SurfAndDim_ID_only(sender, "DIM"))) d->dimEdit_and_AllViewsRefresh();
}

void TKtmBoardEditor::actEditSurfExecute(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    if (!f) return;
    // Such a field passes the "SURF" check but stands for a surface of the drawing that is not on
    // this operation, so there is nothing to edit until it is added.
    if (contains(f->name, "DETAIL_SURF")) {
        m_form.messages().popUp("Dariz AZO",
                                "Невозможно редактировать несуществующую на этапе/операции "
                                "поверхность.\rДля редактирования установите поверхность или задайте ее "
                                "обработку.",
                                kPopUpPeriod);
        return;
    }
    if (TSurfTvlDC* s = surfOwner(f)) EditOneSurfResult(*s);
}

std::string TKtmBoardEditor::Check_if_exist_and_Add_RealSurf(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    TOperFrame* o = m_form.activeOper();
    if (!f || !o) return {};
    // Copied now because adding surfaces and refreshing the operation follow, and the field is not
    // read again after them.
    const std::string surfID = f->text;
    if (f->tag == -100 && m_form.TvlKTM()->ptrExtDrawDETAILlines) {
        // There is no early exit: every drawing line with this identifier is added, so a surface
        // made of several lines is copied whole.
        for (auto& l : *m_form.TvlKTM()->ptrExtDrawDETAILlines)
            if (l.sid == surfID) o->AddSurf(l.fpnts, 1, l.iType, l.iDir, surfID, "", hintCtrlMouse, "sExtHint");
        o->OperRefresh(o->OperInd);
        m_form.markEdited(o);
    }
    // Returned also when the surface was already on the operation and nothing was added. An empty
    // result tells the callers that no field or no operation was available.
    return surfID;
}

void TKtmBoardEditor::actAddRealSurfExecute(const TKtmSender& sender)
{
    const std::string id = Check_if_exist_and_Add_RealSurf(sender);
    if (!id.empty()) {
        m_form.TvlKTM()->Add_or_Remove_MACHINING(id, false);
        m_form.markEdited();
    }
    m_form.TVLScrollBox()->update();
}

void TKtmBoardEditor::actAddMACHININGExecute(const TKtmSender& sender)
{
    const std::string id = Check_if_exist_and_Add_RealSurf(sender);
    if (!id.empty()) {
        // The surface is placed first if needed, then marked as machined, except when the active
        // operation's index is 1, where false is passed as in actAddRealSurfExecute.
        m_form.TvlKTM()->Add_or_Remove_MACHINING(id, m_form.TvlKTM()->ActiveOperIndex != 1);
        m_form.markEdited();
    }
    m_form.TVLScrollBox()->update();
}

void TKtmBoardEditor::actRemoveMACHININGExecute(const TKtmSender& sender)
{
    // Unlike the two commands above, this one does not copy a missing surface from the drawing; it
    // only passes the field's number on.
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    if (!f) return;
    m_form.TvlKTM()->Add_or_Remove_MACHINING(f->text, false);
    m_form.markEdited();
    m_form.TVLScrollBox()->update();
}

void TKtmBoardEditor::actRemoveRealSurfExecute(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    TOperFrame* o = m_form.activeOper();
    if (!f || !o) return;
    // Taken before ForgetLabels and the removal, since the field may disappear together with its
    // surface.
    const std::string id = f->text;
    m_form.ForgetLabels();
    m_form.markEdited(o);
    // One identifier can belong to several lines, so removal repeats until RemoveSurf reports a
    // negative result.
    while (o->RemoveSurf(id) >= 0) {
    }
    o->OperRefresh(o->OperInd);
    m_form.TVLScrollBox()->update();
}

// --- a new surface on the drawing
// ------------------------------------------------------------------------

void TKtmBoardEditor::actMakeNewSurfExecute()
{
    m_form.KTMTimer()->_Show_Plato_Message("Нажимите клавишу Ctrl, затем левую кнопку мыши и сделайте протяжку линии",
                                           10);
    // Arms RibbonPlatoMouseDown. It stays set while surfaces are being chained and is dropped when
    // a surface is not confirmed or endDrawingModes is called.
    m_s.BeginMakeSurfLine = true;
}

void TKtmBoardEditor::RibbonPlatoMouseDown(TMouseButton button, TShiftState shift, int X, int Y)
{
    // A surface line starts only with the left button and Ctrl, after actMakeNewSurfExecute, and
    // never while another line is being drawn.
    if (button != TMouseButton::left || !(shift & ssCtrl) || m_s.LineDrawing || !m_s.BeginMakeSurfLine) return;
    m_s.BegX = m_s.OldX = X - m_form.TVLScrollBox()->horzPosition();
    m_s.BegY = m_s.OldY = Y - m_form.TVLScrollBox()->vertPosition();
    m_s.LineDrawing = true;
    m_form.TVLScrollBox()->update();
}

void TKtmBoardEditor::RibbonPlatoMouseDownAlien(TTvlLabel*, TMouseButton button, TShiftState shift, int, int)
{
    // The press reached a drawn surface; it is the scroll box's own press at the pointer.
    const QPoint p = m_form.TVLScrollBox()->mapFromGlobal(QCursor::pos());
    RibbonPlatoMouseDown(button, shift, p.x(), p.y());
}

void TKtmBoardEditor::RibbonPlatoMouseUp(TMouseButton button, TShiftState shift, int, int)
{
    // A line stretched for a dimension is left alone here; EditMouseDown finishes it.
    if (button != TMouseButton::left || !m_s.LineDrawing || m_s.Make_Dim_Mode) return;
    // Must be off before the dialog opens, so that RibbonMouseMove does not shift the end point
    // meanwhile, and before chaining, because RibbonPlatoMouseDown refuses to start while it is
    // set.
    m_s.LineDrawing = false;
    m_form.TVLScrollBox()->update();
    TSurfTvlDC* s = addNewSurfToKTM(m_s.BegX, m_s.BegY, m_s.OldX, m_s.OldY);
    const int x = m_s.OldX, y = m_s.OldY;
    // The surface is already on the operation when its dialog opens. Cancelling ends the chain but
    // does not remove it.
    const bool confirmed = s && EditOneSurfResult(*s);
    if (confirmed) {
        // Holding Ctrl chains the next surface from this point.
        RibbonPlatoMouseDown(TMouseButton::left, shift | ssCtrl, x, y);
    } else {
        m_s.BeginMakeSurfLine = false;
    }
    if (TOperFrame* o = m_form.activeOper()) o->OperRefresh(o->OperInd);
    m_form.TVLScrollBox()->update();
}

TSurfTvlDC* TKtmBoardEditor::addNewSurfToKTM(int X1, int Y1, int X2, int Y2)
{
    TOperFrame* o = m_form.activeOper();
    if (!o) return nullptr;
    // Screen points are turned into model points with the operation's own scale, so the stored
    // surface does not depend on the current zoom.
    const TPointF a = m_form.TvlKTM()->dc._GetRealModelPointFromTvlDC(TPoint{X1, Y1}, o->OperFrameScale);
    const TPointF b = m_form.TvlKTM()->dc._GetRealModelPointFromTvlDC(TPoint{X2, Y2}, o->OperFrameScale);
    // Only the size of the direction is used, so -3 becomes 3, and a result of 0 is replaced by 1.
    // This comes before the numbering, because the new surface number is chosen for the direction.
    int dir = std::abs(_Get_1_8_CTR_Dir_via_Vector(a, b));
    if (dir == 0) dir = 1;
    const std::int32_t n = m_form.TvlKTM()->_Get_NewMaked_Surf_Number(dir);
    o->AddSurf(T2FloatPoints{a, b}, 1, 1, dir, std::to_string(n), " ", hintCtrlMouse, "sExtHint");
    m_form.markEdited(o);
    // Relies on AddSurf appending to the list. The operation keeps ownership, so the caller must
    // not delete the result.
    return o->TvlSurfsDC.back().get();
}

}  // namespace tvl
