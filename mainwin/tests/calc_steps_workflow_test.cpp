// mainwin/tests/calc_steps_workflow_test.cpp: the steps the calculation commands take after and
// before the core's run when started from the main window, with the real core and the real drawing
// normaliser beside it: the sketch of the part repairs its contour file from the surfaces table,
// normalises it on request and hands it to the drafting board; the stage-board run loads the
// project's stage template first.
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/workbench.h"

#include "board/tvl_etaps_ktm.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "cadlink/tvl_ettemplate.h"
#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_widget.h"
#include "mainwin/tvl_mainform_cad.h"
#include "servicebase/tvl_codepage.h"
#include "testsupport/tvl_test_dialogs.h"
#include "testsupport/tvl_test_files.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

struct StepsBench : BasicWorkbench<RecordingWindow> {
    explicit StepsBench(const std::string& name) : BasicWorkbench(kBin + "/dimsolv-Q", name) {}
    /// Runs a command of the window by its name, when it is enabled (the clicks' debounce is the
    /// edit module's own matter: a second run of a command follows the first at once here).
    bool press(const char* name) { return form->commands().trigger(QString::fromLatin1(name)); }
    TCadModule& cad() { return *cadModule(*form); }
    TStringGridModel& grid(int i) { return ctl().gridCells(std::size_t(i)); }

    /// Stands in for the user of the normaliser's window (see writeNormaliserThatSaves).
    void normaliserThatSaves() { writeNormaliserThatSaves(programDir, kBin); }
    /// Opens a shipped sample through its File-menu command.
    void openShipped(const std::string& file)
    {
        std::string action;
        for (const ShippedProject& p : shippedProjects())
            if (fs::path(p.file).filename() == file) action = p.action;
        ASSERT_FALSE(action.empty()) << file;
        ASSERT_TRUE(trigger(action.c_str()));
        QCoreApplication::processEvents();
        ASSERT_FALSE(ctl().names().file().empty()) << window.all();
    }
    /// The drafting board's link to the calculated contour ticked on its panel (option
    /// ZORORAUPDATEMODE), the board closed again.
    bool linkDraftingBoard()
    {
        if (!trigger("act_ZororaClick")) return false;
        TZorora* z = cad().zororaWindow();
        if (!z) return false;
        QCheckBox* link = z->projectOptionControls().autoLinkPlatoNVX;
        if (!link->isChecked()) link->click();
        z->close();
        QCoreApplication::processEvents();
        return ctl().optionsPort().option("ZORORAUPDATEMODE") == "1";
    }
    /// The board of the last run read by entering the board's tab ("Dariz AZO").
    void enterBoardTab()
    {
        form->pageControl()->setCurrentIndex(indPageREZ);
        form->pageControl()->setCurrentIndex(indPagePlato);
        QCoreApplication::processEvents();
    }
    /// The segments of the part portion of a contour file, by surface.
    static std::map<int, std::vector<TCTRline>> partSegments(const std::string& file)
    {
        std::map<int, std::vector<TCTRline>> out;
        const cad::CtrDetailPortion part = cad::Read_CTR_DETAIL_PORTION_to_SurfsCTR_ONE_oper_Data(file);
        EXPECT_TRUE(part.status.ok()) << file;
        for (int i = 0; i < part.segSize && i < int(part.SurfsCTR_ONE_oper_Data.size()); ++i)
            out[part.SurfsCTR_ONE_oper_Data[std::size_t(i)].sID].push_back(part.SurfsCTR_ONE_oper_Data[std::size_t(i)]);
        return out;
    }
    /// X1, Y1, X2, Y2 of a surface as its table row gives them; empty when it has no row.
    std::vector<double> tableCoordinates(int surf)
    {
        // The grid shows a zero as an empty cell.
        auto number = [](const std::string& t) { return t.empty() ? 0.0 : std::stod(t); };
        TStringGridModel& g = grid(indTableSURF);
        for (int r = 1; r <= g.lastRow(); ++r)
            if (g.cell(iSURF_ID, r) == std::to_string(surf))
                return {number(g.cell(iSURF_X1, r)), number(g.cell(iSURF_Y1, r)), number(g.cell(iSURF_X2, r)),
                        number(g.cell(iSURF_Y2, r))};
        return {};
    }
};

