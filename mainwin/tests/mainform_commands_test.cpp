// mainwin/tests/mainform_commands_test.cpp: the main window's own commands through the real window
// on the offscreen platform: every command of the window's table on a menu or tool bar, the
// settings dialog, the support question, the material program, the overview document and the
// help; the program's start-up order; the Alt key pressed alone.
#include "exchange/tvl_config_form.h"
#include "gridsvc/tnvx_helpchm.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_mainform_shell.h"
#include "mainwin/tvl_program.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_grid_itemmodel.h"
#include "reports/tnvx_imagelistmanage_form.h"
#include "reports/tnvx_tablevariants_form.h"
#include "reports/tvl_errout_cfg.h"
#include "services/tvl_dialogs_widget.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_sendsupportemail.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_test_dialogs.h"
#include "testsupport/tvl_test_files.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QStyle>
#include <QUrl>
#include <QDir>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/tvl_test_files.h"
#include <fstream>
#include <algorithm>
#include <regex>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// The scripted message window that also records the pop-ups (success notices are pop-ups).
class NoticeWindow : public RecordingMessageWindow {
public:
    // Pop-ups go into the same `shown` list and the same "caption|text" form that the tests look
    // up, so `saw` finds a notice whether it was modal or not. Nothing is put on the screen and
    // nothing waits for an answer.
    void showNonModal(const MessagePresentation& p) override
    {
        shown.push_back((p.caption + "|" + p.text).toStdString());
    }
};

/// Records the documents and pages the window hands to the desktop.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    // The handler is registered for the whole process and called by the name "open", which is why
    // the class needs Q_OBJECT, a slot of that name and the moc include at the end. While a
    // recorder lives, a `file:` address lands in `opened` and no real viewer starts.
    DesktopRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Hands the `file` scheme back to the desktop. WithoutABrowserHelpSaysItCannotBeShown depends
    // on this: a handler left over from an earlier test would take the page, and the missing
    // browser would not be noticed.
    ~DesktopRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public slots:
    void open(const QUrl& url) { opened << url; }
};

// The scratch window with NoticeWindow as its message window. Shell settings are taken only at
// construction, so a test prepares them, the mail server's port included, before it makes the
// Window.
struct Window : FormOnScratch<NoticeWindow> {
    TStringGridModel& cells(int i) { return form.controller().gridCells(i); }
    explicit Window(const std::string& name, TShellSettings shell = {}, const UserSettingsIn& settings = {})
        : FormOnScratch(name, std::move(shell), settings)
    {
    }
};

/// Every action reachable from the menu bar (through every sub-menu) and from the tool bars.
QSet<QAction*> reachableActions(QMainWindow& w)
{
    QSet<QAction*> out;
    // Held in a std::function because the lambda calls itself for sub-menus. An action that opens
    // a sub-menu is entered as well as the entries below it, and the set keeps an action that sits
    // on both a menu and a tool bar once.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            out.insert(a);
            if (QMenu* m = a->menu()) walk(m->actions());
        }
    };
    walk(w.menuBar()->actions());
    for (QToolBar* t : w.findChildren<QToolBar*>()) walk(t->actions());
    return out;
}

// The commands of the main window's menus and tool bar, by action name.
const char* const kWindowCommands[] = {
    "NewTVLx",       "SaveTVLx",       "SaveAsTVLx",     "LoadTypicalCases", "MakeDWG",           "UnLoadDWG",
    "ChangeCADcfg",  "ChangeTVLcfg",   "ModelConfig",    "actShowBigHelp",   "ShowPresentation",  "ShowAboutTIRVELO",
    "ShowLastError", "SendEmail",      "selectMaterial", "act_ZororaClick",  "act_Notes_RTF_IMG", "M_Graph_DETAIL",
    "M_Graph_ZAG",   "M_SURF_Abris",   "M_TKR_Abris",    "M_TTR_Abris",      "M_PLN_Abris",       "Grid_Abris",
    "Grid_GraphViz", "LoadTAVRIKmodel"};
// Not in this window's table, and why (none today; a command moved elsewhere is named here).
const std::map<std::string, std::string> kNotHere = {};

TEST(CommandReach, EveryCommandOfTheWindowIsOnAMenuOrToolBar)
{
    Window w("reach");
    const QSet<QAction*> reachable = reachableActions(w.form);
    for (const char* name : kWindowCommands) {
        QAction* a = w.form.commands().action(QString::fromLatin1(name));
        if (!a) {
            // A name without an action is accepted only if kNotHere lists it. That map is empty,
            // so at present each name of kWindowCommands must have its action, and `continue`
            // keeps the null pointer out of the reachability check.
            EXPECT_TRUE(kNotHere.count(name)) << name << " is not in the command table";
            continue;
        }
        EXPECT_TRUE(reachable.contains(a)) << name << " is on no menu and no tool bar";
    }
    // The recent projects are the seven entries of their sub-menu.
    for (QAction* a : w.form.recentActions()) EXPECT_TRUE(reachable.contains(a)) << a->objectName().toStdString();
    // Every command of the table is reachable, except the grid pop-up's own entries.
    for (const QString& n : w.form.commands().names())
        EXPECT_TRUE(reachable.contains(w.form.commands().action(n)) ||
                    (w.form.commands().command(n)->menu.isEmpty() && w.form.commands().command(n)->toolBar.isEmpty()))
            << n.toStdString();
    ASSERT_NE(w.form.findChild<QWidget*>(QStringLiteral("bbMATERIAL")), nullptr) << "the material tool button";
    EXPECT_EQ(w.form.menuBar()->actions().last()->text(), "Справка") << "help is the last menu";
}

