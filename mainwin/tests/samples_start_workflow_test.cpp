// mainwin/tests/samples_start_workflow_test.cpp: the sample projects of the File menu and the CAD
// model named on the program's command line, walked through the real window on the offscreen
// platform.
#include "cadlink/tvl_cadselect.h"
#include "cadlink/tvl_cadlink_forms.h"
#include "drafting/tests/zorora_fake_host.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_documents.h"
#include "reports/notes_img_rtf_form.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_program.h"
#include "model/tvl_model.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/tvl_test_files.h"
#include <functional>
#include <fstream>
#include <set>

namespace {
using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// The folder has no trailing slash, so paths are built as kBin + "/EXT/...", whereas the
// workbench's programDir ends in one and takes "EXT/..." directly.
const std::string kBin = TVL_BIN_DIR;

/// Rows of a grid whose column `col` holds `text`.
int rowsWith(TMainWinController& c, int grid, int col, const std::string& text)
{
    int n = 0;
    // Row 0 is skipped and lastRow() is included. The comparison is of whole cell text, so "5"
    // does not count a row holding "50". This cell() takes column then row, the reverse of the
    // workbench's own cell(grid, row, column).
    for (int r = 1; r <= c.gridCells(grid).lastRow(); ++r)
        if (c.gridCells(grid).cell(col, r) == text) ++n;
    return n;
}

/// The workbench whose program folder has an "EXT" of its own: every entry of the built one plus
/// the files a test puts there.
struct SampleBench : Workbench {
    SampleBench()
    {
        const fs::path ext = fs::path(programDir) / "EXT";
        // remove takes away a link without touching its target, or an empty folder, but throws on
        // a folder with entries. The place has to be free before a real directory can be made
        // there.
        fs::remove(ext);
        fs::create_directory(ext);
        // Each top-level entry becomes one link, a subfolder such as SAMPLES included. Removing a
        // link leaves the built folder whole, but writing through one would change the shipped
        // file, so tests remove a link before putting their own version there.
        for (const auto& e : fs::directory_iterator(kBin + "/EXT"))
            fs::create_symlink(e.path(), ext / e.path().filename());
    }
    std::string ext(const std::string& name) const { return programDir + "EXT/" + name; }
    // The kind is set on the already open form, so a test calls this before triggering the command
    // that looks for a drawing.
    void setCad(cad::TsetOfCAD kind) { cadModule(*form)->area.cadSelect.ReInit_extCAD_viaCurrCADsystem(kind); }
    // Bare file names are collected, not paths or contents. Comparing a set taken before a command
    // with one taken after shows files added or removed, but not a file rewritten under the same
    // name.
    std::set<std::string> newProjects() const
    {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(project(""))) out.insert(e.path().filename().string());
        return out;
    }
};