// The engineer leaves the bore's contour out of the sketch: its surface 13 lies on no contour, and
// the core writes it without a contour and with only its own coordinate. The sketch of the part
// completes it from the surfaces table, so the drawing places it where the table has it.
TEST(CalcSteps, SketchOfThePartGivesSurfacesWithoutAContourTheirTableCoordinates)
{
    StepsBench w("calcsteps_repair");
    w.openShipped("TIRVELO.ETC");
    ASSERT_TRUE(w.tickOption("CBContour_Seq1", false));
    w.window.shown.clear();
    ASSERT_TRUE(w.press("MakeCalc_1")) << w.window.all();
    const std::string ctr = w.work() + "TIRVELO.CTR";
    ASSERT_TRUE(fs::exists(ctr + ".BAK")) << "the core's own file is kept\n" << w.window.all();
    EXPECT_FALSE(w.window.saw("Файл модели")) << w.window.all();

    const auto core = StepsBench::partSegments(ctr + ".BAK");
    const auto repaired = StepsBench::partSegments(ctr);
    std::vector<int> completed;
    for (const auto& [surf, lines] : core) {
        ASSERT_EQ(repaired.count(surf), 1u) << surf;
        const std::vector<TCTRline>& now = repaired.at(surf);
        ASSERT_EQ(now.size(), lines.size()) << surf;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].sContour_ID != cad::kNoContourID) {
                EXPECT_EQ(now[i].sContour_ID, lines[i].sContour_ID) << "a contour line stays as it was: " << surf;
                continue;
            }
            const std::vector<double> xy = w.tableCoordinates(surf);
            ASSERT_EQ(xy.size(), 4u) << surf;
            EXPECT_EQ(now[i].sContour_ID, cad::kNoContourRepairedID) << surf;
            const double got[4] = {now[i].x1, now[i].y1, now[i].x2, now[i].y2};
            const double was[4] = {lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2};
            for (int k = 0; k < 4; ++k) {
                // What the core gave stays; what it could not give comes from the table.
                EXPECT_NEAR(got[k], was[k] == cad::kNoContourID ? xy[std::size_t(k)] : was[k], 1e-3)
                    << "surface " << surf << " value " << k;
                EXPECT_NE(got[k], double(cad::kNoContourID)) << "surface " << surf << " value " << k;
            }
            completed.push_back(surf);
        }
    }
    EXPECT_EQ(completed, std::vector<int>{13}) << "the bore's surface, on no contour now";
}

/// Whether the part's segments of a contour file carry the coordinates of the normaliser's text
/// answer (surface, type, x1, y1, x2, y2 per line).
void expectNormalisedCoordinates(const std::string& ctr, const std::string& answerTxt)
{
    std::istringstream answer(readFileBytes(answerTxt));
    const auto segments = StepsBench::partSegments(ctr);
    int id = 0, type = 0, checked = 0;
    double x1, y1, x2, y2;
    while (answer >> id >> type >> x1 >> y1 >> x2 >> y2) {
        ASSERT_TRUE(segments.count(id)) << id;
        bool found = false;
        for (const TCTRline& s : segments.at(id))
            found = found || (std::abs(s.x1 - x1) < 1e-2 && std::abs(s.y1 - y1) < 1e-2 && std::abs(s.x2 - x2) < 1e-2 &&
                              std::abs(s.y2 - y2) < 1e-2);
        EXPECT_TRUE(found) << "surface " << id;
        ++checked;
    }
    EXPECT_GT(checked, 0) << answerTxt;
}

