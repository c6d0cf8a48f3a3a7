// bridge/tests/drawing_test.cpp: the steps of one drawing against the journal server: contour
// drawing, dimension placement and attributes, attributes, read-back and the body of revolution.
#include "bridge/bridge_app.h"
#include "bridge/cad_journal.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace bridge;

namespace {

using tvl::testing::writeFileBytes;

// Gives the bridge the same application whether it asks for a running one or a new one, and
// ignores the name. The pointer is empty until the fixture's SetUp fills it.
class FixedLocator : public cad::ServerLocator {
public:
    std::shared_ptr<cad::Application> running(const std::string&) override { return app; }
    std::shared_ptr<cad::Application> create(const std::string&) override { return app; }
    std::shared_ptr<cad::Application> app;
};

// A project folder in a fresh temporary folder, a journal server and the bridge on them.
class Drawing : public ::testing::Test {
protected:
    // Puts the bridge into the state its drawing steps expect by setting the members directly, so
    // a test can call one step without the program's start checks.
    void SetUp() override
    {
        folder = tmp.path().string();
        journal = folder + "/journal.txt";
        cad::JournalSettings s;
        s.journalPath = journal;
        locator.app = cad::OpenJournalServer(s);
        // Without a server the lines below would use a null pointer, so the check ends the test
        // here.
        ASSERT_TRUE(locator.app);
        bridge.m_cad = locator.app;
        bridge.m_projectFolder = folder;
        bridge.m_projectFile = folder + "/p.TVLq";
        // The contour and dimension rows in the tests carry this number when they are meant to be
        // used; rows for 20 belong to another operation.
        bridge.m_operation = 10;
        writeFileBytes(bridge.m_projectFile, "[COMMONDATA]\r\nCODEPAGE=1251\r\n");
        doc = locator.app->newDocument2D();
        cad::DocumentParams p;
        p.type = 3;
        p.fileName = folder + "/p_0010.FRW";
        doc->create(p);
    }

    // A test that calls neither Ctr nor Dim runs with the exchange files absent, which some tests
    // rely on.
    void Ctr(const std::string& text) { writeFileBytes(folder + "/TVLs.tmp/TIRVELO.CTR", text); }
    void Dim(const std::string& text) { writeFileBytes(folder + "/TVLs.tmp/TIRVELO.DIM", text); }

    // Journal lines holding `what`, without the object label before the call.
    std::vector<std::string> Calls(const std::string& what)
    {
        // The journal is read from the start at each call and is not emptied, so a result also
        // holds matching calls made earlier in the same test, by SetUp or by the test itself.
        std::ifstream in(journal);
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            size_t at = line.find(what);
            if (at == std::string::npos) continue;
            // The cut makes "sketch#3.segment(...)" read ".segment(...)" when the search text is
            // ".segment(", so the expected lines need no object numbers.
            line = line.substr(at);
            // References depend on everything made before; the calls do not.
            size_t ref = line.rfind(" -> #");
            if (ref != std::string::npos) line = line.substr(0, ref);
            out.push_back(line);
        }
        return out;
    }

    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (auto& r : bridge.m_ctr) ids.push_back(r.sID);
        return ids;
    }

    // Members are built in this order and destroyed in reverse: the bridge takes the locator and
    // the messages, so both stand before it, and the scratch folder outlives everything that uses
    // it.
    tvl::testing::ScratchDir tmp{"drawing"};
    std::string folder, journal;
    FixedLocator locator;
    CollectedMessages messages;
    CBrgprjApp bridge{locator, messages};
    std::shared_ptr<cad::Doc2D> doc;
};

// ---------------------------------------------------------------------------------------------
// Contour step

