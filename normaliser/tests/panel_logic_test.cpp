// normaliser/tests/panel_logic_test.cpp: the window's logic without a display: views, the
// style rule, what the panels draw, picking and dragging with their refusal rules, and saving.
#include "normaliser/view_logic.h"

#include "normaliser/tests/test_support.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using nrm::MouseButton;
using nrm::ScreenPoint;
using nrm::TNormaliserWindowLogic;

// Feeds plain buttons, pixel positions and wheel steps into the window's logic and checks the
// model, the two views and the list of draw operations that come back. create() writes a segment
// list to a scratch file and loads it, and has to run before the helpers, which reach into the
// model and view it sets up. The press and drag helpers take model coordinates and turn them into
// pixels through the scaled view, so the logic has to convert them back. Cursor jumps are recorded
// through a hook, which is how the tests see that a drag was refused.
constexpr const char* kSteppedShaft =
    "2 1 0 0 0 40\n3 7 0 40 30 40\n4 6 30 40 30 20\n5 7 30 20 80 20\n6 6 80 20 80 0\n1 4 0 0 80 0\n";

class WindowLogic : public ::testing::Test {
protected:
    void SetUp() override {}

    /// Creates the window logic on a segment list, as the window does on a 640 × 480 panel.
    void create(const std::string& segments)
    {
        source = (dir / "part.txt").string();
        // A line holds id, type and two end points: "4 6 30 40 30 20" is surface 4 of type 6 from
        // (30, 40) to (30, 20). The temporary stream closes at the end of this statement, so the
        // text is on disk before loading.
        std::ofstream(source) << segments;
        files.GeomSourceFile = source;
        files.GEOM_LOAD_MODE = 2;
        files.DebugLog = [](const std::string&) {};
        logic = std::make_unique<TNormaliserWindowLogic>(files);
        // Takes the place of moving the real mouse pointer; an empty list means that no move was
        // pushed back.
        logic->PutCursor = [this](int x, int y) { cursor.push_back({x, y}); };
        ASSERT_TRUE(logic->FormCreate({640, 480}, {440, 480}).ok());
    }
    nrm::TGeomModel& model() { return *logic->FormModel(); }
    // The id must be in the model, since the index is used unchecked. The reference follows later
    // drags, so tests copy a value they need to keep.
    const nrm::TLine& out(std::int32_t id) { return model().SurfacesScaled[std::size_t(model().SurfaceIndexbyID(id))]; }
    ScreenPoint screen(float x, float y) { return nrm::ToScreen(logic->Scaled, logic->ScaledSize, x, y); }
    // Sends no release; a test that presses twice calls the mouse-up handler in between.
    void press(float x, float y)
    {
        const ScreenPoint s = screen(x, y);
        logic->pnl_Scaled_GeomModelMouseDown(MouseButton::Left, s.x, s.y);
    }
    void drag(float x, float y)
    {
        const ScreenPoint s = screen(x, y);
        // The first flag means the left button is held, the second the middle one, which pans
        // instead of dragging.
        logic->pnl_Scaled_GeomModelMouseMove(true, false, s.x, s.y);
    }

    // Declared first because dir is initialised from it, and so that the folder object outlives
    // the logic.
    tvl::testing::ScratchDir scratch{"nrm_logic"};
    const fs::path dir = scratch.path();
    std::string source;
    nrm::TNormaliserFiles files;
    std::unique_ptr<TNormaliserWindowLogic> logic;
    std::vector<ScreenPoint> cursor;
};

