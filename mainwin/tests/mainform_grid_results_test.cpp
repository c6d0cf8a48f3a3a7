// mainwin/tests/mainform_grid_results_test.cpp: the way between the main window's grids and the
// results page, through the real widgets on the offscreen platform: the report search with F3,
// Shift+F3 and the search field, Alt+click on a row number and on a word of the report, Ctrl+click
// on a row number, the header double-click sorts and the print commands of the results menu.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_grid_itemmodel.h"
#include "reports/tnvx_rezultspagesetting_form.h"
#include "servicebase/tvl_codepage.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace tvl;
using namespace tvl::testing;

/// Records the self-closing pop-ups too.
class PopUpWindow : public RecordingMessageWindow {
public:
    // Joins caption and text with a bar, so a test can look for both in one string. Nothing is put
    // on screen; the entry is only appended to the list the tests read and clear.
    void showNonModal(const MessagePresentation& p) override
    {
        shown.push_back((p.caption + "|" + p.text).toStdString());
    }
};

// The form every test here drives: built on a scratch name, sized, shown and run through FormShow
// before the test body begins. The base class builds the form first, which the reference to the
// edit module relies on.
struct Window : FormOnScratch<PopUpWindow> {
    TEditModule& edit;
    explicit Window(const std::string& name) : FormOnScratch(name), edit(*editModule(form))
    {
        // Stands in for the open dialog with a function that returns at once, so opening a file
        // can't stop a test to wait for a user. A test that needs a file puts its own function in
        // its place.
        form.fileDialogs().setOpenDialog([](const QString&, bool) { return QString(); });
        // Each command runs at once, however close the clicks of a test come.
        std::uint32_t* now = &m_now;
        // Each reading moves the clock on by 5000, so the first returns 105000 and the second
        // 110000. The lambda keeps the address of m_now, not its value; a Window must therefore
        // stay where it was built, neither copied nor moved.
        edit.clock = [now] { return *now += 5000; };
        // The simulated clicks work in widget coordinates, so the form gets a fixed size and is
        // shown before cell rectangles and header positions are asked for.
        form.resize(1100, 800);
        form.show();
        // ASSERT macros return from the function and can't be used in a constructor. A failed
        // FormShow is recorded here and the test body still runs.
        EXPECT_TRUE(form.FormShow({}));
    }
    TMainWinController& ctl() { return form.controller(); }
    TResultsPage& results() { return calcWindowOf(form)->resultsPage(); }
    QTextEdit* report() { return form.resultsView(); }
    /// The report shown on the results page, the caret at its start.
    void showReport(const QString& text)
    {
        report()->setPlainText(text);
        form.pageControl()->setCurrentIndex(indPageREZ);
        // Focus comes after the page switch because a widget on a hidden page can't take it.
        report()->setFocus();
    }
    /// The position of the selection in the report, or -1 without one.
    int selected() { return report()->textCursor().hasSelection() ? report()->textCursor().selectionStart() : -1; }
    /// A click on the number cell of a grid row with the modifiers held.
    void clickRowNumber(int g, int row, Qt::KeyboardModifiers mods)
    {
        // Rows count from 1 as in the grid cells, while the view's model counts from 0: row 1 is
        // model row 0, and column 0 holds the number. An index with no visible cell gives an
        // invalid rectangle; the ASSERT then leaves this helper only, and the calling test goes
        // on.
        QTableView* v = form.gridView(g);
        const QRect cell = v->visualRect(v->model()->index(row - 1, 0));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, cell.center());
    }

private:
    std::uint32_t m_now = 100000;
};

// --- report search -------------------------------------------------------------------------------------
const QString kReport = QStringLiteral(
    "Размер L1  62.00\n"
    "Биение b2 0.05\n"
    "Размер L1  40.00\n"
    "Итог\n"
    "Размер L1  12.00\n");

