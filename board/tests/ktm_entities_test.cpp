// Tests of the board's drawing primitives, its surface and dimension entities and the operation
// sketch, on a small hand-made board whose mapping is known: model (x, y) is canvas
// (2x + 15, 115 - 2y).
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <cmath>

#include "board/tests/ktm_mini_board.h"
#include "testsupport/tvl_qt_app.h"

namespace {

using namespace tvl;
using ktmtest::MiniBoard;

// Checks the board's parts one by one, from the coordinate mapping and the line entity up to
// surfaces, dimensions and the whole sketch. The tests work on a MiniBoard, whose fixed scale of 2
// lets pixel results be worked out by hand, or on a DimBoard, which adds two surfaces and a
// dimension to it. Mouse handling is driven by calling the press, move and release methods in that
// order, because a release turns the label's place back into model coordinates. Most values set by
// hand are followed by an explicit update call, since placing a label is a separate step from
// changing its data.
constexpr double kPi = 3.14159265358979323846;

// --- mapping and line entities ----------------------------------------------------------------------
TEST(KtmPrimitives, MappingFlipsYAddsTheMarginAndGoesBack)
{
    MiniBoard b;
    const TPoint c = b.k->dc._GetTvlDCpointFromRealModel({10, 20}, 2);
    EXPECT_EQ(c.X, 35);
    EXPECT_EQ(c.Y, 75);
    // Canvas points are whole pixels, so the way back can be off by up to a pixel, which at scale
    // 3.7 is 1 / 3.7 of a model unit. The tolerance is therefore the best the mapping can promise.
    for (TPointF p : {TPointF{0, 0}, TPointF{12.3f, 45.6f}, TPointF{99.9f, 0.1f}}) {
        const TPointF back = b.k->dc._GetRealModelPointFromTvlDC(b.k->dc._GetTvlDCpointFromRealModel(p, 3.7f), 3.7f);
        EXPECT_NEAR(back.x, p.x, 1 / 3.7);
        EXPECT_NEAR(back.y, p.y, 1 / 3.7);
    }
}

TEST(KtmPrimitives, SegmentBoxLocalPointsAndTraceWidth)
{
    MiniBoard b;
    TTvlPixelCoordLineEntity e(b.k->dc, _surfTrace);
    // The origin is the smaller value in each direction, here (10, 20). Local points are taken
    // from it plus half the line width, 3: (10, 50) becomes (0 + 3, 30 + 3) = (3, 33), so the
    // thick line is not cut off at the edge of its box.
    e.SetGeomParams({{10, 50}, {40, 20}}, {0, 0}, 6);
    EXPECT_EQ(e.X0, 10);
    EXPECT_EQ(e.Y0, 20);
    EXPECT_EQ(e.Arr2Points.p1.X, 3);
    EXPECT_EQ(e.Arr2Points.p1.Y, 33);
    EXPECT_EQ(e.Arr2Points.p2.X, 33);
    EXPECT_EQ(e.Arr2Points.p2.Y, 3);
    EXPECT_EQ(e.Left, 10);
    EXPECT_EQ(e.Top, 20);
    EXPECT_EQ(e.Width, 52);
    EXPECT_EQ(e.Height, 48);

    TTvlPixelCoordLineEntity fresh(b.k->dc, _surfTrace), four(b.k->dc, _surfTrace);
    // A negative width is a default, not an order: an entity that has no width yet takes its
    // absolute value, 6, while one already set to 4 keeps 4.
    fresh.SetGeomParams({{0, 0}, {5, 5}}, {0, 0}, -6);
    EXPECT_EQ(fresh.LineTraceWide, 6);
    four.SetGeomParams({{0, 0}, {5, 5}}, {0, 0}, 4);
    four.SetGeomParams({{0, 0}, {5, 5}}, {0, 0}, -6);
    EXPECT_EQ(four.LineTraceWide, 4);
}

TEST(KtmPrimitives, ArrowSitsOnTheSecondPointWithBarbsBehindIt)
{
    MiniBoard b;
    TTvlPixelCoordLineEntity e(b.k->dc, _dimMainLineWithArrow);
    ASSERT_TRUE(e.ArrowShape);
    e.SetGeomParams({{100, 200}, {300, 200}}, {0, 0}, 2);
    const TArrow& a = *e.ArrowShape;
    // The arrow's points are relative to its own box, so Left and Top have to be added before they
    // can be compared with the line's end.
    const TPoint tip{a.Left + a.aend.X, a.Top + a.aend.Y};
    EXPECT_EQ(tip.X, e.P2().X);
    EXPECT_EQ(tip.Y, e.P2().Y);
    for (TPoint barb : {a.aleft, a.aright}) {
        const double dx = a.Left + barb.X - tip.X, dy = a.Top + barb.Y - tip.Y;
        // The line runs towards +x, so barbs lying behind the tip have a negative dx. They are
        // about 10 pixels long and 18 degrees off the line; the tolerances allow for rounding to
        // whole pixels.
        EXPECT_LT(dx, 0);
        EXPECT_NEAR(std::hypot(dx, dy), 10, 0.8);
        EXPECT_NEAR(std::fabs(std::atan2(dy, -dx)) * 180 / kPi, 18, 3);
    }
    e.VisibleON_OFF(true);
    TRecordingBoardCanvas c;
    a.Paint(c);
    ASSERT_EQ(c.of("polygon").size(), 1u);
    EXPECT_EQ(c.of("polygon")[0].brush.color, b.k->dc.CG(_dimArrow));
    // clNone asks for the arrow colour of the board's colour set instead of a colour of its own.
    EXPECT_EQ(MakeArrowShape(b.k->dc, 10, clNone)->BrushColor, b.k->dc.CG(_dimArrow));
}

TEST(KtmPrimitives, LabelsFollowTheirTexts)
{
    MiniBoard b;
    // kNoLabelText means that no label object is created, so ID is null and has to be tested
    // before use. _NOT_SHOW_ID_ does create one but keeps it hidden, even when the entity is
    // switched on.
    TTvlRealCoordLineEntity none(b.k->dc, _surfTrace, kNoLabelText, kNoLabelText);
    EXPECT_FALSE(none.ID);
    none.VisibleON_OFF(true);
    EXPECT_FALSE(none.Visible);

    TTvlRealCoordLineEntity hidden(b.k->dc, _surfTrace, _NOT_SHOW_ID_, "7");
    ASSERT_TRUE(hidden.ID && hidden.TMAR);
    hidden.VisibleON_OFF(true);
    EXPECT_FALSE(hidden.ID->visible);
    EXPECT_FALSE(hidden.TMAR->visible);  // a TMAR label is shown only when asked for
    EXPECT_EQ(hidden.ID->tag, _ID_);
    EXPECT_EQ(hidden.TMAR->tag, _TMAR_);
}

TEST(KtmPrimitives, CtrlDragMovesTheLabelAndTheHookTakesOtherPresses)
{
    MiniBoard b;
    TTvlRealCoordLineEntity e(b.k->dc, _surfTrace, "5", kNoLabelText);
    e.ID->setBounds(100, 50, 16, 12);
    // Without Ctrl a press on the label starts no drag.
    e.MouseDown(e.ID.get(), TMouseButton::left, 0, 3, 3);
    EXPECT_FALSE(b.k->dc.MouseDrag);
    e.MouseDown(e.ID.get(), TMouseButton::left, ssCtrl, 3, 3);
    EXPECT_TRUE(b.k->dc.MouseDrag);
    EXPECT_FALSE(e.Ctrl_Shift);
    // The shift is the pointer's travel since the press: from (3, 3) to (13, -7) is +10 and -10,
    // which takes the label from (100, 50) to (110, 40). Start_ED_X keeps the place at the press,
    // 100.
    e.MouseMove(e.ID.get(), ssCtrl, 13, -7);
    EXPECT_EQ(e.ID->left, 110);
    EXPECT_EQ(e.ID->top, 40);
    EXPECT_EQ(e.Start_ED_X, 100);
    e.MouseUp(e.ID.get(), TMouseButton::left, ssCtrl, 0, 0);
    EXPECT_FALSE(b.k->dc.MouseDrag);
    e.MouseDown(e.ID.get(), TMouseButton::left, ssCtrl | ssShift, 0, 0);
    EXPECT_TRUE(e.Ctrl_Shift);

    // A Ctrl press without a label goes to the window: the start of a new surface line.
    e.MouseDown(nullptr, TMouseButton::left, ssCtrl, 40, 40);
    EXPECT_EQ(b.host.offLabelPresses, std::vector<TShiftState>{ssCtrl});
    EXPECT_FALSE(b.k->dc.MouseDrag);
}

// --- surface entity -------------------------------------------------------------------------------------
struct StyleCase {
    const char* name;
    // The surface attribute bits and the surface type, which together select the style.
    int attr, type;
    TPenStyle pen;
    TWinColor color;  ///< -1: the colour set's entry of `kind`
    int kind;
    TBrushStyle hatch;
    // Compared with both the pen's width and the entity's own line width, so the two have to
    // agree.
    int width;
};

class KtmSurfStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(KtmSurfStyle, AttributeBitsAndTypeGiveThePen)
{
    const StyleCase& c = GetParam();
    MiniBoard b;
    // The surface goes through AddSurf and not straight into a constructor, so the style is
    // checked as a surface on a real sketch gets it.
    b.op(2).AddSurf({{0, 0}, {10, 0}}, c.attr, c.type, 1, "3", kNoLabelText, "", "");
    TSurfTvlDC& s = *b.op(2).TvlSurfsDC.back();
    EXPECT_EQ(s.CanvasPen().style, c.pen);
    EXPECT_EQ(s.CanvasPen().color, c.color >= 0 ? c.color : b.k->dc.CG(c.kind));
    EXPECT_EQ(s.CanvasPen().width, c.width);
    EXPECT_EQ(s.CanvasBrush().style, c.hatch);
    EXPECT_EQ(s.LineTraceWide, c.width);
}

// The rows show which bit wins. Heat treatment (1024) and coating (2048) recolour a machined
// surface, but the cone side bit (256) overrides machining altogether and brings back the thin
// dash-dotted line. The axis is recognised by type 4 with no bits set. Colours hold blue in the
// high byte, so 0x0000FF is red.
INSTANTIATE_TEST_SUITE_P(
    Rows, KtmSurfStyle,
    ::testing::Values(
        StyleCase{"MachinedHeatTreatedIsRed", 1 + 8 + 16 + 1024, 7, TPenStyle::solid, 0x0000FF, 0, TBrushStyle::solid,
                  6},
        StyleCase{"MachinedCoatedIsGreen", 1 + 8 + 16 + 2048, 7, TPenStyle::solid, 0x008000, 0, TBrushStyle::solid, 6},
        StyleCase{"Machined", 1 + 8 + 16, 7, TPenStyle::solid, -1, _selectedSurftrace, TBrushStyle::solid, 6},
        StyleCase{"MachinedConeSideIsHatched", 1 + 8 + 16 + 256, 7, TPenStyle::dashDot, -1, _plainLine,
                  TBrushStyle::diagcross, 2},
        StyleCase{"Axis", 0, 4, TPenStyle::dashDot, -1, _plainLine, TBrushStyle::fdiagonal, 2},
        StyleCase{"ConeDiagonal", 1 + 512, 7, TPenStyle::solid, -1, _coneDiag, TBrushStyle::solid, 2},
        StyleCase{"PlainSurface", 1, 7, TPenStyle::solid, -1, _surfTrace, TBrushStyle::solid, 2}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(KtmSurf, DefaultLabelPlaceHasItsLowerRightCornerAtTheBoxCentre)
{
    MiniBoard b;
    TSurfTvlDC s(&b.op(2), _surfTrace, "3", kNoLabelText);
    s.SetBounds(100, 100, 40, 20);
    s.ID->width = 16;
    s.ID->height = 12;
    // The box from (100, 100), 40 by 20, has its centre at (120, 110). Taking off the label's 16
    // by 12 gives 104 and 98.
    s.UpDateIDpoint();
    EXPECT_EQ(s.ID->left, 104);
    EXPECT_EQ(s.ID->top, 98);
}

TEST(KtmSurf, CtrlDroppedLabelKeepsItsModelPlaceThroughRescales)
{
    MiniBoard b;
    TSurfTvlDC* s = b.vsurf(b.op(2), 3, 10);
    TTvlLabel* id = s->ID.get();
    s->LabelMouseDown(id, TMouseButton::left, ssCtrl, 0, 0);
    s->MouseMove(id, ssCtrl, 40, 20);
    s->LabelMouseUp(id, TMouseButton::left, ssCtrl, 40, 20);
    // The release with Ctrl still held stores the dropped place in model units. That is what lets
    // it survive a change of scale: pixels would be wrong afterwards, while the model point is
    // simply mapped again.
    const TPointF stored = s->IDuserRealPoint;
    // The active index is set to this sketch before it is rescaled and its labels are compared.
    b.k->ActiveOperIndex = 2;
    ASSERT_TRUE(b.op(2).SafetyScaleAllSurfsAndDims(1.5f, false));
    EXPECT_FLOAT_EQ(s->IDuserRealPoint.x, stored.x);
    const TPoint c = b.k->dc._GetTvlDCpointFromRealModel(stored, b.op(2).OperFrameScale);
    EXPECT_EQ(id->left, c.X);
    EXPECT_EQ(id->top, c.Y);

    // Released after Ctrl was let go: the place is not stored, the next placement puts it back.
    const int left = id->left;
    s->LabelMouseDown(id, TMouseButton::left, ssCtrl, 0, 0);
    s->MouseMove(id, ssCtrl, 30, 0);
    s->LabelMouseUp(id, TMouseButton::left, 0, 30, 0);
    s->UpDateIDpoint();
    EXPECT_EQ(id->left, left);
}

TEST(KtmSurf, HiddenSurfacePaintsNothingAndHidesItsLabel)
{
    MiniBoard b;
    b.op(2).AddSurf({{0, 0}, {10, 0}}, 16384 + 1, 7, 1, "-3", kNoLabelText, "", "");
    TSurfTvlDC& s = *b.op(2).TvlSurfsDC.back();
    // Switched on by hand first, so that the final check proves the painting itself hides the
    // label.
    s.ID->visible = true;
    TRecordingBoardCanvas c;
    s.EntityPaint(c);
    EXPECT_TRUE(c.items.empty());
    EXPECT_FALSE(s.ID->visible);
}

TEST(KtmSurf, RenameChecksTheNumberAndTheSketchList)
{
    MiniBoard b;
    TSurfTvlDC* s = b.vsurf(b.op(2), 3, 10);
    // Renaming to the number it already has succeeds without a message.
    EXPECT_TRUE(s->Check_and_if_need_RenameSurf(3));
    EXPECT_TRUE(b.msgs.all.empty());
    EXPECT_FALSE(s->Check_and_if_need_RenameSurf(5000));
    ASSERT_EQ(b.msgs.all.size(), 1u);
    EXPECT_EQ(b.msgs.all[0].text, "Номер поверхности 5000 вне допустимого диапазона 1..4199.");
    EXPECT_EQ(s->SurfNativeID, 3);
    // A successful rename has to change the sketch's number list along with the surface, since the
    // two lists run in parallel. The loose surface below belongs to no list, so its rename is
    // refused.
    EXPECT_TRUE(s->Check_and_if_need_RenameSurf(8));
    EXPECT_EQ(b.op(2).TvlSurfsArr.back(), 8);
    TSurfTvlDC loose(&b.op(2), _surfTrace, "44", kNoLabelText);
    EXPECT_FALSE(loose.Check_and_if_need_RenameSurf(45));
}

TEST(KtmSurf, StageValuesFallBackToTheTemplate)
{
    struct Stages : TKTMNoStages {
        int GetETT_TEMPLATE_IT(int) override { return 9; }
        float GetETT_TEMPLATE_Zmin(int) override { return 0.3f; }
    } stages;
    MiniBoard b;
    // Copies the ports of the mini board, so messages and window calls still arrive there, and
    // replaces the stage port alone. The port is a plain pointer to stages, which is declared
    // first and so outlives the frame.
    TKTMPorts p = b.k->ports;
    p.stages = &stages;
    TKTMFrame k(b.k->settings, p, 6000, 4000, TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW);
    k.OperFramesList.push_back(std::make_unique<TOperFrame>(&k, "2", 6000, 4000));
    TSurfTvlDC s(k.OperFramesList[0].get(), _surfTrace, "3", kNoLabelText);
    int it = 0;
    float zm = 0;
    s.GetEtaps_IT_Zmin_Params(it, zm);
    EXPECT_EQ(it, 1);
    EXPECT_FLOAT_EQ(zm, 0.0001f);
    // -10000 marks a value as not given; reading it then asks the stage port for the template's
    // grade and allowance. The starting values 1 and 0.0001 count as given and are returned as
    // they are.
    s.SetEtaps_IT_Zmin_Params(-10000, -10000);
    s.GetEtaps_IT_Zmin_Params(it, zm);
    EXPECT_EQ(it, 9);
    EXPECT_FLOAT_EQ(zm, 0.3f);
}

// --- dimension entity -------------------------------------------------------------------------------------
struct DimBoard : MiniBoard {
    // Operation 2 is the default because the sketches at 0 and 1 get no TMAR label, which several
    // of these tests need.
    explicit DimBoard(int type = 3, int oper = 2)
    {
        o = &op(oper);
        nr = vsurf(*o, 1, 0);
        kr = vsurf(*o, 3, 30);
        o->AddDim("L1", "hint", "1", "tmar", nr, kr, 4.0f, type, 0, 0);
        d = o->TvlDimsDC.back().get();
    }
    TOperFrame* o;
    // Borrowed pointers: the surfaces and the dimension belong to the sketch, so removing one
    // there leaves the pointer here unusable.
    TSurfTvlDC *nr, *kr;
    TDimTvlDC* d;
};

TEST(KtmDim, LabelAtTheTextPointAndCircleOneDiagonalBeyondTheArrow)
{
    DimBoard b;
    const TDimTvlDC& d = *b.d;
    const TPoint t = b.k->dc._GetTvlDCpointFromRealModel(d.DimGeomSet.TextPoint, 2);
    EXPECT_EQ(d.ID->left, t.X);
    EXPECT_EQ(d.ID->top, t.Y);
    ASSERT_TRUE(d.TMAR);
    // The distance is the diagonal of a rectangle made of the label's width and the circle's
    // radius, so a wider number pushes the circle further out.
    const double diag = std::hypot(d.TMAR->width, b.k->TMARsCircleRadius);
    const TPoint end = d.P2();
    EXPECT_NEAR(std::hypot(d.TMARcanvasPoint.X - end.X, d.TMARcanvasPoint.Y - end.Y), diag, 2.5);
    // the circle lies on the extension of the main line, beyond the arrow
    EXPECT_NEAR(d.TMARcanvasPoint.Y, end.Y, 1);
    EXPECT_GT(d.TMARcanvasPoint.X, end.X);
    // One entry from the sketch's creation and one for this dimension, whose own leader is entry 0
    // and runs from the arrow end to the circle.
    ASSERT_EQ(b.o->arrExtDrawTMARlines.size(), 2u);
    EXPECT_EQ(b.o->arrExtDrawTMARlines[0].p1.X, end.X);
    EXPECT_EQ(b.o->arrExtDrawTMARlines[0].p2.X, d.TMARcanvasPoint.X);
}

TEST(KtmDim, DiameterCircleSitsOnTheLineFromItsStartInDiameterMode)
{
    for (bool mode : {true, false}) {
        DimBoard b(d_D);
        b.k->dc.colors.DrawTMARdiamDimsMode = mode;
        // The mode is changed after the dimension was placed, so the stored circle place is
        // dropped and then worked out again; with a user's place still set, the mode would not
        // decide the position.
        b.d->SetTMARuserPointToNULL();
        b.d->UpDateTMARpoint();
        const TPoint start = b.d->P1(), end = b.d->P2();
        const int x = b.d->TMARcanvasPoint.X;
        if (mode) {
            EXPECT_GT(x, start.X);
            EXPECT_LT(x, end.X);
        } else {
            EXPECT_GT(x, end.X);
        }
        // In both modes the leader of a diameter starts at the line's first point, unlike that of
        // the linear dimension above, which starts at the arrow end.
        EXPECT_EQ(b.o->arrExtDrawTMARlines[0].p1.X, start.X) << mode;
    }
}

TEST(KtmDim, CtrlShiftDragAlongTheSurfaceChangesTheMetric)
{
    DimBoard b;
    TDimTvlDC& d = *b.d;
    const float before = d.DimGeomSet.Metrix;
    TTvlLabel* id = d.ID.get();
    // Ctrl with Shift moves the dimension line and not just its text. The surfaces stand upright
    // at x = 0 and x = 30, so vertical travel counts in full and horizontal travel does not count.
    d.LabelMouseDown(id, TMouseButton::left, ssCtrl | ssShift, 0, 0);
    d.MouseMove(id, ssCtrl | ssShift, 0, -10);  // 10 pixels up: 5 mm along the surfaces
    d.LabelMouseUp(id, TMouseButton::left, ssCtrl | ssShift, 0, -10);
    EXPECT_NEAR(d.DimGeomSet.Metrix, before + 5, 0.01);
    EXPECT_NEAR(d.DimGeomSet.TextPoint.y, d.IDuserRealPoint.y, 1e-4);
    EXPECT_FALSE(d.Ctrl_Shift);

    // at right angles to the surfaces: the metric stays
    const float m = d.DimGeomSet.Metrix;
    d.LabelMouseDown(id, TMouseButton::left, ssCtrl | ssShift, 0, 0);
    d.MouseMove(id, ssCtrl | ssShift, 10, 0);
    d.LabelMouseUp(id, TMouseButton::left, ssCtrl | ssShift, 10, 0);
    EXPECT_NEAR(d.DimGeomSet.Metrix, m, 0.01);
}

TEST(KtmDim, CtrlDragMovesOnlyTheText)
{
    DimBoard b;
    TDimTvlDC& d = *b.d;
    const float m = d.DimGeomSet.Metrix;
    TTvlLabel* id = d.ID.get();
    d.LabelMouseDown(id, TMouseButton::left, ssCtrl, 0, 0);
    d.MouseMove(id, ssCtrl, 20, 6);
    d.LabelMouseUp(id, TMouseButton::left, ssCtrl, 20, 6);
    EXPECT_FLOAT_EQ(d.DimGeomSet.Metrix, m);
    // The text's place is kept as an offset from the middle of the main line, which is why it can
    // move while the metric stays the same.
    EXPECT_NEAR(d.DimGeomSet.DimTextX, d.IDuserRealPoint.x - d.DimGeomSet.MainLineMid.x, 1e-4);
    EXPECT_NEAR(d.DimGeomSet.DimTextY, d.IDuserRealPoint.y - d.DimGeomSet.MainLineMid.y, 1e-4);
}

TEST(KtmDim, TmarDropSnapsOntoTheLineWithinTenDegrees)
{
    // One angle on each side of the 10 degree limit. At a radius of 60 the centre lies 8 pixels
    // off the line for 8 degrees and 12 for 12, so a tolerance of one pixel clearly tells a
    // snapped circle from one left where it was dropped.
    for (double deg : {8.0, 12.0}) {
        DimBoard b;
        TDimTvlDC& d = *b.d;
        const TPoint touch = d.P2();
        const double r = 60, a = deg * kPi / 180;
        // a centre `deg` degrees off the line beyond the touch point (the line runs to +x)
        const TPoint centre{touch.X + int(std::lround(r * std::cos(a))), touch.Y - int(std::lround(r * std::sin(a)))};
        d.TMAR->left = centre.X - d.TMAR->width / 2;
        d.TMAR->top = centre.Y - d.TMAR->height / 2;
        const TPoint dropped{d.TMAR->left + d.TMAR->width / 2, d.TMAR->top + d.TMAR->height / 2};
        d.LabelMouseUp(d.TMAR.get(), TMouseButton::left, ssCtrl, 0, 0);
        if (deg < 10) {
            EXPECT_NEAR(d.TMARcanvasPoint.Y, touch.Y, 1) << deg;
        } else {
            EXPECT_NEAR(d.TMARcanvasPoint.X, dropped.X, 1) << deg;
            EXPECT_NEAR(d.TMARcanvasPoint.Y, dropped.Y, 1) << deg;
        }
    }
}

TEST(KtmDim, GuaranteeLevelColours)
{
    DimBoard b;
    TDimTvlDC& d = *b.d;
    const TWinColor own = d.ID->color;
    // Levels 0 and 1 are red and 2 to 98 yellow, with blue in the high byte. Levels 99 and 100
    // keep the label's own colour and return 1. Values outside 0 to 100 also keep the colour but
    // return 0, so the result and not the colour tells them apart.
    struct {
        int level;
        TWinColor colour;
        int result;
    } rows[] = {{0, 0x0000FF, 0}, {1, 0x0000FF, 0}, {2, 0x00FFFF, 0}, {98, 0x00FFFF, 0},
                {99, own, 1},     {100, own, 1},    {-1, own, 0},     {101, own, 0}};
    for (const auto& r : rows) {
        // Switching the indication off restores the label's own colour, so one row's colour cannot
        // be carried over into the next.
        d.IndicateGarantyLevelViaColor(false);
        d.GarantyLevel = r.level;
        EXPECT_EQ(d.IndicateGarantyLevelViaColor(true), r.result) << r.level;
        EXPECT_EQ(d.ID->color, r.colour) << r.level;
    }
    d.IndicateGarantyLevelViaColor(false);
    EXPECT_EQ(d.ID->color, own);
}

TEST(KtmDim, ZminAndGradeTexts)
{
    DimBoard b;
    TDimTvlDC& d = *b.d;
    // An unset allowance reads as an empty text and an unset grade as "*". A text that is no
    // number takes the allowance of the sketch, 0.7, whereas an empty text means 0.
    EXPECT_EQ(d.GetDim_sZmin(), "");
    d.dimZmin = 0.5f;
    EXPECT_EQ(d.GetDim_sZmin(), "0.50");
    EXPECT_EQ(d.GetDim_sIT(), "*");
    d.dimIT = 12;
    EXPECT_EQ(d.GetDim_sIT(), "12");
    b.o->OperZmin = 0.7f;
    d.SetDim_Zmin("x");
    EXPECT_FLOAT_EQ(d.dimZmin, 0.7f);
    d.SetDim_Zmin("");
    EXPECT_FLOAT_EQ(d.dimZmin, 0);
}

TEST(KtmDim, AltReleaseShowsTheSourceRow)
{
    DimBoard b;
    b.k->DELTA_iIDTTRRAW_OLD_ROOTS_TKR = 0;
    // The sign of the row number chooses the table: -5 is passed on as row 5 with 1, and 7 as row
    // 7 with 2.
    b.d->TableLine = -5;
    b.d->LabelMouseUp(b.d->ID.get(), TMouseButton::left, ssAlt, 0, 0);
    b.d->TableLine = 7;
    b.d->LabelMouseUp(b.d->ID.get(), TMouseButton::left, ssAlt, 0, 0);
    ASSERT_EQ(b.host.sourceRows.size(), 2u);
    EXPECT_EQ(b.host.sourceRows[0], std::make_pair(1, 5));
    EXPECT_EQ(b.host.sourceRows[1], std::make_pair(2, 7));
}

TEST(KtmDim, ClippingIntoTheRangeShortensTheMetric)
{
    TDimGeom g;
    g.MainLine = {{5, 5}, {10, 5}};
    g.Line1 = {{5, 5}, {5, 0}};
    g.Line2 = {{10, 5}, {10, 0}};
    g.TextPoint = {7, 7};
    g.Metrix = 10;
    TDimGeom in = g;
    EXPECT_EQ(_CheckAndCutDimGeomCoords(in, {0, 0}, {20, 20}, 1), 0);
    EXPECT_FLOAT_EQ(in.Metrix, 10);
    // The start moves from -3 to the range's edge at 0, so the line loses 3 and the metric goes
    // from 10 to 7. The sign is a direction and stays: -10 becomes -7. The return value is 1 when
    // something was cut and 0 when not.
    g.MainLine.p1 = {-3, 5};
    TDimGeom pos = g;
    EXPECT_EQ(_CheckAndCutDimGeomCoords(pos, {0, 0}, {20, 20}, 1), 1);
    EXPECT_FLOAT_EQ(pos.Metrix, 7);
    TDimGeom neg = g;
    neg.Metrix = -10;
    _CheckAndCutDimGeomCoords(neg, {0, 0}, {20, 20}, 1);
    EXPECT_FLOAT_EQ(neg.Metrix, -7);
}

// --- the sketch ----------------------------------------------------------------------------------------------
TEST(KtmSketch, FreshSketchAndItsSurfaceNumbers)
{
    MiniBoard b;
    TOperFrame& o = b.op(2);
    EXPECT_FLOAT_EQ(o.OperZmin, 0.5f);
    EXPECT_EQ(o.OperIT, 12);
    EXPECT_FALSE(o.Visible);
    // A new sketch starts with a single 0 in its number list although it has no surface. The first
    // surface takes over that entry, so after it the list still has one element; later surfaces
    // append theirs.
    ASSERT_EQ(o.TvlSurfsArr.size(), 1u);
    EXPECT_EQ(o.TvlSurfsArr[0], 0);
    EXPECT_EQ(o.arrExtDrawTMARlines.size(), 1u);
    o.AddSurf({{0, 0}, {1, 1}}, 1, 7, 1, "12", kNoLabelText, "", "");
    ASSERT_EQ(o.TvlSurfsArr.size(), 1u);
    EXPECT_EQ(o.TvlSurfsArr[0], 12);
    o.AddSurf({{0, 0}, {1, 1}}, 1, 7, 1, _NOT_SHOW_ID_, kNoLabelText, "", "");
    o.AddSurf({{0, 0}, {1, 1}}, 1, 7, 1, "", kNoLabelText, "", "");
    // A label that is not to be shown is entered as -777 and an empty one as 0, so each surface
    // keeps an entry and the lists stay in step.
    EXPECT_EQ(o.TvlSurfsArr, (std::vector<std::int32_t>{12, -777, 0}));
    TSurfTvlDC* stranger = nullptr;
    // Neither a null pointer nor a surface that was never added can be found in the list; both
    // give -1 and remove nothing.
    EXPECT_EQ(o.RemoveSurf(stranger), -1);
    TSurfTvlDC loose(&o, _surfTrace, "1", kNoLabelText);
    TSurfTvlDC* lp = &loose;
    EXPECT_EQ(o.RemoveSurf(lp), -1);
    EXPECT_EQ(o.TvlSurfsArr.size(), 3u);
}

TEST(KtmSketch, BlankAndPartDrawing)
{
    MiniBoard ops;
    EXPECT_TRUE(ops.op(1).IsOperZAGOTOVKA());
    EXPECT_TRUE(ops.op(0).IsOperDETAIL());
    // The stages are out of order on purpose of the check: the one numbered 1 stands at position
    // 2. On a stage board the number makes a sketch the blank, not its place in the list.
    MiniBoard stages({"-1000", "2", "1"}, TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW);
    EXPECT_FALSE(stages.op(1).IsOperZAGOTOVKA());
    EXPECT_TRUE(stages.op(2).IsOperZAGOTOVKA());
}

// A stage sketch's operation is its stage number 1..12 (negative too); its label is that stage's alias.
struct StageSketchAliasCase {
    const char* name;
    const char* oper;
    const char* alias;
};
// The sign is ignored when the alias is looked up, so -4 is stage 4. Numbers outside 1 to 12 and
// texts that are no number give an empty alias, and -1000 is recognised as the part drawing before
// any of that.
const StageSketchAliasCase kStageSketchAliases[] = {{"blank", "1", "Заг"},
                                                    {"first_machining", "2", "MO.1"},
                                                    {"chemical_heat", "5", "ХТО"},
                                                    {"negative_stage", "-4", "MO.2"},
                                                    {"galvanic", "12", "ГАЛ"},
                                                    {"beyond_last", "13", ""},
                                                    {"zero", "0", ""},
                                                    {"not_a_number", "abc", ""},
                                                    {"part_drawing", "-1000", "Чертеж"}};
class StageSketchAlias : public ::testing::TestWithParam<StageSketchAliasCase> {};
TEST_P(StageSketchAlias, IsTheAliasOfItsStageNumber)
{
    MiniBoard stages({"-1000", "1"}, TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW);
    // The alias is asked from the frame by its text, so stages such as 12 need no sketch on this
    // two-sketch board.
    EXPECT_EQ(stages.k->GetOperAlias(GetParam().oper), GetParam().alias);
}
INSTANTIATE_TEST_SUITE_P(KtmSketch, StageSketchAlias, ::testing::ValuesIn(kStageSketchAliases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(KtmSketch, NoTmarOnDrawingAndBlankNorForLayerDimensions)
{
    MiniBoard b;
    for (int i : {0, 1}) {
        TSurfTvlDC* a = b.vsurf(b.op(i), 1, 0);
        TSurfTvlDC* c = b.vsurf(b.op(i), 3, 30);
        // A label text "1" is passed, yet no TMAR label and no leader entry are made on these two
        // sketches; the position decides, not the text.
        b.op(i).AddDim("L", "", "1", "", a, c, 4, 3, 0, 0);
        EXPECT_FALSE(b.op(i).TvlDimsDC.back()->TMAR);
        EXPECT_EQ(b.op(i).arrExtDrawTMARlines.size(), 1u);
    }
    TSurfTvlDC* a = b.vsurf(b.op(2), 1, 0);
    TSurfTvlDC* c = b.vsurf(b.op(2), 201, 0.5f);
    // The layer type d_C suppresses both the TMAR label and the arrow, even on a sketch where
    // other dimensions have them.
    b.op(2).AddDim("C", "", "1", "", a, c, 4, d_C, 0, 0);
    EXPECT_FALSE(b.op(2).TvlDimsDC.back()->TMAR);
    EXPECT_FALSE(b.op(2).TvlDimsDC.back()->ArrowShape);
    EXPECT_EQ(b.op(2).arrExtDrawTMARlines.size(), 1u);
    // -11111 stands for no metric given, and the dimension then starts with 1.0.
    b.op(2).AddDim("L", "", "1", "", a, c, -11111, 3, 0, 0);
    EXPECT_FLOAT_EQ(b.op(2).TvlDimsDC.back()->DimGeomSet.Metrix, 1.0f);
    const std::size_t n = b.op(2).TvlDimsDC.size();
    // A dimension needs both surfaces; with one of them null it is refused with -1 and the list is
    // unchanged.
    EXPECT_EQ(b.op(2).AddDim("L", "", "1", "", a, nullptr, 4, 3, 0, 0), -1);
    EXPECT_EQ(b.op(2).TvlDimsDC.size(), n);
}

TEST(KtmSketch, RemovedDimensionTakesOnlyItsOwnLeaderLine)
{
    MiniBoard b;
    TOperFrame& o = b.op(2);
    TSurfTvlDC* s1 = b.vsurf(o, 1, 0);
    TSurfTvlDC* s3 = b.vsurf(o, 3, 30);
    TSurfTvlDC* s5 = b.vsurf(o, 5, 60);
    o.AddDim("A", "", "1", "", s1, s3, 4, 3, 0, 0);
    o.AddDim("B", "", kNoLabelText, "", s1, s5, 8, 3, 0, 0);  // no TMAR label
    o.AddDim("C", "", "2", "", s3, s5, 12, 3, 0, 0);
    o.AddDim("D", "", "3", "", s1, s5, 16, 3, 0, 0);
    // Three of the four dimensions have a TMAR label, which makes 1 + 3 = 4 entries. B has none,
    // so from there on a dimension's place in its list and its leader's place differ.
    ASSERT_EQ(o.arrExtDrawTMARlines.size(), 4u);
    EXPECT_EQ(o.RemoveDim(o.TvlDimsDC[0].get()), 0);
    // After A is gone the list is B, C, D, so index 1 is C. Two leader entries remain, the initial
    // one and that of D.
    EXPECT_EQ(o.RemoveDim(o.TvlDimsDC[1].get()), 1);  // C
    ASSERT_EQ(o.TvlDimsDC.size(), 2u);
    EXPECT_EQ(o.arrExtDrawTMARlines.size(), 2u);
    for (std::size_t i = 0; i < o.TvlDimsDC.size(); ++i) EXPECT_EQ(o.TvlDimsDC[i]->IndexInList, int(i));
    TDimTvlDC& dd = *o.TvlDimsDC[1];
    ASSERT_GE(dd.TMARlineIndex, 0);
    // D's leader index has to follow the removals. Placing the circle again writes through that
    // index, and reading the entry back shows that it is still D's own line.
    dd.SetTMARuserPointToNULL();
    dd.UpDateTMARpoint();
    const T2Points& line = o.arrExtDrawTMARlines[std::size_t(dd.TMARlineIndex)];
    EXPECT_EQ(line.p2.X, dd.TMARcanvasPoint.X);
    EXPECT_EQ(line.p1.X, dd.P2().X);
    EXPECT_EQ(o.TvlDimsDC[0]->TMARlineIndex, -1);
    // a removed surface leaves no dangling reference in its dimensions
    EXPECT_EQ(o.RemoveSurf(s5), 2);
    EXPECT_EQ(dd.dimSurfKR, nullptr);
    dd.LabelMouseDown(dd.ID.get(), TMouseButton::left, ssCtrl | ssShift, 0, 0);
    dd.LabelMouseUp(dd.ID.get(), TMouseButton::left, ssCtrl | ssShift, 0, 0);
}

TEST(KtmSketch, OperationValueTextsAndAliases)
{
    MiniBoard b;
    TOperFrame& o = b.op(2);
    // A text that is no number sets the allowance to 0.01, but an empty one sets it to 0. The
    // grade has no such substitute and becomes 0.
    o.SetOper_Zmin("abc");
    EXPECT_FLOAT_EQ(o.OperZmin, 0.01f);
    o.SetOper_Zmin("");
    EXPECT_FLOAT_EQ(o.OperZmin, 0);
    o.SetOper_IT("x");
    EXPECT_EQ(o.OperIT, 0);
    o.OperZmin = 0.5f;
    EXPECT_EQ(o.GetOper_sZmin(), "0.50");
    EXPECT_EQ(GetShortOperAlias(-1000), "Ч.");
    EXPECT_EQ(GetShortOperAlias(15), "Оп. 15");
}

TEST(KtmSketch, LabelsOfASketchThatIsNotActiveStayHidden)
{
    MiniBoard b;
    TSurfTvlDC* s = b.vsurf(b.op(2), 3, 10);
    // Switching labels on has an effect only for the sketch whose position equals the active
    // index; otherwise labels of several sketches would lie over each other on the board.
    b.k->ActiveOperIndex = 1;
    b.op(2).VisibleID_ON_OFF(true);
    EXPECT_FALSE(s->ID->visible);
    b.k->ActiveOperIndex = 2;
    b.op(2).VisibleID_ON_OFF(true);
    EXPECT_TRUE(s->ID->visible);
}

TEST(KtmSketch, PictureSizeBorderAndName)
{
    // Writing text into an image needs a running Qt application, so it is set up before the first
    // picture.
    tvl::testing::qtApp();
    MiniBoard b;
    b.vsurf(b.op(2), 3, 10);
    const QImage img = b.op(2).MakeOperPicture(400, 300, 3);
    EXPECT_EQ(img.width(), 400);
    EXPECT_EQ(img.height(), 303);
    EXPECT_EQ(img.pixelColor(0, 1), QColor(Qt::white));
    // the name is written in the top strip (some dark pixel in 5..100 x 5..30)
    bool dark = false;
    for (int x = 5; x < 100 && !dark; ++x)
        for (int y = 5; y < 30 && !dark; ++y) dark = img.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(dark);
    // The one surface (at x = 10 mm: canvas x 35, rows 75 to 115 of the board) fills a twelfth of
    // the frame: the picture draws it larger, centred in the frame below the caption, nine tenths
    // of that room high.
    EXPECT_EQ(img.pixelColor(35, 3 + 95), QColor(Qt::white))
        << "the small sketch is not drawn as small as on the board";
    // The caption's lower edge is reckoned from the default font's height, so the check holds
    // whatever font the machine supplies.
    const int captionBottom = 3 + 6 + QFontMetrics(QFont()).height();
    // The box starts inside out, so the first dark pixel sets all four sides, and x1 still at -1
    // afterwards means that none was found.
    int x0 = 400, y0 = 303, x1 = -1, y1 = -1;
    for (int y = captionBottom; y < 300; ++y)
        for (int x = 3; x < 397; ++x)
            if (img.pixelColor(x, y).lightness() < 200)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << "the surface is not in the picture";
    // captionBottom already contains the border of 3, which is added back: the room is 300 less
    // the caption, and the surface fills nine tenths of it. The six pixels of tolerance leave
    // space for the line's thickness.
    EXPECT_NEAR(y1 - y0 + 1, 0.9 * (300 - captionBottom + 3), 6.0);
    EXPECT_NEAR((x0 + x1) / 2.0, 200.0, 4.0);
    // Without a file name nothing can be written, and the method reports that by returning false.
    EXPECT_FALSE(b.op(2).MakeOperPictureFileViaFrameControl("", 400, 300, 3));
}

}  // namespace
