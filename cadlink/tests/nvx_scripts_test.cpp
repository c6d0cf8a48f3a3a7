// Tests of the files handed to the CAD side, the drawing backups, the program starts and the metrics.
#include "cadlink/tvl_nvx.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_scratch.h"
#include "model/tvl_data_grid.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <thread>

namespace tvl::cad {
namespace {

/// TAVRIK present for the bridge: its automation journal is named, in a scratch folder.
struct TavrikPresent {
    tvl::testing::ScratchDir dir;
    tvl::testing::ScopedEnv env;
    // Only the variable is set; no journal is written here. Tests that start the bridge need this
    // object alive during the start, because without the variable ExecCADsystem refuses and
    // returns -1.
    TavrikPresent() { env.set("TAVRIK_JOURNAL", dir.file("journal.txt")); }
};

using tvl::testing::readFileBytes;
using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Builds the CAD selection for a system folder. The current system is set first and the settings
// that depend on it are then initialised again for the same kind.
TCadSelect cadOf(const std::string& sysDir, TsetOfCAD k)
{
    TCadSelect c(sysDir, {});
    c.currCADsystem = k;
    c.ReInit_extCAD_viaCurrCADsystem(k);
    return c;
}

TEST(StartUpScript, LoadsTheLispFileOfTheProjectFolder)
{
    ScratchDir d;
    TCadSelect cad = cadOf(d.dir(), TsetOfCAD::AutoCAD);
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("Вал/shaft.TVLq")), {});
    // TNvx only works out paths from the project file; the folder must exist before
    // MakeStartUpSCRfile writes into it.
    std::filesystem::create_directories(d.file("Вал"));
    const std::string scr = nvx.MakeStartUpSCRfile();
    ASSERT_EQ(scr, d.file("Вал/$NVX.SCR"));
    // The script is written in CP1251, so the bytes are converted back before the Cyrillic folder
    // name is compared.
    EXPECT_EQ(CP1251ToUTF8(readFileBytes(scr)), "(load \"" + d.file("Вал/$NVX.LSP") + "\")\r\n");
}

TEST(StartUpScript, RefusesAFolderWithAQuote)
{
    ScratchDir d;
    TCadSelect cad = cadOf(d.dir(), TsetOfCAD::AutoCAD);
    // The quote in this name would end the LISP string early, and the rest of the folder name
    // would then be read as a command of its own.
    std::filesystem::create_directories(d.file("a\")(command \"_erase"));
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("a\")(command \"_erase/p.TVLq")), {});
    std::string err;
    EXPECT_EQ(nvx.MakeStartUpSCRfile(&err), "");
    EXPECT_NE(err.find("недопустимый символ"), std::string::npos);
    // The refusal comes before writing, so no half-made script is left for the CAD program to
    // load.
    EXPECT_FALSE(std::filesystem::exists(d.file("a\")(command \"_erase/$NVX.SCR")));
}

// LISP takes a backslash in a string as an escape, so it has to be doubled. In C++ notation the
// input holds one backslash and the result two.
TEST(StartUpScript, BackslashInAFolderNameIsEscapedForLisp) { EXPECT_EQ(LispStringLiteral("/p/a\\b/"), "/p/a\\\\b/"); }

TEST(ActString, CommandOfTheEntry)
{
    ScratchDir d;
    TCadSelect cad = cadOf(d.dir(), TsetOfCAD::AutoCAD);
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("shaft.TVLq")), {});
    nvx._set_nvxOperationArr("-1000", 1);
    nvx._set_nvxOperationArr("10", 2);
    // The arguments are entry number and mode, but the generated call takes the mode first: entry
    // 2 is operation 10, so (2, 0) gives nvxSCR_MODE 0 10. $nvxUnderScript is T only while the
    // command runs.
    EXPECT_EQ(nvx.MakeACTstring(2, 0),
              "(setvar \"CMDECHO\" 0)(setq $nvxUnderScript T)(nvxSCR_MODE 0 10)"
              "(setq $nvxUnderScript NIL)(princ \"\\nend of NVX-script\")(prin1)");
    // Entry -1 stands for no list entry and gives the part drawing, -1000.
    EXPECT_NE(nvx.MakeACTstring(-1, 4).find("(nvxSCR_MODE 4 -1000)"), std::string::npos);
}

