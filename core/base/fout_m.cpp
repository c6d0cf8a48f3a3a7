// core/base/fout_m.cpp: the record-layout engine (output, input, free format). The numbered
// formats are in fout_formats.cpp.
#include "core/base/fout_m.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "core/base/decimal_digits.h"
#include "core/base/fixed_text.h"

namespace core {
namespace {

// ---- Layout parsing -----------------------------------------------------------------------

// Work limits of one formatted write or read: a layout from a data file must not make the core
// hang or exhaust memory ("(99999(99999('a')))").
constexpr int kMaxFieldWidth = 1320;
constexpr long kItemBudget = 2'000'000;
constexpr std::size_t kMaxRecordLen = 1'000'000;

// The kinds of a value, as both value types give them.
enum class VKind : std::size_t { integer = 0, real = 1, text = 2 };
// Ten to the power of 0 to 9: an I field of w < 10 columns holds a number below 10^w.
constexpr std::uint32_t kColumnPow10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

struct Item {
    enum Kind { I, F, E, D, A, X, Lit, Group, Slash } kind = X;
    int repeat = 1;
    int w = -1;  ///< field width; -1 for A without a width
    int d = -1;  ///< decimals of F/E/D, minimum digits of I (-1: none)
    std::string lit;
    std::vector<Item> items;
};

/// One step of a layout with its repeats and groups unrolled (see Layout::ops).
struct Op {
    Item::Kind kind = Item::X;
    int w = -1;
    int d = -1;
    std::uint32_t lit = 0;      ///< Lit: where its text begins in Layout::lits
    std::uint32_t lit_len = 0;  ///< Lit: its length
    /// The columns of X joined into the step: a read passes over them; a literal holds their
    /// blanks, a value field writes them before its own columns.
    int skip = 0;
};

struct Layout {
    std::vector<Item> items;
    std::size_t reversion = 0;  ///< index of the last top-level group (0: the start)
    bool has_values = false;    ///< the layout holds a value descriptor
    bool ok = true;
    std::string error;

    // The same layout as a flat list of steps, for the writes and reads that stay far inside
    // the work limits (every write and read of the core): repeats and groups unrolled, blanks
    // of X before a literal and adjacent literals joined into one literal. Made with the items
    // and never changed. Empty (flat false) where unrolling would give too many steps.
    bool flat = false;
    std::vector<Op> ops;
    std::size_t ops_reversion = 0;  ///< the step where the reversion item begins
    std::string lits;               ///< the literals' texts, then 32 blanks (read 32 bytes at a time)
    double pass_items = 0;          ///< items one pass through the layout counts against kItemBudget
    std::size_t pass_bytes = 0;     ///< at most so many bytes one pass writes, besides A without width
    bool has_free_a = false;        ///< an A without a width (writes its text whole)

    // A flat layout of one record of fixed columns: literals, blanks of X, A and I fields with
    // a width, no slash (a trailing X, which writes nothing, left out). A write of at most as
    // many values as it has fields, each of its field's kind, is one record with each field at
    // its column up to the first field without a value (what the flat steps write then: they
    // stop there, the blanks of X before it not written). Made with the ops.
    struct Column {
        Item::Kind kind = Item::Lit;
        std::uint32_t at = 0;  ///< the field's first column in the record
        int w = 0;             ///< its width (a literal: its length)
        int d = -1;            ///< I: minimum digits
        std::uint32_t lit = 0;
    };
    std::vector<Column> columns;  ///< empty: not such a layout
    std::size_t plain_values = 0;
    std::vector<std::uint32_t> value_columns;  ///< per value field, its place in columns
    /// The record of all the columns with their literals and blanks, its fields blank, then
    /// kRecordSlack blanks (copied 32 bytes at a time). Made with the columns.
    std::string image;
    std::size_t record_len = 0;  ///< the length of that record (all its columns)
    /// The value fields of the columns in their order, each with the step that writes it: a text
    /// field by the size of its width (a text at least that long fills it with two copies), an I
    /// field without or with a minimum of digits. Made with the columns.
    struct Field {
        enum Op : std::uint8_t { text3, text7, text16, text32, text_long, digits, int_general } op = text3;
        /// The kind of value the field takes (as kind_of gives it): one comparison per value.
        std::uint8_t kind = 0;
        std::uint32_t at = 0;  ///< the field's first column
        std::uint32_t w = 0;   ///< its width
        /// I with a minimum of digits: the minimum. I without: the numbers below this bound
        /// (10^w, or 2^31 for w of 10 and more) are their digits alone, written in place; a
        /// negative one, cast unsigned, is never below it.
        std::uint32_t d_or_bound = 0;
    };
    std::vector<Field> fields;
    /// Per count of values, the length of the record they write (the columns before the field
    /// of the first value missing); the last is record_len.
    std::vector<std::uint32_t> lengths;
};

bool is_value_item(const Item& it) { return it.kind <= Item::A; }

// Does the list hold a value descriptor (so that reversion consumes values)?
bool has_value_item(const std::vector<Item>& items)
{
    for (const Item& it : items) {
        if (is_value_item(it)) return true;
        if (it.kind == Item::Group && has_value_item(it.items)) return true;
    }
    return false;
}

// The text without its trailing blanks, for the layouts fout() pads to 1320 bytes. Most
// layouts end within their first 256 bytes: the padding after those is compared in one go, then
// 32 bytes at a time, then the last few one by one.
std::string_view trim_padding(std::string_view s)
{
    static const std::string kBlanks(kFoutLen, ' ');
    constexpr std::size_t kHead = 256, kBlock = 32;
    std::size_t n = s.size();
    if (n > kHead && n - kHead <= kBlanks.size() && std::memcmp(s.data() + kHead, kBlanks.data(), n - kHead) == 0)
        n = kHead;
    while (n >= kBlock && std::memcmp(s.data() + n - kBlock, kBlanks.data(), kBlock) == 0) n -= kBlock;
    return trimr(s.substr(0, n));
}

// Items one pass through the list counts against kItemBudget: each repeat of each item, and
// of the items of a group.
double pass_items_of(const std::vector<Item>& items)
{
    double n = 0;
    for (const Item& it : items) n += it.repeat * (1.0 + (it.kind == Item::Group ? pass_items_of(it.items) : 0.0));
    return n;
}

// The most bytes a step writes (an A without a width: none here, its text is counted at the write).
std::size_t most_bytes(const Op& op)
{
    const auto skip = static_cast<std::size_t>(op.skip);
    switch (op.kind) {
    case Item::Lit: return op.lit_len;
    case Item::X: return static_cast<std::size_t>(op.w);
    case Item::A: return skip + (op.w < 0 ? 0 : static_cast<std::size_t>(op.w));
    case Item::I: return skip + (op.w > 0 ? static_cast<std::size_t>(op.w) : 160);
    case Item::F:
    case Item::E:
    case Item::D: return skip + (op.w > 0 ? static_cast<std::size_t>(op.w) : 400);
    default: return 0;
    }
}

constexpr std::size_t kMaxOps = 4096;
constexpr int kMaxJoinedBlanks = 100000;

// Appends the steps of the list to l.ops; false when they pass kMaxOps. Steps before `barrier`
// are not joined with later ones (the reversion begins there).
bool unroll(const std::vector<Item>& items, Layout& l, std::size_t& barrier, std::size_t reversion_item, bool top)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (top && i == reversion_item) {
            l.ops_reversion = l.ops.size();
            barrier = l.ops.size();
        }
        for (int r = 0; r < it.repeat; ++r) {
            if (l.ops.size() >= kMaxOps || l.lits.size() > 100000) return false;
            Op* last = l.ops.size() > barrier ? &l.ops.back() : nullptr;
            switch (it.kind) {
            case Item::Group:
                if (!unroll(it.items, l, barrier, 0, false)) return false;
                break;
            case Item::X:
                if (last && last->kind == Item::X) {
                    // Blanks past what a flat write may take leave the layout to the checked path
                    // (and keep the joined width an int).
                    if (last->w > kMaxJoinedBlanks - it.w) return false;
                    last->w += it.w;
                } else {
                    Op op;
                    op.kind = Item::X;
                    op.w = it.w;
                    l.ops.push_back(op);
                }
                break;
            case Item::Lit:
                // Blanks of X written before a literal, and two literals one after the other,
                // write what one literal of their bytes writes.
                if (last && last->kind == Item::X) {
                    last->kind = Item::Lit;
                    last->lit = static_cast<std::uint32_t>(l.lits.size());
                    last->lit_len = static_cast<std::uint32_t>(last->w);
                    l.lits.append(static_cast<std::size_t>(last->w), ' ');
                    last->skip = last->w;
                    last->w = -1;
                }
                if (last && last->kind == Item::Lit) {
                    l.lits += it.lit;
                    last->lit_len += static_cast<std::uint32_t>(it.lit.size());
                } else {
                    Op op;
                    op.kind = Item::Lit;
                    op.lit = static_cast<std::uint32_t>(l.lits.size());
                    op.lit_len = static_cast<std::uint32_t>(it.lit.size());
                    l.lits += it.lit;
                    l.ops.push_back(op);
                }
                break;
            default: {
                Op op;
                op.kind = it.kind;
                op.w = it.w;
                op.d = it.d;
                // Blanks of X before a value field are its own first columns: one step writes
                // (or passes over) both. A field that runs short of values or meets a value of
                // another kind writes neither, as pending blanks are not written then.
                if (last && last->kind == Item::X) {
                    op.skip = last->w;
                    *last = op;
                } else {
                    l.ops.push_back(op);
                }
            }
            }
        }
    }
    return true;
}

