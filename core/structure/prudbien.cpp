// core/structure/prudbien.cpp: runout pairs of a chain and the ring chains of the drawing.
#include "core/structure/prudbien.h"

#include "core/base/fixed_text.h"
#include "core/structure/structure_services.h"

#include <cstdlib>

namespace core {

namespace {

// Length to which a chain's pair text is brought each time a term is added.
constexpr std::size_t kRunoutTextLen = 40;

// Shows the chain as it stands before pairs are taken out, because the caller runs it ahead of its
// search. The list is printed from entry 2, where that search also begins.
void debugChain(StructureContext& ctx, int n, int prkk, int iss, const ChainList& msu,
                const FixedArray<i16, 1, 400>& wtmr)
{
    StructureServices& svc = *ctx.svc;
    const com_ttr& t = ctx.ttr;
    const tvl_common& c = ctx.common;
    svc.debug(TextLine() << "UdBien PrKK:" << prkk << " ISS:" << iss << " nEQUOTION:" << n);
    auto list = [&](const char* head, auto get, int from, int to) {
        TextLine line;
        line << head;
        for (int i = from; i <= to; ++i) line << " " << long(get(i));
        svc.debug(line);
    };
    list(
        "UdBien MSU :", [&](int i) { return msu[i]; }, 2, iss);
    list(
        "UdBien WTMR:", [&](int i) { return wtmr[i]; }, 1, t.it);
    list(
        "UdBien Dirs:", [&](int i) { return c.dirs[i]; }, 1, c.il);
    list(
        "UdBien LK  :", [&](int i) { return c.lk[i]; }, 1, c.il);
    list(
        "UdBien NOP :", [&](int i) { return t.nop[i]; }, 1, t.it);
    list(
        "UdBien TH  :", [&](int i) { return t.th[i]; }, 1, t.it);
    list(
        "UdBien TK  :", [&](int i) { return t.tk[i]; }, 1, t.it);
}

}  // namespace

// Compares each entry from 2 on with the later ones of its operation. The scan stops at the first
// entry of another operation, so lines of one operation must stand next to each other in msu.
int udbienfromonechain(StructureContext& ctx, int n, int prkk, int& iss, ChainList& msu, FixedArray<i16, 1, 400>& wtmr)
{
    const com_ttr& t = ctx.ttr;
    tvl_common& c = ctx.common;
    if (ctx.svc->debugOn()) debugChain(ctx, n, prkk, iss, msu, wtmr);
    int removed = 0;
    // The directions are looked up per pair; a surface without a drawing-table entry keeps
    // the direction found before it in this chain.
    int d1 = -1, d2 = -1;
    int len = iss;  // entries still in the list (prkk not 0 removes entries)
    for (int i = 2; i <= len; ++i) {
        if (msu[i] == 0) break;
        const int m1 = std::abs(msu[i]);
        if (t.nop[m1] == t.nop[1]) break;
        for (int k = i + 1; k <= len; ++k) {
            if (msu[k] == 0) break;
            const int m2 = std::abs(msu[k]);
            if (t.nop[m2] != t.nop[m1]) break;
            if (t.th[m2] != t.th[m1]) continue;
            // The table is read to its end, so the last matching entry decides the direction.
            for (long e = 1; e <= c.il; ++e) {
                if (c.lk[e] == t.tk[m1]) d1 = c.dirs[e];
                if (c.lk[e] == t.tk[m2]) d2 = c.dirs[e];
            }
            if (d1 != d2) continue;
            if (prkk == 0) {
                wtmr[m2] = 0;
                wtmr[m1] = 0;
                std::string& text = c.wz_ud_bien[n];
                const std::string term = "[b" + std::to_string(m2) + ",b" + std::to_string(m1) + "]";
                text = fit(std::string(trimr(text)) + term, kRunoutTextLen);
                continue;
            }
            // The pair itself leaves the list (entries i and k), the rest closes up; the entry
            // that moves into place i is examined next.
            removed += 2;
            // With entries 2..5 holding 5, 7, 6, 9 and i=2, k=4, the list becomes 7, 9, 0, 0 and
            // len drops from 5 to 3.
            int w = i;
            for (int r = i + 1; r <= len; ++r)
                if (r != k) msu[w++] = msu[r];
            for (; w <= len; ++w) msu[w] = 0;
            len -= 2;
            // Offsets the loop's own increment, so place i is examined again with its new entry.
            --i;
            break;
        }
    }
    iss -= removed;
    return removed;
}

void dopcepi_detail_ring_for_bien(StructureContext& ctx)
{
    const com_ttr& t = ctx.ttr;
    com_bin& b = ctx.bin;
    int pos = 0;
    auto vertexOf = [&](int s) {
        for (int v = 1; v <= t.it; ++v)
            if (t.npov[v] == s && t.et[v] == 0) return v;
        // No line matches: the result is one past the last line.
        return t.it + 1;
    };
    for (int r = 1; r <= b.DET_RING; ++r) {
        const int a = vertexOf(b.kkh[r]);
        const int v = vertexOf(b.kkk[r]);
        ChainList list{"list"};
        int iss = 0;
        // Rings pass their number negated, here and to the pair search.
        make_cep(ctx, -r, a, v, list, iss, t.it);
        if (iss == 0)
            ctx.svc->errout(
                "T331", {MsgParam::I(t.npov[a]), MsgParam::I(t.et[a]), MsgParam::I(t.npov[v]), MsgParam::I(t.et[v])});
        // With prkk 1 the pairs leave the list itself, so wtmr is not changed and wz_ud_bien is
        // not indexed with the negative number.
        udbienfromonechain(ctx, -r, 1, iss, list, ctx.tmr02.wtmr);
        // Entry 1 is not stored; iss is already lowered by the removed pairs. Entries 2..4 of 3,
        // -5, 8 are stored as 3, -5, 8, -1.
        for (int k = 2; k <= iss; ++k) b.dopur[++pos] = list[k];
        b.dopur[++pos] = -1;
    }
}

}  // namespace core
