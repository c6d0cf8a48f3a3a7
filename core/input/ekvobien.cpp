// core/input/ekvobien.cpp: the runout pre-pass reader (see the header).
#include "core/input/ekvobien.h"

#include <algorithm>
#include <cmath>

#include "core/base/fixed_text.h"
#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/sets.h"
#include "core/base/strlib.h"
#include "core/base/decod_m.h"
#include "core/base/finddbf.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
#include "core/input/table_rows.h"

namespace core {
namespace {

// Reads the drawing table in a pass of its own for the runouts and splits its lines into two
// one-based lists in ctx.common: runout records, counted by ik, and drawing dimensions, counted by
// il. ekvobienread drives the pass: clear the lists, read line by line, check both lists, let the
// caller's ffbien number the runouts and possibly add some, then print, export and write the
// dimension file. The output steps walk the numbers ffbien returned, not the record order. Most
// findings go to errout and the pass continues, so later steps also see records that were
// reported.
constexpr std::int16_t kRunoutDirection = 99;
constexpr std::size_t kNomLen = 40;
constexpr float kSmallNominal = 0.01f;  ///< below it a nominal counts as none
constexpr float kZeroDeviation = 0.000001f;
constexpr std::int16_t kReadRunout = 7;    ///< DTYPE of a runout read from the table
constexpr std::int16_t kAddedRunout = 77;  ///< DTYPE of a runout added by the calculation
constexpr std::int16_t kRunoutMinKind = 15;
constexpr std::int16_t kRunoutMaxKind = 26;
constexpr std::int16_t kAxisFlatRoot = 0;  ///< `vl` of an axis kind
constexpr std::int16_t kCoatingLayer = 200;
constexpr std::int16_t kCoatingOffset = 400;
constexpr std::int16_t kStructureParam = 99;
constexpr int kStructureMode = 101;

// Column numbers of the drawing table for messages.
constexpr std::int16_t kColKh = 1, kColKk = 2, kColType = 3, kColNom = 5, kColBo = 6;

/// One drawing-table line as the format (13, 7) reads it.
struct TkrLine {
    std::int16_t kh = 0, kk = 0, dir = 0;
    std::string type, nom, metric, tag, dwg;
    float bo = 0.0f, ho = 0.0f;
};

bool read_tkr_line(TableRows& rows, TkrLine& l)
{
    // The targets stand in the order of the fields of format (13, 7); a change to that format must
    // be made here too.
    const ReadStatus st = rows.read({into(l.kh), into(l.kk), into(l.type, 4), into(l.dir), into(l.nom, 30), into(l.bo),
                                     into(l.ho), into(l.metric, 10), into(l.tag, 10), into(l.dwg, 50)});
    return st == ReadStatus::ok;
}

bool in_list(std::int16_t v, const FixedArray<std::int16_t, 1, kDrawingListMax>& list, long n)
{
    // Entries count from 1 and those past n are not looked at; n = 0 gives false.
    for (long k = 1; k <= n; ++k)
        if (list[k] == v) return true;
    return false;
}

bool in_surface_list(const tvl_preread& pr, std::int16_t s) { return savedsurfrow(pr, s) != 0; }

bool in_part_items(const tvl_preread& pr, std::int16_t s)
{
    // The stored size is capped at kSurfItemMax, so the walk stays within that bound whatever the
    // pre-read counted.
    const long n = std::min<long>(pr.detailsurfitsize, kSurfItemMax);
    for (long r = 1; r <= n; ++r)
        if (pr.detailsurfit_surf[r] == s) return true;
    return false;
}

std::string value_text(float v) { return fit(rformat(v, "F9.3", true, false), 10); }

/// A text value of a dimension-file pair: trimmed and quoted.
std::string quoted(std::string_view text) { return std::string(trimr(retnvxstrvalue(text))); }

void write_report(RunContext& ctx, int number, std::initializer_list<FmtValue> v)
{
    // One format can give several records, and each is written as a report line of its own.
    for (const std::string& r : format_records(trimr(fout(ctx.formats, 1, number)), v).records)
        ctx.units.write_record(ctx.filesys.uout, r);
}

/// Record j with runout number n, 0 when none.
long record_of(const std::vector<std::int16_t>& nums, std::int16_t n)
{
    // nums counts from 0 and the records from 1: with nums {2, 1}, number 1 is found at index 1
    // and record 2 is returned.
    for (std::size_t j = 0; j < nums.size(); ++j)
        if (nums[j] == n) return static_cast<long>(j) + 1;
    return 0;
}

void debug(RunContext& ctx, std::initializer_list<FmtValue> v)
{
    if (ctx.common.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, free_record(v));
}

}  // namespace

// Both ends belong to the range: 15 and 26 are runouts, 14 and 27 are not.
bool isbien(std::int16_t kind) { return kind >= kRunoutMinKind && kind <= kRunoutMaxKind; }

// Looks up both surfaces of each runout among the ends of the drawing dimensions and raises K053
// for a surface found at neither end, so one runout can raise it twice. It has to run after the
// whole table is read, because the dimension that supplies a surface may stand below the runout.
void checkbiensurfsintkrdims(RunContext& ctx)
{
    tvl_common& c = ctx.common;
    if (c.debug_prn != 0) {
        debug(ctx, {std::string("LH(i), LK(i), i=1,IL")});
        for (long n = 1; n <= c.il; ++n) debug(ctx, {std::int32_t{c.lh[n]}, std::int32_t{c.lk[n]}});
        debug(ctx, {std::string("KH(i), KK(i), i=1,IK")});
        for (long n = 1; n <= c.ik; ++n) debug(ctx, {std::int32_t{c.kh[n]}, std::int32_t{c.kk[n]}});
    }
    for (long n = 1; n <= c.ik; ++n) {
        for (std::int16_t s : {c.kh[n], c.kk[n]}) {
            if (!in_list(s, c.lh, c.il) && !in_list(s, c.lk, c.il)) errout(ctx, "K053", {ErrArg::I(1, s)}, c.tkr[n], 0);
        }
    }
}

namespace {

/// Counts of one read of the drawing table, kept for the checks after it.
struct BienRead {
    explicit BienRead(TableRows& r) : rows(r) {}
    TableRows& rows;    ///< the walk through the drawing table
    long i = 0;         ///< lines read
    long accepted = 0;  ///< runout lines accepted
    long notAxis = 0;   ///< drawing dimensions whose vl is not 0
    // Surfaces of the last line read, for the K069 message of the print, which has no record to
    // name.
    std::int16_t lastKh = 0, lastKk = 0;
};

/// A line's nominal as decoded (step 7).
struct BienValue {
    float coefficient = 1.0f;
    float value = 0.0f;
    // Values from 1 up count as a grade written in the nominal; -1 means none was found.
    std::int16_t quality = -1;
    std::int16_t field = kNotGiven;
};

enum class LineStep { next_line, end_read };

/// 1. The lists of the drawing graph cleared; the runout pass is direction 99.
void clear_drawing_lists(RunContext& ctx)
{
    tvl_common& c = ctx.common;
    for (long k = 1; k <= kDrawingNomMax; ++k) c.p[k] = 0.0f;
    c.kh.fill(0);
    c.tkr.fill(0);
    // Zero in kv means "no grade yet" and is tested when a dimension is stored and again in step
    // 16, so a grade of an earlier pass must not survive. lh, lk, lp and ltkr need no clearing:
    // with il at 0, the code here writes a position before it reads it.
    c.kv.fill(0);
    c.tkrline.fill(0);
    c.mzls.fill(0);
    c.ik = 0;
    c.il = 0;
    ctx.tvl.direction = kRunoutDirection;
}

/// 3-5. A runout line's notation and kind (from the surfaces' rotation), the kind of the
/// line; false when the line is passed over (another direction, or a runout of surfaces
/// outside the direction's list).
bool take_line_kind(RunContext& ctx, BienRead& rd, TkrLine& l, std::int16_t row, std::int16_t& kind)
{
    tvl_preread& pr = ctx.preread;
    com_tvl& t = ctx.tvl;
    std::string nomOut, kindCode;
    // A runout sign in the nominal overrides the type column. This has to come before ffzls, which
    // works out the kind from l.type.
    if (isitbien_sign_in_dim_nom(l.nom, nomOut, kindCode)) {
        if (isit_prefixed_dir_mode(t) && (!in_part_items(pr, l.kh) || !in_part_items(pr, l.kk))) return false;
        l.nom = fit(nomOut, kNomLen);
        l.type = fit(get_std_bien_via_isitrotate(ctx, pr, l.kh, l.kk), 4);
    }
    kind = 0;
    ffzls(ctx, l.type, l.kk, row, kind, kColType);
    if (isbien(kind)) {
        if (!in_surface_list(pr, l.kh) || !in_surface_list(pr, l.kk)) {
            errout(ctx, "WK00", {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk), ErrArg::I(3, t.nomdir_single)}, row, kColKk);
            return false;
        }
        ++rd.accepted;
        // Accepted lines and runout records are counted in step until the record list is full, so
        // entry k of tkrline is the table row of record k. write_runout_dim_lines relies on that.
        if (rd.accepted <= kDrawingListMax) ctx.common.tkrline[rd.accepted] = row;
    } else if (isit_alien_dir_for_prefixed_dir_and_bien_mode(t, l.dir)) {
        return false;
    }
    return true;
}

/// 6. Surfaces of the line.
void check_line_surfaces(RunContext& ctx, const BienRead& rd, const TkrLine& l, std::int16_t row)
{
    const int diff = std::abs(l.kh - l.kk);
    // Differences of exactly 200 and 400 pass: surfaces 10 and 410 are accepted, 10 and 310 raise
    // K013. None of the checks in this function drops the line.
    if (diff >= 201 && diff <= 399) errout(ctx, "K013", {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk)}, row, kColKk);
    if (ctx.dwg.norlithmode != 0 && rd.i <= kNvxDrawingMax) {
        // Saved before the coating step can add 400 to l.kh, so these are the numbers as the table
        // gives them.
        ctx.dwg.nvxkh(rd.i, 1) = l.kh;
        ctx.dwg.nvxkh(rd.i, 2) = l.kk;
    }
    if (l.kk == 0) errout(ctx, "K119", {}, row, kColKk);
    if (l.kh == l.kk) errout(ctx, "K118", {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk)}, row, kColKk);
}

