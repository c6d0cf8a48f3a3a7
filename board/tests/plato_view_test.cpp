// board/tests/plato_view_test.cpp: the plato's frame, shapes, operation view, segment linking,
// file-time load and the metric change from moved markers.
#include <thread>

#include "board/tests/plato_fixture.h"
#include "board/tvl_nvxplato_view.h"
#include "core/sketches/contour_files.h"

namespace {

using boardtest::coreBlock;
using boardtest::RecordingMessages;
using boardtest::Seg;
using boardtest::TempDir;
using namespace tvl;

// A board with its model and its message recorder. The board is built from the other two, so both
// must stay declared above it: members are initialised in declaration order.
struct Plato {
    RecordingMessages messages;
    TNvxPlatoModel model;
    TNvxPlato plato{model, messages};
};

// Model Y grows upwards and pixel Y downwards. With scale 2, height 300 and lowest point 5, y = 5
// lands on 302, and y = 15 lands (15 - 5) * 2 = 20 pixels higher, on 282.
TEST(PlatoFrame, ModelToPixels)
{
    Plato p;
    p.plato.DispFrame.coeffRealToDisp = 2;
    p.plato.DispFrame.DispHeight = 300;
    p.plato.DispFrame.MINpointY = 5;
    EXPECT_EQ(p.plato.getDispCoordRealToPixY(5), 302);
    EXPECT_EQ(p.plato.getDispCoordRealToPixY(15), 302 - 20);
    // 10.7 * 2 = 21.4, which becomes the whole pixel 21.
    EXPECT_EQ(p.plato.getDispCoordRealToPixX(10.7), 21);
    // The inverse is exact, so a move converts to the same distance anywhere (across 0 too).
    for (int py : {0, 150, 302, 400})
        EXPECT_DOUBLE_EQ(p.plato.getDispCoordPixToRealY(py) - p.plato.getDispCoordPixToRealY(py + 10), 5.0);
    // Pixel 21 gives 21 / 2 = 10.5, not the 10.7 that produced it above: the fraction lost on the
    // way to pixels does not come back.
    EXPECT_DOUBLE_EQ(p.plato.getDispCoordPixToRealX(21), 10.5);
}

// The segment runs from (10, 5) to (10, 50), so its height is 50 - 5 = 45. Its X extent is zero,
// and as No_Wide gives no new thickness, the Width of 2 set beforehand has to survive.
TEST(PlatoShapes, DrawShapeOfAVerticalSegmentKeepsItsWidth)
{
    Plato p;
    TNVXShape s;
    s.DirXY = 1;
    s.Width = 2;
    p.plato.Draw_SHAPE(10, 5, 10, 50, s, No_Wide, No_Color, No_Color);
    EXPECT_EQ(s.Left, 10);
    EXPECT_EQ(s.Top, 5);
    EXPECT_EQ(s.Width, 2);
    EXPECT_EQ(s.Height, 45);
    // With this flag up the call must leave the shape as it was, so Left remains 10 although the
    // new coordinates start at 0.
    p.plato.DontDrawSHAPE = true;
    p.plato.Draw_SHAPE(0, 0, 100, 100, s, 1, 255, 255);
    EXPECT_EQ(s.Left, 10);
}

// Direction 7 is neither of the values 1 and 2 used by the other tests. The extents still come
// from the coordinates, 5 - 1 = 4 and 2 - 2 = 0, the requested thickness 3 is applied to neither
// side, and exactly one message is recorded.
TEST(PlatoShapes, BadDirectionIsReported)
{
    Plato p;
    TNVXShape s;
    s.DirXY = 7;
    p.plato.Draw_SHAPE(1, 2, 5, 2, s, 3, No_Color, No_Color);
    EXPECT_EQ(s.Width, 4);
    EXPECT_EQ(s.Height, 0);
    ASSERT_EQ(p.messages.all.size(), 1u);
    EXPECT_EQ(p.messages.all[0].text, "dirXY1");
}

// Deselecting passes no style, so the bold look has to be recovered from the shape itself. With
// DirXY 2 the thickness is the Height: 6 while selected, back to 4 afterwards.
TEST(PlatoShapes, SelectThenDeselectRestoresABoldSurface)
{
    Plato p;
    TNVXShape s;
    s.DirXY = 2;
    p.plato.Set_SHAPE_surfLineType(s, TsurfLineType::sltBOLDsurf);
    p.plato.Change_SHAPE_Mode(s, true);
    EXPECT_EQ(s.Pen.color, 255);
    EXPECT_EQ(s.Height, 6);
    p.plato.Change_SHAPE_Mode(s, false);
    EXPECT_EQ(s.Pen.color, 0x800000);
    EXPECT_EQ(s.Pen.style, TPenStyle::solid);
    EXPECT_EQ(s.Height, 4);
}

// Left and top of two boxes in pixels, where a larger top is lower on the screen, and the line
// expected between them: 1 for a slash, 2 for a back slash, -1 for none.
struct DiagCase {
    const char* name;
    int L1, T1, L2, T2, line;
};
// The name of a row becomes part of the test name, so it must be unique and made of letters,
// digits and underscores.
const DiagCase kDiag[] = {
    {"same_left_second_lower_back_slash", 10, 10, 10, 20, 2},
    {"second_higher_to_the_right_slash", 10, 20, 20, 10, 1},
    {"second_lower_to_the_right_none", 10, 10, 20, 20, -1},
    {"same_box", 10, 10, 10, 10, 1},
};
class ConeDiagonal : public ::testing::TestWithParam<DiagCase> {};
TEST_P(ConeDiagonal, Line)
{
    Plato p;
    const auto& c = GetParam();
    // The boxes are 4 by 6 and 5 by 3 in each row. The stored size takes the larger width, 5, and
    // the larger height, 6, and does not depend on how far apart the boxes are.
    p.plato.Draw_CONESIDEsSHAPE(2, c.L1, c.T1, 4, 6, c.L2, c.T2, 5, 3);
    EXPECT_EQ(p.plato.coneDiag[2].bConeLine, c.line);
    EXPECT_EQ(p.plato.coneDiag[2].bWidth, 5);
    EXPECT_EQ(p.plato.coneDiag[2].bHeight, 6);
    TRecordingCanvas canvas;
    p.plato.PaintConeSideShape(canvas, 2);
    // A diagonal of -1 must paint nothing at all, not an empty item.
    EXPECT_EQ(canvas.items.size(), c.line == -1 ? 0u : 1u);
}
INSTANTIATE_TEST_SUITE_P(PlatoShapes, ConeDiagonal, ::testing::ValuesIn(kDiag),
                         [](const auto& i) { return std::string(i.param.name); });

// --- an operation on the plato -------------------------------------------------------------------
const std::string kCtr = coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                                           {2, 0, 1, 1, 1, 0, 0, 0, 20},
                                           {3, 1, 1, 7, 1 + 16, 0, 20, 100, 20},
                                           {4, 0, 1, 6, 1, 100, 20, 100, 0}}) +
                         coreBlock(15, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                                        {2, 0, 1, 1, 1, 0, 0, 0, 20},
                                        {3, 1, 1, 7, 1, 0, 20, 100, 20},
                                        {4, 0, 1, 6, 1, 100, 20, 100, 0},
                                        {5, 0, 1, 1, 0, 50, 0, 50, 20}});
