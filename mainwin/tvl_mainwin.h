// mainwin/tvl_mainwin.h: the main window's logic without widgets: the open project (record,
// options, model, the four table grids with their undo histories), the tables-into-grids load,
// the project lifecycle (start project, open, load, save, save as, recent list, modified flag)
// and the exit sequence. The window talks to it through TMainWinPorts; tests use fakes.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "exchange/tnvx_colorgamma.h"
#include "exchange/tvl_calc_run.h"
#include "exchange/tvl_core_process.h"
#include "exchange/tvl_exchange_data.h"
#include "exchange/tvl_modelconfig.h"
#include "exchange/tvl_options.h"
#include "exchange/tvl_planet.h"
#include "mainwin/tvl_grid_columns.h"
#include "mainwin/tvl_project_folders.h"
#include "mainwin/tvl_project_lock.h"
#include "mainwin/tvl_project_workfiles.h"
#include "mainwin/tvl_recent_projects.h"
#include "model/tvl_data_grid.h"
#include "model/tvl_model.h"
#include "gridsvc/componentscommfunc.h"
#include "gridsvc/tvl_gridundo.h"
#include "servicebase/tvl_inifile.h"

#include <QString>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class TMessageService;

/// The caption of the program's windows and messages.
inline const QString kTvlCaption = QStringLiteral("«A'TIRVELO-Норлит ВХ»");
inline const QString kTvlShortCaption = QStringLiteral("A'TIRVELO");

/// Page indices of the main window.
constexpr int indPageSURF = 0, indPageTKR = 1, indPageTTR = 2, indPagePLN = 3, indPageREZ = 4, indPageTVLOptions = 5,
              indPageNVXOptions = 6, indPagePlato = 7;
constexpr int kMainPageCount = 8;
/// The names of the four table grids in page order (their columns: mainwin/tvl_grid_columns.h).
inline constexpr std::array<std::string_view, kMainGridCount> kGridNames{"GSURF", "GTKR", "GTTR", "GPLN"};

/// Default of the numeric test of a cell: a text that is not a number never counts as zero.
constexpr double NO_VALID_VALUE = -999999999.0;

/// Result codes of the yes/no/cancel questions.
constexpr int kAnswerCancel = mr::Cancel, kAnswerYes = mr::Yes, kAnswerNo = mr::No;

// --- tables into grids ---------------------------------------------------------------------------
/// The trimmed text, or empty when it reads as the number 0.
std::string ReplaceDigitalZerrobyBlank(std::string_view sVal);
/// The undo/redo slot of a grid by its name: GSURF 0, GTKR 1, GTTR 2, GPLN 3, else -1.
int getUndoRedoIndexViaGrid(std::string_view gridName);
/// The one numbering of column 0, after a load and after rows were inserted or deleted: a
/// commented row ("*") keeps its mark, a row marked as added ("+" in the cell) gets "+" and its
/// index, any other row its index; in the technology grid (`technology`) such a row keeps its
/// text unless the cell is empty.
void GridNumeringFirstColsRow(TStringGridModel& grid, bool technology = false);

// --- what the controller asks of the window, one port per role ------------------------------------
// The window implements them and hands them in when it makes the controller; tests give fakes.

/// The file dialogs of the project commands.
class TProjectDialogPort {
public:
    virtual ~TProjectDialogPort() = default;
    /// The open dialog: the chosen file, or empty.
    virtual QString askOpenName(const QString& dir, bool oldFormat) = 0;
    /// The save dialog: the chosen file, or empty.
    virtual QString askSaveName(const QString& dir, const QString& rootName) = 0;
};

