// exchange/tests/config_form_test.cpp: the settings dialog on the offscreen platform: shown
// modally, a cancel puts back the office choice, a confirm stores it.
#include "exchange/tvl_config_form.h"
#include "exchange/tvl_option_groups.h"
#include "exchange/tvl_uoptions_qt.h"

#include "testsupport/tvl_qt_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace tvl;

// Drives the settings dialog as real widgets over a settings store in a temporary directory. Each
// dialog test builds the form in SetUp, then calls run, which opens the dialog modally and
// performs clicks from inside its event loop; the modal result, the stored values and the widget
// states are checked afterwards. A separate test wraps plain Qt widgets in TQtUIControl and moves
// option values into them and back.
struct ConfigForm : ::testing::Test {
    QTemporaryDir dir;
    TSettingsStore store{TSettingsStore::Files{dir.path() + "/user.ini", dir.path() + "/tmpl.ini", QString()}};
    TEnvironmentRegistry env{store, [](const QString&, const QString&) {}};
    std::unique_ptr<Tfrm_config> form;
    void SetUp() override
    {
        tvl::testing::qtApp();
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
        // exec blocks until the dialog closes, so the actions are queued first and run once its
        // event loop starts. They must end by closing the dialog, or exec does not return.
        QTimer::singleShot(0, form.get(), act);
        return form->exec();
    }
};

TEST_F(ConfigForm, CancelRestoresAndConfirmStores)
{
    EXPECT_TRUE(form->timer()->isActive());
    // The interval is in milliseconds: 600000 is 10 minutes.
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

    // The second run starts from the restored first choice, so the click on the other office
    // button is a real change again.
    const int confirmed = run([this] {
        form->rbOfficeses[1]->click();
        form->cgUserInterface[UI_AutoSave_10]->click();
        form->bbYes->click();
    });
    EXPECT_EQ(confirmed, mrYes);
    EXPECT_EQ(env.GetTIRELORegistryValueUTF8("OFFICESETTINGS"), "TIRVELOINTERNAL");
    EXPECT_EQ(env.GetTIRELORegistryValueUTF8("ICONSSIZE"), "24");
    // The timer was active after creation, so the single click on UI_AutoSave_10 switched autosave
    // off.
    EXPECT_FALSE(form->timer()->isActive());
}

TEST_F(ConfigForm, RefusedFolderKeepsDialogOpen)
{
    // Without this switch the folder fields are disabled, as the first test shows.
    form->model().EnableConfigChange = true;
    bool stillVisible = false;
    const int r = run([&] {
        form->folderEdits[2]->setText("/nonexistent/folder");
        // setText does not emit textEdited, the signal of typing by a user, so it is emitted by
        // hand.
        form->folderEdits[2]->textEdited(form->folderEdits[2]->text());
        form->bbYes->click();
        // Visibility has to be sampled here, before the cancel closes the dialog.
        stillVisible = form->isVisible();
        form->bbCancel->click();
    });
    EXPECT_TRUE(stillVisible);
    EXPECT_EQ(r, mrCancel);
    EXPECT_EQ(env.TVLxEnvVars[2], dir.path());
}

// A changed folder is stored and the notice that it is being saved shows; a confirm that changes
// no folder shows no notice.
TEST_F(ConfigForm, ChangedFolderShowsTheSavingNotice)
{
    form->model().EnableConfigChange = true;
    run([this] { form->bbYes->click(); });
    // isHidden reports the label's own state; isVisible would be false anyway, because the dialog
    // around it is closed by now.
    EXPECT_TRUE(form->stSaveRegMsg->isHidden());

    QTemporaryDir other;
    run([&] {
        form->folderEdits[1]->setText(other.path());
        form->folderEdits[1]->textEdited(form->folderEdits[1]->text());
        form->bbYes->click();
    });
    EXPECT_EQ(env.TVLxEnvVars[1], other.path());
    EXPECT_FALSE(form->stSaveRegMsg->isHidden());
}

TEST(QtControls, BindingsAndGroupsWorkOnWidgets)
{
    tvl::testing::qtApp();
    QGroupBox group;
    // The group owns the boxes as their parent. Twelve boxes match the twelve names in the
    // option's list, so position decides which box stands for which name.
    for (int i = 0; i < 12; ++i) new QCheckBox(QString::number(i), &group);
    TQtUIControl cg(&group, _TCHECKGROUP);
    TOPT set(
        {TModelOPT{"NORLITH-VX", "LOCKPARAMSLIST", &cg, "", "", "LOCK_DS,LOCK_EG", _TCHECKCOMBOBOX,
                   "LOCK_SL,LOCK_RL,LOCK_DS,LOCK_SC,LOCK_WD,LOCK_WS,LOCK_SP,LOCK_MS,LOCK_DG,LOCK_XY,LOCK_EX,LOCK_EG"}});
    EXPECT_EQ(UpLoadOptionValuesToUI(&set).err, 0);
    EXPECT_EQ(set.GetValueFromUIedit("NORLITH-VX", "LOCKPARAMSLIST"), "LOCK_DS,LOCK_EG");
    group.setEnabled(false);
    // A disabled control still yields its value, marked by a leading asterisk.
    EXPECT_EQ(set.GetValueFromUIedit(0).Res, "*LOCK_DS,LOCK_EG");

    QPlainTextEdit memo;
    QCheckBox notes;
    TQtUIControl m(&memo, _TMEMO), n(&notes, _TCHECKBOX);
    TOptionsTable opt;
    // #13 stands for a line break in the stored text; it becomes a new line in the memo and is
    // written back as #13.
    opt.setValue(iNOTES, "a#13b");
    opt.setValue(iPRINNOTES, "1");
    UpLoad_NVX_opt_NOTES(opt, m, n);
    EXPECT_EQ(memo.toPlainText(), "a\nb");
    EXPECT_TRUE(notes.isChecked());
    memo.setPlainText("x\ny");
    DownLoad_NVX_opt_NOTES(opt, m, 0, n);
    EXPECT_EQ(opt.value(iNOTES), "x#13y");

    QComboBox dir;
    dir.addItems({"Все", "0", "1", "2", "3", "4"});
    TQtUIControl d(&dir, _TCOMBOBOX);
    // The text selects the entry, not the index: "4" is at index 5 because "Все" comes first.
    d.setText("4");
    EXPECT_EQ(dir.currentIndex(), 5);

    // The table starts with no rows, so setRows has to create them.
    QTableWidget table(0, 2);
    TQtUIControl vle(&table, _TVALUELISTEDITOR);
    vle.setRows({{"Заготовка", "0"}, {"Мех.обр.1", "5"}});
    EXPECT_EQ(vle.rows()[1].second, "5");
}

}  // namespace
