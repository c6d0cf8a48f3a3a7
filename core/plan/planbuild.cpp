// core/plan/planbuild.cpp: building the stage plan (command 3), the environment of commands 4
// and 5, the blank surface data, the checks along contours, the machining, heat-treatment and
// coating stages, the profiles by axes, cone sides and sub-contours, and the operation profile.
#include <algorithm>
#include <cmath>

#include "core/base/codepage.h"
#include "core/base/run_stop.h"
#include "core/base/errout_m.h"
#include "core/base/formatted_io.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/plan/planet.h"

namespace core {

namespace {

// Builds the stage plan as a table, pl.arrplan, with a column per stage and a row per part
// surface; kPlanEmpty marks a stage that a surface skips. make_plan_and_write_pln drafts the part
// and blank columns, sorts the rows into contour order, fills the stages between from the finished
// part back towards the blank, and then moves entries so that bases and neighbouring surfaces
// exist where they are needed. After the sort, row r of the plan and entry r of
// surfuniclistbycontourcnt belong to the same surface, and later steps rely on that. Entries are
// moved in place, so each step works on what the one before it left. Commands 4 and 5 skip the
// building and only prepare the bases and lists around a plan already read.
constexpr const char* kBuildDate = __DATE__;
/// A blank row whose deviations differ by no more than this carries no tolerance of its own.
constexpr float kNoToleranceGiven = 0.0001f;

void debug_line(RunContext& ctx, const std::string& text)
{
    if (ctx.common.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, text);
}

/// Internal-error message naming the place of the failed test.
void esys(RunContext& ctx, const char* place, int number)
{
    errout(ctx, "ESYS", {ErrArg::C(1, place), ErrArg::I(2, number), ErrArg::C(3, fit(kBuildDate, 11))});
}

// Judges by grade, while sid_in_stage judges by surface number. The two can differ in the blank
// column: after shareitandraforzagabsentsurf a surface missing on the blank has a grade there but
// still an empty sid.
bool has_entry(const planet& pl, long stage, long r) { return pl.arrplan[stage].it[r] != kPlanEmpty; }

bool sid_in_stage(const tvl_preread& pr, const planet& pl, long stage, std::int16_t s)
{
    for (long r = 1; r <= pr.detailsurfitsize; ++r)
        if (pl.arrplan[stage].sid[r] == s) return true;
    return false;
}

bool in_list(const FixedArray<std::int16_t, 1, kSurfListMax>& list, std::int16_t n, std::int16_t s)
{
    for (long i = 1; i <= n; ++i)
        if (list[i] == s) return true;
    return false;
}

bool is_layer_twin(const RunContext& ctx, std::int16_t s) { return is_surf_xto_coating(ctx.common, s) != 0; }

std::int16_t default_blank_grade(const RunContext& ctx) { return ctx.tvl.freedop_zag_quality; }

}  // namespace

// ---- Building the plan --------------------------------------------------------------------------

void makedraftplan(RunContext&, tvl_preread& pr, planet& pl)
{
    // The columns are cleared in full because the later steps write only the entries they need and
    // read kPlanEmpty as "not machined at this stage".
    for (long k = 1; k <= kPlanStages; ++k) {
        pl.arrplan[k].sid.fill(kPlanEmpty);
        pl.arrplan[k].it.fill(kPlanEmpty);
        pl.arrplan[k].ra.fill(kPlanEmptyReal);
        pl.arrplan[k].zmin.fill(kPlanEmptyReal);
    }
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        const std::int16_t s = pr.detailsurfit_surf[r];
        pl.arrplan[etDET].sid[r] = s;
        pl.arrplan[etDET].it[r] = pr.detailsurfit_it[r];
        pl.arrplan[etDET].ra[r] = getdetailsherr(pl, s);
        pl.arrplan[etZAG].zmin[r] = 0.0f;
        for (long g = 1; g <= pl.zagotsurfitsize; ++g) {
            // The first blank item with this surface wins; a surface the blank does not name keeps
            // an empty sid, which later steps take as "absent on the blank".
            if (pl.zagotsurfit[g].sID != s) continue;
            pl.arrplan[etZAG].sid[r] = pl.zagotsurfit[g].sID;
            pl.arrplan[etZAG].it[r] = pl.zagotsurfit[g].IT;
            pl.arrplan[etZAG].ra[r] = getzagotsherr(pl, pl.zagotsurfit[g].sID);
            break;
        }
        // An axis takes its grade from the part, so a blank grade given for it cannot raise the
        // maximum. absentsurfitzag ends as the coarsest grade met: 14 and 16 give 16.
        // shareitandraforzagabsentsurf later hands it to the surfaces the blank lacks.
        if (pl.arrplan[etZAG].sid[r] != kPlanEmpty) {
            // The kind lookup only for surfaces the blank names.
            if (istypeisaxe(pr.detailsurfit_kind[r])) pl.arrplan[etZAG].it[r] = pr.detailsurfit_it[r];
            pl.absentsurfitzag = std::max(pl.absentsurfitzag, pl.arrplan[etZAG].it[r]);
        }
    }
}

// Sorts by exchange: step j finds the surface that belongs in row j and swaps it there. Rows 5, 7,
// 3 with the wanted order 3, 5, 7 become 3, 7, 5 and then 3, 5, 7. The sign of a list entry is
// dropped for the search. zmin is not exchanged, since makedraftplan leaves it equal in all part
// rows of a stage.
void sort_plan_by_surfuniclistbycontour(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    for (long j = 1; j <= pl.surfuniclistbycontoursize; ++j) {
        const std::int16_t s = static_cast<std::int16_t>(std::abs(pl.surfuniclistbycontour[j]));
        const std::int16_t i = plan_row_of(pr, pl, s);
        if (i == 0) {
            errout(ctx, "TPLG", {ErrArg::I(1, pl.surfuniclistbycontour[j])});
            continue;  // with errors not stopping, no rows are exchanged for it
        }
        if (i == j) continue;
        for (long k = 1; k <= kPlanStages; ++k) {
            Tplansurf& c = pl.arrplan[k];
            pl.bsid = c.sid[j];
            pl.bit = c.it[j];
            pl.bra = c.ra[j];
            c.sid[j] = c.sid[i];
            c.it[j] = c.it[i];
            c.ra[j] = c.ra[i];
            c.sid[i] = pl.bsid;
            c.it[i] = pl.bit;
            c.ra[i] = pl.bra;
        }
    }
}

