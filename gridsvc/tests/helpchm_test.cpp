// gridsvc/tests/helpchm_test.cpp: help topics: which numbers are accepted, what F1 and the
// "Справка" command open, and that every accepted topic has its page.
#include "gridsvc/tnvx_helpchm.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvl {
namespace {

// Checks which help topics are accepted and which page is handed to the viewer, without opening a
// real one. InitHelpSystem must succeed first, as it supplies the help folder and a function that
// tells the active page. A request then either opens a page through the viewer port and is
// remembered, or is refused and opens nothing. The big help command shows the remembered topic, or
// the introduction when there is none.
class RecordingViewer : public HelpViewerPort {
public:
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

struct IdCase {
    const char* name;
    std::int64_t id;
    bool accepted;
};

class CheckHelpId : public ::testing::TestWithParam<IdCase> {};

TEST_P(CheckHelpId, AcceptsOnlyTopicsTheHelpHas) { EXPECT_EQ(_CheckHelpID(GetParam().id), GetParam().accepted); }

// The sign of a number does not count, so -205 passes like 205. The accepted numbers are not one
// range: 418 and 422 pass, while 419 and 421 between them do not.
INSTANTIATE_TEST_SUITE_P(Help, CheckHelpId,
                         ::testing::Values(IdCase{"history", 205, true}, IdCase{"negative_history", -205, true},
                                           IdCase{"surface_tab", 418, true}, IdCase{"calc_mode", 620, true},
                                           IdCase{"menu_from", 422, true}, IdCase{"menu_project", 421, false},
                                           IdCase{"intro", 200, false}, IdCase{"after_tabs", 419, false},
                                           IdCase{"ttr_specific", 4120, false}),
                         [](const auto& i) { return std::string(i.param.name); });

class HelpFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is empty, so these tests check the address passed to the viewer and not that
        // a page exists. The function reads activePage at the time of the call.
        ASSERT_TRUE(help.InitHelpSystem(dir.path(), [this] { return activePage; }));
    }
    QString page(int n) const { return QDir(dir.path()).filePath(QString::number(n) + QStringLiteral(".html")); }
    QTemporaryDir dir;
    // Must stay above help, which is built with a reference to it.
    RecordingViewer viewer;
    Tfrm_helpchm help{viewer};
    int activePage = HELP_CUI_tabs_TTR;
};

TEST_F(HelpFixture, BigHelpBeforeAnyTopicOpensTheIntroduction)
{
    help.ShowBigHelpExecute();
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_EQ(viewer.opened[0].toLocalFile(), page(HELP_Intro));
}

TEST_F(HelpFixture, TabTopicBecomesTheActivePageAndIsRemembered)
{
    bool callHelp = true;
    EXPECT_TRUE(help.HelpHandler(HELP_CONTEXT, -410, callHelp));
    // The flag is cleared once the topic has been handled; a refused topic leaves it true.
    EXPECT_FALSE(callHelp);
    EXPECT_EQ(help.LastHelpID(), HELP_CUI_tabs_TTR);
    help.ShowBigHelpExecute();
    ASSERT_EQ(viewer.opened.size(), 2);
    EXPECT_EQ(viewer.opened[1].toLocalFile(), page(HELP_CUI_tabs_TTR));
}

TEST_F(HelpFixture, RefusedTopicOpensNothing)
{
    bool callHelp = true;
    EXPECT_FALSE(help.HelpHandler(HELP_CONTEXT, 4120, callHelp));
    EXPECT_TRUE(callHelp);
    EXPECT_TRUE(viewer.opened.isEmpty());
    EXPECT_FALSE(help.CallNonMainFormHelpCHMviaHelpContext(HELP_CALC_MODE, 113));
    EXPECT_TRUE(help.CallNonMainFormHelpCHMviaHelpContext(HELP_CALC_MODE, kKeyF1));
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_EQ(viewer.opened[0].toLocalFile(), page(HELP_CALC_MODE));
}

TEST(Help, WithoutTheHelpFolderNothingOpens)
{
    RecordingViewer viewer;
    Tfrm_helpchm help(viewer);
    EXPECT_FALSE(help.InitHelpSystem(QStringLiteral("/nonexistent/EXT/HELP"), {}));
    bool callHelp = true;
    // 205 is an accepted topic, so the refusal comes from the failed start alone.
    EXPECT_FALSE(help.HelpHandler(HELP_CONTEXT, 205, callHelp));
    help.ShowBigHelpExecute();
    EXPECT_TRUE(viewer.opened.isEmpty());
}

TEST(Help, InstalledPagesCoverEveryTopicThatCanOpen)
{
    const QString folder = QStringLiteral(TVL_BIN_DIR) + QStringLiteral("/EXT/HELP");
    // This list is kept by hand, so a newly accepted topic must be added here to have its page
    // checked.
    QList<int> topics{HELP_Intro, 205, 450, 480, 620};
    for (int t = 410; t <= 418; ++t) topics << t;
    for (int t = 422; t <= 425; ++t) topics << t;
    for (int t : topics)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QString::number(t) + QStringLiteral(".html")))
            << "no page for topic " << t;
}

}  // namespace
}  // namespace tvl