TEST(LispStartUpFile, HeadSetenvLinesLoaderAndActString)
{
    ScratchDir d;
    // A one-line loader is enough, because its text is copied into the start-up file and can be
    // looked up there.
    writeFileBytes(d.file("sys/NVX/TVL-NVX-Loader.LSP"), "(defun nvxSCR_MODE (m o) (princ))");
    TCadSelect cad = cadOf(d.file("sys/"), TsetOfCAD::AutoCAD);
    std::filesystem::create_directories(d.file("proj"));
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("proj/Деталь.TVLq")), {});
    std::string lsp = nvx.CopyLISPstartupFile("(setq $TVLx-LoadMode T)", "(act)", d.file("proj/Деталь_0010.DWG"));
    ASSERT_EQ(lsp, d.file("proj/$NVX.LSP"));
    auto lines = SplitLines(readFileBytes(lsp));
    // The checks below index up to lines[8], so a shorter file has to end the test here.
    ASSERT_GE(lines.size(), 9u);
    // The head text passed in and the first setenv share one line, so the numbering of the
    // following lines depends on it.
    EXPECT_EQ(lines[0], "(setq $TVLx-LoadMode T)(setenv \"A'TIRVELO\" \"" + d.file("sys/") + "\")");
    EXPECT_EQ(CP1251ToUTF8(lines[1]), "(setenv \"TVL_TARGET\" \"" + d.file("proj/Деталь.TVLq") + "\")");
    // The root name is the project path without its extension.
    EXPECT_EQ(CP1251ToUTF8(lines[2]), "(setenv \"TVL_ROOTNAME\" \"" + d.file("proj/Деталь") + "\")");
    EXPECT_EQ(lines[3], "(setenv \"TVL_tmp\" \"" + d.file("proj/TVLs.tmp/") + "\")");
    EXPECT_EQ(CP1251ToUTF8(lines[4]), "(setenv \"TVL_DWGNAME\" \"" + d.file("proj/Деталь_0010.DWG") + "\")");
    // The value depends on the computer the test runs on, so only the beginning of the line is
    // fixed.
    EXPECT_EQ(lines[5].rfind("(setenv \"TVL_OS\" \"", 0), 0u);
    EXPECT_EQ(lines[6], "(setenv \"TVL_INTEGRATIONMODE\" \"1\")");
    EXPECT_EQ(lines[7], "(defun nvxSCR_MODE (m o) (princ))");
    // The act string comes last because it calls the command that the copied loader text defines
    // just above it.
    EXPECT_EQ(lines[8], "(act)");
}

TEST(LispStartUpFile, NothingWithoutCadOrLoaderOrWithAQuoteInTheDrawing)
{
    ScratchDir d;
    std::filesystem::create_directories(d.file("proj"));
    TCadSelect none = cadOf(d.file("sys/"), TsetOfCAD::emptyCAD);
    TNvx n1(none, TProjectPaths::fromProjectFile(d.file("proj/p.TVLq")), {});
    // With no CAD system chosen the result is an empty name, even before the loader is looked for.
    EXPECT_EQ(n1.CopyLISPstartupFile("(setq $TVLx-LoadMode T)", "", "x.DWG"), "");
    TCadSelect cad = cadOf(d.file("sys/"), TsetOfCAD::AutoCAD);
    TNvx n2(cad, TProjectPaths::fromProjectFile(d.file("proj/p.TVLq")), {});
    std::string err;
    // A system is chosen now, but sys/NVX holds no loader yet, so the copying fails and the reason
    // is put into err.
    EXPECT_EQ(n2.CopyLISPstartupFile("(setq $TVLx-LoadMode T)", "", d.file("proj/p.DWG"), &err), "");
    EXPECT_NE(err.find("Ошибка копирования стартового ЛИСП-файла"), std::string::npos);
    // With the loader in place, even an empty one, the next refusal can only come from the quote
    // in the drawing name.
    writeFileBytes(d.file("sys/NVX/TVL-NVX-Loader.LSP"), "");
    EXPECT_EQ(n2.CopyLISPstartupFile("(setq $TVLx-LoadMode T)", "", "x\")(command \"_quit", &err), "");
}

