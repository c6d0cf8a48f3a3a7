// mainwin/tests/cad_area_test.cpp: the CAD area of the main window on the offscreen platform,
// pressed through the window's commands on a copy of the sample project: the relink and its
// result codes, the outline board written from the tables, the import of a 3-D export, the
// activation after the CAD side changed the project, and the sizes of the area's windows.
#include "mainwin/tests/cad_test_support.h"

#include "cadlink/tvl_ctr_dim_files.h"
#include "cadlink/tvl_cadinterface_form.h"
#include "cadlink/tvl_cadlink_forms.h"
#include "cadlink/tvl_load_expcad_file.h"
#include "cadlink/tvl_ettemplate.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "drafting/tests/zorora_fake_host.h"
#include "services/tvl_environment_registry.h"
#include "services/tvl_settings_store.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QFileInfo>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QToolTip>
#include <QCheckBox>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QGroupBox>
#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// --- relink ------------------------------------------------------------------------------------------
struct RelinkCase {
    const char* name;
    // Applied to the freshly opened sample before the tables are recorded, so the edit itself is
    // not taken for damage done by the relink.
    void (*edit)(CadWindow&);
    // The code expected from the direct call of the relink. Any value but relinkOK also switches
    // on the checks that the tables were kept.
    int code;
    const char* message;  ///< part of the message the user sees
    int markRow;          ///< grid row of the surfaces table marked in column 1 (0: none checked)
};

// The test calls the edit of each case without testing the pointer, so the case that changes
// nothing needs a function too.
void noEdit(CadWindow&) {}
/// Row 2 loses its number and row 6 (the axis 100) repeats surface 5: the fifth list entry is
/// grid row 6, not row 5.
void duplicateAfterEmptyNumber(CadWindow& w)
{
    // The two edits leave the numbers 5 and 5 in different rows with an empty number above them. A
    // relink that took the position in the list for the row would mark row 5 instead of 6.
    w.grid(0).setCell(iSURF_ID, 2, "");
    w.grid(0).setCell(iSURF_ID, w.rowWith(0, iSURF_ID, "100"), "5");
}
void directionOutOfRange(CadWindow& w) { w.grid(0).setCell(iSURF_DIR, w.rowWith(0, iSURF_ID, "3"), "12"); }
void noCoordinates(CadWindow& w)
{
    // The inner loop runs over column indices and so relies on iSURF_X1 to iSURF_Y2 being
    // consecutive, with the four coordinates and nothing else between them. Cells are addressed by
    // column first, then row.
    for (int r = 1; r <= w.grid(0).lastRow(); ++r)
        for (int c = iSURF_X1; c <= iSURF_Y2; ++c) w.grid(0).setCell(c, r, "");
}
/// A third length 3-5 closes a cycle with 1-3 and 1-5.
void treeWithCycle(CadWindow& w)
{
    // The row count is raised first, so that lastRow() already means the new row in the three
    // calls that follow. Three lengths over the three surfaces 1, 3 and 5 are one more than a tree
    // allows.
    TStringGridModel& g = w.grid(1);
    g.setRowCount(g.rowCount() + 1);
    g.setCell(iTKR_KH, g.lastRow(), "3");
    g.setCell(iTKR_KK, g.lastRow(), "5");
    g.setCell(iTKR_NOM, g.lastRow(), "30");
}

// Each failing case breaks one thing in the sample, so the code it returns can be traced to a
// single cause. The first case leaves the sample alone and shows that it relinks without an error
// to begin with.
const RelinkCase kRelinkCases[] = {
    {"sample_relinks", noEdit, relinkOK, "Модель интеграции с Таврик успешно обновлена.", 0},
    {"duplicate_marks_its_grid_row", duplicateAfterEmptyNumber, relinkDuplicateSurface, "ERROR!!! Surf is NOT UNIC: 5",
     6},
    {"direction_out_of_range", directionOutOfRange, relinkBadDirection, "вне диапазона 0..9", 0},
    {"no_usable_coordinates", noCoordinates, relinkNoCoordinates, "либо не заданы, либо вырождены в точку", 0},
    {"tree_with_cycle", treeWithCycle, relinkBadTree, "Дерево размеров детали содержит цикл.", 0},
};

class Relink : public ::testing::TestWithParam<RelinkCase> {};

