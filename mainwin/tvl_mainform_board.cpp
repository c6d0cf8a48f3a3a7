// mainwin/tvl_mainform_board.cpp: the board window of the technological model, opened from the
// board tab of the main window and by the outline commands; its exports go back into the tables.
#include "mainwin/tvl_mainform.h"

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktmplato_host.h"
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

/// Owns the board window for the life of the main window.
class TBoardModule : public QObject {
public:
    TBoardModule(TTVLMainForm& form, const TBoardModuleParts& parts) : QObject(&form), m_form(form)
    {
        setObjectName(QStringLiteral("TBoardModule"));
        TMainWinController& c = form.controller();
        TTVLMainForm* f = &form;
        TEditModule* edit = parts.edit;
        TCadModule* cad = parts.cad;
        TKtmHostLinks l;
        l.GSURF = &c.gridCells[indTableSURF];
        l.GTKR = &c.gridCells[indTableTKR];
        l.GTTR = &c.gridCells[indTableTTR];
        l.GPLN = &c.gridCells[indTablePLN];
        l.model = &c.model;
        l.RefreshUndoRedo = [edit](int grid) {
            if (edit) edit->cmds.RefreshUndoRedo(grid);
        };
        l.ReBuildIntegrationModel = [cad](bool showGoodPopUp) {
            return cad ? cad->area.ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid(false, showGoodPopUp, true) : -1;
        };
        l.tablesChanged = [f] {
            f->controller().setGRIDEDITFLAG_ON();
            for (int i = 0; i < kMainGridCount; ++i)
                if (TGridItemModel* m = f->gridModel(i)) m->reload();
        };
        l.loadMetrixToTables = [edit](int tag) {
            if (edit) edit->LoadMetrixToTablesExecute(tag);
        };
        // Alt-release on a dimension of the board: its row in the drawing or technology table.
        l.showSourceRow = [f, edit](int table, int rowKey) {
            if (table != indTableTKR && table != indTableTTR) return;
            TMainWinController& ctl = f->controller();
            if (edit) edit->SelectAndShowGridByIndTable(table);
            TTKR_TTR rows;
            DownLoadGRIDtoTABLE(ctl.gridCells[std::size_t(table)], rows, -1);
            StringGridSellectRow(ctl.grid(table), std::abs(GetAbsoluteGridLineViaDimsolvDataSet(rows, rowKey, false)));
            if (edit)
                if (TStringGridView* v = edit->view(table)) v->syncFromGrid();
            f->raise();
            f->activateWindow();
        };
        l.iconFolder = form.commands().iconFolder().toStdString();
        l.option = [f](const std::string& key) { return f->controller().optionsPort.option(key); };
        l.switchToMainApp = [f] {
            f->raise();
            f->activateWindow();
        };
        l.saveBackup = [f] { f->controller().Save_BACKUP_Project(); };
        l.surfCoord = [f](std::int32_t id, float& x1, float& y1, float& x2, float& y2) {
            return f->controller().model.GetSurfCoordXY(id, x1, y1, x2, y2);
        };
        // The board names operations and drawings as the CAD link does; its stage board takes the
        // stage template and the stages file from the CAD link.
        l.operationAlias = [](const std::string& oper) { return cad::getOperationAliasShortName(oper); };
        l.drawingNamePostfix = [](const std::string& oper) { return cad::GetCADfileAliasPostfixViaOper(oper); };
        l.isETTlineIsMOonly = [](int stageIndex) { return cad::isETTlineIsMOonly(stageIndex); };
        l.loadStageTemplate = [f] {
            auto ett = std::make_shared<cad::TETTtable>();
            std::string etp = f->controller().optionsPort.option("ETPTABLE");
            cad::LoadETTtablefromETPString(etp, *ett);
            return TKtmStageTemplate{[ett](int row) { return int(cad::GetETT_TEMPLATE_IT(*ett, row)); },
                                     [ett](int row) { return cad::GetETT_TEMPLATE_Zmin(*ett, row); }};
        };
        l.makeStagesFile = [](const std::string& from, const std::string& etr, int lastStage, std::string& reason) {
            const cad::CtrReadStatus st = cad::PreProcess_CTR_LTR_file_to_ETR_added_file(from, etr, lastStage);
            if (!st.ok()) reason = cad::CtrReadErrorText(st, from);
            return st.ok();
        };
        // The window's 3-D command is the CAD module's 3-D view of the window's chosen entry.
        m_host = std::make_unique<TKtmBoardHost>(c.messages, std::move(l), cad ? &cad->openSCAD : nullptr);
    }

    TKtmHostRequest request() const
    {
        TMainWinController& c = m_form.controller();
        TKtmHostRequest r;
        r.projectDir = c.TIRVELOx.TVLxProjectDir;
        r.rootFileName = c.TIRVELOx.TVLxRootFileName;
        r.lastCalcMode = c.calc.Last_TVL_CALC_MODE;
        r.contourMakeOption = c.optionsPort.option("CONTOUR_MAKE") == "1";
        r.useProjectXYcoordLock = c.locks.IsUseProjectXYcoordLOCK();
        return r;
    }

    /// Builds the board and shows the window; false, with the reason shown, when there is none.
    bool show()
    {
        refreshSurfaceCoordinates();
        std::string reason;
        const bool shown = m_host->show(request(), reason);
        if (shown) return true;
        m_form.controller().messages.ShowTIRVELO_PopUp(kTvlCaption, QString::fromStdString(reason), popUp_period);
        return false;
    }

