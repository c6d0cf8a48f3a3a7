// board/tvl_ktmplato_host.cpp: the board window as the main window holds it.
#include "board/tvl_ktmplato_host.h"

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_ports.h"
#include "board/tvl_ktmplato_window.h"
#include "board/tvl_openscad.h"

#include <QCoreApplication>

#include <filesystem>

namespace tvl {

struct TKtmBoardHost::Impl {
    Impl(TMessageService& m, TKtmHostLinks l) : messages(m), links(std::move(l)) {}
    TKtmMessageServiceAdapter messages;
    TKtmHostLinks links;
    std::unique_ptr<Ttvl_KTMplatoForm> form;
    std::unique_ptr<TOpenSCADModels> scad;
    std::function<void(int)>* openSCAD = nullptr;
    TKtmBoardHost* owner = nullptr;
    TKtmHostRequest shown;  ///< what the window was last opened on

    Ttvl_KTMplatoForm& make()
    {
        if (form) return *form;
        TKtmTables tables;
        tables.GSURF = links.GSURF;
        tables.GTKR = links.GTKR;
        tables.GTTR = links.GTTR;
        tables.GPLN = links.GPLN;
        tables.model = links.model;
        tables.RefreshUndoRedo = links.RefreshUndoRedo;
        tables.ReBuildIntegrationModel = links.ReBuildIntegrationModel;
        tables.setGRIDEDITFLAG_ON = links.tablesChanged;
        TKtmWindowLinks w;
        w.switchToMainApp = links.switchToMainApp;
        w.loadMetrixToTables = links.loadMetrixToTables;
        auto option = links.option;
        w.optionContourMake = [option] { return option ? option("CONTOUR_MAKE") : std::string(); };
        w.optionFreeDopZag = [option] { return option ? option("FREEDOP_ZAG") : std::string(); };
        // The window checks its own board's model before the main window's export is called.
        // The window's 3-D command checks the models of the files its board was opened on.
        w.openSCAD3DCheck = [this] { return owner->openSCAD3DCheck(shown); };
        w.openSCAD = [this](int operIndex) {
            if (openSCAD && *openSCAD) (*openSCAD)(operIndex);
        };
        form = std::make_unique<Ttvl_KTMplatoForm>(messages, tables, w, nullptr);
        form->setAttribute(Qt::WA_QuitOnClose, false);
        return *form;
    }
};

TKtmBoardHost::TKtmBoardHost(TMessageService& messages, TKtmHostLinks links)
    : d(std::make_unique<Impl>(messages, std::move(links)))
{
    d->openSCAD = &openSCAD;
    d->owner = this;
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
    Ttvl_KTMplatoForm& w = d->make();
    TKtmOpenRequest o;
    o.projectDir = r.projectDir;
    o.rootFileName = r.rootFileName;
    o.lastCalcMode = r.lastCalcMode;
    o.contourMakeOption = r.contourMakeOption;
    if (!OpenKtmPlatoWindow(w, o, reason)) return false;
    d->shown = r;
    w.show();
    w.raise();
    w.activateWindow();
    return true;
}

Ttvl_KTMplatoForm* TKtmBoardHost::window() const { return d->form.get(); }

QWidget* TKtmBoardHost::widget() const { return d->form.get(); }

bool TKtmBoardHost::hasBoard() const { return d->form && d->form->TvlKTM; }

bool TKtmBoardHost::openSCAD3DCheck(const TKtmHostRequest& r)
{
    namespace fs = std::filesystem;
    auto option = [this](const char* k) { return d->links.option ? d->links.option(k) : std::string(); };
    auto scad = std::make_unique<TOpenSCADModels>();
    scad->messages = &d->messages;
    scad->settings.projectDir = r.projectDir;
    scad->settings.projectFileName = r.projectFileName;
    scad->settings.signature = scadtext::signaturePrefix + QCoreApplication::applicationVersion().toStdString();
    for (int i = 0; i < 4; ++i)
        scad->settings.contourSeq[std::size_t(i)] = option(("CONTOUR_SEQ" + std::to_string(i + 1)).c_str());
    const std::string fn = option("OPENSCAD$FN");
    if (!fn.empty()) scad->settings.fn = fn;

    const std::string ctr = KtmContourFileName(r.lastCalcMode, r.contourMakeOption);
    if (!ctr.empty() && !r.projectDir.empty() && fs::exists(fs::path(r.projectDir) / "TVLs.tmp" / ctr)) {
        TPlatoLoadSettings settings;
        settings.contourFile = fs::path(r.projectDir) / "TVLs.tmp" / ctr;
        settings.lastCalcMode = r.lastCalcMode;
        settings.contourMakeOption = r.contourMakeOption;
        TNvxPlatoModel model;
        TPlatoPorts ports;
        ports.messages = &d->messages;
        ports.openscad = scad.get();
        if (model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, TKTM_EDIT_MODE::ktm_Opers_ReadWrite, settings,
                                                              ports) <= 0)
            scad->ResetOpenSCAD();
    }
    d->scad = std::move(scad);
    // DETAIL_3D_TYPE "0" is a flat part; a body of rotation otherwise.
    return openSCAD_3D_ROTATE_CHECK(*d->scad, option("DETAIL_3D_TYPE") != "0", r.lastCalcMode, d->messages);
}

std::string TKtmBoardHost::makeOpenSCADModel(const TKtmHostRequest& r, int model, const std::string& relativeName,
                                             bool transparent)
{
    if (!d->scad || !d->scad->Is_OpenSCAD_exists() || model < 1 || model > kOpenSCADModels) return {};
    d->scad->settings.projectDir = r.projectDir;
    return d->scad->MakeOpenSCADfile(model, relativeName, transparent);
}

int TKtmBoardHost::selectedOperation(std::string& text) const
{
    text.clear();
    if (!d->form) return -1;
    const int i = d->form->rgOpersItemIndex();
    if (i >= 0 && i < d->form->rgOpersCount()) text = d->form->rgOpersItem(i);
    return i;
}

}  // namespace tvl
