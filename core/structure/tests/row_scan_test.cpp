// core/structure/tests/row_scan_test.cpp: the word-at-a-time scans of the matrix rows and
// surface lists against an entry-by-entry scan, on rows that put their entries on every side of
// the word boundaries.
#include "core/base/fixed_array.h"
#include "core/structure/row_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace core {
namespace {

TEST(RowScan, NonZeroEntriesAsAnEntryByEntryScanFindsThem)
{
    std::mt19937 rng(1959);
    for (int round = 0; round < 2000; ++round) {
        const int n = int(rng() % 70);
        std::vector<std::int16_t> row(std::size_t(n) + 3, 0);
        // Sparse rows, now and then a dense one; values of either sign, -1 and the extremes.
        const int density = round % 9 == 0 ? 60 : 4;
        const std::int16_t values[] = {1, -1, 2, -32768, 32767, 255, 256, -256};
        for (int b = 0; b < n; ++b)
            if (int(rng() % 100) < density) row[std::size_t(b)] = values[rng() % 8];
        row[std::size_t(n)] = 7;  // beyond the row: never reported
        std::vector<std::pair<int, int>> expected, found;
        for (int b = 1; b <= n; ++b)
            if (row[std::size_t(b - 1)] != 0) expected.push_back({b, row[std::size_t(b - 1)]});
        forEachNonZero(row.data(), n, [&](int b, int v) { found.push_back({b, v}); });
        ASSERT_EQ(found, expected) << "round " << round;
        const int from = n > 0 ? 1 + int(rng() % std::size_t(n)) : 1;
        int first = n + 1;
        for (int b = from; b <= n && first > n; ++b)
            if (row[std::size_t(b - 1)] != 0) first = b;
        ASSERT_EQ(nextNonZero(row.data(), from, n), first) << "round " << round;
    }
}

TEST(RowScan, FirstIndexOfAValueAsAnEntryByEntryScanFindsIt)
{
    std::mt19937 rng(2059);
    FixedArray<std::int16_t, 1, 60> a{"a"};
    FixedArray<std::int16_t, 0, 40> z{"z"};
    // Values whose lanes look alike in a word: v and v + 1, 0 and -1, the extremes.
    const int values[] = {0, 1, -1, 2, 255, 256, -32768, 32767, 40000, -40000};
    for (int round = 0; round < 3000; ++round) {
        for (long i = 1; i <= 60; ++i) a[i] = std::int16_t(values[rng() % 8]);
        for (long i = 0; i <= 40; ++i) z[i] = std::int16_t(values[rng() % 8]);
        const int v = values[rng() % std::size(values)];
        const long from = 1 + long(rng() % 60), to = long(rng() % 61);
        int expected = 0;
        for (long i = from; i <= to && expected == 0; ++i)
            if (a[i] == v) expected = int(i);
        ASSERT_EQ(firstIndexOf(a, from, to, v), expected) << "round " << round;
        // From index 0 as well (the first index found there is 0, as "none" is).
        const long zf = long(rng() % 41), zt = long(rng() % 41);
        expected = 0;
        for (long i = zf; i <= zt; ++i)
            if (z[i] == v) {
                expected = int(i);
                break;
            }
        ASSERT_EQ(firstIndexOf(z, zf, zt, v), expected) << "round " << round;
    }
}

TEST(RowScan, AValueFoundBeforeTheEndOfTheArrayNeedsNoEntryBeyondIt)
{
    FixedArray<std::int16_t, 1, 10> a{"a"};
    a[9] = 5;
    EXPECT_EQ(firstIndexOf(a, 1, 9, 5), 9);
    EXPECT_EQ(firstIndexOf(a, 1, 10, 6), 0);
    EXPECT_EQ(firstIndexOf(a, 4, 3, 0), 0);  // an empty range
}

}  // namespace
}  // namespace core
