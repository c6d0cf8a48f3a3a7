// core/structure/ffvert.cpp: the tree walk over a list of dimensions.
#include "core/structure/ffvert.h"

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
    // The root: start of the first dimension whose start is no dimension's end.
    std::int16_t root = 0;
    bool found = false;
    for (std::size_t k = 0; k < n && !found; ++k) {
        bool marked = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (start[k] == end[i]) {
                marked = true;
                break;
            }
        }
        if (!marked) {
            root = start[k];
            found = true;
        }
    }
    if (!found) return r;

    std::vector<std::int16_t> stack;
    stack.reserve(kFfvertStackMax);
    stack.push_back(root);
    while (!stack.empty()) {
        const std::int16_t v = stack.back();
        stack.pop_back();
        for (std::size_t k = 0; k < n; ++k) {
            if (start[k] != v) continue;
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
