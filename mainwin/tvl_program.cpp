// mainwin/tvl_program.cpp: the program body of Tirvelo-Q.
#include "mainwin/tvl_program.h"

#include "drafting/tvl_screen_fit.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_shell.h"
#include "services/os_win_env.h"
#include "services/tnvx_debug.h"
#include "services/tnvx_debug_green_panel.h"
#include "services/tvl_antivirus.h"
#include "services/tvl_dialogs_widget.h"
#include "services/tvl_platform_msgbox.h"
#include "servicebase/tvl_errout.h"
#include "services/tvl_settings_store.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QVariant>

#include <exception>
#include <memory>

namespace tvl {

namespace {
/// Tries of the INI-write test before the warning.
constexpr int kIniProbeTries = 100;

/// Keeps every window of the program, frame included, inside the screen each time it is shown:
/// a window placed by the program (centred over another, or where it was last closed) may reach
/// past an edge by its frame, whose size the window manager and its fonts decide.
class TWindowsInsideTheScreen : public QObject {
public:
    TWindowsInsideTheScreen() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (!o->isWidgetType()) return false;
        if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Expose || t == QEvent::WindowActivate) {
            settle(static_cast<QWidget*>(o));
            return false;
        }
        if ((t != QEvent::Show && t != QEvent::Hide) || e->spontaneous()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
        switch (w->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool: break;
        default: return false;  // menus, tool tips, the splash window
        }
        static const char* const kInner = "tvlInnerGeometryWhenHidden";
        if (e->type() == QEvent::Hide) {
            // Where the window's own area was: shown again, the window manager would put the
            // window's frame corner there, a title bar lower each time.
            if (w->isMaximized() || w->isFullScreen())
                w->setProperty(kInner, QVariant());
            else
                w->setProperty(kInner, w->geometry());
            return false;
        }
        if (const QVariant inner = w->property(kInner); inner.isValid()) {
            w->setProperty(kInner, QVariant());
            w->setGeometry(QRect(inner.toRect().topLeft(), w->size()));
        }
        FitWindowIntoScreen(*w);
        w->setProperty(kFramedAt, qint64(-1));  // settling from its first move or exposure
        watchWhileSettling(w);
        return false;
    }

private:
    static constexpr const char* kFramedAt = "tvlFramedAtMs";
    /// How long after its first move or exposure a window is still settling: its own code may still
    /// lay it out anew (a dialog whose fields take the width of their texts, a question it asks
    /// while it is being shown) and the window manager place it, each of which can push its frame
    /// past an edge after the fit at the showing.
    static constexpr qint64 kSettleMs = 3000;
    /// A window whose frame never becomes known (no window manager) is not watched longer than this.
    static constexpr qint64 kWatchAtMostMs = 60000;

    /// Fits a window again that moved or grew past the screen's edge while settling; a window the
    /// user moves later is left where the user puts it.
    static void settle(QWidget* w)
    {
        if (!w->isWindow() || !w->isVisible()) return;
        const QVariant framed = w->property(kFramedAt);
        if (!framed.isValid()) return;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        qint64 since = framed.toLongLong();
        if (since < 0) w->setProperty(kFramedAt, since = now);
        if (now - since > kSettleMs) {
            w->setProperty(kFramedAt, QVariant());
            return;
        }
        // With its frame known the window is fitted with it; with none known yet (the window
        // manager has not said it) a usual frame is kept free, as at the showing.
        FitWindowIntoScreen(*w);
    }

