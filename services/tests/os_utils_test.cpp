// services/tests/os_utils_test.cpp: environment expansion, temporary names and file helpers.
#include "services/tnvx_os_utils.h"
#include "testsupport/tvl_recording_fakes.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <vector>
#include <optional>
#include <system_error>

#include <unistd.h>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace tvl;

// Gives an existing, empty folder. The root is one per process and shared by the tests, so a
// second call with the same name wipes what the first caller put there.
std::string freshDir(const std::string& name)
{
    // Below one scratch folder of this process, removed when the tests end.
    static const tvl::testing::ScratchDir root("os_utils");
    const std::string d = root.file(name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

struct EnvCase {
    const char* name;
    const char* value;
    const char* expected;
};
// A value is expanded again after a replacement: %TVL_NESTED% becomes "%TVL_A%-in" and then
// "alpha-in". A percent sign without a partner is ordinary text, and an unset name is replaced by
// nothing.
const EnvCase kEnv[] = {
    {"plain_path", "/opt/tvl/data", "/opt/tvl/data"},      {"two_references", "%TVL_A%/x/%TVL_B%", "alpha/x/beta"},
    {"unset_name_disappears", "a%TVL_UNSET_NAME%b", "ab"}, {"single_percent_stays", "50% done", "50% done"},
    {"nested_value", "%TVL_NESTED%", "alpha-in"},
};
class Expand : public ::testing::TestWithParam<EnvCase> {
protected:
    void SetUp() override
    {
        // The last argument 1 overwrites a value inherited from the shell, so the expected texts
        // hold on any machine.
        setenv("TVL_A", "alpha", 1);
        setenv("TVL_B", "beta", 1);
        setenv("TVL_NESTED", "%TVL_A%-in", 1);
        unsetenv("TVL_UNSET_NAME");
    }
};
TEST_P(Expand, Expands) { EXPECT_EQ(CheckEnvVarValue(GetParam().value), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(OsUtils, Expand, ::testing::ValuesIn(kEnv),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OsUtils, SelfReferenceStopsAfterBoundedRounds)
{
    setenv("TVL_SELF", "x%TVL_SELF%", 1);
    const std::string r = CheckEnvVarValue("%TVL_SELF%");
    // Each round replaces the reference by "x" and the same reference, which adds one character.
    // After n rounds there are n letters and the 10 characters of "%TVL_SELF%"; without the limit
    // the expansion would not end.
    EXPECT_EQ(r.size(), std::size_t(kMaxEnvExpansionRounds) + std::string("%TVL_SELF%").size());
}

TEST(OsUtils, TempFolderOrder)
{
    const std::string saveTemp = GetEnvVarValue("TEMP"), saveTmp = GetEnvVarValue("TMP");
    const std::string d = freshDir("tmpdir");
    unsetenv("TEMP");
    setenv("TMP", d.c_str(), 1);
    // With TEMP unset, TMP is used, and the result gets a closing slash. Once TEMP is set below,
    // it takes precedence.
    EXPECT_EQ(GetTempOrTmpDir(), d + "/");
    const std::string missing = d + "/made";
    setenv("TEMP", missing.c_str(), 1);
    EXPECT_EQ(GetTempOrTmpDir(), missing + "/");  // the last level is created
    EXPECT_TRUE(fs::is_directory(missing));
    // An empty saved value is taken as "was not set", so a variable that was set but empty ends up
    // unset. The checks above are EXPECTs, which go on after a failure, so a failed one does not
    // skip this.
    saveTemp.empty() ? unsetenv("TEMP") : setenv("TEMP", saveTemp.c_str(), 1);
    saveTmp.empty() ? unsetenv("TMP") : setenv("TMP", saveTmp.c_str(), 1);
}

TEST(OsUtils, TempFileNamesCount)
{
    const std::string d = freshDir("names");
    std::ofstream(d + "/TMP00000.txt") << "x";
    // An empty prefix stands for "TMP". Number 00000 is taken by the file above, so the next free
    // one is given. The other prefix and extension below count from 00000 on their own, and a
    // closing slash on the folder is not doubled.
    EXPECT_EQ(GetPrefixAndExtTempFileNameUTF8(d, "", ".txt"), d + "/TMP00001.txt");
    EXPECT_EQ(GetPrefixAndExtTempFileNameUTF8(d + "/", "TVL_", ".TVLq"), d + "/TVL_00000.TVLq");
}

TEST(OsUtils, FoldersAndFiles)
{
    const std::string d = freshDir("files");
    EXPECT_TRUE(CheckDirExistsAndWritable(d));
    EXPECT_FALSE(CheckDirExistsAndWritable(d + "/none"));
    // Unlike the plain check above, this one creates the missing folders, all three levels of
    // them.
    EXPECT_TRUE(ForceCheckDirExistsAndWritable(d + "/a/b/c"));
    EXPECT_TRUE(IsFileReadyToRewrite(d + "/new/dir/file.txt"));  // creates the folder
    EXPECT_TRUE(fs::is_directory(d + "/new/dir"));
    EXPECT_FALSE(IsFileUsed(d + "/nothing.txt"));
    // The stream is a temporary and closes at the end of the statement, so the file is no longer
    // open when it is checked.
    std::ofstream(d + "/f.txt") << "x";
    EXPECT_FALSE(IsFileUsed(d + "/f.txt"));
    EXPECT_EQ(GetTargetOSname_and_bits(), "Linux 64-bit");
}

TEST(OsUtils, DeletingAndOpeningWithMessages)
{
    tvl::testing::RecordingMessageBox box;
    TOsUtils os(box);
    const std::string d = freshDir("open");
    // Deleting a file that does not exist counts as success and shows no message.
    EXPECT_TRUE(os.TVL_DeleteFile(d + "/never.txt"));
    EXPECT_TRUE(box.shown.empty());
    std::ofstream(d + "/f.txt") << "x";
    EXPECT_TRUE(os.TVL_DeleteFile(d + "/f.txt"));
    EXPECT_FALSE(fs::exists(d + "/f.txt"));

    std::ifstream in;
    EXPECT_FALSE(os.AssignResetFile(in, d + "/missing.txt"));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].first, "Критическая ошибка");
    EXPECT_EQ(box.shown[0].second,
              QString::fromUtf8(kErrReadMissing) + "\r\n" + QString::fromStdString(d) + "/missing.txt");
    std::ofstream out;
    EXPECT_FALSE(os.AssignRewriteFile(out, d + "/no/such/dir/f.txt", "Own text"));
    // The caller's own text takes the place of the default reason; the path still follows after
    // the line break.
    EXPECT_TRUE(box.shown.back().second.startsWith("Own text\r\n"));
    std::ofstream ok;
    EXPECT_TRUE(os.AssignAppendFile(ok, d + "/append.txt"));
    EXPECT_EQ(os.ShowErrMessage("c", "m", -1), 1);
}

TEST(OsUtils, StartsAndEndsPrograms)
{
    // The shell writes to both of its outputs and the test expects both texts in one. They are
    // read without a further wait, so they have to be in when the call returns.
    ProcessStart r =
        ExecAppExeWithProcess("/bin/sh", {"-c", "echo hi; echo err >&2"}, ProcessOptions{true, true, true});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.process->readAll().trimmed(), "hi\nerr");
    ProcessStart s = ExecAppExeWithProcess("/bin/sleep", {"30"}, ProcessOptions{});
    ASSERT_TRUE(s.started);
    KillProceesViaPID(s.process);
    // The call ends the program and also clears the caller's pointer, so the process cannot be
    // used by mistake afterwards.
    EXPECT_EQ(s.process, nullptr);
    ProcessStart bad = ExecAppExeWithProcess("/no/such/program", {}, ProcessOptions{});
    EXPECT_FALSE(bad.started);
    EXPECT_FALSE(bad.error.isEmpty());
}

/// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        // The old value is copied before the change, as setenv may invalidate the pointer from
        // getenv. An empty optional means "was not set", which differs from a variable set to an
        // empty text.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    void unset(const char* name)
    {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        unsetenv(name);
    }
    ~EnvGuard()
    {
        // Undoing runs backwards because a name can be saved twice. XDG_DOCUMENTS_DIR below is
        // first unset and later set: going back, it is unset again and then gets its original
        // value. Forwards, the intermediate state would remain.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(OsUtils, DocumentsFolderComesFromTheDesktopsUserFolders)
{
    const std::string home = freshDir("home");
    EnvGuard env;
    env.set("HOME", home);
    // With this variable unset, the user folders file is looked for in .config below HOME, where
    // the test writes it.
    env.unset("XDG_CONFIG_HOME");
    env.unset("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(XdgDocumentsDir(), home + "/Documents") << "no user folders file";
    fs::create_directories(home + "/.config");
    std::ofstream(home + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    // $HOME inside the file is expanded, and the desktop line before the wanted one is passed
    // over.
    EXPECT_EQ(XdgDocumentsDir(), home + "/Dokumente");
    // The variable is not set at this point, yet its reference does not vanish like other unset
    // names; the folder from the file is put in.
    EXPECT_EQ(CheckEnvVarValue("%XDG_DOCUMENTS_DIR%/A'TIRVELO-Q/New"), home + "/Dokumente/A'TIRVELO-Q/New");
    env.set("XDG_DOCUMENTS_DIR", "/data/docs");
    EXPECT_EQ(CheckEnvVarValue("%XDG_DOCUMENTS_DIR%/x"), "/data/docs/x") << "a set variable wins";
}

TEST(OsUtils, ShippedSettingsPutNoFolderDirectlyIntoHome)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/TIRVELO_REG.INI");
    std::string line;
    int folders = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';' || line.find('=') == std::string::npos) continue;
        const std::string value = line.substr(line.find('=') + 1);
        if (value.find('%') == std::string::npos) continue;  // folders are named through a variable
        ++folders;
        // rfind with position 0 can match at the very start only, so this is a "begins with" test.
        EXPECT_EQ(value.rfind("%XDG_DOCUMENTS_DIR%/", 0), 0u) << line;
    }
    // The count also fails when the file cannot be opened, as the loop then does not run at all.
    // Adding or removing a folder setting in the shipped file means changing this number.
    EXPECT_EQ(folders, 3);
}

}  // namespace
