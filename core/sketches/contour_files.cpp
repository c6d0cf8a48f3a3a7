// core/sketches/contour_files.cpp: line forms of the contour files.
#include "core/sketches/contour_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace core {

namespace {

/// Significant digits of a real in the core's free form.
constexpr int kSignificant = 9;
// Only magnitudes strictly under this go to exponent form. The float nearest 0.1 widens to
// 0.10000000149, which is not below it, so it is written as " 0.100000001".
constexpr double kExponentBelow = 0.1;
// Below this bound a value has at most nine digits before the point. The whole-number branch of
// append_ctr_real relies on that when it casts to a 64-bit integer.
constexpr double kExponentFrom = 1.0e9;

/// A value right-aligned in its field; one that does not fit widens the field and keeps a
/// blank before it, so it never runs into the value before it.
std::string fixed(double v, int width, int decimals)
{
    // 64 characters hold the largest float, which has 39 digits before the point, with its sign,
    // point and the few decimals asked for here.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    // snprintf treats the width as a minimum, so a longer result means the value outgrew its
    // field. With width 8 and 2 decimals, 123456.78 takes 9 characters and goes out as 10 with its
    // blank.
    return n > width ? " " + std::string(buf) : std::string(buf);
}

}  // namespace

// Picks one of three forms by magnitude: exponent, whole number or general fixed. Each puts a
// leading blank in buf[0], so values can be appended one after another and read_numbers can split
// them again.
void append_ctr_real(std::string& out, float value)
{
    // std::to_chars with a precision rounds the exact binary value as "%.*E" / "%.*f" do (ties
    // to even); only the exponent letter (and INF) differ in case.
    const double v = value;
    // Widening a float to double is exact, so the digits printed are those of the stored binary
    // value: 0.3 comes out as " 0.300000012".
    const double a = std::fabs(v);
    char buf[64];
    buf[0] = ' ';
    char* const end = buf + sizeof buf;
    // Zero is kept out of the exponent form although it is below the lower bound; it is written as
    // " 0.000000000".
    if (a != 0.0 && (a < kExponentBelow || a >= kExponentFrom)) {
        // The precision counts digits after the point, so one less than kSignificant gives nine in
        // all: 0.05 becomes " 5.00000007E-02".
        char* const stop = std::to_chars(buf + 1, end, v, std::chars_format::scientific, kSignificant - 1).ptr;
        for (char* p = buf + 1; p != stop; ++p)
            if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
        out.append(buf, static_cast<std::size_t>(stop - buf));
        return;
    }
    // Counts the digits before the point: 123.5 gives 3, and anything below 1 gives 0, so the zero
    // before the point is not counted as significant.
    int int_digits = 0;
    for (double t = a; t >= 1.0; t /= 10.0) ++int_digits;
    // The decimals fill up to nine digits: 123.5 has 3 before the point and gets 6 after it, "
    // 123.500000". The minimum of 1 keeps a decimal even when nine digits stand before the point.
    const int decimals = std::max(kSignificant - int_digits, 1);
    // Negative zero takes the general path, because the integer cast would drop its sign.
    if (v == std::trunc(v) && !(v == 0.0 && std::signbit(v))) {
        // A whole number (the usual coordinate): the fixed form of an exact whole value is its
        // digits, the point and zeros, made without the general conversion.
        char* p = std::to_chars(buf + 1, end, static_cast<std::int64_t>(v)).ptr;
        *p++ = '.';
        std::memset(p, '0', static_cast<std::size_t>(decimals));
        out.append(buf, static_cast<std::size_t>(p + decimals - buf));
        return;
    }
    char* const stop = std::to_chars(buf + 1, end, v, std::chars_format::fixed, decimals).ptr;
    out.append(buf, static_cast<std::size_t>(stop - buf));
}

void append_ctr_int(std::string& out, std::int32_t v)
{
    // A blank and the 11 characters of -2147483648 need 12 places.
    char buf[16];
    buf[0] = ' ';
    char* const stop = std::to_chars(buf + 1, buf + sizeof buf, v).ptr;
    out.append(buf, static_cast<std::size_t>(stop - buf));
}

std::string ctr_real(float value)
{
    std::string s;
    append_ctr_real(s, value);
    return s;
}

std::string ctr_int(std::int32_t v)
{
    std::string s;
    append_ctr_int(s, v);
    return s;
}

void append_ctr_header_line(std::string& out, float maxx, float maxy, std::int32_t oper, std::int32_t count)
{
    append_ctr_real(out, maxx);
    append_ctr_real(out, maxy);
    append_ctr_int(out, oper);
    append_ctr_int(out, count);
}

std::string ctr_header_line(float maxx, float maxy, std::int32_t oper, std::int32_t count)
{
    std::string s;
    s.reserve(64);
    append_ctr_header_line(s, maxx, maxy, oper, count);
    return s;
}

// The argument order is the column order of the file, and parse_ctr_segment reads the integers
// back in that same order.
void append_ctr_segment_ints(std::string& out, std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour,
                             std::int32_t type, std::int32_t attr, std::int32_t owner, std::int32_t extaxe)
{
    // The seven numbers (each a blank and its digits) put together on the stack, appended once.
    char buf[7 * 12];
    char* p = buf;
    for (const std::int32_t v : {sid, dir_in_file, contour, type, attr, owner, extaxe}) {
        *p++ = ' ';
        // Each number takes at most 12 characters with its blank, so seven always fit in buf and
        // the error result of to_chars needs no check.
        p = std::to_chars(p, buf + sizeof buf, v).ptr;
    }
    out.append(buf, static_cast<std::size_t>(p - buf));
}

