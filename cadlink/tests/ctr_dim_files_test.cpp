// Tests of the contour and dimension files of the main program, read against what the core writes.
#include "cadlink/tvl_ctr_dim_files.h"
#include "testsupport/tvl_scratch.h"
#include "core/sketches/contour_files.h"
#include "model/tvl_const.h"

#include <gtest/gtest.h>

namespace tvl::cad {
namespace {

using tvl::testing::readFileBytes;
using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Builds contour and dimension files, mostly with the core's own line writers, and checks how the
// link code reads and rewrites them. seg fills one line, corePortion puts a matching header above
// a set of lines, and portionsOf reads a result back through the core's parser, so both sides must
// agree on the format. A portion belongs to one operation, -1000 being the part. The rewriting
// tests work on files in a scratch folder, since the functions take file names and may replace the
// contour file in place.
TCTRline seg(int sid, int dir, int contour, int type, int attr, int owner, double x1, double y1, double x2, double y2)
{
    TCTRline s;
    s.sID = sid;
    s.coordDir = dir;
    s.sContour_ID = contour;
    s.stype = type;
    s.sAttr = attr;
    s.sOwnerID = owner;
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    return s;
}

/// A portion in the core's own free form.
std::string corePortion(int oper, const std::vector<TCTRline>& lines, float xm = 100, float ym = 50)
{
    // The count in the header is taken from the lines themselves, so portions made here are
    // consistent; a test that needs a wrong count writes its header by hand.
    std::string t = core::ctr_header_line(xm, ym, oper, int(lines.size())) + "\r\n";
    for (const TCTRline& s : lines)
        t += core::ctr_segment_line(s.sID, s.coordDir, s.sContour_ID, s.stype, s.sAttr, s.sOwnerID, s.sExtAxeLineID,
                                    float(s.x1), float(s.y1), float(s.x2), float(s.y2)) +
             "\r\n";
    return t;
}

TEST(PartPortion, FoundAfterAnotherOperationsPortion)
{
    std::string text = corePortion(10, {seg(1, 0, 1, 4, 1, 0, 0, 0, 10, 0), seg(2, 1, 1, 2, 8, 0, 0, 5, 10, 5)}) +
                       corePortion(-1000, {seg(3, 0, 1, 4, 1, 0, 1, 2, 3, 4)}, 90, 45);
    auto r = Read_CTR_DETAIL_PORTION_from_bytes(text);
    ASSERT_TRUE(r.found);
    ASSERT_EQ(r.segSize, 1);
    // 90 is the extent in the part's header; 100, the default, would mean that the header of
    // operation 10 had been used.
    EXPECT_FLOAT_EQ(r.xm, 90);
    EXPECT_EQ(r.SurfsCTR_ONE_oper_Data[0].sID, 3);
    // A line has no operation of its own in the file, so the number comes from the header above
    // it.
    EXPECT_EQ(r.SurfsCTR_ONE_oper_Data[0].operationID, -1000);
}

TEST(PartPortion, MissingPortionAndMissingFile)
{
    EXPECT_FALSE(Read_CTR_DETAIL_PORTION_from_bytes(corePortion(10, {seg(1, 0, 1, 4, 1, 0, 0, 0, 1, 0)})).found);
    // A missing file and a missing portion both give found == false; the status code tells that
    // the file could not be read.
    auto r = Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data("/nonexistent/TIRVELO.CTR");
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.status.code, CtrReadCode::noFile);
}

TEST(PartPortion, DamagedLineGivesItsLineNumber)
{
    std::string text = corePortion(-1000, {seg(1, 0, 1, 4, 1, 0, 0, 0, 1, 0)});
    text.replace(text.rfind("1."), 2, "?.");
    auto r = Read_CTR_DETAIL_PORTION_from_bytes(text);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.status.code, CtrReadCode::badLine);
    EXPECT_EQ(r.status.line, 2);
    EXPECT_FALSE(CtrReadErrorText(r.status, "f.CTR").empty());
}

