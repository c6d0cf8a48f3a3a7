// core/results/prdop_m.cpp: tolerances and runouts of the technological dimensions, the runout
// table of the runout pass and the runout and equation listings.
#include "core/results/prdop_m.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "core/base/datetime.h"
#include "core/base/decimal_digits.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/finddbf.h"
#include "core/base/tvl_literals.h"
#include "core/results/chain_scan.h"
#include "core/results/results_text.h"
#include "core/structure/flagnl_m.h"
#include "core/structure/getcep_m.h"

namespace core {
namespace {

bool given(float v) { return !eqreal(v, 0.0f); }
bool isZero(float v) { return std::fabs(v) <= kPatternZero; }
bool runoutPass(const ResultsContext& rc) { return rc.sc.tvl.prinbien == 1; }
bool holeOrShaft(int kind) { return kind == 2 || kind == 3 || kind == 7 || kind == 8; }

/// A fatal text followed by E999 (the capacity and internal-error stops of this step).
void fatalStop(ResultsContext& rc, std::string_view text)
{
    rc.sc.svc->fatalmsg1(text);
    rc.sc.svc->errout("E999");
}

/// Member tolerance over its coefficient; a zero coefficient is reported and taken as 1.
float toleranceOverCoefficient(ResultsContext& rc, int i)
{
    const com_ttr& t = rc.sc.ttr;
    const float d = rc.sc.ttr01.a6[i] - rc.sc.ttr01.a7[i];
    if (isZero(t.tcoff[i])) {
        rc.sc.svc->errout(
            "T357",
            {MsgParam::C(dimLabel(rc.sc, i)), MsgParam::I(t.th[i]), MsgParam::I(t.tk[i]), MsgParam::I(t.nop[i])},
            t.ttr[i], 0);
        return std::fabs(d);
    }
    return std::fabs(d / t.tcoff[i]);
}

using ChainMatrix = ChainRows::Matrix;

/// The members 1..it of chain j in the chain matrix, in order, into `members` (its room kept).
void chainMembers(const ChainMatrix& m, int it, int j, std::vector<ChainMember>& members)
{
    members.clear();
    if (it < 1) return;
    const i16* row = m.row(j);  // checks j as the first element would
    const int inRow = int(std::min<long>(it, ChainMatrix::row_length));
    forEachNonZero(row, inRow, int(ChainMatrix::row_length), [&](int l, i16 c) {
        members.push_back(ChainMember{i16(l), c});
    });
    for (int l = inRow + 1; l <= it; ++l)
        if (const i16 c = m(j, l); c != 0) members.push_back(ChainMember{i16(l), c});
}

/// The members of the chains 1..it as chainMembers gives them, from the index of the chain rows
/// (made here when it is not held for it): the steps of prdop ask for most chains two or three
/// times. A chain outside 1..it, or a matrix the index does not hold, is scanned when asked (its
/// row checked as before).
class ChainTable {
public:
    ChainTable(const ChainMatrix& m, int it, ChainRows& rows) : m_(m), it_(it), rows_(rows)
    {
        if (!rows_.holds(it)) rows_.make(m, it);
    }
    std::span<const ChainMember> of(int j)
    {
        if (j < 1 || j > it_ || !rows_.holds(it_)) {
            chainMembers(m_, it_, j, scratch_);
            return scratch_;
        }
        return rows_.of(j);
    }
    /// The last member of chain j (as getlastmember gives it), 0 when none.
    int last(int j)
    {
        const std::span<const ChainMember> m = of(j);
        return m.empty() ? 0 : m.back().j;
    }

private:
    const ChainMatrix& m_;
    int it_;
    ChainRows& rows_;
    std::vector<ChainMember> scratch_;
};

using W351Marks = FixedArray<std::int16_t, 1, kResultChainMax>;

/// The counts of the step as they stand when it starts: technological dimensions, drawing
/// dimensions, allowances.
struct PrdopCounts {
    int it = 0, ik = 0, iz = 0;
};

void reportSizeOutOfRange(ResultsContext& rc, W351Marks& iw351, int i, float size)
{
    const com_ttr& t = rc.sc.ttr;
    rc.sc.svc->errout("W351",
                      {MsgParam::R(size), MsgParam::C(dimLabel(rc.sc, i)), MsgParam::I(t.th[i]), MsgParam::I(t.tk[i]),
                       MsgParam::I(t.nop[i])},
                      t.ttr[i], 0);
    iw351[i] = 1;
}

/// 1, runout pass: a runout's deviations as given, taken over from the line before, or after
/// the runout pattern.
void runoutMemberDeviations(ResultsContext& rc, int i)
{
    com_ttr& t = rc.sc.ttr;
    eq_ttr01& q = rc.sc.ttr01;
    const bool anyGiven = given(t.boz[i]) || given(t.hoz[i]);
    if (anyGiven && t.hoz[i] < kRunoutGivenMark) {
        q.a6[i] = t.boz[i];
        q.a7[i] = t.hoz[i];
    } else if (t.hoz[i] >= kRunoutGivenMark) {
        q.a6[i] = t.boz[i];
        q.a7[i] = 0.0f;
    } else {
        const int dist = std::abs(t.tk[i] - t.th[i]);
        if (dist == 200 || dist == 400) {
            q.a6[i] = kShownValueMin;
            t.boz[i] = -kShownValueMin;
        } else {
            q.a6[i] = get_bien_patron_via_class(rc.runout.bien_patron_class);
            if (i > 1 && t.th[i] == t.th[i - 1] && t.nop[i] == t.nop[i - 1]) {
                q.a6[i] = q.a6[i - 1];
                t.hoz[i] = kRunoutTakenOverMark;
            }
        }
        q.a7[i] = 0.0f;
    }
}

/// 1. Columns of the technological dimensions: sizes and deviations (given, or from the norm
/// table by grade); false when the run stopped.
bool takeMemberDeviations(ResultsContext& rc, W351Marks& iw351, const PrdopCounts& n)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    eq_ttr01& q = sc.ttr01;
    const bool pass1 = runoutPass(rc);
    for (int i = 1; i <= n.it; ++i) {
        iw351[i] = 0;
        if (t.th1[i] > 4000 || t.tk1[i] > 4000) {
            fatalStop(rc, " PRDOP_M: Переполнение внутренних массивов по количеству биений");
            return false;
        }
        q.a5[i] = pass1 ? 777.0f : std::fabs(t.x[t.th1[i]] - t.x[t.tk1[i]]);
        if (pass1) {
            runoutMemberDeviations(rc, i);
            continue;
        }
        if (given(t.boz[i]) || given(t.hoz[i])) {
            q.a6[i] = t.boz[i];
            q.a7[i] = t.hoz[i];
            continue;
        }
        float s = q.a5[i];
        if (s < kSizeMin || s > kSizeMax) {
            reportSizeOutOfRange(rc, iw351, i, s);
            s = kSizeMin;
        }
        const NormResult r = sc.svc->finddop(sc.tvl.iso_oct, t.kt[i], std::fabs(t.tcoff[i]) * s, t.nl[i]);
        if (r.ierr != 0) sc.svc->errout("E355");
        float up = 0.0f, lo = 0.0f;
        otklprof(t.nl[i], r.value, up, lo);
        q.a6[i] = up;
        q.a7[i] = lo;
    }
    return true;
}

/// 4. Drawing dimensions.
void takeDrawingDimensions(ResultsContext& rc, const PrdopCounts& n)
{
    StructureContext& sc = rc.sc;
    eq_ttr01& q = sc.ttr01;
    const bool pass1 = runoutPass(rc);
    for (int d = 1; d <= n.ik; ++d) {
        const int e = n.it + d;
        q.a5[e] = std::fabs(sc.common.p[d]);
        q.a6[e] = pass1 ? sc.common.p[d] : sc.common.bo[d];
        q.a7[e] = pass1 ? 0.0f : sc.common.ho[d];
    }
}

/// 5, 6. Tolerances and signed sizes handed to the calculation.
void takeTolerancesAndSizes(ResultsContext& rc, const PrdopCounts& n)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    area& ar = sc.area;
    const bool pass1 = runoutPass(rc);
    for (int i = 1; i <= n.it; ++i) ar.texdop[i] = toleranceOverCoefficient(rc, i);
    for (int i = 1; i <= n.it; ++i) {
        const bool anyGiven = given(t.boz[i]) || given(t.hoz[i]);
        if (t.kt[i] != 0 && !anyGiven)
            ar.texnom[i] = sc.ttr01.a5[i];
        else if (!pass1)
            ar.texnom[i] = -sc.ttr01.a5[i];
        else
            ar.texnom[i] = t.hoz[i] < kRunoutGivenMark ? -sc.ttr01.a5[i] : sc.ttr01.a5[i];
    }
}

