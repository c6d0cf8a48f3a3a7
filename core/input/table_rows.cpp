// core/input/table_rows.cpp: the table readers' lines and fields, from the run's tables.
//
// Why one decoding serves readers whose targets differ: a formatted read walks the items of
// its layout in an order and at positions that depend only on the layout and the kinds of the
// targets, so long as every A field has its own width (an A without one takes the receiving
// length, which moves the fields after it). Each value depends only on the bytes of its field.
// An A field read into a text of length L gives the field's bytes blank-padded to L, or its
// last L bytes when the field is wider. So a line decoded once with texts at their fields'
// widths gives every read whose targets have the same leading kinds the values its own read
// would give: numbers as they are, texts cut or padded from the field's bytes. A read with
// fewer targets stops before the items after them, which it never reaches. A line that does not
// decode whole (a bad field, or a layout that wants more than one line holds) is read by each
// reader with its own targets, since how far such a read gets depends on the targets.
//
// A layout of plain fields (Iw, Fw.d, Aw and nX, with repeat counts) is decoded here, field by
// field at the places the formatted reader takes them from, with its rules for the numbers:
// the cost of a line is then that of its bytes, not of a walk through the layout's items. A
// field these rules do not cover in a few steps (an exponent, more than 15 significant digits,
// a bad field) sends its line to the formatted reader. For the same reason two layouts whose
// leading fields are the same (the drawing table's graph check and its readers) share one
// decoding of each line.
#include "core/input/table_rows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/fixed_text.h"
#include "core/base/run_context.h"

