// mainwin/tests/openscad_program_test.cpp: the 3-D view through the real window: the facet number
// set in the CAD selection window is the one the model is written with, OpenSCAD is found on PATH
// when the configured program is not there, and the engineer is told where the model was written.
#include "mainwin/tests/cad_test_support.h"

#include "cadlink/tvl_cadlink_forms.h"
#include "core/sketches/contour_files.h"
#include "mainwin/tvl_calc_window.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// A shaft along X, radius 20 and length 100: the part's block of a contour file as the core writes it.
std::string shaftContour()
{
    std::string s = core::ctr_header_line(100, 40, -1000, 4) + "\r\n";
    s += core::ctr_segment_line(1, 1, 1, 4, 1, 0, 0, 0, 0, 100, 0) + "\r\n";
    s += core::ctr_segment_line(2, 0, 1, 1, 1, 0, 0, 0, 0, 0, 20) + "\r\n";
    s += core::ctr_segment_line(3, 1, 1, 7, 25, 0, 0, 0, 20, 100, 20) + "\r\n";
    s += core::ctr_segment_line(4, 0, 1, 6, 1, 0, 0, 100, 20, 100, 0) + "\r\n";
    return s;
}

/// The sample project after a part sketch, an OpenSCAD stand-in named `openscad` in a folder of its own.
struct ScadProgramWindow : CadWindow {
    fs::path bin, argsFile;
    explicit ScadProgramWindow(const std::string& name) : CadWindow(name)
    {
        openSample();
        bin = dir.path / "bin";
        fs::create_directories(bin);
        argsFile = dir.path / "openscad-args.txt";
        std::ofstream(bin / "openscad") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                        << argsFile.string() << ".part'\nmv '" << argsFile.string() << ".part' '"
                                        << argsFile.string() << "'\n";
        fs::permissions(bin / "openscad", fs::perms::owner_all);
        form.controller().calc().Last_TVL_CALC_MODE = 1;
        form.controller().optionsPort().setOption("CONTOUR_MAKE", "1");
        fs::create_directories(work());
        std::ofstream(work() + "TIRVELO.CTR", std::ios::binary) << shaftContour();
    }
    std::string stubArgs()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(argsFile) && std::chrono::steady_clock::now() < deadline) QThread::msleep(20);
        return fs::exists(argsFile) ? readFileBytes(argsFile) : std::string();
    }
    std::string model() { return work() + "3D-rotate-model_DET.scad"; }
    void pressResultsButton() { calcWindowOf(form)->resultsPage().btnOpenSCAD()->click(); }
};

TEST(OpenSCADProgram, TheFacetNumberOfTheCadWindowWritesTheModel)
{
    ScadProgramWindow w("scad_facets");
    cadModule(w.form)->area.cadSelect.OpenSCADlnk_exeName = (w.bin / "openscad").string();
    // The engineer sets 40 facets in the CAD selection window and closes it with "Установить".
    answerNextDialog<cad::Tfrm_cadselect>([](cad::Tfrm_cadselect* d) {
        d->seScaleOpenSCAD->setValue(40);
        d->accept();
    });
    ASSERT_TRUE(w.press("ChangeCADcfg"));
    w.pressResultsButton();
    ASSERT_TRUE(fs::exists(w.model())) << w.window.all();
    const std::string text = readFileBytes(w.model());
    EXPECT_NE(text.find("$fn=40;"), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(w.form.controller().optionsPort().option("OPENSCAD$FN"), "40");

    // Opened again, the window shows the number the project holds.
    int shown = 0;
    answerNextDialog<cad::Tfrm_cadselect>([&shown](cad::Tfrm_cadselect* d) {
        shown = d->seScaleOpenSCAD->value();
        d->reject();
    });
    ASSERT_TRUE(w.press("ChangeCADcfg"));
    EXPECT_EQ(shown, 40);
}

TEST(OpenSCADProgram, TheFacetNumberIsTheOneTheOptionsHold)
{
    ScadProgramWindow w("scad_option_facets");
    cadModule(w.form)->area.cadSelect.OpenSCADlnk_exeName = (w.bin / "openscad").string();
    // The options are the only copy: whatever set the option last, the model is written with it.
    w.form.controller().optionsPort().setOption("OPENSCAD$FN", "36");
    w.pressResultsButton();
    ASSERT_TRUE(fs::exists(w.model())) << w.window.all();
    const std::string text = readFileBytes(w.model());
    EXPECT_NE(text.find("$fn=36;"), std::string::npos) << text.substr(0, 400);
    EXPECT_EQ(w.form.controller().optionsPort().option("OPENSCAD$FN"), "36");
    // OpenSCAD was started on the model (and has finished before the scratch folder goes).
    EXPECT_EQ(w.stubArgs(), "--viewall\n--autocenter\n" + w.model() + "\n");
}

TEST(OpenSCADProgram, FoundOnThePathAndTheModelFileIsNamed)
{
    ScadProgramWindow w("scad_path");
    // The configured program (the OpenSCAD folder beside the program) does not exist here.
    cadModule(w.form)->area.cadSelect.OpenSCADlnk_exeName = (w.dir.path / "OpenSCAD" / "OpenSCAD").string();
    ScopedEnv env;
    env.set("PATH", w.bin.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    w.pressResultsButton();
    ASSERT_TRUE(fs::exists(w.model())) << w.window.all();
    EXPECT_EQ(w.stubArgs(), "--viewall\n--autocenter\n" + w.model() + "\n");
    EXPECT_TRUE(w.window.saw("3D-модель записана в файл:\r" + w.model())) << w.window.all();
    EXPECT_FALSE(w.window.saw("Не удалось запустить OpenSCAD")) << w.window.all();
}

}  // namespace