TEST(BatchListFile, OneLinePerTickedOperation)
{
    ScratchDir d;
    TCadSelect cad = cadOf(d.dir(), TsetOfCAD::TavrikCAD);
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("shaft.TVLq")), {});
    int i = 0;
    // Operations get the entry numbers 1 to 4; the next call appends -2000 as entry 5.
    for (const char* op : {"-1000", "10", "-10", "20"}) nvx._set_nvxOperationArr(op, ++i);
    nvx._set_nvxOperationArr_ADD_LAST_LIST_OPERS("-2000");
    // Ticks follow the entry order, so only 20 is not ticked. The entries -1000 and -2000 are
    // ticked and yet give no line: the list holds operation drawings only.
    ASSERT_TRUE(nvx.get_nvxOperationArrLAST_LIST_OPERS_and_MAKEfileLIST({1, 1, 1, 0, 1}));
    // Numbers are padded to four digits. The control operation -10 keeps its minus in the number,
    // "-0010", but has a K in the file name, shaft_0010K.
    EXPECT_EQ(readFileBytes(d.file("shaft.FRWLIST")),
              "\"0010\" \"" + d.file("shaft_0010.FRW") + "\"\r\n\"-0010\" \"" + d.file("shaft_0010K.FRW") + "\"\r\n");
    EXPECT_EQ(nvx.getCADfileName(4), "");  // not ticked
    // An empty tick list counts as nothing ticked, and the file is rewritten as empty so that a
    // batch cannot pick up the earlier list.
    ASSERT_TRUE(nvx.get_nvxOperationArrLAST_LIST_OPERS_and_MAKEfileLIST({}));
    EXPECT_EQ(readFileBytes(d.file("shaft.FRWLIST")), "");
}

// --- backups ---------------------------------------------------------------------------------------
struct BackupFixture : public ::testing::Test {
    ScratchDir d;
    TCadSelect cad = cadOf("/sys/", TsetOfCAD::AutoCAD);
    // Stands after d and cad because its initialiser uses both. The ports are left empty, as the
    // backup naming starts no program.
    TNvx nvx{cad, TProjectPaths::fromProjectFile(d.file("p.TVLq")), {}};
    std::string dwg = d.file("p_0010.DWG");
    // The zero is fixed text: bak(3) is p_0010.DWG.BAK03, and the form holds for single digits
    // only.
    std::string bak(int i) { return dwg + ".BAK0" + std::to_string(i); }
};

TEST_F(BackupFixture, FullChainRotates)
{
    // Eleven bytes against five in the newest copy, so the drawing counts as changed. The copies
    // have different contents to show which one moved where.
    writeFileBytes(dwg, "drawing-now");
    writeFileBytes(bak(1), "one");
    writeFileBytes(bak(2), "two2");
    writeFileBytes(bak(3), "three");
    nvx.maxDWGBACKUP = 3;
    std::string name;
    // With three of three numbers taken, the oldest copy, "one", is dropped and the others move
    // down by one, which frees number 3 for the new copy.
    EXPECT_TRUE(nvx.GetBakUpNameForDWGfile(dwg, name));
    EXPECT_EQ(name, bak(3));
    EXPECT_EQ(readFileBytes(bak(1)), "two2");
    EXPECT_EQ(readFileBytes(bak(2)), "three");
    // The method only makes room and gives the name; copying the drawing there is left to the
    // caller.
    EXPECT_FALSE(std::filesystem::exists(bak(3)));
    EXPECT_EQ(nvx.LastSaveBAKfileName, bak(3));
}

TEST_F(BackupFixture, SameSizeAsNewestMeansAlreadySaved)
{
    writeFileBytes(dwg, "abc");
    // Different content but the same three bytes in length: only the size is compared, so this
    // counts as already saved.
    writeFileBytes(bak(1), "xyz");
    nvx.maxDWGBACKUP = 3;
    std::string name;
    EXPECT_FALSE(nvx.GetBakUpNameForDWGfile(dwg, name));
    // On a false result name still points to the copy that holds the drawing.
    EXPECT_EQ(name, bak(1));
}

TEST_F(BackupFixture, FirstFreeNumberWhenChanged)
{
    writeFileBytes(dwg, "abcdef");
    writeFileBytes(bak(1), "xyz");
    nvx.maxDWGBACKUP = 3;
    std::string name;
    // The sizes differ, 6 against 3, and number 2 is free, so nothing has to be moved.
    EXPECT_TRUE(nvx.GetBakUpNameForDWGfile(dwg, name));
    EXPECT_EQ(name, bak(2));
}

TEST_F(BackupFixture, NoBackupsWhenSwitchedOff)
{
    writeFileBytes(dwg, "abc");
    std::string name;
    // maxDWGBACKUP is not set here, and its initial value means that no backups are kept.
    EXPECT_FALSE(nvx.GetBakUpNameForDWGfile(dwg, name));
    EXPECT_EQ(nvx.LastLoadDWGfileName, "");
}

