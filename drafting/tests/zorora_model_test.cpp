// drafting/tests/zorora_model_test.cpp: the board model, its board text and the surfaces-only export.
#include "drafting/tvl_zorora.h"
#include "drafting/tests/zorora_fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// The widths are 5, 6, 5 and 6 for the two ends, 3 for the kind, 5 and 6 for the field position,
// 10 for the number and 3 for the closing -1, together 49. The literal records further down rely
// on the same columns, so a changed width means changing them too.
const char* kRecord = "   10    20   30    20  0   20    21         5 -1";

TEST(ZororaBoardText, PairRecordHasFixedWidths)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "5", surfType_NORMAL, {20, 21});
    EXPECT_EQ(MakePairRecord(m.AllNodesPair[1], m.AllNodesPairEdits[1]).size(), 49u);
    // The board text is the mode, a blank, then each record led by one more blank, hence the two
    // blanks after the 2. A new model starts in mode 2.
    EXPECT_EQ(m.SaveSemanticToStr(), std::string("2  ") + kRecord);
}

TEST(ZororaBoardText, PairWithoutFieldIsPaddedToTen)
{
    TNodesLink p;
    p.P = {TGridPoint{1, 2}, TGridPoint{3, 2}};
    // Without a number text its ten columns stay blank; the eleventh blank belongs to the width of
    // -1. The kind and the field position that were not set are written as zeros.
    EXPECT_EQ(MakePairRecord(p, std::nullopt), "    1     2    3     2  0    0     0           -1");
}

// Slots 7, 3 and 200 hold 5, 1 and 1003. Saving sorts by the pure number, where 1003 counts as 3,
// so the records come as 1, 1003, 5 and restoring fills slots 1, 2 and 3. Slot numbers do not
// survive a save; the number texts do, thousands included.
TEST(ZororaBoardText, RoundTripPacksHolesInSortOrder)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 7, {10, 20}, {30, 20}, "5");
    addPair(m, 3, {30, 20}, {30, 40}, "1", surfType_AXE);
    addPair(m, 200, {30, 40}, {10, 20}, "1003", surfType_CONESIDE);
    const std::string text = m.SaveSemanticToStr();

    TZororaModel back(host);
    ASSERT_EQ(back.RestoreSemanticFromStr(text), 3);
    EXPECT_EQ(back.AllNodesPairEdits[1], "1");
    EXPECT_EQ(back.AllNodesPairEdits[2], "1003");
    EXPECT_EQ(back.AllNodesPairEdits[3], "5");
    EXPECT_EQ(back.AllNodesPair[1].surfType, surfType_AXE);
    // The text holds no grid marks: restoring sets them again from the ends of the pairs. Saving
    // the packed board must then give the same text, so a repeated save and load changes nothing.
    EXPECT_EQ(back.DispGrid[30][40], cSTAR);
    EXPECT_EQ(back.SaveSemanticToStr(), text);
    EXPECT_TRUE(host.messages.empty());
}

TEST(ZororaBoardText, EmptyBoardSavesModeAndBlank)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    m.CurrentNodesSortMode = 1;
    host.seqs.checked[0] = true;
    host.seqs.text[0] = "1";
    EXPECT_EQ(m.SaveSemanticToStr(), "1 ");
    TZororaModel back(host);
    // A result of 0 has two meanings: an empty board, accepted silently as here, or a refused
    // text, which comes with a warning.
    EXPECT_EQ(back.RestoreSemanticFromStr("1 "), 0);
    EXPECT_EQ(back.CurrentNodesSortMode, 2);  // the trimmed text has no blank: the mode is not read
    EXPECT_TRUE(host.messages.empty());
}

// One board text and the number of pairs it must yield. The texts are built with std::string
// because some of them join a header to kRecord.
struct RestoreCase {
    const char* name;
    std::string text;
    int result;
    const char* warningStart;  // nullptr: no warning
};