TEST_F(WindowLogic, CreationScalesOntoThePanelAndSetsBothViews)
{
    create(kSteppedShaft);
    EXPECT_EQ(model().ModelName, "LoadModel");
    EXPECT_EQ(model().WidthScaled(), 640);
    // Scaling spaces the distinct coordinates evenly and not in proportion: x values 0, 30 and 80
    // land on 0, 320 and 640, so 30 becomes 320. In the same way y values 0, 20 and 40 land on 0,
    // 240 and 480.
    EXPECT_FLOAT_EQ(out(4).x1, 320);
    EXPECT_FLOAT_EQ(out(5).y1, 240);
    EXPECT_EQ(logic->Scaled.OffsetX, 30);
    EXPECT_EQ(logic->Scaled.OffsetY, -30);
    // A margin of 30 pixels on both sides leaves 640 - 60 = 580 and 480 - 60 = 420 for the
    // drawing, with a separate zoom for each axis.
    EXPECT_FLOAT_EQ(logic->Scaled.ZoomX, 580.0f / 640);
    EXPECT_FLOAT_EQ(logic->Scaled.ZoomY, 420.0f / 480);
    // The source view uses one zoom for both axes to keep the part's true shape. The panel allows
    // 380 / 80 = 4.75 across and 420 / 40 = 10.5 upwards, and the smaller one makes both fit.
    EXPECT_FLOAT_EQ(logic->Source.ZoomX, std::min(380.0f / 80, 420.0f / 40));
    EXPECT_EQ(logic->LogCopy().front(), "Add new model:LoadModel Scaled width:640 Scaled height:480");
    // The window installs the complex-cone veto.
    ASSERT_TRUE(bool(model().CollapseVeto));
    EXPECT_TRUE(model().CollapseVeto(2001, 1));
}

TEST_F(WindowLogic, ScreenAndModelTransformsAreInverse)
{
    create(kSteppedShaft);
    const ScreenPoint s = screen(320, 240);
    EXPECT_EQ(s.x, 320);  // Round(0.90625 * 320 + 30)
    // Screen y runs downwards: 0.875 * 240 + 30 = 240 pixels up from the bottom of a panel 480
    // high.
    EXPECT_EQ(s.y, 480 - 240);
    const nrm::TPoint p = nrm::ToModel(logic->Scaled, logic->ScaledSize, s.x, s.y);
    // One pixel is up to 1 / 0.875 = 1.14 model units, so 1.2 allows for the rounding to whole
    // pixels.
    EXPECT_NEAR(p.x, 320, 1.2);
    EXPECT_NEAR(p.y, 240, 1.2);
}

TEST_F(WindowLogic, WheelNotchZoomsTheSourceByATenthOnly)
{
    create(kSteppedShaft);
    const float z = logic->Source.ZoomX, scaled = logic->Scaled.ZoomX;
    logic->pnl_SourcePlatoMouseWheel(120, 100, 100);
    EXPECT_FLOAT_EQ(logic->Source.ZoomX, z * 1.1f);
    EXPECT_FLOAT_EQ(logic->Source.ZoomY, z * 1.1f);
    EXPECT_FLOAT_EQ(logic->Scaled.ZoomX, scaled);
    logic->pnl_SourcePlatoMouseWheel(-120, 100, 100);
    // A notch back multiplies by 0.9 and does not divide by 1.1, so up and down again ends at 0.99
    // of the starting zoom.
    EXPECT_NEAR(logic->Source.ZoomX, z * 1.1f * 0.9f, 1e-5);
}

TEST_F(WindowLogic, MiddleButtonPansTheSourceView)
{
    create(kSteppedShaft);
    logic->pnl_SourcePlatoMouseDown(MouseButton::Middle, 100, 100);
    logic->pnl_SourcePlatoMouseMove(true, 110, 95);
    // The offset grows by the mouse travel: 30 + 10 = 40 across and -30 - 5 = -35 upwards.
    EXPECT_EQ(logic->Source.OffsetX, 40);
    EXPECT_EQ(logic->Source.OffsetY, -35);
    // Leaving the panel ends the pan, so the next move is ignored even though the button is
    // reported as held.
    logic->pnl_SourcePlatoMouseLeave();
    logic->pnl_SourcePlatoMouseMove(true, 200, 200);
    EXPECT_EQ(logic->Source.OffsetX, 40);
}

