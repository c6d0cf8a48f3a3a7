// mainwin/tests/workflow_lostwork_test.cpp: the user's work is never lost or damaged without a word,
// walked through the real main window: the stage plan kept with the project, damaged files refused
// with the open project and the backup untouched, rows beyond a table's limit said and not saved
// over unasked, changes made by another writer or another window not overwritten silently, links
// planted beside a project not followed, the file's permissions kept, and a long load that shows
// how far it is.
#include "mainwin/tests/workbench.h"
#include "testsupport/tvl_grid_typing.h"
#include "mainwin/tvl_cad_area.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "exchange/tvl_planet.h"
#include "model/tvl_grid_itemmodel.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_test_files.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// The sample project every test starts from. The tests only read it; whatever they open, damage or
// save over is a copy in a scratch folder.
const std::string kSample = std::string(TVL_SOURCE_DIR) + "/mainwin/tests/data/shaft_1251.TVLq";

/// The main window on a scratch program folder, with a start project shown.
struct Window : FormOnScratch<RecordingMessageWindow> {
    explicit Window(const std::string& name) : FormOnScratch(name)
    {
        // The handler reads `saveAs` when the dialog is called, not now, so a test can set the
        // name at any time after construction. It holds `this`, so a Window must stay where it was
        // built.
        form.fileDialogs().setSaveDialog(
            [this](const QString&, const QString&) { return QString::fromStdString(saveAs); });
        form.fileDialogs().setOpenDialog([](const QString&, bool) { return QString(); });
        // A constructor cannot use the ASSERT_ macros, which return from the enclosing function,
        // so a failed start is recorded here and the test runs on.
        EXPECT_TRUE(form.FormShow({}));
        form.show();
    }
    TMainWinController& ctl() { return form.controller(); }
    /// Opens a file through the Open command, as chosen in the open dialog.
    void open(const std::string& file)
    {
        // The handler keeps its own copy of the name and stays installed after the call. `run`
        // only checks that the command was triggered; whether the file was really opened is for
        // the test to check by `names().file()`.
        form.fileDialogs().setOpenDialog([file](const QString&, bool) { return QString::fromStdString(file); });
        run("OpenTVLx");
    }
    /// Runs a command of the window by its name (a menu click; the clicks' debounce is the edit
    /// module's own matter, tested there).
    void run(const char* command) { EXPECT_TRUE(form.commands().trigger(QString::fromLatin1(command))) << command; }
    /// A copy of the sample in the projects folder, with `extra` appended.
    std::string sample(const std::string& name, const std::string& extra = {})
    {
        // `extra` is added as raw bytes behind the last byte of the sample, so it has to be
        // complete sections of its own, such as the text from `planSection`.
        const std::string f = dir.project(name);
        writeFileBytes(f, readFileBytes(kSample) + extra);
        return f;
    }
    QString cell(int g, int row, int col) const
    {
        // Rows are counted from 1, as in the tables, while the item model counts from 0; columns
        // pass unchanged. So cell(g, 1, 5) reads index(0, 5). An empty cell gives an empty string.
        TGridItemModel* m = form.gridModel(g);
        return m->data(m->index(row - 1, col)).toString();
    }
    /// Types `text` into a cell through the view's editor and confirms it with Enter.
    void type(int g, int row, int col, const QString& text)
    {
        // The page has to be in front before its view is typed into. The table constants serve as
        // page indexes too, so both numberings must agree.
        form.pageControl()->setCurrentIndex(g);
        typeIntoCell(*form.gridView(g), row - 1, col, text);
    }
    bool saw(const std::string& part) const { return window.saw(part); }
    std::string all() const
    {
        std::string out;
        for (const auto& s : window.shown) out += s + "\n";
        return out;
    }
    std::string saveAs;
};

