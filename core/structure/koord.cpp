// core/structure/koord.cpp: coordinates of the finished part, of the earlier states and of the
// T-graph vertices.
#include "core/structure/koord.h"

#include "core/structure/structure_services.h"

#include <algorithm>
#include <vector>

namespace core {

namespace {

bool inList(const auto& list, int n, int s)
{
    for (long i = 1; i <= n; ++i)
        if (list[i] == s) return true;
    return false;
}

}  // namespace

void koorddet(StructureContext& ctx)
{
    com_ttr& t = ctx.ttr;
    tvl_common& c = ctx.common;
    t.ndetcoord = 0;
    t.npov[1] = c.kh[1];
    t.x[1] = 0.0f;
    t.et[1] = 0;
    for (int n = 1; n <= c.ik; ++n) {
        t.npov[n + 1] = c.kk[n];
        t.et[n + 1] = 0;
        if (c.kh[n] == c.kh[1]) {
            t.x[n + 1] = c.p[n];
            continue;
        }
        int j = 1;
        while (j < n && c.kk[j] != c.kh[n]) ++j;
        if (j < n) {
            t.x[n + 1] = t.x[j + 1] + c.p[n];
        } else {
            // Marked at the dimension's line of the drawing table (`tkrline`), not at its read
            // index `tkr`, which from the second direction on names another dimension's row.
            ctx.svc->errout("K261", {MsgParam::I(c.kh[n]), MsgParam::I(c.kk[n])}, c.tkrline[n], c.kcol[1]);
            t.x[n + 1] = 0.0f;
        }
    }
    t.ndetcoord = i16(c.ik + 1);
}

void koordprip(StructureContext& ctx)
{
    com_ttr& t = ctx.ttr;
    tvl_common& c = ctx.common;
    StructureServices& svc = *ctx.svc;
    int a = t.ndetcoord;
    t.iz = 0;
    // Indexed by surface, for this call only: the last record of each surface (records are only
    // appended here, so it is the largest record number below the next one), whether this call
    // has walked it, and per line the next lower line with an allowance on the same surface.
    int lo = 0, hi = 0;
    bool any = false;
    auto widen = [&](int v) {
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (int r = 1; r <= t.ndetcoord; ++r) widen(t.npov[r]);
    for (int b = 1; b <= t.it; ++b) widen(t.tk[b]);
    const auto slots = std::size_t(any ? hi - lo + 1 : 0);
    auto slot = [&](int v) { return std::size_t(v - lo); };
    std::vector<int> lastRecord(slots, 0), lastLine(slots, 0);
    std::vector<char> walked(slots, 0);
    for (int r = 1; r <= t.ndetcoord; ++r) lastRecord[slot(t.npov[r])] = r;
    std::vector<int> lowerLine(std::size_t(std::max<int>(t.it, 0)) + 1, 0);
    for (int g = 1; g <= t.it; ++g) {
        int& last = lastLine[slot(t.tk[g])];
        lowerLine[std::size_t(g)] = last;
        if (t.z[g] > kAllowanceEpsilon) last = g;
    }
    // The side of each surface of the slots (1: in zl, 2: in zs, 3: in neither, 0: not known
    // yet), made at the first walk that asks (the lists do not change here).
    // (A list count beyond its array is asked surface by surface, so that the bounds check
    // stops the run where the scan of that list would.)
    std::vector<char> sideOf;
    const bool listsInside = c.il <= decltype(c.zl)::hi && c.is <= decltype(c.zs)::hi;
    auto sideOfSurface = [&](int s) {
        if (!listsInside) return inList(c.zl, c.il, s) ? 1 : inList(c.zs, c.is, s) ? 2 : 3;
        if (sideOf.empty()) {
            sideOf.assign(slots, 3);
            auto mark = [&](const auto& list, long n, char side) {
                for (long i = n; i >= 1; --i)
                    if (const int v = list[i]; v >= lo && v <= hi) sideOf[slot(v)] = side;
            };
            mark(c.zs, c.is, 2);
            mark(c.zl, c.il, 1);  // a surface in both lists lies in zl
        }
        return int(sideOf[slot(s)]);
    };
    for (int b = t.it; b >= 1; --b) {
        if (t.z[b] <= kAllowanceEpsilon) continue;
        const int s = t.tk[b];
        if (walked[slot(s)]) continue;
        walked[slot(s)] = 1;
        // The side of the surface, asked once per walk (the lists do not change here).
        int side = 0;  // 1: in zl, 2: in zs, 3: in neither
        for (int g = b; g >= 1;) {
            ++a;
            t.npov[a] = i16(s);
            const int h = lastRecord[slot(s)];
            if (h < 1) {
                svc.errout("T141", {MsgParam::I(s), MsgParam::I(t.nop[b]), MsgParam::I(ctx.tvl.direction)}, t.ttr[b],
                           5);
                t.ntechcoord = i16(a);  // no state to walk back from: the records end here
                return;
            }
            lastRecord[slot(s)] = a;
            t.et[a] = i16(t.et[h] + 1);
            if (ctx.tvl.prinbien != 1) {
                if (side == 0) side = sideOfSurface(s);
                if (side == 1) {
                    t.x[a] = t.x[h] - t.z[g];
                } else if (side == 2) {
                    t.x[a] = t.x[h] + t.z[g];
                } else {
                    svc.errout("K012", {MsgParam::I(s)});
                    t.ntechcoord = i16(a);
                    return;
                }
            }
            ++t.iz;
            t.zh[t.iz] = i16(s);
            t.zk[t.iz] = i16(s);
            ctx.ttr03.zke[t.iz] = t.et[a];
            ctx.ttr03.zhe[t.iz] = i16(t.et[a] - 1);
            t.zt[t.iz] = t.z[g];
            g = lowerLine[std::size_t(g)];
        }
    }
    t.ntechcoord = i16(a);
    if (t.ntechcoord != t.it + 1) {
        int found = 0;
        auto isVertexSurface = [&](int s) {
            for (int i = 0; i <= t.it - 1; ++i)
                if (t.tk[i] == s) return true;
            return false;
        };
        for (int j = 1; j <= c.ik && found == 0; ++j) {
            if (!isVertexSurface(c.kk[j]))
                found = c.kk[j];
            else if (!isVertexSurface(c.kh[j]))
                found = c.kh[j];
        }
        const bool stagePlan = ctx.params.norlith_vx_cmd_set_by_gui == 4 && ctx.plan.addbases <= 1;
        svc.errout(stagePlan ? "T263" : "T262", {MsgParam::I(found)});
    }
}

void koordtec(StructureContext& ctx)
{
    com_ttr& t = ctx.ttr;
    // Each record takes the latest vertex of its surface not taken yet: per surface its vertices
    // from the latest down, and how many of them are taken.
    if (t.it >= 0) {
        int lo = t.tk[0], hi = t.tk[0];
        for (int i = 1; i <= t.it; ++i) {
            lo = std::min<int>(lo, t.tk[i]);
            hi = std::max<int>(hi, t.tk[i]);
        }
        const auto slots = std::size_t(hi - lo + 1);
        std::vector<int> start(slots + 1, 0);
        for (int i = 0; i <= t.it; ++i) ++start[std::size_t(t.tk[i] - lo) + 1];
        for (std::size_t v = 1; v <= slots; ++v) start[v] += start[v - 1];
        std::vector<int> next(start.begin(), start.end() - 1), vertices(std::size_t(t.it) + 1);
        for (int i = t.it; i >= 0; --i) vertices[std::size_t(next[std::size_t(t.tk[i] - lo)]++)] = i;
        std::copy(start.begin(), start.end() - 1, next.begin());  // the next free one per surface
        for (int r = 1; r <= t.ntechcoord; ++r) {
            const int s = t.npov[r];
            if (s < lo || s > hi) continue;
            const auto v = std::size_t(s - lo);
            if (next[v] == start[v + 1]) continue;  // every vertex of the surface is taken
            ctx.ttr04.pt[vertices[std::size_t(next[v]++)]] = t.x[r];
        }
    }
    StructureServices& svc = *ctx.svc;
    if (svc.debugOn()) {
        svc.debug(" Coordinate records: surface, stage, coordinate, record");
        for (int r = 1; r <= t.ntechcoord; ++r)
            svc.debug(TextLine() << " " << t.npov[r] << " " << t.et[r] << " " << t.x[r] << " " << r);
        svc.debug(TextLine() << " Root " << t.tk[0] << " " << ctx.ttr04.pt[0]);
        for (int i = 1; i <= t.it; ++i)
            svc.debug(TextLine() << " " << t.nop[i] << " " << t.tk[i] << " " << t.z[i] << " " << ctx.ttr04.pt[i]);
    }
}

float getteccoordviaoperandsurf(const StructureContext& ctx, int op, int surf)
{
    const com_ttr& t = ctx.ttr;
    float result = kCoordNotFound;
    for (int i = 0; i <= t.it; ++i) {
        const int opi = t.nop[i == 0 ? 1 : i];
        if (opi > op) break;
        if (t.tk[i] == surf) result = ctx.ttr04.pt[i];
    }
    return result;
}

}  // namespace core
