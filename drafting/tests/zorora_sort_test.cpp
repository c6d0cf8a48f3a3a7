// drafting/tests/zorora_sort_test.cpp: ordering of the pairs, contour descriptions, pair geometry.
#include "drafting/tvl_zorora_sort.h"
#include "drafting/tests/zorora_fake_host.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// Returns the slots in sorted order. Entry 0 of keyIndArr is not used, hence the + 1; n must not
// exceed the entries after it.
std::vector<int> keys(const TZororaModel& m, int n)
{
    return std::vector<int>(m.sort.keyIndArr.begin() + 1, m.sort.keyIndArr.begin() + 1 + n);
}

TEST(SortAllNodes, ByPureNumberKeepsEqualOnesInSlotOrder)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "1010", surfType_CONESIDE);
    addPair(m, 2, {30, 20}, {30, 40}, "3");
    addPair(m, 5, {30, 40}, {10, 40}, "10");
    addPair(m, 9, {10, 40}, {10, 20}, "2011", surfType_CONESIDE);
    const int n = SortAllNodes(m, nsmSortViaAutoNumbering, true);
    ASSERT_EQ(n, 4);
    // The pure numbers are 10, 3, 10 and 11 for slots 1, 2, 5 and 9. 3 comes first, then 1010
    // before 10 because slot 1 precedes slot 5, and 2011 last.
    EXPECT_EQ(keys(m, 4), (std::vector<int>{2, 1, 5, 9}));
    EXPECT_EQ(m.sort.AllCTRsNodesPair[2], m.AllNodesPair[1]);
    // The entry after the last sorted pair is 0, which ends the list.
    EXPECT_EQ(m.sort.keyIndArr[5], 0);
}

TEST(SortAllNodes, FullBoardInBothModes)
{
    RecordingZororaHost host;
    host.seqs.checked[0] = true;
    // The description runs from 300 down to 1 while pair i carries number i, so the second sort
    // must reverse the first. A full table also tries the last index of the arrays, which count
    // from 1.
    for (int i = 1; i <= maxNodesPairCount; ++i) host.seqs.text[0] += (i > 1 ? "," : "") + std::to_string(301 - i);
    TZororaModel m(host);
    for (int i = 1; i <= maxNodesPairCount; ++i)
        addPair(m, i, {i % 100 + 1, 1 + i / 100}, {i % 100 + 1, 10 + i / 100}, std::to_string(i));
    EXPECT_EQ(SortAllNodes(m, nsmSortViaAutoNumbering, true), 300);
    EXPECT_EQ(SortAllNodes(m, nsmSortViaNVXplatoCTR, true), 300);
    EXPECT_EQ(m.sort.keyIndArr[1], 300);
    EXPECT_EQ(m.sort.keyIndArr[300], 1);
}

TEST(SortAllNodes, UnnumberedPairEndsTheSort)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "5");
    addPair(m, 2, {30, 20}, {30, 40}, "abc");
    // One unreadable number voids the whole result: it is 0 and not 1, although the other pair
    // could be sorted. A caller must not take 0 for an empty board.
    EXPECT_EQ(SortAllNodes(m, nsmSortViaAutoNumbering, true), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Внутренняя ошибка структуры модели \"Duvavora\".");
}

TEST(SortAllNodes, ModeOneWithEmptyDescriptionWarns)
{
    RecordingZororaHost host;
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "5");
    EXPECT_EQ(SortAllNodes(m, nsmSortViaNVXplatoCTR, true), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text.rfind("Выбран режим сортировки поверхностей на основе описания контура", 0), 0u);
}

