// board/tests/etaps_ktm_test.cpp: the stage vocabulary and the stage board window offscreen.
#include <gtest/gtest.h>

#include <iostream>

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <cstdint>

#include "testsupport/tvl_qt_app.h"

namespace {
/// Makes the application before any widget member of a fixture.
struct AppFirst {
    AppFirst() { tvl::testing::qtApp(); }
};
}  // namespace
#include "board/tvl_etaps_ktm.h"
#include "board/tvl_ktm_ports.h"
#include "board/tvl_plato_canvas.h"
#include "testsupport/tvl_test_dialogs.h"

namespace {

struct AliasCase {
    const char* name;
    int pos;
    const char* alias;
};
const AliasCase kAliases[] = {{"blank", 0, "Заг"},
                              {"galvanic", 11, "ГАЛ"},
                              {"chemical_heat", 4, "ХТО"},
                              {"after_coating", 9, "MO.покр"},
                              {"beyond_last", 12, "ERROR: 12"},
                              {"drawing", -1, "ERROR: -1"}};
class StageAlias : public ::testing::TestWithParam<AliasCase> {};
TEST_P(StageAlias, ByPosition) { EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(GetParam().pos), GetParam().alias); }
INSTANTIATE_TEST_SUITE_P(Stages, StageAlias, ::testing::ValuesIn(kAliases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Stages, AliasByStageNumberText)
{
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(std::string("1")), "Заг");
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(std::string("5")), "ХТО");
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(std::string("12")), "ГАЛ");
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(std::string("13")), "ERROR: 12");
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(std::string("0")), "ERROR: -1");
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(std::string("abc")), "MO.4");
    // Latin M, O and T in the machining and heat-treatment aliases.
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_ALIAS(1), std::string("M") + "O.1");
}

TEST(Stages, Colours)
{
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_COLOR(-1), 0x808080);
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_COLOR(0), 0x008000);
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_COLOR(8), 0x800080);
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_COLOR(12), 0);
    EXPECT_EQ(tvl::etaps::getETAPS_PLATO_COLOR(-2), 0);
}

struct StageBoard : ::testing::Test {
    AppFirst app;
    StageBoard()
    {
        tvl::testing::qtApp();
        w.resize(998, 578);
        w.show();
        QCoreApplication::processEvents();
        // A shaft 100 long and 40 high: the drawing, and the blank and machining 1 over it.
        w.Clear_etaps_plato_and_set_ratio(100, 40);
        w.Add_etap_line_to_plato(-1000, {{0, 0}, {100, 0}}, false, true);
        w.Add_etap_line_to_plato(-1, {{0, 20}, {100, 20}}, false, false);
        w.Add_etap_line_to_plato(0, {{0, 22}, {100, 22}}, false, false);
        w.Add_etap_line_to_plato(1, {{0, 20}, {100, 20}}, true, false);
    }
    ~StageBoard() override { w.hide(); }
    tvl::TKtmRecordingMessages messages;
    tvl::TETAPS_KTM w{messages};
    int boxWidth() const { return w.ui().scrollBoxEtaps->viewport()->width(); }
    void check(std::initializer_list<int> positions)
    {
        for (int p : positions) w.Load_etap_to_checkedArr(p, true);
    }
    /// A part drawn as high as it is long: its pictures in the layout's columns fill the box's height.
    void tallPart() { w.Add_etap_line_to_plato(-1, {{50, -60}, {50, 60}}, false, false); }
    QColor pixel(int img, int x, int y) const
    {
        return QColor(w.arrEtapImages()[std::size_t(img)]->bitmap().pixel(x, y));
    }
};

TEST_F(StageBoard, StartsWithTheBlankCheckedAndTheFirstLayout)
{
    EXPECT_TRUE(w.checkedArr()[0]);
    EXPECT_EQ(w.Get_Not_Empty_Etaps(), 1);
    ASSERT_EQ(w.ui().cgEtapsItems.size(), 12u);
    EXPECT_EQ(w.ui().cgEtapsItems[5]->text(), "MO.хто");
    EXPECT_EQ(w.erow(), 3);
    EXPECT_EQ(w.ecol(), 4);
    EXPECT_EQ(w.windowTitle(), "Плато этапов обработки");
}

