// board/tests/ktm_form_test.cpp: the board window driven through its widgets offscreen, on the
// board the program builds from the core's files for a sample part with operations.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <iostream>
#include <regex>

#include "board/tests/ktm_window_fixture.h"
#include "board/tests/ktm_grids.h"
#include "board/tests/ktm_results_document.h"
#include "testsupport/tvl_qt_app.h"
#include "board/tvl_dimedit.h"
#include "board/tvl_ktm_config.h"
#include "board/tvl_ktm_form.h"
#include "board/tvl_ktmplato_window.h"
#include "board/tvl_nvxplato_view.h"
#include "board/tvl_surfedit.h"
#include "exchange/tvl_planet.h"
#include "model/tvl_data.h"
#include "model/tvl_oper.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_rezultspagesetting.h"
#include "services/tvl_commands.h"
#include "testsupport/tvl_office.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_dialogs.h"

namespace {

using namespace tvl;
using tvl::testing::answerNextDialog;

// Declared as the fixture's first member so that its constructor runs before those of the members
// below it: C++ initialises members in declaration order, and Qt widgets need the application
// object to exist already.
struct AppFirst {
    AppFirst() { tvl::testing::qtApp(); }
};

/// A recording results viewer port.
struct NoUi : reports::ReportsUiPort {
    std::vector<QString> opened;
    void message(const QString&) override {}
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    int confirmation(const QString&, const QString&) override { return 6; }
    // The path comes back unchanged, so the document is written exactly where the test asked for
    // it.
    std::string checkFileIsWriteAble(const std::string& f, const QString&) override { return f; }
    bool isFileReadyToRewrite(const std::string&) override { return true; }
    void openDocument(const QString& f) override { opened.push_back(f); }
    void fileRewriteError(const std::string&) override {}
};

// Each test gets its own window, message log, grids and project settings, while the sample part is
// handed out by reference. Member order matters here: the application comes first, the things the
// window is opened with come next, and the window itself comes last.
struct BoardWindow : ::testing::Test {
    AppFirst app;
    static ktmtest::SampleModel& sample() { return ktmtest::sketchSample(); }
    TKtmRecordingMessages messages;
    ktmtest::Grids grids;
    reports::TRezultsPageSetting layout;
    NoUi ui;
    // Built from the two members above it, so layout and ui have to stay declared before it.
    TKtmResultsDocument document{layout, ui};
    // Filled by the openDocument link set in SetUp, which stores the path and starts no program.
    // The results document test reads the path from here.
    std::vector<std::string> openedDocs;
    ktmtest::Program program;
    // Declared last and therefore destroyed first, while the messages, grids and program it was
    // opened with still exist.
    std::unique_ptr<Ttvl_KTMplatoForm> w;

    // The asserts are fatal: if the sample did not load or the board cannot be built, googletest
    // skips the test body, so the tests use w and its board without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(sample().coreFinished);
        ASSERT_GT(sample().loaded, 0);
        // The links have to be filled before openSketchWindow takes them. The lambdas that capture
        // this stay valid because the fixture outlives w.
        TKtmWindowLinks links;
        links.resultsRtf = [] { return std::string("{\\rtf1\\ansi Results of the calculation\\par}"); };
        links.makeResultsDocument = [this](bool view, const std::string& rtf, const std::string& f,
                                           const std::vector<std::string>& pics) {
            return document.make(view, rtf, f, pics);
        };
        links.openDocument = [this](const std::string& f) { openedDocs.push_back(f); };
        links.officeKind = [] { return 0; };
        links.iconFolder = QStringLiteral(TVL_BIN_DIR "/EXT/ICONS/");
        w = ktmtest::openSketchWindow(messages, grids, links, program);
        ASSERT_TRUE(w->BuildBoard(sample().model.SurfAndCTRdef, sample().model.arrDimensionSet,
                                  TKTM_EDIT_MODE::ktm_Opers_ReadWrite));
        w->TvlKTM()->ShowKTMplatoForm(-1, false);
        // Delivers the pending show, layout and paint events, so that the field positions and
        // pictures the tests use belong to a window already laid out.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // TearDown runs even when an assert ended SetUp early, and then w may still be null.
        if (w) w->hide();
    }
    // Chooses a sketch by clicking its entry in the operation list, so the window's own handlers
    // run as they do for a user. The events are processed before returning because callers go on
    // to read field positions and grab pictures. The index has to be a real one.
    void select(int i)
    {
        w->rgOpers().items().at(std::size_t(i))->click();
        QCoreApplication::processEvents();
    }
    /// The first operation sketch (beyond the drawing and the blank) with dimensions.
    int operationWithDims() const
    {
        // Entries 0 and 1 are the drawing and the blank, so the search starts at 2. The result is
        // -1 when no operation has a dimension, and that value must not be passed on to select.
        for (int i = 2; i < w->TvlKTM()->OperCount(); ++i)
            if (!w->TvlKTM()->OperFramesList[std::size_t(i)]->TvlDimsDC.empty()) return i;
        return -1;
    }
    // Gives the middle of a field as a point for mouse events sent to the scroll box. Halves are
    // cut off: left 100 and width 31 give x = 100 + 15 = 115.
    static QPoint centre(const TTvlLabel& l) { return QPoint(l.left + l.width / 2, l.top + l.height / 2); }
    // Looks at every third pixel in both directions and stops at the first that is not pure white.
    // It tells a blank picture from a painted one and says nothing about what was painted.
    bool sketchPainted()
    {
        const QImage img = w->TVLScrollBox()->grab().toImage();
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                if (QColor(img.pixel(x, y)) != QColor(Qt::white)) return true;
        return false;
    }
};

// Opens on the drawing, then moves to an operation and checks that list, active index, visible
// frame, dimension panel and enabled commands all follow the choice.
TEST_F(BoardWindow, ListsEverySketchAndShowsTheSelectedOne)
{
    ASSERT_EQ(w->rgOpers().count(), w->TvlKTM()->OperCount());
    EXPECT_EQ(w->rgOpers().item(0), "Чертеж");
    EXPECT_EQ(w->rgOpers().itemIndex(), 0);
    const int op = operationWithDims();
    // Rules out the -1 of a failed search as well as the drawing and the blank, whose commands
    // differ from those of an operation.
    ASSERT_GT(op, 1);
    select(op);
    EXPECT_EQ(w->TvlKTM()->ActiveOperIndex, op);
    EXPECT_TRUE(w->activeOper()->Visible);
    EXPECT_FALSE(w->TvlKTM()->OperFramesList[0]->Visible);
    // The dimension panel lists nominal and deviations of each dimension of the sketch.
    EXPECT_EQ(w->TVLScrollBox()->arrNOM_BO_HO().size(), 3 * w->activeOper()->TvlDimsDC.size());
    EXPECT_TRUE(sketchPainted());
    // The commands depend on the kind of sketch: an operation accepts machining but no new
    // surface. The tests that draw a surface therefore select entry 0 first.
    EXPECT_TRUE(w->actions().actAddMACHINING->isEnabled());
    EXPECT_FALSE(w->actions().actMakeNewSurf->isEnabled());
}

TEST_F(BoardWindow, EveryToolBarCommandShowsItsIconOfTheGivenFolder)
{
    // Counts the icons looked at, since a window with no tool bars would otherwise pass the loop
    // without a single check.
    int checked = 0;
    for (QToolBar* bar : w->findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            // A separator is an action too, but it carries no icon.
            if (a->isSeparator()) continue;
            ++checked;
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        }
    EXPECT_GE(checked, 20);
    EXPECT_FALSE(w->actions().actAddEmptyOper->icon().isNull()) << "the operation list's tool bar";
}

