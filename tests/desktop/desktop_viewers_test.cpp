// tests/desktop/desktop_viewers_test.cpp: the graph viewer and the drawing normaliser, programs of
// their own, started on the desktop as the main program starts them: each window comes up focused,
// inside the 1366x768 screen with its frame, shows its picture and closes with Alt+F4.
#include "tests/desktop/x_desktop.h"
#include "testsupport/tvl_scratch.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tvl::desktop;
namespace fs = std::filesystem;

/// Starts `program` with `args` in `folder` and checks its first window as the user meets it.
void checkProgramWindow(const std::string& program, const QStringList& args, const std::string& folder,
                        const char* what)
{
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(folder));
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QString::fromStdString(program), args);
    ASSERT_TRUE(p.waitForStarted(10000)) << program;
    unsigned long id = 0;
    QRect f;
    const bool inside = waitUntil(
        [&] {
            if (p.state() == QProcess::NotRunning) return true;
            const std::vector<unsigned long> ids = XDesktop::windowsOf(p.processId());
            if (ids.empty()) return false;
            id = ids.back();
            if (!XDesktop::framed(id) || XDesktop::activeWindow() != id) return false;
            f = XDesktop::frameOf(id);
            return !f.isEmpty() && XDesktop::screen().contains(f);
        },
        20000);
    ASSERT_NE(p.state(), QProcess::NotRunning) << what << " ended at once: " << p.exitCode();
    f = XDesktop::frameOf(id);
    EXPECT_TRUE(inside) << what << " (focused: " << (XDesktop::activeWindow() == id) << ") with its frame lies at "
                        << f.x() << "," << f.y() << " " << f.width() << "x" << f.height()
                        << ", not inside the 1366x768 screen";
    EXPECT_TRUE(XDesktop::notBlank(XDesktop::grab(f.intersected(XDesktop::screen())))) << what << " shows nothing";
    // Alt+F4 goes to the focused window: played (the window brought up first when it lost the
    // focus) until the program has ended.
    EXPECT_TRUE(XDesktop::inputUntil(
        [&] {
            if (XDesktop::activeWindow() != id) XDesktop::activate(id);
            XDesktop::key(QStringLiteral("alt+F4"));
        },
        [&] { return p.state() == QProcess::NotRunning; }, 10000))
        << what << " did not close with Alt+F4";
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

TEST(Desktop, GraphViewerOfALargeGraphFitsTheScreen)
{
    TVL_REQUIRE_DESKTOP();
    tvl::testing::ScratchDir d("desktop_graph");
    // A graph larger than the screen both ways: the window keeps to the screen and scrolls.
    std::ofstream dot(d.file("g.dot"));
    dot << "digraph G {\n";
    for (int i = 0; i < 30; ++i) dot << "  n" << i << " -> n" << i + 1 << ";\n";
    for (int i = 0; i < 30; ++i) dot << "  n0 -> w" << i << ";\n";
    dot << "}\n";
    dot.close();
    checkProgramWindow(std::string(TVL_BIN_DIR) + "/GraphViz/Tirvelo_GraphViz",
                       {QStringLiteral("-Tpng"), QString::fromStdString(d.file("g.dot"))}, d.dir(), "the graph viewer");
}

TEST(Desktop, NormaliserWindowFitsTheScreen)
{
    TVL_REQUIRE_DESKTOP();
    tvl::testing::ScratchDir d("desktop_normaliser");
    const std::string ctr = d.file("stepped_shaft.ctr");
    fs::copy_file(std::string(TVL_SOURCE_DIR) + "/normaliser/tests/data/stepped_shaft.ctr", ctr);
    checkProgramWindow(std::string(TVL_BIN_DIR) + "/Tirvelo_RaduVeriz",
                       {QString::fromStdString(ctr), QStringLiteral("--SHOW"), QStringLiteral("--CTR")}, d.dir(),
                       "the normaliser");
}

}  // namespace
