// core/input/ekvotkr_m.cpp: the drawing-dimension table reader of one direction.
#include "core/input/ekvotkr_m.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/fixed_text.h"
#include "core/base/codepage.h"
#include "core/base/dim_fields.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/formatted_io.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/sets.h"
#include "core/base/strlib.h"
#include "core/base/decod_m.h"
#include "core/base/finddbf.h"
#include "core/input/dim_line_writer.h"
#include "core/input/input_readers.h"
#include "core/input/knodop_m.h"
#include "core/input/table_rows.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
#include "core/input/vertkh_m.h"
#include "core/sketches/sketch_items.h"
#include "core/structure/structure_blocks.h"

namespace core {
namespace {

constexpr long kFirstPassMax = 501;          ///< drawing lines of one direction in the first pass
constexpr long kLastReadIndex = 500;         ///< read indexes after the root line: 2..500
constexpr long kDimensionsMax = 100;         ///< drawing dimensions of one direction
constexpr float kOwnDeviations = 0.00001f;   ///< BO - HO above this: the line gives deviations
constexpr float kZeroDeviation = 0.000001f;  ///< |BO|, |HO| below this: no deviation given
constexpr float kDeviationMax = 61.0f;
constexpr float kNominalMin = 0.01f, kNominalMax = 9990.0f;
constexpr std::int16_t kNotGivenQuality = -10000;
constexpr std::int16_t kUnsetField = -77;
constexpr std::int16_t kGuiStageBoard = 5;
constexpr std::int16_t kNoDimType = -10000;

/// One line of the drawing table as read with the layout (13, 7).
struct TkrLine {
    std::int16_t kh = 0, kk = 0, dir = 0;
    std::string type, nom, metric, tag, dwg;
    float bo = 0.0f, ho = 0.0f;
    /// The targets of every read of a line, made once: they point at the fields above, which
    /// stay put (a line is never copied).
    const std::array<FmtTarget, 10> targets = {into(kh),      into(kk),
                                               into(type, 4), into(dir),
                                               into(nom, 40), into(bo),
                                               into(ho),      into(metric, kHandleLen),
                                               into(tag, 10), into(dwg, kDwgNameLen)};

