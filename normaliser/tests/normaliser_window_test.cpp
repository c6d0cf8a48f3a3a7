// normaliser/tests/normaliser_window_test.cpp: the normaliser window under Qt Test: it loads a
// contour file, its controls reach the logic, a segment is picked and dragged with the mouse
// on the scaled panel, and saving writes both answers and closes the window.
// With TVL_SCREENSHOT_DIR set, the loaded window is saved there as normaliser_window.png.
#include "normaliser/gui/model_panel.h"
#include "normaliser/gui/normaliser_window.h"

#include "normaliser/tests/test_support.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_qt_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Drives the real window through Qt events and named child widgets, then reads the result back
// through logic() and model(). A test starts with a fresh scratch folder holding a copy of the
// stepped shaft contour, and the window already has it loaded and is on screen when the body runs.
// The source file must be set before the window is built, because the tests expect a finished load
// without asking for one. Mouse positions are worked out from model coordinates through the
// current view. The parameterised menu tests reuse the same set-up, one run per menu action.
class NormaliserWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is constructed, so this stays
        // ahead of the window.
        tvl::testing::qtApp();
        input = (dir / "TIRVELO.CTR").string();
        // Saving puts its answers beside the input, so the test works on a copy and the test data
        // folder stays as it was.
        fs::copy_file(fs::path(NORMALISER_TESTDATA) / "stepped_shaft.ctr", input);
        files.DebugLog = [](const std::string&) {};
        files.SetGeomSourceFile(input);
        window = std::make_unique<nrm::Tfrm_ovek_raduverizForm>(files);
        window->show();
        // A fatal failure in SetUp makes Qt Test's host, GoogleTest, skip the body, so no mouse
        // events go to a window that did not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }
    nrm::TNormaliserWindowLogic& logic() { return window->logic(); }
    nrm::TGeomModel& model() { return *logic().FormModel(); }
    // The id must exist in the model, since the index is used unchecked. The reference shows later
    // drags too, so a test that compares before and after copies the coordinate first.
    const nrm::TLine& out(std::int32_t id) { return model().SurfacesScaled[std::size_t(model().SurfaceIndexbyID(id))]; }
    QPoint at(float x, float y)
    {
        const nrm::ScreenPoint s = nrm::ToScreen(logic().Scaled, logic().ScaledSize, x, y);
        return {s.x, s.y};
    }
    // In a move event the changed button is NoButton, and the held one travels in the buttons
    // argument, which is what marks a drag. sendEvent delivers at once, so the model can be
    // checked on the next line.
    void moveWithLeftHeld(QWidget* w, QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

    // Declaration order matters: dir is initialised from scratch, and the folder object outlives
    // the files and window declared after it.
    tvl::testing::ScratchDir scratch{"nrm_window"};
    const fs::path dir = scratch.path();
    std::string input;
    nrm::TNormaliserFiles files;
    std::unique_ptr<nrm::Tfrm_ovek_raduverizForm> window;
};

