// services/tvl_mailsend.cpp: see the header.
#include "services/tvl_mailsend.h"

#include <QNetworkInformation>

namespace tvl {

bool InternetConnected()
{
    if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool TMailSend::ThreadMailSendForUserSupport(const QString& questFile, const QString& attachment)
{
    if (m_connected && !m_connected()) return false;
    CallTVLxSupportMailSendThread(questFile, attachment);
    return true;
}

void TMailSend::CallTVLxSupportMailSendThread(const QString& questFile, const QString& attachment)
{
    // The form is modal, so a second send starts only after the first form has closed; a
    // worker still running is waited for when it is replaced.
    TVLxThreadMail = std::make_unique<TTVLxThread>(m_settings, questFile, attachment);
}

std::optional<TSendEmailResult> TMailSend::takeResult()
{
    if (!TVLxThreadMail || !TVLxThreadMail->finished()) return std::nullopt;
    TVLxThreadMail->wait();
    const TSendEmailResult r = TVLxThreadMail->result();
    TVLxThreadMail.reset();
    return r;
}

}  // namespace tvl
