// Tests of the calculation run with stub core executables: what the program shows and loads for
// each way a core run can end, and the run of the real core built beside the tests.
#include "exchange/tvl_calc_run.h"
#include "model/tvl_const.h"
#include "sample_project.h"
#include "stub_core.h"
#include "calc_fakes.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"

#include <QCoreApplication>
#include <QStringList>

#include <ostream>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tvl {
namespace {

namespace fs = std::filesystem;

/// The window of the runs, one small fake per port.
class RecordingHost : public tvl::testing::FakeGrids,
                      public tvl::testing::FakeResults,
                      public tvl::testing::FakeBoard,
                      public tvl::testing::FakeDrafting {
public:
    // Each *this converts to the port base that its place in TCalcRunPorts asks for, so the order
    // follows that struct. The ports refer to this host, which must outlive the run using them.
    TCalcRunPorts ports() { return {*this, *this, *this, *this}; }
};

// GoogleTest builds a new fixture for each test, so records and folders don't carry over. Members
// are built in the order written and later ones take earlier ones: messages needs window and
// exitPort, state needs messages and warnErr, and run needs nearly all of them. Keep that order
// when adding a member.
struct RunFixture : ::testing::Test {
    // Runs once, before the first fixture of the suite is built, so the Qt application already
    // exists when members such as process are constructed.
    static void SetUpTestSuite() { tvl::testing::qtApp(); }
    tvl::testing::ScratchDir dir{"exch_run"};
    // Questions take the scripted answers (Yes when none); notices take none.
    tvl::testing::RecordingMessageWindow window{tvl::testing::RecordingMessageWindow::Answering::questionsOnly};
    tvl::testing::RecordingExit exitPort;
    TMessageService messages{window, exitPort};
    RecordingHost host;
    sample::StubOptions options;
    // The time limit is long enough for a stub to finish; the timeout test makes its own process
    // with a limit of 300.
    QtCoreProcess process{20000};
    TTKR_TTR aTKR, aTTR;
    TGridCellMarks marks;
    TWarnErrTIRVELO warnErr;
    // The state works on the fixture's warnErr itself, so an error can be read through either
    // name; the last test relies on this.
    TCalcRunState state{messages, warnErr};
    TCalcRun run{host.ports(), state, messages, process, options};

    void SetUp() override
    {
        fs::create_directories(dir.path() / "bin");
        fs::create_directories(dir.path() / "project");
        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR, -1);
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR, -1);
        // Both folders end in "/" because file names are simply appended to them, as in projectDir
        // + "P.TVLq".
        run.state().systemDir = dir.dir() + "bin/";
        run.state().projectDir = dir.dir() + "project/";
        // The state holds pointers to the fixture's tables, so a test may still change a cell
        // after SetUp and the run will see it.
        run.state().aTKR = &aTKR;
        run.state().aTTR = &aTTR;
        run.state().marks = &marks;
        run.state().roots = sample::roots();
        run.state().versionText = QStringLiteral("1.0.0");
    }
    // Must be called before the run. A test that leaves it out has no core in the system folder,
    // which is how the missing core is tested.
    void stub(const StubCore& s) { writeStubCore(dir.path(), s); }
};

// Four lines with CR LF ends. Loaded, they give three result lines: the second, with the K601
// code, is red and the third ends with the program name and version.
const char* const kReport = " Результаты расчета\r\n K601 ошибка\r\n~\r\n итог\r\n";

