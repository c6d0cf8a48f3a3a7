// model/tests/model_checks_test.cpp: the model checks before a calculation, the surface lists, the
// drawing-grid relink and the horizontal ordering of the dimension trees.
#include "model/tests/model_test_access.h"
#include "model/tests/model_test_support.h"
#include "model/tvl_model.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace tvl;
using namespace tvl::testing;

/// A model in the UTF-8 code page with an open protocol and recorders.
class ModelFixture : public ::testing::Test {
protected:
    // The model is declared last so that it is destroyed before the recorders it points to and
    // before the directory with its protocol file.
    ScratchDir dir{"checks"};
    Messages messages;
    FakeLocks locks;
    TTvlModel m{{&messages.service, &locks, nullptr, nullptr, nullptr}};

    void SetUp() override
    {
        // The code page comes first, since the list of surface types is then set up for it, and
        // the rows below carry UTF-8 text.
        m.codePage().setModelCodePage(_UTF8_);
        m.codePage().SetPovAndBienTypeListCodePage();
        m.errors().OpenProtokolFile(dir.file("m.TVLq"));
    }
    void surface(const std::string& id, const std::string& type, const std::string& dir, const std::string& group = "",
                 const std::string& mark = "")
    {
        // Appended rows are numbered from 1, so the first surface of a test is row 1 of the table.
        // Column 0 holds the mark; a star there leaves the row out of the checks.
        TModelRow& r = TTvlModelTestAccess::surfaces(m).append();
        r[0] = mark;
        r[iSURF_ID] = id;
        r[iSURF_TYPE] = type;
        r[iSURF_DIR] = dir;
        r[iSURF_GROUP] = group;
    }
    void dim(const std::string& nr, const std::string& kr, const std::string& nom = "10", const std::string& mark = "")
    {
        // The direction column is not filled; tests that need a particular direction write it into
        // the row afterwards.
        TModelRow& r = TTvlModelTestAccess::dims(m).append();
        r[0] = mark;
        r[indsurfID1] = nr;
        r[indsurfID2] = kr;
        r[inddimVAL] = nom;
    }
    std::vector<int> codes() const
    {
        std::vector<int> c;
        // The codes are listed in the order of reporting, so tests fix both which errors come and
        // their sequence.
        for (const auto& e : m.errors().errors()) c.push_back(e.err);
        return c;
    }
    std::string protocol()
    {
        // The file is closed before it is read, so that buffered text has reached the disk. Call
        // this after the last step that writes to the protocol.
        m.errors().CloseProtokolFile();
        return readFileBytes(m.errors().fnProtokol());
    }
    /// A turned part: faces 1, 3, 5 in direction 0, shafts 2, 4 and the axis 100 in direction 1.
    void shaft()
    {
        surface("1", "ЛВ", "0");
        surface("2", "ВАЛ", "1", "A");
        surface("3", "ПР", "0", "A");
        surface("4", "ВАЛ", "1", "A");
        surface("5", "ПР", "0");
        surface("100", "ОСЬ", "1");
        // The identifiers are checked first, then the directions are loaded from the same rows.
        m.surfaces().CheckSurfsIDforTIRVELO();
        m.surfaces().CheckAndLoadSurfsDirsFromSurfPARAMarr(true);
    }
};

// ---- surfaces ---------------------------------------------------------------------------------------

TEST_F(ModelFixture, DuplicateSurfaceIsSwitchedOffAndReported)
{
    // The second row repeats surface 1, and the third is already switched off. Just the repetition
    // is reported; row 3 shows as -999 in the list of numbers because of its star.
    surface("1", "ЛВ", "0");
    surface("1", "ПР", "0");
    surface("2", "ВАЛ", "1", "", "*");
    m.surfaces().CheckSurfsIDforTIRVELO();
    EXPECT_EQ(codes(), (std::vector<int>{_WarnTwiseSurfID_}));
    EXPECT_EQ(m.surfaces().surfsPARAMarr()[2][0], "*");
    // The arguments are table, column and row: the number cell of the repeated row is marked and
    // not that of the first one.
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(0, 1, 2), 1);
    EXPECT_EQ(m.surfaces().surfsLISTarrInt(3), -999);
}

