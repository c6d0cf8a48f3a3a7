// mainwin/tests/workflow_results_test.cpp: what the engineer reads after a calculation, through the
// real main window and the real core: the dimension names of the run in the technology grid and
// the report's names that lead to their rows.
#include "mainwin/tests/workbench.h"
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_modelconfig_form.h"
#include "mainwin/tvl_optionpages.h"
#include "exchange/tvl_results_document.h"
#include "exchange/tvl_trans_ttp_dialog.h"
#include "reports/notes_img_rtf_form.h"
#include "model/tvl_grid_itemmodel.h"
#include "testsupport/tvl_office.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_dialogs.h"
#include "tools/fixtures/window_limit_project.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <quazip/quazip.h>

#include <array>
#include <filesystem>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

/// The window's workbench with what the result tests do as the user.
struct Bench : Workbench {
    Bench() : Workbench(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "wfres") {}
    /// Ticks the contour and the dimensions on the option page as the user does; the part's
    /// contour goes round from its axis.
    void tickSketches()
    {
        TOptionPages* pages = editModule(*form)->pages;
        ASSERT_NE(pages, nullptr);
        ASSERT_NO_FATAL_FAILURE(tvl::test::switchOnSketches(*pages, QStringLiteral("100,1,2,3,4,5")));
        form->commands().updateEnabled();
    }
    /// Alt+click in the middle of the first occurrence of a pattern of the report.
    void altClickOn(const QRegularExpression& pattern, const QString& word)
    {
        QTextEdit* view = form->resultsView();
        const QRegularExpressionMatch m = pattern.match(view->toPlainText());
        ASSERT_TRUE(m.hasMatch()) << pattern.pattern().toStdString();
        const int at = int(view->toPlainText().indexOf(word, m.capturedStart()));
        QTextCursor mid(view->document());
        mid.setPosition(at + 1);
        view->setTextCursor(mid);
        view->ensureCursorVisible();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::AltModifier, view->cursorRect(mid).center());
    }
};

class WorkflowResults : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fs::exists(kBin + "/dimsolv-Q")) << "dimsolv-Q is not built in " << kBin; }
};

// --- dimension names of a run in the technology grid -------------------------------------------------
struct NamedRun {
    const char* name;
    const char* command;
    const char* sample;
    bool sketches;  ///< the contour and the dimensions of the sketches are made
};

class DimensionNames : public WorkflowResults, public ::testing::WithParamInterface<NamedRun> {};

TEST_P(DimensionNames, FillTheTechnologyGridAndLeadFromTheReportToTheirRows)
{
    Bench w;
    w.openSample(GetParam().sample);
    if (GetParam().sketches) w.tickSketches();
    ASSERT_TRUE(w.trigger(GetParam().command));
    ASSERT_TRUE(fs::exists(w.ctl().workFiles().workDir() + "TIRVELO.DIM"))
        << w.form->messageArea()->toPlainText().toStdString();
    EXPECT_FALSE(w.window.saw("LoadDIMnamesIn0columnGTTR"));
    const TGridItemModel* g = w.form->gridModel(indTableTTR);
    QStringList names;
    for (int r = 1; r <= g->rowCount(); ++r) names << w.cell(indTableTTR, r, 0);
    EXPECT_TRUE(names.contains(QStringLiteral("L1"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("L2")));
    EXPECT_TRUE(names.contains(QStringLiteral("L3")));
    // The report names L1 from surface 1 to 5; Alt+click on it selects that technology row.
    w.form->pageControl()->setCurrentIndex(indPageREZ);
    w.altClickOn(QRegularExpression(QStringLiteral("1\\s+5 L1\\s+62\\.00")), QStringLiteral("L1"));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR);
    const QModelIndexList sel = w.form->gridView(indTableTTR)->selectionModel()->selectedRows();
    ASSERT_EQ(sel.size(), 1);
    const int row = sel.front().row() + 1;
    EXPECT_EQ(w.cell(indTableTTR, row, 0), QStringLiteral("L1"));
    EXPECT_EQ(w.cell(indTableTTR, row, iTTR_TH), QStringLiteral("1"));
    EXPECT_EQ(w.cell(indTableTTR, row, iTTR_TK), QStringLiteral("5"));
    // D1 lies in the block of the second direction: its row is the blank's diameter from the axis.
    w.form->pageControl()->setCurrentIndex(indPageREZ);
    w.altClickOn(QRegularExpression(QStringLiteral("100\\s+2 D1\\s+42\\.00")), QStringLiteral("D1"));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR);
    const QModelIndexList d1 = w.form->gridView(indTableTTR)->selectionModel()->selectedRows();
    ASSERT_EQ(d1.size(), 1);
    EXPECT_EQ(w.cell(indTableTTR, d1.front().row() + 1, 0), QStringLiteral("D1"));
    EXPECT_EQ(w.cell(indTableTTR, d1.front().row() + 1, iTTR_TH), QStringLiteral("100"));
    EXPECT_EQ(w.cell(indTableTTR, d1.front().row() + 1, iTTR_TK), QStringLiteral("2"));
}

