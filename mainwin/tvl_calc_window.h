// mainwin/tvl_calc_window.h: the main window's calculation area: the calculation commands run from
// the window with a progress notice and a cancel button, the results page (report view, its two
// buttons, the search panel), the error marks on the grid cells, the board tab, and the windows
// of results, documents, comparison, repository, notes, chains and graphs opened from the window.
#pragma once

#include "exchange/tvl_calc_commands.h"
#include "exchange/tvl_cancel_hook.h"
#include "exchange/tvl_planet.h"
#include "mainwin/tvl_board_window_port.h"
#include "mainwin/tvl_calc_cad_port.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLineEdit;
class QProgressDialog;
class QPushButton;
class QTextEdit;
class QWidget;

namespace tvl {

class TTVLMainForm;
class TMainWinController;
class TEditModule;
class TCalcDocuments;
class TOptionPages;

/// The results page: the report view with its metric and 3-D buttons and the search panel.
class TResultsPage : public QObject {
    Q_OBJECT
public:
    TResultsPage(TTVLMainForm& form, QObject* parent);
    QWidget* pnlMemoSearch = nullptr;
    QLineEdit* leMemoSearch = nullptr;
    QPushButton* BtLoadDimMetrix = nullptr;
    QPushButton* btnOpenSCAD = nullptr;
    /// Searches the report for the search field's text: forward (from the last match on) or
    /// backward; the match is selected. False when there is none (the next search starts afresh).
    bool search(bool backward);
    /// Shows or hides the search panel (Ctrl+F); shown, it takes the focus.
    void toggleSearch();
    /// The last search key pressed in the report: 0 none, 1 F3 (forward), 2 Shift+F3 (backward).
    /// Enter in the search field searches in that direction.
    int Last_SearchKey = 0;
    /// The text searched last and the position of its last match (0: start afresh).
    QString SearchStr;
    int SearchStart = 0;
    /// Alt+click on a word of the report: the word and the direction block it stands in are
    /// followed to their place (set by the calculation area; unset, the click does nothing).
    std::function<void(const QString& word, int dir)> followWord;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTVLMainForm& m_form;
};

/// What the calculation area uses of the rest of the window, given when it is made.
struct TCalcWindowParts {
    /// The edit module (made before): a grid page is shown through its path, which also makes the
    /// grid the current one, and the technology grid's undo and redo follow a run that named its
    /// rows (none: the page control shows the page, undo and redo are left as they are).
    TEditModule* edit = nullptr;
    /// The option pages (made with the edit module): they bind to the options model the
    /// commands read (none: the pages are not shown, the model stays as the program set it).
    TOptionPages* options = nullptr;
    /// The results documents, made right after this area by the same install: the comparison
    /// after a run and the steps of the design dimension chain go to them (none: the comparison
    /// is not refreshed and the chain's steps say they are not available).
    std::function<TCalcDocuments*()> documents;
};

/// The calculation area of the main window; one per window (child of the window).
class TCalcWindow : public QObject,
                    public CalcGridsPort,
                    public CalcResultsPort,
                    public CalcBoardPort,
                    public CalcDraftingPort,
                    public CalcChainPort {
    Q_OBJECT
public:
    /// Makes the commands with this window's ports and attaches them to the project's runs.
    TCalcWindow(TTVLMainForm& form, const TCalcWindowParts& parts);
    ~TCalcWindow() override;

    TCalcCommands& commands() { return *m_commands; }
    TResultsPage& resultsPage() { return *m_results; }
    TCancelHook& cancelHook() { return m_cancel; }
    /// Runs a calculation command with the progress notice and its cancel button; its status.
    int runCommand(const std::function<int()>& command);
    /// The notice shown while the core runs (null when none).
    QProgressDialog* progress() const { return m_progress; }
    /// True once a calculation read results (the comparison command is enabled).
    bool compareEnabled() const { return m_compareEnabled; }
    /// The roots of the last model check.
    const std::vector<TRootSurface>& roots() const;
    /// The ports of this window as the commands and the runs take them.
    TCalcCommandPorts ports() { return {*this, *this, *this, *this, *this}; }

    /// The results documents (see TCalcWindowParts), none before they are made.
    TCalcDocuments* documents() const { return m_parts.documents ? m_parts.documents() : nullptr; }

    /// The board window. Without one the board is not available: the board tab says so and returns
    /// to the previous page.
    TBoardWindowPort& board;
    // --- CalcGridsPort ---------------------------------------------------------------------------
    /// The options of other modules' states into the options table before a run (the option
    /// controls' values are in it already).
    void DownLoad_All_Options() override;
    bool DownLoadGridsAndOptionsToTIRVELOx() override;
    int lastModelErrorTable() override { return m_lastModelErrorTable; }
    void ShowTKR() override;
    void ShowGridTable(int indTable) override;
    void selectCell(int col, int row) override;
    void markProjectEdited() override;
    bool IsUseProjectXYcoordLOCK() override;
    void LoadDIMnamesIn0columnGTTR(const std::string& dimFile) override;
    void loadTechnologyGrid() override;
    void RefreshUndoRedo_GTTR() override;
    void tagsToColumn0() override;
    TPlanGrid& planGrid() override;
    PlanGridUndoPort* planGridUndo() override;
    void planGridChanged() override;
    void showPlanPage() override;
    int MakeSurfCoordXYarr() override;
    // --- CalcResultsPort ---------------------------------------------------------------------------
    bool isResultsPageShown() override;
    void showResultsPage() override;
    void statusBar(const QString& text) override;
    void bringToFront() override;
    void ClearTVLMessage() override;
    void appendMessage(const QString& line, bool red) override;
    void showStageTemplateError(const QString& text) override;
    void clearResultsView() override;
    void resultsViewChanged() override;
    void setResultButtonsVisible(bool openScad, bool metrics) override;
    void RefreshAndCompareRezults() override;
    void enableCompareRezults() override;
    void ShowRezultsOrPlatoNVX(int mode) override;
    void ErasePreviosRezultMSWord97_2003file() override;
    void enableMakeDWG() override;
    TTPTransferChoice askTTPTransfer(const QString& caption, const QString& question,
                                     const QStringList& choices) override;
    void letWindowAnswer() override;
    // --- CalcBoardPort -----------------------------------------------------------------------------
    bool IsTirveloKTMplatoExists() override { return board.boardFilesExist(); }
    bool boardHoldsUsersWork() override { return board.boardHoldsUsersWork(); }
    bool LoadAllModelsAndMakePlatoKTM(bool withContour, TKtmMode mode) override;
    /// A classic calculation with the switch that keeps the board hidden after it drops the board
    /// the window holds (its window closes); any other run keeps it, for the window to show the
    /// run's board.
    void DestroyTirveloKTMplato() override;
    void ClearAllArrays_PLATONVX() override;
    // --- CalcDraftingPort --------------------------------------------------------------------------
    /// The contour file of the run, its segments without a contour given the coordinates of their
    /// surfaces in the surfaces table; a file that cannot be repaired is said.
    void PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords() override;
    /// The CAD module's normalisation and its stage template (see TCalcCadPort).
    int GeomModel_Scale(const std::string& fileName) override { return m_cad.GeomModel_Scale(fileName); }
    void LoadETTtablefromETPString() override { m_cad.LoadETTtablefromETPString(); }
    int Check_Detail_Topology(bool withContour, bool withCoords, QString& err) override;
    int Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM() override;
    // --- CalcChainPort -----------------------------------------------------------------------------
    void Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName) override;
    int MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text) override;
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName) override;
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() override;
    QString getLAST_ERR_LIST() override;
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text) override;

    /// Follows an identifier of the report to its place: the current error's code to its cell, a
    /// runout ("b2") or a dimension ("L1" of the direction block `dir`) to its technology row; any
    /// other word gives a pop-up.
    void RMRezultsLinkDIMwithGrid(const QString& word, int dir);
    /// The page tab handler: the board tab opens the board window or explains why not, and the
    /// previous page stays.
    void pageChanged(int index);

    /// The model check before a run: surfaces and drawing grids into the model, the dimension
    /// tree ordered and its roots found, the grids into the tables. False (with the cells marked
    /// and the messages shown) when the model cannot be calculated.
    bool checkModelForCalculation();
    /// The blank's dimension tree before a calculation or the operations' sketches: sorted (rows
    /// read towards the root are turned in the technology grid) and checked. False, with the
    /// technology page shown and the warning said, when it is cut or holds a cycle.
    bool checkBlankDimensionTree();

