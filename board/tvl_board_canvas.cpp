// board/tvl_board_canvas.cpp: the recording and the QPainter back ends of the board canvas, and
// the Qt text metrics of the labels.
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QtMath>

#include <cmath>

#include "board/tvl_drawcontrol.h"

namespace tvl {

namespace {
// Flattens points to x, y pairs in order, so (1,2), (3,4) is recorded as 1, 2, 3, 4. The recorded
// vector is always twice as long as the point list.
std::vector<int> flat(const std::vector<TPoint>& pts)
{
    std::vector<int> v;
    v.reserve(pts.size() * 2);
    for (const TPoint& p : pts) {
        v.push_back(p.X);
        v.push_back(p.Y);
    }
    return v;
}

// Pattern brushes carry the converted colour; the clear style drops it and fills nothing. The
// return after the switch covers a value outside the listed styles, and having no default label
// lets the compiler warn when a style is added but not handled here.
QBrush qbrush(const TBrush& b)
{
    const QColor c = WinColorToQColor(b.color);
    switch (b.style) {
    case TBrushStyle::solid: return QBrush(c, Qt::SolidPattern);
    case TBrushStyle::clear: return QBrush(Qt::NoBrush);
    case TBrushStyle::fdiagonal: return QBrush(c, Qt::FDiagPattern);
    case TBrushStyle::bdiagonal: return QBrush(c, Qt::BDiagPattern);
    case TBrushStyle::diagcross: return QBrush(c, Qt::DiagCrossPattern);
    }
    return QBrush(Qt::NoBrush);
}

// Keeps the points as given, without repeating the first at the end. Whether the shape is closed
// depends on the draw call: drawPolygon joins last to first, drawPolyline does not.
QPolygon qpoly(const std::vector<TPoint>& pts)
{
    QPolygon p;
    for (const TPoint& t : pts) p << QPoint(t.X, t.Y);
    return p;
}
}  // namespace

// --- recording ---------------------------------------------------------------------------------------
namespace {
// Fills the fields shared by the recorded kinds; callers set the extra ones (angles, text, font
// height, colour) afterwards. The meaning of v depends on kind: corner pairs for a line or
// ellipse, but left, top, width and height for a box or diamond.
TRecordingBoardCanvas::Item item(const char* kind, const TPen& pen, const TBrush& brush, std::vector<int> v)
{
    TRecordingBoardCanvas::Item i;
    i.kind = kind;
    i.pen = pen;
    i.brush = brush;
    i.v = std::move(v);
    return i;
}
}  // namespace

void TRecordingBoardCanvas::line(const TPen& pen, int x1, int y1, int x2, int y2)
{
    Item i = item("line", pen, {}, {x1, y1, x2, y2});
    items.push_back(std::move(i));
}
// A clear box still records its fill colour; only the brush style tells that nothing is filled, so
// a check on the colour alone cannot tell the two cases apart.
void TRecordingBoardCanvas::box(const TPen& pen, TWinColor fill, bool clear, int l, int t, int w, int h)
{
    items.push_back(item("box", pen, {fill, clear ? TBrushStyle::clear : TBrushStyle::solid}, {l, t, w, h}));
}
void TRecordingBoardCanvas::diamond(const TPen& pen, TWinColor fill, int l, int t, int w, int h)
{
    items.push_back(item("diamond", pen, {fill, TBrushStyle::solid}, {l, t, w, h}));
}
void TRecordingBoardCanvas::polyline(const TPen& pen, const std::vector<TPoint>& pts)
{
    items.push_back(item("polyline", pen, {}, flat(pts)));
}
void TRecordingBoardCanvas::polygon(const TPen& pen, const TBrush& brush, const std::vector<TPoint>& pts)
{
    items.push_back(item("polygon", pen, brush, flat(pts)));
}
void TRecordingBoardCanvas::ellipse(const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2)
{
    items.push_back(item("ellipse", pen, brush, {x1, y1, x2, y2}));
}
// The start angle goes to a and the sweep to b, both in degrees and unrounded, while v holds the
// five integers.
void TRecordingBoardCanvas::angleArc(const TPen& pen, int fromX, int fromY, int cx, int cy, int r, double startDeg,
                                     double sweepDeg)
{
    Item i = item("angleArc", pen, {}, {fromX, fromY, cx, cy, r});
    i.a = startDeg;
    i.b = sweepDeg;
    items.push_back(std::move(i));
}
void TRecordingBoardCanvas::radialArc(const TPen& pen, int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey)
{
    items.push_back(item("radialArc", pen, {}, {x1, y1, x2, y2, sx, sy, ex, ey}));
}
// The background travels in the brush field and the text colour in color; the pen stays at its
// default. Field a, the start angle of an arc, holds the rotation here.
void TRecordingBoardCanvas::text(int x, int y, const std::string& utf8, int fontHeight, TWinColor color,
                                 const TBrush& background, double angleDeg)
{
    Item i = item("text", {}, background, {x, y});
    i.text = utf8;
    i.fontHeight = fontHeight;
    i.color = color;
    i.a = angleDeg;
    items.push_back(std::move(i));
}
// Returns copies in drawing order, so they stay valid when more items are recorded. The kind must
// match exactly; an unknown one gives an empty list.
std::vector<TRecordingBoardCanvas::Item> TRecordingBoardCanvas::of(const std::string& kind) const
{
    std::vector<Item> r;
    for (const Item& i : items)
        if (i.kind == kind) r.push_back(i);
    return r;
}
std::vector<std::string> TRecordingBoardCanvas::texts() const
{
    std::vector<std::string> r;
    for (const Item& i : items)
        if (i.kind == "text") r.push_back(i.text);
    return r;
}

// --- QPainter ------------------------------------------------------------------------------------------
void TQPainterBoardCanvas::apply(const TPen& pen, const TBrush* brush)
{
    if (pen.width <= 0 && pen.color == 0)
        m_p.setPen(QPen(Qt::black, 0));
    else
        m_p.setPen(WinPenToQPen(pen));
    m_p.setBrush(brush ? qbrush(*brush) : QBrush(Qt::NoBrush));
}
void TQPainterBoardCanvas::line(const TPen& pen, int x1, int y1, int x2, int y2)
{
    apply(pen, nullptr);
    m_p.drawLine(x1, y1, x2, y2);
}
// Boxes and diamonds go to m_plato, with the arguments unchanged and without apply().
void TQPainterBoardCanvas::box(const TPen& pen, TWinColor fill, bool clear, int l, int t, int w, int h)
{
    m_plato.box(pen, fill, clear, l, t, w, h);
}
void TQPainterBoardCanvas::diamond(const TPen& pen, TWinColor fill, int l, int t, int w, int h)
{
    m_plato.diamond(pen, fill, l, t, w, h);
}
void TQPainterBoardCanvas::polyline(const TPen& pen, const std::vector<TPoint>& pts)
{
    apply(pen, nullptr);
    m_p.drawPolyline(qpoly(pts));
}
void TQPainterBoardCanvas::polygon(const TPen& pen, const TBrush& brush, const std::vector<TPoint>& pts)
{
    apply(pen, &brush);
    m_p.drawPolygon(qpoly(pts));
}
void TQPainterBoardCanvas::ellipse(const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2)
{
    apply(pen, &brush);
    // A QRect built from two points includes both corners, while x2 and y2 lie just outside the
    // shape. For x1 = 10 and x2 = 20 the right edge is 19 and the width 10.
    m_p.drawEllipse(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}
// Draws a straight line from (fromX, fromY) to the start of the arc and then the arc itself, as
// one path. Angles are in degrees, with 0 at three o'clock and positive values running
// counter-clockwise.
void TQPainterBoardCanvas::angleArc(const TPen& pen, int fromX, int fromY, int cx, int cy, int r, double startDeg,
                                    double sweepDeg)
{
    apply(pen, nullptr);
    QPainterPath path(QPointF(fromX, fromY));
    const QRectF rect(cx - r, cy - r, 2.0 * r, 2.0 * r);
    // This first path is never drawn. It only lets Qt work out the point on the circle at
    // startDeg, which the second path needs as the end of its line.
    path.arcMoveTo(rect, startDeg);
    const QPointF start = path.currentPosition();
    QPainterPath p2(QPointF(fromX, fromY));
    p2.lineTo(start);
    p2.arcTo(rect, startDeg, sweepDeg);
    m_p.drawPath(p2);
}
// The arc lies on the ellipse inside the rectangle. The points (sx, sy) and (ex, ey) need not be
// on it: only their directions from the centre count.
void TQPainterBoardCanvas::radialArc(const TPen& pen, int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey)
{
    apply(pen, nullptr);
    const QRectF rect(QPointF(x1, y1), QPointF(x2, y2));
    const QPointF c = rect.center();
    // Screen y grows downwards, so it is negated to make angles counter-clockwise: a point
    // straight above the centre gives 90, not -90.
    auto deg = [&](int x, int y) { return qRadiansToDegrees(std::atan2(-(double(y) - c.y()), double(x) - c.x())); };
    const double a1 = deg(sx, sy);
    double sweep = deg(ex, ey) - a1;
    // Keeps the arc running counter-clockwise from start to end. With the start above the centre
    // (90) and the end to its right (0), the difference of -90 becomes 270.
    if (sweep < 0) sweep += 360;
    // drawArc takes sixteenths of a degree, so 270 degrees is passed as 4320.
    m_p.drawArc(rect, int(std::lround(a1 * 16)), int(std::lround(sweep * 16)));
}
// (x, y) is the top left corner of the text and also the point it turns about. Moving the origin
// there first lets the background and the letters be drawn at 0, 0 and rotate together.
void TQPainterBoardCanvas::text(int x, int y, const std::string& utf8, int fontHeight, TWinColor color,
                                const TBrush& background, double angleDeg)
{
    QFont f = m_p.font();
    // Qt accepts only pixel sizes above 0, hence the lower limit of 1.
    f.setPixelSize(std::max(1, fontHeight));
    m_p.save();
    m_p.setFont(f);
    m_p.translate(x, y);
    // Qt rotates clockwise for positive angles, so the sign is turned to make a positive angleDeg
    // counter-clockwise.
    if (angleDeg != 0) m_p.rotate(-angleDeg);
    const QString s = QString::fromStdString(utf8);
    const QFontMetrics fm(f);
    // The background is filled before the letters are drawn, otherwise it would cover them.
    if (background.style != TBrushStyle::clear)
        m_p.fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), qbrush(background));
    m_p.setPen(WinColorToQColor(color));
    // drawText places the baseline, so the ascent is added to put the top of the line at the
    // origin.
    m_p.drawText(0, fm.ascent(), s);
    m_p.restore();
}

// --- Qt metrics ----------------------------------------------------------------------------------------
int TQtTextMetrics::textWidth(const std::string& utf8, int fontHeight) const
{
    QFont f;
    f.setPixelSize(std::max(1, fontHeight));
    return QFontMetrics(f).horizontalAdvance(QString::fromStdString(utf8));
}
// The text is not used: the height is that of one line of the font, so an empty label has the same
// height as a full one.
int TQtTextMetrics::textHeight(const std::string&, int fontHeight) const
{
    QFont f;
    f.setPixelSize(std::max(1, fontHeight));
    return QFontMetrics(f).height();
}

}  // namespace tvl
