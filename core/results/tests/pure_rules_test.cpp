// Tests of the pure rules of the results: deviations after a pattern, the quality measure of a
// chain and the metric of a technological dimension without coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <vector>

#include "core/results/prdop_m.h"
#include "core/results/printrez_m.h"
#include "core/results/tdim_metrix.h"
#include "core/sketches/sketch_items.h"

namespace {

using core::SetotklResult;

// ---- Deviations after a pattern -----------------------------------------------------------

struct PatternCase {
    const char* name;
    float t, b, h, k;
    float bo, ho;
    SetotklResult result;
};

const PatternCase kPatterns[] = {
    {"both_zero_lies_below", 0.1f, 0.0f, 0.0f, 1.0f, 0.0f, -0.1f, SetotklResult::ok},
    {"tiny_upper_counts_as_zero", 0.1f, 0.0000005f, -0.05f, 1.0f, 0.0f, -0.1f, SetotklResult::ok},
    {"small_upper_is_given", 0.1f, 0.000002f, 0.0f, 1.0f, 0.1f, 0.0f, SetotklResult::ok},
    {"no_lower_lies_above", 0.1f, 0.05f, 0.0f, 1.0f, 0.1f, 0.0f, SetotklResult::ok},
    {"symmetric_ignores_scale", 0.1f, 0.02f, -0.02f, 7.0f, 0.05f, -0.05f, SetotklResult::ok},
    {"below_scaled", 0.1f, -0.01f, -0.05f, 2.0f, -0.005f, -0.105f, SetotklResult::ok},
    {"above_unscaled", 0.1f, 0.05f, 0.01f, 1.0f, 0.11f, 0.01f, SetotklResult::ok},
    {"both_sides_positive_upper_is_case_5", 0.1f, 0.03f, -0.01f, 2.0f, 0.095f, -0.005f, SetotklResult::ok},
    // A zero scale would divide by zero: the pattern is taken unscaled and the caller told.
    {"zero_scale_reported", 0.1f, -0.01f, -0.05f, 0.0f, -0.01f, -0.11f, SetotklResult::zeroScale},
    {"zero_scale_symmetric_needs_no_scale", 0.1f, 0.02f, -0.02f, 0.0f, 0.05f, -0.05f, SetotklResult::ok},
};

class Setotkl : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Setotkl, SplitsAfterThePattern)
{
    const PatternCase& c = GetParam();
    float bo = 99.0f, ho = 99.0f;
    EXPECT_EQ(core::setotkl(c.t, c.b, c.h, bo, ho, c.k), c.result);
    EXPECT_NEAR(bo, c.bo, 1e-6f);
    EXPECT_NEAR(ho, c.ho, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Results, Setotkl, ::testing::ValuesIn(kPatterns),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Quality measure of a chain -------------------------------------------------------------

struct QualityCase {
    const char* name;
    float a, c, b, g, e;
    float q;
};

const QualityCase kQualities[] = {
    // Nominal 10 with deviations 0 / -0.1: required 9.9 .. 10.
    {"reaches_beyond_upper_limit", 10.0f, 0.0f, -0.1f, 9.95f, 10.02f, 0.05f / 0.07f},
    {"wholly_inside", 10.0f, 0.0f, -0.1f, 9.92f, 9.98f, 1.0f},
    {"wholly_outside_above", 10.0f, 0.0f, -0.1f, 10.01f, 10.05f, 0.0f},
    {"wholly_outside_below", 10.0f, 0.0f, -0.1f, 9.7f, 9.85f, 0.0f},
    {"reaches_below_lower_limit", 10.0f, 0.0f, -0.1f, 9.88f, 9.98f, 0.08f / 0.1f},
    {"encloses_the_required_interval", 10.0f, 0.0f, -0.1f, 9.8f, 10.1f, 0.1f / 0.3f},
};

class QualityMeasure : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityMeasure, ShareInsideTheLimits)
{
    const QualityCase& c = GetParam();
    EXPECT_NEAR(core::getqualitymesaure(c.a, c.c, c.b, c.g, c.e), c.q, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Results, QualityMeasure, ::testing::ValuesIn(kQualities),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Guarantee of a drawing dimension ------------------------------------------------------

// A one-link chain that exactly fills D40h9 (radius 20, 0/-0.031), its lower end summed in
// single precision one unit in the last place below the required one: the measure misses 1 by
// that rounding alone, and the dimension file must say 100, as the report does.
TEST(Guarantee, ExactFillIsWhole)
{
    const float lo = 20.0f + -0.031f;
    const float g = std::nextafter(lo, 0.0f);
    const float q = core::getqualitymesaure(20.0f, 0.0f, -0.031f, g, 20.0f);
    ASSERT_LT(q, 1.0f);
    EXPECT_EQ(core::guaranteepercent(q, 20.0f - g), 100);
}

struct GuaranteeCase {
    const char* name;
    float b;     ///< the lower deviation of the required interval 10 + b .. 10
    float g, e;  ///< the chain's interval
    int percent;
};

const GuaranteeCase kGuarantees[] = {
    {"inside", -0.1f, 9.92f, 9.98f, 100},
    {"a_micrometre_out_is_cut", -0.1f, 9.9f, 10.001f, 99},
    {"share_is_cut_not_rounded", -1.0f, 8.996f, 10.0f, 99},
};

class GuaranteePercent : public ::testing::TestWithParam<GuaranteeCase> {};

TEST_P(GuaranteePercent, CutToWholePerCent)
{
    const GuaranteeCase& c = GetParam();
    const float q = core::getqualitymesaure(10.0f, 0.0f, c.b, c.g, c.e);
    EXPECT_EQ(core::guaranteepercent(q, c.e - c.g), c.percent) << q;
}

INSTANTIATE_TEST_SUITE_P(Results, GuaranteePercent, ::testing::ValuesIn(kGuarantees),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Metrics without coordinates -------------------------------------------------------------

struct MetrixCase {
    const char* name;
    std::vector<core::MetrixDrawingDim> drawing;
    /// Earlier technological dimensions (operation, start, end, metric) of the same direction.
    std::vector<std::array<float, 4>> earlier;
    std::int16_t nop, nr, kr;
    float metric;
    float expected;
};

constexpr float kNo = core::kNoCoord;
// Surfaces: 1 at 10, 2 at 30, 3 at 20, 4 at 40, 5 at 5, 6 at 50.
const std::vector<core::MetrixSurface> kSurfaces = {{1, 10.0f}, {2, 30.0f}, {3, 20.0f},
                                                    {4, 40.0f}, {5, 5.0f},  {6, 50.0f}};

const MetrixCase kMetrics[] = {
    {"given_metric_is_kept", {{1, 3, 20.0f, 20.0f}}, {}, 10, 1, 2, 12.5f, 12.5f},
    {"same_pair_in_drawing_either_order", {{2, 1, 20.0f, 15.0f}}, {}, 10, 1, 2, kNo, 15.0f},
    {"same_pair_handled_before", {}, {{5, 2, 1, 18.0f}}, 10, 1, 2, kNo, 18.0f},
    {"drawing_span_inside_steps_out", {{1, 3, 10.0f, 20.0f}}, {}, 10, 1, 2, kNo, 23.0f},
    {"drawing_beyond_end_touches", {{2, 4, 10.0f, 20.0f}}, {}, 10, 1, 2, kNo, 20.0f},
    {"drawing_before_start_touches", {{5, 1, 5.0f, 20.0f}}, {}, 10, 1, 2, kNo, 20.0f},
    {"drawing_encloses_steps_in", {{1, 6, 40.0f, 20.0f}}, {}, 10, 1, 2, kNo, 17.0f},
    {"step_added_before_the_sign", {{1, 3, 10.0f, -20.0f}}, {}, 10, 1, 2, kNo, -17.0f},
    {"collision_tries_next_candidate",
     {{1, 3, 10.0f, 20.0f}, {2, 4, 10.0f, -20.0f}},
     {{10, 3, 2, 22.0f}},
     10,
     1,
     2,
     kNo,
     -20.0f},
    {"first_free_candidate_without_metric_decides", {{1, 3, 10.0f, kNo}, {2, 4, 10.0f, 30.0f}}, {}, 10, 1, 2, kNo, kNo},
    {"no_drawing_dimension_touches", {{3, 4, 20.0f, 20.0f}}, {}, 10, 1, 2, kNo, kNo},
    {"other_operation_does_not_collide", {{1, 3, 10.0f, 20.0f}}, {{20, 3, 2, 22.0f}}, 10, 1, 2, kNo, 23.0f},
    {"surface_without_coordinate_keeps_metric", {{1, 3, 10.0f, 20.0f}}, {}, 10, 1, 99, kNo, kNo},
};

class Metrix : public ::testing::TestWithParam<MetrixCase> {};

TEST_P(Metrix, ChoosesTheMetric)
{
    const MetrixCase& c = GetParam();
    core::tdim_metrix_list list;
    for (const auto& e : c.earlier)
        core::generatetdimmetrix_no_coord(list, {}, kSurfaces, 3.0f, std::int16_t(e[0]), std::int16_t(e[1]),
                                          std::int16_t(e[2]), e[3]);
    const float m = core::generatetdimmetrix_no_coord(list, c.drawing, kSurfaces, 3.0f, c.nop, c.nr, c.kr, c.metric);
    EXPECT_FLOAT_EQ(m, c.expected);
    ASSERT_EQ(list.ittrmetrix, std::int16_t(c.earlier.size() + 1));
    EXPECT_FLOAT_EQ(list.ttrmextrix_metrix[list.ittrmetrix], c.expected);
    EXPECT_EQ(list.ttrmextrix_th[list.ittrmetrix], c.nr);
}

INSTANTIATE_TEST_SUITE_P(Results, Metrix, ::testing::ValuesIn(kMetrics),
                         [](const auto& i) { return std::string(i.param.name); });

// The list is set back before each direction: its earlier entries are gone, and the surfaces of
// the new direction give the spans.
TEST(Metrix, ListSetBackForgetsItsEntriesAndTakesNewSurfaces)
{
    core::tdim_metrix_list list;
    const std::vector<core::MetrixDrawingDim> drawing = {{1, 3, 10.0f, 20.0f}};
    EXPECT_FLOAT_EQ(core::generatetdimmetrix_no_coord(list, {}, kSurfaces, 3.0f, 10, 1, 2, 18.0f), 18.0f);
    EXPECT_FLOAT_EQ(core::generatetdimmetrix_no_coord(list, {}, kSurfaces, 3.0f, 20, 2, 1, kNo), 18.0f);
    list.ittrmetrix = 0;
    EXPECT_FLOAT_EQ(core::generatetdimmetrix_no_coord(list, {}, kSurfaces, 3.0f, 30, 3, 4, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(core::generatetdimmetrix_no_coord(list, {}, kSurfaces, 3.0f, 20, 2, 1, kNo), kNo);
    EXPECT_FLOAT_EQ(core::generatetdimmetrix_no_coord(list, drawing, kSurfaces, 3.0f, 10, 1, 2, kNo), 23.0f);
    // Surface 3 now lies beyond surface 2: the drawing dimension encloses the span and steps in.
    const std::vector<core::MetrixSurface> moved = {{1, 10.0f}, {2, 30.0f}, {3, 35.0f}};
    list.ittrmetrix = 0;
    EXPECT_FLOAT_EQ(core::generatetdimmetrix_no_coord(list, drawing, moved, 3.0f, 10, 1, 2, kNo), 17.0f);
}

// The first entry of every pair key is the one kept, whatever follows for the same key, through
// the table's growth and for keys whose slots collide (0 among them); a key never kept has none.
TEST(Metrix, FirstEntryOfEveryPairThroughTheTablesGrowth)
{
    core::PairFirstEntry first;
    EXPECT_EQ(first.find(0), 0);
    std::vector<std::uint32_t> keys = {0, 1, 0x10000, 0xFFFFFFFFu};
    for (std::uint32_t k = 0; k < 3000; ++k) keys.push_back(k * 65536u + k % 7);  // pairs (k, k % 7)
    for (std::size_t n = 0; n < keys.size(); ++n) {
        first.keepFirst(keys[n], long(n + 1));
        first.keepFirst(keys[n], long(n + 100000));  // a later entry of the same pair
    }
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const auto at = std::find(keys.begin(), keys.end(), keys[n]);
        EXPECT_EQ(first.find(keys[n]), long(at - keys.begin()) + 1) << keys[n];
    }
    EXPECT_EQ(first.find(2), 0);
    EXPECT_EQ(first.find(3000u * 65536u), 0);
}

// The spans of the earlier dimensions are kept with the list; surfaces at other coordinates
// (other inputs, the list not set back) give the earlier dimensions their spans anew.
TEST(Metrix, EarlierSpansFollowTheSurfaceCoordinates)
{
    const std::vector<core::MetrixDrawingDim> drawing = {{1, 3, 10.0f, 20.0f}};
    const std::vector<core::MetrixSurface> apart = {{1, 10.0f}, {2, 30.0f}, {3, 20.0f}, {4, 50.0f}, {5, 60.0f}};
    const std::vector<core::MetrixSurface> overlapping = {{1, 10.0f}, {2, 30.0f}, {3, 20.0f}, {4, 50.0f}, {5, 25.0f}};
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        const core::MetrixInputs first(drawing, moved ? overlapping : apart);
        const core::MetrixInputs second(drawing, moved ? apart : overlapping);
        core::tdim_metrix_list list;
        // Operation 10 has a line at 22 between surfaces 4 and 5; a line of operation 20 lets
        // the first one be taken into the index with the first coordinates.
        core::generatetdimmetrix_no_coord(list, first, 3.0f, 10, 4, 5, 22.0f);
        core::generatetdimmetrix_no_coord(list, first, 3.0f, 20, 3, 4, 5.0f);
        // With surface 5 at 25 the line at 22 overlaps the span 10..30, and the candidate 23
        // (the drawing dimension 1-3 one step out) runs onto it.
        const float m = core::generatetdimmetrix_no_coord(list, second, 3.0f, 10, 1, 2, kNo);
        EXPECT_FLOAT_EQ(m, moved ? 23.0f : kNo);
    }
}

// Surfaces given out of order and a number given twice: the first item of a number is its
// coordinate (surface 1 at 10, not 99), a negative number is found as well.
TEST(Metrix, FirstItemOfASurfaceNumberGivesItsCoordinate)
{
    const std::vector<core::MetrixSurface> surfaces = {{2, 30.0f}, {1, 10.0f}, {-3, 20.0f}, {1, 99.0f}};
    const std::vector<core::MetrixDrawingDim> drawing = {{1, -3, 10.0f, 20.0f}};
    core::tdim_metrix_list list;
    EXPECT_FLOAT_EQ(core::generatetdimmetrix_no_coord(list, drawing, surfaces, 3.0f, 10, 1, 2, kNo), 23.0f);
}

// The drawing items touching a surface are those that start or end at it, in their order,
// once each: surfaces from 0 up, negative ones, one past the largest, and none.
TEST(Metrix, ItemsTouchingASurfaceAreTheDrawingsInOrder)
{
    const std::vector<core::MetrixDrawingDim> drawing = {{1, 3, 0.0f, 20.0f},  {3, 3, 0.0f, 20.0f},
                                                         {-2, 7, 0.0f, 20.0f}, {0, 1, 0.0f, 20.0f},
                                                         {7, -2, 0.0f, 20.0f}, {32767, -32768, 0.0f, 20.0f}};
    const core::MetrixInputs inputs(drawing, {});
    for (int s : {-32768, -3, -2, -1, 0, 1, 2, 3, 4, 7, 8, 100, 32766, 32767}) {
        std::vector<int> expected;
        for (std::size_t k = 0; k < drawing.size(); ++k)
            if (drawing[k].nr == s || drawing[k].kr == s) expected.push_back(int(k));
        const std::span<const int> got = inputs.touching(std::int16_t(s));
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), expected) << s;
    }
}

// The indexed first item of a pair of surfaces is getdimpairk's (the first item between them in
// either order, 0 for none) for every pair asked: drawings with pairs repeated in both orders,
// negative and extreme surface numbers, more items than the index's first room, and none.
TEST(Metrix, IndexedPairIsTheFirstDrawingItemBetweenTheSurfaces)
{
    std::vector<std::vector<core::MetrixDrawingDim>> drawings = {
        {},
        {{1, 3, 0.0f, 20.0f}, {3, 1, 0.0f, 20.0f}, {1, 3, 0.0f, 20.0f}, {2, 2, 0.0f, 20.0f}},
        {{-2, 7, 0.0f, 20.0f}, {7, -2, 0.0f, 20.0f}, {0, 0, 0.0f, 20.0f}, {32767, -32768, 0.0f, 20.0f}},
    };
    std::uint32_t seed = 99;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const int n : {40, 300}) {
        std::vector<core::MetrixDrawingDim> d;
        for (int k = 0; k < n; ++k)
            d.push_back({std::int16_t(int(next() % 41) - 5), std::int16_t(int(next() % 41) - 5), 0.0f, 20.0f});
        drawings.push_back(d);
    }
    for (const auto& drawing : drawings) {
        const core::MetrixInputs inputs(drawing, {});
        std::vector<int> surfaces = {-32768, 32767, 100};
        for (int s = -6; s <= 36; ++s) surfaces.push_back(s);
        for (const int a : surfaces)
            for (const int b : surfaces)
                ASSERT_EQ(inputs.pair(std::int16_t(a), std::int16_t(b)),
                          core::getdimpairk(drawing, std::int16_t(a), std::int16_t(b)))
                    << a << " " << b << " of " << drawing.size();
    }
}

TEST(MetrixItems, DrawingItemsOfTheCurrentDirection)
{
    core::contourdefs cd;
    for (int k = 1; k <= 3; ++k) {
        cd.dimdetailseq[k].NR = std::int16_t(k);
        cd.dimdetailseq[k].KR = std::int16_t(k + 1);
        cd.dimdetailseq[k].rdNom = float(10 * k);
        cd.dimdetailseq[k].METRIX = float(k);
    }
    cd.dimdetailseqbegin = 2;
    cd.dimdetailseqsize = 3;
    const std::vector<core::MetrixDrawingDim> d = core::drawingDimItemsOf(cd);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].nr, 2);
    EXPECT_FLOAT_EQ(d[1].nominal, 30.0f);
    EXPECT_FLOAT_EQ(d[1].metrix, 3.0f);
}

}  // namespace
