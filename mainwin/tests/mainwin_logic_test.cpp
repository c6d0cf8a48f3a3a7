// mainwin/tests/mainwin_logic_test.cpp: the main window's logic without widgets: tables into
// grids, the project lifecycle and the exit sequence.
#include "mainwin/tests/mainwin_test_support.h"
#include "mainwin/tvl_cad_area.h"
#include "mainwin/tvl_mainwin.h"
#include "mainwin/tests/mainwin_fake_ports.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

struct ZeroCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* in;
    const char* out;
};
class ZeroBlank : public ::testing::TestWithParam<ZeroCase> {};
// A text that reads as zero turns blank whatever its sign, decimals or padding: "-0" and "  0.0 "
// both give "". Other texts keep their content but lose outer spaces, as " ВАЛ " gives "ВАЛ";
// "0.01" is not rounded to zero.
TEST_P(ZeroBlank, ZerosBecomeBlankOtherTextsStay)
{
    EXPECT_EQ(ReplaceDigitalZerrobyBlank(GetParam().in), GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Cells, ZeroBlank,
                         ::testing::Values(ZeroCase{"zero", "0", ""}, ZeroCase{"twoDecimals", "0.00", ""},
                                           ZeroCase{"minusZero", "-0", ""}, ZeroCase{"padded", "  0.0 ", ""},
                                           ZeroCase{"hundredth", "0.01", "0.01"}, ZeroCase{"text", " ВАЛ ", "ВАЛ"},
                                           ZeroCase{"list", "10..20;35", "10..20;35"}, ZeroCase{"empty", "", ""}),
                         [](const auto& i) { return std::string(i.param.name); });

// The index is also the number under which the controller hands out the grid and its undo history.
// A name without a history gives -1, the case in which LoadTABLEtoGrid shows its message.
TEST(UndoIndex, ByGridName)
{
    EXPECT_EQ(getUndoRedoIndexViaGrid("GSURF"), 0);
    EXPECT_EQ(getUndoRedoIndexViaGrid("GTKR"), 1);
    EXPECT_EQ(getUndoRedoIndexViaGrid("GTTR"), 2);
    EXPECT_EQ(getUndoRedoIndexViaGrid("GPLN"), 3);
    EXPECT_EQ(getUndoRedoIndexViaGrid("GETT"), -1);
}

// The order of the members matters: messages is built on window and exit, and ctl on messages, prm
// and the ports that refer to fake, so each must be declared before what uses it. Destruction runs
// the other way, and the controller goes before its ports.
struct Fixture {
    Scratch dir;
    RecordingMessageWindow window;
    RecordingExit exit;
    TMessageService messages{window, exit};
    TIniFile prm;
    FakeMainWinPorts fake;
    // References into fake, so a test reads f.exitCode and f.recent as the controller last set
    // them; -1 means that no exit was asked for.
    int& exitCode = fake.exitCode;
    std::vector<std::string>& recent = fake.recent;
    TMainWinController ctl;
    explicit Fixture(const std::string& name) : dir(name), ctl(messages, dir.systemDir(), &prm, fake.ports())
    {
        // New projects are sent to the scratch folder, so a test that starts one does not write
        // among the user's own projects.
        ctl.folders().setNewProjectsDir((dir.path / "projects").string());
    }
};

TEST(LoadTableToGrid, FillsConvertsBlanksAndRenumbers)
{
    Fixture f("load");
    TTKR_TTR t;
    t.maxCol = 3;
    t.maxRow = 2;
    // Cells are addressed column first, then row. Data rows start at 1 because row 0 of the grid
    // is its header.
    t.at(0, 1) = "*";
    t.at(1, 1) = "5";
    // The table holds its texts in CP866 and the grid in UTF-8, so the load must convert this cell
    // for the check below to match.
    t.at(2, 1) = UTF8ToCP866("ВАЛ");
    t.at(1, 2) = "0.00";
    t.at(2, 2) = "0.01";
    f.ctl.LoadTABLEtoGrid(f.ctl.grid(0), t, false);
    const TStringGridModel& g = f.ctl.gridCells(0);
    // Two table rows and the header.
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.cell(1, 0), "Номер") << "the header row stays";
    EXPECT_EQ(g.cell(0, 1), "*") << "a commented row keeps its mark";
    EXPECT_EQ(g.cell(2, 1), "ВАЛ");
    // The table leaves this cell empty, and the load fills in the row's number. The commented row
    // above counts too, so this row is 2 and not 1.
    EXPECT_EQ(g.cell(0, 2), "2");
    EXPECT_EQ(g.cell(1, 2), "");
    EXPECT_EQ(g.cell(2, 2), "0.01");
}

