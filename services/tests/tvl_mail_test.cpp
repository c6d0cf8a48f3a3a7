// services/tests/tvl_mail_test.cpp: the support e-mail against an SMTP server with TLS on
// loopback, started by the test with a certificate made by openssl; Python's own mail parser
// judges what arrived.
#include "servicebase/tvl_errout.h"
#include "services/tvl_sendsupportemail.h"
#include "services/tests/tvl_platform_test_env.h"

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_qt_files.h"
#include "testsupport/tvl_recording_fakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace tvl;

// The script has two uses: with certificate, key, inbox and login it runs as the server, and with
// --inspect it parses one stored message and prints it as JSON.
const QString kServerScript = QStringLiteral(TVL_SOURCE_DIR "/services/tests/smtps_server.py");
const QString kUser = QStringLiteral("support@tirvelo.test");
// The password has letters outside ASCII, so a login succeeds only if client and server encode it
// the same way.
const QString kPassword = QStringLiteral("s3cret-Пароль");

// Runs a real TLS mail server for each test and fills in settings that work with it, together with
// a project file to attach. Tests then change one thing at a time. The question file is not
// created here, only its name.
class SupportMail : public test::FreshHome {
protected:
    void SetUp() override
    {
        test::FreshHome::SetUp();
        python = QStandardPaths::findExecutable("python3");
        openssl = QStandardPaths::findExecutable("openssl");
        ASSERT_FALSE(python.isEmpty()) << "python3 is needed for the loopback SMTP server";
        ASSERT_FALSE(openssl.isEmpty()) << "openssl is needed for the test certificate";
        cert = root + "/cert.pem";
        key = root + "/key.pem";
        inbox = root + "/inbox";
        QDir().mkpath(inbox);
        QProcess gen;
        gen.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                            "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
        ASSERT_TRUE(gen.waitForFinished(60000));
        ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().constData();

        server.start(python, {kServerScript, cert, key, inbox, kUser, kPassword});
        ASSERT_TRUE(server.waitForStarted(10000));
        // The server's first output line is its port number, so waiting for that line also waits
        // until the port is known. Without it the settings below would have no port to connect to.
        ASSERT_TRUE(server.waitForReadyRead(20000)) << server.readAllStandardError().constData();
        port = QString::fromUtf8(server.readLine()).trimmed();
        ASSERT_GT(port.toInt(), 0);

        settings.smtpHost = "localhost";
        settings.smtpPort = port;
        settings.login = kUser;
        settings.Password = kPassword;
        settings.snd = kUser;
        settings.rcv = "help@tirvelo.test, copy@tirvelo.test";
        // A self-signed certificate is its own issuer, so the same file serves as the list of
        // accepted authorities.
        settings.smtpCAfile = cert;

        project = root + "/shaft.TVLq";
        QByteArray bytes;
        // All 256 byte values go in, among them NUL and lone CR and LF, followed by text with CRLF
        // line ends. Any text conversion or line-end change on the way would alter the attachment
        // and show up in the comparison.
        for (int i = 0; i < 256; ++i) bytes += char(i);
        bytes += "\r\n[COMMONDATA]\r\nCODEPAGE=866\r\n";
        projectBytes = bytes;
        ASSERT_TRUE(tvl::testing::writeFileData(project, projectBytes));
        quest = questionFileName(project);
    }
    void TearDown() override
    {
        // This also runs when SetUp stopped early, and then the server may never have been
        // started. Waiting after the kill lets the process end before its QProcess is destroyed.
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
    }

    // The server stores each accepted message as one file, so the number of names is the number of
    // messages delivered.
    QStringList messagesReceived() const { return QDir(inbox).entryList({"message-*.eml"}, QDir::Files); }

