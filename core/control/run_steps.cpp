// core/control/run_steps.cpp: the entry points of the calculation steps whose routines are
// part of this build (the others are in pending_steps.cpp), and the run's steps object.
#include "core/control/run_steps.h"

#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/input/ekvobien.h"
#include "core/input/ekvotkr_m.h"
#include "core/input/ekvottr_m.h"
#include "core/input/input_readers.h"
#include "core/input/test_k_t.h"
#include "core/input/ekvokk_m.h"
#include "core/plan/planet.h"
#include "core/results/drchema_m.h"
#include "core/results/prchema.h"
#include "core/results/prdop_m.h"
#include "core/results/printrez_m.h"
#include "core/results/results_blocks.h"
#include "core/sketches/contour_coords.h"
#include "core/sketches/contour_drivers.h"
#include "core/sketches/contourdefs.h"
#include "core/sketches/machining.h"
#include "core/sketches/notcontour.h"
#include "core/sketches/sketch_items.h"
#include "core/sketches/sketch_tables.h"
#include "core/structure/checkturningsurfs.h"
#include "core/structure/cntrlcalc.h"
#include "core/structure/colrazm.h"
#include "core/structure/edmond_m.h"
#include "core/structure/ffbien_m.h"
#include "core/structure/normend_m.h"
#include "core/structure/grafcep2.h"
#include "core/structure/koord.h"
#include "core/structure/prrascep.h"
#include "core/input/run_services.h"
#include "core/structure/structure_blocks.h"
#include "core/structure/tmnnn_m.h"

namespace core {

namespace {

/// The coarsest grade of the tolerance tables: the blank's range ends there.
constexpr int kCoarsestGrade = 18;

/// The results' neighbours over the run's routines (those of the sketches stay with the
/// defaults, which stop the run as not available, until the sketches join the build).
class RunResultsNeighbours : public ResultsNeighbours {
public:
    // Only binds the reference: RunSteps is still being constructed when it passes itself here,
    // and its `res` does not exist yet, so nothing may be read through `s` in this constructor.
    explicit RunResultsNeighbours(RunSteps& s) : s_(s) {}