TEST_F(ModelFixture, DuplicateUnderTheWarningLockIsSwitchedOffWithoutAReport)
{
    // The lock silences the report but not the correction: the second row still gets its star and
    // the number -999.
    locks.warnTwice = true;
    surface("1", "ЛВ", "0");
    surface("1", "ПР", "0");
    m.surfaces().CheckSurfsIDforTIRVELO();
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(m.surfaces().surfsPARAMarr()[2][0], "*");
    EXPECT_EQ(m.surfaces().surfsLISTarrInt(2), -999);
}

// One surface row with the codes it should raise; an empty list means that the row is accepted.
struct TypeRow {
    const char* name;
    const char* type;
    const char* dir;
    std::vector<int> codes;
};
class SurfaceRows : public ModelFixture, public ::testing::WithParamInterface<TypeRow> {};
TEST_P(SurfaceRows, TypeAndDirection)
{
    surface("7", GetParam().type, GetParam().dir);
    m.surfaces().CheckSurfsIDforTIRVELO();
    EXPECT_EQ(codes(), GetParam().codes);
}
// The type must match one whole item: "В" is just a part of known types, and "ПР,ВАЛ" joins two of
// them, so both give -101, as an empty type does. An empty direction is taken as 0, while 10 and a
// word give -110.
INSTANTIATE_TEST_SUITE_P(Rows, SurfaceRows,
                         ::testing::Values(TypeRow{"shaft", "ВАЛ", "1", {}}, TypeRow{"empty_type", "", "0", {-101}},
                                           TypeRow{"part_of_item", "В", "0", {-101}},
                                           TypeRow{"two_items", "ПР,ВАЛ", "0", {-101}},
                                           TypeRow{"empty_dir_is_0", "ЛВ", "", {}},
                                           TypeRow{"dir_10", "ЛВ", "10", {-110}},
                                           TypeRow{"dir_word", "ЛВ", "x", {-110}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ModelFixture, SurfaceListAgainstRows)
{
    surface("1", "ЛВ", "0");
    // 9 has no row and is reported. "*1" is switched off by its star, so it is not compared as a
    // number of its own. The mark lands in row 2, the place of 9 in the list.
    for (const char* e : {"1", "9", "*1"}) TTvlModelTestAccess::surfaceList(m).append() = e;
    m.surfaces().CheckSurfsListViasurfsPARAM();
    EXPECT_EQ(codes(), (std::vector<int>{_BadsurfsLISTandsurfsPARAM_}));
    EXPECT_EQ(m.errors().errors()[0].errText.errParam[0], "9");
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(0, 1, 2), 1);
}

TEST_F(ModelFixture, RootsGiveDirectionsLaterOneWins)
{
    shaft();
    // 1 and 5 both belong to direction 0, so the later 5 replaces 1. 100 becomes the root of
    // direction 1, and 77 is no surface and causes the single error.
    TTvlModelTestAccess::roots(m) = {1, 5, 100, 77};
    m.surfaces().CheckAndLoadSurfsDirsFromSurfsROOT();
    EXPECT_EQ(m.surfaces().SurfDirsArr()[0], 5);
    EXPECT_EQ(m.surfaces().SurfDirsArr()[1], 100);
    EXPECT_EQ(codes(), (std::vector<int>{_badRootDIR_}));
}

TEST_F(ModelFixture, FirstSurfaceOfADirectionIsItsRoot)
{
    shaft();
    // The order of the rows decides: 2 is the root of direction 1 although the axis 100 belongs
    // there too.
    EXPECT_EQ(m.surfaces().SurfDirsArr()[0], 1);
    EXPECT_EQ(m.surfaces().SurfDirsArr()[1], 2);
}

// ---- part dimensions ----------------------------------------------------------------------------

TEST_F(ModelFixture, UnknownSurfaceReportedOnceBothRowsSwitchedOff)
{
    shaft();
    // Both rows name the missing surface 7. The first use is reported and marked, the second row
    // is switched off quietly.
    dim("1", "7");
    dim("3", "7");
    m.dimensions().CheckDimSurfsID1_ID2forTIRVELO(1);
    EXPECT_EQ(codes(), (std::vector<int>{_BadLinkDimSurfID_}));
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[1][0], "*");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[2][0], "*");
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(1, 2, 1), 1);
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(1, 2, 2), 0) << "the second row is not reported";
}

