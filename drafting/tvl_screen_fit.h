// drafting/tvl_screen_fit.h: keeps a top-level window, frame included, inside the available area
// of its screen (a laptop's 1366x768 less its panels), so no status bar or button is out of reach.
// The one helper of every program's large windows (the boards, the graph viewer, the normaliser).
#pragma once

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace tvl {

namespace screenfit {

/// A caption and two borders of a usual window manager: kept free while the window's own frame
/// is not known yet (before a window manager has framed it).
inline constexpr int kReserveWidth = 8, kReserveHeight = 32;

/// The window's frame margins as the window system knows them now (none before it is framed).
inline QMargins knownFrame(const QWidget& w)
{
    const QRect inner = w.geometry(), frame = w.frameGeometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

inline bool frameKnown(const QWidget& w) { return !knownFrame(w).isNull(); }

/// Whether a window manager will put a frame around the window although none is known yet.
inline bool frameExpected(const QWidget& w)
{
    if (w.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    return QGuiApplication::platformName() == QLatin1String("xcb") ||
           QGuiApplication::platformName() == QLatin1String("wayland");
}

/// Fits the window into its screen's available area, with `frame` for its frame.
inline void fitWithFrame(QWidget& w, const QMargins& frame)
{
    const QScreen* s = w.screen();
    if (!s || !w.isWindow()) return;
    const QRect a = s->availableGeometry();
    const QRect inner = w.geometry();
    const int frameW = frame.left() + frame.right(), frameH = frame.top() + frame.bottom();
    const QSize fits(std::max(w.minimumWidth(), std::min(inner.width(), a.width() - frameW)),
                     std::max(w.minimumHeight(), std::min(inner.height(), a.height() - frameH)));
    if (fits != inner.size()) w.resize(fits);
    // The frame's top left corner (a window's position), kept so that the whole frame lies inside
    // the area; a window manager places an unframed window's frame there too.
    const QSize outer(fits.width() + frameW, fits.height() + frameH);
    const QPoint at = w.pos();
    const int x = std::clamp(at.x(), a.left(), std::max(a.left(), a.left() + a.width() - outer.width()));
    const int y = std::clamp(at.y(), a.top(), std::max(a.top(), a.top() + a.height() - outer.height()));
    if (x != at.x() || y != at.y()) w.move(x, y);
}

/// Fits the window again once its window manager has framed it: the frame's size is known only
/// then, some time after the window was shown.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget& w) : QObject(&w), m_window(&w)
    {
        setObjectName(QStringLiteral("tvlFrameWatch"));
        w.installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_window && m_window) {
            switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Expose:
            case QEvent::WindowActivate:
            case QEvent::UpdateRequest:
                if (frameKnown(*m_window)) {
                    QWidget* w = m_window;
                    m_window = nullptr;
                    w->removeEventFilter(this);
                    deleteLater();
                    fitWithFrame(*w, knownFrame(*w));
                }
                break;
            default: break;
            }
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

}  // namespace screenfit

/// Shrinks the window to the screen's available area when it is larger (never below its minimum
/// size) and moves it so that its frame lies inside that area. Call it when the window is shown.
/// Under a window manager the frame is known only once the window has been framed: until then a
/// usual frame is kept free, and the window is fitted again with its real frame as soon as it is
/// known.
inline void FitWindowIntoScreen(QWidget& w)
{
    if (!w.isWindow()) return;
    if (screenfit::frameKnown(w)) {
        screenfit::fitWithFrame(w, screenfit::knownFrame(w));
        return;
    }
    if (!screenfit::frameExpected(w)) {
        screenfit::fitWithFrame(w, {});
        return;
    }
    const int side = screenfit::kReserveWidth / 2;
    screenfit::fitWithFrame(w, {side, screenfit::kReserveHeight - side, side, side});
    if (!w.findChild<screenfit::FrameWatch*>(QStringLiteral("tvlFrameWatch"), Qt::FindDirectChildrenOnly))
        new screenfit::FrameWatch(w);
}

}  // namespace tvl