/// 7-9. Closing-link tolerances of the drawing dimensions and the allowances.
void takeClosingTolerances(ResultsContext& rc, const PrdopCounts& n, ChainTable& chains)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    area& ar = sc.area;
    const int it = n.it, ik = n.ik;
    ar.zamdop.fill(0.0f);
    ar.totalpogr.fill(0.0f);
    for (int k = 1; k <= ik; ++k) {
        const int c = t.iv[2 * k - 1], e = t.iv[2 * k];
        if (c < 1) continue;
        ar.zamdop[c] = std::fabs(sc.ttr01.a6[e] - sc.ttr01.a7[e]);
    }
    for (int k = 1; k <= n.iz; ++k) {
        const int c = t.vd[2 * k - 1], e = t.vd[2 * k];
        if (c < 1) continue;
        const int f = chains.last(c);
        if (f == 0) continue;
        const int r = e - it - ik;
        if (sc.tvl.prinbien != 2) {
            ar.zamdop[c] = t.wz[f];
            continue;
        }
        if (t.wz[f] > 0.0f) ar.zamdop[c] = t.wz[f];
        if (!holeOrShaft(getktype(sc, t.tk[f]))) continue;
        for (long j = 1; j <= sc.bin.wz_count; ++j) {
            if (sc.bin.wzadr[j] != t.ttr[f]) continue;
            ar.zamdop[c] -= sc.bin.wzbien[j];
            ar.totalpogr[c] = sc.bin.wzbien[j];
            t.zt[r] += sc.bin.wzbien[j] * 0.5f;
            break;
        }
    }
}

