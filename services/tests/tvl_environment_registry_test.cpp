// services/tests/tvl_environment_registry_test.cpp: program-key values, the environment-first
// lookups, the first-start preparation and the folder settings, each in a fresh home.
#include "services/tvl_environment_registry.h"
#include "services/tests/tvl_platform_test_env.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;

// Gives each test its own settings files, a message recorder and a registry built on both, so a
// value written by one test is not seen by the next.
class EnvRegistry : public test::FreshHome {
protected:
    void SetUp() override
    {
        // The base part runs first, because the store's file paths are built from the home's root.
        test::FreshHome::SetUp();
        store = std::make_unique<TSettingsStore>(TSettingsStore::defaultFiles(root + "/prog"));
        reg = std::make_unique<TEnvironmentRegistry>(*store, messages.port());
        // A new registry starts with "*" as its key, as InitSelectsTheUserKeyOrTheTemplate checks.
        // The fixture puts the real key in directly, so the other tests do not depend on
        // InitEnvRegSettings.
        reg->register_TIRVELO_RootRecord_CP1251 = register_TIRVELO_RootRecord;
    }
    void writeTemplate(const QByteArray& values)
    {
        // The template is the Users hive file, written whole under a single section header. A
        // second call therefore stands for a new installation that brings its own set of values.
        ASSERT_TRUE(
            tvl::testing::writeFileData(store->files().users, "[Software\\Велкорд (velKord)\\A'TIRVELO-Q]\n" + values));
    }
    QString user(const QString& name)
    {
        // Reads the current user's hive by name, past the environment lookup and whichever root
        // the registry has selected, so a test sees what was really copied there.
        return reg->GetRegistryValueUTF8(HKey::CurrentUser, register_TIRVELO_RootRecord, name);
    }

    // The recorder and the store are declared before the registry, which works on both, so they
    // are destroyed after it.
    test::MessageRecorder messages;
    std::unique_ptr<TSettingsStore> store;
    std::unique_ptr<TEnvironmentRegistry> reg;
};

TEST_F(EnvRegistry, RegistryValueKinds)
{
    ASSERT_TRUE(store->writeNumber(HKey::CurrentUser, register_TIRVELO_RootRecord, "N", 42));
    ASSERT_TRUE(store->writeBytes(HKey::CurrentUser, register_TIRVELO_RootRecord, "B", "raw"));
    // A number comes back as decimal text. Raw bytes, a missing value and a missing key all come
    // back as an empty string, so a caller cannot tell these three apart by the result.
    EXPECT_EQ(reg->GetRegistryValueUTF8(HKey::CurrentUser, register_TIRVELO_RootRecord, "N"), "42");
    EXPECT_EQ(reg->GetRegistryValueUTF8(HKey::CurrentUser, register_TIRVELO_RootRecord, "B"), "");
    EXPECT_EQ(reg->GetRegistryValueUTF8(HKey::CurrentUser, register_TIRVELO_RootRecord, "none"), "");
    EXPECT_EQ(reg->GetRegistryValueUTF8(HKey::CurrentUser, "\\Software\\Other", "N"), "");
}

TEST_F(EnvRegistry, SetReturnsTheValueReadBack)
{
    // The setter's result is what a fresh read returns, so a caller can compare it with its
    // argument to learn whether the write took effect. The Cyrillic path also has to survive the
    // round trip.
    EXPECT_EQ(reg->SetTIRELORegistryValueUTF8("TVLxPROJECTS", "/data/Проекты"), "/data/Проекты");
    EXPECT_EQ(reg->GetTIRELORegistryValueUTF8("TVLxPROJECTS"), "/data/Проекты");
}

TEST_F(EnvRegistry, SetOnAKeyThatCannotBeOpenedWritesNothing)
{
    // A plain file now stands where the program's settings folder is needed, so the key cannot be
    // opened. The setter shows this by returning an empty string instead of the value it was
    // given.
    ASSERT_TRUE(tvl::testing::writeFileData(config + "/A'TIRVELO-Q", "not a folder"));
    EXPECT_EQ(reg->SetTIRELORegistryValueUTF8("TVLxPROJECTS", "/p"), "");
}

