// board/tvl_ktm_form_edit.h: the editing of surfaces and dimensions on the board window: choosing
// fields, stretching a dimension, heat-treatment and coating dimensions, the multi-dimension
// dialog, the dimension and surface dialogs, the drawing's surfaces on an operation and new
// surfaces. Its state between presses (the edit state) is its own.
#pragma once

#include <QPoint>
#include <cstdint>
#include <string>

#include "board/tvl_surf_and_dim_drawcontrol.h"

namespace tvl {

class Ttvl_KTMplatoForm;
class Ttvl_KTM_DimEditForm;
class TTvl_KTM_SurfEditForm;
class Ttvl_KTMMakeDimsForm;
struct TKtmSender;

/// What the editing keeps between the user's presses.
struct TKtmEditState {
    /// Select mode: the last command found no selected identifier field, or the heat-treatment and
    /// coating command ran, and the next click on an identifier field runs the waiting command.
    bool ErrorSurfSelectMode_actMakeNewDim = false;
    /// The waiting command is "Создать ХТО или ПОКРЫТИЕ" rather than "Проставить размер".
    bool ErrorSurfSelectMode_actMakeNewDim_XTO_COAT = false;
    /// A dimension is being stretched from a first surface field to a second one.
    bool Make_Dim_Mode = false;
    /// Identifier fields chosen as start surface, end surface and first touched field.
    TTvlLabel* edSourceNR = nullptr;
    TTvlLabel* edSourceKR = nullptr;
    TTvlLabel* edFirstTouch = nullptr;
    /// Start and current end of the rubber line drawn on the scroll box.
    int BegX = 0, BegY = 0, OldX = 0, OldY = 0;
    /// The first surface chosen for a new dimension is its start surface (NR).
    bool _DIM_NR_FIRST_MODE_ = true;
    /// A rubber line is being drawn on the scroll box.
    bool LineDrawing = false;
    /// The mode of drawing a new surface is on.
    bool BeginMakeSurfLine = false;
    /// The field last pressed (the window's active control), none after a clear.
    TTvlLabel* activeLabel = nullptr;
    /// The field a pop-up menu was opened on.
    TTvlLabel* popupLabel = nullptr;
};

class TKtmBoardEditor {
public:
    /// The dialogs of the editing are made as children of the window.
    explicit TKtmBoardEditor(Ttvl_KTMplatoForm& form);
    TKtmBoardEditor(const TKtmBoardEditor&) = delete;
    TKtmBoardEditor& operator=(const TKtmBoardEditor&) = delete;

    const TKtmEditState& state() const { return m_s; }
    /// A field pressed (the window's active field) and the field a pop-up menu is opened on.
    void setActiveLabel(TTvlLabel* l) { m_s.activeLabel = l; }
    void setPopupLabel(TTvlLabel* l) { m_s.popupLabel = l; }
    /// The fields chosen as start (NR) and end (KR) surface of a new dimension.
    void setSourceFields(TTvlLabel* nr, TTvlLabel* kr)
    {
        m_s.edSourceNR = nr;
        m_s.edSourceKR = kr;
    }
    /// Leaves the select mode (a right press, another sketch chosen).
    void endSelectMode() { m_s.ErrorSurfSelectMode_actMakeNewDim = false; }
    /// Every remembered field is forgotten and the rubber line ends (labels go away).
    void forgetLabels();
    /// Esc: every drawing mode ends.
    void endDrawingModes();
    /// The surface dialog for the board shown: a stage board fixes the identity and shows the grade
    /// (and the allowance where the stage row gives one); an operation sketch fixes the identity.
    void setSurfaceDialogFor(bool stageBoard, bool operationSketch, bool allowanceShown);

    // --- commands -------------------------------------------------------------------------------
    TTvlLabel* touch_SurfAndDim_ID_only(const TKtmSender& sender, const std::string& sNAME);
    void actMakeNewDimExecute(const TKtmSender& sender);
    void actMakeXTO_COATExecute(const TKtmSender& sender);
    void actMakeNewDimsExecute();
    void actRemoveDimExecute(const TKtmSender& sender);
    void actEditDimExecute(const TKtmSender& sender);
    void actEditSurfExecute(const TKtmSender& sender);
    void actAddRealSurfExecute(const TKtmSender& sender);
    void actRemoveRealSurfExecute(const TKtmSender& sender);
    void actAddMACHININGExecute(const TKtmSender& sender);
    void actRemoveMACHININGExecute(const TKtmSender& sender);
    void actMakeNewSurfExecute();
    std::string Check_if_exist_and_Add_RealSurf(const TKtmSender& sender);
    TDimTvlDC* AddNewDimExecuteToKTM(int dimType);
    TSurfTvlDC* addNewSurfToKTM(int X1, int Y1, int X2, int Y2);

    // --- the dialogs ----------------------------------------------------------------------------
    bool EditOneSurfResult(TSurfTvlDC& surf);
    void EditOneDim(TDimTvlDC& dim);
    void LoadOneDimFromPlato(TDimTvlDC& dim, int& type, std::string& id, std::string& nr, std::string& kr,
                             std::string& nom, std::string& bo, std::string& ho, std::string& zmin, std::string& it,
                             std::string& seq);
    void SaveOneDimToPlato(TDimTvlDC& dim, int type, const std::string& id, const std::string& nr,
                           const std::string& kr, const std::string& nom, const std::string& bo, const std::string& ho,
                           const std::string& zmin, const std::string& it, const std::string& seq);
    bool _Check_Dim_Surf_(TDimTvlDC& dim, std::int32_t surfNumber, bool startSurface);
    /// The field blinks with the board message `text`.
    void BlinkErrorED(TTvlLabel* field, const std::string& text);

    // --- the mouse on fields and on the scroll box (canvas pixels) ------------------------------
    void EditMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void RibbonPlatoMouseDown(TMouseButton button, TShiftState shift, int X, int Y);
    void RibbonPlatoMouseDownAlien(TTvlLabel* Sender, TMouseButton button, TShiftState shift, int X, int Y);
    void RibbonMouseMove(TShiftState shift, int X, int Y);
    void RibbonPlatoMouseUp(TMouseButton button, TShiftState shift, int X, int Y);
    void RibbonMouseUp(TMouseButton button);

private:
    Ttvl_KTMplatoForm& m_form;
    TKtmEditState m_s;
    Ttvl_KTM_DimEditForm* dimEditForm = nullptr;
    TTvl_KTM_SurfEditForm* surfEditForm = nullptr;
    Ttvl_KTMMakeDimsForm* makeDimsForm = nullptr;
};

}  // namespace tvl
