// The stage-plan commands as the run control carries them out, in-process on copies of the
// sample work folders: command 3 writes the plan; commands 4 and 5 read it back, generate the
// technology table from it and go on as command 0; command 4 without a plan stops with EPLN.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/formatted_io.h"
#include "core/base/run_context.h"
#include "core/base/prints.h"
#include "core/base/strlib.h"
#include "core/base/tests/test_support.h"
#include "core/control/dimsolv.h"

namespace fs = std::filesystem;

namespace {

const std::string kSamples = std::string(TVL_TESTDATA_DIR) + "/samples";

using tvl::testing::linesOf;

class PlanCommands : public ::testing::Test {
protected:
    void use_sample(const std::string& name) { tvl::testing::copyFolder(kSamples + "/" + name, work_); }
    /// One run of the core's main routine in this process, as the program runs it.
    int run()
    {
        auto ctx = core::make_run_context({std::string(TVL_BIN_DIR) + "/dimsolv-Q", work_ + "/", "TIRVELO.REZ", ""});
        return core::dimsolv(*ctx);
    }
    void set_command(int command)
    {
        std::string opt = file("TIRVELO.OPT");
        const std::string key = "\r\nNORLITH-VX_cmd=";
        const std::size_t p = opt.find(key);
        ASSERT_NE(p, std::string::npos);
        const std::size_t e = opt.find("\r\n", p + 2);
        opt.replace(p + key.size(), e - p - key.size(), std::to_string(command));
        tvl::testing::writeFileBytes(work_ + "/TIRVELO.OPT", opt);
    }
    std::string file(const std::string& name) const { return tvl::testing::readFileBytes(work_ + "/" + name); }
    std::string trailer_code() const
    {
        const std::string err = file("TIRVELO.ERR");
        const std::size_t p = err.find("\x1A\r\n");
        return p == std::string::npos ? std::string() : err.substr(p + 3, 4);
    }

    tvl::testing::ScratchDir dir_;
    std::string work_ = dir_ / "work";
};

TEST_F(PlanCommands, Command3WritesThePlanUnderItsBanner)
{
    use_sample("cmd3_plan");
    ASSERT_EQ(run(), 0);
    const std::vector<std::string> pln = linesOf(file("TIRVELO.PLN"));
    ASSERT_FALSE(pln.empty());
    for (const std::string& l : pln) {
        EXPECT_EQ(l.size(), 420u);
        EXPECT_EQ(l[0], ' ');
    }
    const std::string rez = file("TIRVELO.REZ");
    const std::size_t banner =
        rez.find("\r\n*****************" + core::cp866("ПЛАН ЭТАПОВ ОБРАБОТКИ") + " ****************\r\n");
    EXPECT_NE(banner, std::string::npos);
    EXPECT_FALSE(fs::exists(work_ + "/TIRVELO.TTP"));
}

// Command 4 reads the plan of command 3 (it does not rewrite it) and generates a technology
// table whose every line reads at the main program's widths and with the core's own layout.
TEST_F(PlanCommands, Command4GeneratesATableThatTheMainProgramAndTheCoreRead)
{
    use_sample("cmd3_plan");
    ASSERT_EQ(run(), 0);
    const std::string plan = file("TIRVELO.PLN");
    set_command(4);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(file("TIRVELO.PLN"), plan);
    EXPECT_TRUE(trailer_code().empty() || trailer_code()[0] == 'W') << trailer_code();
    EXPECT_FALSE(fs::exists(work_ + "/TIRVELO.TTP.tmp"));

    core::fout_table formats;
    ASSERT_EQ(core::load_extekvo_fmt(formats, std::string(TVL_BIN_DIR) + "/EXT/EXTEKVO13.FMT"), 0);
    const std::string layout(core::trimr(core::fout(formats, 13, 45)));
    const std::vector<std::string> lines = linesOf(file("TIRVELO.TTP"));
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& l : lines) {
        if (!l.empty() && l[0] == '*') continue;  // a line the calculation did not choose
        ASSERT_GE(l.size(), 34u) << l;
        // The main program: operation 10, runout base 4, runout 10, surfaces 4 and 4, direction 2.
        std::int32_t op = 0, nr = 0, kr = 0, dr = 0;
        EXPECT_EQ(core::str2int(l.substr(0, 10), op), 0) << l;
        EXPECT_EQ(core::str2int(l.substr(24, 4), nr), 0) << l;
        EXPECT_EQ(core::str2int(l.substr(28, 4), kr), 0) << l;
        EXPECT_EQ(core::str2int(l.substr(32, 2), dr), 0) << l;
        // The core's reader.
        std::string rnop, sb, snom, rkt, rz, h, t, dwg;
        std::int16_t br = 0, n = 0, k = 0, d = 0;
        float bo = 0, ho = 0;
        ASSERT_EQ(
            core::read_record(layout, l,
                              {core::into(rnop, 10), core::into(br), core::into(sb, 10), core::into(n), core::into(k),
                               core::into(d), core::into(snom, 12), core::into(bo), core::into(ho), core::into(rkt, 4),
                               core::into(rz, 12), core::into(h, 10), core::into(t, 10), core::into(dwg, 100)}),
            core::ReadStatus::ok)
            << l;
        EXPECT_EQ(n, nr);
        EXPECT_EQ(k, kr);
        EXPECT_EQ(d, dr);
    }
    EXPECT_NE(file("TIRVELO.REZ").find(core::cp866(" Проектный расчет на основе этапов обработки.")),
              std::string::npos);
}

