// services/tests/os_env_test.cpp: .desktop links, version checks, the system's description,
// the process search over /proc and the environment helpers.
#include "services/os_lnk.h"
#include "services/os_win_env.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_linux_wine.h"
#include "services/tests/tvl_platform_test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace tvl;

class Links : public test::FreshHome {};

TEST_F(Links, DesktopFileGivesTargetArgumentsAndFolder)
{
    // The space in the name forces the Exec line to quote its program, so splitting at the first
    // blank would give a wrong target.
    const QString target = root + "/bin/cad tool";
    ASSERT_TRUE(tvl::testing::writeFileData(target, "#!/bin/sh\n"));
    const QString lnk = root + "/cad.desktop";
    // The quoted first word of Exec is the target and the rest are the arguments. The field code
    // %F is dropped, the quotes around "two words" stay, and the Exec of the later action section
    // must not replace the main one.
    ASSERT_TRUE(tvl::testing::writeFileData(
        lnk, "[Desktop Entry]\nType=Application\nName=CAD\nExec=\"" + target.toUtf8() +
                 "\" -b \"two words\" %F\nPath=/work/cad\n[Desktop Action x]\nExec=other\n"));
    bool good = false;
    EXPECT_EQ(CheckGetFileNameFromLink(lnk, good), target);
    EXPECT_TRUE(good);
    EXPECT_EQ(GetFileArgumentsFromLink(lnk), "-b \"two words\"");
    EXPECT_EQ(GetFileWorkingDirectoryFromLink(lnk), "/work/cad");

    QFile::remove(target);
    // The name is still returned when the program is gone; `good` alone tells whether the file
    // exists, so callers have to look at both.
    EXPECT_EQ(CheckGetFileNameFromLink(lnk, good), target);
    EXPECT_FALSE(good);
}

TEST_F(Links, MissingLinkGivesEmptyResults)
{
    // `good` starts as true to prove that the call writes false itself for a link that cannot be
    // read.
    bool good = true;
    EXPECT_EQ(CheckGetFileNameFromLink(root + "/none.desktop", good), "");
    EXPECT_FALSE(good);
    EXPECT_EQ(GetFileWorkingDirectoryFromLink(root + "/none.desktop"), "");
    EXPECT_EQ(GetFileArgumentsFromLink(root + "/none.desktop"), "");
}

TEST_F(Links, ShellExecuteStartsTheLinksProgramWithItsArguments)
{
    const QString out = root + "/out.txt";
    const QString prog = root + "/rec.sh";
    // The script prints its working folder and then one argument per line, so the output shows
    // both where it was started and how the arguments were split.
    ASSERT_TRUE(tvl::testing::writeFileData(prog, "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                                                      out.toUtf8() + ".part' && mv '" + out.toUtf8() + ".part' '" +
                                                      out.toUtf8() + "'\n"));
    // The file is written as plain data; without the execute permission the system would refuse to
    // start it.
    QFile::setPermissions(prog, QFile::permissions(prog) | QFileDevice::ExeOwner);
    // The folder named by Path has to exist before the start, since the program is to run in it.
    QDir().mkpath(root + "/wd");
    const QString lnk = root + "/rec.desktop";
    ASSERT_TRUE(tvl::testing::writeFileData(
        lnk, "[Desktop Entry]\nExec=" + prog.toUtf8() + " first\nPath=" + root.toUtf8() + "/wd\n"));
    test::MessageRecorder messages;
    // The link's own arguments come first and the caller's follow: "first", then "second arg",
    // which stays one argument because it is quoted.
    ASSERT_TRUE(RunShellExecuteLnk(lnk, "\"second arg\"", "", messages.port()));
    // The program writes its lines into a side file and renames it when all are written: the file
    // appears whole, so the first sight of it is its content (it starts on its own, so it is waited for).
    const QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(out) && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_EQ(tvl::testing::readFileData(out), (root + "/wd\nfirst\nsecond arg\n").toUtf8());
    EXPECT_TRUE(messages.shown.empty());
}

