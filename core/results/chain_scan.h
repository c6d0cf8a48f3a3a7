// core/results/chain_scan.h: the coefficients not 0 of a row of the chain matrix, found a block
// of the row at a time.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

/// Calls f(j, row[j - 1]) for every j = 1..n whose element is not 0, in order; `room` (n or
/// more) elements may be read from row. A chain has few members: 64 elements at a time are
/// passed over while all are 0, and in a block with members their places are taken from one
/// 64-bit mask of the comparisons with 0. The rest of the row is read 16 elements at a time
/// (the places past n masked off) while the room allows, then one element at a time.
template <class F>
[[gnu::always_inline]] inline void forEachNonZero(const std::int16_t* row, int n, int room, F&& f)
{
    int done = 0;  // elements of the row scanned
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The bits of 16 elements, one per element, set where it is not 0.
    auto bits16 = [&zero](__m128i lo, __m128i hi) {
        const __m128i z = _mm_packs_epi16(_mm_cmpeq_epi16(lo, zero), _mm_cmpeq_epi16(hi, zero));
        return std::uint64_t(unsigned(_mm_movemask_epi8(z)) ^ 0xFFFFu);
    };
    constexpr int kBlock = 64, kLanes = 8;
    for (; done + kBlock <= n; done += kBlock) {
        const std::int16_t* p = row + done;
        __m128i x[kBlock / kLanes];
        for (int i = 0; i < kBlock / kLanes; ++i) x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(x[0], x[1]), _mm_or_si128(x[2], x[3])),
                                         _mm_or_si128(_mm_or_si128(x[4], x[5]), _mm_or_si128(x[6], x[7])));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) continue;
        std::uint64_t bits =
            bits16(x[0], x[1]) | bits16(x[2], x[3]) << 16 | bits16(x[4], x[5]) << 32 | bits16(x[6], x[7]) << 48;
        for (; bits != 0; bits &= bits - 1) {
            const int e = std::countr_zero(bits);
            f(done + e + 1, p[e]);
        }
    }
    for (; done < n && done + 2 * kLanes <= room; done += 2 * kLanes) {
        const std::int16_t* p = row + done;
        std::uint64_t bits = bits16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + 1));
        if (n - done < 2 * kLanes) bits &= (std::uint64_t(1) << (n - done)) - 1;
        for (; bits != 0; bits &= bits - 1) {
            const int e = std::countr_zero(bits);
            f(done + e + 1, p[e]);
        }
    }
#else
    (void)room;
#endif
    for (int j = done + 1; j <= n; ++j)
        if (row[j - 1] != 0) f(j, row[j - 1]);
}

}  // namespace core
