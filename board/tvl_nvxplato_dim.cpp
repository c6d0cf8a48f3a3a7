// board/tvl_nvxplato_dim.cpp: the dimension-file reader with its two metric fillers.
#include <algorithm>
#include <fstream>
#include <system_error>

#include "board/tvl_nvxplato.h"
#include "board/tvl_tolerances.h"
#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_text.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

namespace {

/// Outline board built without a core run.
constexpr int kCalcModeOutline = 101;

}  // namespace

int TNvxPlatoModel::LoadDimensionsFromFileDIM(const TPlatoLoadSettings& settings, const TPlatoPorts& ports)
{
    std::vector<float> arrDimrNom;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(settings.dimensionFile, ec)) return 0;
    std::ifstream in(settings.dimensionFile, std::ios::binary);
    if (!in) return 0;

    TNoZororaContour noBoard;
    TZororaContourPort& zorora = ports.zorora ? *ports.zorora : noBoard;
    auto& dims = arrDimensionSet.DIMs;
    dims.clear();
    undrawableDirs.clear();
    std::int32_t PrevNOP = iDETAIL_PREF;
    const float coeff = MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs;

    auto calibrate = [&] {
        std::vector<float> v = arrDimrNom;
        std::sort(v.begin(), v.end());
        float rMin = v.front();
        if (rMin <= kNominalAboutZero) rMin = 0.1f;
        const float rMax = v.back();
        deltametrixSTEP = rMax / rMin > 100.0f ? -1.0f : -2.0f;
    };

    std::string raw;
    while (std::getline(in, raw)) {
        // The core writes the file in code page 866; the set holds UTF-8 texts.
        const std::string line(trimWhitespace(CP866ToUTF8(raw)));
        if (line.empty()) break;
        if (int(dims.size()) >= maxTABLERows) {
            // The set holds 1600 dimensions: a longer file is refused whole, with the lines read so
            // far.
            ports.messages->warning(platotext::capTirvelo,
                                    "Файл размеров содержит более " + std::to_string(maxTABLERows) + " размеров.");
            return 0;
        }
        // A missing METRIX reads as -10000, which counts as a set metric.
        TDimensionSet d = ReadDimensionLine(line, {float(NO_VALUE)});
        d.sNOM.erase(std::remove(d.sNOM.begin(), d.sNOM.end(), ' '), d.sNOM.end());

        if (IsItDimTypeBIEN(d.iDTYPE) && (d.iNOP == iDETAIL_PREF || PrevNOP == iDETAIL_PREF)) continue;
        if (d.iIDTTRRAW != NO_VALUE && ports.dimTextPos) {
            float tx = 0, ty = 0;
            if (ports.dimTextPos(d.iNOP, d.iIDTTRRAW, tx, ty)) {
                d.rDimTx = tx;
                d.rDimTy = ty;
            }
        }
        // A direction that is given but is neither 0 nor 1 cannot be drawn: the sketch is refused
        // by the caller, once, with every such direction named.
        const bool given = d.iDIR != NO_VALUE && d.iDIR != iNO_COORD;
        if (given && d.iDIR != 0 && d.iDIR != 1 && d.sDNAME.find('*') == std::string::npos &&
            std::find(undrawableDirs.begin(), undrawableDirs.end(), d.iDIR) == undrawableDirs.end())
            undrawableDirs.push_back(d.iDIR);
        if (given && !(d.iDIR >= MinDIR && d.iDIR <= MaxDIR)) {
            dims.push_back(d);
            continue;
        }
        if (d.sDNAME.find('*') != std::string::npos) continue;
        // A heat-treatment or coating dimension of the run makes its surface a layer line on the
        // drafting board that has taken the run's part contour.
        if ((d.iDTYPE == XTO_DELTA || d.iDTYPE == COAT_DELTA) && zorora.IsReadyLoadDIMlineToZororaSet())
            zorora.QQQAddDIM_XTO_COAT_lineToZororaSet(GetNativeSurfIDfromXTOorCOATorClearID(d.iNR), d.iDTYPE);
        if (IsMetrixSetValue(d.rMETRIX)) {
            if (settings.lastCalcMode == kCalcModeOutline && d.iNOP != iDETAIL_PREF) {
                auto dirOf = [&](std::int32_t s) {
                    const std::int32_t n = GetNativeSurfIDfromXTOorCOATorClearID(s);
                    const auto& l = SurfAndCTRdef.AllLinesViaOperations;
                    if (!std::count(SurfAndCTRdef.MainDETALUnicSurfList.begin(),
                                    SurfAndCTRdef.MainDETALUnicSurfList.end(), n))
                        return -1;
                    for (const auto& c : l)
                        if (c.operationID == iDETAIL_PREF && c.sID == n) return int(c.coordDir);
                    return -1;
                };
                const int a = dirOf(d.iNR), b = dirOf(d.iKR);
                if (a == b) d.iDIR = a;
            }
            // A metric of another direction stays as read (that direction is refused above).
            if (d.dimPREFIXED == 0 && (d.iDIR == 0 || d.iDIR == 1)) d.rMETRIX *= coeff;
        } else {
            if (d.iNOP != PrevNOP) {
                if (PrevNOP == iDETAIL_PREF && !arrDimrNom.empty()) calibrate();
                PrevNOP = d.iNOP;
            }
            arrDimrNom.push_back(IsSurfIsXTOorCOATviaDelta(d.iDTYPE + 1) ? 10.0f : GetRealNomValueFromStr(d.sNOM));
        }
        dims.push_back(d);
    }
    if (in.bad()) return 0;

    if (!arrDimrNom.empty()) {
        // Copy the metric of another dimension between the same two surfaces.
        struct Triple {
            std::int32_t nr, kr;
            float m;
        };
        std::vector<Triple> known;
        for (const auto& d : dims)
            if (IsMetrixSetValue(d.rMETRIX)) known.push_back({d.iNR, d.iKR, d.rMETRIX});
        for (auto& d : dims) {
            if (IsMetrixSetValue(d.rMETRIX)) continue;
            d.rMETRIX = float(iNO_COORD);
            for (const auto& t : known)
                if ((t.nr == d.iNR && t.kr == d.iKR) || (t.nr == d.iKR && t.kr == d.iNR)) {
                    d.rMETRIX = t.m;
                    break;
                }
        }
        // Made-up metrics: a running offset per direction.
        float offset[MaxDIR + 1];
        std::fill(std::begin(offset), std::end(offset), -1.0f);
        for (auto& d : dims) {
            if (IsMetrixSetValue(d.rMETRIX) || d.iDIR == NO_VALUE || d.iDIR < MinDIR || d.iDIR > MaxDIR) continue;
            offset[d.iDIR] += deltametrixSTEP;
            d.rMETRIX = offset[d.iDIR];
        }
    }
    std::sort(undrawableDirs.begin(), undrawableDirs.end());
    return arrDimensionSetSize();
}

std::string TNvxPlatoModel::UndrawableDirsText() const
{
    if (undrawableDirs.empty()) return {};
    std::string list;
    for (std::int32_t d : undrawableDirs) list += (list.empty() ? "" : ", ") + std::to_string(d);
    return "Эскиз не построен: размеры заданы в направлении " + list +
           ", а эскиз детали показывает только направления 0 (вдоль оси детали) и 1 (поперек оси).\r"
           "Задайте поверхностям направления 0 и 1 в таблице \"Поверхности\" и повторите расчет.";
}

}  // namespace tvl
