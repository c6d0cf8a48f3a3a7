// exchange/tvl_core_process.h: starting the calculation core as a child process: a port that the
// run calls (tests give a fake), and the implementation over QProcess with an argument list,
// merged output, a generous timeout and a cancel request, so a hung core never freezes the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvl {

/// How a start of the core ended.
struct CoreProcessResult {
    enum class End { finished, failedToStart, crashed, cancelled, timedOut };
    End end = End::finished;
    int exitCode = 0;   ///< the 8-bit exit status when finished
    QByteArray output;  ///< standard output and standard error, merged, as bytes
    QString error;      ///< why it could not be started or crashed
};

class CoreProcessPort {
public:
    virtual ~CoreProcessPort() = default;
    /// Starts the program with the arguments (no shell), waits for its end and returns it.
    virtual CoreProcessResult run(const QString& program, const QStringList& arguments) = 0;
};

/// QProcess-based starter. While waiting it runs the event loop in short steps, so the notice and
/// a cancel button stay alive; a run longer than `timeoutMs` or a cancel request kills the process.
class QtCoreProcess : public CoreProcessPort {
public:
    /// Half an hour: far longer than any calculation, short of "never".
    static constexpr int kDefaultTimeoutMs = 30 * 60 * 1000;

    explicit QtCoreProcess(int timeoutMs = kDefaultTimeoutMs) : m_timeoutMs(timeoutMs) {}
    /// Asked between waiting steps; true ends the run as cancelled.
    void setCancelCheck(std::function<bool()> cancelRequested) { m_cancel = std::move(cancelRequested); }
    /// Called when a started process has ended, however it ended (the notice of the run closes).
    void setFinishedHook(std::function<void()> finished) { m_finished = std::move(finished); }
    CoreProcessResult run(const QString& program, const QStringList& arguments) override;

private:
    CoreProcessResult runProcess(const QString& program, const QStringList& arguments);
    int m_timeoutMs;
    std::function<bool()> m_cancel;
    std::function<void()> m_finished;
};

}  // namespace tvl
