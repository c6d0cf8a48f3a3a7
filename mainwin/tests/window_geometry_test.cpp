// mainwin/tests/window_geometry_test.cpp: on a laptop screen of 1366x768 every top-level window of
// the programs with windows (Tirvelo-Q with its boards, Tirvelo_RaduVeriz, Tirvelo_GraphViz,
// TIRVELO_DLG) lies with its frame inside the screen's available area, so no status bar, button or
// caption is out of reach. dimsolv-Q (console) and tavrix (no window) show none.
#include "auxprograms/tnvx_GraphViz_View.h"
#include "auxprograms/tnvx_dialogs.h"
#include "board/tvl_ktm_form.h"
#include "drafting/tvl_zorora_widget.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "normaliser/gui/normaliser_window.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// The offscreen platform with one screen of 1366x768 whose windows have frames; set before the
// test's application is made.
const bool kLaptopScreen = [] {
    const std::string platform =
        "offscreen:configfile=" + std::string(TVL_SOURCE_DIR) + "/mainwin/tests/data/screen_1366x768.json";
    qputenv("QT_QPA_PLATFORM", platform.c_str());
    return true;
}();

/// Every visible top-level window whose frame leaves the available area, with its frame.
std::string windowsOutsideTheScreen()
{
    std::string out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        const QRect a = w->screen()->availableGeometry();
        const QRect f = w->frameGeometry();
        if (!a.contains(f))
            out += std::string(w->metaObject()->className()) + " \"" + w->windowTitle().toStdString() + "\" frame (" +
                   std::to_string(f.x()) + ", " + std::to_string(f.y()) + ") " + std::to_string(f.width()) + "x" +
                   std::to_string(f.height()) + "\n";
    }
    return out;
}

TEST(WindowGeometry, TheScreenIsALaptops)
{
    qtApp();
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
}

TEST(WindowGeometry, MainWindowWithBothBoardsAndTheStageBoard)
{
    if (!fs::exists(std::string(TVL_BIN_DIR) + "/dimsolv-Q")) GTEST_SKIP() << "dimsolv-Q is not built";
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "geometry_main");
    QCoreApplication::processEvents();
    EXPECT_EQ(windowsOutsideTheScreen(), "") << "the main window";

    // A sketch run, then the model board from its tab.
    w.openSample("shaft_sketch_1251.TVLq");
    TOptionPages* pages = editModule(*w.form)->pages;
    if (pages->control<QCheckBox>("CBContourAsList")->isChecked())
        pages->control<QCheckBox>("CBContourAsList")->click();
    if (!pages->control<QCheckBox>("CBContour_Make")->isChecked()) pages->control<QCheckBox>("CBContour_Make")->click();
    if (!pages->control<QCheckBox>("CBDim_Make")->isChecked()) pages->control<QCheckBox>("CBDim_Make")->click();
    if (!pages->control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(0))->isChecked())
        pages->control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(0))->click();
    pages->control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(0))->setText(QStringLiteral("100,1,2,3,4,5"));
    ASSERT_TRUE(w.trigger("MakeCalc_2"));
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    QCoreApplication::processEvents();
    auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->isVisible());
    EXPECT_EQ(windowsOutsideTheScreen(), "") << "the model board";

    // The drafting board, which stays on top.
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("act_ZororaClick")));
    QCoreApplication::processEvents();
    TZorora* z = cadModule(*w.form)->zororaWindow();
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(z->isVisible());
    EXPECT_EQ(windowsOutsideTheScreen(), "") << "the drafting board";
    z->close();
    board->hide();
}

TEST(WindowGeometry, DrawingNormaliser)
{
    qtApp();
    ScratchDir dir("geometry_normaliser");
    const std::string input = dir.file("TIRVELO.CTR");
    fs::copy_file(std::string(TVL_SOURCE_DIR) + "/normaliser/tests/data/stepped_shaft.ctr", input);
    nrm::TNormaliserFiles files;
    files.DebugLog = [](const std::string&) {};
    files.SetGeomSourceFile(input);
    nrm::Tfrm_ovek_raduverizForm window(files);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowsOutsideTheScreen(), "");
}

struct QuietViewer : aux::ViewerMessages {
    void showMessage(const QString&) override {}
    void showError(const QString&) override {}
};

TEST(WindowGeometry, GraphViewerWithALargeGraph)
{
    qtApp();
    ScratchDir dir("geometry_graph");
    // A graph far larger than the screen: the window grows to it, and stays on the screen.
    std::ofstream dot(dir.file("g.dot"));
    dot << "digraph G {\n";
    for (int i = 0; i < 60; ++i) dot << "  n" << i << " -> n" << i + 1 << ";\n  n" << i << " -> m" << i << ";\n";
    dot << "}\n";
    dot.close();
    const aux::ViewerCommandLine cl =
        aux::ParseViewerCommandLine({QStringLiteral("-Tpng"), QString::fromStdString(dir.file("g.dot"))});
    ASSERT_TRUE(cl.ok) << cl.refusal.toStdString();
    QuietViewer messages;
    aux::Tfrm_GraphVizualization first(cl, messages), second(cl, messages);
    if (!first.libsLoaded()) GTEST_SKIP() << "the Graphviz libraries are not installed";
    first.show();
    QCoreApplication::processEvents();
    second.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(windowsOutsideTheScreen(), "");
}

TEST(WindowGeometry, MessageDialogProgram)
{
    qtApp();
    aux::Tfrm_Dialogs_Container container;
    QString text = QStringLiteral("Строка");
    for (int i = 0; i < 200; ++i) text += QStringLiteral("#Длинная строка сообщения номер ") + QString::number(i);
    std::string outside = "never shown";
    answerNextDialog<aux::TLazMessageDialog>([&](aux::TLazMessageDialog* d) {
        outside = windowsOutsideTheScreen();
        d->reject();
    });
    aux::runMessageDialogProgram({QStringLiteral("c"), text}, container);
    EXPECT_EQ(outside, "");
}

}  // namespace
