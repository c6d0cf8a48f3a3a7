// board/tvl_drawcontrol.h: the drawing foundation of the technological model board: the canvas
// the board paints on (an extension of the plato's canvas, with QPainter and recording back ends),
// the mapping between model millimetres (Y up) and canvas pixels (Y down), the line entities that
// paint themselves, their ID and TMAR labels, the label drag and the arrow head of a dimension.
//
// Nothing here is a widget: labels are plain objects with a box, a text and a colour; the board
// window mirrors or paints them and forwards the mouse to them. The mapping and the drag state live
// in one TDrawContext per board instead of unit globals.
#pragma once

#include "servicebase/tvl_shiftkeys.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/tvl_plato_canvas.h"
#include "exchange/tnvx_colorgamma.h"
#include "model/tvl_geom.h"

class QPainter;

namespace tvl {

// --- the board canvas --------------------------------------------------------------------------
enum class TBrushStyle { solid, clear, fdiagonal, bdiagonal, diagcross };

struct TBrush {
    TWinColor color = 0xFFFFFF;
    TBrushStyle style = TBrushStyle::solid;
};

/// What the board draws, beyond the plato's lines and boxes: filled polygons, polylines,
/// ellipses, the two kinds of arc, and (rotated) text. Pixels of the scroll box, Y down.
class TBoardCanvas : public TPlatoCanvas {
public:
    void line(const TPen& pen, int x1, int y1, int x2, int y2) override = 0;
    virtual void polyline(const TPen& pen, const std::vector<TPoint>& pts) = 0;
    virtual void polygon(const TPen& pen, const TBrush& brush, const std::vector<TPoint>& pts) = 0;
    /// Ellipse inscribed in the box (x1, y1)-(x2, y2).
    virtual void ellipse(const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2) = 0;
    /// Line from (fromX, fromY) to the arc's start, then the arc of the circle (cx, cy, r) from
    /// startDeg over sweepDeg degrees (counter-clockwise on screen for a positive sweep).
    virtual void angleArc(const TPen& pen, int fromX, int fromY, int cx, int cy, int r, double startDeg,
                          double sweepDeg) = 0;
    /// Elliptic arc in the box (x1, y1)-(x2, y2), counter-clockwise from the radial through
    /// (sx, sy) to the radial through (ex, ey).
    virtual void radialArc(const TPen& pen, int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey) = 0;
    /// Text with its top-left corner at (x, y), rotated by angleDeg counter-clockwise; drawn on
    /// `background` unless that is clear.
    virtual void text(int x, int y, const std::string& utf8, int fontHeight, TWinColor color, const TBrush& background,
                      double angleDeg = 0) = 0;
};

/// Records every primitive, for the tests.
class TRecordingBoardCanvas : public TBoardCanvas {
public:
    struct Item {
        std::string kind;  ///< line, box, diamond, polyline, polygon, ellipse, angleArc, radialArc, text
        TPen pen;
        TBrush brush;
        std::vector<int> v;  ///< the integer arguments in call order (points as x, y pairs)
        std::string text;
        int fontHeight = 0;
        TWinColor color = 0;
        double a = 0, b = 0;  ///< angles: start and sweep, or the text angle
    };
    std::vector<Item> items;
    void line(const TPen& pen, int x1, int y1, int x2, int y2) override;
    void box(const TPen& pen, TWinColor fill, bool clear, int l, int t, int w, int h) override;
    void diamond(const TPen& pen, TWinColor fill, int l, int t, int w, int h) override;
    void polyline(const TPen& pen, const std::vector<TPoint>& pts) override;
    void polygon(const TPen& pen, const TBrush& brush, const std::vector<TPoint>& pts) override;
    void ellipse(const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2) override;
    void angleArc(const TPen& pen, int fromX, int fromY, int cx, int cy, int r, double startDeg,
                  double sweepDeg) override;
    void radialArc(const TPen& pen, int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey) override;
    void text(int x, int y, const std::string& utf8, int fontHeight, TWinColor color, const TBrush& background,
              double angleDeg) override;
    /// The items of one kind.
    std::vector<Item> of(const std::string& kind) const;
    /// The texts drawn, in order.
    std::vector<std::string> texts() const;
};

/// Paints on a QPainter (a widget's or an image's).
class TQPainterBoardCanvas : public TBoardCanvas {
public:
    explicit TQPainterBoardCanvas(QPainter& p) : m_p(p), m_plato(p) {}
    void line(const TPen& pen, int x1, int y1, int x2, int y2) override;
    void box(const TPen& pen, TWinColor fill, bool clear, int l, int t, int w, int h) override;
    void diamond(const TPen& pen, TWinColor fill, int l, int t, int w, int h) override;
    void polyline(const TPen& pen, const std::vector<TPoint>& pts) override;
    void polygon(const TPen& pen, const TBrush& brush, const std::vector<TPoint>& pts) override;
    void ellipse(const TPen& pen, const TBrush& brush, int x1, int y1, int x2, int y2) override;
    void angleArc(const TPen& pen, int fromX, int fromY, int cx, int cy, int r, double startDeg,
                  double sweepDeg) override;
    void radialArc(const TPen& pen, int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey) override;
    void text(int x, int y, const std::string& utf8, int fontHeight, TWinColor color, const TBrush& background,
              double angleDeg) override;

private:
    void apply(const TPen& pen, const TBrush* brush);
    QPainter& m_p;
    TQPainterCanvas m_plato;
};

/// Width and height of label texts in pixels for a font height.
class TBoardTextMetrics {
public:
    virtual ~TBoardTextMetrics() = default;
    virtual int textWidth(const std::string& utf8, int fontHeight) const = 0;
    virtual int textHeight(const std::string& utf8, int fontHeight) const = 0;
};

/// Fixed-pitch estimate (0.6 of the height per character, height + 2): the same on every
/// machine, for headless building and tests.
class TFixedTextMetrics : public TBoardTextMetrics {
public:
    int textWidth(const std::string& utf8, int fontHeight) const override;
    int textHeight(const std::string& utf8, int fontHeight) const override;
};

/// QFontMetrics of the application font at that pixel height (needs a QGuiApplication).
class TQtTextMetrics : public TBoardTextMetrics {
public:
    int textWidth(const std::string& utf8, int fontHeight) const override;
    int textHeight(const std::string& utf8, int fontHeight) const override;
};

// --- constants ---------------------------------------------------------------------------------
constexpr int _TRACE_WIDTH_ = 6;
constexpr int _ID_ = 100;
constexpr int _TMAR_ = 101;
inline const std::string _NOT_SHOW_ID_ = "NOT_SHOW_ID";
constexpr int _ShiftFromCanvasTop_ = 15;
constexpr int _NOT_INIT_ = -65535;
constexpr TWinColor clNone = 0x1FFFFFFF;
/// The one-character text of character code 0: "no label".
inline const std::string kNoLabelText(1, '\0');
inline bool IsNoLabelText(const std::string& s) { return s.size() == 1 && s[0] == '\0'; }

/// Rounds to the nearest integer, halves to even.
std::int32_t RoundEven(double v);

// --- mouse input as the labels receive it --------------------------------------------------------
enum class TMouseButton { left, right, middle };
using TShiftState = unsigned;

class TTvlRealCoordLineEntity;

/// A label of an entity: the read-only edit that shows a surface or dimension number (ID) or the
/// TMAR marker. The board window shows it at its box; the board paints it into pictures.
struct TTvlLabel {
    TTvlRealCoordLineEntity* owner = nullptr;  ///< none for the red part-drawing labels
    std::string text;
    std::string name;  ///< "SURF", "DIM", "DETAIL_SURF…"
    std::string hint;
    int tag = 0;  ///< _ID_, _TMAR_, -100 (red line label)
    int left = 0, top = 0, width = 0, height = 0;
    int fontHeight = 0;
    TWinColor color = 0;      ///< background colour of the edit
    TWinColor fontColor = 0;  ///< text colour
    bool visible = false;
    bool border = true;
    bool readOnly = false;
    bool showHint = false;
    std::string popupMenu;  ///< name of the window's popup menu, empty for none
    int zOrder = 0;         ///< raised by SetIDonTop

