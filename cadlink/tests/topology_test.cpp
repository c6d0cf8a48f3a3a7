// Tests of the part topology check.
#include "cadlink/tnvx_check_detail_topology.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <map>

namespace tvl::cad {
namespace {

using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Exercises the topology check with small part files written to a scratch folder and surface
// coordinates held in a map. partFile turns segment rows into the text that the checker reads, and
// table builds the coordinate lookup handed to its constructor. The tests compare return codes
// and, where it matters, message text; the crossing search is also called directly on bare
// segments.
struct Seg {
    int sid, dir, contour, attr;
    double x1, y1, x2, y2;
};

std::string partFile(const std::vector<Seg>& segs)
{
    // The segment count comes from the same vector that the loop writes out, so header and rows
    // cannot disagree.
    std::string t = write_CTR_LTR_ETR_file_operHeader(100, 50, -1000, int(segs.size())) + "\r\n";
    for (const Seg& s : segs) {
        TCTRline l;
        l.sID = s.sid;
        l.coordDir = s.dir;
        l.sContour_ID = s.contour;
        l.sAttr = s.attr;
        l.x1 = s.x1;
        l.y1 = s.y1;
        l.x2 = s.x2;
        l.y2 = s.y2;
        t += write_CTR_LTR_ETR_file_SurfLine(l) + "\r\n";
    }
    return t;
}

/// Table coordinates by surface: first point (x, y).
SurfCoordLookup table(std::map<int, std::pair<float, float>> m)
{
    // The map is captured by value, so the lookup stays valid after the argument is gone. An id
    // not in the map gives false, which GetSURF_ELEVATION turns into kNotGivenCoord.
    return [m](std::int32_t id, float& x1, float& y1, float& x2, float& y2) {
        auto it = m.find(id);
        if (it == m.end()) return false;
        x1 = x2 = it->second.first;
        y1 = y2 = it->second.second;
        return true;
    };
}

TEST(Topology, NoFlagsNoCheck)
{
    TTopologyCheck c(table({}));
    // The old text must survive: with both flags off the call returns before it clears MSG.
    c.ERROR_Check_Detail_Topology.MSG = "old";
    EXPECT_EQ(c.Check_Detail_Topology("/none", false, false), 0);
    EXPECT_EQ(c.ERROR_Check_Detail_Topology.MSG, "old");
}

TEST(Topology, MissingPartPortion)
{
    TTopologyCheck c(table({}));
    EXPECT_EQ(c.Check_Detail_Topology("/none/TIRVELO.CTR", true, false), err_Check_Detail_Topology_Files);
}

TEST(Topology, OrderAgainstTheTable)
{
    ScratchDir d;
    writeFileBytes(d.file("p.CTR"),
                   partFile({{1, 0, 1, 1, 0, 0, 0, 10}, {2, 0, 1, 1, 20, 0, 20, 10}, {3, 0, 1, 1, 40, 0, 40, 10}}));
    // Computed x is 0, 20, 40 and table x is 0, 15, 30. The values differ but the order is the
    // same, and the order is what counts.
    TTopologyCheck good(table({{1, {0, 0}}, {2, {15, 0}}, {3, {30, 0}}}));
    EXPECT_EQ(good.Check_Detail_Topology(d.file("p.CTR"), false, true), 0);
    // Surfaces 2 and 3 share 15; a swap needs a strictly smaller value, so 2 stays before 3.
    TTopologyCheck equalNeighbours(table({{1, {0, 0}}, {2, {15, 0}}, {3, {15, 0}}}));
    EXPECT_EQ(equalNeighbours.Check_Detail_Topology(d.file("p.CTR"), false, true), 0);
    // Table x of 0, 35, 30 sorts as 1 3 2 against the computed 1 2 3, so the first mismatch is
    // reported at surface 2.
    TTopologyCheck bad(table({{1, {0, 0}}, {2, {35, 0}}, {3, {30, 0}}}));
    EXPECT_EQ(bad.Check_Detail_Topology(d.file("p.CTR"), false, true), err_Check_Detail_Topology_TOPOLOGY);
    EXPECT_NE(bad.ERROR_Check_Detail_Topology.MSG.find("Поверхность: 2"), std::string::npos);
    EXPECT_NE(bad.ERROR_Check_Detail_Topology.MSG.find(" 1 3 2"), std::string::npos);
    TTopologyCheck missing(table({{1, {0, 0}}, {3, {30, 0}}}));
    EXPECT_EQ(missing.Check_Detail_Topology(d.file("p.CTR"), false, true), err_Check_Detail_Topology_Internal);
}

TEST(Topology, DirectionTwoIsRefused)
{
    ScratchDir d;
    writeFileBytes(d.file("p.CTR"), partFile({{1, 2, 1, 1, 0, 0, 0, 10}}));
    TTopologyCheck c(table({}));
    EXPECT_EQ(c.Check_Detail_Topology(d.file("p.CTR"), true, false), err_Check_Detail_Topology_TooManyDirs);
    EXPECT_EQ(c.ERROR_Check_Detail_Topology.MSG, "ERROR in LTR DIR: 2 Check_Detail_Topology");
}

TEST(Topology, SelfCrossingIsFoundWithoutTableCoordinates)
{
    ScratchDir d;
    // The diagonals of a 10 by 10 square cross at (5, 5). Surface 1 is collected first, as index
    // 0, and the search returns (1, 0), hence "2 и 1" in the message.
    writeFileBytes(d.file("x.CTR"), partFile({{1, 0, 1, 1, 0, 0, 10, 10}, {2, 1, 1, 1, 0, 10, 10, 0}}));
    TTopologyCheck c(table({}));
    EXPECT_EQ(c.Check_Detail_Topology(d.file("x.CTR"), true, false), err_Check_Detail_Topology_SelfCross);
    EXPECT_NE(c.ERROR_Check_Detail_Topology.MSG.find("поверхностей 2 и 1"), std::string::npos);
    writeFileBytes(d.file("ok.CTR"), partFile({{1, 0, 1, 1, 0, 0, 10, 0}, {2, 1, 1, 1, 10, 0, 10, 10}}));
    EXPECT_EQ(c.Check_Detail_Topology(d.file("ok.CTR"), true, false), 0);
}

TEST(Topology, SelfCrossTouchingAndOverlappingDoNotCount)
{
    // Trimmed, the first segment ends at (9.9, 0) and the second starts at (10, 0.9), so the
    // shared corner is gone.
    EXPECT_EQ(CheckSelfCross({{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}).first, -11111);
    EXPECT_EQ(CheckSelfCross({{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}}).first, -11111);
    auto p = CheckSelfCross({{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}});
    EXPECT_EQ(p, std::make_pair(1, 0));
}

TEST(Topology, SignCheck)
{
    ScratchDir d;
    writeFileBytes(d.file("p.CTR"), partFile({{1, 0, 1, 1, 0, 0, 0, 10}, {2, 0, 1, 1, 20, 0, 20, 10}}));
    // Surface 2 lies at 20 and surface 1 at 0, so a positive ZNAK is wrong and row 17 is returned
    // at once; the second row is not reached.
    writeFileBytes(d.file("p.DIM"),
                   " ((\"NOP\" . -1000 )(\"DNAME\" . \"L1\" )(\"DTYPE\" . 3 )(\"NR\" . 2 )(\"KR\" . 1 )"
                   "(\"DIR\" . 0 )(\"NOM\" . \"20\" )(\"ZNAK\" . 1 )(\"IDTTRRAW\" . 17 ))\r\n"
                   " ((\"NOP\" . -1000 )(\"DNAME\" . \"L2\" )(\"DTYPE\" . 3 )(\"NR\" . 2 )(\"KR\" . 1 )"
                   "(\"DIR\" . 0 )(\"NOM\" . \"20\" )(\"IDTTRRAW\" . 18 ))\r\n");
    std::vector<std::string> warnings;
    TTopologyCheck c(table({{1, {0, 0}}, {2, {20, 0}}}));
    EXPECT_EQ(c.Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM(d.file("p.CTR"), d.file("p.DIM"),
                                                                 [&](const std::string& w) { warnings.push_back(w); }),
              17);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Ошибка в знаке номинала размера: 2 - 1 Номинал=20");
    // With no coordinates both surfaces get the same not-given value, neither is greater, and no
    // sign error is found.
    TTopologyCheck noTable(table({}));
    EXPECT_EQ(noTable.Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM(d.file("p.CTR"), d.file("p.DIM")), 0);
    EXPECT_EQ(noTable.Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM(d.file("none.CTR"), d.file("p.DIM")), -2);
}

}  // namespace
}  // namespace tvl::cad
