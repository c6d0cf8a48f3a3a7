// services/tests/tnvx_debug_test.cpp: the exception report, its back-trace lines and the
// panel's save.
#include "services/tnvx_debug_green_panel.h"
#include "services/tests/tvl_platform_test_env.h"

#include "testsupport/tvl_qt_app.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace tvl;

// Holds one raw back-trace line and the text expected for it. The name is used as the test's
// suffix, so it has to be unique and made of letters, digits and underscores.
struct LineCase {
    const char* name;
    QString line, shown;
};
TVL_PRINT_AS_NAME(LineCase)

const LineCase kLines[] = {
    {"drive_path_gives_bare_file", "  $000000010004A1B2  DOCALC,  line 45 of C:\\src\\tvl\\unit.pas",
     "  $000000010004A1B2  DOCALC,  line 45 unit.pas"},
    {"path_without_colon_stays", "  $0000000100012345  line 7 of unit.pas", "  $0000000100012345  line 7 of unit.pas"},
    {"unix_path_with_colon", "frame line 3 of /src/a:b/calc.cpp", "frame line 3 calc.cpp"},
    {"glibc_line_unchanged", "/opt/tvl/Tirvelo-Q(+0x1a2b) [0x55d0c0]", "/opt/tvl/Tirvelo-Q(+0x1a2b) [0x55d0c0]"},
    {"cut_to_255", QString(300, 'x'), QString(255, 'x')},
};

class BacktraceLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(BacktraceLine, Shortened) { EXPECT_EQ(shortenBacktraceLine(GetParam().line), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(ExceptionPanel, BacktraceLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExceptionPanel, ReportLayout)
{
    // Trace lines pass through the same shortening, so "b of C:\x\y.pas" ends as "b y.pas". They
    // are joined by CRLF with none after the last.
    EXPECT_EQ(
        buildExceptionReport("ERangeError", "Range check error", {"a", "b of C:\\x\\y.pas"}),
        "Program exception! \r\nStacktrace:\r\n\r\nException class: ERangeError\r\nMessage: Range check error\r\na\r\nb y.pas");
    // With class and message both empty, their two lines drop out and the trace follows the blank
    // line directly.
    EXPECT_EQ(buildExceptionReport("", "", {"a"}), "Program exception! \r\nStacktrace:\r\n\r\na");
    EXPECT_FALSE(currentBacktrace().isEmpty());
}

class ExceptionPanelSave : public test::FreshHome {};

TEST_F(ExceptionPanelSave, SavesTheReportUnchangedThenTheProjectBackup)
{
    tvl::testing::qtApp();
    debugState().Err_Report = "Program exception! \r\nStacktrace:\r\n\r\nline Ω";
    int backups = 0;
    INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_([&backups] { ++backups; });
    Tfrm_DEBUG_GREEN_PANEL panel;
    panel.show();
    EXPECT_EQ(panel.windowTitle(), "Панель аварийного завершения");
    // The panel shows plain LF line ends, while the saved file below must keep the report's CRLF
    // bytes and its UTF-8 text.
    EXPECT_EQ(panel.shownText(), QString("Program exception! \nStacktrace:\n\nline Ω"));
    ASSERT_TRUE(panel.saveTo(root + "/tvl_ERROR.txt"));
    EXPECT_EQ(tvl::testing::readFileData(root + "/tvl_ERROR.txt"), "Program exception! \r\nStacktrace:\r\n\r\nline Ω");
    EXPECT_EQ(backups, 1);
    // The hook holds a reference to the local counter, so it is cleared before that counter goes
    // out of scope.
    INIT_TNVX_DEBUG_GREEN_PANEL_SAVE_PROJECT_AS_AUTOSAVE_MODE_(nullptr);
}

}  // namespace
