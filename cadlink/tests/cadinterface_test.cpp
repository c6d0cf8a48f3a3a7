// Tests of the CAD export and import logic: an export of one drawing and of a batch, the reuse
// question, the drawings that go with a project on "save as", and the normaliser call.
#include "cadlink/tvl_cadinterface.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <map>

namespace tvl::cad {
namespace {

using tvl::testing::readFileBytes;
using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Drives the CAD export and import logic inside a scratch folder, with lambdas standing in for the
// questions, warnings, options, process start and window probes. Each lambda notes what it was
// given or answers from a plain field, so a test sets the answers first, calls ui, then checks the
// records and the files on disk. SetUp links AutoCAD and writes a dimension file with the part and
// operations 10 and 20, from which PrepareCADexport_importForm builds the list that ui->selected
// indexes. The "save as" tests work on separate old/ and new/ folders, and the last tests do
// without the fixture, some of them starting real programs.
struct Fixture : public ::testing::Test {
    ScratchDir d;
    std::vector<std::string> warnings, questions, popups;
    std::map<std::string, std::string> options;
    std::string savedOpt;
    std::string startedProgram;
    std::vector<std::string> startedArgs;
    int answer = mrYes;
    bool running = false;
    std::string windowTitle;
    std::vector<int> batchTicks;
    bool batchOk = true;
    /// The window of the drawings on "save as": what it showed, and the answer with the ticks.
    std::vector<TProjectCADfilesChoice> offered;
    int copyAnswer = mrYes;
    std::vector<bool> copyTicks;

    // Members are initialised in declaration order, so d must stay above cad, whose initialiser
    // already asks it for a path. Destruction runs the other way: ui goes first, then nvx and cad,
    // and the scratch folder is removed after them.
    TCadSelect cad{d.file("sys/"), {}};
    std::unique_ptr<TNvx> nvx;
    std::unique_ptr<TCADinterface> ui;

