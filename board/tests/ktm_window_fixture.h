// board/tests/ktm_window_fixture.h: the board window as the program opens it after a sketch run of
// the sample "cmd2_sketches", offscreen, still without a board.
#pragma once

#include <QCoreApplication>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/tests/ktm_fixture.h"
#include "board/tests/ktm_grids.h"
#include "board/tvl_ktm_form.h"

namespace ktmtest {

/// The sketch sample calculated once for the test program.
inline SampleModel& sketchSample()
{
    static SampleModel s("cmd2_sketches");
    return s;
}

/// The main window and the CAD link as the board window reaches them: the options the test sets,
/// the CAD link's operation and drawing names, and a record of what the window asked.
struct Program : tvl::TKtmMainWindow, tvl::TKtmCadNames {
    std::map<std::string, std::string> options;
    int switchedToMain = 0;
    std::vector<int> metrixTags;
    bool stageRowGivesAllowance = true;
    std::string option(const std::string& key) override
    {
        const auto it = options.find(key);
        return it == options.end() ? std::string() : it->second;
    }
    void switchToMainApp() override { ++switchedToMain; }
    void loadMetrixToTables(int tag) override { metrixTags.push_back(tag); }
    void saveBackup() override {}
    /// The project's board colours and what the window handed back to them.
    tvl::TKtmColorState projectColors;
    int colorsSet = 0;
    tvl::TKtmColorState boardColors() override { return projectColors; }
    void setBoardColors(const tvl::TKtmColorState& c) override
    {
        projectColors = c;
        ++colorsSet;
    }
    std::string operationAlias(const std::string& oper) override { return cadOperationAlias(oper); }
    std::string drawingNamePostfix(const std::string& oper) override { return cadDrawingNamePostfix(oper); }
    bool isETTlineIsMOonly(int) override { return stageRowGivesAllowance; }
};

/// Opens the board window over the sketch sample's work folder.
inline std::unique_ptr<tvl::Ttvl_KTMplatoForm> openSketchWindow(tvl::TKtmMessages& messages, Grids& grids,
                                                                tvl::TKtmWindowLinks links, Program& program)
{
    auto w = std::make_unique<tvl::Ttvl_KTMplatoForm>(messages, grids.port(), grids, grids, links, program, program);
    w->resize(1200, 800);
    w->boardSettings().lastCalcMode = 2;
    w->boardSettings().projectDir = sketchSample().dir.path().string() + "/";
    w->boardSettings().rootFileName = "part";
    w->show();
    QCoreApplication::processEvents();
    return w;
}

}  // namespace ktmtest