/// 7. The nominal: a runout's value, or a dimension's nominal with its grade.
BienValue decode_value(RunContext& ctx, const TkrLine& l, std::int16_t kind, std::int16_t row)
{
    BienValue v;
    if (!isbien(kind)) {
        float upper = 0.0f, lower = 0.0f;
        // The form with two limits is tried first and marked with field 3; only if it does not fit
        // is the nominal read with a tolerance field and grade. When neither fits, K201 is raised
        // and the line still goes on to be stored.
        if (decodnomminmax(l.nom, v.coefficient, v.value, upper, lower)) {
            v.field = 3;
        } else if (!decodnomisooct(ctx.tvl.iso_oct, l.nom, v.coefficient, v.value, v.field, v.quality)) {
            errout(ctx, "K201", {ErrArg::C(1, trimr(l.nom)), ErrArg::I(2, l.kh), ErrArg::I(3, l.kk)}, row, kColNom);
        }
    } else if (!decodnom(l.nom, v.coefficient, v.value)) {
        errout(ctx, "K701", {ErrArg::I(1, l.kk), ErrArg::C(2, trimr(l.nom))}, row, kColNom);
    }
    return v;
}

/// 9. A runout record.
void store_runout_record(RunContext& ctx, TkrLine& l, std::int16_t kind, std::int16_t row, BienValue& v, bool halved)
{
    tvl_common& c = ctx.common;
    // A full list drops the runout with K158. The range check and the duplicate check below only
    // report, and the record is stored all the same.
    if (c.ik >= kBienRecordsMax) {
        errout(ctx, "K158", {ErrArg::I(1, kBienRecordsMax)}, row, 0);
        return;
    }
    c.ik = static_cast<std::int16_t>(c.ik + 1);
    // Compared before the ffrbok call for a coefficient of 2, so the limits apply to the value as
    // decoded.
    if (v.value < kBienMin || v.value > kBienMax)
        errout(ctx, "K121",
               {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk), ErrArg::R(3, v.value), ErrArg::R(4, kBienMin),
                ErrArg::R(5, kBienMax)},
               row, kColNom);
    if (l.kh == 0) errout(ctx, "K117", {}, row, kColKh);
    c.kh[c.ik] = l.kh;
    c.kk[c.ik] = l.kk;
    // The new record is already in place, so the search stops before it. The break keeps it to one
    // K052 per record, however many earlier ones share the same kk.
    for (long m = 1; m < c.ik; ++m) {
        if (c.kk[m] == l.kk) {
            errout(ctx, "K052", {ErrArg::I(1, l.kk)}, row, kColKk);
            break;
        }
    }
    c.mzls[c.ik] = kind;
    c.tkr[c.ik] = row;
    if (halved) ffrbok(v.value, l.bo, l.ho, 0.5f);
    c.p[c.ik] = v.value;
}

