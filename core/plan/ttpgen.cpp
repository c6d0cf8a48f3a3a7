// core/plan/ttpgen.cpp: the technology table "TIRVELO.TTP" generated from the plan: the blank
// part (generated from the plan or copied from "TIRVELO.TTR"), the lines of the machining and
// heat-treatment stages, and their operation numbering.
//
// The table is written under a temporary name beside it and renamed when complete, so that a
// failed generation never leaves a partial table for the main program to import.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/tvl_filesys.h"
#include "core/base/decod_m.h"
#include "core/base/tvl_literals.h"
#include "core/plan/plan_text.h"
#include "core/plan/planet.h"

namespace core {

namespace {

constexpr const char* kTtpName = "TIRVELO.TTP";
constexpr long kCopiedLinesMax = 500;
constexpr std::size_t kCopiedLineLen = 255;
constexpr long kWp10RecordsMax = 39;                 ///< message lines: 39 records and the closing "@@@"
constexpr float kAllowanceGiven = 0.00001f;          ///< a heat-treatment allowance above this counts
constexpr float kAllowanceNotGivenBelow = -9999.0f;  ///< -10000.0 marks an allowance not given

std::string ttp_path(const RunContext& ctx) { return std::string(trimr(ctx.filesys.prjroot)) + kTtpName; }

/// A table of an earlier run must not pass for this run's, whatever happens next.
void ttp_forget_old(const RunContext& ctx) { std::remove(ttp_path(ctx).c_str()); }

bool ttp_open(RunContext& ctx, planet& pl)
{
    const std::string path = ttp_path(ctx);
    pl.ttp_tmp_path = path + ".tmp";
    pl.ttp_file = open_output_file(pl.ttp_tmp_path);
    pl.ttp_stages.clear();
    pl.ttp_stage = etZAG;
    return pl.ttp_file != nullptr;
}

/// Drops the unfinished table.
void ttp_discard(planet& pl)
{
    if (pl.ttp_file) std::fclose(pl.ttp_file);
    pl.ttp_file = nullptr;
    if (!pl.ttp_tmp_path.empty()) std::remove(pl.ttp_tmp_path.c_str());
}

/// Closes the table and gives it its name; false when that fails (the table is dropped).
bool ttp_finish(RunContext& ctx, planet& pl)
{
    std::FILE* f = pl.ttp_file;
    pl.ttp_file = nullptr;
    const bool ok =
        f != nullptr && std::fclose(f) == 0 && std::rename(pl.ttp_tmp_path.c_str(), ttp_path(ctx).c_str()) == 0;
    if (!ok) std::remove(pl.ttp_tmp_path.c_str());
    return ok;
}

/// One line of the table; carriage returns and other control bytes never reach a field.
bool ttp_write(planet& pl, std::string line)
{
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    line += "\r\n";
    if (pl.ttp_file == nullptr || std::fwrite(line.data(), 1, line.size(), pl.ttp_file) != line.size()) return false;
    pl.ttp_stages.push_back(pl.ttp_stage);
    return true;
}

void ttp_failure(RunContext& ctx, planet& pl, std::string_view names, std::string_view code)
{
    ttp_discard(pl);
    static const std::string kText = cp866(" PLANET: Ошибка обработки внутренних файла(ов) системы: ");
    fatalmsg1(ctx, kText + std::string(names));
    errout(ctx, code);
}

std::string join_records(const FmtOutput& out)
{
    std::string r;
    for (std::size_t i = 0; i < out.records.size(); ++i) r += (i ? " " : "") + out.records[i];
    return r;
}

/// Trace only: the contour index of a surface (CONTOUR_MAKE + 1 when it is on no contour).
std::int16_t get_surfcoutourid(const planet& pl, std::int16_t s)
{
    for (long j = 1; j <= pl.surfuniclistbycontoursize; ++j)
        if (pl.surfuniclistbycontour[j] == s) return pl.surfuniclistbycontourcnt[j];
    return static_cast<std::int16_t>(pl.ctr.contour_make + 1);
}

/// Trace only: an estimate of the operation number by stage, contour and sub-step.
std::int32_t get_opernumber(const planet& pl, std::int16_t stage, std::int16_t s, long seqpos)
{
    if (stage == etZAG) return 0;
    std::int32_t ctr = get_surfcoutourid(pl, s);
    if (ctr > 10) ctr /= 10;
    const std::int32_t sub = seqpos >= 1 && seqpos <= pl.ctr.surfseqforplansize ? pl.ctr.opersubstepforplan[seqpos] : 0;
    return stage * pl.plan_operstep + pl.plan_cntinc * (ctr - 1) + sub;
}

bool in_notdimbases(const planet& pl, std::int16_t s)
{
    for (long i = 1; i <= pl.notdimbasessize; ++i)
        if (pl.notdimbases[i] == s) return true;
    return false;
}

}  // namespace

// ---- Operation numbering ----------------------------------------------------------------------

void shfitprofileoperationlist(planet& pl, std::int16_t et)
{
    for (long i = et; i <= et + 1; ++i) {
        if (i < 1 || i + 1 > 13) break;  // no stage after the thirteenth to push
        if (pl.plan_etoperationnumbers[i + 1] <= pl.plan_etoperationnumbers[i])
            pl.plan_etoperationnumbers[i + 1] =
                static_cast<std::int16_t>(pl.plan_etoperationnumbers[i] + pl.plan_suboperstep);
    }
}

std::int16_t calculateopernumberviaprofile(RunContext&, tvl_preread&, planet& pl, std::int16_t iet, std::int16_t isurf)
{
    if (iet == etZAG) return pl.plan_etoperationnumbers[1];
    std::int16_t sum = 0;
    for (long r = 1; r <= isurf; ++r)
        if (pl.arrplan[iet].sid[r] != kPlanEmpty) sum = static_cast<std::int16_t>(sum + pl.noper_profile[r]);
    pl.summaopernumber = static_cast<std::int16_t>(pl.summaopernumber + sum);
    const std::int16_t n = static_cast<std::int16_t>(pl.plan_etoperationnumbers[iet] + sum);
    if (iet + 1 <= 13 && n >= pl.plan_etoperationnumbers[iet + 1]) {
        pl.plan_etoperationnumbers[iet + 1] = static_cast<std::int16_t>(n + pl.plan_suboperstep);
        shfitprofileoperationlist(pl, static_cast<std::int16_t>(iet + 1));
    }
    return n;
}

// ---- Lines of the stages -------------------------------------------------------------------------

namespace {

/// The state of one call of add_lines_to_tirvelo_ttp shared by its steps.
struct TtpLines {
    RunContext& ctx;
    tvl_preread& pr;
    planet& pl;
    const std::string& layout;
    bool fl_add_bases;
    bool zagmode;
    std::int16_t forcednop;
    std::string_view trace;
    int wp10 = 0;
    bool wp16 = false;