// The relink runs twice: through the command, as the user starts it, and then by a direct call,
// because the command does not hand back the code. The second run must meet the same tables, which
// is why a failure that altered them would also upset the expected code.
TEST_P(Relink, EveryCodeReachesTheUserAndAFailureKeepsTheTables)
{
    const RelinkCase& c = GetParam();
    CadWindow w(std::string("relink_") + c.name);
    w.openSample();
    c.edit(w);
    // Recorded after the edit and before the first run, so the comparison below covers both runs.
    // The ranges start at column 0 to take in the row labels.
    const auto surfBefore = w.rows(0, 0, 14), tkrBefore = w.rows(1, 0, 13);
    ASSERT_TRUE(w.press("ReLinkSurfAndDimModel"));
    if (c.code != relinkOK) {
        // A failed relink brings the drawing table's page to the front, whichever table held the
        // fault.
        EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTKR);
    }
    // On the unedited sample this also shows that a relink can be repeated: the tables left by the
    // first success must again give relinkOK.
    const int code = w.cad().area.ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid(true, true, true);
    EXPECT_EQ(code, c.code) << w.window.all();
    EXPECT_TRUE(w.window.saw(c.message)) << w.window.all();
    if (c.code != relinkOK) {
        // A failed relink leaves the tables as they were, hidden columns included.
        EXPECT_EQ(w.rows(0, 0, 14), surfBefore);
        EXPECT_EQ(w.rows(1, 0, 13), tkrBefore);
    }
    if (c.markRow > 0) {
        // The mark is looked up by table, column and grid row. The duplicate case therefore fails
        // here if the row is counted without the emptied row 2.
        EXPECT_EQ(w.form.controller().model().errors().CheckGRIDsCellsArr().get(indTableSURF, iSURF_ID, c.markRow), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(CadArea, Relink, ::testing::ValuesIn(kRelinkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CadArea, CommentedSurfaceAndActiveOneOfTheSameNumberAreNoDuplicate)
{
    // The result is 0 when no number repeats, otherwise the place of the second occurrence. Empty
    // entries are not counted: in the third list the two ones are entries 1 and 2, so the result
    // is 2 and not 5. That is why a caller has to translate the place into a grid row.
    EXPECT_EQ(CeckNoUincSurfs("1,2,*2,3,"), 0);
    EXPECT_EQ(CeckNoUincSurfs("1,2,3,2,"), 4);
    EXPECT_EQ(CeckNoUincSurfs(",,1,,1"), 2);
}

// --- outline board --------------------------------------------------------------------------------
std::vector<std::string> linesOf(const std::string& file)
{
    // A file that cannot be read gives an empty list, not a failure. The tests notice it through
    // the blocks or records they then miss.
    auto bytes = cad::ReadWholeFile(file);
    return bytes ? cad::SplitLines(*bytes) : std::vector<std::string>{};
}

/// The blocks of a contour file: operation id -> its segment lines.
std::map<int, std::vector<TCTRline>> blocksOf(const std::string& file)
{
    std::map<int, std::vector<TCTRline>> out;
    const auto lines = linesOf(file);
    // The walk trusts the count in each header: a header at index 0 announcing 6 segments puts the
    // next header at index 7. If a count were wrong, the walk would land on some other line, and
    // the failed header parse reports it.
    for (std::size_t i = 0; i < lines.size();) {
        const auto h = cad::read_CTR_header(lines[i]);
        if (!h) {
            ADD_FAILURE() << "no header at line " << i + 1 << ": " << lines[i];
            break;
        }
        // Two headers with the same operation id add to one block, so a size check on a block
        // covers all its headers.
        auto& block = out[h->operationID];
        for (int k = 0; k < h->segSize && i + 1 + std::size_t(k) < lines.size(); ++k) {
            TCTRline l;
            // A line that does not parse is reported but still stored, so the size of the block
            // stays equal to the number of lines read and later size checks do not fail for a
            // second reason.
            EXPECT_TRUE(cad::read_CTR_LTR_ETR_file_SurfLine(lines[i + 1 + std::size_t(k)], l));
            block.push_back(l);
        }
        i += 1 + std::size_t(h->segSize);
    }
    return out;
}

int attrOf(const std::vector<TCTRline>& block, int surf)
{
    for (const auto& l : block)
        if (l.sID == surf) return l.sAttr;
    // Stands for a surface that the block does not list. Callers use it to check absence, so it
    // must not be a value that an attribute can take.
    return -1;
}

TEST(CadArea, TechnologyOutlineWritesThePartTheDrawingAndEveryOperation)
{
    CadWindow w("outline_ttr");
    w.openSample();
    ASSERT_TRUE(w.press("M_TTR_Abris"));
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTTR);
    // The outline also records its own calculation mode in the controller, so the mode is checked
    // beside the page and the files.
    EXPECT_EQ(w.form.controller().calc().Last_TVL_CALC_MODE, 101);
    // The outline opens the board window on the files it wrote, and the board tab opens it again.
    QWidget* board = boardWindowOf(w.form);
    ASSERT_NE(board, nullptr) << w.window.all();
    EXPECT_TRUE(board->isVisible());
    EXPECT_TRUE(w.cad().boardExists()) << "the window holds a board built from the outline files";
    // Hidden first, because the outline has already opened the board window. Otherwise its
    // visibility after the page change would prove nothing.
    board->hide();
    w.form.pageControl()->setCurrentIndex(indPagePlato);
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPagePlato) << "the plato page stays in front";
    EXPECT_TRUE(board->isVisible());

    const auto blocks = blocksOf(w.work() + "TIRVELO.LTR");
    // The number -1000 labels the part drawing's block, and positive ids are the operations. Each
    // id is asserted before it is used, since at() throws on a missing key.
    ASSERT_TRUE(blocks.count(-1000));
    EXPECT_EQ(blocks.at(-1000).size(), 6u);
    ASSERT_TRUE(blocks.count(10));
    ASSERT_TRUE(blocks.count(20));
    // Operation 10 machines the face 5 (dimension 1-5) and the shoulder 3 (1-3): bold machined lines.
    EXPECT_EQ(attrOf(blocks.at(10), 5), attr_realSurf + attr_MACHINING + attr_BOLD);
    EXPECT_EQ(attrOf(blocks.at(10), 3), attr_realSurf + attr_MACHINING + attr_BOLD);
    // Both dimensions of operation 10 start at surface 1, which is listed as their base and so
    // lacks the machining and bold bits.
    EXPECT_EQ(attrOf(blocks.at(10), 1), attr_realSurf);
    // Operation 20 lists the surfaces of earlier operations too; only its own end is machined.
    EXPECT_EQ(attrOf(blocks.at(20), 4), attr_realSurf + attr_MACHINING + attr_BOLD);
    EXPECT_EQ(attrOf(blocks.at(20), 5), attr_realSurf);

    int part = 0, tech = 0;
    bool diameter = false;
    // Records are sorted by their operation number alone: -1000 counts as the part, anything else
    // as technology. The check of the diameter looks for the pair 100 and 2, the axis and the
    // surface measured from it.
    for (const std::string& l : linesOf(w.work() + "TIRVELO.DIM")) {
        const cad::TDimensionSet d = cad::ReadDimensionLine(l);
        if (d.iNOP == -1000) {
            ++part;
            if (d.iNR == 100 && d.iKR == 2) diameter = d.iDTYPE == 4 && d.sNOM == "40";
        } else {
            ++tech;
        }
    }
    EXPECT_EQ(part, 4) << "the root rows carry no record";
    EXPECT_TRUE(diameter) << "D40 is written as DTYPE 4 with the letter taken off";
    EXPECT_EQ(tech, 5);
}

TEST(CadArea, OperationBlockCountsOnlyTheLinesItWrites)
{
    CadWindow w("outline_missing_surface");
    w.openSample();
    // Operation 20 ends a dimension on surface 77, which the surfaces table does not have.
    TStringGridModel& g = w.grid(2);
    int row = 0;
    // The loop stops at the first row of operation 20, because the condition on row ends it. Zero
    // can mean that nothing was found, as the search starts at row 1.
    for (int r = 1; r <= g.lastRow() && row == 0; ++r)
        if (g.cell(iTTR_NOP, r) == "20") row = r;
    ASSERT_GT(row, 0);
    g.setCell(iTTR_TK, row, "77");
    ASSERT_TRUE(w.press("M_TTR_Abris"));
    EXPECT_TRUE(w.window.saw("ERROR of SURF via TTR!: 77")) << w.window.all();
    const auto blocks = blocksOf(w.work() + "TIRVELO.LTR");  // every header found where it belongs
    ASSERT_TRUE(blocks.count(20));
    // The outline goes on after the error and leaves out the line of surface 77. The count in the
    // header has to leave it out as well, or blocksOf would look for the next header one line too
    // late.
    EXPECT_EQ(attrOf(blocks.at(20), 77), -1);
}

TEST(CadArea, OutlineAsksAboutAnUnsavedBoardBeforeTheLastResultsGo)
{
    CadWindow w("outline_board");
    w.openSample();
    // A board in the window: the outline of the technology table built it.
    ASSERT_TRUE(w.press("M_TTR_Abris"));
    ASSERT_TRUE(w.cad().boardExists()) << w.window.all();
    // The outline file is removed so that its presence later can mean just one thing, a new
    // outline. The messages are cleared for the same reason.
    fs::remove(w.work() + "TIRVELO.LTR");
    w.window.shown.clear();
    fs::create_directories(w.work());
    const std::string rez = w.work() + "TIRVELO.REZ";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // command runs.
    std::ofstream(rez) << "results of the last run";
    // The refusal is tested before the consent, because the same results file serves both: it has
    // to survive No to be there for Yes to remove.
    w.window.answers = {mr::No};
    ASSERT_TRUE(w.press("M_SURF_Abris"));
    EXPECT_TRUE(w.window.saw("Плато активно и содержит информацию.")) << w.window.all();
    EXPECT_TRUE(fs::exists(rez)) << "No keeps the last run's results";
    EXPECT_FALSE(fs::exists(w.work() + "TIRVELO.LTR"));
    w.window.answers = {mr::Yes};
    ASSERT_TRUE(w.press("M_SURF_Abris"));
    EXPECT_FALSE(fs::exists(rez));
    EXPECT_EQ(blocksOf(w.work() + "TIRVELO.LTR").at(-1000).size(), 6u);
}

TEST(CadArea, SurfaceOutlineOfAnEmptyTableGivesTheDefaultAxisAndSaysTooLittle)
{
    CadWindow w("outline_empty");
    w.openSample();
    // One empty row stays in the table, so the outline meets a row without a number as well as a
    // table without surfaces.
    w.grid(0).clearAndAddEmptyRows(1);
    ASSERT_TRUE(w.press("M_SURF_Abris"));
    EXPECT_TRUE(w.window.saw("Таблица не содержит достаточно информации")) << w.window.all();
    const auto blocks = blocksOf(w.work() + "TIRVELO.LTR");
    // The block is written even for an empty table, with the axis 100 as its single line, so
    // whatever reads the outline still finds a part block.
    ASSERT_EQ(blocks.at(-1000).size(), 1u);
    EXPECT_EQ(blocks.at(-1000)[0].sID, 100);
    EXPECT_EQ(blocks.at(-1000)[0].stype, 4);
}

TEST(CadArea, ConeSideOfTheSurfaceTableCarriesTheConeBit)
{
    CadWindow w("outline_cone");
    w.openSample();
    const int r = w.rowWith(0, iSURF_ID, "4");
    // The cone side is told by the number: 1004 is surface 4 with 1000 added. The row is looked up
    // before the edit, while it still has its old number.
    w.grid(0).setCell(iSURF_ID, r, "1004");
    EXPECT_GE(w.cad().area.ExportSURF_table_To_CTR_file(w.dir.project("cone.LTR")), 2);
    // The sum equals the set of both attributes because each constant has a bit of its own.
    // Comparing the whole value also shows that no machining bit slipped in.
    EXPECT_EQ(attrOf(blocksOf(w.dir.project("cone.LTR")).at(-1000), 1004), attr_realSurf + attr_CONESIDE);
}

// --- 3-D import --------------------------------------------------------------------------------------
/// The drawing outline writes the drawing's dimension file; a copy of it stands for what a 3-D
/// export would give (`dim`).
void exportDrawingDims(CadWindow& w, std::string& dim)
{
    // The assertion leaves only this function, and it needs a void one, hence the output
    // parameter. A caller has to test HasFatalFailure() before it uses the file name.
    ASSERT_TRUE(w.press("M_TKR_Abris"));
    dim = w.dir.project("export.DIM");
    // The copy gives the import a name outside the work directory, so a later outline that
    // rewrites the work file cannot change what is imported.
    fs::copy_file(w.work() + "TIRVELO.DIM", dim);
}

TEST(CadArea, ImportedDimFileIsReadAsDimensionsNotAsContourLines)
{
    CadWindow w("import_dim");
    w.openSample();
    std::string dim;
    exportDrawingDims(w, dim);
    ASSERT_FALSE(HasFatalFailure());
    // The drawing table is emptied first, so that the dimensions found after the import can have
    // come from the file alone.
    w.grid(1).clearAndAddEmptyRows(1);
    w.window.shown.clear();
    w.cad().askImportFile = [&] { return QString::fromStdString(dim); };
    ASSERT_TRUE(w.press("act_Load3DTavrik"));
    EXPECT_TRUE(w.window.saw("При ТАВРИК-ИМПОРТЕ загружается конструкторская/сборочная цепь.")) << w.window.all();
    EXPECT_GT(w.rowWith(1, iTKR_KK, "5"), 0) << "the dimension 1-5 is back in the drawing table";
    EXPECT_GT(w.rowWith(1, iTKR_KK, "2"), 0);
    for (int k = 0; k <= 4; ++k) {
        // An unchecked contour row is stored as a value that begins with an asterisk. Searching
        // backwards from position 0 tests just that beginning, wherever else an asterisk may
        // stand.
        const std::string v = w.form.controller().optionsPort().option("CONTOUR_SEQ" + std::to_string(k));
        EXPECT_EQ(v.rfind("*", 0), 0u) << "contour row " << k << " unchecked: " << v;
    }
}

TEST(CadArea, ImportedCtrFileFillsSurfacesAndTheContourRows)
{
    CadWindow w("import_ctr");
    w.openSample();
    ASSERT_TRUE(w.press("M_SURF_Abris"));
    const std::string ctr = w.dir.project("export.CTR");
    // The outline file doubles as the export under the extension .CTR, so the surfaces written by
    // the program itself are what the import has to read back.
    fs::copy_file(w.work() + "TIRVELO.LTR", ctr);
    w.grid(0).clearAndAddEmptyRows(1);
    w.cad().askImportFile = [&] { return QString::fromStdString(ctr); };
    ASSERT_TRUE(w.press("act_Load3DTavrik"));
    EXPECT_TRUE(w.window.saw("Сформированный при ТАВРИК-ИМПОРТЕ список контуров:")) << w.window.all();
    EXPECT_GT(w.rowWith(0, iSURF_ID, "100"), 0);
    EXPECT_GT(w.rowWith(0, iSURF_ID, "5"), 0);
}

TEST(CadArea, ContourRowsClearedByAnImportStayClearedAfterTheSave)
{
    CadWindow w("import_dim_save");
    w.openSample();
    std::string dim;
    exportDrawingDims(w, dim);
    ASSERT_FALSE(HasFatalFailure());
    // The engineer had contour 0 ticked with a list of his own.
    TOptionPages& pages = *editModule(w.form)->pages;
    // The order matters: the tick and the list are set in the controls, and the next call takes
    // the page over into the options. The assertion on CONTOUR_SEQ0 makes sure that the import
    // really has something to clear.
    pages.control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(0))->setChecked(true);
    pages.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(0))->setText(QStringLiteral("1,2"));
    pages.DownLoad_All_Options();
    TMainWinController& ctl = w.form.controller();
    ASSERT_EQ(ctl.optionsPort().option("CONTOUR_SEQ0").rfind("1,2", 0), 0u) << ctl.optionsPort().option("CONTOUR_SEQ0");
    w.cad().askImportFile = [&] { return QString::fromStdString(dim); };
    ASSERT_TRUE(w.press("act_Load3DTavrik"));
    const std::string imported = ctl.optionsPort().option("CONTOUR_SEQ0");
    ASSERT_EQ(imported.rfind("*", 0), 0u) << imported;
    // The import changes the option, and the page has to follow. A tick left in the control could
    // otherwise bring the old list back when the page is next taken over into the options.
    EXPECT_FALSE(pages.control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(0))->isChecked())
        << "the options page shows the row the import cleared";
    w.form.actSave()->trigger();
    // The file is read into a separate table, so the comparison is with what was saved and not
    // with the value still in memory.
    TOptionsTable reread;
    ASSERT_EQ(reread.Read_ProjectOPtions(w.project, false), 0);
    EXPECT_EQ(reread.value(iCONTOUR_SEQ0), imported);
}