TEST_F(RunFixture, SuccessLoadsResultsMessagesAndShowsConsoleOutput)
{
    // The stub is described by the files it leaves, its console text and its exit status; an
    // optional fourth value makes it hang.
    stub({{{"TIRVELO.REZ", kReport}, {"TIRVELO.REZ.err", " Расчет выполнен\r\n"}}, "Предупреждение ядра\n", 0});
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetOK);
    // The core was started with the work folder (trailing "/"), the report name and an empty text.
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "args.txt"),
              "<" + run.state().TVLxProjectDir() + ">\n<TIRVELO.REZ>\n<>\n");
    // Compares bytes, so a change in the encoding, the line ends or the number format of the table
    // file fails here too.
    EXPECT_EQ(tvl::testing::readFileBytes(dir.path() / "project/TVLs.tmp/TIRVELO.TKR"),
              tvl::testing::readFileBytes(std::string(TVL_SOURCE_DIR) + "/exchange/tests/data/SAMPLE.TKR"));
    // Console text from a run that ended well is shown as one warning and does not turn the run
    // into a failure. The assertion stops the test before boxes[0] is read from an empty list.
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].caption, QString::fromUtf8("<war 0: Предупреждение модуля расчета>"));
    EXPECT_EQ(window.boxes[0].text, QString::fromUtf8("Предупреждение ядра\n"));
    EXPECT_TRUE(host.hasMessage(QString::fromUtf8("Расчет выполнен")));
    ASSERT_EQ(run.state().results.lines.size(), 3u);
    EXPECT_EQ(run.state().results.lines[1].colour, kColourRed);
    EXPECT_TRUE(run.state().results.lines[2].text.endsWith(QStringLiteral("A'TIRVELO-Q 1.0.0")));
    // After a run without errors the message field holds "***", not an empty text.
    EXPECT_EQ(run.state().WarnErr.warn_errMSG, "***");
    EXPECT_EQ(host.resultsShown, std::vector<int>{NVX_TIRVELO_CLASSIC});
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("Ошибка системы при запуске")));
}

TEST_F(RunFixture, StatusWithErrorsPlacesTheFirstErrorOnItsGridCell)
{
    // In the error file the message text comes before the \x1a line; after it come the code and
    // the numbers, one to a line. Here K601, 3 and 5 come back as the error code, column 3 and row
    // 5.
    stub({{{"TIRVELO.REZ", kReport},
           {"TIRVELO.ERR", " K601 Поверхность 5: неизвестный тип\r\n\x1a\r\nK601\r\n  3\r\n  5\r\n  0\r\n"}},
          "",
          dimsolvRetERROR});
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetERROR);
    // The report is loaded even after errors, but the results are not shown: resultsShown stays
    // empty below, and the user is taken to the faulty cell instead.
    EXPECT_EQ(run.state().results.lines.size(), 3u);
    EXPECT_EQ(run.state().WarnErr.errCODE, "K601");
    EXPECT_EQ(host.gridsShown, std::vector<int>{indTableTKR});
    ASSERT_EQ(host.cells.size(), 1u);
    EXPECT_EQ(host.cells[0], std::make_pair(3, 5));  // core row 5 after two roots: grid row 5
    EXPECT_EQ(marks.get(indTableTKR, 3, 5), 1);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Ошибка расчета: K601")));
    EXPECT_TRUE(host.hasMessage(QString::fromUtf8("неизвестный тип")));
    EXPECT_TRUE(host.resultsShown.empty());
}

// The exit status decides, not the presence of TIRVELO.ERR. Without that file the run puts its own
// code on record, shown as EERR, so that the error does not pass unnoticed.
TEST_F(RunFixture, StatusWithErrorsButNoErrorFileIsStillAnError)
{
    stub({{{"TIRVELO.REZ", kReport}}, "", dimsolvRetERROR});
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetERROR);
    EXPECT_EQ(run.state().WarnErr.errCODE, kMissingErrorDescriptionCode);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Ошибка расчета: EERR")));
    EXPECT_TRUE(host.cells.empty());  // no cell is named
    EXPECT_TRUE(host.resultsShown.empty());
}