TEST_F(Drawing, ContourStylesAttributesAndConeSides)
{
    // In a header the third number is the operation and the fourth the count of rows, here 9 for
    // operation 10. In a row the first number is the surface, the fourth its type, and the last
    // four are the end points. The fifth steers the drawing: compare 1 in row 4, 2 in row 7, 0 in
    // row 8 and 17 in row 2008.
    Ctr("  100.00  20.00  20  1\n 1 0 1 1 1 0 0 0 0 0 20\n"
        "  100.00  20.00  10  9\n"
        " 4 1 1 4 1 0 0 0 0 100 0\n"        // axis with attribute: style 3, type text of code 4
        " 7 0 1 6 2 0 0 80 0 80 10\n"       // drawn without attribute, stored
        " 8 0 1 6 0 0 0 90 0 90 10\n"       // neither drawn nor stored
        " 2009 0 1 7 1 0 0 1 1 2 2\n"       // no open cone side: skipped
        " 1008 0 1 7 1 0 0 60 15 65 12\n"   // opens a cone side
        " 1018 0 1 7 1 0 0 61 16 65 12\n"   // a second one: its start is the one pending
        " 2008 0 1 7 17 0 0 65 12 70 10\n"  // drawn from (61, 16), bold, with attribute
        " 3005 0 1 7 1 0 0 5 5 6 6\n"       // stored, not drawn
        " 2 1 1 7 1 0 0 0 20 60 20\n"
        "  100.00  20.00  10  1\n 99 0 1 1 1 0 0 0 0 0 20\n");  // a later portion is not read
    bridge.m_exportMode = 1;
    bridge.DrawContour(*doc);
    EXPECT_TRUE(messages.shown.empty());
    // The lines are compared in the order drawn, which is the order of the rows. The third has the
    // start of 1018 and the end of 2008.
    EXPECT_EQ(Calls(".segment("), (std::vector<std::string>{
                                      ".segment(0, 0, 100, 0, 3)",
                                      ".segment(80, 0, 80, 10, 1)",
                                      ".segment(61, 16, 70, 10, 7)",
                                      ".segment(0, 20, 60, 20, 1)",
                                  }));
    auto attrs = Calls("attrmgr.create(");
    // Rows 4, 2008 and 2 get an attribute; row 7 is drawn but gets none.
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_NE(attrs[0].find("keys=[1 10 100 0], library=\"111\", values={4, \"ОСЬ\", 1, 0,"), std::string::npos);
    EXPECT_NE(attrs[1].find("keys=[1 10 100 0], library=\"111\", values={2008, \"ВАЛ\", 0,"), std::string::npos);
    // The joined cone side stands twice: as read, then with the joined start.
    EXPECT_EQ(Ids(), (std::vector<int>{4, 7, 1008, 1018, 2008, 2008, 3005, 2}));
    // Index 4 is row 2008 as read, starting at x 65; index 5 is its joined copy, starting at x 61.
    EXPECT_EQ(bridge.m_ctr[4].x1, 65);
    EXPECT_EQ(bridge.m_ctr[5].x1, 61);
}

struct ContourFailure {
    const char* name;
    const char* ctr;  // null: no file
    const char* message;
    // Count of records expected in m_ctr after the failure.
    size_t records;
};

class ContourFailures : public Drawing, public ::testing::WithParamInterface<ContourFailure> {};

