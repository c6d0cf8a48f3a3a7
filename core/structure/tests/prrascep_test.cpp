// core/structure/tests/prrascep_test.cpp: the load of the kept chain rows into the chain matrix,
// over many random rows, against a plain load written out entry by entry.
#include "core/structure/prrascep.h"
#include "second_half_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace core {
namespace {

using test::Fixture2;

/// The chain matrix rows 1..400, columns 1..400, as plain numbers.
std::vector<std::vector<int>> matrixOf(const StructureContext& ctx)
{
    std::vector<std::vector<int>> m(400, std::vector<int>(400));
    for (int r = 1; r <= 400; ++r)
        for (int c = 1; c <= 400; ++c) m[std::size_t(r - 1)][std::size_t(c - 1)] = ctx.tmr03.tmr(r, c);
    return m;
}

// loadtmr against the load entry by entry: every held row cleared over 1..it and its entries
// within 1..it written (negated where the closing link is not negative), rows beyond the held
// ones negated as they stand, the columns beyond `it` left alone; and the rows it keeps for
// chainLinks, the nonzero entries of the rows it wrote in ascending columns. Several loads of
// one context, of growing and shrinking sizes, so that rows kept by an earlier, larger load
// cannot show through a later one. Rows list their columns in any order, some beyond `it`
// (the work row beyond the dimensions), and a few list a column twice (the later entry wins).
TEST(Loadtmr, SameMatrixAndKeptRowsAsALoadEntryByEntry)
{
    std::mt19937 rng(20261220);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Fixture2 f;
    StructureContext& ctx = *f.ctx;
    for (int round = 0; round < 40; ++round) {
        const int it = round % 9 == 0 ? 400 : pick(1, 120);
        // Fewer rows than dimensions in some rounds: the rows beyond are negated, nothing is kept.
        const int chains = round % 5 == 4 ? pick(0, it - 1) : it + pick(0, 3);
        // What the matrix held before: some entries, inside the rows and beyond the dimensions.
        for (int k = pick(0, 300); k > 0; --k) ctx.tmr03.tmr(pick(1, 400), pick(1, 400)) = i16(pick(-3, 3));
        for (int r = 1; r <= 400; ++r) ctx.tmr02.znakkznom[r] = i16(pick(0, 1) == 0 ? -1 : 1);
        HeldChainRows& rows = ctx.tmr_rows;
        rows.clear();
        for (int r = 1; r <= chains; ++r) {
            std::vector<int> cols;
            for (int k = pick(0, round % 9 == 0 ? 60 : 12); k > 0; --k) cols.push_back(pick(1, it));
            if (pick(0, 3) == 0) cols.push_back(pick(std::min(it + 1, 400), 400));
            std::sort(cols.begin(), cols.end());
            cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
            if (!cols.empty() && pick(0, 9) == 0) cols.push_back(cols[std::size_t(pick(0, int(cols.size()) - 1))]);
            std::shuffle(cols.begin(), cols.end(), rng);
            for (const int c : cols) {
                rows.columns.push_back(i16(c));
                rows.coefs.push_back(i16(pick(0, 1) == 0 ? -pick(1, 3) : pick(1, 3)));
            }
            rows.ends.push_back(std::int32_t(rows.columns.size()));
        }
        ctx.tmr_rows_held = true;
        ctx.ttr.it = i16(it);

        std::vector<std::vector<int>> expected = matrixOf(ctx);
        for (int r = 1; r <= it; ++r) {
            std::vector<int>& row = expected[std::size_t(r - 1)];
            const int sign = ctx.tmr02.znakkznom[r] >= 0 ? -1 : 1;
            if (r > chains) {
                for (int c = 1; c <= it; ++c) row[std::size_t(c - 1)] *= sign;
                continue;
            }
            std::fill_n(row.begin(), it, 0);
            for (std::size_t e = rows.begin(std::size_t(r)); e < rows.end(std::size_t(r)); ++e)
                if (rows.columns[e] <= it) row[std::size_t(rows.columns[e] - 1)] = sign * rows.coefs[e];
        }
        const HeldChainRows heldBefore = rows;

        loadtmr(ctx);
        ASSERT_EQ(matrixOf(ctx), expected) << round;
        ASSERT_FALSE(ctx.tmr_rows_held) << round;
        ASSERT_EQ(ctx.tmr_loaded_held, chains >= it) << round;
        if (chains < it) continue;
        ASSERT_EQ(ctx.tmr_loaded_it, it) << round;
        HeldChainRows scanned;
        for (int r = 1; r <= it; ++r) {
            for (int c = 1; c <= it; ++c)
                if (const int v = expected[std::size_t(r - 1)][std::size_t(c - 1)]; v != 0) {
                    scanned.columns.push_back(i16(c));
                    scanned.coefs.push_back(i16(v));
                }
            scanned.ends.push_back(std::int32_t(scanned.columns.size()));
        }
        ASSERT_EQ(ctx.tmr_loaded, scanned) << round << " (" << heldBefore.columns.size() << " kept entries)";
        ASSERT_EQ(loadedChainRows(ctx, it), &ctx.tmr_loaded) << round;
    }
}

}  // namespace
}  // namespace core