TEST_F(WindowLogic, MiddleButtonPanOfTheScaledViewStopsNearTheEdges)
{
    create(kSteppedShaft);
    press(320, 360);
    ASSERT_GE(model().SelectedSurface, 0);
    logic->pnl_Scaled_GeomModelMouseDown(MouseButton::Middle, 100, 100);
    EXPECT_EQ(model().SelectedSurface, -1);  // the press clears the pick
    logic->pnl_Scaled_GeomModelMouseMove(false, true, 120, 90);
    EXPECT_EQ(logic->Scaled.OffsetX, 50);
    EXPECT_EQ(logic->Scaled.OffsetY, -40);
    logic->pnl_Scaled_GeomModelMouseMove(false, true, 8, 90);  // within 10 pixels of the left edge
    EXPECT_EQ(logic->Scaled.OffsetX, 50);
    // The refused move puts the pointer back on the last accepted position, (120, 90), so pointer
    // and view stay together.
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].x, 120);
    EXPECT_EQ(cursor[0].y, 90);
}

TEST_F(WindowLogic, StyleRulesChangeOnlyTheDisplayedStyles)
{
    create("2 0 0 0 0 40\n3 7 0 40 30 40\n4 6 30 40 30 20\n5 7 30 20 80 20\n6 6 80 20 80 0\n1 2 0 0 80 0\n");
    // The bottom came in as a bore (2) and is classified as a bore; the left face came in as 0.
    EXPECT_EQ(out(2).Style, 1);
    logic->RB_StylesDefaultChange(nrm::StyleRule::Default);
    EXPECT_EQ(out(2).Style, 0);
    // The rule rewrites the displayed copy in SurfacesScaled; the computed kind in Surfaces stays,
    // and later rules can fall back on it.
    EXPECT_EQ(model().Surfaces[std::size_t(model().SurfaceIndexbyID(2))].Style, 1);
    logic->RB_StylesDefaultChange(nrm::StyleRule::SemiAuto);
    EXPECT_EQ(out(2).Style, 1);  // type 0 in an outline shows the computed kind
    // Switching the automatic axis shows computed kinds again, whatever rule is chosen.
    logic->RB_StylesDefaultChange(nrm::StyleRule::Default);
    logic->cb_AutoMainAxisChange(true);
    // Under Default this surface would show its input type 2, so Axis shows that the computed
    // kinds have replaced it.
    EXPECT_EQ(out(1).Style, nrm::kind::Axis);
    EXPECT_EQ(out(2).Style, 1);
}

// Gives the first match, or null if there is none. The pointer leads into the list passed in, so a
// temporary list may be used only within the same expression.
const nrm::DrawOp* findOp(const std::vector<nrm::DrawOp>& ops, nrm::DrawOp::Kind kind, std::int32_t surface,
                          bool tick = false)
{
    for (const nrm::DrawOp& op : ops) {
        if (op.kind == kind && op.surface == surface && op.tick == tick) return &op;
    }
    return nullptr;
}

TEST_F(WindowLogic, LabelsFollowTheDisplayItem)
{
    create(kSteppedShaft);
    const std::int32_t i = model().SurfaceIndexbyID(3);
    model().SurfacesScaled[std::size_t(i)].Style = nrm::kind::Bore;  // shown as bore, came in as shaft
    logic->Display = nrm::DisplayItem::None;
    EXPECT_EQ(findOp(logic->PaintPanel(true), nrm::DrawOp::Text, i), nullptr);
    logic->Display = nrm::DisplayItem::IdOnly;
    ASSERT_NE(findOp(logic->PaintPanel(true), nrm::DrawOp::Text, i), nullptr);
    EXPECT_EQ(findOp(logic->PaintPanel(true), nrm::DrawOp::Text, i)->text, "3");
    logic->Display = nrm::DisplayItem::IdAndTypes;
    // A label marks a displayed kind that differs from the input: S is what came in and H is what
    // is shown now.
    EXPECT_EQ(findOp(logic->PaintPanel(true), nrm::DrawOp::Text, i)->text, "3 !Def:S->H");
    // The source panel has its own labels ("Action_Source_Disp_*").
    EXPECT_EQ(findOp(logic->PaintPanel(false), nrm::DrawOp::Text, i), nullptr);
    logic->SourceDisplay = nrm::DisplayItem::IdAndTypes;
    ASSERT_NE(findOp(logic->PaintPanel(false), nrm::DrawOp::Text, i), nullptr);
    // The source panel shows the input kind alone, untouched by the style set above.
    EXPECT_EQ(findOp(logic->PaintPanel(false), nrm::DrawOp::Text, i)->text, "3 S");
    const auto ops = logic->PaintPanel(true);  // the operations outlive the pointer into them
    const nrm::DrawOp* seg = findOp(ops, nrm::DrawOp::Segment, i);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(seg->colour, (nrm::Rgb{128, 0, 0}));
    EXPECT_EQ(seg->width, 3);
}