/// The stage plan section of `rows` surfaces, as the program writes it.
std::string planSection(int rows)
{
    // Records are filled from index 1. Global_PLN_Size has to match the number filled:
    // planSection(6) gives surfaces 1 to 6, each with 14 in its first stage and 12 with 0.5 in its
    // second. The first plan test looks for these as "14" in column 2 and "0.50" in column 5.
    TPlanTable plan;
    for (int r = 1; r <= rows; ++r) {
        TplnRec& rec = plan.arrPLN[std::size_t(r)];
        rec.NPov0 = rec.NPov = r;
        rec.arrET[1] = {r, 14, kPlanZminNotGiven};
        rec.arrET[2] = {r, 12, 0.5f};
        rec.ITdet = 9;
    }
    plan.Global_PLN_Size = rows;
    return plan._writeTABLE_PLN(kSectionPLN);
}

int planRowsInFile(const std::string& file)
{
    // Reads the section back with the plan table's own reader, without a window. A non-zero result
    // of the reader is returned in place of the row count, so a failed comparison shows it.
    TPlanTable plan;
    const int r = plan._readTABLE_PLN(readFileLines(file), kSectionPLN);
    return r == 0 ? plan.Global_PLN_Size : r;
}

// The mask covers the set-id and sticky bits as well as read, write and execute, so a change in
// those would fail a comparison too.
fs::perms modeOf(const std::string& f) { return fs::status(f).permissions() & fs::perms::mask; }

// --- the stage plan ----------------------------------------------------------------------------------
TEST(LostWork, StagePlanOfTheProjectOpensOnItsPageAndSurvivesSave)
{
    Window w("plan_open");
    const std::string f = w.sample("planned.TVLq", planSection(6));
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(w.cell(indTablePLN, r, 1), QString::number(r)) << "plan row " << r;
        EXPECT_EQ(w.cell(indTablePLN, r, 2), QStringLiteral("14"));
        EXPECT_EQ(w.cell(indTablePLN, r, 5), QStringLiteral("0.50"));
    }
    // Marks the project as edited without typing into a cell, so the plan in the saved file can
    // only be what the load brought in.
    w.ctl().setGRIDEDITFLAG_ON();
    w.run("SaveTVLx");
    EXPECT_EQ(planRowsInFile(f), 6) << "the save keeps the plan section";
    // A second save with no edit in between: the section must not depend on the grid having been
    // touched or freshly loaded.
    w.run("SaveTVLx");
    EXPECT_EQ(planRowsInFile(f), 6);
}

TEST(LostWork, PlanRowTypedIntoTheGridSurvivesSaveCloseAndReopen)
{
    // Declared outside the inner block so that it outlives the first window, whose own scratch
    // folder ends with it.
    ScratchDir kept("lostwork_plan_kept");
    std::string saved;
    {
        Window w("plan_typed");
        // The start project has no name the test chose, so the save goes through the save dialog,
        // which answers with this path.
        w.saveAs = saved = w.dir.project("typed.TVLq");
        w.type(indTablePLN, 1, 1, QStringLiteral("3"));
        w.type(indTablePLN, 1, 2, QStringLiteral("14"));
        w.type(indTablePLN, 1, 4, QStringLiteral("11"));
        w.type(indTablePLN, 1, 28, QStringLiteral("8"));
        w.type(indTablePLN, 1, 29, QStringLiteral("3"));
        ASSERT_TRUE(w.ctl().projectModified());
        w.run("SaveTVLx");
        ASSERT_TRUE(fs::exists(saved)) << w.all();
        w.run("NewTVLx");
        EXPECT_EQ(w.cell(indTablePLN, 1, 1), QString()) << "a new project has no plan";
        // the file goes on living after its window (and its scratch folder) is gone
        fs::copy_file(saved, kept.file("typed.TVLq"));
        saved = kept.file("typed.TVLq");
    }
    // A fresh window has nothing of the typed row in memory, so the values checked below can come
    // only from the file.
    Window again("plan_typed_reopen");
    again.open(saved);
    EXPECT_EQ(again.ctl().names().file(), saved) << again.all();
    EXPECT_EQ(again.cell(indTablePLN, 1, 1), QStringLiteral("3")) << again.all();
    EXPECT_EQ(again.cell(indTablePLN, 1, 2), QStringLiteral("14"));
    EXPECT_EQ(again.cell(indTablePLN, 1, 4), QStringLiteral("11"));
    EXPECT_EQ(again.cell(indTablePLN, 1, 28), QStringLiteral("8"));
    EXPECT_EQ(again.cell(indTablePLN, 1, 29), QStringLiteral("3"));
}

