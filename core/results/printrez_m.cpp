// core/results/printrez_m.cpp: results of a direction, records of a result row and the check
// of the dimension chains.
#include "core/results/printrez_m.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/base/decimal_digits.h"
#include "core/base/fixed_text.h"
#include "core/base/datetime.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/decod_m.h"
#include "core/base/finddbf.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
#include "core/results/blank_trim.h"
#include "core/results/chain_scan.h"
#include "core/results/dim_line_values.h"
#include "core/results/results_text.h"
#include "core/results/tdim_metrix.h"
#include "core/sketches/sketch_items.h"
#include "core/structure/getcep_m.h"

namespace core {
namespace {

constexpr std::size_t kWgrgLen = 132;
using ChainRow = decltype(eq_tmr03::tmr);
/// Mark of a drawing dimension that fails although the probabilistic method was used.
constexpr std::uint8_t kMarkGaussFail = 243;

/// Calls f(j, coefficient) for every member of chain k, the technological dimensions j = 1..it
/// with a coefficient tmr(k, j) not 0, in order: the chain's row scanned by forEachNonZero, and
/// past the row's length each element checked.
template <class F>
void forEachMember(const StructureContext& sc, int k, int it, F&& f)
{
    const int n = std::min<int>(it, int(ChainRow::row_length));
    if (n >= 1) forEachNonZero(sc.tmr03.tmr.row(k), n, int(ChainRow::row_length), f);
    for (int j = std::max(n + 1, 1); j <= it; ++j)
        if (const std::int16_t c = sc.tmr03.tmr(k, j); c != 0) f(j, c);
}

/// The members of the chains as forEachMember finds them (j and coefficient, in order): from the
/// index of the chain rows that prdop made for the pass when it holds the count of technological
/// dimensions (see ChainRows for what keeps it valid), else each chain's row scanned at the first
/// question about it and its members kept: the allowance limits and the check of the chains of
/// one printrez call ask for the same chains. The lists live for that one call, in which nothing
/// writes the chain matrix or the count of technological dimensions; a count changed since the
/// lists were begun, or a chain outside 1..it, is scanned at each question as before.
class ChainMembers {
public:
    /// `useIndex`: whether the index of the pass may serve (printrez itself; a step run on its
    /// own scans the matrix as it stands).
    ChainMembers(const ResultsContext& rc, bool useIndex)
        : sc_(rc.sc), it_(rc.sc.ttr.it), index_(useIndex && rc.chainRows.holds(it_) ? &rc.chainRows : nullptr)
    {
    }
    template <class F>
    void each(int k, F&& f)
    {
        if (k < 1 || k > it_ || sc_.ttr.it != it_) return forEachMember(sc_, k, sc_.ttr.it, f);
        if (index_ != nullptr) {
            for (const ChainMember& m : index_->of(k)) f(int(m.j), m.coef);
            return;
        }
        if (spans_.empty()) spans_.assign(std::size_t(it_) + 1, Span{});
        Span& s = spans_[std::size_t(k)];
        if (!s.scanned) {
            s.begin = members_.size();
            forEachMember(sc_, k, it_, [&](int j, std::int16_t c) { members_.push_back(Member{j, c}); });
            s.end = members_.size();
            s.scanned = true;
        }
        for (std::size_t i = s.begin; i < s.end; ++i) f(members_[i].j, members_[i].coef);
    }

private:
    struct Member {
        int j;
        std::int16_t coef;
    };
    struct Span {
        std::size_t begin = 0, end = 0;
        bool scanned = false;
    };
    const StructureContext& sc_;
    const int it_;
    const ChainRows* const index_;  ///< the pass's index, when it serves
    std::vector<Span> spans_;       ///< per chain 1..it_, where its members lie in members_
    std::vector<Member> members_;
};

/// The closing links of the chains as gettmri gives them (the equation entry, and the kind: 0 a
/// drawing dimension, 1 an allowance), indexed by one pass over the two pair lists instead of a
/// scan of them per chain: a table by chain number (the first pair of a chain wins). It lives
/// for one pass over the chains, in which the lists do not change. A chain the table does not
/// hold (no pair, or a number below 1), or lists longer than their room, are left to gettmri
/// itself (which finds the same pair or reports the chain).
class ClosingLinks {
public:
    explicit ClosingLinks(RunContext& run) : run_(run)
    {
        const com_ttr& t = run.ttr;
        constexpr long kPairs = decltype(com_ttr::iv)::size() / 2;
        static_assert(decltype(com_ttr::vd)::size() / 2 == kPairs);
        indexed_ = run.common.ik <= kPairs && t.iz <= kPairs;
        if (!indexed_) return;
        std::int16_t top = 0;
        for (long k = 1; k <= run.common.ik; ++k) top = std::max(top, t.iv[2 * k - 1]);
        for (long k = 1; k <= t.iz; ++k) top = std::max(top, t.vd[2 * k - 1]);
        first_.assign(std::size_t(top) + 1, Link{});
        auto add = [&](std::int16_t edge, std::int16_t entry, std::int16_t kind) {
            if (edge < 1) return;
            Link& l = first_[std::size_t(edge)];
            if (!l.given) l = Link{entry, kind, true};
        };
        // The drawing dimensions' list first: its pair wins over one of the allowances.
        for (long k = 1; k <= run.common.ik; ++k) add(t.iv[2 * k - 1], t.iv[2 * k], 0);
        for (long k = 1; k <= t.iz; ++k) add(t.vd[2 * k - 1], t.vd[2 * k], 1);
    }
    std::int16_t get(std::int16_t edge, std::int16_t& kind)
    {
        if (indexed_ && edge >= 1 && std::size_t(edge) < first_.size())
            if (const Link& l = first_[std::size_t(edge)]; l.given) {
                kind = l.kind;
                return l.entry;
            }
        return gettmri(run_, edge, kind);
    }

private:
    struct Link {
        std::int16_t entry = 0, kind = 0;
        bool given = false;
    };
    RunContext& run_;
    bool indexed_ = false;
    std::vector<Link> first_;
};

/// getktype over an index of the drawing dimensions' end surfaces, made once per pass over the
/// chains (in which the drawing dimensions do not change): the first dimension that ends at a
/// surface gives its kind, a surface that ends none the kind after the list, as getktype does.
/// A list longer than its room is left to getktype itself.
class SurfaceKinds {
public:
    explicit SurfaceKinds(const StructureContext& sc) : sc_(sc)
    {
        const tvl_common& c = sc.common;
        if (c.ik < 0 || c.ik > kDrawingLineMax) return;
        std::int16_t top = 0;
        for (long i = 1; i <= c.ik; ++i) top = std::max(top, c.kk[i]);
        first_.assign(std::size_t(top) + 1, 0);
        // From the last to the first: the first dimension of a surface is written last.
        for (long i = c.ik; i >= 1; --i)
            if (c.kk[i] >= 0) first_[std::size_t(c.kk[i])] = std::int16_t(i);
        indexed_ = true;
    }
    int get(int s) const
    {
        if (!indexed_) return getktype(sc_, s);
        const tvl_common& c = sc_.common;
        if (s >= 0 && std::size_t(s) < first_.size() && first_[std::size_t(s)] != 0)
            return c.mzls[first_[std::size_t(s)]];
        return c.mzls[c.ik + 1];
    }

private:
    const StructureContext& sc_;
    bool indexed_ = false;
    std::vector<std::int16_t> first_;  ///< per surface, its first dimension (0: none)
};

/// isConeCatErased, with the list looked at inline first: most parts erase no surface, and the
/// rows and chains ask for every one.
[[gnu::always_inline]] inline bool coneCatErased(const ResultsContext& rc, std::int16_t s)
{
    return !rc.cone_cat_erased_surf.empty() && isConeCatErased(rc, s);
}

bool holeOrShaft(int kind) { return kind == 2 || kind == 3 || kind == 7 || kind == 8; }
std::int16_t subop(const com_ttr& t, long i) { return t.subnop[i] > 0 ? t.subnop[i] : 0; }
char dirDigit(const ResultsContext& rc)
{
    // A direction of one digit (as the directions of a part are) is its digit, without the
    // divisions.
    const int d = rc.sc.tvl.direction;
    if (d >= 0 && d <= 9) return char('0' + d);
    return char('0' + (d % 10 + 10) % 10);
}

void fatalStop(ResultsContext& rc, std::string_view text)
{
    rc.sc.svc->fatalmsg1(text);
    rc.sc.svc->errout("E999");
}

/// A descriptor of the kept texts and the bits it adds to their keys: a plain fixed descriptor
/// "Fw.d " is keyed by its two digits (bit 63 marks a key; a store not yet used holds zeros);
/// another is not kept (key 0). The descriptors the rows name are made once, at compile time.
struct Descriptor13 {
    std::string_view text;
    std::uint64_t key = 0;
};

constexpr Descriptor13 descriptor13(std::string_view d)
{
    const bool keyed = d.size() == 5 && d[0] == 'F' && d[2] == '.' && d[4] == ' ' && d[1] >= '0' && d[1] <= '9' &&
                       d[3] >= '0' && d[3] <= '9';
    if (!keyed) return {d, 0};
    return {d, std::uint64_t(d[1] - '0') << 32 | std::uint64_t(d[3] - '0') << 36 | std::uint64_t(1) << 63};
}

constexpr Descriptor13 kF62 = descriptor13("F6.2 "), kF72 = descriptor13("F7.2 "), kF73 = descriptor13("F7.3 "),
                       kF93 = descriptor13("F9.3 ");
/// "F9.2 ", "F9.3 " and "F9.4 ": the nominals' (decimals_format's) descriptors by their decimals.
constexpr Descriptor13 kF9[3] = {descriptor13("F9.2 "), kF93, descriptor13("F9.4 ")};

/// The first n bytes of s at most, copied to `to` (which does not overlap s) without a call:
/// their count. string_view::copy without its check of the position and its call.
[[gnu::always_inline]] inline std::size_t copyAtMost(char* to, std::string_view s, std::size_t n)
{
    const std::size_t k = std::min(s.size(), n);
    copy_short(to, s.data(), k);
    return k;
}

/// rformat's text of a plain fixed descriptor "Fw.d " (w and d 1 to 9) for a finite value below
/// 2^30, written into r (20 characters) the way rformat writes it, without its descriptor
/// parsed and the 128-bit arithmetic of the general field: the value x = m * 2^e of a single-
/// precision real, x * 10^d rounded by its remainder against the half, a tie to the even
/// neighbour (the digits "%.*f" writes); the sign when the value's sign bit is set; the
/// leading zero dropped when the field is one column short, stars (no text) when still too
/// long; then rformat's own treatment of the point and the plus sign. False (r untouched) for
/// another value: rformat writes those.
bool fixedText20(float v, int w, int d, bool plus, bool blankZero, char (&r)[20])
{
    constexpr float kBlankZeroLimit = 4e-7f;  // rformat's: the 32-bit real nearest to 0.0000004
    // Static: a table in the binary, not one set up on the stack at every call.
    static constexpr std::uint64_t kPow10[10] = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};
    constexpr std::size_t kLen = 20;
    if (d < 1 || d > 9 || w < 1 || w > 9) return false;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const bool negative = (bits >> 31) != 0;
    const int biased = int((bits >> 23) & 0xff);
    if (biased == 0xff) return false;  // not finite
    std::uint64_t m = bits & ((std::uint32_t(1) << 23) - 1);
    int e = -149;  // a subnormal
    if (biased != 0) {
        m |= std::uint64_t(1) << 23;
        e = biased - 150;
    }
    if (e > 6) return false;  // 2^30 and above: m * 2^e * 10^d may pass 2^64
    std::memset(r, ' ', kLen);
    if (blankZero && std::fabs(v) <= kBlankZeroLimit) return true;
    std::uint64_t q = 0;  // x * 10^d rounded
    if (e >= 0) {
        q = (m << e) * kPow10[d];
    } else if (const int k = -e; k < 64) {
        // m * 10^d < 2^24 * 10^9 < 2^54; from k = 64 on it lies below the half (rounds to 0).
        const std::uint64_t n = m * kPow10[d];
        q = n >> k;
        const std::uint64_t rest = n & ((std::uint64_t(1) << k) - 1);
        const std::uint64_t half = std::uint64_t(1) << (k - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    // The text from its last digit backwards: the decimals, the point, the whole digits (at
    // least one), the sign.
    char t[32];
    char* const end = t + sizeof t;
    char* p = end;
    // Two digits at a time from a table of the pairs. The value lies below 2^30 (e <= 6), so
    // its whole part and its decimals (below 10^9) each fit in 32 bits.
    std::uint32_t decimals = std::uint32_t(q % kPow10[d]), whole = std::uint32_t(q / kPow10[d]);
    int left = d;
    for (; left >= 2; left -= 2, decimals /= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (decimals % 100), 2);
    }
    if (left == 1) *--p = char('0' + decimals);
    *--p = '.';
    p = digits_backwards(p, whole);
    if (negative) *--p = '-';
    std::size_t n = std::size_t(end - p);
    const std::size_t width = std::size_t(w);
    if (n == width + 1 && p[0] == '0' && p[1] == '.') {
        ++p, --n;
    } else if (n == width + 1 && p[0] == '-' && p[1] == '0' && p[2] == '.') {
        p[1] = '-';
        ++p, --n;
    }
    // Stars hold no point: rformat writes blanks for them.
    if (n > width) return true;
    // At most nine bytes: copied inline, without a call.
    copy_short(r + (width - n), p, n);
    // The point stands before the d decimals at the field's right end.
    const std::size_t point = width - std::size_t(d) - 1;
    mark_lead_zero_and_sign(r, kLen, point, plus);
    return true;
}

/// A direct-mapped store of texts of at most 13 bytes, 2^Bits slots, one per hash of a key: a
/// slot holds the whole key its text was made for, so a text is only taken for the same key; a
/// new key overwrites the slot it maps to. get() gives the key's text, made by `make` when its
/// slot holds another key (a text `make` gives longer than 13 bytes is passed on, not kept: the
/// view `make` gave); the view is valid until the next get() (and the next `make`).
template <std::size_t Bits>
class Texts13 {
public:
    // Inlined where it is asked: most questions find their text, and the look-up is then a few
    // instructions.
    template <class Make>
    [[gnu::always_inline]] std::string_view get(std::uint64_t key, Make&& make)
    {
        if (slots_.empty()) [[unlikely]]
            slots_.resize(std::size_t(1) << Bits, Slot{0, {}, 0});
        Slot& s = slots_[std::size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - Bits))];
        if (s.key != key) [[unlikely]] {
            const std::string_view t = make();
            // A text longer than a slot is given as made and not kept (the slot left empty).
            if (t.size() > sizeof s.text) [[unlikely]] {
                s.key = 0;
                return t;
            }
            s.key = key;
            s.size = std::uint8_t(copyAtMost(s.text, t, sizeof s.text));
        }
        return std::string_view(s.text, s.size);
    }

private:
    struct Slot {
        std::uint64_t key;
        char text[13];
        std::uint8_t size;
    };
    std::vector<Slot> slots_;
};