namespace core {
namespace {

using Kind = FmtTarget::Kind;
using Item = field_plan::Item;

/// Targets of the given kinds; texts of the given widths (none given: 0).
std::vector<FmtTarget> targetsFor(std::span<const Kind> kinds, std::span<const std::size_t> widths,
                                  std::vector<TableRows::Receiver>& r)
{
    r.assign(kinds.size(), TableRows::Receiver{});
    std::vector<FmtTarget> t;
    t.reserve(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        switch (kinds[k]) {
        case Kind::i16: t.push_back(into(r[k].i16)); break;
        case Kind::i32: t.push_back(into(r[k].i32)); break;
        case Kind::r32: t.push_back(into(r[k].r32)); break;
        case Kind::r64: t.push_back(into(r[k].r64)); break;
        case Kind::text: t.push_back(into(r[k].text, k < widths.size() ? widths[k] : 0)); break;
        }
    }
    return t;
}

// ---- Plain fields, read as the formatted reader reads them ------------------------------------

constexpr int kMaxWidth = 1320;           ///< the widest field the formatted reader takes
constexpr std::size_t kMaxFields = 4096;  ///< a longer plan is left to the formatted reader

/// The value fields of a layout made of Iw, Fw.d, Aw and nX items only (each with an optional
/// repeat count; commas, blanks and tabs between them), parsed as the formatted reader parses
/// them. None for any other layout (groups, literals, "/", E and D fields, Iw.m, an A without a
/// width): the formatted reader decodes its lines.
std::optional<std::vector<field_plan>> plainFields(std::string_view s)
{
    std::size_t at = 0;
    auto skip = [&] {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    };
    auto number = [&](int& v) {
        skip();
        const std::size_t start = at;
        long n = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
            n = n * 10 + (s[at] - '0');
            if (n > 100000) return false;
            ++at;
        }
        if (at == start) return false;
        v = static_cast<int>(n);
        return true;
    };
    skip();
    if (at >= s.size() || s[at] != '(') return std::nullopt;
    ++at;
    std::vector<field_plan> out;
    std::size_t pos = 0;
    for (;;) {
        skip();
        if (at >= s.size()) return std::nullopt;
        if (s[at] == ')') {
            ++at;
            skip();
            if (at != s.size()) return std::nullopt;
            return out;
        }
        if (s[at] == ',') {
            ++at;
            continue;
        }
        int n = -1;
        const bool hasRepeat = number(n);
        skip();
        if (at >= s.size()) return std::nullopt;
        const char c = s[at];
        const char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (hasRepeat && n == 0 && u != 'X') return std::nullopt;
        ++at;
        if (u == 'X') {
            pos += static_cast<std::size_t>(hasRepeat ? n : 1);
            continue;
        }
        field_plan f;
        if (u == 'I')
            f.item = Item::I;
        else if (u == 'F')
            f.item = Item::F;
        else if (u == 'A')
            f.item = Item::A;
        else
            return std::nullopt;
        int w = -1;
        if (!number(w) || w <= 0 || w > kMaxWidth) return std::nullopt;
        skip();
        const bool point = at < s.size() && s[at] == '.';
        if (f.item == Item::F) {
            if (!point) return std::nullopt;
            ++at;
            if (!number(f.decimals) || f.decimals > 100) return std::nullopt;
        } else if (point) {
            return std::nullopt;
        }
        f.width = static_cast<std::size_t>(w);
        for (int r = 0; r < (hasRepeat ? n : 1); ++r) {
            if (out.size() >= kMaxFields) return std::nullopt;
            f.pos = pos;
            out.push_back(f);
            pos += f.width;
        }
    }
}

// What each byte is in a number field: a digit's value, or one of these.
constexpr std::uint8_t kBlank = 10, kPoint = 11, kPlus = 12, kMinus = 13, kOther = 14;
constexpr std::array<std::uint8_t, 256> kByteClass = [] {
    std::array<std::uint8_t, 256> t{};
    t.fill(kOther);
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    t[' '] = t['\t'] = t[0] = kBlank;
    t['.'] = kPoint;
    t['+'] = kPlus;
    t['-'] = kMinus;
    return t;
}();
std::uint8_t classOf(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

/// The first byte of a field after its leading blanks (`e` for a field all blank).
const char* pastBlanks(const char* p, const char* e)
{
    while (p < e && classOf(*p) == kBlank) ++p;
    return p;
}

/// Past an optional sign at `p` (`negative` for a minus).
const char* pastSign(const char* p, const char* e, bool& negative)
{
    const std::uint8_t c = p < e ? classOf(*p) : kOther;
    negative = c == kMinus;
    return c == kPlus || c == kMinus ? p + 1 : p;
}

/// An I field (the bytes from `p` to `e`) as the formatted reader reads it: blanks anywhere
/// ignored, an optional sign, digits; all blank: 0. False for a bad field.
inline bool plainInt(const char* p, const char* e, long long& v);

/// An I field of at most nine bytes as plainInt reads it. The usual field, leading spaces, an
/// optional sign and digits up to its end, is read here without the byte table; any other
/// (a blank among the digits, a tab or a zero byte, a bad byte) is left to plainInt.
inline bool narrowInt(const char* p, const char* e, long long& v)
{
    const char* const from = p;
    while (p < e && *p == ' ') ++p;
    if (p == e) {
        v = 0;
        return true;
    }
    const bool negative = *p == '-';
    if (negative || *p == '+') ++p;
    if (p == e) return plainInt(from, e, v);
    long long n = 0;
    for (; p < e; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) return plainInt(from, e, v);
        n = n * 10 + digit;
    }
    v = negative ? -n : n;
    return true;
}

inline bool plainInt(const char* p, const char* e, long long& v)
{
    p = pastBlanks(p, e);
    if (p == e) {
        v = 0;
        return true;
    }
    bool negative = false, digits = false;
    long long n = 0;
    p = pastSign(p, e, negative);
    // Nine digits stay below the bound: only a wider field needs the check at each digit.
    const bool mayOverflow = e - p > 9;
    for (; p < e; ++p) {
        const std::uint8_t c = classOf(*p);
        if (c < 10) {
            digits = true;
            n = n * 10 + c;
            if (mayOverflow && n > 4000000000LL) return false;
        } else if (c != kBlank) {
            return false;
        }
    }
    if (!digits) return false;
    v = negative ? -n : n;
    return true;
}

/// An F field (the bytes from `p` to `e`) with `d` implied decimals as the formatted reader reads it, for a field of an
/// optional sign, digits and one optional point (blanks anywhere ignored) with at most 15
/// significant digits and at most 22 decimals: that many digits and a power of ten up to 22 are
/// exact doubles, and the formatted reader divides the one by the other. False for every other
/// field (an exponent, more digits, a bad field): the formatted reader reads its line.
inline bool plainReal(const char* p, const char* e, int d, double& v)
{
    static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    p = pastBlanks(p, e);
    if (p == e) {
        v = 0.0;
        return true;
    }
    bool negative = false, point = false;
    p = pastSign(p, e, negative);
    // Fifteen bytes hold at most fifteen digits: only a wider field counts its significant
    // digits (leading zeros add nothing to the mantissa either way).
    const bool mayOverflow = e - p > 15;
    int digits = 0, frac = 0, significant = 0;
    std::uint64_t mantissa = 0;
    for (; p < e; ++p) {
        const std::uint8_t c = classOf(*p);
        if (c < 10) {
            ++digits;
            if (point) ++frac;
            if (mayOverflow && (significant > 0 || c != 0) && ++significant > 15) return false;
            mantissa = mantissa * 10 + c;
        } else if (c == kPoint && !point) {
            point = true;
        } else if (c != kBlank) {
            return false;
        }
    }
    if (digits == 0) return false;
    if (!point) frac = d > 0 ? d : 0;
    if (frac > 22) return false;
    const double m = static_cast<double>(mantissa);
    const double a = frac > 0 ? m / kPow10[frac] : m;
    v = negative ? -a : a;
    return true;
}

/// The bytes of field `p` (a field_plan or a number_plan) that `line` holds: a line ending
/// inside the field reads as if padded with blanks up to its width.
template <class Plan>
std::string_view bytesOf(const Plan& p, std::string_view line)
{
    return p.pos < line.size() ? line.substr(p.pos, p.width) : std::string_view();
}

/// The value `v` of an I field as the field's kind takes it into `n`: false where it does not fit.
[[gnu::always_inline]] inline bool takeInt(const number_plan& p, long long v, decoded_number& n)
{
    if (p.kind == Kind::i16 ? v < -32768 || v > 32767 : v < INT32_MIN || v > INT32_MAX) return false;
    n = decoded_number::of_int(static_cast<std::int32_t>(v));
    return true;
}

/// The number of field `p` of `line` into `n`, as the formatted reader reads it: false when the
/// field needs the formatted reader.
inline bool decodeNumber(const number_plan& p, std::string_view line, decoded_number& n)
{
    const std::string_view bytes = bytesOf(p, line);
    const char* b = bytes.data();
    const char* e = b + bytes.size();
    if (p.item == Item::I) {
        long long v = 0;
        if (!(e - b <= 9 ? narrowInt(b, e, v) : plainInt(b, e, v))) return false;
        return takeInt(p, v, n);
    } else if (p.item == Item::F) {
        double v = 0.0;
        if (!plainReal(b, e, p.decimals, v)) return false;
        n.value = p.kind == Kind::r32 ? static_cast<double>(static_cast<float>(v)) : v;
    }
    return true;
}

/// Decodes the numbers of a line by the plan: false when a field needs the formatted reader.
/// Its texts are the line's own bytes at the plan's places (see bytesOf), not copied.
/// `prev`: the line before, decoded whole with `prevNumbers` (none: no such line). A field that
/// holds the same bytes as there takes its number from there: a field's value depends on its
/// bytes only, and the consecutive lines of a table mostly repeat most of their numbers. Where
/// both lines reach word_reach, a field with a mask is compared in one word.
bool decodePlain(const table_decoding& d, std::string_view line, decoded_number* numbers,
                 const std::string_view* prev = nullptr, const decoded_number* prevNumbers = nullptr)
{
    const number_plan* const plan = d.numeric.data();
    const std::size_t fields = d.numeric.size();
    if (prev != nullptr && line.size() >= d.word_reach && prev->size() >= d.word_reach) {
        // The usual line of a table: a loop of its own, without the tests the others need.
        const char* const now = line.data();
        const char* const before = prev->data();
        for (std::size_t j = 0; j < fields; ++j) {
            const number_plan& p = plan[j];
            bool same = false;
            if (p.mask != 0) {
                std::uint64_t x, y;
                std::memcpy(&x, now + p.pos, 8);
                std::memcpy(&y, before + p.pos, 8);
                same = ((x ^ y) & p.mask) == 0;
                if (!same && p.item == Item::I && std::endian::native == std::endian::little) {
                    // An I field of the word (its bytes the low ones) read from its first byte that
                    // is not a blank, found in the word; all blank, it reads 0. narrowInt passes
                    // over the same blanks, and so does plainInt, where it leaves the field.
                    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
                    const std::uint64_t shown = (x ^ kBlanks) & p.mask;
                    long long v = 0;
                    const char* const field = now + p.pos;
                    if (shown != 0 && !narrowInt(field + std::countr_zero(shown) / 8, field + p.width, v)) return false;
                    if (!takeInt(p, v, numbers[j])) return false;
                    continue;
                }
            } else {
                same = bytesOf(p, line) == bytesOf(p, *prev);
            }
            if (same)
                numbers[j] = prevNumbers[j];
            else if (!decodeNumber(p, line, numbers[j]))
                return false;
        }
        return true;
    }
    for (std::size_t j = 0; j < fields; ++j) {
        const number_plan& p = plan[j];
        if (prev != nullptr && bytesOf(p, line) == bytesOf(p, *prev))
            numbers[j] = prevNumbers[j];
        else if (!decodeNumber(p, line, numbers[j]))
            return false;
    }
    return true;
}

/// Decodes a line with the formatted reader into the receivers `targets` point at: false when
/// it does not decode whole. The texts go to `texts` (none: a decoding by a plan, whose texts
/// are the line's bytes).
bool decodeFormatted(const table_decoding& d, std::string_view line, std::span<const FmtTarget> targets,
                     std::vector<TableRows::Receiver>& receivers, decoded_number* numbers, char* texts)
{
    if (read_record(d.layout, line, targets) != ReadStatus::ok) return false;
    for (std::size_t k = 0; k < d.kinds.size(); ++k) {
        TableRows::Receiver& r = receivers[k];
        decoded_number& n = numbers[d.number_at[k]];
        switch (d.kinds[k]) {
        case Kind::i16: n = decoded_number::of_int(r.i16); break;
        case Kind::i32: n = decoded_number::of_int(r.i32); break;
        case Kind::r32: n.value = r.r32; break;
        case Kind::r64: n.value = r.r64; break;
        // The reader gives a text of the receiving length, the field's width.
        case Kind::text:
            if (texts != nullptr) r.text.copy(texts + d.text_at[k], d.widths[k]);
            break;
        }
    }
    return true;
}

/// Whether the plan reads what the formatted reader reads from probe lines that give each field
/// a content of its own (digits in a number field, the letters of its columns in a text field),
/// whole and cut in the middle: the same numbers, and each text the line's bytes at its place.
bool planAgrees(const table_decoding& d)
{
    std::size_t end = 0;
    for (const field_plan& p : d.plan) end = std::max(end, p.pos + p.width);
    std::string probe(end, ' ');
    for (std::size_t k = 0; k < d.plan.size(); ++k) {
        const field_plan& p = d.plan[k];
        if (p.item == Item::A) {
            for (std::size_t c = p.pos; c < p.pos + p.width; ++c) probe[c] = static_cast<char>('A' + c % 26);
        } else {
            const std::size_t n = std::min<std::size_t>(p.width, 4);
            for (std::size_t j = 0; j < n; ++j) probe[p.pos + p.width - n + j] = static_cast<char>('1' + (k + j) % 9);
        }
    }
    std::vector<TableRows::Receiver> receivers;
    const std::vector<FmtTarget> targets = targetsFor(d.kinds, d.widths, receivers);
    for (const std::string_view line : {std::string_view(probe), std::string_view(probe).substr(0, end / 2)}) {
        std::vector<decoded_number> plain(d.number_stride), formatted(d.number_stride);
        if (!decodePlain(d, line, plain.data())) return false;
        if (!decodeFormatted(d, line, targets, receivers, formatted.data(), nullptr)) return false;
        for (std::size_t k = 0; k < d.kinds.size(); ++k) {
            const std::size_t at = d.number_at[k];
            switch (d.kinds[k]) {
            case Kind::i16:
            case Kind::i32:
                if (plain[at].i() != formatted[at].i()) return false;
                break;
            case Kind::r32:
            case Kind::r64:
                if (std::memcmp(&plain[at].value, &formatted[at].value, sizeof(double)) != 0) return false;
                break;
            case Kind::text: {
                std::string field(bytesOf(d.plan[k], line));
                field.resize(d.plan[k].width, ' ');
                if (receivers[k].text != field) return false;
                break;
            }
            }
        }
    }
    return true;
}

/// The plan of the decoding's fields, kept when the layout holds plain fields only and the plan
/// reads as the formatted reader does.
void planOf(table_decoding& d)
{
    d.plan.clear();
    if (!d.by_field || d.kinds.empty()) return;
    std::optional<std::vector<field_plan>> fields = plainFields(d.layout);
    if (!fields || fields->size() < d.kinds.size()) return;
    fields->resize(d.kinds.size());
    for (std::size_t k = 0; k < d.kinds.size(); ++k) {
        const field_plan& p = (*fields)[k];
        const Kind kind = d.kinds[k];
        const bool fits = p.item == Item::A   ? kind == Kind::text && p.width == d.widths[k]
                          : p.item == Item::I ? kind == Kind::i16 || kind == Kind::i32
                                              : kind == Kind::r32 || kind == Kind::r64;
        if (!fits) return;
    }
    d.plan = std::move(*fields);
    d.numeric.clear();
    d.word_reach = 0;
    for (std::size_t k = 0; k < d.plan.size(); ++k) {
        const field_plan& f = d.plan[k];
        if (f.item == Item::A) continue;
        number_plan n;
        n.item = f.item;
        n.kind = d.kinds[k];
        n.decimals = f.decimals;
        n.pos = f.pos;
        n.width = f.width;
        if (f.width <= 8) {
            // The field's bytes of the word read from its place: the first byte is the low one
            // read little-endian, the high one otherwise.
            const std::uint64_t ones = f.width == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * f.width)) - 1;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            n.mask = ones;
#else
            n.mask = ones << (8 * (8 - f.width));
#endif
            d.word_reach = std::max(d.word_reach, f.pos + 8);
        }
        d.numeric.push_back(n);
    }
    if (!planAgrees(d)) d.plan.clear();
}

