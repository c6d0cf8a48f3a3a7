// core/plan/planet.h: the routines of the processing-stage plan (commands 3, 4 and 5).
//
// Command 3 builds the plan from the drawing table (and the blank operation of the technology
// table) and writes "TIRVELO.PLN"; commands 4 and 5 read the plan back, prepare its
// environment and generate the technology table "TIRVELO.TTP" from it. Every routine works on
// the run context, the pre-read surface data and the plan data in place; failures are coded
// messages of the run (errout), which end the run unless they are warnings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/base/nvx_options.h"
#include "core/plan/planetdefs.h"

namespace core {

struct RunContext;
struct finddbf_state;

/// Exit status of a run whose plan file cannot be written.
inline constexpr int kExitPlanNotWritten = 13;

// ---- Options, stage table, bases --------------------------------------------------------------

/// Takes the plan options of the options file as the options reader left them (the plan
/// keys, dSHERR/zSHERR, and the contour switches CONTOUR_MAKE and CONTOURASLIST): the
/// settings and the texts below, both.
void take_plan_options(planet& pl, const nvx_options& o);
/// The numbers and switches of the plan options (all but the texts of take_plan_texts).
void take_plan_settings(planet& pl, const nvx_options& o);
/// The texts of the plan options (PLAN_DIFFPROF, dimBASES, zagSURFACES, ETPTABLE, ETPTABLENAME,
/// ETOPERATIONSLAYOUT, dSHERR, zSHERR; most of them 20000 bytes), which only the building and
/// the reading of a plan look at.
void take_plan_texts(planet& pl, const plan_options& p);
/// Checks the plan options and sets up the stage table (flag 0: the option checks only).
void init_plandefs(RunContext& ctx, planet& pl, std::int32_t flag);
void init_bases(RunContext& ctx, tvl_preread& pr, planet& pl);
void check_bases(RunContext& ctx, tvl_preread& pr, planet& pl);
void make_zagexistbases(RunContext& ctx, tvl_preread& pr, planet& pl, std::string_view label);
void make_surfuniclistbycontourorgroupaslist(RunContext& ctx, tvl_preread& pr, planet& pl);
bool ptestset(std::int16_t value, std::int16_t mask);
std::int16_t qqqgetbienbase_from_existbases(RunContext& ctx, const tvl_preread& pr, const planet& pl,
                                            std::int16_t surface1, std::int16_t surface2);
/// Short name of a stage (8 characters, code page 866).
std::string etpalias(std::int16_t stage);
/// First row 1..detailsurfitsize whose finished-part surface is s; 0 when none.
std::int16_t plan_row_of(const tvl_preread& pr, const planet& pl, std::int16_t s);

// ---- Roughness --------------------------------------------------------------------------------

void init_sherr(RunContext& ctx, planet& pl);
float getsherr(std::int16_t surface, const FixedArray<Tsherr, 1, kSherrMax>& table, std::int16_t count,
               const FixedArray<std::int16_t, 1, kSherrMax>& numbers);
float getdetailsherr(const planet& pl, std::int16_t surface);
float getzagotsherr(const planet& pl, std::int16_t surface);
float convrztora(float x);

// ---- Plan file and print ----------------------------------------------------------------------

/// One plan-file record of row r, as format (13, 1) writes it.
std::string plan_record(RunContext& ctx, const planet& pl, long r);
/// Writes "TIRVELO.PLN"; a file that cannot be written ends the run with exit status 13.
void writeplan_to_pln(RunContext& ctx, tvl_preread& pr, planet& pl);
void readplan_from_pln(RunContext& ctx, tvl_preread& pr, planet& pl);
/// Outcome of reading the records of a plan file: false for a record that does not read;
/// the rows counted (records whose first value is -10000 do not count).
struct PlanFileRead {
    bool ok = true;
    std::int16_t rows = 0;
};
/// Reads the records of a plan file's bytes with the layout into the plan (at most 500
/// records; the entry point of the fuzz target).
PlanFileRead read_plan_records(std::string_view layout, std::string_view bytes, planet& pl);
void printplan(RunContext& ctx, const tvl_preread& pr, const planet& pl);
void printdebugplan(RunContext& ctx, const tvl_preread& pr, const planet& pl, std::string_view label);

// ---- Building the plan ------------------------------------------------------------------------

void make_plan_and_write_pln(RunContext& ctx, tvl_preread& pr, planet& pl, bool drawingonly);
void makedraftplan(RunContext& ctx, tvl_preread& pr, planet& pl);
void sort_plan_by_surfuniclistbycontour(RunContext& ctx, tvl_preread& pr, planet& pl);
std::string checksurflistviaplan(RunContext& ctx, const tvl_preread& pr, const planet& pl);
void shareitandraforzagabsentsurf(tvl_preread& pr, planet& pl);
void correctzagcolumnplan(tvl_preread& pr, planet& pl);
void printwarnigs_wp06_wp07(RunContext& ctx, planet& pl);
void initplanenvironment(RunContext& ctx, tvl_preread& pr, planet& pl, bool drawingonly, std::string_view label);

// ---- Blank surface data -----------------------------------------------------------------------

void savezagot_it(RunContext& ctx, finddbf_state& st, tvl_preread& pr, planet& pl);
void makezagotdata_by_tkronly(RunContext& ctx, tvl_preread& pr, planet& pl);
void cleanzagotroots(RunContext& ctx, tvl_preread& pr, planet& pl);
/// Debug print of the part and blank surface items (debug option on only).
void printdebugdet_zag(RunContext& ctx, const tvl_preread& pr, const planet& pl, std::string_view label);

// ---- Checks and profiles ----------------------------------------------------------------------

void checkplanviacontour(RunContext& ctx, tvl_preread& pr, planet& pl, std::int32_t mode);
void checkemptyandmove(RunContext& ctx, planet& pl, std::int16_t jet, std::int16_t jetcorrect, std::int16_t isurf,
                       std::int32_t checkempty);
std::int16_t get_etmindex(const planet& pl, std::int16_t grade);
/// True when contour value c has no machining stage in `ctr_etm_set` (or no slots at all).
bool is_etm_is_empty(const planet& pl, std::int16_t c);
/// Contour values 1 and 10 stand for the main contour.
bool isctrinmaincontour(std::int16_t c);
/// The surface when it stands among the positions of the main contour, else 0.
std::int16_t isinpuremaincontour(const planet& pl, std::int16_t surface);
void make_etm1_etm4_part(RunContext& ctx, tvl_preread& pr, planet& pl);
void makexto_coating_part(RunContext& ctx, tvl_preread& pr, planet& pl);
void profile_plan_by_leftaxes(RunContext& ctx, tvl_preread& pr, planet& pl);
void profile_plan_by_upaxes(RunContext& ctx, tvl_preread& pr, planet& pl);
void checkplanviaconeside(RunContext& ctx, tvl_preread& pr, planet& pl);
void profile_plan_by_shify_subctrs_via_mainsurfs(RunContext& ctx, tvl_preread& pr, planet& pl);
void checkmainsurfsinsubcontours(RunContext& ctx, tvl_preread& pr, planet& pl);
std::int16_t getctrnum(std::int16_t value);
std::int16_t getgrpnum(std::int16_t value);
void profileoperationlist(RunContext& ctx, tvl_preread& pr, planet& pl);

// ---- Base lists of the technology -------------------------------------------------------------

void maketkthlist(RunContext& ctx, tvl_preread& pr, planet& pl, bool tkronly, bool flexist, std::string_view caption);
void add_det_zag_tkthlist(RunContext& ctx, tvl_preread& pr, planet& pl, std::int16_t stage,
                          std::span<const std::int16_t> ends, std::span<const std::int16_t> starts, std::int16_t count,
                          bool flexist);
/// n = -1: one surface, made the first base of every face (main-root mode).
void add_base_tkthlist(RunContext& ctx, tvl_preread& pr, planet& pl, std::span<const std::int16_t> bases,
                       std::int16_t n, std::string_view label);
void repair_tkrbases(RunContext& ctx, tvl_preread& pr, planet& pl);
bool isalreadywarn(const planet& pl, std::int16_t surface);
void addalreadywarn(planet& pl, std::int16_t surface);
void printdebugtkthbasearr(RunContext& ctx, const tvl_preread& pr, const planet& pl, std::string_view title,
                           std::string_view text);

// ---- Technology table from the plan -----------------------------------------------------------

/// Writes the lines of stages etbegin..etend to the open generated table.
/// Returns false when a line could not be written (E999 has been issued).
bool add_lines_to_tirvelo_ttp(RunContext& ctx, tvl_preread& pr, planet& pl, std::int16_t etbegin, std::int16_t etend,
                              bool fl_add_bases, bool zagmode, std::int16_t forcednop, std::string_view trace);
std::int16_t calculateopernumberviaprofile(RunContext& ctx, tvl_preread& pr, planet& pl, std::int16_t iet,
                                           std::int16_t isurf);
void shfitprofileoperationlist(planet& pl, std::int16_t et);
void writezagot_part_and_make_tirvelo_ttp(RunContext& ctx, tvl_preread& pr, planet& pl);
void copy_zagot_and_make_tirvelo_ttp(RunContext& ctx, tvl_preread& pr, planet& pl, std::string_view name);

// ---- Steps of the contour subsystem that the plan calls ---------------------------------------

/// Checks the contour formed by the surface sequence (contour builder of the sketches).
void makecoord_mirror_extaxe(RunContext& ctx, std::int16_t contour_id, std::span<const std::int16_t> seq,
                             std::int16_t operation);

}  // namespace core
