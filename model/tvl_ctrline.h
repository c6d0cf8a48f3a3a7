// model/tvl_ctrline.h: one contour segment (a surface line with coordinates), as the contour
// files hold it and as the model, the CAD link and the boards use it.
#pragma once

#include <cstdint>

namespace tvl {

/// One contour segment: its surface, direction, contour, type, attributes, owner and axis line,
/// its end points in model units, and the operation and stage values it carries.
struct TCTRline {
    std::int32_t sID = 0, coordDir = 0, sContour_ID = 0, stype = 0, sAttr = 0, sOwnerID = 0, sExtAxeLineID = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t operationID = 0, etap_IT = 0;
    float etap_Zmin = 0;
};

}  // namespace tvl