TEST(PrintItems, TickingTheWarningsOpensTheirLevelsOtherItemsOnlyChangeTheirMark)
{
    Window w("prin");
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.show();
    w.form.pageControl()->setCurrentIndex(indPageTVLOptions);
    // The check boxes are addressed by position, in the order findChildren returns them. The count
    // and the caption of item 5 are asserted first, so a changed list stops the test here instead
    // of clicking some other item.
    const QList<QCheckBox*> items = editModule(w.form)->pages->control<QGroupBox>("CGPRIN")->findChildren<QCheckBox*>();
    ASSERT_EQ(items.size(), 7);
    ASSERT_EQ(items[5]->text(), "Предупреждения системы");
    // Any warning-level window that comes up is recorded and closed, so a wrong one cannot hang.
    int levelWindows = 0;
    // A modal window runs its own event loop inside the click, so code after the click cannot
    // close it. The timer still fires in that inner loop: within about 20 ms it finds the active
    // modal window, counts it and rejects it, which lets the click return.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<reports::Tfrm_Errout_Cfg*>(QApplication::activeModalWidget())) {
            ++levelWindows;
            d->reject();
        }
    });
    guard.start(20);
    auto click = [](QCheckBox* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); };
    // Sets a known start so that the first click ticks the item and the second unticks it. After
    // the first the count is 1 and the tick has survived the rejected level window; after the
    // second the count must still be 1.
    items[5]->setChecked(false);
    click(items[5]);
    EXPECT_TRUE(items[5]->isChecked());
    EXPECT_EQ(levelWindows, 1);
    click(items[5]);
    EXPECT_FALSE(items[5]->isChecked());
    const bool before = items[0]->isChecked();
    click(items[0]);
    EXPECT_NE(items[0]->isChecked(), before);
    guard.stop();
    EXPECT_EQ(levelWindows, 1) << "unticking, and the other items, open nothing";
}

TEST(OpenDialog, PreviewsTheProjectChosenOnly)
{
    Window w("preview");
    ASSERT_TRUE(w.form.FormShow({}));
    // A project with notes and no drawing yet: the preview shows the notes.
    const std::string drawn = w.dir.project("bush_tube.TVLq");
    // An INI project with a filled NOTES value and an empty ZORORA value. Only the notes can give
    // the preview something to draw.
    std::ofstream(drawn) << "[NORLITH-VX]\r\nNOTES=Bush tube, second setup\r\nZORORA=\r\n";
    const std::string other = w.dir.project("notes.txt");
    std::ofstream(other) << "x";
    // The flags start at the value that fails: false where the preview must be shown, true where
    // it must be hidden. A handler that leaves early therefore cannot look like a success.
    bool seen = false, shownForProject = false, shownForOther = true, shownAfterFolder = true;
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        seen = true;
        auto* preview = d->findChild<QLabel*>(QStringLiteral("ZororaPreview"));
        ASSERT_NE(preview, nullptr);
        // The dialog's own signals are emitted by hand, so the preview reacts as it would to a
        // selection without any clicking in the file list.
        emit d->currentChanged(QString::fromStdString(drawn));
        shownForProject = preview->isVisible() && !preview->pixmap().isNull();
        emit d->currentChanged(QString::fromStdString(other));
        shownForOther = preview->isVisible();
        // The project is chosen again to bring the preview back. Without this it would still be
        // hidden from notes.txt, and the check after the change of folder would show nothing.
        emit d->currentChanged(QString::fromStdString(drawn));
        emit d->directoryEntered(QString::fromStdString(w.dir.path.string()));
        shownAfterFolder = preview->isVisible();
        d->reject();
    });
    // Removes the scripted answer for opening files, so that askOpenName brings up the real
    // QFileDialog with its ZororaPreview label. The handler has to be in place before this, as it
    // is what rejects the dialog.
    w.form.fileDialogs().setOpenDialog(nullptr);
    w.form.controller().ports().dialogs.askOpenName(QString::fromStdString((w.dir.path / "projects").string()), false);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(shownForProject) << "a project's outline is shown";
    EXPECT_FALSE(shownForOther) << "another file closes it";
    EXPECT_FALSE(shownAfterFolder) << "a change of folder closes it";
}

TEST(NotesMemo, CtrlWheelZoomsWithinItsBoundsPlainWheelScrolls)
{
    Window w("notes");
    w.form.show();
    w.form.pageControl()->setCurrentIndex(indPageTVLOptions);
    QTextEdit* notes = editModule(w.form)->pages->control<QTextEdit>("mNotes");
    QWidget* vp = notes->viewport();
    // Sends one wheel event straight to the viewport and returns when it has been handled. A delta
    // of 120 is one notch of an ordinary wheel; the sign gives the direction, and `mods` decides
    // between zoom and scroll.
    auto wheel = [vp](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at = QPointF(vp->rect().center());
        QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(vp, &e);
    };
    QFont f = notes->font();
    // Starting at 6 puts the lower bound within reach: three notches down give 5, 4 and again 4.
    f.setPointSize(6);
    notes->setFont(f);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(notes->font().pointSize(), 5);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(notes->font().pointSize(), 4) << "never below 4";
    // Twenty notches up from 4 would end at 24 if nothing stopped them; sixteen are enough to
    // reach 20 and the other four must change nothing.
    for (int i = 0; i < 20; ++i) wheel(120, Qt::ControlModifier);
    EXPECT_EQ(notes->font().pointSize(), 20) << "never above 20";
    // The plain notch goes down, not up. At the upper bound an upward notch would leave 20 even if
    // it did zoom, while a downward one would show up as 19.
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(notes->font().pointSize(), 20) << "a plain wheel only scrolls";
}

// --- settings dialog ------------------------------------------------------------------------------
struct ConfigCase {
    const char* name;
    bool admin;
    bool noteFirst;        ///< the administrator note comes before the dialog
    bool foldersEditable;  ///< the folder fields of the dialog
};

class ChangeTVLcfg : public ::testing::TestWithParam<ConfigCase> {};

