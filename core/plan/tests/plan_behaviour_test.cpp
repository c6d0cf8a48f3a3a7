// The built-in stage table as the plan and the report rely on it: every row, and the six machining
// rows the report prints when the plan is drawn.
#include <gtest/gtest.h>

#include <array>

#include "plan_fixture.h"

namespace {

using plantest::PlanTest;

struct StageRow {
    std::int16_t stage;
    int itMin, itMax;
    float raMin, raMax, zMin;
};

// The stages the table gives a range to; every other row is all zero.
constexpr std::array<StageRow, 8> kBuiltIn = {{
    {core::etM1, 13, 17, 12.5f, 25.0f, 1.5f},
    {core::etM2, 9, 13, 6.3f, 12.5f, 0.7f},
    {core::etMxto, 8, 10, 3.2f, 6.3f, 0.3f},
    {core::etM3, 7, 9, 1.6f, 3.2f, 0.2f},
    {core::etMc, 7, 9, 0.4f, 0.8f, 0.1f},
    {core::etM4, 5, 7, 0.1f, 0.2f, 0.1f},
    {core::etFin, 0, 0, 0.025f, 0.05f, 0.0f},
    {core::etDET, 0, 0, 0.025f, 0.05f, 0.0f},
}};

TEST(PlanStageTable, EveryRowOfTheBuiltInTable)
{
    const auto t = core::t_technologyet();
    for (std::int16_t s = core::etZAG; s <= core::etDET; ++s) {
        SCOPED_TRACE("stage " + std::to_string(s));
        StageRow want{s, 0, 0, 0.0f, 0.0f, 0.0f};
        for (const StageRow& r : kBuiltIn)
            if (r.stage == s) want = r;
        const core::Tettable& got = t[static_cast<std::size_t>(s)];
        EXPECT_EQ(got.ITmin, want.itMin);
        EXPECT_EQ(got.ITmax, want.itMax);
        EXPECT_FLOAT_EQ(got.RAmin, want.raMin);
        EXPECT_FLOAT_EQ(got.RAmax, want.raMax);
        EXPECT_FLOAT_EQ(got.Zmin, want.zMin);
    }
}

TEST_F(PlanTest, DrawnPlanPrintsTheSixMachiningRowsOfTheTableInForce)
{
    pl_->plan_draw = 1;
    core::init_plandefs(*ctx_, *pl_, 1);
    const std::string rep = report();
    for (const char* row :
         {" IT 13 - 17   Ra 12.500 - 25.000   Zmin  1.50", " IT  9 - 13   Ra  6.300 - 12.500   Zmin  0.70",
          " IT  8 - 10   Ra  3.200 -  6.300   Zmin  0.30", " IT  7 -  9   Ra  1.600 -  3.200   Zmin  0.20",
          " IT  7 -  9   Ra  0.400 -  0.800   Zmin  0.10", " IT  5 -  7   Ra  0.100 -  0.200   Zmin  0.10"})
        EXPECT_NE(rep.find(row), std::string::npos) << row << "\nin\n" << rep;
}

}  // namespace