// Failure is reported twice, by the false result and by one message. Its text is the reason, a
// "\r" and the program's name; just the end is checked, so the wording of the reason may vary.
TEST_F(Links, ShellExecuteOfAMissingProgramShowsTheReasonAndTheName)
{
    test::MessageRecorder messages;
    EXPECT_FALSE(RunShellExecuteUTF8(root + "/no-such-program", "", "", messages.port()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "");
    EXPECT_TRUE(messages.shown[0].text.endsWith("\r" + root + "/no-such-program"));
}

// One row: the version asked for as a decimal number, the file's version packed with the major
// number in the upper 16 bits, and the answer. v(2, 5) is 2 * 65536 + 5 = 131077.
struct VersionCase {
    const char* name;
    double required;
    quint32 fileVersion;
    bool good;
};
TVL_PRINT_AS_NAME(VersionCase)

constexpr quint32 v(quint32 major, quint32 minor) { return (major << 16) | minor; }

// The major number decides first, so 2.99 does not meet 3.0 while 4.0 meets 3.5. With equal majors
// one minor step counts as a tenth: 2.5 needs minor 5, and 2.05 asks for half a step, so minor 1
// is enough. A file without a version passes, and 70000 is more than 16 bits can hold.
const VersionCase kVersions[] = {
    {"no_version_passes", 3.0, _NO_VERSION_, true},
    {"same_version", 2.5, v(2, 5), true},
    {"lower_minor_fails", 2.5, v(2, 4), false},
    {"two_hundredths_against_one_tenth", 2.05, v(2, 1), true},
    {"lower_major_fails_whatever_the_minor", 3.0, v(2, 99), false},
    {"exact_whole_version", 3.0, v(3, 0), true},
    {"higher_major_passes", 3.5, v(4, 0), true},
    {"large_minor_does_not_overflow", 2.5, v(2, 7000), true},
    {"negative_requirement_is_met", -1.5, v(0, 0), true},
    {"requirement_beyond_any_version", 70000.0, v(65535, 65534), false},
};

class FileVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(FileVersion, IsGood)
{
    EXPECT_EQ(IsFixedVersionGood(GetParam().required, GetParam().fileVersion), GetParam().good);
}

// Row names become test names, so they have to be unique and consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(OsLnk, FileVersion, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OsLnk, VersionSignature)
{
    EXPECT_EQ(FileVersionSignatureOf("R13.9.1.0"), "13.9");
    EXPECT_EQ(FileVersionSignatureOf("13.9"), "13");
    EXPECT_EQ(FileVersionSignatureOf("1300"), "1300");
    EXPECT_EQ(FileVersionSignatureOf(".5.1"), ".5.1");
    EXPECT_EQ(FileVersionSignatureOf(""), "");
}

TEST(OsLnk, ForeignExecutableHasNoVersion)
{
    EXPECT_EQ(GetLoHiFileVersion("/bin/sh"), _NO_VERSION_);
    EXPECT_EQ(GetFileVersion("/bin/sh", "FileVersion"), "");
    // Even 99.0 is met here, because a file without a version passes every requirement, as in the
    // first row of the version table.
    EXPECT_TRUE(IsFileVersionGood(99.0, "/bin/sh"));
    EXPECT_EQ(GetFileVersionSignature("/bin/sh"), "");
}

class OsRelease : public test::FreshHome {};

TEST_F(OsRelease, PrettyNameLineFromItsThirteenthCharacter)
{
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/os-release",
                                            "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"));
    // "PRETTY_NAME=" has twelve characters, so the value starts at the thirteenth, and its quotes
    // are kept.
    EXPECT_EQ(GetLongLinuxNameAndVersion(root + "/os-release"), "\"Debian GNU/Linux 12 (bookworm)\"");
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/os-release", "NAME=x\n"));
    // The two failures differ: a file without the line gives an empty text, a missing file gives
    // "linux".
    EXPECT_EQ(GetLongLinuxNameAndVersion(root + "/os-release"), "");
    EXPECT_EQ(GetLongLinuxNameAndVersion(root + "/missing"), "linux");
    EXPECT_FALSE(Is_running_on_wine());
    EXPECT_EQ(GetWineVersion(), "");
}

TEST(OsWinEnv, SystemDescriptionNamesTheSystemBitsAndVersion)
{
    const QString s = GetFullLongOSversion();
    EXPECT_TRUE(s.startsWith(GetWinVer() + " 64 ")) << s.toStdString();
    const TOSVersionInfo v = GetWinVerExt();
    EXPECT_TRUE(s.endsWith(QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.build).arg(v.platformId)));
    // The record's fields default to zero, so this catches a kernel release that was not parsed.
    EXPECT_GT(v.major, 0);
    EXPECT_EQ(getOSbits(), TOSbits::OS64);
}

class Processes : public test::FreshHome {};

TEST_F(Processes, FindsARunningProgramByNameOrFullPath)
{
    const QString copy = root + "/tvlsleeper";
    // The copy gives the process a name that no other program is likely to have, so the search
    // cannot hit a foreign "sleep".
    ASSERT_TRUE(QFile::copy("/bin/sleep", copy));
    QProcess p;
    p.start(copy, {"30"});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(FindAppByExe("tvlsleeper"));
    EXPECT_TRUE(FindAppByExe("TVLSLEEPER"));
    EXPECT_TRUE(FindAppByExe(copy));
    // With a full path the folder counts too; an equal file name elsewhere is no match.
    EXPECT_FALSE(FindAppByExe(root + "/other/tvlsleeper"));
    p.kill();
    // Waiting also collects the ended child. Until then it would remain in /proc as a zombie under
    // its name and the last check could still find it.
    p.waitForFinished();
    EXPECT_FALSE(FindAppByExe("tvlsleeper"));
}

