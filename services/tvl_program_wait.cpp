// services/tvl_program_wait.cpp: see the header.
#include "services/tvl_program_wait.h"

#include "services/tnvx_os_utils.h"

#include <QAbstractNativeEventFilter>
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

#include <xcb/xcb.h>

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

namespace {

/// Keeps the wait window from asking for the focus by itself. Qt asks the window manager to
/// activate a modal window once it is on the screen, whatever the window's own wish, and passes
/// on to it every focus change of the windows it blocks: a window manager's late focus on the
/// main window, or the main window losing the focus to the started program's window. On a loaded
/// machine the started program's window may come up first, and the request took the focus from it
/// (and raised the main window over it) while the user worked there. Qt sends both requests only
/// for a window it has seen on the screen: the wait window's own news of being mapped is kept from
/// it. A click on the main window still brings the wait window up with the focus: the window
/// manager focuses a modal window over its parent itself.
class NoticeAsksNoFocus final : public QAbstractNativeEventFilter {
public:
    explicit NoticeAsksNoFocus(WId notice) : m_notice(notice)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~NoticeAsksNoFocus() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    NoticeAsksNoFocus(const NoticeAsksNoFocus&) = delete;
    NoticeAsksNoFocus& operator=(const NoticeAsksNoFocus&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        return (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
               reinterpret_cast<const xcb_map_notify_event_t*>(e)->window == m_notice;
    }

private:
    WId m_notice;
};

}  // namespace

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
    {
        const NoticeAsksNoFocus quiet(wait.winId());
        wait.show();
        // The program may have ended before the connections were made.
        if (p.state() != QProcess::NotRunning) loop.exec();
        wait.hide();
    }
    // The program's window is gone: the window the user worked in takes the focus back, so the
    // questions that follow come up over it, focused.
    if (owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
    return !timedOut || p.state() == QProcess::NotRunning;
}

}  // namespace tvl
