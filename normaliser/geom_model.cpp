// normaliser/geom_model.cpp: the model's records, its life cycle, the fitting operations and
// the processing run.
#include "normaliser/geom_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace nrm {

// Gives the shortest text that reads back as the same float, independent of locale: 0.1f becomes
// "0.1". Infinities and not-a-number are answered first with fixed spellings.
std::string FloatText(float v)
{
    if (std::isinf(v)) {
        return v > 0 ? "+Inf" : "-Inf";
    }
    if (std::isnan(v)) {
        return "Nan";
    }
    if (v == 0.0f) {
        v = 0.0f;  // no "-0"
    }
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The box starts inside out, minimum at plus and maximum at minus infinity, so the first surface
// added sets all four sides.
TGeomModel::TGeomModel(const std::string& Name, std::int32_t WidthScaled, std::int32_t HeightScaled)
    : MinX(kInfinity),
      MinY(kInfinity),
      MaxX(-kInfinity),
      MaxY(-kInfinity),
      ModelName(Name),
      m_WidthScaled(WidthScaled),
      m_HeightScaled(HeightScaled)
{
    Log.push_back("Add new model:" + Name + " Scaled width:" + std::to_string(WidthScaled) +
                  " Scaled height:" + std::to_string(HeightScaled));
}

// Only ever grows the box. After surfaces move or go away, recomputeSourceBox is needed to get a
// tight one.
void TGeomModel::widenSourceBox(const TLine& L)
{
    MinX = std::min({MinX, L.x1, L.x2});
    MaxX = std::max({MaxX, L.x1, L.x2});
    MinY = std::min({MinY, L.y1, L.y2});
    MaxY = std::max({MaxY, L.y1, L.y2});
}

void TGeomModel::recomputeSourceBox()
{
    MinX = MinY = kInfinity;
    MaxX = MaxY = -kInfinity;
    for (const TLine& L : Surfaces) {
        widenSourceBox(L);
    }
}

// An empty output list leaves the box inside out, which FitOutput sees as having no extent.
void TGeomModel::recomputeOutputBox()
{
    MinXScaled = MinYScaled = kInfinity;
    MaxXScaled = MaxYScaled = -kInfinity;
    for (const TLine& L : SurfacesScaled) {
        MinXScaled = std::min({MinXScaled, L.x1, L.x2});
        MaxXScaled = std::max({MaxXScaled, L.x1, L.x2});
        MinYScaled = std::min({MinYScaled, L.y1, L.y2});
        MaxYScaled = std::max({MaxYScaled, L.y1, L.y2});
    }
}

// The line is normalised before it is stored, and the same record goes into both lists so that one
// index serves source and output.
void TGeomModel::AddSurface(std::int32_t ID, std::int32_t SurfType, float x1, float y1, float x2, float y2)
{
    TLine L;
    L.x1 = x1;
    L.y1 = y1;
    L.x2 = x2;
    L.y2 = y2;
    L.ID = ID;
    L.SurfType = SurfType;
    L.Style = 0;
    L = Geom.NormalizeLine(L);
    Surfaces.push_back(L);
    SurfacesScaled.push_back(L);
    widenSourceBox(L);
}

// Stores the line exactly as given, without normalising, so the caller must supply coefficients
// that match the ends.
void TGeomModel::AddSurface(const TLine& Line)
{
    Surfaces.push_back(Line);
    SurfacesScaled.push_back(Line);
    widenSourceBox(Line);
}

// Erases from both lists to keep their indices paired; an index out of range is ignored. Later
// surfaces move down by one, and outlines are not renumbered, so indices held in them would go
// stale. The box is not shrunk either.
void TGeomModel::DeleteSurface(std::int32_t Index)
{
    if (Index < 0 || Index >= std::int32_t(Surfaces.size())) {
        return;
    }
    Surfaces.erase(Surfaces.begin() + Index);
    SurfacesScaled.erase(SurfacesScaled.begin() + Index);
}

void TGeomModel::AddOutline() { Outlines.emplace_back(); }

void TGeomModel::AddOutline(const TOutline& Outline) { Outlines.push_back(Outline); }

void TGeomModel::DeleteOutline(std::int32_t Index)
{
    if (Index < 0 || Index >= std::int32_t(Outlines.size())) {
        return;
    }
    Outlines.erase(Outlines.begin() + Index);
}

// Out-of-range indices are dropped silently. An index already in the outline is added again, as
// duplicates are not checked.
void TGeomModel::AddOutlineItem(std::int32_t OutlineIndex, std::int32_t SurfaceIndex)
{
    if (OutlineIndex < 0 || OutlineIndex >= std::int32_t(Outlines.size()) || SurfaceIndex < 0 ||
        SurfaceIndex >= std::int32_t(Surfaces.size())) {
        return;
    }
    Outlines[std::size_t(OutlineIndex)].push_back(SurfaceIndex);
}

bool TGeomModel::IsSurfaceinOutlines(std::int32_t SurfaceIndex) const
{
    return std::any_of(Outlines.begin(), Outlines.end(),
                       [&](const TOutline& o) { return std::find(o.begin(), o.end(), SurfaceIndex) != o.end(); });
}

// Position is the first place of the surface within the outline, or -1 whenever the answer is
// false.
bool TGeomModel::IsSurfaceFixed(std::int32_t OutlineIndex, std::int32_t SurfaceIndex, std::int32_t& Position) const
{
    Position = -1;
    if (OutlineIndex < 0 || OutlineIndex >= std::int32_t(Outlines.size())) {
        return false;
    }
    const TOutline& o = Outlines[std::size_t(OutlineIndex)];
    const auto it = std::find(o.begin(), o.end(), SurfaceIndex);
    if (it == o.end()) {
        return false;
    }
    Position = std::int32_t(it - o.begin());
    return true;
}

// Shifts the source so that its lowest x and y become 0: x from 20 to 120 becomes 0 to 100. The
// output list is not moved.
void TGeomModel::FitSource()
{
    // Measured afresh because the running box may still include deleted surfaces.
    recomputeSourceBox();
    for (TLine& L : Surfaces) {
        L.x1 -= MinX;
        L.x2 -= MinX;
        L.y1 -= MinY;
        L.y2 -= MinY;
        L = Geom.NormalizeLine(L);
    }
    // The shift used the old minimum, so the box has to follow the moved coordinates before the
    // tolerance and scaling steps read it.
    recomputeSourceBox();
    Log.push_back("Moving countour to (0,0) -> MinX:" + FloatText(MinX) + " MinY:" + FloatText(MinY) +
                  " MaxX:" + FloatText(MaxX) + " MaxY:" + FloatText(MaxY));
}

// Stretches the output to the target size, each axis with its own factor, so proportions may
// change. With x from 100 to 300 and a target of 800 the factor is 4, and 150 goes to 200.
// ProcessGeomModel does not call it.
void TGeomModel::FitOutput()
{
    recomputeOutputBox();
    const float w = MaxXScaled - MinXScaled;
    const float h = MaxYScaled - MinYScaled;
    // A box without extent along an axis (one point, or segments on one line) cannot be
    // stretched along it: that axis keeps its coordinates rather than becoming infinite.
    const bool fitX = w > 0.0f && std::isfinite(w);
    // An inside-out box gives minus infinity here, so an empty output also counts as unfit.
    const bool fitY = h > 0.0f && std::isfinite(h);
    if (SurfacesScaled.empty()) {
        return;
    }
    if (!fitX || !fitY) {
        Log.push_back("FitOutput: the output has no extent along " +
                      std::string(!fitX && !fitY ? "x and y" : (!fitX ? "x" : "y")) + ", that axis is left as it is");
    }
    // The factor 1 is only a filler; an axis that does not fit is skipped in the loop, shift
    // included.
    const float kx = fitX ? float(m_WidthScaled) / w : 1.0f;
    const float ky = fitY ? float(m_HeightScaled) / h : 1.0f;
    for (TLine& L : SurfacesScaled) {
        if (fitX) {
            L.x1 = (L.x1 - MinXScaled) * kx;
            L.x2 = (L.x2 - MinXScaled) * kx;
        }
        if (fitY) {
            L.y1 = (L.y1 - MinYScaled) * ky;
            L.y2 = (L.y2 - MinYScaled) * ky;
        }
        L = Geom.NormalizeLine(L);
    }
    recomputeOutputBox();
}

// The order matters. FitSource supplies the box for the tolerance, the tolerance decides the
// joins, and joins must finish before outlines store surface indices, because deletions shift
// them. Scale comes last, since it reads the styles and includes surfaces added on the way.
void TGeomModel::ProcessGeomModel()
{
    FitSource();
    AccuracyCalculate();
    JoinSurfaces();
    FindInclineSurfacesInModel();
    FindAllOutlines();
    // A broken contour is logged but does not stop the run. The text gathers everything in Errors,
    // one message per line.
    if (!CheckContours()) {
        std::string text;
        for (const std::string& e : Errors) {
            text += e + "\n";
        }
        Log.push_back(text);
    }
    FindMainOutline();
    SetSurfacesStyle();
    BuildProjectionsForInclineSurfaces();
    Scale();
}

// Reports each surface that no outline holds instead of stopping at the first. Needs the outlines
// to be built already.
bool TGeomModel::CheckContours()
{
    bool ok = true;
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        // Surfaces numbered from kProjectionIdBase upwards are exempt and may stand outside the
        // outlines.
        if (Surfaces[i].ID >= kProjectionIdBase) {
            continue;
        }
        if (!IsSurfaceinOutlines(std::int32_t(i))) {
            const std::string msg =
                "Contour is broken, surface: " + std::to_string(Surfaces[i].ID) + " is not in Outlines";
            Log.push_back(msg);
            Errors.push_back(msg);
            ok = false;
        }
    }
    return ok;
}

// With duplicate IDs the first surface wins; -1 means none was found. The index holds only until a
// surface before it is deleted.
std::int32_t TGeomModel::SurfaceIndexbyID(std::int32_t ID) const
{
    for (std::size_t i = 0; i < Surfaces.size(); ++i) {
        if (Surfaces[i].ID == ID) {
            return std::int32_t(i);
        }
    }
    return -1;
}

}  // namespace nrm
