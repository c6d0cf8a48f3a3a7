// servicebase/tvl_utils.cpp: value routines of the main program.
#include "servicebase/tvl_utils.h"

#include "servicebase/tvl_format.h"
#include "servicebase/tvl_text.h"

#include <QLocale>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>

namespace tvl {

namespace {

/// Length in bytes of the UTF-8 character that starts with byte c (1 for a stray byte).
std::size_t utf8Len(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    // Continuation bytes end here as well, so a scan that starts inside a character still moves
    // forward.
    return 1;
}

// The pieces are views into s, which must outlive the result.
std::vector<std::string_view> utf8Chars(std::string_view s)
{
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        // The length is cut to what is left, so a character broken off at the end of the text
        // gives a shorter piece instead of a read past the end.
        const std::size_t n = std::min(utf8Len((unsigned char)s[i]), s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

// A blank text counts as 0, and the default is returned only for text that is present but is no
// finite number.
double StrToFloatDefTVL(std::string_view s, double def)
{
    std::string_view t = tvl::trimBlanks(s);
    if (t.empty()) return 0;
    if (t.find(',') != std::string_view::npos) return def;
    if (t.front() == '+') t.remove_prefix(1);
    // from_chars would also read "inf" and "nan"; the first character rules them out. "-inf"
    // passes here and is stopped by the isfinite test below.
    if (t.empty() || !(std::isdigit((unsigned char)t.front()) || t.front() == '.' || t.front() == '-')) return def;
    double v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return def;
    return v;
}

// Leading blanks are skipped but trailing ones are not: " 12" gives 12 and "12 " gives the
// default. A text of blanks gives 0, and so does an empty one. A value beyond 32 bits gives the
// default.
std::int32_t StrToIntDefTVL(std::string_view s, std::int32_t def)
{
    std::size_t b = 0;
    while (b < s.size() && isBlankChar(s[b])) ++b;
    std::string_view t = s.substr(b);
    // This test must precede t.front(), which needs at least one character.
    if (tvl::trimBlanks(t).empty()) return 0;
    if (t.front() == '+') t.remove_prefix(1);
    std::int32_t v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || p != t.data() + t.size()) return def;
    return v;
}

std::string FloatToStrTVL(double value, std::string_view pattern) { return FormatFloat(pattern, value); }

// Changes process-wide state: the C library's numeric conversions and the locale that
// default-constructed QLocale objects take. It belongs before other threads start formatting
// numbers.
void setDateTimeFormatForTIRVELO()
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
}

std::string DateToStrTVL(int year, int month, int day)
{
    char buf[32];
    // The widths are minimums and the date is not checked: 2024, 3, 5 gives "05.03.2024".
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

// Returns the first whole UTF-8 character, which may be several bytes, and an empty string for an
// empty text.
std::string _1(std::string_view s)
{
    if (s.empty()) return {};
    return std::string(s.substr(0, std::min(utf8Len((unsigned char)s[0]), s.size())));
}

std::string LeftPad(std::string_view s, int length, std::string_view pad)
{
    std::string out;
    // Adds one copy of pad per missing byte, so "7" with length 3 and pad "0" gives "007". A pad
    // of several bytes makes the result longer than length, and a text already long enough is left
    // alone.
    for (int i = int(s.size()); i < length; ++i) out += pad;
    out += s;
    return out;
}

// Takes the signs off, strips the zeros and puts the signs back: "-007.50" gives "-7.50". The last
// character is never stripped, so "000" gives "0". A plus is dropped unless keepPlus is set.
std::string TrimLeadingZeros(std::string_view s, bool keepPlus)
{
    std::string_view t = tvl::trimBlanks(s);
    if (t.empty()) return {};
    bool minus = false, plus = false;
    if (!t.empty() && t.front() == '-') {
        minus = true;
        t.remove_prefix(1);
    }
    if (!t.empty() && t.front() == '+') {
        plus = true;
        t.remove_prefix(1);
    }
    t = tvl::trimBlanks(t);
    while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
    std::string rest(t);
    // The stripping also eats the zero before a decimal point, so it is restored here: "00.5" is
    // cut to ".5" and becomes "0.5".
    if (!rest.empty() && rest.front() == '.') rest.insert(rest.begin(), '0');
    if (keepPlus && plus) rest.insert(rest.begin(), '+');
    if (minus) rest.insert(rest.begin(), '-');
    return rest;
}

// An empty text counts as empty too; a tab or another character does not.
bool IsCommaValueStr_IsEmpty(std::string_view s)
{
    for (char c : s)
        if (c != ',' && c != ' ') return false;
    return true;
}

bool IsFileOpenForWrite(std::ostream& f)
{
    // Flushing pushes buffered output to the device first, so a pending write error shows in the
    // stream state tested next.
    f.flush();
    return bool(f);
}

// Returns the count of numbers stored, or minus the 1-based number of the piece that failed. On
// failure out keeps the numbers read before it.
int retIntArrFromStrList(std::string_view s, char delim, TIntArray& out, std::size_t capacity)
{
    out.clear();
    int item = 0;
    std::size_t start = 0;
    // The bound includes s.size() so that the text after a final delimiter is visited; it is empty
    // and skipped, and start then passes the end.
    while (start <= s.size()) {
        std::size_t end = s.find(delim, start);
        if (end == std::string_view::npos) end = s.size();
        const std::string_view piece = s.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        // Empty pieces are not counted but those with "*" are, so with "," as delimiter "1,,x"
        // fails at piece 2 and returns -2.
        ++item;
        const std::string_view t = tvl::trimBlanks(piece);
        if (t.find('*') != std::string_view::npos) continue;
        // The largest 32-bit value serves as the failure mark, so that number itself is refused in
        // a list. A piece of blanks reads as 0.
        const std::int32_t v = StrToIntDefTVL(t, 2147483647);
        if (v == 2147483647) return -item;
        // Checked only once there is a number to store, so a list that exactly fills the capacity
        // succeeds.
        if (out.size() >= capacity) return -item;
        out.push_back(v);
    }
    return int(out.size());
}

std::string GetStrListFromIntArr(const TIntArray& a, std::string_view delim)
{
    std::string out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i) out += delim;
        out += std::to_string(a[i]);
    }
    return out;
}

int dynArrAdd(TIntArray& a, std::int32_t v)
{
    a.push_back(v);
    // The new size is also the 1-based position of the added value.
    return int(a.size());
}

// Returns a flat list with begin and end side by side, so its length is even: "1..5,7" split at
// "," gives "1", "5", "7", "7". The parts stay texts and are not checked to be numbers.
TStrArr Get_Begin_End_IntPairArr_fromStrList(std::string_view s, std::string_view delims)
{
    TStrArr out;
    // Each part is limited to its first 20 bytes.
    auto cut = [](std::string_view x) { return std::string(x.substr(0, std::min<std::size_t>(20, x.size()))); };
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find_first_of(delims, start);
        if (end == std::string_view::npos) end = s.size();
        const std::string_view piece = tvl::trimBlanks(s.substr(start, end - start));
        // Measured on the untrimmed piece and before start moves on: adjacent delimiters add
        // nothing, while a piece of blanks adds a pair of empty texts.
        const bool emptyRun = end == start;
        start = end + 1;
        if (emptyRun) continue;
        const auto dd = piece.find("..");
        if (dd != std::string_view::npos) {
            out.push_back(cut(tvl::trimBlanks(piece.substr(0, dd))));
            out.push_back(cut(tvl::trimBlanks(piece.substr(dd + 2))));
        } else {
            out.push_back(cut(piece));
            out.push_back(cut(piece));
        }
    }
    return out;
}

