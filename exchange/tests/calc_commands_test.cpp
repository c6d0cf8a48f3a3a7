// Tests of the calculation commands of the modes with stub cores.
#include "exchange/tvl_calc_commands.h"
#include "model/tvl_const.h"
#include "sample_project.h"
#include "stub_core.h"
#include "calc_fakes.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

namespace fs = std::filesystem;

/// The window of the commands, one small fake per port.
class CommandsHost : public tvl::testing::FakeGrids,
                     public tvl::testing::FakeResults,
                     public tvl::testing::FakeBoard,
                     public tvl::testing::FakeDrafting,
                     public tvl::testing::FakeChain {
public:
    // The same host fills all five ports, so a test finds what the commands did through any of
    // them in the fields of one object.
    TCalcCommandPorts ports() { return {*this, *this, *this, *this, *this}; }
    // Stands in for the chain solver's error file: the message in CP866, the 0x1A mark on its own
    // line, then the code and three numbers, each on a line. DimensionChainFailureIsShownOnItsCell
    // relies on the code K010 here.
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string& f) override
    {
        tvl::testing::writeFileBytes(
            f, UTF8ToCP866(" K010 цепь не замкнута\r\n") + "\x1a\r\nK010\r\n  5\r\n  3\r\n  0\r\n");
    }
    // Must stay the same code as in the error file above, since the failure test expects K010 in
    // the parsed error.
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() override { return QStringLiteral("K010"); }
    QString getLAST_ERR_LIST() override { return QString::fromUtf8("цепь не замкнута"); }
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string& f, const QString& text) override
    {
        // toStdString yields UTF-8, which is the form the CP866 conversion takes.
        tvl::testing::writeFileBytes(f, UTF8ToCP866(text.toStdString()));
    }
};

/// A plan grid row of a surface with a blank and one machining stage.
std::vector<std::string> planRow(const std::string& surf)
{
    // Cells not set here stay empty. Column 0 matters: a "*" there marks the row as commented out,
    // which the refusal test uses.
    std::vector<std::string> r(kPlanGridCols);
    r[1] = surf;
    r[2] = "14";
    r[4] = "12";
    r[5] = "0.5";
    r[28] = "12";
    r[29] = surf;
    return r;
}

// Builds one fixed-width technology line. The operation fills columns 0-9 and 14 blanks follow,
// then nr and kr stand right-aligned in four columns each. For ttp("005", "1", "5") that puts "
// 1" at 24 and "   5" at 28, and the 37 characters are padded to 144 before the line end. An
// operation over 10 characters, or a number over 4, would make the unsigned padding length wrap
// round, so keep the arguments short.
std::string ttp(const std::string& op, const std::string& nr, const std::string& kr)
{
    std::string s = op + std::string(10 - op.size(), ' ') + std::string(14, ' ');
    s += std::string(4 - nr.size(), ' ') + nr + std::string(4 - kr.size(), ' ') + kr + " 1" + "D20";
    return s + std::string(144 - s.size(), ' ') + "\r\n";
}

// The members are built in the order they are declared, and later ones take earlier ones: messages
// needs window and exitPort, run needs host, state, messages, process and options, and commands
// needs run and plan. Moving a member up past one it uses would hand over an object not yet
// constructed.
struct CommandsFixture : ::testing::Test {
    // Runs once before the first fixture object is built, so the Qt application is there before
    // the members are.
    static void SetUpTestSuite() { tvl::testing::qtApp(); }
    tvl::testing::ScratchDir dir{"exch_cmd"};
    // Questions take the scripted answers (Yes when none); notices take none.
    tvl::testing::RecordingMessageWindow window{tvl::testing::RecordingMessageWindow::Answering::questionsOnly};
    tvl::testing::RecordingExit exitPort;
    TMessageService messages{window, exitPort};
    CommandsHost host;
    sample::StubOptions options;
    QtCoreProcess process{20000};
    TTKR_TTR aTKR, aTTR;
    TGridCellMarks marks;
    TWarnErrTIRVELO warnErr;
    TPlanTable plan;
    TCalcRunState state{messages, warnErr};
    TCalcRun run{host.ports().run(), state, messages, process, options};
    TCalcCommands commands{host.ports(), run, messages, options, plan};

