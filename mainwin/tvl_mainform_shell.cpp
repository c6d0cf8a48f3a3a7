// mainwin/tvl_mainform_shell.cpp: the main window's configuration, support, material and help
// commands (see the header).
#include "mainwin/tvl_mainform_shell.h"

#include "exchange/tvl_config_form.h"
#include "gridsvc/tnvx_helpchm.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_mainform.h"
#include "servicebase/tvl_errout.h"
#include "services/tvl_extapp.h"
#include "services/tvl_sendsupportemail.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <array>

namespace tvl {

namespace {
// ChangeTVLcfgExecute shows this only as a note: the dialog still opens after it, with
// EnableConfigChange false in its model.
const QString kConfigOnlyForAdmin =
    QStringLiteral("Изменение конфигурации каталогов возможно \rтолько с правами администратора системы A'TIRVELO");
}  // namespace

// The form's command table, tool bar, menu bar and about action must exist before this runs,
// because the entries are added and rearranged here at once. The entries hold lambdas that capture
// this object, so they can be triggered only while it lives.
TShellCommands::TShellCommands(TTVLMainForm& form) : QObject(&form), m_form(form)
{
    setObjectName(QStringLiteral("TShellCommands"));
    TCommandTable& t = form.commands();
    const QString config = QStringLiteral("Конфигурация");
    const QString help = QStringLiteral("Справка");
    const QString bar = QStringLiteral("TVLToolBar");
    t.add({QStringLiteral("ChangeTVLcfg"),
           QStringLiteral("Изменить конфигурацию «A'TIRVELO-Норлит ВХ»"),
           [this] { ChangeTVLcfgExecute(); },
           {},
           config});
    // Of the four entries added here this is the one that names a tool bar, so it also has a
    // button there, which the lookup below finds through the entry's action.
    t.add({QStringLiteral("selectMaterial"),
           QStringLiteral("Материал"),
           [this] { selectMaterialExecute(); },
           {},
           config,
           bar});
    // The tool button keeps its form name.
    if (QWidget* b = t.toolBar(bar)->widgetForAction(t.action(QStringLiteral("selectMaterial"))))
        b->setObjectName(QStringLiteral("bbMATERIAL"));
    t.add({QStringLiteral("actShowBigHelp"), QStringLiteral("Справка"), [this] { actShowBigHelpExecute(); }, {}, help});
    t.add({QStringLiteral("SendEmail"),
           QStringLiteral("Техподдержка"),
           [this] { SendEmailExecute(); },
           {},
           help,
           {},
           {},
           QStringLiteral("Передать по email проблемный TVLx-проект/пример в техподдержку. \r\nВозможна анонимная "
                          "передача или передача с обратной связь.")});
    // The about entry closes the help menu.
    if (QMenu* m = t.menu(help)) {
        // Removing an action from a menu does not delete it, so the same action can be added
        // again. That moves it below the entries added above, which would otherwise follow it.
        m->removeAction(m_form.actAbout());
        m->addSeparator();
        m->addAction(m_form.actAbout());
        // Help is the last menu of the bar.
        m_form.menuBar()->removeAction(m->menuAction());
        m_form.menuBar()->addAction(m->menuAction());
    }

    // SendEmailExecute starts this timer, and its single timeout leads to the first look at the
    // worker's outcome.
    m_sendEmailTimer = new QTimer(this);
    m_sendEmailTimer->setObjectName(QStringLiteral("SendEmailTimer"));
    m_sendEmailTimer->setInterval(7000);
    m_sendEmailTimer->setSingleShot(true);
    connect(m_sendEmailTimer, &QTimer::timeout, this, [this] { SendEmailTimerTimer(); });

    // F1 asks for the help topic of the page shown.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &m_form);
    f1->setObjectName(QStringLiteral("HelpKey"));
    f1->setContext(Qt::WindowShortcut);
    // F1 passes the general topic, not one of a page. The page comes from the callback that help()
    // hands to InitHelpSystem.
    connect(f1, &QShortcut::activated, this, [this] { HelpHandler(HELP_CUI_tabs); });
}

Tfrm_config* TShellCommands::frm_config()
{
    // Without an environment nothing is stored, so a later call tries again. Once made, the same
    // dialog is returned each time.
    if (m_config || !m_form.shellSettings().environment) return m_config;
    TConfigPorts p;
    // The lambdas below keep this reference, so the message service must outlive the dialog.
    TMessageService& msg = m_form.controller().messages();
    p.showWarning = [&msg](const QString& caption, const QString& text) { msg.ShowTIRVELO_Warning(caption, text); };
    p.showMessage = [&msg](const QString& text) { msg.ShowTIRVELO_Information(text); };
    p.setPopUpOn = [&msg](bool on) { msg.SetTIRVELO_PopUp_ON_OFF(on); };
    // The documents module is looked up at each use instead of being captured once, so one set
    // after the dialog was made is still found. Each port that uses it must therefore handle null.
    auto docs = [this] { return m_form.modules().docs; };
    p.getIconsSize = [docs] {
        TCalcDocuments* d = docs();
        return d ? d->iconSizes().Get_TIRVELO_System_IconsSize() : 0;
    };
    p.setIconsSize = [docs](int size) {
        TCalcDocuments* d = docs();
        // Size 0 is what getIconsSize answers without a documents module. Writing that answer back
        // must not change the icons, so zero and negative sizes are dropped.
        if (!d || size <= 0) return;
        d->iconSizes().Set_EXTRNAL_IconsSize_to_TIRVELO_System(size, d->ui());
        d->applyIconSize();
    };
    // The restart advice follows the apply button of the icon-size form: a size only tried on the
    // form's samples regenerated no other window, one applied to the whole system did.
    p.showIconsSizeDialog = [docs] {
        TCalcDocuments* d = docs();
        if (!d) return false;
        d->iconSizeExecute();
        return d->iconSizes().SetNewIconSize();
    };
    p.projectModified = [this] { return m_form.controller().projectModified(); };
    p.mainCaption = [this] { return m_form.windowTitle(); };
    p.setMainCaption = [this](const QString& c) { m_form.setWindowTitle(c); };
    p.saveBackupProject = [this] { m_form.controller().Save_BACKUP_Project(); };
    // The form is the dialog's parent and deletes it; m_config only points to it. The ports are
    // moved away here, so they must be complete before this line.
    m_config = new Tfrm_config(*m_form.shellSettings().environment, std::move(p), &m_form);
    m_config->setObjectName(QStringLiteral("frm_config"));
    m_config->FormCreate();
    return m_config;
}

void TShellCommands::ChangeTVLcfgExecute()
{
    if (!m_form.configChangeEnabled())
        m_form.controller().messages().ShowTIRVELO_Information(kTvlCaption, kConfigOnlyForAdmin);
    Tfrm_config* d = frm_config();
    if (!d) {
        m_form.controller().messages().ShowTIRVELO_Warning(
            kTvlCaption, QStringLiteral("Настройки пользователя не загружены: диалог конфигурации "
                                        "недоступен."));
        return;
    }
    // The dialog is kept between openings, so both mode flags are copied before each exec. Set
    // only at creation, they would go stale when the form's mode changes.
    d->model().isTVLexeModeAdmin = m_form.shellSettings().isTVLexeModeAdmin;
    d->model().EnableConfigChange = m_form.configChangeEnabled();
    d->exec();
}

// The ports are filled once, on first use, and the same object then serves later questions. The
// mail settings must therefore be in place before the first call.
TSupportMail& TShellCommands::supportMail()
{
    if (!m_mail) {
        TSupportMailPorts p;
        p.settings = m_form.shellSettings().mail;
        p.versionText = m_form.shellSettings().versionText;
        p.osText = m_form.shellSettings().osText;
        p.installStamp = m_form.shellSettings().installStamp;
        // False asks for the plain save. For a new project that is not yet on disk under its
        // generated name, that save asks the user for a name first.
        p.saveProject = [this] { m_form.controller().SaveTVLxOrTVLtProject(false); };
        if (m_form.shellSettings().connected) p.connected = m_form.shellSettings().connected;
        p.notify = mailNoticesThrough(m_form.controller().messages());
        m_mail = std::make_unique<TSupportMail>(std::move(p));
        // The watcher is built on *m_mail, so the two are made together and the watcher has to be
        // deleted first.
        m_mailWatcher = new TSupportMailWatcher(*m_mail);
    }
    return *m_mail;
}

void TShellCommands::SendEmailExecute()
{
    // Without its password the question could not go out: the user learns why first.
    if (!m_form.shellSettings().mail.passwordProblem.isEmpty()) {
        m_form.controller().messages().ShowTIRVELO_Warning(kTvlCaption, m_form.shellSettings().mail.passwordProblem);
        return;
    }
    TSupportMail& mail = supportMail();
    TSendEmailForm form(mail, QString::fromStdString(m_form.controller().names().file()), &m_form);
    form.setObjectName(QStringLiteral("SendEmailForm"));
    form.exec();
    // The timer starts only when the form's last step reports a started send. If it is already
    // running from an earlier question, start() begins the 7000 ms again.
    if (form.lastStep == TSupportMail::SendStep::started) m_sendEmailTimer->start();
}

void TShellCommands::SendEmailTimerTimer()
{
    m_sendEmailTimer->stop();
    // This method is public and may be called before any question was sent; then there is no
    // worker to ask.
    if (!m_mail) return;
    // The worker's own result says whether the question went out (it deletes the question file
    // only then); one that still sends is watched until it ends.
    if (!m_mail->poll() && m_mail->running()) m_mailWatcher->start();
}

void TShellCommands::selectMaterialExecute()
{
    CallExtApplication(QString::fromStdString(m_form.controller().names().systemDir()), QStringLiteral("APP_MATERIAL"));
}

int TShellCommands::pageHelpContext(int page)
{
    // The order must match the page order: page 0 gives HELP_CUI_tabs_SURF, page 3
    // HELP_CUI_tabs_PLN. If kMainPageCount grows without a new entry here, the extra pages
    // silently get topic 0.
    static constexpr std::array<int, kMainPageCount> contexts{HELP_CUI_tabs_SURF,       HELP_CUI_tabs_TKR,
                                                              HELP_CUI_tabs_TTR,        HELP_CUI_tabs_PLN,
                                                              HELP_CUI_tabs_Rezults,    HELP_CUI_tabs_PARAMS_TIRVELO,
                                                              HELP_CUI_tabs_PARAMS_NVX, HELP_CUI_tabs_PLATO_NVX};
    // An index outside the table, such as the -1 a tab widget without pages reports, gives the
    // general topic.
    return page >= 0 && page < kMainPageCount ? contexts[std::size_t(page)] : HELP_CUI_tabs;
}

namespace {
/// The desktop's browser; when none opens the page, the user is told that help cannot be shown.
class TBrowserHelpViewer : public HelpViewerPort {
public:
    explicit TBrowserHelpViewer(TMessageService& messages) : m_messages(messages) {}
    bool openUrl(const QUrl& url) override
    {
        // The warning appears only after the desktop viewer has failed. Its path is empty for a
        // URL that is not a local file.
        if (m_browser.openUrl(url)) return true;
        m_messages.ShowTIRVELO_Warning(kTvlCaption,
                                       QStringLiteral("Справка не может быть показана: не найдена программа просмотра "
                                                      "HTML-страниц (браузер).\rСтраница справки: ") +
                                           url.toLocalFile());
        return false;
    }

private:
    TMessageService& m_messages;
    TDesktopHelpViewer m_browser;
};
}  // namespace

// Callers must call this before they read m_helpReady, which is false until then. InitHelpSystem
// runs once, so help installed after a failed first try is not noticed by this object.
Tfrm_helpchm& TShellCommands::help()
{
    if (!m_help) {
        if (!m_helpViewer) m_helpViewer = std::make_unique<TBrowserHelpViewer>(m_form.controller().messages());
        m_help = std::make_unique<Tfrm_helpchm>(*m_helpViewer);
        // The folder is joined without a separator, so systemDir must end with one: "/opt/tvl/"
        // gives "/opt/tvl/EXT/HELP". The callback reads the current page when it is called, so it
        // follows the user's page changes.
        m_helpReady = m_help->InitHelpSystem(
            QString::fromStdString(m_form.controller().names().systemDir()) + QStringLiteral("EXT/HELP"),
            [this] { return pageHelpContext(m_form.pageControl()->currentIndex()); });
    }
    return *m_help;
}

namespace {
void helpMissing(TMessageService& msg, const std::string& systemDir)
{
    msg.ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Справка не установлена:\r") +
                                             QString::fromStdString(systemDir) + QStringLiteral("EXT/HELP"));
}
}  // namespace

void TShellCommands::actShowBigHelpExecute()
{
    Tfrm_helpchm& h = help();
    if (!m_helpReady) {
        helpMissing(m_form.controller().messages(), m_form.controller().names().systemDir());
        return;
    }
    h.ShowBigHelpExecute();
}

// Returns false after the warning when help is not ready, otherwise the help system's own answer.
bool TShellCommands::HelpHandler(std::int64_t topic)
{
    Tfrm_helpchm& h = help();
    if (!m_helpReady) {
        helpMissing(m_form.controller().messages(), m_form.controller().names().systemDir());
        return false;
    }
    bool callHelp = true;
    return h.HelpHandler(HELP_CONTEXT, topic, callHelp);
}

TShellCommands::~TShellCommands()
{
    // A send still running is waited for: its worker reads the question and project files.
    delete m_mailWatcher;
    // The mail object goes only after the watcher that refers to it. Both are null if no question
    // form was ever opened, and then both steps do nothing.
    m_mail.reset();
}

}  // namespace tvl
