// mainwin/tvl_calc_adapters.cpp: the calculation's ports of the main window (see the header).
#include "mainwin/tvl_calc_adapters.h"

#include "cadlink/tnvx_check_detail_topology.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "cadlink/tvl_load_expcad_file.h"
#include "cadlink/tvl_nvx.h"
#include "exchange/tvl_core_input.h"
#include "exchange/tvl_results_document.h"
#include "exchange/tvl_trans_ttp_dialog.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "model/tvl_data.h"
#include "model/tvl_grid_itemmodel.h"
#include "model/tvl_oper.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <limits>
#include <optional>

namespace tvl {

QFont resultsReportFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

TTechnologyRowIndex::TTechnologyRowIndex(const TTKR_TTR& table)
{
    // The search row by row reads the rows 1 up to the table's last one (the first at least),
    // never past the table's size.
    const int last = std::min(std::max(int(table.maxRow), 1), kTableRows - 1);
    m_unmarked.assign(std::size_t(last) + 1, 0);
    for (int j = 1; j <= last; ++j)
        m_unmarked[std::size_t(j)] = m_unmarked[std::size_t(j) - 1] + (isRowMarked(table, j) ? 0 : 1);
}

int TTechnologyRowIndex::gridLine(int coreRow) const
{
    // The first row j with `coreRow` rows not marked up to it (the last row read when none); the
    // core's row lies as many rows further as are marked up to j.
    const int last = int(m_unmarked.size()) - 1;
    const auto it = std::lower_bound(m_unmarked.begin() + 1, m_unmarked.end(), coreRow);
    const int j = it == m_unmarked.end() ? last : int(it - m_unmarked.begin());
    return coreRow + (j - m_unmarked[std::size_t(j)]);
}

// --- the grids and pages ---------------------------------------------------------------------------
TCalcGridsAdapter::TCalcGridsAdapter(TTVLMainForm& form, TEditModule* edit, std::function<bool()> commandRunning)
    : m_form(form), m_edit(edit), m_commandRunning(std::move(commandRunning)), m_plan(form.controller().plan())
{
    m_plan.marks = &form.controller().model().errors().CheckGRIDsCellsArr();
    // Whatever else tells a grid's views of a change (an edit, a load, another reset) makes the
    // state told by reloadGrid unknown.
    for (int i = 0; i < kMainGridCount; ++i) {
        TGridItemModel* model = form.gridModel(i);
        if (!model) continue;
        auto forget = [this, i] { m_toldState[std::size_t(i)].reset(); };
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::modelReset, model, forget));
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::dataChanged, model, forget));
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::rowsInserted, model, forget));
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::rowsRemoved, model, forget));
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::rowsMoved, model, forget));
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::columnsInserted, model, forget));
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::columnsRemoved, model, forget));
        m_watch.push_back(QObject::connect(model, &QAbstractItemModel::layoutChanged, model, forget));
    }
}

TCalcGridsAdapter::~TCalcGridsAdapter()
{
    for (const QMetaObject::Connection& c : m_watch) QObject::disconnect(c);
}

namespace {

/// The state of a grid's cells and of its table's cell marks as one number.
std::size_t gridState(const TStringGridModel& g, const TGridCellMarks& marks, int table)
{
    std::size_t h = std::hash<int>{}(g.rowCount()) * 31 + std::hash<int>{}(g.colCount());
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    const std::hash<std::string_view> text;
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) {
            const std::string& cell = g.cell(c, r);
            mix(text(cell));
            if (r > 0 && c > 0)
                if (const std::uint8_t m = marks.get(table, c, r)) mix(std::size_t(r) * 4096 + std::size_t(c) * 8 + m);
        }
    return h;
}

}  // namespace

void TCalcGridsAdapter::reloadGrid(int indTable)
{
    if (indTable < 0 || indTable >= kMainGridCount) return;
    TGridItemModel* model = m_form.gridModel(indTable);
    if (!model) return;
    TMainWinController& c = ctl();
    const std::size_t state = gridState(c.gridCells(indTable), c.model().errors().CheckGRIDsCellsArr(), indTable);
    std::optional<std::size_t>& told = m_toldState[std::size_t(indTable)];
    if (told && *told == state) return;
    model->reload();
    told = state;
}