/// 10. Allowances.
void takeAllowances(ResultsContext& rc, const PrdopCounts& n)
{
    StructureContext& sc = rc.sc;
    const int base = n.it + n.ik;
    for (int j = 1; j <= n.iz; ++j) {
        const int e = base + j;
        sc.ttr01.a5[e] = sc.ttr.zt[j];
        sc.ttr01.a6[e] = 0.0f;
        sc.ttr01.a7[e] = 0.0f;
    }
}

/// 12, one ring dimension d: the runouts of its additional equation come off the closing
/// tolerance of its chain (K420 when nothing is left); false when the run stopped.
bool takeRingRunout(ResultsContext& rc, int d, bool& ringFlag, const PrdopCounts& n)
{
    StructureContext& sc = rc.sc;
    area& ar = sc.area;
    const int it = n.it;
    int tpair = 0;
    for (int r = 1; r <= sc.bin.DET_RING; ++r)
        if (sc.bin.kkh[r] == sc.common.kh[d] && sc.bin.kkk[r] == sc.common.kk[d]) {
            tpair = r;
            break;
        }
    if (tpair == 0) return true;
    int pos = 1;
    for (int g = 1; g < tpair; ++g) {
        while (pos <= 1000 && sc.bin.dopur[pos] != -1) ++pos;
        ++pos;
    }
    if (pos > 1000) {
        fatalStop(rc, " PRDOP_M: Переполнение внутренних массивов по количеству дополнительных уравнений!");
        return false;
    }
    double sum = 0.0;
    int entries = 0;
    for (; pos <= 1000 && sc.bin.dopur[pos] != -1; ++pos) {
        const int m = sc.bin.dopur[pos];
        if (m > 400) {
            fatalStop(rc, " PRDOP_M: Переполнение внутренних массивов по количеству технологических параметров!");
            return false;
        }
        const float v = sc.bin.texdopb[m];
        sum += float(v * v * 0.11111112f);
        ++entries;
    }
    float s = 0.0f;
    if (entries > 0) {
        s = 3.0f * std::sqrt(float(sum));
        ringFlag = true;
    }
    int chain = 0;
    for (int c = 1; c <= it && chain == 0; ++c) {
        std::int16_t kind = 0;
        if (gettmri(sc.run, std::int16_t(c), kind) == it + d && kind == 0) chain = c;
    }
    if (chain == 0) {
        fatalStop(rc, " PRDOP_M: Внутрення ошибка при поиске замыкающего звена!");
        return false;
    }
    ar.totalpogr[chain] = s;
    ar.zamdop[chain] -= s;
    if (ar.zamdop[chain] <= 0.0f) {
        com_err& e = sc.run.err;
        e.addlist[1] = fit(getcep(sc, chain), 255);
        e.addlist[2] = fit(blanks(14) + getbien(sc, sc.common.kh[d], sc.common.kk[d]), 255);
        e.addlist[3] = fit("@@@", 255);
        sc.svc->errout("K420",
                       {MsgParam::R(ar.totalpogr[chain]), MsgParam::I(sc.common.kh[d]), MsgParam::I(sc.common.kk[d])},
                       sc.common.tkrline[d], 0);
    }
    return true;
}

