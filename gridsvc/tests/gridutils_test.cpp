// gridsvc/tests/gridutils_test.cpp: a grid kept in one INI value and loaded back cell for cell.
#include "gridsvc/tvl_gridutils.h"

#include "gridsvc/tests/gridsvc_test_support.h"
#include "servicebase/tvl_inifile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tvl {
namespace {

using testing::makeCells;

// Saves the data rows of a grid as one INI value and loads them into another grid. The rows become
// text with a bar between cells and a line break after each row, and that text is stored as hex
// digits, so that line breaks and quotes survive in a single value. Loading reverses this and fits
// the row count of the target.
TEST(GridSnapshot, RoundTripRestoresEveryDataCell)
{
    QTemporaryDir dir;
    const std::string ini = dir.filePath(QStringLiteral("calcmode.ini")).toStdString();
    // The cells hold the separator, quotes, a leading blank and a line break, and the last row is
    // wholly empty, so it must not be dropped as a trailing blank line.
    const TStringGridModel src = makeCells({{"Операция", "Zmin", "IT"},
                                            {"005", "0.3+0.1", ""},
                                            {"010 К", "a|b", "\"q\""},
                                            {"", " lead", "line\r\nbreak"},
                                            {"", "", ""}});
    ASSERT_TRUE(SaveGridToFileIni(src, ini, "CALCMODE", "GRID"));

    // The target starts with one data row of old texts, so loading has to grow it to four and
    // overwrite what was there.
    TStringGridModel dst = makeCells({{"t0", "t1", "t2"}, {"old", "old", "old"}});
    ASSERT_TRUE(LoadGridFromFileIni(dst, ini, "CALCMODE", "GRID"));
    ASSERT_EQ(dst.rowCount(), src.rowCount());
    ASSERT_EQ(dst.colCount(), src.colCount());
    for (int r = 1; r < src.rowCount(); ++r)
        for (int c = 0; c < src.colCount(); ++c) EXPECT_EQ(dst.cell(c, r), src.cell(c, r)) << c << "," << r;
    EXPECT_EQ(dst.cell(0, 0), "");  // title cells are emptied; the snapshot has no title row
}

TEST(GridSnapshot, ValueIsUpperCaseHexOfTheCsv)
{
    QTemporaryDir dir;
    const std::string ini = dir.filePath(QStringLiteral("g.ini")).toStdString();
    const TStringGridModel src = makeCells({{"a", "b"}, {"1", "z"}});
    ASSERT_TRUE(SaveGridToFileIni(src, ini, "S", "K"));
    const TIniFile file(ini);
    EXPECT_EQ(file.readString("S", "K", ""), "317C7A0D0A");  // "1|z" CR LF
}

TEST(GridSnapshot, MissingKeyEmptiesTheGridAndAnswersFalse)
{
    QTemporaryDir dir;
    const std::string ini = dir.filePath(QStringLiteral("none.ini")).toStdString();
    TStringGridModel g = makeCells({{"t0", "t1"}, {"x", "y"}});
    EXPECT_FALSE(LoadGridFromFileIni(g, ini, "S", "K"));
    EXPECT_EQ(g.cell(0, 0), "");
    EXPECT_EQ(g.cell(1, 1), "");
    // Only the texts go; the row itself stays.
    EXPECT_EQ(g.rowCount(), 2);
}

TEST(GridSnapshot, UnwritableFileIsReportedAsFailure)
{
    const TStringGridModel src = makeCells({{"a"}, {"1"}});
    EXPECT_FALSE(SaveGridToFileIni(src, "/nonexistent-folder/x.ini", "S", "K"));
}

}  // namespace
}  // namespace tvl
