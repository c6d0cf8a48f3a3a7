// exchange/tests/config_test.cpp: the settings dialog's logic (folders, office choice, run-time
// switches, autosave) and the column widths kept in the project file.
#include "exchange/tvl_config.h"
#include "exchange/tvl_prop.h"
#include "servicebase/tvl_inifile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fstream>

namespace {

using namespace tvl;

// Tests the settings dialog's logic without widgets, the grid column widths kept in a project file
// and the name shown for the system's office program. The ConfigDialog fixture replaces the main
// window by lambdas that record into its fields, so a test edits the model's controls, calls
// FormClose with a modal result and then reads those fields and the store. The width tests save
// through an ini object or a storage with callbacks and read back. The last test builds small MIME
// configuration trees on disk.
struct ArgCase {
    const char* name;
    QStringList args;
    bool admin;
};
class AdminSwitch : public ::testing::TestWithParam<ArgCase> {};
// The comparison is exact: case and the leading slash both count, while other arguments beside it
// do no harm.
TEST_P(AdminSwitch, OnlyExactWord) { EXPECT_EQ(IsTirveloExecWith_TVL_KEY_ADMIN(GetParam().args), GetParam().admin); }
INSTANTIATE_TEST_SUITE_P(Args, AdminSwitch,
                         ::testing::Values(ArgCase{"amongOthers", {"p.TVLq", "/admin"}, true},
                                           ArgCase{"upper", {"/ADMIN"}, false}, ArgCase{"noSlash", {"admin"}, false},
                                           ArgCase{"none", {}, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Keeps the settings files and folders in one temporary directory, so that a test neither reads
// nor changes the settings of the user who runs it.
struct ConfigDialog : ::testing::Test {
    QTemporaryDir dir;
    TSettingsStore store{TSettingsStore::Files{dir.path() + "/user.ini", dir.path() + "/tmpl.ini", QString()}};
    TEnvironmentRegistry env{store, [](const QString&, const QString&) {}};
    QStringList warnings;
    int icons = 20;
    bool popUpOn = true;
    bool modified = false;
    int backups = 0;
    QString caption = "Main";
    QStringList captions;
    std::unique_ptr<TConfigDialogModel> dlg;

    void SetUp() override
    {
        // Reading and writing the program's own values goes through this root record, so it is set
        // before the model is created.
        env.register_TIRVELO_RootRecord_CP1251 = register_TIRVELO_RootRecord;
        for (std::size_t i = 0; i < 3; ++i) {
            // The folders must exist, because a confirm in service mode refuses a missing one.
            // Both arrays get the same path, so that an untouched dialog has no folder change to
            // store.
            const QString f = dir.path() + "/f" + QString::number(i);
            QDir().mkpath(f);
            env.TVLxEnvVars[i] = f;
            env.TVLxEnvVarsREG[i] = f;
        }
        TConfigPorts p;
        p.showWarning = [this](const QString&, const QString& t) { warnings << t; };
        p.setPopUpOn = [this](bool on) { popUpOn = on; };
        p.getIconsSize = [this] { return icons; };
        // A size of 0 leaves the current size alone.
        p.setIconsSize = [this](int s) {
            if (s) icons = s;
        };
        p.projectModified = [this] { return modified; };
        p.mainCaption = [this] { return caption; };
        // The list keeps the whole sequence of captions, since a caption that is set and then put
        // back could not be seen in the final value.
        p.setMainCaption = [this](const QString& c) {
            caption = c;
            captions << c;
        };
        p.saveBackupProject = [this] { ++backups; };
        dlg = std::make_unique<TConfigDialogModel>(env, p);
        // Runs after the ports are filled, because creation already uses them: the button caption
        // contains the 20 returned by getIconsSize.
        dlg->FormCreate();
    }
    QString reg(const QString& name) { return env.GetTIRELORegistryValueUTF8(name); }
    // Reads the user's environment section of the store, not the process environment. An absent
    // variable gives an empty string, which the tests use as the sign that nothing was written.
    QString userEnv(const QString& name)
    {
        const auto v = store.readValue(HKey::CurrentUser, QStringLiteral("\\Environment"), name);
        return v ? v->text : QString();
    }
};

TEST_F(ConfigDialog, CreationSetsDefaults)
{
    EXPECT_EQ(dlg->WORKMODELMODE, wrkmodeTAVRIK);
    EXPECT_TRUE(dlg->timerEnabled);
    EXPECT_TRUE(popUpOn);
    EXPECT_EQ(dlg->iconsButtonCaption, "Размер иконок: 20");
    EXPECT_EQ(dlg->OfficeSettingName, "SYSTEMOFFICE");
}

TEST_F(ConfigDialog, OutsideServiceModeFoldersDisabledAndOnlyOtherSettingsStored)
{
    dlg->FormShow();
    EXPECT_FALSE(dlg->folderEdits[0]->enabled());
    // The missing folder is entered on purpose: outside service mode folder fields are ignored, so
    // it causes neither a warning nor a refusal.
    dlg->folderEdits[0]->setText("/nonexistent/folder");
    dlg->rbOfficeses[0]->setChecked(false);
    dlg->rbOfficeses[1]->setChecked(true);
    dlg->cgUserInterface->setItemChecked(UI_LockPopUp, true);
    dlg->bbYesClick();
    EXPECT_TRUE(dlg->FormClose(mrYes));
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(reg("OFFICESETTINGS"), "TIRVELOINTERNAL");
    EXPECT_EQ(dlg->GetOfficeKind(), TIRVELOINTERNALkind);
    EXPECT_EQ(reg("WORKMODELMODE"), "1");
    EXPECT_EQ(reg("ICONSSIZE"), "20");
    // The option locks the pop-up, so its tick arrives at the port inverted, as false.
    EXPECT_FALSE(popUpOn);
    EXPECT_EQ(userEnv("TVLxREZULT"), "");
    EXPECT_EQ(env.TVLxEnvVars[0], dir.path() + "/f0");
}

TEST_F(ConfigDialog, ServiceModeStoresExpandedFolderAndTypedText)
{
    dlg->EnableConfigChange = true;
    const QString target = dir.path() + "/new";
    QDir().mkpath(target);
    // The variable must be in the process environment before the confirm, which expands the typed
    // text to find the real folder.
    qputenv("TVL_TEST_CFG_ROOT", dir.path().toLocal8Bit());
    dlg->FormShow();
    dlg->folderEdits[1]->setText("%TVL_TEST_CFG_ROOT%/new");
    dlg->bbYesClick();
    EXPECT_TRUE(dlg->FormClose(mrYes));
    // The running program gets the expanded path, while the user's variable keeps the text as
    // typed, with its %...% part. The untouched first folder is not written at all.
    EXPECT_EQ(env.TVLxEnvVars[1], target);
    EXPECT_EQ(userEnv("TVLxPROJECTS"), "%TVL_TEST_CFG_ROOT%/new");
    EXPECT_EQ(userEnv("TVLxREZULT"), "");
    EXPECT_TRUE(dlg->stSaveRegMsgVisible);
}

TEST_F(ConfigDialog, UnchangedFoldersWriteNothing)
{
    dlg->EnableConfigChange = true;
    dlg->FormShow();
    EXPECT_TRUE(dlg->FormClose(mrYes));
    EXPECT_FALSE(dlg->stSaveRegMsgVisible);
    EXPECT_EQ(userEnv("TVLxREZULT"), "");
}

TEST_F(ConfigDialog, BadFolderKeepsDialogOpenAndStoresNothing)
{
    dlg->EnableConfigChange = true;
    dlg->FormShow();
    dlg->folderEdits[0]->setText("/nonexistent/x");
    dlg->cgUserInterface->setItemChecked(UI_LockPopUp, true);
    // False means that the dialog has to stay open. The folder check comes before the other
    // settings are applied: popUpOn is still true although the lock was ticked.
    EXPECT_FALSE(dlg->FormClose(mrYes));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], "Указанный каталог не существует или не доступен по записи:\r/nonexistent/x");
    // The rejected text stays in the field, so it can be corrected instead of typed again.
    EXPECT_EQ(dlg->folderEdits[0]->text(), "/nonexistent/x");
    EXPECT_TRUE(popUpOn);
    EXPECT_EQ(env.TVLxEnvVars[0], dir.path() + "/f0");
}

TEST_F(ConfigDialog, CancelPutsBackOfficeChoiceAndTouchesNoSetting)
{
    dlg->FormShow();
    EXPECT_TRUE(dlg->rbOfficeses[0]->checked());
    dlg->rbOfficeses[0]->setChecked(false);
    dlg->rbOfficeses[1]->setChecked(true);
    dlg->cgUserInterface->setItemChecked(UI_AutoSave_10, false);
    // The click handler acts at once and stops the timer before any confirm, so a cancel has to
    // undo it as well as the office choice.
    dlg->cgUserInterfaceItemClick(UI_AutoSave_10);
    EXPECT_FALSE(dlg->timerEnabled);
    EXPECT_TRUE(dlg->FormClose(mrCancel));
    EXPECT_TRUE(dlg->rbOfficeses[0]->checked());
    EXPECT_FALSE(dlg->rbOfficeses[1]->checked());
    EXPECT_TRUE(dlg->timerEnabled);
    EXPECT_EQ(reg("OFFICESETTINGS"), "");
}

TEST_F(ConfigDialog, AutosaveOnlyWhenModified)
{
    // With an unmodified project the tick does nothing, and even the counter itt stays at 0.
    dlg->TVL_ConfigDLG_TimerTimer();
    EXPECT_EQ(dlg->itt, 0);
    EXPECT_EQ(backups, 0);
    modified = true;
    dlg->TVL_ConfigDLG_TimerTimer();
    EXPECT_EQ(dlg->itt, 1);
    EXPECT_EQ(backups, 1);
    // The counter appears in the caption during the backup, then the former caption returns.
    EXPECT_EQ(captions, QStringList({"Автосохранение..1", "Main"}));
}

TEST(ConfigDialogStore, UnstoredEnvironmentVariableIsReported)
{
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The settings file would lie below a plain file: nothing can be stored.
    TSettingsStore store{
        TSettingsStore::Files{dir.path() + "/file/user.ini", dir.path() + "/file/tmpl.ini", QString()}};
    TEnvironmentRegistry env{store, [](const QString&, const QString&) {}};
    env.register_TIRVELO_RootRecord_CP1251 = register_TIRVELO_RootRecord;
    env.TVLxEnvVars = {dir.path(), dir.path(), dir.path()};
    QDir().mkpath(dir.path() + "/other");
    QStringList warnings;
    TConfigPorts p;
    p.showWarning = [&](const QString&, const QString& t) { warnings << t; };
    TConfigDialogModel dlg(env, p);
    dlg.FormCreate();
    dlg.EnableConfigChange = true;
    dlg.FormShow();
    // The folder itself is valid, so the check passes and the failure can come only from storing
    // the variable.
    dlg.folderEdits[1]->setText((dir.path() + "/other").toStdString());
    // A failed store is reported but does not keep the dialog open, unlike a bad folder.
    EXPECT_TRUE(dlg.FormClose(mrYes));
    EXPECT_EQ(warnings, QStringList{"Не удалось сохранить переменную окружения пользователя:\rTVLxPROJECTS"});
}

// --- column widths ---------------------------------------------------------------------------------
TEST(GridColumnWidths, SevenKeysAndAbsentWidthsKept)
{
    TIniFile ini;
    TGridColumns g{"GTKR", {10, 20, 30, 40, 50, 60, 70}};
    SaveStringGridColWidthToIni(g, ini);
    // Keys count from cw0, so cw0 holds 10 and cw6 holds 70; no cw7 is written.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(ini.readInteger("GRID_GTKR", "cw" + std::to_string(i), 0), 10 * (i + 1));
    EXPECT_FALSE(ini.valueExists("GRID_GTKR", "cw7"));
    // Two ways to have no usable width: a stored -777 and a missing key. Both leave the grid's
    // present width of 5 in columns 1 and 2, while the others are read.
    ini.writeInteger("GRID_GTKR", "cw1", -777);
    ini.deleteKey("GRID_GTKR", "cw2");
    TGridColumns r{"GTKR", std::vector<int>(7, 5)};
    RestoreStringGridColWidthFromIni(r, ini);
    EXPECT_EQ(r.widths, (std::vector<int>{10, 5, 5, 40, 50, 60, 70}));
}

TEST(GridColumnWidths, StorageKeepsTheProjectsOtherSections)
{
    QTemporaryDir dir;
    const std::string file = (dir.path() + "/p.TVLq").toStdString();
    {
        // The file already has a section of its own, which a save that rewrote the file from the
        // widths alone would lose.
        std::ofstream out(file, std::ios::binary);
        out << "[OPTIONS]\r\nPROJECT_NAME=p\r\n";
    }
    TGridColumns g{"GSURF", {11, 22}};
    TIniPropStorage storage;
    storage.OnSaveProperties = [&](TIniFile& ini) { SaveStringGridColWidthToIni(g, ini); };
    storage.OnRestoreProperties = [&](const TIniFile& ini) { RestoreStringGridColWidthFromIni(g, ini); };
    SetPropertiesIniFileName(file, storage);
    ASSERT_TRUE(storage.SaveProperties());
    // The widths are zeroed so that 11 and 22 can come only from the file.
    g.widths = {0, 0};
    LoadPropertiesFromIni(file, storage);
    EXPECT_EQ(g.widths, (std::vector<int>{11, 22}));
    TIniFile back;
    ASSERT_EQ(back.load(file), TIniFile::LoadStatus::ok);
    EXPECT_EQ(back.readString("OPTIONS", "PROJECT_NAME", ""), "p");
}

}  // namespace

namespace {

// A fatal gtest assertion needs a function that returns void, and it leaves this helper only, not
// the calling test.
void writeFile(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

TEST(SystemOffice, TheDefaultOfTheMimeListsIsNamed)
{
    QTemporaryDir tmp;
    const QString config = tmp.path() + "/config", data = tmp.path() + "/data";
    // With neither directory present the answer is a fixed text, not an empty string.
    EXPECT_EQ(tvl::SystemOfficeText({config}, {data}), "программа для документов DOCX не найдена");
    writeFile(data + "/applications/writer.desktop",
              "[Desktop Entry]\nName=Office Writer\nMimeType=text/plain;" + tvl::kDocxMimeType + ";\n");
    // This entry does not declare the DOCX type, so it must not be picked as a candidate.
    writeFile(data + "/applications/other.desktop", "[Desktop Entry]\nName=Other Editor\nMimeType=text/plain;\n");
    EXPECT_EQ(tvl::SystemOfficeText({config}, {data}), "Office Writer")
        << "an installed program that declares the type";
    // Words declares no MIME type at all; it wins solely through the line in mimeapps.list, ahead
    // of Office Writer, which does declare it.
    writeFile(data + "/applications/words.desktop", "[Desktop Entry]\nName=Words\n");
    writeFile(config + "/mimeapps.list", "[Default Applications]\n" + tvl::kDocxMimeType + "=words.desktop;\n");
    EXPECT_EQ(tvl::SystemOfficeText({config}, {data}), "Words") << "the user's default comes first";
}

}  // namespace
