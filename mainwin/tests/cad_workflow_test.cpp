// mainwin/tests/cad_workflow_test.cpp: the user's paths of the CAD area, pressed through the main
// window's commands with the real programs beside it: a sketch sent to TAVRIK through the bridge
// (its automation journal), the part drawing normalised by the drawing normaliser and read back,
// and a contour drawn on the drafting board landing in the tables.
#include "mainwin/tests/cad_test_support.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"

#include "cadlink/tvl_cadinterface_form.h"
#include "cadlink/tvl_cadlink_forms.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "drafting/tvl_zorora.h"
#include "services/tvl_environment_registry.h"
#include "servicebase/tvl_format.h"
#include "services/tvl_settings_store.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "testsupport/tvl_test_files.h"
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

/// Puts a program of the build beside the main window's program folder.
void besideTheProgram(CadWindow& w, const std::string& name)
{
    fs::create_symlink(kBin + "/" + name, w.dir.path / name);
}

/// The core's sketch run (command 2) in the project's work folder, as a calculation leaves it.
void sketchRun(CadWindow& w)
{
    const std::string work = w.work();
    fs::create_directories(work);
    for (const auto& e : fs::directory_iterator(std::string(TVL_TESTDATA_DIR) + "/samples/cmd2_sketches"))
        tvl::testing::copyFile(e.path(), work + e.path().filename().string());
    QProcess core;
    core.setWorkingDirectory(QString::fromStdString(w.dir.path.string()));
    core.start(QString::fromStdString(kBin + "/dimsolv-Q"), {QString::fromStdString(work), "TIRVELO.REZ", ""});
    ASSERT_TRUE(core.waitForFinished(60000));
    ASSERT_EQ(core.exitCode(), 0) << core.readAll().toStdString();
    ASSERT_TRUE(fs::exists(work + "TIRVELO.CTR"));
    ASSERT_TRUE(fs::exists(work + "TIRVELO.DIM"));
    w.form.controller().calc().Last_TVL_CALC_MODE = 2;
}

TEST(CadWorkflow, SketchOfAnOperationGoesToTavrikThroughTheBridge)
{
    // The user's settings where the program keeps them, as the program body hands them to the window.
    CadWindow w("wf_tavrik", [](const fs::path& scratch) {
        return TSettingsStore::defaultFiles(QString::fromStdString(scratch.string() + "/"));
    });
    besideTheProgram(w, "tavrix");
    fs::create_directory_symlink(kBin + "/NVX", w.dir.path / "NVX");
    w.openSample();
    sketchRun(w);
    TCadModule& m = w.cad();
    m.area.cadSelect.SelectTavrik();
    ASSERT_EQ(m.area.cadSelect.current().CADfullExeFileName, w.dir.systemDir() + "tavrix");
    // The choice is kept for the next start of the program.
    const QString settings = TSettingsStore::defaultFiles(QString::fromStdString(w.dir.systemDir())).currentUser;
    EXPECT_EQ(TSettingsStore(TSettingsStore::defaultFiles(QString::fromStdString(w.dir.systemDir())))
                  .readValue(HKey::CurrentUser, register_TIRVELO_RootRecord, "CAD-system")
                  .value_or(TSettingsStore::Value{})
                  .text.toStdString(),
              w.dir.systemDir() + "tavrix")
        << settings.toStdString();
    const std::string journal = (w.dir.path / "journal.txt").string();
    qputenv("TAVRIK_JOURNAL", QByteArray::fromStdString(journal));

    std::string drawing;
    answerNextDialog<cad::Tfrm_CADinterface>([&](cad::Tfrm_CADinterface* d) {
        // The first operation of the list (entries before it are the part drawing and the blank).
        const auto& ops = m.area.nvx().nvxOperationArr;
        int pick = -1;
        for (int i = 0; i < int(ops.size()) && pick < 0; ++i)
            if (std::atoi(ops[std::size_t(i)].OperNativeNum.c_str()) > 0) pick = i;
        ASSERT_GE(pick, 0);
        drawing = ops[std::size_t(pick)].DWGfilename;
        d->RGOperations->setCurrentRow(pick);
        d->BExportToCAD->click();
        d->reject();
    });
    ASSERT_TRUE(w.press("MakeDWG"));
    ASSERT_TRUE(waitFor([&] { return readFileBytes(journal).find("app.finishSession()") != std::string::npos; }, 30000))
        << readFileBytes(journal) << w.window.all();
    qunsetenv("TAVRIK_JOURNAL");
    const std::string j = readFileBytes(journal);
    EXPECT_NE(j.find("doc2d#1.create(type=3, file=\"" + drawing + "\")"), std::string::npos) << j;
    EXPECT_NE(j.find(".segment("), std::string::npos) << "the contour is drawn";
    EXPECT_NE(j.find(".linearDimension("), std::string::npos) << "the dimensions are drawn";
    // The options the bridge read were written for this export.
    const std::string opt = readFileBytes(w.work() + "TIRVELO.OPT");
    EXPECT_NE(opt.find("CADEXPORTMODE=0"), std::string::npos);
    EXPECT_TRUE(w.window.saw("Выполняется загрузка CAD-системы")) << w.window.all();
}