/// 17. Deviations after the pattern.
void takePatternDeviations(ResultsContext& rc, const PrdopCounts& n)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    eq_ttr01& q = sc.ttr01;
    for (int i = 1; i <= n.it; ++i) {
        float bo = 0.0f, ho = 0.0f;
        if (setotkl(std::fabs(sc.area.texdop[i]), q.a6[i], q.a7[i], bo, ho, std::fabs(t.tcoff[i])) != SetotklResult::ok)
            sc.svc->errout(
                "T358",
                {MsgParam::C(dimLabel(sc, i)), MsgParam::I(t.th[i]), MsgParam::I(t.tk[i]), MsgParam::I(t.nop[i])},
                t.ttr[i], 0);
        // The results print deviations to three places in table units: a computed one with more
        // is cut toward the inside of its field, so that every chain is reckoned with the
        // deviations as printed (a table's own deviations stay as given).
        const float f = std::fabs(t.tcoff[i]) > 0.0f ? std::fabs(t.tcoff[i]) : 1.0f;
        if (sc.area.texnom[i] >= 0.0f) {
            bo = inward_deviation(bo * f, true, 3) / f;
            ho = inward_deviation(ho * f, false, 3) / f;
        }
        q.a11[i] = bo;
        q.a12[i] = ho;
    }
}

/// 18-19. Allowances in the normal pass; the limits the chains reach for their drawing
/// dimensions.
void takeReachedLimits(ResultsContext& rc, const PrdopCounts& n, ChainTable& chains)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    eq_ttr01& q = sc.ttr01;
    area& ar = sc.area;
    if (!runoutPass(rc))
        for (int k = 1; k <= n.iz; ++k) {
            const int c = t.vd[2 * k - 1], e = t.vd[2 * k];
            if (c < 1) continue;
            q.a11[e] = std::fabs(ar.zamdop[c]);
            q.a12[e] = 0.0f;
        }
    for (int k = 1; k <= n.ik; ++k) {
        const int c = t.iv[2 * k - 1], e = t.iv[2 * k];
        if (c < 1) continue;
        float s = 0.0f;
        for (const ChainMember& l : chains.of(c)) s += std::fabs(ar.texdop[l.j]);
        const float m = (q.a6[e] + q.a7[e]) / 2.0f;
        q.a11[e] = m + s / 2.0f;
        q.a12[e] = m - s / 2.0f;
    }
}

void printEquations(ResultsContext& rc, ChainTable& chains);

}  // namespace

void prdop(ResultsContext& rc)
{
    StructureContext& sc = rc.sc;
    const PrdopCounts n{sc.ttr.it, sc.common.ik, sc.ttr.iz};
    const int it = n.it;
    const bool pass1 = runoutPass(rc);
    if (it > kResultChainMax)
        return fatalStop(rc, " PRDOP_M: Переполнение внутренних массивов по количеству технологических параметров!");

    W351Marks iw351{"iw351"};
    if (!takeMemberDeviations(rc, iw351, n)) return;  // 1

    // The matrix is final for the pass (loadtmr ran before this step): its index is made here
    // and read up to the end of printrez.
    rc.chainRows.make(sc.tmr03.tmr, it);
    ChainTable chains(sc.tmr03.tmr, it, rc.chainRows);
    // 2. Listings.
    if (pass1 && sc.tvl.prindan != 0) printallbiens(rc);
    if (sc.tvl.prineqv != 0) printEquations(rc, chains);

    // 3. Sizes out of range that step 1 did not report.
    for (int i = 1; i <= it; ++i)
        if ((sc.ttr01.a5[i] < kSizeMin || sc.ttr01.a5[i] > kSizeMax) && iw351[i] == 0)
            reportSizeOutOfRange(rc, iw351, i, sc.ttr01.a5[i]);

    takeDrawingDimensions(rc, n);          // 4
    takeTolerancesAndSizes(rc, n);         // 5, 6
    takeClosingTolerances(rc, n, chains);  // 7-9
    takeAllowances(rc, n);                 // 10

    // 11. Options of the calculation.
    const std::int16_t savedLgauss = sc.tvl.lgauss;
    const float savedZkpr = sc.tvl.zkpr;
    if (pass1) {
        sc.tvl.lgauss = 1;
        sc.tvl.zkpr = 1.0f;
    }

    // 12. Ring dimensions: their runouts come off the closing tolerance.
    bool ringFlag = false;
    if (!pass1 && sc.bin.DET_RING > 0) {
        for (int d = 1; d <= n.ik; ++d)
            if (!takeRingRunout(rc, d, ringFlag, n)) return;
    }

    // 13. The tolerance calculation of the chains.
    for (int c = 1; c <= kResultChainMax; ++c) sc.area.zamdoppretmnnn[c] = sc.area.zamdop[c];
    rc.nb.tmnnn(rc);

    // 14, 15.
    if (!pass1 && ringFlag) sc.svc->report(3, 9997, {});
    sc.tvl.lgauss = savedLgauss;
    sc.tvl.zkpr = savedZkpr;

    if (pass1) prdop_bien_outputs(rc);  // 16
    takePatternDeviations(rc, n);       // 17
    takeReachedLimits(rc, n, chains);   // 18-19
}

