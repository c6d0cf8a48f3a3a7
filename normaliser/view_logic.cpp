// normaliser/view_logic.cpp: the window's life cycle, its two views and the style rule.
#include "normaliser/view_logic.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace nrm {

namespace {
/// Zoom factor for `pixels` across `extent` model units; 1 when the extent is empty, so a
/// drawing on one line or at one point still shows instead of vanishing at infinite zoom.
float zoomFor(int pixels, float extent)
{
    // A panel narrower than its two margins makes the pixel count negative, and a box that was
    // never filled gives an extent of minus infinity. Both fail the test for a positive value and
    // fall back to 1, as does the infinity or NaN from a zero extent.
    const float z = float(pixels) / extent;
    return (std::isfinite(z) && z > 0.0f) ? z : 1.0f;
}
/// One wheel notch changes the zoom by this fraction and shifts the view by this many pixels.
constexpr long double kWheelZoomStep = 0.1L;
constexpr long double kWheelShift = 50.0L;
}  // namespace

int RoundEven(long double v)
{
    if (!std::isfinite(v)) {
        return 0;
    }
    // In the default rounding mode ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    // The clamp comes first because converting a value outside the range of int is undefined.
    return int(std::nearbyint(std::clamp(v, -1e9L, 1e9L)));
}

// Model y grows upwards and screen y downwards, so y is taken from the panel height. With height
// 400, ZoomY 2 and OffsetY -20, model y 50 gives 400 - (100 + 20) = 280. A larger OffsetY
// therefore moves the picture down.
ScreenPoint ToScreen(const TView& v, const PanelSize& p, float x, float y)
{
    return {RoundEven(static_cast<long double>(v.ZoomX) * x + v.OffsetX),
            p.height - RoundEven(static_cast<long double>(v.ZoomY) * y - v.OffsetY)};
}

// Inverse of ToScreen up to its rounding: with the same numbers, (-20 + 400 - 280) / 2 = 50. Both
// zoom factors must be non-zero.
TPoint ToModel(const TView& v, const PanelSize& p, int mx, int my)
{
    return {float((static_cast<long double>(mx) - v.OffsetX) / v.ZoomX),
            float((static_cast<long double>(v.OffsetY) + p.height - my) / v.ZoomY)};
}

void TNormaliserWindowLogic::debug(const std::string& text) const
{
    if (DebugLog) {
        DebugLog(text);
    } else {
        std::cerr << text << '\n';
    }
}

void TNormaliserWindowLogic::SetPanelSizes(PanelSize scaledPanel, PanelSize sourcePanel)
{
    ScaledSize = scaledPanel;
    SourceSize = sourcePanel;
}

// The order matters: the model is created and made current before a file is loaded, the style rule
// runs over the loaded surfaces, and the zoom factors come last because they need the loaded
// extents.
FileResult TNormaliserWindowLogic::FormCreate(PanelSize scaledPanel, PanelSize sourcePanel)
{
    SetPanelSizes(scaledPanel, sourcePanel);
    if (m_files.GEOM_LOAD_MODE == 0) {
        debug("NOT INIT GEOM_LOAD_MODE in tnvx_ovek_raduverizForm");
    }
    m_model = TGeomModel::CreateGeomModel("LoadModel", scaledPanel.width, scaledPanel.height);
    m_files.SetCurrentGeomModel(m_model.get());
    FileResult loaded;
    if (m_files.GEOM_LOAD_MODE == 1) {
        loaded = m_files.LoadCtrModel(m_files.GeomSourceFile);
    } else if (m_files.GEOM_LOAD_MODE == 2) {
        loaded = m_files.LoadSegmentsFile(m_files.GeomSourceFile);
    } else {
        // Reached for a mode other than 1 or 2, including 0. The window still gets a model, and
        // the default FileResult is returned.
        debug("!!!");
    }
    RB_StylesDefaultChange(Rule);
    // Taken after loading and styling, so the copy includes what those steps have logged.
    m_logCopy = m_model->Log;
    m_model->SelectedSurface = -1;

    TGeomModel& m = *m_model;
    // With these offsets the model origin appears kViewMargin pixels from the left and bottom
    // edges.
    Scaled.OffsetX = kViewMargin;
    Scaled.OffsetY = -kViewMargin;
    Scaled.ZoomX = zoomFor(ScaledSize.width - 2 * kViewMargin, m.MaxXScaled - m.MinXScaled);
    Scaled.ZoomY = zoomFor(ScaledSize.height - 2 * kViewMargin, m.MaxYScaled - m.MinYScaled);
    Source.OffsetX = kViewMargin;
    Source.OffsetY = -kViewMargin;
    // One factor for both axes, the smaller one, keeps the proportions and lets both extents fit.
    // The output view above is stretched on each axis separately.
    Source.ZoomX = Source.ZoomY = std::min(zoomFor(SourceSize.width - 2 * kViewMargin, m.MaxX - m.MinX),
                                           zoomFor(SourceSize.height - 2 * kViewMargin, m.MaxY - m.MinY));
    return loaded;
}

