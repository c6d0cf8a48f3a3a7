// core/input/ekvottr_m.cpp: the technology table reader of one direction.
#include "core/input/ekvottr_m.h"

#include <cmath>
#include <string>

#include "core/base/codepage.h"
#include "core/base/run_stop.h"
#include "core/base/errout_m.h"
#include "core/base/formatted_io.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/decod_m.h"
#include "core/input/ekvokk_m.h"
#include "core/base/finddbf.h"
#include "core/input/input_readers.h"
#include "core/input/test_k_t.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"
#include "core/structure/getktype.h"
#include "core/structure/optgk_m.h"
#include "core/structure/sortth.h"
#include "core/structure/structure_blocks.h"

namespace core {
namespace {

constexpr long kReadIndexMax = 8000;
constexpr long kRowsMax = 4002;       ///< J: rows of one read
constexpr long kFreeRowsStop = 3600;  ///< graph rows after which free rows are dropped
constexpr long kGraphRowsMax = 20000;
constexpr long kGraphRowsChoice = 4000;  ///< graph rows that remain after dropping free rows
constexpr long kDimensionsMax = 400;
constexpr long kRunoutDimensionsMax = 500;
constexpr long kAllowancesMax = 300;
constexpr long kRunoutAllowancesMax = 3500;
constexpr float kDefaultMinAllowance = 0.01f;
constexpr float kGivenTolerance = 0.00001f;  ///< upper - lower above this: deviations given
constexpr float kGivenAllowance = 0.00001f;
constexpr float kGivenRunout = 0.00001f;
constexpr float kRunoutMax = 12.0f;
constexpr float kStarRunout = 555.0f;
constexpr std::int16_t kAxisKind = 4;
constexpr std::int16_t kEmptyDirection = 8888;
constexpr std::int16_t kCommandStagePlan = 3, kCommandStageCalc = 4;
constexpr std::int16_t kCoatingFirst = 201, kCoatingLast = 399;

ErrArg I(int pos, int v) { return ErrArg::I(pos, v); }
ErrArg C(int pos, std::string_view v) { return ErrArg::C(pos, v); }

bool runoutSetting(const RunContext& ctx) { return ctx.tvl.prinbien == 1; }
bool optimisationSetting(const RunContext& ctx) { return ctx.tvl.optimization == 1; }
bool planCommand(const RunContext& ctx) {
    return ctx.params.norlith_vx_cmd == kCommandStagePlan ||
           ctx.params.norlith_vx_cmd == kCommandStageCalc;
}

std::string trimBoth(std::string_view t) {
    t = trimr(t);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    return std::string(t);
}

/// Direction stored with the surface in the pre-read's surface list, or none.
std::optional<std::int16_t> surfaceDirection(const tvl_preread& pr, std::int16_t s) {
    for (long i = 1; i <= pr.savedsurflistcurrdirsize; ++i) {
        if (pr.savedsurflistcurrdir(i, 1) == s) return pr.savedsurflistcurrdir(i, 2);
    }
    return std::nullopt;
}

/// One line of the technology table as read with the layout (13, 45).
struct TtrLine {
    std::string rnop, sbnom, snom, ckt4, rz, handle, tag, dwg;
    std::int16_t br = 0, nr = 0, kr = 0, rdr = 0;
    float rbo = 0.0f, rho = 0.0f;
};

std::string ttrName(const RunContext& ctx) {
    return std::string(trimr(ctx.filesys.tirvelo_ttr_or_ttp));
}

/// State of one read, kept for the end of the read.
struct ReadState {
    long L = 0, S = 0, J = 1;
    std::string prevRnop = blanks(10);
    std::int16_t running = 0;
    std::int16_t lastDir = -1;
    std::int16_t rememberedBase = -1, rememberedOp = -1;
    std::int16_t lastRealNr = 0;
};

}  // namespace

// ---- Quality of a technology line ------------------------------------------------------------

std::int16_t get_ttr_it(ReaderContext& rc, std::int16_t index, std::string_view quality,
                        float upper, float lower, std::int16_t& profile) {
    RunContext& ctx = rc.run;
    if (!checkboho(upper, lower)) return kDeviationsImplausible;
    profile = kNotGiven;
    const std::string text = trimBoth(quality);
    std::int16_t kind = 0, value = 0;
    std::int16_t code = decodisooct_it(ctx.tvl.iso_oct, text, kind, value);
    if (code < -4 || code > 0) code = 0;
    const std::int16_t blankQuality = ctx.tvl.freedop_zag_quality;
    const bool given = upper - lower > kGivenTolerance;
    auto fieldLetters = [&]() {
        std::string letters;
        profile = getnlprofileviaittype(kind, letters, 2);
        if (index >= 1 && index <= kTtrListMax) ctx.qualities.cktarr[index] = fit(letters, 2);
    };
    switch (code) {
        case -4:
            fieldLetters();
            return given ? std::int16_t{0} : value;
        case -3:
            return testandfindqualitet(ctx.tvl.ios, ctx.tvl.iso_oct, ctx.tvl.prinbien, blankQuality,
                                       fit(text, 2), upper, lower);
        case -2:
            fieldLetters();
            return blankQuality;
        case -1:
            if (!given) return blankQuality;
            if (runoutSetting(ctx))
                return testandfindqualitet(ctx.tvl.ios, ctx.tvl.iso_oct, ctx.tvl.prinbien,
                                           blankQuality, "  ", upper, lower);
            return 0;
        default:
            return kQualityNotDecoded;
    }
}

float zvalueviausegridzminvalue(const ReaderContext& rc, std::optional<std::int16_t> surface) {
    if (!surface) return kDefaultMinAllowance;
    return getktype(rc.run.common, *surface) == kAxisKind ? 0.0f : kDefaultMinAllowance;
}

float zvalueviazcheme(const ReaderContext& rc, float value, float coefficient) {
    if (rc.run.ekvottr.zcheme == 0) return value;
    return value / std::fabs(coefficient);
}

// ---- The line loop ---------------------------------------------------------------------------

void ekvottr_read_lines(ReaderContext& rc) {
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    com_dwg& dwg = ctx.dwg;
    com_tmr& g = rc.sc.tmr;
    tvl_preread& pr = rc.pr;
    const bool runout = runoutSetting(ctx);
    const bool optim = optimisationSetting(ctx);
    const std::int16_t cur = ctx.tvl.direction;

    // Start of a call.
    t.it = 0;
    t.iz = 0;
    t.kt.fill(0);
    t.nop.fill(-1);
    ctx.qualities.ktopt.fill(-1);
    ctx.qualities.cktarr.fill(blanks(2));
    t.subnop.fill(-77);
    g.ngt = 0;
    rc.ttrWork = ekvottr_work{};
    if (runout && pr.bien.autogenerbienbase == 1) load_bienbaselist(ctx, pr, "EKVOTTR HEAD");

    const std::string path = std::string(trimr(ctx.filesys.prjroot)) + ttrName(ctx);
    auto unreadable = [&]() {
        fatalmsg1(ctx, cp866(" EKVOTTR_M: Ошибка чтения файла TIRVELO.TTR"));
        errout(ctx, "E102", {C(1, fit(ttrName(ctx), 20))});
    };
    if (ctx.units.open(kUnitTtr, path, Units::Mode::read) != 0) {
        unreadable();
        return;
    }
    const std::string layout = fout(ctx.formats, 13, 45);
    ReadState s;
    const std::string blankOp = fit("\"" + cp866("Заг.") + "\"", 10);

    while (s.J <= kRowsMax) {
        // 1-2. Next line.
        ++s.L;
        rc.ttrWork.readIndex = s.L;
        if (s.L > kReadIndexMax) {
            fatalmsg1(ctx, cp866(" EKVOTTR_M: Переполнение массива tDWG(tDWGs)!"));
            errout(ctx, "E999");
        }
        std::string record;
        const int st = ctx.units.read_line(kUnitTtr, record);
        if (st == 1) break;
        TtrLine l;
        if (st != 0 ||
            read_record(layout, record,
                        {into(l.rnop, 10), into(l.br), into(l.sbnom, 10), into(l.nr), into(l.kr),
                         into(l.rdr), into(l.snom, 12), into(l.rbo), into(l.rho), into(l.ckt4, 4),
                         into(l.rz, 12), into(l.handle, 10), into(l.tag, 10),
                         into(l.dwg, kDwgNameLen)}) == ReadStatus::bad) {
            unreadable();
            break;
        }
        // The CAD references are kept by the line's row in the table, as the error files
        // look them up.
        const long phys = s.S + s.L;
        const std::int16_t row = static_cast<std::int16_t>(phys);
        if (phys <= kDwgTechLineMax) {
            dwg.thandle[phys] = fit(l.handle, kHandleLen);
            dwg.ttag[phys] = fit(l.tag, kHandleLen);
            dwg.tdwg[phys] = fit(l.dwg, kDwgNameLen);
        }
        // 3. Runout base kept for the output files.
        if (s.L <= kTtrListMax && is_blank(ctx.bien.arrbr[s.L])) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%4d", static_cast<int>(l.br));
            ctx.bien.arrbr[s.L] = fit(buf, 4);
            ctx.bien.arrsbnom[s.L] = fit(l.sbnom, 10);
        }
        // 4. Operation notation.
        if (is_blank(l.rnop))
            l.rnop = s.prevRnop;
        else
            s.prevRnop = l.rnop;
        if (isittooperationid(l.rnop)) continue;
        const std::string opText = is_blank(l.rnop) ? blankOp : fit(l.rnop, 10);

        // 5. Surfaces against the current direction.
        std::optional<std::int16_t> dirNR, dirKR;
        bool skipLine = false;
        auto alien = [&](std::int16_t surf) {
            return isit_alien_dir_for_prefixed_dir_and_bien_mode(ctx.tvl, getdirbysurf(pr, surf));
        };
        if (l.nr == 0) {
            errout(ctx, "T441", {C(1, opText)}, row, 4);
        } else if ((dirNR = surfaceDirection(pr, l.nr)); !dirNR) {
            if (alien(l.nr))
                skipLine = true;
            else
                errout(ctx, "T442", {I(1, l.nr), C(2, opText)}, row, 4);
        }
        if (!skipLine && l.kr != 0) {
            dirKR = surfaceDirection(pr, l.kr);
            if (!dirKR) {
                if (alien(l.kr))
                    skipLine = true;
                else if (!is_blank(l.rnop))
                    errout(ctx, "T443", {I(1, l.kr), C(2, opText)}, row, 5);
                else
                    errout(ctx, "T445", {I(1, l.kr)}, row, 5);
            } else {
                rc.ttrWork.dirKR = *dirKR;
                if (dirNR && *dirNR != *dirKR)
                    errout(ctx, "T444", {I(1, l.nr), I(2, l.kr), C(3, opText)}, row, 4);
            }
        }
        if (skipLine) {
            --s.L;
            ++s.S;
            continue;
        }
        // 6-7. Quality notation and coating pairs.
        normalizeoct_2a3a_codepage(l.ckt4);
        bool coating = false;
        if (!runout) {
            correct_coating(c, l.nr, l.kr);
        } else if (correct_coating(c, l.nr, l.kr)) {
            l.br = l.nr;
            coating = true;
        } else {
            l.br = static_cast<std::int16_t>(l.br + add_coating_400(c, l.br));
        }
        // 8-10. Operation number.
        if (dwg.norlithmode != 0 && phys <= kDwgTechLineMax) {
            dwg.nvxbase(phys, 1) = l.br;
            dwg.nvxbase(phys, 2) = l.nr;
            dwg.nvxbase(phys, 3) = l.kr;
        }
        std::int16_t nop = 0, control = 0, subnop = -77;
        const bool nopOk = decodnop(l.rnop, nop, control, subnop);
        if (dwg.norlithmode != 0 && phys <= kDwgTechLineMax)
            dwg.nvxnop[phys] = (nop == 0 && s.running != 0) ? s.running : nop;
        if (!nopOk) errout(ctx, "T001", {C(1, l.rnop)}, row, 1);
        if (nop != 0 && nop < s.running) errout(ctx, "T002", {C(1, l.rnop)}, row, 1);

        // 11. Direction of the line from its end surface.
        std::int16_t lineDir = getdirbysurf(pr, l.kr);
        if (lineDir != kNoDirectionOfSurface) {
            s.lastDir = lineDir;
        } else if (optim && l.kr == 0) {
            lineDir = s.lastDir;
        } else {
            if (nop == 0) nop = s.running;
            if (runout && l.kr == 0 && t.it >= 1 && t.tk[t.it] >= 1)
                errout(ctx, "T143", {I(1, t.tk[t.it]), I(2, nop)}, row, 5);
            if (!optim) errout(ctx, "W142");
            errout(ctx, "T142", {I(1, l.kr), I(2, nop)}, row, 5);
            errout(ctx, "E999");
        }
        // 12. Minimum allowance.
        float z = 0.0f, w = 0.0f;
        if (!decod_z(l.rz, z, w)) errout(ctx, "T004", {C(1, l.rz)}, row, 11);
        if (ctx.ekvottr.usegridzminvalue == 0 && z <= kGivenAllowance) {
            z = zvalueviausegridzminvalue(rc, l.kr);
            w = 0.0f;
        }
        // 13-15. Free rows and the running operation number.
        if (l.kr == 0) {
            if (nop > s.running) errout(ctx, "T660", {I(1, nop)}, row, 5);
            if (!optim) continue;
        }
        if (s.running >= nop)
            nop = s.running;
        else
            s.running = nop;
        if (optim && l.kr == 0) {
            if (rc.ttrWork.freeRowsStopped) continue;
            if (g.ngt >= kFreeRowsStop) {
                rc.ttrWork.freeRowsStopped = true;
                errout(ctx, "W250", {I(1, g.ngt - t.it), I(2, t.it)});
                continue;
            }
        }
        // 16. Quality.
        std::int16_t profile = t.nl[t.it + 1];
        const std::int16_t rkt =
            get_ttr_it(rc, static_cast<std::int16_t>(t.it + 1), l.ckt4, l.rbo, l.rho, profile);
        t.nl[t.it + 1] = profile;
        if (rkt == kDeviationsImplausible) {
            errout(ctx, "T213",
                   {I(1, l.nr), I(2, l.kr), I(3, nop), ErrArg::R(4, l.rho), ErrArg::R(5, l.rbo)},
                   row, 8);
        } else if (rkt == kQualityNotDecoded) {
            const char* code = ctx.tvl.iso_oct == 2 ? "T391" : "T393";
            errout(ctx, code, {I(1, l.nr), I(2, l.kr), I(3, nop), C(4, fit(l.ckt4, 4))}, row, 10);
        } else if (rkt < 0 || rkt > 17) {
            fatalmsg2(ctx, cp866(" EKVOTTR_M: Ошибка расшифровки квалитета: "), l.ckt4);
            errout(ctx, "E999");
        }
        // 17. Classification.
        if (control != 0) {
            if (ctx.tvl.control_card_switch != 0 &&
                (ctx.tvl.prinbien == 0 || ctx.tvl.prinbien == 1)) {
                ControlLine cl;
                cl.nop = nop;
                cl.subnop = subnop;
                cl.base = l.br;
                cl.baseNominal = l.sbnom;
                cl.nr = l.nr;
                cl.kr = l.kr;
                cl.dir = lineDir;
                cl.nominal = l.snom;
                cl.bo = l.rbo;
                cl.ho = l.rho;
                cl.quality = l.ckt4;
                cl.rkt = rkt;
                cl.profile = t.nl[t.it + 1];
                cl.line = row;
                ekvokk(rc, ctx.tvl.control_card_count, cl);
            }
            continue;
        }
        if (runout) {
            if (l.br == 0) {
                bool skip = false;
                for (long i = 1; i <= c.il; ++i) {
                    if (c.lk[i] == l.kr && c.vl[i] == 0) {
                        skip = true;
                        break;
                    }
                    if (c.lk[i] == l.kr && l.kr >= kCoatingFirst && l.kr <= kCoatingLast) {
                        l.br = l.nr;
                        break;
                    }
                    if (c.lk[i] == l.kr + 400) {
                        l.br = coating ? l.nr : std::int16_t{0};
                        break;
                    }
                }
                if (skip) continue;
            }
        } else {
            if (lineDir != cur) continue;
            if (c.zag_oper_number < 0) c.zag_oper_number = nop;
        }
        // 18-19. Counting.
        if (!optim) {
            t.it = static_cast<std::int16_t>(s.J);
        } else {
            if (g.ngt > kGraphRowsMax) errout(ctx, "T167", {I(1, kGraphRowsMax)}, row, 0);
            g.ngt = static_cast<std::int16_t>(s.J);
            if (l.kr != 0) ++t.it;
        }
        const long limit = runout ? kRunoutDimensionsMax : kDimensionsMax;
        if (t.it > limit) {
            if (runout)
                errout(ctx, "T157", {I(1, kRunoutDimensionsMax)}, row, 0);
            else
                errout(ctx, "T158", {I(1, cur), I(2, kDimensionsMax)}, row, 0);
            // With errors switched off the direction keeps the dimensions that fit.
            t.it = static_cast<std::int16_t>(limit);
            break;
        }
        // 20-21. Surface checks.
        if (l.nr == 0) errout(ctx, "T661", {I(1, nop)}, row, 4);
        if (runout) {
            if (l.kr == l.br) errout(ctx, "T658", {I(1, nop), I(2, l.br), I(3, l.kr)}, row, 2);
            if (isit_prefixed_dir_mode(ctx.tvl) && l.br != 0 &&
                getdirbysurf(pr, l.br) != ctx.tvl.nomdir_single) {
                if (nop == (dwg.norlithmode != 0 ? dwg.nvxnop[1] : std::int16_t{0}))
                    errout(ctx, "WZ01", {I(1, l.br), I(2, l.kr), I(3, ctx.tvl.nomdir_single)}, row,
                           2);
                else
                    errout(ctx, "WT01",
                           {I(1, l.br), I(2, l.kr), I(3, ctx.tvl.nomdir_single), I(4, nop)}, row,
                           2);
                l.br = 0;
            }
        } else if (l.nr == l.kr) {
            errout(ctx, "T659", {I(1, nop), I(2, l.nr), I(3, l.kr)}, row, 5);
        }
        // 22-23. Runout and nominal notations.
        float coefficient = 1.0f, runoutValue = 0.0f, nominal = 0.0f;
        bool star = false;
        if (runout) {
            star = isstar_clear(l.sbnom);
            if (!decodnombien(l.sbnom, runoutValue) || runoutValue > kRunoutMax)
                errout(ctx, "T202", {C(1, l.sbnom), I(2, l.br), I(3, l.kr), I(4, nop)}, row, 3);
            if (is_blank(l.sbnom)) star = false;
        }
        if (!runout || rkt == 0) {
            if (!decodnom(l.snom, coefficient, nominal))
                errout(ctx, "T201", {C(1, l.snom), I(2, l.nr), I(3, l.kr), I(4, nop)}, row, 7);
            nominal = std::fabs(nominal);
        }
        const long it = t.it;
        // 24. Rows of the graph of possible technological dimensions.
        if (optim) {
            if (l.kr != 0) {
                t.nop[it] = nop;
                t.subnop[it] = subnop;
                t.tk[it] = l.kr;
                t.z[it] = zvalueviazcheme(rc, z, coefficient);
                t.wz[it] = zvalueviazcheme(rc, w, coefficient);
                t.ttr[it] = row;
                if (it <= kTtrNominalMax) t.nomhard[it] = nominal;
                s.lastRealNr = l.nr;
            }
            if (it >= 1) {
                const float hard = it <= kTtrNominalMax ? t.nomhard[it] : 0.0f;
                if ((nominal > 0.0f || hard > 0.0f) && t.ttr[it] < row) {
                    std::int16_t surf = l.nr;
                    if (hard > 0.0f) {
                        t.nomhard[it] = 0.0f;
                        surf = s.lastRealNr;
                    }
                    errout(ctx, "W010", {I(1, surf), I(2, t.tk[it]), I(3, nop)});
                }
            }
            const long J = s.J;
            g.gnop[J] = nop;
            g.gth[J] = l.nr;
            g.gtk[J] = static_cast<std::int16_t>(it);
            g.gboz[J] = l.rbo;
            g.ghoz[J] = l.rho;
            g.gkt[J] = rkt;
            g.gttr[J] = row;
            g.gtcoff[J] = coefficient;
            if (it >= 1) {
                ctx.qualities.cktarropt[J] = ctx.qualities.cktarr[it];
                ctx.qualities.nlopt[J] = t.nl[it];
            }
            ctx.qualities.ktopt[J] = rkt;
        }
        // 25. Store.
        if (!optim || l.kr != 0) {
            t.nop[it] = nop;
            t.subnop[it] = subnop;
            t.tk[it] = l.kr;
            t.th[it] = l.nr;
            t.z[it] = zvalueviazcheme(rc, z, coefficient);
            t.wz[it] = zvalueviazcheme(rc, w, coefficient);
            t.kt[it] = rkt;
            t.ttr[it] = row;
            t.tcoff[it] = coefficient;
            if (!runout) {
                if (it <= kTtrNominalMax) t.nomhard[it] = nominal;
                t.boz[it] = l.rbo;
                t.hoz[it] = l.rho;
            } else {
                t.boz[it] = runoutValue;
                t.hoz[it] = star ? kStarRunout : 0.0f;
                if (t.nop[it] == t.nop[1]) {
                    if (t.boz[it] <= kGivenRunout) {
                        if (pr.bien.bien_zag_mode != 0)
                            t.boz[it] = -pr.bien.bien_zag_value;
                        else if (t.kt[it] == 0)
                            t.kt[it] = ctx.tvl.freedop_zag_quality;
                    }
                    if (it <= kDrawingGraphMax) t.kh1[it] = l.nr;
                    if (l.br != 0) bientest(ctx, "T047", l.br, l.br, l.kr, t.nop[it], row, 2);
                    bientest(ctx, "T048", l.kr, l.br, l.kr, t.nop[it], row, 5);
                    add_existbases(ctx, pr, l.nr, "EKVOTTR-ZAG");
                    add_existbases(ctx, pr, l.kr, "EKVOTTR-ZAG");
                    if (l.br != 0) add_existbases(ctx, pr, l.br, "EKVOTTR-ZAG-BAZ");
                    t.th[it] = l.br;
                } else {
                    if (l.br != 0) {
                        add_existbases(ctx, pr, l.br, "EKVOTTR-OPER-BAZ");
                        if (it >= 2 && t.nop[it] != t.nop[it - 1]) {
                            s.rememberedBase = l.br;
                            s.rememberedOp = t.nop[it];
                        }
                    } else if (t.nop[it] == s.rememberedOp && s.rememberedBase > 0) {
                        l.br = s.rememberedBase;
                    } else if (pr.bien.autogenerbienbase == 1) {
                        l.br = getbienbase_from_bienbaselist_and_existsurfs(ctx, pr, l.nr, l.kr,
                                                                            "EKVOTTR-ZAG");
                    } else {
                        errout(ctx, "TB00", {I(1, t.nop[it])}, row, 2);
                    }
                    if (l.kr == l.br) {
                        errout(ctx, "W658", {I(1, nop), I(2, l.br)}, row, 2);
                        errout(ctx, "T658", {I(1, t.nop[it]), I(2, l.br), I(3, l.kr)}, row, 2);
                    }
                    t.th[it] = l.br;
                    s.rememberedBase = l.br;
                    if (l.br == 0) errout(ctx, "T662", {I(1, t.nop[it])}, row, 2);
                    bientest(ctx, "T049", l.br, l.br, l.kr, t.nop[it], row, 2);
                    bientest(ctx, "T050", l.kr, l.br, l.kr, t.nop[it], row, 5);
                }
            }
        }
        // 26. Next line.
        if (it >= 1 && it <= kTtrNominalMax) ctx.ekvottr.ttrline[it] = row;
        ++s.J;
    }
    ctx.units.close(kUnitTtr);
}

