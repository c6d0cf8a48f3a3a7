// exchange/tvl_calc_ports.h: what the calculation runs and commands need of the main window, one
// small port per role: the grids and pages, the results page with the message area, the board, the
// CAD link with the drafting board, and the design dimension chain. Every step is pure: whoever
// makes a run or the commands implements each, so no step is skipped by a forgotten override.
#pragma once

#include "ctrfile/tvl_ctrfile.h"
#include "exchange/tvl_planet.h"
#include "exchange/tvl_ttp_classic.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace tvl {

/// Edit modes of the board.
enum class TKtmMode { ktm_Opers_ReadWrite, ktm_Opers_ReadOnly, ktm_ETAPS_MODE_RW };

/// The grids and pages of the main window.
class CalcGridsPort {
public:
    virtual ~CalcGridsPort() = default;
    /// The run's step that brings the options up to date before the grids are unloaded; the option
    /// controls and the modules' states write into the options table as they change, so nothing is
    /// left for it to collect.
    virtual void DownLoad_All_Options() = 0;
    /// Unloads the grids into the tables, with the model checks; false when the model cannot be
    /// calculated.
    virtual bool DownLoadGridsAndOptionsToTIRVELOx() = 0;
    /// Table index of the model's last error (0..3 show that grid), or -1.
    virtual int lastModelErrorTable() = 0;
    virtual void ShowTKR() = 0;
    virtual void ShowGridTable(int indTable) = 0;
    /// Selects a cell of the grid shown; a column or row of 0 selects the whole row or column.
    virtual void selectCell(int col, int row) = 0;
    virtual void markProjectEdited() = 0;
    /// Whether the surfaces' table coordinates are locked (`IsUseProjectXYcoordLOCK`).
    virtual bool IsUseProjectXYcoordLOCK() = 0;
    /// Dimension names of the dimension file into column 0 of the technology grid.
    virtual void LoadDIMnamesIn0columnGTTR(const std::string& dimFile) = 0;
    /// The technology grid from aTTR, with its undo points and the technology page shown.
    virtual void loadTechnologyGrid() = 0;
    /// Records the technology grid in its undo history.
    virtual void RefreshUndoRedo_GTTR() = 0;
    /// Column 0 of the technology grid: each tag without its direction digit.
    virtual void tagsToColumn0() = 0;
    /// The plan grid (30 columns) as the main window holds it, its undo system (none: not
    /// switched off while the grid is filled), its display after a change and its page.
    virtual TPlanGrid& planGrid() = 0;
    virtual PlanGridUndoPort* planGridUndo() = 0;
    virtual void planGridChanged() = 0;
    virtual void showPlanPage() = 0;
    /// Surfaces with usable table coordinates (`MakeSurfCoordXYarr`), after unloading the surfaces grid.
    virtual int MakeSurfCoordXYarr() = 0;
};

/// The results page, the message area and the window around them.
class CalcResultsPort {
public:
    virtual ~CalcResultsPort() = default;
    virtual bool isResultsPageShown() = 0;
    virtual void showResultsPage() = 0;
    virtual void statusBar(const QString& text) = 0;
    virtual void bringToFront() = 0;
    /// Message area: cleared, appended to (red for errors).
    virtual void ClearTVLMessage() = 0;
    virtual void appendMessage(const QString& line, bool red) = 0;
    /// The stage-template form's text field (errors of table 4).
    virtual void showStageTemplateError(const QString& text) = 0;
    /// Results view and its page.
    virtual void clearResultsView() = 0;
    virtual void resultsViewChanged() = 0;
    virtual void setResultButtonsVisible(bool openScad, bool metrics) = 0;
    virtual void RefreshAndCompareRezults() = 0;
    virtual void enableCompareRezults() = 0;
    virtual void ShowRezultsOrPlatoNVX(int mode) = 0;
    /// Deletes the project's previous results document.
    virtual void ErasePreviosRezultMSWord97_2003file() = 0;
    /// The CAD drawing command enabled after a sketch run.
    virtual void enableMakeDWG() = 0;
    /// The transfer dialog of the TTP import.
    virtual TTPTransferChoice askTTPTransfer(const QString& caption, const QString& question,
                                             const QStringList& choices) = 0;
    /// Called between the steps of a run: the window handles what waits meanwhile (painting,
    /// timers; the user's input waits for the run's end), so it never stops answering for long.
    virtual void letWindowAnswer() = 0;
};

/// The board built from the run's model files.
class CalcBoardPort {
public:
    virtual ~CalcBoardPort() = default;
    virtual bool IsTirveloKTMplatoExists() = 0;
    /// The board holds work of the user in this project that a run would drop: the user has had
    /// it open since it was built. A board nobody opened holds only what the run remakes.
    virtual bool boardHoldsUsersWork() = 0;
    /// Builds the board from the models of the run; false when that failed.
    virtual bool LoadAllModelsAndMakePlatoKTM(bool withContour, TKtmMode mode) = 0;
    virtual void DestroyTirveloKTMplato() = 0;
    virtual void ClearAllArrays_PLATONVX() = 0;
};

/// The CAD link's model files, the drawing normaliser with the drafting board, and the stage
/// template.
class CalcDraftingPort {
public:
    virtual ~CalcDraftingPort() = default;
    /// Prepares "TIRVELO.CTR" of the work folder for the drawing: segments without a contour take
    /// the coordinates of their surfaces from the surfaces table (a file that cannot be repaired is
    /// reported).
    virtual void PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords() = 0;
    /// Runs the drawing normaliser on a contour file, puts its answer in place of "TIRVELO.CTR" of
    /// the work folder and offers the normalised drawing to the drafting board (`GeomModel_Scale`):
    /// 0 when the normalised drawing is in place (whether or not the user took it to the board),
    /// else not 0 (the normaliser made no answer, or it could not be put in place).
    virtual int GeomModel_Scale(const std::string& fileName) = 0;
    /// Stage template of the option ETPTABLE into the program's table; an empty option takes the
    /// built-in template's text.
    virtual void LoadETTtablefromETPString() = 0;
    /// Topology of the contour file; 0 when good, else the error text.
    virtual int Check_Detail_Topology(bool withContour, bool withCoords, QString& err) = 0;
    /// Elevation check of the surfaces against the dimension file: -1 nothing, 0 good, >0 a core row.
    virtual int Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM() = 0;
};

/// The design dimension chain, computed in the main program.
class CalcChainPort {
public:
    virtual ~CalcChainPort() = default;
    /// Saves the surfaces and drawing grids as a project copy.
    virtual void Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName) = 0;
    /// Runs the design dimension chain on the project copy; below -65535 it failed.
    virtual int MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text) = 0;
    virtual void MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName) = 0;
    /// The chain's error code and the text of its last error list.
    virtual QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() = 0;
    virtual QString getLAST_ERR_LIST() = 0;
    /// Writes the chain's report file.
    virtual void MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text) = 0;
};

/// The ports of a run.
struct TCalcRunPorts {
    CalcGridsPort& grids;
    CalcResultsPort& results;
    CalcBoardPort& board;
    CalcDraftingPort& drafting;
};

/// The ports of the commands: those of a run and the design chain's.
struct TCalcCommandPorts {
    CalcGridsPort& grids;
    CalcResultsPort& results;
    CalcBoardPort& board;
    CalcDraftingPort& drafting;
    CalcChainPort& chain;
    TCalcRunPorts run() const { return {grids, results, board, drafting}; }
};

}  // namespace tvl
