// board/tvl_surf_and_dim_drawcontrol.h: the technological model board: one operation sketch per
// operation or processing stage (TOperFrame) with its surface entities (TSurfTvlDC) and dimension
// entities (TDimTvlDC), built from the board's private copies of the contour definition and the
// dimension set, scaled to one frame, painted on the board canvas, and the board services the
// board window and the tables call.
//
// Plain classes, no widget: the board window forwards its scroll box's paint, wheel, resize and
// label mouse events here and implements TKTMHost for what the board asks of it. Messages go
// through TPlatoMessages; everything the board reads of the rest of the program comes in through
// TKTMSettings and TKTMPorts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/tvl_drawcontrol.h"
#include "board/tvl_ktm_extgeom.h"
#include "board/tvl_nvxplato.h"

class QImage;
class QRect;

namespace tvl {

class TKTMFrame;
class TOperFrame;
class TSurfTvlDC;
class TDimTvlDC;

// --- constants ---------------------------------------------------------------------------------
constexpr float _DefaultFrameRange_X_ = 30.0f, _DefaultFrameRange_Y_ = 20.0f;
constexpr int KTM_PrintWidth = 3000, KTM_PrintHeight = 2000;
constexpr float Default_X_ScaleDecrement = 0.9f, Default_Y_ScaleDecrement = 0.9f;
constexpr float DefaultScaleDecrement = 1.0f;
constexpr int _STEP_BETWEEN_OPERS_ = 5;
constexpr TWinColor _DETAIL_LINE_RED_COLOR_ = 255;
constexpr int _shift_NOM_BO_HO_ = 5;
constexpr int minEditTemplateFontSize = 4, maxEditTemplateFontSize = 44;
constexpr int KTM_DrawingWidth = 6000, KTM_DrawingHeight = 4000;
constexpr int NO_OPER_NUMBER = -10000;
constexpr int NullSurfNumber = -777;
/// Caption of the board's plain message boxes.
inline const std::string capKTM = "Dariz AZO";
inline const std::string capKTMWarn = "«A'TIRVELO-Норлит ВХ»";
inline const std::string hintCtrlMouse = "Ctrl+Мышь - изменение позиции поля на эскизе";

// --- records of the board ------------------------------------------------------------------------
/// One red part-drawing line: a surface of the part drawing shown on the sketches that have not
/// produced it yet.
struct TExtDrawDETAILlineGeom {
    T2FloatPoints fpnts;
    T2Points ipnts;
    std::int32_t id = 0;
    std::string sid;
    std::int32_t iType = 0, iDir = 0;
    std::unique_ptr<TTvlLabel> idED;
};
using TExtDrawDETAILlines = std::vector<TExtDrawDETAILlineGeom>;
/// Leader lines of the TMAR labels: the touch point on the dimension line, then the label centre.
using TExtDrawTMARlines = std::vector<T2Points>;
using TextDrawNONEsurfs = std::vector<ktm::TExtNONESsurfsGeom>;

enum class TKTMStatus { _ktmNew_ = 0, _ktmReOpen_ = 1 };

enum TGapBandKind { _GapBand_Horizontal_ = 0, _GapBand_VertiCal_ = 1 };
/// The board's part of a break band: the pixel rectangle it covers and its visibility. The band's
/// own painting, dragging and dialog belong to the break band window.
class TGapBand {
public:
    explicit TGapBand(TGapBandKind kind) : GapBandKind(kind) {}
    TGapBandKind GapBandKind;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = false;
    /// Horizontal: Top := p1, Height := p2; vertical: Left := p1, Width := p2.
    void SetGeomParams(int GapBandPar1, int GapBandPar2);
    void SetVisibleON_OFF(bool v) { Visible = v; }
};

// --- what the board needs from the program ---------------------------------------------------------
/// The board window, as the board and its entities call it (a Ctrl press off the labels starts a
/// new surface line: TOffLabelPress).
class TKTMHost : public TOffLabelPress {
public:
    virtual ~TKTMHost() = default;
    /// DestroyTirveloKTMplato: stop the blink timer and close the window.
    virtual void StopTimerAndClose() = 0;
    /// Shift+wheel: Scale_KTM_via_MouseWheel(factor).
    virtual void Scale_KTM_via_MouseWheel(float factor) = 0;
    /// The window's own resize handler, chained after the dimension panel layout.
    virtual void ScrollBoxResized() = 0;
    /// The scroll box must be repainted.
    virtual void Invalidate() = 0;
    /// Press on a surface's ID label (EditMouseDown).
    virtual void EditMouseDown(TTvlLabel* Sender, TMouseButton button, TShiftState shift, int X, int Y) = 0;
    /// Double click on a surface label (EditOneSurf) and on a dimension label (EditOneDim).
    virtual void EditOneSurf(TSurfTvlDC& surf) = 0;
    virtual void EditOneDim(TDimTvlDC& dim) = 0;
    /// After a dimension edit: show or hide the dimension panel.
    virtual void SetVisibleDimsPanel() = 0;
    /// Alt-release on a dimension label: show the source row (table 1 part dimensions, 2
    /// technology) at that grid row (the board computes the row key, the window the grid row).
    virtual void ShowSourceTableGrid(int table, int rowKey) = 0;
    /// FindOperFrameAndDimViaIDTTRRAW: select the sketch in the operation list and blink a label.
    virtual void SelectOperAndBlink(int operIndex, TTvlLabel* label) = 0;
    /// ShowKTMplatoForm: fill the operation list, select an item, show the window.
    virtual void ShowForm(const std::vector<std::string>& names, int selected, bool modal) = 0;
};

/// A board built without a window (its pictures, tests, benchmarks): there is no window to close,
/// repaint, show or edit in, so every call has nothing to do.
class TKTMNoWindow final : public TKTMHost {
public:
    void StopTimerAndClose() override {}
    void Scale_KTM_via_MouseWheel(float) override {}
    void ScrollBoxResized() override {}
    void Invalidate() override {}
    void EditMouseDown(TTvlLabel*, TMouseButton, TShiftState, int, int) override {}
    void EditOneSurf(TSurfTvlDC&) override {}
    void EditOneDim(TDimTvlDC&) override {}
    void SetVisibleDimsPanel() override {}
    void ShowSourceTableGrid(int, int) override {}
    void SelectOperAndBlink(int, TTvlLabel*) override {}
    void ShowForm(const std::vector<std::string>&, int, bool) override {}
    void MakeNewSurfMouseDown(TMouseButton, TShiftState) override {}
};

/// The stage template's grade and allowance where no template is read.
constexpr int kStageTemplateIT = 12;
constexpr float kStageTemplateZmin = 0.5f;
/// A stage table's answer for a surface it does not hold.
constexpr int kStageTableNoValue = -10000;

/// The stage board and the stage tables, fed while a stage board is built.
class TKTMStagePort {
public:
    virtual ~TKTMStagePort() = default;
    virtual void Clear_etaps_plato_and_set_ratio(float width, float height) = 0;
    virtual void Load_etap_to_checkedArr(int stageIndex, bool checked) = 0;
    virtual void Add_etap_line_to_plato(int stageIndex, const T2FloatPoints& line, bool bold, bool axe) = 0;
    /// Grade and allowance of a surface at a stage (stage 1..13, surface 1..300).
    virtual int getETAPS_TABLE_IT(int stage, int surface) = 0;
    virtual float getETAPS_TABLE_Zmin(int stage, int surface) = 0;
    /// The stage template's grade and allowance of a sketch position.
    virtual int GetETT_TEMPLATE_IT(int operInd) = 0;
    virtual float GetETT_TEMPLATE_Zmin(int operInd) = 0;
};

/// A board built without a stage board: nothing is fed, the stage tables hold no value and the
/// template gives its standard grade and allowance.
class TKTMNoStages : public TKTMStagePort {
public:
    void Clear_etaps_plato_and_set_ratio(float, float) override {}
    void Load_etap_to_checkedArr(int, bool) override {}
    void Add_etap_line_to_plato(int, const T2FloatPoints&, bool, bool) override {}
    int getETAPS_TABLE_IT(int, int) override { return kStageTableNoValue; }
    float getETAPS_TABLE_Zmin(int, int) override { return float(kStageTableNoValue); }
    int GetETT_TEMPLATE_IT(int) override { return kStageTemplateIT; }
    float GetETT_TEMPLATE_Zmin(int) override { return kStageTemplateZmin; }
};

struct TKTMPorts {
    TPlatoMessages* messages = nullptr;  ///< required
    TKTMHost* host = nullptr;            ///< none: no window (TKTMNoWindow)
    TKTMStagePort* stages = nullptr;     ///< none: no stage board (TKTMNoStages)
    /// Label metrics; none: TFixedTextMetrics.
    std::shared_ptr<TBoardTextMetrics> metrics;
    /// Extension geometry of a surface on the part drawing (GetExtNONESurfGeomParamViaSurfID).
    std::function<std::optional<ktm::TExtNONESsurfsGeom>(std::int32_t surf)> extGeom;
    /// Surfaces outside the dimension frame (_arrNONE_DIM_FRAME_SurfIDs_).
    std::vector<std::int32_t> noneDimFrameSurfIDs;
    /// Surface-table coordinates (GetSurfCoordXY); false when the table lacks the surface.
    std::function<bool(std::int32_t, TPointF&, TPointF&)> surfCoord;
    /// 16384 when the surface is hidden on the board for the operation, else 0.
    std::function<int(std::int32_t surf, std::int32_t oper)> boardVisibility;
    /// The alias of a surface number after a calculation in mode 7 (Get_Alias_DOT_SurfID).
    std::function<std::string(std::int32_t)> aliasName;
    /// The short name of an operation number outside the stage board ("Чертеж", "0010",
    /// "0010K"), as the CAD drawings name it; none: the operation number as it stands.
    std::function<std::string(const std::string& oper)> operationAlias;
};

struct TKTMSettings {
    TKTM_EDIT_MODE mode = TKTM_EDIT_MODE::ktm_Opers_ReadWrite;
    /// Client size of the scroll box and the height of its font.
    int clientWidth = 1200, clientHeight = 800;
    int scrollBoxFontHeight = 13;
    bool drawExtentsToAxeLock = false;  ///< IsDrawExtentsToAXELOCK
    bool useProjectXYcoordLock = true;  ///< IsUseProjectXYcoordLOCK
    int lastCalcMode = 0;               ///< Last_TVL_CALC_MODE
    float gapbandHorizontalYshift = 0, gapbandHorizontalHeight = 0;
    float gapbandVerticalXshift = 0, gapbandVerticalWidth = 0;
    int dimsPanelHeight = 15, dimsPanelWidth = 10;
    std::string freeDopZag;  ///< option FREEDOP_ZAG
    /// ColorGamma, EntitySizeDef and the two switches; the board works on its copy in dc.colors.
    TKtmColorState colors;
    bool idButtonShowsLabels = true;  ///< sbShowHideSurfID shows image 47
    std::string projectDir;           ///< TVLxProjectDir, ending with "/"
    std::string rootFileName;         ///< TVLxRootFileName
};

// --- the surface entity --------------------------------------------------------------------------
class TSurfTvlDC : public TTvlRealCoordLineEntity {
public:
    TSurfTvlDC(TOperFrame* OwnerOperFrame, TTvlItemKind Kind, const std::string& surfID, const std::string& idTmar);
    ~TSurfTvlDC() override;

