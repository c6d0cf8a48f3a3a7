// services/tests/tvl_platform_probe.cpp: a small program for the process tests of the start-up
// services. "startup PROGRAMDIR ARGS..." runs the start-up as the main program does and prints
// every message as "MSG|caption|text" (CR shown as "\r"); "crash REPORT MARKER" throws an
// exception nothing handles, saves the panel's report to REPORT and closes the panel.
#include "services/os_win_env.h"
#include "services/tnvx_debug_green_panel.h"
#include "services/tvl_start.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

void print(const QString& line)
{
    QString s = line;
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    std::printf("%s\n", s.toUtf8().constData());
    std::fflush(stdout);
}

int startup(const QStringList& args)
{
    using namespace tvl;
    const QString programDir = args.value(0);
    TSettingsStore store(TSettingsStore::defaultFiles(programDir));
    TShowMessage show = [](const QString& caption, const QString& text) { print("MSG|" + caption + "|" + text); };
    TEnvironmentRegistry reg(store, show);
    TStartPorts ports;
    ports.showMessage = show;
    ports.isAdmin = [] { return IsAdmin(); };
    ports.runSetup = [](int mode, const QString& path) {
        print(QStringLiteral("SETUP|%1|").arg(mode) + path);
        return kExitSetupClosed;
    };
    TInitHooks hooks;
    hooks.newProjectFileName = [](const QString& dir) { return withTrailingSlash(dir) + "TVL_0001.TVLq"; };
    hooks.clearWarnErr = [] {};
    hooks.initCadSettings = [] {};
    hooks.registerAutosave = [] {};
    const TStartupResult r = RunStartupServices(args.mid(1), programDir, reg, hooks, ports);
    if (r.exitCode)
        return *r.exitCode;
    print("PROJECT|" + r.switches.FileNameFromParams);
    print("NEWFILE|" + r.record.TVLxFileName);
    print("PROJECTS|" + reg.TVLxEnvVars[1]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (mode == QLatin1String("startup")) {
        QCoreApplication app(argc, argv);
        return startup(args);
    }
    if (mode == QLatin1String("crash")) {
        QApplication app(argc, argv);
        tvl::createExceptionPanel();
        const QString marker = args.value(1);
        tvl::INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_([marker] {
            QFile f(marker);
            if (f.open(QIODevice::WriteOnly))
                f.write("autosaved");
        });
        const QString report = args.value(0);
        auto* closer = new QTimer(&app);
        QObject::connect(closer, &QTimer::timeout, [report] {
            if (auto* panel = qobject_cast<tvl::Tfrm_DEBUG_GREEN_PANEL*>(QApplication::activeModalWidget())) {
                panel->saveTo(report);
                panel->close();
            }
        });
        closer->start(50);
        QTimer::singleShot(0, [] { throw std::runtime_error("boom in a slot"); });
        return app.exec();
    }
    return 64;
}
