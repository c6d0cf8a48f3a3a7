// core/plan/planfile.cpp: the plan file "TIRVELO.PLN" (writer and reader, numbered format
// (13, 1)) and the print of the plan into the report.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/formatted_io.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/tvl_filesys.h"
#include "core/plan/planet.h"

namespace core {

namespace {

// Keeps the stage plan on disk and on paper: one record per surface row goes out, comes back, and
// is printed to the report or the debug unit. Writing and reading share layout (13, 1), so
// plan_record and read_plan_records must handle the same fields in the same order. Rows and stages
// are counted from 1, and kPlanEmpty marks a value that is not there. A failed write halts the
// run, whereas a failed read is reported through errout and returns to the caller. After a good
// read the plan is compared with the surfaces of the drawing in both directions.
constexpr const char* kPlanFile = "TIRVELO.PLN";

/// The value format of a print item is used with its first 20 characters.
std::string short_format(const fout_table& t, int level, int number)
{
    return std::string(trimr(fout(t, level, number).substr(0, 20)));
}

/// `retintval` / `retrealval`: the value with the value format, or the empty format's record.
std::string retintval(std::int16_t v, const std::string& value_fmt, const std::string& empty_fmt)
{
    // An empty value is formatted with no arguments, so the empty format supplies the whole text
    // of the cell. Just the first record is used, and no record at all counts as empty text.
    FmtOutput out = v == kPlanEmpty ? format_records(empty_fmt, std::span<const FmtValue>{})
                                    : format_records(value_fmt, {FmtValue{std::int32_t{v}}});
    return fit(out.records.empty() ? std::string() : out.records.front(), 132);
}

std::string retrealval(float v, const std::string& value_fmt, const std::string& empty_fmt)
{
    // The empty mark for reals is kPlanEmptyReal and is tested with eqreal; otherwise the cell is
    // built as in retintval.
    FmtOutput out = eqreal(v, kPlanEmptyReal) ? format_records(empty_fmt, std::span<const FmtValue>{})
                                              : format_records(value_fmt, {FmtValue{double{v}}});
    return fit(out.records.empty() ? std::string() : out.records.front(), 132);
}

[[noreturn]] void plan_not_written(RunContext& ctx)
{
    // The console line is UTF-8, like the core's other console text.
    static const std::string kLine = " Ошибка открытия или записи внутреннего файла системы: ";
    ctx.units.write_record(kUnitStdout, kLine + std::string(trimr(ctx.filesys.prjroot)) + kPlanFile);
    // halt does not come back, so whatever stdio still holds for the console is pushed out first.
    std::fflush(stdout);
    halt(ctx, kExitPlanNotWritten);
}

}  // namespace

std::string plan_record(RunContext& ctx, const planet& pl, long r)
{
    std::vector<FmtValue> v;
    // 42 = 1 leading surface number + 13 stages of 3 values + 2 closing values of etDET.
    v.reserve(42);
    // The etDET surface number stands at both ends of the record. The reader decides by this
    // leading one whether the row counts, and stores the closing one in the plan.
    v.emplace_back(std::int32_t{pl.arrplan[etDET].sid[r]});
    for (long k = etZAG; k <= etFin; ++k) {
        v.emplace_back(std::int32_t{pl.arrplan[k].sid[r]});
        v.emplace_back(std::int32_t{pl.arrplan[k].it[r]});
        v.emplace_back(double{pl.arrplan[k].zmin[r]});
    }
    v.emplace_back(std::int32_t{pl.arrplan[etDET].it[r]});
    v.emplace_back(std::int32_t{pl.arrplan[etDET].sid[r]});
    FmtOutput out = format_records(fout(ctx.formats, 13, 1), v);
    std::string rec;
    // Records are joined by line feeds with none after the last, because the caller adds the line
    // end.
    for (std::size_t i = 0; i < out.records.size(); ++i) rec += (i ? "\n" : "") + out.records[i];
    return rec;
}

void writeplan_to_pln(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    // Folder and file name are joined without a separator, so prjroot has to end with one.
    const std::string path = std::string(trimr(ctx.filesys.prjroot)) + kPlanFile;
    std::FILE* f = open_output_file(path);
    if (f == nullptr) plan_not_written(ctx);
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        const std::string rec = plan_record(ctx, pl, r) + "\r\n";
        // A short write closes the file before the run is halted, since plan_not_written never
        // returns here.
        if (std::fwrite(rec.data(), 1, rec.size(), f) != rec.size()) {
            std::fclose(f);
            plan_not_written(ctx);
        }
    }
    // Buffered data may reach the disk only at fclose, so its result decides whether the plan was
    // really written.
    if (std::fclose(f) != 0) plan_not_written(ctx);
}