TEST_F(WindowLogic, AxisIsDrawnDashDotWithoutTicks)
{
    create(kSteppedShaft);
    const std::int32_t axis = model().SurfaceIndexbyID(1);
    const auto ops = logic->PaintPanel(true);
    EXPECT_EQ(findOp(ops, nrm::DrawOp::Segment, axis)->style, nrm::PenStyle::DashDot);
    EXPECT_EQ(findOp(ops, nrm::DrawOp::Segment, axis, true), nullptr);
    // A face has ticks on its material side.
    const nrm::DrawOp* tick = findOp(ops, nrm::DrawOp::Segment, model().SurfaceIndexbyID(6), true);
    ASSERT_NE(tick, nullptr);
    EXPECT_LT(tick->x2, tick->x1);  // side -1: to the left and down
}

TEST_F(WindowLogic, ProjectionSurfacesAreDashedAndTheirTicksHaveNoLength)
{
    // Surface 3 is inclined, and loading adds its two projections under the ids 1003 and 2003,
    // which are not in this list.
    create("1 0 0 0 100 0\n2 0 100 0 100 40\n3 0 100 40 90 50\n4 0 90 50 0 50\n5 0 0 50 0 0\n");
    const std::int32_t p = model().SurfaceIndexbyID(1003);
    ASSERT_GE(p, 0);
    ASSERT_GE(model().SurfaceIndexbyID(2003), 0);
    // Set by hand so that the tick check does not depend on the kind given at loading.
    model().SurfacesScaled[std::size_t(p)].Style = nrm::kind::Shaft;
    const auto ops = logic->PaintPanel(true);
    const nrm::DrawOp* seg = findOp(ops, nrm::DrawOp::Segment, p);
    EXPECT_EQ(seg->style, nrm::PenStyle::Dash);
    EXPECT_EQ(seg->width, 2);
    const nrm::DrawOp* tick = findOp(ops, nrm::DrawOp::Segment, p, true);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->x1, tick->x2);
    EXPECT_EQ(tick->y1, tick->y2);
}

TEST_F(WindowLogic, FarClickPicksNothing)
{
    create(kSteppedShaft);
    // The nearest segment is the bottom at y 0, 120 units away.
    press(160, 120);  // inside the part, far from every segment
    EXPECT_EQ(model().SelectedSurface, -1);
    EXPECT_TRUE(model().SelectedSurfaces.empty());
    for (const nrm::DrawOp& op : logic->PaintPanel(true)) {
        // This colour marks the picked segment, so with no pick it must not appear in the list.
        EXPECT_FALSE(op.colour == (nrm::Rgb{0, 255, 255}));
    }
}

