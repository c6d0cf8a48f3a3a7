// core/sketches/sketch_tables.cpp: the sketch item tables.
#include "core/sketches/sketch_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/errout_m.h"
#include "core/base/fixed_text.h"
#include "core/base/formatted_io.h"
#include "core/base/run_context.h"
#include "core/base/sets.h"
#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_geometry.h"
#include "core/sketches/sketch_items.h"
#include "core/sketches/notcontour.h"

namespace core {

std::string fit_text(std::string_view text, std::size_t n)
{
    std::string t(text.substr(0, std::min(text.size(), n)));
    t.resize(n, ' ');
    return t;
}

namespace {

/// Appends a value to a 1-based list when absent; the run stops at the list's capacity.
template <class List>
void add_unique(RunContext& ctx, List& list, std::int16_t& size, std::int16_t v, long cap, const char*)
{
    for (long i = 1; i <= size; ++i)
        if (list[i] == v) return;
    if (size >= cap) {
        errout(ctx, "E999");
        return;
    }
    list[++size] = v;
}

}  // namespace

void savedetailcoord(SketchRun& s, Ipsfort& dbf)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    tvl_preread& pr = s.pr;
    const tvl_common& c = ctx.common;
    const std::int16_t ik = c.ik;
    const std::int16_t start = pr.detailsurfitsize;
    cd.detailsurfitbegin = start;
    // The grade of the tolerance of each drawing dimension, in table units; the stage plan
    // reads it as the finished part's grade of the dimension's end surface.
    // The run's engine is asked through the run's lookups: the same answers, from the size-row
    // queries prepared for its loads, without the engine's setup of each query (the table's slot
    // found by name, the conditions matched with an index).
    finddbf_state* run = &dbf == &ctx.tables.dbf ? &ctx.tables : nullptr;
    auto grade = [&](long i) {
        std::int16_t err = 0, q = 0;
        const float t = std::fabs(ctx.ttr.tcoff[i]);
        if (run != nullptr)
            findquell(*run, err, ctx.tvl.iso_oct, c.p[i] * t, c.bo[i] * t, c.ho[i] * t, q);
        else
            findquell(dbf, err, ctx.tvl.iso_oct, c.p[i] * t, c.bo[i] * t, c.ho[i] * t, q);
        return q;
    };
    for (long i = 1; i <= ik; ++i) {
        pr.detailsurfit_surf[start + i] = c.kk[i];
        pr.detailsurfit_kind[start + i] = c.mzls[i];
        pr.detailsurfit_it[start + i] = grade(i);
    }
    pr.detailsurfit_surf[start] = c.kh[1];
    pr.detailsurfit_it[start] = ik >= 1 ? pr.detailsurfit_it[start + 1] : std::int16_t{0};
    pr.detailsurfit_kind[start] = c.rootsurftype[std::clamp<long>(c.currentdirection, 0, 9)];
    for (long i = 1; i <= ik + 1; ++i) cd.detailsurfit_coord[start - 1 + i] = ctx.ttr.x[i];
    pr.detailsurfitsize = static_cast<std::int16_t>(start + ik + 1);
    const std::int16_t d = ++cd.surfListDir;
    if (d > kDirections) {
        --cd.surfListDir;
        return;
    }
    // The kind of each surface of the direction: that of its first item among the direction's
    // items start..detailsurfitsize-1, by an index of those items made here once (they are all
    // written above and none changes in the loop below): the items sorted by surface, a
    // surface's items in their order (so its first item comes first).
    struct Item {
        std::int16_t surf, kind;
    };
    std::vector<Item> bySurface;
    bySurface.reserve(static_cast<std::size_t>(std::max<long>(pr.detailsurfitsize - start, 0)));
    for (long k = start; k < pr.detailsurfitsize; ++k)
        bySurface.push_back({pr.detailsurfit_surf[k], pr.detailsurfit_kind[k]});
    const auto bySurf = [](const Item& a, const Item& b) { return a.surf < b.surf; };
    std::stable_sort(bySurface.begin(), bySurface.end(), bySurf);
    for (long i = 1; i <= ik + 1; ++i) {
        const std::int16_t surf = ctx.ttr.npov[i];
        const float x = ctx.ttr.x[i];
        pr.surflistxy(i, d) = surf;
        pr.surfcoordxy(i, d) = x;
        const auto found = std::lower_bound(bySurface.begin(), bySurface.end(), Item{surf, 0}, bySurf);
        cd.surfTypeXY(i, d) = found != bySurface.end() && found->surf == surf ? found->kind : std::int16_t{0};
        cd.MAXpointXY[d] = std::max(cd.MAXpointXY[d], x);
    }
    cd.surfListIKXY[d] = static_cast<std::int16_t>(ik + 1);
    for (long i = 2; i <= ik + 1; ++i) {
        cd.minsurfacelength = std::min(cd.minsurfacelength, ctx.ttr.x[i]);
        cd.maxsurfacelength = std::max(cd.maxsurfacelength, ctx.ttr.x[i]);
    }
}

