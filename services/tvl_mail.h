// services/tvl_mail.h: the support e-mail. The question file beside the project, the MIME
// message sent over SMTP with TLS from the first byte (libcurl), the send job of the worker
// thread and the worker itself, whose own result tells the main window how the send ended.
#pragma once

#include "services/tvl_settings_store.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace tvl {

/// Settings of the support channel, all values of the program key. Account and password
/// have no built-in value; they are never logged or shown.
struct TMailSettings {
    QString smtpHost;
    QString smtpPort = QStringLiteral("465");
    QString login;
    QString Password;
    QString snd;  ///< sender address
    QString rcv;  ///< recipient list, "," between addresses
    /// A CA certificate file that vouches for the server (site configuration); empty means
    /// the system's trusted certificates. The server's certificate is always checked.
    QString smtpCAfile;

    /// Reads the settings of the program key of `store` (the user's own settings).
    static TMailSettings load(const TSettingsStore& store);
};

/// Value names of the mail settings in the program key.
inline const QString registerSmtpHost = QStringLiteral("smtpHost");
inline const QString registerSmtpPort = QStringLiteral("smtpPort");
inline const QString registerSmtpLogin = QStringLiteral("login");
inline const QString registerSmtpPassword = QStringLiteral("Password");
inline const QString registerSmtpSender = QStringLiteral("snd");
inline const QString registerSmtpRecipient = QStringLiteral("rcv");
inline const QString registerSmtpCAfile = QStringLiteral("smtpCAfile");

enum class TSendEmailResult { sendOK, sendBAD, emptyInfo };

/// The subject of every support message.
inline const QString kSupportSubject = QStringLiteral("UserSupport");
/// The attachment name that means "no attachment".
inline const QString kNoAttachment = QStringLiteral("NUL");

/// The question file of a project: its full name with "userREQUEST" appended.
QString questionFileName(const QString& projectFile);

/// The question text, lines ended by CR LF: the reply address and the notes (or one empty
/// line when both are blank), then the version line, the system line and the stamp.
QString buildQuestionText(const QString& replyAddress, const QString& notes, const QString& versionText,
                          const QString& osText, const QString& installStamp);
/// Whether the reply address and notes together are blank (the question says nothing).
bool questionIsEmpty(const QString& replyAddress, const QString& notes);
/// Writes the question file (UTF-8), replacing an older one; false when it cannot.
bool writeQuestionFile(const QString& fileName, const QString& text);

/// Builds one MIME message (multipart/mixed: the text part, else the HTML part, then the
/// attachment when `filename` is given) and sends it to host:port of `settings` over
/// implicit TLS with the account and password. True only when the server took it.
/// `error` receives a short reason on failure (never the password).
bool SendTvlMail(const TMailSettings& settings, const QString& Subject, const QString& TextBody,
                 const QString& HTMLBody, const QString& filename, QString* error = nullptr);

/// The send job: reads the question file, attaches the file unless it is "NUL" or missing,
/// sends, and deletes the question file only after a successful send.
TSendEmailResult TrySendTvlSupportMail(const TMailSettings& settings, const QString& questFile,
                                       const QString& attachment);

/// Whether the system reports an Internet connection; true when it cannot tell (a failed
/// transfer is reported anyway).
bool InternetConnected();

/// One worker thread per send. The main window polls finished() from its timer and then
/// takes result(): the outcome is the job's own, however long the send takes.
class TTVLxThread {
public:
    TTVLxThread(TMailSettings settings, QString questFile, QString attachment);
    ~TTVLxThread();  ///< waits for the job when it still runs
    TTVLxThread(const TTVLxThread&) = delete;
    TTVLxThread& operator=(const TTVLxThread&) = delete;

    bool finished() const { return m_done.load(); }
    /// The job's result; only meaningful once finished().
    TSendEmailResult result() const { return m_result; }
    /// Blocks until the job ended (for tests and for the program's exit).
    void wait();

private:
    TSendEmailResult m_result = TSendEmailResult::sendBAD;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

/// Texts of the outcome and of the refusals, with the caption "«A'TIRVELO-Норлит ВХ»".
struct TMailNotice {
    bool error = false;
    QString caption;
    QString text;
};
TMailNotice mailOutcomeNotice(TSendEmailResult result, const QString& recipient);
TMailNotice mailNoConnectionNotice(const QString& recipient);
TMailNotice mailEmptyLetterNotice(const QString& recipient);

}  // namespace tvl
