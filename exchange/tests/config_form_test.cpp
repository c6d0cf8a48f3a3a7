// exchange/tests/config_form_test.cpp: the settings dialog on the offscreen platform: shown
// modally, a cancel puts back the office choice, a confirm stores it.
#include "exchange/tvl_config_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace tvl;

QApplication& app()
{
    static int argc = 1;
    static char name[] = "config_form_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);  // left to the end of the process
    return *a;
}

struct ConfigForm : ::testing::Test {
    QTemporaryDir dir;
    TSettingsStore store{TSettingsStore::Files{dir.path() + "/user.ini", dir.path() + "/tmpl.ini", QString()}};
    TEnvironmentRegistry env{store, [](const QString&, const QString&) {}};
    std::unique_ptr<Tfrm_config> form;
    void SetUp() override
    {
        app();
        env.register_TIRVELO_RootRecord_CP1251 = register_TIRVELO_RootRecord;
        env.TVLxEnvVars = {dir.path(), dir.path(), dir.path()};
        TConfigPorts ports;
        ports.getIconsSize = [] { return 24; };
        form = std::make_unique<Tfrm_config>(env, ports);
        form->FormCreate();
    }
    /// Shows the dialog modally and lets `act` work on it once it is shown.
    int run(const std::function<void()>& act)
    {
        QTimer::singleShot(0, form.get(), act);
        return form->exec();
    }
};

TEST_F(ConfigForm, CancelRestoresAndConfirmStores)
{
    EXPECT_TRUE(form->timer()->isActive());
    EXPECT_EQ(form->timer()->interval(), 600000);
    EXPECT_EQ(form->bbChangeIconsSize->text(), "Размер иконок: 24");

    const int cancelled = run([this] {
        EXPECT_FALSE(form->folderEdits[0]->isEnabled());
        EXPECT_TRUE(form->rbOfficeses[0]->isChecked());
        form->rbOfficeses[1]->click();
        form->bbCancel->click();
    });
    EXPECT_EQ(cancelled, mrCancel);
    EXPECT_TRUE(form->rbOfficeses[0]->isChecked());
    EXPECT_FALSE(form->rbOfficeses[1]->isChecked());
    EXPECT_EQ(env.GetTIRELORegistryValueUTF8("OFFICESETTINGS"), "");

    const int confirmed = run([this] {
        form->rbOfficeses[1]->click();
        form->cgUserInterface[UI_AutoSave_10]->click();
        form->bbYes->click();
    });
    EXPECT_EQ(confirmed, mrYes);
    EXPECT_EQ(env.GetTIRELORegistryValueUTF8("OFFICESETTINGS"), "TIRVELOINTERNAL");
    EXPECT_EQ(env.GetTIRELORegistryValueUTF8("ICONSSIZE"), "24");
    EXPECT_FALSE(form->timer()->isActive());
}

TEST_F(ConfigForm, RefusedFolderKeepsDialogOpen)
{
    form->model().EnableConfigChange = true;
    bool stillVisible = false;
    const int r = run([&] {
        form->folderEdits[2]->setText("/nonexistent/folder");
        form->folderEdits[2]->textEdited(form->folderEdits[2]->text());
        form->bbYes->click();
        stillVisible = form->isVisible();
        form->bbCancel->click();
    });
    EXPECT_TRUE(stillVisible);
    EXPECT_EQ(r, mrCancel);
    EXPECT_EQ(env.TVLxEnvVars[2], dir.path());
}

}  // namespace
