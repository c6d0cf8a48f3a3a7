// services/tvl_mailsend.h: the connection test and the start of a support send on its worker
// thread; one send thread is referenced at a time.
#pragma once

#include "services/tvl_threadunit.h"

#include <functional>
#include <memory>
#include <optional>

namespace tvl {

/// Whether the system reports an Internet connection; true when it cannot tell (a failed
/// transfer is reported anyway).
bool InternetConnected();

class TMailSend {
public:
    explicit TMailSend(TMailSettings settings, std::function<bool()> connected = InternetConnected)
        : m_settings(std::move(settings)), m_connected(std::move(connected))
    {
    }

    /// False without a connection (nothing started); otherwise starts the worker.
    bool ThreadMailSendForUserSupport(const QString& questFile, const QString& attachment);
    /// Creates and starts the worker with its own copies of the two names.
    void CallTVLxSupportMailSendThread(const QString& questFile, const QString& attachment);
    /// The worker's result once it ended (the thread is then released); nullopt while it runs
    /// or when none was started.
    std::optional<TSendEmailResult> takeResult();
    bool running() const { return TVLxThreadMail && !TVLxThreadMail->finished(); }
    const TMailSettings& settings() const { return m_settings; }

private:
    TMailSettings m_settings;
    std::function<bool()> m_connected;
    std::unique_ptr<TTVLxThread> TVLxThreadMail;
};

}  // namespace tvl
