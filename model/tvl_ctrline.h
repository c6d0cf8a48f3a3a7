// model/tvl_ctrline.h: one contour segment (a surface line with coordinates), as the contour
// files hold it and as the model, the CAD link and the boards use it. The record lives with the
// contour-file reader (ctrfile/), which the CAD bridge shares.
#pragma once

#include "ctrfile/tvl_ctrfile.h"