/// The text text13View gives, made (not kept): in one scratch text (no text of its own for the
/// 20 characters), a plain fixed field in a buffer of its own. The view is valid until the next
/// call (the store copies it at once).
[[gnu::noinline]] std::string_view text13Made(float v, const Descriptor13& d, bool plus, bool blankZero)
{
    if (d.key != 0) {
        thread_local char r[20];
        const int w = int(d.text[1] - '0'), decimals = int(d.text[3] - '0');
        if (fixedText20(v, w, decimals, plus, blankZero, r)) return std::string_view(r, 13);
    }
    thread_local std::string scratch;
    scratch.clear();
    append_rformat(scratch, v, d.text, plus, blankZero);
    return std::string_view(scratch).substr(0, 13);
}

/// The first 13 characters of rformat. rformat is a function of its arguments alone, and the
/// rows and chains of a run repeat their values (deviations, allowances, nominals): the texts
/// made are kept in a direct-mapped store, one slot per hash of the value's bits, the
/// descriptor and the two switches. A slot holds the whole key it was made for, so a text is
/// only taken for the same arguments; a new key overwrites the slot it maps to.
/// The text is a view into the store, valid until the next call. Inlined at its
/// callers: the look-up of a kept text is then a few instructions.
[[gnu::always_inline]] inline std::string_view text13View(float v, const Descriptor13& d, bool plus, bool blankZero)
{
    constexpr std::size_t kSlotBits = 10;
    if (d.key == 0) return text13Made(v, d, plus, blankZero);
    const std::uint64_t key = std::uint64_t(std::bit_cast<std::uint32_t>(v)) | d.key | std::uint64_t(plus) << 40 |
                              std::uint64_t(blankZero) << 41;
    thread_local Texts13<kSlotBits> store;
    return store.get(key, [&] { return text13Made(v, d, plus, blankZero); });
}

std::string_view text13View(float v, std::string_view d, bool plus, bool blankZero)
{
    return text13View(v, descriptor13(d), plus, blankZero);
}

/// A deviation as the rows write it: text13View(inward_deviation(v, upper, 3), "F7.3 ", true,
/// true), kept once made (both are functions of their arguments alone, and the rows of a run
/// repeat their deviations) in a direct-mapped store as text13View's, keyed by the value's bits
/// and the side. The text is the store's, valid until the next call.
[[gnu::always_inline]] inline std::string_view deviationText(float v, bool upper)
{
    constexpr std::size_t kSlotBits = 10;
    const std::uint64_t key =
        std::uint64_t(std::bit_cast<std::uint32_t>(v)) | std::uint64_t(upper) << 32 | std::uint64_t(1) << 63;
    thread_local Texts13<kSlotBits> store;
    // Made without text13View's own store: this store keeps the text.
    return store.get(key, [&] { return text13Made(inward_deviation(v, upper, 3), kF73, true, true); });
}

int fieldDecimals(float v, int decimals);

/// A number of a chain's line: text13View(v, kF9[fieldDecimals(v, d) - 2], false, false) with d
/// the larger of `required` and the decimals v carries (carried_decimals with kSumSlack). A
/// function of v and required alone, kept once made (the chains of a run repeat their limits)
/// in a direct-mapped store as text13View's, keyed by the value's bits and `required`: a kept
/// text skips the decimals' search. The text is the store's, valid until the next call.
[[gnu::always_inline]] inline std::string_view chainNumberText(float v, int required)
{
    constexpr std::size_t kSlotBits = 10;
    const std::uint64_t key = std::uint64_t(std::bit_cast<std::uint32_t>(v)) |
                              std::uint64_t(std::uint8_t(required)) << 32 | std::uint64_t(1) << 63;
    thread_local Texts13<kSlotBits> store;
    return store.get(key, [&] {
        // Made without text13View's own store: this store keeps the text.
        const int d = std::max(required, carried_decimals(v, kSumSlack));
        return text13Made(v, kF9[fieldDecimals(v, d) - 2], false, false);
    });
}

std::string text13(float v, std::string_view d, bool plus, bool blankZero)
{
    return std::string(text13View(v, d, plus, blankZero));
}

/// The metric in ten columns with one or two decimals (fixed_field, a function of its arguments
/// alone), kept once made: the metrics of a pass repeat. The text is the store's, valid until
/// the next call.
std::string_view metricText(float metric, int decimals)
{
    // A direct-mapped store as text13's (its slots hold the ten columns); a text that passes the
    // slot's 13 bytes (fixed_field's width is the field's) would be made each time.
    constexpr std::size_t kSlotBits = 8;
    const std::uint64_t key = std::uint64_t(std::bit_cast<std::uint32_t>(metric)) |
                              std::uint64_t(decimals & 0xff) << 32 | std::uint64_t(1) << 63;
    thread_local Texts13<kSlotBits> store;
    return store.get(key, [&]() -> std::string_view {
        thread_local char field[13];
        const std::size_t n = fixed_field_to(field, double(metric), 10, decimals);
        if (n <= sizeof field) return std::string_view(field, n);
        thread_local std::string wide;
        wide = fixed_field(double(metric), 10, decimals);
        return wide;
    });
}

