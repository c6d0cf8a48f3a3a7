// services/tnvx_debug.cpp: see the header.
#include "services/tnvx_debug.h"

#include "services/tvl_platform_msgbox.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tvl {

namespace {

// Size of a fixed array on the stack; frames beyond it are left out of the report.
constexpr int kMaxFrames = 64;

// The demangled text comes from malloc, hence std::free as the deleter. A name that cannot be
// demangled is returned raw.
QString demangle(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? QString::fromLatin1(out.get()) : QString::fromLatin1(name);
}

}  // namespace

// Created on first use, so it can be reached at any point of the start-up.
TDebugState& debugState()
{
    static TDebugState state;
    return state;
}

// A later call replaces the routine, and an empty one switches the backup off, since saveTo tests
// it before calling.
void INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_(std::function<void()> routine)
{
    debugState()._SAVE_PROJECT_AS_AUTOSAVE_ = std::move(routine);
}

QString shortenBacktraceLine(const QString& line)
{
    // The cut comes before the search. For example "0x1 of /src:a/b.cpp" has " of " at 3, its path
    // holds a colon, and the result is "0x1 b.cpp".
    QString s = line.left(kMaxBacktraceLine);
    const int of = s.indexOf(QStringLiteral(" of "));
    if (of >= 0) {
        const QString path = s.mid(of + 4);
        if (path.contains(QLatin1Char(':'))) {
            QString file = path;
            const int slash = qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
            if (slash >= 0) file = file.mid(slash + 1);
            s = s.left(of) + QLatin1Char(' ') + file;
        }
    }
    return s;
}

// Without a class name the message is dropped too. Line breaks go between frames, so the report
// does not end with one.
QString buildExceptionReport(const QString& className, const QString& message, const QStringList& frames)
{
    QString r = QStringLiteral("Program exception! \r\nStacktrace:\r\n\r\n");
    if (!className.isEmpty())
        r += QStringLiteral("Exception class: ") + className + QStringLiteral("\r\n") + QStringLiteral("Message: ") +
             message + QStringLiteral("\r\n");
    for (int i = 0; i < frames.size(); ++i) {
        if (i > 0) r += QStringLiteral("\r\n");
        r += shortenBacktraceLine(frames[i]);
    }
    return r;
}

QStringList currentBacktrace(int skip)
{
    void* addresses[kMaxFrames];
    const int n = backtrace(addresses, kMaxFrames);
    QStringList frames;
    char** symbols = backtrace_symbols(addresses, n);
    // Frame 0 is this function itself, which is why DumpExceptionCallStack passes 1.
    for (int i = skip; i < n; ++i)
        frames << (symbols ? QString::fromLocal8Bit(symbols[i]) : QString::asprintf("%p", addresses[i]));
    // One block holds the array and its strings, so they must not be freed singly.
    std::free(symbols);
    return frames;
}

void DumpExceptionCallStack(std::exception_ptr e)
{
    QString className, message;
    if (e) {
        try {
            // Rethrowing is the way to learn what an exception_ptr holds.
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            className = demangle(typeid(ex).name());
            message = QString::fromUtf8(ex.what());
        } catch (...) {
            className = QStringLiteral("unknown exception");
        }
    }
    // Set before the panel opens, because its showEvent reads the report from here.
    debugState().Err_Report = buildExceptionReport(className, message, currentBacktrace(1));
    if (debugState().Debug_Form) {
        debugState().Debug_Form->exec();
    } else {
        platformMessageBox()(QStringLiteral("Панель аварийного завершения"), debugState().Err_Report);
    }
    std::fflush(nullptr);
    // Skips destructors and exit handlers, which could fail after the error; hence the explicit
    // flush before it.
    std::_Exit(kExitExceptionPanel);
}

void installExceptionHandler()
{
    std::set_terminate([] { DumpExceptionCallStack(std::current_exception()); });
}

}  // namespace tvl
