// exchange/tvl_calc_commands.h: the calculation commands of the main window, one per mode: each
// prepares what its mode needs, hands over to the common run and goes on with the steps of its
// mode (board, stage plan, import of the generated technology table, topology check). What the
// commands need of the board, the CAD link and the drafting board comes through CalcCommandsHost.
#pragma once

#include "exchange/tvl_calc_run.h"
#include "exchange/tvl_planet.h"
#include "exchange/tvl_ttp_classic.h"
#include "model/tvl_model.h"

#include <QString>

namespace tvl {

/// Edit modes of the board.
enum class TKtmMode { ktm_Opers_ReadWrite, ktm_Opers_ReadOnly, ktm_ETAPS_MODE_RW };

/// What the commands need of the main window beyond the common run.
class CalcCommandsHost : public CalcRunHost {
public:
    // --- board ---------------------------------------------------------------------------------
    virtual bool IsTirveloKTMplatoExists() { return false; }
    /// Builds the board from the models of the run; false when that failed.
    virtual bool LoadAllModelsAndMakePlatoKTM(bool /*withContour*/, TKtmMode /*mode*/) { return true; }
    // --- check boxes and locks of the main window -----------------------------------------------
    virtual bool cbNotShowKTMafterCLASSIC() { return false; }
    virtual bool cbTOPOLOGY_CONTROL() { return false; }
    virtual bool CBIMPORTTTR() { return false; }
    virtual void setCBIMPORTTTR(bool) {}
    virtual bool CBBIEN() { return false; }
    virtual void setCBBIEN(bool) {}
    virtual bool CBContourAsList() { return false; }
    virtual bool CBDim_Make() { return false; }
    virtual void setCBDim_Make(bool) {}
    virtual bool IsUseProjectXYcoordLOCK() { return false; }
    virtual void enableMakeDWG() {}
    virtual void markProjectEdited() {}
    // --- grids -----------------------------------------------------------------------------------
    /// Dimension names of the dimension file into column 0 of the technology grid.
    virtual void LoadDIMnamesIn0columnGTTR(const std::string& /*dimFile*/) {}
    /// The technology grid from aTTR, with its undo points and the technology page shown.
    virtual void loadTechnologyGrid() {}
    /// Records the technology grid in its undo history.
    virtual void RefreshUndoRedo_GTTR() {}
    /// Column 0 of the technology grid: each tag without its direction digit.
    virtual void tagsToColumn0() {}
    /// The plan grid (30 columns) as the main window holds it, and its display after a change.
    virtual TPlanGrid& planGrid() = 0;
    /// The plan grid's undo system (none: not switched off while the grid is filled).
    virtual PlanGridUndoPort* planGridUndo() { return nullptr; }
    virtual void planGridChanged() {}
    virtual void showPlanPage() {}
    /// The transfer dialog of the TTP import.
    virtual TTPTransferChoice askTTPTransfer(const QString&, const QString&, const QStringList&)
    {
        return TTPTransferChoice::no;
    }
    // --- CAD link and drafting board -------------------------------------------------------------
    /// Prepares "TIRVELO.CTR" of the work folder for the drawing.
    virtual void PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords() {}
    /// Runs the drawing normaliser on a contour file; the name of its output file.
    virtual std::string PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(const std::string& /*fileName*/)
    {
        return {};
    }
    /// Rebuilds the contour file from the normaliser's text file.
    virtual void LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(
        const std::string& /*txtFile*/, const std::string& /*ctrFile*/)
    {
    }
    /// Drafting board: cleared (true when it was), linked to the normaliser, stretch box ticked.
    virtual bool pupClearAllClick() { return false; }
    virtual void setZororaHardLINKfor_OVEK_RaduVeriz() {}
    virtual void setZororaStretchBox(bool) {}
    /// Whether the board's mode allows an outline and no unsaved board data would be lost.
    virtual bool _check_mode_for_Abris() { return true; }
    virtual bool _check_PLATO_status_to_Prevent_Loose_Data() { return true; }
    virtual void showSurfacesPage() {}
    /// Writes the surfaces table as a contour file; the number of lines written.
    virtual int ExportSURF_table_To_CTR_file(const std::string& /*fileName*/) { return 0; }
    /// The part's segments of a contour file (at most 300).
    virtual std::vector<TCTRline> Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(const std::string& /*ctrFile*/)
    {
        return {};
    }
    /// The new coordinates of the segments into the surfaces grid.
    virtual void copyCoordinatesToSurfacesGrid(const std::vector<TCTRline>& /*segments*/) {}
    /// Drafting board: one segment added, the pending set normalised and the board rebuilt.
    virtual void AddCTRlineToZororaSet(const TCTRline& /*segment*/) {}
    virtual void Prepare_NormalizeCTRviaMinZORORAcell() {}
    virtual void RebuildCTRlineToZororaSet(bool) {}
    /// Stage template of the option ETPTABLE into its table.
    virtual void LoadETTtablefromETPString() {}
    /// Surfaces with usable table coordinates (`MakeSurfCoordXYarr`), after unloading the surfaces grid.
    virtual int MakeSurfCoordXYarr() { return 0; }
    // --- dimension chains --------------------------------------------------------------------------
    /// Saves the surfaces and drawing grids as a project copy.
    virtual void Save_SURF_TKR_Grids_To_TVLq(const std::string& /*fileName*/) {}
    /// Runs the design dimension chain on the project copy; below -65535 it failed.
    virtual int MakeDimsChainTIRVELO_TVLQ(const std::string& /*fileName*/, QString& /*text*/) { return 0; }
    virtual void MakeDimsChainTIRVELO_ERRORs_File(const std::string& /*fileName*/) {}
    /// The chain's error code and the text of its last error list.
    virtual QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() { return {}; }
    virtual QString getLAST_ERR_LIST() { return {}; }
    /// Writes the chain's report file.
    virtual void MakeDimsChainTIRVELO_REZULTs_File(const std::string& /*fileName*/, const QString& /*text*/) {}
    virtual void showResultsPage() {}
    /// Topology of the contour file; 0 when good, else the error text.
    virtual int Check_Detail_Topology(bool /*withContour*/, bool /*withCoords*/, QString& /*err*/) { return 0; }
    /// Elevation check of the surfaces against the dimension file: -1 nothing, 0 good, >0 a core row.
    virtual int Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM() { return -1; }
};

/// The commands of the calculation modes.
class TCalcCommands {
public:
    TCalcCommands(CalcCommandsHost& host, TCalcRun& run, TMessageService& messages, OptionsPort& options,
                  TPlanTable& plan);

