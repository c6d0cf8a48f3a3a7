// bridge/tests/tavrix_e2e_test.cpp: the program tavrix run on fixture projects copied into a
// fresh temporary folder; the journal of the CAD calls, the messages and the exit status.
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Start() keeps only the error-output lines that begin with this text and strips it; the blank at
// its end is part of the match.
const std::string kCaption = "Формирование эскизов в Таврик: ";

using tvl::testing::readFileBytes;
using tvl::testing::writeFileBytes;

struct RunResult {
    // Stays -1 when the program did not end normally, a value none of the tests expects.
    int status = -1;
    std::vector<std::string> messages;  // without the caption
};

// Runs the real program and judges it by its journal, its messages and its exit status. GoogleTest
// builds a new fixture object for each test, so each has its own folder and may delete or
// overwrite project files freely.
class Tavrix : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = tmp.path().string();
        project = root + "/shaft";
        tvl::testing::copyFolder(std::string(BRIDGE_TESTDATA_DIR) + "/shaft", project);
        journal = root + "/journal.txt";
        // Only the path is built here; a test that needs an existing drawing writes one itself.
        drawing = project + "/shaft_0010.FRW";
    }

    // Replaces the whole options file of the copied project. Tests that do not call this run with
    // the file as it came from the test data. The first number of seq1 carries the sign used by
    // the tests of the revolved body.
    void Options(int exportMode, int fileMode, const std::string& seq1 = "4,1,2,3")
    {
        writeFileBytes(project + "/TVLs.tmp/TIRVELO.OPT",
                       "[NORLITH-VX]\r\nCADEXPORTMODE=" + std::to_string(exportMode) + "\r\nCADFILEMODE=" +
                           std::to_string(fileMode) + "\r\nCONTOUR_SEQ0=*-9,1\r\nCONTOUR_SEQ1=" + seq1 + "\r\n");
    }

    // With QProcess these quotes are not shell syntax: they reach the program as characters of the
    // argument, and the program has to take them off.
    static std::string Q(const std::string& s) { return "\"" + s + "\""; }

    // Runs tavrix with the arguments as the main program passes them, each in double quotes.
    RunResult Start(const std::vector<std::string>& args, bool withJournal = true,
                    const std::string& program = TVL_BIN_DIR "/tavrix")
    {
        QProcess p;
        // Starts from the caller's environment so that the program finds its libraries, then takes
        // out both TAVRIK variables. A value left over in the developer's shell would otherwise
        // change the outcome.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("TAVRIK_JOURNAL");
        env.remove("TAVRIK_OPEN_DOCUMENTS");
        // Temporary files of the program land in the scratch folder too, whichever of the two
        // variables the platform reads.
        env.insert("TMPDIR", QString::fromStdString(root));
        env.insert("TEMP", QString::fromStdString(root));
        // Without this variable the run ends with "Таврик не найден" and status 3, which is how a
        // test plays a machine without the CAD system.
        if (withJournal) env.insert("TAVRIK_JOURNAL", QString::fromStdString(journal));
        if (!openDocuments.empty()) env.insert("TAVRIK_OPEN_DOCUMENTS", QString::fromStdString(openDocuments));
        p.setProcessEnvironment(env);
        // The parent of the project folder, so a bare name such as shaft.TVLq is found only when
        // the program joins it to the folder argument.
        p.setWorkingDirectory(QString::fromStdString(root));
        QStringList list;
        for (auto& a : args) list << QString::fromStdString(a);
        p.start(QString::fromStdString(program), list);
        // Thirty seconds at most. An EXPECT and not an ASSERT, since ASSERT needs a void function
        // and this one returns a value.
        EXPECT_TRUE(p.waitForFinished(30000));
        RunResult r;
        // After a crash exitCode() has no meaning, so -1 is returned in its place.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        std::istringstream err(p.readAllStandardError().toStdString());
        std::string line;
        while (std::getline(err, line)) {
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test. Other output, such as library warnings, is left out.
            if (line.rfind(kCaption, 0) == 0) r.messages.push_back(line.substr(kCaption.size()));
        }
        return r;
    }

    // The four arguments in the order the program expects: drawing, project folder with its
    // closing slash, project file, operation.
    RunResult StartDrawing(const std::string& path, const std::string& operation = "0010")
    {
        return Start({Q(path), Q(project + "/"), Q("shaft.TVLq"), Q(operation)});
    }

    // Journal lines holding one of `what`, without the references of their results.
    std::vector<std::string> Calls(std::initializer_list<const char*> what)
    {
        std::istringstream in(readFileBytes(journal));
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            // The first match ends the loop, so a line that holds several of the texts is returned
            // once, and the result keeps the order of the journal.
            for (const char* w : what) {
                if (line.find(w) == std::string::npos) continue;
                // Cuts only results that are references: "segment(0, 0, 100, 0, 3) -> #2" loses
                // its end, while "create(...) -> true" stays whole and the tests can check it.
                size_t ref = line.rfind(" -> #");
                if (ref != std::string::npos) line = line.substr(0, ref);
                // The comma is part of the search, so "create(type=3, file=..." is not cut, its
                // type being the first argument.
                size_t type = line.find(", type=");
                if (type != std::string::npos) line = line.substr(0, type);
                out.push_back(line);
                break;
            }
        }
        return out;
    }

    tvl::testing::ScratchDir tmp{"tavrix"};
    // While openDocuments is empty, Start() does not set the variable for it; a test names a file
    // here before it starts the program.
    std::string root, project, journal, drawing, openDocuments;
};

