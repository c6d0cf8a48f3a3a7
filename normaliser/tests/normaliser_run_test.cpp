// normaliser/tests/normaliser_run_test.cpp: the command line, the choice of the run, and the
// batch mode of the built program on fixture contour files, answers checked byte for byte.
#include "normaliser/normaliser_run.h"
#include "normaliser/tests/test_support.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tvl::testing::readFileBytes;

struct OptionCase {
    const char* name;
    const char* arg;
    const char* option;
    bool is;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

const OptionCase kOptions[] = {
    {"two_dashes", "--SHOW", "SHOW", true},
    {"one_dash", "-SHOW", "SHOW", true},
    {"lower_case_is_no_option", "--show", "SHOW", false},
    {"two_dashes_value_after_equals_ignored", "--CTR=yes", "CTR", true},
    {"one_dash_with_equals_is_no_option", "-CTR=yes", "CTR", false},
    {"no_dash", "CTR", "CTR", false},
    {"longer_name", "--CTRX", "CTR", false},
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, Recognised) { EXPECT_EQ(nrm::IsOption(GetParam().arg, GetParam().option), GetParam().is); }

INSTANTIATE_TEST_SUITE_P(CommandLine, Options, ::testing::ValuesIn(kOptions),
                         [](const auto& info) { return std::string(info.param.name); });

class RunChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = (dir / "TIRVELO.CTR").string();
        std::ofstream(file) << "";
    }
    nrm::RunKind decide(std::vector<std::string> args) { return nrm::DecideRun(nrm::ParseCommandLine(args)); }
    tvl::testing::ScratchDir scratch{"nrm_choice"};
    const fs::path dir = scratch.path();
    std::string file;
};

TEST_F(RunChoice, InTheProgramsOrder)
{
    EXPECT_EQ(decide({}), nrm::RunKind::usage);
    EXPECT_EQ(decide({(dir / "none.ctr").string()}), nrm::RunKind::fileNotFound);
    EXPECT_EQ(decide({dir.string()}), nrm::RunKind::fileNotFound);  // a folder is no file
    EXPECT_EQ(decide({file}), nrm::RunKind::batchTxt);
    EXPECT_EQ(decide({file, "--SHOW", "--CTR"}), nrm::RunKind::window);
    EXPECT_EQ(decide({file, "-SHOW"}), nrm::RunKind::window);
    EXPECT_EQ(decide({file, "--show"}), nrm::RunKind::batchTxt);
    EXPECT_EQ(decide({file, "--CTR=1"}), nrm::RunKind::batchCtr);
    EXPECT_EQ(decide({"--CTR", file}), nrm::RunKind::fileNotFound);  // the file always comes first
}

TEST_F(RunChoice, MessagesAndAnswerNames)
{
    EXPECT_STREQ(nrm::kUsageText, "Tirvelo_RaduVeriz.exe SurfsFile [--SHOW]|[--CTR]");
    EXPECT_EQ(nrm::NotFindText("a/b.ctr"), "File a/b.ctr Not Find");
    EXPECT_EQ(nrm::WindowTxtName("x/TIRVELO.CTR"), "x/TIRVELO.CTR.TXT");
    EXPECT_EQ(nrm::WindowCtrName("x/TIRVELO.CTR"), "x/TIRVELO.CTR.CTR");
    EXPECT_EQ(nrm::BatchTxtName("x/TIRVELO.CTR"), "x/TIRVELO.CTR.out.txt");
    EXPECT_EQ(nrm::BatchCtrName("x/TIRVELO.CTR"), "x/TIRVELO.CTR.out.ctr");
    EXPECT_EQ(nrm::DebugListingName("x/TIRVELO.CTR"), "x/TIRVELO.CTR.dbg.txt");
}

TEST_F(RunChoice, RunUtilModelOnAMissingFileCreatesNothing)
{
    nrm::TNormaliserFiles files;
    EXPECT_EQ(nrm::RunUtilModel(files, (dir / "none.ctr").string(), (dir / "out").string(), nrm::kBatchModeTxt), -1);
    EXPECT_FALSE(fs::exists(dir / "out"));
    EXPECT_FALSE(fs::exists(dir / "none.ctr.dbg.txt"));
}

TEST_F(RunChoice, WindowRunRemovesEarlierAnswersAndSetsTheSource)
{
    std::ofstream(file + ".TXT") << "old";
    std::ofstream(file + ".CTR") << "old";
    nrm::TNormaliserFiles files;
    ASSERT_TRUE(nrm::PrepareWindowRun(files, nrm::ParseCommandLine({file, "--SHOW"})).ok());
    EXPECT_FALSE(fs::exists(file + ".TXT"));
    EXPECT_FALSE(fs::exists(file + ".CTR"));
    EXPECT_EQ(files.GEOM_LOAD_MODE, 1);
    EXPECT_EQ(files.GeomSourceFile, file);
}

