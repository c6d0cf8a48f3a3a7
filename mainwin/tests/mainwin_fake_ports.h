// mainwin/tests/mainwin_fake_ports.h: the controller's ports for tests without a window: the
// dialogs answer nothing, the view records the exit code and the recent list, the checks pass,
// and the CAD probe says what the test sets (a CAD program at work unless told otherwise).
#pragma once

#include "mainwin/tvl_mainwin.h"

#include <string>
#include <vector>

namespace tvl::testing {

class FakeMainWinPorts : public TProjectDialogPort,
                         public TProjectViewPort,
                         public TProjectFilePort,
                         public TOptionControlsPort,
                         public TCadFilesPort {
public:
    int exitCode = -1;
    std::vector<std::string> recent;
    /// What the CAD probe answers.
    bool cadAtWork = true;

    TMainWinPorts ports() { return TMainWinPorts{*this, *this, *this, *this, *this}; }

    QString askOpenName(const QString&, bool) override { return {}; }
    QString askSaveName(const QString&, const QString&) override { return {}; }
    void setCaption(const QString&) override {}
    void showPage(int) override {}
    void gridsReloaded() override {}
    void clearMessages() override {}
    void recentChanged(const std::vector<std::string>& names) override { recent = names; }
    void appendResults(const QString&) override {}
    void setResults(const QString&) override {}
    void loadProgress(int, int, const QString&) override {}
    void endProgram(int code) override { exitCode = code; }
    void saveWithProject(TIniFile&) override {}
    void readWithProject(const TIniFile&) override {}
    void optionsToControls() override {}
    bool checkBeforeSave() override { return true; }
    void modelConfig() override {}
    void contourSeq0Field(const QString&) override {}
    void surfListField(const QString&) override {}
    void tidyDrawingBackup() override {}
    bool cadRunning() override { return cadAtWork; }
    int copyProjectCADfiles(const std::string&, const std::string&) override { return kAnswerNo; }
};

}  // namespace tvl::testing