void prdop_bien_outputs(ResultsContext& rc)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    com_bin& b = sc.bin;
    eq_ttr01& q = sc.ttr01;
    StructureServices& svc = *sc.svc;
    RunContext& run = sc.run;
    const int it = t.it;

    // 1, 2. Runout entries of the allowance chains.
    for (int k = 1; k <= t.iz && k <= kWzMax; ++k) b.wzbien[k] = -777.0f;
    b.wz_count = 0;
    rc.wzdopur.fill(0);
    for (int k = 1; k <= t.iz; ++k) {
        const int c = t.vd[2 * k - 1], e = t.vd[2 * k];
        if (c < 1) continue;
        q.a11[e] = std::fabs(sc.area.zamdop[c]);
        q.a12[e] = 0.0f;
        const int m = getlastmember_no_ud_bien(sc, c);
        if (m == 0) continue;
        if (b.wz_count >= kWzMax)
            return fatalStop(rc, " PRDOP_M: Переполнение внутренних массивов по количеству биений припусков!");
        ++b.wz_count;
        b.wzbien[b.wz_count] = q.a11[e];
        b.wzadr[b.wz_count] = t.ttr[m];
        rc.wzdopur[b.wz_count] = std::int16_t(c);
    }

    // 3, 4. Report heading and the export file.
    svc.report(5, 94, {});
    const bool exportFile = sc.tvl.exporttables == 1;
    if (exportFile) {
        const std::string name = std::string(trimr(sc.files.prjroot)) + "TIRVELO.RTB";
        open_write_check(run, kUnitResultTable, name);
    }

    // 5. One line per runout.
    for (int h = 1; h <= it; ++h) {
        sc.area.texdop[h] = std::fabs(t.tcoff[h]) * sc.area.texdop[h];
        b.texdopb[h] = sc.area.texdop[h];
        const std::string label = fit(dimLabel(sc, h), 4);
        std::string s1, s2;
        float v = 0.0f;
        if (t.z[h] > kAllowancePresent) {
            int k = 0;
            for (long j = 1; j <= b.wz_count; ++j)
                if (b.wzadr[j] == t.ttr[h]) {
                    k = int(j);
                    break;
                }
            s1 = rformat(sc.area.texdop[h], "F10.3", false, false).substr(0, 10);
            std::string note;
            if (k > 0) {
                v = b.wzbien[k];
                note = std::string(trimr(sc.common.a11_wz[rc.wzdopur[k]]));
            } else {
                // No entry for the dimension's line: the value is 0 and no chain note follows.
                svc.errout("WRB1", {MsgParam::I(t.nop[h]), MsgParam::I(t.tk[h]), MsgParam::C(label)}, t.ttr[h], 0);
            }
            s2 = rformat(v, "F7.2 ", true, true).substr(0, 10);
            svc.report(5, 95,
                       {std::int32_t(t.nop[h]), std::int32_t(t.th[h]), std::int32_t(t.tk[h]), label, s1,
                        std::string(trimr(s2)) + note});
        } else {
            s1 = sc.area.texdop[h] > kShownValueMin ? rformat(sc.area.texdop[h], "F10.3", false, false).substr(0, 10)
                                                    : blanks(10);
            s2 = blanks(10);
            svc.report(5, 96, {std::int32_t(t.nop[h]), std::int32_t(t.th[h]), std::int32_t(t.tk[h]), label, s1});
        }
        run.bien.arrsbnom[t.ttr[h]] = s1;
        run.bien.arrbr[t.ttr[h]] = first_record("(I4)", std::int32_t(t.th[h]));
        if (exportFile) {
            const FmtOutput out =
                format_records(fout(run.formats, 5, 95),
                               {std::int32_t(t.nop[h]), std::int32_t(t.th[h]), std::int32_t(t.tk[h]), label, s1, s2});
            for (const std::string& r : out.records) run.units.write_record(kUnitResultTable, r);
        }
        if (t.wz[h] > 0.0f && t.wz[h] <= v) {
            svc.errout("W416", {MsgParam::I(t.nop[h]), MsgParam::I(t.tk[h]), MsgParam::R(v), MsgParam::R(t.wz[h])});
            t.wz[h] = 0.0f;
        }
    }
    if (exportFile) run.units.close(kUnitResultTable);

    if (svc.debugOn()) {
        svc.debug("begin  TK       TexDop   Z              wZBien");
        for (int h = 1; h <= it; ++h) {
            float v = 0.0f;
            for (long j = 1; j <= b.wz_count; ++j)
                if (b.wzadr[j] == t.ttr[h]) {
                    v = b.wzbien[j];
                    break;
                }
            svc.debug(free_record(
                {std::int32_t(t.nop[h]), std::int32_t(t.tk[h]), double(sc.area.texdop[h]), double(t.z[h]), double(v)}));
        }
        svc.debug("end --------------------------------");
    }

    // 7. Runout per technology line.
    run.bien.arrttpbien_base.fill(kNoRunoutBase);
    run.bien.arrttpbien_value.fill(kNoCoord);
    for (int i = 1; i <= it; ++i) {
        run.bien.arrttpbien_base[t.ttr[i]] = t.th[i];
        run.bien.arrttpbien_value[t.ttr[i]] = b.texdopb[i];
    }
}

