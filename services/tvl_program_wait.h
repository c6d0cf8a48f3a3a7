// services/tvl_program_wait.h: waiting for a started program without freezing the windows.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProcess;

namespace tvl {

/// Waits until the started program `p` ends, at most `limitMs` (-1: no limit); true when it ended
/// within the limit (a program stopped at the limit is the caller's to end).
///
/// In a program with windows the wait runs an event loop instead of blocking the GUI thread: the
/// windows keep painting, and a modal wait window (`TProgramWaitWindow`, saying `text` under
/// `caption`) is shown for the whole wait, so no other window takes the user's input meanwhile.
/// Without a QApplication (console programs, logic tests) it blocks as QProcess::waitForFinished.
/// \pre `p` was started (its state is not NotRunning, or it has already ended)
bool WaitForProgramEnd(QProcess& p, int limitMs, const QString& caption, const QString& text);

/// Makes `WaitForProgramEnd` the platform layer's way of waiting for a started program
/// (`SetProgramWaiter`), so its waits keep the windows painting too.
void InstallProgramWait();

/// The modal window shown while a program runs. It has no button and cannot be closed by the user
/// (Esc and the title bar's close do nothing): it goes when the program ends.
class TProgramWaitWindow : public QDialog {
    Q_OBJECT
public:
    TProgramWaitWindow(const QString& caption, const QString& text, QWidget* parent = nullptr);
    /// The text shown (for tests).
    QString text() const;

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* m_text = nullptr;
};

}  // namespace tvl
