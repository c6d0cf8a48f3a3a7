// normaliser/tests/join_scale_test.cpp: the model tolerance, joining of collinear pieces and
// the section scaling.
#include "normaliser/ctr_files.h"
#include "normaliser/geom_model.h"
#include "normaliser/tests/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nrm::TGeomModel;
using nrm::TLine;
using nrm::test::LogHas;

TEST(Accuracy, SmallerOfTheWidthsFiftiethAndTheShortestsFifth)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(1, 0, 0, 0, 200, 0);
    m.AddSurface(2, 0, 200, 0, 200, 50);
    m.AddSurface(3, 0, 200, 50, 0, 50);
    m.AddSurface(4, 0, 0, 50, 0, 40);
    m.AddSurface(5, 0, 0, 40, 0, 0);
    m.FitSource();
    m.AccuracyCalculate();
    // The width of 200 gives 200 / 50 = 4 and the shortest surface, 10 long, gives 10 / 5 = 2; the
    // smaller one wins.
    EXPECT_FLOAT_EQ(m.Accuracy(), 2.0f);
    EXPECT_FLOAT_EQ(m.Geom.GeomAccuracy, 2.0f);
    EXPECT_EQ(m.Log.back(), "Default accuracy:1 Calculated accuracy:2");
}

TEST(Accuracy, ZeroLengthSurfaceMakesEveryTestExact)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(1, 0, 0, 0, 100, 0);
    // Both ends coincide, so a fifth of the shortest length is 0 and beats the 100 / 50 = 2 from
    // the width.
    m.AddSurface(2, 0, 50, 0, 50, 0);
    m.FitSource();
    m.AccuracyCalculate();
    EXPECT_FLOAT_EQ(m.Accuracy(), 0.0f);
}

struct Piece {
    std::int32_t id;
    float x1, y1, x2, y2;
};

// Pieces are added in the order given, and that order decides which ID survives. The expected list
// is compared index by index, including the direction of each piece.
struct JoinCase {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Piece> expected;
};

void PrintTo(const JoinCase& c, std::ostream* os) { *os << c.name; }

// For the cases 30 wide the tolerance is 30 / 50 = 0.6, unless a piece is shorter than 3. A gap of
// 0.4 is therefore bridged and a gap of 1 is not. The corner case turns two perpendicular pieces
// into one slanted piece from the first start to the last end.
const JoinCase kJoins[] = {
    {"end_to_end", {{1, 0, 0, 10, 0}, {2, 10, 0, 30, 0}}, {{1, 0, 0, 30, 0}}},
    {"gap_below_accuracy_is_bridged", {{1, 0, 0, 10, 0}, {2, 10.4f, 0, 30, 0}}, {{1, 0, 0, 30, 0}}},
    {"gap_of_accuracy_or_more_stays", {{1, 0, 0, 10, 0}, {2, 11, 0, 30, 0}}, {{1, 0, 0, 10, 0}, {2, 11, 0, 30, 0}}},
    {"short_on_long_sharing_an_end", {{1, 0, 0, 5, 0}, {2, 0, 0, 30, 0}}, {{1, 0, 0, 30, 0}}},
    {"long_with_short_on_it", {{1, 0, 0, 30, 0}, {2, 0, 0, 5, 0}}, {{1, 0, 0, 30, 0}}},
    {"reversed_duplicate", {{1, 0, 0, 30, 0}, {2, 30, 0, 0, 0}}, {{1, 0, 0, 30, 0}}},
    // The first pass joins 1 and 2; the third piece then takes in the result and keeps its id.
    {"three_pieces", {{1, 0, 0, 10, 0}, {2, 10, 0, 20, 0}, {3, 20, 0, 30, 0}}, {{3, 30, 0, 0, 0}}},
    {"tiny_perpendicular_corner", {{1, 0, 0, 0.3f, 0}, {2, 0.3f, 0, 0.3f, 0.3f}}, {{1, 0, 0, 0.3f, 0.3f}}},
};

