// core/structure/optgk_m.cpp: weights and graphs for the optimisation of one direction.
#include "core/structure/optgk_m.h"

#include "core/base/fixed_text.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/structure/butrim_m.h"
#include "core/structure/ffves_m.h"
#include "core/structure/koord.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

constexpr int kAddListLineLen = 255;
constexpr int kLabelColumnFirst = 6;
constexpr int kLabelColumnLast = 133;  // a label starting here moves to the next line

/// Writes the field of a row at `to`: its tolerance kind in two columns (right-adjusted for a
/// row's own edge, left for an alternative), then the two columns of the quality's designation;
/// blank-padded to the 10 bytes of its text in the listing.
void putField(char* to, std::string_view kind, bool rightAdjusted, std::string_view quality)
{
    std::memset(to, ' ', 10);
    // At most two bytes each, set one by one (a copy of a length not known here would be a call).
    auto put2 = [](char* to, std::string_view s) {
        if (!s.empty()) to[0] = s[0];
        if (s.size() > 1) to[1] = s[1];
    };
    if (rightAdjusted) {
        const std::string_view k = trimr(kind).substr(0, 2);
        put2(to + 2 - k.size(), k);
    } else {
        put2(to, kind.substr(0, 2));
    }
    put2(to + 2, quality.substr(0, 2));
}

/// The designations of the qualities met in the listing, each asked of cquell once (it depends
/// on the system and the quality alone, and the system is fixed for the listing).
class QualityTexts {
public:
    explicit QualityTexts(int system) : system_(system) {}
    const std::string& of(int quality)
    {
        if (quality >= 0 && quality < int(known_.size())) {
            auto& k = known_[std::size_t(quality)];
            if (!k) k = cquell(i16(system_), i16(quality));
            return *k;
        }
        other_ = cquell(i16(system_), i16(quality));
        return other_;
    }

private:
    int system_;
    std::array<std::optional<std::string>, 64> known_{};
    std::string other_;
};

/// Writes s cut or blank-padded to 10 bytes.
void putText10(char* to, std::string_view s)
{
    const std::size_t n = std::min<std::size_t>(s.size(), 10);
    std::memcpy(to, s.data(), n);
    std::memset(to + n, ' ', 10 - n);
}

/// The texts of the reals of the listing: what rformat writes with one of a few descriptors,
/// blank zero, its blanks trimmed, cut to 10. The listing writes the same tolerances and
/// allowances row after row, so the texts are kept by value (the bits of the real, the
/// descriptor, the sign flag) in a small table each place of which holds the last value that
/// fell on it. rformat depends on nothing else, so a text kept stays right for the whole
/// listing (the descriptors are fixed for it).
class Real10Texts {
public:
    explicit Real10Texts(std::vector<std::string> descriptors) : descriptors_(std::move(descriptors)) {}
    /// The text of x with descriptor d (an index into the descriptors), blank-padded to 10 bytes.
    /// Inline where the listing asks: most values are kept already.
    [[gnu::always_inline]] const char* of(float x, std::size_t d, bool plus)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        const std::uint64_t key = (std::uint64_t(bits) << 8) | (std::uint64_t(d) << 1) | (plus ? 1u : 0u);
        const std::size_t at = std::size_t((key * 0x9E3779B97F4A7C15ULL) >> (64 - kBits));
        if (tags_[at] != key + 1) [[unlikely]]
            make(at, key, x, d, plus);
        return texts_[at].data();
    }

private:
    /// Writes the text of the value at its place.
    [[gnu::noinline]] void make(std::size_t at, std::uint64_t key, float x, std::size_t d, bool plus)
    {
        scratch_.clear();
        append_rformat(scratch_, x, descriptors_[d], plus, true);
        tags_[at] = key + 1;
        putText10(texts_[at].data(), trim(scratch_));
    }

    static constexpr int kBits = 9;
    std::vector<std::string> descriptors_;
    /// Per place, the key of the value it holds + 1, 0 for none (a key fits in 40 bits). Only
    /// these start at 0: the text of a place is written when it takes a value.
    std::array<std::uint64_t, std::size_t(1) << kBits> tags_{};
    std::array<std::array<char, 10>, std::size_t(1) << kBits> texts_;
    std::string scratch_;
};

