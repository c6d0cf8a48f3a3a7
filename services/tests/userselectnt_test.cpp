// services/tests/userselectnt_test.cpp: the multi-user setup on a made-up password database
// with home folders in a temporary folder: the script it writes, what it does to each chosen
// user's configuration folder, the template's user list and the exit codes.
#include "services/userselectnt.h"
#include "services/tests/tvl_platform_test_env.h"

#include "testsupport/tvl_qt_app.h"

#include <QApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace tvl;

// Has the stamp but no user list and no program path; SetUp appends the path, as it depends on the
// temporary folder.
const QByteArray kTemplate = "[Software\\Велкорд (velKord)\\A'TIRVELO-Q]\nTVLxDATE=1.0 2026/12/17\n";

// Builds a small system in the temporary folder: a password file, two home folders, an empty
// process folder and a program folder. Tests adjust `ports` or these files before constructing
// TUserSetup. In its first argument 1 installs, 2 uninstalls and 0 is no valid mode.
class MultiUserSetup : public test::FreshHome {
protected:
    void SetUp() override
    {
        test::FreshHome::SetUp();
        // The closing slash matters, because the fixture appends "EXT/..." directly.
        programDir = root + "/opt/tirvelo/";
        alice = root + "/homes/alice";
        // The apostrophe, blank and dollar sign are there to break any path the script leaves
        // unquoted.
        obrien = root + "/homes/o'brien $x";
        QDir().mkpath(alice);
        QDir().mkpath(obrien);
        QDir().mkpath(root + "/proc");
        // Only alice and obrien should be listed: root and daemon have ids below 1000, and nobody
        // has 65534. The login "obrien" differs from the last part of its home folder on purpose:
        // the list shows the folder name, while the script runs as the login.
        ASSERT_TRUE(tvl::testing::writeFileData(root + "/passwd",
                                                "root:x:0:0:root:/root:/bin/bash\n"
                                                "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                                                "alice:x:1000:1000:Alice:" +
                                                    alice.toUtf8() +
                                                    ":/bin/bash\n"
                                                    "obrien:x:1001:1001::" +
                                                    obrien.toUtf8() +
                                                    ":/bin/sh\n"
                                                    "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"));
        ASSERT_TRUE(tvl::testing::writeFileData(programDir + "EXT/TIRVELO_REG.INI",
                                                kTemplate + "A'TIRVELO-Q=" + programDir.toUtf8() + "\n"));
        store = std::make_unique<TSettingsStore>(TSettingsStore::defaultFiles(programDir));
        reg = std::make_unique<TEnvironmentRegistry>(*store, messages.port());
        ports.show = messages.port();
        ports.passwdFile = root + "/passwd";
        // The folder starts empty, so nobody counts as logged in until a test adds a status file.
        ports.procDir = root + "/proc";
        ports.runAs = nullptr;  // the made-up users do not exist: act as the test itself
        ports.currentUser = "alice";
    }
    // Reads the template's side of the registry, where the setup records the users it prepared.
    QString templateValue(const QString& name)
    {
        return reg->GetRegistryValueUTF8(HKey::Users, register_Inst_TIRVELO_RootRecord, name);
    }

    QString programDir, alice, obrien;
    test::MessageRecorder messages;
    // Declared before `reg`, which is built on it, so it is destroyed after it.
    std::unique_ptr<TSettingsStore> store;
    std::unique_ptr<TEnvironmentRegistry> reg;
    TUserSetup::Ports ports;
};

TEST_F(MultiUserSetup, ListsOrdinaryUsersWithTheCurrentOneTicked)
{
    TUserSetup setup(1, programDir, *reg, ports);
    // An empty result from prepare() means that the window may open; a value is the exit code to
    // end with at once.
    ASSERT_FALSE(setup.prepare());
    EXPECT_EQ(setup.items(), QStringList({"alice", "o'brien $x"}));
    EXPECT_EQ(setup.UsersSID(), QStringList({"1000", "1001"}));
    EXPECT_TRUE(setup.isChecked(0));
    EXPECT_FALSE(setup.isChecked(1));
    EXPECT_TRUE(setup.goEnabled());
    setup.setChecked(0, false);
    // With the last tick gone there is nobody to prepare, so the button must be off.
    EXPECT_FALSE(setup.goEnabled());
}