// --- the menu ----------------------------------------------------------------------------------------
TEST(SampleProjects, TheTenSamplesLeadTheirMenuInTheirOrder)
{
    Workbench w;
    QMenu* menu = w.form->commands().menu(QStringLiteral("Файл/Примеры проектов"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    // Strictly greater, because the separator is read below at the index just past the samples.
    // With equal sizes that access would run off the list.
    ASSERT_GT(entries.size(), int(TTVLMainForm::kEtalonSamples.size()));
    for (std::size_t i = 0; i < TTVLMainForm::kEtalonSamples.size(); ++i) {
        const auto& s = TTVLMainForm::kEtalonSamples[i];
        EXPECT_EQ(entries[int(i)]->objectName(), QString::fromLatin1(s.command)) << i;
        EXPECT_EQ(entries[int(i)]->text(), QString::fromUtf8(s.caption)) << i;
    }
    EXPECT_TRUE(entries[int(TTVLMainForm::kEtalonSamples.size())]->isSeparator())
        << "the other shipped projects follow after a separator";
}

// --- opening a sample --------------------------------------------------------------------------------
TEST(SampleProjects, ReferenceSampleOpensAsANumberedCopyTwiceAndTheShippedFileStays)
{
    Workbench w;
    w.openSample();
    const std::string shipped = kBin + "/EXT/TIRVELO.ETA";
    ASSERT_TRUE(fs::exists(shipped)) << "the reference sample is shipped";
    // Read before the first open, so that the later comparisons would also catch a shipped file
    // altered by the opening itself.
    const std::string before = readFileBytes(shipped);
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    const std::string first = w.ctl().names().file();
    // The name "x" is a dummy that parent_path() drops again. Both sides are then folders in the
    // same form, with no trailing slash to make them differ.
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(w.project("x")).parent_path());
    // Only the extension changes, from .ETA to .TVLq; the bytes are compared separately.
    EXPECT_EQ(fs::path(first).extension(), ".TVLq");
    EXPECT_EQ(readFileBytes(first), before) << "the copy is the sample";
    EXPECT_GT(rowsWith(w.ctl(), 0, iSURF_ID, "11"), 0) << "the sample's surfaces are in the grid";
    EXPECT_FALSE(w.ctl().projectModified());

    // A second time (the window's guard against a double click ignores a repeat within a second,
    // so the command is run from its table).
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("LoadEtalonTVLx")));
    const std::string second = w.ctl().names().file();
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(fs::path(first).filename(), "TVL_ABC1.TVLq");
    EXPECT_EQ(fs::path(second).filename(), "TVL_ABC2.TVLq") << "the next number";
    EXPECT_EQ(readFileBytes(second), before);
    EXPECT_EQ(readFileBytes(shipped), before);
}

// The failure must come out as two messages, one naming the absent file and one naming the project
// folder, while the open project and the folder's listing stay as they were.
TEST(SampleProjects, MissingSampleSaysSoAndTheProjectStays)
{
    SampleBench w;
    const std::string open = w.ctl().names().file();
    const auto before = w.newProjects();
    // Only the link goes; the built folder keeps its file for the other tests.
    fs::remove(w.ext("TIRVELO.ETCONE"));  // this program folder lacks the conical bush
    w.window.shown.clear();
    ASSERT_TRUE(w.trigger("LoadEtalonCONETVLx"));
    EXPECT_TRUE(w.window.saw("Эталонный пример A'TIRVELO не найден:\r" + w.ext("TIRVELO.ETCONE")))
        << w.window.shown.size();
    EXPECT_TRUE(w.window.saw("Ошибка создания эталонного примера A'TIRVELO:\r" + w.project("")));
    EXPECT_EQ(w.ctl().names().file(), open);
    EXPECT_EQ(w.newProjects(), before) << "no copy is left behind";
}

// One row of the table below: whether a drawing lies beside the sample, and what must follow. A
// warning is expected only when a CAD kind is chosen and its drawing is absent; with no kind
// chosen, a drawing that is there is neither copied nor mentioned.
struct DrawingCase {
    const char* name;
    cad::TsetOfCAD cad;
    bool drawingShipped;
    bool drawingCopied;
    bool warned;
};