// Each failure must give exactly one message, and the rows read before it stay in m_ctr.
TEST_P(ContourFailures, GiveTheMessageAndKeepWhatWasRead)
{
    if (GetParam().ctr) Ctr(GetParam().ctr);
    bridge.m_exportMode = 0;
    bridge.DrawContour(*doc);
    EXPECT_EQ(messages.shown, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(bridge.m_ctr.size(), GetParam().records);
}

// "ends_inside" announces 3 rows and holds 1, so 1 record is kept. In "malformed_line" the second
// row has 9 numbers where the others have 11; reading stops there, so the well-formed third row is
// not taken and the count is again 1. In "operation_missing" the file is sound but holds operation
// 20 only.
INSTANTIATE_TEST_SUITE_P(
    Rows, ContourFailures,
    ::testing::Values(ContourFailure{"no_file", nullptr, "Ошибка при открытии файла TVLs.tmp/TIRVELO.CTR", 0},
                      ContourFailure{"operation_missing", "  1.00  1.00  20  1\n 1 0 1 1 1 0 0 0 0 0 20\n",
                                     "В файле TVLs.tmp/TIRVELO.CTR  не найдены данные для операции 10 ", 0},
                      ContourFailure{"ends_inside", "  1.00  1.00  10  3\n 1 0 1 1 1 0 0 0 0 0 20\n",
                                     "Ошибка при считывании файла TVLs.tmp/TIRVELO.CTR", 1},
                      ContourFailure{"malformed_line",
                                     "  1.00  1.00  10  3\n 1 0 1 1 1 0 0 0 0 0 20\n 2 0 1 1 1 0 0 0 0\n"
                                     " 3 0 1 1 1 0 0 0 0 0 20\n",
                                     "Ошибка при считывании файла TVLs.tmp/TIRVELO.CTR", 1},
                      ContourFailure{"malformed_header", "  1.00  1.00  ten  3\n",
                                     "Ошибка при считывании файла TVLs.tmp/TIRVELO.CTR", 0}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Dimension step

std::string DimLine(int nop, int nr, int kr, const std::string& nom, double metrix, int dtype = 3,
                    const std::string& name = "A1")
{
    // The nominal is passed as text so that a test controls its trailing zeros, as in "60.000".
    // The deviations +0.1 and -0.2 are the same in every line, so they can be expected in the
    // dimension texts.
    std::ostringstream s;
    s << " ((\"NOP\" . " << nop << ") (\"DNAME\" . \"" << name << "\") (\"DTYPE\" . " << dtype << ") (\"NR\" . " << nr
      << ") (\"KR\" . " << kr << ") (\"DIR\" . 0) (\"NOM\" . \"" << nom
      << "\") (\"BO\" . \"+0.1\") (\"HO\" . \"-0.2\") (\"METRIX\" . " << metrix << ") (\"ABSMETRIX\" . -11111))\r\n";
    return s.str();
}

// Builds a contour record of contour 1 directly, without a contour file. Fields not set here, such
// as the direction, keep the values StrCTR gives them.
StrCTR Rec(int id, int stype, double x1, double y1, double x2, double y2, int attr = 1, int axis = 0)
{
    StrCTR r;
    r.sID = id;
    r.stype = stype;
    r.sContour_ID = 1;
    r.sAttr = attr;
    r.sExtAxeLineID = axis;
    r.x1 = x1, r.y1 = y1, r.x2 = x2, r.y2 = y2;
    return r;
}

TEST_F(Drawing, OrientationByTheFirstSurface)
{
    // By the note on 360, β is the argument plus 90. So 90 and 270 give 180 and 360, both
    // orientation 0; 0 gives 90, orientation 1; 45 gives 135, which is neither.
    EXPECT_EQ(bridge.Orientation(90), 0);  // vertical surface (0,0)-(0,10)
    EXPECT_EQ(bridge.Orientation(0), 1);   // horizontal surface (0,0)-(10,0)
    EXPECT_EQ(bridge.Orientation(270), 0);
    EXPECT_EQ(bridge.Orientation(45), 2);
    EXPECT_EQ(bridge.Orientation(360), 2);  // β = 450 is not reduced
}

TEST_F(Drawing, NearestEndsWithoutObjectsAndATie)
{
    // No objects: the reference point is (-10000000, -10000000); A's ends are equally far, B's
    // farther: A's end is chosen (code 12).
    auto e = bridge.NearestEnds(*doc, Rec(1, 1, 0, 10, 10, 0), Rec(2, 6, 100, 100, 200, 200), 0);
    // The offsets from the reference point to A's ends are (10000000, 10000010) and (10000010,
    // 10000000), the same numbers swapped, so the distances are equal and the tie goes to A's end.
    EXPECT_EQ(e.code, 12);
    // Q is the end of A that was not chosen, here its start (0, 10).
    EXPECT_EQ(e.q.x, 0);
    EXPECT_EQ(e.q.y, 10);
    EXPECT_EQ(e.s.x, 100);  // B's start
    // The distances are asked of the CAD system's own mathematics, so they appear in the journal.
    EXPECT_FALSE(Calls("math.distance(-10000000, -10000000, 0, 10)").empty());
}

TEST_F(Drawing, DimensionsWithAttributesAndIdentifiers)
{
    // Row 1 describes the first dimension below with its surfaces swapped, 3 and 1 for 1 and 3,
    // and with 60.00 for 60.000; it must still be found and give its identifier.
    writeFileBytes(bridge.m_projectFile,
                   "[COMMONDATA]\r\nCODEPAGE=1251\r\n[dimsPARAM]\r\n"
                   "1=3, 1, 60.00, +0.1, -0.2, 15, , , 0, 0, ID-1\r\n"
                   "2*=1, 2, 5.00, 0, 0, 5, , , 0, 0, COMMENTED\r\n"
                   "3=1, 2, 5.00, 0, 0, 5, , , 0, 0, AFTER-COMMENT\r\n");
    // Of the six lines two are drawn. The second belongs to operation 20, the third has a zero
    // nominal, the fourth has a name starting with an asterisk, and the last names surface 9,
    // which has no record. Only the last gives a message.
    Dim(DimLine(10, 1, 3, "60.000", 15) + DimLine(20, 1, 3, "60.00", 15) + DimLine(10, 1, 3, "0.00", 15) +
        DimLine(10, 1, 3, "25.00", 15, 3, "*B") + DimLine(10, 1, 2, "20.50", 5, 4) + DimLine(10, 1, 9, "12.50", 5));
    bridge.m_exportMode = 0;
    // Left face, shaft, right face, axis.
    bridge.m_ctr = {Rec(1, 1, 0, 0, 0, 20), Rec(2, 7, 0, 20, 60, 20), Rec(3, 6, 60, 20, 60, 0),
                    Rec(4, 4, 0, 0, 100, 0)};
    // This one segment gives the drawing its extent, from which the reference point is taken; the
    // records in m_ctr alone draw nothing.
    doc->segment(0, 0, 0, 20, 1);
    bridge.DrawDimensions(*doc);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Для размера 12.5 не найдена опорная поверхность 1 или 9"});
    auto dims = Calls(".linearDimension(");
    ASSERT_EQ(dims.size(), 2u);
    // Box (0,0)-(0,20), reference (-100,-100): A's start is nearer, so P = (0,0), Q = (0,20);
    // P moved 15 along A gives (0,15), 5 from Q and nearer to the reference: d = -5.
    EXPECT_EQ(dims[0],
              ".linearDimension(p1=(0, 20) p2=(60, 20) dx=0 dy=-5 orientation=0 last=1 "
              "flag32=true prefix=0 texts=[\"60\", \"+0.1\", \"-0.2\"])");
    // DTYPE 4 puts a prefix before the value, where type 3 above has prefix 0. The nominal 20.50
    // is written without its trailing zero.
    EXPECT_NE(dims[1].find("prefix=1 texts=[\"20.5\", \"+0.1\", \"-0.2\"]"), std::string::npos);
    auto attrs = Calls("attrmgr.create(");
    // Each dimension gets two attributes, its data and then its identifier, so indexes 0 and 1
    // belong to the first dimension and 2 and 3 to the second.
    ASSERT_EQ(attrs.size(), 4u);
    EXPECT_NE(attrs[0].find("values={0, 0, 1, 3, \"ПР\", 0, \"  60\", 0.1, -0.2, 15, \"\", \"\", 0}"),
              std::string::npos);
    EXPECT_NE(attrs[1].find("values={\" ID-1\"}"), std::string::npos);  // either order of NR, KR
    EXPECT_NE(attrs[2].find("values={0, 1, 1, 2, \"ВАЛ\", 0, \" D20.5\","), std::string::npos);
    // The scan stops at the commented row: row 3 is not searched.
    EXPECT_NE(attrs[3].find("values={\"\"}"), std::string::npos);
}

// Both drawers open their exchange file the same way: a missing file is named in the message and
// marks the run's input as unreadable.
TEST_F(Drawing, MissingExchangeFileOfEitherDrawerMarksTheInputUnreadable)
{
    bridge.m_exportMode = 0;
    bridge.DrawContour(*doc);
    EXPECT_TRUE(bridge.m_inputFailed);
    // Reset between the calls, so that the next check proves the dimension step sets the flag
    // itself.
    bridge.m_inputFailed = false;
    bridge.DrawDimensions(*doc);
    EXPECT_TRUE(bridge.m_inputFailed);
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Ошибка при открытии файла TVLs.tmp/TIRVELO.CTR",
                                                        "Ошибка при открытии файла TVLs.tmp/TIRVELO.DIM"}));
    EXPECT_TRUE(Calls(".linearDimension(").empty());
}