    /// What a mail reader sees in the one message received.
    QJsonObject receivedMessage()
    {
        const QStringList got = messagesReceived();
        EXPECT_EQ(got.size(), 1);
        // A function that returns a value cannot use the ASSERT macros, so a wrong count is
        // recorded by EXPECT and an empty object is returned. The message is judged by a parser
        // independent of the program's own mail code.
        if (got.size() != 1) return {};
        QProcess p;
        p.start(python, {kServerScript, "--inspect", inbox + "/" + got.first()});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    QString python, openssl, cert, key, inbox, port, project, quest;
    QByteArray projectBytes;
    QProcess server;
    TMailSettings settings;
};

TEST_F(SupportMail, QuestionWithProjectArrivesAndTheQuestionFileGoes)
{
    // The two-line note and the letters outside ASCII check that the text part survives transfer
    // encoding.
    const QString text = buildQuestionText("engineer@plant.test", "Размер А3 не считается\nстрока два", "ver. 1.0.0 ωQ",
                                           "Debian GNU/Linux 12", "1.0 2026/12/17");
    ASSERT_TRUE(writeQuestionFile(quest, text));
    EXPECT_EQ(TrySendTvlSupportMail(settings, quest, project), TSendEmailResult::sendOK);
    // The question file is removed only after a successful send. The failure tests below check the
    // opposite.
    EXPECT_FALSE(QFile::exists(quest));

    const QJsonObject m = receivedMessage();
    EXPECT_EQ(m["subject"].toString(), "UserSupport");
    EXPECT_EQ(m["from"].toString(), kUser);
    EXPECT_EQ(m["content_type"].toString(), "multipart/mixed");
    // The recipient setting is one text with a comma and a space. It has to be split into two
    // envelope addresses, each in its own angle brackets, and not sent as a single address.
    EXPECT_EQ(m["envelope_to"].toString(), "<help@tirvelo.test>,<copy@tirvelo.test>");
    const QJsonArray texts = m["texts"].toArray();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].toObject()["type"].toString(), "text/plain");
    const QString body = texts[0].toObject()["text"].toString();
    EXPECT_TRUE(body.contains("engineer@plant.test")) << body.toStdString();
    EXPECT_TRUE(body.contains("Размер А3 не считается")) << body.toStdString();
    EXPECT_TRUE(body.contains("ver. 1.0.0 ωQ")) << body.toStdString();
    const QJsonArray att = m["attachments"].toArray();
    ASSERT_EQ(att.size(), 1);
    EXPECT_EQ(att[0].toObject()["filename"].toString(), "shaft.TVLq");
    // JSON cannot carry arbitrary bytes, so the script gives the attachment as hex, which is
    // decoded before the comparison with the file's exact content.
    EXPECT_EQ(QByteArray::fromHex(att[0].toObject()["hex"].toString().toLatin1()), projectBytes);
}

TEST_F(SupportMail, WorkerReportsItsOwnResult)
{
    ASSERT_TRUE(writeQuestionFile(quest, buildQuestionText("", "", "v", "os", "stamp")));
    TTVLxThread worker(settings, quest, project);
    // The result is read only after wait() has returned and finished() is true. The outcome
    // belongs to this worker object, so it does not depend on any shared state.
    worker.wait();
    ASSERT_TRUE(worker.finished());
    EXPECT_EQ(worker.result(), TSendEmailResult::sendOK);
    EXPECT_FALSE(mailOutcomeNotice(worker.result(), settings.rcv).error);
    EXPECT_EQ(messagesReceived().size(), 1);
}

TEST_F(SupportMail, NulAttachmentSendsTheTextOnly)
{
    ASSERT_TRUE(writeQuestionFile(quest, buildQuestionText("", "only a note", "v", "os", "stamp")));
    // kNoAttachment in place of a project path means that only the question text goes out.
    EXPECT_EQ(TrySendTvlSupportMail(settings, quest, kNoAttachment), TSendEmailResult::sendOK);
    const QJsonObject m = receivedMessage();
    EXPECT_TRUE(m["attachments"].toArray().isEmpty());
    EXPECT_TRUE(m["texts"].toArray()[0].toObject()["text"].toString().contains("only a note"));
}

TEST_F(SupportMail, ProjectWithoutQuestionFileGoesWithAnEmptyHtmlPart)
{
    // No question file was written here, yet the send succeeds: the project alone is enough, and
    // the single text part is then HTML instead of plain text.
    EXPECT_EQ(TrySendTvlSupportMail(settings, quest, project), TSendEmailResult::sendOK);
    const QJsonObject m = receivedMessage();
    const QJsonArray texts = m["texts"].toArray();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].toObject()["type"].toString(), "text/html");
    EXPECT_EQ(m["attachments"].toArray().size(), 1);
}

