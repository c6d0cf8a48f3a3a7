// board/tests/contour_reader_test.cpp: the contour-file reader on files the core writes, on
// hand-made bytes, and on the file it rewrites itself.
#include <map>

#include "board/tests/plato_fixture.h"
#include "core/sketches/contour_files.h"
#include "model/tvl_const.h"

namespace {

using boardtest::RecordingMessages;
using boardtest::TempDir;
using tvl::TKTM_EDIT_MODE;
using tvl::TNvxPlatoModel;

// Builds contour files as strings, writes them into a temporary directory, loads them through the
// plato model and checks the lines, surface lists, extents and messages that result. Whole files
// come from the core's own formatting functions, so reader and writer are held to one format; the
// refused files mix in lines typed by hand. Settings and ports steer a load and have to be set
// before it. With the coordinate lock off, coordinates come from a lookup port, and the last test
// feeds the file that such a load rewrites to a second model.
constexpr auto kRW = TKTM_EDIT_MODE::ktm_Opers_ReadWrite;

// The fields stand in the argument order of core::ctr_segment_line, so a braced row reads like a
// line of the file.
struct Seg {
    int sid, dir, contour, type, attr, owner, ext;
    float x1, y1, x2, y2;
};

/// A contour file in the core's own form, as the core's writer produces it.
std::string coreFile(float maxx, float maxy, const std::vector<std::pair<int, std::vector<Seg>>>& blocks)
{
    std::string s;
    for (const auto& [oper, segs] : blocks) {
        // The count in the header is taken from the segments, so this helper cannot make a file
        // whose count is wrong; the refused cases use header() for that.
        s += core::ctr_header_line(maxx, maxy, oper, int(segs.size())) + "\r\n";
        for (const auto& g : segs)
            s += core::ctr_segment_line(g.sid, g.dir, g.contour, g.type, g.attr, g.owner, g.ext, g.x1, g.y1, g.x2,
                                        g.y2) +
                 "\r\n";
    }
    return s;
}

/// A turned part: axis 1, left face 2, machined shaft 3, right face 4, a surface 9 on no contour;
/// operation 10 holds the axis, shaft and an extension segment of face 2.
std::string partFile()
{
    return coreFile(100.0f, 40.0f,
                    {{-1000,
                      {{1, 1, 1, 4, 1, 0, 0, 0, 0, 100, 0},
                       {2, 0, 1, 1, 1, 0, 1, 0, 0.05f, 0, 20},
                       {3, 1, 1, 7, 1 + 8 + 16, 0, 0, 0, 20, 100, 20},
                       {4, 0, 1, 6, 1, 0, 0, 100, 20, 100, 0},
                       {9, 0, -11111, 1, 1, 0, 0, -11111, -11111, -11111, -11111}}},
                     {10,
                      {{1, 1, 1, 4, 1, 0, 0, 0, 0, 100, 0},
                       {3, 1, 1, 7, 1, 0, 0, 0, 20.5f, 100, 20.5f},
                       {2, 0, 1, 1, 2, 0, 0, 0, 20.5f, 0, 30}}}});
}

struct Loaded {
    TempDir dir;
    RecordingMessages messages;
    TNvxPlatoModel model;
    tvl::TPlatoLoadSettings settings;
    tvl::TPlatoPorts ports;
    int result = 0;
    // The port points at this object's own recorder, so a copy of a Loaded would still report into
    // the original.
    Loaded() { ports.messages = &messages; }
    int load(const std::string& bytes, bool check = true)
    {
        settings.contourFile = dir.write("TIRVELO.CTR", bytes);
        // The result is the number of lines read, 0 for a refused or missing file, and -1 when the
        // table coordinates cannot be worked out.
        return result = model.LoadSurfaceseAndContourListFromCTRorLTRFile(check, kRW, settings, ports);
    }
};

TEST(ContourReader, ReadsTheFileTheCoreWrites)
{
    Loaded l;
    ASSERT_EQ(l.load(partFile()), 8);
    const auto& d = l.model.SurfAndCTRdef;
    EXPECT_EQ(d.OperationsUnicList, (std::vector<int>{-1000, 10}));
    // Surfaces are listed once, although 1, 2 and 3 come again in operation 10.
    EXPECT_EQ(d.MainDETALUnicSurfList, (std::vector<int>{1, 2, 3, 4}));  // 9 lies on no contour
    ASSERT_EQ(d.MainDETALUnicCTRlistSize(), 1);
    EXPECT_EQ(d.MainDETALUnicCTRlist[0].ctrID, 1);
    EXPECT_FLOAT_EQ(float(d.line(2).y1), 0.05f);  // written by the core in exponent form
    EXPECT_EQ(d.line(7).operationID, 10);
    EXPECT_EQ(l.model.MAIN_DETAIL_AXE_OR_FLAT_SURF, 1);
    EXPECT_TRUE(l.model.mainAXEisHorizontal);
    // Lock mode: extents start at 0 and at the header's maxima.
    EXPECT_EQ(d.MINpointX, 0);
    EXPECT_EQ(d.MINpointY, 0);
    EXPECT_EQ(d.MAXpointX, 100);
    EXPECT_EQ(d.MAXpointY, 40);
    EXPECT_FLOAT_EQ(l.model.MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs, 1.0f);
    EXPECT_TRUE(l.messages.all.empty());
}

TEST(ContourReader, LookupsCompareAbsoluteOperations)
{
    Loaded l;
    ASSERT_GT(l.load(partFile()), 0);
    int a, b;
    // The sign of the operation is ignored: -10 finds operation 10 and 1000 finds -1000. The
    // result is the first line of the range and b the last, here 6 and 8.
    EXPECT_EQ(tvl::getAllLinesViaOperationsLimits(l.model.SurfAndCTRdef, -10, a, b), 6);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(tvl::getAllLinesViaOperationsLimits(l.model.SurfAndCTRdef, 1000, a, b), 1);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(tvl::getAllCTRLinesViaOperationsLimits(l.model.SurfAndCTRdef, -1000, -11111, a, b), 5);
    EXPECT_EQ(tvl::getAllLinesViaOperationsLimits(l.model.SurfAndCTRdef, 20, a, b), 0);
    // Zero means no such operation, which works because lines are counted from 1.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(l.model.GetSurfIndexFromDimOperSet(3, 10), 7);
    EXPECT_EQ(l.model.GetSurfIndexFromDimOperSet(2, 10), -65535);  // only its extension segment
    EXPECT_EQ(l.model.GetSurfIndexFromDimOperSet(3, 20), -65535);
}

TEST(ContourReader, HiddenSurfaceKeepsOnlyTheHiddenBit)
{
    Loaded l;
    // Answers for surface 3 of the part only. Its attribute 25 is replaced by 16384 as a whole,
    // while the same surface in operation 10, for which the port gives 0, keeps its 1.
    l.ports.boardVisibility = [](int sid, int oper) { return sid == 3 && oper == -1000 ? 16384 : 0; };
    ASSERT_GT(l.load(partFile()), 0);
    EXPECT_EQ(l.model.SurfAndCTRdef.line(3).sAttr, 16384);
    EXPECT_EQ(l.model.SurfAndCTRdef.line(7).sAttr, 1);
}

TEST(ContourReader, OddConeSidesAreReportedAndReadingGoesOn)
{
    Loaded l;
    // Three surfaces carry 257 = 256 + 1 and all three land in the list of cone sides. An odd
    // number of them gives one message, yet all four lines are loaded.
    const std::string f = coreFile(50, 20,
                                   {{-1000,
                                     {{1, 1, 1, 4, 1, 0, 0, 0, 0, 50, 0},
                                      {2, 0, 1, 1, 257, 0, 0, 0, 0, 5, 10},
                                      {3, 0, 1, 7, 257, 0, 0, 5, 10, 10, 20},
                                      {4, 0, 1, 6, 257, 0, 0, 10, 20, 50, 0}}}});
    ASSERT_EQ(l.load(f), 4);
    EXPECT_EQ(l.model.SurfAndCTRdef.CONESIDEsurfList, (std::vector<int>{2, 3, 4}));
    ASSERT_EQ(l.messages.all.size(), 1u);
    EXPECT_EQ(l.messages.all[0].text, "Неверная последовательность поверхностей конуса:3");
}

TEST(ContourReader, FirstSurfaceNotAnAxisOfABodyOfRotationWarns)
{
    Loaded l;
    const std::string f = coreFile(50, 20, {{-1000, {{2, 0, 1, 1, 1, 0, 0, 0, 0, 0, 20}}}});
    ASSERT_EQ(l.load(f), 1);
    ASSERT_EQ(l.messages.all.size(), 1u);
    EXPECT_EQ(l.messages.all[0].text, tvl::platotext::noMainAxe);
    Loaded chain;
    // The same file loads without the warning when the last calculation mode is 7.
    chain.settings.lastCalcMode = 7;
    ASSERT_EQ(chain.load(f), 1);
    EXPECT_TRUE(chain.messages.all.empty());
}

// --- refused files -------------------------------------------------------------------------------
struct BadCase {
    const char* name;
    std::string bytes;
};

// Takes the count as given, so it can disagree with the lines that follow.
std::string header(int oper, int n) { return core::ctr_header_line(10, 10, oper, n) + "\r\n"; }
std::string seg(int sid, int contour)
{
    // Surface 1 gets type 4, the axis, so that no warning about a missing axis adds to the
    // messages the callers count.
    return core::ctr_segment_line(sid, 1, contour, sid == 1 ? 4 : 7, 1, 0, 0, 0, 1, 2, 3) + "\r\n";
}

// Each row has one fault. The last one shows that six contours are too many; the blank line is
// refused because another block follows it.
const BadCase kBad[] = {
    {"field_not_a_number", header(-1000, 1) + "      1      1      1      4      1      0      x  0.0 0.0 1.0 1.0\r\n"},
    {"integer_field_holds_a_real", header(-1000, 1) + "  1.5  1  1  4  1  0  0  0.0 0.0 1.0 1.0\r\n"},
    {"short_segment_line", header(-1000, 1) + "  1  1  1  4  1  0  0  0.0 0.0 1.0\r\n"},
    {"fewer_lines_than_the_header_counts", header(-1000, 2) + seg(1, 1)},
    {"header_not_numbers", "abc def\r\n"},
    {"negative_count", header(-1000, -1)},
    {"blank_line_inside", header(-1000, 1) + seg(1, 1) + "\r\n" + header(10, 1) + seg(1, 1)},
    {"sixth_contour", header(-1000, 6) + seg(1, 1) + seg(2, 2) + seg(3, 3) + seg(4, 4) + seg(5, 5) + seg(6, 6)},
};

class RefusedFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusedFile, GivesZeroWithTheInputWarning)
{
    Loaded l;
    // Nothing of the file is counted, even where the lines before the fault were good, and the
    // engineer gets one general warning whatever the fault.
    EXPECT_EQ(l.load(GetParam().bytes), 0);
    ASSERT_EQ(l.messages.all.size(), 1u);
    EXPECT_EQ(l.messages.all[0].caption, "«A'TIRVELO-Норлит ВХ»");
    EXPECT_EQ(l.messages.all[0].text, tvl::platotext::inputWarning);
}

