// services/tvl_mail.cpp: see the header. libcurl builds the MIME message and speaks SMTP
// over TLS; nothing here writes the account or the password anywhere.
#include "services/tvl_mail.h"

#include "services/tvl_environment_registry.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QSaveFile>
#include <QStringList>

#include <curl/curl.h>

#include <mutex>

namespace tvl {

namespace {

// A server that accepts the connection and then stalls must not hold the worker for ever.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTransferTimeoutSeconds = 300;

const QString kMailCaption = QStringLiteral("«A'TIRVELO-Норлит ВХ»");

void curlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString settingOf(const TSettingsStore& store, const QString& name)
{
    const auto v = store.readValue(HKey::CurrentUser, register_TIRVELO_RootRecord, name);
    return v && v->kind != TSettingsStore::Kind::bytes ? v->text : QString();
}

QStringList recipients(const QString& list)
{
    QStringList out;
    for (const QString& a : list.split(QLatin1Char(','))) {
        const QString t = a.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

/// Header lines must not carry line breaks taken from settings.
QByteArray headerValue(const QString& v)
{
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
    if (!port.isEmpty())
        s.smtpPort = port;
    s.login = settingOf(store, registerSmtpLogin);
    s.Password = settingOf(store, registerSmtpPassword);
    s.snd = settingOf(store, registerSmtpSender);
    s.rcv = settingOf(store, registerSmtpRecipient);
    s.smtpCAfile = settingOf(store, registerSmtpCAfile);
    return s;
}

QString questionFileName(const QString& projectFile)
{
    return projectFile + QStringLiteral("userREQUEST");
}

bool questionIsEmpty(const QString& replyAddress, const QString& notes)
{
    return (replyAddress + notes).trimmed().isEmpty();
}

QString buildQuestionText(const QString& replyAddress, const QString& notes, const QString& versionText,
                          const QString& osText, const QString& installStamp)
{
    const QString eol = QStringLiteral("\r\n");
    QString text;
    if (!questionIsEmpty(replyAddress, notes)) {
        text += replyAddress + eol;
        QString n = notes;
        n.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        n.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!n.isEmpty()) {
            for (const QString& line : n.split(QLatin1Char('\n')))
                text += line + eol;
        }
    } else {
        text += eol;
    }
    text += versionText + eol + osText + eol + installStamp + eol;
    return text;
}

bool writeQuestionFile(const QString& fileName, const QString& text)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    return f.commit();
}

bool SendTvlMail(const TMailSettings& settings, const QString& Subject, const QString& TextBody,
                 const QString& HTMLBody, const QString& filename, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QStringList to = recipients(settings.rcv);
    if (settings.smtpHost.trimmed().isEmpty() || settings.snd.trimmed().isEmpty() || to.isEmpty())
        return fail(QStringLiteral("mail server, sender or recipient not set"));

    curlGlobalInit();
    CURL* curl = curl_easy_init();
    if (!curl)
        return fail(QStringLiteral("libcurl not available"));

    // The port always comes from the settings; "smtps" is TLS from the first byte.
    const QByteArray url = "smtps://" + settings.smtpHost.trimmed().toUtf8() + ":"
                           + settings.smtpPort.trimmed().toUtf8();
    const QByteArray from = "<" + settings.snd.trimmed().toUtf8() + ">";
    const QByteArray user = settings.login.toUtf8();
    const QByteArray password = settings.Password.toUtf8();
    const QByteArray caFile = settings.smtpCAfile.toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {};

    curl_slist* rcpt = nullptr;
    for (const QString& a : to)
        rcpt = curl_slist_append(rcpt, ("<" + a.toUtf8() + ">").constData());
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Subject: " + headerValue(Subject)).constData());
    headers = curl_slist_append(headers, ("From: " + headerValue(settings.snd.trimmed())).constData());
    headers = curl_slist_append(headers, ("To: " + headerValue(to.join(QStringLiteral(", ")))).constData());

    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* body = curl_mime_addpart(mime);
    if (!TextBody.isEmpty()) {
        const QByteArray text = TextBody.toUtf8();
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
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(curl);

    curl_slist_free_all(rcpt);
    curl_slist_free_all(headers);
    curl_mime_free(mime);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK)
        return fail(QString::fromUtf8(*errbuf ? errbuf : curl_easy_strerror(rc)));
    return true;
}

TSendEmailResult TrySendTvlSupportMail(const TMailSettings& settings, const QString& questFile,
                                       const QString& attachment)
{
    QString text;
    QFile q(questFile);
    if (q.exists()) {
        if (!q.open(QIODevice::ReadOnly))
            return TSendEmailResult::sendBAD;
        QString raw = QString::fromUtf8(q.readAll());
        q.close();
        raw.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = raw.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString& l : lines)
            text += l + QStringLiteral("\r\n");
    }
    QString file = attachment;
    if (file.compare(kNoAttachment, Qt::CaseInsensitive) == 0 || !QFileInfo(file).isFile())
        file.clear();
    if (text.isEmpty() && file.isEmpty())
        return TSendEmailResult::emptyInfo;
    if (!SendTvlMail(settings, kSupportSubject, text, QString(), file))
        return TSendEmailResult::sendBAD;
    QFile::remove(questFile);
    return TSendEmailResult::sendOK;
}

bool InternetConnected()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

TTVLxThread::TTVLxThread(TMailSettings settings, QString questFile, QString attachment)
{
    m_thread = std::thread([this, settings = std::move(settings), questFile = std::move(questFile),
                            attachment = std::move(attachment)] {
        m_result = TrySendTvlSupportMail(settings, questFile, attachment);
        m_done.store(true);
    });
}

TTVLxThread::~TTVLxThread()
{
    wait();
}

void TTVLxThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

TMailNotice mailOutcomeNotice(TSendEmailResult result, const QString& recipient)
{
    if (result == TSendEmailResult::sendOK)
        return {false, kMailCaption,
                QStringLiteral("Письмо в техподдержку (") + recipient
                    + QStringLiteral(") успешно отправлено.\rОтвет на Ваше обращение будет обработан в течении пяти рабочих дней.")};
    return {true, kMailCaption,
            QStringLiteral("Системе не удалось отправить письмо в техподдержку (") + recipient
                + QStringLiteral(").\rВы можете направить письмо со вложенным файлом TVLx-проекта самостоятельно.")};
}

TMailNotice mailNoConnectionNotice(const QString& recipient)
{
    return {true, kMailCaption,
            QStringLiteral("Системе не установить соединение для отправки письма в техподдержку (") + recipient
                + QStringLiteral(").\rВы можете направить письмо со вложенным файлом TVLx-проекта самостоятельно.")};
}

TMailNotice mailEmptyLetterNotice(const QString& recipient)
{
    return {false, kMailCaption,
            QStringLiteral("Вы пытаетесь отправить в техподдержку (") + recipient
                + QStringLiteral(")\rпустое письмо без вложенного файла TVLx-проекта. Это нецелесообразно")};
}

}  // namespace tvl
