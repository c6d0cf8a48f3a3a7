// core/structure/row_scan.h: scans of the nearly empty rows of the chain and vertex matrices.
#pragma once

#include <cstdint>
#include <cstring>

namespace core {

/// The first b in from..to with row[b - 1] != 0 (row holds entries 1..to), or to + 1. Four
/// entries are read at a time while they are all zero.
inline int nextNonZero(const std::int16_t* row, int from, int to)
{
    int b = from;
    while (b <= to) {
        if (b + 3 <= to) {
            std::uint64_t four;
            std::memcpy(&four, row + (b - 1), sizeof four);
            if (four == 0) {
                b += 4;
                continue;
            }
        }
        if (row[b - 1] != 0) return b;
        ++b;
    }
    return to + 1;
}

/// Calls f(b, row[b - 1]) for every b in 1..n with row[b - 1] != 0, in ascending b.
template <class F>
inline void forEachNonZero(const std::int16_t* row, int n, F&& f)
{
    for (int b = nextNonZero(row, 1, n); b <= n; b = nextNonZero(row, b + 1, n)) f(b, int(row[b - 1]));
}

/// Calls f(j, m(i, j)) for every j in 1..n with m(i, j) != 0, in ascending j, over row i of a
/// matrix indexed from 1 (FixedArray2). Entries beyond the row stop the run at the first of them,
/// through the bounds check, as an entry-by-entry scan would.
template <class M, class F>
inline void forEachInRow(const M& m, long i, int n, F&& f)
{
    if (n < 1) return;
    const int inside = n < M::row_length ? n : int(M::row_length);
    forEachNonZero(m.row(i), inside, f);
    for (int j = inside + 1; j <= n; ++j)
        if (m(i, j) != 0) f(j, int(m(i, j)));
}

}  // namespace core