INSTANTIATE_TEST_SUITE_P(ContourReader, RefusedFile, ::testing::ValuesIn(kBad),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ContourReader, TrailingBlankLinesAreNoBlock)
{
    Loaded l;
    EXPECT_EQ(l.load(header(-1000, 1) + seg(1, 1) + "\r\n  \r\n"), 1);
    EXPECT_TRUE(l.messages.all.empty());
}

TEST(ContourReader, MissingFileLeavesThePreviousDefinition)
{
    Loaded l;
    ASSERT_EQ(l.load(partFile()), 8);
    l.settings.contourFile = l.dir.path / "NONE.CTR";
    // Returns 0 like a refused file but gives no message and keeps the eight lines of the first
    // load, so only the result tells a caller that the model is old.
    EXPECT_EQ(l.model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, kRW, l.settings, l.ports), 0);
    EXPECT_EQ(l.model.SurfAndCTRdef.AllLinesViaOperationsSize(), 8);
    EXPECT_TRUE(l.messages.all.empty());
}

// --- table coordinates and the rewritten file
// -----------------------------------------------------
std::map<int, std::pair<tvl::TPointF, tvl::TPointF>> surfaceTable()
{
    // The whole part sits 10 to the right and 5 up, so the shift to the origin shows in the
    // numbers.
    return {{1, {{10, 5}, {110, 5}}},
            {2, {{10, 5}, {10, 25}}},
            {3, {{10, 25}, {110, 25}}},
            {4, {{110, 25}, {110, 5}}},
            {9, {{50, 5}, {50, 15}}}};
}

