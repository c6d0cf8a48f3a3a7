// mainwin/tests/everyday_document_workflow_test.cpp: the results document an engineer hands over,
// through the real main window and the real core: shown even without an office program, its wide
// report lines whole on an A4 page, printed and previewed without a printer, and the calculation
// time with its unit.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_mainform.h"
#include "reports/tnvx_preview.h"
#include "reports/tnvx_results_view.h"
#include "servicebase/tvl_codepage.h"
#include "services/tvl_environment_registry.h"
#include "testsupport/tvl_office.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// The workbench with user settings of its own (the office kind among them).
struct Bench : Workbench {
    explicit Bench(const char* office = nullptr)
        : Workbench(std::string(TVL_BIN_DIR) + "/dimsolv-Q", "everydoc", {},
                    office ? UserSettingsIn(TestUserSettings::inFolder) : UserSettingsIn())
    {
        if (office) user->env.SetTIRELORegistryValueUTF8(registerOFFICESETTINGS, QString::fromLatin1(office));
    }
    /// Opens the sample and runs the dimensional calculation as the user does.
    void calculate()
    {
        openSample();
        ASSERT_TRUE(trigger("MakeCalc_0")) << form->messageArea()->toPlainText().toStdString();
        ASSERT_FALSE(results().trimmed().isEmpty());
    }
    /// Presses a tool button of the results viewer.
    static void press(reports::Tfrm_Results_view* viewer, const char* name)
    {
        QAction* a = viewer->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
};

/// A run of blanks counts as one: the PDF's text keeps the columns only approximately.
QString squeezed(const QString& s) { return s.simplified(); }

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(240000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The DOCX rendered by LibreOffice (a profile and a home of its own) as PDF, and that PDF's text.
QString renderedText(const QString& docx, const std::string& out)
{
    const OfficeConversion c = convertWithLibreOffice(docx, QStringLiteral("pdf"), QString::fromStdString(out));
    EXPECT_TRUE(c.ok()) << c;
    if (!c.ok()) return {};
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), c.file, QStringLiteral("-")});
}

/// Lines checked against a rendered text: each line of the report's fixed columns, up to the widest
/// line of a dimension scheme (drawn with frame characters), must stand whole as one line of the
/// rendered text. Running text wider than any scheme (the list of the run's parameters) may wrap.
struct ReportLinesOnPage {
    int checked = 0;
    int wide = 0;  ///< checked lines wider than 100 characters
};

ReportLinesOnPage expectReportLinesWhole(const QString& report, const QString& rendered, const char* fault)
{
    QStringList pageLines;
    for (const QString& l : rendered.split(QLatin1Char('\n'))) pageLines << squeezed(l);
    const QStringList lines = report.split(QLatin1Char('\n'));
    const QRegularExpression frame(QStringLiteral("[│├┤└┘┌┐─]"));
    qsizetype schemeWidth = 0;
    for (const QString& line : lines)
        if (line.contains(frame)) schemeWidth = std::max(schemeWidth, line.trimmed().size());
    EXPECT_GT(schemeWidth, 100) << "the report has wide dimension schemes to check";
    ReportLinesOnPage r;
    for (const QString& line : lines) {
        const QString s = squeezed(line);
        if (s.isEmpty() || line.trimmed().size() > schemeWidth) continue;
        ++r.checked;
        if (line.trimmed().size() > 100) ++r.wide;
        EXPECT_TRUE(pageLines.contains(s)) << fault << line.toStdString();
    }
    return r;
}

/// Prints from the results viewer without a printer: the PDF file dialog is answered with the whole
/// path typed into its name field, as a user may (the answer does not depend on the dialog having
/// read the folder yet).
void printToPdf(reports::Tfrm_Results_view* viewer, const QString& pdf)
{
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(pdf);
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    });
    Bench::press(viewer, "tbtnPrint");
}

int pdfPages(const QString& pdf, const std::string& out)
{
    const QString prefix = QString::fromStdString(out) + QStringLiteral("/page");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"), pdf, prefix});
    return int(QDir(QString::fromStdString(out)).entryList({QStringLiteral("page*.png")}, QDir::Files).size());
}

TEST(EverydayDocument, WithoutAProgramForDocxTheOwnViewerShowsTheDocumentAndSaysSo)
{
    Bench w("SYSTEMOFFICE");
    w.calculate();
    TCalcDocuments& docs = w.docs();
    docs.docxProgram = [] { return QString(); };
    QStringList opened;
    docs.ui().opener = [&](const QString& f) { opened << f; };
    ASSERT_TRUE(w.trigger("OpenRezAsRTF"));
    EXPECT_TRUE(opened.isEmpty()) << "nothing is handed to a program that is not there";
    ASSERT_NE(docs.resultsViewer(), nullptr);
    EXPECT_TRUE(docs.resultsViewer()->isVisible());
    EXPECT_TRUE(w.form->messageArea()->toPlainText().contains(QStringLiteral("DOCX не найдена")))
        << w.form->messageArea()->toPlainText().toStdString();
}

