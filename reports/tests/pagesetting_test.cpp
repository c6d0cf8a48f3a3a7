// reports/tests/pagesetting_test.cpp: the results page layout string and the page-setting form rules.
#include "reports/tnvx_rezultspagesetting.h"

#include <gtest/gtest.h>

using namespace tvl::reports;

struct LayoutCase {
    // Becomes the suffix of the test's name through the generator below, so it may hold only
    // letters, digits and underscores and must be unique in the table.
    const char* name;
    const char* in;
    const char* paper;
    bool portrait;
    int cols, rows;
    // The string rebuilt from the parsed fields, which differs from the input when a character was
    // not accepted.
    const char* out;
};

class LayoutString : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutString, ReadsAndWritesBack)
{
    const LayoutCase& c = GetParam();
    TRezultsPageSetting s;
    s.SetPageAndPicturesLayout(QString::fromUtf8(c.in));
    const TPageAndPicturesLayout l = s.GetPageAndPicturesLayout();
    EXPECT_EQ(l.PaperName, QString::fromUtf8(c.paper));
    // Anything but a capital P in the third place reads as landscape, which is why "a4p11" and "*"
    // both expect false.
    EXPECT_EQ(l.PageOrientation == TPrinterOrientation::poPortrait, c.portrait);
    EXPECT_EQ(l.pictCols, c.cols);
    EXPECT_EQ(l.pictRows, c.rows);
    // The layout keeps the input as it was given, while the next check rebuilds the string from
    // the fields: "a4p11" stays in LayOutStr but is written back as "A4A11".
    EXPECT_EQ(l.LayOutStr, QString::fromUtf8(c.in));
    EXPECT_EQ(s.GetPageAndPicturesLayOutStr(), QString::fromUtf8(c.out));
}

// The string is two characters of paper, one of orientation, then a digit of columns and a digit
// of rows. In "A4PX9" the X is no digit and gives 1 column, the 9 gives 9 rows, and the result is
// "A4P19".
INSTANTIATE_TEST_SUITE_P(Cases, LayoutString,
                         ::testing::Values(LayoutCase{"Default", "A4P11", "A4", true, 1, 1, "A4P11"},
                                           LayoutCase{"A3Landscape", "A3A32", "A3", false, 3, 2, "A3A32"},
                                           LayoutCase{"LowerCaseIsLandscape", "a4p11", "a4", false, 1, 1, "A4A11"},
                                           LayoutCase{"NeverLoaded", "*", "*", false, 1, 1, "A4A11"},
                                           LayoutCase{"NonDigitGivesOne", "A4PX9", "A4", true, 1, 9, "A4P19"},
                                           LayoutCase{"ZeroDigitGivesOne", "A4P05", "A4", true, 1, 5, "A4P15"},
                                           LayoutCase{"ExtraCharactersIgnored", "A4A22zz", "A4", false, 2, 2, "A4A22"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaperName, NormalisesToA4OrA3)
{
    TRezultsPageSetting s;
    // The paper is looked for anywhere in the name. A4 wins when both occur, and it is also the
    // answer when neither does.
    EXPECT_EQ(s.GetValidPaperName_A4_A3(QStringLiteral("LetterA3x")), QStringLiteral("A3"));
    EXPECT_EQ(s.GetValidPaperName_A4_A3(QStringLiteral("A3A4")), QStringLiteral("A4"));
    EXPECT_EQ(s.GetValidPaperName_A4_A3(QStringLiteral("Letter")), QStringLiteral("A4"));
    s.SetPageAndPicturesLayout(QStringLiteral("A3P11"));
    // Without an argument the paper comes from the layout set just before.
    EXPECT_EQ(s.GetValidPaperName_A4_A3(), QStringLiteral("A3"));
}

TEST(PageSettingForm, ClickFollowsTagAndPaperWhileLayOutStrStays)
{
    TRezultsPageSetting s;
    s.SetPageAndPicturesLayout(QStringLiteral("A4P11"));
    // The tag's last two digits are columns and rows, and its leading digit is 2 for landscape and
    // 1 for portrait. The second argument picks the paper, 0 for A4 and 1 for A3, so 20032 with 1
    // gives "A3A32".
    s.ApplyPanelTag(20032, 1);
    EXPECT_EQ(s.GetPageAndPicturesLayOutStr(), QStringLiteral("A3A32"));
    EXPECT_EQ(s.GetPageAndPicturesLayout().LayOutStr, QStringLiteral("A4P11"));
    EXPECT_EQ(s.GetPageAndPicturesLayout().ODTtemplateFileName, album_ODTtemplateFileName);
    EXPECT_EQ(s.CurrentPanelTag(), 20032);
    QString caption;
    ASSERT_TRUE(s.LayoutCaption(caption));
    // The count is columns times rows, here 3 x 2 = 6, and it decides the ending of the noun.
    EXPECT_EQ(caption, QStringLiteral("A3-альбом, 6 эскизов на лист"));
    s.ApplyPanelTag(10012, 0);
    ASSERT_TRUE(s.LayoutCaption(caption));
    EXPECT_EQ(caption, QStringLiteral("A4-портрет, 2 эскиза на лист"));
    // Changing the paper alone keeps the orientation and grid of the last tag: portrait, 1 column,
    // 2 rows.
    s.ApplyPaperIndex(1);
    EXPECT_EQ(s.GetPageAndPicturesLayOutStr(), QStringLiteral("A3P12"));
    // Reverse portrait has no caption. The call must return false and leave the caller's string
    // alone, which the preset text makes visible.
    s.SetPageAndPicturesLayout(TPrinterOrientation::poReversePortrait, QStringLiteral("A4"), 1, 1);
    caption = QStringLiteral("unchanged");
    EXPECT_FALSE(s.LayoutCaption(caption));
    EXPECT_EQ(caption, QStringLiteral("unchanged"));
}

TEST(PageSettingForm, WordEnding)
{
    // The ending follows Russian counting: none after 1 and 81, "а" after 3, "ов" after 6 and 20.
    EXPECT_EQ(_getNumWordMale(1), QString());
    EXPECT_EQ(_getNumWordMale(3), QStringLiteral("а"));
    EXPECT_EQ(_getNumWordMale(6), QStringLiteral("ов"));
    EXPECT_EQ(_getNumWordMale(20), QStringLiteral("ов"));
    EXPECT_EQ(_getNumWordMale(81), QString());
}

TEST(PageSize, InchesByPaperAndOrientation)
{
    double h = 0, w = 0;
    // In landscape the short side is the height, so A3 gives 11.69 high by 16.535 wide.
    EXPECT_TRUE(Get_Inch_Height_Width_via_Page_Orientation_And_Size(QStringLiteral("A3A11"), h, w));
    EXPECT_DOUBLE_EQ(h, 11.692913);
    EXPECT_DOUBLE_EQ(w, 16.535);
    // The paper name is case-sensitive, so "a4" is refused, yet the sizes are still filled in with
    // A4. The width held 16.535 from the call above, so 8.267716 proves it was written.
    EXPECT_FALSE(Get_Inch_Height_Width_via_Page_Orientation_And_Size(QStringLiteral("a4P11"), h, w));
    EXPECT_DOUBLE_EQ(w, 8.267716);
}