TEST(ReportSearch, ShiftF3WalksBackThroughTheMatchesAndStartsAgainFromTheEnd)
{
    Window w("search_back");
    w.showReport(kReport);
    // In this report the three matches start at positions 7, 39 and 61. Each Cyrillic letter and
    // each line break counts as one position, both in the QString and in the text document, so
    // string offsets compare directly with the cursor's selection.
    const int first = int(kReport.indexOf(QStringLiteral("L1")));
    const int second = int(kReport.indexOf(QStringLiteral("L1"), first + 1));
    const int third = int(kReport.indexOf(QStringLiteral("L1"), second + 1));
    // Ctrl+F opens the search panel with the focus in its field.
    QTest::keyClick(w.report(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w.results().pnlMemoSearch()->isVisible());
    QTest::keyClicks(w.results().leMemoSearch(), QStringLiteral("L1"));
    // Only the panel goes away: the searches below type nothing more and still look for L1, so the
    // field has to keep its text while hidden.
    QTest::keyClick(w.results().leMemoSearch(), Qt::Key_Escape);
    EXPECT_FALSE(w.results().pnlMemoSearch()->isVisible()) << "Escape in the field hides the panel";

    QTest::keyClick(w.report(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(w.results().pnlMemoSearch()->isVisible()) << "F3 shows the panel again";
    // The caret was put at the start of the report, yet the first backward search lands on the
    // last match, 61, and then steps to 39 and 7.
    EXPECT_EQ(w.selected(), third);
    QTest::keyClick(w.report(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w.selected(), second);
    QTest::keyClick(w.report(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w.selected(), first);
    QTest::keyClick(w.report(), Qt::Key_F3, Qt::ShiftModifier);
    // A search that finds nothing is recognised by a start position of 0, not by the selection.
    // From that state a backward search takes the end of the text as its start, which is why the
    // next press gives 61 again.
    EXPECT_EQ(w.results().searchStart(), 0) << "nothing before the first match";
    QTest::keyClick(w.report(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(w.selected(), third) << "the next search starts again from the end";
}

// Follows one search through changes of direction: F3 and Shift+F3 set it, Enter in the field
// reuses it, and another key in the report sets it back to forward.
TEST(ReportSearch, F3AndEnterGoForwardEnterFollowsTheLastF3Direction)
{
    Window w("search_fwd");
    w.showReport(kReport);
    const int first = int(kReport.indexOf(QStringLiteral("L1")));
    const int second = int(kReport.indexOf(QStringLiteral("L1"), first + 1));
    const int third = int(kReport.indexOf(QStringLiteral("L1"), second + 1));
    // The text is set without opening the panel, so F3 must work from the field's content alone.
    w.results().leMemoSearch()->setText(QStringLiteral("L1"));
    QTest::keyClick(w.report(), Qt::Key_F3);
    EXPECT_EQ(w.selected(), first);
    QTest::keyClick(w.report(), Qt::Key_F3);
    EXPECT_EQ(w.selected(), second);
    // Shift+F3 goes back from the match shown, not from where the forward search stopped.
    QTest::keyClick(w.report(), Qt::Key_F3, Qt::ShiftModifier);
    // With the match at 39 selected, a backward search that began behind it would find 39 again.
    // Expecting 7 checks that it begins before the selected match.
    EXPECT_EQ(w.selected(), first);
    // Enter in the field after Shift+F3 keeps searching backward: nothing is before the first.
    QTest::keyClick(w.results().leMemoSearch(), Qt::Key_Return);
    EXPECT_EQ(w.results().searchStart(), 0);
    // Any other key in the report makes Enter search forward again.
    QTest::keyClick(w.report(), Qt::Key_Down);
    QTest::keyClick(w.results().leMemoSearch(), Qt::Key_Return);
    // The failed backward search left the start position at 0, so the forward search runs through
    // 7, 39 and 61 in turn before it fails in the same way.
    EXPECT_EQ(w.selected(), first);
    QTest::keyClick(w.results().leMemoSearch(), Qt::Key_Return);
    EXPECT_EQ(w.selected(), second);
    QTest::keyClick(w.results().leMemoSearch(), Qt::Key_Return);
    EXPECT_EQ(w.selected(), third);
    QTest::keyClick(w.results().leMemoSearch(), Qt::Key_Return);
    EXPECT_EQ(w.results().searchStart(), 0) << "after the last match the search starts afresh";
    QTest::keyClick(w.results().leMemoSearch(), Qt::Key_Return);
    EXPECT_EQ(w.selected(), first);
}

// --- from the grids to the report and back ------------------------------------------------------------
/// A technology row tagged as the run tags it: the dimension L1 of direction `dir`, runout b2.
void tagTechnologyRow(TMainWinController& c, int row, const char* dim, int dir, const char* bien)
{
    // A new tag for each call, so that two rows never share one and changing a row's identifiers
    // can't alter another's.
    auto tag = std::make_shared<TGrid_dir_dim_bien_IDs>();
    tag->dimID = dim;
    tag->dimDIR = dir;
    tag->bienID = bien;
    c.gridCells(indTableTTR).setObject(row, tag);
}

TEST(ResultsLink, AltClickOnATechnologyRowNumberSelectsItsReportLine)
{
    Window w("alt_ttr");
    // The text is set directly, without showReport, so that the results page is not yet open and
    // the change of page can only come from the click.
    w.report()->setPlainText(QStringLiteral("Заголовок\nРазмер T4  10.00\nИтог"));
    tagTechnologyRow(w.ctl(), 1, "T4", 0, "");
    w.form.pageControl()->setCurrentIndex(indPageTTR);
    w.clickRowNumber(indTableTTR, 1, Qt::AltModifier);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageREZ);
    // The whole line is selected, without its line break, and not just the identifier T4 that the
    // row's tag carries.
    EXPECT_EQ(w.report()->textCursor().selectedText(), QStringLiteral("Размер T4  10.00"));
    EXPECT_EQ(w.edit.cmds.current, -1) << "no grid is current while the results are shown";
    EXPECT_EQ(w.ctl().gridCells(indTableTTR).cell(0, 1), "1") << "Alt+click leaves the row mark alone";
}

// Ctrl decides when both modifiers are held: the row is commented and the page doesn't change. The
// number cell serves as the mark, going from 1 to an asterisk and, on the next Ctrl+click, back to
// the row's own number.
TEST(ResultsLink, CtrlWithAltOnARowNumberSwitchesTheComment)
{
    Window w("ctrl_alt");
    w.form.pageControl()->setCurrentIndex(indPageTKR);
    w.clickRowNumber(indTableTKR, 1, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w.ctl().gridCells(indTableTKR).cell(0, 1), "*");
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTKR);
    w.clickRowNumber(indTableTKR, 1, Qt::ControlModifier);
    EXPECT_EQ(w.ctl().gridCells(indTableTKR).cell(0, 1), "1");
}

/// Alt+click inside the word that starts at `at` in the report.
void altClickReport(Window& w, int at)
{
    QTextCursor c(w.report()->document());
    // One position past the start puts the caret between the first two characters, so for a word
    // at 7 the click falls at 8, inside the word rather than on its edge.
    c.setPosition(at + 1);
    w.report()->setTextCursor(c);
    // The cursor rectangle is in viewport coordinates and shifts with scrolling. It must be taken
    // after this call, or the click could miss a word further down.
    w.report()->ensureCursorVisible();
    QTest::mouseClick(w.report()->viewport(), Qt::LeftButton, Qt::AltModifier, w.report()->cursorRect(c).center());
}

TEST(ResultsLink, ReportWordsLeadToTheirRowsOrSayWhatIsMissing)
{
    Window w("alt_rez");
    TGridCommands& cmds = w.edit.cmds;
    w.form.pageControl()->setCurrentIndex(indPageTTR);
    // The rows tagged below go up to 3, so two are added to the grid first.
    cmds.Grid_InsertExecute();
    cmds.Grid_InsertExecute();
    // Rows 1 and 2 carry the same dimension and differ in direction, so the identifier alone can't
    // pick the right one.
    tagTechnologyRow(w.ctl(), 1, "L1", 1, "");
    tagTechnologyRow(w.ctl(), 2, "L1", 2, "b2");
    tagTechnologyRow(w.ctl(), 3, "L3", 2, "");
    // The closing line of a block names the direction of the lines above it. L1 with 62.00 stands
    // before the end of direction 1 and leads to row 1; L1 with 40.00 stands between the two
    // closing lines, belongs to direction 2 and leads to row 2.
    const QString report = QStringLiteral(
        "Размер L1  62.00\n"
        "***************** Конец расчета по направлению  1\n"
        "Размер L1  40.00  биение b2\n"
        "Код Q17 и слово\n"
        "***************** Конец расчета по направлению  2\n");
    w.showReport(report);
    // Gives the row counted from 1, or -1 unless exactly one full row is selected. selectedRows
    // leaves out rows with only some cells selected, so a link that selected a single cell would
    // fail here.
    const auto selectedRow = [&w]() {
        const QModelIndexList rows = w.form.gridView(indTableTTR)->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() + 1 : -1;
    };
    // L1 of the second block is the row of direction 2.
    altClickReport(w, int(report.indexOf(QStringLiteral("L1  40"))));
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTTR);
    EXPECT_EQ(selectedRow(), 2);
    w.form.pageControl()->setCurrentIndex(indPageREZ);
    altClickReport(w, int(report.indexOf(QStringLiteral("L1  62"))));
    EXPECT_EQ(selectedRow(), 1);
    w.form.pageControl()->setCurrentIndex(indPageREZ);
    // Drops the row selected by the previous click, so that the next result can come only from the
    // click on the runout.
    w.form.gridView(indTableTTR)->clearSelection();
    altClickReport(w, int(report.indexOf(QStringLiteral("b2"))));
    EXPECT_EQ(selectedRow(), 2) << "the runout's row";
    // A word of another letter: the pop-up, the page stays.
    w.form.pageControl()->setCurrentIndex(indPageREZ);
    altClickReport(w, int(report.indexOf(QStringLiteral("Q17"))));
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageREZ);
    EXPECT_TRUE(
        w.window.saw("A'TIRVELO|Не найден идентификатор размера (L1, D3,..) или биения (b2) под курсором мыши."));
    // A plain click links nothing.
    const std::size_t messages = w.window.shown.size();
    QTextCursor c(w.report()->document());
    c.setPosition(int(report.indexOf(QStringLiteral("L3"))) + 1);
    QTest::mouseClick(w.report()->viewport(), Qt::LeftButton, Qt::NoModifier, w.report()->cursorRect(c).center());
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageREZ);
    EXPECT_EQ(w.window.shown.size(), messages);
}

TEST(ResultsLink, AltClickOnTheCurrentErrorsCodeShowsItsCell)
{
    Window w("alt_err");
    // A reference to the controller's own record, so the assignments below put an error in force
    // without running a calculation. A copy would leave the controller unaware of it.
    TWarnErrTIRVELO& e = w.ctl().lastWarning();
    e.errKEY = 117;
    e.errCODE = "K117";
    e.warn_errMSG = "K117 Размер задан дважды";
    e.Table = indTableTKR;
    e.errRow = 1;
    e.errCol = 2;
    const QString report = QStringLiteral("Расчет прерван: K117 в строке 1\n");
    w.showReport(report);
    // The word clicked equals errCODE, and that match leads to the table, row and column stored
    // with the error instead of to a search for a dimension or runout.
    altClickReport(w, int(report.indexOf(QStringLiteral("K117"))));
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTKR);
    const QModelIndex cur = w.form.gridView(indTableTKR)->currentIndex();
    // errRow counts from 1 and the model from 0, hence the added 1. errCol needs no shift, because
    // column 0 is the number column in both. Without a current cell the row would be -1 and the
    // sum 0, so the check would fail.
    EXPECT_EQ(cur.row() + 1, 1);
    EXPECT_EQ(cur.column(), 2);
    EXPECT_TRUE(
        w.form.gridModel(indTableTKR)->data(w.form.gridModel(indTableTKR)->index(0, 2), Qt::BackgroundRole).isValid())
        << "the cell is marked";
    EXPECT_FALSE(w.window.saw("Не найден идентификатор размера"));
}

// --- selection commands ----------------------------------------------------------------------------------
/// Selects the block of grid g from (col0, row0) to (col1, row1) as a mouse drag does.
void selectBlock(Window& w, int g, int col0, int row0, int col1, int row1)
{
    QTableView* v = w.form.gridView(g);
    // The current cell is set first because doing so may change the selection itself;
    // ClearAndSelect then leaves just the block. Rows shift by one and columns don't: (0,1) to
    // (2,2) becomes model rows 0 to 1 and columns 0 to 2.
    v->setCurrentIndex(v->model()->index(row0 - 1, col0));
    v->selectionModel()->select(QItemSelection(v->model()->index(row0 - 1, col0), v->model()->index(row1 - 1, col1)),
                                QItemSelectionModel::ClearAndSelect);
}

// Column 0 holds the row marks, so a block dragged across it must not have them treated as data.
// The test runs delete, comment and uncomment over such blocks, with row 1 commented and row 2
// numbered.
TEST(SelectionCommands, ABlockReachingIntoTheNumberColumnKeepsTheRowMarks)
{
    Window w("sel_marks");
    w.form.pageControl()->setCurrentIndex(indPageTKR);
    TGridCommands& cmds = w.edit.cmds;
    cmds.Grid_InsertExecute();
    TStringGridModel& g = w.ctl().gridCells(indTableTKR);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) g.setCell(c, r, std::to_string(10 * r + c));
    g.setCell(0, 1, "*");
    // The cells were written straight into the grid's storage, so the model behind the view is
    // told to read them again before the view is used.
    w.form.gridModel(indTableTKR)->reload();
    // Delete on a block from the number column on: the data cells are emptied, the marks stay.
    selectBlock(w, indTableTKR, 0, 1, 2, 2);
    QTest::keyClick(w.form.gridView(indTableTKR), Qt::Key_Delete);
    EXPECT_EQ(g.cell(0, 1), "*") << "the commented row stays out of the calculation";
    EXPECT_EQ(g.cell(0, 2), "2");
    EXPECT_EQ(g.cell(1, 1), "");
    EXPECT_EQ(g.cell(2, 2), "");
    // Commenting and uncommenting such a block touch the data cells only.
    g.setCell(1, 2, "7");
    w.form.gridModel(indTableTKR)->reload();
    selectBlock(w, indTableTKR, 0, 2, 1, 2);
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("ActionCommentSelection")));
    EXPECT_EQ(g.cell(0, 2), "2");
    // Commenting a cell adds an asterisk after its text, 7 becoming 7*, and uncommenting takes it
    // off again.
    EXPECT_EQ(g.cell(1, 2), "7*");
    selectBlock(w, indTableTKR, 0, 1, 1, 2);
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("ActionUnCommentSelection")));
    // The mark of row 1 lies in the uncommented block and is itself an asterisk. It must survive,
    // since removing it would bring the row back into use.
    EXPECT_EQ(g.cell(0, 1), "*");
    EXPECT_EQ(g.cell(1, 2), "7");
}

