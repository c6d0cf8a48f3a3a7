// core/plan/plan_commands.cpp: the command sequences of commands 3, 4 and 5.
#include "core/plan/plan_commands.h"

#include "core/control/dimsolv.h"
#include "core/control/formatted_io.h"
#include "core/control/fout_m.h"
#include "core/control/prints.h"
#include "core/control/run_context.h"
#include "core/input/finddbf.h"

namespace core {

// Runs the command sequences that make a stage plan or read one back, reaching the readers and the
// contour builder through the callbacks in PlanCommandSteps. Both sequences walk the direction
// list first and gather the part's and the blank's surfaces in the shared pr and pl. Contours,
// plan and output come after that walk, because they work on the surfaces of all directions
// together. The default callbacks set here stop the run through step_not_available.
PlanCommandSteps default_plan_command_steps() {
    PlanCommandSteps s;
    s.read_drawing = [](RunContext& ctx, tvl_preread&, planet&, std::int16_t) {
        step_not_available(ctx, "ekvotkr/koorddet/savedetailcoord", 31);
    };
    s.read_technology = [](RunContext& ctx, tvl_preread&, planet&, std::int16_t) {
        step_not_available(ctx, "ekvottr", 32);
    };
    s.make_part_contours = [](RunContext& ctx, tvl_preread&, planet&) {
        step_not_available(ctx, "makeallcontoursondetail", 33);
    };
    return s;
}

namespace {

void progress(RunContext& ctx, int number) { printmsg1(ctx, sfout(ctx.formats, 7, number)); }

/// Steps 2 to 4 of both sequences: the directions, the blank collection, the counts.
void collect_directions(RunContext& ctx, finddbf_state& st, tvl_preread& pr, planet& pl, std::int32_t flag,
                        const PlanCommandSteps& steps) {
    for (long idx = 1; idx <= kDirectionMax; ++idx) {
        const std::int16_t d = ctx.tvl.dir[idx];
        if (d == kNoDirection) break;
        ctx.common.currentdirection = d;
        ctx.tvl.direction = d;
        steps.read_drawing(ctx, pr, pl, d);
        // The technology table must be read first, since savezagot_it takes the blank's lines from
        // ctx.ttr. With flag 1 both are skipped and the blank comes from the drawing alone.
        if (flag == 0) {
            steps.read_technology(ctx, pr, pl, d);
            savezagot_it(ctx, st, pr, pl);
        }
    }
    if (pl.ctr.contour_make != 0) progress(ctx, 64);
    // While directions are walked, zagotsurfitsize names the slot kept for the next direction's
    // root. From 1, a root and two surfaces fill slots 1 to 3 and leave 4, so one is taken off to
    // get the true count.
    --pr.detailsurfitsize;
    --pl.zagotsurfitsize;
}

}  // namespace

void make_plan_pln(RunContext& ctx, finddbf_state& st, tvl_preread& pr, planet& pl, const nvx_options& opts,
                   std::int32_t flag, const PlanCommandSteps& steps) {
    take_plan_options(pl, opts);
    if (pl.ctr.contour_make != 0) progress(ctx, 59);
    collect_directions(ctx, st, pr, pl, flag, steps);
    if (pl.ctr.contour_make != 0) steps.make_part_contours(ctx, pr, pl);
    const int out = ctx.filesys.uout;
    const std::string title(trimr(sfout(ctx.formats, 7, 165)));
    write_free(ctx, out, {});
    write_free(ctx, out, {std::string("*****************") + title + " ****************"});
    write_free(ctx, out, {});
    make_plan_and_write_pln(ctx, pr, pl, flag == 1);
    printmsg1(ctx, sfout(ctx.formats, 7, 165));
    if (pl.plan_draw != 0) printplan(ctx, pr, pl);
}

void load_plan_pln(RunContext& ctx, finddbf_state& st, tvl_preread& pr, planet& pl, const nvx_options& opts,
                   std::int32_t flag, const PlanCommandSteps& steps) {
    take_plan_options(pl, opts);
    progress(ctx, 59);
    collect_directions(ctx, st, pr, pl, flag, steps);
    pl.detailsurfitsizeviatkr = pr.detailsurfitsize;
    if (pl.ctr.contour_make != 0) {
        steps.make_part_contours(ctx, pr, pl);
        // Mode 1 sets only the sub-operation steps; the plan's entries are not read back yet.
        checkplanviacontour(ctx, pr, pl, 1);
    }
    progress(ctx, 65);
    readplan_from_pln(ctx, pr, pl);
    if (pl.plan_draw != 0) printplan(ctx, pr, pl);
    // Must follow readplan_from_pln: with flag 1 it empties root entries in the blank column of
    // the plan.
    initplanenvironment(ctx, pr, pl, flag == 1, "LOADPLN");
    profileoperationlist(ctx, pr, pl);
    progress(ctx, 66);
    if (flag == 1) writezagot_part_and_make_tirvelo_ttp(ctx, pr, pl);
    else copy_zagot_and_make_tirvelo_ttp(ctx, pr, pl, "TIRVELO.TTR");
    printwarnigs_wp06_wp07(ctx, pl);
}

}  // namespace core