/// Runs the built program in `folder` with the arguments; returns its exit status. With a
/// limit the program is stopped after that many seconds (status 124), a guard for runs that
/// must end on their own.
int runProgram(const fs::path& folder, const std::vector<std::string>& args, int limit = 0)
{
    std::string cmd = "cd '" + folder.string() + "' && QT_QPA_PLATFORM=offscreen " +
                      (limit > 0 ? "timeout " + std::to_string(limit) + " " : std::string()) + "'" +
                      std::string(TVL_BIN_DIR) + "/Tirvelo_RaduVeriz'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " 2>stderr.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A run of the built program that shows a window or a message box and then waits for its user:
/// started in `folder` with its standard error in "stderr.txt"; the test watches what it writes
/// and ends it. Whatever happens, the destructor leaves no process behind.
class WaitingRun {
public:
    WaitingRun(const fs::path& folder, const std::vector<std::string>& args)
    {
        const std::string program = std::string(TVL_BIN_DIR) + "/Tirvelo_RaduVeriz";
        const std::string err = (folder / "stderr.txt").string();
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 2) < 0 || chdir(folder.c_str()) != 0) _exit(127);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            execv(program.c_str(), cargv.data());
            _exit(127);
        }
    }
    ~WaitingRun()
    {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    WaitingRun(const WaitingRun&) = delete;
    WaitingRun& operator=(const WaitingRun&) = delete;

    /// Polls `ready` until it holds; false when the program ended first or 30 s passed (a guard
    /// against a hang, not a measure: a ready program answers in milliseconds).
    bool waitUntil(const std::function<bool()>& ready)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready()) return true;
            if (!stillRunning()) return ready();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    /// True when the program is still waiting for its user; it is ended either way.
    bool stillWaitingThenEnd()
    {
        const bool waiting = stillRunning();
        if (waiting) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_ended = true;
        }
        return waiting;
    }

private:
    bool stillRunning()
    {
        if (m_ended) return false;
        if (waitpid(m_pid, &m_status, WNOHANG) == 0) return true;
        m_ended = true;
        return false;
    }
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};

/// True when `file` holds `text` somewhere (it may still be being written).
bool holds(const fs::path& file, const std::string& text)
{
    return fs::exists(file) && readFileBytes(file).find(text) != std::string::npos;
}

class BatchProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* f : {"stepped_shaft.ctr", "complex_cone.ctr", "projected_surfaces.ctr"}) {
            fs::copy_file(fs::path(NORMALISER_TESTDATA) / f, dir / f);
        }
    }
    std::string expected(const char* name) { return readFileBytes(fs::path(NORMALISER_TESTDATA) / name); }
    tvl::testing::ScratchDir scratch{"nrm_batch"};
    const fs::path dir = scratch.path();
};

TEST_F(BatchProgram, TxtAnswerAndDebugListingByteForByte)
{
    ASSERT_EQ(runProgram(dir, {"stepped_shaft.ctr"}), 0) << readFileBytes(dir / "stderr.txt");
    EXPECT_EQ(readFileBytes(dir / "stepped_shaft.ctr.out.txt"), expected("stepped_shaft.ctr.out.txt.expected"));
    EXPECT_EQ(readFileBytes(dir / "stepped_shaft.ctr.dbg.txt"), expected("stepped_shaft.ctr.dbg.txt.expected"));
    EXPECT_FALSE(fs::exists(dir / "stepped_shaft.ctr.out.ctr"));
}