    /// One line in the layout (13, 4545); false when it could not be written (E999 given).
    bool write(std::initializer_list<FmtValue> v)
    {
        static const std::string kLineFailure = "TIRVELO.TTP";
        FmtOutput out = format_records(layout, v);
        if (!out.ok || !ttp_write(pl, join_records(out))) {
            ttp_failure(ctx, pl, kLineFailure, "E999");
            return false;
        }
        return true;
    }
};

FmtValue text(std::string_view s, std::size_t n) { return FmtValue{fit(s, n)}; }

/// A heat-treatment stage: one line for the whole part, or one per surface it treats, with
/// the stage's allowance, which the next machining of each surface inherits. Returns the
/// surfaces treated, or -1 when a line could not be written.
long writeHeatTreatmentLines(TtpLines& tl, std::int16_t iet)
{
    planet& pl = tl.pl;
    tvl_preread& pr = tl.pr;
    const Tettable& et = pl.technologyet[static_cast<std::size_t>(iet)];
    pl.inheritedzmin.fill(0.0f);
    long count = 0;
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        if (pl.arrplan[iet].it[r] == kPlanEmpty) continue;
        ++count;
        pl.inheritedzmin[r] = et.Zmin;
    }
    const std::string op = fit(iet == etTO1 ? "TO1" : "TO2", 10);
    const std::string allowance = fit(plan_text::fmt1("F6.2", double{et.Zmin}), 100);
    if (count > 0 && count >= pr.detailsurfitsize) {
        // The whole part: no surface stands behind the line, its direction is 0.
        if (!tl.write({text(op, 10), text(" ", 1), text(" ", 1), std::int32_t{0}, std::int32_t{0}, std::int32_t{0},
                       text(" ", 1), text(" ", 1), text(" ", 1), text(" ", 1), text(allowance, 100), text(" ", 1),
                       text(" ", 1), text(" ", 1)}))
            return -1;
    } else {
        for (long r = 1; r <= pr.detailsurfitsize; ++r) {
            if (pl.arrplan[iet].it[r] == kPlanEmpty) continue;
            const std::int16_t s = pl.arrplan[iet].sid[r];
            if (!tl.write({text(op, 10), text(" ", 1), text(" ", 1), std::int32_t{0}, std::int32_t{s},
                           std::int32_t{getdirbysurf(pr, s)}, text(" ", 1), text(" ", 1), text(" ", 1), text(" ", 1),
                           text(allowance, 100), text(" ", 1), text(" ", 1), text(" ", 1)}))
                return -1;
        }
    }
    if (et.Zmin > kAllowanceGiven && count >= 1) errout(tl.ctx, "WP30", {ErrArg::C(1, op), ErrArg::C(2, allowance)});
    return count;
}

/// 6. The allowance of surface row r in stage iet (with what a heat treatment left to it).
std::string surfaceAllowance(TtpLines& tl, std::int16_t iet, long r, std::int16_t grade, std::int16_t kind)
{
    planet& pl = tl.pl;
    float& zmin = pl.arrplan[iet].zmin[r];
    if (grade != kPlanEmpty && zmin < kAllowanceNotGivenBelow) zmin = 0.0f;
    if (pl.inheritedzmin[r] > kAllowanceGiven && !istypeisaxe(kind)) {
        zmin += pl.inheritedzmin[r];
        pl.inheritedzmin[r] = 0.0f;
    }
    std::string allowance = tl.forcednop != 0 ? plan_text::fmt1("F6.2", double{pl.technologyet[etM1].Zmin})
                                              : plan_text::fmt1("F6.2", double{zmin});
    if (iet == etGLV) allowance = plan_text::fmt1("F7.3", 0.001);
    return fit(allowance, 100);
}

/// 7. Number of variants: the bases listed for the row, at most the optimisation's variants.
long baseVariants(TtpLines& tl, long r)
{
    planet& pl = tl.pl;
    long limbases = kTkthBases;
    if (r <= kTkthRows) {
        for (long b = 1; b <= kTkthBases; ++b) pl.buftkthbasesarr[b] = pl.tkthbasesarr(r, b);
        for (long b = 1; b <= kTkthBases; ++b) {
            if (pl.buftkthbasesarr[b] == kPlanEmpty) {
                limbases = b - 1;
                break;
            }
        }
    } else {
        limbases = 0;  // rows beyond the base lists have no bases
    }
    if (tl.zagmode) limbases = 1;
    if (limbases > pl.maxoptim_variants) {
        limbases = pl.maxoptim_variants;
        if (!tl.wp16) {
            errout(tl.ctx, "WP16", {ErrArg::I(1, pl.maxoptim_variants)});
            tl.wp16 = true;
        }
    }
    return limbases;
}

/// 5-9. The lines of one surface in a machining stage: one per base that exists (a surface
/// without one is listed for WP10); afterwards the surface may become a base itself. False
/// when a line could not be written.
bool writeSurfaceLines(TtpLines& tl, std::int16_t iet, long r, long k, std::int16_t surf)
{
    RunContext& ctx = tl.ctx;
    tvl_preread& pr = tl.pr;
    planet& pl = tl.pl;
    const bool twin = is_surf_xto_coating(ctx.common, surf) != 0;
    // 5. Operation and description.
    const std::int16_t grade = pl.arrplan[iet].it[r];
    std::int16_t opnum = calculateopernumberviaprofile(ctx, pr, pl, iet, static_cast<std::int16_t>(r));
    if (tl.forcednop != 0) opnum = tl.forcednop;
    const std::int16_t dir = getdirbysurf(pr, surf);
    const std::int16_t kind = getsurftype(ctx, pr, surf);
    std::string nominal = blanks(20);
    if (!twin && kind >= 1 && kind <= 27) nominal[0] = tvl_literals().prefkls[static_cast<std::size_t>(kind - 1)];
    const std::string allowance = surfaceAllowance(tl, iet, r, grade, kind);  // 6
    if (ctx.common.debug_prn != 0)
        ctx.units.write_record(
            ctx.filesys.udbg,
            free_record({std::string(" SURF"), std::int32_t{surf}, std::string("CTR"),
                         std::int32_t{get_surfcoutourid(pl, surf)}, std::string("NOP"), std::int32_t{opnum},
                         std::string("ESTIMATE"), get_opernumber(pl, iet, surf, k)}));
    const long limbases = baseVariants(tl, r);  // 7
    // 8. Lines.
    const std::string optext = ctx.params.norlith_vx_cmd_set_by_gui == 5
                                   ? fit(plan_text::fmt1("I4", std::int32_t{iet}), 10)
                               : tl.forcednop == 1 && tl.zagmode ? fit(plan_text::fmt1("I4.4", std::int32_t{opnum}), 10)
                                                                 : fit(plan_text::fmt1("I4", std::int32_t{opnum}), 10);
    std::string gradetext = fit(trimcl(plan_text::fmt1("I2", std::int32_t{grade}), ' '), 2);
    bool first_write = true;
    for (long jb = 1; jb <= limbases && r <= kTkthRows; ++jb) {
        const std::int16_t base = pl.tkthbasesarr(r, jb);
        if (base == kPlanEmpty) break;
        if (!isin_existbases(pr, base) && !twin) {
            if (jb == limbases && first_write && tl.wp10 < kWp10RecordsMax) {
                ++tl.wp10;
                static const std::string kSurf = cp866("      пов."), kStage = cp866(" этап: ");
                ctx.err.addlist[tl.wp10] = fit(kSurf + int2_to_str(surf) + kStage + etpalias(iet), 255);
            }
            continue;
        }
        std::string br = blanks(10);
        if (opnum != 0) {
            std::int16_t b = 0;
            if (!istypeisaxe(kind) && pr.bien.autogenerbienbase == 1)
                b = getbienbase_from_bienbaselist_and_existsurfs(ctx, pr, base, surf, "ttpgen");
            br = fit(plan_text::fmt1("I4", std::int32_t{b}), 10);
        }
        if (!tl.write({text(optext, 10), text(br, 10), text("", 28), std::int32_t{base},
                       std::int32_t{first_write ? surf : std::int16_t{0}}, std::int32_t{dir}, text(nominal, 20),
                       text("", 28), text("", 28), text(gradetext, 2), text(allowance, 100), text("", 28), text("", 28),
                       text("", 28)}))
            return false;
        first_write = false;
    }
    // 9. The surface may become a base of the following lines.
    if (pl.addbases >= 2 && tl.fl_add_bases) {
        if (!twin && !in_notdimbases(pl, surf)) {
            const std::int16_t one[1] = {surf};
            add_base_tkthlist(ctx, pr, pl, one, 1, tl.trace);
            add_existbases(ctx, pr, surf, "ttpgen");
        }
        printdebugtkthbasearr(ctx, pr, pl, tl.trace, "add_lines_to_TIRVELO_TTP");
    }
    return true;
}

/// A machining stage (or a heat-treatment stage without surfaces): its surfaces in the order
/// of the plan's surface list (a heat-treated or coated twin with its surface), each once.
bool writeMachiningLines(TtpLines& tl, std::int16_t iet)
{
    planet& pl = tl.pl;
    std::vector<std::int16_t> etapunicsurflist;  // surfaces handled in this stage
    const long seqsize = pl.ctr.surfseqforplansize;
    for (long k = 1; k <= seqsize + 1; ++k) {
        for (long r = 1; r <= tl.pr.detailsurfitsize; ++r) {
            const std::int16_t surf = pl.arrplan[iet].sid[r];
            if (surf == kPlanEmpty ||
                std::find(etapunicsurflist.begin(), etapunicsurflist.end(), surf) != etapunicsurflist.end())
                continue;
            if (seqsize > 0) {
                const std::int16_t s = k <= seqsize ? pl.ctr.surfseqforplan[k] : std::int16_t{0};
                if (s == 0) break;
                const bool twin_of_s = s <= 3600 && (surf == s + 200 || surf == s + 400);
                if (surf != s && !twin_of_s) continue;
            }
            if (!writeSurfaceLines(tl, iet, r, k, surf)) return false;
            etapunicsurflist.push_back(surf);
        }
        if (seqsize == 0) break;
    }
    return true;
}

/// WP10: surfaces of a stage whose bases do not exist, with the bases that do.
void reportMissingBases(TtpLines& tl)
{
    if (tl.wp10 <= 0) return;
    tl.ctx.err.addlist[tl.wp10 + 1] = fit("@@@", 255);
    std::vector<std::int16_t> eb;
    for (long i = 1; i <= tl.pr.existbasessize; ++i) eb.push_back(tl.pr.existbases[i]);
    errout(tl.ctx, "WP10", {ErrArg::C(1, set_intarr_to_strlist(eb, static_cast<std::int16_t>(eb.size())))});
    errout(tl.ctx, "wP10");
}

}  // namespace

