// core/structure/tmnnn_m.cpp: tolerance calculation of the dimension chains.
//
// Every chain with a positive closing tolerance scales the starting tolerances of its free
// links by a common factor; the link whose chains leave the smallest factor is fixed first, at
// its scaled tolerance rounded through the norm tables, until no free link is left.
#include "core/structure/tmnnn_m.h"

#include "core/base/datetime.h"
#include "core/base/run_context.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_literals.h"
#include "core/structure/row_scan.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

constexpr float kSumFloor = 1e-6f;
constexpr float kSearchBound = 9999999.0f;
constexpr float kFirstChoiceBound = 1e8f;
constexpr float kDefaultScale = 999.0f;
constexpr float kPresetChainScale = 10.0f;
constexpr float kCloseRatio = 0.999f;
constexpr float kLowerRatio = 0.95f;
constexpr float kThird = 0.33333334f;
constexpr float kLambdaTerm = 0.183f;
constexpr int nimax = 1;  // nimax, shown in the debug listing
constexpr std::size_t kLinkText = 33;
/// The length of a runout's name (getbienname).
constexpr std::size_t kNameRoom = 4;

std::uint32_t bitsOf(float x)
{
    std::uint32_t u = 0;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

bool isZero(float x) { return eqreal(x, 0.0f); }

/// forEachInRow over a row of the chain matrix, sixteen entries compared at a time and only the
/// nonzero ones visited (a chain has few links among its 400 places): f(j, tmr(k, j)) for every
/// j in 1..n with tmr(k, j) != 0, in ascending j. Entries beyond the row stop the run as there.
template <class M, class F>
void forEachLink(const M& m, long k, int n, F&& f)
{
    if (n < 1) return;
    const int inside = n < M::row_length ? n : int(M::row_length);
    const std::int16_t* row = m.row(k);
    int b = 0;
#if defined(__SSE2__)
    // Sixteen entries at a time; the last sixteen of the row too when `inside` ends within them
    // (the entries beyond it masked off).
    const __m128i zero = _mm_setzero_si128();
    auto chunk = [&](int at, unsigned mask) {
        const __m128i lo = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), zero);
        const __m128i hi = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at + 8)), zero);
        unsigned nonzero = ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(lo, hi))) & mask;
        while (nonzero != 0) {
            const int e = at + std::countr_zero(nonzero);
            f(e + 1, int(row[e]));
            nonzero &= nonzero - 1;
        }
    };
    // Thirty-two entries that are all zero are passed over at once.
    auto allZero32 = [&](int at) {
        const auto* p = reinterpret_cast<const __m128i*>(row + at);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                         _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) == 0xFFFF;
    };
    // Sixty-four at once first (a chain has few links among its 400 places), then thirty-two.
    auto allZero64 = [&](int at) {
        const auto* p = reinterpret_cast<const __m128i*>(row + at);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                                                      _mm_or_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3))),
                                         _mm_or_si128(_mm_or_si128(_mm_loadu_si128(p + 4), _mm_loadu_si128(p + 5)),
                                                      _mm_or_si128(_mm_loadu_si128(p + 6), _mm_loadu_si128(p + 7))));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) == 0xFFFF;
    };
    for (; b + 64 <= inside; b += 64) {
        if (allZero64(b)) continue;
        for (int h = b; h < b + 64; h += 32) {
            if (allZero32(h)) continue;
            chunk(h, 0xFFFFu);
            chunk(h + 16, 0xFFFFu);
        }
    }
    for (; b + 32 <= inside; b += 32) {
        if (allZero32(b)) continue;
        chunk(b, 0xFFFFu);
        chunk(b + 16, 0xFFFFu);
    }
    for (; b + 16 <= inside; b += 16) chunk(b, 0xFFFFu);
    if (b < inside && b + 16 <= int(M::row_length)) {
        chunk(b, (1u << (inside - b)) - 1u);
        b = inside;
    }
#endif
    for (; b < inside; ++b)
        if (row[b] != 0) f(b + 1, int(row[b]));
    for (int j = inside + 1; j <= n; ++j)
        if (m(k, j) != 0) f(j, int(m(k, j)));
}

