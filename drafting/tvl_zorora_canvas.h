// drafting/tvl_zorora_canvas.h: the abstract canvas the drafting board and its previews draw on,
// and a canvas that records the primitives (tests and picking).
#pragma once

#include "drafting/tvl_zorora.h"

#include <string>
#include <vector>

namespace tvl {

/// Pixel coordinates, y down. Rectangles exclude their right and bottom edges.
class ZororaCanvas {
public:
    virtual ~ZororaCanvas() = default;
    virtual void line(int x1, int y1, int x2, int y2, const TLineAttr& pen) = 0;
    virtual void fillRect(int left, int top, int right, int bottom, TRgb brush) = 0;
    virtual void frameRect(int left, int top, int right, int bottom, const TLineAttr& pen) = 0;
    /// Word-wrapped text in the rectangle, on an opaque background.
    virtual void text(int left, int top, int right, int bottom, const std::string& utf8, TRgb font, TRgb brush) = 0;
};

struct CanvasOp {
    enum Kind { Line, Fill, Frame, Text } kind = Line;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    TLineAttr pen;
    TRgb colour;
    std::string text;
};

class RecordingCanvas : public ZororaCanvas {
public:
    std::vector<CanvasOp> ops;
    void line(int x1, int y1, int x2, int y2, const TLineAttr& pen) override
    {
        ops.push_back({CanvasOp::Line, x1, y1, x2, y2, pen, pen.colour, {}});
    }
    void fillRect(int l, int t, int r, int b, TRgb brush) override
    {
        ops.push_back({CanvasOp::Fill, l, t, r, b, {}, brush, {}});
    }
    void frameRect(int l, int t, int r, int b, const TLineAttr& pen) override
    {
        ops.push_back({CanvasOp::Frame, l, t, r, b, pen, pen.colour, {}});
    }
    void text(int l, int t, int r, int b, const std::string& s, TRgb font, TRgb brush) override
    {
        ops.push_back({CanvasOp::Text, l, t, r, b, {}, font, s});
        (void)brush;
    }
    std::vector<CanvasOp> lines() const
    {
        std::vector<CanvasOp> r;
        for (const auto& o : ops)
            if (o.kind == CanvasOp::Line) r.push_back(o);
        return r;
    }
};

}  // namespace tvl