bool add_lines_to_tirvelo_ttp(RunContext& ctx, tvl_preread& pr, planet& pl, std::int16_t etbegin, std::int16_t etend,
                              bool fl_add_bases, bool zagmode, std::int16_t forcednop, std::string_view trace)
{
    if (pl.level13f4545 == "*") pl.level13f4545 = fout(ctx.formats, 13, 4545);
    if (ctx.common.debug_prn != 0)
        ctx.units.write_record(ctx.filesys.udbg, " add_lines_to_TIRVELO_TTP: " + std::to_string(etbegin) + " " +
                                                     std::to_string(etend) + " " + std::string(trace));
    TtpLines tl{ctx, pr, pl, pl.level13f4545, fl_add_bases, zagmode, forcednop, trace};
    for (std::int16_t iet = etbegin; iet <= etend; ++iet) {
        pl.ttp_stage = iet;
        if (iet == etTO1 || iet == etTO2) {
            const long treated = writeHeatTreatmentLines(tl, iet);
            if (treated < 0) return false;
            if (treated >= 1) continue;
        }
        if (!writeMachiningLines(tl, iet)) return false;
    }
    reportMissingBases(tl);
    return true;
}

// ---- The two entry routines ---------------------------------------------------------------------

namespace {

/// Generated mode: repeated surfaces of the sequence are cleared up to the first separator.
void clear_sequence_repetitions(planet& pl)
{
    plan_contour_view& c = pl.ctr;
    for (long i = 1; i <= c.surfseqforplansize && c.surfseqforplan[i] != 0; ++i)
        for (long j = i + 1; j <= c.surfseqforplansize; ++j)
            if (c.surfseqforplan[j] == c.surfseqforplan[i]) c.surfseqforplan[j] = 0;
}

}  // namespace