// Runs the settings command once per mode. The order of note and dialog is proved from inside the
// dialog: while it is open, the recorded messages must already hold the note outside the service
// mode and must not hold it in the service mode.
TEST_P(ChangeTVLcfg, NoteOutsideTheServiceModeThenTheDialog)
{
    const ConfigCase& c = GetParam();
    TShellSettings shell;
    shell.isTVLexeModeAdmin = c.admin;
    Window w(std::string("cfg_") + c.name, shell, TestUserSettings::inFolder);
    const QString folder = QString::fromStdString((w.dir.path / "projects").string());
    w.user->env.TVLxEnvVars = {folder, folder, folder};
    // The three folder settings all point at the scratch project folder, and they are set before
    // FormShow so that the window starts with them.
    ASSERT_TRUE(w.form.FormShow({}));
    const std::string note =
        "Изменение конфигурации каталогов возможно \rтолько с правами администратора системы "
        "A'TIRVELO";
    bool dialogSeen = false;
    answerNextDialog<Tfrm_config>([&](Tfrm_config* d) {
        dialogSeen = true;
        EXPECT_EQ(w.window.saw(note), c.noteFirst) << "the note comes before the dialog";
        EXPECT_EQ(d->folderEdits[0]->isEnabled(), c.foldersEditable);
        // Cancel ends the dialog, without which the trigger below would not come back.
        d->bbCancel->click();
    });
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("ChangeTVLcfg")));
    EXPECT_TRUE(dialogSeen);
    // Asked again after the dialog has closed, now with the window caption in front. In the
    // service mode this also rules out a note that comes late.
    EXPECT_EQ(w.window.saw("«A'TIRVELO-Норлит ВХ»|" + note), c.noteFirst);
}

const ConfigCase kConfigCases[] = {
    {"outside_service_mode", false, true, false},
    {"service_mode", true, false, true},
};
INSTANTIATE_TEST_SUITE_P(MainWindow, ChangeTVLcfg, ::testing::ValuesIn(kConfigCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChangeTVLcfgWithoutSettings, SaysTheDialogCannotOpen)
{
    Window w("cfg_none");
    // The command is enabled by hand because this window is built with the default `settings`
    // argument and never goes through FormShow. The trigger then gets as far as the command's own
    // message about the missing dialog.
    w.form.setConfigChangeEnabled(true);
    w.form.commands().trigger(QStringLiteral("ChangeTVLcfg"));
    EXPECT_TRUE(w.window.saw("диалог конфигурации недоступен"));
}

// The icon-size button of the settings dialog: the restart advice follows the icon-size form's
// apply button (the other windows were regenerated), not whether the size moved.
struct IconSizeCase {
    const char* name;
    int radio;   ///< the size chosen on the form: Auto, 20, 24, 32, 40, 48
    bool apply;  ///< "Установить размер для всей системы", else the form's close box
    int size;    ///< the program-wide size afterwards
    // Expected in both rounds alike, so it may not depend on whether the size differs from the one
    // before.
    bool advice;
};

class IconSizeButton : public ::testing::TestWithParam<IconSizeCase> {};

// Two dialogs are nested here: the settings dialog is answered by the outer handler, and its
// icon-size button opens a second form answered by the inner one. A handler serves one dialog, so
// the inner one is set anew in each round, before the click that opens the form.
TEST_P(IconSizeButton, AdvisesARestartOnlyWhenTheSizeWasSetForTheWholeSystem)
{
    const IconSizeCase& c = GetParam();
    TShellSettings shell;
    shell.isTVLexeModeAdmin = true;
    Window w(std::string("icons_") + c.name, shell, TestUserSettings::inFolder);
    const QString folder = QString::fromStdString((w.dir.path / "projects").string());
    w.user->env.TVLxEnvVars = {folder, folder, folder};
    ASSERT_TRUE(w.form.FormShow({}));
    const std::string advice = kIconsChangedMessage.toStdString();
    int rounds = 0;
    answerNextDialog<Tfrm_config>([&](Tfrm_config* d) {
        // The same choice twice: the second time the size is already the one chosen.
        for (int round = 0; round < 2; ++round) {
            // Forgets the messages of the round before. Otherwise advice given in round 0 would
            // still be found in round 1 and hide that it was not repeated.
            w.window.shown.clear();
            bool formSeen = false;
            answerNextDialog<reports::Tfrm_ImageListManage>([&](reports::Tfrm_ImageListManage* f) {
                formSeen = true;
                // The button id is the place in the list Auto, 20, 24, 32, 40, 48 counted from 0:
                // id 1 gives 20, id 4 gives 40 and id 5 gives 48.
                f->sizesGroup()->button(c.radio)->click();
                if (!c.apply) {
                    f->close();
                    return;
                }
                for (QPushButton* b : f->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Установить размер для всей системы")) b->click();
            });
            d->bbChangeIconsSize->click();
            EXPECT_TRUE(formSeen) << "round " << round;
            // The caption follows the size even when the form was merely closed: the first case
            // ends with 48 on the button and still expects no advice.
            EXPECT_EQ(d->bbChangeIconsSize->text(), QStringLiteral("Размер иконок: %1").arg(c.size))
                << "round " << round;
            EXPECT_EQ(w.window.saw(advice), c.advice) << "round " << round;
            ++rounds;
        }
        d->bbCancel->click();
    });
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("ChangeTVLcfg")));
    // Shows that the outer handler ran to its end. Had the settings dialog not opened, the checks
    // inside it would have been skipped without a failure.
    EXPECT_EQ(rounds, 2);
}