TEST_F(ModelFixture, AxisExchangeForTurnedSurfaces)
{
    shaft();
    // With the shaft 2 first and the axis second, the ends are exchanged to 100 and 2. In the next
    // row the first surface is a face, so the exchange is refused and the row stays 1 and 100.
    dim("2", "100");
    dim("1", "100");
    m.dimensions().CheckDimSurfsID1_ID2forTIRVELO(1);
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[1][indsurfID1], "100");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[1][indsurfID2], "2");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[2][indsurfID1], "1");
    // Reading the protocol closes it, so this comes after the check has written both messages.
    const std::string prot = protocol();
    EXPECT_NE(prot.find("Выполнена перестановка ОСИ 100\r"), std::string::npos);
    EXPECT_NE(prot.find("Перестановка ОСИ 100 отброшена.\r"), std::string::npos);
}

TEST_F(ModelFixture, MainAxisWeighsAHundredAndBecomesTheBestRoot)
{
    shaft();
    dim("100", "2");
    dim("100", "4");
    dim("2", "4");  // a shaft-to-shaft dimension (twin-free)
    m.dimensions().CheckDimSurfsID1_ID2forTIRVELO(1);
    // The axis gets 100 for each of its two dimensions, so 200; surface 2 is also in two
    // dimensions and gets 2. This makes the axis the best root wherever it is dimensioned.
    EXPECT_EQ(m.surfaces().SurfWeightAndDir()[0][100], 200);
    EXPECT_EQ(m.surfaces().SurfWeightAndDir()[0][2], 2);
    EXPECT_EQ(m.surfaces().FindBestRootInDir(1), 100);
    // A direction without surfaces has no root, which is shown by -1.
    EXPECT_EQ(m.surfaces().FindBestRootInDir(5), -1);
}

TEST_F(ModelFixture, BestRootAmongEqualsIsTheSmallerNumber)
{
    shaft();
    dim("3", "1");
    dim("5", "1");
    dim("3", "5");
    m.dimensions().CheckDimSurfsID1_ID2forTIRVELO(1);
    EXPECT_EQ(m.surfaces().FindBestRootInDir(0), 1) << "1, 3 and 5 weigh 2 each: the smallest number wins";
}

TEST_F(ModelFixture, TwinCountsForItsNativeSurface)
{
    shaft();
    // 205 is the twin of 5, its number plus 200. It needs no row of its own, and its dimension is
    // counted under 5.
    dim("205", "1");
    m.dimensions().CheckDimSurfsID1_ID2forTIRVELO(1);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(m.surfaces().SurfWeightAndDir()[0][5], 1);
}

TEST_F(ModelFixture, DimensionDirections)
{
    shaft();
    // The first row joins two surfaces of direction 0, so the 5 written into it below is reported
    // and put back to 0. The second row joins directions 0 and 1, which is an error of the pair.
    dim("1", "3");
    dim("1", "2");
    TTvlModelTestAccess::dims(m)[1][inddimDIR] = "5";
    // Fills in the type of the second surface, which is expected as "ПР" for surface 3 below.
    m.dimensions().GetDimKRsurtTypeforTIRVELO(1);
    m.dimensions().CheckDimsDirs(1);
    EXPECT_EQ(codes(), (std::vector<int>{_badDimDIR_, _badDimPairSurfDIR_}));
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[1][inddimDIR], "0");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[1][indsurfID2TYPE], "ПР");
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(1, 1, 2), 1);
}