    /// Each returns the run status, or -1 when the command ended before or without a run.
    int MakeCalc_0_Execute();
    int MakeCalc_1_Execute();
    int MakeCalc_2_Execute();
    int MakeCalc_3_Execute();
    int MakeCalc_4_Execute();
    int MakeCalc_5_Execute();
    /// `announce` when the user chose the command itself (announcement and summary shown).
    int MakeCalc_6_Execute(bool announce);
    /// The design dimension chain (no core run); its result code.
    int MakeCalc_DimChainExecute();
    /// Normalises a contour file into the work folder's "TIRVELO.CTR" and offers it to the drafting
    /// board: 0 when the normalised drawing is in place (whether or not the user took it to the
    /// board), -1 when the normaliser made no output or it could not be copied.
    int GeomModel_Scale(const std::string& fileName);
    /// Normalises the part drawn from the surfaces table (command of the surfaces page).
    void M_RaduVerizClick();

    /// Asks before a calculation would drop the board's unsaved content; true to go on.
    bool boardGuard(int number);
    /// Imports "TIRVELO.TTP" into the technology grid (classic or stage-plan form).
    bool ImportTTP(bool planMode);
    bool ImportTTPformDimsolvCLASSICToTirvelo() { return ImportTTP(false); }
    void ImportTTPformDimsolvPLNToTirvelo() { ImportTTP(true); }

private:
    int contourMode(int mode);
    /// Unloads the plan grid and writes the plan file for modes 4 and 5; false (warned) when not.
    bool unloadAndWritePlan();

    CalcCommandsHost& m_host;
    TCalcRun& m_run;
    TMessageService& m_msg;
    OptionsPort& m_options;
    TPlanTable& m_plan;
};

}  // namespace tvl
