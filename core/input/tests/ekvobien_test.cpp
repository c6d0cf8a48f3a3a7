// Tests of the runout pre-pass reader on drawing tables written by the fixture writer; the
// routines of the other subsystems it calls are recorders here.
#include "core/input/ekvobien.h"

#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include <ostream>

#include "core/base/codepage.h"
#include "core/base/tvl_filesys.h"
#include "core/input/tests/reader_fixture.h"

namespace {

using tvl_fixtures::TkrRow;
namespace fs = std::filesystem;

class Ekvobien : public reader_test::ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        ctx_->tables.dbf.initipsfort(std::string(TVL_SOURCE_DIR) + "/data/EXT");
        ctx_->tvl.prinbien = 1;
        ctx_->tvl.detail_3d_type = 1;
        calls_.colrazm = [this] { ++colrazmCalls_; };
        calls_.ffbien = [this](std::int32_t& error) {
            error = ffbienError_;
            // The calculation numbers the records read in their order and adds one record.
            auto& c = ctx_->common;
            if (addRunout_) {
                ++c.ik;
                c.kh[c.ik] = 4;
                c.kk[c.ik] = 5;
                c.p[c.ik] = 0.5f;
                c.mzls[c.ik] = 20;
            }
            std::vector<std::int16_t> nums;
            for (std::int16_t j = 1; j <= c.ik; ++j) nums.push_back(j);
            return nums;
        };
        calls_.bientest = [this](std::string_view code, std::int16_t surface, std::int16_t, std::int16_t, std::int16_t,
                                 std::int16_t) {
            bientests_.push_back(std::string(code) + ":" + std::to_string(surface));
        };
        calls_.ktest = [this](std::int16_t p, std::span<const std::int16_t> start, std::span<const std::int16_t>,
                              std::span<const std::int16_t>, std::int16_t, int mode) {
            ktestEdges_ = static_cast<int>(start.size());
            ktestParam_ = p;
            ktestMode_ = mode;
        };
    }

    /// Writes the table (roots: the left face 1 and the axis 4) and pre-reads it, as the start
    /// does before the pipeline.
    void table(const std::vector<TkrRow>& rows)
    {
        writeFolder(rows, {{1, "ЛВ", 1}, {4, "ОСЬ", 2}});
        core::prereadtkrfordirdefined(*ctx_, ctx_->preread);
    }
    void read() { core::ekvobienread(*ctx_, calls_); }

    core::EkvobienCalls calls_;
    int colrazmCalls_ = 0;
    std::int32_t ffbienError_ = 0;
    bool addRunout_ = false;
    std::vector<std::string> bientests_;
    int ktestEdges_ = -1, ktestParam_ = -1, ktestMode_ = -1;
};

// A shaft: faces 1, 2, 3; axis 4; diameters 5 (D40) and 6 (D30).
const std::vector<TkrRow> kShaft = {
    {"1", "2", "ПР", "1", "30", "0.1", "-0.1"},
    {"1", "3", "ПР", "1", "100", "0", "-0.3"},
    {"4", "5", "ВАЛ", "2", "D40", "0", "-0.05"},
    {"4", "6", "ВАЛ", "2", "D30h9"},
};

std::vector<TkrRow> shaftWith(std::vector<TkrRow> extra)
{
    std::vector<TkrRow> rows = kShaft;
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

TEST_F(Ekvobien, ReadsRunoutsAndDrawingDimensionsOfAllDirections)
{
    table(shaftWith({{"5", "6", "ВАЛ", "2", "Б0.03"}}));
    read();
    const core::tvl_common& c = ctx_->common;
    EXPECT_EQ(ctx_->tvl.direction, 99);
    ASSERT_EQ(c.ik, 1);
    EXPECT_EQ(c.kh[1], 5);
    EXPECT_EQ(c.kk[1], 6);
    EXPECT_FLOAT_EQ(c.p[1], 0.03f);
    EXPECT_EQ(c.tkr[1], 7);  // line 7 of the file: two root rows, then the table rows
    EXPECT_EQ(c.tkrline[1], 7);
    // The root rows are drawing dimensions too: two roots and four dimensions.
    ASSERT_EQ(c.il, 6);
    EXPECT_FLOAT_EQ(c.lp[5], 20.0f);  // D40 halved
    EXPECT_EQ(c.kv[6], 9);            // the quality of D30h9
    EXPECT_EQ(c.kv[3], 11);           // 30 +-0.1: 0.2 lies between IT11 (0.13) and IT12 (0.21)
    EXPECT_EQ(colrazmCalls_, 1);
    EXPECT_EQ(bientests_, (std::vector<std::string>{"K049:5", "K050:6"}));
    EXPECT_EQ(ktestEdges_, 6);
    EXPECT_EQ(ktestParam_, 99);
    EXPECT_EQ(ktestMode_, 101);
}

// Both surfaces are bodies of rotation: the runout kind is "РБ" whatever the type column says.
TEST_F(Ekvobien, RunoutKindComesFromTheSurfacesNotFromTheTypeColumn)
{
    table(shaftWith({{"5", "6", "ПР", "2", "Б0.03"}, {"5", "2", "ВАЛ", "2", "Б0.05"}}));
    read();
    const core::tvl_common& c = ctx_->common;
    ASSERT_EQ(c.ik, 2);
    EXPECT_EQ(c.mzls[1], 15);  // РБ: both of rotation
    EXPECT_EQ(c.mzls[2], 20);  // ТБ: one of them
}

struct QualityCase {
    const char* name;
    TkrRow row;   ///< the fifth table row (file line 7)
    int quality;  ///< kv of its dimension
};

void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.name; }