/// The window showing the open project.
class TProjectViewPort {
public:
    virtual ~TProjectViewPort() = default;
    virtual void setCaption(const QString& caption) = 0;
    /// Shows a page of the page control.
    virtual void showPage(int page) = 0;
    /// The grids' content changed as a whole.
    virtual void gridsReloaded() = 0;
    /// Empties the message area and the results view.
    virtual void clearMessages() = 0;
    /// The recent list changed (seven names, empty ones hidden).
    virtual void recentChanged(const std::vector<std::string>& names) = 0;
    /// The results view: the text appended to it, or the text in place of its content.
    virtual void appendResults(const QString& text) = 0;
    virtual void setResults(const QString& text) = 0;
    /// A project is being read: step `done` of `total`, reading `what`; (0, 0, "") when it is over.
    virtual void loadProgress(int done, int total, const QString& what) = 0;
    /// Ends the program with the exit code.
    virtual void endProgram(int exitCode) = 0;
};

/// What the window keeps in the project file besides the tables and options: the grids' column
/// widths, the documents kept with the project (repository, saved results, the notes' picture) and
/// the per-operation calculation modes.
class TProjectFilePort {
public:
    virtual ~TProjectFilePort() = default;
    /// Into the project file being written.
    virtual void saveWithProject(TIniFile& ini) = 0;
    /// From the project file just read.
    virtual void readWithProject(const TIniFile& ini) = 0;
};

/// The option controls of the window's pages.
class TOptionControlsPort {
public:
    virtual ~TOptionControlsPort() = default;
    /// The options table into the option controls (after a project was read).
    virtual void optionsToControls() = 0;
    /// Checks the tables before a save (a duplicate surface number stops it with a message).
    virtual bool checkBeforeSave() = 0;
    /// The model-configuration command, run after the model's errors were shown.
    virtual void modelConfig() = 0;
    /// The contour-0 field and the surface-list field of the option pages.
    virtual void contourSeq0Field(const QString& text) = 0;
    virtual void surfListField(const QString& text) = 0;
};

/// The project's CAD drawings.
class TCadFilesPort {
public:
    virtual ~TCadFilesPort() = default;
    /// Puts the backup of the CAD drawing last prepared in order (exit, open, new, save as).
    virtual void tidyDrawingBackup() = 0;
    /// Whether a CAD program of the chosen kind runs, or a window shows a CAD drawing (the CAD
    /// link's process probes); true leaves the drawing backups as they are.
    virtual bool cadRunning() = 0;
    /// Save as under another name: offers the project's CAD drawings for copying to the new
    /// project (both names without extension); mr::Cancel stops the save.
    virtual int copyProjectCADfiles(const std::string& oldRoot, const std::string& newRoot) = 0;
};

/// The controller's ports, all given when it is made.
struct TMainWinPorts {
    TProjectDialogPort& dialogs;
    TProjectViewPort& view;
    TProjectFilePort& projectFile;
    TOptionControlsPort& optionControls;
    TCadFilesPort& cadFiles;
};

/// Whether a sample project's CAD drawing goes with its copy.
enum class TSampleDrawing { none, copy, copyWhenPresent };

/// The open project and the main window's commands on it.
class TMainWinController {
public:
    /// `systemDir` is the program folder with a trailing "/"; `prm` the recent-projects file (may
    /// be null: then the list is not kept and adding to it reports an error).
    TMainWinController(TMessageService& messages, std::string systemDir, TIniFile* prm, TMainWinPorts ports);
    ~TMainWinController();
    TMainWinController(const TMainWinController&) = delete;
    TMainWinController& operator=(const TMainWinController&) = delete;