TEST_F(WindowLogic, DraggedVerticalSegmentTakesItsNeighboursAlong)
{
    create(kSteppedShaft);
    press(320, 360);
    ASSERT_EQ(model().SelectedSurface, model().SurfaceIndexbyID(4));
    // Surfaces 3 and 5 share an end with the face; the picked face itself is not counted here.
    EXPECT_EQ(model().SelectedSurfaces.size(), 2u);  // the two shafts meeting it
    drag(400, 360);
    const float x = out(4).x1;
    // A pixel is 640 / 580 = 1.10 model units wide, so the result may be off by the rounding. The
    // neighbours are then compared with x itself, as they must meet the face exactly.
    EXPECT_NEAR(x, 400, 1.2);
    EXPECT_FLOAT_EQ(out(4).x2, x);
    EXPECT_FLOAT_EQ(out(3).x2, x);  // shaft above stretches
    EXPECT_FLOAT_EQ(out(5).x1, x);  // shaft below shrinks
    EXPECT_FLOAT_EQ(out(2).x2, 0);  // the left face stays
    EXPECT_TRUE(cursor.empty());
    // The picked segment and its neighbours are highlighted.
    const auto ops = logic->PaintPanel(true);
    EXPECT_EQ(findOp(ops, nrm::DrawOp::Segment, model().SurfaceIndexbyID(4))->colour, (nrm::Rgb{0, 255, 255}));
    EXPECT_EQ(findOp(ops, nrm::DrawOp::Segment, model().SurfaceIndexbyID(3))->style, nrm::PenStyle::Dot);
}

TEST_F(WindowLogic, DragAcrossANeighboursEndIsRefusedAndTheCursorJumpsBack)
{
    create(kSteppedShaft);
    press(320, 360);
    drag(400, 360);
    const float accepted = out(4).x1;
    // Model x 652 is pixel 621 (0.90625 * 652 + 30), still 19 pixels inside the panel, so the
    // right face and not the panel edge stops the drag.
    drag(652, 360);  // past the right face at 640
    EXPECT_FLOAT_EQ(out(4).x1, accepted);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].x, screen(accepted, 0).x);
    EXPECT_TRUE(logic->MoveBlocked);
    drag(600, 360);  // still blocked: not nearer to the press point than the last good point
    // The press was at 320 and the last good point at 400, 80 units away. 600 is 280 away and
    // stays refused, while 360 is only 40 away and lifts the block.
    EXPECT_FLOAT_EQ(out(4).x1, accepted);
    drag(360, 360);  // coming back towards the press point lets the drag go on
    EXPECT_FALSE(logic->MoveBlocked);
    EXPECT_NEAR(out(4).x1, 360, 1.2);
}

TEST_F(WindowLogic, ParallelSegmentMayNotComeCloseWithoutMeeting)
{
    create(kSteppedShaft);
    const float acc = model().Accuracy();
    press(480, 240);
    ASSERT_EQ(model().SelectedSurface, model().SurfaceIndexbyID(5));
    // The axis lies at y 0, so this asks for a gap of 20 tolerances, which is too small; the
    // second try at 40 is accepted.
    drag(480, 20 * acc);
    EXPECT_FLOAT_EQ(out(5).y1, 240);
    EXPECT_TRUE(logic->MoveBlocked);
    // The release ends the blocked drag, so the second attempt starts afresh from the unchanged
    // position.
    logic->pnl_Scaled_GeomModelMouseUp();
    press(480, 240);
    drag(480, 40 * acc);
    EXPECT_NEAR(out(5).y1, 40 * acc, 1.2);
    EXPECT_NEAR(out(4).y2, 40 * acc, 1.2);  // the face above follows
}

TEST_F(WindowLogic, MoveNearThePanelEdgeIsRefused)
{
    create(kSteppedShaft);
    press(320, 360);
    // Passes raw pixels and not model units, because the rule is about the distance to the panel's
    // edge: y 3 is three pixels from the top.
    logic->pnl_Scaled_GeomModelMouseMove(true, false, 400, 3);
    EXPECT_FLOAT_EQ(out(4).x1, 320);
    EXPECT_TRUE(logic->MoveBlocked);
}

