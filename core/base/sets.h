// core/base/sets.h: linear searches over lists of small integers used as sets.
//
// Positions are 1-based; 0 means absent. Only entries 1..n of a list take part; n <= 0 is an
// empty list. Lists are passed as spans whose element 0 is entry 1.
#pragma once

#include <cstdint>
#include <span>

#include "core/base/fixed_array.h"

namespace core {

inline constexpr long kSetScratchMax = 32000;

/// Scratch lists that callers fill to build a temporary list before searching it (module data
/// of the set searches; the searches themselves do not use them).
struct sets_scratch {
    FixedArray<std::int16_t, 1, kSetScratchMax> isinsettmparr{"isinsettmparr"};
    FixedArray<std::int16_t, 1, kSetScratchMax> isinsettmparr2{"isinsettmparr2"};
};

/// First position of the value in entries 1..n, 0 when absent.
std::int16_t isinset(std::int16_t value, std::span<const std::int16_t> list, std::int16_t n);
/// Last position of the value, 0 when absent.
std::int16_t isinsetback(std::int16_t value, std::span<const std::int16_t> list, std::int16_t n);
/// First position in a list of 32-bit values, 0 when absent.
std::int32_t isinset_int4(std::int32_t value, std::span<const std::int32_t> list, std::int32_t n);
/// First i with list1[i] == key1 and list2[i] == key2, 0 when absent.
std::int16_t isinset2keys(std::int16_t key1, std::int16_t key2, std::span<const std::int16_t> list1,
                          std::span<const std::int16_t> list2, std::int16_t n);
/// Position of the value's second occurrence, 0 when it occurs less than twice.
std::int16_t get2ndinset(std::int16_t value, std::span<const std::int16_t> list, std::int16_t n);
/// 0 when no value repeats; else, for the first i whose value occurs again later, the position
/// of that next occurrence.
std::int16_t issetisunic(std::span<const std::int16_t> list, std::int16_t n);

}  // namespace core