    TkrLine() = default;
    TkrLine(const TkrLine&) = delete;
    TkrLine& operator=(const TkrLine&) = delete;
};

std::string cut(std::string s, std::size_t n)
{
    if (s.size() > n) s.resize(n);
    return s;
}

[[noreturn]] void tkrUnreadable(RunContext& ctx)
{
    fatalmsg1(ctx, cp866(" EKVOTKR_M: Ошибка чтения файла TIRVELO.TKR"));
    errout(ctx, "E101", {ErrArg::C(1, "TIRVELO.TKR")});
    // The run ends here even where the message's stop is suppressed (the suppression mode lets E
    // codes go on): a drawing table that cannot be read leaves nothing to calculate, and going on
    // would take the lines of a half-read file for the direction's drawing.
    halt(ctx);
}

/// The drawing table of the run; a table that cannot be opened stops.
table_lines& tkrTable(RunContext& ctx)
{
    table_lines* t = read_table(ctx, "TIRVELO.TKR", kUnitTkr);
    if (t == nullptr) tkrUnreadable(ctx);
    return *t;
}

/// The CAD references of a line, kept by its row in the file (and read back by a dimension's
/// `tkrline`). Kept by the read index instead, which restarts after each direction's root line,
/// they did not match the rows that the coded messages and the error files look them up by: a
/// message on a drawing line named another line's drawing.
void keep_cad_references(RunContext& ctx, const TkrLine& l, std::int16_t row)
{
    assign_fit(ctx.dwg.khandle[row], l.metric, kHandleLen);
    assign_fit(ctx.common.ktag[row], l.tag, 10);
    assign_fit(ctx.dwg.kdwg[row], l.dwg, kDwgNameLen);
}

/// Reads the next line with the layout (13, 7): 0 read, 1 end of file; a read error stops. The
/// line's CAD references are kept by `row`, its row in the file (keep_cad_references). Its type
/// and nominal texts are read where its direction is `cur` or `allTexts` is set: the passes look
/// at them on the lines of their own direction only (the texts of other lines stay as they were).
int readTkrLine(RunContext& ctx, TableRows& rows, TkrLine& l, std::int16_t row, std::int16_t cur, bool allTexts)
{
    const int st = rows.next();
    if (st == 1) return 1;
    if (st != 0) tkrUnreadable(ctx);
    // A line the table's decoding holds whole: its fields straight from there, as the read of the
    // targets (of the walk's kinds, field by field) would write them.
    static const bool targetsOfShape =
        std::equal(l.targets.begin(), l.targets.end(), kTkrShape.begin(), kTkrShape.end(),
                   [](const FmtTarget& t, FmtTarget::Kind k) { return t.kind == k; });
    if (const auto w = targetsOfShape ? rows.whole_line(kTkrShape.size()) : std::nullopt) {
        l.kh = w->i16(0);
        l.kk = w->i16(1);
        l.dir = w->i16(3);
        if (allTexts || l.dir == cur) {
            put_text(l.type, w->text(2, 4), 4);
            put_text(l.nom, w->text(4, 40), 40);
        }
        l.bo = w->r32(5);
        l.ho = w->r32(6);
        // The references straight from the line's bytes, as from the texts the read gives.
        assign_fit(ctx.dwg.khandle[row], w->text(7, kHandleLen), kHandleLen);
        assign_fit(ctx.common.ktag[row], w->text(8, 10), 10);
        assign_fit(ctx.dwg.kdwg[row], w->text(9, kDwgNameLen), kDwgNameLen);
        return 0;
    }
    // The numbers of a new line. The texts hold the last line's: a read that ends well (ok) writes
    // every target, over the texts in place; one that reaches the end of the line before its last
    // target (end) may leave some, so it is made again into cleared texts, where those hold
    // nothing, as in a fresh line.
    l.kh = l.kk = l.dir = 0;
    l.bo = l.ho = 0.0f;
    auto read = [&rows, &l] { return rows.read(l.targets); };
    ReadStatus rs = read();
    if (rs == ReadStatus::end) {
        for (std::string* t : {&l.type, &l.nom, &l.metric, &l.tag, &l.dwg}) t->clear();
        rs = read();
    }
    if (rs == ReadStatus::bad) tkrUnreadable(ctx);
    keep_cad_references(ctx, l, row);
    return 0;
}

/// The deviation text of the source of a dimension: " ?откл: +0.100..-0.100".
std::string deviationText(float bo, float ho)
{
    static const std::string kHead = cp866(" ?откл: ");
    return kHead + std::string(trim(rformat(bo, "F7.3", true, true))) + ".." +
           std::string(trim(rformat(ho, "F7.3", true, true)));
}

void appendToGroups(tvl_common& c, std::int16_t surface, std::int16_t kind)
{
    if (kind >= 1 && kind <= 5) {
        c.zl[++c.il] = surface;
        if (kind == 4 || kind == 5) c.zc[++c.ic] = surface;
    } else if (kind >= 6 && kind <= 8) {
        c.zs[++c.is] = surface;
    }
}

std::string quoted(std::string_view text) { return std::string(trimr(retnvxstrvalue(text))); }

/// What the second pass of one read has found so far.
struct TkrRead {
    explicit TkrRead(TableRows& r) : rows(r) {}
    TableRows& rows;  ///< the second pass's walk through the table
    std::int16_t cur = 0;
    std::int16_t row = 0;  ///< the row in the file of the last line read
    std::int16_t rootKh = 0, rootKk = 0, rootKind = 0;
    std::string rootType;
    long k = 0;  ///< dimensions of the direction stored
    bool rootStartsDimension = false;
    bool withoutDeviations = false;
    std::int16_t lastKh = 0;
    SurfaceKinds kinds;  ///< the kinds of the type codes met in the pass
};

/// A dimension line's nominal, deviations and coefficient as decoded.
struct DimValues {
    float nominal = 0.0f, bo = 0.0f, ho = 0.0f, coefficient = 1.0f;
    std::int16_t layer = 0;
};

/// 1. Coating list back as the pre-read left it.
void restore_coating_list(RunContext& ctx)
{
    tvl_common& c = ctx.common;
    restore_coating(c);
    if (c.debug_prn != 0) {
        ctx.units.write_record(ctx.filesys.udbg,
                               free_record({std::string("TKR COAT:"), std::int32_t{c.coatinglistsize}}));
        ctx.units.write_record(ctx.filesys.udbg, free_record({std::string("TKR  XTO:"), std::int32_t{c.xtolistsize}}));
    }
}

/// Whether `item` (blanks around it left out) is one plain data field: I, F or A with a width.
bool plainField(std::string_view item)
{
    item = trim(item);
    if (item.size() < 2 || (item[0] != 'I' && item[0] != 'F' && item[0] != 'A')) return false;
    std::size_t k = 1;
    while (k < item.size() && item[k] >= '0' && item[k] <= '9') ++k;
    if (k == 1) return false;
    if (k < item.size() && item[k] == '.' && item[0] == 'F') {
        const std::size_t d = ++k;
        while (k < item.size() && item[k] >= '0' && item[k] <= '9') ++k;
        if (k == d) return false;
    }
    return k == item.size();
}

/// The first `n` items of a layout, when each is a plain data field and the item after them is
/// one too or the layout's end; otherwise none.
std::optional<std::vector<std::string_view>> leadingPlainFields(std::string_view layout, std::size_t n)
{
    layout = trim(layout);
    if (layout.size() < 2 || layout.front() != '(' || layout.back() != ')') return std::nullopt;
    std::string_view rest = layout.substr(1, layout.size() - 2);
    std::vector<std::string_view> items;
    while (items.size() <= n) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        if (!plainField(item)) return std::nullopt;
        items.push_back(trim(item));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (items.size() < n) return std::nullopt;
    items.resize(n);
    return items;
}

/// The layout the first pass reads its seven fields with. The first pass has a layout of its
/// own, (1, 7); where the whole-line layout (13, 7) begins with the same seven plain fields
/// (and each goes on with a plain field or ends), a read of seven fields gives the same values
/// and statuses with either, and reading with (13, 7) takes the decoding of the lines the run
/// keeps for it (made by the pre-read) instead of decoding every line once more.
std::string firstPassLayout(const RunContext& ctx)
{
    std::string own = fout(ctx.formats, 1, 7);
    std::string whole = fout(ctx.formats, 13, 7);
    constexpr std::size_t kFirstPassFields = 7;
    const auto a = leadingPlainFields(own, kFirstPassFields);
    const auto b = leadingPlainFields(whole, kFirstPassFields);
    return a && b && *a == *b ? whole : own;
}

/// 2-3. First pass: the unchecked graph of the direction.
void read_unchecked_graph(RunContext& ctx, std::int16_t cur)
{
    tvl_common& c = ctx.common;
    TableRows rows(tkrTable(ctx), firstPassLayout(ctx), kTkrShape);
    long n = 0;
    // Read into the same texts at every line (each read sets them whole).
    std::string type, nom;
    while (rows.next() == 0) {
        std::int16_t kh = 0, kk = 0, dir = 0;
        float bo = 0, ho = 0;
        // The pass takes the surfaces and the direction only: the fields after them are read for
        // the read's status (and written only where the line is read on its own). A line the
        // table's decoding holds whole gives them straight from there (the seven targets are of
        // the walk's first kinds).
        if (const auto w = rows.whole_line(7)) {
            kh = w->i16(0);
            kk = w->i16(1);
            dir = w->i16(3);
        } else if (rows.read({into(kh), into(kk), into(type, 4), into(dir), into(nom, 40), into(bo), into(ho)}, 4) ==
                   ReadStatus::bad) {
            break;
        }
        if (dir != cur || n >= kFirstPassMax) continue;
        ++n;
        c.kh[n] = kh;
        c.kk[n] = kk;
    }
    c.ik = static_cast<std::int16_t>(n);
    static const std::string kTitle = cp866("Непроверенный Чертежный граф по направлению: ");
    makegraphviztkr(ctx, kTitle + static_cast<char>('0' + cur), cur);
}

void keep_nvx_surfaces(RunContext& ctx, const TkrLine& l, std::int16_t row)
{
    if (ctx.dwg.norlithmode != 0 && row <= kNvxDrawingMax) {
        ctx.dwg.nvxkh(row, 1) = l.kh;
        ctx.dwg.nvxkh(row, 2) = l.kk;
    }
}

/// 4-8. Second pass: the root line of the direction (the first line of the direction with a
/// known surface kind); false when there is none.
bool find_root_line(RunContext& ctx, TkrRead& rd)
{
    TkrLine l;
    while (readTkrLine(ctx, rd.rows, l, static_cast<std::int16_t>(rd.row + 1), rd.cur, false) == 0) {
        ++rd.row;
        ctx.tvl.direction = l.dir;
        if (l.dir != rd.cur) continue;
        keep_nvx_surfaces(ctx, l, rd.row);
        std::int16_t kind = 0;
        rd.kinds.find(ctx, std::string_view(l.type).substr(0, 4), l.kk, rd.row, kind, 3);
        if (kind < 1 || kind > 8) continue;
        rd.rootKh = l.kh;
        rd.rootKk = l.kk;
        rd.rootKind = kind;
        rd.rootType = l.type.substr(0, 4);
        return true;
    }
    return false;
}

/// 13-15. Source of the deviations and the nominal notation: a min-max notation gives the
/// deviations itself (a layer's nominal is its thickness); otherwise the grade or the free
/// tolerance gives them from the norm table.
DimValues decode_dimension(ReaderContext& rc, const TkrLine& l, std::int16_t kind, long k, std::int16_t row,
                           std::string& nom)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    static const std::string kFromNominal = cp866("Из поля номинала  : ");
    static const std::string kFromFree = cp866("Из неук.отклонений: ");
    std::string& source = rc.tkr.ssource[k];
    // The source text: the head, then the nominal without its dashes and outer blanks, cut and
    // padded to 60 (as removing the dashes, trimming, joining and fitting to 60 gives it).
    auto fromNominal = [&source, &l] {
        source.assign(kFromNominal);
        std::string_view nom = trim(l.nom);
        while (!nom.empty() && (nom.front() == '-' || nom.front() == ' ')) nom.remove_prefix(1);
        while (!nom.empty() && (nom.back() == '-' || nom.back() == ' ')) nom.remove_suffix(1);
        for (const char ch : nom)
            if (ch != '-') source.push_back(ch);
        source.resize(60, ' ');
    };
    if (l.bo - l.ho > kOwnDeviations)
        assign_fit(source, {}, 60);
    else
        fromNominal();
    DimValues v;
    std::int16_t fieldKind = kUnsetField, quality = kUnsetField;
    v.bo = l.bo;
    v.ho = l.ho;

