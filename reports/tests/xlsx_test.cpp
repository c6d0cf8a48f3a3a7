// reports/tests/xlsx_test.cpp: grid exports into XLSX workbooks, read back through LibreOffice.
#include "reports/tnvx_office_utils.h"
#include "reports_test_support.h"

#include <QDir>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

using namespace tvl::reports;
using namespace tvl::reports::test;

namespace {

// Writes small grids into XLSX workbooks and checks the result from two sides. LibreOffice
// converts a workbook to CSV, which shows the values another program reads, and the zip parts are
// read raw, which shows cell types, styles and panes that CSV loses. The cell rule decides whether
// a grid text becomes a number, a text or a blank, and the export tests then look for the same
// outcome in the files. Several tests save more than once into one file, because adding or
// replacing a sheet must leave the other sheets intact.
QString sheetCsv(const QString& xlsx, const QString& dir)
{
    // Sheet 1 only is converted by the CSV filter: enough for the checks below.
    const QString csv = ConvertWithLibreOffice(xlsx, QStringLiteral("csv"), dir,
                                               QStringLiteral("Text - txt - csv (StarCalc):44,34,76,1"));
    QFile f(csv);
    // Quotes are stripped so that a quoted text cell matches the plain text looked for. A CSV that
    // cannot be opened gives an empty string, and the caller's contains check then fails.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).remove(QLatin1Char('"')) : QString();
}

// Returns the unpacked bytes of one part, or an empty array when the archive or the part cannot be
// opened. A caller that compares two reads should first make sure the part is not empty.
QByteArray zipPart(const QString& file, const QString& part)
{
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part)) return {};
    // Reads the entry that setCurrentFile selected above, so the selection has to come first.
    QuaZipFile f(&zip);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TExportGrid grid(std::vector<std::vector<QString>> cells)
{
    TExportGrid g;
    g.cells = std::move(cells);
    // Has to follow the move above, because colCount depends on the cells. Each column gets the
    // same width of 80 pixels.
    g.colWidthsPx = std::vector<int>(g.colCount(), 80);
    return g;
}

}  // namespace