// Double-clicks the field of the first dimension and follows the typed values into the dimension
// itself and into the texts of the panel.
TEST_F(BoardWindow, EditsADimensionThroughItsDialog)
{
    const int op = operationWithDims();
    select(op);
    TDimTvlDC& d = *w->activeOper()->TvlDimsDC.front();
    // The double click below is aimed at this field, so it must exist and be shown.
    ASSERT_TRUE(d.ID && d.ID->visible);
    // The answer is set up before the double click, because the click opens the dialog and the
    // code after it goes on only when the dialog has been answered.
    answerNextDialog<Ttvl_KTM_DimEditForm>([](Ttvl_KTM_DimEditForm* f) {
        f->ui().edDimNom->setText("33.5");
        f->ui().edDimBO->setText("+0.2");
        f->ui().bbSetParams->click();
    });
    QTest::mouseDClick(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*d.ID));
    // The nominal is only searched for the typed number, so other characters may stand around it.
    // The upper deviation has to match exactly.
    EXPECT_NE(d.sdimNOM.find("33.5"), std::string::npos) << d.sdimNOM;
    EXPECT_EQ(d.sdimBO, "+0.2");
    // The panel holds three texts for each dimension, the nominal first, so the front text belongs
    // to the front dimension edited above.
    EXPECT_NE(w->TVLScrollBox()->arrNOM_BO_HO().front().find("33.5"), std::string::npos);
}

// Follows the whole gesture: a field is clicked, the command starts the line, a press on the same
// field is refused, and a press on another field makes the dimension.
TEST_F(BoardWindow, StretchesANewDimensionBetweenTwoSurfaceFields)
{
    const int op = operationWithDims();
    select(op);
    TOperFrame& o = *w->activeOper();
    // Two visible surface fields of one direction.
    TSurfTvlDC *a = nullptr, *b = nullptr;
    // Takes the first pair that fits; the test of a keeps later pairs from replacing it. The two
    // fields must show different texts, so that they name two surfaces, and both must be visible
    // to be clicked.
    for (auto& s1 : o.TvlSurfsDC)
        for (auto& s2 : o.TvlSurfsDC)
            if (!a && s1 != s2 && s1->ID && s2->ID && s1->ID->visible && s2->ID->visible &&
                s1->SurfDir == s2->SurfDir && s1->ID->text != s2->ID->text) {
                a = s1.get();
                b = s2.get();
            }
    ASSERT_TRUE(a && b);
    const std::size_t before = o.TvlDimsDC.size();
    // This click makes a the last clicked field, from which the command on the next line starts
    // its dimension.
    QTest::mouseClick(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*a->ID));
    w->actions().actMakeNewDim->trigger();  // the tool button works on the field last clicked
    EXPECT_TRUE(w->editor().state().LineDrawing);
    QTest::mouseMove(w->TVLScrollBox(), centre(*b->ID));
    // Pressing the start field again is refused and keeps the line.
    QTest::mousePress(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*a->ID));
    QTest::mouseRelease(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*a->ID));
    EXPECT_TRUE(w->editor().state().LineDrawing);
    EXPECT_TRUE(w->TVLScrollBox()->lblSurfIDerror()->isVisible());
    QTest::mousePress(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*b->ID));
    QTest::mouseRelease(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*b->ID));
    // One dimension was added in spite of the refused press, and it stands at the end of the list,
    // which is why back() is read next.
    ASSERT_EQ(o.TvlDimsDC.size(), before + 1);
    const TDimTvlDC& d = *o.TvlDimsDC.back();
    EXPECT_EQ(d.ID->text, "*");
    // Accepts two outcomes: a dimension without this field, which the expression turns into "?",
    // or one whose field reads "?".
    EXPECT_EQ(d.TMAR ? d.TMAR->text : std::string("?"), "?");
    // The fresh dimension carries this mark, and finishing it has also ended the line drawing.
    EXPECT_TRUE(d.JustMarried);
    EXPECT_FALSE(w->editor().state().LineDrawing);
}

// Drags a line with Ctrl held from (200, 300) to (400, 300) on the drawing, then cancels the
// dialog that follows.
TEST_F(BoardWindow, DrawsANewSurfaceOnTheDrawing)
{
    // The command is disabled on an operation, so the drawing has to be selected before it is
    // triggered.
    select(0);
    TOperFrame& o = *w->activeOper();
    const std::size_t before = o.TvlSurfsDC.size();
    w->actions().actMakeNewSurf->trigger();
    EXPECT_TRUE(w->editor().state().BeginMakeSurfLine);
    // Set up before the drag, since the dialog appears when the button is released.
    answerNextDialog<TTvl_KTM_SurfEditForm>([](TTvl_KTM_SurfEditForm* f) { f->reject(); });
    QTest::mousePress(w->TVLScrollBox(), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 300));
    QTest::mouseMove(w->TVLScrollBox(), QPoint(400, 300));
    // QTest::mouseMove has no argument for held buttons or modifiers, so the drag is sent as an
    // event built by hand, with the left button and Ctrl down.
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 300), w->TVLScrollBox()->mapToGlobal(QPointF(400, 300)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(w->TVLScrollBox(), &move);
    // Shows that the drag event reached the editor: the end of the line now stands at the x of the
    // event.
    EXPECT_EQ(w->editor().state().OldX, 400);
    QTest::mouseRelease(w->TVLScrollBox(), Qt::LeftButton, Qt::ControlModifier, QPoint(400, 300));
    ASSERT_EQ(o.TvlSurfsDC.size(), before + 1);
    const TSurfTvlDC& s = *o.TvlSurfsDC.back();
    // The level line just drawn is stored with type 1 and attribute 1, values the rejected dialog
    // did not change.
    EXPECT_EQ(s.SurfType, 1);
    EXPECT_EQ(s.SurfAttr, 1);
    // A cancelled dialog keeps the surface and ends the drawing mode.
    EXPECT_FALSE(w->editor().state().BeginMakeSurfLine);
    EXPECT_FALSE(w->editor().state().LineDrawing);
}

// Runs three list commands one after the other on the same board, so each step works on the list
// the step before it left behind.
TEST_F(BoardWindow, InsertsCopiesAndRenamesOperations)
{
    const int n = w->rgOpers().count();
    // Insert after the last operation: appended, not selected.
    select(n - 1);
    w->actions().actAddEmptyOper->trigger();
    ASSERT_EQ(w->rgOpers().count(), n + 1);
    EXPECT_EQ(w->TvlKTM()->OperCount(), n + 1);
    // The selection stays on the entry that was last before the insertion. With 5 entries, index 4
    // stays selected and the new one gets index 5.
    EXPECT_EQ(w->rgOpers().itemIndex(), n - 1);
    EXPECT_TRUE(w->TvlKTM()->OperFramesList.back()->TvlSurfsDC.empty());
    // Each frame stores its own index, which has to match its place in the list after an
    // insertion.
    for (int i = 0; i < w->TvlKTM()->OperCount(); ++i)
        EXPECT_EQ(w->TvlKTM()->OperFramesList[std::size_t(i)]->OperInd, i);
    // Copy an operation: the copy follows it with the same surfaces and dimensions.
    const int op = operationWithDims();
    select(op);
    TOperFrame* src = w->TvlKTM()->OperFramesList[std::size_t(op)].get();
    // The sizes are noted before the command, so that the copy is compared with the source as it
    // was.
    const std::size_t ns = src->TvlSurfsDC.size(), nd = src->TvlDimsDC.size();
    w->actions().actCopyCurrentOper->trigger();
    // The copy is inserted directly after its source: copying operation 3 puts the copy at 4 and
    // moves the later ones up by one.
    TOperFrame& copy = *w->TvlKTM()->OperFramesList[std::size_t(op + 1)];
    EXPECT_EQ(copy.TvlSurfsDC.size(), ns);
    EXPECT_EQ(copy.TvlDimsDC.size(), nd);
    EXPECT_EQ(w->TvlKTM()->ActiveOperIndex, op + 1);  // the board shows the copy
    EXPECT_EQ(w->rgOpers().itemIndex(), op);          // the list still names the source
    // Rename the copy: it has no technology rows, so only the board changes, with the notice.
    select(op + 1);
    w->actions().actRenameCurrentOper->trigger();
    EXPECT_TRUE(w->rgOpers().pnlRenameOper()->isVisible());
    // The name typed is filled up with zeros to four digits, so "17" becomes "0017" both in the
    // list and in the frame.
    w->rgOpers().edRenameOper()->setText("17");
    w->rgOpers().sbExecRenameOper()->click();
    EXPECT_EQ(w->rgOpers().item(op + 1), "0017");
    EXPECT_EQ(copy.operAlias, "0017");
    EXPECT_FALSE(w->rgOpers().pnlRenameOper()->isVisible());
    EXPECT_TRUE(
        messages.has("Переименование операции выполнено только на графическом плато.\rДля "
                     "отражения изменений в таблице \"Технология\" выполните \"Сохранить\": 0017"));
}