class RestoreSemantic : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreSemantic, AcceptsOrRejectsWhole)
{
    const RestoreCase& c = GetParam();
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 9, {1, 1}, {2, 1}, "77");  // anything there before is replaced
    EXPECT_EQ(m.RestoreSemanticFromStr(c.text), c.result);
    if (c.warningStart) {
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].caption, kZororaCaption);
        // With start position 0, rfind can match only at the beginning, so this checks a prefix
        // and leaves the rest of the message free. The full text is printed on failure.
        EXPECT_EQ(host.messages[0].text.rfind(c.warningStart, 0), 0u) << host.messages[0].text;
    } else {
        EXPECT_TRUE(host.messages.empty());
    }
    // A refused text does not bring the old board back: the pair in slot 9, its number and the
    // mark of its node at (1, 1) must all be gone.
    if (c.result == 0) {
        EXPECT_EQ(m.nonEmptyPairCount(), 0);
        EXPECT_FALSE(m.AllNodesPairEdits[9]);
        EXPECT_EQ(m.DispGrid[1][1], cNULL);
    }
}

// The cases keep the pointer from c_str(), so this string must stay alive and unchanged while the
// tests run, which a constant at namespace scope does.
const std::string kRange = "Значения координат превышают";
// Each refused record spoils one value and keeps the column widths, so the warning comes from that
// value and not from shifted columns. x is tried at 101 and y at 67, one past their limits. A
// blank number counts as out of range, while 1x cannot be read as a coordinate and gives the other
// message. The header may be x but not 3.
INSTANTIATE_TEST_SUITE_P(
    ZororaBoardText, RestoreSemantic,
    ::testing::Values(
        RestoreCase{"good", std::string("2  ") + kRecord, 1, nullptr},
        RestoreCase{"header_x_is_mode_2", std::string("x  ") + kRecord, 1, nullptr},
        RestoreCase{"header_3_rejected", std::string("3  ") + kRecord, 0, "Неверные значения параметров заголовка"},
        RestoreCase{"kind_77", "2     10    20   30    20 77   20    21         5 -1", 0, kRange.c_str()},
        RestoreCase{"kind_13", "2     10    20   30    20 13   20    21         5 -1", 0, kRange.c_str()},
        RestoreCase{"kind_minus_1", "2     10    20   30    20 -1   20    21         5 -1", 0, kRange.c_str()},
        RestoreCase{"negative_coordinate", "2     -1    20   30    20  0   20    21         5 -1", 0, kRange.c_str()},
        RestoreCase{"x_above_100", "2     10    20  101    20  0   20    21         5 -1", 0, kRange.c_str()},
        RestoreCase{"y_above_66", "2     10    67   30    20  0   20    21         5 -1", 0, kRange.c_str()},
        RestoreCase{"blank_number", "2     10    20   30    20  0   20    21           -1", 0, kRange.c_str()},
        RestoreCase{"not_a_coordinate", "2     1x    20   30    20  0   20    21         5 -1", 0,
                    "Неверный формат или значения координат"}),
    [](const auto& info) { return std::string(info.param.name); });

// A number being typed (empty field) makes the sort fail; the other pairs must still be saved
// rather than the board text shrinking to the mode alone.
TEST(ZororaBoardText, FailedSortKeepsTheReadablePairs)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "5");
    addPair(m, 2, {30, 20}, {30, 40}, "");
    addPair(m, 3, {30, 40}, {10, 20}, "7");
    const std::string text = m.SaveSemanticToStr();
    TZororaModel back(host);
    // The pair without a number is left out and the gap closes: 5 stays in slot 1 and 7 moves from
    // slot 3 to slot 2.
    EXPECT_EQ(back.RestoreSemanticFromStr(text), 2);
    EXPECT_EQ(back.AllNodesPairEdits[1], "5");
    EXPECT_EQ(back.AllNodesPairEdits[2], "7");
}

// Sorting by descriptions that leave a board surface out must not drop that surface from the file.
TEST(ZororaBoardText, DescriptionMissingASurfaceKeepsIt)
{
    RecordingZororaHost host;
    host.seqs.checked[0] = true;
    host.seqs.text[0] = "5";
    TZororaModel m(host);
    m.CurrentNodesSortMode = nsmSortViaNVXplatoCTR;
    addPair(m, 1, {10, 20}, {30, 20}, "5");
    addPair(m, 2, {30, 20}, {30, 40}, "6");
    TZororaModel back(host);
    // The description names 5 alone, so it gives no place for 6; that pair is saved after the
    // described one.
    EXPECT_EQ(back.RestoreSemanticFromStr(m.SaveSemanticToStr()), 2);
    EXPECT_EQ(back.AllNodesPairEdits[1], "5");
    EXPECT_EQ(back.AllNodesPairEdits[2], "6");
}

