// core/base/decod_m.cpp: decoders of operation numbers, nominals, fields, allowances, roughness.
#include "core/base/decod_m.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/base/fixed_text.h"
#include "core/base/finddbf.h"
#include "core/base/tvl_literals.h"

namespace core {

namespace {

constexpr std::size_t kCopyLength = 40;           ///< decoders look at this much of a text
constexpr std::size_t kAllowanceCopyLength = 20;  ///< the minimum-allowance decoder
constexpr float kMaxAllowance = 999.0f;
constexpr float kSmallestRunout = 1e-5f;
constexpr float kRunoutFloor = 0.0001f;
constexpr std::int16_t kMaxOperation = 9999;
constexpr std::int16_t kMaxSubOperation = 99;

std::string copyOf(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

/// Puts a "." right after the last non-blank character (at the start of a blank text).
void addPoint(std::string& s)
{
    const auto last = s.find_last_not_of(' ');
    const std::size_t at = last == std::string::npos ? 0 : last + 1;
    if (at < s.size())
        s[at] = '.';
    else
        s += '.';
}

void deleteAt(std::string& s, std::size_t at) { s.erase(at, 1); }

/// 10 to the power k, as std::pow(10.0, k) gives it: the powers a decoder meets are taken from a
/// table std::pow made once (the same values), the others from std::pow at each call.
double powerOfTen(int k)
{
    constexpr int kLowest = -48, kHighest = 48;
    static const auto table = [] {
        std::array<double, kHighest - kLowest + 1> t{};
        for (int i = kLowest; i <= kHighest; ++i)
            t[static_cast<std::size_t>(i - kLowest)] = std::pow(10.0, static_cast<double>(i));
        return t;
    }();
    if (k < kLowest || k > kHighest) return std::pow(10.0, static_cast<double>(k));
    return table[static_cast<std::size_t>(k - kLowest)];
}

/// Digits, optional point, optional exponent (E, D, or a bare sign), as a formatted or
/// free-format read of a real accepts them. No blanks inside.
std::optional<double> parseReal(std::string_view t, bool& hadPoint)
{
    hadPoint = false;
    std::size_t i = 0;
    double sign = 1;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1 : 1;
    double mantissa = 0;
    int fractionDigits = 0;
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        mantissa = mantissa * 10 + (t[i++] - '0');
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        hadPoint = true;
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            mantissa = mantissa * 10 + (t[i++] - '0');
            ++fractionDigits;
            digits = true;
        }
    }
    if (!digits && !hadPoint) return std::nullopt;
    int exponent = 0;
    if (i < t.size()) {
        if (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')
            ++i;
        else if (t[i] != '+' && t[i] != '-')
            return std::nullopt;
        int esign = 1;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) esign = t[i++] == '-' ? -1 : 1;
        if (i >= t.size()) return std::nullopt;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            exponent = exponent * 10 + (t[i++] - '0');
            if (exponent > 400) return std::nullopt;
        }
        if (i != t.size()) return std::nullopt;
        exponent *= esign;
    }
    return sign * mantissa * powerOfTen(exponent - fractionDigits);
}

/// The first value of a free-format record: delimited by blanks or commas; none fails.
std::optional<std::string> firstItem(std::string_view text)
{
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::nullopt;
    if (text[b] == ',') return std::string();  // an empty value
    std::size_t e = text.find_first_of(" ,", b);
    return std::string(text.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
}

std::optional<double> readFreeReal(std::string_view text)
{
    const auto item = firstItem(text);
    if (!item || item->empty()) return std::nullopt;
    bool point;
    return parseReal(*item, point);
}

std::optional<long> readFreeInt(std::string_view text)
{
    const auto item = firstItem(text);
    if (!item || item->empty()) return std::nullopt;
    std::size_t i = 0;
    long sign = 1;
    if ((*item)[0] == '+' || (*item)[0] == '-') sign = (*item)[i++] == '-' ? -1 : 1;
    if (i >= item->size()) return std::nullopt;
    long v = 0;
    for (; i < item->size(); ++i) {
        const char c = (*item)[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > 99999999) return std::nullopt;
    }
    return sign * v;
}

/// Iw input: blanks ignored, all-blank 0.
std::optional<long> readFixedInt(std::string_view text, std::size_t w)
{
    std::string t;
    for (char c : text.substr(0, w)) {
        if (c != ' ') t += c;
    }
    if (t.empty()) return 0L;
    return readFreeInt(t);
}

}  // namespace

