// The board's copy of a model extension-geometry record (kept apart from the board headers,
// whose contour types share names with the model's).
#include <gtest/gtest.h>

#include "board/tvl_ktm_extgeom.h"
#include "model/tvl_model_extgeom.h"

namespace {

TEST(KtmExtGeomCopy, KindSurfacesParametersPenAndColour)
{
    tvl::TExtNONESsurfsGeom m;
    m.surfIDnative = 12;
    m.surfIDalien = 3;
    m.geomKind = tvl::ARC_OBJ;
    m.penStyle = tvl::TPenStyle::dashDot;
    m.penWidth = 3;
    m.penColor = {0x12, 0x34, 0x56};
    m.paramsSingle[4] = 30.5f;
    m.paramsString[4] = "R5";
    const tvl::ktm::TExtNONESsurfsGeom g = tvl::ktm::FromModelExtGeom(m);
    EXPECT_EQ(g.surfIDnative, 12);
    EXPECT_EQ(g.surfIDalien, 3);
    EXPECT_EQ(g.geomKind, tvl::ktm::ARC_OBJ);
    EXPECT_EQ(g.penStyle, 3);
    EXPECT_EQ(g.penWidth, 3);
    EXPECT_EQ(g.penColor, 0x563412);  // red in the lowest byte
    EXPECT_FLOAT_EQ(g.paramsSingle[4], 30.5f);
    EXPECT_EQ(g.paramsString[4], "R5");
}

}  // namespace
