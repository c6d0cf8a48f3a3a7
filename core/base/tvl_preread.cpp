// core/base/tvl_preread.cpp: surface numbering, predicates, surface lists and bases.
#include "core/base/tvl_preread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/sets.h"
#include "core/base/strlib.h"
#include "core/base/tvl_literals.h"

namespace core {

namespace {

// Answers questions about surfaces by their numbers and keeps the lists of runout bases and
// contour surfaces that other steps consult. Almost every look-up goes through one bounded scan,
// findIn, whose 0 result means "absent". Twin numbers are offsets, so the list predicates return
// 200, 400 or 0 and callers can add the result directly. Option texts are first cleaned of
// comments and starred entries, then read as numbers, made distinct and checked against the part's
// surfaces. A removed entry becomes kNoSurface while the count stays, so code that walks a base
// list must step over such holes. A runout base is chosen last, from the option list and the
// existing bases.
constexpr std::int16_t kXtoTwin = 200;
constexpr std::int16_t kCoatingTwin = 400;
constexpr std::int16_t kConeCategory = 1000;
// One past kDirections, so that getsurfcoord can tell "no direction" from a real one by a range
// test.
constexpr std::int16_t kNoCoordinateDirection = 11;

/// Position (1-based) of v among the first n entries of a checked list, 0 when absent.
template <long Lo, long Hi>
long findIn(const FixedArray<std::int16_t, Lo, Hi>& list, long n, std::int16_t v)
{
    // The second bound keeps a count larger than the list from running past its end. The index
    // returned is the list's own, so 0 can mean "absent" only because the lists searched here
    // start at 1.
    for (long i = Lo; i < Lo + n && i <= Hi; ++i) {
        if (list[i] == v) return i;
    }
    return 0;
}

void debugRecord(RunContext& ctx, std::initializer_list<FmtValue> v)
{
    // The flag is tested only here, so callers build the record values even with debugging off;
    // longer traces test debug_prn themselves before building list texts.
    if (ctx.common.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, free_record(v));
}

template <long Lo, long Hi>
std::string listText(const FixedArray<std::int16_t, Lo, Hi>& list, long n)
{
    std::string t;
    for (long i = Lo; i < Lo + n && i <= Hi; ++i) t += " " + std::to_string(list[i]);
    return t;
}

// A negative nomdir_single means that no single direction was chosen; zero already counts as one.
bool singleDirection(const com_tvl& t) { return t.nomdir_single >= 0; }

}  // namespace

// ---- Kind classes --------------------------------------------------------------------------

bool istypeisotv(std::int16_t k) { return k == 2 || k == 3 || k == 10; }
bool istypeisval(std::int16_t k) { return k == 7 || k == 8 || k == 13 || k == 14; }
bool istypeisaxe(std::int16_t k) { return k == 4 || k == 5 || k == 11; }

std::int16_t getsurf_axe_rotate_flat_type(std::int16_t k)
{
    if (k == 4 || k == 5) return 0;
    if (k == 1 || k == 6) return 1;
    return -1;
}

// ---- Numbering -----------------------------------------------------------------------------

std::int16_t getsurfnativecone(std::int16_t s)
{
    // The remainder drops the cone side but keeps a twin offset: 1215 gives 215, not 15.
    return s >= kConeCategory ? static_cast<std::int16_t>(s % kConeCategory) : s;
}

bool issurfcone_cat(std::int16_t s) { return s >= 1000 && s <= 2999; }

std::int16_t is_techcoating(std::int16_t first, std::int16_t second)
{
    // The sums are formed as int, so adding 400 cannot wrap around in 16 bits. The pair (12, 412)
    // gives 1 and (412, 12) gives -1.
    if (second == first + kCoatingTwin) return 1;
    if (first == second + kCoatingTwin) return -1;
    return 0;
}

// ---- Coating and heat-treatment lists ------------------------------------------------------

std::int16_t is_surf_xto(const tvl_common& c, std::int16_t s)
{
    // The list holds the numbers without the offset, so the twin's offset is taken off first: 215
    // is reported as heat-treated when 15 is listed.
    return findIn(c.xtolist, c.xtolistsize, static_cast<std::int16_t>(s - kXtoTwin)) ? kXtoTwin : 0;
}

std::int16_t is_surf_coating(const tvl_common& c, std::int16_t s)
{
    return findIn(c.coatinglist, c.coatinglistsize, static_cast<std::int16_t>(s - kCoatingTwin)) ? kCoatingTwin : 0;
}

std::int16_t is_surf_xto_coating(const tvl_common& c, std::int16_t s)
{
    // Heat treatment is asked first and wins when the number fits both lists.
    const std::int16_t x = is_surf_xto(c, s);
    return x != 0 ? x : is_surf_coating(c, s);
}

std::int16_t is_realsurffor_xto_coating(const tvl_common& c, std::int16_t s)
{
    // Here s is the untreated number itself, unlike in is_surf_xto. The result is the offset that
    // leads from it to its twin, with heat treatment again ahead of coating.
    if (findIn(c.xtolist, c.xtolistsize, s)) return kXtoTwin;
    if (findIn(c.coatinglist, c.coatinglistsize, s)) return kCoatingTwin;
    return 0;
}

std::int16_t add_coating_400(const tvl_common& c, std::int16_t s)
{
    return findIn(c.coatinglist, c.coatinglistsize, s) ? kCoatingTwin : 0;
}

void remove_coating(tvl_common& c, std::int16_t s)
{
    // The hole does not end later searches, because findIn runs by count and not up to the first
    // empty entry. Shrinking the list instead would shift the entries away from their places in
    // the saved copy.
    if (const long i = findIn(c.coatinglist, c.coatinglistsize, s)) c.coatinglist[i] = kNoSurface;
}

void restore_coating(tvl_common& c)
{
    // The whole capacity is copied, not just the counted part, so coatinglistcopy must have been
    // filled before this is called.
    for (long i = 1; i <= kSurfListMax; ++i) c.coatinglist[i] = c.coatinglistcopy[i];
}

bool correct_coating(tvl_common& c, std::int16_t& nr, std::int16_t& kr)
{
    // With 12 in the coating list, an ordinary line naming 12 is changed to 412. The layer line
    // (12, 412) takes 12 off the list and becomes (412, 12), so lines handled after it keep 12 as
    // it is. The result therefore depends on the order in which lines are passed in, until
    // restore_coating brings the list back.
    const std::int16_t t = is_techcoating(nr, kr);
    if (t == -1) {
        remove_coating(c, kr);
        return true;
    }
    if (t == 1) {
        // The removal must come before the swap, while nr still holds the uncoated number that the
        // list contains.
        remove_coating(c, nr);
        swapint2(nr, kr);
        return true;
    }
    nr = static_cast<std::int16_t>(nr + add_coating_400(c, nr));
    kr = static_cast<std::int16_t>(kr + add_coating_400(c, kr));
    return false;
}

std::int16_t is_dim_xto_coating(RunContext& ctx, std::int16_t nr, std::int16_t kr, std::int16_t kind, std::int16_t row,
                                std::optional<float> nominal)
{
    // The difference is taken without sign, so the twin may stand on either side. The sign of the
    // result comes from the kind instead: plus for kind 1 and holes, minus for kind 6 and shafts.
    // For example, 215 and 15 with kind 7 give -200.
    const std::int16_t d = static_cast<std::int16_t>(std::abs(nr - kr));
    if (d != kXtoTwin && d != kCoatingTwin) return 0;
    if (kind == 1) return d;
    if (kind == 6 || istypeisval(kind)) return static_cast<std::int16_t>(-d);
    if (istypeisotv(kind)) return d;
    debugRecord(ctx, {std::string("ERROR Is_XTO_COATING!!!"), std::int32_t{nr}, std::int32_t{kr}, std::int32_t{kind}});
    // K014 does not end the check: kinds 4 and 5 go on to the WK53 branches below like the other
    // unsuitable kinds.
    if (kind == 4 || kind == 5) errout(ctx, "K014", {ErrArg::I(1, nr), ErrArg::I(2, kr)}, row, 0);
    if (d == kXtoTwin) {
        // For a difference of 200 the message needs the nominal as its third argument, so without
        // one the case yields 0 with no WK53.
        if (nominal) {
            errout(ctx, "WK53", {ErrArg::I(1, nr), ErrArg::I(2, kr), ErrArg::R(3, *nominal)}, row, 2);
        }
        return 0;
    }
    errout(ctx, "WK53", {ErrArg::I(1, kr)}, row, 2);
    return 0;
}

// ---- Kinds, directions and coordinates -----------------------------------------------------

std::int16_t getsurftype(RunContext& ctx, const tvl_preread& pr, std::int16_t s)
{
    // Surface and kind lie in parallel arrays, so the position found in one is the index into the
    // other.
    if (const long i = findIn(pr.detailsurfit_surf, pr.detailsurfitsize, s)) return pr.detailsurfit_kind[i];
    if (ctx.common.debug_prn != 0) {
        ctx.units.write_record(ctx.filesys.udbg, " ERROR GetSurfType: " + std::to_string(s) +
                                                     listText(pr.detailsurfit_surf, pr.detailsurfitsize));
    }
    errout(ctx, "ER03", {ErrArg::I(1, s)});
    // Kind 0 belongs to none of the hole, shaft or axis classes, so after ER03 both isitrotate and
    // isitaxe answer false.
    return 0;
}

bool isitrotate(RunContext& ctx, const tvl_preread& pr, std::int16_t s)
{
    const std::int16_t k = getsurftype(ctx, pr, s);
    return istypeisotv(k) || istypeisval(k);
}

bool isitaxe(RunContext& ctx, const tvl_preread& pr, std::int16_t s) { return istypeisaxe(getsurftype(ctx, pr, s)); }

std::int16_t getsurfind(const tvl_preread& pr, std::int16_t s, std::int16_t d)
{
    // There is no count per direction, so all rows are scanned. A surface marked as taken is still
    // found: 15 may be stored as 32015.
    for (long i = 1; i <= kSurfXYMax; ++i) {
        const std::int16_t v = pr.surflistxy(i, d);
        if (v == s || v == s + kTakenSurface) return static_cast<std::int16_t>(i);
    }
    return 0;
}

std::int16_t getcoorddir(RunContext& ctx, const tvl_preread& pr, std::int16_t s)
{
    const auto abs_s = static_cast<std::int16_t>(std::abs(s));
    for (std::int16_t d = 1; d <= kDirections; ++d) {
        // The lowest direction holding the surface wins. Both the absolute and the signed number
        // are tried, since a list may hold either.
        if (getsurfind(pr, abs_s, d) != 0 || getsurfind(pr, s, d) != 0) return d;
    }
    debugRecord(ctx, {std::string("ERROR find sysCoord!"), std::int32_t{s}});
    if (singleDirection(ctx.tvl)) errout(ctx, "WR03", {ErrArg::I(1, ctx.tvl.nomdir_single)});
    errout(ctx, "GR03", {ErrArg::I(1, s)});
    return kNoCoordinateDirection;
}

std::int32_t getsurfcoord(RunContext& ctx, const tvl_preread& pr, std::int16_t s)
{
    const std::int16_t d = getcoorddir(ctx, pr, s);
    if (d < 1 || d > kDirections) return 0;  // reported by getcoorddir; no coordinate known
    // getcoorddir may have matched only the absolute number, so the search is repeated with it
    // when s itself is not in that direction. Truncation then turns 12.9 into 12 and -12.9 into
    // -12.
    std::int16_t i = getsurfind(pr, s, d);
    if (i == 0) i = getsurfind(pr, static_cast<std::int16_t>(std::abs(s)), d);
    if (i == 0) return 0;
    return static_cast<std::int32_t>(std::trunc(pr.surfcoordxy(i, d)));
}

// ---- Run modes and helpers -----------------------------------------------------------------

bool isit_prefixed_dir_mode(const com_tvl& t) { return singleDirection(t) && t.prinbien == 1; }

bool isit_alien_dir_for_prefixed_dir_and_bien_mode(const com_tvl& t, std::int16_t d)
{
    return singleDirection(t) && t.prinbien != 0 && d != t.nomdir_single;
}

bool isittooperationid(std::string_view text)
{
    // Names of the two heat-treatment stages: "TO1", "TO2" in Latin letters of either case (the
    // text is compared upper-cased), "ТО1", "ТО2" in Cyrillic capitals. Read in place, for every
    // line of the technology table at every read.
    static const std::string kCyrillicTo = cp866("ТО");
    // CP866 stores a Cyrillic letter in one byte, so a window of three bytes serves both
    // alphabets. Writing the bound as i + 2 keeps texts shorter than three bytes from underflowing
    // the unsigned size. The match may lie inside a longer word, so "XTO1" counts too.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const char digit = text[i + 2];
        if (digit != '1' && digit != '2') continue;
        const char a = text[i], b = text[i + 1];
        if ((a == 'T' || a == 't') && (b == 'O' || b == 'o')) return true;
        if (a == kCyrillicTo[0] && b == kCyrillicTo[1]) return true;
    }
    return false;
}