TEST(CadWorkflow, OutlineModeRefusesTheCadExport)
{
    CadWindow w("wf_abris_cad");
    w.openSample();
    ASSERT_TRUE(w.press("M_SURF_Abris"));
    ASSERT_TRUE(w.press("MakeDWG"));
    EXPECT_TRUE(w.window.saw("Режим  <Абрис> пока не позволяет загрузку CAD-файлов")) << w.window.all();
}

/// Stands in for the user of the normaliser's window (see writeNormaliserThatSaves).
void normaliserThatSaves(CadWindow& w) { writeNormaliserThatSaves(w.dir.path, kBin); }

TEST(CadWorkflow, NormalisedPartDrawingComesBackIntoTheSurfacesTable)
{
    CadWindow w("wf_normalise");
    normaliserThatSaves(w);
    w.openSample();
    // Normalise; take it to the drafting board (clearing it); take the new coordinates into the table.
    w.window.answers = {mr::Yes, mr::Yes, mr::Yes, mr::Yes};
    ASSERT_TRUE(w.press("M_RaduVeriz"));
    EXPECT_TRUE(w.window.saw("Перенести нормализованный облик чертежа Детали в Чертилку?")) << w.window.all();
    EXPECT_EQ(w.cad().zororaModel.nonEmptyPairCount(), 6) << "the normalised part is on the drafting board";
    EXPECT_EQ(w.form.controller().optionsPort().option("ZORORA"),
              ZororaDrawingForOptions(w.cad().zororaModel, false, "1").text)
        << "the project's options hold the normalised part";
    const std::string ltr = w.work() + "TIRVELO.LTR";
    ASSERT_TRUE(fs::exists(ltr + ".TXT")) << w.window.all();
    // Every surface of the answer has its coordinates in the table, written with two decimals.
    std::istringstream answer(readFileBytes(ltr + ".TXT"));
    int id = 0, type = 0, checked = 0;
    double x1, y1, x2, y2;
    while (answer >> id >> type >> x1 >> y1 >> x2 >> y2) {
        const int r = w.rowWith(0, iSURF_ID, std::to_string(id));
        ASSERT_GT(r, 0) << id;
        EXPECT_EQ(w.grid(0).cell(iSURF_X2, r), FormatFloat("0.00", x2)) << id;
        EXPECT_EQ(w.grid(0).cell(iSURF_Y2, r), FormatFloat("0.00", y2)) << id;
        ++checked;
    }
    EXPECT_EQ(checked, 6);
    // The work folder's contour file holds the normalised part.
    const cad::CtrDetailPortion part = cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(w.work() + "TIRVELO.CTR");
    ASSERT_TRUE(part.status.ok());
    EXPECT_EQ(part.segSize, 6);
    EXPECT_TRUE(w.form.controller().projectModified());
}

// Taking the normalised drawing to an open drafting board links the board to the normaliser and
// stretches it: its panel's boxes show it, and the project keeps it.
TEST(CadWorkflow, NormalisedDrawingTakenToTheOpenBoardTicksItsLinkAndStretch)
{
    CadWindow w("wf_normalise_link");
    normaliserThatSaves(w);
    w.openSample();
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    QCheckBox* link = z->projectOptionControls().autoLinkPlatoNVX;
    auto* stretch = z->findChild<QCheckBox*>(QStringLiteral("CBStretchZORORA"));
    ASSERT_TRUE(link && stretch);
    if (link->isChecked()) link->click();
    if (stretch->isChecked()) stretch->click();
    ASSERT_EQ(w.form.controller().optionsPort().option("ZORORAUPDATEMODE"), "0");

    w.window.answers = {mr::Yes, mr::Yes, mr::Yes, mr::No};
    ASSERT_TRUE(w.press("M_RaduVeriz"));
    ASSERT_TRUE(w.window.saw("Перенести нормализованный облик чертежа Детали в Чертилку?")) << w.window.all();
    EXPECT_TRUE(link->isChecked()) << w.window.all();
    EXPECT_TRUE(stretch->isChecked());
    EXPECT_TRUE(z->config().CBautoLinkPlatoNVX);
    EXPECT_TRUE(z->config().CBStretchZORORA);
    EXPECT_EQ(w.form.controller().optionsPort().option("ZORORAUPDATEMODE"), "1");
    EXPECT_EQ(w.form.controller().optionsPort().option("ZORORASTRETCH"), "1");
}

