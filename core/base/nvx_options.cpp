// core/base/nvx_options.cpp: contour, dimension and stage-plan options and their print.
#include "core/base/nvx_options.h"

#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/inifile.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/option_prints.h"

namespace core {

namespace {

// Fills an nvx_options from TIRVELO.OPT and later writes the groups that concern the current
// command to the report. Both sections pass through the one buffer ctx.ini: OPTIONS is loaded for
// a single key, then NORLITH-VX for the rest, so a key has to be read while its section is loaded.
// Reading also settles dependencies between options, turning contour flags into counts and scaling
// dimension sizes, and the print relies on those settled values.
constexpr std::string_view kOptions = "OPTIONS";
constexpr std::string_view kNorlith = "NORLITH-VX";
/// Text height factor and spacing of dimension lines (drawing units per text height).
constexpr float kDimTextScale = 1.7f;
constexpr float kDimDistScale = 33.0f / 10.0f;

std::int16_t geti(const RunContext& ctx, std::string_view key, std::int16_t def)
{
    return getiniint(ctx.ini, kNorlith, key, def);
}
std::string gets(const RunContext& ctx, std::string_view key, std::string_view def, std::size_t len)
{
    return getini(ctx.ini, kNorlith, key, def, len);
}

void writeRecords(RunContext& ctx, const FmtOutput& out)
{
    for (const std::string& r : out.records) ctx.units.write_record(ctx.filesys.uout, r);
}

}  // namespace

// Many members serve as their own default, so a value set before the call survives a missing key;
// the others fall back to a fixed default.
void init_nvx_options(RunContext& ctx, tvl_preread& pr, nvx_options& o)
{
    contour_options& c = o.contour;
    plan_options& p = o.plan;
    // No separator is added, so prjroot has to end with its own.
    const std::string file = std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.OPT";
    if (loadini(ctx.ini, file, kOptions) > 0) c.pseudographics = getiniint(ctx.ini, kOptions, "PSEUDOGRAPHICS", 0);
    // A missing section leaves an empty buffer: every key then takes its default.
    loadini(ctx.ini, file, kNorlith);

    // Read as plain flags here; the number of sequences found replaces one of them below.
    c.contour_make = geti(ctx, "CONTOUR_MAKE", 0);
    c.contouraslist = geti(ctx, "CONTOURASLIST", 0);
    std::int16_t count = 0;
    for (int d = 0; d <= 9; ++d) {
        const std::string text = gets(ctx, "CONTOUR_SEQ" + std::to_string(d), "", kContourSeqLen);
        // Skipped keys leave no gap: with only CONTOUR_SEQ0 and CONTOUR_SEQ3 filled, they become
        // entries 1 and 2. The blank test comes first, so text[0] is looked at only when there is
        // text.
        if (is_blank(text) || text[0] == '@' || text[0] == '*') continue;
        ++count;
        // The report shows the text as given, so it is stored before the working copy is prepared
        // for the calculation.
        c.contour_seq_for_print[count] = text;
        std::string prepared = text;
        clearstarsbeforesurfandgaijin(prepared);
        std::string result = blanks(kContourSeqLen);
        findsetsurfgroup_clearpairscobs(ctx, pr, result, prepared, count);
        c.contour_seq[count] = result;
    }
    // From here contour_make is a count that still works as a flag: 1 with three usable sequences
    // becomes 3, and 1 with none becomes 0, which commands 1 and 2 then report as GR90.
    if (c.contour_make != 0) {
        c.contour_make = count;
        c.contour_draw = geti(ctx, "CONTOUR_DRAW", 0);
        c.shortcanvasside = geti(ctx, "SHORTCANVASSIDE", c.shortcanvasside);
        c.longcanvasside = geti(ctx, "LONGCANVASSIDE", c.longcanvasside);
    } else {
        c.contouraslist = count;
    }
    c.dim_make = geti(ctx, "DIM_MAKE", c.dim_make);
    // DIM_DATA counts only while dimensions are not made; otherwise it is forced to 0 whatever the
    // file says.
    c.dim_data = c.dim_make == 0 ? geti(ctx, "DIM_DATA", c.dim_data) : 0;
    c.dim_draw = geti(ctx, "DIM_DRAW", c.dim_draw);
    // Dimensions are drawn only on a drawn contour.
    if (c.contour_draw == 0) c.dim_draw = 0;
    c.dim_mode = geti(ctx, "DIM_MODE", 0);
    c.dim_ext = geti(ctx, "DIM_EXT", 0);
    c.dim_ovr = geti(ctx, "DIM_OVR", 0);
    // The default is the literal 1.0 and not the member, which holds an already scaled height
    // after a first call.
    c.dim_txt = getinireal(ctx.ini, kNorlith, "DIM_TXT", 1.0f) * kDimTextScale;
    // Needs the scaled dim_txt from the line above. With both keys missing, the height is 1 x 1.7
    // = 1.7 and the distance (3 + 1) x 1.7 x 3.3 = 22.44.
    c.dim_dist = (getinireal(ctx.ini, kNorlith, "DIM_DIST", 3.0f) + 1.0f) * c.dim_txt * kDimDistScale;
    c.dim_lay = geti(ctx, "DIM_LAY", c.dim_lay);

    const std::int16_t cmd = ctx.params.norlith_vx_cmd;
    if ((cmd == 1 || cmd == 2) && c.contour_make == 0) {
        errout(ctx, "GR90", {ErrArg::I(1, c.contour_make), ErrArg::I(2, cmd)});
    }

    p.s_detailsherr = gets(ctx, "dSHERR", "", kOptionTextLen);
    p.s_zagotsherr = gets(ctx, "zSHERR", "", kOptionTextLen);
    // The member is padded to its full length, so it is trimmed before it serves as the default.
    p.s_plan_diffprof = gets(ctx, "PLAN_DIFFPROF", trimr(p.s_plan_diffprof), kOptionTextLen);
    p.plan_cutitstep = geti(ctx, "PLAN_CUTITSTEP", p.plan_cutitstep);
    p.plan_operstep = geti(ctx, "PLAN_OPERSTEP", p.plan_operstep);
    p.plan_usettrzag = geti(ctx, "PLAN_USETTRZAG", p.plan_usettrzag);
    p.plan_leftside = geti(ctx, "PLAN_LEFTSIDE", p.plan_leftside);
    p.plan_draw = geti(ctx, "PLAN_DRAW", p.plan_draw);
    p.s_dimbases = gets(ctx, "dimBASES", "", kOptionTextLen);
    p.addbases = geti(ctx, "addBASES", p.addbases);
    p.s_zagsurfaces = gets(ctx, "zagSURFACES", "", kOptionTextLen);
    p.maxoptim_variants = geti(ctx, "maxOPTIM_VARIANTS", p.maxoptim_variants);
    p.etptable = gets(ctx, "ETPTABLE", trimr(p.etptable), kOptionTextLen);
    p.etptablename = gets(ctx, "ETPTABLENAME", trimr(p.etptablename), 100);
    p.etpsystemuse = geti(ctx, "ETPSYSTEMUSE", p.etpsystemuse);
    p.etpaddzagturning = geti(ctx, "ETPADDZAGTURNING", p.etpaddzagturning);
    p.etoperationslayout = gets(ctx, "ETOPERATIONSLAYOUT", "", 1000);
    static constexpr std::array<std::int16_t, kStageNumbers> kStages = {0,   5,   55,  60,  110, 115, 120,
                                                                        125, 175, 180, 185, 235, 250};
    // Set before the layout is looked at, so a layout that is blank or not accepted leaves the
    // standard stages.
    p.plan_etoperationnumbers = kStages;
    if (!is_blank(p.etoperationslayout)) {
        std::array<std::int16_t, kStageNumbers> read{};
        // get_intarr_from_strlist leaves the count alone when the text cannot be read, so this 0
        // is what rejects such a list.
        std::int16_t n = 0;
        get_intarr_from_strlist(p.etoperationslayout, read, n);
        if (n == kStageNumbers - 1) p.plan_etoperationnumbers = read;
    }
}

void print_nvx_contour_options(RunContext& ctx, const nvx_options& o)
{
    const contour_options& c = o.contour;
    const plan_options& p = o.plan;
    // Gives one record of exactly 132 characters instead of writing it, so that lines can be
    // joined first; further records of the format are dropped.
    auto line = [&](int number, std::initializer_list<FmtValue> v) {
        const FmtOutput out = format_records(trimr(fout(ctx.formats, 13, number)), v);
        return out.records.empty() ? blanks(132) : fit(out.records.front(), 132);
    };
    auto write = [&](int number, std::initializer_list<FmtValue> v) {
        writeRecords(ctx, format_records(trimr(fout(ctx.formats, 13, number)), v));
    };
    auto sequences = [&](int caption, int n) {
        write(caption, {});
        // n comes from an option value, so it is also held to the size of the sequence array.
        for (int k = 1; k <= n && k <= kContourSequences; ++k) {
            std::string seq = c.contour_seq_for_print[k];
            // Everything from the first '@' on is left out of the report: "1,2@x" prints as "1,2".
            if (const auto at = seq.find('@'); at != std::string::npos) seq.resize(at);
            write(20, {std::int32_t{k}, std::string(trimr(seq))});
        }
    };
    std::array<std::string, 4> lines;
    // Lines not filled below stay blank, which the later joins and the blank test depend on.
    lines.fill(blanks(132));
    write(11, {});
    lines[0] = line(12, {ret_yes_no_word(c.contour_make), ret_yes_no_word(c.contouraslist)});
    if (c.contour_make != 0) {
        lines[1] = line(13, {ret_yes_no_word(c.contour_draw)});
        lines[2] = line(14, {ret_yes_no_word(c.dim_make)});
        if (c.dim_make != 0) lines[3] = line(15, {ret_yes_no_word(c.dim_draw)});
    }
    std::string first(trimr(lines[0]));
    // The drawing line goes into the same record after a carriage return, not into a record of its
    // own.
    if (!is_blank(lines[1])) first += "\r" + lines[1];
    ctx.units.write_record(ctx.filesys.uout, free_record({first}));
    if (c.contour_make != 0) sequences(19, c.contour_make);
    if (c.contouraslist != 0) sequences(1019, c.contouraslist);
    const std::int16_t cmd = ctx.params.norlith_vx_cmd;
    if (cmd == 1 || cmd == 2) {
        ctx.units.write_record(ctx.filesys.uout, free_record({std::string(trimr(lines[2])) + lines[3]}));
        if (c.dim_make != 0) {
            write(16, {});
            write(17, {ret_yes_no_word(c.dim_mode), ret_yes_no_word(c.dim_ext), ret_yes_no_word(c.dim_ovr),
                       static_cast<double>(c.dim_txt), std::int32_t{c.dim_lay}});
        }
    }
    if (cmd == 3) {
        write(21, {ret_yes_no_word(p.plan_usettrzag)});
        // Without this flag the blank surfaces have to be listed; an empty list gives WP12 in
        // place of the line.
        if (p.plan_usettrzag == 0) {
            if (!is_blank(p.s_zagsurfaces))
                write(22, {p.s_zagsurfaces});
            else
                errout(ctx, "WP12");
        }
        write(26, {p.s_plan_diffprof});
        write(24, {std::int32_t{p.plan_cutitstep}, std::int32_t{p.plan_operstep}});
    }
    if (cmd == 4) {
        write(21, {ret_yes_no_word(p.plan_usettrzag)});
        if (!is_blank(p.s_dimbases)) write(23, {std::string(trimr(p.s_dimbases))});
        if (c.contour_make != 0 && p.plan_leftside != 0) write(25, {std::int32_t{p.plan_leftside}});
    }
}

}  // namespace core
