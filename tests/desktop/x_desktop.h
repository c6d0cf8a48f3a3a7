// tests/desktop/x_desktop.h: a real X desktop for the desktop tests: an X server (Xvfb) of
// 1366x768 with a window manager (openbox), one per test program, on a display number the server
// picks itself (so tests run side by side). What a user sees is read from the X server through the
// X tools (xdotool, xprop, xwininfo), never from the program's own idea of its windows; input goes
// in through the server (xdotool), so it reaches whatever window is really on top and focused.
#pragma once

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tvl::desktop {

inline constexpr int kScreenWidth = 1366, kScreenHeight = 768;

/// How many times longer than on a quiet machine the desktop may take here: 1 + the load per core
/// of the last minute (the waiting processes per core), from 1 on a quiet machine to 3 at twice its
/// cores' load, at most 5. The X server, the window manager and the program share the cores with
/// everything else: a deadline that holds on a quiet machine holds at that load when scaled by it.
inline double loadFactor()
{
    double load = 0;
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (::getloadavg(&load, 1) != 1 || cores <= 0) return 1.0;
    return std::clamp(1.0 + load / double(cores), 1.0, 5.0);
}
/// `ms` of a quiet machine, as many as this machine's load needs.
inline int underLoad(int ms) { return int(ms * loadFactor()); }

/// Waits (handling events, never sleeping the thread) until `ready` is true or the deadline has
/// passed: `ms` on a quiet machine, longer under load (underLoad).
inline bool waitUntil(const std::function<bool()>& ready, int ms = 10000)
{
    const QDeadlineTimer deadline(underLoad(ms));
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

/// Runs an X tool to its end and gives its output (empty when it failed).
inline QString xtool(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        if (exitCode) *exitCode = -1;
        return {};
    }
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

/// The X server and its window manager of this test program.
class XDesktop {
public:
    /// The desktop, started on first use; `failure()` says why when it could not start.
    static XDesktop& instance()
    {
        static XDesktop d;
        return d;
    }
    bool running() const { return m_failure.empty(); }
    const std::string& failure() const { return m_failure; }
    /// True when no X server could be started at all (the only reason to skip a desktop test).
    bool noServer() const { return m_noServer; }

    ~XDesktop()
    {
        stop(m_wm);
        stop(m_server);
        std::error_code ec;
        if (!m_home.empty()) std::filesystem::remove_all(m_home, ec);
    }

    // --- what the user sees --------------------------------------------------------------------------
    /// The window that has the input focus (the window manager's active window), 0 when none.
    static unsigned long activeWindow()
    {
        int rc = 0;
        const QString out = xtool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &rc);
        return rc == 0 ? out.toULong() : 0;
    }
    /// The windows the window manager manages, from the bottom of the stack to its top.
    static std::vector<unsigned long> stacking()
    {
        const QString out =
            xtool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        std::vector<unsigned long> ids;
        static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
        for (auto it = hex.globalMatch(out); it.hasNext();) ids.push_back(it.next().captured(0).toULong(nullptr, 16));
        return ids;
    }
    /// Whether window `upper` lies above window `lower` in the window manager's stack.
    static bool above(unsigned long upper, unsigned long lower)
    {
        const std::vector<unsigned long> s = stacking();
        int u = -1, l = -1;
        for (int i = 0; i < int(s.size()); ++i) {
            if (s[std::size_t(i)] == upper) u = i;
            if (s[std::size_t(i)] == lower) l = i;
        }
        return u >= 0 && l >= 0 && u > l;
    }
    /// The window on the screen with its frame, as the X server has it (empty when unknown).
    static QRect frameOf(unsigned long id)
    {
        const QString win = QString::number(id);
        const QString info = xtool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), win});
        auto number = [&info](const char* label) {
            const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
            const QRegularExpressionMatch m = re.match(info);
            return m.hasMatch() ? m.captured(1).toInt() : -100000;
        };
        const int x = number("Absolute upper-left X"), y = number("Absolute upper-left Y");
        const int w = number("Width"), h = number("Height");
        if (x == -100000 || y == -100000 || w <= 0 || h <= 0) return {};
        const QString ext =
            xtool(QStringLiteral("xprop"), {QStringLiteral("-id"), win, QStringLiteral("_NET_FRAME_EXTENTS")});
        static const QRegularExpression four(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
        const QRegularExpressionMatch m = four.match(ext);
        if (!m.hasMatch()) return QRect(x, y, w, h);
        const int l = m.captured(1).toInt(), r = m.captured(2).toInt(), t = m.captured(3).toInt(),
                  b = m.captured(4).toInt();
        return QRect(x - l, y - t, w + l + r, h + t + b);
    }
    /// Where the window's own area (inside its frame) begins on the screen, as the X server has it.
    static QPoint clientOrigin(unsigned long id)
    {
        const QString info = xtool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
        static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)")),
            y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
        return {x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt()};
    }
    /// Whether the window's frame is known to the window manager (it has framed the window).
    static bool framed(unsigned long id)
    {
        return xtool(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_FRAME_EXTENTS")})
            .contains(QLatin1Char('='));
    }
    static QRect screen() { return {0, 0, kScreenWidth, kScreenHeight}; }
    /// The visible windows of a process, by the process id the window carries.
    static std::vector<unsigned long> windowsOf(qint64 pid)
    {
        const QString out = xtool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                              QStringLiteral("--pid"), QString::number(pid)});
        std::vector<unsigned long> ids;
        for (const QString& l : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) ids.push_back(l.trimmed().toULong());
        return ids;
    }
    static QString nameOf(unsigned long id)
    {
        return xtool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(id)});
    }
    /// What the screen shows in `r` (read back from the X server).
    static QImage grab(const QRect& r)
    {
        QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage() : QImage();
    }
    /// A picture is not blank when it holds more than a handful of colours (a blank window is one
    /// colour, its frame two or three more).
    static bool notBlank(const QImage& img)
    {
        if (img.isNull()) return false;
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                colours.insert(img.pixel(x, y));
                if (colours.size() > 12) return true;
            }
        return false;
    }

    // --- input, through the X server -----------------------------------------------------------------
    /// Keys as xdotool names them ("Return", "F9", "ctrl+s", "alt+F4"), to the focused window.
    static void key(const QString& keys) { xtool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}); }
    static void type(const QString& text)
    {
        xtool(QStringLiteral("xdotool"),
              {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    /// Where the pointer is on the screen (-1, -1 when unknown).
    static QPoint pointer()
    {
        const QString out =
            xtool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        static const QRegularExpression x(QStringLiteral("X=(-?\\d+)")), y(QStringLiteral("Y=(-?\\d+)"));
        const QRegularExpressionMatch mx = x.match(out), my = y.match(out);
        return mx.hasMatch() && my.hasMatch() ? QPoint(mx.captured(1).toInt(), my.captured(1).toInt()) : QPoint(-1, -1);
    }
    /// A click at `global`. A move with --sync onto the point the pointer is on already waits for a
    /// motion that never comes: there the button is clicked where the pointer stands.
    static void click(const QPoint& global, int button = 1)
    {
        if (pointer() == global) {
            xtool(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)});
            return;
        }
        xtool(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
               QString::number(global.y()), QStringLiteral("click"), QString::number(button)});
    }
    /// Brings a window up as a click on its task bar entry does (through the window manager).
    static void activate(unsigned long id)
    {
        xtool(QStringLiteral("xdotool"),
              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(id)});
    }
    /// The left button pressed at `global` (held until `release`).
    static void press(const QPoint& global)
    {
        xtool(QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
               QString::number(global.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    }
    static void release() { xtool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}); }

    // --- input whose arrival is confirmed -------------------------------------------------------------
    /// Input that may be lost on a loaded machine (a click on a window the server has not mapped
    /// yet or on one still being taken off the screen, a key before the focus moved) sent until
    /// it is seen to have arrived: `send` is played, and when `arrived` has not come true within
    /// `ms` (scaled by the load) it is played again, `tries` times in all. The deadline of each
    /// try is long enough that an input that did arrive is never played twice.
    static bool inputUntil(const std::function<void()>& send, const std::function<bool()>& arrived, int ms = 8000,
                           int tries = 3)
    {
        for (int i = 0; i < tries; ++i) {
            send();
            if (waitUntil(arrived, ms)) return true;
        }
        return false;
    }
    /// `keys` (see key) until `arrived`.
    static bool keyUntil(const QString& keys, const std::function<bool()>& arrived, int ms = 8000, int tries = 3)
    {
        return inputUntil([&] { key(keys); }, arrived, ms, tries);
    }
    /// A click on `w`'s centre (where the server has put its window, asked anew for each try) until `arrived`.
    static bool clickUntil(const QWidget* w, const std::function<bool()>& arrived, int ms = 8000, int tries = 3,
                           int button = 1);
    /// A drag with the left button from `a` to `b`, with `modifier` ("ctrl") held when given.
    static void drag(const QPoint& a, const QPoint& b, const QString& modifier = {})
    {
        QStringList args;
        if (!modifier.isEmpty()) args << QStringLiteral("keydown") << modifier;
        const QPoint mid = (a + b) / 2;
        args << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(a.x())
             << QString::number(a.y()) << QStringLiteral("mousedown") << QStringLiteral("1")
             << QStringLiteral("mousemove") << QStringLiteral("--sync") << QString::number(mid.x())
             << QString::number(mid.y()) << QStringLiteral("mousemove") << QStringLiteral("--sync")
             << QString::number(b.x()) << QString::number(b.y()) << QStringLiteral("mouseup") << QStringLiteral("1");
        if (!modifier.isEmpty()) args << QStringLiteral("keyup") << modifier;
        xtool(QStringLiteral("xdotool"), args);
    }

