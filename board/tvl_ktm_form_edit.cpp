// board/tvl_ktm_form_edit.cpp: editing surfaces and dimensions on the board: choosing fields,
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
#include "board/tvl_ktm_makedims.h"
#include "board/tvl_surfedit.h"
#include "model/tvl_data.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {
const std::string kChooseField = "Выберите поле иденитификатора поверхности";
const std::string kNewDimHint = "Новый размер, проставленный на плато";
const std::string kMouseHints =
    "\rCtrl+Мышь - изменение позиции поля на эскизе\rCtrl+Shift+Мышь - изменение позиции главной "
    "размерной линии на эскизе\rAlt+Мышь - показ расположения размера в таблице \"Чертеж\" или "
    "\"Технология\"";

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }
float segLength(const T2FloatPoints& p) { return std::hypot(p.p2.x - p.p1.x, p.p2.y - p.p1.y); }
TSurfTvlDC* surfOwner(TTvlLabel* l) { return l ? dynamic_cast<TSurfTvlDC*>(l->owner) : nullptr; }
TDimTvlDC* dimOwner(TTvlLabel* l) { return l ? dynamic_cast<TDimTvlDC*>(l->owner) : nullptr; }
}  // namespace

// --- which field
// -------------------------------------------------------------------------------------

TTvlLabel* Ttvl_KTMplatoForm::touch_SurfAndDim_ID_only(const TKtmSender& sender, const std::string& sNAME)
{
    TTvlLabel* candidate = nullptr;
    if (!ErrorSurfSelectMode_actMakeNewDim) {
        if (sender.kind == TKtmSender::menu || sender.kind == TKtmSender::toolButton) candidate = sender.label;
    } else {
        if (sender.kind != TKtmSender::field) return nullptr;
        ErrorSurfSelectMode_actMakeNewDim = false;
        candidate = sender.label;
    }
    if (candidate) {
        if (std::abs(candidate->tag) == 100 && contains(candidate->name, sNAME)) {
            activeLabel = candidate;
            return candidate;
        }
        BlinkErrorED(candidate, kChooseField);
        activeLabel = nullptr;
        return nullptr;
    }
    KTMTimer->_Show_Plato_Message(kChooseField + " начала размера.", 10);
    ErrorSurfSelectMode_actMakeNewDim = true;
    return nullptr;
}

// --- one dimension by stretching
// -----------------------------------------------------------------------

void Ttvl_KTMplatoForm::actMakeNewDimExecute(const TKtmSender& sender)
{
    Make_Dim_Mode = false;
    if (LineDrawing) return;
    edFirstTouch = touch_SurfAndDim_ID_only(sender, "SURF");
    if (!edFirstTouch) return;
    OldX = BegX = edFirstTouch->left - TVLScrollBox->horzPosition();
    OldY = BegY = edFirstTouch->top - TVLScrollBox->vertPosition();
    if (cursorWarpAllowed()) QCursor::setPos(TVLScrollBox->mapToGlobal(QPoint(BegX, BegY)));
    LineDrawing = true;
    Make_Dim_Mode = true;
    (_DIM_NR_FIRST_MODE_ ? edSourceNR : edSourceKR) = edFirstTouch;
    TVLScrollBox->update();
}

QPoint Ttvl_KTMplatoForm::SetMouseMoveRectArea(QPoint p) const
{
    const int bottom = TVLScrollBox->height() - (pnlDimsInfo->isVisible() ? pnlDimsInfo->height() + 3 : 1);
    return QPoint(std::clamp(p.x(), 0, TVLScrollBox->width()), std::clamp(p.y(), 0, bottom));
}

