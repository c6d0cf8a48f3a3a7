// board/tvl_ktm_program.h: what the board window and its host ask of the rest of the program, one
// small port per role; the main window's board module implements them, tests fake them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "exchange/tnvx_colorgamma.h"

namespace tvl {

/// The stage template's grade and allowance of a sketch position (a stage row).
struct TKtmStageTemplate {
    std::function<int(int operInd)> IT;
    std::function<float(int operInd)> Zmin;
};

/// Where the board's colours, entity sizes and the two drawing switches are kept: the project's
/// options hold the one copy, which a project save writes and a project load sets.
class TKtmColorStore {
public:
    virtual ~TKtmColorStore() = default;
    /// The colours, sizes and switches as the project's options hold them now.
    virtual TKtmColorState boardColors() = 0;
    /// The configuration dialog's OK: they become the project's (its options take them at once).
    virtual void setBoardColors(const TKtmColorState& colors) = 0;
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

/// The project's stage plan, as the board window's stage export changes it.
class TKtmStagePlan {
public:
    virtual ~TKtmStagePlan() = default;
    /// The stage export into the plan grid (stage index, the stage column's items: surface,
    /// grade, allowance); false when the plan is not available (the user is told).
    virtual bool exportStageColumn(int stage, const std::vector<std::tuple<int, int, float>>& items, bool blank) = 0;
    /// getZAG_IT of the stage plan: the blank grade of a surface, -10000 when none.
    virtual int getZAG_IT(int surf) = 0;
};

/// The main window itself, as the board window reaches it.
class TKtmMainWindow : public TKtmColorStore {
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

/// The CAD link's names of operations and drawings and its stage template, as the board window
/// shows them.
class TKtmCadNames {
public:
    virtual ~TKtmCadNames() = default;
    /// The board's short name of an operation number ("Чертеж", "0010", "0010K") and the
    /// operation part of a drawing name ("" for the drawing, "_0010", "_0010K"), as the CAD link
    /// names its drawings; the sketch pictures are named so.
    virtual std::string operationAlias(const std::string& oper) = 0;
    virtual std::string drawingNamePostfix(const std::string& oper) = 0;
    /// True when the stage template's row of a stage index gives an allowance.
    virtual bool isETTlineIsMOonly(int stageIndex) = 0;
};

/// The CAD link's stage template and stages file, as the stage board is built from them.
class TKtmStageFiles {
public:
    virtual ~TKtmStageFiles() = default;
    /// Reads the project's stage template as it stands now (option ETPTABLE); read again for each
    /// stage board.
    virtual TKtmStageTemplate loadStageTemplate() = 0;
    /// Makes the stages file `etr` from the run's contour file `from` with the stages up to
    /// `lastStage`; false with the reason when it was not made.
    virtual bool makeStagesFile(const std::string& from, const std::string& etr, int lastStage,
                                std::string& reason) = 0;
};

}  // namespace tvl
