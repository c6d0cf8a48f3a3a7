// mainwin/tests/project_save_test.cpp: the project save as the user runs it (the main window's save
// command over the real file system): a failure at any point leaves the old file as it was and
// tells the user; a save keeps the previous version as ".BAK"; every cell reads back as typed.
#include "mainwin/tests/mainwin_test_support.h"
#include "mainwin/tvl_mainwin.h"
#include "mainwin/tests/mainwin_fake_ports.h"
#include "model/tvl_project_write.h"
#include "testsupport/tvl_file_permissions.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// Member order matters here: members are built in declaration order, so the message service gets a
// window and an exit that already exist, and the controller, which takes the messages, the
// settings and the ports, comes after them all. On destruction the controller goes first, while
// what it was given is still alive.
struct SaveFixture {
    Scratch dir;
    RecordingMessageWindow window;
    RecordingExit exit;
    TMessageService messages{window, exit};
    TIniFile prm;
    FakeMainWinPorts fake;
    TMainWinController ctl;
    std::string file;
    std::string before;
    // After construction the project is open from a scratch copy, one cell is edited in memory and
    // the file on disk is still the unedited version, so each test starts with something to save.
    explicit SaveFixture(const std::string& name)
        : dir("save_" + name), ctl(messages, dir.systemDir(), &prm, fake.ports())
    {
        ctl.folders().setNewProjectsDir((dir.path / "projects").string());
        file = dir.copySample();
        EXPECT_TRUE(ctl.OpenTVLxOrTVLtProject(file, false));
        // Read after the open and ahead of the edit, so these are the bytes a failed save has to
        // leave in place and a good save has to move to the backup.
        before = readFileBytes(file);
        ctl.grid(1).confirmEdit(5, 1, "77.5");
        ctl.setGRIDEDITFLAG_ON();
        // Messages of the open are dropped, so a message found later by a test comes from the
        // save.
        window.shown.clear();
    }
    /// Names in the project folder other than the project, its ".BAK" and the lock file that says
    /// the project is open.
    std::vector<std::string> strayFiles() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path / "projects")) {
            const std::string n = e.path().filename().string();
            if (n != "shaft_1251.TVLq" && n != "shaft_1251.TVLq.BAK" && n != ".~lock.shaft_1251.TVLq#")
                out.push_back(n);
        }
        return out;
    }
};

