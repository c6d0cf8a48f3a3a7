// core/structure/normend_rows.h: the reads of the chain matrix's rows and the set of surfaces
// that the preparation of the nominal calculation uses.
#pragma once

#include "core/structure/structure_blocks.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

/// Calls f(d) for every d in 1..n with row[d - 1] != 0, in increasing d (the row holds
/// `rowLength` >= n entries): a nearly empty row of the chain matrix is read 64 coefficients at a
/// time (their bits found at once where any is not zero), then 32, and what is left of it 16 at
/// a time as far as the row holds them.
template <class F>
void forEachMember(const std::int16_t* row, int n, int rowLength, F&& f)
{
    int b = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // A bit for each of 16 coefficients from p that is not zero (packing with saturation keeps a
    // coefficient other than zero other than zero).
    auto nonZeros = [&](const __m128i* p) {
        const __m128i packed = _mm_packs_epi16(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
        return ~std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(packed, zero))) & 0xFFFFu;
    };
    auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)); };
    auto allZero = [&](__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) == 0xFFFF; };
    // The 32 coefficients from `at`.
    auto scan32 = [&](int at) {
        if (allZero(_mm_or_si128(_mm_or_si128(load(at), load(at + 8)), _mm_or_si128(load(at + 16), load(at + 24)))))
            return;
        const auto* p = reinterpret_cast<const __m128i*>(row + at);
        for (std::uint32_t bits = nonZeros(p) | (nonZeros(p + 2) << 16); bits != 0; bits &= bits - 1)
            f(at + std::countr_zero(bits) + 1);
    };
    for (; b + 64 <= n; b += 64) {
        const __m128i v0 = load(b), v1 = load(b + 8), v2 = load(b + 16), v3 = load(b + 24);
        const __m128i v4 = load(b + 32), v5 = load(b + 40), v6 = load(b + 48), v7 = load(b + 56);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3)),
                                         _mm_or_si128(_mm_or_si128(v4, v5), _mm_or_si128(v6, v7)));
        if (allZero(any)) continue;
        // A bit for each of the 64 coefficients that is not zero, from the coefficients loaded.
        auto bits16 = [&](__m128i lo, __m128i hi) {
            return std::uint64_t(~std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_packs_epi16(lo, hi), zero))) &
                                 0xFFFFu);
        };
        for (std::uint64_t bits = bits16(v0, v1) | bits16(v2, v3) << 16 | bits16(v4, v5) << 32 | bits16(v6, v7) << 48;
             bits != 0; bits &= bits - 1)
            f(b + std::countr_zero(bits) + 1);
    }
    for (; b + 32 <= n; b += 32) scan32(b);
    for (; b < n && b + 16 <= rowLength; b += 16) {
        std::uint32_t bits = nonZeros(reinterpret_cast<const __m128i*>(row + b));
        if (n - b < 16) bits &= (std::uint32_t{1} << (n - b)) - 1;  // the entries past n are not asked
        for (; bits != 0; bits &= bits - 1) f(b + std::countr_zero(bits) + 1);
    }
#else
    (void)rowLength;
#endif
    for (; b < n; ++b)
        if (row[b] != 0) f(b + 1);
}

/// A set of 16-bit surface numbers, for the few hundred surfaces of one calculation: open
/// addressing in a small table instead of a flag for each of the 65536 numbers.
class SurfaceFlags {
public:
    bool has(std::uint16_t surface) const { return keys_[find(surface)] == std::int32_t(surface); }
    void set(std::uint16_t surface) { keys_[find(surface)] = surface; }

private:
    static constexpr std::size_t kSlots = 1024;  ///< above twice the dimensions a calculation holds
    std::size_t find(std::uint16_t surface) const
    {
        std::size_t i = (std::size_t(surface) * 40503u) & (kSlots - 1);
        while (keys_[i] >= 0 && keys_[i] != std::int32_t(surface)) i = (i + 1) & (kSlots - 1);
        return i;
    }
    std::array<std::int32_t, kSlots> keys_ = filled();
    static constexpr std::array<std::int32_t, kSlots> filled()
    {
        std::array<std::int32_t, kSlots> a{};
        for (auto& k : a) k = -1;
        return a;
    }
    static_assert(kSlots >= 2 * std::size_t(kMaxChainLinks), "the table never fills");
};

}  // namespace core
