// drafting/tests/zorora_robustness_test.cpp: readers and the build on random input never crash
// (the tests run with bounds-checked containers) and leave a consistent board.
#include "drafting/tvl_kulmanpreview.h"
#include "drafting/tvl_zorora_build.h"
#include "drafting/tvl_zorora_commands.h"
#include "drafting/tvl_zorora_prn.h"
#include "drafting/tests/zorora_fake_host.h"
#include "servicebase/tvl_dialogs.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace tvl;
using tvl::test::RecordingZororaHost;

// The alphabet holds the characters of records and descriptions plus a few strays, so that random
// text gets past the first checks now and then. The length runs from 0 to maxLen, both included.
// The seed fixes the engine, but the distributions may give other values with another standard
// library.
std::string randomText(std::mt19937& rng, std::size_t maxLen)
{
    static const std::string alphabet = " 0123456789-+*,()[]x.";
    std::uniform_int_distribution<std::size_t> len(0, maxLen), pick(0, alphabet.size() - 1);
    std::string s(len(rng), ' ');
    for (char& c : s) c = alphabet[pick(rng)];
    return s;
}

TEST(ZororaRobustness, BoardTextReadersTakeAnyText)
{
    std::mt19937 rng(12345);
    RecordingZororaHost host;
    // One model serves all rounds, so each text is read over whatever the round before has left.
    TZororaModel model(host);
    TZororaPreview preview;
    for (int k = 0; k < 400; ++k) {
        std::string t = (k % 2 ? "2 " : "") + randomText(rng, 600);
        if (k % 3 == 0) {
            // Records of plausible shape with numbers a little beyond every range.
            std::uniform_int_distribution<int> v(-3, 110);
            t = "2 ";
            for (int r = 0; r < 20; ++r) {
                // The remainder keeps the sign, so kinds run from -3 to 11 and rows from -3 to 69,
                // across the limit of 66; columns run from -3 to 110, across 100. The braces fix
                // the order in which the numbers are drawn.
                TNodesLink p{
                    v(rng) % 12, {v(rng), v(rng)}, {TGridPoint{v(rng), v(rng) % 70}, TGridPoint{v(rng), v(rng) % 70}}};
                t += " " + MakePairRecord(p, std::to_string(v(rng)));
            }
        }
        const int n = model.RestoreSemanticFromStr(t);
        // This holds for refused texts too: they return 0 and leave no pairs.
        EXPECT_EQ(n, model.nonEmptyPairCount());
        for (int i = 1; i <= maxNodesPairCount; ++i) {
            const TNodesLink& p = model.AllNodesPair[i];
            if (!IsNodeEmpty(p)) {
                ASSERT_TRUE(CheckDispGreedCoords(p.P1().X, p.P1().Y, p.P2().X, p.P2().Y));
            }
        }
        // The preview has its own reader for the same text; the check is that it returns at all.
        preview.RestoreLinesFromStr(t);
    }
}

TEST(ZororaRobustness, DescriptionsAndBlankListsTakeAnyText)
{
    std::mt19937 rng(777);
    RecordingZororaHost host;
    TZororaModel model(host);
    TZororaCtrSet set(model);
    TZororaCommands cmd(model, set);
    // One valid pair numbered 5 gives the sort something to match against the random descriptions.
    model.AllNodesPair[1].P = {TGridPoint{1, 1}, TGridPoint{5, 1}};
    model.AllNodesPairEdits[1] = "5";
    for (int k = 0; k < 300; ++k) {
        host.seqs.checked = {true, true, true, true, true};
        for (auto& t : host.seqs.text) t = randomText(rng, 80);
        // Odd and even rounds take turns between the paths with and without warnings.
        SortAllNodes(model, nsmSortViaNVXplatoCTR, k % 2 == 0);
        host.zagText = randomText(rng, 80);
        cmd.UpDateZororaEdits_zagSURFACES();
        EXPECT_LE(model.zagSURFACESarr.size(), std::size_t(kZagSurfacesMax));
    }
}

TEST(ZororaRobustness, BuildAndPictureOnRandomBoards)
{
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> coord(0, 20), count(0, 12), kindPick(0, 6), number(1, 3199);
    const int kinds[] = {0, 1, 2, 3, 4, 10, 0};
    for (int k = 0; k < 300; ++k) {
        RecordingZororaHost host;
        TZororaModel model(host);
        const int n = count(rng);
        for (int i = 1; i <= n; ++i) {
            TNodesLink p;
            const int x = coord(rng) + 1, y = coord(rng) + 1;
            // Both ends share x or y, so pairs are horizontal or vertical. Coordinates stay within
            // 1 to 21 to make contacts and crossings frequent, and both ends may fall on one
            // point.
            p.P = {TGridPoint{x, y}, rng() % 2 ? TGridPoint{x, coord(rng) + 1} : TGridPoint{coord(rng) + 1, y}};
            p.surfType = kinds[kindPick(rng)];
            model.AllNodesPair[i] = p;
            model.MakeEditField(i, std::to_string(number(rng)), p.surfType, NOVAL, NOVAL);
        }
        // The answers are queued beforehand for the questions the build may ask, so that it can
        // run on past them.
        host.answers = {mr::Yes, mr::Yes, mr::Yes, mr::Yes, mr::Yes, mr::Yes};
        model.CurrentNodesSortMode = nsmSortViaAutoNumbering;
        model.CriticalErrorCount = 0;
        TZororaContourBuilder builder(model);
        builder.pupMakeContourClick(0);
        EXPECT_LE(model.ZororaDataSize, SurfListsize);
        MakeZororaPrnDump(model, k % 3 == 0 ? "3" : "1");
    }
}

}  // namespace