// Puts a marked row for the operation into the technology table, exports over it and then steps
// back. The row of operation 0 shows that foreign rows are left alone.
TEST_F(BoardWindow, ExportsAnOperationIntoTheTechnologyTableAndUndoes)
{
    grids.addTTRRow("0", "1");
    const int op = operationWithDims();
    select(op);
    TOperFrame& o = *w->activeOper();
    // The row is given the bare number of the operation, and "99" is its mark: the loop below
    // looks for it in column 4, where it must no longer appear.
    grids.addTTRRow(std::to_string(GetPureOperNumberSign(o.operAlias)), "99");
    // The history starts only after both rows are in, so that one undo returns to this state. The
    // 2 is the index of the technology table in grids.cells.
    grids.startHistory(2);
    const auto before = grids.ttrOps();
    w->rgOpers().btExportToETAPS_TABLE()->click();
    const auto after = grids.ttrOps();
    // The row of operation 0 stays and each dimension gets a row. With 4 dimensions that makes 5
    // entries, and the row marked "99" is not among them.
    EXPECT_EQ(after.size(), 1 + o.TvlDimsDC.size());  // the old row of the operation is replaced
    bool metricWithTwoDecimals = false;
    for (int row = 1; row < grids.cells[2].rowCount(); ++row) {
        const std::string m = grids.cells[2].cell(12, row);
        // Two decimals mean a point in third place from the end: "12.50" has 5 characters, and the
        // one at index 2 is the point. The length test keeps the index from running below zero.
        if (!m.empty() && m.size() > 3 && m[m.size() - 3] == '.') metricWithTwoDecimals = true;
        EXPECT_NE(grids.cells[2].cell(4, row), "99");
    }
    EXPECT_TRUE(metricWithTwoDecimals);
    EXPECT_TRUE(messages.has("Экспорт модели операции " + o.operAlias +
                             " в таблицу \"Технология\"\rвыполнен успешно, содержимое заменено."));
    // The export is one step back in the grid's undo history.
    grids.undo(2);
    EXPECT_EQ(grids.ttrOps(), before);
}

// Between two operations the saved operation's rows are followed by one empty row; that row
// belongs to the operation above it, so saving the operation again replaces it too and no empty
// rows pile up between the operations.
TEST_F(BoardWindow, SavingAnOperationAgainKeepsOneEmptyRowBeforeTheNext)
{
    grids.addTTRRow("0", "1");
    const int op = operationWithDims();
    select(op);
    // One more than the operation's own number, so the row added for it belongs to another
    // operation and stands after the exported rows.
    const std::string next = std::to_string(GetPureOperNumberSign(w->activeOper()->operAlias) + 1);
    grids.addTTRRow(next, "2");
    const std::size_t dims = w->activeOper()->TvlDimsDC.size();
    // A reference, so the checks after each export read the table as it then stands.
    const TStringGridModel& g = grids.cells[2];
    w->rgOpers().btExportToETAPS_TABLE()->click();
    const int rows = g.rowCount();
    const auto ops = grids.ttrOps();
    // One entry for operation 0, one for each dimension and one for the next operation. The empty
    // row is in the table but not in this list, so it has to be checked through isRowEmpty.
    ASSERT_EQ(ops.size(), 2 + dims);
    ASSERT_EQ(ops.back(), next);
    int nextRow = 0;
    // Finds the next operation's row by its number. If operation 0 stands in row 1 and 4
    // dimensions fill rows 2 to 5, row 6 is empty and the next operation is in row 7.
    for (int row = 1; row < rows; ++row)
        if (g.cell(1, row) == next) nextRow = row;
    EXPECT_TRUE(g.isRowEmpty(nextRow - 1)) << "one empty row after the operation's rows";
    // The row above the empty one must be filled, otherwise two empty rows would already stand
    // there after the first export.
    EXPECT_FALSE(g.isRowEmpty(nextRow - 2));
    // Exports twice more and compares with the first result, so a row gained or lost on each
    // export would show in the row count.
    for (int again = 0; again < 2; ++again) {
        w->rgOpers().btExportToETAPS_TABLE()->click();
        EXPECT_EQ(g.rowCount(), rows);
        EXPECT_EQ(grids.ttrOps(), ops);
        EXPECT_EQ(g.cell(1, nextRow), next);
        EXPECT_TRUE(g.isRowEmpty(nextRow - 1));
    }
}

// Removes an operation that also has a row in the technology table. Board, list and table all lose
// it, while the row of operation 0 stays.
TEST_F(BoardWindow, RemovingAnOperationTakesItsRowsWithUndo)
{
    const int op = operationWithDims();
    select(op);
    const std::string alias = w->activeOper()->operAlias;
    grids.addTTRRow("0", "1");
    grids.addTTRRow(std::to_string(GetPureOperNumberSign(alias)), "3");
    grids.startHistory(2);
    const auto before = grids.ttrOps();
    const int n = w->rgOpers().count();
    w->actions().actRemoveCurrentOper->trigger();
    EXPECT_EQ(w->rgOpers().count(), n - 1);
    EXPECT_EQ(w->TvlKTM()->OperCount(), n - 1);
    EXPECT_EQ(grids.ttrOps(), std::vector<std::string>{"0"});
    // The undo is checked for the table only; the number of operations on the board is not
    // compared again afterwards.
    grids.undo(2);
    EXPECT_EQ(grids.ttrOps(), before);
}

// Exports the drawing and reads the result back from the first two grids: the surfaces from
// cells[0], the drawing's dimensions from cells[1].
TEST_F(BoardWindow, DrawingExportReplacesSurfaceAndDrawingTables)
{
    select(0);
    w->boardExport().btExport_From_PLATO_To_Table_Click();
    int surfaces = 0;
    for (int row = 1; row < grids.cells[0].rowCount(); ++row)
        if (!grids.cells[0].cell(1, row).empty()) ++surfaces;
    EXPECT_GT(surfaces, 0);
    // The whole export causes a single rebuild, however many rows it writes.
    EXPECT_EQ(grids.rebuilds, 1);
    EXPECT_FALSE(grids.cells[1].cell(5, 1).empty());
    // The model counts the drawing dimensions by direction and notes each surface's direction.
    const TDimTvlDC& d = *w->TvlKTM()->OperFramesList[0]->TvlDimsDC.front();
    // Adds up the counts of directions 0 to 9. The sum equals the number of dimensions only if
    // each one was counted once, under one of these directions.
    int total = 0;
    for (int dir = 0; dir <= 9; ++dir) total += grids.dimsInDirection(dir);
    EXPECT_EQ(total, int(w->TvlKTM()->OperFramesList[0]->TvlDimsDC.size()));
    // The surface and its field are both read on the next line, and std::stoi throws on a text
    // without a number.
    ASSERT_TRUE(d.dimSurfNR && d.dimSurfNR->ID);
    EXPECT_EQ(grids.surfaceDirection(std::stoi(d.dimSurfNR->ID->text)), d.dimSurfNR->SurfDir);
}