void Ttvl_KTMplatoForm::RibbonMouseMove(TShiftState, int X, int Y)
{
    if (!LineDrawing || (X == OldX && Y == OldY)) return;
    const QPoint p = SetMouseMoveRectArea(QPoint(X, Y));
    if (p != QPoint(X, Y) && cursorWarpAllowed()) QCursor::setPos(TVLScrollBox->mapToGlobal(p));
    OldX = p.x();
    OldY = p.y();
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::EditMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState, int, int)
{
    if (Button == TMouseButton::right) {
        ErrorSurfSelectMode_actMakeNewDim = false;
        return;
    }
    if (Button != TMouseButton::left) return;
    activeLabel = Sender;
    if (LineDrawing) {
        if (!edFirstTouch || !Sender || Sender->text != edFirstTouch->text) {
            (_DIM_NR_FIRST_MODE_ ? edSourceKR : edSourceNR) = Sender;
            if (edSourceNR && edSourceKR) {
                if (dimOwner(edSourceKR)) {
                    BlinkErrorED(edSourceKR, "Выберите поле идентификатора поверхности, а не размера.");
                    return;
                }
                if (edSourceNR->text != edSourceKR->text) {
                    TSurfTvlDC* a = surfOwner(edSourceNR);
                    TSurfTvlDC* b = surfOwner(edSourceKR);
                    if (a && b && a->SurfDir == b->SurfDir) {
                        AddNewDimExecuteToKTM(3);
                        Make_Dim_Mode = false;
                        RibbonMouseUp(TMouseButton::left);
                        TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(TVLScrollBox->width(), TVLScrollBox->height());
                        SetVisibleDimsPanelResult();
                        if (TOperFrame* o = activeOper()) o->OperRefresh(o->OperInd);
                    } else {
                        BlinkErrorED(edSourceNR, "Поверхности конца и начала размера имеют разные направления.");
                    }
                } else {
                    BlinkErrorED(edSourceNR, "Поверхности конца и начала размера совпадают.");
                }
            }
        } else {
            BlinkErrorED(Sender, "Поверхности конца и начала размера совпадают.");
        }
        TVLScrollBox->update();
        return;
    }
    if (ErrorSurfSelectMode_actMakeNewDim) {
        const TKtmSender s{TKtmSender::field, Sender};
        if (ErrorSurfSelectMode_actMakeNewDim_XTO_COAT)
            actMakeXTO_COATExecute(s);
        else
            actMakeNewDimExecute(s);
        ErrorSurfSelectMode_actMakeNewDim = false;
        ErrorSurfSelectMode_actMakeNewDim_XTO_COAT = false;
    }
}

void Ttvl_KTMplatoForm::RibbonMouseUp(TMouseButton button)
{
    if (button == TMouseButton::left && LineDrawing) {
        LineDrawing = false;
        edSourceKR = edSourceNR = edFirstTouch = nullptr;
        TVLScrollBox->update();
    }
    ErrorSurfSelectMode_actMakeNewDim = false;
}

TDimTvlDC* Ttvl_KTMplatoForm::AddNewDimExecuteToKTM(int dimType)
{
    TOperFrame* o = activeOper();
    TSurfTvlDC* nr = surfOwner(edSourceNR);
    TSurfTvlDC* kr = surfOwner(edSourceKR);
    if (!o || !nr || !kr) return nullptr;
    const float metrix =
        dimType < 200 ? 0.25f * (segLength(nr->surfFloatPoints2) + segLength(kr->surfFloatPoints2)) : 1.0f;
    const std::string seq = o->IsOperDETAIL() || o->IsOperZAGOTOVKA() ? " " : "?";
    const std::string hint = kNewDimHint + "\r" +
                             MakeDimHint("*", "", "", StrToIntDefTVL(nr->ID ? nr->ID->text : "", 0),
                                         StrToIntDefTVL(kr->ID ? kr->ID->text : "", 0), metrix) +
                             kMouseHints;
    o->AddDim("*", hint, seq, "Порядковый номер нового размера, проставленного на плато", nr, kr, metrix, dimType, 0,
              0);
    TDimTvlDC* d = o->TvlDimsDC.back().get();
    d->SetDimNOM_BO_HO("*=?", "", "");
    d->SetDimJustMarried(true);
    markEdited(o);
    TVLScrollBox->update();
    return d;
}

// --- heat treatment and coating
// --------------------------------------------------------------------------