/// getnop_dotnopstr, kept once made: a pass has few operations. The text is the store's, valid
/// until the next call.
const std::string& operationText(std::int16_t nop, std::int16_t sub)
{
    constexpr std::size_t kKept = 4096;
    thread_local std::unordered_map<std::uint32_t, std::string> kept;
    // The last text given, looked at first: the rows of an operation follow one another. It
    // points into `kept`, whose elements stay where they are until it is emptied.
    thread_local const std::string* last = nullptr;
    thread_local std::uint32_t lastKey = 0;
    const std::uint32_t key = std::uint32_t(std::uint16_t(nop)) << 16 | std::uint16_t(sub);
    if (last != nullptr && lastKey == key) return *last;
    if (const auto at = kept.find(key); at != kept.end()) {
        lastKey = key;
        return *(last = &at->second);
    }
    if (kept.size() >= kKept) kept.clear();
    lastKey = key;
    return *(last = &kept.emplace(key, getnop_dotnopstr(nop, sub)).first->second);
}

/// The grade designations of a pass, kept once made: cquell and getstrit_octprefandvalue are
/// functions of their arguments alone, and a pass has few grades. The texts are kept for one
/// system of fits; another system empties them first. A grade out of the kept range is made
/// each time (and cquell reports a grade it does not know, as before).
///
/// The texts made lie in one list whose elements stay where they are, and a table per kind
/// points to each grade's: the tables are two kilobytes where a text of its own per grade and
/// kind made the pass's state (on the stack) ten, built and torn down at every pass.
class GradeTexts {
public:
    /// cquell(system, q).
    const std::string& quality(std::int16_t system, std::int16_t q)
    {
        keep(system);
        if (q < 0 || q >= kGrades) return direct_ = cquell(system, q);
        return kept(quality_[std::size_t(q)], [&] { return cquell(system, q); });
    }
    /// getstrit_octprefandvalue(system, q, profile) after a blank designation.
    const std::string& field(std::int16_t system, std::int16_t q, std::int16_t profile)
    {
        keep(system);
        if (q < 0 || q >= kGrades || profile < -1 || profile > 1)
            return direct_ = getstrit_octprefandvalue(system, q, profile);
        return kept(field_[std::size_t(profile + 1) * kGrades + std::size_t(q)],
                    [&] { return getstrit_octprefandvalue(system, q, profile); });
    }

private:
    static constexpr int kGrades = 64;
    /// The text `at` points to, made first when it points to none.
    template <class Make>
    const std::string& kept(const std::string*& at, Make&& make)
    {
        if (at == nullptr) at = &texts_.emplace_back(make());
        return *at;
    }
    void keep(std::int16_t system)
    {
        if (given_ && system == system_) return;
        given_ = true;
        system_ = system;
        quality_.fill(nullptr);
        field_.fill(nullptr);
        texts_.clear();
    }
    bool given_ = false;
    std::int16_t system_ = 0;
    std::array<const std::string*, kGrades> quality_{};    ///< per grade, its text (null: not made)
    std::array<const std::string*, 3 * kGrades> field_{};  ///< per profile and grade, the same
    std::deque<std::string> texts_;                        ///< the texts made
    std::string direct_;
};

/// The values of one result row.
struct Row {
    int kind = 0;
    int idx = 0;
    std::int16_t nop = 0, sub = 0, th = 0, tk = 0, line = 0, seg = 0;
    float nom = 0.0f, up = 0.0f, lo = 0.0f;
    std::int16_t grade = 0;
    std::string label = blanks(4), typetext = blanks(10), optext = blanks(10);
    std::string nomtext, uptext, lotext, gradetext = blanks(13), given = blanks(13), fine = blanks(2);
    bool allowance = false;
    float zmin = 0.0f, v = 0.0f;
    std::string zmin6 = blanks(13), v6 = blanks(13), zmin7 = blanks(13), v7 = blanks(13);
    std::string wz = blanks(4), name = blanks(10);
};

/// The values of one report line, reused from line to line: views into the row (or chain) being
/// written and into the texts below, which hold what the line makes of its own (each line sets
/// the ones it uses before it builds its list). The list keeps its capacity, so a line allocates
/// nothing once the longest has been written.
struct ReportLine {
    std::string joined;         ///< a row's joined text
    std::array<char, 3> grade;  ///< a row's grade, right-aligned
    /// A chain's closing link name, cut or blank-padded to 13, and three blanks.
    std::array<char, 16> name;
    /// A chain's number texts, copied from text13View (whose views last until its next call).
    std::array<std::array<char, 13>, 4> num;
};

/// Run-wide state of one printrez call.
struct Pass {
    std::string wgrg = blanks(kWgrgLen);
    bool wzNote = false;
    long w543 = 0;
    /// Rows whose computed grade left the range of the plan stage they were generated for,
    /// with that stage.
    std::vector<std::pair<Row, ResultsNeighbours::PlanStage>> outOfStage;
    /// The drawing dimensions and surface coordinates of the metric search, taken at the pass's
    /// first dimension-file line: the rows of a pass change neither.
    std::optional<MetrixInputs> metrix;
    /// The layout of the generated technology lines, parsed at the pass's first line. It is
    /// what fout answers from the run's format table when the table's count of loads was
    /// ttpLoads: a line finding another count (the table loaded again) parses it anew. A pair
    /// not loaded is not kept (asked for at every line).
    std::optional<FmtLayout> ttpLayout;
    std::uint32_t ttpLoads = 0;
    /// Per end surface, the first technological dimension outside the blank's operation that
    /// ends there, taken at the pass's first allowance row: the rows do not change the table.
    std::optional<std::unordered_map<std::int16_t, int>> laterCuts;
    /// The records of the generated technology lines, reused from line to line, and the texts
    /// of the fields cut or padded to their widths (each line sets the ones it uses).
    FmtRecords ttpOut;
    std::string ttpBr, ttpSbnom, ttpZmin, ttpOp;
    /// The item handed to the sketches, reused from row to row: each row sets every field of
    /// it, its texts views into the row's texts and the two below (which keep their capacity).
    TechDimItem item;
    std::string dwg, itemHandle;
    /// The values of a row's report line, reused from row to row (reportRow sets each one).
    ReportLine reportValues;
    /// The texts of a generated technology line and of the sketch item that rowRecords derives,
    /// reused from row to row (each row sets the first two; the handle holds a row's handle
    /// blank-padded to its columns, or the metric in its place, when the row needs one).
    std::string ttpNom, ttpGrade, handle;
    /// A row's name with its marks, when it gains one (rowRecords views it until the next row).
    std::string markedName;
    GradeTexts grades;
    /// The records of a "TIRVELO.RTR" row and its last field, reused from row to row.
    FmtRecords rtrOut;
    std::string rtrWz;
};

/// The decimal text of v as std::to_chars writes it, into buf (room for 20 characters): its
/// length.
[[gnu::always_inline]] inline std::size_t decimalText(char* buf, long v)
{
    return std::size_t(put_decimal(buf, buf + 20, v) - buf);
}

/// True when the view lies in the text (a text written from a part of itself).
[[gnu::always_inline]] inline bool within(const std::string& t, std::string_view s)
{
    const std::less_equal<const char*> le;
    return !s.empty() && le(t.data(), s.data()) && le(s.data(), t.data() + t.size());
}

/// The text `s` cut or blank-padded to n bytes into `t`, whose capacity is kept: the bytes are
/// copied over the text's own (a text already n bytes long is not resized).
[[gnu::always_inline]] inline void assignFit(std::string& t, std::string_view s, std::size_t n)
{
    if (within(t, s)) {
        t.assign(s.substr(0, n));
        t.resize(n, ' ');
        return;
    }
    const std::size_t k = std::min(s.size(), n);
    if (t.size() != n) t.resize(n);
    // The whole width blanked, then the text over it: the callers' widths are constants, so the
    // blanks are a few whole-word stores where a fill from k on would be a fill of any length.
    std::memset(t.data(), ' ', n);
    copy_short(t.data(), s.data(), k);
}

/// The text `s` as it is into `t`, whose capacity is kept.
[[gnu::always_inline]] inline void assignText(std::string& t, std::string_view s)
{
    if (within(t, s)) {
        t.assign(s);
        return;
    }
    if (t.size() != s.size()) t.resize(s.size());
    copy_short(t.data(), s.data(), s.size());
}

/// The first n bytes of `s` at most: substr(0, n) without its check of the position and its call.
[[gnu::always_inline]] inline std::string_view head(std::string_view s, std::size_t n)
{
    return std::string_view(s.data(), std::min(s.size(), n));
}

/// The text `s` cut or blank-padded to n bytes: a view into `s` when it is that long, else into
/// `scratch` (whose capacity is kept), valid until `scratch` is written again.
[[gnu::always_inline]] inline std::string_view fitView(std::string& scratch, std::string_view s, std::size_t n)
{
    if (s.size() >= n) return std::string_view(s.data(), n);
    assignFit(scratch, s, n);
    return scratch;
}

/// Sets back the values a row sets for some rows only (a control-card row's grade texts, a
/// row's allowance texts and marks) to those of a fresh Row, and the row's index: one Row then
/// serves every row of a pass. The others are set for every row (techRow or controlRow, and
/// rowCommon).
void clearRow(Row& r, int idx)
{
    r.kind = 0;
    r.idx = idx;
    r.grade = 0;
    r.allowance = false;
    r.zmin = 0.0f;
    r.v = 0.0f;
    assignFit(r.gradetext, {}, 13);
    assignFit(r.given, {}, 13);
    assignFit(r.fine, {}, 2);
    assignFit(r.zmin6, {}, 13);
    assignFit(r.v6, {}, 13);
    assignFit(r.zmin7, {}, 13);
    assignFit(r.v7, {}, 13);
    assignFit(r.wz, {}, 4);
}

}  // namespace

double nearbyint_nonnegative(double x)
{
    // Below 2^52 the sum with 2^52 is rounded to a whole number (to nearest, ties to even: the
    // rounding the core runs in) and the difference is exact; from 2^52 on a value is whole
    // already, and an infinity or a NaN stays as it is (the comparison is false for a NaN).
    constexpr double kTwo52 = 4503599627370496.0;
    return x < kTwo52 ? (x + kTwo52) - kTwo52 : x;
}