const char* kSurfKeys = "keys=[1 10 100 0], library=\"111\", values=";

// Spells out a full journal line from the part that varies. For "#2" and the values 4, "ОСЬ", 1, 0
// the line begins attrmgr.create(#2, ... values={4, "ОСЬ", 1, 0, and ends with the empty texts and
// numbers common to all surfaces.
std::string SurfAttr(const std::string& on, const std::string& values)
{
    return "attrmgr.create(" + on + ", " + kSurfKeys + "{" + values +
           ", \"\", \"\", \"\", \"\", \"\", \"\", \"\", 0, 1, 0, 0, 0, \"\"}";
}

TEST_F(Tavrix, DrawsContourDimensionsAndAttributesInOrder)
{
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    // One dimension names surface 99, which the contour does not have. It is reported and left
    // out, the other two are drawn, and the status is still 0.
    EXPECT_EQ(r.messages, std::vector<std::string>{"Для размера 12.5 не найдена опорная поверхность 1 или 99"});
    std::vector<std::string> calls =
        Calls({"doc2d#1.create(", ".segment(", ".linearDimension(", "attrmgr.create(", "app.finish"});
    // Attribute lines name their object by reference; only the order matters here, so the
    // references are compared apart.
    std::vector<std::string> expected{
        "doc2d#1.create(type=3, file=\"" + drawing + "\") -> true",
        "doc2d#1.segment(0, 0, 100, 0, 3)",
        SurfAttr("#2", "4, \"ОСЬ\", 1, 0"),
        "doc2d#1.segment(0, 0, 0, 20, 7)",
        SurfAttr("#4", "1, \"ЛВ\", 0, 0"),
        "doc2d#1.segment(0, 20, 60, 20, 1)",
        SurfAttr("#6", "2, \"ВАЛ\", 1, 0"),
        "doc2d#1.segment(60, 20, 60, 0, 1)",
        SurfAttr("#8", "3, \"ПР\", 0, 0"),
        "doc2d#1.segment(80, 0, 80, 10, 1)",
        "doc2d#1.segment(60, 15, 70, 10, 1)",
        SurfAttr("#11", "2008, \"ВАЛ\", 0, 0"),
        "doc2d#1.segment(0, -20, 60, -20, 1)",
        SurfAttr("#13", "2, \"ВАЛ\", 1, 0"),
        "doc2d#1.linearDimension(p1=(0, 20) p2=(60, 20) dx=0 dy=-5 orientation=0 last=1 flag32=true "
        "prefix=0 texts=[\"60\", \"+0.1\", \"-0.1\"])",
        "attrmgr.create(#15, keys=[1 10 100 0], library=\"111\", values={0, 0, 1, 3, \"ПР\", 0, \"  60\", "
        "0.1, -0.1, 15, \"\", \"\", 0}",
        "attrmgr.create(#15, keys=[11 11 101 1], library=\"1111\", values={\" {UID-60}\"}",
        "doc2d#1.linearDimension(p1=(100, 0) p2=(0, 20) dx=-90 dy=0 orientation=1 last=1 flag32=true "
        "prefix=1 texts=[\"40\", \"0\", \"-0.05\"])",
        "attrmgr.create(#18, keys=[1 10 100 0], library=\"111\", values={0, 1, 4, 2, \"ВАЛ\", 1, \" D40\", "
        "0, -0.05, 10, \"\", \"\", 0}",
        "attrmgr.create(#18, keys=[11 11 101 1], library=\"1111\", values={\" ДИАМ-40\"}",
        "app.finishCommands()",
        "app.finishSession()",
    };
    // The vectors are compared whole, so a missing, extra or misplaced call fails the test. The
    // numbers also fix which calls use up a reference: segment #2 is followed by segment #4
    // because the attribute between them took one, while the segment at x = 80 has no attribute
    // and the one after it is #11.
    EXPECT_EQ(calls, expected);
    // The segment references named by the attributes are those the segments returned.
    std::string all = readFileBytes(journal);
    // The line end is part of the search text: without it "#2" would also match "#20".
    EXPECT_NE(all.find("doc2d#1.segment(0, 0, 100, 0, 3) -> #2\n"), std::string::npos);
    EXPECT_NE(all.find("doc2d#1.segment(0, -20, 60, -20, 1) -> #13\n"), std::string::npos);
    EXPECT_NE(all.find("prefix=1 texts=[\"40\", \"0\", \"-0.05\"]) -> #18\n"), std::string::npos);
    // Nothing is saved, and no drawing file is made here.
    EXPECT_FALSE(fs::exists(drawing));
}