    /// Width and height fitted to the text (SetControlWidth_and_HeightViaText).
    void fitToText(const TBoardTextMetrics& m);
    void setBounds(int l, int t, int w, int h) { left = l, top = t, width = w, height = h; }
    /// The label as a box with its text (PaintIDandTMAROnAlienCanvas draws it the same way).
    void paint(TBoardCanvas& c) const;
};

/// The board window's side of a Ctrl press that reached an entity without a label: the start of a
/// new surface line.
class TOffLabelPress {
public:
    virtual ~TOffLabelPress() = default;
    virtual void MakeNewSurfMouseDown(TMouseButton button, TShiftState shift) = 0;
};

/// The shared state of the drawing primitives of one board: mapping frames, offset, arrow size,
/// colours and sizes, text metrics and the label drag (one drag at a time).
class TDrawContext {
public:
    TDrawContext();
    // mapping state
    TPointF GlobalOffsetPoint{-65535.0f, -65535.0f};
    TRectFloat SurfsAndDimsFrame{};
    TRectFloat InternalRealCoordsFrame{65535.0f, 65535.0f, -65535.0f, -65535.0f};
    std::int32_t ArrowSize = 10;
    // colours, sizes and the two drawing switches of the board configuration
    TKtmColorState colors;
    TGraphicsColor CG(int kind) const { return colors.GetCurrentKTMcolorSet()[std::size_t(kind)]; }
    std::int32_t ES(int kind) const { return colors.GetCurrentKTMentitySizeDef()[std::size_t(kind)]; }
    const TBoardTextMetrics& metrics() const { return *m_metrics; }
    void setMetrics(std::shared_ptr<TBoardTextMetrics> m);
    /// The board window, set by the board that owns the context (none: a context without a board).
    TOffLabelPress* offLabelPress = nullptr;
    // drag state
    bool MouseDrag = false;
    TTvlLabel* MovedED = nullptr;
    int dX = 0, dY = 0;
    int zCounter = 0;  ///< last z order given by SetIDonTop

