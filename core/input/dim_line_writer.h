// core/input/dim_line_writer.h: a dimension-file line written in place, field pair by field pair.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "core/base/fixed_text.h"

namespace core {

/// A dimension-file line written in place into a text whose buffer serves every line: each
/// field pair ("KEY" . value) copied at the end of what is written, the text made longer only
/// when a pair does not fit; the line is the text's first bytes, up to where the writing ended.
class DimLineWriter {
public:
    explicit DimLineWriter(std::string& line) : s_(line)
    {
        if (s_.size() < kRoom) s_.resize(kRoom);
    }
    void text(std::string_view v)
    {
        room(v.size());
        copy_short(s_.data() + n_, v.data(), v.size());
        n_ += v.size();
    }
    void field(std::string_view key, std::string_view value)
    {
        room(key.size() + value.size() + 7);
        char* o = s_.data() + n_;
        *o++ = '(';
        *o++ = '"';
        copy_short(o, key.data(), key.size());
        o += key.size();
        std::memcpy(o, "\" . ", 4);
        o += 4;
        copy_short(o, value.data(), value.size());
        o += value.size();
        *o++ = ')';
        n_ = static_cast<std::size_t>(o - s_.data());
    }
    void field(std::string_view key, long value)
    {
        char buf[64];  // room for copy_short's whole moves (the compiler checks them against it)
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        field(key, std::string_view(buf, ec == std::errc() ? std::size_t(end - buf) : 0));
    }
    /// A text field as `quoted` gives it: the text without its leading and trailing blanks (at
    /// most 98 characters) in double quotes.
    void quotedField(std::string_view key, std::string_view value)
    {
        const std::string_view t = trim(value).substr(0, 98);
        room(key.size() + t.size() + 9);
        field(key, std::string_view());
        char* o = s_.data() + n_ - 1;  // over the closing parenthesis
        *o++ = '"';
        copy_short(o, t.data(), t.size());
        o += t.size();
        *o++ = '"';
        *o++ = ')';
        n_ = static_cast<std::size_t>(o - s_.data());
    }
    /// What was written (the text keeps its length: the next line is written over it).
    std::string_view finish() const { return std::string_view(s_).substr(0, n_); }

private:
    static constexpr std::size_t kRoom = 512;
    void room(std::size_t more)
    {
        if (n_ + more > s_.size()) s_.resize(std::max(2 * s_.size(), n_ + more));
    }
    std::string& s_;
    std::size_t n_ = 0;
};

}  // namespace core
