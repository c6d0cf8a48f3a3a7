// services/tnvx_debug.h: the end of every exception that nothing else handles: its report
// (class, message, call stack) goes to the exception panel (tnvx_debug_green_panel.h), and the
// program ends with exit code 13.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace tvl {

/// Exit code of the program after the exception panel.
constexpr int kExitExceptionPanel = 13;
/// Longest back-trace line kept.
constexpr int kMaxBacktraceLine = 255;

/// A back-trace line at most 255 characters long; when it holds " of " followed by a path with
/// a ":", the " of " and the path give way to one blank and the bare file name.
QString shortenBacktraceLine(const QString& line);
/// The report: header, class and message of the exception (when given), then the frames.
QString buildExceptionReport(const QString& className, const QString& message, const QStringList& frames);
/// The frames of the current call stack, as the platform prints code addresses.
QStringList currentBacktrace(int skip = 0);

/// State of the exception panel, one per run.
struct TDebugState {
    QString Err_Report;
    /// The panel once created, else absent.
    QDialog* Debug_Form = nullptr;
    /// The main window's backup save of the open project; absent until registered.
    std::function<void()> _SAVE_PROJECT_AS_AUTOSAVE_;
};
TDebugState& debugState();

/// Registers the routine the panel calls after saving a report.
void INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_(std::function<void()> routine);

/// Builds the report of `e` (or of an unknown exception) and shows it in the panel when it
/// exists (else as a plain message); the program ends with exit code 13.
[[noreturn]] void DumpExceptionCallStack(std::exception_ptr e);
/// Makes DumpExceptionCallStack the handler of every exception that nothing else handles.
void installExceptionHandler();

}  // namespace tvl
