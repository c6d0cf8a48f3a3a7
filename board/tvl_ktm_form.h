// board/tvl_ktm_form.h: the board window ("Плато концепта технологии механообработки"): the
// list of operation sketches, the tool bars, the scroll box on which the board of operation
// sketches paints itself, the dimension information panel, the blink and message timer, and the
// editing, export and operation-list commands of the window.
//
// The window holds the board (TvlKTM) and implements what the board asks of it (TKTMHost). It
// reaches the main window's tables, options and commands only through the ports it is made with
// (TKtmProgramTables, TKtmStagePlan, TKtmMainWindow, TKtmCadNames; board/tvl_ktm_program.h) and
// TKtmWindowLinks (the results document, the 3-D view), so the whole window runs offscreen in tests.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/tvl_gapband.h"
#include "board/tvl_ktm_ports.h"
#include "board/tvl_ktm_program.h"
#include "board/tvl_ktm_tables.h"
#include "board/tvl_openscad_export.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;
class QGridLayout;

namespace tvl {

class TCommandTable;
class TStringGridModel;
class Ttvl_KTM_DimEditForm;
class TTvl_KTM_SurfEditForm;
class Ttvl_KTMMakeDimsForm;
class Ttvl_KTMconfig;
class TETAPS_KTM;
class Ttvl_KTMplatoForm;

/// The results document and the 3-D view the board window uses.
struct TKtmWindowLinks {
    /// The program's 3-D view: the window's 3-D command hands it the entry chosen in rgOpers (the
    /// view checks the model and explains a refusal). None: the window offers no 3-D view.
    TOpenSCADView* view3D = nullptr;
    /// The folder of the program's icons ("<program folder>EXT/ICONS/"): the commands of the tool
    /// bars take their icons from it. Empty: the command table's own folder beside the program.
    QString iconFolder;
    /// The RTF text of the results memo.
    std::function<std::string()> resultsRtf;
    /// Tfrm_config.GetOfficeKind: 0 the system's office suite, 1 the program's own viewer.
    std::function<int()> officeKind;
    /// The results viewer for the document (the program's own office kind and a call without a
    /// sender).
    std::function<void()> showResultsViewer;
    /// Makes the results document: writes the RTF, assembles the DOCX beside it with the pictures
    /// in the page layout and, in view mode, shows it. The DOCX name, empty when none was made.
    std::function<std::string(bool viewMode, const std::string& rtf, const std::string& rtfFile,
                              const std::vector<std::string>& pictures)>
        makeResultsDocument;
    /// Opens a written file with the program the system associates with its type.
    std::function<void(const std::string& file)> openDocument;
};

/// Limit a blink returns to; thickness of the break-band marker; metric of dimensions made with
/// the multi-dimension dialog.
constexpr int _MaxnumBlinks_ = 10;
constexpr int _pnlGapBandSize_ = 10;
constexpr float _rMETRIX_ = 10.0f;

/// TKTMPlatoTimer: blinks an identifier field or shows a timed board message, one tick a second.
class TKTMPlatoTimer : public QTimer {
    Q_OBJECT
public:
    enum _TimerMode_ { _timer_off_ = 0, _timer_GapBandBlink_ = 1, _timer_DimIDblink_ = 2 };
    explicit TKTMPlatoTimer(Ttvl_KTMplatoForm* form);
    _TimerMode_ mode = _timer_off_;
    TTvlLabel* ED = nullptr;
    TWinColor currEDcolor = 0;
    int numBlinks = 0;

