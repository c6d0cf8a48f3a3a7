// mainwin/tests/workflow_test.cpp: the engineer's job through the real main window and the real
// calculation core: open a sample, calculate, read the nominals on the results page, find a faulty
// cell, make the results document, run the design chain, draw the graph, compare two runs, save
// and reopen. Offscreen; dialogs are answered when they appear.
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tests/workbench.h"
#include "board/tvl_ktm_form.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "testsupport/tvl_test_files.h"

#include <tuple>
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "exchange/tvl_core_results.h"
#include "exchange/tvl_results_document.h"
#include "servicebase/tvl_utils.h"
#include "chains/dimschain_askuser_calcmodeselect.h"
#include "chains/tvl_graphviz_form.h"
#include "exchange/tvl_trans_ttp_dialog.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_modelconfig_form.h"
#include "mainwin/tvl_optionpages.h"
#include "mainwin/tvl_program.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_settings_store.h"
#include "model/tvl_grid_itemmodel.h"
#include "reports/tnvx_imagelistmanage.h"
#include "reports/tnvx_imagelistmanage_form.h"
#include "reports/tnvx_office_utils.h"
#include "reports/notes_img_rtf_form.h"
#include "reports/tnvx_rezultsdiff_form.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QUrl>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <QPixmap>

#include <gtest/gtest.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <filesystem>
#include <set>
#include <fstream>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

/// A stand-in core: a shell script that does what the case needs.
std::string writeStubCore(const ScratchDir& d, const std::string& body)
{
    const std::string f = d.file("stubcore.sh");
    std::ofstream(f) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(f, fs::perms::owner_all);
    return f;
}

class Workflow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(kBin + "/dimsolv-Q")) << "dimsolv-Q is not built in " << kBin; }
};

TEST_F(Workflow, OpenSampleCalculateAndReadTheNominalsOnTheResultsPage)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, 0);
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << w.form->messageArea()->toPlainText().toStdString();
    const QString text = w.results();
    EXPECT_FALSE(text.isEmpty());
    // The report of the technological dimensions with their nominals, in the report's font.
    // The nominals of the technological dimensions: blank L1 62.00, operation 10 L2 60.00 and L3 30.00.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s+5 L1\\s+62\\.00")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s+5 L2\\s+60\\.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("1\\s+3 L3\\s+30\\.00"))));
    EXPECT_TRUE(w.form->resultsView()->document()->defaultFont().fixedPitch() ||
                w.form->resultsView()->document()->defaultFont().styleHint() == QFont::Monospace);
    EXPECT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
    // Every root reached the core once: the drawing table holds each root surface once as a root row.
    // Each root reaches the core once: the drawing table begins with one root row per direction
    // (start surface 0) and has no other row without a start surface.
    const std::string tkr = readFileBytes(w.ctl().workFiles().workDir() + "TIRVELO.TKR");
    int rootRows = 0;
    for (std::size_t p = 0; p < tkr.size();) {
        const std::size_t e = tkr.find("\r\n", p);
        const std::string line = tkr.substr(p, e == std::string::npos ? std::string::npos : e - p);
        if (line.size() >= 4 && (line.substr(0, 4) == "    " || line.substr(0, 4) == "   0")) ++rootRows;
        if (e == std::string::npos) break;
        p = e + 2;
    }
    EXPECT_EQ(rootRows, int(w.calc().roots().size()));
    EXPECT_EQ(w.calc().roots().size(), 2u);
    // The results page has its buttons and its search.
    TResultsPage& page = w.calc().resultsPage();
    page.leMemoSearch()->setText(QStringLiteral("Номинал"));
    EXPECT_TRUE(page.search(false));
    EXPECT_TRUE(w.form->resultsView()->textCursor().hasSelection());
    EXPECT_TRUE(w.calc().compareEnabled());
}

TEST_F(Workflow, FaultyProjectShowsItsErrorOnTheCell)
{
    Workbench w;
    w.openSample();
    // An upper deviation that is not a number: the input writer stops on that cell.
    w.type(indTableTKR, 1, 6, QStringLiteral("0.1x"));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTKR);
    EXPECT_TRUE(w.marked(indTableTKR, 1, 6));
    EXPECT_EQ(w.ctl().lastWarning().errCODE, "GRID");
    EXPECT_FALSE(w.form->messageArea()->toPlainText().isEmpty());
    EXPECT_TRUE(w.results().isEmpty()) << "no results of a run that did not start";
}

TEST_F(Workflow, CoreErrorIsPlacedOnTheCellItNames)
{
    Workbench w;
    w.openSample();
    // A technological dimension of an operation to a surface the part does not have: the core stops
    // on that row (the blank's rows and the first row after them are checked before the core).
    w.type(indTableTTR, 4, 5, QStringLiteral("7"));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    const TWarnErrTIRVELO& e = w.ctl().lastWarning();
    EXPECT_EQ(e.errCODE, "T443");
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR);
    EXPECT_TRUE(w.marked(indTableTTR, 4, 5)) << "the cell the core names is marked";
    EXPECT_FALSE(w.marked(indTableTTR, 1, 5));
    const QModelIndex cur = w.form->gridView(indTableTTR)->currentIndex();
    EXPECT_EQ(cur.row(), 3);
    EXPECT_EQ(cur.column(), 5);
    EXPECT_TRUE(w.form->messageArea()->toPlainText().contains(QStringLiteral("T443")));
    EXPECT_TRUE(w.window.saw("T443")) << "the pop-up of the core's error";
    // The results of the failed run are still there to read.
    EXPECT_FALSE(w.results().isEmpty());
    // From another page a double click on the message area leads back to the cell.
    w.form->pageControl()->setCurrentIndex(indPageTKR);
    QTest::mouseDClick(w.form->messageArea()->viewport(), Qt::LeftButton);
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR);
    EXPECT_EQ(w.form->gridView(indTableTTR)->currentIndex().row(), 3);
    // Alt+click on the error's code in the report does the same; on another word it explains.
    w.form->pageControl()->setCurrentIndex(indPageREZ);
    QTextEdit* view = w.form->resultsView();
    auto clickInside = [&](const QString& word) {
        const QTextCursor found = view->document()->find(word);
        EXPECT_FALSE(found.isNull()) << word.toStdString();
        QTextCursor mid(view->document());
        mid.setPosition(found.selectionStart() + 2);
        view->setTextCursor(mid);
        view->ensureCursorVisible();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::AltModifier, view->cursorRect(mid).center());
    };
    clickInside(QStringLiteral("T443"));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR);
    w.form->pageControl()->setCurrentIndex(indPageREZ);
    clickInside(QStringLiteral("Координатное"));
    EXPECT_TRUE(w.window.saw("Не найден идентификатор размера"));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ);
}

