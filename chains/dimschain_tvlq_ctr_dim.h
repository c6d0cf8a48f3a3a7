// chains/dimschain_tvlq_ctr_dim.h: the lines of the chain's contour and dimension files: its
// surfaces as contour segment lines (written by the shared contour-file writer of ctrfile/), and
// the field line (("KEY" . value ) ... ) of a dimension file.
#pragma once

#include "chains/dimschain_data.h"
#include "ctrfile/tvl_ctrfile.h"

#include <string>
#include <vector>

namespace tvl {

/// A segment line of the chain's contour file (no owner, no axis line: kNoValue); the shared
/// writer of ctrfile/ gives its fixed-width form.
TCTRline Make_ONE_SURF_CTR_LINE(std::int32_t sID, std::int32_t coordDir, std::int32_t sContour_ID, std::int32_t stype,
                                std::int32_t sAttr, float x1, float y1, float x2, float y2);

/// A double quote for the keys whose values are quoted, else empty.
std::string Get_FLD_Quotes(const std::string& key);
/// The field line of the pairs (up to the shorter array).
std::string MakeFLDstringLine(const std::vector<std::string>& keys, const std::vector<std::string>& values);
/// The dimension line of a link, or of the closing link ("@" before its nominal).
std::string Make_ONE_DIMline(std::int32_t dir, const T_DimensionChain& link, float metrix, bool closing);

}  // namespace tvl