    void KTMTimerActivate();
    void SetGapBandBlinkMode(bool b);
    void SetDimIDBlinkMode(bool b, TTvlLabel* field, int n);
    void SetSurfIDBlinkMode(bool b, TTvlLabel* field, const std::string& text, int n);
    void _Show_Plato_Message(const std::string& text, int n);
    void _Hide_Plato_Message();

private:
    Ttvl_KTMplatoForm* m_form;
};

/// The scroll box the board paints on; forwards the mouse to the labels and the window.
class TKtmScrollBox : public QWidget {
    Q_OBJECT
public:
    explicit TKtmScrollBox(Ttvl_KTMplatoForm* form);
    /// The label under a point, the topmost first; none.
    TTvlLabel* labelAt(QPoint p) const;
    int horzPosition() const { return 0; }
    int vertPosition() const { return 0; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    Ttvl_KTMplatoForm* m_form;
    TTvlLabel* m_pressed = nullptr;
};

/// The dimension information panel: nominal and deviations of each dimension of the sketch.
class TKtmDimsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TKtmDimsPanel(Ttvl_KTMplatoForm* form);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    Ttvl_KTMplatoForm* m_form;
};

/// Where a command came from: a menu item (the field the menu was opened on), a tool-bar button
/// (the window's active field) or a press on an identifier field.
struct TKtmSender {
    enum Kind { menu, toolButton, field, none } kind = none;
    TTvlLabel* label = nullptr;
};

class Ttvl_KTMplatoForm : public QWidget, public TKTMHost {
    Q_OBJECT
public:
    /// `mainWindow`: the main window's options, front and metric import; `names`: the CAD link's
    /// names of operations and drawings and its stage template's rows.
    /// `programTables` and `stagePlan`: what the window asks of the main window about its tables.
    Ttvl_KTMplatoForm(TKtmMessages& messages, TKtmTables tables, TKtmProgramTables& programTables,
                      TKtmStagePlan& stagePlan, TKtmWindowLinks links, TKtmMainWindow& mainWindow, TKtmCadNames& names,
                      QWidget* parent = nullptr);
    ~Ttvl_KTMplatoForm() override;

    // --- the board ----------------------------------------------------------------------------
    /// TvlKTM: the board shown; none when no board exists.
    std::unique_ptr<TKTMFrame> TvlKTM;
    /// What boards are built with (settings and ports of the program, the window as host).
    TKTMSettings boardSettings;
    TKTMPorts boardPorts;
    /// The loaded model the board is rebuilt from.
    TSurfAndCTRdef modelDef;
    TarrDimensionSet modelDims;
    /// Builds the board from the model into TvlKTM (MakeTirveloKTMplatoWithScrollBoxAndRichMemo);
    /// false when no board could be built.
    bool BuildBoard(const TSurfAndCTRdef& def, const TarrDimensionSet& dims, TKTM_EDIT_MODE mode);
    /// MakeTirveloKTMplatoWithScrollBoxAndRichMemoDefaultTirvelo: rebuilds with the current
    /// settings.
    void RebuildBoard();
    void DestroyBoard();
    /// Before labels go away (a board, a sketch, a surface or a dimension removed): the blink is
    /// stopped and no field is remembered any more.
    void ForgetLabels();
    /// The board holds edits the user made on it that are not saved into the tables yet: set by
    /// every edit of a sketch (its surfaces, dimensions, fields placed by hand, the operation
    /// list), cleared for a sketch by its export into the tables ("Сохранить") and for the whole
    /// board when it is built again or destroyed.
    bool boardEdited() const { return !m_editedSketches.empty(); }
    /// A user's edit of the sketch (none: the active one).
    void markEdited(const TOperFrame* sketch = nullptr);

    // --- TKTMHost
    // ---------------------------------------------------------------------------------
    void StopTimerAndClose() override;
    void Scale_KTM_via_MouseWheel(float factor) override;
    void ScrollBoxResized() override;
    void Invalidate() override;
    void EditMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void EditOneSurf(TSurfTvlDC& surf) override { EditOneSurfResult(surf); }
    void EditOneDim(TDimTvlDC& dim) override;
    void SetVisibleDimsPanel() override { SetVisibleDimsPanelResult(); }
    void SelectOperAndBlink(int operIndex, TTvlLabel* label) override;
    /// The source row of a dimension: the main window shows it in its table (TKtmTables).
    void ShowSourceTableGrid(int table, int rowKey) override;
    /// A Ctrl press off the labels: the start of a new surface line (RibbonPlatoMouseDownAlien).
    void MakeNewSurfMouseDown(TMouseButton button, TShiftState shift) override
    {
        RibbonPlatoMouseDownAlien(nullptr, button, shift, 0, 0);
    }
    void ShowForm(const std::vector<std::string>& names, int selected, bool modal) override;

