// mainwin/tests/chain_mark_workflow_test.cpp: the design chain's error mark on the drawing grid: the
// chain reads the project copy, where a commented row still stands in the section, and the mark of
// a bad row lands on the row the user typed, as the core's marks do.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"

#include <QTableView>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST(ChainMark, SecondClosingLinkIsMarkedOnTheRowTypedBelowACommentedRow)
{
    Workbench w;
    w.openSample();
    // Row 1 commented out; rows 2 and 3 both marked as the closing link: row 3 is the second one.
    w.form->pageControl()->setCurrentIndex(indTableTKR);
    QTableView* v = w.form->gridView(indTableTKR);
    v->setCurrentIndex(v->model()->index(0, iTKR_NOM));
    ASSERT_TRUE(w.trigger("Grid_Comment"));
    ASSERT_EQ(w.cell(indTableTKR, 1, 0), QStringLiteral("*"));
    w.type(indTableTKR, 2, iTKR_NOM, QStringLiteral("@60"));
    w.type(indTableTKR, 3, iTKR_NOM, QStringLiteral("@40"));
    ASSERT_TRUE(w.trigger("MakeCalc_DimChain"));
    EXPECT_FALSE(w.ctl().lastWarning().errCODE.empty()) << w.results().toStdString();
    EXPECT_TRUE(w.marked(indTableTKR, 3, iTKR_NOM)) << "the second closing link's nominal is marked";
    EXPECT_FALSE(w.marked(indTableTKR, 4, iTKR_NOM)) << "not the row below it";
    EXPECT_FALSE(w.marked(indTableTKR, 2, iTKR_NOM)) << "not the first closing link";
}

}  // namespace