TMainWinController& TCalcGridsAdapter::ctl() { return m_form.controller(); }

void TCalcGridsAdapter::DownLoad_All_Options()
{
    // Nothing is left to bring in: the option controls' values and the states the modules keep in
    // the options (the drafting board's drawing, the board's colours, the generated roots) reach
    // the options table as they change.
}

bool TCalcGridsAdapter::checkModelForCalculation()
{
    TMainWinController& c = ctl();
    TTvlModel& m = c.model();
    m_lastModelErrorTable = -1;
    m.errors().CheckGRIDsCellsArr().ClearGridsCellsErrors(0);
    // Each check starts from nothing: the model errors of an earlier failed check are not this
    // one's, and a failed check gives the drawing grid back as it was (its hidden type and
    // direction columns included).
    m.errors().ClearErrors();
    const TStringGridModel tkrBefore = c.gridCells(indTableTKR);
    struct RestoreOnFailure {
        TStringGridModel& grid;
        const TStringGridModel& before;
        bool ok = false;
        ~RestoreOnFailure()
        {
            if (!ok) grid = before;
        }
    } restore{c.gridCells(indTableTKR), tkrBefore};
    DownLoadGRIDtoTABLE(c.gridCells(indTableSURF), m.aSURF(), -1);
    m.surfaces().CopyGridSURFtosurfsPARAMarr(c.gridCells(indTableSURF));
    m.surfaces().CheckSurfsIDforTIRVELO();
    if (!m.surfaces().CheckAndLoadSurfsDirsFromSurfPARAMarr(true)) {
        m_lastModelErrorTable = indTableSURF;
        c.messages().ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Направление поверхности вне диапазона 0..9."));
        return false;
    }
    const int surfFaults = m.surfaces().TransfertSURFdataToGridTKR(c.gridCells(indTableTKR), true);
    // A runout row (its nominal carries the runout sign) is no link of the dimension tree, as the
    // core reads it too: its type is the runout literal of its two surfaces, whatever the grid's
    // hidden type column showed for its end surface.
    {
        TStringGridModel& g = c.gridCells(indTableTKR);
        for (int r = 1; r <= g.lastRow(); ++r)
            if (TrimTVL(g.cell(0, r)) != "*" && IsItBien_SIGN_in_DIM_NOM(g.cell(iTKR_NOM, r)))
                g.setCell(iTKR_TPov_HIDEGRID, r,
                          m.codePage().FromModelCodePageToUTF8(m.surfaces().Get_BienLiteralTypeVia2surfs(
                              StrToIntDefTVL(TrimTVL(g.cell(iTKR_KH, r)), 0),
                              StrToIntDefTVL(TrimTVL(g.cell(iTKR_KK, r)), 0))));
    }
    m.dimensions().CopyGridTKRtodimsPARAMarr(c.gridCells(indTableTKR));
    // A surface the surfaces table lacks has been named on its cell: the tree check would only
    // add the rows it cuts off.
    if (surfFaults != 0) {
        m_lastModelErrorTable = indTableTKR;
        return false;
    }
    std::int32_t errCode = 0;
    const TIntArr badRows = m.dimensions().HorizontalSortDimNR_KRforTIRVELO(errCode);
    if (!badRows.empty()) {
        m_lastModelErrorTable = indTableTKR;
        if (errCode == -1 || errCode == -4)
            c.messages().ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Дерево размеров детали не связано.\rДобавьте "
                                                                         "недостающий размер в таблицу \"Чертеж\"."));
        else if (errCode == -2)
            c.messages().ShowTIRVELO_Warning(kTvlCaption,
                                             QStringLiteral("Дерево размеров детали содержит цикл.\rУдалите "
                                                            "лишний размер в таблице \"Чертеж\"."));
        else if (errCode > 0)
            c.messages().TNVX_ErrorMessage(QStringLiteral("ERROR Swap DETAIL TREE Total: ") + QString::number(errCode));
        return false;
    }
    m.dimensions().CopydimsPARAMarrToGridTKR(c.gridCells(indTableTKR));
    if (m.errors().IsNeedPrepareAndShowModelErrors(true, true)) {
        m_lastModelErrorTable = indTableTKR;
        return false;
    }
    // The roots of the dimension trees, one per direction, go to the core before the rows.
    std::vector<TRootSurface> roots;
    for (std::int32_t r : m.dimensions().chkRoots_from_tvl_model()) {
        if (r == 0) continue;
        roots.push_back({int(r), m.codePage().FromModelCodePageToUTF8(m.surfaces().GetSurfType(r)),
                         int(m.surfaces().GetSurfDIRint(r))});
    }
    c.calc().roots = std::move(roots);
    // The nominal column marks a design chain's links: its closing link ("@") is left out of the
    // core's drawing table and the compensating link's "#" is dropped from its nominal.
    DownLoadGRIDtoTABLE(c.gridCells(indTableTKR), m.aTKR(), iTKR_NOM);
    DownLoadGRIDtoTABLE(c.gridCells(indTableTTR), m.aTTR(), -1);
    FILL_BLANK_OPERNUMs_in_TABLE_aTTR(m.aTTR());
    if (!checkBlankDimensionTree()) return false;
    m_plan.DownloadGridPLNtoArrPLN(planGrid());
    restore.ok = true;
    return true;
}

