// mainwin/tests/board_window_size_test.cpp: the drafting board window's height fitted to its
// drawing field, and the old TAVRIK integration model opened, converted and saved through the main
// window's command.
#include "mainwin/tests/cad_test_support.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "testsupport/tvl_test_files.h"

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// --- drafting board window: its height follows the drawing field --------------------------------
struct SizeCase {
    // Serves both as the suffix of the generated test name and as part of the window's own name,
    // so it must be unique in the table and hold just letters, digits and underscores.
    const char* name;
    int width, height;  ///< the size the window is given
    int cell;           ///< the grid cell it gets
};

// The cell is the largest whole number whose field of 100 by 66 cells fits the given size. At
// 1366x768 cell 11 needs 1100x726, while 12 would need a height of 792. At 700x760 the width
// decides: 7 cells take exactly 700. At 2000x1300 the height decides again, because 20 cells would
// be 1320 high.
const SizeCase kSizeCases[] = {
    {"fits_1366x768", 1366, 768, 11},
    {"wide_and_low", 1300, 500, 7},
    {"narrow_and_high", 700, 760, 7},
    {"large_screen", 2000, 1300, 19},
    // Below the window's minimum the panel keeps its own minimum height.
    {"at_the_minimum", 500, 400, 5},
};

class DraftingBoardSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DraftingBoardSize, HeightFitsThePanelAndTheStatusBar)
{
    const SizeCase& c = GetParam();
    CadWindow w(std::string("zorora_") + c.name);
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    ASSERT_TRUE(z->isVisible());
    z->resize(c.width, c.height);
    // The resize may leave layout work in the event queue, so it is run before any geometry is
    // read.
    QCoreApplication::processEvents();

    const int G = w.cad().zororaBoard.grid.GridCellSize;
    EXPECT_EQ(G, c.cell);
    auto* status = z->findChild<QStatusBar*>(QStringLiteral("ZororaStatusBar"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(z->panel()->width(), std::max(500, 100 * G));
    EXPECT_EQ(z->panel()->height(), std::max(375, 66 * G));
    // For the 500x400 case the cell 5 gives 330, raised to the panel's minimum of 375. Together
    // with the limit checked below, this leaves the status bar at most 25 pixels there.
    EXPECT_EQ(z->height(), std::max(400, z->panel()->height() + status->height()));
    EXPECT_EQ(status->y(), z->panel()->height()) << "the status bar lies under the drawing field";
    EXPECT_LE(z->height(), std::max(400, c.height)) << "the window never grows past the height it was given";
    // Just the height follows the field. A window 1300 wide keeps its width although cell 7 makes
    // the panel 700 wide.
    EXPECT_EQ(z->width(), c.width);
}

INSTANTIATE_TEST_SUITE_P(CadArea, DraftingBoardSize, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CadArea, DraftingBoardOpensInsideA1366x768Screen)
{
    CadWindow w("zorora_opened");
    ASSERT_TRUE(w.press("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    QCoreApplication::processEvents();
    EXPECT_LE(z->frameGeometry().width(), 1366);
    EXPECT_LE(z->frameGeometry().height(), 768);
    auto* status = z->findChild<QStatusBar*>(QStringLiteral("ZororaStatusBar"));
    ASSERT_NE(status, nullptr);
    // There is no floor of 400 in this sum, unlike in the resize test: the size the window opens
    // with has to come from its contents.
    EXPECT_EQ(z->height(), z->panel()->height() + status->height());
}

// --- the old integration model -------------------------------------------------------------------
TEST(CadArea, OldIntegrationModelIsConvertedOpenedAndSaved)
{
    CadWindow w("load_tavrik");
    ASSERT_TRUE(w.form.FormShow({}));
    // The old file is the sample project under the old extension, so what is tested is the
    // handling of the extension and of the file's time.
    const std::string old = w.dir.project("part.TVLt");
    tvl::testing::copyFile(std::string(TVL_TESTDATA_DIR) + "/projects/shaft_1251.TVLq", old);
    // The old file is a year old: its converted copy keeps that time until the project is saved.
    const auto then = fs::last_write_time(old) - std::chrono::hours(24 * 365);
    fs::last_write_time(old, then);
    bool oldFilter = false;
    // The callback writes to locals captured by reference, so it may run no later than the end of
    // this test.
    w.form.fileDialogs().setOpenDialog([&](const QString&, bool oldFormat) {
        oldFilter = oldFormat;
        return QString::fromStdString(old);
    });

    QAction* a = w.form.commands().action(QStringLiteral("LoadTAVRIKmodel"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QStringLiteral("Загрузить старую версию модели интеграции с ТАВРИК - TVLt"));
    bool inFileMenu = false;
    for (QObject* o : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o); m && m->title() == QStringLiteral("Файл")) inFileMenu = true;
    EXPECT_TRUE(inFileMenu);

    // Starting from the other mode makes the check of the .TVLq extension below meaningful: the
    // command itself has to switch the model.
    w.form.controller().model().SetTirveloTo_Standard_TVLx_mode();
    ASSERT_TRUE(w.press("LoadTAVRIKmodel"));
    EXPECT_TRUE(oldFilter) << "the open dialog starts on the old-format filter";
    EXPECT_TRUE(w.window.saw("Открыт файл предыдущей версии системы")) << w.window.all();
    const std::string converted = w.dir.project("part.TVLq");
    EXPECT_EQ(w.form.controller().names().file(), converted);
    EXPECT_EQ(w.form.controller().model().extTVLprj(), ".TVLq");
    ASSERT_TRUE(fs::exists(converted));
    EXPECT_GT(fs::last_write_time(converted), then) << "the converted project was saved";
    EXPECT_FALSE(w.form.controller().projectModified());
    EXPECT_EQ(fs::last_write_time(old), then) << "the old file is left as it was";
}

TEST(CadArea, OldIntegrationModelCancelledInTheDialogChangesNothing)
{
    CadWindow w("load_tavrik_cancel");
    w.openSample();
    // An empty name stands for a cancelled dialog. The command still counts as carried out, so
    // press is expected to return true.
    w.form.fileDialogs().setOpenDialog([](const QString&, bool) { return QString(); });
    const std::string before = w.form.controller().names().file();
    const auto time = fs::last_write_time(before);
    ASSERT_TRUE(w.press("LoadTAVRIKmodel"));
    EXPECT_EQ(w.form.controller().names().file(), before);
    EXPECT_EQ(fs::last_write_time(before), time) << "nothing was saved";
}

}  // namespace