void printallbiens(ResultsContext& rc)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    StructureServices& svc = *sc.svc;
    svc.report(2, 23, {});
    int counted = 0;
    for (int j = 1; j <= t.it; ++j) {
        std::string value;
        if (t.nop[j] == t.nop[1] && t.boz[j] < 0.0f) {
            value = std::string(trimr(rformat(std::fabs(t.boz[j]), "F9.3", true, true))) + cp866s(" з");
            t.boz[j] = -t.boz[j];
        } else if (t.boz[j] > kShownValueMin) {
            value = rformat(t.boz[j], "F9.3", true, true);
            if (t.hoz[j] + kRunoutMarkSlack > kRunoutGivenMark) value = std::string(trimr(value)) + " *";
        } else if (t.boz[j] <= -kShownValueMin) {
            value = blanks(12);
        } else {
            value = std::string(trimr(rformat(sc.ttr01.a6[j], "F9.3", true, true))) +
                    (t.hoz[j] + kRunoutMarkSlack > kRunoutTakenOverMark ? " ^" : " #");
            ++counted;
        }
        svc.report(2, 24,
                   {std::int32_t(t.nop[j]), std::int32_t(t.th[j]), std::int32_t(t.tk[j]), fit(value, 12),
                    fit(fit(dimLabel(sc, j), 4), 12), rformat(t.wz[j], "F7.2 ", false, true).substr(0, 12)});
    }
    if (counted > 0)
        svc.report(
            2, 222,
            {fit(get_neubien_hkl_char_class_and_value(rc.runout.bien_zag_class_hkl, rc.runout.bien_zag_value), 12),
             std::string(1, get_bien_patron_class_char(normalize_bien_patron_class(rc.runout.bien_patron_class)))});
}

