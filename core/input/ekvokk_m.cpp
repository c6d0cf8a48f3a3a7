// core/input/ekvokk_m.cpp: control-card dimensions of the technology table.
#include "core/input/ekvokk_m.h"

#include <cmath>

#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/decod_m.h"
#include "core/input/input_readers.h"
#include "core/base/tvl_literals.h"

namespace core {
namespace {

constexpr std::int16_t kBasingErrorDirection = 99;
constexpr float kRunoutMax = 12.0f;
constexpr float kDeviationMax = 61.0f;
constexpr std::int16_t kNoItem = 10000;

ErrArg I(int pos, int v) { return ErrArg::I(pos, v); }

/// A new entry of the control-card lists; false (after T155) when they are full.
bool newEntry(RunContext& ctx, const ControlLine& l)
{
    com_bin& b = ctx.bin;
    if (b.CNTRL_K_ALL >= kControlCardMax) {
        errout(ctx, "T155", {I(1, l.dir), I(2, kControlCardMax)}, l.line, 0);
        return false;  // with errors switched off the line has no room and is dropped
    }
    ++b.CNTRL_K_ALL;
    return true;
}

/// Whether an entry of the control-card lists came from technology line `line`.
bool holdsLine(const com_bin& b, std::int16_t line)
{
    for (long k = 1; k <= b.CNTRL_K_ALL; ++k)
        if (b.ttrk[k] == line) return true;
    return false;
}

}  // namespace

void ekvokk(ReaderContext& rc, std::int16_t& count, const ControlLine& l)
{
    RunContext& ctx = rc.run;
    com_bin& b = ctx.bin;
    const com_ttr& t = ctx.ttr;
    const bool debug = ctx.common.debug_prn != 0;
    if (debug)
        ctx.units.write_record(ctx.filesys.udbg,
                               free_record({std::string("EKVOKK:"), std::int32_t{l.nop}, std::int32_t{l.base},
                                            std::int32_t{l.nr}, std::int32_t{l.kr}, std::int32_t{l.dir}, l.nominal,
                                            double{l.bo}, double{l.ho}, std::int32_t{l.line}}));
    count = b.CNTRL_K_ALL;
    // Every direction reads the whole technology table again and hands each control-card line
    // here once per direction; appended every time, the lists would hold each line once per
    // direction (and every check ran as many times). A line the lists already hold, from an
    // earlier direction's reading, is therefore not appended again: once per run.
    if (holdsLine(b, l.line)) return;
    if (b.CNTRL_K_ALL >= kControlCardMax) {
        errout(ctx, "T155", {I(1, l.dir), I(2, kControlCardMax)}, l.line, 0);
        return;
    }
    if (l.base == 0 && l.nr == 0) {
        errout(ctx, "T661", {I(1, l.nop)}, l.line, t.tcol[12]);
        return;
    }

    // Basing error of the runout pre-pass.
    if (ctx.tvl.prinbien == 1 && l.base >= 1) {
        // T658 is one record for the technology table and the control card: it names the
        // operation, the base and the surface, so the control card passes all three (with the
        // operation alone its text printed "ERROUT bad parm" in place of the two surfaces).
        if (l.base == l.kr) errout(ctx, "T658", {I(1, l.nop), I(2, l.base), I(3, l.kr)}, l.line, t.tcol[3]);
        if (!newEntry(ctx, l)) return;
        const long k = b.CNTRL_K_ALL;
        count = b.CNTRL_K_ALL;
        b.drk[k] = kBasingErrorDirection;
        b.nopk[k] = l.nop;
        b.dotnopk[k] = l.subnop;
        b.thk[k] = l.base;
        b.tkk[k] = l.kr;
        b.ttrk[k] = l.line;
        float coef = 1.0f, value = 0.0f;
        const bool ok = decodnom(l.baseNominal, coef, value);
        if (!ok || value > kRunoutMax)
            errout(ctx, "T202", {ErrArg::C(1, l.baseNominal), I(2, l.base), I(3, l.kr), I(4, l.nop)}, l.line,
                   t.tcol[7]);
        b.pk[k] = ok ? value : 0.0f;
        b.tcoffk[k] = coef;
        if (debug) {
            ctx.units.write_record(ctx.filesys.udbg, "   IKK  DrK NopK  THK  TKK  PK  TcoffK  TTRk");
            const FmtOutput o = format_records(
                "(1x,5I5,2F10.4,I5)",
                {static_cast<std::int32_t>(k), std::int32_t{b.drk[k]}, std::int32_t{b.nopk[k]}, std::int32_t{b.thk[k]},
                 std::int32_t{b.tkk[k]}, double{b.pk[k]}, double{b.tcoffk[k]}, std::int32_t{b.ttrk[k]}});
            for (const auto& r : o.records) ctx.units.write_record(ctx.filesys.udbg, r);
        }
    }

    // Measured dimension.
    if (l.nr < 1) return;
    if (l.nr == l.kr) errout(ctx, "T659", {I(1, l.nop), I(2, l.nr), I(3, l.kr)}, l.line, t.tcol[3]);
    if (!newEntry(ctx, l)) return;
    const long k = b.CNTRL_K_ALL;
    count = b.CNTRL_K_ALL;
    b.drk[k] = l.dir;
    b.nopk[k] = l.nop;
    b.dotnopk[k] = l.subnop;
    b.thk[k] = l.nr;
    b.tkk[k] = l.kr;
    b.ttrk[k] = l.line;

    ekvokk_vars& m = rc.kk;
    if (l.nop != m.prevnopk) {
        m.tmar_via_operk = 0;
        m.prevnopk = l.nop;
    }
    ++m.tmar_via_operk;
    if (l.line >= 1 && l.line <= kTtrListMax) ctx.ttr.tmar_dimvianopsegments[l.line] = m.tmar_via_operk;

    float coef = 1.0f, value = 0.0f;
    if (!decodnom(l.nominal, coef, value))
        errout(ctx, "T201", {ErrArg::C(1, l.nominal), I(2, l.nr), I(3, l.kr), I(4, l.nop)}, l.line, t.tcol[11]);
    b.pk[k] = value;
    b.tcoffk[k] = coef;
    b.bok[k] = l.bo;
    b.hok[k] = l.ho;

    const bool bothZero = l.bo == 0.0f && l.ho == 0.0f;
    if (!bothZero && (l.bo <= l.ho || std::fabs(l.bo) > kDeviationMax || std::fabs(l.ho) > kDeviationMax))
        errout(ctx, "T213", {I(1, l.nr), I(2, l.kr), I(3, l.nop), ErrArg::R(4, l.ho), ErrArg::R(5, l.bo)}, l.line,
               t.tcol[13]);

    if (debug) {
        ctx.units.write_record(ctx.filesys.udbg, "   IKK  DrK NopK  THK  TKK  PK  BOK  HOK  TcoffK  TTRk");
        const FmtOutput o = format_records(
            "(1x,5I5,4F10.4,I5)", {static_cast<std::int32_t>(k), std::int32_t{b.drk[k]}, std::int32_t{b.nopk[k]},
                                   std::int32_t{b.thk[k]}, std::int32_t{b.tkk[k]}, double{b.pk[k]}, double{b.bok[k]},
                                   double{b.hok[k]}, double{b.tcoffk[k]}, std::int32_t{b.ttrk[k]}});
        for (const auto& r : o.records) ctx.units.write_record(ctx.filesys.udbg, r);
    }

    Tdim_kk& d = m.dimkkseq[k];
    d.NOP_KK = b.nopk[k];
    d.DR_KK = b.drk[k];
    d.TH_KK = b.thk[k];
    d.TK_KK = b.tkk[k];
    d.NOM_KK = value;
    d.SNOM_KK = fit(l.nominal, 12);
    d.BO_KK = b.bok[k];
    d.HO_KK = b.hok[k];
    d.RKT_KK = l.rkt;
    d.CKT4_KK = fit(l.quality, 4);
    d.NIL_KK = l.profile;
    d.TTR_KK = l.line;
    d.DIMCHAR_KK = preftype(b.tcoffk[k], false);
    d.DIMTYPE_KK = getdimtypecode(d.DIMCHAR_KK);
}

void ekvokk_get_source_data(const ReaderContext& rc, std::int16_t dir, std::int16_t lower, std::int16_t upper,
                            std::int16_t& first, std::int16_t& last)
{
    first = kNoItem;
    last = 0;
    const com_bin& b = rc.run.bin;
    for (long k = 1; k <= b.CNTRL_K_ALL; ++k) {
        const Tdim_kk& d = rc.kk.dimkkseq[k];
        if (b.drk[k] == kBasingErrorDirection) continue;  // basing errors have no item
        if (d.DR_KK != dir || d.TTR_KK <= lower || d.TTR_KK > upper) continue;
        if (k < first) first = static_cast<std::int16_t>(k);
        if (k > last) last = static_cast<std::int16_t>(k);
    }
}

std::string dimtypectrl(ReaderContext& rc, std::int16_t k)
{
    const char letter = rc.kk.dimkkseq[k].DIMCHAR_KK;
    const std::string label = fit(std::string(1, letter) + "k" + std::to_string(k), 5);
    if (rc.run.common.debug_prn != 0) rc.run.units.write_record(rc.run.filesys.udbg, " DimTypeCtrl:!" + label + "!");
    return label;
}

}  // namespace core