// The normalised outline is a picture of the part: taken to the drafting board without its
// coordinates into the table, "Сформировать модель" accepts the outline as a contour, and the
// surfaces table keeps the part's own coordinates.
TEST(CadWorkflow, NormalisedOutlineOnTheDraftingBoardMakesTheModelWithTheRealCoordinates)
{
    CadWindow w("wf_normalise_model");
    normaliserThatSaves(w);
    w.openSample();
    std::map<std::string, std::vector<std::string>> before;
    for (int r = 1; r <= w.grid(0).lastRow(); ++r)
        before[w.grid(0).cell(iSURF_ID, r)] = {w.grid(0).cell(iSURF_X1, r), w.grid(0).cell(iSURF_Y1, r),
                                               w.grid(0).cell(iSURF_X2, r), w.grid(0).cell(iSURF_Y2, r)};
    // Normalise; take it to the drafting board (clearing it); keep the table's coordinates.
    w.window.answers = {mr::Yes, mr::Yes, mr::Yes, mr::No};
    ASSERT_TRUE(w.press("M_RaduVeriz"));
    ASSERT_EQ(w.cad().zororaModel.nonEmptyPairCount(), 6) << w.window.all();
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    QAction* make = nullptr;
    for (QAction* a : z->popupMenu()->actions())
        if (a->text() == QStringLiteral("Сформировать &модель размерного каркаса")) make = a;
    ASSERT_NE(make, nullptr);
    w.window.shown.clear();
    w.window.answers = {mr::Yes, mr::Yes, mr::Yes, mr::Yes};
    make->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.window.saw("Ошибка в последовательности обхода контура")) << w.window.all();
    // Every surface of the part keeps its coordinates in the table.
    int checked = 0;
    for (int r = 1; r <= w.grid(0).lastRow(); ++r) {
        const std::string id = w.grid(0).cell(iSURF_ID, r);
        if (!before.count(id) || id.empty()) continue;
        const std::vector<std::string> now{w.grid(0).cell(iSURF_X1, r), w.grid(0).cell(iSURF_Y1, r),
                                           w.grid(0).cell(iSURF_X2, r), w.grid(0).cell(iSURF_Y2, r)};
        EXPECT_EQ(now, before[id]) << "surface " << id;
        ++checked;
    }
    EXPECT_GE(checked, 6) << w.window.all();
    z->close();
}

TEST(CadWorkflow, HeatTreatedSurfaceIsDrawnAsSuchOnTheDraftingBoard)
{
    CadWindow w("wf_normalise_xto");
    normaliserThatSaves(w);
    w.openSample();
    // The drawing table holds the heat-treatment twin of surface 5 (205).
    TStringGridModel& g = w.grid(1);
    g.setRowCount(g.rowCount() + 1);
    g.setCell(iTKR_KH, g.lastRow(), "5");
    g.setCell(iTKR_KK, g.lastRow(), "205");
    g.setCell(iTKR_NOM, g.lastRow(), "0.5");
    w.window.answers = {mr::Yes, mr::Yes, mr::Yes, mr::Yes};
    ASSERT_TRUE(w.press("M_RaduVeriz"));
    TZororaModel& z = w.cad().zororaModel;
    ASSERT_EQ(z.nonEmptyPairCount(), 6) << w.window.all();
    std::map<int, int> kinds;
    for (int i = 1; i <= maxNodesPairCount; ++i)
        if (z.AllNodesPair[std::size_t(i)].surfType != surfType_ERASE)
            kinds[z.GetsurfIDfromNode(i)] = z.AllNodesPair[std::size_t(i)].surfType;
    ASSERT_TRUE(kinds.count(5)) << "surface 5 is on the board";
    EXPECT_EQ(kinds[5], surfType_XTO);
    EXPECT_NE(kinds[3], surfType_XTO);
}