FileResult TNormaliserWindowLogic::Save()
{
    if (!m_model) {
        return {};
    }
    m_model->FitOutput();
    const std::string& src = m_files.GeomSourceFile;
    const std::string txt = m_files.ModelTxtText();
    const std::string ctr = m_files.ModelCtrText(m_files.GEOM_LOAD_MODE == 1);
    // Both texts are complete before the first write, and the two files are handed over in one
    // call.
    return WriteFilesAtomically({{src + ".TXT", txt}, {src + ".CTR", ctr}});
}

void TNormaliserWindowLogic::FormClose()
{
    // The file object holds a plain pointer to the model, which would dangle after the reset
    // below. It is cleared just when it refers to this model, so another current model stays set.
    if (m_files.CurrentGeomModel == m_model.get()) {
        m_files.CurrentGeomModel = nullptr;
    }
    m_model.reset();
}

void TNormaliserWindowLogic::btn_Zoom_All_SourceClick()
{
    if (!m_model) {
        return;
    }
    TGeomModel& m = *m_model;
    // Starting from the opposite infinities lets the first surface set all four limits. With no
    // surfaces they stay infinite; zoomFor then gives 1 and the minima are taken as 0 below.
    m.MinX = m.MinY = kInfinity;
    m.MaxX = m.MaxY = -kInfinity;
    for (const TLine& L : m.Surfaces) {
        m.MinX = std::min({m.MinX, L.x1, L.x2});
        m.MaxX = std::max({m.MaxX, L.x1, L.x2});
        m.MinY = std::min({m.MinY, L.y1, L.y2});
        m.MaxY = std::max({m.MaxY, L.y1, L.y2});
    }
    const float zoom = std::min(zoomFor(SourceSize.width - 2 * kViewMargin, m.MaxX - m.MinX),
                                zoomFor(SourceSize.height - 2 * kViewMargin, m.MaxY - m.MinY));
    Source.ZoomX = Source.ZoomY = zoom;
    const float minX = std::isfinite(m.MinX) ? m.MinX : 0.0f, minY = std::isfinite(m.MinY) ? m.MinY : 0.0f;
    // Puts the smallest x on the left margin: with zoom 2 and minX 30 the offset is the margin
    // minus 60, and ToScreen adds 60 back. The y offset has the opposite sign because ToScreen
    // subtracts it.
    Source.OffsetX = RoundEven(kViewMargin - static_cast<long double>(zoom) * minX);
    Source.OffsetY = RoundEven(static_cast<long double>(zoom) * minY - kViewMargin);
}

void TNormaliserWindowLogic::btn_Zoom_All_OutputClick()
{
    if (!m_model) {
        return;
    }
    TGeomModel& m = *m_model;
    // Refreshes the output extents first, since the zoom factors and offsets below are computed
    // from them.
    m.FitOutput();
    Scaled.ZoomX = zoomFor(ScaledSize.width - 2 * kViewMargin, m.MaxXScaled - m.MinXScaled);
    Scaled.ZoomY = zoomFor(ScaledSize.height - 2 * kViewMargin, m.MaxYScaled - m.MinYScaled);
    const float minX = std::isfinite(m.MinXScaled) ? m.MinXScaled : 0.0f;
    const float minY = std::isfinite(m.MinYScaled) ? m.MinYScaled : 0.0f;
    Scaled.OffsetX = RoundEven(kViewMargin - static_cast<long double>(Scaled.ZoomX) * minX);
    Scaled.OffsetY = RoundEven(static_cast<long double>(Scaled.ZoomY) * minY - kViewMargin);
}

