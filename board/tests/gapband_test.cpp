// board/tests/gapband_test.cpp: the on-screen break band and its settings dialog offscreen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "testsupport/tvl_qt_app.h"

namespace {
/// Makes the application before any widget member of a fixture.
struct AppFirst {
    // Works only when the member of this type is declared ahead of the widgets, since members are
    // constructed in declaration order.
    AppFirst() { tvl::testing::qtApp(); }
};
}  // namespace
#include "board/tvl_gapband.h"

namespace {

using tvl::TGapBand;
using tvl::TGapBandKind;
using tvl::TGapBandView;

// Holds a shift and a size for each kind, the horizontal pair first. The tests fill it by
// position, so {1, 2, 3, 4} means horizontal shift 1 and height 2, vertical shift 3 and width 4;
// reordering the fields would silently change those tests.
struct Settings {
    float gapbandHorizontalYshift = 0, gapbandHorizontalHeight = 0;
    float gapbandVerticalXshift = 0, gapbandVerticalWidth = 0;
};

/// A board area of 800 x 600 and a sketch whose scale is 2 pixels per millimetre, Y up.
struct Host : tvl::TGapBandHost {
    // Must stay the first member: `area` below is a QWidget, which needs a running application
    // when it is constructed.
    AppFirst app;
    QWidget area;
    Settings settings;
    // Declared before `bands` so that it is destroyed after them: each view is built on a
    // reference to its model. Both arrays are indexed by the band kind.
    std::unique_ptr<TGapBand> models[2];
    std::unique_ptr<TGapBandView> bands[2];
    int rebuilds = 0;
    Host()
    {
        area.resize(800, 600);
        area.show();
    }
    // Picks the pair by kind; whatever is not horizontal gets the vertical pair.
    void getGapBandSettings(TGapBandKind k, float& shift, float& size) override
    {
        shift = k == tvl::_GapBand_Horizontal_ ? settings.gapbandHorizontalYshift : settings.gapbandVerticalXshift;
        size = k == tvl::_GapBand_Horizontal_ ? settings.gapbandHorizontalHeight : settings.gapbandVerticalWidth;
    }
    void setGapBandSettings(TGapBandKind k, float shift, float size) override
    {
        (k == tvl::_GapBand_Horizontal_ ? settings.gapbandHorizontalYshift : settings.gapbandVerticalXshift) = shift;
        (k == tvl::_GapBand_Horizontal_ ? settings.gapbandHorizontalHeight : settings.gapbandVerticalWidth) = size;
    }
    // Null until createGapBand has run for that kind, and null again after freeGapBand. The dialog
    // tests show the create panel in the first case and the change and erase panel when a band
    // exists.
    TGapBandView* gapBand(TGapBandKind k) override { return bands[k].get(); }
    TGapBandView* createGapBand(TGapBandKind k) override
    {
        // The old view goes first, because the assignment to the model slot below destroys the
        // model that view refers to.
        bands[k].reset();
        models[k] = std::make_unique<TGapBand>(k);
        bands[k] = std::make_unique<TGapBandView>(&area, *models[k]);
        return bands[k].get();
    }
    void freeGapBand(TGapBandKind k) override
    {
        // View before model, for the same reason as in createGapBand.
        bands[k].reset();
        models[k].reset();
    }
    // The sketch's extent in model units, 200 by 90. A band created without a usable size takes a
    // third of the side that matters to its kind: 90 for horizontal, 200 for vertical.
    tvl::TRectFloat surfsAndDimsFrame() override { return {0, 0, 200, 90}; }
    // Canvas Y runs down and model Y runs up, so Y is measured from the area's lower edge at 600.
    // For example canvas y 455 gives (600 - 455) / 2 = 72.5.
    tvl::TPointF modelPointOfCanvas(int x, int y) override { return {float(x) / 2, float(600 - y) / 2}; }
    // Only counts calls, so that a test can tell whether a dialog action redrew the board.
    void rebuildAndShow() override { ++rebuilds; }
};

struct GapBandTest : ::testing::Test {
    GapBandTest() { tvl::testing::qtApp(); }
    Host host;
    // Models for tests that build a view directly; they are separate from the ones the host
    // creates for the dialog.
    TGapBand hModel{tvl::_GapBand_Horizontal_}, vModel{tvl::_GapBand_VertiCal_};
};

TEST_F(GapBandTest, FreshBandsCoverTheMiddleOfTheArea)
{
    TGapBandView h(&host.area, hModel);
    // A quarter of the area's height is left on either side: 600 / 4 = 150 above and below, 300
    // for the band. The vertical band does the same with the width, 800 / 4 = 200.
    EXPECT_EQ(QRect(h.Left(), h.Top(), h.Width(), h.Height()), QRect(0, 150, 800, 300));
    EXPECT_FALSE(h.GapBand()->isVisible());
    TGapBandView v(&host.area, vModel);
    EXPECT_EQ(QRect(v.Left(), v.Top(), v.Width(), v.Height()), QRect(200, 0, 400, 600));
}

TEST_F(GapBandTest, PressFarFromTheStripsChangesNothing)
{
    TGapBandView h(&host.area, hModel);
    h.SetVisibleON_OFF(true);
    h.MouseEnter();
    // Mouse coordinates are relative to the band, so y = 150 is the middle of a band 300 high, far
    // from both edge strips.
    h.MouseDown(100, 150);
    h.MouseMove(100, 160);
    EXPECT_EQ(h.Top(), 150);
    EXPECT_EQ(h.Height(), 300);
    EXPECT_EQ(h.GapBand()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(GapBandTest, DraggingTheUpperStripAboveTheTopPinsItAtZero)
{
    TGapBandView h(&host.area, hModel);
    // With the top at 3, the drag from 2 to -3 would put it at 3 - 5 = -2, outside the area.
    h.SetGeomParams(3, 300);
    h.MouseEnter();
    h.MouseDown(100, 2);
    h.MouseMove(100, -3);
    EXPECT_EQ(h.Top(), 0);
    EXPECT_EQ(h.GapBand()->cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(GapBandTest, DraggingTheUpperStripMovesTheTopEdge)
{
    TGapBandView h(&host.area, hModel);
    h.MouseEnter();
    h.MouseDown(100, 2);
    h.MouseMove(100, 7);
    EXPECT_EQ(h.Top(), 155);
    // The lower edge stays at 450: the top moves down by 5 and the height gives up the same 5.
    EXPECT_EQ(h.Height(), 295);
    // The board's record of the band follows the shape.
    EXPECT_EQ(hModel.Top, 155);
    EXPECT_EQ(hModel.Height, 295);
}

TEST_F(GapBandTest, LowerStripNearTheUpperOneGrowsTheBand)
{
    TGapBandView h(&host.area, hModel);
    h.SetGeomParams(150, 32);  // strips 0..5 and 27..32: closer than 25 pixels
    h.MouseEnter();
    h.MouseDown(100, 30);
    h.MouseMove(100, 28);
    // The drag goes up by 2, yet the height does not drop to 30: with the strips this close it
    // grows by one pixel, from 32 to 33.
    EXPECT_EQ(h.Height(), 33);
}

TEST_F(GapBandTest, DraggingTheLowerStripReportsTheLevelAndSize)
{
    TGapBandView h(&host.area, hModel);
    // Base for the reported level: the drag of 5 pixels from 297 to 302 turns 450 into 455. The
    // reported size, 145, is a different number from the band's own height of 305.
    h.set_init_shift_(450);
    int level = 0, size = 0;
    h.setShowGapBandParamOnGapBandSettingForm([&](int a, int b, TGapBandKind) {
        level = a;
        size = b;
    });
    h.MouseEnter();
    h.MouseDown(100, 297);
    h.MouseMove(100, 302);
    EXPECT_EQ(h.Height(), 305);
    EXPECT_EQ(level, 455);
    EXPECT_EQ(size, 145);
    EXPECT_EQ(h.yy(), 302);
}

TEST_F(GapBandTest, DragThroughRealMouseEvents)
{
    TGapBandView v(&host.area, vModel);
    v.SetVisibleON_OFF(true);
    QTest::mouseMove(v.GapBand(), QPoint(2, 100));
    v.MouseEnter();
    QTest::mousePress(v.GapBand(), Qt::LeftButton, {}, QPoint(2, 100));
    // Built by hand so that the event carries the left button as held during the move, and sent
    // synchronously so that the result can be checked at once.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 100), v.GapBand()->mapToGlobal(QPointF(7, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.GapBand(), &move);
    QTest::mouseRelease(v.GapBand(), Qt::LeftButton, {}, QPoint(7, 100));
    EXPECT_EQ(v.Left(), 205);
    EXPECT_EQ(v.Width(), 395);
    // The release has ended the drag.
    EXPECT_EQ(v.State(), 0);
}

TEST_F(GapBandTest, StripsArePaintedRedAndBlue)
{
    TGapBandView h(&host.area, hModel);
    const QImage img = h.GapBand()->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(10, 2)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(img.pixel(10, h.Height() - 2)), QColor(0, 0, 255));
}

// --- the settings dialog ---------------------------------------------------------------------

struct GapBandDialog : GapBandTest {
    // Declared in the derived fixture, so the host it refers to is constructed before it and
    // destroyed after it.
    tvl::TGapBandSetting dlg{host};
    void open(TGapBandKind k)
    {
        // The kind is set before showing, so the panels and fields appear for the right band.
        dlg.setCurrentGapBandKind(k);
        dlg.show();
    }
};

TEST_F(GapBandDialog, WithoutABandOffersCreate)
{
    open(tvl::_GapBand_Horizontal_);
    EXPECT_TRUE(dlg.ui().pnlCreateSet->isVisible());
    EXPECT_FALSE(dlg.ui().pnlChangeErase->isVisible());
    EXPECT_TRUE(dlg.ui().bbGapBandCreate->isEnabled());
    EXPECT_FALSE(dlg.ui().bbGapBandSet->isEnabled());
    EXPECT_EQ(dlg.ui().edPar1->text(), "0.00");
    dlg.close();
}

TEST_F(GapBandDialog, CreateWithSizeZeroTakesAThirdOfTheFrame)
{
    open(tvl::_GapBand_Horizontal_);
    dlg.ui().edPar1->setText("12.5");
    dlg.ui().edPar2->setText("0");
    dlg.ui().bbGapBandCreate->click();
    EXPECT_EQ(host.settings.gapbandHorizontalYshift, 12.5f);
    EXPECT_EQ(host.settings.gapbandHorizontalHeight, 30.0f);  // 90 / 3
    ASSERT_NE(host.bands[0], nullptr);
    EXPECT_TRUE(host.bands[0]->GapBand()->isVisible());
    EXPECT_EQ(dlg.ui().edPar2->text(), "30.00");
    EXPECT_TRUE(dlg.ui().bbGapBandSet->isEnabled());
    EXPECT_FALSE(dlg.ui().bbGapBandCreate->isEnabled());
    // Equals the lower edge of a fresh band, 150 + 300, from which later drags of the lower strip
    // are reported.
    EXPECT_EQ(host.bands[0]->_init_shift_(), 450);
    dlg.close();
}

TEST_F(GapBandDialog, CreateWithATextSizeUsesTheDefaultThird)
{
    open(tvl::_GapBand_VertiCal_);
    dlg.ui().edPar2->setText("abc");
    dlg.ui().bbGapBandCreate->click();
    // Text that is not a number is treated like a zero size. 200 / 3 = 66.67 is rounded to a whole
    // 67.
    EXPECT_EQ(host.settings.gapbandVerticalWidth, 67.0f);  // R(200 / 3)
    dlg.close();
}

TEST_F(GapBandDialog, DraggingTheCreatedBandShowsModelValues)
{
    open(tvl::_GapBand_Horizontal_);
    dlg.ui().bbGapBandCreate->click();
    TGapBandView& b = *host.bands[0];
    b.MouseEnter();
    b.MouseDown(100, 297);
    b.MouseMove(100, 302);                         // lower edge at 455 px, size 145 px
    EXPECT_EQ(dlg.ui().edPar1->text(), "72.50");   // (600 - 455) / 2
    EXPECT_EQ(dlg.ui().edPar2->text(), "227.50");  // (600 - 145) / 2
    dlg.close();
}

TEST_F(GapBandDialog, EscapeRightAfterCreateRemovesTheBandButKeepsTheSettings)
{
    open(tvl::_GapBand_Horizontal_);
    dlg.ui().edPar1->setText("5");
    dlg.ui().edPar2->setText("20");
    dlg.ui().bbGapBandCreate->click();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    // Create has already stored the settings and made the band; Escape takes back only the band,
    // and the board is not rebuilt.
    EXPECT_EQ(host.bands[0], nullptr);
    EXPECT_EQ(host.settings.gapbandHorizontalYshift, 5.0f);
    EXPECT_EQ(host.settings.gapbandHorizontalHeight, 20.0f);
    EXPECT_EQ(host.rebuilds, 0);
}

TEST_F(GapBandDialog, SetAppliesRebuildsAndKeepsTheBand)
{
    open(tvl::_GapBand_Horizontal_);
    dlg.ui().bbGapBandCreate->click();
    dlg.ui().edPar1->setText("7.25");
    dlg.ui().edPar2->setText("11");
    dlg.ui().bbGapBandSet->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(host.rebuilds, 1);
    EXPECT_EQ(host.settings.gapbandHorizontalYshift, 7.25f);
    EXPECT_EQ(host.settings.gapbandHorizontalHeight, 11.0f);
    ASSERT_NE(host.bands[0], nullptr);
    // Set leaves the band in existence but hides it, unlike Escape, which frees it.
    EXPECT_FALSE(host.bands[0]->GapBand()->isVisible());
}

TEST_F(GapBandDialog, EraseClearsOnlyItsOwnKind)
{
    host.settings = {1, 2, 3, 4};
    // The band must exist before the dialog opens, otherwise it would offer Create instead of
    // Change and Erase.
    host.createGapBand(tvl::_GapBand_VertiCal_);
    open(tvl::_GapBand_VertiCal_);
    EXPECT_TRUE(dlg.ui().pnlChangeErase->isVisible());
    EXPECT_EQ(dlg.ui().edPar1->text(), "3.00");
    dlg.ui().bbGapBandErase->click();
    EXPECT_EQ(host.settings.gapbandVerticalXshift, 0.0f);
    EXPECT_EQ(host.settings.gapbandVerticalWidth, 0.0f);
    EXPECT_EQ(host.settings.gapbandHorizontalYshift, 1.0f);
    EXPECT_EQ(host.settings.gapbandHorizontalHeight, 2.0f);
    EXPECT_EQ(host.rebuilds, 1);
}

TEST_F(GapBandDialog, ChangeTakesTheTypedValues)
{
    host.settings = {1, 2, 0, 0};
    host.createGapBand(tvl::_GapBand_Horizontal_);
    open(tvl::_GapBand_Horizontal_);
    dlg.ui().edPar1->setText("15");
    dlg.ui().edPar2->setText("8.5");
    dlg.ui().bbGapBandChange->click();
    EXPECT_EQ(host.settings.gapbandHorizontalYshift, 15.0f);
    EXPECT_EQ(host.settings.gapbandHorizontalHeight, 8.5f);
    EXPECT_EQ(host.rebuilds, 1);
}

}  // namespace
