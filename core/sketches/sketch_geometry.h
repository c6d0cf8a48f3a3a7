// core/sketches/sketch_geometry.h: small geometry, set and sort routines of the sketches.
//
// Attribute sets of contour items, intersections and equality of lines and segments, the
// coordinate of a surface in a direction, sorts that keep equal keys in order, and the
// ordering key of cone sides. Pure functions; no state.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/base/datetime.h"

namespace core {

struct tvl_preread;

/// True when every bit of the mask is in the set (mask 0: always true).
bool testset(std::int16_t set, std::int16_t mask);
/// The set OR the mask.
std::int16_t addset(std::int16_t set, std::int16_t mask);
/// Six characters, one letter per shown bit ("*     " for the empty set).
std::string getattr(std::int16_t set);
/// Three-character text of a surface type code ("LV ", "OTV", "CEN", "PR ", "VAL", "???").
std::string gettype(std::int16_t type);

struct Point2 {
    float x = 0.0f, y = 0.0f;
};

/// Intersection of the line through p1, p2 with the line through p3, p4; (-1e9, -1e9) when the
/// lines are parallel (the console then gets the line "lines are not intersecting!!! ...").
Point2 lines_intersection2d(Point2 p1, Point2 p2, Point2 p3, Point2 p4);
/// Proper crossing of two segments, worked out in double; the point is -1e9 when none.
bool issegmiintersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      float* xs = nullptr, float* ys = nullptr);
/// Same extents (smallest and largest x and y) of the two segments.
bool issegmequal(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

/// Coordinate of the surface in direction 1..10 from the pre-read lists; -11111.0 when absent.
float get_x_or_y(const tvl_preread& pr, std::int16_t surf, std::int16_t dir);

/// Bubble sort of v[0..n-1] ascending by absolute value; equal absolute values keep order.
void bublesortabs(std::span<std::int16_t> v, int n);
/// Bubble sort of v[0..n-1] ascending by value; equal values keep order.
void bublesort(std::span<std::int16_t> v, int n);
/// Trace text of the AND, OR and XOR of two attribute sets: "AND:" a " OR:" b " XOR:" c, each
/// value as a 6-character integer.
std::string addset1(std::int16_t set, std::int16_t mask);
/// Overlap of two axis-parallel segments in drawing units, coordinates equal within 0.00001:
/// both on one vertical (or one horizontal) line, and the smallest or the largest coordinate of
/// the second along that line within the closed range of the first. Unless `given_order_only`,
/// the segments are first tested the other way round. Touching ends overlap.
bool isoverlay2dlines1(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       bool given_order_only = false);
/// Bubble sort of keys[0..n-1] ascending (equal keys keep order), applying each exchange to
/// index[0..n-1] too.
void bublesort_index(std::span<std::int32_t> keys, std::span<std::int16_t> index, int n);
/// Ordering key: native surface x 1000 + category for a cone side, else the position.
std::int32_t getconeindexvalue(std::int32_t pos, std::int16_t s);

/// Rounds half away from zero, as the sketches round coordinates.
std::int64_t round_half_away(double v);

}  // namespace core