/// forEachLink over row k of the chain matrix, columns 1..n: from the rows loadtmr kept where
/// they are the matrix's rows 1..n (see loadedChainRows), else from the matrix.
template <class F>
void forEachLoadedLink(const StructureContext& ctx, long k, int n, F&& f)
{
    if (const HeldChainRows* loaded = loadedChainRows(ctx, n); loaded && k >= 1 && k <= n) {
        for (std::size_t e = loaded->begin(std::size_t(k)); e < loaded->end(std::size_t(k)); ++e)
            f(int(loaded->columns[e]), int(loaded->coefs[e]));
        return;
    }
    forEachLink(ctx.tmr03.tmr, k, n, f);
}

/// The kind gettmri gives the closing link of every chain 1..it (0 a drawing dimension, 1 an
/// allowance), from one pass over the two pair lists: the first pair of the drawing dimensions'
/// list `iv` naming a chain wins over one of the allowances' `vd`. -1 for a chain no pair names,
/// and for every chain when a count passes its list: those are left to gettmri itself, which
/// reports them. Valid while the lists and their counts do not change.
std::vector<std::int8_t> closingKinds(const StructureContext& ctx, int it)
{
    const com_ttr& t = ctx.ttr;
    std::vector<std::int8_t> kinds(std::size_t(std::max(it, 0)) + 1, -1);
    constexpr long kPairs = decltype(com_ttr::iv)::size() / 2;
    static_assert(decltype(com_ttr::vd)::size() / 2 == kPairs);
    if (ctx.common.ik > kPairs || t.iz > kPairs) return kinds;
    auto take = [&](const auto& list, long n, std::int8_t kind) {
        for (long k = 1; k <= n; ++k) {
            const int chain = list[2 * k - 1];
            if (chain >= 1 && chain <= it && kinds[std::size_t(chain)] < 0) kinds[std::size_t(chain)] = kind;
        }
    };
    take(t.iv, ctx.common.ik, 0);
    take(t.vd, t.iz, 1);
    return kinds;
}

int linksOf(const StructureContext& ctx, int k)
{
    int n = 0;
    forEachLink(ctx.tmr03.tmr, k, ctx.ttr.it, [&](int, int) { ++n; });
    return n;
}

}  // namespace

float down_total_pogr(const StructureContext& ctx) { return 1.0f - ctx.tvl.pogr / 100.0f; }
float up_total_pogr(const StructureContext& ctx) { return 1.0f + ctx.tvl.pogr / 100.0f; }

void tdnn01(StructureContext& ctx, FixedArray<r32, 1, 400>& lam, int k, const ChainLinks* links)
{
    const auto& w = ctx.wrk2105;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    int n = 0, only = 0;
    auto link = [&](int j) {
        const float t = ctx.area.texdop[j];
        a += std::fabs(t);
        b += t * t;
        c += (t * w.lami[j]) * (t * w.lami[j]);
        ++n;
        only = j;
    };
    if (links)
        for (const int j : links->ofChain[std::size_t(k)]) link(j);
    else
        for (int j = 1; j <= ctx.ttr.it; ++j)
            if (ctx.tmr03.tmr(k, j) != 0) link(j);
    if (n == 0) {
        ctx.svc->fatalmsg1(" TMNNN_M: Не найден ни один компонент для уравнения!");
        ctx.svc->errout("E999");
        lam[k] = kLinkLambda;  // the run goes on only with the error stop switched off
        return;
    }
    if (n == 1) {
        lam[k] = w.lami[only];
        return;
    }
    a = std::max(a, kSumFloor);
    b = std::max(b, kSumFloor);
    c = std::max(c, kSumFloor);
    lam[k] = (3.0f * std::sqrt(c) - std::sqrt(b)) * kLambdaTerm / a + kThird;
}

float get_gauss_sum_via_tmr_bo_ho(const StructureContext& ctx, int n, int k, const FixedArray<r32, 1, 8000>& a11,
                                  const FixedArray<r32, 1, 8000>& a12)
{
    float s = 0.0f, a = 0.0f, b = 0.0f;
    int links = 0;
    forEachLoadedLink(ctx, k, n, [&](int j, int c) {
        const float t = std::fabs((a11[j] - a12[j]) * float(c));
        s += (kLinkLambda * t) * (kLinkLambda * t);
        a += t;
        b += t * t;
        ++links;
    });
    if (links == 0 || a <= 0.0f) return 0.0f;  // nothing to sum (the formula would divide by 0)
    const float lambda = links == 1 ? kLinkLambda : (3.0f * std::sqrt(s) - std::sqrt(b)) * kLambdaTerm / a + kThird;
    return std::sqrt(s) / lambda;
}

