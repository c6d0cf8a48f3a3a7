// mainwin/tests/workbench.h: the main window in a program folder of its own that holds the built
// core (or a stand-in) and its data, with a projects folder; the user's paths are walked through
// its commands and grids.
#pragma once

#include "mainwin/tests/mainwin_test_support.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_modelconfig_form.h"
#include "model/tvl_grid_itemmodel.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_settings_store.h"
#include "testsupport/tvl_grid_typing.h"
#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_scratch.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace tvl::testing {

/// Writes into `folder` a "Tirvelo_RaduVeriz" that stands in for the user of the normaliser's
/// window: the batch runs of the real program in `binDir` write the two answers that the window's
/// save writes, under the window's names.
inline void writeNormaliserThatSaves(const std::filesystem::path& folder, const std::string& binDir)
{
    const std::filesystem::path script = folder / "Tirvelo_RaduVeriz";
    std::ofstream(script) << "#!/bin/sh\n"
                             "[ \"$2\" = \"--SHOW\" ] || exit 9\n"
                             "REAL='"
                          << binDir
                          << "/Tirvelo_RaduVeriz'\n"
                             "\"$REAL\" \"$1\" || exit $?\n"
                             "\"$REAL\" \"$1\" --CTR || exit $?\n"
                             "mv \"$1.out.txt\" \"$1.TXT\" && mv \"$1.out.ctr\" \"$1.CTR\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

/// User settings of a test window of its own, as the program body hands its own to the window at
/// start: made before the window, gone after it.
struct TestUserSettings {
    TSettingsStore store;
    TEnvironmentRegistry env{store, [](const QString&, const QString&) {}};
    explicit TestUserSettings(TSettingsStore::Files files) : store(std::move(files)) {}
    /// The settings files of a test in `folder`: "user.ini" and the template "tmpl.ini".
    static TSettingsStore::Files inFolder(const std::filesystem::path& folder)
    {
        return {QString::fromStdString((folder / "user.ini").string()),
                QString::fromStdString((folder / "tmpl.ini").string()), QString()};
    }
};
/// Where a test window's own user settings live, from its scratch folder; empty: it is given none.
using UserSettingsIn = std::function<TSettingsStore::Files(const std::filesystem::path& scratch)>;

/// The test's own user settings when `where` names their files (else none), and the shell settings
/// that hand them to the window.
inline std::unique_ptr<TestUserSettings> makeUserSettings(const UserSettingsIn& where,
                                                          const std::filesystem::path& scratch)
{
    return where ? std::make_unique<TestUserSettings>(where(scratch)) : nullptr;
}
inline TShellSettings withUserSettings(TShellSettings shell, TestUserSettings* user)
{
    if (user) shell.environment = &user->env;
    return shell;
}

/// Records every message, the self-closing ones too; questions take the scripted answers.
class RecordingWindow : public RecordingMessageWindow {
public:
    RecordingWindow() { noticesInShown = true; }
};

template <class Window = RecordingMessageWindow>
struct BasicWorkbench {
    ScratchDir dir;
    Window window;
    RecordingExit exit;
    TMessageService messages{window, exit};
    TIniFile prm;
    /// The window's own user settings, when the test asked for them.
    std::unique_ptr<TestUserSettings> user;
    std::unique_ptr<TTVLMainForm> form;
    std::string programDir;

    /// `core` is the program linked in as the program folder's "dimsolv-Q"; the window is given
    /// `shell` and, when `settings` names their files, user settings of its own.
    explicit BasicWorkbench(const std::string& core = std::string(TVL_BIN_DIR) + "/dimsolv-Q",
                            const std::string& name = "wf", TShellSettings shell = {},
                            const UserSettingsIn& settings = {})
        : dir(name)
    {
        namespace fs = std::filesystem;
        qtApp();
        programDir = dir.dir() + "bin/";
        fs::create_directories(programDir);
        fs::create_directories(dir.path() / "p");
        fs::create_directory_symlink(std::string(TVL_BIN_DIR) + "/EXT", programDir + "EXT");
        fs::create_symlink(core, programDir + "dimsolv-Q");
        user = makeUserSettings(settings, dir.path());
        form =
            std::make_unique<TTVLMainForm>(messages, programDir, &prm, withUserSettings(std::move(shell), user.get()));
        form->controller().folders().setNewProjectsDir(project(""));
        form->setExitProgram([](int) {});
        form->show();
        EXPECT_TRUE(form->FormShow({}));
    }
    ~BasicWorkbench() { form.reset(); }

    std::string project(const std::string& name) const { return (dir.path() / "p" / name).string(); }
    TMainWinController& ctl() { return form->controller(); }
    TCalcWindow& calc() { return *calcWindowOf(*form); }
    TCalcDocuments& docs() { return *calcDocumentsOf(*form); }
    QString results() const { return form->resultsView()->toPlainText(); }
    std::string work() { return ctl().workFiles().workDir(); }

    /// Opens a copy of a window-test sample (mainwin/tests/data) through the Open command, saved
    /// under `as` (the sample's own name when empty).
    std::string openSample(const std::string& sample = "shaft_1251.TVLq", const std::string& as = {})
    {
        const std::string f = project(as.empty() ? sample : as);
        // The window's tests keep their own copy of the sample, so their numbers stay as they are.
        copyFile(std::string(TVL_SOURCE_DIR) + "/mainwin/tests/data/" + sample, f);
        form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
        form->actOpen()->trigger();
        return f;
    }
    /// Runs a command as the user does: through its action, when it is enabled.
    bool trigger(const char* name)
    {
        QAction* a = form->commands().action(QString::fromLatin1(name));
        if (!a || !a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    /// Types a cell of a grid as the user does: on the grid's page, through the view's cell editor
    /// (its key filter included), committed with Return.
    void type(int grid, int row, int col, const QString& text)
    {
        form->pageControl()->setCurrentIndex(grid);
        typeIntoCell(*form->gridView(grid), row - 1, col, text);
    }
    /// A check box of the program's options page ("cbTOPOLOGY_CONTROL" ...), by its name.
    QCheckBox* optionBox(const char* name) const
    {
        return form->pageControl()->widget(indPageTVLOptions)->findChild<QCheckBox*>(QString::fromLatin1(name));
    }
    /// Ticks or clears a check box of the window's pages as the user does: on its page, with a
    /// mouse click (nothing when it already is so). False when no page has such a box.
    bool tickOption(const char* name, bool on)
    {
        QCheckBox* box = form->findChild<QCheckBox*>(QString::fromLatin1(name));
        if (!box) return false;
        QTabWidget* pages = form->pageControl();
        const int was = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(box)) pages->setCurrentIndex(i);
        // On the box's mark: the box may be wider than its mark and caption.
        if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        pages->setCurrentIndex(was);
        return box->isChecked() == on;
    }
    /// Locks (LOCK_XY on) or allows (off) the surfaces table's coordinates in the
    /// model-configuration dialog, as the user does; true when the lock is so afterwards.
    bool lockTableCoordinates(bool locked)
    {
        editModule(*form)->execModelConfig = [locked](Tfrm_ModelConfig& d) {
            d.FormShow();
            d.items[9]->setChecked(locked);
            d.bbOk->click();
            return d.result();
        };
        return trigger("ModelConfig") && ctl().locks().IsUseProjectXYcoordLOCK() == locked;
    }
    QString cell(int grid, int row, int col) const
    {
        TGridItemModel* m = form->gridModel(grid);
        return m->data(m->index(row - 1, col)).toString();
    }
    bool marked(int grid, int row, int col) const
    {
        TGridItemModel* m = form->gridModel(grid);
        return m->data(m->index(row - 1, col), Qt::BackgroundRole).isValid();
    }
};

using Workbench = BasicWorkbench<>;

/// The main window over a scratch program folder (EXT settings, a projects folder) on a start
/// project; `Messages` records and answers what the window says.
template <class Messages = RecordingMessageWindow>
struct FormOnScratch {
    Scratch dir;
    Messages window;
    RecordingExit exit;
    TMessageService messages{window, exit};
    TIniFile prm;
    /// The window's own user settings, when the test asked for them.
    std::unique_ptr<TestUserSettings> user;
    TTVLMainForm form;
    /// The window is given `shell` and, when `settings` names their files, user settings of its own.
    explicit FormOnScratch(const std::string& name, TShellSettings shell = {}, const UserSettingsIn& settings = {})
        : dir(name),
          user(makeUserSettings(settings, dir.path)),
          form((qtApp(), messages), dir.systemDir(), &prm, withUserSettings(std::move(shell), user.get()))
    {
        form.controller().folders().setNewProjectsDir((dir.path / "projects").string());
        form.setExitProgram([](int) {});
    }
};

}  // namespace tvl::testing
