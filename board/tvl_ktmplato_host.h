// board/tvl_ktmplato_host.h: the board window as the main window holds it: made on first use,
// opened on the work folder of the project's last run. This header names no board type, so the
// main window's units can include it beside the model's headers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "board/tvl_ktm_program.h"

class QWidget;

namespace tvl {

class TZororaContourPort;
class TMessageService;
class TNvxPlato;
class TOpenSCADView;
class TStringGridModel;
class TModelSurfaces;
class Ttvl_KTMplatoForm;

/// What the board window takes from the main window.
struct TKtmHostLinks {
    TStringGridModel* GSURF = nullptr;
    TStringGridModel* GTKR = nullptr;
    TStringGridModel* GTTR = nullptr;
    TStringGridModel* GPLN = nullptr;
    TModelSurfaces* surfaces = nullptr;
    /// The program's icon folder ("<program folder>EXT/ICONS/"), where the window's commands take
    /// their icons (TKtmWindowLinks::iconFolder).
    std::string iconFolder;
    /// The drafting board that the load feeds with the part's contour (none: not fed).
    TZororaContourPort* draftingBoard = nullptr;
};

/// What the board is opened on.
struct TKtmHostRequest {
    std::string projectDir;  ///< with a trailing "/"
    std::string rootFileName;
    int lastCalcMode = 0;
    bool contourMakeOption = false;
    /// The model configuration forbids the surfaces table's coordinates (`LOCK_XY`): the board
    /// takes the coordinates of the contour file.
    bool useProjectXYcoordLock = true;
    /// The options model's switch of the calculation commands (`TCalcSwitch::NotShowKTMafterCLASSIC`):
    /// after a classic run (mode 0) the board is built but its window is not shown.
    bool boardHiddenAfterClassicRun = false;
};

class TKtmBoardHost {
public:
    /// `view3D`: the program's 3-D view, which the window's 3-D command hands its chosen entry
    /// (none: the window offers no 3-D view).
    TKtmBoardHost(TMessageService& messages, TKtmHostLinks links, TKtmProgramTables& tables, TKtmMainWindow& mainWindow,
                  TKtmCadNames& names, TKtmStageFiles& stageFiles, TOpenSCADView* view3D);
    ~TKtmBoardHost();
    TKtmBoardHost(const TKtmBoardHost&) = delete;
    TKtmBoardHost& operator=(const TKtmBoardHost&) = delete;

    /// True when the last run left the contour file its mode names (a board can be built).
    static bool modelFilesExist(const TKtmHostRequest& request);
    /// The board's load sequence in the operations mode: the contour and dimension files that
    /// changed since the last load are read into the program's one model, the board is built and
    /// the window shown. False when no board was built; the load has told the user why (`reason`
    /// is left empty, for the callers that show a reason of their own).
    bool show(const TKtmHostRequest& request, std::string& reason);
    /// The stage board of the last run (calculation mode 5): the stages file is made from the
    /// run's contour file, the board is built in stage mode, the stage board is shown modally
    /// and the window opens on the stage picked there (not shown when none was picked). After a
    /// classic run with the switch `boardHiddenAfterClassicRun` on, the board is built and neither
    /// board is shown. False when no board was built; the reason was shown to the user.
    bool showStages(const TKtmHostRequest& request);
    /// The plato of the main window over the program's one model of the contour and dimension
    /// files (the model the board is built from).
    TNvxPlato& plato();
    /// Before a calculation run: the plato's shapes and the model are emptied (the file times
    /// stay, an emptied model is read again at the next load).
    void ClearAllArrays_PLATONVX();
    /// Called after every load of the model files and after a clear.
    void setPlatoLoaded(std::function<void()> loaded);
    /// The window once it was made (null before).
    Ttvl_KTMplatoForm* window() const;
    QWidget* widget() const;
    /// True when the window holds a built board.
    bool hasBoard() const;
    /// True when the window holds a board with edits of the user not yet saved into the tables.
    bool holdsUnsavedWork() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tvl