TEST_F(Workflow, StagePlanIsBuiltThenCalculated)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_3"));
    EXPECT_TRUE(w.window.saw("Загрузить и включить файл этапов обработки в состав проекта?"));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPagePLN);
    EXPECT_GT(w.form->gridModel(indTablePLN)->rowCount(), 1);
    EXPECT_TRUE(w.ctl().projectModified());
    // The design calculation by the stages writes a technology that comes in through the transfer dialog.
    bool asked = false;
    answerNextDialog<Ttvl_TransTTP_dialog>([&](Ttvl_TransTTP_dialog* d) {
        asked = true;
        d->bbYes->click();
    });
    ASSERT_TRUE(w.trigger("MakeCalc_4"));
    EXPECT_TRUE(asked);
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_LOAD_PLAN_AND_TIRVELO_TTP);
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ);
    EXPECT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
    EXPECT_FALSE(w.results().isEmpty());
    EXPECT_GT(w.form->gridModel(indTableTTR)->rowCount(), 1);
}

TEST_F(Workflow, TopologyCheckSumsUp)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_6"));
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_CHECK_DETAIL_TOPOLOGY_ONLY);
    EXPECT_TRUE(w.window.saw("Проверка топологии детали будет проводится"));
    EXPECT_TRUE(w.window.saw("Ошибок общей связности и расположения нет.")) << w.window.all();
}

TEST_F(Workflow, TopologyCheckMakesTheDimensionGraphicsForItsRunOnly)
{
    Workbench w;
    w.openSample();
    // The dimension graphics off, as the box on the integration page shows.
    w.ctl().options().setValue(iDIM_MAKE, "0");
    ASSERT_TRUE(w.trigger("MakeCalc_6"));
    // The core was told to make the dimension graphics the check reads ...
    const std::string opt = readFileBytes(w.work() + "TIRVELO.OPT");
    EXPECT_NE(opt.find("DIM_MAKE=1"), std::string::npos) << opt;
    // ... and the option and its box are as they were after the run.
    EXPECT_EQ(w.ctl().options().value(iDIM_MAKE), "0");
    QCheckBox* box = editModule(*w.form)->pages->control<QCheckBox>("CBDim_Make");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(Workflow, TopologyCheckReadsTheContourOfItsRun)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_6"));
    ASSERT_TRUE(w.window.saw("Ошибок общей связности и расположения нет."));
    // The same check on a contour whose two segments cross: the check says where.
    std::string ctr = cad::write_CTR_LTR_ETR_file_operHeader(100, 50, -1000, 2) + "\r\n";
    for (const auto& [sid, dir, x1, y1, x2, y2] : std::vector<std::tuple<int, int, double, double, double, double>>{
             {1, 0, 0, 0, 10, 10}, {2, 1, 0, 10, 10, 0}}) {
        TCTRline l;
        l.sID = sid;
        l.coordDir = dir;
        l.sContour_ID = 1;
        l.sAttr = 1;
        l.x1 = x1;
        l.y1 = y1;
        l.x2 = x2;
        l.y2 = y2;
        ctr += cad::write_CTR_LTR_ETR_file_SurfLine(l) + "\r\n";
    }
    writeFileBytes(w.work() + "TIRVELO.CTR", ctr);
    QString err;
    EXPECT_NE(w.calc().drafting().Check_Detail_Topology(true, false, err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("поверхностей 2 и 1"))) << err.toStdString();
}

TEST_F(Workflow, GeneratedTechnologyIsImportedThroughTheTransferDialog)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.tickOption("CBIMPORTTTR", true));
    bool asked = false;
    answerNextDialog<Ttvl_TransTTP_dialog>([&](Ttvl_TransTTP_dialog* d) {
        asked = true;
        EXPECT_EQ(w.calc().progress(), nullptr) << "the run's notice is gone once the core has ended";
        d->rbModes[0]->setChecked(true);
        d->bbYes->click();
    });
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(w.optionBox("CBIMPORTTTR")->isChecked()) << "the box stays ticked after an import";
    EXPECT_TRUE(w.ctl().projectModified()) << "the imported technology is a change of the project";
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR);
}

TEST_F(Workflow, DecliningTheGeneratedTechnologyClearsTheImportBox)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.tickOption("CBIMPORTTTR", true));
    EXPECT_FALSE(w.ctl().projectModified()) << "the switch is the session's, not the project's";
    const QString before = w.cell(indTableTTR, 1, iTTR_NOP);
    bool asked = false;
    answerNextDialog<Ttvl_TransTTP_dialog>([&](Ttvl_TransTTP_dialog* d) {
        asked = true;
        d->bbNo->click();
    });
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_TRUE(asked) << "the generated technology is offered after the calculation";
    EXPECT_FALSE(w.optionBox("CBIMPORTTTR")->isChecked()) << "declined, the import box is cleared";
    EXPECT_EQ(w.cell(indTableTTR, 1, iTTR_NOP), before);
}

TEST_F(Workflow, TickedTopologyBoxChecksThePartAfterTheClassicCalculation)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_TIRVELO_CLASSIC) << "unticked, no check follows";
    EXPECT_FALSE(fs::exists(w.work() + "TIRVELO.CTR"));

    ASSERT_TRUE(w.tickOption("cbTOPOLOGY_CONTROL", true));
    // The command again at once (the menu's guard against a double click would drop it).
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("MakeCalc_0")));
    // The check ran the core on the part's contour after the calculation, quietly: no
    // announcement and no summary, as a check the user did not start himself.
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_CHECK_DETAIL_TOPOLOGY_ONLY);
    EXPECT_TRUE(fs::exists(w.work() + "TIRVELO.CTR"));
    EXPECT_FALSE(w.window.saw("BAD CALC!!! in 6"));
    EXPECT_FALSE(w.window.saw("Проверка топологии детали будет проводится"));
    EXPECT_FALSE(w.window.saw("Итоги проверки"));
    EXPECT_FALSE(w.results().isEmpty());
}

