// Tests of the machining sets, the not-contour surfaces and "TIRVELO.LTR".
#include "core/sketches/notcontour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/base/ipsfort.h"
#include "core/base/run_stop.h"
#include "core/sketches/contour_files.h"
#include "core/sketches/machining.h"
#include "core/sketches/sketch_tables.h"
#include "core/sketches/tests/sketch_fixture.h"

namespace core {
namespace {

class NotContour : public sketchtest::SketchTest {
protected:
    void listed(std::initializer_list<std::pair<std::int16_t, std::int16_t>> pairs)
    {
        for (auto [s, op] : pairs) {
            cd_->surfListT[++cd_->ListTSize] = s;
            cd_->nopListT[cd_->ListTSize] = op;
        }
    }
    void machined(std::int16_t s, std::int16_t base, std::int16_t op)
    {
        ++cd_->MachinigListSize;
        cd_->surfMachinigList[cd_->MachinigListSize] = s;
        cd_->surfMachinigListNR[cd_->MachinigListSize] = base;
        cd_->nopMachinigList[cd_->MachinigListSize] = op;
    }
};

TEST_F(NotContour, OrderOfTheNotContourSequence)
{
    listed({{5, 10}, {1003, 10}, {7, 20}, {2003, 20}, {1002, 30}, {2002, 30}});
    notcontourgenerate_ctr_no_coord(*s_);
    const std::int16_t want_s[] = {5, 7, 1002, 2002, 1003, 2003};
    const std::int16_t want_n[] = {10, 20, 30, 30, 10, 20};
    ASSERT_EQ(cd_->surfSeqSize, 6);
    for (long i = 1; i <= 6; ++i) {
        EXPECT_EQ(cd_->surfListT[i], want_s[i - 1]);
        EXPECT_EQ(cd_->nopListT[i], want_n[i - 1]);
        EXPECT_EQ(cd_->surfSeq[i].sID, want_s[i - 1]);
    }
}

TEST_F(NotContour, SegmentWithoutExtent)
{
    float x1 = 1, y1 = 1, x2 = 1, y2 = 1;
    makenotcontoursurfscoords(4, 1, 35.0f, x1, y1, x2, y2);
    EXPECT_FLOAT_EQ(x1, 35.0f);
    EXPECT_FLOAT_EQ(x2, 35.0f);
    EXPECT_FLOAT_EQ(y1, kNoCoord);
    makenotcontoursurfscoords(4, 2, 12.0f, x1, y1, x2, y2);
    EXPECT_FLOAT_EQ(x1, kNoCoord);
    EXPECT_FLOAT_EQ(y2, 12.0f);
    makenotcontoursurfscoords(4, 3, 99.0f, x1, y1, x2, y2);
    EXPECT_FLOAT_EQ(y2, 12.0f);
}

TEST_F(NotContour, CountAtAControlOperation)
{
    listed({{4, 10}, {6, 20}});
    SurfSeqList s{"s"};
    s[1] = 4;
    s[2] = 6;
    s[3] = 99;
    EXPECT_EQ(calctechoitempartnotcontoursurfs(*s_, s, 3, -15), 1);
    EXPECT_EQ(calctechoitempartnotcontoursurfs(*s_, s, 2, 20), 2);
}

TEST_F(NotContour, OperationSequences)
{
    listed({{1, 5}, {2, 5}, {3, 20}, {7, 10}, {407, 60}});
    for (std::int16_t sid : {1, 2, 3, 7}) {
        contour_item it;
        it.sID = sid;
        it.sAttr = attr_realSurf;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    SurfSeqList seq{"seq"};
    std::int16_t n = 0;
    makeoperseq(*s_, 15, seq, n);
    EXPECT_EQ(n, 2);  // 3 from 20 on, 7 through its coating twin from 60 on
    makeoperseq(*s_, -25, seq, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(seq[3], 3);
    makeoperseq(*s_, 60, seq, n);
    EXPECT_EQ(n, 4);
    makeopernotctr(*s_, 60, seq, n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(seq[5], 407);
}

TEST_F(NotContour, MachinedSurfacesMarked)
{
    bored_part();
    for (std::int16_t sid : {1, 3, 4}) {
        contour_item it;
        it.sID = sid;
        it.sAttr = attr_realSurf;
        it.sType = sid == 1 ? 4 : 7;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    machined(203, 3, 30);  // heat-treated layer of 3
    machined(1, 2, 30);    // the axis
    machined(404, 4, 40);  // coating of 4, the twin not on the contour
    setmachiningsurfbold(*s_, 30);
    EXPECT_EQ(cd_->surfSeq[2].sAttr, attr_realSurf + attr_MACHINING + attr_BOLD + attr_XTO_MAKE);
    EXPECT_EQ(cd_->surfSeq[1].sAttr, attr_realSurf + attr_MACHINING);
    setmachiningsurfbold(*s_, 40);
    EXPECT_EQ(cd_->surfSeq[3].sAttr, attr_realSurf + attr_MACHINING + attr_BOLD + attr_COAT_MAKE);
}

TEST(Reconvert, TwinsBecomeNative)
{
    for (auto [in, out] :
         {std::pair<int, int>{201, 1}, {399, 199}, {401, 1}, {599, 199}, {200, 200}, {400, 400}, {600, 600}, {7, 7}}) {
        std::int16_t s = static_cast<std::int16_t>(in);
        reconvertxtocoating(s);
        EXPECT_EQ(s, out) << in;
    }
}

TEST_F(NotContour, TechnologicalItemsAndLists)
{
    TechDimension d;
    d.oper = 20;
    d.type_letter = 'D';
    d.nr = 5;
    d.kr = 7;
    d.name = "A1";
    d.metric_text = "12.5";
    savetechnologicaldata_i(*s_, d);
    d.kr = 8;
    d.metric_text = "0";
    savetechnologicaldata_i(*s_, d);
    d.negate = true;
    d.oper = 35;
    d.metric_text = "x";
    savetechnologicaldata_i(*s_, d);
    EXPECT_EQ(cd_->ListTSize, 3);
    EXPECT_EQ(cd_->surfListT[1], 5);
    EXPECT_EQ(cd_->nopListT[1], 20);
    EXPECT_EQ(cd_->operationSeqSize, 2);
    EXPECT_EQ(cd_->operationSeq[2], -35);
    EXPECT_EQ(cd_->dimtechnologyseq[3].dKTOper, -35);
    EXPECT_EQ(cd_->dimtechnologyseq[1].dType, 4);
    EXPECT_FLOAT_EQ(cd_->dimtechnologyseq[1].METRIX, 12.5f);
    EXPECT_FLOAT_EQ(cd_->dimtechnologyseq[2].METRIX, kNoCoord);
    EXPECT_FLOAT_EQ(cd_->dimtechnologyseq[3].METRIX, kNoCoord);
    ctx_->bien.arrttpbien_base[4] = kNoBienBase;
    ctx_->bien.arrttpbien_value[4] = 3.0f;
    EXPECT_FLOAT_EQ(load_calculated_ttp_bien(*ctx_, 4).value, 0.0f);
}

// Each text of an item is the dimension's text cut or blank-padded to its width, as fit_into
// gives it: texts shorter, as long as and longer than the width, empty, and an item slot used
// again whose texts hold other lengths.
TEST_F(NotContour, TechnologicalItemTextsAreFittedToTheirWidths)
{
    const std::string longText(130, 'W');
    const std::string_view texts[] = {"", "A", "AB1234", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", longText, " x "};
    for (const std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        for (const bool reused : {false, true}) {
            cd_->dimtechnologyseqsize = 0;
            Tdim_item& slot = cd_->dimtechnologyseq[1];
            if (reused) {
                for (std::string* t : {&slot.dName, &slot.dNOM, &slot.dBO, &slot.dHO, &slot.dIT, &slot.zmin})
                    t->assign(3, '#');
                slot.fn_CAD.assign(140, '#');
            }
            TechDimension d;
            d.oper = 10;
            d.type_letter = 'L';
            d.nr = 1;
            d.kr = 2;
            d.name = d.nom_text = d.bo_text = d.ho_text = d.it_text = d.zmin_text = d.cad_file = text;
            savetechnologicaldata_i(*s_, d);
            ASSERT_EQ(cd_->dimtechnologyseqsize, 1);
            const Tdim_item& it = cd_->dimtechnologyseq[1];
            struct Want {
                const std::string& got;
                std::size_t width;
            };
            for (const Want& w : {Want{it.dName, 6}, Want{it.dNOM, 12}, Want{it.dBO, 10}, Want{it.dHO, 10},
                                  Want{it.dIT, 2}, Want{it.zmin, 12}, Want{it.fn_CAD, 100}}) {
                std::string want = "?";
                fit_into(want, text, w.width);
                EXPECT_EQ(w.got, want) << w.width << (reused ? " reused" : "");
            }
        }
    }
}

// The debug dump of the lists and items, line by line.
TEST_F(NotContour, DumpOfTheTechnologicalListsAndItems)
{
    ctx_->common.debug_prn = 1;
    const std::string path = (dir_ / "TIRVELO.DBG").string();
    ASSERT_EQ(ctx_->units.open(ctx_->filesys.udbg, path, Units::Mode::write), 0);
    TechDimension d;
    d.oper = 20;
    d.type_letter = 'L';
    d.nr = 5;
    d.kr = 7;
    d.name = "A1";
    savetechnologicaldata_i(*s_, d);
    d.negate = true;
    d.nr = 7;
    d.kr = -8;
    savetechnologicaldata_i(*s_, d);
    machined(5, 7, 20);
    machined(-3, 0, 35);
    printdumptechnologicaldata(*s_);
    ctx_->units.close(ctx_->filesys.udbg);
    const std::string dump = tvl::testing::readFileBytes(path);
    EXPECT_NE(dump.find(" operationSeq: 20 -20\r\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" surfListT/nopListT: 5/20 7/20 -8/20\r\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" machining (surf/base/oper): 5/7/20 -3/0/35\r\n"), std::string::npos) << dump;
}

// The surfaces already listed are looked up through an index of the list: it follows the list
// when the list is reordered, made shorter and filled again between the items.
TEST_F(NotContour, TechnologicalItemsFollowTheSurfaceListAsItChanges)
{
    TechDimension d;
    d.oper = 20;
    d.type_letter = 'L';
    d.nr = 5;
    d.kr = 7;
    savetechnologicaldata_i(*s_, d);
    ASSERT_EQ(cd_->ListTSize, 2);
    std::swap(cd_->surfListT[1], cd_->surfListT[2]);  // reordered as the not-contour ordering does
    d.nr = 7;
    d.kr = 5;
    savetechnologicaldata_i(*s_, d);
    EXPECT_EQ(cd_->ListTSize, 2);
    // The list begun again with other surfaces: 5 is no longer in it.
    cd_->ListTSize = 0;
    listed({{9, 10}});
    d.nr = 5;
    d.kr = 9;
    savetechnologicaldata_i(*s_, d);
    ASSERT_EQ(cd_->ListTSize, 2);
    EXPECT_EQ(cd_->surfListT[2], 5);
    EXPECT_EQ(cd_->nopListT[2], 20);
    // A surface number below zero, start and end alike: listed once.
    d.nr = d.kr = -3;
    savetechnologicaldata_i(*s_, d);
    d.nr = -3;
    d.kr = 9;
    savetechnologicaldata_i(*s_, d);
    ASSERT_EQ(cd_->ListTSize, 3);
    EXPECT_EQ(cd_->surfListT[3], -3);
}

// The kind of each surface of the direction's list comes from the direction's own items (its
// root and its dimensions' end surfaces), from the first item of a surface listed twice; a
// surface only an earlier direction saved, or none, has kind 0.
TEST_F(NotContour, SavedCoordinatesTakeTheKindOfTheDirectionsFirstItem)
{
    // An item of an earlier direction.
    pr_->detailsurfit_surf[1] = 99;
    pr_->detailsurfit_kind[1] = 5;
    pr_->detailsurfitsize = 2;
    tvl_common& c = ctx_->common;
    c.currentdirection = 1;
    c.rootsurftype[1] = 4;
    c.ik = 3;
    c.kh[1] = 10;
    const std::int16_t ends[] = {20, 20, 30}, kinds[] = {7, 8, 6};
    for (long i = 1; i <= 3; ++i) {
        c.kk[i] = ends[i - 1];
        c.mzls[i] = kinds[i - 1];
        ctx_->ttr.tcoff[i] = 1.0f;
    }
    const std::int16_t listed[] = {10, 20, 30, 99};
    for (long i = 1; i <= 4; ++i) {
        ctx_->ttr.npov[i] = listed[i - 1];
        ctx_->ttr.x[i] = static_cast<float>(10 * i);
    }
    Ipsfort dbf;
    savedetailcoord(*s_, dbf);
    ASSERT_EQ(cd_->surfListDir, 1);
    EXPECT_EQ(pr_->detailsurfitsize, 6);
    const std::int16_t expected[] = {4, 7, 6, 0};
    for (long i = 1; i <= 4; ++i) {
        EXPECT_EQ(cd_->surfTypeXY(i, 1), expected[i - 1]) << i;
        EXPECT_EQ(pr_->surflistxy(i, 1), listed[i - 1]) << i;
    }
}

TEST_F(NotContour, GenerateMachiningSetSkipsTheFirstOperation)
{
    cd_->operationSeq[1] = 20;
    cd_->operationSeq[2] = -10;
    cd_->operationSeqSize = 2;
    ctx_->ttr.it = 2;
    ctx_->ttr.nop[1] = 20;
    ctx_->ttr.th[1] = 1;
    ctx_->ttr.tk[1] = 2;
    ctx_->ttr.nop[2] = -10;
    ctx_->ttr.th[2] = 1;
    ctx_->ttr.tk[2] = 3;
    generatemachiningset(*s_);
    ASSERT_EQ(cd_->MachinigListSize, 1);
    EXPECT_EQ(cd_->surfMachinigList[1], 3);
    EXPECT_EQ(cd_->operationSeq[1], -10);
    EXPECT_EQ(cd_->operationSeq[2], 20);
}

TEST_F(NotContour, NotContourFile)
{
    surface(1, 1, 0.0f, 1);
    surface(2, 2, 8.0f, 7);
    surface(3, 1, 50.0f, 4);
    surface(1004, 2, 3.0f, 7);
    close_items();
    ctx_->common.xtolist[1] = 3;
    ctx_->common.xtolistsize = 1;
    for (std::int16_t sid : {1, 2, 3, 203, 1004}) {
        contour_item it;
        it.sID = sid;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    listed({{1, 5}, {2, 5}, {3, 20}, {203, 20}, {1004, 20}});
    cd_->operationSeq[1] = 20;
    cd_->operationSeq[2] = 5;
    cd_->operationSeqSize = 2;
    machined(2, 1, 5);
    machined(2, 1, 20);
    machined(3, 1, 20);
    machined(1004, 1, 20);
    EXPECT_EQ(check_xto_coat_items(*s_), 1);
    writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);
    const CtrFile f = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR"));
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions.size(), 3u);
    EXPECT_EQ(f.portions[0].header.oper, -1000);
    EXPECT_FLOAT_EQ(f.portions[0].header.maxx, kNoCoord);
    ASSERT_EQ(f.portions[0].header.count, 4);  // 203 is not written
    EXPECT_EQ(f.portions[0].segments[3].attr, 257);
    EXPECT_FLOAT_EQ(f.portions[0].segments[1].x1, 8.0f);
    EXPECT_EQ(f.portions[1].header.oper, 5);  // operations by absolute value
    ASSERT_EQ(f.portions[1].header.count, 2);
    EXPECT_EQ(f.portions[1].segments[1].attr, 1);  // the first operation is never machined
    EXPECT_EQ(f.portions[2].header.oper, 20);
    ASSERT_EQ(f.portions[2].header.count, 4);
    EXPECT_EQ(f.portions[2].segments[1].attr, 25);
    EXPECT_EQ(f.portions[2].segments[2].attr, 1);    // kind 4 never machined
    EXPECT_EQ(f.portions[2].segments[3].attr, 281);  // a machined cone side
    for (const auto& p : f.portions)
        for (const auto& s : p.segments) {
            EXPECT_EQ(s.contour, kNoContour);
            EXPECT_EQ(s.owner, 0);
            EXPECT_EQ(s.extaxe, 0);
        }
}

// Each line of a surface is the one its own lookups give, also where the surface comes again in
// later portions with another attribute, and for a surface without a direction in the list.
TEST_F(NotContour, RepeatedSurfacesKeepTheirOwnLines)
{
    surface(1, 1, 0.0f, 1);
    surface(2, 2, 8.25f, 7);
    surface(3, 1, 1234.5f, 1);
    // Surface 4: an item, but not in the list of directions.
    pr_->detailsurfit_surf[++pr_->detailsurfitsize] = 4;
    pr_->detailsurfit_kind[pr_->detailsurfitsize] = 1;
    cd_->detailsurfit_coord[pr_->detailsurfitsize] = -0.5f;
    close_items();
    for (std::int16_t sid : {1, 2, 3, 4}) {
        contour_item it;
        it.sID = sid;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    listed({{1, 5}, {2, 5}, {3, 5}, {4, 5}});
    cd_->operationSeq[1] = 30;
    cd_->operationSeq[2] = 5;
    cd_->operationSeq[3] = -20;
    cd_->operationSeqSize = 3;
    machined(2, 1, -20);
    machined(3, 1, 30);
    machined(4, 1, 30);
    writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);

    const auto line = [&](std::int16_t sid, std::int16_t attr) {
        const std::int16_t dir = sid == 2 ? 1 : sid == 4 ? getdirbysurf(*pr_, 4) : 0, kind = sid == 2 ? 7 : 1;
        const float c = sid == 1 ? 0.0f : sid == 2 ? 8.25f : sid == 3 ? 1234.5f : -0.5f;
        return ctr_segment_line(sid, dir, kNoContour, kind, attr, 0, 0, c, c, c, c) + "\r\n";
    };
    const auto header = [](std::int32_t op, std::int32_t n) {
        return ctr_header_line(kNoCoord, kNoCoord, op, n) + "\r\n";
    };
    const std::string expected = header(kDetailOper, 4) + line(1, 1) + line(2, 1) + line(3, 1) + line(4, 1) +  //
                                 header(5, 4) + line(1, 1) + line(2, 1) + line(3, 1) + line(4, 1) +            //
                                 header(-20, 4) + line(1, 1) + line(2, 25) + line(3, 1) + line(4, 1) +         //
                                 header(30, 4) + line(1, 1) + line(2, 1) + line(3, 25) + line(4, 25);
    EXPECT_EQ(tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR"), expected);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// A surface whose coating twin n+400 is listed stands in the operations as its twin. The first
// operation that machines the base surface marks the twin in the coating list and leaves it
// unmarked there (the coating is made on it); every later machining of it is bold.
TEST_F(NotContour, ManySurfacesKeepTheirLinesAsTheKeptTableGrows)
{
    // More surfaces than the table of kept lines first holds: every portion still writes each
    // surface's own line.
    constexpr std::int16_t kSurfaces = 199;
    // Surfaces 1..100 in direction 1, the rest in direction 2 (a direction lists at most 101).
    auto dirOf = [](std::int16_t sid) { return std::int16_t(sid <= 100 ? 1 : 2); };
    for (std::int16_t sid = 1; sid <= kSurfaces; ++sid) surface(sid, dirOf(sid), 0.5f * sid, 1);
    close_items();
    for (std::int16_t sid = 1; sid <= kSurfaces; ++sid) {
        contour_item it;
        it.sID = sid;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
        listed({{sid, 5}});
        if (sid % 7 == 0) machined(sid, 1, 30);
    }
    cd_->operationSeq[1] = 30;
    cd_->operationSeq[2] = 5;
    cd_->operationSeqSize = 2;
    writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);

    std::string expected;
    auto portion = [&](std::int32_t op, bool marks) {
        expected += ctr_header_line(kNoCoord, kNoCoord, op, kSurfaces) + "\r\n";
        for (std::int16_t sid = 1; sid <= kSurfaces; ++sid) {
            const float c = 0.5f * sid;
            const std::int16_t attr = marks && sid % 7 == 0 ? 25 : 1;
            expected += ctr_segment_line(sid, dirOf(sid) - 1, kNoContour, 1, attr, 0, 0, c, c, c, c) + "\r\n";
        }
    };
    portion(kDetailOper, false);
    portion(5, false);
    portion(30, true);
    EXPECT_EQ(tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR"), expected);
}

TEST_F(NotContour, CoatingTwinIsMarkedOnceThenMachined)
{
    surface(1, 1, 0.0f, 1);
    surface(2, 2, 8.0f, 7);
    surface(402, 2, 8.05f, 7);
    close_items();
    ctx_->common.coatinglist[1] = 2;
    ctx_->common.coatinglistsize = 1;
    for (std::int16_t sid : {1, 2, 402}) {
        contour_item it;
        it.sID = sid;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    listed({{1, 5}, {2, 5}, {402, 20}});
    cd_->operationSeq[1] = 5;
    cd_->operationSeq[2] = 20;
    cd_->operationSeq[3] = 30;
    cd_->operationSeqSize = 3;
    machined(2, 1, 20);
    machined(2, 1, 30);
    writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);
    const CtrFile f = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR"));
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions.size(), 4u);
    ASSERT_EQ(f.portions[0].header.count, 2);  // the part: 402 is a layer, not written
    // Operation 5: the base surface 2 is not listed itself, its twin not yet.
    ASSERT_EQ(f.portions[1].header.count, 1);
    EXPECT_EQ(f.portions[1].segments[0].sid, 1);
    // Operation 20: the twin, written as its base surface, machined for the first time: marked.
    ASSERT_EQ(f.portions[2].header.count, 2);
    EXPECT_EQ(f.portions[2].segments[1].sid, 2);
    EXPECT_EQ(f.portions[2].segments[1].attr, 1);
    EXPECT_FLOAT_EQ(f.portions[2].segments[1].y1, 8.0f);
    // Operation 30: marked before, so this machining is drawn bold.
    ASSERT_EQ(f.portions[3].header.count, 2);
    EXPECT_EQ(f.portions[3].segments[1].sid, 2);
    EXPECT_EQ(f.portions[3].segments[1].attr, 25);
}

// Twins of several surfaces, listed in another order than their base surfaces and machined at
// different operations: each twin's mark is its own.
TEST_F(NotContour, CoatingTwinsAreMarkedEachOnItsOwn)
{
    surface(1, 1, 0.0f, 1);
    for (std::int16_t b : {2, 3, 5}) {
        surface(b, 2, float(b), 7);
        surface(std::int16_t(b + 400), 2, float(b) + 0.05f, 7);
    }
    close_items();
    long n = 0;
    for (std::int16_t b : {2, 3, 5}) ctx_->common.coatinglist[++n] = b;
    ctx_->common.coatinglistsize = std::int16_t(n);
    listed({{1, 5}, {405, 10}, {2, 5}, {403, 10}, {5, 5}, {402, 10}, {3, 5}});
    for (long i = 1; i <= cd_->ListTSize; ++i) {
        contour_item it;
        it.sID = cd_->surfListT[i];
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    cd_->operationSeq[1] = 5;
    cd_->operationSeq[2] = 10;
    cd_->operationSeq[3] = 20;
    cd_->operationSeq[4] = 30;
    cd_->operationSeqSize = 4;
    machined(3, 1, 20);
    machined(5, 1, 20);
    machined(5, 1, 30);
    machined(2, 1, 30);
    machined(3, 1, 30);
    writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);
    const CtrFile f = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR"));
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions.size(), 5u);
    auto attrs = [&](std::size_t p) {
        std::vector<std::pair<int, int>> v;
        for (const auto& seg : f.portions[p].segments) v.emplace_back(seg.sid, seg.attr);
        return v;
    };
    using V = std::vector<std::pair<int, int>>;
    EXPECT_EQ(attrs(1), (V{{1, 1}}));
    EXPECT_EQ(attrs(2), (V{{1, 1}, {5, 1}, {3, 1}, {2, 1}}));
    // Operation 20 marks the twins of 3 and 5; operation 30 machines them again (bold) and
    // marks the twin of 2.
    EXPECT_EQ(attrs(3), (V{{1, 1}, {5, 1}, {3, 1}, {2, 1}}));
    EXPECT_EQ(attrs(4), (V{{1, 1}, {5, 25}, {3, 25}, {2, 1}}));
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// The writer looks surfaces up through positions made from the lists as they are at each
// writing: a changed item is seen by the next file, and of two items of one surface the first
// one counts.
TEST_F(NotContour, EachWritingSeesTheItemsAsTheyAreThen)
{
    surface(1, 1, 0.0f, 1);
    surface(2, 2, 8.0f, 7);
    surface(2, 1, 99.0f, 6);  // a second item of surface 2: never the one used
    close_items();
    for (std::int16_t sid : {1, 2}) {
        contour_item it;
        it.sID = sid;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);
    CtrFile f = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR"));
    ASSERT_EQ(f.portions.size(), 1u);
    ASSERT_EQ(f.portions[0].segments.size(), 2u);
    EXPECT_FLOAT_EQ(f.portions[0].segments[1].y1, 8.0f);
    EXPECT_EQ(f.portions[0].segments[1].type, 7);
    EXPECT_EQ(f.portions[0].segments[1].dir, 1);

    cd_->detailsurfit_coord[2] = 12.5f;
    pr_->detailsurfit_kind[2] = 2;
    pr_->savedsurflistcurrdir(2, 2) = 0;
    writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);
    f = parse_ctr_file(tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR"));
    ASSERT_EQ(f.portions[0].segments.size(), 2u);
    EXPECT_FLOAT_EQ(f.portions[0].segments[1].x1, 12.5f);
    EXPECT_EQ(f.portions[0].segments[1].type, 2);
    EXPECT_EQ(f.portions[0].segments[1].dir, 0);
}

TEST(SurfacePositions, FirstPositionOfEachValue)
{
    const std::int16_t v[] = {7, -3, 2999, 7, 0, -3};
    const SurfacePositions p(v);
    EXPECT_EQ(p.find(7), 1);
    EXPECT_EQ(p.find(-3), 2);
    EXPECT_EQ(p.find(2999), 3);
    EXPECT_EQ(p.find(0), 5);
    EXPECT_EQ(p.find(8), 0);
    EXPECT_EQ(p.find(-4), 0);
    EXPECT_EQ(p.find(3000), 0);
    EXPECT_EQ(SurfacePositions({}).find(0), 0);
}

// Values in the table by value and the others (the empty entry of a list, negative and large
// values) in their short list: every value of lists of both kinds, repeated, in any order,
// finds the first of its positions as a plain search does, and a value not there none.
TEST(SurfacePositions, TableAndOtherValuesFindTheFirstPosition)
{
    const std::int16_t kMax = SurfacePositions::kTableMax, kFar = kMax + 1;
    const std::vector<std::vector<std::int16_t>> lists = {
        {kNoSurface, 5, kNoSurface},
        {3, 199, 2, kNoSurface, 599, 3, kNoSurface, -1, 0},
        {kFar, kMax, kFar, 32767, -32768, 32767, 1, -32768},
        {kNoSurface, kNoSurface, kNoSurface},
        {-1, -2, -1, -3, -2},
        {0},
    };
    const std::int16_t probes[] = {-32768, -10001, kNoSurface, -9999, -3,  -2,  -1,  0,    1,    2,     3,
                                   4,      5,      6,          199,   598, 599, 600, kMax, kFar, 32766, 32767};
    for (const auto& list : lists) {
        const SurfacePositions p(list);
        for (const std::int16_t v : probes) {
            const auto at = std::find(list.begin(), list.end(), v);
            const long plain = at == list.end() ? 0 : long(at - list.begin()) + 1;
            ASSERT_EQ(p.find(v), plain) << v << " in a list of " << list.size();
        }
    }
}

// The search in blocks: values at and around the block bounds, in lists of every length near them.
TEST(FirstPosition, AtEveryPlaceAroundTheBlocks)
{
    for (long n : {0L, 1L, 63L, 64L, 65L, 127L, 128L, 129L, 777L}) {
        std::vector<std::int16_t> list(static_cast<std::size_t>(n), 5);
        EXPECT_EQ(first_position(list.data(), n, 6), 0) << n;
        for (long at = 0; at < n; ++at) {
            list[static_cast<std::size_t>(at)] = 6;
            if (at + 1 < n) list[static_cast<std::size_t>(n - 1)] = 6;  // a later one never counts
            ASSERT_EQ(first_position(list.data(), n, 6), at + 1) << n << " " << at;
            std::fill(list.begin(), list.end(), 5);
        }
    }
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Every surface of the technological dimensions is listed once, with the operation that named it
// first, however long the list (its search goes in blocks of 64), and every item holds exactly
// the texts and values of its own dimension, whatever the item before it held.
TEST_F(NotContour, ManyTechnologicalDimensionsListEachSurfaceOnce)
{
    TechDimension d;
    d.type_letter = 'D';
    d.name = "LONGER THAN SIX";
    d.cad_file = "part.cdw";
    for (std::int16_t k = 1; k <= 150; ++k) {
        d.oper = static_cast<std::int16_t>(10 * k);
        d.nr = k;
        d.kr = static_cast<std::int16_t>(k + 1);
        savetechnologicaldata_i(*s_, d);
    }
    ASSERT_EQ(cd_->ListTSize, 151);
    for (long i = 1; i <= 151; ++i) {
        ASSERT_EQ(cd_->surfListT[i], i) << i;
        ASSERT_EQ(cd_->nopListT[i], i == 1 ? 10 : 10 * (i - 1)) << i;
    }
    // Surfaces named again, at and around the block bounds, are not listed again.
    for (std::int16_t k : {1, 63, 64, 65, 128, 129, 151}) {
        d.oper = 5000;
        d.nr = k;
        d.kr = k;
        savetechnologicaldata_i(*s_, d);
    }
    EXPECT_EQ(cd_->ListTSize, 151);
    d.nr = 152;
    d.name = "B";
    d.cad_file = "";
    d.nom_text = "12";
    savetechnologicaldata_i(*s_, d);
    EXPECT_EQ(cd_->ListTSize, 152);
    // A dimension between a new surface and itself lists it once.
    d.nr = d.kr = 300;
    savetechnologicaldata_i(*s_, d);
    ASSERT_EQ(cd_->ListTSize, 153);
    EXPECT_EQ(cd_->surfListT[153], 300);
    const Tdim_item& first = cd_->dimtechnologyseq[1];
    const Tdim_item& last = cd_->dimtechnologyseq[cd_->dimtechnologyseqsize];
    EXPECT_EQ(first.dName, "LONGER");
    EXPECT_EQ(first.fn_CAD, fit("part.cdw", 100));
    EXPECT_EQ(last.dName, "B     ");
    EXPECT_EQ(last.dNOM, "12          ");
    EXPECT_EQ(last.fn_CAD, std::string(100, ' '));
    EXPECT_EQ(last.dBO, std::string(10, ' '));
    EXPECT_FLOAT_EQ(last.dX, kNotGivenMetric);
    EXPECT_FLOAT_EQ(last.measure.y2, kNotGivenMetric);
    EXPECT_FLOAT_EQ(last.absMetrix, kNoCoord);
    EXPECT_EQ(last.dimPREFIXED, 0);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

/// A mixed run of technological dimensions: surfaces named again, start and end alike, below
/// zero, control operations, operations seen before.
std::vector<TechDimension> mixedDimensions()
{
    std::vector<TechDimension> v;
    for (int k = 0; k < 300; ++k) {
        TechDimension d;
        d.oper = static_cast<std::int16_t>(10 * (1 + k % 13));
        d.negate = k % 7 == 3;
        d.type_letter = "DLRA"[k % 4];
        d.nr = static_cast<std::int16_t>((k * 37) % 90 - 20);
        d.kr = k % 11 == 0 ? d.nr : static_cast<std::int16_t>((k * 53) % 120 - 30);
        d.name = "A1";
        d.cad_file = "part.cdw";
        d.seqno = static_cast<std::int16_t>(k);
        d.row = static_cast<std::int16_t>(k + 1);
        v.push_back(d);
    }
    return v;
}

// A run that reads no item keeps the same surface, operation and operation-sequence lists as a
// run that makes the items, and leaves the item table empty.
TEST_F(NotContour, DimensionsWithoutItemsKeepTheSameLists)
{
    const std::vector<TechDimension> dims = mixedDimensions();
    sketchdefs with;
    SketchRun withRun{*ctx_, *pr_, *opt_, *dd_, with};
    for (const TechDimension& d : dims) {
        savetechnologicaldata_i(withRun, d, true);
        savetechnologicaldata_i(*s_, d, false);
    }
    ASSERT_EQ(with.dimtechnologyseqsize, static_cast<long>(dims.size()));
    EXPECT_EQ(with.dimtechnologyseqskipped, 0);
    EXPECT_EQ(cd_->dimtechnologyseqsize, 0);
    EXPECT_EQ(cd_->dimtechnologyseqskipped, static_cast<long>(dims.size()));
    ASSERT_EQ(cd_->ListTSize, with.ListTSize);
    for (long i = 1; i <= with.ListTSize; ++i) {
        ASSERT_EQ(cd_->surfListT[i], with.surfListT[i]) << i;
        ASSERT_EQ(cd_->nopListT[i], with.nopListT[i]) << i;
    }
    ASSERT_EQ(cd_->operationSeqSize, with.operationSeqSize);
    for (long i = 1; i <= with.operationSeqSize; ++i) ASSERT_EQ(cd_->operationSeq[i], with.operationSeq[i]) << i;
    // The items made hold their own dimensions (the last one as a check of the order).
    EXPECT_EQ(with.dimtechnologyseq[with.dimtechnologyseqsize].tableRow, dims.back().row);
}

// The item table's capacity is the same with and without the items: a run stops at the same
// dimension either way, and not before it.
TEST_F(NotContour, DimensionsWithoutItemsStopAtTheTablesCapacity)
{
    for (const bool makeItem : {true, false}) {
        SCOPED_TRACE(makeItem ? "items made" : "no items");
        sketchdefs cd;
        SketchRun run{*ctx_, *pr_, *opt_, *dd_, cd};
        TechDimension d;
        d.oper = 10;
        d.type_letter = 'L';
        d.nr = 1;
        d.kr = 2;
        for (long k = 1; k <= kDimTechMax; ++k) ASSERT_NO_THROW(savetechnologicaldata_i(run, d, makeItem)) << k;
        EXPECT_THROW(savetechnologicaldata_i(run, d, makeItem), RunStop);
        EXPECT_EQ(cd.dimtechnologyseqsize + cd.dimtechnologyseqskipped, kDimTechMax);
    }
}

// The items are made for the run's two readers: the operation sketches' dimensions and the debug
// dump, either alone; a run with neither makes none.
TEST_F(NotContour, ItemsAreReadByTheSketchDimensionsAndTheDump)
{
    for (const int dimMake : {0, 1, 2})
        for (const int debug : {0, 1}) {
            opt_->contour.dim_make = static_cast<std::int16_t>(dimMake);
            ctx_->common.debug_prn = debug;
            EXPECT_EQ(technological_items_read(*s_), dimMake != 0 || debug != 0) << dimMake << " " << debug;
        }
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// The surface and machining lists are read only up to their sizes: entries past them (which the
// tables start with, or which a longer list left) change neither the not-contour file nor the
// operation sequences nor the count of surfaces at an operation.
TEST_F(NotContour, ListsAreReadOnlyUpToTheirSizes)
{
    surface(1, 1, 0.0f, 1);
    surface(2, 2, 8.0f, 7);
    surface(3, 1, 50.0f, 4);
    surface(1004, 2, 3.0f, 7);
    close_items();
    for (std::int16_t sid : {1, 2, 3, 1004}) {
        contour_item it;
        it.sID = sid;
        it.sAttr = attr_realSurf;
        cd_->surfSeq[++cd_->surfSeqSize] = it;
    }
    listed({{1, 5}, {2, 20}, {3, 20}, {1004, 20}});
    cd_->operationSeq[1] = 5;
    cd_->operationSeq[2] = 20;
    cd_->operationSeqSize = 2;
    machined(2, 1, 20);
    SurfSeqList names{"names"};
    names[1] = 1;
    names[2] = 2;
    names[3] = 3;
    auto outputs = [&] {
        std::string all;
        writenotcontoursurfstofile(*s_, cd_->surfSeq, cd_->surfSeqSize);
        all = tvl::testing::readFileBytes(dir_ / "TIRVELO.LTR");
        for (const std::int16_t oper : {5, 20, -20}) {
            SurfSeqList seq{"seq"};
            std::int16_t n = 0;
            makeoperseq(*s_, oper, seq, n);
            makeopernotctr(*s_, oper, seq, n);
            all += " |" + std::to_string(oper) + ":";
            for (long i = 1; i <= n; ++i) all += " " + std::to_string(seq[i]);
            all += " #" + std::to_string(calctechoitempartnotcontoursurfs(*s_, names, 2, oper));
        }
        return all;
    };
    const std::string clean = outputs();
    // Past the sizes: the surfaces of the part at operations that would take them in, and marks
    // of machining at every operation.
    for (long k = 1; k <= 12; ++k) {
        cd_->surfListT[cd_->ListTSize + k] = static_cast<std::int16_t>(k % 4 == 0 ? 3 : k % 4);
        cd_->nopListT[cd_->ListTSize + k] = static_cast<std::int16_t>(k % 2 == 0 ? 0 : -10);
        cd_->surfMachinigList[cd_->MachinigListSize + k] = static_cast<std::int16_t>(k % 2 == 0 ? 1 : 1004);
        cd_->surfMachinigListNR[cd_->MachinigListSize + k] = 1;
        cd_->nopMachinigList[cd_->MachinigListSize + k] = static_cast<std::int16_t>(k % 2 == 0 ? 5 : 20);
    }
    EXPECT_EQ(outputs(), clean);
    EXPECT_NE(clean.find("|20: 1 2"), std::string::npos) << clean;
}

}  // namespace
}  // namespace core