// The errorOff text goes into the ERROROFF option; ignoreWarning tells whether the message must
// then mention the mode that ignores errors.
struct FailCase {
    const char* name;
    int status;
    const char* errorOff;
    bool ignoreWarning;
};
// WithParamInterface adds GetParam without a second ::testing::Test base, which RunFixture already
// brings.
class RunFailure : public RunFixture, public ::testing::WithParamInterface<FailCase> {};
TEST_P(RunFailure, CoreFailureShowsErrorSevenAndLoadsNothing)
{
    // The stub leaves a complete report although it fails, so the empty results below prove that
    // the report was ignored, not that it was absent.
    stub({{{"TIRVELO.REZ", kReport}}, "Ошибка ввода-вывода\n", GetParam().status});
    options.values["ERROROFF"] = GetParam().errorOff;
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), GetParam().status);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Ошибка системы при запуске модуля выполнения расчетов")));
    EXPECT_TRUE(window.anyModalHas(QString::fromStdString(run.state().systemDir) + QLatin1String(kCoreProgram)));
    // Comparing with the flag checks both ways: the notice must appear for "1" and must be absent
    // for "0".
    EXPECT_EQ(window.anyModalHas(QString::fromUtf8("режим игнорирования ошибок")), GetParam().ignoreWarning);
    ASSERT_EQ(window.boxes.size(), 1u);
    // The caption carries the core's own status: 13 gives "<err 13: Внутренняя ошибка расчета>".
    EXPECT_EQ(window.boxes[0].caption, QString::fromUtf8("<err ") + QString::number(GetParam().status) +
                                           QString::fromUtf8(": Внутренняя ошибка расчета>"));
    EXPECT_TRUE(run.state().results.lines.empty());
    EXPECT_TRUE(host.resultsShown.empty());
}
const FailCase kFails[] = {{"Status13", 13, "0", false}, {"Status2", 2, "1", true}};
// The name function gives readable endings such as /Status13 in place of an index. GoogleTest
// needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Statuses, RunFailure, ::testing::ValuesIn(kFails),
                         [](const auto& i) { return std::string(i.param.name); });

struct WriteFailCase {
    const char* name;
    int status;
    const char* shown;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of WriteFailCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const WriteFailCase& c, std::ostream* os) { *os << c.name; }
class RunWriteFailure : public RunFixture, public ::testing::WithParamInterface<WriteFailCase> {};
// The core could not write its files (a full disk): the window says so and reads none of them.
TEST_P(RunWriteFailure, CoreThatCouldNotWriteSaysWhyAndLoadsNothing)
{
    // The report breaks off inside the code K601, as a file does when the disk fills up. Such a
    // part must not reach the results.
    stub({{{"TIRVELO.REZ", " Результаты расчета\r\n K60"}},
          "Ошибка записи внутреннего файла системы: нет места на диске: TIRVELO.REZ\n",
          GetParam().status});
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), GetParam().status);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8(GetParam().shown)));
    EXPECT_TRUE(window.anyModalHas(QString::fromStdString(run.state().TVLxProjectDir())));
    // The core did start, so the message about a failed launch would mislead the user; the write
    // error and the work folder are named instead.
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("Ошибка системы при запуске модуля выполнения расчетов")));
    EXPECT_TRUE(run.state().results.lines.empty());
    EXPECT_TRUE(host.resultsShown.empty());
}
const WriteFailCase kWriteFails[] = {{"NoRoomOnTheDisk", dimsolvRetNO_ROOM_TO_WRITE, "Диск заполнен"},
                                     {"OtherWriteError", dimsolvRetWRITE_FAILED, "Ошибка записи"}};
INSTANTIATE_TEST_SUITE_P(Statuses, RunWriteFailure, ::testing::ValuesIn(kWriteFails),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RunFixture, MissingCoreIsAFailure)
{
    // No stub was written, so there is no program to start. That has its own status, but the user
    // sees the same launch message as for a core that fails.
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetNOT_STARTED);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Ошибка системы при запуске модуля выполнения расчетов")));
}

TEST_F(RunFixture, HangingCoreCancelledEndsTheRunWithoutResults)
{
    // The stub leaves a full report and then hangs, so the empty results below show that a
    // cancelled run does not load what is already on disk.
    stub({{{"TIRVELO.REZ", kReport}}, "", 0, true});
    int asked = 0;
    // The check is called repeatedly while the core runs. Calls 1 to 3 return false and the
    // fourth, 4 > 3, cancels, so the run has really been waiting by then.
    process.setCancelCheck([&] { return ++asked > 3; });
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetSTILL_RUNNING);
    EXPECT_TRUE(host.hasMessage(QString::fromUtf8("Расчет прерван")));
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("Ошибка системы при запуске")));
    EXPECT_TRUE(run.state().results.lines.empty());
}

