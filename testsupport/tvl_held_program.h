// testsupport/tvl_held_program.h: a child program that runs until its test lets it end, and a
// watcher that acts from inside the event loop of whoever waits for it.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace tvl::testing {

/// A shell script `name` in `dir` that records its arguments (one a line) in "<name>.args" and
/// then runs until the file "<name>.release" appears beside it (status 0). Never released, it gives
/// up after about 30 s with status 3, so a test whose waiting side never lets it end fails instead
/// of hanging.
class HeldProgram {
public:
    HeldProgram(const std::filesystem::path& dir, const std::string& name)
        : m_program(dir / name), m_args(dir / (name + ".args")), m_release(dir / (name + ".release"))
    {
        std::ofstream(m_program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << m_args.string()
                                 << "'\nn=0\nwhile [ ! -e '" << m_release.string()
                                 << "' ]; do\n  n=$((n + 1))\n  [ $n -gt 1500 ] && exit 3\n  sleep 0.02\ndone\n";
        std::filesystem::permissions(m_program, std::filesystem::perms::owner_all);
    }
    std::string program() const { return m_program.string(); }
    std::filesystem::path argsFile() const { return m_args; }
    /// Lets the program end (it notices within a few hundredths of a second).
    void letEnd() const { std::ofstream(m_release) << ""; }

private:
    std::filesystem::path m_program, m_args, m_release;
};

/// Calls `step` every 20 ms from the running event loop (the one that waits for `held`) until it
/// returns true, then lets the program end. After 20 s without success the test fails and the
/// program is let end all the same, so a wait that never runs the event loop ends as a failure,
/// not a hang. Call it just before the waiting call.
inline void duringTheWait(const HeldProgram& held, std::function<bool()> step)
{
    auto* t = new QTimer;
    const QDeadlineTimer deadline(20000);
    QObject::connect(t, &QTimer::timeout, [t, held, step, deadline] {
        const bool done = step();
        if (!done && !deadline.hasExpired()) return;
        if (!done) ADD_FAILURE() << "what the test waited for never happened during the wait";
        t->stop();
        t->deleteLater();
        held.letEnd();
    });
    t->start(20);
}

}  // namespace tvl::testing