    nom.assign(l.nom);  // the caller's buffer, written over at every line
    // The normalisation changes the letters A and a only: a nominal without them stays as it is.
    if (std::memchr(nom.data(), 'A', nom.size()) != nullptr || std::memchr(nom.data(), 'a', nom.size()) != nullptr)
        normalizeoct_2a3a_codepage(nom);
    float mmBo = 0, mmHo = 0;
    if (decodnomminmax(nom, v.coefficient, v.nominal, mmBo, mmHo)) {
        v.bo = mmBo;
        v.ho = mmHo;
        v.layer = is_dim_xto_coating(ctx, l.kh, l.kk, kind, row);
        if (v.layer != 0) {
            v.nominal = std::fabs(std::fabs(v.nominal) - v.bo);
            v.bo = v.bo - v.ho;
            v.ho = 0.0f;
        }
        return v;
    }
    if (!decodnomisooct(ctx.tvl.iso_oct, nom, v.coefficient, v.nominal, fieldKind, quality))
        errout(ctx, "K201", {ErrArg::C(1, trim(l.nom)), ErrArg::I(2, l.kh), ErrArg::I(3, l.kk)}, row, c.kcol[5]);
    if (v.bo - v.ho < kOwnDeviations && quality == kNotGivenQuality) {
        std::string q = std::to_string(ctx.tvl.freedop_quality);
        source = fit(kFromFree + q, 60);
    }
    if (fieldKind < 1) return v;
    std::string letters;
    const std::int16_t profile = getnlprofileviaittype(fieldKind, letters, 2);
    if (quality == kNotGivenQuality) quality = ctx.tvl.freedop_quality;
    std::int16_t err = 0;
    float tol = 0.0f;
    finddop(ctx, rc.st, err, ctx.tvl.iso_oct, quality, v.nominal, profile, tol);
    const bool own = v.bo - v.ho > kOwnDeviations;
    fromNominal();
    float newBo = v.bo, newHo = v.ho, compared = 0, expected = 0;
    if (fieldKind == 1 || fieldKind == 6) {
        compared = v.ho, expected = -tol, newBo = 0, newHo = -tol;
    } else if (fieldKind == 2 || fieldKind == 5) {
        compared = v.bo, expected = tol, newBo = tol, newHo = 0;
    } else if (fieldKind == 3 || fieldKind == 4) {
        compared = v.ho, expected = -tol / 2, newBo = tol / 2, newHo = -tol / 2;
    } else {
        return v;
    }
    // The line's own deviations (v.bo, v.ho not yet replaced) in the text only where they differ.
    if (!eqreal(compared, expected) && own)
        source = fit(cut(std::string(trimr(source)) + deviationText(v.bo, v.ho), 60), 60);
    v.bo = newBo;
    v.ho = newHo;
    return v;
}

/// 16-18. Plausible size, the layer's sign (a heat-treated surface's coating twin as start),
/// the deviations; returns the start surface to store.
std::int16_t check_dimension(RunContext& ctx, TkrRead& rd, const TkrLine& l, std::int16_t kind, DimValues& v)
{
    tvl_common& c = ctx.common;
    const std::int16_t row = rd.row;
    if (std::fabs(v.nominal) < kNominalMin || std::fabs(v.nominal) > kNominalMax)
        errout(ctx, "W122", {ErrArg::R(1, v.nominal), ErrArg::I(2, l.kh), ErrArg::I(3, l.kk)}, row, c.kcol[5]);

    std::int16_t kh = l.kh;
    if (v.layer == 0) v.layer = is_dim_xto_coating(ctx, l.kh, l.kk, kind, row);
    if (v.layer != 0) {
        v.nominal = v.layer < 0 ? -std::fabs(v.nominal) : std::fabs(v.nominal);
        if (std::abs(v.layer) == 200 && add_coating_400(c, kh) != 0) kh = static_cast<std::int16_t>(kh + 400);
    }

    if (std::fabs(v.bo) < kZeroDeviation && std::fabs(v.ho) < kZeroDeviation) {
        rd.withoutDeviations = true;
    } else if (v.ho >= v.bo || std::fabs(v.bo) > kDeviationMax || std::fabs(v.ho) > kDeviationMax) {
        errout(ctx, "K123", {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk), ErrArg::R(3, v.ho), ErrArg::R(4, v.bo)}, row,
               c.kcol[6]);
    }
    return kh;
}