TEST_F(RunFixture, HangingCoreTimesOutWithAWarning)
{
    stub({{}, "", 0, true});
    // The limit is given at construction, so a short one needs its own process, and with it a
    // second state and run. These still use the fixture's host, messages and options, which is why
    // the window records are checked as usual.
    QtCoreProcess quick(300);
    TCalcRunState quickState(messages, warnErr);
    TCalcRun r(host.ports(), quickState, messages, quick, options);
    // A new state starts without folders, tables or roots, so those SetUp gave to the fixture's
    // state are set again here.
    r.state().systemDir = run.state().systemDir;
    r.state().projectDir = run.state().projectDir;
    r.state().aTKR = &aTKR;
    r.state().aTTR = &aTTR;
    r.state().roots = run.state().roots;
    EXPECT_EQ(r.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetSTILL_RUNNING);
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("не завершил работу за отведенное время")));
}

TEST_F(RunFixture, BadCellStopsBeforeTheCoreStarts)
{
    stub({{}, "", 0});
    // Replaces a number in a sample row with text after the table was loaded. The message below
    // names the cell as (5:2), column then row, so iTTR_TK is column 5.
    aTTR.at(iTTR_TK, 2) = "abc";
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetNOT_RUN);
    // The stub writes args.txt when it starts, so the missing file proves that the core was not
    // launched.
    EXPECT_FALSE(fs::exists(dir.path() / "args.txt"));
    EXPECT_EQ(run.state().WarnErr.errCODE, "GRID");
    EXPECT_EQ(run.state().WarnErr.Table, indTableTTR);
    EXPECT_EQ(host.cells, (std::vector<std::pair<int, int>>{{iTTR_TK, 2}}));
    EXPECT_EQ(marks.get(indTableTTR, iTTR_TK, 2), 1);
    // Calling back() on an empty vector is undefined, so the test must stop here if no message
    // came.
    ASSERT_FALSE(host.messages.empty());
    EXPECT_TRUE(host.messages.back().second);
    EXPECT_TRUE(host.messages.back().first.contains(QString::fromUtf8("требуется целое число <abc> (5:2)")));
}

TEST_F(RunFixture, FailedModelChecksShowTheirGrid)
{
    stub({{}, "", 0});
    host.downloadOk = false;
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetNOT_RUN);
    // The grid comes from lastModelErrorTable, which the fake answers with indTableTTR unless a
    // test changes errorTable.
    EXPECT_EQ(host.gridsShown, std::vector<int>{indTableTTR});
}

TEST_F(RunFixture, CleanUpRemovesTheLastRunsFiles)
{
    // The log's name is the project file's name plus ".LOG", so the file name must be set before
    // the cleanup. The project file itself need not exist.
    run.state().projectFile = run.state().projectDir + "P.TVLq";
    const fs::path w = run.state().TVLxProjectDir();
    fs::create_directories(w);
    // Graph files as the core spells them: a stale graph of an earlier run is never offered.
    for (const char* f : {"TIRVELO.OPT", "TIRVELO.ERR", "TIRVELO.GV", "TIRVELO.GV1", "TIRVELO.GV3U", "TIRVELO.PLN"})
        tvl::testing::writeFileBytes(w / f, "x");
    tvl::testing::writeFileBytes(run.state().projectFile + ".LOG", "x");
    run.state().ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    EXPECT_FALSE(fs::exists(w / "TIRVELO.OPT"));
    EXPECT_FALSE(fs::exists(w / "TIRVELO.GV"));
    EXPECT_FALSE(fs::exists(w / "TIRVELO.GV1"));
    EXPECT_FALSE(fs::exists(w / "TIRVELO.GV3U"));
    EXPECT_FALSE(fs::exists(run.state().projectFile + ".LOG"));
    // The general cleanup keeps the plan file; it goes only with the separate call below, so both
    // calls are needed for an empty work folder.
    EXPECT_TRUE(fs::exists(w / "TIRVELO.PLN"));
    run.state().ClearTIRVELOplnFile();
    EXPECT_FALSE(fs::exists(w / "TIRVELO.PLN"));
}

TEST_F(RunFixture, ConsoleOutputIsReadAsUtf8)
{
    // The core's console text is UTF-8: a Cyrillic message arrives as it was written.
    stub({{{"TIRVELO.REZ", kReport}}, "Ошибка чтения файла: Вал №3\n", 0});
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetOK);
    ASSERT_EQ(window.boxes.size(), 1u);
    // Decoding with a local 8-bit code page would garble the Cyrillic letters and the number sign,
    // so the whole text is compared.
    EXPECT_EQ(window.boxes[0].text, QString::fromUtf8("Ошибка чтения файла: Вал №3\n"));
}