private:
    XDesktop() { start(); }

    static pid_t spawn(const std::vector<std::string>& argv, int stdoutFd)
    {
        std::vector<char*> a;
        for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&fa, stdoutFd, 1);
        else if (devnull >= 0)
            posix_spawn_file_actions_adddup2(&fa, devnull, 1);
        if (devnull >= 0) posix_spawn_file_actions_adddup2(&fa, devnull, 2);
        pid_t pid = -1;
        if (posix_spawnp(&pid, a[0], &fa, nullptr, a.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        if (devnull >= 0) ::close(devnull);
        return pid;
    }
    static void stop(pid_t& pid)
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                return;
            }
            ::usleep(10000);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

    void start()
    {
        // A home of its own for this run (the window manager's log, the program's settings, Qt's
        // file dialog settings), gone with the desktop.
        m_home = (std::filesystem::temp_directory_path() / ("tvl_desktop_home_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(m_home);
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            ::setenv(v, (m_home + "/" + v).c_str(), 1);
        // The server picks a free display itself and writes its number to the pipe.
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            m_noServer = true;
            m_failure = "no X server could start: no pipe";
            return;
        }
        m_server = spawn({"Xvfb", "-displayfd", "1", "-screen", "0",
                          std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten",
                          "tcp", "-noreset"},
                         fds[1]);
        ::close(fds[1]);
        std::string number;
        if (m_server > 0) {
            char c;
            // Xvfb ends the number with a new line once it accepts clients (or dies: the pipe closes).
            while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        }
        ::close(fds[0]);
        if (m_server <= 0 || number.empty()) {
            stop(m_server);
            m_noServer = true;
            m_failure = "no X server could start (Xvfb is missing or failed)";
            return;
        }
        m_display = ":" + number;
        ::setenv("DISPLAY", m_display.c_str(), 1);
        // The window manager; the desktop is ready once it has announced itself on the root window.
        m_wm = spawn({"openbox", "--sm-disable"}, -1);
        if (m_wm <= 0) {
            m_failure = "the window manager openbox could not start";
            return;
        }
        // Polled with a deadline (each look is a run of xprop).
        const QDeadlineTimer deadline(15000);
        for (;;) {
            QProcess p;
            p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            p.waitForFinished(5000);
            if (p.readAllStandardOutput().contains("window id")) break;
            if (deadline.hasExpired()) {
                m_failure = "the window manager openbox did not come up on " + m_display;
                return;
            }
        }
    }

    pid_t m_server = -1, m_wm = -1;
    std::string m_display, m_home;
    std::string m_failure;
    bool m_noServer = false;
};

