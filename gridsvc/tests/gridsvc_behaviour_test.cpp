// gridsvc/tests/gridsvc_behaviour_test.cpp: what the grid services' users see at the edges: a row
// pasted into the first data row and never into the header, the backward memo search from its
// first and before its first position, and the technology filter's column panel laid out under
// the operations and its Enter key that presses no button.
#include "gridsvc/componentscommfunc.h"
#include "gridsvc/tvl_filterttrdims.h"

#include "gridsvc/tests/gridsvc_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tvl {
namespace {

using testing::makeCells;

TStringGridModel threeRows()
{
    return makeCells({{"N", "A", "B"}, {"1", "a1", "b1"}, {"2", "a2", "b2"}, {"3", "a3", "b3"}});
}

TEST(OneRowEdges, PastesIntoTheFirstDataRowNeverIntoTheHeader)
{
    TStringGridModel m = threeRows();
    TStringGrid g(m, "GTTR");
    TGridCommState st;
    g.setCurrent(1, 3);
    CopyOneGridRow(st, g);

    g.setCurrent(1, 1);
    InsertCopyedOneGridRow(st, g);
    EXPECT_EQ(m.cell(0, 1), "1");
    EXPECT_EQ(m.cell(1, 1), "a3");
    EXPECT_EQ(m.cell(2, 1), "b3");

    g.setCurrent(1, 0);
    InsertCopyedOneGridRow(st, g);
    EXPECT_EQ(m.cell(1, 0), "A");
    EXPECT_EQ(m.cell(2, 0), "B");
}

// The copied row of a grid whose data rows have all gone is not pasted over its header.
TEST(OneRowEdges, NoPasteOverTheHeaderOfAGridWithoutRows)
{
    TStringGridModel m = makeCells({{"N", "A", "B"}, {"1", "a1", "b1"}});
    TStringGrid g(m, "GTTR");
    TGridCommState st;
    g.setCurrent(1, 1);
    CopyOneGridRow(st, g);
    m.deleteRow(1);
    g.setCurrent(1, 1);
    ASSERT_EQ(g.row(), 0);
    InsertCopyedOneGridRow(st, g);
    EXPECT_EQ(m.cell(0, 0), "N");
    EXPECT_EQ(m.cell(1, 0), "A");
    EXPECT_EQ(m.cell(2, 0), "B");
}

struct ReverseCase {
    const char* what;
    int start;
    int found;
};

TEST(MemoEdges, BackwardSearchFromEachStart)
{
    const std::string text = "ab cd ab";
    // Positions are 1-based bytes; an occurrence counts when it begins at or before the start.
    const ReverseCase cases[] = {
        {"ab", 8, 7}, {"ab", 7, 7}, {"ab", 6, 1},
        {"ab", 1, 1}, {"cd", 2, 0}, {"ab", 0, 0},  // no start: nothing found, not the last occurrence of the text
        {"", 5, 0},                                // nothing to look for
        {"", 0, 0},
    };
    for (const ReverseCase& c : cases)
        EXPECT_EQ(ReverseFindStrInMemoText(text, c.what, c.start), c.found) << '"' << c.what << "\" from " << c.start;
}

QGroupBox* groupTitled(QWidget& w, const QString& title)
{
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        if (g->title() == title) return g;
    return nullptr;
}

TEST(FilterDialogLayout, ColumnPanelOpensUnderTheOperations)
{
    testing::qtApp();
    std::vector<int> widths(10, 40);
    widths.insert(widths.end(), {70, 60, 30, 10, 80, 25, 25, 35});
    testing::FakeGeometry geometry(std::vector<QString>(18), widths, 6);
    TFilterTTRdimsLogic logic;
    logic.GridTTR = &geometry;
    logic._RowTTRHeight_ = 21;
    logic.setOperations({QStringLiteral("005"), QStringLiteral("010"), QStringLiteral("015")});
    TFilterForTTRdims dlg(logic);
    dlg.show();
    QPushButton* columns = nullptr;
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Колонки")) columns = b;
    ASSERT_NE(columns, nullptr);
    columns->click();
    QApplication::processEvents();
    dlg.layout()->activate();

    QGroupBox* opers = groupTitled(dlg, QStringLiteral("Список исключаемых из просмотра операций "));
    QGroupBox* panel = groupTitled(dlg, QStringLiteral("Колонки"));
    ASSERT_NE(opers, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_GE(panel->geometry().top(), opers->geometry().bottom()) << "the panel covers the operations";
    EXPECT_TRUE(dlg.rect().contains(panel->geometry())) << "the panel is cut off by the dialog";
    EXPECT_GE(panel->height(), panel->sizeHint().height());
}

// Enter in the filter dialog (ticking the operations) applies nothing and closes nothing: only
// the buttons do.
TEST(FilterDialogKeys, EnterOnAnOperationPressesNoButton)
{
    testing::qtApp();
    std::vector<int> widths(10, 40);
    widths.insert(widths.end(), {70, 60, 30, 10, 80, 25, 25, 35});
    testing::FakeGeometry geometry(std::vector<QString>(18), widths, 6);
    TFilterTTRdimsLogic logic;
    logic.GridTTR = &geometry;
    logic._RowTTRHeight_ = 21;
    logic.setOperations({QStringLiteral("005"), QStringLiteral("010")});
    TFilterForTTRdims dlg(logic);
    dlg.show();
    QCheckBox* first = nullptr;
    for (QCheckBox* b : dlg.findChildren<QCheckBox*>())
        if (b->text() == QStringLiteral("005")) first = b;
    ASSERT_NE(first, nullptr);
    first->setFocus();
    first->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(first, Qt::Key_Return);
        QTest::keyClick(first, Qt::Key_Enter);
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(logic.columnPanelVisible);
    for (QPushButton* b : dlg.findChildren<QPushButton*>()) EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
}

}  // namespace
}  // namespace tvl