// Picks the black and white preset, confirms, and checks that the new colours arrive on the board
// as well as in the project.
TEST_F(BoardWindow, ColourPresetRebuildsTheBoard)
{
    answerNextDialog<Ttvl_KTMconfig>([](Ttvl_KTMconfig* d) {
        d->ui().btnBlackAndWhite->click();
        d->ui().bbOK->click();
    });
    w->actions().actKTMconfig->trigger();
    // The board has been rebuilt, so it is fetched through the window again and no pointer from
    // before the dialog is kept.
    ASSERT_TRUE(w->TvlKTM());
    EXPECT_EQ(w->TvlKTM()->settings.colors.GetCurrentKTMcolorSet(), ColorGammaBW);
    EXPECT_EQ(w->rgOpers().count(), w->TvlKTM()->OperCount());
    // The project keeps what the dialog chose.
    EXPECT_EQ(program.colorsSet, 1);
    EXPECT_EQ(program.projectColors.GetCurrentKTMcolorSet(), ColorGammaBW);
}

// The board is drawn with the project's colours and sizes, and the dialog starts from them.
TEST_F(BoardWindow, BoardAndDialogTakeTheProjectsColours)
{
    // Starts from complete default sets and changes single entries, so the values looked for below
    // can only have come from the project.
    TColorGamma c = ColorGammaColor;
    c[_surfTrace] = 0x00FFFF;
    TEntitySize sz = EntitySizeStart;
    sz[_dimID] = 27;
    program.projectColors.SetCurrentKTMcolorSet(c);
    program.projectColors.SetCurrentKTMentitySizeDef(sz);
    program.projectColors.DrawTMARdiamDimsMode = false;
    // The colours were changed after SetUp had built the board, so it has to be built again to
    // take them over.
    w->RebuildBoard();
    ASSERT_TRUE(w->TvlKTM());
    EXPECT_EQ(w->TvlKTM()->dc.colors.GetCurrentKTMcolorSet()[_surfTrace], 0x00FFFF);
    EXPECT_EQ(w->TvlKTM()->dc.colors.GetCurrentKTMentitySizeDef()[_dimID], 27);
    // Set inside the answer. Without it, a dialog that never opened would skip the checks in the
    // lambda and the test would still pass.
    bool shown = false;
    answerNextDialog<Ttvl_KTMconfig>([&](Ttvl_KTMconfig* d) {
        shown = true;
        EXPECT_EQ(d->ui().shpLine1->penColor(), TGraphicsColor(0x00FFFF));
        EXPECT_FALSE(d->ui().cbTMARdiamDrawEnd->isChecked());
        d->ui().bbCancel->click();
    });
    w->actions().actKTMconfig->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(program.colorsSet, 0);
}

// A plain trigger with no band set only brings a notice, while Ctrl with the button leads to the
// settings form.
TEST_F(BoardWindow, BreakBandViewsAreReachable)
{
    EXPECT_TRUE(w->actions().actGapBandHorizontal->isEnabled());
    EXPECT_TRUE(w->actions().actGapBandHorizontal->isVisible());
    w->actions().actGapBandHorizontal->trigger();
    EXPECT_TRUE(messages.has("Полоса разрыва не задана."));
    // With Ctrl on the button the band dialog opens.
    QTest::mousePress(w->actions().sbGapBandVertical, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseRelease(w->actions().sbGapBandVertical, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(w->gapBandSettingForm()->isVisible());
    w->gapBandSettingForm()->close();
}

// Exports each sketch as a picture file and reads every file back, which proves more than the
// existence of the file.
TEST_F(BoardWindow, PicturesOfEverySketchAreReadableImages)
{
    // The picture names follow the results file: "part.RTF" gives "part.PNG" for the drawing, in
    // the same folder.
    w->TvlKTM()->TVL_RezultFileName = (sample().dir.path() / "part.RTF").string();
    w->boardExport().ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles();
    const auto& names = w->TvlKTM()->OperImageFileNames;
    ASSERT_EQ(int(names.size()), w->TvlKTM()->OperCount());
    EXPECT_EQ(names[0], (sample().dir.path() / "part.PNG").string());
    for (const auto& n : names) {
        QImageReader r(QString::fromStdString(n));
        const QImage img = r.read();
        ASSERT_FALSE(img.isNull()) << n << " " << r.errorString().toStdString();
        EXPECT_EQ(img.width(), w->TVLScrollBox()->width());
        // The picture is as wide as the scroll box but 3 pixels higher, so a box 400 high gives a
        // picture 403 high.
        EXPECT_EQ(img.height(), w->TVLScrollBox()->height() + 3);
    }
    // The export goes through all the sketches and has to leave the drawing as the active one.
    EXPECT_EQ(w->TvlKTM()->ActiveOperIndex, 0);
}

// Needs LibreOffice and the pdfimages tool on the machine. The document is converted twice: to
// text, to find the results, and to PDF, to count the pictures.
TEST_F(BoardWindow, ResultsDocumentOpensInLibreOffice)
{
    tvl::testing::ScratchDir out("ktm_doc");
    w->TvlKTM()->TVL_RezultFileName = out.file("part.RTF");
    w->actions().actKTMMakeOfficeFile->trigger();
    ASSERT_EQ(openedDocs.size(), 1u);
    const std::string docx = openedDocs.front();
    ASSERT_TRUE(std::filesystem::exists(docx));
    const QString outDir = QString::fromStdString(out.path().string());
    const tvl::testing::OfficeConversion txt = tvl::testing::convertWithLibreOffice(
        QString::fromStdString(docx), QStringLiteral("txt"), outDir, QStringLiteral("Text"));
    ASSERT_TRUE(txt.ok()) << txt;
    EXPECT_NE(tvl::testing::readFileBytes(txt.file.toStdString()).find("Results of the calculation"),
              std::string::npos);
    // LibreOffice lays the document out with one picture per sketch.
    const tvl::testing::OfficeConversion pdf =
        tvl::testing::convertWithLibreOffice(QString::fromStdString(docx), QStringLiteral("pdf"), outDir);
    ASSERT_TRUE(pdf.ok()) << pdf;
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf.file});
    // Also returns false when pdfimages could not be started, so a missing tool fails here and not
    // as a wrong number of pictures.
    ASSERT_TRUE(images.waitForFinished(60000));
    const QStringList rows = QString::fromUtf8(images.readAll()).split('\n', Qt::SkipEmptyParts);
    int pictures = 0;
    // Only rows whose type column reads "image" count. Transparency masks are listed as "smask"
    // and would otherwise add to the number.
    for (const QString& r : rows)
        if (r.contains(QStringLiteral(" image "))) ++pictures;
    EXPECT_GE(pictures, w->TvlKTM()->OperCount());
}

TEST_F(BoardWindow, OwnViewerReportsADocumentThatWasNotWritten)
{
    // The viewer's path: a document that could not be made is a failure, not a success.
    w->links().makeResultsDocument = [](bool, const std::string&, const std::string&, const std::vector<std::string>&) {
        return std::string("/no/such.docx");
    };
    EXPECT_FALSE(
        w->boardExport()._MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings(1, "{\\rtf1 x}", "/no/such.RTF", {}));
    EXPECT_EQ(messages.all.back().kind, "errorBox");
}

