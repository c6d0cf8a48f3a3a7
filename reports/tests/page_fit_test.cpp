// reports/tests/page_fit_test.cpp: the report's fixed-column lines made to fit the page width.
#include "reports/tnvx_rve_docx.h"

#include "testsupport/tvl_qt_app.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using namespace tvl::reports;

/// A document of fixed-pitch lines at the given point size.
void addLines(QTextDocument& doc, const QStringList& lines, double pt)
{
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    for (const QString& l : lines) {
        // A new QTextDocument already holds one empty block. The first line goes into that block,
        // and inserting one there would leave a blank line on top.
        if (!doc.isEmpty()) c.insertBlock();
        QTextCharFormat f;
        f.setFontFamilies({QStringLiteral("DejaVu Sans Mono")});
        f.setFontFixedPitch(true);
        f.setFontPointSize(pt);
        c.insertText(l, f);
    }
}

double smallestPoints(const QTextDocument& doc)
{
    // Starts above any size used here, so the first fragment sets the minimum. A document without
    // text has no fragments and returns 1000.
    double pt = 1000;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) pt = std::min(pt, it.fragment().charFormat().fontPointSize());
    return pt;
}

TEST(PageFit, AWideSchemeLineFitsTheA4PortraitTextWidth)
{
    tvl::testing::qtApp();
    QTextDocument doc;
    // A column of this font takes about 0.6 of the point size, so 130 columns at 10 points need
    // about 780 points, while a portrait A4 sheet is only 595 points wide.
    addLines(doc, {QStringLiteral("short"), QString(130, QChar(0x2500))}, 10);
    const double width = PageTextWidthPoints(QStringLiteral("A4P11"));
    ASSERT_GT(WidestLinePoints(doc), width) << "the line is too wide at first";
    const double factor = FitDocumentLinesToWidth(doc, width);
    EXPECT_LT(factor, 1.0);
    EXPECT_LE(WidestLinePoints(doc), width);
    EXPECT_GE(smallestPoints(doc), 6.0);
}

TEST(PageFit, TrailingBlanksAndNarrowReportsLeaveTheSizeAlone)
{
    tvl::testing::qtApp();
    QTextDocument doc;
    // The visible text is 16 columns, and the blanks bring the line to 216. A factor of exactly
    // 1.0 therefore shows that trailing blanks are not measured.
    addLines(doc, {QStringLiteral("Размер A1 62.000") + QString(200, QLatin1Char(' '))}, 10);
    EXPECT_DOUBLE_EQ(FitDocumentLinesToWidth(doc, PageTextWidthPoints(QStringLiteral("A4P11"))), 1.0);
    EXPECT_DOUBLE_EQ(smallestPoints(doc), 10.0);
}

TEST(PageFit, RunningTextTooWideForAnyReadableSizeDoesNotShrinkTheReport)
{
    tvl::testing::qtApp();
    QTextDocument doc;
    addLines(doc, {QString(110, QLatin1Char('x')), QString(470, QLatin1Char('y'))}, 10);
    const double width = PageTextWidthPoints(QStringLiteral("A4P11"));
    FitDocumentLinesToWidth(doc, width);
    // The 110-column line fits (at 7.5 points); the running text is left to wrap and does not pull
    // the report down to the smallest size.
    EXPECT_GT(smallestPoints(doc), 7.0);
    // The first document still holds the 470-column line, so its widest line says nothing about
    // the other one. The 110-column line is measured alone, at the size the fit arrived at.
    QTextDocument first;
    addLines(first, {QString(110, QLatin1Char('x'))}, smallestPoints(doc));
    EXPECT_LE(WidestLinePoints(first), width);
}

TEST(PageFit, LandscapeGivesMoreRoom)
{
    EXPECT_GT(PageTextWidthPoints(QStringLiteral("A4A11")), PageTextWidthPoints(QStringLiteral("A4P11")));
}

}  // namespace
