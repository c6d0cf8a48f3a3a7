// exchange/tvl_core_process.h: starting the calculation core as a child process: a port that the
// run calls (tests give a fake), and the implementation over QProcess with an argument list,
// merged output, a generous timeout and a cancel request, so a hung core never freezes the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QEventLoop;
class QProcess;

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

/// QProcess-based starter. While the core runs, `run` turns the event loop and learns of the
/// core's output and end from the process's signals: the windows keep answering (no wait blocks
/// them), and a cancel request or a run longer than `timeoutMs` kills the core.
///
/// The caller keeps the user from starting other work meanwhile (the window shows a modal notice
/// with the cancel button); a second `run` while one is under way is refused.
class QtCoreProcess : public CoreProcessPort {
public:
    /// Half an hour: far longer than any calculation, short of "never".
    static constexpr int kDefaultTimeoutMs = 30 * 60 * 1000;
    /// How often a cancel check set by `setCancelCheck` is asked while the core runs.
    static constexpr int kCancelCheckMs = 50;

    explicit QtCoreProcess(int timeoutMs = kDefaultTimeoutMs) : m_timeoutMs(timeoutMs) {}
    ~QtCoreProcess() override;
    QtCoreProcess(const QtCoreProcess&) = delete;
    QtCoreProcess& operator=(const QtCoreProcess&) = delete;

    /// Asked every `kCancelCheckMs` while the core runs; true ends the run as cancelled.
    void setCancelCheck(std::function<bool()> cancelRequested) { m_cancel = std::move(cancelRequested); }
    /// Called once the core has started (the window shows its notice then).
    void setStartedHook(std::function<void()> started) { m_started = std::move(started); }
    /// Called when a started process has ended, however it ended (the notice of the run closes).
    void setFinishedHook(std::function<void()> finished) { m_finished = std::move(finished); }
    /// Ends the run under way as cancelled: the core is killed and `run` returns. Nothing when no
    /// core runs.
    void cancel();
    /// True while `run` waits for a core.
    bool running() const { return m_loop != nullptr; }
    CoreProcessResult run(const QString& program, const QStringList& arguments) override;

private:
    CoreProcessResult runProcess(const QString& program, const QStringList& arguments);
    /// Without an application object (no event loop to turn): waits in blocking steps.
    CoreProcessResult runBlocking(QProcess& p);
    /// Kills the core and ends the wait with `end`.
    void stop(CoreProcessResult::End end);

    int m_timeoutMs;
    std::function<bool()> m_cancel;
    std::function<void()> m_started;
    std::function<void()> m_finished;
    QProcess* m_process = nullptr;  ///< the core under way
    QEventLoop* m_loop = nullptr;   ///< the wait under way
    bool m_stopped = false;         ///< the wait was ended by a cancel or the timeout
    CoreProcessResult::End m_stopEnd = CoreProcessResult::End::finished;
};

}  // namespace tvl