/// 11. The grade of dimension n from its deviations: none given takes the free grade (or none
/// for a zero nominal); given deviations are checked and looked up in the norm table.
void take_dimension_grade(RunContext& ctx, long n, TkrLine& l, const BienValue& v, std::int16_t row)
{
    tvl_common& c = ctx.common;
    com_tvl& t = ctx.tvl;
    // Without deviations, a nominal under 0.01 gets grade 0, a grade read from the nominal stays,
    // and the rest take the free grade.
    if (std::fabs(l.bo) < kZeroDeviation && std::fabs(l.ho) < kZeroDeviation) {
        if (std::fabs(v.value) < kSmallNominal) {
            c.kv[n] = 0;
        } else if (c.kv[n] == 0) {
            c.kv[n] = t.freedop_quality;
        }
        return;
    }
    // The lower deviation must be strictly below the upper one: 0 and -0.1 pass, 0.1 and 0.1 raise
    // K123. The return skips the norm table, so kv keeps what it had.
    if (l.ho >= l.bo || std::fabs(l.bo) > kDeviationMax || std::fabs(l.ho) > kDeviationMax) {
        errout(ctx, "K123", {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk), ErrArg::R(3, l.ho), ErrArg::R(4, l.bo)}, row,
               kColBo);
        return;
    }
    // Grade and deviations given together: the grade wins. WBIT quotes both, the deviations are
    // set to zero, and since kv[n] already holds the grade, the result of the search below is not
    // taken over.
    if (v.quality >= 1) {
        const std::string devs = std::string(trim(rformat(l.bo, "F7.3", true, true))) + ".." +
                                 std::string(trim(rformat(l.ho, "F7.3", true, true)));
        std::string letters;
        getnlprofileviaittype(v.field, letters, 2);
        errout(ctx, "WBIT",
               {ErrArg::C(1, trimr(l.nom)), ErrArg::C(2, fit(devs, 24)),
                ErrArg::C(3, fit(std::string(trimr(letters)) + std::to_string(v.quality), 12))},
               row, kColNom);
        l.bo = 0.0f;
        l.ho = 0.0f;
    }
    std::int16_t err = 0;
    std::int16_t found = 0;
    findquell(ctx.tables.dbf, err, t.iso_oct, v.value, l.bo, l.ho, found);
    ctx.tvl.ios = err;
    if (c.kv[n] == 0) c.kv[n] = found;
}

