// model/tests/extgeom_test.cpp: extended geometry of surface rows: modifiers, parameters, shifts
// against the alien surface, mirroring, and the checks -113, -114, -115.
#include "model/tests/model_test_access.h"
#include "model/tests/model_test_support.h"
#include "model/tvl_model_extgeom.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

// Builds a model of one or two surface rows, loads their extended geometry and checks the records
// and error codes that result. Each test gets a fresh fixture, appends rows with surface(), sets a
// lock if it needs one, and then calls load(); rows appended later would not be in the records.
// Results are read from geom by surface ID, and errors from the model through codes().
class ExtGeom : public ::testing::Test {
protected:
    // The order of these three members matters: the model takes the address of the locks and the
    // geometry is built on the model, so each must exist before the next.
    FakeLocks locks;
    TTvlModel m{{nullptr, &locks, nullptr, nullptr, nullptr}};
    TExtGeometry geom{m};
    void SetUp() override
    {
        m.codePage().setModelCodePage(_UTF8_);
        m.codePage().SetPovAndBienTypeListCodePage();
    }
    // Appends a row of type "ЛВ"; mods is the list of modifiers, while p2 and p3 hold the numeric
    // parameters, separated by semicolons.
    TModelRow& surface(const std::string& id, const std::string& x1, const std::string& y1, const std::string& x2,
                       const std::string& y2, const std::string& kind = "", const std::string& mods = "",
                       const std::string& p2 = "", const std::string& p3 = "")
    {
        TModelRow& r = TTvlModelTestAccess::surfaces(m).append();
        r[iSURF_ID] = id;
        r[iSURF_TYPE] = "ЛВ";
        r[iSURF_DIR] = "0";
        r[iSURF_X1] = x1;
        r[iSURF_Y1] = y1;
        r[iSURF_X2] = x2;
        r[iSURF_Y2] = y2;
        r[iSURF_Kind] = kind;
        r[iSURF_Param1] = mods;
        r[iSURF_Param2] = p2;
        r[iSURF_Param3] = p3;
        return r;
    }
    void load()
    {
        m.surfaces().CheckSurfsIDforTIRVELO();
        geom.LoadExtNONESurfsGeomParamFromSurfPARAMarr();
    }
    // Keeps the order of recording, so comparing the whole vector also proves that no further
    // error was added.
    std::vector<int> codes() const
    {
        std::vector<int> c;
        for (const auto& e : m.errors().errors()) c.push_back(e.err);
        return c;
    }
};

TEST_F(ExtGeom, CircleShiftedToTheAlienFirstEnd)
{
    surface("5", "100", "7", "100", "30");
    // "#5" names the alien surface and "@A" adds its first end (100, 7) to the centre: 10 + 100 =
    // 110 and 20 + 7 = 27. The radius 4 is not shifted. Parameters are counted from 1.
    surface("6", "0", "0", "0", "10", "2", "#5;@A;C9;W3", "10;20;4");
    load();
    EXPECT_TRUE(codes().empty());
    const auto* r = geom.GetExtNONESurfGeomParamViaSurfID(6);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->geomKind, CIRCLE_OBJ);
    EXPECT_EQ(r->penColor, (TRGB{255, 0, 0}));
    EXPECT_EQ(r->penWidth, 3);
    EXPECT_FLOAT_EQ(r->paramsSingle[1], 110);
    EXPECT_FLOAT_EQ(r->paramsSingle[2], 27);
    EXPECT_FLOAT_EQ(r->paramsSingle[3], 4);
    EXPECT_EQ(r->paramsString[3], "4");
}

TEST_F(ExtGeom, ModifierLimits)
{
    // The letters are known and only their numbers are out of range, which records no error,
    // unlike the unknown letter in the next test.
    surface("6", "0", "0", "0", "10", "5", "S9;W7;C20", "1;2");
    load();
    const auto* r = geom.GetExtNONESurfGeomParamViaSurfID(6);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->penStyle, TPenStyle::solid);
    EXPECT_EQ(r->penWidth, 4);
    EXPECT_EQ(r->penColor, (TRGB{0, 0, 0}));
    // Values past the lists' ends are taken as their first entries, not refused.
    EXPECT_TRUE(codes().empty());
}

TEST_F(ExtGeom, UnknownKeyRejectsTheList)
{
    surface("6", "0", "0", "0", "10", "5", "X1;C9");
    load();
    EXPECT_EQ(codes(), (std::vector<int>{_badExtGeomModificator_}));
    EXPECT_EQ(m.errors().CheckGRIDsCellsArr().get(0, 11, 1), 1);
    // C9 is valid and gives red in the circle test, yet it is dropped together with the bad X1, so
    // the pen keeps its grey.
    EXPECT_EQ(geom.GetExtNONESurfGeomParamViaSurfID(6)->penColor, (TRGB{128, 128, 128}));
}

