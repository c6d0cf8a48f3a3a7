// exchange/tvl_calc_run.h: one calculation run: check and unload the grids, write the core's input
// files into the work folder, start dimsolv-Q, read back its messages, report and errors, and show
// the first error on its grid cell or the results. The project keeps the runs' state; the main
// window makes the run with its part, the ports of exchange/tvl_calc_ports.h; the run itself holds
// no widgets.
#pragma once

#include "exchange/tvl_core_input.h"
#include "exchange/tvl_core_process.h"
#include "exchange/tvl_core_results.h"
#include "exchange/tvl_calc_ports.h"
#include "exchange/tvl_exchange_data.h"

#include <QString>

#include <string>
#include <vector>

namespace tvl {

class TMessageService;

/// Calculation modes (written as `NORLITH-VX_cmd`).
constexpr int NVX_TIRVELO_CLASSIC = 0, NVX_MAKE_DETAIL_CONTOUR = 1, NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR = 2,
              NVX_MAKE_PLAN_PLN = 3, NVX_LOAD_PLAN_AND_TIRVELO_TTP = 4,
              NVX_UNLOAD_GPLN_TO_PLAN_PLN_AND_RUN_DIMSOLV_FOR_MAKE_ETAPS_PLATO = 5, NVX_CHECK_DETAIL_TOPOLOGY_ONLY = 6,
              NVX_MAKE_DIMCHAIN_DETAIL = 7, NVX_MAKE_ABRIS_PLATO_DETAIL = 101;

/// Run statuses. The core's exit status is 8 bits here: its -13 arrives as 243.
constexpr int dimsolvRetOK = 0;
constexpr int dimsolvRetERROR = 243;
/// The wait ended while the core still ran (cancelled or timed out): no results are read.
constexpr int dimsolvRetSTILL_RUNNING = 259;
/// The core could not be started, or crashed: a failure.
constexpr int dimsolvRetNOT_STARTED = -2;
constexpr int dimsolvRetCRASHED = -3;
/// The run stopped before the core was started.
constexpr int dimsolvRetNOT_RUN = -1;
/// The core could not write its files: no room on the disk, or another write error.
constexpr int dimsolvRetNO_ROOM_TO_WRITE = 5;
constexpr int dimsolvRetWRITE_FAILED = 6;

/// The core program's name in the program folder, and the work folder under the project folder.
inline constexpr const char* kCoreProgram = "dimsolv-Q";
inline constexpr const char* kWorkDirName = "TVLs.tmp/";
inline constexpr const char* kInfoParam = "/INFO";
/// The graph file of the core in the work folder; the graphs per direction append the digit.
inline constexpr const char* kFileGV = "TIRVELO.GV";
/// The longest work folder (bytes, with its trailing "/") that the core takes as its argument.
constexpr int kCoreWorkDirMaxBytes = 130;

/// The state of the calculation runs of one open project: its folders and tables, the mode, the
/// error record and the results of the last run, and the files of the work folder. The project keeps
/// it for as long as the program runs; a run (TCalcRun below) is made over it by the window the run
/// reports to, so the state needs no window and the run is never without one.
class TCalcRunState {
public:
    /// `warnErr` is the project's current error record (`TIRVELOx.WarnErr`).
    TCalcRunState(TMessageService& messages, TWarnErrTIRVELO& warnErr);

    // --- the project and its tables (owned by the caller) ------------------------------------------
    std::string systemDir;    ///< the program folder, with "/"
    std::string projectDir;   ///< the project folder, with "/"
    std::string projectFile;  ///< the project file (its protocol is the name + ".LOG")
    TTKR_TTR* aTKR = nullptr;
    TTKR_TTR* aTTR = nullptr;
    TGridCellMarks* marks = nullptr;
    std::vector<TRootSurface> roots;  ///< `chkRoots_from_tvl_model`
    TCalcModeFunction calcModeFilter;
    QString versionText;  ///< the program's full version text