// Step 2: the listing of the T-graph, and the labels of dimensions with alternatives in the
// extra lines of the next coded message.
void listTGraph(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    auto& addlist = ctx.run.err.addlist;
    svc.report(18, 2, {});
    for (long i = 1; i <= kAddListMax; ++i) addlist[i].assign(kAddListLineLen, ' ');
    long line = 1;
    int col = kLabelColumnFirst;
    int c = 0;
    const int iso = ctx.tvl.iso_oct;
    enum : std::size_t { kF72, kF73, kNominal };
    Real10Texts reals({"F7.2 ", "F7.3 ", std::string(trimr(ctx.params.fmt_nomout))});
    QualityTexts qualities(iso);
    // The label of line c and its entry in the extra lines, made again only when c changes.
    int labelOf = -1;
    char lineLabel10[10];
    char label10[10];  // its entry: fit(label, 4) and six blanks
    // The values of the two row formats, rewritten in place row by row: the surface numbers,
    // then the texts of 10, those of the bytes below (written there row by row) and the label.
    std::array<FmtArg, 10> own{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // (18, 20): op, base, surf, z, wz, field,
                                                               // nominal, boz, hoz, label
    std::array<FmtArg, 7> other{0, 0, 0, 0, 0, 0, 0};          // (18, 17): op, base, surf, field, boz, hoz, label
    std::array<std::array<char, 10>, 9> ownBytes{};
    std::array<std::array<char, 10>, 6> otherBytes{};
    std::array<char*, 9> ownText{};
    std::array<char*, 6> otherText{};
    for (std::size_t k = 3; k < ownText.size(); ++k) {
        ownText[k] = ownBytes[k].data();
        own[k] = FmtArg(std::string_view(ownText[k], 10));
    }
    for (std::size_t k = 3; k < otherText.size(); ++k) {
        otherText[k] = otherBytes[k].data();
        other[k] = FmtArg(std::string_view(otherText[k], 10));
    }
    own[9] = other[6] = FmtArg(std::string_view(lineLabel10, 10));
    int labelOnLine = -1;  // the label (by its line c) known to be on line labelLine
    long labelLine = 0;
    LabelLine written;  // what line `line` holds
    for (int i = 1; i <= g.ngt; ++i) {
        const std::int32_t op = g.gnop[i], base = g.gth[i], surf = t.tk[g.gtk[i]];
        const bool isOwn = c + 1 <= t.it && g.gttr[i] == t.ttr[c + 1];
        if (isOwn) ++c;
        if (std::max(c, 1) != labelOf) {
            labelOf = std::max(c, 1);
            const std::string lineLabel = dimLabel(ctx, labelOf);
            putText10(lineLabel10, lineLabel);
            std::memcpy(label10, lineLabel10, 4);
            std::memset(label10 + 4, ' ', sizeof label10 - 4);
        }
        if (isOwn) {
            own[0].i = op;
            own[1].i = base;
            own[2].i = surf;
            std::memcpy(ownText[3], reals.of(t.z[c], kF72, false), 10);
            std::memcpy(ownText[4], reals.of(t.wz[c], kF72, true), 10);
            putField(ownText[5], ctx.qpost.cktarropt[i], true, qualities.of(g.gkt[i]));
            if (c <= 400)
                std::memcpy(ownText[6], reals.of(t.nomhard[c], kNominal, false), 10);
            else
                std::memset(ownText[6], ' ', 10);
            std::memcpy(ownText[7], reals.of(g.gboz[i], kF73, true), 10);
            std::memcpy(ownText[8], reals.of(g.ghoz[i], kF73, true), 10);
            svc.reportArgs(18, 20, own);
        } else {
            other[0].i = op;
            other[1].i = base;
            other[2].i = surf;
            putField(otherText[3], ctx.qpost.cktarropt[i], false, qualities.of(g.gkt[i]));
            std::memcpy(otherText[4], reals.of(g.gboz[i], kF73, true), 10);
            std::memcpy(otherText[5], reals.of(g.ghoz[i], kF73, true), 10);
            svc.reportArgs(18, 17, other);
        }
        // The label is written unless the current line already holds it. Rows of one line c
        // share its label: once that label is found on or written to the line, the line keeps it
        // (later labels are written past its four characters), so it is not looked for again
        // until the label or the line changes.
        if (labelOnLine != labelOf || labelLine != line) {
            labelOnLine = labelOf;
            labelLine = line;
            // The lines start blank and only this loop writes them, a label of 10 (four bytes and
            // blanks) at column col, then col moves on by 5: from column col - 1 on the line is
            // blank, so a match (which holds a byte that is not blank, unless the label is all
            // blank) ends before column col + 9, and only that much of the line is searched.
            const std::string& onLine = addlist[line];
            const std::string_view label(label10, sizeof label10);
            if (!written.holds(std::string_view(onLine).substr(0, std::size_t(col + 9)), label)) {
                // Written over bytes of the line (col - 1 + 10 is within its 255).
                std::memcpy(addlist[line].data() + (col - 1), label.data(), label.size());
                written.put(label);
                col += 5;
                if (col >= kLabelColumnLast) {
                    ++line;
                    col = kLabelColumnFirst;
                    written = LabelLine();
                }
            }
        }
    }
    if (line + 1 <= kAddListMax) addlist[line + 1] = fit("@@@", kAddListLineLen);
}

}  // namespace

