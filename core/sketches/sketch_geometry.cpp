// core/sketches/sketch_geometry.cpp: geometry, sets and sorts of the sketches.
#include "core/sketches/sketch_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "core/base/tvl_preread.h"
#include "core/sketches/contourdefs.h"

namespace core {

// Masks of several bits need all of them: set 6 contains mask 2 but not mask 10, as 6 & 10 is only
// 2.
bool testset(std::int16_t set, std::int16_t mask) { return (set & mask) == mask; }

std::int16_t addset(std::int16_t set, std::int16_t mask) { return static_cast<std::int16_t>(set | mask); }

std::string getattr(std::int16_t set)
{
    // The star marks a set without bits; a set that has only bits without a letter gives six
    // blanks instead.
    if (set == 0) return "*     ";
    std::string t(6, ' ');
    if (testset(set, attr_realSurf)) t[0] = 'R';
    // Shares the first position with 'R' and is tested later, so 'E' wins when both bits are set.
    if (testset(set, attr_extAXE)) t[0] = 'E';
    if (testset(set, attr_MIRROR)) t[1] = 'M';
    if (testset(set, attr_MACHINING)) t[2] = 'T';
    if (testset(set, attr_BOLD)) t[3] = 'B';
    if (testset(set, attr_CONESIDE)) t[4] = 'C';
    if (testset(set, attr_DIMline)) t[5] = 'D';
    return t;
}

std::string gettype(std::int16_t type)
{
    switch (type) {
    case 1:
    case 9: return "LV ";
    case 2:
    case 3:
    case 10: return "OTV";
    case 4:
    case 5:
    case 11: return "CEN";
    case 6:
    case 12: return "PR ";
    case 7:
    case 8:
    case 13:
    case 14: return "VAL";
    default: return "???";
    }
}

namespace {

/// Slopes closer than this are parallel (the tolerance of `eqreal`).
constexpr double kSlopeTolerance = 1e-8;

/// Slope form of the intersection; both lines are taken as not vertical.
bool slope_intersection(Point2 p1, Point2 p2, Point2 p3, Point2 p4, Point2& out)
{
    auto line = [](Point2 a, Point2 b, double& k, double& c) {
        if (eqreal(std::fabs(a.x - b.x), 0.0f)) {
            k = 0.0;
            c = a.y;
        } else {
            // The differences are taken in double, so that close float coordinates do not lose
            // more digits in the slope.
            k = (static_cast<double>(a.y) - b.y) / (static_cast<double>(a.x) - b.x);
            c = a.y - k * a.x;
        }
    };
    double k1, b1, k2, b2;
    line(p1, p2, k1, b1);
    line(p3, p4, k2, b2);
    // Lines that coincide have equal slopes too and end here; the test also keeps the division
    // below away from a zero divisor.
    if (std::fabs(k1 - k2) <= kSlopeTolerance) {
        std::fputs("lines are not intersecting!!! da<=0.000001\n", stdout);
        out = {kNoLineMarker, kNoLineMarker};
        return false;
    }
    // Sets k1 * x + b1 equal to k2 * x + b2. For (0,0)-(2,2) and (0,4)-(2,2) the slopes are 1 and
    // -1 and the offsets 0 and 4, so x = 4 / 2 = 2 and y = 2.
    const double x = (b2 - b1) / (k1 - k2);
    out = {static_cast<float>(x), static_cast<float>(b1 + k1 * x)};
    return true;
}

}  // namespace

Point2 lines_intersection2d(Point2 p1, Point2 p2, Point2 p3, Point2 p4)
{
    Point2 out{kNoLineMarker, kNoLineMarker};
    // A vertical line has no slope, so a vertical and a horizontal line are answered directly from
    // their coordinates. These are unbounded lines: the point may lie outside the given segments.
    if (eqreal(p1.x, p2.x) && eqreal(p3.y, p4.y)) return {p1.x, p3.y};
    if (eqreal(p1.y, p2.y) && eqreal(p3.x, p4.x)) return {p3.x, p1.y};
    // The result can be ignored, because out holds the marker when there is no intersection.
    slope_intersection(p1, p2, p3, p4, out);
    return out;
}

bool issegmiintersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* xs,
                      float* ys)
{
    const double ax = x1, ay = y1, bx = x2, by = y2, cx = x3, cy = y3, dx = x4, dy = y4;
    const double ux = bx - ax, uy = by - ay, vx = dx - cx, vy = dy - cy;
    // n1 and n2 are the normals of the two segments. da and db tell on which side of the second
    // line the ends of the first lie, dc and dd the reverse; the segments cross when both pairs
    // have opposite signs.
    const double n1x = -uy, n1y = ux, n2x = -vy, n2y = vx;
    const double k1 = n1x * ax + n1y * ay, k2 = n2x * cx + n2y * cy;
    const double da = n2x * ax + n2y * ay - k2, db = n2x * bx + n2y * by - k2;
    const double dc = n1x * cx + n1y * cy - k1, dd = n1x * dx + n1y * dy - k1;
    // The comparison is strict, so segments that only touch at an end or lie on one line do not
    // cross.
    const bool cross = dc * dd < 0.0 && da * db < 0.0;
    // The point is written only when both pointers are given.
    if (xs && ys) {
        *xs = kNoLineMarker;
        *ys = kNoLineMarker;
        if (cross) {
            // da and db have opposite signs here, so the divisor is not zero. For (0,0)-(4,4) and
            // (0,4)-(4,0), da = -16 and db = 16 give t = 0.5 and the point (2, 2).
            const double t = da / (da - db);
            *xs = static_cast<float>(ax + t * ux);
            *ys = static_cast<float>(ay + t * uy);
        }
    }
    return cross;
}