// --- header double-clicks --------------------------------------------------------------------------------
void doubleClickHeader(Window& w, int g, int section)
{
    QHeaderView* h = w.form.gridView(g)->horizontalHeader();
    // The middle of the section is used because a double-click near a border belongs to column
    // resizing in a QHeaderView.
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

TEST(HeaderSorts, DoubleClickOnTheOperationOrGroupHeaderAsksToSortOtherHeadersDoNothing)
{
    Window w("header_sort");
    // Every question is answered No, so the sort is declined and the test looks only at whether it
    // was offered.
    w.window.defaultAnswer = mr::No;
    w.form.pageControl()->setCurrentIndex(indPageTTR);
    doubleClickHeader(w, indTableTTR, 1);
    EXPECT_TRUE(w.window.saw("Будет проведена сортировка таблицы <Технология> по номерам операций"));
    // Emptied before each negative check; otherwise the earlier question would still be in the
    // list and the check for no messages would fail.
    w.window.shown.clear();
    doubleClickHeader(w, indTableTTR, 5);
    EXPECT_TRUE(w.window.shown.empty());
    w.form.pageControl()->setCurrentIndex(indPageSURF);
    doubleClickHeader(w, indTableSURF, 4);
    EXPECT_TRUE(w.window.saw("Будет проведена сортировка таблицы <Поверхности> по группам"));
    w.window.shown.clear();
    doubleClickHeader(w, indTableSURF, 1);
    EXPECT_TRUE(w.window.shown.empty());
}

// --- print commands ---------------------------------------------------------------------------------------
struct PrintCommand {
    // Serves twice, as the window's scratch name and as the ending of the test's name. GoogleTest
    // accepts only unique names of letters, digits and underscores there.
    const char* name;
    const char* command;
    const char* text;
};

class PrintCommands : public ::testing::TestWithParam<PrintCommand> {};

TEST_P(PrintCommands, PointToTheResultsViewerUnderTheProgramsCaption)
{
    Window w(GetParam().name);
    QString title, text;
    // Set up before the command is triggered, because a modal box holds up the trigger call until
    // it is closed. The caption and text are copied out before accept, while the box is still
    // open.
    answerNextDialog<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    ASSERT_TRUE(w.form.commands().trigger(QString::fromLatin1(GetParam().command)));
    EXPECT_EQ(title, kTvlCaption) << "the program's caption, not the platform's name";
    EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().text))) << text.toStdString();
    // The hint comes as a QMessageBox and not through the recording window, so that list stays
    // empty; the command must not touch the project either.
    EXPECT_TRUE(w.window.shown.empty());
    EXPECT_FALSE(w.ctl().projectModified());
}