protected:
    /// A double click on the message area shows the cell of the current error.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainWinController& ctl();
    void repaintMarks();
    /// The board window's documents go through this window's results viewer.
    void linkBoardDocuments();

    TTVLMainForm& m_form;
    TCalcWindowParts m_parts;
    /// The CAD module (the main window's, made after this area).
    TCalcCadPort& m_cad;
    TPlanTable& m_plan;  ///< the project's plan (the controller's)
    TPlanGrid m_planGrid;
    std::unique_ptr<TCalcCommands> m_commands;
    TResultsPage* m_results = nullptr;
    TCancelHook m_cancel;
    QProgressDialog* m_progress = nullptr;
    bool m_running = false;
    bool m_compareEnabled = false;
    int m_lastModelErrorTable = -1;
    int m_prevPage = 1;
    bool m_inPageChange = false;
};

/// The note of a project preview drawn on the main window's status bar now (empty: none).
QString PreviewStatusNoteText(TTVLMainForm& form);

/// Opens a copy of a shipped sample project under a new-project name; false when not opened.
bool LoadEtalonSample(TTVLMainForm& form, const QString& fnEtalonSample);

/// The calculation area of a window (created by installCalcCommands): for the window and tests;
/// the modules use the parts they were given.
TCalcWindow* calcWindowOf(TTVLMainForm& form);

}  // namespace tvl
