// core/plan/planet_data.cpp: plan options, the stage table, the base lists of the options,
// the unique surface list in contour order, and the roughness tables of part and blank.
#include <algorithm>
#include <cmath>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/formatted_io.h"
#include "core/base/decod_m.h"
#include "core/plan/plan_text.h"
#include "core/plan/planet.h"

namespace core {

namespace {

// Writes to the debug unit only while the debug switch is on. Callers build their text before the
// call, so a longer listing tests the switch itself first and skips that work.
void debug_line(RunContext& ctx, const std::string& text)
{
    if (ctx.common.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, text);
}

}  // namespace

// Slot 0 stays unused because stages count from 1. The columns are minimum and maximum grade,
// minimum and maximum roughness, then minimum allowance: etM1 accepts grades 13 to 17, roughness
// 12.5 to 25 and an allowance of 1.5.
std::array<Tettable, kPlanStages + 1> t_technologyet()
{
    std::array<Tettable, kPlanStages + 1> t{};
    t[etM1] = {13, 17, 12.5f, 25.0f, 1.5f};
    t[etM2] = {9, 13, 6.3f, 12.5f, 0.7f};
    t[etMxto] = {8, 10, 3.2f, 6.3f, 0.3f};
    t[etM3] = {7, 9, 1.6f, 3.2f, 0.2f};
    t[etMc] = {7, 9, 0.4f, 0.8f, 0.1f};
    t[etM4] = {5, 7, 0.1f, 0.2f, 0.1f};
    t[etFin] = {0, 0, 0.025f, 0.05f, 0.0f};
    t[etDET] = {0, 0, 0.025f, 0.05f, 0.0f};
    return t;
}

// Sets only what the member initialisers cannot. Slots 5 to 8 of plan_diffprof keep the empty mark
// -10000; the four values of 2 hold until init_plandefs reads s_plan_diffprof over them. The stage
// numbers shift by one because the default array is zero-based.
planet::planet()
{
    plan_diffprof[1] = plan_diffprof[2] = plan_diffprof[3] = plan_diffprof[4] = 2;
    for (long i = 1; i <= 13; ++i) plan_etoperationnumbers[i] = defaultplan_etoperationnumbers[i - 1];
}

std::string etpalias(std::int16_t stage)
{
    // Any stage outside 1 to 12, so 13, 14 and invalid numbers too, falls through to the name of
    // the final stage instead of indexing past the alias array.
    if (stage >= 1 && stage <= 12) return fit(cp866(kEtpAliasUtf8[stage - 1]), 8);
    return fit(cp866(kEtFinAliasUtf8), 8);
}

std::int16_t plan_row_of(const tvl_preread& pr, const planet& pl, std::int16_t s)
{
    // The second bound keeps the search inside the stage column should the pre-read count exceed
    // 1000. The first matching row wins.
    for (long r = 1; r <= pr.detailsurfitsize && r <= kPlanRowMax; ++r)
        if (pl.arrplan[etDET].sid[r] == s) return static_cast<std::int16_t>(r);
    return 0;
}

// True only when every bit of the mask is set, not just one of them: value 5 passes mask 1 but
// fails mask 3, since 5 & 3 is 1. A mask of 0 passes for any value.
bool ptestset(std::int16_t value, std::int16_t mask) { return (value & mask) == mask; }

// ---- Options ----------------------------------------------------------------------------------

void take_plan_settings(planet& pl, const nvx_options& o)
{
    const plan_options& p = o.plan;
    pl.plan_usettrzag = p.plan_usettrzag;
    pl.plan_draw = p.plan_draw;
    pl.plan_cutitstep = p.plan_cutitstep;
    pl.plan_operstep = p.plan_operstep;
    pl.plan_leftside = p.plan_leftside;
    pl.addbases = p.addbases;
    pl.maxoptim_variants = p.maxoptim_variants;
    pl.etpsystemuse = p.etpsystemuse;
    pl.etpaddzagturning = p.etpaddzagturning;
    for (long i = 1; i <= 13; ++i)
        pl.plan_etoperationnumbers[i] = p.plan_etoperationnumbers[static_cast<std::size_t>(i - 1)];
    // Twelve numbers of ETOPERATIONSLAYOUT set stages 1 to 12; the final stage keeps its own
    // number rather than the list reader's fill value.
    if (pl.plan_etoperationnumbers[13] < 0) pl.plan_etoperationnumbers[13] = defaultplan_etoperationnumbers[12];
    pl.ctr.contour_make = o.contour.contour_make;
    pl.ctr.contouraslist = o.contour.contouraslist;
}

void take_plan_texts(planet& pl, const plan_options& p)
{
    pl.s_plan_diffprof = p.s_plan_diffprof;
    pl.s_dimbases = p.s_dimbases;
    pl.s_zagsurfaces = p.s_zagsurfaces;
    pl.etptable = p.etptable;
    pl.etptablename = p.etptablename;
    pl.etoperationslayout = p.etoperationslayout;
    pl.sherr.s_detailsherr = p.s_detailsherr;
    pl.sherr.s_zagotsherr = p.s_zagotsherr;
}

void take_plan_options(planet& pl, const nvx_options& o)
{
    // Settings and texts only get copied here; the texts are parsed later by init_plandefs,
    // init_bases and init_sherr, which therefore have to run after this.
    take_plan_settings(pl, o);
    take_plan_texts(pl, o.plan);
}

// ---- Stage table and option checks -------------------------------------------------------------

namespace {

/// Reads the user's stage table into rows 2..12. Returns false for a value that cannot be read.
bool read_etptable(planet& pl)
{
    // Items are consumed in order, five per row, so the first value of row r is item (r - 2) * 5
    // counted from 0; row 11 starts at item 45. Values go straight into the table in force, so a
    // false return leaves it partly overwritten and the caller has to restore it.
    const std::vector<plan_text::FreeItem> items = plan_text::split_free(trimr(pl.etptable));
    std::size_t k = 0;
    for (std::int16_t row = 2; row <= 12; ++row) {
        Tettable& t = pl.technologyet[static_cast<std::size_t>(row)];
        for (int field = 0; field < 5; ++field, ++k) {
            if (k >= items.size()) return true;  // the text ended: the rows not reached stay
            // A null item keeps the value already in the table. The loop header advances field and
            // k together, so skipping does not shift the later columns.
            if (items[k].null) continue;
            if (field < 2) {
                auto v = plan_text::to_int(items[k].text);
                if (!v) return false;
                (field == 0 ? t.ITmin : t.ITmax) = *v;
            } else {
                auto v = plan_text::to_real(items[k].text);
                if (!v) return false;
                (field == 2 ? t.RAmin : field == 3 ? t.RAmax : t.Zmin) = *v;
            }
        }
    }
    return true;
}

}  // namespace

// Expects the options to have been taken into the plan already. With flag 0 the stage table is
// left as it is, and only the profile differences, the step limits and the contour increment are
// handled.
void init_plandefs(RunContext& ctx, planet& pl, std::int32_t flag)
{
    if (flag != 0) {
        // 1. Stage table.
        if (pl.etpsystemuse != 0) {
            if (pl.plan_draw != 0) errout(ctx, "WP22");
            pl.technologyet = t_technologyet();
        } else {
            errout(ctx, "WP20", {ErrArg::C(1, pl.etptablename)});
            // The built-in table goes in first so that values the user's text leaves out have a
            // defined content.
            pl.technologyet = t_technologyet();
            // The marker tells a complete text from a short one, because read_etptable also
            // returns true when the text ends early. A text of 45 items stops before row 11 and
            // leaves -1 here, so it is rejected below; row 12 may be missing without that effect.
            pl.technologyet[etM4].ITmin = -1;  // marker: row 11 not reached
            if (!read_etptable(pl)) {
                // Undoes the rows written before the unreadable value, so a mixture of user and
                // built-in rows is never used.
                pl.technologyet = t_technologyet();
                errout(ctx, "WP21", {ErrArg::C(1, pl.etptablename)});
            } else if (pl.technologyet[etM4].ITmin == -1) {
                pl.technologyet = t_technologyet();
                errout(ctx, "WP21", {ErrArg::C(1, pl.etptablename)});
            } else {
                printmsg1(ctx, sfout(ctx.formats, 7, 70));
            }
        }
        // 2.
        if (ctx.params.norlith_vx_cmd == 4 && pl.etpaddzagturning != 0) errout(ctx, "WP23");
        // 3. The stage table in force into the report.
        if (pl.plan_draw != 0) {
            write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 113, 120), std::span<const FmtValue>{});
            std::vector<FmtValue> v;
            // Six rows of five values make the 30 values passed to the format, in stage order; the
            // stages without machining are left out.
            for (std::int16_t row : {etM1, etM2, etMxto, etM3, etMc, etM4}) {
                const Tettable& t = pl.technologyet[static_cast<std::size_t>(row)];
                v.insert(v.end(), {FmtValue{t.ITmin}, FmtValue{t.ITmax}, FmtValue{double{t.RAmin}},
                                   FmtValue{double{t.RAmax}}, FmtValue{double{t.Zmin}}});
            }
            write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 113, 121), v);
        }
        // 4.
        if (ctx.common.debug_prn != 0) {
            debug_line(ctx, " ETPTABLE: " + std::string(trimr(pl.etptable)));
            for (long r = 1; r <= kPlanStages; ++r) {
                const Tettable& t = pl.technologyet[static_cast<std::size_t>(r)];
                debug_line(ctx, free_record({std::int32_t(r), t.ITmin, t.ITmax, double{t.RAmin}, double{t.RAmax},
                                             double{t.Zmin}}));
            }
        }
    }
    // 5. Profile differences.
    {
        const std::vector<plan_text::FreeItem> items = plan_text::split_free(trimr(pl.s_plan_diffprof));
        // Item k goes to slot k + 1, so "3,2,1,1" fills slots 1 to 4 with 3, 2, 1 and 1. A null
        // item leaves its slot unchanged, and values stored before a fault stay.
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (items[k].null) continue;
            auto v = plan_text::to_int(items[k].text);
            // The range test comes before the narrowing to 16 bits, where a larger number would
            // otherwise turn into a different valid-looking one.
            if (!v || *v < -32768 || *v > 32767) {
                errout(ctx, "WP03", {ErrArg::C(1, fit(pl.s_plan_diffprof, kPlanLongText))});
                break;
            }
            pl.plan_diffprof[static_cast<long>(k) + 1] = static_cast<std::int16_t>(*v);
            if (k == 4) {  // a fifth value is one too many
                errout(ctx, "WP03", {ErrArg::C(1, fit(pl.s_plan_diffprof, kPlanLongText))});
                break;
            }
        }
    }
    // 6., 7., 8.
    if (pl.plan_cutitstep < 1 || pl.plan_cutitstep > 4) {
        pl.plan_cutitstep = 4;
        errout(ctx, "WP04", {ErrArg::C(1, "PLAN_CUTITSTEP"), ErrArg::I(2, 4)});
    }
    if (pl.plan_operstep < 2 || pl.plan_operstep > 70) {
        pl.plan_operstep = 30;
        errout(ctx, "WP05", {ErrArg::C(1, "PLAN_OPERSTEP"), ErrArg::I(2, 30)});
    }
    // Divides the operation step between the contours with integer division, so it has to follow
    // the limit check on plan_operstep. A step of 30 gives 15 for contour_make 1 and 10 for
    // contour_make 2; without contours the increment is 0.
    pl.plan_cntinc = pl.ctr.contour_make != 0 ? static_cast<std::int16_t>(pl.plan_operstep / (pl.ctr.contour_make + 1))
                                              : std::int16_t{0};
    // 9.
    if (ctx.common.debug_prn != 0) {
        debug_line(ctx, free_record({std::string(" PLAN_CUTITSTEP:"), std::int32_t{pl.plan_cutitstep},
                                     std::string(" PLAN_DIFFPROF:"), std::int32_t{pl.plan_diffprof[1]},
                                     std::int32_t{pl.plan_diffprof[2]}, std::int32_t{pl.plan_diffprof[3]},
                                     std::int32_t{pl.plan_diffprof[4]}}));
    }
}