namespace {

/// The latest line of each surface among tk(first..last): built in one pass over the lines, it
/// answers for any surface number (one outside their range has none). What keeps it valid: it
/// is used only while tk(first..last) stays as it was built from.
class SurfaceIndex {
public:
    static constexpr int kNone = -1;
    /// An index with no line yet, over the range of surfaces of tk(first..last).
    enum Empty { kEmpty };
    template <class Lines>
    SurfaceIndex(const Lines& tk, int first, int last, Empty)
    {
        if (first > last) return;
        lo_ = hi_ = tk[first];
        for (int i = first + 1; i <= last; ++i) {
            lo_ = std::min<int>(lo_, tk[i]);
            hi_ = std::max<int>(hi_, tk[i]);
        }
        latest_.assign(std::size_t(hi_ - lo_ + 1), kNone);
    }
    template <class Lines>
    SurfaceIndex(const Lines& tk, int first, int last) : SurfaceIndex(tk, first, last, kEmpty)
    {
        for (int i = first; i <= last; ++i) latest_[std::size_t(tk[i] - lo_)] = i;
    }
    /// The latest line of surface s, kNone for none.
    int latest(int s) const { return s < lo_ || s > hi_ ? kNone : latest_[std::size_t(s - lo_)]; }
    /// Makes `line` the latest of surface s (one of the range); the line it was before (0 for none).
    int replace(int s, int line)
    {
        int& at = latest_[std::size_t(s - lo_)];
        const int before = at == kNone ? 0 : at;
        at = line;
        return before;
    }

private:
    int lo_ = 0, hi_ = -1;
    std::vector<int> latest_;
};

/// 3.-5. The first operation's leading edges and lines, and its root base: the unmachined base
/// of the first operation (T051 when it changed more than once), after the allowance test.
void takeFirstOperation(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    const int it = t.it;
    const int ngt = g.ngt;
    g.ngt1 = i16(ngt);
    for (int e = 1; e <= ngt; ++e)
        if (g.gnop[e] != g.gnop[1]) {
            g.ngt1 = i16(e - 1);
            break;
        }
    g.ntt1 = 0;
    for (int e = 1; e <= g.ngt1; ++e)
        if (g.ntt1 + 1 <= it && g.gttr[e] == t.ttr[g.ntt1 + 1]) ++g.ntt1;

    // The surfaces the first operation machines (tk(1..ntt1), which the loop below leaves as
    // they are: it writes tk(0) alone).
    const SurfaceIndex machinedSurfaces(t.tk, 1, g.ntt1);
    int changes = 0;
    for (int j = 1; j <= g.ngt1; ++j) {
        if (machinedSurfaces.latest(g.gth[j]) > 0) continue;
        if (g.gth[j] != t.tk[0]) ++changes;
        t.tk[0] = g.gth[j];
        t.th[1] = g.gth[j];
    }
    svc.ztest(ctx);
    if (changes > 1) svc.errout("T051", {MsgParam::I(t.th[1])}, t.ttr[1], 4);
}

/// 6. Tails become vertices: the latest state of the base surface at the edge's row.
void tailsToVertices(StructureContext& ctx, int it, int ngt)
{
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    if (it < 0) return;
    // The vertices of each surface from the latest down (indexed by surface over the range of
    // tk); an edge's scan meets only those of its base surface, in the order of a scan of all.
    int lo = t.tk[0], hi = t.tk[0];
    for (int i = 1; i <= it; ++i) {
        lo = std::min<int>(lo, t.tk[i]);
        hi = std::max<int>(hi, t.tk[i]);
    }
    const auto slots = std::size_t(hi - lo + 1);
    std::vector<int> begin(slots + 1, 0), vertices(std::size_t(it) + 1);
    for (int i = 0; i <= it; ++i) ++begin[std::size_t(t.tk[i] - lo) + 1];
    for (std::size_t v = 1; v <= slots; ++v) begin[v] += begin[v - 1];
    std::vector<int> fill(begin.begin(), begin.end() - 1);
    for (int i = it; i >= 0; --i) vertices[std::size_t(fill[std::size_t(t.tk[i] - lo)]++)] = i;
    for (int j = 1; j <= ngt; ++j) {
        const int s = g.gth[j];
        if (s < lo || s > hi) continue;
        const auto v = std::size_t(s - lo);
        for (int n = begin[v]; n < begin[v + 1]; ++n) {
            const int i = vertices[std::size_t(n)];
            if (i > g.ntt1 && t.ttr[i] > g.gttr[j]) continue;
            g.gth[j] = i16(i);
            break;
        }
    }
}

/// The tolerances found by the lookups of one system, by quality, kind and query nominal (all
/// the lookup takes of the nominal, see queryNominal): an open-addressed table of room for
/// `lookups` of them, one place for each, never dropped.
class KnownTolerances {
public:
    explicit KnownTolerances(int lookups)
    {
        std::size_t room = 16;
        while (room < 2 * std::size_t(std::max(lookups, 0))) room *= 2;
        places_.resize(room);
    }
    /// The tolerance kept for the key, or null.
    const float* find(int quality, int kind, float nominal)
    {
        Place& p = placeOf(quality, kind, nominal);
        return p.used ? &p.tolerance : nullptr;
    }
    /// Keeps the tolerance of the key last asked for with find (which found none).
    void keep(float tolerance)
    {
        last_->used = true;
        last_->tolerance = tolerance;
    }

private:
    struct Place {
        bool used = false;
        std::uint32_t kinds = 0;
        std::uint64_t nominal = 0;
        float tolerance = 0.0f;
    };
    Place& placeOf(int quality, int kind, float nominal)
    {
        const double qn = queryNominal(nominal);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &qn, sizeof bits);
        const std::uint32_t kinds = (std::uint32_t(std::uint16_t(quality)) << 16) | std::uint16_t(kind);
        const std::size_t mask = places_.size() - 1;
        // The bits mixed whole (splitmix64's finaliser): the nominals differ mostly in few bits.
        std::uint64_t h = bits ^ (std::uint64_t(kinds) * 0x9E3779B97F4A7C15ULL);
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
        std::size_t i = std::size_t(h ^ (h >> 31)) & mask;
        while (places_[i].used && (places_[i].nominal != bits || places_[i].kinds != kinds)) i = (i + 1) & mask;
        Place& p = places_[i];
        if (!p.used) {
            p.kinds = kinds;
            p.nominal = bits;
        }
        last_ = &p;
        return p;
    }
    std::vector<Place> places_;
    Place* last_ = nullptr;
};

