// normaliser/tests/geom_model_test.cpp: the model's records, fitting, the outline check and
// the whole processing run.
#include "normaliser/geom_model.h"
#include "normaliser/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nrm::TGeomModel;
using nrm::test::AddRect;
using nrm::test::LogHas;

TEST(GeomModel, ConstructionStateAndLogLine)
{
    TGeomModel m("UtilModel", 800, 600);
    EXPECT_EQ(m.Log.front(), "Add new model:UtilModel Scaled width:800 Scaled height:600");
    EXPECT_FLOAT_EQ(m.Accuracy(), 0.5f);
    // No surface is selected at first: the index is -1 and the point lies at infinity, where no
    // real coordinate can match it.
    EXPECT_EQ(m.SelectedSurface, -1);
    EXPECT_TRUE(std::isinf(m.SelectedPointX) && m.SelectedPointX > 0);
    EXPECT_FALSE(m.AutoMainAxis);
    EXPECT_TRUE(m.Surfaces.empty() && m.Outlines.empty() && m.Errors.empty());
}

TEST(GeomModel, AddSurfaceFillsBothListsAndTheBox)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(7, 2, 10, 5, 10, 40);
    ASSERT_EQ(m.Surfaces.size(), 1u);
    ASSERT_EQ(m.SurfacesScaled.size(), 1u);
    const nrm::TLine& s = m.Surfaces[0];
    EXPECT_TRUE(s.IsVertical);
    EXPECT_EQ(s.ID, 7);
    EXPECT_EQ(s.SurfType, 2);
    EXPECT_EQ(s.Style, 0);
    // The coefficients satisfy A*x + B*y + C = 0 with A = y2 - y1, B = x1 - x2 and C = x2*y1 -
    // x1*y2. Here that is 35, 0 and -350, and x = 10 gives 350 - 350 = 0.
    EXPECT_FLOAT_EQ(s.A, 35.0f);
    EXPECT_FLOAT_EQ(s.B, 0.0f);
    EXPECT_FLOAT_EQ(s.C, 10.0f * 5 - 10.0f * 40);
    EXPECT_EQ(m.SurfacesScaled[0].ID, 7);
    EXPECT_FLOAT_EQ(m.MinY, 5.0f);
    EXPECT_FLOAT_EQ(m.MaxY, 40.0f);
}

TEST(GeomModel, DeleteSurfaceKeepsBothListsInStepAndIgnoresBadIndices)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 10, 5, 1);
    m.AddOutline({0, 1, 2, 3});
    m.DeleteSurface(-1);
    // Four is one past the last index; like -1 it is ignored without an error.
    m.DeleteSurface(4);
    EXPECT_EQ(m.Surfaces.size(), 4u);
    m.DeleteSurface(3);
    EXPECT_EQ(m.Surfaces.size(), 3u);
    EXPECT_EQ(m.SurfacesScaled.size(), 3u);
    // Outlines store surface indices, so after a deletion they may point at a shifted or missing
    // surface. Here index 3 no longer exists, and code that deletes surfaces must renew the
    // outlines itself.
    EXPECT_EQ(m.Outlines[0].size(), 4u);  // outlines are not renumbered
    m.DeleteSurface(0);
    EXPECT_EQ(m.Surfaces[0].ID, 2);
    EXPECT_EQ(m.SurfacesScaled[0].ID, 2);
}

TEST(GeomModel, OutlineItemsAndMembership)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 10, 5, 1);
    m.AddOutline();
    m.AddOutlineItem(0, 4);  // equal to the number of surfaces: nothing
    m.AddOutlineItem(1, 0);  // no such outline: nothing
    m.AddOutlineItem(0, 2);
    m.AddOutlineItem(0, 3);
    EXPECT_EQ(m.Outlines[0], (nrm::TOutline{2, 3}));
    // A value the call cannot return here, so the checks show that the position is really written:
    // the place within the outline when found, -1 when not.
    std::int32_t pos = 99;
    EXPECT_TRUE(m.IsSurfaceFixed(0, 3, pos));
    EXPECT_EQ(pos, 1);
    EXPECT_FALSE(m.IsSurfaceFixed(0, 1, pos));
    EXPECT_EQ(pos, -1);
    EXPECT_FALSE(m.IsSurfaceFixed(5, 3, pos));
    EXPECT_TRUE(m.IsSurfaceinOutlines(2));
    EXPECT_FALSE(m.IsSurfaceinOutlines(0));
    m.DeleteOutline(3);
    EXPECT_EQ(m.Outlines.size(), 1u);
    m.DeleteOutline(0);
    EXPECT_TRUE(m.Outlines.empty());
}

TEST(GeomModel, FitSourceMovesTheBoxToTheOriginAndLogsIt)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(1, 0, 100, -20, 300, -20);
    m.AddSurface(2, 0, 300, -20, 300, 80);
    // The box runs from (100, -20) to (300, 80), so everything moves by -100 and +20, giving 200
    // by 100. C depends on position and must be recomputed: surface 2 goes from -30000 to -20000.
    m.FitSource();
    EXPECT_FLOAT_EQ(m.MinX, 0);
    EXPECT_FLOAT_EQ(m.MaxX, 200);
    EXPECT_FLOAT_EQ(m.MaxY, 100);
    EXPECT_EQ(m.Log.back(), "Moving countour to (0,0) -> MinX:0 MinY:0 MaxX:200 MaxY:100");
    EXPECT_FLOAT_EQ(m.Surfaces[1].x1, 200);
    EXPECT_FLOAT_EQ(m.Surfaces[1].C, 200.0f * 0 - 200.0f * 100);
}

