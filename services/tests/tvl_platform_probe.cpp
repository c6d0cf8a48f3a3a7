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

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
    // The administrator check is the platform's unless the test names the answer
    // (TVL_PROBE_ADMIN=1 or 0), so both answers are tested whoever runs the tests.
    ports.isAdmin = [] {
        const QByteArray given = qgetenv("TVL_PROBE_ADMIN");
        return given.isEmpty() ? IsAdmin() : given == "1";
    };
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
    if (r.exitCode) return *r.exitCode;
    print("PROJECT|" + r.switches.FileNameFromParams);
    print("NEWFILE|" + r.record.TVLxFileName);
    print("PROJECTS|" + reg.TVLxEnvVars[1]);
    return 0;
}

/// Plays the window manager on a bare X server: two top-level windows whose titles hold
/// "GraphViz", one of them this program's own, listed in the root's client list; then asks
/// for the first window of another program with that title.
int findWindow()
{
    int screenNo = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNo);
    if (!c || xcb_connection_has_error(c)) return 2;
    xcb_ewmh_connection_t ewmh{};
    if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr)) return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto makeWindow = [&](const QByteArray& title) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_ewmh_set_wm_name(&ewmh, w, uint32_t(title.size()), title.constData());
        xcb_map_window(c, w);
        return w;
    };
    const xcb_window_t own = makeWindow("Tirvelo-Q - GraphViz of my own");
    xcb_ewmh_set_wm_pid(&ewmh, own, uint32_t(getpid()));
    const xcb_window_t other = makeWindow("Tirvelo_GraphViz - shaft.gv");
    xcb_window_t list[] = {own, other};
    xcb_ewmh_set_client_list(&ewmh, screenNo, 2, list);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // round trip: all is on the server
    const quint64 found = tvl::FindApp("graphviz");
    print(QStringLiteral("FOUND|%1").arg(found == other ? "other" : found == own ? "own" : "none"));
    print("TITLE|" + tvl::FindFullAppWindowTitle("GRAPHVIZ"));
    print(QStringLiteral("MISSING|%1").arg(tvl::FindApp("no such title")));
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QStringList args;
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (mode == QLatin1String("startup")) {
        QCoreApplication app(argc, argv);
        return startup(args);
    }
    if (mode == QLatin1String("findapp")) return findWindow();
    if (mode == QLatin1String("crash")) {
        QApplication app(argc, argv);
        tvl::createExceptionPanel();
        const QString marker = args.value(1);
        tvl::INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_([marker] {
            QFile f(marker);
            if (f.open(QIODevice::WriteOnly)) f.write("autosaved");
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
