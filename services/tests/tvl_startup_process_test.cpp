// services/tests/tvl_startup_process_test.cpp: the start-up services as a real process, in a
// fresh HOME and XDG_CONFIG_HOME, with the shipped settings template: the first start prepares
// the user's settings, the second changes nothing; the exit codes of the switches and of the
// exception panel.
#include "services/tests/tvl_platform_test_env.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The probe runs as a separate process because the program may end itself with a chosen exit code,
// which a test can only observe from outside.
const QString kProbe = QStringLiteral(TVL_PROBE);

// Each test gets its own program folder holding the shipped template, and may overwrite that copy
// before calling run() to set up its case.
class StartupProcess : public tvl::test::FreshHome {
protected:
    void SetUp() override
    {
        // Has to come first, since the paths below are built from the folders the base class
        // provides.
        tvl::test::FreshHome::SetUp();
        programDir = root + "/prog";
        QDir().mkpath(programDir + "/EXT");
        shippedTemplate = tvl::testing::readFileData(QStringLiteral(TVL_BIN_DIR "/EXT/TIRVELO_REG.INI"));
        // A fatal failure in SetUp keeps the test body from running, so a missing template shows
        // up here and not as a puzzling exit code later.
        ASSERT_FALSE(shippedTemplate.isEmpty());
        ASSERT_TRUE(tvl::testing::writeFileData(programDir + "/EXT/TIRVELO_REG.INI", shippedTemplate));
        ASSERT_TRUE(tvl::testing::writeFileData(programDir + "/EXT/TIRVELO_TVLq.INI", "[COMMONDATA]\r\n"));
        userFile = config + "/A'TIRVELO-Q/TIRVELO_REG.INI";
    }
    /// Runs the probe; `admin` gives the answer of the administrator check ("1" or "0"), so a
    /// test of either answer runs the same for root and for an ordinary user.
    int run(const QStringList& args, QStringList* lines = nullptr, const QString& mode = "startup",
            const QString& admin = "0")
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        // A fixed name, so that the first test can expect exactly "TVLxUSERLIST=engineer" whoever
        // runs the tests.
        e.insert("USER", "engineer");
        e.insert("TVL_PROBE_ADMIN", admin);
        // The fixture leaves TMPDIR unset (the program takes TEMP); Qt would keep its runtime
        // folder in the system's temporary folder, outside the test's own.
        e.insert("TMPDIR", temp);
        p.setProcessEnvironment(e);
        p.start(kProbe, QStringList{mode} + args);
        // EXPECT and not ASSERT, because the fatal form needs a function returning void and this
        // one returns the exit code.
        EXPECT_TRUE(p.waitForFinished(60000));
        // Only standard output is parsed, one record per line with its fields split by "|". A line
        // break inside a message arrives as the two characters "\r", hence the doubled backslash
        // in the expected texts, so a message stays one record.
        if (lines) *lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // A process killed by a signal yields -1, which no test expects, so a crash cannot pass
        // for one of the program's own exit codes.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString programDir, userFile;
    QByteArray shippedTemplate;
};

TEST_F(StartupProcess, FirstStartPreparesTheUserSecondStartChangesNothing)
{
    QStringList out;
    // The folder and the file are separate arguments here and come back joined by a blank in the
    // PROJECT record.
    ASSERT_EQ(run({programDir, "/p/my", "shaft.TVLq"}, &out), 0);
    EXPECT_TRUE(
        out.contains("MSG|Установщик A'TIRVELO|Первый служебный запуск системы выполнен.\\r"
                     "Сформирована ветка реестра пользователя."))
        << out.join("\n").toStdString();
    EXPECT_TRUE(out.contains("PROJECT|/p/my shaft.TVLq"));
    // The folders lie in the documents folder (no user-dirs.dirs here: ~/Documents), not in HOME.
    EXPECT_TRUE(out.contains("PROJECTS|" + home + "/Documents/A'TIRVELO-Q/Projects")) << out.join("\n").toStdString();
    EXPECT_TRUE(QDir(home + "/Documents/A'TIRVELO-Q/Projects").exists());
    EXPECT_FALSE(QDir(home + "/A'TIRVELO-Q").exists());
    EXPECT_TRUE(out.contains("NEWFILE|" + home + "/Documents/A'TIRVELO-Q/New/TVL_0001.TVLq"));
    // Kept byte for byte as the reference for the second start, which runs in the same HOME and
    // must leave the file identical.
    const QByteArray prepared = tvl::testing::readFileData(userFile);
    EXPECT_TRUE(prepared.contains("TVLxDATE=1.0.0 2026/12/17")) << prepared.constData();
    EXPECT_TRUE(prepared.contains("TVLxUSERLIST=engineer")) << prepared.constData();

    ASSERT_EQ(run({programDir}, &out), 0);
    for (const QString& line : out) EXPECT_FALSE(line.startsWith("MSG|")) << line.toStdString();
    EXPECT_EQ(tvl::testing::readFileData(userFile), prepared);
}

