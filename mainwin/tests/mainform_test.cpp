// mainwin/tests/mainform_test.cpp: the main window on the offscreen platform: the sample project
// opened into the grids and saved again, the about box, and the whole program started and closed.
#include "mainwin/tests/workbench.h"
#include "exchange/tvl_core_input.h"
#include "mainwin/tvl_calc_adapters.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_program.h"
#include "services/tnvx_debug.h"
#include "services/tnvx_debug_green_panel.h"
#include "model/tvl_grid_itemmodel.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QMenu>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <exception>
#include <filesystem>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// exitCode stays -1 until the form calls its exit callback, so a test can tell a window that did
// not exit from one that exited with 0.
struct Window : FormOnScratch<> {
    int exitCode = -1;
    explicit Window(const std::string& name) : FormOnScratch(name)
    {
        form.setExitProgram([this](int c) { exitCode = c; });
    }
};

// The naming of a run's dimensions finds the technology row of each of the core's rows through an
// index of the table: it gives the row the search row by row gives, for tables with commented and
// empty rows anywhere (the first, the last, runs of them), empty tables and tables of every row.
TEST(TechnologyRowIndex, GivesTheRowOfTheSearchRowByRow)
{
    // The seed is fixed, so the same rows are marked in every run and a failure can be repeated.
    std::mt19937 random(59);
    // The sizes sit around the table's limits: no rows at all, kTableRows - 1 as the last row the
    // fill loop can reach, and kTableRows + 5 for a maxRow that claims more rows than the table
    // can hold.
    for (const int rows : {0, 1, 2, 3, 17, 200, kTableRows - 1, kTableRows + 5})
        for (const int markedPercent : {0, 10, 50, 90, 100}) {
            TTKR_TTR table;
            // The limit comes before the cast, because a count of 65536 would otherwise wrap to 0
            // in the 16-bit field.
            table.maxRow = std::uint16_t(std::min(rows, 65535));
            for (int r = 1; r < kTableRows && r <= rows; ++r) {
                // One draw decides both whether the row is marked and how. At 50 percent, 13 gives
                // "*", 12 gives kEmptyRowMark, and 73 leaves a live row named by its number.
                const int p = int(random() % 100);
                table.at(0, r) = p < markedPercent ? (p % 2 ? "*" : kEmptyRowMark) : "L" + std::to_string(r);
            }
            // The index is built after the table is filled, and the table is not changed while the
            // two ways are compared.
            const TTechnologyRowIndex index(table);
            // The range starts at 0 and runs three past the rows, for example 0 to 5 for a table
            // of 2, so both ways must also agree on core rows that have no row in the table.
            for (int coreRow = 0; coreRow <= std::min(rows, kTableRows) + 3; ++coreRow)
                ASSERT_EQ(index.gridLine(coreRow), GetAbsoluteGridLineViaDimsolvDataSet(table, coreRow, false))
                    << rows << " rows, " << markedPercent << " % marked, the core's row " << coreRow;
        }
}

TEST(MainForm, HasTheEightPagesAndTheGridHeaders)
{
    Window w("pages");
    ASSERT_EQ(w.form.pageControl()->count(), kMainPageCount);
    EXPECT_EQ(w.form.pageControl()->tabText(0), "Поверхности");
    EXPECT_EQ(w.form.pageControl()->tabText(7), "Dariz AZO");
    // This is the column the round-trip test below edits, there with the value 12.5.
    EXPECT_EQ(w.form.gridModel(1)->headerData(5, Qt::Horizontal).toString(), "Номинальное значение");
    EXPECT_EQ(w.form.gridModel(3)->columnCount(), 30);
    EXPECT_TRUE(w.form.gridView(2)->isColumnHidden(6)) << "the old direction column is never shown";
    // Hiding is done in the view. The column still counts among the model's 30, so the numbers of
    // the columns after it do not shift.
    EXPECT_TRUE(w.form.gridView(3)->isColumnHidden(27));
    EXPECT_TRUE(w.form.messageArea()->isReadOnly());
}