    // The results' own context goes unnamed in these overrides because the routines behind them
    // work on the run's structure, reader and sketch objects, reached through `s_`.
    void tmnnn(ResultsContext&) override { core::tmnnn(*s_.sc); }
    // Answers from an index that is kept between calls, so it holds only while the technology
    // table stays unchanged; step::printrez drops it before each report.
    int issurfturningbeforeorexistinzag(ResultsContext&, int i, int surf) override
    {
        return turning_.position(*s_.sc, i, surf);
    }
    /// Before each report of the results: the technology table may have changed since the last.
    void forgetTables() { turning_.clear(); }
    float get_gauss_sum_via_tmr_bo_ho(ResultsContext&, int it, int chain) override
    {
        return core::get_gauss_sum_via_tmr_bo_ho(*s_.sc, it, chain, s_.sc->ttr01.a11, s_.sc->ttr01.a12);
    }
    void gennomerr(ResultsContext&, int chain, char mark) override
    {
        core::gennomerr(*s_.sc, s_.sc->area.normal, s_.sc->simq.simqnom, 0, chain, mark);
    }
    std::string dimtypectrl(ResultsContext&, int c) override
    {
        return core::dimtypectrl(*s_.rc, static_cast<std::int16_t>(c));
    }
    // Goes through the step wrapper, not the core routine, so the answer is 1 when a direction
    // slot was taken and 0 when none was, widened to float.
    float savedetailcoord(ResultsContext&) override { return step::savedetailcoord(s_); }
    // Carries one dimension of the results over to the form the sketches take. Some fields change
    // their name on the way: `control` becomes `negate` and `line` becomes `row`. The numbers (nr,
    // kr, nominal) travel beside the texts.
    void savetechnologicaldata_i(ResultsContext&, const TechDimItem& item) override
    {
        TechDimension d;
        d.negate = item.control;
        d.oper = item.operation;
        d.type_letter = item.c1type;
        d.dir = item.direction;
        d.name = item.dname;
        d.nom_text = item.dnom;
        d.bo_text = item.dbo;
        d.ho_text = item.dho;
        d.it_text = item.dit;
        d.zmin_text = item.szmin;
        d.cad_file = item.dwg;
        d.metric_text = item.handle;
        d.nr = item.nr;
        d.kr = item.kr;
        d.nominal = item.nominal;
        d.seqno = item.seqno;
        d.row = item.line;
        SketchRun sr = s_.sketch();
        // The items are made only for a run that reads them; the lists go to every run.
        core::savetechnologicaldata_i(sr, d, core::technological_items_read(sr));
    }
    std::vector<MetrixDrawingDim> drawingDimItems(ResultsContext&) override
    {
        std::vector<MetrixDrawingDim> v;
        const contourdefs& dd = *s_.cd;
        // Both ends belong to the range here: begin 1 and size 3 give the items 1, 2 and 3. The
        // surface list in detailSurfaces below ends one earlier.
        for (long i = dd.dimdetailseqbegin; i <= dd.dimdetailseqsize; ++i) {
            const DrawingDimKey k = drawing_dim_key(dd, i);
            v.push_back({k.nr, k.kr, k.nominal, k.metric});
        }
        return v;
    }
    std::vector<MetrixSurface> detailSurfaces(ResultsContext&) override
    {
        std::vector<MetrixSurface> v;
        const tvl_preread& pr = s_.ctx.preread;
        // `detailsurfitsize` stands one past the last item, hence `<`: with begin 0 and size 4 the
        // items 1, 2 and 3 are taken, as max() keeps the unused element 0 out. The surface number
        // and its coordinate lie in two objects, paired by the same index k.
        for (long k = std::max<long>(1, s_.sk->detailsurfitbegin); k < pr.detailsurfitsize; ++k)
            v.push_back({pr.detailsurfit_surf[k], s_.sk->detailsurfit_coord[k]});
        return v;
    }
    float dimDist(ResultsContext&) override { return s_.ctx.nvx.contour.dim_dist; }
    PlanStage planStage(ResultsContext&, int line) override
    {
        // Only the technology the commands 4 and 5 generate from the plan has stages.
        const planet& pl = *s_.pl;
        const int cmd = s_.ctx.params.norlith_vx_cmd_set_by_gui;
        if ((cmd != 4 && cmd != 5) || line < 1 || std::size_t(line) > pl.ttp_stages.size()) return {};
        PlanStage p;
        p.stage = pl.ttp_stages[std::size_t(line) - 1];
        p.alias = etpalias(static_cast<std::int16_t>(p.stage));
        // The blank has its range from the run's own data and not from `technologyet`: with a
        // blank grade of 14 the range is 14 to 18. The other stages take both ends from their
        // table entry.
        if (p.stage == etZAG) {
            p.finest = s_.ctx.tvl.freedop_zag_quality;  // the blank's grade
            p.coarsest = kCoarsestGrade;
        } else {
            const Tettable& t = pl.technologyet[static_cast<std::size_t>(p.stage)];
            p.finest = t.ITmin;
            p.coarsest = t.ITmax;
        }
        if (p.finest <= 0) return {};  // a stage without a range of grades
        return p;
    }

private:
    // Refers back to the RunSteps that owns this object, so that RunSteps must stay at one address
    // for its whole life.
    RunSteps& s_;
    TurningRowIndex turning_;  ///< cleared before each report (forgetTables)
};

/// Hands the results the options and the lists of the other subsystems before each call.
void sync_results(RunSteps& s)
{
    // The results context keeps its own values of these options, so each step that enters the
    // results (prchem, drchema, prdop, printrez) calls this first. Without it they would work with
    // the values of the previous call.
    RunContext& ctx = s.ctx;
    ResultsContext& r = *s.res;
    r.sketch.dim_make = ctx.nvx.contour.dim_make;
    r.sketch.dim_data = ctx.nvx.contour.dim_data;
    r.runout.bien_patron_class = ctx.tables.bien_patron_class;
    r.runout.bien_zag_class_hkl = ctx.preread.bien.bien_zag_class_hkl;
    r.runout.bien_zag_value = ctx.preread.bien.bien_zag_value;
    // Emptied first because this runs several times for each direction; the surfaces would
    // otherwise pile up. The source counts from 1, the vector from 0.
    r.cone_cat_erased_surf.clear();
    for (long i = 1; i <= ctx.preread.cone_cat_erased_surfsize; ++i)
        r.cone_cat_erased_surf.push_back(ctx.preread.cone_cat_erased_surf[i]);
    // Set by the pipeline from savedetailcoord before the schemes of a direction, so it has to be
    // handed over anew for each one.
    r.sdc = s.sdc;
}

}  // namespace

// The guarantee list lives in the results context; the pipeline reads it from here at the end of
// the run, for the dimension file.
Tarrgaranty& RunSteps::garanty() { return res->iarrgaranty; }
// Made afresh by each sketch step. The steps read `sk` after the call to see what the routine left
// there, so the bundle has to lead to the run's own objects and not to copies of them.
SketchRun RunSteps::sketch() { return SketchRun{ctx, ctx.preread, ctx.nvx, *cd, *sk}; }

// Members are initialised in the order the class declares them, whatever the order of this list.
// The declarations must therefore keep `services` before `sc`, `sc` and `cd` before `rc`, and `sc`
// and `results_nb` before `res`, since each is built from the ones before it.
RunSteps::RunSteps(RunContext& run)
    : ctx(run),
      services(std::make_unique<RunStructureServices>(run, run.tables)),
      sc(makeStructureContext(run, *services)),
      cd(std::make_unique<contourdefs>()),
      rc(std::make_unique<ReaderContext>(ReaderContext{run, run.preread, *sc, run.tables, *cd, {}, {}, {}})),
      pl(std::make_unique<planet>()),
      sk(std::make_unique<sketchdefs>()),
      results_nb(std::make_unique<RunResultsNeighbours>(*this)),
      res(makeResultsContext(*sc, *results_nb))
{
    services->setPreread(&run.preread);
    cd->itemsOnlyWhenRead = true;      // the drawing items of a run that reads none are not made
    take_plan_settings(*pl, run.nvx);  // the texts at the first plan step (planWithTexts)
    // Lets the plan have a contour's coordinates made without knowing the sketches. The callback
    // holds `this`, so it may be called only while this RunSteps lives.
    pl->ctr.contour_check = [this](std::int16_t contour, std::span<const std::int16_t> seq, std::int16_t oper) {
        // The sketch routine takes a list counted from 1 and ended by 0, while `seq` counts from
        // 0. The pre-increment below puts the first surface into element 1; a list of size 10
        // would take at most 9 surfaces, and further ones are dropped.
        auto list = std::make_unique<SurfSeqList>("surfseq", 0);
        long n = 0;
        for (std::int16_t v : seq) {
            if (n >= SurfSeqList::size() - 1) break;  // the list keeps its ending 0
            (*list)[++n] = v;
        }
        SketchRun sr = sketch();
        core::makecoord_mirror_extaxe(sr, contour, *list, oper);
    };
    setRunoutOptions(*sc, run.preread.bien);
}

// Defined here, where the types behind the owning pointers are complete, as their deletion
// requires.
RunSteps::~RunSteps() = default;

namespace step {

namespace {

// Level-1 formats of the banner lines.
enum BannerLine : int {
    kBannerProduct = 90,
    kBannerCalculation = 91,
    kBannerContours = 92,
    kBannerDimensions = 93,
    kBannerStages = 94,
    kBannerMaker = 95,
};

void report_format(RunContext& ctx, int level, int number)
{
    // One format text may yield several records, and each becomes a line of its own in the report.
    for (const std::string& r : format_records(trimr(fout(ctx.formats, level, number)), {}).records)
        ctx.units.write_record(ctx.filesys.uout, r);
}

}  // namespace

void ekvobienread(RunSteps& s)
{
    // The reader of the runouts reaches the other steps only through these calls. The lambdas hold
    // `s` by reference, which is enough because `calls` lives just as long as this function.
    EkvobienCalls calls;
    calls.colrazm = [&s] { colrazm(s); };
    calls.ffbien = [&s](std::int32_t& error) { return ffbien(s, error); };
    calls.bientest = [&s](std::string_view code, std::int16_t surface, std::int16_t kh, std::int16_t kk,
                          std::int16_t row, std::int16_t column) { bientest(s, code, surface, kh, kk, row, column); };
    calls.ktest = [&s](std::int16_t p, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
                       std::span<const std::int16_t> rows, std::int16_t column,
                       int mode) { ktest(s, p, start, end, rows, column, mode); };
    core::ekvobienread(s.ctx, calls);
}

void ekvotkr(RunSteps& s, bool print) { core::ekvotkr(*s.rc, print); }
void ekvottr(RunSteps& s) { core::ekvottr(*s.rc); }
float zvalueviausegridzminvalue(RunSteps& s) { return core::zvalueviausegridzminvalue(*s.rc); }

void bientest(RunSteps& s, std::string_view code, std::int16_t surface, std::int16_t kh, std::int16_t kk,
              std::int16_t row, std::int16_t column)
{
    core::bientest(s.ctx, code, surface, kh, kk, 0, row, column);
}

void ktest(RunSteps& s, std::int16_t p, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
           std::span<const std::int16_t> rows, std::int16_t column, int mode)
{
    core::ktest(s.ctx, p, start, end, rows, column, mode);
}

std::string checkall_not_turningsurfs(RunSteps& s) { return core::checkall_not_turningsurfs(*s.sc); }
void normend(RunSteps& s) { core::normend(*s.sc); }
void colrazmk(RunSteps& s) { core::colrazmk(*s.sc); }
void cntrlcalc_dim_and_bien_kk(RunSteps& s)
{
    // The calculation takes the control-card items as the control-card builder read them.
    for (long k = 1; k <= std::min<long>(s.ctx.bin.CNTRL_K_ALL, kControlDimMax); ++k)
        s.sc->mod.dimkkseq[k] = s.rc->kk.dimkkseq[k];
    core::cntrlcalc_dim_and_bien_kk(*s.sc);
}
void colrazm(RunSteps& s) { core::colrazm(s.ctx); }

// Moves the runout records from the common block into a RunoutTable, lets the calculation work on
// that, and moves them back. The calculation may change the number of records, so `ik` is written
// back too; `il` and `kv` are input only. The result lists the calculation's `nums` for the
// records, record 1 at element 0.
std::vector<std::int16_t> ffbien(RunSteps& s, std::int32_t& error)
{
    tvl_common& c = s.ctx.common;
    RunoutTable t;
    t.iik = c.ik;
    // The two loops below fill the table up to `ik` and up to `il`, so the larger of the two
    // decides the room.
    t.reserveRecords(std::max<int>(c.ik, c.il));
    for (int i = 1; i <= c.ik; ++i) {
        t.bbkh[i] = c.kh[i];
        t.bbkk[i] = c.kk[i];
        t.kp[i] = c.p[i];
        t.ktkr[i] = c.tkr[i];
    }
    for (int d = 1; d <= c.il; ++d) t.bbkv[d] = c.kv[d];
    bool fullset = false;
    core::ffbien(*s.sc, 1, t, fullset);
    // Tested before the count is narrowed to 16 bits and before the loop writes into the fixed
    // arrays of the common block.
    if (t.iik > kDrawingNomMax) bounds_failure("runout records", t.iik, 1, kDrawingNomMax);
    c.ik = static_cast<std::int16_t>(t.iik);
    for (int i = 1; i <= t.iik; ++i) {
        c.kh[i] = t.bbkh[i];
        c.kk[i] = t.bbkk[i];
        c.p[i] = t.kp[i];
        c.tkr[i] = t.ktkr[i];
    }
    // The calculation reports its faults through its own coded messages.
    error = 0;
    std::vector<std::int16_t> nums;
    for (int j = 1; j <= t.iik; ++j) nums.push_back(s.sc->mod.ffbien.nums[j]);
    return nums;
}

void prchem(RunSteps& s)
{
    sync_results(s);
    core::prchem(*s.res);
}
void drchema(RunSteps& s, std::int16_t width, std::int16_t second)
{
    sync_results(s);
    core::drchema(*s.res, width, second);
}
void prdop(RunSteps& s)
{
    sync_results(s);
    core::prdop(*s.res);
}
void printrez(RunSteps& s)
{
    sync_results(s);
    // The cast holds because the constructor always makes `results_nb` a RunResultsNeighbours. The
    // index must go before the report starts, or rows of the previous direction's table would be
    // found.
    static_cast<RunResultsNeighbours&>(*s.results_nb).forgetTables();
    core::printrez(*s.res);
}

std::int16_t savedetailcoord(RunSteps& s)
{
    // The core routine's success is read from the growth of the slot count, so the count must be
    // taken before the call: 3 before and 4 after gives 1, 10 before and after gives 0. The
    // pipeline saves the blank's surfaces only when the answer is not 0.
    const std::int16_t before = s.sk->surfListDir;
    SketchRun sr = s.sketch();
    core::savedetailcoord(sr, s.ctx.tables.dbf);
    // All ten direction slots taken: nothing was saved.
    return s.sk->surfListDir > before ? 1 : 0;
}
void makeallcontoursondetail(RunSteps& s, std::int16_t contour_draw, std::int16_t dim_draw)
{
    SketchRun sr = s.sketch();
    core::makeallcontoursondetail(sr, contour_draw, dim_draw);
    // The stage plan reads the part's contours in contour order.
    const sketchdefs& k = *s.sk;
    plan_contour_view& c = s.pl->ctr;
    // Only the elements 1 to the copied count are refreshed, so the plan must read each list
    // together with its count; what lies beyond may stem from an earlier call.
    c.surfseqforplansize = k.surfSeqForPLANsize;
    for (long i = 1; i <= k.surfSeqForPLANsize; ++i) {
        c.surfseqforplan[i] = k.surfSeqForPLAN[i];
        c.surfdirforplan[i] = k.surfDirForPLAN[i];
        c.opersubstepforplan[i] = k.operSubStepForPLAN[i];
    }
    c.surfseqforplanpuremainctrsize = k.surfseqforplanpuremainctrsize;
    c.conesidesurfsize = k.ConeSideSurfSize;
    for (long i = 1; i <= k.ConeSideSurfSize; ++i) c.conesidesurf[i] = k.ConeSideSurf[i];
    c.surfseqdetailsize = k.surfSeqDETAILSize;
    for (long i = 1; i <= k.surfSeqDETAILSize; ++i) {
        // The plan's view holds the items as three parallel arrays, so number, contour and
        // attribute of one item share the index i.
        c.item_sid[i] = k.surfSeqDETAIL[i].sID;
        c.item_contour[i] = k.surfSeqDETAIL[i].sContour_ID;
        c.item_attr[i] = k.surfSeqDETAIL[i].sAttr;
    }
}
void makealltechnologicalcontours(RunSteps& s, std::int16_t contour_draw, std::int16_t dim_draw)
{
    SketchRun sr = s.sketch();
    core::makealltechnologicalcontours(sr, contour_draw, dim_draw);
}
void generatemachiningset(RunSteps& s)
{
    SketchRun sr = s.sketch();
    core::generatemachiningset(sr);
}
void notcontourgenerate_ctr_no_coord(RunSteps& s, std::int16_t)
{
    SketchRun sr = s.sketch();
    core::notcontourgenerate_ctr_no_coord(sr);
}
void writenotcontoursurfstofile(RunSteps& s, std::int16_t)
{
    SketchRun sr = s.sketch();
    // Writes the surface sequence as it stands in the sketch definitions at this moment; the
    // pipeline runs notcontourgenerate_ctr_no_coord directly before.
    core::writenotcontoursurfstofile(sr, s.sk->surfSeq, s.sk->surfSeqSize);
}
// Has to run before the direction loop: savedetailcoord takes its slots from this count, and slots
// still counted as taken would leave fewer for the directions.
void clear_surflistdir(RunSteps& s) { s.sk->surfListDir = 0; }

void koorddet(RunSteps& s) { core::koorddet(*s.sc); }
void grafco(RunSteps& s) { core::grafco(*s.sc); }
void edmond(RunSteps& s) { core::edmond(*s.sc); }
void prcepi(RunSteps& s) { core::prcepi(*s.sc); }
void loadtmr(RunSteps& s) { core::loadtmr(*s.sc); }

namespace {

/// The plan with the texts of the plan options taken (see RunSteps::planTextsTaken).
planet& planWithTexts(RunSteps& s)
{
    // The texts are taken once, at the first plan step; a later change of the plan options' texts
    // does not reach the plan. The flag is set after the taking, so an exception in between leaves
    // it to be done again.
    if (!s.planTextsTaken) {
        take_plan_texts(*s.pl, s.ctx.nvx.plan);
        s.planTextsTaken = true;
    }
    return *s.pl;
}

}  // namespace

// The blank's surface items of a calculation look at no option text of the plan.
void savezagot_it(RunSteps& s) { core::savezagot_it(s.ctx, s.ctx.tables, s.ctx.preread, *s.pl); }
void make_plan_and_write_pln(RunSteps& s, std::int16_t flag)
{
    // Only a flag of exactly 1 counts as true; 2 or -1 means false, as in initplanenvironment.
    core::make_plan_and_write_pln(s.ctx, s.ctx.preread, planWithTexts(s), flag == 1);
}
void printplan(RunSteps& s) { core::printplan(s.ctx, s.ctx.preread, planWithTexts(s)); }
void readplan_from_pln(RunSteps& s) { core::readplan_from_pln(s.ctx, s.ctx.preread, planWithTexts(s)); }
void initplanenvironment(RunSteps& s, std::int16_t flag, std::string_view caller)
{
    core::initplanenvironment(s.ctx, s.ctx.preread, planWithTexts(s), flag == 1, caller);
}
void profileoperationlist(RunSteps& s) { core::profileoperationlist(s.ctx, s.ctx.preread, planWithTexts(s)); }
void checkplanviacontour(RunSteps& s, std::int16_t stage)
{
    core::checkplanviacontour(s.ctx, s.ctx.preread, planWithTexts(s), stage);
}
void writezagot_part_and_make_tirvelo_ttp(RunSteps& s)
{
    core::writezagot_part_and_make_tirvelo_ttp(s.ctx, s.ctx.preread, planWithTexts(s));
}
void copy_zagot_and_make_tirvelo_ttp(RunSteps& s, std::string_view name)
{
    core::copy_zagot_and_make_tirvelo_ttp(s.ctx, s.ctx.preread, planWithTexts(s), name);
}
void printwarnigs_wp06_wp07(RunSteps& s) { core::printwarnigs_wp06_wp07(s.ctx, planWithTexts(s)); }
void lower_surface_item_counts(RunSteps& s)
{
    // Each call takes one more off both counts, so it must not be repeated by chance. As
    // detailSurfaces stops before `detailsurfitsize`, the list it gives ends one item earlier
    // afterwards.
    --s.ctx.preread.detailsurfitsize;
    --s.pl->zagotsurfitsize;
}
// Keeps the count as it is now, so it matters whether lower_surface_item_counts has run before: 12
// items are kept as 12 before it and as 11 after it.
void keep_detailsurfitsize_viatkr(RunSteps& s) { s.pl->detailsurfitsizeviatkr = s.ctx.preread.detailsurfitsize; }

// The command chooses the banner lines. Command 0 gives the product line alone. Command 4 with
// contours but no dimensions gives product, calculation, contours, stages and maker, then an empty
// line to set the banner off from the report.
void print_tirvelo_norlith_contour_dim_plan_logo(RunSteps& s)
{
    RunContext& ctx = s.ctx;
    const std::int16_t cmd = ctx.params.norlith_vx_cmd;
    report_format(ctx, 1, kBannerProduct);
    bool parts = false;
    if (cmd != 0) {
        report_format(ctx, 1, kBannerCalculation);
        if (ctx.nvx.contour.contour_make != 0) report_format(ctx, 1, kBannerContours);
        if (ctx.nvx.contour.dim_make != 0) report_format(ctx, 1, kBannerDimensions);
        parts = true;
    }
    if (cmd == 3 || cmd == 4) {
        report_format(ctx, 1, kBannerStages);
        parts = true;
    }
    if (parts) {
        report_format(ctx, 1, kBannerMaker);
        ctx.units.write_record(ctx.filesys.uout, "");
    }
}

}  // namespace step
}  // namespace core
