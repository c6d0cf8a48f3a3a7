// gridsvc/tests/stringgrid_view_test.cpp: a grid in a table view, offscreen: edits reach the undo
// history, Ctrl+C marks the cell and copies the block, Ctrl+V pastes it, hints show as tool tips.
#include "gridsvc/tvl_stringgrid_view.h"

#include "gridsvc/tests/gridsvc_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

namespace tvl {
namespace {

using testing::makeCells;

class NoQuestion : public GridQuestionPort {
public:
    bool askYesNo(const QString&, const QString&) override
    {
        ++asked;
        return false;
    }
    int asked = 0;
};

struct AppFirst {
    AppFirst() { testing::qtApp(); }
};

// The application is made first: the view below is a widget.
struct ViewFixture : ::testing::Test, AppFirst {
    TStringGridModel cells = makeCells({{"N", "A", "B"}, {"1", "10", "x"}, {"2", "20", "y"}, {"3", "30", "z"}});
    TStringGrid grid{cells, "GTKR"};
    TGridCellMarks marks;
    TStringGridItemModel model{grid, &marks, indTableTKR};
    TGridCommState state;
    NoQuestion ask;
    TStringGridView view{model, state, ask};
};

TEST_F(ViewFixture, EditThroughTheModelMakesAnUndoPoint)
{
    TGridUndoRedo history(grid, indTableTKR, nullptr, nullptr, &marks);
    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("11")));
    EXPECT_EQ(cells.cell(1, 1), "11");
    EXPECT_EQ(history.pointCount(), 2);
    history.UndoExecute();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("10"));
}

// With the cell hints switched on a cell still shows and edits its value: the hint is its tooltip only.
TEST_F(ViewFixture, CellHintsLeaveTheCellsValues)
{
    model.cellHints = true;
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)})
        EXPECT_EQ(model.data(model.index(1, 1), role).toString(), QStringLiteral("20")) << role;
    EXPECT_NE(model.data(model.index(1, 1), Qt::ToolTipRole).toString(), QStringLiteral("20"));
}

TEST_F(ViewFixture, CtrlCMarksTheCellAndCopiesIt)
{
    view.show();
    view.setCurrentIndex(model.index(1, 1));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(cells.cell(1, 2), "20*");
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), QStringLiteral("20*\r\n"));
    EXPECT_TRUE(mime->html().contains(QStringLiteral("<td>20*</td>")));
}

TEST_F(ViewFixture, CtrlVPastesTheClipboardBlockAtTheCursor)
{
    view.show();
    QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\n"));
    state.ic_GRID = 1;
    state.ir_GRID = 1;
    view.setCurrentIndex(model.index(2, 1));  // last row: the second line has no row and is asked about
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ask.asked, 1);
    EXPECT_EQ(cells.rowCount(), 4);
    EXPECT_EQ(cells.cell(1, 3), "a");
    EXPECT_EQ(cells.cell(2, 3), "b");
}

TEST_F(ViewFixture, HintsAreToolTipsOnceSwitchedOn)
{
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).isValid());
    GridsInitHintSystem(nullptr, &view, nullptr, nullptr);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).toString(), QString::fromUtf8(hint_TKR[4]));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QString::fromUtf8(hint_TKR_TTR_COL_0));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(view.toolTip(), QString::fromUtf8(hint_TKR[0]));
}

}  // namespace
}  // namespace tvl
