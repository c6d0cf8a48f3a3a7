// services/userselectnt.h: the administrator's multi-user setup ("/I" after installing, "/U"
// before removing). It lists the computer's users, lets the administrator choose, writes a
// shell script that prepares (or removes) the program's settings in each chosen user's
// configuration folder, runs it as root, and ends with the exit code of the outcome.
// TUserSetup holds the logic; TSelectUserForm is its window.
#pragma once

#include "services/tvl_environment_registry.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QLabel;

namespace tvl {

/// The caption of every message of the setup.
inline const QString kSetupCaption = QStringLiteral("Служебная утилита A'TIRVELO");
/// Script names in their run's own folder below the temporary folder.
inline const QString kRegAddScript = QStringLiteral("$REGADD.cmd");
inline const QString kRegDelScript = QStringLiteral("$REGDEL.cmd");

/// One user account of the computer (a line of the password database).
struct TUserProfile {
    QString name;
    QString home;  ///< the profile folder
    QString sid;   ///< the numeric user id, as text
};

/// Ordinary user accounts (ids from 1000, except "nobody", with a home folder) in file order.
QList<TUserProfile> readUserProfiles(const QString& passwdFile = QStringLiteral("/etc/passwd"));
/// Fills Names (profile folders) and SIDs (user ids); returns their number.
int GetHKLM_ProfileListRegistrySIDs(QStringList& Names, QStringList& SIDs,
                                    const QString& passwdFile = QStringLiteral("/etc/passwd"));

/// A text as one word of a shell command line, whatever it holds.
QString shellQuote(const QString& text);

/// The user's settings file the program reads, below the given home folder.
QString userSettingsFileOf(const QString& home);

/// Writes `content` as `name` into `dir` (replacing an older file); the full path, or empty.
QString MakeCmdFile(const QString& dir, const QString& CmdFileName, const QString& FileContent);
/// Runs a script with /bin/sh, its output into `log`; 0 on success, else the exit code plus
/// the exit status, after a message with `errText`.
int RunUtil(const QString& sUtilName, const QString& sUtilProtocol, const QString& sErrMsg, const TShowMessage& show);

class TUserSetup {
public:
    struct Ports {
        TShowMessage show;
        QString passwdFile = QStringLiteral("/etc/passwd");
        QString procDir = QStringLiteral("/proc");
        /// The words that make a command run as the given user ("runuser -u name --");
        /// empty runs the command as the setup itself.
        std::function<QString(const TUserProfile&)> runAs = [](const TUserProfile& u) {
            return QStringLiteral("runuser -u ") + shellQuote(u.name) + QStringLiteral(" --");
        };
        /// The current user's name (the one who started the setup through sudo, else the login).
        QString currentUser;
    };

    TUserSetup(int workMode, QString sTVLxPath, TEnvironmentRegistry& reg, Ports ports);

    int WorkMode() const { return m_workMode; }
    /// Showing the window: fills the lists. An exit code when the setup must end here.
    std::optional<int> prepare();

    // The list as the window shows it.
    QStringList items() const;  ///< profile folder names
    const QStringList& UsersList() const { return m_users; }
    const QStringList& UsersSID() const { return m_sids; }
    bool isChecked(int i) const { return m_checked.value(i); }
    void setChecked(int i, bool on);
    bool listEnabled() const { return m_workMode == 1; }
    /// The install button is enabled while at least one user is ticked.
    bool goEnabled() const { return m_checked.contains(true); }

    bool IsCurrentUser(const QString& sUser) const;
    int currentUserIndex() const { return iCU; }
    /// Whether a process of the user runs (the user is logged in).
    bool IsUserAlreadyWindowsLogin(const QString& sUserName) const;
    /// False, with a message, when a ticked user other than the current one is logged in.
    bool CheckAndShowLoginedUsers();

    /// The script for the chosen users.
    QString MakeRegisterModifyCMDlistStr_NEW_SHORT_HDU_MODE() const;

    /// The buttons: the exit code the setup ends with, nullopt when the window stays.
    std::optional<int> bSelectUsersAndGoClick();
    std::optional<int> bSelectUsersAndDelClick();
    /// The window closed without a button: message and 52.
    int closedByWindow();

    /// The folder of this run's scripts (created on first use, kept afterwards).
    QString scriptDir();

private:
    std::optional<TUserProfile> profileOf(const QString& home) const;
    QString templateFile() const;

    int m_workMode;
    QString m_sTVLxPath;
    TEnvironmentRegistry& m_reg;
    Ports m_ports;
    QString sCU;   ///< the current user's name, upper case
    int iCU = -1;  ///< index of the current user's entry
    QList<TUserProfile> m_profiles;
    QStringList m_users;
    QStringList m_sids;
    QList<bool> m_checked;
    QString m_scriptDir;
};

/// The window of the setup over TUserSetup.
class TSelectUserForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectUserForm(TUserSetup& setup, QWidget* parent = nullptr);
    /// The exit code the setup ended with (52 until a button ends it).
    int exitCode() const { return m_exitCode; }

public slots:
    void reject() override;

private:
    void finish(int code);
    void refresh();

    TUserSetup& m_setup;
    int m_exitCode = 52;
    bool m_finished = false;
    QListWidget* chbUsersList = nullptr;
    QPushButton* bSelectUsersAndGo = nullptr;
    QPushButton* bSelectUsersAndDel = nullptr;
    QLabel* stInfoAboutSelectUsersAdd = nullptr;
    QLabel* stInfoAboutSelectUsersDel = nullptr;
    QLabel* lblUsersList = nullptr;
    QLabel* lUserName = nullptr;
    QLabel* lUserSID = nullptr;
    QPlainTextEdit* mUserName = nullptr;
    QPlainTextEdit* mUserSID = nullptr;
};

/// Runs the setup window as the program's only window and returns its exit code.
int runMultiUserSetup(int workMode, const QString& sTVLxPath, TEnvironmentRegistry& reg, const TShowMessage& show);

}  // namespace tvl