TEST_F(StageBoard, LineOfTheDrawingGoesToPositionMinusOne)
{
    EXPECT_EQ(w.lines(-1).size(), 2u);
    EXPECT_TRUE(w.lines(-1)[0].axe);
}

TEST_F(StageBoard, FiveStagesInFourColumns)
{
    tallPart();
    w.Clear_checkedArr();
    check({0, 1, 2, 3, 4});
    w.ReOrganaize_etaps_plato();
    ASSERT_EQ(w.imgCount(), 5);
    EXPECT_EQ(w.ewidth(), int(std::nearbyint((boxWidth() - 24) / 4.0)));
    EXPECT_EQ(w.arrEtapImagesCoord()[3], QPoint(3 * w.ewidth(), 0));
    EXPECT_EQ(w.arrEtapImagesCoord()[4], QPoint(0, w.eheight()));
    EXPECT_EQ(w.Selected_ETAP(), -65535);
}

TEST_F(StageBoard, TwoStagesUseTwoColumnsOnly)
{
    tallPart();
    w.Clear_checkedArr();
    check({0, 1});
    w.ReOrganaize_etaps_plato();
    EXPECT_EQ(w.ewidth(), int(std::nearbyint((boxWidth() - 24) / 2.0)));
}

TEST_F(StageBoard, OneColumnLayoutStacksAndScrolls)
{
    w.Clear_checkedArr();
    check({0, 1, 2});
    const int before = w.imgCount();
    w.ui().rgEtapsLayoutButtons->button(3)->click();  // r12c1
    EXPECT_EQ(w.imgCount(), before);                  // nothing redrawn before the refresh
    w.ui().btnRefreshEtaps->click();
    ASSERT_EQ(w.imgCount(), 3);
    EXPECT_EQ(w.ecol(), 1);
    EXPECT_EQ(w.arrEtapImagesCoord()[2], QPoint(0, 2 * w.eheight()));
    EXPECT_GT(w.ui().scrollBoxContent->height(), w.ui().scrollBoxEtaps->viewport()->height());
}

TEST_F(StageBoard, CheckingAnItemChangesNothingUntilRefresh)
{
    w.ReOrganaize_etaps_plato();
    ASSERT_EQ(w.imgCount(), 1);
    w.ui().cgEtapsItems[1]->click();
    EXPECT_TRUE(w.checkedArr()[1]);
    EXPECT_EQ(w.imgCount(), 1);
    w.ui().btnRefreshEtaps->click();
    EXPECT_EQ(w.imgCount(), 2);
}

TEST_F(StageBoard, PicturesShowFrameDrawingAndStageLines)
{
    w.Clear_checkedArr();
    check({0, 1});
    w.ReOrganaize_etaps_plato();
    ASSERT_EQ(w.imgCount(), 2);
    // Frame in the stage's colour.
    EXPECT_EQ(pixel(1, 1, w.eheight() / 2), tvl::WinColorToQColor(0xFF0000));
    EXPECT_EQ(pixel(0, 1, w.eheight() / 2), tvl::WinColorToQColor(0x008000));
    // The machining line (model y = 20) covers the grey drawing line there.
    const int y20 = w._Y(20), x50 = w._X(50);
    EXPECT_EQ(pixel(1, x50, y20), tvl::WinColorToQColor(0xFF0000));
    EXPECT_EQ(pixel(0, x50, y20), tvl::WinColorToQColor(0x808080));
    EXPECT_EQ(pixel(0, x50, w._Y(22)), tvl::WinColorToQColor(0x008000));
    // Each picture carries its stage button with the alias at its lower right corner.
    auto* b = w.arrEtapImages()[1]->stageButton();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "MO.1");
    EXPECT_EQ(b->geometry().right(), w.arrEtapImages()[1]->geometry().right());
    EXPECT_EQ(b->geometry().bottom(), w.arrEtapImages()[1]->geometry().bottom());
}

