// core/results/blank_trim.h: the texts of the result rows without their leading and trailing
// blanks (trim and trimr), found a word at a time. The rows' texts are short fields (most of 3
// to 16 bytes): a text of 4 to 16 bytes is read as two words that may overlap, without a loop.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace core::blank_trim {

inline constexpr std::uint64_t kBlanks8 = 0x2020202020202020ULL;
inline constexpr std::uint32_t kBlanks4 = 0x20202020u;

/// The bytes at p as a word (little-endian: the first byte lowest) with the blanks' bits taken
/// off: a byte not 0 is a byte that is not a blank.
[[gnu::always_inline]] inline std::uint64_t notBlank8(const char* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w ^ kBlanks8;
}
[[gnu::always_inline]] inline std::uint32_t notBlank4(const char* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w ^ kBlanks4;
}

/// The end of the text without its trailing blanks, for a text of 4 to 16 bytes: the last word
/// first, then the first one (which may overlap it: the bytes they share are blanks then).
template <class W>
[[gnu::always_inline]] inline std::size_t endOfShort(W first, W last, std::size_t n)
{
    constexpr std::size_t kBytes = sizeof(W);
    if (last != 0) return n - std::size_t(std::countl_zero(last)) / 8;
    if (first != 0) return kBytes - std::size_t(std::countl_zero(first)) / 8;
    return 0;
}

/// The start of the text without its leading blanks, for a text of 4 to 16 bytes with a byte
/// that is not a blank.
template <class W>
[[gnu::always_inline]] inline std::size_t startOfShort(W first, W last, std::size_t n)
{
    constexpr std::size_t kBytes = sizeof(W);
    if (first != 0) return std::size_t(std::countr_zero(first)) / 8;
    return n - kBytes + std::size_t(std::countr_zero(last)) / 8;
}

}  // namespace core::blank_trim

namespace core {

/// The text without its trailing blanks (trimr).
[[gnu::always_inline]] inline std::string_view trimRight(std::string_view s)
{
    using namespace blank_trim;
    std::size_t e = s.size();
    if constexpr (std::endian::native == std::endian::little) {
        const char* const p = s.data();
        if (e >= 8 && e <= 16) return std::string_view(p, endOfShort(notBlank8(p), notBlank8(p + e - 8), e));
        if (e >= 4 && e < 8) return std::string_view(p, endOfShort(notBlank4(p), notBlank4(p + e - 4), e));
        while (e >= 8) {
            // The last byte that is not a blank is the highest one that differs.
            if (const std::uint64_t x = notBlank8(p + e - 8); x != 0)
                return std::string_view(p, e - std::size_t(std::countl_zero(x)) / 8);
            e -= 8;
        }
    }
    while (e > 0 && s[e - 1] == ' ') --e;
    return std::string_view(s.data(), e);
}

/// The text without its leading and trailing blanks (trim). A text of blanks only gives the
/// empty text at its end.
[[gnu::always_inline]] inline std::string_view trimBoth(std::string_view s)
{
    using namespace blank_trim;
    const std::size_t n = s.size();
    const char* const p = s.data();
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 8 && n <= 16) {
            const std::uint64_t first = notBlank8(p), last = notBlank8(p + n - 8);
            if ((first | last) == 0) return std::string_view(p + n, 0);
            const std::size_t b = startOfShort(first, last, n);
            return std::string_view(p + b, endOfShort(first, last, n) - b);
        }
        if (n >= 4 && n < 8) {
            const std::uint32_t first = notBlank4(p), last = notBlank4(p + n - 4);
            if ((first | last) == 0) return std::string_view(p + n, 0);
            const std::size_t b = startOfShort(first, last, n);
            return std::string_view(p + b, endOfShort(first, last, n) - b);
        }
    }
    std::size_t b = 0;
    bool found = false;
    if constexpr (std::endian::native == std::endian::little) {
        while (n - b >= 8) {
            // The first byte that is not a blank is the lowest one that differs.
            if (const std::uint64_t x = notBlank8(p + b); x != 0) {
                b += std::size_t(std::countr_zero(x)) / 8;
                found = true;
                break;
            }
            b += 8;
        }
    }
    if (!found)
        while (b < n && p[b] == ' ') ++b;
    return trimRight(std::string_view(p + b, n - b));
}

}  // namespace core
