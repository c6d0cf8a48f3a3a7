// board/tvl_ktm_extgeom_model.cpp: the board's copy of the model's extension-geometry record.
#include "board/tvl_ktm_extgeom.h"
#include "model/tvl_model_extgeom.h"

namespace tvl::ktm {

// Copies a model record field by field into the board's own type, so that the board code does not
// need the model's header.
TExtNONESsurfsGeom FromModelExtGeom(const tvl::TExtNONESsurfsGeom& rec)
{
    TExtNONESsurfsGeom g;
    g.surfIDnative = rec.surfIDnative;
    g.surfIDalien = rec.surfIDalien;
    g.geomKind = rec.geomKind;
    g.penStyle = int(rec.penStyle);
    g.penWidth = rec.penWidth;
    // Red goes into the lowest byte and each part is cut to 8 bits: 1, 2, 3 give 0x030201.
    g.penColor = (rec.penColor.r & 0xFF) | ((rec.penColor.g & 0xFF) << 8) | ((rec.penColor.b & 0xFF) << 16);
    g.paramsString = rec.paramsString;
    g.paramsSingle = rec.paramsSingle;
    g.paramsInt = rec.paramsInt;
    return g;
}

}  // namespace tvl::ktm