/// 19. Store the dimension as number k of the direction.
void store_dimension(RunContext& ctx, TkrRead& rd, const TkrLine& l, std::int16_t kind, std::int16_t kh, long readIndex,
                     DimValues& v)
{
    tvl_common& c = ctx.common;
    const long k = rd.k;
    if (kh == rd.rootKk) rd.rootStartsDimension = true;
    c.kh[k] = kh;
    c.kk[k] = l.kk;
    c.tkr[k] = static_cast<std::int16_t>(readIndex);
    c.tkrline[k] = rd.row;
    c.mzls[k] = kind;
    appendToGroups(c, l.kk, kind);
    if (eqreal(std::fabs(v.coefficient), 2.0f)) ffrbok(v.nominal, v.bo, v.ho, 0.5f);
    c.p[k] = v.nominal;
    c.bo[k] = v.bo;
    c.ho[k] = v.ho;
    ctx.ttr.tcoff[k] = v.coefficient;
    c.kcoff[k] = v.coefficient;
}

/// 9-19. The dimension lines after the root line.
void read_dimension_lines(ReaderContext& rc, TkrRead& rd)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    const bool debug = c.debug_prn != 0;
    TkrLine l;
    std::string nomWork;  // the nominal as decoded (one buffer for every line)
    for (long i = 2; i <= kLastReadIndex; ++i) {
        if (readTkrLine(ctx, rd.rows, l, static_cast<std::int16_t>(rd.row + 1), rd.cur, debug) != 0) break;
        const std::int16_t row = ++rd.row;
        rd.lastKh = l.kh;
        if (debug)
            ctx.units.write_record(ctx.filesys.udbg,
                                   free_record({std::string("TKR:"), std::int32_t{row}, std::int32_t{l.kh},
                                                std::int32_t{l.kk}, l.type, std::int32_t{l.dir}, l.nom}));
        if (l.dir != rd.cur || has_runout_sign(l.nom)) continue;
        keep_nvx_surfaces(ctx, l, row);
        std::int16_t kind = 0;
        rd.kinds.find(ctx, std::string_view(l.type).substr(0, 4), l.kk, row, kind, 3);
        if (kind < 1 || kind > 8) continue;

        ++rd.k;
        if (rd.k > kDimensionsMax) {
            errout(ctx, "K157", {ErrArg::I(1, rd.cur), ErrArg::I(2, kDimensionsMax)}, row, 0);
            // With errors switched off the direction keeps its first 100 dimensions.
            rd.k = kDimensionsMax;
            break;
        }
        if (l.kh == 0) errout(ctx, "K117", {}, row, c.kcol[1]);
        if (l.kk == 0) errout(ctx, "K119", {}, row, c.kcol[2]);
        if (l.kk == rd.rootKk) errout(ctx, "K051", {ErrArg::I(1, l.kk)}, row, c.kcol[2]);
        if (l.kh == l.kk) errout(ctx, "K118", {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk)}, row, c.kcol[2]);

        DimValues v = decode_dimension(rc, l, kind, rd.k, row, nomWork);
        const std::int16_t kh = check_dimension(ctx, rd, l, kind, v);
        store_dimension(ctx, rd, l, kind, kh, i, v);
    }
}

