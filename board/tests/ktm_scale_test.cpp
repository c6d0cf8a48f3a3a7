// Tests of a sketch's scaling and of the conversion of extension geometry and red part-drawing
// lines to canvas values.
#include <gtest/gtest.h>

#include "board/tests/ktm_mini_board.h"
#include "board/tvl_ktm_labels.h"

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

// --- labels kept off each other -----------------------------------------------------------------------

struct PlaceCase {
    const char* name;
    std::vector<TLabelChoices> labels;
    std::vector<int> chosen;
};

TLabelRect box(int l, int t, int w = 20, int h = 10) { return {l, t, w, h}; }

const PlaceCase kPlaceCases[] = {
    {"free_labels_keep_their_own_places", {{{box(0, 0), box(100, 0)}}, {{box(50, 0), box(100, 0)}}}, {0, 0}},
    {"a_covering_label_takes_its_first_free_place",
     {{{box(0, 0), box(0, 40)}}, {{box(5, 0), box(5, 5), box(40, 0), box(80, 0)}}},
     {0, 2}},
    {"a_label_of_the_engineer_stays_and_the_other_moves", {{{box(0, 0), box(0, 40)}}, {{box(5, 0)}, true}}, {1, 0}},
    // No free place: the one covered least (5 of 200 pixels rather than 100).
    {"no_free_place_the_least_covered", {{{box(0, 0)}, true}, {{box(10, 0), box(0, 9)}}}, {0, 1}},
    // The view is 200 x 100: a place partly off it loses to one on it, however far.
    {"a_place_on_the_view_wins", {{{box(0, 0)}, true}, {{box(5, 0), box(190, 0), box(150, 80)}}}, {0, 2}},
    // The first label was placed before the second could move: the retry moves it off.
    {"a_crowded_label_is_moved_once_more", {{{box(0, 0), box(0, 30)}}, {{box(0, 0), box(0, 0)}}}, {1, 0}},
};