    /// Looks at a window every tenth of a second while it settles. The window manager may frame a
    /// window without moving its own area (a window at 0,0 then has its frame at -1,-20, the title
    /// bar above the screen), and that sends the program no event at all: on a loaded machine the
    /// frame's size becomes known only after the last move or exposure the filter sees.
    static void watchWhileSettling(QWidget* w)
    {
        static const QString kWatch = QStringLiteral("tvlSettleWatch");
        if (QTimer* old = w->findChild<QTimer*>(kWatch, Qt::FindDirectChildrenOnly)) delete old;
        auto* t = new QTimer(w);
        t->setObjectName(kWatch);
        t->setInterval(100);
        const qint64 shown = QDateTime::currentMSecsSinceEpoch();
        auto framedSince = std::make_shared<qint64>(-1);
        // The settling time counts from when the frame is first known, not from the showing: a
        // question the window asks while it is shown, answered late on a loaded machine, holds the
        // window manager's framing back past any fixed time from the showing.
        QObject::connect(t, &QTimer::timeout, w, [w, t, shown, framedSince] {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            const bool known = screenfit::frameKnown(*w);
            if (known && *framedSince < 0) *framedSince = now;
            if (!w->isVisible() || (*framedSince >= 0 && now - *framedSince > kSettleMs) ||
                now - shown > kWatchAtMostMs) {
                t->deleteLater();
                return;
            }
            const QScreen* s = w->screen();
            if (s && known && !s->availableGeometry().contains(w->frameGeometry()))
                screenfit::fitWithFrame(*w, screenfit::knownFrame(*w));
        });
        t->start();
    }
};
}  // namespace

bool CreateProgramForm(std::string_view name, TTVLMainForm& form)
{
    // The main window itself is made by the program body; the forms below are the ones this
    // program keeps for its whole run. Every other form of the order is made by its module the
    // first time it is needed and then kept.
    if (name == "Tfrm_abouttirvelo") return form.frm_abouttirvelo() != nullptr;
    if (name == "Tfrm_config") return form.shellCommands().frm_config() != nullptr;
    if (name == "Tfrm_RezultsDiff") {
        TCalcDocuments* docs = form.modules().docs;
        return docs && docs->compareWindow() != nullptr;
    }
    if (name == "Tfrm_helpchm") {
        form.shellCommands().help();
        return true;
    }
    // The exception panel takes over the unhandled exceptions from here on.
    if (name == "Tfrm_DEBUG_GREEN_PANEL") {
        createExceptionPanel();
        return true;
    }
    // A form its module made with the main window counts as made here.
    for (const QWidget* w : form.findChildren<QWidget*>()) {
        const std::string_view cls = w->metaObject()->className();
        const std::size_t cut = cls.rfind("::");
        if ((cut == std::string_view::npos ? cls : cls.substr(cut + 2)) == name) return true;
    }
    return false;
}

