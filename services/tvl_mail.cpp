// services/tvl_mail.cpp: see the header. libcurl builds the MIME message and speaks SMTP over
// TLS; nothing here writes the account or the password anywhere.
#include "services/tvl_mail.h"

#include "services/tvl_environment_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <curl/curl.h>

#include <mutex>

#include <unistd.h>

namespace tvl {

namespace {

// A server that accepts the connection and then stalls must not hold the worker for ever.
constexpr long kConnectTimeoutSeconds = 30;
// Limits the whole operation, connecting and uploading the attachment included, so a large file on
// a slow line must fit into it.
constexpr long kTransferTimeoutSeconds = 300;

// The once flag lets several threads send at the same time while libcurl's global set-up still
// runs a single time.
void curlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A missing value and one of the bytes kind both read as empty, so callers need just one test for
// "not set".
QString settingOf(const TSettingsStore& store, const QString& name)
{
    const auto v = store.readValue(HKey::CurrentUser, register_TIRVELO_RootRecord, name);
    return v && v->kind != TSettingsStore::Kind::bytes ? v->text : QString();
}

// Blank entries are dropped: "a, ,b" gives "a" and "b", and a list of only commas gives no
// recipients, which the sender rejects.
QStringList recipients(const QString& list)
{
    QStringList out;
    for (const QString& a : list.split(QLatin1Char(','))) {
        const QString t = a.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

/// Header lines must not carry line breaks taken from settings.
QByteArray headerValue(const QString& v)
{
    // Each break character becomes one space, so CR LF turns into two. Left in place, the text
    // after a break would be read as a header of its own.
    QByteArray b = v.toUtf8();
    b.replace('\r', ' ');
    b.replace('\n', ' ');
    return b;
}

}  // namespace

TMailSettings TMailSettings::load(const TSettingsStore& store)
{
    TMailSettings s;
    s.smtpHost = settingOf(store, registerSmtpHost);
    const QString port = settingOf(store, registerSmtpPort);
    // An empty setting must not overwrite the default port the structure starts with.
    if (!port.isEmpty()) s.smtpPort = port;
    s.login = settingOf(store, registerSmtpLogin);
    QString passwordFile = settingOf(store, registerSmtpPasswordFile);
    if (passwordFile.isEmpty())
        passwordFile =
            QFileInfo(store.files().currentUser).absolutePath() + QLatin1Char('/') + kDefaultSmtpPasswordFile;
    // Fills passwordProblem when the file is refused. The check below runs only if that is still
    // empty, so a file problem is not replaced by the notice about the settings file.
    s.Password = readSmtpPasswordFile(passwordFile, &s.passwordProblem);
    // A password written into the settings file in clear is not used; the user is told where
    // it belongs instead.
    if (s.Password.isEmpty() && s.passwordProblem.isEmpty() && !settingOf(store, registerSmtpPassword).isEmpty())
        s.passwordProblem = QStringLiteral(
                                "Пароль почты техподдержки в файле настроек не используется.\r"
                                "Перенесите его в файл, доступный только владельцу (права 600):\r") +
                            passwordFile;
    s.snd = settingOf(store, registerSmtpSender);
    s.rcv = settingOf(store, registerSmtpRecipient);
    s.smtpCAfile = settingOf(store, registerSmtpCAfile);
    return s;
}

// Checks existence, then type, owner and rights, and only then opens the file. Each refusal
// returns an empty password; a missing file leaves the problem text untouched, as having no
// password set up is allowed.
QString readSmtpPasswordFile(const QString& fileName, QString* problem)
{
    const QFileInfo info(fileName);
    if (!info.exists()) return {};
    // Any single one of these bits is enough to refuse the file: 0600 passes, while 0640 fails on
    // the group's read right.
    const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (!info.isFile() || info.ownerId() != uint(getuid()) || (info.permissions() & open)) {
        if (problem)
            *problem = QStringLiteral(
                           "Файл пароля почты техподдержки доступен не только владельцу и не "
                           "используется.\rОставьте доступ только владельцу (права 600):\r") +
                       fileName;
        return {};
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (problem) *problem = QStringLiteral("Файл пароля почты техподдержки не читается:\r") + fileName;
        return {};
    }
    // Only line-end characters are cut below; spaces stay because they may belong to the password.
    // An empty file gives an empty password.
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

// Host, addresses and account come from the arguments; only the port and the CA file are taken
// from the transport settings. The call blocks until the transfer ends or times out, so it belongs
// on a worker thread.
bool SendTvlMail(const QString& Host, const QString& Subject, const QString& pTo, const QString& From,
                 const QString& TextBody, const QString& HTMLBody, const QString& login, const QString& password,
                 const QString& filename, const TMailSettings& transport, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QStringList to = recipients(pTo);
    // Checked before any libcurl object exists, so this return has nothing to release.
    if (Host.trimmed().isEmpty() || From.trimmed().isEmpty() || to.isEmpty())
        return fail(QStringLiteral("mail server, sender or recipient not set"));

    curlGlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl) return fail(QStringLiteral("libcurl not available"));

    // The port always comes from the settings; "smtps" is TLS from the first byte.
    const QByteArray url = "smtps://" + Host.trimmed().toUtf8() + ":" + transport.smtpPort.trimmed().toUtf8();
    // The envelope address is wrapped in angle brackets here, so From has to be a bare address.
    const QByteArray from = "<" + From.trimmed().toUtf8() + ">";
    const QByteArray user = login.toUtf8();
    const QByteArray secret = password.toUtf8();
    const QByteArray caFile = transport.smtpCAfile.toUtf8();
    // Starts zeroed so that an empty buffer after a failure means libcurl gave no detailed text.
    // It must outlive the transfer, as libcurl writes into it.
    char errbuf[CURL_ERROR_SIZE] = {};

    curl_slist* rcpt = nullptr;
    // Appending copies the string, so the temporary byte arrays may end with the statement. These
    // entries decide who receives the message; the To header further down is only what the reader
    // sees.
    for (const QString& a : to) rcpt = curl_slist_append(rcpt, ("<" + a.toUtf8() + ">").constData());
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Subject: " + headerValue(Subject)).constData());
    headers = curl_slist_append(headers, ("From: " + headerValue(From.trimmed())).constData());
    headers = curl_slist_append(headers, ("To: " + headerValue(to.join(QStringLiteral(", ")))).constData());

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* body = curl_mime_addpart(mime);
    if (!TextBody.isEmpty()) {
        const QByteArray text = TextBody.toUtf8();
        // libcurl copies the data here, which lets the local byte array go out of scope before the
        // transfer.
        curl_mime_data(body, text.constData(), size_t(text.size()));
        curl_mime_type(body, "text/plain; charset=UTF-8");
    } else {
        const QByteArray html = HTMLBody.toUtf8();
        curl_mime_data(body, html.constData(), size_t(html.size()));
        curl_mime_type(body, "text/html; charset=UTF-8");
    }
    curl_mime_encoder(body, "quoted-printable");
    if (!filename.isEmpty()) {
        curl_mimepart* att = curl_mime_addpart(mime);
        // Stores the path; the content is read during the transfer, so the file must still be
        // there then. This call also sets a display name from the path, so the UTF-8 name has to
        // be set after it.
        curl_mime_filedata(att, QFile::encodeName(filename).constData());
        curl_mime_filename(att, QFileInfo(filename).fileName().toUtf8().constData());
        curl_mime_type(att, "application/octet-stream");
        curl_mime_encoder(att, "base64");
    }

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    // With no login, no credentials are handed over and a password alone is ignored.
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
    }
    // The first option checks the certificate chain, the second that the certificate was issued
    // for this host name. Both are needed to know which server receives the password.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(curl);

    // The handle only refers to the lists and the MIME tree, so they can be freed only after the
    // transfer. Freeing before the result is examined covers success and failure alike.
    curl_slist_free_all(rcpt);
    curl_slist_free_all(headers);
    curl_mime_free(mime);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return fail(QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(rc)));
    return true;
}

}  // namespace tvl