TEST(ZororaModel, PureSurfaceNumbers)
{
    // The thousands of cone numbers drop off: 1500 - 1000 = 500, 2001 - 2000 = 1, 3199 - 3000 =
    // 199. The round values 1000 and 2000 stay as they are, and so does 3200, which lies past the
    // last range.
    const std::pair<int, int> cases[] = {{1500, 500},  {2001, 1},    {3199, 199}, {3200, 3200},
                                         {1000, 1000}, {2000, 2000}, {250, 250}};
    for (auto [in, out] : cases) EXPECT_EQ(GetPuresurfID(in), out) << in;
}

TEST(ZororaModel, NextFreeNumberLeavesOutTheMainAxis)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    EXPECT_EQ(m._getMaxSurfID_NoMainAxe(), "1");
    addPair(m, 1, {10, 20}, {30, 20}, "1");
    addPair(m, 2, {30, 20}, {30, 40}, "2");
    addPair(m, 3, {5, 50}, {90, 50}, "100", surfType_AXE);
    // The highest number apart from the axis 100 is 2, so the next is 2 + 1 = 3 and not 101. With
    // step 5 it becomes 2 + 5 = 7. kNoFieldSurfID stands for "no proposal"; 42 is free and is kept
    // whatever the step.
    EXPECT_EQ(m._getMaxSurfID_NoMainAxe(), "3");
    m.ZororaSurfIDstep = 5;
    EXPECT_EQ(m.Get_surf_ID_fromNodeLinks(kNoFieldSurfID), "7");
    EXPECT_EQ(m.Get_surf_ID_fromNodeLinks(42), "42");
}

// An automatic number is never one the board holds: a proposal taken already (the number of the
// segment drawn on plus the step) gives way to the next free number, which steps past a taken one.
struct AutoNumberCase {
    const char* name;
    std::vector<std::pair<std::string, int>> fields;  // number and kind of the pairs on the board
    int step;
    std::int32_t proposal;
    const char* expected;
};

class AutoNumber : public ::testing::TestWithParam<AutoNumberCase> {};

TEST_P(AutoNumber, IsNewOnTheBoard)
{
    const AutoNumberCase& c = GetParam();
    RecordingZororaHost host;
    TZororaModel m(host);
    // Slots count from 1, hence i + 1. Every pair gets a column of its own, so no two of them
    // share a node.
    for (std::size_t i = 0; i < c.fields.size(); ++i)
        addPair(m, int(i) + 1, {int(i), 10}, {int(i), 20}, c.fields[i].first, c.fields[i].second);
    m.ZororaSurfIDstep = c.step;
    EXPECT_EQ(m.Get_surf_ID_fromNodeLinks(c.proposal), c.expected);
}

// A taken proposal is not raised by itself; the count starts again from the highest number on the
// board. With 5 and 10 present, step 5 and proposal 10 the answer is 10 + 5 = 15. With 99 and the
// axis 100 the step gives 100, which is held, so it goes on to 101.
INSTANTIATE_TEST_SUITE_P(
    ZororaModel, AutoNumber,
    ::testing::Values(
        AutoNumberCase{"free_proposal_is_kept", {{"1", surfType_NORMAL}}, 1, 2, "2"},
        AutoNumberCase{
            "taken_proposal_gives_the_next_free", {{"1", surfType_NORMAL}, {"2", surfType_NORMAL}}, 1, 2, "3"},
        AutoNumberCase{
            "cone_sides_hold_their_pure_number", {{"1005", surfType_CONESIDE}, {"2005", surfType_CONESIDE}}, 1, 5, "6"},
        AutoNumberCase{"next_free_steps_past_the_main_axis",
                       {{"99", surfType_NORMAL}, {"100", surfType_AXE}},
                       1,
                       kNoFieldSurfID,
                       "101"},
        AutoNumberCase{"no_proposal_on_an_empty_board", {}, 1, kNoFieldSurfID, "1"},
        AutoNumberCase{
            "taken_proposal_with_step_five", {{"5", surfType_NORMAL}, {"10", surfType_NORMAL}}, 5, 10, "15"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ZororaModel, LookupsByNode)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 4, {10, 20}, {30, 20}, "5", surfType_NORMAL, {20, 21});
    TNodesLink reversed;
    reversed.P = {TGridPoint{30, 20}, TGridPoint{10, 20}};
    // The order of the ends does not matter to the search. Looking for the empty pair is the way
    // to get a free slot, here slot 1, as only slot 4 is in use.
    EXPECT_EQ(m.FindLinkViaNodes(reversed, 1), 4);
    EXPECT_EQ(m.FindLinkViaNodes(emptyNodePair, 1), 1);
    int x = 31, y = 19;
    // x and y are changed by the call: the point (31, 19) is moved onto the node (30, 20) that was
    // found.
    EXPECT_EQ(m.FindOneNode_and_ContactPoint(x, y), 4);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(m.FindOneNode(33, 20), 0);  // the search square is half-open
    EXPECT_EQ(m.GetsurfIDfromNode(4), 5);
    EXPECT_EQ(m.GetsurfIDfromNode(0), kNoFieldSurfID);
    // A link that exists already is returned by its slot, so drawing a segment backwards adds no
    // second pair.
    EXPECT_EQ(m.MakeLinkViaNodes(reversed), 4);
}