TEST_F(Workflow, TickedDoNotBuildBoxLeavesNoBoardAfterTheClassicCalculation)
{
    Workbench w;
    w.openSample("shaft_sketch_1251.TVLq");
    // The surfaces' table coordinates allowed (LOCK_XY off): a classic calculation has a board.
    ASSERT_TRUE(w.lockTableCoordinates(false));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    QWidget* board = boardWindowOf(*w.form);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(w.calc().board().holdsBoard()) << w.form->messageArea()->toPlainText().toStdString();
    ASSERT_TRUE(board->isVisible());

    ASSERT_TRUE(w.tickOption("cbNotShowKTMafterCLASSIC", true));
    // The command again at once (the menu's guard against a double click would drop it).
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("MakeCalc_0")));
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_TIRVELO_CLASSIC);
    EXPECT_FALSE(w.calc().board().holdsBoard()) << "the board of the earlier run is gone";
    EXPECT_FALSE(board->isVisible());
}

TEST_F(Workflow, ResultsDocumentIsWrittenFromTheWindow)
{
    Workbench w;
    const std::string f = w.openSample();
    // The report alone: the board is not built after the classic calculation.
    ASSERT_TRUE(w.tickOption("cbNotShowKTMafterCLASSIC", true));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    QString opened;
    w.docs().ui().opener = [&](const QString& file) { opened = file; };
    const QString docx = w.docs().OpenRezAsRTFExecute();
    ASSERT_FALSE(docx.isEmpty());
    EXPECT_TRUE(fs::exists(docx.toStdString()));
    const std::string rtf = readFileBytes(fs::path(f).replace_extension(".RTF"));
    ASSERT_FALSE(rtf.empty());
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    ASSERT_NE(w.docs().resultsViewer(), nullptr);
    EXPECT_TRUE(w.docs().resultsViewer()->isVisible());
    // The report keeps its fixed-pitch font in the documents.
    EXPECT_NE(rtf.find("Mono"), std::string::npos);
    QuaZip zip(docx);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    ASSERT_TRUE(zip.setCurrentFile(QStringLiteral("word/document.xml")));
    QuaZipFile part(&zip);
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    EXPECT_TRUE(part.readAll().contains("Mono"));
}

TEST_F(Workflow, PrintedReportKeepsItsFixedPitchFont)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    w.docs().ui().opener = [](const QString&) {};
    ASSERT_FALSE(w.docs().OpenRezAsRTFExecute().isEmpty());
    reports::Tfrm_Results_view* viewer = w.docs().resultsViewer();
    ASSERT_NE(viewer, nullptr);
    const std::string pdf = w.dir.file("report.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    viewer->setPrinter(&printer);
    EXPECT_GE(viewer->PrintConfirmed(), 1);
    viewer->setPrinter(nullptr);
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)});
    ASSERT_TRUE(fonts.waitForFinished(20000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("Mono"))) << list.toStdString();
}

TEST_F(Workflow, TableOfThePageShownGoesToTheProjectWorkbook)
{
    Workbench w;
    const std::string f = w.openSample();
    w.form->pageControl()->setCurrentIndex(indPageTKR);
    ASSERT_TRUE(w.trigger("sbCSVExport"));
    const QString book = QString::fromStdString(fs::path(f).replace_extension(".xlsx").string());
    ASSERT_TRUE(QFileInfo::exists(book));
    EXPECT_EQ(reports::XlsxSheetNames(book), (std::vector<QString>{QStringLiteral("Чертеж")}));
    w.form->pageControl()->setCurrentIndex(indPageREZ);
    EXPECT_FALSE(w.trigger("sbCSVExport")) << "no table on the results page";
}

TEST_F(Workflow, DesignChainRunsWithoutAQuestionAndShowsItsReport)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_DimChain"));
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_MAKE_DIMCHAIN_DETAIL);
    EXPECT_TRUE(fs::exists(w.ctl().workFiles().workDir() + "#TIRVELO.TMP"));
    EXPECT_TRUE(fs::exists(w.ctl().workFiles().workDir() + "TIRVELO.REZ"));
    EXPECT_FALSE(w.results().isEmpty());
}

// The design chain's board: the chain's files give a link's direction as the sign of its nominal;
// the sketch writes the nominal without it ("30", not "-30").
TEST_F(Workflow, DesignChainBoardWritesItsNominalsWithoutSigns)
{
    Workbench w;
    w.openSample();
    // The closing link between faces 3 and 5, marked with "@" in place of the fourth row of the
    // drawing table: the chain runs 3 - 1 - 5 over A1 (decreasing) and A2.
    const int row = 5;
    ASSERT_EQ(w.cell(indTableTKR, 1, iTKR_NOM), QStringLiteral("30"));
    w.type(indTableTKR, row - 1, iTKR_KH, QStringLiteral("3"));
    w.type(indTableTKR, row - 1, iTKR_KK, QStringLiteral("5"));
    w.type(indTableTKR, row - 1, iTKR_NOM, QStringLiteral("@30"));
    ASSERT_EQ(w.cell(indTableTKR, row - 1, iTKR_NOM), QStringLiteral("@30"));
    // The calculation kind as the dialog offers it.
    answerNextDialog<Tfrm_dimschain_askuser_calcmodeselect>(
        [](Tfrm_dimschain_askuser_calcmodeselect* d) { d->BitBtn1->click(); });
    ASSERT_TRUE(w.trigger("MakeCalc_DimChain"));
    ASSERT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE << "\n"
                                                       << w.results().toStdString() << "\n"
                                                       << w.window.all();
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->TvlKTM(), nullptr) << w.results().toStdString();
    int dims = 0;
    for (const auto& o : board->TvlKTM()->OperFramesList)
        for (const auto& d : o->TvlDimsDC) {
            ++dims;
            for (const std::string& t : {d->sdimNOM, d->ID ? d->ID->text : std::string()}) {
                const std::size_t eq = t.rfind('=');
                const std::string nominal = eq == std::string::npos ? t : t.substr(eq + 1);
                EXPECT_EQ(nominal.find_first_of("+-"), std::string::npos) << o->operAlias << ": " << t;
            }
        }
    EXPECT_EQ(dims, 3) << "the closing link and its two links";
}