TEST(PageLayout, TheCommandShowsThePageLayoutFormModally)
{
    Window w("page_layout");
    // Stays false if the form never opens, so the check after the command covers both that it
    // appeared and that it was modal. Rejecting it lets the trigger call return.
    bool shown = false;
    answerNextDialog<reports::Tfrm_RezultsPageSetting>([&](reports::Tfrm_RezultsPageSetting* f) {
        shown = f->isModal() || QApplication::activeModalWidget() == f;
        f->reject();
    });
    ASSERT_TRUE(w.form.commands().trigger(QStringLiteral("PrintPagecfg")));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(w.window.saw("Ошибка установки параметров печати"));
}

// Runs the parameterised test once for each command, with the name field as the suffix, so a
// failure shows which command it belongs to.
INSTANTIATE_TEST_SUITE_P(ResultsMenu, PrintCommands,
                         ::testing::Values(PrintCommand{"PrintREZ", "PrintREZ", "кнопка «Печать документа»"},
                                           PrintCommand{"Printercfg", "Printercfg", "кнопка «Настройка принтера»"}),
                         [](const auto& i) { return std::string(i.param.name); });

// --- column widths ----------------------------------------------------------------------------------------
TEST(ColumnWidths, OnlyTheUsersResizingMarksTheProject)
{
    Window w("widths");
    const std::string file = w.dir.copySample();
    // Takes the place of the function installed by the Window constructor, so that the open action
    // receives the path of the copied sample.
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(file); });
    w.form.actOpen()->trigger();
    // Layout work that Qt posts for later is carried out here. A column resized by it has to
    // happen before the check below, or a false mark on the project would go unnoticed.
    QCoreApplication::processEvents();
    ASSERT_EQ(w.ctl().names().file(), file);
    EXPECT_FALSE(w.ctl().projectModified()) << "a project just opened has no changes";
    // Looking at every page and resizing the window change nothing of the project.
    for (int page : {indPageSURF, indPageTKR, indPageTTR, indPagePLN, indPageREZ, indPageTVLOptions, indPageTKR}) {
        w.form.pageControl()->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    // The loop ends on indPageTKR on purpose: its header is dragged below and has to be on the
    // visible page.
    w.form.resize(900, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.ctl().projectModified());
    // The user's drag of a column border does (the widths are saved with the project).
    QHeaderView* h = w.form.gridView(indTableTKR)->horizontalHeader();
    // The last pixel of section 2, inside the strip where a header takes hold of the border. A
    // section starting at 100 and 80 wide gives 179, and the drag ends 30 further on, at 209.
    const int x = h->sectionViewportPosition(2) + h->sectionSize(2) - 1;
    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, h->height() / 2));
    // The move event is built by hand to carry the left button as held: a QHeaderView drops the
    // drag when a move arrives with no button down. The button argument is NoButton, as a move is
    // not caused by one.
    QMouseEvent move(QEvent::MouseMove, QPointF(x + 30, h->height() / 2),
                     h->viewport()->mapToGlobal(QPointF(x + 30, h->height() / 2)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(h->viewport(), &move);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x + 30, h->height() / 2));
    EXPECT_TRUE(w.ctl().projectModified());
}