bool TCalcGridsAdapter::checkBlankDimensionTree()
{
    // The calculation and the sketches of the operations need the blank's dimensions as one tree
    // per direction read away from its root; the part's sketch and the stage runs do not use them.
    TMainWinController& c = ctl();
    const int mode = c.calc().Last_TVL_CALC_MODE;
    if (mode != NVX_TIRVELO_CLASSIC && mode != NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR) return true;
    TTvlModel& m = c.model();
    const int result = m.technology().Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(c.gridCells(indTableTTR), m.aTTR());
    // Turned rows changed the grid's cells under its view.
    reloadGrid(indTableTTR);
    if (result >= 0) return true;
    m.errors().setLastErrorTable(indTableTTR);
    m_lastModelErrorTable = indTableTTR;
    if (TEditModule* e = m_edit)
        e->ShowTTR();
    else
        ShowGridTable(indTableTTR);
    // A tree cut in two is reported like a dimension joining two directions: in both cases a
    // dimension of the blank is missing from the tree (a silent stop would leave the user guessing).
    if (result == -int(_gerr_CYCLE_))
        c.messages().ShowTIRVELO_Warning(kTvlCaption,
                                         QStringLiteral("Дерево размеров заготовки содержит цикл.\rУдалите "
                                                        "лишний размер в таблице \"Технология\"."));
    else
        c.messages().ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Дерево размеров заготовки не связано.\rДобавьте "
                                                                     "недостающий размер в таблицу \"Технология\"."));
    return false;
}

bool TCalcGridsAdapter::DownLoadGridsAndOptionsToTIRVELOx()
{
    DownLoad_All_Options();
    const bool ok = checkModelForCalculation();
    reloadGrid(indTableTKR);
    return ok;
}

void showPageAnswering(TTVLMainForm& form, bool commandRunning, const std::function<void()>& show)
{
    QTabWidget* pages = form.pageControl();
    if (!commandRunning || !pages->updatesEnabled()) {
        show();
        return;
    }
    pages->setUpdatesEnabled(false);
    show();
    // Twice: what came due while the first turn handled the switch's events has its turn too.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Painting again updates the whole control: the page paints at the next turn.
    pages->setUpdatesEnabled(true);
}

void TCalcGridsAdapter::ShowTKR()
{
    // The run leaves the results page for the drawing grid before its first steps.
    showPageAnswering(m_form, m_commandRunning && m_commandRunning(), [this] { ShowGridTable(indTableTKR); });
}

