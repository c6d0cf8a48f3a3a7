// core/results/chain_rows.h: the members of every chain of the chain matrix, found by one scan of
// its rows and kept for the steps of a pass that read them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/results/chain_scan.h"
#include "core/structure/structure_blocks.h"

namespace core {

/// A member of a chain: the technological dimension j and its coefficient (not 0).
struct ChainMember {
    std::int16_t j = 0;
    std::int16_t coef = 0;
};

/// The members of the chains 1..it of the chain matrix, each chain's technological dimensions
/// j = 1..it with a coefficient not 0 in order of j, from one scan of the rows (forEachNonZero).
///
/// What keeps it valid: loadtmr is the one writer of the matrix and runs once in a pass, before
/// prdop. prdop makes the index at its start; the steps after it in the pass (the nominals, the
/// control cards) write no coefficient, and printrez, the last reader of the pass, forgets it at
/// its end. A reader that finds it not held for its count of technological dimensions scans the
/// matrix itself. A matrix wider than its rows (it above 400) is not indexed.
class ChainRows {
public:
    using Matrix = decltype(eq_tmr03::tmr);
    static constexpr int kRows = int(Matrix::row_length);

    /// Makes the index of `m` for it technological dimensions (not held when it passes kRows).
    void make(const Matrix& m, int it)
    {
        held_ = false;
        offsets_.clear();
        members_.clear();
        if (it > kRows) return;
        it_ = it;
        const int n = it < 0 ? 0 : it;
        offsets_.reserve(std::size_t(n) + 1);
        offsets_.push_back(0);
        for (int k = 1; k <= n; ++k) {
            forEachNonZero(m.row(k), n, kRows, [this](int j, std::int16_t c) {
                members_.push_back(ChainMember{std::int16_t(j), c});
            });
            offsets_.push_back(std::uint32_t(members_.size()));
        }
        held_ = true;
    }
    /// The index is dropped: a reader scans the matrix until it is made again.
    void forget() { held_ = false; }
    /// True when made for it technological dimensions and not forgotten since.
    bool holds(int it) const { return held_ && it_ == it; }
    /// The members of chain k, 1 <= k <= it (of an index held).
    std::span<const ChainMember> of(int k) const
    {
        return {members_.data() + offsets_[std::size_t(k - 1)], members_.data() + offsets_[std::size_t(k)]};
    }

private:
    bool held_ = false;
    int it_ = 0;
    std::vector<std::uint32_t> offsets_;  ///< chain k's members: [offsets_[k-1], offsets_[k])
    std::vector<ChainMember> members_;
};

}  // namespace core