/// The leading kinds of `shape` that one line of the layout fills, with the text fields'
/// widths; whether every text field has a width of its own; where the texts of a line lie.
void describe(table_decoding& d)
{
    std::vector<TableRows::Receiver> r;
    for (std::size_t n = d.shape.size(); n > 0; --n) {
        const std::span<const Kind> kinds(d.shape.data(), n);
        const std::vector<FmtTarget> t = targetsFor(kinds, {}, r);
        const auto widths = text_field_widths(d.layout, t);
        if (!widths) continue;
        d.kinds.assign(kinds.begin(), kinds.end());
        d.widths.assign(n, 0);
        d.by_field = true;
        std::size_t text = 0;
        for (std::size_t k = 0; k < n; ++k) {
            if (kinds[k] != Kind::text) continue;
            const int w = (*widths)[text++];
            if (w < 0) d.by_field = false;
            d.widths[k] = w < 0 ? 0 : static_cast<std::size_t>(w);
        }
        break;
    }
    // The numbers of a line: one for each field that is not a text, in the order of the fields.
    d.number_at.assign(d.kinds.size(), 0);
    d.number_stride = 0;
    for (std::size_t k = 0; k < d.kinds.size(); ++k)
        if (d.kinds[k] != Kind::text) d.number_at[k] = d.number_stride++;
    planOf(d);
    // A decoding by a plan takes its texts from the lines: it keeps none.
    d.text_at.assign(d.kinds.size(), 0);
    d.text_stride = 0;
    for (std::size_t k = 0; k < d.kinds.size() && d.plan.empty(); ++k) {
        d.text_at[k] = d.text_stride;
        d.text_stride += d.widths[k];
    }
}

