// exchange/tvl_core_process.cpp: the core's process over QProcess.
#include "exchange/tvl_core_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace tvl {

namespace {
/// The result of a core that ran to its end: its exit code, or the crash.
CoreProcessResult resultAtTheEnd(const QProcess& p, CoreProcessResult res)
{
    if (p.exitStatus() == QProcess::CrashExit) {
        res.end = CoreProcessResult::End::crashed;
        res.error = p.errorString();
    } else {
        res.exitCode = p.exitCode();
    }
    return res;
}
/// How long a killed core is given to be reaped before the wait gives up on it.
constexpr int kKillGraceMs = 5000;
}  // namespace

QtCoreProcess::~QtCoreProcess()
{
    // Destroyed while its wait runs (the window went): the core does not outlive it.
    if (m_process) m_process->kill();
    if (m_loop) m_loop->quit();
}

CoreProcessResult QtCoreProcess::run(const QString& program, const QStringList& arguments)
{
    if (running()) {
        CoreProcessResult busy;
        busy.end = CoreProcessResult::End::failedToStart;
        busy.error = QStringLiteral("the calculation core is already running");
        return busy;
    }
    CoreProcessResult res = runProcess(program, arguments);
    if (m_finished) m_finished();
    return res;
}

void QtCoreProcess::cancel()
{
    if (running()) stop(CoreProcessResult::End::cancelled);
}

void QtCoreProcess::stop(CoreProcessResult::End end)
{
    if (m_stopped || !m_process) return;
    m_stopped = true;
    m_stopEnd = end;
    m_process->kill();
    // The wait ends when the killed core is reaped (its `finished`), or after the grace time.
    QTimer::singleShot(kKillGraceMs, m_loop, &QEventLoop::quit);
}

CoreProcessResult QtCoreProcess::runProcess(const QString& program, const QStringList& arguments)
{
    CoreProcessResult res;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProgram(program);
    p.setArguments(arguments);
    m_stopped = false;
    if (!QCoreApplication::instance()) {
        p.start(QIODevice::ReadOnly);
        return runBlocking(p);
    }

    QEventLoop loop;
    bool ended = false, failedToStart = false;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, [&] { res.output += p.readAllStandardOutput(); });
    QObject::connect(&p, &QProcess::started, &loop, [this] {
        if (m_started) m_started();
    });
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        failedToStart = ended = true;
        loop.quit();
    });
    QObject::connect(&p, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [this] { stop(CoreProcessResult::End::timedOut); });
    QTimer check;
    check.setInterval(kCancelCheckMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [this] {
        if (m_cancel && m_cancel()) stop(CoreProcessResult::End::cancelled);
    });

    m_process = &p;
    m_loop = &loop;
    p.start(QIODevice::ReadOnly);
    limit.start(m_timeoutMs);
    if (m_cancel) check.start();
    // The start may have failed (or the core ended) before the loop turns: then it is not entered.
    if (!ended) loop.exec();
    check.stop();
    limit.stop();
    m_process = nullptr;
    m_loop = nullptr;

    res.output += p.readAll();
    if (m_stopped) {
        res.end = m_stopEnd;
        return res;
    }
    if (failedToStart) {
        res.end = CoreProcessResult::End::failedToStart;
        res.error = p.errorString();
        return res;
    }
    return resultAtTheEnd(p, std::move(res));
}

CoreProcessResult QtCoreProcess::runBlocking(QProcess& p)
{
    CoreProcessResult res;
    if (!p.waitForStarted()) {
        res.end = CoreProcessResult::End::failedToStart;
        res.error = p.errorString();
        return res;
    }
    if (m_started) m_started();
    QElapsedTimer clock;
    clock.start();
    while (!p.waitForFinished(kCancelCheckMs)) {
        if (p.state() == QProcess::NotRunning) break;
        res.output += p.readAll();
        const bool cancelled = m_cancel && m_cancel();
        if (cancelled || clock.elapsed() > m_timeoutMs) {
            p.kill();
            p.waitForFinished(kKillGraceMs);
            res.output += p.readAll();
            res.end = cancelled ? CoreProcessResult::End::cancelled : CoreProcessResult::End::timedOut;
            return res;
        }
    }
    res.output += p.readAll();
    return resultAtTheEnd(p, std::move(res));
}

}  // namespace tvl
