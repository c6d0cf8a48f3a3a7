// board/tvl_ktmplato_host.cpp: the board window as the main window holds it.
#include "board/tvl_ktmplato_host.h"

#include "board/tvl_etaps_ktm.h"
#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_ports.h"
#include "board/tvl_ktmplato_window.h"
#include "board/tvl_nvxplato_view.h"
#include "exchange/tvl_planet.h"
#include "model/tvl_data_grid.h"

#include <filesystem>

namespace tvl {

namespace {
/// The stage board as the program feeds it: the grades and allowances of a surface at a stage
/// come from the project's stage plan, those of a sketch from the stage template.
class TProgramStagePort : public TEtapsKtmStagePort {
public:
    TProgramStagePort(TETAPS_KTM& w, const TPlanTable& plan, const TKtmStageTemplate& ett)
        : TEtapsKtmStagePort(w), m_plan(plan), m_ett(ett)
    {
    }
    int getETAPS_TABLE_IT(int stage, int surface) override { return m_plan.getETAPS_TABLE_IT(stage, surface); }
    float getETAPS_TABLE_Zmin(int stage, int surface) override { return m_plan.getETAPS_TABLE_Zmin(stage, surface); }
    int GetETT_TEMPLATE_IT(int operInd) override { return m_ett.IT ? m_ett.IT(operInd) : kStageTemplateIT; }
    float GetETT_TEMPLATE_Zmin(int operInd) override { return m_ett.Zmin ? m_ett.Zmin(operInd) : kStageTemplateZmin; }

private:
    const TPlanTable& m_plan;
    const TKtmStageTemplate& m_ett;
};
}  // namespace

struct TKtmBoardHost::Impl : TKtmStagePlan {
    Impl(TMessageService& m, TKtmHostLinks l, TKtmProgramTables& t, TKtmMainWindow& mw, TKtmCadNames& n,
         TKtmStageFiles& sf, TOpenSCADView* v)
        : messages(m), links(std::move(l)), program(t), mainWindow(mw), names(n), stageFiles(sf), view3D(v)
    {
    }
    TKtmMessageServiceAdapter messages;
    TKtmHostLinks links;
    TKtmProgramTables& program;
    TKtmMainWindow& mainWindow;
    TKtmCadNames& names;
    TKtmStageFiles& stageFiles;
    TOpenSCADView* view3D;
    std::unique_ptr<Ttvl_KTMplatoForm> form;
    /// The stage board, fed while the window's board is built in stage mode.
    std::unique_ptr<TETAPS_KTM> stages;
    std::unique_ptr<TProgramStagePort> stagePort;
    /// The stage plan of the plan grid (taken again for each stage board and each stage export)
    /// and the project's stage template (option ETPTABLE).
    TPlanTable plan;
    TKtmStageTemplate ett;

    /// The plan grid into `plan`; false when it holds no plan.
    bool loadPlan()
    {
        if (!links.GPLN) return false;
        TStringGridModel& g = *links.GPLN;
        TPlanGrid grid(std::size_t(g.rowCount()), std::vector<std::string>(std::size_t(g.colCount())));
        for (int r = 0; r < g.rowCount(); ++r)
            for (int c = 0; c < g.colCount(); ++c) grid[std::size_t(r)][std::size_t(c)] = g.cell(c, r);
        return plan.DownloadGridPLNtoArrPLN(grid) >= 2;
    }
    void loadTemplate() { ett = stageFiles.loadStageTemplate(); }

    /// The surfaces table's segment of a surface for the board's readers.
    std::function<bool(std::int32_t, TPointF&, TPointF&)> surfCoord() const
    {
        TKtmProgramTables* table = &program;
        return [table](std::int32_t id, TPointF& p1, TPointF& p2) {
            float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!table->surfCoord(id, x1, y1, x2, y2)) return false;
            p1 = {x1, y1};
            p2 = {x2, y2};
            return true;
        };
    }

    /// The window's stage export: the stage column of the plan replaced by the sketch's items.
    bool exportStageColumn(int stage, const std::vector<std::tuple<int, int, float>>& items, bool blank) override
    {
        if (!loadPlan()) {
            messages.warning("Графическое плато этапов",
                             "Таблица \"Этапы обработки\" не содержит плана этапов: этап не перенесен.");
            return false;
        }
        const bool ok = KtmStageColumnExport(plan, *links.GPLN, messages)(stage, items, blank);
        if (ok) program.tablesChanged();
        return ok;
    }

    /// The blank's grade of a surface as the plan grid gives it now.
    int getZAG_IT(int surf) override
    {
        if (!loadPlan()) return kPlanNotGiven;
        plan.saveZAG_ID_IT();
        return plan.getZAG_IT(surf);
    }

