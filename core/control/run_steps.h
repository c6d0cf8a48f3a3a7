// core/control/run_steps.h: the calculation steps of the core as its start and its pipeline
// call them.
//
// The start (commands 1, 3, 6 and the plan half of 4 and 5) and the pipeline reach the
// routines of the table readers, the dimension-structure calculation, the result tables, the
// stage plan and the sketches only through the entry points below (run_steps.cpp). Each takes
// the run's steps object, which owns the blocks those subsystems keep for the whole run and
// hands each subsystem what it needs of the others.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct RunContext;
struct StructureContext;
struct ReaderContext;
struct contourdefs;
struct sketchdefs;
struct SketchRun;
struct planet;
struct ResultsContext;
class ResultsNeighbours;
struct Tarrgaranty;
class RunStructureServices;

/// What the calculation steps keep for one run besides the run context.
struct RunSteps {
    explicit RunSteps(RunContext& run);
    ~RunSteps();
    RunSteps(const RunSteps&) = delete;
    RunSteps& operator=(const RunSteps&) = delete;

    RunContext& ctx;
    std::unique_ptr<RunStructureServices> services;  ///< messages and lookups of the structure
    std::unique_ptr<StructureContext> sc;            ///< blocks of the dimension structure
    std::unique_ptr<contourdefs> cd;                 ///< sketch items of the drawing dimensions
    std::unique_ptr<ReaderContext> rc;               ///< module data of the table readers
    std::unique_ptr<planet> pl;                      ///< the stage plan and its options
    std::unique_ptr<sketchdefs> sk;                  ///< the sketch tables
    std::unique_ptr<ResultsNeighbours> results_nb;   ///< what the results ask of the others
    std::unique_ptr<ResultsContext> res;             ///< blocks of the result tables

    /// The view of the sketch routines on the run.
    SketchRun sketch();
    /// The guarantee list of the results (cleared at the start, written into the dimension file).
    Tarrgaranty& garanty();
    std::int16_t sdc = 0;  ///< result of the last savedetailcoord
    /// The plan holds the texts of the plan options. They are taken at the first step that
    /// builds, reads or reports the plan (the options reader has set them before the steps
    /// begin, and nothing changes them after): a run without a plan never copies them.
    bool planTextsTaken = false;
};

namespace step {

// ---- Table readers ---------------------------------------------------------------------------

/// Drawing-dimension table of the direction in `currentdirection`; `print`: input data may go
/// to the report.
void ekvotkr(RunSteps& s, bool print);
/// Technology table of the current direction, from the file named by `tirvelo_ttr_or_ttp`.
void ekvottr(RunSteps& s);
/// Runout pre-pass over the whole drawing table.
void ekvobienread(RunSteps& s);
/// Default minimum allowance of the technology lines (no surface given).
float zvalueviausegridzminvalue(RunSteps& s);

// ---- Dimension structure ---------------------------------------------------------------------

void koorddet(RunSteps& s);
void grafco(RunSteps& s);
void edmond(RunSteps& s);
void prcepi(RunSteps& s);
void loadtmr(RunSteps& s);
/// The surfaces that no technological dimension machines after the blank (132 characters,
/// blank when none).
std::string checkall_not_turningsurfs(RunSteps& s);
void normend(RunSteps& s);
void colrazmk(RunSteps& s);
void cntrlcalc_dim_and_bien_kk(RunSteps& s);
/// Ring pairs of the drawing dimensions of the runout pass.
void colrazm(RunSteps& s);
/// Runout calculation of the part's table of the runout pass; the runout number of every
/// record (entry j-1 for record j).
std::vector<std::int16_t> ffbien(RunSteps& s, std::int32_t& error);
/// A runout surface against the drawing dimensions of the runout pass.
void bientest(RunSteps& s, std::string_view code, std::int16_t surface, std::int16_t kh, std::int16_t kk,
              std::int16_t row, std::int16_t column);
/// Structure test of a dimension graph.
void ktest(RunSteps& s, std::int16_t p, std::span<const std::int16_t> start, std::span<const std::int16_t> end,
           std::span<const std::int16_t> rows, std::int16_t column, int mode);

// ---- Result tables and schemes ---------------------------------------------------------------

void prchem(RunSteps& s);
void drchema(RunSteps& s, std::int16_t width, std::int16_t second);
void prdop(RunSteps& s);
void printrez(RunSteps& s);

// ---- Stage plan ------------------------------------------------------------------------------

void savezagot_it(RunSteps& s);
void make_plan_and_write_pln(RunSteps& s, std::int16_t flag);
void printplan(RunSteps& s);
void readplan_from_pln(RunSteps& s);
void initplanenvironment(RunSteps& s, std::int16_t flag, std::string_view caller);
void profileoperationlist(RunSteps& s);
void checkplanviacontour(RunSteps& s, std::int16_t stage);
void writezagot_part_and_make_tirvelo_ttp(RunSteps& s);
void copy_zagot_and_make_tirvelo_ttp(RunSteps& s, std::string_view name);
void printwarnigs_wp06_wp07(RunSteps& s);
/// After the direction loop of the plan commands: the counts of the part's and the blank's
/// surface items each lowered by 1.
void lower_surface_item_counts(RunSteps& s);
/// Commands 4 and 5: the part's surface item count as found through the drawing table.
void keep_detailsurfitsize_viatkr(RunSteps& s);

// ---- Contours and sketches -------------------------------------------------------------------

/// Saves the part's surfaces and coordinates of the current direction: 1 saved, 0 no slot left.
std::int16_t savedetailcoord(RunSteps& s);
void makeallcontoursondetail(RunSteps& s, std::int16_t contour_draw, std::int16_t dim_draw);
void makealltechnologicalcontours(RunSteps& s, std::int16_t contour_draw, std::int16_t dim_draw);
void generatemachiningset(RunSteps& s);
void notcontourgenerate_ctr_no_coord(RunSteps& s, std::int16_t mode);
/// Writes "TIRVELO.LTR" from the contour items `surfseq`.
void writenotcontoursurfstofile(RunSteps& s, std::int16_t mode);
/// Clears the per-direction surface lists of the sketches before the direction loop.
void clear_surflistdir(RunSteps& s);
/// The product banner at the head of the report.
void print_tirvelo_norlith_contour_dim_plan_logo(RunSteps& s);

}  // namespace step
}  // namespace core