    void SetUp() override
    {
        // The word "template" is what a later test looks for in a drawing to tell a fresh copy
        // from the "user work" it writes itself.
        writeFileBytes(d.file("sys/NVX/TVL-NVX-Loader.LSP"), "(princ)");
        writeFileBytes(d.file("sys/NVX/AutoCAD.DWT"), "template");
        cad.currCADsystem = TsetOfCAD::AutoCAD;
        // Setting the current kind does not by itself give the file extension and masks; this call
        // does, and the expected names ending in .DWG depend on it.
        cad.ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::AutoCAD);
        cad.CADlist[0].CADfullExeFileName = "/opt/acad/acad";
        TProcessPorts pp;
        // Nothing is launched: program and arguments are kept for comparison and the start is
        // reported as successful. The third argument is ignored, so no test here checks it.
        pp.startDetached = [this](const std::string& p, const std::vector<std::string>& a, const std::string&) {
            startedProgram = p;
            startedArgs = a;
            return true;
        };
        pp.warn = [this](const std::string&, const std::string& t) { warnings.push_back(t); };
        // The project file name fixes the root "shaft" and the folder proj/, from which names such
        // as proj/shaft_0010.DWG and proj/TVLs.tmp/ follow.
        nvx = std::make_unique<TNvx>(cad, TProjectPaths::fromProjectFile(d.file("proj/shaft.TVLq")), pp);
        nvx->Last_TVL_CALC_MODE = 2;
        TCADinterfacePorts ports;
        ports.ask = [this](const std::string&, const std::string& t, bool) {
            questions.push_back(t);
            return answer;
        };
        // Both port sets push into the same list, so a check on the size of warnings covers
        // messages from nvx and from ui together.
        ports.warn = [this](const std::string&, const std::string& t) { warnings.push_back(t); };
        ports.popUp = [this](const std::string&, const std::string& t) { popups.push_back(t); };
        // Reading through operator[] creates a missing key, so an option nobody has set reads as
        // an empty string instead of failing.
        ports.getOption = [this](const std::string& k) { return options[k]; };
        ports.setOption = [this](const std::string& k, const std::string& v) { options[k] = v; };
        ports.saveOptionsFile = [this](const std::string& f) {
            savedOpt = f;
            return true;
        };
        ports.isRunning = [this](const std::string&) { return running; };
        ports.windowTitleWith = [this](const std::string&) { return windowTitle; };
        ports.pickBatch = [this](const std::vector<std::string>&, std::vector<int>& t) {
            t = batchTicks;
            return batchOk;
        };
        ports.pickProjectCADfiles = [this](TProjectCADfilesChoice& c) {
            // The copy is taken before the ticks are replaced, so offered holds the default ticks
            // the logic proposed and not the user's answer.
            offered.push_back(c);
            // An empty copyTicks leaves the proposed ticks as they came, which is how a test
            // accepts the defaults.
            if (!copyTicks.empty()) c.ticked = copyTicks;
            return copyAnswer;
        };
        ui = std::make_unique<TCADinterface>(*nvx, ports);
        std::string dim;
        // Produces one line per operation, for example (("NOP" . 10 )), with -1000 for the part.
        // The list then has four entries, because a batch entry follows the three operations.
        for (const char* nop : {"-1000", "10", "20"}) dim += std::string(" ((\"NOP\" . ") + nop + " ))\r\n";
        writeFileBytes(d.file("proj/TVLs.tmp/TIRVELO.DIM"), dim);
        writeFileBytes(d.file("proj/TVLs.tmp/TIRVELO.CTR"), "");
    }
};

// The warning must be the sole effect: the operation list stays empty, so the check for a linked
// CAD has to come before the list is built.
TEST_F(Fixture, NoCadLinkedRefusesTheWindow)
{
    cad.currCADsystem = TsetOfCAD::emptyCAD;
    EXPECT_EQ(ui->PrepareCADexport_importForm(ModelExportMODE), -1);
    // The engineer is told what is missing and where to set it; nothing is prepared nor started.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "CAD-система не задана. Используйте меню:\rКонфигурация->Конфигурация CAD-системы");
    EXPECT_TRUE(nvx->nvxOperationArr.empty());
    EXPECT_EQ(startedProgram, "");
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(popups.empty());
}

TEST_F(Fixture, ExportOfAnOperationWithoutDrawingCopiesTheTemplateAndStartsTheCad)
{
    ASSERT_EQ(ui->PrepareCADexport_importForm(ModelExportMODE), 0);
    ASSERT_EQ(nvx->nvxOperationArr.size(), 4u);  // part, 10, 20, batch
    // Index 1 is operation 10, since the part holds index 0.
    ui->selected = 1;
    ui->exportMode = irbContourAndDims;
    ASSERT_TRUE(ui->LoadCADfileToCADsystem(""));
    // No drawing existed for operation 10, so the template's bytes become shaft_0010.DWG: the
    // root, an underscore, the number padded to four digits and the extension.
    EXPECT_EQ(readFileBytes(d.file("proj/shaft_0010.DWG")), "template");
    // "0" goes with a newly made drawing; the test that reuses an existing one expects "1" under
    // the same key.
    EXPECT_EQ(options["CADFILEMODE"], "0");
    EXPECT_EQ(options["CADEXPORTMODE"], "0");
    EXPECT_EQ(savedOpt, d.file("proj/TVLs.tmp/TIRVELO.OPT"));
    EXPECT_TRUE(std::filesystem::exists(d.file("proj/$NVX.SCR")));
    EXPECT_NE(readFileBytes(d.file("proj/$NVX.LSP")).find("(nvxSCR_MODE 0 10)"), std::string::npos);
    EXPECT_EQ(startedProgram, "/opt/acad/acad");
    // The drawing is passed without its extension, and the script comes directly after /b. The
    // order matters because the vectors are compared element by element.
    EXPECT_EQ(startedArgs,
              (std::vector<std::string>{"/nologo", d.file("proj/shaft_0010"), "/b", d.file("proj/$NVX.SCR")}));
    EXPECT_EQ(popups.size(), 1u);
}

TEST_F(Fixture, ReuseQuestionNoMakesAFreshDrawingAndRunningCadWithTheDrawingAborts)
{
    ASSERT_EQ(ui->PrepareCADexport_importForm(ModelExportMODE), 0);
    writeFileBytes(d.file("proj/shaft_0010.DWG"), "user work");
    // The list was built before the drawing was written, so it is loaded again to take notice of
    // the file. The reuse test below avoids this by writing the drawing before it prepares the
    // form.
    nvx->LoadOperationArr_DIM(true);
    ui->selected = 1;
    answer = mrNo;
    ASSERT_TRUE(ui->LoadCADfileToCADsystem(""));
    // Answering No replaces the existing drawing: "user work" is gone and the template's bytes
    // stand in its place.
    EXPECT_EQ(readFileBytes(d.file("proj/shaft_0010.DWG")), "template");
    EXPECT_EQ(questions.size(), 1u);

    // The program runs and its title names the drawing, so the export has to give up. The answer
    // goes back to Yes so that the false result cannot come from a No, and startedArgs is cleared
    // because the first export filled it.
    running = true;
    windowTitle = "ACAD - [shaft_0010.DWG]";
    answer = mrYes;
    startedArgs.clear();
    EXPECT_FALSE(ui->LoadCADfileToCADsystem(""));
    EXPECT_TRUE(startedArgs.empty());
}

// With irbOnlyDims the drawing is the target to be updated, so it must exist beforehand, is kept
// byte for byte and is marked as reused by CADFILEMODE "1".
TEST_F(Fixture, ExportModesTwoToFourReuseWithoutAsking)
{
    writeFileBytes(d.file("proj/shaft_0010.DWG"), "user work");
    ASSERT_EQ(ui->PrepareCADexport_importForm(ModelExportMODE), 0);
    ui->selected = 1;
    ui->exportMode = irbOnlyDims;
    ASSERT_TRUE(ui->LoadCADfileToCADsystem(""));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(options["CADFILEMODE"], "1");
    EXPECT_EQ(readFileBytes(d.file("proj/shaft_0010.DWG")), "user work");
}

TEST_F(Fixture, BatchWithNothingTickedWritesAnEmptyListAndStillAsks)
{
    ASSERT_EQ(ui->PrepareCADexport_importForm(ModelExportMODE), 0);
    // Index 3 is the batch entry, the last one after the part, 10 and 20.
    ui->selected = 3;
    ui->exportMode = irbContourAndDims;
    // One tick for each of the four list entries. batchOk stays true, so the pick window counts as
    // confirmed and the flow reaches the question.
    batchTicks = {0, 0, 0, 0};
    answer = mrNo;
    EXPECT_FALSE(ui->LoadCADfileToCADsystem(""));
    // The list file is written before the question is put: it exists and is empty although the No
    // made the call return false.
    EXPECT_EQ(readFileBytes(d.file("proj/shaft.DWGLIST")), "");
    ASSERT_EQ(questions.size(), 1u);
    // rfind with start position 0 can match only at the beginning, so this tests a prefix and
    // leaves the rest of the text free.
    EXPECT_EQ(questions[0].rfind("Будет проведена пакетная загрузка", 0), 0u);
}

TEST_F(Fixture, EnablesFollowDrawingAndModelFiles)
{
    ASSERT_EQ(ui->PrepareCADexport_importForm(ModelExportMODE), 0);
    TExportEnables e = ui->EnablesFor(1);
    EXPECT_TRUE(e.mode[0]);
    EXPECT_FALSE(e.mode[2]);  // no drawing yet
    EXPECT_FALSE(e.mode[6]);
    // Without the dimension file mode 0 is switched off while mode 4 stays available. The enables
    // are returned by value, so they have to be asked for again after the flag changes.
    nvx->nvxDIMfileExist = false;
    e = ui->EnablesFor(1);
    EXPECT_FALSE(e.mode[0]);
    EXPECT_TRUE(e.mode[4]);
}

TEST_F(Fixture, RootNameOfFortyFiveCharactersIsFine)
{
    nvx->project = TProjectPaths::fromProjectFile("/p/" + std::string(45, 'a') + ".TVLq");
    EXPECT_EQ(ui->RootNameWarning(), "");
    // The limit counts characters and not bytes: 44 letters and one Cyrillic letter take 46 bytes
    // in UTF-8 but are 45 characters, which still passes. Counting bytes would refuse this name
    // just like the 46 letters below.
    nvx->project = TProjectPaths::fromProjectFile("/p/" + std::string(44, 'a') + "Ж.TVLq");
    EXPECT_EQ(ui->RootNameWarning(), "");
    nvx->project = TProjectPaths::fromProjectFile("/p/" + std::string(46, 'a') + ".TVLq");
    EXPECT_NE(ui->RootNameWarning(), "");
}

TEST_F(Fixture, SaveAsListsNumberedDrawingsAndCopiesTheTickedOnesToTheNewRoot)
{
    // Each file holds its own name as content, so a renamed copy still shows which source it came
    // from. The last two names must not be offered: after the underscore only four digits, with or
    // without a K, count as a number.
    for (const char* f : {"proj.DWG", "proj_0010.DWG", "proj_0010K.DWG", "proj_Чертеж.DWG", "proj_00a0.DWG"})
        writeFileBytes(d.file("old/") + f, f);
    std::filesystem::create_directories(d.file("new"));
    // Ticks go by position in the offered list, so the middle false leaves out proj_0010.DWG.
    copyTicks = {true, false, true};
    EXPECT_EQ(ui->CopyTVLxProjectCADfiles(d.file("old/proj"), d.file("new/axle")), mrYes);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].items, (std::vector<std::string>{"proj.DWG", "proj_0010.DWG", "proj_0010K.DWG"}));
    EXPECT_EQ(offered[0].ticked, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(offered[0].fromDir, d.file("old/"));
    EXPECT_EQ(offered[0].toDir, d.file("new/"));
    EXPECT_EQ(readFileBytes(d.file("new/axle_0010K.DWG")), "proj_0010K.DWG");
    EXPECT_EQ(readFileBytes(d.file("new/axle.DWG")), "proj.DWG");
    EXPECT_FALSE(std::filesystem::exists(d.file("new/axle_0010.DWG")));
    ASSERT_EQ(popups.size(), 1u);
    // The message lists the new names of the copied files only, each followed by \r; the unticked
    // drawing does not appear.
    EXPECT_EQ(popups[0], "Асоциированные CAD-файлы были скопированы в каталог размещения проекта:\r" + d.file("new/") +
                             "\raxle.DWG\raxle_0010K.DWG\r");
}