TEST(LostWork, APlanLongerThanThePlanTableIsNotSavedEmpty)
{
    Window w("plan_long");
    const std::string f = w.sample("long.TVLq", planSection(3));
    w.open(f);
    const std::string before = readFileBytes(f);
    TStringGridModel& g = w.ctl().gridCells(indTablePLN);
    // The row count includes the heading row 0. With the limit of 200, this makes 202 rows: the
    // heading and data rows 1 to 201, one more than the plan table takes.
    g.setRowCount(maxTABLEPLN + 2);
    // `setCell` takes the column first and the row second, the reverse of `cell` and `type` above.
    // Writing to the grid model directly passes by the cell editor, so the edit flag is set by
    // hand below.
    for (int r = 1; r <= maxTABLEPLN + 1; ++r) g.setCell(1, r, std::to_string(r));
    w.ctl().setGRIDEDITFLAG_ON();
    w.run("SaveTVLx");
    EXPECT_TRUE(w.saw("содержит больше 200 строк")) << w.all();
    EXPECT_TRUE(readFileBytes(f) == before) << "the file keeps its plan";
    // A refused save must leave the project marked as modified, or the window could later be
    // closed without asking about the rows.
    EXPECT_TRUE(w.ctl().projectModified());
}

// --- damaged files -----------------------------------------------------------------------------------
struct DamagedCase {
    const char* name;
    // Called twice in a test, once to write the file and once to compare it afterwards, so it must
    // return the same bytes each time.
    std::string (*content)();
    const char* said;  ///< part of the message the user must see
};

std::string randomBytes()
{
    // The fixed seed and a generator made anew on each call give the same 4096 bytes every time,
    // which the comparison at the end of the test relies on.
    std::mt19937 gen(31);
    std::string s(4096, '\0');
    for (char& c : s) c = char(gen() & 0xFF);
    return s;
}
std::string emptyFile() { return {}; }
std::string cutInsideTechnology()
{
    const std::string full = readFileBytes(kSample);
    // The search for the row starts at the section heading, so the same text in an earlier table
    // cannot match. The cut keeps the 7 matched characters and 5 more, which ends the file in the
    // middle of row 4.
    const auto p = full.find("4=10, 1", full.find("[dimsPARAM.T]"));
    return full.substr(0, p + 12);
}
// Well-formed text with a section and keys, so it is neither binary nor cut short; only the lack
// of project sections can be the reason for refusing it.
std::string foreignIni() { return "[Desktop Entry]\r\nName=notes\r\nExec=true\r\n"; }
std::string binaryPicture()
{
    static const char kPngStart[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // Taking 1 off drops only the closing zero of the literal.
    return std::string(kPngStart, sizeof kPngStart - 1) + randomBytes();
}

// The names become the endings of the test names, so they must be unique and made of letters,
// digits or underscores. Two cases share a message: a file with a picture's heading is reported as
// binary just like pure noise.
const DamagedCase kDamaged[] = {
    {"RandomBytes", randomBytes, "двоичные данные"},
    {"EmptyFile", emptyFile, "файл пуст"},
    {"CutInsideTheTechnologyTable", cutInsideTechnology, "обрывается"},
    {"NoTableSections", foreignIni, "нет разделов проекта"},
    {"BinaryFile", binaryPicture, "двоичные данные"},
};

class DamagedProject : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedProject, IsRefusedWithItsReasonAndNothingIsLost)
{
    const DamagedCase& c = GetParam();
    Window w(std::string("damaged_") + c.name);
    const std::string good = w.sample("good.TVLq");
    w.open(good);
    ASSERT_EQ(w.ctl().names().file(), good);
    // An unsaved edit is made before the damaged file is opened, so the test can tell the open
    // project being kept from its being loaded again from disk.
    w.type(indTableTKR, 1, 5, QStringLiteral("33"));
    ASSERT_TRUE(w.ctl().projectModified());