// Lists the part surfaces that have no contour number, apart from layer twins. It must run after
// the sort, because it pairs plan row r with contour entry r. Every number is preceded by a comma,
// so the text starts with one.
std::string checksurflistviaplan(RunContext& ctx, const tvl_preread& pr, const planet& pl)
{
    std::string list;
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        const std::int16_t s = pl.arrplan[etDET].sid[r];
        if (is_layer_twin(ctx, s)) continue;
        if (pl.surfuniclistbycontourcnt[r] != kPlanEmpty) continue;
        const std::string n = std::to_string(s);
        // Stops before the text could outgrow the 132-character field; further surfaces are left
        // out of the message.
        if (list.size() + n.size() > 126) break;
        list += "," + n;
    }
    return fit(list, 132);
}

// Lends the surfaces missing on the blank a grade, so that the machining chain has a limit at
// which to stop. sid stays empty, which still tells them apart, and correctzagcolumnplan takes the
// grade back.
void shareitandraforzagabsentsurf(tvl_preread& pr, planet& pl)
{
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        if (pl.arrplan[etZAG].sid[r] != kPlanEmpty) continue;
        pl.arrplan[etZAG].it[r] = pl.absentsurfitzag;
        pl.arrplan[etZAG].ra[r] = getzagotsherr(pl, pl.arrplan[etDET].sid[r]);
    }
}

// Must wait until the stages are filled, as get_etmchain compares against the lent grades. It must
// also precede checkplanviacontour, which would otherwise count these surfaces as present on the
// blank because it tests the grade.
void correctzagcolumnplan(tvl_preread& pr, planet& pl)
{
    for (long r = 1; r <= pr.detailsurfitsize; ++r)
        if (pl.arrplan[etZAG].sid[r] == kPlanEmpty) pl.arrplan[etZAG].it[r] = kPlanEmpty;
}

void make_plan_and_write_pln(RunContext& ctx, tvl_preread& pr, planet& pl, bool drawingonly)
{
    pl.drawingonly_trace = drawingonly;
    pl.onlyonewarning.fill(kPlanEmpty);
    init_plandefs(ctx, pl, 1);
    init_sherr(ctx, pl);
    init_bases(ctx, pr, pl);
    check_bases(ctx, pr, pl);
    printdebugdet_zag(ctx, pr, pl, "make_plan_and_write_pln");
    // Without a technology table the blank's surfaces are made here, before makedraftplan copies
    // them into the blank column.
    if (drawingonly) makezagotdata_by_tkronly(ctx, pr, pl);
    makedraftplan(ctx, pr, pl);
    printdebugplan(ctx, pr, pl, "makedraftplan");
    make_surfuniclistbycontourorgroupaslist(ctx, pr, pl);
    sort_plan_by_surfuniclistbycontour(ctx, pr, pl);
    const std::string outside = checksurflistviaplan(ctx, pr, pl);
    if (!is_blank(outside)) errout(ctx, "WGP2", {ErrArg::C(1, fit(outside, 255))});
    printdebugplan(ctx, pr, pl, "sort_plan_by_surfuniclistbycontour");
    shareitandraforzagabsentsurf(pr, pl);
    debug_line(ctx, " absentSURFITzag: " + std::to_string(pl.absentsurfitzag));
    pl.tkthbasesarr.fill(kPlanEmpty);
    maketkthlist(ctx, pr, pl, drawingonly, false, "make_plan_and_write_pln");
    // Heat-treated and coated surfaces go first: make_etm1_etm4_part passes over them, but reads
    // their entries when it looks for the stages a sub-contour uses.
    makexto_coating_part(ctx, pr, pl);
    printdebugplan(ctx, pr, pl, "makexto_coating_part");
    make_etm1_etm4_part(ctx, pr, pl);
    printdebugplan(ctx, pr, pl, "make_etm1_etm4_part");
    // Missing bases are brought in first; profile_plan_by_upaxes then expects to find each base
    // and reports one that is still absent.
    profile_plan_by_leftaxes(ctx, pr, pl);
    printdebugplan(ctx, pr, pl, "profile_plan_by_leftaxes");
    profile_plan_by_upaxes(ctx, pr, pl);
    printdebugplan(ctx, pr, pl, "profile_plan_by_upaxes");
    correctzagcolumnplan(pr, pl);
    if (pl.ctr.contour_make != 0) {
        checkplanviacontour(ctx, pr, pl, 0);
        printdebugplan(ctx, pr, pl, "checkplanviacontour");
        checkplanviaconeside(ctx, pr, pl);
        printdebugplan(ctx, pr, pl, "checkplanviaconeside");
        // The contour and cone checks have moved entries, so a base may again be absent at a stage
        // that needs it; the axes are therefore gone through once more.
        profile_plan_by_leftaxes(ctx, pr, pl);
        printdebugplan(ctx, pr, pl, "profile_plan_by_leftaxes");
        profile_plan_by_shify_subctrs_via_mainsurfs(ctx, pr, pl);
        printdebugplan(ctx, pr, pl, "profile_plan_by_shify_subctrs_via_mainsurfs");
    }
    writeplan_to_pln(ctx, pr, pl);
}

void printwarnigs_wp06_wp07(RunContext& ctx, planet& pl)
{
    if (pl.numwp06 != 0) {
        errout(ctx, "WP06",
               {ErrArg::C(1, pl.surflistwp06), ErrArg::C(2, fit(pl.s_dimbases, 131)), ErrArg::I(3, 100),
                ErrArg::C(4, pl.surfbaseslist)});
    }
    if (pl.numwp07 != 0) {
        ctx.err.addlist[1] = fit("     " + ctx.err.addlist[1], 255);
        ctx.err.addlist[2] = fit("@@@", 255);
        errout(ctx, "WP07", {ErrArg::I(1, 100), ErrArg::C(2, fit(ctx.err.addlist[3], 255))});
        // Clearing the count and the two addlist slots after the print keeps a second call from
        // repeating WP07 and a later message from picking up its text.
        pl.numwp07 = 0;
        ctx.err.addlist[1] = blanks(255);
        ctx.err.addlist[2] = blanks(255);
    }
}