const IconSizeCase kIconSizeCases[] = {
    {"tried_on_the_form_only", 5, false, 48, false},
    {"same_size_set_for_the_system", 1, true, 20, true},
    {"new_size_set_for_the_system", 4, true, 40, true},
};
INSTANTIATE_TEST_SUITE_P(SettingsDialog, IconSizeButton, ::testing::ValuesIn(kIconSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- support question ------------------------------------------------------------------------------
/// The loopback SMTP server of the services' tests with a certificate made here.
class LoopbackSmtp {
public:
    QString port, cert, inbox;
    // Makes a certificate, then starts the server with it and reads the port the server prints as
    // its first line. If a step fails the constructor simply ends and `port` stays empty, so a
    // caller must check `port` before using it.
    explicit LoopbackSmtp(const fs::path& root)
    {
        const QString r = QString::fromStdString(root.string());
        cert = r + "/cert.pem";
        const QString key = r + "/key.pem";
        inbox = r + "/inbox";
        fs::create_directories(inbox.toStdString());
        QProcess gen;
        // The certificate is self-signed and therefore its own authority, which is why the same
        // file can serve as smtpCAfile. It names localhost in subjectAltName as well as in CN,
        // since host name checks go by the former.
        gen.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj",
                   "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
        if (!gen.waitForFinished(60000) || gen.exitCode() != 0) return;
        // Login and password have to be the ones mailSettings gives the window; changing one side
        // alone makes the login fail.
        m_server.start(QStringLiteral("python3"), {QStringLiteral(TVL_SOURCE_DIR "/services/tests/smtps_server.py"),
                                                   cert, key, inbox, "support@tirvelo.test", "pass-Пароль"});
        if (m_server.waitForStarted(10000) && m_server.waitForReadyRead(20000))
            port = QString::fromUtf8(m_server.readLine()).trimmed();
    }
    ~LoopbackSmtp()
    {
        // The server runs until it is stopped, so it is killed and then waited for, and no process
        // outlives the test.
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    int messages() const { return int(QDir(inbox).entryList({"*.eml"}, QDir::Files).size()); }

private:
    QProcess m_server;
};

/// The support channel to the SMTP server on the loopback `port`, as the program body hands it.
TShellSettings mailSettings(const QString& port, const QString& cert)
{
    TShellSettings s;
    s.mail.smtpHost = "localhost";
    s.mail.smtpPort = port;
    s.mail.login = "support@tirvelo.test";
    s.mail.Password = "pass-Пароль";
    s.mail.snd = "support@tirvelo.test";
    s.mail.rcv = "help@tirvelo.test";
    s.mail.smtpCAfile = cert;
    s.versionText = "ver. 1.0";
    s.osText = "Linux";
    s.installStamp = "17.12.2026";
    // Always reports a connection, so the outcome rests on the SMTP exchange with the loopback
    // alone and not on the network of the machine.
    s.connected = [] { return true; };
    return s;
}

/// Asks a question through the window's command and its form; returns the question file.
QString askSupport(Window& w, const QString& notes, bool attach)
{
    // Fills in and sends the form from a handler set before the command is triggered, since the
    // form holds the trigger until it is answered.
    answerNextDialog<TSendEmailForm>([&](TSendEmailForm* f) {
        f->MEmailNotes->setPlainText(notes);
        f->CBAttachTVLxFile->setChecked(attach);
        f->BbSendEmail->click();
    });
    EXPECT_TRUE(w.form.commands().trigger(QStringLiteral("SendEmail")));
    // Worked out after the command, not before. A project without a name is saved under a new one
    // on the way, and the question file is named after the project.
    return questionFileName(QString::fromStdString(w.form.controller().names().file()));
}

/// The main window's check looks at the outcome 7 s after the send started; the test shortens
/// the wait once it has seen that the check was set up as the program sets it.
void hurryTheCheck(TTVLMainForm& form)
{
    ASSERT_TRUE(form.shellCommands().sendEmailTimer()->isActive()) << "the send check starts with the worker";
    // The interval is read before the restart below, because start(1) replaces 7000 with 1.
    EXPECT_EQ(form.shellCommands().sendEmailTimer()->interval(), 7000);
    form.shellCommands().sendEmailTimer()->start(1);
}

TEST(SupportQuestion, SentFromTheWindowWithTheProjectAndReportedOnce)
{
    if (QStandardPaths::findExecutable("python3").isEmpty() || QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "python3 and openssl run the loopback server";
    // The server is up before the window is made: the window is given its port at start.
    ScratchDir server("mainwin_mail_ok_server");
    // Declared before the Window, and so destroyed after it: the server is there for as long as
    // the window can still be sending.
    LoopbackSmtp smtp(server.path());
    ASSERT_FALSE(smtp.port.isEmpty());
    Window w("mail_ok", mailSettings(smtp.port, smtp.cert));
    ASSERT_TRUE(w.form.FormShow({}));
    // A project never saved asks for its name before it goes along.
    const std::string named = w.dir.project("shaft.TVLq");
    // The scripted save dialog gives the unnamed project its file name, without which a question
    // with the project attached could not go on.
    w.form.fileDialogs().setSaveDialog([&](const QString&, const QString&) { return QString::fromStdString(named); });
    EXPECT_FALSE(w.form.shellCommands().sendEmailTimer()->isActive()) << "no check before a send";
    const QString quest = askSupport(w, QStringLiteral("Вопрос по допускам"), true);
    hurryTheCheck(w.form);
    const std::string ok = "Письмо в техподдержку (help@tirvelo.test) успешно отправлено.";
    ASSERT_TRUE(waitFor([&] { return w.window.saw(ok); }, 60000));
    EXPECT_FALSE(QFile::exists(quest)) << "the worker deletes the question once it went out";
    EXPECT_EQ(smtp.messages(), 1);
    // The condition is never true, so this only lets 300 ms pass, time enough for a second notice
    // to turn up before they are counted.
    waitFor([] { return false; }, 300);
    int notices = 0;
    // The counted word stands in the success text and in the failure text alike, so a failure
    // reported after the success would also raise the count to 2.
    for (const auto& s : w.window.shown) notices += s.find("техподдержку") != std::string::npos;
    EXPECT_EQ(notices, 1) << "one outcome per send";
}

TEST(SupportQuestion, FailedSendIsReportedAndTheQuestionStays)
{
    // Port 1 on the loopback refuses the connection at once.
    Window w("mail_bad", mailSettings(QStringLiteral("1"), QString()));
    ASSERT_TRUE(w.form.FormShow({}));
    const QString quest = askSupport(w, QStringLiteral("Вопрос"), false);
    hurryTheCheck(w.form);
    ASSERT_TRUE(waitFor([&] { return w.window.saw("Системе не удалось отправить письмо в техподдержку"); }, 60000));
    EXPECT_TRUE(
        w.window.saw("«A'TIRVELO-Норлит ВХ»|Системе не удалось отправить письмо в техподдержку "
                     "(help@tirvelo.test).\rВы можете направить письмо со вложенным файлом TVLx-проекта "
                     "самостоятельно."));
    // The failure notice tells the user to send the letter himself, so what he wrote must still be
    // on the disk. Only a successful send deletes it.
    EXPECT_TRUE(QFile::exists(quest));
}

TEST(SupportQuestion, EmptyLetterStartsNoSendAndNoCheck)
{
    Window w("mail_empty", mailSettings(QStringLiteral("1"), QString()));
    ASSERT_TRUE(w.form.FormShow({}));
    askSupport(w, QString(), false);
    EXPECT_TRUE(w.window.saw("пустое письмо без вложенного файла TVLx-проекта"));
    EXPECT_FALSE(w.form.shellCommands().sendEmailTimer()->isActive());
}

TEST(SupportQuestion, AnUnusablePasswordIsNamedBeforeTheForm)
{
    TShellSettings shell = mailSettings(QStringLiteral("1"), QString());
    // An empty password together with a stated problem stands for a password file the program
    // would not use. The command still counts as triggered, but it ends with the stated text
    // before the form or any question file is made.
    shell.mail.Password.clear();
    shell.mail.passwordProblem = QStringLiteral("Файл пароля почты техподдержки доступен не только владельцу");
    Window w("mail_pw", shell);
    ASSERT_TRUE(w.form.FormShow({}));
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("SendEmail")));
    EXPECT_TRUE(w.window.saw("«A'TIRVELO-Норлит ВХ»|Файл пароля почты техподдержки доступен не только владельцу"));
    // The form would wait for an answer here; none came, and no question was written.
    EXPECT_FALSE(QFile::exists(questionFileName(QString::fromStdString(w.form.controller().names().file()))));
    EXPECT_FALSE(w.form.shellCommands().sendEmailTimer()->isActive());
}

// --- material program -------------------------------------------------------------------------------
TEST(Material, TheButtonStartsTheProgramSetUpForMaterialsWithItsArguments)
{
    Window w("material");
    const fs::path record = w.dir.path / "args.txt";
    const fs::path stub = w.dir.path / "material stub.sh";
    {
        std::ofstream s(stub);
        // The stub writes its arguments, one to a line, into a ".part" file and renames that at
        // the end. The rename makes the record appear complete, so the wait below cannot catch it
        // half written.
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record.string() << ".part\"\nmv \""
          << record.string() << ".part\" \"" << record.string() << "\"\n";
    }
    fs::permissions(stub, fs::perms::owner_all);
    {
        std::ofstream app(w.dir.path / "EXT/TIRVELO.APP");
        // The value holds the program up to the comma and its parameters after it. The program
        // path contains a space, and the parameters contain spaces and a semicolon. Passed on
        // whole they give one line in the record; split at the spaces they would give six.
        app << "[EXTAPP]\r\nAPP_MATERIAL=" << stub.string() << ", --grade 45 ; rm -rf x\r\n";
    }
    auto* button = w.form.findChild<QWidget*>(QStringLiteral("bbMATERIAL"));
    ASSERT_NE(button, nullptr);
    w.form.show();
    QTest::mouseClick(button, Qt::LeftButton);
    // The program is a process of its own and the click returns without waiting for it, so the
    // record is polled for.
    ASSERT_TRUE(waitFor([&] { return fs::exists(record); }, 20000));
    EXPECT_EQ(readFileBytes(record.string()), "--grade 45 ; rm -rf x\n") << "the parameters are one argument, no shell";
}

TEST(Material, NothingSetUpStartsNothing)
{
    Window w("material_none");
    EXPECT_TRUE(w.form.commands().trigger(QStringLiteral("selectMaterial")));
    EXPECT_TRUE(w.window.shown.empty());
}

// --- overview document ------------------------------------------------------------------------------
QString run(const QString& program, const QStringList& args)
{
    // Gives back standard output only. A program that cannot start or prints nothing yields an
    // empty string, which then fails the caller's checks on the text.
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Overview, ShippedDocumentIsTheA4OverviewOfItsSource)
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "poppler-utils judge the PDF";
    const QString pdf = QStringLiteral(TVL_BIN_DIR "/EXT/TIRVELO.pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << "the overview is installed beside the program";
    const QString info = run("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("A4")) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("«A'TIRVELO-Норлит ВХ»: краткий обзор функционала системы")));
    // Line breaks and runs of spaces become single spaces, so a heading that wraps in the PDF
    // still matches. Hyphens are taken out here and from each heading below; doing it on one side
    // only would make a hyphenated heading miss.
    QString text = run("pdftotext", {pdf, "-"}).simplified();
    text.remove(QLatin1Char('-'));
    // Every section of the source is in the document, so the PDF is not older than its source.
    const std::string html = readFileBytes(TVL_SOURCE_DIR "/data/overview/TIRVELO.html");
    // Finds plain headings only: an h2 with attributes or with markup inside it does not match and
    // is not compared.
    const std::regex h2("<h2>([^<]+)</h2>");
    int sections = 0;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), h2); it != std::sregex_iterator(); ++it) {
        QString heading = QString::fromStdString((*it)[1]).simplified();
        heading.remove(QLatin1Char('-'));
        EXPECT_TRUE(text.contains(heading)) << heading.toStdString();
        ++sections;
    }
    // Guards the loop itself. If the pattern found no headings, nothing would be compared and the
    // test would pass empty.
    EXPECT_GE(sections, 5);
}