bool readFixedReal(std::string_view text, int w, int d, float& value)
{
    // The field's non-blank bytes, in a buffer on the stack for a field of the usual widths.
    const std::string_view field = text.substr(0, static_cast<std::size_t>(w));
    constexpr std::size_t kShort = 64;
    char shortBytes[kShort];
    std::string longBytes;
    char* bytes = shortBytes;
    if (field.size() > kShort) {
        longBytes.resize(field.size());
        bytes = longBytes.data();
    }
    std::size_t n = 0;
    for (const char c : field) {
        if (c != ' ') bytes[n++] = c;
    }
    if (n == 0) {
        value = 0;
        return true;
    }
    bool point = false;
    const auto v = parseReal(std::string_view(bytes, n), point);
    if (!v) return false;
    value = static_cast<float>(point ? *v : *v / powerOfTen(d));
    return true;
}

bool decodnop(std::string_view text, std::int16_t& nop, std::int16_t& control, std::int16_t& subnop)
{
    nop = 0;
    control = 0;
    std::string s = copyOf(text, kCopyLength);
    if (is_blank(s) || s.find('*') != std::string::npos) return true;
    std::size_t at = s.find(cp866ch::ka);
    if (at == std::string::npos) at = s.find(cp866ch::Ka);
    if (at == std::string::npos) at = upperLatin(s).find('K');
    if (at != std::string::npos) {
        control = 1;
        deleteAt(s, at);
    }
    subnop = 0;
    long op = 0;
    long sub = 0;
    const auto dot = s.find('.');
    if (dot != std::string::npos) {
        const auto a = readFreeInt(std::string_view(s).substr(0, dot));
        const auto b = readFreeInt(std::string_view(s).substr(dot + 1));
        if (!a || !b) return false;
        op = *a;
        sub = *b;
    } else {
        const auto a = readFixedInt(s, 5);
        if (!a) return false;
        op = *a;
    }
    if (op < 0 || op > kMaxOperation || sub > kMaxSubOperation || sub < -32768) return false;
    nop = static_cast<std::int16_t>(op);
    subnop = static_cast<std::int16_t>(sub);
    return true;
}

std::string getnop_dotnopstr(std::int16_t nop, std::int16_t subnop)
{
    char b[32];
    std::snprintf(b, sizeof b, "%4d", nop);
    std::string r = b;
    if (r.size() > 4) r = "****";
    if (subnop != 0) r += "." + std::to_string(subnop);
    r.resize(10, ' ');
    return r;
}

namespace {
/// Index + 1 in "LDR=TCP" of each byte that is a dimension-type letter (after upper-casing), 0
/// for any other byte.
constexpr auto kTypeLetterIndex = [] {
    std::array<unsigned char, 256> t{};
    const char letters[] = "LDR=TCP";
    for (unsigned char i = 0; i < kDimTypeLetters; ++i) t[static_cast<unsigned char>(letters[i])] = i + 1;
    return t;
}();
constexpr std::array<float, kDimTypeLetters> kTypeCoefficients = {1, 2, -1, -2, -2, 1, 1};
}  // namespace

bool decodnom(std::string_view text, float& coefficient, float& value)
{
    // The text's first bytes with its Latin letters in upper case, in a buffer of its own (one
    // byte of room for the point added below), without its trailing blanks: the fixed-form read
    // below passes over blanks, so they need no copy. The same pass notes the first type letter
    // in the order of "LDR=TCP" present in the text (the letter of the lowest index seen, at its
    // first place) and whether a "-", a "*" or a "." occurs (none of them is a type letter, so
    // taking the letter out below changes none of them).
    char buffer[kCopyLength + 1];
    std::size_t n = trimr(text.substr(0, kCopyLength)).size();
    unsigned letter = kDimTypeLetters + 1;  // index + 1 in "LDR=TCP"; none
    std::size_t letterAt = 0;
    bool minus = false, star = false, point = false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        buffer[i] = c;
        if (const unsigned k = kTypeLetterIndex[static_cast<unsigned char>(c)]; k != 0) {
            if (k < letter) {
                letter = k;
                letterAt = i;
            }
        } else {
            minus |= c == '-';
            star |= c == '*';
            point |= c == '.';
        }
    }
    auto s = [&buffer, &n] { return std::string_view(buffer, n); };
    coefficient = 1;
    value = 0;
    const float sign = minus ? -1.0f : 1.0f;
    if (letter <= kDimTypeLetters) {
        coefficient = kTypeCoefficients[letter - 1];
        std::memmove(buffer + letterAt, buffer + letterAt + 1, n - letterAt - 1);
        --n;
    }
    if (star) return true;
    if (!point) {
        // A "." right after the last non-blank byte (at the start of a blank text).
        const auto last = s().find_last_not_of(' ');
        const std::size_t at = last == std::string_view::npos ? 0 : last + 1;
        if (at == n) ++n;
        buffer[at] = '.';
    }
    float v = 0;
    if (!readFixedReal(s(), 10, 4, v)) return false;
    value = std::fabs(v) * sign;
    return true;
}