    // --- commands -------------------------------------------------------------------------------
    /// The window's command table: every tool button and pop-up menu entry, by its action name
    /// ("actMakeNewDim", "miAddNewDim", "actAddEmptyOper" ...).
    TCommandTable& commands() { return *m_commands; }
    /// Recomputes the enablement of every command from the board's state (whether a board is
    /// shown, which sketch, whether it is a stage board, the last calculation's mode); called after
    /// each change of that state. A command run through the table recomputes it by itself.
    void updateCommands();

    // --- window
    // ----------------------------------------------------------------------------
    void rgOpersClick();
    void setActionEnableDisableVia_rgOpers();
    void ScaleClick(int tag);
    void actSetCurrentScaleToAllExecute();
    void actKTMScaleToFrameClickExecute();
    void actShowHideSurfIDExecute();
    void actShowHideREDSurfIDExecute();
    void actOnOffDimsPanelExecute();
    void actQualitySignExecute();
    void actGapBandExecute(TGapBandKind kind);
    void act3DOpenSCADExecute();
    void actKTMconfigExecute();
    void actSetMETRIXExecute();
    /// The office export; with `withoutSender` the results viewer is shown afterwards.
    void actKTMMakeOfficeFileExecute(bool withoutSender = false);
    void actKTMPrintRezExecute();
    bool SetVisibleDimsPanelResult();
    void SetVisibleDimsControlsViaIsDimsExist();
    void SetVisibleToolsViaETAPS_MODE();
    void MoveDrawingOnKTMplato(int dx, int dy);
    void RibbonMouseESCapePress(int key);
    void TVLScrollBoxResize();
    void BlinkErrorED(TTvlLabel* field, const std::string& text);
    void FormShowResize();

    // --- editing
    // ---------------------------------------------------------------------------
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
    bool EditOneSurfResult(TSurfTvlDC& surf);
    void LoadOneDimFromPlato(TDimTvlDC& dim, int& type, std::string& id, std::string& nr, std::string& kr,
                             std::string& nom, std::string& bo, std::string& ho, std::string& zmin, std::string& it,
                             std::string& seq);
    void SaveOneDimToPlato(TDimTvlDC& dim, int type, const std::string& id, const std::string& nr,
                           const std::string& kr, const std::string& nom, const std::string& bo, const std::string& ho,
                           const std::string& zmin, const std::string& it, const std::string& seq);
    bool _Check_Dim_Surf_(TDimTvlDC& dim, std::int32_t surfNumber, bool startSurface);
    // scroll box mouse (canvas pixels)
    void RibbonPlatoMouseDown(TMouseButton button, TShiftState shift, int X, int Y);
    void RibbonPlatoMouseDownAlien(TTvlLabel* Sender, TMouseButton button, TShiftState shift, int X, int Y);
    void RibbonMouseMove(TShiftState shift, int X, int Y);
    void RibbonPlatoMouseUp(TMouseButton button, TShiftState shift, int X, int Y);
    void RibbonMouseUp(TMouseButton button);
    /// Clamps a point of the scroll box into the area the rubber line may reach.
    QPoint SetMouseMoveRectArea(QPoint p) const;

    // --- export into the tables
    // ------------------------------------------------------------
    void btExport_From_PLATO_To_Table_Click();
    void Export_DETAIL_FROM_PLATO_to_SURF_TABLE();
    int Export_DETAIL_FROM_PLATO_to_TKR_TABLE(bool integration);
    int Export_OPER_FROM_PLATO_to_TTR_TABLE();
    bool Export_ETAP_FROM_PLATO_to_ETAPS_TABLE();

    // --- operation list
    // --------------------------------------------------------------------
    void actAddOper();
    void actCopyOper();
    void actRemoveOper();
    void actRenameOper();
    void sbExecRenameOperClick();
    void btSetRgOpersColumnClick();

