// core/structure/prrascep.cpp: chain equations and the rows handed from prcepi to loadtmr.
//
// The rows stay in memory between the two calls: nothing but loadtmr ever read them, and
// going through a file in the temporary folder cost a write and a read of 808 bytes per chain
// in every direction. Each row is kept whole, 400 coefficients, as the record was.
#include "core/structure/prrascep.h"

#include "core/base/fixed_text.h"
#include "core/structure/cntrlchains.h"
#include "core/structure/prudbien.h"
#include "core/structure/row_scan.h"
#include "core/structure/structure_services.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

constexpr int kPairLimit = 3500;
constexpr int kRingChainLimit = 100;
constexpr int kLinkLimit = 8000;
constexpr int kVertexLimit = 401;  ///< vertices of lg and kg

void internalError(StructureContext& ctx, const char* text)
{
    ctx.svc->fatalmsg1(text);
    ctx.svc->errout("E999");
}

struct Link {
    float value = 0.0f;
    bool allowance = false;
    bool ring = false;
};

/// to[k] = -from[k] for k in 0..n-1 (from and to are the same or do not overlap).
void negatedCopy(const i16* from, int n, i16* to)
{
    int k = 0;
#if defined(__SSE2__)
    // Thirty-two at a time: the rows are 400 wide and copied once per chain.
    const __m128i zero = _mm_setzero_si128();
    for (; k + 32 <= n; k += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k + 8));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k + 16));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k + 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_sub_epi16(zero, a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 8), _mm_sub_epi16(zero, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 16), _mm_sub_epi16(zero, c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 24), _mm_sub_epi16(zero, d));
    }
#endif
    for (; k < n; ++k) to[k] = i16(-from[k]);
}

/// Keeps the row wtmr(1..kTmrRecordWidth) of the chain just found as its entries other than 0.
/// The search cleared wtmr(1..cleared) before it marked the links of the path there, msu(2..iss)
/// (each once: a path takes a link once), and udbienfromonechain only clears some of them: within
/// 1..cleared only those links can hold a coefficient, so they are kept in the order of the path.
/// Beyond, wtmr keeps what it held before: that part is scanned whole.
void keepRow(HeldChainRows& rows, const FixedArray<i16, 1, 400>& wtmr, const ChainList& msu, int iss, int cleared)
{
    const i16* w = wtmr.data();  // w[j - 1] is wtmr(j)
    for (int k = 2; k <= iss; ++k)
        if (const int j = msu[k]; j >= 1 && j <= cleared && w[j - 1] != 0) {
            rows.columns.push_back(i16(j));
            rows.coefs.push_back(w[j - 1]);
        }
    for (int j = nextNonZero(w, cleared + 1, kTmrRecordWidth); j <= kTmrRecordWidth;
         j = nextNonZero(w, j + 1, kTmrRecordWidth)) {
        rows.columns.push_back(i16(j));
        rows.coefs.push_back(w[j - 1]);
    }
    rows.ends.push_back(std::int32_t(rows.columns.size()));
}

/// Writes kept row r of `held` into `row`, the chain matrix's row (its entries 1..it: 0 but for
/// the kept entries within them, negated where `negate`). Where `loaded` is given, the row as
/// written is appended to it: the columns within 1..it, ascending, each once, with their entries
/// in `row`. Its columns and coefs are written in place from `filled` on (they have room for
/// every kept entry), and `filled` passes them; only its ends grow here.
void loadRow(i16* row, int it, const HeldChainRows& held, std::size_t r, bool negate, HeldChainRows* loaded,
             std::size_t& filled)
{
    std::fill_n(row, it, i16(0));
    i16* const columns = loaded ? loaded->columns.data() + filled : nullptr;
    std::size_t n = 0;
    for (std::size_t e = held.begin(r); e < held.end(r); ++e)
        if (const int j = held.columns[e]; j <= it) {
            row[j - 1] = negate ? i16(-held.coefs[e]) : held.coefs[e];
            if (loaded) columns[n++] = i16(j);
        }
    if (!loaded) return;
    if (n > 1) std::sort(columns, columns + n);
    i16* const coefs = loaded->coefs.data() + filled;
    std::size_t m = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (m == 0 || columns[k] != columns[m - 1]) {
            columns[m] = columns[k];
            coefs[m++] = row[columns[k] - 1];
        }
    filled += m;
    loaded->ends.push_back(std::int32_t(filled));
}

}  // namespace