// The message comes once for each of the two lines: an empty contour does not stop the reading of
// the file.
TEST_F(Drawing, DimensionWithoutContourRecords)
{
    Dim(DimLine(10, 1, 3, "60", 15) + DimLine(10, 1, 2, "20", 15));
    bridge.m_exportMode = 2;
    bridge.DrawDimensions(*doc);
    EXPECT_EQ(messages.shown,
              (std::vector<std::string>{"Массив  описания контура пуст", "Массив  описания контура пуст"}));
}

TEST_F(Drawing, ValueThatIsNoNumberIsReported)
{
    Dim(DimLine(10, 1, 3, "60", 15) + " ((\"NOP\" . 10) (\"NR\" . 1) (\"KR\" . 3) (\"NOM\" . \"6O\"))\r\n" +
        " ((\"NOP\" . 20) (\"NR\" . 1) (\"KR\" . x) (\"NOM\" . \"60\"))\r\n");
    bridge.m_exportMode = 3;
    bridge.m_ctr = {Rec(1, 1, 0, 0, 0, 20), Rec(3, 6, 60, 20, 60, 0)};
    bridge.DrawDimensions(*doc);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Ошибка в строке 2 файла TVLs.tmp/TIRVELO.DIM: "
                                                       "значение \"6O\" ключа NOM не является числом"});
    EXPECT_EQ(Calls(".linearDimension(").size(), 1u);
}

