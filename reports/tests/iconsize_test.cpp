// reports/tests/iconsize_test.cpp: the program-wide icon size and the preview zoom text.
#include "reports/tnvx_imagelistmanage.h"
#include "reports_test_support.h"

#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tvl::reports;
using namespace tvl::reports::test;

TEST(IconSize, ExternalSetter)
{
    RecordingUi ui;
    TIconSizeManager m;
    m.Set_EXTRNAL_IconsSize_to_TIRVELO_System(24, ui);
    EXPECT_EQ(m.Get_TIRVELO_System_IconsSize(), 24);
    // With a fixed size set, the sample is drawn at that size, whatever width is passed in.
    EXPECT_EQ(m.SampleWidth(16), 24);
    // Zero is ignored without a word, while 30 is refused with a message. The list compared below
    // holds only the message for 30, and the size stays at 24 after both calls.
    m.Set_EXTRNAL_IconsSize_to_TIRVELO_System(0, ui);
    EXPECT_EQ(m.Get_TIRVELO_System_IconsSize(), 24);
    m.Set_EXTRNAL_IconsSize_to_TIRVELO_System(30, ui);
    EXPECT_EQ(m.Get_TIRVELO_System_IconsSize(), 24);
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("ERROR: Set_EXTRNAL_IconsSize_to_TIRVELO_System:30")});
    TIconSizeManager fresh;
    // Text that is not a number must leave a new manager at its initial size of 20.
    fresh.Set_EXTRNAL_IconsSize_to_TIRVELO_System(TIconSizeManager::IconSizeFromSetting(QStringLiteral("abc")), ui);
    EXPECT_EQ(fresh.Get_TIRVELO_System_IconsSize(), 20);
}

TEST(IconSize, FormRules)
{
    TIconSizeManager m;
    m.FormShow();
    m.RadioClick(0);  // Auto
    EXPECT_EQ(m.Get_TIRVELO_System_IconsSize(), 20);
    // In automatic mode the sample keeps its own width, although the reported system size is 20.
    // The caption takes no argument and shows 36 too, so it is read after this call.
    EXPECT_EQ(m.SampleWidth(36), 36);
    EXPECT_EQ(m.sButtonCaption(), QStringLiteral("Выходной размер:36"));
    m.RadioClick(5);
    EXPECT_EQ(m.Get_TIRVELO_System_IconsSize(), 48);
    // Choosing a radio button changes the size at once, but the choice counts as accepted only
    // after ApplyToSystem. Until then closing gives back index 1 and SetNewIconSize answers false;
    // the size itself stays at 48.
    EXPECT_EQ(m.FormCloseRadioIndex(5), 1);  // closed without applying: the radio goes back
    EXPECT_FALSE(m.SetNewIconSize());
    EXPECT_EQ(m.Get_TIRVELO_System_IconsSize(), 48);
    m.ApplyToSystem(5);
    EXPECT_TRUE(m.SetNewIconSize());
    EXPECT_EQ(m.FormCloseRadioIndex(5), 5);
    int w = 0, h = 0;
    TIconSizeManager::ToolButtonSize(0, 32, w, h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    // With 2 as the first argument the button grows by 2 px in width and 4 px in height, so 32
    // becomes 34 by 36; with 0 it has exactly the icon size.
    TIconSizeManager::ToolButtonSize(2, 32, w, h);
    EXPECT_EQ(w, 34);
    EXPECT_EQ(h, 36);
}

TEST(IconSize, RegeneratesToolBarsOfOpenWindows)
{
    QWidget form;
    // Both widgets are children of the form, which is how the function reaches them and what
    // deletes them at the end.
    auto* tb = new QToolBar(&form);
    auto* btn = new QToolButton(&form);
    _RegenOneFormComponents(&form, 40);
    EXPECT_EQ(tb->iconSize(), QSize(40, 40));
    EXPECT_EQ(btn->iconSize(), QSize(40, 40));
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores. The percent value counts only in Percent mode, so the other cases carry 0.
struct ZoomCase {
    const char* name;
    const char* text;
    TZoomChoice::Mode mode;
    int percent;
};
class ZoomText : public ::testing::TestWithParam<ZoomCase> {};
TEST_P(ZoomText, Parsed)
{
    const TZoomChoice z = ParseZoomText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(z.mode, GetParam().mode);
    if (z.mode == TZoomChoice::Mode::Percent) {
        EXPECT_EQ(z.percent, GetParam().percent);
    }
}
// The limits 10 and 500 are themselves valid, and their neighbours 9 and 501 are not. Blanks
// around the text and one percent sign are accepted, a second sign is not, and the word choices
// must match in letter case.
INSTANTIATE_TEST_SUITE_P(Cases, ZoomText,
                         ::testing::Values(ZoomCase{"PercentWithBlanks", " 75% ", TZoomChoice::Mode::Percent, 75},
                                           ZoomCase{"Plain", "75", TZoomChoice::Mode::Percent, 75},
                                           ZoomCase{"DoublePercent", "75%%", TZoomChoice::Mode::Invalid, 0},
                                           ZoomCase{"Lowest", "10", TZoomChoice::Mode::Percent, 10},
                                           ZoomCase{"Highest", "500", TZoomChoice::Mode::Percent, 500},
                                           ZoomCase{"TooSmall", "9", TZoomChoice::Mode::Invalid, 0},
                                           ZoomCase{"TooLarge", "501", TZoomChoice::Mode::Invalid, 0},
                                           ZoomCase{"PageWidth", "Page width", TZoomChoice::Mode::PageWidth, 0},
                                           ZoomCase{"FullPage", "Full page", TZoomChoice::Mode::FullPage, 0},
                                           ZoomCase{"LowerCaseNotRecognised", "page width", TZoomChoice::Mode::Invalid,
                                                    0}),
                         [](const auto& info) { return std::string(info.param.name); });
