// model/tests/grid_itemmodel_test.cpp: the item model of a grid under Qt's model tester.
#include "model/tvl_grid_itemmodel.h"

#include "testsupport/tvl_qt_app.h"

#include <QAbstractItemModelTester>
#include <QBrush>

#include <gtest/gtest.h>

namespace {

using namespace tvl;

TEST(GridItemModel, CellsHeaderAndMarks)
{
    tvl::testing::qtApp();
    // Grid row 0 is the header and no model row: three grid rows give two model rows, and model
    // row r shows grid row r + 1.
    TStringGridModel g(18, 3);
    g.setCell(1, 0, "Опер.");
    g.setCell(1, 1, "10");
    TGridCellMarks marks;
    // Marks use grid coordinates, so column 7 in row 2 appears at model index (1, 7).
    marks.set(indTableTTR, 7, 2);
    TGridItemModel model(g, &marks, indTableTTR);
    // The tester stays attached to the end of the test and aborts at the first broken rule, also
    // during setData and reload.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 18);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Опер."));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("10"));
    EXPECT_EQ(model.data(model.index(1, 7), Qt::BackgroundRole).value<QBrush>().color(), TGridItemModel::markColor());
    EXPECT_FALSE(model.data(model.index(0, 7), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model.setData(model.index(1, 7), QStringLiteral("12.5")));
    EXPECT_EQ(g.cell(7, 2), "12.5");
    // The grid grows without the model's knowledge; reload is what brings the row count up to
    // date.
    g.setRowCount(5);
    model.reload();
    EXPECT_EQ(model.rowCount(), 4);
}

}  // namespace
