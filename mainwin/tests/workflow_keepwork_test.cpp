// mainwin/tests/workflow_keepwork_test.cpp: a cut project never costs the good backup, a failed
// write of the core's input never costs the program or the edits, a private project keeps its
// work files private, a read-only file is not saved over, and what a killed window left of a
// project goes at the next open: walked through the real main window with the real core.
#include "mainwin/tests/workbench.h"
#include "model/tvl_project_check.h"
#include "model/tvl_project_write.h"
#include "testsupport/tvl_test_files.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kSample = std::string(TVL_SOURCE_DIR) + "/mainwin/tests/data/shaft_1251.TVLq";

struct Bench : Workbench {
    /// Opens `file` through the Open command, as chosen in the open dialog.
    void open(const std::string& file)
    {
        form->fileDialogs().setOpenDialog([file](const QString&, bool) { return QString::fromStdString(file); });
        EXPECT_TRUE(trigger("OpenTVLx"));
    }
    bool saw(const std::string& part) const { return window.saw(part); }
    std::string all() const { return window.all(); }
};

unsigned modeOf(const fs::path& f)
{
    struct stat st {};
    return ::lstat(f.c_str(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

/// The sample up to (not including) `marker`, searched from the section `from`.
std::string sampleUpTo(const std::string& marker, const std::string& from = {}, std::ptrdiff_t shift = 0)
{
    const std::string full = readFileBytes(kSample);
    const auto p = full.find(marker, from.empty() ? 0 : full.find(from));
    return full.substr(0, std::size_t(std::ptrdiff_t(p) + shift));
}

/// The sample with a notes picture, as a save writes it: section "NOTES", key "PNG", last.
std::string sampleWithPicture()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return readFileBytes(kSample) + "[NOTES]\r\nPNG=" + png.toBase64().toStdString() + "\r\n";
}

// --- a cut or foreign file is refused, the good backup stays -----------------------------------------
struct CutCase {
    const char* name;
    std::string (*content)();
    const char* said;
};

const CutCase kCut[] = {
    {"CutAtALineEndBeforeTheTechnologyTable", [] { return sampleUpTo("[dimsPARAM.T]"); }, "[dimsPARAM.T]"},
    {"CutAtALineEndBeforeTheRowTables", [] { return sampleUpTo("[surfsPARAM]"); }, "[surfsPARAM]"},
    {"CutInsideTheFirstTechnologyRow", [] { return sampleUpTo("62, 0.5", "[dimsPARAM.T]"); }, "обрывается"},
    {"CutInsideTheFirstDrawingRow", [] { return sampleUpTo("0.1, -0.1", "[dimsPARAM]"); }, "обрывается"},
    {"ForeignIniWithCommonData", [] { return std::string("[COMMONDATA]\r\nuser=me\r\n\r\n[Window]\r\nwidth=800\r\n"); },
     "нет разделов проекта"},
    {"CutInsideTheNotesPicture",
     [] {
         const std::string s = sampleWithPicture();
         return s.substr(0, s.size() - 40);
     },
     "картинке заметок"},
    {"CutInsideTheNotesPictureAtAWholeBase64Group",
     [] {
         const std::string s = sampleWithPicture();
         return s.substr(0, s.size() - 2 - 24);
     },
     "картинке заметок"},
    {"CutRightAfterTheNotesSection", [] { return readFileBytes(kSample) + "[NOTES]\r\n"; }, "[NOTES]"},
    {"CutRightAfterThePictureKey", [] { return readFileBytes(kSample) + "[NOTES]\r\nPNG="; }, "картинке заметок"},
};

class CutProject : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutProject, IsRefusedAndTheGoodBackupStays)
{
    const CutCase& c = GetParam();
    Bench w;
    const std::string f = w.project("p.TVLq"), bak = f + ".BAK";
    const std::string good = readFileBytes(kSample);
    writeFileBytes(bak, good);
    writeFileBytes(f, c.content());
    w.open(f);
    EXPECT_TRUE(w.saw(c.said)) << w.all();
    EXPECT_TRUE(w.saw("Ошибка чтения файла проекта")) << w.all();
    EXPECT_NE(w.ctl().names().file(), f) << "the cut file is not the open project";
    EXPECT_EQ(readFileBytes(bak), good) << "the backup keeps the whole project";
}

INSTANTIATE_TEST_SUITE_P(KeepWork, CutProject, ::testing::ValuesIn(kCut),
                         [](const auto& info) { return std::string(info.param.name); });

// A file cut at a line end inside its last table cannot be told from a shorter project: it opens,
// but the backup that holds more is not replaced by it; it stays under a dated name, and the user
// is told so.
TEST(KeepWork, ABackupHoldingMoreIsKeptUnderADatedName)
{
    Bench w;
    const std::string f = w.project("p.TVLq"), bak = f + ".BAK";
    const std::string good = readFileBytes(kSample);
    writeFileBytes(bak, good);
    const std::string cut = sampleUpTo("4=10, 1", "[dimsPARAM.T]");
    writeFileBytes(f, cut);
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    EXPECT_TRUE(w.saw("содержит меньше данных, чем его BAK-копия")) << w.all();
    EXPECT_TRUE(w.saw("[dimsPARAM.T]")) << "the message says what is missing\n" << w.all();
    std::string dated;
    for (const auto& e : fs::directory_iterator(fs::path(f).parent_path())) {
        const std::string n = e.path().filename().string();
        if (n.rfind("p.TVLq.", 0) == 0 && n != "p.TVLq.BAK" && n.size() > 4 && n.substr(n.size() - 4) == ".BAK")
            dated = e.path().string();
    }
    ASSERT_FALSE(dated.empty()) << "no dated backup beside the project";
    EXPECT_EQ(readFileBytes(dated), good) << "the older backup is whole";
    EXPECT_TRUE(w.saw(fs::path(dated).filename().string())) << "the user is told its name\n" << w.all();
    EXPECT_EQ(readFileBytes(bak), cut) << "the backup is the file as it was opened";
    // An ordinary open of an unchanged project keeps no further copies.
    w.window.shown.clear();
    w.trigger("NewTVLx");
    w.open(f);
    EXPECT_FALSE(w.saw("BAK-копия")) << w.all();
}

/// The dated backups beside `f` ("<name>.<date>.BAK").
std::vector<std::string> datedBackups(const std::string& f)
{
    std::vector<std::string> out;
    const std::string name = fs::path(f).filename().string();
    for (const auto& e : fs::directory_iterator(fs::path(f).parent_path())) {
        const std::string n = e.path().filename().string();
        if (n.rfind(name + ".", 0) == 0 && n != name + ".BAK" && n.size() > 4 && n.substr(n.size() - 4) == ".BAK")
            out.push_back(n);
    }
    return out;
}

/// Deletes data row `row` of the technology grid as the user does: the row made current, then the
/// grid's delete command.
void deleteTechnologyRow(Bench& w, int row)
{
    w.form->pageControl()->setCurrentIndex(indTableTTR);
    QTableView* v = w.form->gridView(indTableTTR);
    v->setCurrentIndex(v->model()->index(row - 1, 1));
    ASSERT_TRUE(w.trigger("Grid_Delete"));
}

// A file the program saved whole holds what the user left in it: rows deleted on purpose, saved and
// reopened, are no loss to warn about, however often it is done.
TEST(KeepWork, RowsDeletedOnPurposeAreNoLossAtTheNextOpen)
{
    Bench w;
    const std::string f = w.project("p.TVLq");
    copyFile(kSample, f);
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int rows = w.ctl().gridCells(indTableTTR).rowCount();
        deleteTechnologyRow(w, 2);
        ASSERT_EQ(w.ctl().gridCells(indTableTTR).rowCount(), rows - 1);
        ASSERT_TRUE(w.trigger("SaveTVLx"));
        ASSERT_FALSE(w.ctl().projectModified()) << w.all();
        w.window.shown.clear();
        w.trigger("NewTVLx");
        w.open(f);
        ASSERT_EQ(w.ctl().names().file(), f) << w.all();
        EXPECT_FALSE(w.saw("меньше данных")) << w.all();
        EXPECT_EQ(w.ctl().gridCells(indTableTTR).rowCount(), rows - 1);
    }
    EXPECT_TRUE(datedBackups(f).empty());
    EXPECT_EQ(readFileBytes(f + ".BAK"), readFileBytes(f)) << "the backup is the file as it was opened";
}