TEST(ZororaModel, FullTableWarnsAndStoresNothing)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    // All 300 pairs differ: i = 1 and i = 101 share column 2 but end in rows 2 and 3. The slots
    // are written directly, without number fields, as only their being taken matters. The new pair
    // lies in row 60, so it cannot match an old one.
    for (int i = 1; i <= maxNodesPairCount; ++i)
        m.AllNodesPair[i].P = {TGridPoint{i % 100 + 1, 1}, TGridPoint{i % 100 + 1, 2 + i / 100}};
    TNodesLink p;
    p.P = {TGridPoint{50, 60}, TGridPoint{60, 60}};
    EXPECT_EQ(m.MakeLinkViaNodes(p), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text.rfind("Превышена размерность связей модели", 0), 0u);
}

TEST(ZororaModel, ExportSurfacesOnly)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 3, {10, 20}, {30, 20}, "5");
    addPair(m, 8, {40, 10}, {40, 30}, "1", surfType_AXE);
    m.pupExportSurfsOnlyClick();
    // Rows follow the slots, not the numbers, so 5 comes before 1. The "1" after the kind marks a
    // horizontal pair; the vertical axis gets a blank. Grid rows are turned over for the export:
    // 66 - 20 = 46.
    const TZororaRow expected{"", "", "5", "ПОВ", "1", "", "", "10.00", "46.00", "30.00", "46.00"};
    EXPECT_EQ(m.ZororaData[0], expected);
    EXPECT_EQ(m.ZororaData[1][tkrVP], "ОСЬ");
    EXPECT_EQ(m.ZororaData[1][tkrDR], " ");
    EXPECT_EQ(m.ZororaData[2][tkrKR], "");
    // The size is the full 300 although two rows are filled, so readers must expect empty rows
    // after the data.
    EXPECT_EQ(m.ZororaDataSize, 300);
    EXPECT_EQ(host.exports, 1);
    m.ZororaScale = 2;
    m.pupExportSurfsOnlyClick();
    // The scale is applied after the turning: 46 * 2 = 92 and 30 * 2 = 60.
    EXPECT_EQ(m.ZororaData[0][kulY1], "92.00");
    EXPECT_EQ(m.ZororaData[0][kulX2], "60.00");
}

TEST(ZororaModel, FourthInternalErrorAfterThreeCancelsClosesTheProgram)
{
    RecordingZororaHost host;
    // Three Cancels are queued, one for each call in the loop. They are counted, and the next
    // error closes the main window.
    host.okAnswers = {false, false, false};
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "5");
    for (int k = 0; k < 3; ++k) m.ZororaError("DrawOneNodesLink inode");
    EXPECT_FALSE(host.mainWindowClosed);
    EXPECT_EQ(m.nonEmptyPairCount(), 1);  // Cancel leaves the model alone
    EXPECT_EQ(host.messages[0].text, "DrawOneNodesLink inode\rДля сброса Duvavora нажмите \"Ok\", иначе \"Cancel\"");
    m.ZororaError("MakeOrEraseBox");
    EXPECT_TRUE(host.mainWindowClosed);
    EXPECT_EQ(host.messages.back().caption, "Критическая ошибка");
}

TEST(ZororaModel, OkOnInternalErrorResetsTheBoard)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "5");
    // Starting from a count of 2 shows that Ok clears the error count together with the board.
    m.CriticalErrorCount = 2;
    m.ZororaError("x");
    EXPECT_EQ(m.nonEmptyPairCount(), 0);
    EXPECT_EQ(m.CriticalErrorCount, 0);
}

}  // namespace
