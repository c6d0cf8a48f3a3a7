// core/results/dim_line.h: the writer of a dimension-file line of the result rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/base/com_ttr.h"
#include "core/base/decimal_digits.h"
#include "core/base/fixed_text.h"
#include "core/results/blank_trim.h"

namespace core {

/// A dimension-file line: "(", the field pairs ("KEY" . value), ")", at most the line's length
/// (what runs past it is cut). The caller writes the line's constant pieces (the keys with what
/// stands between a value and the next) and its values one after the other into a buffer with
/// room for the longest line the fields can make, and finish() gives the text the line's first
/// bytes up to its length: what the pairs written one by one, each cut at the line's end, give.
/// No blank padding: the one reader, the writer of the dimension file, takes the line without
/// its trailing blanks. The text's capacity is kept (a later pass writes the same lines again).
///
/// The buffer is the caller's (a DimLine::Buffer beside it), not the writer's own: the writer is
/// then a cursor and an end the compiler keeps in registers, which the bytes written through the
/// cursor cannot be taken to change.
class DimLine {
public:
    /// The buffer: twice the line's length, more than the fields of a line can fill (six texts
    /// of at most 98 characters, numbers of at most 20, and the constant pieces); a piece past
    /// it is cut there all the same.
    static constexpr std::size_t kRoom = 2 * save_bien_for_import::kDimLineLen;
    using Buffer = char[kRoom];

    DimLine(std::string& s, Buffer& buffer) : s_(s), begin_(buffer), p_(buffer), end_(buffer + kRoom) {}
    /// A constant piece (copied as a constant).
    template <std::size_t N>
    [[gnu::always_inline]] void put(const char (&t)[N])
    {
        constexpr std::size_t k = N - 1;
        if (k > std::size_t(end_ - p_)) [[unlikely]]
            return cut(std::string_view(t, k));
        std::memcpy(p_, t, k);
        p_ += k;
    }
    [[gnu::always_inline]] void text(std::string_view t)
    {
        if (t.size() > std::size_t(end_ - p_)) [[unlikely]]
            return cut(t);
        copy_short(p_, t.data(), t.size());
        p_ += t.size();
    }
    [[gnu::always_inline]] void number(long value)
    {
        // put_decimal writes at most 20 characters, and copy_short moves whole words: a number
        // with room for both is written in place.
        if (std::size_t(end_ - p_) < 64) [[unlikely]] {
            char buf[64];
            return text(std::string_view(buf, std::size_t(put_decimal(buf, buf + 20, value) - buf)));
        }
        // A negative number of the lines' sizes (the operations of control cards, the marks of
        // numbers not given) as to_chars writes it: the sign and the digits of its magnitude.
        if (value < 0 && value > -100000) {
            *p_++ = '-';
            value = -value;
        }
        // Five digits (put_decimal writes up to four without the general conversion).
        if (value >= 10000 && value < 100000) {
            const auto u = unsigned(value), low = u % 10000;
            *p_ = char('0' + u / 10000);
            std::memcpy(p_ + 1, kDigitPairs + 2 * (low / 100), 2);
            std::memcpy(p_ + 3, kDigitPairs + 2 * (low % 100), 2);
            p_ += 5;
            return;
        }
        p_ = put_decimal(p_, p_ + 20, value);
    }
    /// A text value as retnvxstrvalue gives it (the caller writes its double quotes): the text
    /// without its leading and trailing blanks, at most 98 characters.
    [[gnu::always_inline]] void quoted(std::string_view value) { quotedTrimmed(trimBoth(value)); }
    /// The same for a value already without its leading and trailing blanks.
    [[gnu::always_inline]] void quotedTrimmed(std::string_view t)
    {
        text(std::string_view(t.data(), std::min<std::size_t>(t.size(), 98)));
    }
    void finish()
    {
        const std::size_t n = std::min(std::size_t(p_ - begin_), kLen);
        if (s_.capacity() >= n)
            s_.assign(begin_, n);
        else
            // A text made at its length at once (an assignment would grow the old one first).
            s_ = std::string(begin_, n);
    }

private:
    static constexpr std::size_t kLen = save_bien_for_import::kDimLineLen;
    [[gnu::noinline]] void cut(std::string_view t)
    {
        const std::size_t k = std::min(t.size(), std::size_t(end_ - p_));
        std::memcpy(p_, t.data(), k);
        p_ += k;
    }
    std::string& s_;
    char* const begin_;
    char* p_;  ///< where the next byte goes: the line's bytes lie in [begin_, p_)
    char* const end_;
};

}  // namespace core