int carried_decimals(float v, double slack)
{
    // Two, or three or four when the value was computed with them (a single-precision value is
    // matched within a few units of its last place, or within the slack given for a sum).
    const double a = std::fabs(double(v));
    // The next real up from |v| is the one of the next bit pattern (the largest real goes to
    // the infinity, an infinity or a NaN gives a NaN, as nextafter).
    const float av = std::fabs(v);
    const double ulp = double(std::bit_cast<float>(std::bit_cast<std::uint32_t>(av) + 1u) - av);
    const double tol = std::max(4.0 * ulp, slack) + kDecimalsFloor;
    // 10^k, exact in a double.
    constexpr double kScale[] = {100.0, 1000.0, 10000.0};
    for (int k = 2; k <= 4; ++k) {
        const double p = kScale[k - 2];
        if (std::fabs(a - nearbyint_nonnegative(a * p) / p) <= tol) return k;
    }
    return 4;
}

const char* nominal_format(float v) { return decimals_format(v, carried_decimals(v)); }

namespace {

/// The decimals decimals_format gives (2, 3 or 4).
int fieldDecimals(float v, int decimals)
{
    const double a = std::fabs(double(v));
    int d = decimals;
    // The field keeps its nine characters: sign, integer digits, point and decimals. Below
    // 10^5 (where the digits decide) they are counted against the powers of ten, which the
    // logarithm of a single-precision value gives alike; above, and for a value not finite, as
    // the logarithm gives them.
    int intDigits = 1;
    if (a < 1.0)
        intDigits = 1;
    else if (a < 1e5)
        intDigits = a < 10.0 ? 1 : a < 100.0 ? 2 : a < 1000.0 ? 3 : a < 10000.0 ? 4 : 5;
    else if (std::isfinite(a))
        intDigits = int(std::floor(std::log10(a))) + 1;
    else
        // An infinite or undefined value fills the field: the fewest decimals, two. (Its
        // logarithm converted to int was undefined and the count then overflowed; it came
        // out as two where the conversion gave the lowest int.)
        intDigits = 9;
    // At most four: decimals_format writes "F9.4 " for more.
    return std::min(4, std::max(2, std::min(d, 9 - 2 - intDigits)));
}

}  // namespace

const char* decimals_format(float v, int decimals)
{
    const int d = fieldDecimals(v, decimals);
    return d == 2 ? "F9.2 " : d == 3 ? "F9.3 " : "F9.4 ";
}