TEST(LoadTableToGrid, EmptyTableLeavesTheHeaderOnly)
{
    Fixture f("empty");
    TTKR_TTR t;
    f.ctl.LoadTABLEtoGrid(f.ctl.grid(1), t, false);
    // Without data rows the grid shrinks to its header and no further.
    EXPECT_EQ(f.ctl.gridCells(1).rowCount(), 1);
}

TEST(LoadTableToGrid, FreezeKeepsTheHistoryAndAFreshLoadStartsANewOne)
{
    Fixture f("undo");
    TTKR_TTR t;
    t.maxCol = 2;
    t.maxRow = 1;
    t.at(1, 1) = "1";
    f.ctl.LoadTABLEtoGrid(f.ctl.grid(2), t, false);
    TGridUndoRedo* h = f.ctl.undo().getUndoRedoSystemContainer(2);
    ASSERT_NE(h, nullptr);
    // The load itself is the first point of the history, the state that undoing comes back to.
    EXPECT_EQ(h->pointCount(), 1);
    // A confirmed edit adds the second point, which the frozen reload must neither drop nor follow
    // with a third.
    f.ctl.grid(2).confirmEdit(2, 1, "7");
    EXPECT_EQ(h->pointCount(), 2);
    f.ctl.LoadTABLEtoGrid(f.ctl.grid(2), t, true);
    EXPECT_EQ(f.ctl.undo().getUndoRedoSystemContainer(2), h);
    EXPECT_EQ(h->pointCount(), 2) << "a frozen reload is not recorded";
    // The freeze lasts for the reload only; if it stayed on, later edits would go unrecorded.
    EXPECT_FALSE(h->UndoRedoFreezeState);
    f.ctl.LoadTABLEtoGrid(f.ctl.grid(2), t, false);
    // A fresh load begins a new history, so the container is asked for again and the earlier
    // pointer h is not used after it.
    EXPECT_EQ(f.ctl.undo().getUndoRedoSystemContainer(2)->pointCount(), 1);
}

TEST(LoadTableToGrid, UnknownGridIsFilledAfterTheMessage)
{
    Fixture f("unknown");
    TStringGridModel cells(5, 2);
    // A grid outside the controller's own, under a name that has no undo index. The message
    // reports this, but the load still goes on to fill the cells.
    TStringGrid other(cells, "GETT");
    TTKR_TTR t;
    t.maxRow = 1;
    t.at(1, 1) = "3";
    f.ctl.LoadTABLEtoGrid(other, t, false);
    EXPECT_TRUE(f.window.saw("Ошибка модуля Undo/Redo. Неверная обработка таблицы:GETT"));
    EXPECT_EQ(cells.cell(1, 1), "3");
}

