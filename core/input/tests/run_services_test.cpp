// core/input/tests/run_services_test.cpp: the structure services over the run's coded
// messages and report: the catalogue's texts with the parameters, CP866 fixed texts, and the
// stop of an error code.
#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/finddbf.h"
#include "core/input/run_services.h"
#include "core/structure/structure_blocks.h"

#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"
#include "core/input/tests/reported_run.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace core {
namespace {

namespace fs = std::filesystem;

struct RunServices : ::testing::Test {
    testing::ReportedRun r{"runsvc"};
    const fs::path& dir = r.dir;
    std::unique_ptr<RunContext>& run = r.run;
    RunStructureServices svc{*r.run, r.tables};

    void SetUp() override { r.open(); }
    std::string report() { return r.report(); }
};

TEST_F(RunServices, WarningTextFromTheCatalogueWithItsParameters)
{
    svc.errout("W274", {MsgParam::I(3), MsgParam::I(12), MsgParam::I(13)}, 5, 5);
    const std::string rez = report();
    EXPECT_NE(rez.find("W274"), std::string::npos);
    EXPECT_NE(rez.find(cp866("размеры заготовки не связывают поверхности")), std::string::npos);
    EXPECT_NE(rez.find("12"), std::string::npos);
    EXPECT_NE(rez.find("13"), std::string::npos);
    EXPECT_EQ(rez.find("ERROUT bad"), std::string::npos);
}

TEST_F(RunServices, FixedTextsGoOutInCodePage866)
{
    svc.fatalmsg1(" EDMOND_M: Кол-во полученных размеров после оптимизации не равно заданному!");
    EXPECT_NE(report().find(cp866("Кол-во полученных размеров")), std::string::npos);
}

TEST_F(RunServices, ErrorCodeEndsTheRun)
{
    EXPECT_STOP(svc.errout("T331", {MsgParam::I(12), MsgParam::I(0), MsgParam::I(14), MsgParam::I(1)}, 0, 0), 243, "");
}

// debugOn follows the run's option as it stands at each question, not as it stood when the
// services were made (the options are read after them), through the services' base too.
TEST_F(RunServices, DebugFollowsTheOptionAsItChanges)
{
    const StructureServices& base = svc;
    run->common.debug_prn = 0;
    EXPECT_FALSE(base.debugOn());
    EXPECT_FALSE(base.debugStepOn());
    run->common.debug_prn = 1;
    EXPECT_TRUE(base.debugOn());
    EXPECT_TRUE(base.debugStepOn());
    run->common.debug_prn = -3;
    EXPECT_TRUE(svc.debugOn());
    run->common.debug_prn = 0;
    EXPECT_FALSE(svc.debugOn());
    RunStructureServices later(*run, r.tables);
    run->common.debug_prn = 1;
    EXPECT_TRUE(later.debugOn());
}

TEST_F(RunServices, ReportLinesThroughTheNumberedFormats)
{
    ASSERT_EQ(load_extekvo_fmt(run->formats, std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT"), 0);
    std::vector<FmtValue> flags;
    for (const char* f : {"+1  ", "+2  ", "-3  ", "-4  ", "-5  ", "-6  ", "-7  "}) flags.emplace_back(f);
    svc.report(4, 5, flags);
    svc.report(18, 20,
               {std::int32_t(2), std::int32_t(0), std::int32_t(12), std::string("0.50"), std::string(),
                std::string(" H7"), std::string(), std::string("+0.100"), std::string(), std::string("L3")});
    const std::string rez = report();
    EXPECT_NE(rez.find(cp866(" Флаги весов OPTFL: +1  +2  -3  -4  -5  -6  -7")), std::string::npos);
    EXPECT_NE(rez.find("    2    0   12"), std::string::npos);
    EXPECT_EQ(rez.find("FOUT ERROR"), std::string::npos);
}

TEST_F(RunServices, ReportTakesTheLayoutOfTheFormatsNowLoaded)
{
    // The service keeps the layouts it has used, and the last ones at hand (the second report
    // of a layout takes it from there); a new format table must replace them.
    ASSERT_EQ(load_extekvo_fmt_text(run->formats, "@LEVEL 9\nF   1#\n(1x,'first ',I3)\n"), 0);
    svc.report(9, 1, {std::int32_t(6)});
    svc.report(9, 1, {std::int32_t(7)});
    svc.report(9, 1, {std::int32_t(7)});
    ASSERT_EQ(load_extekvo_fmt_text(run->formats, "@LEVEL 9\nF   1#\n(1x,'second layout ',I3)\n"), 0);
    svc.report(9, 1, {std::int32_t(8)});
    // A table of the same count and length of text but another layout.
    ASSERT_EQ(load_extekvo_fmt_text(run->formats, "@LEVEL 9\nF   1#\n(1x,'second LAYOUT ',I3)\n"), 0);
    svc.report(9, 1, {std::int32_t(9)});
    const std::string rez = report();
    EXPECT_NE(rez.find(" first   7"), std::string::npos) << rez;
    EXPECT_NE(rez.find(" second layout   8"), std::string::npos) << rez;
    EXPECT_NE(rez.find(" second LAYOUT   9"), std::string::npos) << rez;
}

TEST_F(RunServices, ReportWithoutACopyWritesTheSameRecords)
{
    ASSERT_EQ(load_extekvo_fmt(run->formats, std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT"), 0);
    const std::vector<FmtValue> row{std::int32_t(2), std::int32_t(0),    std::int32_t(12), std::string("0.50"),
                                    std::string(),   std::string(" H7"), std::string(),    std::string("+0.100"),
                                    std::string(),   std::string("L3")};
    for (int k = 0; k < 3; ++k) svc.reportValues(18, 20, row);
    svc.report(18, 20, row);
    const std::string rez = report();
    const std::size_t first = rez.find("    2    0   12");
    ASSERT_NE(first, std::string::npos);
    const std::string record = rez.substr(first, rez.find('\n', first) - first);
    std::size_t count = 0;
    for (std::size_t at = rez.find(record); at != std::string::npos; at = rez.find(record, at + 1)) ++count;
    EXPECT_EQ(count, 4u);
}

TEST_F(RunServices, ReportOfViewsWritesWhatTheCopiesWrite)
{
    // The same lines through the values that own their texts and through views: of a layout the
    // service keeps, of one it takes anew after the table was loaded again, and of a pair the
    // table does not hold.
    const std::string_view table1 = "@LEVEL 9\nF   1#\n(1x,A4,I4,F7.3,1x,A,A2)\n";
    const std::string_view table2 = "@LEVEL 9\nF   1#\n(1x,'again ',A6,I3,F6.1,1x,A,A2)\n";
    const std::string name = "H7", free = "rest of it";
    const std::array<FmtArg, 5> views = {std::string_view(name), std::int32_t(-15), 2.5, free, "toolong"};
    const std::vector<FmtValue> copies = {std::string(name), std::int32_t(-15), 2.5, std::string(free),
                                          std::string("toolong")};
    for (const std::string_view table : {table1, table2}) {
        ASSERT_EQ(load_extekvo_fmt_text(run->formats, table), 0);
        for (int k = 0; k < 2; ++k) {
            svc.reportArgs(9, 1, views);
            svc.report(9, 1, copies);
        }
        svc.reportArgs(9, 2, views);
        svc.report(9, 2, copies);
    }
    std::istringstream lines(report());
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);) records.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(records.size(), 12u);
    for (std::size_t k = 0; k < records.size(); k += 2) EXPECT_EQ(records[k], records[k + 1]) << k;
    EXPECT_EQ(records[0], "   H7 -15  2.500 rest of itto");
    EXPECT_EQ(records[6], " again     H7-15   2.5 rest of itto");
    EXPECT_NE(records[4].find("FOUT ERROR"), std::string::npos);
}

TEST_F(RunServices, ReportLinesOfFixedColumnsKeepTheirPlaceAmongTheOthers)
{
    // Lines of fixed columns go straight into the report's stream, the others by their records:
    // over many blocks of the stream, each line in its place, as the layout writes it.
    const std::string_view table = "@LEVEL 9\nF   1#\n(1x,A6,I5,2x,A3)\nF   2#\n(1x,'x=',F8.3,I3)\n";
    ASSERT_EQ(load_extekvo_fmt_text(run->formats, table), 0);
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "n" + std::to_string(i);
        const std::array<FmtArg, 3> row = {std::string_view(name), std::int32_t(i * 37 - 900), "abcd"};
        svc.reportArgs(9, 1, row);
        expected += core::format_records("(1x,A6,I5,2x,A3)", {name, std::int32_t(i * 37 - 900), std::string("abcd")})
                        .records[0] +
                    "\r\n";
        if (i % 4 == 0) {
            const std::vector<FmtValue> other = {i / 7.0, std::int32_t(i % 100)};
            svc.reportValues(9, 2, other);
            expected += core::format_records("(1x,'x=',F8.3,I3)", std::span<const FmtValue>(other)).records[0] + "\r\n";
        }
    }
    const std::string rez = report();
    ASSERT_EQ(rez.size(), expected.size());
    EXPECT_TRUE(rez == expected);
    EXPECT_NE(rez.find("    n0 -900  abc\r\n"), std::string::npos);
}

}  // namespace
}  // namespace core