namespace {

void rowCommon(ResultsContext& rc, Row& r)
{
    assignText(r.optext, operationText(r.nop, r.sub));
    assignText(r.nomtext, text13View(r.nom, kF9[fieldDecimals(r.nom, carried_decimals(r.nom)) - 2], false, false));
    // Deviations are printed to three places, cut toward the inside of the field.
    assignText(r.uptext, deviationText(r.up, true));
    assignText(r.lotext, deviationText(r.lo, false));
    // The type's letter, the direction's digit, a point and the type's next seven characters
    // (the type text has its ten).
    const std::string_view type = r.typetext;
    char name[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::size_t n = 0;
    if (!type.empty()) name[n++] = type[0];
    name[n++] = dirDigit(rc);
    name[n++] = '.';
    const std::size_t from = std::min<std::size_t>(1, type.size()), k = std::min<std::size_t>(type.size() - from, 7);
    copy_short(name + n, type.data() + from, k);
    n += k;
    assignFit(r.name, std::string_view(name, sizeof name), 10);
    r.seg = rc.sc.ttr.tmar_dimvianopsegments[r.line];
}

void techRow(ResultsContext& rc, Row& r, GradeTexts& grades)
{
    StructureContext& sc = rc.sc;
    const com_ttr& t = sc.ttr;
    const int i = r.idx;
    r.nop = t.nop[i];
    r.sub = subop(t, i);
    r.th = t.th[i];
    r.tk = t.tk[i];
    r.line = t.ttr[i];
    r.nom = sc.area.texnom[i];
    r.up = sc.ttr01.a11[i];
    r.lo = sc.ttr01.a12[i];
    ffrbok(r.nom, r.up, r.lo, t.tcoff[i]);
    assignFit(r.label, dimLabel(sc, i), 4);
    assignFit(r.typetext, r.label, 10);
    rowCommon(rc, r);

    // Grade of the computed tolerance, with its sign against the table tolerance.
    const NormResult q = sc.svc->findquell(sc.tvl.iso_oct, r.nom, r.up, r.lo);
    r.grade = std::int16_t(q.value);
    const NormResult d = sc.svc->finddop(sc.tvl.iso_oct, r.grade, r.nom, 0);
    std::string_view sign;
    if (r.up - r.lo >= d.value + kGradeToleranceSlack)
        sign = "+";
    else if (r.up - r.lo <= d.value - kGradeToleranceSlack)
        sign = "-";
    if (q.ierr > 0 || d.ierr > 0) {
        sc.svc->errout("W003", {MsgParam::R(r.nom), MsgParam::R(r.up), MsgParam::R(r.lo), MsgParam::C(r.label)},
                       t.ttr[i], 0);
        r.grade = 7;
    }
    // The sign and the grade's designation without its trailing blanks, in thirteen columns.
    const std::string_view quality = trimRight(grades.quality(sc.tvl.iso_oct, r.grade));
    char grade[13];
    const std::size_t signLen = copyAtMost(grade, sign, sizeof grade);
    const std::size_t len = signLen + copyAtMost(grade + signLen, quality, sizeof grade - signLen);
    assignFit(r.gradetext, std::string_view(grade, len), 13);
    assignFit(r.given, trimBoth(grades.quality(sc.tvl.iso_oct, t.kt[i])), 13);
    if (r.grade <= 4) r.fine = "??";

    r.allowance = !eqreal(t.z[i], kBlankRowAllowance) && rc.nb.issurfturningbeforeorexistinzag(rc, i, r.tk) != 0;
    if (r.allowance) {
        r.zmin = sc.area.worknom[i];
        r.v = std::fabs(sc.ttr01.a7[i]);
        if (sc.ttr01.a7[i] < 0.0f) r.wz = "  wZ";
        assignText(r.zmin6, text13View(r.zmin, kF62, false, true));
        // The variation in six columns is written to the results table alone.
        if (sc.tvl.exporttables == 1) assignText(r.v6, text13View(r.v, kF62, true, true));
        assignText(r.zmin7, text13View(r.zmin, kF72, false, true));
        assignText(r.v7, text13View(r.v, kF72, true, true));
    }
}

void controlRow(ResultsContext& rc, Row& r)
{
    StructureContext& sc = rc.sc;
    const com_bin& b = sc.bin;
    const int c = r.idx;
    r.kind = 1;
    r.nop = b.nopk[c];
    r.sub = b.dotnopk[c];
    r.th = b.thk[c];
    r.tk = b.tkk[c];
    r.line = b.ttrk[c];
    r.nom = b.pk[c];
    r.up = b.bok[c];
    r.lo = b.hok[c];
    ffrbok(r.nom, r.up, r.lo, b.tcoffk[c]);
    assignFit(r.typetext, rc.nb.dimtypectrl(rc, c), 10);
    assignFit(r.label, r.typetext, 4);
    rowCommon(rc, r);
    if (r.nom + r.lo < 0.0f) r.gradetext = fit("?-", 13);
    if (sc.svc->debugOn()) {
        sc.svc->debug(TextLine() << " NTO,NTR,KTR: " << r.nop << " " << r.th << " " << r.tk
                                 << " Lxx: " << std::string(r.typetext));
        sc.svc->debug(TextLine() << " 2KONTRR: " << std::string(r.typetext) << " ! " << c << " " << b.tcoffk[c] << " "
                                 << r.th << " - " << r.tk);
    }
}

/// `head` followed by `tail`, cut or blank-padded to n bytes, in `t` (its capacity kept).
std::string_view joinFit(std::string& t, std::string_view head, std::string_view tail, std::size_t n)
{
    t.assign(head);
    t.append(tail);
    t.resize(n, ' ');
    return t;
}

void reportRow(ResultsContext& rc, const Row& r, ReportLine& line)
{
    StructureServices& svc = *rc.sc.svc;
    if (rc.sc.common.prinrez == 0) return;
    // The values point into the row and into the line's own texts, both kept until the write.
    if (r.kind == 1) {
        const std::array<FmtArg, 7> v = {joinFit(line.joined, trimRight(r.optext), "K", 10),
                                         std::int32_t(r.th),
                                         std::int32_t(r.tk),
                                         r.gradetext,
                                         r.nomtext,
                                         r.uptext,
                                         r.lotext};
        svc.reportArgs(5, 93, v);
        return;
    }
    if (coneCatErased(rc, r.tk)) return;
    const std::string_view type =
        r.allowance && r.nom + r.lo < 0.0f ? joinFit(line.joined, "?-", r.typetext, 10) : std::string_view(r.typetext);
    // The grade's first three characters without their blanks, right-aligned in three.
    const std::string_view g = trimBoth(head(r.gradetext, 3));
    line.grade = {' ', ' ', ' '};
    g.copy(line.grade.data() + (3 - g.size()), g.size());
    const std::string_view grade(line.grade.data(), line.grade.size());
    // A row with an allowance has its Zmin, Zmax and wZ before the last value; one without ends
    // at the tenth.
    const std::array<FmtArg, 13> v = {r.optext,
                                      std::int32_t(r.th),
                                      std::int32_t(r.tk),
                                      type,
                                      r.nomtext,
                                      r.uptext,
                                      r.lotext,
                                      grade,
                                      head(r.given, 2),
                                      r.allowance ? r.zmin7 : r.fine,
                                      r.v7,
                                      r.wz,
                                      r.fine};
    svc.reportArgs(5, r.allowance ? 91 : 92, std::span<const FmtArg>(v.data(), r.allowance ? 13 : 10));
}

// Inlined into the rows' loop, its one caller: most rows issue no message, and the test is
// then a few instructions.
[[gnu::always_inline]] inline void allowanceWarnings(ResultsContext& rc, const Row& r, Pass& pass)
{
    if (!r.allowance) return;
    const com_ttr& t = rc.sc.ttr;
    const float zmax = get_zmin_zmax_mesaure(r.zmin, r.v);
    // The parameters of a message, made only for a message issued: the row's label, surfaces,
    // operation, allowance name, Zmin and Zmax, and the limit the message names.
    auto params = [&](std::optional<float> limit = std::nullopt) {
        std::vector<MsgParam> p = {MsgParam::C(r.label),
                                   MsgParam::I(r.th),
                                   MsgParam::I(r.tk),
                                   MsgParam::I(r.nop),
                                   MsgParam::C(getzstr_via_nop_tk(r.nop, r.tk)),
                                   MsgParam::R(r.zmin),
                                   MsgParam::R(zmax)};
        if (limit) p.push_back(MsgParam::R(*limit));
        return p;
    };
    if (r.zmin < -kNegativeAllowance) {
        rc.sc.svc->errout(zmax < -kNegativeAllowance ? "W400" : "W399", params(), t.ttr[r.idx], 0);
    } else if (r.zmin + kShortAllowanceMargin < t.z[r.idx] - kNegativeAllowance) {
        rc.sc.svc->errout("W398", params(t.z[r.idx]), t.ttr[r.idx], 0);
    }
    // A largest allowance given with the smallest one (Zmin + its variation) that the blank or
    // the tolerances do not let the cut hold.
    const float largest = t.z[r.idx] + t.wz[r.idx];
    if (t.wz[r.idx] > 0.0f && zmax > largest + kNegativeAllowance) {
        rc.sc.svc->errout("W397", params(largest), t.ttr[r.idx], 0);
        return;
    }
    // A later cut of a surface without a given largest allowance that took more than its share
    // of the blank's surplus (not its tolerances alone: its smallest allowance lies above Zmin).
    if (!pass.laterCuts) {
        pass.laterCuts.emplace();
        for (int g = 1; g <= t.it; ++g)
            if (t.nop[g] != t.nop[1]) pass.laterCuts->try_emplace(t.tk[g], g);
    }
    const auto first = pass.laterCuts->find(r.tk);
    const bool later = first != pass.laterCuts->end() && first->second < r.idx;
    const float limit = std::max(kLaterCutFactor * t.z[r.idx], t.z[r.idx] + kLaterCutExtra);
    if (later && t.wz[r.idx] <= 0.0f && t.z[r.idx] > 0.0f && zmax > limit + kNegativeAllowance &&
        r.zmin > t.z[r.idx] + kLaterCutSurplus + kNegativeAllowance) {
        rc.sc.svc->errout("W396", params(limit), t.ttr[r.idx], 0);
    }
}

void parallelTest(ResultsContext& rc, const Row& r, bool& repeat)
{
    repeat = false;
    if (r.kind != 0 || r.sub == 0) return;
    if (isdimparallel(rc, r.nop, r.th, r.sub, r.nomtext)) {
        repeat = true;
        if (rc.excludeparallelsdimviaidttrrawsize >= kExcludeParallelMax)
            return fatalStop(rc, " PRINTREZ_M: Переполнение внутреннего массива параллельных размеров!");
        ++rc.excludeparallelsdimviaidttrrawsize;
        rc.excludeparallelsdimviaidttrraw[rc.excludeparallelsdimviaidttrrawsize] = r.line;
    } else {
        Tparalleldims& p = rc.paralleldimsset;
        if (p.count >= kParallelMax)
            return fatalStop(rc, " PRINTREZ_M: Переполнение внутреннего массива групп параллельных размеров!");
        ++p.count;
        p.dimnop[p.count] = r.nop;
        p.dimth[p.count] = r.th;
        p.dimseqno[p.count] = r.sub;
        p.dimnom[p.count] = fit(trimboth(r.nomtext), 16);
    }
}

void writeRtr(ResultsContext& rc, const Row& r, Pass& pass)
{
    if (rc.sc.tvl.exporttables != 1) return;
    // The record's layout is a constant text, parsed once for the process.
    static const FmtLayout kRtrLayout("(A10,I4,I4,I2,1x,A6,8A9)");
    std::string& wz9 = pass.rtrWz;
    wz9.assign(5, ' ');
    wz9.append(r.wz);
    // The values are views into the row and the pass, which outlive the write.
    const std::array<FmtArg, 13> v = {std::string_view(r.optext),
                                      std::int32_t(r.th),
                                      std::int32_t(r.tk),
                                      std::int32_t(rc.sc.tvl.direction),
                                      std::string_view(r.name),
                                      std::string_view(r.nomtext),
                                      std::string_view(r.uptext),
                                      std::string_view(r.lotext),
                                      std::string_view(r.gradetext),
                                      std::string_view(r.given),
                                      std::string_view(r.zmin6),
                                      std::string_view(r.v6),
                                      std::string_view(wz9)};
    format_records_into(kRtrLayout, std::span<const FmtArg>(v), pass.rtrOut);
    for (std::size_t i = 0; i < pass.rtrOut.size(); ++i) rc.run.units.write_record(kUnitResultTable, pass.rtrOut[i]);
}

void rowRecords(ResultsContext& rc, const Row& r, bool repeat, Pass& pass)
{
    // The name gains its marks here (in the pass's text of a marked name); the row keeps its own.
    std::string_view name = r.name;
    StructureContext& sc = rc.sc;
    RunContext& run = rc.run;
    const std::int16_t m = r.line;

    // 1. Derived texts (written into the pass's texts, whose capacity is kept).
    const std::string_view ttpZmin = trimBoth(r.zmin6);
    std::string& ttpNom = pass.ttpNom;
    ttpNom.assign(r.nomtext);
    if (r.typetext[0] == 'D') ttpNom[0] = 'D';
    if (r.typetext[0] == 'T') ttpNom[0] = '=';
    std::string& ttpGrade = pass.ttpGrade;
    if (r.kind == 0 && !trimRight(r.gradetext).empty())
        assignFit(ttpGrade, pass.grades.field(sc.tvl.iso_oct, r.grade, sc.ttr.nl[r.idx]), 13);
    else
        ttpGrade.assign(r.gradetext);
    // The line's texts in the tables, looked up once.
    const std::string& cadText = run.dwg.tdwg[m];
    const std::string& handleText = run.dwg.thandle[m];
    // The handle in its ten columns: the table's text where it is that long (as it is read).
    std::string_view handle = fitView(pass.handle, handleText, 10);
    // The kind's letter: the first of the type without its blanks and the direction's digit
    // after a point (the point when the type is blank).
    const std::string_view typeTrimmed = trimBoth(r.typetext);
    const char kindLetter = typeTrimmed.empty() ? '.' : typeTrimmed[0];
    const std::int16_t seqno = r.sub != 0 ? r.sub : r.seg;

    // 2. Parallel repeat.
    if (repeat) {
        pass.markedName = fit("*" + trimboth(name), 10);
        name = pass.markedName;
        std::string w = std::string(trimr(pass.wgrg)) + " <" + trimboth(int2_to_str(r.nop)) + "." +
                        trimboth(int2_to_str(r.sub)) + "=" + trimboth(r.label) + ">";
        pass.wgrg = fit(w, kWgrgLen);
    }

    // 3. The dimension-file line (the dimensional calculation only).
    if (sc.params.norlith_vx_cmd == 0 || sc.params.norlith_vx_cmd_set_by_gui == 4) {
        float metric = checkmetrixvalue(handle);
        if (rc.metrix.ittrmetrix >= kMetrixTMax)
            return fatalStop(rc, " PRINTREZ_M: Переполнение внутреннего массива метрик технологических размеров!");
        if (!pass.metrix) pass.metrix.emplace(rc.nb.drawingDimItems(rc), rc.nb.detailSurfaces(rc));
        metric = generatetdimmetrix_no_coord(rc.metrix, *pass.metrix, rc.nb.dimDist(rc), r.nop, r.th, r.tk, metric);
        if (is_dim_xto_coating(run, r.th, r.tk, 1, 0) == 0 && trimRight(handle).empty()) {
            assignFit(pass.handle, metricText(metric, 2), 10);
            handle = pass.handle;
        }
        const std::int16_t dtype = getdimtypecode(kindLetter);
        const std::int16_t fileOp = r.kind == 1 ? std::int16_t(-r.nop) : r.nop;
        const std::int16_t nr = std::int16_t(r.th - is_surf_xto_coating(sc.common, r.th));
        const std::int16_t kr = std::int16_t(r.tk - is_surf_xto_coating(sc.common, r.tk));
        if (coneCatErased(rc, kr)) {
            // The new text is made from the name before it takes the place of the pass's.
            std::string marked = fit("*" + trimboth(name), 10);
            pass.markedName = std::move(marked);
            name = pass.markedName;
        }
        const std::int32_t fileSeq = r.nop == sc.common.zag_oper_number ? -11111 : (r.sub != 0 ? r.sub : r.seg);
        std::int16_t base = run.bien.arrttpbien_base[m];
        float value = run.bien.arrttpbien_value[m];
        if (base == kNoRunoutBase) value = 0.0f;
        // The nine columns of the field lie within the 13 kept.
        // A view into text13View's store, used before the next text is made.
        const std::string_view valueText = trimBoth(text13View(value, kF93, false, false));
        if (rc.sketch.dim_make != 0 || rc.sketch.dim_data == 0) {
            DimLine::Buffer text;
            // One check of the room for the whole line: it fits unless a text is very long.
            write_dim_line(
                run.bien.arrdimstrings[m], text, "((\"NOP\" . ", fileOp, ")(\"DNAME\" . \"", dim_quoted(name),
                "\")(\"DTYPE\" . ", dtype, ")(\"BIENBASE\" . ", base, ")(\"BIENVALUE\" . ", valueText, ")(\"NR\" . ",
                nr, ")(\"KR\" . ", kr, ")(\"DIR\" . ", sc.tvl.direction, ")(\"NOM\" . \"", dim_quoted(r.nomtext),
                "\")(\"BO\" . \"", dim_quoted(r.uptext), "\")(\"HO\" . \"", dim_quoted(r.lotext), "\")(\"IT\" . \"",
                dim_quoted(r.gradetext), "\")(\"SEQNO\" . ", fileSeq, ")(\"TMAR\" . ", r.seg, ")(\"TMAR\" . ", r.seg,
                ")(\"ZMIN\" . \"", DimQuoted{head(ttpZmin, 98)}, "\")(\"METRIX\" . ", trimBoth(metricText(metric, 1)),
                ")(\"ABSMETRIX\" . -11111)(\"DIMPREFIXED\" . 1)(\"DWGNAME\" . \"A'TIRVELO-Q\")(\"IDTTRRAW\" . ", m,
                ")(\"CMD\" . ", sc.params.norlith_vx_cmd_set_by_gui, ")(\"MOD\" . PRINTREZ))");
        }
    }

    // 4. The generated technology line. The drawing text cut to its 100 columns is the sketch
    // item's (which the line takes as it is).
    assignFit(pass.dwg, cadText, 100);
    // A control-card row's operation with "K" after its last non-blank character.
    std::string_view ttpOp = r.optext;
    if (r.kind == 1) {
        pass.ttpOp.assign(trimRight(r.optext));
        pass.ttpOp.push_back('K');
        pass.ttpOp.resize(10, ' ');
        ttpOp = pass.ttpOp;
    }
    const fout_table& formats = run.formats;
    std::string_view missing;
    if (!pass.ttpLayout || pass.ttpLoads != formats.loads) {
        pass.ttpLayout.reset();
        // A format not loaded is asked for again at every line (its handler is told each time).
        const std::string_view layout = fout_view(formats, 13, 4545);
        if (layout.starts_with(kFoutErrorPrefix)) {
            missing = layout;
        } else {
            // The layout without its padding, trimmed once (the writer would trim it at every line).
            pass.ttpLayout.emplace(trimr(layout));
            pass.ttpLoads = formats.loads;
        }
    }
    // The values do not own their texts: each is a view into the row, the tables or the pass's
    // texts of the fields cut to their widths, all of which outlive the write.
    const std::array<FmtArg, 14> v = {ttpOp,
                                      fitView(pass.ttpBr, run.bien.arrbr[m], 4),
                                      fitView(pass.ttpSbnom, run.bien.arrsbnom[m], 10),
                                      std::int32_t(r.th),
                                      std::int32_t(r.tk),
                                      std::int32_t(sc.tvl.direction),
                                      std::string_view(ttpNom),
                                      std::string_view(r.uptext),
                                      std::string_view(r.lotext),
                                      std::string_view(ttpGrade),
                                      fitView(pass.ttpZmin, ttpZmin, 11),
                                      std::string_view(handle),
                                      std::string_view(name),
                                      std::string_view(pass.dwg)};
    // The line is written over the text the table holds (its capacity kept), which no value
    // views: the record cut to the line's length, without blank padding (the one reader, the
    // writer of the generated technology, takes the line without its trailing blanks).
    std::string& ttpLine = run.bien.arrttpstrings[m];
    constexpr std::size_t kTtpLen = save_bien_for_import::kTtrLineLen;
    if (pass.ttpLayout && write_fixed_record(*pass.ttpLayout, std::span<const FmtArg>(v), ttpLine)) {
        if (ttpLine.size() > kTtpLen) ttpLine.resize(kTtpLen);
    } else {
        if (pass.ttpLayout)
            format_records_into(*pass.ttpLayout, std::span<const FmtArg>(v), pass.ttpOut);
        else
            format_records_into(missing, std::span<const FmtArg>(v), pass.ttpOut);
        const std::string_view record = pass.ttpOut.size() == 0 ? std::string_view() : std::string_view(pass.ttpOut[0]);
        ttpLine.assign(record.substr(0, kTtpLen));
    }
    run.bien.arrttpstrings_num[m] = kTtpLineReplaced;

    // 5. The item of the sketches.
    TechDimItem& item = pass.item;
    item.control = r.kind == 1;
    item.operation = std::int16_t(std::abs(r.nop));
    item.c1type = kindLetter;
    item.direction = sc.tvl.direction;
    item.dname = name;
    item.nr = r.th;
    item.kr = r.tk;
    item.nominal = r.nom;
    item.dnom = ttpNom;
    item.dbo = r.uptext;
    item.dho = r.lotext;
    item.dit = head(ttpGrade, 2);
    item.szmin = r.zmin6;
    item.handle = fitView(pass.itemHandle, handleText, 10);
    item.dwg = pass.dwg;
    item.seqno = seqno;
    item.line = m;
    rc.nb.savetechnologicaldata_i(rc, item);
}

/// Issues the W543 list of `w543` names, if any, and starts it again.
void issueW543(ResultsContext& rc, long& w543)
{
    if (w543 == 0) return;
    rc.run.err.addlist[w543 + 1] = fit("@@@", 255);
    rc.sc.svc->errout("W543");
    w543 = 0;
}

}  // namespace

std::string rformat13(float v, std::string_view descriptor, bool plus, bool blank_zero)
{
    return text13(v, descriptor, plus, blank_zero);
}

std::string metric_field(float metric, int decimals) { return std::string(metricText(metric, decimals)); }

std::string deviation13(float v, bool upper) { return std::string(deviationText(v, upper)); }

std::string chain_number13(float v, int required) { return std::string(chainNumberText(v, required)); }

std::string dimField(std::string_view key, std::string_view value)
{
    std::string line;
    appendDimField(line, key, value);
    return line;
}

std::int16_t ret_tech_ctrl(const ResultsContext& rc, RowCursor& cur, std::int16_t& kind)
{
    if (kind == -1) cur = RowCursor{};
    const com_bin& b = rc.sc.bin;
    const com_ttr& t = rc.sc.ttr;
    while (cur.c <= b.CNTRL_K_ALL && b.drk[cur.c] != rc.sc.tvl.direction) ++cur.c;
    if (cur.c > b.CNTRL_K_ALL) {
        if (cur.t > t.it) {
            kind = -2;
            return 0;
        }
        kind = 0;
        return std::int16_t(cur.t++);
    }
    if (cur.t > t.it || t.ttr[cur.t] >= b.ttrk[cur.c]) {
        kind = 1;
        return std::int16_t(cur.c++);
    }
    kind = 0;
    return std::int16_t(cur.t++);
}

float get_zmin_zmax_mesaure(float zmin, float v) { return zmin + v; }

float getqualitymesaure(float a, float c, float b, float g, float e)
{
    const float lo = a + b, up = a + c;
    if (lo > e || g > up) return 0.0f;
    if (g >= lo && e <= up) return 1.0f;
    float w = up - lo;
    if (g - lo >= 0.0f)
        w -= g - lo;
    else if (up - e >= 0.0f)
        w -= up - e;
    return w / (e - g);
}

std::int16_t guaranteepercent(float q, float span)
{
    if (q < 1.0f && (1.0f - q) * std::fabs(span) <= kChainDelta) q = 1.0f;
    return std::int16_t(std::trunc(100.0f * q));
}

bool isdimparallel(const ResultsContext& rc, std::int16_t nop, std::int16_t th, std::int16_t seqno,
                   std::string_view nomtext)
{
    const Tparalleldims& p = rc.paralleldimsset;
    const std::string n = trimboth(nomtext);
    for (long k = 1; k <= p.count; ++k)
        if (p.dimnop[k] == nop && p.dimth[k] == th && p.dimseqno[k] == seqno && trimboth(p.dimnom[k]) == n) return true;
    return false;
}

void printwarning_about_cone_cat_erased_surfs(ResultsContext& rc)
{
    if (rc.cone_cat_erased_surf.empty()) return;
    const com_ttr& t = rc.sc.ttr;
    std::string text;
    for (long i = 1; i <= t.it; ++i) {
        if (!isConeCatErased(rc, t.tk[i])) continue;
        text += ", " + trimboth(dimLabel(rc.sc, int(i))) + cp866s("(оп.") + trimboth(int2_to_str(t.nop[i])) + " " +
                std::to_string(t.tk[i]) + ")";
        if (text.size() > kWgrgLen) text.resize(kWgrgLen);
        // A full text stays as it is: what later dimensions add is cut off again.
        if (text.size() >= kWgrgLen) break;
    }
    if (!is_blank(text)) rc.sc.svc->errout("W650", {MsgParam::C(trimboth(text.substr(1)))});
}

namespace {

void allowanceLimits(ResultsContext& rc, bool& wzNote, long& w543, ChainMembers& chains)
{
    StructureContext& sc = rc.sc;
    const com_ttr& t = sc.ttr;
    eq_ttr01& q = sc.ttr01;
    ClosingLinks links(sc.run);
    const SurfaceKinds kinds(sc);
    for (int a = 1; a <= t.it; ++a) {
        std::int16_t kind = 0;
        const int r = links.get(std::int16_t(a), kind);
        if (kind != 1) continue;
        float lower = 0.0f, upper = 0.0f, mean = 0.0f;
        int members = 0, m = 0;
        chains.each(a, [&](int j, std::int16_t coef) {
            const float x = (coef > 0 ? 1.0f : -1.0f) * sc.area.texnommid[j];
            const float h = (q.a11[j] - q.a12[j]) / 2.0f;
            lower += x - h;
            upper += x + h;
            mean += x;
            ++members;
            m = j;
        });
        // A chain without members has no dimension that removes its allowance: nothing to set.
        if (members == 0) continue;
        q.a7[m] = members < sc.tvl.lgauss ? upper - lower : q.a11[r];
        sc.area.worknom[m] = mean - q.a7[m] / 2.0f;
        if (!holeOrShaft(kinds.get(t.tk[m]))) continue;
        for (long j = 1; j <= sc.bin.wz_count; ++j) {
            if (sc.bin.wzadr[j] != t.ttr[m]) continue;
            const float w = sc.bin.wzbien[j];
            sc.area.worknom[m] -= w / 2.0f;
            q.a7[m] = -(q.a7[m] + w);
            wzNote = true;
            if (sc.area.worknom[m] <= 0.0f) {
                if (sc.svc->debugOn()) sc.svc->debug(TextLine() << " 1===============GetZam(int2(J)..: " << a);
                // The list has room for 39 names and its end line: a full list is issued at once.
                if (w543 >= kW543Lines) issueW543(rc, w543);
                ++w543;
                sc.run.err.addlist[w543] = fit(getzam(sc, a), 255);
            }
            break;
        }
    }
    // The list is issued with the summary after the rows.
}

void chainCheck(ResultsContext& rc, ChainMembers& chains);

}  // namespace

void printrez_allowance_limits(ResultsContext& rc, bool& wzNote, long& w543)
{
    ChainMembers chains(rc, false);
    allowanceLimits(rc, wzNote, w543, chains);
}

void printrez(ResultsContext& rc)
{
    StructureContext& sc = rc.sc;
    StructureServices& svc = *sc.svc;
    RunContext& run = rc.run;
    Pass pass;

    sc.area.worknom.fill(0.0f);
    // The chains' members, for the allowance limits and the check of the chains. This step is
    // the last reader of the pass's index of the chain rows: it is forgotten when the step ends.
    struct ForgetIndex {
        ChainRows& rows;
        ~ForgetIndex() { rows.forget(); }
    } forgetIndex{rc.chainRows};
    ChainMembers chains(rc, true);
    allowanceLimits(rc, pass.wzNote, pass.w543, chains);
    if (sc.common.prinrez != 0) {
        printwarning_about_cone_cat_erased_surfs(rc);
        svc.report(5, 90, {});
    }
    RowCursor cur;
    std::int16_t kind = -1;
    for (;;) {
        const std::int16_t idx = ret_tech_ctrl(rc, cur, kind);
        if (idx == 0) break;
        if (kind != 0 && kind != 1) {
            fatalStop(rc, " PRINTREZ_M: Внутренняя ошибка при поиске типа размера!");
            return;
        }
    }
    if (sc.tvl.exporttables == 1 && !run.units.is_open(kUnitResultTable))
        open_readwrite_check(run, kUnitResultTable, std::string(trimr(sc.files.prjroot)) + "TIRVELO.RTR");
    rc.metrix.ittrmetrix = 0;

    kind = -1;
    Row r;  // one row's values, set again for each row (its texts keep their room)
    for (;;) {
        const std::int16_t idx = ret_tech_ctrl(rc, cur, kind);
        if (idx == 0) break;
        clearRow(r, idx);
        bool repeat = false;
        if (kind == 0) {
            techRow(rc, r, pass.grades);
            reportRow(rc, r, pass.reportValues);
            allowanceWarnings(rc, r, pass);
            if (const auto stage = rc.nb.planStage(rc, r.line);
                stage.stage != 0 && (r.grade < stage.finest || r.grade > stage.coarsest))
                pass.outOfStage.emplace_back(r, stage);
            parallelTest(rc, r, repeat);
        } else {
            controlRow(rc, r);
            reportRow(rc, r, pass.reportValues);
        }
        writeRtr(rc, r, pass);
        rowRecords(rc, r, repeat, pass);
    }

    if (!is_blank(pass.wgrg)) svc.errout("WGRG", {MsgParam::C(pass.wgrg)});
    for (const auto& [r, stage] : pass.outOfStage)
        svc.errout(
            "WP31",
            {MsgParam::C(r.label), MsgParam::I(r.th), MsgParam::I(r.tk), MsgParam::I(r.nop), MsgParam::I(r.grade),
             MsgParam::C(stage.alias), MsgParam::I(stage.finest), MsgParam::I(stage.coarsest)},
            r.line, 0);
    if (pass.wzNote && sc.common.prinrez != 0) svc.report(5, 97, {std::string("Zmin..Zmax -> Zmin-wZ/2..Zmax+wZ/2")});
    issueW543(rc, pass.w543);
    if (sc.tvl.princontr != 0 && sc.common.prinrez != 0) {
        svc.report(5, 200, {});
        if (sc.common.yescommentinfo != 0) svc.report(5, 100, {});
    }
    chainCheck(rc, chains);
}

namespace {

/// What the check of one chain finds, step by step.
struct ChainCheck {
    int dk = 0;             ///< the closing link's index (a drawing dimension or an allowance)
    int r = 0;              ///< its equation
    std::int16_t kind = 0;  ///< the kind gettmri gives the link (0 drawing, 1 allowance, -1 none)
    bool drawing = false;
    int members = 0, m = 0;  ///< members, the last one
    float lower = 0.0f, upper = 0.0f, mean = 0.0f;
    float probLo = 0.0f, probUp = 0.0f;
    float a = 0.0f, b = 0.0f, c = 0.0f, kc = 1.0f, hw = 0.0f;  ///< requirement: nominal, deviations
    bool spreadGiven = true;
    float wb = 0.0f;  ///< half the runout last warned of for the chain
    float q1 = 0.0f, q2 = 0.0f;
    bool gauss = false;
    std::string_view markText = "          ";  ///< ten columns, one of the constant marks
};

/// The max-min limits of chain k from its members, and its probabilistic limits.
void sumChain(ResultsContext& rc, int it, int k, ChainCheck& cc, ChainMembers& chains)
{
    StructureContext& sc = rc.sc;
    const eq_ttr01& q = sc.ttr01;
    float tolsum = 0.0f;
    chains.each(k, [&](int j, std::int16_t coef) {
        const float x = (coef > 0 ? 1.0f : -1.0f) * sc.area.texnommid[j];
        const float tj = q.a11[j] - q.a12[j];
        cc.lower += x - tj / 2.0f;
        cc.upper += x + tj / 2.0f;
        cc.mean += x;
        tolsum += tj;
        ++cc.members;
        cc.m = j;
    });
    const float g = rc.nb.get_gauss_sum_via_tmr_bo_ho(rc, it, k);
    cc.probLo = cc.mean - g / 2.0f;
    cc.probUp = cc.mean + g / 2.0f;
    if (it == 1) {
        cc.lower = q.a5[cc.r] + q.a7[cc.r];
        cc.upper = q.a5[cc.r] + q.a6[cc.r];
    }
}

/// What the chain must reach: a drawing dimension's nominal and deviations; an allowance's
/// minimum and its spread (with the runout share of the allowance).
void takeRequirement(ResultsContext& rc, ChainCheck& cc)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    eq_ttr01& q = sc.ttr01;
    const int r = cc.r;
    if (cc.drawing) {
        cc.a = q.a5[r];
        cc.b = q.a7[r];
        cc.c = q.a6[r];
        cc.kc = std::fabs(sc.common.kcoff[cc.dk]);
        return;
    }
    if (cc.m > 0) {
        cc.lower = sc.area.worknom[cc.m];
        cc.upper = sc.area.worknom[cc.m] + std::fabs(q.a7[cc.m]);
    }
    // The dimension that removes the allowance is the chain's last member (getlastmember),
    // found by the member sums.
    const int l = cc.m;
    cc.a = l > 0 ? t.z[l] : 0.0f;
    q.a5[r] = cc.a;
    if (l > 0 && t.wz[l] > 0.0f) {
        cc.c = t.wz[l];
        if (sc.tvl.prinbien == 2 && q.a7[l] < 0.0f)
            for (long j = 1; j <= sc.bin.wz_count; ++j)
                if (sc.bin.wzadr[j] == t.ttr[l]) {
                    cc.hw = sc.bin.wzbien[j] / 2.0f;
                    break;
                }
    } else {
        cc.c = -cc.a;
        cc.spreadGiven = false;
    }
}

/// The chain's quality measures and, when it does not keep its requirement, its mark in the
/// report and for the messages after the check.
void markChain(ResultsContext& rc, int k, ChainCheck& cc, bool& w540)
{
    StructureContext& sc = rc.sc;
    StructureServices& svc = *sc.svc;
    cc.wb = sc.mod.w420_bien_warn[k] / 2.0f;
    const float mmLo = cc.lower - cc.wb, mmUp = cc.upper + cc.wb;
    cc.q1 = getqualitymesaure(cc.a, cc.c, cc.b, mmLo, mmUp);
    cc.gauss = cc.members >= sc.tvl.lgauss;
    cc.q2 = cc.gauss ? getqualitymesaure(cc.a, cc.c, cc.b, cc.probLo - cc.wb, cc.probUp + cc.wb) : cc.q1;

    const float lo = cc.a + cc.b, up = cc.a + cc.c;
    const bool inside = cc.upper <= up + kChainDelta && cc.lower >= lo - kChainDelta;
    const bool marking = !inside || (!cc.drawing && cc.lower > lo - kChainDelta);
    if (!marking) return;
    if (!cc.drawing) {
        if ((lo - kChainDelta) - kChainMarkSlack > cc.lower + kChainLowerMargin)
            cc.markText = cc.kc * cc.upper + cc.hw < 0.0f ? "??? z-    " : "?   z-    ";
        else if (cc.lower > lo + kChainDelta + kChainMarkSlack)
            cc.markText = "?   z+    ";
    } else {
        if (cc.q2 < kQualityLimit) cc.markText = "??? k     ";
        sc.area.klist[k] = 1;
    }
    const bool belowMargin = sc.area.totalpogr[k] < sc.area.dnmargin[k] - kChainDelta;
    const bool aboveMargin = sc.area.totalpogr[k] > sc.area.upmargin[k] + kChainDelta;
    if (svc.debugOn()) {
        const FmtOutput margins =
            format_records("(1x,A,4F8.4)", {std::string("TotalPogr(J), DnMargin(J), UpMargin(J), DeltaR:"),
                                            double(sc.area.totalpogr[k]), double(sc.area.dnmargin[k]),
                                            double(sc.area.upmargin[k]), double(kChainDelta)});
        svc.debug(margins.records.empty() ? std::string() : margins.records.front());
        // The truth values as a free-format record writes them: a blank and T or F.
        svc.debug(
            free_record({std::string("TotalPogr(J) < DnMargin(J)-DeltaR:"), std::string(belowMargin ? " T" : " F")}));
        svc.debug(
            free_record({std::string("TotalPogr(J) > UpMargin(J)+DeltaR:"), std::string(aboveMargin ? " T" : " F")}));
    }
    const bool fails = belowMargin || aboveMargin || cc.q1 < kQualityLimit;
    if (!fails) return;
    if (cc.lower <= 0.0f) {
        sc.area.numberl[k] = std::int8_t(cc.drawing ? 'K' : 'Z');
        if (svc.debugOn() && !cc.drawing)
            svc.debug(TextLine() << " zMIN???? SummaDn SummaUp: " << cc.lower << " " << cc.upper);
    } else if (cc.drawing && !cc.gauss) {
        sc.area.numberl[k] = std::int8_t('K');
    } else if (cc.drawing) {
        sc.area.numberl[k] = std::int8_t(kMarkGaussFail);
        w540 = true;
    }
}

/// With debug printing on: the drawing dimensions' surfaces and coefficients.
void debugDrawingLists(ResultsContext& rc, float kc)
{
    StructureServices& svc = *rc.sc.svc;
    const tvl_common& cm = rc.sc.common;
    auto listLine = [&](const char* key, auto value) {
        std::vector<FmtValue> v = {std::string("R:"), double(kc), std::string(key)};
        for (long d = 1; d <= cm.ik; ++d) v.push_back(value(d));
        svc.debug(free_record(std::span<const FmtValue>(v.data(), v.size())));
    };
    listLine("KH:", [&](long d) { return FmtValue(std::int32_t(cm.kh[d])); });
    listLine("KK:", [&](long d) { return FmtValue(std::int32_t(cm.kk[d])); });
    listLine("KC:", [&](long d) { return FmtValue(double(cm.kcoff[d])); });
}

/// The closing link's name as getzam writes it, from the link the chain check looked up already
/// (getzam would look it up again). A link not found goes to getzam, which reports it.
std::string closingName(StructureContext& sc, int k, const ChainCheck& cc)
{
    if (cc.kind != 0 && cc.kind != 1) return getzam(sc, k);
    // cc.m is the chain's last member, as getlastmember finds it.
    return closingLinkName(sc, cc.kind, cc.dk, cc.kind == 1 ? cc.m : 0);
}

/// The decimals of a chain's numbers: the required limits keep the decimals the drawing (or
/// the allowance) gives them; the computed ones at least as many, more when they carry more.
int requiredDecimals(float lower, float upper)
{
    // carried_decimals (a function of its argument alone) kept once found, in a direct-mapped
    // store keyed by the value's bits (a slot holds the whole key): the chains of a run repeat
    // their required limits. Eight bytes a slot (the decimals mark a slot used): the store
    // lies in the thread's own block, whose pages are each touched first by a read and then by
    // a write, and takes half the pages a 64-bit key took.
    struct Slot {
        std::uint32_t bits;     ///< the value's bits
        std::int32_t decimals;  ///< 2 to 4; 0: a slot not used
    };
    constexpr std::size_t kSlotBits = 9;
    thread_local std::array<Slot, std::size_t(1) << kSlotBits> kept{};
    auto decimals = [](float v) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        // Hashed as a 64-bit key with bit 32 set, as the other stores' keys are.
        const std::uint64_t key = std::uint64_t(bits) | std::uint64_t(1) << 32;
        Slot& s = kept[std::size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits))];
        if (s.decimals == 0 || s.bits != bits) s = Slot{bits, carried_decimals(v)};
        return s.decimals;
    };
    return std::max(decimals(lower), decimals(upper));
}

