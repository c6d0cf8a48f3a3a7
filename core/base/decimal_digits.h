// core/base/decimal_digits.h: the decimal digits of whole numbers, written two at a time from a
// table of the pairs "00" to "99" (the writers of report lines, result rows and graph files).
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace core {

/// "00" to "99": the two digits of 0..99, each pair at twice its value.
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

/// Writes the decimal digits of u backwards from `end` (at least one digit); returns the first.
[[gnu::always_inline]] inline char* digits_backwards(char* end, std::uint64_t u)
{
    char* p = end;
    while (u >= 100) {
        const auto pair = static_cast<std::size_t>(u % 100) * 2;
        u /= 100;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
    }
    if (u >= 10) {
        const auto pair = static_cast<std::size_t>(u) * 2;
        *--p = kDigitPairs[pair + 1];
        *--p = kDigitPairs[pair];
    } else {
        *--p = static_cast<char>('0' + u);
    }
    return p;
}

/// Writes the decimal text of v at p as std::to_chars writes it, in the room up to `last` (at
/// least 4 bytes, and enough for v); the end of what it wrote (p where the room was too small).
/// The numbers of rows, surfaces and stages lie mostly in 0..9999: those are written without
/// the general conversion.
[[gnu::always_inline]] inline char* put_decimal(char* p, char* last, long v)
{
    if (v >= 0 && v < 10000) {
        const auto u = unsigned(v);
        if (u < 10) {
            *p = char('0' + u);
            return p + 1;
        }
        if (u < 100) {
            std::memcpy(p, kDigitPairs + 2 * u, 2);
            return p + 2;
        }
        const unsigned hi = u / 100, lo = u % 100;
        if (u < 1000) {
            *p = char('0' + hi);
            std::memcpy(p + 1, kDigitPairs + 2 * lo, 2);
            return p + 3;
        }
        std::memcpy(p, kDigitPairs + 2 * hi, 2);
        std::memcpy(p + 2, kDigitPairs + 2 * lo, 2);
        return p + 4;
    }
    const auto [end, ec] = std::to_chars(p, last, v);
    return ec == std::errc() ? end : p;
}

}  // namespace core
