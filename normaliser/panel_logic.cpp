// normaliser/panel_logic.cpp: what the two panels draw, and picking and dragging of output
// segments and free end points on the scaled panel, with the rules that refuse a move.
#include "normaliser/view_logic.h"

#include <algorithm>
#include <cmath>

namespace nrm {

namespace {

// These colours serve two ends: the rows of kStyleRows take most of them, while PaintPanel uses
// grey and aqua directly for group members, ticks and picks.
constexpr Rgb kYellow{255, 255, 0}, kBlack{0, 0, 0}, kMaroon{128, 0, 0}, kRed{255, 0, 0};
constexpr Rgb kGreen{0, 128, 0}, kBlue{0, 0, 255}, kGrey{128, 128, 128}, kAqua{0, 255, 255};

struct CodedRow {
    std::int32_t code;
    StyleRow row;
};
// Each row holds the label, the prefix shown when the styled kind differs from the file's type,
// the colour, the tick side and the pen. Codes without a row, such as 3 and 5, make FindStyleRow
// return null. A side of +1 sends ticks right and up, -1 left and down, and 0 gives them no
// length.
const CodedRow kStyleRows[] = {
    {0, {"U", "!Def:U->", kYellow, 0, PenStyle::Solid}},     {1, {"L", "!Def:L->", kBlack, +1, PenStyle::Solid}},
    {2, {"H", "!Def:H->", kMaroon, +1, PenStyle::Solid}},    {4, {"Ax", "!Def:Ax->", kRed, +1, PenStyle::DashDot}},
    {6, {"R", "!Def:R->", kGreen, -1, PenStyle::Solid}},     {7, {"S", "!Def:S->", kBlue, -1, PenStyle::Solid}},
    {8, {"SL", "!Def:SL->", kBlue, -1, PenStyle::Solid}},    {9, {"SR", "!Def:SR->", kBlue, -1, PenStyle::Solid}},
    {10, {"HL", "!Def:HL->", kMaroon, +1, PenStyle::Solid}}, {11, {"HR", "!Def:HR->", kMaroon, +1, PenStyle::Solid}},
};

/// Pixels around a picked end point and model units within which a free end is picked.
constexpr int kPickCircleRadius = 10;
constexpr float kPointPickTolerance = 10.0f;
/// The scaled panel divides its width by this for the largest distance of a segment pick.
constexpr int kSegmentPickFraction = 40;
/// Mouse positions this near an edge of the panel (pixels) end a pan or refuse a move.
constexpr int kPanEdge = 10;
constexpr int kMoveEdge = 5;
/// A dragged segment counts as vertical / horizontal when |B| / |A| is at most this.
constexpr float kDragAxisTolerance = 0.2f;
/// An axis standing at 90° within this many degrees to the dragged segment does not block it.
constexpr float kAxisAngleTolerance = 0.2f;
/// Parallel segments may not come nearer than this many model tolerances without meeting.
constexpr float kParallelGapFactor = 30.0f;
/// A horizontal neighbour's end counts as lying on the dragged segment within this.
constexpr float kHorizontalNeighbourTolerance = 1.0f;
/// A dragged end point snaps the other end onto its axis within this many tolerances.
constexpr float kSnapFactor = 3.0f;
/// A dragged point's segment may not be shorter than, nor come nearer to another segment than,
/// this many tolerances.
constexpr float kCrowdFactor = 10.0f;
/// An end of a dragged point's segment is that point within this.
constexpr float kPointMatchTolerance = 1.0f;
/// Ticks stand one fiftieth of the drawing's width apart.
constexpr float kTickStepFraction = 50.0f;
/// Size of the surface labels, and the half of it their position is corrected by.
constexpr long double kLabelFontSize = 20.0L;
/// Ticks along one segment, at most (a bound against a step too small for the drawing).
constexpr int kMaxTicks = 10000;

// Zero has a sign of its own here, so dragSegment sees a change of sign both when a line passes an
// end point and when it lands exactly on it.
int signOf(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed. Callers have to handle null for a code without a row.
const StyleRow* FindStyleRow(std::int32_t code)
{
    for (const CodedRow& r : kStyleRows) {
        if (r.code == code) return &r.row;
    }
    return nullptr;
}

// An infinite SelectedPointX stands for "no point picked" and a negative SelectedSurface for "no
// segment picked". Without a model the answer is false, and nothing is dereferenced.
bool TNormaliserWindowLogic::HasPick() const
{
    return m_model && (m_model->SelectedSurface >= 0 || std::isfinite(m_model->SelectedPointX));
}

// Builds the list of drawing operations and leaves the model untouched. For the scaled panel
// SurfacesScaled must hold at least as many entries as Surfaces, because both are read with the
// same index. Without a model the list is empty, without even the offset texts.
std::vector<DrawOp> TNormaliserWindowLogic::PaintPanel(bool scaled) const
{
    std::vector<DrawOp> ops;
    if (!m_model) {
        return ops;
    }
    const TGeomModel& m = *m_model;
    const TView& view = scaled ? Scaled : Source;
    const PanelSize& size = scaled ? ScaledSize : SourceSize;
    // Colour and side live outside the loop, so a surface whose codes have no row keeps those of
    // the surface before it. The pen is set afresh for each surface.
    Rgb colour = kBlack;
    int side = 0;
    for (std::size_t i = 0; i < m.Surfaces.size(); ++i) {
        const TLine& src = m.Surfaces[i];
        const TLine& L = scaled ? m.SurfacesScaled[i] : m.Surfaces[i];
        const std::int32_t code = scaled ? L.Style : src.SurfType;
        std::string label;
        PenStyle pen = PenStyle::Solid;
        auto apply = [&](const StyleRow* row) {
            if (row) {
                colour = row->colour;
                side = row->side;
                pen = row->pen;
            } else {
                pen = PenStyle::Solid;
            }
        };
        // A surface read as type 1 and styled as 2 gets the label "!Def:L->H". The row of the
        // file's type is applied first and the row of the style second, so the style's colour,
        // side and pen win whenever it has a row.
        if (scaled && L.Style != L.SurfType) {
            const StyleRow* row = FindStyleRow(src.SurfType);
            apply(row);
            if (row) label = row->prefix;
        }
        const StyleRow* row = FindStyleRow(code);
        apply(row);
        if (row) label += row->label;

        int width = 3;
        // Setting side to 0 after the rows are applied makes d zero below, which shrinks this
        // surface's ticks to single points.
        if (src.ID / kProjectionIdBase > 0) {
            pen = PenStyle::Dash;
            width = 2;
            side = 0;
        }
        // A separate copy keeps the selection colours out of colour, which may carry over to the
        // next surface.
        Rgb drawColour = colour;
        const bool selectedGroup = std::find(m.SelectedSurfaces.begin(), m.SelectedSurfaces.end(), std::int32_t(i)) !=
                                   m.SelectedSurfaces.end();
        if (selectedGroup) {
            drawColour = kGrey;
            pen = PenStyle::Dot;
            width = 5;
        }
        const ScreenPoint a = ToScreen(view, size, L.x1, L.y1);
        const ScreenPoint b = ToScreen(view, size, L.x2, L.y2);
        // This test follows the group test so that the picked segment's aqua dashes replace the
        // grey dots if its index is in both. The circles enter the list ahead of the segment
        // itself.
        if (std::int32_t(i) == m.SelectedSurface) {
            drawColour = kAqua;
            width = 5;
            pen = PenStyle::Dash;
            for (ScreenPoint c : {a, b}) {
                DrawOp circle;
                circle.kind = DrawOp::Circle;
                circle.x1 = c.x;
                circle.y1 = c.y;
                circle.radius = kPickCircleRadius;
                circle.colour = kAqua;
                circle.width = width;
                circle.style = pen;
                circle.surface = std::int32_t(i);
                ops.push_back(circle);
            }
        }
        DrawOp seg;
        seg.kind = DrawOp::Segment;
        seg.x1 = a.x;
        seg.y1 = a.y;
        seg.x2 = b.x;
        seg.y2 = b.y;
        seg.colour = drawColour;
        seg.width = width;
        seg.style = pen;
        seg.surface = std::int32_t(i);
        ops.push_back(seg);

        // The source panel tests Style here too, although its colours come from SurfType. Its
        // ticks therefore appear only on surfaces that have a nonzero Style.
        const std::int32_t tickCode = scaled ? L.Style : src.Style;
        if (tickCode != 0 && tickCode != kind::Axis) {
            const float step = (scaled ? m.MaxXScaled - m.MinXScaled : m.MaxX - m.MinX) / kTickStepFraction;
            // The step is in model units and d in pixels. A drawing 500 units wide gives a step of
            // 10, and with a smaller zoom of 2 and side +1 the tick runs 20 pixels right and 20
            // up. Using the smaller zoom keeps the tick at 45 degrees when the two zooms differ.
            const long double d = static_cast<long double>(std::min(view.ZoomX, view.ZoomY)) * step * side;
            auto tick = [&](TPoint P) {
                const ScreenPoint s = ToScreen(view, size, P.x, P.y);
                DrawOp t;
                t.kind = DrawOp::Segment;
                t.tick = true;
                t.x1 = s.x;
                t.y1 = s.y;
                t.x2 = RoundEven(s.x + d);
                t.y2 = RoundEven(s.y - d);
                t.colour = kGrey;
                t.width = scaled ? 2 : 3;
                t.surface = std::int32_t(i);
                ops.push_back(t);
            };
            const std::int32_t firstCode = scaled ? L.Style : src.SurfType;
            // StepAlongSegment yields points beyond the start, so a tick at p1 has to be added by
            // hand. Only a left face running upwards or a right face running downwards gets one.
            if ((firstCode == kind::LeftFace && L.y2 > L.y1) || (firstCode == kind::RightFace && L.y2 < L.y1)) {
                tick(L.p1());
            }
            // A step of 0 would return the same point again and again until kMaxTicks is reached,
            // and an infinite or undefined width gives no usable step, so both cases draw no
            // further ticks.
            if (step > 0.0f && std::isfinite(step)) {
                TPoint P = L.p1(), Q;
                for (int n = 0; n < kMaxTicks && m.Geom.StepAlongSegment(L, P, Q, step); ++n) {
                    tick(Q);
                    P = Q;
                }
            }
        }

        std::string text;
        // NoSelection still writes the label, only without the ID. A label left empty, as for a
        // code without a row, produces no text operation.
        switch (scaled ? Display : SourceDisplay) {
        case DisplayItem::IdAndTypes: text = std::to_string(src.ID) + " " + label; break;
        case DisplayItem::IdOnly: text = std::to_string(src.ID); break;
        case DisplayItem::None: break;
        case DisplayItem::NoSelection: text = label; break;
        }
        if (!text.empty()) {
            constexpr long double font = kLabelFontSize;
            const long double midX = (static_cast<long double>(a.x) + b.x) / 2;
            // h1 and h2 are heights measured upwards from the bottom of the panel, so the result
            // is subtracted from the panel height. With a height of 400 and ends at 100 and 200,
            // the text starts at 400 - (10 + 150) = 240, half a font size above the middle at 250.
            const long double h1 = static_cast<long double>(view.ZoomY) * L.y1 - view.OffsetY;
            const long double h2 = static_cast<long double>(view.ZoomY) * L.y2 - view.OffsetY;
            DrawOp t;
            t.kind = DrawOp::Text;
            t.x1 = RoundEven(midX - font / 2);
            t.y1 = size.height - RoundEven(font / 2 + (h1 + h2) / 2);
            t.text = text;
            t.colour = {255, 255, 255};
            t.surface = std::int32_t(i);
            ops.push_back(t);
        }
    }
    const char* names[2][2] = {{"SourceOffset X: ", "SourceOffset Y: "}, {"DrawOffset X: ", "DrawOffset Y: "}};
    const int offs[2] = {view.OffsetX, view.OffsetY};
    for (int k = 0; k < 2; ++k) {
        DrawOp t;
        t.kind = DrawOp::Text;
        t.x1 = 10;
        t.y1 = 10 + 20 * k;
        t.text = names[scaled ? 1 : 0][k] + std::to_string(offs[k]);
        t.colour = kBlack;
        ops.push_back(t);
    }
    // The circle for a picked end point comes last in the list, after the surfaces and both offset
    // texts.
    if (std::isfinite(m.SelectedPointX) && std::isfinite(m.SelectedPointY)) {
        const ScreenPoint c = ToScreen(view, size, m.SelectedPointX, m.SelectedPointY);
        DrawOp circle;
        circle.kind = DrawOp::Circle;
        circle.x1 = c.x;
        circle.y1 = c.y;
        circle.radius = kPickCircleRadius;
        circle.colour = kAqua;
        circle.style = PenStyle::Dot;
        ops.push_back(circle);
    }
    return ops;
}

// Takes a model point and converts it through the scaled view, since PutCursor expects panel
// pixels. Without a callback the cursor stays where it is.
void TNormaliserWindowLogic::putCursorAt(TPoint p)
{
    if (PutCursor) {
        const ScreenPoint s = ToScreen(Scaled, ScaledSize, p.x, p.y);
        PutCursor(s.x, s.y);
    }
}

// The middle button starts a pan and drops the pick. The left button clears the earlier pick, then
// looks for a free end point and, failing that, for the nearest segment. A hit sets MovePoint and
// LastGoodPoint, which the mouse move handler needs before it will drag.
void TNormaliserWindowLogic::pnl_Scaled_GeomModelMouseDown(MouseButton b, int x, int y)
{
    if (!m_model) {
        return;
    }
    TGeomModel& m = *m_model;
    if (b == MouseButton::Middle) {
        DragStartX = DragCurrentX = float(x);
        DragStartY = DragCurrentY = float(y);
        m.SelectedSurface = -1;
        m.SelectedPointX = m.SelectedPointY = kInfinity;
        return;
    }
    if (b != MouseButton::Left) {
        return;
    }
    m.SelectedSurface = -1;
    m.SelectedPointX = m.SelectedPointY = kInfinity;
    m.SelectedSurfaces.clear();
    MoveBlocked = MoveApproaching = false;
    ClickPoint = ToModel(Scaled, ScaledSize, x, y);

    const std::int32_t n = std::int32_t(m.SurfacesScaled.size());
    for (std::int32_t i = 0; i < n; ++i) {
        // Segments that belong to an outline are passed over, so their ends cannot be picked as
        // free points. The first end inside the window wins, not the nearest, with p1 tried before
        // p2.
        if (m.IsSurfaceinOutlines(i)) continue;
        const TLine& L = m.SurfacesScaled[std::size_t(i)];
        if (PlaneGeometry::SamePoint(L.p1(), ClickPoint, kPointPickTolerance)) {
            m.SelectedPointX = L.x1;
            m.SelectedPointY = L.y1;
            break;
        }
        if (PlaneGeometry::SamePoint(L.p2(), ClickPoint, kPointPickTolerance)) {
            m.SelectedPointX = L.x2;
            m.SelectedPointY = L.y2;
            break;
        }
    }
    if (std::isfinite(m.SelectedPointX)) {
        MovePoint = LastGoodPoint = ClickPoint;
        const TPoint p{m.SelectedPointX, m.SelectedPointY};
        // The group holds the segments that pass through the picked point, its own segment
        // included, so that PaintPanel can mark them. SelectedSurface stays at -1, which later
        // sends the move to dragPoint.
        for (std::int32_t j = 0; j < n; ++j) {
            if (m.Geom.PointOnSegment(p, m.SurfacesScaled[std::size_t(j)])) m.SelectedSurfaces.push_back(j);
        }
        return;
    }
    // Both limits are compared with a distance in model units. A panel of 800 by 600 pixels at
    // ZoomY 2 gives 20 and 300, and a segment has to be nearer than both.
    const float limitW = float(ScaledSize.width) / kSegmentPickFraction;
    const float limitH = float(ScaledSize.height) / Scaled.ZoomY;
    std::int32_t best = -1;
    float bestDist = kInfinity;
    for (std::int32_t i = 0; i < n; ++i) {
        const float d = m.Geom.DistancePointToSegment(ClickPoint, m.SurfacesScaled[std::size_t(i)]);
        // Strict comparison leaves the lower index in place on a tie and rejects the infinite
        // distance reported for a segment without direction.
        if (d < limitW && d < limitH && d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    if (best >= 0) {
        MovePoint = LastGoodPoint = ClickPoint;
        m.SelectedSurface = best;
        // These are the neighbours that may follow the drag: dragSegment stores a moved neighbour
        // only if its index is in this list. A segment with the same two ends as the picked one
        // does not count as intersecting and stays out.
        for (std::int32_t j = 0; j < n; ++j) {
            TPoint X;
            if (j != best &&
                m.Geom.SegmentsIntersection(m.SurfacesScaled[std::size_t(best)], m.SurfacesScaled[std::size_t(j)], X)) {
                m.SelectedSurfaces.push_back(j);
            }
        }
    }
}

// A pan takes precedence over a drag. A drag step is first tested against the panel edge and the
// model's rules; if it is refused, the cursor returns to the last accepted point, otherwise that
// point advances.
void TNormaliserWindowLogic::pnl_Scaled_GeomModelMouseMove(bool leftHeld, bool middleHeld, int x, int y)
{
    if (!m_model) {
        return;
    }
    TGeomModel& m = *m_model;
    // DragStartX is finite only between a middle press and the release. Each move adds the
    // distance since the previous one, so going from 100 to 104 adds 4 to OffsetX. Near an edge
    // the cursor is put back instead and the offsets stay.
    if (middleHeld && std::isfinite(DragStartX)) {
        if (x > kPanEdge && x < ScaledSize.width - kPanEdge && y > kPanEdge && y < ScaledSize.height - kPanEdge) {
            DragCurrentX = float(x);
            DragCurrentY = float(y);
            Scaled.OffsetX += RoundEven(static_cast<long double>(DragCurrentX) - DragStartX);
            Scaled.OffsetY += RoundEven(static_cast<long double>(DragCurrentY) - DragStartY);
            DragStartX = DragCurrentX;
            DragStartY = DragCurrentY;
        } else if (PutCursor) {
            PutCursor(RoundEven(DragStartX), RoundEven(DragStartY));
        }
        return;
    }
    // The pick outlives the release of the button, but LastGoodPoint is infinite from then on, so
    // a new press is needed before anything can be dragged.
    if (!leftHeld || !HasPick() || std::isinf(LastGoodPoint.x)) {
        return;
    }
    const TPoint mp = ToModel(Scaled, ScaledSize, x, y);
    // After a refusal MovePoint equals the last accepted point, so the drag resumes only when the
    // mouse comes nearer to the click than that point. With the click at x = 0 and the last
    // accepted point at 30, 35 stays blocked and 25 lifts the block.
    MoveApproaching = PlaneGeometry::Distance(ClickPoint, mp) < PlaneGeometry::Distance(ClickPoint, MovePoint);
    if (MoveApproaching) {
        MoveBlocked = false;
    }
    if (MoveBlocked) {
        MovePoint = LastGoodPoint;
        putCursorAt(LastGoodPoint);
        return;
    }
    MovePoint = mp;
    float dx = mp.x - LastGoodPoint.x, dy = mp.y - LastGoodPoint.y;
    // One component is dropped, so the trial position of an inclined segment shifts along a single
    // axis: 3 and 5 become 0 and 5. Vertical and horizontal segments use the mouse position
    // instead.
    if (dy > dx) {
        dx = 0.0f;
    } else {
        dy = 0.0f;
    }
    if (x <= kMoveEdge || x >= ScaledSize.width - kMoveEdge || y <= kMoveEdge || y >= ScaledSize.height - kMoveEdge) {
        MoveBlocked = true;
    } else if (m.SelectedSurface >= 0) {
        dragSegment(mp, dx, dy);
    } else {
        dragPoint(mp);
    }
    if (MoveBlocked) {
        MovePoint = LastGoodPoint;
        putCursorAt(LastGoodPoint);
    } else {
        LastGoodPoint = MovePoint;
        if (m.SelectedSurface < 0) {
            m.SelectedPointX = MovePoint.x;
            m.SelectedPointY = MovePoint.y;
        }
    }
}

// Infinity marks both the pan and the drag as ended. The pick itself is kept, so PaintPanel goes
// on showing it.
void TNormaliserWindowLogic::pnl_Scaled_GeomModelMouseUp()
{
    DragStartX = DragStartY = DragCurrentX = DragCurrentY = kInfinity;
    LastGoodPoint = ClickPoint = {kInfinity, kInfinity};
}

// Works in two passes: the first tests a trial position T against the other segments, the second
// moves the neighbours and then the segment. A refusal returns before the second pass, so it
// leaves the model as it was.
void TNormaliserWindowLogic::dragSegment(TPoint mp, float dx, float dy)
{
    TGeomModel& m = *m_model;
    PlaneGeometry& g = m.Geom;
    const float acc = m.Accuracy();
    const std::size_t s = std::size_t(m.SelectedSurface);
    // A copy is needed, because the second pass asks which neighbours ended on the segment's old
    // position.
    const TLine S = m.SurfacesScaled[s];
    // B is x1 - x2 once the line is normalised, so ends that differ by at most 0.2 in x make the
    // segment vertical. A segment that passes both tests is treated as vertical.
    const bool vertical = std::fabs(S.B) <= kDragAxisTolerance;
    const bool horizontal = !vertical && std::fabs(S.A) <= kDragAxisTolerance;
    TLine T = S;
    if (vertical) {
        T.x1 = T.x2 = mp.x;
    } else if (horizontal) {
        T.y1 = T.y2 = mp.y;
    } else if (S.IsIncline) {
        T.x1 += dx;
        T.x2 += dx;
        T.y1 += dy;
        T.y2 += dy;
    }
    // AxisOffset and ParallelOffset read the direction flags, so the trial has to be normalised
    // before they are called.
    T = g.NormalizeLine(T);

    for (std::size_t j = 0; j < m.SurfacesScaled.size(); ++j) {
        if (j == s) continue;
        const TLine& J = m.SurfacesScaled[j];
        const bool axis = J.SurfType == kind::Axis || J.Style == kind::Axis;
        if ((axis && std::fabs(g.LinesAngle(S, J) - 90.0f) <= kAxisAngleTolerance) || J.Style == 0) {
            continue;
        }
        bool refuse = false;
        for (TPoint e : {J.p1(), J.p2()}) {
            // An end may not change sides of the dragged line. For a vertical segment at x = 100
            // and an end at 110 the offset is -10; dragging to 112 gives +2 and is refused, as is
            // 110 itself with 0. Ends already on the line have offset 0 and do not block. Only the
            // coordinate across the segment counts, not where along it the end lies.
            const float o1 = PlaneGeometry::AxisOffset(S, e), o2 = PlaneGeometry::AxisOffset(T, e);
            if (o1 != 0.0f && signOf(o1) != signOf(o2)) refuse = true;
        }
        const float p = PlaneGeometry::ParallelOffset(S, J);
        const float pt = std::fabs(PlaneGeometry::ParallelOffset(T, J));
        // With an accuracy of 0.5, a gap above 0.5 and up to 15 is refused, while one of 0.5 or
        // less counts as meeting. A segment whose offset was already within tolerance before the
        // move is exempt, so joined neighbours do not block.
        if (!g.NearlyEqual(p, 0.0f) && pt > acc && pt <= kParallelGapFactor * acc) refuse = true;
        if (refuse) {
            MoveBlocked = true;
            return;
        }
    }

    if (vertical || horizontal) {
        const float v = vertical ? mp.x : mp.y;
        const float onTol = vertical ? acc : kHorizontalNeighbourTolerance;
        // Yields the coordinate that the drag changes, x for a vertical segment and y for a
        // horizontal one, so the code below serves both directions.
        auto coord = [&](TLine& L, bool first) -> float& {
            return vertical ? (first ? L.x1 : L.x2) : (first ? L.y1 : L.y2);
        };
        for (std::size_t j = 0; j < m.SurfacesScaled.size(); ++j) {
            if (j == s) continue;
            TLine N = m.SurfacesScaled[j];
            const bool nParallel =
                vertical ? std::fabs(N.B) <= kDragAxisTolerance : std::fabs(N.A) <= kDragAxisTolerance;
            for (bool first : {true, false}) {
                const TPoint end = first ? N.p1() : N.p2();
                if (!g.PointOnSegment(end, S, onTol)) continue;
                coord(N, first) = v;
                if (!nParallel) {
                    continue;
                }
                // A neighbour on the same line moves whole, and the segments that end where
                // it meets them follow at once.
                coord(N, !first) = v;
                for (std::size_t k = 0; k < m.SurfacesScaled.size(); ++k) {
                    if (k == j || k == s) continue;
                    TLine& K = m.SurfacesScaled[k];
                    TPoint X;
                    // The stored segment j still has its old position here, since N is written
                    // back only after this loop. X is therefore the old meeting point, and just
                    // the ends of K lying on it follow the move.
                    if (!g.SegmentsIntersection(m.SurfacesScaled[j], K, X)) continue;
                    if (PlaneGeometry::SamePoint(K.p1(), X, g.GeomAccuracy)) coord(K, true) = v;
                    if (PlaneGeometry::SamePoint(K.p2(), X, g.GeomAccuracy)) coord(K, false) = v;
                    // Later crossings in these loops are computed from A, B and C, so they must
                    // match the moved ends at once.
                    const TLine KN = g.NormalizeLine(K);
                    K.A = KN.A;
                    K.B = KN.B;
                    K.C = KN.C;
                }
            }
            N = g.NormalizeLine(N);
            if (std::find(m.SelectedSurfaces.begin(), m.SelectedSurfaces.end(), std::int32_t(j)) !=
                m.SelectedSurfaces.end()) {
                m.SurfacesScaled[j] = N;
            }
        }
        TLine& moved = m.SurfacesScaled[s];
        if (vertical) {
            // Both ends take the same coordinate, so a segment that was slightly askew within the
            // tolerance becomes exactly straight.
            moved.x1 = moved.x2 = mp.x;
        } else {
            moved.y1 = moved.y2 = mp.y;
        }
        moved = g.NormalizeLine(moved);
    }
}

void TNormaliserWindowLogic::dragPoint(TPoint mp)
{
    TGeomModel& m = *m_model;
    PlaneGeometry& g = m.Geom;
    const float acc = m.Accuracy();
    TPoint p{m.SelectedPointX, m.SelectedPointY};
    for (std::size_t j = 0; j < m.SurfacesScaled.size(); ++j) {
        if (!g.PointOnSegment(p, m.SurfacesScaled[j])) continue;
        TLine N = m.SurfacesScaled[j];
        const float len0 = PlaneGeometry::SegmentLength(N);
        // The grabbed end goes to the mouse, and the other end is pulled into line with it when
        // nearly level or upright. With an accuracy of 0.5 the limit is 1.5, so an other end at x
        // = 100 and a mouse at 101 give a vertical segment at 101.
        auto moveEnd = [&](float& ax, float& ay, float& bx, float& by) {
            ax = mp.x;
            ay = mp.y;
            if (std::fabs(ax - bx) <= kSnapFactor * acc) bx = ax;
            if (std::fabs(ay - by) <= kSnapFactor * acc) by = ay;
        };
        if (PlaneGeometry::SamePoint(N.p1(), p, kPointMatchTolerance)) {
            moveEnd(N.x1, N.y1, N.x2, N.y2);
        } else if (PlaneGeometry::SamePoint(N.p2(), p, kPointMatchTolerance)) {
            moveEnd(N.x2, N.y2, N.x1, N.y1);
        }
        N = g.NormalizeLine(N);
        const float len = PlaneGeometry::SegmentLength(N);
        bool refuse = len > len0 && len <= kCrowdFactor * acc;
        // With an accuracy of 0.5, another segment at a distance of 5 or less refuses the move. A
        // touching segment has distance 0 and so refuses it too.
        for (std::size_t k = 0; k < m.SurfacesScaled.size() && !refuse; ++k) {
            if (k != j && g.SegmentsDistance(N, m.SurfacesScaled[k]) <= kCrowdFactor * acc) refuse = true;
        }
        if (refuse) {
            MoveBlocked = true;
            return;
        }
        m.SurfacesScaled[j] = N;
        p = mp;
        m.SelectedPointX = mp.x;
        m.SelectedPointY = mp.y;
    }
}

}  // namespace nrm