TEST_F(Tavrix, ProgramPathWithABlankAndUnquotedGiveTheSameRun)
{
    const std::string dir = root + "/my tools";
    fs::create_directories(dir);
    // The copy is run from a folder with a blank in its name, so a program that split its command
    // line at blanks would take "tools/tavrix" for an argument.
    fs::copy_file(TVL_BIN_DIR "/tavrix", dir + "/tavrix");
    RunResult r = Start({Q(drawing), Q(project + "/"), Q("shaft.TVLq"), Q("0010")}, true, dir + "/tavrix");
    EXPECT_EQ(r.status, 0);
    // The same two dimensions as in the plain run show that the arguments were read correctly.
    EXPECT_EQ(Calls({".linearDimension("}).size(), 2u);
}

struct StartFailure {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the project folder
    std::vector<std::string> messages;
};

// Derives from both, so the parameterised tests keep the folder, Start() and Calls() of the plain
// fixture.
class TavrixStart : public Tavrix, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(TavrixStart, EndsWithTheMessage)
{
    std::vector<std::string> args;
    for (std::string a : GetParam().args) {
        // One replacement is enough here, as no argument in the table has more than one "@".
        size_t at = a.find('@');
        if (at != std::string::npos) a.replace(at, 1, project);
        args.push_back(a);
    }
    std::vector<std::string> expected;
    for (std::string m : GetParam().messages) {
        // A message may hold several, as the one for too_few does. The search goes on behind the
        // inserted path, so an "@" in the path itself cannot make the loop run for ever.
        for (size_t at = m.find('@'); at != std::string::npos; at = m.find('@', at + project.size()))
            m.replace(at, 1, project);
        expected.push_back(m);
    }
    RunResult r = Start(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.messages, expected);
    EXPECT_FALSE(fs::exists(journal));  // no connection was made
}

