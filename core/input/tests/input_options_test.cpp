// Tests of the norm-table and runout options on fixture options files.
#include "core/input/input_options.h"

#include <gtest/gtest.h>

#include "core/base/tvl_options.h"
#include "core/base/tests/run_fixture.h"

namespace {

using testing_run::RunTest;

struct OptionsCase {
    const char* name;
    const char* file;  // in testdata/input_options
    std::int16_t isoOct, freedopQuality, freedopZagQuality;
    std::int16_t detClass;
    float detValue;
    std::int16_t zagClass;
    float zagValue;
    std::int16_t patronClass;
    bool k005;
};

class InputOptions : public RunTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(InputOptions, ReadsTheFixture)
{
    const OptionsCase& c = GetParam();
    std::filesystem::copy_file(std::string(TVL_TESTDATA_DIR) + "/input_options/" + c.file, dir_ / "TIRVELO.OPT");
    core::tvl_preread pr;
    core::init_tvl_options(*ctx_);
    core::init_input_options(*ctx_, st_, pr);
    EXPECT_EQ(ctx_->tvl.iso_oct, c.isoOct);
    EXPECT_EQ(ctx_->tvl.freedop_quality, c.freedopQuality);
    EXPECT_EQ(ctx_->tvl.freedop_zag_quality, c.freedopZagQuality);
    EXPECT_EQ(pr.bien.bien_det_class_hkl, c.detClass);
    EXPECT_FLOAT_EQ(pr.bien.bien_det_value, c.detValue);
    EXPECT_EQ(pr.bien.bien_zag_class_hkl, c.zagClass);
    EXPECT_FLOAT_EQ(pr.bien.bien_zag_value, c.zagValue);
    EXPECT_EQ(st_.bien_patron_class, c.patronClass);
    EXPECT_EQ(report().find("K005") != std::string::npos, c.k005) << report();
}

INSTANTIATE_TEST_SUITE_P(InputOptionsFiles, InputOptions,
                         ::testing::Values(
                             // Mode 1 with a value: the explicit value rules; mode 0: the class's value.
                             OptionsCase{"iso", "NORMS_ISO.OPT", 1, 12, 16, -1, 0.07f, 1, 0.2f, 3, false},
                             // "2а" (Cyrillic а) is the third class of the older system; mode 1 without a value
                             // takes the value of the class.
                             OptionsCase{"ost", "NORMS_OST.OPT", 2, 8, 3, 2, 0.5f, 1, 0.2f, 1, false},
                             // ISO_OCT 3 becomes 1; "18" is no ISO grade: K005, the number keeps its value.
                             OptionsCase{"bad_freedop", "BAD_FREEDOP.OPT", 1, 0, 15, 2, 0.5f, 1, 0.2f, 3, true},
                             OptionsCase{"defaults", "DEFAULTS.OPT", 1, 10, 15, 2, 0.5f, 1, 0.2f, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, RunoutBaseListFromTheOptions)
{
    std::filesystem::copy_file(std::string(TVL_TESTDATA_DIR) + "/input_options/NORMS_ISO.OPT", dir_ / "TIRVELO.OPT");
    core::tvl_preread pr;
    core::init_tvl_options(*ctx_);
    core::init_input_options(*ctx_, st_, pr);
    EXPECT_EQ(std::string(core::trimr(pr.bien.s_bienbaselist)), "3,5");
    EXPECT_EQ(pr.bien.autogenerbienbase, 0);
    EXPECT_EQ(pr.bien.bien_det_base, 4);
    // The section buffer holds NORLITH-VX again, as the options reader leaves it.
    EXPECT_EQ(core::getiniint(ctx_->ini, "NORLITH-VX", "NORLITH-VX_cmd", -5), 0);
}

}  // namespace