// --- starts ----------------------------------------------------------------------------------------
struct Recorded {
    std::string program, workDir;
    std::vector<std::string> args;
    // Tells a refused start from one made with an empty argument list.
    int calls = 0;
};

// Ports that record a start instead of making it; ok is the result reported back. Both lambdas
// keep references, so r and warnings must outlive the TNvx that gets the ports. The other ports
// stay unset, and a test that needs them must fill them in.
TProcessPorts recordingPorts(Recorded& r, std::vector<std::string>& warnings, bool ok = true)
{
    TProcessPorts p;
    p.startDetached = [&r, ok](const std::string& prog, const std::vector<std::string>& a, const std::string& wd) {
        r.program = prog;
        r.args = a;
        r.workDir = wd;
        ++r.calls;
        return ok;
    };
    p.warn = [&warnings](const std::string&, const std::string& t) { warnings.push_back(t); };
    return p;
}

TEST(ExecCAD, BridgeGetsFiveQuotedTexts)
{
    TavrikPresent tavrik;
    Recorded r;
    std::vector<std::string> w;
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::TavrikCAD);
    cad.SelectTavrik();
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft.TVLq"), recordingPorts(r, w));
    EXPECT_EQ(nvx.ExecCADsystem("/parts/shaft_0010K.FRW", {"\"/parts/\""}), 0);
    EXPECT_EQ(r.program, "/opt/tvl/tavrix");
    // The quotes are part of each text. The caller's own argument arrives already quoted and
    // stands between the drawing and the project name. The last one is the operation taken from
    // the drawing name: _0010K becomes -0010.
    EXPECT_EQ(r.args,
              (std::vector<std::string>{"\"/parts/shaft_0010K.FRW\"", "\"/parts/\"", "\"shaft.TVLq\"", "\"-0010\""}));
    EXPECT_TRUE(w.empty());
}

/// The shipped LISP loader reads as AutoLISP: its parentheses balance outside strings and
/// comments, and it defines the command the act string calls with its two arguments.
TEST(LispLoader, ShippedLoaderIsBalancedAndDefinesTheActCommand)
{
    const std::string text = readFileBytes(std::string(TVL_SOURCE_DIR) + "/cadlink/NVX/TVL-NVX-Loader.LSP");
    ASSERT_FALSE(text.empty());
    // A small scanner over the loader text: depth counts the open parentheses, and line serves
    // only the failure message. Parentheses inside strings and comments must not count, hence the
    // two flags.
    int depth = 0, line = 1;
    bool inString = false, inComment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            inComment = false;
            continue;
        }
        if (inComment) continue;
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ';')
            inComment = true;
        else if (c == '"')
            inString = true;
        else if (c == '(')
            ++depth;
        else if (c == ')') {
            --depth;
            // Checked at every closing parenthesis: in ")(" the total is zero as well, but the
            // depth falls to -1 on the way.
            ASSERT_GE(depth, 0) << "line " << line;
        }
    }
    // An unclosed string would hide all the parentheses behind it, so a depth of zero alone proves
    // nothing.
    EXPECT_FALSE(inString);
    EXPECT_EQ(depth, 0);
    // The match stops after the two parameters, so the loader may declare local variables behind
    // them.
    EXPECT_NE(text.find("(defun nvxSCR_MODE (mode oper"), std::string::npos);
    // It works on the model files of the last run in the work folder the start-up file names.
    EXPECT_NE(text.find("(getenv \"TVL_tmp\")"), std::string::npos);
    EXPECT_NE(text.find("TIRVELO.CTR"), std::string::npos);
    EXPECT_NE(text.find("TIRVELO.DIM"), std::string::npos);
}

TEST(ExecCAD, PartDrawingOfAProjectNamedLikeAnOperationIsThePartDrawing)
{
    TavrikPresent tavrik;
    Recorded r;
    std::vector<std::string> w;
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::TavrikCAD);
    cad.SelectTavrik();
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft_1251.TVLq"), recordingPorts(r, w));
    // _1251 has the form of an operation number, but here it belongs to the project name. Reading
    // the number from the end of the name alone would give 1251 instead of -1000.
    ASSERT_EQ(nvx.ExecCADsystem("/parts/shaft_1251.FRW", {}), 0);
    EXPECT_EQ(r.args.back(), "\"-1000\"");
    // Only what follows the project name is the operation, here 0010.
    ASSERT_EQ(nvx.ExecCADsystem("/parts/shaft_1251_0010.FRW", {}), 0);
    EXPECT_EQ(r.args.back(), "\"0010\"");
}