TEST(CadArea, RelinkShowsTheSurfaceListOnTheOptionsPage)
{
    CadWindow w("relink_list");
    w.openSample();
    TOptionPages& pages = *editModule(w.form)->pages;
    // The field is emptied by hand, so that a list found in it afterwards was put there by the
    // relink.
    pages.control<QLineEdit>("EsurfList")->clear();
    ASSERT_TRUE(w.press("ReLinkSurfAndDimModel"));
    const QString list = pages.control<QLineEdit>("EsurfList")->text();
    EXPECT_FALSE(list.isEmpty());
    EXPECT_TRUE(list.startsWith(QStringLiteral("100,"))) << list.toStdString();
    // A locked contour keeps its own list, so contour 0 is compared with the surface list just
    // when the lock is off.
    if (!w.form.controller().locks().IsContourLOCK()) {
        EXPECT_EQ(pages.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(0))->text(), list);
    }
}

// --- activation --------------------------------------------------------------------------------------
void touch(const std::string& file, int secondsLater)
{
    // Opened for reading and writing because Qt sets times on an open file, and because opening it
    // for writing alone would cut it to zero length. The new time is counted from the file's
    // present one, not from the clock, so the shift is exact.
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(f).lastModified().addSecs(secondsLater), QFileDevice::FileModificationTime));
}

TEST(CadArea, FirstActivationDoesNotClaimTheCadChangedTheProject)
{
    CadWindow w("activate_first");
    w.openSample();
    // No deactivation came before, so there is no earlier state of the file to compare with, and
    // the activation must not report a difference.
    w.cad().area.ApplicationPropertiesActivate(true);
    EXPECT_FALSE(w.window.saw("CAD-система изменила файла проекта.")) << w.window.all();
}

TEST(CadArea, AnotherProjectOpenedSinceTheLastDeactivationIsNoChange)
{
    CadWindow w("activate_other");
    w.openSample();
    TCadArea& a = w.cad().area;
    a.ApplicationPropertiesDeactivate();
    const std::string other = w.dir.copySample("other.TVLq");
    // The other project is made 30 seconds newer on purpose. If its time were compared with the
    // one remembered for the first project, the activation would report a change.
    touch(other, 30);
    ASSERT_TRUE(w.form.controller().OpenTVLxOrTVLtProject(other, false));
    w.window.shown.clear();
    a.ApplicationPropertiesActivate(true);
    EXPECT_FALSE(w.window.saw("CAD-система изменила файла проекта.")) << w.window.all();
}

TEST(CadArea, ChangedTimeAloneIsAChangeAndNoIsAskedOnce)
{
    CadWindow w("activate_time");
    w.openSample();
    TCadArea& a = w.cad().area;
    a.ApplicationPropertiesDeactivate();
    touch(w.project, 5);  // same size, new time
    w.window.answers = {mr::No};
    a.ApplicationPropertiesActivate(true);
    EXPECT_TRUE(w.window.saw("CAD-система изменила файла проекта.")) << w.window.all();
    w.window.shown.clear();
    // The second activation comes without a deactivation between them. After No, the new time has
    // to count as known, or the user would be asked at each return to the window.
    a.ApplicationPropertiesActivate(true);
    EXPECT_FALSE(w.window.saw("CAD-система изменила файла проекта."));
}