    /// The one model of the program's contour and dimension files, kept between loads with their
    /// file times, and the plato of the main window over it.
    TNvxPlatoModel platoModel;
    TNvxPlato plato{platoModel, messages};
    /// Told after every load of the model files (the main window's plato page refills its lists).
    std::function<void()> platoLoaded;

    /// The board's load sequence for both edit modes (OpenKtmPlatoWindow). True when the board
    /// was built.
    bool load(const TKtmHostRequest& r, TKTM_EDIT_MODE mode)
    {
        Ttvl_KTMplatoForm& w = make();
        TKtmOpenRequest o;
        o.projectDir = r.projectDir;
        o.rootFileName = r.rootFileName;
        o.lastCalcMode = r.lastCalcMode;
        o.contourMakeOption = r.contourMakeOption;
        o.useProjectXYcoordLock = r.useProjectXYcoordLock;
        o.rotationDetail = mainWindow.option("DETAIL_3D_TYPE") != "0";
        o.mode = mode;
        o.boardHiddenAfterClassicRun = r.boardHiddenAfterClassicRun;
        o.surfCoord = surfCoord();
        o.draftingBoard = links.draftingBoard;
        o.saveBackup = [this] { mainWindow.saveBackup(); };
        o.makeStagesFile = [this](const std::string& from, const std::string& etr, int last, std::string& reason) {
            return stageFiles.makeStagesFile(from, etr, last, reason);
        };
        o.pickStage = [this] {
            stages->ReOrganaize_etaps_plato();
            stages->exec();
            return stages->Selected_ETAP();
        };
        if (mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW) {
            // The sketches take their grades and allowances from the plan and the template as they are now.
            loadPlan();
            loadTemplate();
        }
        const bool ok = OpenKtmPlatoWindow(w, plato, platoModel, o);
        if (platoLoaded) platoLoaded();
        return ok;
    }

    Ttvl_KTMplatoForm& make()
    {
        if (form) return *form;
        TKtmTables tables;
        tables.GSURF = links.GSURF;
        tables.GTKR = links.GTKR;
        tables.GTTR = links.GTTR;
        tables.GPLN = links.GPLN;
        tables.surfaces = links.surfaces;
        TKtmWindowLinks w;
        w.iconFolder = QString::fromStdString(links.iconFolder);
        w.view3D = view3D;
        form = std::make_unique<Ttvl_KTMplatoForm>(messages, tables, program, *this, w, mainWindow, names, nullptr);
        form->setAttribute(Qt::WA_QuitOnClose, false);
        stages = std::make_unique<TETAPS_KTM>(messages, form.get());
        stagePort = std::make_unique<TProgramStagePort>(*stages, plan, ett);
        form->boardPorts().stages = stagePort.get();
        return *form;
    }
};

TKtmBoardHost::TKtmBoardHost(TMessageService& messages, TKtmHostLinks links, TKtmProgramTables& tables,
                             TKtmMainWindow& mainWindow, TKtmCadNames& names, TKtmStageFiles& stageFiles,
                             TOpenSCADView* view3D)
    : d(std::make_unique<Impl>(messages, std::move(links), tables, mainWindow, names, stageFiles, view3D))
{
}

TKtmBoardHost::~TKtmBoardHost() = default;

bool TKtmBoardHost::modelFilesExist(const TKtmHostRequest& r)
{
    const std::string ctr = KtmContourFileName(r.lastCalcMode, r.contourMakeOption);
    return !ctr.empty() && !r.projectDir.empty() &&
           std::filesystem::exists(std::filesystem::path(r.projectDir) / "TVLs.tmp" / ctr);
}

bool TKtmBoardHost::show(const TKtmHostRequest& r, std::string& reason)
{
    reason.clear();
    return d->load(r, TKTM_EDIT_MODE::ktm_Opers_ReadWrite);
}

bool TKtmBoardHost::showStages(const TKtmHostRequest& r) { return d->load(r, TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW); }

TNvxPlato& TKtmBoardHost::plato() { return d->plato; }

void TKtmBoardHost::ClearAllArrays_PLATONVX()
{
    d->plato.ClearAllArrays_PLATONVX();
    // The page's lists follow the emptied model.
    d->plato.fillLists();
    if (d->platoLoaded) d->platoLoaded();
}

void TKtmBoardHost::setPlatoLoaded(std::function<void()> loaded) { d->platoLoaded = std::move(loaded); }

Ttvl_KTMplatoForm* TKtmBoardHost::window() const { return d->form.get(); }

QWidget* TKtmBoardHost::widget() const { return d->form.get(); }

bool TKtmBoardHost::hasBoard() const { return d->form && d->form->TvlKTM(); }

bool TKtmBoardHost::holdsUnsavedWork() const { return hasBoard() && d->form->boardEdited(); }

}  // namespace tvl