// --- blank surfaces between the option page and the drafting board -------------------------------------
TEST(BlankSurfaces, TheListTypedOnTheOptionPageReachesTheDraftingBoardAndBack)
{
    Window w("zag_surfaces");
    QCoreApplication::processEvents();
    TOptionPages& p = *w.edit.pages;
    TCadModule* cad = cadModule(w.form);
    ASSERT_NE(cad, nullptr);
    w.form.pageControl()->setCurrentIndex(indPageNVXOptions);
    // "With a blank of its own" opens the list for typing.
    p.control<QGroupBox>("RGPLAN_USETTRZAG")->findChildren<QRadioButton*>().value(1)->click();
    ASSERT_TRUE(p.control<QLineEdit>("EzagSURFACES")->isEnabled());
    // Clears what projectModified reports, so that the next check shows the effect of the
    // following step alone. The same is done before each later step.
    w.ctl().setGRIDEDITFLAG_OFF();
    p.control<QLineEdit>("EzagSURFACES")->setFocus();
    // With everything selected, the typing replaces the old list instead of adding to it. Keys are
    // sent because setText would clear the edit's modified flag, while typing sets it as a user
    // would.
    p.control<QLineEdit>("EzagSURFACES")->selectAll();
    QTest::keyClicks(p.control<QLineEdit>("EzagSURFACES"), QStringLiteral("3,5"));
    QTest::keyClick(p.control<QLineEdit>("EzagSURFACES"), Qt::Key_Return);
    EXPECT_EQ(cad->zororaModel.zagSURFACESarr, (std::vector<std::int32_t>{3, 5}));
    EXPECT_TRUE(w.ctl().projectModified());
    // Return has taken the list over into the model, and the flag is cleared with it, so the same
    // text does not count as a pending change.
    EXPECT_FALSE(p.control<QLineEdit>("EzagSURFACES")->isModified());
    // The board's own change of the list (a surface switched on or off there) shows in the edit.
    w.ctl().setGRIDEDITFLAG_OFF();
    cad->zororaHost.setZagSurfacesText("3,5,8");
    EXPECT_EQ(p.control<QLineEdit>("EzagSURFACES")->text(), QStringLiteral("3,5,8"));
    EXPECT_TRUE(w.ctl().projectModified());
    // Carries the list from the edit into the model; the three surfaces are compared only after
    // it.
    ASSERT_TRUE(cad->zororaCommands.UpDateZororaEdits_zagSURFACES());
    EXPECT_EQ(cad->zororaModel.zagSURFACESarr, (std::vector<std::int32_t>{3, 5, 8}));
    // An editing done without a change leaves the project as it is.
    w.ctl().setGRIDEDITFLAG_OFF();
    QTest::keyClick(p.control<QLineEdit>("EzagSURFACES"), Qt::Key_Return);
    EXPECT_FALSE(w.ctl().projectModified());
}

