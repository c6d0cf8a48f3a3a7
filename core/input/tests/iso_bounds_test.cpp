// ISO tolerances at the bounds of the size ranges: a size on a range's upper bound belongs to
// that range ("over 80 up to and including 120"), a size a hundredth above it to the next one.
// Each case goes through the drawing-table reader (a dimension with a tolerance field) and
// through the tolerance of a technological dimension of that grade. The expected values are the
// standard tolerances of ISO 286-1, written here from the standard, not from the norm tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/input/ekvotkr_m.h"
#include "core/input/tests/reader_fixture.h"

namespace reader_test {
namespace {

/// Upper bounds of the size ranges (mm), up to 500.
constexpr std::array<int, 13> kRangeUpper{3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};

/// ISO 286-1 standard tolerances (micrometres) of the grades the cases use, one per range above.
struct GradeRow {
    int grade;
    std::array<int, 13> um;
};
constexpr std::array<GradeRow, 4> kIso286{{
    {6, {6, 8, 9, 11, 13, 16, 19, 22, 25, 29, 32, 36, 40}},
    {7, {10, 12, 15, 18, 21, 25, 30, 35, 40, 46, 52, 57, 63}},
    {9, {25, 30, 36, 43, 52, 62, 74, 87, 100, 115, 130, 140, 155}},
    {12, {100, 120, 150, 180, 210, 250, 300, 350, 400, 460, 520, 570, 630}},
}};

struct BoundCase {
    std::string name;
    std::string size;   ///< as written in the table
    std::string field;  ///< "h", "H" or "js"
    int grade;
    double tolerance;  ///< mm
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

std::vector<BoundCase> boundCases()
{
    std::vector<BoundCase> cases;
    for (std::size_t r = 0; r < kRangeUpper.size(); ++r) {
        for (const GradeRow& g : kIso286) {
            for (const char* field : {"h", "H", "js"}) {
                const std::string letters = field;
                const std::string at = std::to_string(kRangeUpper[r]);
                cases.push_back(
                    {letters + std::to_string(g.grade) + "_at_" + at, at, field, g.grade, g.um[r] / 1000.0});
                if (r + 1 < kRangeUpper.size())
                    cases.push_back({letters + std::to_string(g.grade) + "_just_above_" + at, at + ".01", field,
                                     g.grade, g.um[r + 1] / 1000.0});
            }
        }
    }
    return cases;
}

class IsoRangeBounds : public ReaderTest, public ::testing::WithParamInterface<BoundCase> {
protected:
    /// Expected upper and lower deviations of the field.
    std::pair<double, double> expected() const
    {
        const BoundCase& c = GetParam();
        if (c.field == "h") return {0.0, -c.tolerance};
        if (c.field == "H") return {c.tolerance, 0.0};
        return {c.tolerance / 2, -c.tolerance / 2};
    }
};

TEST_P(IsoRangeBounds, DrawingDimensionWithAToleranceField)
{
    const BoundCase& c = GetParam();
    writeFolder({{"1", "2", "ПР", "1", c.size + c.field + std::to_string(c.grade)}});
    core::ekvotkr(*rc_, false);
    EXPECT_EQ(errTrailer().code, "");
    ASSERT_EQ(ctx_->common.ik, 1);
    const auto [bo, ho] = expected();
    EXPECT_NEAR(ctx_->common.bo[1], bo, 1e-6);
    EXPECT_NEAR(ctx_->common.ho[1], ho, 1e-6);
}

TEST_P(IsoRangeBounds, TechnologicalDimensionOfTheGrade)
{
    const BoundCase& c = GetParam();
    for (int kind : {-1, 0, 1}) {
        const core::NormResult r = svc_->finddop(1, c.grade, std::stof(c.size), kind);
        EXPECT_EQ(r.ierr, 0) << kind;
        EXPECT_NEAR(r.value, c.tolerance, 1e-6) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(Iso286, IsoRangeBounds, ::testing::ValuesIn(boundCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace reader_test