// Does the preparation of make_plan_and_write_pln for a plan that was read, without draft, sort or
// stage filling, so the order of the rows stays as it was read. The bases are set up before the
// lists that are made from them.
void initplanenvironment(RunContext& ctx, tvl_preread& pr, planet& pl, bool drawingonly, std::string_view label)
{
    pl.drawingonly_trace = drawingonly;
    debug_line(ctx, " initPLANenvironment: " + std::string(label));
    pl.onlyonewarning.fill(kPlanEmpty);
    ctx.err.addlist.fill(blanks(255));
    init_plandefs(ctx, pl, 1);
    init_sherr(ctx, pl);
    init_bases(ctx, pr, pl);
    check_bases(ctx, pr, pl);
    printdebugdet_zag(ctx, pr, pl, label);
    pl.tkthbasesarr.fill(kPlanEmpty);
    make_zagexistbases(ctx, pr, pl, label);
    make_surfuniclistbycontourorgroupaslist(ctx, pr, pl);
    maketkthlist(ctx, pr, pl, drawingonly, true, label);
    std::vector<std::int16_t> bases;
    for (long i = 1; i <= pr.existbasessize; ++i) bases.push_back(pr.existbases[i]);
    add_base_tkthlist(ctx, pr, pl, bases, pr.existbasessize, label);
    printdebugtkthbasearr(ctx, pr, pl, label, "add_base_tkthlist(existBASES)");
    maketkthlist(ctx, pr, pl, true, false, label);
    // Left to the end because it empties blank entries that the calls above may still look at.
    if (drawingonly) cleanzagotroots(ctx, pr, pl);
}

// ---- Blank surface data -------------------------------------------------------------------------

void savezagot_it(RunContext& ctx, finddbf_state& st, tvl_preread& pr, planet& pl)
{
    const com_ttr& t = ctx.ttr;
    const std::int16_t root_slot = pl.zagotsurfitsize;
    for (long i = 1; i <= t.it; ++i) {
        const float nominal =
            static_cast<float>(std::abs(getsurfcoord(ctx, pr, t.th[i]) - getsurfcoord(ctx, pr, t.tk[i])));
        std::int16_t err = 0, grade = 0;
        findquell(st.dbf, err, 1, nominal, t.boz[i], t.hoz[i], grade);
        // Deviations 0.2 and -0.2 keep the grade that findquell gave. With 0 and 0 there is no
        // tolerance to judge by, so the line's own grade kt is used, or the default blank grade
        // when kt is 0.
        if (t.boz[i] - t.hoz[i] <= kNoToleranceGiven) grade = t.kt[i] != 0 ? t.kt[i] : default_blank_grade(ctx);
        // The blank's lines are those with the operation number of the first line. Leaving at the
        // first higher number relies on the lines being ordered by operation.
        if (t.nop[i] > t.nop[1]) break;
        bool known = false;
        for (long g = 1; g <= pl.zagotsurfitsize; ++g)
            if (pl.zagotsurfit[g].sID == t.tk[i]) known = true;
        if (!known) {
            ++pl.zagotsurfitsize;
            pl.zagotsurfit[pl.zagotsurfitsize].sID = t.tk[i];
            pl.zagotsurfit[pl.zagotsurfitsize].IT = grade;
        }
        ++pl.savedzagksize;
        pl.savedzagh[pl.savedzagksize] = t.th[i];
        pl.savedzagk[pl.savedzagksize] = t.tk[i];
    }
    // A direction without lines changes no count, so its root slot stays free for the next
    // direction.
    if (t.it < 1) return;
    pl.zagotsurfit[root_slot].sID = t.th[1];
    // The root is the start of the first line and has no tolerance of its own, so it takes the
    // grade stored right behind it.
    pl.zagotsurfit[root_slot].IT = pl.zagotsurfit[root_slot + 1].IT;
    ++pl.zagotsurfitsize;
    // The first line is saved once more with its ends exchanged, so that the root also appears in
    // savedzagk.
    ++pl.savedzagksize;
    pl.savedzagh[pl.savedzagksize] = t.tk[1];
    pl.savedzagk[pl.savedzagksize] = t.th[1];
}

void makezagotdata_by_tkronly(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    init_surf_list(ctx, pl.s_zagsurfaces, pl.zagsurfaces, pl.zagsurfacessize, "WPZ0");
    check_surf_list(ctx, pr, "*TPZ1", "zagSURFACES", pl.s_zagsurfaces, pl.zagsurfaces, pl.zagsurfacessize, false);
    // A given surface list replaces whatever zagotsurfit held, from slot 1 on, with the default
    // blank grade for each surface.
    if (pl.zagsurfacessize != 0) {
        for (long j = 1; j <= pl.zagsurfacessize; ++j) {
            pl.zagotsurfit[j].sID = pl.zagsurfaces[j];
            pl.zagotsurfit[j].IT = default_blank_grade(ctx);
        }
        pl.zagotsurfitsize = pl.zagsurfacessize;
        if (pl.ctr.contour_make != 0 && pl.zagsurfacessize <= 3)
            errout(ctx, "WPZG", {ErrArg::I(1, pl.zagsurfacessize)});
    } else {
        // Without a list the blank gets the part's surfaces except layer twins, which only arise
        // on the part. The grade is capped: a default of 18 becomes 17, while 14 stays 14.
        std::int16_t n = 0;
        for (long r = 1; r <= pr.detailsurfitsize; ++r) {
            const std::int16_t s = pr.detailsurfit_surf[r];
            if (is_layer_twin(ctx, s)) continue;
            ++n;
            pl.zagotsurfit[n].sID = s;
            pl.zagotsurfit[n].IT = std::min<std::int16_t>(default_blank_grade(ctx), 17);
        }
        pl.zagotsurfitsize = n;
    }
    printdebugdet_zag(ctx, pr, pl, "makezagotdata_by_tkronly");
}

// Part and blank values are printed by list position, so one printed line can show two different
// surfaces, and blank items beyond the part's count are not shown.
void printdebugdet_zag(RunContext& ctx, const tvl_preread& pr, const planet& pl, std::string_view label)
{
    if (ctx.common.debug_prn == 0) return;
    debug_line(ctx, " DETAIL/ZAGOT surfaces: " + std::string(label));
    for (long i = 1; i <= pr.detailsurfitsize; ++i) {
        debug_line(
            ctx,
            free_record({std::int32_t(i), std::int32_t{pr.detailsurfit_surf[i]}, std::int32_t{pr.detailsurfit_it[i]},
                         double{getdetailsherr(pl, pr.detailsurfit_surf[i])}, std::int32_t{pl.zagotsurfit[i].sID},
                         std::int32_t{pl.zagotsurfit[i].IT}, double{getzagotsherr(pl, pl.zagotsurfit[i].sID)}}));
    }
}