TEST_F(Workflow, DrawingGraphIsWrittenAndHandedToTheViewer)
{
    Workbench w;
    w.openSample();
    QString program;
    QStringList args;
    w.docs().graphViz().ports().startDetached = [&](const QString& p, const QStringList& a) {
        program = p;
        args = a;
        return true;
    };
    ASSERT_TRUE(w.trigger("M_Graph_DETAIL"));
    const std::string dot = w.ctl().workFiles().workDir() + "TIRVELO.DOT";
    ASSERT_TRUE(fs::exists(dot));
    EXPECT_TRUE(program.endsWith(QStringLiteral("GraphViz/Tirvelo_GraphViz"))) << program.toStdString();
    EXPECT_TRUE(args.contains(QString::fromStdString(dot)));
    // Graphviz itself reads the file.
    const std::string cmd = "dot -Tsvg '" + dot + "' -o /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(Workflow, CoreGraphsOfTheRunGoToTheGraphProgram)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    QString program;
    QStringList args;
    w.docs().graphViz().ports().startDetached = [&](const QString& p, const QStringList& a) {
        program = p;
        args = a;
        return true;
    };
    std::vector<std::string> gv;
    for (const auto& e : fs::directory_iterator(w.ctl().workFiles().workDir()))
        if (e.path().filename().string().rfind("TIRVELO.GV", 0) == 0) gv.push_back(e.path().filename().string());
    // The core wrote one graph per coordinate direction, spelled as it spells them.
    std::sort(gv.begin(), gv.end());
    EXPECT_EQ(gv, (std::vector<std::string>{"TIRVELO.GV0", "TIRVELO.GV1"}));
    answerNextDialog<Tfrm_GraphViz>([](Tfrm_GraphViz* d) { d->btLoad->click(); });
    ASSERT_TRUE(w.trigger("LoadGraphViz"));
    EXPECT_TRUE(program.endsWith(QStringLiteral("GraphViz/Tirvelo_GraphViz"))) << program.toStdString();
    const std::string copy = w.ctl().workFiles().workDir() + "TIRVELO.GV0U";
    EXPECT_TRUE(args.contains(QString::fromStdString(copy))) << args.join(QLatin1Char(' ')).toStdString();
    // The UTF-8 copy handed to the viewer is a graph Graphviz reads.
    const std::string cmd = "dot -Tsvg '" + copy + "' -o /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(Workflow, TwoRunsAreCompared)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_TRUE(w.trigger("act_CompareRezults"));
    reports::Tfrm_RezultsDiff* cmp = w.docs().compareWindow();
    ASSERT_TRUE(cmp->isVisible());
    cmp->sbLoadCurrentRezultsClick();  // the first run becomes the saved side
    EXPECT_FALSE(w.docs().compareModel().hasEntries() && w.docs().compareModel().statusTexts()[1].toInt() > 0);
    // A different drawing nominal gives a different report.
    const QString nominal = w.cell(indTableTKR, 1, 5);
    w.type(indTableTKR, 1, 5, nominal + QStringLiteral("1"));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_TRUE(w.docs().compareModel().hasEntries());
    EXPECT_GT(cmp->grid()->rowCount(), 0);
}

TEST_F(Workflow, SaveAndReopenKeepTheTablesAndTheRoots)
{
    Workbench w;
    const std::string f = w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    w.type(indTableTKR, 1, 9, QStringLiteral("T-1"));
    w.form->actSave()->trigger();
    EXPECT_FALSE(w.ctl().projectModified());
    const std::string saved = readFileBytes(f);
    EXPECT_NE(saved.find("surfsROOT=1,100"), std::string::npos) << "the roots of the file are kept";
    Workbench again;
    again.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    again.form->actOpen()->trigger();
    EXPECT_EQ(again.cell(indTableTKR, 1, 9), QStringLiteral("T-1"));
    EXPECT_EQ(again.form->gridModel(indTableTKR)->rowCount(), w.form->gridModel(indTableTKR)->rowCount());
    ASSERT_TRUE(again.trigger("MakeCalc_0"));
    EXPECT_EQ(again.form->pageControl()->currentIndex(), indPageREZ);
}