/// 8. Weights of the T-graph edges (a tolerance not given from the norm table by grade; a
/// line's grade not given from its deviations).
void weighTGraphEdges(StructureContext& ctx, int it, int ngt)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    const int iso = ctx.tvl.iso_oct;
    auto& pt = ctx.ttr04.pt;
    // The tolerances found, by quality, kind and the nominal the lookup queries with (the lookup
    // depends on nothing else while the norm tables stay as they are, as they do for this
    // loop). Only lookups that found their tolerance are kept, and none while debugging, when
    // each lookup writes its own lines (debugging is on or off for the whole loop).
    const bool debug = svc.debugOn();
    const bool keepTolerances = !debug;
    KnownTolerances tolerances(keepTolerances ? ngt : 0);
    int c = 0;
    for (int k = 1; k <= ngt; ++k) {
        float tol = g.gboz[k] - g.ghoz[k];
        const float n = std::max(std::fabs(pt[g.gtk[k]] - pt[g.gth[k]]), kMinQueryNominal);
        if (tol < kToleranceEpsilon) {
            const float* known = keepTolerances ? tolerances.find(g.gkt[k], t.nl[k], n) : nullptr;
            if (known) {
                tol = *known;
                ctx.tvl.ios = 0;
            } else {
                const NormResult r = svc.finddop(iso, g.gkt[k], n, t.nl[k]);
                tol = r.value;
                ctx.tvl.ios = i16(r.ierr);
                if (keepTolerances && r.ierr == 0) tolerances.keep(tol);
            }
        }
        if (c + 1 <= it && g.gttr[k] == t.ttr[c + 1]) {
            ++c;
            if (t.kt[c] == 0) {
                const NormResult q = svc.findquell(iso, n, g.gboz[k], g.ghoz[k]);
                ctx.tvl.ios = i16(q.ierr);
                t.kt[c] = i16(q.value);
            }
        }
        ctx.ttr01.gves[k] = ffves(tol, t.kt[std::max(c, 1)], ctx.tvl.optfl[3]);
        if (debug)
            svc.debug(TextLine() << " " << g.gth[k] << " " << g.gtk[k] << " " << ctx.ttr01.gves[k] << " " << n << " "
                                 << tol << " " << t.kt[std::max(c, 1)]);
    }
}