/// The test program's application on the desktop: the platform xcb, the Russian locale of the
/// users. Made once, after the desktop is up.
inline QApplication* desktopApp()
{
    static int argc = 1;
    static char name[] = "tvl_desktop_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the process's end (a Qt application does not go well at the static objects' end).
    static const bool platform = [] {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("LANG", "ru_RU.UTF-8");
        qputenv("LC_ALL", "ru_RU.UTF-8");
        return true;
    }();
    (void)platform;
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

/// What every desktop test begins with: a desktop and the application on it; a test is skipped
/// only when no X server can start here, and says so.
#define TVL_REQUIRE_DESKTOP()                                                \
    do {                                                                     \
        ::tvl::desktop::XDesktop& xd = ::tvl::desktop::XDesktop::instance(); \
        if (xd.noServer()) GTEST_SKIP() << xd.failure();                     \
        ASSERT_TRUE(xd.running()) << xd.failure();                           \
        ::tvl::desktop::desktopApp();                                        \
    } while (false)

/// Checks what a user sees of one of our windows: it is framed by the window manager, lies with its
/// frame inside the 1366x768 screen, and shows something. Waits (with a deadline) for the window
/// manager to have placed it.
inline ::testing::AssertionResult seenWhole(QWidget* w, const char* what)
{
    if (!w || !w->isVisible()) return ::testing::AssertionFailure() << what << " is not shown";
    const unsigned long id = w->winId();
    QRect f;
    const bool inside = waitUntil(
        [&] {
            if (!XDesktop::framed(id)) return false;
            f = XDesktop::frameOf(id);
            return !f.isEmpty() && XDesktop::screen().contains(f);
        },
        5000);
    if (!inside) {
        f = XDesktop::frameOf(id);
        return ::testing::AssertionFailure() << what << " with its frame lies at " << f.x() << "," << f.y() << " "
                                             << f.width() << "x" << f.height() << ", not inside the 1366x768 screen";
    }
    if (!XDesktop::notBlank(XDesktop::grab(f)))
        return ::testing::AssertionFailure() << what << " shows a blank picture";
    return ::testing::AssertionSuccess();
}

/// Waits for `w` to be the window with the input focus and on top of `under` (when given).
inline ::testing::AssertionResult onTopAndFocused(QWidget* w, const char* what, QWidget* under = nullptr)
{
    if (!w) return ::testing::AssertionFailure() << what << " does not exist";
    const unsigned long id = w->winId();
    const bool ok = waitUntil(
        [&] { return XDesktop::activeWindow() == id && (!under || XDesktop::above(id, under->winId())); }, 5000);
    if (ok) return ::testing::AssertionSuccess();
    const unsigned long active = XDesktop::activeWindow();
    return ::testing::AssertionFailure() << what << " \"" << w->windowTitle().toStdString()
                                         << "\" is not the focused window on top: the focus is on \""
                                         << XDesktop::nameOf(active).toStdString() << "\""
                                         << (under && !XDesktop::above(id, under->winId())
                                                 ? ", and it lies under \"" + under->windowTitle().toStdString() + "\""
                                                 : std::string());
}

/// A point of a widget on the screen, from where the X server has put its window (not from the
/// program's idea of it), so a click lands where the user sees the widget.
inline QPoint onScreen(const QWidget* w, const QPoint& local)
{
    const QWidget* top = w->window();
    return XDesktop::clientOrigin(top->winId()) + w->mapTo(top, local);
}
/// The centre of a widget on the screen, where a click reaches it.
inline QPoint centreOf(const QWidget* w) { return onScreen(w, w->rect().center()); }

/// What of the real input reached this program's widgets (from the X server, through Qt): key
/// presses, button presses by widget, close requests by window. While it lives it watches every
/// event of the application; a test confirms with it that its input arrived before it waits for
/// what the input does (which may take long), so lost input is told from a slow program.
class InputSeen : public QObject {
public:
    InputSeen() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
    void clear()
    {
        m_keys.clear();
        m_pressed.clear();
        m_closed.clear();
    }
    /// A press of `key` (Qt::Key_F9) reached a widget.
    bool key(int key) const { return m_keys.contains(key); }
    /// A button press reached `w` or a widget inside it.
    bool pressedOn(const QWidget* w) const
    {
        for (const QPointer<QWidget>& p : m_pressed)
            if (p && (p == w || w->isAncestorOf(p))) return true;
        return false;
    }
    /// The window manager asked `w` to close (Alt+F4, the frame's close button).
    bool closeAsked(const QWidget* w) const { return m_closed.contains(w); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        switch (e->type()) {
        // A key that is a shortcut reaches the focused widget as ShortcutOverride only (the
        // shortcut takes it, no KeyPress follows).
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: m_keys.insert(static_cast<QKeyEvent*>(e)->key()); break;
        case QEvent::MouseButtonPress: m_pressed.push_back(w); break;
        case QEvent::Close: m_closed.insert(w); break;
        default: break;
        }
        return false;
    }

private:
    QSet<int> m_keys;
    std::vector<QPointer<QWidget>> m_pressed;
    QSet<const QWidget*> m_closed;
};

inline bool XDesktop::clickUntil(const QWidget* w, const std::function<bool()>& arrived, int ms, int tries, int button)
{
    return inputUntil([&] { click(centreOf(w), button); }, arrived, ms, tries);
}

}  // namespace tvl::desktop
