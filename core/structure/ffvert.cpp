// core/structure/ffvert.cpp: the tree walk over a list of dimensions.
#include "core/structure/ffvert.h"

#include <algorithm>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"

namespace core {

FfvertResult ffvert_walk(std::span<const std::int16_t> start, std::span<const std::int16_t> end,
                         std::span<std::int16_t> order)
{
    FfvertResult r;
    const std::size_t n = start.size();
    if (n == 0) return r;
    // The dimensions by start surface, each surface's in ascending number (a counting sort over
    // the surfaces lo..hi that start a dimension), and which of those surfaces end one: the
    // walk reads the dimensions of a surface from there instead of scanning the whole list.
    const auto [lo, hi] = std::minmax_element(start.begin(), start.end());
    const int first = *lo;
    const auto range = std::size_t(*hi - first + 1);
    std::vector<int> from(range + 1, 0);
    std::vector<char> isEnd(range, 0);
    for (std::size_t k = 0; k < n; ++k) ++from[std::size_t(start[k] - first) + 1];
    for (std::size_t v = 0; v < range; ++v) from[v + 1] += from[v];
    std::vector<int> byStart(n);
    {
        std::vector<int> fill(from.begin(), from.end() - 1);
        for (std::size_t k = 0; k < n; ++k) byStart[std::size_t(fill[std::size_t(start[k] - first)]++)] = int(k);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int v = end[i] - first;
        if (v >= 0 && std::size_t(v) < range) isEnd[std::size_t(v)] = 1;
    }
    // The root: start of the first dimension whose start is no dimension's end.
    std::size_t k0 = 0;
    while (k0 < n && isEnd[std::size_t(start[k0] - first)]) ++k0;
    if (k0 == n) return r;
    const std::int16_t root = start[k0];

    std::vector<std::int16_t> stack;
    stack.reserve(kFfvertStackMax);
    stack.push_back(root);
    while (!stack.empty()) {
        const int v = stack.back() - first;
        stack.pop_back();
        if (v < 0 || std::size_t(v) >= range) continue;  // starts no dimension
        for (int m = from[std::size_t(v)]; m < from[std::size_t(v) + 1]; ++m) {
            const auto k = std::size_t(byStart[std::size_t(m)]);
            if (static_cast<int>(stack.size()) >= kFfvertStackMax) {
                r.end = FfvertEnd::stackFull;
                return r;
            }
            if (r.reached >= kFfvertListMax || static_cast<std::size_t>(r.reached) >= order.size()) {
                r.end = FfvertEnd::listFull;
                return r;
            }
            stack.push_back(end[k]);
            order[static_cast<std::size_t>(r.reached)] = static_cast<std::int16_t>(k + 1);
            ++r.reached;
        }
    }
    return r;
}

std::int16_t ffvert(RunContext& ctx, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
                    std::span<std::int16_t> order)
{
    const FfvertResult r = ffvert_walk(start, end, order);
    if (r.end == FfvertEnd::stackFull) {
        fatalmsg1(ctx, cp866(" SORT_M: Переполнение массива VER(TVERs) в FFVERT!"));
        errout(ctx, "E999");
    } else if (r.end == FfvertEnd::listFull) {
        fatalmsg1(ctx, cp866(" SORT_M: Переполнение массива MyINDEX(ITs) в FFVERT!"));
        errout(ctx, "E999");
    }
    return r.reached;
}

}  // namespace core
