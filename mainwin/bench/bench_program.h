// mainwin/bench/bench_program.h: what the window benchmarks run the main window in: a program
// folder in a temporary folder with the core and its data linked in, a message window that answers
// every question with yes and shows nothing (it counts what would have been shown), and no exit.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_inifile.h"

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace tvl::bench {

class QuietWindow : public MessageWindowPort {
public:
    int shown = 0;
    QString last;
    int execModal(MessagePresentation& p) override
    {
        ++shown;
        last = p.text;
        return mr::Yes;
    }
    void showNonModal(const MessagePresentation&) override {}
    void closeNonModal() override {}
    bool isModalOnScreen() const override { return false; }
    void waitUntilModalClosed() override {}
    void platformMessage(const QString&, const QString& text) override
    {
        ++shown;
        last = text;
    }
};

class NoExit : public ProgramExitPort {
public:
    void exitProgram(int) override {}
};

/// The program folder ("bin/", with "EXT" and "dimsolv-Q" of the build) and a projects folder
/// ("p/") in a temporary folder, with the services a main window is made with.
struct BenchProgram {
    QTemporaryDir dir;
    QuietWindow window;
    NoExit exitPort;
    TMessageService messages{window, exitPort};
    TIniFile prm;
    std::string programDir;
    BenchProgram()
    {
        namespace fs = std::filesystem;
        programDir = dir.path().toStdString() + "/bin/";
        fs::create_directories(programDir);
        fs::create_directories(dir.path().toStdString() + "/p");
        fs::create_directory_symlink(std::string(TVL_BIN_DIR) + "/EXT", programDir + "EXT");
        fs::create_symlink(std::string(TVL_BIN_DIR) + "/dimsolv-Q", programDir + "dimsolv-Q");
    }
};

}  // namespace tvl::bench