TEST_F(NormaliserWindow, LoadsTheContourAndShowsItsLog)
{
    ASSERT_TRUE(window->loadResult().ok());
    EXPECT_EQ(window->windowTitle(), "frm_ovek_raduverizForm");
    EXPECT_EQ(model().Surfaces.size(), 6u);
    auto* list = window->findChild<QListWidget*>("ListBox1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item(0)->text(), "Add new model:LoadModel Scaled width:640 Scaled height:480");
    EXPECT_TRUE(window->findChild<QRadioButton*>("RB_StylesAuto")->isChecked());
    EXPECT_FALSE(window->findChild<QCheckBox*>("cb_AutoMainAxis")->isChecked());
    EXPECT_EQ(logic().Display, nrm::DisplayItem::None);
    // The panels draw the model: the image is not blank.
    const QImage image = window->scaledPanel()->grab().toImage();
    // Column OffsetX is where model x 0 lands, so the left face crosses it, while (5, 5) lies in
    // the margin outside the part.
    EXPECT_NE(image.pixelColor(logic().Scaled.OffsetX, image.height() / 2), image.pixelColor(5, 5));
    if (const char* shots = std::getenv("TVL_SCREENSHOT_DIR")) {
        for (QRadioButton* b : window->findChildren<QRadioButton*>()) {
            if (b->text() == "ID and types") b->setChecked(true);
        }
        EXPECT_EQ(logic().Display, nrm::DisplayItem::IdAndTypes);
        // Runs the event loop briefly so that the repaint caused by the new label choice can
        // happen before the picture is taken.
        QTest::qWait(50);
        EXPECT_TRUE(window->grab().save(QString::fromUtf8(shots) + "/normaliser_window.png"));
    }
}

// A laptop screen of 1366x768 holds the whole window with its frame and task bar (about 40 px).
TEST_F(NormaliserWindow, FitsALaptopScreen)
{
    // The layout's hint and an explicitly set minimum may differ, so the larger of the two counts
    // in each direction.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(least.width(), 1366);
    // 768 less 40 for frame and task bar leaves 728.
    EXPECT_LE(least.height(), 728);
    EXPECT_LE(window->width(), 1366);
    EXPECT_LE(window->height(), 728);
    // The scaled panel keeps the size its model was made for.
    EXPECT_GE(window->scaledPanel()->width(), nrm::Tfrm_ovek_raduverizForm::kScaledWidth);
}

TEST_F(NormaliserWindow, PicksAndDragsAVerticalSegmentWithTheMouse)
{
    nrm::ModelPanel* panel = window->scaledPanel();
    const float faceX = out(4).x1;
    // The middle of the face keeps the press away from its two ends, because a press near an end
    // can pick a point instead.
    const QPoint press = at(faceX, (out(4).y1 + out(4).y2) / 2);
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_EQ(model().SelectedSurface, model().SurfaceIndexbyID(4));
    const QPoint target = press + QPoint(60, 0);
    moveWithLeftHeld(panel, press + QPoint(30, 0));
    moveWithLeftHeld(panel, target);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, target);
    const float moved = out(4).x1;
    // The mouse travels 60 pixels, which is more than 40 model units at any zoom below 1.5, so
    // rounding to pixels cannot decide the result.
    EXPECT_GT(moved, faceX + 40);
    // Surfaces 3 and 5 meet the face, and their shared ends must move with it or the contour would
    // open.
    EXPECT_FLOAT_EQ(out(3).x2, moved);
    EXPECT_FLOAT_EQ(out(5).x1, moved);
    EXPECT_TRUE(std::isinf(logic().LastGoodPoint.x));                 // released
    EXPECT_EQ(model().SelectedSurface, model().SurfaceIndexbyID(4));  // the pick stays
}

TEST_F(NormaliserWindow, ControlsReachTheLogic)
{
    window->findChild<QCheckBox*>("cb_AutoMainAxis")->setChecked(true);
    EXPECT_TRUE(model().AutoMainAxis);
    window->findChild<QRadioButton*>("RB_StylesDefault")->setChecked(true);
    EXPECT_EQ(logic().Rule, nrm::StyleRule::Default);
    // The Default rule shows the type that came with the input, 7 for this surface.
    EXPECT_EQ(out(5).Style, 7);
    const float zoom = logic().Source.ZoomX;
    // An angle delta of 120 is one wheel notch. The pixel delta is left null, so the handler has
    // to work from the angle.
    QWheelEvent wheel(QPointF(100, 100), QPointF(window->sourcePanel()->mapToGlobal(QPoint(100, 100))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->sourcePanel(), &wheel);
    EXPECT_FLOAT_EQ(logic().Source.ZoomX, zoom * 1.1f);
}

TEST_F(NormaliserWindow, SaveWritesBothAnswersAndCloses)
{
    auto* save = window->findChild<QPushButton*>("btn_SaveGeomModel");
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_TRUE(window->saved());
    EXPECT_FALSE(window->isVisible());
    // The suffix is added to the full name, so TIRVELO.CTR gives TIRVELO.CTR.TXT and
    // TIRVELO.CTR.CTR, and the input is not overwritten.
    EXPECT_TRUE(fs::exists(input + ".TXT"));
    // A separate reader shows that the values come from the disk and not from the window's own
    // memory.
    nrm::TNormaliserFiles reader;
    const nrm::FileResult r = reader.ReadCtrOperation(input + ".CTR", -1000);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.count, 6);
    EXPECT_EQ(reader.LoadedCtrLines[3].sContour_ID, 3);  // loaded form: the input's fields are kept
}