void TCalcGridsAdapter::ShowGridTable(int indTable)
{
    // One path selects a grid page: the edit module's, which also makes the grid the current one.
    if (indTable < indTableSURF || indTable > indTablePLN) return;
    if (TEditModule* e = m_edit)
        e->SelectAndShowGridByIndTable(indTable);
    else
        m_form.pageControl()->setCurrentIndex(indTable);
}

void TCalcGridsAdapter::selectCell(int col, int row)
{
    const int page = m_form.pageControl()->currentIndex();
    if (page < 0 || page >= kMainGridCount) return;
    QTableView* view = m_form.gridView(page);
    QAbstractItemModel* model = view->model();
    if (row > 0 && col > 0) {
        const QModelIndex i = model->index(row - 1, col);
        view->setCurrentIndex(i);
        view->scrollTo(i);
    } else if (row > 0) {
        view->selectRow(row - 1);
    } else if (col > 0) {
        view->selectColumn(col);
    }
}

void TCalcGridsAdapter::markProjectEdited() { ctl().setGRIDEDITFLAG_ON(); }

bool TCalcGridsAdapter::IsUseProjectXYcoordLOCK() { return ctl().locks().IsUseProjectXYcoordLOCK(); }

namespace {

/// The dimension file of a calculation as the naming of the technology rows reads it.
class CalcDimFile : public TDimFileSource {
public:
    std::vector<TDimNameRecord> Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(const std::string& DIMfilename) override
    {
        // The name, direction, runout base, end surface and table row of every dimension and
        // runout of the operations (the part drawing's lines are left out).
        static const std::vector<int> cols{iTTR_TAG, iTTR_DIR_HIDEGRID, iTTR_TBase, iTTR_TK, ind_IDTTRRAW};
        const TGridValues rows = cad::Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(
            DIMfilename, cols, cad::TLoad_DIM_file_mode::_dim_and_bien_);
        std::vector<TDimNameRecord> out;
        out.reserve(rows.size());
        for (const TRowValues& row : rows) {
            TDimNameRecord r;
            for (const TColValue& v : row) {
                if (v.col == iTTR_NOP) r.oper = v.value;
                if (v.col == iTTR_TAG) r.DNAME = v.value;
                if (v.col == iTTR_DIR_HIDEGRID) r.DIR = v.value;
                if (v.col == iTTR_TBase) r.BIENBASE = v.value;
                if (v.col == iTTR_TK) r.KR = v.value;
                if (v.col == ind_IDTTRRAW) r.IDTTRRAW = v.value;
            }
            out.push_back(std::move(r));
        }
        return out;
    }
    int GetAbsoluteGridLineViaDimsolvDataSet(const TTKR_TTR& aTTR, int raw) override
    {
        // One index of the table for all dimensions of the file (the table stays as it is while
        // they are named).
        if (!m_rows || m_table != &aTTR) {
            m_rows.emplace(aTTR);
            m_table = &aTTR;
        }
        return m_rows->gridLine(raw);
    }

private:
    const TTKR_TTR* m_table = nullptr;
    std::optional<TTechnologyRowIndex> m_rows;
};

}  // namespace

void TCalcGridsAdapter::LoadDIMnamesIn0columnGTTR(const std::string& dimFile)
{
    TMainWinController& c = ctl();
    CalcDimFile source;
    tvl::LoadDIMnamesIn0columnGTTR(c.gridCells(indTableTTR), dimFile, c.model().aTTR(), &source, &c.messages());
    reloadGrid(indTableTTR);
}

void TCalcGridsAdapter::tagsToColumn0()
{
    // Each row's name without its direction digit, rows commented out left as they are.
    TStringGridModel& g = ctl().gridCells(indTableTTR);
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(0, r).find('*') == std::string::npos) g.setCell(0, r, ClearDirinDimName(g.cell(iTTR_TAG, r)));
    m_form.gridModel(indTableTTR)->reload();
}

void TCalcGridsAdapter::RefreshUndoRedo_GTTR()
{
    if (TEditModule* e = m_edit) e->cmds.RefreshUndoRedo(indTableTTR);
}