/// 10-11. A drawing dimension of the part's graph.
void store_dimension_record(RunContext& ctx, BienRead& rd, TkrLine& l, std::int16_t kind, std::int16_t row,
                            const BienValue& v, bool halved)
{
    tvl_common& c = ctx.common;
    if (c.il >= kBienRecordsMax) {
        errout(ctx, "K159", {ErrArg::I(1, kBienRecordsMax)}, row, 0);
        return;
    }
    c.il = static_cast<std::int16_t>(c.il + 1);
    const long n = c.il;
    c.dirs[n] = l.dir;
    c.lh[n] = l.kh;
    c.lk[n] = l.kk;
    c.ltkr[n] = row;
    c.vl[n] = getsurf_axe_rotate_flat_type(kind);
    // Counted for K008, which wants at least two dimensions with a vl other than 0.
    if (c.vl[n] != kAxisFlatRoot) ++rd.notAxis;
    c.lp[n] = v.value;
    if (std::fabs(v.value) < kSmallNominal && l.kh != 0)
        errout(ctx, "K201", {ErrArg::C(1, trimr(l.nom)), ErrArg::I(2, l.kh), ErrArg::I(3, l.kk)}, row, kColNom);
    // Has to stand before take_dimension_grade, which reads kv[n] to see whether the nominal
    // already gave a grade.
    if (v.quality >= 1) c.kv[n] = v.quality;
    take_dimension_grade(ctx, n, l, v, row);
    // Halved only after the grade is found: a nominal of 40 with deviations 0 and -0.1 is looked
    // up as 40 and -0.1, then kept in lp as 20.
    if (halved) {
        c.lp[n] *= 0.5f;
        l.bo *= 0.5f;
        l.ho *= 0.5f;
    }
}

