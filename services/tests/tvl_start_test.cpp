// services/tests/tvl_start_test.cpp: the command-line switches with their exit codes, the
// start-up sequence in a fresh home (first start prepares, second start changes nothing),
// version texts, the antivirus test and the launcher file.
#include "services/tvl_start.h"
#include "services/tvl_version.h"
#include "services/tests/tvl_platform_test_env.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace tvl;

// Runs the start-up code against a fresh program folder with recorded messages, set-up runs and
// hook calls. The ports and hooks capture `this` and read the fields when they are called, so a
// test can change `admin` or `setupExit` after SetUp and still affect the next run.
class Startup : public test::FreshHome {
protected:
    void SetUp() override
    {
        // Has to come first: `root` is empty before it, and the store's default file paths depend
        // on the environment it sets.
        test::FreshHome::SetUp();
        programDir = root + "/prog/";
        QDir().mkpath(programDir + "EXT");
        // The store is made before the registry that is built on it. The members are declared in
        // the same order, so the registry is also destroyed first.
        store = std::make_unique<TSettingsStore>(TSettingsStore::defaultFiles(programDir));
        reg = std::make_unique<TEnvironmentRegistry>(*store, messages.port());
        ports.showMessage = messages.port();
        ports.isAdmin = [this] { return admin; };
        ports.runSetup = [this](int mode, const QString& path) {
            setupRuns.push_back({mode, path});
            return setupExit;
        };
        // A fixed name instead of a search for a free one, so the tests can state the whole
        // project path in advance.
        hooks.newProjectFileName = [this](const QString& dir) { return withTrailingSlash(dir) + "TVL_0001.TVLq"; };
        // The three hooks share one counter, so a start that calls each of them once leaves
        // hookCalls at 3.
        hooks.clearWarnErr = [this] { ++hookCalls; };
        hooks.initCadSettings = [this] { ++hookCalls; };
        hooks.registerAutosave = [this] { ++hookCalls; };
        // The first start writes this name to TVLxUSERLIST; setting it keeps the result
        // independent of the account running the tests.
        env.set("USER", "engineer");
    }
    // Writes the two files an installed program folder needs here: the settings template and the
    // new project's template. `extra` lands at the end of the settings section, so it must consist
    // of whole NAME=value lines, each with its line feed. A failed ASSERT leaves only this helper,
    // not the calling test.
    void installTemplate(const QByteArray& extra = {})
    {
        ASSERT_TRUE(tvl::testing::writeFileData(programDir + "EXT/TIRVELO_REG.INI",
                                                "[Software\\Велкорд (velKord)\\A'TIRVELO-Q]\nTVLxDATE=1.0 2026/12/17\n"
                                                "TVLxPROJECTS=%HOME%/A'TIRVELO-Q/Projects\n" +
                                                    extra));
        ASSERT_TRUE(
            tvl::testing::writeFileData(programDir + "EXT/TIRVELO_TVLq.INI", "[COMMONDATA]\r\nCODEPAGE=866\r\n"));
    }
    // Returns what is left of the arguments as the project name. The switches are reset on each
    // call so that a second run does not inherit the first one's; `exitCode` is handed through as
    // the caller left it.
    QString run(const QStringList& args, std::optional<int>& exitCode)
    {
        sw = {};
        return Read_Analize_Clear_ProgramParams(args, sw, *reg, ports, exitCode);
    }

    QString programDir;
    test::MessageRecorder messages;
    std::unique_ptr<TSettingsStore> store;
    std::unique_ptr<TEnvironmentRegistry> reg;
    TStartPorts ports;
    TInitHooks hooks;
    TStartSwitches sw;
    // The answer of the administrator check, not the /admin switch; that one ends up in
    // sw.IsTVLexeModeAdmin.
    bool admin = true;
    // What the set-up window pretends to return; the program's exit code must equal it.
    int setupExit = kExitSetupClosed;
    int hookCalls = 0;
    struct SetupRun {
        int mode;
        QString path;
    };
    std::vector<SetupRun> setupRuns;
};

// One command line with its expected outcome. `project` is the text left after the recognised
// switches are removed, and `admin` is the expected service-mode flag, unrelated to the fixture's
// field of the same name.
struct SwitchCase {
    const char* name;
    QStringList args;
    QString project;
    bool admin;
};
TVL_PRINT_AS_NAME(SwitchCase)

