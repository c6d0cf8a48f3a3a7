// chains/dimschain_tvlq_ctr_dim.h: the line writers of the chain's contour and dimension files:
// the fixed-width block header and segment line of a contour file, and the field line
// (("KEY" . value ) ... ) of a dimension file.
#pragma once

#include "chains/dimschain_data.h"

#include <ostream>
#include <string>
#include <vector>

namespace tvl {

/// "%8.2f%17.2f%16d%7d": largest X and Y, operation and number of segment lines.
std::string make_CTR_LTR_ETR_file_operHeader(float MAXpointX, float MAXpointY, std::int32_t operationID,
                                             std::int32_t segSize);
void write_CTR_LTR_ETR_file_operHeader(std::ostream& out, float MAXpointX, float MAXpointY, std::int32_t operationID,
                                       std::int32_t segSize);
/// Seven integers of width 7, x1 in width 13 and y1, x2, y2 in width 17, 4 decimals each.
std::string make_CTR_LTR_ETR_file_SurfLine(const T_SURFline& line);
void write_CTR_LTR_ETR_file_SurfLine(std::ostream& out, const T_SURFline& line);
T_SURFline Make_ONE_SURF_CTR_LINE(std::int32_t sID, std::int32_t coordDir, std::int32_t sContour_ID, std::int32_t stype,
                                  std::int32_t sAttr, float x1, float y1, float x2, float y2);

/// A double quote for the keys whose values are quoted, else empty.
std::string Get_FLD_Quotes(const std::string& key);
/// The field line of the pairs (up to the shorter array).
std::string MakeFLDstringLine(const std::vector<std::string>& keys, const std::vector<std::string>& values);
/// The dimension line of a link, or of the closing link ("@" before its nominal).
std::string Make_ONE_DIMline(std::int32_t dir, const T_DimensionChain& link, float metrix, bool closing);

}  // namespace tvl