TEST_F(BatchProgram, CtrAnswerByteForByteAndFieldByField)
{
    ASSERT_EQ(runProgram(dir, {"stepped_shaft.ctr", "--CTR"}), 0) << readFileBytes(dir / "stderr.txt");
    EXPECT_EQ(readFileBytes(dir / "stepped_shaft.ctr.out.ctr"), expected("stepped_shaft.ctr.out.ctr.expected"));
    EXPECT_FALSE(fs::exists(dir / "stepped_shaft.ctr.out.txt"));

    // Read back as any contour reader would: one block, count = lines, fields of the input kept.
    nrm::TNormaliserFiles reader;
    const nrm::FileResult r = reader.ReadCtrOperation((dir / "stepped_shaft.ctr.out.ctr").string(), -1000);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(r.count, 6);
    struct Want {
        int id, dir, contour, type, attr;
        float x1, y1, x2, y2;
    };
    const Want want[] = {{2, 0, 1, 1, 1, 0, 0, 0, 600},       {3, 1, 1, 7, 1, 0, 600, 400, 600},
                         {4, 0, 1, 6, 1, 400, 600, 400, 300}, {5, 1, 3, 7, 1, 400, 300, 800, 300},
                         {6, 0, 1, 6, 1, 800, 300, 800, 0},   {1, 1, 1, 4, 1, 800, 0, 0, 0}};
    for (int k = 0; k < 6; ++k) {
        const nrm::TCTRline& L = reader.LoadedCtrLines[std::size_t(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(L.sID, want[k].id);
        EXPECT_EQ(L.coordDir, want[k].dir);
        EXPECT_EQ(L.sContour_ID, want[k].contour);
        EXPECT_EQ(L.stype, want[k].type);
        EXPECT_EQ(L.sAttr, want[k].attr);
        EXPECT_EQ(L.sOwnerID, 0);
        EXPECT_EQ(L.sExtAxeLineID, 0);
        EXPECT_FLOAT_EQ(L.x1, want[k].x1);
        EXPECT_FLOAT_EQ(L.y1, want[k].y1);
        EXPECT_FLOAT_EQ(L.x2, want[k].x2);
        EXPECT_FLOAT_EQ(L.y2, want[k].y2);
    }
}

TEST_F(BatchProgram, ComplexConeComesBackInBothAnswers)
{
    ASSERT_EQ(runProgram(dir, {"complex_cone.ctr"}), 0);
    ASSERT_EQ(runProgram(dir, {"complex_cone.ctr", "-CTR"}), 0);
    const std::string txt = readFileBytes(dir / "complex_cone.ctr.out.txt");
    EXPECT_NE(txt.find(" 2005  0    800.00      0.00    800.00    300.00\r\n"
                       " 3005  6    800.00    300.00      0.00    600.00\r\n"),
              std::string::npos)
        << txt;
    nrm::TNormaliserFiles reader;
    ASSERT_EQ(reader.ReadCtrOperation((dir / "complex_cone.ctr.out.ctr").string(), -1000).count, 6);
    EXPECT_EQ(reader.LoadedCtrLines[3].sID, 3005);
    EXPECT_EQ(reader.LoadedCtrLines[3].sAttr, 257);
}

TEST_F(BatchProgram, SecondRunOverwritesTheAnswer)
{
    ASSERT_EQ(runProgram(dir, {"stepped_shaft.ctr"}), 0);
    ASSERT_EQ(runProgram(dir, {"stepped_shaft.ctr"}), 0);
    EXPECT_EQ(readFileBytes(dir / "stepped_shaft.ctr.out.txt"), expected("stepped_shaft.ctr.out.txt.expected"));
}

TEST_F(BatchProgram, RefusedInputLeavesNoOldAnswerBehind)
{
    {
        std::ofstream big(dir / "big.ctr", std::ios::binary);
        big << nrm::make_CTR_LTR_ETR_file_operHeader(0, 0, -1000, 301) << "\r\n";
        for (int k = 0; k < 301; ++k) {
            big << nrm::make_CTR_LTR_ETR_SurfLine(k + 1, 7, float(k), 0, float(k + 1), 0) << "\r\n";
        }
    }
    std::ofstream(dir / "big.ctr.out.txt") << "an answer of an earlier run\r\n";
    EXPECT_NE(runProgram(dir, {"big.ctr"}), 0);
    EXPECT_FALSE(fs::exists(dir / "big.ctr.out.txt"));
    EXPECT_NE(readFileBytes(dir / "stderr.txt").find("at most 300"), std::string::npos);
}

// Surfaces the processing makes (projections) have no line of their own in the input: the run
// writes them in the plain form, succeeds and reports no error; status 0 means no ERROR printed.
TEST_F(BatchProgram, ProjectedSurfacesAreNoErrorAndTheStatusSaysSo)
{
    ASSERT_EQ(runProgram(dir, {"projected_surfaces.ctr", "--CTR"}), 0) << readFileBytes(dir / "stderr.txt");
    EXPECT_EQ(readFileBytes(dir / "stderr.txt").find("ERROR"), std::string::npos) << readFileBytes(dir / "stderr.txt");
    EXPECT_NE(readFileBytes(dir / "projected_surfaces.ctr.out.ctr").find("   1003 "), std::string::npos);
}

TEST_F(BatchProgram, EmptyPartBlockGivesAnEmptyTxtAnswerAndAnEmptyBlock)
{
    std::ofstream(dir / "empty.ctr", std::ios::binary) << nrm::make_CTR_LTR_ETR_file_operHeader(1, 1, 3, 0) << "\r\n";
    ASSERT_EQ(runProgram(dir, {"empty.ctr"}), 0);
    ASSERT_EQ(runProgram(dir, {"empty.ctr", "--CTR"}), 0);
    EXPECT_EQ(readFileBytes(dir / "empty.ctr.out.txt"), "");
    EXPECT_EQ(readFileBytes(dir / "empty.ctr.dbg.txt"), "");
    EXPECT_EQ(readFileBytes(dir / "empty.ctr.out.ctr"), "-65535.00        -65535.00           -1000      0\r\n");
}

// An input that holds no contour at all (an empty file, a header with a negative line count) is
// said on standard error and ends with a failure status, in both answer forms and in the window
// mode: it never passes for a part with an empty contour.
struct NoContour {
    const char* name;
    std::string bytes;
    const char* said;
};
const NoContour kNoContour[] = {
    {"EmptyFile", "", "the contour file is empty"},
    {"BlanksOnly", "\r\n  \r\n", "the contour file is empty"},
    {"NegativeCount", nrm::make_CTR_LTR_ETR_file_operHeader(100, 50, 0, -5) + "\r\n", "gives -5 contour lines"},
    {"NegativeCountBeforeThePart",
     nrm::make_CTR_LTR_ETR_file_operHeader(100, 50, 3, -5) + "\r\n" +
         nrm::make_CTR_LTR_ETR_file_operHeader(100, 50, 0, 0) + "\r\n",
     "gives -5 contour lines"},
};
void PrintTo(const NoContour& c, std::ostream* os) { *os << c.name; }
class NoContourInput : public ::testing::TestWithParam<NoContour> {
protected:
    tvl::testing::ScratchDir scratch{"normaliser_nocontour"};
};
TEST_P(NoContourInput, IsSaidAndEndsWithAFailure)
{
    const fs::path dir = scratch.path();
    std::ofstream(dir / "bad.ctr", std::ios::binary) << GetParam().bytes;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"bad.ctr"}, {"bad.ctr", "--CTR"}, {"bad.ctr", "--SHOW"}}) {
        EXPECT_NE(runProgram(dir, args, 60), 0) << args.back();
        EXPECT_NE(readFileBytes(dir / "stderr.txt").find(GetParam().said), std::string::npos)
            << args.back() << ": " << readFileBytes(dir / "stderr.txt");
    }
    EXPECT_FALSE(fs::exists(dir / "bad.ctr.out.txt"));
    EXPECT_FALSE(fs::exists(dir / "bad.ctr.out.ctr"));
}
INSTANTIATE_TEST_SUITE_P(BatchProgram, NoContourInput, ::testing::ValuesIn(kNoContour),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BatchProgram, WithoutArgumentsShowsTheUsageAndWritesNothing)
{
    WaitingRun run(dir, {});
    const char* usage = "Tirvelo_RaduVeriz.exe SurfsFile [--SHOW]|[--CTR]";
    ASSERT_TRUE(run.waitUntil([&] { return holds(dir / "stderr.txt", usage); })) << readFileBytes(dir / "stderr.txt");
    EXPECT_TRUE(run.stillWaitingThenEnd());  // the message box waits for its OK
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);  // 3 inputs + stderr
}