/// Whether the lines of `b` serve the reads of `a`: both read by plans, a's fields the first of
/// b's, of the same kinds, places, widths and decimals. A line b decodes whole then gives every
/// field of a what a's own reading gives it (each field reads from its own columns only); a line
/// b does not decode whole is read by each reader of a with a's layout.
bool servesAll(const table_decoding& b, const table_decoding& a)
{
    if (a.plan.empty() || b.plan.empty() || b.served_by != kOwnLines || a.kinds.size() > b.kinds.size()) return false;
    for (std::size_t k = 0; k < a.kinds.size(); ++k) {
        const field_plan& p = a.plan[k];
        const field_plan& q = b.plan[k];
        if (a.kinds[k] != b.kinds[k] || p.item != q.item || p.pos != q.pos || p.width != q.width ||
            p.decimals != q.decimals)
            return false;
    }
    return true;
}

/// The tables the core never writes: read once a run.
bool isInputTable(std::string_view name) { return name == "TIRVELO.TKR" || name == "TIRVELO.TTR"; }

table_lines& slotOf(input_tables& in, std::string_view name)
{
    if (name == "TIRVELO.TKR") return in.tkr;
    if (name == "TIRVELO.TTR") return in.ttr;
    return in.other;
}

/// Room for the decoded fields of `lines` lines, none decoded yet.
void sizeFor(table_decoding& d, std::size_t lines)
{
    d.lines.assign(lines, decoded_line{});
    d.numbers.clear();
    d.numbers.resize(lines * d.number_stride);
    d.texts.assign(lines * d.text_stride, ' ');
}