// Builds one record of the dimension file. A negative `dir` leaves the DIR field out altogether,
// and `metrix` goes in unquoted, as a number. The nominal and SEQNO 3 are the same in each record,
// so records of one operation differ only by the arguments.
std::string dim(int nop, int type, int nr, int kr, int dir, const char* metrix, const char* bo = "",
                const char* ho = "-0.10")
{
    return "((\"NOP\" . " + std::to_string(nop) + ")(\"DNAME\" . \"A\")(\"DTYPE\" . " + std::to_string(type) +
           ")(\"NR\" . " + std::to_string(nr) + ")(\"KR\" . " + std::to_string(kr) + ")" +
           (dir < 0 ? std::string() : "(\"DIR\" . " + std::to_string(dir) + ")") +
           "(\"NOM\" . \"100.500\")(\"BO\" . \"" + bo + "\")(\"HO\" . \"" + ho + "\")(\"SEQNO\" . 3)(\"METRIX\" . " +
           metrix + ")(\"ABSMETRIX\" . 0.0))\r\n";
}

// A board that has already read both files from its own folder. The dimension records name
// operation 15 as -15, while the contour block carries 15; the detail is -1000 in both.
struct Loaded : Plato {
    TempDir dir;
    TPlatoLoadSettings settings;
    TPlatoPorts ports;
    // By default operation 15 gets two dimensions, 2 to 4 and one on surface 3 alone, and the
    // detail gets one whose metric -11111.0 counts as not set.
    Loaded(const std::string& dims = dim(-15, 3, 2, 4, 0, "10.0") + dim(-15, 200, 3, 3, 0, "5.0") +
                                     dim(-1000, 3, 2, 3, -1, "-11111.0"))
    {
        ports.messages = &messages;
        settings.contourFile = dir.write("TIRVELO.CTR", kCtr);
        settings.dimensionFile = dir.write("TIRVELO.DIM", dims);
        bool ready;
        EXPECT_EQ(plato.LoadCTRorLTRandDIMfilesAndSetCoordParams(ready, false, TKTM_EDIT_MODE::ktm_Opers_ReadWrite,
                                                                 settings, ports),
                  2);
        // Scale and height are set after the load, so that the pixel numbers in the tests rest on
        // these values and not on what the load leaves in the frame.
        plato.DispFrame.coeffRealToDisp = 2;
        plato.DispFrame.DispHeight = 100;
    }
};

