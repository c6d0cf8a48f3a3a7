// servicebase/tvl_text.h: trimming of texts read from files, grids and INI lines. The program knows
// four meanings of "blank" and each has a function of its own, so that a reader keeps exactly the
// rule its file has always had:
//   spaces      ' ' only
//   blanks      ' ' and '\t'
//   whitespace  ' ', '\t', '\r' and '\n'
//   controls    every byte up to and including ' ' (control characters and the space)
// Every trim returns a view into its argument: copy it to a std::string before the argument goes.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

namespace text_detail {
template <typename IsBlank>
constexpr std::string_view trimWith(std::string_view s, IsBlank isBlank)
{
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}
}  // namespace text_detail

/// True for ' '.
constexpr bool isSpaceChar(char c) { return c == ' '; }
/// True for ' ' and '\t'.
constexpr bool isBlankChar(char c) { return c == ' ' || c == '\t'; }
/// True for ' ', '\t', '\r' and '\n'.
constexpr bool isWhitespaceChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
/// True for every byte up to and including ' '.
constexpr bool isControlOrSpaceChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

/// The text without leading and trailing spaces (' ' only; a tab stays).
constexpr std::string_view trimSpaces(std::string_view s) { return text_detail::trimWith(s, isSpaceChar); }
/// The text without leading and trailing blanks (' ' and '\t'; line ends stay).
constexpr std::string_view trimBlanks(std::string_view s) { return text_detail::trimWith(s, isBlankChar); }
/// The text without leading and trailing whitespace (' ', '\t', '\r', '\n').
constexpr std::string_view trimWhitespace(std::string_view s) { return text_detail::trimWith(s, isWhitespaceChar); }
/// The text without leading and trailing control characters and spaces (every byte <= ' ').
constexpr std::string_view trimControls(std::string_view s) { return text_detail::trimWith(s, isControlOrSpaceChar); }

/// True when the text holds nothing but whitespace (' ', '\t', '\r', '\n'), or nothing at all.
constexpr bool isWhitespaceOnly(std::string_view s) { return trimWhitespace(s).empty(); }

/// The lines of a text split at LF, each without its LF and without one CR before it (CR LF and LF
/// files read alike); a last line without LF counts, an LF at the very end opens no empty line, an
/// empty text has no line.
inline std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t b = 0;
    while (b < text.size()) {
        const std::size_t nl = text.find('\n', b);
        std::string_view line = text.substr(b, nl == std::string_view::npos ? std::string_view::npos : nl - b);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        b = nl + 1;
    }
    return lines;
}

/// The text in double quotes, each double quote inside it doubled (a field of a separated-values
/// text). When a field needs quoting is the format's own rule and stays with its writer.
inline std::string quoteField(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

/// Reads the whole text as a 32-bit integer: an optional '+' or '-', then digits and nothing else
/// (no blank, no fraction). False, `v` unspecified, for anything else or a value beyond 32 bits.
inline bool parseWholeInt32(std::string_view s, std::int32_t& v)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

/// Reads the whole text as a real with "." whatever the locale: an optional '+' or '-', digits,
/// fraction and exponent, and nothing else (no blank). "inf" and "nan" read as such: a caller
/// that wants a finite value checks it. False, `v` unspecified, for anything else.
inline bool parseWholeReal(std::string_view s, double& v)
{
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace tvl