void useTable(Loaded& l)
{
    // Static, so the lambda can use it without a capture and stays valid after this function
    // returns, also when another Loaded takes a copy of the port.
    static const auto table = surfaceTable();
    l.settings.useProjectXYcoordLock = false;
    l.ports.surfCoord = [](int id, tvl::TPointF& p1, tvl::TPointF& p2) {
        const auto it = table.find(id);
        if (it == table.end()) return false;
        p1 = it->second.first;
        p2 = it->second.second;
        return true;
    };
}

/// Surface 2 is an extension segment in operation 10 whose axis is found through its real
/// surface's extension-axis line (1).
std::string tableFile()
{
    return coreFile(100.0f, 40.0f,
                    {{-1000,
                      {{1, 1, 1, 4, 1, 0, 0, 0, 0, 100, 0},
                       {2, 0, 1, 1, 1, 0, 1, 0, 0, 0, 20},
                       {3, 1, 1, 7, 1 + 8 + 16, 0, 0, 0, 20, 100, 20},
                       {4, 0, 1, 6, 1, 0, 0, 100, 20, 100, 0}}},
                     {10, {{1, 1, 1, 4, 1, 0, 0, 0, 0, 100, 0}, {2, 0, 1, 1, 2, 0, 0, 0, 0, 0, 0}}}});
}