    // Points the run at the fixture's own tables and marks, so that a test can read an import
    // straight from aTTR, and at folders inside the scratch directory.
    void SetUp() override
    {
        fs::create_directories(dir.path() / "project");
        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR, -1);
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR, -1);
        // These paths are joined to file names by plain concatenation, so the closing slash is
        // part of the value.
        run.state().systemDir = dir.dir() + "bin/";
        run.state().projectDir = dir.dir() + "project/";
        run.state().aTKR = &aTKR;
        run.state().aTTR = &aTTR;
        run.state().marks = &marks;
        run.state().roots = sample::roots();
    }
    // Asked from the run state at each call, so it follows the project directory set in SetUp.
    std::string work() const { return run.state().TVLxProjectDir(); }
};

TEST_F(CommandsFixture, StagePlanBuiltByTheCoreIsLoadedIntoTheGrid)
{
    TplnRec r;
    r.NPov0 = r.NPov = 5;
    // The 14 here and the 9 of ITdet below are the values looked for later in grid columns 2 and
    // 28.
    r.arrET[1] = {5, 14, kPlanZminNotGiven};
    r.ITdet = 9;
    writeStubCore(dir.path(), {{{"TIRVELO.PLN", TPlanTable::planLine(r, false) + "\r\n"}}, "", 0});
    EXPECT_EQ(commands.MakeCalc_3_Execute(), dimsolvRetOK);
    // Row 0 stands ahead of the plan rows, so a single plan line makes two grid rows and lands in
    // row 1.
    ASSERT_EQ(host.grid.size(), 2u);
    EXPECT_EQ(host.grid[1][1], "5");
    EXPECT_EQ(host.grid[1][2], "14");
    EXPECT_EQ(host.grid[1][28], "9");
    EXPECT_TRUE(host.planShown);
    EXPECT_TRUE(host.edited);
}

TEST_F(CommandsFixture, EmptyStagePlanIsReportedAndRemoved)
{
    // The file exists but holds nothing, and the core reports success: the command has to look at
    // the content, not just at the status or the file's presence.
    writeStubCore(dir.path(), {{{"TIRVELO.PLN", ""}}, "", 0});
    commands.MakeCalc_3_Execute();
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Файл этапов обработки не сформирован")));
    EXPECT_FALSE(fs::exists(work() + "TIRVELO.PLN"));
    EXPECT_FALSE(host.planShown);
}

TEST_F(CommandsFixture, DesignFromPlanWithErrorsAsksThenImportsTheGeneratedTechnology)
{
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), planRow("6")};
    options.values["PRINBIEN"] = "1";
    // Two technology lines, the second with a blank operation, come together with an error file
    // and an error status. This is the case where the run failed yet left something to import.
    writeStubCore(dir.path(), {{{"TIRVELO.TTP", ttp("005", "1", "5") + ttp("", "5", "405")},
                                {"TIRVELO.ERR", " T001 x\r\n\x1a\r\nT001\r\n  4\r\n  3\r\n  0\r\n"}},
                               "",
                               dimsolvRetERROR});
    // Yes accepts the import despite the errors; the question itself is checked below.
    window.answers = {mr::Yes};
    EXPECT_EQ(commands.MakeCalc_4_Execute(), dimsolvRetERROR);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Тем не менее, операционная технология сформирована")));
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "args.txt").substr(0, 1), "<");
    EXPECT_TRUE(host.technologyLoaded);
    // One table row for each of the two lines the stub wrote.
    EXPECT_EQ(aTTR.maxRow, 2);
    // The runout option was "1" before the run and stays "0" after this import, unlike in the
    // failed stages board run further down, which gives it back.
    EXPECT_EQ(options.values["PRINBIEN"], "0");
    EXPECT_EQ(warnErr.errRow, 3);  // the core's own row during stage-plan runs
    EXPECT_FALSE(run.state().NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load);
}