// Operations are listed in the order of their blocks, with -1000 shown as "DET". The surface list
// has four entries, as many as the detail's block has segments, although operation 15 has a fifth.
TEST(PlatoView, ListsAfterALoad)
{
    Loaded l;
    ASSERT_EQ(l.plato.rgOPER.size(), 2u);
    EXPECT_EQ(l.plato.rgOPER[0].text, "DET");
    EXPECT_EQ(l.plato.rgOPER[1].text, "15");
    EXPECT_EQ(l.plato.rgCTR[0].text, "Все");
    ASSERT_EQ(l.plato.cgSURF.size(), 4u);
}

TEST(PlatoView, OperationViewBuildsShapesAndLists)
{
    Loaded l;
    l.plato.QQQReMakeDIMandSURFcontrolsViaOPER("15");
    // Surface 5 of operation 15 has attribute 0 and gets no shape.
    ASSERT_EQ(l.plato.shpSURFarr.size(), 4u);
    EXPECT_EQ(l.plato.shpSURFarr[0].Hint, "1 ОСЬ");
    EXPECT_EQ(l.plato.shpSURFarr[0].surfLineType, TsurfLineType::sltAXEsurf);
    ASSERT_EQ(l.plato.cgDIM.size(), 2u);
    EXPECT_EQ(l.plato.cgDIM[0].text, "2-4");
    // The record names surface 3 at both ends; the caption shows the second end as 203, which is
    // 200 higher.
    EXPECT_EQ(l.plato.cgDIM[1].text, "3-203");  // heat treatment: the twin surface
    // Each dimension takes six shapes in a row, so two make 12. In a group, index 0 is the
    // dimension line with the hint and index 5 the marker that the user drags; the second
    // dimension starts at index 6.
    ASSERT_EQ(l.plato.shpDIMarr.size(), 12u);
    const auto& root = l.plato.shpDIMarr[0];
    // The texts of the record are shortened for the hint: 100.500 becomes 100.5, the blank BO is
    // shown as 0 and -0.10 as -0.1.
    EXPECT_EQ(root.Hint, "2 - 4 (100.5 <0..-0.1>)");
    // Dimension along X, 10 above the lower surface end (y 0): line at y = 10, from x 0 to 100.
    EXPECT_EQ(root.Left, 0);
    EXPECT_EQ(root.Top, l.plato.getDispCoordRealToPixY(10));
    // 100 model units at scale 2 are 200 pixels. The marker, 5 wide from pixel 99, therefore sits
    // near the middle of the line.
    EXPECT_EQ(root.Width, 200);
    const auto& marker = l.plato.shpDIMarr[5];
    EXPECT_EQ(marker.Width, 5);
    EXPECT_EQ(marker.Left, 99);
    EXPECT_EQ(marker.TableLine, -10000);
    EXPECT_NE(marker.Hint.find("\rи удерживая клавишу Ctrl"), std::string::npos);
    for (const auto& s : l.plato.cgSURF) EXPECT_TRUE(s.enabled);
    // The core's directions: the face 2 (0, constant X) is widened across X, the cylinder 3 (1,
    // constant Y) across Y, and no shape is refused.
    EXPECT_EQ(l.plato.shpSURFarr[1].DirXY, 1);
    EXPECT_EQ(l.plato.shpSURFarr[1].Width, shapeWide_SURF);
    EXPECT_EQ(l.plato.shpSURFarr[2].DirXY, 2);
    EXPECT_EQ(l.plato.shpSURFarr[2].Height, shapeWide_SURF);
    for (const auto& m : l.messages.all) EXPECT_NE(m.caption, "Draw_SHAPE") << m.text;
    TRecordingCanvas canvas;
    l.plato.paint(canvas);
    // 4 surface shapes and 12 dimension shapes, one canvas item for each.
    EXPECT_EQ(canvas.items.size(), 16u);
}