// A file saved whole and cut since (here at a line end before its last technology row) has lost
// its save record with its tail: it is judged against the backup as any file without one, and the
// whole backup is kept under a dated name.
TEST(KeepWork, AFileSavedWholeAndCutSinceKeepsTheBackup)
{
    Bench w;
    const std::string f = w.project("p.TVLq");
    copyFile(kSample, f);
    w.open(f);
    w.type(indTableTKR, 1, 5, QStringLiteral("34"));
    ASSERT_TRUE(w.trigger("SaveTVLx"));
    w.trigger("NewTVLx");
    w.open(f);  // the backup is now the file saved whole
    const std::string whole = readFileBytes(f);
    ASSERT_EQ(readFileBytes(f + ".BAK"), whole);
    ASSERT_EQ(SaveRecordOf(whole), TSaveRecord::whole);
    const std::size_t tech = whole.find("[dimsPARAM.T]");
    const std::size_t next = whole.find("\r\n[", tech);
    const std::string cut = whole.substr(0, whole.rfind("\r\n", whole.rfind("\r\n", next) - 1) + 2);
    w.trigger("NewTVLx");  // drops the backup, as old as the file it copies
    writeFileBytes(f + ".BAK", whole);
    writeFileBytes(f, cut);
    w.window.shown.clear();
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    EXPECT_TRUE(w.saw("содержит меньше данных, чем его BAK-копия")) << w.all();
    const std::vector<std::string> dated = datedBackups(f);
    ASSERT_EQ(dated.size(), 1u);
    EXPECT_EQ(readFileBytes((fs::path(f).parent_path() / dated.front()).string()), whole);
}

