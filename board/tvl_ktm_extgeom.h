// board/tvl_ktm_extgeom.h: the board's copy of an extension-geometry record of a surface (a line,
// circle, arc, text, point, rectangle or fillet drawn beside the contour), with the canvas values
// the sketch scaling writes into it. Standalone, so that the one file that converts the model's
// records (tvl_ktm_extgeom_model.cpp) can include the model's header beside it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tvl {
struct TExtNONESsurfsGeom;  // the model's record (model/tvl_model_extgeom.h)
}

namespace tvl::ktm {

constexpr int LINESEG_OBJ = 1, CIRCLE_OBJ = 2, ARC_OBJ = 3, TEXT_OBJ = 4, POINT_OBJ = 5, RECTANGLE_OBJ = 35,
              AXISLINE_OBJ = 48, MIRROR_OBJ = 1001, RADIUSROUND_OBJ = 1002;
constexpr int kMaxExtParams = 12;

/// One extension-geometry record: model values in paramsSingle[1..12], canvas values in
/// paramsInt[1..12] (written by the scaling), text in paramsString[4].
struct TExtNONESsurfsGeom {
    std::int32_t surfIDnative = 0;
    std::int32_t surfIDalien = 0;
    std::int32_t geomKind = 0;
    int penStyle = 0;  ///< 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 clear
    std::int32_t penWidth = 2;
    std::int32_t penColor = 0x808080;  ///< stored colour: red in the lowest byte
    std::array<std::string, kMaxExtParams + 1> paramsString;
    std::array<float, kMaxExtParams + 1> paramsSingle{};
    std::array<std::int32_t, kMaxExtParams + 1> paramsInt{};
};

/// The board's copy of a model record (pen colour from its red, green, blue triple).
TExtNONESsurfsGeom FromModelExtGeom(const tvl::TExtNONESsurfsGeom& rec);

}  // namespace tvl::ktm