// What the user answers in the window, and what a failed copy's question answers.
struct CopyAnswerCase {
    const char* name;
    int windowAnswer;
    int failureAnswer;  ///< the answer to the question after a failed copy
    // What the copying hands back to the save: mrYes lets it go on, mrCancel stops it. A No gives
    // mrYes in both places, since it declines drawings and not the save.
    int result;
    bool firstCopied;  ///< the drawing before the failing one was copied
};

// Fixture already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SaveAsCopy : public Fixture, public ::testing::WithParamInterface<CopyAnswerCase> {};

// Three drawings are offered and the middle one fails, so the first shows what was done before the
// failure and the third whether copying continued.
TEST_P(SaveAsCopy, AnswersDecideWhatIsCopiedAndWhetherTheSaveGoesOn)
{
    writeFileBytes(d.file("old/proj.DWG"), "part");
    writeFileBytes(d.file("old/proj_0010.DWG"), "op10");
    writeFileBytes(d.file("old/proj_0020.DWG"), "op20");
    std::filesystem::create_directories(d.file("new"));
    // The target of operation 10 is a folder: that copy fails.
    std::filesystem::create_directories(d.file("new/axle_0010.DWG"));
    // The two answers travel by different ports: copyAnswer closes the drawings window, answer
    // replies to the question asked after the failed copy.
    copyAnswer = GetParam().windowAnswer;
    answer = GetParam().failureAnswer;
    EXPECT_EQ(ui->CopyTVLxProjectCADfiles(d.file("old/proj"), d.file("new/axle")), GetParam().result);
    EXPECT_EQ(std::filesystem::exists(d.file("new/axle.DWG")), GetParam().firstCopied);
    // Without a Yes in the window no copy is tried, so there is no failure and no question.
    const bool asked = GetParam().windowAnswer == mrYes;
    ASSERT_EQ(questions.size(), asked ? 1u : 0u);
    if (asked) {
        EXPECT_EQ(questions[0].rfind("Ошибка при переносе/копировании ассоциированного с проектом CAD-файла.", 0), 0u);
        EXPECT_NE(questions[0].find(d.file("old/proj_0010.DWG") + "->" + d.file("new/axle_0010.DWG")),
                  std::string::npos);
    }
    // Yes to go on copies the drawing after the failed one; No and Cancel stop there.
    EXPECT_EQ(std::filesystem::exists(d.file("new/axle_0020.DWG")), asked && GetParam().failureAnswer == mrYes);
}