TEST_F(SupportMail, NothingToSendSendsNothing)
{
    // With neither a question file nor a project the result is emptyInfo, which is distinct from
    // sendBAD, so a caller can tell "nothing to do" from a failed send.
    EXPECT_EQ(TrySendTvlSupportMail(settings, quest, kNoAttachment), TSendEmailResult::emptyInfo);
    EXPECT_TRUE(messagesReceived().isEmpty());
}

// Each case changes one setting in a set that otherwise works, so a failed send has a single
// cause. The lambdas capture nothing, which is what lets them be stored as plain function
// pointers.
struct FailureCase {
    const char* name;
    void (*spoil)(TMailSettings&);
};
TVL_PRINT_AS_NAME(FailureCase)

const FailureCase kFailures[] = {
    {"wrong_password", [](TMailSettings& s) { s.Password = "wrong"; }},
    {"no_server_on_the_port", [](TMailSettings& s) { s.smtpPort = "1"; }},
    {"certificate_not_trusted", [](TMailSettings& s) { s.smtpCAfile.clear(); }},
    {"host_name_not_in_certificate", [](TMailSettings& s) { s.smtpHost = "127.0.0.1"; }},
    {"no_recipient", [](TMailSettings& s) { s.rcv = " , "; }},
    {"no_server_set", [](TMailSettings& s) { s.smtpHost.clear(); }},
};

// SupportMail already derives from the gtest base class, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in that base a second time.
class SupportMailFailure : public SupportMail, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SupportMailFailure, QuestionFileStaysAndFailureIsReported)
{
    // The settings have to be changed before they are handed to the worker, since the sending is
    // under way from then on.
    GetParam().spoil(settings);
    ASSERT_TRUE(writeQuestionFile(quest, buildQuestionText("a@b.test", "question", "v", "os", "stamp")));
    TTVLxThread worker(settings, quest, project);
    worker.wait();
    EXPECT_EQ(worker.result(), TSendEmailResult::sendBAD);
    // After a failure the user's question must still be on disk and the server must have stored
    // nothing, whichever setting was wrong.
    EXPECT_TRUE(QFile::exists(quest));
    EXPECT_TRUE(messagesReceived().isEmpty());
    const TMailNotice n = mailOutcomeNotice(worker.result(), "help@tirvelo.test");
    EXPECT_TRUE(n.error);
    // The notice names the recipient passed to mailOutcomeNotice and not the one in the settings,
    // so the expected text is the same even for the case that blanks the recipient.
    EXPECT_EQ(n.text,
              "Системе не удалось отправить письмо в техподдержку (help@tirvelo.test).\r"
              "Вы можете направить письмо со вложенным файлом TVLx-проекта самостоятельно.");
}

