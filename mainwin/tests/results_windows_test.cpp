// mainwin/tests/results_windows_test.cpp: the results windows that the main window opens on the
// project's options (the warning levels left out of the report, the results page layout), through
// the real window on the offscreen platform: what the user chooses there reaches the options.
#include "exchange/tvl_calc_run.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "reports/tnvx_rezultspagesetting_form.h"
#include "reports/tvl_errout_cfg.h"
#include "services/tvl_environment_registry.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

struct Window : FormOnScratch<> {
    explicit Window(const std::string& name, TShellSettings shell = {}, const UserSettingsIn& settings = {})
        : FormOnScratch(name, std::move(shell), settings)
    {
        EXPECT_TRUE(form.FormShow({}));
        form.show();
    }
    TOptionPages& pages() { return *editModule(form)->pages; }
    /// The options as a save or a calculation collects them from the controls.
    std::string collected(const std::string& key)
    {
        pages().DownLoad_All_Options();
        return form.controller().optionsPort().option(key);
    }
    /// Ticks "Предупреждения системы" among the print items, which opens the warning levels.
    void tickSystemWarnings()
    {
        form.pageControl()->setCurrentIndex(indPageTVLOptions);
        const QList<QCheckBox*> items = pages().control<QGroupBox>("CGPRIN")->findChildren<QCheckBox*>();
        ASSERT_GT(items.size(), 5);
        items[5]->setChecked(false);
        QTest::mouseClick(items[5], Qt::LeftButton, {}, items[5]->rect().center());
    }
};

struct WarningCase {
    const char* name;
    const char* before;  ///< the option as the project holds it
    std::vector<int> toggle;
    bool byEscape;
    const char* after;  ///< the option as next collected
};

class WarningLevels : public ::testing::TestWithParam<WarningCase> {};