TEST(EverydayDocument, WithAProgramForDocxTheDocumentIsHandedToIt)
{
    Bench w("SYSTEMOFFICE");
    w.calculate();
    TCalcDocuments& docs = w.docs();
    docs.docxProgram = [] { return QStringLiteral("LibreOffice Writer"); };
    QStringList opened;
    docs.ui().opener = [&](const QString& f) { opened << f; };
    ASSERT_TRUE(w.trigger("OpenRezAsRTF"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral(".docx")));
    EXPECT_FALSE(w.form->messageArea()->toPlainText().contains(QStringLiteral("DOCX не найдена")));
}

TEST(EverydayDocument, OnThePortraitA4PageNoReportLineWraps)
{
    Bench w;
    w.calculate();
    w.docs().ui().opener = [](const QString&) {};
    const QString docx = w.docs().OpenRezAsRTFExecute();
    ASSERT_FALSE(docx.isEmpty());
    ScratchDir out("everydoc_pdf");
    const QString text = renderedText(docx, out.dir());
    ASSERT_FALSE(text.isEmpty()) << "LibreOffice rendered nothing";
    const ReportLinesOnPage r = expectReportLinesWhole(w.results(), text, "wrapped or lost: ");
    EXPECT_GT(r.wide, 0) << "the report has wide lines to check";
}

TEST(EverydayDocument, WithoutAPrinterPrintingWritesAPdfAndThePreviewShowsThePages)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
    Bench w;
    w.calculate();
    w.docs().ui().opener = [](const QString&) {};
    ASSERT_FALSE(w.docs().OpenRezAsRTFExecute().isEmpty());
    reports::Tfrm_Results_view* viewer = w.docs().resultsViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->printsToPdf());

    int previewPages = -1;
    answerNextDialog<reports::Tfrm_Preview>([&](reports::Tfrm_Preview* d) {
        auto* pp = d->findChild<QPrintPreviewWidget*>(QStringLiteral("rvpp"));
        previewPages = pp ? pp->pageCount() : -1;
        d->reject();
    });
    Bench::press(viewer, "tbtnPrintPreview");
    EXPECT_GT(previewPages, 0) << "the preview shows the pages";

    ScratchDir out("everydoc_print");
    const QString pdf = QString::fromStdString(out.dir()) + QStringLiteral("/report.pdf");
    printToPdf(viewer, pdf);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "printing wrote no PDF";
    EXPECT_GT(pdfPages(pdf, out.dir()), 0) << "pdftoppm reads the printed file";
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QString first;
    for (const QString& l : w.results().split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty()) {
            first = squeezed(l);
            break;
        }
    EXPECT_TRUE(squeezed(text).contains(first)) << first.toStdString();
}

// The printed PDF holds every report line whole (pdftotext) and leaves the right margin of every
// page clean (pdftoppm): the page is the A4 page of the layout, its text inside the margins.
TEST(EverydayDocument, PrintedPdfHoldsEveryReportLineWithinThePage)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
    Bench w;
    w.calculate();
    w.docs().ui().opener = [](const QString&) {};
    ASSERT_FALSE(w.docs().OpenRezAsRTFExecute().isEmpty());
    reports::Tfrm_Results_view* viewer = w.docs().resultsViewer();
    ASSERT_NE(viewer, nullptr);
    ScratchDir out("everydoc_pdf_fit");
    const QString pdf = QString::fromStdString(out.dir()) + QStringLiteral("/report.pdf");
    printToPdf(viewer, pdf);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "printing wrote no PDF";

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_GT(expectReportLinesWhole(w.results(), text, "cut, wrapped or lost: ").checked, 20);

    // The pages at 50 dots per inch: nothing printed in the right margin (the outer 5 mm).
    const QString prefix = QString::fromStdString(out.dir()) + QStringLiteral("/m");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf, prefix});
    const QStringList pages =
        QDir(QString::fromStdString(out.dir())).entryList({QStringLiteral("m*.png")}, QDir::Files);
    ASSERT_FALSE(pages.isEmpty());
    for (const QString& f : pages) {
        const QImage img(QString::fromStdString(out.dir()) + QLatin1Char('/') + f);
        ASSERT_FALSE(img.isNull()) << f.toStdString();
        const int margin = int(5.0 / 25.4 * 50);
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = img.width() - margin; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 200) ++ink;
        EXPECT_EQ(ink, 0) << f.toStdString() << ": ink in the right margin";
    }
}