// In the two window cases the failure answer has no effect. In failure_no_stops_copying_saves,
// axle.DWG is copied, operation 10 fails, No leaves axle_0020.DWG uncopied, and the result is
// still mrYes. The name function gives gtest the case names, which may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveAsCopy,
    ::testing::Values(CopyAnswerCase{"window_no_saves_without_drawings", mrNo, mrYes, mrYes, false},
                      CopyAnswerCase{"window_cancel_stops_the_save", mrCancel, mrYes, mrCancel, false},
                      CopyAnswerCase{"failure_yes_goes_on", mrYes, mrYes, mrYes, true},
                      CopyAnswerCase{"failure_no_stops_copying_saves", mrYes, mrNo, mrYes, true},
                      CopyAnswerCase{"failure_cancel_stops_the_save", mrYes, mrCancel, mrCancel, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A drawing with a name instead of a number is not offered, so the list is empty and the save goes
// on with mrYes without bothering the user.
TEST_F(Fixture, SaveAsWithoutDrawingsShowsNoWindow)
{
    writeFileBytes(d.file("old/proj_Чертеж.DWG"), "alias");
    EXPECT_EQ(ui->CopyTVLxProjectCADfiles(d.file("old/proj"), d.file("new/axle")), mrYes);
    EXPECT_TRUE(offered.empty());
    EXPECT_TRUE(popups.empty());
}

TEST_F(Fixture, ProjectTemplateOnTheProjectsFileSystemStaysWhereItIs)
{
    writeFileBytes(d.file("templates/house.DWT"), "dwt");
    writeFileBytes(d.file("old/proj.DWG"), "part");
    std::filesystem::create_directories(d.file("new"));
    options["USEPROJECTDWT"] = "1";
    options["PROJECTDWTFILE"] = d.file("templates/house.DWT");
    // Template and target both lie below the scratch folder and so share a file system. The empty
    // result means there is nothing to carry along, and the template is therefore missing from the
    // offered items below.
    EXPECT_EQ(ui->ProjectTemplateToCarry(d.file("new/axle")), "");
    ASSERT_EQ(ui->CopyTVLxProjectCADfiles(d.file("old/proj"), d.file("new/axle")), mrYes);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].items, (std::vector<std::string>{"proj.DWG"}));
}