void cleanzagotroots(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    std::vector<std::int16_t> dirs;
    for (long i = 1; i <= pr.savedkksize; ++i) {
        const std::int16_t s = pr.savedkk[i];
        const std::int16_t d = getdirbysurf(pr, s);
        // Only the first existing base found in each direction is treated as its root; dirs
        // remembers the directions already done.
        if (std::find(dirs.begin(), dirs.end(), d) != dirs.end() || !isin_existbases(pr, s)) continue;
        if (dirs.size() >= static_cast<std::size_t>(kDirections)) break;
        dirs.push_back(d);
        long row = 0;
        for (long r = 1; r <= pr.detailsurfitsize && row == 0; ++r)
            if (pl.arrplan[etZAG].sid[r] == s) row = r;
        if (row == 0) {
            // The direction is already in dirs at this point, so after the error no other surface
            // is tried as its root.
            esys(ctx, "planbuild.cpp:cleanzagotroots", 1);
            continue;  // the missing root is not used
        }
        const std::int16_t one[1] = {s};
        add_base_tkthlist(ctx, pr, pl, one, -1, "cleanzagotroots dir " + std::to_string(d));
        pl.arrplan[etZAG].sid[row] = kPlanEmpty;
    }
    printdebugplan(ctx, pr, pl, "cleanzagotroots");
}

// ---- Check along contours ------------------------------------------------------------------------

void checkemptyandmove(RunContext& ctx, planet& pl, std::int16_t jet, std::int16_t jetcorrect, std::int16_t isurf,
                       std::int32_t checkempty)
{
    // Either a missing stage or a missing row ends the move. Only a known row without a stage is
    // reported to the output, as a row of 0 leaves nothing to name.
    if (jet == 0 || isurf == 0) {
        if (isurf != 0) {
            static const std::string kText = cp866("Нет возможности сдвинуть обработку поверхности: ");
            write_free(ctx, ctx.filesys.uout, {kText + int2_to_str(isurf)});
        }
        return;
    }
    // Without this return an entry moved onto its own stage would be erased by clear_entry below.
    if (jet == jetcorrect) return;
    Tplansurf& from = pl.arrplan[jet];
    Tplansurf& to = pl.arrplan[jetcorrect];
    // With checkempty set, an entry already at the target stage is kept, and the one at the source
    // is simply dropped by the clearing below. With 0 the target is overwritten. Roughness is not
    // carried along.
    if (to.it[isurf] == kPlanEmpty || checkempty == 0) {
        to.sid[isurf] = from.sid[isurf];
        to.it[isurf] = from.it[isurf];
        to.zmin[isurf] = from.zmin[isurf];
    }
    from.clear_entry(isurf);
}

// Part A numbers the sub-operation steps of the contour sequence and runs in both modes. Part B,
// in mode 0 only, goes through the stages from the blank onwards and moves or adds entries, so
// that the surfaces of the first contour existing at a stage have their neighbours there too.
void checkplanviacontour(RunContext& ctx, tvl_preread& pr, planet& pl, std::int32_t mode)
{
    plan_contour_view& c = pl.ctr;
    // A. Sub-operation steps.
    if (pl.plan_leftside != 0) {
        bool found = false;
        for (long i = 1; i <= c.surfseqforplansize; ++i)
            if (c.surfseqforplan[i] == pl.plan_leftside) found = true;
        if (!found) errout(ctx, "WP14", {ErrArg::I(1, pl.plan_leftside)});
        std::int16_t counter = 0;
        bool first = true;
        for (long i = 1; i <= c.surfseqforplansize; ++i) {
            // Each separator 0 raises the step, and the first plan_leftside restarts it for the
            // positions after it. With a step of 2, left side 7 and the sequence 5, 7, 0, 9, the
            // values are 0, 0, 4, 4: the restart sets 2 and the separator adds 2.
            if (c.surfseqforplan[i] == 0) counter = static_cast<std::int16_t>(counter + pl.plan_suboperstep);
            c.opersubstepforplan[i] = counter;
            if (c.surfseqforplan[i] == pl.plan_leftside && first) {
                first = false;
                counter = pl.plan_suboperstep;
            }
        }
    }
    if (mode != 0) return;

    // B. Check along the first contour.
    std::vector<std::int16_t> surflst;
    auto in_surflst = [&](std::int16_t s) { return std::find(surflst.begin(), surflst.end(), s) != surflst.end(); };
    // One slot more at either end lets the tests of ic - 1 and ic + 1 below read 0 at the ends of
    // the sequence instead of leaving the array.
    FixedArray<std::int16_t, 0, kPlanSeqMax + 1> ctrset{"ctrset"};
    for (std::size_t k = 1; k <= etzag_mindexes.size(); ++k) {
        const std::int16_t jet = etzag_mindexes[k - 1];
        // surflst is not emptied between stages: it holds the surfaces made at this stage or at
        // one gone through before it.
        for (long r = 1; r <= pr.detailsurfitsize; ++r) {
            if (!has_entry(pl, jet, r)) continue;
            const std::int16_t s = pl.arrplan[jet].sid[r];
            if (!in_surflst(s) && surflst.size() < static_cast<std::size_t>(kPlanSeqMax)) surflst.push_back(s);
        }
        if (jet == etZAG) {
            const std::int16_t saved = ctx.params.ierrout_test;
            // Errors must not stop the run during this trial check of the blank's contour; the
            // caller's setting is put back right after it.
            ctx.params.ierrout_test = 1;
            loadsurfseqtoaddlistforerrout(ctx, surflst, static_cast<std::int16_t>(surflst.size()));
            std::vector<std::int16_t> seq;
            for (std::int16_t s : surflst) {
                if (s == 0) break;
                seq.push_back(s);
            }
            if (c.contour_check)
                c.contour_check(0, seq, 0);
            else
                makecoord_mirror_extaxe(ctx, 0, seq, 0);
            ctx.params.ierrout_test = saved;
        }
        if (c.surfseqforplansize < 1 || c.surfseqforplan[1] == 0) continue;
        // ctrset follows the contour up to its first separator and holds the surface at the
        // positions that exist so far and 0 at the others. With contour 4, 6, 8 and 6 not made yet
        // it is 4, 0, 8.
        ctrset.fill(0);
        for (long p = 1; p <= c.surfseqforplansize && c.surfseqforplan[p] != 0; ++p)
            if (in_surflst(c.surfseqforplan[p])) ctrset[p] = c.surfseqforplan[p];
        // The blank only supplies the starting surfaces; nothing is moved in its column.
        if (jet == etZAG) continue;

        std::int16_t direction = -1;
        // WP13 can come only from the second entry of etzag_mindexes. For later stages report
        // starts at 2, a value that no branch changes.
        int report = k == 2 ? 1 : 2;
        for (long ic = 1; ic <= c.surfseqforplansize; ++ic) {
            if (ctrset[ic] == 0) continue;
            // The first surface of a run in one direction has no predecessor in that direction to
            // compare with, so it only sets the direction.
            if (c.surfdirforplan[ic] != direction) {
                direction = c.surfdirforplan[ic];
                continue;
            }
            if (report == 1) report = 0;
            // The sign carries the case: positive is a previous surface that exists, negative the
            // number of one that does not, 0 a separator or the start. In 4, 6, 8 with 6 missing,
            // prev at 8 is -6.
            const std::int16_t prev = ctrset[ic - 1] != 0
                                          ? ctrset[ic - 1]
                                          : static_cast<std::int16_t>(-(ic > 1 ? c.surfseqforplan[ic - 1] : 0));
            // With neither neighbour present the surface cannot be tied to the contour yet, so its
            // entry goes to the following stage. An entry already there is kept. The last stage
            // has no following one, so nothing moves.
            if (ctrset[ic - 1] == 0 && ctrset[ic + 1] == 0) {  // (a) a lone surface
                if (k == etzag_mindexes.size()) continue;
                const std::int16_t jcorr = etzag_mindexes[k];
                checkemptyandmove(ctx, pl, jet, jcorr, plan_row_of(pr, pl, ctrset[ic]), 1);
                ctrset[ic] = 0;
            } else if (prev == 0) {  // (b) after a separator
            } else if (prev > 0) {   // (c) the previous surface is present
                const std::int16_t row = plan_row_of(pr, pl, prev);
                if (row == 0) continue;
                // Looks for the previous surface's first machining entry from this stage on and
                // pulls it here. If it already stands at this stage, checkemptyandmove returns
                // without a change.
                for (std::int16_t s = jet; s <= etFin; ++s) {
                    if (std::find(etmindexes.begin(), etmindexes.end(), s) == etmindexes.end()) continue;
                    if (!has_entry(pl, s, row)) continue;
                    checkemptyandmove(ctx, pl, s, jet, row, 0);
                    if (!in_surflst(prev)) surflst.push_back(prev);
                    for (long l = 1; l <= c.surfseqforplansize; ++l)
                        if (c.surfseqforplan[l] == prev) ctrset[l] = prev;
                    break;
                }
            } else {  // (d) the previous surface is absent at this stage
                if (report == 0) report = 1;
                const std::int16_t absent = static_cast<std::int16_t>(-prev);
                // The neighbour before the absent surface is tried first, then the one after it.
                // The first with an entry at this stage serves as the model, and an entry the
                // absent surface already has is not replaced.
                for (long icc : {ic - 2, ic}) {
                    if (icc < 1 || ctrset[icc] == 0) continue;
                    const std::int16_t nb = ctrset[icc];
                    if (!sid_in_stage(pr, pl, jet, nb)) continue;
                    // The absent surface takes the neighbour's grade and allowance at this stage.
                    const std::int16_t nrow = plan_row_of(pr, pl, nb), arow = plan_row_of(pr, pl, absent);
                    if (nrow != 0 && arow != 0 && !has_entry(pl, jet, arow)) {
                        pl.arrplan[jet].sid[arow] = absent;
                        pl.arrplan[jet].it[arow] = pl.arrplan[jet].it[nrow];
                        pl.arrplan[jet].zmin[arow] = pl.arrplan[jet].zmin[nrow];
                    }
                    break;
                }
            }
        }
        if (report == 0) errout(ctx, "WP13", {ErrArg::C(1, etpalias(jet))});
    }
}

