// core/sketches/sketch_items.cpp: the dimension items that the sketches are drawn from.
#include "core/sketches/sketch_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

// Blank text is sorted out before the conversion. A converted value equal to the largest float or
// to 0 also becomes the not-given value, so callers have a single value to test for.
float checkmetrixvalue(std::string_view text)
{
    if (is_blank(text)) return kNotGivenMetric;
    const float v = strfloat(trim(text));
    if (std::fabs(v - std::numeric_limits<float>::max()) <= kRealEqual || std::fabs(v) <= kRealEqual)
        return kNotGivenMetric;
    return v;
}

void fit_into(std::string& to, std::string_view text, std::size_t n)
{
    // Text longer than n is cut and shorter text is filled up: "AB" with n = 6 becomes "AB" and
    // four blanks.
    const std::size_t k = std::min(text.size(), n);
    // The items' texts hold their size already (blank-filled when made): then the bytes are
    // written over, without the string's own replace; otherwise one allocation at most.
    if (to.size() != n) to.assign(n, ' ');
    char* p = to.data();
    // An empty view may have a null data pointer, as the {} arguments below do, and memcpy must
    // not be given one even for zero bytes.
    if (k != 0) std::memcpy(p, text.data(), k);
    if (k != n) std::memset(p + k, ' ', n - k);
}

void savedetaildimension_i(RunContext& ctx, contourdefs& cd, std::string_view name, std::int16_t direction,
                           std::int16_t nr, std::int16_t kr, std::int16_t kind, float nominal,
                           std::string_view nominalText, std::string_view upperText, std::string_view lowerText,
                           std::string_view drawingName, std::string_view metricText, std::int16_t tableRow)
{
    // Only converts the metric text; the item itself is saved by the overload that takes a float.
    savedetaildimension_i(ctx, cd, name, direction, nr, kr, kind, nominal, nominalText, upperText, lowerText,
                          drawingName, checkmetrixvalue(metricText), tableRow);
}

void savedetaildimension_i(RunContext& ctx, contourdefs& cd, std::string_view name, std::int16_t direction,
                           std::int16_t nr, std::int16_t kr, std::int16_t kind, float nominal,
                           std::string_view nominalText, std::string_view upperText, std::string_view lowerText,
                           std::string_view drawingName, float metric, std::int16_t tableRow)
{
    // The sign of the layer code is dropped. Results 0 and 10000 are not used as a kind; the code
    // then comes from the first letter of the name, or from a blank when the name is empty.
    std::int16_t k = static_cast<std::int16_t>(std::abs(is_dim_xto_coating(ctx, nr, kr, kind, 0)));
    if (k == 0 || k == 10000) k = getdimtypecode(name.empty() ? ' ' : name[0]);
    // The size is raised first, so items count from 1 and the new size is the index of this item
    // in both tables.
    const long at = ++cd.dimdetailseqsize;
    DrawingDimKey& key = cd.dimdetailkeys[at];
    // Decides where the values live: without an item the key keeps them itself, with an item the
    // key has only the flag set and drawing_dim_key reads the item.
    key.itemMade = !cd.itemsOnlyWhenRead || drawing_items_read(ctx);
    if (!key.itemMade) {
        key.nr = nr;
        key.kr = kr;
        key.nominal = nominal;
        key.metric = metric;
        // Nothing is written to the item table in this case, so its entry at this index must not
        // be read as a dimension.
        return;
    }
    const std::string_view nomLeft = trim(nominalText);
    // Every field of the item is set here, as a new item with these values would hold them, the
    // texts in their own storage (no item made and copied in).
    Tdim_item& item = cd.dimdetailseq[at];
    item.dKTOper = kDrawingOperation;
    item.dType = k;
    item.CoordDir = direction;
    fit_into(item.dName, name, 6);
    // The sign is taken from the text, not from the number: "-0.5" gives -1, while an empty text
    // or one without a minus gives 1. The test for empty guards the access to the first character.
    item.Znak = (!nomLeft.empty() && nomLeft[0] == '-') ? -1 : 1;
    item.NR = nr;
    item.KR = kr;
    item.rdNom = nominal;
    fit_into(item.dNOM, nominalText, 12);
    fit_into(item.dBO, upperText, 10);
    fit_into(item.dHO, lowerText, 10);
    fit_into(item.dIT, {}, 2);
    fit_into(item.zmin, {}, 12);
    item.dX = item.dy = kNotGivenMetric;
    item.line1 = item.line2 = item.measure = SketchLine{};
    fit_into(item.fn_CAD, drawingName, 100);
    item.METRIX = metric;
    item.absMetrix = kNotGivenMetric;
    item.dimPREFIXED = 0;
    item.seqNo = 0;
    item.tableRow = tableRow;
}

bool drawing_items_read(const RunContext& ctx) { return ctx.nvx.contour.dim_make != 0 || ctx.common.debug_prn != 0; }

// The caller gets a copy. Where an item was made, its present values are returned, so later
// changes to the item show up here, which a key filled while saving could not give.
DrawingDimKey drawing_dim_key(const contourdefs& cd, long i)
{
    const DrawingDimKey& key = cd.dimdetailkeys[i];
    if (!key.itemMade) return key;
    const Tdim_item& it = cd.dimdetailseq[i];
    // Filled by position, so the order must follow the fields of DrawingDimKey: nr, kr, nominal,
    // metric, itemMade.
    return {it.NR, it.KR, it.rdNom, it.METRIX, true};
}

void printdetaildata(RunContext& ctx, const contourdefs& cd)
{
    // Besides skipping the output, this ties the loop below to debug printing, the setting under
    // which drawing_items_read has every item made; the items can then be read without looking at
    // itemMade.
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
        // The formatted output may hold several records, and each is written as a line of its own.
        for (const auto& r : o.records) ctx.units.write_record(u, r);
    }
}

}  // namespace core