void TCalcGridsAdapter::loadTechnologyGrid()
{
    ctl().LoadTABLEtoGrid(ctl().grid(indTableTTR), ctl().model().aTTR(), true);
    m_form.gridModel(indTableTTR)->reload();
    ShowGridTable(indTableTTR);
}

TPlanGrid& TCalcGridsAdapter::planGrid()
{
    const TStringGridModel& g = ctl().gridCells(indTablePLN);
    m_planGrid.assign(std::size_t(g.rowCount()), std::vector<std::string>(std::size_t(g.colCount())));
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) m_planGrid[std::size_t(r)][std::size_t(c)] = g.cell(c, r);
    return m_planGrid;
}

void TCalcGridsAdapter::planGridChanged()
{
    // The loaded plan makes no steps of the grid's history: the history starts anew with it as its
    // first point, so an undo never brings back a plan of before the load.
    TMainWinController& c = ctl();
    c.undo().setOffUndoRedoSystemViaIndex(indTablePLN);
    TStringGridModel& g = c.gridCells(indTablePLN);
    g.setRowCount(std::max<int>(2, int(m_planGrid.size())));
    for (int r = 0; r < int(m_planGrid.size()); ++r)
        for (int col = 0; col < g.colCount() && col < int(m_planGrid[std::size_t(r)].size()); ++col)
            g.setCell(col, r, m_planGrid[std::size_t(r)][std::size_t(col)]);
    c.addUndoHistory(indTablePLN);
    m_form.gridModel(indTablePLN)->reload();
}

void TCalcGridsAdapter::showPlanPage() { ShowGridTable(indTablePLN); }

// The plan is filled into a copy of the grid: the grid's history starts anew when the copy is
// taken into the grid (planGridChanged), not while the copy is filled.
PlanGridUndoPort* TCalcGridsAdapter::planGridUndo() { return nullptr; }

int TCalcGridsAdapter::MakeSurfCoordXYarr()
{
    TMainWinController& c = ctl();
    DownLoadGRIDtoTABLE(c.gridCells(indTableSURF), c.model().aSURF(), -1);
    c.model().surfaces().CopyGridSURFtosurfsPARAMarr(c.gridCells(indTableSURF));
    return c.model().surfaces().MakeSurfCoordXYarr(true);
}

// --- the results page and the message area ----------------------------------------------------------
TCalcResultsAdapter::TCalcResultsAdapter(TTVLMainForm& form, TResultsPage& page,
                                         std::function<TCalcDocuments*()> documents,
                                         std::function<bool()> commandRunning)
    : m_form(form), m_page(page), m_documents(std::move(documents)), m_commandRunning(std::move(commandRunning))
{
}

TMainWinController& TCalcResultsAdapter::ctl() { return m_form.controller(); }

bool TCalcResultsAdapter::isResultsPageShown() { return m_form.pageControl()->currentIndex() == indPageREZ; }

void TCalcResultsAdapter::showResultsPage() { m_form.pageControl()->setCurrentIndex(indPageREZ); }

void TCalcResultsAdapter::statusBar(const QString& text)
{
    if (text.isEmpty())
        m_form.statusBar()->clearMessage();
    else
        m_form.statusBar()->showMessage(text);
}

void TCalcResultsAdapter::bringToFront()
{
    m_form.raise();
    m_form.activateWindow();
}

void TCalcResultsAdapter::ClearTVLMessage() { m_form.ClearTVLMessage(); }

void TCalcResultsAdapter::appendMessage(const QString& line, bool red)
{
    QPlainTextEdit* area = m_form.messageArea();
    QTextCursor cur(area->document());
    cur.movePosition(QTextCursor::End);
    if (!area->document()->isEmpty()) cur.insertBlock();
    QTextCharFormat f;
    if (red) f.setForeground(QColor(255, 0, 0));
    cur.insertText(line, f);
    area->setEnabled(true);
    area->ensureCursorVisible();
}

void TCalcResultsAdapter::showStageTemplateError(const QString& text)
{
    // The stage template is edited in a window of the CAD module: its error goes to the message
    // area, where the user sees it.
    appendMessage(text, true);
}