TEST(SortAllNodes, ModeOneFollowsDescriptionsWithConesAndSkips)
{
    RecordingZororaHost host;
    host.seqs.checked = {true, true, false, false, false};
    // The starred 12 has no pair on the board and raises no complaint, and the bracketed numbers
    // are the two cone sides. The 2 in the second description was already placed by the first, so
    // it is not listed again: 1, 5, 6, 2, 7 lie in slots 4, 3, 2, 1, 5.
    host.seqs.text[0] = "1,*12,(+5,+6),2";
    host.seqs.text[1] = "7,2";
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "2");
    addPair(m, 2, {30, 20}, {30, 40}, "6", surfType_CONESIDE);
    addPair(m, 3, {30, 40}, {10, 40}, "5", surfType_CONESIDE);
    addPair(m, 4, {10, 40}, {10, 20}, "1", surfType_AXE);
    addPair(m, 5, {50, 40}, {60, 20}, "7", surfType_AXE);
    ASSERT_EQ(SortAllNodes(m, nsmSortViaNVXplatoCTR, true), 5);
    EXPECT_EQ(keys(m, 5), (std::vector<int>{4, 3, 2, 1, 5}));
    // Row 1 belongs to the second description, "7,2": its axis comes first, then its other
    // surface. That 2 is kept here although the sorted list takes it from the first description.
    EXPECT_EQ(m.sort.SubContourAxeFirstLastMainSurfs[1][1], 7);
    EXPECT_EQ(m.sort.SubContourAxeFirstLastMainSurfs[1][2], 2);
    EXPECT_EQ(host.boardWarning, "");
}

TEST(SortAllNodes, ModeOneReportsBothMismatchLists)
{
    RecordingZororaHost host;
    host.seqs.checked[0] = true;
    host.seqs.text[0] = "1,5,8,9";
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "1", surfType_AXE);
    addPair(m, 2, {30, 20}, {30, 40}, "5");
    addPair(m, 3, {30, 40}, {10, 40}, "6");
    addPair(m, 4, {10, 40}, {10, 20}, "7");
    EXPECT_EQ(SortAllNodes(m, nsmSortViaNVXplatoCTR, true), 0);
    // The comparison goes both ways: 8 and 9 are described but not drawn, 6 and 7 drawn but not
    // described. Equal counts on both sides therefore do not prove a match.
    EXPECT_EQ(m.sort.errorMSGCTR, "В Контуре есть поверхности которых нет в Чертилке:[8, 9]");
    EXPECT_EQ(m.sort.errorMSGKUL, "В Чертилке есть поверхности которых нет в Контуре:[6, 7]");
    // 6 and 7 lie in slots 3 and 4; errNodes holds one less, 2 and 3.
    EXPECT_EQ(m.sort.errNodes[0], 2);
    EXPECT_EQ(m.sort.errNodes[1], 3);
    EXPECT_TRUE(m.sort.errorMSGLEN.empty());  // four numbers on both sides
    EXPECT_TRUE(_ShowSortErrorMessage(m));
    EXPECT_EQ(host.messages.size(), 2u);

    // Without warnings the texts go to the board's label and the sort goes on.
    EXPECT_EQ(SortAllNodes(m, nsmSortViaNVXplatoCTR, false), 4);
    EXPECT_EQ(host.boardWarning, m.sort.errorMSGCTR + "\r\n" + m.sort.errorMSGKUL + "\r\n");
}

TEST(SortAllNodes, BadDescriptionStopsTheParse)
{
    RecordingZororaHost host;
    host.seqs.checked[0] = true;
    host.seqs.text[0] = "1,5,q,6";
    TZororaModel m(host);
    addPair(m, 1, {10, 20}, {30, 20}, "1", surfType_AXE);
    addPair(m, 2, {30, 20}, {30, 40}, "5");
    EXPECT_EQ(SortAllNodes(m, nsmSortViaNVXplatoCTR, true), 0);
    // The message quotes the description from the first entry that cannot be read. 1 and 5 were
    // taken before it; 6 was not reached.
    EXPECT_EQ(m.sort.errorMSGCTR, "Контур детали, заданный на вкладке <Параметры Норлит ВХ>, неверен:\rq,6,");
    EXPECT_TRUE(m.sort.errorMSGLEN.empty());
}