const SwitchCase kSwitches[] = {
    {"no_arguments", {}, "", false},
    {"one_project", {"/p/shaft.TVLq"}, "/p/shaft.TVLq", false},
    {"unquoted_path_with_blank_is_joined", {"/p/my", "shaft.TVLq"}, "/p/my shaft.TVLq", false},
    {"admin_and_project", {"/admin", "/p/a.TVLq"}, "/p/a.TVLq", true},
    {"project_and_admin", {"/p/a.TVLq", "/admin"}, "/p/a.TVLq", true},
    {"admin_alone", {"/admin"}, "", true},
    {"admin_inside_a_path_stays", {"/home/admin/a.TVLq"}, "/home/admin/a.TVLq", false},
    {"setup_switch_with_project_is_a_project", {"/I", "/p/a.TVLq"}, "/I /p/a.TVLq", false},
    {"setup_switch_with_admin_is_not_setup", {"/I", "/admin"}, "/I", true},
    {"admin_with_setup_switch_is_not_setup", {"/admin", "/U"}, "/U", true},
};

class Switches : public Startup, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, ProjectAndServiceMode)
{
    std::optional<int> exitCode;
    // Arguments that are left over are joined with a blank: "/p/my" and "shaft.TVLq" give "/p/my
    // shaft.TVLq". /I and /U start the set-up only when they stand alone, so {"/I", "/admin"}
    // removes /admin, sets the flag and leaves "/I" as the project text.
    EXPECT_EQ(run(GetParam().args, exitCode), GetParam().project);
    EXPECT_FALSE(exitCode.has_value());
    // The fixture's administrator check answers true in every row, so the rows expecting false
    // show that the flag follows the switch and not the rights.
    EXPECT_EQ(sw.IsTVLexeModeAdmin, GetParam().admin);
    EXPECT_FALSE(sw._TAVRIK_IMPORT_STATUS_);
    EXPECT_TRUE(setupRuns.empty());
}

INSTANTIATE_TEST_SUITE_P(Startup, Switches, ::testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, ImportFileIsTakenOutOfTheProjectName)
{
    // The file must exist, since a missing import file ends the program instead.
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/export.txt", "x"));
    std::optional<int> exitCode;
    // The project name comes back without the blank that parted it from the switch.
    EXPECT_EQ(run({"/p/a.TVLq", "/TAVRIK_IMPORT:" + root + "/export.txt"}, exitCode), "/p/a.TVLq");
    EXPECT_FALSE(exitCode);
    EXPECT_TRUE(sw._TAVRIK_IMPORT_STATUS_);
    EXPECT_EQ(sw.FileName_TAVRIK_IMPORT_FromParams, root + "/export.txt");
}

TEST_F(Startup, MissingImportFileEndsTheProgramWithAFailureCode)
{
    std::optional<int> exitCode;
    run({"/TAVRIK_IMPORT:" + root + "/none.txt"}, exitCode);
    ASSERT_TRUE(exitCode);
    EXPECT_EQ(*exitCode, kExitImportFileMissing);
    // ASSERT rather than EXPECT, because the next line indexes the first message and must not run
    // on an empty list.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Заданный в параметрах файл импорта из ТАВРИК не найден: \r" + root + "/none.txt");
}

TEST_F(Startup, SetupWithoutAdministratorRightsEnds49)
{
    // Takes effect although the port was set up earlier, because the port reads the field at the
    // call.
    admin = false;
    std::optional<int> exitCode;
    run({"/I"}, exitCode);
    // Comparing with a filled optional fails cleanly when no exit code was set, with no need to
    // dereference an empty one.
    EXPECT_EQ(exitCode, std::optional<int>(kExitSetupNoAdmin));
    EXPECT_EQ(messages.shown.at(0).caption, "Служебная утилита A'TIRVELO");
    EXPECT_TRUE(setupRuns.empty());
}

TEST_F(Startup, SetupWithoutSetupFolderEnds51)
{
    // This template has no A'TIRVELO-Q value, so the rights check passes but the folder is
    // unknown, and the message names the registry branch concerned.
    installTemplate();
    std::optional<int> exitCode;
    run({"/U"}, exitCode);
    EXPECT_EQ(exitCode, std::optional<int>(kExitSetupNoFolder));
    EXPECT_TRUE(messages.shown.at(0).text.contains("HKEY_USERS\\.DEFAULT\\Software\\Велкорд (velKord)\\A'TIRVELO-Q"));
}