namespace {

// Sorts the first n elements in ascending order and applies each swap to index as well, so the two
// stay parallel. The index must hold at least n elements, because at() throws otherwise. Equal
// elements may change their order.
template <class T>
void selectionSort(std::vector<T>& a, TIntArray* index, int size)
{
    const int n = std::min<int>(size, int(a.size()));
    for (int i = 0; i + 1 < n; ++i) {
        int m = i;
        for (int j = i + 1; j < n; ++j)
            if (a[std::size_t(j)] < a[std::size_t(m)]) m = j;
        if (a[std::size_t(m)] < a[std::size_t(i)]) {
            std::swap(a[std::size_t(i)], a[std::size_t(m)]);
            if (index) std::swap(index->at(std::size_t(i)), index->at(std::size_t(m)));
        }
    }
}

}  // namespace

// The index is permuted as passed in, so the caller fills it beforehand, unlike the keys of
// BubbleSortSingle.
void SortIntArr(TIntArray& a, TIntArray& index, int size) { selectionSort(a, &index, size); }
void SortIntArr(TIntArray& a, int size) { selectionSort(a, nullptr, size); }
void SortSingleArr(std::vector<float>& a, TIntArray& index, int size) { selectionSort(a, &index, size); }

// Builds keys anew as the original 1-based positions and carries them along: {3, 1, 2} becomes {1,
// 2, 3} with keys {2, 3, 1}. Only a strictly greater left neighbour is swapped, so equal values
// keep their order.
void BubbleSortSingle(std::vector<float>& a, TIntArray& keys, int size)
{
    const int n = std::min<int>(size, int(a.size()));
    keys.assign(std::size_t(std::max(0, n)), 0);
    for (int i = 0; i < n; ++i) keys[std::size_t(i)] = i + 1;
    for (int pass = 0; pass + 1 < n; ++pass)
        for (int j = 0; j + 1 < n - pass; ++j)
            if (a[std::size_t(j)] > a[std::size_t(j + 1)]) {
                std::swap(a[std::size_t(j)], a[std::size_t(j + 1)]);
                std::swap(keys[std::size_t(j)], keys[std::size_t(j + 1)]);
            }
}

