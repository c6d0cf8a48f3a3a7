// board/tests/dimension_reader_test.cpp: the dimension-file reader on lines in the core's form.
#include "board/tests/plato_fixture.h"
#include "servicebase/tvl_codepage.h"

namespace {

using boardtest::RecordingMessages;
using boardtest::TempDir;

/// One line as the core writes it (keys in its order, text values quoted).
std::string dimLine(int nop, const std::string& name, int type, int nr, int kr, int dir, const std::string& nom,
                    const std::string& metrix, const std::string& extra = "")
{
    // An empty metric leaves both metric keys out of the line, which is not the same as writing
    // -11111. Otherwise both keys get the same number, so a test can tell the scaled metric from
    // the absolute one. The row number is fixed at 7.
    return "((\"NOP\" . " + std::to_string(nop) + ")(\"DNAME\" . \"" + name + "\")(\"DTYPE\" . " +
           std::to_string(type) + ")(\"NR\" . " + std::to_string(nr) + ")(\"KR\" . " + std::to_string(kr) +
           ")(\"DIR\" . " + std::to_string(dir) + ")(\"NOM\" . \"" + nom +
           "\")(\"BO\" . \"+0.1\")(\"HO\" . \"\")(\"IT\" . \"12\")(\"SEQNO\" . 4)(\"ZMIN\" . "
           "\"0.3\")" +
           (metrix.empty() ? std::string() : "(\"METRIX\" .   " + metrix + ")(\"ABSMETRIX\" .   " + metrix + ")") +
           extra + "(\"DWGNAME\" . \"A'TIRVELO-Q\")(\"IDTTRRAW\" . 7))";
}

struct DimLoad {
    TempDir dir;
    RecordingMessages messages;
    tvl::TNvxPlatoModel model;
    tvl::TPlatoLoadSettings settings;
    tvl::TPlatoPorts ports;
    // The port points at this object's own recorder, so a DimLoad must not be copied. The model
    // lives on between loads, which lets a test set its scale first or load twice.
    DimLoad() { ports.messages = &messages; }
    int load(const std::string& bytes)
    {
        settings.dimensionFile = dir.write("TIRVELO.DIM", bytes);
        // Gives the number of dimensions kept, which can be lower than the number of lines in the
        // file.
        return model.LoadDimensionsFromFileDIM(settings, ports);
    }
    // Counts from 0 and in file order, over the kept dimensions only.
    const tvl::TDimensionSet& at(int i) const { return model.arrDimensionSet.DIMs.at(std::size_t(i)); }
};

TEST(DimensionReader, ReadsEveryFieldOfTheCoresLine)
{
    DimLoad l;
    // A contour load sets this scale, so the contour has to be read before its dimensions. Here it
    // is set by hand.
    l.model.MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs = 0.5f;
    // The text position is looked up by operation and by the row number from IDTTRRAW, which
    // dimLine writes as 7.
    l.ports.dimTextPos = [](int oper, int row, float& tx, float& ty) {
        if (oper != -1000 || row != 7) return false;
        tx = 1.5f;
        ty = -2.0f;
        return true;
    };
    // The name in code page 866, as the core writes it.
    const std::string line = dimLine(-1000, tvl::UTF8ToCP866("Б1"), 3, 2, 4, 0, "1 00.5", "12.0",
                                     "(\"DIMPREFIXED\" . 0)(\"GARANTGAUSS\" . 1)");
    ASSERT_EQ(l.load(line + "\r\n"), 1);
    const auto& d = l.at(0);
    EXPECT_EQ(d.iNOP, -1000);
    EXPECT_EQ(d.sDNAME, "Б1");
    EXPECT_EQ(d.iDTYPE, 3);
    EXPECT_EQ(d.iNR, 2);
    EXPECT_EQ(d.iKR, 4);
    EXPECT_EQ(d.iDIR, 0);
    EXPECT_EQ(d.sNOM, "100.5");  // blanks removed
    EXPECT_EQ(d.sBO, "+0.1");
    EXPECT_EQ(d.sHO, "");
    EXPECT_EQ(d.sIT, "12");
    EXPECT_EQ(d.iSEQNO, 4);
    EXPECT_EQ(d.sZMIN, "0.3");
    EXPECT_FLOAT_EQ(d.rMETRIX, 6.0f);  // scaled by the contour's coefficient
    EXPECT_FLOAT_EQ(d.rABSMETRIX, 12.0f);
    EXPECT_EQ(d.sDWGNAME, "A'TIRVELO-Q");
    EXPECT_EQ(d.iIDTTRRAW, 7);
    EXPECT_EQ(d.iGARANTGAUSS, 1);
    // The line has no GARANTMINMAX key, and an integer whose key is missing reads as -10000.
    EXPECT_EQ(d.iGARANTMINMAX, -10000);
    EXPECT_FLOAT_EQ(d.rDimTx, 1.5f);
    EXPECT_FLOAT_EQ(d.rDimTy, -2.0f);
}

TEST(DimensionReader, EmptyLineEndsTheFile)
{
    DimLoad l;
    // The good line after the empty one is not read and gives no error. The contour reader differs
    // here: it refuses a file with an empty line between two blocks.
    EXPECT_EQ(l.load(dimLine(-1000, "L1", 3, 2, 4, 0, "10", "5.0") + "\r\n\r\n" +
                     dimLine(-1000, "L2", 3, 2, 3, 0, "10", "5.0") + "\r\n"),
              1);
}

TEST(DimensionReader, DroppedRecords)
{
    DimLoad l;
    // B2 and B3 differ only in their names. Whether a runout is kept depends on the lines before
    // it, so the order of the lines in the file matters.
    const std::string f = dimLine(-1000, "L*1", 3, 2, 4, 0, "10", "5.0") + "\r\n" +   // commented
                          dimLine(-1000, "B1", 7, 2, 4, 0, "0.1", "5.0") + "\r\n" +   // runout of the part
                          dimLine(10, "B2", 7, 2, 4, 0, "0.1", "5.0") + "\r\n" +      // runout, part before
                          dimLine(10, "A1", 3, 2, 4, 0, "10", "-11111.0") + "\r\n" +  // no metric: PrevNOP 10
                          dimLine(10, "B3", 7, 2, 4, 0, "0.1", "5.0") + "\r\n";       // runout kept now
    ASSERT_EQ(l.load(f), 2);
    EXPECT_EQ(l.at(0).sDNAME, "A1");
    EXPECT_EQ(l.at(1).sDNAME, "B3");
}

TEST(DimensionReader, MissingMetricKeyCountsAsSetAndIsScaled)
{
    DimLoad l;
    l.model.MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs = 2.0f;
    ASSERT_EQ(l.load(dimLine(-1000, "L1", 3, 2, 4, 0, "10", "") + "\r\n"), 1);
    // A missing key reads as -10000, while only -11111 means that no metric is set. The value
    // therefore passes as a metric and is multiplied: -10000 * 2 = -20000.
    EXPECT_FLOAT_EQ(l.at(0).rMETRIX, -20000.0f);
}

TEST(DimensionReader, FixedMetricIsNotScaled)
{
    DimLoad l;
    l.model.MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs = 2.0f;
    ASSERT_EQ(l.load(dimLine(-1000, "L1", 3, 2, 4, 0, "10", "7.0", "(\"DIMPREFIXED\" . 1)") + "\r\n"), 1);
    // With the scale of 2 an ordinary metric would have become 14.
    EXPECT_FLOAT_EQ(l.at(0).rMETRIX, 7.0f);
}

TEST(DimensionReader, MetricsAreCopiedBetweenTheSameSurfacesThenMadeUp)
{
    DimLoad l;
    // A1 has no metric but joins surfaces 9 and 5, the pair of L1 the other way round, and so
    // takes its 4.0. The rest find no such partner and get made-up offsets, -3 and then -5 in
    // direction 0. A4 lies in direction 1, whose offsets start again at -3.
    const std::string f = dimLine(-1000, "L1", 3, 5, 9, 0, "10", "4.0") + "\r\n" +
                          dimLine(10, "A1", 3, 9, 5, 0, "10", "-11111.0") + "\r\n" +
                          dimLine(10, "A2", 3, 2, 9, 0, "20", "-11111.0") + "\r\n" +
                          dimLine(10, "A3", 3, 2, 7, 0, "30", "-11111.0") + "\r\n" +
                          dimLine(10, "A4", 3, 2, 8, 1, "30", "-11111.0") + "\r\n";
    ASSERT_EQ(l.load(f), 5);
    EXPECT_FLOAT_EQ(l.at(1).rMETRIX, 4.0f);
    EXPECT_FLOAT_EQ(l.at(2).rMETRIX, -3.0f);
    EXPECT_FLOAT_EQ(l.at(3).rMETRIX, -5.0f);
    EXPECT_FLOAT_EQ(l.at(4).rMETRIX, -3.0f);  // its own direction's offsets
}

TEST(DimensionReader, CalibrationFromThePartsNominals)
{
    DimLoad l;
    // The nominals of the part range so widely that the step becomes -1. The three dimensions then
    // get -2, -3 and -4, closer together than the -3 and -5 made up in the test before.
    const std::string f = dimLine(-1000, "L1", 3, 2, 4, 0, "0.00005", "-11111.0") + "\r\n" +
                          dimLine(-1000, "L2", 3, 2, 5, 0, "50", "-11111.0") + "\r\n" +
                          dimLine(10, "A1", 3, 2, 6, 0, "10", "-11111.0") + "\r\n";
    ASSERT_EQ(l.load(f), 3);
    EXPECT_FLOAT_EQ(l.model.deltametrixSTEP, -1.0f);  // 50 / 0.1 > 100
    EXPECT_FLOAT_EQ(l.at(0).rMETRIX, -2.0f);
    EXPECT_FLOAT_EQ(l.at(1).rMETRIX, -3.0f);
    EXPECT_FLOAT_EQ(l.at(2).rMETRIX, -4.0f);
}

TEST(DimensionReader, MissingDirectionKeepsNoMetric)
{
    DimLoad l;
    std::string line = dimLine(10, "A1", 3, 2, 6, 0, "10", "-11111.0");
    // The key with its brackets is 11 characters long. Were the text not found, replace would
    // throw and the test would fail here.
    line.replace(line.find("(\"DIR\" . 0)"), 11, "");
    ASSERT_EQ(l.load(line + "\r\n"), 1);
    EXPECT_EQ(l.at(0).iDIR, -10000);
    // Made-up offsets are counted for each direction, so a dimension without one is left with its
    // metric not set.
    EXPECT_FLOAT_EQ(l.at(0).rMETRIX, -11111.0f);
}

// The sketch shows directions 0 and 1 only: the reader names every other direction once, in
// words for the engineer, and shows nothing itself (the board refuses the sketch with that text).
struct DirCase {
    const char* name;
    std::vector<int> dirs;        ///< the directions of the file's dimensions
    std::vector<int> undrawable;  ///< what the reader names
};

// A direction that occurs several times is named once, and the list is sorted: 3, 0, 2, 3, 1 gives
// 2 and 3.
const DirCase kDirCases[] = {
    {"axis_and_across_are_drawn", {0, 1, 1, 0}, {}},
    {"one_based_directions_of_a_turned_part", {1, 2, 2, 1, 2}, {2}},
    {"outside_the_table_range", {0, 12}, {12}},
    {"several_named_once_ascending", {3, 0, 2, 3, 1}, {2, 3}},
};

class DimensionReaderDirections : public ::testing::TestWithParam<DirCase> {};

TEST_P(DimensionReaderDirections, NameTheDirectionsNoSketchShows)
{
    const DirCase& c = GetParam();
    DimLoad l;
    std::string f;
    // The end surface grows with every line, so no two dimensions share a name or a pair of
    // surfaces.
    int kr = 2;
    for (int d : c.dirs) {
        f += dimLine(10, "A" + std::to_string(kr), 3, 1, kr, d, "10", "3.0") + "\r\n";
        ++kr;
    }
    // Dimensions in directions that cannot be drawn are still loaded and counted; they are only
    // reported.
    ASSERT_EQ(l.load(f), int(c.dirs.size()));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(l.messages.all.empty()) << l.messages.all.front().text;
    EXPECT_EQ(l.model.undrawableDirs, std::vector<std::int32_t>(c.undrawable.begin(), c.undrawable.end()));
    const std::string text = l.model.UndrawableDirsText();
    if (c.undrawable.empty()) {
        EXPECT_TRUE(text.empty());
        return;
    }
    EXPECT_NE(text.find("Эскиз не построен"), std::string::npos) << text;
    for (int d : c.undrawable) EXPECT_NE(text.find(std::to_string(d)), std::string::npos) << text;
    // The text is meant for the engineer, so the file's key names and English words must not show
    // in it.
    for (const char* english : {"ERROR", "DIR", "Check"}) EXPECT_EQ(text.find(english), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(DimensionReader, DimensionReaderDirections, ::testing::ValuesIn(kDirCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The metric of a drawn direction (0 along the axis, 1 across it) follows the contour's scale: both
// are multiplied by the smaller of the two header coefficients, never by their own direction's; a
// fixed metric and one of a direction no sketch shows stay as read.
struct MetricScaleCase {
    const char* name;
    int dir;
    const char* extra;  ///< further fields of the line
    float metric;       ///< the metric after reading 12.0
};

class MetricScale : public ::testing::TestWithParam<MetricScaleCase> {};

TEST_P(MetricScale, ByTheSmallerHeaderCoefficient)
{
    DimLoad l;
    // The values are chosen so that a wrong factor shows: by its own direction's coefficient the
    // metric of 12 would become 48 or 36, by the smaller one it is 6. The model takes the smaller
    // one as it stands and does not work it out again.
    l.model.DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[0] = 4.0f;
    l.model.DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[1] = 3.0f;
    l.model.MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs = 0.5f;
    ASSERT_EQ(l.load(dimLine(10, "A1", 3, 2, 6, GetParam().dir, "10", "12.0", GetParam().extra) + "\r\n"), 1);
    EXPECT_FLOAT_EQ(l.at(0).rMETRIX, GetParam().metric);
    EXPECT_FLOAT_EQ(l.at(0).rABSMETRIX, 12.0f) << "the absolute metric is never scaled";
    const bool drawn = GetParam().dir == 0 || GetParam().dir == 1;
    // A direction no sketch shows is reported even though its metric was read without trouble.
    EXPECT_EQ(l.model.undrawableDirs, drawn ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{GetParam().dir});
}

const MetricScaleCase kMetricScaleCases[] = {
    {"along_the_axis", 0, "", 6.0f},
    {"across_the_axis", 1, "", 6.0f},
    {"across_the_axis_fixed", 1, "(\"DIMPREFIXED\" . 1)", 12.0f},
    {"another_direction", 3, "", 12.0f},
};
INSTANTIATE_TEST_SUITE_P(DimensionReader, MetricScale, ::testing::ValuesIn(kMetricScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DimensionReader, NotGivenDirectionIsNoFault)
{
    DimLoad l;
    // -11111 stands for a value that was not given, so it is not named among the directions that
    // cannot be drawn.
    ASSERT_EQ(l.load(dimLine(10, "A1", 3, 2, 6, -11111, "10", "3.0") + "\r\n"), 1);
    EXPECT_TRUE(l.model.undrawableDirs.empty());
    EXPECT_TRUE(l.messages.all.empty());
}

TEST(DimensionReader, TooManyDimensionsAreRefused)
{
    DimLoad l;
    std::string f;
    for (int i = 0; i < 1601; ++i) f += dimLine(10, "A", 3, 2, 6, 0, "10", "3.0") + "\r\n";
    // The whole load is refused with one message; the dimensions that would have fitted are not
    // counted either.
    EXPECT_EQ(l.load(f), 0);
    EXPECT_EQ(l.messages.all.size(), 1u);
}

TEST(DimensionReader, MissingFileLeavesTheSet)
{
    DimLoad l;
    ASSERT_EQ(l.load(dimLine(10, "A1", 3, 2, 6, 0, "10", "3.0") + "\r\n"), 1);
    l.settings.dimensionFile = l.dir.path / "NONE.DIM";
    // The result is 0 while the set still holds the dimension of the first load, so a caller has
    // to go by the result and not by the size of the set.
    EXPECT_EQ(l.model.LoadDimensionsFromFileDIM(l.settings, l.ports), 0);
    EXPECT_EQ(l.model.arrDimensionSetSize(), 1);
}

struct NomCase {
    const char* name;
    const char* text;
    float value;
};
// A leading letter or sign is passed over, so "-7.5" gives 7.5. Text without a number gives 1, but
// an empty text gives 0, so the two can be told apart.
const NomCase kNoms[] = {{"diameter", "d20", 20},    {"radius", "R5", 5},      {"symmetric", "=12", 12},
                         {"negative", "-7.5", 7.5f}, {"unreadable", "abc", 1}, {"empty", "", 0}};
class NominalValue : public ::testing::TestWithParam<NomCase> {};
TEST_P(NominalValue, Reads) { EXPECT_FLOAT_EQ(tvl::GetRealNomValueFromStr(GetParam().text), GetParam().value); }
INSTANTIATE_TEST_SUITE_P(DimensionReader, NominalValue, ::testing::ValuesIn(kNoms),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DimensionReader, SetTest)
{
    EXPECT_FALSE(tvl::IsMetrixSetValue(-11111.0f));
    // -10000 is what a missing key reads as, and it counts as set; only -11111 does not.
    EXPECT_TRUE(tvl::IsMetrixSetValue(-10000.0f));
    EXPECT_TRUE(tvl::IsPointsSetValue({}));
    // One coordinate of -11111 is enough to make the pair of points not set, while points at zero
    // are set.
    EXPECT_FALSE(tvl::IsPointsSetValue({{1, 2}, {3, -11111}}));
}

}  // namespace

namespace {

// The line exactly as the core's dimension writer puts it (a leading blank, the runout and
// run keys between the ones read here), with the guarantee pair the core appends at the end.
TEST(DimensionReader, ReadsTheCoresLineByteForByte)
{
    // The keys have to be found by name, since this line has ones in between that dimLine does not
    // write, among them MOD with a bare word for its value.
    DimLoad l;
    const std::string line =
        " ((\"NOP\" . 20)(\"DNAME\" . \"A1\")(\"DTYPE\" . 3)(\"BIENBASE\" . 3)"
        "(\"BIENVALUE\" . 0.050)(\"NR\" . 7)(\"KR\" . 9)(\"DIR\" . 0)(\"NOM\" . \"12.50\")"
        "(\"ZNAK\" . 0)(\"BO\" . \"+0.1\")(\"HO\" . \"\")(\"IT\" . \"12\")(\"SEQNO\" . 4)"
        "(\"TMAR\" . 2)(\"ZMIN\" . \"0.3\")(\"METRIX\" .   -11111.0)(\"ABSMETRIX\" .   -11111.0)"
        "(\"DIMPREFIXED\" . 0)(\"DWGNAME\" . \"A'TIRVELO-Q\")(\"IDTTRRAW\" . 7)(\"CMD\" . 2)"
        "(\"MOD\" . CONTOUR)(\"GARANTGAUSS\" . 1)(\"GARANTMINMAX\" . 0))\r\n";
    ASSERT_EQ(l.load(line), 1);
    const auto& d = l.at(0);
    EXPECT_EQ(d.iNOP, 20);
    EXPECT_EQ(d.sDNAME, "A1");
    EXPECT_EQ(d.iNR, 7);
    EXPECT_EQ(d.iKR, 9);
    // The nominal stays text and keeps its trailing zero.
    EXPECT_EQ(d.sNOM, "12.50");
    EXPECT_EQ(d.sBO, "+0.1");
    EXPECT_EQ(d.sZMIN, "0.3");
    EXPECT_EQ(d.iSEQNO, 4);
    EXPECT_EQ(d.iIDTTRRAW, 7);
    EXPECT_EQ(d.iGARANTGAUSS, 1);
    EXPECT_EQ(d.iGARANTMINMAX, 0);
    EXPECT_FLOAT_EQ(d.rABSMETRIX, -11111.0f);
    EXPECT_FLOAT_EQ(d.rMETRIX, -3.0f);  // no metric: the first made-up offset of direction 0
}

}  // namespace

namespace {

/// The drafting board as the reader sees it: taking the run's contour or not, and the layer marks
/// it is given.
class LayerMarks : public tvl::TNoZororaContour {
public:
    // Stands for whether the board has taken the contour; a test sets it before the load.
    bool ready = true;
    std::vector<std::pair<int, int>> marks;  ///< surface, dimension type
    bool IsReadyLoadDIMlineToZororaSet() override { return ready; }
    // Keeps the calls in order and with repeats, so a test sees exactly which marks were asked
    // for.
    void QQQAddDIM_XTO_COAT_lineToZororaSet(int surf, int kind) override { marks.emplace_back(surf, kind); }
};

TEST(DimensionReader, HeatTreatmentAndCoatingDimensionsMarkTheDraftingBoardsLines)
{
    // Types 400 and 200 ask for a mark and type 3 does not. Twin 207 marks surface 7, the line
    // named "*" is dropped, which leaves four of five, and surface 5 is marked twice because two
    // operations name it.
    const std::string file = dimLine(-1000, "", 3, 1, 2, 0, "30", "-11111.0") + "\r\n" +
                             dimLine(-1000, "", 400, 5, 5, 1, "-0.020", "-11111.0") + "\r\n" +
                             dimLine(-1000, "", 200, 207, 7, 1, "0.5", "-11111.0") + "\r\n" +
                             dimLine(-1000, "*", 400, 6, 6, 1, "0.02", "-11111.0") + "\r\n" +
                             dimLine(40, "P1.6", 400, 5, 5, 1, "0.02", "-11111.0") + "\r\n";
    for (const bool ready : {true, false}) {
        DimLoad l;
        LayerMarks board;
        // A board that is not ready gets no marks, but the dimensions are loaded all the same.
        board.ready = ready;
        l.ports.zorora = &board;
        ASSERT_EQ(l.load(file), 4);
        // The twin's number stands for its surface; a commented dimension marks nothing.
        const std::vector<std::pair<int, int>> marked = {{5, 400}, {7, 200}, {5, 400}}, none;
        EXPECT_EQ(board.marks, ready ? marked : none) << "ready " << ready;
    }
    // The port is left unset here, and the load has to manage without it.
    DimLoad without;  // no drafting board at all
    EXPECT_EQ(without.load(file), 4);
}

}  // namespace