namespace {

/// Whether surfListT[1..ListTSize] holds a and b, through the index `surfListTSeen` (see
/// sketchdefs), brought up to the list first.
void list_t_holds_both(sketchdefs& cd, std::int16_t a, std::int16_t b, bool& hasA, bool& hasB)
{
    const long n = cd.ListTSize;
    if (n > 0) static_cast<void>(cd.surfListT[n]);  // the last entry looked at is inside the list's bounds
    auto& seen = cd.surfListTSeen;
    if (seen.empty() || cd.surfListTIndexed > n) {
        seen.assign(65536 / 64, 0);
        cd.surfListTIndexed = 0;
    }
    for (long i = cd.surfListTIndexed + 1; i <= n; ++i) {
        const auto v = static_cast<std::uint16_t>(cd.surfListT[i]);
        seen[v >> 6] |= std::uint64_t{1} << (v & 63);
    }
    cd.surfListTIndexed = static_cast<std::int16_t>(std::max<long>(n, 0));
    auto has = [&](std::int16_t s) {
        const auto v = static_cast<std::uint16_t>(s);
        return ((seen[v >> 6] >> (v & 63)) & 1) != 0;
    };
    hasA = has(a);
    hasB = has(b);
}

}  // namespace

bool technological_items_read(const SketchRun& s) { return s.opt.contour.dim_make != 0 || s.ctx.common.debug_prn != 0; }

void savetechnologicaldata_i(SketchRun& s, const TechDimension& d, bool makeItem)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    const std::int16_t kind = getdimtypecode(d.type_letter);
    // Both surfaces looked for in one pass; the end surface is also there when it is the start
    // surface just added.
    bool hasNr = false, hasKr = false;
    list_t_holds_both(cd, d.nr, d.kr, hasNr, hasKr);
    auto add = [&](std::int16_t surf) {
        if (cd.ListTSize >= kListTMax) {
            errout(ctx, "E999");
            return false;
        }
        ++cd.ListTSize;
        cd.surfListT[cd.ListTSize] = surf;
        cd.nopListT[cd.ListTSize] = d.oper;
        return true;
    };
    const bool nrAdded = !hasNr && add(d.nr);
    if (!hasKr && !(nrAdded && d.kr == d.nr)) add(d.kr);
    const std::int16_t o = d.negate ? static_cast<std::int16_t>(-d.oper) : d.oper;
    add_unique(ctx, cd.operationSeq, cd.operationSeqSize, o, kOperationMax, "operationSeq");
    if (cd.dimtechnologyseqsize + cd.dimtechnologyseqskipped >= kDimTechMax) {
        errout(ctx, "E999");
        return;
    }
    if (!makeItem) {
        ++cd.dimtechnologyseqskipped;
        return;
    }
    // Every field of the item is set here, the texts in their own storage (no item made and
    // moved in, no text made per field).
    Tdim_item& it = cd.dimtechnologyseq[++cd.dimtechnologyseqsize];
    it.dKTOper = o;
    it.dType = kind;
    it.CoordDir = d.dir;
    assign_fit(it.dName, d.name, 6);
    it.Znak = 0;
    it.NR = d.nr;
    it.KR = d.kr;
    it.rdNom = d.nominal;
    assign_fit(it.dNOM, d.nom_text, 12);
    assign_fit(it.dBO, d.bo_text, 10);
    assign_fit(it.dHO, d.ho_text, 10);
    assign_fit(it.dIT, d.it_text, 2);
    assign_fit(it.zmin, d.zmin_text, 12);
    it.dX = it.dy = kNotGivenMetric;
    it.line1 = it.line2 = it.measure = SketchLine{};
    assign_fit(it.fn_CAD, d.cad_file, 100);
    it.METRIX = checkmetrixvalue(d.metric_text);
    it.absMetrix = kNoCoord;
    it.dimPREFIXED = 0;
    it.seqNo = d.seqno;
    it.tableRow = d.row;
}

TtpBien load_calculated_ttp_bien(const RunContext& ctx, long n)
{
    TtpBien b;
    b.base = ctx.bien.arrttpbien_base[n];
    if (b.base != kNoBienBase) b.value = ctx.bien.arrttpbien_value[n];
    return b;
}

void printdumptechnologicaldata(SketchRun& s)
{
    RunContext& ctx = s.ctx;
    if (ctx.common.debug_prn == 0) return;
    const sketchdefs& cd = s.cd;
    const int u = ctx.filesys.udbg;
    // Each number appended after its separator (no text made per pair).
    auto number = [](std::string& line, char separator, long v) {
        line += separator;
        line += std::to_string(v);
    };
    std::string line = " operationSeq:";
    for (long i = 1; i <= cd.operationSeqSize; ++i) number(line, ' ', cd.operationSeq[i]);
    ctx.units.write_record(u, line);
    line = " surfListT/nopListT:";
    for (long i = 1; i <= cd.ListTSize; ++i) {
        number(line, ' ', cd.surfListT[i]);
        number(line, '/', cd.nopListT[i]);
    }
    ctx.units.write_record(u, line);
    line = " machining (surf/base/oper):";
    for (long i = 1; i <= cd.MachinigListSize; ++i) {
        number(line, ' ', cd.surfMachinigList[i]);
        number(line, '/', cd.surfMachinigListNR[i]);
        number(line, '/', cd.nopMachinigList[i]);
    }
    ctx.units.write_record(u, line);
    for (long i = 1; i <= cd.dimtechnologyseqsize; ++i) {
        const Tdim_item& it = cd.dimtechnologyseq[i];
        char buf[160];
        std::snprintf(buf, sizeof buf, " %6d %5d %3d %-6s %5d %5d %10.3f %5d %5d", it.dKTOper, it.dType, it.CoordDir,
                      it.dName.c_str(), it.NR, it.KR, it.rdNom, it.seqNo, it.tableRow);
        ctx.units.write_record(u, buf);
    }
}

}  // namespace core