// ---- Base lists ---------------------------------------------------------------------------------

void init_bases(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    // Kept from before the list is read, so that WPW6 can show the option as given next to the
    // text as it stands afterwards.
    const std::string copy = pl.s_dimbases;
    init_surf_list(ctx, pl.s_dimbases, pl.dimbases, pl.dimbasessize, "WP01", &pl.notdimbases, &pl.notdimbasessize);
    if (pl.dimbasessize > pl.maxbaseslimit) {
        errout(ctx, "WPW6", {ErrArg::C(1, copy), ErrArg::I(2, pl.maxbaseslimit), ErrArg::C(3, pl.s_dimbases)});
        // Only the count is lowered; entries past the limit remain in the array, so readers must
        // go by dimbasessize.
        pl.dimbasessize = pl.maxbaseslimit;
    }
    init_surf_list(ctx, pr.bien.s_bienbaselist, pr.dopbases, pr.dopbasessize, "WP02", &pr.notdopbases,
                   &pr.notdopbasessize);
}

// Works on the lists and counts that init_bases fills, so it has to run after it.
void check_bases(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    check_surf_list(ctx, pr, "WP08", "dimBASES", pl.s_dimbases, pl.dimbases, pl.dimbasessize, false);
    check_surf_list(ctx, pr, "WP09", "BIENBASELIST", pr.bien.s_bienbaselist, pr.dopbases, pr.dopbasessize, true);
}