TEST_F(ModelFixture, TechnologyRowsWithDifferentDirections)
{
    shaft();
    TTvlModelTestAccess::techDims(m).append();
    TTvlModelTestAccess::techDims(m).append();
    // Row 1 joins direction 0 with direction 1 and is reported. Row 2 has no second surface, so
    // there is nothing to compare and no error comes from it.
    TTvlModelTestAccess::techDims(m)[1][indsurfTID1] = "1";
    TTvlModelTestAccess::techDims(m)[1][indsurfTID2] = "2";
    TTvlModelTestAccess::techDims(m)[2][indsurfTID1] = "1";
    m.technology().CheckDimTSurfsID1_ID2forTIRVELO();
    EXPECT_EQ(codes(), (std::vector<int>{_badDimDIR_}));
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(2, 4, 1), 1);
    ASSERT_EQ(messages.window.shown.size(), 1u);
    EXPECT_EQ(messages.window.shown[0], "A'TIRVELO-Q|ERROR! TechDIR:1 2");
}

TEST_F(ModelFixture, GridCopiesCountEmptyRowsAndMarkLeftOutOnes)
{
    // Row 0 of the grid is the header and row 2 is left empty.
    TStringGridModel g(15, 4);
    g.setCell(1, 1, "1");
    g.setCell(2, 1, "ЛВ");
    g.setCell(0, 3, "*");
    g.setCell(1, 3, "3");
    // The text skips the empty row, but the table counts it. That keeps table rows equal to grid
    // rows, which error marks depend on. The star from column 0 goes in front of the number.
    EXPECT_EQ(m.surfaces().CopyGridSURFtosurfsPARAMarr(g), "1,*3,");
    EXPECT_EQ(m.surfaces().surfsPARAMarr().count(), 3);
}

// ---- lists ---------------------------------------------------------------------------------------------

TEST_F(ModelFixture, ContourListGroupsAndMarksUntouchedSurfaces)
{
    surface("1", "ЛВ", "0");
    surface("2", "ВАЛ", "1");
    surface("3", "ПР", "0", "A");
    surface("4", "ВАЛ", "1", "A");
    // The weights are set by hand instead of running the dimension check; a weight above 0 means
    // that the surface occurs in a dimension.
    m.surfaces().SurfWeightAndDir()[0][1] = m.surfaces().SurfWeightAndDir()[0][2] =
        m.surfaces().SurfWeightAndDir()[0][3] = m.surfaces().SurfWeightAndDir()[0][4] = 1;
    EXPECT_EQ(m.surfaces().MakeGroupSurfList(), "1,2,(3,4)");
    surface("5", "ПР", "0", "B");
    surface("6", "ЛВ", "0");
    m.surfaces().SurfWeightAndDir()[0][5] = 1;
    // Neighbours with the same group letter share one pair of brackets, and a group of one gets
    // brackets too. Surface 6 has weight 0, so it is listed with a star.
    EXPECT_EQ(m.surfaces().MakeGroupSurfList(), "1,2,(3,4),(5),*6");
}

TEST_F(ModelFixture, ContourListIsNotCut)
{
    for (int i = 1; i <= 60; ++i) {
        surface(std::to_string(i), "ЛВ", "0");
        m.surfaces().SurfWeightAndDir()[0][std::size_t(i)] = 1;
    }
    // The numbers 1 to 60 have 9 + 102 digits and need 59 commas, 170 characters in all.
    EXPECT_GT(m.surfaces().MakeGroupSurfList().size(), 128u);
}

TEST(HiddenSurfaces, RangesOfOperations)
{
    TTvlModel m;
    m.aSURF().maxRow = 2;
    m.aSURF().at(1, 1) = "7";
    // Column 5 holds the operations in which the surface is hidden: a range and a single number,
    // separated by a semicolon.
    m.aSURF().at(5, 1) = "10..20;35";
    m.aSURF().at(1, 2) = "8";
    m.aSURF().at(5, 2) = "-1";
    // The answer counts the surfaces with such an entry, 7 and 8, and not the ranges written in
    // them.
    EXPECT_EQ(m.surfaces().Make_ALL_Surfs_NON_KTM_VISIBLE_OperPairs_via_SurfGrid_RzRa(), 2);
    EXPECT_EQ(m.surfaces().Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(7, 15), attr_NON_KTM_VISIBLE);
    EXPECT_EQ(m.surfaces().Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(7, 35), attr_NON_KTM_VISIBLE);
    EXPECT_EQ(m.surfaces().Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(7, -15), attr_NON_KTM_VISIBLE)
        << "control operation K15";
    // 30 falls between the range ending at 20 and the single 35, so the surface is visible there.
    EXPECT_EQ(m.surfaces().Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(7, 30), 0);
    // The entry -1 hides surface 8 in operation -1000 as well, though no range names it. Surface 9
    // has no entry and stays visible.
    EXPECT_EQ(m.surfaces().Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(8, -1000), attr_NON_KTM_VISIBLE);
    EXPECT_EQ(m.surfaces().Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(9, 15), 0);
    EXPECT_TRUE(TModelSurfaces::Make_ONE_Surf_NON_KTM_VISIBLE_OpersPairs("").empty());
}