void swapint2(std::int16_t& a, std::int16_t& b) { std::swap(a, b); }

void bublesort2(std::span<std::int16_t> list, int n)
{
    // After each outer pass the largest value of the unsorted part stands at position i, so the
    // next pass can stop one earlier. The span must hold at least n entries; n of 0 or 1 changes
    // nothing.
    for (int i = n - 1; i >= 1; --i) {
        for (int j = 0; j < i; ++j) {
            if (list[static_cast<std::size_t>(j + 1)] < list[static_cast<std::size_t>(j)])
                std::swap(list[static_cast<std::size_t>(j + 1)], list[static_cast<std::size_t>(j)]);
        }
    }
}

// ---- Surface-list texts --------------------------------------------------------------------

void clearstarsbeforesurfandgaijin(std::string& text)
{
    // The caller's text has a fixed width, which is restored at the end, so the length is taken
    // before anything is trimmed.
    const std::size_t length = text.size();
    if (const auto at = text.find('@'); at != std::string::npos) {
        for (std::size_t i = at; i < text.size(); ++i) text[i] = ' ';
    }
    // The added comma gives the last entry an end mark too, so that a star there has something to
    // be cleared up to.
    text = std::string(trimr(text)) + ",";
    for (;;) {
        const auto s = text.find('*');
        if (s == std::string::npos) break;
        const auto r = text.find(')', s + 1);
        const auto c = text.find(',', s + 1);
        if (r == std::string::npos && c == std::string::npos) break;
        // A starred entry goes together with its comma, but a closing bracket is kept so that the
        // pairs stay balanced: "1,*5,7" becomes "1,   7" and "(3,*4),5" becomes "(3,  ),5".
        if (c != std::string::npos && (r == std::string::npos || c < r)) {
            for (std::size_t i = s; i <= c; ++i) text[i] = ' ';
        } else {
            for (std::size_t i = s; i < r; ++i) text[i] = ' ';
        }
    }
    // This removes the comma added above. If a starred last entry already took that one, it
    // removes the separator left before it: "1,*5" ends as "1".
    if (const auto last = text.rfind(','); last != std::string::npos) {
        for (std::size_t i = last; i < text.size(); ++i) text[i] = ' ';
    }
    text = fit(text, std::max(length, std::size_t{1}));
}

