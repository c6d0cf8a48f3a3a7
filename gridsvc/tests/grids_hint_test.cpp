// gridsvc/tests/grids_hint_test.cpp: the cell hints of the four main grids.
#include "gridsvc/tnvx_grids_hint.h"

#include "gridsvc/tests/gridsvc_test_support.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

// Checks the hint texts of grid cells, both by calling the handler of one grid directly and
// through CellHint, which goes by the grid's name. Each test wraps a blank three-row model in a
// TStringGrid, asks for the hint of a column and row, and compares the string that the handler
// filled in. The handlers write into the caller's string, so what it held before the call matters.
TStringGridModel blankGrid(int cols) { return TStringGridModel(cols, 3); }

TEST(Hints, TablesHaveOneEntryPerColumn)
{
    EXPECT_EQ(hint_SURF.size(), 15u);
    EXPECT_EQ(hint_TKR.size(), 14u);
    EXPECT_EQ(hint_TTR.size(), 20u);
    EXPECT_EQ(hint_PLN.size(), 30u);
    for (const char* t : hint_PLN) EXPECT_NE(std::string(t), "");
}

TEST(Hints, HeaderAndRowNumberOfThePlanGrid)
{
    TStringGridModel m = blankGrid(30);
    TStringGrid g(m, grid_GPLN);
    TGridsHint h;
    QString hint;
    h.GPLNGetCellHint(g, 3, 0, hint);
    EXPECT_EQ(hint, QStringLiteral("-3-"));
    h.GPLNGetCellHint(g, 0, 2, hint);
    EXPECT_EQ(hint, QString::fromUtf8(hint_COL_0));
    // An ordinary data cell has no hint of its own, and the handler must then leave the string
    // alone. The preset text would show it being cleared.
    hint = QStringLiteral("kept");
    h.GPLNGetCellHint(g, 5, 2, hint);
    EXPECT_EQ(hint, QStringLiteral("kept"));
}

TEST(Hints, SurfaceCoordinateColumnsShareOneText)
{
    TStringGridModel m = blankGrid(15);
    TStringGrid g(m, grid_GSURF);
    TGridsHint h;
    for (int c = 6; c <= 9; ++c) {
        QString hint;
        h.GSURFGetCellHint(g, c, 0, hint);
        EXPECT_EQ(hint, QStringLiteral("Координаты опорных точек поверхности"));
    }
    QString hint;
    h.GSURFGetCellHint(g, 11, -1, hint);
    EXPECT_TRUE(hint.contains(QStringLiteral("\"Поверхности\"")));
    EXPECT_TRUE(hint.contains(QStringLiteral("\r\n")));
}

struct CadRowCase {
    const char* name;
    const char* gridName;
    // cadCol is where the test writes the file name, not where a grid is known to keep it: GTKR
    // gets its CAD line from column 10 and none from column 11.
    int cols, cadCol;
    std::string file;
    bool expectCadLine;
};

class CadRowHint : public ::testing::TestWithParam<CadRowCase> {};

TEST_P(CadRowHint, NamesTheCadFileOfAnImportedRow)
{
    const CadRowCase& c = GetParam();
    TStringGridModel m = blankGrid(c.cols);
    m.setCell(c.cadCol, 1, c.file);
    TStringGrid g(m, c.gridName);
    TGridsHint h;
    QString hint;
    ASSERT_TRUE(h.CellHint(g, 0, 1, hint));
    const QString base = QString::fromUtf8(hint_TKR_TTR_COL_0);
    if (c.expectCadLine)
        EXPECT_EQ(hint, base + QStringLiteral("\r\n") + QString::fromUtf8(hint_CAD_file) + QLatin1Char('"') +
                            QString::fromStdString(c.file) + QLatin1Char('"'));
    else
        EXPECT_EQ(hint, base);
    EXPECT_EQ(_IsIt_CAD_File_made_Row(g, 1), c.expectCadLine);
}

INSTANTIATE_TEST_SUITE_P(Grids, CadRowHint,
                         ::testing::Values(CadRowCase{"ttr_with_file", "GTTR", 18, 14, "part.dwg", true},
                                           CadRowCase{"ttr_blank", "GTTR", 18, 14, "   ", false},
                                           CadRowCase{"tkr_with_file", "GTKR", 14, 10, "чертеж.dwg", true},
                                           CadRowCase{"tkr_other_column", "GTKR", 14, 11, "part.dwg", false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Hints, OtherGridsHaveNoCadRowsAndNoHandler)
{
    TStringGridModel m = blankGrid(18);
    // The same column and width give a CAD line under the name GTTR, so only the grid's name can
    // make the difference here.
    m.setCell(14, 1, "x.dwg");
    TStringGrid g(m, "GETP");
    QString hint;
    EXPECT_FALSE(_IsIt_CAD_File_made_Row(g, 1));
    EXPECT_FALSE(TGridsHint().CellHint(g, 0, 1, hint));
    EXPECT_TRUE(TGridsHint::GridHint(g).isEmpty());
}

}  // namespace
}  // namespace tvl
