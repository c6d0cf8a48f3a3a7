// services/tvl_threadunit.h: the worker thread of the support e-mail: one thread per send that
// runs the send job and keeps its result for the main thread.
#pragma once

#include "services/tvl_sslprepare.h"

#include <atomic>
#include <thread>

namespace tvl {

/// One worker thread per send (its own copies of the settings and file names). The main
/// window polls finished() from its timer and then takes result(): the outcome is the job's
/// own, however long the send takes.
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

}  // namespace tvl
