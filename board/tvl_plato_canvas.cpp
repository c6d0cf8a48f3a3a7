// board/tvl_plato_canvas.cpp: the QPainter backend of the plato canvas and the colour and pen helpers.
#include "board/tvl_plato_canvas.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPolygon>

namespace tvl {

// Bits above the low 24 are dropped and the result is opaque: 0x00FFFF gives red 255, green 255,
// blue 0, which is yellow.
QColor WinColorToQColor(TWinColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QPen WinPenToQPen(const TPen& p)
{
    QPen q(WinColorToQColor(p.color));
    q.setWidth(p.width);
    q.setCapStyle(Qt::SquareCap);
    switch (p.style) {
    case TPenStyle::solid: q.setStyle(Qt::SolidLine); break;
    case TPenStyle::dash: q.setStyle(Qt::DashLine); break;
    case TPenStyle::dot: q.setStyle(Qt::DotLine); break;
    case TPenStyle::dashDot: q.setStyle(Qt::DashDotLine); break;
    }
    return q;
}

void TQPainterCanvas::line(const TPen& pen, int x1, int y1, int x2, int y2)
{
    m_p.setPen(WinPenToQPen(pen));
    m_p.drawLine(x1, y1, x2, y2);
}

void TQPainterCanvas::box(const TPen& pen, TWinColor fill, bool clear, int l, int t, int w, int h)
{
    m_p.setPen(WinPenToQPen(pen));
    // The painter keeps its brush between calls, so a clear box must set NoBrush or it would be
    // filled with the previous shape's colour.
    m_p.setBrush(clear ? QBrush(Qt::NoBrush) : QBrush(WinColorToQColor(fill)));
    // Qt's outline reaches one pixel past the given size, so with a one-pixel pen l = 5, w = 10
    // covers columns 5 to 14; max stops an empty box going negative.
    m_p.drawRect(l, t, std::max(w - 1, 0), std::max(h - 1, 0));
}

void TQPainterCanvas::diamond(const TPen& pen, TWinColor fill, int l, int t, int w, int h)
{
    m_p.setPen(WinPenToQPen(pen));
    m_p.setBrush(QBrush(WinColorToQColor(fill)));
    // Side midpoints, halves rounded down; unlike in box, the far corners lie at l + w and t + h.
    const QPolygon poly(
        {QPoint(l + w / 2, t), QPoint(l + w, t + h / 2), QPoint(l + w / 2, t + h), QPoint(l, t + h / 2)});
    m_p.drawPolygon(poly);
}

}  // namespace tvl
