// core/control/pipeline.cpp: the calculation pipeline: the optional runout pre-pass, the loop
// over the coordinate directions (tables, graphs, optimum tree, schemes, chains, tolerances,
// nominals, results), the surfaces outside the contours, the sketches, the generated technology
// table, the guarantee entries of the dimension file, and the end of the run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/control/pipeline.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/control/run_steps.h"
#include "core/input/table_rows.h"
#include "core/results/results_blocks.h"
#include "core/sketches/dim_file.h"

namespace core {
namespace {

constexpr std::size_t kEmptyDirsLen = 30;  ///< the list of directions without technology
constexpr std::int16_t kNoTechnology = 8888;
constexpr std::int16_t kControlCardDirection = 99;
constexpr int kSchemeWidth = 132;
constexpr int kSchemeNarrowDims = 28;  ///< up to this many drawing dimensions fit 132 columns
constexpr int kSchemeSecond = 30;

void report_format(RunContext& ctx, int level, int number, std::initializer_list<FmtValue> v = {})
{
    for (const std::string& r : format_records(trimr(fout(ctx.formats, level, number)), v).records)
        ctx.units.write_record(ctx.filesys.uout, r);
}

void debug_line(RunContext& ctx, std::initializer_list<FmtValue> v)
{
    if (ctx.common.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, free_record(v));
}

// Step 2: the runouts of the part and the blank before the direction loop.
void runout_pre_pass(RunSteps& s)
{
    RunContext& ctx = s.ctx;
    ctx.bin.tvlstep = kStepRunoutPrePass;
    report_format(ctx, 1, 3);
    progress_mark(ctx, kMarkRunoutPass);
    step::ekvobienread(s);
    ctx.tvl.optimization = 0;
    step::ekvottr(s);
    progress_mark(ctx, kMarkSchemes);
    step::prchem(s);
    progress_mark(ctx, kMarkChains);
    step::prcepi(s);
    step::loadtmr(s);
    progress_mark(ctx, kMarkTolerances);
    step::prdop(s);
    if (ctx.tvl.control_card_switch != 0 && ctx.tvl.control_card_count >= 1) step::colrazmk(s);
    if (ctx.tvl.control_card_switch >= 1 && ctx.bin.CNTRL_K_ALL >= 1) {
        ctx.tvl.direction = kControlCardDirection;
        step::cntrlcalc_dim_and_bien_kk(s);
    }
    report_format(ctx, 1, 4);
    ctx.tvl.prinbien = 2;
    ctx.tvl.optimization_work = ctx.tvl.optimization;
}

// Step 4: one coordinate direction.
void calculate_direction(RunSteps& s, std::int16_t d)
{
    RunContext& ctx = s.ctx;
    const std::int16_t cmd = ctx.params.norlith_vx_cmd;
    ctx.bin.tvlstep = kStepDirection;
    ctx.common.currentdirection = d;
    progress_mark(ctx, kMarkDrawingTable, &d);
    debug_line(ctx, {std::string("DIMSOLV: direction"), std::int32_t{d}});
    step::ekvotkr(s, ctx.common.prinrez != 0);
    ctx.tvl.optimization_work = ctx.tvl.optimization;
    progress_mark(ctx, kMarkTechnologyTable);
    step::ekvottr(s);
    debug_line(ctx, {std::string("DIMSOLV: direction member after the technology"), std::int32_t{ctx.tvl.direction}});

    if (cmd != 0 && ctx.tvl.direction != kNoTechnology) {
        step::koorddet(s);
        s.sdc = step::savedetailcoord(s);
        if (s.sdc != 0) step::savezagot_it(s);
    }
    if (ctx.tvl.direction == kNoTechnology) {
        ctx.main.emptytechnology = true;
        std::string dirs(trimr(ctx.main.emptytechnologydirs));
        const std::string number = std::to_string(d);
        ctx.main.emptytechnologydirs = fit(dirs + "," + number, kEmptyDirsLen);
        return;
    }
    if (ctx.tvl.control_card_switch == 1) ctx.tvl.control_card_switch = 2;
    if (ctx.tvl.optimization_work == 1) {
        progress_mark(ctx, kMarkGraphs);
        step::grafco(s);
        step::edmond(s);
    }
    progress_mark(ctx, kMarkSchemes);
    step::prchem(s);
    if (ctx.tvl.princhem != 0) {
        const int ik = ctx.common.ik;
        const int width = ik <= kSchemeNarrowDims ? kSchemeWidth : 2 * ik + 21;
        step::drchema(s, static_cast<std::int16_t>(width), kSchemeSecond);
    }
    progress_mark(ctx, kMarkChains);
    step::prcepi(s);
    const std::string not_turned = step::checkall_not_turningsurfs(s);
    if (!is_blank(not_turned) && ctx.ekvottr.w217_w004 == 0) errout(ctx, "W004", {ErrArg::C(1, trimr(not_turned))});
    step::loadtmr(s);
    progress_mark(ctx, kMarkTolerances);
    step::prdop(s);
    progress_mark(ctx, kMarkNominals);
    step::normend(s);
    if (ctx.tvl.control_card_switch >= 1 && ctx.bin.CNTRL_K_ALL >= 1) {
        if (ctx.tvl.prinbien == 1) ctx.tvl.direction = kControlCardDirection;
        step::cntrlcalc_dim_and_bien_kk(s);
    }
    progress_mark(ctx, kMarkResults);
    step::printrez(s);
    if (cmd == 0 || cmd == 2) step::generatemachiningset(s);
    if (ctx.common.prinrez != 0) report_format(ctx, 1, 2, {std::int32_t{ctx.tvl.direction}});
}

/// True when the text holds only blanks (or nothing), as is_blank; read from its start, where a
/// line of the table has its text.
bool blank_text(std::string_view s)
{
    for (char ch : s)
        if (ch != ' ') return false;
    return true;
}

// Step 7: control-card values to 0.001, halves away from zero, in 32-bit arithmetic.
float round_to_thousandths(float x) { return std::round(1000.0f * x) / 1000.0f; }

// Step 9: "TIRVELO.TTP" with every line as chosen, the others commented out.
void write_generated_technology(RunSteps& s)
{
    RunContext& ctx = s.ctx;
    static const std::string kTail = std::string(15, ' ') + cp866("Опт") + std::string(76, ' ');
    // The lines of the technology file, read as postreadttpafterplanmake_andloadarrttrstrings
    // reads them (at most as many as it keeps, each cut to a technology line's length), taken
    // from the table itself: this step is the only reader of those texts, which are therefore
    // not copied into `arrttrstrings` (the table owns its bytes, so opening "TIRVELO.TTP" for
    // writing below leaves them as read).
    const table_lines* table = read_table(ctx, trimr(ctx.filesys.tirvelo_ttr_or_ttp), kUnitTtr);
    const long lines =
        table == nullptr ? 0 : std::min<long>({kTechnologyLinesRead, kTtrListMax, long(table->lines.size())});
    open_write_check(ctx, kUnitTtp, std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.TTP");
    save_bien_for_import& b = ctx.bien;
    std::string commented;  // a line commented out; its buffer serves every such line
    for (long i = 1; i <= lines; ++i) {
        if (b.arrttpstrings_num[i] != 0) {
            ctx.units.write_record(kUnitTtp, trimr(b.arrttpstrings[i]));
        } else {
            commented.assign(1, '*');
            commented.append(trimr(table->lines[std::size_t(i - 1)].substr(0, save_bien_for_import::kTtrLineLen)));
            commented.append(kTail);
            ctx.units.write_record(kUnitTtp, commented);
        }
    }
    ctx.units.close(kUnitTtp);
    // A technology line's text is written only by the results, which mark its number as they
    // write it (and every mark is cleared with the texts before the run): a line without a mark
    // holds the empty text of the start, so it is passed over without looking at its text (the
    // texts past the last written are then never made).
    for (long i = 1; i <= kTtrListMax; ++i) {
        if (b.arrttpstrings_num[i] != 0 && !blank_text(b.arrttpstrings[i]))
            ctx.units.write_record(kUnitDimFile, trimr(b.arrdimstrings[i]));
    }
    // The dimension file stays open: the rewrite of the next step takes its records as they
    // stand, so that they are written to the file once, rewritten.
}

// Step 10: the dimension file rewritten with the blank's runout lines and the guarantee values
// of the part-drawing dimensions.
void write_guarantees_into_dimension_file(RunSteps& s)
{
    RunContext& ctx = s.ctx;
    const Tarrgaranty& gl = s.garanty();
    std::vector<DimGuarantee> guarantees;
    for (long g = 1; g <= gl.count; ++g)
        guarantees.push_back({gl.dim_nr[g], gl.dim_kr[g], gl.dim_gauss[g], gl.dim_minmax[g]});
    if (ctx.common.debug_prn != 0) {
        for (const DimGuarantee& g : guarantees)
            debug_line(ctx,
                       {std::string("DIMSOLV: guarantee"), std::int32_t{g.nr}, std::int32_t{g.kr}, g.gauss, g.minmax});
    }
    rewritedimfile_at_end(ctx, guarantees);
}

}  // namespace

std::string_view trim_padded_line(std::string_view s)
{
    using Sixteen = unsigned char __attribute__((vector_size(16)));
    const Sixteen blanks = Sixteen{} + static_cast<unsigned char>(' ');
    auto at = [&s, &blanks](std::size_t from) {
        Sixteen v;
        std::memcpy(&v, s.data() + from, sizeof v);
        return v ^ blanks;  // zero where blank
    };
    auto none = [](Sixteen v) {
        std::uint64_t w[2];
        std::memcpy(w, &v, sizeof w);
        return (w[0] | w[1]) == 0;
    };
    std::size_t n = s.size();
    while (n >= 64 && none(at(n - 64) | at(n - 48) | at(n - 32) | at(n - 16))) n -= 64;
    while (n >= 16 && none(at(n - 16))) n -= 16;
    return trimr(s.substr(0, n));
}

int pipeline(RunSteps& s)
{
    RunContext& ctx = s.ctx;
    const std::int16_t gui = ctx.params.norlith_vx_cmd_set_by_gui;
    ctx.bin.CNTRL_K_ALL = 0;  // 1

    if (gui != 5 && ctx.tvl.prinbien == 1) runout_pre_pass(s);  // 2

    for (long i = 1; i <= kDirectionMax; ++i) ctx.tvl.dir[i] = ctx.preread.saveddir[i];  // 3
    ctx.ttr.th.fill(0);
    ctx.ttr.tk.fill(0);
    step::clear_surflistdir(s);

    for (long idx = 1; idx <= kDirectionMax; ++idx) {  // 4
        const std::int16_t d = ctx.tvl.dir[idx];
        if (d == kNoDirection) break;
        calculate_direction(s, d);
    }

    const std::int16_t cmd = ctx.params.norlith_vx_cmd;
    if (gui == 5 || cmd == 0) {  // 5
        step::notcontourgenerate_ctr_no_coord(s, 0);
        step::writenotcontoursurfstofile(s, 0);
    }

    const std::string_view free_code = ctx.tvl.iso_oct == 1 ? "W124" : "W320";  // 6
    errout(ctx, free_code, {ErrArg::C(1, trimr(ctx.tvl.freedop)), ErrArg::C(2, trimr(ctx.tvl.freedop_zag))});
    if (ctx.ekvottr.usegridzminvalue == 0) errout(ctx, "W125", {ErrArg::R(1, step::zvalueviausegridzminvalue(s))});

    for (long k = 1; k <= ctx.bin.CNTRL_K_ALL; ++k) {  // 7
        ctx.bin.pk[k] = round_to_thousandths(ctx.bin.pk[k]);
        ctx.bin.bok[k] = round_to_thousandths(ctx.bin.bok[k]);
        ctx.bin.hok[k] = round_to_thousandths(ctx.bin.hok[k]);
    }

    if ((gui == 5 && ctx.nvx.contour.contour_make != 0) || cmd == 2) {  // 8
        ctx.bin.tvlstep = kStepSketches;
        progress_mark(ctx, kMarkDetailContours);
        step::makeallcontoursondetail(s, ctx.nvx.contour.contour_draw, ctx.nvx.contour.dim_draw);
        progress_mark(ctx, kMarkOperationContours);
        step::makealltechnologicalcontours(s, ctx.nvx.contour.contour_draw, ctx.nvx.contour.dim_draw);
        if (ctx.main.emptytechnology)
            errout(ctx, "WGRE", {ErrArg::C(1, trimr(ctx.main.emptytechnologydirs.substr(1)))});
    }

    if (ctx.main.makettp_for_classic) write_generated_technology(s);  // 9

    write_guarantees_into_dimension_file(s);  // 10

    print_calcmode(ctx);  // 11
    printdatetime(ctx);

    ctx.units.flush(ctx.filesys.uerr);  // 12
    ctx.units.close(ctx.filesys.uout);
    ctx.units.close(kUnitGraphFile);
    if (gui == 5) deletefile(std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.DIM");
    return 0;  // 13
}

}  // namespace core
