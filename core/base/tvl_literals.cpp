// core/base/tvl_literals.cpp: constant tables of the core's vocabulary and routines over them.
#include "core/base/tvl_literals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/codepage.h"
#include "core/base/fixed_array.h"

namespace core {

namespace {

// Converts between surface-kind numbers and their four-byte CP866 codes, and holds small helpers
// for dimension letters, labels, runout signs and scaling. Going from number to code, kls reads
// the table that makeLiterals fills on the first call of tvl_literals. Going from code to number,
// ffzls_kind searches its own list, because several codes share one kind there. Both sides pass
// their codes through fit4, which cuts or blank-pads to four bytes, so equal codes compare equal
// byte for byte.
std::string fit4(std::string_view s)
{
    std::string r(s.substr(0, 4));
    r.resize(4, ' ');
    return r;
}

TvlLiterals makeLiterals()
{
    TvlLiterals t;
    t.dimtypes = "LDR=TCP";
    // Runs parallel to dimtypes, position by position: L is 1, D is 2, R is -1, both = and T are
    // -2, C and P are 1. A change to one needs the same change in the other.
    t.coeffdimtypes = {1, 2, -1, -2, -2, 1, 1};
    t.iso_hhjsjs_oct_ab = {"h ", "H ", "js", "JS", cp866("А "), cp866("В ")};
    const char* const codes[kSurfaceKinds] = {"ЛВ", "ОТВ", "ДОТВ", "ОСЬ", "ДОСЬ", "ПР", "ВАЛ", "ДВАЛ", "Л",
                                              "ОТ", "ОС",  "П",    "В",   "ВА",   "РБ", "ПРБ", "СС",   "ПС",
                                              "СМ", "ТБ",  "ПТБ",  "ПЛ",  "НЛ",   "ПД", "ПЗ",  "*",    "СТЫК"};
    // Conversion comes before the cut: "СТЫК" is eight bytes in UTF-8 but four in CP866, so
    // cutting first would lose half of it.
    for (int i = 0; i < kSurfaceKinds; ++i) t.kls[static_cast<std::size_t>(i)] = fit4(cp866(codes[i]));
    t.prefkls.assign(kSurfaceKinds, ' ');
    for (int kind : {2, 3, 5, 7, 8, 10, 13, 14, 16}) t.prefkls[static_cast<std::size_t>(kind - 1)] = 'D';
    t.prefkls[26 - 1] = '*';
    return t;
}

}  // namespace

const TvlLiterals& tvl_literals()
{
    static const TvlLiterals t = makeLiterals();
    return t;
}

const std::string& kls(int kind)
{
    // Tested while kind is still signed and one-based; a kind of 0 would otherwise turn into the
    // largest size_t as an index.
    if (kind < 1 || kind > kSurfaceKinds) bounds_failure("kls", kind, 1, kSurfaceKinds);
    return tvl_literals().kls[static_cast<std::size_t>(kind - 1)];
}

std::int16_t getdimtypecode(char letter)
{
    // Case matters: 'b' gives 7, but 'B' falls through to kNotTypeLetter.
    switch (letter) {
    case ' ':
    case 'L': return 3;
    case 'D': return 4;
    case 'R': return 5;
    case '=':
    case 'T': return 6;
    case 'K': return 1;
    case 'Z': return 2;
    case 'b': return 7;
    case 'C': return 200;
    case 'P': return 400;
    default: return kNotTypeLetter;
    }
}

namespace detail {
std::string labelOfLongNumber(char letter, int n)
{
    char s[4] = {letter, ' ', ' ', ' '};
    // Twelve bytes hold the longest 32-bit value, "-2147483648" with 11 characters. to_chars
    // writes no terminator, so the length comes from r.ptr. With letter 'b', 1234 gives "b123" and
    // -5 gives "b-5 ".
    char digits[12];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    const auto k = std::min<std::ptrdiff_t>(r.ptr - digits, 3);
    std::memcpy(s + 1, digits, std::size_t(k));
    return std::string(s, sizeof s);
}
}  // namespace detail

std::optional<std::int16_t> ffzls_kind(std::string_view code)
{
    struct Accepted {
        const char* code;
        std::int16_t kind;
    };
    // In the order of comparison; the short forms of kinds 9..14 and 27 read as their full kind.
    static const Accepted kOrder[] = {
        {"ЛВ", 1},  {"Л", 1},   {"ОТВ", 2}, {"ОТ", 2},   {"ДОТВ", 3}, {"ОСЬ", 4},  {"ОС", 4},  {"ДОСЬ", 5}, {"ПР", 6},
        {"П", 6},   {"ВАЛ", 7}, {"В", 7},   {"ДВАЛ", 8}, {"ВА", 8},   {"СТЫК", 4}, {"РБ", 15}, {"ПРБ", 16}, {"СС", 17},
        {"ПС", 18}, {"СМ", 19}, {"ТБ", 20}, {"ПТБ", 21}, {"ПЛ", 22},  {"НЛ", 23},  {"ПД", 24}, {"ПЗ", 25},  {"*", 26}};
    static const auto kCodes = [] {
        std::array<std::string, std::size(kOrder)> c;
        for (std::size_t i = 0; i < std::size(kOrder); ++i) c[i] = fit4(cp866(kOrder[i].code));
        return c;
    }();
    // Shorter codes are padded and longer ones match on their first four bytes. The result need
    // not mirror kls: the code of kind 9, "Л", comes back as 1, and that of kind 27, "СТЫК", as 4.
    const std::string key = fit4(code);
    for (std::size_t i = 0; i < std::size(kOrder); ++i) {
        if (kCodes[i] == key) return kOrder[i].kind;
    }
    return std::nullopt;
}

std::string upperLatin(std::string_view text)
{
    std::string r(text);
    // Without a branch per byte and with the length read once (a byte written could otherwise be
    // the string's own length), so that the loop runs over many bytes at once.
    auto* p = reinterpret_cast<unsigned char*>(r.data());
    const std::size_t n = r.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        // The unsigned subtraction wraps, so one comparison covers both ends of a..z: CP866 byte
        // 0x80 gives 31 and stays, while 'a' (0x61) gives 0 and becomes 0x41.
        p[i] = static_cast<unsigned char>(c ^ (static_cast<unsigned char>(c - 'a') < 26 ? 0x20 : 0));
    }
    return r;
}

bool isitbien_sign_in_dim_nom(std::string_view nominal, std::string& nominalOut, std::string& kindCode)
{
    static const std::string kRunoutKind = cp866("РБ");
    std::string n = upperLatin(nominal.substr(0, 12));
    n.resize(12, ' ');
    nominalOut = n;
    // The Latin letter wins even when a Cyrillic one stands earlier, and a single sign is blanked.
    // For "b0.05" the output is " 0.05" padded to 12. Without a sign nominalOut is still written,
    // but kindCode is left alone.
    std::size_t at = n.find('B');
    if (at == std::string::npos) at = n.find(cp866ch::Be);
    if (at == std::string::npos) return false;
    nominalOut[at] = ' ';
    kindCode = kRunoutKind;
    return true;
}

void ffrbok(float& nominal, float& upper, float& lower, float coefficient)
{
    // The absolute value keeps the deviations from changing sign: with coefficient -2, the values
    // 10, 0.5 and -0.25 become 20, 1 and -0.5.
    const float k = std::fabs(coefficient);
    nominal *= k;
    upper *= k;
    lower *= k;
}

}  // namespace core