TEST(Overview, CommandOpensTheDocumentOrSaysItIsMissing)
{
    DesktopRecorder desktop;
    Window w("overview");
    w.form.commands().trigger(QStringLiteral("ShowPresentation"));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(w.window.saw("Файл обзора не найден:\r")) << "a missing document is named, not skipped";

    // The document arrives while the same window is open, so its presence has to be looked up at
    // each command and not remembered from the first one.
    tvl::testing::copyFile(TVL_SOURCE_DIR "/data/EXT/TIRVELO.pdf", w.dir.path / "EXT/TIRVELO.pdf");
    w.form.commands().trigger(QStringLiteral("ShowPresentation"));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(fs::path(desktop.opened[0].toLocalFile().toStdString()), w.dir.path / "EXT/TIRVELO.pdf");
}

// --- help ---------------------------------------------------------------------------------------------
TEST(Help, F1OpensThePageOfTheTabShownAndHelpReopensTheLastTopic)
{
    DesktopRecorder desktop;
    Window w("help");
    tvl::testing::copyFolder(TVL_SOURCE_DIR "/data/EXT/HELP", w.dir.path / "EXT/HELP");
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.show();
    // Makes the window the active one, which the focus and key handling needs on a platform
    // without a window manager.
    QApplication::setActiveWindow(&w.form);
    w.form.commands().trigger(QStringLiteral("actShowBigHelp"));
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.back().fileName(), "200.html") << "before any topic: the introduction";

    w.form.pageControl()->setCurrentIndex(indPageTTR);
    // F1 goes to the view that has the focus, and the tab is switched first so that the view is
    // visible and can take it.
    w.form.gridView(indTableTTR)->setFocus();
    QTest::keyClick(w.form.gridView(indTableTTR), Qt::Key_F1);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened.back().fileName(), "412.html");
    EXPECT_TRUE(QFile::exists(desktop.opened.back().toLocalFile()));

    w.form.pageControl()->setCurrentIndex(indPageREZ);
    QTest::keyClick(w.form.resultsView(), Qt::Key_F1);
    EXPECT_EQ(desktop.opened.back().fileName(), "414.html");
    w.form.commands().trigger(QStringLiteral("actShowBigHelp"));
    EXPECT_EQ(desktop.opened.back().fileName(), "414.html") << "help reopens the topic shown last";
    // Goes beyond the tabs pressed above: each page number below kMainPageCount must map to a help
    // topic whose file is really there.
    for (int p = 0; p < kMainPageCount; ++p)
        EXPECT_TRUE(QFile::exists(QString::fromStdString((w.dir.path / "EXT/HELP").string()) + "/" +
                                  QString::number(TShellCommands::pageHelpContext(p)) + ".html"))
            << "page " << p;
}