INSTANTIATE_TEST_SUITE_P(SupportMail, SupportMailFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupportMail, FailureReasonNeverCarriesThePassword)
{
    // A wrong password makes the server refuse the login, so there is a reason to report. The text
    // must say something and yet not contain the password that was tried.
    settings.Password = "wrong-" + kPassword;
    QString why;
    EXPECT_FALSE(SendTvlMail(settings.smtpHost, kSupportSubject, settings.rcv, settings.snd, "text", "", settings.login,
                             settings.Password, "", settings, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(why.contains(settings.Password));
}

// Adds what the form needs from the main window: version texts, a project save, a connection check
// and a place for notices. The save and notice callbacks only record, so tests can count calls and
// read messages without any window opening.
class SupportMailForm : public SupportMail {
protected:
    void SetUp() override
    {
        // The base part comes first because the server's port is known only after it has run, and
        // the settings are copied into the ports on the next line. Later changes to the fixture's
        // own settings do not reach this copy.
        SupportMail::SetUp();
        ports.settings = settings;
        ports.versionText = "ver. 1.0.0 ωQ";
        ports.osText = "Linux 64 6.1.0.0";
        ports.installStamp = "1.0.0 2026/12/17";
        ports.saveProject = [this] { ++saves; };
        ports.connected = [] { return true; };
        ports.notify = [this](const TMailNotice& n) { notices.push_back(n); };
    }
    /// Runs the main window's watcher until the outcome is in.
    void waitForOutcome(TSupportMail& mail)
    {
        TSupportMailWatcher watcher(mail);
        QEventLoop loop;
        // The signal is connected before the watcher starts, so an early outcome cannot be missed.
        // The timer ends the loop after 60 seconds if no outcome comes, which turns a hang into
        // failed checks. It is bound to the loop, so it is dropped when the function returns.
        QObject::connect(&watcher, &TSupportMailWatcher::finished, &loop, &QEventLoop::quit);
        watcher.start();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Being a member, this makes the application object exist before SetUp and before a test
    // creates any widget, which Qt requires.
    QApplication& app = tvl::testing::qtApp();
    TSupportMailPorts ports;
    int saves = 0;
    std::vector<TMailNotice> notices;
};

TEST_F(SupportMailForm, ProjectGoesAlongOnlyWhenTicked)
{
    TSupportMail mail(ports);
    TSendEmailForm form(mail, project);
    EXPECT_EQ(form.windowTitle(), "Обращение в техподдержку: help@tirvelo.test, copy@tirvelo.test");
    // The box starts unticked, so a project is sent only by the user's own choice, although its
    // file name is already shown.
    EXPECT_FALSE(form.CBAttachTVLxFile->isChecked());
    EXPECT_EQ(form.LbTVLxFileName->text(), "shaft.TVLq");
    form.MEmailNotes->setPlainText("Вопрос без проекта");
    form.BbSendEmailClick();
    // The click only starts the sending, so the step is "started" and the outcome arrives later
    // through the watcher.
    EXPECT_EQ(form.lastStep, std::optional(TSupportMail::SendStep::started));
    waitForOutcome(mail);
    // Without the tick the project is neither saved nor attached.
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(receivedMessage()["attachments"].toArray().isEmpty());
}

TEST_F(SupportMailForm, TickedProjectIsSavedSentAndTheOutcomeShown)
{
    TSupportMail mail(ports);
    TSendEmailForm form(mail, project);
    form.EEmailAddress->setText("engineer@plant.test");
    form.CBAttachTVLxFile->setChecked(true);
    EXPECT_TRUE(form.LbTVLxFileName->isEnabled());
    form.BbSendEmailClick();
    ASSERT_EQ(form.lastStep, std::optional(TSupportMail::SendStep::started));
    // The save is checked before waiting for the outcome: it has to happen within the click
    // itself, so that the attached file holds the current state of the project.
    EXPECT_EQ(saves, 1);
    waitForOutcome(mail);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].error);
    EXPECT_EQ(notices[0].caption, "«A'TIRVELO-Норлит ВХ»");
    EXPECT_TRUE(
        notices[0].text.startsWith("Письмо в техподдержку (help@tirvelo.test, copy@tirvelo.test) успешно отправлено."));
    EXPECT_FALSE(QFile::exists(quest));
    const QJsonObject m = receivedMessage();
    EXPECT_EQ(m["attachments"].toArray().size(), 1);
    // The reply address is the first line of the letter, ahead of the notes, the version and the
    // system texts.
    EXPECT_TRUE(m["texts"].toArray()[0].toObject()["text"].toString().startsWith("engineer@plant.test\n"));
}

TEST_F(SupportMailForm, EmptyLetterWithoutProjectIsNotSent)
{
    TSupportMail mail(ports);
    // Blanks and line breaks alone count as empty, so this letter has no content and no project
    // was ticked.
    EXPECT_EQ(mail.BbSendEmailClick(project, " ", "\n", false), TSupportMail::SendStep::emptyLetter);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text,
              "Вы пытаетесь отправить в техподдержку (help@tirvelo.test, copy@tirvelo.test)\r"
              "пустое письмо без вложенного файла TVLx-проекта. Это нецелесообразно");
    // The question file is written before the letter is judged empty, so it exists even though
    // nothing was sent. No worker was started either, so running() is false and poll() has no
    // outcome to give.
    EXPECT_TRUE(QFile::exists(quest));
    EXPECT_FALSE(mail.running());
    EXPECT_FALSE(mail.poll().has_value());
    EXPECT_TRUE(messagesReceived().isEmpty());
}

