// chains/dimschain_calc.cpp: the six methods of the chain. The inverse task computes the closing
// link from the links (maximum-minimum or probabilistic); the direct task shares the closing
// link's tolerance out among the links and lets the compensating link take up the rest.
// All sums run in single precision over the links in route order.
#include "chains/dimschain_data.h"

#include <algorithm>
#include <cmath>

namespace tvl {
namespace {

constexpr const char* kNameLim = "Обратная задача. Способ предельных значений. MinMax.";
constexpr const char* kNameMid = "Обратная задача. Способ средних значений. MinMax.";
constexpr const char* kNameDev = "Обратная задача. Способ отклонений. MinMax.";
constexpr const char* kNameTolEq = "Прямая задача. Способ равных допусков. MinMax.";
constexpr const char* kNameQualEq = "Прямая задача. Способ равных квалитетов. MinMax.";
// These two tags are appended to the message box texts to tell which direct method raised them.
constexpr const char* kTolEq = "DimChainCalc_DirectTask_MINMAX_Tolerance_EQ";
constexpr const char* kQualEq = "DimChainCalc_DirectTask_MINMAX_Qualitet_EQ";

bool increasing(const T_DimensionChain& l) { return l.znak > 0; }

}  // namespace

// Adds up the extreme sizes and subtracts the nominal at the end. For an increasing 50 (+0.2/0)
// and a decreasing 20 (+0.1/-0.1) the nominal is 30, the maximum 50.2 - 19.9 = 30.3 and the
// minimum 50 - 20.1 = 29.9, so the closing link gets +0.3/-0.1.
int TDimsChain::DimChainCalc_ReverseTask_LimValues_4_1_MINMAX()
{
    _LAST_DIMCHAIN_CALC_NAME_ = kNameLim;
    float Anom = 0, Amax = 0, Amin = 0;
    for (const T_DimensionChain& l : arrDimensionChain) {
        Anom += float(l.znak) * l.rNOM;
        if (increasing(l)) {
            Amax += l.rNOM + l.rBO;
            Amin += l.rNOM + l.rHO;
        } else {
            // A decreasing link makes the closing link largest when it is itself smallest, so its
            // lower deviation enters the maximum and its upper one the minimum.
            Amax -= l.rNOM + l.rHO;
            Amin -= l.rNOM + l.rBO;
        }
    }
    zamDimensionChain.rNOM = Anom;
    zamDimensionChain.rBO = Amax - Anom;
    zamDimensionChain.rHO = Amin - Anom;
    return 0;
}

// Works with the middle of each tolerance field, so the closing nominal is itself a middle size
// with symmetric deviations. The links 50 (+0.2/0) and decreasing 20 (+0.1/-0.1) give 50.1 - 20 =
// 30.1 and ±(0.1 + 0.1), the same limits 29.9 to 30.3 as the limit method, but a different
// nominal.
int TDimsChain::DimChainCalc_ReverseTask_MidValues_4_2_MINMAX()
{
    _LAST_DIMCHAIN_CALC_NAME_ = kNameMid;
    float nom = 0, half = 0;
    for (const T_DimensionChain& l : arrDimensionChain) {
        nom += float(l.znak) * (l.rNOM + (l.rBO + l.rHO) / 2.0f);
        // Half tolerances add up whatever the link's sign, since each link widens the closing
        // field.
        half += (l.rBO - l.rHO) / 2.0f;
    }
    zamDimensionChain.rNOM = nom;
    zamDimensionChain.rBO = half;
    zamDimensionChain.rHO = -half;
    return 0;
}

// Sums nominals and deviations separately, so small deviations are not rounded against large
// nominals in single precision. Upper and lower change places for a decreasing link: +0.2 - (-0.1)
// = +0.3 and 0 - 0.1 = -0.1.
int TDimsChain::DimChainCalc_ReverseTask_DeviationValues_4_3_MINMAX()
{
    _LAST_DIMCHAIN_CALC_NAME_ = kNameDev;
    float nom = 0, bo = 0, ho = 0;
    for (const T_DimensionChain& l : arrDimensionChain) {
        nom += float(l.znak) * l.rNOM;
        if (increasing(l)) {
            bo += l.rBO;
            ho += l.rHO;
        } else {
            bo -= l.rHO;
            ho -= l.rBO;
        }
    }
    zamDimensionChain.rNOM = nom;
    zamDimensionChain.rBO = bo;
    zamDimensionChain.rHO = ho;
    return 0;
}

// Adds tolerances as a root of squares instead of directly, which gives a narrower field around
// the same centre. With tolerances 0.2 and 0.2, centre 0.1, a coefficient of 3 and λ² = 1/9, the
// closing tolerance is 3·√(0.08/9) ≈ 0.283 instead of 0.4, hence about +0.241/-0.041.
int TDimsChain::DimChainCalc_ReverseTask_DeviationValues_4_3_probability(TLaplasRisk risk, TLambdaType law)
{
    // Keeps the table lookups below inside their arrays when a setting holds an out-of-range
    // value.
    const int r = std::clamp(int(risk), 0, 9), k = std::clamp(int(law), 0, 2);
    _LAST_DIMCHAIN_CALC_NAME_ = std::string("Обратная задача. Способ отклонений. ВЕРОЯТНОСТЬ.") + "\r" +
                                "Риск по Лапласу: " + _LaplasRisk_s[r] + ".  " + _Lambda2_s[k];
    float nom = 0, S = 0, CA = 0;
    for (const T_DimensionChain& l : arrDimensionChain) {
        nom += float(l.znak) * l.rNOM;
        S += (l.rBO - l.rHO) * (l.rBO - l.rHO);
        CA += float(l.znak) * (l.rBO + l.rHO) / 2.0f;
    }
    // S holds squared tolerances, so the law's factor belongs under the root while the risk
    // coefficient multiplies the result.
    const float AT = float(double(_LaplasRisk_t[r]) * std::sqrt(double(_Lambda2[k]) * double(S)));
    zamDimensionChain.rNOM = nom;
    zamDimensionChain.rBO = CA + AT / 2.0f;
    zamDimensionChain.rHO = CA - AT / 2.0f;
    return 0;
}

// Tests whether link j is the compensating one. With both surfaces given, step j of the route must
// join them in either order, and the link then loses its own deviations. Otherwise the link's mark
// decides, and its surfaces are written back through S and E. Returns j, or kNoValue for no match.
int TDimsChain::FindAndMakecompesChain(int j, std::int32_t& S, std::int32_t& E)
{
    T_DimensionChain& l = arrDimensionChain[std::size_t(j)];
    if (S != kNoValue && E != kNoValue) {
        if (!IsDimPair_in_DimChainsNativePath(j, S, E)) return kNoValue;
        l.PrefixedTolerance = false;
        l.rBO = 0;
        l.rHO = 0;
        return j;
    }
    if (!l.CompensationChain) return kNoValue;
    S = l.dimNR;
    E = l.dimKR;
    return j;
}

namespace {

/// What the two direct-task methods gather in their first pass.
struct DirectPass {
    // AZnom is the signed sum of nominals, Tpref the tolerance taken by links with their own
    // deviations, sumUnits the tolerance units of the remaining links.
    float AZnom = 0, Tpref = 0, sumUnits = 0;
    // p counts the links with their own deviations; c is the compensating link's index, kNoValue
    // until one is found.
    int p = 0, c = kNoValue;
};

}  // namespace

// The shared opening of both direct-task methods; false when the closing link's nominal does not
// match the route (the failure is then recorded).
static bool directOpening(TDimsChain& ch, std::int32_t S, std::int32_t E, const char* method, DirectPass& d,
                          void (*box)(TDimsChain&, const std::string&))
{
    // Must be taken before the loop, because the search may fill S and E from a marked link.
    const bool given = S != kNoValue && E != kNoValue;
    for (std::size_t j = 0; j < ch.arrDimensionChain.size(); ++j) {
        T_DimensionChain& l = ch.arrDimensionChain[j];
        d.AZnom += float(l.znak) * l.rNOM;
        if (d.c == kNoValue) {
            // Runs before the PrefixedTolerance test because it may clear that flag; the chosen
            // link then counts as free and is included in the shares.
            const int r = ch.FindAndMakecompesChain(int(j), S, E);
            if (r != kNoValue) d.c = r;
        }
        if (l.PrefixedTolerance) {
            ++d.p;
            d.Tpref += l.rBO - l.rHO;
        } else if (l.iToleranceUNIT > 0.0f) {
            d.sumUnits += l.iToleranceUNIT;
        }
    }
    if (std::fabs(d.AZnom - ch.zamDimensionChain.rNOM) > kChainNominalEps) {
        box(ch, std::string("CompareValue(AZnom, zamNOM)  ERROR!!! ") + method);
        ch.errDC.getERRORmsg(errCalcBADcompareZamDimNOM, {double(d.AZnom), double(ch.zamDimensionChain.rNOM)});
        return false;
    }
    // Only a message: the calculation goes on without a compensating link, and directClosing()
    // then changes nothing.
    if (given && d.c == kNoValue) box(ch, std::string("COMPES NR-KR ERROR!!! ") + method);
    if (d.c != kNoValue && ch.arrDimensionChain[std::size_t(d.c)].znak < 0)
        box(ch, std::string("COMPES ZNAK ERROR!!! ") + method);
    return true;
}

// The closing step of both methods: the compensating link takes what the others leave.
static void directClosing(TDimsChain& ch, const DirectPass& d, const char* method,
                          void (*box)(TDimsChain&, const std::string&))
{
    const float Tzam = ch.zamDimensionChain.rBO - ch.zamDimensionChain.rHO;
    float Tsum = 0, CAothers = 0;
    for (std::size_t j = 0; j < ch.arrDimensionChain.size(); ++j) {
        // The compensating link is left out, as its deviations are the unknowns solved for below.
        if (int(j) == d.c) continue;
        const T_DimensionChain& l = ch.arrDimensionChain[j];
        Tsum += l.rBO - l.rHO;
        CAothers += float(-l.znak) * (l.rBO + l.rHO) / 2.0f;
    }
    if (d.c == kNoValue) {
        box(ch, std::string("WARNING!!! Not Find Compensation UNIT!") + method);
        return;
    }
    T_DimensionChain& c = ch.arrDimensionChain[std::size_t(d.c)];
    // Example: a closing link of +0.3/-0.1 has tolerance 0.4 and centre 0.1. With one other link,
    // decreasing with ±0.1, the sum is 0.2 and the centre part 0, so the compensating link gets
    // tolerance 0.2 around 0.1, that is +0.2/0.
    const float Tc = Tzam - Tsum;
    const float CAc = (ch.zamDimensionChain.rBO + ch.zamDimensionChain.rHO) / 2.0f + CAothers;
    c.rBO = CAc + Tc / 2.0f;
    c.rHO = CAc - Tc / 2.0f;
}

static void chainBox(TDimsChain& ch, const std::string& text)
{
    ch.box().show(QStringLiteral("A'TIRVELO-Q"), QString::fromStdString(text), mb::OK);
}

// Gives the free links one common tolerance. With a closing tolerance of 0.6 and three links, one
// prefixed at 0.2, the share is (0.6 - 0.2) / 2 = 0.2; the compensating link is counted in that
// divisor but gets its value from directClosing().
int TDimsChain::DimChainCalc_DirectTask_MINMAX_Tolerance_EQ(std::int32_t S, std::int32_t E)
{
    _LAST_DIMCHAIN_CALC_NAME_ = kNameTolEq;
    DirectPass d;
    if (!directOpening(*this, S, E, kTolEq, d, chainBox)) return errCalcBADcompareZamDimNOM;
    const float Tzam = zamDimensionChain.rBO - zamDimensionChain.rHO;
    const int n = int(arrDimensionChain.size());
    float TAcp = 0;
    // Avoids a division by zero when no link is free; the loop below then has nothing to assign.
    if (d.p < n)
        TAcp = (Tzam - d.Tpref) / float(n - d.p);
    else
        chainBox(*this, std::string("COLISSION!!! ALL dimPrefixed") + kTolEq);
    for (int j = 0; j < n; ++j) {
        if (j == d.c) continue;
        T_DimensionChain& l = arrDimensionChain[std::size_t(j)];
        if (l.PrefixedTolerance) continue;
        // Only one deviation is written, the upper one for an increasing link and the lower one
        // for a decreasing link; the opposite one keeps its value.
        if (increasing(l))
            l.rBO = TAcp;
        else
            l.rHO = -TAcp;
    }
    directClosing(*this, d, kTolEq, chainBox);
    return 0;
}

int TDimsChain::DimChainCalc_DirectTask_MINMAX_Qualitet_EQ(std::int32_t S, std::int32_t E)
{
    _LAST_DIMCHAIN_CALC_NAME_ = kNameQualEq;
    DirectPass d;
    if (!directOpening(*this, S, E, kQualEq, d, chainBox)) return errCalcBADcompareZamDimNOM;
    const float Tzam = zamDimensionChain.rBO - zamDimensionChain.rHO;
    // Without links to share to (every link has its own deviations) there is no mean number of
    // units: the links stay as they are and the compensating link takes up the rest.
    if (d.sumUnits > 0.0f) {
        // The mean number of tolerance units per free link; the factor 1000 turns millimetres into
        // micrometres. A remaining tolerance of 0.3 over units totalling 3 gives 100.
        const float a = (Tzam - d.Tpref) * 1000.0f / d.sumUnits;
        // One grade serves the whole chain, while the tolerance taken from it still differs with
        // each link's nominal.
        const int IT = GetIT_via_tol_UNIT_Table(a);
        for (std::size_t j = 0; j < arrDimensionChain.size(); ++j) {
            if (int(j) == d.c) continue;
            T_DimensionChain& l = arrDimensionChain[j];
            if (l.PrefixedTolerance) continue;
            const float T = GetTOLERANCE_via_dimNom_and_IT_25346_89(l.rNOM, IT);
            if (T == kNoValueF) continue;  // above the table (3150 mm): no standard tolerance to give
            if (increasing(l))
                l.rBO = T;
            else
                l.rHO = -T;
        }
    }
    // Standard tolerances rarely add up to exactly the closing tolerance, so the compensating link
    // absorbs the difference.
    directClosing(*this, d, kQualEq, chainBox);
    return 0;
}

// Returns 0 for an acceptable closing link and -1 otherwise. A nominal of practically zero passes
// only with one of two pairs of surface types, and the order of NR and KR counts. A surface not in
// the table has type kNoValue.
int TDimsChain::Check_zamDimensionChain() const
{
    if (std::fabs(zamDimensionChain.rNOM) > kChainNominalEps) return 0;
    const std::int32_t a = GetSurfType_via_arrSURFlines(zamDimensionChain.dimNR);
    const std::int32_t b = GetSurfType_via_arrSURFlines(zamDimensionChain.dimKR);
    if ((a == iPR_chain && b == iLV_chain) || (a == iVAL_chain && b == iOTV_chain)) return 0;
    return -1;
}

}  // namespace tvl
