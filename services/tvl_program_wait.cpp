// services/tvl_program_wait.cpp: see the header.
#include "services/tvl_program_wait.h"

#include "services/tnvx_os_utils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tvl {

TProgramWaitWindow::TProgramWaitWindow(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    // Message texts of the program break lines with CR; a label breaks them at LF.
    m_text = new QLabel(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n'), this);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);  // no measure of progress: the bar only shows that the program runs
    busy->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(busy);
}

QString TProgramWaitWindow::text() const { return m_text->text(); }

void TProgramWaitWindow::closeEvent(QCloseEvent* e) { e->ignore(); }

void InstallProgramWait() { SetProgramWaiter(&WaitForProgramEnd); }

bool WaitForProgramEnd(QProcess& p, int limitMs, const QString& caption, const QString& text)
{
    if (p.state() == QProcess::NotRunning) return true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return p.waitForFinished(limitMs);

    QEventLoop loop;
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::stateChanged, &loop, [&loop](QProcess::ProcessState s) {
        if (s == QProcess::NotRunning) loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    if (limitMs >= 0) limit.start(limitMs);

    // The wait window belongs to the window the user worked in, so it shows above it. With no
    // window of ours active (the started program took the focus already) it belongs to the main
    // window: a wait window of no window would stay under the started program's window, out of
    // sight, while the blocked main window takes no click.
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMainWindow*>(w)) owner = w;
    TProgramWaitWindow wait(caption, text, owner);
    // The notice takes no focus: the started program's window, which may come up before or after
    // it, keeps the focus the window manager gives it, and the user works there at once.
    wait.setAttribute(Qt::WA_ShowWithoutActivating);
    wait.show();
    // The program may have ended before the connections were made.
    if (p.state() != QProcess::NotRunning) loop.exec();
    wait.hide();
    // The program's window is gone: the window the user worked in takes the focus back, so the
    // questions that follow come up over it, focused.
    if (owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
    return !timedOut || p.state() == QProcess::NotRunning;
}

}  // namespace tvl
