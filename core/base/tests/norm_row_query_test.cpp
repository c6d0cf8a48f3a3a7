// Tests of the whole-row answer of the norm-table query: the quality search takes every tolerance
// column of a size row at once from a loaded table and must find what the column-by-column
// queries find; the loaded-table query changes nothing when it cannot answer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/base/finddbf.h"
#include "core/base/ipsfort.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExt = fs::path(TVL_SOURCE_DIR) / "data" / "EXT";

/// The quality of a tolerance found column by column, each column its own query.
std::int16_t qualityColumnByColumn(core::Ipsfort& dbf, std::int16_t& err, bool iso, float nominal, float bo, float ho)
{
    const int qualities = iso ? 17 : 11;
    const char* table = iso ? "CTDOP0.DBF" : (std::fabs(bo) > 0 ? "CKLTOS.DBF" : "CKLTWW.DBF");
    const int offset = iso ? 4 : 2;
    const double qn = core::queryNominal(nominal);
    const float tolerance = std::fabs(bo - ho);
    const core::DbfCondition cond[] = {{"NOMMIN", ".LT.", core::DbfCell::number(qn)},
                                       {"NOMMAX", ".GE.", core::DbfCell::number(qn)}};
    for (int n = 1; n <= qualities; ++n) {
        float t[1] = {0.0f};
        dbf.choizi(err, table, n + offset, 1, t, 2, cond);
        if (err != 0) return -100;
        if (t[0] >= tolerance) {
            if (n == 1) return 1;
            return std::int16_t(std::fabs(t[0] - tolerance) <= 0.001f ? n : n - 1);
        }
    }
    return std::int16_t(qualities);
}

class NormRowQuery : public ::testing::Test {
protected:
    void SetUp() override { dbf_.initipsfort((kExt / "").string()); }
    core::Ipsfort dbf_;
};

TEST_F(NormRowQuery, QualitiesOfEverySystemAgreeWithTheColumnQueries)
{
    // Nominals across the size rows (and on their bounds), tolerances from below the finest
    // grade to beyond the coarsest, both systems, and the older system's shaft and hole tables.
    const float nominals[] = {0.5f,  1.0f,   3.0f,  3.01f,  6.0f,   10.0f, 18.0f,
                              30.0f, 49.99f, 80.0f, 120.0f, 250.0f, 499.0f};
    const float tolerances[] = {0.0001f, 0.001f, 0.004f, 0.01f, 0.021f, 0.05f, 0.1f, 0.3f, 1.0f, 3.0f, 20.0f};
    int compared = 0;
    for (const std::int16_t system : {std::int16_t(1), std::int16_t(0)})
        for (const float nominal : nominals)
            for (const float t : tolerances)
                for (const float bo : {t, 0.0f}) {
                    const float ho = bo - t;
                    core::Ipsfort reference;
                    reference.initipsfort((kExt / "").string());
                    std::int16_t errRef = 0;
                    const bool iso = system == 1;
                    const std::int16_t expected = qualityColumnByColumn(reference, errRef, iso, nominal, bo, ho);
                    std::int16_t err = 0, quality = -1;
                    // Twice: the first query loads the table, the second answers from it.
                    for (int pass = 0; pass < 2; ++pass) {
                        core::findquell(dbf_, err, system, nominal, bo, ho, quality);
                        ASSERT_EQ(err, errRef) << nominal << " " << bo << " " << ho;
                        if (errRef == 0) {
                            ASSERT_EQ(quality, expected) << system << " " << nominal << " " << bo << " " << ho;
                        }
                    }
                    ++compared;
                }
    EXPECT_GT(compared, 500);
}

TEST_F(NormRowQuery, LoadedQueryChangesNothingWhenItCannotAnswer)
{
    const core::DbfCondition cond[] = {{"NOMMIN", ".LT.", core::DbfCell::number(20.0)},
                                       {"NOMMAX", ".GE.", core::DbfCell::number(20.0)}};
    const core::DbfCondition none[] = {{"NOMMIN", ".LT.", core::DbfCell::number(1.0e6)},
                                       {"NOMMAX", ".GE.", core::DbfCell::number(1.0e6)}};
    std::array<float, 17> row{};
    row.fill(-7.0f);
    // Not loaded: no load, no rotation of the slots, no message.
    EXPECT_FALSE(dbf_.choiziLoaded("CTDOP0.DBF", 5, 17, row, 2, cond));
    EXPECT_EQ(dbf_.lastSlot(), 0);
    EXPECT_EQ(dbf_.geterrdbf(), std::string(core::kDbfMessageLength, ' '));

    std::int16_t ios = 0;
    float one[1] = {0.0f};
    dbf_.choizi(ios, "CTDOP0.DBF", 5, 1, one, 2, cond);
    ASSERT_EQ(ios, 0);
    ASSERT_EQ(dbf_.lastSlot(), 1);
    // Columns past the table's last, a row no condition selects, an unknown field: no answer.
    const int columns = dbf_.slot(1).colchm;
    EXPECT_FALSE(dbf_.choiziLoaded("CTDOP0.DBF", columns, 2, row, 2, cond));
    EXPECT_FALSE(dbf_.choiziLoaded("CTDOP0.DBF", 0, 1, row, 2, cond));
    EXPECT_FALSE(dbf_.choiziLoaded("CTDOP0.DBF", 5, 17, row, 2, none));
    const core::DbfCondition unknown[] = {{"NOSUCH", ".LT.", core::DbfCell::number(20.0)}};
    EXPECT_FALSE(dbf_.choiziLoaded("CTDOP0.DBF", 5, 1, row, 1, unknown));
    for (float v : row) EXPECT_EQ(v, -7.0f);
    EXPECT_EQ(dbf_.geterrdbf(), std::string(core::kDbfMessageLength, ' '));
    EXPECT_EQ(dbf_.lastSlot(), 1);

    // Answered: every column as its own query gives it.
    ASSERT_TRUE(dbf_.choiziLoaded("CTDOP0.DBF", 5, 17, row, 2, cond));
    for (int n = 0; n < 17; ++n) {
        float v[1] = {0.0f};
        dbf_.choizi(ios, "CTDOP0.DBF", 5 + n, 1, v, 2, cond);
        ASSERT_EQ(ios, 0);
        EXPECT_EQ(row[std::size_t(n)], v[0]) << n;
    }
}

}  // namespace
