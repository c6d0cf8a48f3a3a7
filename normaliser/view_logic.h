// normaliser/view_logic.h: everything the normaliser window does, without widgets: the model
// it loads, the two views (zoom, pan), the style display rule, the automatic main axis, the
// save, the painting of both panels as a list of primitives, and picking and dragging on the
// scaled panel. The Qt window forwards its events here and paints what PaintPanel returns.
#pragma once

#include "normaliser/ctr_files.h"
#include "normaliser/geom_model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nrm {

struct PanelSize {
    int width = 0;
    int height = 0;
};

/// Model coordinates to pixels: x' = Round(ZoomX·x + OffsetX), y' = height − Round(ZoomY·y − OffsetY).
struct TView {
    int OffsetX = 0;
    int OffsetY = 0;
    float ZoomX = 1.0f;
    float ZoomY = 1.0f;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

/// Round to the nearest integer, halves to the even neighbour.
int RoundEven(long double v);
ScreenPoint ToScreen(const TView& v, const PanelSize& p, float x, float y);
/// The inverse used for the mouse on the scaled panel.
TPoint ToModel(const TView& v, const PanelSize& p, int mx, int my);

/// Margin in pixels between the drawing and the panel's left and bottom edges.
constexpr int kViewMargin = 30;
/// One wheel notch.
constexpr int kWheelNotch = 120;

enum class StyleRule { Default, SemiAuto, Auto };
/// Items of "Output display": 0 "ID and types", 1 "ID only", 2 "None"; -1 none selected.
enum class DisplayItem { IdAndTypes = 0, IdOnly = 1, None = 2, NoSelection = -1 };
enum class MouseButton { Left, Middle, Right };

/// \name Painting primitives
enum class PenStyle { Solid, Dash, Dot, DashDot };
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
struct DrawOp {
    enum Kind { Segment, Circle, Text } kind = Segment;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  ///< segment ends; circle centre in x1, y1
    int radius = 0;
    Rgb colour;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    std::string text;
    std::int32_t surface = -1;  ///< model index the primitive belongs to, -1 for none
    bool tick = false;
};

/// One row of the style vocabulary of both panels.
struct StyleRow {
    const char* label;  ///< nullptr for codes without a row
    const char* prefix;
    Rgb colour;
    int side;
    PenStyle pen;
};
/// The row of a code; nullptr for codes that have none.
const StyleRow* FindStyleRow(std::int32_t code);

class TNormaliserWindowLogic {
public:
    explicit TNormaliserWindowLogic(TNormaliserFiles& files) : m_files(files) {}

    /// \name Life cycle
    /// Creates "LoadModel" sized to the scaled panel, loads the source file by the load mode,
    /// applies the style rule and sets both views. A load failure leaves an empty model and
    /// is returned.
    FileResult FormCreate(PanelSize scaledPanel, PanelSize sourcePanel);
    /// Fits the output and writes both answers next to the input, together or not at all.
    FileResult Save();
    void FormClose();
    TGeomModel* FormModel() const { return m_model.get(); }
    /// The model's log as it stood after creation (later lines are not shown).
    const std::vector<std::string>& LogCopy() const { return m_logCopy; }

    /// \name Views
    void btn_Zoom_All_SourceClick();
    void btn_Zoom_All_OutputClick();
    void pnl_SourcePlatoMouseDown(MouseButton b, int x, int y);
    void pnl_SourcePlatoMouseMove(bool middleHeld, int x, int y);
    void pnl_SourcePlatoMouseLeave();
    void pnl_SourcePlatoMouseWheel(int delta, int mx, int my);
    void pnl_Scaled_GeomModelMouseWheel(int delta, int mx, int my);
    void SetPanelSizes(PanelSize scaledPanel, PanelSize sourcePanel);

    /// \name Styles
    void RB_StylesDefaultChange(StyleRule rule);
    void cb_AutoMainAxisChange(bool on);

    /// \name Scaled panel: pan, pick and drag
    void pnl_Scaled_GeomModelMouseDown(MouseButton b, int x, int y);
    void pnl_Scaled_GeomModelMouseMove(bool leftHeld, bool middleHeld, int x, int y);
    void pnl_Scaled_GeomModelMouseUp();
    void pnl_Scaled_GeomModelMouseLeave() { pnl_Scaled_GeomModelMouseUp(); }
    bool HasPick() const;

    /// \name Painting
    std::vector<DrawOp> PaintPanel(bool scaled) const;

    TView Source, Scaled;
    PanelSize SourceSize, ScaledSize;
    StyleRule Rule = StyleRule::Auto;
    DisplayItem Display = DisplayItem::None;        ///< labels of the scaled panel
    DisplayItem SourceDisplay = DisplayItem::None;  ///< labels of the source panel
    float DragStartX = kInfinity, DragStartY = kInfinity;
    float DragCurrentX = kInfinity, DragCurrentY = kInfinity;
    TPoint ClickPoint{kInfinity, kInfinity};
    TPoint MovePoint{kInfinity, kInfinity};
    TPoint LastGoodPoint{kInfinity, kInfinity};
    bool MoveBlocked = false;
    bool MoveApproaching = false;

    /// Puts the mouse cursor on a point of the scaled panel (pixels); set by the window.
    std::function<void(int, int)> PutCursor;
    /// Diagnostics (the program sends them to stderr).
    std::function<void(const std::string&)> DebugLog;

private:
    void debug(const std::string& text) const;
    void dragSegment(TPoint m, float dx, float dy);
    void dragPoint(TPoint m);
    void putCursorAt(TPoint modelPoint);

    TNormaliserFiles& m_files;
    std::unique_ptr<TGeomModel> m_model;
    std::vector<std::string> m_logCopy;
};

}  // namespace nrm
