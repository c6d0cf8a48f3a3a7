// mainwin/tvl_mainform_board.cpp: the board window of the technological model, opened from the
// board tab of the main window and by the outline commands; its exports go back into the tables.
#include "mainwin/tvl_mainform.h"

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktmplato_host.h"
#include "board/tvl_nvxplato_page.h"
#include "mainwin/tvl_zorora_feed.h"
#include "cadlink/tvl_cad_utils.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "cadlink/tvl_ettemplate.h"
#include "cadlink/tvl_nvx.h"
#include "exchange/tvl_core_input.h"
#include "gridsvc/componentscommfunc.h"
#include "gridsvc/tvl_stringgrid_view.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "services/tvl_commands.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_mainform_edit.h"
#include "model/tvl_grid_itemmodel.h"

#include <QLayout>
#include <QObject>

#include <cstdlib>
#include <memory>

namespace tvl {

/// What the board window's module uses of the rest of the window, given when it is made. It is the
/// last module made: the modules made before it take what they ask of the board window through
/// their ports, which `installBoardWindow` sets.
struct TBoardModuleParts {
    /// The edit module: the tables' undo and redo follow the board's transfers into the grids, and
    /// the board's metric button runs the tables' metric import (none: undo and redo are left as
    /// they are, the metric button does nothing).
    TEditModule* edit = nullptr;
    /// The CAD module: the board's rebuild of the integration model is the CAD area's relink of
    /// the surfaces and dimensions (none: the rebuild answers -1, nothing was rebuilt).
    TCadModule* cad = nullptr;
};

/// Owns the board window for the life of the main window, and is what the window asks of the
/// main window: its tables, itself, and the CAD link's names and stage files.
class TBoardModule : public QObject, TKtmProgramTables, TKtmMainWindow, TKtmCadNames, TKtmStageFiles, TPlatoViewPorts {
public:
    TBoardModule(TTVLMainForm& form, const TBoardModuleParts& parts)
        : QObject(&form), m_form(form), m_edit(parts.edit), m_cad(parts.cad)
    {
        setObjectName(QStringLiteral("TBoardModule"));
        TMainWinController& c = form.controller();
        TKtmHostLinks l;
        l.GSURF = &c.gridCells(indTableSURF);
        l.GTKR = &c.gridCells(indTableTKR);
        l.GTTR = &c.gridCells(indTableTTR);
        l.GPLN = &c.gridCells(indTablePLN);
        l.surfaces = &c.model().surfaces();
        l.iconFolder = form.commands().iconFolder().toStdString();
        if (m_cad) l.draftingBoard = (m_zororaFeed = std::make_unique<TZororaBoardFeed>(*m_cad)).get();
        // The window's 3-D command is the CAD module's 3-D view of the window's chosen entry.
        TKtmProgramTables& tables = *this;
        TKtmMainWindow& mainWindow = *this;
        TKtmCadNames& names = *this;
        TKtmStageFiles& stageFiles = *this;
        m_host = std::make_unique<TKtmBoardHost>(c.messages(), std::move(l), tables, mainWindow, names, stageFiles,
                                                 m_cad ? &m_cad->openSCAD : nullptr);
        // The plato page "Dariz AZO" shows the model the board is built from.
        if (QWidget* page = form.page(indPagePlato)) {
            m_page = new TNvxPlatoPage(m_host->plato(), page);
            m_page->setMetrixPorts(this);
            page->layout()->addWidget(m_page);
            m_host->setPlatoLoaded([this] { m_page->refresh(); });
            connect(m_page, &TNvxPlatoPage::showDimensionInTable, this, [this](int tableLine) {
                // The part drawing's dimensions carry their row negated.
                showSourceRow(tableLine < 0 ? indTableTKR : indTableTTR, std::abs(tableLine));
            });
        }
    }

