// drafting/tests/zorora_prn_test.cpp: the character picture of the board.
#include "drafting/tvl_zorora_prn.h"
#include "drafting/tests/zorora_fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// Splits a picture at its line breaks, which are the three characters "#13" and not a control
// code. Text after the last mark is dropped, so the picture must end with one. "#13#13  *#13"
// gives an empty row and "  *"; the picture of an empty board gives no rows.
std::vector<std::string> rows(const std::string& dump)
{
    std::vector<std::string> r;
    std::size_t pos = 3;  // the leading "#13"
    for (auto next = dump.find("#13", pos); next != std::string::npos; next = dump.find("#13", pos)) {
        r.push_back(dump.substr(pos, next - pos));
        pos = next + 3;
    }
    return r;
}

TEST(ZororaPrnDump, EmptyBoardIsOneLineBreak)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    EXPECT_EQ(MakeZororaPrnDump(m, "1"), "#13");
}

TEST(ZororaPrnDump, HorizontalAxisSkipsEvenColumnsAndFillsGaps)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {2, 10}, {8, 10}, "1", surfType_AXE, {30, 10});
    const auto r = rows(MakeZororaPrnDump(m, "1"));
    // Row 5 holds the axis; the text starts one row above it.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], "");
    // Two grid rows make one text row, so y = 10 falls on row 5. Along the row the grid x is the
    // string index: stars at 2 and 8, and after 9 + 21 characters the number at 30, its field
    // position.
    EXPECT_EQ(r[1], "  *-----*" + std::string(21, ' ') + "1");
}

TEST(ZororaPrnDump, LayerAndConeCharacters)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    // The number fields are put at (50, 60), far below the segments, so that they cannot overwrite
    // the characters checked here.
    addPair(m, 1, {10, 4}, {10, 10}, "3", surfType_XTO, {50, 60});
    addPair(m, 2, {20, 4}, {30, 4}, "4", surfType_COAT, {50, 60});
    const auto r = rows(MakeZororaPrnDump(m, "1"));
    ASSERT_GE(r.size(), 4u);
    EXPECT_EQ(r[0], "");                 // row 1
    EXPECT_EQ(r[1].substr(10, 1), "*");  // row 2: column 11 (grid x 10)
    EXPECT_EQ(r[1].substr(21, 9), "!!!!!!!!!");
    EXPECT_EQ(r[2].substr(10, 1), "@");
}

TEST(ZororaPrnDump, ConePairGetsItsDiagonal)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    // 1005 and 2005 share the pure number 5 and the node (10, 20), which makes them one cone. The
    // board holds no diagonal; the picture adds it.
    addPair(m, 1, {10, 10}, {10, 20}, "1005", surfType_CONESIDE, {40, 0});
    addPair(m, 2, {10, 20}, {20, 20}, "2005", surfType_CONESIDE, {40, 0});
    const std::string d = MakeZororaPrnDump(m, "1");
    EXPECT_NE(d.find(')'), std::string::npos);
    EXPECT_NE(d.find('('), std::string::npos);
    EXPECT_NE(d.find('%'), std::string::npos);  // the diagonal of a pair ending horizontally
}

TEST(ZororaPrnDump, NumbersAreCutToTenAndCoefficientTwoLeavesNoGaps)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {2, 10}, {6, 10}, "1", surfType_NORMAL, {2, 14});
    m.AllNodesPairEdits[1] = "000000000123";  // a text longer than a field holds
    const auto r1 = rows(MakeZororaPrnDump(m, "1"));
    ASSERT_FALSE(r1.empty());
    // Ten characters are kept from the left: nine zeros and the 1, while the 23 is lost.
    EXPECT_EQ(r1.back(), "  0000000001");
    const auto r2 = rows(MakeZororaPrnDump(m, "2"));
    // Coefficient 2 doubles the columns counted from 1: x = 2 goes to 2 * 3 = 6 and x = 6 to 2 * 7
    // = 14.
    EXPECT_EQ(r2[1], "     *-------*");  // columns 6..14 all drawn
}

TEST(ZororaPrnDump, UnknownKindIsReported)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {2, 10}, {6, 10}, "1", 7);
    // The returned picture is ignored; what counts is that a kind without a character gives one
    // message naming it.
    MakeZororaPrnDump(m, "1");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Ошибка разбора типов поверхности:7");
}

}  // namespace