// With the table's coordinates locked and the drafting board linked to the calculated contour, the
// sketch of the part offers the normalisation: the normaliser's answer becomes the contour file and
// the drafting board receives the normalised part. Run again without the normaliser, the first
// run's answer is not taken for a new one: the user reads why the normalisation failed.
TEST(CalcSteps, SketchOfThePartNormalisesTheDrawingOntoTheDraftingBoard)
{
    StepsBench w("calcsteps_normalise");
    w.normaliserThatSaves();
    w.openShipped("TIRVELO.ETC");
    ASSERT_TRUE(w.lockTableCoordinates(true)) << w.window.all();
    ASSERT_TRUE(w.linkDraftingBoard()) << w.window.all();
    ASSERT_EQ(w.cad().zororaModel.nonEmptyPairCount(), 0);
    w.window.shown.clear();

    ASSERT_TRUE(w.press("MakeCalc_1"));
    EXPECT_TRUE(w.window.saw("Провести нормализацию облика чертежа Детали")) << w.window.all();
    EXPECT_FALSE(w.window.saw("При нормализации облика чертежа Детали возникла ошибка")) << w.window.all();
    EXPECT_FALSE(w.window.saw("Программа нормализации")) << w.window.all();
    EXPECT_TRUE(w.window.saw("Перенести нормализованный облик чертежа Детали в Чертилку?")) << w.window.all();
    const std::string ctr = w.work() + "TIRVELO.CTR";
    expectNormalisedCoordinates(ctr, ctr + ".TXT");
    // The drafting board holds the normalised part, stretched to its field and linked.
    EXPECT_GT(w.cad().zororaModel.nonEmptyPairCount(), 0) << w.window.all();
    EXPECT_EQ(w.ctl().optionsPort().option("ZORORA"), ZororaDrawingForOptions(w.cad().zororaModel, false, "1").text)
        << "the project's options hold the drawing the board received";
    EXPECT_EQ(w.ctl().optionsPort().option("ZORORASTRETCH"), "1");
    EXPECT_EQ(w.ctl().optionsPort().option("ZORORAUPDATEMODE"), "1");

    // The normaliser is gone; its answer of the first run still lies in the work folder.
    fs::remove(fs::path(w.programDir) / "Tirvelo_RaduVeriz");
    ASSERT_TRUE(fs::exists(ctr + ".CTR"));
    w.window.shown.clear();
    ASSERT_TRUE(w.press("MakeCalc_1"));
    EXPECT_TRUE(w.window.saw("Программа нормализации не запущена")) << w.window.all();
    EXPECT_TRUE(w.window.saw("При нормализации облика чертежа Детали возникла ошибка")) << w.window.all();
    EXPECT_FALSE(w.window.saw("Перенести нормализованный облик чертежа Детали в Чертилку?")) << w.window.all();
}

// The drafting board linked to the calculation and empty takes the part's contour as the board
// reads the run's files: after the part's sketch it holds the part's surfaces, drawn on its open
// window. Unlinked, or holding a drawing of the engineer's, it is left as it was.
TEST(CalcSteps, LinkedEmptyDraftingBoardTakesThePartContourOfTheRun)
{
    StepsBench w("calcsteps_board_link");
    w.openShipped("TIRVELO.ETC");
    ASSERT_TRUE(w.linkDraftingBoard()) << w.window.all();
    ASSERT_TRUE(w.press("act_ZororaClick"));
    ASSERT_NE(w.cad().zororaWindow(), nullptr);
    ASSERT_EQ(w.cad().zororaModel.nonEmptyPairCount(), 0);
    ASSERT_TRUE(w.press("MakeCalc_1")) << w.window.all();
    w.enterBoardTab();
    const auto part = StepsBench::partSegments(w.work() + "TIRVELO.CTR");
    ASSERT_FALSE(part.empty());
    TZororaModel& z = w.cad().zororaModel;
    std::set<int> drawn;
    for (int i = 1; i <= maxNodesPairCount; ++i)
        if (z.AllNodesPair[std::size_t(i)].surfType != surfType_ERASE) drawn.insert(z.GetsurfIDfromNode(i));
    EXPECT_GT(z.nonEmptyPairCount(), 0) << w.window.all();
    EXPECT_EQ(w.ctl().optionsPort().option("ZORORA"), ZororaDrawingForOptions(z, false, "1").text)
        << "the project's options hold the contour the board took";
    for (const auto& [surf, lines] : part) {
        if (surf >= 1000 || lines.front().sContour_ID == cad::kNoContourID) continue;
        EXPECT_TRUE(drawn.count(surf)) << "surface " << surf << " of the part's contour is on the board";
    }
    // A second run finds the board holding a drawing: it keeps it.
    const int pairs = z.nonEmptyPairCount();
    z.AllNodesPair[std::size_t(1)].surfType = surfType_AXE;
    ASSERT_TRUE(w.press("MakeCalc_1")) << w.window.all();
    w.enterBoardTab();
    EXPECT_EQ(z.nonEmptyPairCount(), pairs);
    EXPECT_EQ(z.AllNodesPair[std::size_t(1)].surfType, surfType_AXE) << "the engineer's drawing stays";
}

