// core/input/ekvotkr_m.cpp: the drawing-dimension table reader of one direction.
#include "core/input/ekvotkr_m.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/formatted_io.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/sets.h"
#include "core/base/strlib.h"
#include "core/base/decod_m.h"
#include "core/base/finddbf.h"
#include "core/input/input_readers.h"
#include "core/input/knodop_m.h"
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
};

std::string trimBoth(std::string_view t) {
    t = trimr(t);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    return std::string(t);
}

std::string cut(std::string s, std::size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

std::string tkrPath(const RunContext& ctx) {
    return std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.TKR";
}

[[noreturn]] void tkrUnreadable(RunContext& ctx) {
    ctx.units.close(kUnitTkr);
    fatalmsg1(ctx, cp866(" EKVOTKR_M: Ошибка чтения файла TIRVELO.TKR"));
    errout(ctx, "E101", {ErrArg::C(1, "TIRVELO.TKR")});
    halt(ctx);  // a drawing table that cannot be read leaves nothing to calculate
}

/// Reads the next line with the layout (13, 7): 0 read, 1 end of file; a read error stops.
int readTkrLine(RunContext& ctx, const std::string& layout, TkrLine& l) {
    std::string record;
    const int st = ctx.units.read_line(kUnitTkr, record);
    if (st == 1) return 1;
    if (st != 0) tkrUnreadable(ctx);
    l = TkrLine{};
    const ReadStatus rs = read_record(
        layout, record,
        {into(l.kh), into(l.kk), into(l.type, 4), into(l.dir), into(l.nom, 40), into(l.bo),
         into(l.ho), into(l.metric, kHandleLen), into(l.tag, 10), into(l.dwg, kDwgNameLen)});
    if (rs == ReadStatus::bad) tkrUnreadable(ctx);
    return 0;
}

/// The deviation text of the source of a dimension: " ?откл: +0.100..-0.100".
std::string deviationText(float bo, float ho) {
    return cp866(" ?откл: ") + trimBoth(rformat(bo, "F7.3", true, true)) + ".." +
           trimBoth(rformat(ho, "F7.3", true, true));
}

void appendToGroups(tvl_common& c, std::int16_t surface, std::int16_t kind) {
    if (kind >= 1 && kind <= 5) {
        c.zl[++c.il] = surface;
        if (kind == 4 || kind == 5) c.zc[++c.ic] = surface;
    } else if (kind >= 6 && kind <= 8) {
        c.zs[++c.is] = surface;
    }
}

std::string pair(std::string_view key, std::string_view value) {
    return "(\"" + std::string(key) + "\" . " + std::string(value) + ")";
}
std::string quoted(std::string_view text) { return std::string(trimr(retnvxstrvalue(text))); }

}  // namespace