TEST_F(CommandsFixture, DesignFromPlanFailedWithoutTechnologyShowsResults)
{
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), planRow("6")};
    // The stub leaves no technology file, so there is nothing to ask about or import.
    writeStubCore(dir.path(), {{}, "", dimsolvRetERROR});
    commands.MakeCalc_4_Execute();
    EXPECT_FALSE(host.technologyLoaded);
    // The plan file written for the core must not stay behind after the failure.
    EXPECT_FALSE(fs::exists(work() + "TIRVELO.PLN"));
    // Comparing the whole list also proves that the results were shown exactly once.
    EXPECT_EQ(host.resultsShown, std::vector<int>{-1});
}

TEST_F(CommandsFixture, PlanWithOnlyOneWrittenRowIsRefusedBeforeTheRun)
{
    auto commented = planRow("6");
    // The mark keeps this row out of the plan file, which leaves one written row of the two.
    commented[0] = "*";
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), commented};
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_4_Execute(), dimsolvRetNOT_RUN);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Ошибка записи этапов обработки в файл:")));
    // The stub core leaves args.txt when it runs, so its absence proves that the core was never
    // started.
    EXPECT_FALSE(fs::exists(dir.path() / "args.txt"));
}

TEST_F(CommandsFixture, StagesBoardRunRestoresTheRunoutOptionAfterAFailure)
{
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), planRow("6")};
    // Starts at "1" so that a value left changed by the failed run would be seen.
    options.values["PRINBIEN"] = "1";
    writeStubCore(dir.path(), {{}, "", dimsolvRetERROR});
    EXPECT_EQ(commands.MakeCalc_5_Execute(), dimsolvRetERROR);
    EXPECT_EQ(options.values["PRINBIEN"], "1");
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Использовать КОНТУР только как перечень поверхностей")));
    EXPECT_FALSE(host.boardBuilt);
}

TEST_F(CommandsFixture, ClassicCalculationDeclinedImportClearsTheImportBox)
{
    options.setCalcSwitch(TCalcSwitch::IMPORTTTR, true);
    // Declining the transfer must not spoil the calculation: the status stays OK and the board is
    // still built, but the import switch goes off and the technology is not loaded.
    host.transfer = TTPTransferChoice::no;
    writeStubCore(dir.path(), {{{"TIRVELO.TTP", ttp("005", "1", "5")}}, "", 0});
    EXPECT_EQ(commands.MakeCalc_0_Execute(), dimsolvRetOK);
    EXPECT_TRUE(host.boardBuilt);
    EXPECT_FALSE(options.calcSwitch(TCalcSwitch::IMPORTTTR));
    EXPECT_FALSE(host.technologyLoaded);
}

/// The switches of the classic calculation as the options model holds them.
struct ClassicSwitchCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    bool noBoard, topology;
    bool boardBuilt;
    int lastMode;  ///< the mode of the last core run
};

class ClassicSwitches : public CommandsFixture, public ::testing::WithParamInterface<ClassicSwitchCase> {};

TEST_P(ClassicSwitches, TheClassicCalculationFollowsTheSwitchesOfTheOptionsModel)
{
    const ClassicSwitchCase& c = GetParam();
    options.setCalcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC, c.noBoard);
    options.setCalcSwitch(TCalcSwitch::TOPOLOGY_CONTROL, c.topology);
    // A known value before the run, so that the last check can tell whether the topology step put
    // it back.
    options.values["DIM_MAKE"] = "0";
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_0_Execute(), dimsolvRetOK);
    EXPECT_EQ(host.boardBuilt, c.boardBuilt);
    // With the topology switch on, the check runs after the classic calculation and its mode is
    // the one left here; otherwise the classic mode remains.
    EXPECT_EQ(run.state().Last_TVL_CALC_MODE, c.lastMode);
    EXPECT_EQ(options.values["DIM_MAKE"], "0") << "the topology check gives the option back";
}

INSTANTIATE_TEST_SUITE_P(Commands, ClassicSwitches,
                         ::testing::Values(ClassicSwitchCase{"none", false, false, true, NVX_TIRVELO_CLASSIC},
                                           ClassicSwitchCase{"no_board", true, false, false, NVX_TIRVELO_CLASSIC},
                                           ClassicSwitchCase{"topology", false, true, true,
                                                             NVX_CHECK_DETAIL_TOPOLOGY_ONLY}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsFixture, BoardGuardDeclinedRunsNothing)
{
    host.boardExists = true;
    // Cancelling the question about the existing board has to stop the command before the core
    // starts.
    window.answers = {mr::Cancel};
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_0_Execute(), dimsolvRetNOT_RUN);
    // The question counts from one: MakeCalc_0 is calculation number 1 in its text.
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("При выполнении расчета номер 1")));
    EXPECT_FALSE(fs::exists(dir.path() / "args.txt"));
}

