// mainwin/tests/drawing_tree_test.cpp: the window's check of the part's dimension tree before a
// calculation agrees with the core: a runout row (its nominal carries the runout sign "Б" or "B")
// is no link of the tree, so a part with a runout between two diameters calculates; a real closed
// loop of dimensions is still refused.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

struct TreeCase {
    const char* name;
    const char* nominal;  ///< typed into the fourth drawing row (11 - 13 of the hub)
    bool calculates;
};

const TreeCase kTreeCases[] = {
    {"cyrillic_runout_sign", "Б0.05", true},
    {"latin_runout_sign", "B0.05", true},
    {"a_plain_dimension_closes_a_loop", "22.5", false},
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class DrawingTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(DrawingTree, RunoutRowsAreNoLinksOfTheTree)
{
    const TreeCase& c = GetParam();
    if (!fs::exists(std::string(TVL_BIN_DIR) + "/EXT/SAMPLES/hub_forging.TVLq")) GTEST_SKIP() << "no hub sample";
    Workbench w(std::string(TVL_BIN_DIR) + "/dimsolv-Q", std::string("tree_") + c.name);
    ASSERT_TRUE(w.trigger("LoadEtalon_hub_forging"));
    QCoreApplication::processEvents();
    // The hub's drawing: 1-2 along the axis, 20-11 and 20-13 diameters, 11-13 a runout.
    ASSERT_EQ(w.cell(indTableTKR, 4, iTKR_KH), QStringLiteral("11"));
    ASSERT_EQ(w.cell(indTableTKR, 4, iTKR_KK), QStringLiteral("13"));
    w.type(indTableTKR, 4, iTKR_NOM, QString::fromUtf8(c.nominal));
    w.window.shown.clear();

    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    std::string said;
    for (const auto& s : w.window.shown) said += s + "\n";
    if (c.calculates) {
        EXPECT_EQ(said.find("цикл"), std::string::npos) << said;
        EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << said;
        EXPECT_TRUE(fs::exists(w.work() + "TIRVELO.REZ")) << said;
    } else {
        EXPECT_NE(said.find("Дерево размеров детали содержит цикл."), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(CalcWindow, DrawingTree, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