TEST(CadWorkflow, NormaliserWithoutItsInputEndsWithAStatusTheWindowReports)
{
    CadWindow w("wf_normalise_missing");
    besideTheProgram(w, "Tirvelo_RaduVeriz");
    w.openSample();
    const std::string missing = w.dir.project("none.LTR");
    EXPECT_EQ(w.cad().area.PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(missing), missing + ".CTR");
    // Ended by itself (no message box waited for a user): its status and its line reach the user.
    EXPECT_TRUE(w.window.saw("Программа нормализации завершилась с кодом 1")) << w.window.all();
    EXPECT_TRUE(w.window.saw("Not Find")) << w.window.all();
}

// The normaliser is a window the user works in: it is waited for as long as the user keeps it open,
// never ended by the main program, and what it saves at the end comes back.
TEST(CadWorkflow, NormaliserTheUserKeepsOpenIsWaitedForToItsEnd)
{
    CadWindow w("wf_normalise_long");
    const fs::path script = w.dir.path / "Tirvelo_RaduVeriz";
    // The user works a while, then saves (the answer beside the input) and closes the window.
    std::ofstream(script) << "#!/bin/sh\nsleep 3\necho saved > \"$1.CTR\"\nexit 0\n";
    fs::permissions(script, fs::perms::owner_all);
    w.openSample();
    const std::string input = w.dir.project("x.LTR");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(w.cad().area.PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(input), input + ".CTR");
    EXPECT_GE(clock.elapsed(), 2500) << "the wait ended before the normaliser did";
    EXPECT_TRUE(fs::exists(input + ".CTR")) << "the normaliser was ended before it saved";
    EXPECT_FALSE(w.window.saw("не завершилась")) << w.window.all();
    EXPECT_FALSE(w.window.saw("завершилась с кодом")) << w.window.all();
}

/// Draws one segment on the drafting board with the mouse (Ctrl held), grid nodes a -> b.
void drawSegment(QWidget* panel, int G, QPoint a, QPoint b)
{
    QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, a * G);
    const QPoint mid = (a + b) * G / 2;
    QMouseEvent move1(QEvent::MouseMove, QPointF(mid), panel->mapToGlobal(QPointF(mid)), Qt::NoButton, Qt::LeftButton,
                      Qt::ControlModifier);
    QApplication::sendEvent(panel, &move1);
    QMouseEvent move2(QEvent::MouseMove, QPointF(b * G), panel->mapToGlobal(QPointF(b * G)), Qt::NoButton,
                      Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(panel, &move2);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, b * G);
}

// The board's edits belong to the project: a drawn segment makes closing ask to save, and putting
// surfaces into the blank on the board switches the plan's possible starts to the blank's surfaces.
TEST(CadWorkflow, DraftingBoardEditsMarkTheProjectAndReachThePlanOptions)
{
    CadWindow w("wf_zorora_edit");
    w.openSample();
    ASSERT_FALSE(w.form.controller().projectModified());
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->windowTitle(), QStringLiteral("Чертилка для зарисовки облика детали"));
    z->resize(1000, 640);
    QApplication::processEvents();
    const int G = w.cad().zororaBoard.grid.GridCellSize;
    ASSERT_GE(G, 3);
    drawSegment(z->panel(), G, {10, 50}, {90, 50});
    ASSERT_EQ(w.cad().zororaModel.nonEmptyPairCount(), 1);
    EXPECT_TRUE(w.form.controller().projectModified()) << "a drawing on the board is an edit of the project";

    TOptionPages* pages = editModule(w.form)->pages;
    const QList<QRadioButton*> starts = pages->control<QGroupBox>("RGPLAN_USETTRZAG")->findChildren<QRadioButton*>();
    ASSERT_EQ(starts.size(), 2);
    starts[0]->click();
    ASSERT_FALSE(pages->control<QLineEdit>("EzagSURFACES")->isEnabled());
    w.cad().zororaHost.setPlanUseZag(1);
    EXPECT_TRUE(starts[1]->isChecked());
    EXPECT_TRUE(pages->control<QLineEdit>("EzagSURFACES")->isEnabled()) << "the blank's surfaces can be typed";
}