TEST(CalcSteps, UnlinkedDraftingBoardStaysEmptyAfterTheRun)
{
    StepsBench w("calcsteps_board_unlinked");
    w.openShipped("TIRVELO.ETC");
    ASSERT_NE(w.ctl().optionsPort().option("ZORORAUPDATEMODE"), "1");
    ASSERT_TRUE(w.press("MakeCalc_1")) << w.window.all();
    w.enterBoardTab();
    ASSERT_TRUE(fs::exists(w.work() + "TIRVELO.CTR"));
    EXPECT_EQ(w.cad().zororaModel.nonEmptyPairCount(), 0);
}

// The heat-treated and coated surfaces of the part's contour are layer lines on the linked
// drafting board that has just taken it.
TEST(CalcSteps, LinkedDraftingBoardDrawsTheTreatedAndCoatedSurfacesAsLayers)
{
    StepsBench w("calcsteps_board_layers");
    w.openShipped("chromed_plunger.TVLq");
    ASSERT_TRUE(w.tickOption("CBContour_Make", true));
    ASSERT_TRUE(w.linkDraftingBoard()) << w.window.all();
    ASSERT_TRUE(w.press("MakeCalc_1")) << w.window.all();
    w.enterBoardTab();
    TZororaModel& z = w.cad().zororaModel;
    ASSERT_GT(z.nonEmptyPairCount(), 0) << w.window.all();
    std::set<int> kinds;
    for (int i = 1; i <= maxNodesPairCount; ++i) kinds.insert(z.AllNodesPair[std::size_t(i)].surfType);
    EXPECT_TRUE(kinds.count(surfType_XTO) || kinds.count(surfType_COAT)) << w.window.all();
    EXPECT_EQ(w.ctl().optionsPort().option("ZORORA"), ZororaDrawingForOptions(z, false, "1").text)
        << "the project's options hold the layer lines too";
}

// The drafting board takes the contour of the run, and its layers are the run's too: its dimension
// file names the coated surface even when the engineer has taken the coating out of the drawing
// table between the run and the board's reading.
TEST(CalcSteps, LinkedDraftingBoardDrawsTheLayersOfTheRunItTakes)
{
    StepsBench w("calcsteps_board_run_layers");
    w.openShipped("chromed_plunger.TVLq");
    ASSERT_TRUE(w.tickOption("CBContour_Make", true));
    ASSERT_TRUE(w.linkDraftingBoard()) << w.window.all();
    ASSERT_TRUE(w.press("MakeCalc_1")) << w.window.all();
    bool runCoats11 = false;
    std::istringstream dim(readFileBytes(w.work() + "TIRVELO.DIM"));
    for (std::string line; std::getline(dim, line);)
        runCoats11 = runCoats11 || (line.find("(\"DTYPE\" . 400)") != std::string::npos &&
                                    line.find("(\"NR\" . 11)") != std::string::npos);
    ASSERT_TRUE(runCoats11) << "the run's dimension file has the coating of surface 11";

    // The coating row (11 to 411) of the drawing table is deleted with the grid's command.
    TStringGridModel& tkr = w.grid(indTableTKR);
    int coatingRow = 0;
    for (int r = 1; r <= tkr.lastRow() && !coatingRow; ++r)
        if (tkr.cell(iTKR_KH, r) == "11" && tkr.cell(iTKR_KK, r) == "411") coatingRow = r;
    ASSERT_GT(coatingRow, 0);
    w.form->pageControl()->setCurrentIndex(indTableTKR);
    QTableView* view = w.form->gridView(indTableTKR);
    view->setCurrentIndex(view->model()->index(coatingRow - 1, iTKR_KH));
    ASSERT_TRUE(w.press("Grid_Delete"));
    for (int r = 1; r <= tkr.lastRow(); ++r) ASSERT_NE(tkr.cell(iTKR_KK, r), "411") << "row " << r;
    ASSERT_EQ(w.cad().zororaSet.ISITXTO_COAT(11), 0) << "the table holds no coating of 11 any more";

    w.enterBoardTab();
    TZororaModel& z = w.cad().zororaModel;
    ASSERT_GT(z.nonEmptyPairCount(), 0) << w.window.all();
    int lines11 = 0;
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        if (z.AllNodesPair[std::size_t(i)].surfType == surfType_ERASE || z.GetsurfIDfromNode(i) != 11) continue;
        ++lines11;
        EXPECT_EQ(z.AllNodesPair[std::size_t(i)].surfType, surfType_COAT) << "pair " << i;
    }
    EXPECT_EQ(lines11, 1) << w.window.all();
}

