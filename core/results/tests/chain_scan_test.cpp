// The coefficients not 0 of a chain-matrix row as the block scan finds them, against a plain
// scan of every element.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/results/chain_scan.h"

namespace {

using Found = std::vector<std::pair<int, std::int16_t>>;

// The scan of the row's first n elements, with the row's whole length as its room or (wholeRow
// false) a room of n elements.
Found scanned(const std::vector<std::int16_t>& row, int n, bool wholeRow = true)
{
    Found f;
    const int room = wholeRow ? int(row.size()) : n;
    core::forEachNonZero(row.data(), n, room, [&](int j, std::int16_t c) { f.emplace_back(j, c); });
    return f;
}

Found plain(const std::vector<std::int16_t>& row, int n)
{
    Found f;
    for (int j = 1; j <= n; ++j)
        if (row[std::size_t(j - 1)] != 0) f.emplace_back(j, row[std::size_t(j - 1)]);
    return f;
}

// Members at the edges of the 64- and 16-element blocks and of the row, negative and extreme
// coefficients, for row lengths on and off the block sizes; an element past n is not taken,
// whether the room reaches past n or ends there.
TEST(ChainScan, MembersAtTheBlockEdgesAndTheRowsEnd)
{
    struct Case {
        std::vector<std::pair<int, std::int16_t>> set;  // 1-based places and coefficients
        int n;
    };
    const std::vector<Case> cases = {
        {{}, 400},
        {{{1, 1}}, 1},
        {{{1, -1}, {64, 1}, {65, -1}, {128, 1}, {129, 1}}, 400},
        {{{16, 2}, {17, -2}, {63, 1}, {80, 1}, {81, 1}}, 96},
        {{{399, 1}, {400, -1}}, 400},
        {{{385, 1}, {386, 1}, {400, 1}}, 399},  // the last one past n
        {{{8, 32767}, {9, -32768}, {256, 1}, {257, -1}}, 300},
        {{{70, 1}}, 70},
        {{{15, 1}, {16, 1}}, 15},
    };
    for (const Case& c : cases) {
        std::vector<std::int16_t> row(400, 0);
        for (const auto& [j, v] : c.set) row[std::size_t(j - 1)] = v;
        EXPECT_EQ(scanned(row, c.n), plain(row, c.n)) << "n " << c.n;
        EXPECT_EQ(scanned(row, c.n, false), plain(row, c.n)) << "n " << c.n << ", room n";
    }
    // Every element set: all of them, in order.
    const std::vector<std::int16_t> full(400, -3);
    for (const int n : {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 200, 395, 399, 400}) {
        EXPECT_EQ(scanned(full, n), plain(full, n)) << "n " << n;
        EXPECT_EQ(scanned(full, n, false), plain(full, n)) << "n " << n << ", room n";
    }
}

TEST(ChainScan, RandomSparseAndDenseRows)
{
    std::mt19937 gen(20261220);
    for (int round = 0; round < 500; ++round) {
        std::vector<std::int16_t> row(400, 0);
        const int density = 1 + round % 50;  // one element in `density` set
        for (auto& v : row)
            if (std::uniform_int_distribution<int>(0, density - 1)(gen) == 0)
                v = std::int16_t(std::uniform_int_distribution<int>(-3, 3)(gen));
        const int n = std::uniform_int_distribution<int>(0, 400)(gen);
        ASSERT_EQ(scanned(row, n), plain(row, n)) << "round " << round << " n " << n;
        ASSERT_EQ(scanned(row, n, false), plain(row, n)) << "round " << round << " n " << n << ", room n";
    }
}

}  // namespace