// The detail's only dimension has the metric -11111.0. It still takes six shapes, but they frame
// the surface: shape 1 begins one pixel left of shape 0, and shape 5 is 2 wide where a marker
// would be 5. The hint carries no tolerance either.
TEST(PlatoView, DimensionWithoutMetricOutlinesItsStartSurface)
{
    Loaded l;
    l.plato.QQQReMakeDIMandSURFcontrolsViaOPER("DET");
    ASSERT_EQ(l.plato.shpDIMarr.size(), 6u);
    EXPECT_EQ(l.plato.shpDIMarr[0].Hint, "2 - 3 (100.5 )");
    EXPECT_EQ(l.plato.shpDIMarr[1].Left, l.plato.shpDIMarr[0].Left - 1);
    EXPECT_EQ(l.plato.shpDIMarr[5].Width, 2);
}

// The value -10000 checks every surface in the list. A contour number that no segment has must not
// touch the check marks, so the one cleared by hand stays cleared.
TEST(PlatoView, ContourSelectionChecksItsSurfaces)
{
    Loaded l;
    l.plato.ModifySURFlistViaCTR(-10000);
    for (const auto& s : l.plato.cgSURF) EXPECT_TRUE(s.checked);
    l.plato.cgSURF[0].checked = false;
    l.plato.ModifySURFlistViaCTR(2);  // no second contour: nothing changes
    EXPECT_FALSE(l.plato.cgSURF[0].checked);
}

/// The dimension file and the tables as the metric change writes them: the lines written.
struct MetrixWrites : TPlatoViewPorts {
    std::vector<std::string> written;
    void ChangeMetrixInDIM(const std::string& nop, const std::string& seq, const std::string& m) override
    {
        written.push_back(nop + "/" + seq + "/" + m);
    }
    std::string SetMetrixToTables(std::vector<TMetrixSet>&, int) override { return {}; }
};

TEST(PlatoView, MarkerDragChangesTheMetric)
{
    Loaded l;
    l.plato.QQQReMakeDIMandSURFcontrolsViaOPER("15");
    MetrixWrites ports;
    l.plato.cgDIM[0].checked = true;
    // Setting the check mark does not run the click handler, so the test calls it. The marker of a
    // checked dimension grows from 5 to 12.
    l.plato.cgDIMItemClick(0);
    EXPECT_EQ(l.plato.shpDIMarr[5].Width, 12);
    l.plato.shpDIMarr[5].Top += 10;  // dragged 10 pixels down
    l.plato.QQQChangeMetrixByButtonClick(ports);
    // The old metric is 10. One pixel of the 10 is not counted, and 9 / 2 = 4.5 units down leave
    // 10 - 4.5 = 5.5. The file gets the same number with two decimals, "5.50".
    EXPECT_FLOAT_EQ(l.model.arrDimensionSet.DIMs[0].rMETRIX,
                    5.5f);  // a counted move of 9 pixels, k = 2
    EXPECT_EQ(ports.written, (std::vector<std::string>{"-15/3/5.50"}));
    // After a successful change the dimension is unchecked and its marker shrinks back, so a
    // second click on the button does not find it still selected.
    EXPECT_FALSE(l.plato.cgDIM[0].checked);
    EXPECT_EQ(l.plato.shpDIMarr[5].Width, 5);
    EXPECT_NE(l.messages.all.back().text.find("Изменение метрик выполнено успешно."), std::string::npos);
}