    // --- the table writers of the plato's metric button (TPlatoViewPorts) ----------------------------
    void ChangeMetrixInDIM(const std::string& sNOP, const std::string& sSEQNO, const std::string& sMetrix) override
    {
        TMainWinController& c = m_form.controller();
        const std::string failed =
            cad::ChangeMetrixInDIM(cad::getDIMmodelFileName(c.names().folder()), sNOP, sSEQNO, sMetrix);
        if (!failed.empty()) c.messages().ShowTIRVELO_Warning(kTvlCaption, QString::fromStdString(failed));
    }
    std::string SetMetrixToTables(std::vector<TMetrixSet>& list, int idOper) override
    {
        TMainWinController& c = m_form.controller();
        cad::TMetrix m;
        for (const TMetrixSet& e : list)
            m.arrMetrixSet.push_back({e.sNOP, e.sNR, e.sKR, e.sMetrix, e.SdimTextX, e.SdimTextY, e.alreadySet});
        const std::string report = m.SetMetrixToTables(idOper, &c.gridCells(indTableTKR), &c.gridCells(indTableTTR));
        for (std::size_t i = 0; i < list.size() && i < m.arrMetrixSet.size(); ++i)
            list[i].alreadySet = m.arrMetrixSet[i].alreadySet;
        tablesChanged();
        return report;
    }
    /// The plato is emptied before a calculation run.
    void clearPlato() { m_host->ClearAllArrays_PLATONVX(); }

    // --- the tables (TKtmProgramTables) -----------------------------------------------------------
    /// The tables' undo and redo follow the board's transfers (none without the edit module).
    void RefreshUndoRedo(int grid) override
    {
        if (m_edit) m_edit->cmds.RefreshUndoRedo(grid);
    }
    /// The CAD area's relink of the surfaces and dimensions; -1 (nothing rebuilt) without it.
    int ReBuildIntegrationModel(bool showGoodPopUp) override
    {
        return m_cad ? m_cad->area.ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid(false, showGoodPopUp, true) : -1;
    }
    void tablesChanged() override
    {
        m_form.controller().setGRIDEDITFLAG_ON();
        for (int i = 0; i < kMainGridCount; ++i)
            if (TGridItemModel* m = m_form.gridModel(i)) m->reload();
    }
    /// Alt-release on a dimension of the board: its row in the drawing or technology table.
    void showSourceRow(int table, int rowKey) override
    {
        if (table != indTableTKR && table != indTableTTR) return;
        TMainWinController& ctl = m_form.controller();
        if (m_edit) m_edit->SelectAndShowGridByIndTable(table);
        TTKR_TTR rows;
        DownLoadGRIDtoTABLE(ctl.gridCells(table), rows, -1);
        StringGridSellectRow(ctl.grid(table), std::abs(GetAbsoluteGridLineViaDimsolvDataSet(rows, rowKey, false)));
        if (m_edit)
            if (TStringGridView* v = m_edit->view(table)) v->syncFromGrid();
        switchToMainApp();
    }
    bool surfCoord(std::int32_t id, float& x1, float& y1, float& x2, float& y2) override
    {
        return m_form.controller().model().surfaces().GetSurfCoordXY(id, x1, y1, x2, y2);
    }

    // --- the main window (TKtmMainWindow) -------------------------------------------------------------
    std::string option(const std::string& key) override { return m_form.controller().optionsPort().option(key); }
    void switchToMainApp() override
    {
        m_form.raise();
        m_form.activateWindow();
    }
    /// The board's metric button runs the tables' metric import (nothing without the edit module).
    void loadMetrixToTables(int tag) override
    {
        if (m_edit) m_edit->LoadMetrixToTablesExecute(tag);
    }
    void saveBackup() override { m_form.controller().Save_BACKUP_Project(); }
    /// The board's colours are the options' own state (a load sets it, the save writes its text
    /// forms); the dialog's OK sets it and its option rows at once, and the project is modified.
    TKtmColorState boardColors() override { return m_form.controller().colors(); }
    void setBoardColors(const TKtmColorState& colors) override
    {
        TMainWinController& c = m_form.controller();
        c.colors() = colors;
        c.options().DownLoad_KTM_CONFIG();
        c.setGRIDEDITFLAG_ON();
    }