// A folder standing at the backup's name does not cost the save: the project is written, and the
// user is told that it has no backup.
TEST(KeepWork, AFolderAtTheBackupsNameIsSaidAndTheProjectIsSaved)
{
    Bench w;
    const std::string f = w.project("p.TVLq");
    copyFile(kSample, f);
    w.open(f);
    fs::remove(f + ".BAK");
    fs::create_directory(f + ".BAK");
    w.type(indTableTKR, 1, 5, QStringLiteral("34.125"));
    w.window.shown.clear();
    EXPECT_TRUE(w.trigger("SaveTVLx"));
    EXPECT_TRUE(w.saw("Проект сохранен без BAK-копии")) << w.all();
    EXPECT_TRUE(w.saw("каталог")) << w.all();
    EXPECT_FALSE(w.ctl().projectModified()) << w.all();
    EXPECT_NE(readFileBytes(f).find("34.125"), std::string::npos);
    EXPECT_EQ(SaveRecordOf(readFileBytes(f)), TSaveRecord::whole);
    EXPECT_TRUE(fs::is_directory(f + ".BAK")) << "the folder is not the program's to remove";
}

// --- a failed write of the core's input files ----------------------------------------------------------
struct WriteFailure {
    const char* name;
    const char* blocked;  ///< a folder made at this name of the work folder ("": a file-size limit)
};

const WriteFailure kWriteFailures[] = {
    {"FolderAtTheDrawingTable", "TIRVELO.TKR"},
    {"FolderAtTheTechnologyTable", "TIRVELO.TTR"},
    {"FolderAtTheOptions", "TIRVELO.OPT"},
    // The core's own error file: the core passes over a file it cannot open.
    {"FolderAtTheErrorFile", "TIRVELO.ERR"},
    {"FolderAtTheReport", "TIRVELO.REZ"},
    {"FullDisk", ""},
};