/// The new lines of a table read again; the decodings of the lines that did not change stay,
/// every other line waits to be decoded anew.
void takeLines(table_lines& t, table_text fresh)
{
    for (table_decoding& d : t.decodings) {
        if (d.served_by != kOwnLines) continue;
        table_decoding kept;
        kept.number_stride = d.number_stride;
        kept.text_stride = d.text_stride;
        sizeFor(kept, fresh.size());
        const std::size_t nk = d.number_stride;
        for (std::size_t i = 0; i < fresh.size() && i < t.lines.size() && i < d.lines.size(); ++i) {
            if (t.lines[i] != fresh[i] || d.lines[i].state == decoded_line::State::not_yet) continue;
            kept.lines[i] = d.lines[i];
            std::copy_n(d.numbers.begin() + static_cast<std::ptrdiff_t>(i * nk), nk,
                        kept.numbers.begin() + static_cast<std::ptrdiff_t>(i * nk));
            std::copy_n(d.texts.begin() + static_cast<std::ptrdiff_t>(i * d.text_stride), d.text_stride,
                        kept.texts.begin() + static_cast<std::ptrdiff_t>(i * d.text_stride));
        }
        d.lines = std::move(kept.lines);
        d.numbers = std::move(kept.numbers);
        d.texts = std::move(kept.texts);
    }
    t.lines = std::move(fresh);
}