/// 20-21. After the loop: the root's kind and row after the dimensions, the count.
void finish_dimension_lines(RunContext& ctx, const TkrRead& rd)
{
    tvl_common& c = ctx.common;
    const long k = rd.k;
    if (k < 1) errout(ctx, "K004", {ErrArg::I(1, rd.rootKk), ErrArg::I(2, rd.cur)}, rd.row, c.kcol[2]);
    if (!rd.rootStartsDimension)
        errout(ctx, "K115", {ErrArg::I(1, rd.lastKh), ErrArg::I(2, rd.cur)}, rd.row, c.kcol[1]);
    c.mzls[k + 1] = rd.rootKind;
    c.tkr[k + 1] = rd.row;
    appendToGroups(c, rd.rootKk, rd.rootKind);
    c.ik = static_cast<std::int16_t>(k);
    if (c.debug_prn != 0)
        ctx.units.write_record(ctx.filesys.udbg, free_record({std::string("Ik="), std::int32_t{c.ik},
                                                              std::string(" QQQQQQQQIL="), std::int32_t{c.il}}));
}

/// The metric text of the last dimension-file line with the text it was made from: the
/// metrics of consecutive dimensions mostly repeat.
struct DimLineTexts {
    LastDecoded<std::string> metric;
    std::string line;  ///< the last line made (its buffer serves every line)
    /// The pairs after IDTTRRAW and the line's end: the command of the main program does not
    /// change while the lines of a direction are written.
    std::string tail;
};