TEST_F(WindowLogic, FreeEndPointIsPickedAndCrowdingIsRefused)
{
    // A loose segment inside the part: scaled it runs from (160, 160) to (320, 160).
    create(kSteppedShaft + std::string("9 7 20 10 25 10\n"));
    // The extra segment adds coordinates, so the even spacing changes: x 0, 20, 25, 30, 80 and y
    // 0, 10, 20, 40 now lie 160 apart, which puts x 25 at 320 and y 10 at 160.
    ASSERT_FLOAT_EQ(out(9).x2, 320);
    ASSERT_FLOAT_EQ(out(9).y2, 160);
    press(325, 155);
    // The press was 5 units off in both directions, and the pick takes the exact end point and not
    // the mouse position.
    EXPECT_FLOAT_EQ(model().SelectedPointX, 320);
    EXPECT_FLOAT_EQ(model().SelectedPointY, 160);
    ASSERT_EQ(model().SelectedSurfaces.size(), 1u);
    drag(325, 200);  // the free end follows the mouse
    const float y = out(9).y2;
    EXPECT_NEAR(y, 200, 1.5);
    EXPECT_FLOAT_EQ(out(9).y1, 160);  // the other end is far off its axis and stays
    // The selected point moves along with the end, so the drag keeps hold of it.
    EXPECT_NEAR(model().SelectedPointY, y, 1e-3);
    drag(325, 8);  // within ten tolerances of the axis: refused
    EXPECT_FLOAT_EQ(out(9).y2, y);
    EXPECT_TRUE(logic->MoveBlocked);
    EXPECT_EQ(cursor.size(), 1u);
}

TEST_F(WindowLogic, SaveFitsTheOutputAndWritesBothAnswersTogether)
{
    create(kSteppedShaft);
    press(320, 360);
    drag(400, 360);
    logic->pnl_Scaled_GeomModelMouseUp();
    const float x = out(4).x1;
    ASSERT_TRUE(logic->Save().ok());
    // Binary mode keeps the carriage returns, which the expected line includes.
    std::ifstream txt(source + ".TXT", std::ios::binary);
    std::stringstream ss;
    ss << txt.rdbuf();
    // The id takes 5 columns, the type 3 and a coordinate 10 with two decimals. The values are the
    // scaled ones, 480 and 240, and not the 40 and 20 of the input.
    const std::string line =
        "    4  6" + nrm::FormatFixed(x, 10, 2) + "    480.00" + nrm::FormatFixed(x, 10, 2) + "    240.00\r\n";
    EXPECT_NE(ss.str().find(line), std::string::npos) << ss.str();
    EXPECT_TRUE(fs::exists(source + ".CTR"));
    nrm::TNormaliserFiles reader;
    const nrm::FileResult r = reader.ReadCtrOperation(source + ".CTR", -1000);
    EXPECT_EQ(r.count, 6);
    EXPECT_EQ(reader.LoadedCtrLines[2].sContour_ID, -11111);  // a segment list has no loaded fields
}

TEST_F(WindowLogic, SaveThatCannotWriteLeavesNeitherAnswer)
{
    create(kSteppedShaft);
    // Changed after loading, so Save must take the target path from this same object at the moment
    // it runs.
    files.GeomSourceFile = (dir / "missing_folder" / "part.txt").string();
    EXPECT_FALSE(logic->Save().ok());
    // Only part.txt may remain in the folder: neither an answer nor a temporary file is left
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(WindowLogic, UnsetLoadModeShowsAnEmptyModel)
{
    files.GEOM_LOAD_MODE = 0;
    std::vector<std::string> debug;
    // Built here and not through create(), which would set the load mode to 2.
    TNormaliserWindowLogic l(files);
    l.DebugLog = [&](const std::string& s) { debug.push_back(s); };
    EXPECT_TRUE(l.FormCreate({640, 480}, {440, 480}).ok());
    EXPECT_TRUE(l.FormModel()->Surfaces.empty());
    EXPECT_EQ(debug.front(), "NOT INIT GEOM_LOAD_MODE in tnvx_ovek_raduverizForm");
    EXPECT_FLOAT_EQ(l.Scaled.ZoomX, 1.0f);  // no extent: a usable zoom instead of an infinite one
    // With no surfaces there is no extent to divide by, and fitting the view must still give a
    // finite zoom.
    l.btn_Zoom_All_OutputClick();
    l.btn_Zoom_All_SourceClick();
    EXPECT_TRUE(std::isfinite(l.Source.ZoomX));
}

}  // namespace