    const std::string bad = w.dir.project("bad.TVLq");
    writeFileBytes(bad, c.content());
    const std::string bak = w.dir.project("bad.TVLq.BAK");
    // A successful open replaces the .BAK beside the project with a copy of the file. Doing so
    // before the file is checked would destroy the last good version with the damaged one.
    writeFileBytes(bak, "the good backup");
    // Drops the messages from opening the good project, so that the checks below see only what the
    // damaged file caused.
    w.window.shown.clear();
    w.open(bad);

    EXPECT_TRUE(w.saw(c.said)) << w.all();
    EXPECT_TRUE(w.saw("bad.TVLq")) << "the message names the file\n" << w.all();
    EXPECT_TRUE(w.saw("Ошибка чтения файла проекта")) << w.all();
    // The question about saving must come after the file has been found readable; asked earlier,
    // it would trouble the user over an open that never happens.
    EXPECT_FALSE(w.saw("Сохранить текущий файл проекта?")) << "nothing is opened, so nothing is asked";
    EXPECT_EQ(w.ctl().names().file(), good) << "the open project stays";
    EXPECT_EQ(w.cell(indTableTKR, 1, 5), QStringLiteral("33")) << "with its unsaved edit";
    EXPECT_TRUE(w.ctl().projectModified());
    EXPECT_EQ(readFileBytes(bak), "the good backup");
    EXPECT_EQ(readFileBytes(bad), c.content()) << "the damaged file is left as it is";
}

INSTANTIATE_TEST_SUITE_P(LostWork, DamagedProject, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LostWork, MissingAndReadOnlyFilesGetMessagesOfTheirOwn)
{
    Window w("missing");
    w.open(w.dir.project("gone.TVLq"));
    EXPECT_TRUE(w.saw("Файл проекта не найден")) << w.all();
    EXPECT_FALSE(w.saw("защищен по записи")) << w.all();
    w.window.shown.clear();
    // Here the folder is missing as well as the file, and the message must name the folder. Each
    // case also checks that the write-protection message stays away.
    w.open((w.dir.path / "no_such_folder" / "gone.TVLq").string());
    EXPECT_TRUE(w.saw("Каталог проекта не найден")) << w.all();
    EXPECT_FALSE(w.saw("защищен по записи")) << w.all();
    // Root may write to a file whatever its permissions say, so the read-only case would not arise
    // there and is left out.
    if (::geteuid() != 0) {
        const std::string ro = w.sample("readonly.TVLq");
        // Replaces the whole mode, leaving only the owner's right to read: the file can be loaded
        // but not written.
        fs::permissions(ro, fs::perms::owner_read);
        w.window.shown.clear();
        w.open(ro);
        EXPECT_TRUE(w.saw("защищен по записи")) << w.all();
        EXPECT_FALSE(w.saw("не найден")) << w.all();
    }
}

// --- rows beyond a table's limit ---------------------------------------------------------------------
TEST(LostWork, RowsBeyondTheLimitAreSaidAndNotSavedOverUnasked)
{
    Window w("too_many_rows");
    std::string text = readFileBytes(kSample);
    const auto at = text.find("[dimsPARAM.T]");
    // Everything from the section heading to the end of the sample is dropped, and the technology
    // table is written anew with 1700 rows as the last section.
    text = text.substr(0, at) + "[dimsPARAM.T]\r\n";
    for (int r = 1; r <= 1700; ++r) text += std::to_string(r) + "=10, , , , 1, 5, , , , 12, 0.3, , , , , , \r\n";
    const std::string f = w.dir.project("big.TVLq");
    writeFileBytes(f, text);
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    EXPECT_TRUE(w.saw("лишние строки не загружены")) << "the model's warning reaches the window\n" << w.all();
    EXPECT_TRUE(w.saw("dimsPARAM.T")) << w.all();
    // 1600 of the 1700 rows are loaded, so saving the grid as it stands would drop the last 100
    // from the file.
    EXPECT_EQ(w.ctl().gridCells(indTableTTR).lastRow(), 1600);

    w.ctl().setGRIDEDITFLAG_ON();
    w.window.shown.clear();
    // The answer for the question the save must ask. With No the file has to stay byte for byte
    // the same and the project modified; the same save with Yes then writes it.
    w.window.answers = {mr::No};
    w.run("SaveTVLx");
    EXPECT_TRUE(w.saw("не все строки таблиц были загружены")) << w.all();
    EXPECT_TRUE(readFileBytes(f) == text) << "declined: the file keeps its 1,700 rows";
    EXPECT_TRUE(w.ctl().projectModified());

    w.window.shown.clear();
    w.window.answers = {mr::Yes};
    w.run("SaveTVLx");
    EXPECT_FALSE(readFileBytes(f) == text) << "saved with the user's consent\n" << w.all();
    EXPECT_FALSE(w.ctl().projectModified());
}