// Collects the surfaces of the blank's stage column in row order, so that column must be filled
// beforehand. The order matters later: qqqgetbienbase_from_existbases takes the first suitable
// entry.
void make_zagexistbases(RunContext& ctx, tvl_preread& pr, planet& pl, std::string_view label)
{
    debug_line(ctx, " make_zagEXISTBASES: " + std::string(label));
    for (long r = 1; r <= pr.detailsurfitsize; ++r) {
        const std::int16_t s = pl.arrplan[etZAG].sid[r];
        if (s == kPlanEmpty) continue;
        // The list is not emptied first; a full list is a capacity fault of the checked array.
        ++pr.existbasessize;
        pr.existbases[pr.existbasessize] = s;
    }
}

void make_surfuniclistbycontourorgroupaslist(RunContext& ctx, tvl_preread& pr, planet& pl)
{
    pl.surfuniclistbycontour.fill(kPlanEmpty);
    pl.surfuniclistbycontourcnt.fill(kPlanEmpty);
    pl.surfuniclistbycontoursize = 0;
    if (pl.ctr.contouraslist != 0) {
        if (pr.surfunicaslistsize == 1) {
            pl.ctr.contouraslist = 1;
            return;
        }
        pl.surfuniclistbycontoursize = pr.surfunicaslistsize;
        for (long i = 1; i <= kPlanRowMax; ++i) {
            pl.surfuniclistbycontour[i] = pr.surfunicaslist[i];
            pl.surfuniclistbycontourcnt[i] = pr.surfunicaslistgroup[i];
        }
        // Drops the sign of the surface numbers only up to the list size. Going further would turn
        // an empty mark of -10000 into 10000, which no longer reads as empty.
        for (long i = 1; i <= pl.surfuniclistbycontoursize; ++i)
            pl.surfuniclistbycontour[i] = static_cast<std::int16_t>(std::abs(pl.surfuniclistbycontour[i]));
    } else {
        for (long k = 1; k <= pl.ctr.surfseqdetailsize; ++k) {
            const std::int16_t s = pl.ctr.item_sid[k];
            // Only items with the lowest attribute bit set enter the list.
            if (!ptestset(pl.ctr.item_attr[k], 1)) continue;
            bool present = false;
            for (long j = 1; j <= pl.surfuniclistbycontoursize; ++j)
                if (pl.surfuniclistbycontour[j] == s) present = true;
            // A surface met again keeps its first position and first contour number: surfaces 5,
            // 7, 5 on contours 1, 1, 2 give the list 5, 7 with contours 1, 1.
            if (present) continue;
            ++pl.surfuniclistbycontoursize;
            pl.surfuniclistbycontour[pl.surfuniclistbycontoursize] = s;
            pl.surfuniclistbycontourcnt[pl.surfuniclistbycontoursize] = pl.ctr.item_contour[k];
        }
    }
    if (ctx.common.debug_prn != 0) {
        std::string a = " surfUNICLISTbyCONTOUR:", b = " surfUNICLISTbyCONTOURcnt:";
        for (long j = 1; j <= pl.surfuniclistbycontoursize; ++j) {
            a += " " + std::to_string(pl.surfuniclistbycontour[j]);
            b += " " + std::to_string(pl.surfuniclistbycontourcnt[j]);
        }
        debug_line(ctx, a);
        debug_line(ctx, b);
    }
}

