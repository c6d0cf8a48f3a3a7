// mainwin/tvl_calc_window.h: the main window's calculation area: the calculation commands run from
// the window with a progress notice and a cancel button, the results page (report view, its two
// buttons, the search panel), the error marks on the grid cells, the board tab, and the windows
// of results, documents, comparison, repository, notes, chains and graphs opened from the window.
#pragma once

#include "exchange/tvl_calc_commands.h"
#include "exchange/tvl_cancel_hook.h"
#include "exchange/tvl_planet.h"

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

class QCheckBox;

namespace tvl {

class TTVLMainForm;
class TMainWinController;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TTVLMainForm& m_form;
};

/// The calculation area of the main window; one per window (child of the window).
class TCalcWindow : public QObject, public CalcCommandsHost {
    Q_OBJECT
public:
    explicit TCalcWindow(TTVLMainForm& form);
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

    /// The board window: the board subsystem sets these when it exists. Without them the board
    /// is not available: the board tab says so and returns to the previous page.
    std::function<bool()> boardExists;
    std::function<void()> showBoardWindow;
    /// Option controls into the options table before a run; unset, the window's own transfer of
    /// the option pages.
    std::function<void()> optionsToTable;
    /// The check boxes of the calculation that live on the option pages (`CBIMPORTTTR`,
    /// `cbTOPOLOGY_CONTROL`); unset they are unticked.
    std::function<bool()> importTTRBox;
    std::function<void(bool)> setImportTTRBox;
    std::function<bool()> topologyControlBox;
    /// `cbNotShowKTMafterCLASSIC` on the board page: ticked, a classic calculation (mode 0) does
    /// not build the board, and its results document is text only. Unticked as the window starts.
    QCheckBox* notShowBoardAfterClassic = nullptr;

    // --- CalcRunHost -------------------------------------------------------------------------------
    void DownLoad_All_Options() override;
    bool DownLoadGridsAndOptionsToTIRVELOx() override;
    int lastModelErrorTable() override { return m_lastModelErrorTable; }
    bool isResultsPageShown() override;
    void ShowTKR() override;
    void ShowGridTable(int indTable) override;
    void selectCell(int col, int row) override;
    void statusBar(const QString& text) override;
    void bringToFront() override;
    void ClearTVLMessage() override;
    void appendMessage(const QString& line, bool red) override;
    void clearResultsView() override;
    void resultsViewChanged() override;
    void setResultButtonsVisible(bool openScad, bool metrics) override;
    void enableCompareRezults() override;
    void ShowRezultsOrPlatoNVX(int mode) override;
    void ErasePreviosRezultMSWord97_2003file() override;
    std::string getDIMmodelFileName() override;
    // --- CalcCommandsHost --------------------------------------------------------------------------
    bool IsTirveloKTMplatoExists() override { return boardExists && boardExists(); }
    bool LoadAllModelsAndMakePlatoKTM(bool withContour, TKtmMode mode) override;
    bool cbNotShowKTMafterCLASSIC() override;
    bool IsUseProjectXYcoordLOCK() override;
    bool cbTOPOLOGY_CONTROL() override { return topologyControlBox && topologyControlBox(); }
    bool CBIMPORTTTR() override { return importTTRBox && importTTRBox(); }
    void setCBIMPORTTTR(bool on) override
    {
        if (setImportTTRBox) setImportTTRBox(on);
    }
    bool CBBIEN() override;
    void setCBBIEN(bool on) override;
    bool CBContourAsList() override;
    bool CBDim_Make() override;
    void setCBDim_Make(bool on) override;
    void markProjectEdited() override;
    void LoadDIMnamesIn0columnGTTR(const std::string& dimFile) override;
    void tagsToColumn0() override;
    void RefreshUndoRedo_GTTR() override;
    void loadTechnologyGrid() override;
    TPlanGrid& planGrid() override;
    void planGridChanged() override;
    void showPlanPage() override;
    TTPTransferChoice askTTPTransfer(const QString& caption, const QString& question,
                                     const QStringList& choices) override;
    void showResultsPage() override;
    void RefreshAndCompareRezults() override;
    void Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName) override;
    int MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text) override;
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName) override;
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() override;
    QString getLAST_ERR_LIST() override;
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text) override;
    int MakeSurfCoordXYarr() override;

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

protected:
    /// A double click on the message area shows the cell of the current error.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainWinController& ctl();
    void repaintMarks();
    /// The board window's documents go through this window's results viewer.
    void linkBoardDocuments();

    TTVLMainForm& m_form;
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

/// Seeks the dimension of a drawing (table 1) or technology (table 2) row on the board of the board
/// window by its row key (`FindOperFrameAndDimViaIDTTRRAW`); false while no board is built.
bool FindGridRowOnBoard(TTVLMainForm& form, int gridIndex, int rowKey);

/// The note of a project preview drawn on the main window's status bar now (empty: none).
QString PreviewStatusNoteText(TTVLMainForm& form);

/// Opens a copy of a shipped sample project under a new-project name; false when not opened.
bool LoadEtalonSample(TTVLMainForm& form, const QString& fnEtalonSample);

/// The calculation area of a window (created by installCalcCommands).
TCalcWindow* calcWindowOf(TTVLMainForm& form);

}  // namespace tvl