/// The length of a line that holds every text field of a decoding's plan whole (0: no plan).
std::size_t wholeLineLength(const table_decoding& d)
{
    std::size_t end = 0;
    for (std::size_t k = 0; k < d.plan.size() && k < d.kinds.size(); ++k)
        if (d.kinds[k] == Kind::text) end = std::max(end, d.plan[k].pos + d.widths[k]);
    return end;
}

/// Where the bytes from `b` to `e` end without their trailing blanks. A table's lines are mostly
/// blank-padded far past their last field, so the blanks are passed over 32 bytes at a time.
const char* pastTrailingBlanks(const char* b, const char* e)
{
#if defined(__SSE2__)
    const __m128i blanks = _mm_set1_epi8(' ');
    while (e - b >= 32) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e - 32));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e - 16));
        // Bit i of the mask: byte i of the 32 is a blank; the ones from the top are the blanks.
        const std::uint32_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, blanks))) |
                                   static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, blanks))) << 16;
        if (mask != 0xFFFFFFFFu) return e - std::countl_one(mask);
        e -= 32;
    }
#endif
    while (e > b && e[-1] == ' ') --e;
    return e;
}

}  // namespace

bool read_record_lines(const std::string& path, table_text& lines, int& status, int& after, std::size_t room)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // By default one byte more than the file holds: the read that finds its end has room to be made.
    if (room == 0) {
        room = 64 * 1024;
        if (st.st_size >= 0 && st.st_size < (off_t{1} << 30)) room = static_cast<std::size_t>(st.st_size) + 1;
    }
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> held(static_cast<char*>(std::malloc(room)));
    if (!held) throw std::bad_alloc();
    char* block = held.get();
    // [0, kept): the lines closed up; [lineStart, filled): the bytes read of the line being read,
    // of which those before `scanned` hold no line end.
    std::size_t kept = 0, lineStart = 0, scanned = 0, filled = 0;
    bool readError = false;
    for (;;) {
        if (filled == room) {
            // The line being read first moves down to the lines kept, then the block grows.
            if (lineStart > kept) {
                std::memmove(block + kept, block + lineStart, filled - lineStart);
                scanned -= lineStart - kept;
                filled -= lineStart - kept;
                lineStart = kept;
            }
            if (filled == room) {
                char* const grown = static_cast<char*>(std::realloc(block, room * 2));
                if (grown == nullptr) throw std::bad_alloc();
                (void)held.release();
                held.reset(block = grown);
                room *= 2;
            }
        }
        const ssize_t n = ::read(fd, block + filled, room - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            readError = n < 0;
            break;
        }
        filled += static_cast<std::size_t>(n);
        while (scanned < filled) {
            const char* const nl = static_cast<const char*>(std::memchr(block + scanned, '\n', filled - scanned));
            if (nl == nullptr) {
                scanned = filled;
                break;
            }
            // The line without the CR before its end and without the trailing blanks.
            const char* const b = block + lineStart;
            const char* end = nl;
            if (end > b && end[-1] == '\r') --end;
            end = pastTrailingBlanks(b, end);
            const std::size_t len = static_cast<std::size_t>(end - b);
            if (lineStart != kept) std::memmove(block + kept, b, len);
            kept += len;
            lines.ends.push_back(kept);
            lineStart = scanned = static_cast<std::size_t>(nl - block) + 1;
        }
    }
    ::close(fd);
    status = after = readError ? 2 : 1;
    // A last line without its line end: a record cut off.
    if (filled > lineStart) status = 2;
    // The block cut to the lines (the C library gives the rest back to its heap in place).
    if (kept < room) {
        if (char* const cut = static_cast<char*>(std::realloc(block, kept == 0 ? 1 : kept))) {
            (void)held.release();
            held.reset(cut);
        }
    }
    lines.bytes.take(held.release(), kept);
    return true;
}