TEST(GeomModel, FitSourceOnAnEmptyModelLogsTheInfiniteBox)
{
    TGeomModel m("M", 10, 10);
    m.FitSource();
    // The empty box has its minimum at plus infinity and its maximum at minus infinity.
    // Subtracting the minimum from itself would give NaN, so the expected text also shows that no
    // shift is applied.
    EXPECT_EQ(m.Log.back(), "Moving countour to (0,0) -> MinX:+Inf MinY:+Inf MaxX:-Inf MaxY:-Inf");
}

TEST(GeomModel, FitOutputStretchesEachAxisOnItsOwn)
{
    TGeomModel m("M", 800, 600);
    m.AddSurface(1, 0, 10, 10, 210, 10);
    m.AddSurface(2, 0, 210, 10, 210, 110);
    // The offset is removed before stretching: x = 210 becomes (210 - 10) * 4 = 800 and y = 110
    // becomes (110 - 10) * 6 = 600.
    m.FitOutput();  // output box 200 wide, 100 high: kx 4, ky 6
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].x1, 0);
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].x2, 800);
    EXPECT_FLOAT_EQ(m.SurfacesScaled[1].y2, 600);
    EXPECT_FLOAT_EQ(m.MaxXScaled, 800);
    EXPECT_FLOAT_EQ(m.MaxYScaled, 600);
}

TEST(GeomModel, FitOutputOnALineLeavesTheFlatAxisAlone)
{
    TGeomModel m("M", 800, 600);
    m.AddSurface(1, 0, 10, 7, 60, 7);
    // The height is 0, so a factor of 600 / 0 would be infinite. That axis is skipped and y keeps
    // its 7, while x is still stretched by 800 / 50 = 16.
    m.FitOutput();
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].x2, 800);
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].y1, 7);
    EXPECT_TRUE(std::isfinite(m.MaxYScaled));
}

TEST(GeomModel, CheckContoursReportsDanglingDrawingSurfacesOnly)
{
    TGeomModel m("M", 10, 10);
    AddRect(m, 0, 0, 10, 5, 1);
    m.AddSurface(17, 0, 50, 50, 60, 60);
    // Outside the outline just like 17, yet it gives no error, so exactly one entry is expected.
    m.AddSurface(1017, 0, 70, 70, 80, 80);
    m.AddOutline({0, 1, 2, 3});
    EXPECT_FALSE(m.CheckContours());
    ASSERT_EQ(m.Errors.size(), 1u);
    EXPECT_EQ(m.Errors[0], "Contour is broken, surface: 17 is not in Outlines");
    EXPECT_TRUE(LogHas(m, "Contour is broken, surface: 17 is not in Outlines"));
}

TEST(GeomModel, ProcessingRunAddsTheErrorTextOnceMoreAsOneEntry)
{
    TGeomModel m("M", 800, 600);
    AddRect(m, 0, 0, 100, 50, 1);
    m.AddSurface(17, 0, 20, 20, 30, 30);  // dangling, crosses nothing
    m.ProcessGeomModel();
    // The closing newline sets this entry apart from the one CheckContours logs for the same
    // surface.
    EXPECT_TRUE(LogHas(m, "Contour is broken, surface: 17 is not in Outlines\n"));
}

TEST(GeomModel, ClosedDrawingPassesTheCheckWithoutErrorEntry)
{
    TGeomModel m("M", 800, 600);
    AddRect(m, 0, 0, 100, 50, 1);
    // No outline is added by hand here; the run has to find the closed rectangle itself before the
    // check can pass.
    m.ProcessGeomModel();
    EXPECT_TRUE(m.Errors.empty());
    for (const std::string& l : m.Log) {
        EXPECT_EQ(l.find("Contour is broken"), std::string::npos);
    }
}

TEST(GeomModel, SurfaceIndexByIdGivesTheLowerIndex)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(5, 0, 0, 0, 1, 0);
    m.AddSurface(9, 0, 0, 0, 0, 1);
    m.AddSurface(9, 0, 1, 1, 2, 1);
    // IDs need not be unique: 9 sits at indices 1 and 2, and the lower is returned. An unknown ID
    // gives -1, which must be tested for before indexing.
    EXPECT_EQ(m.SurfaceIndexbyID(9), 1);
    EXPECT_EQ(m.SurfaceIndexbyID(4), -1);
}

TEST(GeomModel, EmptyModelRunsThroughEveryStep)
{
    TGeomModel m("M", 800, 600);
    m.ProcessGeomModel();
    EXPECT_TRUE(m.Outlines.empty());
    EXPECT_TRUE(m.SurfacesScaled.empty());
}

}  // namespace