// ---- End of the read -------------------------------------------------------------------------

namespace {

/// The field line of a blank's runout for the dimension file.
std::string blankRunoutLine(const RunContext& ctx, long i) {
    const com_ttr& t = ctx.ttr;
    auto pair = [](std::string_view key, const std::string& value) {
        return "(\"" + std::string(key) + "\" . " + value + ")";
    };
    const std::int16_t dtype = (t.th[i] != 0 && t.boz[i] > 0.0f) ? 7 : 77;
    const std::string nom = trimBoth(rformat(t.boz[i], "F9.3", false, false));
    const long line = i <= kTtrNominalMax ? ctx.ekvottr.ttrline[i] : t.ttr[i];
    return " (" + pair("NOP", std::to_string(t.nop[1])) +
           pair("DNAME", "\"b" + std::to_string(i) + "\"") + pair("DTYPE", std::to_string(dtype)) +
           pair("NR", std::to_string(t.th[i])) + pair("KR", std::to_string(t.tk[i])) +
           pair("DIR", "-11111") + pair("NOM", "\"" + nom + "\"") +
           pair("DWGNAME", "\"A'TIRVELO-Q\"") + pair("IDTTRRAW", std::to_string(line)) +
           pair("CMD", std::to_string(ctx.params.norlith_vx_cmd_set_by_gui)) +
           pair("MOD", "EKVOTTR") + ")";
}

/// A value as the listings write it: the field of the descriptor, blank for zero.
std::string field(float v, std::string_view descriptor) {
    return rformat(v, descriptor, false, true);
}

/// The technological dimensions of the direction with the control-card dimensions between
/// their lines.
void printInputData(ReaderContext& rc, bool plan) {
    RunContext& ctx = rc.run;
    const com_ttr& t = ctx.ttr;
    const int u = ctx.filesys.uout;
    write_formatted(ctx, u, fout(ctx.formats, 2, plan ? 16 : 18), {});
    const std::string nomFormat = std::string(trimr(ctx.params.fmt_nomout));
    for (long i = 1; i <= t.it; ++i) {
        if (plan && t.nop[i] != t.nop[1]) break;
        bool erased = false;
        for (long e = 1; e <= rc.pr.cone_cat_erased_surfsize; ++e)
            erased |= rc.pr.cone_cat_erased_surf[e] == t.tk[i];
        if (erased) continue;
        std::string quality = blanks(4);
        if (t.kt[i] != 0) {
            const std::string letters(trimr(ctx.qualities.cktarr[i]));
            quality = std::string(2 - std::min<std::size_t>(2, letters.size()), ' ') +
                      letters.substr(0, 2) + fit(cquell(ctx.tvl.iso_oct, t.kt[i]), 2);
        }
        const float nomhard = i <= kTtrNominalMax ? t.nomhard[i] : 0.0f;
        write_formatted(ctx, u, fout(ctx.formats, 2, 20),
                        {std::int32_t{t.nop[i]}, std::int32_t{t.th[i]}, std::int32_t{t.tk[i]},
                         field(t.z[i], "F7.2 "), field(t.wz[i], "F7.2 "), quality,
                         field(nomhard, nomFormat), field(t.boz[i], "F7.3 "),
                         field(t.hoz[i], "F7.3 "), dimtype(ctx, static_cast<int>(i))});
        std::int16_t first = 0, last = 0;
        const std::int16_t upper = i < t.it ? t.ttr[i + 1] : std::int16_t{10000};
        ekvokk_get_source_data(rc, ctx.common.currentdirection, t.ttr[i], upper, first, last);
        for (long k = first; k <= last; ++k) {
            const Tdim_kk& d = rc.kk.dimkkseq[k];
            if (d.DR_KK != ctx.tvl.direction) continue;
            const std::string q(trimr(d.CKT4_KK));
            write_formatted(
                ctx, u, fout(ctx.formats, 2, 19),
                {std::int32_t{d.NOP_KK}, std::int32_t{d.TH_KK}, std::int32_t{d.TK_KK}, blanks(10),
                 blanks(10), std::string(4 - std::min<std::size_t>(4, q.size()), ' ') + q,
                 field(d.NOM_KK, nomFormat), field(d.BO_KK, "F7.3 "), field(d.HO_KK, "F7.3 ")});
        }
    }
}

}  // namespace

