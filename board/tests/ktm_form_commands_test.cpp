// board/tests/ktm_form_commands_test.cpp: the board window's command table, offscreen on the real
// window: commands run by name and change the board, a pop-up menu entry works on the field its
// menu was opened on, and what is enabled follows the board shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

#include <set>
#include <string>
#include <vector>

#include "board/tests/ktm_window_fixture.h"
#include "board/tests/ktm_grids.h"
#include "board/tvl_dimedit.h"
#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_form_tables.h"
#include "board/tvl_ktm_makedims.h"
#include "services/tvl_commands.h"
#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_test_dialogs.h"

namespace {

using namespace tvl;

// Opens a board window per test around boards built from one shared sample model, then triggers
// commands by name and checks the board, the dialogs, the recorded messages and the enabled
// states. BoardCommands holds the window with the objects it is linked to. Its helpers load a
// board, pick a sketch and query an action, and most tests call load() before select(), since
// select() works on the sketch list of the board. The parameterised fixtures add tables of cases
// on top of it. AppFirst creates the Qt application from its constructor, so a fixture that has it
// as first member gets the application before its other members.
struct AppFirst {
    AppFirst() { tvl::testing::qtApp(); }
};

/// The board window as the program opens it, first without a board.
struct BoardCommands : ::testing::Test {
    // Must stay the first member: members are built in declaration order, and the window below
    // needs a running application.
    AppFirst app;
    static ktmtest::SampleModel& sample() { return ktmtest::sketchSample(); }
    TKtmRecordingMessages messages;
    ktmtest::Grids grids;
    ktmtest::Program program;
    /// The program's 3-D view as the window's 3-D command reaches it: the entries it was handed.
    struct View3D : TOpenSCADView {
        // Each call adds one pair, so a test can check how many times the view was asked as well
        // as what it got.
        std::vector<std::pair<int, std::string>> asked;
        void viewOperation(int i, const std::string& text) override { asked.emplace_back(i, text); }
    } view3D;
    // Declared last so that it is destroyed first, while the messages, grids, program and view it
    // was opened with still exist.
    std::unique_ptr<Ttvl_KTMplatoForm> w;

