// core/base/strlib.cpp: text and number conversions of the core.
#include "core/base/strlib.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/tvl_filesys.h"
#include "core/base/fixed_text.h"

namespace core {
namespace {

std::string first_record(std::string_view layout, FmtValue v)
{
    FmtOutput out = format_records(layout, {v});
    if (!out.ok || out.records.empty()) return {};
    return std::move(out.records.front());
}

std::string layout_of(std::string_view descriptor) { return "(" + std::string(trimr(descriptor)) + ")"; }

/// The width and decimals of a plain "Fw.d" descriptor; nullopt for any other.
std::optional<std::pair<int, int>> plainFixed(std::string_view d)
{
    // The number of the digits from d[i] on (held at 100000 once past it: no width anyway).
    auto digits = [&](std::size_t& i, int& v) {
        const std::size_t start = i;
        v = 0;
        for (; i < d.size() && d[i] >= '0' && d[i] <= '9'; ++i)
            if (v < 100000) v = v * 10 + (d[i] - '0');
        return i > start;
    };
    if (d.size() < 4 || (d[0] != 'F' && d[0] != 'f')) return std::nullopt;
    int w = 0, dec = 0;
    std::size_t i = 1;
    if (!digits(i, w) || i >= d.size() || d[i] != '.') return std::nullopt;
    ++i;
    if (!digits(i, dec) || i != d.size()) return std::nullopt;
    if (w < 1 || w > 1320 || dec > 100) return std::nullopt;
    return std::pair{w, dec};
}

/// Whether the n bytes (n <= 16) at a and b are the same, compared without a call: two words
/// that overlap in the middle.
bool same_short_bytes(const char* a, const char* b, std::size_t n)
{
    auto same = [&](auto word, std::size_t at) {
        decltype(word) x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x == y;
    };
    if (n >= 8) return same(std::uint64_t{}, 0) && same(std::uint64_t{}, n - 8);
    if (n >= 4) return same(std::uint32_t{}, 0) && same(std::uint32_t{}, n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

/// plainFixed of the descriptor, with the last descriptor asked for kept with its answer (the
/// result tables write column after column with the same few descriptors). Found only by the
/// same bytes, so it cannot go stale.
std::optional<std::pair<int, int>> plainFixedOf(std::string_view d)
{
    struct Last {
        std::array<char, 16> text{};
        std::size_t size = std::size_t(-1);
        std::optional<std::pair<int, int>> fixed;
    };
    thread_local Last last;
    if (d.size() == last.size && same_short_bytes(d.data(), last.text.data(), d.size())) return last.fixed;
    const auto fixed = plainFixed(d);
    if (d.size() <= last.text.size()) {
        d.copy(last.text.data(), d.size());
        last.size = d.size();
        last.fixed = fixed;
    }
    return fixed;
}

/// The first record of one value written by a descriptor ("F9.2 "): the layout "(F9.2)" is put
/// together on the stack, without a text of its own for each number.
std::string first_record_of_descriptor(std::string_view descriptor, FmtValue v)
{
    const std::string_view d = trimr(descriptor);
    if (const auto f = plainFixedOf(d); f && std::holds_alternative<double>(v))
        return fixed_field(std::get<double>(v), f->first, f->second);
    std::array<char, 64> buf{};
    if (d.size() + 2 > buf.size()) return first_record(layout_of(descriptor), std::move(v));
    buf[0] = '(';
    d.copy(buf.data() + 1, d.size());
    buf[d.size() + 1] = ')';
    return first_record(std::string_view(buf.data(), d.size() + 2), std::move(v));
}

}  // namespace

std::string int2_to_str(std::int16_t v) { return first_record("(I6)", std::int32_t{v}); }
std::string int4_to_str(std::int32_t v) { return first_record("(I11)", v); }

int str2int(std::string_view text, std::int32_t& value)
{
    std::int32_t v = 0;
    ReadStatus st = read_free(text, {into(v)});
    if (st != ReadStatus::ok) return st == ReadStatus::end ? -1 : 1;
    value = v;
    return 0;
}

std::int32_t strtointdef(std::string_view text, std::int32_t def)
{
    std::int32_t v = 0;
    return str2int(text, v) == 0 ? v : def;
}

float strfloat(std::string_view text)
{
    if (is_blank(text)) return 0.0f;
    float v = 0.0f;
    if (read_free(text, {into(v)}) != ReadStatus::ok) return kUnreadableReal;
    return v;
}

std::string floattostr(float x, std::string_view descriptor)
{
    std::string r = first_record_of_descriptor(descriptor, static_cast<double>(x));
    std::size_t lead = r.find_first_not_of(' ');
    r = lead == std::string::npos ? std::string() : r.substr(lead);
    return fit(r, 10);
}

float inward_deviation(float v, bool upper, int decimals)
{
    constexpr double kNoise = 0.1;  // of the last place
    // The powers the callers ask for (three places) from a table: std::pow gives the same exact
    // values at many times the cost.
    constexpr double kPow10[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double unit = decimals >= 0 && decimals <= 9 ? kPow10[decimals] : std::pow(10.0, decimals);
    const double scaled = double(v) * unit;
    const double cut = upper ? std::floor(scaled + kNoise) : std::ceil(scaled - kNoise);
    return float(cut / unit);
}

void mark_lead_zero_and_sign(char* r, std::size_t len, std::size_t point, bool plus)
{
    if (point >= 2 && (r[point - 1] == ' ' || r[point - 1] == '-')) {
        // A field written without its leading zero: the two columns before the point get it.
        const char* head = r[point - 1] == '-' ? "-0" : (plus ? "+0" : " 0");
        r[point - 2] = head[0];
        r[point - 1] = head[1];
        r[len - 1] = ' ';
    } else if (plus) {
        std::size_t first = 0;
        while (r[first] == ' ') ++first;  // the point is not blank
        if (r[first] != '-' && first > 0) r[first - 1] = '+';
    }
}

void append_rformat(std::string& out, float x, std::string_view descriptor, bool plus, bool blank_zero)
{
    constexpr float kBlankZeroLimit = 4e-7f;  // the 32-bit real nearest to 0.0000004
    constexpr std::size_t kLen = 20;
    if (blank_zero && std::fabs(x) <= kBlankZeroLimit) {
        out.append(kLen, ' ');
        return;
    }
    // The field as the descriptor writes it, from column 1 of a 20-character text (cut there).
    char r[kLen];
    std::memset(r, ' ', kLen);
    if (const auto f = plainFixedOf(trimr(descriptor))) {
        fixed_field_to(r, static_cast<double>(x), f->first, f->second);
    } else {
        first_record_of_descriptor(descriptor, static_cast<double>(x)).copy(r, kLen);
    }
    const void* dot = std::memchr(r, '.', kLen);
    if (dot == nullptr) {
        out.append(kLen, ' ');
        return;
    }
    mark_lead_zero_and_sign(r, kLen, static_cast<std::size_t>(static_cast<const char*>(dot) - r), plus);
    out.append(r, kLen);
}

std::string rformat(float x, std::string_view descriptor, bool plus, bool blank_zero)
{
    std::string r;
    append_rformat(r, x, descriptor, plus, blank_zero);
    return r;
}

float realround(float x, int n)
{
    double scale = std::pow(10.0, n);
    double v = static_cast<double>(x) * scale;
    double rounded = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return static_cast<float>(rounded / scale);
}

std::int32_t fld_int(std::string_view key, std::string_view line)
{
    constexpr std::int32_t kMissing = -32767, kUnreadable = -333;
    std::string pattern = fit("\"" + std::string(trimr(key)) + "\"", 10);
    pattern = std::string(trimr(pattern));
    std::size_t k = line.find(pattern);
    if (k == std::string_view::npos) return kMissing;
    std::size_t dot = line.find('.', k + pattern.size());
    if (dot == std::string_view::npos) return kMissing;
    std::size_t close = line.find(')', dot + 1);
    if (close == std::string_view::npos) return kMissing;
    std::string_view value = line.substr(dot + 1, std::min<std::size_t>(close - dot - 1, 10));
    return strtointdef(value, kUnreadable);
}

std::string trimcl(std::string_view text, char ch)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ch) ++i;
    std::string_view rest = trimr(text.substr(i));
    if (ch == ' ') return std::string(rest);
    if (rest.find_first_not_of(std::string(1, ch) + " ") == std::string_view::npos) return {};
    return std::string(rest);
}

std::string charssumma(std::string_view a, std::string_view b) { return std::string(trimr(a)) + std::string(trimr(b)); }

std::string removeallch(std::string_view text, char ch)
{
    if (is_blank(text)) return std::string(text);
    std::string r;
    for (char c : text)
        if (c != ch) r.push_back(c);
    return r;
}

std::string replacestr(std::string_view text, std::string_view old_text, std::string_view new_text)
{
    std::string r(text);
    if (old_text.empty()) return r;
    std::size_t limit = text.size();
    for (std::size_t n = 0; n < limit; ++n) {
        std::size_t k = r.find(old_text);
        if (k == std::string::npos) break;
        r.replace(k, old_text.size(), new_text);
        if (r.size() > kWorkLen) r.resize(kWorkLen);
    }
    return r;
}

std::string replacechar1bychar2(std::string_view text, std::string_view set1, std::string_view set2)
{
    std::string r(text);
    std::size_t n = trimr(text).size();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = set1.find(r[i]);
        if (j != std::string_view::npos && j < set2.size()) r[i] = set2[j];
    }
    return r;
}

std::string strupcase(std::string_view text)
{
    std::string r(text);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string retnvxstrvalue(std::string_view text)
{
    constexpr std::size_t kMaxQuoted = 100;
    std::string t = trimcl(text, ' ');
    // The quoted value holds at most 100 characters: the text gives way, the quotes stay.
    if (t.size() > kMaxQuoted - 2) t.resize(kMaxQuoted - 2);
    return fit("\"" + t + "\"", text.size() + 2);
}

std::string dostowin(std::string_view text)
{
    // Built once: the 128 upper CP866 bytes through iconv, then the fixed replacements of the
    // characters that code page 1251 does not have.
    static const std::array<char, 128> table = [] {
        std::array<char, 128> t{};
        for (int c = 128; c < 256; ++c) {
            unsigned char r = 0;
            if (c >= 176 && c <= 223) {
                r = 133;
            } else {
                std::string utf = utf8_from_cp866(std::string(1, static_cast<char>(c)));
                // CP1251 of that character, when it has one (by the code page's table).
                std::string w = cp1251_from_utf8(utf);
                r = w.size() == 1 && w[0] != '?' ? static_cast<unsigned char>(w[0]) : 152;
            }
            t[static_cast<std::size_t>(c - 128)] = static_cast<char>(r);
        }
        t[179 - 128] = static_cast<char>(166);
        t[197 - 128] = static_cast<char>(151);
        t[249 - 128] = static_cast<char>(149);
        t[251 - 128] = static_cast<char>(177);
        t[254 - 128] = static_cast<char>(152);
        return t;
    }();
    std::string r(text);
    std::size_t n = trimr(text).size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(r[i]);
        if (c >= 128) r[i] = table[c - 128];
    }
    return r;
}

void get_intarr_from_strlist(std::string_view text, std::span<std::int16_t> arr, std::int16_t& count)
{
    constexpr std::int16_t kUnset = -32767;
    std::fill(arr.begin(), arr.end(), kUnset);
    std::vector<FmtTarget> targets;
    for (std::int16_t& v : arr) targets.push_back(into(v));
    ReadStatus st = read_free(text, targets);
    if (st == ReadStatus::ok) {
        count = static_cast<std::int16_t>(arr.size());
    } else if (st == ReadStatus::end) {
        std::size_t k = 0;
        while (k < arr.size() && arr[k] != kUnset) ++k;
        count = static_cast<std::int16_t>(k);
    }
}

std::string set_intarr_to_strlist(std::span<const std::int16_t> arr, std::int16_t n)
{
    std::string list;
    for (long i = 0; i < n && i < static_cast<long>(arr.size()); ++i) list += "," + std::to_string(arr[i]);
    list = fit(list, 255);
    return fit(list.substr(1), 1000);
}

int readln(Units& units, int unit, std::string& text)
{
    std::string line;
    int st = units.read_line(unit, line);
    if (st != 0) {
        text = blanks(kWorkLen);
        return st;
    }
    if (line.size() > kWorkLen) line.resize(kWorkLen);
    std::string_view t = trimr(line);
    if (t.empty()) {
        text = blanks(kWorkLen);
        text[0] = kEmptyLineMark;
    } else {
        text = fit(t, kWorkLen);
    }
    return 0;
}

}  // namespace core
