// board/tvl_plato_canvas.h: the abstract canvas the plato draws on, its recording backend for
// tests and picking, and the one conversion of the program's stored colours and pens to Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QColor;
class QPainter;
class QPen;

namespace tvl {

/// A colour as the widget library stored it: red in the lowest byte, then green, then blue.
using TWinColor = std::int32_t;
/// The one conversion of a stored colour to Qt.
QColor WinColorToQColor(TWinColor c);

enum class TPenStyle { solid, dash, dot, dashDot };

struct TPen {
    TWinColor color = 0;
    int width = 1;
    TPenStyle style = TPenStyle::solid;
};
/// The one conversion of a pen to Qt (square caps, Qt's default).
QPen WinPenToQPen(const TPen& p);

/// What the plato draws: lines and boxes in panel pixels (y grows downward).
class TPlatoCanvas {
public:
    virtual ~TPlatoCanvas() = default;
    virtual void line(const TPen& pen, int x1, int y1, int x2, int y2) = 0;
    /// A box with its outline; filled with `fill` unless `clear` is set.
    virtual void box(const TPen& pen, TWinColor fill, bool clear, int left, int top, int width, int height) = 0;
    /// A diamond inscribed in the box.
    virtual void diamond(const TPen& pen, TWinColor fill, int left, int top, int width, int height) = 0;
};

/// Records the primitives, for tests and for picking.
class TRecordingCanvas : public TPlatoCanvas {
public:
    struct Item {
        std::string kind;  ///< "line", "box", "diamond"
        TPen pen;
        TWinColor fill = 0;
        bool clear = false;
        int a = 0, b = 0, c = 0, d = 0;  ///< x1 y1 x2 y2, or left top width height
    };
    std::vector<Item> items;
    void line(const TPen& pen, int x1, int y1, int x2, int y2) override
    {
        items.push_back({"line", pen, 0, true, x1, y1, x2, y2});
    }
    void box(const TPen& pen, TWinColor fill, bool clear, int l, int t, int w, int h) override
    {
        items.push_back({"box", pen, fill, clear, l, t, w, h});
    }
    void diamond(const TPen& pen, TWinColor fill, int l, int t, int w, int h) override
    {
        items.push_back({"diamond", pen, fill, false, l, t, w, h});
    }
};

/// Paints on a QPainter (a widget's or an image's).
class TQPainterCanvas : public TPlatoCanvas {
public:
    explicit TQPainterCanvas(QPainter& p) : m_p(p) {}
    void line(const TPen& pen, int x1, int y1, int x2, int y2) override;
    void box(const TPen& pen, TWinColor fill, bool clear, int l, int t, int w, int h) override;
    void diamond(const TPen& pen, TWinColor fill, int l, int t, int w, int h) override;

private:
    QPainter& m_p;
};

}  // namespace tvl
