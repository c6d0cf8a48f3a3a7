// chains/tests/gost_25346_89_test.cpp: standard tolerances, tolerance units and grades.
#include "chains/dimschain_gost_25346_89.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks three lookups: the tolerance for a size and grade, the tolerance unit for a size, and the
// grade for a number of units. Named cases in tables feed the parameterized tests, while loops
// over tvl::_dim_Normal_NOM and over a CSV file reach table cells that the picked cases miss.
// Sizes and tolerances are in millimetres, grade -1 stands for IT01, and -11111 is the result
// expected when the table has no answer.
struct TolCase {
    const char* name;
    float size;
    int grade;
    float tolMm;
};

const TolCase kTolCases[] = {
    {"it7_of_30_is_upper_limit_of_18_30", 30.0f, 7, 0.021f},
    {"it7_of_30_01_is_in_30_50", 30.01f, 7, 0.025f},
    {"it01_up_to_3", 2.0f, -1, 0.0003f},
    {"it18_up_to_3_in_mm", 3.0f, 18, 1.4f},
    {"it11_400_500_micrometres", 450.0f, 11, 0.400f},
    {"it12_400_500_millimetres", 500.0f, 12, 0.63f},
    {"it6_of_100", 100.0f, 6, 0.022f},
    {"it9_of_200", 200.0f, 9, 0.115f},
    {"it14_of_3000", 3000.0f, 14, 5.4f},
    {"it8_of_60", 60.0f, 8, 0.046f},
    {"zero_size_is_row_0", 0.0f, 7, 0.010f},
    {"grade_19_has_no_column", 30.0f, 19, -11111.0f},
    {"above_3150_has_no_row", 4000.0f, 7, -11111.0f},
};

// The suite instantiated from this fixture is named Gost/StandardTolerance, so the plain TEST
// cases called StandardTolerance do not clash with it.
class StandardTolerance : public ::testing::TestWithParam<TolCase> {};

TEST_P(StandardTolerance, FromTable)
{
    const TolCase& c = GetParam();
    EXPECT_NEAR(tvl::GetTOLERANCE_via_dimNom_and_IT_25346_89(c.size, c.grade), c.tolMm, 1e-6);
}

// GoogleTest accepts letters, digits and underscores here and needs unique names, which is why
// 30.01 is spelled 30_01.
INSTANTIATE_TEST_SUITE_P(Gost, StandardTolerance, ::testing::ValuesIn(kTolCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The table grows with the size and with the grade: a typo in a row shows as a step back.
TEST(StandardTolerance, MonotoneInSizeAndGrade)
{
    for (int g = -1; g <= 18; ++g) {
        float prev = 0;
        for (float limit : tvl::_dim_Normal_NOM) {
            const float t = tvl::GetTOLERANCE_via_dimNom_and_IT_25346_89(limit, g);
            // Neighbouring size rows may share a value, so equality passes. A -11111 would fail,
            // being below the starting 0.
            EXPECT_GE(t, prev) << "grade " << g << " size " << limit;
            prev = t;
        }
    }
    for (float limit : tvl::_dim_Normal_NOM) {
        float prev = 0;
        for (int g = -1; g <= 18; ++g) {
            const float t = tvl::GetTOLERANCE_via_dimNom_and_IT_25346_89(limit, g);
            // Along one size the step must be strict: two equal grades fail, and so does a first
            // value of 0.
            EXPECT_GT(t, prev) << "grade " << g << " size " << limit;
            prev = t;
        }
    }
}

TEST(ToleranceUnit, WorkedValues)
{
    // D is the geometric mean of the range: sqrt(18 * 30) = 23.24, and 0.45 * cbrt(D) + 0.001 * D
    // = 1.307.
    EXPECT_NEAR(tvl::GetToleranceUnit_viaEquotion_25346_89_table5(30.0f), 1.307f, 0.001f);
    int boxes = 0;
    // The lambda captures nothing, so the counter reaches it through the void pointer beside it.
    const tvl::TolMessageSink sink{[](const char*, void* c) { ++*static_cast<int*>(c); }, &boxes};
    // Above 500 mm the linear formula applies: D = sqrt(500 * 630) = 561.2, and 0.004 * D + 2.1 =
    // 4.345.
    EXPECT_NEAR(tvl::GetToleranceUnit_viaEquotion_25346_89_table5(600.0f, sink), 4.345f, 0.001f);
    EXPECT_EQ(boxes, 0);
    // Up to 6 mm, 0 included, the range over 3 to 6 is taken (D = sqrt(18)).
    const float u6 = tvl::GetToleranceUnit_viaEquotion_25346_89_table5(6.0f);
    EXPECT_FLOAT_EQ(tvl::GetToleranceUnit_viaEquotion_25346_89_table5(0.0f), u6);
    EXPECT_FLOAT_EQ(tvl::GetToleranceUnit_viaEquotion_25346_89_table5(4000.0f, sink), -11111.0f);
    EXPECT_EQ(boxes, 1);
}

struct GradeCase {
    const char* name;
    float units;
    int grade;
};
// A grade is reached when its units are met exactly: 16 gives 7, but 12 stays at 6 and 3.69 at 2.
const GradeCase kGradeCases[] = {
    {"twelve_units_it6", 12.0f, 6}, {"exactly_16_units_it7", 16.0f, 7},
    {"two_units_it2", 2.0f, 2},     {"three_thousand_units_it18", 3000.0f, 18},
    {"just_below_it3", 3.69f, 2},
};
class GradeForUnits : public ::testing::TestWithParam<GradeCase> {};
TEST_P(GradeForUnits, CoarsestNotAbove)
{
    EXPECT_EQ(tvl::GetIT_via_tol_UNIT_Table(GetParam().units), GetParam().grade);
}
INSTANTIATE_TEST_SUITE_P(Gost, GradeForUnits, ::testing::ValuesIn(kGradeCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// The table up to 500 mm against the norm-table sources of the calculation core (the same
// standard, kept apart): a mistyped cell in either shows here.
TEST(StandardTolerance, AgreesWithTheCoreSourcesUpTo500)
{
    std::ifstream f(std::string(TVL_SOURCE_DIR) + "/tools/normtables/iso286_grades.csv");
    ASSERT_TRUE(f.is_open());
    std::string line;
    int rows = 0;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("nommin", 0) == 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        // An empty cell between two commas is kept as an empty string, so later columns hold their
        // index. A row that is too short makes at() throw and fails the test.
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        const float nommax = std::stof(cells.at(1));
        if (nommax > 500.0f) continue;
        ++rows;
        for (int g = -1; g <= 18; ++g) {
            // Two size columns come before grade -1, so grade 7 is cell 10 and grade 18 is cell
            // 21.
            const std::string& cell = cells.at(std::size_t(g + 3));
            if (cell.empty()) continue;
            // The CSV holds micrometres: a cell of 21 is compared as 0.021.
            EXPECT_NEAR(tvl::GetTOLERANCE_via_dimNom_and_IT_25346_89(nommax, g), std::stof(cell) / 1000.0f, 1e-6)
                << "size " << nommax << " grade " << g;
        }
    }
    // Without this count, a file with no usable rows would pass with nothing compared.
    EXPECT_EQ(rows, 14);
}

}  // namespace
