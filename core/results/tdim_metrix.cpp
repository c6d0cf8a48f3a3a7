// core/results/tdim_metrix.cpp: metrics of technological dimensions without coordinates.
#include "core/results/tdim_metrix.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/sketches/sketch_items.h"

namespace core {
namespace {

/// A metric above this is given.
constexpr float kMetricGiven = kNoCoord;
/// A drawing metric at or above this is a real metric.
constexpr float kMetricReal = kNoCoord + 1.0f;

std::uint32_t pairKey(std::int16_t a, std::int16_t b)
{
    const auto lo = static_cast<std::uint16_t>(std::min(a, b)), hi = static_cast<std::uint16_t>(std::max(a, b));
    return std::uint32_t(lo) << 16 | hi;
}

std::uint64_t nextGeneration()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void takeSpan(tdim_metrix_list::Index::Taken& e, const tdim_metrix_list& list, const MetrixInputs& inputs)
{
    e.hasSpan = inputs.span(list.ttrmextrix_th[e.entry], list.ttrmextrix_tk[e.entry], e.cl, e.cr);
}

/// Brings the index up to the entries before the newest one (their surfaces and metrics are
/// final), with their spans in the coordinates of `inputs`.
void indexFinishedEntries(tdim_metrix_list& list, const MetrixInputs& inputs)
{
    tdim_metrix_list::Index& x = list.index;
    const long finished = list.ittrmetrix - 1;
    if (x.entries > finished) x = {};
    if (x.spansOf != inputs.generation()) {
        // Other surface coordinates: the spans of the entries indexed so far are taken again.
        for (auto& [nop, taken] : x.withMetric)
            for (auto& e : taken) takeSpan(e, list, inputs);
        x.spansOf = inputs.generation();
    }
    for (long k = x.entries + 1; k <= finished; ++k) {
        x.firstOfPair.keepFirst(pairKey(list.ttrmextrix_th[k], list.ttrmextrix_tk[k]), k);
        if (list.ttrmextrix_metrix[k] > kMetricGiven) {
            tdim_metrix_list::Index::Taken e;
            e.entry = k;
            takeSpan(e, list, inputs);
            x.withMetric[list.ttrmextrix_nop[k]].push_back(e);
        }
    }
    x.entries = finished;
}

}  // namespace

MetrixInputs::MetrixInputs(std::span<const MetrixDrawingDim> drawing, std::span<const MetrixSurface> surfaces)
    : drawing_(drawing.begin(), drawing.end())
{
    // Each pair's first item, the items taken in their order.
    for (std::size_t k = 0; k < drawing_.size(); ++k)
        firstOfPair_.keepFirst(pairKey(drawing_[k].nr, drawing_[k].kr), long(k + 1));
    // The items of each surface as a sorted list: (surface, item) pairs sorted by surface then
    // item give each surface's items in their order.
    std::vector<std::uint64_t> keyed;
    keyed.reserve(2 * drawing_.size());
    for (std::size_t k = 0; k < drawing_.size(); ++k) {
        const MetrixDrawingDim& d = drawing_[k];
        // Surfaces as offset unsigned numbers keep their order in the sort.
        keyed.push_back(std::uint64_t(std::uint16_t(d.nr ^ 0x8000)) << 32 | k);
        if (d.kr != d.nr) keyed.push_back(std::uint64_t(std::uint16_t(d.kr ^ 0x8000)) << 32 | k);
    }
    std::sort(keyed.begin(), keyed.end());
    touchingItems_.reserve(keyed.size());
    for (const std::uint64_t e : keyed) {
        const auto s = std::int16_t(std::uint16_t(e >> 32) ^ 0x8000);
        if (touchingSurface_.empty() || touchingSurface_.back() != s) {
            touchingSurface_.push_back(s);
            touchingFrom_.push_back(int(touchingItems_.size()));
        }
        touchingItems_.push_back(int(e & 0xFFFFFFFFu));
    }
    touchingFrom_.push_back(int(touchingItems_.size()));
    for (std::size_t i = 0; i < touchingSurface_.size(); ++i) {
        const int s = touchingSurface_[i];
        if (s < 0) continue;
        if (touchingSlot_.size() <= std::size_t(s)) touchingSlot_.resize(std::size_t(s) + 1, 0);
        touchingSlot_[std::size_t(s)] = std::int32_t(i + 1);
    }
    byNumber_.assign(surfaces.begin(), surfaces.end());
    std::stable_sort(byNumber_.begin(), byNumber_.end(),
                     [](const MetrixSurface& a, const MetrixSurface& b) { return a.id < b.id; });
    byNumber_.erase(std::unique(byNumber_.begin(), byNumber_.end(),
                                [](const MetrixSurface& a, const MetrixSurface& b) { return a.id == b.id; }),
                    byNumber_.end());
    for (std::size_t i = 0; i < byNumber_.size(); ++i) {
        const int id = byNumber_[i].id;
        if (id < 0) continue;
        if (slotOf_.size() <= std::size_t(id)) slotOf_.resize(std::size_t(id) + 1, 0);
        slotOf_[std::size_t(id)] = std::int32_t(i + 1);
    }
    generation_ = nextGeneration();
    drawingSpans_.resize(drawing_.size());
    for (std::size_t k = 0; k < drawing_.size(); ++k)
        drawingSpans_[k].has = span(drawing_[k].nr, drawing_[k].kr, drawingSpans_[k].cl, drawingSpans_[k].cr);
}

std::int16_t MetrixInputs::pair(std::int16_t a, std::int16_t b) const
{
    return std::int16_t(firstOfPair_.find(pairKey(a, b)));
}

std::vector<MetrixDrawingDim> drawingDimItemsOf(const contourdefs& cd)
{
    std::vector<MetrixDrawingDim> out;
    for (long k = std::max<long>(cd.dimdetailseqbegin, 1); k <= cd.dimdetailseqsize; ++k) {
        const Tdim_item& d = cd.dimdetailseq[k];
        out.push_back({d.NR, d.KR, d.rdNom, d.METRIX});
    }
    return out;
}

std::int16_t getdimpairk(std::span<const MetrixDrawingDim> drawing, std::int16_t a, std::int16_t b)
{
    for (std::size_t k = 0; k < drawing.size(); ++k)
        if ((drawing[k].nr == a && drawing[k].kr == b) || (drawing[k].nr == b && drawing[k].kr == a))
            return std::int16_t(k + 1);
    return 0;
}

std::int16_t getdimpairt(const tdim_metrix_list& list, std::int16_t a, std::int16_t b)
{
    for (long k = 1; k <= list.ittrmetrix - 1; ++k)
        if ((list.ttrmextrix_th[k] == a && list.ttrmextrix_tk[k] == b) ||
            (list.ttrmextrix_th[k] == b && list.ttrmextrix_tk[k] == a))
            return std::int16_t(k);
    return 0;
}

float generatetdimmetrix_no_coord(tdim_metrix_list& list, std::span<const MetrixDrawingDim> drawing,
                                  std::span<const MetrixSurface> surfaces, float dimDist, std::int16_t nop,
                                  std::int16_t nr, std::int16_t kr, float metric)
{
    return generatetdimmetrix_no_coord(list, MetrixInputs(drawing, surfaces), dimDist, nop, nr, kr, metric);
}

float generatetdimmetrix_no_coord(tdim_metrix_list& list, const MetrixInputs& inputs, float dimDist, std::int16_t nop,
                                  std::int16_t nr, std::int16_t kr, float metric)
{
    const std::span<const MetrixDrawingDim> drawing = inputs.drawing();
    // 2. The list has a fixed room; the caller issues the limit's message before it is full.
    // The entries before this one are final: the index takes them in (at every call, so that it
    // sees the list set back and other surface coordinates).
    const long me = ++list.ittrmetrix;
    indexFinishedEntries(list, inputs);
    list.ttrmextrix_nop[me] = nop;
    list.ttrmextrix_th[me] = nr;
    list.ttrmextrix_tk[me] = kr;
    list.ttrmextrix_metrix[me] = metric;
    auto result = [&](float m) {
        list.ttrmextrix_metrix[me] = m;
        return m;
    };

    // 3-5. Given, same pair in the drawing, same pair handled before.
    if (metric > kMetricGiven) return metric;
    if (const std::int16_t k = inputs.pair(nr, kr); k > 0 && drawing[k - 1].metrix > kMetricGiven)
        return result(drawing[k - 1].metrix);
    if (const long k = list.index.firstOfPair.find(pairKey(nr, kr)); k > 0 && list.ttrmextrix_metrix[k] > kMetricGiven)
        return result(list.ttrmextrix_metrix[k]);

    // 1. Span of the dimension; without coordinates there is nothing to compare.
    float left = 0.0f, right = 0.0f;
    if (!inputs.span(nr, kr, left, right)) return metric;

    // 6. Drawing dimensions touching the start surface, then the end surface (the references,
    // at most kMetrixRefMax of them).
    const std::span<const int> atStart = inputs.touching(nr), atEnd = inputs.touching(kr);
    const std::size_t refs = std::min(atStart.size() + atEnd.size(), std::size_t(kMetrixRefMax));
    if (refs == 0) return metric;

    // 8. Earlier technological dimensions of the same operation whose spans overlap, while the
    // comparison list has room: a candidate may not lie on or beyond the nearest of their lines
    // on either side (the least metric whose whole part is 0 or more, the greatest below).
    bool haveUp = false, haveDown = false;
    float upMin = 0.0f, downMax = 0.0f;
    if (const auto same = list.index.withMetric.find(nop); same != list.index.withMetric.end()) {
        std::size_t taken = 0;
        for (const tdim_metrix_list::Index::Taken& e : same->second) {
            if (!e.hasSpan) continue;
            if (e.cl <= right && left <= e.cr) {
                const float mt = list.ttrmextrix_metrix[e.entry];
                ++taken;
                if (std::trunc(mt) >= 0.0f) {
                    upMin = haveUp ? std::min(upMin, mt) : mt;
                    haveUp = true;
                } else {
                    downMax = haveDown ? std::max(downMax, mt) : mt;
                    haveDown = true;
                }
            }
            if (refs + taken >= std::size_t(kMetrixRefMax)) break;
        }
    }

    // 7, 9. The first candidate from the drawing references that does not run onto a line
    // already taken on its side. A reference with a surface without coordinate is none.
    for (std::size_t n = 0; n < refs; ++n) {
        const std::size_t k = std::size_t(n < atStart.size() ? atStart[n] : atEnd[n - atStart.size()]);
        float cl = 0.0f, cr = 0.0f;
        if (!inputs.drawingSpan(k, cl, cr)) continue;
        float delta = -dimDist;
        if (left <= cl && cr <= right)
            delta = dimDist;
        else if (cr <= left || cl >= right)
            delta = 0.0f;
        const float m = drawing[k].metrix;
        const float shifted = std::fabs(m + delta);
        const float v = m < 0.0f ? -shifted : shifted;
        if ((haveUp && v >= upMin) || (haveDown && v <= downMax)) continue;
        if (m >= kMetricReal) return result(v);
        return metric;
    }
    return metric;
}

}  // namespace core