table_lines* read_table(RunContext& ctx, std::string_view name, int unit)
{
    table_lines& t = slotOf(ctx.inputs, name);
    if (isInputTable(name) && t.filled) return &t;
    const std::string path = std::string(trimr(ctx.filesys.prjroot)) + std::string(name);
    // The unit is left closed, as after a read through it.
    ctx.units.close(unit);
    table_text lines;
    if (t.name == name) lines.ends.reserve(t.lines.size());
    int status = 0, after = 0;
    if (!read_record_lines(path, lines, status, after)) return nullptr;
    if (t.name != name) {
        t = table_lines{};
        t.name = std::string(name);
    }
    takeLines(t, std::move(lines));
    t.end_status = status;
    t.after_end_status = after;
    t.filled = true;
    return &t;
}

TableRows::TableRows(table_lines& table, std::string_view layout, std::span<const Kind> shape) : t_(table)
{
    const std::string_view trimmed = trimr(layout);
    for (std::size_t i = 0; i < t_.decodings.size(); ++i) {
        const table_decoding& d = t_.decodings[i];
        if (d.layout == trimmed && std::equal(d.shape.begin(), d.shape.end(), shape.begin(), shape.end())) {
            decoding_ = i;
            store_ = d.served_by == kOwnLines ? i : d.served_by;
            wholeFrom_ = wholeLineLength(t_.decodings[store_]);
            describeWalk();
            return;
        }
    }
    table_decoding d;
    d.layout = std::string(trimmed);
    d.shape.assign(shape.begin(), shape.end());
    describe(d);
    for (std::size_t i = 0; i < t_.decodings.size(); ++i) {
        if (servesAll(t_.decodings[i], d)) {
            d.served_by = i;
            break;
        }
    }
    if (d.served_by == kOwnLines) sizeFor(d, t_.lines.size());
    decoding_ = t_.decodings.size();
    store_ = d.served_by == kOwnLines ? decoding_ : d.served_by;
    t_.decodings.push_back(std::move(d));
    wholeFrom_ = wholeLineLength(t_.decodings[store_]);
    describeWalk();
}

void TableRows::describeWalk()
{
    const table_decoding& own = t_.decodings[decoding_];
    byField_ = own.by_field;
    ownKinds_ = own.kinds.size();
    planned_ = !t_.decodings[store_].plan.empty();
}