// The stage board: the plan's table and contours, no dimension file.
TEST_F(PlanCommands, Command5GeneratesTheTableAndTheContoursWithoutDimensions)
{
    use_sample("cmd5_stage_board");
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(fs::exists(work_ + "/TIRVELO.TTP"));
    EXPECT_TRUE(fs::exists(work_ + "/TIRVELO.CTR"));
    EXPECT_FALSE(fs::exists(work_ + "/TIRVELO.DIM"));
}

TEST_F(PlanCommands, Command4WithoutAPlanStopsWithEpln)
{
    use_sample("cmd4_plan_calculation");
    fs::remove(work_ + "/TIRVELO.PLN");
    EXPECT_EQ(run(), core::kExitCodedStop);
    EXPECT_EQ(trailer_code(), "EPLN");
    EXPECT_NE(file("TIRVELO.REZ").find(core::cp866("   Ошибка. Расчет прекращен.  ")), std::string::npos);
    EXPECT_FALSE(fs::exists(work_ + "/TIRVELO.TTP"));
}

// The texts of the plan options reach the plan at every command that builds or reads one: a
// stage table of the user's (ETPSYSTEMUSE=0) is named in WP20 and its bad value in WP21, and a
// bad PLAN_DIFFPROF is quoted in WP03, by command 3 and again by commands 4 and 5 on its plan.
TEST_F(PlanCommands, PlanOptionTextsReachThePlanOfEveryPlanCommand)
{
    use_sample("cmd3_plan");
    {
        std::string opt = file("TIRVELO.OPT");
        const std::string key = "\r\nNORLITH-VX_cmd=";
        const std::size_t p = opt.find(key);
        ASSERT_NE(p, std::string::npos);
        opt.insert(p + 2, "ETPSYSTEMUSE=0\r\nETPTABLENAME=OWNSTAGES\r\nETPTABLE=3,6,abc\r\nPLAN_DIFFPROF=2,zz\r\n");
        tvl::testing::writeFileBytes(work_ + "/TIRVELO.OPT", opt);
    }
    for (const int command : {3, 4, 5}) {
        SCOPED_TRACE(command);
        set_command(command);
        ASSERT_EQ(run(), 0);
        const std::string err = file("TIRVELO.ERR");
        for (const char* code : {"WP20", "WP21", "WP03"}) EXPECT_NE(err.find(code), std::string::npos) << code;
        EXPECT_NE(err.find("OWNSTAGES"), std::string::npos);
        EXPECT_NE(err.find("2,zz"), std::string::npos);
    }
}

}  // namespace