namespace {

/// Free-format read of integers into list[from..to]; false on a read error.
template <long Lo, long Hi>
bool readInto(std::string_view text, FixedArray<std::int16_t, Lo, Hi>& list, long from, long to)
{
    // With no room left in the list, only a blank text counts as read.
    if (from > to) return is_blank(text);
    std::vector<std::int16_t> work(static_cast<std::size_t>(to - from + 1));
    // The present entries are loaded first because the whole range is written back afterwards;
    // places the text does not fill thus keep kNoSurface, which callers use to find the end.
    for (long i = from; i <= to; ++i) work[static_cast<std::size_t>(i - from)] = list[i];
    std::vector<FmtTarget> targets;
    for (std::int16_t& w : work) targets.push_back(into(w));
    const ReadStatus st = read_free(text, targets);
    for (long i = from; i <= to; ++i) list[i] = work[static_cast<std::size_t>(i - from)];
    // Running out of text is the normal case, since a sequence is usually shorter than the list,
    // so only a bad status is a failure.
    return st != ReadStatus::bad;
}

}  // namespace

void findsetsurfgroup_clearpairscobs(RunContext& ctx, tvl_preread& pr, std::string& result, std::string_view text,
                                     std::int16_t n)
{
    // The size field starts at 1 even while nothing is stored, so the flag, not the size, decides
    // whether this sequence begins at 1 or after the earlier ones.
    const long start = pr.anyContourSequence ? pr.surfunicaslistsize + 1 : 1;
    std::string t = removeallch(text, ' ');
    // Kept for the TPGR message, because the brackets in t are blanked as the groups are read.
    const std::string original = fit(t, 600);
    auto tpgr = [&] { errout(ctx, "TPGR", {ErrArg::C(1, original)}); };

    FixedArray<std::int16_t, 1, kGroupSurfMax> groupSurf{"groupsurf", kNoSurface};
    FixedArray<std::int16_t, 1, kGroupSurfMax> groupNo{"groupno", kNoSurface};
    long nextFree = 1;
    int g = 0;
    for (;;) {
        // Each pass handles the first bracket pair and blanks it, which lets the next search reach
        // the following pair. A bracket without a partner, or a closing one ahead of the opening
        // one, is reported. For n = 3, "1,(2,3),4" puts 2 and 3 into group 31.
        const auto a = t.find('(');
        const auto b = t.find(')');
        if (a == std::string::npos && b == std::string::npos) break;
        if (a == std::string::npos || b == std::string::npos || a > b) return tpgr();
        ++g;
        const std::string group = t.substr(a + 1, b - a - 1);
        t[a] = ' ';
        t[b] = ' ';
        if (!readInto(group, groupSurf, nextFree, kGroupSurfMax)) return tpgr();
        // The end of the group is found by the first empty entry. The next group is then read from
        // there, so the numbers of all groups lie one after another.
        const long before = nextFree;
        while (nextFree <= kGroupSurfMax && groupSurf[nextFree] != kNoSurface) ++nextFree;
        for (long i = before; i < nextFree; ++i) groupNo[i] = static_cast<std::int16_t>(n * 10 + g);
    }
    // With the brackets blanked, the same text now reads as one plain list, grouped surfaces
    // included.
    if (!readInto(t, pr.surfunicaslist, start, kContourSurfMax)) return tpgr();
    long last = start - 1;
    while (last + 1 <= kContourSurfMax && pr.surfunicaslist[last + 1] != kNoSurface) ++last;
    pr.surfunicaslistsize = static_cast<std::int16_t>(last);
    pr.anyContourSequence = true;
    // Surfaces outside brackets get n * 10, those inside the group's own number: "1,(2,3),4" with
    // n = 3 gives 30, 31, 31, 30.
    for (long i = start; i <= last; ++i) {
        pr.surfunicaslistgroup[i] = static_cast<std::int16_t>(n * 10);
        if (const long k = findIn(groupSurf, nextFree - 1, pr.surfunicaslist[i])) {
            pr.surfunicaslistgroup[i] = groupNo[k];
        }
    }
    // Duplicates are removed over all sequences, not just the new one. The first occurrence stays
    // with its group number, so a surface already stored by an earlier sequence keeps its old
    // group. The position j advances only once no later copy is left.
    for (long j = 1; j <= kContourSurfMax && pr.surfunicaslist[j] != kNoSurface;) {
        long later = 0;
        for (long k = j + 1; k <= pr.surfunicaslistsize; ++k) {
            if (pr.surfunicaslist[k] == pr.surfunicaslist[j]) {
                later = k;
                break;
            }
        }
        if (later == 0) {
            ++j;
            continue;
        }
        // Both arrays are shifted together to keep surface and group aligned, and the freed last
        // place is emptied so that the list still ends with kNoSurface.
        for (long k = later; k < kContourSurfMax; ++k) {
            pr.surfunicaslist[k] = pr.surfunicaslist[k + 1];
            pr.surfunicaslistgroup[k] = pr.surfunicaslistgroup[k + 1];
        }
        pr.surfunicaslist[kContourSurfMax] = kNoSurface;
        pr.surfunicaslistgroup[kContourSurfMax] = kNoSurface;
        pr.surfunicaslistsize = static_cast<std::int16_t>(pr.surfunicaslistsize - 1);
    }
    result = fit(t, 600);
}

