// Tests of the technological model board: built from what the core writes for the sample
// projects (one sketch per operation or stage with its surfaces, dimensions and labels, checked
// on the recording canvas, fitted to the frame, written as PNG pictures), and from small
// hand-made contour definitions for the building rules, the painting, the label zoom, the
// dimension panel and the window services.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <map>
#include <set>

#include "board/tests/ktm_fixture.h"
#include "board/tvl_etaps_const.h"
#include "board/tests/ktm_generated_project.h"
#include "board/tests/ktm_mini_board.h"
#include "testsupport/tvl_qt_app.h"
#include "model/tvl_data.h"
#include "model/tvl_xto_coat.h"

namespace {

using namespace tvl;
namespace fs = std::filesystem;

// Checks the board from the contour and dimension tables it is built from down to what it paints.
// Sample runs reach it through ktmtest::SampleModel and buildBoard; hand-made contours are
// collected in a Def, and Built turns that into a TKTMFrame whose messages and window calls are
// recorded. A freshly built board has sketch 0 active but hidden, so a sketch is selected before
// its painting is compared. Painted lines and texts come back as data from TRecordingBoardCanvas,
// and the sample test also reads PNG pictures back. Position in the sketch list matters: 0 is the
// part drawing, and TMAR labels begin at position 2.
bool has(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// --- the samples -------------------------------------------------------------------------------------------
struct SampleCase {
    // Goes to SampleModel and also becomes the suffix of the test's name, so it has to be unique
    // in the list and hold just letters, digits and underscores, as GoogleTest demands of
    // parameter names.
    const char* sample;
    TKTM_EDIT_MODE mode;
    /// The core writes the contour of this run without geometry (every point at -1, -1): each
    /// dimension's surfaces are reported as reduced to a point, and nothing is checked for size.
    bool pointsOnly = false;
};

class KtmSampleBoard : public ::testing::TestWithParam<SampleCase> {};

// The expected surfaces, numbers and label texts are counted afresh from the board's own contour
// and dimension tables, then compared with the sketch objects, with the recorded painting and with
// the pictures. A change to how the board picks its lines has to be repeated in this counting.
TEST_P(KtmSampleBoard, EverySketchHasItsSurfacesDimensionsAndLabels)
{
    tvl::testing::qtApp();
    const SampleCase& c = GetParam();
    ktmtest::SampleModel s(c.sample);
    ASSERT_TRUE(s.coreFinished);
    ASSERT_GT(s.loaded, 0);
    boardtest::RecordingMessages msgs;
    TKTMSettings settings;
    settings.mode = c.mode;
    settings.clientWidth = 1000;
    settings.clientHeight = 700;
    auto k = ktmtest::buildBoard(s.model, msgs, settings);
    ASSERT_TRUE(k);
    for (const auto& m : msgs.all) {
        // rfind with start position 0 can match just at the beginning, so this is a "starts with"
        // test; the surface numbers that follow in the message do not matter.
        const bool degenerate = m.text.rfind("Линии двух поверхностей вырождены в одну точку", 0) == 0;
        // A message passes only when the sample is a points-only one and the text is the
        // degenerate-line report. Another message there, or any message for another sample, fails
        // the test but lets the loop go on, so that all texts are listed.
        if (!c.pointsOnly || !degenerate) ADD_FAILURE() << m.kind << ": " << m.text;
    }
    if (c.pointsOnly) {
        EXPECT_FALSE(msgs.all.empty());
    }

    const TSurfAndCTRdef& def = k->ktmSurfAndCTRdef;
    ASSERT_EQ(k->OperCount(), def.OperationsUnicListSize());
    // Building makes sketch 0 the active one without showing it; the sketch becomes visible
    // through SelectActiveOperIndex further down.
    EXPECT_EQ(k->ActiveOperIndex, 0);
    EXPECT_FALSE(k->OperFramesList[0]->Visible);
    const bool stages = c.mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    for (int i = 0; i < k->OperCount(); ++i) {
        TOperFrame& o = *k->OperFramesList[std::size_t(i)];
        const std::int32_t id = def.OperationsUnicList[std::size_t(i)];
        SCOPED_TRACE(o.operAlias);
        // The stage board drops the sign from the identifier: operation -3 becomes "3". The part
        // drawing's -1000 is exempt and stays "-1000", and on the operation boards a negative
        // number keeps its sign.
        EXPECT_EQ(o.operID, stages && id != -1000 ? std::to_string(std::abs(id)) : std::to_string(id));
        EXPECT_EQ(o.operAlias, k->GetOperAlias(o.operID));
        EXPECT_FALSE(o.operAlias.empty());

        // every contour segment of the operation is a surface of the sketch
        int a = 0, b = 0, expectedSurfs = 0, sides = 0;
        std::set<int> numbers;
        // The limits a and b are both inclusive. An operation without lines leaves a at 0, and the
        // loop condition then stops before the first call of line().
        getAllLinesViaOperationsLimits(def, id, a, b);
        for (int j = a; a && j <= b; ++j) {
            const TCTRline& l = def.line(j);
            // A numbered line that carries the axis extension bit makes no surface, so it must be
            // left out before the count goes up.
            if ((l.sAttr & attr_extAXE) && l.sID >= 1) continue;
            ++expectedSurfs;
            // Hidden lines still count as surfaces of the sketch, but their numbers are not
            // collected, because the set also serves as the list of label texts that must be
            // painted. Being a set, it holds a number once even when several segments share it.
            if (l.sID >= 1 && !(l.sAttr & attr_NON_KTM_VISIBLE)) numbers.insert(l.sID);
            if (l.sAttr & attr_CONESIDE) ++sides;
        }
        int diagonals = 0;
        for (const auto& srf : o.TvlSurfsDC) diagonals += (srf->SurfAttr & attr_CONEDIAG) ? 1 : 0;
        // Integer division: four side lines give two diagonals, and three give one, since a side
        // without a partner adds none.
        EXPECT_EQ(diagonals, sides / 2);  // two sides give one diagonal
        EXPECT_EQ(int(o.TvlSurfsDC.size()), expectedSurfs + diagonals);
        for (int n : numbers) EXPECT_TRUE(o.GetSurfTvlDC(std::to_string(n))) << n;

        // every dimension of the operation is on the sketch
        std::vector<std::string> dimLabels;
        for (const TDimensionSet& ds : k->ktmDimensionSet) {
            // A dimension row may carry its operation with either sign, so absolute values are
            // compared. The value -1000 is kept apart on both sides, otherwise the part drawing
            // would be taken for an operation 1000.
            const int nop = ds.iNOP == -1000 ? -1000 : std::abs(ds.iNOP);
            if (nop != (id == -1000 ? -1000 : std::abs(id))) continue;
            // The part drawing is labelled with its size, a type prefix and the nominal without
            // idle zeros, while an operation shows the dimension's name. In the texts test below,
            // "+100.000" is shown as "100" and "L1.3" as "L3".
            dimLabels.push_back(ds.iNOP == -1000
                                    ? GetClear0value(Get_DIAM_RAD_SIMM_T_XTO_COAT_Char_Via_DimType(ds.iDTYPE) + ds.sNOM)
                                    : GetDimNameNoDirDot(ds.sDNAME));
        }
        // Texts are kept in a vector and not in a set, so two dimensions with the same label still
        // count as two. The check is an ASSERT because the loops that follow rely on the
        // dimensions being there.
        ASSERT_EQ(o.TvlDimsDC.size(), dimLabels.size());

        // the sketch as painted: lines of its surfaces, TMAR circles, and its labels
        k->SelectActiveOperIndex(i);
        TRecordingBoardCanvas canvas;
        k->MainFrameEntityPaint(canvas);
        k->PaintControls(canvas);
        const std::vector<std::string> texts = canvas.texts();
        for (const std::string& l : dimLabels) EXPECT_TRUE(has(texts, l)) << l;
        for (int n : numbers) EXPECT_TRUE(has(texts, std::to_string(n))) << n;
        std::size_t tmars = 0;
        for (const auto& d : o.TvlDimsDC) tmars += d->TMAR ? 1 : 0;
        // One circle per TMAR label: the leader entry a sketch holds from its creation leads
        // nowhere and draws nothing (no stray ring in the canvas corner).
        EXPECT_EQ(canvas.of("ellipse").size(), tmars);
        // The sketches at positions 0 and 1, part drawing and blank, have no TMAR labels; from
        // position 2 on each dimension has one.
        EXPECT_EQ(tmars, i >= 2 ? o.TvlDimsDC.size() : 0u);

        // fitted: the surfaces and the dimension lines lie inside the scroll box's client area
        // (TMAR circles sit beyond the arrows and may leave it)
        auto inside = [](TPoint p) { return p.X >= 0 && p.X <= 1000 && p.Y >= 0 && p.Y <= 700; };
        for (const auto& srf : o.TvlSurfsDC) EXPECT_TRUE(inside(srf->P1()) && inside(srf->P2())) << srf->SurfNativeID;
        for (const auto& d : o.TvlDimsDC)
            for (const TTvlPixelCoordLineEntity* e :
                 std::vector<const TTvlPixelCoordLineEntity*>{d.get(), d->dimSurfLine1.get(), d->dimSurfLine2.get()})
                EXPECT_TRUE(inside(e->P1()) && inside(e->P2())) << d->ID->text;
    }
    // The tighter direction sets the scale, with a tenth of the room left free. For an extent of
    // 200 by 100 the ratios are 5 and 7, so the scale would be 5 * 0.9 = 4.5.
    EXPECT_NEAR(k->FrameScale, std::min(1000 / k->SurfsAndDimsMaxX, 700 / k->SurfsAndDimsMaxY) * 0.9f, 1e-3);

    // one picture per sketch, read back
    tvl::testing::ScratchDir pics("ktm_png");
    for (int i = 0; i < k->OperCount(); ++i) {
        TOperFrame& o = *k->OperFramesList[std::size_t(i)];
        const std::string name = pics.file("part" + std::to_string(i) + ".PNG");
        // The border argument of 3 is added to the height alone: a 1000 by 700 frame gives a
        // picture 1000 wide and 700 + 3 = 703 high.
        ASSERT_TRUE(o.MakeOperPictureFileViaFrameControl(name, 1000, 700, 3));
        QImage img(QString::fromStdString(name));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(1000, 703));
        int coloured = 0;
        // Scanning begins at row 40 so that the operation name written in the top strip does not
        // count as drawing. Every second pixel in both directions is sampled, which is enough to
        // tell a sketch from an empty page.
        for (int y = 40; y < 700; y += 2)
            for (int x = 0; x < 1000; x += 2) coloured += img.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
        EXPECT_GT(coloured, 50) << name;
        // plain surfaces are drawn in the surface colour (checked three quarters along them, off
        // their labels, 3 rows down)
        int plain = 0, shown = 0;
        for (const auto& srf : o.TvlSurfsDC) {
            // Equality, not a bit test: one further attribute bit, such as machined or hidden,
            // changes the pen, and such a surface could not be expected in the plain colour. Type
            // 4 is the axis, which is dash-dotted, and points-only lines have no length to sample.
            if (srf->SurfAttr != attr_realSurf || srf->SurfType == 4 || c.pointsOnly) continue;
            const TPoint a = srf->P1(), e = srf->P2();
            ++plain;
            shown +=
                img.pixelColor((a.X + 3 * e.X) / 4, (a.Y + 3 * e.Y) / 4 + 3) == WinColorToQColor(k->dc.CG(_surfTrace))
                    ? 1
                    : 0;
        }
        if (plain) {
            EXPECT_GT(shown, 0) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, KtmSampleBoard,
                         ::testing::Values(SampleCase{"cmd1_part_sketch", TKTM_EDIT_MODE::ktm_Opers_ReadWrite},
                                           SampleCase{"cmd2_sketches", TKTM_EDIT_MODE::ktm_Opers_ReadWrite},
                                           SampleCase{"cone_sketch", TKTM_EDIT_MODE::ktm_Opers_ReadWrite},
                                           SampleCase{"cmd3_plan", TKTM_EDIT_MODE::ktm_Opers_ReadWrite, true},
                                           SampleCase{"cmd6_topology", TKTM_EDIT_MODE::ktm_Opers_ReadOnly},
                                           SampleCase{"cmd5_stage_board", TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW}),
                         [](const auto& i) { return std::string(i.param.sample); });

// A hundred operations as the core writes them: one sketch each, every dimension on its sketch.
TEST(KtmSampleBoardLarge, HundredOperationShaft)
{
    // The second argument supplies the writer of the project, which is why this test checks
    // s.written before asking whether the core finished.
    ktmtest::SampleModel s("shaft100", ktmtest::writeHundredOperationShaft);
    ASSERT_TRUE(s.written);
    ASSERT_TRUE(s.coreFinished);
    ASSERT_GT(s.loaded, 0);
    boardtest::RecordingMessages msgs;
    auto k = ktmtest::buildBoard(s.model, msgs);
    ASSERT_TRUE(k);
    // The streamed text is evaluated only when the check fails, that is when the list has an
    // element, so front() is never called on an empty list here.
    EXPECT_TRUE(msgs.all.empty()) << msgs.all.front().text;
    // One sketch for the part drawing plus one hundred operations. With numbers rising in tens
    // from 0, the last one is (100 - 1) * 10 = 990, hence the alias "0990" at index 100.
    ASSERT_EQ(k->OperCount(), 101);
    EXPECT_EQ(k->OperFramesList[100]->operAlias, "0990");
    std::size_t dims = 0;
    for (const auto& o : k->OperFramesList) {
        dims += o->TvlDimsDC.size();
        // The number list and the surface list run in parallel, one number per surface. The leader
        // list holds one entry from the sketch's creation and gains one for each dimension with a
        // TMAR label.
        EXPECT_EQ(o->TvlSurfsArr.size(), o->TvlSurfsDC.size());
        EXPECT_EQ(o->arrExtDrawTMARlines.size(), o->OperInd >= 2 ? 1 + o->TvlDimsDC.size() : 1u);
    }
    // The sum over the sketches equals the number of rows loaded, so no dimension was dropped or
    // placed twice.
    EXPECT_EQ(dims, s.model.arrDimensionSet.DIMs.size());
    EXPECT_EQ(k->OperFramesList[50]->TvlDimsDC.size(), 4u);
}

// --- hand-made definitions ----------------------------------------------------------------------------------
struct Def {
    TSurfAndCTRdef def;
    TarrDimensionSet dims;
    // The order of these calls is the order of the sketches, so tests that use positions put -1000
    // first.
    void oper(int id) { def.OperationsUnicList.push_back(id); }
    void seg(int oper, int sid, int attr, int type, double x1, double y1, double x2, double y2)
    {
        // Appends one contour line and widens the definition's maximum to include both ends. The
        // minimum is left as it was, so a contour that starts away from the origin has to set it
        // separately.
        TCTRline l;
        l.operationID = oper;
        l.sID = sid;
        l.sAttr = attr;
        l.stype = type;
        l.coordDir = 1;
        l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
        def.AllLinesViaOperations.push_back(l);
        def.MAXpointX = std::max({def.MAXpointX, x1, x2});
        def.MAXpointY = std::max({def.MAXpointY, y1, y2});
    }
    void dim(int oper, int nr, int kr, const std::string& name, const std::string& nom, int seq, int raw)
    {
        TDimensionSet d;
        d.iNOP = oper;
        d.iNR = nr;
        d.iKR = kr;
        d.iDTYPE = 3;
        d.sDNAME = name;
        d.sNOM = nom;
        d.iSEQNO = seq;
        d.iIDTTRRAW = raw;
        // The metric starts at -11111; a test that checks the written metric replaces it after the
        // call, as the texts test does with 12.5.
        d.rMETRIX = -11111;
        dims.DIMs.push_back(d);
    }
    /// A stepped shaft: axis, faces 1 and 3, diameters 5 and 6, on every given operation.
    static Def shaft(std::vector<int> opers)
    {
        Def d;
        // Six lines per operation in the order 4, 1, 5, 2, 6, 3, each starting where the one
        // before it ends. The lines of the operation at position p therefore begin at index 6p,
        // and tests that index the line or surface list directly depend on this order.
        for (int o : opers) {
            d.oper(o);
            d.seg(o, 4, 1, 4, 100, 0, 0, 0);
            d.seg(o, 1, 1, 1, 0, 0, 0, 20);
            d.seg(o, 5, 1, 7, 0, 20, 30, 20);
            d.seg(o, 2, 1, 6, 30, 20, 30, 15);
            d.seg(o, 6, 1, 7, 30, 15, 100, 15);
            d.seg(o, 3, 1, 6, 100, 15, 100, 0);
        }
        return d;
    }
};

struct Built {
    explicit Built(Def d, TKTMSettings s = {}, TKTMStagePort* stages = nullptr) : def(std::move(d))
    {
        // Builds from the member def, not from the moved-from parameter d. The ports hold plain
        // pointers to msgs and host, and to a stage port owned by the test, which therefore has to
        // be declared before the Built object.
        TKTMPorts p;
        p.messages = &msgs;
        p.host = &host;
        p.stages = stages;
        p.operationAlias = ktmtest::cadOperationAlias;
        MakeTirveloKTMplatoWithScrollBoxAndRichMemo(k, def.def, def.dims, s, p);
    }
    Def def;
    boardtest::RecordingMessages msgs;
    ktmtest::RecordingHost host;
    // Declared last so that it is destroyed first: the ports given to the board point at msgs and
    // host, which have to be alive while it goes. It stays null when the build is refused.
    std::unique_ptr<TKTMFrame> k;
};

TEST(KtmBuild, NoContourNoBoard)
{
    boardtest::RecordingMessages msgs;
    TKTMPorts p;
    p.messages = &msgs;
    std::unique_ptr<TKTMFrame> k;
    MakeTirveloKTMplatoWithScrollBoxAndRichMemo(k, {}, {}, {}, p);
    EXPECT_FALSE(k);
    ASSERT_EQ(msgs.all.size(), 1u);
    EXPECT_EQ(msgs.all[0].text, "ERROR-MakeTirveloKTMplatoWithScrollBoxAndRichMemo");
    // No board exists at this point, so both calls receive a null pointer and must leave it at
    // that. Destroying is thus allowed at any time and more than once.
    DestroyTirveloKTMplato(k);
    DestroyTirveloKTMplato(k);
}

TEST(KtmBuild, OneLineGivesTheSmallestRange)
{
    Def d;
    d.oper(-1000);
    d.seg(-1000, 1, 1, 6, 0, 0, 10, 5);
    d.def.MINpointX = 0, d.def.MINpointY = 0, d.def.MAXpointX = 10, d.def.MAXpointY = 5;
    Built b(d);
    ASSERT_TRUE(b.k);
    // The extent is 10 by 5, yet both directions come out as 30, the least range the board works
    // with. Without such a floor a tiny part would give a huge scale.
    EXPECT_FLOAT_EQ(b.k->FrameRangeMAX.x, 30);
    EXPECT_FLOAT_EQ(b.k->FrameRangeMAX.y, 30);
    EXPECT_EQ(b.k->TVL_RezultFileName, "TVLs.tmp/.RTF");
}

TEST(KtmBuild, FitScaleOfTheExtent)
{
    ktmtest::MiniBoard b;
    // The ratios are 1000 / 200 = 5 and 600 / 100 = 6; nine tenths of them are 4.5 and 5.4, and
    // the smaller becomes the common scale. With a width of 200000 the same sum would give 0.0045,
    // and the board answers with 1.0 instead.
    b.k->ScrollClientFrame = {1000, 600};
    b.k->dc.SurfsAndDimsFrame = {0, 0, 200, 100};
    b.k->SetScaleViaSurfsAndDimsFrame(0);
    EXPECT_FLOAT_EQ(b.k->xFrameScale, 4.5f);
    EXPECT_FLOAT_EQ(b.k->yFrameScale, 5.4f);
    EXPECT_FLOAT_EQ(b.k->FrameScale, 4.5f);
    b.k->dc.SurfsAndDimsFrame = {0, 0, 200000, 100};
    b.k->SetScaleViaSurfsAndDimsFrame(0);
    EXPECT_FLOAT_EQ(b.k->FrameScale, 1.0f);
}

// The break band cuts [10, 15] out of the Y axis. A segment above it moves down by the band's
// height; one that starts below it keeps its lower end; one whose lower end lies inside the band
// has that end moved to the band's lower edge, so that it stays joined to its neighbours.
TEST(KtmBuild, HorizontalBreakBandKeepsTheContourJoined)
{
    Def d;
    d.oper(-1000);
    d.seg(-1000, 1, 1, 1, 0, 20, 0, 40);
    d.seg(-1000, 2, 1, 1, 5, 5, 5, 40);
    d.seg(-1000, 3, 1, 1, 8, 12, 8, 40);
    d.seg(-1000, 5, 1, 7, 0, 5, 8, 12);  // ends inside the band, where segment 3 starts
    d.seg(-1000, 6, 1, 7, 0, 2, 9, 3);
    TKTMSettings s;
    // The band starts at 10 and is 5 high, so it covers 10 to 15. The end at 20 moves to 15 and
    // the one at 40 to 35, the end at 12 goes to the lower edge at 10, and values below 10 stay as
    // they are.
    s.gapbandHorizontalYshift = 10;
    s.gapbandHorizontalHeight = 5;
    Built b(d, s);
    ASSERT_TRUE(b.k);
    const auto& L = b.k->ktmSurfAndCTRdef.AllLinesViaOperations;
    EXPECT_DOUBLE_EQ(L[0].y1, 15);
    EXPECT_DOUBLE_EQ(L[0].y2, 35);
    EXPECT_DOUBLE_EQ(L[1].y1, 5);
    EXPECT_DOUBLE_EQ(L[1].y2, 35);
    EXPECT_DOUBLE_EQ(L[2].y1, 10);
    EXPECT_DOUBLE_EQ(L[2].y2, 35);
    EXPECT_DOUBLE_EQ(L[3].y2, L[2].y1);  // still joined
    EXPECT_DOUBLE_EQ(L[4].y2, 3);
    ASSERT_TRUE(b.k->FrameGapBandHorizontal);
    const TGapBand& g = *b.k->FrameGapBandHorizontal;
    const float sc = b.k->ActiveOper()->OperFrameScale;
    // Canvas rows grow downwards while model Y grows upwards, so the band's upper edge, 15, gives
    // the smaller row and becomes Top. Taking the two edges the other way round would make the
    // height negative.
    EXPECT_EQ(g.Top, b.k->dc._GetTvlDCintYFromRealModel(15, sc));
    EXPECT_EQ(g.Height, b.k->dc._GetTvlDCintYFromRealModel(10, sc) - g.Top);
    EXPECT_GT(g.Height, 0);
}

TEST(KtmBuild, VerticalBreakBandAndTableCoordinates)
{
    Def d;
    d.oper(-1000);
    d.seg(-1000, 1, 1, 7, 0, 0, 40, 0);
    d.seg(-1000, 2, 1, 7, 12, 5, 40, 5);
    d.seg(-1000, 3, 1, 7, 20, 9, 40, 9);
    TKTMSettings s;
    // The same rule along X, with the band from 10 to 15: 40 becomes 35, 20 becomes 15, 12 lies
    // inside and becomes 10, and 0 is untouched.
    s.gapbandVerticalXshift = 10;
    s.gapbandVerticalWidth = 5;
    Built b(d, s);
    const auto& L = b.k->ktmSurfAndCTRdef.AllLinesViaOperations;
    EXPECT_DOUBLE_EQ(L[0].x1, 0);
    EXPECT_DOUBLE_EQ(L[0].x2, 35);
    EXPECT_DOUBLE_EQ(L[1].x1, 10);
    EXPECT_DOUBLE_EQ(L[2].x1, 15);
    ASSERT_TRUE(b.k->FrameGapBandVertical);
    EXPECT_GT(b.k->FrameGapBandVertical->Width, 0);
    // with the surfaces' table coordinates in use the band moves nothing
    s.useProjectXYcoordLock = false;
    Built t(d, s);
    EXPECT_DOUBLE_EQ(t.k->ktmSurfAndCTRdef.AllLinesViaOperations[0].x2, 40);
}

TEST(KtmBuild, ConeSidesGiveOneDiagonalAndALoneSideIsReported)
{
    Def d;
    d.oper(-1000);
    d.seg(-1000, 4, 1, 4, 100, 0, 0, 0);
    d.seg(-1000, 1001, 1 + 256, 6, 30, 20, 30, 15);
    d.seg(-1000, 2001, 1 + 256, 7, 30, 15, 50, 15);
    d.seg(-1000, 1005, 1 + 256, 6, 60, 15, 60, 10);
    d.seg(-1000, 6, 1, 7, 60, 10, 100, 10);
    Built b(d);
    TOperFrame& o = *b.k->OperFramesList[0];
    // Five contour lines plus one diagonal. The diagonal is put right behind its second side, at
    // index 3, and runs from the first side's start at (30, 20) to the second side's end at (50,
    // 15).
    ASSERT_EQ(o.TvlSurfsDC.size(), 6u);
    const TSurfTvlDC& diag = *o.TvlSurfsDC[3];
    EXPECT_EQ(diag.SurfNativeID, GetSurfNativeCONE(2001));
    EXPECT_EQ(diag.SurfAttr, 1 + 512);
    EXPECT_FLOAT_EQ(diag.surfFloatPoints2.p1.x, 30);
    EXPECT_FLOAT_EQ(diag.surfFloatPoints2.p1.y, 20);
    EXPECT_FLOAT_EQ(diag.surfFloatPoints2.p2.x, 50);
    EXPECT_FLOAT_EQ(diag.surfFloatPoints2.p2.y, 15);
    // Side 1005 has no second side in the contour, so it stays a surface, adds no diagonal and is
    // reported once.
    ASSERT_EQ(b.msgs.all.size(), 1u);
    EXPECT_EQ(b.msgs.all[0].text,
              "Поверхность 1005 является катетом КОНУСА, но поверхности второго катета на Чертеж нет.");
}

TEST(KtmBuild, SurfaceNumbersBeyondTheTablesAreRefused)
{
    Def d = Def::shaft({-1000});
    // One line beyond the highest permitted number, 4199, is added to the six of the shaft. It
    // must reach neither the surface list nor the number list, while the other six are built as
    // usual.
    d.seg(-1000, 5000, 1, 7, 0, 0, 10, 0);
    Built b(d);
    TOperFrame& o = *b.k->OperFramesList[0];
    EXPECT_EQ(o.TvlSurfsDC.size(), 6u);
    EXPECT_EQ(std::count(o.TvlSurfsArr.begin(), o.TvlSurfsArr.end(), 5000), 0);
    ASSERT_EQ(b.msgs.all.size(), 1u);
    EXPECT_EQ(b.msgs.all[0].text,
              "Номера поверхностей 5000 вне допустимого диапазона 1..4199. Поверхности не показаны на "
              "Чертеж.");
}

TEST(KtmBuild, StageSketchesAreNamedByTheirStages)
{
    struct Stages : TKTMNoStages {
        // Records each stage as its board position with the done flag; the position is the stage
        // number without its sign, less one.
        std::vector<std::pair<int, bool>> loaded;
        std::map<int, int> lines;  ///< lines per board position
        void Load_etap_to_checkedArr(int i, bool c) override { loaded.push_back({i, c}); }
        void Add_etap_line_to_plato(int i, const T2FloatPoints&, bool, bool) override { ++lines[i]; }
    } stages;
    Def d = Def::shaft({-1000, 1, -3});
    TKTMSettings s;
    s.mode = TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
    Built b(d, s, &stages);
    ASSERT_EQ(b.k->OperCount(), 3);
    EXPECT_EQ(b.k->OperFramesList[0]->operID, "-1000");
    EXPECT_EQ(b.k->OperFramesList[0]->operAlias, "Чертеж");
    EXPECT_EQ(b.k->OperFramesList[1]->operAlias, "Заг");
    EXPECT_EQ(b.k->OperFramesList[2]->operID, "3");
    EXPECT_EQ(b.k->OperFramesList[2]->operAlias, "TO1");
    // Stage 1 lands at position 0 as done, and -3 at position 3 - 1 = 2 as not done. The part
    // drawing is not a stage and is never loaded.
    EXPECT_EQ(stages.loaded, (std::vector<std::pair<int, bool>>{{0, true}, {2, false}}));
    // The part drawing's six lines are the grey part under every stage picture (position -1);
    // each stage has its own six.
    EXPECT_EQ(stages.lines, (std::map<int, int>{{_ETAPS_DETAIL_PREF_, 6}, {0, 6}, {2, 6}}));
}

// The stage board's pictures are stages 1..13, done (a positive id) or not (negative); any other
// number is refused with its message and pictures nothing.
TEST(KtmBuild, StageNumbersOfTheBoardAndBeyondIt)
{
    struct Case {
        int id;
        const char* name;
        int position;  ///< the picture's position on the board, -2 for none
        bool done;
    };
    const Case cases[] = {{1, "1", 0, true},      {13, "13", 12, true},  {-1, "1", 0, false},
                          {-13, "13", 12, false}, {14, "14", -2, false}, {-14, "14", -2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        struct Stages : TKTMNoStages {
            std::vector<std::pair<int, bool>> loaded;
            void Load_etap_to_checkedArr(int i, bool done) override { loaded.push_back({i, done}); }
        } stages;
        TKTMSettings s;
        s.mode = TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
        Built b(Def::shaft({-1000, c.id}), s, &stages);
        // A refused number still gets its sketch, named by the number without its sign; it is just
        // not loaded into the stage pictures. Hence the count is 2 in every row of the table.
        ASSERT_EQ(b.k->OperCount(), 2);
        EXPECT_EQ(b.k->OperFramesList[1]->operID, c.name);
        if (c.position >= 0) {
            EXPECT_EQ(stages.loaded, (std::vector<std::pair<int, bool>>{{c.position, c.done}}));
            EXPECT_TRUE(b.msgs.all.empty());
        } else {
            EXPECT_TRUE(stages.loaded.empty());
            ASSERT_EQ(b.msgs.all.size(), 1u);
            EXPECT_EQ(b.msgs.all[0].text, "Номер этапа " + std::to_string(c.id) + " вне допустимого диапазона 1..13.");
        }
    }
}

TEST(KtmBuild, DimensionsWithTheirTextsAndMissingSurfaces)
{
    Def d = Def::shaft({-1000, 0, 10});
    d.dim(-1000, 1, 3, "", "+100.000", 0, 1);
    d.dim(10, 1, 2, "L1.3", "30.5", 4, 7);
    d.dim(10, 1, 77, "L1.4", "12", 5, 8);
    // DIMs[1] is the first row of operation 10, because the part drawing's row was added before
    // it.
    d.dims.DIMs[1].sZMIN = "0.4";
    d.dims.DIMs[1].sBO = "+0.1";
    d.dims.DIMs[1].sHO = "-0.2";
    d.dims.DIMs[1].rMETRIX = 12.5f;
    Built b(d);
    TDimTvlDC& drawing = *b.k->OperFramesList[0]->TvlDimsDC.at(0);
    // The nominal's sign (the direction in the dimension file) is no part of the written size.
    EXPECT_EQ(drawing.ID->text, "100");
    // The part drawing's dimension keeps -1 although its row was given as 1, whereas the
    // operation's dimension below carries its own row, 7.
    EXPECT_EQ(drawing.TableLine, -1);
    TOperFrame& o = *b.k->OperFramesList[2];
    ASSERT_EQ(o.TvlDimsDC.size(), 1u);
    TDimTvlDC& d1 = *o.TvlDimsDC[0];
    EXPECT_EQ(d1.ID->text, "L3");
    EXPECT_EQ(d1.sdimNOM, "L3=30.5");
    // The circle holds the row's sequence number, 4, and its hint the least allowance together
    // with the mouse help.
    EXPECT_EQ(d1.TMAR->text, "4");
    EXPECT_EQ(d1.TMAR->hint, "Zmin=0.4\r" + hintCtrlMouse);
    EXPECT_EQ(d1.TableLine, 7);
    EXPECT_FLOAT_EQ(d1.dimZmin, 0.4f);
    // The first 34 characters end right after "metrix: 12", so the fraction of 12.5 takes no part
    // in this comparison; the DimensionHint test covers the whole text.
    EXPECT_EQ(d1.ID->hint.substr(0, 34), "30.5(+0.1 -0.2)  [1-2]  metrix: 12");
    ASSERT_EQ(b.msgs.all.size(), 2u);  // the extent and the sketch both miss surface 77
    EXPECT_EQ(b.msgs.all[1].text, "Ошибка опорных поверхностей размера на операции 0010. Номера поверхностей: 1 - 77");
    EXPECT_EQ(b.k->DELTA_iIDTTRRAW_OLD_ROOTS_TKR, 0);
}

// A row of an operation without a number (the heat treatment "ТО1" of the reference sample is
// written to the dimension file with operation -10000) has no sketch: the board says nothing of it.
TEST(KtmBuild, DimensionOfAnOperationWithoutASketchIsLeftOutSilently)
{
    Def d = Def::shaft({-1000, 10});
    d.dim(-10000, 1, 3, "L0.1", "*", 1, 34);
    d.dim(-10000, 20, 3, "L0.2", "*", 2, 35);
    d.dim(10, 1, 3, "L1.3", "30", 4, 7);
    Built b(d);
    EXPECT_TRUE(b.msgs.all.empty()) << b.msgs.all.front().text;
    ASSERT_EQ(b.k->OperFramesList.size(), 2u);
    EXPECT_EQ(b.k->OperFramesList[1]->TvlDimsDC.size(), 1u);
}

TEST(KtmBuild, DimensionHint)
{
    EXPECT_EQ(MakeDimHint("25", "+0.1", "-0.2", 3, 7, 12.5f), "25(+0.1 -0.2)  [3-7]  metrix: 12.5");
}

// --- board lifetime and the active sketch --------------------------------------------------------------------
TEST(KtmBoard, ActiveSketchSelectionAndFreeze)
{
    Built b(Def::shaft({-1000, 0, 10}));
    TKTMFrame& k = *b.k;
    EXPECT_EQ(k.ActiveOperIndex, 0);
    EXPECT_FALSE(k.OperFramesList[0]->Visible);
    k.SelectActiveOperIndex(2);
    EXPECT_TRUE(k.OperFramesList[2]->Visible);
    // Three sketches have the indices 0 to 2, so 3 is the first one refused. The refusal leaves
    // both the active index and the shown sketch alone.
    k.SelectActiveOperIndex(3);
    ASSERT_EQ(b.msgs.all.size(), 1u);
    EXPECT_EQ(b.msgs.all[0].text, "Номер операции больше допустимого.");
    EXPECT_EQ(k.ActiveOperIndex, 2);
    EXPECT_TRUE(k.OperFramesList[2]->Visible);
    // A frozen board still switches its data: the leader list in use becomes that of sketch 1.
    // Neither the old nor the new sketch is visible afterwards.
    k.FreezeState = true;
    k.SelectActiveOperIndex(1);
    EXPECT_EQ(k.ptrExtDrawTMARlines, &k.OperFramesList[1]->arrExtDrawTMARlines);
    EXPECT_FALSE(k.OperFramesList[1]->Visible);
    EXPECT_FALSE(k.OperFramesList[2]->Visible);
    DestroyTirveloKTMplato(b.k);
    EXPECT_EQ(b.host.closed, 1);
    EXPECT_FALSE(IsTirveloKTMplatoExists(b.k));
}

// --- painting ---------------------------------------------------------------------------------------------------
TEST(KtmPaint, NothingWhileTheSketchIsHidden)
{
    Built b(Def::shaft({-1000, 0, 10}));
    TRecordingBoardCanvas c;
    b.k->MainFrameEntityPaint(c);
    EXPECT_TRUE(c.items.empty());
}

TEST(KtmPaint, RedLinesShowWhatTheOperationHasNotProducedYet)
{
    Def d = Def::shaft({-1000, 10});
    // operation 10 lacks surface 6 and carries surface 2 hidden on the board (label "-2")
    auto& L = d.def.AllLinesViaOperations;
    // Operation 10 owns indices 6 to 11, in the order 4, 1, 5, 2, 6, 3. Index 10 is therefore
    // surface 6 and index 9 surface 2; erasing the higher one leaves index 9 in place for the next
    // statement.
    L.erase(L.begin() + 10);
    L[9].sAttr |= attr_NON_KTM_VISIBLE;
    Built b(d);
    TKTMFrame& k = *b.k;
    k.SelectActiveOperIndex(1);
    TRecordingBoardCanvas c;
    k.MainFrameEntityPaint(c);
    std::vector<TRecordingBoardCanvas::Item> red;
    for (const auto& i : c.of("line"))
        if (i.pen.color == _DETAIL_LINE_RED_COLOR_ && i.pen.width == 1) red.push_back(i);
    // Only the line of surface 6 is painted red, starting at its model point (30, 15). Surface 2
    // is present in the operation, though hidden, so it counts as produced and gets no red line or
    // label.
    ASSERT_EQ(red.size(), 1u);
    const TPoint p = k.dc._GetTvlDCpointFromRealModel({30, 15}, k.ActiveOper()->OperFrameScale);
    EXPECT_EQ(red[0].v[0], p.X);
    EXPECT_EQ(red[0].v[1], p.Y);
    int shown = 0;
    for (const auto& l : k.arrExtDrawDETAILlines) {
        shown += l.idED->visible ? 1 : 0;
        if (l.sid == "2") {
            EXPECT_FALSE(l.idED->visible);
        }
    }
    EXPECT_EQ(shown, 1);
    k.dc.colors.DrawDETAILlinesMode = false;
    TRecordingBoardCanvas none;
    k.MainFrameEntityPaint(none);
    for (const auto& i : none.of("line")) EXPECT_NE(i.pen.color, _DETAIL_LINE_RED_COLOR_);
}

TEST(KtmPaint, ExtensionGeometryOnlyWithBothSurfacesOnTheSketch)
{
    Def d = Def::shaft({-1000, 10});
    TKTMPorts p;
    boardtest::RecordingMessages msgs;
    p.messages = &msgs;
    p.extGeom = [](std::int32_t n) -> std::optional<ktm::TExtNONESsurfsGeom> {
        if (n != 5 && n != 6) return std::nullopt;
        ktm::TExtNONESsurfsGeom g;
        g.geomKind = ktm::CIRCLE_OBJ;
        g.surfIDnative = n;
        // Surface 5 names surface 1 as its partner, which the shaft has, and surface 6 names 99,
        // which it does not. One arc is thus expected out of two geometries offered. The 2 in
        // paramsSingle[3] is a model length and arrives multiplied by the frame scale and rounded.
        g.surfIDalien = n == 5 ? 1 : 99;
        g.paramsSingle[1] = 10, g.paramsSingle[2] = 10, g.paramsSingle[3] = 2;
        g.penColor = 0x123456;
        return g;
    };
    std::unique_ptr<TKTMFrame> k;
    MakeTirveloKTMplatoWithScrollBoxAndRichMemo(k, d.def, d.dims, {}, p);
    k->SelectActiveOperIndex(1);
    TRecordingBoardCanvas c;
    k->MainFrameEntityPaint(c);
    const auto arcs = c.of("angleArc");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].pen.color, 0x123456);
    EXPECT_EQ(arcs[0].b, 360);
    EXPECT_EQ(arcs[0].v[4], RoundEven(2 * k->FrameScale));
}

// --- wheel and dimension panel ----------------------------------------------------------------------------------
struct WheelCase {
    const char* name;
    // Label height before the turn, the wheel's delta, the height expected afterwards, and the
    // pixels by which a surface label shifts in both directions.
    int from, wheel, to, moved;
};
class KtmWheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(KtmWheel, CtrlWheelResizesTheLabels)
{
    const WheelCase& c = GetParam();
    Def d = Def::shaft({-1000, 0, 10});
    d.dim(10, 1, 2, "L1.3", "30", 1, 1);
    Built b(d);
    TKTMFrame& k = *b.k;
    k.FrameFontHeight = c.from;
    TSurfTvlDC& s = *k.OperFramesList[2]->TvlSurfsDC[1];
    s.ID->fontHeight = c.from;
    TDimTvlDC& dim = *k.OperFramesList[2]->TvlDimsDC[0];
    // The dimension label starts at 4, the lowest height, so turning down must leave it there, as
    // must a turn that is refused because the board's height is already at its limit.
    dim.ID->fontHeight = 4;
    const int left = s.ID->left, top = s.ID->top;
    bool handled = false;
    k.TVLScrollBoxMouseWheel(ssCtrl, c.wheel, handled);
    EXPECT_EQ(k.FrameFontHeight, c.to);
    EXPECT_EQ(handled, c.from != c.to);
    EXPECT_EQ(s.ID->left - left, c.moved);
    EXPECT_EQ(s.ID->top - top, c.moved);
    if (c.wheel < 0 || c.from == c.to) {
        EXPECT_EQ(dim.ID->fontHeight, 4);
    }
}

// One notch changes the height by 1 within 4 to 44, and at a limit the event is left unhandled.
// The label shift depends on the step: 12 to 13 moves by 1, 13 to 14 by 0 and 14 to 13 by -1.
INSTANTIATE_TEST_SUITE_P(Rows, KtmWheel,
                         ::testing::Values(WheelCase{"AtTheTop", 44, 120, 44, 0},
                                           WheelCase{"AtTheBottom", 4, -120, 4, 0},
                                           WheelCase{"TwelveToThirteenMoves", 12, 120, 13, 1},
                                           WheelCase{"ThirteenToFourteenStays", 13, 120, 14, 0},
                                           WheelCase{"FourteenToThirteenMovesBack", 14, -120, 13, -1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(KtmWheelShift, ShiftWheelAsksTheWindowToScale)
{
    Built b(Def::shaft({-1000}));
    bool handled = false;
    b.k->TVLScrollBoxMouseWheel(ssShift, -120, handled);
    b.k->TVLScrollBoxMouseWheel(ssShift, 120, handled);
    EXPECT_EQ(b.host.wheelFactors, (std::vector<float>{0.8f, 1.2f}));
    // The lock swallows exactly one wheel event: that event clears it and resizes nothing, so the
    // next turn works again.
    b.k->lockScrollViaDimsPanelFontResize = true;
    b.k->TVLScrollBoxMouseWheel(ssCtrl, 120, handled);
    EXPECT_FALSE(b.k->lockScrollViaDimsPanelFontResize);
    EXPECT_FALSE(handled);
}

TEST(KtmPanel, CellsColumnsAndRows)
{
    for (int n : {7, 6}) {
        Def d = Def::shaft({-1000, 0, 10});
        for (int i = 0; i < n; ++i) d.dim(10, 1, 2, "L1." + std::to_string(i), "30", i, i + 1);
        Built b(d);
        TKTMFrame& k = *b.k;
        k.SelectActiveOperIndex(2);
        // cells 140 wide: room for 3 cells beside the first in 4 * 140 + 20 pixels
        k.TVLScrollBoxResizeForDim_NOM_BO_HO_panel(4 * 140 + 20, 500);
        // The width is 4 * 140 + 20 = 580 pixels, and one cell's room is kept apart from the three
        // columns. Rows are rounded up: seven dimensions in three columns need 3 rows, six need 2.
        EXPECT_EQ(k.ColsRowsNOM_BO_HO.X, 3) << n;
        EXPECT_EQ(k.ColsRowsNOM_BO_HO.Y, n == 7 ? 3 : 2) << n;
        EXPECT_EQ(k.lblNOM_BO_HO.X, 145);
        EXPECT_EQ(k.lblNOM_BO_HO.Y, 17);
        EXPECT_EQ(k.dimsNOM_BO_HO_Frame.bottom, 500 - 1);
        EXPECT_EQ(b.host.resized, 1);
    }
}

// --- services -------------------------------------------------------------------------------------------------
TEST(KtmServices, NumberOfAnInsertedOperation)
{
    // The proposal is 5 above the chosen operation and keeps its sign: 10 gives 15, the last 20
    // gives 25, and -20 gives -25. Between 10 and 13 that does not fit and 11 is proposed; between
    // 10 and 11 nothing is free, which is answered with -10000. After the part drawing only 0 can
    // be proposed, and only while the next operation is not 0.
    struct Row {
        std::vector<int> opers;
        int after, proposal;
    } rows[] = {{{-1000, 0, 10, 20}, 2, 15},
                {{-1000, 0, 10, 20}, 3, 25},
                {{-1000, 0, 10, 20}, 0, -10000},
                {{-1000, 0, 10, 13}, 2, 11},
                {{-1000, 0, 10, 11}, 2, -10000},
                {{-1000, 0, -20, -40}, 2, -25},
                {{-1000}, 0, 0},
                {{-1000, 5, 10}, 0, 0}};
    for (const Row& r : rows) {
        Built b(Def::shaft(r.opers));
        EXPECT_EQ(b.k->GetNewOperNumber(r.after), r.proposal) << r.after;
    }
    Built b(Def::shaft({-1000, 0, 10, 20}));
    EXPECT_EQ(b.k->GetNewOperName(2), "0015");
    // When there is no free number, the name is empty, so a caller can test the text alone;
    // otherwise it is padded to four digits.
    EXPECT_EQ(b.k->GetNewOperName(0), "");
}

TEST(KtmServices, NumberOfAHandDrawnSurface)
{
    ktmtest::MiniBoard b;
    for (int n : {2, 4, 6}) b.vsurf(b.op(0), n, 1);
    // The argument selects even (2) or odd (1) numbers. After 2, 4 and 6 comes 8, and after the
    // odd numbers up to 99 comes 101. With the even numbers up to 98 taken the answer is 102, so
    // 100 is not offered.
    EXPECT_EQ(b.k->_Get_NewMaked_Surf_Number(2), 8);
    ktmtest::MiniBoard odd;
    for (int n = 1; n <= 99; n += 2) odd.vsurf(odd.op(0), n, 1);
    EXPECT_EQ(odd.k->_Get_NewMaked_Surf_Number(1), 101);
    ktmtest::MiniBoard even;
    for (int n = 2; n <= 98; n += 2) even.vsurf(even.op(0), n, 1);
    EXPECT_EQ(even.k->_Get_NewMaked_Surf_Number(2), 102);
}

TEST(KtmServices, ShowFormAtASketchBeyondTheList)
{
    Built b(Def::shaft({-1000, 0, 10, 20, 30}));
    // There are five sketches, so index 7 falls back to sketch 0 instead of failing. The flag
    // decides the status alone: false means reopened, true means new.
    b.k->ShowKTMplatoForm(7, false);
    EXPECT_EQ(b.host.shownSelected, 0);
    EXPECT_EQ(b.k->Status, TKTMStatus::_ktmReOpen_);
    EXPECT_EQ(b.host.shownNames, (std::vector<std::string>{"Чертеж", "0000", "0010", "0020", "0030"}));
    b.k->ShowKTMplatoForm(-1, true);
    EXPECT_EQ(b.k->Status, TKTMStatus::_ktmNew_);
}

TEST(KtmServices, MachiningOfASurface)
{
    Built b(Def::shaft({-1000, 0, 10}));
    TKTMFrame& k = *b.k;
    k.SelectActiveOperIndex(1);
    // Sketch 1 is the blank, where machining is refused with a message that names the operation.
    k.Add_or_Remove_MACHINING("5", true);
    ASSERT_EQ(b.msgs.all.size(), 1u);
    EXPECT_EQ(b.msgs.all[0].text, "Задавать обработку поверхности на Чертеже или Заготовке запрешено. Операция: 0000");
    k.SelectActiveOperIndex(2);
    k.Add_or_Remove_MACHINING("5", true);
    TSurfTvlDC& s = *k.OperFramesList[2]->GetSurfTvlDC("5");
    // Setting the machining adds the bits 8 and 16 to the plain surface's 1 and widens the line
    // from 2 to 6; taking it away must restore both values.
    EXPECT_EQ(s.SurfAttr, 1 + 8 + 16);
    EXPECT_EQ(s.LineTraceWide, 6);
    k.Add_or_Remove_MACHINING("5", false);
    EXPECT_EQ(s.SurfAttr, 1);
    EXPECT_EQ(s.LineTraceWide, 2);
}

TEST(KtmServices, FindTheDimensionOfATableRow)
{
    Def d = Def::shaft({-1000, 0, 10});
    d.dim(10, 1, 2, "L1.3", "30", 1, 7);
    Built b(d);
    b.k->FindOperFrameAndDimViaIDTTRRAW(7, -1000);
    EXPECT_EQ(b.k->ActiveOperIndex, 2);
    // Going back to sketch 0 makes the second search meaningful: row 8 does not exist, and an
    // active index of 0 shows that the failed search moved nothing.
    b.k->SelectActiveOperIndex(0);
    b.k->FindOperFrameAndDimViaIDTTRRAW(8, -1000);
    EXPECT_EQ(b.k->ActiveOperIndex, 0);
}

}  // namespace
