// services/tvl_threadunit.cpp: see the header.
#include "services/tvl_threadunit.h"

namespace tvl {

// Runs one send job on its own thread and stores m_result before m_done, so whoever sees
// finished() true reads the final result.
TTVLxThread::TTVLxThread(TMailSettings settings, QString questFile, QString attachment)
{
    m_thread = std::thread(
        [this, settings = std::move(settings), questFile = std::move(questFile), attachment = std::move(attachment)] {
            m_result = TrySendTvlSupportMail(settings, questFile, attachment);
            m_done.store(true);
        });
}

TTVLxThread::~TTVLxThread() { wait(); }

void TTVLxThread::wait()
{
    // A joined thread is no longer joinable, so the destructor may follow an explicit wait().
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tvl