void TableRows::decode(std::size_t row)
{
    table_decoding& d = t_.decodings[store_];
    decoded_number* numbers = d.numbers.data() + row * d.number_stride;
    char* texts = d.plan.empty() ? d.texts.data() + row * d.text_stride : nullptr;
    const std::string_view text = t_.lines[row];
    // The line before, where it is decoded whole: its numbers are those of its bytes now (a
    // table read again leaves only its unchanged lines decoded, see takeLines).
    const bool prevWhole = row > 0 && d.lines[row - 1].state == decoded_line::State::ok;
    const std::string_view prev = prevWhole ? t_.lines[row - 1] : std::string_view();
    bool whole = !d.plan.empty() && decodePlain(d, text, numbers, prevWhole ? &prev : nullptr,
                                                prevWhole ? numbers - d.number_stride : nullptr);
    if (!whole) {
        if (decodeTargets_.empty()) decodeTargets_ = targetsFor(d.kinds, d.widths, receivers_);
        whole = decodeFormatted(d, text, decodeTargets_, receivers_, numbers, texts);
    }
    d.lines[row].state = whole ? decoded_line::State::ok : decoded_line::State::not_whole;
}

const char* TableRows::padded(std::string_view line)
{
    paddedLine_.assign(line);
    paddedLine_.resize(wholeFrom_, ' ');
    return paddedLine_.data();
}

std::string_view TableRows::line() const
{
    if (at_ == 0 || ends_ != 0) return {};
    return t_.lines[at_ - 1];
}

ReadStatus TableRows::read(std::span<const FmtTarget> targets, std::size_t written)
{
    const table_decoding& own = t_.decodings[decoding_];
    if (at_ == 0 || ends_ != 0) return read_record(own.layout, std::string_view(), targets);
    const std::size_t row = at_ - 1;
    const std::string_view text = t_.lines[row];
    if (!own.by_field || targets.size() > own.kinds.size()) return read_record(own.layout, text, targets);
    const std::size_t count = std::min(targets.size(), written);
    // The targets a reader does not take must be of the decoding's kinds too; those it takes are
    // checked as they are written (below).
    for (std::size_t k = count; k < targets.size(); ++k)
        if (targets[k].kind != own.kinds[k]) return read_record(own.layout, text, targets);
    if (t_.decodings[store_].lines[row].state == decoded_line::State::not_yet) decode(row);
    const table_decoding& d = t_.decodings[store_];
    if (d.lines[row].state != decoded_line::State::ok) return read_record(own.layout, text, targets);
    const decoded_number* numbers = d.numbers.data() + row * d.number_stride;
    const std::size_t* numberAt = d.number_at.data();
    const char* texts = d.texts.data() + row * d.text_stride;
    const field_plan* plan = d.plan.empty() ? nullptr : d.plan.data();
    const bool whole = plan != nullptr && text.size() >= wholeFrom_;
    const Kind* kinds = own.kinds.data();
    for (std::size_t k = 0; k < count; ++k) {
        const FmtTarget& t = targets[k];
        // A target of another kind: the line is read on its own. That read gives the targets
        // before it what they were given here (the same kinds read the same fields), and the
        // others what it gives them.
        if (t.kind != kinds[k]) return read_record(own.layout, text, targets);
        switch (t.kind) {
        case Kind::i16: *static_cast<std::int16_t*>(t.p) = static_cast<std::int16_t>(numbers[numberAt[k]].i()); break;
        case Kind::i32: *static_cast<std::int32_t*>(t.p) = numbers[numberAt[k]].i(); break;
        case Kind::r32: *static_cast<float*>(t.p) = static_cast<float>(numbers[numberAt[k]].r()); break;
        case Kind::r64: *static_cast<double*>(t.p) = numbers[numberAt[k]].r(); break;
        case Kind::text: {
            // The field of width w holds `have` bytes at `field` (blanks after them: a line
            // ending inside it); the target takes its last t.len bytes, or the field
            // blank-padded to t.len. A receiving text of that length already is written over in
            // place.
            const std::size_t w = d.widths[k];
            const char* field = nullptr;
            std::size_t have = w;
            if (whole) {
                field = text.data() + plan[k].pos;
            } else if (plan == nullptr) {
                field = texts + d.text_at[k];
            } else {
                const std::size_t pos = plan[k].pos;
                field = text.data() + std::min(pos, text.size());
                have = pos < text.size() ? std::min(w, text.size() - pos) : 0;
            }
            std::size_t n = have;
            if (t.len < w) {
                const std::size_t skip = w - t.len;
                n = have > skip ? have - skip : 0;
                field += skip;
            }
            put_text(*static_cast<std::string*>(t.p), std::string_view(field, n), t.len);
            break;
        }
        }
    }
    return ReadStatus::ok;
}

}  // namespace core