/// A port through which a module reaches a module made after it: set by the later module's
/// install, or the feature behind it is silently dead.
struct LaterModulePort {
    const char* name;
    // A plain function pointer, so an entry must be a lambda without captures and has to find what
    // it needs in the modules it is given.
    bool (*isSet)(const TMainFormModules& m);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LaterModulePort. Without it a failed case would print the bytes of the struct instead of the
// port's name.
void PrintTo(const LaterModulePort& p, std::ostream* os) { *os << p.name; }

// Each entry becomes a test case of its own. Its name goes into the test's name, so it must be
// unique and made of letters, digits or underscores. The check compares with the window's own
// module, which is stricter than asking for a pointer that is not null.
const LaterModulePort kLaterModulePorts[] = {
    {"CalcReachesItsDocuments", [](const TMainFormModules& m) { return m.calc->documents() == m.docs; }},
};

class ModuleWiring : public ::testing::TestWithParam<LaterModulePort> {};

TEST_P(ModuleWiring, APortOfAModuleMadeLaterIsSetOnceTheWindowIsBuilt)
{
    Window w("wiring");
    const TMainFormModules& m = w.form.modules();
    // The modules are asserted first because isSet goes through m.calc, and because a null port
    // compared with a null module would otherwise count as wired.
    ASSERT_TRUE(m.edit && m.calc && m.docs && m.cad && m.board);
    EXPECT_TRUE(GetParam().isSet(m));
}

INSTANTIATE_TEST_SUITE_P(MainForm, ModuleWiring, ::testing::ValuesIn(kLaterModulePorts),
                         [](const ::testing::TestParamInfo<LaterModulePort>& i) { return std::string(i.param.name); });

TEST(MainForm, OpensTheSampleFillsTheGridsAndSavesARoundTrip)
{
    Window w("sample");
    const std::string file = w.dir.copySample();
    // The open action asks for its file name through this callback, so no real dialog has to be
    // answered.
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    w.form.show();
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    EXPECT_TRUE(w.form.windowTitle().endsWith(QString::fromStdString(file)));
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTKR);
    TGridItemModel* surf = w.form.gridModel(0);
    // The item model leaves the header out: the sample has 6 rows here and 7 in the controller's
    // grid, so row 4 here is row 5 there.
    ASSERT_EQ(surf->rowCount(), 6);
    EXPECT_EQ(surf->data(surf->index(4, iSURF_TYPE)).toString(), "ВАЛ");
    TGridItemModel* tkr = w.form.gridModel(1);
    const int tkrRows = w.form.controller().model().aTKR().maxRow;
    EXPECT_GE(tkrRows, 5);
    EXPECT_EQ(tkr->rowCount(), tkrRows);
    EXPECT_GT(w.form.gridModel(2)->rowCount(), 0);

    // An edit through the item model marks the project as modified by itself; no flag is set by
    // hand here.
    ASSERT_TRUE(tkr->setData(tkr->index(0, 5), QStringLiteral("12.5")));
    EXPECT_TRUE(w.form.controller().projectModified());
    w.form.actSave()->trigger();
    EXPECT_FALSE(w.form.controller().projectModified());
    EXPECT_EQ(w.form.recentActions()[0]->text(), QString::fromStdString(file));
    EXPECT_TRUE(w.form.recentActions()[0]->isVisible());

    // The second window has a controller of its own, so what it shows can come only from the saved
    // file. It opens the project without being shown first.
    Window again("sample2");
    again.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    again.form.actOpen()->trigger();
    TGridItemModel* tkr2 = again.form.gridModel(1);
    ASSERT_EQ(tkr2->rowCount(), tkrRows);
    // The first window still holds the edited grid, which serves as the expected content cell by
    // cell.
    for (int r = 0; r < tkrRows; ++r)
        for (int c = 0; c < tkr->columnCount(); ++c)
            EXPECT_EQ(tkr2->data(tkr2->index(r, c)).toString(), tkr->data(tkr->index(r, c)).toString())
                << r << "," << c;
    // The loop would also pass if both windows had lost the edit, so the new value is checked by
    // itself.
    EXPECT_EQ(tkr2->data(tkr2->index(0, 5)).toString(), "12.5");
}