TEST_F(Workflow, RepositoryAndNotesPictureTravelWithTheProject)
{
    Workbench w;
    const std::string f = w.openSample();
    ASSERT_TRUE(w.trigger("sbTableVariiants"));
    ASSERT_NE(w.docs().variantsWindow(), nullptr);
    // The drawing table goes into its first compartment; a picture into the notes.
    w.docs().variants().choose(1, 1);
    ASSERT_TRUE(w.docs().variants().LoadCompartment(QStringLiteral("Чертеж")));
    QImage picture(60, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    w.docs().notes().PastePicture(picture);
    w.docs().notes().Return_RTF_Notes_and_IMG_X_string(nullptr);
    ASSERT_FALSE(w.docs().notes().xString().isEmpty());
    w.ctl().setGRIDEDITFLAG_ON();
    w.form->actSave()->trigger();
    const std::string saved = readFileBytes(f);
    EXPECT_NE(saved.find("[REPOSITTABLES]"), std::string::npos);
    EXPECT_NE(saved.find("PNG="), std::string::npos);

    Workbench again;
    again.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    again.form->actOpen()->trigger();
    const reports::TRepositGrid& kept = again.docs().variants().compartment(1, 1);
    EXPECT_EQ(QString::fromStdString(kept.grid.cell(5, 1)), w.cell(indTableTKR, 1, 5));
    EXPECT_FALSE(again.docs().notes().picture().isNull());
    ASSERT_NE(again.docs().notesWindow(), nullptr);
    EXPECT_TRUE(again.docs().notesWindow()->isVisible()) << "a project with a picture shows its notes";
}

TEST_F(Workflow, MetricsOfTheRunGoIntoTheTables)
{
    Workbench w;
    w.openSample();
    // A dimension file as the core leaves it after a sketch run (made from the sample work folder
    // of the operation sketches).
    ScratchDir run("metrix");
    for (const auto& e : fs::directory_iterator(std::string(TVL_TESTDATA_DIR) + "/samples/cmd2_sketches"))
        fs::copy_file(e.path(), run.path() / e.path().filename());
    QProcess core;
    core.start(QString::fromStdString(kBin + "/dimsolv-Q"),
               {QString::fromStdString(run.dir()), QStringLiteral("TIRVELO.REZ"), QString()});
    ASSERT_TRUE(core.waitForFinished(60000));
    fs::create_directories(w.ctl().workFiles().workDir());
    fs::copy_file(run.path() / "TIRVELO.DIM", w.ctl().workFiles().workDir() + "TIRVELO.DIM");
    w.ctl().calc().Last_TVL_CALC_MODE = NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR;
    // Both tables unticked: nothing moves, yet the project counts as changed.
    w.messages.checkBoxes().cbTKR.checked = false;
    w.messages.checkBoxes().cbTTR.checked = false;
    w.ctl().setGRIDEDITFLAG_OFF();
    w.calc().resultsPage().BtLoadDimMetrix()->click();
    EXPECT_TRUE(w.cell(indTableTKR, 1, 8).isEmpty());
    EXPECT_TRUE(w.ctl().projectModified());
    EXPECT_FALSE(w.messages.checkBoxes().cbTKR.visible) << "the boxes are hidden again";
    // Both ticked: the drawing row 1-3 takes its measured value (its line above the part, where the
    // diameters standing at their steps leave room); the others are listed.
    w.messages.checkBoxes().cbTKR.checked = true;
    w.messages.checkBoxes().cbTTR.checked = true;
    w.calc().resultsPage().BtLoadDimMetrix()->click();
    EXPECT_EQ(w.cell(indTableTKR, 1, 8), QStringLiteral("67.3"));
    EXPECT_TRUE(w.window.saw(
        "При импорте метрик не все размеры в таблицах были найдены.\rЧерт-/Опер.   Начало   Конец   Метрика\r"));
}

// --- runs that cannot finish ----------------------------------------------------------------------
struct StubRun {
    const char* name;
    const char* script;
    const char* message;  ///< a part of the message the user sees
    bool cancel;          ///< the user presses the notice's cancel button
};

class FailingCore : public ::testing::TestWithParam<StubRun> {};

TEST_P(FailingCore, GivesAClearMessageAndLeavesTheTablesUntouched)
{
    ScratchDir stubDir("stub");
    Workbench w(writeStubCore(stubDir, GetParam().script));
    w.openSample();
    const int rows = w.form->gridModel(indTableTTR)->rowCount();
    const QString before = w.cell(indTableTTR, 1, 7);
    if (GetParam().cancel) answerNextDialog<QProgressDialog>([](QProgressDialog* p) { p->cancel(); });
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_TRUE(w.window.saw(GetParam().message) ||
                w.form->messageArea()->toPlainText().contains(QString::fromUtf8(GetParam().message)))
        << w.form->messageArea()->toPlainText().toStdString();
    EXPECT_EQ(w.form->gridModel(indTableTTR)->rowCount(), rows);
    EXPECT_EQ(w.cell(indTableTTR, 1, 7), before);
    EXPECT_TRUE(w.results().isEmpty());
    EXPECT_EQ(w.calc().progress(), nullptr) << "the notice is closed after the run";
}

INSTANTIATE_TEST_SUITE_P(Ends, FailingCore,
                         ::testing::Values(StubRun{"cancelled", "sleep 30", "Расчет прерван пользователем", true},
                                           StubRun{"crashed", "sleep 0.3; kill -SEGV $$", "dimsolv-Q", false},
                                           StubRun{"unreadableResult", "sleep 0.3; mkdir -p \"$1TIRVELO.REZ\"; exit 0",
                                                   "Ошибка открытия файла результатов", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Workflow, CancelOnTheNoticeKillsTheCoreAndLeavesNothingHalfRead)
{
    ScratchDir stubDir("stub");
    const std::string pidFile = stubDir.file("core.pid");
    // A core that has begun its report, its messages, its contour and its console when the user
    // gives up on it.
    Workbench w(writeStubCore(stubDir, "echo $$ > '" + pidFile +
                                           "'\n"
                                           "printf 'HALF-WRITTEN REPORT' > \"$1TIRVELO.REZ\"\n"
                                           "printf 'HALF-WRITTEN MESSAGE' > \"$1TIRVELO.REZ.err\"\n"
                                           "printf 'HALF-WRITTEN CONTOUR' > \"$1TIRVELO.CTR\"\n"
                                           "echo HALF-WRITTEN CONSOLE\n"
                                           "exec sleep 30"));
    const std::string project = w.openSample();
    ASSERT_FALSE(w.ctl().projectModified());
    const std::string projectBytes = readFileBytes(project);

    // The user presses the notice's cancel button once the core has written its first bytes.
    bool pressed = false, buttonShown = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* notice = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (pressed || !notice || !fs::exists(w.work() + "TIRVELO.CTR")) return;
        pressed = true;
        for (QPushButton* b : notice->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Прервать расчет") && b->isVisible()) {
                buttonShown = true;
                QTest::mouseClick(b, Qt::LeftButton);
            }
    });
    watch.start();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    watch.stop();
    ASSERT_TRUE(pressed) << "the notice of the run never showed";
    EXPECT_TRUE(buttonShown) << "the notice shows its cancel button";
    EXPECT_EQ(w.calc().progress(), nullptr) << "the notice is closed after the run";

    // The core is gone.
    const std::string pid = readFileBytes(pidFile).substr(0, readFileBytes(pidFile).find('\n'));
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(fs::exists("/proc/" + pid)) << "the core still runs";
    // Nothing it began is read or shown, and nothing of it stays for a later reader.
    const QString area = w.form->messageArea()->toPlainText();
    EXPECT_TRUE(area.contains(QStringLiteral("Расчет прерван пользователем"))) << area.toStdString();
    EXPECT_FALSE(area.contains(QStringLiteral("HALF-WRITTEN"))) << area.toStdString();
    EXPECT_FALSE(w.window.saw("HALF-WRITTEN"));
    EXPECT_TRUE(w.results().isEmpty());
    for (const char* f : {"TIRVELO.REZ", "TIRVELO.REZ.err", "TIRVELO.CTR"})
        EXPECT_FALSE(fs::exists(w.work() + f)) << f << " of the stopped core stays";
    // The project is as it was.
    EXPECT_FALSE(w.ctl().projectModified());
    EXPECT_EQ(readFileBytes(project), projectBytes);
    // And the next calculation runs as ever (through the command table: the menu would take a
    // second click this soon for a double click).
    fs::remove(w.programDir + "dimsolv-Q");
    fs::create_symlink(kBin + "/dimsolv-Q", w.programDir + "dimsolv-Q");
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("MakeCalc_0")));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << w.form->messageArea()->toPlainText().toStdString();
    EXPECT_FALSE(w.results().isEmpty());
}