/// 9. Allowance edges of the KZ-graph (the blank's lines carry none).
void addAllowanceEdges(StructureContext& ctx, int it)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    int l = ctx.common.ik;
    // The previous line of each line's surface (the latest line before it, from 1, with the same
    // tk; 0 for none), from one pass over tk(1..it), which the loop below does not change.
    std::vector<int> previous(std::size_t(std::max(it, 0)) + 1, 0);
    {
        SurfaceIndex seen(t.tk, 1, it, SurfaceIndex::kEmpty);
        for (int k = 1; k <= it; ++k) previous[std::size_t(k)] = seen.replace(t.tk[k], k);
    }
    const bool debug = svc.debugOn();  // on or off for the whole loop
    for (int k = g.ntt1 + 1; k <= it; ++k) {
        if (t.z[k] < kToleranceEpsilon) continue;
        ++l;
        g.gkk[l] = i16(k);
        float f = 0.0f;
        if (t.kt[k] == 0) {
            svc.fatalmsg1(" OPTGK_M: Получено неожиданное нулевое значение колебания припуска!");
            svc.errout("E999");
        } else {
            f = getcoprip(t.tk[k], t.kt[k]);
        }
        g.gkves[l] = ffves(f, t.kt[k], ctx.tvl.optfl[2]);
        g.gkp[l] = 1;
        g.gkh[l] = i16(previous[std::size_t(k)]);
        if (debug)
            svc.debug(TextLine() << " " << g.gkh[l] << " " << g.gkk[l] << " " << g.gkves[l] << " 0 " << f << " "
                                 << t.kt[k]);
    }
}