// The fixed columns of a flat layout (Layout::columns), where it is one.
void fixed_columns(Layout& l)
{
    // Whether the steps are such a record, and how many columns and fields it has: the lists are
    // made once at their sizes (each growth was an allocation and a copy, for every layout).
    std::size_t count = 0, fields = 0;
    for (const Op& op : l.ops) {
        if (op.kind == Item::X) continue;
        if (op.kind != Item::Lit && ((op.kind != Item::A && op.kind != Item::I) || op.w <= 0)) return;
        ++count;
        if (op.kind != Item::Lit) ++fields;
    }
    if (fields == 0) return;
    std::vector<Layout::Column> columns;
    std::vector<std::uint32_t> value_columns;
    columns.reserve(count);
    value_columns.reserve(fields);
    l.fields.reserve(fields);
    l.lengths.reserve(fields + 1);
    std::size_t at = 0, values = 0;
    for (const Op& op : l.ops) {
        Layout::Column c;
        c.kind = op.kind;
        switch (op.kind) {
        case Item::X: at += static_cast<std::size_t>(op.w); continue;
        case Item::Lit:
            c.at = static_cast<std::uint32_t>(at);
            c.w = static_cast<int>(op.lit_len);
            c.lit = op.lit;
            break;
        case Item::A:
        case Item::I:
            if (op.w <= 0) return;
            at += static_cast<std::size_t>(op.skip);
            c.at = static_cast<std::uint32_t>(at);
            c.w = op.w;
            c.d = op.d;
            ++values;
            value_columns.push_back(static_cast<std::uint32_t>(columns.size()));
            break;
        default: return;  // a slash or a real field
        }
        at += static_cast<std::size_t>(c.w);
        if (at > kMaxRecordLen) return;
        columns.push_back(c);
    }
    if (values == 0) return;
    l.plain_values = values;
    l.columns = std::move(columns);
    l.value_columns = std::move(value_columns);
    l.record_len = l.columns.back().at + static_cast<std::size_t>(l.columns.back().w);
    l.image.assign(l.record_len + kRecordSlack, ' ');
    for (const Layout::Column& c : l.columns) {
        if (c.kind == Item::Lit) {
            l.image.replace(c.at, static_cast<std::size_t>(c.w), l.lits, c.lit, static_cast<std::size_t>(c.w));
            continue;
        }
        using F = Layout::Field;
        F f;
        f.at = c.at;
        f.w = static_cast<std::uint32_t>(c.w);
        f.kind = static_cast<std::uint8_t>(c.kind == Item::I ? VKind::integer : VKind::text);
        if (c.kind == Item::I) {
            f.op = c.d < 0 ? F::digits : F::int_general;
            if (c.d >= 0)
                f.d_or_bound = static_cast<std::uint32_t>(c.d);
            else
                f.d_or_bound = c.w < std::ssize(kColumnPow10) ? kColumnPow10[c.w] : std::uint32_t(1) << 31;
        } else {
            f.op = f.w <= 3    ? F::text3
                   : f.w <= 7  ? F::text7
                   : f.w <= 16 ? F::text16
                   : f.w <= 32 ? F::text32
                               : F::text_long;
        }
        l.fields.push_back(f);
    }
    for (std::size_t k = 0; k <= l.plain_values; ++k) {
        const std::size_t written = k == l.plain_values ? l.columns.size() : l.value_columns[k];
        const Layout::Column* const last = written == 0 ? nullptr : &l.columns[written - 1];
        l.lengths.push_back(last ? last->at + static_cast<std::uint32_t>(last->w) : 0);
    }
}

// `text_len`: the length of the layout's text, what its literals mostly take.
void flatten(Layout& l, std::size_t text_len)
{
    std::size_t barrier = 0;
    l.ops_reversion = 0;
    // Room for the steps of one pass (at most one per item and repeat) and for the literals,
    // taken once where a layout is of the usual size rather than grown step by step.
    l.pass_items = pass_items_of(l.items);
    l.ops.reserve(static_cast<std::size_t>(std::min(l.pass_items, 64.0)));
    l.lits.reserve(std::min<std::size_t>(text_len, 1024) + 32);
    if (!unroll(l.items, l, barrier, l.reversion, true)) {
        l.ops.clear();
        l.lits.clear();
        return;
    }
    l.lits.append(32, ' ');
    for (const Op& op : l.ops) {
        l.pass_bytes += most_bytes(op);
        if (op.kind == Item::A && op.w < 0) l.has_free_a = true;
    }
    l.flat = true;
    fixed_columns(l);
}

class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    Layout parse()
    {
        Layout l;
        skip();
        if (!eat('(')) return fail(l, "layout does not begin with '('");
        if (!list(l.items)) return fail(l, err_);
        skip();
        if (pos_ != s_.size()) return fail(l, "text after the closing parenthesis");
        for (std::size_t i = 0; i < l.items.size(); ++i)
            if (l.items[i].kind == Item::Group) l.reversion = i;
        l.has_values = has_value_item(l.items);
        flatten(l, s_.size());
        return l;
    }

private:
    Layout fail(Layout& l, std::string msg)
    {
        l.ok = false;
        l.error = std::move(msg);
        return l;
    }
    void skip()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool eat(char c)
    {
        skip();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool number(int& v)
    {
        skip();
        std::size_t start = pos_;
        long long n = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            n = n * 10 + (s_[pos_] - '0');
            if (n > 100000) {
                err_ = "number too large in layout";
                return false;
            }
            ++pos_;
        }
        if (pos_ == start) return false;
        v = static_cast<int>(n);
        return true;
    }
    // Items up to the closing parenthesis of the current list; commas between items optional.
    bool list(std::vector<Item>& out)
    {
        // Room for the items of a usual layout at once (growing from one item moved every item
        // at each step); a group, mostly of a few items, grows as it goes.
        if (depth_ == 0) out.reserve(8);
        for (;;) {
            skip();
            if (pos_ >= s_.size()) {
                err_ = "missing ')'";
                return false;
            }
            if (s_[pos_] == ')') {
                ++pos_;
                return true;
            }
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == '/') {
                // "/" ends the record: a heading of two lines, or a line above a table.
                ++pos_;
                Item slash;
                slash.kind = Item::Slash;
                out.push_back(slash);
                continue;
            }
            Item it;
            if (!item(it)) {
                if (err_.empty()) err_ = "bad descriptor in layout";
                return false;
            }
            out.push_back(std::move(it));
        }
    }
    bool item(Item& it)
    {
        int n = -1;
        bool has_n = number(n);
        skip();
        if (pos_ >= s_.size()) return false;
        char c = s_[pos_];
        char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (has_n && n == 0 && u != 'X') {
            err_ = "repeat count 0";
            return false;
        }
        if (c == '(') {
            ++pos_;
            it.kind = Item::Group;
            it.repeat = has_n ? n : 1;
            if (++depth_ > 20) {
                err_ = "groups nested too deep";
                return false;
            }
            bool ok = list(it.items);
            --depth_;
            return ok;
        }
        if (c == '\'' || c == '"') {
            ++pos_;
            it.kind = Item::Lit;
            it.repeat = has_n ? n : 1;
            // The text up to the next quote goes in at once (a heading's literal is most of its
            // layout); a doubled quote stands for one quote and the literal goes on after it.
            for (;;) {
                const std::size_t quote = s_.find(c, pos_);
                if (quote == std::string_view::npos) {
                    err_ = "unterminated literal";
                    return false;
                }
                it.lit.append(s_.data() + pos_, quote - pos_);
                pos_ = quote + 1;
                if (pos_ < s_.size() && s_[pos_] == c) {
                    it.lit.push_back(c);
                    ++pos_;
                    continue;
                }
                return true;
            }
        }
        ++pos_;
        switch (u) {
        case 'X':
            it.kind = Item::X;
            it.w = has_n ? n : 1;
            return true;
        case 'I':
        case 'F':
        case 'E':
        case 'D':
        case 'A': {
            it.kind = u == 'I' ? Item::I : u == 'F' ? Item::F : u == 'E' ? Item::E : u == 'D' ? Item::D : Item::A;
            it.repeat = has_n ? n : 1;
            int w = -1;
            if (number(w)) it.w = w;
            if (u == 'A') {
                if (it.w == 0 || it.w > kMaxFieldWidth) {
                    err_ = "bad width of A";
                    return false;
                }
                return true;
            }
            if (it.w < 0) {
                err_ = std::string("descriptor ") + u + " without a width";
                return false;
            }
            skip();
            if (pos_ < s_.size() && s_[pos_] == '.') {
                ++pos_;
                int d = -1;
                if (!number(d)) {
                    err_ = "missing digits after '.'";
                    return false;
                }
                it.d = d;
            } else if (u != 'I') {
                err_ = std::string("descriptor ") + u + " without decimals";
                return false;
            }
            if (it.w > kMaxFieldWidth || it.d > 100) {
                err_ = "field too wide";
                return false;
            }
            return true;
        }
        default: err_ = std::string("unknown descriptor '") + c + "'"; return false;
        }
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::string err_;
};