// Empty on purpose: it only carries the parameter, and each case builds its own bench in the test
// body.
class SampleDrawing : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(SampleDrawing, GoesWithTheCopyWhenACadKindIsChosen)
{
    const DrawingCase& c = GetParam();
    SampleBench w;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the command runs. The cases without a drawing rely on the built EXT having no TIRVELO.DWG,
    // since the bench links every entry it finds there.
    if (c.drawingShipped) std::ofstream(w.ext("TIRVELO.DWG"), std::ios::binary) << "AC1032 drawing of the bush";
    w.setCad(c.cad);
    w.window.shown.clear();
    ASSERT_TRUE(w.trigger("LoadEtalonCTVLx"));
    const std::string opened = w.ctl().names().file();
    ASSERT_EQ(fs::path(opened).parent_path(), fs::path(w.project("x")).parent_path()) << "the copy is open";
    // The drawing takes the copy's name, not the sample's: for TVL_ABC1.TVLq the test looks for
    // TVL_ABC1.DWG in the same folder.
    const std::string drawing = fs::path(opened).replace_extension(".DWG").string();
    EXPECT_EQ(fs::exists(drawing), c.drawingCopied);
    if (c.drawingCopied) {
        EXPECT_EQ(readFileBytes(drawing), "AC1032 drawing of the bush");
    }
    // Comparing with the flag checks both directions: the warning has to appear in the one case
    // and stay away in the other two.
    EXPECT_EQ(
        w.window.saw("CAD-файл, асоциированный с эталонным примером A'TIRVELO, не найден:\r" + w.ext("TIRVELO.DWG")),
        c.warned);
    // A missing drawing must not be reported as a missing sample, which has a message of its own.
    EXPECT_FALSE(w.window.saw("Эталонный пример A'TIRVELO не найден"));
}

const DrawingCase kDrawingCases[] = {
    {"dwg_kind_copies_the_drawing", cad::TsetOfCAD::AutoCAD, true, true, false},
    {"dwg_kind_without_drawing_warns_and_opens", cad::TsetOfCAD::AutoCAD, false, false, true},
    {"no_cad_kind_copies_nothing_and_says_nothing", cad::TsetOfCAD::emptyCAD, true, false, false},
};
// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, SampleDrawing, ::testing::ValuesIn(kDrawingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other shipped projects of the menu go through the same opener: a drawing beside one goes
// with its copy, and a folder in place of one is refused.
TEST(SampleProjects, ShippedProjectTakesItsDrawingAndAFolderInItsPlaceIsRefused)
{
    SampleBench w;
    const fs::path samples = fs::path(w.ext("SAMPLES"));
    // SAMPLES is a single link to the built folder. Without replacing it by a real directory, the
    // files made below would land among the shipped projects.
    fs::remove(samples);
    fs::create_directory(samples);
    copyFile(kBin + "/EXT/SAMPLES/bush_tube.TVLq", samples / "bush_tube.TVLq");
    std::ofstream((samples / "bush_tube.DWG").string(), std::ios::binary) << "AC1032 drawing of the tube";
    // The path exists but is a directory, so a check for mere existence would let it through; the
    // command has to refuse it as not found.
    fs::create_directory(samples / "flange.TVLq");
    w.setCad(cad::TsetOfCAD::AutoCAD);
    w.window.shown.clear();

    ASSERT_TRUE(w.trigger("LoadEtalon_bush_tube"));
    const std::string opened = w.ctl().names().file();
    ASSERT_EQ(fs::path(opened).parent_path(), fs::path(w.project("x")).parent_path()) << "the copy is open";
    EXPECT_EQ(readFileBytes(fs::path(opened).replace_extension(".DWG").string()), "AC1032 drawing of the tube");
    // The short fragment matches both the sample's and the drawing's "not found" message, so one
    // check rules out either.
    EXPECT_FALSE(w.window.saw("не найден")) << w.window.shown.size();

    // Taken after the first copy and its drawing were made, so they count as already present and
    // only the refused command can change the set.
    const auto before = w.newProjects();
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("LoadEtalon_flange")));
    EXPECT_TRUE(w.window.saw("Эталонный пример A'TIRVELO не найден:\r" + (samples / "flange.TVLq").string()));
    EXPECT_EQ(w.ctl().names().file(), opened) << "the open project stays";
    EXPECT_EQ(w.newProjects(), before) << "no copy is left behind";
}