// --- other writers and other windows -----------------------------------------------------------------
TEST(LostWork, AChangeMadeOnDiskSinceLoadingIsNotOverwrittenUnasked)
{
    Window w("changed_on_disk");
    const std::string f = w.sample("shared.TVLq");
    w.open(f);
    w.type(indTableTKR, 1, 5, QStringLiteral("33"));
    // Another program writes the file while the window stays active.
    std::string other = readFileBytes(f);
    const auto p = other.find("1=1, 3, 30,");
    ASSERT_NE(p, std::string::npos);
    // The new text has the same 11 characters in length as the old, so the file keeps its size and
    // a comparison of sizes alone would miss the change.
    other.replace(p, 11, "1=1, 3, 44,");
    writeFileBytes(f, other);

    w.window.shown.clear();
    w.window.answers = {mr::No};
    w.run("SaveTVLx");
    EXPECT_TRUE(w.saw("изменен на диске после загрузки")) << w.all();
    EXPECT_EQ(readFileBytes(f), other) << "declined: the other writer's change stays";
    EXPECT_TRUE(w.ctl().projectModified());

    // Its own saves are no change: the next save asks nothing.
    w.window.answers = {mr::Yes};
    w.run("SaveTVLx");
    w.window.shown.clear();
    // A new edit gives the next save something to write. The file now differs from the one first
    // loaded, but only by this window's own save, which must have renewed what the check compares
    // with.
    w.type(indTableTKR, 1, 5, QStringLiteral("34"));
    w.run("SaveTVLx");
    EXPECT_FALSE(w.saw("изменен на диске")) << w.all();
}

TEST(LostWork, ASecondWindowIsToldTheProjectIsOpenAndHearsTheRightCause)
{
    Window a("second_a");
    const std::string f = a.sample("both.TVLq");
    a.open(f);
    const std::string lock = projectLockFileName(f);
    ASSERT_TRUE(fs::exists(lock)) << "the open project has its lock file beside it";

    Window b("second_b");
    b.window.shown.clear();
    b.window.answers = {mr::Yes};
    b.open(f);
    EXPECT_TRUE(b.saw("Проект уже открыт в другом окне программы")) << b.all();
    ASSERT_EQ(b.ctl().names().file(), f);
    // The lock file holds one line for each window. Both windows live in this one process, so an
    // entry has to stand for a window and not merely for a process.
    EXPECT_EQ(readFileLines(lock).size(), 2u) << "both windows are in the lock file";

    TCadArea& activation = cadModule(b.form)->area;
    // The order matters: the second window goes inactive, the first saves, then the second becomes
    // active and finds the file changed. The cause it names must be the other window, not the CAD
    // system.
    activation.ApplicationPropertiesDeactivate();
    a.type(indTableTKR, 1, 5, QStringLiteral("35"));
    a.window.shown.clear();
    a.run("SaveTVLx");
    EXPECT_FALSE(a.saw("изменен на диске")) << a.all();
    b.window.shown.clear();
    b.window.answers = {mr::No};
    activation.ApplicationPropertiesActivate(true);
    EXPECT_TRUE(b.saw("Проект открыт также в другом окне программы")) << b.all();
    EXPECT_FALSE(b.saw("CAD-система изменила")) << "the CAD side did not change it\n" << b.all();

    // The first window leaves the project: the second is alone with it.
    a.run("NewTVLx");
    // Leaving a project removes only the window's own line. The file itself goes when the last
    // window leaves, so the count runs from 2 to 1 to no file.
    EXPECT_EQ(readFileLines(lock).size(), 1u);
    b.run("NewTVLx");
    EXPECT_FALSE(fs::exists(lock)) << "no window has the project open";
}

