// core/sketches/notcontour.cpp: surfaces on no contour and the not-contour file.
#include "core/sketches/notcontour.h"

#include <cstdlib>
#include <span>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/contour_files.h"
#include "core/sketches/machining.h"
#include "core/sketches/sketch_geometry.h"

namespace core {

namespace {

/// Working lists of the ordering.
constexpr long kOrderMax = 200;

long find_in(const auto& list, long n, std::int16_t v)
{
    for (long i = 1; i <= n; ++i)
        if (list[i] == v) return i;
    return 0;
}

}  // namespace

void notcontourgenerate_ctr_no_coord(SketchRun& s)
{
    sketchdefs& cd = s.cd;
    const long n = cd.ListTSize;
    if (n > kOrderMax) {
        errout(s.ctx, "E999");
        return;
    }
    std::vector<std::int32_t> keys(static_cast<std::size_t>(n));
    std::vector<std::int16_t> index(static_cast<std::size_t>(n));
    for (long i = 1; i <= n; ++i) {
        keys[static_cast<std::size_t>(i - 1)] = getconeindexvalue(static_cast<std::int32_t>(i), cd.surfListT[i]);
        index[static_cast<std::size_t>(i - 1)] = static_cast<std::int16_t>(i);
    }
    bublesort_index(keys, index, static_cast<int>(n));
    std::vector<std::int16_t> surf(static_cast<std::size_t>(n)), nop(static_cast<std::size_t>(n));
    for (long i = 1; i <= n; ++i) {
        surf[static_cast<std::size_t>(i - 1)] = cd.surfListT[index[static_cast<std::size_t>(i - 1)]];
        nop[static_cast<std::size_t>(i - 1)] = cd.nopListT[index[static_cast<std::size_t>(i - 1)]];
    }
    for (long i = 1; i <= n; ++i) {
        cd.surfListT[i] = surf[static_cast<std::size_t>(i - 1)];
        cd.nopListT[i] = nop[static_cast<std::size_t>(i - 1)];
        cd.surfSeq[i].sID = cd.surfListT[i];
    }
    cd.surfSeqSize = static_cast<std::int16_t>(n);
}

void makenotcontoursurfscoords(std::int16_t, std::int16_t dir, float coord, float& x1, float& y1, float& x2, float& y2)
{
    if (dir == 2) {
        x1 = x2 = kNoCoord;
        y1 = y2 = coord;
    } else if (dir == 1) {
        y1 = y2 = kNoCoord;
        x1 = x2 = coord;
    }
}

std::int16_t calctechoitempartnotcontoursurfs(SketchRun& s, const SurfSeqList& surfs, std::int16_t count,
                                              std::int16_t oper)
{
    static const std::string kText = cp866(" CONTOUR: Ошибка обработки внеконтурной поверхности:");
    std::int16_t result = 0;
    for (long i = 1; i <= count; ++i) {
        const long p = find_in(s.cd.surfListT, s.cd.ListTSize, surfs[i]);
        if (p == 0) {
            fatalmsg1(s.ctx, kText);
            continue;
        }
        if (std::abs(oper) >= s.cd.nopListT[p]) ++result;
    }
    return result;
}

std::int16_t check_xto_coat_items(SketchRun& s)
{
    std::int16_t k = 0;
    for (long i = 1; i <= s.cd.surfSeqSize; ++i)
        if (is_surf_xto_coating(s.ctx.common, s.cd.surfSeq[i].sID) > 0) ++k;
    return k;
}

bool detail_coord(const SketchRun& s, std::int16_t surf, float& coord)
{
    for (long i = 1; i < s.pr.detailsurfitsize; ++i)
        if (s.pr.detailsurfit_surf[i] == surf) {
            coord = s.cd.detailsurfit_coord[i];
            return true;
        }
    coord = kNoCoord;
    return false;
}

void writenotcontoursurfstofile(SketchRun& s, const ItemTable& items, std::int16_t n)
{
    RunContext& ctx = s.ctx;
    sketchdefs& cd = s.cd;
    const tvl_common& c = ctx.common;
    open_write_check(ctx, kUnitLtr, std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.LTR");
    auto line = [&](std::int16_t sid, std::int32_t dir, std::int16_t type, std::int16_t attr, float coord) {
        ctx.units.write_record(kUnitLtr,
                               ctr_segment_line(sid, dir, kNoContour, type, attr, 0, 0, coord, coord, coord, coord));
    };
    // Part portion.
    std::int16_t layers = 0;
    for (long i = 1; i <= n; ++i)
        if (is_surf_xto_coating(c, items[i].sID) > 0) ++layers;
    ctx.units.write_record(kUnitLtr, ctr_header_line(kNoCoord, kNoCoord, kDetailOper, n - layers));
    for (long i = 1; i <= n; ++i) {
        const std::int16_t sid = items[i].sID;
        if (is_surf_xto_coating(c, sid) > 0) continue;
        std::int16_t attr = attr_realSurf;
        if (issurfcone_cat(sid)) attr = addset(attr, attr_CONESIDE);
        float coord;
        detail_coord(s, sid, coord);
        line(sid, getdirbysurf(s.pr, sid), getsurftype(ctx, s.pr, sid), attr, coord);
    }
    // Operation portions, in the order of the absolute operation numbers.
    std::vector<std::int16_t> ops(static_cast<std::size_t>(cd.operationSeqSize));
    for (long i = 1; i <= cd.operationSeqSize; ++i) ops[static_cast<std::size_t>(i - 1)] = cd.operationSeq[i];
    bublesortabs(ops, static_cast<int>(ops.size()));
    std::vector<std::int16_t> coating(static_cast<std::size_t>(kLtrListMax + 1), 0);
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const std::int16_t op = ops[k];
        std::vector<std::int16_t> surfs;
        for (long j = 1; j <= cd.ListTSize; ++j) {
            if (cd.nopListT[j] > std::abs(op)) continue;
            const std::int16_t sj = cd.surfListT[j];
            if (is_surf_xto(c, sj) > 0) continue;
            if (sj <= 199 && is_surf_coating(c, static_cast<std::int16_t>(sj + 400)) > 0) {
                bool marked = false;
                for (long q = 1; q <= kLtrListMax; ++q)
                    if (coating[static_cast<std::size_t>(q)] == -(sj + 400)) marked = true;
                if (!marked) {
                    if (j > kLtrListMax) {
                        errout(ctx, "E999");
                        return;
                    }
                    coating[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(sj + 400);
                }
                continue;
            }
            if (static_cast<long>(surfs.size()) >= kLtrListMax) {
                errout(ctx, "E999");
                return;
            }
            surfs.push_back(sj);
        }
        ctx.units.write_record(kUnitLtr,
                               ctr_header_line(kNoCoord, kNoCoord, op, static_cast<std::int32_t>(surfs.size())));
        for (const std::int16_t sx : surfs) {
            std::int16_t attr = attr_realSurf;
            const bool layer = is_surf_coating(c, sx) > 0;
            if (k != 0 && getsurftype(ctx, s.pr, sx) != 4) {
                for (long m = 1; m <= cd.MachinigListSize; ++m) {
                    if (cd.nopMachinigList[m] != op) continue;
                    const std::int16_t ms = cd.surfMachinigList[m];
                    if (ms != sx && !(layer && ms == sx - 400)) continue;
                    long p = 0;
                    for (long q = 1; q <= kLtrListMax && p == 0; ++q)
                        if (coating[static_cast<std::size_t>(q)] == sx) p = q;
                    if (p != 0) {
                        coating[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(-sx);
                        continue;
                    }
                    attr = 25;
                    break;
                }
            }
            if (issurfcone_cat(sx)) attr = addset(attr, attr_CONESIDE);
            std::int16_t written = sx;
            if (layer) reconvertxtocoating(written);
            float coord;
            detail_coord(s, written, coord);
            line(written, getdirbysurf(s.pr, sx), getsurftype(ctx, s.pr, written), attr, coord);
        }
    }
    ctx.units.close(kUnitLtr);
}

}  // namespace core