void TNormaliserWindowLogic::pnl_SourcePlatoMouseDown(MouseButton b, int x, int y)
{
    if (b == MouseButton::Middle) {
        DragStartX = float(x);
        DragStartY = float(y);
    }
}

void TNormaliserWindowLogic::pnl_SourcePlatoMouseMove(bool middleHeld, int x, int y)
{
    // An infinite start means that no drag is in progress. After the pointer has left the panel,
    // moving back in with the button held does not pan until the button is pressed again.
    if (!middleHeld || std::isinf(DragStartX)) {
        return;
    }
    DragCurrentX = float(x);
    DragCurrentY = float(y);
    Source.OffsetX += RoundEven(static_cast<long double>(DragCurrentX) - DragStartX);
    Source.OffsetY += RoundEven(static_cast<long double>(DragCurrentY) - DragStartY);
    // The start follows the pointer, so each event adds just its own movement: going from 100 to
    // 107 and then to 110 adds 7 and then 3.
    DragStartX = DragCurrentX;
    DragStartY = DragCurrentY;
}

void TNormaliserWindowLogic::pnl_SourcePlatoMouseLeave() { DragStartX = DragStartY = kInfinity; }

namespace {
void wheel(TView& v, const PanelSize& p, int delta, int mx, int my)
{
    // One notch forward multiplies the zoom by 1.1, one notch back by 0.9; a partial notch counts
    // in proportion.
    const long double factor = 1.0L + delta * kWheelZoomStep / kWheelNotch;
    v.ZoomX = float(v.ZoomX * factor);
    v.ZoomY = float(v.ZoomY * factor);
    const long double shift = delta * kWheelShift / kWheelNotch;
    // The shift grows with the distance from the left and bottom edges: one notch moves x by 0 at
    // the left edge and by 25 pixels in the middle. An empty panel has no such proportion, and the
    // test avoids dividing by zero.
    if (p.width > 0) {
        v.OffsetX = RoundEven(v.OffsetX - shift * mx / p.width);
    }
    if (p.height > 0) {
        v.OffsetY = RoundEven(v.OffsetY + shift * (p.height - my) / p.height);
    }
}
}  // namespace

void TNormaliserWindowLogic::pnl_SourcePlatoMouseWheel(int delta, int mx, int my)
{
    wheel(Source, SourceSize, delta, mx, my);
}

void TNormaliserWindowLogic::pnl_Scaled_GeomModelMouseWheel(int delta, int mx, int my)
{
    wheel(Scaled, ScaledSize, delta, mx, my);
}

void TNormaliserWindowLogic::RB_StylesDefaultChange(StyleRule rule)
{
    // Stored even when there is no model yet, so that FormCreate can apply it after loading.
    Rule = rule;
    if (!m_model) {
        return;
    }
    TGeomModel& m = *m_model;
    for (std::size_t i = 0; i < m.Surfaces.size(); ++i) {
        const TLine& s = m.Surfaces[i];
        // The two lists run in parallel, so SurfacesScaled must have an entry for each surface.
        // The rule changes just this output code and leaves the computed Style alone, which allows
        // switching between rules without styling again.
        std::int32_t& shown = m.SurfacesScaled[i].Style;
        if (rule == StyleRule::Default) {
            shown = s.SurfType;
            continue;
        }
        if (!m.IsSurfaceinOutlines(std::int32_t(i))) {
            if (s.SurfType == kind::Axis) {
                shown = kind::Axis;
            } else if (s.ID / kProjectionIdBase < 1) {
                shown = 0;
            }
        } else if (rule == StyleRule::SemiAuto) {
            // The type from the file wins and the computed style fills the gaps; the other rule
            // below reverses this. A surface with type Shaft and style Bore shows Shaft here and
            // Bore there.
            shown = (s.SurfType == 0) ? s.Style : s.SurfType;
        } else {
            shown = (s.Style != 0) ? s.Style : s.SurfType;
        }
    }
}

void TNormaliserWindowLogic::cb_AutoMainAxisChange(bool on)
{
    if (!m_model) {
        return;
    }
    // The flag lives in the model and is set before the styling run that reads it. Without a model
    // the call has no effect.
    m_model->AutoMainAxis = on;
    m_model->SetSurfacesStyle();
}

}  // namespace nrm