TEST(ExecCAD, EmptyDrawingGivesNoDrawingArgument)
{
    TavrikPresent tavrik;
    Recorded r;
    std::vector<std::string> w;
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::TavrikCAD);
    cad.SelectTavrik();
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft.TVLq"), recordingPorts(r, w));
    EXPECT_EQ(nvx.ExecCADsystem("", {}), 0);
    // The drawing is left out altogether, not passed as an empty quoted text, and the operation
    // falls back to the part drawing.
    EXPECT_EQ(r.args, (std::vector<std::string>{"\"shaft.TVLq\"", "\"-1000\""}));
}

// Without TAVRIK on the computer the bridge is not started (it would only report that TAVRIK is
// not found on its console): the user is told so.
TEST(ExecCAD, TavrikNotFoundStartsNothingAndSaysSo)
{
    tvl::testing::ScopedEnv env;
    // Removes a value that the computer running the test may have set itself.
    env.unset("TAVRIK_JOURNAL");
    Recorded r;
    std::vector<std::string> w;
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::TavrikCAD);
    cad.SelectTavrik();
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft.TVLq"), recordingPorts(r, w));
    EXPECT_EQ(nvx.ExecCADsystem("", {}), -1);
    EXPECT_EQ(nvx.ExecCADsystem("/parts/shaft_0010.FRW", {}), -1);
    EXPECT_EQ(r.calls, 0);
    // One warning for each refused start, with or without a drawing.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NE(w[0].find("ТАВРИК не найдена"), std::string::npos) << w[0];
}

TEST(ExecCAD, DwgCadGetsSwitchDrawingLoadKeyAndScript)
{
    Recorded r;
    std::vector<std::string> w;
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::BricsCAD);
    // The program path is given by hand, so the test does not depend on the CAD system being
    // installed.
    cad.CADlist[int(TsetOfCAD::BricsCAD)].CADfullExeFileName = "/opt/bricscad/bricscad";
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft.TVLq"), recordingPorts(r, w));
    EXPECT_EQ(nvx.ExecCADsystem("/parts/shaft_0010", {"/b", "/parts/$NVX.SCR"}), 0);
    // Unlike the texts for the bridge, these carry no added quotes. The switch and the drawing
    // come first, then the caller's arguments in their order.
    EXPECT_EQ(r.args, (std::vector<std::string>{"/L", "/parts/shaft_0010", "/b", "/parts/$NVX.SCR"}));
}

TEST(ExecCAD, FailedStartWarnsWithBrandAndPath)
{
    Recorded r;
    std::vector<std::string> w;
    // The last argument makes the recorded start report failure, which must come back as -1 with a
    // single warning.
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::ZWCAD);
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft.TVLq"), recordingPorts(r, w, false));
    EXPECT_EQ(nvx.ExecCADsystem("/parts/shaft", {}), -1);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("ZWCAD: ***"), std::string::npos);
}

TEST(ExecCAD, QuoteInsideAnArgumentIsRefused)
{
    TavrikPresent tavrik;
    Recorded r;
    std::vector<std::string> w;
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::TavrikCAD);
    cad.SelectTavrik();
    // The quote sits in the project name, not in the drawing. Since the bridge gets its texts in
    // quotes, this name would read as two of them.
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/a\" \"b.TVLq"), recordingPorts(r, w));
    EXPECT_EQ(nvx.ExecCADsystem("/parts/x.FRW", {}), -1);
    EXPECT_EQ(r.calls, 0);
    ASSERT_EQ(w.size(), 1u);
}

