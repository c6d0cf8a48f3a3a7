// board/tvl_nvxplato_widget.cpp: the plato panel.
#include "board/tvl_nvxplato_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace tvl {

TNvxPlatoWidget::TNvxPlatoWidget(TNvxPlato& plato, QWidget* parent) : QWidget(parent), m_plato(plato)
{
    setAutoFillBackground(true);
    setMouseTracking(false);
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
    m_last = pt;
    update();
}

void TNvxPlatoWidget::mouseReleaseEvent(QMouseEvent*) { m_dragged = -1; }

}  // namespace tvl
