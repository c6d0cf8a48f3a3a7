// mainwin/tvl_calc_adapters.h: the main window's side of the calculation's ports, one small adapter
// per port: the grids and pages with the model check before a run, the results page with the
// message area, the board window, the CAD module with the drafting board, and the design dimension
// chain of the results documents. The calculation area makes them before the run and the commands
// that take them.
#pragma once

#include "exchange/tvl_calc_ports.h"
#include "exchange/tvl_planet.h"
#include "mainwin/tvl_board_window_port.h"
#include "mainwin/tvl_calc_cad_port.h"
#include "mainwin/tvl_grid_columns.h"

#include <QFont>
#include <QMetaObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvl {

class TTVLMainForm;
class TMainWinController;
class TEditModule;
class TCalcDocuments;
class TResultsPage;

/// The fixed-pitch font of the report: its columns line up only in such a font.
QFont resultsReportFont();

/// The technology table's row of each of the core's rows (the core counts neither commented nor
/// empty rows), as GetAbsoluteGridLineViaDimsolvDataSet gives it without the optimisation, with
/// the table's marks counted once: the naming of a run's dimensions asks it for every one.
class TTechnologyRowIndex {
public:
    explicit TTechnologyRowIndex(const TTKR_TTR& table);
    int gridLine(int coreRow) const;

private:
    /// Rows not marked among the rows 1..j (index j), up to the last row the search reads.
    std::vector<int> m_unmarked;
};

/// The grids and pages of the window as the runs see them: the model check before a run, the grid
/// pages and their cells, and the technology and plan grids the commands fill.
class TCalcGridsAdapter final : public CalcGridsPort {
public:
    /// `edit` (made before; may be none): a grid page is shown through its path, which also makes
    /// the grid the current one, and the technology grid's undo and redo follow a run that named
    /// its rows (none: the page control shows the page, undo and redo are left as they are).
    /// `commandRunning` tells whether a calculation command runs now (none: never).
    TCalcGridsAdapter(TTVLMainForm& form, TEditModule* edit, std::function<bool()> commandRunning = {});
    ~TCalcGridsAdapter() override;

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

    /// Tells the views of a main grid that its cells or marks changed as a whole, unless they are
    /// as they were when this last told them and nothing told the views of a change since: the
    /// rows of an unchanged grid are then not laid out and measured anew.
    void reloadGrid(int indTable);

    /// The model check before a run: surfaces and drawing grids into the model, the dimension
    /// tree ordered and its roots found, the grids into the tables. False (with the cells marked
    /// and the messages shown) when the model cannot be calculated.
    bool checkModelForCalculation();
    /// The blank's dimension tree before a calculation or the operations' sketches: sorted (rows
    /// read towards the root are turned in the technology grid) and checked. False, with the
    /// technology page shown and the warning said, when it is cut or holds a cycle.
    bool checkBlankDimensionTree();

private:
    TMainWinController& ctl();

    TTVLMainForm& m_form;
    TEditModule* m_edit;
    std::function<bool()> m_commandRunning;
    /// Per main grid: the state of its cells and marks the views were last told of by reloadGrid
    /// (none: told of something else since, or never).
    std::array<std::optional<std::size_t>, kMainGridCount> m_toldState;
    std::vector<QMetaObject::Connection> m_watch;
    TPlanTable& m_plan;  ///< the project's plan (the controller's)
    TPlanGrid m_planGrid;
    int m_lastModelErrorTable = -1;
};

/// Brings a page of the window to the front by `show`. While a command runs the page control does
/// not paint while its pages change (the shown page's show, resize and layout), the window answers
/// once, and the page paints in a later turn: the switch and the paint of the page are two steps
/// the window answers between, not one. Otherwise `show` alone.
void showPageAnswering(TTVLMainForm& form, bool commandRunning, const std::function<void()>& show);

/// The results page, the message area and the window around them as the runs see them.
class TCalcResultsAdapter final : public CalcResultsPort {
public:
    /// `documents` gives the results documents once they are made (none: the comparison is not
    /// refreshed); `commandRunning` tells whether a calculation command runs now.
    TCalcResultsAdapter(TTVLMainForm& form, TResultsPage& page, std::function<TCalcDocuments*()> documents,
                        std::function<bool()> commandRunning);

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

    /// True once a calculation read results (the comparison command is enabled).
    bool compareEnabled() const { return m_compareEnabled; }

private:
    TMainWinController& ctl();

    TTVLMainForm& m_form;
    TResultsPage& m_page;
    std::function<TCalcDocuments*()> m_documents;
    std::function<bool()> m_commandRunning;
    bool m_compareEnabled = false;
};

/// The board window as the runs see it. Without a board window the board is not available.
class TCalcBoardAdapter final : public CalcBoardPort {
public:
    TCalcBoardAdapter(TMainWinController& ctl, TBoardWindowPort& board) : m_ctl(ctl), m_board(board) {}

    bool IsTirveloKTMplatoExists() override { return m_board.boardFilesExist(); }
    bool boardHoldsUsersWork() override { return m_board.boardHoldsUsersWork(); }
    bool LoadAllModelsAndMakePlatoKTM(bool withContour, TKtmMode mode) override;
    /// A classic calculation with the switch that keeps the board hidden after it drops the board
    /// the window holds (its window closes); any other run keeps it, for the window to show the
    /// run's board.
    void DestroyTirveloKTMplato() override;
    void ClearAllArrays_PLATONVX() override;

private:
    TMainWinController& m_ctl;
    TBoardWindowPort& m_board;
};

/// The CAD module's contour files, normaliser and stage template, and the topology checks, as the
/// runs see them.
class TCalcDraftingAdapter final : public CalcDraftingPort {
public:
    TCalcDraftingAdapter(TMainWinController& ctl, TCalcCadPort& cad) : m_ctl(ctl), m_cad(cad) {}

    /// The contour file of the run, its segments without a contour given the coordinates of their
    /// surfaces in the surfaces table; a file that cannot be repaired is said.
    void PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords() override;
    /// The CAD module's normalisation and its stage template (see TCalcCadPort).
    int GeomModel_Scale(const std::string& fileName) override { return m_cad.GeomModel_Scale(fileName); }
    void LoadETTtablefromETPString() override { m_cad.LoadETTtablefromETPString(); }
    int Check_Detail_Topology(bool withContour, bool withCoords, QString& err) override;
    int Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM() override;

private:
    TMainWinController& m_ctl;
    TCalcCadPort& m_cad;
};

/// The design dimension chain as the commands see it: the results documents' steps. Before the
/// documents are made the chain is not available, and says so.
class TCalcChainAdapter final : public CalcChainPort {
public:
    explicit TCalcChainAdapter(std::function<TCalcDocuments*()> documents) : m_documents(std::move(documents)) {}

    void Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName) override;
    int MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text) override;
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName) override;
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() override;
    QString getLAST_ERR_LIST() override;
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text) override;

private:
    TCalcDocuments* documents() const { return m_documents ? m_documents() : nullptr; }

    std::function<TCalcDocuments*()> m_documents;
};

}  // namespace tvl