TEST_F(Startup, SetupRunsWithItsModeAndEndsWithTheWindowsCode)
{
    // The value that holds the set-up folder is named like the last part of its key. Its text,
    // /opt/tirvelo, must reach the set-up port unchanged.
    installTemplate("A'TIRVELO-Q=/opt/tirvelo\n");
    std::optional<int> exitCode;
    run({"/I"}, exitCode);
    EXPECT_EQ(exitCode, std::optional<int>(kExitSetupClosed));
    ASSERT_EQ(setupRuns.size(), 1u);
    EXPECT_EQ(setupRuns[0].mode, _Inst_Mode_);
    EXPECT_EQ(setupRuns[0].path, "/opt/tirvelo");
    EXPECT_TRUE(messages.shown.empty());

    // An exit code of 0 must still be passed on as a set value: it ends the program with success,
    // whereas an empty optional would let the start continue.
    setupExit = 0;
    run({"/U"}, exitCode);
    EXPECT_EQ(exitCode, std::optional<int>(0));
    EXPECT_EQ(setupRuns.at(1).mode, _UnInst_Mode_);
    // The install run before showed nothing, so message 0 belongs to this uninstall run.
    EXPECT_EQ(messages.shown.at(0).text,
              "Необходимо удалить учетные параметры предыдущих\r"
              "пользователей системы, зарегистрированных в реестре.");
}

// Goes through both starts in one home. The first copies the template's values to the user's file
// and expands %HOME% in the projects folder; the second must find that work done.
TEST_F(Startup, FirstStartPreparesTheUserAndTheSecondChangesNothing)
{
    installTemplate();
    TStartupRecord record;
    // An empty optional means the start goes on; a filled one would carry the code to end with.
    ASSERT_FALSE(InitTIRVELOenvironment(true, programDir, *reg, hooks, record));
    EXPECT_EQ(record.firstStart, _FIRST_RUN_AFTER_INSTALL_);
    EXPECT_EQ(record.codePageCheck, 0);
    const QString userFile = config + "/A'TIRVELO-Q/TIRVELO_REG.INI";
    // Kept as the reference for the second start, which must leave the file the same byte for
    // byte.
    const QByteArray prepared = tvl::testing::readFileData(userFile);
    EXPECT_TRUE(prepared.contains("TVLxDATE=1.0 2026/12/17")) << prepared.constData();
    EXPECT_TRUE(prepared.contains("TVLxUSERLIST=engineer")) << prepared.constData();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Установщик A'TIRVELO");
    EXPECT_EQ(messages.shown[0].text,
              "Первый служебный запуск системы выполнен.\rСформирована ветка реестра пользователя.");
    // The template's projects folder counts from the first start on.
    EXPECT_EQ(reg->TVLxEnvVars[1], home + "/A'TIRVELO-Q/Projects");
    EXPECT_EQ(record.TVLxSystemDir, programDir);
    // The new project is placed in the temporary folder although a projects folder is set. The
    // next two fields are cut from this path: the root name drops .TVLq, and the folder keeps its
    // closing slash.
    EXPECT_EQ(record.TVLxFileName, temp + "/TVL_0001.TVLq");
    EXPECT_EQ(record.TVLxRootFileName, temp + "/TVL_0001");
    EXPECT_EQ(record.TVLxProjectDir, temp + "/");
    // The new project starts as an exact copy of the project template, with its CR LF line ends.
    EXPECT_EQ(tvl::testing::readFileData(record.TVLxFileName), "[COMMONDATA]\r\nCODEPAGE=866\r\n");
    EXPECT_EQ(hookCalls, 3);
    EXPECT_EQ(record.fnFULL_TIRVELOPreviosPRM, config + "/A'TIRVELO-Q/TIRVELO.PRM");

    // Without this, the first start's message would still be in the list and the check for silence
    // below would fail.
    messages.shown.clear();
    // A new registry object over the same settings stands for a restarted program: it carries
    // nothing over in memory and has to rely on the user's file.
    TEnvironmentRegistry second(*store, messages.port());
    TStartupRecord again;
    ASSERT_FALSE(InitTIRVELOenvironment(true, programDir, second, hooks, again));
    EXPECT_EQ(again.firstStart, 0);
    EXPECT_EQ(tvl::testing::readFileData(userFile), prepared);
    EXPECT_TRUE(messages.shown.empty());
}

