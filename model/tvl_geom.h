// model/tvl_geom.h: plane geometry of the main program: points in model units and pixels, angles,
// distances, line and segment crossings, scale conversions, and the placement of a dimension
// between two surface segments of a sketch. Angles are radians unless a routine says degrees,
// measured from the positive x axis towards the positive y axis. No axis is ever flipped here.
#pragma once

#include <cstdint>
#include <vector>

namespace tvl {

struct TPointF {
    float x = 0, y = 0;
};
struct TPoint {
    std::int32_t X = 0, Y = 0;
};
struct TRectFloat {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct T2Points {
    TPoint p1, p2;
};
struct T2FloatPoints {
    TPointF p1, p2;
};
using TPointFloatArr = std::vector<TPointF>;

/// The geometry of one dimension of a sketch.
struct TDimGeom {
    TPointF pMetrix;         ///< reference point: the end from which Metrix is measured
    float Metrix = 0;        ///< distance of the dimension line from pMetrix along the surfaces
    T2FloatPoints MainLine;  ///< dimension line: end on the first segment's line, then the second's
    TPointF MainLineMid;
    TPointF TextPoint;  ///< MainLineMid + (DimTextX, DimTextY)
    float DimTextX = 0, DimTextY = 0;
    T2FloatPoints Line1;     ///< extension line at the reference surface
    T2FloatPoints Line2;     ///< extension line at the other surface
    TPointF p1, p2, p3, p4;  ///< the two segments, as given
};

/// The point that stands for no point.
constexpr TPointF _NONE_POINT_{-65535.0f, -65535.0f};
constexpr float _NONE_VALUE = -11111.0f;
/// Comparison margins (single-precision model units and radians).
constexpr float FloatTolerance = 0.00001f;  ///< "zero" for a divisor or a text offset
constexpr float PointTolerance = 0.0001f;   ///< two points count as one
constexpr float SingleTolerance = 0.001f;   ///< parallel test of AreLinesParallel
constexpr float AngleTolerance = 0.01f;
/// The far lower-left corner from which the reference point of a dimension is chosen.
constexpr TPointF pF0{-65535.0f, -65535.0f};
constexpr TPoint p00{0, 0};
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;

// --- points and numbers ---------------------------------------------------------------------------
TPointF CreatePointFloat(float x, float y);
TPointF PointFloat(double x, double y);
TPointF AddFloatPoints(TPointF a, TPointF b);
TPointF Subtract(TPointF a, TPointF b);
/// Each coordinate rounded to the nearest integer, halves to even.
TPoint CovertFloatPointToIntPoint(TPointF p);
TPointF CovertIntPointToFloatPoint(TPoint p);
TPoint ConvertFloatToIntPoint(TPointF p, double xScale, double yScale);
TPoint PointFloatToPointViaScale(TPointF p, double xScale, double yScale);
T2Points ConvertFloatToIntPoints2(const T2FloatPoints& p, double xScale, double yScale);
TPointF PointToPointFloatViaAntiScale(TPoint p, double xScale, double yScale);
/// |r1 - r2| <= tol; tol 0 means max(0.0001, 0.0001 * min(|r1|, |r2|)).
bool IsFloatsEQ(double r1, double r2, double tol);
bool IsPointsEQ(TPointF t1, TPointF t2, float tol);
bool IsPointFloatEqual(TPointF t1, TPointF t2);
bool Is_NONE_POINT(TPointF p);
float Sign_NO_ZERRO(float x);
float GetDistance(TPoint P1, TPoint P2);
float GetDistance(TPointF P1, TPointF P2);
double angle2points(float x1, float y1, float x2, float y2);
double angle2points(TPointF p1, TPointF p2);
double angle2points(TPoint p1, TPoint p2);
/// The point at `dist` from `p` in direction `angle` (degrees when convertDegreesToPI).
TPointF Polar(TPointF p, double angle, double dist, bool convertDegreesToPI = false);
TPointF Polar(TPoint p, double angle, double dist, bool convertDegreesToPI = false);
std::int32_t GetPointsMinX(const std::vector<TPoint>& pts);
std::int32_t GetPointsMinY(const std::vector<TPoint>& pts);
std::int32_t GetPointsMaxX(const std::vector<TPoint>& pts);
std::int32_t GetPointsMaxY(const std::vector<TPoint>& pts);
TRectFloat GetPointsMinMaxXY(const std::vector<TPointF>& pts);
bool Is2pointsLineGood(float x1, float y1, float x2, float y2);
bool AreLinesParallel(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

// --- lines and segments --------------------------------------------------------------------------
/// The crossing of two infinite lines; parallel lines give a far point, never the none point.
TPointF LinesIntersect(TPointF A1, TPointF A2, TPointF B1, TPointF B2);
/// The crossing of two infinite lines when they are not parallel (res untouched otherwise).
bool IsLinesIntersect(TPointF p1, TPointF p2, TPointF p3, TPointF p4, TPointF& res);
bool IsSegmentsIntersect(TPointF A1, TPointF A2, TPointF B1, TPointF B2);
TPointF SegmentsIntersect(TPointF A1, TPointF A2, TPointF B1, TPointF B2);
bool IsPointInsideSegment(TPointF p1, TPointF p2, TPointF res);
/// The end nearer to res replaced by res (a tie replaces p1).
void ExtendSegmentToExtPoint(TPointF p1, TPointF p2, TPointF res, TPointF& pext1, TPointF& pext2);
TPointFloatArr GetRectanglePointArrViaAngleXYLHparams(TPointF XY, float L, float H, float angGradus);
TPoint Point2PointRayNormailze(TPoint p1, TPoint p2, TPoint p3, float angGradusDelta);

// --- dimensions --------------------------------------------------------------------------------
/// 1..4: the end nearest to the far lower-left corner (ties to the later point).
int OldStyleGetMetrixIndexFrom4Points(TPointF p1, TPointF p2, TPointF p3, TPointF p4);
TDimGeom CalcDimPointsVia2SurfsAndMetrix(float Metrix, TPointF p1, TPointF p2, TPointF p3, TPointF p4, float rDimTx,
                                         float rDimTy);
/// As above with the default text offset (-hText/2, hText) for offsets that are 0.
TDimGeom CalcMetrix(float Metrix, TPointF p1, TPointF p2, TPointF p3, TPointF p4, float rDimTx, float rDimTy,
                    float hText);
/// The trace of a heat-treated or coated twin beside segment p1-p2; vec from getVector_XTO_COAT_line.
/// pMetrix is p1, MainLineMid the middle of the trace and the text offsets those of TextPoint
/// from that middle.
TDimGeom CalcMetrix_XTO_COAT(float Metrix, TPointF p1, TPointF p2, TPointF p3, TPointF p4, float vec);
TDimGeom CorrectDimGeomTxTyViaNewTextPoint(const TDimGeom& OldDimGeom, TPointF NewUserRealPoint);
/// The far end of the reference segment, or the none point.
TPointF GetMetrixPoint_Vector_Point(const TDimGeom& g);
/// The change of Metrix for a drag from pOld to pNew; -11111 when pMetrix is none of p1..p4.
float calcNewDimLinePosDeltaMetrix(const TDimGeom& DimGeomSet, TPointF pOldDimID, TPointF pNewDimID);

}  // namespace tvl