// Writes the dimensions of all the operations to a file and checks it line by line against the
// board.
TEST_F(BoardWindow, MetricFileIsReadBackWithTwoDecimals)
{
    tvl::testing::ScratchDir out("ktm_kdm");
    const std::string kdm = out.file("TIRVELO.KDM");
    const int last = MakeMETRIX_KDM_fileForLoadToTables(w->TvlKTM(), kdm, -65535, messages);
    // The function returns the index of the last operation it handled: 5 for a board of 6.
    EXPECT_EQ(last, w->TvlKTM()->OperCount() - 1);
    const std::string text = tvl::testing::readFileBytes(kdm);
    std::size_t lines = 0, expected = 0;
    for (auto& o : w->TvlKTM()->OperFramesList)
        for (auto& d : o->TvlDimsDC)
            if (!d->Is_DimType_XTO_COAT()) ++expected;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Each line has to end with CR LF, the last one too; a remainder without it stops the
        // test.
        const auto end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(pos, end - pos);
        const std::string m = fld(line, "METRIX");
        // The shortest text with two decimals is "0.00", 4 characters long, and its point is at
        // index 4 - 3 = 1.
        ASSERT_GE(m.size(), 4u) << line;
        EXPECT_EQ(m[m.size() - 3], '.') << line;
        EXPECT_FALSE(fld(line, "NOP").empty());
        ++lines;
        pos = end + 2;
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(BoardWindow, OpensFromTheMainWindowOrSaysWhyNot)
{
    TKtmOpenRequest r;
    r.projectDir = sample().dir.path().string() + "/missing/";
    r.lastCalcMode = 2;
    TNvxPlatoModel model;
    TNvxPlato plato(model, messages);
    // Removes whatever SetUp left in the log, so that the count below covers only the attempt to
    // open.
    messages.all.clear();
    EXPECT_FALSE(OpenKtmPlatoWindow(*w, plato, model, r));
    ASSERT_EQ(messages.all.size(), 1u);
    EXPECT_EQ(messages.all[0].text, kNoBoardModelText);
}

// A run whose dimensions lie in a direction the sketch has no axis for (a table numbered from 1:
// faces 1, diameters 2) gives no board, and the engineer reads why and what to change.
TEST_F(BoardWindow, DirectionsOtherThanZeroAndOneAreRefusedInWords)
{
    namespace fs = std::filesystem;
    tvl::testing::ScratchDir project("ktm_dir2");
    const fs::path work = project.path() / "TVLs.tmp";
    // The work folder is copied because the dimension file is changed below, and the sample's own
    // files have to stay as they are.
    tvl::testing::copyFolder(sample().work, work);
    std::string dim = tvl::testing::readFileBytes((work / "TIRVELO.DIM").string());
    // Turns each entry of direction 1 into direction 2, whatever the spacing before the number,
    // and leaves the other directions alone.
    dim = std::regex_replace(dim, std::regex(R"(\("DIR" \.\s*1\s*\))"), "(\"DIR\" . 2)");
    tvl::testing::writeFileBytes((work / "TIRVELO.DIM").string(), dim);
    messages.all.clear();

    TKtmOpenRequest r;
    r.projectDir = project.path().string() + "/";
    r.lastCalcMode = 2;
    r.useProjectXYcoordLock = true;
    TNvxPlatoModel model;
    TNvxPlato plato(model, messages);
    EXPECT_FALSE(OpenKtmPlatoWindow(*w, plato, model, r));
    // However many dimensions were changed above, the user sees a single message; the texts
    // searched for below must both be in it.
    ASSERT_EQ(messages.all.size(), 1u) << "one reason, no box per dimension: " << messages.all.front().text;
    const std::string reason = messages.all[0].text;
    EXPECT_NE(reason.find("Эскиз не построен"), std::string::npos) << reason;
    EXPECT_NE(reason.find("направлении 2"), std::string::npos) << reason;
}

TEST_F(BoardWindow, EscapeEndsEveryDrawingMode)
{
    select(0);
    w->actions().actMakeNewSurf->trigger();
    // With Ctrl held, a press on a field drags that field. The point must therefore be free, or no
    // line would begin there.
    ASSERT_EQ(w->TVLScrollBox()->labelAt(QPoint(200, 300)), nullptr);
    QTest::mousePress(w->TVLScrollBox(), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 300));
    EXPECT_TRUE(w->editor().state().LineDrawing);
    // The key goes to the window and not to the scroll box on which the line is being drawn.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->editor().state().LineDrawing);
    EXPECT_FALSE(w->editor().state().BeginMakeSurfLine);
}

}  // namespace