/// 10. Drawing-dimension edges of the KZ-graph, between the final states of their surfaces.
void addDrawingEdges(StructureContext& ctx, int it)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    tvl_common& dw = ctx.common;
    // The final state of each surface: its latest line in tk(0..it), which the loop below does
    // not change.
    const SurfaceIndex finalStates(t.tk, 0, it);
    auto finalState = [&](int s) { return std::max(finalStates.latest(s), 0); };
    const bool debug = svc.debugOn();  // on or off for the whole loop
    for (int m = 1; m <= dw.ik; ++m) {
        g.gkh[m] = i16(finalState(dw.kh[m]));
        g.gkk[m] = i16(finalState(dw.kk[m]));
        g.gkp[m] = 0;
        const float tol = dw.bo[m] - dw.ho[m];
        if (std::fabs(tol) < kToleranceEpsilon) {
            dw.kv[m] = ctx.tvl.freedop_quality;
        } else {
            const NormResult q = svc.findquell(ctx.tvl.iso_oct, dw.p[m], dw.bo[m], dw.ho[m]);
            ctx.tvl.ios = i16(q.ierr);
            dw.kv[m] = i16(q.value);
        }
        g.gkves[m] = ffves(tol, dw.kv[m], ctx.tvl.optfl[1]);
        if (debug)
            svc.debug(TextLine() << " " << g.gkh[m] << " " << g.gkk[m] << " " << g.gkves[m] << " " << dw.p[m] << " "
                                 << tol << " " << dw.kv[m]);
    }
}

/// 11. The blank's dimensions must join all its vertices. Where the blank's graph allows it, one
/// breadth-first pass per start answers all its targets; otherwise each pair is searched.
void checkBlankJoinsItsVertices(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    com_ttr& t = ctx.ttr;
    com_tmr& g = ctx.tmr;
    ctx.tvl.ios = 0;
    ChainIncidence inc;
    inc.build(g, g.ngt1);
    ChainReach reach;
    reach.build(g, inc, g.ntt1);
    ButrimLabels kept;  // the searches from one start share its labelling
    for (int i = 0; i <= g.ntt1; ++i) {
        reach.from(i);
        // The targets 1 .. (the one before i): where all are surely joined, each would only
        // clear ios.
        const int last = i == 0 ? g.ntt1 : std::min<int>(g.ntt1, i - 1);
        if (last >= 1 && reach.joinsAll(1, last)) {
            ctx.tvl.ios = 0;
            continue;
        }
        for (int j = 1; j <= g.ntt1 && j != i; ++j) {
            ButrimResult r;
            r.ierr = reach.ierr(j);
            if (r.ierr < 0) r = butrim(ctx, inc, g.ntt1, i, j, kButrimFirstLength, &kept);
            ctx.tvl.ios = i16(r.ierr);
            if (r.ierr < 1) continue;
            svc.errout("W274", {MsgParam::I(t.nop[j]), MsgParam::I(t.tk[i]), MsgParam::I(t.tk[j])}, t.ttr[j], 5);
            if (r.ierr != kChainNotCompleted)
                svc.errout("T274", {MsgParam::I(t.nop[j]), MsgParam::I(t.tk[j])}, t.ttr[j], 5);
        }
    }
}

}  // namespace