TEST(LostWork, SavingAsAProjectAnotherWindowHoldsOpenNamesThatWindow)
{
    Window a("saveas_held_a");
    const std::string held = a.sample("held.TVLq");
    a.open(held);
    const std::string before = readFileBytes(held);

    Window b("saveas_held_b");
    b.open(b.sample("mine.TVLq"));
    // The target exists and is held open by the first window, so the stronger warning must take
    // the place of the usual overwrite question. Once that window has left, the same command asks
    // the usual one.
    b.saveAs = held;
    b.window.shown.clear();
    b.window.answers = {mr::No};
    b.run("SaveAsTVLx");
    EXPECT_TRUE(b.saw("открыт в другом окне программы")) << b.all();
    EXPECT_EQ(readFileBytes(held), before) << "declined: the other window's file stays";

    // Alone with its file, the plain question is asked.
    a.run("NewTVLx");
    b.window.shown.clear();
    b.window.answers = {mr::No};
    b.run("SaveAsTVLx");
    EXPECT_TRUE(b.saw("Проект с таким именем существует. Перезаписать?")) << b.all();
    EXPECT_FALSE(b.saw("открыт в другом окне программы")) << b.all();
}

TEST(LostWork, AChangeByTheCadSideIsStillCalledSo)
{
    Window w("cad_change");
    const std::string f = w.sample("cad.TVLq");
    w.open(f);
    TCadArea& activation = cadModule(w.form)->area;
    // The same steps as with two windows, but here only one has the project open, so a change made
    // while it was inactive is put down to the CAD system.
    activation.ApplicationPropertiesDeactivate();
    writeFileBytes(f, readFileBytes(f) + "\r\n[CADNOTE]\r\nk=v\r\n");
    w.window.answers = {mr::No};
    activation.ApplicationPropertiesActivate(true);
    EXPECT_TRUE(w.saw("CAD-система изменила файла проекта.")) << w.all();
}

// --- safe forms ----------------------------------------------------------------------------------------
TEST(LostWork, OpeningDoesNotWriteThroughALinkPlantedAsTheBackup)
{
    Window w("bak_link");
    const std::string f = w.sample("linked.TVLq");
    const std::string victim = (w.dir.path / "victim.txt").string();
    writeFileBytes(victim, "not yours");
    // The links must stand before the open, since opening is what writes these files. A plain
    // write to such a name would follow the link and replace the text of the victim.
    fs::create_symlink(victim, f + ".BAK");
    // The load protocol and the lock file beside the project are written there too.
    fs::create_symlink(victim, f + ".LOG");
    fs::create_symlink(victim, projectLockFileName(f));
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    EXPECT_EQ(readFileBytes(victim), "not yours");
    // The link itself must have given way to a regular file with the project's bytes; merely
    // skipping the backup would leave the victim whole but the user without a copy.
    EXPECT_FALSE(fs::is_symlink(f + ".BAK"));
    EXPECT_EQ(readFileBytes(f + ".BAK"), readFileBytes(f));
    EXPECT_FALSE(fs::is_symlink(projectLockFileName(f)));
}