TEST_F(Workflow, CalculationFromTheWindowGivesTheCoresOwnResultsWhileTheWindowAnswers)
{
    Workbench w;
    w.openSample();
    // While the core runs the window's event loop turns: a timer ticks under the notice. (At
    // every turn of the loop: a sample's run takes a few milliseconds, less than a timer of its
    // own interval would wait.)
    int ticksUnderNotice = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (w.calc().progress() && w.calc().progress()->isVisible()) ++ticksUnderNotice;
    });
    tick.start();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    tick.stop();
    ASSERT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << w.form->messageArea()->toPlainText().toStdString();
    EXPECT_GT(ticksUnderNotice, 0);

    // The core run by hand on the input the window wrote gives the same report, and the results
    // page shows that report whole.
    ScratchDir again("again");
    for (const char* f : {"TIRVELO.OPT", "TIRVELO.TKR", "TIRVELO.TTR"}) fs::copy_file(w.work() + f, again.path() / f);
    QProcess core;
    core.start(QString::fromStdString(kBin + "/dimsolv-Q"),
               {QString::fromStdString(again.dir()), QStringLiteral("TIRVELO.REZ"), QString()});
    ASSERT_TRUE(core.waitForFinished(60000));
    ASSERT_EQ(core.exitCode(), 0);
    // The two runs may fall in two minutes: the report's line of the run's date and time is left
    // out of the comparison (the golden outputs leave it out too).
    const auto withoutRunTime = [](std::string rez) {
        const std::string mark = "\x84\xA0\xE2\xA0 \xE0\xA0\xE1\xE7\xA5\xE2\xA0:";  // "Дата расчета:" in cp866
        if (const auto at = rez.find(mark); at != std::string::npos) rez.erase(at, rez.find('\n', at) - at);
        return rez;
    };
    EXPECT_EQ(withoutRunTime(readFileBytes(again.dir() + "TIRVELO.REZ")),
              withoutRunTime(readFileBytes(w.work() + "TIRVELO.REZ")));
    TResultsView byHand;
    TRezultsLoad load;
    load.fileName = again.dir() + "TIRVELO.REZ";
    load.canvasDecValue = StrToIntDefTVL(w.ctl().optionsPort().option("CANVASDECVALUE"), 1);
    load.grChemeDecValue = StrToIntDefTVL(w.ctl().optionsPort().option("GRCHEMEDECVALUE"), 1);
    load.versionText = w.ctl().calc().versionText;
    ASSERT_EQ(LoadCalcRezults(byHand, load), 0);
    QTextDocument doc;
    FillResultsDocument(byHand, doc);
    const QRegularExpression runTime(QStringLiteral("Дата расчета:[^\n]*"));
    EXPECT_EQ(QString(w.results()).remove(runTime), doc.toPlainText().remove(runTime));
}

// --- the window as a whole -----------------------------------------------------------------------
// The plato page stays in front when there is no board model: its load says why, its lists are
// empty.
TEST_F(Workflow, BoardTabSaysTheBoardIsNotAvailable)
{
    Workbench w;
    w.openSample();
    w.form->pageControl()->setCurrentIndex(indPageTTR);
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPagePlato);
    EXPECT_TRUE(w.window.saw("Выходные файлы описания контура"));
}

TEST_F(Workflow, AboutBoxShowsTheCoreInformationInAFixedFont)
{
    Workbench w;
    w.openSample();
    answerNextDialog<Tfrm_abouttirvelo>([](Tfrm_abouttirvelo* a) {
        EXPECT_TRUE(QFontInfo(a->MVersion()->font()).fixedPitch());
        EXPECT_FALSE(a->MVersion()->toPlainText().trimmed().isEmpty());
        EXPECT_EQ(a->PCAboutTIRVELO()->tabText(a->PCAboutTIRVELO()->count() - 1), QStringLiteral("Отладка-Debug"));
        a->accept();
    });
    w.form->actAbout()->trigger();
    EXPECT_FALSE(w.form->messageArea()->toPlainText().trimmed().isEmpty()) << "the /INFO output in the message area";
}

/// The names in a folder (a missing folder: none).
std::set<std::string> folderEntries(const fs::path& dir)
{
    std::set<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        out.insert(it->path().filename().string());
    return out;
}

TEST_F(Workflow, AboutBoxWritesNothingBesideTheProjectAndItsFrameLinesUp)
{
    Workbench w;
    const fs::path project = w.openSample();
    const fs::path projectDir = project.parent_path();
    const std::set<std::string> before = folderEntries(projectDir);
    // The temporary folder of this test alone.
    const fs::path temp = w.dir.path() / "temp";
    fs::create_directories(temp);
    ScopedEnv env;
    env.set("TEMP", temp.string());
    QStringList frame;
    QString family;
    bool familyInstalled = false;
    QList<int> widths;
    answerNextDialog<Tfrm_abouttirvelo>([&](Tfrm_abouttirvelo* a) {
        family = a->MVersion()->font().family();
        familyInstalled = QFontDatabase::families().contains(family);
        const QFontMetrics m(a->MVersion()->font());
        for (const QString& line : a->MVersion()->toPlainText().split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QChar(0x2502))) {  // "│": a line of the frame
                frame << line;
                widths << m.horizontalAdvance(line.trimmed());
            }
        a->accept();
    });
    w.form->actAbout()->trigger();
    EXPECT_EQ(folderEntries(projectDir), before) << "the about box writes nothing beside the project";
    EXPECT_FALSE(fs::exists(projectDir / "TVLs.tmp"));
    EXPECT_TRUE(folderEntries(temp).empty()) << "its scratch folder goes with it";
    EXPECT_TRUE(familyInstalled) << "the font asked for is one the system has: " << family.toStdString();
    ASSERT_GE(frame.size(), 5) << "the core's information frame";
    for (int i = 1; i < widths.size(); ++i)
        EXPECT_EQ(widths[i], widths[0]) << "ragged frame line: " << frame[i].toStdString();
}

struct MakerCase {
    const char* name;
    const char* setting;  ///< the user's setting; null: none (the shipped address)
    const char* address;
};

void PrintTo(const MakerCase& c, std::ostream* os) { *os << c.name; }

class AboutBoxMaker : public ::testing::TestWithParam<MakerCase> {};