TEST_F(ExtGeom, MissingAlienSurfaceStopsAllConversions)
{
    surface("5", "100", "7", "100", "30", "5", "@A", "1;1");
    // This row has no bad reference of its own; it shows that the missing surface 99 of the other
    // row holds back its conversion too.
    surface("6", "0", "0", "0", "10", "5", "#99;@A", "1;1");
    load();
    EXPECT_EQ(codes(), (std::vector<int>{_badExtGeomAlienSurf_}));
    EXPECT_FLOAT_EQ(geom.GetExtNONESurfGeomParamViaSurfID(5)->paramsSingle[1], 1) << "no record was converted";
}

TEST_F(ExtGeom, InvalidKindStaysButIsNeverFound)
{
    surface("6", "0", "0", "0", "10", "7");
    load();
    EXPECT_EQ(codes(), (std::vector<int>{_badExtGeomKind_}));
    // The record remains in the array although the lookup hides it, so code that walks the array
    // directly still meets it.
    EXPECT_EQ(geom._arrExtNONESurfsGeomParam_.size(), 1u);
    EXPECT_EQ(geom.GetExtNONESurfGeomParamViaSurfID(6), nullptr);
}

TEST_F(ExtGeom, StarredKindGivesNoRecord)
{
    // The star, not the number, decides: a plain 2 is a circle. Unlike the invalid kind 7, nothing
    // is left in the array.
    surface("6", "0", "0", "0", "10", "*2");
    load();
    EXPECT_TRUE(geom._arrExtNONESurfsGeomParam_.empty());
}

TEST_F(ExtGeom, MirrorAcrossAVerticalAlienLineReflectsBothEnds)
{
    // A horizontal own segment mirrored across a vertical axis x = 50: a true reflection.
    surface("5", "50", "0", "50", "100");
    // With no parameters given, the segment takes the row's own ends. Each X becomes 2 * 50 - x,
    // so 10 gives 90 and 30 gives 70, while Y stays 20; the order of the ends is kept.
    surface("6", "10", "20", "30", "20", "1", "#5;@M");
    load();
    const auto* r = geom.GetExtNONESurfGeomParamViaSurfID(6);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->geomKind, LINESEG_OBJ);
    EXPECT_FLOAT_EQ(r->paramsSingle[1], 90);
    EXPECT_FLOAT_EQ(r->paramsSingle[2], 20);
    EXPECT_FLOAT_EQ(r->paramsSingle[3], 70);
    EXPECT_FLOAT_EQ(r->paramsSingle[4], 20);
}

TEST_F(ExtGeom, MirrorOfAVerticalSegmentAcrossAHorizontalLine)
{
    surface("5", "0", "0", "100", "0");
    // Here the axis is y = 0, so Y changes its sign: 5 becomes -5 and 15 becomes -15.
    surface("6", "10", "5", "10", "15", "1", "#5;@M");
    load();
    const auto* r = geom.GetExtNONESurfGeomParamViaSurfID(6);
    EXPECT_FLOAT_EQ(r->paramsSingle[2], -5);
    EXPECT_FLOAT_EQ(r->paramsSingle[4], -15);
}

TEST_F(ExtGeom, RadiusRoundingTakesBothSurfacesEnds)
{
    surface("5", "0", "0", "0", "10");
    // The radius 2.5 comes from the parameter list and stands first, with coordinates after it;
    // the 20 at index 4 can only be this row's X2.
    surface("6", "0", "10", "20", "10", "1002", "#5", "2.5");
    load();
    const auto* r = geom.GetExtNONESurfGeomParamViaSurfID(6);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->paramsSingle[1], 2.5f);
    EXPECT_FLOAT_EQ(r->paramsSingle[4], 20);
    EXPECT_FLOAT_EQ(r->paramsSingle[9], 10);
}

TEST_F(ExtGeom, LockEmptiesTheTable)
{
    // Must be set before load(), since the lock is looked at while the records are built.
    locks.extGeom = true;
    surface("6", "0", "0", "0", "10", "2", "", "1;2");
    load();
    EXPECT_TRUE(geom._arrExtNONESurfsGeomParam_.empty());
    EXPECT_EQ(geom.GetExtNONESurfGeomParamViaSurfID(6), nullptr);
}

TEST_F(ExtGeom, AtMostTwelveParameters)
{
    // The second list continues the first: 8 + 6 = 14 numbers are given, and the last two are
    // dropped.
    surface("6", "0", "0", "0", "10", "5", "", "1;2;3;4;5;6;7;8", "9;10;11;12;13;14");
    load();
    EXPECT_EQ(geom.GetExtNONESurfGeomParamViaSurfID(6)->parSize, 12);
}

}  // namespace
