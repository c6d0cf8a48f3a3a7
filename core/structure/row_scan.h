// core/structure/row_scan.h: scans of the nearly empty rows of the chain and vertex matrices.
#pragma once

#include <cstdint>
#include <cstring>

namespace core {

/// The first b in from..to with row[b - 1] != 0 (row holds entries 1..to), or to + 1. Sixteen,
/// then four entries are read at a time while they are all zero.
inline int nextNonZero(const std::int16_t* row, int from, int to)
{
    int b = from;
    while (b <= to) {
        if (b + 15 <= to) {
            std::uint64_t w[4];
            std::memcpy(w, row + (b - 1), sizeof w);
            if ((w[0] | w[1] | w[2] | w[3]) == 0) {
                b += 16;
                continue;
            }
        }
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

/// The first i in from..to with a[i] == v (a FixedArray of 16-bit integers), 0 when none. Four
/// entries are compared at a time; an index beyond the array stops the run through the bounds
/// check, where an entry-by-entry scan would meet it (after every entry inside).
template <class A>
inline int firstIndexOf(const A& a, long from, long to, int v)
{
    if (from > to) return 0;
    if (from < A::lo) (void)a[from];  // stops the run
    const long inside = to < A::hi ? to : A::hi;
    const std::int16_t* p = a.data();  // p[i - lo] is a[i] for i in lo..hi
    if (v >= -32768 && v <= 32767) {
        const std::uint64_t pattern = 0x0001000100010001ULL * std::uint16_t(v);
        long i = from;
        for (; i + 3 <= inside; i += 4) {
            std::uint64_t four;
            std::memcpy(&four, p + (i - A::lo), sizeof four);
            const std::uint64_t x = four ^ pattern;  // a lane is zero where the entry is v
            if (((x - 0x0001000100010001ULL) & ~x & 0x8000800080008000ULL) != 0) break;
        }
        for (; i <= inside; ++i)
            if (p[i - A::lo] == v) return int(i);
    }
    for (long i = inside + 1; i <= to; ++i)
        if (a[i] == v) return int(i);
    return 0;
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