std::int16_t check_unic_bases(std::span<const std::int16_t> values, FixedArray<std::int16_t, 1, kBaseListMax>& list,
                              FixedArray<std::int16_t, 1, kBaseListMax>* exclusion, std::int16_t* exclusionCount)
{
    // The values 5, -7, 5, 0, 9 give the list 5, 9 with count 2 and the exclusion 7. Zeros are
    // dropped, and so are negative values when no exclusion list is passed. Repeated exclusions
    // are kept.
    list.fill(kNoSurface);
    if (exclusion) exclusion->fill(kNoSurface);
    long count = 0;
    long excluded = 0;
    for (std::size_t i = 0; i < values.size() && i < static_cast<std::size_t>(kBaseListMax); ++i) {
        const std::int16_t v = values[i];
        // kNoSurface is itself negative, so it must be tested before the sign; otherwise the end
        // mark would be stored as an excluded surface 10000.
        if (v == kNoSurface) break;
        if (v > 0) {
            if (findIn(list, count, v) == 0) list[++count] = v;
        } else if (v < 0 && exclusion) {
            (*exclusion)[++excluded] = static_cast<std::int16_t>(-v);
        }
    }
    if (exclusionCount) *exclusionCount = static_cast<std::int16_t>(excluded);
    return static_cast<std::int16_t>(count);
}