// ---- Number fields ------------------------------------------------------------------------

std::string stars(int w) { return std::string(static_cast<std::size_t>(std::max(w, 0)), '*'); }

std::string right(const std::string& s, int w)
{
    if (w <= 0) return s;
    if (static_cast<int>(s.size()) > w) return stars(w);
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Drops the optional leading zero of "0.x" / "-0.x" when the field is one column short.
void drop_leading_zero(std::string& s, int w)
{
    if (w <= 0 || static_cast<int>(s.size()) != w + 1) return;
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
}

// Appends `s` right-justified in a field of `w` columns (w <= 0: as it is); stars when it does
// not fit. No temporary text: a report writes hundreds of thousands of fields.
void append_right(std::string& out, std::string_view s, int w)
{
    if (w <= 0) {
        out += s;
        return;
    }
    const auto width = static_cast<std::size_t>(w);
    if (s.size() > width) {
        out.append(width, '*');
        return;
    }
    // A field of the usual widths is put together on the stack and appended at once.
    char field[64];
    if (width <= sizeof field) {
        std::memset(field, ' ', width - s.size());
        std::memcpy(field + width - s.size(), s.data(), s.size());
        out.append(field, width);
        return;
    }
    out.append(width - s.size(), ' ');
    out += s;
}

// An I field of `w` columns with at least `m` digits (m = 0: a zero writes no digit).
void append_int(std::string& out, long long v, int w, int m)
{
    char buf[160];  // sign, 100 leading zeros at most (the parser's bound) and 20 digits
    char digits[24];
    const unsigned long long mag =
        v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::size_t nd = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, mag).ptr - digits);
    if (m == 0 && v == 0) nd = 0;
    std::size_t n = 0;
    if (v < 0) buf[n++] = '-';
    for (std::size_t z = nd; m > 0 && z < static_cast<std::size_t>(m) && n < sizeof buf - sizeof digits; ++z)
        buf[n++] = '0';
    std::copy(digits, digits + nd, buf + n);
    n += nd;
    append_right(out, std::string_view(buf, n), w);
}

// The text of an I field with at least `m` digits (m = 0: a zero writes no digit), at the end of
// the text room of buf.
std::string_view int_text(char* buf, long long v, int m);

// The text of an F field by integer arithmetic, for the usual values: x is m * 2^e exactly, so
// x * 10^d is m * 10^d / 2^-e, rounded by its remainder against the half, a tie to the even
// neighbour: the digits "%.*f" writes, at the end of buf. Empty where x * 10^d reaches 2^64 or d
// passes 19; std::to_chars writes those.
constexpr std::size_t kFixedTextRoom = 400;
// A number buffer: the text room and 16 bytes after it, so that a text at its end can be
// copied 16 bytes at a time.
constexpr std::size_t kNumBufLen = kFixedTextRoom + 16;
using NumBuf = char[kNumBufLen];
std::string_view fixed_text_by_integers(NumBuf& buf, double x, int d)
{
    static constexpr std::uint64_t kPow10[20] = {1ULL,
                                                 10ULL,
                                                 100ULL,
                                                 1000ULL,
                                                 10000ULL,
                                                 100000ULL,
                                                 1000000ULL,
                                                 10000000ULL,
                                                 100000000ULL,
                                                 1000000000ULL,
                                                 10000000000ULL,
                                                 100000000000ULL,
                                                 1000000000000ULL,
                                                 10000000000000ULL,
                                                 100000000000000ULL,
                                                 1000000000000000ULL,
                                                 10000000000000000ULL,
                                                 100000000000000000ULL,
                                                 1000000000000000000ULL,
                                                 10000000000000000000ULL};
    __extension__ typedef unsigned __int128 u128;
    if (d < 0 || d > 19) return {};
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) return {};
    int e = -1074;  // a subnormal
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    u128 q = 0;  // x * 10^d rounded
    if (d <= 3 && e < 0) {
        // The usual field (below 2^53, at most three decimals) in 64 bits: m * 10^d < 2^53 * 1000
        // < 2^63, which from k = 64 on is below the half of 2^k (rounds to 0).
        const int k = -e;
        if (k < 64) {
            const std::uint64_t n = m * kPow10[d];
            std::uint64_t q64 = n >> k;
            const std::uint64_t rest = n & ((std::uint64_t{1} << k) - 1);
            const std::uint64_t half = std::uint64_t{1} << (k - 1);
            if (rest > half || (rest == half && (q64 & 1) != 0)) ++q64;
            q = q64;
        }
    } else if (m != 0 && e >= 0) {
        if (e > 10) return {};
        q = static_cast<u128>(m << e) * kPow10[d];
    } else if (m != 0) {
        // m * 10^d < 2^53 * 10^19 < 2^117: below the half of 2^k from k = 118 on (rounds to 0).
        const int k = -e;
        if (k < 118) {
            const u128 n = static_cast<u128>(m) * kPow10[d];
            q = n >> k;
            const u128 rest = n & ((u128{1} << k) - 1);
            const u128 half = u128{1} << (k - 1);
            if (rest > half || (rest == half && (q & 1) != 0)) ++q;
        }
    }
    if (q >> 64 != 0) return {};
    // Written from the last digit backwards, at the end of buf: the d decimals, the point, the
    // whole digits (at least one), the sign.
    auto v = static_cast<std::uint64_t>(q);
    char* const end = buf + kFixedTextRoom;
    char* p = end;
    if (d > 0 && d <= 3) {
        for (int i = 0; i < d; ++i) {
            *--p = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        *--p = '.';
    } else if (d > 0) {
        const std::uint64_t decimals = v % kPow10[d];
        v /= kPow10[d];
        char* const point = end - d;
        for (p = digits_backwards(end, decimals); p > point;) *--p = '0';
        *--p = '.';
    }
    p = digits_backwards(p, v);
    if (negative) *--p = '-';
    return {p, static_cast<std::size_t>(end - p)};
}

std::string_view int_text(char* buf, long long v, int m)
{
    // m is at most 100 (the parser's bound): the sign, the zeros and 20 digits fit the room.
    char* const end = buf + kFixedTextRoom;
    char* p = end;
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    if (m != 0 || v != 0) p = digits_backwards(end, u);
    for (long nd = end - p; m > 0 && nd < m && nd < 120; ++nd) *--p = '0';
    if (v < 0) *--p = '-';
    return {p, static_cast<std::size_t>(end - p)};
}

