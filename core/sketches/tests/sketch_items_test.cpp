// Tests of the drawing dimension items of the sketches.
#include "core/sketches/sketch_items.h"

#include <gtest/gtest.h>

#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"

namespace {

struct MetricCase {
    const char* name;
    const char* text;
    float expected;
};

class Metric : public ::testing::TestWithParam<MetricCase> {};

TEST_P(Metric, ReadsTheCadMetricOrNotGiven)
{
    EXPECT_FLOAT_EQ(core::checkmetrixvalue(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Metric,
                         ::testing::Values(MetricCase{"value", "  125.50  ", 125.5f},
                                           MetricCase{"negative", "-3.25", -3.25f},
                                           MetricCase{"blank", "          ", core::kNotGivenMetric},
                                           MetricCase{"zero", "0.00", core::kNotGivenMetric},
                                           MetricCase{"unreadable", "abc", core::kNotGivenMetric}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ItemCase {
    const char* name;
    const char* dimName;
    std::int16_t nr, kr;
    const char* nominalText;
    std::int16_t kind;  ///< expected kind code
    std::int16_t znak;
};

class SaveItem : public ::testing::TestWithParam<ItemCase> {};

TEST_P(SaveItem, KindAndSignOfTheItem)
{
    const auto& c = GetParam();
    auto ctx = core::make_run_context({"dimsolv-Q"});
    ctx->common.xtolist[1] = 3;
    ctx->common.xtolistsize = 1;
    core::contourdefs cd;
    core::savedetaildimension_i(*ctx, cd, c.dimName, 1, c.nr, c.kr, 1, 40.0f, c.nominalText, "+0.100", "", "PART.DWG",
                                "  12.5", 7);
    ASSERT_EQ(cd.dimdetailseqsize, 1);
    const core::Tdim_item& d = cd.dimdetailseq[1];
    EXPECT_EQ(d.dKTOper, core::kDrawingOperation);
    EXPECT_EQ(d.dType, c.kind);
    EXPECT_EQ(d.Znak, c.znak);
    EXPECT_EQ(d.CoordDir, 1);
    EXPECT_FLOAT_EQ(d.METRIX, 12.5f);
    EXPECT_EQ(d.tableRow, 7);
    EXPECT_EQ(d.fn_CAD.size(), 100u);
    EXPECT_FLOAT_EQ(d.dX, core::kNotGivenMetric);
}

INSTANTIATE_TEST_SUITE_P(Items, SaveItem,
                         ::testing::Values(ItemCase{"diameter", "D", 3, 7, "   +40.000", 4, 1},
                                           ItemCase{"length_negative", " ", 3, 7, "  -40.000", 3, -1},
                                           ItemCase{"heat_treated_layer", "D", 3, 203, "    +0.500", 200, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