PlanFileRead read_plan_records(std::string_view layout, std::string_view bytes, planet& pl)
{
    // n is the row being filled and rec counts the lines read. They part when a record starts with
    // kPlanEmpty: lines starting 5, empty, 7 fill rows 1, 2 and again 2, and the result is 2 rows.
    long n = 1;
    std::size_t pos = 0;
    for (long rec = 1; rec <= kPlanFileRowsMax && pos < bytes.size(); ++rec) {
        const std::size_t eol = bytes.find('\n', pos);
        // A last line without a line feed runs to the end of the bytes, and pos then ends the
        // loop.
        std::string_view line = bytes.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? bytes.size() : eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Stops before a row past kPlanRowMax is touched; the rest of the input is left unread and
        // the result is still ok.
        if (n > kPlanRowMax) break;
        std::int16_t first = 0, it14 = 0, sid14 = 0;
        std::vector<FmtTarget> t;
        t.push_back(into(first));
        // These targets point straight into row n, in the order plan_record writes them. The two
        // closing values go through locals and reach the plan only after the whole record has been
        // read.
        for (long k = etZAG; k <= etFin; ++k) {
            t.push_back(into(pl.arrplan[k].sid[n]));
            t.push_back(into(pl.arrplan[k].it[n]));
            t.push_back(into(pl.arrplan[k].zmin[n]));
        }
        t.push_back(into(it14));
        t.push_back(into(sid14));
        // The count returned with a failure covers the rows accepted before the bad record.
        if (read_record(layout, line, t) != ReadStatus::ok) return {false, static_cast<std::int16_t>(n - 1)};
        pl.arrplan[etDET].it[n] = it14;
        pl.arrplan[etDET].sid[n] = sid14;
        if (first != kPlanEmpty) ++n;
    }
    return {true, static_cast<std::int16_t>(n - 1)};
}

void readplan_from_pln(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    // Clearing the surface numbers first means a failed open leaves no old surfaces in the plan,
    // and rows beyond those read stay empty for the checks below.
    for (long k = 1; k <= kPlanStages; ++k) pl.arrplan[k].sid.fill(kPlanEmpty);
    const std::string path = std::string(trimr(ctx.filesys.prjroot)) + kPlanFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errout(ctx, "EPLN");
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file passes this point, gives zero rows and ends in message TPL0.
    if (in.bad()) {
        errout(ctx, "EPLN");
        return;
    }
    const PlanFileRead read = read_plan_records(fout(ctx.formats, 13, 1), bytes.str(), pl);
    if (!read.ok) {
        errout(ctx, "EPLN");
        return;
    }
    // From here on this is the row count of the file; the count to compare it with is in
    // detailsurfitsizeviatkr.
    pr.detailsurfitsize = read.rows;
    if (pr.detailsurfitsize <= 1) errout(ctx, "TPL0");
    if (pr.detailsurfitsize != pl.detailsurfitsizeviatkr) errout(ctx, "WETK");
    // The larger count is used so that neither side's surplus escapes: with 4 rows read and 5
    // expected, the fifth drawing surface is still looked up.
    const long count = std::max<long>(pr.detailsurfitsize, pl.detailsurfitsizeviatkr);
    auto in_plan = [&](std::int16_t s) {
        for (long r = 1; r <= count; ++r)
            if (pl.arrplan[etDET].sid[r] == s) return true;
        return false;
    };
    auto in_drawing = [&](std::int16_t s) {
        for (long r = 1; r <= count; ++r)
            if (pr.detailsurfit_surf[r] == s) return true;
        return false;
    };
    // Every drawing surface must have a plan row; entries of 0 or kPlanEmpty are no surfaces and
    // are passed over.
    for (long s = 1; s <= count; ++s) {
        const std::int16_t surf = pr.detailsurfit_surf[s];
        if (surf != 0 && surf != kPlanEmpty && !in_plan(surf)) errout(ctx, "TPLK", {ErrArg::I(1, surf)});
    }
    // The opposite direction: every surface named in the plan must exist in the drawing.
    for (long r = 1; r <= count; ++r) {
        const std::int16_t surf = pl.arrplan[etDET].sid[r];
        if (surf != kPlanEmpty && !in_drawing(surf)) errout(ctx, "TPLP", {ErrArg::I(1, surf)});
    }
    printdebugplan(ctx, pr, pl, "readplan_from_pln");
}