TEST_F(WorkflowResults, TechnologyOfTheStagesComesWithItsNames)
{
    Bench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_3"));
    answerNextDialog<Ttvl_TransTTP_dialog>([](Ttvl_TransTTP_dialog* d) { d->bbYes->click(); });
    ASSERT_TRUE(w.trigger("MakeCalc_4"));
    ASSERT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
    const TGridItemModel* g = w.form->gridModel(indTableTTR);
    int named = 0;
    for (int r = 1; r <= g->rowCount(); ++r) {
        const QString tag = w.cell(indTableTTR, r, iTTR_TAG);
        if (tag.isEmpty() || w.cell(indTableTTR, r, 0).contains(QLatin1Char('*'))) continue;
        // "L1.3" is shown as "L3": the direction digit and its point are left out.
        EXPECT_EQ(w.cell(indTableTTR, r, 0), tag.left(1) + tag.mid(3)) << r;
        ++named;
    }
    EXPECT_GT(named, 2);
}

// At the end of a run the grids whose cells or marks changed are shown anew (their views reset);
// a grid the run left as its views last saw it is not reset under them. A table changed under
// its views between two runs is shown anew by the next run.
TEST_F(WorkflowResults, ARunShowsTheGridsItChangedAnewAndLeavesTheOthers)
{
    Bench w;
    w.openSample();
    std::array<int, kMainGridCount> resets{};
    for (int i = 0; i < kMainGridCount; ++i)
        QObject::connect(w.form->gridModel(i), &QAbstractItemModel::modelReset, [&resets, i] { ++resets[i]; });
    ASSERT_TRUE(w.trigger("MakeCalc_0")) << w.window.all();
    ASSERT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
    // The run named the technology rows: the grid was reset and shows the names.
    EXPECT_GT(resets[indTableTTR], 0);
    QAbstractItemModel* ttr = w.form->gridView(indTableTTR)->model();
    int named = 0;
    for (int r = 0; r < ttr->rowCount(); ++r)
        if (!ttr->index(r, 0).data().toString().trimmed().isEmpty()) ++named;
    EXPECT_GT(named, 2);

    // The same run again changes nothing the views have not seen.
    resets = {};
    ASSERT_TRUE(w.trigger("MakeCalc_0")) << w.window.all();
    EXPECT_EQ(resets[indTableSURF], 0);
    EXPECT_EQ(resets[indTableTTR], 0);
    EXPECT_EQ(resets[indTablePLN], 0);

    // A cell of the stage plan changed under its views (no notice to them): the next run shows it.
    TStringGridModel& pln = w.ctl().gridCells(indTablePLN);
    ASSERT_GT(pln.rowCount(), 1);
    const std::string mark = "ПРОВЕРКА";
    pln.setCell(pln.colCount() - 1, 1, mark);
    resets = {};
    ASSERT_TRUE(w.trigger("MakeCalc_0")) << w.window.all();
    EXPECT_EQ(resets[indTableSURF], 0);
    EXPECT_EQ(resets[indTablePLN], 1);
    QAbstractItemModel* plan = w.form->gridView(indTablePLN)->model();
    EXPECT_EQ(plan->index(0, pln.colCount() - 1).data().toString().toStdString(), mark);
}