bool decodnomminmax(std::string_view text, float& coefficient, float& nominal, float& upper, float& lower)
{
    const std::string_view s = text.substr(0, kCopyLength);
    const auto at = s.find("..");
    if (at == std::string::npos) return false;
    float c1 = 1, v1 = 0, c2 = 1, v2 = 0;
    if (!decodnom(s.substr(0, at), c1, v1)) return false;
    if (!decodnom(s.substr(at + 2), c2, v2)) return false;
    coefficient = c1;
    const float a = std::fabs(v1);
    const float b = std::fabs(v2);
    if (!(a < b)) return false;
    nominal = (a + b) / 2;
    if (v1 < 0) nominal = -nominal;
    upper = (b - a) / 2;
    lower = -(b - a) / 2;
    return true;
}

std::int16_t getittypeviapref(std::int16_t system, std::string_view text, std::size_t& position)
{
    // The groups "h", "H", "js", "JS", "А", "В" are searched in that order, the first one
    // present anywhere counting, at its first place: one pass keeps the group of the lowest
    // number seen (at the place it was first seen) and ends at an "h", the first group. No
    // group holds a blank: the trailing blanks are passed over.
    int found = kFieldGroups + 1;  // none
    std::size_t foundAt = 0;
    const auto seen = [&found, &foundAt](int k, std::size_t at) {
        if (k < found) {
            found = k;
            foundAt = at;
        }
    };
    const std::size_t n = trimr(text).size();
    for (std::size_t i = 0; i < n && found != 1; ++i) {
        switch (text[i]) {
        case 'h': seen(1, i); break;
        case 'H': seen(2, i); break;
        case 'j':
            if (i + 1 < n && text[i + 1] == 's') seen(3, i);
            break;
        case 'J':
            if (i + 1 < n && text[i + 1] == 'S') seen(4, i);
            break;
        case cp866ch::A: seen(5, i); break;
        case cp866ch::Ve: seen(6, i); break;
        default: break;
        }
    }
    position = text.size();
    if (found <= kFieldGroups) {
        const bool isoKind = found <= 4;
        if ((system == kIsoSystem) != isoKind) return 0;
        position = foundAt;
        return static_cast<std::int16_t>(found);
    }
    return -1;
}

std::int16_t getittypeandvalue(std::int16_t system, std::string_view text, std::int16_t& kind, std::int16_t& quality)
{
    kind = kNotGiven;
    quality = kNotGiven;
    if (text.find('*') != std::string_view::npos) return -1;
    std::size_t position = 0;
    kind = getittypeviapref(system, text, position);
    if (kind == 0) return 0;
    const bool letter = kind > 0;
    std::string_view rest = text;
    if (letter) {
        // The lengths of the groups "h", "H", "js", "JS", "А", "В".
        constexpr std::size_t kGroupLength[kFieldGroups] = {1, 1, 2, 2, 1, 1};
        const std::size_t len = kGroupLength[static_cast<std::size_t>(kind - 1)];
        rest = text.substr(position + len);
    }
    const std::string_view grade = trimr(triml(rest).substr(0, 15));
    if (grade.empty()) return letter ? -2 : -1;
    std::int16_t err = 0;
    std::int16_t q = quality;
    isooct(err, system, grade, q);
    if (err != 0) return 0;
    quality = q;
    return letter ? -4 : -3;
}

std::int16_t decodisooct_it(std::int16_t system, std::string_view text, std::int16_t& kind, std::int16_t& quality)
{
    return getittypeandvalue(system, text, kind, quality);
}