// The argument checks come one after another, and each row passes those before its own. A blank
// argument is not counted, so four arguments with one blank are still too few, and the message
// repeats them as they were given. The extension .Frw is refused, while .FRW in the rows below it
// gets as far as the check of the project folder.
INSTANTIATE_TEST_SUITE_P(Rows, TavrixStart,
                         ::testing::Values(StartFailure{"too_few",
                                                        {"\"@/shaft_0010.FRW\"", "\"@/\"", "\"shaft.TVLq\""},
                                                        {"Недостаточно параметров", TVL_BIN_DIR
                                                         "/tavrix \"@/shaft_0010.FRW\" \"@/\" \"shaft.TVLq\""}},
                                           StartFailure{"blank_argument_is_none",
                                                        {"\"@/shaft_0010.FRW\"", "\"  \"", "\"@/\"", "\"shaft.TVLq\""},
                                                        {"Недостаточно параметров", TVL_BIN_DIR
                                                         "/tavrix \"@/shaft_0010.FRW\" \"  \" \"@/\" \"shaft.TVLq\""}},
                                           StartFailure{
                                               "mixed_case_extension",
                                               {"\"@/shaft_0010.Frw\"", "\"@/\"", "\"shaft.TVLq\"", "\"0010\""},
                                               {"Неизвестный тип файла @/shaft_0010.Frw"}},
                                           StartFailure{"no_project_folder",
                                                        {"\"@/a.FRW\"", "\"@/none/\"", "\"shaft.TVLq\"", "\"0010\""},
                                                        {"Папка проекта  @/none/  не найдена"}},
                                           StartFailure{"no_project_file",
                                                        {"\"@/a.FRW\"", "\"@/\"", "\"other.TVLq\"", "\"0010\""},
                                                        {"Файл @/other.TVLq  не найден"}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Tavrix, MissingExchangeFilesEndTheRunWhenTheModeNeedsThem)
{
    // The options file is still the one from the test data, whose mode needs the dimension file.
    fs::remove(project + "/TVLs.tmp/TIRVELO.DIM");
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Файл  " + project + "/TVLs.tmp/TIRVELO.DIM  не найден"});

    // Dimensions only: the contour file is not needed; no contour records, so each dimension
    // of the operation is refused.
    fs::copy_file(std::string(BRIDGE_TESTDATA_DIR) + "/shaft/TVLs.tmp/TIRVELO.DIM", project + "/TVLs.tmp/TIRVELO.DIM");
    fs::remove(project + "/TVLs.tmp/TIRVELO.CTR");
    Options(2, 0);
    r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    // Three equal messages, one for each dimension of operation 10: 60, 40 and 12.5. Refusing them
    // all does not make the run fail.
    EXPECT_EQ(r.messages, std::vector<std::string>(3, "Массив  описания контура пуст"));

    // Without the options the mode is unknown, so this file is needed whatever the other two tests
    // of the mode allow.
    fs::remove(project + "/TVLs.tmp/TIRVELO.OPT");
    r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Файл  " + project + "/TVLs.tmp/TIRVELO.OPT  не найден"});
}

TEST_F(Tavrix, BrokenContourFileIsReportedAndTheRunGoesOn)
{
    std::string ctr = readFileBytes(project + "/TVLs.tmp/TIRVELO.CTR");
    size_t at = ctr.find("      2      1      1      7      1");
    // Has to stop the test: replace() at npos throws, and a changed data file would otherwise hide
    // the reason.
    ASSERT_NE(at, std::string::npos);
    // 35 is five columns of seven characters, the whole text searched for above. The fourth column
    // turns from 7 into letters, which makes this record the first that does not read.
    ctr.replace(at, 35, "      2      1      1    ВАЛ      1");
    writeFileBytes(project + "/TVLs.tmp/TIRVELO.CTR", ctr);
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    // The reading error and one message for each of the three dimensions.
    ASSERT_EQ(r.messages.size(), 4u);
    EXPECT_EQ(r.messages[0], "Ошибка при считывании файла TVLs.tmp/TIRVELO.CTR");
    // The records before the bad line stay (surfaces 4 and 1); the dimensions go on against them.
    EXPECT_EQ(r.messages[1], "Для размера 60 не найдена опорная поверхность 1 или 3");
    // Surface 4 was read but 2 was not, and one missing surface is enough to refuse the dimension.
    EXPECT_EQ(r.messages[2], "Для размера 40 не найдена опорная поверхность 4 или 2");
    // Two records came before the bad line, so two segments are drawn.
    EXPECT_EQ(Calls({".segment("}).size(), 2u);
}

struct UnreadableInput {
    const char* name;
    const char* file;  // relative to the project folder; replaced by a folder
    int status;
};

class TavrixUnreadable : public Tavrix, public ::testing::WithParamInterface<UnreadableInput> {};

TEST_P(TavrixUnreadable, IsReportedWithANonZeroStatusAndTheCadSessionIsClosed)
{
    const std::string path = project + "/" + GetParam().file;
    // A folder in place of the file: the path still exists, so the check for missing files passes
    // and the failure comes only when the file is opened. Unlike taking away read permission, this
    // also works when the tests run as root.
    fs::remove(path);
    fs::create_directory(path);
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, GetParam().status);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages.front().find("Ошибка при открытии файла"), std::string::npos) << r.messages.front();
    // Status 1 means the run ended before the CAD session began, so there is nothing to close.
    // With status 4 the session was already open, and both closing calls must be in the journal in
    // this order.
    if (GetParam().status != 1) {
        const std::vector<std::string> ends = Calls({"app.finishCommands", "app.finishSession"});
        EXPECT_EQ(ends, (std::vector<std::string>{"app.finishCommands()", "app.finishSession()"}));
    }
}