    // --- the services of the open project, for the window's modules -----------------------------
    TMessageService& messages() { return m_messages; }
    /// The window's ports, given at construction.
    const TMainWinPorts& ports() const { return m_ports; }
    /// The open project's file, root name and folder, and the program folder.
    const TProjectNames& names() const { return m_names; }
    /// The folder settings (new projects, projects) and where the open and save dialogs start.
    TProjectFolders& folders() { return m_folders; }
    /// The project's work folder (the runs' exchange files) and its backup copy.
    TProjectWorkFiles& workFiles() { return m_workFiles; }
    /// The warning or error the last run or the cell check left for the grids (cleared with `clear()`).
    TWarnErrTIRVELO& lastWarning() { return TIRVELOx.WarnErr; }
    TKtmColorState& colors() { return m_colors; }
    TOptionsTable& options() { return m_options; }
    TModelConfig& locks() { return m_locks; }
    /// The processing-stage plan of the project (its grid is GPLN); read and written with the project.
    TPlanTable& plan() { return m_plan; }
    TTvlModel& model() { return m_model; }
    /// The cells of a table grid (0..kMainGridCount-1, page order).
    TStringGridModel& gridCells(int index) { return m_gridCells[std::size_t(index)]; }
    TGridUndoRedoContainer& undo() { return m_undo; }
    QtCoreProcess& coreProcess() { return m_coreProcess; }
    TOptionsTablePort& optionsPort() { return m_optionsPort; }
    /// The state of the project's calculation runs (work files, last mode, results); the runs are the window's.
    TCalcRunState& calc() { return m_calc; }

    /// The undo and redo commands the grids' histories enable.
    void setUndoActions(ActionPort* undoAction, ActionPort* redoAction)
    {
        actionUndo = undoAction;
        actionRedo = redoAction;
    }
    /// Starts the undo history of a grid.
    void addUndoHistory(int index)
    {
        m_undo.AddTIRVELOGridToUndoRedoSystemContainer(index, grid(index), actionUndo, actionRedo);
    }

    /// The project has unsaved changes.
    bool projectModified() const { return GRIDEDITFLAG; }
    void setGRIDEDITFLAG_ON() { GRIDEDITFLAG = true; }
    void setGRIDEDITFLAG_OFF() { GRIDEDITFLAG = false; }

    TStringGrid& grid(int index) { return *grids[std::size_t(index)]; }

    /// Fills a grid from a grid table (866 to UTF-8, zeros blanked), keeping the undo history
    /// consistent: frozen keeps it, otherwise the loaded content starts a new one.
    void LoadTABLEtoGrid(TStringGrid& TABLEGrid, const TTKR_TTR& arrTable, bool FreezeGridUndoRedo);

    // --- project lifecycle -------------------------------------------------------------------------
    int AskSavePreviosProject();
    void CreateNewTVLxOrTVLtProject();
    /// False when the template could not be read (then the error-table message 1 was shown).
    bool CreateStartPureTVLxOrTVLtProject(const std::string& TVLxTVLtNewName);
    std::string SetTVLxOrTVLtName(const std::string& TVLxName);
    /// Shows the drawing table's page and puts the project file into the caption.
    void SetTVLxOrTVLtProject();
    /// Reads `FileNameToLoad` as the project `ProjectFileName` (empty: the same file). A file that
    /// cannot be a project is refused with the reason before anything is changed.
    int ReadExistTVLxOrTVLtToTIRVELOx(const std::string& FileNameToLoad, const std::string& ProjectFileName = {});
    bool OpenTVLxOrTVLtProject(std::string TVLxName, bool OnClickOpen, const QString& sDir = {},
                               bool OLD_TVLt_MODE = false);
    bool LoadTVLxOrTVLtProjectFile(const std::string& TVLxName);
    /// 0 saved, -1 not saved.
    int SaveTVLxOrTVLtProject(bool flSaveAs = false);
    void DownLoadGridsToTables();
    /// Writes the project file in one replacement: made whole in memory from the file as it stands,
    /// written beside it, flushed and renamed over it, the previous version kept as ".BAK". 0 saved;
    /// else the old file is untouched and the user was told why.
    int SaveTIRVELOxToTVLxOrTVLtProjectFile(bool flSaveAs);
    void SaveAsTVLxOrTVLtProject();
    /// The stage plan grid into the plan table, and the table into the plan section at the end of
    /// the project file's content.
    void SaveTVLtPLN(TIniFile& project);
    /// The plan table into the stage plan grid (a new undo history starts).
    void LoadArrPLNtoGridPLN();
    /// The stage plan grid as the plan routines take it.
    TPlanGrid planGrid() const;

