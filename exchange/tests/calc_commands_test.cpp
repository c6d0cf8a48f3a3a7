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
    TCalcCommandPorts ports() { return {*this, *this, *this, *this, *this}; }
    void MakeDimsChainTIRVELO_ERRORs_File(const std::string& f) override
    {
        tvl::testing::writeFileBytes(
            f, UTF8ToCP866(" K010 цепь не замкнута\r\n") + "\x1a\r\nK010\r\n  5\r\n  3\r\n  0\r\n");
    }
    QString Get_TIRVELO_DIMSOLV_ERROUT_CODE() override { return QStringLiteral("K010"); }
    QString getLAST_ERR_LIST() override { return QString::fromUtf8("цепь не замкнута"); }
    void MakeDimsChainTIRVELO_REZULTs_File(const std::string& f, const QString& text) override
    {
        tvl::testing::writeFileBytes(f, UTF8ToCP866(text.toStdString()));
    }
};

/// A plan grid row of a surface with a blank and one machining stage.
std::vector<std::string> planRow(const std::string& surf)
{
    std::vector<std::string> r(kPlanGridCols);
    r[1] = surf;
    r[2] = "14";
    r[4] = "12";
    r[5] = "0.5";
    r[28] = "12";
    r[29] = surf;
    return r;
}

std::string ttp(const std::string& op, const std::string& nr, const std::string& kr)
{
    std::string s = op + std::string(10 - op.size(), ' ') + std::string(14, ' ');
    s += std::string(4 - nr.size(), ' ') + nr + std::string(4 - kr.size(), ' ') + kr + " 1" + "D20";
    return s + std::string(144 - s.size(), ' ') + "\r\n";
}

struct CommandsFixture : ::testing::Test {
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
    TCalcRun run{host.ports().run(), messages, process, options, warnErr};
    TCalcCommands commands{host.ports(), run, messages, options, plan};

    void SetUp() override
    {
        fs::create_directories(dir.path() / "project");
        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR, -1);
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR, -1);
        run.systemDir = dir.dir() + "bin/";
        run.projectDir = dir.dir() + "project/";
        run.aTKR = &aTKR;
        run.aTTR = &aTTR;
        run.marks = &marks;
        run.roots = sample::roots();
    }
    std::string work() const { return run.TVLxProjectDir(); }
};

TEST_F(CommandsFixture, StagePlanBuiltByTheCoreIsLoadedIntoTheGrid)
{
    TplnRec r;
    r.NPov0 = r.NPov = 5;
    r.arrET[1] = {5, 14, kPlanZminNotGiven};
    r.ITdet = 9;
    writeStubCore(dir.path(), {{{"TIRVELO.PLN", TPlanTable::planLine(r, false) + "\r\n"}}, "", 0});
    EXPECT_EQ(commands.MakeCalc_3_Execute(), dimsolvRetOK);
    ASSERT_EQ(host.grid.size(), 2u);
    EXPECT_EQ(host.grid[1][1], "5");
    EXPECT_EQ(host.grid[1][2], "14");
    EXPECT_EQ(host.grid[1][28], "9");
    EXPECT_TRUE(host.planShown);
    EXPECT_TRUE(host.edited);
}

TEST_F(CommandsFixture, EmptyStagePlanIsReportedAndRemoved)
{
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
    writeStubCore(dir.path(), {{{"TIRVELO.TTP", ttp("005", "1", "5") + ttp("", "5", "405")},
                                {"TIRVELO.ERR", " T001 x\r\n\x1a\r\nT001\r\n  4\r\n  3\r\n  0\r\n"}},
                               "",
                               dimsolvRetERROR});
    window.answers = {mr::Yes};
    EXPECT_EQ(commands.MakeCalc_4_Execute(), dimsolvRetERROR);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Тем не менее, операционная технология сформирована")));
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "args.txt").substr(0, 1), "<");
    EXPECT_TRUE(host.technologyLoaded);
    EXPECT_EQ(aTTR.maxRow, 2);
    EXPECT_EQ(options.values["PRINBIEN"], "0");
    EXPECT_EQ(warnErr.errRow, 3);  // the core's own row during stage-plan runs
    EXPECT_FALSE(run.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load);
}

TEST_F(CommandsFixture, DesignFromPlanFailedWithoutTechnologyShowsResults)
{
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), planRow("6")};
    writeStubCore(dir.path(), {{}, "", dimsolvRetERROR});
    commands.MakeCalc_4_Execute();
    EXPECT_FALSE(host.technologyLoaded);
    EXPECT_FALSE(fs::exists(work() + "TIRVELO.PLN"));
    EXPECT_EQ(host.resultsShown, std::vector<int>{-1});
}

TEST_F(CommandsFixture, PlanWithOnlyOneWrittenRowIsRefusedBeforeTheRun)
{
    auto commented = planRow("6");
    commented[0] = "*";
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), commented};
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_4_Execute(), dimsolvRetNOT_RUN);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Ошибка записи этапов обработки в файл:")));
    EXPECT_FALSE(fs::exists(dir.path() / "args.txt"));
}