void init_surf_list(RunContext& ctx, std::string& text, FixedArray<std::int16_t, 1, kBaseListMax>& list,
                    std::int16_t& count, std::string_view code, FixedArray<std::int16_t, 1, kBaseListMax>* exclusion,
                    std::int16_t* exclusionCount)
{
    const std::size_t length = text.size();
    clearstarsbeforesurfandgaijin(text);
    // Places the text does not fill stay kNoSurface, and that is where check_unic_bases stops.
    std::vector<std::int16_t> work(static_cast<std::size_t>(kBaseListMax), kNoSurface);
    std::vector<FmtTarget> targets;
    for (std::int16_t& w : work) targets.push_back(into(w));
    const ReadStatus st = read_free(trimr(text), targets);
    // The text has to run out before all targets are filled, so any other status is reported. The
    // list is still built from the values that were read.
    if (st != ReadStatus::end) errout(ctx, fit(code, 4), {ErrArg::C(1, text)});
    count = check_unic_bases(work, list, exclusion, exclusionCount);
    std::vector<std::int16_t> values;
    for (long i = 1; i <= count; ++i) values.push_back(list[i]);
    // Only the positive surfaces are written back. Exclusions live on in the exclusion list alone,
    // so reading the rewritten text again would yield none.
    text = fit(set_intarr_to_strlist(values, count), length);
    if (ctx.common.debug_prn != 0) {
        debugRecord(ctx, {std::string("BASES:"), listText(list, count)});
        if (exclusion && exclusionCount)
            debugRecord(ctx, {std::string("NOTBASES:"), listText(*exclusion, *exclusionCount)});
    }
}

