// core/structure/cntrlcalc.cpp: control-card dimensions.
#include "core/structure/cntrlcalc.h"

#include "core/base/datetime.h"
#include "core/base/run_context.h"
#include "core/base/fixed_text.h"
#include "core/structure/colrazm.h"
#include "core/structure/flagnl2.h"
#include "core/structure/flagnl_m.h"
#include "core/structure/koord.h"
#include "core/structure/setotkl.h"
#include "core/structure/structure_services.h"

#include <cmath>

namespace core {

namespace {

constexpr std::size_t kChainText = 255;
// An absolute difference, in the units of the dimension, below which the float sums and the card's
// values count as equal.
constexpr float kMatch = 0.00001f;
// The value of drk that marks a runout dimension; such dimensions are taken only in the pass with
// prinbien = 1.
constexpr int kRunoutDirection = 99;

// Right-aligned in exactly three places, or "***" when wider, so the fixed columns that getcntrl
// writes into do not shift.
std::string i3(int v)
{
    std::string s = std::to_string(v);
    return s.size() > 3 ? "***" : std::string(3 - s.size(), ' ') + s;
}

bool isZero(float v) { return eqreal(v, 0.0f); }

}  // namespace

// Fills a blank line by fixed positions: thk = 12 and tkk = 5 give " K( 12 -  5)=", then the links
// from position 14, each a sign and a label of four places.
std::string getcntrl(StructureContext& ctx, int k, int iss, const ChainList& msu)
{
    const auto& b = ctx.bin;
    const bool runoutPass = ctx.tvl.prinbien == 1;
    std::string s = blanks(kChainText);
    s[1] = runoutPass ? 'B' : 'K';
    s[2] = '(';
    s.replace(3, 3, i3(b.thk[k]));
    s[7] = '-';
    s.replace(8, 3, i3(b.tkk[k]));
    s.replace(11, 2, ")=");
    // Link j takes five places from 5 (j + 1); a link that does not fit whole ends the text
    // with "..." in the last slot written.
    for (int j = 2; j <= iss; ++j) {
        // Link 2 starts at 14 and link 49 at 249, the last that fits. Link 50 would start at 254
        // and pass the end, so "  ..." replaces link 49 at 249..253.
        const std::size_t at = std::size_t(5 * (j + 1) - 1);
        if (at + 5 > kChainText) {
            s.replace(at - 5, 5, "  ...");
            break;
        }
        // In the runout pass every link adds, whatever its sign in msu.
        const char sign = runoutPass ? '+' : (msu[j] < 0 ? '-' : '+');
        s[at] = sign;
        s.replace(at + 1, 4, fit(dimLabel(ctx, std::abs(int(msu[j]))), 4));
    }
    return s;
}

namespace {

/// The sums over the links of a control-card chain (step 5).
struct ChainSums {
    float up = 0.0f, dn = 0.0f;
    float tolerance = 0.0f;  ///< up - dn
    float gauss = 0.0f;      ///< the probabilistic spread
};

/// 2.-3. The chain of control-card dimension i, oriented from its start surface; returns its
/// length.
int orientedChain(StructureContext& ctx, int i, ChainList& msu)
{
    auto& b = ctx.bin;
    // The list is a shared work array that the previous dimension also used, so its links are
    // cleared first. Entry 1 is not a link: the loops over the chain start at 2.
    msu.fill(0);
    int iss = 0;
    make_cntrlcep(ctx, i, iss, msu);
    // The signs are turned once here and a second time when `invert` is set. With xTH below xTK
    // the chain ends up opposite to what make_cntrlcep gave; with xTH above xTK it keeps the signs
    // given.
    for (int j = 2; j <= iss; ++j) msu[j] = i16(-msu[j]);
    const float xTH = getteccoordviaoperandsurf(ctx, b.nopk[i], b.thk[i]);
    const float xTK = getteccoordviaoperandsurf(ctx, b.nopk[i], b.tkk[i]);
    bool invert = false;
    if (xTH > xTK) {
        // Reached when neither coordinate is the larger: the direction cannot be told from them,
        // so W605 is reported and the chain is treated as in the case xTH > xTK.
        invert = true;
    } else if (!(xTK > xTH)) {
        ctx.svc->errout("W605",
                        {MsgParam::I(b.thk[i]), MsgParam::I(b.tkk[i]), MsgParam::I(b.nopk[i]), MsgParam::R(b.pk[i])});
        ctx.svc->getsurftype(b.thk[i]);
        ctx.svc->getsurftype(b.tkk[i]);
        invert = true;
    }
    if (invert)
        for (int j = 2; j <= iss; ++j) msu[j] = i16(-msu[j]);
    return iss;
}

/// 4. Report of the chain (W600), with the runout ring of the dimension.
void reportChain(StructureContext& ctx, int i, int iss, const ChainList& msu)
{
    const auto& b = ctx.bin;
    std::string ring;
    // Rings are added to the text only with prinbien = 2; the texts of all rings with the same two
    // surfaces and operation are joined.
    if (ctx.tvl.prinbien == 2 && b.CNTRL_K_RING >= 1)
        for (int j = 1; j <= b.CNTRL_K_RING; ++j)
            if (b.koh[j] == b.thk[i] && b.kok[j] == b.tkk[i] && b.nopko[j] == b.nopk[i])
                ring = std::string(trimr(ring)) + std::string(trimr(ctx.common.thkkobien[j]));
    ring = ring.substr(0, std::min<std::size_t>(ring.size(), kChainText));
    std::string_view rv = trimr(ring);
    while (!rv.empty() && rv.front() == ' ') rv.remove_prefix(1);
    if (!rv.empty())
        ring = fit(" + {" + std::string(rv) + "}", kChainText);
    else
        ring.clear();
    ctx.svc->errout("W600", {MsgParam::I(b.thk[i]), MsgParam::I(b.tkk[i]), MsgParam::I(b.nopk[i]),
                             MsgParam::C(std::string(trimr(getcntrl(ctx, i, iss, msu))) + std::string(trimr(ring)))});
}

/// 5. Sums over the links.
ChainSums sumLinks(StructureContext& ctx, int iss, const ChainList& msu, FixedArray<r32, 1, 400>& tol)
{
    const auto& e = ctx.ttr01;
    ChainSums s;
    for (int j = 2; j <= iss; ++j) {
        // The sign of a link gives its direction, its absolute value the row in the dimension
        // tables.
        const int r = std::abs(int(msu[j]));
        tol[r] = e.a11[r] - e.a12[r];
        const float sign = ctx.tvl.prinbien == 1 ? 1.0f : (msu[j] < 0 ? -1.0f : 1.0f);
        // The sign applies to the nominal alone, while half the tolerance always widens the
        // limits. Links +50 with tolerance 0.2 and -20 with 0.1 give up = 30.15 and dn = 29.85, so
        // the tolerance is 0.3, the sum of both.
        s.up += sign * ctx.area.texnommid[r] + tol[r] / 2.0f;
        s.dn += sign * ctx.area.texnommid[r] - tol[r] / 2.0f;
    }
    s.tolerance = s.up - s.dn;
    s.gauss = get_gauss_sum_via_msu1(iss, msu, tol);
    return s;
}

/// 6, given deviations: checked against the chain's spread (W601) and its nominal (W602).
void checkGivenDeviations(StructureContext& ctx, int i, const ChainSums& s, float tc)
{
    auto& b = ctx.bin;
    // The card's deviations are divided by the coefficient tc before the comparison. If the widths
    // differ, setotkl makes new deviations from the chain's tolerance and the given ones; if they
    // agree, the given ones are just divided.
    if (std::fabs(s.tolerance - (b.bok[i] - b.hok[i]) / tc) > kMatch) {
        ctx.svc->errout("W601", {MsgParam::I(b.thk[i]), MsgParam::I(b.tkk[i]), MsgParam::I(b.nopk[i])});
        float nu = 0.0f, nl = 0.0f;
        setotkl(s.tolerance, b.bok[i], b.hok[i], nu, nl, std::fabs(tc));
        b.bok[i] = nu;
        b.hok[i] = nl;
    } else {
        b.bok[i] /= tc;
        b.hok[i] /= tc;
    }
    if (isZero(b.pk[i])) {
        // Places the nominal so that nominal plus upper deviation is the chain's upper limit: up =
        // 30.15 with bok = 0.15 gives 30.0.
        b.pk[i] = s.up - b.bok[i];
        return;
    }
    const float nom = b.pk[i] / tc;
    // Both limits must agree, since b.bok and b.hok already hold the values settled above. On a
    // mismatch the card's nominal is replaced by the one that meets the upper limit.
    if (std::fabs(s.up - (nom + b.bok[i])) > kMatch || std::fabs(s.dn - (nom + b.hok[i])) > kMatch) {
        ctx.svc->errout("W602", {MsgParam::I(b.thk[i]), MsgParam::I(b.tkk[i]), MsgParam::I(b.nopk[i])});
        b.pk[i] = s.up - b.bok[i];
    } else {
        b.pk[i] = nom;
    }
}

/// 6, no deviations given: the profile of the two surfaces above in the technology gives them;
/// false when a surface is not there (E999).
bool deviationsByProfile(StructureContext& ctx, int i, const ChainSums& s, float tc)
{
    auto& b = ctx.bin;
    const auto& t = ctx.ttr;
    // Counts the leading rows whose ttr does not exceed the dimension's ttrk; the count is right
    // only while ttr ascends down the table.
    int l = 0;
    while (l < t.it && t.ttr[l + 1] <= b.ttrk[i]) ++l;
    // -1 means not found, because row 0 is also looked at. The search goes upwards from row l, so
    // each surface gets its nearest row.
    int jb = -1, jc = -1;
    for (int j = l; j >= 0 && (jb < 0 || jc < 0); --j) {
        if (jb < 0 && t.tk[j] == b.thk[i]) {
            jb = j;
            // One row serves only one of the surfaces: should thk and tkk be equal, the second has
            // to be found in a row further up.
            continue;
        }
        if (jc < 0 && t.tk[j] == b.tkk[i]) jc = j;
    }
    if (jb < 0 || jc < 0 || jb == jc) {
        ctx.svc->fatalmsg1(" CNTRLCHAINS: Поверхности с контрольной карты нет выше в технологии. Ошибка TESTKK/CNTRL!");
        ctx.svc->errout("E999");
        return false;
    }
    const Tdim_kk& item = ctx.mod.dimkkseq[i];
    const int flagNL = flagnl3(ctx, b.thk[i], b.tkk[i], ctx.ttr04.pt[jb], ctx.ttr04.pt[jc], item.RKT_KK, item.NIL_KK);
    float bo = 0.0f, ho = 0.0f;
    otklprof(std::int16_t(flagNL), s.tolerance, bo, ho);
    b.bok[i] = bo;
    b.hok[i] = ho;
    // The nominal sits where its deviation is zero: on the upper limit when bo is 0, on the lower
    // when ho is 0, otherwise bo below the upper one.
    const float TexNomR = isZero(bo) ? s.up : isZero(ho) ? s.dn : s.up - bo;
    if (isZero(b.pk[i])) {
        b.pk[i] = TexNomR;
    } else if (eqreal(b.pk[i] / tc, TexNomR)) {
        b.pk[i] = b.pk[i] / tc;
    } else if (s.dn <= b.pk[i] && b.pk[i] <= s.up) {
        // A card nominal inside the limits is kept and the deviations are moved instead: limits
        // 29.85..30.15 and pk = 30.1 give bok = 0.05 and hok = -0.25.
        b.bok[i] = s.up - b.pk[i];
        b.hok[i] = s.dn - b.pk[i];
    } else {
        ctx.svc->errout("W604", {MsgParam::I(b.thk[i]), MsgParam::I(b.tkk[i]), MsgParam::I(b.nopk[i])});
        b.pk[i] = TexNomR;
    }
    return true;
}

/// 7.-8. Probabilistic narrowing (a chain of zero tolerance has nothing to narrow) and the
/// runout ring.
void narrowAndRing(StructureContext& ctx, int i, int iss, const ChainSums& s)
{
    auto& b = ctx.bin;
    // Each deviation keeps its share of the spread: with tolerance 0.3 and gauss 0.24, deviations
    // of ±0.15 become ±0.12. The nominal is not touched.
    if (iss > ctx.tvl.lgauss && !isZero(s.tolerance)) {
        b.bok[i] = b.bok[i] / s.tolerance * s.gauss;
        b.hok[i] = b.hok[i] / s.tolerance * s.gauss;
    }
    if (ctx.tvl.prinbien != 0) {
        const int k = get_cntrl_ring_dim_index(ctx, b.nopk[i], b.thk[i], b.tkk[i], b.CNTRL_K_RING);
        if (k >= 1 && ctx.common.thkkobienvalue[k] > 0.0f) {
            // Half the ring goes to each side after the narrowing, so the ring itself is not
            // scaled: ±0.12 with a ring of 0.04 becomes ±0.14.
            b.bok[i] += ctx.common.thkkobienvalue[k] / 2.0f;
            b.hok[i] -= ctx.common.thkkobienvalue[k] / 2.0f;
        }
    }
}

}  // namespace

void cntrlcalc_dim_and_bien_kk(StructureContext& ctx)
{
    auto& b = ctx.bin;
    const auto& o = ctx.tvl;
    const bool debug = ctx.svc->debugOn();
    koordtec(ctx);
    ChainList& msu = ctx.wrk16.msu;
    FixedArray<r32, 1, 400> tol{"tol"};
    for (int i = 1; i <= b.CNTRL_K_ALL; ++i) {
        // 1. Selection.
        if (!(b.drk[i] == o.direction || (o.prinbien == 1 && b.drk[i] == kRunoutDirection))) continue;
        const int iss = orientedChain(ctx, i, msu);        // 2.-3.
        // As entry 1 is no link, this reports only chains of at least two links.
        if (iss >= 3) reportChain(ctx, i, iss, msu);       // 4.
        const ChainSums s = sumLinks(ctx, iss, msu, tol);  // 5.
        // A coefficient that is not given counts as 1.
        const float tc = isZero(b.tcoffk[i]) ? 1.0f : b.tcoffk[i];
        // 6. Nominal and deviations.
        if (b.drk[i] == kRunoutDirection) {
            // A runout limit missing from the card is set to the chain's tolerance. A given one
            // stays as it is, and W603 tells when the chain exceeds it.
            if (isZero(b.pk[i]))
                b.pk[i] = s.tolerance;
            else if (s.tolerance > b.pk[i])
                ctx.svc->errout("W603", {MsgParam::I(b.thk[i]), MsgParam::I(b.tkk[i]), MsgParam::I(b.nopk[i]),
                                         MsgParam::R(b.pk[i]), MsgParam::R(s.tolerance)});
        } else if (!isZero(b.bok[i]) || !isZero(b.hok[i])) {
            // One nonzero deviation is enough to count as given, so a pair such as 0 and -0.1
            // comes here; two zeros are read as "not given".
            checkGivenDeviations(ctx, i, s, tc);
        } else if (!deviationsByProfile(ctx, i, s, tc)) {
            // Without both surfaces there are no deviations to narrow, so the rest of this
            // dimension is skipped and the loop goes on with the next.
            continue;
        }
        narrowAndRing(ctx, i, iss, s);  // 7.-8.
        if (debug)
            ctx.svc->debug(TextLine() << " CNTRLCHAINS.CntrlCalc_DIM_and_BIEN_KK " << i << " SummaUp=" << s.up
                                      << " SummaDn=" << s.dn << " pk=" << b.pk[i] << " bok=" << b.bok[i]
                                      << " hok=" << b.hok[i]);
    }
}

}  // namespace core
