// mainwin/tests/openscad_link_test.cpp: the 3-D view of the part and of the board's operation, pressed
// through the results page and the board window; OpenSCAD is a stub that records its arguments.
#include "mainwin/tests/cad_test_support.h"

#include "core/sketches/contour_files.h"
#include "mainwin/tvl_calc_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// A shaft along X (radius 20, length 100), its outer surface machined: the part's block and that of
/// operation 10 of a contour file as the core writes it.
std::string shaftContour()
{
    struct S {
        int sid, dir, contour, type, attr;
        double x1, y1, x2, y2;
    };
    const S segs[] = {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                      {2, 0, 1, 1, 1, 0, 0, 0, 20},
                      {3, 1, 1, 7, 1 + 8 + 16, 0, 20, 100, 20},
                      {4, 0, 1, 6, 1, 100, 20, 100, 0}};
    std::string s;
    for (int oper : {-1000, 10}) {
        s += core::ctr_header_line(100, 40, oper, 4) + "\r\n";
        for (const S& g : segs)
            s += core::ctr_segment_line(g.sid, g.dir, g.contour, g.type, g.attr, 0, 0, g.x1, g.y1, g.x2, g.y2) + "\r\n";
    }
    return s;
}

/// The sample project, a stub OpenSCAD in its scratch folder and the contour file of a last run.
struct ScadWindow : CadWindow {
    fs::path stub, argsFile;
    explicit ScadWindow(const std::string& name, int lastCalcMode = 1) : CadWindow(name)
    {
        openSample();
        argsFile = dir.path / "openscad-args.txt";
        stub = dir.path / "openscad-stub.sh";
        std::ofstream(stub) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << argsFile.string()
                            << ".part'\nmv '" << argsFile.string() << ".part' '" << argsFile.string() << "'\n";
        fs::permissions(stub, fs::perms::owner_all);
        cad().area.cadSelect.OpenSCADlnk_exeName = stub.string();
        form.controller().calc().Last_TVL_CALC_MODE = lastCalcMode;
        // The solid models are collected when the contours are made (option CONTOUR_MAKE).
        form.controller().optionsPort().setOption("CONTOUR_MAKE", "1");
        fs::create_directories(work());
        std::ofstream(work() + "TIRVELO.CTR", std::ios::binary) << shaftContour();
    }
    /// The arguments the stub received, one a line; empty when it did not run within the limit.
    std::string stubArgs()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(argsFile) && std::chrono::steady_clock::now() < deadline) QThread::msleep(20);
        return fs::exists(argsFile) ? readFileBytes(argsFile) : std::string();
    }
    QPushButton* resultsButton() { return calcWindowOf(form)->resultsPage().btnOpenSCAD(); }
    std::string model(const std::string& oper) { return work() + "3D-rotate-model_" + oper + ".scad"; }
};

TEST(OpenSCADLink, ResultsButtonWritesThePartModelAndStartsOpenSCADOnIt)
{
    ScadWindow w("scad_results");
    w.resultsButton()->click();
    ASSERT_TRUE(w.window.saw("[DET]: Будет произведен экспорт 3D-модели и запуск системы OpenSCAD.")) << w.window.all();
    ASSERT_TRUE(fs::exists(w.model("DET"))) << w.window.all();
    const std::string text = readFileBytes(w.model("DET"));
    EXPECT_NE(text.find("//Имя файла проекта:" + w.project), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("rotate_extrude"), std::string::npos) << "the shaft is a body of rotation";
    EXPECT_EQ(w.stubArgs(), "--viewall\n--autocenter\n" + w.model("DET") + "\n");
    EXPECT_FALSE(w.form.controller().messages().checkBoxes().cbOpenSCADmode.visible) << "the mode box is hidden again";
}

TEST(OpenSCADLink, AnsweringNoWritesNothingAndStartsNothing)
{
    ScadWindow w("scad_no");
    w.window.answers.push_back(mr::No);
    w.resultsButton()->click();
    ASSERT_TRUE(w.window.saw("[DET]:")) << w.window.all();
    EXPECT_FALSE(fs::exists(w.model("DET")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(w.argsFile));
}

TEST(OpenSCADLink, OutlineHasNoSolidModelAndSaysSo)
{
    // The outline board is drawn without a contour: no 3-D model is possible.
    ScadWindow w("scad_outline", 101);
    fs::remove(w.work() + "TIRVELO.CTR");
    ASSERT_TRUE(w.press("M_TTR_Abris"));
    w.window.shown.clear();
    w.resultsButton()->click();
    EXPECT_TRUE(w.window.saw("Построение 3D-модели в этом случае невозможно.")) << w.window.all();
    EXPECT_FALSE(w.window.saw("Будет произведен экспорт"));
    EXPECT_FALSE(fs::exists(w.model("DET")));
}

struct BoardEntry {
    const char* name;
    int entry;
    const char* oper;
};

class OpenSCADBoardEntry : public ::testing::TestWithParam<BoardEntry> {};

TEST_P(OpenSCADBoardEntry, BoardWindowCommandExportsItsSelectedEntry)
{
    ScadWindow w(std::string("scad_board_") + GetParam().name);
    ASSERT_TRUE(w.cad().loadBoard("", "")) << w.window.all();
    QWidget* board = boardWindowOf(w.form);
    ASSERT_NE(board, nullptr);
    const auto entries = board->findChildren<QRadioButton*>();
    ASSERT_GT(entries.size(), GetParam().entry);
    entries[GetParam().entry]->setChecked(true);
    QAction* view3D = nullptr;
    for (QAction* a : board->findChildren<QAction*>())
        if (a->toolTip() == QStringLiteral("Вызов открытой системы OpenSCAD для просмотра 3D-облика")) view3D = a;
    ASSERT_NE(view3D, nullptr);
    w.window.shown.clear();
    view3D->trigger();
    const std::string oper = GetParam().oper;
    ASSERT_TRUE(w.window.saw("[" + oper + "]: Будет произведен экспорт")) << w.window.all();
    EXPECT_EQ(w.stubArgs(), "--viewall\n--autocenter\n" + w.model(oper) + "\n");
    EXPECT_NE(readFileBytes(w.model(oper)).find("rotate_extrude"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Entries, OpenSCADBoardEntry,
                         ::testing::Values(BoardEntry{"part", 0, "DET"}, BoardEntry{"operation10", 1, "0010"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