TEST_F(BatchProgram, MissingFileIsReportedAndWritesNothing)
{
    // No message box waits for a user: the caller (the main window waits for this program) gets
    // the status and the line on standard error, in batch and in window mode alike.
    EXPECT_EQ(runProgram(dir, {"none.ctr", "--SHOW"}, 10), 1);
    EXPECT_NE(readFileBytes(dir / "stderr.txt").find("File none.ctr Not Find"), std::string::npos);
    EXPECT_EQ(runProgram(dir, {"none.ctr", "--CTR"}, 10), 1);
    EXPECT_NE(readFileBytes(dir / "stderr.txt").find("File none.ctr Not Find"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "none.ctr.out.ctr"));
    EXPECT_FALSE(fs::exists(dir / "none.ctr.dbg.txt"));
}

TEST_F(BatchProgram, WindowModeRemovesOldAnswersAndListsTheLoad)
{
    std::ofstream(dir / "stepped_shaft.ctr.TXT") << "old";
    std::ofstream(dir / "stepped_shaft.ctr.CTR") << "old";
    const std::string listing = expected("stepped_shaft.ctr.dbg.txt.expected");
    const fs::path dbg = dir / "stepped_shaft.ctr.dbg.txt";
    WaitingRun run(dir, {"stepped_shaft.ctr", "--SHOW", "--CTR"});
    // The load's listing is written in full before the window shows.
    ASSERT_TRUE(run.waitUntil([&] { return fs::exists(dbg) && readFileBytes(dbg) == listing; }))
        << readFileBytes(dir / "stderr.txt");
    EXPECT_TRUE(run.stillWaitingThenEnd());  // open until closed
    EXPECT_FALSE(fs::exists(dir / "stepped_shaft.ctr.TXT"));
    EXPECT_FALSE(fs::exists(dir / "stepped_shaft.ctr.CTR"));
    EXPECT_FALSE(fs::exists(dir / "stepped_shaft.ctr.out.ctr"));
    EXPECT_EQ(readFileBytes(dbg), listing);
}

}  // namespace
