// mainwin/tests/board_after_classic_test.cpp: the switch "Не строить Dariz AZO после размерного
// технологического расчета" of the options page as the board's own build reads it: after a classic
// calculation with the box ticked the board is built but neither the stage board nor the board
// window comes up; with the box clear they do.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"

#include "board/tvl_etaps_ktm.h"
#include "mainwin/tvl_calc_window.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

/// Rejects every stage board that comes up modally while it lives, and counts them.
class StageBoardWatch {
public:
    StageBoardWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<TETAPS_KTM*>(QApplication::activeModalWidget())) {
                ++shown;
                d->reject();
            }
        });
        m_timer.start(20);
    }
    int shown = 0;

private:
    QTimer m_timer;
};

struct Bench : BasicWorkbench<RecordingWindow> {
    Bench() : BasicWorkbench(kBin + "/dimsolv-Q", "afterclassic") {}
    /// The board window's build as the calculation's stage command asks for it, after the classic
    /// run; true when a board was built.
    bool buildBoardOfTheRun() { return calc().board().showStageBoard(); }
};

class BoardAfterClassicRun : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(kBin + "/dimsolv-Q")) << "dimsolv-Q is not built in " << kBin; }
};

TEST_P(BoardAfterClassicRun, TheBoardIsShownAsTheSwitchSays)
{
    const bool hidden = GetParam();
    Bench w;
    w.openSample("shaft_sketch_1251.TVLq");
    // The surfaces' table coordinates allowed (LOCK_XY off): a classic calculation has a board.
    ASSERT_TRUE(w.lockTableCoordinates(false));
    ASSERT_TRUE(w.tickOption("cbNotShowKTMafterCLASSIC", hidden));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_TIRVELO_CLASSIC);
    ASSERT_TRUE(fs::exists(w.work() + "TIRVELO.LTR")) << "the classic run leaves the board's contour file";

    StageBoardWatch watch;
    EXPECT_TRUE(w.buildBoardOfTheRun()) << w.window.all();
    QWidget* board = boardWindowOf(*w.form);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(w.calc().board().holdsBoard()) << "the board is built either way";
    EXPECT_EQ(watch.shown, hidden ? 0 : 1) << "the stage board";
    if (hidden) {
        EXPECT_FALSE(board->isVisible()) << "the board window stays hidden after the classic run";
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, BoardAfterClassicRun, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Ticked" : "Clear"; });

}  // namespace
