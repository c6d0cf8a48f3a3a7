// core/sketches/notcontour.h: surfaces that lie on no contour.
//
// The surface sequence of the not-contour file, the segment without extent of a surface on no
// contour, the count of such surfaces that exist at an operation, and the writer of
// "TIRVELO.LTR" (a part portion, then one portion per operation in the order of the
// operations' absolute numbers).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/sketches/contourdefs.h"

namespace core {

inline constexpr int kUnitLtr = 206;
inline constexpr long kLtrListMax = 777;  ///< coating list and surfaces of one operation

/// Orders `surfListT`/`nopListT` (ordinary surfaces first, then cone sides by native surface and
/// category) and leaves that order in the sIDs of `surfSeq`.
void notcontourgenerate_ctr_no_coord(SketchRun& s);

/// The segment of a surface on no contour: its coordinate in its own direction, -11111.0 in the
/// other; other directions leave the four values unchanged.
void makenotcontoursurfscoords(std::int16_t surf, std::int16_t dir, float coord, float& x1, float& y1, float& x2,
                               float& y2);

/// Number of the listed surfaces that exist at the operation.
std::int16_t calctechoitempartnotcontoursurfs(SketchRun& s, const SurfSeqList& surfs, std::int16_t count,
                                              std::int16_t oper);

/// Items of `surfSeq` whose surface is a heat-treatment or coating layer surface.
std::int16_t check_xto_coat_items(SketchRun& s);

/// Writes "TIRVELO.LTR" from the sIDs of the first n items.
void writenotcontoursurfstofile(SketchRun& s, const ItemTable& items, std::int16_t n);

/// The 1-based position of the first of the n values from p that equals v, 0 when none. The
/// values are compared in blocks without a branch per value (a few vector compares a block).
inline long first_position(const std::int16_t* p, long n, std::int16_t v)
{
    constexpr long kBlock = 64;
    long at = 0;
    for (; at + kBlock <= n; at += kBlock) {
        int hit = 0;
        for (long i = 0; i < kBlock; ++i) hit |= p[at + i] == v;
        if (hit) break;
    }
    for (; at < n; ++at)
        if (p[at] == v) return at + 1;
    return 0;
}

/// The first position of each value of a list: find(v) is the 1-based position of the first
/// entry equal to v, 0 when there is none. A copy of the list as given: made again when the
/// list changes.
class SurfacePositions {
public:
    /// The largest value looked up in the table by value; the others are kept in a short list.
    static constexpr std::int16_t kTableMax = 4095;

    explicit SurfacePositions(std::span<const std::int16_t> values);
    long find(std::int16_t v) const;

private:
    struct Other {
        std::int16_t value;
        std::int32_t first;
    };
    /// By value, for the values 0..kTableMax (surface numbers): sized to the largest of them.
    std::vector<std::int32_t> first_;
    /// The other values (a list's empty entry, kNoSurface), each once, in the order of their
    /// first positions: a table from them to the surface numbers would be some ten thousand
    /// entries long for the few hundred used.
    std::vector<Other> others_;
};

/// Coordinate of a detail surface item with that surface; nullopt-like -11111.0 when none.
bool detail_coord(const SketchRun& s, std::int16_t surf, float& coord);

}  // namespace core