TEST(MainForm, ClosingAskedAndCancelledKeepsTheWindow)
{
    Window w("close");
    w.form.show();
    ASSERT_TRUE(w.form.FormShow({}));
    // The flag makes the project count as changed without touching a cell, which is enough for the
    // close to ask.
    w.form.controller().setGRIDEDITFLAG_ON();
    w.window.answers = {mr::Cancel};
    EXPECT_FALSE(w.form.close());
    EXPECT_TRUE(w.form.isVisible());
    EXPECT_EQ(w.exitCode, -1);
    // No new answer is given for the second close: with the flag off it goes through and hands 0
    // to the exit callback.
    w.form.controller().setGRIDEDITFLAG_OFF();
    EXPECT_TRUE(w.form.close());
    EXPECT_EQ(w.exitCode, 0);
}

TEST(AboutBox, HiddenPanelFollowsTheTypedLetter)
{
    // Qt needs an application object before any widget is made, and this test builds the box
    // without a Window.
    qtApp();
    Tfrm_abouttirvelo about(QStringLiteral("1.0"));
    about.show();
    EXPECT_EQ(about.windowTitle(), "О проекте «A'TIRVELO-Норлит ВХ»");
    EXPECT_TRUE(about.MVersion()->isReadOnly());
    // The field is read-only, so the letters do not edit its text, but their key events still
    // arrive: f shows the panel and another letter hides it.
    QTest::keyClicks(about.MVersion(), QStringLiteral("f"));
    EXPECT_TRUE(about.hiddenPanel()->isVisible());
    QTest::keyClicks(about.MVersion(), QStringLiteral("g"));
    EXPECT_FALSE(about.hiddenPanel()->isVisible());
    // The key code is 0, so the letter can be recognised by its text alone. sendEvent delivers at
    // once and does not take ownership, so the event may live on the stack.
    QKeyEvent cyrillic(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ф"));
    QApplication::sendEvent(about.MVersion(), &cyrillic);
    EXPECT_TRUE(about.hiddenPanel()->isVisible());
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutBox, ShowsTheCoreInformationRun)
{
    Window w("about");
    ASSERT_TRUE(w.form.FormShow({}));
    // The core lies in the built program folder.
    w.form.controller().calc().systemDir = std::string(TVL_BIN_DIR) + "/";
    // Filled by the handler while the box is open. If the box never appears it stays empty and the
    // last check fails.
    QString text;
    // The box shows only after the core has run: the answer waits for the box itself.
    answerNextDialog<Tfrm_abouttirvelo>(
        [&](Tfrm_abouttirvelo* a) {
            text = a->MVersion()->toPlainText();
            a->close();
        },
        60000);
    w.form.AboutExecute();
    EXPECT_FALSE(text.trimmed().isEmpty());
}

/// The program body on a copy of the sample, with a home of its own and the program's messages
/// recorded; `run` starts it and returns its exit code.
struct ProgramOnSample {
    explicit ProgramOnSample(const char* name) : dir(name)
    {
        fs::create_directories(dir.path / "home");
        // The home variables are set before qtApp() and before the program body runs, so paths
        // looked up through them point into the scratch folder and not into the user's home.
        env.set("HOME", (dir.path / "home").string());
        env.set("XDG_CONFIG_HOME", (dir.path / "home/.config").string());
        env.set("XDG_DATA_HOME", (dir.path / "home/.local/share").string());
        file = dir.copySample();
        qtApp();
        // The options keep a pointer to a member and a callback that captures this, so the struct
        // must not be copied or moved once it is built.
        o.messageWindow = &window;
        o.startPorts.showMessage = [this](const QString& c, const QString& t) {
            startMessages.push_back((c + "|" + t).toStdString());
        };
    }
    // The options are passed as they stand at the call, so a test sets onShown before it calls
    // run.
    int run() { return RunTirveloQ({QString::fromStdString(file)}, QStringLiteral(TVL_BIN_DIR), o); }

    // Declared first and so destroyed last: the folder outlives the environment and the recorders
    // that are set up around it.
    Scratch dir;
    ScopedEnv env;
    std::string file;
    RecordingMessageWindow window;
    std::vector<std::string> startMessages;
    TProgramOptions o;
};

TEST(Program, StartsWithTheSampleAndQuitsCleanly)
{
    ProgramOnSample p("program");
    // Starts at a count no grid can have, so the test also fails when onShown is never called.
    int surfRows = -1;
    p.o.onShown = [&](TTVLMainForm& form) {
        surfRows = form.gridModel(0)->rowCount();
        // The exit waits for the next turn of the event loop, so the form is not closed from
        // inside its own onShown callback. With the form as context the timer is dropped if the
        // form goes first.
        QTimer::singleShot(0, &form, [&form] { form.actExit()->trigger(); });
    };
    EXPECT_EQ(p.run(), 0);
    EXPECT_EQ(surfRows, 6);
    // Any message recorded during a plain start and exit fails the test with its own text.
    for (const auto& m : p.window.shown) ADD_FAILURE() << m;
}

TEST(Program, TheExceptionPanelSavesTheOpenProjectBesideItsReport)
{
    ProgramOnSample p("program_panel");
    // Taken before the run, to be compared once while the program is up and again after it has
    // ended.
    const std::terminate_handler before = std::get_terminate();
    bool panel = false, handles = false;
    std::string autosave;
    p.o.onShown = [&](TTVLMainForm& form) {
        panel = frm_DEBUG_GREEN_PANEL() != nullptr && debugState().Debug_Form == frm_DEBUG_GREEN_PANEL();
        handles = std::get_terminate() != before;
        // The user saves the report of an exception: the open project is saved beside it.
        autosave = form.controller().workFiles().workDir() + "AUTOSAVE." + fs::path(p.file).filename().string();
        // A file left from before would satisfy the check below, so it is removed; for
        // shaft_1251.TVLq the name is AUTOSAVE.shaft_1251.TVLq.
        fs::remove(autosave);
        // The guard lets a missing panel end as a failed expectation and not as a crash inside the
        // callback.
        if (panel) frm_DEBUG_GREEN_PANEL()->saveTo(QString::fromStdString((p.dir.path / "report.txt").string()));
        QTimer::singleShot(0, &form, [&form] { form.actExit()->trigger(); });
    };
    EXPECT_EQ(p.run(), 0);
    EXPECT_TRUE(panel) << "the program makes the exception panel";
    EXPECT_TRUE(handles) << "the panel handles the unhandled exceptions while the program runs";
    EXPECT_TRUE(fs::exists(p.dir.path / "report.txt"));
    ASSERT_TRUE(fs::exists(autosave)) << autosave;
    // Finding project content shows that the autosave is more than an empty file.
    EXPECT_NE(readFileBytes(autosave).find("surfsPARAM"), std::string::npos);
    // Once the program body has ended nothing reaches its window any more.
    EXPECT_FALSE(debugState()._SAVE_PROJECT_AS_AUTOSAVE_);
    EXPECT_EQ(std::get_terminate(), before);
}

}  // namespace

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST(Splash, TitleCarriesTheVersionAndTheCadPictureFollowsTheImportSwitch)
{
    qtApp();
    Tfrm_Zastavka plain(QStringLiteral("1.0.0 ωQ"), false);
    EXPECT_EQ(plain.titleText(), "«A'TIRVELO-Норлит ВХ» 1.0.0 ωQ");
    EXPECT_FALSE(plain.tavrikPictureVisible());
    // Both splash windows get the same text, so the switch is the only thing that can change the
    // picture.
    Tfrm_Zastavka import(QStringLiteral("1.0.0 ωQ"), true);
    EXPECT_TRUE(import.tavrikPictureVisible());
}