// The board's files are there, yet nobody opened the board: nothing of the user's is lost, so the
// calculations run without the question.
TEST_F(CommandsFixture, BoardNobodyOpenedIsNotAskedAbout)
{
    host.boardExists = true;
    host.boardOpened = false;
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_0_Execute(), dimsolvRetOK);
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("Плато активно"))) << window.all();
    EXPECT_TRUE(fs::exists(dir.path() / "args.txt"));
}

TEST_F(CommandsFixture, TopologyCheckFromTheMenuAnnouncesAndSums)
{
    host.surfacesWithCoords = 3;
    // Zero means that no row was found, which the closing summary reports as "нет".
    host.elevationRow = 0;
    writeStubCore(dir.path(), {{}, "", 0});
    // The argument true is the call from the menu, with announcement and summary; false, used in
    // the next test, leaves both out.
    EXPECT_EQ(commands.MakeCalc_6_Execute(true), dimsolvRetOK);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Проверка топологии детали будет проводится")));
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("по Табличным и Расчетным координатам нет.")));
}

TEST_F(CommandsFixture, TopologyCheckAfterClassicIsSilentButReportsErrors)
{
    host.surfacesWithCoords = 3;
    // A finding of the check, not a failure of the core: the command still returns OK, while the
    // message about the broken contour appears even in the silent form.
    host.topologyError = 5;
    host.elevationRow = 3;  // core row 3: the first drawing row after the two roots
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_6_Execute(false), dimsolvRetOK);
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("будет проводится")));
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("Итоги проверки")));
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("разрыв контура")));
    EXPECT_EQ(host.gridsShown, std::vector<int>{indTableTKR});
}

/// The steps of the sketch commands after the core's run, by the switches that ask for them.
struct SketchStepsCase {
    const char* name;
    // Chooses the command: NVX_MAKE_DETAIL_CONTOUR runs MakeCalc_1, any other value MakeCalc_2.
    int mode;
    int coreStatus;
    bool xyLock;
    const char* updateMode;  ///< option ZORORAUPDATEMODE
    int answer;              ///< to the normalisation question
    int normaliseResult;     ///< of the normaliser step
    // "normalised" means that the normaliser was called, not that it succeeded: in
    // part_normaliser_failed both it and "warned" are true.
    bool repaired, asked, normalised, warned;
};

class SketchSteps : public CommandsFixture, public ::testing::WithParamInterface<SketchStepsCase> {};

TEST_P(SketchSteps, TheSketchCommandsRepairTheContourAndNormaliseItWhenAsked)
{
    const SketchStepsCase& c = GetParam();
    host.xyLock = c.xyLock;
    options.values["ZORORAUPDATEMODE"] = c.updateMode;
    // Scripted for every case, even where no question is expected; "asked" checks separately
    // whether it came up.
    window.answers = {c.answer};
    host.normaliseResult = c.normaliseResult;
    writeStubCore(dir.path(), {{}, "", c.coreStatus});
    const int status =
        c.mode == NVX_MAKE_DETAIL_CONTOUR ? commands.MakeCalc_1_Execute() : commands.MakeCalc_2_Execute();
    // The command returns the core's status unchanged, so a normaliser result of -1 gives a
    // warning but still the status 0.
    EXPECT_EQ(status, c.coreStatus);
    EXPECT_EQ(host.contourRepairs, c.repaired ? 1 : 0);
    EXPECT_EQ(window.anyModalHas(QString::fromUtf8("Провести нормализацию облика чертежа Детали")), c.asked);
    // The whole list is compared, so the normaliser must get the contour file of the working
    // directory once, or not be called at all.
    EXPECT_EQ(host.normalised,
              c.normalised ? std::vector<std::string>{work() + "TIRVELO.CTR"} : std::vector<std::string>{});
    EXPECT_EQ(window.anyModalHas(QString::fromUtf8("При нормализации облика чертежа Детали возникла ошибка.")),
              c.warned);
    // The board depends on the core's status alone: it is built even when normalisation is
    // declined or fails.
    EXPECT_EQ(host.boardBuilt, c.coreStatus == dimsolvRetOK);
}