    void SetUp() override
    {
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks the window pointer.
        ASSERT_TRUE(sample().coreFinished);
        ASSERT_GT(sample().loaded, 0);
        TKtmWindowLinks links;
        // Default for the tests that do not care; BoardOpenScad overwrites it before loading its
        // board.
        program.options["CONTOUR_MAKE"] = "0";
        links.view3D = &view3D;
        w = ktmtest::openSketchWindow(messages, grids, links, program);
    }
    void TearDown() override
    {
        if (w) w->hide();
    }
    // An assertion failing in here returns from load() only, so the calling test goes on after the
    // failure is recorded.
    void load(TKTM_EDIT_MODE mode = TKTM_EDIT_MODE::ktm_Opers_ReadWrite)
    {
        ASSERT_TRUE(w->BuildBoard(sample().model.SurfAndCTRdef, sample().model.arrDimensionSet, mode));
        w->TvlKTM()->ShowKTMplatoForm(-1, false);
        QCoreApplication::processEvents();
    }
    // Clicks the real button of the list, so the window switches sketches through its own
    // handlers. The index must be valid: 0 is the drawing, and the -1 of operationWithDims() is
    // not accepted.
    void select(int i)
    {
        w->rgOpers().items().at(std::size_t(i))->click();
        QCoreApplication::processEvents();
    }
    /// The first operation sketch (beyond the drawing and the blank) with two dimensions.
    int operationWithDims() const
    {
        // Starts at 2 because entry 0 is the drawing and entry 1 the blank. Two dimensions are
        // required because the pop-up test presses the labels of two different ones.
        for (int i = 2; i < w->TvlKTM()->OperCount(); ++i)
            if (w->TvlKTM()->OperFramesList[std::size_t(i)]->TvlDimsDC.size() >= 2) return i;
        return -1;
    }
    bool enabled(const char* name) const
    {
        QAction* a = w->commands().action(QString::fromLatin1(name));
        // An unknown name is recorded as a failure, so a misspelt command cannot pass as a
        // disabled one.
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }
    // The result is used as a click position inside the scroll box, so label coordinates are taken
    // as relative to it. With left 10 and width 21 the x is 20, as the division drops the half.
    static QPoint centre(const TTvlLabel& l) { return QPoint(l.left + l.width / 2, l.top + l.height / 2); }
};

TEST_F(BoardCommands, ToolBarsAndMenusCarryTheCommandsOfTheTable)
{
    TCommandTable& t = w->commands();
    // The operation list's tool bar and its pop-up menu share the commands' actions.
    const QList<QAction*> opers{t.action("actAddEmptyOper"), t.action("actRemoveCurrentOper"),
                                t.action("actCopyCurrentOper"), t.action("actRenameCurrentOper")};
    // The lists hold pointers, so this compares identity and order: a separate action with the
    // same text, or an extra entry, would fail.
    EXPECT_EQ(w->rgOpers().tbOpersTools()->actions(), opers);
    EXPECT_EQ(w->actions().puOpersMenu->actions(), opers);
    // The button made for an action carries its own object name, different from the name of the
    // action it runs.
    EXPECT_EQ(w->rgOpers().tbOpersTools()->widgetForAction(opers[0])->objectName(), "sbAddOper");
    EXPECT_EQ(w->commands().toolBar(QStringLiteral("tbarSurfAndDims"))->actions(),
              (QList<QAction*>{t.action("actMakeNewDim"), t.action("actMakeNewDims"), t.action("actMakeNewSurf"),
                               t.action("actMakeXTO_COAT")}));
    EXPECT_EQ(w->commands()
                  .toolBar(QStringLiteral("tbarSurfAndDims"))
                  ->widgetForAction(t.action("actMakeNewSurf"))
                  ->objectName(),
              "sbMakeNewSurf");
    QStringList dimMenu, surfMenu;
    for (QAction* a : w->actions().puDimEditMenu->actions()) dimMenu << a->objectName();
    for (QAction* a : w->actions().puSurfEditMenu->actions()) surfMenu << a->objectName();
    EXPECT_EQ(dimMenu, (QStringList{"miRemoveSelectedDim", "miEditDim"}));
    EXPECT_EQ(surfMenu, (QStringList{"miAddMACHINING", "miRemoveMACHINING", "miEditSurf", "miSetSurfReal",
                                     "miRemoveRealSurf", "miAddNewDim"}));
    // The window's action members are the table's actions.
    EXPECT_EQ(w->actions().actKTMconfig, t.action("actKTMconfig"));
    EXPECT_EQ(w->actions().actKTMconfig->text(), "Конфигурация");
    QStringList right;
    for (QAction* a : w->commands().toolBar(QStringLiteral("tbarKTMright"))->actions()) right << a->objectName();
    EXPECT_EQ(right,
              (QStringList{"actKTMPrintRez", "actKTMMakeOfficeFile", "actScalePlus", "actScaleMinus",
                           "actShowHideSurfID", "actSetCurrentScaleToAll", "actOnOffDimsPanel", "actSwitchToMainApp",
                           "actGapBandHorizontal", "actGapBandVertical", "actQualitySign", "act3DOpenSCAD",
                           "actSetMETRIX", "actKTMconfig", "actKTMScaleToFrameClick", "actShowHideREDSurfID"}));
    // The action is still in the list checked above, because actions() also returns hidden ones.
    EXPECT_FALSE(w->actions().actKTMPrintRez->isVisible());
}

TEST_F(BoardCommands, CommandsRunByNameChangeTheBoard)
{
    load();
    // The flag is compared with its earlier value, so the test does not depend on how a fresh
    // board starts.
    const bool ids = w->TvlKTM()->AllOperFramesIDsVisible;
    EXPECT_TRUE(w->commands().trigger("actShowHideSurfID"));
    EXPECT_NE(w->TvlKTM()->AllOperFramesIDsVisible, ids);
    // An empty operation after the last one.
    const int n = w->rgOpers().count();
    select(n - 1);
    EXPECT_TRUE(w->commands().trigger("actAddEmptyOper"));
    // The radio list and the board keep separate counts, and both have to grow by one to stay in
    // step.
    EXPECT_EQ(w->rgOpers().count(), n + 1);
    EXPECT_EQ(w->TvlKTM()->OperCount(), n + 1);
    // A new surface is drawn on the drawing only.
    select(0);
    EXPECT_TRUE(w->commands().trigger("actMakeNewSurf"));
    EXPECT_TRUE(w->editor().state().BeginMakeSurfLine);
    // The line mode has to be over before the next part, whose last check expects the flag to be
    // down after a refused command.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    select(operationWithDims());
    // trigger() reports false for a disabled command, and the flag below shows that nothing was
    // started.
    EXPECT_FALSE(w->commands().trigger("actMakeNewSurf"));
    EXPECT_FALSE(w->editor().state().BeginMakeSurfLine);
}

// With "ask the parameters" ticked, the dimension made in the several-dimensions dialog goes
// through the dimension editor, and the sketch gets what the user typed there.
TEST_F(BoardCommands, NewDimensionsTakeTheParametersAskedForThem)
{
    load();
    const int op = operationWithDims();
    ASSERT_GE(op, 0);
    select(op);
    TOperFrame* o = w->activeOper();
    ASSERT_NE(o, nullptr);
    const std::size_t before = o->TvlDimsDC.size();
    bool edited = false;
    // The answer is registered before the command is triggered, because trigger() returns only
    // after the dialog has been dealt with.
    tvl::testing::answerNextDialog<Ttvl_KTMMakeDimsForm>([&](Ttvl_KTMMakeDimsForm* d) {
        d->ui().cbAskDimParams->setChecked(true);
        const auto& dirs = d->logic().SurfDirs;
        int nr = -1, kr = -1;
        // Finds the first pair i < j with equal directions; directions A, B, A give nr = 0 and kr
        // = 2. Setting kr ends both loops.
        for (int i = 0; i < int(dirs.size()) && kr < 0; ++i)
            for (int j = i + 1; j < int(dirs.size()) && kr < 0; ++j)
                if (dirs[std::size_t(i)] == dirs[std::size_t(j)]) nr = i, kr = j;
        if (kr < 0) {
            // The failure is recorded without leaving at once, so that the dialog is still
            // rejected; otherwise it would stay open and hold up trigger().
            ADD_FAILURE() << "no two surfaces of one direction";
            d->reject();
            return;
        }
        // The button ids of both groups are used as indices into SurfDirs, so nr and kr can be
        // passed on directly.
        d->ui().nrButtons->button(nr)->click();
        d->ui().krButtons->button(kr)->click();
        // Registered from inside the first handler and before the buttons below are clicked, since
        // the editor opens while this dialog is still up.
        tvl::testing::answerNextDialog<Ttvl_KTM_DimEditForm>([&](Ttvl_KTM_DimEditForm* e) {
            edited = true;
            e->ui().rgDimTypeButtons->button(0)->click();
            e->ui().edDimNom->setText(QStringLiteral("42"));
            e->ui().bbSetParams->click();
        });
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Проставить размер")) b->click();
        // Matched by the start of the caption; the ampersand is Qt's mark for the shortcut letter
        // and is part of text().
        for (auto* b : d->findChildren<QPushButton*>())
            if (b->text().startsWith(QStringLiteral("&Перенести на эскиз"))) b->click();
    });
    ASSERT_TRUE(w->commands().trigger("actMakeNewDims"));
    EXPECT_TRUE(edited) << "the dimension editor was not asked";
    // Exactly one more: the dimension must reach the sketch once, not once from each dialog.
    ASSERT_EQ(o->TvlDimsDC.size(), before + 1);
    EXPECT_EQ(o->TvlDimsDC.back()->sdimNOM, "42");
}

TEST_F(BoardCommands, PopupEntryWorksOnTheFieldItsMenuWasOpenedOn)
{
    load();
    const int op = operationWithDims();
    // Rules out both the -1 of a sample without such a sketch and the first two entries.
    ASSERT_GT(op, 1);
    select(op);
    TOperFrame& o = *w->activeOper();
    // Kept as plain pointers: after the removal they serve only for comparing addresses and must
    // not be dereferenced.
    TDimTvlDC* a = o.TvlDimsDC[0].get();
    TDimTvlDC* b = o.TvlDimsDC[1].get();
    // The clicks below aim at the labels, so both have to exist and be shown.
    ASSERT_TRUE(a->ID && a->ID->visible && b->ID && b->ID->visible);
    QTest::mouseClick(w->TVLScrollBox(), Qt::RightButton, {}, centre(*a->ID));
    ASSERT_TRUE(w->actions().puDimEditMenu->isVisible());
    w->actions().puDimEditMenu->hide();
    // Another field pressed since: the tool buttons would work on it, the menu's entry on the first.
    QTest::mouseClick(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*b->ID));
    // Proves that the active field really moved to b; without this, removing a would not show that
    // the menu remembers its own field.
    ASSERT_EQ(w->editor().state().activeLabel, b->ID.get());
    const std::size_t before = o.TvlDimsDC.size();
    EXPECT_TRUE(w->commands().trigger("miRemoveSelectedDim"));
    ASSERT_EQ(o.TvlDimsDC.size(), before - 1);
    // The smaller count alone would also fit the removal of b, so the remaining dimensions are
    // searched for both addresses.
    bool aLeft = false, bLeft = false;
    for (auto& d : o.TvlDimsDC) {
        aLeft = aLeft || d.get() == a;
        bLeft = bLeft || d.get() == b;
    }
    EXPECT_FALSE(aLeft);
    EXPECT_TRUE(bLeft);
}

