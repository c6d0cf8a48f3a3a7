// reports/tests/reports_test_support.cpp: helpers of the reports tests.
#include "reports_test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

namespace tvl::reports::test {

QString ConvertWithLibreOffice(const QString& file, const QString& format, const QString& outDir, const QString& filter)
{
    const QString profile =
        QDir::tempPath() + QStringLiteral("/lo-profile-") + QUuid::createUuid().toString(QUuid::Id128);
    QProcess p;
    p.setProgram(QStringLiteral("soffice"));
    p.setArguments({QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                    QStringLiteral("--convert-to"), filter.isEmpty() ? format : format + QLatin1Char(':') + filter,
                    QStringLiteral("--outdir"), outDir, file});
    p.start();
    p.waitForFinished(180000);
    QDir(profile).removeRecursively();
    const QString out = outDir + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('.') + format;
    return QFileInfo::exists(out) ? out : QString();
}

QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPageCount(const QString& pdf, const QString& workDir)
{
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

}  // namespace tvl::reports::test

namespace {

/// One QApplication for the whole test program (fonts, printing, pictures and widgets need it).
/// Left to the end of the process on purpose: destroyed by the exit handlers it would outlive the
/// platform plugin it needs.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "reports_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
[[maybe_unused]] const auto* const kAppEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