TEST(SampleProjects, NotesPictureOfTheSampleStaysOnScreen)
{
    SampleBench w;
    // The reference sample with a picture in its notes.
    const std::string sample = w.ext("TIRVELO.ETA");
    // The link is replaced by a real copy because the picture is written into this file further
    // down; through the link it would end up in the shipped sample.
    fs::remove(sample);
    tvl::testing::copyFile(kBin + "/EXT/TIRVELO.ETA", sample);
    TCalcDocuments& docs = *calcDocumentsOf(*w.form);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    docs.notes().PastePicture(picture);
    docs.notes().Return_RTF_Notes_and_IMG_X_string(nullptr);
    // The picture goes into the sample file before the command runs, so the numbered copy carries
    // it and the notes have something to show on opening.
    ASSERT_TRUE(docs.notes().Save_PNG_IMG_X_string_to_INI(sample, "NOTES", "PNG"));
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    ASSERT_NE(w.ctl().names().file(), sample);
    auto* notes = docs.notesWindow();
    ASSERT_NE(notes, nullptr) << "the sample's notes come up";
    EXPECT_TRUE(notes->isVisible());
    // Visibility alone would also pass in the moment before a timed hide. An idle timer shows that
    // no hide is pending.
    EXPECT_FALSE(notes->Timer_ShowPNG()->isActive()) << "the notes stay until the user closes them";
}

TEST(SampleProjects, EditedFreshProjectIsSavedApartAndTheSampleOpens)
{
    Workbench w;
    const std::string fresh = w.ctl().names().file();
    // The fresh project already has a file name though nothing is on disk, which is why saving it
    // has to ask for a name.
    ASSERT_FALSE(fs::exists(fresh)) << "a fresh project lives in memory only";
    w.type(0, 1, iSURF_ID, QStringLiteral("77"));
    const std::string mine = w.project("mine.TVLq");
    int asked = 0;
    w.form->fileDialogs().setSaveDialog([&](const QString&, const QString&) {
        ++asked;
        return QString::fromStdString(mine);
    });
    // Yes answers the question whether to save the edited project; the save dialog set above then
    // supplies the path.
    w.window.answers = {mr::Yes};
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    EXPECT_EQ(asked, 1) << "the fresh project's save asks its name";
    ASSERT_TRUE(fs::exists(mine));
    EXPECT_NE(readFileBytes(mine).find("77"), std::string::npos);
    const std::string opened = w.ctl().names().file();
    EXPECT_NE(opened, fresh);
    EXPECT_NE(opened, mine);
    EXPECT_EQ(readFileBytes(opened), readFileBytes(kBin + "/EXT/TIRVELO.ETA")) << "the sample, not the fresh project";
    // The typed "77" must be in mine.TVLq and gone from the grid, which shows that the edit went
    // to the saved file and was not carried into the sample.
    EXPECT_EQ(rowsWith(w.ctl(), 0, iSURF_ID, "77"), 0);
}

TEST(SampleProjects, CancelledSaveQuestionLeavesTheCopyUnopened)
{
    SampleBench w;
    w.openSample();
    const std::string open = w.ctl().names().file();
    // Listed after the first sample is open, so the difference computed at the end holds only what
    // the cancelled command added.
    const auto before = w.newProjects();
    // The edit is what raises the save question; an unmodified project would give Cancel nothing
    // to answer.
    w.type(0, 1, iSURF_ROUGH, QStringLiteral("3.2"));
    ASSERT_TRUE(w.ctl().projectModified());
    w.window.answers = {mr::Cancel};
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    EXPECT_TRUE(w.window.saw("Сохранить текущий файл проекта?"));
    EXPECT_EQ(w.ctl().names().file(), open);
    EXPECT_TRUE(w.ctl().projectModified()) << "the edit is still there";
    EXPECT_EQ(w.cell(0, 1, iSURF_ROUGH), QStringLiteral("3.2"));
    std::set<std::string> added;
    for (const std::string& f : w.newProjects())
        if (!before.count(f)) added.insert(f);
    // The sample is copied before the question is asked, so Cancel stops the opening but not the
    // copying. Comparing the whole set also proves that no second file appeared.
    EXPECT_EQ(added, std::set<std::string>{"TVL_ABC1.TVLq"}) << "the copy stays in the new-projects folder";
}

