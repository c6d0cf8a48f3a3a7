// core/input/vertkh_m.cpp: connectivity of the drawing graph of one direction.
#include "core/input/vertkh_m.h"

#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/finddbf.h"
#include "core/input/input_readers.h"
#include "core/input/test_k_t.h"
#include "core/results/prchema_dot.h"
#include "core/structure/ffvert.h"
#include "core/structure/structure_blocks.h"

namespace core {
namespace {

constexpr int kDrawingGraphMode = 1;

std::string directionDigit(std::int16_t d) { return std::string(1, static_cast<char>('0' + d)); }

/// `order` as a permutation of 1..n: the walk's entries first (each once), then the
/// dimensions the walk did not reach, in file order.
std::vector<std::int16_t> completeOrder(const std::vector<std::int16_t>& walk, std::int16_t reached, long n)
{
    std::vector<std::int16_t> order;
    std::vector<bool> taken(static_cast<std::size_t>(n) + 1, false);
    for (long i = 0; i < reached; ++i) {
        const std::int16_t k = walk[static_cast<std::size_t>(i)];
        if (k >= 1 && k <= n && !taken[static_cast<std::size_t>(k)]) {
            taken[static_cast<std::size_t>(k)] = true;
            order.push_back(k);
        }
    }
    for (long k = 1; k <= n; ++k) {
        if (!taken[static_cast<std::size_t>(k)]) order.push_back(static_cast<std::int16_t>(k));
    }
    return order;
}

void debugList(ReaderContext& rc, const std::string& header, long rows, bool withQuality)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    const int u = ctx.filesys.udbg;
    ctx.units.write_record(u, header);
    for (long i = 1; i <= rows; ++i) {
        const bool dim = i <= c.ik;
        std::vector<FmtValue> v;
        v.emplace_back(std::int32_t{dim ? c.kh[i] : 0});
        v.emplace_back(std::int32_t{dim ? c.kk[i] : 0});
        v.emplace_back(std::int32_t{c.mzls[i]});
        v.emplace_back(double{dim ? c.p[i] : 0.0f});
        if (withQuality) v.push_back(double{dim ? ctx.ttr.tcoff[i] : 0.0f});
        v.push_back(double{dim ? c.bo[i] : 0.0f});
        v.push_back(double{dim ? c.ho[i] : 0.0f});
        v.push_back(std::int32_t{c.tkr[i]});
        if (withQuality) {
            // The quality the norm tables give for the full-size nominal and deviations.
            std::int16_t err = 0, quality = 0;
            if (dim) {
                const float f = ctx.ttr.tcoff[i];
                findquell(rc.st.dbf, err, ctx.tvl.iso_oct, c.p[i] * f, c.bo[i] * f, c.ho[i] * f, quality);
            }
            v.push_back(std::int32_t{quality});
        }
        const FmtOutput o = format_records(withQuality ? "(3I5,4F10.4,2I5)" : "(3I5,3F10.4,I5)", v);
        for (const auto& r : o.records) ctx.units.write_record(u, r);
    }
}

}  // namespace

std::string graphviz_file_name(const RunContext& ctx, std::int16_t d)
{
    std::string name = std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.GV" + directionDigit(d);
    if (name.size() > 255) name.resize(255);
    return name;
}

void makegraphviztkr(RunContext& ctx, std::string_view title, std::int16_t d)
{
    if (ctx.units.open(kUnitGraphFile, graphviz_file_name(ctx, d), Units::Mode::write) != 0) {
        // The graph file only illustrates the tables: a folder that refuses it does not stop
        // the calculation, but the user is told.
        errout(ctx, "WGVF", {ErrArg::C(1, graphviz_file_name(ctx, d))});
        return;
    }
    generateheadportion(ctx);
    generatekh_kkportion(ctx);
    generateendportion(ctx, title);
    ctx.units.close(kUnitGraphFile);
}

void vertkh(ReaderContext& rc)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    StructureContext& sc = rc.sc;
    const long n = c.ik;
    const std::int16_t dir = c.currentdirection;

    std::vector<std::int16_t> kh(static_cast<std::size_t>(n)), kk(static_cast<std::size_t>(n)),
        rows(static_cast<std::size_t>(n));
    for (long i = 1; i <= n; ++i) {
        kh[static_cast<std::size_t>(i - 1)] = c.kh[i];
        kk[static_cast<std::size_t>(i - 1)] = c.kk[i];
        rows[static_cast<std::size_t>(i - 1)] = c.tkrline[i];
    }

    // 1. Structure test.
    sc.wrk1.ktab = kDrawingGraphMode;
    ktest(ctx, dir, kh, kk, rows, c.kcol[2], sc.wrk1.ktab);

    // 2-3. Walk; a graph not connected from its root.
    std::vector<std::int16_t> walk(kFfvertListMax, 0);
    const std::int16_t reached = ffvert(ctx, kh, kk, walk);
    sc.wrk1.nmy = reached;
    if (reached != n) {
        makegraphviztkr(ctx, cp866("Ошибка связности чертежного графа по направлению: ") + directionDigit(dir), dir);
        errout(ctx, "K138", {ErrArg::I(1, dir)});
    }
    // With errors switched off the run goes on: the dimensions the walk missed keep their
    // file order after the ones it reached, so the order stays a permutation of 1..ik.
    const std::vector<std::int16_t> order = completeOrder(walk, reached, n);
    for (long i = 1; i <= n; ++i) sc.ttr06.myindex[i] = order[static_cast<std::size_t>(i - 1)];

    if (c.debug_prn != 0) debugList(rc, "-2-  KH    KK    MZLS   P     BO     HO   TKR before", n + 1, false);

    // 5. Copies in the order before the reordering.
    struct Dim {
        std::int16_t kh, kk, mzls, tkr, tkrline;
        float p, bo, ho, tcoff, kcoff;
    };
    std::vector<Dim> copy(static_cast<std::size_t>(n) + 1);
    for (long i = 1; i <= n; ++i) {
        copy[static_cast<std::size_t>(i)] = {c.kh[i], c.kk[i], c.mzls[i], c.tkr[i],   c.tkrline[i],
                                             c.p[i],  c.bo[i], c.ho[i],   t.tcoff[i], c.kcoff[i]};
        t.kh1[i] = c.kh[i];
        t.kk1[i] = c.kk[i];
        c.krcoff1[i] = c.kcoff[i];
    }
    // 6. Reorder.
    for (long i = 1; i <= n; ++i) {
        const Dim& d = copy[static_cast<std::size_t>(sc.ttr06.myindex[i])];
        c.kh[i] = d.kh;
        c.kk[i] = d.kk;
        c.p[i] = d.p;
        c.bo[i] = d.bo;
        c.ho[i] = d.ho;
        c.mzls[i] = d.mzls;
        c.tkr[i] = d.tkr;
        t.tcoff[i] = d.tcoff;
        c.kcoff[i] = d.kcoff;
        c.tkrline[i] = d.tkrline;
    }
    if (c.debug_prn != 0) debugList(rc, "-2-  KH    KK    MZLS   P    Tcoff  BO     HO   TKR  Quell", n + 1, true);

    // 8. The checked graph.
    makegraphviztkr(ctx, cp866("Чертежный граф по направлению: ") + directionDigit(dir), dir);
}

}  // namespace core
