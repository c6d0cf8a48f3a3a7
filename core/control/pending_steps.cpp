// core/control/pending_steps.cpp: entry points of the calculation steps whose subsystems are
// not part of this build yet. Each stops the run with the coded message ESYS naming the step as
// not available (exit status 243), so a run never goes on with an invented or skipped step.
// When a subsystem joins the build, its entry points move from here to run_steps.cpp.
#include "core/control/dimsolv.h"
#include "core/control/run_context.h"
#include "core/control/run_steps.h"

namespace core::step {

void colrazm(RunSteps& s) {
    step_not_available(s.ctx, "colrazm", 40);
}

std::vector<std::int16_t> ffbien(RunSteps& s, std::int32_t&) {
    step_not_available(s.ctx, "ffbien", 41);
}






std::string checkall_not_turningsurfs(RunSteps& s) {
    step_not_available(s.ctx, "checkall_not_turningsurfs", 6);
}

void normend(RunSteps& s) {
    step_not_available(s.ctx, "normend", 7);
}

void colrazmk(RunSteps& s) {
    step_not_available(s.ctx, "colrazmk", 8);
}

void cntrlcalc_dim_and_bien_kk(RunSteps& s) {
    step_not_available(s.ctx, "cntrlcalc_dim_and_bien_kk", 9);
}

void prchem(RunSteps& s) {
    step_not_available(s.ctx, "prchem", 10);
}

void drchema(RunSteps& s, std::int16_t, std::int16_t) {
    step_not_available(s.ctx, "drchema", 11);
}

void prdop(RunSteps& s) {
    step_not_available(s.ctx, "prdop", 12);
}

void printrez(RunSteps& s) {
    step_not_available(s.ctx, "printrez", 13);
}

void savezagot_it(RunSteps& s) {
    step_not_available(s.ctx, "savezagot_it", 14);
}

void make_plan_and_write_pln(RunSteps& s, std::int16_t) {
    step_not_available(s.ctx, "make_plan_and_write_pln", 15);
}

void printplan(RunSteps& s) {
    step_not_available(s.ctx, "printplan", 16);
}

void readplan_from_pln(RunSteps& s) {
    step_not_available(s.ctx, "readplan_from_pln", 17);
}

void initplanenvironment(RunSteps& s, std::int16_t, std::string_view) {
    step_not_available(s.ctx, "initplanenvironment", 18);
}

void profileoperationlist(RunSteps& s) {
    step_not_available(s.ctx, "profileoperationlist", 19);
}

void checkplanviacontour(RunSteps& s, std::int16_t) {
    step_not_available(s.ctx, "checkplanviacontour", 20);
}

void writezagot_part_and_make_tirvelo_ttp(RunSteps& s) {
    step_not_available(s.ctx, "writezagot_part_and_make_tirvelo_ttp", 21);
}

void copy_zagot_and_make_tirvelo_ttp(RunSteps& s, std::string_view) {
    step_not_available(s.ctx, "copy_zagot_and_make_tirvelo_ttp", 22);
}

void printwarnigs_wp06_wp07(RunSteps& s) {
    step_not_available(s.ctx, "printwarnigs_wp06_wp07", 23);
}

void lower_surface_item_counts(RunSteps& s) {
    step_not_available(s.ctx, "zagotsurfitsize", 24);
}

void keep_detailsurfitsize_viatkr(RunSteps& s) {
    step_not_available(s.ctx, "detailsurfitsizeviatkr", 25);
}

std::int16_t savedetailcoord(RunSteps& s) {
    step_not_available(s.ctx, "savedetailcoord", 26);
}

void makeallcontoursondetail(RunSteps& s, std::int16_t, std::int16_t) {
    step_not_available(s.ctx, "makeallcontoursondetail", 27);
}

void makealltechnologicalcontours(RunSteps& s, std::int16_t, std::int16_t) {
    step_not_available(s.ctx, "makealltechnologicalcontours", 28);
}

void generatemachiningset(RunSteps& s) {
    step_not_available(s.ctx, "generatemachiningset", 29);
}

void notcontourgenerate_ctr_no_coord(RunSteps& s, std::int16_t) {
    step_not_available(s.ctx, "notcontourgenerate_ctr_no_coord", 30);
}

void writenotcontoursurfstofile(RunSteps& s, std::int16_t) {
    step_not_available(s.ctx, "writenotcontoursurfstofile", 31);
}

void clear_surflistdir(RunSteps& s) {
    step_not_available(s.ctx, "surflistdir", 32);
}

}  // namespace core::step