/// One surface row's coordinate cells as the grid hands them over, and what the coordinate list
/// makes of them.
struct CoordCase {
    const char* name;
    const char* surface;
    std::array<const char*, 4> cells;  ///< x1, y1, x2, y2 as in the grid (a zero is shown blank)
    bool usable;                       ///< a checked build takes the row
    std::array<double, 4> coords;      ///< the entry of an unchecked build
};

// The last two fields describe two different builds: an unchecked build keeps even a refused row
// as an entry. Text that is no number becomes iNO_COORD there and not 0, so it cannot be confused
// with a blank cell.
const CoordCase kCoordCases[] = {
    {"all_given", "1", {"10", "0.5", "40", "0.5"}, true, {10, 0.5, 40, 0.5}},
    // The grid blanks a zero: an empty cell is the coordinate 0, not a missing one.
    {"blank_is_zero", "2", {"", "20", "30", ""}, true, {0, 20, 30, 0}},
    {"blank_with_blanks_is_zero", "3", {"  ", "0", "15", " "}, true, {0, 0, 15, 0}},
    // No coordinate at all makes a point and is refused as degenerate.
    {"row_without_coordinates", "4", {"", "", "", ""}, false, {0, 0, 0, 0}},
    {"text_is_not_given", "5", {"abc", "0", "10", "0"}, false, {iNO_COORD, 0, 10, 0}},
    {"comma_is_not_given", "6", {"1,5", "0", "10", "0"}, false, {iNO_COORD, 0, 10, 0}},
    {"two_equal_points", "7", {"5", "5", "5", "5"}, false, {5, 5, 5, 5}},
    // The special cone surfaces carry no segment of their own.
    {"special_cone_surface_exempt", "3001", {"", "", "", ""}, true, {0, 0, 0, 0}},
};

class SurfCoordinates : public ::testing::TestWithParam<CoordCase> {};

