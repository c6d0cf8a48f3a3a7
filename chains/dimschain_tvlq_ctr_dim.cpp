// chains/dimschain_tvlq_ctr_dim.cpp: line writers of the chain's contour and dimension files.
#include "chains/dimschain_tvlq_ctr_dim.h"

#include "servicebase/tvl_format.h"

namespace tvl {

std::string make_CTR_LTR_ETR_file_operHeader(float MAXpointX, float MAXpointY, std::int32_t operationID,
                                             std::int32_t segSize)
{
    return pascalFormat("%8.2f%17.2f%16d%7d",
                        {double(MAXpointX), double(MAXpointY), (long long)operationID, (long long)segSize})
        .text;
}

void write_CTR_LTR_ETR_file_operHeader(std::ostream& out, float MAXpointX, float MAXpointY, std::int32_t operationID,
                                       std::int32_t segSize)
{
    out << make_CTR_LTR_ETR_file_operHeader(MAXpointX, MAXpointY, operationID, segSize) << "\r\n";
}

std::string make_CTR_LTR_ETR_file_SurfLine(const T_SURFline& l)
{
    return pascalFormat("%7d%7d%7d%7d%7d%7d%7d%13.4f%17.4f%17.4f%17.4f",
                        {(long long)l.sID, (long long)l.coordDir, (long long)l.sContour_ID, (long long)l.stype,
                         (long long)l.sAttr, (long long)l.sOwnerID, (long long)l.sExtAxeLineID, double(l.x1),
                         double(l.y1), double(l.x2), double(l.y2)})
        .text;
}

void write_CTR_LTR_ETR_file_SurfLine(std::ostream& out, const T_SURFline& line)
{
    out << make_CTR_LTR_ETR_file_SurfLine(line) << "\r\n";
}

T_SURFline Make_ONE_SURF_CTR_LINE(std::int32_t sID, std::int32_t coordDir, std::int32_t sContour_ID, std::int32_t stype,
                                  std::int32_t sAttr, float x1, float y1, float x2, float y2)
{
    T_SURFline l = Reset_T_SURFline();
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
    for (const char* k : {"DNAME", "BO", "CAD-ID", "NOM", "HO", "DWGNAME", "IT", "ZMIN", "RARZ", "TAG"})
        if (key == k) return "\"";
    return {};
}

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
    const std::string nom = GetFloatStr(float(link.znak) * link.rNOM, 3);
    return MakeFLDstringLine(
        {"NOP", "NR", "KR", "DNAME", "DTYPE", "DIR", "NOM", "BO", "HO", "ZNAK", "METRIX", "TAG"},
        {"-1000", std::to_string(link.dimNR), std::to_string(link.dimKR), link.dimName, std::to_string(link.dimType),
         std::to_string(dir), closing ? "@" + nom : nom, GetFloatStr(link.rBO, 3), GetFloatStr(link.rHO, 3),
         std::to_string(link.znak), GetFloatStr(metrix, 3), link.dimName});
}

}  // namespace tvl