// The options are read ahead of the connection, hence 1; the other three inputs are read during
// the session, hence 4.
INSTANTIATE_TEST_SUITE_P(Files, TavrixUnreadable,
                         ::testing::Values(UnreadableInput{"dimensions", "TVLs.tmp/TIRVELO.DIM", 4},
                                           UnreadableInput{"contour", "TVLs.tmp/TIRVELO.CTR", 4},
                                           UnreadableInput{"project", "shaft.TVLq", 4},
                                           UnreadableInput{"options", "TVLs.tmp/TIRVELO.OPT", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tavrix, WithoutTheCadSystemNothingIsDrawn)
{
    RunResult r = Start({Q(drawing), Q(project + "/"), Q("shaft.TVLq"), Q("0010")}, false);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Таврик не найден"});
    // No journal path was given to the program, so nothing may appear at the usual place either.
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(Tavrix, ListFileDrawingsInOrder)
{
    // The list file is in code page 1251; a path with Cyrillic letters stays whole.
    const std::string second = project + "/вал_0020.FRW";
    // Three lines: a good one for operation 10, one that is refused, and a good one for operation
    // 20. The refused one stands in the middle to show that the lines after it are still worked
    // through.
    std::string text = "\"0010\" \"" + drawing + "\"\r\n\"0010\" \"x\" \"y\"\r\n\"0020\" \"" + second + "\"\r\n";
    QStringEncoder enc("windows-1251");
    // From UTF-8 by way of QString to one byte per letter; written as UTF-8, the name of the
    // second drawing would be read wrongly.
    QByteArray bytes = enc.encode(QString::fromStdString(text));
    writeFileBytes(project + "/shaft.FRWLIST", bytes.toStdString());
    // The list is named without a folder although the program runs outside the project, so it has
    // to be looked up in the project folder. The operations drawn come from the lines of the list,
    // not from the last argument.
    RunResult r = Start({Q("shaft.FRWLIST"), Q(project + "/"), Q("shaft.TVLq"), Q("-1000")});
    EXPECT_EQ(r.status, 0);
    // The messages come in the order of the lines: the first drawing, the refused line, the second
    // drawing.
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Для размера 12.5 не найдена опорная поверхность 1 или 99",
                                                    "Недостаточно параметров в строке файла frwlist",
                                                    "Для размера 60 не найдена опорная поверхность 1 или 3"}));
    // The second drawing is doc2d#2, so the refused line did not use up a document.
    EXPECT_EQ(Calls({".create(type="}), (std::vector<std::string>{
                                            "doc2d#1.create(type=3, file=\"" + drawing + "\") -> true",
                                            "doc2d#2.create(type=3, file=\"" + second + "\") -> true",
                                        }));
    // Operation 20 has one segment; its one dimension names a surface it does not have.
    EXPECT_EQ(Calls({"doc2d#2.segment("}), std::vector<std::string>{"doc2d#2.segment(0, 0, 0, 20, 1)"});
}

