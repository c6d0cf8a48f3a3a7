// core/base/dim_fields.h: the field pairs of a dimension-file line, ("KEY" . value), as the
// drawing-table reader and the report writer append them.
#pragma once

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace core {

/// Appends one field pair to a dimension-file line: a text value as it stands.
inline void appendDimField(std::string& line, std::string_view key, std::string_view value)
{
    // The pair put together on the stack and appended once (a dimension-file line holds dozens).
    constexpr std::size_t kSmall = 120;
    const std::size_t n = key.size() + value.size() + 7;
    if (n > kSmall) {
        line.reserve(line.size() + n);
        line += "(\"";
        line += key;
        line += "\" . ";
        line += value;
        line += ')';
        return;
    }
    char buf[kSmall];
    char* p = buf;
    *p++ = '(';
    *p++ = '"';
    p = std::copy(key.begin(), key.end(), p);
    *p++ = '"';
    *p++ = ' ';
    *p++ = '.';
    *p++ = ' ';
    p = std::copy(value.begin(), value.end(), p);
    *p++ = ')';
    line.append(buf, n);
}

/// Appends one field pair to a dimension-file line: an integer value in decimal.
inline void appendDimField(std::string& line, std::string_view key, long value)
{
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    appendDimField(line, key, std::string_view(buf, ec == std::errc() ? std::size_t(end - buf) : 0));
}

}  // namespace core