TEST(PartPortion, PortionCutShortIsReported)
{
    // The header promises three lines and one follows. The reader reports this and does not hand
    // out the one line as a result.
    std::string text = core::ctr_header_line(1, 1, -1000, 3) + "\r\n" +
                       core::ctr_segment_line(1, 0, 1, 4, 1, 0, 0, 0, 0, 1, 0) + "\r\n";
    auto r = Read_CTR_DETAIL_PORTION_from_bytes(text);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.status.code, CtrReadCode::shortPortion);
}

TEST(FieldLines, MakeFLDstringLinePairsTheShorterList)
{
    // Three names meet two values, so NR is dropped. Quote2 adds the quotes that text values need,
    // while numbers go in bare.
    EXPECT_EQ(MakeFLDstringLine({"NOP", "DNAME", "NR"}, {"10", Quote2("A1")}),
              "((\"NOP\" . 10 )(\"DNAME\" . \"A1\" ))");
}

// Of the six lines, 10 and 20 belong to other operations, "*L2" has a starred name and B1 has
// DTYPE 7, which leaves L1 and D2 in file order.
TEST(DimPortion, KeepsOnlyPartLinesWithoutRunoutsAndStarNames)
{
    std::string text =
        "( (\"NOP\" . 10 )(\"DNAME\" . \"A5\" )(\"DTYPE\" . 3 )(\"NR\" . 1 )(\"KR\" . 2 ))\r\n"
        "( (\"NOP\" . -1000 )(\"DNAME\" . \"L1\" )(\"DTYPE\" . 3 )(\"NR\" . 1 )(\"KR\" . 3 )(\"NOM\" . \"1 2.5\" )"
        "(\"METRIX\" . 7.5 )(\"ZNAK\" . 1 ))\r\n"
        "( (\"NOP\" . -1000 )(\"DNAME\" . \"*L2\" )(\"DTYPE\" . 3 )(\"NR\" . 1 )(\"KR\" . 4 ))\r\n"
        "( (\"NOP\" . -1000 )(\"DNAME\" . \"B1\" )(\"DTYPE\" . 7 )(\"NR\" . 1 )(\"KR\" . 5 ))\r\n"
        "( (\"NOP\" . -1000 )(\"DNAME\" . \"D2\" )(\"DTYPE\" . 4 )(\"NR\" . 2 )(\"KR\" . 6 )(\"METRIX\" . abc ))\r\n"
        "( (\"NOP\" . 20 )(\"DNAME\" . \"A6\" )(\"DTYPE\" . 3 )(\"NR\" . 1 )(\"KR\" . 2 ))\r\n";
    auto r = Read_DIM_DETAIL_PORTION_from_bytes(text);
    ASSERT_EQ(r.segSize, 2);
    EXPECT_EQ(r.DimsDIM_ONE_oper_Data[0].sDNAME, "L1");
    // The blank inside "1 2.5" is removed, giving "12.5".
    EXPECT_EQ(r.DimsDIM_ONE_oper_Data[0].sNOM, "12.5");
    EXPECT_DOUBLE_EQ(r.DimsDIM_ONE_oper_Data[0].rMETRIX, 7.5);
    // The line has no such field, so the integer takes the marker value. The real field METRIX,
    // given as abc further down, takes -10000.0 instead.
    EXPECT_EQ(r.DimsDIM_ONE_oper_Data[0].iIDTTRRAW, kBadFieldInt);
    EXPECT_EQ(r.DimsDIM_ONE_oper_Data[1].sDNAME, "D2");
    EXPECT_DOUBLE_EQ(r.DimsDIM_ONE_oper_Data[1].rMETRIX, -10000.0);
    EXPECT_EQ(r.DimsDIM_ONE_oper_Data[1].iZNAK, kBadFieldInt);
    // The size -1 marks a file that could not be read, as distinct from a count of lines.
    EXPECT_EQ(Read_DIM_DETAIL_PORTION_to_DimsDIM_ONE_oper_Data("/nonexistent/TIRVELO.DIM").segSize, -1);
}