// The drafting board's configuration panel holds settings of the project: the project's values show
// in it when it opens, and what the user sets there is what the project keeps.
TEST(CadWorkflow, DraftingBoardPanelSettingsAreTheProjects)
{
    CadWindow w("wf_zorora_cfg");
    w.openSample();
    TOptionPages* pages = editModule(w.form)->pages;
    w.form.controller().optionsPort().setOption("ZORORASTRETCH", "1");
    w.form.controller().optionsPort().setOption("ZORORASCALE", "2.50");
    pages->UpLoad_All_Options();
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    auto* link = z->findChild<QCheckBox*>(QStringLiteral("CBautoLinkPlatoNVX"));
    auto* stretch = z->findChild<QCheckBox*>(QStringLiteral("CBStretchZORORA"));
    auto* gap = z->findChild<QCheckBox*>(QStringLiteral("CBTryFindGapBandHorizontalZORORA"));
    auto* scale = z->findChild<QDoubleSpinBox*>(QStringLiteral("FSEkulmanScale"));
    ASSERT_TRUE(link && stretch && gap && scale);
    EXPECT_TRUE(stretch->isChecked()) << "the project's value shows in the panel";
    EXPECT_DOUBLE_EQ(scale->value(), 2.5);

    link->setChecked(true);
    stretch->setChecked(false);
    gap->setChecked(true);
    pages->DownLoad_All_Options();
    EXPECT_EQ(w.form.controller().optionsPort().option("ZORORASTRETCH"), "0");
    EXPECT_EQ(w.form.controller().optionsPort().option("ZORORAGAPBANDHOR"), "1");
    EXPECT_EQ(w.form.controller().optionsPort().option("ZORORAUPDATEMODE"), "1");
}

TEST(CadWorkflow, ContourDrawnOnTheDraftingBoardLandsInTheTables)
{
    CadWindow w("wf_zorora");
    w.openSample();
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    z->resize(1000, 640);
    QApplication::processEvents();
    QWidget* panel = z->panel();
    const int G = w.cad().zororaBoard.grid.GridCellSize;
    ASSERT_GE(G, 3);
    // A shaft: the axis, the left face, the cylinder, the right face.
    drawSegment(panel, G, {10, 50}, {90, 50});
    drawSegment(panel, G, {10, 50}, {10, 30});
    drawSegment(panel, G, {10, 30}, {90, 30});
    drawSegment(panel, G, {90, 30}, {90, 50});
    TZororaModel& model = w.cad().zororaModel;
    ASSERT_EQ(model.nonEmptyPairCount(), 4);
    z->preparePopup(1);
    z->popupMenu()->actions()[2]->trigger();  // the first segment is the axis
    ASSERT_EQ(model.AllNodesPair[1].surfType, surfType_AXE);
    // The files of an earlier run: the board's model replaces the one they came from. The stage
    // plan is the engineer's and stays.
    const fs::path work = w.form.controller().workFiles().workDir();
    fs::create_directories(work);
    const char* runFiles[] = {"TIRVELO.OPT", "TIRVELO.TKR", "TIRVELO.TTR", "TIRVELO.REZ",
                              "TIRVELO.ERR", "TIRVELO.CTR", "TIRVELO.LTR", "TIRVELO.GV"};
    for (const char* f : runFiles) std::ofstream(work / f) << "old run\n";
    std::ofstream(work / "TIRVELO.PLN") << "plan\n";
    // "Сформировать модель размерного каркаса": the board's contour goes to the tables.
    z->preparePopup(0);
    z->popupMenu()->actions()[9]->trigger();
    QApplication::processEvents();
    for (const char* f : runFiles) EXPECT_FALSE(fs::exists(work / f)) << f << " of the last run is left";
    EXPECT_TRUE(fs::exists(work / "TIRVELO.PLN"));

    std::vector<std::string> numbers;
    for (int r = 1; r <= w.grid(0).lastRow(); ++r)
        if (!w.grid(0).cell(iSURF_ID, r).empty()) numbers.push_back(w.grid(0).cell(iSURF_ID, r));
    EXPECT_EQ(numbers.size(), 4u) << w.window.all();
    const int axis = w.rowWith(0, iSURF_TYPE, "ОСЬ");
    ASSERT_GT(axis, 0) << w.window.all();
    EXPECT_EQ(w.grid(0).cell(iSURF_X1, axis), "10.00");
    EXPECT_EQ(w.grid(0).cell(iSURF_X2, axis), "90.00");
    EXPECT_GT(w.rowWith(0, iSURF_TYPE, "ВАЛ"), 0) << "the cylinder is a shaft surface";
    // The board's contour became the main contour of the options; the drawing page shows the result.
    EXPECT_FALSE(w.form.controller().optionsPort().option("CONTOUR_SEQ0").empty());
    EXPECT_EQ(w.form.controller().optionsPort().option("CONTOUR_MAKE"), "1");
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTKR);
    EXPECT_TRUE(w.form.controller().projectModified());
}

