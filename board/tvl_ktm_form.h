// board/tvl_ktm_form.h: the board window ("Плато концепта технологии механообработки"): the
// operation list on the left, the tool bars, the scroll box on which the board of operation sketches
// paints itself, and the view commands of the window.
//
// The window is assembled from parts, each a class of its own: the operation list and its commands
// (TKtmOperList, board/tvl_ktm_operlist.h), the command table (TKtmCommands,
// board/tvl_ktm_form_commands.h), the scroll box with the dimension panel and the blink timer
// (TKtmScrollBox, TKtmDimsPanel, TKTMPlatoTimer, board/tvl_ktm_form_parts.h), the editing of
// surfaces and dimensions with its private state (TKtmBoardEditor, board/tvl_ktm_form_edit.h) and
// what the window writes into the tables and documents (TKtmBoardExport,
// board/tvl_ktm_form_tables.h).
//
// The window holds the board (TvlKTM); what the board asks of it (TKTMHost) a small adapter of the
// window answers. It reaches the main window's tables, options and commands only through the ports
// it is made with (TKtmProgramTables, TKtmStagePlan, TKtmMainWindow, TKtmCadNames;
// board/tvl_ktm_program.h) and TKtmWindowLinks (the results document, the 3-D view), so the whole
// window runs offscreen in tests.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/tvl_gapband.h"
#include "board/tvl_ktm_form_commands.h"
#include "board/tvl_ktm_form_edit.h"
#include "board/tvl_ktm_form_parts.h"
#include "board/tvl_ktm_form_tables.h"
#include "board/tvl_ktm_operlist.h"
#include "board/tvl_ktm_ports.h"
#include "board/tvl_ktm_program.h"
#include "board/tvl_ktm_tables.h"
#include "board/tvl_openscad_export.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"

class QToolBar;

namespace tvl {

class TCommandTable;
class TGapBandSetting;
class TKTMPlatoTimer;
class TKtmBoardEditor;
class TKtmBoardExport;
class TKtmCommands;
class TKtmOperList;
class TKtmScrollBox;
struct TKtmActions;
class Ttvl_KTMconfig;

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

/// What the board window is made with: its messages and the main window's sides it works with.
struct TKtmWindowPorts {
    TKtmMessages& messages;
    /// The main window's tables the export and the operation list change.
    TKtmTables tables;
    /// What the window asks of the main window about its tables and its stage plan.
    TKtmProgramTables& programTables;
    TKtmStagePlan& stagePlan;
    /// The main window's options, front and metric import.
    TKtmMainWindow& mainWindow;
    /// The CAD link's names of operations and drawings and its stage template's rows.
    TKtmCadNames& names;
};

/// Limit a blink returns to; thickness of the break-band marker; metric of dimensions made with
/// the multi-dimension dialog.
constexpr int _MaxnumBlinks_ = 10;
constexpr int _pnlGapBandSize_ = 10;
constexpr float _rMETRIX_ = 10.0f;

/// Where a command came from: a menu item (the field the menu was opened on), a tool-bar button
/// (the window's active field) or a press on an identifier field.
struct TKtmSender {
    enum Kind { menu, toolButton, field, none } kind = none;
    TTvlLabel* label = nullptr;
};

class Ttvl_KTMplatoForm : public QWidget {
    Q_OBJECT
public:
    /// `links`: the results document and the 3-D view; `ports`: the messages and the main
    /// window's sides the window works with.
    Ttvl_KTMplatoForm(TKtmMessages& messages, TKtmTables tables, TKtmProgramTables& programTables,
                      TKtmStagePlan& stagePlan, TKtmWindowLinks links, TKtmMainWindow& mainWindow, TKtmCadNames& names,
                      QWidget* parent = nullptr);
    ~Ttvl_KTMplatoForm() override;

    // --- the board ----------------------------------------------------------------------------
    /// TvlKTM: the board shown; none when no board exists.
    TKTMFrame* TvlKTM() const { return m_TvlKTM.get(); }
    /// What boards are built with (settings and ports of the program, the window as host); the
    /// last calculation's mode and the coordinate lock are in the settings.
    TKTMSettings& boardSettings() { return m_boardSettings; }
    TKTMPorts& boardPorts() { return m_boardPorts; }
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
    TOperFrame* activeOper() const { return m_TvlKTM ? m_TvlKTM->ActiveOper() : nullptr; }
    /// The board holds edits the user made on it that are not saved into the tables yet: set by
    /// every edit of a sketch (its surfaces, dimensions, fields placed by hand, the operation
    /// list), cleared for a sketch by its export into the tables ("Сохранить") and for the whole
    /// board when it is built again or destroyed.
    bool boardEdited() const { return !m_editedSketches.empty(); }
    /// A user's edit of the sketch (none: the active one).
    void markEdited(const TOperFrame* sketch = nullptr);
    /// The sketch's edits are in the tables now.
    void markSaved(const TOperFrame* sketch) { m_editedSketches.erase(sketch); }

