// core/results/dim_line_values.h: a dimension-file line of the result rows written from all its
// values at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/base/decimal_digits.h"
#include "core/base/fixed_text.h"
#include "core/results/blank_trim.h"
#include "core/results/dim_line.h"

namespace core {

/// A quoted value of a dimension-file line, as DimLine::quoted writes it (the caller writes its
/// double quotes): the text without its leading and trailing blanks, at most 98 characters.
struct DimQuoted {
    std::string_view text;
};

[[gnu::always_inline]] inline DimQuoted dim_quoted(std::string_view value)
{
    const std::string_view t = trimBoth(value);
    return DimQuoted{std::string_view(t.data(), std::min<std::size_t>(t.size(), 98))};
}

namespace dim_line_values {

/// The most put_decimal writes.
inline constexpr std::size_t kNumberMost = 20;

template <std::size_t N>
constexpr std::size_t mostOf(const char (&)[N])
{
    return N - 1;
}
template <class I>
requires std::is_integral_v<I>
constexpr std::size_t mostOf(I) { return kNumberMost; }
inline std::size_t mostOf(std::string_view t) { return t.size(); }
inline std::size_t mostOf(const DimQuoted& q) { return q.text.size(); }

// The values written through a cursor of the caller's (in a register: the bytes written through
// it cannot be taken to change it) into room known to hold them.
template <std::size_t N>
[[gnu::always_inline]] inline void putFitting(char*& p, const char (&t)[N])
{
    std::memcpy(p, t, N - 1);
    p += N - 1;
}
template <class I>
requires std::is_integral_v<I>
[[gnu::always_inline]] inline void putFitting(char*& p, I value)
{
    long v = long(value);
    // As DimLine::number writes it: a negative number of the lines' sizes (the operations of
    // control cards, the marks of numbers not given) as the sign and the digits of its
    // magnitude, and five digits without the general conversion.
    if (v < 0 && v > -100000) {
        *p++ = '-';
        v = -v;
    }
    if (v >= 10000 && v < 100000) {
        const auto u = unsigned(v), low = u % 10000;
        *p = char('0' + u / 10000);
        std::memcpy(p + 1, kDigitPairs + 2 * (low / 100), 2);
        std::memcpy(p + 3, kDigitPairs + 2 * (low % 100), 2);
        p += 5;
        return;
    }
    p = put_decimal(p, p + kNumberMost, v);
}
[[gnu::always_inline]] inline void putFitting(char*& p, std::string_view t)
{
    copy_short(p, t.data(), t.size());
    p += t.size();
}
[[gnu::always_inline]] inline void putFitting(char*& p, const DimQuoted& q) { putFitting(p, q.text); }

template <std::size_t N>
void putChecked(DimLine& l, const char (&t)[N])
{
    l.put(t);
}
template <class I>
requires std::is_integral_v<I>
void putChecked(DimLine& l, I value) { l.number(long(value)); }
inline void putChecked(DimLine& l, std::string_view t) { l.text(t); }
inline void putChecked(DimLine& l, const DimQuoted& q) { l.quotedTrimmed(q.text); }

}  // namespace dim_line_values

/// The line of the values into `s` (its capacity kept), as a DimLine on `buffer` writes them
/// one after the other: a constant piece as put(), an integer as number(), a text as text(), a
/// DimQuoted as quotedTrimmed(), then finish(). When the most the values can take (the pieces'
/// lengths, 20 characters a number, the texts' sizes) fits the buffer, they are written without
/// a check of the room for each; else by a DimLine, each cut at the buffer's end.
template <class... V>
[[gnu::always_inline]] inline void write_dim_line(std::string& s, DimLine::Buffer& buffer, const V&... v)
{
    using namespace dim_line_values;
    const std::size_t most = (std::size_t(0) + ... + mostOf(v));
    if (most > DimLine::kRoom) [[unlikely]] {
        DimLine l(s, buffer);
        (putChecked(l, v), ...);
        l.finish();
        return;
    }
    char* p = buffer;
    (putFitting(p, v), ...);
    // The line's first bytes up to its length, as DimLine::finish keeps them.
    const std::size_t n = std::min(std::size_t(p - buffer), save_bien_for_import::kDimLineLen);
    if (s.capacity() >= n)
        s.assign(buffer, n);
    else
        // A text made at its length at once (an assignment would grow the old one first).
        s = std::string(buffer, n);
}

}  // namespace core
