// normaliser/geom_model.h: the drawing normaliser's geometric model. It holds the source
// surfaces of a part drawing and their output copy, traces the closed outlines, classifies
// the surfaces into the system's surface kinds, joins collinear pieces, rebuilds inclined
// surfaces and their projections, and scales the drawing onto a fixed target rectangle.
//
// Flow of one processing run (ProcessGeomModel): FitSource -> AccuracyCalculate ->
// JoinSurfaces -> FindInclineSurfacesInModel -> FindAllOutlines -> CheckContours ->
// FindMainOutline -> SetSurfacesStyle -> BuildProjectionsForInclineSurfaces -> Scale.
// The window edits the output copy afterwards; the answer files are written from it.
#pragma once

#include "normaliser/plane_geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nrm {

using TSurfaces = std::vector<TLine>;
using TOutline = std::vector<std::int32_t>;  ///< surface indices, in traversal order, closed
using TOutlines = std::vector<TOutline>;
using TIntArray = std::vector<std::int32_t>;

/// Outline style codes; the numbers are stored, the names appear in the log.
enum OutlineStyle : std::int32_t {
    OS_Unknown = 0,
    OS_Main = 1,
    OS_Adjacent = 2,
    OS_Internal = 3,
    OS_InternalSecondary = 4,
    OS_Outside = 5,
};

/// Surface kind codes written into TLine::Style (0: not classified).
namespace kind {
constexpr std::int32_t LeftFace = 1, Bore = 2, Axis = 4, RightFace = 6, Shaft = 7;
constexpr std::int32_t InclShaftRising = 8, InclShaftFalling = 9;
constexpr std::int32_t InclBoreFalling = 10, InclBoreRising = 11;
}  // namespace kind

/// Identifiers from this on are projection surfaces (and, from 3000 on, complex-cone lines).
constexpr std::int32_t kProjectionIdBase = 1000;

/// The identifier `category` above `id` (a projection or a restored cone line). Computed without
/// overflow; an identifier at the end of the 32-bit range wraps instead of being undefined.
inline std::int32_t ProjectionId(std::int32_t id, std::int32_t category)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(id) + category);
}

/// Optional veto on joining two surfaces, asked with their identifiers.
using TCollapseVeto = std::function<bool(std::int32_t, std::int32_t)>;

class TGeomModel {
public:
    /// \name Life cycle
    /// Accuracy 0.5, empty lists, no selection; logs the model's name and target size.
    TGeomModel(const std::string& Name, std::int32_t WidthScaled, std::int32_t HeightScaled);
    static std::unique_ptr<TGeomModel> CreateGeomModel(const std::string& Name, std::int32_t WidthScaled,
                                                       std::int32_t HeightScaled)
    {
        return std::make_unique<TGeomModel>(Name, WidthScaled, HeightScaled);
    }
    TGeomModel(const TGeomModel&) = delete;
    TGeomModel& operator=(const TGeomModel&) = delete;

    /// The whole processing run, in its fixed order (see the file banner).
    void ProcessGeomModel();
    /// Every drawing surface (ID below 1000) stands in some outline; each one that does not
    /// gives a "Contour is broken" message in Errors and Log.
    bool CheckContours();
    /// Index of the first surface with this ID, -1 when there is none.
    std::int32_t SurfaceIndexbyID(std::int32_t ID) const;

    /// \name Surfaces and outlines
    /// Appends a surface to both lists, with A, B, C and the direction flags computed.
    void AddSurface(std::int32_t ID, std::int32_t SurfType, float x1, float y1, float x2, float y2);
    /// Appends the record as given to both lists.
    void AddSurface(const TLine& Line);
    /// Removes the surface from both lists; an index out of range does nothing.
    void DeleteSurface(std::int32_t Index);
    void AddOutline();
    void AddOutline(const TOutline& Outline);
    void DeleteOutline(std::int32_t Index);
    void AddOutlineItem(std::int32_t OutlineIndex, std::int32_t SurfaceIndex);
    bool IsSurfaceinOutlines(std::int32_t SurfaceIndex) const;
    bool IsSurfaceFixed(std::int32_t OutlineIndex, std::int32_t SurfaceIndex, std::int32_t& Position) const;