class ExchangeWrite : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(ExchangeWrite, FailureIsSaidAndTheProgramKeepsTheEdits)
{
    const WriteFailure& c = GetParam();
    Bench w;
    w.openSample();
    w.type(indTableTKR, 1, 5, QStringLiteral("33"));
    ASSERT_TRUE(w.ctl().projectModified());
    fs::create_directories(w.work());
    std::string named = c.blocked;
    if (!named.empty()) fs::create_directory(w.work() + named);
    w.window.shown.clear();
    {
        // A full disk: files may not grow beyond a few bytes (writes fail with EFBIG).
        struct Limit {
            rlimit before{};
            bool on = false;
            void set(rlim_t bytes)
            {
                ::getrlimit(RLIMIT_FSIZE, &before);
                const rlimit l{bytes, before.rlim_max};
                on = ::setrlimit(RLIMIT_FSIZE, &l) == 0;
            }
            ~Limit()
            {
                if (on) ::setrlimit(RLIMIT_FSIZE, &before);
            }
        } limit;
        struct sigaction ignore {
        }, old{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &old);
        if (named.empty()) limit.set(64);
        EXPECT_TRUE(w.trigger("MakeCalc_0"));
        ::sigaction(SIGXFSZ, &old, nullptr);
    }
    EXPECT_FALSE(w.exit.code.has_value()) << "the program goes on\n" << w.all();
    EXPECT_FALSE(w.saw("Система должна завершить работу")) << w.all();
    EXPECT_FALSE(w.saw("Поврежден файл инициализации")) << w.all();
    EXPECT_TRUE(w.saw(named.empty() ? std::string("/TVLs.tmp/TIRVELO.") : named)) << "the message names the file\n"
                                                                                  << w.all();
    EXPECT_TRUE(w.saw(named.empty() ? std::strerror(EFBIG) : "каталог")) << "and why\n" << w.all();
    EXPECT_TRUE(w.saw("Ошибка записи файла")) << w.all();
    EXPECT_TRUE(w.ctl().projectModified()) << "the edits are still to be saved";
    EXPECT_EQ(w.cell(indTableTKR, 1, 5), QStringLiteral("33"));
    // With the way clear again, the edits are saved and calculate (the save in between: a second
    // click of the same command within a second is taken for a double click).
    if (!named.empty()) fs::remove_all(w.work() + named);
    w.window.shown.clear();
    EXPECT_TRUE(w.trigger("SaveTVLx"));
    EXPECT_FALSE(w.ctl().projectModified()) << w.all();
    EXPECT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_FALSE(w.saw("Ошибка записи файла")) << w.all();
    EXPECT_TRUE(fs::is_regular_file(w.work() + "TIRVELO.REZ")) << w.all();
}