/// Every header's count must equal the lines that follow it.
std::vector<std::pair<int, int>> portionsOf(const std::string& text)
{
    auto f = core::parse_ctr_file(text);
    EXPECT_TRUE(f.complete);
    std::vector<std::pair<int, int>> r;
    for (const auto& p : f.portions) r.emplace_back(p.header.oper, int(p.segments.size()));
    return r;
}

TEST(StagesFile, MissingStagesRepeatTheStageBeforeWithoutMachiningBits)
{
    ScratchDir d;
    // The smallest X and Y of the part are 5 and 2. The whole file is shifted by them, which is
    // why the part's first point becomes 0, 0 and the header's 100 becomes 95.
    std::string text = corePortion(-1000, {seg(1, 0, 1, 4, 1, 0, 5, 2, 30, 2), seg(2, 1, 1, 2, 1, 0, 30, 2, 30, 12)}) +
                       corePortion(1, {seg(1, 0, 1, 4, 25, 0, 5, 2, 30, 2)}) +
                       corePortion(2, {seg(1, 0, 1, 4, 25, 0, 5, 2, 30, 2), seg(2, 1, 1, 2, 9, 0, 30, 2, 30, 12)}) +
                       corePortion(5, {seg(2, 1, 1, 2, 17, 0, 30, 2, 30, 12)});
    writeFileBytes(d.file("TIRVELO.CTR"), text);
    ASSERT_TRUE(PreProcess_CTR_LTR_file_to_ETR_added_file(d.file("TIRVELO.CTR"), d.file("TIRVELO.ETR"), 12).ok());
    std::string etr = readFileBytes(d.file("TIRVELO.ETR"));
    auto portions = portionsOf(etr);
    // Stages written as filler carry a negative number. 3 and 4 repeat the two lines of stage 2,
    // and 6 to 12 repeat the single line of stage 5, up to the limit of 12 passed in the call.
    std::vector<std::pair<int, int>> expected{{-1000, 2}, {1, 1}, {2, 2}, {-3, 2}, {-4, 2}, {5, 1}};
    for (int k = 6; k <= 12; ++k) expected.emplace_back(-k, 1);
    EXPECT_EQ(portions, expected);
    auto f = core::parse_ctr_file(etr);
    EXPECT_EQ(f.portions[3].segments[0].attr, 1);         // 25 without 8 and 16
    EXPECT_EQ(f.portions[3].segments[1].attr, 1);         // 9 without 8
    EXPECT_EQ(f.portions[2].segments[0].attr, 25);        // stage 2 itself unchanged
    EXPECT_FLOAT_EQ(f.portions[0].segments[0].x1, 0.0f);  // shifted to the part's smallest X
    EXPECT_FLOAT_EQ(f.portions[0].segments[0].y1, 0.0f);
    EXPECT_FLOAT_EQ(f.portions[0].header.maxx, 95.0f);
}

// With no stage before it, the gap is filled from the part: -1 and -2 have its two lines. Each
// count has to match the lines copied, or the core's parser would read the next header as a
// segment.
TEST(StagesFile, StageMissingRightAfterThePartKeepsCountAndLinesTogether)
{
    ScratchDir d;
    writeFileBytes(d.file("a.CTR"),
                   corePortion(-1000, {seg(1, 0, 1, 4, 1, 0, 0, 0, 30, 0), seg(2, 1, 1, 2, 1, 0, 30, 0, 30, 9)}) +
                       corePortion(3, {seg(1, 0, 1, 4, 25, 0, 0, 0, 30, 0)}));
    ASSERT_TRUE(PreProcess_CTR_LTR_file_to_ETR_added_file(d.file("a.CTR"), d.file("a.ETR"), 4).ok());
    auto portions = portionsOf(readFileBytes(d.file("a.ETR")));
    std::vector<std::pair<int, int>> expected{{-1000, 2}, {-1, 2}, {-2, 2}, {3, 1}, {-4, 1}};
    EXPECT_EQ(portions, expected);
}