// One row holds the test name suffix, the object name of the action, and the label setting
// expected on each panel after the trigger.
struct MenuActionCase {
    const char* name;
    const char* action;
    nrm::DisplayItem output, source;
};

class NormaliserMenuActions : public NormaliserWindow, public ::testing::WithParamInterface<MenuActionCase> {};

// Every display action of the menu sets the labels of its own panel and keeps the controls in step.
TEST_P(NormaliserMenuActions, SetTheLabelsOfTheirPanel)
{
    const MenuActionCase& c = GetParam();
    auto* a = window->findChild<QAction*>(c.action);
    ASSERT_NE(a, nullptr);
    a->trigger();
    EXPECT_EQ(logic().Display, c.output);
    EXPECT_EQ(logic().SourceDisplay, c.source);
    // The two "none" rows trigger the setting that is already active, so this also shows that a
    // repeated choice does not uncheck itself.
    EXPECT_TRUE(a->isChecked());
    // Only text tied to a surface counts as a label; text with a negative surface index is passed
    // over.
    bool sourceText = false;
    for (const nrm::DrawOp& op : logic().PaintPanel(false))
        sourceText = sourceText || (op.kind == nrm::DrawOp::Text && op.surface >= 0);
    EXPECT_EQ(sourceText, c.source != nrm::DisplayItem::None);
}

using DI = nrm::DisplayItem;
const MenuActionCase kMenuActions[] = {
    {"output_id_and_type", "Action_Output_Disp_SID_and_SType", DI::IdAndTypes, DI::None},
    {"output_id", "Action_Output_Disp_SID", DI::IdOnly, DI::None},
    {"output_none", "Action_Output_Disp_none", DI::None, DI::None},
    {"source_id_and_type", "Action_Source_Disp_SID_and_SType", DI::None, DI::IdAndTypes},
    {"source_id", "Action_Source_Disp_SID", DI::None, DI::IdOnly},
    {"source_none", "Action_Source_Disp_none", DI::None, DI::None},
};
// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(NormaliserWindow, NormaliserMenuActions, ::testing::ValuesIn(kMenuActions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NormaliserWindow, MenuStepsTheStyleRuleAndThePartTypeAndSaves)
{
    window->findChild<QAction*>("Action_Change_Surf_Styles_Determ_Rules")->trigger();  // Auto -> Default
    EXPECT_EQ(logic().Rule, nrm::StyleRule::Default);
    EXPECT_TRUE(window->findChild<QRadioButton*>("RB_StylesDefault")->isChecked());
    window->findChild<QAction*>("Action_Part_Type")->trigger();  // Auto -> Rotary
    EXPECT_TRUE(window->findChild<QRadioButton*>("RB_Rotary")->isChecked());
    // The output display radio buttons move the menu's check mark as well.
    for (QRadioButton* b : window->findChildren<QRadioButton*>())
        if (b->text() == "ID only") b->setChecked(true);
    EXPECT_TRUE(window->findChild<QAction*>("Action_Output_Disp_SID")->isChecked());
    // The menu item must give the same pair of files as the save button.
    window->findChild<QAction*>("MenuItemSave")->trigger();
    EXPECT_TRUE(window->saved());
    EXPECT_TRUE(fs::exists(input + ".TXT"));
    EXPECT_TRUE(fs::exists(input + ".CTR"));
}

}  // namespace