TEST_F(Fixture, ImportWritesTheOptionsFileFromTheProjectBesideTheDrawing)
{
    // The project is found from the drawing's name: part_0010.DWG leads to part.TVLq in the same
    // folder, whose bytes become the options file there.
    writeFileBytes(d.file("other/part.TVLq"), "[NORLITH-VX]\r\nX=1\r\n");
    writeFileBytes(d.file("other/part_0010.DWG"), "dwg");
    ASSERT_TRUE(ui->ImportModelFromCAD(d.file("other/part_0010.DWG")));
    EXPECT_EQ(readFileBytes(d.file("other/TVLs.tmp/TIRVELO.OPT")), "[NORLITH-VX]\r\nX=1\r\n");
    // The LISP file is written to the open project's folder proj/, while the options file goes
    // beside the imported drawing in other/.
    EXPECT_NE(readFileBytes(d.file("proj/$NVX.LSP")).find("(setq $TVLx-LoadMode NIL)"), std::string::npos);
    EXPECT_NE(readFileBytes(d.file("proj/$NVX.LSP")).find("\"TVL_DWGNAME\" \"***\""), std::string::npos);
    EXPECT_EQ(options["CADEXPORTMODE"], "4");
}

TEST(Normaliser, StartedWithTheFileAndShowAndWaitedFor)
{
    std::string prog;
    std::vector<std::string> args;
    auto answer = PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(
        "/p/TVLs.tmp/TIRVELO.CTR", "/opt/tvl/", [&](const std::string& p, const std::vector<std::string>& a) {
            prog = p;
            args = a;
            return true;
        });
    // The result is the input name with a further .CTR appended, not replaced. The lambda only
    // reports success, so no such file has to exist here.
    EXPECT_EQ(answer, "/p/TVLs.tmp/TIRVELO.CTR.CTR");
    EXPECT_EQ(prog, "/opt/tvl/Tirvelo_RaduVeriz");
    EXPECT_EQ(args, (std::vector<std::string>{"/p/TVLs.tmp/TIRVELO.CTR", "--SHOW"}));
}

}  // namespace
}  // namespace tvl::cad