    TOperFrame* operFrame = nullptr;
    T2FloatPoints surfFloatPoints2;
    std::int32_t IndexInList = -1;
    std::int32_t SurfNativeID = 0;
    std::int32_t SurfAttr = 0;
    std::int32_t SurfType = 0;
    std::int32_t SurfDir = -1;
    std::string AliasedVisibleID;
    TPoint IDcanvasPoint;
    TPointF IDuserRealPoint{-65535.0f, -65535.0f};
    TPoint TMARcanvasPoint;
    TPointF TMARuserRealPoint{-65535.0f, -65535.0f};
    /// The engineer has put the ID (TMAR) label where it is; until then its default place is taken
    /// again at every placement, so that it stays by its line at whatever scale the sketch is shown.
    bool IDplacedByUser = false;
    bool TMARplacedByUser = false;
    std::int32_t surf_IT_on_etap_only = -99;
    float surf_Zmin_on_etap_only = -88.0f;

    void FreeSurf();
    bool Check_and_if_need_RenameSurf(std::int32_t newSurfID);
    void SetGeomParams(const T2Points& Points, TPoint offsetX0Y0Point, int TraceWide) override;
    void SetEtaps_IT_Zmin_Params(std::int32_t etp_IT, float etp_Zmin);
    void GetEtaps_IT_Zmin_Params(std::int32_t& etp_IT, float& etp_Zmin) const;
    std::int32_t GetTirveloNativeSurfDir() const { return SurfDir; }
    int GetWideAndSetColorAndStyleViaAttrAndType(std::int32_t sattr, std::int32_t stype);
    virtual void UpDateIDpoint();
    virtual void UpDateTMARpoint();
    bool IsTMARuserPointNULL() const;
    void SetTMARuserPointToNULL();
    void SurfMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUpID_TMAR(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OnIDSurfDblClick(TTvlLabel* Sender);
    void SurfEdit_and_AllViewsRefresh();
    void EntityPaint(TBoardCanvas& c) override;
    virtual void VisibleID_ON_OFF(bool visMode);
    virtual void PaintOnAlienCanvas(TBoardCanvas* alienCanvas);
    void PaintIDandTMAROnAlienCanvas(TBoardCanvas* alienCanvas, const TTvlLabel* ED) const;

    void LabelMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void LabelMouseUp(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void LabelDblClick(TTvlLabel* Sender) override;

protected:
    void ShowSourceTableGrid(std::int32_t tableLine);
};

// --- the dimension entity --------------------------------------------------------------------------
class TDimTvlDC : public TSurfTvlDC {
public:
    TDimTvlDC(TOperFrame* OwnerOperFrame, const std::string& dimID, const std::string& dimMAR, TSurfTvlDC* surfNR,
              TSurfTvlDC* surfKR);
    ~TDimTvlDC() override;

    TSurfTvlDC* dimSurfNR = nullptr;
    TSurfTvlDC* dimSurfKR = nullptr;
    std::int32_t dimSurfNativeNR = 0, dimSurfNativeKR = 0;
    float dimZmin = 0;
    std::int32_t dimIT = 0;
    TDimGeom DimGeomSet;
    std::string sdimNOM, sdimBO, sdimHO;
    std::int32_t DimTypeKind = 0;
    std::int32_t GarantyLevel = 0;
    std::unique_ptr<TTvlPixelCoordLineEntity> dimSurfLine1, dimSurfLine2;
    std::int32_t TableLine = 0;
    bool JustMarried = false;
    /// The entry of the sketch's arrExtDrawTMARlines that is this dimension's leader line; -1
    /// without one. Kept in step by the sketch when dimensions are removed.
    int TMARlineIndex = -1;

    void FreeDim();
    void SetGeomParams(const T2Points& Points, TPoint offsetX0Y0Point, int TraceWide) override;
    void SetDimNOM_BO_HO(const std::string& sNOM, const std::string& sBO, const std::string& sHO);
    void SetDimJustMarried(bool On_Off) { JustMarried = On_Off; }
    std::string GetDim_sZmin() const;
    void SetDim_Zmin(const std::string& sZmin);
    std::string GetDim_sIT() const;
    void SetDim_IT(const std::string& sIT);
    bool Is_DimType_Diam_Radius_Simm() const { return DimTypeKind >= 4 && DimTypeKind <= 6; }
    bool Is_DimType_XTO() const { return DimTypeKind == 200; }
    bool Is_DimType_COAT() const { return DimTypeKind == 400; }
    bool Is_DimType_XTO_COAT() const { return Is_DimType_XTO() || Is_DimType_COAT(); }
    void UpDateIDpoint() override;
    void UpDateTMARpoint() override;
    void OnIDdimDblClick(TTvlLabel* Sender);
    virtual void MouseUpIDdim(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUpTMARdim(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void dimEdit_and_AllViewsRefresh();
    void EntityPaint(TBoardCanvas& c) override;
    void VisibleON_OFF(bool visMode) override;
    void FreeRegions() {}
    int IndicateGarantyLevelViaColor(bool visMode);
    void PaintOnAlienCanvas(TBoardCanvas* alienCanvas) override;

    void LabelMouseUp(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void LabelDblClick(TTvlLabel* Sender) override;
};

/// Clips a dimension geometry into the model range; 1 when something changed (Metrix shrinks
/// towards 0 by the move of the main line's start), else 0.
int _CheckAndCutDimGeomCoords(TDimGeom& DimGeomSet, TPointF CutFrameMin, TPointF CutFrameMax, float coeff);

// --- the operation sketch ----------------------------------------------------------------------------
using TAliasNameFunction = std::function<std::string(std::int32_t AliasedSurfID)>;

// Nothing derives from a sketch (final): its owner deletes it through its own type.
class TOperFrame final {
public:
    TOperFrame(TKTMFrame* OwnerKTM, const std::string& operFrameID, int xMaxSize, int yMaxSize);
    ~TOperFrame();
    TOperFrame(const TOperFrame&) = delete;
    TOperFrame& operator=(const TOperFrame&) = delete;

    TKTMFrame* KTM = nullptr;
    std::int32_t OperInd = 0;
    std::string operID;
    std::string operAlias;
    float OperZmin = 0.5f;
    std::int32_t OperIT = 12;
    std::int32_t maxOperWidth = 0, maxOperHeight = 0;
    TPoint OperPrintFrame;
    float OperFrameScale = 1.0f;
    TWinColor OperFrameColor = 0xC0C0C0, OperFrameFon = 0;
    TWinColor LinesColor = 0x00FFFF, LinesFon = 0;
    TWinColor SurfsColor = 0, SurfsFon = 0;
    TWinColor DimsColor = 0, DimsFon = 0;
    std::vector<std::unique_ptr<TTvlPixelCoordLineEntity>> TvlLinesDC;
    std::vector<std::unique_ptr<TSurfTvlDC>> TvlSurfsDC;
    std::vector<std::int32_t> TvlSurfsArr;
    std::vector<std::unique_ptr<TDimTvlDC>> TvlDimsDC;
    TextDrawNONEsurfs arrExtDrawNONEsurfs;
    /// Entry 0 exists from creation; one more per TMAR-labelled dimension on an operation sketch.
    TExtDrawTMARlines arrExtDrawTMARlines;
    bool Visible = false;
    /// The larger view F9 gave this sketch where the board's common fit left its drawing under half
    /// its frame (TKTMFrame::FitSmallSketchLarger): the scale it was given and the shift of the
    /// board's drawing, in model millimetres from the unshifted place, that centres it. It holds
    /// while the sketch keeps that scale (HasFitView); scale 0 means none.
    struct TFitView {
        float scale = 0;
        TPointF shift;
    } FitView;
    bool HasFitView() const;

    void FreeOperFrame();
    bool IsOperZAGOTOVKA() const;
    bool IsOperDETAIL() const { return OperInd == 0; }
    std::int32_t AddSurf(const T2FloatPoints& FloatPoints2, std::int32_t sattr, std::int32_t stype, std::int32_t sdir,
                         const std::string& sid, const std::string& idTmar, const std::string& sHint,
                         const std::string& sExtHint);
    /// The removed position, -1 when the surface is not on the sketch. Surfaces behind it and
    /// dimensions referring to it are kept in step (see the .cpp).
    std::int32_t RemoveSurf(TSurfTvlDC*& surf);
    std::int32_t RemoveSurf(const std::string& surfID);
    /// The new dimension's IndexInList; -1 (nothing added) when a surface is missing.
    std::int32_t AddDim(const std::string& dimID, const std::string& dimIDhint, const std::string& dimTMAR,
                        const std::string& dimTMARhint, TSurfTvlDC* surfNR, TSurfTvlDC* surfKR, float Metrix,
                        std::int32_t dimType, float rDimTx, float rDimTy);
    std::int32_t RemoveDim(TDimTvlDC* dimO);
    TTvlPixelCoordLineEntity* GetLineTvlDC(int index) const;
    TSurfTvlDC* GetSurfTvlDC(int index) const;
    TSurfTvlDC* GetSurfTvlDC(const std::string& sid) const;
    TDimTvlDC* GetDimTvlDC(int index) const;
    std::string GetOper_sZmin() const;
    void SetOper_Zmin(const std::string& s);
    std::string GetOper_sIT() const;
    void SetOper_IT(const std::string& s);
    void OperRefresh(int operIndex);
    void VisibleON_OFF(bool visMode);
    void AllSURFsIDSetAliasedModeVisible(bool AliasMode);
    void AllSURFsIDSetAliasName(const TAliasNameFunction& f);
    virtual void VisibleID_ON_OFF(bool visMode);
    /// The picture of the sketch as the board paints it: cw by ch + dy pixels, white, the sketch
    /// drawn dy pixels down, a dotted border in OperFrameColor and operAlias at (5, 5). An empty
    /// file name means "no picture": nothing is written and the result is false.
    bool MakeOperPictureFileViaFrameControl(const std::string& FileName, int cw, int ch, int dy);
    /// The same picture in memory (the sketch is painted as the active one would be).
    QImage MakeOperPicture(int cw, int ch, int dy);

    // scaling and extension geometry
    bool ScaleAllSurfsAndDims(float xScale, float yScale, bool LockUnLock);
    bool SafetyScaleAllSurfsAndDims(float Scale, bool LockUnLock);
    void SetExtDrawNONESurfGeomParams(float scale, TPoint offsetX0Y0Point);
    void SetExtDrawDETAILlinesGeomParams(float scale, TPoint offsetX0Y0Point);

    TDrawContext& dc() const;
    TPoint ScaledGlobalOffset() const;
};

std::string GetShortOperAlias(std::int32_t oper = -1000);

// --- the board -------------------------------------------------------------------------------------
// Nothing derives from a board (final): its owner deletes it through its own type.
class TKTMFrame final {
public:
    TKTMFrame(const TKTMSettings& settings, const TKTMPorts& ports, int width, int height, TKTM_EDIT_MODE ETAPS_mode);
    ~TKTMFrame();
    TKTMFrame(const TKTMFrame&) = delete;
    TKTMFrame& operator=(const TKTMFrame&) = delete;

    TDrawContext dc;
    TKTMSettings settings;
    TKTMPorts ports;

    TKTM_EDIT_MODE KTM_ETAPS_mode;
    bool ReSizeKTMOnShow = true;
    int FrameFontHeight = 0;  ///< FrameFont: height of the surface labels
    TPoint ScrollClientFrame;
    TPoint MaxKTMFrame;
    TPoint MaxPrintFrame;
    struct TRectI {
        int left = 0, top = 0, right = 0, bottom = 0;
    } dimsNOM_BO_HO_Frame;
    TPoint ColsRowsNOM_BO_HO;
    TPoint lblNOM_BO_HO;
    TExtDrawDETAILlines* ptrExtDrawDETAILlines = nullptr;
    TExtDrawTMARlines* ptrExtDrawTMARlines = nullptr;
    TextDrawNONEsurfs* ptrExtDrawNONEsurfs = nullptr;
    int TMARsCircleRadius = 0;
    bool AllOperFramesIDsVisible = true;
    bool AllOperFramesRED_SURFS_IDsVisible = true;
    TKTMStatus Status = TKTMStatus::_ktmNew_;
    float FrameScale = 1.0f;
    float xFrameScale = 1.0f, yFrameScale = 1.0f;
    float SurfsAndDimsMaxX = 0, SurfsAndDimsMaxY = 0;
    std::string TVL_RezultFileName;
    std::vector<std::string> OperImageFileNames;
    std::vector<std::unique_ptr<TOperFrame>> OperFramesList;
    std::unique_ptr<TGapBand> FrameGapBandHorizontal, FrameGapBandVertical;
    float hText = 1.0f;
    /// The height of one text line in model millimetres at a sketch's scale.
    float TextHeightAt(float scale) const;
    TExtDrawDETAILlines arrExtDrawDETAILlines;
    std::int32_t ActiveOperIndex = 0;
    bool FreezeState = false;
    bool Visible = false;
    int templateLabelFontHeight = 0;  ///< templateLabel: measures label texts

    // the board's copies of its inputs and the state of its building
    TSurfAndCTRdef ktmSurfAndCTRdef;
    std::vector<TDimensionSet> ktmDimensionSet;
    int ktmDimensionSetSize() const { return int(ktmDimensionSet.size()); }
    TPointF FrameRangeMIN, FrameRangeMAX;
    std::int32_t DELTA_iIDTTRRAW_OLD_ROOTS_TKR = 0;
    int dimsPanelHeight = 15, dimsPanelWidth = 10;
    bool lockScrollViaDimsPanelFontResize = false;
    TPoint pVisualKTMFrame1, pVisualKTMFrame2;

    // lifetime
    void FreeAll();
    void RemoveOperFrame(TOperFrame* operO);
    void SetSurfsCTRdef(const TSurfAndCTRdef& def, const std::string& rezultFileName);
    void SetDimsDIMdef(const TarrDimensionSet& set);
    void SelectActiveOperIndex(int OperIndex);
    TOperFrame* ActiveOper() const;
    int OperCount() const { return int(OperFramesList.size()); }

    // building
    TRectFloat GetSurfsAndDimsFrame();
    void SetScaleViaSurfsAndDimsFrame(int dimsPanelH);
    void SetF9ScalePlatoFrame(int dimsPanelH);
    /// After the common fit: the active sketch, when its drawing fills under half the frame of
    /// frameW x frameH pixels (one way), is drawn larger and centred in it (see the .cpp). True when
    /// it was.
    bool FitSmallSketchLarger(int frameW, int frameH);
    /// The box of what the active sketch paints on a canvas of w x h pixels (empty when nothing).
    QRect ActiveSketchDrawnBox(int w, int h);
    /// The drawing's shift for the active sketch: the shift F9 gave it while it holds its larger
    /// view, none otherwise, on top of the shift the engineer gave the drawing.
    void PlaceFitView();
    /// The engineer's shift of the drawing (Ctrl+arrows), with the active sketch's F9 shift on top.
    void SetDrawingOffset(float dx, float dy);
    void CreateOperFramesList();
    bool CreateHorizontalGapBand();
    bool CreateVerticalGapBand();
    /// Puts the existing break bands at the sketch scale s.
    void PlaceGapBands(float s);

    // painting, label zoom, dimension panel
    void MainFrameEntityPaint(TBoardCanvas& c);
    /// What the scroll box's child controls show over the painting: the arrows and the visible
    /// labels of the active sketch and the red lines' labels (pictures and label-less views).
    void PaintControls(TBoardCanvas& c);
    void _FrameControlPaint_RED_DETAIL_LINES(TBoardCanvas* c);
    void DrawExt_RED_DETAIL_lines(TOperFrame* tmpOper, TExtDrawDETAILlineGeom& line, TBoardCanvas* c);
    void DrawExtDrawNONEsurfs(TBoardCanvas& c, const ktm::TExtNONESsurfsGeom& g);
    static void AngleTextOut(TBoardCanvas& c, float angle, int x, int y, const std::string& text, int fontHeight,
                             TWinColor color);
    virtual void TVLScrollBoxMouseWheel(TShiftState Shift, int WheelDelta, bool& Handled);
    virtual void TVLScrollBoxResizeForDim_NOM_BO_HO_panel(int clientWidth, int clientHeight, int vScrollBarWidth = 0,
                                                          bool vScrollBarVisible = false);
    int GetEditTextWidth(const std::string& sText) const;

    // services
    std::string GetOperAlias(const std::string& oper = "-1000") const;
    std::vector<std::string> GetOpersNameStringList() const;
    std::int32_t GetNewOperNumber(int currOperIndex = -65535) const;
    std::string GetNewOperName(int currOperIndex = -65535) const;
    void ShowKTMplatoForm(int currIndex, bool KTMplato_Modal);
    void FindOperFrameAndDimViaIDTTRRAW(std::int32_t idTTRraw, std::int32_t skipOper);
    TPoint SetKTMPrintFrame(int sizeX, int sizeY);
    void Add_or_Remove_MACHINING(const std::string& surfID, bool machining);
    void SetNewWideToSurf(const std::string& surfID, int ioperIndex, bool machining);
    std::int32_t _Get_NewMaked_Surf_Number(std::int32_t surfInternalDir) const;

    /// Every label of the active sketch and the red lines, for the window and the pictures.
    std::vector<const TTvlLabel*> VisibleLabels() const;
    /// Messages go here (never null after construction).
    TPlatoMessages& msg() const { return *ports.messages; }
    TKTMHost& host() const { return *m_host; }
    TKTMStagePort& stages() const { return *m_stages; }

private:
    void addRedLine(const TSurfTvlDC& s, int& counter);
    void buildOperFrame(int k, std::int32_t id);
    void addDimensionsTo(TOperFrame& oper, std::int32_t id);
    void moveAcrossGapBands(TCTRline& l) const;
    TKTMNoWindow m_noWindow;
    TKTMNoStages m_noStages;
    TKTMHost* m_host = nullptr;
    TKTMStagePort* m_stages = nullptr;
    int m_redCounter = 0;
    /// The F9 shift of a sketch's larger view now in the drawing's offset (model millimetres).
    TPointF m_fitShift{0, 0};
};

// --- the factory -------------------------------------------------------------------------------------
/// Builds a new board from the loaded model into aKTM (the previous board is destroyed first).
/// With no contour line nothing happens but the error message; aKTM keeps its value.
void MakeTirveloKTMplatoWithScrollBoxAndRichMemo(std::unique_ptr<TKTMFrame>& aKTM, const TSurfAndCTRdef& def,
                                                 const TarrDimensionSet& dims, const TKTMSettings& settings,
                                                 const TKTMPorts& ports);
bool IsTirveloKTMplatoExists(const std::unique_ptr<TKTMFrame>& aKTM);
void DestroyTirveloKTMplato(std::unique_ptr<TKTMFrame>& aKTM);

/// MakeDimHint: "25(+0.1 -0.2)  [3-7]  metrix: 12.5".
std::string MakeDimHint(const std::string& sNOM, const std::string& sBO, const std::string& sHO, std::int32_t NR,
                        std::int32_t KR, float rMETRIX);
TRectFloat GetDimFrame(const TDimGeom& GeomSet);

/// Message of a surface number outside the tables' ranges.
std::string SurfNumberOutOfRangeText(std::int32_t n, std::int32_t lo, std::int32_t hi);

}  // namespace tvl