int RunTirveloQ(const QStringList& args, const QString& programDir, const TProgramOptions& options)
{
    auto trace = [&options](const QString& step) {
        if (options.trace) options.trace(step);
    };
    TSettingsStore store(TSettingsStore::defaultFiles(programDir));
    const TShowMessage show = options.startPorts.showMessage ? options.startPorts.showMessage : platformMessageBox();
    TEnvironmentRegistry reg(store, show);
    TStartPorts ports = programStartPorts(reg);
    if (options.startPorts.showMessage) ports.showMessage = options.startPorts.showMessage;
    if (options.startPorts.isAdmin) ports.isAdmin = options.startPorts.isAdmin;
    if (options.startPorts.runSetup) ports.runSetup = options.startPorts.runSetup;

    // The command line: a missing CAD import file and the multi-user setup end the program here.
    TStartSwitches switches;
    std::optional<int> exitCode;
    Read_Analize_Clear_ProgramParams(args, switches, reg, ports, exitCode);
    trace(kStepParams);
    if (exitCode) return *exitCode;

    Tfrm_Zastavka splash(QString(), false);
    trace(kStepSplashCreated);

    // The exception panel saves the open project beside its report. The routine reaches the main
    // window once it exists; when this body ends, the routine and the panel's handling of
    // unhandled exceptions end with it.
    TTVLMainForm* autosaveForm = nullptr;
    const std::terminate_handler previousTerminate = std::get_terminate();
    struct PanelRelease {
        TTVLMainForm*& form;
        std::terminate_handler terminate;
        ~PanelRelease()
        {
            form = nullptr;
            INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_(nullptr);
            std::set_terminate(terminate);
        }
    } panelRelease{autosaveForm, previousTerminate};

    TInitHooks hooks;
    hooks.newProjectFileName = [](const QString& dir) {
        return QString::fromStdString(GetTIRVELOxUniqFileName(dir.toStdString(), ".TVLq"));
    };
    hooks.clearWarnErr = [] {};
    hooks.initCadSettings = [] {};
    hooks.registerAutosave = [&autosaveForm] {
        INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_([&autosaveForm] {
            if (autosaveForm) autosaveForm->controller().Save_BACKUP_Project();
        });
    };
    TStartupRecord record;
    exitCode = InitTIRVELOenvironment(true, programDir, reg, hooks, record);
    trace(kStepEnvironment);
    if (exitCode) return *exitCode;
    // The start-up made a template copy under a fresh new-project name; the main window makes its
    // own start project, so that copy would stay behind unused.
    if (!record.TVLxFileName.isEmpty()) QFile::remove(record.TVLxFileName);

    splash.setTavrikPictureVisible(switches._TAVRIK_IMPORT_STATUS_);
    splash.FormShow(GetTIRVELOexeVersion(record.version));
    splash.show();
    QCoreApplication::processEvents();
    trace(kStepSplashShown);

    // Something (an antivirus program) may block writing INI files in the temporary folder: the
    // user is warned once when no try succeeds, and the start goes on.
    const std::function<bool()> probe = options.iniProbe ? options.iniProbe : checkKasperskyBlock_INI_file_write;
    bool written = false;
    for (int tries = 0; !written && tries < kIniProbeTries; ++tries) {
        written = probe();
        trace(kStepIniProbe);
    }
    if (!written) ShowKasperskyWarinig(ports.showMessage);

    const TWindowsInsideTheScreen windowsInside;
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
    TShellSettings shell;
    shell.environment = &reg;
    shell.isTVLexeModeAdmin = switches.IsTVLexeModeAdmin;
    shell.mail = TMailSettings::load(store);
    shell.versionText = GetTIRVELOversion(record.version);
    shell.osText = GetFullLongOSversion();
    shell.installStamp = reg.GetTIRELORegistryValueUTF8(registerTVLxDATE);
    TTVLMainForm form(messages, systemDir.toStdString(), &record.TVLxSystemPRM, std::move(shell));
    autosaveForm = &form;
    // Before the window goes, the autosave routine no longer reaches it.
    struct FormGone {
        TTVLMainForm*& form;
        ~FormGone() { form = nullptr; }
    } formGone{autosaveForm};
    form.controller().setPublicVersion(GetTIRVELOPublicVersion(record.version));
    // The folder settings: projects (the dialogs' folder) and new projects.
    form.controller().folders().setProjectsDir(reg.TVLxEnvVars[1].toStdString());
    form.controller().folders().setNewProjectsDir(reg.TVLxEnvVars[2].toStdString());
    trace(QString::fromLatin1(kFormCreationOrder[0].data(), int(kFormCreationOrder[0].size())));

    for (std::size_t i = 1; i < kFormCreationOrder.size(); ++i) {
        if (int(i) == kFormsMadeUnderSplash) {
            splash.hide();
            trace(kStepSplashHidden);
        }
        const std::string_view name = kFormCreationOrder[i];
        // The message window shows its messages over the main window from here on.
        if (name == "Tfrm_dialogs" && qtWindow) qtWindow->setMainForm(&form);
        const bool made = name == "Tfrm_dialogs" || CreateProgramForm(name, form);
        trace(QString::fromLatin1(name.data(), int(name.size())) + (made ? QString() : kMadeOnFirstUse));
    }

    form.show();
    splash.hide();
    trace(kStepMainFormShow);
    // The CAD model named with "/TAVRIK_IMPORT:" is imported once, after the project is open.
    const QString tavrikImport = switches.FileName_TAVRIK_IMPORT_FromParams;
    switches.FileName_TAVRIK_IMPORT_FromParams.clear();
    if (!form.FormShow(switches.FileNameFromParams, tavrikImport)) return 0;
    if (options.onShown) options.onShown(form);
    trace(kStepMessageLoop);
    return QApplication::exec();
}

}  // namespace tvl
