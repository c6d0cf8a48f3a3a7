// drafting/tvl_screen_fit.h: keeps a top-level window, frame included, inside the available area
// of its screen (a laptop's 1366x768 less its panels), so no status bar or button is out of reach.
#pragma once

#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tvl {

/// Shrinks the window to the screen's available area when it is larger (never below its minimum
/// size) and moves it so that its frame lies inside that area. Call it when the window is shown:
/// the frame is known only then.
inline void FitWindowIntoScreen(QWidget& w)
{
    const QScreen* s = w.screen();
    if (!s || !w.isWindow()) return;
    const QRect a = s->availableGeometry();
    const QRect inner = w.geometry();
    const QRect frame = w.frameGeometry();
    const int frameW = frame.width() - inner.width(), frameH = frame.height() - inner.height();
    const QSize fits(std::max(w.minimumWidth(), std::min(inner.width(), a.width() - frameW)),
                     std::max(w.minimumHeight(), std::min(inner.height(), a.height() - frameH)));
    if (fits != inner.size()) w.resize(fits);
    const QRect now = w.frameGeometry();
    const int x = std::clamp(now.x(), a.left(), std::max(a.left(), a.left() + a.width() - now.width()));
    const int y = std::clamp(now.y(), a.top(), std::max(a.top(), a.top() + a.height() - now.height()));
    if (x != now.x() || y != now.y()) w.move(x, y);
}

}  // namespace tvl