    /// The question asked when the open project's file changed on disk while the window was not
    /// active: another window of the program that has it open, or else the CAD side.
    QString projectChangedQuestion() const;

    /// Writes the grids into "AUTOSAVE.<name>" in the work folder; the modified flag stays.
    void Save_BACKUP_Project();
    void SetPreviosProjectFileSubMenus();

    /// The project named on the command line, at first show: none gives a start project; a
    /// ".TVLq"/".TVLt" name is opened (a missing one becomes a start project under that name);
    /// any other name is refused with a warning and false is returned (the program then ends).
    bool OpenProjectFromCommandLine(const std::string& fileName);

    // --- sample projects ---------------------------------------------------------------------------
    /// `_LoadEtalonTVLx`: copies the shipped sample `fnEtalonSample` under a new-project name in the
    /// folder for new projects (a sample that is not a regular file counts as missing; the name of
    /// the fresh project in memory is never taken) and opens the copy like any project. `drawing`
    /// says whether the sample's CAD drawing (its name with `extCAD`, ".???" when no CAD kind is
    /// chosen) goes with it: `copy` warns when it is missing, `copyWhenPresent` takes it only when
    /// the sample has one. False when the copy or the opening failed (the user was told why); the
    /// open project then stays.
    bool LoadEtalonTVLx(const std::string& fnEtalonSample, TSampleDrawing drawing, const std::string& extCAD);

    // --- exit --------------------------------------------------------------------------------------
    /// kAnswerCancel when the user cancelled; otherwise the program is ended with exit code 0
    /// (through the port) and 0 is returned; with a failed save the exit stops, see the report.
    int ExitTIRVELOExecute();

    /// The public version text put into the captions.
    const QString& publicVersion() const { return m_publicVersion; }
    void setPublicVersion(const QString& version) { m_publicVersion = version; }

private:
    /// A fingerprint of the sections a save replaces (options, model and plan sections).
    static std::string saveFingerprint(const TIniFile& ini);
    /// Asks before a save writes over a file that changed since it was read, or that lost rows on
    /// loading; false when the user declined.
    bool confirmOverwrite(const TIniFile& onDisk, const std::string& file);
    friend class TMainWinControllerTestAccess;

    TMessageService& m_messages;
    const TMainWinPorts m_ports;
    TRecentProjects m_recent;
    TTirvelo TIRVELOx;
    TProjectNames m_names{TIRVELOx};
    TProjectFolders m_folders{m_names};
    TKtmColorState m_colors;
    TOptionsTable m_options;
    TModelConfig m_locks;
    TProjectOptions projectOptions;
    TPlanTable m_plan;
    /// What the model reports into and reads the plan through: this window.
    class ModelLink;
    std::unique_ptr<ModelLink> m_modelLink;
    TTvlModel m_model;
    std::array<TStringGridModel, kMainGridCount> m_gridCells;
    std::array<std::unique_ptr<TStringGrid>, kMainGridCount> grids;
    TGridUndoRedoContainer m_undo;
    QtCoreProcess m_coreProcess;
    TOptionsTablePort m_optionsPort;
    TCalcRunState m_calc;
    TProjectWorkFiles m_workFiles{m_names, m_calc};
    ActionPort* actionUndo = nullptr;
    ActionPort* actionRedo = nullptr;

    /// The project has unsaved changes.
    bool GRIDEDITFLAG = false;
    /// The project's name was generated for a new project (its first save asks for a name).
    bool TVLxNameGenerated = false;
    QString m_publicVersion = QStringLiteral("1.0");

    bool m_loading = false;
    /// Rows of the open project's file were not loaded (a table beyond its limit or damaged): the
    /// file is not saved over without the user's consent.
    bool loadLostRows = false;
    /// This window's entry in the lock file of the open project.
    TProjectLock m_lock;
    /// The file as it was read or last written by this window (its fingerprint), or "".
    std::string m_loadedFile;
    std::string m_loadedFingerprint;
};

}  // namespace tvl