TEST_F(Drawing, AxisDimensionBecomesOneBetweenTheTwoSegments)
{
    // Direction -1: a dimension from the axis to surface 2 is placed between 2's segments.
    bridge.m_contourSeqs = {"-4,1,2"};
    // Surface 2 has two records, one on each side of the axis at y 20 and y -20; these become the
    // two ends of the dimension.
    bridge.m_ctr = {Rec(4, 4, 0, 0, 100, 0), Rec(2, 7, 0, 20, 60, 20), Rec(2, 7, 0, -20, 60, -20, 5)};
    Dim(DimLine(10, 4, 2, "40", 0, 4));
    bridge.m_exportMode = 0;
    bridge.DrawDimensions(*doc);
    auto dims = Calls(".linearDimension(");
    ASSERT_EQ(dims.size(), 1u);
    // A is now (0,-20)-(60,-20), B (0,20)-(60,20); with no objects the reference point is far
    // below left, A's start is nearer (code 11): Q = A's end, S = B's start; A is horizontal.
    EXPECT_NE(dims[0].find("p1=(60, -20) p2=(0, 20) dx=-60 dy=0 orientation=1"), std::string::npos) << dims[0];
}

TEST_F(Drawing, MissingAxisIsReported)
{
    // Surface 1 refers to axis 4, which has no record, and surface 3 to axis 0, meaning none was
    // given. The message names both numbers.
    bridge.m_ctr = {Rec(1, 1, 0, 0, 0, 20, 1, 4), Rec(3, 6, 60, 20, 60, 0)};
    Dim(DimLine(10, 1, 3, "60", 15));
    bridge.m_exportMode = 0;
    bridge.DrawDimensions(*doc);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Для размера 60 не найдена ось 4 или 0"});
}

TEST_F(Drawing, NominalSignOfASurfaceBelow)
{
    // A horizontal, B's start below A's start: sign -1.
    bridge.m_ctr = {Rec(2, 7, 0, 20, 60, 20), Rec(5, 2, 0, 10, 60, 10)};
    // Surface 2 lies at y 20 and surface 5 at y 10, which gives the minus in "-D20". The empty
    // upper deviation must read as 0 and not as an error.
    DimRec r;
    r.NR = 2, r.KR = 5, r.DTYPE = 4, r.NOM = "20", r.BO = "", r.HO = "-0.1", r.METRIX = 7;
    DimAttr a = bridge.DimToAttr(r, 3);
    EXPECT_EQ(a.nominal, "-D20");
    EXPECT_EQ(a.secondType, "ОТВ");
    // The second argument of DimToAttr is passed through as the attribute's number.
    EXPECT_EQ(a.number, 3);
    EXPECT_EQ(a.upper, 0.0f);
    // KR not found: no type text, DIR as direction, sign +1.
    r.KR = 6, r.DIR = 3;
    a = bridge.DimToAttr(r, 0);
    // With a positive sign a space stands where the minus would, so both forms have the same
    // length.
    EXPECT_EQ(a.nominal, " D20");
    EXPECT_EQ(a.secondType, "");
    EXPECT_EQ(a.secondDirection, 3);
}

// ---------------------------------------------------------------------------------------------
// Attributes