void check_surf_list(RunContext& ctx, const tvl_preread& pr, std::string_view code, std::string_view name,
                     std::string_view text, FixedArray<std::int16_t, 1, kBaseListMax>& list, std::int16_t count,
                     bool axes)
{
    int bad = 0;
    std::string badText;
    for (long j = 1; j <= count; ++j) {
        const std::int16_t s = list[j];
        if (findIn(pr.detailsurfit_surf, pr.detailsurfitsize, s) != 0) {
            // Axes are known to the part, so they are removed with their own message and do not
            // count as bad surfaces.
            if (axes && isitaxe(ctx, pr, s)) {
                errout(ctx, "WPBZ", {ErrArg::I(1, s)});
                list[j] = kNoSurface;
            }
            continue;
        }
        ++bad;
        badText += "," + std::string(trimcl(int2_to_str(s), ' '));
        list[j] = kNoSurface;
        if (bad >= kBadSurfacesShown) break;
    }
    debugRecord(ctx, {std::string("CHECK_SURF_LIST:"), std::string(name), std::int32_t{bad}});
    if (bad == 0) return;
    // In a run for one direction, WPZ1 comes ahead of the code's own message unless that code
    // begins with W. A code beginning with "*" silences its own message but not WPZ1.
    if (!code.empty() && code[0] != 'W' && singleDirection(ctx.tvl)) {
        errout(ctx, "WPZ1", {ErrArg::I(1, ctx.tvl.nomdir_single), ErrArg::C(2, trimr(text))});
    }
    if (!code.empty() && code[0] != '*') {
        errout(ctx, fit(code, 4), {ErrArg::C(1, text), ErrArg::C(2, fit(badText, 254))});
    }
}