// Without TAVRIK on the computer (no automation journal for the bridge): the CAD configuration
// names no CAD as "???", choosing TAVRIK says it is not found instead of claiming a link, and the
// test start and the export say so too, leaving no empty drawing or drawing list beside the project.
TEST(CadWorkflow, WithoutTavrikNothingClaimsALinkAndNoEmptyDrawingIsLeft)
{
    CadWindow w("wf_no_tavrik");
    w.env.unset("TAVRIK_JOURNAL");
    besideTheProgram(w, "tavrix");
    fs::create_directory_symlink(kBin + "/NVX", w.dir.path / "NVX");
    w.openSample();
    sketchRun(w);
    TCadModule& m = w.cad();

    QString brand, answer;
    answerNextDialog<cad::Tfrm_cadselect>([&](cad::Tfrm_cadselect* d) {
        brand = d->CADsysemBrandName->text();
        answerNextDialog<QMessageBox>([&](QMessageBox* b) {
            answer = b->text();
            b->accept();
        });
        d->BBtnOKselectTAVRIK->click();
        d->accept();
    });
    ASSERT_TRUE(w.press("ChangeCADcfg"));
    EXPECT_FALSE(brand.contains(QStringLiteral("???"))) << brand.toStdString();
    EXPECT_TRUE(brand.contains(QStringLiteral("не выбрана"))) << brand.toStdString();
    EXPECT_FALSE(answer.contains(QStringLiteral("Установлена связь"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral("ТАВРИК не найдена"))) << answer.toStdString();
    EXPECT_EQ(m.area.cadSelect.currCADsystem, cad::TsetOfCAD::emptyCAD) << "no link to a CAD that is not there";

    // TAVRIK kept from an earlier run (the settings name the bridge): the test start says it is not found.
    m.area.cadSelect.SelectTavrik();
    w.window.shown.clear();
    answerNextDialog<cad::Tfrm_cadselect>([&](cad::Tfrm_cadselect* d) {
        brand = d->CADsysemBrandName->text();
        d->BTestExecCADsystem->click();
        d->accept();
    });
    ASSERT_TRUE(w.press("ChangeCADcfg"));
    EXPECT_TRUE(brand.contains(QStringLiteral("не найдена"))) << brand.toStdString();
    EXPECT_TRUE(w.window.saw("ТАВРИК не найдена")) << w.window.all();

    // The export to TAVRIK: said so, and no drawing file made for it.
    w.window.shown.clear();
    w.press("MakeDWG");
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.window.saw("ТАВРИК не найдена")) << w.window.all();
    for (const auto& e : fs::recursive_directory_iterator(fs::path(w.project).parent_path())) {
        std::string x = e.path().extension().string();
        for (char& c : x) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_FALSE(x == ".FRW" || x == ".FRWLIST") << e.path();
    }
}

// --- the states the modules keep in the options ---------------------------------------------------

/// The options of a project file as they are read back.
TOptionsTable reread(const std::string& file)
{
    TOptionsTable t;
    EXPECT_EQ(t.Read_ProjectOPtions(file, false), 0);
    return t;
}

/// The lines of a project file's option keys (what the options table writes), in file order.
std::vector<std::string> optionLines(const std::string& file)
{
    TOptionsTable keys;
    std::set<std::string> names;
    for (std::size_t i = 1; i < keys.tvlOPT.size(); ++i) names.insert(keys.tvlOPT[i].key + "=");
    std::vector<std::string> out;
    std::istringstream in(readFileBytes(file));
    for (std::string line; std::getline(in, line);)
        for (const std::string& n : names)
            if (line.rfind(n, 0) == 0) out.push_back(line);
    return out;
}