void Ttvl_KTMplatoForm::actMakeXTO_COATExecute(const TKtmSender& sender)
{
    if (LineDrawing) return;
    edFirstTouch = touch_SurfAndDim_ID_only(sender, "SURF");
    ErrorSurfSelectMode_actMakeNewDim = true;
    ErrorSurfSelectMode_actMakeNewDim_XTO_COAT = true;
    if (!edFirstTouch) return;
    edSourceNR = edSourceKR = edFirstTouch;
    TDimTvlDC* d = AddNewDimExecuteToKTM(200);
    edSourceNR = edSourceKR = nullptr;
    if (!d) return;
    if (d->ID) d->ID->text = "C*";
    d->SetDimJustMarried(false);
    d->dimEdit_and_AllViewsRefresh();
}

// --- several dimensions
// --------------------------------------------------------------------------------

void Ttvl_KTMplatoForm::actMakeNewDimsExecute()
{
    TOperFrame* o = activeOper();
    if (!o) return;
    if (o->TvlSurfsArr.size() < 2) {
        messages.popUp("Dariz AZO", "На плато не достаточно поверхностей для простановки размеров.", kPopUpPeriod);
        return;
    }
    std::vector<std::int32_t> nums = o->TvlSurfsArr;
    std::sort(nums.begin(), nums.end());
    std::vector<std::string> list;
    std::vector<int> dirs;
    for (std::int32_t n : nums) {
        if (n < 1) continue;
        TSurfTvlDC* s = o->GetSurfTvlDC(std::to_string(n));
        list.push_back(std::to_string(n));
        dirs.push_back(s ? s->SurfDir : 0);
    }
    makeDimsForm->logic.ClearNewDimsArray(o->operID);
    makeDimsForm->logic.SetSurfsForMakeDims(list, dirs);
    makeDimsForm->logic.SetOper_Zmin_IT(o->GetOper_sZmin(), o->GetOper_sIT());
    makeDimsForm->refresh();
    if (makeDimsForm->exec() != QDialog::Accepted) return;
    const auto& items = makeDimsForm->logic.cgSelectedDims;
    for (int i = 0; i < int(items.size()); ++i) {
        if (!items[std::size_t(i)].checked) continue;
        TDimEditValues v;
        if (!makeDimsForm->logic.GetOneDimValuesFromArray(i, v)) {
            messages.errorBox("", "BAD UNLOAD DIM INDEX");
            break;
        }
        const std::string hint =
            kNewDimHint + "\r" +
            MakeDimHint(v.sNOM, v.sBO, v.sHO, StrToIntDefTVL(v.sNR, 0), StrToIntDefTVL(v.sKR, 0), _rMETRIX_) +
            kMouseHints;
        o->AddDim(v.sDimID, hint, v.sSeqNO, "Порядковый номер нового размера, проставленного на плато",
                  o->GetSurfTvlDC(v.sNR), o->GetSurfTvlDC(v.sKR), _rMETRIX_, v.dimType, 0, 0);
        TDimTvlDC* d = o->TvlDimsDC.back().get();
        d->SetDimNOM_BO_HO(o->IsOperDETAIL() ? v.sDimID : v.sDimID + "=" + v.sNOM, v.sBO, v.sHO);
        d->sdimNOM = v.sNOM;
        d->SetDim_Zmin(v.sZmin);
        d->SetDimJustMarried(false);
        markEdited(o);
    }
    TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(TVLScrollBox->width(), TVLScrollBox->height());
    o->OperRefresh(o->OperInd);
    TVLScrollBox->update();
}

// --- the dimension dialog
// --------------------------------------------------------------------------------