// The engineer switches the coating off by commenting out its rows (the drawing row 11 to 411 and
// the technology row that grows it): the calculation does not see the coating, and the drafting
// board draws no coating layer of surface 11 either.
TEST(CalcSteps, LinkedDraftingBoardDrawsNoLayerOfACommentedOutCoating)
{
    StepsBench w("calcsteps_board_commented_layer");
    w.openShipped("chromed_plunger.TVLq");
    ASSERT_TRUE(w.tickOption("CBContour_Make", true));
    ASSERT_TRUE(w.linkDraftingBoard()) << w.window.all();
    ASSERT_EQ(w.cad().zororaSet.ISITXTO_COAT(11), 400) << "the table coats surface 11";
    for (int t : {indTableTKR, indTableTTR}) {
        const int kh = t == indTableTKR ? iTKR_KH : iTTR_TH, kk = t == indTableTKR ? iTKR_KK : iTTR_TK;
        TStringGridModel& g = w.grid(t);
        int commented = 0;
        for (int r = 1; r <= g.lastRow(); ++r)
            if (g.cell(kh, r) == "11" && g.cell(kk, r) == "411") {
                g.setCell(0, r, "*");
                ++commented;
            }
        ASSERT_EQ(commented, 1) << "table " << t;
        w.form->gridModel(t)->reload();
    }
    EXPECT_EQ(w.cad().zororaSet.ISITXTO_COAT(11), 0) << "a commented-out row coats nothing";

    ASSERT_TRUE(w.press("MakeCalc_1")) << w.window.all();
    w.enterBoardTab();
    TZororaModel& z = w.cad().zororaModel;
    ASSERT_GT(z.nonEmptyPairCount(), 0) << w.window.all();
    int lines11 = 0;
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        const int kind = z.AllNodesPair[std::size_t(i)].surfType;
        if (kind == surfType_ERASE || z.GetsurfIDfromNode(i) != 11) continue;
        ++lines11;
        EXPECT_NE(kind, surfType_COAT) << "pair " << i;
        EXPECT_NE(kind, surfType_XTO) << "pair " << i;
    }
    EXPECT_GT(lines11, 0) << "surface 11 is on the board as a contour line\n" << w.window.all();
}

// A normaliser whose answer does not mark the cone's sides as such: the drafting board still draws
// them as cone sides, as the surface numbers say.
TEST(CalcSteps, NormalisedConeSidesAreConeSidesOnTheDraftingBoard)
{
    StepsBench w("calcsteps_cone");
    const fs::path script = fs::path(w.programDir) / "Tirvelo_RaduVeriz";
    std::ofstream(script) << "#!/bin/sh\n"
                             "awk 'NR == 1 { print; next } { if ($5 == 257) $5 = 1; print }' \"$1\" > \"$1.CTR\"\n"
                             "awk 'NR > 1 { print $1, $4, $8, $9, $10, $11 }' \"$1\" > \"$1.TXT\"\n";
    fs::permissions(script, fs::perms::owner_all);
    w.openShipped("TIRVELO.ETCONE");
    ASSERT_TRUE(w.tickOption("CBContour_Make", true));
    ASSERT_TRUE(w.lockTableCoordinates(true)) << w.window.all();
    ASSERT_TRUE(w.linkDraftingBoard()) << w.window.all();
    ASSERT_TRUE(w.press("MakeCalc_1"));
    ASSERT_TRUE(w.window.saw("Перенести нормализованный облик чертежа Детали в Чертилку?")) << w.window.all();
    const std::string answer = readFileBytes(w.work() + "TIRVELO.CTR.CTR");
    ASSERT_EQ(answer.find(" 257 "), std::string::npos) << answer;
    TZororaModel& z = w.cad().zororaModel;
    std::map<int, int> kinds;
    for (int i = 1; i <= maxNodesPairCount; ++i)
        if (z.AllNodesPair[std::size_t(i)].surfType != surfType_ERASE)
            kinds[z.GetsurfIDfromNode(i)] = z.AllNodesPair[std::size_t(i)].surfType;
    ASSERT_FALSE(kinds.empty()) << w.window.all();
    for (const int side : {1002, 2002}) {
        ASSERT_TRUE(kinds.count(side)) << side;
        EXPECT_EQ(kinds[side], surfType_CONESIDE) << side;
    }
    EXPECT_EQ(kinds[1], surfType_NORMAL);
}