    // --- the window's parts and ports -----------------------------------------------------------
    const TKtmWindowPorts& ports() const { return m_ports; }
    TKtmMessages& messages() const { return m_ports.messages; }
    TKtmWindowLinks& links() { return m_links; }
    /// The window's command table: every tool button and pop-up menu entry, by its action name
    /// ("actMakeNewDim", "miAddNewDim", "actAddEmptyOper" ...).
    TCommandTable& commands();
    /// The table's actions, buttons and pop-up menus the window works with.
    const TKtmActions& actions() const;
    /// Recomputes the enablement of every command from the board's state (whether a board is
    /// shown, which sketch, whether it is a stage board, the last calculation's mode); called after
    /// each change of that state. A command run through the table recomputes it by itself.
    void updateCommands();
    /// The scroll box the board paints on (TVLScrollBox), with the dimension panel.
    TKtmScrollBox* TVLScrollBox() const { return m_scrollBox; }
    /// The blink and board-message timer (KTMTimer).
    TKTMPlatoTimer* KTMTimer() const { return m_timer; }
    /// The operation list (rgOpers) with its tool bar, buttons and commands.
    TKtmOperList& rgOpers() const { return *m_opers; }
    /// The editing of surfaces and dimensions.
    TKtmBoardEditor& editor() const { return *m_editor; }
    /// What the window writes: the tables ("Сохранить"), the pictures, the results document.
    TKtmBoardExport& boardExport() const { return *m_export; }
    TGapBandSetting* gapBandSettingForm() const { return m_gapBandSettingForm; }

    // --- view commands --------------------------------------------------------------------------
    void rgOpersClick();
    void setActionEnableDisableVia_rgOpers();
    void ScaleClick(int tag);
    void Scale_KTM_via_MouseWheel(float factor);
    void actSetCurrentScaleToAllExecute();
    /// F9: the common fit of the board, and with `larger` a sketch it leaves small drawn larger.
    void actKTMScaleToFrameClickExecute(bool larger = true);
    /// The active sketch drawn larger where the common fit leaves its drawing under half the frame.
    void fitSmallSketchLarger();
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
    /// The drawing's accumulated shift by Ctrl+arrow keys (horizontal, vertical).
    QPoint drawingShift() const { return {_HORIZONTAL_MOVE_DRAWING_ON_KTM_, _VERTICAL_MOVE_DRAWING_ON_KTM_}; }
    void RibbonMouseESCapePress(int key);
    void TVLScrollBoxResize();
    void FormShowResize();
    /// The board asks: the blink is stopped and the window closed.
    void StopTimerAndClose();
    /// The board asks: the window shows the board's sketches, `selected` chosen.
    void ShowForm(const std::vector<std::string>& names, int selected, bool modal);
    /// The board asks: the sketch is chosen and the field blinks.
    void SelectOperAndBlink(int operIndex, TTvlLabel* label);
    /// Whether the cursor may be moved by the program on this platform.
    static bool cursorWarpAllowed();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    class BoardHost;
    class GapBandHost;

    TKtmWindowPorts m_ports;
    TKtmWindowLinks m_links;
    std::unique_ptr<TKTMFrame> m_TvlKTM;
    TKTMSettings m_boardSettings;
    TKTMPorts m_boardPorts;
    /// The loaded model the board is rebuilt from.
    TSurfAndCTRdef m_modelDef;
    TarrDimensionSet m_modelDims;
    /// The sketches holding edits not saved into the tables (boardEdited).
    std::set<const TOperFrame*> m_editedSketches;

    // view state
    bool ctrlMouseState = false;  ///< Ctrl was held when a break-band button was pressed
    int _dxy_ = 10;
    int _VERTICAL_MOVE_DRAWING_ON_KTM_ = 0, _HORIZONTAL_MOVE_DRAWING_ON_KTM_ = 0;
    int prevLeft = 0, prevTop = 0, prevWidth = 0, prevHeight = 0;
    QString _Caption;
    int sbQualitySignImage = 60;
    int sbMetrixLoadToTablesTag = 2000;
    /// Break bands on screen, one per kind, over the board's band records.
    std::unique_ptr<TGapBandView> gapBandViews[2];

    // parts
    TKtmOperList* m_opers = nullptr;
    QWidget* pnlManage = nullptr;
    QToolBar* tbarKTMright = nullptr;
    QWidget* pnlSurfAndDims = nullptr;
    QToolBar* tbarSurfAndDims = nullptr;
    TKtmScrollBox* m_scrollBox = nullptr;
    TKTMPlatoTimer* m_timer = nullptr;
    std::unique_ptr<TKtmCommands> m_commands;
    std::unique_ptr<TKtmBoardEditor> m_editor;
    std::unique_ptr<TKtmBoardExport> m_export;
    std::unique_ptr<BoardHost> m_boardHost;
    std::unique_ptr<GapBandHost> m_gapBandHost;
    Ttvl_KTMconfig* configForm = nullptr;
    TGapBandSetting* m_gapBandSettingForm = nullptr;
};

/// Writes the metric file (TIRVELO.KDM) of all sketches (operID -65535) or of the active one:
/// one field line per dimension, heat-treatment and coating dimensions left out. The position of
/// the last sketch written, -1 when there is no board or the file cannot be written.
int MakeMETRIX_KDM_fileForLoadToTables(const TKTMFrame* aKTM, const std::string& FNameDIM, int operID,
                                       TKtmMessages& messages);

}  // namespace tvl