void TCalcResultsAdapter::clearResultsView()
{
    // A report still being filled in is not finished for a page that is cleared.
    m_page.stopFill();
    m_form.resultsView()->clear();
}

void TCalcResultsAdapter::resultsViewChanged() { m_page.showResults(ctl().calc().results); }

void TCalcResultsAdapter::setResultButtonsVisible(bool openScad, bool metrics)
{
    m_page.btnOpenSCAD()->setVisible(openScad);
    m_page.BtLoadDimMetrix()->setVisible(metrics);
}

void TCalcResultsAdapter::RefreshAndCompareRezults()
{
    // The comparison takes the lines the page shows once filled: it need not wait for the fill.
    if (!m_documents || !m_documents()) return;
    const QStringList lines = ResultsDocumentLines(ctl().calc().results);
    // The lines of a long report and their comparison are two steps the window answers between.
    letWindowAnswer();
    if (TCalcDocuments* d = m_documents()) d->RefreshAndCompareRezults(lines);
}

void TCalcResultsAdapter::enableCompareRezults()
{
    m_compareEnabled = true;
    m_form.commands().updateEnabled();
}

void TCalcResultsAdapter::ShowRezultsOrPlatoNVX(int /*mode*/)
{
    // The board page never stays in front (its tab opens the board window): the results page.
    showPageAnswering(m_form, m_commandRunning && m_commandRunning(),
                      [this] { m_form.pageControl()->setCurrentIndex(indPageREZ); });
}

void TCalcResultsAdapter::ErasePreviosRezultMSWord97_2003file()
{
    const std::string root = ctl().names().rootName();
    if (!root.empty()) QFile::remove(q(root + ".DOC"));
}

// The command table decides the CAD drawing command's enablement from the run's files.
void TCalcResultsAdapter::enableMakeDWG() { m_form.commands().updateEnabled(); }

TTPTransferChoice TCalcResultsAdapter::askTTPTransfer(const QString& caption, const QString& question,
                                                      const QStringList& choices)
{
    return askTransTTP(&m_form, caption, question, choices);
}

void TCalcResultsAdapter::letWindowAnswer()
{
    // Only while a command runs: its notice or its own steps keep the user's input for later.
    if (!m_commandRunning || !m_commandRunning()) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // What came due while the window handled the waiting events (a paint takes a while) has its
    // turn too, before the run's next step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- the board window ----------------------------------------------------------------------------------
bool TCalcBoardAdapter::LoadAllModelsAndMakePlatoKTM(bool /*withContour*/, TKtmMode mode)
{
    // The board of the run is built from its contour and dimension files: at once when the board
    // window is open, else when the window is opened next (a board of an earlier run is dropped).
    if (!IsTirveloKTMplatoExists()) return false;
    // The stage board is built by the command that asked for the stages.
    if (m_board.boardShown() && mode != TKtmMode::ktm_ETAPS_MODE_RW) {
        m_board.showBoard();
        m_board.linkBoardDocuments();
        return m_board.holdsBoard();
    }
    if (m_board.holdsBoard()) m_board.dropBoard();
    return true;
}

void TCalcBoardAdapter::DestroyTirveloKTMplato()
{
    // Asked before the classic command runs the core and again by the run itself (the run's mode
    // is known by then): no board of an earlier run stays on the screen.
    if (m_ctl.options().calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC) &&
        m_ctl.calc().Last_TVL_CALC_MODE == NVX_TIRVELO_CLASSIC)
        m_board.dropBoard();
}

// The board window builds its board afresh from the run's files; no arrays are kept here.
void TCalcBoardAdapter::ClearAllArrays_PLATONVX() { m_board.clearPlato(); }

// --- the CAD module and the topology checks -------------------------------------------------------------
namespace {

/// The topology check over the surfaces' table coordinates of the model.
cad::TTopologyCheck topologyCheck(const TTvlModel& m)
{
    return cad::TTopologyCheck([&m](std::int32_t sID, float& x1, float& y1, float& x2, float& y2) {
        return m.surfaces().GetSurfCoordXY(sID, x1, y1, x2, y2);
    });
}

}  // namespace

