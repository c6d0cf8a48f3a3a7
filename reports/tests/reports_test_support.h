// reports/tests/reports_test_support.h: a recording reports port, a scratch folder per test and
// LibreOffice conversions for checking written office files.
#pragma once

#include "reports/tnvx_reports_ports.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>

namespace tvl::reports::test {

class RecordingUi : public ReportsUiPort {
public:
    QStringList messages;         ///< every text shown, in order
    QStringList opened;           ///< files opened with the associated program
    std::deque<int> answers;      ///< answers of the next questions (Yes when none is left)
    std::string replacementName;  ///< when set, the "file held" check answers it
    bool ready = true;

    void message(const QString& text) override { messages << text; }
    void information(const QString&, const QString& text) override { messages << text; }
    void warning(const QString&, const QString& text) override { messages << text; }
    int confirmation(const QString&, const QString& text) override
    {
        messages << text;
        if (answers.empty()) return 6;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string checkFileIsWriteAble(const std::string& fileName, const QString&) override
    {
        return replacementName.empty() ? fileName : replacementName;
    }
    bool isFileReadyToRewrite(const std::string&) override { return ready; }
    void openDocument(const QString& fileName) override { opened << fileName; }
    void fileRewriteError(const std::string& fileName) override
    {
        messages << QStringLiteral("rewrite error: ") + QString::fromStdString(fileName);
    }
};

/// Converts a file with LibreOffice headless into `format` ("pdf", "csv", ...) in `outDir`, with a
/// profile of its own; returns the converted file's name, or empty after failing the test with
/// what LibreOffice did (tvl::testing::convertWithLibreOffice).
QString ConvertWithLibreOffice(const QString& file, const QString& format, const QString& outDir,
                               const QString& filter = {});
/// The text of a PDF (pdftotext -layout).
QString PdfText(const QString& pdf);
/// Number of pages of a PDF (pdftoppm renders one image per page).
int PdfPageCount(const QString& pdf, const QString& workDir);
/// Writes a PNG of w x h pixels filled with the colour.
QString MakePng(const QString& dir, const QString& name, int w, int h, Qt::GlobalColor color);
/// Writes "REZ.RTF" into the folder: a fixed-pitch report of `lines` numbered lines.
QString writeReport(const QString& dir, int lines);

}  // namespace tvl::reports::test