namespace {

using namespace tvl;

// Calls the timer's handler directly, one call for each tick, so the test depends on no real time.
TEST_F(BoardWindow, BlinkOfAFieldEndsAtItsLimit)
{
    const int op = operationWithDims();
    select(op);
    TTvlLabel* f = w->activeOper()->TvlDimsDC.front()->ID.get();
    // Kept from before the blink, since the field has to return to this colour when the blink
    // ends.
    const TWinColor own = f->color;
    w->KTMTimer()->SetDimIDBlinkMode(true, f, 3);
    std::vector<TWinColor> seen;
    for (int tick = 1; tick <= 4; ++tick) {
        w->KTMTimer()->KTMTimerActivate();
        seen.push_back(f->color);
    }
    // With a limit of 3 the field changes colour on ticks 1 to 4, and the fifth call restores it
    // and switches the timer off.
    EXPECT_EQ(seen, (std::vector<TWinColor>{0x0000FF, 0xF0CAA6, 0x0000FF, 0xF0CAA6}));
    w->KTMTimer()->KTMTimerActivate();  // tick 5 ends the blink
    EXPECT_EQ(f->color, own);
    EXPECT_EQ(w->KTMTimer()->mode, TKTMPlatoTimer::_timer_off_);
}

TEST_F(BoardWindow, CtrlArrowMovesTheDrawing)
{
    // The step is a twentieth of the board's SurfsAndDimsMaxY, rounded to a whole number: 240
    // gives 12.
    const int step = RoundEven(w->TvlKTM()->SurfsAndDimsMaxY / 20.0);
    QTest::keyClick(w.get(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(w->drawingShift().x(), step);
    // The same move appears with opposite signs: the window's shift grows by the step while the
    // drawing offset falls by it.
    EXPECT_EQ(w->TvlKTM()->dc.GlobalOffsetPoint.x, float(-step));
    // F9 fits the sketch again and forgets the moves.
    QTest::keyClick(w.get(), Qt::Key_F9);
    EXPECT_EQ(w->drawingShift().x(), 0);
}

TEST_F(BoardWindow, F9DrawsASketchLeftSmallLargerAndItComesBackAsF9LeftIt)
{
    // The drawing's ink inside its frame (above the list of the dimensions), the help sign left out.
    auto drawn = [&] {
        QImage img = w->TVLScrollBox()->grab().toImage();
        QWidget* list = w->TVLScrollBox()->pnlDimsInfo();
        // The list lies over the lower part of the box, so the frame ends at its top edge while it
        // is shown.
        const QRect frame(0, 0, img.width(), list->isVisible() ? list->y() : img.height());
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        // The scan begins at row 20 to stay clear of the help sign at the top.
        for (int y = 20; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // A pixel counts as background when all three channels are above 235, so very
                // light shades next to the lines do not widen the box.
                if (c.red() > 235 && c.green() > 235 && c.blue() > 235) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        // The fill is the larger of the two shares. Ink 300 wide in a frame of 600 and 100 high in
        // one of 400 gives max(0.5, 0.25) = 0.5; a picture without ink gives 0.
        const double fill =
            x1 < 0 ? 0.0 : std::max(double(x1 - x0 + 1) / frame.width(), double(y1 - y0 + 1) / frame.height());
        return std::make_pair(fill, QRect(QPoint(x0, y0), QPoint(x1, y1)));
    };
    // An operation that machines one short surface (about a third of the longest): its sketch
    // keeps only that one.
    const int op = operationWithDims();
    ASSERT_GT(op, 1);
    {
        TOperFrame& small = *w->TvlKTM()->OperFramesList[std::size_t(op)];
        while (!small.TvlDimsDC.empty()) small.RemoveDim(small.TvlDimsDC.front().get());
        auto length = [](const TSurfTvlDC& s) {
            return std::hypot(s.surfFloatPoints2.p2.x - s.surfFloatPoints2.p1.x,
                              s.surfFloatPoints2.p2.y - s.surfFloatPoints2.p1.y);
        };
        double longest = 0;
        for (const auto& srf : small.TvlSurfsDC) longest = std::max(longest, double(length(*srf)));
        TSurfTvlDC* keep = nullptr;
        // Measures how far a length is from a third of the longest. For 90, 40 and 25 the target
        // is 30 and the distances are 60, 10 and 5, so the surface of 25 is kept.
        auto off = [&](const TSurfTvlDC& srf) { return std::abs(length(srf) - longest / 3); };
        for (const auto& srf : small.TvlSurfsDC)
            if (srf->ID && srf->ID->text != _NOT_SHOW_ID_ && (!keep || off(*srf) < off(*keep))) keep = srf.get();
        ASSERT_NE(keep, nullptr);
        // Counts down because each removal shortens the list; the places still to be visited keep
        // their index.
        for (std::size_t j = small.TvlSurfsDC.size(); j-- > 0;)
            if (TSurfTvlDC* srf = small.TvlSurfsDC[j].get(); srf != keep) small.RemoveSurf(srf);
    }
    // Without the part drawing's red lines under the operations' sketches (a board setting).
    w->TvlKTM()->dc.colors.DrawDETAILlinesMode = false;
    int larger = 0;
    for (int i = 0; i < w->TvlKTM()->OperCount(); ++i) {
        select(i);
        QTest::keyClick(w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        const TOperFrame& o = *w->activeOper();
        SCOPED_TRACE(o.operAlias);
        const auto [fill, box] = drawn();
        EXPECT_GE(fill, 0.5);
        // The margin of a thousandth absorbs float rounding, so a scale that is equal in substance
        // is not taken for a larger one.
        if (o.OperFrameScale <= w->TvlKTM()->FrameScale * 1.001f) {
            // The common fit kept: every sketch at the board's one scale.
            EXPECT_FLOAT_EQ(o.OperFrameScale, w->TvlKTM()->FrameScale);
            continue;
        }
        ++larger;
        EXPECT_GT(o.OperFrameScale, w->TvlKTM()->FrameScale);
        // Another sketch comes at the common fit, unshifted; this one comes back as F9 left it.
        const TPoint at = o.TvlSurfsDC.front()->P1();
        // Any other sketch will do: the drawing, or entry 1 when the drawing itself is being
        // tested.
        select(i == 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(w->TvlKTM()->dc.GlobalOffsetPoint.x, -w->TvlKTM()->dc.SurfsAndDimsFrame.xMin);
        select(i);
        EXPECT_EQ(o.TvlSurfsDC.front()->P1().X, at.X);
        EXPECT_EQ(o.TvlSurfsDC.front()->P1().Y, at.Y);
        EXPECT_EQ(drawn().second, box);
        // Moved with Ctrl+Left from where it stands, not from the unshifted place.
        const float scale = o.OperFrameScale;
        QTest::keyClick(w.get(), Qt::Key_Left, Qt::ControlModifier);
        const int step = RoundEven(w->TvlKTM()->SurfsAndDimsMaxY / 20.0);
        // The move is scaled with the sketch: a step of 12 at scale 1.5 shifts it 18 pixels to the
        // left. The tolerance of 2 covers rounding to whole pixels.
        EXPECT_NEAR(o.TvlSurfsDC.front()->P1().X, at.X - step * scale, 2.0);
    }
    // Sketches at the common scale leave the loop early, so this makes sure that the second half
    // of its checks ran at least once.
    EXPECT_GE(larger, 1) << "the sketch of one short surface was not drawn larger";
    EXPECT_GT(w->TvlKTM()->OperFramesList[std::size_t(op)]->OperFrameScale, w->TvlKTM()->FrameScale);
}

TEST_F(BoardWindow, DoubleClickOnTheDimensionPanelEditsThatDimension)
{
    const int op = operationWithDims();
    select(op);
    // The panel can be switched off, and a hidden one could not be aimed at.
    w->TVLScrollBox()->pnlDimsInfo()->show();
    TDimTvlDC& d = *w->activeOper()->TvlDimsDC.front();
    answerNextDialog<Ttvl_KTM_DimEditForm>([](Ttvl_KTM_DimEditForm* f) {
        f->ui().edDimHO->setText("-0.3");
        f->ui().bbSetParams->click();
    });
    // A point close to the top left corner, which falls on the first dimension of the list.
    QTest::mouseDClick(w->TVLScrollBox()->pnlDimsInfo(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(d.sdimHO, "-0.3");
}

// Clicks a surface field first and then runs the command, so it works on that field without asking
// for one.
TEST_F(BoardWindow, HeatTreatmentDimensionOnAPreselectedField)
{
    const int op = operationWithDims();
    select(op);
    TOperFrame& o = *w->activeOper();
    TSurfTvlDC* s = nullptr;
    for (auto& x : o.TvlSurfsDC)
        if (!s && x->ID && x->ID->visible) s = x.get();
    ASSERT_TRUE(s);
    const std::size_t before = o.TvlDimsDC.size();
    QTest::mouseClick(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*s->ID));
    answerNextDialog<Ttvl_KTM_DimEditForm>([](Ttvl_KTM_DimEditForm* f) {
        EXPECT_EQ(f->selectedTypeIndex(), 4);  // "Цементация"
        f->ui().bbSetParams->click();
    });
    w->actions().actMakeXTO_COAT->trigger();
    ASSERT_EQ(o.TvlDimsDC.size(), before + 1);
    // The dialog was accepted with its preset type, index 4, and the new dimension carries kind
    // 200 for it.
    EXPECT_EQ(o.TvlDimsDC.back()->DimTypeKind, 200);
}

// Covers the opposite order of use: the command comes first, is remembered together with a prompt,
// and runs once a field is pressed.
TEST_F(BoardWindow, CommandWithoutAFieldWaitsForOne)
{
    const int op = operationWithDims();
    select(op);
    // Drops any field remembered from before, as the command would otherwise start from it at
    // once.
    w->editor().setActiveLabel(nullptr);
    w->actions().actMakeNewDim->trigger();
    EXPECT_TRUE(w->editor().state().ErrorSurfSelectMode_actMakeNewDim);
    EXPECT_TRUE(w->TVLScrollBox()->lblSurfIDerror()->isVisible());
    EXPECT_EQ(w->TVLScrollBox()->lblSurfIDerror()->text().toStdString(),
              "Выберите поле иденитификатора поверхности начала размера.");
    // The next press on a surface field runs the command on it.
    TSurfTvlDC* s = nullptr;
    for (auto& x : w->activeOper()->TvlSurfsDC)
        if (!s && x->ID && x->ID->visible) s = x.get();
    ASSERT_TRUE(s);
    QTest::mousePress(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*s->ID));
    QTest::mouseRelease(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*s->ID));
    // The remembered command has run: the line is being drawn from the pressed field and the
    // waiting state is cleared.
    EXPECT_TRUE(w->editor().state().LineDrawing);
    EXPECT_FALSE(w->editor().state().ErrorSurfSelectMode_actMakeNewDim);
}

}  // namespace

namespace {

using namespace tvl;

TEST_F(BoardWindow, RenameWithTechnologyRowsAsksAndTakesAnUndoSnapshot)
{
    const int op = operationWithDims();
    select(op);
    const std::string alias = w->activeOper()->operAlias;
    grids.addTTRRow(std::to_string(GetPureOperNumberSign(alias)), "3");
    grids.startHistory(2);
    const auto before = grids.ttrOps();
    // The answer is queued before the rename, because the question comes up while the button's
    // click is still being handled.
    messages.answers.push_back(kKtmYes);
    w->actions().actRenameCurrentOper->trigger();
    w->rgOpers().edRenameOper()->setText("17");
    w->rgOpers().sbExecRenameOper()->click();
    EXPECT_EQ(messages.all.back().kind, "question");
    EXPECT_EQ(w->rgOpers().item(op), "0017");
    // The table row takes over the padded name as well, and one undo brings back its former text.
    EXPECT_EQ(grids.ttrOps(), std::vector<std::string>{"0017"});
    grids.undo(2);
    EXPECT_EQ(grids.ttrOps(), before);
}

TEST_F(BoardWindow, RenameToANameTheTableHoldsIsRefused)
{
    const int op = operationWithDims();
    select(op);
    // The table holds "17" while the rename works with "0017"; the two count as the same name.
    grids.addTTRRow("17", "3");
    w->actions().actRenameCurrentOper->trigger();
    w->rgOpers().edRenameOper()->setText("17");
    w->rgOpers().sbExecRenameOper()->click();
    EXPECT_TRUE(messages.has("Ошибка! Операция с таким именем уже существует: 0017"));
    // The name field stays open after the refusal, so another name can be typed.
    EXPECT_TRUE(w->rgOpers().pnlRenameOper()->isVisible());
}

}  // namespace

namespace {

using namespace tvl;

// Needs no board window: it calls the function returned by KtmStageColumnExport directly on a plan
// loaded from the test data.
TEST(KtmStageExport, StageColumnReplacesThePlanColumnAndFillsTheGrid)
{
    TPlanTable plan;
    ASSERT_GT(plan.LoadTIRVELOplnToArrPLN(std::string(TVL_TESTDATA_DIR) + "/samples/cmd5_stage_board/TIRVELO.PLN"), 0);
    // The surface number is taken from the loaded plan, so the first entry exported below is sure
    // to find its row. Surface 4199 is the one that does not.
    const int surf = plan.arrPLN[1].NPov;
    TStringGridModel GPLN(30, 2);
    TKtmRecordingMessages messages;
    auto exportColumn = KtmStageColumnExport(plan, GPLN, messages);
    // The call for stage 2 succeeds although one of its two surfaces is unknown: the known one is
    // written to arrET[2], the other only leads to a message.
    ASSERT_TRUE(exportColumn(2, {{surf, 9, 0.25f}, {4199, 7, 0.1f}}, false));
    EXPECT_EQ(plan.arrPLN[1].arrET[2].IT, 9);
    EXPECT_FLOAT_EQ(plan.arrPLN[1].arrET[2].Zmin, 0.25f);
    // A surface the part list does not hold is reported and skipped.
    ASSERT_EQ(messages.all.size(), 1u);
    EXPECT_EQ(messages.all[0].text, "Неожиданная ошибка при записи этапов в таблицу. Поверхность:4199");
    // The grid starts with 2 rows and is brought to one row for each plan entry plus the heading
    // row.
    EXPECT_EQ(GPLN.rowCount(), plan.Global_PLN_Size + 1);
    EXPECT_EQ(GPLN.cell(4, 1), "9");
    EXPECT_EQ(GPLN.cell(29, 1), std::to_string(surf));
}

}  // namespace

namespace {

using namespace tvl;

TEST_F(BoardWindow, OperationRowsFollowTheSequenceNumbers)
{
    const int op = operationWithDims();
    select(op);
    TOperFrame& o = *w->activeOper();
    // Three dimensions made on the board, whose sequence fields read 2, 1 and "?" (no number):
    // with the sample's own dimensions (no sequence field, counted as 0) they give the rows op
    // ..., op.1, op.2.
    TSurfTvlDC *a = nullptr, *b = nullptr;
    // Any two surfaces with different field texts will do, even hidden ones, because the
    // dimensions below are made through the editor and not with the mouse.
    for (auto& s1 : o.TvlSurfsDC)
        for (auto& s2 : o.TvlSurfsDC)
            if (!a && s1 != s2 && s1->ID && s2->ID && s1->ID->text != s2->ID->text) {
                a = s1.get();
                b = s2.get();
            }
    ASSERT_TRUE(a && b);
    const std::vector<std::string> seq = {"2", "1", "?"};
    for (const auto& sq : seq) {
        // Set anew on each pass, since AddNewDimExecuteToKTM takes the two ends of the dimension
        // from these fields.
        w->editor().setSourceFields(a->ID.get(), b->ID.get());
        TDimTvlDC* d = w->editor().AddNewDimExecuteToKTM(3);
        ASSERT_TRUE(d && d->TMAR);
        d->TMAR->text = sq;
        d->SetDimNOM_BO_HO("*=12", "", "");
        d->sdimNOM = "*=12";
    }
    w->rgOpers().btExportToETAPS_TABLE()->click();
    const auto rows = grids.ttrOps();
    ASSERT_GE(rows.size(), 3u);
    // The order comes from the numbers and not from the order of making: the dimension numbered 2
    // was made first but ends up last, behind number 1.
    EXPECT_EQ(rows[0], o.operAlias);
    EXPECT_EQ(rows[rows.size() - 2], o.operAlias + ".1");
    EXPECT_EQ(rows.back(), o.operAlias + ".2");
}

}  // namespace

namespace {

using namespace tvl;

// Compares two pictures of the same stretch, one taken while the line is being drawn and one after
// Escape.
TEST_F(BoardWindow, RubberLineIsPaintedOverTheDrawing)
{
    select(0);
    w->actions().actMakeNewSurf->trigger();
    ASSERT_EQ(w->TVLScrollBox()->labelAt(QPoint(200, 300)), nullptr);
    QTest::mousePress(w->TVLScrollBox(), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 300));
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 300), w->TVLScrollBox()->mapToGlobal(QPointF(400, 300)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(w->TVLScrollBox(), &move);
    const QImage img = w->TVLScrollBox()->grab().toImage();
    int dark = 0;
    // Reads the 180 pixels along the line, leaving out 10 at each end. More than 60 dark ones are
    // asked for, a third of them, because the gaps between the dashes stay light.
    for (int x = 210; x < 390; ++x)
        if (qGray(img.pixel(x, 300)) < 128) ++dark;
    EXPECT_GT(dark, 60);  // a dashed line along the whole stretch
    QTest::keyClick(w.get(), Qt::Key_Escape);
    // Once ended, the line leaves no trace: the drawing is painted as before.
    const QImage after = w->TVLScrollBox()->grab().toImage();
    int left = 0;
    // Counts the places dark in both pictures. They may belong to the drawing beneath, so some can
    // remain, but if the line had stayed, the number would equal dark.
    for (int x = 210; x < 390; ++x)
        if (qGray(after.pixel(x, 300)) < 128 && qGray(img.pixel(x, 300)) < 128) ++left;
    EXPECT_LT(left, dark);
}

// Goes through the openings one after another with the same plato and model: a first load,
// unchanged files, an empty contour file, and a mode whose file is absent.
TEST_F(BoardWindow, OpensForAProjectWorkFolder)
{
    tvl::testing::ScratchDir project("ktm_open");
    const auto work = project.path() / "TVLs.tmp";
    std::filesystem::create_directories(work);
    std::filesystem::copy_file(sample().work / "TIRVELO.CTR", work / "TIRVELO.CTR");
    // The sketch's directions are 0 (along the axis) and 1 (across it); a work folder whose tables
    // number them from 1 is brought to that numbering, since the board refuses any other.
    std::string dim = tvl::testing::readFileBytes(sample().work / "TIRVELO.DIM");
    // A direction 2 in the file shows that its numbering starts at 1. The 1s are turned into 0s
    // before the 2s become 1s; in the other order all of them would end up as 0.
    if (std::regex_search(dim, std::regex(R"(\("DIR" \.\s*2\s*\))")))
        dim = std::regex_replace(std::regex_replace(dim, std::regex(R"(\("DIR" \.\s*1\s*\))"), "(\"DIR\" . 0)"),
                                 std::regex(R"(\("DIR" \.\s*2\s*\))"), "(\"DIR\" . 1)");
    tvl::testing::writeFileBytes(work / "TIRVELO.DIM", dim);
    TKtmOpenRequest r;
    r.projectDir = project.dir();
    r.rootFileName = "part";
    r.lastCalcMode = 2;
    r.contourMakeOption = true;
    // Removes the board made in SetUp, so what is shown afterwards comes from the project folder.
    w->DestroyBoard();
    TNvxPlatoModel model;
    TNvxPlato plato(model, messages);
    int backups = 0;
    r.saveBackup = [&backups] { ++backups; };
    messages.all.clear();
    ASSERT_TRUE(OpenKtmPlatoWindow(*w, plato, model, r));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->rgOpers().count(), sample().model.SurfAndCTRdef.OperationsUnicListSize());
    EXPECT_EQ(w->rgOpers().itemIndex(), 0);
    EXPECT_TRUE(w->windowTitle().startsWith("Плато концепта технологии механообработки"));
    EXPECT_EQ(backups, 1);
    ASSERT_FALSE(messages.all.empty());
    EXPECT_EQ(messages.all.back().text, "Модель dariz AZO обновлена данными из таблиц.");
    // Opened again on unchanged files: nothing is read again (a mark in the model stays), the board
    // is built anew and the window shown with the same pop-up.
    model.SurfAndCTRdef.MainDETALUnicSurfList.push_back(9999);
    w->DestroyBoard();
    messages.all.clear();
    ASSERT_TRUE(OpenKtmPlatoWindow(*w, plato, model, r));
    EXPECT_EQ(model.SurfAndCTRdef.MainDETALUnicSurfList.back(), 9999);
    EXPECT_EQ(w->rgOpers().count(), sample().model.SurfAndCTRdef.OperationsUnicListSize());
    ASSERT_FALSE(messages.all.empty());
    EXPECT_EQ(messages.all.back().text, "Модель dariz AZO обновлена данными из таблиц.");
    // An empty contour file: the load's own failure, and no board.
    tvl::testing::writeFileBytes(work / "TIRVELO.CTR", "");
    // Moves the file's time 5 seconds ahead, so the change is noticed even where the two writes
    // would fall on the same time stamp.
    std::filesystem::last_write_time(work / "TIRVELO.CTR",
                                     std::filesystem::last_write_time(work / "TIRVELO.CTR") + std::chrono::seconds(5));
    messages.all.clear();
    EXPECT_FALSE(OpenKtmPlatoWindow(*w, plato, model, r));
    ASSERT_FALSE(messages.all.empty());
    EXPECT_EQ(messages.all.back().text, "ERROR-LoadCTRorLTRandDIMfilesAndSetCoordParams");
    // A mode whose contour file is not there: the reason, no board.
    r.lastCalcMode = 0;
    messages.all.clear();
    EXPECT_FALSE(OpenKtmPlatoWindow(*w, plato, model, r));
    ASSERT_EQ(messages.all.size(), 1u);
    // rfind with start position 0 finds the text only at the very beginning, so this checks how
    // the message starts.
    EXPECT_EQ(messages.all[0].text.rfind("Выходные файлы описания", 0), 0u);
}

}  // namespace

namespace {

using namespace tvl;

// The timer keeps a pointer to the field it blinks, so removing the dimension has to clear that
// pointer before the next tick.
TEST_F(BoardWindow, RemovingABlinkingDimensionStopsTheBlink)
{
    const int op = operationWithDims();
    select(op);
    TDimTvlDC& d = *w->activeOper()->TvlDimsDC.front();
    // The remove command works on the field last clicked. After it has run, d refers to a removed
    // dimension and must not be read.
    QTest::mouseClick(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*d.ID));
    w->KTMTimer()->SetDimIDBlinkMode(true, d.ID.get(), 10);
    const std::size_t before = w->activeOper()->TvlDimsDC.size();
    w->actions().actRemoveDim->trigger();
    EXPECT_EQ(w->activeOper()->TvlDimsDC.size(), before - 1);
    EXPECT_EQ(w->KTMTimer()->ED, nullptr);
    // Twelve ticks go past the limit of 10, so both the colour changes and the end of the blink
    // would have touched the field.
    for (int i = 0; i < 12; ++i) w->KTMTimer()->KTMTimerActivate();  // no field left to touch
    // A rebuilt board starts without any remembered field.
    w->RebuildBoard();
    EXPECT_EQ(w->editor().state().activeLabel, nullptr);
}

}  // namespace

// The board is marked as holding the user's work by an edit only: looking at it (choosing
// sketches, scaling, fitting, hiding fields, the panel) leaves it unmarked; the export of the
// edited sketch into the tables and a rebuilt board clear the mark.
TEST_F(BoardWindow, EditMarkFollowsTheUsersEditsAndTheirSave)
{
    EXPECT_FALSE(w->boardEdited()) << "a board just built";
    const int op = operationWithDims();
    for (int i = 0; i < w->rgOpers().count(); ++i) select(i);
    select(op);
    // The commands that hide the surface fields and the panel appear twice, so that both end up as
    // they were before the mouse steps below.
    for (const char* look : {"actScalePlus", "actScaleMinus", "actKTMScaleToFrameClick", "actShowHideSurfID",
                             "actShowHideSurfID", "actOnOffDimsPanel", "actOnOffDimsPanel", "actSetCurrentScaleToAll"})
        EXPECT_TRUE(w->commands().trigger(QString::fromLatin1(look))) << look;
    QTest::keyClick(w.get(), Qt::Key_Left, Qt::ControlModifier);
    TDimTvlDC& d = *w->activeOper()->TvlDimsDC.front();
    // The dimension dialog cancelled: nothing changed.
    answerNextDialog<Ttvl_KTM_DimEditForm>([](Ttvl_KTM_DimEditForm* f) { f->reject(); });
    QTest::mouseDClick(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*d.ID));
    EXPECT_FALSE(w->boardEdited()) << "looking at the board is no edit";

