// normaliser/gui/model_panel.cpp: painting and mouse forwarding of a normaliser panel.
#include "normaliser/gui/model_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace nrm {

namespace {
// Turns the window logic's drawing primitives into Qt painting, and Qt's mouse, wheel and resize
// events into calls on that logic. The panel keeps no drawing state of its own: each paint asks
// the shared logic for a new list of primitives. The scaled flag, fixed at construction, picks
// which set of the logic's handlers gets the events, so two panels can share one logic object.
// After an event the panel repaints itself, or emits changed() when others must repaint as well.
Qt::PenStyle qtPen(PenStyle s)
{
    switch (s) {
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::Solid: break;
    }
    return Qt::SolidLine;
}

MouseButton button(Qt::MouseButton b)
{
    if (b == Qt::MiddleButton) return MouseButton::Middle;
    if (b == Qt::RightButton) return MouseButton::Right;
    return MouseButton::Left;
}

/// Font size of the panels' labels (points).
constexpr int kLabelFontSize = 20;
}  // namespace

ModelPanel::ModelPanel(TNormaliserWindowLogic& logic, bool scaled, QWidget* parent)
    : QFrame(parent), m_logic(logic), m_scaled(scaled)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Moves now arrive with no button held too; mouseMoveEvent drops those.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void ModelPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPointSize(kLabelFontSize);
    painter.setFont(font);
    // This grey shows only behind text, which is the one thing drawn in opaque mode.
    painter.setBackground(QColor(128, 128, 128));
    for (const DrawOp& op : m_logic.PaintPanel(m_scaled)) {
        QPen pen(QColor(op.colour.r, op.colour.g, op.colour.b));
        pen.setWidth(op.width);
        pen.setStyle(qtPen(op.style));
        painter.setPen(pen);
        switch (op.kind) {
        case DrawOp::Segment: painter.drawLine(op.x1, op.y1, op.x2, op.y2); break;
        case DrawOp::Circle:
            painter.setBrush(Qt::NoBrush);
            // x1, y1 is the centre, and the same radius serves both axes.
            painter.drawEllipse(QPoint(op.x1, op.y1), op.radius, op.radius);
            break;
        case DrawOp::Text:
            // The view's offsets (no surface) are a small note in the corner; the labels of
            // the surfaces use the large font.
            painter.setFont(op.surface < 0 ? QFont() : font);
            painter.setPen(Qt::white);
            painter.setBackgroundMode(Qt::OpaqueMode);
            // The point is the text's top left corner, not its baseline. The rectangle is as large
            // as the panel, so that the text gets ample room from there.
            painter.drawText(QRect(op.x1, op.y1, width(), height()), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromStdString(op.text));
            // Opaque mode would also fill the gaps of the dashed lines drawn after this text.
            painter.setBackgroundMode(Qt::TransparentMode);
            break;
        }
    }
}

void ModelPanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_scaled) {
        m_logic.pnl_Scaled_GeomModelMouseDown(button(event->button()), p.x(), p.y());
        // A left press repaints both panels through the window's refresh().
        if (event->button() == Qt::LeftButton) emit changed();
    } else {
        m_logic.pnl_SourcePlatoMouseDown(button(event->button()), p.x(), p.y());
    }
}

void ModelPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A move event has no single button that caused it, so the set of held buttons is read.
    const bool left = event->buttons() & Qt::LeftButton;
    const bool middle = event->buttons() & Qt::MiddleButton;
    if (m_scaled) {
        if (left || middle) {
            m_logic.pnl_Scaled_GeomModelMouseMove(left, middle, p.x(), p.y());
            update();
        }
    } else if (middle) {
        m_logic.pnl_SourcePlatoMouseMove(true, p.x(), p.y());
        update();
    }
}

void ModelPanel::mouseReleaseEvent(QMouseEvent*)
{
    if (m_scaled) m_logic.pnl_Scaled_GeomModelMouseUp();
}

void ModelPanel::leaveEvent(QEvent*)
{
    if (m_scaled) {
        m_logic.pnl_Scaled_GeomModelMouseLeave();
    } else {
        m_logic.pnl_SourcePlatoMouseLeave();
    }
}

void ModelPanel::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_scaled) {
        m_logic.pnl_Scaled_GeomModelMouseWheel(event->angleDelta().y(), p.x(), p.y());
    } else {
        m_logic.pnl_SourcePlatoMouseWheel(event->angleDelta().y(), p.x(), p.y());
    }
    update();
    event->ignore();  // the wheel is not taken from the window
}

void ModelPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PanelSize s{width(), height()};
    if (m_scaled) {
        // The logic takes both sizes at once, so the other panel's stored size is handed back with
        // the new one.
        m_logic.SetPanelSizes(s, m_logic.SourceSize);
    } else {
        m_logic.SetPanelSizes(m_logic.ScaledSize, s);
    }
}

}  // namespace nrm
