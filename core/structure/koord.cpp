// core/structure/koord.cpp: coordinates of the finished part, of the earlier states and of the
// T-graph vertices.
#include "core/structure/koord.h"

#include "core/structure/structure_services.h"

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
    for (int b = t.it; b >= 1; --b) {
        if (t.z[b] <= kAllowanceEpsilon) continue;
        const int s = t.tk[b];
        bool walked = false;
        for (int r = t.ndetcoord + 1; r <= a && !walked; ++r) walked = t.npov[r] == s;
        if (walked) continue;
        for (int g = b; g >= 1;) {
            ++a;
            t.npov[a] = i16(s);
            int h = a - 1;
            while (h >= 1 && t.npov[h] != s) --h;
            if (h < 1) {
                svc.errout("T141", {MsgParam::I(s), MsgParam::I(t.nop[b]), MsgParam::I(ctx.tvl.direction)}, t.ttr[b],
                           5);
                t.ntechcoord = i16(a);  // no state to walk back from: the records end here
                return;
            }
            t.et[a] = i16(t.et[h] + 1);
            if (ctx.tvl.prinbien != 1) {
                if (inList(c.zl, c.il, s)) {
                    t.x[a] = t.x[h] - t.z[g];
                } else if (inList(c.zs, c.is, s)) {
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
            int next = g - 1;
            while (next >= 1 && !(t.z[next] > kAllowanceEpsilon && t.tk[next] == s)) --next;
            g = next;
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
    std::vector<char> taken(std::size_t(t.it) + 1, 0);
    for (int r = 1; r <= t.ntechcoord; ++r)
        for (int i = t.it; i >= 0; --i)
            if (!taken[std::size_t(i)] && t.tk[i] == t.npov[r]) {
                ctx.ttr04.pt[i] = t.x[r];
                taken[std::size_t(i)] = 1;
                break;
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