    // --- run state ---------------------------------------------------------------------------------
    int Last_TVL_CALC_MODE = 0;
    TWarnErrTIRVELO& WarnErr;
    TResultsView results;
    bool NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = false;

    /// The work folder: project folder + "TVLs.tmp/".
    std::string TVLxProjectDir() const { return projectDir + kWorkDirName; }
    /// The dimension model file of the work folder.
    std::string DIMmodelFileName() const;
    /// The rights of a work file: the owner's read and write, and no more for the group and others
    /// than the project file gives them (0666 while the project has no file).
    unsigned workFileMode() const;
    /// Narrows the work folder and its files to the project's rights (see workFileMode).
    void restrictWorkFiles() const;
    void Init_TIRVELO_WorkFiles_Dir();
    void ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    void ClearTIRVELOplnFile();
    /// Records a grid value's error as the current error and marks its cell.
    void SetGridErrorsToTIRVELOx_WarnErr(int indTable, int iErr, int iCol, int iRow, const QString& errText);
    /// Reads the work folder's error file into the current error record; after a run that ended
    /// with errors a missing description is an error of its own. 1 when an error is on record.
    int LoadErrorsOrWarinings(bool afterFailedRun);

private:
    TMessageService& m_msg;
};

/// The steps of the calculation runs of one open project, over its state, reporting through the
/// ports of the window they are run from.
class TCalcRun {
public:
    /// The ports are the window's, made before the run; the state is the project's.
    TCalcRun(const TCalcRunPorts& ports, TCalcRunState& state, TMessageService& messages, CoreProcessPort& process,
             OptionsPort& options);

    TCalcRunState& state() { return m_state; }
    const TCalcRunState& state() const { return m_state; }

    /// One run of modes 0..6; the run status, or -1 when it stopped before the core started.
    int Exec_DIMSOLV_TIRVELOcalc(int iCalc);
    /// Writes the core's input and shows the first bad cell; true when all was written.
    bool MakeTIRVELO_OPT_TKR_TTR(int iCalc, bool TKRonly);
    /// False (with a warning) when the work folder is longer than the core takes.
    bool workDirFitsCore();
    /// False (with the error) when a folder stands at a file name the core writes.
    bool coreOutputsWritable();
    /// Starts the core (with the notice when ShowMsg), appends its messages, reports a failure;
    /// -1 without a start when the work folder is too long for the core.
    int ExecTIRVELOprogram(const QString& ParamInfo, bool ShowMsg);
    /// Starts the core's process and shows its console output; the exit status.
    int ExecDimsolvTVLx(const QString& ParamInfo);
    void Loaad_TIRVELO_REZ_err_To_MTVLmessage();
    /// Loads the report into the results view and the error file into the error record; `failed`
    /// when the run ended with errors.
    void loadRunResults(bool failed);
    /// The steps of a run that the dimension chain shares: no grids unloaded, no input written.
    void prepareChainRun();
    void ClearErrorsRezultsForms();
    void HideLoadDimMetrixAndOpenSCADButtons();
    /// The 3-D model button always; the metrics button unless the option DIM_MAKE is "0".
    void ShowLoadDimMetrixAndOpenSCADButton();
    void ShowDIMSOLVexeGridErrorsOrResults(int iCalc, bool NoAddErrToTVLMessageAreaAgain);
    void ShowGridValueErrorOnTVLMessageArea(int indTable);
    void PopUpLastDIMSOLV_exeError();
    /// The information run of the about box: the lines the core left in its message file.
    QStringList RunInfo();

private:
    /// A line for the message area (and for the lines collected by `RunInfo`).
    void appendMessage(const QString& line, bool red);

    TCalcRunPorts m_ports;
    TCalcRunState& m_state;
    QStringList* m_collected = nullptr;
    TMessageService& m_msg;
    CoreProcessPort& m_process;
    OptionsPort& m_options;
};

}  // namespace tvl