INSTANTIATE_TEST_SUITE_P(KeepWork, ExchangeWrite, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a private project's work files stay private ----------------------------------------------------------
class PrivateProject : public ::testing::TestWithParam<unsigned> {};

TEST_P(PrivateProject, WorkFilesAndLockTakeNoMoreRightsThanTheProject)
{
    const unsigned mode = GetParam();
    const mode_t oldMask = ::umask(022);
    {
        Bench w;
        const std::string f = w.project("private.TVLq");
        copyFile(kSample, f);
        ::chmod(f.c_str(), mode);
        // A work folder of an earlier, open project is narrowed too.
        fs::create_directories(w.project("TVLs.tmp"));
        ::chmod(w.project("TVLs.tmp").c_str(), 0755);
        w.open(f);
        ASSERT_EQ(w.ctl().names().file(), f) << w.all();
        ASSERT_TRUE(w.trigger("MakeCalc_0"));
        ASSERT_TRUE(fs::is_regular_file(w.work() + "TIRVELO.REZ")) << w.all();
        const unsigned others = ~mode & 0066;  // what the project does not give the group and others
        const fs::path lock = projectLockFileName(f);
        ASSERT_TRUE(fs::exists(lock));
        EXPECT_EQ(modeOf(lock) & others, 0u) << std::oct << modeOf(lock);
        // The folder: entered and read only by whom the project gives reading, written only by whom
        // it gives writing.
        unsigned folderOthers = 0;
        if (!(mode & 040)) folderOthers |= 050;
        if (!(mode & 020)) folderOthers |= 020;
        if (!(mode & 004)) folderOthers |= 005;
        if (!(mode & 002)) folderOthers |= 002;
        EXPECT_EQ(modeOf(w.work()) & folderOthers, 0u) << std::oct << modeOf(w.work());
        int files = 0;
        for (const auto& e : fs::directory_iterator(w.work())) {
            if (!fs::is_regular_file(fs::symlink_status(e.path()))) continue;
            ++files;
            EXPECT_EQ(modeOf(e.path()) & others, 0u) << e.path() << " " << std::oct << modeOf(e.path());
        }
        EXPECT_GE(files, 5);
    }
    ::umask(oldMask);
}

INSTANTIATE_TEST_SUITE_P(KeepWork, PrivateProject, ::testing::Values(0600u, 0640u),
                         [](const auto& info) { return info.param == 0600u ? "OwnerOnly" : "GroupReads"; });

// --- a read-only file is not saved over ---------------------------------------------------------------
TEST(KeepWork, AFileMadeReadOnlyIsNotSavedOver)
{
    Bench w;
    const std::string f = w.openSample();
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    w.type(indTableTKR, 1, 5, QStringLiteral("33"));
    // Made read-only after opening (by its owner, or given to the administrator read-only): the
    // administrator passes every check of the rights, so the file's mode must decide for him too.
    ::chmod(f.c_str(), 0444);
    const std::string before = readFileBytes(f);
    w.window.shown.clear();
    w.trigger("SaveTVLx");
    EXPECT_EQ(readFileBytes(f), before) << w.all();
    EXPECT_TRUE(w.saw("защищен от записи")) << w.all();
    EXPECT_TRUE(w.ctl().projectModified());
    EXPECT_EQ(modeOf(f), 0444u);
    if (::geteuid() != 0) std::cout << "[ note ] run as an ordinary user: the administrator's case is run as root\n";
}

// --- a work folder that is a link -------------------------------------------------------------------------
// A work folder that is a link to a folder elsewhere (as a received archive may hold) is replaced
// by the project's own folder: nothing is written there, and its rights stay as they were (a
// private project narrows its work folder's rights).
TEST(KeepWork, AWorkFolderThatIsALinkIsReplacedNotFollowed)
{
    Bench w;
    const std::string f = w.project("linked.TVLq");
    copyFile(kSample, f);
    ::chmod(f.c_str(), 0600);
    const fs::path elsewhere = w.dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0755);
    writeFileBytes((elsewhere / "keep.txt").string(), "not the project's");
    const fs::path work = fs::path(f).parent_path() / "TVLs.tmp";
    fs::create_directory_symlink(elsewhere, work);
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    EXPECT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_FALSE(fs::is_symlink(work));
    EXPECT_TRUE(fs::is_regular_file(work / "TIRVELO.REZ")) << w.all();
    EXPECT_EQ(modeOf(elsewhere), 0755u) << "the folder the link named keeps its rights";
    std::vector<std::string> there;
    for (const auto& e : fs::directory_iterator(elsewhere)) there.push_back(e.path().filename().string());
    EXPECT_EQ(there, std::vector<std::string>{"keep.txt"}) << "nothing is written where the link pointed";
    EXPECT_EQ(readFileBytes((elsewhere / "keep.txt").string()), "not the project's");
}