/// The columns of a dimension scheme's line: where each frame character stands, counted from the
/// line's first one.
QList<qsizetype> frameColumns(const QString& line)
{
    static const QString frame = QStringLiteral("│├┤└┘┌┐┬┴┼");
    QList<qsizetype> cols;
    qsizetype first = -1;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (frame.contains(line.at(i))) {
            if (first < 0) first = i;
            cols << i - first;
        }
    return cols;
}

/// The report saved through the viewer's Save As in the format of the filter, rendered by
/// LibreOffice: each dimension scheme line keeps its frame characters in the report's columns.
void schemeColumnsStayInLine(const char* filterStart, const char* suffix)
{
    Bench w;
    w.calculate();
    w.docs().ui().opener = [](const QString&) {};
    ASSERT_FALSE(w.docs().OpenRezAsRTFExecute().isEmpty());
    reports::Tfrm_Results_view* viewer = w.docs().resultsViewer();
    ASSERT_NE(viewer, nullptr);
    ScratchDir out(std::string("everydoc_cols_") + suffix);
    const QString file = QString::fromStdString(out.dir()) + QStringLiteral("/report.") + QString::fromLatin1(suffix);
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        for (const QString& f : d->nameFilters())
            if (f.startsWith(QString::fromLatin1(filterStart))) d->selectNameFilter(f);
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(file);
        static_cast<QDialog*>(d)->done(QDialog::Accepted);
    });
    Bench::press(viewer, "tbtnSaveAs");
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    const QString text = renderedText(file, out.dir());
    ASSERT_FALSE(text.isEmpty()) << "LibreOffice rendered nothing";
    // Report lines and rendered lines in their order: each scheme line is the next rendered line
    // with the same text (blank runs aside); its frame characters stand in the same columns, give
    // or take the one column pdftotext may shift a character by.
    const QStringList rendered = text.split(QLatin1Char('\n'));
    qsizetype next = 0;
    int schemes = 0;
    for (const QString& line : w.results().split(QLatin1Char('\n'))) {
        const QList<qsizetype> cols = frameColumns(line);
        if (cols.size() < 2 || line.trimmed().size() > 130) continue;
        auto sameColumns = [&cols](const QString& r) {
            const QList<qsizetype> got = frameColumns(r);
            bool same = got.size() == cols.size();
            for (qsizetype i = 0; same && i < cols.size(); ++i) same = std::abs(got[i] - cols[i]) <= 1;
            return same;
        };
        // Lines of the same text (the blank lines of a scheme) differ only in their columns: the
        // first of them near by that lines up is this one.
        qsizetype first = -1, match = -1;
        for (qsizetype k = next; k < rendered.size() && k < next + 40 && match < 0; ++k)
            if (squeezed(rendered[k]) == squeezed(line)) {
                if (first < 0) first = k;
                if (sameColumns(rendered[k])) match = k;
            }
        if (first < 0) continue;  // a line the page wrapped is another test's
        ++schemes;
        EXPECT_GE(match, 0) << suffix << ": " << line.toStdString() << "\nrendered: " << rendered[first].toStdString();
        next = (match >= 0 ? match : first) + 1;
    }
    EXPECT_GT(schemes, 5) << suffix << ": scheme lines found in the rendering";
}

TEST(EverydayDocument, SchemeColumnsOfTheRtfLineUpInLibreOffice) { schemeColumnsStayInLine("RTF", "rtf"); }
TEST(EverydayDocument, SchemeColumnsOfTheDocxLineUpInLibreOffice) { schemeColumnsStayInLine("Microsoft Word", "docx"); }

// The protocol's closing line: "Время расчета:", the seconds in a field of ten, "windows".
TEST(EverydayDocument, TheCalculationTimeShowsItsSeconds)
{
    Bench w;
    w.calculate();
    const std::string protocol = readFileBytes(w.work() + "TIRVELO.REZ.err");
    const QString text = QString::fromStdString(CP866ToUTF8(protocol));
    const QRegularExpression time(QStringLiteral("Время расчета:\\s+([0-9.*]+)\\s+(\\S+)"));
    const QRegularExpressionMatch m = time.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    bool seconds = false;
    m.captured(1).toDouble(&seconds);
    EXPECT_TRUE(seconds || m.captured(1) == QStringLiteral("*****")) << m.captured(1).toStdString();
    EXPECT_EQ(m.captured(2), QStringLiteral("windows"));
}

}  // namespace