TEST_P(AboutBoxMaker, LogoAndButtonOpenTheMakersSite)
{
    const MakerCase& c = GetParam();
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "wf", {}, TestUserSettings::inFolder);
    if (c.setting) {
        ASSERT_EQ(w.user->env.SetTIRELORegistryValueUTF8(kMakerWebAddressKey, QString::fromUtf8(c.setting)), c.setting);
    }
    QList<QUrl> opened;
    bool logos = false, buttonEnabled = false;
    answerNextDialog<Tfrm_abouttirvelo>([&](Tfrm_abouttirvelo* a) {
        a->setOpenUrl([&opened](const QUrl& u) {
            opened << u;
            return true;
        });
        logos = !a->ITVLNVXLOGO()->pixmap().isNull() && !a->imgVelkord_Pero()->pixmap().isNull();
        buttonEnabled = a->makerButton()->isEnabled();
        QTest::mouseClick(a->imgVelkord_Pero(), Qt::LeftButton);
        a->makerButton()->click();
        a->accept();
    });
    w.form->actAbout()->trigger();
    EXPECT_TRUE(logos) << "the product's and the maker's logos are shown";
    EXPECT_TRUE(buttonEnabled);
    ASSERT_EQ(opened.size(), 2) << "the logo and the button each open the site";
    for (const QUrl& u : opened) EXPECT_EQ(u, QUrl(QString::fromUtf8(c.address)));
}

INSTANTIATE_TEST_SUITE_P(Workflow, AboutBoxMaker,
                         ::testing::Values(MakerCase{"FromTheUsersSetting", "https://maker.test/tirvelo",
                                                     "https://maker.test/tirvelo"},
                                           MakerCase{"ShippedWhenNotSet", nullptr, "https://velkord.example/"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AboutBoxMakerAddress, TheSettingsTemplateShipsTheDefault)
{
    std::ifstream f(TVL_SOURCE_DIR "/data/EXT/TIRVELO_REG.INI", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find((kMakerWebAddressKey + QLatin1Char('=') + kMakerWebAddressDefault).toStdString()),
              std::string::npos);
}

/// True when the picture holds something besides transparent pixels.
bool drawn(const QPixmap& pm)
{
    const QImage img = pm.toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) return true;
    return false;
}

/// Every command of the tool bars shows an icon drawn at each size the icon-size setting offers.
void expectIconsOnEveryToolBar(QWidget* window, int atLeast)
{
    int checked = 0;
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible() || qobject_cast<QWidgetAction*>(a)) continue;
            ++checked;
            ASSERT_FALSE(a->icon().isNull()) << "no icon: " << a->text().toStdString();
            for (int size : reports::_RES_) {
                if (size == 0) continue;  // "Auto" is one of the sizes below
                const QPixmap pm = a->icon().pixmap(size, size);
                EXPECT_EQ(pm.size(), QSize(size, size)) << a->text().toStdString();
                EXPECT_TRUE(drawn(pm)) << a->text().toStdString() << " at " << size;
            }
        }
    EXPECT_GE(checked, atLeast);
}

TEST_F(Workflow, EveryCommandOfTheToolBarsAndTheBoardHasAnIcon)
{
    Workbench w;
    expectIconsOnEveryToolBar(w.form.get(), 27);
    // The icons' licence is installed with them.
    EXPECT_TRUE(fs::exists(TVL_BIN_DIR "/EXT/ICONS/COPYING.adwaita-icon-theme"));

    // The board window of a run with sketches.
    w.openSample("shaft_sketch_1251.TVLq");
    ASSERT_NO_FATAL_FAILURE(tvl::test::switchOnSketches(*editModule(*w.form)->pages, QStringLiteral("100,1,2,3,4,5")));
    w.form->commands().updateEnabled();
    ASSERT_TRUE(w.trigger("MakeCalc_2"));
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    QWidget* board = boardWindowOf(*w.form);
    ASSERT_NE(board, nullptr);
    expectIconsOnEveryToolBar(board, 20);
    board->hide();
}

TEST_F(Workflow, EveryCommandIsReachableFromAMenuOrAToolBar)
{
    Workbench w;
    for (const QString& name : w.form->commands().names()) {
        QAction* a = w.form->commands().action(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        bool placed = false;
        for (QObject* o : a->associatedObjects())
            if (qobject_cast<QMenu*>(o) || qobject_cast<QToolBar*>(o)) placed = true;
        EXPECT_TRUE(placed) << name.toStdString() << " is in no menu and no tool bar";
    }
    for (const char* n :
         {"MakeCalc_0",        "MakeCalc_1",      "MakeCalc_2",        "MakeCalc_3",         "MakeCalc_4",
          "MakeCalc_5",        "MakeCalc_6",      "MakeCalc_DimChain", "ShowLastError",      "OpenRezAsRTF",
          "PrintPagecfg",      "Printercfg",      "PrintREZ",          "act_CompareRezults", "sbTableVariiants",
          "act_Notes_RTF_IMG", "LoadGraphViz",    "M_Graph_DETAIL",    "M_Graph_ZAG",        "Grid_GraphViz",
          "ShowPresentation",  "ShowAboutTIRVELO"})
        EXPECT_NE(w.form->commands().action(QString::fromLatin1(n)), nullptr) << n;
}

TEST_F(Workflow, SketchCommandsSayWhyTheyAreNotAvailable)
{
    Workbench w;
    w.openSample();  // its contour is a list of surfaces only
    QAction* a = w.form->commands().action(QStringLiteral("MakeCalc_1"));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(a->toolTip().startsWith(QStringLiteral("НЕ ДОСТУПНО!"))) << a->toolTip().toStdString();
    EXPECT_TRUE(a->toolTip().endsWith(QStringLiteral("Генерация эскиза ДЕТАЛИ")));
    // The user ticks the contour on the option page (the page's boxes reach the core's options).
    TOptionPages* pages = editModule(*w.form)->pages;
    if (pages->control<QCheckBox>("CBContourAsList")->isChecked())
        pages->control<QCheckBox>("CBContourAsList")->click();
    if (!pages->control<QCheckBox>("CBContour_Make")->isChecked()) pages->control<QCheckBox>("CBContour_Make")->click();
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(a->toolTip(), QStringLiteral("Генерация эскиза ДЕТАЛИ"));
    // The part sketch runs from the window: the core writes the part's contour file.
    ASSERT_TRUE(w.trigger("MakeCalc_1"));
    EXPECT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_MAKE_DETAIL_CONTOUR);
    EXPECT_TRUE(fs::exists(w.ctl().workFiles().workDir() + "TIRVELO.CTR"));
}