// A drag of 4 pixels counts as 3 and is treated as no move: nothing is written, and the check mark
// stays so that the user can go on dragging. The click handler is not called here, so the button
// works from the check mark alone.
TEST(PlatoView, SmallDragKeepsTheMetric)
{
    Loaded l;
    l.plato.QQQReMakeDIMandSURFcontrolsViaOPER("15");
    MetrixWrites ports;
    l.plato.cgDIM[0].checked = true;
    l.plato.shpDIMarr[5].Top += 4;  // counted 3 pixels
    l.plato.QQQChangeMetrixByButtonClick(ports);
    EXPECT_TRUE(ports.written.empty());
    EXPECT_TRUE(l.plato.cgDIM[0].checked);
    EXPECT_EQ(l.messages.all.back().text,
              "Положение маркеров размеров не изменено.\rПеренос метрик в таблицы не выполнен.");
}

// A second load of the same files returns 2 as the first did, but reports `ready` and keeps the
// model in memory, including the 99 added by hand. Clearing the arrays must also forget that the
// files were read, otherwise the next load would leave the board empty.
TEST(PlatoLoad, UnchangedFilesAreReadOnceAndAClearReadsAgain)
{
    Loaded l;
    bool ready = false;
    l.model.SurfAndCTRdef.MainDETALUnicSurfList.push_back(99);  // a mark a reread would drop
    EXPECT_EQ(l.plato.LoadCTRorLTRandDIMfilesAndSetCoordParams(ready, false, TKTM_EDIT_MODE::ktm_Opers_ReadWrite,
                                                               l.settings, l.ports),
              2);
    EXPECT_TRUE(ready);
    EXPECT_EQ(l.model.SurfAndCTRdef.MainDETALUnicSurfList.back(), 99);
    l.plato.ClearAllArrays_PLATONVX();
    EXPECT_EQ(l.plato.LoadCTRorLTRandDIMfilesAndSetCoordParams(ready, false, TKTM_EDIT_MODE::ktm_Opers_ReadWrite,
                                                               l.settings, l.ports),
              2);
    EXPECT_FALSE(ready);
    // 4 segments of the detail and 5 of operation 15; the three dimensions are the default
    // records.
    EXPECT_EQ(l.model.SurfAndCTRdef.AllLinesViaOperationsSize(), 9);
    EXPECT_EQ(l.model.arrDimensionSetSize(), 3);
}

// --- gluing and linking
// ------------------------------------------------------------------------------
TSurfAndCTRdef ring(std::vector<TCTRline> lines)
{
    TSurfAndCTRdef d;
    d.OperationsUnicList = {-1000};
    d.MainDETALUnicCTRlist = {TSurfDef{1, {}}};
    for (auto& l : lines) {
        l.operationID = -1000;
        l.sContour_ID = 1;
        d.AllLinesViaOperations.push_back(l);
    }
    return d;
}

// The fifth value of a row is 1 for a real surface and 2 for its extension. Gluing negates the id
// of the first extension that follows the real surface; a second extension of surface 5 keeps its
// id.
TEST(SegmentLinking, GlueMarksOnlyTheFirstLaterExtension)
{
    auto d = ring({{5, 0, 1, 1, 1}, {5, 0, 1, 1, 2}, {5, 0, 1, 1, 2}, {6, 0, 1, 1, 2}, {6, 0, 1, 1, 1}});
    GluePrimaryAndExtSurfSegments(d);
    EXPECT_EQ(d.line(2).sID, -5);
    EXPECT_EQ(d.line(3).sID, 5);
    EXPECT_EQ(d.line(4).sID, 6);  // before its real surface
}