// --- a CAD model named on the command line ------------------------------------------------------------
TEST(StartWithCadModel, TheModelIsImportedIntoTheStartProjectOnce)
{
    ScratchDir dir("start_tavrik");
    // A part contour as the CAD side exports it: the outline of a sample's surface table.
    const std::string ctr = dir.file("export.CTR");
    {
        // The inner block ends this workbench before the program is started again in the same
        // process. The contour is copied out to the scratch folder first, because it must outlast
        // the workbench's own work folder.
        Workbench w;
        w.openSample();
        ASSERT_TRUE(w.trigger("M_SURF_Abris"));
        fs::copy_file(w.work() + "TIRVELO.LTR", ctr);
    }
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "new");
    ScopedEnv env;
    // The settings, data and temporary folders are redirected before the run, so the started
    // program neither reads nor changes those of the user running the tests.
    env.set("HOME", (dir / "home").string());
    env.set("XDG_CONFIG_HOME", (dir / "home/.config").string());
    env.set("XDG_DATA_HOME", (dir / "home/.local/share").string());
    env.set("TMPDIR", (dir / "new").string());
    qtApp();
    RecordingWindow window;
    // Any question the start asks without a queued answer gets No, so the run cannot stall on a
    // dialog.
    window.defaultAnswer = mr::No;
    TProgramOptions o;
    o.messageWindow = &window;
    o.startPorts.showMessage = [](const QString&, const QString&) {};
    o.iniProbe = [] { return true; };
    int surfaces = 0, rootAxis = 0;
    bool changed = false;
    o.onShown = [&](TTVLMainForm& form) {
        TMainWinController& c = form.controller();
        // The form is reachable only through this callback's argument, so the results are copied
        // into locals here and checked after the program has returned.
        surfaces = rowsWith(c, 0, iSURF_ID, "5");
        rootAxis = rowsWith(c, 0, iSURF_ID, "100");
        changed = c.projectModified();
        // The zero timer puts the exit off until the message loop runs, after this callback has
        // returned. Passing the form as context drops the call if the form is destroyed first.
        QTimer::singleShot(0, &form, [&form] { form.actExit()->trigger(); });
    };
    const int code =
        RunTirveloQ({QStringLiteral("/TAVRIK_IMPORT:") + QString::fromStdString(ctr)}, QStringLiteral(TVL_BIN_DIR), o);
    EXPECT_EQ(code, 0);
    // Exactly one row, not at least one: an import run twice would leave surface "5" in the grid
    // twice.
    EXPECT_EQ(surfaces, 1) << window.all();
    EXPECT_EQ(rootAxis, 1) << window.all();
    EXPECT_TRUE(changed) << "the imported model is an unsaved change of the project";
    EXPECT_NE(window.all().find("Сформированный при ТАВРИК-ИМПОРТЕ список контуров:"), std::string::npos)
        << window.all();
}

TEST(StartWithCadModel, AFileOfAnotherTypeEndsTheProgramBeforeAnyImport)
{
    ScratchDir dir("start_txt");
    const std::string ctr = dir.file("export.CTR");
    // The contour file exists but holds only a line break. It lets the test name an import target
    // that is present, while the run is expected to end on the other argument.
    std::ofstream(ctr) << "\n";
    const std::string txt = dir.file("notes.TXT");
    std::ofstream(txt) << "not a project\n";
    fs::create_directories(dir / "home");
    ScopedEnv env;
    env.set("HOME", (dir / "home").string());
    env.set("XDG_CONFIG_HOME", (dir / "home/.config").string());
    env.set("XDG_DATA_HOME", (dir / "home/.local/share").string());
    env.set("TMPDIR", dir.dir());
    qtApp();
    RecordingWindow window;
    TProgramOptions o;
    o.messageWindow = &window;
    o.startPorts.showMessage = [](const QString&, const QString&) {};
    o.iniProbe = [] { return true; };
    bool shown = false;
    o.onShown = [&](TTVLMainForm&) { shown = true; };
    // The unknown file and the import switch are passed together, to show that the bad project
    // stops the start before the import gets its turn. The exit code is still 0, so the message is
    // what tells this end from a normal one.
    const int code =
        RunTirveloQ({QString::fromStdString(txt), QStringLiteral("/TAVRIK_IMPORT:") + QString::fromStdString(ctr)},
                    QStringLiteral(TVL_BIN_DIR), o);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(shown) << "the program ends without its message loop";
    EXPECT_NE(window.all().find("Ошибка открытия проекта. Неизвестный тип файла:\r" + txt), std::string::npos)
        << window.all();
    EXPECT_EQ(window.all().find("ТАВРИК-ИМПОРТ"), std::string::npos) << window.all();
}