TEST_F(EnvRegistry, EnvironmentComesBeforeTheSettingsAndIsExpanded)
{
    reg->SetTIRELORegistryValueUTF8("TVLxREZULT", "/from/settings");
    env.set("TVLxREZULT", "%USERPROFILE%/rez");
    env.set("USERPROFILE", home);
    // The environment value wins over the stored one, and the %USERPROFILE% inside it is replaced.
    // Once the variable is gone, the stored value is returned.
    EXPECT_EQ(reg->GetTIRVELOValueViaEnvOrRegVarName("TVLxREZULT"), home + "/rez");
    env.unset("TVLxREZULT");
    EXPECT_EQ(reg->GetTIRVELOValueViaEnvOrRegVarName("TVLxREZULT"), "/from/settings");
    // An empty second argument gives an empty result although the settings still hold a value for
    // this name.
    EXPECT_EQ(reg->GetTIRVELOValueViaEnvOrRegVarName("TVLxREZULT", ""), "");
}

TEST_F(EnvRegistry, FirstStartWithoutTemplateStampIsNoInstallation)
{
    // A missing template and a template without TVLxDATE are treated alike: both mean no valid
    // installation, and neither may leave a user settings file behind.
    EXPECT_EQ(reg->CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY(), _NO_VALID_INSTALL_);
    writeTemplate("TVLxPROJECTS=/p\n");
    EXPECT_EQ(reg->CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY(), _NO_VALID_INSTALL_);
    EXPECT_FALSE(QFile::exists(store->files().currentUser));
}

TEST_F(EnvRegistry, FirstStartCopiesOnceAndAgainAfterANewInstallation)
{
    writeTemplate("TVLxDATE=1.0 2026/12/01\nTVLxPROJECTS=%HOME%/Проекты\nICONSSIZE=dword:00000018\n");
    EXPECT_EQ(reg->CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY(), _FIRST_RUN_AFTER_INSTALL_);
    EXPECT_EQ(user("TVLxDATE"), "1.0 2026/12/01");
    EXPECT_EQ(user("TVLxPROJECTS"), "%HOME%/Проекты");
    // The template's dword is hexadecimal: 00000018 is 1*16 + 8, read back as "24". The %HOME%
    // above is copied as written, because expansion belongs to the lookup and not to the copy.
    EXPECT_EQ(user("ICONSSIZE"), "24");

    // The second start changes nothing, not even the file's bytes.
    reg->SetTIRELORegistryValueUTF8("CAD-system", "mine");
    // The bytes are taken after the user's own value is written, so the comparison would show even
    // a rewrite that left the values equal but changed their order or layout.
    const QByteArray before = tvl::testing::readFileData(store->files().currentUser);
    EXPECT_EQ(reg->CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY(), 0);
    EXPECT_EQ(tvl::testing::readFileData(store->files().currentUser), before);

    // A new installation stamps the template anew: copied again, the user's own value kept.
    writeTemplate("TVLxDATE=1.1 2026/12/17\nTVLxPROJECTS=/new\n");
    // A TVLxDATE that differs from the user's copy starts the copy again. Values present in the
    // template replace the user's, so TVLxPROJECTS becomes "/new", while CAD-system is absent from
    // the template and survives.
    EXPECT_EQ(reg->CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY(), _FIRST_RUN_AFTER_INSTALL_);
    EXPECT_EQ(user("TVLxDATE"), "1.1 2026/12/17");
    EXPECT_EQ(user("TVLxPROJECTS"), "/new");
    EXPECT_EQ(user("CAD-system"), "mine");
}

TEST_F(EnvRegistry, FirstStartThatCannotWriteIsAFailure)
{
    writeTemplate("TVLxDATE=1.0\n");
    // The template is valid here and only the user's side cannot be written, so the result must be
    // the failure code and not the one for a missing installation.
    ASSERT_TRUE(tvl::testing::writeFileData(config + "/A'TIRVELO-Q", "not a folder"));
    EXPECT_EQ(reg->CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY(), _BAD_TRY_REG_COPY_);
}