/// 2-11. One line of the drawing table.
LineStep read_bien_line(RunContext& ctx, BienRead& rd)
{
    tvl_common& c = ctx.common;
    const int st = rd.rows.next();
    if (st == 1) return LineStep::end_read;
    // Tested after the end of the table, so exactly kBienLinesMax lines are accepted and one more
    // stops the read with E999.
    if (rd.i >= kBienLinesMax) {
        fatalmsg1(ctx, cp866(" EKVOBIEN:Переполнение массива kDWG(kDWGs) в п/п EKVOBien!"));
        errout(ctx, "E999");
        return LineStep::end_read;
    }
    // Counts the lines passed over as well, so rd.i is the row in the table that messages refer
    // to.
    ++rd.i;
    TkrLine l;
    if (st != 0 || !read_tkr_line(rd.rows, l)) {
        fatalmsg1(ctx, cp866(" EKVOTKR_M: Ошибка чтения файла TIRVELO.TKR"));
        errout(ctx, "E101", {ErrArg::C(1, "TIRVELO.TKR")}, static_cast<std::int16_t>(rd.i), 0);
        return LineStep::end_read;
    }
    const std::int16_t row = static_cast<std::int16_t>(rd.i);
    rd.lastKh = l.kh;
    rd.lastKk = l.kk;
    // Filled by table row before the kind is known, so a line passed over in the next step keeps
    // its texts too.
    ctx.dwg.khandle[rd.i] = fit(l.metric, kHandleLen);
    c.ktag[rd.i] = fit(l.tag, 10);
    ctx.dwg.kdwg[rd.i] = fit(l.dwg, kDwgNameLen);

    std::int16_t kind = 0;
    if (!take_line_kind(ctx, rd, l, row, kind)) return LineStep::next_line;  // 3-5
    check_line_surfaces(ctx, rd, l, row);                                    // 6
    BienValue v = decode_value(ctx, l, kind, row);                           // 7

    const std::int16_t layer = is_dim_xto_coating(ctx, l.kh, l.kk, kind, row, v.value);  // 8
    if (layer != 0) {
        // The layer's sign decides the value's sign: 0.5 with layer -200 becomes -0.5. For layers
        // 200 and -200, kh moves up by 400, for example 12 to 412, when add_coating_400 returns
        // non-zero.
        v.value = std::fabs(v.value) * (layer < 0 ? -1.0f : 1.0f);
        if (std::abs(layer) == kCoatingLayer && add_coating_400(c, l.kh) != 0) l.kh += kCoatingOffset;
    }
    // The sign of the coefficient does not matter here: 2 and -2 both halve.
    const bool halved = eqreal(std::fabs(v.coefficient), 2.0f);

    if (isbien(kind))
        store_runout_record(ctx, l, kind, row, v, halved);  // 9
    else
        store_dimension_record(ctx, rd, l, kind, row, v, halved);  // 10-11
    return LineStep::next_line;
}

/// 12. After the read: enough lines, dimensions and non-axial ones.
void check_read(RunContext& ctx, const BienRead& rd)
{
    tvl_common& c = ctx.common;
    if (rd.i < 2) errout(ctx, "K001");
    if (c.il < 2) {
        // The first dimension is quoted if there is one; otherwise zeros stand in, because entry 1
        // has not been filled in this pass.
        errout(ctx, "K004", {ErrArg::I(1, c.il >= 1 ? c.lk[1] : 0), ErrArg::I(2, c.il >= 1 ? c.dirs[1] : 0)},
               c.il >= 1 ? c.ltkr[1] : 0, kColKk);
    }
    if (rd.notAxis < 2) errout(ctx, "K008");
}