TEST_F(SupportMailForm, NoConnectionKeepsTheQuestion)
{
    // The callback has to be replaced before TSupportMail is built from the ports.
    ports.connected = [] { return false; };
    TSupportMail mail(ports);
    EXPECT_EQ(mail.BbSendEmailClick(project, "", "question", true), TSupportMail::SendStep::noConnection);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].error);
    EXPECT_TRUE(notices[0].text.startsWith("Системе не установить соединение"));
    // The question is already on disk when the connection check refuses, so the user's text is not
    // lost.
    EXPECT_TRUE(QFile::exists(quest));
    EXPECT_TRUE(messagesReceived().isEmpty());
}

TEST_F(SupportMailForm, FailedSendIsReportedFromTheWorkersResult)
{
    // The copy inside the ports is changed, because that is the one TSupportMail receives.
    ports.settings.Password = "wrong";
    TSupportMail mail(ports);
    // Starting succeeds even with a wrong password, as the login takes place in the worker. The
    // failure shows only in the single notice that follows.
    ASSERT_EQ(mail.BbSendEmailClick(project, "", "question", false), TSupportMail::SendStep::started);
    waitForOutcome(mail);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].error);
    EXPECT_TRUE(QFile::exists(quest));
}

TEST(SupportMailNotices, ErrorsAsErrorsSuccessAsATimedPopUp)
{
    tvl::testing::RecordingMessageWindow window;
    tvl::testing::RecordingExit exitPort;
    TMessageService messages(window, exitPort);
    const auto notify = mailNoticesThrough(messages);
    notify(mailOutcomeNotice(TSendEmailResult::sendBAD, "help@x.test"));
    notify(mailOutcomeNotice(TSendEmailResult::sendOK, "help@x.test"));
    ASSERT_EQ(window.presentations.size(), 2u);
    EXPECT_EQ(window.presentations[0].kind, dtError);
    EXPECT_EQ(window.presentations[0].caption, "«A'TIRVELO-Норлит ВХ»");
    // Zero means the error has no closing time and waits for the user, while the success notice
    // goes away by itself after popUp_period.
    EXPECT_EQ(window.presentations[0].msecClose, 0);
    EXPECT_EQ(window.presentations[1].msecClose, int(popUp_period));
    EXPECT_TRUE(window.presentations[1].text.startsWith("Письмо в техподдержку (help@x.test) успешно отправлено."));
}

// Holds the two texts a user can enter and the exact bytes of the letter built from them.
struct QuestionCase {
    const char* name;
    QString reply, notes, expected;
};
TVL_PRINT_AS_NAME(QuestionCase)

const QuestionCase kQuestions[] = {
    {"both_blank_gives_one_empty_line", "", "  ", "\r\nV\r\nOS\r\nSTAMP\r\n"},
    {"reply_only", "me@x.test", "", "me@x.test\r\nV\r\nOS\r\nSTAMP\r\n"},
    {"notes_only_keep_an_empty_reply_line", "", "line 1\nline 2", "\r\nline 1\r\nline 2\r\nV\r\nOS\r\nSTAMP\r\n"},
    {"notes_with_crlf", "me@x.test", "a\r\nb", "me@x.test\r\na\r\nb\r\nV\r\nOS\r\nSTAMP\r\n"},
};

class QuestionText : public ::testing::TestWithParam<QuestionCase> {};

