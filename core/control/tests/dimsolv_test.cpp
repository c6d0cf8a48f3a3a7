// End-to-end tests of the core's start: the built dimsolv-Q on work folders copied into fresh
// temporary folders.
#include "core/control/dimsolv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/tvl_test_files.h"
#include <string>

#include "core/base/codepage.h"
#include "core/base/run_context.h"
#include "core/base/tvl_options.h"
#include "core/base/tests/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kCore = std::string(TVL_BIN_DIR) + "/dimsolv-Q";
/// The options file of a project (hand-written, with project texts and an OPTFL list).
const std::string kProjectOpt = std::string(TVL_TESTDATA_DIR) + "/options/PROJECT.OPT";

class CoreRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A project's options without its tables: a run stops where the drawing table is
        // first read.
        work = dir / "work";
        fs::create_directories(work);
        tvl::testing::copyFile(kProjectOpt, work + "/TIRVELO.OPT");
    }
    // A copy of the core with its own EXT folder, for broken data files.
    std::string private_core()
    {
        fs::create_directories(dir / "bin");
        tvl::testing::copyFolder(std::string(TVL_BIN_DIR) + "/EXT", dir / "bin/EXT");
        tvl::testing::copyFile(kCore, dir / "bin/dimsolv-Q");
        return dir / "bin/dimsolv-Q";
    }
    tvl::testing::ScratchDir dir;
    std::string work;
};

TEST_F(CoreRun, InfoWithBlankArgumentsWritesTheBoxToStandardError)
{
    tvltest::RunResult r = tvltest::run_program(kCore, {"", "", "/INFO"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The console text is UTF-8; the box's columns count its characters.
    const std::string box = core::cp866(r.err);
    EXPECT_EQ(core::utf8_from_cp866(box), r.err);
    const std::string title = core::cp866(" │ Информация о версии сборки ядра системы (");
    EXPECT_EQ(box.find(title), box.find('\n') + 1);  // the second line, after the top rule
    EXPECT_EQ(box.substr(0, 2), " " + core::cp866("┌"));
    // Every framed line has its right border in column 68.
    std::size_t second = box.find('\n') + 1;
    EXPECT_EQ(box.substr(second + 67, 1), core::cp866("│"));
}

// Without a work folder nothing is written: not the debug file, not anything else, in the
// folder the core runs in.
TEST_F(CoreRun, InfoWithoutAWorkFolderWritesNoFile)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"", "", "/INFO"}, std::vector<std::string>{"/INFO"}}) {
        tvltest::RunResult r = tvltest::run_program(kCore, args, dir.path());
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename() != "work") left.push_back(e.path().filename().string());
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