ChainLinks chainLinks(const StructureContext& ctx)
{
    const int it = std::max<int>(ctx.ttr.it, 0);
    const auto n = std::size_t(it);
    ChainLinks cl;
    LinkLists& rows = cl.ofChain;
    LinkLists& cols = cl.ofDim;
    // Row by row, as the matrix lies in memory; both lists come out ascending.
    rows.start.assign(n + 2, 0);
    // Written in place: before each row there is room for a whole row of links.
    std::size_t count = 0;
    if (const HeldChainRows* loaded = loadedChainRows(ctx, it)) {
        // The rows as loadtmr wrote them, kept by it: no scan of the matrix.
        for (int k = 1; k <= it; ++k) rows.start[std::size_t(k)] = int(loaded->begin(std::size_t(k)));
        rows.items.assign(loaded->columns.begin(), loaded->columns.end());
        rows.coef = loaded->coefs;
        count = rows.items.size();
    } else {
        for (int k = 1; k <= it; ++k) {
            if (rows.items.size() < count + n) {
                const std::size_t size = std::max(2 * rows.items.size(), count + 8 * n);
                rows.items.resize(size);
                rows.coef.resize(size);
            }
            rows.start[std::size_t(k)] = int(count);
            int* items = rows.items.data();
            i16* coef = rows.coef.data();
            forEachLink(ctx.tmr03.tmr, k, it, [&](int j, int c) {
                items[count] = j;
                coef[count] = i16(c);
                ++count;
            });
        }
    }
    rows.items.resize(count);
    rows.coef.resize(count);
    rows.start[n + 1] = int(rows.items.size());
    // The columns: counted, then filled in chain order.
    cols.start.assign(n + 2, 0);
    for (const int j : rows.items) ++cols.start[std::size_t(j) + 1];
    cols.start[1] = 0;
    for (std::size_t j = 1; j <= n; ++j) cols.start[j + 1] += cols.start[j];
    cols.items.resize(rows.items.size());
    cols.coef.resize(rows.items.size());
    std::vector<int> fill(cols.start.begin(), cols.start.end());
    for (int k = 1; k <= it; ++k) {
        const auto js = rows[std::size_t(k)];
        const auto cs = rows.coefs(std::size_t(k));
        for (std::size_t m = 0; m < js.size(); ++m) {
            const int at = fill[std::size_t(js[m])]++;
            cols.items[std::size_t(at)] = k;
            cols.coef[std::size_t(at)] = cs[m];
        }
    }
    return cl;
}

namespace {

/// Whether chain k (closing tolerance z > 0) has a free link, and then the factor by which its
/// free links may be scaled so that it closes exactly.
struct ChainScale {
    bool hasFree = false;
    float v = 0.0f;
};

ChainScale chainScale(const StructureContext& ctx, const ChainLinks& links, int k, float z)
{
    const auto& w = ctx.wrk2105;
    const auto& ar = ctx.area;
    float l = 0.0f, o = 0.0f, g = 0.0f, m = 0.0f;
    bool hasFree = false;
    const auto js = links.ofChain[std::size_t(k)];
    const auto cs = links.ofChain.coefs(std::size_t(k));
    for (std::size_t n = 0; n < js.size(); ++n) {
        const int j = js[n];
        const int c = cs[n];
        const float t = std::fabs(float(c) * ar.texdop[j]);
        const float q = (t * w.lami[j]) * (t * w.lami[j]);
        l += q;
        o += t;
        if (!isZero(w.lamn[j])) {
            g += q;
            m += t;
        } else if (!isZero(t)) {
            hasFree = true;
        }
    }
    if (!hasFree) return {};
    const float h = (z * w.lams[k]) * (z * w.lams[k]);
    if (g > h) g = kCloseRatio * h;
    const float v = eqreal(w.lams[k], kMaxMinChain) ? (z - m) / (o - m) : std::sqrt((h - g) / (l - g));
    return {true, v};
}

/// The scale factor of dimension j: the smallest factor of its chains with a positive closing
/// tolerance (the later of equal ones), 999 when none is below the search bound.
void dimScale(StructureContext& ctx, const ChainLinks& links, int j)
{
    auto& w = ctx.wrk2105;
    const auto& ar = ctx.area;
    w.kpr[j] = kDefaultScale;
    float running = kSearchBound;
    for (int k : links.ofDim[std::size_t(j)]) {
        if (!(ar.zamdop[k] > 0.0f)) continue;
        if (w.kprcep[k] <= running) {
            running = w.kprcep[k];
            w.kpr[j] = running;
        }
    }
}

}  // namespace