void ekvottr_after_ordering(ReaderContext& rc) {
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    const com_tmr& g = rc.sc.tmr;
    const bool runout = runoutSetting(ctx);
    const bool plan = planCommand(ctx);
    const std::int16_t dir = ctx.tvl.direction;

    // 8. The blank's runouts for the dimension file.
    if (runout) {
        c.zag_oper_via_bien = t.nop[1];
        c.arrzag_bienstrings_size = 0;
        for (long i = 1; i <= t.it && t.nop[i] == t.nop[1]; ++i) {
            if (c.arrzag_bienstrings_size >= save_bien_for_import::kZagBienMax) break;
            ++c.arrzag_bienstrings_size;
            ctx.bien.arrzag_bienstrings[c.arrzag_bienstrings_size] =
                fit(blankRunoutLine(ctx, i), 255);
        }
    }
    // 9. Tests.
    if (!plan) tktest1(ctx);
    tktest2(ctx);
    ztest(ctx, &g);
    // 10. Dimensional balance: technological dimensions = drawing dimensions + allowances.
    if (runout) {
        if (t.iz > kRunoutAllowancesMax)
            errout(ctx, "T164", {I(1, t.iz), I(2, kRunoutAllowancesMax)});
        if (t.iz + c.ik != t.it) errout(ctx, "T156", {I(1, c.ik), I(2, t.iz), I(3, t.it)});
        rc.pr.detailsurfitsize = 1;
        rc.pr.detailsurfit_surf.fill(kNoSurface);
        rc.pr.existbases.fill(0);
        rc.pr.existbasessize = 0;
    } else if (!plan) {
        if (t.iz > kAllowancesMax) errout(ctx, "T165", {I(1, dir), I(2, kAllowancesMax)});
        if (t.iz + c.ik != t.it) errout(ctx, "T159", {I(1, c.ik), I(2, t.iz), I(3, t.it)});
    }
    // 11-12. Input data.
    if (ctx.tvl.prindan != 0 && !runout) printInputData(rc, plan);
}

