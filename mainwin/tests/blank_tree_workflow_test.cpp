// mainwin/tests/blank_tree_workflow_test.cpp: the blank's dimension tree checked when the user
// calculates: a blank dimension typed into the technology grid that cuts the tree in two or closes
// a cycle stops the calculation on the technology page with its warning and the rows marked; a
// blank dimension typed towards the root is turned in the grid and the calculation runs.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "testsupport/tvl_scratch.h"

#include <QTabWidget>
#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// One blank row the user inserts below the blank's length 1-8 of the shipped stepped shaft.
struct BlankRow {
    const char* th;
    const char* tk;
    const char* nom;
};

struct BlankTreeCase {
    const char* name;
    std::vector<BlankRow> rows;  ///< inserted after the first row of the technology grid
    const char* warning;         ///< the warning that stops the calculation
};

class BlankTree : public ::testing::TestWithParam<BlankTreeCase> {};

/// Opens the shipped stepped shaft and inserts the case's blank rows below its first row, typing
/// them through the grid as the user does.
void insertBlankRows(Workbench& w, const std::vector<BlankRow>& rows)
{
    ASSERT_TRUE(w.trigger("LoadEtalon_stepped_shaft"));
    ASSERT_EQ(w.cell(indTableTTR, 1, 1), QStringLiteral("0"));
    int at = 1;
    for (const BlankRow& r : rows) {
        w.type(indTableTTR, at, 4, w.cell(indTableTTR, at, 4));  // the row becomes the current one
        ASSERT_TRUE(w.trigger("Grid_Insert"));
        ++at;
        w.type(indTableTTR, at, 1, QStringLiteral("0"));
        w.type(indTableTTR, at, 4, QString::fromLatin1(r.th));
        w.type(indTableTTR, at, 5, QString::fromLatin1(r.tk));
        w.type(indTableTTR, at, 7, QString::fromLatin1(r.nom));
    }
}

TEST_P(BlankTree, StopsTheCalculationOnTheTechnologyPage)
{
    Workbench w;
    insertBlankRows(w, GetParam().rows);
    if (HasFatalFailure()) return;
    w.form->pageControl()->setCurrentIndex(indPageTKR);
    w.window.shown.clear();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.window.shown, std::vector<std::string>{std::string("«A'TIRVELO-Норлит ВХ»|") + GetParam().warning});
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTTR);
    EXPECT_FALSE(fs::exists(w.work() + "TIRVELO.TTR")) << "the core's tables were written";
    EXPECT_FALSE(fs::exists(w.work() + "TIRVELO.REZ")) << "the core ran";
    // The rows of the faulty tree are marked where the user typed them.
    bool marked = false;
    for (int r = 2; r <= 1 + int(GetParam().rows.size()); ++r) marked = marked || w.marked(indTableTTR, r, 4);
    EXPECT_TRUE(marked) << "no inserted blank row is marked";
    EXPECT_FALSE(w.marked(indTableTTR, 1 + int(GetParam().rows.size()) + 1, 4)) << "a row of operation 10 is marked";
}

const BlankTreeCase kBlankTreeCases[] = {
    // A shoulder of the forging measured between two steps: nothing ties it to the end faces.
    {"cut",
     {{"3", "4", "40"}},
     "Дерево размеров заготовки не связано.\rДобавьте недостающий размер в таблицу \"Технология\"."},
    // The shoulder measured from both end faces closes a cycle with the length.
    {"cycle",
     {{"1", "4", "95"}, {"4", "8", "151"}},
     "Дерево размеров заготовки содержит цикл.\rУдалите лишний размер в таблице \"Технология\"."},
};
INSTANTIATE_TEST_SUITE_P(Calculation, BlankTree, ::testing::ValuesIn(kBlankTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sketches of the operations check the tree too; the part's sketch does not use the blank.
TEST(BlankTreeModes, TheOperationSketchesCheckTheBlankThePartSketchDoesNot)
{
    Workbench w;
    insertBlankRows(w, kBlankTreeCases[0].rows);
    if (::testing::Test::HasFatalFailure()) return;
    // The sketch commands, as the option page enables them.
    TOptionPages* pages = editModule(*w.form)->pages;
    if (!pages->control<QCheckBox>("CBContour_Make")->isChecked()) pages->control<QCheckBox>("CBContour_Make")->click();
    w.form->commands().updateEnabled();
    w.window.shown.clear();
    ASSERT_TRUE(w.trigger("MakeCalc_2"));
    EXPECT_EQ(w.window.shown,
              std::vector<std::string>{std::string("«A'TIRVELO-Норлит ВХ»|") + kBlankTreeCases[0].warning});
    w.window.shown.clear();
    ASSERT_TRUE(w.trigger("MakeCalc_1"));
    for (const std::string& s : w.window.shown) EXPECT_EQ(s.find("Дерево размеров заготовки"), std::string::npos) << s;
}

// A step of the forging typed from its far face is read from the end face again: the grid shows it
// turned, the user is told so, and the calculation goes on to the core.
TEST(BlankTreeTurn, ABlankRowTypedTowardsTheRootIsTurnedAndTheCalculationGoesOn)
{
    Workbench w;
    insertBlankRows(w, {{"1", "4", "95"}, {"3", "4", "40"}});
    if (::testing::Test::HasFatalFailure()) return;
    w.window.shown.clear();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.cell(indTableTTR, 3, 4), QStringLiteral("4"));
    EXPECT_EQ(w.cell(indTableTTR, 3, 5), QStringLiteral("3"));
    EXPECT_EQ(w.cell(indTableTTR, 2, 4), QStringLiteral("1")) << "a row read from the root was turned";
    bool told = false;
    for (const auto& p : w.window.presentations)
        told = told || p.text.contains(QStringLiteral("Перестановка размера Заготовки: 3 <> 4\r"));
    EXPECT_TRUE(told) << ::testing::PrintToString(w.window.shown);
    for (const std::string& s : w.window.shown) EXPECT_EQ(s.find("Дерево размеров заготовки"), std::string::npos) << s;
    EXPECT_TRUE(fs::exists(w.work() + "TIRVELO.REZ")) << "the core did not run";
}

}  // namespace
