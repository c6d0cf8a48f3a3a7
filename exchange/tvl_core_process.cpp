// exchange/tvl_core_process.cpp: the core's process over QProcess.
#include "exchange/tvl_core_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace tvl {

namespace {
/// One waiting step: short enough for a responsive cancel, long enough not to spin.
constexpr int kWaitStepMs = 50;
}  // namespace

CoreProcessResult QtCoreProcess::run(const QString& program, const QStringList& arguments)
{
    CoreProcessResult res = runProcess(program, arguments);
    if (m_finished) m_finished();
    return res;
}

CoreProcessResult QtCoreProcess::runProcess(const QString& program, const QStringList& arguments)
{
    CoreProcessResult res;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProgram(program);
    p.setArguments(arguments);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted()) {
        res.end = CoreProcessResult::End::failedToStart;
        res.error = p.errorString();
        return res;
    }
    QElapsedTimer clock;
    clock.start();
    while (!p.waitForFinished(kWaitStepMs)) {
        if (p.state() == QProcess::NotRunning) break;
        res.output += p.readAll();
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        const bool cancelled = m_cancel && m_cancel();
        if (cancelled || clock.elapsed() > m_timeoutMs) {
            p.kill();
            p.waitForFinished(5000);
            res.output += p.readAll();
            res.end = cancelled ? CoreProcessResult::End::cancelled : CoreProcessResult::End::timedOut;
            return res;
        }
    }
    res.output += p.readAll();
    if (p.exitStatus() == QProcess::CrashExit) {
        res.end = CoreProcessResult::End::crashed;
        res.error = p.errorString();
        return res;
    }
    res.exitCode = p.exitCode();
    return res;
}

}  // namespace tvl
