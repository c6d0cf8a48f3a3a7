// drafting/tests/zorora_commands_test.cpp: clearing, sort mode and the blank-surface list.
#include "drafting/tvl_zorora_commands.h"
#include "drafting/tests/zorora_fake_host.h"
#include "servicebase/tvl_dialogs.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// Runs the blank-surface list, the clearing of the board and the sort mode through
// TZororaCommands, with a recording host in place of dialogs and edit fields. Text put in
// host.zagText reaches model.zagSURFACESarr through UpDateZororaEdits_zagSURFACES, and a toggle
// writes the changed list back to that same text. The tests read the text in after setting it and
// before they click. Confirmations take their replies from host.answers, where an empty queue
// means Yes.
struct CommandsFixture : ::testing::Test {
    RecordingZororaHost host;
    TZororaModel model{host};
    TZororaCtrSet set{model};
    TZororaCommands cmd{model, set};
    // Pairs 2, 3 and 4 form one chain between the ends of the axis: (10,50), (10,30), (90,30),
    // (90,50). This chain gives the order 2, 3, 4 that the list tests expect.
    void contour()
    {
        addPair(model, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
        addPair(model, 2, {10, 50}, {10, 30}, "2");
        addPair(model, 3, {10, 30}, {90, 30}, "3");
        addPair(model, 4, {90, 30}, {90, 50}, "4");
    }
};

struct ZagCase {
    const char* name;
    const char* text;
    std::vector<std::int32_t> list;
    const char* error;  // nullptr: none
};
class ZagList : public CommandsFixture, public ::testing::WithParamInterface<ZagCase> {};
TEST_P(ZagList, Reads)
{
    host.zagText = GetParam().text;
    // The leftover 99 shows that reading replaces the array. In the letter case the result is
    // empty, so a failed read drops both 99 and the valid 3.
    model.zagSURFACESarr = {99};
    EXPECT_EQ(cmd.UpDateZororaEdits_zagSURFACES(), GetParam().error == nullptr);
    EXPECT_EQ(model.zagSURFACESarr, GetParam().list);
    if (GetParam().error) {
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, GetParam().error);
    }
}
// The board has no pairs here, so 1005 is accepted without a matching surface.
INSTANTIATE_TEST_SUITE_P(Blank, ZagList,
                         ::testing::Values(ZagCase{"plain", "3,1005,5", {3, 1005, 5}, nullptr},
                                           ZagCase{"star_entry_skipped", "3, *7 ,5", {3, 5}, nullptr},
                                           ZagCase{"double_comma", "3,,5", {3, 5}, nullptr},
                                           ZagCase{"empty", "  ", {}, nullptr},
                                           ZagCase{"letter", "3,x", {}, "Заготовка: 3,x: [x]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsFixture, ToggleRemovesAndPutsBackInContourOrder)
{
    contour();
    host.zagText = "2,3,4";
    ASSERT_TRUE(cmd.UpDateZororaEdits_zagSURFACES());
    cmd.pupZagSurfON_OFFClick(3);
    EXPECT_EQ(host.zagText, "2,4");
    EXPECT_EQ(cmd.zagItemCaption("3"), "Включить поверхность в состав ЗАГОТОВКИ");
    // Surface 3 has to return between 2 and 4; appending it would give "2,4,3".
    cmd.pupZagSurfON_OFFClick(3);
    EXPECT_EQ(host.zagText, "2,3,4");
    EXPECT_TRUE(cmd.stateZagSurfON_OFF);
    cmd.pupZagSurfON_OFFClick(2);
    cmd.pupZagSurfON_OFFClick(3);
    cmd.pupZagSurfON_OFFClick(4);
    EXPECT_EQ(host.zagText, "");
    EXPECT_FALSE(cmd.stateZagSurfON_OFF);
}

TEST_F(CommandsFixture, PlaceInTheBlankFollowsTheContour)
{
    contour();
    struct Row {
        const char* list;
        const char* surface;
        int code, iLeft, iRight;
        const char* after;
    };
    // Codes: 1 between two neighbours, 0 before the first entry, 2 after the last, 3 for an empty
    // list. iLeft and iRight are positions counted from 1, with 0 for no neighbour: in "2,4"
    // surface 3 falls between positions 1 and 2.
    for (const Row& r : {Row{"2,4", "3", 1, 1, 2, "2,3,4"}, Row{"3,4", "2", 0, 0, 1, "2,3,4"},
                         Row{"2,3", "4", 2, 2, 0, "2,3,4"}, Row{"", "3", 3, 0, 0, "3"}}) {
        host.zagText = r.list;
        ASSERT_TRUE(cmd.UpDateZororaEdits_zagSURFACES());
        // Starting at -1 proves that both outputs are written, even when the answer is 0.
        int iLeft = -1, iRight = -1;
        EXPECT_EQ(cmd._findPlaceInZagSurfaces(r.surface, iLeft, iRight), r.code) << r.list << " + " << r.surface;
        EXPECT_EQ(std::make_pair(iLeft, iRight), std::make_pair(r.iLeft, r.iRight)) << r.list << " + " << r.surface;
        cmd.pupZagSurfON_OFFClick(std::stoi(r.surface));
        EXPECT_EQ(host.zagText, r.after);
    }
    // A full list takes nothing more.
    std::string full;
    for (int k = 1; k <= kZagSurfacesMax; ++k) full += (k > 1 ? "," : "") + std::to_string(100 + k);
    host.zagText = full;
    ASSERT_TRUE(cmd.UpDateZororaEdits_zagSURFACES());
    cmd.pupZagSurfON_OFFClick(3);
    EXPECT_EQ(host.zagText, full);
}

TEST_F(CommandsFixture, ClearAsksFirst)
{
    contour();
    host.answers = {mr::No};
    cmd.pupClearAllClick();
    EXPECT_FALSE(cmd.ClearAllZorora);
    EXPECT_EQ(model.nonEmptyPairCount(), 4);
    // The single No is used up, so this click gets the default Yes.
    cmd.pupClearAllClick();
    EXPECT_TRUE(cmd.ClearAllZorora);
    EXPECT_EQ(model.nonEmptyPairCount(), 0);
    EXPECT_TRUE(set.needLoadCTRlineToZororaSet);
    EXPECT_EQ(host.messages[0].text, "Полностью очистить рабочее поле чертилки?");
}

TEST_F(CommandsFixture, SortModeByDescriptionWithoutOneWarns)
{
    contour();
    host.answers = {mr::Yes};
    EXPECT_EQ(cmd.pupSortModeClick(), "Сортировка: По возрастанию номеров поверхн.");
    EXPECT_TRUE(cmd.sortModeChecked);
    // host.seqs holds no contour description, so choosing this mode has to warn, yet the mode
    // still changes.
    host.answers = {mr::No};
    EXPECT_EQ(cmd.pupSortModeClick(), "Сортировка: По контуру в Параметрах Норлит ВХ");
    EXPECT_EQ(model.CurrentNodesSortMode, nsmSortViaNVXplatoCTR);
    EXPECT_FALSE(cmd.sortModeChecked);
    EXPECT_EQ(host.messages.back().text.rfind("Выбран режим сортировки", 0), 0u);
    host.answers = {mr::Cancel};
    cmd.pupSortModeClick();
    EXPECT_EQ(model.CurrentNodesSortMode, nsmSortViaNVXplatoCTR);
}

}  // namespace