void prcepi(StructureContext& ctx)
{
    com_ttr& t = ctx.ttr;
    tvl_common& dw = ctx.common;
    com_bin& bin = ctx.bin;
    eq_tmr02& e2 = ctx.tmr02;
    const int it = t.it;
    const int ik = dw.ik;
    const int nz = t.iz;
    const bool runoutPass = ctx.tvl.prinbien == 1;

    // 1-2. Clear the bookkeeping, then the tree of technological dimensions. The square is
    // cleared a row at a time; a vertex count beyond the matrix stops the run at the first entry
    // outside it, as a clearing entry by entry would.
    const int nv = it + 1;
    if (nv > kVertexLimit) eq_tmr04::check(1, kVertexLimit + 1);
    for (int a = 1; a <= nv; ++a) e2.znakkznom[a] = 0;
    e2.kg.clear(nv);
    ctx.tmr04.clearLg(nv);
    if (it + ik + nz > kLinkLimit) bounds_failure("chain links", it + ik + nz, 1, kLinkLimit);
    std::vector<Link> links(std::size_t(it + ik + nz) + 1);
    {
        std::vector<eq_tmr04::LgEntry> tree;
        tree.reserve(2 * std::size_t(std::max(it, 0)));
        for (int i = 1; i <= it; ++i) {
            tree.push_back({t.th1[i], t.tk1[i], i16(i)});
            tree.push_back({t.tk1[i], t.th1[i], i16(i)});
        }
        ctx.tmr04.setLgAll(tree);
    }
    // 3-4. Closing links: signed values and the pair matrix.
    for (int j = 1; j <= ik; ++j) {
        dw.p[j] = std::fabs(dw.p[j]);
        if (t.kh1[j] > t.kk1[j]) dw.p[j] = -dw.p[j];
        links[std::size_t(it + j)].value = dw.p[j];
        e2.kg.set(t.kh1[j], t.kk1[j], i16(j));
    }
    for (int j = 1; j <= nz; ++j) {
        if (t.zhet[j] > t.zket[j]) t.zt[j] = -t.zt[j];
        Link& l = links[std::size_t(it + ik + j)];
        l.value = t.zt[j];
        l.allowance = true;
        e2.kg.set(t.zhet[j], t.zket[j], i16(ik + j));
        if (runoutPass)
            for (long m = 1; m <= dw.il && !l.ring; ++m) l.ring = dw.lk[m] == t.zk[j] && dw.vl[m] == -1;
    }
    // 5. Ring chains of the drawing (runout pass).
    int ringChains = 0, fill = 0;
    if (runoutPass) {
        if (bin.DET_RING > 0) dopcepi_detail_ring_for_bien(ctx);
        ringChains = bin.DET_RING;
        for (int marks = 0; marks < bin.DET_RING;)
            if (bin.dopur[++fill] == -1) ++marks;
    }

    // 6. One chain per closing link, in the order of its vertex pair.
    HeldChainRows& rows = ctx.tmr_rows;
    rows.clear();
    ctx.tmr_rows_held = true;
    ctx.tmr_loaded_held = false;
    int n = 0, nIv = 0, nVd = 0;
    const int nk = ik + nz + 1;
    ChainList& msu = ctx.wrk16.msu;
    // Each search starts from msu all 0 and wtmr(1..it) cleared (it is at most 400 here, see
    // below); the searches clear only what the one before wrote.
    ChainSearches searches;
    const int cleared = std::clamp(it, 0, kTmrRecordWidth);
    // The pairs of a row in ascending order: the entries of kg other than 0 in rows 1..nk,
    // columns 1..inside (those a call left outside the square cleared in step 1 too); a pair
    // count beyond the matrix stops the run after the row's pairs inside it, as an
    // entry-by-entry scan would.
    const int inside = std::min(nk, kVertexLimit);
    for (int a = 1; a <= nk; ++a) {
        // The next pair of row a after column b, or inside + 1 (row a checked).
        auto next = [&](int b) { return e2.kg.nextNonZero(a, b + 1, inside); };
        for (int b = next(0); b <= inside; b = next(b)) {
            ++n;
            int iss = 0;
            searches.search(ctx, a, b, msu, iss, it);
            // it is at most 400 here (a larger count stopped the run at the clearing above).
            if (it >= 1) std::copy_n(e2.wtmr.data(), it, &ctx.tmr03.tmr_no_ud_bien(n, 1));
            if (iss == 0)
                ctx.svc->errout("T331", {MsgParam::I(t.npov[a]), MsgParam::I(t.et[a]), MsgParam::I(t.npov[b]),
                                         MsgParam::I(t.et[b])});
            if (runoutPass) udbienfromonechain(ctx, n, 0, iss, msu, e2.wtmr);
            const int closing = msu[1];
            Link& link = links[std::size_t(closing)];
            e2.znakkznom[n] = i16(std::signbit(link.value) ? -1 : 1);
            if (!link.allowance) {
                if (++nIv > kPairLimit) {
                    internalError(ctx, " PRRASCEP: Ошибка - переполнение VD(IVDs)!");
                    nIv = kPairLimit;
                } else {
                    t.iv[2 * nIv - 1] = i16(n);
                    t.iv[2 * nIv] = i16(closing);
                }
            } else {
                if (++nVd > kPairLimit) {
                    internalError(ctx, " PRRASCEP: Ошибка - переполнение VD(IVDs)!");
                    nVd = kPairLimit;
                } else {
                    t.vd[2 * nVd - 1] = i16(n);
                    t.vd[2 * nVd] = i16(closing);
                }
                if (link.ring) {
                    link.ring = false;
                    if (++ringChains > kRingChainLimit) bounds_failure("ring chains", ringChains, 1, kRingChainLimit);
                    bin.kkk[ringChains] = 0;
                    bin.kkh[ringChains] = iss >= 2 ? t.ttr[std::abs(msu[iss])] : 0;
                    for (int k = 2; k <= iss; ++k) bin.dopur[++fill] = msu[k];
                    bin.dopur[++fill] = -1;
                }
            }
            // wtmr is left as it is: every search clears it before it writes the next row.
            keepRow(rows, e2.wtmr, msu, iss, cleared);
        }
        if (nk > kVertexLimit) PairMatrix::check(a, kVertexLimit + 1);
    }
    if (runoutPass) bin.DET_K_wZ = i16(ringChains);
    // 7. Allowance values return to their magnitudes.
    for (int j = 1; j <= nz; ++j) t.zt[j] = std::fabs(t.zt[j]);
}

