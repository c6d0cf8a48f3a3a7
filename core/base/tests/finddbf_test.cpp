// Tests of the quality and tolerance lookups on the installed norm tables, of the quality
// designations and of the runout classes.
#include "core/base/finddbf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/base/codepage.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_files.h"

namespace {

using core::cp866;

class FinddbfTest : public ::testing::Test {
protected:
    void SetUp() override { dbf_.initipsfort(std::string(TVL_SOURCE_DIR) + "/data/EXT"); }
    core::Ipsfort dbf_;
};

TEST(Finddbf, QueryNominalCutsToHundredths)
{
    EXPECT_DOUBLE_EQ(core::queryNominal(2.9999f), 3.0);
    EXPECT_DOUBLE_EQ(core::queryNominal(3.0049f), 3.0);
    EXPECT_DOUBLE_EQ(core::queryNominal(-40.0f), 40.0);
    EXPECT_DOUBLE_EQ(core::queryNominal(0.009f), 0.0);
}

// The query nominal worked in double has the bits of trunc(|x| x 100 + 0.01) / 100 in extended
// precision: over a sweep of single-precision values of every magnitude, and every value within
// a few units of the last place of the hundredths and of the points where the lift reaches the
// next hundredth (k + 0.99 hundredths).
TEST(Finddbf, QueryNominalAsInExtendedPrecision)
{
    auto extended = [](float x) {
        const long double hundredths = static_cast<long double>(std::fabs(x)) * 100.0L + 0.01L;
        return static_cast<double>(std::trunc(hundredths) / 100.0L);
    };
    auto same = [&](float x) {
        const double want = extended(x), got = core::queryNominal(x);
        return std::memcmp(&want, &got, sizeof want) == 0 || (std::isnan(want) && std::isnan(got));
    };
    long checked = 0;
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4093) {  // both signs, inf and NaN
        const auto b = static_cast<std::uint32_t>(bits);
        float x;
        std::memcpy(&x, &b, sizeof x);
        ASSERT_TRUE(same(x)) << x;
        ++checked;
    }
    for (int k = 0; k <= 200000; k += k < 2000 ? 1 : 97) {
        for (const double at : {k / 100.0, (k + 0.99) / 100.0}) {
            float x = static_cast<float>(at);
            for (int i = 0; i < 4; ++i) x = std::nextafter(x, 0.0f);
            for (int i = 0; i < 9; ++i, x = std::nextafter(x, HUGE_VALF)) {
                ASSERT_TRUE(same(x)) << x;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 1000000);
}

struct DopCase {
    const char* name;
    std::int16_t system, quality;
    float nominal;
    std::int16_t kind;
    float tolerance;
};

class Finddop : public FinddbfTest, public ::testing::WithParamInterface<DopCase> {};

TEST_P(Finddop, LooksUpTheTolerance)
{
    const DopCase& c = GetParam();
    std::int16_t err = 55;
    float t = -1;
    EXPECT_EQ(core::finddop_query(dbf_, err, c.system, c.quality, c.nominal, c.kind, t), core::FinddopResult::found);
    EXPECT_EQ(err, 0);
    EXPECT_FLOAT_EQ(t, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Finddbf, Finddop,
                         ::testing::Values(DopCase{"iso7_18_30", 1, 7, 25, 0, 0.021f},
                                           DopCase{"iso14_30_50", 1, 14, 40, -1, 0.62f},
                                           DopCase{"iso1_up_to_3", 1, 1, 3.0f, 0, 0.0008f},
                                           DopCase{"iso_2_9999_is_3", 1, 7, 2.9999f, 0, 0.010f},
                                           DopCase{"iso_3_0049_is_3", 1, 7, 3.0049f, 0, 0.010f},
                                           DopCase{"iso_3_01_next_row", 1, 7, 3.01f, 0, 0.012f},
                                           DopCase{"ost2_hole", 2, 2, 25, 1, 0.021f},
                                           DopCase{"ost2_shaft", 2, 2, 25, -1, 0.013f},
                                           DopCase{"ost2_symmetric_uses_shaft_table", 2, 2, 25, 0, 0.013f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinddbfTest, FinddopFailures)
{
    std::int16_t err = 0;
    float t = -1;
    EXPECT_EQ(core::finddop_query(dbf_, err, 1, 7, 4000, 0, t), core::FinddopResult::failed);
    EXPECT_EQ(err, core::kDbfNoRecord);
    EXPECT_EQ(t, 0);
    // A nominal of 0 is below every row: the caller warns.
    EXPECT_EQ(core::finddop_query(dbf_, err, 1, 7, 0.0f, 0, t), core::FinddopResult::zeroNominal);
    EXPECT_EQ(err, core::kDbfNoRecord);
}

// The run's lookup (answered at once from the query prepared for the table, else prepared or
// asked of the engine) gives what the engine's query gives, with the same result and error
// word, over the systems, the kinds of field, qualities inside and outside the tables' columns
// and nominals through and beyond every row, the systems taken in turns so that each table's
// query is prepared once and then answers many.
TEST(Finddbf, RunLookupAnswersAsTheEngine)
{
    const std::string ext = std::string(TVL_SOURCE_DIR) + "/data/EXT";
    core::finddbf_state st;
    st.dbf.initipsfort(ext);
    core::Ipsfort engine;
    engine.initipsfort(ext);
    long found = 0, failed = 0, zero = 0;
    for (const float start : {0.0f, 0.004f, 0.9999f, 2.9949f, 3.0f, 9.999f, 18.0f, 30.005f, 119.99f, 500.0f}) {
        for (float nominal = start, step = 0.001f; nominal < start + 0.02f; nominal += step, step *= 1.7f) {
            for (const std::int16_t system : {core::kIsoSystem, core::kOstSystem})
                for (const std::int16_t kind : {std::int16_t(-1), std::int16_t(0), std::int16_t(1)})
                    for (std::int16_t quality = -6; quality <= 20; ++quality) {
                        std::int16_t wantErr = 77, gotErr = 77;
                        float want = -1, got = -1;
                        const core::FinddopResult w =
                            core::finddop_query(engine, wantErr, system, quality, nominal, kind, want);
                        const core::FinddopResult g =
                            core::finddop_query(st, gotErr, system, quality, nominal, kind, got);
                        ASSERT_EQ(g, w) << nominal << " " << system << " " << kind << " " << quality;
                        ASSERT_EQ(gotErr, wantErr) << nominal << " " << system << " " << kind << " " << quality;
                        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                            << nominal << " " << system << " " << kind << " " << quality;
                        (w == core::FinddopResult::found ? found : w == core::FinddopResult::failed ? failed : zero)++;
                    }
        }
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(failed, 100);
    EXPECT_GT(zero, 10);
    for (const auto& q : st.toleranceQueries) EXPECT_NE(q.load, 0u);  // each table's query was prepared
}

// The tolerances kept by the run's lookup answer as the engine does, and only while the table
// holds the load they came from: once other tables have taken every slot and the file has
// changed, the tolerance is the new file's, even when another query read the table again first.
TEST(Finddbf, KeptTolerancesFollowTheirTable)
{
    const std::filesystem::path ext = std::string(TVL_SOURCE_DIR) + "/data/EXT";
    tvl::testing::ScratchDir scratch{"finddbf"};
    const std::string ctdop = tvl::testing::readFileBytes(ext / "CTDOP0.DBF");
    ASSERT_FALSE(ctdop.empty());
    ASSERT_TRUE(tvl::testing::writeFileBytes(scratch.path() / "CTDOP0.DBF", ctdop));
    for (const char* n : {"CKLTOS.DBF", "CKLTWW.DBF"})
        ASSERT_TRUE(tvl::testing::writeFileBytes(scratch.path() / n, tvl::testing::readFileBytes(ext / n)));
    core::finddbf_state st;
    st.dbf.initipsfort(scratch.dir());
    // Each answer as a fresh engine on the folder as it stands gives it.
    auto fresh = [&](std::int16_t system, std::int16_t quality, float nominal, std::int16_t kind) {
        core::Ipsfort engine;
        engine.initipsfort(scratch.dir());
        std::int16_t err = 0;
        float t = -1;
        EXPECT_EQ(core::finddop_query(engine, err, system, quality, nominal, kind, t), core::FinddopResult::found);
        return t;
    };
    auto query = [&](const char* table) {
        const core::DbfCondition c[] = {{"NOMMIN", ".LT.", core::DbfCell::number(5.0)}};
        float out[1] = {};
        std::int16_t err = 0;
        st.dbf.choizi(err, table, 3, 1, out, 1, c);
        EXPECT_EQ(err, 0) << table;
    };
    struct Ask {
        std::int16_t system, quality;
        float nominal;
        std::int16_t kind;
    };
    const Ask asks[] = {{1, 7, 25, 0}, {1, 8, 25, 0}, {1, 7, 40, 0}, {2, 2, 25, 1}, {2, 2, 25, -1}, {1, 7, 25.001f, 0}};
    const float before = fresh(1, 7, 25, 0);
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            ASSERT_NE(fresh(1, 7, 25, 0), before);  // the file now holds other tolerances
        }
        for (const Ask& a : asks) {
            for (int again = 0; again < 2; ++again) {
                std::int16_t err = 9;
                float t = -1;
                EXPECT_EQ(core::finddop_query(st, err, a.system, a.quality, a.nominal, a.kind, t),
                          core::FinddopResult::found);
                EXPECT_EQ(err, 0);
                EXPECT_EQ(t, fresh(a.system, a.quality, a.nominal, a.kind)) << round << " " << a.quality;
            }
            // The quality of a tolerance between this one and the next, through the run's lookup
            // and through a fresh engine (which reads the size row column by column).
            const float t = fresh(a.system, a.quality, a.nominal, a.kind);
            const float bo = a.system == core::kIsoSystem || a.kind > 0 ? 1.3f * t : 0.0f;
            const float ho = bo == 0.0f ? -1.3f * t : 0.0f;
            core::Ipsfort engine;
            engine.initipsfort(scratch.dir());
            std::int16_t wantErr = 9, want = -1, gotErr = 9, got = -1;
            core::findquell(engine, wantErr, a.system, a.nominal, bo, ho, want);
            core::findquell(st, gotErr, a.system, a.nominal, bo, ho, got);
            EXPECT_EQ(gotErr, wantErr) << round << " " << a.quality;
            EXPECT_EQ(got, want) << round << " " << a.quality;
        }
        // A failure is never kept: asked again it fails again.
        std::int16_t err = 0;
        float t = -1;
        EXPECT_EQ(core::finddop_query(st, err, 1, 7, 4000, 0, t), core::FinddopResult::failed);
        EXPECT_EQ(core::finddop_query(st, err, 1, 7, 4000, 0, t), core::FinddopResult::failed);
        EXPECT_EQ(err, core::kDbfNoRecord);
        // Three other tables take the slots; the size table then holds other tolerances.
        for (const char* n : {"X1.DBF", "X2.DBF", "X3.DBF"}) {
            ASSERT_TRUE(tvl::testing::writeFileBytes(scratch.path() / n, ctdop));
            query(n);
        }
        std::string changed = ctdop;
        for (std::size_t at = changed.find("0.0"); at != std::string::npos; at = changed.find("0.0", at + 1))
            changed[at + 2] = '1';  // every "0.0x" becomes "0.1x"
        ASSERT_TRUE(tvl::testing::writeFileBytes(scratch.path() / "CTDOP0.DBF", changed));
        query("CTDOP0.DBF");  // read again before a tolerance is asked
    }
    EXPECT_NE(st.toleranceQueries[0].load, 0u);  // the answers came through the prepared query
}

struct QuellCase {
    const char* name;
    std::int16_t system;
    float nominal, bo, ho;
    std::int16_t err, quality;
};

class Findquell : public FinddbfTest, public ::testing::WithParamInterface<QuellCase> {};

TEST_P(Findquell, FindsTheQuality)
{
    const QuellCase& c = GetParam();
    std::int16_t err = 77, q = -5;
    core::findquell(dbf_, err, c.system, c.nominal, c.bo, c.ho, q);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(q, c.quality);
}

INSTANTIATE_TEST_SUITE_P(Finddbf, Findquell,
                         ::testing::Values(QuellCase{"tiny_nominal_iso", 1, 0.005f, 0.1f, 0, 1, 17},
                                           QuellCase{"tiny_nominal_ost", 2, 0.005f, 0.1f, 0, 1, 11},
                                           QuellCase{"within_0_001_of_it7", 1, 25, 0.0205f, 0, 0, 7},
                                           QuellCase{"between_it7_and_it8", 1, 25, 0.027f, 0, 0, 7},
                                           QuellCase{"below_it1", 1, 25, 0.0001f, 0, 0, 1},
                                           QuellCase{"beyond_it17", 1, 25, 5.0f, 0, 0, 17},
                                           QuellCase{"ost_hole_by_upper_deviation", 2, 25, 0.021f, 0, 0, 2},
                                           QuellCase{"ost_shaft_by_lower_deviation", 2, 25, 0, -0.013f, 0, 2},
                                           QuellCase{"beyond_the_table", 1, 4000, 0.1f, 0, core::kDbfNoRecord, 17}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Finddbf, Designations)
{
    std::int16_t err = 5, q = 99;
    core::isooct(err, 1, "01", q);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(q, -1);
    core::isooct(err, 2, cp866("3а"), q);
    EXPECT_EQ(q, 5);
    q = 99;
    core::isooct(err, 2, "2a", q);  // Latin a
    EXPECT_EQ(err, 1);
    EXPECT_EQ(q, 99);
    std::string t = "2a";
    core::normalizeoct_2a3a_codepage(t);
    EXPECT_EQ(t, "2\xA0");
    core::isooct(err, 2, t, q);
    EXPECT_EQ(q, 3);
    t = "3A";
    core::normalizeoct_2a3a_codepage(t);
    EXPECT_EQ(t, "3\x80");
    EXPECT_EQ(core::cquell(1, 0), "  ");
    EXPECT_EQ(core::cquell(1, -1), "01");
    EXPECT_EQ(core::cquell(1, 17), "17");
    EXPECT_EQ(core::cquell(2, 3), "2\xA0");
    EXPECT_EQ(core::cquell(2, 19), "09");
    EXPECT_EQ(core::cquell(2, 8), "7 ");
}

TEST(Finddbf, QualityOfATechnologyLine)
{
    std::int16_t ios = 0;
    const std::int16_t zag = 15;
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 0, zag, "  ", 0, 0), zag);
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 0, zag, "7 ", 0.1f, 0), 0);
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 1, zag, "7 ", 0.1f, 0), 7);
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 0, zag, "7 ", 0, 0.1f), core::kQualityBadDeviations);
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 0, zag, "7 ", 0, 0), 7);
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 0, zag, "7 ", 62, 0), core::kQualityBadDeviations);
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 0, zag, "25", 0, 0), core::kQualityUnknown);
    EXPECT_EQ(ios, 1);
    EXPECT_EQ(core::testandfindqualitet(ios, 1, 1, zag, "  ", 0.1f, 0), zag);
    EXPECT_TRUE(core::checkboho(0.1f, -0.1f));
    EXPECT_TRUE(core::checkboho(61, 61));
    EXPECT_FALSE(core::checkboho(-0.1f, 0.1f));
    EXPECT_FALSE(core::checkboho(0, -61.5f));
}