TEST_F(Drawing, AttachingTwiceLeavesOneAttribute)
{
    cad::Ref seg = doc->segment(0, 0, 10, 0, 1);
    SurfAttr a = InitSurfAttr();
    a.number = 5;
    EXPECT_NE(AttachSurfAttr(*locator.app, seg, a), 0);
    a.number = 6;
    EXPECT_NE(AttachSurfAttr(*locator.app, seg, a), 0);
    // One removal for two attachments: the first finds nothing to remove, the second removes the
    // first's row.
    EXPECT_EQ(Calls("attrmgr.remove(").size(), 1u);
    SurfAttr back = InitSurfAttr();
    EXPECT_TRUE(ReadSurfAttr(*locator.app, seg, back));
    EXPECT_EQ(back.number, 6);
    // The test does not set the contour; 1 is what InitSurfAttr gives.
    EXPECT_EQ(back.contour, 1);
    // A segment without attributes has none to read.
    cad::Ref bare = doc->segment(0, 0, 0, 10, 1);
    EXPECT_FALSE(ReadSurfAttr(*locator.app, bare, back));
}

TEST_F(Drawing, AttributeTypesAsDefined)
{
    cad::Ref seg = doc->segment(0, 0, 10, 0, 1);
    EXPECT_NE(AttachUidAttr(*locator.app, seg, "X"), 0);
    auto types = Calls("attrmgr.createType(");
    ASSERT_EQ(types.size(), 1u);
    // The trailing 1001 stays in the line because Calls cuts off only results that are references,
    // written with a number sign.
    EXPECT_EQ(types[0],
              "attrmgr.createType(\"Object2D-CE Connection\", setting=1, flag=true, "
              "library=\"1111\", keys=[11 11 101 1], columns=[(\"UID \" 8 0 \"0\" false)]) -> 1001");
    EXPECT_NE(AttachSurfAttr(*locator.app, seg, InitSurfAttr()), 0);
    // The search includes the type's name, so the identifier type created above is not counted.
    types = Calls("attrmgr.createType(\"Атрибуты поверхности\"");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_NE(types[0].find("library=\"111\", keys=[1 10 100 0], columns=[(\"номер\" 3 0 \"0\" false), "
                            "(\"тип\" 8 0 \"\" false), (\"направление\" 3 0 \"0\" false), "),
              std::string::npos);
    EXPECT_NE(types[0].find("(\"Param3\" 6 0 \"0\" false), (\"UID\" 8 0 \"\" false)])"), std::string::npos);
    // Columns and values are matched by position, so a column added to a type needs a value at the
    // same place in its row. These four counts catch a change made on one side only.
    EXPECT_EQ(SurfAttrType().columns.size(), 17u);
    EXPECT_EQ(DimAttrType().columns.size(), 13u);
    EXPECT_EQ(FillSurfAttrValues(InitSurfAttr()).size(), 17u);
    EXPECT_EQ(FillDimAttrValues(InitDimAttr()).size(), 13u);
}

// ---------------------------------------------------------------------------------------------
// The journal server as a judge

TEST_F(Drawing, ServerRefusesARowThatDoesNotFitItsType)
{
    cad::Ref seg = doc->segment(0, 0, 10, 0, 1);
    auto mgr = locator.app->attrManager();
    double type = CreateUidAttrType(*locator.app);
    cad::AttrParams attr;
    attr.keys = UidAttrType().keys;
    attr.library = "1111";
    // Apart from this value the row equals the one accepted below, so the refusal can only come
    // from its kind.
    attr.values.values = {5};  // an integer where the column is text
    EXPECT_EQ(mgr->create(seg, attr, type), 0);
    attr.values.values = {std::string("X")};
    EXPECT_NE(mgr->create(seg, attr, type), 0);
    EXPECT_EQ(mgr->create(seg, attr, 0), 0);  // no such type
    // Type numbers that are no index at all are refused before they become one.
    EXPECT_EQ(mgr->create(seg, attr, std::nan("")), 0);
    // Converting a double outside the integer's range is undefined in C++, so the range has to be
    // checked on the double itself.
    EXPECT_EQ(mgr->create(seg, attr, -1e300), 0);
    EXPECT_EQ(mgr->create(seg, attr, 1e300), 0);
}

