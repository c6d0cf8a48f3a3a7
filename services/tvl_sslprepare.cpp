// services/tvl_sslprepare.cpp: see the header.
#include "services/tvl_sslprepare.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tvl {

// Turns the question file into text with CRLF line ends and hands it with the attachment to
// SendTvlMail(), giving sendBAD for an existing file that cannot be opened and emptyInfo, before
// any mail call, when nothing is left to send.
TSendEmailResult TrySendTvlSupportMail(const TMailSettings& settings, const QString& questFile,
                                       const QString& attachment)
{
    QString text;
    QFile q(questFile);
    if (q.exists()) {
        if (!q.open(QIODevice::ReadOnly)) return TSendEmailResult::sendBAD;
        QString raw = QString::fromUtf8(q.readAll());
        q.close();
        raw.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = raw.split(QLatin1Char('\n'));
        // A file that ends in a line break splits into one extra empty entry. Dropping it keeps
        // "a\nb\n" at two lines, and leaves an empty file without text, so it can still end as
        // emptyInfo.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    }
    QString file = attachment;
    if (file.compare(kNoAttachment, Qt::CaseInsensitive) == 0 || !QFileInfo(file).isFile()) file.clear();
    if (text.isEmpty() && file.isEmpty()) return TSendEmailResult::emptyInfo;
    if (!SendTvlMail(settings.smtpHost, kSupportSubject, settings.rcv, settings.snd, text, QString(), settings.login,
                     settings.Password, file, settings))
        return TSendEmailResult::sendBAD;
    QFile::remove(questFile);
    return TSendEmailResult::sendOK;
}

}  // namespace tvl