// ---- Bases ---------------------------------------------------------------------------------

bool isin_existbases(const tvl_preread& pr, std::int16_t s) { return findIn(pr.existbases, pr.existbasessize, s) != 0; }

std::int16_t add_existbases(RunContext& ctx, tvl_preread& pr, std::int16_t s, std::string_view caller)
{
    if (ctx.common.debug_prn != 0) {
        ctx.units.write_record(ctx.filesys.udbg, " INSIDE add_existBASES: " + std::to_string(s) + " > " +
                                                     listText(pr.existbases, pr.existbasessize) + " " +
                                                     std::string(caller));
    }
    // Adding a base twice is harmless: the position of the existing entry is returned and the list
    // does not grow.
    if (const long i = findIn(pr.existbases, pr.existbasessize, s)) return static_cast<std::int16_t>(i);
    // Positions start at 1, so the 0 returned for a full list cannot be taken for an entry.
    if (pr.existbasessize >= kBaseListMax) {
        static const std::string kFull = cp866(" Список существующих баз переполнен (500).");
        fatalmsg1(ctx, kFull);
        errout(ctx, "E999");
        return 0;
    }
    pr.existbases[++pr.existbasessize] = s;
    return pr.existbasessize;
}

void load_tkrbases(tvl_preread& pr, std::int16_t nr, std::int16_t kr)
{
    // The list holds one pair per surface line; the checked array stops a larger table.
    ++pr.savedkksize;
    // Equal indexes in savedkh and savedkk form one pair. Repeated pairs are stored again, not
    // merged.
    pr.savedkh[pr.savedkksize] = nr;
    pr.savedkk[pr.savedkksize] = kr;
}