// The work folder's limit counts the folder as given: 130 bytes without the "/" the core adds
// are calculated, 131 are refused.
TEST_F(CoreRun, WorkFolderOf130BytesGivenWithoutItsSlashIsCalculated)
{
    const std::string base = dir.file("");
    std::string folder = base + "w";
    while (folder.size() < 130) folder += "x";
    ASSERT_EQ(folder.size(), 130u);
    fs::create_directories(folder);
    fs::copy_file(kProjectOpt, folder + "/TIRVELO.OPT");
    tvltest::RunResult r = tvltest::run_program(kCore, {folder, "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, 243) << r.out;  // calculated: it stops where the drawing table is read
    EXPECT_NE(tvl::testing::readFileBytes(folder + "/TIRVELO.REZ").find(" E101 "), std::string::npos);

    const std::string longer = folder + "y";
    fs::create_directories(longer);
    r = tvltest::run_program(kCore, {longer, "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_NE(r.out.find("130"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(longer + "/TIRVELO.REZ"));
}

TEST_F(CoreRun, InfoInAWorkFolderGoesToTheProtocolAndLeavesTheReportEmpty)
{
    tvltest::RunResult r = tvltest::run_program(kCore, {work + "/", "TIRVELO.REZ", "/INFO"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(tvl::testing::readFileBytes(work + "/TIRVELO.REZ"), "");
    std::string protocol = tvl::testing::readFileBytes(work + "/TIRVELO.REZ.err");
    EXPECT_NE(protocol.find(core::cp866("Информация о версии сборки ядра системы")), std::string::npos);
    EXPECT_NE(protocol.find("\r\n"), std::string::npos);
}

TEST_F(CoreRun, InfoAsFirstArgumentToo)
{
    EXPECT_EQ(tvltest::run_program(kCore, {"/INFO"}, dir.path()).status, 0);
    tvltest::RunResult lower = tvltest::run_program(kCore, {work + "/", "TIRVELO.REZ", "/info"}, dir.path());
    EXPECT_NE(lower.status, 0);  // case counts: an ordinary run, which stops further on
}

TEST_F(CoreRun, RunWithoutDrawingTableEndsWithE101AndExit243)
{
    tvl::testing::writeFileBytes(work + "/TIRVELO.ERR", "stale");
    tvltest::RunResult r = tvltest::run_program(kCore, {work + "/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, 243);
    std::string report = tvl::testing::readFileBytes(work + "/TIRVELO.REZ");
    EXPECT_NE(report.find("\r\n E101 "), std::string::npos);
    EXPECT_NE(report.find(core::cp866("   Ошибка. Расчет прекращен.  ") + "\r\n"), std::string::npos);
    std::string err = tvl::testing::readFileBytes(work + "/TIRVELO.ERR");
    EXPECT_NE(err.find("\x1A\r\nE101\r\n  0\r\n  0\r\n  0\r\n"), std::string::npos);
    std::string protocol = tvl::testing::readFileBytes(work + "/TIRVELO.REZ.err");
    EXPECT_EQ(protocol.rfind(core::cp866("Чтение файла опций проекта TIRVELO.OPT") + "\r\n", 0), 0u);
}

TEST_F(CoreRun, BlankReportArgumentWritesToTheConsole)
{
    tvltest::RunResult r = tvltest::run_program(kCore, {work + "/", "", ""}, dir.path());
    EXPECT_EQ(r.status, 243);
    EXPECT_NE(r.out.find("\n E101 "), std::string::npos);
    EXPECT_NE(r.err.find(" При выполнении расчета возникла ошибка: E101"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(work + "/TIRVELO.REZ"));
}

TEST_F(CoreRun, ReportWithItsOwnFolderIsUsedUnchanged)
{
    fs::create_directories(dir / "out");
    tvltest::RunResult r = tvltest::run_program(kCore, {work, dir / "out/R.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, 243);
    EXPECT_TRUE(std::filesystem::exists(dir / "out/R.REZ"));
    EXPECT_TRUE(std::filesystem::exists(dir / "out/R.REZ.err"));
    EXPECT_TRUE(std::filesystem::exists(work + "/TIRVELO.ERR"));  // a slash is added to the folder
}

TEST_F(CoreRun, ReportThatCannotBeCreatedEndsWithAnIoStatus)
{
    tvltest::RunResult r = tvltest::run_program(kCore, {dir / "missing/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, 2);
    EXPECT_NE(r.status, 13);
    EXPECT_NE(r.status, 243);
    // The console text of the core is UTF-8.
    EXPECT_EQ(r.out, " Ошибка открытия для чтения/записи внутреннего файла системы: " +
                         dir.file("missing/TIRVELO.REZ") + "\n");
}

// A work folder that does not exist, with the report on the console: the E999 stop and its
// cause reach the console in UTF-8.
TEST_F(CoreRun, MissingFolderWithTheReportOnTheConsoleIsTextInUtf8)
{
    tvltest::RunResult r = tvltest::run_program(kCore, {dir / "missing/", "", ""}, dir.path());
    EXPECT_EQ(r.status, 243);
    EXPECT_NE(r.out.find(" Ошибка открытия или чтения файла опций проекта: " + dir.file("missing/TIRVELO.OPT")),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("E999 Расчет прекращен"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(" При выполнении расчета возникла ошибка: E999"), std::string::npos) << r.err;
    EXPECT_EQ(core::utf8_from_cp866(core::cp866(r.out)), r.out);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(CoreRun, MissingOptionsFileStopsWithE999)
{
    fs::remove(work + "/TIRVELO.OPT");
    tvltest::RunResult r = tvltest::run_program(kCore, {work + "/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, 243);
    EXPECT_NE(tvl::testing::readFileBytes(work + "/TIRVELO.ERR").find("\x1A\r\nE999\r\n"), std::string::npos);
}

TEST_F(CoreRun, InvalidCommandStopsWithEopt)
{
    tvl::testing::writeFileBytes(work + "/TIRVELO.OPT",
                                 "[OPTIONS]\r\nDEBUG_PRN=0\r\n[NORLITH-VX]\r\nNORLITH-VX_cmd=9\r\n");
    tvltest::RunResult r = tvltest::run_program(kCore, {work + "/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, 243);
    std::string report = tvl::testing::readFileBytes(work + "/TIRVELO.REZ");
    EXPECT_NE(report.find(" EOPT "), std::string::npos);
    EXPECT_NE(report.find("NORLITH-VX_cmd"), std::string::npos);
}

TEST_F(CoreRun, MissingFormatFileGivesLoadFormatsErr)
{
    std::string core_copy = private_core();
    fs::remove(dir / "bin/EXT/EXTEKVO13.FMT");
    tvltest::RunResult r = tvltest::run_program(core_copy, {work + "/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, core::kExitFormatsNotLoaded);
    EXPECT_EQ(r.out.rfind(" LOAD FORMATS ERR:READ FILE ERROR: ", 0), 0u);
}

TEST_F(CoreRun, BrokenFormatFileGivesLoadFormatsErr)
{
    std::string core_copy = private_core();
    tvl::testing::writeFileBytes(dir / "bin/EXT/EXTEKVO13.FMT", "@LEVEL 1\r\nF   1#\r\nF   2#\r\n(I2)\r\n");
    tvltest::RunResult r = tvltest::run_program(core_copy, {work + "/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, core::kExitFormatsNotLoaded);
    EXPECT_EQ(r.out.rfind(" LOAD FORMATS ERR:err_FORMAT:@LEVEL:     1 Format:     1", 0), 0u);
}

TEST_F(CoreRun, DebugLevelTwoOpensTheDebugFile)
{
    tvl::testing::writeFileBytes(work + "/TIRVELO.OPT",
                                 "[OPTIONS]\r\nDEBUG_PRN=2\r\n[NORLITH-VX]\r\nNORLITH-VX_cmd=0\r\n");
    tvltest::RunResult r = tvltest::run_program(kCore, {work + "/", "TIRVELO.REZ", ""}, dir.path());
    EXPECT_EQ(r.status, 243);
    EXPECT_NE(tvl::testing::readFileBytes(work + "/TIRVELO.DBG").find(" CALL ERROUT(E101)"), std::string::npos);
}

// ---- Options reader on a project's options file -------------------------------------------

TEST(Options, ProjectOptionsAreRead)
{
    tvl::testing::ScratchDir dir;
    auto ctx = core::make_run_context({"dimsolv-Q"});
    tvl::testing::copyFile(kProjectOpt, dir / "TIRVELO.OPT");
    ctx->filesys.prjroot = core::fit(dir.dir(), core::kPathLen);
    ctx->filesys.uerr = core::kUnitStdout;  // the progress line is of no interest here
    ctx->prints.printmsgmode = 0;
    core::init_tvl_options(*ctx);
    EXPECT_EQ(ctx->params.norlith_vx_cmd, 0);
    EXPECT_EQ(ctx->tvl.iso_oct, 1);
    EXPECT_FLOAT_EQ(ctx->tvl.pogr, 0.5f);
    EXPECT_EQ(ctx->tvl.freedop_zag, "14");
    EXPECT_EQ(ctx->tvl.dir[1], -1);
    EXPECT_EQ(ctx->tvl.dir[2], -7);
    EXPECT_EQ(ctx->tvl.nomdir_single, -1);
    EXPECT_EQ(core::trimr(ctx->options.cnomdir), core::cp866(" [Все]"));
    // OPTFL "3, 6": items 3 and 6 chosen.
    const std::int16_t optfl[] = {3, 3, 5, 3, 3, 5, 3};
    for (long k = 1; k <= 7; ++k) EXPECT_EQ(ctx->tvl.optfl[k], optfl[k - 1]) << k;
    EXPECT_EQ(core::trimr(ctx->common.spartnumber), core::cp866("ТВ-001"));
    EXPECT_EQ(ctx->errout.notprinwarnlevel[1], -1);
    EXPECT_EQ(ctx->errout.notprinwarnlevel[2], -10000);
}

}  // namespace