// With both fields blank, spaces included, a single empty line stands in for them. Notes without a
// reply address still follow an empty first line, so a reader can take line one as the address. A
// bare LF in the notes becomes CRLF, and an existing CRLF is not doubled.
TEST_P(QuestionText, Layout)
{
    const QuestionCase& c = GetParam();
    EXPECT_EQ(buildQuestionText(c.reply, c.notes, "V", "OS", "STAMP"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(SupportMail, QuestionText, ::testing::ValuesIn(kQuestions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SupportMailFiles, QuestionFileNameAppendsToTheProjectName)
{
    // The suffix is added straight after the extension with no separator, so the question file
    // sits beside its project.
    EXPECT_EQ(questionFileName("/p/shaft.TVLq"), "/p/shaft.TVLquserREQUEST");
}

TEST(SupportMailFiles, SettingsComeFromTheProgramKeyWithPort465ByDefault)
{
    test::ScopedEnv env;
    QTemporaryDir dir;
    // The settings folder is redirected before the store works out its file names, otherwise the
    // test would read and write the real user's settings.
    env.set("XDG_CONFIG_HOME", dir.path());
    TSettingsStore store(TSettingsStore::defaultFiles(dir.path()));
    TMailSettings s = TMailSettings::load(store);
    // Only the port has a default, and it is kept as text. The stored "2465" below replaces it.
    EXPECT_EQ(s.smtpPort, "465");
    EXPECT_TRUE(s.login.isEmpty());
    EXPECT_TRUE(s.Password.isEmpty());
    const QString key = QStringLiteral("\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");
    store.writeString(HKey::CurrentUser, key, "smtpHost", "mail.site.test");
    store.writeString(HKey::CurrentUser, key, "smtpPort", "2465");
    s = TMailSettings::load(store);
    EXPECT_EQ(s.smtpHost, "mail.site.test");
    EXPECT_EQ(s.smtpPort, "2465");
    // Having no password at all is not a problem to report. Only a password that is present but
    // unusable is, as the cases further down show.
    EXPECT_TRUE(s.passwordProblem.isEmpty());
}

// The password never comes from the settings file; its own file must be the user's alone.
struct PasswordCase {
    const char* name;
    const char* clearSetting;  ///< a "Password" value in the settings file (nullptr: none)
    const char* fileText;      ///< the password file (nullptr: no file)
    QFileDevice::Permissions perms;
    const char* password;
    bool problem;
};

// Every case starts in a fresh home, so a password file or setting left by another case cannot
// affect the result.
class SupportMailPassword : public test::FreshHome, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(SupportMailPassword, ComesOnlyFromAFileOnlyItsOwnerMayRead)
{
    const PasswordCase& c = GetParam();
    TSettingsStore store(TSettingsStore::defaultFiles(root));
    const QString key = QStringLiteral("\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");
    store.writeString(HKey::CurrentUser, key, "smtpHost", "mail.site.test");
    if (c.clearSetting) store.writeString(HKey::CurrentUser, key, "Password", c.clearSetting);
    // The password file is looked for in the same folder as the user's settings file, not at a
    // path named in the settings.
    const QString file = QFileInfo(store.files().currentUser).absolutePath() + "/support-mail.secret";
    if (c.fileText) {
        ASSERT_TRUE(tvl::testing::writeFileData(file, c.fileText));
        // A newly written file gets its mode from the process's umask, so the case's exact
        // permissions are set afterwards.
        ASSERT_TRUE(QFile::setPermissions(file, c.perms));
    }
    const TMailSettings s = TMailSettings::load(store);
    EXPECT_EQ(s.Password, QString::fromUtf8(c.password));
    EXPECT_EQ(!s.passwordProblem.isEmpty(), c.problem) << s.passwordProblem.toStdString();
    if (c.problem) {
        // The message has to give the full path of the password file, so the user knows which file
        // to create or to restrict.
        EXPECT_TRUE(s.passwordProblem.contains(file));
    }
}

// Read and write for the owner only is the mode that is accepted. The refused file cases add a
// single permission for the group or for others to it.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The line end after the password, LF or CRLF, is not part of it. A file with one permission too
// many gives an empty password and a problem. A password in the settings is never used: alone it
// is reported as a problem, and beside a good file it is ignored without one.
const PasswordCase kPasswords[] = {
    {"none_set_up", nullptr, nullptr, {}, "", false},
    {"owner_only_file", nullptr, "s3cret-Пароль\n", kOwnerOnly, "s3cret-Пароль", false},
    {"file_others_may_read", nullptr, "pw\n", kOwnerOnly | QFileDevice::ReadOther, "", true},
    {"file_group_may_write", nullptr, "pw\n", kOwnerOnly | QFileDevice::WriteGroup, "", true},
    {"clear_setting_is_not_used", "pw", nullptr, {}, "", true},
    {"clear_setting_beside_a_good_file", "old", "new\r\n", kOwnerOnly, "new", false},
};
// The case names become the ends of the test names, so a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(SupportMail, SupportMailPassword, ::testing::ValuesIn(kPasswords),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