    /// The stage board of the last run (calculation mode 5).
    bool showStages()
    {
        refreshSurfaceCoordinates();
        return m_host->showStages(request());
    }

    TKtmBoardHost& host() { return *m_host; }

    /// Seeks the dimension of a drawing (table 1) or technology (table 2) row on the board by its
    /// row key (`FindOperFrameAndDimViaIDTTRRAW`); false while no board is built.
    bool findGridRow(int gridIndex, int rowKey)
    {
        Ttvl_KTMplatoForm* k = m_host->window();
        if (!k || !k->TvlKTM) return false;
        // The drawing's rows skip no operation; the technology's skip the part drawing.
        k->TvlKTM->FindOperFrameAndDimViaIDTTRRAW(rowKey, gridIndex == indTableTKR ? -65535 : -1000);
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
        if (!w || !w->TvlKTM) {
            c.messages.ShowTIRVELO_Warning(
                QStringLiteral("Dariz AZO"),
                QStringLiteral("Доска Dariz AZO не построена: метрики размеров переносить не с чего.\rВыполните расчет "
                               "с эскизами и откройте доску Dariz AZO."));
            return -1;
        }
        return MakeMETRIX_KDM_fileForLoadToTables(w->TvlKTM, cad::getDIMmodelFileName(c.TIRVELOx.TVLxProjectDir, false),
                                                  oper, w->messages);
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

    /// The port the calculation area and its documents reach the window through; the window's
    /// document command is linked to the results viewer of `docs` (none: it is not linked).
    TBoardWindowPort port(TCalcDocuments* docs)
    {
        TBoardWindowPort p;
        p.modelFilesExist = [this] { return TKtmBoardHost::modelFilesExist(request()); };
        p.show = [this] { show(); };
        p.shown = [this] {
            const QWidget* w = m_host->widget();
            return w && w->isVisible();
        };
        p.holdsBoard = [this] { return m_host->hasBoard(); };
        p.dropBoard = [this] {
            if (Ttvl_KTMplatoForm* w = m_host->window()) w->DestroyBoard();
        };
        p.linkDocuments = [this, docs] {
            if (Ttvl_KTMplatoForm* w = m_host->window(); w && docs) docs->linkBoardDocuments(*w);
        };
        p.makeDocument = [this] {
            if (Ttvl_KTMplatoForm* w = m_host->window()) w->actKTMMakeOfficeFileExecute(true);
        };
        p.showStages = [this] { return showStages(); };
        return p;
    }

private:
    /// With the table coordinates allowed the board takes each surface's segment from the
    /// surfaces table as it stands now.
    void refreshSurfaceCoordinates()
    {
        TMainWinController& c = m_form.controller();
        // The outline has just made the list from the table (with its cone marks): it stays.
        if (c.locks.IsUseProjectXYcoordLOCK() || c.calc.Last_TVL_CALC_MODE == NVX_MAKE_ABRIS_PLATO_DETAIL) return;
        DownLoadGRIDtoTABLE(c.gridCells[indTableSURF], c.model.aSURF, -1);
        c.model.MakeSurfCoordXYarr(false);
    }

    TTVLMainForm& m_form;
    std::unique_ptr<TKtmBoardHost> m_host;
};

TBoardModule* installBoardWindow(TTVLMainForm& form, const TMainFormModules& modules)
{
    TBoardModuleParts parts;
    parts.edit = modules.edit;
    parts.cad = modules.cad;
    auto* board = new TBoardModule(form, parts);
    // The modules made before take what they ask of the board window through their ports.
    if (TCalcWindow* calc = modules.calc) calc->board = board->port(modules.docs);
    if (TCalcDocuments* docs = modules.docs) docs->board = board->port(docs);
    if (TEditModule* edit = modules.edit) {
        edit->findOnBoard = [board](int gridIndex, int rowKey) { return board->findGridRow(gridIndex, rowKey); };
        edit->showBoard = [board] { board->raiseWindow(); };
        // The board's metric command: the board writes its metric file, the tables read it.
        edit->MakeMETRIX_KDM_fileForLoadToTables = [board](int oper) { return board->writeMetrixFile(oper); };
    }
    if (TCadModule* cad = modules.cad; cad && modules.calc) {
        // The stages outline is calculation mode 5, run like the calculation command with its
        // notice; after a good run the stage board is built from the run's contour file.
        TCalcWindow* calc = modules.calc;
        cad->area.ports.runStagesBoard = [board, calc] {
            const int status = calc->runCommand([calc] { return calc->commands().MakeCalc_5_Execute(); });
            if (status == dimsolvRetOK) board->showStages();
            return status;
        };
    }
    if (TCadModule* cad = modules.cad) {
        cad->boardExists = [board] { return board->host().hasBoard(); };
        // The outline commands wrote the files of the outline board: the window shows them.
        cad->loadBoard = [board](const std::string&, const std::string&) { return board->show(); };
    }
    return board;
}

/// For the window and tests; the modules use the ports the board window's module set.
QWidget* boardWindowOf(TTVLMainForm& form)
{
    TBoardModule* m = form.modules().board;
    return m ? m->host().widget() : nullptr;
}

}  // namespace tvl