TEST_F(BoardCommands, RemovingTheBoardDisablesWhatNeedsASketch)
{
    load();
    select(operationWithDims());
    // Checked as enabled first, so the disabled state after DestroyBoard() is a real change.
    EXPECT_TRUE(enabled("actAddMACHINING"));
    EXPECT_TRUE(enabled("miRemoveMACHINING"));
    w->DestroyBoard();
    EXPECT_FALSE(enabled("actAddMACHINING"));
    EXPECT_FALSE(enabled("miRemoveMACHINING"));
    EXPECT_FALSE(w->commands().trigger("actAddMACHINING"));
}

// --- what is enabled, board by board -----------------------------------------------------------

enum class Shown { noBoard, drawing, operation, stageOperation };

// One row of the table: which board to show and what it switches off. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct EnablementCase {
    const char* name;
    Shown shown;
    std::set<std::string> disabled;  ///< of the watched commands; every other one is enabled
};

// A name listed as disabled in a case should also be here, as the enabled state is compared only
// for these entries.
const char* const kWatched[] = {
    "actAddMACHINING", "miAddMACHINING", "actRemoveMACHINING",  "miRemoveMACHINING", "actMakeNewSurf",
    "actQualitySign",  "actMakeNewDim",  "miAddNewDim",         "actMakeNewDims",    "actRemoveDim",
    "actEditDim",      "miEditDim",      "miRemoveSelectedDim", "actEditSurf",       "actGapBandHorizontal",
    "actAddEmptyOper", "actKTMconfig",
};