TEST(Finddbf, AllowanceCoefficients)
{
    EXPECT_FLOAT_EQ(core::getcoprip(5, 1), 0.0025f);
    EXPECT_FLOAT_EQ(core::getcoprip(5, 14), 1.0f);
    EXPECT_FLOAT_EQ(core::getcoprip(5, 19), 2.5f);
    EXPECT_FLOAT_EQ(core::getcoprip(205, 7), 0.1f);
}

TEST(Finddbf, RunoutClasses)
{
    EXPECT_FLOAT_EQ(core::get_neubien_hkl_class(5), 0.5f);
    EXPECT_FLOAT_EQ(core::get_neubien_hkl_class(-1), 0.1f);
    EXPECT_EQ(core::get_neubien_hkl_char_class_and_value(1, 3.0f), cp866("Класс K=0.2 "));
    EXPECT_EQ(core::get_neubien_hkl_char_class_and_value(-1, 0.036f), "0.04        ");
    EXPECT_EQ(core::normalize_bien_patron_class(-2), 3);
    EXPECT_EQ(core::normalize_bien_patron_class(2), 2);
    EXPECT_FLOAT_EQ(core::get_bien_patron_via_class(7), 0.08f);
    EXPECT_FLOAT_EQ(core::get_bien_patron_via_class(0), 0.02f);
    EXPECT_EQ(core::get_bien_patron_class_char(1), '\x82');  // В
    EXPECT_EQ(core::get_bien_patron_class_char(2), '\x8F');  // П
    EXPECT_FLOAT_EQ(core::getnubien(17), 2.5f);
}