TEST_F(Workflow, TypicalCasesOpenFromTheExamplesOfTheProjectsFolder)
{
    Workbench w;
    w.ctl().folders().setProjectsDir(w.dir.dir() + "projects");
    fs::create_directories(w.dir.dir() + "projects/Примеры");
    std::ofstream(w.dir.dir() + "projects/Примеры/case.TVLx") << "[OPTIONS]\r\n";
    QString asked;
    w.form->fileDialogs().setOpenDialog([&](const QString& dir, bool) {
        asked = dir;
        return QString();
    });
    ASSERT_TRUE(w.trigger("LoadTypicalCases"));
    EXPECT_EQ(asked, QString::fromStdString(w.dir.dir() + "projects/") + QStringLiteral("Примеры"));
}

TEST_F(Workflow, SampleMenuOpensACopyOfAShippedSample)
{
    Workbench w;
    QAction* a = w.form->commands().action(QStringLiteral("LoadEtalon_stepped_shaft"));
    ASSERT_NE(a, nullptr) << "the shipped samples are listed";
    const std::string shipped = kBin + "/EXT/SAMPLES/stepped_shaft.TVLq";
    const std::string before = readFileBytes(shipped);
    a->trigger();
    const std::string opened = w.ctl().names().file();
    EXPECT_EQ(fs::path(opened).parent_path(), fs::path(w.project("")).parent_path());
    EXPECT_NE(opened, shipped);
    EXPECT_TRUE(fs::exists(opened));
    EXPECT_EQ(readFileBytes(shipped), before);
}

TEST_F(Workflow, NewProjectLivesInTheNewProjectsFolderAndItsSaveAsksTheName)
{
    Workbench w;
    const std::string start = w.ctl().names().file();
    EXPECT_EQ(fs::path(start).parent_path(), fs::path(w.project("x")).parent_path());
    EXPECT_FALSE(fs::exists(start)) << "a start project lives in memory only";
    const std::string name = w.project("named.TVLq");
    int asked = 0;
    w.form->fileDialogs().setSaveDialog([&](const QString&, const QString&) {
        ++asked;
        return QString::fromStdString(name);
    });
    w.form->actSave()->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(w.ctl().names().file(), name);
    EXPECT_FALSE(fs::exists(start));
}

TEST_F(Workflow, IconSizeReachesEveryOpenWindow)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_TRUE(w.trigger("act_CompareRezults"));
    w.docs().iconSizes().Set_EXTRNAL_IconsSize_to_TIRVELO_System(32, w.docs().ui());
    w.docs().applyIconSize();
    for (QToolBar* bar : w.form->findChildren<QToolBar*>()) EXPECT_EQ(bar->iconSize(), QSize(32, 32));
    const auto bars = w.docs().compareWindow()->findChildren<QToolBar*>();
    for (QToolBar* bar : bars) EXPECT_EQ(bar->iconSize(), QSize(32, 32));
}

TEST_F(Workflow, IconSizeReachesWindowsMadeLater)
{
    Workbench w;
    w.openSample();
    // The user picks 40 in the icon-size form and applies it to the whole system.
    answerNextDialog<reports::Tfrm_ImageListManage>([](reports::Tfrm_ImageListManage* f) {
        f->sizesGroup()->button(4)->click();
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Установить размер для всей системы")) b->click();
    });
    w.docs().iconSizeExecute();
    ASSERT_EQ(w.docs().iconSizes().Get_TIRVELO_System_IconsSize(), 40);
    // Windows made after the change: the notes, the results comparison, any other dialog.
    ASSERT_TRUE(w.trigger("act_Notes_RTF_IMG"));
    ASSERT_NE(w.docs().notesWindow(), nullptr);
    const auto notesBars = w.docs().notesWindow()->findChildren<QToolBar*>();
    ASSERT_FALSE(notesBars.isEmpty());
    for (QToolBar* bar : notesBars) EXPECT_EQ(bar->iconSize(), QSize(40, 40));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_TRUE(w.trigger("act_CompareRezults"));
    const auto compareBars = w.docs().compareWindow()->findChildren<QToolBar*>();
    ASSERT_FALSE(compareBars.isEmpty());
    for (QToolBar* bar : compareBars) EXPECT_EQ(bar->iconSize(), QSize(40, 40));
    QDialog other(w.form.get());
    QToolBar otherBar(&other);
    QPushButton otherButton(QStringLiteral("x"), &other);
    EXPECT_EQ(otherBar.iconSize(), QSize(40, 40));
    EXPECT_EQ(otherButton.iconSize(), QSize(40, 40));
}

TEST_F(Workflow, ProgramStartLeavesNoUnusedTemplateCopy)
{
    ScratchDir d("start");
    const std::string home = d.dir() + "home", fresh = d.dir() + "new";
    fs::create_directories(fresh);
    ScopedEnv env;
    env.set("HOME", home);
    env.set("XDG_CONFIG_HOME", home + "/.config");
    env.set("XDG_DATA_HOME", home + "/.local/share");
    env.set("TVLxUSETMPDIRFORNEW", fresh);
    qtApp();
    RecordingMessageWindow window;
    TProgramOptions o;
    o.messageWindow = &window;
    o.startPorts.showMessage = [](const QString&, const QString&) {};
    std::string project;
    std::vector<std::string> files;
    o.onShown = [&](TTVLMainForm& form) {
        project = form.controller().names().file();
        for (const auto& e : fs::directory_iterator(fresh)) files.push_back(e.path().filename().string());
        QTimer::singleShot(0, &form, [&form] { form.actExit()->trigger(); });
    };
    EXPECT_EQ(RunTirveloQ({}, QStringLiteral(TVL_BIN_DIR), o), 0);
    EXPECT_EQ(fs::path(project).parent_path(), fs::path(fresh)) << project;
    EXPECT_TRUE(files.empty()) << "left in the new-projects folder: " << (files.empty() ? "" : files.front());
}

TEST_F(Workflow, ResultsPageIsNeverBlank)
{
    Workbench w;
    w.form->pageControl()->setCurrentIndex(indPageREZ);
    EXPECT_FALSE(w.form->resultsView()->placeholderText().isEmpty());
    TResultsPage& p = w.calc().resultsPage();
    EXPECT_NE(p.leMemoSearch(), nullptr);
    QTest::keyClick(w.form->resultsView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(p.pnlMemoSearch()->isVisible());
}

}  // namespace