bool Ttvl_KTMplatoForm::_Check_Dim_Surf_(TDimTvlDC& dim, std::int32_t surfNumber, bool startSurface)
{
    TOperFrame* o = dim.operFrame;
    TSurfTvlDC* found = o ? o->GetSurfTvlDC(std::to_string(surfNumber)) : nullptr;
    if (!found) {
        messages.popUp("Dariz AZO",
                       "Размер " + dim.sdimNOM +
                           " опирается на несуществующую на этапе/операции "
                           "поверхность " +
                           std::to_string(surfNumber) +
                           " \rи будет содержать отрицательный номер ошибочной поверхности. ",
                       kPopUpPeriod);
        return false;
    }
    TSurfTvlDC*& ref = startSurface ? dim.dimSurfNR : dim.dimSurfKR;
    if (!ref || !ref->ID || StrToIntDefTVL(ref->ID->text, -65535) != surfNumber) ref = found;
    return true;
}

void Ttvl_KTMplatoForm::LoadOneDimFromPlato(TDimTvlDC& dim, int& type, std::string& id, std::string& nr,
                                            std::string& kr, std::string& nom, std::string& bo, std::string& ho,
                                            std::string& zmin, std::string& it, std::string& seq)
{
    type = dim.DimTypeKind;
    id = dim.ID ? dim.ID->text : "";
    nr = _Check_Dim_Surf_(dim, dim.dimSurfNativeNR, true) && dim.dimSurfNR && dim.dimSurfNR->ID
             ? dim.dimSurfNR->ID->text
             : std::to_string(-dim.dimSurfNativeNR);
    kr = _Check_Dim_Surf_(dim, dim.dimSurfNativeKR, false) && dim.dimSurfKR && dim.dimSurfKR->ID
             ? dim.dimSurfKR->ID->text
             : std::to_string(-dim.dimSurfNativeKR);
    nom = Clear_DIAM_D_RAD_SIMM_SIMM_T_XTO_COAT_Char(Delete_DimID_From_Nom(dim.sdimNOM));
    bo = dim.sdimBO;
    ho = dim.sdimHO;
    zmin = dim.GetDim_sZmin();
    it = dim.GetDim_sIT();
    seq = dim.TMAR ? dim.TMAR->text : "";
}

void Ttvl_KTMplatoForm::SaveOneDimToPlato(TDimTvlDC& dim, int type, const std::string& id, const std::string& nr,
                                          const std::string& kr, const std::string& nom, const std::string& bo,
                                          const std::string& ho, const std::string& zmin, const std::string& it,
                                          const std::string& seq)
{
    if (check_valid_dim_surf_ID(nr) && dim.dimSurfNR && dim.dimSurfNR->ID) dim.dimSurfNR->ID->text = nr;
    if (check_valid_dim_surf_ID(kr) && dim.dimSurfKR && dim.dimSurfKR->ID) dim.dimSurfKR->ID->text = kr;
    dim.DimTypeKind = type;
    std::string nominal, shown;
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
        dim.ID->width = TvlKTM->GetEditTextWidth(dim.ID->text) + 4;
    }
}

void Ttvl_KTMplatoForm::EditOneDim(TDimTvlDC& dim)
{
    int type = 0;
    std::string id, nr, kr, nom, bo, ho, zmin, it, seq;
    LoadOneDimFromPlato(dim, type, id, nr, kr, nom, bo, ho, zmin, it, seq);
    dimEditForm->LoadDimParamsInEdittor(type, id, nr, kr, nom, bo, ho, zmin, it, seq, dim.JustMarried);
    if (dimEditForm->exec() == kKtmCancel) return;
    dimEditForm->UnLoadDimParamsFromEdittor(type, id, nr, kr, nom, bo, ho, zmin, it, seq);
    markEdited(dim.operFrame);
    dim.SetDimJustMarried(false);
    SaveOneDimToPlato(dim, type, id, nr, kr, nom, bo, ho, zmin, it, seq);
    TVLScrollBoxResize();
    TVLScrollBox->update();
}

// --- the surface dialog
// ----------------------------------------------------------------------------------

