// cadlink/tnvx_check_detail_topology.h: the part topology check of calculation mode 6: the order
// of the surfaces along each direction in the computed contour against the surface table, the
// self-crossing of the computed contour, and the sign of each drawing dimension.
#pragma once

#include "cadlink/tvl_ctr_dim_files.h"
#include "model/tvl_geom.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tvl::cad {

constexpr int err_Check_Detail_Topology_Files = -2, err_Check_Detail_Topology_Internal = -1,
              err_Check_Detail_Topology_TOPOLOGY = 1, err_Check_Detail_Topology_SelfCross = 2,
              err_Check_Detail_Topology_TooManyDirs = 3, err_Check_Detail_Topology_Failure = -65535;

struct _Topology_ERROR {
    std::string MSG;
    int DIR = 0;
};

/// Shortening of the segments before the crossing test (drawing units): the outer one at each
/// end by 0.1, the inner one by 0.9, so segments that only touch at an end or run along each
/// other do not count as crossing.
constexpr double kOuterShorten = 0.1, kInnerShorten = 0.9;
/// A table coordinate at or below this is missing.
constexpr double kMissingTableCoord = -11110.999;

class TTopologyCheck {
public:
    explicit TTopologyCheck(SurfCoordLookup lookup) : m_lookup(std::move(lookup)) {}
    _Topology_ERROR ERROR_Check_Detail_Topology;

    int Check_Detail_Topology(const std::string& CTR_LTR_FileName, bool use_CONTOUR, bool use_SURF_tbl_coords);
    /// Table row id of the first dimension with a wrong sign, 0 when none, or a negative code.
    /// `warn` shows the sign warning.
    int Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM(const std::string& CTR_LTR_FileName,
                                                         const std::string& DIM_FileName,
                                                         const std::function<void(const std::string&)>& warn = {});
    float GetSURF_ELEVATION(std::int32_t sID, int dir);

private:
    SurfCoordLookup m_lookup;
};

struct TSegmentF {
    TPointF p1, p2;
};
/// Indices (i, j) of two crossing segments, or (-11111, -11111).
std::pair<int, int> CheckSelfCross(const std::vector<TSegmentF>& segs, int count = -1);

}  // namespace tvl::cad