/// 13-16. Surfaces of the runouts, their consistency and the graph's structure; a dimension
/// without a grade takes the finer grade of the dimensions it starts.
void check_runouts_and_graph(RunContext& ctx, const EkvobienCalls& calls)
{
    tvl_common& c = ctx.common;
    checkbiensurfsintkrdims(ctx);  // 13
    calls.colrazm();

    for (long n = 1; n <= c.ik; ++n) {  // 14
        // Kind 17 reports K048 for either surface; the other kinds tell them apart, K049 for kh
        // and K050 for kk.
        const bool cc = c.mzls[n] == 17;
        calls.bientest(cc ? "K048" : "K049", c.kh[n], c.kh[n], c.kk[n], c.tkr[n], 1);
        calls.bientest(cc ? "K048" : "K050", c.kk[n], c.kh[n], c.kk[n], c.tkr[n], 2);
    }

    // ktest takes vectors that count from 0, so record n lies at index n - 1 in all three.
    std::vector<std::int16_t> lh, lk, rows;  // 15
    for (long n = 1; n <= c.il; ++n) {
        lh.push_back(c.lh[n]);
        lk.push_back(c.lk[n]);
        rows.push_back(c.ltkr[n]);
    }
    calls.ktest(kStructureParam, lh, lk, rows, kColKk, kStructureMode);

    // A dimension still at 0 takes the largest kv among the dimensions whose lh equals its lk:
    // with 8 and 11 there, it gets 11. The lists change during the walk, so a grade filled in for
    // an earlier record can pass on to a later one, but not the other way round.
    for (long n = 1; n <= c.il; ++n) {  // 16
        if (c.kv[n] != 0) continue;
        for (long m = 1; m <= c.il; ++m)
            if (c.lh[m] == c.lk[n] && c.kv[m] > c.kv[n]) c.kv[n] = c.kv[m];
    }
}

/// 18. The input-data print of the runouts read and added.
void print_runouts(RunContext& ctx, const BienRead& rd, const std::vector<std::int16_t>& nums, std::int16_t readCount)
{
    tvl_common& c = ctx.common;
    com_tvl& t = ctx.tvl;
    write_report(ctx, 12, {});
    for (std::int16_t n = 1; n <= readCount; ++n) {
        // Printed in the order of the numbers. A number that no record carries gives a line with
        // the whole numbering instead, and K069 unless detail_3d_type is 1.
        const long j = record_of(nums, n);
        if (j != 0) {
            write_report(ctx, 13, {std::int32_t{c.kh[j]}, std::int32_t{c.kk[j]}, value_text(c.p[j])});
            continue;
        }
        std::vector<FmtValue> v = {std::string("@@@ DETAIL_3D_TYPE:"), std::int32_t{t.detail_3d_type},
                                   std::string(" @ I=IsInSet(j, nums, IK):"), std::int32_t{0}, std::int32_t{n}};
        for (std::int16_t x : nums) v.emplace_back(std::int32_t{x});
        v.emplace_back(std::int32_t{c.ik});
        ctx.units.write_record(ctx.filesys.uout, free_record(v));
        if (t.detail_3d_type != 1)
            errout(ctx, "K069", {ErrArg::I(1, rd.lastKh), ErrArg::I(2, rd.lastKk)}, static_cast<std::int16_t>(rd.i),
                   kColKk);
    }
    if (c.ik > readCount) {
        const tvl_preread& pr = ctx.preread;
        write_report(ctx, 14,
                     {get_neubien_hkl_char_class_and_value(pr.bien.bien_det_class_hkl, pr.bien.bien_det_value)});
        for (std::int16_t n = static_cast<std::int16_t>(readCount + 1); n <= c.ik; ++n) {
            const long j = record_of(nums, n);
            // Coating runouts are left out of this print only; the export and the dimension file
            // still include them.
            if (j == 0 || is_dim_xto_coating(ctx, c.kh[j], c.kk[j], 7, 0) != 0) continue;
            write_report(ctx, 13, {std::int32_t{c.kh[j]}, std::int32_t{c.kk[j]}, value_text(c.p[j])});
        }
    }
}