int tdnn02(StructureContext& ctx, int& kmin, const ChainLinks* links)
{
    ChainLinks own;
    if (links == nullptr) {
        own = chainLinks(ctx);
        links = &own;
    }
    auto& w = ctx.wrk2105;
    const auto& ar = ctx.area;
    const int it = ctx.ttr.it;
    kmin = 0;
    float best = kSearchBound;
    bool anyFree = false;
    for (int k = 1; k <= it; ++k) {
        const float z = ar.zamdop[k];
        if (!(z > 0.0f)) continue;
        const ChainScale r = chainScale(ctx, *links, k, z);
        if (!r.hasFree) continue;
        anyFree = true;
        w.kprcep[k] = r.v;
        if (r.v < best) {
            best = r.v;
            kmin = k;
        }
    }
    if (!anyFree) return 1;
    if (kmin == 0) {
        ctx.svc->errout("E412", {MsgParam::C("DOPL")});
        return 1;  // no usable factor: nothing can be chosen (the run goes on only in test mode)
    }
    for (int j = 1; j <= it; ++j) dimScale(ctx, *links, j);
    return 0;
}

void SmallestFirst::reset(std::size_t n)
{
    heap_.clear();
    heap_.reserve(n);
    at_.assign(n, -1);
    key_.assign(n, 0.0f);
}

void SmallestFirst::put(std::size_t at, int k)
{
    heap_[at] = k;
    at_[std::size_t(k)] = int(at);
}

void SmallestFirst::up(std::size_t at)
{
    const int k = heap_[at];
    while (at > 0) {
        const std::size_t parent = (at - 1) / 2;
        if (!before(k, heap_[parent])) break;
        put(at, heap_[parent]);
        at = parent;
    }
    put(at, k);
}

void SmallestFirst::down(std::size_t at)
{
    const int k = heap_[at];
    const std::size_t size = heap_.size();
    for (;;) {
        std::size_t child = 2 * at + 1;
        if (child >= size) break;
        if (child + 1 < size && before(heap_[child + 1], heap_[child])) ++child;
        if (!before(heap_[child], k)) break;
        put(at, heap_[child]);
        at = child;
    }
    put(at, k);
}

void SmallestFirst::insert(int k, float key)
{
    key_[std::size_t(k)] = key;
    heap_.push_back(k);
    up(heap_.size() - 1);
}

void SmallestFirst::erase(int k)
{
    const auto at = std::size_t(at_[std::size_t(k)]);
    at_[std::size_t(k)] = -1;
    const int last = heap_.back();
    heap_.pop_back();
    if (at == heap_.size()) return;
    put(at, last);
    up(at);
    down(std::size_t(at_[std::size_t(last)]));
}

void ScaleSearch::sumChain(int k)
{
    auto& w = ctx_.wrk2105;
    const auto K = std::size_t(k);
    const float z = ctx_.area.zamdop[k];
    ChainScale r;
    if (z > 0.0f) r = chainScale(ctx_, links_, k, z);
    if (free_[K]) {
        --freeChains_;
        if (order_.contains(k)) order_.erase(k);
    }
    free_[K] = r.hasFree ? 1 : 0;
    factor_[K] = r.v;
    if (r.hasFree) {
        ++freeChains_;
        if (r.v < kSearchBound) order_.insert(k, r.v);
    }
    // kprcep as a whole pass leaves it: the factor of a free chain, the preset value otherwise.
    const float kprcep = r.hasFree ? r.v : kPresetChainScale;
    if (bitsOf(kprcep) == bitsOf(w.kprcep[k])) return;
    w.kprcep[k] = kprcep;
    for (const int j : links_.ofChain[K])
        if (!dirtyDim_[std::size_t(j)]) {
            dirtyDim_[std::size_t(j)] = 1;
            dirtyDims_.push_back(j);
        }
}

void ScaleSearch::changed(int j)
{
    if (!started_) return;
    for (const int k : links_.ofDim[std::size_t(j)])
        if (!dirtyChain_[std::size_t(k)]) {
            dirtyChain_[std::size_t(k)] = 1;
            dirtyChains_.push_back(k);
        }
}