TEST(SegmentLinking, GapsCloseAtTheCrossings)
{
    // A rectangle whose sides stop short of each other.
    auto d = ring({{1, 1, 1, 4, 1, 0, 1, 0, 0, 9, 0},
                   {2, 0, 1, 1, 1, 0, 1, 10, 1, 10, 9},
                   {3, 1, 1, 7, 1, 0, 1, 9, 10, 1, 10},
                   {4, 0, 1, 6, 1, 0, 1, 0, 9, 0, 1}});
    // Each shared corner moves to where the two sides would cross. The bottom side ends at x = 9
    // and its neighbour stands at x = 10, so the bottom is drawn out to 10 and the neighbour's
    // start drops from y = 1 to 0.
    LinkCTRsegmentsForXYcoords(d);
    EXPECT_DOUBLE_EQ(d.line(1).x2, 10);
    EXPECT_DOUBLE_EQ(d.line(2).y1, 0);
    EXPECT_DOUBLE_EQ(d.line(2).y2, 10);
    EXPECT_DOUBLE_EQ(d.line(3).x1, 10);
    EXPECT_DOUBLE_EQ(d.line(3).x2, 0);
    EXPECT_DOUBLE_EQ(d.line(4).y1, 10);
}

}  // namespace

namespace {

/// The board window as the load calls it: every call recorded.
struct RecordingBuild : TBoardBuildPorts {
    // A reference to the list of the owner, which must outlive this object.
    std::vector<std::string>& calls;
    bool notShowAfterClassic = false;
    int pickedStage = 0;
    // Lets a test create the stages file at the moment the load asks for it; when unset, the call
    // is only recorded.
    std::function<void(const std::filesystem::path&, const std::filesystem::path&, int)> writeStages;
    explicit RecordingBuild(std::vector<std::string>& c) : calls(c) {}
    void Save_BACKUP_Project() override { calls.push_back("backup"); }
    void PreProcess_CTR_LTR_file_to_ETR_added_file(const std::filesystem::path& ctr, const std::filesystem::path& etr,
                                                   int last) override
    {
        calls.push_back(ctr.filename().string() + ">" + etr.filename().string() + " " + std::to_string(last));
        if (writeStages) writeStages(ctr, etr, last);
    }
    void MakeTirveloKTMplatoWithScrollBoxAndRichMemo(TKTM_EDIT_MODE) override { calls.push_back("build"); }
    int REORGANAIZE_ETAPS_PLATO() override { return pickedStage; }
    void ShowKTMplatoForm(int stage) override { calls.push_back("show " + std::to_string(stage)); }
    bool boardHiddenAfterClassicRun() override { return notShowAfterClassic; }
};

// Names both files but writes neither, so each test decides what exists. `calls` must stay
// declared before `board`, which keeps a reference to it.
struct BoardRun : Plato {
    TempDir dir;
    TPlatoLoadSettings settings;
    TPlatoPorts ports;
    std::vector<std::string> calls;
    RecordingBuild board{calls};
    BoardRun()
    {
        ports.messages = &messages;
        settings.contourFile = dir.path / "TIRVELO.CTR";
        settings.dimensionFile = dir.path / "TIRVELO.DIM";
    }
};

// The backup comes before the check for the files, so it is recorded even in a load that fails.
// The message is compared by its beginning only: rfind with position 0 can match nowhere else.
TEST(PlatoBoard, MissingContourFileExplainsAndBuildsNothing)
{
    BoardRun r;
    EXPECT_FALSE(
        r.plato.LoadAllModelsAndMakePlatoKTM(true, TKTM_EDIT_MODE::ktm_Opers_ReadWrite, r.settings, r.ports, r.board));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"backup"}));
    ASSERT_EQ(r.messages.all.size(), 1u);
    EXPECT_EQ(r.messages.all[0].text.rfind("Выходные файлы описания контура и/или размеров отсутствуют.", 0), 0u);
}

// No dimension file is written: the contour file alone is enough for a board. Outside the stages
// mode the form is shown with -1, not with the picked stage.
TEST(PlatoBoard, BuildsAndShowsTheBoard)
{
    BoardRun r;
    r.dir.write("TIRVELO.CTR", kCtr);
    EXPECT_TRUE(
        r.plato.LoadAllModelsAndMakePlatoKTM(false, TKTM_EDIT_MODE::ktm_Opers_ReadWrite, r.settings, r.ports, r.board));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"backup", "build", "show -1"}));
    EXPECT_EQ(r.messages.all.back().text, "Модель dariz AZO обновлена данными из таблиц.");
}