TEST(CadArea, ReloadOffersToKeepTheEditsInMemoryFirst)
{
    CadWindow w("activate_reload");
    w.openSample();
    TCadArea& a = w.cad().area;
    a.ApplicationPropertiesDeactivate();
    const int r = w.rowWith(1, iTKR_KK, "5");
    w.grid(1).setCell(iTKR_NOM, r, "61");
    // The cell was set directly in the grid model, so the flag that tells the controller of
    // unsaved edits is raised by hand.
    w.form.controller().setGRIDEDITFLAG_ON();
    touch(w.project, 5);
    // Two questions are expected, one about reading the project again and one about the unsaved
    // edits. Yes to both loads the file and keeps the edits in a copy.
    w.window.answers = {mr::Yes, mr::Yes};
    a.ApplicationPropertiesActivate(true);
    EXPECT_TRUE(w.window.saw("несохраненные изменения")) << w.window.all();
    const std::string kept = w.project + ".BAK-EDIT";
    ASSERT_TRUE(fs::exists(kept));
    // The value 61 was never saved to the project, so finding it here shows that the copy was made
    // from memory before the reload.
    EXPECT_NE(readFileBytes(kept).find("61"), std::string::npos);
    // The project was read again from its file: the edit is gone from the grid.
    EXPECT_EQ(w.grid(1).cell(iTKR_NOM, w.rowWith(1, iTKR_KK, "5")), "60");
}

TEST(CadArea, SaveInsideTheProgramIsNoChangeOfTheCad)
{
    CadWindow w("activate_save");
    w.openSample();
    TCadArea& a = w.cad().area;
    // The save comes before the deactivation, so the state remembered on leaving is that of the
    // saved file. The program's own write must not look like a change made from outside.
    w.form.commands().trigger(QStringLiteral("SaveTVLx"));
    a.ApplicationPropertiesDeactivate();
    a.ApplicationPropertiesActivate(true);
    EXPECT_FALSE(w.window.saw("CAD-система изменила файла проекта.")) << w.window.all();
}

TEST(CadArea, UpdateFileReplacesTheChosenOperationAndIsEmptiedOnYes)
{
    CadWindow w("activate_expcad_yes");
    w.openSample();
    const std::string expCAD = w.form.controller().names().rootName() + ".expCAD";
    std::ofstream(expCAD) << "((\"NOP\" . 20 )(\"NR\" . 100 )(\"KR\" . 4 )(\"NOM\" . \"D29.5\" ))\r\n";
    // The answer is registered before the activation, which opens the dialog and does not go on
    // until it is closed.
    answerNextDialog<cad::Tload_expCAD_file>([](cad::Tload_expCAD_file* d) {
        ASSERT_GE(d->cgLoad_expCAD.size(), 2u);
        // Entry 0 of the list is the box for all operations, so the single operation of this file
        // stands at index 1.
        d->cgLoad_expCAD[1]->setChecked(true);  // operation 20
        d->accept();
    });
    w.window.answers = {mr::Yes, mr::Yes};  // load the update; then take it out of the file
    w.cad().area.ApplicationPropertiesActivate(false);
    EXPECT_TRUE(w.window.saw("Была проведена замена следующих операций в таблице \"Технология\":\r 20"))
        << w.window.all();
    int rows20 = 0;
    std::string nom;
    for (int r = 1; r <= w.grid(2).lastRow(); ++r)
        if (w.grid(2).cell(iTTR_NOP, r) == "20") {
            // One row has to remain: the rows that operation 20 had before give way to the single
            // line of the file, and the new value shows that it is the file's row.
            ++rows20;
            nom = w.grid(2).cell(iTTR_NOM, r);
        }
    EXPECT_EQ(rows20, 1);
    EXPECT_NE(nom.find("29.5"), std::string::npos) << nom;
    // The file held nothing but the loaded operation, so taking that out removes the file itself
    // and does not leave an empty one.
    EXPECT_FALSE(fs::exists(expCAD)) << "the loaded operation left the update file";
    EXPECT_TRUE(w.form.controller().projectModified());
}

// --- save as: the project's drawings go with it ------------------------------------------------------
/// The window on a copy of the sample with AutoCAD linked and the sample's drawings beside it.
struct SaveAsWithDrawings : CadWindow {
    std::string root, newProject;
    explicit SaveAsWithDrawings(const std::string& name) : CadWindow(name)
    {
        openSample();
        // The linked CAD system decides which extension counts as a drawing, so it is set and the
        // extension is renewed before the .DWG files matter.
        cad::TCadSelect& sel = cad().area.cadSelect;
        sel.currCADsystem = cad::TsetOfCAD::AutoCAD;
        sel.ReInit_extCAD_viaCurrCADsystem(cad::TsetOfCAD::AutoCAD);
        root = form.controller().names().rootName();
        // Each file holds its own tail as text, so a copy can be traced to its source. The fourth
        // name has no operation number and is there to be passed over.
        for (const char* tail : {".DWG", "_0010.DWG", "_0010K.DWG", "_Чертеж.DWG"})
            writeFileBytes(root + tail, std::string("drawing") + tail);
        fs::create_directories(dir.path / "moved");
        newProject = (dir.path / "moved" / "axle.TVLq").string();
        // The callback reads newProject when the dialog is asked for, so a test may set another
        // target after construction. It holds this object's address, and the object therefore must
        // not be copied or moved.
        form.fileDialogs().setSaveDialog(
            [this](const QString&, const QString&) { return QString::fromStdString(newProject); });
    }
    std::string moved(const std::string& file) const { return (dir.path / "moved" / file).string(); }
};

TEST(CadArea, SaveAsOffersTheProjectsDrawingsAndCopiesTheTickedOnes)
{
    SaveAsWithDrawings w("saveas_drawings");
    const std::string oldName = fs::path(w.root).filename().string();
    std::vector<std::string> listed;
    QString title, group, from, to;
    answerNextDialog<cad::Tfrm_CopyProjectCADfiles>([&](cad::Tfrm_CopyProjectCADfiles* d) {
        title = d->windowTitle();
        group = d->cgCADfiles->title();
        from = d->lbFrom->text();
        to = d->lbTo->text();
        for (QCheckBox* b : d->items) {
            listed.push_back(b->text().toStdString());
            EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
        }
        ASSERT_EQ(d->items.size(), 3u);
        // A real click near the left edge, where the box is drawn, checks that the entry reacts to
        // the mouse and not just to setChecked.
        QTest::mouseClick(d->items[1], Qt::LeftButton, {}, QPoint(8, d->items[1]->height() / 2));  // not op. 10
        d->bbYes->click();
    });
    ASSERT_TRUE(w.press("SaveAsTVLx"));
    EXPECT_EQ(title, QStringLiteral("Перенос CAD-файлов проекта"));
    EXPECT_EQ(group, QStringLiteral("CAD-файлы, ассоциированные с проектом"));
    EXPECT_TRUE(from.endsWith(QString::fromStdString(fs::path(w.root).parent_path().string() + "/")))
        << from.toStdString();
    EXPECT_TRUE(to.endsWith(QString::fromStdString(w.moved("")))) << to.toStdString();
    // The whole list is compared, so both the order and the absence of the drawing without an
    // operation number are checked.
    EXPECT_EQ(listed, (std::vector<std::string>{oldName + ".DWG", oldName + "_0010.DWG", oldName + "_0010K.DWG"}));
    // The copy takes the new project's name in place of the old root and keeps the tail: the tail
    // _0010K.DWG gives axle_0010K.DWG.
    EXPECT_EQ(readFileBytes(w.moved("axle.DWG")), "drawing.DWG");
    EXPECT_EQ(readFileBytes(w.moved("axle_0010K.DWG")), "drawing_0010K.DWG");
    EXPECT_FALSE(fs::exists(w.moved("axle_0010.DWG"))) << "an unticked drawing was copied";
    EXPECT_FALSE(fs::exists(w.moved("axle_Чертеж.DWG")));
    // The message names the target directory and then just the files that were copied, so the
    // unticked drawing must not appear between the two.
    EXPECT_TRUE(w.window.saw("Асоциированные CAD-файлы были скопированы в каталог размещения проекта:\r" + w.moved("") +
                             "\raxle.DWG\raxle_0010K.DWG\r"))
        << w.window.all();
    EXPECT_EQ(w.form.controller().names().file(), w.newProject);
    EXPECT_TRUE(fs::exists(w.newProject));
}