std::size_t LabelLine::packedLength(std::string_view label, std::uint32_t& head)
{
    if (label.size() != 10) return 0;
    // The ten bytes as words, compared with blanks a word at a time (the bytes in the order of
    // the text from the low byte up, as they are in memory here).
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint32_t kBlanks = 0x20202020u;
    std::uint32_t middle = 0;
    std::uint16_t tail = 0;
    std::memcpy(&head, label.data(), 4);
    std::memcpy(&middle, label.data() + 4, 4);
    std::memcpy(&tail, label.data() + 8, 2);
    if (middle != kBlanks || tail != 0x2020u) return 0;
    // The first blank of the four: the lowest byte of head ^ blanks that is 0 (the bytes above
    // a 0 may show as 0 too, the lowest is always right).
    const std::uint32_t x = head ^ kBlanks;
    const std::uint32_t zero = (x - 0x01010101u) & ~x & 0x80808080u;
    const auto n = std::size_t(zero == 0 ? 4 : std::countr_zero(zero) / 8);
    // Blanks from there on.
    if (n < 4 && (head >> (8 * n)) != (kBlanks >> (8 * n))) return 0;
    return n;
}

bool LabelLine::holds(std::string_view line, std::string_view label) const
{
    std::uint32_t head = 0;
    const std::size_t n = packed_ ? packedLength(label, head) : 0;
    if (n == 0) return occursInLine(line, label);
    if (n > lastLength_) return false;
    // The last n of the last label's bytes against the label's n (the bytes from the low one up).
    const std::uint32_t mask = n == 4 ? ~0u : (1u << (8 * n)) - 1;
    return ((last_ >> (8 * (lastLength_ - n))) & mask) == (head & mask);
}

void LabelLine::put(std::string_view label)
{
    std::uint32_t head = 0;
    lastLength_ = packedLength(label, head);
    if (lastLength_ == 0) packed_ = false;
    last_ = head;
}

bool occursInLine(std::string_view line, std::string_view text)
{
    const std::size_t a = text.find_last_not_of(' ');
    if (a == std::string_view::npos || text.size() > line.size()) return line.find(text) != std::string_view::npos;
    // A match at q has text[0] at q and text[a] at q + a: only the places with both are compared
    // whole.
    const std::size_t n = text.size();
    const std::size_t places = line.size() - n + 1;  // the places a match may start at
    const char* l = line.data();
    std::size_t q = 0;
#if defined(__SSE2__)
    // Sixteen places at a time (the bytes read at q + a lie within the line: a < n).
    const __m128i head = _mm_set1_epi8(text[0]);
    const __m128i anchor = _mm_set1_epi8(text[a]);
    auto block = [&](std::size_t at) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + at + a));
        auto both = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, head), _mm_cmpeq_epi8(y, anchor))));
        for (; both != 0; both &= both - 1)
            if (std::memcmp(l + at + std::size_t(std::countr_zero(both)), text.data(), n) == 0) return true;
        return false;
    };
    for (; q + 16 <= places; q += 16)
        if (block(q)) return true;
    // The last places, where there are sixteen at all: the sixteen that end them (those looked at
    // already again with them).
    if (q < places && places >= 16) return block(places - 16);
#endif
    for (; q < places; ++q)
        if (l[q] == text[0] && l[q + a] == text[a] && std::memcmp(l + q, text.data(), n) == 0) return true;
    return false;
}

void optgk(StructureContext& ctx)
{
    StructureServices& svc = *ctx.svc;
    // 1-2. Debug header and listing.
    if (svc.debugOn()) svc.debug(" Weights of drawing dimensions, allowances and technological dimensions");
    if (ctx.tvl.prindan != 0) listTGraph(ctx);

    const int it = ctx.ttr.it;
    const int ngt = ctx.tmr.ngt;
    takeFirstOperation(ctx);        // 3-5
    tailsToVertices(ctx, it, ngt);  // 6

    // 7. Coordinates; from here on nl holds the tolerance kind of each T-graph edge.
    koorddet(ctx);
    koordprip(ctx);
    koordtec(ctx);
    for (long i = 0; i <= 4002; ++i) ctx.ttr.nl[i] = ctx.qpost.nlopt[i];

    weighTGraphEdges(ctx, it, ngt);   // 8
    addAllowanceEdges(ctx, it);       // 9
    addDrawingEdges(ctx, it);         // 10
    checkBlankJoinsItsVertices(ctx);  // 11
}

}  // namespace core
