// fuzz/fuzz_window_open.cpp: any bytes as a project opened through the main window's controller, as
// the user opens it (the backup, the options, the model, the grids and the check of the tables);
// every question is answered Yes and every message is taken without a screen.
#include "fuzz/fuzz_support.h"
#include "mainwin/tvl_mainwin.h"
#include "mainwin/tests/mainwin_fake_ports.h"
#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class AnsweringWindow : public tvl::MessageWindowPort {
public:
    int execModal(tvl::MessagePresentation&) override { return tvl::mr::Yes; }
    void showNonModal(const tvl::MessagePresentation&) override {}
    void closeNonModal() override {}
    bool isModalOnScreen() const override { return false; }
    void waitUntilModalClosed() override {}
    void platformMessage(const QString&, const QString&) override {}
};

class NoExit : public tvl::ProgramExitPort {
public:
    void exitProgram(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace fs = std::filesystem;
    static const fs::path dir = [] {
        const fs::path d = tvl::fuzz::scratchFolder() / "window";
        fs::create_directories(d / "EXT");
        fs::copy_file(fs::path(TVL_SOURCE_DIR) / "data/EXT/TIRVELO_TVLq.INI", d / "EXT/TIRVELO_TVLq.INI",
                      fs::copy_options::overwrite_existing);
        return d;
    }();
    fs::remove_all(dir / "projects");
    fs::create_directories(dir / "projects");
    const std::string file = (dir / "projects/p.TVLq").string();
    tvl::fuzz::inputFile("window/projects/p.TVLq", data, size);
    AnsweringWindow window;
    NoExit exitPort;
    tvl::TMessageService messages(window, exitPort);
    tvl::TIniFile prm;
    tvl::testing::FakeMainWinPorts ports;
    tvl::TMainWinController ctl(messages, dir.string() + "/", &prm, ports.ports());
    ctl.folders().setNewProjectsDir((dir / "projects").string());
    (void)ctl.OpenTVLxOrTVLtProject(file, false);
    return 0;
}