TEST(CadArea, SaveAsCancelledInTheDrawingsWindowKeepsTheProjectAndItsName)
{
    SaveAsWithDrawings w("saveas_drawings_cancel");
    const std::string before = w.form.controller().names().file();
    // Cancelling here gives up the whole save and not merely the copying: no project file is
    // written and the controller keeps the old name.
    answerNextDialog<cad::Tfrm_CopyProjectCADfiles>([](cad::Tfrm_CopyProjectCADfiles* d) { d->bbCancel->click(); });
    ASSERT_TRUE(w.press("SaveAsTVLx"));
    EXPECT_EQ(w.form.controller().names().file(), before);
    EXPECT_FALSE(fs::exists(w.newProject));
    EXPECT_TRUE(fs::is_empty(w.moved("")));
}

TEST(CadArea, SaveAsUnderTheSameNameInAnotherCaseOffersNoDrawings)
{
    SaveAsWithDrawings w("saveas_same_name");
    const std::string file = w.form.controller().names().file();
    const fs::path p(file);
    // Only the stem changes case, so a file part.TVLq would become PART.TVLq in the same
    // directory. Its drawings would then belong to the same root name.
    w.newProject =
        (p.parent_path() / (QString::fromStdString(p.stem().string()).toUpper().toStdString() + p.extension().string()))
            .string();
    // Were the window to come, it would be recorded and cancelled.
    bool offered = false;
    // The test has to pass when no window comes, so it polls instead of waiting for one. A modal
    // window would run its own event loop inside press, and the timer fires there too.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&offered] {
        if (auto* d = qobject_cast<cad::Tfrm_CopyProjectCADfiles*>(QApplication::activeModalWidget())) {
            offered = true;
            d->bbCancel->click();
        }
    });
    watch.start(20);
    w.window.answers = {mr::Yes};  // overwrite, should the file system tell the names apart
    ASSERT_TRUE(w.press("SaveAsTVLx"));
    watch.stop();
    EXPECT_FALSE(offered);
    // The new spelling is still taken over as the project's name, although no drawings are
    // offered.
    EXPECT_EQ(w.form.controller().names().file(), w.newProject);
}

// Loading an operation takes its control operation's lines with it, written with the operation's
// label; the part drawing's lines are listed as "1000K"; the update file keeps what was not loaded.
TEST(CadArea, UpdateFileOperationTakesItsControlOperationLines)
{
    CadWindow w("activate_expcad_control");
    w.openSample();
    const std::string expCAD = w.form.controller().names().rootName() + ".expCAD";
    // A negative number marks the control operation: -10 belongs to operation 10 and is listed as
    // 10K. The lines are kept in variables because the file is later compared with them byte for
    // byte.
    const std::string control = "((\"NOP\" . -10 )(\"NR\" . 1 )(\"KR\" . 3 )(\"NOM\" . \"30\" ))\r\n";
    const std::string part = "((\"NOP\" . -1000 )(\"NR\" . 1 )(\"KR\" . 5 )(\"NOM\" . \"60\" ))\r\n";
    std::ofstream(expCAD) << "((\"NOP\" . 10 )(\"NR\" . 1 )(\"KR\" . 5 )(\"NOM\" . \"59.5\" ))\r\n" << control << part;
    std::vector<std::string> listed;
    answerNextDialog<cad::Tload_expCAD_file>([&listed](cad::Tload_expCAD_file* d) {
        for (QCheckBox* b : d->cgLoad_expCAD) listed.push_back(b->text().toStdString());
        ASSERT_EQ(listed.size(), 4u);
        // Just operation 10 is ticked. Its control entry 10K stays unticked, and its line has to
        // come along all the same.
        d->cgLoad_expCAD[1]->setChecked(true);  // operation 10
        d->accept();
    });
    w.window.answers = {mr::Yes, mr::Yes};  // load the update; then take it out of the file
    w.cad().area.ApplicationPropertiesActivate(false);
    EXPECT_EQ(listed, (std::vector<std::string>{"Все операции", "10", "1000K", "10K"}));
    std::vector<std::string> kr10;
    for (int r = 1; r <= w.grid(2).lastRow(); ++r)
        if (w.grid(2).cell(iTTR_NOP, r) == "10") kr10.push_back(w.grid(2).cell(iTTR_TK, r));
    // Surface 5 comes from the operation's own line and surface 3 from the line under -10, which
    // enters the table labelled 10.
    EXPECT_EQ(kr10, (std::vector<std::string>{"5", "3"}));
    // The control operation's line stays in the file under its own label, with the part's.
    EXPECT_EQ(readFileBytes(expCAD), control + part);  // text order
}

TEST(CadArea, OpeningAProjectOffersItsUpdateFile)
{
    CadWindow w("open_expcad");
    w.openSample();
    const std::string other = w.dir.copySample("other.TVLq");
    std::ofstream(w.dir.project("other.expCAD")) << "((\"NOP\" . 20 )(\"NR\" . 100 )(\"KR\" . 4 ))\r\n";
    // The default answers every question of the run, so the test does not depend on how many are
    // asked before the update is offered.
    w.window.defaultAnswer = mr::No;  // no save of the sample, no load of the update
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool) { return QString::fromStdString(other); });
    w.form.commands().trigger(QStringLiteral("OpenTVLx"));
    // The offer need not have been made by the time the command returns, so the message is awaited
    // for up to five seconds.
    ASSERT_TRUE(waitFor([&] { return w.window.saw("сформировал файл обновления проекта"); }, 5000)) << w.window.all();
    EXPECT_TRUE(fs::exists(w.dir.project("other.expCAD")));
}

TEST(CadArea, UpdateFileIsOfferedAndCancelLeavesTheTechnologyTable)
{
    CadWindow w("activate_expcad");
    w.openSample();
    const std::string expCAD = w.form.controller().names().rootName() + ".expCAD";
    std::ofstream(expCAD) << "((\"NOP\" . 10 )(\"NR\" . 1 )(\"KR\" . 5 )(\"NOM\" . \"59.5\" ))\r\n";
    const auto before = w.rows(2, 0, 17);
    // The update is refused in the dialog, after the question about it has been shown. All the
    // columns of the table are compared, so a partly loaded operation would be noticed.
    rejectNextDialog<cad::Tload_expCAD_file>();
    w.cad().area.ApplicationPropertiesActivate(false);
    EXPECT_TRUE(w.window.saw("сформировал файл обновления проекта")) << w.window.all();
    EXPECT_EQ(w.rows(2, 0, 17), before);
    EXPECT_FALSE(w.form.controller().projectModified());
    // The technology table is brought to the front even though nothing is loaded into it.
    EXPECT_EQ(w.form.pageControl()->currentIndex(), indPageTTR);
}

// --- drafting board, recent previews, stage template -------------------------------------------------------
TZororaRow zrow(const char* nr, const char* kr, const char* type, const char* dir, const char* nom = "",
                const char* bo = "", const char* x1 = "", const char* y1 = "", const char* x2 = "", const char* y2 = "")
{
    // A row with an empty first number describes a surface and may carry coordinates; a row with
    // both numbers is a dimension with its nominal value. Trailing fields default to empty, so a
    // case spells out just what it needs.
    TZororaRow r;
    r[tkrNR] = nr;
    r[tkrKR] = kr;
    r[tkrVP] = type;
    r[tkrDR] = dir;
    r[tkrNOM] = nom;
    r[tkrBO] = bo;
    r[kulX1] = x1;
    r[kulY1] = y1;
    r[kulX2] = x2;
    r[kulY2] = y2;
    return r;
}