void writezagot_part_and_make_tirvelo_ttp(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    ttp_forget_old(ctx);
    if (!ttp_open(ctx, pl)) {
        ttp_failure(ctx, pl, "TIRVELO.TTR, TIRVELO.TTP", "E999");
        return;
    }
    clear_sequence_repetitions(pl);
    if (!add_lines_to_tirvelo_ttp(ctx, pr, pl, etZAG, etZAG, false, true, 0, "blank")) return;
    if (pl.etpaddzagturning != 0 &&
        !add_lines_to_tirvelo_ttp(ctx, pr, pl, etZAG, etZAG, false, true, 1, "blank turning"))
        return;
    if (!add_lines_to_tirvelo_ttp(ctx, pr, pl, etM1, etFin, pl.addbases == 2, false, 0, "stages")) return;
    if (!ttp_finish(ctx, pl)) ttp_failure(ctx, pl, "TIRVELO.TTP", "E999");
}

void copy_zagot_and_make_tirvelo_ttp(RunContext& ctx, tvl_preread& pr, planet& pl, std::string_view name)
{
    ttp_forget_old(ctx);
    const std::string names = std::string(trimr(name)) + ", " + kTtpName;
    std::ifstream src(std::string(trimr(ctx.filesys.prjroot)) + std::string(trimr(name)), std::ios::binary);
    if (!src) {
        ttp_failure(ctx, pl, names, "EFS1");
        return;
    }
    if (!ttp_open(ctx, pl)) {
        ttp_failure(ctx, pl, names, "E999");
        return;
    }
    const std::int16_t first_nop = ctx.ttr.nop[1];
    long copied = 0;
    std::string line;
    while (copied < kCopiedLinesMax && std::getline(src, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = line.substr(0, kCopiedLineLen);
        std::int16_t nop = 0, control = 0, subnop = 0;
        decodnop(line.substr(0, 10), nop, control, subnop);
        if (ctx.common.debug_prn != 0)
            ctx.units.write_record(ctx.filesys.udbg,
                                   " COPY TTR: " + std::to_string(nop) + " <= " + std::to_string(first_nop));
        if (nop > first_nop) break;
        if (!ttp_write(pl, line)) {
            ttp_failure(ctx, pl, names, "EFS1");
            return;
        }
        ++copied;
    }
    if (src.bad()) {
        ttp_failure(ctx, pl, names, "EFS1");
        return;
    }
    if (copied == 0) {
        errout(ctx, "WP11");
        if (!add_lines_to_tirvelo_ttp(ctx, pr, pl, etZAG, etZAG, false, true, 0, "blank")) return;
    }
    if (!add_lines_to_tirvelo_ttp(ctx, pr, pl, etM1, etFin, pl.addbases == 2, false, 0, "stages")) return;
    if (!ttp_finish(ctx, pl)) ttp_failure(ctx, pl, "TIRVELO.TTP", "E999");
}

}  // namespace core