// The limit is 12 here too, but the part itself is not extended when no stage follows it; filling
// at the end needs a real stage as its source.
TEST(StagesFile, LastPortionThePartAddsNothing)
{
    ScratchDir d;
    writeFileBytes(d.file("a.CTR"), corePortion(-1000, {seg(1, 0, 1, 4, 1, 0, 0, 0, 30, 0)}));
    ASSERT_TRUE(PreProcess_CTR_LTR_file_to_ETR_added_file(d.file("a.CTR"), d.file("a.ETR"), 12).ok());
    EXPECT_EQ(portionsOf(readFileBytes(d.file("a.ETR"))).size(), 1u);
}

TEST(NoContourRepair, CompletesOnlyMissingCoordinatesOfKnownSurfaces)
{
    ScratchDir d;
    writeFileBytes(d.file("TIRVELO.CTR"),
                   corePortion(-1000, {seg(7, 0, -11111, 2, 1, 0, 1, 2, 3, -11111.0),
                                       seg(8, 0, -11111, 2, 1, 0, -11111.0, -11111.0, -11111.0, -11111.0),
                                       seg(9, 0, 1, 2, 1, 0, -11111.0, 0, 0, 0)}));
    auto lookup = [](std::int32_t sID, float& x1, float& y1, float& x2, float& y2) {
        if (sID == 8) return false;
        x1 = 10;
        y1 = 20;
        x2 = 30;
        y2 = 40;
        return true;
    };
    // The file is rewritten in place, and the former content is kept beside it as .BAK.
    ASSERT_TRUE(PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords(
                    d.file("TIRVELO.CTR"), lookup)
                    .ok());
    auto f = core::parse_ctr_file(readFileBytes(d.file("TIRVELO.CTR")));
    ASSERT_EQ(f.portions.size(), 1u);
    const auto& s = f.portions[0].segments;
    // The contour number changes to -11112 once the line is completed, so a completed surface can
    // be told from one still lacking coordinates.
    EXPECT_EQ(s[0].contour, -11112);
    EXPECT_FLOAT_EQ(s[0].x1, 1);
    // Only the missing value is taken from the lookup: y2 becomes 40, while x1 keeps its 1 and
    // does not turn into 10.
    EXPECT_FLOAT_EQ(s[0].y2, 40);
    EXPECT_EQ(s[1].contour, -11111);  // no segment in the table
    EXPECT_FLOAT_EQ(s[1].x1, -11111.0f);
    EXPECT_EQ(s[2].contour, 1);  // on a contour: untouched
    EXPECT_FLOAT_EQ(s[2].x1, -11111.0f);
    EXPECT_TRUE(std::filesystem::exists(d.file("TIRVELO.CTR.BAK")));
}

TEST(NormaliserAnswer, ReplacesOwnSegmentsInAnswerOrderAndDropsSkippedOnes)
{
    ScratchDir d;
    writeFileBytes(d.file("TIRVELO.CTR"),
                   corePortion(-1000, {seg(1, 0, 1, 4, 1, 0, 0, 0, 1, 1), seg(5, 0, 1, 2, 1, 0, 0, 0, 1, 1),
                                       seg(2, 1, 1, 2, 1, 0, 0, 0, 1, 1), seg(3, 0, 1, 2, 1, 0, 0, 0, 1, 1)}) +
                       corePortion(10, {seg(1, 0, 1, 4, 1, 0, 0, 0, 1, 1)}));
    // Each answer line holds surface, type and the two end points. Surface 5 is absent, so its
    // line in the contour file is dropped.
    writeFileBytes(d.file("TIRVELO.CTR.TXT"),
                   "    1  4     10.00      0.00     50.00      0.00\r\n"
                   "    2  2     50.00      0.00     50.00     20.00\r\n"
                   "    3  2     50.00     20.00      0.00     20.00\r\n");
    CtrReadStatus st;
    EXPECT_EQ(LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(d.file("TIRVELO.CTR.TXT"),
                                                                                          d.file("TIRVELO.CTR"), &st),
              3);
    auto f = core::parse_ctr_file(readFileBytes(d.file("TIRVELO.CTR")));
    ASSERT_TRUE(f.complete);
    // The rewritten file holds the part alone; the portion of operation 10 is not carried over.
    ASSERT_EQ(f.portions.size(), 1u);
    const auto& p = f.portions[0];
    EXPECT_EQ(p.header.count, 3);  // the lines actually written
    // The extents are computed anew from the answer's coordinates, 50 and 20, and not taken from
    // the old header with its 100 and 50.
    EXPECT_FLOAT_EQ(p.header.maxx, 50);
    EXPECT_FLOAT_EQ(p.header.maxy, 20);
    ASSERT_EQ(p.segments.size(), 3u);
    EXPECT_EQ(p.segments[0].sid, 1);
    EXPECT_FLOAT_EQ(p.segments[0].x1, 10);
    EXPECT_EQ(p.segments[1].sid, 2);
    EXPECT_FLOAT_EQ(p.segments[1].y2, 20);
    EXPECT_EQ(p.segments[2].sid, 3);
}