TEST_F(Tavrix, ReplacedDrawingIsKeptAsBackup)
{
    writeFileBytes(drawing, "the drawing made before");
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    // The old file was moved and not copied: its name is free again, and since nothing is saved in
    // this run no new file takes its place.
    EXPECT_FALSE(fs::exists(drawing));
    EXPECT_EQ(readFileBytes(drawing + ".BAK"), "the drawing made before");
}

TEST_F(Tavrix, DrawingOpenInTheCadSystemIsLeftAlone)
{
    openDocuments = root + "/open.txt";
    // One path on each line, written just as the program receives it; the next test shows that the
    // comparison depends on letter case.
    writeFileBytes(openDocuments, drawing + "\n");
    writeFileBytes(drawing, "the drawing made before");
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Файл " + drawing + " нужно  закрыть"});
    // Neither created nor opened: the check for an open drawing comes before any work on the
    // document.
    EXPECT_TRUE(Calls({".segment(", "doc2d#1.create(", "doc2d#1.open("}).empty());
    EXPECT_EQ(readFileBytes(drawing), "the drawing made before");
}

TEST_F(Tavrix, OpenDrawingInOtherLetterCaseIsNotRecognised)
{
    openDocuments = root + "/open.txt";
    writeFileBytes(openDocuments, project + "/SHAFT_0010.FRW\n");
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    // Both dimensions are drawn as usual, so the path in capitals was not taken for this drawing.
    EXPECT_EQ(Calls({".linearDimension("}).size(), 2u);
}

TEST_F(Tavrix, ListFileThatDoesNotOpenIsPassedOver)
{
    RunResult r = Start({Q("none.FRWLIST"), Q(project + "/"), Q("shaft.TVLq"), Q("-1000")});
    EXPECT_EQ(r.status, 0);
    // Unlike a missing project file, a missing list gives no message and status 0; only the absent
    // document in the journal shows that nothing was done.
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(Calls({"newDocument2D"}).empty());
}

TEST_F(Tavrix, NoBodyInANewDrawing)
{
    // A new drawing has no contour records to turn: the drawing is made, no part.
    Options(5, 0, "-4,1,2,3");
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.messages.empty());
    // The one call is the creation of the drawing; a segment or a 3D document would raise the
    // count.
    EXPECT_EQ(Calls({"doc2d#1.create(", ".segment(", "newDocument3D"}).size(), 1u);
}

TEST_F(Tavrix, BodyOfRevolutionFromAnExistingDrawing)
{
    // The first segment is the axis: its attribute holds type 4 and the text "ОСЬ". The contour
    // block then gives three sides of a rectangle, 60 long and 20 high, which the axis closes.
    writeFileBytes(drawing,
                   "segment 0 0 100 0 3\n"
                   "attr 1 10 100 0 111 | 4 | ОСЬ | 1 | 0 | | | | | | | | 0 | 1 | 0 | 0 | 0 |\n"
                   "view\ncontour\nsegment 0 0 0 20 1\nsegment 0 20 60 20 1\nsegment 60 20 60 0 1\nend\n");
    Options(5, 1, "-4,1,2,3");
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.messages.empty());
    // The contour goes into the sketch first and the axis last, as a segment of style 3. Two sides
    // of 180 degrees make the full turn, so the rectangle becomes a cylinder 60 long and 40 in
    // diameter. The part takes the drawing's path with the extension m3d.
    EXPECT_EQ(
        Calls({"doc2d#1.open(", "doc3d#1.create(", "doc3d#1.setProperties(", "sketch#", ".side(", "entity#3.create("}),
        (std::vector<std::string>{
            "doc2d#1.open(\"" + drawing + "\", false) -> true",
            "doc3d#1.create(false, true) -> true",
            "doc3d#1.setProperties(\"" + project + "/shaft_0010.m3d\", \"3D\", \"\")",
            "def#1.beginEdit() -> sketch#3",
            "sketch#3.segment(0, 0, 0, 20, 1)",
            "sketch#3.segment(0, 20, 60, 20, 1)",
            "sketch#3.segment(60, 20, 60, 0, 1)",
            "sketch#3.segment(0, 0, 100, 0, 3)",
            "def#2.side(true, 180)",
            "def#2.side(false, 180)",
            "entity#3.create() -> true",
        }));
}