// --- preview note on the status bar ----------------------------------------------------------------------
TEST(PreviewNote, ARecentProjectsNotesAreDrawnOnTheStatusBarWhenItsTimerRunsOut)
{
    Window w("preview_note");
    const std::string file = w.dir.project("noted.TVLq");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the menu entry is hovered. Binary mode keeps the line ends as written, and the note
    // is stored in code page 866 to check that it is decoded on reading.
    std::ofstream(file, std::ios::binary) << "[NORLITH-VX]\r\nNOTES=" << UTF8ToCP866("Вал с канавкой") << "\r\n";
    QMenu* recent = w.form.findChild<QMenu*>(QStringLiteral("menu:Файл/Последние проекты"));
    ASSERT_NE(recent, nullptr);
    QAction* entry = w.form.recentActions()[0];
    // The entry's text is the path of the project whose notes are read, so changing the text is
    // enough to point it at another file.
    entry->setText(QString::fromStdString(file));
    entry->setVisible(true);
    auto* timer = w.form.findChild<QTimer*>(QStringLiteral("PreviewStatusBarTimer"));
    ASSERT_NE(timer, nullptr);
    // The signal is emitted directly, so the menu need not be opened nor the mouse moved.
    emit recent->hovered(entry);
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(PreviewStatusNoteText(w.form).isEmpty()) << "nothing before the timer runs out";
    ASSERT_TRUE(waitFor([&] { return !PreviewStatusNoteText(w.form).isEmpty(); }));
    EXPECT_EQ(PreviewStatusNoteText(w.form), QStringLiteral("Вал с канавкой"));
    EXPECT_FALSE(timer->isActive()) << "the timer stops once the note is drawn";
    const QImage bar = w.form.statusBar()->grab().toImage();
    // A point near the corner, left of where the search for text begins, shows the background
    // colour: red 192, green 220, blue 192.
    EXPECT_EQ(bar.pixelColor(2, 2), QColor(0xC0, 0xDC, 0xC0));
    bool blue = false;
    for (int y = 0; y < bar.height() && !blue; ++y)
        for (int x = 10; x < bar.width() && !blue; ++x) {
            // The limits tell text from background, whose blue of 192 is under 200 and whose red
            // is far over 100. Pale pixels at the edges of letters may fail too; one clearly blue
            // pixel is enough and ends both loops.
            const QColor c = bar.pixelColor(x, y);
            blue = c.blue() > 200 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_TRUE(blue) << "the note is written in blue";
    // A message of the program takes the status bar back.
    w.form.statusBar()->showMessage(QStringLiteral("Расчет"));
    EXPECT_TRUE(PreviewStatusNoteText(w.form).isEmpty());
    // A project without notes starts no timer.
    const std::string plain = w.dir.project("plain.TVLq");
    std::ofstream(plain, std::ios::binary) << "[NORLITH-VX]\r\n";
    entry->setText(QString::fromStdString(plain));
    emit recent->hovered(entry);
    // The timer was already stopped after the first note, so if it were active now, this hover
    // would have started it.
    EXPECT_FALSE(timer->isActive());
}

}  // namespace