TEST(ProjectSave, SavedEditsReopenAndThePreviousVersionIsKeptAsBak)
{
    SaveFixture f("bak");
    // With any earlier backup gone, the one read after the save must have been made by that save.
    fs::remove(f.ctl.workFiles().backupName());
    ASSERT_EQ(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    EXPECT_EQ(readFileBytes(f.ctl.workFiles().backupName()), f.before) << "the version before the save";
    const std::string first = readFileBytes(f.file);
    // A second, different value makes the two saved versions differ: the backup must now hold the
    // result of the first save (77.5), not the original sample.
    f.ctl.grid(1).confirmEdit(5, 1, "78");
    ASSERT_EQ(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    EXPECT_EQ(readFileBytes(f.ctl.workFiles().backupName()), first);
    EXPECT_TRUE(f.strayFiles().empty());
    // The second fixture has its own controller and opens the first one's file, so the value 78 is
    // read from disk and not from the grid it was typed into.
    SaveFixture g("bak_reopen");
    ASSERT_TRUE(g.ctl.OpenTVLxOrTVLtProject(f.file, false));
    EXPECT_EQ(g.ctl.gridCells(1).cell(5, 1), "78");
}

TEST(ProjectSave, DirectoryInPlaceOfTheFileIsReportedAndKept)
{
    SaveFixture f("dir");
    fs::remove(f.file);
    fs::create_directory(f.file);
    fs::path inside = fs::path(f.file) / "keep.txt";
    // The file inside shows that the directory itself survived, not that it was removed and made
    // again under the same name.
    writeFileBytes(inside, "x");
    EXPECT_NE(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    EXPECT_TRUE(fs::is_directory(f.file));
    EXPECT_EQ(readFileBytes(inside.string()), "x");
    EXPECT_TRUE(f.window.saw("shaft_1251.TVLq")) << "the user is told which file";
    EXPECT_TRUE(f.ctl.projectModified()) << "the edits are still marked unsaved";
    EXPECT_TRUE(f.strayFiles().empty());
}

TEST(ProjectSave, UnreachableFileIsNotReplacedByTheFewSectionsOfTheSave)
{
    SaveFixture f("loop");
    // A link to itself cannot be read, by anyone, root included.
    fs::remove(f.file);
    fs::create_symlink(fs::path(f.file).filename(), f.file);
    EXPECT_NE(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    // is_symlink looks at the link itself; a check that follows links would fail on this loop.
    EXPECT_TRUE(fs::is_symlink(f.file));
    EXPECT_FALSE(f.window.shown.empty());
    EXPECT_TRUE(f.strayFiles().empty());
}

TEST(ProjectSave, UnreadableFileIsNotReplaced)
{
    SaveFixture f("unreadable");
    fs::permissions(f.file, fs::perms::none);
    {
        // The inner block ends the hold before the permissions are given back and the file is read
        // for comparison.
        const FilePermissionsHold asAnyUser;  // root too
        EXPECT_NE(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    }
    fs::permissions(f.file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFileBytes(f.file), f.before);
    EXPECT_FALSE(f.window.shown.empty());
}

TEST(ProjectSave, ReadOnlyFolderLeavesTheFileAndTellsTheUser)
{
    SaveFixture f("rofolder");
    const fs::path folder = fs::path(f.file).parent_path();
    // Without write permission on the folder its files can still be found and read, but no entry
    // can be created, renamed or removed in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    int r = 0;
    {
        const FilePermissionsHold asAnyUser;  // root too
        r = f.ctl.SaveTVLxOrTVLtProject(false);
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_NE(r, 0);
    EXPECT_EQ(readFileBytes(f.file), f.before);
    EXPECT_FALSE(f.window.shown.empty());
}

/// The file size limit makes every write past it fail as a full disk does.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, because by default SIGXFSZ ends the
    // process; ignored, the write returns an error that the save can report. The limit holds for
    // the whole process, so the object should live only around the save.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_old = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit l = m_saved;
        // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise
        // the soft one again without privileges.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_old);
    }

private:
    rlimit m_saved{};
    void (*m_old)(int) = nullptr;
};

TEST(ProjectSave, DiskFullMidWriteLeavesTheOldFileWhole)
{
    SaveFixture f("full");
    int r = 0;
    {
        // Half the old size lets the write begin and then stops it partway when the new content is
        // about as long: for a file of 10000 bytes, at byte 5000.
        FileSizeLimit limit(f.before.size() / 2);
        r = f.ctl.SaveTVLxOrTVLtProject(false);
    }
    EXPECT_NE(r, 0);
    EXPECT_EQ(readFileBytes(f.file), f.before);
    EXPECT_TRUE(f.window.saw("shaft_1251.TVLq"));
    // The streamed text is evaluated only when the check fails, and then the list has at least one
    // name, so front() is not called on an empty vector.
    EXPECT_TRUE(f.strayFiles().empty()) << f.strayFiles().front();
    EXPECT_TRUE(f.ctl.projectModified());
}

struct KillCase {
    const char* name;
    TProjectWriteStep step;
    bool newContent;  ///< what the file holds after a kill at that step
};

class KillBetweenSteps : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillBetweenSteps, FileIsTheOldOrTheNewVersionWhole)
{
    Scratch dir(std::string("kill_") + GetParam().name);
    const std::string file = dir.project("p.TVLq"), bak = file + ".BAK";
    // Different letters and lengths make a mixed or cut file equal to neither version.
    const std::string oldBytes(5000, 'o'), newBytes(7000, 'n');
    writeFileBytes(file, oldBytes);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const TProjectWriteStep stop = GetParam().step;
        // The child ends inside the callback with _exit, which runs no destructors, so nothing is
        // tidied up after the chosen step, much as in a real kill, and the child's copy of the
        // scratch object does not run its clean-up.
        ReplaceProjectFile(file, newBytes, bak, [stop](TProjectWriteStep s) {
            if (s == stop) _exit(9);
        });
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 9 proves the step was reached; 0 would mean the replacement ran to its end without
    // reporting it, and the content check below would prove nothing.
    EXPECT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(readFileBytes(file), GetParam().newContent ? newBytes : oldBytes);
}

INSTANTIATE_TEST_SUITE_P(Steps, KillBetweenSteps,
                         ::testing::Values(KillCase{"afterTemp", TProjectWriteStep::tempWritten, false},
                                           KillCase{"afterBackup", TProjectWriteStep::backupWritten, false},
                                           KillCase{"afterRename", TProjectWriteStep::renamed, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(ProjectWrite, NewFileNeedsNoBackupAndLeavesNoTemporaryFile)
{
    Scratch dir("write_new");
    const std::string file = dir.project("n.TVLq");
    EXPECT_EQ(ReplaceProjectFile(file, "abc", file + ".BAK"), "");
    EXPECT_EQ(readFileBytes(file), "abc");
    EXPECT_FALSE(fs::exists(file + ".BAK"));
    // The folder must hold the project alone, so a leftover under any name raises the count above
    // 1.
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path / "projects")) ++n;
    EXPECT_EQ(n, 1);
}

TEST(ProjectWrite, ALinkedProjectKeepsItsLink)
{
    Scratch dir("write_link");
    const std::string real = dir.project("real.TVLq"), link = dir.project("link.TVLq");
    writeFileBytes(real, "old");
    // The target is relative and resolves in the link's own folder. A replacement that renamed
    // over the link would turn it into a plain file and leave "old" in the real one.
    fs::create_symlink("real.TVLq", link);
    EXPECT_EQ(ReplaceProjectFile(link, "new", ""), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFileBytes(real), "new");
}

// ---- every separator typed into every cell -------------------------------------------------------

struct SeparatorCase {
    // Used in the test's name and in the scratch folder's name, so it spells the character out in
    // letters.
    const char* name;
    const char* text;
};

class SeparatorsInCells : public ::testing::TestWithParam<SeparatorCase> {};

/// Columns the save derives from others or stores as a code, not as the typed text: the surface
/// type (stored as its number), the drawing table's type and direction columns (from the surfaces).
bool storedAsTyped(int grid, int col)
{
    if (grid == 0) return col != iSURF_TYPE;
    if (grid == 1) return col != 3 && col != 4;
    return col != iTTR_DIR_HIDEGRID;
}

TEST_P(SeparatorsInCells, EveryColumnOfEveryTableReadsBackAsTyped)
{
    SaveFixture f(std::string("sep_") + GetParam().name);
    // A letter on each side keeps the separator off the ends, where trimming could hide its loss.
    // The case "%2C" gives "a%2Cb", which must not come back as "a,b".
    const std::string typed = std::string("a") + GetParam().text + "b";
    std::array<std::vector<std::pair<int, int>>, 3> cells;  // (col, row) per grid
    for (int g = 0; g < 3; ++g) {
        TStringGridModel& m = f.ctl.gridCells(g);
        for (int c = 1; c < m.colCount(); ++c) {
            if (!storedAsTyped(g, c)) continue;
            // Row 2 of each table is the one typed into; column 1 of the surfaces is the name.
            f.ctl.grid(g).confirmEdit(c, 2, typed);
            // The reading loop checks exactly the cells noted here, so skipped columns are not
            // compared.
            cells[std::size_t(g)].emplace_back(c, 2);
        }
    }
    ASSERT_EQ(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    SaveFixture g(std::string("sep_reopen_") + GetParam().name);
    ASSERT_TRUE(g.ctl.OpenTVLxOrTVLtProject(f.file, false));
    for (int t = 0; t < 3; ++t)
        for (const auto& [c, r] : cells[std::size_t(t)])
            EXPECT_EQ(g.ctl.gridCells(t).cell(c, r), typed) << "table " << t << " column " << c;
    // A line feed written raw would break its row in two, which the row count shows even if the
    // cells compared still matched.
    EXPECT_EQ(g.ctl.gridCells(1).rowCount(), f.ctl.gridCells(1).rowCount()) << "no row split or lost";
    EXPECT_EQ(g.ctl.gridCells(2).rowCount(), f.ctl.gridCells(2).rowCount());
}

INSTANTIATE_TEST_SUITE_P(Characters, SeparatorsInCells,
                         ::testing::Values(SeparatorCase{"comma", ","}, SeparatorCase{"twoCommas", ",,"},
                                           SeparatorCase{"semicolon", ";"}, SeparatorCase{"equals", "="},
                                           SeparatorCase{"star", "*"}, SeparatorCase{"brackets", "[]"},
                                           SeparatorCase{"percent", "%"}, SeparatorCase{"escapeLookalike", "%2C"},
                                           SeparatorCase{"bar", "|"}, SeparatorCase{"tab", "\t"},
                                           SeparatorCase{"lineFeed", "\n"}, SeparatorCase{"carriageReturn", "\r"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