class ChooseLabelPlacesCase : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ChooseLabelPlacesCase, Picks)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(ChooseLabelPlaces(c.labels, {0, 0, 200, 100}, {0, 0, 6000, 4000}), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(KtmLabels, ChooseLabelPlacesCase, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// The shown number and text labels of a sketch.
std::vector<const TTvlLabel*> shownLabels(const TOperFrame& o)
{
    std::vector<const TTvlLabel*> r;
    for (const auto& s : o.TvlSurfsDC)
        if (s->ID && s->ID->visible) r.push_back(s->ID.get());
    for (const auto& d : o.TvlDimsDC)
        if (d->ID && d->ID->visible) r.push_back(d->ID.get());
    return r;
}

int overlappingPairs(const std::vector<const TTvlLabel*>& l)
{
    int n = 0;
    for (std::size_t a = 0; a < l.size(); ++a)
        for (std::size_t b = a + 1; b < l.size(); ++b)
            n += LabelOverlapArea({l[a]->left, l[a]->top, l[a]->width, l[a]->height},
                                  {l[b]->left, l[b]->top, l[b]->width, l[b]->height}) > 0;
    return n;
}

bool touchesBox(const TTvlLabel& a, int l, int t, int w, int h, int m)
{
    return a.left - m <= l + w && l <= a.left + a.width + m && a.top - m <= t + h && t <= a.top + a.height + m;
}

/// A stepped end of a shaft drawn small: three faces 4 mm apart, two short cylinders and three
/// lengths whose texts all start by the middle of their lines, one above the other.
struct CrowdedSketch : ::testing::Test {
    MiniBoard b;
    TOperFrame& o = b.op(2);
    void SetUp() override
    {
        b.k->ActiveOperIndex = 2;
        TSurfTvlDC* f1 = b.vsurf(o, 1, 10, 0, 12);
        TSurfTvlDC* f2 = b.vsurf(o, 2, 14, 0, 14);
        TSurfTvlDC* f3 = b.vsurf(o, 3, 18, 0, 16);
        o.AddSurf({{10, 12}, {14, 12}}, 1, 7, 2, "11", kNoLabelText, "h", "e");
        o.AddSurf({{14, 14}, {18, 14}}, 1, 7, 2, "12", kNoLabelText, "h", "e");
        o.AddDim("A1", "h", "1", "t", f1, f2, 22, 3, 0, 0);
        o.AddDim("A2", "h", "2", "t", f2, f3, 34, 3, 0, 0);
        o.AddDim("A3", "h", "3", "t", f1, f3, 46, 3, 0, 0);
        o.VisibleON_OFF(true);
        for (auto& s : o.TvlSurfsDC) s->VisibleID_ON_OFF(true);
    }
};

TEST_F(CrowdedSketch, LabelsKeepOffEachOtherByTheirOwnLinesAtEveryScale)
{
    // As placed by their own rule the labels cover each other: the fixture is crowded.
    ASSERT_GT(overlappingPairs(shownLabels(o)), 0);
    const TDimGeom before = o.TvlDimsDC[0]->DimGeomSet;
    for (const float f : {1.0f, 1.5f, 0.8f}) {
        ASSERT_TRUE(o.SafetyScaleAllSurfsAndDims(f, true));
        EXPECT_EQ(overlappingPairs(shownLabels(o)), 0) << "at " << o.OperFrameScale << " px/mm";
        // Nor does a label cover a sequence number in its circle.
        for (const TTvlLabel* l : shownLabels(o))
            for (const auto& d : o.TvlDimsDC)
                EXPECT_EQ(LabelOverlapArea({l->left, l->top, l->width, l->height},
                                           {d->TMAR->left, d->TMAR->top, d->TMAR->width, d->TMAR->height}),
                          0)
                    << l->text << " covers the circle of " << d->ID->text;
        for (const auto& s : o.TvlSurfsDC)
            EXPECT_TRUE(touchesBox(*s->ID, s->Left, s->Top, s->Width, s->Height, 1)) << s->ID->text;
        // A text stays by its main line: within a text line of it.
        const int line = b.k->dc.metrics().textHeight("@", b.k->settings.scrollBoxFontHeight);
        for (const auto& d : o.TvlDimsDC) {
            const TPoint p1 = d->P1(), p2 = d->P2();
            EXPECT_TRUE(touchesBox(*d->ID, std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::abs(p2.X - p1.X),
                                   std::abs(p2.Y - p1.Y), line + 2))
                << d->ID->text;
        }
    }
    // Only the boxes moved: what the tables take from a dimension is its own.
    ASSERT_TRUE(o.SafetyScaleAllSurfsAndDims(1.0f / 1.2f, true));
    EXPECT_FLOAT_EQ(o.TvlDimsDC[0]->DimGeomSet.Metrix, before.Metrix);
    EXPECT_FLOAT_EQ(o.TvlDimsDC[0]->DimGeomSet.DimTextX, before.DimTextX);
    EXPECT_FLOAT_EQ(o.TvlDimsDC[0]->DimGeomSet.DimTextY, before.DimTextY);
}

TEST_F(CrowdedSketch, TheEngineersPlaceStaysAndTheOthersKeepClearOfIt)
{
    // A long surface below the others, its number clear of them.
    o.AddSurf({{0, -10}, {90, -10}}, 1, 7, 2, "20", kNoLabelText, "h", "e");
    o.TvlSurfsDC.back()->VisibleID_ON_OFF(true);
    ASSERT_TRUE(o.SafetyScaleAllSurfsAndDims(1.0f, true));
    TDimTvlDC& d = *o.TvlDimsDC[1];
    const TTvlLabel& s = *o.TvlSurfsDC.back()->ID;
    // Ctrl-drag the text of A2 onto the number of surface 20.
    d.ID->left = s.left;
    d.ID->top = s.top;
    d.MouseUpIDdim(d.ID.get(), TMouseButton::left, ssCtrl, 0, 0);
    const int left = d.ID->left, top = d.ID->top;
    ASSERT_TRUE(o.SafetyScaleAllSurfsAndDims(1.0f, true));
    EXPECT_EQ(d.ID->left, left);
    EXPECT_EQ(d.ID->top, top);
    EXPECT_EQ(overlappingPairs(shownLabels(o)), 0);
}

TEST(KtmLabels, NumbersOfRedLinesKeepOffEachOtherAlongTheirLines)
{
    MiniBoard b;
    TKTMFrame& k = *b.k;
    k.ActiveOperIndex = 2;
    TOperFrame& o = b.op(2);
    // Two surfaces of the part drawing 1 mm apart that operation 10 has not made: their numbers
    // are centred on their lines, one over the other.
    for (const auto& [n, y] : {std::pair{5, 20.0f}, std::pair{6, 21.0f}}) {
        TExtDrawDETAILlineGeom l;
        l.fpnts = {{10, y}, {40, y}};
        l.id = n;
        l.sid = std::to_string(n);
        l.idED = std::make_unique<TTvlLabel>();
        l.idED->tag = -100;
        l.idED->text = l.sid;
        l.idED->fontHeight = 16;
        l.idED->fitToText(k.dc.metrics());
        k.arrExtDrawDETAILlines.push_back(std::move(l));
    }
    k.ptrExtDrawDETAILlines = &k.arrExtDrawDETAILlines;
    o.SetExtDrawDETAILlinesGeomParams(o.OperFrameScale, o.ScaledGlobalOffset());
    o.VisibleON_OFF(true);
    k._FrameControlPaint_RED_DETAIL_LINES(nullptr);
    const TTvlLabel& a = *k.arrExtDrawDETAILlines[0].idED;
    const TTvlLabel& c = *k.arrExtDrawDETAILlines[1].idED;
    ASSERT_TRUE(a.visible && c.visible);
    EXPECT_EQ(LabelOverlapArea({a.left, a.top, a.width, a.height}, {c.left, c.top, c.width, c.height}), 0);
    for (const auto& l : k.arrExtDrawDETAILlines) {
        const T2Points& p = l.ipnts;
        EXPECT_TRUE(touchesBox(*l.idED, std::min(p.p1.X, p.p2.X), std::min(p.p1.Y, p.p2.Y), std::abs(p.p2.X - p.p1.X),
                               std::abs(p.p2.Y - p.p1.Y), 1))
            << l.sid;
    }
}

}  // namespace