// The project's folder is an option the core reads: it follows the project's name as soon as the
// name is set, so the save writes the folder the project lies in, with no step that collects it.
TEST(Lifecycle, TheProjectFolderOptionFollowsTheProjectsName)
{
    Fixture f("projectdir");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    const std::string folder = fs::path(file).parent_path().string();
    EXPECT_EQ(f.ctl.options().value(iPROJECT_DIR), folder);
    f.ctl.setGRIDEDITFLAG_ON();
    ASSERT_EQ(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    // Read into a table of its own, so the values come from the saved file and not from the
    // controller's memory.
    TOptionsTable reread;
    ASSERT_EQ(reread.Read_ProjectOPtions(file, false), 0);
    EXPECT_EQ(reread.value(iPROJECT_DIR), folder);
    EXPECT_EQ(reread.value(iWORKMODELMODE), "1");
}

TEST(Lifecycle, OpenFillsTheGridsMakesTheBackupAndSaveRoundTrips)
{
    Fixture f("open");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    EXPECT_EQ(f.ctl.names().file(), file);
    EXPECT_TRUE(fs::exists(f.dir.project("shaft_1251.TVLq.BAK")));
    // Six surfaces and the header row.
    EXPECT_EQ(f.ctl.gridCells(0).rowCount(), 7);
    EXPECT_EQ(f.ctl.gridCells(0).cell(iSURF_TYPE, 5), "ВАЛ");
    EXPECT_EQ(f.ctl.gridCells(2).cell(1, 4), "10.1");
    EXPECT_FALSE(f.ctl.projectModified());

    // The copy is indexed by grid, row and column, while cell() takes the column first. The edit
    // of column 5 in row 1 of grid 1 is therefore before[1][1][5].
    std::array<std::vector<std::vector<std::string>>, 3> before;
    for (int g = 0; g < 3; ++g)
        for (int r = 0; r < f.ctl.gridCells(g).rowCount(); ++r) {
            before[g].emplace_back();
            for (int c = 0; c < f.ctl.gridCells(g).colCount(); ++c)
                before[g].back().push_back(f.ctl.gridCells(g).cell(c, r));
        }
    f.ctl.grid(1).confirmEdit(5, 1, "33.5");
    // The expected copy gets the same change, so one comparison after reopening covers both the
    // edited cell and the untouched ones.
    before[1][1][5] = "33.5";
    f.ctl.setGRIDEDITFLAG_ON();
    ASSERT_EQ(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    EXPECT_FALSE(f.ctl.projectModified());
    EXPECT_EQ(f.recent.at(0), file);

    // A second controller in its own scratch folder reads the file. The first fixture is still
    // alive, so the folder that holds the file is still there.
    Fixture g("reopen");
    ASSERT_TRUE(g.ctl.OpenTVLxOrTVLtProject(file, false));
    for (int t = 0; t < 3; ++t)
        for (int r = 0; r < int(before[t].size()); ++r)
            for (int c = 0; c < int(before[t][r].size()); ++c)
                EXPECT_EQ(g.ctl.gridCells(t).cell(c, r), before[t][r][c]) << "grid " << t << " cell " << c << "," << r;
}

TEST(Lifecycle, OldFormatIsConvertedOnlyWhenAccepted)
{
    Fixture f("tvlt");
    const std::string old = f.dir.copySample("shaft.tvlt");
    // The old file's bytes are kept from before the first attempt, so a change made by the refused
    // or the accepted conversion would show.
    const std::string oldBytes = readFileBytes(old);
    // Cancel must refuse the opening and write nothing. The same call answered with Yes then
    // writes the new file beside the old one, and the project goes on under the new name.
    f.window.answers = {mr::Cancel};
    EXPECT_FALSE(f.ctl.OpenTVLxOrTVLtProject(old, false));
    EXPECT_FALSE(fs::exists(f.dir.project("shaft.TVLq")));
    f.window.answers = {mr::Yes};
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(old, false));
    EXPECT_EQ(readFileBytes(old), oldBytes) << "the old file stays as it was";
    EXPECT_EQ(f.ctl.names().file(), f.dir.project("shaft.TVLq"));
    EXPECT_EQ(readFileBytes(f.dir.project("shaft.TVLq")).find("[GRID_"), std::string::npos);
    // The backup is made of the converted file, not of the old one.
    EXPECT_TRUE(fs::exists(f.dir.project("shaft.TVLq.BAK")));
}

TEST(Lifecycle, MissingCommandLineProjectBecomesAStartProjectUnderItsName)
{
    Fixture f("missing");
    const std::string name = f.dir.project("new_one.TVLq");
    EXPECT_TRUE(f.ctl.OpenProjectFromCommandLine(name));
    EXPECT_EQ(f.ctl.names().file(), name);
    EXPECT_FALSE(fs::exists(name)) << "nothing is written until it is saved";
    // The start project can be saved at once: no edit and no flag come before this save.
    ASSERT_EQ(f.ctl.SaveTVLxOrTVLtProject(false), 0);
    EXPECT_TRUE(fs::exists(name));
}

TEST(Lifecycle, UnknownFileTypeIsRefused)
{
    Fixture f("txt");
    // No such file is created here, so the message about an unknown type shows that the name's
    // extension is judged, not the file's content.
    EXPECT_FALSE(f.ctl.OpenProjectFromCommandLine(f.dir.project("notes.TXT")));
    EXPECT_TRUE(f.window.saw("Ошибка открытия проекта. Неизвестный тип файла:\r"));
}

TEST(Lifecycle, EmptyCommandLineGivesANewProjectName)
{
    Fixture f("start");
    ASSERT_TRUE(f.ctl.OpenProjectFromCommandLine({}));
    const std::string name = fs::path(f.ctl.names().file()).filename().string();
    // Searching backwards from position 0 can match only at the start, so this is a check of the
    // prefix.
    EXPECT_EQ(name.rfind("TVL_", 0), 0u) << name;
    EXPECT_EQ(fs::path(name).extension(), ".TVLq");
    // This is the folder the fixture gave the controller for new projects.
    EXPECT_EQ(fs::path(f.ctl.names().file()).parent_path(), f.dir.path / "projects");
    EXPECT_FALSE(fs::exists(f.ctl.names().file()));
}

TEST(Lifecycle, StartProjectOverAnExistingUnreadableFileKeepsTheFile)
{
    Fixture f("keep");
    const std::string name = f.dir.project("broken.TVLq");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // controller looks at the file.
    std::ofstream(name) << "not a project\n";
    fs::remove(f.dir.path / "EXT/TIRVELO_TVLq.INI");
    f.ctl.CreateStartPureTVLxOrTVLtProject(name);
    EXPECT_TRUE(fs::exists(name)) << "a file that was there before is never deleted";
}

TEST(Lifecycle, AutosaveOfAnAutosaveWritesNothing)
{
    Fixture f("autosave");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    f.ctl.setGRIDEDITFLAG_ON();
    f.ctl.Save_BACKUP_Project();
    EXPECT_TRUE(fs::exists(f.dir.project("TVLs.tmp/AUTOSAVE.shaft_1251.TVLq")));
    // An autosave is not a save: the project still counts as modified and will be asked about on
    // exit.
    EXPECT_TRUE(f.ctl.projectModified());
    // The controller now holds the autosave under its own name, as after opening one. The file is
    // then removed, so whatever the second call wrote would show.
    f.ctl.SetTVLxOrTVLtName(f.dir.project("TVLs.tmp/AUTOSAVE.shaft_1251.TVLq"));
    fs::remove(f.dir.project("TVLs.tmp/AUTOSAVE.shaft_1251.TVLq"));
    f.ctl.Save_BACKUP_Project();
    EXPECT_FALSE(fs::exists(f.dir.project("TVLs.tmp/TVLs.tmp/AUTOSAVE.AUTOSAVE.shaft_1251.TVLq")));
    // Covers a file of any name, not just the doubly prefixed one checked above.
    EXPECT_TRUE(fs::is_empty(f.dir.project("TVLs.tmp")));
}

// --- sample projects -------------------------------------------------------------------------------
// One opener serves the sample commands of the menu (their drawing flag) and the other shipped
// projects (a drawing goes with the copy when the project has one).
struct SampleCase {
    const char* name;
    // With copy a missing drawing brings a warning, with copyWhenPresent it is passed over in
    // silence, and with none the drawing is left out even when it is there.
    TSampleDrawing drawing;
    bool sampleIsFolder;  ///< a folder stands where the sample should be
    bool drawingShipped;  ///< the sample's drawing "<sample>.DWG" lies beside it
    const char* extCAD;
    bool opened;
    bool drawingCopied;
    bool drawingWarned;
};
class SampleOpener : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleOpener, CopiesChecksAndOpens)
{
    const SampleCase& c = GetParam();
    Fixture f(std::string("sample_") + c.name);
    f.window.noticesInShown = true;
    const fs::path shipped = f.dir.path / "EXT" / "SAMPLES";
    fs::create_directories(shipped);
    const std::string sample = (shipped / "bush.TVLq").string();
    // A folder of that name exists, so a plain check for existence would accept it; the opener
    // must refuse it as a sample.
    if (c.sampleIsFolder)
        fs::create_directory(sample);
    else
        copyFile(std::string(TVL_TESTDATA_DIR) + "/projects/shaft_1251.TVLq", sample);
    if (c.drawingShipped) std::ofstream((shipped / "bush.DWG").string(), std::ios::binary) << "AC1032 bush";
    // The fresh project in memory carries the first new-project name, not yet on disk.
    ASSERT_TRUE(f.ctl.OpenProjectFromCommandLine({}));
    const std::string fresh = f.ctl.names().file();
    ASSERT_FALSE(fs::exists(fresh));