// One text and what the cell rule should make of it. The name becomes part of the test's name, so
// it must be unique and hold only characters GoogleTest allows there.
struct CellCase {
    const char* name;
    const char* text;
    TCellValue::Kind kind;
    // Compared only when kind is Number; the other cases just carry 0.
    double number;
};
class CellRule : public ::testing::TestWithParam<CellCase> {};
TEST_P(CellRule, NumberOrText)
{
    const TCellValue v = CellValueOf(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(v.kind, GetParam().kind);
    if (v.kind == TCellValue::Kind::Number) {
        EXPECT_DOUBLE_EQ(v.number, GetParam().number);
    }
}
// A text becomes a number only when nothing visible is lost: 005 would turn into 5, 12.50 into
// 12.5 and +0.500 into 0.5, so all three stay texts. Spaces around a number do not count, so " 7 "
// is 7, while -65535 is kept as text although it is a plain integer.
INSTANTIATE_TEST_SUITE_P(Cases, CellRule,
                         ::testing::Values(CellCase{"Integer", "12", TCellValue::Kind::Number, 12},
                                           CellCase{"Real", "1.5", TCellValue::Kind::Number, 1.5},
                                           CellCase{"Text", "abc", TCellValue::Kind::Text, 0},
                                           CellCase{"Empty", "", TCellValue::Kind::Blank, 0},
                                           CellCase{"Blank", "   ", TCellValue::Kind::Blank, 0},
                                           CellCase{"NotANumberMarker", "-65535", TCellValue::Kind::Text, 0},
                                           CellCase{"MarkedEqualLine", " 7 ", TCellValue::Kind::Number, 7},
                                           CellCase{"MarkedModifiedLine", "*7*", TCellValue::Kind::Text, 0},
                                           CellCase{"OperationNumber", "005", TCellValue::Kind::Text, 0},
                                           CellCase{"SignedDeviation", "+0.500", TCellValue::Kind::Text, 0},
                                           CellCase{"TrailingZero", "12.50", TCellValue::Kind::Text, 0},
                                           CellCase{"Negative", "-0.2", TCellValue::Kind::Number, -0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkColour, FirstMarkFoundDecides)
{
    EXPECT_EQ(MarkColorIndex(QStringLiteral(" 3 ")), 0);
    EXPECT_EQ(MarkColorIndex(QStringLiteral("*3*")), 1);
    EXPECT_EQ(MarkColorIndex(QStringLiteral("-@-")), 2);
    EXPECT_EQ(MarkColorIndex(QStringLiteral("+3+")), 3);
    // A text without a mark shares index 0 with one marked by spaces.
    EXPECT_EQ(MarkColorIndex(QStringLiteral("3")), 0);
}

TEST(XlsxExport, KeepsOtherSheetsAndReplacesItsOwn)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/proj.xlsx");
    ASSERT_TRUE(SaveStringGridToXLS(grid({{"N", "Name"}, {"1", "abc"}}), file, QStringLiteral("Чертеж"), std::nullopt));
    ASSERT_TRUE(
        SaveStringGridToXLS(grid({{"N", "Op"}, {"2", "1.5"}}), file, QStringLiteral("Технология"), std::nullopt));
    EXPECT_EQ(XlsxSheetNames(file), (std::vector<QString>{QStringLiteral("Чертеж"), QStringLiteral("Технология")}));
    // Saving under an existing name drops the old sheet and adds the new one at the end, so the
    // order turns round. The font, not used by the earlier saves, makes this save's styles easy to
    // find.
    ASSERT_TRUE(SaveStringGridToXLS(grid({{"N", "Name"}, {"5", "new"}}), file, QStringLiteral("Чертеж"),
                                    TExportFont{QStringLiteral("Liberation Sans"), 9}));
    EXPECT_EQ(XlsxSheetNames(file), (std::vector<QString>{QStringLiteral("Технология"), QStringLiteral("Чертеж")}));
    // The kept sheet is first now; LibreOffice reads its values.
    const QString csv = sheetCsv(file, dir.path());
    EXPECT_TRUE(csv.contains(QStringLiteral("N,Op"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("2,1.5"))) << csv.toStdString();
    // The replacing sheet is second now, so its part is sheet2.xml. The pane with both splits at 1
    // keeps the title row and the first column in place while scrolling.
    const QByteArray sheet2 = zipPart(file, QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(sheet2.contains("<pane xSplit=\"1\" ySplit=\"1\"")) << sheet2.constData();
    // The replacing sheet's styles go into the workbook's styles, not into the part that follows
    // them once the replaced sheet's part is gone.
    const QByteArray styles = zipPart(file, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(styles.contains("<name val=\"Liberation Sans\"/>")) << styles.constData();
    EXPECT_TRUE(sheet2.contains(" s=\"")) << sheet2.constData();
    for (const QString& part : {QStringLiteral("xl/sharedStrings.xml"), QStringLiteral("xl/theme/theme1.xml")})
        EXPECT_FALSE(zipPart(file, part).contains("Liberation Sans")) << part.toStdString();
}

TEST(XlsxExport, SheetNamesAreCleanedAndTheFileKeepsItsMode)
{
    // Dropping the brackets, slash, colon, star and question mark leaves "Этапы 12" with a space
    // at its end, which is trimmed too.
    EXPECT_EQ(CleanSheetName(QStringLiteral("Этапы [1/2]: *?")), QStringLiteral("Этапы 12"));
    EXPECT_EQ(CleanSheetName(QStringLiteral("'x'")), QStringLiteral("x"));
    // Excel allows at most 31 characters in a sheet name, so 40 letters are cut to 31.
    EXPECT_EQ(CleanSheetName(QString(40, QLatin1Char('a'))).size(), 31);
    // Nothing is left after cleaning, and a sheet needs a name, so a default one is used.
    EXPECT_EQ(CleanSheetName(QStringLiteral("[]")), QStringLiteral("Sheet1"));
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/mode.xlsx");
    ASSERT_TRUE(SaveStringGridToXLS(grid({{"N"}, {"005"}}), file, QStringLiteral("Этапы [1/2]"), std::nullopt));
    EXPECT_EQ(XlsxSheetNames(file), (std::vector<QString>{QStringLiteral("Этапы 12")}));
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    // Group write access is set by hand so that the next save has a distinct mode to preserve.
    ASSERT_TRUE(QFile(file).setPermissions(mode));
    ASSERT_TRUE(SaveStringGridToXLS(grid({{"N"}, {"+0.500"}}), file, QStringLiteral("Другой"), std::nullopt));
    // The mask leaves out the flags Qt reports for the current user, which would upset the
    // comparison. The bits for others stay in, so access newly given to them would fail the check.
    EXPECT_EQ(QFile(file).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                           QFile::ReadOther | QFile::WriteOther),
              mode);
    // Hidden files are counted too, as a temporary file may start with a dot. This has to run
    // before sheetCsv, which puts a CSV into the same directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    // text cells stay texts as the grid shows them
    const QByteArray sheet2 = zipPart(file, QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(sheet2.contains("t=\"inlineStr\"><is><t xml:space=\"preserve\">+0.500</t>")) << sheet2.constData();
    const QString csv = sheetCsv(file, dir.path());
    EXPECT_TRUE(csv.contains(QStringLiteral("005"))) << csv.toStdString();
}

TEST(XlsxExport, OtherSheetsAreKeptExactly)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/proj.xlsx");
    ASSERT_TRUE(SaveStringGridToXLS(grid({{"N", "Name"}, {"1", "abc"}, {"005", "x"}}), file, QStringLiteral("Чертеж"),
                                    std::nullopt));
    // Both parts are read before the second save and compared byte for byte after it. The second
    // sheet brings new texts such as Op, yet the shared strings must not change.
    const QByteArray sheet1 = zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QByteArray strings = zipPart(file, QStringLiteral("xl/sharedStrings.xml"));
    ASSERT_FALSE(sheet1.isEmpty());
    ASSERT_TRUE(SaveStringGridToXLS(grid({{"N", "Op"}, {"+0.500", "1.5"}}), file, QStringLiteral("Технология"),
                                    TExportFont{QStringLiteral("Liberation Sans"), 9}));
    EXPECT_EQ(XlsxSheetNames(file), (std::vector<QString>{QStringLiteral("Чертеж"), QStringLiteral("Технология")}));
    EXPECT_EQ(zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml")), sheet1)
        << "the kept sheet is copied as it was";
    EXPECT_EQ(zipPart(file, QStringLiteral("xl/sharedStrings.xml")), strings);
    // LibreOffice reads both sheets: one CSV per sheet.
    ConvertWithLibreOffice(file, QStringLiteral("csv"), dir.path(),
                           QStringLiteral("Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"));
    QString all;
    // The converter names the files, so every CSV in the directory is gathered. The bar after each
    // one keeps a match from running across two files.
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        QFile c(dir.path() + QLatin1Char('/') + f);
        if (c.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(c.readAll()).remove(QLatin1Char('"')) + QLatin1Char('|');
    }
    EXPECT_TRUE(all.contains(QStringLiteral("005,x"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("+0.500,1.5"))) << all.toStdString();
}

TEST(XlsxExport, FromHeadlessGrid)
{
    tvl::TStringGridModel m(3, 2);
    m.setCell(1, 1, "7");
    const TExportGrid g = ExportGridFromModel(m, {30}, 20);
    EXPECT_EQ(g.colCount(), 3);
    // Only the first width is given; the two columns without one get 64.
    EXPECT_EQ(g.colWidthsPx, (std::vector<int>{30, 64, 64}));
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("7"));
}

TEST(XlsxExport, ValuesByCellRule)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/cells.xlsx");
    ASSERT_TRUE(SaveStringGridToXLS(grid({{"h1", "h2", "h3", "h4", "h5"}, {"12", "1.5", "abc", "", "-65535"}}), file,
                                    QStringLiteral("S"), std::nullopt));
    const QByteArray sheet = zipPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Grid row 1 is sheet row 2. A number is written as a bare value, while abc and -65535 carry
    // t="s", which points into the shared strings.
    EXPECT_TRUE(sheet.contains("<c r=\"A2\" s=\"2\"><v>12</v>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" s=\"2\"><v>1.5</v>"));
    EXPECT_TRUE(sheet.contains("<c r=\"C2\" s=\"2\" t=\"s\">"));
    EXPECT_TRUE(sheet.contains("<c r=\"E2\" s=\"2\" t=\"s\">"));
    const QString csv = sheetCsv(file, dir.path());
    // The two commas in a row are the blank fourth cell, which still holds its place between the
    // others.
    EXPECT_TRUE(csv.contains(QStringLiteral("12,1.5,abc,,-65535"))) << csv.toStdString();
}

TEST(XlsxExport, UnreadableWorkbookIsLeftAlone)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/broken.xlsx");
    {
        // The inner block closes the file, so the bytes are on disk before the export tries to
        // read it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    QString error;
    EXPECT_FALSE(SaveStringGridToXLS(grid({{"a"}}), file, QStringLiteral("S"), std::nullopt, &error));
    EXPECT_FALSE(error.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A failed save must leave the user's file byte for byte as it was.
    EXPECT_EQ(f.readAll(), QByteArray("not a workbook"));
}

TEST(XlsxExport, ComparisonSheetHasCaptionRowAndMarkColours)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/cmp.xlsx");
    TExportGrid g = grid({{"*1*", "a", "1", "b"}, {" 2 ", "c", "2", "c"}, {"+3+", "d", "", ""}, {"-@-", "", "3", "e"}});
    ASSERT_TRUE(SaveCompareStringGridToXLS(g, file, QStringLiteral("Сравнение результатов"), std::nullopt));
    const QString csv = sheetCsv(file, dir.path());
    const QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Four grid rows and the added caption row make five lines. The line end after the last row
    // gives an empty part, which the split skips.
    ASSERT_EQ(lines.size(), 5) << csv.toStdString();
    // The captions stand over the second and fourth columns, the texts of the current and the
    // saved results. The spelling is compared exactly.
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral(",Current Calc,,Previos Calc"));
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("2,c,2,c"));
    const QByteArray styles = zipPart(file, QStringLiteral("xl/styles.xml"));
    // The colour is written as alpha, red, green, blue: C0DCC0 is 192, 220, 192, the same colour
    // the comparison window gives a changed row.
    EXPECT_TRUE(styles.contains("FFC0DCC0"));  // modified
    EXPECT_TRUE(styles.contains("FFFFFF00"));  // only in the saved results
    EXPECT_TRUE(styles.contains("FFA6CAF0"));  // only in the current results
}
