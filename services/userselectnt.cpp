// services/userselectnt.cpp: see the header.
#include "services/userselectnt.h"

#include "services/os_win_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>

namespace tvl {

namespace {

// Ordinary accounts start here (UID_MIN of login.defs); "nobody" is no user of the program.
constexpr uint kFirstUserId = 1000;
// This id lies above kFirstUserId, so the lower bound alone would let it through;
// readUserProfiles() tests for it separately.
constexpr uint kNobodyId = 65534;
// Exit code of a script line that failed.
constexpr int kScriptFailure = 101;

const QString kBranch = QStringLiteral("\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");
const QString kTemplateBranch = QStringLiteral("\\.DEFAULT\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");

// Trailing slashes go first because QFileInfo::fileName() is empty for a path that ends in one:
// "/home/user1/" gives "user1". A lone "/" is kept and yields an empty name.
QString folderName(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return QFileInfo(p).fileName();
}

}  // namespace

// Takes the accounts from a file in passwd format, in file order. An unreadable file gives the
// same empty list as a file without ordinary accounts, so callers cannot tell the two apart.
QList<TUserProfile> readUserProfiles(const QString& passwdFile)
{
    QList<TUserProfile> out;
    QFile f(passwdFile);
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char(':'));
        // A full line has seven fields: name, password, uid, gid, comment, home and shell.
        // "user1:x:1001:1001::/home/user1:/bin/sh" gives the name "user1", the home "/home/user1"
        // and the sid "1001"; the numeric uid takes the place of a SID throughout.
        if (fields.size() < 7) continue;
        bool ok = false;
        const uint uid = fields[2].toUInt(&ok);
        if (!ok || uid < kFirstUserId || uid == kNobodyId || fields[5].isEmpty()) continue;
        out.append({fields[0], fields[5], fields[2]});
    }
    return out;
}

// Fills both lists in one pass over the same profiles, so Names[i] and SIDs[i] belong to the same
// account. Names receives home folders, not login names; folderName() shortens them later for
// display.
int GetHKLM_ProfileListRegistrySIDs(QStringList& Names, QStringList& SIDs, const QString& passwdFile)
{
    Names.clear();
    SIDs.clear();
    for (const TUserProfile& p : readUserProfiles(passwdFile)) {
        Names << p.home;
        SIDs << p.sid;
    }
    return int(SIDs.size());
}