    EXPECT_EQ(f.ctl.LoadEtalonTVLx(sample, c.drawing, c.extCAD), c.opened);
    const std::string open = f.ctl.names().file();
    // A refused sample must leave things as they were: the same open project, both messages shown
    // and nothing in the projects folder.
    if (!c.opened) {
        EXPECT_EQ(open, fresh) << "the open project stays";
        EXPECT_TRUE(f.window.saw("Эталонный пример A'TIRVELO не найден:\r" + sample));
        EXPECT_TRUE(f.window.saw("Ошибка создания эталонного примера A'TIRVELO:\r"));
        EXPECT_TRUE(fs::is_empty(f.dir.path / "projects")) << "no copy is left behind";
        return;
    }
    // The fresh project has a name but no file yet, so looking for a free name on disk alone would
    // hand out the same name again.
    EXPECT_NE(open, fresh) << "the copy never takes the fresh project's name";
    EXPECT_FALSE(fs::exists(fresh)) << "nor leaves a file under it";
    EXPECT_EQ(fs::path(open).parent_path(), f.dir.path / "projects");
    EXPECT_EQ(readFileBytes(open), readFileBytes(sample)) << "the copy is the sample";
    // The drawing is renamed to match the copied project; its name is not taken from bush.DWG.
    const std::string drawing = fs::path(open).replace_extension(".DWG").string();
    EXPECT_EQ(fs::exists(drawing), c.drawingCopied);
    if (c.drawingCopied) {
        EXPECT_EQ(readFileBytes(drawing), "AC1032 bush");
    }
    // Both sides are compared as booleans, so the test also fails when the warning appears in a
    // case that should stay silent.
    EXPECT_EQ(f.window.saw("CAD-файл, асоциированный с эталонным примером A'TIRVELO, не найден:\r" +
                           (shipped / "bush.DWG").string()),
              c.drawingWarned);
}

