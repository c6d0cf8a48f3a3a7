// services/tvl_mail.h: one e-mail message (MIME, multipart/mixed) sent over SMTP with TLS from
// the first byte, through libcurl, and the settings of the support channel.
#pragma once

#include "services/tvl_settings_store.h"

#include <QString>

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
    /// Why the password could not be taken (empty when it was, or when none is set up); a send
    /// is not started while this is set.
    QString passwordProblem;

    /// Reads the settings of the program key of `store` (the user's own settings). The password
    /// is never taken from the settings file: it comes from the password file (see below).
    static TMailSettings load(const TSettingsStore& store);
};

/// The password of the support account lives in a file of its own that only its owner may read
/// or change (the setting "smtpPasswordFile" names it; by default "support-mail.secret" beside
/// the user's settings file), never in the settings file itself.
inline const QString registerSmtpPasswordFile = QStringLiteral("smtpPasswordFile");
inline const QString kDefaultSmtpPasswordFile = QStringLiteral("support-mail.secret");
/// The first line of the password file. A missing file gives an empty password and no problem;
/// a file that is not the user's own, or that others may read or change, gives no password and
/// the reason in `problem`.
QString readSmtpPasswordFile(const QString& fileName, QString* problem);

/// Value names of the mail settings in the program key.
inline const QString registerSmtpHost = QStringLiteral("smtpHost");
inline const QString registerSmtpPort = QStringLiteral("smtpPort");
inline const QString registerSmtpLogin = QStringLiteral("login");
inline const QString registerSmtpPassword = QStringLiteral("Password");
inline const QString registerSmtpSender = QStringLiteral("snd");
inline const QString registerSmtpRecipient = QStringLiteral("rcv");
inline const QString registerSmtpCAfile = QStringLiteral("smtpCAfile");

/// Builds one MIME message (multipart/mixed: the text part when TextBody is not empty, else the
/// HTML part, then the attachment when `filename` is given) and sends it from `From` to every
/// address of `pTo` ("," between them) on Host, at the port of `transport` (always the
/// setting's), over implicit TLS with the account and password; the server's certificate is
/// checked against `transport`'s CA file or the system's. True only when the server took it.
/// `error` receives a short reason on failure (never the password).
bool SendTvlMail(const QString& Host, const QString& Subject, const QString& pTo, const QString& From,
                 const QString& TextBody, const QString& HTMLBody, const QString& login, const QString& password,
                 const QString& filename, const TMailSettings& transport, QString* error = nullptr);

}  // namespace tvl