/// The max-min interval of a probabilistic chain, kept for W000 as its limits: its text is made
/// only for a chain that fails (intervalText).
struct ChainInterval {
    bool given = false;
    float lo = 0.0f, hi = 0.0f;                ///< the interval's limits
    float required = 0.0f, requiredUp = 0.0f;  ///< the required limits (they give the decimals)
};

/// The interval's text: "lo..hi" with the chain line's decimals, blank-padded to 40 (none for
/// an interval not given).
std::string intervalText(const ChainInterval& i)
{
    if (!i.given) return std::string();
    const int decimals = requiredDecimals(i.required, i.requiredUp);
    std::string t(trimBoth(chainNumberText(i.lo, decimals)));
    t.append("..");
    t.append(chainNumberText(i.hi, decimals));
    t.resize(40, ' ');
    return t;
}

/// The chain's report line.
void writeChainTexts(ResultsContext& rc, int k, const ChainCheck& cc, ReportLine& line)
{
    StructureContext& sc = rc.sc;
    const float kc = cc.kc, hw = cc.hw, wb = cc.wb;
    const int required = requiredDecimals((cc.a + cc.b) * kc, (cc.a + cc.c) * kc);
    // A view valid until the next text (each is copied at once).
    auto fmt = [required](float v) { return chainNumberText(v, required); };
    {
        // The values point into the chain check and into the line's own texts, both kept until
        // the write; each number text is copied at once.
        line.name.fill(' ');
        copyAtMost(line.name.data(), closingName(sc, k, cc), 13);
        const std::string_view name(line.name.data(), line.name.size());
        auto number = [&](std::size_t i, float x) {
            const std::string_view t = fmt(x);
            return std::string_view(line.num[i].data(), copyAtMost(line.num[i].data(), t, line.num[i].size()));
        };
        const bool both = cc.gauss && cc.drawing;
        const std::string_view lo = number(0, both ? cc.probLo - wb : kc * cc.lower - hw - wb);
        const std::string_view up = number(1, both ? cc.probUp + wb : kc * cc.upper + hw + wb);
        const std::string_view required = number(2, (cc.a + cc.b) * kc);
        const std::string_view computed =
            !cc.drawing && !cc.spreadGiven ? std::string_view("             ") : number(3, (cc.a + cc.c) * kc);
        // A drawing dimension's line ends with its two guarantee values.
        const std::array<FmtArg, 8> v = {name,
                                         lo,
                                         up,
                                         required,
                                         computed,
                                         cc.markText,
                                         cc.drawing ? std::int32_t(std::lround(100.0f * std::max(cc.q1, cc.q2))) : 0,
                                         cc.drawing ? std::int32_t(std::lround(100.0f * cc.q1)) : 0};
        sc.svc->reportArgs(5, 101, std::span<const FmtArg>(v.data(), cc.drawing ? 8 : 6));
    }
}