TEST(CadArea, FlatPartFromTheBoardGetsFlatTypesAndHalvedDiameters)
{
    CadWindow w("zorora_flat");
    w.openSample();
    TZororaModel& z = w.cad().zororaModel;
    z.SET_DETAIL_3D_TYPE(false);
    // A runout row of the drawing table survives the clearing.
    TStringGridModel& tkr = w.grid(1);
    // The row is found by its surface number and turned into a runout by its nominal value. It is
    // later searched for by that value, because its row number may have changed.
    const int runout = w.rowWith(1, iTKR_KK, "3");
    tkr.setCell(iTKR_NOM, runout, "Б0.05");
    z.ZororaData = {zrow("", "1", "НИЗ", "0", "", "", "0.00", "0.00", "0.00", "20.00"),
                    zrow("", "2", "ВАЛ", "1", "", "", "0.00", "20.00", "60.00", "20.00"),
                    zrow("", "7", "ВАЛ", "1"),
                    zrow("", "201", "ВАЛ", "1"),
                    zrow("1", "2", "ВАЛ", "1", "d40", "0.1"),
                    zrow("1", "7", "ВАЛ", "1", "R15", "0.1")};
    // The model keeps the number of rows apart from the rows, so it has to be set to match
    // whenever the data is filled by hand.
    z.ZororaDataSize = int(z.ZororaData.size());
    // The list names the contour surfaces to convert, here 1 and 2. So surface 2 changes its type
    // and its d40 becomes 40 / 2 = 20.00, while surface 7 keeps both its type and its R15.
    w.cad().area.setRootsAndSurfListToSURFandTKR(z, true, false, {1, 2}, {});
    EXPECT_EQ(w.grid(0).cell(iSURF_TYPE, w.rowWith(0, iSURF_ID, "1")), "ЛВ");
    EXPECT_EQ(w.grid(0).cell(iSURF_TYPE, w.rowWith(0, iSURF_ID, "2")), "ПР");
    EXPECT_EQ(w.grid(0).cell(iSURF_TYPE, w.rowWith(0, iSURF_ID, "7")), "ВАЛ") << "not in a contour to convert";
    EXPECT_EQ(w.rowWith(0, iSURF_ID, "201"), 0) << "heat-treatment twins stay off the surfaces table";
    EXPECT_EQ(w.grid(1).cell(iTKR_NOM, w.rowWith(1, iTKR_KK, "2")), "20.00");
    EXPECT_EQ(w.grid(1).cell(iTKR_NOM, w.rowWith(1, iTKR_KK, "7")), "R15") << "surface 7 is in no converted contour";
    EXPECT_EQ(w.grid(1).cell(0, w.rowWith(1, iTKR_KK, "2")), "+" + std::to_string(w.rowWith(1, iTKR_KK, "2")))
        << "added rows carry + and their number";
    EXPECT_GT(w.rowWith(1, iTKR_NOM, "Б0.05"), 0) << "the runout row stays";
    EXPECT_TRUE(w.form.controller().projectModified());
}

TEST(CadArea, SurfacesOnlyExportUpdatesRowsKeepsTheirTypeAndAppendsNewOnes)
{
    CadWindow w("zorora_surfs_only");
    w.openSample();
    TZororaModel& z = w.cad().zororaModel;
    const int r3 = w.rowWith(0, iSURF_ID, "3");
    const auto tkrBefore = w.rows(1, 0, 13);
    // Surface 3 exists with another type, and surface 9 is new. One call thus covers an update in
    // place, where the type is kept, and an added row, where the type is taken from the board.
    z.ZororaData = {zrow("", "3", "ОТВ", "*", "", "", "1.00", "2.00", "3.00", "4.00"),
                    zrow("", "9", "ЛВ", "*", "", "", "5.00", "6.00", "7.00", "8.00")};
    z.ZororaDataSize = 2;
    w.cad().area.setRootsAndSurfListToSURFandTKR(z, false, true, {}, {});
    EXPECT_EQ(w.grid(0).cell(iSURF_TYPE, r3), "ПР") << "a type already given stays";
    // The row number found before the call is used again, so this also checks that surface 3 was
    // updated where it stood.
    EXPECT_EQ(w.grid(0).cell(iSURF_X1, r3), "1.00");
    EXPECT_EQ(w.grid(0).cell(iSURF_Y2, r3), "4.00");
    const int r9 = w.rowWith(0, iSURF_ID, "9");
    ASSERT_GT(r9, 0);
    EXPECT_EQ(w.grid(0).cell(iSURF_TYPE, r9), "ЛВ");
    EXPECT_EQ(w.grid(0).cell(iSURF_DIR, r9), "") << "a direction of * is not given";
    EXPECT_EQ(w.rows(1, 1, 13).size(), tkrBefore.size()) << "surfaces only: the drawing table keeps its rows";
}