TEST(NormaliserAnswer, OwnedLinesPassThroughAndTakeTheirSurfacesTurn)
{
    ScratchDir d;
    // Both lines are for surface 2, the first with owner 7. It keeps its own coordinates yet uses
    // up the one answer for that surface, so nothing is left for the second line and it is
    // dropped.
    writeFileBytes(d.file("c.CTR"),
                   corePortion(-1000, {seg(2, 0, 1, 2, 1, 7, 0, 0, 1, 1), seg(2, 0, 1, 2, 1, 0, 0, 0, 1, 1)}));
    writeFileBytes(d.file("c.TXT"), "    2  2     50.00      0.00     50.00     20.00\r\n");
    EXPECT_EQ(
        LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(d.file("c.TXT"), d.file("c.CTR")),
        1);
    auto f = core::parse_ctr_file(readFileBytes(d.file("c.CTR")));
    ASSERT_EQ(f.portions[0].segments.size(), 1u);
    EXPECT_EQ(f.portions[0].segments[0].owner, 7);
    EXPECT_FLOAT_EQ(f.portions[0].segments[0].x1, 0);
}

TEST(NormaliserAnswer, DamagedAnswerLeavesTheContourFileAlone)
{
    ScratchDir d;
    const std::string ctr = corePortion(-1000, {seg(1, 0, 1, 4, 1, 0, 0, 0, 1, 1)});
    writeFileBytes(d.file("c.CTR"), ctr);
    // The first coordinate has a letter O in place of a zero. The answer has to be read in full
    // before anything is written, otherwise the contour file would already be changed.
    writeFileBytes(d.file("c.TXT"), "    1  4     1O.00      0.00     50.00      0.00\r\n");
    CtrReadStatus st;
    EXPECT_EQ(LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(d.file("c.TXT"),
                                                                                          d.file("c.CTR"), &st),
              0);
    EXPECT_EQ(st.code, CtrReadCode::badLine);
    EXPECT_EQ(readFileBytes(d.file("c.CTR")), ctr);
    EXPECT_EQ(LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(d.file("none.TXT"),
                                                                                          d.file("c.CTR")),
              0);
}

// An empty answer is valid, unlike a damaged one: the file is rewritten with an empty part
// portion. No point raises the maximum, so the header shows its starting value. The result is 0 in
// both cases, so only the status can tell them apart.
TEST(NormaliserAnswer, EmptyAnswerGivesTheStartExtents)
{
    ScratchDir d;
    writeFileBytes(d.file("c.CTR"), corePortion(-1000, {seg(1, 0, 1, 4, 1, 0, 0, 0, 1, 1)}));
    writeFileBytes(d.file("c.TXT"), "");
    EXPECT_EQ(
        LoadSurfacesFrom_OVEK_Topology_Geom_Normalize_TXT_file_and_Reconvert_to_CTR(d.file("c.TXT"), d.file("c.CTR")),
        0);
    auto f = core::parse_ctr_file(readFileBytes(d.file("c.CTR")));
    ASSERT_EQ(f.portions.size(), 1u);
    EXPECT_FLOAT_EQ(f.portions[0].header.maxx, -65535.0f);
}

}  // namespace
}  // namespace tvl::cad