// --- the preview of a recent project -------------------------------------------------------------------
TEST(RecentProjects, PreviewLeavesWithTheMenuOrWithItsTimer)
{
    Workbench w;
    const std::string project = w.openSample();
    // A project whose drafting board holds a drawing: the open one with a board of three pairs.
    TCadModule& cad = *cadModule(*w.form);
    // The three pairs form a chain: an axis of length 80 at 50, a side from its start at {10, 50}
    // to {10, 30}, and a line from there to {90, 30} parallel to the axis.
    tvl::test::addPair(cad.zororaModel, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    tvl::test::addPair(cad.zororaModel, 2, {10, 50}, {10, 30}, "2");
    tvl::test::addPair(cad.zororaModel, 3, {10, 30}, {90, 30}, "3");
    const std::string file = w.project("with_board.TVLq");
    std::string text = readFileBytes(project);
    // The leading line break ties the match to the start of a line, so the same letters inside
    // another value are not taken for the key.
    const auto at = text.find("\nZORORA=");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 8 characters long, line break and equals sign included, so at + 8 is
    // the first position of the value and the board's text becomes its beginning.
    text.insert(at + 8, cad.zororaModel.SaveSemanticToStr());
    std::ofstream(file, std::ios::binary) << text;
    QMenu* recent = w.form->findChild<QMenu*>(QStringLiteral("menu:Файл/Последние проекты"));
    ASSERT_NE(recent, nullptr);
    // The first recent entry is reused: its text is the path the preview reads, so renaming it is
    // enough to point the menu at the new file.
    QAction* entry = w.form->recentActions()[0];
    entry->setText(QString::fromStdString(file));
    entry->setVisible(true);
    auto* preview = w.form->findChild<QLabel*>(QStringLiteral("PreviewLoadPreviosFiles"));
    ASSERT_NE(preview, nullptr);

    emit recent->hovered(entry);
    ASSERT_TRUE(preview->isVisible()) << "the project's drafting board is drawn beside the menu";
    EXPECT_TRUE(cad.PreviewStatusBarTimer->isActive());
    emit recent->aboutToHide();
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(cad.PreviewStatusBarTimer->isActive()) << "a closed preview leaves nothing to hide";

    // The mouse may leave the menu without hovering anything else: the timer takes the picture away.
    cad.PreviewStatusBarTimer->setInterval(0);
    // With the interval at 0 the timer is due at once but fires only when events are processed.
    // The picture is therefore still visible on the next line and goes away inside the loop.
    emit recent->hovered(entry);
    ASSERT_TRUE(preview->isVisible());
    // Ten seconds is only the upper bound for a failing run; the loop ends as soon as the picture
    // is hidden.
    QDeadlineTimer deadline(10000);
    while (preview->isVisible() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(preview->isVisible());
}

// --- the CAD side changed the project while the user was away ------------------------------------------
void setModifiedLater(const std::string& file, int seconds)
{
    // setFileTime needs an open file. The new time is counted from the file's own stamp, so it
    // differs even on a file system with coarse times, and the contents stay the same.
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(f).lastModified().addSecs(seconds), QFileDevice::FileModificationTime));
}