std::int16_t qqqgetbienbase_from_existbases(RunContext& ctx, const tvl_preread& pr, const planet&, std::int16_t s1,
                                            std::int16_t s2)
{
    // Three passes with falling demands. The first prefers a listed additional base that exists
    // and is neither of the two surfaces; this pass does not test for axes.
    for (long i = 1; i <= pr.dopbasessize; ++i) {
        const std::int16_t b = pr.dopbases[i];
        if (b != kPlanEmpty && b != s1 && b != s2 && isin_existbases(pr, b)) return b;
    }
    // Next, any existing base that is neither surface nor an axis.
    for (long i = 1; i <= pr.existbasessize; ++i) {
        const std::int16_t b = pr.existbases[i];
        if (b != s1 && b != s2 && !isitaxe(ctx, pr, b)) return b;
    }
    // As a last resort s1 itself is accepted, but s2 is still excluded. The result 0 means no base
    // was found, so callers have to test for it.
    for (long i = 1; i <= pr.existbasessize; ++i) {
        const std::int16_t b = pr.existbases[i];
        if (b != s2 && !isitaxe(ctx, pr, b)) return b;
    }
    return 0;
}

// ---- Roughness ----------------------------------------------------------------------------------

namespace {

/// Builds one roughness table from its option text. A surface number that cannot be read ends
/// the reading with a line in the report naming the option; the pairs read before it stay.
void build_sherr(RunContext& ctx, std::string_view key, std::string_view text, FixedArray<Tsherr, 1, kSherrMax>& table,
                 std::int16_t& count, FixedArray<std::int16_t, 1, kSherrMax>& numbers)
{
    table.fill(Tsherr{});
    const std::vector<plan_text::FreeItem> items = plan_text::split_free(trimr(text));
    long entry = 0;
    // Items come in pairs, surface number then notation. A pair whose number is null is skipped
    // without advancing entry, which keeps the table free of gaps.
    for (std::size_t k = 0; k < items.size() && entry < kSherrMax; k += 2) {
        if (items[k].null) continue;
        auto s = plan_text::to_int(items[k].text);
        if (!s || *s < -32768 || *s > 32767) {
            static const std::string kBad = cp866(" PLANET: список шероховатостей не прочитан до конца, ключ ");
            fatalmsg1(ctx, kBad + std::string(key) + ": " + std::string(trimr(text)).substr(0, 200));
            break;
        }
        ++entry;
        table[entry].sID = static_cast<std::int16_t>(*s);
        // A missing or null notation leaves the blank default in place, and the entry still
        // counts.
        if (k + 1 < items.size() && !items[k + 1].null) table[entry].notation = fit(items[k + 1].text, 10);
    }
    // The count ends before the first empty entry; the starting value covers a completely full
    // table, where no empty entry is found. A surface number of -10000 in the text would therefore
    // end the table early.
    count = kSherrMax;
    for (long i = 1; i <= kSherrMax; ++i) {
        if (table[i].sID == kPlanEmpty) {
            count = static_cast<std::int16_t>(i - 1);
            break;
        }
    }
    // Decodes the notations once and mirrors the surface numbers into the separate array that
    // getsherr searches. Numbers past the count are not reset, so that array is valid only up to
    // count.
    for (long i = 1; i <= count; ++i) {
        table[i].value = decodsherr(table[i].notation);
        numbers[i] = table[i].sID;
    }
}

}  // namespace