// ---- Machining stages etM1 to etM4 ----------------------------------------------------------------

std::int16_t get_etmindex(const planet& pl, std::int16_t grade)
{
    // Returns a position in etmindexes, not a stage number; position 1 is the finest stage. Where
    // ranges overlap the finer stage wins, and a grade outside all ranges also gives 1.
    for (std::size_t j = 1; j <= etmindexes.size(); ++j) {
        const Tettable& t = pl.technologyet[static_cast<std::size_t>(etmindexes[j - 1])];
        if (t.ITmin <= grade && grade <= t.ITmax) return static_cast<std::int16_t>(j);
    }
    return 1;
}

bool isctrinmaincontour(std::int16_t c) { return c == 1 || c == 10; }

// A contour number outside the table counts as empty, so callers can pass any number without
// reading beyond ctr_etm_set.
bool is_etm_is_empty(const planet& pl, std::int16_t c)
{
    if (c < 1 || c > kCtrEtmMax) return true;
    for (long j = 0; j <= 4; ++j)
        if (pl.ctr_etm_set(c, j) != 0) return false;
    return true;
}

std::int16_t isinpuremaincontour(const planet& pl, std::int16_t surface)
{
    for (long p = 1; p <= pl.ctr.surfseqforplanpuremainctrsize; ++p)
        if (pl.ctr.surfseqforplan[p] == surface) return surface;
    return 0;
}

