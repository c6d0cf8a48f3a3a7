// mainwin/tvl_program.cpp: the program body of Tirvelo-Q.
#include "mainwin/tvl_program.h"

#include <QFile>

#include "mainwin/tvl_mainform.h"
#include "services/tvl_dialogs_widget.h"
#include "servicebase/tvl_errout.h"
#include "services/tvl_settings_store.h"

#include <QApplication>

#include <memory>

namespace tvl {

int RunTirveloQ(const QStringList& args, const QString& programDir, const TProgramOptions& options)
{
    TSettingsStore store(TSettingsStore::defaultFiles(programDir));
    const TShowMessage show = options.startPorts.showMessage ? options.startPorts.showMessage : platformMessageBox();
    TEnvironmentRegistry reg(store, show);
    TStartPorts ports = programStartPorts(reg);
    if (options.startPorts.showMessage) ports.showMessage = options.startPorts.showMessage;
    if (options.startPorts.isAdmin) ports.isAdmin = options.startPorts.isAdmin;
    if (options.startPorts.runSetup) ports.runSetup = options.startPorts.runSetup;

    TInitHooks hooks;
    hooks.newProjectFileName = [](const QString& dir) {
        return QString::fromStdString(GetTIRVELOxUniqFileName(dir.toStdString(), ".TVLq"));
    };
    hooks.clearWarnErr = [] {};
    hooks.initCadSettings = [] {};
    hooks.registerAutosave = [] {};
    TStartupResult start = RunStartupServices(args, programDir, reg, hooks, ports);
    if (start.exitCode) return *start.exitCode;
    // The start-up made a template copy under a fresh new-project name; the main window makes its
    // own start project, so that copy would stay behind unused.
    if (!start.record.TVLxFileName.isEmpty()) QFile::remove(start.record.TVLxFileName);

    Tfrm_Zastavka splash(GetTIRVELOexeVersion(start.record.version), start.switches._TAVRIK_IMPORT_STATUS_);
    splash.show();
    QCoreApplication::processEvents();

    std::unique_ptr<QtMessageWindowPort> qtWindow;
    MessageWindowPort* window = options.messageWindow;
    if (!window) {
        qtWindow = std::make_unique<QtMessageWindowPort>();
        window = qtWindow.get();
    }
    ImmediateExitPort exitPort;
    TMessageService messages(*window, exitPort);

    QString systemDir = programDir;
    if (!systemDir.endsWith(QLatin1Char('/'))) systemDir += QLatin1Char('/');
    TTVLMainForm form(messages, systemDir.toStdString(), &start.record.TVLxSystemPRM);
    form.controller().publicVersion = GetTIRVELOPublicVersion(start.record.version);
    // The folder settings: projects (the dialogs' folder) and new projects.
    form.controller().TVLxPROJECTS = reg.TVLxEnvVars[1].toStdString();
    form.controller().TVLxUSETMPDIRFORNEW = reg.TVLxEnvVars[2].toStdString();
    if (qtWindow) qtWindow->setMainForm(&form);
    form.show();
    splash.hide();
    if (!form.FormShow(start.switches.FileNameFromParams)) return 0;
    if (options.onShown) options.onShown(form);
    return QApplication::exec();
}

}  // namespace tvl