/// A long stepped shaft drawn on both sides of its axis (240 long, radius 25), as the board hands
/// a turned part to the stage board, with four stages.
struct LongShaftStages : StageBoard {
    LongShaftStages()
    {
        w.Clear_etaps_plato_and_set_ratio(240, 50);
        w.Add_etap_line_to_plato(-1, {{0, 0}, {240, 0}}, false, true);
        for (float y : {25.0f, -25.0f}) {
            w.Add_etap_line_to_plato(-1, {{0, y * 0.5f}, {30, y * 0.5f}}, false, false);
            w.Add_etap_line_to_plato(-1, {{30, y}, {210, y}}, false, false);
            w.Add_etap_line_to_plato(-1, {{210, y * 0.5f}, {240, y * 0.5f}}, false, false);
            for (int st : {0, 1, 2, 3}) w.Add_etap_line_to_plato(st, {{30, y}, {210, y}}, st == 3, false);
        }
        w.Clear_checkedArr();
        check({0, 1, 2, 3});
        w.ReOrganaize_etaps_plato();
    }
};

// Each picture shows the whole drawing, both sides of the axis, above its stage button and
// inside its frame, at a size that fills the picture's width, and the pictures take the box's
// height where their rows leave it free.
TEST_F(LongShaftStages, DrawingFillsItsPictureAndStandsClearOfTheStageButton)
{
    ASSERT_EQ(w.imgCount(), 4);
    // The box as the engineer sees it, kept where TVL_SKETCH_PICTURES asks for the pictures.
    if (const char* dir = std::getenv("TVL_SKETCH_PICTURES"); dir && *dir)
        w.ui().scrollBoxEtaps->grab().save(QString::fromUtf8(dir) + QStringLiteral("/stage_board_long_shaft.png"));
    for (int i = 0; i < w.imgCount(); ++i) {
        const auto* img = w.arrEtapImages()[std::size_t(i)];
        const QImage& b = img->bitmap();
        const QRect button = img->stageButton()->geometry().translated(-img->geometry().topLeft());
        // Everything drawn in grey or in the stage's colour, inside the frame (3 px).
        int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
        for (int y = 4; y < b.height() - 4; ++y)
            for (int x = 4; x < b.width() - 4; ++x)
                if (QColor(b.pixel(x, y)) != QColor(Qt::white)) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                    EXPECT_FALSE(button.contains(x, y))
                        << "picture " << i << ": the stage button covers the drawing at " << x << "," << y;
                }
        ASSERT_GE(x1, 0) << "picture " << i << " is blank";
        // Both sides of the axis: the drawing is twice as high as the radius at the picture's scale.
        EXPECT_NEAR(double(y1 - y0), 50.0 * w.ImgScale(), 6.0) << "picture " << i;
        EXPECT_GE(double(x1 - x0 + 1) / b.width(), 0.5)
            << "picture " << i << ": the drawing is " << x1 - x0 + 1 << " of " << b.width() << " px wide";
        EXPECT_GE(w._Y(-25), 0);
        EXPECT_LT(w._Y(-25), button.top()) << "the lower side of the part runs under the stage button";
    }
}

// The long shaft's four pictures in the default layout's four columns came as a strip along the
// top of the box (210x65 px pictures in a box of 880x570): in fewer columns, still within the
// layout's three rows, the pictures use the box and their drawings are twice as large.
TEST_F(LongShaftStages, PicturesOfTheDefaultLayoutUseTheBox)
{
    ASSERT_EQ(w.etaps_plato_layout(), tvl::r3c4);
    ASSERT_EQ(w.imgCount(), 4);
    const QSize box = w.ui().scrollBoxEtaps->viewport()->size();
    std::int64_t covered = 0;
    for (const auto* img : w.arrEtapImages()) {
        covered += std::int64_t(img->width()) * img->height();
        EXPECT_TRUE(QRect(QPoint(0, 0), box).contains(img->geometry())) << "a picture lies beyond the box";
    }
    std::cout << "[ stages   ] " << w.imgCount() << " pictures of " << w.arrEtapImages()[0]->width() << "x"
              << w.arrEtapImages()[0]->height() << " in " << box.width() << "x" << box.height() << ", "
              << 100 * covered / (std::int64_t(box.width()) * box.height()) << " % of the box\n";
    EXPECT_GE(double(covered) / (double(box.width()) * box.height()), 0.4) << "the pictures leave the box empty";
    // Each drawing at least 40 % of the box's width (in four columns it was under a quarter).
    EXPECT_GE(240.0 * w.ImgScale(), 0.4 * box.width());
    EXPECT_LE((w.imgCount() + 1) / 2, w.erow());
}

