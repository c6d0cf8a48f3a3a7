// core/results/tdim_metrix.cpp: metrics of technological dimensions without coordinates.
#include "core/results/tdim_metrix.h"

#include <cmath>
#include <algorithm>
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

struct Compare {
    float cl, cr, metrix, delta;
};

std::uint32_t pairKey(std::int16_t a, std::int16_t b)
{
    const auto lo = static_cast<std::uint16_t>(std::min(a, b)), hi = static_cast<std::uint16_t>(std::max(a, b));
    return std::uint32_t(lo) << 16 | hi;
}

/// Brings the index up to the entries before the newest one (their metrics are final).
void indexFinishedEntries(tdim_metrix_list& list)
{
    tdim_metrix_list::Index& x = list.index;
    const long finished = list.ittrmetrix - 1;
    if (x.entries > finished) x = {};
    for (long k = x.entries + 1; k <= finished; ++k) {
        x.firstOfPair.try_emplace(pairKey(list.ttrmextrix_th[k], list.ttrmextrix_tk[k]), k);
        if (list.ttrmextrix_metrix[k] > kMetricGiven) x.withMetric[list.ttrmextrix_nop[k]].push_back(k);
    }
    x.entries = finished;
}

}  // namespace

MetrixInputs::MetrixInputs(std::span<const MetrixDrawingDim> drawing, std::span<const MetrixSurface> surfaces)
    : drawing_(drawing.begin(), drawing.end())
{
    for (std::size_t k = 0; k < drawing_.size(); ++k) {
        const MetrixDrawingDim& d = drawing_[k];
        firstOfPair_.try_emplace(pairKey(d.nr, d.kr), std::int16_t(k + 1));
        touching_[d.nr].push_back(int(k));
        if (d.kr != d.nr) touching_[d.kr].push_back(int(k));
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
}

std::int16_t MetrixInputs::pair(std::int16_t a, std::int16_t b) const
{
    const auto at = firstOfPair_.find(pairKey(a, b));
    return at == firstOfPair_.end() ? 0 : at->second;
}

std::span<const int> MetrixInputs::touching(std::int16_t s) const
{
    const auto at = touching_.find(s);
    return at == touching_.end() ? std::span<const int>() : std::span<const int>(at->second);
}

std::optional<float> MetrixInputs::coord(std::int16_t s) const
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
    // sees the list set back).
    const long me = ++list.ittrmetrix;
    indexFinishedEntries(list);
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
    if (const auto at = list.index.firstOfPair.find(pairKey(nr, kr)); at != list.index.firstOfPair.end()) {
        if (const long k = at->second; list.ttrmextrix_metrix[k] > kMetricGiven)
            return result(list.ttrmextrix_metrix[k]);
    }

    // 1. Span of the dimension; without coordinates there is nothing to compare.
    const std::optional<float> cn = inputs.coord(nr), ck = inputs.coord(kr);
    if (!cn || !ck) return metric;
    const float left = std::min(*cn, *ck), right = std::max(*cn, *ck);

    // 6. Drawing dimensions touching the start surface, then the end surface.
    std::vector<MetrixDrawingDim> refs;
    for (std::int16_t s : {nr, kr})
        for (const int k : inputs.touching(s)) {
            if (refs.size() >= std::size_t(kMetrixRefMax)) break;
            refs.push_back(drawing[std::size_t(k)]);
        }
    if (refs.empty()) return metric;

    // 7. Candidates from the drawing references.
    std::vector<std::optional<Compare>> cands;
    for (const MetrixDrawingDim& d : refs) {
        const std::optional<float> a = inputs.coord(d.nr), b = inputs.coord(d.kr);
        if (!a || !b) {
            cands.push_back(std::nullopt);
            continue;
        }
        const float cl = std::min(*a, *b), cr = std::max(*a, *b);
        float delta = -dimDist;
        if (left <= cl && cr <= right)
            delta = dimDist;
        else if (cr <= left || cl >= right)
            delta = 0.0f;
        cands.push_back(Compare{cl, cr, d.metrix, delta});
    }

    // 8. Earlier technological dimensions of the same operation whose spans overlap.
    std::vector<float> taken;
    static const std::vector<long> kNone;
    const auto same = list.index.withMetric.find(nop);
    for (const long j : same == list.index.withMetric.end() ? kNone : same->second) {
        const std::optional<float> a = inputs.coord(list.ttrmextrix_th[j]), b = inputs.coord(list.ttrmextrix_tk[j]);
        if (!a || !b) continue;
        const float cl = std::min(*a, *b), cr = std::max(*a, *b);
        if (cl <= right && left <= cr) taken.push_back(list.ttrmextrix_metrix[j]);
        if (cands.size() + taken.size() >= std::size_t(kMetrixRefMax)) break;
    }

    // 9. The first candidate that does not run onto a line already taken on its side.
    for (const std::optional<Compare>& c : cands) {
        if (!c) continue;
        const float shifted = std::fabs(c->metrix + c->delta);
        const float v = c->metrix < 0.0f ? -shifted : shifted;
        bool collides = false;
        for (float mt : taken) {
            const float whole = std::trunc(mt);
            if ((whole >= 0.0f && v >= mt) || (whole < 0.0f && v <= mt)) collides = true;
        }
        if (collides) continue;
        if (c->metrix >= kMetricReal) return result(v);
        return metric;
    }
    return metric;
}

}  // namespace core
