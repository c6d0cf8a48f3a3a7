// services/tnvx_debug.h: the exception panel. Every exception that nothing else handles ends
// here: its report (class, message, call stack) is shown in the panel, can be saved together
// with a backup of the open project, and the program ends with exit code 13.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QPlainTextEdit;
class QPushButton;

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
    /// The main window's backup save of the open project; absent until registered.
    std::function<void()> _SAVE_PROJECT_AS_AUTOSAVE_;
};
TDebugState& debugState();

/// Registers the routine the panel calls after saving a report.
void INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_(std::function<void()> routine);

/// The panel: the report in a pale green memo, "Сохранить" and cancel.
class Tfrm_DEBUG_GREEN_PANEL : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_DEBUG_GREEN_PANEL(QWidget* parent = nullptr);
    /// Writes the report into the file unchanged, then runs the registered backup save.
    /// False (after the file message) when the file cannot be written.
    bool saveTo(const QString& fileName);
    QString shownText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* mDebugInfo = nullptr;
    QPushButton* bbSaveErrors = nullptr;
    QPushButton* bbClose = nullptr;
};

/// Builds the report of `e` (or of an unknown exception), shows it in the panel when a
/// QApplication exists (else as a plain message) and ends the program with exit code 13.
[[noreturn]] void DumpExceptionCallStack(std::exception_ptr e);
/// Makes the panel the handler of every exception that nothing else handles.
void installExceptionPanel();

}  // namespace tvl