TEST(ContourReader, TableCoordinatesShiftToTheOriginAndExtendToTheAxis)
{
    Loaded l;
    useTable(l);
    ASSERT_EQ(l.load(tableFile()), 6);
    const auto& d = l.model.SurfAndCTRdef;
    // The smallest point of the table, (10, 5), becomes the origin: the shaft from (10, 25) to
    // (110, 25) ends up from (0, 20) to (100, 20).
    EXPECT_EQ(d.line(3).x1, 0);
    EXPECT_EQ(d.line(3).y1, 20);
    EXPECT_EQ(d.line(3).x2, 100);
    // The extension line runs from the face end nearer to the axis to the axis crossing.
    EXPECT_EQ(d.line(6).x1, 0);
    EXPECT_EQ(d.line(6).y1, 0);
    EXPECT_EQ(d.line(6).x2, 0);
    EXPECT_EQ(d.line(6).y2, 0);
    EXPECT_EQ(d.MINpointX, 0);
    EXPECT_EQ(d.MAXpointX, 100);
    EXPECT_EQ(d.MAXpointY, 20);
    // The other direction gives 100 of 100, which is 1, and the smaller of the two is kept.
    EXPECT_FLOAT_EQ(l.model.MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs, 0.5f);  // 20 of a 40 header
}

TEST(ContourReader, SurfaceMissingFromTheTableStopsTheLoad)
{
    Loaded l;
    useTable(l);
    const std::string f =
        coreFile(10, 10, {{-1000, {{1, 1, 1, 4, 1, 0, 0, 0, 0, 100, 0}, {77, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1}}}});
    EXPECT_EQ(l.load(f), -1);
    // The message naming the surface comes just before the general one at the end. Others may come
    // earlier, so both are counted from the back.
    ASSERT_GE(l.messages.all.size(), 2u);
    EXPECT_EQ(l.messages.all[l.messages.all.size() - 2].text, "Ошибка обработки координат для поверхности: 77");
    EXPECT_EQ(l.messages.all.back().text, tvl::platotext::preprocModel);
}

TEST(ContourReader, TwinSurfaceInTheModelStopsTheLoad)
{
    Loaded l;
    useTable(l);
    // 203 is the twin number of surface 3. The table knows 3, but a twin in the model still stops
    // the load.
    const std::string f =
        coreFile(10, 10, {{-1000, {{1, 1, 1, 4, 1, 0, 0, 0, 0, 100, 0}, {203, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1}}}});
    EXPECT_EQ(l.load(f), -1);
    bool seen = false;
    for (const auto& m : l.messages.all) seen = seen || m.text == tvl::platotext::preprocTwin + "203";
    EXPECT_TRUE(seen);
}

TEST(ContourReader, RewrittenFileHasTheFixedWidthsAndReadsBackTheSame)
{
    Loaded l;
    useTable(l);
    // This load writes its result back over the file, which is why the file is read again after
    // it.
    ASSERT_EQ(l.load(tableFile(), false), 6);
    const std::string once = l.dir.read("TIRVELO.CTR");
    // Byte for byte the main program's fixed-width lines.
    const std::string first = once.substr(0, once.find("\r\n"));
    // The header takes the extents found from the table: the 40 of the input has become 20.
    EXPECT_EQ(first, "  100.00            20.00           -1000      4");
    EXPECT_EQ(first, core::ctr_header_line_fixed(100, 20, -1000, 4));
    EXPECT_NE(once.find(core::ctr_segment_line_fixed(3, 1, 1, 7, 25, 0, 0, 0, 20, 100, 20) + "\r\n"),
              std::string::npos);

    // Has a directory of its own, so what it reads back below was written by its own load and not
    // by the first.
    Loaded again;
    again.settings.useProjectXYcoordLock = false;
    again.ports.surfCoord = l.ports.surfCoord;
    const auto before = l.model.SurfAndCTRdef.AllLinesViaOperations;
    ASSERT_EQ(again.load(once, false), 6);
    // Rewriting a rewritten file changes nothing, so repeated loads do not drift.
    EXPECT_EQ(again.dir.read("TIRVELO.CTR"), once);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(again.model.SurfAndCTRdef.AllLinesViaOperations[std::size_t(i)].x2, before[std::size_t(i)].x2);
}

}  // namespace