void loadtmr(StructureContext& ctx)
{
    const int it = ctx.ttr.it;
    auto& tmr = ctx.tmr03.tmr;
    // Rows 1..it as far as prcepi found chains; without rows of a prcepi (none ran since the
    // last load) nothing is loaded and the matrix keeps its rows. Every row whose closing link
    // is not negative is negated (a row not loaded as well), in the same pass as the load.
    const HeldChainRows& rows = ctx.tmr_rows;
    const int chains = ctx.tmr_rows_held ? static_cast<int>(rows.rows()) : 0;
    // Row by row through the row's first element (it is at most 400 after a prcepi: a larger
    // count stops the run there; otherwise the bounds check stops it at the first entry).
    if (it > kTmrRecordWidth) (void)tmr(1, kTmrRecordWidth + 1);
    // Where every row comes from prcepi, the rows written are kept as their entries as well, for
    // chainLinks (see tmr_loaded).
    HeldChainRows& loaded = ctx.tmr_loaded;
    loaded.clear();
    ctx.tmr_loaded_held = false;
    const bool whole = chains >= it;
    // The loaded rows are written in place: they hold no more entries than the kept rows.
    std::size_t filled = 0;
    if (whole) {
        loaded.columns.resize(rows.columns.size());
        loaded.coefs.resize(rows.columns.size());
    }
    for (int i = 1; i <= it; ++i) {
        const bool negate = ctx.tmr02.znakkznom[i] >= 0;
        i16* dst = &tmr(i, 1);
        if (i <= chains)
            loadRow(dst, it, rows, std::size_t(i), negate, whole ? &loaded : nullptr, filled);
        else if (negate)
            negatedCopy(dst, it, dst);
    }
    if (whole) {
        loaded.columns.resize(filled);
        loaded.coefs.resize(filled);
        ctx.tmr_loaded_it = std::max(it, 0);
        ctx.tmr_loaded_held = true;
    }
    // Loaded once: a second load without a prcepi between keeps the matrix.
    ctx.tmr_rows.clear();
    ctx.tmr_rows_held = false;
}

}  // namespace core
