// core/control/dispatch.cpp: the run after the "/INFO" test: banner, title, option prints,
// pre-read of the tables, dispatch of the core command, and the procedures of the commands
// carried out here (part sketch 1, stage plan 3, topology check 6, the plan half of 4 and 5).
#include <memory>
#include <string>

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/control/dimsolv.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/control/pipeline.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/control/run_steps.h"
#include "core/base/option_prints.h"
#include "core/results/results_blocks.h"

namespace core {
namespace {

constexpr std::size_t kTitleLen = 260;
constexpr int kTitleLevel = 13;
constexpr int kTitleCommand0 = 99;  ///< title of command 0 without the runout pass
constexpr int kTitleBase = 100;     ///< title of command n is 100 + n
constexpr std::string_view kPlanCallerTag = "LOADPLN";
constexpr std::size_t kPlanStarsBefore = 17;
constexpr std::size_t kPlanStarsAfter = 16;

// Flag of the plan procedures: 1 when the blank comes from the plan (PLAN_USETTRZAG 0).
std::int16_t plan_flag(const RunContext& ctx) { return ctx.nvx.plan.plan_usettrzag == 0 ? 1 : 0; }

// Commands 1 and 6: the part's contours from the drawing table of every pre-read direction.
void make_detail_contour(RunSteps& s)
{
    RunContext& ctx = s.ctx;
    ctx.bin.tvlstep = kStepDetailSketch;
    progress_mark(ctx, kMarkDetailContours);
    for (long idx = 1; idx <= kDirections; ++idx) {
        const std::int16_t d = ctx.preread.dirlist[idx];
        if (d == kNoDirection) continue;
        ctx.common.currentdirection = d;
        step::ekvotkr(s, true);
        step::koorddet(s);
        s.sdc = step::savedetailcoord(s);
    }
    progress_mark(ctx, kMarkDetailContoursDone);
    step::makeallcontoursondetail(s, ctx.nvx.contour.contour_draw, ctx.nvx.contour.dim_draw);
}

// Command 6 builds the same contours: a contour that does not close is the finding.
void check_detail_topology(RunSteps& s) { make_detail_contour(s); }

// The direction loop of the plan commands: drawing table, coordinates, the part's surfaces and,
// when the blank comes from the technology table, that table and the blank's surfaces.
void plan_direction_loop(RunSteps& s, std::int16_t flag)
{
    RunContext& ctx = s.ctx;
    for (long idx = 1; idx <= kDirectionMax; ++idx) {
        const std::int16_t d = ctx.tvl.dir[idx];
        ctx.common.currentdirection = d;
        if (d == kNoDirection) break;
        step::ekvotkr(s, false);
        step::koorddet(s);
        s.sdc = step::savedetailcoord(s);
        if (flag == 0) {
            step::ekvottr(s);
            step::savezagot_it(s);
        }
    }
}

// Command 3: builds the stage plan and writes "TIRVELO.PLN".
void make_plan_pln(RunSteps& s, std::int16_t flag)
{
    RunContext& ctx = s.ctx;
    const bool contours = ctx.nvx.contour.contour_make != 0;
    if (contours) progress_mark(ctx, kMarkDetailContours);
    plan_direction_loop(s, flag);
    if (contours) progress_mark(ctx, kMarkDetailContoursDone);
    step::lower_surface_item_counts(s);
    if (contours) step::makeallcontoursondetail(s, ctx.nvx.contour.contour_draw, ctx.nvx.contour.dim_draw);

    const std::string banner(trimr(sfout(ctx.formats, 7, kMarkPlanBanner)));
    ctx.units.write_record(ctx.filesys.uout, "");
    ctx.units.write_record(ctx.filesys.uout,
                           std::string(kPlanStarsBefore, '*') + banner + " " + std::string(kPlanStarsAfter, '*'));
    ctx.units.write_record(ctx.filesys.uout, "");
    step::make_plan_and_write_pln(s, flag);
    printmsg1(ctx, sfout(ctx.formats, 7, kMarkPlanBanner));
    if (ctx.nvx.plan.plan_draw != 0) step::printplan(s);
}

// Commands 4 and 5: reads the plan back and generates "TIRVELO.TTP" from it.
void load_plan_pln(RunSteps& s, std::int16_t flag)
{
    RunContext& ctx = s.ctx;
    const bool contours = ctx.nvx.contour.contour_make != 0;
    progress_mark(ctx, kMarkDetailContours);
    plan_direction_loop(s, flag);
    if (contours) progress_mark(ctx, kMarkDetailContoursDone);
    step::lower_surface_item_counts(s);
    step::keep_detailsurfitsize_viatkr(s);
    if (contours) {
        step::makeallcontoursondetail(s, ctx.nvx.contour.contour_draw, ctx.nvx.contour.dim_draw);
        step::checkplanviacontour(s, 1);
    }
    progress_mark(ctx, kMarkPlanRead);
    step::readplan_from_pln(s);
    if (ctx.nvx.plan.plan_draw != 0) step::printplan(s);
    step::initplanenvironment(s, flag, kPlanCallerTag);
    step::profileoperationlist(s);
    progress_mark(ctx, kMarkTtpFromPlan);
    if (flag == 1) {
        step::writezagot_part_and_make_tirvelo_ttp(s);
    } else {
        step::copy_zagot_and_make_tirvelo_ttp(s, "TIRVELO.TTR");
    }
    step::printwarnigs_wp06_wp07(s);
}

// Command 5 prints no results and writes no dimensions.
void off_all_prints_and_dims_for_make_etaps_plato(RunContext& ctx)
{
    com_tvl& t = ctx.tvl;
    t.prindan = t.princhem = t.prineqv = t.princontr = t.prininfo = 0;
    ctx.common.prinrez = 0;
    ctx.nvx.contour.dim_make = 0;
    ctx.nvx.contour.dim_draw = 0;
}

// Commands 4 and 5 go on as command 0 on the generated technology table.
int plan_then_pipeline(RunSteps& s)
{
    RunContext& ctx = s.ctx;
    ctx.bin.tvlstep = kStepPlanLoad;
    load_plan_pln(s, plan_flag(ctx));
    ctx.filesys.tirvelo_ttr_or_ttp = fit("TIRVELO.TTP", 20);
    ctx.params.norlith_vx_cmd = 0;
    return pipeline(s);
}

}  // namespace

void progress_mark(RunContext& ctx, int n, const std::int16_t* value)
{
    if (value != nullptr) {
        printmsg1(ctx, sfout(ctx.formats, 7, n, std::nullopt, *value));
    } else {
        printmsg1(ctx, sfout(ctx.formats, 7, n));
    }
}

std::string run_title(const RunContext& ctx)
{
    const std::int16_t cmd = ctx.params.norlith_vx_cmd;
    int n = kTitleBase + cmd;
    if (cmd == 0) n = ctx.tvl.prinbien != 0 ? kTitleBase : kTitleCommand0;
    std::string title = fit(sfout(ctx.formats, kTitleLevel, n), kTitleLen);
    if (is_blank(title)) {
        // Command -1 has no name of its own: it is a calculation as command 0.
        const int named = cmd >= 0 && cmd < kCommandCount ? cmd : 0;
        title = fit(ctx.params.nvx_cmd_name[static_cast<std::size_t>(named)], kTitleLen);
    }
    return title;
}

namespace {

bool keep_tables_to_exit = false;

/// The steps' tables of one run, taken apart at its end unless keep_run_tables_to_exit was called
/// (then left, and reachable for a leak check, to the end of the process).
struct RunTables {
    std::unique_ptr<RunSteps> steps;
    ~RunTables()
    {
        if (!keep_tables_to_exit) return;
        static RunSteps* left = nullptr;
        left = steps.release();
        (void)left;
    }
};

}  // namespace

void keep_run_tables_to_exit() { keep_tables_to_exit = true; }

int dimsolv_dispatch(RunContext& ctx)
{
    const RunTables tables{std::make_unique<RunSteps>(ctx)};
    RunSteps& s = *tables.steps;
    step::print_tirvelo_norlith_contour_dim_plan_logo(s);    // 13
    if (ctx.tvl.version != 0) print_info_about_myself(ctx);  // 14
    ctx.bien.arrttpstrings_num.fill(0);                      // 15
    s.garanty().count = 0;

    const std::string title = " " + std::string(trimr(run_title(ctx)));  // 16
    printmsg1(ctx, title);
    ctx.units.write_record(ctx.filesys.uout, title);

    const std::int16_t cmd = ctx.params.norlith_vx_cmd;  // 17
    const std::int16_t gui = ctx.params.norlith_vx_cmd_set_by_gui;
    if (cmd != 1) print_tvl_options(ctx, ctx.preread);
    if (cmd != 0) print_nvx_contour_options(ctx, ctx.nvx);
    ctx.main.makettp_for_classic = cmd == 0 || gui == 4;
    if (ctx.errout.erroroff == 1) errout(ctx, "WERR");  // 18
    print_nvx_notes_and_zorora_dump(ctx);               // 19

    ctx.bin.tvlstep = kStepPreRead;  // 20
    prereadtkrfordirdefined(ctx, ctx.preread);
    if (ctx.tvl.dir[1] == kNoDirection) errout(ctx, "K001");
    prereadttrfortmargenerate(ctx);

    if ((cmd == 1 || cmd == 2) && ctx.tvl.nomdir_single != -1)  // 21
        errout(ctx, "GR10", {ErrArg::I(1, ctx.tvl.nomdir_single)});
    print_calcmode(ctx);  // 22

    switch (cmd) {  // 23
    case 6:
        check_detail_topology(s);
        printdatetime(ctx);
        return 0;
    case 1:
        make_detail_contour(s);
        printdatetime(ctx);
        return 0;
    case 3:
        ctx.bin.tvlstep = kStepPlanMake;
        make_plan_pln(s, plan_flag(ctx));
        printdatetime(ctx);
        return 0;
    case 4: return plan_then_pipeline(s);
    case 5: off_all_prints_and_dims_for_make_etaps_plato(ctx); return plan_then_pipeline(s);
    default: return pipeline(s);
    }
}

void print_calcmode(RunContext& ctx)
{
    if (is_blank(ctx.options.calcmodeinfo)) return;
    errout(ctx, "WCM0",
           {ErrArg::C(1, trimr(ctx.options.calcmodeopers)), ErrArg::C(2, trimr(ctx.options.calcmodeinfo))});
}

}  // namespace core