    // --- the CAD link (TKtmCadNames, TKtmStageFiles): the board names operations and drawings as the CAD link does;
    // its stage board takes the stage template and the stages file from it -----------------------------
    std::string operationAlias(const std::string& oper) override { return cad::getOperationAliasShortName(oper); }
    std::string drawingNamePostfix(const std::string& oper) override
    {
        return cad::GetCADfileAliasPostfixViaOper(oper);
    }
    bool isETTlineIsMOonly(int stageIndex) override { return cad::isETTlineIsMOonly(stageIndex); }
    TKtmStageTemplate loadStageTemplate() override
    {
        auto ett = std::make_shared<cad::TETTtable>();
        std::string etp = option("ETPTABLE");
        cad::LoadETTtablefromETPString(etp, *ett);
        return TKtmStageTemplate{[ett](int row) { return int(cad::GetETT_TEMPLATE_IT(*ett, row)); },
                                 [ett](int row) { return cad::GetETT_TEMPLATE_Zmin(*ett, row); }};
    }
    bool makeStagesFile(const std::string& from, const std::string& etr, int lastStage, std::string& reason) override
    {
        const cad::CtrReadStatus st = cad::PreProcess_CTR_LTR_file_to_ETR_added_file(from, etr, lastStage);
        if (!st.ok()) reason = cad::CtrReadErrorText(st, from);
        return st.ok();
    }

    TKtmHostRequest request() const
    {
        TMainWinController& c = m_form.controller();
        TKtmHostRequest r;
        r.projectDir = c.names().folder();
        r.rootFileName = c.names().rootName();
        r.lastCalcMode = c.calc().Last_TVL_CALC_MODE;
        r.contourMakeOption = c.optionsPort().option("CONTOUR_MAKE") == "1";
        r.useProjectXYcoordLock = c.locks().IsUseProjectXYcoordLOCK();
        r.boardHiddenAfterClassicRun = c.options().calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC);
        return r;
    }

    /// Builds the board and shows the window; false, with the reason shown, when there is none.
    bool show()
    {
        refreshSurfaceCoordinates();
        std::string reason;
        const bool shown = m_host->show(request(), reason);
        if (shown) {
            m_openedByUser = true;
            return true;
        }
        if (reason.empty()) return false;
        m_form.controller().messages().ShowTIRVELO_PopUp(kTvlCaption, QString::fromStdString(reason), popUp_period);
        return false;
    }

    /// The stage board of the last run (calculation mode 5).
    bool showStages()
    {
        refreshSurfaceCoordinates();
        const bool shown = m_host->showStages(request());
        if (shown) m_openedByUser = true;
        return shown;
    }

    /// The window holds a board of this project with edits of the user not saved yet.
    bool holdsUsersWork() const { return m_openedByUser && m_host->holdsUnsavedWork(); }
    /// Another project is in the main window: a board still held is not its work.
    void projectChanged() { m_openedByUser = false; }

    TKtmBoardHost& host() { return *m_host; }

    /// Seeks the dimension of a drawing (table 1) or technology (table 2) row on the board by its
    /// row key (`FindOperFrameAndDimViaIDTTRRAW`); false while no board is built.
    bool findGridRow(int gridIndex, int rowKey)
    {
        Ttvl_KTMplatoForm* k = m_host->window();
        if (!k || !k->TvlKTM()) return false;
        // The drawing's rows skip no operation; the technology's skip the part drawing.
        k->TvlKTM()->FindOperFrameAndDimViaIDTTRRAW(rowKey, gridIndex == indTableTKR ? -65535 : -1000);
        return true;
    }