TEST(Finddbf, RunoutOptionNormalisation)
{
    std::int16_t cls = 1;
    float value = 0.07f;
    core::normalize_neurtb_classhkl_and_mode_options_settings(0, 1, cls, value);
    EXPECT_EQ(cls, -1);
    EXPECT_FLOAT_EQ(value, 0.07f);
    cls = 1;
    value = 0.07f;
    std::vector<std::string> trace;
    core::normalize_neurtb_classhkl_and_mode_options_settings(0, 0, cls, value,
                                                              [&](const std::string& l) { trace.push_back(l); });
    EXPECT_EQ(cls, 1);
    EXPECT_FLOAT_EQ(value, 0.2f);
    EXPECT_EQ(trace.size(), 3u);
    cls = 2;
    value = 0;
    core::normalize_neurtb_classhkl_and_mode_options_settings(0, 1, cls, value);
    EXPECT_FLOAT_EQ(value, 0.5f);
    cls = 7;  // out of range: the value of class 2, the class kept
    core::normalize_neurtb_classhkl_and_mode_options_settings(0, 0, cls, value);
    EXPECT_EQ(cls, 7);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

struct NeaCase {
    const char* name;
    float value, lower, upper;
};

class Neabien : public ::testing::TestWithParam<NeaCase> {};

TEST_P(Neabien, Brackets)
{
    float lo = -1, up = -1;
    core::neabien(GetParam().value, lo, up);
    EXPECT_FLOAT_EQ(lo, GetParam().lower);
    EXPECT_FLOAT_EQ(up, GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(Finddbf, Neabien,
                         ::testing::Values(NeaCase{"below_series", 0.0001f, 0.0004f, 0.0004f},
                                           NeaCase{"above_series", 15, 10, 10}, NeaCase{"inside", 2.3f, 2, 3},
                                           NeaCase{"equal_value", 0.1f, 0.08f, 0.1f},
                                           NeaCase{"first_value", 0.0004f, 0.0004f, 0.0005f},
                                           NeaCase{"last_value", 10, 8, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Finddbf, StandardRunoutsIncrease)
{
    const auto& r = core::rtb();
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_LT(r[i - 1], r[i]);
    EXPECT_FLOAT_EQ(r[38], 3.0f);  // after 2.0 the series goes on with 3.0
}

}  // namespace