TEST(MainForm, InvalidGridIndexIsReportedAndThePageStays)
{
    Window w("badindex");
    // A valid grid comes first, so that staying on page 2 cannot be mistaken for a page that was
    // never changed.
    w.form.ShowGridTable(2);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), 2);
    w.form.ShowGridTable(5);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), 2);
    EXPECT_TRUE(w.window.saw("Internal Error of select grid!\rВнутренняя ошибка системы : 5"));
}

TEST(MainForm, SaveAsAddsTheExtensionAndAsksBeforeOverwriting)
{
    Window w("saveas");
    ASSERT_TRUE(w.form.FormShow({}));
    // The name carries no extension, and the callback returns it unchanged both times. The second
    // save must therefore look for copy.TVLq, not copy, to notice the existing file.
    const std::string target = w.dir.project("copy");
    w.form.fileDialogs().setSaveDialog([&](const QString&, const QString&) { return QString::fromStdString(target); });
    w.form.actSaveAs()->trigger();
    EXPECT_TRUE(std::filesystem::exists(target + ".TVLq"));
    EXPECT_EQ(w.form.controller().names().file(), target + ".TVLq");
    const auto written = std::filesystem::last_write_time(target + ".TVLq");
    w.window.answers = {mr::No};
    // A second click within a second would be taken for a double trigger: run it by name.
    w.form.commands().trigger(QStringLiteral("SaveAsTVLx"));
    EXPECT_TRUE(w.window.saw("Проект с таким именем существует. Перезаписать?\r"));
    // An unchanged write time shows that the answer No left the file alone.
    EXPECT_EQ(std::filesystem::last_write_time(target + ".TVLq"), written);
}

}  // namespace