void ekvottr_end(ReaderContext& rc) {
    RunContext& ctx = rc.run;
    tvl_common& c = ctx.common;
    com_ttr& t = ctx.ttr;
    const com_tmr& g = rc.sc.tmr;
    const bool runout = runoutSetting(ctx);
    const bool plan = planCommand(ctx);
    const std::int16_t dir = ctx.tvl.direction;

    // 2-3. Empty file, empty direction.
    if (rc.ttrWork.readIndex <= 1) {
        if (ctx.params.norlith_vx_cmd == kCommandStagePlan) errout(ctx, "T215");
        errout(ctx, "T214");
    }
    if (t.it <= 0) {
        if (!plan) errout(ctx, "W216", {I(1, dir)});
        ctx.tvl.direction = kEmptyDirection;
        return;
    }
    // 4. Everything in the first operation.
    if (t.nop[t.it] == t.nop[1] && !plan) {
        if (ctx.bin.CNTRL_K_ALL == 0) errout(ctx, "W215", {I(1, dir)});
        if (t.nop[1] != 0) {
            if (rc.ttrWork.dirKR > 2)
                errout(ctx, "W217", {I(1, dir)});
            else
                ctx.ekvottr.w217_w004 = 1;
        }
    }
    // 5. The optimisation has a choice to make.
    if (optimisationSetting(ctx) && g.ngt > t.it) {
        if (rc.ttrWork.freeRowsStopped && g.ngt > kGraphRowsChoice)
            errout(ctx, "T251", {I(1, kGraphRowsChoice)});
        optgk(rc.sc);
        if (!plan) tktest1(ctx);
        tktest2(ctx);
    } else {
        // 6-7. Ordering.
        if (optimisationSetting(ctx)) ctx.tvl.optimization_work = 0;
        if (runout) testbb(ctx);
        // The qualities keep the order of the file: the ordering moves the other lists only.
        for (long i = 1; i <= kTtrListMax; ++i) ctx.ekvottr.kt_save[i] = t.kt[i];
        sortth(rc.sc);
        for (long i = 1; i <= kTtrListMax; ++i) t.kt[i] = ctx.ekvottr.kt_save[i];

        ekvottr_after_ordering(rc);
    }
    if (ctx.tvl.control_card_count >= 1) test1kk(ctx);
    restore_coating(c);
}

void ekvottr(ReaderContext& rc) {
    ekvottr_read_lines(rc);
    ekvottr_end(rc);
}

}  // namespace core