TEST_F(StageBoard, ButtonOfAStagePicksIt)
{
    w.Clear_checkedArr();
    check({0, 4});
    w.ReOrganaize_etaps_plato();
    tvl::testing::answerNextDialog<tvl::TETAPS_KTM>(
        [](tvl::TETAPS_KTM* d) { d->arrEtapImages()[1]->stageButton()->click(); });
    w.hide();
    w.exec();
    EXPECT_EQ(w.Selected_ETAP(), 5);  // ХТО
}

TEST_F(StageBoard, DoubleClickOnAPicturePicksIt)
{
    w.Clear_checkedArr();
    check({0, 4});
    w.ReOrganaize_etaps_plato();
    tvl::testing::answerNextDialog<tvl::TETAPS_KTM>(
        [](tvl::TETAPS_KTM* d) { QTest::mouseDClick(d->arrEtapImages()[1], Qt::LeftButton, {}, QPoint(20, 20)); });
    w.hide();
    w.exec();
    EXPECT_EQ(w.Selected_ETAP(), 5);
}

TEST_F(StageBoard, ClosedWithoutAPickReportsNone)
{
    w.ReOrganaize_etaps_plato();
    tvl::testing::answerNextDialog<tvl::TETAPS_KTM>([](tvl::TETAPS_KTM* d) { d->reject(); });
    w.hide();
    w.exec();
    EXPECT_EQ(w.Selected_ETAP(), -65535);
}

TEST_F(StageBoard, RefreshWithNothingCheckedShowsTheBlank)
{
    w.ui().cgEtapsItems[0]->click();  // unchecks the blank
    EXPECT_EQ(w.Get_Not_Empty_Etaps(), 0);
    w.ui().btnRefreshEtaps->click();
    ASSERT_EQ(messages.all.size(), 1u);
    EXPECT_EQ(messages.all[0].caption, "Графическое плато этапов");
    EXPECT_EQ(messages.all[0].text, "Плато оказалось пустым, не выбран ни один этап.");
    EXPECT_TRUE(w.ui().cgEtapsItems[0]->isChecked());
    EXPECT_EQ(w.imgCount(), 1);
}

TEST_F(StageBoard, BadPositionIsRefusedWithANotice)
{
    w.Load_etap_to_checkedArr(12, true);
    ASSERT_EQ(messages.all.size(), 1u);
    EXPECT_EQ(messages.all[0].text, "Неожиданная внеутренняя ошибка индексации плато этпов");
    EXPECT_FALSE(w.Set_cbEtaps_Etap(-1, true));
}

}  // namespace

namespace {

// The stage choice stands in its own column left of the pictures, as high as the window, and
// covers none of them.
TEST_F(StageBoard, StageChoiceStandsLeftOfThePictures)
{
    QCoreApplication::processEvents();
    const QRect panel = w.ui().pnlLeft->geometry(), pictures = w.ui().scrollBoxEtaps->geometry();
    ASSERT_TRUE(w.ui().pnlLeft->isVisible());
    EXPECT_LT(panel.right(), pictures.left()) << "the stage choice covers the pictures";
    EXPECT_GE(panel.height(), w.height() * 3 / 4);
    EXPECT_TRUE(w.rect().contains(panel));
}

}  // namespace