bool issegmequal(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    // The direction of a segment does not matter. Only extents are compared, so the two diagonals
    // of one box count as equal too.
    return eqreal8(std::min(x1, x2), std::min(x3, x4)) && eqreal8(std::max(x1, x2), std::max(x3, x4)) &&
           eqreal8(std::min(y1, y2), std::min(y3, y4)) && eqreal8(std::max(y1, y2), std::max(y3, y4));
}

float get_x_or_y(const tvl_preread& pr, std::int16_t surf, std::int16_t dir)
{
    const std::int16_t k = getsurfind(pr, surf, dir);
    // Index 0 means that the surface has no entry in this direction and must not be used to read a
    // coordinate.
    if (k == 0) return kNoCoord;
    return pr.surfcoordxy(k, dir);
}

void bublesortabs(std::span<std::int16_t> v, int n)
{
    // After each outer pass the largest absolute value of v[0..i] is at i. The strict comparison
    // keeps equal ones in order: 3, -1, -3 becomes -1, 3, -3. Nothing happens for n below 2.
    for (int i = n - 1; i >= 1; --i)
        for (int j = 1; j <= i; ++j)
            if (std::abs(v[j - 1]) > std::abs(v[j])) std::swap(v[j - 1], v[j]);
}

// Works like bublesortabs but compares with the sign: 3, -1, -3 becomes -3, -1, 3.
void bublesort(std::span<std::int16_t> v, int n)
{
    for (int i = n - 1; i >= 1; --i)
        for (int j = 1; j <= i; ++j)
            if (v[j - 1] > v[j]) std::swap(v[j - 1], v[j]);
}

std::string addset1(std::int16_t set, std::int16_t mask)
{
    // Pads on the left; six characters hold every 16-bit value, as -32768 is exactly six long. Set
    // 6 with mask 3 shows 2, 7 and 5.
    auto i6 = [](int v) {
        std::string s = std::to_string(v);
        return std::string(s.size() < 6 ? 6 - s.size() : 0, ' ') + s;
    };
    return "AND:" + i6(set & mask) + " OR:" + i6(set | mask) + " XOR:" + i6(set ^ mask);
}

bool isoverlay2dlines1(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                       bool given_order_only)
{
    constexpr float kTol = 0.00001f;
    auto eq = [](float a, float b) { return std::fabs(a - b) <= kTol; };
    // Points 1 and 2 are the first segment, 3 and 4 the second. All four must share one
    // coordinate, and then one extreme of the second is looked for within the first.
    auto test = [&](float a1, float b1, float a2, float b2, float a3, float b3, float a4, float b4) {
        auto within = [&](float v, float lo, float hi) {
            return v >= std::min(lo, hi) - kTol && v <= std::max(lo, hi) + kTol;
        };
        if (eq(a1, a2) && eq(a2, a3) && eq(a3, a4))
            return within(std::min(b3, b4), b1, b2) || within(std::max(b3, b4), b1, b2);
        if (eq(b1, b2) && eq(b2, b3) && eq(b3, b4))
            return within(std::min(a3, a4), a1, a2) || within(std::max(a3, a4), a1, a2);
        return false;
    };
    // One order alone misses a second segment that encloses the first: with 2 to 3 and 0 to 5,
    // neither 0 nor 5 lies within 2 to 3, but the exchanged test finds 2 within 0 to 5.
    if (!given_order_only && test(x3, y3, x4, y4, x1, y1, x2, y2)) return true;
    return test(x1, y1, x2, y2, x3, y3, x4, y4);
}

void bublesort_index(std::span<std::int32_t> keys, std::span<std::int16_t> index, int n)
{
    // What the pairwise swaps of a bubble sort give (a pair swapped only when out of order):
    // the keys ascending, equal keys in their present order, each index moved with its key,
    // that is a stable sort of the pairs; keys already in order stay as they are.
    if (n < 2) return;
    const auto count = static_cast<std::size_t>(n);
    bool sorted = true;
    // Stops at the first key smaller than its predecessor; keys already in order need no pair
    // buffer.
    for (std::size_t j = 1; j < count && sorted; ++j) sorted = !(keys[j] < keys[j - 1]);
    if (sorted) return;
    std::vector<std::pair<std::int32_t, std::int16_t>> pairs(count);
    for (std::size_t j = 0; j < count; ++j) pairs[j] = {keys[j], index[j]};
    // Compares the keys alone, so the order of equal keys rests on the sort being stable.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t j = 0; j < count; ++j) {
        keys[j] = pairs[j].first;
        index[j] = pairs[j].second;
    }
}

std::int32_t getconeindexvalue(std::int32_t pos, std::int16_t s)
{
    if (!issurfcone_cat(s)) return pos;
    // The integer division leaves the thousands of s: native surface 12 and s = 2005 give 12 *
    // 1000 + 2 = 12002. Sorting by this value thus groups cone sides by native surface first.
    return static_cast<std::int32_t>(getsurfnativecone(s)) * 1000 + s / 1000;
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, whatever the current
// rounding mode.
std::int64_t round_half_away(double v) { return static_cast<std::int64_t>(std::llround(v)); }

}  // namespace core
