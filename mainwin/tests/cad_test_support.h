// mainwin/tests/cad_test_support.h: the main window with the sample project for the CAD area's
// tests: a message window that records every message and answers questions from a script, and
// access to the grids as the user sees them.
#pragma once

#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"

#include <QAction>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace tvl::testing {

/// Records every message; a question (a dialog with No or Cancel) takes the next scripted answer,
/// then `defaultAnswer`; notices are answered with Yes and take nothing from the script.
class CadMessages : public RecordingWindow {
public:
    CadMessages() { answering = Answering::questionsOnly; }
};

/// The main window on a copy of the sample project.
struct CadWindow {
    Scratch dir;
    /// The program's settings of this test live in its scratch folder.
    ScopedEnv env;
    bool ownSettings = (env.set("XDG_CONFIG_HOME", (dir.path / "config").string()), true);
    CadMessages window;
    RecordingExit exit;
    TMessageService messages{window, exit};
    TIniFile prm;
    /// The window's own user settings, when the test asked for them.
    std::unique_ptr<TestUserSettings> user;
    TTVLMainForm form;
    std::string project;
    /// When `settings` names their files, the window is given user settings of its own.
    explicit CadWindow(const std::string& name, const UserSettingsIn& settings = {})
        : dir(name),
          user(makeUserSettings(settings, dir.path)),
          form((qtApp(), messages), dir.systemDir(), &prm, withUserSettings({}, user.get()))
    {
        form.controller().folders().setNewProjectsDir((dir.path / "projects").string());
        form.setExitProgram([](int) {});
    }
    /// Opens a copy of the sample project through the window's open command.
    void openSample()
    {
        project = dir.copySample();
        form.fileDialogs().setOpenDialog([this](const QString&, bool) { return QString::fromStdString(project); });
        ASSERT_TRUE(form.FormShow({}));
        form.actOpen()->trigger();
        // The opening's own steps queued behind it (the offer of a CAD update file) run now.
        QCoreApplication::processEvents();
        ASSERT_EQ(form.controller().names().file(), project);
        window.shown.clear();
    }
    TCadModule& cad() { return *cadModule(form); }
    TStringGridModel& grid(int i) { return form.controller().gridCells(i); }
    /// Presses a command of the window by its name.
    bool press(const char* name) { return form.commands().trigger(QString::fromLatin1(name)); }
    std::string work() { return form.controller().workFiles().workDir(); }
    /// The rows of a grid as "c1|c2|..." for columns from..to (for comparing whole tables).
    std::vector<std::string> rows(int g, int from, int to)
    {
        std::vector<std::string> out;
        TStringGridModel& m = grid(g);
        for (int r = 1; r <= m.lastRow(); ++r) {
            std::string s;
            for (int c = from; c <= to; ++c) s += m.cell(c, r) + "|";
            out.push_back(s);
        }
        return out;
    }
    /// First grid row whose column `col` holds `text`, or 0.
    int rowWith(int g, int col, const std::string& text)
    {
        for (int r = 1; r <= grid(g).lastRow(); ++r)
            if (grid(g).cell(col, r) == text) return r;
        return 0;
    }
};

}  // namespace tvl::testing