namespace {

/// The 4-character labels (`dimLabel` cut or padded to 4) of the technological dimensions 1..it:
/// the equation listing writes each dimension once per chain it is in. Made at the start of the
/// listing; the labels depend on `tcoff`, `th`, `tk` and the pass, none of which the listing
/// changes.
class MemberLabels {
public:
    explicit MemberLabels(const StructureContext& sc)
    {
        const int it = std::max<int>(sc.ttr.it, 0);
        labels_.resize(std::size_t(it) * 4);
        for (int k = 1; k <= it; ++k) {
            const std::string l = dimLabel(sc, k);
            char* out = labels_.data() + std::size_t(k - 1) * 4;
            if (l.size() >= 4) {
                std::memcpy(out, l.data(), 4);
            } else {
                std::memset(out, ' ', 4);
                std::memcpy(out, l.data(), l.size());
            }
        }
    }
    std::string_view operator[](int k) const { return {labels_.data() + std::size_t(k - 1) * 4, 4}; }

private:
    std::string labels_;
};

/// The closing link of every chain 1..it as gettmri finds it: the first pair of the drawing
/// dimensions' list `iv` naming the chain (kind 0), else the first of the allowances' `vd`
/// (kind 1); kind -1 where neither names it. Made at the start of the listing, which changes
/// neither list.
class ClosingLinks {
public:
    explicit ClosingLinks(const StructureContext& sc)
    {
        const int it = std::max<int>(sc.ttr.it, 0);
        links_.assign(std::size_t(it) + 1, Link{});
        auto take = [&](const auto& list, long n, std::int16_t kind) {
            for (long k = n; k >= 1; --k) {
                const int chain = list[2 * k - 1];
                if (chain >= 1 && chain <= it) links_[std::size_t(chain)] = {kind, list[2 * k]};
            }
        };
        take(sc.ttr.vd, sc.ttr.iz, 1);
        take(sc.ttr.iv, sc.common.ik, 0);  // the drawing dimensions' list is searched first
    }
    /// The closing link of chain j (1..it); a chain neither list names goes to gettmri, which
    /// reports it and stops the run.
    int of(StructureContext& sc, int j, std::int16_t& kind) const
    {
        const Link& l = links_[std::size_t(j)];
        if (l.kind < 0) return gettmri(sc.run, std::int16_t(j), kind);
        kind = l.kind;
        return l.end;
    }

private:
    struct Link {
        std::int16_t kind = -1;
        int end = 0;
    };
    std::vector<Link> links_;
};

/// Room for a chain text: kEquationTextLen bytes and the last term, which may pass it.
constexpr std::size_t kEquationRoom = kEquationTextLen + 8;

/// Writes the 4-column right-aligned integer of the chain texts at p (its last four characters
/// when longer); the end of what it wrote.
char* putI4(char* p, int v)
{
    if (v >= 0 && v < 10000) {
        // Surface and operation numbers: the digits right-aligned over four blanks.
        char d[4] = {' ', ' ', ' ', ' '};
        digits_backwards(d + 4, unsigned(v));
        std::memcpy(p, d, 4);
        return p + 4;
    }
    char buf[16] = {' ', ' ', ' ', ' '};
    const auto r = std::to_chars(buf + 4, buf + sizeof buf, v);
    std::memcpy(p, r.ptr - 4, 4);  // the digits' last four, blanks before fewer
    return p + 4;
}

char* put(char* p, std::string_view v)
{
    std::memcpy(p, v.data(), v.size());
    return p + v.size();
}

/// The text of chain j as getcep gives it (the closing link's name as getzam gives it, "=" and
/// the signed members, at most kEquationTextLen bytes), without its trailing blanks, written
/// at `out` (room for kEquationRoom bytes); kind and h are the chain's closing link. The
/// members and the last member (getlastmember) come from the chain table.
std::string_view chainEquation(StructureContext& sc, const MemberLabels& labels, int j, std::int16_t kind, int h,
                               ChainTable& chains, char* out)
{
    const com_ttr& t = sc.ttr;
    const int it = t.it;
    const bool runoutPass = sc.tvl.prinbien == 1;
    const std::span<const ChainMember> members = chains.of(j);
    const int last = members.empty() ? 0 : members.back().j;

    // The closing link's name, 13 characters (what is written is at most that long).
    static constexpr std::string_view kNoOperation = "\xAE\xAF. ";  // "оп. " in code page 866
    char* p = out;
    if (kind == 1) {
        const int a = h - it - sc.common.ik;
        p = put(p, runoutPass ? "wZ(" : " Z(");
        p = putI4(p, t.zh[a]);
        *p++ = '/';
        p = last > 0 ? putI4(p, t.nop[last]) : put(p, kNoOperation);
    } else {
        const int i = h - it;
        const int kk = sc.common.kk[i];
        p = put(p, runoutPass ? " B(" : " K(");
        p = putI4(p, sc.common.kh[i]);
        *p++ = '-';
        p = kk != 0 ? putI4(p, kk) : put(p, kNoOperation);
    }
    *p++ = ')';
    static_assert(3 + 4 + 1 + 4 + 1 == kClosingNameLen);
    char* const end = out + kEquationTextLen;

    if (members.empty()) {
        p = put(p, "= 0");
    } else {
        *p++ = '=';  // the terms start over the blank and the "0"
        for (const ChainMember& m : members) {
            // The text is cut to kEquationTextLen below: terms past it would be cut off.
            if (p >= end) break;
            *p++ = (m.coef < 0 && !runoutPass) ? '-' : '+';
            p = put(p, labels[m.j]);
        }
    }
    if (p > end) p = end;
    return trimr(std::string_view(out, std::size_t(p - out)));
}

void printEquations(ResultsContext& rc, ChainTable& chains)
{
    StructureContext& sc = rc.sc;
    com_ttr& t = sc.ttr;
    const bool pass1 = runoutPass(rc);
    const int dir = sc.tvl.direction;
    const bool rings = sc.bin.DET_RING > 0 && sc.tvl.prinbien == 2 && dir >= 0 && dir <= 9 &&
                       sc.common.colrazm_dim_exist_via_dir[dir] != 0;
    std::string title = blanks(60);
    if (pass1) {
        for (int i = 1; i <= t.it; ++i)
            if (!is_blank(getcep(sc, i))) {
                title = fit(cp866s("      [Удаленные из уравнений]"), 60);
                break;
            }
        sc.svc->report(3, 6660, {title});
    } else {
        if (rings) title = fit(cp866s("[Влияние биений на кольцевые размеры]"), 60);
        sc.svc->report(3, 6661, {title});
    }
    const MemberLabels labels(sc);
    const ClosingLinks links(sc);
    // The line of a chain: four blanks, the chain's text written after them, blank-padded to
    // 60 columns; the annotation, when there is one, after it in `line`.
    constexpr std::size_t kLead = 4, kTextColumns = 60;
    static_assert(kTextColumns <= kEquationRoom);
    char lineText[kLead + kEquationRoom];
    std::memset(lineText, ' ', kLead);
    char* const eqText = lineText + kLead;
    std::string line;  // per annotated chain, its room kept
    for (int i = 1; i <= t.it; ++i) {
        std::int16_t kind = 0;
        const int h = links.of(sc, i, kind);
        // The index of the closing link as getzamkindex gives it, from the same look-up.
        const int k = kind == 1 ? h - sc.common.ik - t.it : h - t.it;
        const std::int16_t end = kind == 0 ? sc.common.kk[k] : t.zk[k];
        if (isConeCatErased(rc, end)) continue;
        // The text columns blank before the chain's text goes over them: what it leaves of them
        // (its trimmed blanks included) is the padding, with no count of its own.
        std::memset(eqText, ' ', kTextColumns);
        const std::string_view eq = chainEquation(sc, labels, i, kind, h, chains, eqText);
        std::string note;
        if (pass1 && !is_blank(sc.common.wz_ud_bien[i])) note = std::string(trimr(sc.common.wz_ud_bien[i]));
        if (sc.tvl.prinbien == 2 && sc.bin.DET_RING > 0 && kind == 0) {
            for (int r = 1; r <= sc.bin.DET_RING; ++r)
                if (sc.bin.kkh[r] == sc.common.kh[k] && sc.bin.kkk[r] == sc.common.kk[k]) {
                    const std::string terms(trimr(getbien(sc, sc.bin.kkh[r], sc.bin.kkk[r])));
                    note = " +[" + (terms.empty() ? std::string() : terms.substr(1)) + "]";
                }
        }
        const std::string_view text(lineText, kLead + std::max(eq.size(), kTextColumns));
        if (note.empty()) {
            sc.run.units.write_record(sc.files.uout, text);
        } else {
            line.assign(text);
            line += note;
            sc.run.units.write_record(sc.files.uout, line);
        }
    }
}

}  // namespace

void printbien_and_dim_equotions(ResultsContext& rc)
{
    // A listing on its own: the index is made for it alone (the matrix may have changed since prdop).
    ChainRows rows;
    ChainTable chains(rc.sc.tmr03.tmr, rc.sc.ttr.it, rows);
    printEquations(rc, chains);
}

}  // namespace core