// The stage-board run takes the project's stage template into the program's table before the core
// runs. A project that uses a template of its own but has none stored gets the built-in one's text:
// the core reads the template in force and does not report it unreadable.
TEST(CalcSteps, StageBoardRunLoadsTheStageTemplateOfTheProject)
{
    struct Case {
        const char* name;
        std::string stored;    ///< option ETPTABLE before the run
        std::string expected;  ///< after it
    };
    std::string own = cad::_default_ETT_template;
    own.replace(0, own.find(','), "6");  // the blank's lowest grade
    for (const Case& c : {Case{"empty", "", cad::_default_ETT_template}, Case{"own", own, own}}) {
        SCOPED_TRACE(c.name);
        StepsBench w(std::string("calcsteps_etp_") + c.name);
        w.openSample();
        QCoreApplication::processEvents();
        w.ctl().optionsPort().setOption("ETPSYSTEMUSE", "0");
        w.ctl().optionsPort().setOption("ETPTABLE", c.stored);
        ASSERT_TRUE(w.press("MakeCalc_3"));
        ASSERT_GT(w.form->gridModel(indTablePLN)->rowCount(), 1) << w.window.all();
        w.window.shown.clear();
        answerNextDialog<TETAPS_KTM>([](TETAPS_KTM* d) { d->reject(); }, 30000);
        ASSERT_TRUE(w.press("MakeCalc_5"));
        EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_UNLOAD_GPLN_TO_PLAN_PLN_AND_RUN_DIMSOLV_FOR_MAKE_ETAPS_PLATO);

        EXPECT_EQ(w.ctl().optionsPort().option("ETPTABLE"), c.expected);
        cad::TETTtable expected{};
        std::string text = c.expected;
        ASSERT_TRUE(cad::LoadETTtablefromETPString(text, expected));
        for (int row = 2; row <= 12; ++row) {
            EXPECT_EQ(cad::GetETT_TEMPLATE_IT(w.cad().ETTtable, row), cad::GetETT_TEMPLATE_IT(expected, row)) << row;
            EXPECT_EQ(cad::GetETT_TEMPLATE_Zmin(w.cad().ETTtable, row), cad::GetETT_TEMPLATE_Zmin(expected, row))
                << row;
        }
        EXPECT_EQ(w.cad().ETTtable[2].ITmin, c.name == std::string("own") ? 6 : expected[2].ITmin);
        // The options file of the run carries the template; the core took it.
        const std::string opt = CP866ToUTF8(readFileBytes(w.work() + "TIRVELO.OPT"));
        const auto at = opt.find("\nETPTABLE=" + c.expected);
        ASSERT_NE(at, std::string::npos) << opt;
        const char after = opt[at + 10 + c.expected.size()];
        EXPECT_TRUE(after == '\r' || after == '\n') << opt.substr(at, 80);
        const std::string report =
            w.results().toStdString() + "\n" + CP866ToUTF8(readFileBytes(w.work() + "TIRVELO.REZ.err"));
        EXPECT_EQ(report.find("не прочитана или неполна"), std::string::npos) << report;
    }
}

// The stage plan the core built is loaded into the plan grid as the grid's new start: an undo right
// after the load keeps the loaded plan (no edit of a plan of before the load comes back).
TEST(CalcSteps, LoadedStagePlanStartsThePlanGridsHistory)
{
    StepsBench w("calcsteps_plan_undo");
    w.openSample();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.press("MakeCalc_3"));
    ASSERT_GT(w.grid(indTablePLN).lastRow(), 1) << w.window.all();
    // The engineer edits the loaded plan, then has the core build it again and loads it.
    w.type(indTablePLN, 1, 2, QStringLiteral("11"));
    w.type(indTablePLN, 2, 2, QStringLiteral("10"));
    ASSERT_TRUE(w.press("MakeCalc_3"));
    std::vector<std::string> loaded;
    for (int r = 1; r <= w.grid(indTablePLN).lastRow(); ++r)
        for (int c = 1; c < w.grid(indTablePLN).colCount(); ++c) loaded.push_back(w.grid(indTablePLN).cell(c, r));
    w.form->pageControl()->setCurrentIndex(indPagePLN);
    w.press("Grid_Undo");
    std::vector<std::string> now;
    for (int r = 1; r <= w.grid(indTablePLN).lastRow(); ++r)
        for (int c = 1; c < w.grid(indTablePLN).colCount(); ++c) now.push_back(w.grid(indTablePLN).cell(c, r));
    EXPECT_EQ(now, loaded);
}

}  // namespace
