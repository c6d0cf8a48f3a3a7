// core/base/fixed_text.h: fixed-length, blank-padded CP866 byte texts of the core.
//
// The core's texts have a declared length: a longer value is cut, a shorter one padded with
// blanks. They are held in std::string as bytes (code page 866); lengths count bytes.
//
// "Blank" here means the space character ' ' only: a tab, CR or LF is text like any other
// byte, as in the core's fixed-length records. The trims return views into the given text,
// so a trimmed temporary must be copied (std::string(trim(...))) before the statement ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

/// The text cut or blank-padded to exactly n bytes.
inline std::string fit(std::string_view s, std::size_t n)
{
    // One allocation: the blanks first, then the kept bytes over them.
    std::string r(n, ' ');
    s.copy(r.data(), n);
    return r;
}

/// memcpy(to, from, n) for a text of at most 8, 16 or 32 bytes (to and from do not overlap): at
/// most two overlapping moves, without a call. (Each takes only the cases of its bound: a field
/// whose width is known to be small costs no test of the larger sizes.)
[[gnu::always_inline]] inline void copy_upto8(char* to, const char* from, std::size_t n)
{
    if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}
[[gnu::always_inline]] inline void copy_upto16(char* to, const char* from, std::size_t n)
{
    if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        copy_upto8(to, from, n);
    }
}
[[gnu::always_inline]] inline void copy_upto32(char* to, const char* from, std::size_t n)
{
    if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else {
        copy_upto16(to, from, n);
    }
}

/// memcpy(to, from, n) for the short texts of fields and records (to and from do not overlap):
/// up to 32 bytes in at most two overlapping moves, without a call; more through memcpy.
[[gnu::always_inline]] inline void copy_short(char* to, const char* from, std::size_t n)
{
    if (n > 32) {
        std::memcpy(to, from, n);
        return;
    }
    copy_upto32(to, from, n);
}

/// dst := fit(s, n), in dst's own buffer (s must not be dst's text). Inline at every call: the
/// readers fit a few short texts at every line, mostly over texts of that size already.
[[gnu::always_inline]] inline void assign_fit(std::string& dst, std::string_view s, std::size_t n)
{
    if (dst.size() != n) dst.resize(n);
    const std::size_t k = s.size() < n ? s.size() : n;
    copy_short(dst.data(), s.data(), k);
    if (n - k > 16)
        std::memset(dst.data() + k, ' ', n - k);
    else
        for (std::size_t i = k; i < n; ++i) dst[i] = ' ';
}

/// A text of n blanks.
inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

/// The text without its trailing blanks (right trim).
inline std::string_view trimr(std::string_view s)
{
    std::size_t n = s.size();
    // Eight blanks at a time: the core's texts are mostly padding (a format text is padded to
    // 1320 bytes, and trimmed at every write). In the last eight bytes that are not all blanks,
    // the blanks at their end are counted at once: in the word read little-endian they are
    // the high bytes, zero once the blanks are taken out.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    while (n >= 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + n - 8, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (const std::uint64_t kept = word ^ kEightBlanks; kept != 0)
            return std::string_view(s.data(), n - static_cast<std::size_t>(__builtin_clzll(kept) / 8));
#else
        if (word != kEightBlanks) break;
#endif
        n -= 8;
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

/// The text without its leading blanks (left trim).
inline std::string_view triml(std::string_view s)
{
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

/// The text without its leading and trailing blanks.
inline std::string_view trim(std::string_view s) { return triml(trimr(s)); }

/// True when the text holds only blanks (or nothing).
inline bool is_blank(std::string_view s) { return trimr(s).empty(); }

}  // namespace core
