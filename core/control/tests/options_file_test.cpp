// The options file of a work folder that the core cannot take as options: bytes of another kind,
// no [OPTIONS] section, or numbers that are no numbers. The run stops with a message in the report
// and the coded stop's status (-13, seen by the caller as 243) instead of calculating with defaults the user never chose.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base/codepage.h"
#include "core/base/run_context.h"
#include "core/base/tests/test_support.h"
#include "core/control/dimsolv.h"

namespace fs = std::filesystem;

namespace {

struct OptionsCase {
    const char* name;
    std::string options;  ///< the whole file, or "" for the sample's own file ...
    const char* key;      ///< ... with this key's value (if any) replaced by `value`
    const char* value;
    int status;
    const char* reported;  ///< part of the report's stop line (UTF-8), "" for a normal run
};

class OptionsFile : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsFile, IsCalculatedOrStopsWithAMessage)
{
    const OptionsCase& c = GetParam();
    tvl::testing::ScratchDir dir;
    const std::string work = dir / "work";
    tvl::testing::copyFolder(std::string(TVL_TESTDATA_DIR) + "/samples/shaft", work);
    std::string bytes = c.options.empty() ? tvl::testing::readFileBytes(work + "/TIRVELO.OPT") : c.options;
    if (*c.key) {
        const std::string line = std::string("\r\n") + c.key + "=";
        const std::size_t p = bytes.find(line);
        ASSERT_NE(p, std::string::npos);
        const std::size_t from = p + line.size();
        bytes.replace(from, bytes.find("\r\n", from) - from, c.value);
    }
    tvl::testing::writeFileBytes(work + "/TIRVELO.OPT", bytes);
    auto ctx = core::make_run_context({std::string(TVL_BIN_DIR) + "/dimsolv-Q", work + "/", "TIRVELO.REZ", ""});
    EXPECT_EQ(core::dimsolv(*ctx), c.status);
    const std::string rez = tvl::testing::readFileBytes(work + "/TIRVELO.REZ");
    if (*c.reported) {
        EXPECT_NE(rez.find(core::cp866(c.reported)), std::string::npos) << rez;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsFile,
                         ::testing::Values(OptionsCase{"sample", "", "", "", 0, ""},
                                           OptionsCase{"notAnIniFile",
                                                       std::string("\x7f"
                                                                   "ELF\x02\x01\x01\0\0\0 binary\r\nLGAUSS\xff\r\n",
                                                                   28),
                                                       "", "", -13, "нет раздела [OPTIONS]"},
                                           OptionsCase{"otherSectionOnly", "[NORLITH-VX]\r\nCONTOUR_MAKE=0\r\n", "", "",
                                                       -13, "файла опций проекта"},
                                           OptionsCase{"numberThatIsText", "", "LGAUSS", "five", -13,
                                                       "Нечисловые значения в файле опций проекта: LGAUSS=five"},
                                           OptionsCase{"realThatIsText", "", "POGR", "0,5x", -13,
                                                       "Нечисловые значения в файле опций проекта: POGR="}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
