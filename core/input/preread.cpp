// core/input/preread.cpp: the one quick read of the drawing and technology tables.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/decod_m.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
#include "core/input/ekvotkr_m.h"
#include "core/input/input_readers.h"
#include "core/input/table_rows.h"

namespace core {

namespace {

constexpr std::int16_t kAllDirections = -1;
constexpr long kSurfDirRows = kSurfDirRowMax;
constexpr long kTtrTextLines = kTtrListMax;  ///< lines kept or numbered (the stores hold 4000)

void trace(RunContext& ctx, const std::string& label, const FixedArray<std::int16_t, 1, kDirections>& d)
{
    if (ctx.common.debug_prn == 0) return;
    std::string t = " " + label;
    for (long i = 1; i <= kDirections; ++i) t += " " + std::to_string(d[i]);
    ctx.units.write_record(ctx.filesys.udbg, t);
}

template <long Hi>
void traceList(RunContext& ctx, const std::string& label, const FixedArray<std::int16_t, 1, Hi>& l, long n)
{
    if (ctx.common.debug_prn == 0) return;
    std::string t = " " + label;
    for (long i = 1; i <= n; ++i) t += " " + std::to_string(l[i]);
    ctx.units.write_record(ctx.filesys.udbg, t);
}

[[noreturn]] void tkrUnreadable(RunContext& ctx)
{
    static const std::string kText = cp866(" EKVOTKR_M: Ошибка чтения файла TIRVELO.TKR");
    fatalmsg1(ctx, kText);
    errout(ctx, "E101", {ErrArg::C(1, "TIRVELO.TKR")});
    halt(ctx);  // E101 is an error that always ends the run
}

bool inDirs(const FixedArray<std::int16_t, 1, kDirections>& d, std::int16_t v)
{
    for (long i = 1; i <= kDirections; ++i) {
        if (d[i] == v) return true;
    }
    return false;
}

/// Whether targets are of the first kinds of a walk's shape, field by field (so that a line the
/// walk holds whole gives them what their read gives them).
template <std::size_t N, std::size_t M>
bool ofShape(const std::array<FmtTarget, N>& targets, const std::array<FmtTarget::Kind, M>& shape)
{
    static_assert(N <= M);
    return std::equal(targets.begin(), targets.end(), shape.begin(),
                      [](const FmtTarget& t, FmtTarget::Kind k) { return t.kind == k; });
}

}  // namespace

void prereadtkrfordirdefined(RunContext& ctx, tvl_preread& pr)
{
    tvl_common& c = ctx.common;
    pr.detailsurfitsize = 1;
    for (long i = 1; i <= kSurfDirRows; ++i) pr.savedsurflistcurrdir(i, 1) = pr.savedsurflistcurrdir(i, 2) = 0;
    pr.savedsurflistcurrdirsize = 0;
    c.coatinglist.fill(0);
    c.coatinglistsize = 0;
    c.xtolist.fill(0);
    c.xtolistsize = 0;
    pr.allprereaddirs.fill(kNoDirectionOfSurface);
    pr.allprereaddirssize = 0;
    long found = 0;
    long surfaceLines = 0;

    table_lines* table = read_table(ctx, "TIRVELO.TKR", kUnitTkr);
    if (table == nullptr) tkrUnreadable(ctx);
    TableRows rows(*table, fout(ctx.formats, 13, 7), kTkrShape);
    // One set of fields for every line, written over in place: a read that is not bad writes
    // the same targets on every line (all of them, or those before the layout's end), so no
    // field holds what an earlier line gave it.
    std::int16_t nr = 0, kr = 0, lineDir = 0;
    float bo = 0, ho = 0;
    std::string kindText, nominal, eighth, ninth;
    const std::array<FmtTarget, 9> targets = {into(nr), into(kr), into(kindText, 20), into(lineDir),  into(nominal, 40),
                                              into(bo), into(ho), into(eighth, 100),  into(ninth, 20)};
    SurfaceKinds kinds;
    const bool wholeLines = ofShape(targets, kTkrShape);
    for (long line = 1;; ++line) {
        const int st = rows.next();
        if (st == 1) break;
        if (st != 0) tkrUnreadable(ctx);
        // A line the table's decoding holds whole: the fields used below straight from there, as
        // the read of the targets (the walk's first nine kinds) writes them; BO, HO and the ninth
        // text are not used.
        if (const auto w = wholeLines ? rows.whole_line(targets.size()) : std::nullopt) {
            nr = w->i16(0);
            kr = w->i16(1);
            put_text(kindText, w->text(2, 20), 20);
            lineDir = w->i16(3);
            put_text(nominal, w->text(4, 40), 40);
            put_text(eighth, w->text(7, 100), 100);
        } else if (rows.read(targets) == ReadStatus::bad) {
            tkrUnreadable(ctx);
        }
        if (line <= kDwgDrawingLineMax) assign_fit(ctx.dwg.kdwg[line], eighth, kDwgNameLen);  // in place, no copy made
        if (ctx.dwg.norlithmode != 0 && line <= kNvxDrawingMax) {
            ctx.dwg.nvxkh(line, 1) = nr;
            ctx.dwg.nvxkh(line, 2) = kr;
        }
        const int akr = std::abs(kr);
        if (akr > 3000 && akr <= 4000) {
            pr.cone_cat_erased_surf[++pr.cone_cat_erased_surfsize] = static_cast<std::int16_t>(kr - 1000);
            if (c.debug_prn != 0) ctx.units.write_record(ctx.filesys.udbg, " CONE_SPEC: " + std::to_string(kr - 3000));
        }
        if (has_runout_sign(nominal)) continue;
        std::int16_t kind = 0;
        kinds.find(ctx, kindText.substr(0, 4), kr, static_cast<std::int16_t>(line), kind, 3);
        if (kind >= 15 && kind <= 26) continue;
        ++surfaceLines;
        c.lk[surfaceLines] = kr;
        c.vl[surfaceLines] = getsurf_axe_rotate_flat_type(kind);
        c.all_detail_surfs_num = static_cast<std::int16_t>(surfaceLines);
        if (isit_alien_dir_for_prefixed_dir_and_bien_mode(ctx.tvl, lineDir)) continue;
        if (ctx.tvl.prinbien == 1) {
            pr.detailsurfit_surf[pr.detailsurfitsize] = kr;
            pr.detailsurfit_kind[pr.detailsurfitsize] = kind;
            ++pr.detailsurfitsize;
        }
        if (ctx.params.norlith_vx_cmd != 0) load_tkrbases(pr, nr, kr);
        ++pr.savedsurflistcurrdirsize;
        pr.savedsurflistcurrdir(pr.savedsurflistcurrdirsize, 1) = kr;
        pr.savedsurflistcurrdir(pr.savedsurflistcurrdirsize, 2) = lineDir;
        if (!inDirs(pr.allprereaddirs, lineDir)) {
            ++found;
            if (found > kDirections) {
                errout(ctx, "K009");
                halt(ctx);  // more directions than the run can hold
            }
            ++pr.allprereaddirssize;
            pr.allprereaddirs[found] = lineDir;
        }
        if (nr == std::abs(kr - 400)) c.coatinglist[++c.coatinglistsize] = nr;
        if (std::abs(nr - kr) == 200) {
            c.xtolist[++c.xtolistsize] = nr > 400 && nr <= 1000 ? static_cast<std::int16_t>(nr - 400) : nr;
        }
    }
    for (long i = 1; i <= kSurfListMax; ++i) c.coatinglistcopy[i] = c.coatinglist[i];
    const std::int16_t cmd = ctx.params.norlith_vx_cmd;
    const bool sketches = cmd == 1 || cmd == 2;
    if (sketches && found == 1) errout(ctx, "GR11", {ErrArg::I(1, pr.allprereaddirs[1])});
    trace(ctx, "allPreREADdirs:", pr.allprereaddirs);
    trace(ctx, "PreRead Dir:", ctx.tvl.dir);

    FixedArray<std::int16_t, 1, kDirections>& dir = ctx.tvl.dir;
    if (dir[1] == kAllDirections || dir[1] == kNoDirectionOfSurface) {
        for (long i = 1; i <= kDirections; ++i) dir[i] = pr.allprereaddirs[i];
    }
    std::string text = blanks(40);
    int removed = 0;
    for (long i = 1; i <= kDirections && dir[i] != kNoDirectionOfSurface;) {
        if (inDirs(pr.allprereaddirs, dir[i])) {
            ++i;
            continue;
        }
        ++removed;
        const std::string number = std::string(trimr(format_records("(I3)", {std::int32_t{dir[i]}}).records.at(0)));
        text = fit(std::string(trimr(text)) + "," + number, 40);
        for (long k = i; k < kDirections; ++k) dir[k] = dir[k + 1];
        dir[kDirections] = kNoDirectionOfSurface;
    }
    if (removed > 0) {
        text[0] = ' ';
        errout(ctx, "W002", {ErrArg::C(1, text)});
    }
    int n = 0;
    while (n < kDirections && dir[n + 1] != kNoDirectionOfSurface) ++n;
    if (sketches && n == 1) errout(ctx, "GR10", {ErrArg::I(1, pr.allprereaddirs[1])});
    trace(ctx, "preSort FINAL Dir:", dir);
    std::array<std::int16_t, kDirections> sorted{};
    for (long i = 1; i <= kDirections; ++i) sorted[static_cast<std::size_t>(i - 1)] = dir[i];
    bublesort2(sorted, n);
    for (long i = 1; i <= kDirections; ++i) {
        dir[i] = sorted[static_cast<std::size_t>(i - 1)];
        pr.dirlist[i] = dir[i];
        pr.saveddir[i] = dir[i];
    }
    trace(ctx, "FINAL Dir:", dir);
    trace(ctx, "DIRlist  :", pr.dirlist);
    traceList(ctx, "PRER COAT:", c.coatinglist, c.coatinglistsize);
    traceList(ctx, "PRER  XTO:", c.xtolist, c.xtolistsize);
}

namespace {

/// The fields of a technology line as the pre-read reads them (the operation text 12
/// characters). It takes the operation only: the others are read for the read's status, and
/// written only where the line is read on its own.
struct PrereadFields {
    std::string op, t2, t3, t4, t5, t6, t7, t8;
    std::int16_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    float r1 = 0, r2 = 0;
    /// The targets of every read, made once: they point at the fields above, which stay put.
    const std::array<FmtTarget, 14> targets = {into(op, 12), into(i1),     into(t2, 12), into(i2),    into(i3),
                                               into(i4),     into(t3, 12), into(r1),     into(r2),    into(t4, 12),
                                               into(t5, 12), into(t6, 12), into(t7, 12), into(t8, 12)};