    // --- exports
    // ---------------------------------------------------------------------------
    void ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles();
    void ExportKTMplatoViaOfficeAutomation(const std::string& sRtf, const std::string& sFileName);
    /// The results document with the pictures; false when the system-office document was not
    /// written or (own viewer) its file does not exist.
    bool _MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings(int officeKind, const std::string& Rtf,
                                                              const std::string& name,
                                                              const std::vector<std::string>& pictures);

    // --- operation list widget ------------------------------------------------------------------
    int rgOpersItemIndex() const;
    void rgOpersSetItemIndex(int i);
    int rgOpersCount() const { return int(rgOpersItems.size()); }
    std::string rgOpersItem(int i) const;
    void rgOpersSetItems(const std::vector<std::string>& names);
    void rgOpersInsert(int pos, const std::string& name);
    void rgOpersDelete(int pos);
    void rgOpersSetItem(int pos, const std::string& name);
    void rgOpersLayout();

    // --- state ----------------------------------------------------------------------------------
    TKtmMessages& messages;
    TKtmTables tables;
    TKtmProgramTables& programTables;
    TKtmStagePlan& stagePlan;
    TKtmWindowLinks links;
    TKtmMainWindow& mainWindow;
    TKtmCadNames& names;
    int MaxnumBlinks = _MaxnumBlinks_;
    bool ErrorSurfSelectMode_actMakeNewDim = false;
    bool ErrorSurfSelectMode_actMakeNewDim_XTO_COAT = false;
    bool Make_Dim_Mode = false;
    bool ctrlMouseState = false;
    std::vector<std::string> arrNOM_BO_HO;
    int _dxy_ = 10;
    bool operERROR = false;
    TTvlLabel* edSourceNR = nullptr;
    TTvlLabel* edSourceKR = nullptr;
    TTvlLabel* edFirstTouch = nullptr;
    int BegX = 0, BegY = 0, OldX = 0, OldY = 0;
    bool _DIM_NR_FIRST_MODE_ = true;
    int _VERTICAL_MOVE_DRAWING_ON_KTM_ = 0, _HORIZONTAL_MOVE_DRAWING_ON_KTM_ = 0;
    int prevLeft = 0, prevTop = 0, prevWidth = 0, prevHeight = 0;
    bool LineDrawing = false;
    bool BeginMakeSurfLine = false;
    QString _Caption;
    /// The field last pressed (the window's active control), none after a clear.
    TTvlLabel* activeLabel = nullptr;
    /// The field a popup menu was opened on.
    TTvlLabel* popupLabel = nullptr;
    int sbQualitySignImage = 60;
    int sbMetrixLoadToTablesTag = 2000;
    int lastCalcMode = 0;
    bool useProjectXYcoordLock = true;
    /// Break bands on screen, one per kind, over the board's band records.
    std::unique_ptr<TGapBandView> gapBandViews[2];