// Positions are 1-based, both in the bounds and in the result, which counts from the start of the
// array and not from first. Passing NotFindInSet as last searches to the end; bounds outside the
// array are narrowed, and an empty range finds nothing.
std::int32_t IsInSet1(std::int32_t v, const TIntArray& a, std::int32_t first, std::int32_t last)
{
    const std::int32_t n = std::int32_t(a.size());
    if (first < 1) first = 1;
    if (last == NotFindInSet || last > n) last = n;
    for (std::int32_t i = first; i <= last; ++i)
        if (a[std::size_t(i - 1)] == v) return i;
    return NotFindInSet;
}

// The same search with 0-based bounds and result, so positions must not be mixed with those of
// IsInSet1.
std::int32_t IsInSet0(std::int32_t v, const TIntArray& a, std::int32_t first, std::int32_t last)
{
    const std::int32_t n = std::int32_t(a.size());
    if (first < 0) first = 0;
    if (last == NotFindInSet || last > n - 1) last = n - 1;
    for (std::int32_t i = first; i <= last; ++i)
        if (a[std::size_t(i)] == v) return i;
    return NotFindInSet;
}

// Uses 1-based positions like IsInSet1 and compares bytes exactly, so letter case matters.
std::int32_t IsInSetStr(std::string_view v, const std::vector<std::string>& a, std::int32_t first, std::int32_t last)
{
    const std::int32_t n = std::int32_t(a.size());
    if (first < 1) first = 1;
    if (last == NotFindInSet || last > n) last = n;
    for (std::int32_t i = first; i <= last; ++i)
        if (a[std::size_t(i - 1)] == v) return i;
    return NotFindInSet;
}

// Here pos counts UTF-8 characters from 1, not bytes. In "ab cd" with a space as delimiter, pos 4
// gives l = 3 and r = 6, hence "cd". A position on a delimiter or outside the text gives an empty
// string.
std::string GetWORDfromText(std::string_view text, int pos, std::string_view delims)
{
    const auto chars = utf8Chars(text);
    const int n = int(chars.size());
    auto isDelim = [&](int p) {  // p is 1-based
        const std::string_view c = chars[std::size_t(p - 1)];
        if (c == "\r" || c == "\n") return true;
        // Only one-byte characters can be delimiters; searching delims for a lead byte could match
        // part of another character.
        return c.size() == 1 && delims.find(c[0]) != std::string_view::npos;
    };
    if (pos < 1 || pos > n) return {};
    if (isDelim(pos)) return {};
    int l = pos;
    while (l >= 1 && !isDelim(l)) --l;  // l: nearest delimiter at or before pos, 0 for none
    int r = pos;
    while (r <= n && !isDelim(r)) ++r;  // r: nearest delimiter at or after pos, n+1 for none
    std::string out;
    for (int i = l + 1; i < r; ++i) out += chars[std::size_t(i - 1)];
    return out;
}

std::string GetFloatStr(float value, int digits)
{
    if (digits < 1) return FloatToStrTVL(value, "0");
    // One "0" per decimal after the point, at most 51: digits 3 gives the picture "0.000".
    return FloatToStrTVL(value, "0." + std::string(std::size_t(std::min(digits, 51)), '0'));
}

std::string FloatToFixedStr(float value, int width, int decimals, bool plus)
{
    std::string s = formatFixed(value, decimals);
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
    // The plus replaces a padding blank, so the width is kept: 2.5 with width 6 and one decimal
    // gives "   2.5" and then "  +2.5". Without a free blank no plus is shown.
    if (plus && value > 0 && !s.empty() && s.front() == ' ') {
        const auto firstNonBlank = s.find_first_not_of(' ');
        s[firstNonBlank - 1] = '+';
    }
    return s;
}

}  // namespace tvl