TEST_F(Drawing, ServerOpensOnlyDrawingsItCanRead)
{
    const std::string path = folder + "/bad.FRW";
    // The first line is a valid object; the unknown word on the second makes the whole open fail,
    // and the journal names that line.
    writeFileBytes(path, "segment 0 0 10 0 1\nblock 1 2\n");
    auto other = locator.app->newDocument2D();
    EXPECT_FALSE(other->open(path, false));
    EXPECT_FALSE(other->open(folder + "/none.FRW", false));
    auto lines = Calls(".open(");
    // SetUp creates its drawing and opens none, so these two lines are the test's own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("-> false  # line 2: unknown object block"), std::string::npos);
    EXPECT_NE(lines[1].find("-> false  # no such file"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Read-back and body of revolution

const char* kExisting =
    "# a drawing made before\n"
    "segment 0 0 100 0 3\n"
    "attr 1 10 100 0 111 | 4 | ОСЬ | 1 | 0 | | | | | | | | 0 | 2 | 0 | 0 | 0 | U4\n"
    "segment 0 0 0 20 1\n"
    "attr 1 10 100 0 111 | 1 | ЛВ | 0 | 0 | | | | | | | | 0 | 1 | 0 | 0 | 0 | U1\n"
    "segment 0 20 60 20 1\n"
    "attr 1 10 100 0 111 | 2 | ВАЛ | 1 | 0 | | | | | | | 0\n"  // a row of 12 values
    "segment 5 5 6 6 1\n"                                      // no attribute
    "curve 60 20 60 0\n"
    "attr 1 10 100 0 111 | 3 | ПР | 0 | 0 | | | | | | | | 0 | 1 | 0 | 0 | 0 |\n"
    "view 0\n"
    "view\n"
    "contour\n"
    "segment 0 0 0 20 1\n"
    "arc 60 10 10 90 0 0 0 -1 1\n"
    "segment 0 20 50 20 1\n"
    "end\n";

TEST_F(Drawing, ContourReadBackFromAnExistingDrawing)
{
    const std::string path = folder + "/old_0010.FRW";
    writeFileBytes(path, kExisting);
    auto old = locator.app->newDocument2D();
    ASSERT_TRUE(old->open(path, false));
    // With this mode DrawContour reads the drawing and needs no contour file; none is written
    // here, and no message may appear.
    bridge.m_fileMode = 1;
    bridge.DrawContour(*old);
    // The three attributed segments come first, then the curve. The bare segment at (5, 5) is left
    // out, and 0 is the row of 12 values, which cannot be read.
    ASSERT_EQ(Ids(), (std::vector<int>{4, 1, 0, 3}));
    EXPECT_EQ(bridge.m_ctr[0].stype, 4);
    EXPECT_EQ(bridge.m_ctr[0].sContour_ID, 2);
    EXPECT_EQ(bridge.m_ctr[1].stype, 1);
    // The short row keeps nothing of the object before: a fresh record.
    EXPECT_EQ(bridge.m_ctr[2].stype, 0);
    // Only the attribute of this record is empty; its coordinates still come from the segment.
    EXPECT_EQ(bridge.m_ctr[2].x2, 60);
    EXPECT_EQ(bridge.m_ctr[3].x1, 60);  // the curve's start point
    // These come from the contour in the second view; the first view holds none.
    ASSERT_EQ(bridge.m_build3D.size(), 3u);
    EXPECT_EQ(bridge.m_build3D[1].kind, 3);
    // The arc line holds seven values, of which index 2 is the third, 10. The eighth number, -1,
    // is the direction.
    EXPECT_EQ(bridge.m_build3D[1].arc[2], 10);
    EXPECT_EQ(bridge.m_build3D[1].arcDirection, -1);
    EXPECT_TRUE(messages.shown.empty());
    // Nothing is drawn into an existing drawing.
    EXPECT_TRUE(Calls(".segment(").empty());
}

TEST_F(Drawing, ContentWithAnotherKindGivesNoItems)
{
    const std::string path = folder + "/old_0010.FRW";
    writeFileBytes(path, "view\ncontour\nsegment 0 0 0 20 1\nother 45\nsegment 0 20 50 20 1\nend\n");
    auto old = locator.app->newDocument2D();
    ASSERT_TRUE(old->open(path, false));
    // The segment before the unknown object had already been collected and must be dropped too.
    EXPECT_EQ(bridge.ReadContour3DFromDrawing(*old), 0);
}

TEST_F(Drawing, BodyOfRevolutionAboutTheFirstSequence)
{
    bridge.m_fileMode = 1;
    // Only the first sequence is used: "-4" leads to the axis record 4, and "7,1" is ignored.
    bridge.m_contourSeqs = {"-4,1,2", "7,1"};
    bridge.m_ctr = {Rec(4, 4, 0, 0, 100, 0)};
    // One item of each drawable kind, 1 for a segment and 3 for an arc; the arc's end points stay
    // at zero because its geometry is in the array.
    bridge.m_build3D = {ForBuild3D{1, 0, 0, 0, 20, {}, 0}, ForBuild3D{3, 0, 0, 0, 0, {60, 10, 10, 90, 0, 0, 0}, -1}};
    bridge.m_drawingFile = folder + "/p_0010.FRW";
    bridge.BuildPart3D();
    EXPECT_EQ(bridge.m_partFile, folder + "/p_0010.m3d");
    std::vector<std::string> expected{
        "sketch#3.segment(0, 0, 0, 20, 1)",
        "sketch#3.arc(60, 10, 10, 90, 0, 0, 0, -1, 1)",
        "sketch#3.segment(0, 0, 100, 0, 3)",
        "def#1.endEdit()",
        "def#2.thinWall(false, 2, 1, 1)  # params third=false fourth=2",
        "def#2.side(true, 180)",
        "def#2.side(false, 180)",
        "def#2.setSketch(entity#1)",
        "entity#3.create() -> true",
    };
    // Keeps the calls that shape the sketch and the rotation, and leaves out those that only fetch
    // objects.
    std::vector<std::string> got;
    for (const char* what : {"sketch#", "def#", "entity#3.create"})
        for (auto& l : Calls(what))
            if (l.find(".segment(") != std::string::npos || l.find(".arc(") != std::string::npos ||
                l.find("endEdit") != std::string::npos ||
                (l.find("def#2.") == 0 && l.find("thinWallParams") == std::string::npos) ||
                l.find("entity#3.create") == 0)
                got.push_back(l);
    // Both lists are sorted, so the test checks which calls were made and how often, but not their
    // order.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(Calls("doc3d#1.setProperties(\"" + bridge.m_partFile + "\", \"3D\", \"\")").empty());
}

struct NoBodyCase {
    const char* name;
    std::vector<std::string> seqs;
    int stype;
};

class NoBody : public Drawing, public ::testing::WithParamInterface<NoBodyCase> {};

// All four cases must stop before a 3-D document is even asked for, so nothing is left open in the
// CAD system.
TEST_P(NoBody, WithoutAnAxis)
{
    bridge.m_contourSeqs = GetParam().seqs;
    bridge.m_ctr = {Rec(4, GetParam().stype, 0, 0, 100, 0)};
    bridge.m_drawingFile = folder + "/p_0010.FRW";
    bridge.BuildPart3D();
    EXPECT_TRUE(Calls("newDocument3D").empty());
}

// Each row breaks one condition: no sequence at all; no comma after the axis number; surface 5
// asked for where only 4 exists; surface 4 found, but with type 7 and not the axis type 4.
INSTANTIATE_TEST_SUITE_P(Rows, NoBody,
                         ::testing::Values(NoBodyCase{"no_sequence", {}, 4}, NoBodyCase{"no_comma", {"-4"}, 4},
                                           NoBodyCase{"no_record", {"-5,1"}, 4},
                                           NoBodyCase{"not_an_axis", {"-4,1"}, 7}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Drawing, PartFileWithoutDotAndPartAlreadyOpen)
{
    // The positive 4 finds the same axis as -4 would.
    bridge.m_contourSeqs = {"4,1"};
    bridge.m_ctr = {Rec(4, 4, 0, 0, 100, 0)};
    bridge.m_drawingFile = "drawing";
    bridge.BuildPart3D();
    EXPECT_EQ(bridge.m_partFile, ".m3d");
    // The part made just now is open in the CAD system: a second build makes nothing.
    size_t before = Calls(".create(false, true)").size();
    bridge.BuildPart3D();
    // The second build finds ".m3d" among the open parts and returns before the create call.
    EXPECT_EQ(Calls(".create(false, true)").size(), before);
    // A part already open is passed over in silence; the message to close the file belongs to a
    // refused create.
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