void load_bienbaselist(RunContext& ctx, tvl_preread& pr, std::string_view caller)
{
    // The steps build on each other: the text fills both lists, then unknown surfaces and axes are
    // removed from dopbases, and last the direction filter runs. The part's surfaces and their
    // directions must therefore be loaded beforehand.
    init_surf_list(ctx, pr.bien.s_bienbaselist, pr.dopbases, pr.dopbasessize, "sWARN", &pr.notdopbases,
                   &pr.notdopbasessize);
    check_surf_list(ctx, pr, "****", "BIENBASELIST", pr.bien.s_bienbaselist, pr.dopbases, pr.dopbasessize, true);
    auto trace = [&](const char* label) {
        if (ctx.common.debug_prn == 0) return;
        ctx.units.write_record(ctx.filesys.udbg, std::string(" ") + label + listText(pr.dopbases, pr.dopbasessize) +
                                                     " NOT <" + listText(pr.notdopbases, pr.notdopbasessize) + " " +
                                                     std::string(caller));
    };
    trace("0-INSIDE Load_BIENBASELIST");
    if (isit_prefixed_dir_mode(ctx.tvl)) {
        for (long i = 1; i <= pr.dopbasessize; ++i) {
            const std::int16_t s = pr.dopbases[i];
            if (s == kNoSurface) continue;
            // A surface without a known direction gives -7, which cannot equal the direction
            // chosen in this mode, so it is dropped as well.
            if (getdirbysurf(pr, s) != ctx.tvl.nomdir_single) pr.dopbases[i] = kNoSurface;
        }
    }
    trace("1-INSIDE Load_BIENBASELIST");
}

std::int16_t getbienbase_from_bienbaselist_and_existsurfs(RunContext& ctx, const tvl_preread& pr, std::int16_t nr,
                                                          std::int16_t kr, std::string_view caller)
{
    if (ctx.common.debug_prn != 0) {
        const std::string pair = " " + std::to_string(nr) + " " + std::to_string(kr) + ") ";
        ctx.units.write_record(ctx.filesys.udbg,
                               " INSIDE GetBIENbase_from_BienBaseList_and_ExistSurfs(existsBASES:" + pair +
                                   listText(pr.existbases, pr.existbasessize) + " " + std::string(caller));
        ctx.units.write_record(ctx.filesys.udbg,
                               " INSIDE GetBIENbase_from_BienBaseList_and_ExistSurfs(dopBASES   :" + pair +
                                   listText(pr.dopbases, pr.dopbasessize) + " " + std::string(caller));
    }
    // The option list has priority and its order decides, but an entry counts only if it is also
    // an existing base. Holes left by the checks are skipped.
    for (long i = 1; i <= pr.dopbasessize; ++i) {
        const std::int16_t s = pr.dopbases[i];
        if (s != kNoSurface && s != nr && s != kr && isin_existbases(pr, s)) return s;
    }
    // Without a match in the option list, the first existing base that is neither an end of the
    // dimension nor an axis is taken.
    for (long i = 1; i <= pr.existbasessize; ++i) {
        const std::int16_t s = pr.existbases[i];
        if (s != nr && s != kr && !isitaxe(ctx, pr, s)) return s;
    }
    // The last resort lets nr itself serve, while kr stays barred. With existing bases 5 and 9, nr
    // = 5 and kr = 9, the first two searches fail and this one returns 5.
    for (long i = 1; i <= pr.existbasessize; ++i) {
        const std::int16_t s = pr.existbases[i];
        if (s != kr && !isitaxe(ctx, pr, s)) return s;
    }
    return 0;
}

std::string get_std_bien_via_isitrotate(RunContext& ctx, const tvl_preread& pr, std::int16_t s1, std::int16_t s2)
{
    // Both surfaces are looked up before the choice, so each unknown one is reported and then
    // counts as not rotating.
    const bool r1 = isitrotate(ctx, pr, s1);
    const bool r2 = isitrotate(ctx, pr, s2);
    const int kind = r1 && r2 ? 15 : (r1 != r2 ? 20 : 22);
    // Two bytes are two letters in CP866; the added blank makes the three-character form.
    return kls(kind).substr(0, 2) + " ";
}

}  // namespace core