TEST_F(MultiUserSetup, InstallPreparesEveryChosenUserAndRecordsThem)
{
    // Alice has settings of her own before the install, which shows that existing ones are not
    // overwritten.
    ASSERT_TRUE(tvl::testing::writeFileData(userSettingsFileOf(alice),
                                            "[Software\\Велкорд (velKord)\\A'TIRVELO-Q]\nCAD-system=mine\n"));
    TUserSetup setup(1, programDir, *reg, ports);
    ASSERT_FALSE(setup.prepare());
    setup.setChecked(1, true);
    // Comparing with an optional holding 0 tells success from an empty result, which would mean
    // that the window stays open.
    EXPECT_EQ(setup.bSelectUsersAndGoClick(), std::optional<int>(0));

    // A user without settings gets the template; a user with settings keeps them (the
    // program's first start brings them up to the template's stamp).
    EXPECT_EQ(tvl::testing::readFileData(userSettingsFileOf(obrien)),
              tvl::testing::readFileData(programDir + "EXT/TIRVELO_REG.INI"));
    EXPECT_TRUE(tvl::testing::readFileData(userSettingsFileOf(alice)).contains("CAD-system=mine"));
    namespace fs = std::filesystem;
    // The mask keeps the group and others bits: 0600 leaves 0 and passes, while 0640 leaves 040
    // and fails.
    EXPECT_EQ(fs::status(userSettingsFileOf(obrien).toStdString()).permissions() &
                  (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    // The list records home folders, not logins, joined by commas; the uninstall finds its users
    // from it.
    EXPECT_EQ(templateValue("TVLxUSERLIST"), alice + "," + obrien);
    EXPECT_EQ(messages.shown.back().text,
              "Установщик успешно добавил ветку:\rHKEY_CURRENT_USER\\Software\\Велкорд "
              "(velKord)\\A'TIRVELO-Q\rв реестры пользователей A'TIRVELO.");
    const QString script = setup.scriptDir() + "/$REGADD.cmd";
    EXPECT_TRUE(QFile::exists(script));
    EXPECT_TRUE(QFile::exists(script + ".log"));
}

TEST_F(MultiUserSetup, OnlyTickedUsersAreTouched)
{
    TUserSetup setup(1, programDir, *reg, ports);
    ASSERT_FALSE(setup.prepare());
    // Nothing is ticked by hand, so only the current user, ticked by prepare(), is handled.
    EXPECT_EQ(setup.bSelectUsersAndGoClick(), std::optional<int>(0));
    EXPECT_TRUE(QFile::exists(userSettingsFileOf(alice)));
    EXPECT_FALSE(QFile::exists(userSettingsFileOf(obrien)));
    EXPECT_EQ(templateValue("TVLxUSERLIST"), alice);
}

TEST_F(MultiUserSetup, ScriptQuotesEveryPathAndRunsAsTheUser)
{
    // Puts back the default that SetUp cleared, so the script carries its runuser prefix. It is
    // only built as text here, so the users need not exist.
    ports.runAs = TUserSetup::Ports().runAs;
    // No closing slash this time, yet the path expected in the script has one before EXT.
    TUserSetup setup(1, "/opt/it's here", *reg, ports);
    ASSERT_FALSE(setup.prepare());
    setup.setChecked(1, true);
    const QString s = setup.MakeRegisterModifyCMDlistStr_NEW_SHORT_HDU_MODE();
    EXPECT_TRUE(s.startsWith("#!/bin/sh\n"));
    // Inside single quotes an apostrophe has to close the quotes, stand escaped and reopen them:
    // o'brien becomes 'o'\''brien'. A failing step ends the script with 101.
    EXPECT_TRUE(s.contains("runuser -u 'obrien' -- mkdir -p -- '" + root +
                           "/homes/o'\\''brien $x/.config/A'\\''TIRVELO-Q' || exit 101\n"))
        << s.toStdString();
    EXPECT_TRUE(s.contains("'/opt/it'\\''s here/EXT/TIRVELO_REG.INI'")) << s.toStdString();
    // The shell itself reads the quoted words back unchanged.
    QProcess sh;
    // printf puts each argument on its own line, so a word split by bad quoting would show as an
    // extra line, and an unquoted `x` would be run as a command.
    sh.start("/bin/sh", {"-c", "printf '%s\\n' " + shellQuote(obrien + "/.config/A'TIRVELO-Q") + " " +
                                   shellQuote("`x` \"y\" \\z")});
    ASSERT_TRUE(sh.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), obrien + "/.config/A'TIRVELO-Q\n`x` \"y\" \\z\n");
}

TEST_F(MultiUserSetup, FailedScriptIsReportedAndEnds53)
{
    // This folder does not exist, so there is no template to copy and the script must fail.
    TUserSetup setup(1, root + "/no-setup-here", *reg, ports);
    ASSERT_FALSE(setup.prepare());
    EXPECT_EQ(setup.bSelectUsersAndGoClick(), std::optional<int>(53));
    // Has to be fatal: with fewer than two messages the unsigned size() - 2 below would wrap
    // round.
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_TRUE(messages.shown[messages.shown.size() - 2].text.startsWith(
        "Служебный запуск утилиты завершился неудачно.\rОшибка формирования веток реестра пользователей\r"));
    // ExitStatus 0 is a normal exit in QProcess terms: the script ended by itself with 101 and did
    // not crash.
    EXPECT_TRUE(messages.shown[messages.shown.size() - 2].text.contains("ExitCode: 101 ExitStatus: 0"));
    EXPECT_TRUE(messages.shown.back().text.startsWith("Не удалось добавить ветки реестра пользователей."));
    EXPECT_FALSE(QFile::exists(userSettingsFileOf(alice)));
}

TEST_F(MultiUserSetup, LoggedInUserBlocksAndTheWindowStays)
{
    // o'brien (1001) runs a process: its status names him as its real user.
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/proc/4242/status",
                                            "Name:\tbash\nUmask:\t0022\n"
                                            "State:\tS (sleeping)\n"
                                            "Uid:\t1001\t1001\t1001\t1001\n"
                                            "Gid:\t1001\t1001\t1001\t1001\n"));
    TUserSetup setup(1, programDir, *reg, ports);
    ASSERT_FALSE(setup.prepare());
    setup.setChecked(1, true);
    EXPECT_FALSE(setup.bSelectUsersAndGoClick().has_value());
    EXPECT_TRUE(messages.shown.back().text.contains("\r<o'brien $x>\r"));
    // Alice is not logged in, yet she gets nothing either: one blocked user stops the whole run
    // before any change.
    EXPECT_FALSE(QFile::exists(userSettingsFileOf(alice)));
}

