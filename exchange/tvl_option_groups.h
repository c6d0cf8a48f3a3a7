// exchange/tvl_option_groups.h: the option groups moved between the options table and the controls
// that edit them. Each `DownLoad...` routine reads controls into the table's current texts, each
// `UpLoad...` partner puts the texts back; `DownLoadOnly...` routines store values the caller
// computed. Controls are reached through `TUIControl` (exchange/tvl_uoptions.h), so the main window
// binds its widgets through thin adapters and the logic runs without a display.
#pragma once

#include "exchange/tvl_options.h"
#include "exchange/tvl_uoptions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tvl {

/// "1" for true, "0" for false.
std::string RetOne_or_Zerro(bool on);
/// False for exactly "0", true for any other text (an empty one too).
bool RetViaOne_or_Zerro(std::string_view s);

// --- main-window groups ------------------------------------------------------------------------------
void DownLoad_opt_DETAIL_3D_TYPE(TOptionsTable& opt, bool det_3D_TYPE_ROTATE,
                                 std::int32_t MAIN_DETAIL_AXE_OR_FLAT_SURF);
/// The box is set; the drafting board then gets its state through `SET_DETAIL_3D_TYPE` (may be empty).
void UpLoad_opt_DETAIL_3D_TYPE(const TOptionsTable& opt, TUIControl& cb_DETAIL_3D_TYPE,
                               const std::function<void(bool)>& SET_DETAIL_3D_TYPE);

void DownLoad_opt_OPTIMIZATION(TOptionsTable& opt, const TUIControl& CB, const TUIControl& CG);
void UpLoad_opt_OPTIMIZATION(const TOptionsTable& opt, TUIControl& CB, TUIControl& CG);

void DownLoad_opt_ISO_OCT_FreeDop(TOptionsTable& opt, const TUIControl& RG, const TUIControl& CB_ISO,
                                  const TUIControl& CB_OCT, const TUIControl& CBISO_ZAG, const TUIControl& CBOCT_ZAG);
void UpLoad_opt_ISO_OCT_FreeDop(const TOptionsTable& opt, TUIControl& RG, TUIControl& CB_ISO, TUIControl& CB_OCT,
                                TUIControl& CBISO_ZAG, TUIControl& CBOCT_ZAG);

void DownLoad_opt_DESINER_WORKSHOP_PARTNUMBER(TOptionsTable& opt, const TUIControl& EDD, const TUIControl& EDW,
                                              const TUIControl& EDP);
void UpLoad_opt_DESINER_WORKSHOP_PARTNUMBER(const TOptionsTable& opt, TUIControl& EDD, TUIControl& EDW,
                                            TUIControl& EDP);

/// The runout dialog's controls and the main window's runout, direction and scheme controls.
struct TRunoutControls {
    TUIControl& CBBIEN;    ///< check box
    TUIControl& CBDir;     ///< combo box "Все", "0" … "9"
    TUIControl& rgZCHEME;  ///< radio group, 2 items
    TUIControl &cbAutoGenerBienBase, &edBienBaseList, &BIEN_PATRON_CLASS;
    TUIControl &BIEN_DET_BASE, &BIEN_DET_MODE, &BIEN_DET_CLASS_HKL, &BIEN_DET_VALUE;
    TUIControl &BIEN_ZAG_BASE, &BIEN_ZAG_MODE, &BIEN_ZAG_CLASS_HKL, &BIEN_ZAG_VALUE;
};
void DownLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(TOptionsTable& opt, const TRunoutControls& c);
void UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(const TOptionsTable& opt, const TRunoutControls& c);

struct TCalcControls {
    TUIControl &SELGAUSS, &FSEPOGR, &FSEZKPR, &CBAPROXDOP, &CBAPROXNOM, &SeNomFormatSize;
    TUIControl &cbSAVE_TTR_Z_USE_FLAG, &cbZmin_FLAG;
};
void DownLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(TOptionsTable& opt, const TCalcControls& c);
void UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(const TOptionsTable& opt, const TCalcControls& c);

void DownLoad_opt_PRIN(TOptionsTable& opt, const TUIControl& CG, const TUIControl& seGCcoeff,
                       const TUIControl& WarnLevelArr);
void UpLoad_opt_PRIN(const TOptionsTable& opt, TUIControl& CG, TUIControl& seGCcoeff, TUIControl& WarnLevelArr);

/// PROJECT_DIR from the project record, DEBUG_PRN "0", TABTKR and TABTTR "13", the work-model mode.
void DownLoad_opt_Sys(TOptionsTable& opt, const TTirvelo* record, std::int32_t WORKMODELMODE);
void DownLoad_NVX_opt_System_PLAN(TOptionsTable& opt, const TUIControl& CBPLAN_DIFFPROF,
                                  const TUIControl& CBPLAN_CUTITSTEP);

inline constexpr int kContours = 5;
/// Contour 0 has no count and angle edits (null entries 0 of those arrays).
struct TContourControls {
    TUIControl &CBContour_Make, &CBContourAsList;
    std::array<TUIControl*, kContours> CBContour_Seqi, EContour_Seqi, ECount_Seqi, EAngle_Seqi;
};
void DownLoad_NVX_opt_CONTOUR(TOptionsTable& opt, const TContourControls& c);
void UpLoad_NVX_opt_CONTOUR(const TOptionsTable& opt, const TContourControls& c);

