// chains/dimschain_tvlq_ctr_dim.cpp: the chain's contour lines and its dimension-file lines.
#include "chains/dimschain_tvlq_ctr_dim.h"

#include "servicebase/tvl_format.h"

namespace tvl {

TCTRline Make_ONE_SURF_CTR_LINE(std::int32_t sID, std::int32_t coordDir, std::int32_t sContour_ID, std::int32_t stype,
                                std::int32_t sAttr, float x1, float y1, float x2, float y2)
{
    TCTRline l;
    // Both fields take the "none" marker, which shows up as -11111 in the written contour line.
    l.sOwnerID = l.sExtAxeLineID = kNoValue;
    l.sID = sID;
    l.coordDir = coordDir;
    l.sContour_ID = sContour_ID;
    l.stype = stype;
    l.sAttr = sAttr;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    return l;
}

std::string Get_FLD_Quotes(const std::string& key)
{
    // NOM, BO and HO are quoted although they hold numbers, because a nominal may carry the "@"
    // mark; NR, KR, DIR, ZNAK and METRIX stay bare.
    for (const char* k : {"DNAME", "BO", "CAD-ID", "NOM", "HO", "DWGNAME", "IT", "ZMIN", "RARZ", "TAG"})
        if (key == k) return "\"";
    return {};
}

// Pairs are joined by index, giving for example (("NR" . 1 )("NOM" . "50.000" )).
std::string MakeFLDstringLine(const std::vector<std::string>& keys, const std::vector<std::string>& values)
{
    std::string s = "(";
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) {
        const std::string q = Get_FLD_Quotes(keys[i]);
        s += "(\"" + keys[i] + "\" . " + q + values[i] + q + " )";
    }
    return s + ")";
}

std::string Make_ONE_DIMline(std::int32_t dir, const T_DimensionChain& link, float metrix, bool closing)
{
    // The sign is kept apart from the nominal in a link, so it is multiplied back here: 20 with
    // znak -1 gives "-20.000".
    const std::string nom = GetFloatStr(float(link.znak) * link.rNOM, 3);
    // The two lists must stay in step, as a value is tied to its key by position alone. TAG
    // receives the link's name, not its dimTAG.
    return MakeFLDstringLine(
        {"NOP", "NR", "KR", "DNAME", "DTYPE", "DIR", "NOM", "BO", "HO", "ZNAK", "METRIX", "TAG"},
        {"-1000", std::to_string(link.dimNR), std::to_string(link.dimKR), link.dimName, std::to_string(link.dimType),
         std::to_string(dir), closing ? "@" + nom : nom, GetFloatStr(link.rBO, 3), GetFloatStr(link.rHO, 3),
         std::to_string(link.znak), GetFloatStr(metrix, 3), link.dimName});
}

}  // namespace tvl