class JoinSurfaces : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinSurfaces, GivesTheExpectedSurfaces)
{
    const JoinCase& c = GetParam();
    TGeomModel m("M", 10, 10);
    for (const Piece& p : c.pieces) {
        m.AddSurface(p.id, 0, p.x1, p.y1, p.x2, p.y2);
    }
    // The pieces of each case begin at (0, 0), so this moves nothing and the expected coordinates
    // can be read as drawn. A case placed elsewhere would have to list shifted values. The
    // tolerance is then computed before the join that depends on it.
    m.FitSource();
    m.AccuracyCalculate();
    m.JoinSurfaces();
    // Fatal, because the loop below indexes the model by the expected size.
    ASSERT_EQ(m.Surfaces.size(), c.expected.size());
    ASSERT_EQ(m.SurfacesScaled.size(), c.expected.size());
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
        const TLine& s = m.Surfaces[k];
        EXPECT_EQ(s.ID, c.expected[k].id);
        EXPECT_NEAR(s.x1, c.expected[k].x1, 1e-5);
        EXPECT_NEAR(s.y1, c.expected[k].y1, 1e-5);
        EXPECT_NEAR(s.x2, c.expected[k].x2, 1e-5);
        EXPECT_NEAR(s.y2, c.expected[k].y2, 1e-5);
        // A join changes the end points, so the line coefficients have to be renewed with them;
        // stale ones would describe the old piece.
        EXPECT_FLOAT_EQ(s.A, s.y2 - s.y1);
        EXPECT_FLOAT_EQ(s.B, s.x1 - s.x2);
    }
}

INSTANTIATE_TEST_SUITE_P(Joining, JoinSurfaces, ::testing::ValuesIn(kJoins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Joining, LogLinesOfAJoin)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(1, 0, 0, 0, 10, 0);
    m.AddSurface(2, 0, 10, 0, 30, 0);
    m.FitSource();
    m.AccuracyCalculate();
    m.JoinSurfaces();
    // One join leaves an entry for the candidate pair, one for the accepted pair and one naming
    // the surviving surface.
    EXPECT_TRUE(LogHas(m, "COLLAPSE???: 1 : 2"));
    EXPECT_TRUE(LogHas(m, "TRUE COLLAPSE!!!: 1 : 2"));
    EXPECT_TRUE(LogHas(m, "Joined surf 1 and surf 2 new surf X: 1"));
}

TEST(Joining, AxisStyleSurvivesTheJoin)
{
    TGeomModel m("M", 10, 10);
    m.AddSurface(1, 0, 0, 0, 10, 0);
    m.AddSurface(2, 0, 10, 0, 30, 0);
    // The mark is put on the second piece, whose ID disappears in the join, so the surviving
    // surface 1 must take it over. It is set directly because AddSurface leaves the style at 0.
    m.Surfaces[1].Style = nrm::kind::Axis;
    m.FitSource();
    m.AccuracyCalculate();
    m.JoinSurfaces();
    ASSERT_EQ(m.Surfaces.size(), 1u);
    EXPECT_EQ(m.Surfaces[0].Style, nrm::kind::Axis);
}

TEST(Joining, ComplexConeVetoKeepsBothAndLogsTheRejection)
{
    TGeomModel m("M", 10, 10);
    // The pieces have the same geometry as the end_to_end case, which does join, so it is the veto
    // that keeps them apart. Returning true from it means the pair is rejected.
    m.CollapseVeto = nrm::RejectComplexConeCollapse;
    m.AddSurface(2005, 0, 0, 0, 10, 0);
    m.AddSurface(7, 0, 10, 0, 30, 0);
    m.FitSource();
    m.AccuracyCalculate();
    m.JoinSurfaces();
    EXPECT_EQ(m.Surfaces.size(), 2u);
    EXPECT_TRUE(LogHas(m, "REJECT COMPLEXCONE_COLLAPSE!!!: 2005 : 7"));
}

TEST(Joining, VetoRuleIsAboveTwoThousand)
{
    EXPECT_TRUE(nrm::RejectComplexConeCollapse(2001, 1));
    EXPECT_TRUE(nrm::RejectComplexConeCollapse(1, 3005));
    // The bound is exclusive: 2000 itself does not trigger the veto, and one ID above it on either
    // side is enough.
    EXPECT_FALSE(nrm::RejectComplexConeCollapse(2000, 1999));
}

/// Positions of the output x values of a scaled model, in surface order (x1 then x2).
std::vector<float> outputXs(const TGeomModel& m)
{
    std::vector<float> xs;
    for (const TLine& o : m.SurfacesScaled) {
        xs.push_back(o.x1);
        xs.push_back(o.x2);
    }
    return xs;
}