    /// The board's metric file (TIRVELO.KDM of the work folder) for the tables' metric import:
    /// all sketches (operation -65535) or the active one. The position of the last sketch written;
    /// -1 when there is no board (the user is told) or the file could not be written (the board
    /// says so).
    int writeMetrixFile(int oper)
    {
        TMainWinController& c = m_form.controller();
        Ttvl_KTMplatoForm* w = m_host->window();
        if (!w || !w->TvlKTM()) {
            c.messages().ShowTIRVELO_Warning(
                QStringLiteral("Dariz AZO"),
                QStringLiteral("Доска Dariz AZO не построена: метрики размеров переносить не с чего.\rВыполните расчет "
                               "с эскизами и откройте доску Dariz AZO."));
            return -1;
        }
        return MakeMETRIX_KDM_fileForLoadToTables(w->TvlKTM(), cad::getDIMmodelFileName(c.names().folder(), false),
                                                  oper, w->messages());
    }

    /// Brings the window up when it was made.
    void raiseWindow()
    {
        if (QWidget* k = m_host->widget()) {
            k->show();
            k->raise();
            k->activateWindow();
        }
    }

    /// The files of the last run a board is built from.
    bool filesExist() { return TKtmBoardHost::modelFilesExist(request()); }
    /// The window is open on the screen.
    bool shown() const
    {
        const QWidget* w = m_host->widget();
        return w && w->isVisible();
    }
    /// The window (when made) drops its board, links its documents to `docs`, makes its document.
    void dropBoard()
    {
        m_openedByUser = false;
        if (Ttvl_KTMplatoForm* w = m_host->window()) w->DestroyBoard();
    }
    void linkDocuments(TCalcDocuments* docs)
    {
        if (Ttvl_KTMplatoForm* w = m_host->window(); w && docs) docs->linkBoardDocuments(*w);
    }
    void makeDocument()
    {
        if (Ttvl_KTMplatoForm* w = m_host->window()) w->actKTMMakeOfficeFileExecute(true);
    }

private:
    /// With the table coordinates allowed the board takes each surface's segment from the
    /// surfaces table as it stands now.
    void refreshSurfaceCoordinates()
    {
        TMainWinController& c = m_form.controller();
        // The outline has just made the list from the table (with its cone marks): it stays.
        if (c.locks().IsUseProjectXYcoordLOCK() || c.calc().Last_TVL_CALC_MODE == NVX_MAKE_ABRIS_PLATO_DETAIL) return;
        DownLoadGRIDtoTABLE(c.gridCells(indTableSURF), c.model().aSURF(), -1);
        c.model().surfaces().MakeSurfCoordXYarr(false);
    }

    TTVLMainForm& m_form;
    TEditModule* m_edit;
    TCadModule* m_cad;
    std::unique_ptr<TZororaBoardFeed> m_zororaFeed;
    std::unique_ptr<TKtmBoardHost> m_host;
    bool m_openedByUser = false;  ///< shown since the board was built, in this project
    TNvxPlatoPage* m_page = nullptr;
};

TBoardModule* installBoardWindow(TTVLMainForm& form, const TMainFormModules& modules)
{
    TBoardModuleParts parts;
    parts.edit = modules.edit;
    parts.cad = modules.cad;
    // The modules made before reach it through the window's ports, which forward to it.
    return new TBoardModule(form, parts);
}

// --- the board window as the calculation area and its documents see it -----------------------------
bool TBoardWindowLinks::boardFilesExist() { return m_form.modules().board && m_form.modules().board->filesExist(); }

void TBoardWindowLinks::showBoard()
{
    if (m_form.modules().board) m_form.modules().board->show();
}

bool TBoardWindowLinks::boardShown() { return m_form.modules().board && m_form.modules().board->shown(); }
bool TBoardWindowLinks::holdsBoard() { return m_form.modules().board && m_form.modules().board->host().hasBoard(); }
bool TBoardWindowLinks::boardHoldsUsersWork()
{
    return m_form.modules().board && m_form.modules().board->holdsUsersWork();
}
void TBoardWindowLinks::projectChanged()
{
    if (m_form.modules().board) m_form.modules().board->projectChanged();
}