    /// \name Fitting
    /// Moves the source drawing so that its bounding box starts at (0, 0).
    void FitSource();
    /// Stretches the output copy onto WidthScaled × HeightScaled. An output box without
    /// extent along an axis leaves that axis where it is (logged) instead of dividing by zero.
    void FitOutput();

    /// \name Outline tracing
    void FindAllOutlines();
    void BuildOutline(std::int32_t OutlineIndex, std::int32_t SurfaceIndex);
    bool IsNextSurfaceInOutlineExists(std::int32_t OutlineIndex, std::int32_t SurfaceIndex, std::int32_t& NextIndex,
                                      bool& Closed) const;
    bool IsOutlineExists(std::int32_t OutlineIndex) const;

    /// \name Outline measures and containment
    double OutlineLength(std::int32_t OutlineIndex) const;
    float OutlineSquare(std::int32_t OutlineIndex) const;
    bool IsPointInsideOutline(TPoint P, std::int32_t OutlineIndex, bool OnBoundary) const;
    bool IsSurfaceInsideOutline(const TLine& L, std::int32_t OutlineIndex, bool Inclusive) const;
    bool IsOutlineInsideOutline(std::int32_t InnerIndex, std::int32_t OuterIndex, bool Inclusive) const;
    /// Logs the parent relation it finds.
    bool IsParentOutlineExists(std::int32_t OutlineIndex, std::int32_t& ParentIndex, bool Inclusive);
    bool IsChildOutlineExists(std::int32_t OutlineIndex, TIntArray& Children, bool Inclusive) const;
    bool FindMainOutline();
    bool FindProjectionX(std::int32_t SurfaceIndex, std::int32_t& ProjectionIndex) const;
    bool FindProjectionY(std::int32_t SurfaceIndex, std::int32_t& ProjectionIndex) const;

    /// \name Classification
    void SetSurfacesStyle();
    void FindInclineSurfacesInModel();
    void BuildProjectionsForInclineSurfaces();

    /// \name Accuracy, joining and scaling
    void AccuracyCalculate();
    void JoinSurfaces();
    /// Section scaling into SurfacesScaled. A drawing without extent along an axis cannot be
    /// scaled: that is logged and the output copy is left as it is.
    void Scale();

    /// \name Read-only properties
    std::int32_t WidthScaled() const { return m_WidthScaled; }
    std::int32_t HeightScaled() const { return m_HeightScaled; }
    float Accuracy() const { return m_Accuracy; }

    /// \name Data (public, as the window and the file layer read and edit them directly)
    TSurfaces Surfaces;        ///< source surfaces, drawing units
    TSurfaces SurfacesScaled;  ///< output surfaces; element i is the output of Surfaces[i]
    float MinX, MinY, MaxX, MaxY;
    float MinXScaled = 0, MaxXScaled = 0, MinYScaled = 0, MaxYScaled = 0;
    std::string ModelName;
    TOutlines Outlines;
    std::vector<std::string> Errors;
    std::vector<std::string> Log;
    std::int32_t SelectedSurface = -1;
    float SelectedPointX = kInfinity, SelectedPointY = kInfinity;
    std::vector<std::int32_t> OutlineStyles;
    std::vector<std::int32_t> SelectedSurfaces;
    bool AutoMainAxis = false;

    /// The geometry helpers with the tolerance of this run (GeomAccuracy: 1.0 until
    /// AccuracyCalculate has run).
    PlaneGeometry Geom;
    /// Join veto; empty in batch runs, the complex-cone rule in the window.
    TCollapseVeto CollapseVeto;

private:
    void widenSourceBox(const TLine& L);
    void recomputeSourceBox();
    void recomputeOutputBox();
    bool isDrawingSurface(std::int32_t index) const;
    bool connected(std::int32_t a, std::int32_t b) const;
    std::string outlineIds(const TOutline& o, const char* sep, bool before) const;
    bool findProjection(std::int32_t s, bool horizontal, std::int32_t& ProjectionIndex) const;

    std::int32_t m_WidthScaled;
    std::int32_t m_HeightScaled;
    float m_Accuracy = 0.5f;
};

/// The general text form of a real in the model's log lines: shortest round-trip digits,
/// "+Inf"/"-Inf" for the infinities.
std::string FloatText(float v);

}  // namespace nrm