TEST(CadArea, RecentProjectShowsItsBoardPictureWhileTheMouseIsOnItsEntry)
{
    CadWindow w("recent_preview");
    w.form.show();
    w.openSample();
    TCadModule& m = w.cad();
    // Three pairs give the picture something to show: the axis from x 10 to 90 at y 50, an end
    // line up to y 30, and the line along the top.
    tvl::test::addPair(m.zororaModel, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    tvl::test::addPair(m.zororaModel, 2, {10, 50}, {10, 30}, "2");
    tvl::test::addPair(m.zororaModel, 3, {10, 30}, {90, 30}, "3");
    const std::string withBoard = w.dir.project("with_board.TVLq");
    std::string text = readFileBytes(w.project);
    const auto at = text.find("\nZORORA=");
    ASSERT_NE(at, std::string::npos);
    // The key with its leading line break is 8 characters long, so the drawing goes in directly
    // after the equals sign. The line break in the search keeps longer keys that end in the same
    // word from matching.
    text.insert(at + 8, m.zororaModel.SaveSemanticToStr());
    std::ofstream(withBoard, std::ios::binary) << text;

    QMenu* recent = w.form.findChild<QMenu*>(QStringLiteral("menu:Файл/Последние проекты"));
    ASSERT_NE(recent, nullptr);
    QAction* entry = w.form.recentActions()[0];
    // The entry's text is the path of the project, from which the preview finds the file to draw.
    entry->setText(QString::fromStdString(withBoard));
    entry->setVisible(true);
    // The menu's signals are sent by hand, which replaces opening the menu and moving a mouse on
    // the offscreen platform.
    emit recent->hovered(entry);
    ASSERT_TRUE(m.recentPreview()->isVisible());
    const QImage picture = m.recentPreview()->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    // Something besides the background is drawn.
    const QColor background = picture.pixelColor(0, 0);
    bool drawn = false;
    // Every second pixel of every second row is enough, and the loops end at the first one that
    // differs from the corner.
    for (int y = 0; y < picture.height() && !drawn; y += 2)
        for (int x = 0; x < picture.width() && !drawn; x += 2) drawn = picture.pixelColor(x, y) != background;
    EXPECT_TRUE(drawn);
    emit recent->aboutToHide();
    EXPECT_FALSE(m.recentPreview()->isVisible());
}

TEST(CadArea, TheBoardDrawingIsSavedWithTheProjectAndComesBackWithIt)
{
    CadWindow w("zorora_saved");
    w.openSample();
    TCadModule& m = w.cad();
    tvl::test::addPair(m.zororaModel, 1, {10, 50}, {90, 50}, "1", surfType_AXE);
    tvl::test::addPair(m.zororaModel, 2, {10, 50}, {10, 30}, "2");
    tvl::test::addPair(m.zororaModel, 3, {10, 30}, {90, 30}, "3");
    // Drawn by hand here: the module is told, as the board's window tells it.
    m.drawingChanged();
    const std::string drawing = m.zororaModel.SaveSemanticToStr();
    // The results are to show the drawing: its picture is saved too.
    editModule(w.form)->pages->control<QCheckBox>("cbZororaPrint")->setChecked(true);
    w.form.controller().setGRIDEDITFLAG_ON();
    w.form.actSave()->trigger();
    TOptionsTable reread;
    ASSERT_EQ(reread.Read_ProjectOPtions(w.project, false), 0);
    EXPECT_EQ(reread.value(iZORORA), drawing);
    EXPECT_EQ(reread.value(iZORORAPRN), "1");
    // An asterisk is looked for in the stored picture, so a dump of blanks alone does not pass.
    EXPECT_NE(reread.value(iZORORAPRNDUMP).find('*'), std::string::npos) << reread.value(iZORORAPRNDUMP);

    m.zororaModel.ResetSemantic(true);
    // Asserts that the reset really changed the model. Without this the comparison after opening
    // would pass even if nothing were loaded.
    ASSERT_NE(m.zororaModel.SaveSemanticToStr(), drawing);
    w.form.actOpen()->trigger();
    EXPECT_EQ(m.zororaModel.SaveSemanticToStr(), drawing);
}

TEST(CadArea, DraftingBoardHintsReachTheMainStatusBar)
{
    CadWindow w("zorora_hint");
    w.openSample();
    ASSERT_TRUE(w.press("act_ZororaClick"));
    // The hint is sent from the panel itself, so the path from the panel through to the main
    // window's status bar is covered.
    emit w.cad().zororaWindow()->panel()->statusHintChanged(QStringLiteral("Узел связи поверхностей."));
    EXPECT_EQ(w.form.statusBar()->currentMessage(), "Узел связи поверхностей.");
}

TEST(CadArea, StageTemplateEditorOpensOnTheProjectsTemplate)
{
    CadWindow w("ettemplate");
    w.openSample();
    // The template library is placed in the test's own directory, so that a library belonging to
    // the user has no part in the result.
    w.cad().ettLibraryFile = w.dir.project("TIRVELO.ETT");
    // The start value fails the check below, so a dialog that never opened does not pass
    // unnoticed.
    int rows = -1;
    answerNextDialog<cad::Tfrm_ETtemplate>([&](cad::Tfrm_ETtemplate* d) {
        rows = d->GETP->rowCount();
        d->reject();
    });
    ASSERT_TRUE(w.press("act_ETtemplate"));
    EXPECT_GE(rows, 11) << "the stages 2..12 of the template";
}

// The hint a header section shows when the mouse rests on it, asked as the user asks it.
QString headerHint(QHeaderView* header, int section)
{
    // The point lies in the middle of the section along the header and in the middle of the header
    // across it. For a vertical header the two coordinates change places.
    const int along = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
    const QPoint at = header->orientation() == Qt::Horizontal ? QPoint(along, header->height() / 2)
                                                              : QPoint(header->width() / 2, along);
    // A hint left from the section before is hidden first, or a section without one would seem to
    // repeat it. The event is then delivered directly, so the result can be read at once.
    QToolTip::hideText();
    QHelpEvent e(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(header->viewport(), &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(CadArea, StageTemplateEditorExplainsEveryStageAndField)
{
    CadWindow w("ettemplate_hints");
    w.openSample();
    w.cad().ettLibraryFile = w.dir.project("TIRVELO.ETT");
    w.form.show();
    QStringList rowHints, columnHints;
    answerNextDialog<cad::Tfrm_ETtemplate>([&](cad::Tfrm_ETtemplate* d) {
        for (int r = 0; r < d->GETP->rowCount(); ++r) rowHints << headerHint(d->GETP->verticalHeader(), r);
        for (int c = 0; c < d->GETP->columnCount(); ++c) columnHints << headerHint(d->GETP->horizontalHeader(), c);
        QToolTip::hideText();
        d->reject();
    });
    // The option page's button opens the editor.
    TEditModule* edit = editModule(w.form);
    ASSERT_TRUE(edit && edit->pages && edit->pages->control<QPushButton>("bbETtemplate"));
    edit->pages->control<QPushButton>("bbETtemplate")->click();
    ASSERT_EQ(rowHints.size(), 13);
    EXPECT_EQ(rowHints[0], QStringLiteral("Этап ЗАГОТОВКА. Данные берутся из описания заготовки в Технологии и/или "
                                          "из \"Параметров A'TIRVELO\""));
    EXPECT_EQ(rowHints[1], QStringLiteral("Черновая Механообработка"));
    EXPECT_EQ(rowHints[4], QStringLiteral("Этап химико-термической обработки"));
    EXPECT_EQ(rowHints[11], QStringLiteral("Этап гальванической обработки"));
    EXPECT_EQ(rowHints[12], QStringLiteral("Этап ДЕТАЛЬ. Данные берутся из описания детали в Чертеже и/или из "
                                           "\"Параметров A'TIRVELO\""));
    for (int r = 0; r < 13; ++r) EXPECT_FALSE(rowHints[r].isEmpty()) << "row " << r + 1;
    // The call returns how many entries it removed, so 0 means that no two stages share a hint. It
    // comes after the checks by index because it may shorten the list.
    EXPECT_EQ(rowHints.removeDuplicates(), 0);
    ASSERT_EQ(columnHints.size(), 5);
    EXPECT_EQ(columnHints[0], QStringLiteral("Минимальный экономический квалитет точности на этапе механообработки"));
    EXPECT_EQ(columnHints[3], QStringLiteral("Максимальное значение шероховатости RA на этапе механообработки"));
    EXPECT_EQ(columnHints[4], QStringLiteral("Минимальный припуск (на сторону) на этапе обработки"));
    EXPECT_EQ(columnHints.removeDuplicates(), 0);
}

TEST(CadArea, OptionPageShowsTheNameOfTheProjectsStageTemplate)
{
    CadWindow w("ettemplate_name");
    w.openSample();
    w.cad().ettLibraryFile = w.dir.project("TIRVELO.ETT");
    TEditModule* edit = editModule(w.form);
    ASSERT_TRUE(edit && edit->pages && edit->pages->control<QLabel>("lbCurrentETPname"));
    QLabel* label = edit->pages->control<QLabel>("lbCurrentETPname");
    // Showing the page shows the project's template name.
    w.form.controller().optionsPort().setOption("ETPTABLENAME", "ВАЛ ступенчатый");
    w.form.pageControl()->setCurrentIndex(indPageNVXOptions);
    EXPECT_EQ(label->text(), QStringLiteral("ВАЛ ступенчатый"));
    // Another page is put in front, so the label has to be brought up to date by the closing of
    // the editor and not by its page being shown.
    w.form.pageControl()->setCurrentIndex(indPageSURF);
    // A template chosen from the library and put into the project: its name, once the editor closes.
    {
        // The block closes the file, so that its contents are on disk before the editor reads the
        // library. The text is written in code page 866, not in the UTF-8 of this source.
        QFile lib(QString::fromStdString(w.dir.project("TIRVELO.ETT")));
        ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
        QStringEncoder cp866("IBM866");
        lib.write(cp866.encode(QStringLiteral("[ETPTABLENAMES]\r\nЧистовой=*\r\n[Чистовой]\r\nETPTABLE=") +
                               QString::fromStdString(cad::_default_ETT_template) + QStringLiteral("\r\n")));
    }
    answerNextDialog<cad::Tfrm_ETtemplate>([&](cad::Tfrm_ETtemplate* d) {
        ASSERT_EQ(d->cmbETPLIBRARY->count(), 1);
        d->cmbETPLIBRARY->setCurrentIndex(0);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand for the editor to load the template.
        emit d->cmbETPLIBRARY->activated(0);
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Установить в проект")) b->click();
    });
    ASSERT_TRUE(w.press("act_ETtemplate"));
    EXPECT_EQ(w.form.controller().optionsPort().option("ETPTABLENAME"), "Чистовой");
    EXPECT_EQ(label->text(), QStringLiteral("Чистовой"));
}

// --- drawing backups ------------------------------------------------------------------------------------
struct BackupCase {
    const char* name;
    const char* drawing;  ///< the drawing's bytes after the CAD session
    // Tells whether the CAD program saved the drawing: a time after the backup's counts as saved,
    // a time before it as not saved.
    int drawingAge;       ///< seconds the drawing's time lies after the backup's (negative: before)
    int answer;           ///< to the restore question, when asked
    const char* expectDrawing;
    bool backupStays;
    // Checked apart from the result, since the drawing can end up the same with and without a
    // question.
    bool asked;
};

// A newer drawing is left alone with its backup. An older one is compared by size: template has 8
// bytes against the 11 of old drawing, so the user is asked. The text old drawinX also has 11
// bytes, so it passes for unchanged even though a letter differs, and the backup goes without a
// question.
const BackupCase kBackupCases[] = {
    {"cad_saved_the_drawing", "new drawing", 10, mr::Yes, "new drawing", true, false},
    {"unsaved_and_changed_restored_on_yes", "template", -10, mr::Yes, "old drawing", true, true},
    {"unsaved_and_changed_kept_on_no", "template", -10, mr::No, "template", true, true},
    {"unsaved_and_same_size_backup_goes", "old drawinX", -10, mr::Yes, "old drawinX", false, false},
};

class DrawingBackup : public ::testing::TestWithParam<BackupCase> {};

TEST_P(DrawingBackup, IsPutInOrderOnce)
{
    const BackupCase& c = GetParam();
    CadWindow w(std::string("backup_") + c.name);
    w.openSample();
    TCadArea& a = w.cad().area;
    const std::string drawing = w.dir.project("shaft_1251_0010.DWG"), backup = drawing + ".BAK01";
    std::ofstream(backup, std::ios::binary) << "old drawing";
    std::ofstream(drawing, std::ios::binary) << c.drawing;
    QFile f(QString::fromStdString(drawing));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The drawing's time is set from the backup's, so the order of the two does not depend on how
    // fast they were written. The file is closed afterwards, before the area may replace it.
    ASSERT_TRUE(f.setFileTime(QFileInfo(QString::fromStdString(backup)).lastModified().addSecs(c.drawingAge),
                              QFileDevice::FileModificationTime));
    f.close();
    // The two names are what the area remembers from the CAD session. They belong together: the
    // drawing that was loaded and the backup made of it.
    a.nvx().LastLoadDWGfileName = drawing;
    a.nvx().LastSaveBAKfileName = backup;
    w.window.answers = {c.answer};
    a.LastTryReorganiseDWGfilesBAK();
    EXPECT_EQ(readFileBytes(drawing), c.expectDrawing);
    EXPECT_EQ(fs::exists(backup), c.backupStays);
    EXPECT_EQ(w.window.saw("CAD-система не изменила"), c.asked) << w.window.all();
    EXPECT_TRUE(a.nvx().LastLoadDWGfileName.empty());
    // Once only: the names are forgotten.
    w.window.shown.clear();
    a.LastTryReorganiseDWGfilesBAK();
    EXPECT_TRUE(w.window.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(CadArea, DrawingBackup, ::testing::ValuesIn(kBackupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CadArea, ExitPutsTheDrawingBackupInOrder)
{
    CadWindow w("backup_exit");
    w.openSample();
    TCadArea& a = w.cad().area;
    const std::string drawing = w.dir.project("shaft_1251_0010.DWG"), backup = drawing + ".BAK01";
    std::ofstream(backup, std::ios::binary) << "old drawing";
    std::ofstream(drawing, std::ios::binary) << "old drawing";  // never saved by the CAD program
    QFile f(QString::fromStdString(drawing));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Sixty seconds older and of equal size, this is the case in which the backup is removed
    // without asking. The No given below therefore concerns the project alone.
    ASSERT_TRUE(f.setFileTime(QFileInfo(QString::fromStdString(backup)).lastModified().addSecs(-60),
                              QFileDevice::FileModificationTime));
    f.close();
    a.nvx().LastLoadDWGfileName = drawing;
    a.nvx().LastSaveBAKfileName = backup;
    w.window.defaultAnswer = mr::No;  // no save of the project
    w.form.controller().ExitTIRVELOExecute();
    EXPECT_FALSE(fs::exists(backup)) << "the backup of an unchanged drawing goes at exit";
    EXPECT_TRUE(fs::exists(drawing));
}

// --- windows ---------------------------------------------------------------------------------------------
TEST(CadArea, TheAreasWindowsFitALaptopScreen)
{
    CadWindow w("fit");
    w.openSample();
    // The compiler joins the two adjacent literals, so this is the same command name that closes
    // the window at the end of the test.
    ASSERT_TRUE(
        w.press("act_Zorora"
                "Click"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->isVisible());
    // The casts give both pointers one type, which the braced list needs. The trace below then
    // names the window that a failed size belongs to.
    for (QWidget* win : {static_cast<QWidget*>(&w.form), static_cast<QWidget*>(z)}) {
        SCOPED_TRACE(win->objectName().toStdString());
        EXPECT_LE(win->width(), 1366);
        EXPECT_LE(win->height(), 728);
        // The larger of the layout's hint and the minimum set in code is the smallest size a user
        // can reach. A window might open small enough and still be unable to shrink to the screen.
        const QSize least = win->minimumSizeHint().expandedTo(win->minimumSize());
        EXPECT_LE(least.width(), 1366);
        EXPECT_LE(least.height(), 728);
    }
    // The command closes the board window again.
    ASSERT_TRUE(w.press("act_ZororaClick"));
    EXPECT_FALSE(z->isVisible());
}

}  // namespace

// --- the CAD choice in the user's settings -----------------------------------------------------------
namespace {

/// The settings a CAD test window is given: one file of its own, beside the user's usual one.
TSettingsStore::Files givenSettings(const fs::path& scratch)
{
    // The file lies under given and not under config, where the user's usual one would be, so a
    // test can tell which of the two was written.
    return {QString::fromStdString((scratch / "given/TIRVELO_REG.INI").string()), QString(), QString()};
}

// The CAD choice lives in the settings the program body hands the window, read when the window is
// shown; a window given none writes no settings file of its own (into the user's home).
TEST(CadSettings, ChoiceLivesInTheSettingsTheWindowIsGiven)
{
    const auto userFileOf = [](const CadWindow& w) { return w.dir.path / "config/A'TIRVELO-Q/TIRVELO_REG.INI"; };
    {
        CadWindow bare("cad_settings_none");
        // Selecting a system is an action that stores the choice when there are settings, which
        // makes it the one to try on a window without them.
        bare.cad().area.cadSelect.SelectTavrik();
        EXPECT_FALSE(fs::exists(userFileOf(bare))) << "a window without settings keeps the choice nowhere";
    }

    CadWindow w("cad_settings", givenSettings);
    const fs::path userFile = userFileOf(w);
    TSettingsStore& given = w.user->store;
    // Written before the window is shown, because the settings are read at that moment. A value
    // written later would not reach the CAD choice through FormShow.
    ASSERT_TRUE(given.writeString(HKey::CurrentUser, register_TIRVELO_RootRecord, "OpenSCAD", "/opt/scad/openscad"));
    ASSERT_TRUE(w.form.FormShow({}));
    EXPECT_EQ(w.cad().area.cadSelect.OpenSCADlnk_exeName, "/opt/scad/openscad");
    w.cad().area.cadSelect.SelectTavrik();
    // A missing entry turns into an empty value here, so the test fails on the comparison and does
    // not stop on an empty optional.
    EXPECT_EQ(given.readValue(HKey::CurrentUser, register_TIRVELO_RootRecord, "CAD-system")
                  .value_or(TSettingsStore::Value{})
                  .text.toStdString(),
              w.dir.systemDir() + "tavrix");
    EXPECT_FALSE(fs::exists(userFile));
}

// The OpenSCAD program chosen in the CAD choice window is kept in the settings for the next run.
TEST(CadSettings, ChosenOpenScadProgramIsKeptInTheSettings)
{
    CadWindow w("cad_openscad_setting", givenSettings);
    TSettingsStore& given = w.user->store;
    ASSERT_TRUE(w.form.FormShow({}));
    const fs::path program = w.dir.path / "scad" / "openscad";
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n";
    // Three windows follow one another from a single command, so all the answers are registered
    // beforehand in the order in which the windows appear: the CAD choice, the file dialog, the
    // message.
    answerNextDialog<cad::Tfrm_cadselect>([](cad::Tfrm_cadselect* d) { d->BBtnOK_OpenSCAD->click(); });
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        d->selectFile(QString::fromStdString(program.string()));
        // QFileDialog declares accept as protected, while it is public in QDialog. The cast makes
        // the call possible, and being virtual it still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept();
    });
    answerNextDialog<QMessageBox>([](QMessageBox* m) { m->accept(); });
    ASSERT_TRUE(w.press("ChangeCADcfg"));
    EXPECT_EQ(w.cad().area.cadSelect.OpenSCADlnk_exeName, program.string());
    // The choice is checked in memory and in the store, because just the stored value is there for
    // the next run.
    EXPECT_EQ(given.readValue(HKey::CurrentUser, register_TIRVELO_RootRecord, "OpenSCAD")
                  .value_or(TSettingsStore::Value{})
                  .text.toStdString(),
              program.string());
}

}  // namespace