// Two pairs and the contact expected between them. In the four-letter names B is the shared node,
// A the free end of the first pair and C that of the second; the order of letters is the order of
// the ends.
struct ContactCase {
    const char* name;
    TNodesLink a, b;
    TNodesPairContactType90 type;
};
// Kind and field position keep their defaults, so comparing two such pairs compares their ends
// alone.
TNodesLink L(int x1, int y1, int x2, int y2)
{
    TNodesLink p;
    p.P = {TGridPoint{x1, y1}, TGridPoint{x2, y2}};
    return p;
}
class ContactType : public ::testing::TestWithParam<ContactCase> {};
TEST_P(ContactType, Classifies)
{
    EXPECT_EQ(GetNodesPairContactType90(GetParam().a, GetParam().b, false), GetParam().type);
}
// In both T cases the first pair starts inside the second, so the names do not tell which pair is
// the stem: a vertical first pair gives 12, a horizontal one 21. The last three cases have no
// common point; they are told apart by direction, and a slanted pair is left unclassified.
INSTANTIATE_TEST_SUITE_P(
    NodePairs, ContactType,
    ::testing::Values(ContactCase{"ABBC", L(0, 0, 5, 0), L(5, 0, 5, 5), TNodesPairContactType90::npctABBC},
                      ContactCase{"ABCB", L(0, 0, 5, 0), L(5, 5, 5, 0), TNodesPairContactType90::npctABCB},
                      ContactCase{"BABC", L(5, 0, 0, 0), L(5, 0, 5, 5), TNodesPairContactType90::npctBABC},
                      ContactCase{"BACB", L(5, 0, 0, 0), L(5, 5, 5, 0), TNodesPairContactType90::npctBACB},
                      ContactCase{"T12", L(3, 0, 3, 5), L(0, 0, 6, 0), TNodesPairContactType90::npctTtype12},
                      ContactCase{"T21", L(0, 3, 5, 3), L(0, 0, 0, 6), TNodesPairContactType90::npctTtype21},
                      ContactCase{"parallel", L(0, 0, 5, 0), L(0, 2, 5, 2), TNodesPairContactType90::npctNoContact180},
                      ContactCase{"crossing_90", L(0, 0, 5, 0), L(7, 2, 7, 8),
                                  TNodesPairContactType90::npctNoContact90},
                      ContactCase{"slanted", L(0, 0, 5, 3), L(7, 2, 9, 8), TNodesPairContactType90::npctUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NodePairs, DirectionsAndSwaps)
{
    // Only a horizontal pair gives "1". Vertical and slanted ones both give a blank, and a pair of
    // zero length gives a star.
    EXPECT_EQ(GetNodesDirChar(L(0, 0, 5, 0)), "1");
    EXPECT_EQ(GetNodesDirChar(L(0, 0, 0, 5)), " ");
    EXPECT_EQ(GetNodesDirChar(L(0, 0, 3, 5)), " ");
    EXPECT_EQ(GetNodesDirChar(L(2, 2, 2, 2)), "*");
    EXPECT_EQ(_changeNLT(TNodesLinkType::nltUp), TNodesLinkType::nltLeft);
    TNodesLink a = L(5, 0, 0, 0), b = L(5, 5, 5, 0);
    // The pairs meet at (5, 0), the start of a and the end of b. With true the call returns false
    // and leaves a as it was; with false it turns the pairs so that a ends where b starts.
    EXPECT_FALSE(SwapNodesPair(a, b, true));
    EXPECT_EQ(a, L(5, 0, 0, 0));
    EXPECT_TRUE(SwapNodesPair(a, b, false));
    EXPECT_EQ(a.P2(), b.P1());
    TNodesLink axe = L(1, 3, 9, 3);
    _swapAxeNodePairLeftOrDown(axe);
    // A horizontal axis is turned to end on the left, from (9, 3) to (1, 3).
    EXPECT_EQ(axe, L(9, 3, 1, 3));
    const auto d = GetNodePairsDiag(L(10, 10, 10, 20), L(10, 20, 20, 20));
    ASSERT_TRUE(d);
    // The diagonal joins the free ends, (10, 10) and (20, 20), and leaves out the shared node (10,
    // 20). Pairs without a common node have none, so the result must be tested before it is read.
    EXPECT_EQ(*d, (TNodesLink{surfType_CONESIDEDIAG, {}, {TGridPoint{10, 10}, TGridPoint{20, 20}}}));
    EXPECT_FALSE(GetNodePairsDiag(L(0, 0, 1, 0), L(5, 5, 6, 5)));
}

}  // namespace
