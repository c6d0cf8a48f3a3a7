// mainwin/tests/recent_projects_test.cpp: the recent-projects list in the settings file.
#include "mainwin/tvl_recent_projects.h"
#include "servicebase/tvl_inifile.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST(RecentList, ListedNameMovesToTheTop)
{
    TIniFile prm;
    // Adding from p7 down to p1 leaves p1 on top, since a new name goes in front; the seven places
    // are now full.
    for (int i = 7; i >= 1; --i) AddPreviosProjectFileName(prm, "p" + std::to_string(i));
    // p3 leaves its third place, so only p1 and p2 shift down and nothing drops off the end.
    AddPreviosProjectFileName(prm, "p3");
    EXPECT_EQ(ReadAllPreviosProjectFileNames(prm),
              (std::vector<std::string>{"p3", "p1", "p2", "p4", "p5", "p6", "p7"}));
    // A name not yet listed pushes the last one, p7, out of the full list.
    AddPreviosProjectFileName(prm, "p8");
    EXPECT_EQ(ReadAllPreviosProjectFileNames(prm),
              (std::vector<std::string>{"p8", "p3", "p1", "p2", "p4", "p5", "p6"}));
}

TEST(RecentList, ShortListIsWrittenInFull)
{
    TIniFile prm;
    // Written key by key, so TVLx3 to TVLx7 don't exist before the add.
    prm.writeString("PREV_TVLx", "TVLx1", "a");
    prm.writeString("PREV_TVLx", "TVLx2", "b");
    AddPreviosProjectFileName(prm, "c");
    EXPECT_EQ(ReadAllPreviosProjectFileNames(prm), (std::vector<std::string>{"c", "a", "b", "", "", "", ""}));
    // The default "@" would come back if the key were absent; an empty string proves the add wrote
    // even the unused places.
    EXPECT_EQ(prm.readString("PREV_TVLx", "TVLx7", "@"), "");
}

TEST(RecentList, HintNumber)
{
    EXPECT_EQ(GetMenuLoadPreviosViaHint("3"), 3);
    // One past the seven places gives 0, the same answer as for text that is no number.
    EXPECT_EQ(GetMenuLoadPreviosViaHint("8"), 0);
    EXPECT_EQ(GetMenuLoadPreviosViaHint("0"), 0);
    EXPECT_EQ(GetMenuLoadPreviosViaHint("abc"), 0);
}

TEST(RecentList, ASaveReachesTheSettingsFile)
{
    ScratchDir dir("recent_file");
    const std::string file = dir.file("TIRVELO.PRM");
    TIniFile prm(file);
    TRecentProjects recent(&prm);
    ASSERT_TRUE(recent.kept());
    EXPECT_TRUE(recent.add("/work/a.TVLq"));
    EXPECT_TRUE(recent.add("/work/b.TVLq"));
    // A second object reads the file while the first is still alive and no flush was called, so
    // each add must have written through.
    const TIniFile reread(file);
    EXPECT_EQ(ReadAllPreviosProjectFileNames(reread),
              (std::vector<std::string>{"/work/b.TVLq", "/work/a.TVLq", "", "", "", "", ""}));
    EXPECT_EQ(recent.names(), ReadAllPreviosProjectFileNames(reread));
}

TEST(RecentList, WithoutSettingsFileNothingIsKept)
{
    TRecentProjects recent(nullptr);
    EXPECT_FALSE(recent.kept());
    EXPECT_FALSE(recent.add("/work/a.TVLq"));
    EXPECT_EQ(recent.names(), std::vector<std::string>(kPrevCount));
    // Passes if it merely returns with no settings file behind it.
    recent.flush();
}

}  // namespace