TEST_F(WorkflowResults, ReportScrollsByHalfTheWheelAndTheMessageAreaHasNoCaret)
{
    Bench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    QTextEdit* view = w.form->resultsView();
    view->resize(600, 200);
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200) << "the report is longer than the view";
    bar->setValue(0);
    const QPoint at = view->viewport()->rect().center();
    QWheelEvent down(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &down);
    EXPECT_EQ(bar->value(), 120);
    EXPECT_EQ(w.form->messageArea()->cursorWidth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, DimensionNames,
                         ::testing::Values(NamedRun{"calculation", "MakeCalc_0", "shaft_1251.TVLq", false},
                                           // The blank holds both diameters, so every operation
                                           // has its sketch.
                                           NamedRun{"sketches", "MakeCalc_2", "shaft_sketch_1251.TVLq", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the sketch document and the 3-D model of a sketch run -----------------------------------------
struct SketchRun {
    const char* name;
    const char* command;
    int mode;
    int pictures;  ///< sketches in the document
};

class SketchDocument : public WorkflowResults, public ::testing::WithParamInterface<SketchRun> {};

TEST_P(SketchDocument, SketchRunGivesTheDocumentWithItsSketchesAndThePartModel)
{
    Bench w;
    w.openSample("shaft_sketch_1251.TVLq");
    w.tickSketches();
    ASSERT_TRUE(w.trigger(GetParam().command));
    ASSERT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, GetParam().mode);
    // The results document: the board of the run pictures the part and each operation.
    TCalcDocuments& docs = *calcDocumentsOf(*w.form);
    docs.ui().opener = [](const QString&) {};
    ASSERT_TRUE(w.trigger("OpenRezAsRTF"));
    ASSERT_NE(docs.resultsViewer(), nullptr) << w.form->messageArea()->toPlainText().toStdString();
    const QString docx = docs.resultsViewer()->windowTitle();
    ASSERT_TRUE(fs::exists(docx.toStdString())) << docx.toStdString();
    EXPECT_TRUE(docs.resultsViewer()->isVisible());
    QuaZip zip(docx);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    int pictures = 0;
    for (const QString& n : zip.getFileNameList())
        if (n.startsWith(QStringLiteral("word/media/"))) ++pictures;
    EXPECT_EQ(pictures, GetParam().pictures);
    zip.close();
    // LibreOffice reads the document.
    ScratchDir out("wfres_docx");
    const OfficeConversion office = convertWithLibreOffice(
        docx, QStringLiteral("txt"), QString::fromStdString(out.path().string()), QStringLiteral("Text"));
    ASSERT_TRUE(office.ok()) << office;
    const std::string text = readFileBytes(office.file.toStdString());
    // The report's own lines are in the document.
    QString firstLine;
    for (const QString& l : w.form->resultsView()->toPlainText().split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) {
            firstLine = l.trimmed();
            break;
        }
    ASSERT_FALSE(firstLine.isEmpty());
    EXPECT_NE(text.find(firstLine.toStdString()), std::string::npos) << firstLine.toStdString();

    // The 3-D model of the part from the results page's button; OpenSCAD reads it.
    TCadModule* cad = cadModule(*w.form);
    ASSERT_NE(cad, nullptr);
    cad->area.cadSelect.OpenSCADlnk_exeName = "/bin/true";
    QPushButton* model = calcWindowOf(*w.form)->resultsPage().btnOpenSCAD();
    ASSERT_FALSE(model->isHidden());
    model->click();
    const std::string scad = w.ctl().workFiles().workDir() + "3D-rotate-model_DET.scad";
    ASSERT_TRUE(fs::exists(scad)) << w.form->messageArea()->toPlainText().toStdString();
    QProcess openscad;
    openscad.start(QStringLiteral("openscad"),
                   {QStringLiteral("-o"), QString::fromStdString(out.file("part.csg")), QString::fromStdString(scad)});
    ASSERT_TRUE(openscad.waitForFinished(120000));
    EXPECT_EQ(openscad.exitCode(), 0) << openscad.readAllStandardError().toStdString();
    EXPECT_NE(readFileBytes(out.file("part.csg")).find("rotate_extrude"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Runs, SketchDocument,
                         ::testing::Values(SketchRun{"partSketch", "MakeCalc_1", NVX_MAKE_DETAIL_CONTOUR, 1},
                                           // the part and the operations 0, 10 and 20
                                           SketchRun{"sketches", "MakeCalc_2", NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR,
                                                     4}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The pictures of a DOCX document.
int documentPictures(const QString& docx)
{
    QuaZip zip(docx);
    if (!zip.open(QuaZip::mdUnzip)) return -1;
    int pictures = 0;
    for (const QString& n : zip.getFileNameList())
        if (n.startsWith(QStringLiteral("word/media/"))) ++pictures;
    return pictures;
}

TEST_F(WorkflowResults, ClassicCalculationDocumentHoldsTheSketchesOfTheBoard)
{
    Bench w;
    w.openSample("shaft_sketch_1251.TVLq");
    w.tickSketches();
    // The surfaces' table coordinates allowed (LOCK_XY off): a classic calculation has a board.
    ASSERT_TRUE(w.lockTableCoordinates(false));
    ASSERT_NE(w.optionBox("cbNotShowKTMafterCLASSIC"), nullptr);
    EXPECT_FALSE(w.optionBox("cbNotShowKTMafterCLASSIC")->isChecked())
        << "the board is built after a classic calculation";

    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_EQ(w.ctl().calc().Last_TVL_CALC_MODE, NVX_TIRVELO_CLASSIC);
    TCalcDocuments& docs = *calcDocumentsOf(*w.form);
    docs.ui().opener = [](const QString&) {};
    ASSERT_TRUE(w.trigger("OpenRezAsRTF"));
    ASSERT_NE(docs.resultsViewer(), nullptr) << w.form->messageArea()->toPlainText().toStdString();
    const QString withSketches = docs.resultsViewer()->windowTitle();
    ASSERT_TRUE(fs::exists(withSketches.toStdString())) << withSketches.toStdString();
    // The part and the operations 0, 10 and 20, as the sketch run pictures them.
    EXPECT_EQ(documentPictures(withSketches), 4);
    docs.resultsViewer()->close();
    QCoreApplication::processEvents();

    // With the box ticked the classic document is the report alone.
    ASSERT_TRUE(w.tickOption("cbNotShowKTMafterCLASSIC", true));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_TRUE(w.trigger("OpenRezAsRTF"));
    ASSERT_NE(docs.resultsViewer(), nullptr);
    EXPECT_EQ(documentPictures(docs.resultsViewer()->windowTitle()), 0);
}

// --- a long report on the results page ---------------------------------------------------------------
/// The project at the window's limits (its report: thousands of lines), calculated from the window.
struct LongReport : Bench {
    LongReport()
    {
        const std::string f = project("WINLIMIT.TVLq");
        std::ofstream(f, std::ios::binary) << tvl_fixtures::windowLimitProjectText();
        form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
        form->actOpen()->trigger();
    }
    TResultsPage& page() { return calc().resultsPage(); }
    /// The calculation again, through the command table (the menu takes a second click this soon
    /// for a double click).
    bool calculate() { return form->commands().trigger(QStringLiteral("MakeCalc_0")); }
    /// The events are handled until the page holds its report whole (30 s at most).
    bool filled()
    {
        QElapsedTimer clock;
        clock.start();
        while (page().isFilling() && clock.elapsed() < 30000) QApplication::processEvents();
        return !page().isFilling();
    }
    /// The report of the last run as the page shows it when it is filled, made from its file.
    std::unique_ptr<QTextDocument> reportFromFile()
    {
        TResultsView fromFile;
        TRezultsLoad load;
        load.fileName = work() + "TIRVELO.REZ";
        load.canvasDecValue = StrToIntDefTVL(ctl().optionsPort().option("CANVASDECVALUE"), 1);
        load.grChemeDecValue = StrToIntDefTVL(ctl().optionsPort().option("GRCHEMEDECVALUE"), 1);
        load.versionText = ctl().calc().versionText;
        EXPECT_EQ(LoadCalcRezults(fromFile, load), 0);
        auto doc = std::make_unique<QTextDocument>();
        FillResultsDocument(fromFile, *doc);
        doc->setDefaultFont(resultsReportFont());
        return doc;
    }
    /// The run's report is on the page whole, in its colours and sizes, the notice is gone and the
    /// comparison holds the page's lines.
    void expectWholeReport()
    {
        ASSERT_TRUE(filled()) << "the page was not filled in";
        const std::unique_ptr<QTextDocument> file = reportFromFile();
        QTextDocument* shown = form->resultsView()->document();
        EXPECT_GT(shown->blockCount(), 2000);
        EXPECT_EQ(shown->toPlainText(), file->toPlainText());
        EXPECT_EQ(shown->toHtml(), file->toHtml());
        EXPECT_FALSE(page().fillNotice()->isVisible());
        EXPECT_EQ(docs().compareModel()._RMRezults.lines, shown->toPlainText().split(QLatin1Char('\n')));
        // The pages, held from painting while the run switched them, paint again.
        EXPECT_TRUE(form->pageControl()->updatesEnabled());
        EXPECT_EQ(form->pageControl()->currentIndex(), indPageREZ);
    }
};

// A long report comes onto the page in slices between the window's events: meanwhile the page says
// it is still filling, the comparison has the whole report already, and at the end the page shows
// the report file's text in its colours and sizes.
TEST_F(WorkflowResults, LongReportIsFilledInBetweenEventsAndEndsAsTheReportFile)
{
    LongReport w;
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << w.form->messageArea()->toPlainText().toStdString();
    ASSERT_TRUE(w.page().isFilling());
    const int lines = w.form->resultsView()->document()->blockCount();
    EXPECT_GT(lines, 0);
    EXPECT_LT(lines, 1000);
    EXPECT_TRUE(w.page().fillNotice()->isVisible());
    EXPECT_TRUE(w.page().fillNotice()->text().startsWith(QStringLiteral("Страница результатов заполняется: ")))
        << w.page().fillNotice()->text().toStdString();
    EXPECT_GT(w.docs().compareModel()._RMRezults.lines.size(), 2000);
    EXPECT_EQ(w.docs().compareModel()._RMRezults.lines, w.reportFromFile()->toPlainText().split(QLatin1Char('\n')));
    ASSERT_NO_FATAL_FAILURE(w.expectWholeReport());
    // A reader of the whole page meanwhile (the search) finishes the fill first.
    ASSERT_TRUE(w.calculate());
    ASSERT_TRUE(w.page().isFilling());
    w.page().leMemoSearch()->setText(QStringLiteral("Конец расчета"));
    w.page().search(true);
    EXPECT_FALSE(w.page().isFilling());
    EXPECT_FALSE(w.page().fillNotice()->isVisible());
    ASSERT_NO_FATAL_FAILURE(w.expectWholeReport());
}

// While another page is in front the report waits (the view would lay out anew all it holds when
// shown); the page in front again, it is filled to its end.
TEST_F(WorkflowResults, LongReportWaitsWhileAnotherPageIsInFront)
{
    LongReport w;
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_TRUE(w.page().isFilling());
    w.form->pageControl()->setCurrentIndex(indPageTTR);
    QApplication::processEvents();
    const int lines = w.form->resultsView()->document()->blockCount();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QApplication::processEvents();
    EXPECT_TRUE(w.page().isFilling());
    EXPECT_EQ(w.form->resultsView()->document()->blockCount(), lines);
    w.form->pageControl()->setCurrentIndex(indPageREZ);
    ASSERT_NO_FATAL_FAILURE(w.expectWholeReport());
}

// A second run while the page still fills: the rest of the first report is dropped, the second
// comes whole, and each run's comparison took its own whole report.
TEST_F(WorkflowResults, SecondRunWhileThePageFillsLosesNothing)
{
    LongReport w;
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(w.calculate()) << run;
        ASSERT_TRUE(w.page().isFilling()) << run;
        EXPECT_EQ(w.docs().compareModel()._RMRezults.lines, w.reportFromFile()->toPlainText().split(QLatin1Char('\n')));
    }
    ASSERT_NO_FATAL_FAILURE(w.expectWholeReport());
    // The page written by another hand (the text of a project opened) takes no more of the report.
    ASSERT_TRUE(w.calculate());
    ASSERT_TRUE(w.page().isFilling());
    w.form->resultsView()->setPlainText(QStringLiteral("другой текст"));
    EXPECT_FALSE(w.page().isFilling());
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(w.results(), QStringLiteral("другой текст"));
    EXPECT_FALSE(w.page().fillNotice()->isVisible());
}

// The window closed, and then destroyed, while its page still fills: nothing breaks and the
// project stays as it was saved.
TEST_F(WorkflowResults, ClosingTheWindowWhileThePageFillsLosesNothing)
{
    LongReport w;
    const std::string project = w.project("WINLIMIT.TVLq");
    const std::string bytes = readFileBytes(project);
    ASSERT_GT(bytes.size(), 10000u);
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_TRUE(w.page().isFilling());
    w.form->close();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_FALSE(w.form->isVisible());
    w.form.reset();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(readFileBytes(project), bytes);
}

// --- project notes ----------------------------------------------------------------------------------
TEST_F(WorkflowResults, NotesEditedInTheNotesWindowAreSavedWithTheProject)
{
    Bench w;
    w.openSample();
    const std::string f = (w.dir.path() / "p" / "shaft_1251.TVLq").string();
    ASSERT_TRUE(w.trigger("act_Notes_RTF_IMG"));
    TCalcDocuments& docs = *calcDocumentsOf(*w.form);
    reports::Tfrm_Notes_IMG_RTF* notes = docs.notesWindow();
    ASSERT_NE(notes, nullptr);
    EXPECT_FALSE(notes->rmNotes()->toPlainText().contains(QStringLiteral("#13")));
    notes->rmNotes()->setPlainText(QStringLiteral("Базы: 1 и 100\nконтроль после ТО"));
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);
    notes->action(QStringLiteral("actCopyFromClip"))->trigger();
    // Saved without the window's own save button: the project save takes both.
    w.form->actSave()->trigger();
    {
        Bench again;
        again.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
        again.form->actOpen()->trigger();
        TCalcDocuments& d = *calcDocumentsOf(*again.form);
        EXPECT_FALSE(d.notes().picture().isNull());
        ASSERT_TRUE(again.trigger("act_Notes_RTF_IMG"));
        EXPECT_EQ(d.notesWindow()->rmNotes()->toPlainText(), QStringLiteral("Базы: 1 и 100\nконтроль после ТО"));
    }
    // A cleared picture is saved as none (the second save comes after the commands' pause).
    std::uint32_t now = 0;
    editModule(*w.form)->clock = [&now] { return now += 5000; };
    notes->action(QStringLiteral("actClearIMG"))->trigger();
    w.form->actSave()->trigger();
    Bench third;
    third.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
    third.form->actOpen()->trigger();
    EXPECT_TRUE(calcDocumentsOf(*third.form)->notes().picture().isNull());
}

}  // namespace