TEST_P(SurfCoordinates, GridCellsBecomeSegments)
{
    const CoordCase& c = GetParam();
    TTvlModel m;
    m.aSURF().maxRow = 2;
    // Row 1 is a sound surface from (0, 0) to (50, 0). It shows at the end that a refused
    // neighbour does not take other rows with it.
    m.aSURF().at(1, 1) = "100";
    for (int k = 0; k < 4; ++k) m.aSURF().at(iSURF_X1 + k, 1) = k == 2 ? "50" : "0";
    m.aSURF().at(0, 2) = "2";  // the grid row of the table row
    m.aSURF().at(1, 2) = c.surface;
    for (int k = 0; k < 4; ++k) m.aSURF().at(iSURF_X1 + k, 2) = c.cells[std::size_t(k)];

    // Without the check both rows become entries, whatever their cells hold. Entries are numbered
    // from 1, so the row under test is entry 2.
    ASSERT_EQ(m.surfaces().MakeSurfCoordXYarr(false), 2);
    const TCTRline& e = m.surfaces().SurfCoordXYarr()[2];
    EXPECT_EQ(e.sID, std::stoi(c.surface));
    EXPECT_EQ((std::array<double, 4>{e.x1, e.y1, e.x2, e.y2}), c.coords);

    // The same model is built again, now with the check, and the new list takes the place of the
    // first one.
    const int checked = m.surfaces().MakeSurfCoordXYarr(true);
    if (c.usable) {
        EXPECT_EQ(checked, 2);
        EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(indTableSURF, iSURF_X1, 2), 0);
    } else {
        EXPECT_EQ(checked, -2) << "minus the table row";
        // All four coordinate cells are marked, even where just one of them is wrong.
        for (int col = iSURF_X1; col <= iSURF_Y2; ++col)
            EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(indTableSURF, col, 2), 1);
        float x1, y1, x2, y2;
        EXPECT_FALSE(m.surfaces().GetSurfCoordXY(std::stoi(c.surface), x1, y1, x2, y2))
            << "the refused row is no entry";
    }
    float x1, y1, x2, y2;
    // The good row is still found after a checked build that refused row 2.
    ASSERT_TRUE(m.surfaces().GetSurfCoordXY(100, x1, y1, x2, y2));
    EXPECT_EQ(x2, 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Coordinates, SurfCoordinates, ::testing::ValuesIn(kCoordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelFixture, RelinkFillsHiddenColumnsAndReportsMissingSurfaces)
{
    m.aSURF().maxRow = 3;
    m.aSURF().at(1, 1) = "5";
    // The surface table holds its text in CP866 here, while the grid cells are expected in UTF-8,
    // so the transfer has to convert.
    m.aSURF().at(2, 1) = UTF8ToCP866("ПР");
    m.aSURF().at(3, 1) = "0";
    m.aSURF().at(1, 2) = "7";
    m.aSURF().at(2, 2) = UTF8ToCP866("ВАЛ");
    m.aSURF().at(3, 2) = "1";
    m.aSURF().at(1, 3) = "1";
    m.aSURF().at(2, 3) = UTF8ToCP866("ЛВ");
    m.aSURF().at(3, 3) = "0";
    // Row 1 is in order, row 2 names the missing surface 9, row 3 leads to the twin 207, and row 4
    // carries a runout sign.
    TStringGridModel g(14, 5);
    g.setCell(1, 1, "1");
    g.setCell(2, 1, "5");
    g.setCell(1, 2, "1");
    g.setCell(2, 2, "9");
    g.setCell(1, 3, "1");
    g.setCell(2, 3, "207");
    g.setCell(5, 4, "Б0.1");
    g.setCell(1, 4, "1");
    g.setCell(2, 4, "7");
    g.setCell(3, 4, "keep");
    // Two things are found: surface 9 is missing, and row 3 joins direction 0 with direction 1
    // through the twin of 7. Both go into one message, while the sound rows are filled all the
    // same.
    EXPECT_EQ(m.surfaces().TransfertSURFdataToGridTKR(g, true), -2);
    EXPECT_EQ(g.cell(3, 1), "ПР");
    EXPECT_EQ(g.cell(4, 1), "0");
    EXPECT_EQ(g.cell(3, 3), "ВАЛ") << "the twin 207 takes surface 7";
    EXPECT_EQ(g.cell(3, 4), "keep") << "a runout row (Cyrillic sign) keeps its hidden columns";
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(1, 2, 2), 1);
    ASSERT_EQ(messages.window.shown.size(), 1u);
    EXPECT_NE(messages.window.shown[0].find("заданы поверхности, которых нет в таблице \"Поверхности\".\rСписок: 9\r"
                                            "Опорные поверхности размера имеют разное направление: 1 - 207\r"),
              std::string::npos)
        << messages.window.shown[0];
}

TEST_F(ModelFixture, RelinkOneMissingSurface)
{
    m.aSURF().maxRow = 1;
    m.aSURF().at(1, 1) = "5";
    TStringGridModel g(14, 2);
    // Surface 5 is in the table and 7 is not. A single missing surface has a wording of its own,
    // without the list used for several.
    g.setCell(1, 1, "5");
    g.setCell(2, 1, "7");
    EXPECT_EQ(m.surfaces().TransfertSURFdataToGridTKR(g, true), -1);
    ASSERT_EQ(messages.window.shown.size(), 1u);
    EXPECT_EQ(messages.window.shown[0],
              "«A'TIRVELO-Норлит ВХ»|В таблице \"Чертеж\" задана поверхность, которой нет в "
              "таблице \"Поверхности\":7");
}

// ---- horizontal ordering ---------------------------------------------------------------------------