int ScaleSearch::next(int& kmin)
{
    const int it = std::max<int>(ctx_.ttr.it, 0);
    const auto n = std::size_t(it) + 1;
    if (!started_) {
        // The first search: every chain summed from the preset factors.
        started_ = true;
        ctx_.wrk2105.kprcep.fill(kPresetChainScale);
        free_.assign(n, 0);
        factor_.assign(n, 0.0f);
        dirtyChain_.assign(n, 0);
        dirtyDim_.assign(n, 0);
        order_.reset(n);
        for (int k = 1; k <= it; ++k) sumChain(k);
        for (int j = 1; j <= it; ++j)
            if (!dirtyDim_[std::size_t(j)]) {
                dirtyDim_[std::size_t(j)] = 1;
                dirtyDims_.push_back(j);
            }
    } else {
        for (const int k : dirtyChains_) {
            dirtyChain_[std::size_t(k)] = 0;
            sumChain(k);
        }
        dirtyChains_.clear();
    }
    kmin = 0;
    retaken_.clear();
    if (freeChains_ == 0) return 1;
    if (order_.empty()) {
        ctx_.svc->errout("E412", {MsgParam::C("DOPL")});
        return 1;
    }
    kmin = order_.top();
    for (const int j : dirtyDims_) {
        dirtyDim_[std::size_t(j)] = 0;
        dimScale(ctx_, links_, j);
    }
    retaken_.swap(dirtyDims_);
    return 0;
}

void tdnn03(StructureContext& ctx, int kmin, int i, const ChainLinks* links)
{
    auto& w = ctx.wrk2105;
    auto& ar = ctx.area;
    const auto& t = ctx.ttr;
    const auto& o = ctx.tvl;
    const int isme = o.iso_oct == 1 ? 17 : 11;
    const int kon = isme;
    const int lenCep = links ? int(links->ofChain[std::size_t(kmin)].size()) : linksOf(ctx, kmin);
    const float atmr = ar.texdop[i];
    const float tr = w.kpr[i] <= o.zkpr ? w.kpr[i] * atmr : o.zkpr * atmr;
    float trl = 0.0f, trg = 0.0f;
    const int nci = std::max(t.kt[i] - isme, 4);
    const std::string label = dimLabel(ctx, i);
    if (o.prinbien == 1) {
        neabien(tr, trl, trg);
    } else {
        const float f = std::fabs(t.tcoff[i]);
        const float size = f * std::fabs(ar.texnom[i]);
        if (lenCep == 1) {
            trg = tr;
            trl = kLowerRatio * tr;
        } else if (o.aproxdop != 1) {
            trg = tr;
            const NormResult q = ctx.svc->findquell(o.iso_oct, size, trg, 0.0f);
            const NormResult d = ctx.svc->finddop(o.iso_oct, int(q.value), size, t.nl[i]);
            if (q.value >= 12) trg = d.value;
            trl = kLowerRatio * trg;
        } else {
            int last = 0;
            bool failed = false;
            for (int grade = nci; grade <= kon; ++grade) {
                const NormResult d = ctx.svc->finddop_warning(o.iso_oct, grade, size, t.nl[i]);
                if (d.ierr != 0) {
                    // Any failed lookup ends the walk as an error naming the lookup's failure:
                    // a zero tolerance is never passed on with only a warning.
                    ctx.svc->errout("E411", {MsgParam::C(label), MsgParam::I(grade), MsgParam::R(size),
                                             MsgParam::C(ctx.svc->lookupMessage())});
                    failed = true;
                    break;
                }
                trg = f > 0.0f ? d.value / f : d.value;
                last = grade;
                if (trg > tr) break;
                trl = trg;
            }
            if (nci > kon) {
                trg = tr;  // no grade to walk: the scaled tolerance stands
            } else if (failed) {
                // Only with the error stop switched off: keep the last standard tolerance
                // reached, else the scaled one.
                trg = trl > 0.0f ? trl : tr;
            } else if (last == kon) {
                ctx.svc->errout("W413", {MsgParam::C(label), MsgParam::R(trl)});
                trg *= 999.0f;
            } else if (last == nci) {
                ctx.svc->errout("W414", {MsgParam::C(label), MsgParam::I(nci), MsgParam::R(trg)});
                // Even the finest grade is wider than the chain leaves: tightening the dimension
                // to it holds nothing and only makes a roughing cut a finishing one (a rough
                // diameter at IT4 because the bar's own spread exceeds a given largest
                // allowance). The grade the technology gives stays, and the chain's messages
                // (W421 with the tolerances that cannot be held, W397 for an allowance, K414
                // where the drawing dimension is out of reach) say by how much.
                ar.texdop[i] = std::fabs(atmr);
                w.lamn[i] = float(i);
                if (ctx.svc->debugOn())
                    ctx.svc->debug(TextLine()
                                   << " TDNN03 " << label << " KMIN=" << kmin << " TR=" << tr << " kept " << atmr);
                return;
            }
        }
    }
    if (isZero(trl)) trl = trg;
    if (up_total_pogr(ctx) * tr < trg) trg = trl;
    ar.texdop[i] = std::fabs(trg);
    w.lamn[i] = float(i);
    if (ctx.svc->debugOn())
        ctx.svc->debug(TextLine() << " TDNN03 " << label << " KMIN=" << kmin << " TR=" << tr << " TRL=" << trl
                                  << " TRG=" << trg);
}