/// 19. The added runouts exported in the drawing table's layout ("TIRVELO.NDB").
void export_added_runouts(RunContext& ctx, const std::vector<std::int16_t>& nums, std::int16_t readCount)
{
    tvl_common& c = ctx.common;
    open_write_check(ctx, kUnitNdb, std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.NDB");
    // Numbers above readCount belong to the runouts ffbien added. If there are none, the file is
    // opened and closed without a record.
    for (std::int16_t n = static_cast<std::int16_t>(readCount + 1); n <= c.ik; ++n) {
        const long j = record_of(nums, n);
        if (j == 0) continue;  // a record the calculation did not number has nothing to export
        const FmtOutput out =
            format_records(trimr(fout(ctx.formats, 1, 7)),
                           {std::int32_t{c.kh[j]}, std::int32_t{c.kk[j]}, fit(kls(c.mzls[j]), 4), std::int32_t{0},
                            value_text(c.p[j]), 0.0, 0.0, std::string("FNAME"), std::string("HANDLE")});
        for (const std::string& r : out.records) ctx.units.write_record(kUnitNdb, r);
    }
    ctx.units.close(kUnitNdb);
}

/// 20. One dimension-file line per numbered runout, read (DTYPE 7) or added (77).
void write_runout_dim_lines(RunContext& ctx, const BienRead& rd, const std::vector<std::int16_t>& nums,
                            std::int16_t readCount)
{
    tvl_common& c = ctx.common;
    open_write_check(ctx, kUnitDimFile, std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.DIM");
    ctx.units.keep_written(kUnitDimFile);  // read again by the rewrite at the end of the run
    static const std::string kProduct = "\"A'TIRVELO-Q\"";
    for (std::int16_t n = 1; n <= c.ik; ++n) {
        const long j = record_of(nums, n);
        if (j == 0) continue;  // see the report print: such a record has no number to write
        // Only a runout read from the table has a row there. With 3 accepted lines, record 4 was
        // added and gets 0.
        const std::int16_t idttrraw = j <= kDrawingListMax && j <= rd.accepted ? c.tkrline[j] : 0;
        std::string line = "(";
        line += "(\"NOP\" . -1000)";
        line += "(\"DNAME\" . " + quoted("b" + std::to_string(c.mzls[j])) + ")";
        // Decided by the number, not by the record's position: with readCount 3, numbers 1 to 3
        // are written as 7 and number 4 as 77.
        line += "(\"DTYPE\" . " + std::to_string(n <= readCount ? kReadRunout : kAddedRunout) + ")";
        line += "(\"NR\" . " + std::to_string(c.kh[j]) + ")";
        line += "(\"KR\" . " + std::to_string(c.kk[j]) + ")";
        line += "(\"DIR\" . -11111)";
        line += "(\"NOM\" . " + quoted(value_text(c.p[j])) + ")";
        line += "(\"DWGNAME\" . " + kProduct + ")";
        line += "(\"IDTTRRAW\" . " + std::to_string(idttrraw) + ")";
        line += "(\"CMD\" . " + std::to_string(ctx.params.norlith_vx_cmd_set_by_gui) + ")";
        line += "(\"MOD\" . \"EKVOBIEN\")";
        line += ")";
        ctx.units.write_record(kUnitDimFile, line);
    }
}

}  // namespace

// Runs the pass from the cleared lists to the dimension file. If the table cannot be had, it stops
// after E101 with the lists empty and without opening the dimension file.
void ekvobienread(RunContext& ctx, const EkvobienCalls& calls)
{
    tvl_common& c = ctx.common;
    clear_drawing_lists(ctx);  // 1

    table_lines* table = read_table(ctx, "TIRVELO.TKR", kUnitTkr);
    if (table == nullptr) {
        // As the pre-read of the tables does for the same file.
        fatalmsg1(ctx, cp866(" EKVOTKR_M: Ошибка чтения файла TIRVELO.TKR"));
        errout(ctx, "E101", {ErrArg::C(1, "TIRVELO.TKR")});
        return;
    }
    TableRows rows(*table, fout(ctx.formats, 13, 7), kTkrShape);
    // rd keeps a reference to rows, so rows must live until the last use of rd.
    BienRead rd{rows};
    // The loop also ends after a read error; the checks and outputs below then work on the lines
    // read up to there.
    while (read_bien_line(ctx, rd) == LineStep::next_line) {  // 2-11
    }
    check_read(ctx, rd);                  // 12
    check_runouts_and_graph(ctx, calls);  // 13-16

    // Must be taken before ffbien, which may raise ik: with 3 before and 5 after, numbers 4 and 5
    // are the added ones.
    const std::int16_t readCount = c.ik;  // 17
    std::int32_t ffbienError = 0;
    const std::vector<std::int16_t> nums = calls.ffbien(ffbienError);
    // An error code is only reported; the prints and files that follow are still made from the
    // numbers returned.
    if (ffbienError != 0) write_report(ctx, 25, {ffbienError});

    if (ctx.tvl.prindan != 0) print_runouts(ctx, rd, nums, readCount);          // 18
    if (ctx.tvl.exporttables == 1) export_added_runouts(ctx, nums, readCount);  // 19
    write_runout_dim_lines(ctx, rd, nums, readCount);                           // 20
}

}  // namespace core
