// Tests of the field-side flag of drawing dimensions and of the deviations of a profile.
#include "core/structure/flagnl_m.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a table of surface-type pairs and signed values through core::flagnl1, comparing each
// returned flag, and checks in a separate test how core::otklprof turns a profile number and a
// tolerance into two deviations. Neither function takes a context, so the cases share no state and
// may run in any order.
struct FlagCase {
    const char* name;
    std::int16_t t1, t2;
    float v;
    std::int16_t flag;
};

class Flagnl1 : public ::testing::TestWithParam<FlagCase> {};

TEST_P(Flagnl1, Decides)
{
    const FlagCase& c = GetParam();
    EXPECT_EQ(core::flagnl1(c.t1, c.t2, c.v), c.flag);
}

// Zero is a case of its own: for 4 against 7 it answers -1 like a positive value, for 3 to 7 it
// answers 0.
INSTANTIATE_TEST_SUITE_P(
    FlagnlM, Flagnl1,
    ::testing::Values(FlagCase{"end_face_against_axis_pos", 1, 4, 10, 0},
                      FlagCase{"end_face_against_axis_neg", 1, 4, -10, 0},
                      FlagCase{"axis_against_end_face", 5, 6, 3, 0}, FlagCase{"axis_against_hole", 4, 2, 10, 1},
                      FlagCase{"axis_against_shaft_pos", 4, 7, 10, -1},
                      FlagCase{"axis_against_shaft_zero", 4, 7, 0, -1},
                      FlagCase{"axis_against_shaft_neg", 4, 7, -10, 1}, FlagCase{"hole_to_shaft_pos", 3, 7, 5, -1},
                      FlagCase{"hole_to_shaft_neg", 3, 7, -5, 1}, FlagCase{"hole_to_shaft_zero", 3, 7, 0, 0},
                      FlagCase{"shaft_to_face_pos", 7, 1, 5, 1}, FlagCase{"shaft_to_face_neg", 7, 1, -5, -1},
                      FlagCase{"two_faces", 1, 1, 5, 0}, FlagCase{"two_shafts", 7, 8, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Otklprof, SplitsTheToleranceByProfile)
{
    // Neither 9 is an expected result, so an output left unwritten by the first call fails.
    float up = 9, lo = 9;
    core::otklprof(0, 0.2f, up, lo);
    EXPECT_FLOAT_EQ(up, 0.1f);
    EXPECT_FLOAT_EQ(lo, -0.1f);
    core::otklprof(1, 0.2f, up, lo);
    EXPECT_FLOAT_EQ(up, 0.2f);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    for (std::int16_t p : {-1, 2, -10000}) {
        core::otklprof(p, 0.2f, up, lo);
        EXPECT_FLOAT_EQ(up, 0.0f);
        EXPECT_FLOAT_EQ(lo, -0.2f);
    }
}

}  // namespace