// --- a killed run's scratch folder goes at the next start ---------------------------------------------------
/// A scratch folder `dir` as a run of the program keeps it (its ".inuse" lock held, a copy of the
/// notes picture in it), made by a child process that is then killed (`live` false) or stays at
/// work until it is killed. Returns the child.
pid_t scratchFolderOfARun(const std::string& dir, bool live)
{
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t p = ::fork();
    if (p == 0) {
        // The stand-in run ends with the test whatever happens to it, and holds none of the
        // test's output pipes: a run left behind would keep CTest waiting for them to close.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
        ::mkdir(dir.c_str(), 0700);
        const int fd = ::open((dir + "/.inuse").c_str(), O_RDWR | O_CREAT, 0600);
        ::flock(fd, LOCK_EX);
        const int png = ::open((dir + "/notes_img_rtf_LAST.PNG").c_str(), O_WRONLY | O_CREAT, 0600);
        ::close(png);
        (void)!::write(ready[1], "r", 1);
        if (!live) ::raise(SIGKILL);
        for (;;) ::pause();
    }
    char c = 0;
    ::close(ready[1]);
    (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    if (!live) ::waitpid(p, nullptr, 0);
    return p;
}

TEST(KeepWork, AKilledRunsScratchFolderGoesAtTheNextStart)
{
    // A temporary folder of this test's own: the windows other tests start at the same time clean
    // the dead runs' folders of theirs, and would take this test's killed run's folder first.
    const std::string tmp = fs::temp_directory_path() / ("tvl_scratch_" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(tmp));
    struct Restore {
        QByteArray value;
        std::string dir;
        ~Restore()
        {
            if (value.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", value);
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } restore{before, tmp};
    Bench first;
    const std::string own = first.docs().scratchFolder().toStdString();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(modeOf(own), 0700u) << "the scratch folder is this user's alone";
    const std::string stem = own.substr(0, own.size() - 6);
    const std::string killed = stem + "kiLLed", living = stem + "aLive1";
    scratchFolderOfARun(killed, false);
    const pid_t live = scratchFolderOfARun(living, true);
    ASSERT_GT(live, 0);
    // The living run is ended however the test ends.
    struct Ending {
        pid_t pid;
        ~Ending()
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } ending{live};
    ASSERT_TRUE(fs::is_directory(killed)) << "a killed run leaves its folder";
    {
        // The next start of the program (a window made anew).
        Bench next;
        const std::string its = next.docs().scratchFolder().toStdString();
        EXPECT_FALSE(fs::exists(killed)) << "the folder of the killed run goes, its picture's copy with it";
        EXPECT_TRUE(fs::is_directory(living)) << "a run still at work keeps its folder";
        EXPECT_TRUE(fs::is_directory(own)) << "so does the first window's";
        EXPECT_EQ(modeOf(its), 0700u);
    }
    fs::remove_all(living);
}

// --- what a killed window left goes at the next open ------------------------------------------------------
pid_t deadProcess()
{
    const pid_t p = ::fork();
    if (p == 0) ::_exit(0);
    int status = 0;
    ::waitpid(p, &status, 0);
    return p;
}

TEST(KeepWork, ADeadWindowsLeftoversGoAtTheNextOpen)
{
    Bench w;
    const std::string f = w.project("killed.TVLq");
    copyFile(kSample, f);
    const std::string dead = std::to_string(deadProcess());
    ASSERT_NE(::kill(pid_t(std::stol(dead)), 0), 0);
    const fs::path dir = fs::path(f).parent_path();
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string here = TempCopyHostName();
    // A save killed after writing its copies: the new version and the backup's copy.
    const fs::path copy = dir / (".killed.TVLq." + here + "." + dead + ".a1B2c3");
    const fs::path bakCopy = dir / (".killed.TVLq.BAK." + here + "." + dead + ".x9Y8z7");
    const fs::path living = dir / (".killed.TVLq." + here + "." + std::to_string(::getppid()) + ".q1W2e3");
    // A window on another computer sharing the folder, whose process number is free here: it is
    // at work there, and its copy is not this computer's to judge. Nor is a copy that names no
    // computer (an older version's: it may be another computer's).
    const fs::path otherHost = dir / (".killed.TVLq.other-host.example." + dead + ".k4L5m6");
    const fs::path otherHostBak = dir / (".killed.TVLq.BAK.other-host." + dead + ".k4L5m6");
    const fs::path noHost = dir / (".killed.TVLq." + dead + ".n7O8p9");
    for (const fs::path& p : {copy, bakCopy, living, otherHost, otherHostBak, noHost})
        writeFileBytes(p.string(), readFileBytes(kSample));
    // Its line in the lock file.
    const std::string lock = projectLockFileName(f);
    writeFileBytes(lock, std::string("someone,") + host + "," + dead + ",abc,01.01.2026 10:00\n");

    // The current project is changed; the user cancels the question to save it: the open stops,
    // but the dead window's leftovers are gone all the same.
    w.type(indTableTKR, 1, 5, QStringLiteral("34"));
    w.window.answers = {mr::Cancel};
    w.open(f);
    EXPECT_NE(w.ctl().names().file(), f);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(fs::exists(bakCopy));
    EXPECT_TRUE(fs::exists(living)) << "a writer still alive keeps its file";
    EXPECT_TRUE(fs::exists(otherHost)) << "another computer's writer keeps its file";
    EXPECT_TRUE(fs::exists(otherHostBak)) << "another computer's writer keeps its backup's copy";
    EXPECT_TRUE(fs::exists(noHost)) << "a copy naming no computer may be another computer's";
    EXPECT_FALSE(fs::exists(lock)) << "no living window has the project open";
    EXPECT_FALSE(w.saw("уже открыт в другом окне")) << w.all();
}

}  // namespace