    // A field placed by hand with Ctrl is an edit of its sketch.
    const QPoint from = centre(*d.ID);
    QTest::mousePress(w->TVLScrollBox(), Qt::LeftButton, Qt::ControlModifier, from);
    // The event is placed 15 pixels right and 10 down from the field's middle. It is built by hand
    // because the drag needs the button and Ctrl held.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(15, 10)), w->TVLScrollBox()->mapToGlobal(QPointF(from)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(w->TVLScrollBox(), &move);
    QTest::mouseRelease(w->TVLScrollBox(), Qt::LeftButton, Qt::ControlModifier, from + QPoint(15, 10));
    EXPECT_TRUE(w->boardEdited()) << "a field moved with Ctrl";
    // Saved into the technology table: nothing is left to lose.
    grids.addTTRRow(std::to_string(GetPureOperNumberSign(w->activeOper()->operAlias)), "99");
    w->rgOpers().btExportToETAPS_TABLE()->click();
    EXPECT_FALSE(w->boardEdited()) << "the edited sketch was saved";

    // An edit through the dimension dialog, then the board built anew from the model.
    answerNextDialog<Ttvl_KTM_DimEditForm>([](Ttvl_KTM_DimEditForm* f) {
        f->ui().edDimNom->setText("33.5");
        f->ui().bbSetParams->click();
    });
    // The field's place is worked out again here, since the drag above has moved it.
    QTest::mouseDClick(w->TVLScrollBox(), Qt::LeftButton, {}, centre(*w->activeOper()->TvlDimsDC.front()->ID));
    EXPECT_TRUE(w->boardEdited()) << "a dimension edited";
    // Saving another sketch leaves this one's edit marked.
    select(0);
    // Queued for the question that the drawing's export asks; a refusal writes nothing, so the
    // mark has to stay.
    messages.answers.push_back(kKtmNo);
    w->rgOpers().btExportToETAPS_TABLE()->click();
    EXPECT_TRUE(w->boardEdited()) << "the drawing's export was refused";
    w->RebuildBoard();
    EXPECT_FALSE(w->boardEdited()) << "a board built anew";
    // An operation inserted on the board only.
    select(op);
    w->actions().actAddEmptyOper->trigger();
    EXPECT_TRUE(w->boardEdited()) << "an operation inserted";
    // Without a board there is nothing left to save, so the mark goes with it.
    w->DestroyBoard();
    EXPECT_FALSE(w->boardEdited());
}