TEST_P(WarningLevels, TheTicksReachTheOptionWhenNextCollected)
{
    const WarningCase& c = GetParam();
    Window w(std::string("warn_") + c.name);
    w.form.controller().optionsPort().setOption("NOTPRINWARNLEVEL", c.before);
    w.pages().UpLoad_All_Options();
    w.form.controller().setGRIDEDITFLAG_OFF();
    bool shown = false;
    std::vector<bool> ticksOnOpening;
    answerNextDialog<reports::Tfrm_Errout_Cfg>([&](reports::Tfrm_Errout_Cfg* d) {
        shown = true;
        for (int level = 0; level < 4; ++level) ticksOnOpening.push_back(d->item(level)->isChecked());
        for (int level : c.toggle)
            QTest::mouseClick(d->item(level), Qt::LeftButton, {}, d->item(level)->rect().center());
        if (c.byEscape)
            QTest::keyClick(d, Qt::Key_Escape);
        else
            QTest::keyClick(d, Qt::Key_Return);
    });
    w.tickSystemWarnings();
    ASSERT_TRUE(waitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    // The window opens with the project's levels.
    const std::string before = c.before;
    for (int level = 0; level < 4; ++level)
        EXPECT_EQ(ticksOnOpening[std::size_t(level)], before.find(char('0' + level)) != std::string::npos) << level;
    EXPECT_EQ(w.collected("NOTPRINWARNLEVEL"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Dialog, WarningLevels,
                         ::testing::Values(WarningCase{"tick_two_ok", "", {0, 2}, false, "0,2"},
                                           WarningCase{"untick_by_escape", "1,3", {3}, true, "1"},
                                           WarningCase{"unchanged", "0,1,2,3", {}, false, "0,1,2,3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultsPageLayout, TheFormOpensOnTheProjectsLayoutAndItsChoiceIsSavedWithTheOptions)
{
    Window w("layout");
    w.form.controller().optionsPort().setOption("PAGEANDPICTURESLAYOUT", "A4A21");
    w.pages().UpLoad_All_Options();
    w.form.controller().setGRIDEDITFLAG_OFF();
    QAction* pageSetup = w.form.commands().action(QStringLiteral("PrintPagecfg"));
    ASSERT_NE(pageSetup, nullptr);

    // The form states the project's layout; the user picks A3 and six landscape sketches.
    QString stated;
    answerNextDialog<reports::Tfrm_RezultsPageSetting>([&](reports::Tfrm_RezultsPageSetting* f) {
        stated = f->label()->text();
        f->rgA4_A3()->button(1)->click();
        QTest::mouseClick(f->GetPanelViaTag(20032), Qt::LeftButton);
        QTest::keyClick(f, Qt::Key_Escape);  // every click has taken effect already
    });
    pageSetup->trigger();
    EXPECT_EQ(stated.toStdString(), "A4-альбом, 2 эскиза на лист");
    EXPECT_EQ(w.collected("PAGEANDPICTURESLAYOUT"), "A3A32");
    EXPECT_TRUE(w.form.controller().projectModified());

    // Opened again (by name: the menu ignores a second press in the same moment), the form shows
    // the choice.
    stated.clear();
    answerNextDialog<reports::Tfrm_RezultsPageSetting>([&](reports::Tfrm_RezultsPageSetting* f) {
        stated = f->label()->text();
        f->accept();
    });
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("PrintPagecfg")));
    EXPECT_EQ(stated.toStdString(), "A3-альбом, 6 эскизов на лист");
}

struct OfficeCase {
    const char* name;
    const char* stored;  ///< the settings' office kind; null: the window has no user settings
    int kind;            ///< 0 the system's office suite, 1 the program's own viewer
};

class ResultsDocumentOffice : public ::testing::TestWithParam<OfficeCase> {};

/// The window with user settings of its own that name the office kind `stored` (none when null).
struct OfficeWindow : Window {
    OfficeWindow(const std::string& name, const char* stored)
        : Window(name, {}, stored ? UserSettingsIn(TestUserSettings::inFolder) : UserSettingsIn())
    {
        if (stored) user->env.SetTIRELORegistryValueUTF8(registerOFFICESETTINGS, QString::fromLatin1(stored));
    }
};

TEST_P(ResultsDocumentOffice, TheBoardsDocumentFollowsTheOfficeKindOfTheSettings)
{
    const OfficeCase& c = GetParam();
    OfficeWindow w(std::string("office_") + c.name, c.stored);
    EXPECT_EQ(calcDocumentsOf(w.form)->officeKind(), c.kind);
}

TEST_P(ResultsDocumentOffice, TheTextOnlyResultsDocumentIsShownOrOpenedByTheOfficeKind)
{
    const OfficeCase& c = GetParam();
    OfficeWindow w(std::string("textdoc_") + c.name, c.stored);
    TMainWinController& ctl = w.form.controller();
    ctl.SetTVLxOrTVLtName(w.dir.project("bush.TVLq"));
    ctl.calc().Last_TVL_CALC_MODE = NVX_MAKE_PLAN_PLN;  // a run whose document has no sketches
    w.form.resultsView()->setPlainText(QStringLiteral("Размер A1 62.000\nРазмер A2 40.000"));
    TCalcDocuments& docs = *calcDocumentsOf(w.form);
    QStringList opened;
    docs.ui().opener = [&](const QString& f) { opened << f; };
    // The desktop has a program for DOCX documents (without one the own viewer shows it).
    docs.docxProgram = [] { return QStringLiteral("LibreOffice Writer"); };
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("OpenRezAsRTF")));
    const QString docx = QString::fromStdString(w.dir.project("bush.docx"));
    ASSERT_TRUE(QFile::exists(docx));
    if (c.kind == 1) {
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_NE(docs.resultsViewer(), nullptr);
        EXPECT_TRUE(docs.resultsViewer()->isVisible());
    } else {
        EXPECT_EQ(opened, QStringList{docx});
        EXPECT_TRUE(!docs.resultsViewer() || !docs.resultsViewer()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, ResultsDocumentOffice,
                         ::testing::Values(OfficeCase{"no_settings", nullptr, 1}, OfficeCase{"none_stored", "", 0},
                                           OfficeCase{"system_office", "SYSTEMOFFICE", 0},
                                           OfficeCase{"own_viewer", "TIRVELOINTERNAL", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