/// The real start: a stub program records its arguments, folder and environment.
TEST(ExecCAD, StubProgramRecordsArgumentsFolderAndEnvironment)
{
    TavrikPresent tavrik;
    ScratchDir d;
    const std::string out = d.file("record.txt");
    // The stub writes to a .part file and renames it when finished, so the waiting loop below
    // cannot find a half-written record. It prints its folder, one variable and then each argument
    // in brackets.
    writeFileBytes(d.file("sys/tavrix"),
                   "#!/bin/sh\n{ pwd; echo \"NVX=$NORLITH_VX_PROBE\"; for a in \"$@\"; do echo \"[$a]\"; done; } > '" +
                       out + ".part' && mv '" + out + ".part' '" + out + "'\n");
    // Without the execute permission the start itself would fail.
    std::filesystem::permissions(d.file("sys/tavrix"), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(d.file("proj"));
    ::setenv("NORLITH_VX_PROBE", "LOAD", 1);
    TCadSelect cad = cadOf(d.file("sys/"), TsetOfCAD::TavrikCAD);
    cad.SelectTavrik();
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("proj/Вал 1.TVLq")), DefaultProcessPorts());
    ASSERT_EQ(nvx.ExecCADsystem(d.file("proj/Вал 1_0010.FRW"), {"\"" + d.file("proj/") + "\""}), 0);
    // The program runs detached and may finish after ExecCADsystem returns, so the test waits for
    // the record, at most 100 times 50 ms, or 5 seconds.
    for (int i = 0; i < 100 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto lines = SplitLines(readFileBytes(out));
    // Folder, variable and four arguments.
    ASSERT_EQ(lines.size(), 6u);
    // The program is started in the project folder; pwd prints it without the closing slash.
    EXPECT_EQ(lines[0] + "/", d.file("proj/"));
    EXPECT_EQ(lines[1], "NVX=LOAD");
    EXPECT_EQ(lines[2], "[\"" + d.file("proj/Вал 1_0010.FRW") + "\"]");
    // The space in the name must not split the argument in two.
    EXPECT_EQ(lines[4], "[\"Вал 1.TVLq\"]");
    EXPECT_EQ(lines[5], "[\"0010\"]");
}

// --- metrics ---------------------------------------------------------------------------------------
TEST(Metrics, PlacedInBothGridsWithCoatedTwinOnTheGridSide)
{
    ScratchDir d;
    // Lines of NOP -1000 belong to the part grid and the others to the technology grid. The second
    // line, with METRIX -11111.0, has no measured value and turns up neither in a grid nor in the
    // report.
    writeFileBytes(d.file("TIRVELO.DIM"),
                   " ((\"NOP\" . -1000 )(\"NR\" . 1 )(\"KR\" . 3 )(\"METRIX\" . 12.5 ))\r\n"
                   " ((\"NOP\" . -1000 )(\"NR\" . 1 )(\"KR\" . 4 )(\"METRIX\" . -11111.0 ))\r\n"
                   " ((\"NOP\" . -1000 )(\"NR\" . 2 )(\"KR\" . 403 )(\"METRIX\" . 9 ))\r\n"
                   " ((\"NOP\" . -5 )(\"NR\" . 1 )(\"KR\" . 2 )(\"METRIX\" . 4.5 ))\r\n"
                   " ((\"NOP\" . 0 )(\"NR\" . 1 )(\"KR\" . 2 )(\"METRIX\" . 3 ))\r\n");
    TStringGridModel tkr(14, 4), ttr(18, 4);
    tkr.setCell(1, 1, "1");
    tkr.setCell(2, 1, "403");
    tkr.setCell(1, 2, "2");
    tkr.setCell(2, 2, "403");
    // The label 5K corresponds to NOP -5 in the file.
    ttr.setCell(1, 1, "5K");
    ttr.setCell(4, 1, "1");
    ttr.setCell(5, 1, "2");
    ttr.setCell(4, 2, "1");
    ttr.setCell(5, 2, "");  // takes KR 2 from the row above
    TMetrix m;
    std::string report = m.LoadMetrixFromDIM(d.file("TIRVELO.DIM"), true, true, &tkr, &ttr);
    EXPECT_EQ(tkr.cell(iTKR_Metrix, 1), "12.5");  // grid 403 matches file KR 3
    EXPECT_EQ(tkr.cell(iTKR_Metrix, 2), "");      // file KR 403 matches no 403 row
    EXPECT_EQ(ttr.cell(iTTR_Metrix, 1), "4.5");
    EXPECT_EQ(ttr.cell(iTTR_Metrix, 2), "3");  // blank operation = 0
    // Only the metric that found no row is reported: NR 2, KR 403, value 9. The dash stands in the
    // operation column for the part drawing.
    EXPECT_EQ(report, "      -           2      403         9");
}

