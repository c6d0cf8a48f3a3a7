// Tests of a sketch's scaling and of the conversion of extension geometry and red part-drawing
// lines to canvas values.
#include <gtest/gtest.h>

#include "board/tests/ktm_mini_board.h"

namespace {

using namespace tvl;
using ktmtest::MiniBoard;

ktm::TExtNONESsurfsGeom geom(int kind, std::vector<float> p, int native = 3, int alien = 5)
{
    ktm::TExtNONESsurfsGeom g;
    g.geomKind = kind;
    g.surfIDnative = native;
    g.surfIDalien = alien;
    for (std::size_t i = 0; i < p.size(); ++i) g.paramsSingle[i + 1] = p[i];
    return g;
}

TEST(KtmScale, ScaleIsRefusedOnlyWhenTheModelOverflowsBothWays)
{
    MiniBoard b;  // drawing area 6000 x 4000, model 100 x 50
    b.k->ActiveOperIndex = 2;
    TOperFrame& o = b.op(2);
    TSurfTvlDC* s = b.vsurf(o, 3, 10);
    EXPECT_FALSE(o.ScaleAllSurfsAndDims(100, 100, true));
    EXPECT_FALSE(o.SafetyScaleAllSurfsAndDims(50, true));  // 2 * 50 = 100 pixels per mm
    EXPECT_FLOAT_EQ(o.OperFrameScale, 2);
    ASSERT_TRUE(o.SafetyScaleAllSurfsAndDims(35, false));  // 70: 7000 > 6000 but 3500 < 4000
    EXPECT_FLOAT_EQ(o.OperFrameScale, 70);
    // the drawn end points sit half the trace width (2) inside the segment's box
    EXPECT_EQ(s->P1().X, 10 * 70 + 15 + 1);
    EXPECT_EQ(s->P1().Y, 50 * 70 + 15 + 1);
}

TEST(KtmScale, LockedRescaleShowsTheSketchAgain)
{
    MiniBoard b;
    b.k->ActiveOperIndex = 2;
    b.op(2).VisibleON_OFF(true);
    ASSERT_TRUE(b.op(2).ScaleAllSurfsAndDims(3, 3, true));
    EXPECT_TRUE(b.op(2).Visible);
    b.op(2).VisibleON_OFF(false);
    ASSERT_TRUE(b.op(2).ScaleAllSurfsAndDims(3, 3, false));
    EXPECT_FALSE(b.op(2).Visible);
}

TEST(KtmScale, ExtensionGeometryToCanvasValues)
{
    MiniBoard b;
    TOperFrame& o = b.op(2);
    o.OperFrameScale = 4;
    o.arrExtDrawNONEsurfs = {geom(ktm::CIRCLE_OBJ, {10, 10, 5}), geom(ktm::ARC_OBJ, {10, 10, 5, 30.4f, 89.6f}),
                             geom(ktm::POINT_OBJ, {10, 10, 2}), geom(ktm::RECTANGLE_OBJ, {0, 0, 10, 5, 90}),
                             geom(ktm::LINESEG_OBJ, {0, 0, 10, 5})};
    o.SetExtDrawNONESurfGeomParams(4, {0, 0});
    // pix(x, y) at scale 4: (4x + 15, 200 + 15 - 4y)
    const auto& c = o.arrExtDrawNONEsurfs[0].paramsInt;
    EXPECT_EQ(c[1], 55);
    EXPECT_EQ(c[2], 175);
    EXPECT_EQ(c[3], 20);
    const auto& a = o.arrExtDrawNONEsurfs[1].paramsInt;
    EXPECT_EQ(a[4], 30);
    EXPECT_EQ(a[5], 90);
    o.OperFrameScale = 3;
    o.SetExtDrawNONESurfGeomParams(3, {0, 0});
    const auto& p = o.arrExtDrawNONEsurfs[2].paramsInt;  // centre (45, 135), radius 6
    EXPECT_EQ(p[1], 39);
    EXPECT_EQ(p[2], 129);
    EXPECT_EQ(p[3], 51);
    EXPECT_EQ(p[4], 141);
    EXPECT_EQ(p[5], 6);
    const auto& r = o.arrExtDrawNONEsurfs[3].paramsInt;  // length 10 along +y: second corner up
    EXPECT_EQ(r[3], r[1]);
    EXPECT_EQ(r[4], r[2] - 30);
    const auto& l = o.arrExtDrawNONEsurfs[4].paramsInt;
    EXPECT_EQ(l[3], 45);
    EXPECT_EQ(l[4], 150);
}

TEST(KtmScale, FilletBoxAndEndPoints)
{
    MiniBoard b;
    TOperFrame& o = b.op(2);
    o.OperFrameScale = 1;
    o.arrExtDrawNONEsurfs = {geom(ktm::RADIUSROUND_OBJ, {2, 0, 0, 10, 0, 0, 0, 0, 10})};
    o.SetExtDrawNONESurfGeomParams(1, {0, 0});
    // pix(x, y) at scale 1: (x + 15, 65 - y); box (0,0)-(4,4), ends (0,2) then (2,0)
    const auto& q = o.arrExtDrawNONEsurfs[0].paramsInt;
    EXPECT_EQ((std::vector<int>{q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]}),
              (std::vector<int>{15, 65, 19, 61, 15, 63, 17, 65}));
    EXPECT_TRUE(b.msgs.all.empty());
}

TEST(KtmScale, ParallelFilletLinesStopTheConversion)
{
    MiniBoard b;
    TOperFrame& o = b.op(2);
    auto bad = geom(ktm::RADIUSROUND_OBJ, {2, 0, 0, 10, 0, 0, 5, 10, 5}, 7, 9);
    auto after = geom(ktm::LINESEG_OBJ, {0, 0, 10, 5});
    after.paramsInt[1] = 1234;
    auto axis = geom(ktm::AXISLINE_OBJ, {0, 0, 10, 5});
    axis.paramsInt[1] = 77;
    o.arrExtDrawNONEsurfs = {axis, bad, after};
    o.SetExtDrawNONESurfGeomParams(2, {0, 0});
    ASSERT_EQ(b.msgs.all.size(), 1u);
    EXPECT_EQ(b.msgs.all[0].caption, "«A'TIRVELO-Норлит ВХ»");
    EXPECT_EQ(b.msgs.all[0].text,
              "При обработке радиуса скругления (расширенная геометрия)\rпроизошла ошибка, радиус "
              "сброшен. Сопрягаемые поверхности: 7 и 9");
    EXPECT_EQ(o.arrExtDrawNONEsurfs[2].paramsInt[1], 1234);
    EXPECT_EQ(o.arrExtDrawNONEsurfs[0].paramsInt[1], 77);
}

TEST(KtmScale, RedLinesAtTheSketchScale)
{
    MiniBoard b;
    TExtDrawDETAILlineGeom l;
    l.fpnts = {{10, 0}, {10, 20}};
    b.k->arrExtDrawDETAILlines.push_back(std::move(l));
    b.op(2).OperFrameScale = 3;
    b.op(2).SetExtDrawDETAILlinesGeomParams(3, {0, 0});
    const T2Points& p = b.k->arrExtDrawDETAILlines[0].ipnts;
    EXPECT_EQ(p.p1.X, 45);
    EXPECT_EQ(p.p1.Y, 165);
    EXPECT_EQ(p.p2.Y, 105);
}

}  // namespace