TEST(Help, WithoutItsPagesHelpSaysSo)
{
    DesktopRecorder desktop;
    Window w("nohelp");
    w.form.commands().trigger(QStringLiteral("actShowBigHelp"));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(w.window.saw("Справка не установлена:\r"));
}

/// Opens the repository's notes through their button and answers the notes window with `answer`.
void inRepositoryNotes(Window& w, const std::function<void(Tfrm_MemoFixFont*)>& answer)
{
    // Opens the variants window if it is not up, presses its notes button and runs `answer` inside
    // the notes window. It may be called again on the same Window: the second call finds the
    // variants window visible and leaves out the command.
    ASSERT_TRUE(w.form.modules().docs);
    reports::Tfrm_TableVariants* repo = w.form.modules().docs->variantsWindow();
    if (!repo || !repo->isVisible()) {
        ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("sbTableVariiants")));
    }
    // Asked for again because the command may just have made the window, and the pointer from
    // before could be null.
    repo = w.form.modules().docs->variantsWindow();
    ASSERT_NE(repo, nullptr);
    auto* notes = repo->findChild<QPushButton*>(QStringLiteral("bbRepositNotes"));
    ASSERT_NE(notes, nullptr);
    bool seen = false;
    answerNextDialog<Tfrm_MemoFixFont>([&](Tfrm_MemoFixFont* d) {
        seen = true;
        answer(d);
        // Escape closes the notes so that notes->click() can return. It is sent here and not in
        // `answer`, because an ASSERT failing there leaves only `answer`, and the window would
        // otherwise stay open.
        QTest::keyClick(d->mMessageFixFont(), Qt::Key_Escape);
    });
    notes->click();
    EXPECT_TRUE(seen) << "the notes window opened";
}

TEST(Help, F1InTheRepositoryNotesOpensTheirTopic)
{
    DesktopRecorder desktop;
    Window w("notes_help");
    tvl::testing::copyFolder(TVL_SOURCE_DIR "/data/EXT/HELP", w.dir.path / "EXT/HELP");
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.show();
    // Twice through the window: F1 in the notes' text and on the window's button.
    for (int round = 0; round < 2; ++round)
        inRepositoryNotes(w, [&](Tfrm_MemoFixFont* d) {
            QTest::keyClick(d->mMessageFixFont(), Qt::Key_F1);
            // Each round adds two pages to the record: sizes 1 and 2 in round 0, then 3 and 4 in
            // round 1. A key press that opened no page or two pages breaks the count at once.
            ASSERT_EQ(desktop.opened.size(), qsizetype(2 * round + 1));
            EXPECT_EQ(desktop.opened.back().fileName(), "425.html");
            EXPECT_TRUE(QFile::exists(desktop.opened.back().toLocalFile()));
            QTest::keyClick(d->findChild<QPushButton*>(QStringLiteral("bbMessageFixFont")), Qt::Key_F1);
            ASSERT_EQ(desktop.opened.size(), qsizetype(2 * round + 2));
            EXPECT_EQ(desktop.opened.back().fileName(), "425.html");
            EXPECT_TRUE(d->isVisible()) << "the notes stay open under their help";
        });
    w.form.commands().trigger(QStringLiteral("actShowBigHelp"));
    EXPECT_EQ(desktop.opened.back().fileName(), "425.html") << "help reopens the notes' topic, shown last";
}

TEST(Help, F1InTheRepositoryNotesWithoutTheHelpSaysSo)
{
    DesktopRecorder desktop;
    Window w("notes_nohelp");
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.show();
    inRepositoryNotes(w, [&](Tfrm_MemoFixFont* d) { QTest::keyClick(d->mMessageFixFont(), Qt::Key_F1); });
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(w.window.saw("Справка не установлена:\r"));
}

/// What a help page names, as it marks it: menu commands ("Menu / Sub-menu / Caption"), tool-bar
/// commands and tabs of the main window.
struct HelpPageNames {
    QStringList menus, tools, tabs;
    QString text;  ///< the page's text without its markup
};

HelpPageNames readHelpPage(const QString& file)
{
    QFile f(file);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. An unreadable file goes on as an empty page.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString html = QString::fromUtf8(f.readAll());
    HelpPageNames n;
    n.text = QTextDocumentFragment::fromHtml(html).toPlainText();
    // The match is lazy, so each name ends at the nearest closing tag. The dot does not match a
    // line break, so a marked name has to stand on one line of the page to be found.
    const QRegularExpression span(QStringLiteral("<span class=\"(menu|tool|tab)\">(.*?)</span>"));
    for (auto it = span.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Read through the HTML parser so that entities and inner tags are gone: "&amp;" in the
        // page becomes "&", as the caption in the window has it.
        const QString name = QTextDocumentFragment::fromHtml(m.captured(2)).toPlainText();
        (m.captured(1) == QLatin1String("menu")   ? n.menus
         : m.captured(1) == QLatin1String("tool") ? n.tools
                                                  : n.tabs)
            << name;
    }
    return n;
}