// The first three cases vary the answer and the normaliser's result. The others each change one
// condition of the first: the coordinate lock, the update mode, the command or the core's status.
// Each such change is enough to suppress the question, and only the core error also suppresses the
// repair.
INSTANTIATE_TEST_SUITE_P(Commands, SketchSteps,
                         ::testing::Values(SketchStepsCase{"part_normalised", NVX_MAKE_DETAIL_CONTOUR, 0, true, "1",
                                                           mr::Yes, 0, true, true, true, false},
                                           SketchStepsCase{"part_normaliser_failed", NVX_MAKE_DETAIL_CONTOUR, 0, true,
                                                           "1", mr::Yes, -1, true, true, true, true},
                                           SketchStepsCase{"part_declined", NVX_MAKE_DETAIL_CONTOUR, 0, true, "1",
                                                           mr::No, 0, true, true, false, false},
                                           SketchStepsCase{"part_table_coordinates", NVX_MAKE_DETAIL_CONTOUR, 0, false,
                                                           "1", mr::Yes, 0, true, false, false, false},
                                           SketchStepsCase{"part_board_not_linked", NVX_MAKE_DETAIL_CONTOUR, 0, true,
                                                           "0", mr::Yes, 0, true, false, false, false},
                                           SketchStepsCase{"operations", NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR, 0,
                                                           true, "1", mr::Yes, 0, true, false, false, false},
                                           SketchStepsCase{"part_core_error", NVX_MAKE_DETAIL_CONTOUR, dimsolvRetERROR,
                                                           true, "1", mr::Yes, 0, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsFixture, StagesBoardRunLoadsTheStageTemplateBeforeTheCoreRuns)
{
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), planRow("6")};
    int loads = 0;
    bool beforeRun = false;
    // Called from inside the command; the captured locals live until the test ends, so the
    // references stay valid.
    host.stageTemplateLoaded = [&] {
        ++loads;
        // No args.txt yet means that the core has not run at the moment the template is loaded.
        beforeRun = !fs::exists(dir.path() / "args.txt");
    };
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_5_Execute(), dimsolvRetOK);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(beforeRun) << "the options file the core reads carries the template";
    EXPECT_TRUE(host.boardBuilt);
}

TEST_F(CommandsFixture, DimensionChainFailureIsShownOnItsCell)
{
    // Set here because the first result line is later compared with this path.
    run.state().projectFile = run.state().projectDir + "P.TVLq";
    // No stub core is written for the chain tests: the result comes from the host's chain port,
    // and the command must return it unchanged.
    host.chainResult = -70000;
    EXPECT_EQ(commands.MakeCalc_DimChainExecute(), -70000);
    EXPECT_EQ(run.state().Last_TVL_CALC_MODE, NVX_MAKE_DIMCHAIN_DETAIL);
    // The chain works on a copy in the working directory, not on the project file itself.
    EXPECT_EQ(host.savedCopy, work() + "#TIRVELO.TMP");
    // Stops the test here if lines are missing, because the next check indexes the list.
    ASSERT_GE(run.state().results.lines.size(), 3u);
    EXPECT_EQ(run.state().results.lines[0].text.trimmed(), QString::fromStdString(run.state().projectFile));
    EXPECT_EQ(warnErr.errCODE, "K010");
    EXPECT_EQ(host.gridsShown, std::vector<int>{indTableTKR});
    EXPECT_FALSE(host.boardBuilt);
}

TEST_F(CommandsFixture, DimensionChainSuccessBuildsTheBoard)
{
    // With chainResult left at its default the chain succeeds, so the board is built and no error
    // code is left.
    EXPECT_EQ(commands.MakeCalc_DimChainExecute(), 0);
    EXPECT_TRUE(host.boardBuilt);
    EXPECT_TRUE(warnErr.errCODE.empty());
}

}  // namespace
}  // namespace tvl