/// The chain's report line and, for a drawing dimension, its guarantee values; the max-min
/// interval of a probabilistic chain is kept for W000. False when the run stopped.
bool reportChain(ResultsContext& rc, int k, const ChainCheck& cc, ChainInterval& interval, bool printing,
                 ReportLine& values)
{
    StructureContext& sc = rc.sc;
    const tvl_common& cm = sc.common;
    // The texts are formed only where they are written: the report line, and the max-min
    // interval of a probabilistic chain (kept for W000 whatever the report switches).
    if (printing) writeChainTexts(rc, k, cc, values);
    if (cc.gauss)
        interval = ChainInterval{true, cc.kc * cc.lower - cc.hw - cc.wb, cc.kc * cc.upper + cc.hw + cc.wb,
                                 (cc.a + cc.b) * cc.kc, (cc.a + cc.c) * cc.kc};
    if (!cc.drawing) return true;
    Tarrgaranty& gl = rc.iarrgaranty;
    if (gl.count >= kGarantyMax) {
        fatalStop(rc, " PRINTREZ_M: Переполнение внутреннего массива гарантий размеров чертежа!");
        return false;
    }
    ++gl.count;
    gl.dim_nr[gl.count] = cm.kh[cc.dk];
    gl.dim_kr[gl.count] = cm.kk[cc.dk];
    const float mmSpan = (cc.upper + cc.wb) - (cc.lower - cc.wb);
    const float probSpan = (cc.probUp + cc.wb) - (cc.probLo - cc.wb);
    gl.dim_gauss[gl.count] = cc.q2 > cc.q1 ? guaranteepercent(cc.q2, probSpan) : guaranteepercent(cc.q1, mmSpan);
    gl.dim_minmax[gl.count] = guaranteepercent(cc.q1, mmSpan);
    return true;
}