    PrereadFields() = default;
    PrereadFields(const PrereadFields&) = delete;
    PrereadFields& operator=(const PrereadFields&) = delete;

    ReadStatus read(TableRows& rows)
    {
        // A line the table's decoding holds whole gives the operation straight from there.
        static const bool wholeLines = ofShape(PrereadFields().targets, kTtrShape);
        if (const auto w = wholeLines ? rows.whole_line(targets.size()) : std::nullopt) {
            put_text(op, w->text(0, 12), 12);
            return ReadStatus::ok;
        }
        return rows.read(targets, 1);
    }
};

/// An operation notation as decodnop decodes it, and whether it names a heat treatment.
struct PrereadOperation {
    bool ok = false;
    std::int16_t nop = 0, control = 0, sub = 0;
    bool heatTreatment = false;
};

}  // namespace

void prereadttrfortmargenerate(RunContext& ctx)
{
    table_lines* table = read_table(ctx, trimr(ctx.filesys.tirvelo_ttr_or_ttp), kUnitTtr);
    if (table == nullptr) return;
    // Read with the technology reader's layout and field kinds: each line is decoded once for
    // the run, here, and the reads of the directions take it decoded from the run's table.
    TableRows rows(*table, fout(ctx.formats, 13, 45), kTtrShape);
    std::int16_t current = 0;
    std::int16_t count = 0;
    LastDecoded<PrereadOperation> lastOperation;
    // One set of fields for every line: a read writes each of them (or is bad, which ends the
    // numbering), and its texts keep their lengths, so they are written over in place.
    PrereadFields f;
    // The numbers are kept for 4000 lines, the size of the technology lists.
    for (long line = 1; line <= std::min(kTechnologyLinesRead, kTtrTextLines); ++line) {
        const int st = rows.next();
        ctx.filesys.ioresult = st;
        if (st != 0) break;
        if (f.read(rows) == ReadStatus::bad) break;
        const PrereadOperation& op = lastOperation.get(f.op, 0, [&f] {
            PrereadOperation o;  // from 0, 0, 0
            o.ok = decodnop(f.op, o.nop, o.control, o.sub);
            o.heatTreatment = isittooperationid(f.op);
            return o;
        });
        if (!op.ok) break;
        std::int16_t nop = op.nop;
        if (op.heatTreatment) break;
        if (nop == 0) nop = current;
        if (nop != current) {
            current = nop;
            count = 0;
        }
        ++count;
        ctx.ttr.tmar_dimvianopsegments[line] = count;
    }
}

void postreadttpafterplanmake_andloadarrttrstrings(RunContext& ctx)
{
    save_bien_for_import& b = ctx.bien;
    b.arrttrstrings_size = 0;
    const table_lines* table = read_table(ctx, trimr(ctx.filesys.tirvelo_ttr_or_ttp), kUnitTtr);
    if (table == nullptr) return;
    // Every line read is counted: the reading ends at the first read that gives no line. The
    // text of a line is kept where the generated table writes it commented out: a line the
    // results replaced (marked in `arrttpstrings_num`) is written from their text, so its own
    // (255 bytes, a text of its own each) is not made. The marks are set by the results before
    // this is called and do not change while the generated table is written.
    const long n = std::min<long>({kTechnologyLinesRead, kTtrTextLines, static_cast<long>(table->lines.size())});
    for (long i = 1; i <= n; ++i) {
        if (b.arrttpstrings_num[i] == 0)
            b.arrttrstrings[i] = fit(table->lines[static_cast<std::size_t>(i - 1)], save_bien_for_import::kTtrLineLen);
        b.arrttrstrings_size = static_cast<std::int16_t>(i);
    }
}

}  // namespace core