TEST_F(EnvRegistry, FolderSettingsFromEnvironmentSettingsOrTemp)
{
    env.set("USERPROFILE", home);
    env.set("TVLxREZULT", "%USERPROFILE%/made/by/start");
    reg->SetTIRELORegistryValueUTF8("TVLxPROJECTS", "%HOME%/projects");
    // Slot 0 is TVLxREZULT, taken from the environment, and its folder is created by the load.
    // Slot 1 is TVLxPROJECTS, taken from the settings. Slot 2 has no value in either place and
    // gets the temp folder with a closing slash. The REG array keeps the stored text unexpanded,
    // and stays empty where nothing was stored.
    ASSERT_TRUE(reg->LoadTIRVELOEnvRegSettings());
    EXPECT_EQ(reg->TVLxEnvVars[0], home + "/made/by/start");
    EXPECT_TRUE(QDir(home + "/made/by/start").exists());
    EXPECT_EQ(reg->TVLxEnvVarsREG[0], "");
    EXPECT_EQ(reg->TVLxEnvVars[1], home + "/projects");
    EXPECT_EQ(reg->TVLxEnvVarsREG[1], "%HOME%/projects");
    EXPECT_EQ(reg->TVLxEnvVars[2], temp + "/");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EnvRegistry, UnusableFolderIsReportedAndTheOthersStillLoad)
{
    // A folder cannot be made below a plain file, whatever rights the test runs with, so this path
    // fails on every machine.
    ASSERT_TRUE(tvl::testing::writeFileData(root + "/blocker", "file"));
    env.set("TVLxREZULT", root + "/blocker/sub");
    EXPECT_FALSE(reg->LoadTIRVELOEnvRegSettings());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Проверка установок окружения системы");
    EXPECT_TRUE(messages.shown[0].text.startsWith("Заданный переменной TVLxREZULT\rрабочий каталог"));
    EXPECT_TRUE(messages.shown[0].text.contains(root + "/blocker/sub\r"));
    // The load returned false for slot 0 but still went on: slot 1, which has no value set,
    // received its temp default.
    EXPECT_EQ(reg->TVLxEnvVars[1], temp + "/");
}

TEST_F(EnvRegistry, CodePageCheckPassesAndRestoresTheScratchValue)
{
    // The check uses TVLxTEST as its scratch value, so a value already there has to be back when
    // it returns 0.
    reg->SetTIRELORegistryValueUTF8("TVLxTEST", "before");
    EXPECT_EQ(reg->_CheckEnvironmentAndRegistryCodePages(), 0);
    EXPECT_EQ(reg->GetTIRELORegistryValueUTF8("TVLxTEST"), "before");
}

TEST_F(EnvRegistry, InitSelectsTheUserKeyOrTheTemplate)
{
    // A separate object is needed, because the fixture has already put the real key into its own.
    TEnvironmentRegistry fresh(*store, messages.port());
    EXPECT_EQ(fresh.register_TIRVELO_RootRecord_CP1251, "*");
    EXPECT_EQ(fresh.InitEnvRegSettings(HKey::CurrentUser), 0);
    EXPECT_EQ(fresh.register_TIRVELO_RootRecord_CP1251, register_TIRVELO_RootRecord);
    writeTemplate("TVLxDATE=1\n");
    // After this call lookups read the Users hive, which is how the template's TVLxDATE is
    // returned although the current user has no such value.
    fresh.InitEnvRegSettings(HKey::Users);
    EXPECT_EQ(fresh.HK_ROOT_TVL, HKey::Users);
    EXPECT_EQ(fresh.GetTIRELORegistryValueUTF8("TVLxDATE"), "1");
}

TEST_F(EnvRegistry, DataFolderIsTheFirstWritableCandidate)
{
    env.set("ALLUSERSPROFILE", root + "/all");
    QDir().mkpath(root + "/all");
    EXPECT_EQ(getTIRVELO_Q_PROGRAMDATAdir(messages.port()), root + "/all/A'TIRVELO-Q/");
    // Each candidate is tried by writing test.txt into it, and the probe must be removed
    // afterwards.
    EXPECT_FALSE(QFile::exists(root + "/all/test.txt"));

    // PROGRAMDATA is tried before ALLUSERSPROFILE. Its folder does not exist, so one message names
    // the probe file that could not be written and the search moves on to the next candidate.
    env.set("PROGRAMDATA", root + "/missing/folder");
    EXPECT_EQ(getTIRVELO_Q_PROGRAMDATAdir(messages.port()), root + "/all/A'TIRVELO-Q/");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Критическая ошибка");
    EXPECT_TRUE(messages.shown[0].text.endsWith(root + "/missing/folder/test.txt"));
}

TEST_F(EnvRegistry, WindowsFolderVariablesFallBackToXdgFolders)
{
    // These defaults apply only while the variables are unset. Once APPDATA has a value, that
    // value is returned as it stands.
    EXPECT_EQ(folderOfWindowsVar("APPDATA"), config);
    EXPECT_EQ(folderOfWindowsVar("LOCALAPPDATA"), data);
    EXPECT_EQ(folderOfWindowsVar("USERPROFILE"), home);
    EXPECT_EQ(folderOfWindowsVar("PUBLIC"), data + "/A'TIRVELO-Q/PUBLIC");
    EXPECT_EQ(folderOfWindowsVar("ProgramW6432"), "/usr/bin");
    env.set("APPDATA", "/set/appdata");
    EXPECT_EQ(folderOfWindowsVar("APPDATA"), "/set/appdata");
}

}  // namespace