// The text of an F field before its justification: `d` decimals, exactly rounded (the same
// digits as "%.*f"); empty when it would be longer than the field can ever be.
std::string_view fixed_text(NumBuf& buf, double x, int d)
{
    if (const std::string_view s = fixed_text_by_integers(buf, x, d); !s.empty()) return s;
    auto r = std::to_chars(buf, buf + kFixedTextRoom, x, std::chars_format::fixed, d);
    if (r.ec != std::errc() || r.ptr - buf > 360) return {};
    return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// Drops the optional leading zero of "0.x" / "-0.x" when the field is one column short; `s` is
// a text in a buffer of the caller's, changed in place ("-0.5" becomes "-.5" one byte on).
std::string_view without_leading_zero(std::string_view s, int w, char* s_data)
{
    if (w <= 0 || static_cast<int>(s.size()) != w + 1) return s;
    if (s.starts_with("0.")) return s.substr(1);
    if (s.starts_with("-0.")) {
        s_data[1] = '-';
        return s.substr(1);
    }
    return s;
}

// An F field of w columns: `lead` blanks and the number text `text`, or w stars.
struct RealField {
    std::string_view text;
    std::size_t lead = 0;
    std::size_t stars = 0;
};

RealField real_f(NumBuf& buf, double x, int w, int d)
{
    std::string_view s;
    if (!std::isfinite(x)) {
        // Kept in the buffer too: the caller may copy the text 16 bytes at a time.
        const std::string_view name = std::isnan(x) ? "NaN" : (x < 0 ? "-Infinity" : "Infinity");
        name.copy(buf, name.size());
        s = std::string_view(buf, name.size());
    } else {
        s = fixed_text(buf, x, d);
        if (s.empty()) return {{}, 0, static_cast<std::size_t>(std::max(w, 0))};
        s = without_leading_zero(s, w, buf + (s.data() - buf));
    }
    if (w <= 0) return {s, 0, 0};
    const auto width = static_cast<std::size_t>(w);
    if (s.size() > width) return {{}, 0, width};
    return {s, width - s.size(), 0};
}

void append_real_f(std::string& out, double x, int w, int d)
{
    NumBuf buf;
    const RealField f = real_f(buf, x, w, d);
    if (f.stars > 0) {
        out.append(f.stars, '*');
        return;
    }
    // A field of the usual widths is put together on the stack and appended at once.
    char field[64];
    if (f.lead + f.text.size() <= sizeof field) {
        std::memset(field, ' ', f.lead);
        std::memcpy(field + f.lead, f.text.data(), f.text.size());
        out.append(field, f.lead + f.text.size());
        return;
    }
    out.append(f.lead, ' ');
    out += f.text;
}

std::string real_e(double x, int w, int d, char letter)
{
    if (!std::isfinite(x)) return right(std::isnan(x) ? "NaN" : (x < 0 ? "-Infinity" : "Infinity"), w);
    std::string s;
    if (x < 0) s = "-";
    int exp10 = 0;
    std::string digits;
    if (d <= 0) {
        digits.clear();
        if (x != 0.0) exp10 = static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
    } else if (x == 0.0) {
        digits.assign(static_cast<std::size_t>(d), '0');
    } else {
        char buf[200];
        std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(x));
        std::string b = buf;  // d.ddde+xx
        std::size_t epos = b.find('e');
        digits = b.substr(0, 1) + (epos > 2 ? b.substr(2, epos - 2) : std::string());
        exp10 = std::atoi(b.c_str() + epos + 1) + 1;
    }
    s += "0." + digits;
    char ebuf[16];
    if (std::abs(exp10) <= 99)
        std::snprintf(ebuf, sizeof ebuf, "%c%c%02d", letter, exp10 < 0 ? '-' : '+', std::abs(exp10));
    else
        std::snprintf(ebuf, sizeof ebuf, "%c%03d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    s += ebuf;
    drop_leading_zero(s, w);
    return right(s, w);
}

std::string shortest_real(double v)
{
    char buf[64];
    float f = static_cast<float>(v);
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

// ---- Output execution ---------------------------------------------------------------------

VKind kind_of(const FmtValue& v) { return static_cast<VKind>(v.index()); }
std::int32_t int_of(const FmtValue& v) { return *std::get_if<std::int32_t>(&v); }
double real_of(const FmtValue& v) { return *std::get_if<double>(&v); }
std::string_view text_of(const FmtValue& v) { return *std::get_if<std::string>(&v); }
VKind kind_of(const FmtArg& v) { return static_cast<VKind>(v.kind); }
std::int32_t int_of(const FmtArg& v) { return v.i; }
double real_of(const FmtArg& v) { return v.r; }
std::string_view text_of(const FmtArg& v) { return v.text; }

// The writer of any layout, with the work limits checked at every item.
template <class V>
class Writer {
public:
    Writer(std::span<const V> values, FmtRecords& out) : values_(values), out_(out) {}

    // Runs the layout; returns when the values are used up or an error stops it.
    void run(const Layout& l)
    {
        std::size_t start = 0;
        for (;;) {
            std::size_t used_before = next_;
            if (!items(l.items, start)) break;   // stopped for want of a value, or an error
            if (next_ >= values_.size()) break;  // ended exactly at the end of the layout
            if (next_ == used_before) {
                fail("values left but the layout takes none");
                break;
            }
            end_record();
            start = l.reversion;
        }
        if (out_.ok || out_.text.size() > record_start_ || out_.ends.empty()) end_record();
    }

private:
    void fail(std::string msg)
    {
        if (out_.ok) {
            out_.ok = false;
            out_.error = std::move(msg);
        }
    }
    // Pending blanks of X descriptors at the end of a record are not written.
    void end_record()
    {
        out_.ends.push_back(out_.text.size());
        record_start_ = out_.text.size();
        skip_ = 0;
    }
    // The text with the pending blanks of X descriptors written, to append a field to.
    std::string& at_field()
    {
        if (skip_ > 0) {
            out_.text.append(skip_, ' ');
            skip_ = 0;
        }
        return out_.text;
    }
    void put(std::string_view s) { at_field() += s; }
    // false: stop (no value left for a descriptor, or an error).
    bool items(const std::vector<Item>& list, std::size_t from)
    {
        for (std::size_t i = from; i < list.size(); ++i) {
            const Item& it = list[i];
            for (int r = 0; r < it.repeat; ++r) {
                if (--budget_ < 0 || out_.text.size() - record_start_ + skip_ > kMaxRecordLen) {
                    fail("layout too long");
                    return false;
                }
                switch (it.kind) {
                case Item::X: skip_ += static_cast<std::size_t>(it.w); break;
                case Item::Lit: put(it.lit); break;
                case Item::Slash: end_record(); break;
                case Item::Group:
                    if (!items(it.items, 0)) return false;
                    break;
                default:
                    if (next_ >= values_.size()) return false;
                    if (!value(it, values_[next_++])) return false;
                }
            }
        }
        return true;
    }
    bool value(const Item& it, const V& v)
    {
        if (it.kind == Item::I) {
            if (kind_of(v) != VKind::integer) return fail("I descriptor for a non-integer"), false;
            append_int(at_field(), int_of(v), it.w, it.d);
            return true;
        }
        if (it.kind == Item::A) {
            if (kind_of(v) != VKind::text) return fail("A descriptor for a non-text"), false;
            const std::string_view t = text_of(v);
            if (it.w < 0) {
                put(t);
            } else {
                const auto w = static_cast<std::size_t>(it.w);
                std::string& r = at_field();
                if (t.size() >= w) {
                    r += t.substr(0, w);
                } else {
                    r.append(w - t.size(), ' ');
                    r += t;
                }
            }
            return true;
        }
        if (kind_of(v) != VKind::real) return fail("real descriptor for a non-real"), false;
        double x = real_of(v);
        if (it.kind == Item::F)
            append_real_f(at_field(), x, it.w, it.d);
        else
            put(real_e(x, it.w, it.d, it.kind == Item::D ? 'D' : 'E'));
        return true;
    }

    std::span<const V> values_;
    FmtRecords& out_;
    std::size_t next_ = 0;
    std::size_t record_start_ = 0;  ///< where the record being written begins in out_.text
    std::size_t skip_ = 0;
    long budget_ = kItemBudget;
};

// The writer of a flat layout (Layout::ops) whose write stays inside the work limits: the same
// records as Writer, written straight into the bytes of out.text. One pass through the layout
// writes at most Layout::pass_bytes bytes besides its A fields without a width: room for them
// (and kSlack bytes beyond) is made once at the start of each pass and before each such A
// field, so that no other field checks its room. Short texts are blanked in whole blocks of 32
// bytes; the bytes past a field are written over by the next one or cut off at the end.
template <class V>
class FlatWriter {
public:
    FlatWriter(std::span<const V> values, FmtRecords& out)
        : next_(values.data()), end_(values.data() + values.size()), out_(out)
    {
    }

    void run(const Layout& l)
    {
        lits_ = l.lits.data();
        pass_bytes_ = l.pass_bytes;
        start(pass_bytes_);
        std::size_t from = 0;
        for (;;) {
            const V* const used_before = next_;
            if (!steps(l.ops, from)) break;
            if (next_ == end_) break;
            if (next_ == used_before) {
                fail("values left but the layout takes none");
                break;
            }
            end_record();
            from = l.ops_reversion;
            room(pass_bytes_);
        }
        if (out_.ok || at() > record_start_ || out_.ends.empty()) end_record();
        out_.text.resize(at());
    }

private:
    static constexpr std::size_t kSlack = 64;

    std::size_t at() const { return static_cast<std::size_t>(cur_ - base_); }
    // The text is made at least n + kSlack bytes long. Only the bytes past its present length
    // are set by the resize (the text keeps the length of the last write: the bytes below are
    // written over), so that a write does not blank its whole capacity first.
    void start(std::size_t n)
    {
        if (out_.text.size() < n + kSlack) out_.text.resize(n + kSlack);
        base_ = out_.text.data();
        cur_ = base_;
        lim_ = base_ + out_.text.size() - kSlack;
    }
    // Room for n bytes at cur_ (and kSlack beyond them).
    void room(std::size_t n)
    {
        if (static_cast<std::size_t>(lim_ - cur_) >= n) return;
        const std::size_t used = at();
        out_.text.resize(std::max(2 * out_.text.size(), used + n + kSlack + 256));
        base_ = out_.text.data();
        cur_ = base_ + used;
        lim_ = base_ + out_.text.size() - kSlack;
    }
    void fail(const char* msg)
    {
        if (out_.ok) {
            out_.ok = false;
            out_.error = msg;
        }
    }
    void end_record()
    {
        out_.ends.push_back(at());
        record_start_ = at();
        skip_ = 0;
    }
    static void blanks(char* p, std::size_t n)
    {
        if (n <= 32)
            std::memset(p, ' ', 32);
        else
            std::memset(p, ' ', n);
    }
    // Where a field begins, after the pending blanks of X descriptors (its room is made).
    char* field()
    {
        if (skip_ > 0) {
            blanks(cur_, skip_);
            cur_ += skip_;
            skip_ = 0;
        }
        return cur_;
    }
    // A number text of a buffer of the writer's (16 bytes after it can be read), right-justified
    // in w columns, stars when it does not fit; w <= 0: as it is.
    void number(std::string_view s, int w)
    {
        const std::size_t n = s.size();
        char* p = field();
        if (w <= 0) {
            copy_short(p, s.data(), n);
            cur_ = p + n;
            return;
        }
        const auto width = static_cast<std::size_t>(w);
        if (n > width) {
            std::memset(p, '*', width);
        } else {
            blanks(p, width - n);
            if (n <= 16)
                std::memcpy(p + width - n, s.data(), 16);
            else
                std::memcpy(p + width - n, s.data(), n);
        }
        cur_ = p + width;
    }
    bool steps(const std::vector<Op>& ops, std::size_t from)
    {
        const Op* const end = ops.data() + ops.size();
        for (const Op* op = ops.data() + from; op != end; ++op) {
            switch (op->kind) {
            case Item::X: skip_ += static_cast<std::size_t>(op->w); break;
            case Item::Lit: {
                char* p = field();
                const char* t = lits_ + op->lit;
                if (op->lit_len <= 32)
                    std::memcpy(p, t, 32);
                else
                    std::memcpy(p, t, op->lit_len);
                cur_ = p + op->lit_len;
                break;
            }
            case Item::Slash: end_record(); break;
            // A value descriptor, after the blanks of X joined into it: stop for want of a
            // value, or at a value of another kind (the blanks then pending, not written).
            case Item::I:
                skip_ += static_cast<std::size_t>(op->skip);
                if (next_ == end_ || !int_field(*op, *next_++)) return false;
                break;
            case Item::A:
                skip_ += static_cast<std::size_t>(op->skip);
                if (next_ == end_ || !text_field(*op, *next_++)) return false;
                break;
            default:
                skip_ += static_cast<std::size_t>(op->skip);
                if (next_ == end_ || !real_field(*op, *next_++)) return false;
            }
        }
        return true;
    }
    bool int_field(const Op& op, const V& v)
    {
        if (kind_of(v) != VKind::integer) return fail("I descriptor for a non-integer"), false;
        NumBuf buf;
        number(int_text(buf, int_of(v), op.d), op.w);
        return true;
    }
    bool text_field(const Op& op, const V& v)
    {
        if (kind_of(v) != VKind::text) return fail("A descriptor for a non-text"), false;
        const std::string_view t = text_of(v);
        if (op.w < 0) {
            // Its text whole: room for it and for what the rest of the pass may write.
            room(skip_ + t.size() + pass_bytes_);
            char* p = field();
            copy_short(p, t.data(), t.size());
            cur_ = p + t.size();
            return true;
        }
        const auto w = static_cast<std::size_t>(op.w);
        char* p = field();
        const std::size_t n = std::min(t.size(), w);  // the text's first w bytes
        blanks(p, w - n);
        // 16 bytes can be read from the start of a std::string's text (its own buffer of 15
        // and the ending zero, or an allocation of more).
        if (std::is_same_v<V, FmtValue> && n <= 16)
            std::memcpy(p + w - n, t.data(), 16);
        else
            copy_short(p + w - n, t.data(), n);
        cur_ = p + w;
        return true;
    }
    bool real_field(const Op& op, const V& v)
    {
        if (kind_of(v) != VKind::real) return fail("real descriptor for a non-real"), false;
        switch (op.kind) {
        case Item::F: {
            NumBuf buf;
            const RealField f = real_f(buf, real_of(v), op.w, op.d);
            if (f.stars > 0) {
                char* p = field();
                std::memset(p, '*', f.stars);
                cur_ = p + f.stars;
            } else {
                number(f.text, static_cast<int>(f.lead + f.text.size()));
            }
            return true;
        }
        default: {
            const std::string e = real_e(real_of(v), op.w, op.d, op.kind == Item::D ? 'D' : 'E');
            char* p = field();
            std::memcpy(p, e.data(), e.size());
            cur_ = p + e.size();
            return true;
        }
        }
    }

    const V* next_;  ///< the next value to write
    const V* const end_;
    FmtRecords& out_;
    const char* lits_ = nullptr;
    char* base_ = nullptr;
    char* cur_ = nullptr;
    char* lim_ = nullptr;
    std::size_t pass_bytes_ = 0;
    std::size_t record_start_ = 0;
    std::size_t skip_ = 0;
};

// Does the write of `values` with the flat layout stay inside the work limits whatever it meets?
// Each pass through the layout but the last takes a value, so there are at most one more passes
// than values; a record is written by one pass at most.
template <class V>
bool within_limits(const Layout& l, std::span<const V> values)
{
    if (!l.flat) return false;
    if (l.pass_items * (static_cast<double>(values.size()) + 1.0) > static_cast<double>(kItemBudget)) return false;
    std::size_t bytes = l.pass_bytes;
    if (l.has_free_a)
        for (const V& v : values)
            if (kind_of(v) == VKind::text) bytes += text_of(v).size();
    return bytes <= kMaxRecordLen;
}

// ---- Input execution ----------------------------------------------------------------------

// Digits and letters are past the blank: one comparison tells them from blanks.
bool is_field_blank(char c) { return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\0'); }

// An I field: blanks anywhere ignored, an optional sign, digits (all blank: 0). Read in place,
// without a copy of the field.
bool parse_int(std::string_view field, long long& v)
{
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p != end && is_field_blank(*p)) ++p;
    if (p == end) {
        v = 0;
        return true;
    }
    // The first character that is not a blank may be the sign.
    const bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    long long n = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) {
            if (is_field_blank(*p)) continue;
            return false;
        }
        digits = true;
        n = n * 10 + digit;
        if (n > 4000000000LL) return false;
    }
    if (!digits) return false;
    v = neg ? -n : n;
    return true;
}

