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

/// The main window's tables as the board window changes them.
class TKtmProgramTables {
public:
    virtual ~TKtmProgramTables() = default;
    /// Undo snapshot of a grid (0 surfaces, 1 drawing, 2 technology, 3 plan).
    virtual void RefreshUndoRedo(int grid) = 0;
    /// The integration model rebuilt from the surfaces and dimensions; negative when its check
    /// failed.
    virtual int ReBuildIntegrationModel(bool showGoodPopUp) = 0;
    /// The tables changed under the grids (the project is modified, the grids are redrawn).
    virtual void tablesChanged() = 0;
    /// Shows the row of a dimension's source (table 1 the part dimensions, 2 the technology; the
    /// core's row key) selected in its table and brings the main window up.
    virtual void showSourceRow(int table, int rowKey) = 0;
    /// The segment ends of a surface from the surfaces table (`GetSurfCoordXY`); false when the
    /// table has none. Read when the table coordinates are allowed.
    virtual bool surfCoord(std::int32_t sID, float& x1, float& y1, float& x2, float& y2) = 0;
};

/// The main window itself, as the board window reaches it.
class TKtmMainWindow {
public:
    virtual ~TKtmMainWindow() = default;
    /// The current value of a project option.
    virtual std::string option(const std::string& key) = 0;
    /// Brings the main window to the front.
    virtual void switchToMainApp() = 0;
    /// The tables' metric import with the board button's tag (2000 the board, negative its
    /// second variant).
    virtual void loadMetrixToTables(int tag) = 0;
    /// The backup copy of the project written before a board is built (`Save_BACKUP_Project`).
    virtual void saveBackup() = 0;
};

/// The CAD link's names and stage files, as the board uses them.
class TKtmCadLink {
public:
    virtual ~TKtmCadLink() = default;
    /// The board's short name of an operation number and the operation part of a drawing name,
    /// as the CAD link names its drawings (TKtmWindowLinks::operationAlias, drawingNamePostfix).
    virtual std::string operationAlias(const std::string& oper) = 0;
    virtual std::string drawingNamePostfix(const std::string& oper) = 0;
    /// True when the stage template's row of a stage index gives an allowance.
    virtual bool isETTlineIsMOonly(int stageIndex) = 0;
    /// Reads the project's stage template as it stands now (option ETPTABLE); read again for each
    /// stage board.
    virtual TKtmStageTemplate loadStageTemplate() = 0;
    /// Makes the stages file `etr` from the run's contour file `from` with the stages up to
    /// `lastStage`; false with the reason when it was not made.
    virtual bool makeStagesFile(const std::string& from, const std::string& etr, int lastStage,
                                std::string& reason) = 0;
};

/// What the board window takes from the main window.
struct TKtmHostLinks {
    TStringGridModel* GSURF = nullptr;
    TStringGridModel* GTKR = nullptr;
    TStringGridModel* GTTR = nullptr;
    TStringGridModel* GPLN = nullptr;
    TTvlModel* model = nullptr;
    /// The program's icon folder ("<program folder>EXT/ICONS/"), where the window's commands take
    /// their icons (TKtmWindowLinks::iconFolder).
    std::string iconFolder;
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
    TKtmBoardHost(TMessageService& messages, TKtmHostLinks links, TKtmProgramTables& tables, TKtmMainWindow& mainWindow,
                  TKtmCadLink& cadLink, TOpenSCADView* view3D);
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
