// mainwin/tests/tool_window_toggle_test.cpp: the commands that open or close a tool window (the
// table repository, the drafting board): a window shown in its normal size closes, a closed one
// opens, and a minimised one comes back in its normal size instead of being closed.
#include "mainwin/tests/cad_test_support.h"
#include "mainwin/tvl_calc_documents.h"
#include "reports/tnvx_tablevariants_form.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tvl;
using namespace tvl::testing;

struct ToggleCase {
    const char* name;
    const char* command;
    std::function<QWidget*(CadWindow&)> window;
};

class ToolWindowToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToolWindowToggle, MinimisedWindowComesBackNormalAndAShownOneCloses)
{
    const ToggleCase& c = GetParam();
    CadWindow w(std::string("toggle_") + c.name);
    w.openSample();
    ASSERT_TRUE(w.press(c.command));
    QWidget* win = c.window(w);
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->isVisible());
    for (int round = 0; round < 2; ++round) {
        win->showMinimized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(win->isMinimized());
        ASSERT_TRUE(w.press(c.command));
        QCoreApplication::processEvents();
        EXPECT_TRUE(win->isVisible()) << "round " << round << ": the minimised window was closed";
        EXPECT_FALSE(win->isMinimized()) << "round " << round;
        // Shown normal: the command closes it; again: it opens.
        ASSERT_TRUE(w.press(c.command));
        QCoreApplication::processEvents();
        EXPECT_FALSE(win->isVisible()) << "round " << round;
        ASSERT_TRUE(w.press(c.command));
        QCoreApplication::processEvents();
        EXPECT_TRUE(win->isVisible()) << "round " << round;
        EXPECT_FALSE(win->isMinimized()) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ToolWindowToggle,
                         ::testing::Values(ToggleCase{"repository", "sbTableVariiants",
                                                      [](CadWindow& w) -> QWidget* {
                                                          return calcDocumentsOf(w.form)->variantsWindow();
                                                      }},
                                           ToggleCase{"drafting_board", "act_ZororaClick",
                                                      [](CadWindow& w) -> QWidget* { return w.cad().zororaWindow(); }}),
                         [](const ::testing::TestParamInfo<ToggleCase>& i) { return std::string(i.param.name); });

}  // namespace