TEST_F(Tavrix, DrawingWithAWholeNumberOutOfRangeIsRefused)
{
    // A style, direction or object kind beyond int cannot be taken as one: the drawing does not
    // open (and nothing of it is drawn), instead of carrying whatever the conversion made of it.
    const struct {
        const char* line;
        // The reason the journal gives after "#". It counts lines from 1, and the bad line is the
        // second of the file.
        const char* why;
    } cases[] = {
        {"segment 0 0 10 0 1e55", "line 2: style out of range"},
        {"segment 0 0 10 0 -3e9", "line 2: style out of range"},
        {"segment 0 0 10 0 nan", "line 2: style out of range"},
        {"arc 0 0 10 0 1 1 1 1e55 1", "line 2: direction or style out of range"},
        {"arc 0 0 10 0 1 1 1 1 -1e300", "line 2: direction or style out of range"},
        {"other 1e55", "line 2: object kind out of range"},
    };
    // File mode 1 makes the program open the drawing that exists instead of creating one.
    Options(5, 1, "-4,1,2,3");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case must see only its own calls. In the first pass there is no journal yet, and
        // remove() then just returns false.
        fs::remove(journal);
        // The first line is good. Since ".segment(" is among the calls looked for below, the test
        // also shows that nothing was drawn from it before the second line failed.
        writeFileBytes(drawing, std::string("segment 0 0 100 0 3\n") + c.line + "\n");
        const RunResult r = StartDrawing(drawing);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(Calls({"doc2d#1.open(", ".segment("}),
                  std::vector<std::string>{"doc2d#1.open(\"" + drawing + "\", false) -> false  # " + c.why});
    }
}

TEST_F(Tavrix, ExistingDrawingThatIsMissing)
{
    // File mode 1 demands the drawing at the start, so the run ends with status 1.
    Options(0, 1);
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Файл  " + drawing + "  не найден"});
    // File mode 2 is not checked at start; the open fails and nothing more is done.
    Options(0, 2);
    r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.messages.empty());
    // The failed open is the only call. The reason after "#" stays in the journal and is not shown
    // to the user as a message.
    EXPECT_EQ(Calls({".open(", ".segment(", ".linearDimension("}),
              std::vector<std::string>{"doc2d#1.open(\"" + drawing + "\", false) -> false  # no such file"});
}

TEST_F(Tavrix, LoadWithoutExportNeedsNoExchangeFile)
{
    fs::remove(project + "/TVLs.tmp/TIRVELO.CTR");
    fs::remove(project + "/TVLs.tmp/TIRVELO.DIM");
    // With export mode 4 neither exchange file is asked for, in contrast to the default options,
    // where a missing dimension file ends the run.
    Options(4, 0);
    RunResult r = StartDrawing(drawing);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.messages.empty());
    // The drawing is created but stays empty: no segment and no dimension is in the journal.
    EXPECT_EQ(Calls({"doc2d#1.create(", ".segment(", ".linearDimension("}),
              std::vector<std::string>{"doc2d#1.create(type=3, file=\"" + drawing + "\") -> true"});
}

}  // namespace