namespace {

bool ctr_has_slots(std::int16_t c) { return c >= 1 && c <= kCtrEtmMax; }
std::int16_t stage_of_index(long j) { return etmindexes[static_cast<std::size_t>(j - 1)]; }

/// The finest grade of a machining stage's range.
std::int32_t stage_finest(const planet& pl, long stage)
{
    return pl.technologyet[static_cast<std::size_t>(stage)].ITmin;
}

// Walks the same grades as get_etmchain, but only notes which stages the contour uses and writes
// no entry into the plan. The two must step alike, or slot 0 would name a stage that the chains do
// not reach.
void get_ctr_etm_set(RunContext& ctx, tvl_preread& pr, planet& pl, std::int16_t surf, std::int16_t surfindex,
                     std::int16_t ctr, std::int16_t itdet, std::int16_t itzag, std::int16_t surfzag)
{
    if (!ctr_has_slots(ctr)) return;
    if (isitaxe(ctx, pr, surf)) {
        if (surfzag == kPlanEmpty) pl.ctr_etm_set(ctr, 3) = etM2;
        return;
    }
    const std::int16_t j = get_etmindex(pl, itdet);
    if (itdet < itzag || surfzag == kPlanEmpty)
        pl.ctr_etm_set(ctr, j) = stage_of_index(j);
    else
        return;
    std::int32_t g = itdet;
    for (long i = j + 1; i <= 4; ++i) {
        g = std::max<std::int32_t>(g + pl.plan_diffprof[i - 1], stage_finest(pl, stage_of_index(i)));
        if (g >= itzag) break;
        pl.ctr_etm_set(ctr, i) = stage_of_index(i);
    }
    // Also counts the entries made before this step by makexto_coating_part, whose grades do not
    // come from this walk.
    for (long i = 1; i <= 4; ++i)
        if (has_entry(pl, stage_of_index(i), surfindex)) pl.ctr_etm_set(ctr, i) = stage_of_index(i);
}

// The allowance is the stage's minimum from the stage table. Callers that want none, as for axes
// and layers, set zmin to 0 after this call. Roughness is left as it was.
void put_entry(planet& pl, long stage, long r, std::int16_t surf, std::int32_t grade)
{
    pl.arrplan[stage].sid[r] = surf;
    pl.arrplan[stage].it[r] = static_cast<std::int16_t>(grade);
    pl.arrplan[stage].zmin[r] = pl.technologyet[static_cast<std::size_t>(stage)].Zmin;
}

// Fills one surface's machining stages backwards from the finished part. An axis is handled apart:
// it gets a single entry at etM2 without allowance, and only if the blank does not have it.
void get_etmchain(RunContext& ctx, tvl_preread& pr, planet& pl, std::int16_t surf, std::int16_t r, std::int16_t ctr)
{
    const std::int16_t itdet = pl.arrplan[etDET].it[r], itzag = pl.arrplan[etZAG].it[r];
    const std::int16_t surfzag = pl.arrplan[etZAG].sid[r];
    if (isitaxe(ctx, pr, surf)) {
        if (surfzag == kPlanEmpty) {
            put_entry(pl, etM2, r, surf, itdet);
            pl.arrplan[etM2].zmin[r] = 0.0f;
        }
        return;
    }
    const std::int16_t j = get_etmindex(pl, itdet);
    // A surface present on the blank at the part's grade or finer needs no machining, so 14 on
    // both sides leaves the row without entries. A surface absent on the blank gets at least its
    // finishing stage.
    if (itdet < itzag || surfzag == kPlanEmpty)
        put_entry(pl, stage_of_index(j), r, surf, itdet);
    else
        return;
    // Going back, each earlier stage gets a grade coarser by the step, but never finer than
    // the finest its own range allows.
    std::int32_t g = itdet;
    // Suppose the part has grade 8, the blank 14, each step is 2 and the earlier stages reach 11,
    // 12 and 14 at best. The grades become max(10, 11) = 11, then max(13, 12) = 13, then max(15,
    // 14) = 15; the last is not below 14 and gets no ordinary entry.
    for (long i = j + 1; i <= 4; ++i) {
        const std::int16_t m = stage_of_index(i);
        g = std::max<std::int32_t>(g + pl.plan_diffprof[i - 1], stage_finest(pl, m));
        if (g < itzag) {
            put_entry(pl, m, r, surf, g);
            continue;
        }
        // The grade has reached the blank's. On a sub-contour the surface still gets an entry at
        // the contour's earliest stage, slot 0, so that the contour starts together. On the main
        // contour, or when slot 0 is empty or later than this stage, the chain ends.
        if (isctrinmaincontour(ctr) || ctr == kPlanEmpty || !ctr_has_slots(ctr)) break;
        const std::int16_t slot0 = pl.ctr_etm_set(ctr, 0);
        if (slot0 == 0 || slot0 > m) break;
        put_entry(pl, slot0, r, surf, std::max<std::int32_t>(g, stage_finest(pl, slot0)));
    }
}

}  // namespace

// Works in two passes. Slot 0 of each sub-contour needs the stages of all its surfaces, so it is
// completed before the first call of get_etmchain, which reads it. Without sub-contours the first
// pass is skipped.
void make_etm1_etm4_part(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    pl.ctr_etm_set.fill(0);
    std::int16_t first_sub = 0;
    for (long r = 1; r <= pl.surfuniclistbycontoursize; ++r) {
        if (!isctrinmaincontour(pl.surfuniclistbycontourcnt[r])) {
            first_sub = pl.surfuniclistbycontourcnt[r];
            break;
        }
    }
    if (first_sub != 0) {
        for (long r = 1; r <= pl.surfuniclistbycontoursize; ++r) {
            const std::int16_t c = pl.surfuniclistbycontourcnt[r];
            if (isctrinmaincontour(c)) continue;
            get_ctr_etm_set(ctx, pr, pl, pl.arrplan[etDET].sid[r], static_cast<std::int16_t>(r), c,
                            pl.arrplan[etDET].it[r], pl.arrplan[etZAG].it[r], pl.arrplan[etZAG].sid[r]);
        }
        for (long c = 2; c <= kCtrEtmMax; ++c) {
            if (is_etm_is_empty(pl, static_cast<std::int16_t>(c))) continue;
            // Stage numbers grow towards the finished part, so the least one in slots 1 to 4 is
            // the contour's earliest stage.
            std::int16_t least = 9999;
            for (long i = 1; i <= 4; ++i)
                if (pl.ctr_etm_set(c, i) != 0) least = std::min(least, pl.ctr_etm_set(c, i));
            if (least != 9999) pl.ctr_etm_set(c, 0) = least;
        }
    }
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        const std::int16_t surf = pl.arrplan[etDET].sid[r];
        const tvl_common& cm = ctx.common;
        // These surfaces and layers already have their entries from makexto_coating_part; an
        // ordinary chain would overwrite them.
        if (in_list(cm.xtolist, cm.xtolistsize, surf) || in_list(cm.coatinglist, cm.coatinglistsize, surf) ||
            is_surf_xto(cm, surf) != 0 || is_surf_coating(cm, surf) != 0)
            continue;
        get_etmchain(ctx, pr, pl, surf, static_cast<std::int16_t>(r), pl.surfuniclistbycontourcnt[r]);
    }
}

// ---- Heat-treatment and coating stages ------------------------------------------------------------