TEST_F(ModelFixture, TreeIsOrientedFromItsMainPoint)
{
    surface("1", "ЛВ", "0");
    surface("2", "ПР", "0");
    surface("3", "ЛВ", "0");
    surface("4", "ПР", "0");
    m.surfaces().CheckSurfsIDforTIRVELO();
    m.surfaces().SurfDirsArr()[0] = 3;
    dim("1", "2", "10");
    dim("2", "3", "5");
    // The walk runs 1, 2, 3, 4, so this row has to be read from 3 to 4. Its surfaces are exchanged
    // and 12 becomes -12, which keeps the distance the same.
    dim("4", "3", "12");
    // A value that the method must overwrite with 0 on success.
    std::int32_t err = 99;
    EXPECT_TRUE(m.dimensions().HorizontalSortDimNR_KRforTIRVELO(err).empty());
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[3][indsurfID1], "3");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[3][indsurfID2], "4");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[3][inddimVAL], "-12");
    // The main point found by the ordering becomes the root, although 3 was entered for this
    // direction before.
    EXPECT_EQ(m.dimensions().chkRoots_from_tvl_model(), (TIntArr{1}));
}

TEST_F(ModelFixture, TurnedNegativeNominalBecomesPositive)
{
    surface("1", "ЛВ", "0");
    surface("2", "ПР", "0");
    surface("3", "ЛВ", "0");
    surface("4", "ПР", "0");
    m.surfaces().CheckSurfsIDforTIRVELO();
    m.surfaces().SurfDirsArr()[0] = 1;
    dim("1", "2");
    dim("2", "3");
    // Turning this row reverses the sign of -12, and the result is written as a plain 12.
    dim("4", "3", "-12");
    // If it took part, this row would close a ring over 1, 2, 3 and 4, and the ordering would be
    // refused.
    dim("1", "4", "@5");  // at sign: not part of the ordering
    std::int32_t err = 0;
    m.dimensions().HorizontalSortDimNR_KRforTIRVELO(err);
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[3][inddimVAL], "12");
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[4][indsurfID1], "1");
}

TEST_F(ModelFixture, TwoDirectionsInOneDimensionStopTheOrdering)
{
    shaft();
    dim("1", "3");
    dim("1", "2");
    // The direction cell says 0, but surface 2 lies in direction 1, so this row does not fit into
    // the tree of direction 0.
    TTvlModelTestAccess::dims(m)[2][inddimDIR] = "0";
    std::int32_t err = 0;
    EXPECT_FALSE(m.dimensions().HorizontalSortDimNR_KRforTIRVELO(err).empty());
    EXPECT_EQ(err, -5);
    // Just the last code is compared, since other errors may have been reported before it.
    EXPECT_EQ(codes().back(), _BadDimTreeSurfs_);
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(1, 2, 2), 1);
}

TEST_F(ModelFixture, DisconnectedTreeAndUnusedSurfaceWarning)
{
    surface("1", "ЛВ", "0");
    surface("2", "ПР", "0");
    surface("3", "ЛВ", "0");
    surface("4", "ПР", "0");
    surface("9", "ЛВ", "0");
    m.surfaces().CheckSurfsIDforTIRVELO();
    m.surfaces().SurfDirsArr()[0] = 1;
    // 1-2 and 3-4 have no surface in common, so the tree falls into two parts: error -4, with the
    // separated dimension given by its number from 1.
    dim("1", "2");
    dim("3", "4");
    std::int32_t err = 0;
    EXPECT_EQ(m.dimensions().HorizontalSortDimNR_KRforTIRVELO(err), (TIntArr{2}));
    EXPECT_EQ(err, -4);
    // Changing row 2 to 2-3 and adding 3-4 makes one chain. Surface 9 is in no dimension, which
    // gives a warning but does not stop the ordering.
    TTvlModelTestAccess::dims(m)[2][indsurfID1] = "2";
    TTvlModelTestAccess::dims(m)[2][indsurfID2] = "3";
    dim("3", "4");
    // Errors pile up between runs, so they are cleared to leave those of the next run alone in the
    // list.
    m.errors().ClearErrors();
    EXPECT_TRUE(m.dimensions().HorizontalSortDimNR_KRforTIRVELO(err).empty());
    ASSERT_EQ(codes(), (std::vector<int>{_WarnSurfsInDims_}));
    EXPECT_EQ(m.errors().errors()[0].errText.errParam[0], " 9");
    // With this lock set, the unused surface 9 is no longer mentioned.
    locks.surfCheck = true;
    m.errors().ClearErrors();
    m.dimensions().HorizontalSortDimNR_KRforTIRVELO(err);
    EXPECT_TRUE(codes().empty());
}