// No template is installed, so there is nothing to prepare the user from, and the start must not
// leave a TVLxDATE that would make the user look prepared.
TEST_F(Startup, NoInstallationEndsWithExitCode1AndTouchesNothing)
{
    TStartupRecord record;
    EXPECT_EQ(InitTIRVELOenvironment(true, programDir, *reg, hooks, record), std::optional<int>(1));
    EXPECT_EQ(messages.shown.back().caption, "Ошибка чтения реестра");
    EXPECT_EQ(messages.shown.back().text,
              "Система A'TIRVELO еще не была установлена,\rили установка была завершена не корректно.");
    EXPECT_FALSE(tvl::testing::readFileData(config + "/A'TIRVELO-Q/TIRVELO_REG.INI").contains("TVLxDATE"));
}

TEST_F(Startup, SettingsThatCannotBePreparedEndWithExitCode2)
{
    installTemplate();
    // The template is there, so the start gets past exit code 1. The plain file then keeps the
    // user's folder from being made, so the settings cannot be saved.
    ASSERT_TRUE(tvl::testing::writeFileData(config + "/A'TIRVELO-Q", "a file in the folder's place"));
    TStartupRecord record;
    EXPECT_EQ(InitTIRVELOenvironment(true, programDir, *reg, hooks, record), std::optional<int>(2));
    EXPECT_EQ(messages.shown.back().caption, "Ошибка обработки реестра");
}

TEST_F(Startup, WorkFolderFromTheIniFileOrTheTemporaryFolder)
{
    installTemplate();
    // Neither "work" nor "deep" exists yet, so the start must create the parent folders as well.
    ASSERT_TRUE(tvl::testing::writeFileData(programDir + "EXT/TIRVELO.INI",
                                            "[TIRVELO]\nWORKDIR=" + (root + "/work/deep").toUtf8() + "\n"));
    TStartupRecord record;
    ASSERT_FALSE(InitTIRVELOenvironment(true, programDir, *reg, hooks, record));
    EXPECT_EQ(record.workDir, root + "/work/deep");
    EXPECT_TRUE(QDir(root + "/work/deep").exists());

    // A folder below a plain file can never be created, which forces the fallback to the temporary
    // folder.
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/blocker", "file"));
    ASSERT_TRUE(tvl::testing::writeFileData(programDir + "EXT/TIRVELO.INI",
                                            "[TIRVELO]\nWORKDIR=" + (root + "/blocker/w").toUtf8() + "\n"));
    // The first start has already left its own message here; clearing makes message 0 the one
    // about the work folder.
    messages.shown.clear();
    ASSERT_FALSE(InitTIRVELOenvironment(true, programDir, *reg, hooks, record));
    EXPECT_EQ(record.workDir, temp + "/");
    EXPECT_EQ(messages.shown.at(0).text, "Ошибка создания рабочего каталога:\r" + root + "/blocker/w");
}

TEST_F(Startup, MissingProjectTemplateIsReportedAndStartGoesOn)
{
    installTemplate();
    // Only the project template goes. The settings template stays, so the start still succeeds,
    // and the three hooks must run despite the reported file.
    QFile::remove(programDir + "EXT/TIRVELO_TVLq.INI");
    TStartupRecord record;
    ASSERT_FALSE(InitTIRVELOenvironment(true, programDir, *reg, hooks, record));
    EXPECT_EQ(messages.shown.back().text,
              "Файл инициализации модели интеграции не найден:\r" + programDir + "EXT/TIRVELO_TVLq.INI");
    EXPECT_EQ(hookCalls, 3);
}

TEST(Version, TextsOfTheBuild)
{
    TVersionData v;
    ASSERT_TRUE(LoadFrom_TIRVELOexe_registryRecords(v));
    // The expected texts are built from the version constants, so a new version number does not
    // break the test.
    EXPECT_EQ(v.TVLxExeVersion, QString(version::kFileVersion));
    EXPECT_EQ(GetTIRVELOexeVersion(v), QString(version::kFileVersion) + " ωQ");
    EXPECT_EQ(v.TIRVELO_CompanyName, "Велкорд (velKord)");
    EXPECT_EQ(v.TIRVELO_ProductName, "A'TIRVELO");
    // Year/month/day with slashes turns into day.month.year with dots.
    EXPECT_EQ(buildDateToDisplay("2026/02/17"), "17.02.2026");
    // An exact comparison, so the two blanks before "Linux64" and the one after it count.
    EXPECT_EQ(GetTIRVELOversion(v), "ver. " + GetTIRVELOexeVersion(v) + " - " + version::kReleaseName + " (" +
                                        buildDateToDisplay(version::kBuildDate) + ")  Linux64 ");
    // Only the end of this text is checked; what comes before the product name is left open.
    EXPECT_TRUE(openSCADDefaults(v).OpenSCADTVLNVXID.endsWith("«A'TIRVELO-Норлит ВХ» " + GetTIRVELOexeVersion(v)));
    EXPECT_EQ(openSCADDefaults(v).OpenSCADHeader, "$fn=70;;  // число фрагментов (точность сглаживания)");
}