namespace tvl::cad {
namespace {

TEST(PlatformProbes, RunningProgramIsFoundWithOrWithoutExe)
{
    TCADinterfacePorts p;
    UsePlatformProbes(p);
    // The probe looks for this very test program, so these names depend on the binary being called
    // tvl_cadlink_tests. A folder in front and an .EXE at the end are both disregarded.
    EXPECT_TRUE(p.isRunning("tvl_cadlink_tests.EXE"));
    EXPECT_TRUE(p.isRunning("/somewhere/tvl_cadlink_tests"));
    EXPECT_FALSE(p.isRunning("NO_SUCH_CAD_PROGRAM.EXE"));
}

}  // namespace
}  // namespace tvl::cad

namespace tvl::cad {
namespace {

TEST(Normaliser, RealStartWaitsForTheProgram)
{
    tvl::testing::ScratchDir d;
    // The script sleeps before it writes its arguments, each followed by a bar, to a file named
    // after the first one. A start that did not wait would find no such file yet.
    tvl::testing::writeFileBytes(d.file("Tirvelo_RaduVeriz"),
                                 "#!/bin/sh\nsleep 0.3\nprintf '%s|' \"$@\" > \"$1.args\"\n");
    // The helper only writes bytes, so the execute permission has to be added before the script
    // can be started.
    std::filesystem::permissions(d.file("Tirvelo_RaduVeriz"), std::filesystem::perms::owner_all);
    const std::string ctr = d.file("TIRVELO.CTR");
    EXPECT_EQ(PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(
                  ctr, d.dir(),
                  [](const std::string& p, const std::vector<std::string>& a) { return RunProgramAndWait(p, a); }),
              ctr + ".CTR");
    EXPECT_EQ(tvl::testing::readFileBytes(ctr + ".args"), ctr + "|--SHOW|");  // written before the call returned
    EXPECT_FALSE(RunProgramAndWait(d.file("missing_program"), {}));
    // A program that does not end is stopped at the limit.
    EXPECT_FALSE(RunProgramAndWait("/bin/sleep", {"60"}, 300));
}

}  // namespace
}  // namespace tvl::cad