void TCalcDraftingAdapter::PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords()
{
    // The surfaces to which the table gives a segment (the run has just taken the grid into it); a
    // surface without one (its cells not numbers, or empty, which read as a point) leaves its
    // segments as the core wrote them.
    TMainWinController& c = m_ctl;
    TTvlModel& m = c.model();
    m.surfaces().MakeSurfCoordXYarr(false);
    const cad::SurfCoordLookup lookup = [&m](std::int32_t sID, float& x1, float& y1, float& x2, float& y2) {
        return m.surfaces().GetSurfCoordXY(sID, x1, y1, x2, y2) && x1 != iNO_COORD && y1 != iNO_COORD &&
               x2 != iNO_COORD && y2 != iNO_COORD && !(x1 == x2 && y1 == y2);
    };
    const std::string file = c.calc().TVLxProjectDir() + "TIRVELO.CTR";
    const cad::CtrReadStatus st =
        cad::PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords(file, lookup);
    if (!st.ok()) c.messages().ShowTIRVELO_Warning(kTvlCaption, q(cad::CtrReadErrorText(st, file)));
}

int TCalcDraftingAdapter::Check_Detail_Topology(bool withContour, bool withCoords, QString& err)
{
    // The contour file of the check's run: its segments must neither cross nor lie outside their
    // directions, and with the table's coordinates they must keep to them.
    TMainWinController& c = m_ctl;
    cad::TTopologyCheck check = topologyCheck(c.model());
    const std::string file =
        cad::getCTRorLTRmodelFileName(c.names().folder(), c.calc().Last_TVL_CALC_MODE, withContour);
    const int r = check.Check_Detail_Topology(file, withContour, withCoords);
    if (r != 0) err = q(check.ERROR_Check_Detail_Topology.MSG);
    return r;
}

int TCalcDraftingAdapter::Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM()
{
    // The sign of each drawing dimension's nominal against the surfaces' table coordinates: the
    // core's row of the first wrong one, 0 when all agree, -1 when there is nothing to compare.
    TMainWinController& c = m_ctl;
    cad::TTopologyCheck check = topologyCheck(c.model());
    const std::string dir = c.names().folder();
    const int r = check.Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM(
        cad::getCTRorLTRmodelFileName(dir, c.calc().Last_TVL_CALC_MODE, c.options().value(iCONTOUR_MAKE) != "0"),
        cad::getDIMmodelFileName(dir),
        [&c](const std::string& text) { c.messages().ShowTIRVELO_Warning(kTvlShortCaption, q(text)); });
    return r < 0 ? -1 : r;
}

// --- the design dimension chain -------------------------------------------------------------------------
void TCalcChainAdapter::Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName)
{
    if (TCalcDocuments* d = documents()) d->Save_SURF_TKR_Grids_To_TVLq(fileName);
}

int TCalcChainAdapter::MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text)
{
    if (TCalcDocuments* d = documents()) return d->MakeDimsChainTIRVELO_TVLQ(fileName, text);
    // Without the documents the chain is not calculated: the run fails and says so.
    text = QStringLiteral("Расчет конструкторских цепей недоступен: документы расчета не подключены.");
    return std::numeric_limits<int>::min();
}

void TCalcChainAdapter::MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName)
{
    if (TCalcDocuments* d = documents()) d->MakeDimsChainTIRVELO_ERRORs_File(fileName);
}

QString TCalcChainAdapter::Get_TIRVELO_DIMSOLV_ERROUT_CODE()
{
    TCalcDocuments* d = documents();
    return d ? d->Get_TIRVELO_DIMSOLV_ERROUT_CODE() : QString();
}

QString TCalcChainAdapter::getLAST_ERR_LIST()
{
    TCalcDocuments* d = documents();
    return d ? d->getLAST_ERR_LIST() : QString();
}

void TCalcChainAdapter::MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text)
{
    if (TCalcDocuments* d = documents()) d->MakeDimsChainTIRVELO_REZULTs_File(fileName, text);
}

}  // namespace tvl