void makexto_coating_part(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    const tvl_common& cm = ctx.common;
    auto on_blank = [&](std::int16_t s) {
        for (long g = 1; g <= pl.zagotsurfitsize; ++g)
            if (pl.zagotsurfit[g].sID == s) return true;
        return false;
    };
    bool xto_mark = false, coat_mark = false;
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        const std::int16_t surf = pl.arrplan[etDET].sid[r];
        const std::int16_t itdet = pl.arrplan[etDET].it[r], itzag = pl.arrplan[etZAG].it[r];
        const std::int16_t diff = static_cast<std::int16_t>(itzag - itdet);
        // The roughing grade lies halfway, rounded down: blank 14 and part 7 give 10. With a
        // plan_cutitstep below the difference of 7, etM1 gets grade 10, while etM2 and the stage
        // after the treatment get 7.
        const std::int16_t rough = static_cast<std::int16_t>((itzag + itdet) / 2);
        auto passes = [&](std::int16_t after, bool& mark) {
            // A surface that the blank already has at the part's grade or finer is worked only
            // after the treatment.
            if (on_blank(surf) && diff <= 0) {
                put_entry(pl, after, r, surf, itdet);
                return;
            }
            put_entry(pl, etM2, r, surf, itdet);
            if (diff > pl.plan_cutitstep) {
                put_entry(pl, etM1, r, surf, rough);
                mark = true;
            }
            put_entry(pl, after, r, surf, itdet);
        };
        if (in_list(cm.xtolist, cm.xtolistsize, surf)) {
            passes(etMxto, xto_mark);
        } else if (in_list(cm.coatinglist, cm.coatinglistsize, surf)) {
            passes(etMc, coat_mark);
        } else if (is_surf_xto(cm, surf) != 0) {
            // The layer itself is entered one grade finer than the part asks, 7 giving 6, and
            // without allowance, as nothing is cut at this stage.
            put_entry(pl, etXTO, r, surf, itdet - 1);
            pl.arrplan[etXTO].zmin[r] = 0.0f;
        } else if (is_surf_coating(cm, surf) != 0) {
            put_entry(pl, etCOAT, r, surf, itdet - 1);
            pl.arrplan[etCOAT].zmin[r] = 0.0f;
        }
    }
    // Runs only if some surface of the list was roughed at etM1. Surfaces absent on the blank that
    // have no etM1 entry then have their etM2 entry moved there, so that they are made with the
    // roughed ones.
    auto move_rough = [&](const FixedArray<std::int16_t, 1, kSurfListMax>& list, std::int16_t n, int place) {
        for (long i = 1; i <= n; ++i) {
            const std::int16_t s = list[i];
            const std::int16_t row = plan_row_of(pr, pl, s);
            if (row == 0) {
                // A listed surface of another direction may well have no row here, so only one of
                // the current direction is an error.
                if (getdirbysurf(pr, s) == ctx.tvl.direction) esys(ctx, "planbuild.cpp:makexto_coating_part", place);
                continue;
            }
            if (pl.arrplan[etM1].sid[row] == kPlanEmpty && pl.arrplan[etZAG].sid[row] == kPlanEmpty)
                checkemptyandmove(ctx, pl, etM2, etM1, row, 0);
        }
    };
    if (xto_mark) move_rough(cm.xtolist, cm.xtolistsize, 1);
    if (coat_mark) move_rough(cm.coatinglist, cm.coatinglistsize, 2);
}

// ---- Profiles by axes, cone sides and sub-contours -------------------------------------------------

namespace {

/// Calls `on_missing` for every (row, k) whose rotation surface has an entry at etM = stage k
/// while its first base is absent at the stages up to etM; returns early per row as the
/// callback says (true: the row is done).
template <class F>
void walk_axis_pairs(RunContext& ctx, tvl_preread& pr, planet& pl, F&& on_missing)
{
    for (long i = 1; i <= pr.detailsurfitsize && i <= kTkthRows; ++i) {
        const std::int16_t surf = pl.arrplan[etDET].sid[i];
        if (!isitrotate(ctx, pr, surf)) continue;
        const std::int16_t base = pl.tkthbasesarr(i, 1);
        for (std::size_t k = 2; k <= 4; ++k) {
            const std::int16_t etm = etzag_mindexes[k - 1];
            // A surface must be present at each stage in turn; the first gap ends its row, even if
            // it has later entries.
            if (!sid_in_stage(pr, pl, etm, surf)) break;
            // found_at becomes the earliest stage up to etm that holds the base, or 0. The
            // callback is called in both cases, since profile_plan_by_upaxes works on bases that
            // are present.
            std::int16_t found_at = 0;
            for (std::size_t q = 1; q <= k && found_at == 0; ++q)
                if (sid_in_stage(pr, pl, etzag_mindexes[q - 1], base)) found_at = etzag_mindexes[q - 1];
            if (on_missing(i, etm, base, found_at)) break;
        }
    }
}

}  // namespace

// Makes sure that the first base of a rotation surface exists no later than the surface itself, by
// bringing the base's entry to the stage where it is missing. Unlike checkemptyandmove it carries
// the roughness too.
void profile_plan_by_leftaxes(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    walk_axis_pairs(ctx, pr, pl, [&](long, std::int16_t etm, std::int16_t base, std::int16_t found_at) {
        if (found_at != 0) return true;
        const std::int16_t arow = plan_row_of(pr, pl, base);
        if (arow == 0) {
            esys(ctx, "planbuild.cpp:profile_plan_by_leftaxes", 1);
            return true;
        }
        long a = 0;
        for (long s = 1; s <= kPlanStages && a == 0; ++s)
            if (pl.arrplan[s].sid[arow] == base) a = s;
        if (a == 0) return true;
        Tplansurf& from = pl.arrplan[a];
        Tplansurf& to = pl.arrplan[etm];
        to.sid[arow] = from.sid[arow];
        to.it[arow] = from.it[arow];
        to.ra[arow] = from.ra[arow];
        to.zmin[arow] = from.zmin[arow];
        // An entry taken from the part column is copied, not moved, because the finished part must
        // keep all its surfaces.
        if (a != etDET) {
            from.clear_entry(arow);
            from.ra[arow] = kPlanEmptyReal;
        }
        return false;
    });
}

// Deals with a base that first appears at the same stage as the surface resting on it but stands
// in a later row. The base lists of the two rows are exchanged, while the plan rows stay where
// they are.
void profile_plan_by_upaxes(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    walk_axis_pairs(ctx, pr, pl, [&](long i, std::int16_t etm, std::int16_t base, std::int16_t found_at) {
        if (found_at == 0) {
            errout(ctx, "TBAS", {ErrArg::I(1, base)});
            esys(ctx, "planbuild.cpp:profile_plan_by_upaxes", 1);
            return false;
        }
        // A base made at an earlier stage is ready in time whatever its row, so the order matters
        // only within one stage.
        if (found_at != etm) return true;
        long pos = 0;
        for (long r = 1; r <= pr.detailsurfitsize && pos == 0; ++r)
            if (pl.arrplan[etm].sid[r] == base) pos = r;
        if (pos < i) return true;
        if (pos <= kTkthRows) {
            for (long b = 1; b <= kTkthBases; ++b) std::swap(pl.tkthbasesarr(pos, b), pl.tkthbasesarr(i, b));
        }
        return true;
    });
}

