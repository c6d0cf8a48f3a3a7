// normaliser/plane_geometry.h: points, straight segments and the plane geometry the drawing
// normaliser measures, compares and intersects them with, under one shared tolerance.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace nrm {

/// A point of the drawing plane (drawing units or output units, as the caller says).
struct TPoint {
    float x = 0.0f;
    float y = 0.0f;
};

/// One surface segment of the normaliser's model. A, B, C describe its line
/// (A·x + B·y + C = 0); exactly one direction flag is set once they are computed.
struct TLine {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    std::int32_t SurfType = 0;  ///< surface type code from the contour file
    std::int32_t Style = 0;     ///< surface kind computed by the styling pass, 0 until then
    std::int32_t ID = 0;        ///< surface identifier
    float A = 0.0f;             ///< y2 - y1
    float B = 0.0f;             ///< x1 - x2
    float C = 0.0f;             ///< x2·y1 - x1·y2
    bool IsHorizontal = false, IsVertical = false, IsIncline = false;

    TPoint p1() const { return {x1, y1}; }
    TPoint p2() const { return {x2, y2}; }
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The marker of a missing intersection point.
constexpr float kNoPoint = -1010101.0f;

/// Tolerance a fresh program starts with, before a model has computed its own.
constexpr float kStartGeomAccuracy = 1.0f;

/// Two lines whose direction cross product is at most this are taken as parallel when they
/// are intersected. Absolute, in squared drawing units, not scaled by the segment lengths.
constexpr long double kParallelCrossProduct = 0.2L;

/// A point farther than this from a segment's ends in any coordinate is "infinitely far":
/// the squared distances would lose every digit of the segment.
constexpr long double kFarCoordinate = 1e9L;

/// A segment whose squared length lies within this of 0 has no usable direction.
constexpr long double kDegenerateSquaredLength = 0.01L;

/// The plane geometry helpers. They share one tolerance, `GeomAccuracy`, which the model's
/// accuracy calculation replaces once it knows the drawing; every helper that speaks of "the
/// tolerance" compares against it. Nothing else is kept; helpers change only out-arguments.
class PlaneGeometry {
public:
    float GeomAccuracy = kStartGeomAccuracy;

    /// \name Comparisons
    bool NearlyEqual(float a, float b) const { return NearlyEqual(a, b, GeomAccuracy); }
    static bool NearlyEqual(float a, float b, float Tol);
    /// A square window of the tolerance, not a circle.
    bool SamePoint(TPoint P, TPoint Q) const { return SamePoint(P, Q, GeomAccuracy); }
    static bool SamePoint(TPoint P, TPoint Q, float Tol);
    /// The two end points coincide pairwise, in the same or the opposite order.
    bool SameSegment(const TLine& L1, const TLine& L2) const;
    bool ValueInList(float Value, const std::vector<float>& List) const;
    bool IndexInList(std::int32_t Value, const std::vector<std::int32_t>& List) const;

    /// \name Measures (computed in extended precision, returned as Single)
    static float Distance(float x1, float y1, float x2, float y2);
    static float Distance(TPoint P, TPoint Q) { return Distance(P.x, P.y, Q.x, Q.y); }
    static float SegmentLength(const TLine& L) { return Distance(L.x1, L.y1, L.x2, L.y2); }
    /// Acute angle between the two lines, in degrees 0..90.
    float LinesAngle(const TLine& L1, const TLine& L2) const;
    /// +infinity when the point is too far away or the segment has no direction.
    float DistancePointToSegment(TPoint P, const TLine& L) const;
    float SegmentsDistance(const TLine& L1, const TLine& L2) const;
    /// For a vertical L: L.x1 - P.x; for a horizontal L: L.y1 - P.y; 0 for an inclined L.
    static float AxisOffset(const TLine& L, TPoint P);
    /// Signed difference of smallest magnitude between the end coordinates of two
    /// axis-parallel segments (x for a vertical L1, y for a horizontal one; 0 for an inclined L1).
    static float ParallelOffset(const TLine& L1, const TLine& L2);

    /// \name Constructions
    /// A copy of L with A, B, C and the direction flags recomputed from its end points.
    TLine NormalizeLine(const TLine& L) const;
    /// The meeting point of two segments and whether it lies on both. P is left unchanged for
    /// two equal segments and is (kNoPoint, kNoPoint) when the lines give no point.
    bool SegmentsIntersection(const TLine& L1, const TLine& L2, TPoint& P) const;
    bool PointOnSegment(TPoint P, const TLine& L) const { return PointOnSegment(P, L, GeomAccuracy); }
    bool PointOnSegment(TPoint P, const TLine& L, float Tol) const;
    /// One step further along L from P (an inclined segment is stepped in y), and whether
    /// the point still lies well inside L.
    bool StepAlongSegment(const TLine& L, TPoint P, TPoint& Q, float Step) const;
};

void ReverseIntArray(std::vector<std::int32_t>& List);

}  // namespace nrm