TEST_F(StartupProcess, NoInstallationStampEnds1)
{
    // Replaces the template with a bare section header: the section is there, but it has no
    // TVLxDATE line.
    ASSERT_TRUE(tvl::testing::writeFileData(programDir + "/EXT/TIRVELO_REG.INI",
                                            "[Software\\Велкорд (velKord)\\A'TIRVELO-Q]\n"));
    QStringList out;
    EXPECT_EQ(run({programDir}, &out), 1);
    // value(0) gives an empty string when there is no output, so the check fails cleanly instead
    // of reading past the end of the list.
    EXPECT_TRUE(out.value(0).startsWith("MSG|Ошибка чтения реестра|"));
}

TEST_F(StartupProcess, SettingsThatCannotBeWrittenEnd2)
{
    // A plain file at the folder's path stops the folder from being created even for root, whom
    // permission bits would not stop.
    ASSERT_TRUE(tvl::testing::writeFileData(config + "/A'TIRVELO-Q", "a file where the settings folder belongs"));
    QStringList out;
    EXPECT_EQ(run({programDir}, &out), 2);
    EXPECT_TRUE(
        out.contains("MSG|Ошибка обработки реестра|Первый служебный запуск системы не выполнен.\\r"
                     "Неудачная попытка скопировать ветку реестра."))
        << out.join("\n").toStdString();
}

TEST_F(StartupProcess, SetupSwitchWithoutAdministratorRightsEnds49)
{
    QStringList out;
    EXPECT_EQ(run({programDir, "/I"}, &out, "startup", "0"), 49);
    EXPECT_EQ(out.value(0),
              "MSG|Служебная утилита A'TIRVELO|Для корректной работы с реестром пользователей "
              "системы\\rнеобходимо иметь права администратора.");
    EXPECT_FALSE(QFile::exists(userFile));
}

TEST_F(StartupProcess, SetupSwitchWithoutSetupFolderEnds51)
{
    QStringList out;
    // The same switch passes the administrator check here. The template lacks the "A'TIRVELO-Q="
    // line that the next test appends to get past this point.
    EXPECT_EQ(run({programDir, "/I"}, &out, "startup", "1"), 51);
    EXPECT_TRUE(out.value(0).startsWith("MSG|Служебная утилита A'TIRVELO|Не удалось обнаружить параметры"));
}

TEST_F(StartupProcess, SetupSwitchRunsTheSetupInsteadOfTheProgram)
{
    ASSERT_TRUE(tvl::testing::writeFileData(programDir + "/EXT/TIRVELO_REG.INI",
                                            shippedTemplate + "A'TIRVELO-Q=/opt/tirvelo\n"));
    QStringList out;
    EXPECT_EQ(run({programDir, "/I"}, &out, "startup", "1"), 52);
    // The whole output is compared, so a MSG or PROJECT record beside the SETUP one would fail the
    // test too.
    EXPECT_EQ(out, QStringList({"SETUP|1|/opt/tirvelo"}));
    EXPECT_FALSE(QFile::exists(userFile));  // the setup run does not start the program
}

TEST_F(StartupProcess, MissingImportFileEndsWithAFailureCode)
{
    QStringList out;
    EXPECT_EQ(run({programDir, "/TAVRIK_IMPORT:" + root + "/none.txt"}, &out), 4);
}

TEST_F(StartupProcess, UnhandledExceptionReachesThePanelAndEnds13)
{
    const QString report = root + "/tvl_ERROR.txt";
    const QString marker = root + "/autosaved";
    // The "crash" mode takes the report and marker paths as its arguments instead of a program
    // folder.
    EXPECT_EQ(run({report, marker}, nullptr, "crash"), 13);
    const QByteArray text = tvl::testing::readFileData(report);
    EXPECT_TRUE(text.startsWith("Program exception! \r\nStacktrace:\r\n\r\n")) << text.constData();
    // The readable class name shows that the type was demangled; the raw name under the usual
    // Linux ABI would be "St13runtime_error".
    EXPECT_TRUE(text.contains("Exception class: std::runtime_error\r\nMessage: boom in a slot\r\n"))
        << text.constData();
    EXPECT_EQ(tvl::testing::readFileData(marker), "autosaved");
}

TEST(WindowSearch, FindsAnotherProgramsWindowByTitleButNeverItsOwn)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    QProcess p;
    // The search needs a real X display, unlike the offscreen runs above; "-a" lets xvfb-run pick
    // a free display number, so parallel runs do not collide.
    p.start(xvfb, {"-a", kProbe, "findapp"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(out, QStringList({"FOUND|other", "TITLE|Tirvelo_GraphViz - shaft.gv", "MISSING|0"}));
}

}  // namespace
