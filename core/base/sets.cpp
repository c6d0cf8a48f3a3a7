// core/base/sets.cpp: linear searches over lists used as sets.
#include "core/base/sets.h"

#include <algorithm>

namespace core {
namespace {

// Entries that take part: 1..n, never beyond the list itself.
template <class T, class N>
long usable(std::span<const T> list, N n)
{
    // Stops a negative n before it is compared with the list size.
    if (n <= 0) return 0;
    return std::min<long>(static_cast<long>(n), static_cast<long>(list.size()));
}

}  // namespace

// Returns the loop index plus one, since positions count from 1.
std::int16_t isinset(std::int16_t value, std::span<const std::int16_t> list, std::int16_t n)
{
    const long m = usable(list, n);
    for (long i = 0; i < m; ++i)
        if (list[i] == value) return static_cast<std::int16_t>(i + 1);
    return 0;
}

std::int16_t isinsetback(std::int16_t value, std::span<const std::int16_t> list, std::int16_t n)
{
    // Counts down in 1-based positions, so i is returned unchanged and the entry is at i - 1.
    for (long i = usable(list, n); i >= 1; --i)
        if (list[i - 1] == value) return static_cast<std::int16_t>(i);
    return 0;
}

std::int32_t isinset_int4(std::int32_t value, std::span<const std::int32_t> list, std::int32_t n)
{
    const long m = usable(list, n);
    for (long i = 0; i < m; ++i)
        if (list[i] == value) return static_cast<std::int32_t>(i + 1);
    return 0;
}

std::int16_t isinset2keys(std::int16_t key1, std::int16_t key2, std::span<const std::int16_t> list1,
                          std::span<const std::int16_t> list2, std::int16_t n)
{
    // The shorter list limits the search, as both are read at the same index.
    const long m = std::min(usable(list1, n), usable(list2, n));
    for (long i = 0; i < m; ++i)
        if (list1[i] == key1 && list2[i] == key2) return static_cast<std::int16_t>(i + 1);
    return 0;
}

std::int16_t get2ndinset(std::int16_t value, std::span<const std::int16_t> list, std::int16_t n)
{
    const long m = usable(list, n);
    const std::int16_t first = isinset(value, list, static_cast<std::int16_t>(m));
    if (first == 0) return 0;
    // The 1-based position of the first hit is also the 0-based index of the entry after it. For 5
    // in {5, 7, 5}, first is 1, the scan starts at the 7 and returns 3.
    for (long i = first; i < m; ++i)
        if (list[i] == value) return static_cast<std::int16_t>(i + 1);
    return 0;
}

std::int16_t issetisunic(std::span<const std::int16_t> list, std::int16_t n)
{
    const long m = usable(list, n);
    // The earliest value that repeats decides, not the earliest repetition: {4, 9, 9, 4} gives 4,
    // not 3. Time grows with the square of the length.
    for (long i = 0; i < m; ++i)
        for (long j = i + 1; j < m; ++j)
            if (list[j] == list[i]) return static_cast<std::int16_t>(j + 1);
    return 0;
}

}  // namespace core