TEST_F(ModelFixture, BlankDimensionsOfTheFirstOperationAreTurned)
{
    shaft();
    TTKR_TTR t;
    TStringGridModel g(18, 4);
    // Writes the operation and both surfaces into the table and into the grid, because the method
    // has to change the two together.
    auto row = [&](int r, const char* op, const char* th, const char* tk) {
        t.at(1, r) = op;
        t.at(4, r) = th;
        t.at(5, r) = tk;
        g.setCell(1, r, op);
        g.setCell(4, r, th);
        g.setCell(5, r, tk);
    };
    t.maxRow = 3;
    row(1, "0", "1", "3");
    row(2, "0", "5", "3");
    // This row belongs to the next operation and so marks the end of the blank's dimensions.
    // Without a second operation there is no blank set, and nothing is ordered.
    row(3, "10", "1", "5");
    // The answer is the number of turned rows: from 1 the walk reaches 3 and then 5, so 5-3
    // becomes 3-5 and 1-3 stays.
    EXPECT_EQ(m.technology().Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(g, t), 1);
    EXPECT_EQ(t.at(4, 2), "3");
    EXPECT_EQ(t.at(5, 2), "5");
    EXPECT_EQ(g.cell(4, 2), "3");
    ASSERT_EQ(messages.window.shown.size(), 1u);
    EXPECT_NE(messages.window.shown[0].find("Перестановка размера Заготовки: 5 <> 3\r"), std::string::npos);
}

TEST_F(ModelFixture, BlankRowsAcrossDirectionsStopBeforeOrdering)
{
    shaft();
    TTKR_TTR t;
    TStringGridModel g(18, 3);
    t.maxRow = 2;
    t.at(1, 1) = "0";
    t.at(4, 1) = "1";
    t.at(5, 1) = "2";
    t.at(1, 2) = "10";
    t.at(4, 2) = "1";
    t.at(5, 2) = "3";
    // Surfaces 1 and 2 lie in different directions, so the method gives up with -1 and reports the
    // direction instead of ordering the row.
    EXPECT_EQ(m.technology().Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(g, t), -1);
    EXPECT_EQ(codes(), (std::vector<int>{_badDimDIR_}));
}

TEST_F(ModelFixture, OneOperationOnlyGivesNoBlankSet)
{
    shaft();
    TTKR_TTR t;
    TStringGridModel g(18, 3);
    t.maxRow = 2;
    t.at(1, 1) = "0";
    t.at(4, 1) = "3";
    t.at(5, 1) = "1";
    t.at(1, 2) = "0";
    t.at(4, 2) = "5";
    t.at(5, 2) = "3";
    // Both rows belong to operation 0. The answer is 0 and the first row keeps 3 as its first
    // surface, although an ordering could have turned it.
    EXPECT_EQ(m.technology().Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(g, t), 0);
    EXPECT_EQ(t.at(4, 1), "3");
}

}  // namespace

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST_F(ModelFixture, DimensionToATwinStaysInTheTree)
{
    surface("1", "ЛВ", "0");
    surface("2", "ПР", "0");
    m.surfaces().CheckSurfsIDforTIRVELO();
    m.surfaces().SurfDirsArr()[0] = 1;
    dim("1", "2");
    // For the tree 202 is a surface of its own. If it were reduced to 2, this dimension would lead
    // from 2 to itself and the chain 1, 2, 202 would be lost.
    dim("2", "202");  // to the heat-treated twin of 2
    std::int32_t err = 0;
    EXPECT_TRUE(m.dimensions().HorizontalSortDimNR_KRforTIRVELO(err).empty());
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.dimensions().dimsPARAMarr()[2][indsurfID2TYPE], "ПР")
        << "the twin takes the type of its native surface";
}

}  // namespace