TEST_F(MultiUserSetup, NoModeDoesNothingAndEnds52)
{
    // Stored beforehand so that the last check can show that the refused mode left the list alone.
    store->writeString(HKey::Users, register_Inst_TIRVELO_RootRecord, "TVLxUSERLIST", alice);
    TUserSetup setup(0, programDir, *reg, ports);
    EXPECT_EQ(setup.prepare(), std::optional<int>(52));
    EXPECT_EQ(messages.shown.back().text, "Неверное завершение обработки списка пользователей.");
    EXPECT_EQ(templateValue("TVLxUSERLIST"), alice);
}

TEST_F(MultiUserSetup, NoUsersInInstallModeEnds52)
{
    // Leaves only root, who does not count as an ordinary user, so the list comes out empty.
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/passwd", "root:x:0:0:root:/root:/bin/bash\n"));
    TUserSetup setup(1, programDir, *reg, ports);
    EXPECT_EQ(setup.prepare(), std::optional<int>(52));
    EXPECT_TRUE(messages.shown.back().text.startsWith("Не удалось обработать список пользователей."));
}

TEST_F(MultiUserSetup, UninstallRemovesTheRecordedUsersSettings)
{
    {
        // The block ends the installing object before the uninstall begins, so the second one can
        // learn the users only from what was recorded.
        TUserSetup install(1, programDir, *reg, ports);
        ASSERT_FALSE(install.prepare());
        install.setChecked(1, true);
        ASSERT_EQ(install.bSelectUsersAndGoClick(), std::optional<int>(0));
    }
    ASSERT_TRUE(tvl::testing::writeFileData(alice + "/.config/A'TIRVELO-Q/TIRVELO.PRM", "recent"));
    // Drops the install's messages, so the emptiness check below covers only the uninstall's
    // prepare().
    messages.shown.clear();
    TUserSetup setup(2, programDir, *reg, ports);
    ASSERT_FALSE(setup.prepare());
    EXPECT_EQ(setup.items(), QStringList({"alice", "o'brien $x"}));
    EXPECT_TRUE(setup.isChecked(0) && setup.isChecked(1));
    // An uninstall covers every recorded user, so the ticks are set and cannot be changed.
    EXPECT_FALSE(setup.listEnabled());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(setup.bSelectUsersAndDelClick(), std::optional<int>(0));
    EXPECT_FALSE(QFile::exists(userSettingsFileOf(alice)));
    EXPECT_FALSE(QFile::exists(userSettingsFileOf(obrien)));
    EXPECT_TRUE(QFile::exists(alice + "/.config/A'TIRVELO-Q/TIRVELO.PRM"));  // only the settings go
    EXPECT_EQ(templateValue("TVLxUSERLIST"), "");
    EXPECT_EQ(messages.shown.back().text,
              "Установщик успешно удалил все ветки:\r\\Software\\Велкорд (velKord)\\A'TIRVELO-Q"
              "\rв реестрах пользователей A'TIRVELO.");
}

