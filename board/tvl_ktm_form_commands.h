// board/tvl_ktm_form_commands.h: the board window's command table: every tool button and pop-up
// menu entry of the window is one command (its action name, caption, hint, icon, tool bar or menu,
// what it runs and when it is enabled), and the actions, buttons and menus the window works with.
#pragma once

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace tvl {

class TCommandTable;
class Ttvl_KTMplatoForm;

/// The command table's actions of the tool-bar commands and of the field commands that work on
/// the active field, the board tool bar's buttons of some of them, and the pop-up menus.
struct TKtmActions {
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
    QMenu* puSurfEditMenu = nullptr;
    QMenu* puDimEditMenu = nullptr;
    QMenu* puOpersMenu = nullptr;
};

/// The tool bars the window has placed, on which the commands go.
struct TKtmToolBars {
    QToolBar* tbarKTMright = nullptr;
    QToolBar* tbarSurfAndDims = nullptr;
    QToolBar* tbOpersTools = nullptr;
};

class TKtmCommands {
public:
    /// Builds the table of the window's commands on its tool bars and pop-up menus (made here).
    TKtmCommands(Ttvl_KTMplatoForm& form, const TKtmToolBars& bars);
    TKtmCommands(const TKtmCommands&) = delete;
    TKtmCommands& operator=(const TKtmCommands&) = delete;

    TCommandTable& table() const { return *m_table; }
    const TKtmActions& actions() const { return m_actions; }
    /// Recomputes every command's enablement from the board's state.
    void update();

private:
    /// An operation sketch (not the drawing) is shown.
    static bool operationSketchShown(const Ttvl_KTMplatoForm& f);
    /// The board is a stage board (its dimensions are not edited).
    static bool stageBoardShown(const Ttvl_KTMplatoForm& f);
    /// The 3D view is offered for the last calculation's mode.
    static bool openSCADOffered(Ttvl_KTMplatoForm& f);

    TCommandTable* m_table = nullptr;
    TKtmActions m_actions;
};

}  // namespace tvl