// A real field: blanks ignored, sign, digits, optional point, optional exponent
// (E, D or Q with an optional sign, or a bare sign); without a point `d` decimals are implied.
bool parse_real_in_general(std::string_view field, int d, double& v);

bool parse_real(std::string_view field, int d, double& v)
{
    // The usual field first, in one pass: blanks anywhere, an optional sign before the digits, at
    // most 15 significant digits and one point, no exponent, a power of ten up to 22 (so the one
    // quotient is the correctly rounded value). Anything else is read by the general path, which
    // reads these fields to the same value.
    bool any = false, point = false, negative = false;
    std::size_t ndigits = 0;
    int frac = 0, significant = 0;
    std::uint64_t mantissa = 0;
    const char* p = field.data();
    const char* const end = p + field.size();
    while (p != end && *p == ' ') ++p;  // the usual leading blanks
    for (; p != end; ++p) {
        const char c = *p;
        if (const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'}; digit <= 9) {
            any = true;
            ++ndigits;
            frac += point ? 1 : 0;
            if (significant > 0 || digit != 0) {
                if (++significant > 15) return parse_real_in_general(field, d, v);
                mantissa = mantissa * 10 + digit;
            }
        } else if (is_field_blank(c)) {
            continue;
        } else if (c == '.' && !point) {
            any = true;
            point = true;
        } else if ((c == '+' || c == '-') && !any) {
            any = true;
            negative = c == '-';
        } else {
            return parse_real_in_general(field, d, v);
        }
    }
    if (!any) {
        v = 0.0;
        return true;
    }
    if (ndigits == 0) return false;
    if (!point) frac = d > 0 ? d : 0;
    static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (frac > 22) return parse_real_in_general(field, d, v);
    const double a = static_cast<double>(mantissa) / kPow10[frac];
    v = negative ? -a : a;
    return true;
}