struct TDimControls {
    TUIControl &CBDim_Make, &CBDim_mode, &CBDim_Ext, &CBDim_Ovr, &SEDim_Txt, &SEDim_Lay, &SECanvasDecValue;
};
void DownLoad_NVX_opt_DIM(TOptionsTable& opt, const TDimControls& c);
void UpLoad_NVX_opt_DIM(const TOptionsTable& opt, const TDimControls& c);

struct TPlanControls {
    TUIControl &LEdimBASES, &RGPLAN_USETTRZAG, &EzagSURFACES, &EPLAN_LEFTSIDE, &CBaddBASES, &ETPSYSTEMUSE,
        &CBaddZagTurning, &OperationsLayout;
};
/// The twelve stage aliases written into ETPALIAS.
extern const std::array<std::string_view, 12> kStageAliases;
void DownLoad_NVX_opt_PLAN(TOptionsTable& opt, const TPlanControls& c);
void UpLoad_NVX_opt_PLAN(const TOptionsTable& opt, const TPlanControls& c);

void DownLoad_NVX_opt_DRAW(TOptionsTable& opt, const TUIControl& CBContour_Draw, const TUIControl& CBDim_Draw,
                           const TUIControl& CBPlan_Draw);
void UpLoad_NVX_opt_DRAW(const TOptionsTable& opt, TUIControl& CBContour_Draw, TUIControl& CBDim_Draw,
                         TUIControl& CBPlan_Draw);

/// `lbDWTFile` is a label: its text through `text()` / `setText()`.
void DownLoad_NVX_opt_USEPROJECTDWT(TOptionsTable& opt, const TUIControl& CbUSEPROJECTDWT, const TUIControl& lbDWTFile);
void UpLoad_NVX_opt_USEPROJECTDWT(const TOptionsTable& opt, TUIControl& CbUSEPROJECTDWT, TUIControl& lbDWTFile);
void DownLoad_NVX_opt_maxCADbackup(TOptionsTable& opt, const TUIControl& sEdMAXDWGBACKUP);
void UpLoad_NVX_opt_maxCADbackup(const TOptionsTable& opt, TUIControl& sEdMAXDWGBACKUP);
void DownLoad_OPENSCAD_FN(TOptionsTable& opt, const TUIControl& seScale);
void UpLoad_OPENSCAD_FN(const TOptionsTable& opt, TUIControl& seScale);

/// The memo's text (lines joined by CR LF) through the control; its font height passed apart.
void DownLoad_NVX_opt_NOTES(TOptionsTable& opt, const TUIControl& mNotes, std::int32_t fontHeight,
                            const TUIControl& cbNotes);
/// Answers the font height to give the memo.
std::int32_t UpLoad_NVX_opt_NOTES(const TOptionsTable& opt, TUIControl& mNotes, TUIControl& cbNotes);

/// The drafting board as its option group reaches it.
struct TZororaPort {
    std::function<std::string()> SaveSemanticToStr;
    std::function<std::int32_t(const std::string&)> RestoreSemanticFromStr;
    std::function<std::string()> MakeZororaPrnDump;
    std::function<void()> repaint;
    TUIControl &CBautoLinkPlatoNVX, &CBStretchZORORA, &CBTryFindGapBandHorizontalZORORA, &FSEkulmanScale;
};
void DownLoad_NVX_opt_ZORORA(TOptionsTable& opt, const TUIControl& cbZororaPrint, const TUIControl& fseZororaPrint,
                             const TZororaPort& ZORORA);
void UpLoad_NVX_opt_ZORORA(const TOptionsTable& opt, TUIControl& cbZororaPrint, TUIControl& fseZororaPrint,
                           const TZororaPort& ZORORA);
/// The drafting board's own part of the group: its drawing (`ZORORA`) and, while the print box's
/// option `ZORORAPRN` is "1", its print picture (`ZORORAPRNDUMP`, else empty); no control is read.
void DownLoad_NVX_opt_ZORORA_drawing(TOptionsTable& opt, const TZororaPort& ZORORA);

/// The board's gap-band settings.
struct TGapBandSettings {
    float gapbandHorizontalYshift = 0, gapbandHorizontalHeight = 0, gapbandVerticalXshift = 0, gapbandVerticalWidth = 0;
};
void DownLoad_KTMFrame_GapBandSettings(TOptionsTable& opt, const TGapBandSettings& s);
void UpLoad_KTMFrame_GapBandSettings(const TOptionsTable& opt, TGapBandSettings& s);

void DownLoad_PageAndPicturesLayOutSettings(TOptionsTable& opt, const std::string& layout);
std::string UpLoad_PageAndPicturesLayOutSettings(const TOptionsTable& opt);

/// The board colours and the two drawing switches from the options.
void UpLoad_KTM_CONFIG(const TOptionsTable& opt, TKtmColorState& colors);

void DownLoad_GENERIC_ROOTS(TOptionsTable& opt, const std::vector<std::int32_t>& chkRoots_from_tvl_model);
void UpLoad_GENERIC_ROOTS(TOptionsTable& opt, const std::vector<std::int32_t>& modelRoots);

void DownLoadOnly_CADexportANDfileMODE(TOptionsTable& opt, std::int32_t CADexpMode, std::int32_t CADflMode);
void DownLoadOnly_CALCMODESELECT_PARAMS(TOptionsTable& opt, const TUIControl& cbErrorOff,
                                        const std::string& sCALCMODEOPERS, const std::string& sCALCMODEINFO);
void DownLoadOnly_MAXOPTIM(TOptionsTable& opt, std::int32_t vmaxOPTIM_VARIANTS);
void DownLoadOnly_USEGRIDZMINVALUE(TOptionsTable& opt, bool USEGRIDZMINVALUE);

}  // namespace tvl
