// drafting/tests/kulmanpreview_test.cpp: the board preview read straight from project files.
#include "drafting/tvl_kulmanpreview.h"

#include "servicebase/tvl_codepage.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tvl;
namespace fs = std::filesystem;

// scratch must stay declared before dir: members are initialised in declaration order, and dir
// takes its path from scratch. A fresh fixture for each test lets several of them reuse a.TVLq.
struct PreviewFixture : ::testing::Test {
    tvl::testing::ScratchDir scratch{"zorora_preview"};
    const fs::path dir = scratch.path();
    std::string project(const std::string& name, const std::string& board, const std::string& notesUtf8)
    {
        const fs::path p = dir / name;
        // Binary mode keeps the \r\n pairs as written, and the notes are recoded from UTF-8 to
        // CP866. The stream closes when the function returns, so the file is complete before a
        // test loads it.
        std::ofstream f(p, std::ios::binary);
        f << "[OPTIONS]\r\nDETAIL_3D_TYPE=1\r\n[NORLITH-VX]\r\nZORORA=" << board
          << "\r\nNOTES=" << UTF8ToCP866(notesUtf8) << "\r\n";
        return p.string();
    }
    static std::string rec(int x1, int y1, int x2, int y2, int kind, const char* num)
    {
        // The number field is put on the first node. The leading space separates records, so calls
        // can be chained with + behind the pair count.
        TNodesLink p{kind, {x1, y1}, {TGridPoint{x1, y1}, TGridPoint{x2, y2}}};
        return " " + MakePairRecord(p, std::string(num));
    }
};

TEST_F(PreviewFixture, DefaultNotesAndNoBoardShowNothing)
{
    TZororaPreview pv;
    // No pairs plus the notes text "Заметки" counts as nothing to show, the same -1 as for a file
    // that does not exist.
    EXPECT_EQ(pv.LoadZororaForPreview(200, 150, project("a.TVLq", "", "Заметки")), -1);
    EXPECT_EQ(pv.LoadZororaForPreview(200, 150, (dir / "missing.TVLq").string()), -1);
}

TEST_F(PreviewFixture, NotesAreWrittenInBlueWithLineBreaks)
{
    TZororaPreview pv;
    const int n = pv.LoadZororaForPreview(200, 150, project("a.TVLq", "2", "Деталь#13вал"));
    EXPECT_EQ(n, 0);
    RecordingCanvas c;
    EXPECT_EQ(pv.DrawOnImagePreview(n, c, 200, 150), 1);
    ASSERT_EQ(c.ops.size(), 2u);
    EXPECT_EQ(c.ops[0].colour, clMoneyGreen);
    EXPECT_EQ(c.ops[1].text, "Деталь\r вал");
    EXPECT_EQ(c.ops[1].colour, kPreviewNotesColour);
}

TEST_F(PreviewFixture, PairsAreScaledWithMargins)
{
    TZororaPreview pv;
    const std::string board = "2 " + rec(10, 5, 60, 5, 0, "1") + rec(60, 5, 60, 40, 0, "2");
    const int n = pv.LoadZororaForPreview(200, 150, project("a.TVLq", board, ""));
    ASSERT_EQ(n, 2);
    // The nodes span 50 by 35, so at ratio 3 the drawing takes 150 by 105 of the 200 by 150
    // pixels. The smallest x, 10, lands at 25 and the smallest y, 5, at 10.
    EXPECT_EQ(pv.zororaRatio, 3);
    EXPECT_EQ(pv.GetZororaCoordX(10), 25);
    EXPECT_EQ(pv.GetZororaCoordY(5), 10);
}

TEST_F(PreviewFixture, ConeLegsDrawAsOneSlant)
{
    TZororaPreview pv;
    const std::string board = "2 " + rec(10, 10, 10, 20, 4, "1005") + rec(10, 20, 20, 20, 4, "2005");
    const int n = pv.LoadZororaForPreview(200, 150, project("a.TVLq", board, ""));
    RecordingCanvas c;
    pv.DrawOnImagePreview(n, c, 200, 150);
    const auto lines = c.lines();
    // The legs share node (10, 20), which must not show: the one line joins the outer end of 1005
    // to the outer end of 2005.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::make_pair(lines[0].x1, lines[0].y1), std::make_pair(pv.GetZororaCoordX(10), pv.GetZororaCoordY(10)));
    EXPECT_EQ(std::make_pair(lines[0].x2, lines[0].y2), std::make_pair(pv.GetZororaCoordX(20), pv.GetZororaCoordY(20)));
}

TEST_F(PreviewFixture, ReadingStopsAtTheFirstBadPair)
{
    TZororaPreview pv;
    // The second record has an empty number, which ends the reading with one pair kept; the
    // complete record behind it is not picked up.
    EXPECT_EQ(pv.RestoreLinesFromStr("2 " + rec(10, 5, 60, 5, 0, "1") + rec(60, 5, 60, 40, 0, "") +
                                     rec(60, 40, 10, 5, 0, "3")),
              1);
    EXPECT_EQ(pv.RestoreLinesFromStr("2     1x    20   30    20  0   20    21         5 -1"), 0);
    const int n = pv.LoadZororaForPreview(
        200, 150, project("b.TVLq", "2     1x    20   30    20  0   20    21         5 -1", "n"));
    EXPECT_EQ(n, 0);  // the notes are shown instead
}

TEST_F(PreviewFixture, ProjectExtensionIgnoresLetterCase)
{
    EXPECT_TRUE(CheckTVLxExt(project("c.tvlq", "", "")));
    EXPECT_FALSE(CheckTVLxExt(project("c.TVLt", "", "")));
    EXPECT_FALSE(CheckTVLxExt((dir / "none.TVLq").string()));
}

TEST(PreviewPlacement, BesideTheRecentMenuTheFirstHoverFixesTheTop)
{
    TRecentMenuPreviewPlace p;
    // "@" 15 px high: items 20 px apart; hovering item 2 of 5 at y 100 puts the menu's end at 160.
    EXPECT_EQ(p.place(2, 5, 15, 300, 100), std::make_pair(305, 168));
    // From item 4 the menu's end is 140 + 1 * 20 = 160 again, so 8 px below it is still 168; only
    // x follows the mouse, 5 px to its right.
    EXPECT_EQ(p.place(4, 5, 15, 320, 140), std::make_pair(325, 168));
    EXPECT_EQ(p.place(1, 3, 15, 300, 50), std::make_pair(305, 50 + 40 + 8));
    EXPECT_FALSE(p.place(1, 0, 15, 300, 50));
}

TEST(PreviewPlacement, BesideTheOpenDialog)
{
    const auto a = OpenDialogPreviewRect(40);
    EXPECT_EQ(std::make_tuple(a.left, a.top, a.width, a.height), std::make_tuple(25, 34, 66, 50));
    const auto b = OpenDialogPreviewRect(60);
    EXPECT_EQ(std::make_tuple(b.left, b.top, b.width, b.height), std::make_tuple(31, 34, 60, 45));
    EXPECT_TRUE(OpenDialogPreviewRect(130).empty());
}

}  // namespace