TEST(Help, EveryPageDescribesItsWindowWithCommandsThatExist)
{
    Window w("helppages");
    const TCommandTable& table = w.form.commands();
    QStringList tabs;
    for (int i = 0; i < w.form.pageControl()->count(); ++i) tabs << w.form.pageControl()->tabText(i);
    const QDir dir(QStringLiteral(TVL_SOURCE_DIR "/data/EXT/HELP"));
    // The pages are the topics the help accepts, and the introduction.
    QStringList expected{QStringLiteral("200.html")};
    // 200.html is entered by hand above. Were 200 also a topic that _CheckHelpID accepts, it would
    // be listed twice and the comparison would fail.
    for (int topic = 1; topic < 5000; ++topic)
        if (_CheckHelpID(topic)) expected << QString::number(topic) + QStringLiteral(".html");
    QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files);
    // Both lists get the same plain text order, in which "1000.html" comes before "200.html".
    // Equality then works both ways: a topic without a page fails, and so does a page without a
    // topic.
    std::sort(expected.begin(), expected.end());
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, expected);
    for (const QString& page : pages) {
        const HelpPageNames n = readHelpPage(dir.filePath(page));
        SCOPED_TRACE(page.toStdString());
        EXPECT_FALSE(n.menus.isEmpty() && n.tools.isEmpty()) << "the page names the commands of its window";
        EXPECT_GE(n.text.simplified().size(), 500) << "more than a sentence";
        for (const QString& path : n.menus) {
            const QStringList parts = path.split(QStringLiteral(" / "));
            ASSERT_GE(parts.size(), 2) << path.toStdString();
            // Splits a path as the page writes it into the form the command table uses: "A / B /
            // C" gives the menu "A/B" and the caption "C".
            const QString menu = parts.mid(0, parts.size() - 1).join(QLatin1Char('/'));
            const QString caption = parts.last();
            // A path may also name a sub-menu, which has no command of its own. Such a menu is
            // found by its object name, here "menu:A/B/C".
            bool found =
                w.form.findChild<QMenu*>(QStringLiteral("menu:") + menu + QLatin1Char('/') + caption) != nullptr;
            for (const QString& name : table.names()) {
                const TCommand* c = table.command(name);
                if (c->menu == menu && c->caption.trimmed() == caption) found = true;
            }
            EXPECT_TRUE(found) << "no such menu command: " << path.toStdString();
        }
        for (const QString& caption : n.tools) {
            bool found = false;
            for (const QString& name : table.names()) {
                const TCommand* c = table.command(name);
                // Only commands placed on a tool bar count. A caption that exists on a menu alone
                // does not satisfy a page that marks it as a tool.
                if (!c->toolBar.isEmpty() && c->caption.trimmed() == caption) found = true;
            }
            EXPECT_TRUE(found) << "no such tool-bar command: " << caption.toStdString();
        }
        for (const QString& tab : n.tabs) EXPECT_TRUE(tabs.contains(tab)) << "no such tab: " << tab.toStdString();
    }
}

TEST(Help, WithoutABrowserHelpSaysItCannotBeShown)
{
    Window w("nobrowser");
    tvl::testing::copyFolder(TVL_SOURCE_DIR "/data/EXT/HELP", w.dir.path / "EXT/HELP");
    // No program on the path opens a page, and no handler stands in for the desktop.
    ScopedEnv env;
    // The folder does not exist, so a search along PATH finds no viewer. No DesktopRecorder may be
    // alive in this test, as it would accept the page itself.
    env.set("PATH", (w.dir.path / "nobin").string());
    w.form.commands().trigger(QStringLiteral("actShowBigHelp"));
    EXPECT_TRUE(
        w.window.saw("Справка не может быть показана: не найдена программа просмотра HTML-страниц (браузер).\r"
                     "Страница справки: " +
                     (w.dir.path / "EXT/HELP/200.html").string()));
}

// --- the Alt key alone -------------------------------------------------------------------------------
/// Whether a cell editor is open on the view.
bool editing(QTableView* v)
{
    // An item view makes its cell editors children of the viewport, so any visible widget there
    // counts as an open editor.
    for (QWidget* c : v->viewport()->findChildren<QWidget*>())
        if (c->isVisible()) return true;
    return false;
}