/// The field pairs of a dimension-file line whose values never change, put together once.
struct DimLineConstants {
    std::string head, afterHo, afterTmar, afterMetrix;
    DimLineConstants()
    {
        head = " (";
        appendDimField(head, "NOP", "-1000");
        appendDimField(afterHo, "SEQNO", "0");
        appendDimField(afterTmar, "ZMIN", quoted(""));
        appendDimField(afterMetrix, "ABSMETRIX", "-11111");
        appendDimField(afterMetrix, "DIMPREFIXED", "1");
        appendDimField(afterMetrix, "DWGNAME", quoted("A'TIRVELO-Q"));
    }
};

/// The dimension-file record of drawing dimension j (read as number n): a blank, then the line
/// (in `memo`'s buffer, until the next line).
std::string_view dimension_file_line(ReaderContext& rc, DimLineTexts& memo, std::int16_t cur, long j,
                                     const std::string& name, std::int16_t kr, std::int16_t dtype,
                                     const std::string& nomText, std::int16_t znak, const std::string& boText,
                                     const std::string& hoText, const std::string& metric, std::int16_t idttrraw)
{
    RunContext& ctx = rc.run;
    const tvl_common& c = ctx.common;
    static const DimLineConstants kConstant;
    // The line is made in the buffer of the last one, which it no longer needs.
    DimLineWriter l(memo.line);
    l.text(kConstant.head);
    l.quotedField("DNAME", name);
    l.field("DTYPE", long(dtype));
    l.field("NR", long(c.kh[j]));
    l.field("KR", long(kr));
    l.field("DIR", long(cur));
    l.quotedField("NOM", nomText);
    l.field("ZNAK", long(znak));
    l.quotedField("BO", boText);
    l.quotedField("HO", hoText);
    l.text(kConstant.afterHo);
    l.field("TMAR", long(rc.tkr.tmar));
    l.text(kConstant.afterTmar);
    l.field("METRIX", memo.metric.get(metric, 0, [&metric] {
        return std::string(trim(floattostr(checkmetrixvalue(metric), "F10.1")));
    }));
    l.text(kConstant.afterMetrix);
    l.field("IDTTRRAW", long(idttrraw));
    if (memo.tail.empty()) {
        appendDimField(memo.tail, "CMD", long(ctx.params.norlith_vx_cmd_set_by_gui));
        appendDimField(memo.tail, "MOD", "EKVOTKR");
        memo.tail += ')';
    }
    l.text(memo.tail);
    return l.finish();
}