// What is drawn on the drafting board is in the options the moment it is drawn, its print picture
// too while the print box is on: the save writes the options as they stand.
TEST(CadWorkflow, DraftingBoardDrawingIsInTheOptionsAsItIsDrawnAndTheSaveWritesIt)
{
    CadWindow w("wf_zorora_options");
    w.openSample();
    TOptionsTable& options = w.form.controller().options();
    editModule(w.form)->pages->control<QCheckBox>("cbZororaPrint")->setChecked(true);
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    z->resize(1000, 640);
    QApplication::processEvents();
    const int G = w.cad().zororaBoard.grid.GridCellSize;
    TZororaModel& model = w.cad().zororaModel;
    const std::string empty = options.value(iZORORA);
    drawSegment(z->panel(), G, {10, 50}, {90, 50});
    ASSERT_EQ(model.nonEmptyPairCount(), 1);
    EXPECT_NE(options.value(iZORORA), empty);
    EXPECT_EQ(options.value(iZORORA), model.SaveSemanticToStr());
    const std::string onePicture = options.value(iZORORAPRNDUMP);
    EXPECT_NE(onePicture.find('*'), std::string::npos) << onePicture;
    drawSegment(z->panel(), G, {10, 50}, {10, 30});
    ASSERT_EQ(model.nonEmptyPairCount(), 2);
    EXPECT_EQ(options.value(iZORORA), model.SaveSemanticToStr());
    EXPECT_NE(options.value(iZORORAPRNDUMP), onePicture) << "the picture follows the sketch";
    // A number typed into a segment's field is part of the drawing too.
    QLineEdit* field = z->panel()->editField(2);
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("7"));
    EXPECT_NE(options.value(iZORORA).find(" 7"), std::string::npos) << options.value(iZORORA);
    EXPECT_EQ(options.value(iZORORA), model.SaveSemanticToStr());
    // The sketch moved with the keyboard, a segment deleted with the board's menu.
    const std::string beforeMove = options.value(iZORORA);
    QTest::keyClick(z, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_NE(options.value(iZORORA), beforeMove) << "the moved sketch is in the options";
    EXPECT_EQ(options.value(iZORORA), model.SaveSemanticToStr());
    drawSegment(z->panel(), G, {30, 20}, {40, 20});
    ASSERT_EQ(model.nonEmptyPairCount(), 3);
    z->preparePopup(3);
    z->commandTable().action(QStringLiteral("pupDeleteNodesLink"))->trigger();
    ASSERT_EQ(model.nonEmptyPairCount(), 2);
    EXPECT_EQ(options.value(iZORORA), model.SaveSemanticToStr());
    // The print box off: no picture is kept.
    editModule(w.form)->pages->control<QCheckBox>("cbZororaPrint")->setChecked(false);
    EXPECT_EQ(options.value(iZORORAPRNDUMP), "");
    editModule(w.form)->pages->control<QCheckBox>("cbZororaPrint")->setChecked(true);
    const std::string picture = options.value(iZORORAPRNDUMP);
    EXPECT_NE(picture.find('*'), std::string::npos);

    const std::string drawing = options.value(iZORORA);
    w.form.actSave()->trigger();
    const TOptionsTable saved = reread(w.project);
    EXPECT_EQ(saved.value(iZORORA), drawing);
    EXPECT_EQ(saved.value(iZORORAPRNDUMP), picture);
    EXPECT_FALSE(w.window.saw("не сохранен")) << w.window.all();
}