// The load still succeeds and builds the board; only the final show is left out.
TEST(PlatoBoard, ClassicRunWithTheBoxCheckedBuildsWithoutShowing)
{
    BoardRun r;
    r.dir.write("TIRVELO.CTR", kCtr);
    r.board.notShowAfterClassic = true;
    EXPECT_TRUE(
        r.plato.LoadAllModelsAndMakePlatoKTM(false, TKTM_EDIT_MODE::ktm_Opers_ReadWrite, r.settings, r.ports, r.board));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"backup", "build"}));
}

// One model for both boards: after the operations board the stage board reads its stages file,
// though the contour file it is made from has not changed, and the operations board then reads
// the contour file again.
TEST(PlatoBoard, EachEditModeReadsItsOwnFileOnTheSameContourFile)
{
    BoardRun r;
    r.dir.write("TIRVELO.CTR", kCtr);
    // The stages file is written from inside the load, as a single segment, so the count of 1
    // against 9 tells which of the two files was read.
    r.board.writeStages = [&](const auto&, const auto&, int) {
        r.dir.write("TIRVELO.ETR", coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0}}));
    };
    r.board.pickedStage = 3;
    ASSERT_TRUE(
        r.plato.LoadAllModelsAndMakePlatoKTM(true, TKTM_EDIT_MODE::ktm_Opers_ReadWrite, r.settings, r.ports, r.board));
    EXPECT_EQ(r.model.SurfAndCTRdef.AllLinesViaOperationsSize(), 9);
    ASSERT_TRUE(
        r.plato.LoadAllModelsAndMakePlatoKTM(false, TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW, r.settings, r.ports, r.board));
    EXPECT_EQ(r.model.SurfAndCTRdef.AllLinesViaOperationsSize(), 1) << "the stages file is read";
    ASSERT_TRUE(
        r.plato.LoadAllModelsAndMakePlatoKTM(true, TKTM_EDIT_MODE::ktm_Opers_ReadWrite, r.settings, r.ports, r.board));
    EXPECT_EQ(r.model.SurfAndCTRdef.AllLinesViaOperationsSize(), 9) << "the contour file is read again";
}

TEST(PlatoBoard, StagesModeReadsTheStagesFileAndShowsThePickedStage)
{
    BoardRun r;
    r.dir.write("TIRVELO.CTR", kCtr);
    r.board.writeStages = [&](const auto&, const auto&, int) {
        r.dir.write("TIRVELO.ETR", coreBlock(-1000, {{1, 2, 1, 4, 1, 0, 0, 100, 0}}));
    };
    r.board.pickedStage = 3;
    EXPECT_TRUE(
        r.plato.LoadAllModelsAndMakePlatoKTM(false, TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW, r.settings, r.ports, r.board));
    // The order matters: the stages file does not exist until the preprocessing call makes it, so
    // that call has to come before the reading and the build. The stage picked on the board, 3, is
    // the one shown.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"backup", "TIRVELO.CTR>TIRVELO.ETR 12", "build", "show 3"}));
    EXPECT_EQ(r.model.SurfAndCTRdef.AllLinesViaOperationsSize(), 1);
}

// Trailing zeros of a number text go; only spaces are trimmed around it, so a text the
// number is not all of (a tab after it) comes back as it was.
struct ZerosRow {
    const char* name;
    const char* in;
    const char* out;
};
class ClearLastZeros : public ::testing::TestWithParam<ZerosRow> {};
// Zeros go only after a decimal point: "2.000" loses the point as well and becomes "2", while the
// zero of "30" belongs to the number and stays.
TEST_P(ClearLastZeros, Text) { EXPECT_EQ(ClearLast0inFloatStr(GetParam().in), GetParam().out); }
INSTANTIATE_TEST_SUITE_P(PlatoView, ClearLastZeros,
                         ::testing::Values(ZerosRow{"zeros", "1.500", "1.5"}, ZerosRow{"point", "2.000", "2"},
                                           ZerosRow{"spaces", " 2.50 ", "2.5"}, ZerosRow{"whole", "30", "30"},
                                           ZerosRow{"tab", "1.50\t", "1.50\t"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