/// Sends a key to whatever widget has the keyboard focus, as the keyboard does.
void typeKey(Qt::Key key)
{
    // Takes the focused widget and not the grid, so that a key reaches the menu bar when the lone
    // Alt has moved the focus there.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

TEST(AltKey, PressedAndReleasedAloneLeavesTheGridAsItWas)
{
    Window w("alt");
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.show();
    QApplication::setActiveWindow(&w.form);
    TEditModule* edit = editModule(w.form);
    ASSERT_NE(edit, nullptr);
    edit->Show_Grid(indTableTKR);
    QTableView* v = w.form.gridView(indTableTKR);
    TStringGridModel& g = w.cells(indTableTKR);
    // Row 0 is the header, so three rows leave two data rows; the loop fills them with 11, 12 and
    // 21, 22, values that give away a cell that was changed or moved.
    g.setRowCount(3);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) g.setCell(c, r, std::to_string(10 * r + c));
    // The cells were written straight into the grid, so the item model is told to read them again
    // before the view is used.
    w.form.gridModel(indTableTKR)->reload();
    w.form.controller().setGRIDEDITFLAG_OFF();
    v->setFocus();
    // View rows leave out the header row: index (0, 1) is the grid's cell in row 1, column 1.
    v->setCurrentIndex(v->model()->index(0, 1));
    ASSERT_EQ(QApplication::focusWidget(), v);

    // The keyboard reports the Alt key's own press without the Alt modifier (the state before
    // the key); the key itself says that Alt is down.
    QTest::keyPress(v, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(edit->Alt_Status) << "Alt is down at this key press";
    QTest::keyRelease(v, Qt::Key_Alt, Qt::NoModifier);
    // Releasing the key does not clear the flag; it is brought up to date at a key press, which is
    // why it is false only after the Right key below.
    EXPECT_TRUE(edit->Alt_Status) << "the state of the last key press";
    EXPECT_FALSE(editing(v)) << "no cell editor opens";
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTKR);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) EXPECT_EQ(g.cell(c, r), std::to_string(10 * r + c));
    EXPECT_FALSE(w.form.controller().projectModified());

    // Alone, Alt hands the keyboard to the menu bar where the style says so; Escape gives it back
    // to the grid at the same cell.
    const bool menuKeys = w.form.style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, w.form.menuBar());
    EXPECT_EQ(QApplication::focusWidget() == w.form.menuBar(), menuKeys);
    // Goes to the menu bar or to the grid, depending on the style. Either way the grid must have
    // the focus afterwards, and the Right key then moves from column 1 to column 2, which shows
    // that the current cell was kept too.
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), v);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    typeKey(Qt::Key_Right);
    EXPECT_EQ(v->currentIndex(), v->model()->index(0, 2));
    EXPECT_FALSE(edit->Alt_Status);

    // A plain click on a row number after the lone Alt is no Alt+click: the page stays.
    const QRect cell = v->visualRect(v->model()->index(0, 0));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTKR);
    EXPECT_FALSE(w.form.controller().projectModified());
}

// --- start-up order ------------------------------------------------------------------------------------
struct StartCase {
    const char* name;
    bool probeWrites;  ///< the INI-write test succeeds at the first try
    // How often the INI-write test is expected to run: once when it succeeds, a hundred times when
    // it never does.
    int probes;
    bool warned;
};

class StartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUp, StepsAndFormsComeInTheirOrder)
{
    const StartCase& c = GetParam();
    Scratch dir(std::string("start_") + c.name);
    fs::create_directories(dir.path / "home");
    // The home and configuration folders are moved into the scratch folder before the program body
    // runs, so that it neither reads nor changes the settings of the user running the tests.
    qputenv("HOME", QByteArray::fromStdString((dir.path / "home").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir.path / "home/.config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir.path / "home/.local/share").string()));
    qtApp();
    NoticeWindow window;
    TProgramOptions o;
    o.messageWindow = &window;
    std::vector<std::string> startMessages;
    o.startPorts.showMessage = [&](const QString& cap, const QString& t) {
        startMessages.push_back((cap + "|" + t).toStdString());
    };
    QStringList steps;
    bool splashUpWhileMade30 = false;
    o.trace = [&](const QString& s) {
        steps << s;
        // Index 29 is the thirtieth form. The step is compared by its beginning, since
        // kMadeOnFirstUse may be part of the text, and the splash is looked for at the very moment
        // the step is reported.
        if (s.startsWith(QString::fromLatin1(kFormCreationOrder[29].data())))
            for (QWidget* t : QApplication::topLevelWidgets())
                if (qobject_cast<Tfrm_Zastavka*>(t) && t->isVisible()) splashUpWhileMade30 = true;
    };
    int probes = 0;
    o.iniProbe = [&] {
        ++probes;
        return c.probeWrites;
    };
    bool mainFirst = false;
    o.onShown = [&](TTVLMainForm& form) {
        mainFirst = QApplication::topLevelWidgets().contains(&form);
        // The exit is queued, not called directly: it runs once the message loop has started, so
        // the loop's own step is still recorded. Without it RunTirveloQ would go on waiting for
        // the user.
        QTimer::singleShot(0, &form, [&form] { form.actExit()->trigger(); });
    };
    ASSERT_EQ(RunTirveloQ({}, QStringLiteral(TVL_BIN_DIR), o), 0);

    QStringList expected{kStepParams, kStepSplashCreated, kStepEnvironment, kStepSplashShown};
    // Each try is a step of its own, so the expected list holds one probe step in the first case
    // and a hundred in the second.
    for (int i = 0; i < c.probes; ++i) expected << kStepIniProbe;
    QStringList forms;
    for (std::size_t i = 0; i < kFormCreationOrder.size(); ++i) {
        // The hiding of the splash comes just before the form with this index, that is, after
        // exactly kFormsMadeUnderSplash forms.
        if (int(i) == kFormsMadeUnderSplash) forms << kStepSplashHidden;
        forms << QString::fromLatin1(kFormCreationOrder[i].data(), int(kFormCreationOrder[i].size()));
    }
    expected << forms << kStepMainFormShow << kStepMessageLoop;
    QStringList seen = steps;
    // The mark for forms made later is taken off so that the order can be compared by name. The
    // check of the kept forms further down uses the untouched `steps`, where a marked name would
    // not match.
    for (QString& s : seen) s.remove(kMadeOnFirstUse);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(probes, c.probes);
    const std::string warning = "Контрольный модуль системы|Антивирус может блокировать работу системы!";
    EXPECT_EQ(std::count(startMessages.begin(), startMessages.end(), warning), c.warned ? 1 : 0);
    EXPECT_TRUE(splashUpWhileMade30) << "the splash stays up until the thirtieth form";
    EXPECT_TRUE(mainFirst);
    // The forms the program keeps for its whole run are made at their place in the order.
    for (const char* kept :
         {"TTVLMainForm", "Tfrm_abouttirvelo", "Tfrm_dialogs", "Tfrm_config", "Tfrm_RezultsDiff", "Tfrm_helpchm"})
        EXPECT_TRUE(steps.contains(QString::fromLatin1(kept))) << kept;
    // Checks the expected list itself. If kFormsMadeUnderSplash lay beyond the last form, the loop
    // above would never enter the hiding of the splash.
    EXPECT_EQ(std::count(expected.begin(), expected.end(), kStepSplashHidden), 1);
}

const StartCase kStartCases[] = {
    {"ini_written_at_once", true, 1, false},
    {"ini_never_written", false, 100, true},
};
INSTANTIATE_TEST_SUITE_P(Program, StartUp, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include "mainform_commands_test.moc"