TEST_F(Processes, FakeProcessTable)
{
    QDir().mkpath(root + "/proc/42");
    QDir().mkpath(root + "/proc/self-like");
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/proc/42/comm", "Tirvelo_GraphV\n"));
    // The comm text above differs from the name searched for, so the match has to come from this
    // link. Nothing here creates its target: the path in the link is what is compared.
    ASSERT_TRUE(QFile::link("/opt/tvl/GraphViz/Tirvelo_GraphViz", root + "/proc/42/exe"));
    EXPECT_TRUE(FindAppByExe("Tirvelo_GraphViz", root + "/proc"));  // comm is cut to 15 bytes; exe is whole
    EXPECT_TRUE(FindAppByExe("/opt/tvl/GraphViz/Tirvelo_GraphViz", root + "/proc"));
    EXPECT_FALSE(FindAppByExe("/opt/other/Tirvelo_GraphViz", root + "/proc"));
}

TEST(OsWinEnv, NoDisplayMeansNoSuchWindow)
{
    test::ScopedEnv env;
    // Without DISPLAY there is no server to ask, and the searches answer 0 or an empty text
    // instead of failing; the empty mask gets the same answer.
    env.unset("DISPLAY");
    EXPECT_EQ(FindApp("graph"), 0u);
    EXPECT_EQ(FindFullAppWindowTitle("graph"), "");
    EXPECT_EQ(FindApp(""), 0u);
}

class Environment : public test::FreshHome {};

TEST_F(Environment, ProcessAndUserVariables)
{
    EXPECT_TRUE(SetEnvVarValue("TVL_TEST_VAR", "значение с пробелом"));
    EXPECT_EQ(qEnvironmentVariable("TVL_TEST_VAR"), "значение с пробелом");
    env.unset("TVL_TEST_VAR");
    // An "=" ends the name in an environment entry, so the system refuses such a name and the call
    // reports false.
    EXPECT_FALSE(SetEnvVarValue("BAD=NAME", "x"));

    TSettingsStore store(TSettingsStore::defaultFiles(root));
    // The blank and the inner quotes check that the store's file format gives a value back
    // unchanged.
    const QString value = "C:/a b/\"quoted\" part";
    EXPECT_TRUE(SetGlobalEnvironment(store, "TVLxPROJECTS", value, true));
    EXPECT_FALSE(SetGlobalEnvironment(store, "TVLxPROJECTS", value, false));
    // The variable is removed first, so the value read below can have come from the store alone.
    env.unset("TVLxPROJECTS");
    ApplyUserEnvironment(store);
    EXPECT_EQ(qEnvironmentVariable("TVLxPROJECTS"), value);
    // A variable that is already set wins over the stored one; applying the store again must leave
    // it as it is.
    env.set("TVLxPROJECTS", "/already/set");
    ApplyUserEnvironment(store);
    EXPECT_EQ(qEnvironmentVariable("TVLxPROJECTS"), "/already/set");
}

TEST(OsWinEnv, AdministratorIsRoot)
{
    // Comparing with the effective user keeps the test valid both for root and for an ordinary
    // account.
    EXPECT_EQ(IsAdmin(), geteuid() == 0);
    EXPECT_EQ(GetEnvProgramFilesDir(),
              qEnvironmentVariableIsSet("ProgramW6432") ? qEnvironmentVariable("ProgramW6432") : QString("/usr/bin"));
}

// A user runs a process when he is its real user; the effective user of a set-user-id program
// is not the one who logged in.
TEST(OsWinEnv, UserHasProcessByTheRealUserOfItsStatus)
{
    tvl::testing::ScratchDir proc("proc");
    const QString dir = QString::fromStdString(proc.path().string());
    EXPECT_FALSE(UserHasProcess(1001, dir));
    // The first number is the real user, the others are 0 as for a set-user-id program. So 1001 is
    // found and 0 is not, although the process acts as root.
    ASSERT_TRUE(tvl::testing::writeFileData(dir + "/77/status", "Name:\tpasswd\nUid:\t1001\t0\t0\t0\n"));
    ASSERT_TRUE(tvl::testing::writeFileData(dir + "/self/status", "Uid:\t1002\t1002\t1002\t1002\n"));
    EXPECT_TRUE(UserHasProcess(1001, dir));
    EXPECT_FALSE(UserHasProcess(0, dir));
    EXPECT_FALSE(UserHasProcess(1002, dir)) << "only numbered folders are processes";
    EXPECT_TRUE(UserHasProcess(uint(getuid()))) << "this test runs in /proc";
}

}  // namespace