bool Ttvl_KTMplatoForm::EditOneSurfResult(TSurfTvlDC& surf)
{
    TSurfEditValues v;
    v.sID = surf.ID ? surf.ID->text : "";
    v.iSurfType = surf.SurfType;
    v.iSurfDir = surf.GetTirveloNativeSurfDir();
    v.et_IT = -543;
    v.et_Zmin = -543;
    const bool stages = TvlKTM && TvlKTM->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    if (stages) surf.GetEtaps_IT_Zmin_Params(v.et_IT, v.et_Zmin);
    surfEditForm->LoadSurf_To_EditForm(v);
    if (surfEditForm->exec() != QDialog::Accepted) return false;
    markEdited(surf.operFrame);
    const TSurfEditValues r = surfEditForm->DownLoadSurf_From_EditForm();
    if (surf.ID) surf.ID->text = r.sID;
    const std::int32_t n = StrToIntDefTVL(r.sID, -65535);
    if (n == -65535) return false;
    if (n == surf.SurfNativeID || surf.Check_and_if_need_RenameSurf(n)) {
        if (surf.ID) surf.ID->width = TvlKTM->GetEditTextWidth(r.sID);
        surf.SurfType = r.iSurfType;
        surf.SurfDir = r.iSurfDir;
        surf.SetEtaps_IT_Zmin_Params(r.et_IT, r.et_Zmin);
        TVLScrollBox->update();
        return true;
    }
    messages.errorBox("", "ERROR RENAME SURF " + std::to_string(n));
    return false;
}

// --- removing and editing from the menus
// -----------------------------------------------------------------

void Ttvl_KTMplatoForm::actRemoveDimExecute(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "DIM");
    TDimTvlDC* d = dimOwner(f);
    TOperFrame* o = activeOper();
    if (!d || !o) return;
    ForgetLabels();
    markEdited(o);
    o->RemoveDim(d);
    TvlKTM->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(TVLScrollBox->width(), TVLScrollBox->height());
    o->OperRefresh(o->OperInd);
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actEditDimExecute(const TKtmSender& sender)
{
    if (TDimTvlDC* d = dimOwner(touch_SurfAndDim_ID_only(sender, "DIM"))) d->dimEdit_and_AllViewsRefresh();
}

void Ttvl_KTMplatoForm::actEditSurfExecute(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    if (!f) return;
    if (contains(f->name, "DETAIL_SURF")) {
        messages.popUp("Dariz AZO",
                       "Невозможно редактировать несуществующую на этапе/операции "
                       "поверхность.\rДля редактирования установите поверхность или задайте ее "
                       "обработку.",
                       kPopUpPeriod);
        return;
    }
    if (TSurfTvlDC* s = surfOwner(f)) EditOneSurfResult(*s);
}

std::string Ttvl_KTMplatoForm::Check_if_exist_and_Add_RealSurf(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    TOperFrame* o = activeOper();
    if (!f || !o) return {};
    const std::string surfID = f->text;
    if (f->tag == -100 && TvlKTM->ptrExtDrawDETAILlines) {
        for (auto& l : *TvlKTM->ptrExtDrawDETAILlines)
            if (l.sid == surfID) o->AddSurf(l.fpnts, 1, l.iType, l.iDir, surfID, "", hintCtrlMouse, "sExtHint");
        o->OperRefresh(o->OperInd);
        markEdited(o);
    }
    return surfID;
}

