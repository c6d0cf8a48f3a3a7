// board/tvl_nvxplato_widget.cpp: the plato panel.
#include "board/tvl_nvxplato_widget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace tvl {

// Translates Qt events into calls on the plato. Painting wraps the painter in a canvas and hands
// it over, while the tooltip and press handlers both ask dimMarkerAt what lies under the pointer.
// A press with Ctrl stores the marker index and position, each move consumes them, and release
// resets the index to -1.
TNvxPlatoWidget::TNvxPlatoWidget(TNvxPlato& plato, QWidget* parent) : QWidget(parent), m_plato(plato)
{
    setAutoFillBackground(true);
    setMouseTracking(false);
}

bool TNvxPlatoWidget::event(QEvent* e)
{
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    auto* h = static_cast<QHelpEvent*>(e);
    const QPoint pt = h->pos();
    auto within = [&](const TNVXShape& s) {
        // A line shape is thin: the pointer counts within two pixels of it.
        return pt.x() >= s.Left - 2 && pt.x() <= s.Left + s.Width + 2 && pt.y() >= s.Top - 2 &&
               pt.y() <= s.Top + s.Height + 2;
    };
    const TNVXShape* hit = nullptr;
    // The marker is looked up first because both loops below skip their work once hit is set.
    if (const int m = m_plato.dimMarkerAt(pt.x(), pt.y()); m >= 0) hit = &m_plato.shpDIMarr[std::size_t(m)];
    for (const TNVXShape& s : m_plato.shpDIMarr)
        if (!hit && !s.Hint.empty() && within(s)) hit = &s;
    for (const TNVXShape& s : m_plato.shpSURFarr)
        if (!hit && !s.Hint.empty() && within(s)) hit = &s;
    if (hit)
        QToolTip::showText(h->globalPos(),
                           QString::fromStdString(hit->Hint).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
    else
        QToolTip::hideText();
    // Returning true ends the tooltip event here even when no shape was hit.
    return true;
}

void TNvxPlatoWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TQPainterCanvas canvas(p);
    m_plato.paint(canvas);
}

void TNvxPlatoWidget::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    const int m = m_plato.dimMarkerAt(pt.x(), pt.y());
    if (m < 0) return;
    // Alt is tested before Ctrl and returns, so pressing both never starts a drag.
    if (e->modifiers() & Qt::AltModifier) {
        emit showDimensionInTable(m_plato.shpDIMarr[std::size_t(m)].TableLine);
        return;
    }
    if (e->modifiers() & Qt::ControlModifier) {
        m_dragged = m;
        m_last = pt;
    }
}

void TNvxPlatoWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragged < 0 || !(e->modifiers() & Qt::ControlModifier)) return;
    const QPoint pt = e->position().toPoint();
    m_plato.moveMarker(m_dragged, pt.x() - m_last.x(), pt.y() - m_last.y());
    // moveMarker takes an offset, so the reference point must advance: x going 100, 103, 107 gives
    // 3, then 4.
    m_last = pt;
    update();
}

void TNvxPlatoWidget::mouseReleaseEvent(QMouseEvent*) { m_dragged = -1; }

}  // namespace tvl