TEST(Metrics, OnlyPartMetricsWhenAsked)
{
    ScratchDir d;
    writeFileBytes(d.file("TIRVELO.DIM"), " ((\"NOP\" . 10 )(\"NR\" . 1 )(\"KR\" . 2 )(\"METRIX\" . 4.5 ))\r\n");
    TMetrix m;
    // With the third argument false the line of operation 10 is passed over, so nothing is
    // reported as unplaced. Both grids may be null.
    EXPECT_EQ(m.LoadMetrixFromDIM(d.file("TIRVELO.DIM"), true, false, nullptr, nullptr), "");
    // A missing file gives an empty report, not an error text.
    EXPECT_EQ(m.LoadMetrixFromDIM(d.file("none.DIM"), true, true, nullptr, nullptr), "");
}

TEST(Metrics, ReportStopsAfterThirteenLines)
{
    TMetrix m;
    for (int i = 0; i < 20; ++i) m.arrMetrixSet.push_back({"10", std::to_string(i), "2", "1", "", "", false});
    std::string r = m.Report();
    auto lines = SplitLines(std::string_view(r));
    // Lines are separated by CR only.
    EXPECT_EQ(std::count(r.begin(), r.end(), '\r'), 13);
    EXPECT_EQ(r.substr(r.rfind('\r') + 1), "      . . . . . . . . . . . . . . . . .");
}

TEST(Metrics, ChangeMetrixRewritesOnlyTheMatchingLine)
{
    ScratchDir d;
    writeFileBytes(d.file("TIRVELO.DIM"),
                   " ((\"NOP\" . 10 )(\"SEQNO\" . 3 )(\"METRIX\" . 4.5 )(\"ABSMETRIX\" . 1 ))\r\n"
                   " ((\"NOP\" . 10 )(\"SEQNO\" . 4 )(\"METRIX\" . 4.5 ))\r\n");
    // Both lines have the same NOP and the same old value, so SEQNO alone decides which is
    // changed. An empty result means success.
    EXPECT_EQ(ChangeMetrixInDIM(d.file("TIRVELO.DIM"), "10", "3", "7.25"), "");
    // The new value replaces everything up to the bracket, including the space. ABSMETRIX keeps
    // its 1, although its name contains METRIX.
    EXPECT_EQ(readFileBytes(d.file("TIRVELO.DIM")),
              " ((\"NOP\" . 10 )(\"SEQNO\" . 3 )(\"METRIX\" . 7.25)(\"ABSMETRIX\" . 1 ))\r\n"
              " ((\"NOP\" . 10 )(\"SEQNO\" . 4 )(\"METRIX\" . 4.5 ))\r\n");
    // A value with brackets and quotes would close its pair and add a second NOP to the record, so
    // it is refused with a message.
    EXPECT_NE(ChangeMetrixInDIM(d.file("TIRVELO.DIM"), "10", "3", "1 )(\"NOP\" . 99"), "");
}

}  // namespace
}  // namespace tvl::cad

namespace tvl::cad {
namespace {

TEST(ExecOpenSCAD, RunningWithTheModelAsksAndNoKeepsTheOpenOne)
{
    Recorded r;
    std::vector<std::string> w;
    TProcessPorts p = recordingPorts(r, w);
    bool answer = false;
    int asked = 0;
    p.isRunning = [](const std::string&) { return true; };
    // The window is looked for by the model's file name without its folder.
    p.hasWindowWith = [](const std::string& t) { return t == "3D-rotate-model_DET.scad"; };
    // Captures by reference, so changing answer below also takes effect in the ports already
    // handed to nvx.
    p.askYes = [&](const std::string&, const std::string&) {
        ++asked;
        return answer;
    };
    TCadSelect cad = cadOf("/opt/tvl/", TsetOfCAD::AutoCAD);
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft.TVLq"), p);
    const std::string model = "/parts/TVLs.tmp/3D-rotate-model_DET.scad";
    // Answering no keeps the running program: the result is -1 and nothing is started.
    EXPECT_EQ(nvx.ExecOpenSCADsystem("/usr/bin/openscad", model, {"--viewall", "--autocenter"}), -1);
    EXPECT_EQ(r.calls, 0);
    answer = true;
    // The same call after a yes starts the program although one is running, with the model first
    // and the options behind it.
    EXPECT_EQ(nvx.ExecOpenSCADsystem("/usr/bin/openscad", model, {"--viewall", "--autocenter"}), 0);
    EXPECT_EQ(r.args, (std::vector<std::string>{model, "--viewall", "--autocenter"}));
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace tvl::cad