class EkvobienQuality : public Ekvobien, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(EkvobienQuality, OfTheDimension)
{
    ctx_->tvl.freedop_quality = 12;
    table(shaftWith({GetParam().row}));
    read();
    ASSERT_EQ(ctx_->common.il, 7);
    EXPECT_EQ(ctx_->common.kv[7], GetParam().quality);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, EkvobienQuality,
    ::testing::Values(QualityCase{"free_dimension_takes_freedop", {"2", "7", "ПР", "1", "12"}, 12},
                      QualityCase{"field_in_the_notation", {"2", "7", "ПР", "1", "12h7"}, 7},
                      // 0.018 at 12 mm is exactly IT7.
                      QualityCase{"deviations_in_the_table", {"2", "7", "ПР", "1", "12", "0.018", "0"}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A root row has no nominal: it takes the largest quality of the dimensions starting at its
// surface.
TEST_F(Ekvobien, RootRowTakesTheQualityOfItsNeighbours)
{
    table(shaftWith({{"1", "7", "ПР", "1", "12h6"}}));
    read();
    const core::tvl_common& c = ctx_->common;
    ASSERT_EQ(c.lh[1], 0);
    ASSERT_EQ(c.lk[1], 1);
    EXPECT_EQ(c.kv[1], 11);  // 1-2 has IT11, 1-3 (0.3 at 100 mm) IT10, 1-7 IT6
}

TEST_F(Ekvobien, FieldAndDeviationsTogetherWarnWbitAndKeepTheFieldsQuality)
{
    table(shaftWith({{"2", "7", "ПР", "1", "20h7", "0.1", "-0.1"}}));
    read();
    EXPECT_EQ(ctx_->common.kv[7], 7);
    EXPECT_NE(report().find("WBIT"), std::string::npos);
    EXPECT_TRUE(errTrailer().code.empty());
}

struct FaultCase {
    const char* name;
    std::vector<TkrRow> rows;
    const char* code;
    int row;
    int column;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class EkvobienFault : public Ekvobien, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(EkvobienFault, StopsWithItsCode)
{
    const FaultCase& f = GetParam();
    table(f.rows);
    EXPECT_STOP(read(), 243, "");
    const reader_test::ErrTrailer t = errTrailer();
    EXPECT_EQ(t.code, f.code);
    EXPECT_EQ(t.row, f.row);
    EXPECT_EQ(t.column, f.column);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EkvobienFault,
    ::testing::Values(
        FaultCase{"runout_below_the_smallest", shaftWith({{"5", "6", "ВАЛ", "2", "Б0.0003"}}), "K121", 7, 5},
        FaultCase{"runout_above_12", shaftWith({{"5", "6", "ВАЛ", "2", "Б12.01"}}), "K121", 7, 5},
        FaultCase{"two_runouts_of_one_surface",
                  shaftWith({{"5", "6", "ВАЛ", "2", "Б0.03"}, {"4", "6", "ВАЛ", "2", "Б0.02"}}), "K052", 8, 2},
        FaultCase{"start_equals_end", shaftWith({{"2", "2", "ПР", "1", "10"}}), "K118", 7, 2},
        FaultCase{"surfaces_of_a_layer_gap", shaftWith({{"5", "305", "ВАЛ", "2", "1"}}), "K013", 7, 2},
        FaultCase{"zero_nominal_with_a_start_surface", shaftWith({{"2", "7", "ПР", "1", "0"}}), "K201", 7, 5},
        FaultCase{"nominal_not_decoded", shaftWith({{"2", "7", "ПР", "1", "x12"}}), "K201", 7, 5},
        FaultCase{"runout_not_decoded", shaftWith({{"5", "6", "ВАЛ", "2", "Бx"}}), "K701", 7, 5},
        FaultCase{"deviations_reversed", shaftWith({{"2", "7", "ПР", "1", "10", "-0.1", "0.1"}}), "K123", 7, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ekvobien, ValueOf12IsAccepted)
{
    table(shaftWith({{"5", "6", "ВАЛ", "2", "Б12"}}));
    read();
    EXPECT_FLOAT_EQ(ctx_->common.p[1], 12.0f);
}

// Only the root rows and a runout between them: one dimension off the axes.
TEST_F(Ekvobien, TableOfRunoutsOnlyHasTooFewDimensionsOffTheAxes)
{
    table({{"4", "1", "ЛВ", "1", "Б0.05"}});
    EXPECT_STOP(read(), 243, "");
    EXPECT_EQ(errTrailer().code, "K008");
}

TEST_F(Ekvobien, AddedRunoutsArePrintedExportedAndWrittenAfterTheOnesRead)
{
    ctx_->tvl.exporttables = 1;
    addRunout_ = true;
    table(shaftWith({{"5", "6", "ВАЛ", "2", "Б0.03"}}));
    read();
    ctx_->units.close(core::kUnitDimFile);
    const std::string rez = report();
    EXPECT_NE(rez.find("Биение     5 -     6:   +0.030"), std::string::npos);
    EXPECT_NE(rez.find("Биение     4 -     5:   +0.500"), std::string::npos);
    const std::string ndb = slurp("TIRVELO.NDB");
    EXPECT_EQ(ndb.substr(0, 8), "   4   5");
    EXPECT_EQ(ndb.find("\r\n"), ndb.size() - 2);  // one record: the added runout
    const std::string dim = slurp("TIRVELO.DIM");
    const std::size_t read7 = dim.find("(\"DTYPE\" . 7)(\"NR\" . 5)(\"KR\" . 6)");
    const std::size_t added77 = dim.find("(\"DTYPE\" . 77)(\"NR\" . 4)(\"KR\" . 5)");
    ASSERT_NE(read7, std::string::npos);
    ASSERT_NE(added77, std::string::npos);
    EXPECT_LT(read7, added77);
    EXPECT_NE(dim.find("(\"IDTTRRAW\" . 0)(\"CMD\" . 0)(\"MOD\" . \"EKVOBIEN\"))"), std::string::npos);
}

TEST_F(Ekvobien, NoExportWithoutTheOptionAndAnEmptyExportWithoutAddedRunouts)
{
    table(shaftWith({{"5", "6", "ВАЛ", "2", "Б0.03"}}));
    read();
    EXPECT_FALSE(fs::exists(dir_ / "TIRVELO.NDB"));
    ctx_->tvl.exporttables = 1;
    read();
    ASSERT_TRUE(fs::exists(dir_ / "TIRVELO.NDB"));
    EXPECT_EQ(slurp("TIRVELO.NDB"), "");
}

TEST_F(Ekvobien, CalculationFaultIsReported)
{
    ffbienError_ = 3;
    table(kShaft);
    read();
    EXPECT_NE(report().find("ошибкой, код      3"), std::string::npos);
}

}  // namespace

namespace {

// A runout read from the table that the calculation left without a number is named in the
// input-data print with the numbers the calculation gave, so the fault can be traced.
TEST_F(Ekvobien, RunoutLeftWithoutANumberIsNamedInTheInputPrint)
{
    ctx_->tvl.prindan = 1;
    calls_.ffbien = [](std::int32_t& error) {
        error = 0;
        return std::vector<std::int16_t>{1};  // the second runout read is not numbered
    };
    table(shaftWith({{"5", "6", "ВАЛ", "2", "Б0.03"}, {"5", "2", "ВАЛ", "2", "Б0.05"}}));
    read();
    const std::string rez = report();
    const auto at = rez.find("@@@ DETAIL_3D_TYPE:");
    ASSERT_NE(at, std::string::npos) << rez;
    const std::string line = rez.substr(at, rez.find('\n', at) - at);
    EXPECT_NE(line.find(" @ I=IsInSet(j, nums, IK):"), std::string::npos) << line;
    EXPECT_EQ(rez.find("K069"), std::string::npos) << rez;  // a body of rotation: no message
}

}  // namespace
