// board/tvl_ktmplato_host.h: the board window as the main window holds it: made on first use,
// opened on the work folder of the project's last run. This header names no board type, so the
// main window's units can include it beside the model's headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace tvl {

class TMessageService;
class TOpenSCADView;
class TStringGridModel;
class TTvlModel;
class Ttvl_KTMplatoForm;

/// The stage template's grade and allowance of a sketch position (a stage row).
struct TKtmStageTemplate {
    std::function<int(int operInd)> IT;
    std::function<float(int operInd)> Zmin;
};

/// What the board window takes from the main window.
struct TKtmHostLinks {
    TStringGridModel* GSURF = nullptr;
    TStringGridModel* GTKR = nullptr;
    TStringGridModel* GTTR = nullptr;
    TStringGridModel* GPLN = nullptr;
    TTvlModel* model = nullptr;
    std::function<void(int grid)> RefreshUndoRedo;
    std::function<int(bool showGoodPopUp)> ReBuildIntegrationModel;
    /// The tables changed under the grids (the project is modified, the grids are redrawn).
    std::function<void()> tablesChanged;
    std::function<void(int tag)> loadMetrixToTables;
    /// The source row of a dimension shown in the main window's table (TKtmTables::showSourceRow).
    std::function<void(int table, int rowKey)> showSourceRow;
    /// The program's icon folder ("<program folder>EXT/ICONS/"), where the window's commands take
    /// their icons (TKtmWindowLinks::iconFolder).
    std::string iconFolder;
    std::function<std::string(const std::string& key)> option;
    std::function<void()> switchToMainApp;
    /// The backup copy of the project written before a board is built (`Save_BACKUP_Project`).
    std::function<void()> saveBackup;
    /// The segment ends of a surface from the surfaces table (`GetSurfCoordXY`); false when the
    /// table has none. Read when the table coordinates are allowed.
    std::function<bool(std::int32_t sID, float& x1, float& y1, float& x2, float& y2)> surfCoord;
    /// The board's short name of an operation number and the operation part of a drawing name,
    /// as the CAD link names its drawings (TKtmWindowLinks::operationAlias, drawingNamePostfix).
    std::function<std::string(const std::string& oper)> operationAlias;
    std::function<std::string(const std::string& oper)> drawingNamePostfix;
    /// True when the stage template's row of a stage index gives an allowance
    /// (TKtmWindowLinks::isETTlineIsMOonly).
    std::function<bool(int stageIndex)> isETTlineIsMOonly;
    /// Reads the project's stage template as it stands now (option ETPTABLE); read again for each
    /// stage board. None: the stage board's own template values.
    std::function<TKtmStageTemplate()> loadStageTemplate;
    /// Makes the stages file `etr` from the run's contour file `from` with the stages up to
    /// `lastStage`; false with the reason when it was not made. None: no stages file is made.
    std::function<bool(const std::string& from, const std::string& etr, int lastStage, std::string& reason)>
        makeStagesFile;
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
};

class TKtmBoardHost {
public:
    /// `view3D`: the program's 3-D view, which the window's 3-D command hands its chosen entry
    /// (none: the window offers no 3-D view).
    TKtmBoardHost(TMessageService& messages, TKtmHostLinks links, TOpenSCADView* view3D);
    ~TKtmBoardHost();
    TKtmBoardHost(const TKtmBoardHost&) = delete;
    TKtmBoardHost& operator=(const TKtmBoardHost&) = delete;

    /// True when the last run left the contour file its mode names (a board can be built).
    static bool modelFilesExist(const TKtmHostRequest& request);
    /// Builds the board of the work folder and shows the window; false with the reason (shown to
    /// the user by the caller) when there is no board model.
    bool show(const TKtmHostRequest& request, std::string& reason);
    /// The stage board of the last run (calculation mode 5): the stages file is made from the
    /// run's contour file, the board is built in stage mode, the stage board is shown modally
    /// and the window opens on the stage picked there (not shown when none was picked). False
    /// when no board was built; the reason was shown to the user.
    bool showStages(const TKtmHostRequest& request);
    /// The window once it was made (null before).
    Ttvl_KTMplatoForm* window() const;
    QWidget* widget() const;
    /// True when the window holds a built board.
    bool hasBoard() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tvl
