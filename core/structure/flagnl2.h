// core/structure/flagnl2.h: the location flag between two surfaces with known coordinates (the
// side an allowance or deviation field lies on), and the same with a preset flag.
#pragma once

#include "core/base/pair_first_entry.h"
#include "core/structure/structure_blocks.h"

#include <cstdint>
#include <vector>

namespace core {

/// Preset value that means "no preset flag".
inline constexpr int kNoPresetFlag = -10000;

/// -1, 0 or +1 from the first drawing dimension joining s1 and s2, the axis list, the shapes
/// of the two surfaces and the side of s2. Undecided is an internal error (E999); if the run
/// goes on, the flag is 0.
int flagnl2(StructureContext& ctx, int s1, int s2, float x1, float x2);

/// The first drawing dimension 1..ik joining each pair of surfaces (in either order), as the
/// scan of flagnl2 finds it, from a hash table of the pairs made once: for a caller asking for
/// many pairs. It holds the dimensions as they were when it was made and is valid while `ik`,
/// `kh` and `kk` do not change.
class DimensionPairs {
public:
    explicit DimensionPairs(const tvl_common& c);
    /// The first dimension joining s1 and s2, 0 when none.
    long first(int s1, int s2) const;

private:
    static std::uint32_t key(std::int16_t a, std::int16_t b)
    {
        const std::int16_t lo = a < b ? a : b, hi = a < b ? b : a;
        return std::uint32_t(std::uint16_t(lo)) << 16 | std::uint16_t(hi);
    }
    const tvl_common& c_;
    bool scan_ = false;  ///< more dimensions than the list holds: first() scans (and stops there)
    PairFirstEntry firstOfPair_;
};

/// flagnl2 with the first dimension of the pair from `pairs`, made from ctx's drawing dimensions.
int flagnl2(StructureContext& ctx, const DimensionPairs& pairs, int s1, int s2, float x1, float x2);

/// The preset flag when `given` is not 0 and `preset` is not kNoPresetFlag, else flagnl2.
int flagnl3(StructureContext& ctx, int s1, int s2, float x1, float x2, int given, int preset);

}  // namespace core