TEST(Scaling, DistinctPositionsAreEvenlySpacedWhateverTheirDistances)
{
    TGeomModel m("M", 600, 300);
    m.AddSurface(1, 0, 0, 0, 10, 0);
    m.AddSurface(2, 0, 10, 0, 15, 0);
    m.AddSurface(3, 0, 15, 0, 100, 0);
    m.AddSurface(4, 0, 100, 0, 100, 50);
    m.FitSource();
    m.Scale();
    // The four x positions 0, 10, 15 and 100 form three gaps of 600 / 3 = 200 each, whatever their
    // real distances. The vertical surface at x = 100 gives 600 twice.
    EXPECT_EQ(outputXs(m), (std::vector<float>{0, 200, 200, 400, 400, 600, 600, 600}));
    EXPECT_FLOAT_EQ(m.SurfacesScaled[3].y2, 300);
    EXPECT_TRUE(LogHas(m, "X Sections:4 Y Sections:2"));
    EXPECT_TRUE(LogHas(m, "Main countour w/0 axis MinX:0 MinY:0 MaxX:100 MaxY:50"));
    EXPECT_FLOAT_EQ(m.MaxXScaled, 600);
    // The scaled line has coefficients of its own: A is the output height 300 - 0, not the 50 of
    // the source.
    EXPECT_FLOAT_EQ(m.SurfacesScaled[3].A, 300);
}

TEST(Scaling, AxisEndsOutsideThePartAreSpreadByRank)
{
    TGeomModel m("M", 600, 300);
    m.AddSurface(1, 4, 0, 0, 120, 0);
    m.Surfaces[0].Style = nrm::kind::Axis;
    m.AddSurface(2, 0, 20, 0, 20, 10);
    m.AddSurface(3, 0, 20, 10, 40, 10);
    m.AddSurface(4, 0, 40, 10, 100, 10);
    m.AddSurface(5, 0, 100, 10, 100, 0);
    m.FitSource();
    m.Scale();
    // The part's sections 20, 40 and 100 are evenly spaced over its own width as 20, 60 and 100.
    // Times 600 / 120 = 5 that is 100, 300 and 500, while the axis ends 0 and 120 land on 0 and
    // 600.
    EXPECT_EQ(outputXs(m), (std::vector<float>{0, 600, 100, 100, 100, 300, 300, 500, 500, 500}));
}

TEST(Scaling, PositionsWithinTheToleranceShareASection)
{
    TGeomModel m("M", 600, 300);
    m.AddSurface(1, 0, 0, 0, 50, 0);
    m.AddSurface(2, 0, 50.5f, 0, 100, 0);
    m.AddSurface(3, 0, 100, 0, 100, 50);
    m.FitSource();
    m.Scale();
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].x2, m.SurfacesScaled[1].x1);
    // 50 and 50.5 count as one position, so there are three sections, not four, and the middle one
    // lies at 600 / 2 = 300.
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].x2, 300);
}

TEST(Scaling, EverySurfaceAnAxisSpreadsAllByRank)
{
    TGeomModel m("M", 600, 300);
    m.AddSurface(1, 4, 0, 0, 10, 0);
    m.AddSurface(2, 4, 10, 0, 100, 50);
    for (TLine& s : m.Surfaces) s.Style = nrm::kind::Axis;
    m.FitSource();
    m.Scale();
    // With no part contour to measure against, the axis ends themselves are ranked: 0, 10 and 100
    // become 0, 300 and 600.
    EXPECT_EQ(outputXs(m), (std::vector<float>{0, 300, 300, 600}));
}

TEST(Scaling, DrawingWithoutHeightIsLeftAsItIsAndSaysSo)
{
    TGeomModel m("M", 600, 300);
    m.AddSurface(1, 0, 0, 5, 10, 5);
    m.FitSource();
    m.Scale();
    EXPECT_TRUE(LogHas(m, "Scale: the drawing has no width or no height, the output is left as it is"));
    // Nothing is scaled when either extent is missing, not even the width, so x2 stays 10 instead
    // of becoming 600. FitOutput differs here: it still stretches the axis that has an extent.
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].x2, 10);
}

TEST(Scaling, HalvesRoundToTheEvenNeighbour)
{
    // Three sections over 0..2 scaled onto a width of 1 put the middle one exactly on 0.5.
    TGeomModel m("M", 1, 1);
    m.AddSurface(1, 0, 0, 0, 1, 0);
    m.AddSurface(2, 0, 1, 0, 2, 0);
    m.AddSurface(3, 0, 2, 0, 2, 2);
    m.FitSource();
    // The drawing is just 2 units wide with sections 1 apart, so the tolerance is set well below
    // that distance; a coarser one could merge neighbouring positions.
    m.Geom.GeomAccuracy = 0.1f;
    m.Scale();
    // Rounding halves away from zero would give 1 here, the full width. The file layer's
    // FormatFixed does round that way, so the two rules must not be mixed up.
    EXPECT_FLOAT_EQ(m.SurfacesScaled[0].x2, 0.0f);  // 0.5 rounds to 0
}

}  // namespace