    void Init_Internal_RealCoordsFrame(const TRectFloat& r) { InternalRealCoordsFrame = r; }
    void _setGlobalOffsetPoint(float dx, float dy);
    void _ShiftYcoordViaCanvas(T2Points& pts, float FrameScale, int ShiftFromCanvasTop) const;
    void _ShiftYcoordViaCanvas(TPoint& p, float FrameScale, int ShiftFromCanvasTop) const;
    void _RestoreYcoordFromCanvas(TPoint& p, float FrameScale, int ShiftFromCanvasTop) const;
    T2Points _Point2FloatToPoint2CanvasViaScale(const T2FloatPoints& pts, float xScale, float yScale) const;
    TPoint _GetTvlDCpointFromRealModel(TPointF P, float FrameScale) const;
    std::int32_t _GetTvlDCintXFromRealModel(float x, float FrameScale) const;
    std::int32_t _GetTvlDCintYFromRealModel(float y, float FrameScale) const;
    TPointF _GetRealModelPointFromTvlDC(TPoint Q, float FrameScale) const;
    /// pix(x, y) of the scaling: (R(x s), R(y s)) flipped at `flipScale` with the margin, plus off.
    TPoint pix(TPointF p, float scale, float flipScale, TPoint off) const;

private:
    std::shared_ptr<TBoardTextMetrics> m_metrics;
};

TPoint ShiftPointXY(TPoint p, int X, int Y);
T2Points ShiftArrXY(T2Points a, int X, int Y);

// --- the arrow head ----------------------------------------------------------------------------
class TArrow {
public:
    explicit TArrow(TDrawContext& ctx) : m_ctx(ctx) {}
    int setGeomParamsCount = 0;
    float ang = 0;
    int size = 0;
    TPoint aend, aInitend, abegin, aleft, aright;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TWinColor BrushColor = 0, PenColor = 0;
    bool Visible = false;

