// board/tvl_ktmplato_host.cpp: the board window as the main window holds it.
#include "board/tvl_ktmplato_host.h"

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_ports.h"
#include "board/tvl_ktmplato_window.h"

#include <filesystem>

namespace tvl {

struct TKtmBoardHost::Impl {
    Impl(TMessageService& m, TKtmHostLinks l) : messages(m), links(std::move(l)) {}
    TKtmMessageServiceAdapter messages;
    TKtmHostLinks links;
    std::unique_ptr<Ttvl_KTMplatoForm> form;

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
        form = std::make_unique<Ttvl_KTMplatoForm>(messages, tables, w, nullptr);
        form->setAttribute(Qt::WA_QuitOnClose, false);
        return *form;
    }
};

TKtmBoardHost::TKtmBoardHost(TMessageService& messages, TKtmHostLinks links)
    : d(std::make_unique<Impl>(messages, std::move(links)))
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
    Ttvl_KTMplatoForm& w = d->make();
    TKtmOpenRequest o;
    o.projectDir = r.projectDir;
    o.rootFileName = r.rootFileName;
    o.lastCalcMode = r.lastCalcMode;
    o.contourMakeOption = r.contourMakeOption;
    if (!OpenKtmPlatoWindow(w, o, reason)) return false;
    w.show();
    w.raise();
    w.activateWindow();
    return true;
}

Ttvl_KTMplatoForm* TKtmBoardHost::window() const { return d->form.get(); }

QWidget* TKtmBoardHost::widget() const { return d->form.get(); }

bool TKtmBoardHost::hasBoard() const { return d->form && d->form->TvlKTM; }

}  // namespace tvl