// The board's colours as the colour state takes them from an older project (an entry the project
// names, the rest in force; a switch left blank is on) are in the options from the opening on.
TEST(CadWorkflow, BoardColoursTheStateTakesAreInTheOptionsAndTheSaveWritesThem)
{
    CadWindow w("wf_ktm_colours");
    const std::string file = w.dir.copySample("older.TVLq");
    std::string text = readFileBytes(file);
    const auto replaceLine = [&text](const std::string& key, const std::string& value) {
        const auto at = text.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        const auto end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, key + "=" + value + "\r");
    };
    replaceLine("TABTKR", "3");
    replaceLine("KTMENTITYCOLOR", "255,");
    replaceLine("KTMDRAWTMARDIAMDIMSMODE", "");
    std::ofstream(file, std::ios::binary) << text;
    w.project = file;
    w.form.fileDialogs().setOpenDialog([&file](const QString&, bool) { return QString::fromStdString(file); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(w.form.controller().names().file(), file) << w.window.all();

    const TKtmColorState& colours = w.form.controller().colors();
    ASSERT_EQ(colours.GetCurrentKTMcolorSet()[0], 255);
    TOptionsTable& options = w.form.controller().options();
    EXPECT_EQ(options.value(iKTMENTITYCOLOR), GetColorSetAsString(colours.GetCurrentKTMcolorSet()));
    EXPECT_EQ(options.value(iKTMDRAWTMARDIAMDIMSMODE), "1");
    const std::string colourText = options.value(iKTMENTITYCOLOR);
    w.form.controller().setGRIDEDITFLAG_ON();
    w.form.actSave()->trigger();
    const TOptionsTable saved = reread(file);
    EXPECT_EQ(saved.value(iKTMENTITYCOLOR), colourText);
    EXPECT_EQ(saved.value(iKTMDRAWTMARDIAMDIMSMODE), "1");
}

// The roots the dimension tree's ordering finds are in the options at once; a project opened after
// it keeps its own list, not the roots of the project ordered before.
TEST(CadWorkflow, GeneratedRootsAreTheOptionsOfTheProjectTheyWereFoundIn)
{
    CadWindow w("wf_roots");
    // A project whose list is not the one its dimensions give (stored by hand, or before an edit).
    w.project = w.dir.copySample("stale.TVLq");
    std::string stale = readFileBytes(w.project);
    ASSERT_NE(stale.find("\nGENERIC_ROOTS="), std::string::npos);
    stale.insert(stale.find("\nGENERIC_ROOTS=") + 15, "98");
    std::ofstream(w.project, std::ios::binary) << stale;
    w.form.fileDialogs().setOpenDialog([&w](const QString&, bool) { return QString::fromStdString(w.project); });
    ASSERT_TRUE(w.form.FormShow({}));
    w.form.actOpen()->trigger();
    QCoreApplication::processEvents();
    TMainWinController& ctl = w.form.controller();
    ASSERT_EQ(ctl.names().file(), w.project) << w.window.all();
    ASSERT_EQ(ctl.options().value(iGENERIC_ROOTS), "98");
    std::int32_t err = 0;
    ctl.model().dimensions().HorizontalSortDimNR_KRforTIRVELO(err);
    const TIntArr roots = ctl.model().dimensions().chkRoots_from_tvl_model();
    ASSERT_FALSE(roots.empty()) << err;
    std::string joined;
    for (std::int32_t r : roots) joined += (joined.empty() ? "" : ",") + std::to_string(r);
    EXPECT_EQ(ctl.options().value(iGENERIC_ROOTS), joined);
    ctl.setGRIDEDITFLAG_ON();
    w.form.actSave()->trigger();
    EXPECT_EQ(reread(w.project).value(iGENERIC_ROOTS), joined);

    // Another project with a list of its own, opened and saved without an ordering.
    const std::string other = w.dir.copySample("other.TVLq");
    std::string text = readFileBytes(other);
    const auto at = text.find("\nGENERIC_ROOTS=");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 15, "99");
    std::ofstream(other, std::ios::binary) << text;
    w.form.fileDialogs().setOpenDialog([&other](const QString&, bool) { return QString::fromStdString(other); });
    w.form.actOpen()->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(ctl.names().file(), other) << w.window.all();
    ctl.setGRIDEDITFLAG_ON();
    w.form.actSave()->trigger();
    EXPECT_EQ(reread(other).value(iGENERIC_ROOTS), "99");
}

// A save with nothing changed since the last one writes the same options, a drawing on the
// drafting board and its picture included, also after the project was opened again.
TEST(CadWorkflow, ASaveWithNothingChangedWritesTheSameOptions)
{
    CadWindow w("wf_save_same");
    w.openSample();
    editModule(w.form)->pages->control<QCheckBox>("cbZororaPrint")->setChecked(true);
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    z->resize(1000, 640);
    QApplication::processEvents();
    const int G = w.cad().zororaBoard.grid.GridCellSize;
    drawSegment(z->panel(), G, {10, 50}, {90, 50});
    drawSegment(z->panel(), G, {10, 50}, {10, 30});
    w.form.actSave()->trigger();
    const std::vector<std::string> first = optionLines(w.project);
    ASSERT_FALSE(first.empty());
    w.form.controller().setGRIDEDITFLAG_ON();
    w.form.actSave()->trigger();
    EXPECT_EQ(optionLines(w.project), first);
    w.form.actOpen()->trigger();
    QCoreApplication::processEvents();
    w.form.controller().setGRIDEDITFLAG_ON();
    w.form.actSave()->trigger();
    EXPECT_EQ(optionLines(w.project), first);
    EXPECT_FALSE(w.window.saw("не сохранен")) << w.window.all();
}

}  // namespace
