// reports/tests/reports_test_support.cpp: helpers of the reports tests.
#include "reports_test_support.h"

#include "testsupport/tvl_office.h"
#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_qt_files.h"
#include "testsupport/tvl_scratch.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace tvl::reports::test {

QString ConvertWithLibreOffice(const QString& file, const QString& format, const QString& outDir, const QString& filter)
{
    const tvl::testing::OfficeConversion c = tvl::testing::convertWithLibreOffice(file, format, outDir, filter);
    // This failure does not stop the test, so a caller must check the returned name for empty
    // before using it.
    if (!c.ok()) ADD_FAILURE() << c;
    return c.file;
}

QString PdfText(const QString& pdf)
{
    QProcess p;
    // The final "-" sends the text to standard output, where it is read without a file in between.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPageCount(const QString& pdf, const QString& workDir)
{
    // Each page becomes a file beginning with this prefix, and the count takes every page*.png in
    // the folder. The folder must hold no other such files, or they are counted as pages. The 10
    // dpi resolution keeps the images small.
    const QString prefix = workDir + QStringLiteral("/page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"), pdf, prefix});
    p.waitForFinished(60000);
    return int(QDir(workDir).entryList({QStringLiteral("page*.png")}, QDir::Files).size());
}

QString MakePng(const QString& dir, const QString& name, int w, int h, Qt::GlobalColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    const QString file = dir + QLatin1Char('/') + name;
    img.save(file, "PNG");
    return file;
}

QString writeReport(const QString& dir, int lines)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0 ";
    for (int k = 0; k < lines; ++k) rtf += "Line " + QByteArray::number(k) + "\\par ";
    rtf += "}";
    const QString name = dir + QStringLiteral("/REZ.RTF");
    tvl::testing::writeFileData(name, rtf);
    return name;
}

}  // namespace tvl::reports::test

namespace {

/// The application for the whole test program, made before the first test (fonts, printing,
/// pictures and widgets need it).
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { tvl::testing::qtApp(); }
};
// The initializer runs before main, so the environment is registered in time for its SetUp to
// precede the first test. GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] const auto* const kAppEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