void init_sherr(RunContext& ctx, planet& pl)
{
    sherr_tables& s = pl.sherr;
    build_sherr(ctx, "dSHERR", s.s_detailsherr, s.detailsherr, s.detailsherrsize, s.detid_sherr);
    build_sherr(ctx, "zSHERR", s.s_zagotsherr, s.zagotsherr, s.zagotsherrsize, s.zagid_sherr);
}

float getsherr(std::int16_t surface, const FixedArray<Tsherr, 1, kSherrMax>& table, std::int16_t count,
               const FixedArray<std::int16_t, 1, kSherrMax>& numbers)
{
    // An exact surface match wins; failing that, an entry for surface 0 serves as the default for
    // all others. With neither, the result is -10000, which callers must not take for a roughness.
    // An empty table, as before init_sherr, gives the same result.
    long found = 0;
    for (long i = 1; i <= count && found == 0; ++i)
        if (numbers[i] == surface) found = i;
    for (long i = 1; i <= count && found == 0; ++i)
        if (numbers[i] == 0) found = i;
    return found == 0 ? kPlanEmptyReal : table[found].value;
}

float getdetailsherr(const planet& pl, std::int16_t surface)
{
    return getsherr(surface, pl.sherr.detailsherr, pl.sherr.detailsherrsize, pl.sherr.detid_sherr);
}

float getzagotsherr(const planet& pl, std::int16_t surface)
{
    return getsherr(surface, pl.sherr.zagotsherr, pl.sherr.zagotsherrsize, pl.sherr.zagid_sherr);
}

// The factor changes at a magnitude of 10, and 10 itself belongs to the upper branch: 40 gives 10,
// 10 gives 2.5, and 8 gives 1.6. The sign is kept.
float convrztora(float x) { return std::fabs(x) >= 10.0f ? x * 0.25f : x / 5.0f; }

}  // namespace core