// Nothing is special between single quotes in sh except the quote itself, so each one is written
// as: close, escaped quote, reopen. The settings folder name needs this: A'TIRVELO-Q becomes
// 'A'\''TIRVELO-Q'. Every path or name put into a script has to pass through here.
QString shellQuote(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Spells out the $HOME/.config fallback of xdgConfigHome() for another user's home, because that
// user's environment is not available to this process. "/home/user1" gives
// "/home/user1/.config/A'TIRVELO-Q/TIRVELO_REG.INI".
QString userSettingsFileOf(const QString& home)
{
    return withTrailingSlash(home) + QStringLiteral(".config/") + kSettingsFolderName + QLatin1Char('/') +
           kSettingsFileName;
}

// Returns the path of the written script, or an empty string on failure, which both button
// handlers test before they run anything. An old file that cannot be removed counts as a failure,
// so a stale script is not mistaken for the new one.
QString MakeCmdFile(const QString& dir, const QString& CmdFileName, const QString& FileContent)
{
    const QString path = withTrailingSlash(dir) + CmdFileName;
    if (QFile::exists(path) && !QFile::remove(path)) return QString();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(FileContent.toUtf8());
    // QSaveFile writes to a temporary file and puts it in place only here. An earlier write error
    // makes commit() fail too, which is why the result of write() is not tested on its own.
    if (!f.commit()) return QString();
    return path;
}

int RunUtil(const QString& sUtilName, const QString& sUtilProtocol, const QString& sErrMsg, const TShowMessage& show)
{
    QProcess p;
    // Merging the channels sends error output to the protocol file as well, so the messages of a
    // failing mkdir, cp or rm end up in the log named in the error message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!sUtilProtocol.isEmpty()) p.setStandardOutputFile(sUtilProtocol);
    // The script is passed to /bin/sh as an argument, so the file needs no execute permission.
    p.start(QStringLiteral("/bin/sh"), {sUtilName});
    int exitCode = -1;
    int exitStatus = 1;
    // Both waits have no time limit: the call blocks, and the window with it, until the script
    // ends.
    if (p.waitForStarted(-1) && p.waitForFinished(-1)) {
        exitCode = p.exitCode();
        exitStatus = p.exitStatus() == QProcess::NormalExit ? 0 : 1;
    }
    const int result = exitCode + exitStatus;
    if (result != 0) {
        show(kSetupCaption, QStringLiteral("Служебный запуск утилиты завершился неудачно.\r") + sErrMsg +
                                QStringLiteral("\r") + sUtilName + QStringLiteral("\r") +
                                QStringLiteral("Подробности в протоколе: ") + sUtilProtocol + QStringLiteral("\r") +
                                QStringLiteral("ExitCode: ") + QString::number(exitCode) +
                                QStringLiteral(" ExitStatus: ") + QString::number(exitStatus));
    }
    return result;
}

TUserSetup::TUserSetup(int workMode, QString sTVLxPath, TEnvironmentRegistry& reg, Ports ports)
    : m_workMode(workMode), m_sTVLxPath(std::move(sTVLxPath)), m_reg(reg), m_ports(std::move(ports))
{
    QString cu = m_ports.currentUser;
    // Under sudo, USER usually names root while SUDO_USER names the person who called it, so
    // SUDO_USER is asked first. A name given through the ports overrides both. The result is kept
    // in upper case because IsCurrentUser() compares in upper case.
    if (cu.isEmpty()) cu = qEnvironmentVariable("SUDO_USER");
    if (cu.isEmpty()) cu = qEnvironmentVariable("USER");
    sCU = cu.toUpper();
    m_profiles = readUserProfiles(m_ports.passwdFile);
}

QString TUserSetup::templateFile() const
{
    return withTrailingSlash(m_sTVLxPath) + QStringLiteral("EXT/") + kSettingsFileName;
}

// Finds the account that owns a home folder, ignoring case; the first match in file order wins.
// nullopt is an expected answer in uninstall mode, where the stored list may name an account that
// has since been deleted.
std::optional<TUserProfile> TUserSetup::profileOf(const QString& home) const
{
    for (const TUserProfile& p : m_profiles) {
        if (p.home.toUpper() == home.toUpper()) return p;
    }
    return std::nullopt;
}

// Builds the user list for the chosen mode and must run before the form reads it. nullopt means
// that the window can be shown; a number is the exit code of a setup that ends without a window.
// The three lists are cleared first, so a repeated call does not append to old entries.
std::optional<int> TUserSetup::prepare()
{
    m_users.clear();
    m_sids.clear();
    m_checked.clear();
    if (m_workMode != 1 && m_workMode != 2) {
        // "/I" or "/U" after another switch selects no mode: nothing may be done for anyone.
        return closedByWindow();
    }
    if (m_workMode == 1) {
        GetHKLM_ProfileListRegistrySIDs(m_users, m_sids, m_ports.passwdFile);
        if (m_users.isEmpty()) {
            m_ports.show(kSetupCaption, QStringLiteral("Не удалось обработать список пользователей.\rСистема будет "
                                                       "поставлена только для текущего пользователя: ") +
                                            qEnvironmentVariable("USER"));
            return 52;
        }
        for (const QString& u : std::as_const(m_users)) {
            // m_checked grows by one entry per user, so its size before the append is the index of
            // `u`. If the third home is the current user's, the size is 2 and iCU becomes 2; the
            // test for a negative iCU keeps the first match.
            if (IsCurrentUser(u) && iCU < 0) iCU = int(m_checked.size());
            m_checked << IsCurrentUser(u);
        }
        return std::nullopt;
    }
    if (m_workMode == 2) {
        const QString list =
            m_reg.GetRegistryValueUTF8(HKey::Users, register_Inst_TIRVELO_RootRecord, registerTVLxUSERLIST);
        // Splitting an empty string would give one empty entry, that is, a user without a home
        // folder, so an empty list is not split.
        if (!list.isEmpty()) m_users = list.split(QLatin1Char(','));
        for (const QString& u : std::as_const(m_users)) {
            // Only homes with a known account add an id. Three stored homes of which one account
            // is gone give three users but two ids; the size test below then warns and the removal
            // can still go on. In this mode m_sids therefore need not line up with m_users by
            // index.
            if (const auto p = profileOf(u)) m_sids << p->sid;
            m_checked << true;
        }
        if (m_sids.size() != m_users.size())
            m_ports.show(kSetupCaption, QStringLiteral("Не удалось корректно определить список пользователей.\r"
                                                       "Информация может быть отображена некорректно."));
        if (m_users.isEmpty())
            m_ports.show(kSetupCaption, QStringLiteral("Не удалось обработать список пользователей.\rСистема будет "
                                                       "удалена только для текущего пользователя: ") +
                                            qEnvironmentVariable("USER"));
    }
    return std::nullopt;
}

QStringList TUserSetup::items() const
{
    QStringList out;
    for (const QString& u : m_users) out << folderName(u);
    return out;
}

// A change is dropped for a row outside the list and while the list is disabled, so the choice
// made by prepare() then stays as it is.
void TUserSetup::setChecked(int i, bool on)
{
    if (i >= 0 && i < m_checked.size() && listEnabled()) m_checked[i] = on;
}

// Compares the last part of the home path, not the login name, with the current user. An unknown
// current user matches nobody; without that test an empty sCU would match a home with an empty
// folder name.
bool TUserSetup::IsCurrentUser(const QString& sUser) const
{
    return !sCU.isEmpty() && folderName(sUser).toUpper() == sCU;
}

bool TUserSetup::IsUserAlreadyWindowsLogin(const QString& sUserName) const
{
    for (const TUserProfile& p : m_profiles) {
        // The argument is a home folder name from items(), which may differ from the login name,
        // so either may match. The search goes on after a match without processes, because another
        // account may share the name.
        if (p.name.toUpper() != sUserName.toUpper() && folderName(p.home).toUpper() != sUserName.toUpper()) continue;
        if (UserHasProcess(p.sid.toUInt(), m_ports.procDir)) return true;
    }
    return false;
}

// Both button handlers call this before they change anything. False means that a message was shown
// and the window stays open, so the user can try again once those sessions are closed. The current
// user is exempt, as the person running the setup is normally logged in.
bool TUserSetup::CheckAndShowLoginedUsers()
{
    QString found;
    const QStringList names = items();
    for (int i = 0; i < names.size(); ++i) {
        if (m_checked.value(i) && !IsCurrentUser(m_users[i]) && IsUserAlreadyWindowsLogin(names[i]))
            found += QStringLiteral("\r<") + names[i] + QStringLiteral(">");
    }
    if (found.isEmpty()) return true;
    m_ports.show(kSetupCaption,
                 QStringLiteral("В списке выбранных пользователей A'TIRVELO\rобнаружены выполнившие вход в Windows:") +
                     found + QStringLiteral("\r") + QStringLiteral("Это будет препятствовать работе с реестром.\r") +
                     QStringLiteral("Необходимо выполнить выход указанных\r") +
                     QStringLiteral("пользователей из сеанса Windows."));
    return false;
}

// Builds one sh script with a block for each user in m_users; the ticks are not looked at here, so
// the install handler removes unticked users beforehand. The first failing command exits with
// kScriptFailure, leaving the users after it untouched. The "--" in the commands ends their
// options, so a path is not read as one.
QString TUserSetup::MakeRegisterModifyCMDlistStr_NEW_SHORT_HDU_MODE() const
{
    const QString eol = QStringLiteral("\n");
    QString s = QStringLiteral("#!/bin/sh") + eol;
    for (const QString& home : m_users) {
        const auto profile = profileOf(home);
        // The prefix makes a command run as the profile's user. Without a matching profile or a
        // runAs port it is empty, and the command runs under the account that runs the script.
        const QString runAs = profile && m_ports.runAs ? m_ports.runAs(*profile) + QLatin1Char(' ') : QString();
        const QString dest = userSettingsFileOf(home);
        const QString name = folderName(home);
        s += QStringLiteral("echo ") +
             shellQuote(QStringLiteral("==================== ") + name + QStringLiteral("==============")) + eol;
        if (m_workMode == 1) {
            // QFileInfo::path() gives the folder of the settings file, which a user who has not
            // started the program may lack; cp below would fail without it.
            s += runAs + QStringLiteral("mkdir -p -- ") + shellQuote(QFileInfo(dest).path()) +
                 QStringLiteral(" || exit ") + QString::number(kScriptFailure) + eol;
            // A user who has settings already keeps them; the program brings them up to the
            // template at the user's next start.
            s += runAs + QStringLiteral("sh -c 'test -e \"$1\" || cp -- \"$2\" \"$1\"' sh ") + shellQuote(dest) +
                 QLatin1Char(' ') + shellQuote(templateFile()) + QStringLiteral(" || exit ") +
                 QString::number(kScriptFailure) + eol;
            // This also applies to a settings file that was already there: afterwards only its
            // owner can read and write it.
            s += runAs + QStringLiteral("chmod 600 -- ") + shellQuote(dest) + QStringLiteral(" || exit ") +
                 QString::number(kScriptFailure) + eol;
        } else {
            s += QStringLiteral("echo ") + shellQuote(QStringLiteral("Удаляем ветку реестра ") + dest) + eol;
            // rm -f succeeds for a file that does not exist, so a listed user who has no settings
            // file does not stop the run.
            s += runAs + QStringLiteral("rm -f -- ") + shellQuote(dest) + QStringLiteral(" || { echo ") +
                 shellQuote(QStringLiteral("Ошибка удаления ветки реестра для пользователя ") + name) +
                 QStringLiteral("; exit ") + QString::number(kScriptFailure) + QStringLiteral("; }") + eol;
        }
    }
    return s;
}

// Creates the folder at the first call and returns the same path afterwards. An empty result means
// that it could not be created; nothing is stored then, so the next call tries again.
QString TUserSetup::scriptDir()
{
    if (m_scriptDir.isEmpty()) {
        // A folder of this run's own: the scripts run as root, so no one else may have
        // placed or be able to replace them.
        QTemporaryDir dir(osTempDir() + QStringLiteral("tvl_setup_XXXXXX"));
        if (dir.isValid()) {
            // Without this the folder would be deleted when `dir` goes out of scope, before a
            // script is written into it. It therefore stays on disk after the setup, with the
            // script and its log.
            dir.setAutoRemove(false);
            m_scriptDir = dir.path();
        }
    }
    return m_scriptDir;
}

// Returns nullopt to keep the window open, otherwise the exit code that closes it. Every path
// behind the login check returns a code, so the shortened lists are not used for a second attempt.
std::optional<int> TUserSetup::bSelectUsersAndGoClick()
{
    if (!CheckAndShowLoginedUsers()) return std::nullopt;
    m_reg.InitEnvRegSettings(HKey::Users);
    // Runs from the end because removeAt() moves the later entries down; going backwards, the
    // entries still to be visited keep their index.
    for (int i = int(m_users.size()) - 1; i >= 0; --i) {
        if (!m_checked.value(i)) {
            m_users.removeAt(i);
            m_checked.removeAt(i);
            if (i < m_sids.size()) m_sids.removeAt(i);
        }
    }
    // Stores the chosen homes joined by commas, as in "/home/user1,/home/user2", the form that
    // prepare() splits again for an uninstall. The script is not made unless the call hands back
    // exactly this text, so no settings are copied for users the list does not record.
    bool ok = m_reg.SetTIRELORegistryValueUTF8(registerTVLxUSERLIST, m_users.join(QLatin1Char(','))) ==
              m_users.join(QLatin1Char(','));
    if (ok) {
        const QString dir = scriptDir();
        const QString script = dir.isEmpty()
                                   ? QString()
                                   : MakeCmdFile(dir, kRegAddScript, MakeRegisterModifyCMDlistStr_NEW_SHORT_HDU_MODE());
        ok = !script.isEmpty() &&
             RunUtil(script, script + QStringLiteral(".log"),
                     QStringLiteral("Ошибка формирования веток реестра пользователей"), m_ports.show) == 0;
    }
    if (!ok) {
        m_ports.show(kSetupCaption, QStringLiteral("Не удалось добавить ветки реестра пользователей.\r"
                                                   "До первого запуска A'TIRVELO проведите\r"
                                                   "копирование ветки:\r") +
                                        QStringLiteral("HKEY_USERS") + kTemplateBranch + QStringLiteral("\r") +
                                        QStringLiteral("в ветку: HKEY_CURRENT_USER") + kBranch);
        return 53;
    }
    m_ports.show(kSetupCaption, QStringLiteral("Установщик успешно добавил ветку:\r") +
                                    QStringLiteral("HKEY_CURRENT_USER") + kBranch + QStringLiteral("\r") +
                                    QStringLiteral("в реестры пользователей A'TIRVELO."));
    return 0;
}

// The settings files are removed first and the stored list is cleared last. After a reported
// script failure the list is still there, so a later uninstall finds the same users again.
std::optional<int> TUserSetup::bSelectUsersAndDelClick()
{
    if (!CheckAndShowLoginedUsers()) return std::nullopt;
    const QString dir = scriptDir();
    const QString script =
        dir.isEmpty() ? QString() : MakeCmdFile(dir, kRegDelScript, MakeRegisterModifyCMDlistStr_NEW_SHORT_HDU_MODE());
    const bool ok =
        !script.isEmpty() && RunUtil(script, script + QStringLiteral(".log"),
                                     QStringLiteral("Ошибка удаления веток реестра пользователей"), m_ports.show) == 0;
    if (!ok) {
        m_ports.show(kSetupCaption, QStringLiteral("Не удалось удалить ветки реестра пользователей.\r"
                                                   "Попробуйте удалить ветку вручную\r"
                                                   "войдя в систему, как пользователь:\r") +
                                        QStringLiteral("HKEY_CURRENT_USER") + kBranch);
        return 53;
    }
    m_reg.InitEnvRegSettings(HKey::Users);
    // The list counts as cleared only when both the answer of the write and a fresh read are
    // empty.
    if (m_reg.SetTIRELORegistryValueUTF8(registerTVLxUSERLIST, QString()) != QString() ||
        !m_reg.GetTIRELORegistryValueUTF8(registerTVLxUSERLIST).isEmpty())
        return 53;
    if (!m_users.isEmpty())
        m_ports.show(kSetupCaption, QStringLiteral("Установщик успешно удалил все ветки:\r") + kBranch +
                                        QStringLiteral("\r") + QStringLiteral("в реестрах пользователей A'TIRVELO."));
    return 0;
}

int TUserSetup::closedByWindow()
{
    m_ports.show(kSetupCaption, QStringLiteral("Неверное завершение обработки списка пользователей."));
    return 52;
}

// Builds the window from the lists in TUserSetup, so prepare() must have run before. The form
// keeps a reference to `setup` and leaves the decisions to it; it passes on ticks and clicks and
// remembers the exit code.
TSelectUserForm::TSelectUserForm(TUserSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup)
{
    setWindowTitle(QStringLiteral("Учетные записи пользователей системы «A'TIRVELO-Норлит ВХ»"));
    resize(839, 388);
    auto* grid = new QGridLayout(this);
    lblUsersList = new QLabel(QStringLiteral("Список Пользователей компьютера"), this);
    grid->addWidget(lblUsersList, 0, 0);
    chbUsersList = new QListWidget(this);
    grid->addWidget(chbUsersList, 1, 0, 3, 1);
    QFont bold = font();
    bold.setBold(true);
    bSelectUsersAndGo = new QPushButton(QStringLiteral("Продолжить установку системы A'TIRVELO"), this);
    bSelectUsersAndDel = new QPushButton(QStringLiteral("Продолжить удаление системы A'TIRVELO"), this);
    bSelectUsersAndGo->setFont(bold);
    bSelectUsersAndDel->setFont(bold);
    grid->addWidget(bSelectUsersAndGo, 0, 1);
    // Both buttons share one grid cell, as the two notes below do; the visibility set from the
    // work mode leaves one of each pair on show.
    grid->addWidget(bSelectUsersAndDel, 0, 1);
    stInfoAboutSelectUsersAdd = new QLabel(
        QStringLiteral("Если установка \"A'TIRVELO-Норлит ВХ\" выполняется не под Пользователем системы с правами "
                       "Администратора, а под другой учетной записью с правами Администратора, то необходимо явно "
                       "указать планируемых пользователей системы A'TIRVELO. После этого установщик проведет "
                       "копирование соответствующих ветвей реестра в их учетные записи."),
        this);
    stInfoAboutSelectUsersDel = new QLabel(
        QStringLiteral("Если установка A'TIRVELO выполнялась не под Пользователем системы с правами Администратора, а "
                       "под другой учетной записью с правами Администратора, то необходимо провести очистку "
                       "соотвествующих ветвей реестра в учетных записях пользователей системы A'TIRVELO."),
        this);
    for (QLabel* l : {stInfoAboutSelectUsersAdd, stInfoAboutSelectUsersDel}) l->setWordWrap(true);
    grid->addWidget(stInfoAboutSelectUsersAdd, 1, 1);
    grid->addWidget(stInfoAboutSelectUsersDel, 1, 1);
    auto* paths = new QVBoxLayout;
    lUserName = new QLabel(QStringLiteral("Путь до профилей Пользователей компьютера"), this);
    paths->addWidget(lUserName);
    mUserName = new QPlainTextEdit(this);
    mUserName->setReadOnly(true);
    paths->addWidget(mUserName);
    lUserSID = new QLabel(QStringLiteral("Идентификаторы Пользователей в реестре"), this);
    paths->addWidget(lUserSID);
    mUserSID = new QPlainTextEdit(this);
    mUserSID->setReadOnly(true);
    paths->addWidget(mUserSID);
    grid->addLayout(paths, 2, 1);

    const bool install = m_setup.WorkMode() == 1;
    bSelectUsersAndGo->setVisible(install);
    stInfoAboutSelectUsersAdd->setVisible(install);
    bSelectUsersAndDel->setVisible(!install);
    stInfoAboutSelectUsersDel->setVisible(!install);

    const QStringList names = m_setup.items();
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names[i], chbUsersList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_setup.isChecked(i) ? Qt::Checked : Qt::Unchecked);
    }
    chbUsersList->setEnabled(m_setup.listEnabled());
    mUserName->setPlainText(m_setup.UsersList().join(QLatin1Char('\n')));
    mUserSID->setPlainText(m_setup.UsersSID().join(QLatin1Char('\n')));
    refresh();

    // Connected after the rows are filled, because setCheckState() on an item in the list also
    // emits itemChanged and would report each initial tick back to the setup as a user's change.
    connect(chbUsersList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        m_setup.setChecked(chbUsersList->row(item), item->checkState() == Qt::Checked);
        refresh();
    });
    connect(bSelectUsersAndGo, &QPushButton::clicked, this, [this] {
        // Without a code the dialog stays open, which happens when selected users are still logged
        // in.
        if (const auto code = m_setup.bSelectUsersAndGoClick()) finish(*code);
    });
    connect(bSelectUsersAndDel, &QPushButton::clicked, this, [this] {
        if (const auto code = m_setup.bSelectUsersAndDelClick()) finish(*code);
    });
}

void TSelectUserForm::refresh() { bSelectUsersAndGo->setEnabled(m_setup.goEnabled()); }

// m_finished is set before accept(), so a later reject() can neither overwrite the code nor show
// the closing message.
void TSelectUserForm::finish(int code)
{
    m_exitCode = code;
    m_finished = true;
    accept();
}

void TSelectUserForm::reject()
{
    // Closing the window, by its close button or Escape, ends the setup without a button.
    if (!m_finished) {
        m_exitCode = m_setup.closedByWindow();
        m_finished = true;
    }
    QDialog::reject();
}

// Blocks until the setup is over and returns its exit code. `setup` is declared before the form,
// which refers to it, and so is destroyed after it. Only the message port is set here; the others
// keep the defaults of TUserSetup::Ports.
int runMultiUserSetup(int workMode, const QString& sTVLxPath, TEnvironmentRegistry& reg, const TShowMessage& show)
{
    TUserSetup::Ports ports;
    ports.show = show;
    TUserSetup setup(workMode, sTVLxPath, reg, ports);
    if (const auto code = setup.prepare()) return *code;
    TSelectUserForm form(setup);
    form.exec();
    return form.exitCode();
}

}  // namespace tvl