void ekvotkr(ReaderContext& rc, bool print) {
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    com_dwg& dwg = ctx.dwg;
    const std::int16_t cur = c.currentdirection;
    const bool debug = c.debug_prn != 0;
    const std::string dirDigit(1, static_cast<char>('0' + cur));

    // 1. Coating list back as the pre-read left it.
    restore_coating(c);
    if (debug) {
        ctx.units.write_record(ctx.filesys.udbg, free_record({std::string("TKR COAT:"),
                                                              std::int32_t{c.coatinglistsize}}));
        ctx.units.write_record(
            ctx.filesys.udbg, free_record({std::string("TKR  XTO:"), std::int32_t{c.xtolistsize}}));
    }

    // 2-3. First pass: the unchecked graph of the direction.
    if (ctx.units.open(kUnitTkr, tkrPath(ctx), Units::Mode::read) != 0) tkrUnreadable(ctx);
    {
        const std::string layout = fout(ctx.formats, 1, 7);
        long n = 0;
        std::string record;
        while (ctx.units.read_line(kUnitTkr, record) == 0) {
            std::int16_t kh = 0, kk = 0, dir = 0;
            std::string type, nom;
            float bo = 0, ho = 0;
            if (read_record(layout, record,
                            {into(kh), into(kk), into(type, 4), into(dir), into(nom, 40), into(bo),
                             into(ho)}) == ReadStatus::bad)
                break;
            if (dir != cur || n >= kFirstPassMax) continue;
            ++n;
            c.kh[n] = kh;
            c.kk[n] = kk;
        }
        ctx.units.close(kUnitTkr);
        c.ik = static_cast<std::int16_t>(n);
    }
    makegraphviztkr(ctx, cp866("Непроверенный Чертежный граф по направлению: ") + dirDigit, cur);

    // 4-8. Second pass: the root line of the direction.
    if (ctx.units.open(kUnitTkr, tkrPath(ctx), Units::Mode::read) != 0) tkrUnreadable(ctx);
    const std::string layout = fout(ctx.formats, 13, 7);
    std::int16_t row = 0;
    bool rootFound = false;
    std::int16_t rootKh = 0, rootKk = 0, rootKind = 0;
    std::string rootType;
    TkrLine l;
    while (readTkrLine(ctx, layout, l) == 0) {
        ++row;
        dwg.khandle[row] = fit(l.metric, kHandleLen);
        c.ktag[row] = fit(l.tag, 10);
        dwg.kdwg[row] = fit(l.dwg, kDwgNameLen);
        ctx.tvl.direction = l.dir;
        if (l.dir != cur) continue;
        if (dwg.norlithmode != 0 && row <= kNvxDrawingMax) {
            dwg.nvxkh(row, 1) = l.kh;
            dwg.nvxkh(row, 2) = l.kk;
        }
        std::int16_t kind = 0;
        ffzls(ctx, l.type.substr(0, 4), l.kk, row, kind, 3);
        if (kind < 1 || kind > 8) continue;
        rootFound = true;
        rootKh = l.kh;
        rootKk = l.kk;
        rootKind = kind;
        rootType = l.type.substr(0, 4);
        break;
    }
    if (!rootFound) {
        ctx.units.close(kUnitTkr);
        errout(ctx, "K001");
        c.ik = 0;
        return;
    }
    if (print) write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 1, 1), {std::int32_t{cur}});
    c.rootsurftype[cur] = rootKind;
    if (rootKh != 0) errout(ctx, "K116", {ErrArg::I(1, cur)}, row, c.kcol[1]);
    if (rootKk == 0) errout(ctx, "K119", {}, row, c.kcol[2]);
    c.il = c.is = c.ic = 0;
    long k = 0;
    bool rootStartsDimension = false;
    bool withoutDeviations = false;
    std::int16_t lastKh = 0;

    // 9-19. Dimension lines.
    for (long i = 2; i <= kLastReadIndex; ++i) {
        if (readTkrLine(ctx, layout, l) != 0) break;
        ++row;
        dwg.khandle[row] = fit(l.metric, kHandleLen);
        c.ktag[row] = fit(l.tag, 10);
        dwg.kdwg[row] = fit(l.dwg, kDwgNameLen);
        lastKh = l.kh;
        if (debug)
            ctx.units.write_record(
                ctx.filesys.udbg,
                free_record({std::string("TKR:"), std::int32_t{row}, std::int32_t{l.kh},
                             std::int32_t{l.kk}, l.type, std::int32_t{l.dir}, l.nom}));
        std::string nomOut, runoutKind;
        if (l.dir != cur || isitbien_sign_in_dim_nom(l.nom, nomOut, runoutKind)) continue;
        if (dwg.norlithmode != 0 && row <= kNvxDrawingMax) {
            dwg.nvxkh(row, 1) = l.kh;
            dwg.nvxkh(row, 2) = l.kk;
        }
        std::int16_t kind = 0;
        ffzls(ctx, l.type.substr(0, 4), l.kk, row, kind, 3);
        if (kind < 1 || kind > 8) continue;

        ++k;
        if (k > kDimensionsMax) {
            errout(ctx, "K157", {ErrArg::I(1, cur), ErrArg::I(2, kDimensionsMax)}, row, 0);
            // With errors switched off the direction keeps its first 100 dimensions.
            k = kDimensionsMax;
            break;
        }
        if (l.kh == 0) errout(ctx, "K117", {}, row, c.kcol[1]);
        if (l.kk == 0) errout(ctx, "K119", {}, row, c.kcol[2]);
        if (l.kk == rootKk) errout(ctx, "K051", {ErrArg::I(1, l.kk)}, row, c.kcol[2]);
        if (l.kh == l.kk)
            errout(ctx, "K118", {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk)}, row, c.kcol[2]);

        // 13. Source of the deviations.
        std::string& source = rc.tkr.ssource[k];
        const std::string nomNoDash = trimBoth(removeallch(l.nom, '-'));
        source = l.bo - l.ho > kOwnDeviations
                     ? blanks(60)
                     : fit(cut(cp866("Из поля номинала  : ") + nomNoDash, 60), 60);
        std::int16_t fieldKind = kUnsetField, quality = kUnsetField;
        float coefficient = 1.0f, nominal = 0.0f;
        float bo = l.bo, ho = l.ho;

        // 14-15. Nominal notation.
        std::string nom = l.nom;
        normalizeoct_2a3a_codepage(nom);
        std::int16_t layer = 0;
        float mmBo = 0, mmHo = 0;
        if (decodnomminmax(nom, coefficient, nominal, mmBo, mmHo)) {
            bo = mmBo;
            ho = mmHo;
            layer = is_dim_xto_coating(ctx, l.kh, l.kk, kind, row);
            if (layer != 0) {
                nominal = std::fabs(std::fabs(nominal) - bo);
                bo = bo - ho;
                ho = 0.0f;
                fieldKind = 2;
            } else {
                fieldKind = 3;
            }
        } else {
            if (!decodnomisooct(ctx.tvl.iso_oct, nom, coefficient, nominal, fieldKind, quality))
                errout(ctx, "K201",
                       {ErrArg::C(1, trimBoth(l.nom)), ErrArg::I(2, l.kh), ErrArg::I(3, l.kk)}, row,
                       c.kcol[5]);
            if (bo - ho < kOwnDeviations && quality == kNotGivenQuality) {
                std::string q = std::to_string(ctx.tvl.freedop_quality);
                source = fit(cp866("Из неук.отклонений: ") + q, 60);
            }
            if (fieldKind >= 1) {
                std::string letters;
                const std::int16_t profile = getnlprofileviaittype(fieldKind, letters, 2);
                if (quality == kNotGivenQuality) quality = ctx.tvl.freedop_quality;
                std::int16_t err = 0;
                float tol = 0.0f;
                finddop(ctx, rc.st, err, ctx.tvl.iso_oct, quality, nominal, profile, tol);
                const bool own = bo - ho > kOwnDeviations;
                const std::string devText = deviationText(bo, ho);
                source = fit(cut(cp866("Из поля номинала  : ") + nomNoDash, 60), 60);
                float newBo = bo, newHo = ho, compared = 0, expected = 0;
                bool known = true;
                if (fieldKind == 1 || fieldKind == 6) {
                    compared = ho, expected = -tol, newBo = 0, newHo = -tol;
                } else if (fieldKind == 2 || fieldKind == 5) {
                    compared = bo, expected = tol, newBo = tol, newHo = 0;
                } else if (fieldKind == 3 || fieldKind == 4) {
                    compared = ho, expected = -tol / 2, newBo = tol / 2, newHo = -tol / 2;
                } else {
                    known = false;
                }
                if (known) {
                    if (!eqreal(compared, expected) && own)
                        source = fit(cut(std::string(trimr(source)) + devText, 60), 60);
                    bo = newBo;
                    ho = newHo;
                }
            }
        }

        // 16. Plausible size.
        if (std::fabs(nominal) < kNominalMin || std::fabs(nominal) > kNominalMax)
            errout(ctx, "W122", {ErrArg::R(1, nominal), ErrArg::I(2, l.kh), ErrArg::I(3, l.kk)},
                   row, c.kcol[5]);

        // 17. Layer sign.
        std::int16_t kh = l.kh;
        if (layer == 0) layer = is_dim_xto_coating(ctx, l.kh, l.kk, kind, row);
        if (layer != 0) {
            nominal = layer < 0 ? -std::fabs(nominal) : std::fabs(nominal);
            if (std::abs(layer) == 200 && add_coating_400(c, kh) != 0)
                kh = static_cast<std::int16_t>(kh + 400);
        }

        // 18. Deviations.
        if (std::fabs(bo) < kZeroDeviation && std::fabs(ho) < kZeroDeviation) {
            withoutDeviations = true;
        } else if (ho >= bo || std::fabs(bo) > kDeviationMax || std::fabs(ho) > kDeviationMax) {
            errout(ctx, "K123",
                   {ErrArg::I(1, l.kh), ErrArg::I(2, l.kk), ErrArg::R(3, ho), ErrArg::R(4, bo)},
                   row, c.kcol[6]);
        }

        // 19. Store.
        if (kh == rootKk) rootStartsDimension = true;
        c.kh[k] = kh;
        c.kk[k] = l.kk;
        c.tkr[k] = static_cast<std::int16_t>(i);
        c.tkrline[k] = row;
        c.mzls[k] = kind;
        appendToGroups(c, l.kk, kind);
        if (eqreal(std::fabs(coefficient), 2.0f)) ffrbok(nominal, bo, ho, 0.5f);
        c.p[k] = nominal;
        c.bo[k] = bo;
        c.ho[k] = ho;
        t.tcoff[k] = coefficient;
        c.kcoff[k] = coefficient;
    }

    // 20-21. After the loop.
    ctx.units.close(kUnitTkr);
    if (k < 1) errout(ctx, "K004", {ErrArg::I(1, rootKk), ErrArg::I(2, cur)}, row, c.kcol[2]);
    if (!rootStartsDimension)
        errout(ctx, "K115", {ErrArg::I(1, lastKh), ErrArg::I(2, cur)}, row, c.kcol[1]);
    c.mzls[k + 1] = rootKind;
    c.tkr[k + 1] = row;
    appendToGroups(c, rootKk, rootKind);
    c.ik = static_cast<std::int16_t>(k);
    if (debug)
        ctx.units.write_record(ctx.filesys.udbg,
                               free_record({std::string("Ik="), std::int32_t{c.ik},
                                            std::string(" QQQQQQQQIL="), std::int32_t{c.il}}));

    // 22. Graph order and free tolerances.
    vertkh(rc);
    if (withoutDeviations) knodop(ctx, rc.st, t.tcoff);

    // 23. Dimension file.
    const bool writeDim = ctx.params.norlith_vx_cmd == 0;
    if (writeDim && !ctx.units.is_open(kUnitDimFile))
        open_readwrite_check(ctx, kUnitDimFile,
                             std::string(trimr(ctx.filesys.prjroot)) + "TIRVELO.DIM");

    const bool printData = ctx.tvl.prindan != 0 && print;
    if (printData) {
        write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 1, 15), {});
        write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 1, 16),
                        {std::int32_t{rootKk}, rootType});
    }

    // 25-26. Items and dimension-file lines in reading order.
    rc.cd.dimdetailseqbegin = static_cast<std::int16_t>(rc.cd.dimdetailseqsize + 1);
    const auto& myindex = rc.sc.ttr06.myindex;
    for (long n = 1; n <= c.ik; ++n) {
        long j = 0;
        for (long q = 1; q <= c.ik; ++q) {
            if (myindex[q] == n) {
                j = q;
                break;
            }
        }
        if (j == 0) continue;
        float nominal = c.p[j], bo = c.bo[j], ho = c.ho[j];
        ffrbok(nominal, bo, ho, t.tcoff[j]);
        std::string name = fit(std::string(1, preftype(t.tcoff[j], true)), 12);
        const std::string nomText = rformat(nominal, "F10.3", true, false).substr(0, 12);
        const std::int16_t znak = nominal < 0 ? -1 : 1;
        const std::string boText = rformat(bo, "F7.3", true, true).substr(0, 12);
        const std::string hoText = rformat(ho, "F7.3", true, true).substr(0, 12);
        const std::int16_t line = c.tkrline[j];
        const std::string metric = dwg.khandle[line];
        if (printData) {
            write_formatted(ctx, ctx.filesys.uout, fout(ctx.formats, 1, 17),
                            {std::int32_t{c.kh[j]}, std::int32_t{c.kk[j]}, kls(c.mzls[j]), name,
                             nomText, boText, hoText, rc.tkr.ssource[n], c.ktag[line]});
        }
        const std::int16_t idttrraw = static_cast<std::int16_t>(line - rc.pr.allprereaddirssize);
        savedetaildimension_i(ctx, rc.cd, name, cur, c.kh[j], c.kk[j], c.mzls[j],
                              std::fabs(nominal), nomText, boText, hoText, dwg.kdwg[line], metric,
                              idttrraw);
        if (!writeDim || ctx.params.norlith_vx_cmd_set_by_gui == kGuiStageBoard) continue;

        ++rc.tkr.tmar;
        const std::int16_t layer = is_dim_xto_coating(ctx, c.kh[j], c.kk[j], c.mzls[j], 0);
        std::int16_t dtype = layer != 0 ? static_cast<std::int16_t>(std::abs(layer)) : kNoDimType;
        const std::int16_t kr = is_surf_xto_coating(c, c.kk[j]) != 0 ? c.kh[j] : c.kk[j];
        for (long e = 1; e <= rc.pr.cone_cat_erased_surfsize; ++e) {
            if (rc.pr.cone_cat_erased_surf[e] == kr) {
                name = fit("*" + std::string(trimr(name)), 12);
                break;
            }
        }
        if (dtype == kNoDimType) dtype = getdimtypecode(name[0]);
        const std::string rec =
            "(" + pair("NOP", "-1000") + pair("DNAME", quoted(name)) +
            pair("DTYPE", std::to_string(dtype)) + pair("NR", std::to_string(c.kh[j])) +
            pair("KR", std::to_string(kr)) + pair("DIR", std::to_string(cur)) +
            pair("NOM", quoted(nomText)) + pair("ZNAK", std::to_string(znak)) +
            pair("BO", quoted(boText)) + pair("HO", quoted(hoText)) + pair("SEQNO", "0") +
            pair("TMAR", std::to_string(rc.tkr.tmar)) + pair("ZMIN", quoted("")) +
            pair("METRIX", trimBoth(floattostr(checkmetrixvalue(metric), "F10.1"))) +
            pair("ABSMETRIX", "-11111") + pair("DIMPREFIXED", "1") +
            pair("DWGNAME", quoted("A'TIRVELO-Q")) + pair("IDTTRRAW", std::to_string(idttrraw)) +
            pair("CMD", std::to_string(ctx.params.norlith_vx_cmd_set_by_gui)) +
            pair("MOD", "EKVOTKR") + ")";
        ctx.units.write_record(kUnitDimFile, " " + rec);
    }
    if (ctx.tvl.prindan != 0) printdetaildata(ctx, rc.cd);
}

}  // namespace core
