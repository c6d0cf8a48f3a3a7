// Tests of the core's contour-file writer and reader.
#include "core/sketches/contour_io.h"

#include <gtest/gtest.h>

#include "core/sketches/contour_files.h"
#include "core/sketches/tests/sketch_fixture.h"

namespace core {
namespace {

// Runs contour items through the writer and back: a test fills a 1-based table of items, opens
// kUnitTmpWrite on a file in the test folder, lets the writer add its portion, and then compares
// the parsed portions or the items themselves. The items matter as much as the file, because the
// writer changes them in place: it adds attribute marks and moves the ends of the axis. The tables
// in cd_ steer that work, so a test sets them before it calls the writer. The reader is tested
// from a file that the writer made in the same test.
class ContourIo : public sketchtest::SketchTest {
protected:
    contour_item item(std::int16_t sid, std::int16_t dir, std::int16_t contour, std::int16_t attr, float x1, float y1,
                      float x2, float y2)
    {
        contour_item it;
        it.sID = sid;
        it.CoordDir = dir;
        it.sContour_ID = contour;
        it.sType = 1;
        it.sAttr = attr;
        it.x1 = x1;
        it.y1 = y1;
        it.x2 = x2;
        it.y2 = y2;
        return it;
    }
    // Closes the unit first, so that the records written through it are in the file before its
    // bytes are read and parsed. A test can therefore call it once per open, after its last write.
    CtrFile written(const std::string& name)
    {
        ctx_->units.close(kUnitTmpWrite);
        return parse_ctr_file(tvl::testing::readFileBytes(dir_ / name));
    }
    std::string path(const std::string& name) { return (dir_ / name).string(); }
};

TEST_F(ContourIo, ConeSidesAndRepeatedMainSurfaces)
{
    cd_->MAXpointXY[1] = 50.0f;
    cd_->MAXpointXY[2] = 20.0f;
    // The axis number must match no item here; otherwise the writer would also move the ends of
    // that item, as the axis tests below show.
    cd_->mainAXE_or_FLATBOTTOM = 999;  // no axis among the items
    cd_->ConeSideSurf[1] = 1003;
    cd_->ConeSideSurf[2] = 2003;
    cd_->ConeSideSurfSize = 2;
    ItemTable items{"items"};
    items[1] = item(1003, 1, 1, attr_realSurf, 0, 0, 0, 5);
    items[2] = item(7, 2, 1, attr_realSurf, 0, 5, 9, 5);
    items[3] = item(1003, 1, 1, attr_realSurf, 9, 5, 9, 0);
    // Surface 1003 is a cone side, but the mark goes to its items on contour 1, where it first
    // stands. This item on contour 2 keeps plain attr_realSurf.
    items[4] = item(1003, 1, 2, attr_realSurf, 1, 1, 1, 2);  // another contour than its first
    items[5] = item(7, 2, 2, attr_realSurf, 1, 2, 3, 2);     // a main-contour surface again
    // Makes surface 7 the whole main contour, one entry long. Item 5 repeats that surface on
    // contour 2 and is therefore written as attr_EMPTY, while item 2 is the main-contour item
    // itself.
    cd_->surfSeqDETAIL[1] = items[2];
    cd_->surfseqdetailmaincontoursize = 1;
    ctx_->units.open(kUnitTmpWrite, path("T.TMP"), Units::Mode::write);
    writeitempartcontourtofile(*s_, items, 5, 0, kUnitTmpWrite, 10);
    const CtrFile f = written("T.TMP");
    ASSERT_EQ(f.portions.size(), 1u);
    const CtrPortion& p = f.portions[0];
    EXPECT_FLOAT_EQ(p.header.maxx, 50.0f);
    EXPECT_EQ(p.header.oper, 10);
    ASSERT_EQ(p.header.count, 5);
    EXPECT_EQ(p.segments[0].attr, attr_realSurf + attr_CONESIDE);
    EXPECT_EQ(p.segments[2].attr, attr_realSurf + attr_CONESIDE);
    EXPECT_EQ(p.segments[3].attr, attr_realSurf);
    EXPECT_EQ(p.segments[4].attr, attr_EMPTY);
    // Directions are 1 and 2 in memory but 0 and 1 in the file, so a test that compares both sides
    // has to shift by one.
    EXPECT_EQ(p.segments[0].dir, 0);                           // direction 1 in memory
    EXPECT_EQ(items[1].sAttr, attr_realSurf + attr_CONESIDE);  // the caller's item changes
}

// The axis is the first item, so the surface before it is found by going round to the end of its
// contour: item 4 at x = 50, not item 5, which belongs to contour 2. The start of the axis moves
// from x = 10 to 50, and its end stays at x = 0, where surface 2 crosses it.
TEST_F(ContourIo, AxisClosedBetweenItsNeighbours)
{
    cd_->mainAXE_or_FLATBOTTOM = 1;
    ItemTable items{"items"};
    items[1] = item(1, 2, 1, attr_realSurf, 10, 0, 0, 0);
    items[2] = item(2, 1, 1, attr_realSurf, 0, 0, 0, 20);
    items[3] = item(3, 2, 1, attr_realSurf, 0, 20, 50, 20);
    items[4] = item(4, 1, 1, attr_realSurf, 50, 20, 50, 0);
    items[5] = item(9, 2, 2, attr_realSurf, 5, 5, 6, 5);  // first item of contour 2
    ctx_->units.open(kUnitTmpWrite, path("A.TMP"), Units::Mode::write);
    writeitempartcontourtofile(*s_, items, 5, 0, kUnitTmpWrite, -1000);
    EXPECT_FLOAT_EQ(items[1].x2, 0.0f);   // P1: with the after-surface 2
    EXPECT_FLOAT_EQ(items[1].x1, 50.0f);  // P2: with the before-surface 4
    EXPECT_FLOAT_EQ(items[1].y1, 0.0f);
}

TEST_F(ContourIo, AxisInsideTheListClosesItsOwnContour)
{
    // The axis is the third item: the contour after it starts at item 6, and the items of the
    // main contour end at item 5 (contour numbers are compared with contour numbers).
    cd_->mainAXE_or_FLATBOTTOM = 1;
    ItemTable items{"items"};
    items[1] = item(3, 2, 1, attr_realSurf, 0, 20, 50, 20);
    items[2] = item(4, 1, 1, attr_realSurf, 50, 20, 50, 0);
    items[3] = item(1, 2, 1, attr_realSurf, 10, 0, 0, 0);
    items[4] = item(2, 1, 1, attr_realSurf, 0, 0, 0, 20);
    items[5] = item(7, 1, 1, attr_realSurf, 30, 20, 30, 0);
    items[6] = item(9, 1, 2, attr_realSurf, 5, 5, 5, 8);
    items[7] = item(8, 2, 2, attr_realSurf, 5, 8, 6, 8);
    ctx_->units.open(kUnitTmpWrite, path("I.TMP"), Units::Mode::write);
    writeitempartcontourtofile(*s_, items, 7, 0, kUnitTmpWrite, -1000);
    EXPECT_FLOAT_EQ(items[3].x2, 0.0f);   // with the after-surface 2
    // Surface 4 at x = 50 stands just before the axis in the list, yet the start goes from 10 to
    // 30: the before-surface is the last item of contour 1, which is item 5.
    EXPECT_FLOAT_EQ(items[3].x1, 30.0f);  // with the before-surface 7, not contour 2's 8
}

// Item 2 has the same direction as the axis, so the two lines have no crossing to close on. The
// axis then keeps both ends, x1 = 10 and x2 = 0, even though surface 4 at x = 50 could give the
// other one, and the report gets WG03.
TEST_F(ContourIo, AxisWithParallelNeighbourWarns)
{
    cd_->mainAXE_or_FLATBOTTOM = 1;
    ItemTable items{"items"};
    items[1] = item(1, 2, 1, attr_realSurf, 10, 0, 0, 0);
    items[2] = item(2, 2, 1, attr_realSurf, 0, 3, 10, 3);  // parallel to the axis
    items[3] = item(3, 1, 1, attr_realSurf, 0, 20, 0, 5);
    items[4] = item(4, 1, 1, attr_realSurf, 50, 20, 50, 0);
    ctx_->units.open(kUnitTmpWrite, path("W.TMP"), Units::Mode::write);
    writeitempartcontourtofile(*s_, items, 4, 0, kUnitTmpWrite, -1000);
    EXPECT_FLOAT_EQ(items[1].x1, 10.0f);
    EXPECT_FLOAT_EQ(items[1].x2, 0.0f);
    EXPECT_NE(report().find("WG03"), std::string::npos);
}

TEST_F(ContourIo, ReadsThePortionOfOneOperation)
{
    cd_->mainAXE_or_FLATBOTTOM = 999;
    ctx_->units.open(kUnitTmpWrite, path("TIRVELO-1.TMP"), Units::Mode::write);
    // Writes three portions into one file, with 1, 2 and 3 items for operations 10, 20 and 30. The
    // surface numbers are the operation plus the index, so 21 and 22 can come from no portion but
    // that of operation 20.
    for (std::int16_t op : {10, 20, 30}) {
        ItemTable items{"items"};
        for (long i = 1; i <= op / 10; ++i) items[i] = item(static_cast<std::int16_t>(op + i), 1, 1, 1, 1, 2, 3, 4);
        writeitempartcontourtofile(*s_, items, static_cast<std::int16_t>(op / 10), 0, kUnitTmpWrite, op);
    }
    // The reader takes a path and not the unit, so the writing has to be finished first.
    ctx_->units.close(kUnitTmpWrite);
    FixedArray<contour_item, 1, kOperItemMax> got{"got"};
    std::int16_t count = -1;
    // The 3 is the index where the first item lands: the two items go to got[3] and got[4]. The
    // count that comes back is the number of items read, 2, not the last index used.
    readitempartcontourfile(*s_, path("TIRVELO-1.TMP"), 20, got, 3, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(got[3].sID, 21);
    EXPECT_EQ(got[4].sID, 22);
    EXPECT_EQ(got[3].CoordDir, 1);  // written 0, read 1
    EXPECT_FLOAT_EQ(got[4].y2, 4.0f);
    readitempartcontourfile(*s_, path("TIRVELO-1.TMP"), 30, got, 1, count);
    EXPECT_EQ(count, 3);
    // No portion has operation 25, and the count falls from 3 to 0, so a caller does not see the
    // count of an earlier read. A file that was not written gives 0 as well, without a stop.
    readitempartcontourfile(*s_, path("TIRVELO-1.TMP"), 25, got, 1, count);
    EXPECT_EQ(count, 0);
    readitempartcontourfile(*s_, path("TIRVELO-9.TMP"), 10, got, 1, count);
    EXPECT_EQ(count, 0);
}

// Four surfaces are offered for operation 20 and two lines result. Surfaces 5 and 8 are listed for
// operation 10 and machined in 20, surface 9 is listed for operation 40, and surface 77 is in
// neither list.
TEST_F(ContourIo, NotContourLinesOfAnOperation)
{
    surface(5, 1, 35.0f, 6);
    surface(8, 2, 12.0f, 4);
    surface(9, 2, 7.0f, 7);
    close_items();
    cd_->surfListT[1] = 5;
    cd_->nopListT[1] = 10;
    cd_->surfListT[2] = 8;
    cd_->nopListT[2] = 10;
    cd_->surfListT[3] = 9;
    cd_->nopListT[3] = 40;
    cd_->ListTSize = 3;
    cd_->surfMachinigList[1] = 5;
    cd_->nopMachinigList[1] = 20;
    cd_->surfMachinigList[2] = 8;
    cd_->nopMachinigList[2] = 20;
    cd_->MachinigListSize = 2;
    SurfSeqList surfs{"s"}, dirs{"d"};
    surfs[1] = 5;
    dirs[1] = 1;
    surfs[2] = 8;
    dirs[2] = 2;
    surfs[3] = 9;
    dirs[3] = 2;
    surfs[4] = 77;
    dirs[4] = 2;  // named by no technological dimension
    ctx_->units.open(kUnitTmpWrite, path("N.TMP"), Units::Mode::write);
    // The appending call writes segment lines but no header, so the test writes the header itself.
    // Its count of 2 has to equal the number of lines appended for the parsed portion to be
    // complete.
    ctx_->units.write_record(kUnitTmpWrite, ctr_header_line(0, 0, 20, 2));
    appendtechoitempartnotcontoursurfstofile(*s_, surfs, dirs, 4, kUnitTmpWrite, 20);
    const CtrFile f = written("N.TMP");
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions[0].segments.size(), 2u);
    const CtrSegment& a = f.portions[0].segments[0];
    EXPECT_EQ(a.sid, 5);
    EXPECT_EQ(a.attr, 25);
    EXPECT_EQ(a.contour, kNoContour);
    // Direction 1 is a line of constant x, so the surface's 35.0 becomes x and the y ends hold
    // kNoCoord. Direction 2 is the reverse: surface 8 gives y = 12 and has no x.
    EXPECT_FLOAT_EQ(a.x1, 35.0f);
    EXPECT_FLOAT_EQ(a.y1, kNoCoord);
    const CtrSegment& b = f.portions[0].segments[1];
    EXPECT_EQ(b.attr, 9);  // a machined axis is not bold
    EXPECT_FLOAT_EQ(b.x2, kNoCoord);
    EXPECT_FLOAT_EQ(b.y2, 12.0f);
    EXPECT_NE(report().find("внеконтурной"), std::string::npos);
}

}  // namespace
}  // namespace core
