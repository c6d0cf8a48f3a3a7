// core/results/tdim_metrix.h: the metric (signed offset of the dimension line) of a
// technological dimension when no sketch is built: given, taken over from a drawing dimension
// or an earlier technological dimension between the same surfaces, or derived one line step
// out or in from the drawing dimensions that touch either surface.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/results/results_blocks.h"

namespace core {

struct contourdefs;

/// The drawing dimensions and the surface coordinates one metric search reads, indexed once:
/// a report pass asks for the metric of every technological dimension against the same ones.
class MetrixInputs {
public:
    MetrixInputs(std::span<const MetrixDrawingDim> drawing, std::span<const MetrixSurface> surfaces);

    std::span<const MetrixDrawingDim> drawing() const { return drawing_; }
    /// First drawing item (1-based) between a and b in either order; 0 when none.
    std::int16_t pair(std::int16_t a, std::int16_t b) const;
    // The look-ups of a metric search, defined here: the search asks them for every row.
    /// The drawing items (0-based, in their order) that start or end at the surface.
    std::span<const int> touching(std::int16_t s) const
    {
        std::size_t i = 0;
        if (s >= 0) {
            // A surface number from 0 up by its slot.
            if (std::size_t(s) >= touchingSlot_.size() || touchingSlot_[std::size_t(s)] == 0) return {};
            i = std::size_t(touchingSlot_[std::size_t(s)] - 1);
        } else {
            const auto at = std::lower_bound(touchingSurface_.begin(), touchingSurface_.end(), s);
            if (at == touchingSurface_.end() || *at != s) return {};
            i = std::size_t(at - touchingSurface_.begin());
        }
        return std::span<const int>(touchingItems_)
            .subspan(std::size_t(touchingFrom_[i]), std::size_t(touchingFrom_[i + 1] - touchingFrom_[i]));
    }
    /// The coordinate of the surface (its first item), none when it has none.
    std::optional<float> coord(std::int16_t s) const
    {
        if (s >= 0) {
            if (std::size_t(s) >= slotOf_.size() || slotOf_[std::size_t(s)] == 0) return std::nullopt;
            return byNumber_[std::size_t(slotOf_[std::size_t(s)] - 1)].coord;
        }
        const auto it = std::lower_bound(byNumber_.begin(), byNumber_.end(), s,
                                         [](const MetrixSurface& m, std::int16_t v) { return m.id < v; });
        if (it == byNumber_.end() || it->id != s) return std::nullopt;
        return it->coord;
    }
    /// The span [left, right] of two surfaces; false when either has no coordinate.
    bool span(std::int16_t a, std::int16_t b, float& left, float& right) const
    {
        const std::optional<float> ca = coord(a), cb = coord(b);
        if (!ca || !cb) return false;
        left = std::min(*ca, *cb);
        right = std::max(*ca, *cb);
        return true;
    }
    /// The span of drawing item k (0-based), taken once with the inputs.
    bool drawingSpan(std::size_t k, float& left, float& right) const
    {
        const Span& s = drawingSpans_[k];
        left = s.cl;
        right = s.cr;
        return s.has;
    }
    /// Tells these surface coordinates from those of any other inputs built in the run (a copy
    /// keeps it: its coordinates are the same): a span taken in them holds while it is equal.
    std::uint64_t generation() const { return generation_; }

private:
    struct Span {
        bool has = false;
        float cl = 0.0f, cr = 0.0f;
    };
    std::uint64_t generation_ = 0;
    std::vector<Span> drawingSpans_;  ///< per drawing item
    std::vector<MetrixDrawingDim> drawing_;
    /// Per pair of surfaces (either order), its first item (1-based): one look-up per row.
    PairFirstEntry firstOfPair_;
    /// The surfaces that drawing items touch, ascending; the items of touchingSurface_[i] are
    /// touchingItems_[touchingFrom_[i] .. touchingFrom_[i + 1]), in their order.
    std::vector<std::int16_t> touchingSurface_;
    std::vector<int> touchingFrom_;
    std::vector<int> touchingItems_;
    /// Position in touchingSurface_ + 1 of each surface number from 0 up (0: none), made with
    /// the lists (which do not change after).
    std::vector<std::int32_t> touchingSlot_;
    std::vector<MetrixSurface> byNumber_;  ///< sorted by surface number, the first item of a number only
    /// Position in byNumber_ + 1 of each surface number from 0 up (0: no coordinate).
    std::vector<std::int32_t> slotOf_;
};

/// Appends the dimension to the list and returns its metric (`metric` comes in as given, NO_COORD
/// when empty, and is returned unchanged when no rule yields one). `dimDist` is the distance
/// between neighbouring dimension lines. A surface without a coordinate leaves the metric as it
/// came in (it has no span to compare).
float generatetdimmetrix_no_coord(tdim_metrix_list& list, std::span<const MetrixDrawingDim> drawing,
                                  std::span<const MetrixSurface> surfaces, float dimDist, std::int16_t nop,
                                  std::int16_t nr, std::int16_t kr, float metric);
/// The same against inputs indexed beforehand.
float generatetdimmetrix_no_coord(tdim_metrix_list& list, const MetrixInputs& inputs, float dimDist, std::int16_t nop,
                                  std::int16_t nr, std::int16_t kr, float metric);

/// The drawing dimension items of the current direction (`dimdetailseqbegin` to
/// `dimdetailseqsize` of the sketch tables) as the metric search reads them.
std::vector<MetrixDrawingDim> drawingDimItemsOf(const contourdefs& cd);

/// First drawing item (1-based) between a and b in either order; 0 when none.
std::int16_t getdimpairk(std::span<const MetrixDrawingDim> drawing, std::int16_t a, std::int16_t b);
/// First entry 1..ittrmetrix-1 of the list between a and b in either order; 0 when none.
std::int16_t getdimpairt(const tdim_metrix_list& list, std::int16_t a, std::int16_t b);

}  // namespace core