/// After the check: the nominal messages of the marked chains, W000 with the interval of a
/// probabilistic chain that fails.
void reportMarkedChains(ResultsContext& rc, int it, const std::vector<char>& skipped,
                        const std::vector<ChainInterval>& interval)
{
    StructureContext& sc = rc.sc;
    for (int k = 1; k <= it; ++k) {
        if (skipped[std::size_t(k)]) continue;
        const std::uint8_t mark = std::uint8_t(sc.area.numberl[k]);
        if (mark == 'Z' || mark == 'K') {
            rc.nb.gennomerr(rc, k, char(mark));
        } else if (mark == kMarkGaussFail) {
            rc.run.err.addlist[1] =
                fit(getcep(sc, k).substr(0, 55) + " =" + trimboth(intervalText(interval[std::size_t(k)])), 255);
            rc.run.err.addlist[2] = fit("@@@", 255);
            sc.svc->errout("W000");
        }
    }
}

void chainCheck(ResultsContext& rc, ChainMembers& chains)
{
    StructureContext& sc = rc.sc;
    const tvl_common& cm = sc.common;
    const int it = sc.ttr.it;
    const bool printing = cm.prinrez != 0 && sc.tvl.princontr != 0;
    std::vector<char> skipped(std::size_t(it) + 1, 0);
    std::vector<ChainInterval> interval(std::size_t(it) + 1);
    bool w540 = false;
    ClosingLinks links(sc.run);
    // The values of a chain's report line, reused from chain to chain.
    ReportLine values;

    for (int k = 1; k <= it; ++k) {
        ChainCheck cc;
        std::int16_t kind = 0;
        cc.r = links.get(std::int16_t(k), kind);
        cc.kind = kind;
        cc.drawing = kind == 0;
        // The closing link's number within its kind (as getzamkindex gives it, from the same
        // lookup): the equation entries hold the technological dimensions, then the drawing
        // dimensions, then the allowances.
        cc.dk = cc.drawing ? cc.r - it : cc.r - cm.ik - it;
        if (coneCatErased(rc, cc.drawing ? cm.kk[cc.dk] : sc.ttr.zk[cc.dk])) {
            skipped[std::size_t(k)] = 1;
            continue;
        }
        sc.area.numberl[k] = 0;
        sc.area.klist[k] = 0;
        sumChain(rc, it, k, cc, chains);
        takeRequirement(rc, cc);
        markChain(rc, k, cc, w540);
        if (sc.svc->debugOn()) debugDrawingLists(rc, cc.kc);
        if (!reportChain(rc, k, cc, interval[std::size_t(k)], printing, values)) return;
    }

    if (cm.prinrez != 0) rc.run.units.write_record(sc.files.uout, " ");
    if (w540) sc.svc->errout("W540");
    reportMarkedChains(rc, it, skipped, interval);
}

}  // namespace

void printrez_chain_check(ResultsContext& rc)
{
    ChainMembers chains(rc, false);
    chainCheck(rc, chains);
}

}  // namespace core