/// The user leaves the program for the CAD system and comes back.
void leaveAndComeBack(const std::function<void()>& whileAway)
{
    // The signal is emitted by hand; the application's real state does not change, so only code
    // listening to the signal sees the switch. The callback runs between the two signals, as
    // changes made by another program would.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    whileAway();
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
}

TEST(Activation, DeclinedReloadSkipsTheUpdateOfferUntilTheNextReturnAndACancelledLoaderKeepsIt)
{
    Workbench w;
    const std::string project = w.openSample();
    // The update is found by name: it lies beside the project with the same stem and the extension
    // .expCAD.
    const std::string expCAD = fs::path(project).replace_extension(".expCAD").string();
    const std::string update = "((\"NOP\" . 20 )(\"NR\" . 100 )(\"KR\" . 4 )(\"NOM\" . \"D29.5\" ))\r\n";
    const QString techBefore = w.cell(2, 1, 1);
    const std::string reload = "CAD-система изменила файла проекта.\rЗагрузить обновленный файл с диска?";
    const std::string offer = "Модуль интеграции CAD-системы сформировал файл обновления проекта.";

    // The CAD side rewrote the project and left an update: the reload is declined.
    w.window.shown.clear();
    // The single answer is for the reload question, which comes first on return. Declining it must
    // also hold back the update offer until the next return.
    w.window.answers = {mr::No};
    leaveAndComeBack([&] {
        setModifiedLater(project, 5);
        std::ofstream(expCAD, std::ios::binary) << update;
    });
    EXPECT_TRUE(w.window.saw(reload)) << w.window.shown.size();
    EXPECT_FALSE(w.window.saw(offer)) << "no update offer in that return";
    EXPECT_EQ(w.ctl().names().file(), project);

    // Next return: no second reload question, the update is offered; its loader is cancelled.
    w.window.shown.clear();
    w.window.answers = {mr::Yes};
    // Armed before the return, because the loader opens while the activation signal is being
    // handled and the test gets no chance to close it in between.
    rejectNextDialog<cad::Tload_expCAD_file>();
    leaveAndComeBack([] {});
    // The file has not changed since the refusal, so the same time stamp must not raise the
    // question twice.
    EXPECT_FALSE(w.window.saw(reload));
    EXPECT_TRUE(w.window.saw(offer));
    EXPECT_EQ(w.cell(2, 1, 1), techBefore);
    EXPECT_FALSE(w.ctl().projectModified()) << "a cancelled loader changes nothing";
    // The cancelled loader leaves the update file in place, and that is what makes the third
    // return offer it again.
    EXPECT_TRUE(fs::exists(expCAD));

    // And the return after that offers it again.
    w.window.shown.clear();
    // No declines the offer itself, so the loader does not open and needs no prepared rejection
    // this time.
    w.window.answers = {mr::No};
    leaveAndComeBack([] {});
    EXPECT_TRUE(w.window.saw(offer));
    EXPECT_FALSE(w.window.saw(reload));
}

TEST(Activation, ProjectNotOnDiskIsLeftAloneEvenWithAnUpdateBesideIt)
{
    Workbench w;
    const std::string fresh = w.ctl().names().file();
    ASSERT_FALSE(fs::exists(fresh));
    // The update is placed exactly where a saved project would have it, so the silence below comes
    // from the project file being absent and not from a misplaced update.
    const std::string expCAD = w.ctl().names().rootName() + ".expCAD";
    w.window.shown.clear();
    leaveAndComeBack(
        [&] { std::ofstream(expCAD, std::ios::binary) << "((\"NOP\" . 20 )(\"NR\" . 100 )(\"KR\" . 4 ))\r\n"; });
    // front() is evaluated only when the check fails, that is, when there is at least one message
    // to print.
    EXPECT_TRUE(w.window.shown.empty()) << w.window.shown.front();
    EXPECT_EQ(w.ctl().names().file(), fresh);
}

}  // namespace
