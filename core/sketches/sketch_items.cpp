// core/sketches/sketch_items.cpp: the dimension items that the sketches are drawn from.
#include "core/sketches/sketch_items.h"

#include <cmath>
#include <limits>

#include "core/base/fixed_text.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"
#include "core/base/tvl_literals.h"
#include "core/base/tvl_preread.h"

namespace core {
namespace {

/// Two reals closer than this are taken as equal (the core's comparison of reals).
constexpr float kRealEqual = 1e-8f;

}  // namespace

float checkmetrixvalue(std::string_view text)
{
    if (is_blank(text)) return kNotGivenMetric;
    const float v = strfloat(trim(text));
    if (std::fabs(v - std::numeric_limits<float>::max()) <= kRealEqual || std::fabs(v) <= kRealEqual)
        return kNotGivenMetric;
    return v;
}

void savedetaildimension_i(RunContext& ctx, contourdefs& cd, std::string_view name, std::int16_t direction,
                           std::int16_t nr, std::int16_t kr, std::int16_t kind, float nominal,
                           std::string_view nominalText, std::string_view upperText, std::string_view lowerText,
                           std::string_view drawingName, std::string_view metricText, std::int16_t tableRow)
{
    std::int16_t k = static_cast<std::int16_t>(std::abs(is_dim_xto_coating(ctx, nr, kr, kind, 0)));
    if (k == 0 || k == 10000) k = getdimtypecode(name.empty() ? ' ' : name[0]);
    Tdim_item item;
    item.dKTOper = kDrawingOperation;
    item.dType = k;
    item.CoordDir = direction;
    item.dName = fit(name, 6);
    const std::string_view nomLeft = trim(nominalText);
    item.Znak = (!nomLeft.empty() && nomLeft[0] == '-') ? -1 : 1;
    item.NR = nr;
    item.KR = kr;
    item.rdNom = nominal;
    item.dNOM = fit(nominalText, 12);
    item.dBO = fit(upperText, 10);
    item.dHO = fit(lowerText, 10);
    item.fn_CAD = fit(drawingName, 100);
    item.METRIX = checkmetrixvalue(metricText);
    item.tableRow = tableRow;
    cd.dimdetailseq[++cd.dimdetailseqsize] = item;
}

void printdetaildata(RunContext& ctx, const contourdefs& cd)
{
    if (ctx.common.debug_prn == 0) return;
    const int u = ctx.filesys.udbg;
    ctx.units.write_record(u,
                           " DIMDETAILSEQ:  OPER TYPE DIR NAME    ZNAK   NR   KR        NOM"
                           " NOMTXT       BO         HO         METRIX     ROW");
    for (long i = 1; i <= cd.dimdetailseqsize; ++i) {
        const Tdim_item& d = cd.dimdetailseq[i];
        const FmtOutput o =
            format_records("(1x,I5,I5,I4,1x,A6,I5,2I5,F11.4,1x,A12,1x,A10,1x,A10,F11.2,I5)",
                           {std::int32_t{d.dKTOper}, std::int32_t{d.dType}, std::int32_t{d.CoordDir}, d.dName,
                            std::int32_t{d.Znak}, std::int32_t{d.NR}, std::int32_t{d.KR}, double{d.rdNom}, d.dNOM,
                            d.dBO, d.dHO, double{d.METRIX}, std::int32_t{d.tableRow}});
        for (const auto& r : o.records) ctx.units.write_record(u, r);
    }
}

}  // namespace core
