// mainwin/tests/board_colours_workflow_test.cpp: the board's colour and size configuration belongs
// to the project: what the engineer chooses in the board window's dialog is in the project's
// options at once, the main window's save writes it, and the reopened project's board is drawn
// with it. Cancel changes nothing.
#include "mainwin/tests/workbench.h"
#include "mainwin/tests/sketch_options.h"
#include "board/tvl_ktm_config.h"
#include "board/tvl_ktm_form.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// What the engineer picks in the dialog: the colour of ordinary surface lines (by its name in
/// the list), the height of dimension texts, and the marker switch of diameter dimensions.
struct Choice {
    std::string colourName;
    TGraphicsColor colour;
    int dimTextSize;
    bool markerOnDimLine;
};

/// Runs a sketch calculation of the project open in `w` and opens its board from the board tab.
Ttvl_KTMplatoForm* calculateAndOpenBoard(Workbench& w)
{
    tvl::test::switchOnSketches(*editModule(*w.form)->pages, QStringLiteral("100,1,2,3,4,5"));
    w.form->commands().updateEnabled();
    EXPECT_TRUE(w.trigger("MakeCalc_2"));
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    EXPECT_NE(board, nullptr);
    if (board) {
        EXPECT_NE(board->TvlKTM(), nullptr) << w.form->messageArea()->toPlainText().toStdString();
    }
    return board && board->TvlKTM() ? board : nullptr;
}

/// Opens a saved project through the Open command.
void openProject(Workbench& w, const std::string& file)
{
    w.form->fileDialogs().setOpenDialog([file](const QString&, bool) { return QString::fromStdString(file); });
    w.form->actOpen()->trigger();
}

/// The surface lines of the board's sketches drawn with `colour`.
int surfacesDrawnWith(const TKTMFrame& k, TGraphicsColor colour)
{
    int with = 0;
    for (const auto& o : k.OperFramesList)
        for (const auto& s : o->TvlSurfsDC)
            if (s->EntityCanvasParams.Pen_Color == colour) ++with;
    return with;
}

/// The dialog through its controls: the choice, then OK (or Cancel).
void configure(Ttvl_KTMplatoForm& board, const Choice& c, bool ok)
{
    bool shown = false;
    answerNextDialog<Ttvl_KTMconfig>([&](Ttvl_KTMconfig* d) {
        shown = true;
        d->ui().RgEntityListButtons->button(_shpLine)->click();
        QListWidget* list = d->ui().lboxColor;
        bool found = false;
        for (int i = 0; i < list->count() && !found; ++i)
            if (list->item(i)->text().toStdString() == c.colourName) {
                list->setCurrentRow(i);
                emit list->itemClicked(list->item(i));
                found = true;
            }
        EXPECT_TRUE(found) << c.colourName;
        d->ui().RgEntityListButtons->button(_shpDimID)->click();
        d->ui().speEntitySize->setValue(c.dimTextSize);
        if (d->ui().cbTMARdiamDrawEnd->isChecked() != c.markerOnDimLine) d->ui().cbTMARdiamDrawEnd->click();
        (ok ? d->ui().bbOK : d->ui().bbCancel)->click();
    });
    board.show();
    board.actions().actKTMconfig->trigger();
    EXPECT_TRUE(shown);
}

/// The options and the board hold the choice; the surface lines drawn with its colour.
int expectChoice(Workbench& w, const TKTMFrame& k, const Choice& c, const char* when)
{
    SCOPED_TRACE(when);
    const TOptionsTable& t = w.ctl().options();
    const TKtmColorState parsed = [&] {
        TKtmColorState s;
        s.SetCurrentKTMcolorSet(s.SetStringToColorSet(t.value(iKTMENTITYCOLOR)));
        s.SetCurrentKTMentitySizeDef(s.SetStringToEntitySizeDef(t.value(iKTMENTITYSIZE)));
        return s;
    }();
    EXPECT_EQ(parsed.GetCurrentKTMcolorSet()[_surfTrace], c.colour) << t.value(iKTMENTITYCOLOR);
    EXPECT_EQ(parsed.GetCurrentKTMentitySizeDef()[_dimID], c.dimTextSize) << t.value(iKTMENTITYSIZE);
    EXPECT_EQ(t.value(iKTMDRAWTMARDIAMDIMSMODE), c.markerOnDimLine ? "1" : "0");
    const int with = surfacesDrawnWith(k, c.colour);
    EXPECT_GT(with, 0) << "surface lines drawn with the chosen colour";
    EXPECT_EQ(k.dc.colors.GetCurrentKTMentitySizeDef()[_dimID], c.dimTextSize);
    EXPECT_EQ(k.dc.colors.DrawTMARdiamDimsMode, c.markerOnDimLine);
    return with;
}

// Two rounds: each chooses in the dialog, saves through the main window and reopens the project
// in a fresh main window; a Cancel between them changes neither the board nor the options.
TEST(BoardColours, ChosenColoursAndSizesAreSavedWithTheProjectAndCancelKeepsThem)
{
    ASSERT_TRUE(fs::exists(std::string(TVL_BIN_DIR) + "/dimsolv-Q"));
    const Choice rounds[] = {{"Фуксин", 0xFF00FF, 30, true}, {"Оливковый", 0x008080, 9, false}};
    // The project lives outside the windows' own folders: each window opens it anew.
    ScratchDir keep("boardcolours");
    const std::string file = (keep.path() / "colours.TVLq").string();
    copyFile(std::string(TVL_SOURCE_DIR) + "/mainwin/tests/data/shaft_sketch_1251.TVLq", file);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const Choice& c = rounds[round];
        const std::string copy = "boardcolours" + std::to_string(round + 1);
        int drawn = 0;
        {
            Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", copy);
            openProject(w, file);
            Ttvl_KTMplatoForm* board = calculateAndOpenBoard(w);
            ASSERT_NE(board, nullptr);
            ASSERT_EQ(surfacesDrawnWith(*board->TvlKTM(), c.colour), 0) << "not the colour already";
            configure(*board, c, true);
            ASSERT_NE(board->TvlKTM(), nullptr);
            drawn = expectChoice(w, *board->TvlKTM(), c, "after OK");
            EXPECT_TRUE(w.ctl().projectModified());
            // Cancel after other choices: the board and the options stay as OK left them.
            const std::string colours = w.ctl().options().value(iKTMENTITYCOLOR);
            const std::string sizes = w.ctl().options().value(iKTMENTITYSIZE);
            configure(*board, rounds[1 - round], false);
            EXPECT_EQ(w.ctl().options().value(iKTMENTITYCOLOR), colours);
            EXPECT_EQ(w.ctl().options().value(iKTMENTITYSIZE), sizes);
            EXPECT_EQ(expectChoice(w, *board->TvlKTM(), c, "after Cancel"), drawn);
            board->hide();
            ASSERT_TRUE(w.trigger("SaveTVLx"));
            EXPECT_FALSE(w.ctl().projectModified());
        }
        Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", copy + "_reopen");
        openProject(w, file);
        Ttvl_KTMplatoForm* board = calculateAndOpenBoard(w);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(expectChoice(w, *board->TvlKTM(), c, "reopened"), drawn);
        board->hide();
    }
}

}  // namespace