// Has to stay above kEnablement, which reads it while being initialised; within one source file
// such objects are initialised in order of definition.
const std::set<std::string> kMachining = {"actAddMACHINING", "miAddMACHINING", "actRemoveMACHINING",
                                          "miRemoveMACHINING"};

// Union of two sets. The left one is taken by value, so adding to it leaves kMachining unchanged,
// and names present in both are kept once.
std::set<std::string> operator+(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// The machining commands are enabled only on operation sketches and actQualitySign only on the
// drawing. Stage mode also switches off the dimension commands, which leaves 8 of the 17 watched
// names enabled.
const EnablementCase kEnablement[] = {
    {"NoBoard", Shown::noBoard, kMachining + std::set<std::string>{"actQualitySign"}},
    {"Drawing", Shown::drawing, kMachining},
    {"OperationSketch", Shown::operation, {"actMakeNewSurf", "actQualitySign"}},
    {"StageBoardOperation",
     Shown::stageOperation,
     {"actMakeNewSurf", "actQualitySign", "actMakeNewDim", "miAddNewDim", "actMakeNewDims", "actRemoveDim",
      "actEditDim", "miEditDim", "miRemoveSelectedDim"}},
};

// BoardCommands already derives from Test, so only the parameter interface is added here.
struct BoardEnablement : BoardCommands, ::testing::WithParamInterface<EnablementCase> {};

TEST_P(BoardEnablement, FollowsTheBoardShown)
{
    const EnablementCase& c = GetParam();
    if (c.shown == Shown::drawing || c.shown == Shown::operation) load();
    if (c.shown == Shown::stageOperation) load(TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW);
    if (c.shown == Shown::drawing) select(0);
    // The last entry is an operation sketch, whatever the number of operations in the sample.
    if (c.shown == Shown::operation || c.shown == Shown::stageOperation) select(w->TvlKTM()->OperCount() - 1);
    for (const char* name : kWatched) {
        SCOPED_TRACE(name);
        // count() gives 0 or 1 for a set, so a name missing from the disabled set is expected to
        // be enabled.
        EXPECT_EQ(enabled(name), !c.disabled.count(name));
    }
    // A disabled command does not run when triggered by name.
    for (const std::string& name : c.disabled) EXPECT_FALSE(w->commands().trigger(QString::fromStdString(name)));
}

INSTANTIATE_TEST_SUITE_P(Board, BoardEnablement, ::testing::ValuesIn(kEnablement),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the 3D view by the last calculation's mode ------------------------------------------------

struct OpenScadCase {
    const char* name;
    int lastCalcMode;
    const char* contourMake;
    bool offered;
};

// Only mode 5 depends on CONTOUR_MAKE: modes 0 and 4 are refused even with "1", and mode 2 is
// offered even with "0".
const OpenScadCase kOpenScad[] = {
    {"Mode0", 0, "1", false},           {"Mode2", 2, "0", true},
    {"Mode4", 4, "1", false},           {"Mode5ContoursMade", 5, "1", true},
    {"Mode5NoContours", 5, "0", false},
};

struct BoardOpenScad : BoardCommands, ::testing::WithParamInterface<OpenScadCase> {};

TEST_P(BoardOpenScad, OfferedForTheModesThatHaveIt)
{
    const OpenScadCase& c = GetParam();
    // The mode and the option are set before load(), so that they are in place when the board is
    // built and shown.
    w->boardSettings().lastCalcMode = c.lastCalcMode;
    program.options["CONTOUR_MAKE"] = c.contourMake;
    load();
    EXPECT_EQ(enabled("act3DOpenSCAD"), c.offered);
    // The enablement is the same once the window has been shown again with the board.
    w->hide();
    w->TvlKTM()->ReSizeKTMOnShow = true;
    w->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(enabled("act3DOpenSCAD"), c.offered);
}

INSTANTIATE_TEST_SUITE_P(Board, BoardOpenScad, ::testing::ValuesIn(kOpenScad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardCommands, ThreeDCommandHandsTheChosenEntryToTheView)
{
    // Mode 2 offers the view although SetUp left CONTOUR_MAKE at "0".
    w->boardSettings().lastCalcMode = 2;
    load();
    // Entry 2, chosen below, exists only if the list has at least three entries.
    ASSERT_GT(w->rgOpers().count(), 2);
    select(2);
    ASSERT_TRUE(w->commands().trigger(QStringLiteral("act3DOpenSCAD")));
    ASSERT_EQ(view3D.asked.size(), 1u);
    EXPECT_EQ(view3D.asked[0].first, 2);
    EXPECT_EQ(view3D.asked[0].second, w->rgOpers().item(2));
}

TEST_F(BoardCommands, MainWindowCommandsReachTheMainWindow)
{
    load();
    ASSERT_TRUE(w->commands().trigger(QStringLiteral("actSwitchToMainApp")));
    EXPECT_EQ(program.switchedToMain, 1);
    // The metric button takes the board's metrics (tag 2000) through the tables' import.
    ASSERT_TRUE(w->commands().trigger(QStringLiteral("actSetMETRIX")));
    // Comparing the whole vector also shows that the import ran once and that switching to the
    // main window did not start it.
    EXPECT_EQ(program.metrixTags, std::vector<int>{2000});
}

TEST_F(BoardCommands, WithoutAViewTheThreeDCommandIsNotOffered)
{
    TKtmWindowLinks links;
    auto bare = ktmtest::openSketchWindow(messages, grids, links, program);
    // Mode 2 would offer the command if a view were linked, so the absent view is the only reason
    // left for it to be disabled.
    bare->boardSettings().lastCalcMode = 2;
    ASSERT_TRUE(bare->BuildBoard(sample().model.SurfAndCTRdef, sample().model.arrDimensionSet,
                                 TKTM_EDIT_MODE::ktm_Opers_ReadWrite));
    bare->TvlKTM()->ShowKTMplatoForm(-1, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bare->commands().action(QStringLiteral("act3DOpenSCAD"))->isEnabled());
    bare->hide();
}

}  // namespace

namespace {

// A surface of the sketch that lost its label goes into no row of the surface table: silently
// when it has no surface number either, with the "NULL Surf ID" box when it has one.
TEST_F(BoardCommands, SurfaceWithoutItsLabelIsLeftOutOfTheSurfaceTable)
{
    load();
    TOperFrame* o = w->activeOper();
    ASSERT_NE(o, nullptr);
    ASSERT_GE(o->TvlSurfsDC.size(), 2u);
    // Counts over everything recorded so far, so the results of the two exports below add up.
    auto count = [this] {
        int n = 0;
        for (const auto& m : messages.all) n += m.kind == "errorBox" && m.text == "NULL Surf ID";
        return n;
    };
    // Only the label is released; the surface itself stays in the sketch's list, so the pointer
    // remains valid.
    TSurfTvlDC* unnumbered = o->TvlSurfsDC[0].get();
    unnumbered->ID.reset();
    unnumbered->SurfNativeID = 0;
    w->boardExport().Export_DETAIL_FROM_PLATO_to_SURF_TABLE();
    EXPECT_EQ(count(), 0);
    TSurfTvlDC* numbered = o->TvlSurfsDC[1].get();
    numbered->ID.reset();
    numbered->SurfNativeID = 7;
    w->boardExport().Export_DETAIL_FROM_PLATO_to_SURF_TABLE();
    // The first surface still has no label during this second export, so a total of 1 means that
    // only the numbered one was reported.
    EXPECT_EQ(count(), 1);
}

}  // namespace