void biensharing(StructureContext& ctx, int i)
{
    const auto& t = ctx.ttr;
    auto& ar = ctx.area;
    auto& image = ctx.wrk2105.lamnimage;
    int r = 1;
    while (r <= t.it && t.nop[r] != t.nop[i]) ++r;
    for (; r <= t.it && t.nop[r] == t.nop[i]; ++r) {
        if (t.th[r] != t.th[i]) continue;
        if (image[r] != 0 && ar.texdop[r] >= ar.texdop[i]) {
            ar.texdop[r] = ar.texdop[i];
            image[r] = 0;
        } else if (ar.texdop[r] <= ar.texdop[i]) {
            ar.texdop[i] = ar.texdop[r];
        }
    }
}

void tdnn05(StructureContext& ctx, const ChainLinks* links)
{
    auto& ar = ctx.area;
    const auto& w = ctx.wrk2105;
    const int it = ctx.ttr.it;
    // The text of a chain, at most kLinkText characters (no more are ever kept), and room for
    // a whole name past them.
    char text[kLinkText + kNameRoom];
    std::size_t len = 0;
    auto trimText = [&] {
        while (len > 0 && text[len - 1] == ' ') --len;
    };
    // The links' names, each made once for the call, without their trailing blanks: the trim
    // after a name takes them off again, whether the name was cut or not.
    struct Name {
        std::array<char, kNameRoom> text{};
        std::uint8_t size = 0;
        bool made = false;
    };
    std::vector<Name> names(std::size_t(std::max(it, 0)) + 1);
    auto nameOf = [&](int j) -> const Name& {
        Name& n = names[std::size_t(j)];
        if (!n.made) {
            const std::string b = getbienname(j);
            std::size_t size = kNameRoom;
            if (b.size() >= kNameRoom)
                std::memcpy(n.text.data(), b.data(), kNameRoom);  // a name has four characters
            else
                size = b.copy(n.text.data(), b.size());
            while (size > 0 && n.text[size - 1] == ' ') --size;
            n.size = std::uint8_t(size);
            n.made = true;
        }
        return n;
    };
    // The kind of every chain's closing link, found once for the call (no list changes here).
    const std::vector<std::int8_t> kinds = closingKinds(ctx, it);
    for (int k = 1; k <= it; ++k) {
        ar.zamdop[k] = std::fabs(ar.zamdop[k]);
        std::int16_t kind = kinds[std::size_t(k)];
        if (kind < 0) gettmri(ctx.run, std::int16_t(k), kind);
        if (kind != 1) continue;
        float s = 0.0f, a = 0.0f, tmax = -1.0f;
        int jmax = 0;
        // The names joined by "+", cut to 33 characters: what trimming, appending and fitting the
        // text at every link leaves (fit pads with the blanks the next trim takes off again).
        len = 0;
        auto link = [&](int j, int c) {
            const float t = std::fabs(float(c) * ar.texdop[j]);
            s += (t * w.lami[j]) * (t * w.lami[j]);
            a += t;
            if (t > tmax) {
                tmax = t;
                jmax = j;
            }
            trimText();
            if (len == kLinkText) return;  // the "+" and the name are cut off again
            text[len++] = '+';
            const Name& name = nameOf(j);
            std::memcpy(text + len, name.text.data(), kNameRoom);  // what passes kLinkText is cut off
            len = std::min(len + name.size, kLinkText);
        };
        forEachLinkOf(links, ctx.tmr03.tmr, k, it, link);
        trimText();
        if (len > 0) text[0] = '<';
        if (len < kLinkText) text[len++] = '>';
        // ":" and the text, padded to 40.
        std::string& wz = ctx.common.a11_wz[k];
        wz.assign(40, ' ');
        wz[0] = ':';
        std::memcpy(wz.data() + 1, text, len);
        if (eqreal(w.lams[k], kMaxMinChain) || jmax == 0) {
            ar.zamdop[k] = a;
            continue;
        }
        ar.zamdop[k] = std::sqrt(s) / w.lams[k];
        if (ar.zamdop[k] > a) {
            const float v = (tmax * w.lami[jmax]) * (tmax * w.lami[jmax]);
            if (v >= s) s = v;
            ar.zamdop[k] = tmax + std::sqrt(s - v) / w.lams[k];
            if (ar.zamdop[k] > a) ar.zamdop[k] = a;
        }
        if (ctx.svc->debugOn())
            ctx.svc->debug(TextLine() << " TDNN05 chain " << k << " S=" << s << " A=" << a << " Z=" << ar.zamdop[k]);
    }
}