TEST_F(RunFixture, WorkFolderLongerThanTheCoreTakesIsNotRun)
{
    stub({{{"TIRVELO.REZ", kReport}}, "", 0});
    // A project folder whose work folder exceeds the core's argument limit by one byte.
    const std::string base = dir.dir() + "project/";
    // Solves base + name + "/" + work folder name = limit + 1 for the name. With a limit of 200, a
    // base of 40 and a work folder name of 9 bytes it is 200 + 1 - 9 - 40 - 1 = 151, and 40 + 151
    // + 1 + 9 = 201. The arithmetic is unsigned, so the scratch path must be short enough to leave
    // room for a name.
    const std::size_t nameLen =
        std::size_t(kCoreWorkDirMaxBytes) + 1 - std::string(kWorkDirName).size() - base.size() - 1;
    const std::string deep = base + std::string(nameLen, 'p') + "/";
    run.state().projectDir = deep;
    // Confirms the sum against the path the program builds; otherwise a shorter path could make
    // the test miss the limit.
    ASSERT_EQ(run.state().TVLxProjectDir().size(), std::size_t(kCoreWorkDirMaxBytes) + 1);
    EXPECT_EQ(run.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC), dimsolvRetNOT_RUN);
    EXPECT_FALSE(fs::exists(dir.path() / "args.txt")) << "the core must not be started";
    EXPECT_TRUE(window.anyModalHas(QString::fromUtf8("Расчет не выполнен")));
    EXPECT_FALSE(window.anyModalHas(QString::fromUtf8("Ошибка системы при запуске")));
    EXPECT_TRUE(run.state().results.lines.empty());
}

/// The real core built beside the tests.
class RealCore : public RunFixture {
protected:
    void SetUp() override
    {
        // Must come first: it sets systemDir to the stub folder, which the next line replaces with
        // the folder of the built core.
        RunFixture::SetUp();
        run.state().systemDir = std::string(TVL_BIN_DIR) + "/";
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so a missing core
        // is reported once and clearly.
        ASSERT_TRUE(fs::exists(run.state().systemDir + kCoreProgram))
            << "dimsolv-Q is not built in " << run.state().systemDir;
    }
};

TEST_F(RealCore, InformationRunShowsTheCoresBuildInformation)
{
    const QStringList lines = run.RunInfo();
    // Guards the access to lines[0] and requires more than an empty answer.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_TRUE(lines.join('\n').contains(QString::fromUtf8("Информация о версии сборки ядра системы")));
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(RealCore, CalculationEndsWithItsErrorOnRecord)
{
    // The options of a new project, as the program reads them from its template.
    TOptionsTable table;
    ASSERT_EQ(table.Read_ProjectOPtions(std::string(TVL_SOURCE_DIR) + "/data/EXT/TIRVELO_TVLq.INI", false), 0);
    // The run reads its options through this port in place of the fixture's stub options. The
    // table must stay alive as long as the port and the run.
    TOptionsTablePort port(table);
    TCalcRunState realState(messages, warnErr);
    TCalcRun real(host.ports(), realState, messages, process, port);
    real.state().systemDir = run.state().systemDir;
    real.state().projectDir = run.state().projectDir;
    real.state().aTKR = &aTKR;
    real.state().aTTR = &aTTR;
    real.state().marks = &marks;
    real.state().roots = run.state().roots;
    const int status = real.Exec_DIMSOLV_TIRVELOcalc(NVX_TIRVELO_CLASSIC);
    // Whatever the core of this build can do, it reads the options file and the tables without
    // complaint; a run ends with a defined status and, after errors, with an error on record.
    ASSERT_TRUE(status == dimsolvRetOK || status == dimsolvRetERROR) << status;
    // The stored message is in code page 866 and is converted so that a failure prints readable
    // text.
    EXPECT_NE(warnErr.errCODE, "E999") << CP866ToUTF8(warnErr.warn_errMSG);
    // The outcome depends on what the built core can do, so the error record is checked just when
    // the core reports errors; a run that ends well passes without it.
    if (status == dimsolvRetERROR) {
        EXPECT_FALSE(warnErr.errCODE.empty());
        EXPECT_GT(warnErr.errKEY, 100);
    }
}

}  // namespace
}  // namespace tvl