void printplan(RunContext& ctx, const tvl_preread& pr, const planet& pl)
{
    // The call with -1 here and the one with 0 at the end enclose the whole print, so an early
    // return added between them would skip the second.
    changefontsizegraphchemeinrezults(ctx, -1);
    const int out = ctx.filesys.uout;
    write_formatted(ctx, out, fout(ctx.formats, 13, 110), std::span<const FmtValue>{});
    const std::string f113 = short_format(ctx.formats, 13, 113), f114 = short_format(ctx.formats, 13, 114),
                      f115 = short_format(ctx.formats, 13, 115), f116 = short_format(ctx.formats, 13, 116),
                      f117 = short_format(ctx.formats, 13, 117);
    // Stage cells enter this layout as ready text, which lets an empty cell look different from a
    // number. The two etDET values enter as integers.
    const std::string row_layout = fout(ctx.formats, 13, 112);
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        std::vector<FmtValue> v;
        v.emplace_back(retintval(pl.arrplan[etZAG].sid[r], f117, f116));
        v.emplace_back(retintval(pl.arrplan[etZAG].it[r], f115, f116));
        // etZAG gives surface and grade but no zmin; the stages from etM1 on give grade and zmin
        // but no surface.
        for (long k = etM1; k <= etFin; ++k) {
            v.emplace_back(retintval(pl.arrplan[k].it[r], f115, f116));
            v.emplace_back(retrealval(pl.arrplan[k].zmin[r], f113, f114));
        }
        v.emplace_back(std::int32_t{pl.arrplan[etDET].it[r]});
        v.emplace_back(std::int32_t{pl.arrplan[etDET].sid[r]});
        write_formatted(ctx, out, row_layout, v);
    }
    write_formatted(ctx, out, fout(ctx.formats, 13, 111), std::span<const FmtValue>{});
    changefontsizegraphchemeinrezults(ctx, 0);
}

void printdebugplan(RunContext& ctx, const tvl_preread& pr, const planet& pl, std::string_view label)
{
    // Callers need no test of their own, as nothing is written while debug_prn is 0.
    if (ctx.common.debug_prn == 0) return;
    static const char* kNames[] = {"etZAG", "etM1",   "etTO1", "etM2", "etXTO", "etMxto", "etTO2",
                                   "etM3",  "etCOAT", "etMc",  "etM4", "etGLV", "etFin",  "etDET"};
    std::string head = " PLAN: " + std::string(label);
    // kNames is read at k - 1, so it must keep the order of the stage numbers and hold kPlanStages
    // names; stage 1 prints as "1:etZAG".
    for (int k = 1; k <= kPlanStages; ++k) head += " " + std::to_string(k) + ":" + kNames[k - 1];
    ctx.units.write_record(ctx.filesys.udbg, head);
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        // Unlike in printplan, empty values are not replaced here and show up as their raw marks.
        std::vector<FmtValue> v{std::int32_t{pl.arrplan[etZAG].sid[r]}, std::int32_t{pl.arrplan[etZAG].it[r]}};
        for (long k = etM1; k <= etFin; ++k) {
            v.emplace_back(std::int32_t{pl.arrplan[k].it[r]});
            v.emplace_back(double{pl.arrplan[k].zmin[r]});
        }
        v.emplace_back(std::int32_t{pl.arrplan[etDET].it[r]});
        v.emplace_back(std::int32_t{pl.arrplan[etDET].sid[r]});
        ctx.units.write_record(ctx.filesys.udbg, free_record(v));
    }
}

}  // namespace core