    void SetGeomParams(TPoint ArrowEnd, int ArrowSize, float ArrowAng);
    void UpDateGeomParams();
    void Paint(TBoardCanvas& c) const;

private:
    TDrawContext& m_ctx;
};
std::unique_ptr<TArrow> MakeArrowShape(TDrawContext& ctx, int size, TWinColor ShapeColor);

// --- line entities -----------------------------------------------------------------------------
/// A drawn segment: a pixel box on the scroll box and two local end points.
class TTvlPixelCoordLineEntity {
public:
    TTvlPixelCoordLineEntity(TDrawContext& ctx, TTvlItemKind Kind);
    virtual ~TTvlPixelCoordLineEntity();
    TTvlPixelCoordLineEntity(const TTvlPixelCoordLineEntity&) = delete;
    TTvlPixelCoordLineEntity& operator=(const TTvlPixelCoordLineEntity&) = delete;

    bool Visible = false;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TWinColor Color = 0, Fon = 0;
    std::string Hint;
    TentityCanvasParams EntityCanvasParams{TFPPenStyle::psSolid, 0, 0, 0xFFFFFF, TFPBrushStyle::bsSolid};
    /// Hatched brushes of the axis and cone-side styles (the colour set's brush has no hatch).
    TBrushStyle brushHatch = TBrushStyle::solid;
    TTvlItemKind TvlItemKind;
    int X0 = 0, Y0 = 0;
    int LineTraceWide = 0;
    T2Points Arr2Points;
    T2FloatPoints Arr2PointFs;
    float EntityScale = 1.0f;
    std::unique_ptr<TArrow> ArrowShape;
    bool Freeze = false;

    virtual void SetGeomParams(const T2Points& Points, TPoint offsetX0Y0Point, int TraceWide);
    virtual void SetColorParams(TWinColor idcolor, TWinColor idfon);
    virtual void EntityPaint(TBoardCanvas& c);
    virtual void VisibleON_OFF(bool visMode);
    void SetBounds(int iLeft, int iTop, int iWidth, int iHeight);
    /// The pen of EntityCanvasParams.
    TPen CanvasPen() const;
    TBrush CanvasBrush() const;
    /// The two canvas end points (local points plus Left, Top).
    TPoint P1() const { return ShiftPointXY(Arr2Points.p1, Left, Top); }
    TPoint P2() const { return ShiftPointXY(Arr2Points.p2, Left, Top); }
    TDrawContext& ctx() const { return m_ctx; }

protected:
    TDrawContext& m_ctx;
};

/// A segment with its ID label and, on request, its TMAR label.
class TTvlRealCoordLineEntity : public TTvlPixelCoordLineEntity {
public:
    TTvlRealCoordLineEntity(TDrawContext& ctx, TTvlItemKind Kind, const std::string& sid, const std::string& idTmar);
    ~TTvlRealCoordLineEntity() override;

    std::unique_ptr<TTvlLabel> ID;
    TPointF IDpoint;
    bool IDvisible = false;
    TWinColor IDsavedColor = 0;
    std::unique_ptr<TTvlLabel> TMAR;
    TPointF TMARpoint;
    bool TMARvisible = false;
    std::string ExtHint;
    bool ShowExtHint = false;
    int OldX = 0, OldY = 0;
    int Start_ED_X = 0, Start_ED_Y = 0;
    bool Ctrl_Shift = false;

    void SetParams(const std::string& sHint, const std::string& sExtHint, TWinColor idcolor, TWinColor idfon);
    void VisibleON_OFF(bool visMode) override;
    void SetIDonTop();
    /// Paints the visible labels (the window's controls paint themselves; pictures need them).
    virtual void PaintLabels(TBoardCanvas& c) const;

    // the labels' mouse handlers (the window forwards the events of a label here)
    virtual void MouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TTvlLabel* Sender, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    /// Dispatches a release to the handler the label is bound to (surfaces and dimensions bind
    /// their own).
    virtual void LabelMouseUp(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
    {
        MouseUp(Sender, Button, Shift, X, Y);
    }
    virtual void LabelMouseDown(TTvlLabel* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
    {
        MouseDown(Sender, Button, Shift, X, Y);
    }
    virtual void LabelDblClick(TTvlLabel* /*Sender*/) {}
};

}  // namespace tvl