void append_ctr_segment_line(std::string& out, std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour,
                             std::int32_t type, std::int32_t attr, std::int32_t owner, std::int32_t extaxe, float x1,
                             float y1, float x2, float y2)
{
    append_ctr_segment_ints(out, sid, dir_in_file, contour, type, attr, owner, extaxe);
    for (const float v : {x1, y1, x2, y2}) append_ctr_real(out, v);
}

std::string ctr_segment_line(std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour, std::int32_t type,
                             std::int32_t attr, std::int32_t owner, std::int32_t extaxe, float x1, float y1, float x2,
                             float y2)
{
    std::string s;
    s.reserve(128);
    append_ctr_segment_line(s, sid, dir_in_file, contour, type, attr, owner, extaxe, x1, y1, x2, y2);
    return s;
}

// Extents are rounded to two decimals here, unlike the nine significant digits of ctr_header_line.
std::string ctr_header_line_fixed(float maxx, float maxy, std::int32_t oper, std::int32_t count)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%16d%7d", oper, count);
    return fixed(maxx, 8, 2) + fixed(maxy, 17, 2) + buf;
}

std::string ctr_segment_line_fixed(std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour, std::int32_t type,
                                   std::int32_t attr, std::int32_t owner, std::int32_t extaxe, float x1, float y1,
                                   float x2, float y2)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%7d%7d%7d%7d%7d%7d%7d", sid, dir_in_file, contour, type, attr, owner, extaxe);
    // When every value fits, the line is 49 characters of integers and 64 of coordinates, 113 in
    // all. A wider value shifts the rest, which is why readers must split on separators, not
    // columns.
    return buf + fixed(x1, 13, 4) + fixed(y1, 17, 4) + fixed(x2, 17, 4) + fixed(y2, 17, 4);
}

std::optional<std::vector<double>> read_numbers(std::string_view line, std::size_t n)
{
    std::vector<double> out;
    std::size_t i = 0;
    while (out.size() < n) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',' || line[i] == '\r')) ++i;
        // The line ended before n values were found. Text after the nth value is never looked at,
        // so longer lines are accepted.
        if (i >= line.size()) return std::nullopt;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' && line[j] != '\r') ++j;
        std::string token(line.substr(i, j - i));
        // strtod knows only E as a decimal exponent letter, so "1.5D+02" has to become "1.5E+02"
        // to read as 150.
        for (char& c : token)
            if (c == 'D' || c == 'd') c = 'E';  // Fortran double exponent
        char* end = nullptr;
        const double v = std::strtod(token.c_str(), &end);
        // The whole token must convert: "12abc" is refused, and so are "inf", "nan" and a number
        // too large for a double.
        if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
        out.push_back(v);
        i = j;
    }
    return out;
}

namespace {

bool as_int(double v, std::int32_t& out)
{
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. "3.0" is accepted as 3, "3.5" is refused.
    if (v != std::trunc(v) || v < -2147483648.0 || v > 2147483647.0) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

// Only the first four values are checked, so a segment line can also read as a header. Portions
// stay in step only if each count equals the segment lines that follow it.
std::optional<CtrHeader> parse_ctr_header(std::string_view line)
{
    const auto v = read_numbers(line, 4);
    if (!v) return std::nullopt;
    CtrHeader h;
    h.maxx = static_cast<float>((*v)[0]);
    h.maxy = static_cast<float>((*v)[1]);
    if (!as_int((*v)[2], h.oper) || !as_int((*v)[3], h.count) || h.count < 0) return std::nullopt;
    return h;
}

std::optional<CtrSegment> parse_ctr_segment(std::string_view line)
{
    const auto v = read_numbers(line, 11);
    if (!v) return std::nullopt;
    CtrSegment s;
    // These pointers follow the column order of the file; reordering them would silently swap
    // fields.
    std::int32_t* ints[7] = {&s.sid, &s.dir, &s.contour, &s.type, &s.attr, &s.owner, &s.extaxe};
    for (int k = 0; k < 7; ++k)
        if (!as_int((*v)[k], *ints[k])) return std::nullopt;
    s.x1 = static_cast<float>((*v)[7]);
    s.y1 = static_cast<float>((*v)[8]);
    s.x2 = static_cast<float>((*v)[9]);
    s.y2 = static_cast<float>((*v)[10]);
    return s;
}

CtrFile parse_ctr_file(std::string_view text)
{
    CtrFile f;
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t e = text.find('\n', pos);
        // The last line may lack its newline; pos then passes the end of the text and the loop
        // stops.
        if (e == std::string_view::npos) e = text.size();
        std::string_view l = text.substr(pos, e - pos);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        pos = e + 1;
    }
    std::size_t i = 0;
    while (i < lines.size()) {
        // Blank lines are skipped only where a header is expected. Within a portion a blank line
        // fails as a segment and ends the reading.
        if (lines[i].find_first_not_of(' ') == std::string_view::npos) {
            ++i;
            continue;
        }
        const auto h = parse_ctr_header(lines[i++]);
        if (!h) {
            f.complete = false;
            return f;
        }
        CtrPortion p;
        p.header = *h;
        for (std::int32_t k = 0; k < h->count; ++k) {
            const auto s = i < lines.size() ? parse_ctr_segment(lines[i]) : std::nullopt;
            if (!s) {
                f.complete = false;
                // The cut portion is kept with the segments read so far, so header.count can
                // exceed segments.size() when complete is false.
                f.portions.push_back(std::move(p));
                return f;
            }
            p.segments.push_back(*s);
            ++i;
        }
        f.portions.push_back(std::move(p));
    }
    return f;
}

}  // namespace core