// The last three values are the outcome: opened, drawing copied, warning shown. In
// menu_sample_without_drawing_warns they are true, false, true: a missing drawing does not stop
// the project from opening.
const SampleCase kSampleCases[] = {
    {"shipped_project_takes_its_drawing", TSampleDrawing::copyWhenPresent, false, true, ".DWG", true, true, false},
    {"shipped_project_without_drawing_says_nothing", TSampleDrawing::copyWhenPresent, false, false, ".DWG", true, false,
     false},
    {"shipped_project_that_is_a_folder_is_refused", TSampleDrawing::copyWhenPresent, true, false, ".DWG", false, false,
     false},
    {"no_cad_kind_copies_no_drawing", TSampleDrawing::copyWhenPresent, false, true, ".???", true, false, false},
    {"menu_sample_without_drawing_warns", TSampleDrawing::copy, false, false, ".DWG", true, false, true},
    {"menu_sample_without_drawing_flag_copies_none", TSampleDrawing::none, false, true, ".DWG", true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Samples, SampleOpener, ::testing::ValuesIn(kSampleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the CAD area ---------------------------------------------------------------------------------
// The CAD area is part of the window's logic: it runs here without a widget. Its drawing backup
// is tidied only when the CAD link sees no CAD program at work (a running one may still save).
struct BackupCase {
    const char* name;
    int cad;  ///< -1: no CAD probe given, 0: no CAD program at work, 1: one at work
    bool backupStays;
};
class CadAreaBackup : public ::testing::TestWithParam<BackupCase> {};

TEST_P(CadAreaBackup, NeedlessBackupGoesOnlyWhenNoCadIsAtWork)
{
    const BackupCase& c = GetParam();
    Fixture f(std::string("cad_") + c.name);
    // For -1 nothing is set and the fake keeps its default, a CAD program at work. That is why
    // this case keeps the backup, just as case 1 does.
    if (c.cad >= 0) f.fake.cadAtWork = c.cad == 1;
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(f.dir.copySample(), false));
    // The board and the window answer no to whatever they are asked, so only the CAD probe differs
    // between the cases. They are declared before the area that is given them and so outlive it.
    struct NoBoard : TCadBoardPort {
        bool boardHoldsData() override { return false; }
        bool loadBoard(const std::string&, const std::string&) override { return false; }
        int runStagesBoard() override { return -1; }
    } board;
    struct NoWindow : TCadAreaWindowPort {
        void contourOptionsChanged() override {}
        bool pickExpCAD(const std::vector<std::string>&, std::vector<std::string>&) override { return false; }
        bool offerNormalisedToBoard() override { return false; }
        void normalisedToBoard(const std::vector<TCTRline>&) override {}
    } window;
    TCadArea area(f.ctl, window, board);
    const std::string drawing = f.dir.project("shaft_1251_0010.DWG"), backup = drawing + ".BAK01";
    std::ofstream(backup, std::ios::binary) << "old drawing";
    std::ofstream(drawing, std::ios::binary) << "old drawing";  // the CAD program never saved it
    // The drawing has the same bytes as the backup and is a minute older, so the backup holds
    // nothing that the drawing lacks.
    fs::last_write_time(drawing, fs::last_write_time(backup) - std::chrono::minutes(1));
    area.nvx().LastLoadDWGfileName = drawing;
    area.nvx().LastSaveBAKfileName = backup;
    area.LastTryReorganiseDWGfilesBAK();
    EXPECT_EQ(fs::exists(backup), c.backupStays);
    // Whichever way the backup goes, the drawing itself must stay untouched.
    EXPECT_EQ(readFileBytes(drawing), "old drawing");
    EXPECT_TRUE(area.nvx().LastLoadDWGfileName.empty()) << "the names are forgotten in every case";
}

INSTANTIATE_TEST_SUITE_P(CadArea, CadAreaBackup,
                         ::testing::Values(BackupCase{"no_cad_at_work_drops_the_needless_backup", 0, false},
                                           BackupCase{"cad_at_work_keeps_both", 1, true},
                                           BackupCase{"no_probe_keeps_both", -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Exit, UnchangedProjectEndsWithZeroAndTidiesTheWorkFolder)
{
    Fixture f("exit");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    // Opening the project has already made a backup, so the copy must be allowed to overwrite;
    // otherwise copy_file would fail on the existing file.
    fs::copy_file(file, file + ".BAK", fs::copy_options::overwrite_existing);
    // A copied file gets a new write time. It is set equal here because the exit removes this
    // backup, while the test below shows that one of another time is kept.
    fs::last_write_time(file + ".BAK", fs::last_write_time(file));
    // An output stream does not create missing folders, so the work folder must exist before the
    // files are written.
    fs::create_directories(f.ctl.workFiles().workDir());
    for (const char* w : {"TIRVELO.PLN", "TIRVELO.REZ", "TIRVELO.OPT"})
        std::ofstream(f.ctl.workFiles().workDir() + w) << "x";
    EXPECT_EQ(f.ctl.ExitTIRVELOExecute(), 0);
    EXPECT_EQ(f.exitCode, 0);
    EXPECT_TRUE(f.window.shown.empty()) << "an unchanged project asks nothing";
    EXPECT_FALSE(fs::exists(file + ".BAK"));
    for (const char* w : {"TIRVELO.PLN", "TIRVELO.REZ", "TIRVELO.OPT"})
        EXPECT_FALSE(fs::exists(f.ctl.workFiles().workDir() + w)) << w;
}

TEST(Exit, BackupOfAnotherTimeStays)
{
    Fixture f("bak");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    std::ofstream(file + ".BAK") << "older";
    // An hour older than the project and with other content, the backup is a different state and
    // must survive the exit.
    fs::last_write_time(file + ".BAK", fs::last_write_time(file) - std::chrono::hours(1));
    f.ctl.ExitTIRVELOExecute();
    EXPECT_TRUE(fs::exists(file + ".BAK"));
}

TEST(Exit, CancelKeepsTheProgramAndTheChanges)
{
    Fixture f("cancel");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    f.ctl.setGRIDEDITFLAG_ON();
    f.window.answers = {mr::Cancel};
    // The cancelled exit returns its own answer and never reaches the port that ends the program,
    // so exitCode keeps its -1 and the changes stay marked.
    EXPECT_EQ(f.ctl.ExitTIRVELOExecute(), kAnswerCancel);
    EXPECT_EQ(f.exitCode, -1);
    EXPECT_TRUE(f.ctl.projectModified());
    EXPECT_TRUE(f.window.saw("Сохранить текущий файл проекта?"));
}

TEST(Exit, FailedSaveDoesNotEndTheProgram)
{
    Fixture f("failsave");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    f.ctl.setGRIDEDITFLAG_ON();
    // A folder in place of the project file: the save cannot replace it.
    fs::remove(file);
    fs::create_directory(file);
    f.window.answers = {mr::Yes};
    // A failed save gives the same result as the user's Cancel, so the caller needs only one case
    // for an exit that did not happen.
    EXPECT_EQ(f.ctl.ExitTIRVELOExecute(), kAnswerCancel);
    EXPECT_EQ(f.exitCode, -1) << "the edits are not lost";
    EXPECT_TRUE(f.ctl.projectModified());
}

TEST(Exit, YesSavesThenEnds)
{
    Fixture f("yes");
    const std::string file = f.dir.copySample();
    ASSERT_TRUE(f.ctl.OpenTVLxOrTVLtProject(file, false));
    // Column 5, row 1. The flag is set separately on the next line, so that the exit asks about
    // the change.
    f.ctl.grid(1).confirmEdit(5, 1, "44");
    f.ctl.setGRIDEDITFLAG_ON();
    f.window.answers = {mr::Yes};
    EXPECT_EQ(f.ctl.ExitTIRVELOExecute(), 0);
    EXPECT_EQ(f.exitCode, 0);
    // The value is read back by another controller, which proves that the answer Yes wrote it to
    // the file before the program ended.
    Fixture g("yes2");
    ASSERT_TRUE(g.ctl.OpenTVLxOrTVLtProject(file, false));
    EXPECT_EQ(g.ctl.gridCells(1).cell(5, 1), "44");
}

}  // namespace