bool decodnomisooct(std::int16_t system, std::string_view text, float& coefficient, float& nominal, std::int16_t& kind,
                    std::int16_t& quality)
{
    const std::string_view s = text.substr(0, kCopyLength);
    kind = kNotGiven;
    quality = kNotGiven;
    std::size_t position = 0;
    kind = getittypeviapref(system, s, position);
    if (kind >= 1) {
        const bool nomOk = decodnom(s.substr(0, position), coefficient, nominal);
        const std::int16_t r = getittypeandvalue(system, s.substr(position), kind, quality);
        return nomOk && r != 0;
    }
    if (kind == -1) return decodnom(s, coefficient, nominal);
    if (s.find('*') != std::string::npos) return decodnom(s, coefficient, nominal);
    return false;
}

std::int16_t getnlprofileviaittype(std::int16_t kind, std::string& letters, std::size_t width)
{
    std::int16_t profile = kNotGiven;
    switch (kind) {
    case 1:
    case 6: profile = -1; break;
    case 2:
    case 5: profile = 1; break;
    case 3:
    case 4: profile = 0; break;
    default: break;
    }
    letters.assign(width, ' ');
    if (profile != kNotGiven) {
        letters = tvl_literals().iso_hhjsjs_oct_ab[static_cast<std::size_t>(kind - 1)];
        letters.resize(width, ' ');
    }
    return profile;
}

std::string getstrit_octprefandvalue(std::int16_t isoOct, std::int16_t quality, std::int16_t profile,
                                     std::string_view previous)
{
    std::string r(previous.substr(0, 4));
    r.resize(4, ' ');
    static const std::string kOstHole = std::string(" ") + cp866ch::A;
    static const std::string kOstShaft = std::string(" ") + cp866ch::Ve;
    std::string head;
    if (isoOct == kIsoSystem) {
        head = profile == 0 ? "js" : profile == 1 ? " H" : profile == -1 ? " h" : "";
    } else {
        head = profile == 0 ? "  " : profile == 1 ? kOstHole : profile == -1 ? kOstShaft : "";
    }
    if (!head.empty()) r.replace(0, 2, head);
    r.replace(2, 2, cquell(isoOct, quality));
    return r;
}

bool decodnombien(std::string_view text, float& value)
{
    const std::string s = upperLatin(copyOf(text, kCopyLength));
    value = 0;
    if (s.find('*') != std::string::npos) return true;
    float v = 0;
    if (!readFixedReal(s, 10, 4, v)) return false;
    value = v;
    if (!is_blank(s) && value < kSmallestRunout) value = kRunoutFloor;
    return true;
}

bool decod_z(std::string_view text, float& allowance, float& second)
{
    allowance = 0;
    second = 0;
    std::string s = copyOf(text, kAllowanceCopyLength);
    if (is_blank(s) || s.find('*') != std::string::npos) return true;
    const auto plus = s.find('+');
    if (plus != std::string::npos) {
        if (s.find('.') == std::string::npos) addPoint(s);
        const auto v = readFreeReal(std::string_view(s).substr(plus + 1));
        if (!v || *v < 0 || *v > kMaxAllowance) return false;
        second = static_cast<float>(*v);
        for (std::size_t i = plus; i < s.size(); ++i) s[i] = ' ';
    }
    if (s.find('.') == std::string::npos) addPoint(s);
    float z = 0;
    if (!readFixedReal(s, 7, 4, z) || z < 0 || z > kMaxAllowance) return false;
    allowance = z;
    return true;
}

float decodsherr(std::string& text)
{
    text = upperLatin(text);
    const bool rz = text.find("RZ") != std::string::npos;
    const bool ra = text.find("RA") != std::string::npos;
    const float sign = rz && !ra ? -1.0f : 1.0f;
    strclear(text, "RZ");
    strclear(text, "RA");
    strchange(text, ",", ".");
    const auto v = readFreeReal(text);
    if (!v) return 0;
    return static_cast<float>(*v) * sign;
}

bool isstar_clear(std::string& text)
{
    bool any = false;
    for (char& c : text) {
        if (c == '*') {
            c = ' ';
            any = true;
        }
    }
    return any;
}

void strclear(std::string& text, std::string_view searched)
{
    const auto at = text.find(searched);
    if (at == std::string::npos) return;
    const std::size_t n = trimr(searched).size();
    for (std::size_t i = at; i < at + n && i < text.size(); ++i) text[i] = ' ';
}

void strchange(std::string& text, std::string_view searched, std::string_view replacement)
{
    const auto at = text.find(searched);
    if (at == std::string::npos) return;
    const std::size_t n = trimr(searched).size();
    for (std::size_t i = 0; i < n && at + i < text.size(); ++i)
        text[at + i] = i < replacement.size() ? replacement[i] : ' ';
}

}  // namespace core