void TBoardWindowLinks::dropBoard()
{
    if (m_form.modules().board) m_form.modules().board->dropBoard();
}

void TBoardWindowLinks::clearPlato()
{
    if (m_form.modules().board) m_form.modules().board->clearPlato();
}

void TBoardWindowLinks::linkBoardDocuments()
{
    if (m_form.modules().board) m_form.modules().board->linkDocuments(m_form.modules().docs);
}

void TBoardWindowLinks::makeBoardDocument()
{
    if (m_form.modules().board) m_form.modules().board->makeDocument();
}

bool TBoardWindowLinks::showStageBoard() { return m_form.modules().board && m_form.modules().board->showStages(); }

// --- the board window as the grid editing sees it --------------------------------------------------
bool TBoardWindowLinks::findGridRowOnBoard(int gridIndex, int rowKey)
{
    return m_form.modules().board && m_form.modules().board->findGridRow(gridIndex, rowKey);
}

void TBoardWindowLinks::raiseBoardWindow()
{
    if (m_form.modules().board) m_form.modules().board->raiseWindow();
}

// The board's metric command: the board writes its metric file, the tables read it.
int TBoardWindowLinks::writeBoardMetrixFile(int oper)
{
    if (!m_form.modules().board) {
        m_form.controller().messages().ShowTIRVELO_Warning(
            kTvlCaption, QStringLiteral("Перенос метрик с доски Dariz AZO пока не доступен."));
        return -1;
    }
    return m_form.modules().board->writeMetrixFile(oper);
}

// --- the drafting board as the grid editing sees it (the CAD module's)
// The drafting board takes the blank-surface list anew.
void TBoardWindowLinks::blankSurfacesChanged()
{
    if (m_form.modules().cad) m_form.modules().cad->zororaCommands.UpDateZororaEdits_zagSURFACES();
}

// The drafting board follows the project's part type.
void TBoardWindowLinks::setDraftingBoardDetailType(bool rotation)
{
    if (m_form.modules().cad) m_form.modules().cad->zororaModel.SET_DETAIL_3D_TYPE(rotation);
}

TZororaModel* TBoardWindowLinks::draftingBoardModel()
{
    return m_form.modules().cad ? &m_form.modules().cad->zororaModel : nullptr;
}

void TBoardWindowLinks::repaintDraftingBoard()
{
    if (TZorora* board = m_form.modules().cad ? m_form.modules().cad->zororaWindow() : nullptr)
        board->RefreshSemantic();
}

// --- the board window as the CAD area sees it -----------------------------------------------------
bool TBoardWindowLinks::boardHoldsData() { return m_form.modules().board && m_form.modules().board->host().hasBoard(); }

// The outline commands wrote the files of the outline board: the window shows them.
bool TBoardWindowLinks::loadBoard(const std::string&, const std::string&)
{
    return m_form.modules().board && m_form.modules().board->show();
}

// The stages outline is calculation mode 5, run like the calculation command with its notice;
// after a good run the stage board is built from the run's contour file.
int TBoardWindowLinks::runStagesBoard()
{
    TCalcWindow* calc = m_form.modules().calc;
    TBoardModule* board = m_form.modules().board;
    if (!calc || !board) {
        m_form.controller().messages().ShowTIRVELO_Error(
            kTvlCaption, QStringLiteral("Визуализация этапов обработки пока недоступна: "
                                        "расчет в режиме 5 не подключен к этому окну."));
        return -1;
    }
    const int status = calc->runCommand([calc] { return calc->commands().MakeCalc_5_Execute(); });
    if (status == dimsolvRetOK) board->showStages();
    return status;
}

/// For the window and tests; the modules use the ports the board window's module set.
QWidget* boardWindowOf(TTVLMainForm& form)
{
    TBoardModule* m = form.modules().board;
    return m ? m->host().widget() : nullptr;
}

}  // namespace tvl