TEST(LostWork, ANewProjectWritesNothingThroughAPlantedTemporaryName)
{
    Window w("new_link");
    ScratchDir temp("lostwork_temp");
    ScopedEnv env;
    env.set("TEMP", temp.path().string());
    // With no folder set for new projects, they are made in the temporary folder, which the line
    // above points at the scratch one.
    w.ctl().folders().setNewProjectsDir({});
    // The names a new project is given in the temporary folder are foreseeable: links wait there.
    const std::string victim = (w.dir.path / "victim_new.TVLq").string();
    // The victim does not exist, so these links lead nowhere. An existence check follows links and
    // would call such names free, while a plain write through one would create the victim.
    for (const char* n : {"TVL_ABC1.TVLq", "TVL_ABC2.TVLq", "TVL_ABC3.TVLq"})
        fs::create_symlink(victim, temp.path() / n);
    w.run("NewTVLx");
    EXPECT_FALSE(fs::exists(victim)) << "nothing written through the link";
    EXPECT_EQ(w.ctl().gridCells(indTableSURF).lastRow(), 1) << "the new project is there";
    // Only the planted links may remain in the folder; any regular file there would be a leftover
    // copy.
    for (const auto& e : fs::directory_iterator(temp.path()))
        EXPECT_TRUE(fs::is_symlink(e.path())) << "no copy of the template left behind: " << e.path();
}

TEST(LostWork, ASampleProjectIsNotCopiedThroughAPlantedTemporaryName)
{
    Window w("sample_link");
    tvl::testing::copyFile(kSample, w.dir.path / "EXT" / "TIRVELO.ETA");
    ScratchDir temp("lostwork_sample_temp");
    ScopedEnv env;
    env.set("TEMP", temp.path().string());
    w.ctl().folders().setNewProjectsDir({});
    // Runs before the links are planted. `create_symlink` throws if a name is taken, so this
    // project must have left none of the four names below in the folder.
    w.run("NewTVLx");
    const std::string victim = (w.dir.path / "victim_sample.TVLq").string();
    for (const char* n : {"TVL_ABC1.TVLq", "TVL_ABC2.TVLq", "TVL_ABC3.TVLq", "TVL_ABC4.TVLq"})
        fs::create_symlink(victim, temp.path() / n);
    w.run("LoadEtalonTVLx");
    EXPECT_FALSE(fs::exists(victim)) << "nothing written through the link\n" << w.all();
}

TEST(LostWork, ASaveKeepsThePermissionsOfTheFile)
{
    // Under this mask a newly created file gets at most rw-r--r--. The two modes tried, rw-------
    // and rw-rw-r--, lie on either side of that, so a save that makes a new file without carrying
    // the mode over fails for both.
    const mode_t old = ::umask(022);
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read}) {
        Window w("perms");
        const std::string f = w.sample("private.TVLq");
        fs::permissions(f, mode);
        w.open(f);
        w.type(indTableTKR, 1, 5, QStringLiteral("36"));
        w.run("SaveTVLx");
        ASSERT_FALSE(w.ctl().projectModified()) << w.all();
        EXPECT_EQ(modeOf(f), mode);
        EXPECT_EQ(modeOf(w.ctl().workFiles().backupName()), mode) << "the previous version keeps them too";
    }
    ::umask(old);
}

// --- a long load shows where it is -------------------------------------------------------------------
TEST(LostWork, LoadingAProjectShowsItsStepsOnTheStatusLine)
{
    Window w("progress");
    const std::string f = w.sample("steps.TVLq");
    QStringList seen;
    // Connected before the open so that the first steps are caught too. Each message soon gives
    // way to the next, so they are collected as they change and searched together afterwards.
    QObject::connect(w.form.statusBar(), &QStatusBar::messageChanged, [&seen](const QString& m) { seen << m; });
    w.open(f);
    ASSERT_EQ(w.ctl().names().file(), f) << w.all();
    const QString joined = seen.join(QLatin1Char('\n'));
    for (const char* step : {"параметры проекта", "поверхности", "технология", "этапы обработки"})
        EXPECT_TRUE(joined.contains(QString::fromUtf8(step))) << step << "\n" << joined.toStdString();
    // The last step must be cleared when the load ends, or the window would seem to be still
    // loading.
    EXPECT_TRUE(w.form.statusBar()->currentMessage().isEmpty()) << "the status line is free again";
}

}  // namespace
