// core/structure/ffvert.h: the tree walk over a list of dimensions (edges start -> end).
//
// The walk starts at the root (the start surface of the first dimension whose start is no
// dimension's end) and lists, surface by surface from a stack, every dimension that starts at
// a surface reached. The drawing-graph check and the ordering of the blank's lines use it.
#pragma once

#include <cstdint>
#include <span>

namespace core {

struct RunContext;

inline constexpr int kFfvertStackMax = 401;  ///< surfaces waiting on the walk's stack
inline constexpr int kFfvertListMax = 400;   ///< dimensions the walk lists

/// How a walk ended.
enum class FfvertEnd { done, stackFull, listFull };

struct FfvertResult {
    std::int16_t reached = 0;  ///< dimensions listed in `order`
    FfvertEnd end = FfvertEnd::done;
};

/// The walk over start[k], end[k] (k = 0..n-1): order[0..reached-1] receives the 1-based
/// numbers of the dimensions in walk order (order needs kFfvertListMax places). Stops at the
/// first overflow of the stack or the list.
FfvertResult ffvert_walk(std::span<const std::int16_t> start, std::span<const std::int16_t> end,
                         std::span<std::int16_t> order);

/// The walk with the run's overflow stop: its text on the report and E999, which ends the run.
std::int16_t ffvert(RunContext& ctx, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
                    std::span<std::int16_t> order);

}  // namespace core