    // --- controls -------------------------------------------------------------------------------
    TKTMPlatoTimer* KTMTimer = nullptr;
    QWidget* pnlOpers = nullptr;
    QGroupBox* rgOpers = nullptr;
    QButtonGroup* rgOpersButtons = nullptr;
    QGridLayout* rgOpersGrid = nullptr;
    std::vector<QRadioButton*> rgOpersItems;
    int rgOpersColumns = 1;
    QToolBar* tbOpersTools = nullptr;
    QPushButton* btSetRgOpersColumn = nullptr;
    int btSetRgOpersColumnTag = 1;
    QPushButton* btExportToETAPS_TABLE = nullptr;
    QWidget* pnlRenameOper = nullptr;
    QLineEdit* edRenameOper = nullptr;
    QToolButton* sbExecRenameOper = nullptr;
    QWidget* pnlManage = nullptr;
    QToolBar* tbarKTMright = nullptr;
    QWidget* pnlSurfAndDims = nullptr;
    QToolBar* tbarSurfAndDims = nullptr;
    TKtmScrollBox* TVLScrollBox = nullptr;
    QLabel* pnlWaitForModify = nullptr;
    TKtmDimsPanel* pnlDimsInfo = nullptr;
    QWidget* pnlGapBand = nullptr;
    QLabel* lblSurfIDerror = nullptr;
    QLabel* stHelpField = nullptr;
    QMenu* puSurfEditMenu = nullptr;
    QMenu* puDimEditMenu = nullptr;
    QMenu* puOpersMenu = nullptr;
    // The command table's actions of the tool-bar commands and of the field commands that work on
    // the active field (the main window gives them their icons).
    QAction *actKTMPrintRez = nullptr, *actKTMMakeOfficeFile = nullptr, *actScalePlus = nullptr,
            *actScaleMinus = nullptr, *actShowHideSurfID = nullptr, *actSetCurrentScaleToAll = nullptr,
            *actOnOffDimsPanel = nullptr, *actSwitchToMainApp = nullptr, *actGapBandHorizontal = nullptr,
            *actGapBandVertical = nullptr, *actQualitySign = nullptr, *act3DOpenSCAD = nullptr, *actSetMETRIX = nullptr,
            *actKTMconfig = nullptr, *actKTMScaleToFrameClick = nullptr, *actShowHideREDSurfID = nullptr;
    QAction *actAddMACHINING = nullptr, *actRemoveMACHINING = nullptr, *actEditSurf = nullptr,
            *actAddRealSurf = nullptr, *actRemoveRealSurf = nullptr, *actMakeNewDim = nullptr, *actRemoveDim = nullptr,
            *actEditDim = nullptr, *actMakeNewDims = nullptr, *actMakeNewSurf = nullptr, *actMakeXTO_COAT = nullptr;
    QAction *actAddEmptyOper = nullptr, *actRemoveCurrentOper = nullptr, *actCopyCurrentOper = nullptr,
            *actRenameCurrentOper = nullptr;
    QToolButton* sbOnOffDimsPanel = nullptr;
    QToolButton* sbQualitySign = nullptr;
    QToolButton* sbMetrixLoadToTables = nullptr;
    QToolButton* sbOpenScad = nullptr;
    QToolButton* sbGapBandHorizontal = nullptr;
    QToolButton* sbGapBandVertical = nullptr;

    // --- dialogs (one instance each, kept for the window's life) ------------------------------
    Ttvl_KTM_DimEditForm* dimEditForm = nullptr;
    TTvl_KTM_SurfEditForm* surfEditForm = nullptr;
    Ttvl_KTMMakeDimsForm* makeDimsForm = nullptr;
    Ttvl_KTMconfig* configForm = nullptr;
    TGapBandSetting* gapBandSettingForm = nullptr;

    TOperFrame* activeOper() const { return TvlKTM ? TvlKTM->ActiveOper() : nullptr; }
    /// Whether the cursor may be moved by the program on this platform.
    static bool cursorWarpAllowed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createActions();
    /// An operation sketch (not the drawing) is shown.
    bool operationSketchShown() const;
    /// The board is a stage board (its dimensions are not edited).
    bool stageBoardShown() const;
    /// The 3D view is offered for the last calculation's mode.
    bool openSCADOffered() const;
    void showPopupFor(TTvlLabel* label, QPoint globalPos);
    void refreshActive();
    /// The sketch's edits are in the tables now.
    void markSaved(const TOperFrame* sketch);
    TCommandTable* m_commands = nullptr;
    /// The sketches holding edits not saved into the tables (boardEdited).
    std::set<const TOperFrame*> m_editedSketches;
    std::unique_ptr<TKtmMessages> m_ownMessages;
    class GapBandHost;
    std::unique_ptr<GapBandHost> m_gapBandHost;
    friend class TKtmScrollBox;
    friend class TKtmDimsPanel;
};

/// Writes the metric file (TIRVELO.KDM) of all sketches (operID -65535) or of the active one:
/// one field line per dimension, heat-treatment and coating dimensions left out. The position of
/// the last sketch written, -1 when there is no board or the file cannot be written.
int MakeMETRIX_KDM_fileForLoadToTables(std::unique_ptr<TKTMFrame>& aKTM, const std::string& FNameDIM, int operID,
                                       TKtmMessages& messages);

}  // namespace tvl