/// A value's text in the dimension lines (at most 12 characters of its field), kept with the
/// bits of the last value: consecutive dimensions mostly repeat their deviations.
class ValueText {
public:
    ValueText(std::string_view descriptor, bool blankZero) : descriptor_(descriptor), blankZero_(blankZero) {}
    const std::string& operator()(float v)
    {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
        if (!held_ || bits != bits_) {
            text_ = rformat(v, descriptor_, true, blankZero_).substr(0, 12);
            bits_ = bits;
            held_ = true;
        }
        return text_;
    }

private:
    std::string descriptor_;
    bool blankZero_;
    bool held_ = false;
    std::uint32_t bits_ = 0;
    std::string text_;
};

/// 25-26. The sketch items and the dimension-file lines of the dimensions in reading order.
void write_items_and_dim_lines(ReaderContext& rc, std::int16_t cur, bool writeDim, bool printData)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    com_dwg& dwg = ctx.dwg;
    rc.cd.dimdetailseqbegin = static_cast<std::int16_t>(rc.cd.dimdetailseqsize + 1);
    // The dimension that comes n-th in the walk order: the first q with myindex(q) = n (the
    // order is not changed by this loop).
    const auto& myindex = rc.sc.ttr06.myindex;
    std::vector<long> atPlace(static_cast<std::size_t>(std::max<long>(c.ik, 0) + 1), 0);
    for (long q = c.ik; q >= 1; --q)
        if (const long n = myindex[q]; n >= 1 && n <= c.ik) atPlace[static_cast<std::size_t>(n)] = q;
    // Looked up at its first use (a missing format stops the run there) and parsed then, once for
    // the listing: the format table does not change while it is written.
    std::optional<FmtLayout> itemFormat;
    DimLineTexts lineTexts;
    ValueText nomTexts("F10.3", false), boTexts("F7.3", true), hoTexts("F7.3", true);
    // The metric of the last metric text read (consecutive dimensions mostly repeat it).
    LastDecoded<float> metricValues;
    for (long n = 1; n <= c.ik; ++n) {
        const long j = atPlace[static_cast<std::size_t>(n)];
        if (j == 0) continue;
        float nominal = c.p[j], bo = c.bo[j], ho = c.ho[j];
        ffrbok(nominal, bo, ho, t.tcoff[j]);
        std::string name = fit(std::string(1, preftype(t.tcoff[j], true)), 12);
        const std::string& nomText = nomTexts(nominal);
        const std::int16_t znak = nominal < 0 ? -1 : 1;
        const std::string& boText = boTexts(inward_deviation(bo, true, 3));
        const std::string& hoText = hoTexts(inward_deviation(ho, false, 3));
        const std::int16_t line = c.tkrline[j];
        const std::string metric = dwg.khandle[line];
        if (printData) {
            if (!itemFormat) itemFormat.emplace(fout(ctx.formats, 1, 17));
            const std::string kind = kls(c.mzls[j]);
            const std::array<FmtArg, 9> item = {
                std::int32_t{c.kh[j]}, std::int32_t{c.kk[j]}, kind, name, nomText, boText, hoText,
                rc.tkr.ssource[n],     c.ktag[line]};
            write_formatted(ctx, ctx.filesys.uout, *itemFormat, std::span<const FmtArg>(item));
        }
        const std::int16_t idttrraw = static_cast<std::int16_t>(line - rc.pr.allprereaddirssize);
        const float metricValue = metricValues.get(metric, 0, [&metric] { return checkmetrixvalue(metric); });
        savedetaildimension_i(ctx, rc.cd, name, cur, c.kh[j], c.kk[j], c.mzls[j], std::fabs(nominal), nomText, boText,
                              hoText, dwg.kdwg[line], metricValue, idttrraw);
        if (!writeDim || ctx.params.norlith_vx_cmd_set_by_gui == kGuiStageBoard) continue;

        ++rc.tkr.tmar;
        const std::int16_t layer = is_dim_xto_coating(ctx, c.kh[j], c.kk[j], c.mzls[j], 0);
        std::int16_t dtype = layer != 0 ? static_cast<std::int16_t>(std::abs(layer)) : kNoDimType;
        const std::int16_t kr = is_surf_xto_coating(c, c.kk[j]) != 0 ? c.kh[j] : c.kk[j];
        for (long e = 1; e <= rc.pr.cone_cat_erased_surfsize; ++e) {
            if (rc.pr.cone_cat_erased_surf[e] == kr) {
                std::string starred(1, '*');
                starred += trimr(name);
                name = fit(starred, 12);
                break;
            }
        }
        if (dtype == kNoDimType) dtype = getdimtypecode(name[0]);
        ctx.units.write_record(kUnitDimFile, dimension_file_line(rc, lineTexts, cur, j, name, kr, dtype, nomText, znak,
                                                                 boText, hoText, metric, idttrraw));
    }
}

}  // namespace

