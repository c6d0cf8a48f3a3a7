// mainwin/tests/project_lock_test.cpp: the lock file beside a project: who else has it open, which
// lines count as live windows, and that a window leaves no line behind.
#include "mainwin/tvl_project_lock.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

std::string thisHost()
{
    char buf[256] = {};
    return ::gethostname(buf, sizeof buf - 1) == 0 ? std::string(buf) : std::string("?");
}

/// The number of a process that has ended (and been reaped).
long deadPid()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return long(child);
}

int lineCount(const std::string& file)
{
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.empty() ? 0 : 1;
    return n;
}

TEST(ProjectLock, TwoWindowsSeeEachOtherAndLeaveNoLine)
{
    ScratchDir dir("lock_two");
    const std::string project = dir.file("p.TVLq");
    const std::string lockFile = projectLockFileName(project);
    EXPECT_EQ(lockFile, dir.file(".~lock.p.TVLq#"));
    TProjectLock first, second;
    first.lock(project);
    EXPECT_TRUE(first.otherHolders(project).empty());
    second.lock(project);
    ASSERT_EQ(first.otherHolders(project).size(), 1u);
    ASSERT_EQ(second.otherHolders(project).size(), 1u);
    EXPECT_EQ(first.otherHolders(project).front().pid, long(::getpid()));
    EXPECT_EQ(lineCount(lockFile), 2);
    // Locking the same project again adds no second line of the same window.
    second.lock(project);
    EXPECT_EQ(lineCount(lockFile), 2);
    second.unlock();
    EXPECT_TRUE(first.otherHolders(project).empty());
    EXPECT_EQ(second.lockedFile(), "");
    first.unlock();
    EXPECT_FALSE(fs::exists(lockFile));
}

TEST(ProjectLock, AWindowMovesToTheProjectItOpens)
{
    ScratchDir dir("lock_move");
    const std::string a = dir.file("a.TVLq"), b = dir.file("b.TVLq");
    TProjectLock window, other;
    {
        TProjectLock gone;
        gone.lock(b);
    }  // a window that closes leaves the lock file
    EXPECT_FALSE(fs::exists(projectLockFileName(b)));
    window.lock(a);
    window.lock(b);
    EXPECT_FALSE(fs::exists(projectLockFileName(a)));
    EXPECT_EQ(other.otherHolders(b).size(), 1u);
    EXPECT_EQ(window.lockedFile(), b);
}

struct HolderCase {
    const char* name;
    bool thisHost;
    enum { self, dead, none } pid;
    bool liveToken;
    bool alive;
};

// Lines a lock file may hold, and whether they stand for a window still open.
const HolderCase kHolderCases[] = {
    {"window_of_this_process", true, HolderCase::self, true, true},
    {"closed_window_of_this_process", true, HolderCase::self, false, false},
    {"process_that_ended", true, HolderCase::dead, false, false},
    {"no_process_number", true, HolderCase::none, false, false},
    // Another computer cannot be asked whether its window is open: it counts as open.
    {"other_computer", false, HolderCase::dead, false, true},
};

class LockHolders : public ::testing::TestWithParam<HolderCase> {};

TEST_P(LockHolders, OnlyLiveWindowsCount)
{
    const HolderCase& c = GetParam();
    ScratchDir dir(std::string("lock_") + c.name);
    const std::string project = dir.file("p.TVLq");
    const std::string lockFile = projectLockFileName(project);
    TProjectLock live;
    live.lock(project);
    const std::string liveLine = [&] {
        std::ifstream in(lockFile);
        std::string line;
        std::getline(in, line);
        return line;
    }();
    // The live window's token, taken from its line, stands for a window of this process still open.
    std::vector<std::string> f;
    std::stringstream ss(liveLine);
    for (std::string part; std::getline(ss, part, ',');) f.push_back(part);
    ASSERT_EQ(f.size(), 5u);
    const long pid = c.pid == HolderCase::self ? long(::getpid()) : c.pid == HolderCase::dead ? deadPid() : 0;
    const std::string line = "someone," + (c.thisHost ? thisHost() : std::string("elsewhere.example")) + "," +
                             std::to_string(pid) + "," + (c.liveToken ? f[3] : std::string("0badc0de")) +
                             ",01.01.2026 10:00\r\n";
    {
        std::ofstream out(lockFile, std::ios::binary | std::ios::app);
        out << line;
    }
    TProjectLock asking;
    // The live window and, when alive, the line written for the case.
    EXPECT_EQ(asking.otherHolders(project).size(), c.alive ? 2u : 1u);
    asking.removeDeadHolders(project);
    EXPECT_EQ(lineCount(lockFile), c.alive ? 2 : 1);
    if (c.alive) {
        EXPECT_EQ(asking.otherHolders(project).back().since, "01.01.2026 10:00");
    }
}

INSTANTIATE_TEST_SUITE_P(ProjectLock, LockHolders, ::testing::ValuesIn(kHolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectLock, AHolderIsDescribedForTheQuestion)
{
    TProjectLockHolder h;
    h.user = "ivanov";
    h.host = "ws12";
    h.since = "19.12.2026 09:30";
    EXPECT_EQ(h.describe(), QStringLiteral("пользователь ivanov на компьютере ws12, с 19.12.2026 09:30"));
}

}  // namespace