bool parse_real_in_general(std::string_view field, int d, double& v)
{
    // The field without its blanks, on the stack when it is short (as every numeric field of
    // a record is).
    std::array<char, 128> small;
    std::string large;
    std::size_t len = 0;
    char* kept = small.data();
    if (field.size() > small.size()) {
        large.resize(field.size());
        kept = large.data();
    }
    for (char c : field)
        if (!is_field_blank(c)) kept[len++] = c;
    const std::string_view s(kept, len);
    if (s.empty()) {
        v = 0.0;
        return true;
    }
    std::size_t i = 0;
    // The number as strtod reads it: sign, the digits without the point, "e", the exponent.
    std::array<char, 160> textSmall;
    std::string textLarge;
    char* text = textSmall.data();
    if (s.size() + 32 > textSmall.size()) {
        textLarge.resize(s.size() + 32);
        text = textLarge.data();
    }
    std::size_t tn = 0;
    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') text[tn++] = s[i++];
    std::size_t ndigits = 0;
    bool point = false;
    int frac = 0;
    std::uint64_t mantissa = 0;  // the digits as an integer while they are at most 15
    int significant = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            text[tn++] = c;
            ++ndigits;
            if (point) ++frac;
            if (significant > 0 || c != '0') {
                if (++significant <= 15) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (ndigits == 0) return false;
    long exp = 0;
    if (i < s.size()) {
        char c = s[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q')
            ++i;
        else if (c != '+' && c != '-')
            return false;
        long long e = 0;
        if (i >= s.size() || !parse_int(s.substr(i), e)) return false;
        if (s[i] != '+' && s[i] != '-' && (s[i] < '0' || s[i] > '9')) return false;
        if (e > 10000 || e < -10000) return false;
        exp = static_cast<long>(e);
    }
    if (!point) frac = d > 0 ? d : 0;
    // At most 15 digits and a power of ten up to 22: both are exact doubles, so the one product or
    // quotient is the correctly rounded value, the one strtod gives.
    static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (const long e10 = exp - frac; significant <= 15 && e10 >= -22 && e10 <= 22) {
        const double m = static_cast<double>(mantissa);
        const double a = e10 < 0 ? m / kPow10[-e10] : m * kPow10[e10];
        v = negative ? -a : a;
        return true;
    }
    text[tn++] = 'e';
    tn = static_cast<std::size_t>(std::to_chars(text + tn, text + tn + 24, exp - frac).ptr - text);
    text[tn] = '\0';
    // std::from_chars rounds as strtod does (both exactly); strtod takes what it leaves (a value
    // out of the range of a double, which strtod makes infinite or zero).
    const char* first = text[0] == '+' ? text + 1 : text;
    if (const auto r = std::from_chars(first, text + tn, v); r.ec == std::errc() && r.ptr == text + tn) return true;
    errno = 0;
    char* end = nullptr;
    v = std::strtod(text, &end);
    return end && *end == '\0';
}

class Reader {
public:
    Reader(const std::function<bool(std::string&)>& next, std::span<const FmtTarget> targets)
        : next_record_(&next), targets_(targets)
    {
    }
    /// Reads the one record given (read in place, not copied); a layout asking for a second
    /// record meets the end.
    Reader(std::string_view record, std::span<const FmtTarget> targets) : targets_(targets), only_(record) {}

    ReadStatus run(const Layout& l)
    {
        // A read that stays inside the work limits (each pass but the last takes a target) walks
        // the flat steps of the layout.
        if (l.flat && !text_widths_ &&
            l.pass_items * (static_cast<double>(targets_.size()) + 1.0) <= static_cast<double>(kItemBudget))
            return run_flat(l);
        if (!next_record()) return ReadStatus::end;
        std::size_t start = 0;
        for (;;) {
            std::size_t used_before = next_;
            if (!items(l.items, start)) return status_;
            if (next_ >= targets_.size()) return ReadStatus::ok;
            if (next_ == used_before) return ReadStatus::bad;
            if (!next_record()) return ReadStatus::end;
            pos_ = 0;
            start = l.reversion;
        }
    }

private:
    ReadStatus run_flat(const Layout& l)
    {
        if (!next_record()) return ReadStatus::end;
        std::size_t from = 0;
        for (;;) {
            std::size_t used_before = next_;
            if (!steps(l.ops, from)) return status_;
            if (next_ >= targets_.size()) return ReadStatus::ok;
            if (next_ == used_before) return ReadStatus::bad;
            if (!next_record()) return ReadStatus::end;
            pos_ = 0;
            from = l.ops_reversion;
        }
    }
    bool steps(const std::vector<Op>& ops, std::size_t from)
    {
        for (std::size_t i = from; i < ops.size(); ++i) {
            const Op& op = ops[i];
            switch (op.kind) {
            case Item::X: pos_ += static_cast<std::size_t>(op.w); break;
            case Item::Lit: pos_ += static_cast<std::size_t>(op.skip); break;  // literals are written only
            case Item::Slash:
                if (!slash()) return false;
                break;
            default:
                pos_ += static_cast<std::size_t>(op.skip);  // the columns of X before the field
                if (!next_value(op)) return false;
            }
        }
        return true;
    }
    // At a slash: the next record, read from its start; false (the read's end) when there is none.
    bool slash()
    {
        if (!next_record()) {
            status_ = ReadStatus::end;
            return false;
        }
        pos_ = 0;
        return true;
    }
    // A value descriptor: its field into the next target; false when every target has its value
    // (the read is whole) or the field is bad.
    template <class It>  // an Item or an Op
    bool next_value(const It& it)
    {
        if (next_ >= targets_.size()) {
            status_ = ReadStatus::ok;
            return false;
        }
        if (!value(it, targets_[next_++])) {
            status_ = ReadStatus::bad;
            return false;
        }
        return true;
    }
    bool next_record()
    {
        if (!next_record_) {
            if (given_) return false;
            given_ = true;
            record_ = only_;
            return true;
        }
        if (!(*next_record_)(held_)) return false;
        record_ = held_;
        return true;
    }
    std::string_view take(std::size_t w)
    {
        std::string_view r = record_;
        std::string_view f = pos_ < r.size() ? r.substr(pos_, w) : std::string_view();
        pos_ += w;
        return f;
    }
    bool items(const std::vector<Item>& list, std::size_t from)
    {
        for (std::size_t i = from; i < list.size(); ++i) {
            const Item& it = list[i];
            for (int r = 0; r < it.repeat; ++r) {
                if (--budget_ < 0) {
                    status_ = ReadStatus::bad;
                    return false;
                }
                switch (it.kind) {
                case Item::X: pos_ += static_cast<std::size_t>(it.w); break;
                case Item::Lit: break;  // literals are written only
                case Item::Slash:
                    if (!slash()) return false;
                    break;
                case Item::Group:
                    if (!items(it.items, 0)) return false;
                    break;
                default:
                    if (!next_value(it)) return false;
                }
            }
        }
        return true;
    }
    template <class It>  // an Item or an Op
    bool value(const It& it, const FmtTarget& t)
    {
        using K = FmtTarget::Kind;
        if (it.kind == Item::A) {
            if (t.kind != K::text) return false;
            if (text_widths_) text_widths_->push_back(it.w);
            std::size_t len = t.len;
            std::size_t w = it.w < 0 ? len : static_cast<std::size_t>(it.w);
            // The field of w columns (a record ending inside it reads as blanks), then its
            // last `len` columns or the field blank-padded to `len`; written in place, so that a
            // receiving text read again and again keeps its memory.
            std::string_view field = take(w);
            auto* s = static_cast<std::string*>(t.p);
            std::string copy;  // a record read into its own receiving text is copied first
            if (!field.empty() && std::less_equal<>{}(s->data(), field.data()) &&
                std::less<>{}(field.data(), s->data() + s->capacity() + 1)) {
                copy = field;
                field = copy;
            }
            // A text of the length already is blanked in place, without a call into the string.
            if (s->size() == len)
                std::fill_n(s->data(), len, ' ');
            else
                s->assign(len, ' ');
            if (len < w) {
                const std::size_t from = w - len;  // column of the field that goes first
                if (field.size() > from) field.substr(from).copy(s->data(), len);
            } else {
                field.copy(s->data(), w);
            }
            return true;
        }
        std::string_view field = take(static_cast<std::size_t>(it.w));
        if (it.kind == Item::I) {
            long long v = 0;
            if (!parse_int(field, v)) return false;
            switch (t.kind) {
            case K::i16:
                if (v < -32768 || v > 32767) return false;
                *static_cast<std::int16_t*>(t.p) = static_cast<std::int16_t>(v);
                return true;
            case K::i32:
                if (v < INT32_MIN || v > INT32_MAX) return false;
                *static_cast<std::int32_t*>(t.p) = static_cast<std::int32_t>(v);
                return true;
            default: return false;
            }
        }
        double v = 0.0;
        if (!parse_real(field, it.d, v)) return false;
        if (t.kind == K::r32)
            *static_cast<float*>(t.p) = static_cast<float>(v);
        else if (t.kind == K::r64)
            *static_cast<double*>(t.p) = v;
        else
            return false;
        return true;
    }

public:
    std::vector<int>* text_widths_ = nullptr;  ///< when set, the width of each A field read (-1: none)

private:
    const std::function<bool(std::string&)>* next_record_ = nullptr;
    std::span<const FmtTarget> targets_;
    std::string_view only_;
    bool given_ = false;
    std::size_t next_ = 0;
    std::string held_;
    std::string_view record_;
    std::size_t pos_ = 0;
    ReadStatus status_ = ReadStatus::ok;
    long budget_ = kItemBudget;
};

/// The parsed layout, parsed once per text: a run writes and reads thousands of records with a
/// few dozen layouts. The cache is emptied when it grows past a bound (layouts built at run time);
/// a layout in use stays alive with its holder.
std::shared_ptr<const Layout> parsedLayout(std::string_view text)
{
    constexpr std::size_t kMaxCached = 4096;
    // Looked up by the view itself: no text is built for a layout already parsed. The hash is
    // not declared noexcept, so that the map keeps each entry's hash with it: without, every
    // step of a look-up through a bucket and every entry at each growth hashed a whole layout
    // text again (five times as many hashes as look-ups).
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    thread_local std::unordered_map<std::string, std::shared_ptr<const Layout>, TextHash, std::equal_to<>> cache;
    auto it = cache.find(text);
    if (it != cache.end()) return it->second;
    if (cache.size() >= kMaxCached) cache.clear();
    auto layout = std::make_shared<const Layout>(Parser(text).parse());
    cache.emplace(std::string(text), layout);
    return layout;
}

/// The parsed layout of a layout text as the caller gives it (a numbered format padded to 1320
/// bytes, or a layout in the code). The last few texts are kept, each whole with its layout: a
/// table written row by row with one format is neither trimmed nor looked up again for each row.
/// An entry is found only by the same bytes, and a layout once parsed does not change, so the
/// entries stay valid whatever else the caches hold. The layout answered is held by its entry
/// until the next call of this thread (a write or read looks its layout up once, at its start).
const Layout& layoutOf(std::string_view text)
{
    struct Recent {
        std::string text;
        std::size_t used = 0;  ///< the length of text without its trailing blanks
        std::shared_ptr<const Layout> layout;
    };
    constexpr std::size_t kRecent = 4;
    thread_local std::array<Recent, kRecent> recent;
    thread_local std::size_t next = 0;
    thread_local std::size_t last = 0;  // the entry found last: asked for first
    // Texts of another layout mostly differ in the length without their padding: the last byte
    // before it and the first of it tell most of them apart before the whole texts are compared.
    auto holds = [&](const Recent& r) {
        if (!r.layout || r.text.size() != text.size()) return false;
        if (r.used > 0 && text[r.used - 1] != r.text[r.used - 1]) return false;
        if (r.used < text.size() && text[r.used] != r.text[r.used]) return false;
        return std::memcmp(r.text.data(), text.data(), text.size()) == 0;
    };
    if (holds(recent[last])) return *recent[last].layout;
    for (std::size_t i = 0; i < kRecent; ++i)
        if (i != last && holds(recent[i])) {
            last = i;
            return *recent[i].layout;
        }
    const std::string_view trimmed = trim_padding(text);
    auto layout = parsedLayout(trimmed);
    last = next++ % kRecent;
    Recent& slot = recent[last];
    slot.text.assign(text);
    slot.used = trimmed.size();
    slot.layout = std::move(layout);
    return *slot.layout;
}

}  // namespace

// ---- Public output ------------------------------------------------------------------------

namespace {

// The record the layout that fout() returns for a format not loaded writes: its own text.
std::optional<std::string_view> own_record(std::string_view layout)
{
    if (!layout.starts_with(kFoutErrorPrefix)) return std::nullopt;
    std::string_view rest = trim_padding(layout).substr(4);  // after "(1x,"
    if (!rest.empty() && rest.back() == ')') rest.remove_suffix(1);
    return rest;
}

// An I field of w columns at p for x with at least m digits (m -1: none): right-justified, or
// stars when it does not fit.
void int_field_to(char* p, std::size_t w, std::int32_t x, int m)
{
    NumBuf buf;
    const std::string_view t = int_text(buf, x, m);
    if (t.size() > w)
        std::memset(p, '*', w);
    else
        copy_short(p + (w - t.size()), t.data(), t.size());
}

// The record of a layout of fixed columns (Layout::columns) with one value of its kind for each
// field, as the flat steps write it: blanks, then each literal and field at its columns (a
// text's first w bytes at the field's right end, a number right-justified or stars). Written at
// `to`, which has room for the record and kRecordSlack bytes past it (written over); its length.
// None, the record left to the flat steps, for too many values or a value of another kind.
// Imaged: `to` holds the image's bytes of the record already, and no room past them.
template <class V, bool Imaged = false>
[[gnu::always_inline]] inline std::optional<std::size_t> columns_to(const Layout& l, std::span<const V> values,
                                                                    char* const to)
{
    if (l.columns.empty() || values.size() > l.plain_values) return std::nullopt;
    // The columns written: all of them, or those before the first field without a value.
    const std::size_t n = l.lengths[values.size()];
    // The blanks and literals first, from the record's image (its slack is blank too); then
    // each field of a value over its blanks.
    const char* const image = l.image.data();
    if constexpr (!Imaged)
        for (std::size_t i = 0; i < n; i += 32) std::memcpy(to + i, image + i, 32);
    using F = Layout::Field;
    for (const F* f = l.fields.data(); const V& v : values) {
        const F& field = *f++;
        if (kind_of(v) != static_cast<VKind>(field.kind)) return std::nullopt;
        char* const p = to + field.at;
        const std::size_t w = field.w;
        // A text: its first w bytes, with two copies of the size of the field's class that meet
        // or overlap; a shorter one whole at the field's right end, by the cases of its class.
        switch (field.op) {
        case F::text3: {
            const std::string_view t = text_of(v);
            if (t.size() >= w) {
                copy_upto8(p, t.data(), w);
            } else if (!t.empty()) {
                p[w - t.size()] = t[0];
                p[w - 1] = t.back();
            }
            break;
        }
        case F::text7: {
            const std::string_view t = text_of(v);
            if (t.size() >= w)
                copy_upto8(p, t.data(), w);
            else
                copy_upto8(p + (w - t.size()), t.data(), t.size());
            break;
        }
        case F::text16: {
            const std::string_view t = text_of(v);
            if (t.size() >= w) {
                std::memcpy(p, t.data(), 8);
                std::memcpy(p + w - 8, t.data() + w - 8, 8);
            } else {
                copy_upto16(p + (w - t.size()), t.data(), t.size());
            }
            break;
        }
        case F::text32: {
            const std::string_view t = text_of(v);
            if (t.size() >= w) {
                std::memcpy(p, t.data(), 16);
                std::memcpy(p + w - 16, t.data() + w - 16, 16);
            } else {
                copy_upto32(p + (w - t.size()), t.data(), t.size());
            }
            break;
        }
        case F::text_long: {
            const std::string_view t = text_of(v);
            if (t.size() >= w)
                std::memcpy(p, t.data(), w);
            else
                copy_short(p + (w - t.size()), t.data(), t.size());
            break;
        }
        case F::digits: {
            // A number not negative without a minimum of digits, below the field's bound: its
            // digits alone, written in place.
            const std::int32_t x = int_of(v);
            if (static_cast<std::uint32_t>(x) < field.d_or_bound) {
                digits_backwards(p + w, static_cast<std::uint64_t>(x));
                break;
            }
            int_field_to(p, w, x, -1);
            break;
        }
        case F::int_general: int_field_to(p, w, int_of(v), static_cast<int>(field.d_or_bound)); break;
        default: __builtin_unreachable();  // every field has one of the steps above
        }
    }
    return n;
}

// The same record into `out` (as its one record).
template <class V>
bool write_columns(const Layout& l, std::span<const V> values, FmtRecords& out)
{
    if (l.columns.empty() || values.size() > l.plain_values) return false;
    const std::size_t room = l.record_len + kRecordSlack;
    if (out.text.size() < room) out.text.resize(room);
    const std::optional<std::size_t> n = columns_to(l, values, out.text.data());
    if (!n) return false;
    out.text.resize(*n);
    out.ends.push_back(*n);
    return true;
}

template <class V>
void write_with(const std::optional<std::string_view>& own, const Layout& l, std::span<const V> values, FmtRecords& out)
{
    // The text is left as it stands for the flat writer, which writes over it (see its start);
    // every other path clears it.
    out.ok = true;
    out.ends.clear();
    out.error.clear();
    if (own) {
        out.text = *own;
        out.ends.push_back(out.text.size());
        return;
    }
    if (!l.ok) {
        out.ok = false;
        out.error = l.error;
        out.text.clear();
        out.ends.push_back(0);
        return;
    }
    if (!values.empty() && !l.has_values) {
        out.ok = false;
        out.error = "values given to a layout without value descriptors";
    }
    if (write_columns(l, values, out)) return;
    if (within_limits(l, values))
        FlatWriter<V>(values, out).run(l);
    else {
        out.text.clear();
        Writer<V>(values, out).run(l);
    }
}

template <class V>
void format_into(std::string_view layout, std::span<const V> values, FmtRecords& out)
{
    if (const auto own = own_record(layout)) {
        static const Layout unused;
        write_with(own, unused, values, out);
        return;
    }
    write_with(std::nullopt, layoutOf(layout), values, out);
}

}  // namespace

/// What FmtLayout holds, seen from the engine.
struct FmtLayoutAccess {
    static const Layout& layout(const FmtLayout& f) { return *static_cast<const Layout*>(f.parsed_.get()); }
    static std::optional<std::string_view> own(const FmtLayout& f)
    {
        if (!f.own_record_) return std::nullopt;
        return std::string_view(*f.own_record_);
    }
};

FmtLayout::FmtLayout(std::string_view text)
{
    parsed_ = parsedLayout(trim_padding(text));
    if (const auto own = own_record(text)) own_record_ = std::string(*own);
}

void format_records_into(std::string_view layout, std::span<const FmtValue> values, FmtRecords& out)
{
    format_into(layout, values, out);
}

void format_records_into(std::string_view layout, std::span<const FmtArg> values, FmtRecords& out)
{
    format_into(layout, values, out);
}

void format_records_into(const FmtLayout& layout, std::span<const FmtValue> values, FmtRecords& out)
{
    write_with(FmtLayoutAccess::own(layout), FmtLayoutAccess::layout(layout), values, out);
}

void format_records_into(const FmtLayout& layout, std::span<const FmtArg> values, FmtRecords& out)
{
    write_with(FmtLayoutAccess::own(layout), FmtLayoutAccess::layout(layout), values, out);
}

std::size_t fixed_record_length(const FmtLayout& layout)
{
    if (FmtLayoutAccess::own(layout)) return 0;
    return FmtLayoutAccess::layout(layout).record_len;
}

std::optional<std::size_t> write_fixed_record(const FmtLayout& layout, std::span<const FmtArg> values, char* to)
{
    if (FmtLayoutAccess::own(layout)) return std::nullopt;
    return columns_to(FmtLayoutAccess::layout(layout), values, to);
}

std::optional<std::size_t> write_fixed_record(const FmtLayout& layout, std::span<const FmtValue> values, char* to)
{
    if (FmtLayoutAccess::own(layout)) return std::nullopt;
    return columns_to(FmtLayoutAccess::layout(layout), values, to);
}

bool write_fixed_record(const FmtLayout& layout, std::span<const FmtArg> values, std::string& out)
{
    const Layout& l = FmtLayoutAccess::layout(layout);
    if (FmtLayoutAccess::own(layout) || l.columns.empty() || values.size() > l.plain_values) return false;
    // The record's length is known before it is written: `out` is made the image's bytes of it
    // at once (no bytes set twice, as a resize set them first), and the fields written over them.
    out.assign(l.image.data(), l.lengths[values.size()]);
    return columns_to<FmtArg, true>(l, values, out.data()).has_value();
}

FmtOutput format_records(std::string_view layout, std::span<const FmtValue> values)
{
    // One buffer for every call: the records are copied out of it, each at its length.
    thread_local FmtRecords buffer;
    format_records_into(layout, values, buffer);
    FmtOutput out;
    out.ok = buffer.ok;
    out.error = buffer.error;
    out.records.reserve(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) out.records.emplace_back(buffer[i]);
    return out;
}

FmtOutput format_records(std::string_view layout, std::initializer_list<FmtValue> values)
{
    return format_records(layout, std::span<const FmtValue>(values.begin(), values.size()));
}

std::string fixed_field(double x, int w, int d)
{
    std::string r;
    append_real_f(r, x, w, d);
    return r;
}

void append_fixed_field(std::string& out, double x, int w, int d) { append_real_f(out, x, w, d); }

std::size_t fixed_field_to(std::span<char> out, double x, int w, int d)
{
    NumBuf buf;
    const RealField f = real_f(buf, x, w, d);
    if (f.stars > 0) {
        std::fill_n(out.begin(), std::min(out.size(), f.stars), '*');
        return f.stars;
    }
    const std::size_t lead = std::min(out.size(), f.lead);
    std::fill_n(out.begin(), lead, ' ');
    f.text.copy(out.data() + lead, out.size() - lead);
    return f.lead + f.text.size();
}

std::string free_record(std::span<const FmtValue> values)
{
    std::string r = " ";
    bool prev_text = false;
    bool first = true;
    for (const FmtValue& v : values) {
        if (std::holds_alternative<std::string>(v)) {
            if (!first && !prev_text) r += ' ';
            r += std::get<std::string>(v);
            prev_text = true;
        } else {
            if (!first) r += ' ';
            if (std::holds_alternative<std::int32_t>(v))
                r += std::to_string(std::get<std::int32_t>(v));
            else
                r += shortest_real(std::get<double>(v));
            prev_text = false;
        }
        first = false;
    }
    return r;
}

std::string free_record(std::initializer_list<FmtValue> values)
{
    return free_record(std::span<const FmtValue>(values.begin(), values.size()));
}

// ---- Public input -------------------------------------------------------------------------

ReadStatus read_records(std::string_view layout, const std::function<bool(std::string&)>& next_record,
                        std::span<const FmtTarget> targets)
{
    const Layout& l = layoutOf(layout);
    if (!l.ok) return ReadStatus::bad;
    return Reader(next_record, targets).run(l);
}

ReadStatus read_record(std::string_view layout, std::string_view record, std::span<const FmtTarget> targets)
{
    const Layout& l = layoutOf(layout);
    if (!l.ok) return ReadStatus::bad;
    return Reader(record, targets).run(l);
}

ReadStatus read_record(const FmtLayout& layout, std::string_view record, std::span<const FmtTarget> targets)
{
    const Layout& l = FmtLayoutAccess::layout(layout);
    if (!l.ok) return ReadStatus::bad;
    return Reader(record, targets).run(l);
}

std::optional<std::vector<int>> text_field_widths(std::string_view layout, std::span<const FmtTarget> targets)
{
    const Layout& l = layoutOf(layout);
    if (!l.ok) return std::nullopt;
    // The walk through the layout does not depend on the record: a blank one, whose numeric
    // fields read as 0, takes it through every item a record of the right kinds reaches.
    bool given = false;
    std::function<bool(std::string&)> next = [&](std::string& r) {
        if (given) return false;
        given = true;
        r.clear();
        return true;
    };
    std::vector<int> widths;
    Reader reader(next, targets);
    reader.text_widths_ = &widths;
    if (reader.run(l) != ReadStatus::ok) return std::nullopt;
    std::size_t texts = 0;
    for (const FmtTarget& t : targets) texts += t.kind == FmtTarget::Kind::text ? 1 : 0;
    if (widths.size() != texts) return std::nullopt;
    return widths;
}

ReadStatus read_record(std::string_view layout, std::string_view record, std::initializer_list<FmtTarget> targets)
{
    return read_record(layout, record, std::span<const FmtTarget>(targets.begin(), targets.size()));
}

ReadStatus read_free(std::string_view text, std::span<const FmtTarget> targets)
{
    using K = FmtTarget::Kind;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    auto blank = [&](char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n'; };
    for (const FmtTarget& t : targets) {
        while (pos < n && blank(text[pos])) ++pos;
        if (pos >= n || text[pos] == '/') return ReadStatus::end;
        if (text[pos] == ',') {  // a null value leaves the target unchanged
            ++pos;
            continue;
        }
        // The value's bytes are one run of the text: read in place, not copied.
        std::string_view token;
        if (text[pos] == '\'' || text[pos] == '"') {
            char q = text[pos++];
            const std::size_t from = pos;
            while (pos < n && text[pos] != q) ++pos;
            token = text.substr(from, pos - from);
            if (pos < n) ++pos;
        } else {
            const std::size_t from = pos;
            while (pos < n && !blank(text[pos]) && text[pos] != ',' && text[pos] != '/') ++pos;
            token = text.substr(from, pos - from);
        }
        while (pos < n && blank(text[pos])) ++pos;
        if (pos < n && text[pos] == ',') ++pos;
        switch (t.kind) {
        case K::i16:
        case K::i32: {
            long long v = 0;
            if (token.empty() || !parse_int(token, v)) return ReadStatus::bad;
            if (t.kind == K::i16) {
                if (v < -32768 || v > 32767) return ReadStatus::bad;
                *static_cast<std::int16_t*>(t.p) = static_cast<std::int16_t>(v);
            } else {
                if (v < INT32_MIN || v > INT32_MAX) return ReadStatus::bad;
                *static_cast<std::int32_t*>(t.p) = static_cast<std::int32_t>(v);
            }
            break;
        }
        case K::r32:
        case K::r64: {
            double v = 0.0;
            if (token.empty() || !parse_real(token, 0, v)) return ReadStatus::bad;
            if (t.kind == K::r32)
                *static_cast<float*>(t.p) = static_cast<float>(v);
            else
                *static_cast<double*>(t.p) = v;
            break;
        }
        case K::text: *static_cast<std::string*>(t.p) = fit(token, t.len); break;
        }
    }
    return ReadStatus::ok;
}

ReadStatus read_free(std::string_view text, std::initializer_list<FmtTarget> targets)
{
    return read_free(text, std::span<const FmtTarget>(targets.begin(), targets.size()));
}

}  // namespace core