void SurfaceKinds::find(RunContext& ctx, std::string_view code, std::int16_t endSurface, std::int16_t row,
                        std::int16_t& kind, std::int16_t column)
{
    if (ctx.common.debug_prn != 0) {
        ffzls(ctx, code, endSurface, row, kind, column);
        return;
    }
    char four[4] = {' ', ' ', ' ', ' '};
    code.copy(four, sizeof four);
    std::uint32_t key = 0;
    std::memcpy(&key, four, sizeof key);
    for (std::size_t i = 0; i < size_; ++i) {
        if (known_[i].code == key) {
            kind = known_[i].kind;
            return;
        }
    }
    const auto k = ffzls_kind(std::string_view(four, sizeof four));
    if (!k) {
        ffzls(ctx, code, endSurface, row, kind, column);  // reports the code
        return;
    }
    kind = *k;
    if (size_ < known_.size()) known_[size_++] = Known{key, *k};
}

bool has_runout_sign(std::string_view nominal)
{
    for (const char ch : nominal.substr(0, 12))
        if (ch == 'B' || ch == 'b' || ch == cp866ch::Be) return true;
    return false;
}

void ekvotkr(ReaderContext& rc, bool print)
{
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    const std::int16_t cur = c.currentdirection;

    restore_coating_list(ctx);       // 1
    read_unchecked_graph(ctx, cur);  // 2-3

    // 4-8. Second pass: the root line of the direction.
    TableRows rows(tkrTable(ctx), fout(ctx.formats, 13, 7), kTkrShape);
    TkrRead rd{rows};
    rd.cur = cur;
    if (!find_root_line(ctx, rd)) {
        errout(ctx, "K001");
        // With error stops switched off the reading of this direction ends here with no
        // dimensions, instead of reading on past the end of the file and running the checks of a
        // direction without a root (K004 and K115 about a drawing that is not there).
        c.ik = 0;
        return;
    }
    if (print) write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 1, 1), {std::int32_t{cur}});
    c.rootsurftype[cur] = rd.rootKind;
    if (rd.rootKh != 0) errout(ctx, "K116", {ErrArg::I(1, cur)}, rd.row, c.kcol[1]);
    if (rd.rootKk == 0) errout(ctx, "K119", {}, rd.row, c.kcol[2]);
    c.il = c.is = c.ic = 0;

    read_dimension_lines(rc, rd);     // 9-19
    finish_dimension_lines(ctx, rd);  // 20-21

    // 22. Graph order and free tolerances.
    vertkh(rc);
    if (rd.withoutDeviations) knodop(ctx, rc.st, ctx.ttr.tcoff);

    // 23-24. Dimension file and the head of the input-data print.
    const bool writeDim = ctx.params.norlith_vx_cmd == 0;
    if (writeDim && !ctx.units.is_open(kUnitDimFile)) {
        open_readwrite_check(ctx, kUnitDimFile, std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.DIM");
        ctx.units.keep_written(kUnitDimFile);  // read again by the rewrite at the end of the run
    }
    const bool printData = ctx.tvl.prindan != 0 && print;
    if (printData) {
        write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 1, 15), {});
        write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 1, 16), {std::int32_t{rd.rootKk}, rd.rootType});
    }

    write_items_and_dim_lines(rc, cur, writeDim, printData);  // 25-26
    if (ctx.tvl.prindan != 0) printdetaildata(ctx, rc.cd);
}

}  // namespace core