TEST(MainFormCommands, TableBuildsMenusAndTriggersByName)
{
    Window w("commands");
    tvl::TCommandTable& t = w.form.commands();
    for (const char* n : {"NewTVLx", "OpenTVLx", "SaveTVLx", "SaveAsTVLx", "ExitTIRVELO", "ShowAboutTIRVELO"})
        EXPECT_NE(t.action(QString::fromLatin1(n)), nullptr) << n;
    EXPECT_FALSE(t.trigger(QStringLiteral("NoSuchCommand")));
    int runs = 0;
    bool allowed = false;
    // The last two fields are the condition that enables the command and the path of the menu that
    // holds it. Both lambdas capture locals by reference, so the test can change the condition and
    // count the runs.
    t.add({QStringLiteral("Probe"), QStringLiteral("Проба"), [&runs] { ++runs; }, [&allowed] { return allowed; },
           QStringLiteral("Сервис/Проба")});
    EXPECT_FALSE(t.action(QStringLiteral("Probe"))->isEnabled());
    // Running by name obeys the same condition as the menu: a disabled command reports false and
    // does not run.
    EXPECT_FALSE(t.trigger(QStringLiteral("Probe")));
    allowed = true;
    // The action stores its enabled state, so a changed condition reaches it when updateEnabled
    // asks again.
    t.updateEnabled();
    EXPECT_TRUE(t.action(QStringLiteral("Probe"))->isEnabled());
    EXPECT_TRUE(t.trigger(QStringLiteral("Probe")));
    // One run for two triggers: the refused one did not call the command.
    EXPECT_EQ(runs, 1);
    ASSERT_NE(t.menu(QStringLiteral("Сервис/Проба")), nullptr);
    EXPECT_TRUE(t.menu(QStringLiteral("Сервис/Проба"))->actions().contains(t.action(QStringLiteral("Probe"))));
    // A second command of the same name is refused; the first stays.
    EXPECT_EQ(t.add({QStringLiteral("Probe"), QStringLiteral("x"), [] {}}), nullptr);
}