TEST_F(MultiUserSetup, UninstallThatCannotRemoveEnds53AndKeepsTheList)
{
    store->writeString(HKey::Users, register_Inst_TIRVELO_RootRecord, "TVLxUSERLIST", alice);
    // Makes a folder with something in it where the settings file belongs; deleting it as a file
    // fails, even for root.
    QDir().mkpath(userSettingsFileOf(alice) + "/in-the-way");
    TUserSetup setup(2, programDir, *reg, ports);
    ASSERT_FALSE(setup.prepare());
    EXPECT_EQ(setup.bSelectUsersAndDelClick(), std::optional<int>(53));
    EXPECT_TRUE(messages.shown.back().text.startsWith("Не удалось удалить ветки реестра пользователей."));
    // The entry stays, so a later uninstall still knows whose settings remain.
    EXPECT_EQ(templateValue("TVLxUSERLIST"), alice);
}

TEST_F(MultiUserSetup, UnknownListEntryIsReported)
{
    store->writeString(HKey::Users, register_Inst_TIRVELO_RootRecord, "TVLxUSERLIST", alice + ",/home/gone");
    // "/home/gone" matches no entry of the password file. It is still listed, under the last part
    // of its path, and prepare() warns without ending the run.
    TUserSetup setup(2, programDir, *reg, ports);
    ASSERT_FALSE(setup.prepare());
    EXPECT_EQ(setup.items(), QStringList({"alice", "gone"}));
    EXPECT_EQ(messages.shown.back().text,
              "Не удалось корректно определить список пользователей.\r"
              "Информация может быть отображена некорректно.");
}

TEST_F(MultiUserSetup, ClosingTheWindowEnds52)
{
    // Qt needs its application object before the first widget; the other tests use TUserSetup
    // without a window.
    tvl::testing::qtApp();
    TUserSetup setup(1, programDir, *reg, ports);
    ASSERT_FALSE(setup.prepare());
    TSelectUserForm form(setup);
    form.show();
    // Closing without a choice must give the same code and message as a wrong mode.
    form.close();
    EXPECT_EQ(form.exitCode(), 52);
    EXPECT_EQ(messages.shown.back().text, "Неверное завершение обработки списка пользователей.");
}

}  // namespace