// Keeps the two sides of a cone together: when one side has an entry at a stage and the other has
// none, the other's next later entry is brought to that stage. Sides are stored in pairs, so
// position 3 goes with 4 and 4 with 3.
void checkplanviaconeside(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    const plan_contour_view& c = pl.ctr;
    for (long s = 1; s <= etFin; ++s) {
        for (long i = 1; i <= pr.detailsurfitsize; ++i) {
            const std::int16_t side = pl.arrplan[s].sid[i];
            if (side == kPlanEmpty) continue;
            long p = 0;
            for (long q = 1; q <= c.conesidesurfsize && p == 0; ++q)
                if (c.conesidesurf[q] == side) p = q;
            if (p == 0) continue;
            // The partner is the other side of the pair, found by its surface: after the rows
            // were sorted into contour order the two sides need not be neighbours.
            const long pp = p % 2 == 1 ? p + 1 : p - 1;
            if (pp < 1 || pp > c.conesidesurfsize) continue;
            const std::int16_t partner = plan_row_of(pr, pl, c.conesidesurf[pp]);
            if (partner == 0) continue;
            if (pl.arrplan[s].sid[partner] != kPlanEmpty) continue;
            for (long n = s + 1; n <= kPlanStages; ++n) {
                if (pl.arrplan[n].sid[partner] == kPlanEmpty) continue;
                pl.arrplan[s].sid[partner] = pl.arrplan[n].sid[partner];
                pl.arrplan[s].it[partner] = pl.arrplan[n].it[partner];
                pl.arrplan[s].zmin[partner] = pl.arrplan[n].zmin[partner];
                // The part column has no allowance, so an entry copied from it takes that of the
                // side already present, and the part keeps its own entry. From other stages the
                // entry is moved.
                if (n == etDET)
                    pl.arrplan[s].zmin[partner] = pl.arrplan[s].zmin[i];
                else
                    pl.arrplan[n].clear_entry(partner);
                break;
            }
        }
    }
    (void)ctx;
}

// Holds back sub-contours that would start before a main-contour surface they share is machined.
// If a sub-contour starts at etM1 and its shared surface is first made at etM2, the entries of its
// own surfaces move from etM1 to etM2. Where etM2 is already filled, the etM1 entry is dropped.
void checkmainsurfsinsubcontours(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    const plan_contour_view& c = pl.ctr;
    bool any_sub = false;
    for (long r = 1; r <= pl.surfuniclistbycontoursize; ++r)
        if (pl.surfuniclistbycontourcnt[r] == 2) any_sub = true;
    if (!any_sub) return;
    auto in_main = [&](std::int16_t s) { return isinpuremaincontour(pl, s) != 0; };
    long subnum = 1, first = 0, length = 0;
    std::int16_t minleft = kPlanEmpty;
    for (long p = c.surfseqforplanpuremainctrsize + 1; p <= c.surfseqforplansize; ++p) {
        const std::int16_t s = c.surfseqforplan[p];
        // A separator closes one sub-contour and opens the next. The moves are made at the closing
        // one, when all shared surfaces have been seen, so a sub-contour needs a 0 behind it to be
        // handled.
        if (s == 0) {
            if (minleft != kPlanEmpty && first > 0 && subnum <= kCtrEtmMax) {
                for (long q = first; q < first + length; ++q) {
                    const std::int16_t own = c.surfseqforplan[q];
                    if (own == 0 || in_main(own)) continue;
                    checkemptyandmove(ctx, pl, pl.ctr_etm_set(subnum, 0), minleft, plan_row_of(pr, pl, own), 1);
                }
            }
            ++subnum;
            first = p + 1;
            length = 0;
            for (long q = first; q <= c.surfseqforplansize; ++q) {
                if (c.surfseqforplan[q] == 0) {
                    length = q - first;
                    break;
                }
            }
            minleft = kPlanEmpty;
            if (subnum > kCtrEtmMax) break;
            continue;
        }
        if (!in_main(s) || first == 0) continue;
        const std::int16_t row = plan_row_of(pr, pl, s);
        if (row == 0) continue;
        std::int16_t left = 0;
        for (std::int16_t st : {etM1, etM2, etM3, etM4}) {
            if (has_entry(pl, st, row)) {
                left = st;
                break;
            }
        }
        if (left == 0) continue;
        const std::int16_t earliest = pl.ctr_etm_set(subnum, 0);
        // With several shared surfaces the latest of their first stages counts, because the
        // sub-contour has to wait for all of them.
        if (earliest < left) minleft = std::max(minleft, left);
    }
}

void profile_plan_by_shify_subctrs_via_mainsurfs(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    checkmainsurfsinsubcontours(ctx, pr, pl);
}

// ---- Operation profile ------------------------------------------------------------------------------

std::int16_t getctrnum(std::int16_t value) { return static_cast<std::int16_t>(value / 10); }
// Contour and group share one number, the group in the last digit: 23 is contour 2, group 3.
std::int16_t getgrpnum(std::int16_t value) { return static_cast<std::int16_t>(value % 10); }

// Gives each row the operation-number step it adds to the row before. The strongest change wins: a
// new contour, then a new group, then the left side; layer twins add nothing.
void profileoperationlist(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    if (pl.plan_leftside != 0) {
        bool found = false;
        for (long j = 1; j <= pl.surfuniclistbycontoursize; ++j)
            if (pl.surfuniclistbycontour[j] == pl.plan_leftside) found = true;
        if (!found) errout(ctx, "WP14", {ErrArg::I(1, pl.plan_leftside)});
    }
    pl.noper_profile.fill(0);
    // Starting from the first row's own values keeps that row from counting as a change. Contour
    // values 10, 10, 11, 20 give 0, 0, plan_groupstep, plan_suboperstep when none of the rows is
    // the left side or a layer twin.
    std::int16_t prev_ctr = getctrnum(pl.surfuniclistbycontourcnt[1]);
    std::int16_t prev_grp = getgrpnum(pl.surfuniclistbycontourcnt[1]);
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        const std::int16_t surf = pl.arrplan[etDET].sid[r];
        const std::int16_t ctr = getctrnum(pl.surfuniclistbycontourcnt[r]);
        const std::int16_t grp = getgrpnum(pl.surfuniclistbycontourcnt[r]);
        if (is_layer_twin(ctx, surf))
            pl.noper_profile[r] = 0;
        else if (ctr != prev_ctr)
            pl.noper_profile[r] = pl.plan_suboperstep;
        else if (grp != prev_grp)
            pl.noper_profile[r] = pl.plan_groupstep;
        else if (surf == pl.plan_leftside)
            pl.noper_profile[r] = pl.plan_leftsidestep;
        else
            pl.noper_profile[r] = 0;
        prev_ctr = ctr;
        prev_grp = grp;
    }
}

// ---- Steps of the contour subsystem ---------------------------------------------------------------

void makecoord_mirror_extaxe(RunContext& ctx, std::int16_t, std::span<const std::int16_t>, std::int16_t)
{
    // A step this build does not have stops the run in every message mode.
    ctx.params.ierrout_test = 0;
    step_not_available(ctx, "makecoord_mirror_extaxe", "checkplanviacontour");
}

}  // namespace core