TEST_F(CommandsFixture, StagesBoardRunRestoresTheRunoutOptionAfterAFailure)
{
    host.grid = {std::vector<std::string>(kPlanGridCols), planRow("5"), planRow("6")};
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
    host.transfer = TTPTransferChoice::no;
    writeStubCore(dir.path(), {{{"TIRVELO.TTP", ttp("005", "1", "5")}}, "", 0});
    EXPECT_EQ(commands.MakeCalc_0_Execute(), dimsolvRetOK);
    EXPECT_TRUE(host.boardBuilt);
    EXPECT_FALSE(options.calcSwitch(TCalcSwitch::IMPORTTTR));
    EXPECT_FALSE(host.technologyLoaded);
}

/// The switches of the classic calculation as the options model holds them.
struct ClassicSwitchCase {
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
    options.values["DIM_MAKE"] = "0";
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_0_Execute(), dimsolvRetOK);
    EXPECT_EQ(host.boardBuilt, c.boardBuilt);
    EXPECT_EQ(run.Last_TVL_CALC_MODE, c.lastMode);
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
    window.answers = {mr::Cancel};
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_0_Execute(), dimsolvRetNOT_RUN);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("При выполнении расчета номер 1")));
    EXPECT_FALSE(fs::exists(dir.path() / "args.txt"));
}

TEST_F(CommandsFixture, TopologyCheckFromTheMenuAnnouncesAndSums)
{
    host.surfacesWithCoords = 3;
    host.elevationRow = 0;
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_6_Execute(true), dimsolvRetOK);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Проверка топологии детали будет проводится")));
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("по Табличным и Расчетным координатам нет.")));
}

TEST_F(CommandsFixture, TopologyCheckAfterClassicIsSilentButReportsErrors)
{
    host.surfacesWithCoords = 3;
    host.topologyError = 5;
    host.elevationRow = 3;  // core row 3: the first drawing row after the two roots
    writeStubCore(dir.path(), {{}, "", 0});
    EXPECT_EQ(commands.MakeCalc_6_Execute(false), dimsolvRetOK);
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("будет проводится")));
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("Итоги проверки")));
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("разрыв контура")));
    EXPECT_EQ(host.gridsShown, std::vector<int>{indTableTKR});
}

TEST_F(CommandsFixture, NormalisedDrawingReplacesTheContourAndGoesToTheBoard)
{
    fs::create_directories(work());
    host.normaliserOutput = dir.dir() + "OUT.CTR";
    tvl::testing::writeFileBytes(host.normaliserOutput, "normalised");
    tvl::testing::writeFileBytes(work() + "TIRVELO.CTR", "original");
    window.answers = {mr::Yes};
    EXPECT_EQ(commands.GeomModel_Scale(work() + "TIRVELO.CTR"), 0);
    EXPECT_EQ(tvl::testing::readFileBytes(work() + "TIRVELO.CTR"), "normalised");
    EXPECT_EQ(options.values["ZORORASTRETCH"], "1") << "the drafting board's stretch box shows the option";
    EXPECT_EQ(options.values["ZORORASTRETCH"], "1");
    host.normaliserOutput = dir.dir() + "MISSING.CTR";
    EXPECT_EQ(commands.GeomModel_Scale(work() + "TIRVELO.CTR"), -1);
}

TEST_F(CommandsFixture, SurfacesTableNormalisedOntoTheDraftingBoard)
{
    host.exportedLines = 1;
    commands.M_RaduVerizClick();
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Таблица не содержит достаточно информации")));
    EXPECT_TRUE(host.added.empty());
    host.exportedLines = 4;
    host.normaliserOutput = dir.dir() + "OUT.CTR";
    tvl::testing::writeFileBytes(host.normaliserOutput, "normalised");
    window.answers = {mr::Yes, mr::Cancel, mr::Cancel};  // normalise; not to the board; no coordinates
    commands.M_RaduVerizClick();
    ASSERT_EQ(host.added.size(), 2u);
    EXPECT_EQ(host.added[0].sAttr & 256, 0);
    EXPECT_EQ(host.added[1].sAttr & 256, 256);
    EXPECT_FALSE(host.coordinatesCopied);
    EXPECT_EQ(tvl::testing::readFileBytes(work() + "TIRVELO.CTR"), "normalised");
}

TEST_F(CommandsFixture, DimensionChainFailureIsShownOnItsCell)
{
    run.projectFile = run.projectDir + "P.TVLq";
    host.chainResult = -70000;
    EXPECT_EQ(commands.MakeCalc_DimChainExecute(), -70000);
    EXPECT_EQ(run.Last_TVL_CALC_MODE, NVX_MAKE_DIMCHAIN_DETAIL);
    EXPECT_EQ(host.savedCopy, work() + "#TIRVELO.TMP");
    ASSERT_GE(run.results.lines.size(), 3u);
    EXPECT_EQ(run.results.lines[0].text.trimmed(), QString::fromStdString(run.projectFile));
    EXPECT_EQ(warnErr.errCODE, "K010");
    EXPECT_EQ(host.gridsShown, std::vector<int>{indTableTKR});
    EXPECT_FALSE(host.boardBuilt);
}

TEST_F(CommandsFixture, DimensionChainSuccessBuildsTheBoard)
{
    EXPECT_EQ(commands.MakeCalc_DimChainExecute(), 0);
    EXPECT_TRUE(host.boardBuilt);
    EXPECT_TRUE(warnErr.errCODE.empty());
}

}  // namespace
}  // namespace tvl