void tdnn04_print(StructureContext& ctx, const char* head)
{
    if (!ctx.svc->debugOn()) return;
    const int it = ctx.ttr.it;
    ctx.svc->debug(TextLine() << " TDNN04 " << head);
    for (int k = 1; k <= it; ++k) {
        TextLine line;
        line << " " << k << ":";
        for (int j = 1; j <= it; ++j) line << " " << int(ctx.tmr03.tmr(k, j));
        line << "  Z=" << ctx.area.zamdop[k];
        ctx.svc->debug(line);
    }
    TextLine dop, nom;
    dop << " TEXDOP";
    nom << " TEXNOM";
    for (int j = 1; j <= it; ++j) {
        dop << " " << ctx.area.texdop[j];
        nom << " " << ctx.area.texnom[j];
    }
    ctx.svc->debug(dop);
    ctx.svc->debug(nom);
}

void tmnnn(StructureContext& ctx)
{
    auto& w = ctx.wrk2105;
    auto& ar = ctx.area;
    auto& o = ctx.tvl;
    auto& mod = ctx.mod;
    const int it = ctx.ttr.it;
    const bool runoutPass = o.prinbien == 1;
    if (it > kMaxChainLinks) bounds_failure("chains of the tolerance calculation", it, 0, kMaxChainLinks);

    // 3. Set-up.
    // Every link text blank again: a fill sets the texts made so far and leaves the others
    // unmade (they read as the fill's value), so the texts no chain reaches are never made.
    ctx.common.a11_wz.fill(blanks(40));
    if (o.pogr < 0.1f) o.pogr = 0.1f;
    if (o.zkpr < 1.0f) o.zkpr = 1.0f;
    mod.ngauss = 0;
    int npass = 1;
    w.lami.fill(kLinkLambda);
    // The chain matrix stays as it is through the whole calculation: its links are listed once.
    const ChainLinks links = chainLinks(ctx);
    for (int k = 1; k <= it; ++k) {
        const int n = int(links.ofChain[std::size_t(k)].size());
        if (n < o.lgauss) {
            w.lams[k] = kMaxMinChain;
        } else {
            tdnn01(ctx, w.lams, k, &links);
            mod.ngauss = std::int16_t(n);
        }
    }
    tdnn04_print(ctx, "start");

    // 4. Marking.
    w.lamn.fill(0.0f);
    // Which chains have a closing tolerance (the marking changes none).
    std::vector<char> closes(std::size_t(std::max(it, 0)) + 1, 0);
    for (int k = 1; k <= it; ++k) closes[std::size_t(k)] = !isZero(ar.zamdop[k]);
    for (int i = 1; i <= it; ++i) {
        float sum = 0.0f;
        // A chain without dimension i adds a zero, unless its tolerance is not a number.
        if (std::isfinite(ar.texdop[i])) {
            const auto ks = links.ofDim[std::size_t(i)];
            const auto cs = links.ofDim.coefs(std::size_t(i));
            for (std::size_t m = 0; m < ks.size(); ++m)
                if (closes[std::size_t(ks[m])]) sum += std::fabs(float(cs[m]) * ar.texdop[i]);
        } else {
            for (int k = 1; k <= it; ++k)
                if (!isZero(ar.zamdop[k])) sum += std::fabs(float(ctx.tmr03.tmr(k, i)) * ar.texdop[i]);
        }
        if (sum < 1e-6f) w.lamn[i] = kUnconstrained;
        if (ar.texnom[i] < 0.0f) w.lamn[i] = kGiven;
    }
    tdnn06(ctx, 0, &links);

    // 6. Choice loop: one dimension per pass.
    bool distributed = false;
    // One choice changes the tolerance and state of few dimensions: each search sums again only
    // their chains. Every change between two searches is named to it below.
    ScaleSearch scales(ctx, links);
    std::vector<float> before;  // the tolerances before a choice of the runout pass
    // The free dimensions (state zero) whose scale factor is below the bound of the first choice,
    // smallest factor (then number) first: the one a scan of the free ones in ascending order
    // would choose.
    // What keeps it valid: `kpr` changes only in the searches, which name the dimensions they
    // took again (retaken); a dimension only ever leaves the free ones, when a choice gives it a
    // state that is not zero, and nothing else in the loop changes a state.
    SmallestFirst choice;
    choice.reset(std::size_t(std::max(it, 0)) + 1);
    std::vector<char> isFree(std::size_t(std::max(it, 0)) + 1, 0);
    int freeCount = 0;
    for (int i = 1; i <= it; ++i)
        if (isZero(w.lamn[i])) {
            isFree[std::size_t(i)] = 1;
            ++freeCount;
        }
    for (int guard = 0; guard <= it; ++guard) {
        int kmin = 0;
        if (scales.next(kmin) == 1) break;
        for (const int j : scales.retaken()) {
            if (!isFree[std::size_t(j)]) continue;
            if (choice.contains(j)) choice.erase(j);
            if (w.kpr[j] < kFirstChoiceBound) choice.insert(j, w.kpr[j]);
        }
        if (runoutPass)
            for (int i = 1; i <= it; ++i)
                w.lamnimage[i] = (isZero(w.lamn[i]) || eqreal(w.lamn[i], kUnconstrained)) ? 1 : 0;
        const int inmin = choice.empty() ? 0 : choice.top();
        if (inmin == 0) {
            ctx.svc->fatalmsg1(" TMNNN_M: Не найден INMIN!");
            ctx.svc->errout("E999");
            break;
        }
        if (runoutPass) before.assign(ar.texdop.data(), ar.texdop.data() + it);
        tdnn03(ctx, kmin, inmin, &links);
        scales.changed(inmin);
        if (runoutPass) {
            for (int i = 1; i <= it; ++i)
                if (w.lamnimage[i] != 0 && eqreal(w.lamn[i], float(i))) biensharing(ctx, i);
            // The sharing moves tolerances of other runouts of the operation as well.
            for (int i = 1; i <= it; ++i)
                if (bitsOf(ar.texdop[i]) != bitsOf(before[std::size_t(i - 1)])) scales.changed(i);
        }
        // Only the chosen dimension's state changed (tdnn03 gives it one that is not zero).
        if (!isZero(w.lamn[inmin])) {
            isFree[std::size_t(inmin)] = 0;
            choice.erase(inmin);
            --freeCount;
        }
        if (freeCount == 0) {
            distributed = true;
            break;
        }
    }
    if (distributed) {
        tdnn06(ctx, 999, &links);
        // 8. Closing coefficients after the choice (debug listing only).
        for (int k = 1; k <= it; ++k) {
            if (eqreal(w.lams[k], kMaxMinChain))
                w.lamn[k] = kMaxMinChain;
            else
                tdnn01(ctx, w.lamn, k, &links);
            if (std::fabs((w.lams[k] - w.lamn[k]) / w.lams[k]) * 100.0f > o.pogr) ++npass;
        }
    }

    // 9. Allowance tolerances and link lists (the matrix is still the one listed above).
    tdnn05(ctx, &links);

    // 10. Report and debug.
    if (ctx.common.prinrez != 0) {
        if (mod.ngauss < o.lgauss)
            ctx.svc->report(3, 9996, {});
        else if (o.lgauss >= 2)
            ctx.svc->report(3, 9998, {FmtValue(std::int32_t{o.lgauss})});
        else
            ctx.svc->report(3, 9994, {});
    }
    if (ctx.svc->debugOn()) {
        tdnn04_print(ctx, "end");
        ctx.svc->debug(TextLine() << " passes " << npass);
        ctx.svc->debug("LGAUSS NIMAX   POGR");
        ctx.svc->debug(TextLine() << " " << int(o.lgauss) << " " << nimax << " " << o.pogr);
    }
}

}  // namespace core