class Antivirus : public test::FreshHome {};

TEST_F(Antivirus, WriteTestLeavesNothingBehind)
{
    EXPECT_TRUE(checkKasperskyBlock_INI_file_write());
    // The temporary folder belongs to this test alone, so a file found here could only come from
    // the write test.
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files).isEmpty());
}

TEST_F(Antivirus, BlockedWritingWarnsOnceAfterAllTries)
{
    // TEMP names what becomes a plain file on the next line, so creating anything inside it fails,
    // as it would with a blocking antivirus.
    env.set("TEMP", root + "/not-a-folder");
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/not-a-folder", "file"));
    test::MessageRecorder messages;
    EXPECT_FALSE(runAntivirusWriteTest(messages.port()));
    // Several failed tries must add up to one message, not one for each try.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Контрольный модуль системы");
    EXPECT_EQ(messages.shown[0].text, "Антивирус может блокировать работу системы!");
}

class Launcher : public test::FreshHome {
protected:
    /// A program that records its arguments into `out`.
    QString recorder(const QString& out)
    {
        // The script prints each argument on its own line, which shows how many arrived: one
        // argument "-m steel 45" gives one line, three separate ones would give three.
        const QString script = root + "/record.sh";
        tvl::testing::writeFileData(
            script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.toUtf8() + "'\n");
        // Adds the owner's execute right to the existing ones; without it the script could not be
        // started.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        return script;
    }
};

TEST_F(Launcher, StartsTheProgramOfTheProgramFoldersFileAndWaits)
{
    const QString out = root + "/args.txt";
    // An entry reads program, parameters, mode, parted by commas. The blanks after the commas are
    // dropped and "wait" is accepted in lower case.
    ASSERT_TRUE(tvl::testing::writeFileData(
        root + "/prog/EXT/TIRVELO.APP", "[EXTAPP]\nAPP_MATERIAL=" + recorder(out).toUtf8() + ", -m steel 45, wait\n"));
    // The result is -1 here and also for an unknown entry, so only the recorded file proves that
    // the program ran. It can be read at once because the call waited for the program's end.
    EXPECT_EQ(CallExtApplication(root + "/prog", "APP_MATERIAL"), -1);
    EXPECT_EQ(tvl::testing::readFileData(out), "-m steel 45\n");  // the parameters arrive as one argument
}

TEST_F(Launcher, IgnoresALauncherFileInTheCurrentFolder)
{
    const QString out = root + "/args.txt";
    // The entry asks to wait, so had this file been used, the recorded output would already exist
    // when it is looked for below.
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/cwd/EXT/TIRVELO.APP",
                                            "[EXTAPP]\nAPP_MATERIAL=" + recorder(out).toUtf8() + ",x,WAIT\n"));
    // The current folder belongs to the whole process, so it is put back before the final check
    // for the tests that follow.
    const QString before = QDir::currentPath();
    QDir::setCurrent(root + "/cwd");
    EXPECT_EQ(CallExtApplication(root + "/prog", "APP_MATERIAL"), -1);
    QDir::setCurrent(before);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(Launcher, StartsWithoutWaitingUnlessAsked)
{
    const QString out = root + "/args.txt";
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/prog/EXT/TIRVELO.APP",
                                            "[EXTAPP]\nAPP_MATERIAL=" + recorder(out).toUtf8() + ",x\n"));
    EXPECT_EQ(CallExtApplication(root + "/prog", "APP_MATERIAL"), -1);
    // Nothing waits for the program here, so the file may not be written yet. Up to 100 looks 50
    // ms apart allow about 5 seconds, and the loop ends as soon as there is content.
    for (int i = 0; i < 100 && tvl::testing::readFileData(out).isEmpty(); ++i) QThread::msleep(50);
    EXPECT_EQ(tvl::testing::readFileData(out), "x\n");
    // An entry that the launcher file does not hold gives the same -1 as a started program.
    EXPECT_EQ(CallExtApplication(root + "/prog", "APP_OTHER"), -1);
}

}  // namespace