void Ttvl_KTMplatoForm::actAddRealSurfExecute(const TKtmSender& sender)
{
    const std::string id = Check_if_exist_and_Add_RealSurf(sender);
    if (!id.empty()) {
        TvlKTM->Add_or_Remove_MACHINING(id, false);
        markEdited();
    }
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actAddMACHININGExecute(const TKtmSender& sender)
{
    const std::string id = Check_if_exist_and_Add_RealSurf(sender);
    if (!id.empty()) {
        TvlKTM->Add_or_Remove_MACHINING(id, TvlKTM->ActiveOperIndex != 1);
        markEdited();
    }
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actRemoveMACHININGExecute(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    if (!f) return;
    TvlKTM->Add_or_Remove_MACHINING(f->text, false);
    markEdited();
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::actRemoveRealSurfExecute(const TKtmSender& sender)
{
    TTvlLabel* f = touch_SurfAndDim_ID_only(sender, "SURF");
    TOperFrame* o = activeOper();
    if (!f || !o) return;
    const std::string id = f->text;
    ForgetLabels();
    markEdited(o);
    while (o->RemoveSurf(id) >= 0) {
    }
    o->OperRefresh(o->OperInd);
    TVLScrollBox->update();
}

// --- a new surface on the drawing
// ------------------------------------------------------------------------

void Ttvl_KTMplatoForm::actMakeNewSurfExecute()
{
    KTMTimer->_Show_Plato_Message("Нажимите клавишу Ctrl, затем левую кнопку мыши и сделайте протяжку линии", 10);
    BeginMakeSurfLine = true;
}

void Ttvl_KTMplatoForm::RibbonPlatoMouseDown(TMouseButton button, TShiftState shift, int X, int Y)
{
    if (button != TMouseButton::left || !(shift & ssCtrl) || LineDrawing || !BeginMakeSurfLine) return;
    BegX = OldX = X - TVLScrollBox->horzPosition();
    BegY = OldY = Y - TVLScrollBox->vertPosition();
    LineDrawing = true;
    TVLScrollBox->update();
}

void Ttvl_KTMplatoForm::RibbonPlatoMouseDownAlien(TTvlLabel*, TMouseButton button, TShiftState shift, int, int)
{
    // The press reached a drawn surface; it is the scroll box's own press at the pointer.
    const QPoint p = TVLScrollBox->mapFromGlobal(QCursor::pos());
    RibbonPlatoMouseDown(button, shift, p.x(), p.y());
}

void Ttvl_KTMplatoForm::RibbonPlatoMouseUp(TMouseButton button, TShiftState shift, int, int)
{
    if (button != TMouseButton::left || !LineDrawing || Make_Dim_Mode) return;
    LineDrawing = false;
    TVLScrollBox->update();
    TSurfTvlDC* s = addNewSurfToKTM(BegX, BegY, OldX, OldY);
    const int x = OldX, y = OldY;
    const bool confirmed = s && EditOneSurfResult(*s);
    if (confirmed) {
        // Holding Ctrl chains the next surface from this point.
        RibbonPlatoMouseDown(TMouseButton::left, shift | ssCtrl, x, y);
    } else {
        BeginMakeSurfLine = false;
    }
    if (TOperFrame* o = activeOper()) o->OperRefresh(o->OperInd);
    TVLScrollBox->update();
}

TSurfTvlDC* Ttvl_KTMplatoForm::addNewSurfToKTM(int X1, int Y1, int X2, int Y2)
{
    TOperFrame* o = activeOper();
    if (!o) return nullptr;
    const TPointF a = TvlKTM->dc._GetRealModelPointFromTvlDC(TPoint{X1, Y1}, o->OperFrameScale);
    const TPointF b = TvlKTM->dc._GetRealModelPointFromTvlDC(TPoint{X2, Y2}, o->OperFrameScale);
    int dir = std::abs(_Get_1_8_CTR_Dir_via_Vector(a, b));
    if (dir == 0) dir = 1;
    const std::int32_t n = TvlKTM->_Get_NewMaked_Surf_Number(dir);
    o->AddSurf(T2FloatPoints{a, b}, 1, 1, dir, std::to_string(n), " ", hintCtrlMouse, "sExtHint");
    markEdited(o);
    return o->TvlSurfsDC.back().get();
}

// --- keys of the rename edit and Ctrl on the tool buttons
// -------------------------------------------------

bool Ttvl_KTMplatoForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edRenameOper && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        pnlRenameOper->hide();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const bool ctrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
        if (watched == static_cast<QObject*>(sbGapBandHorizontal) ||
            watched == static_cast<QObject*>(sbGapBandVertical))
            ctrlMouseState = ctrl;
        if (watched == static_cast<QObject*>(sbMetrixLoadToTables) && ctrl)
            sbMetrixLoadToTablesTag = -std::abs(sbMetrixLoadToTablesTag);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tvl
