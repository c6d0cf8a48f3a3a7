// reports/tests/results_viewer_test.cpp: the results viewer's commands through its tool bar and the
// dialogs they open (offscreen): save in another format, print to a PDF file, the print preview.
#include "reports/tnvx_preview.h"
#include "reports/tnvx_results_view.h"
#include "reports_test_support.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "testsupport/tvl_qt_files.h"

#include <gtest/gtest.h>

using namespace tvl::reports;
using namespace tvl::reports::test;
using tvl::testing::answerNextDialog;
using tvl::testing::waitFor;

namespace {

/// A viewer in view mode over a report of `lines` lines and one sketch.
struct Viewer {
    // Members are built in this order and destroyed in reverse. The layout and the port must exist
    // before the view that is constructed from them, and the folder is removed only after the view
    // is gone.
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsPageSetting layout;
    Tfrm_Results_view view{layout, ui};
    explicit Viewer(int lines)
    {
        const QString docx = view.InitMode_Names_and_Prepare_RVplato(
            true, writeReport(dir.path(), lines), {MakePng(dir.path(), QStringLiteral("A.PNG"), 200, 100, Qt::red)},
            QStringLiteral("A4P11"));
        // The ASSERT macros return from the function and cannot be used in a constructor, so a
        // failed preparation is recorded here and the test goes on.
        EXPECT_FALSE(docx.isEmpty());
        view.FormShow();
    }
    /// Presses the tool button of a command.
    void press(const char* name)
    {
        auto* a = view.findChild<QAction*>(QString::fromLatin1(name));
        // Leaves only press() when it fails; the calling test continues with its next statement.
        ASSERT_NE(a, nullptr) << name;
        auto* bar = view.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->toolTip(), a->toolTip());
        // A modal dialog opened by the command keeps this click from returning until the dialog is
        // closed. A test must therefore call answerNextDialog before press(), never after it.
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

struct SaveCase {
    const char* name;
    const char* filter;   ///< the filter the user chooses in the dialog
    const char* typed;    ///< the name typed, without an extension
    const char* written;  ///< the file that must appear
    const char* head;     ///< how that file begins
};

class ResultsViewerSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(ResultsViewerSave, TheChosenFormatIsWrittenUnderItsExtensionAndOpened)
{
    const SaveCase& c = GetParam();
    Viewer v(5);
    // The answer runs while press() below is still waiting, so capturing the locals by reference
    // is valid.
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("SaveDialog1"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Сохранение/экспорт"));
        // The dialog offers six formats; the cases below go through four of them.
        EXPECT_EQ(d->nameFilters().size(), 6);
        // The dialog opens in the folder of the results, not in the program's start folder.
        EXPECT_EQ(QDir(d->directory()).canonicalPath(), QDir(v.dir.path()).canonicalPath());
        d->selectNameFilter(QString::fromUtf8(c.filter));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromUtf8(c.typed));  // at once: no completion list over the field
        // Return in the name field accepts the dialog. The typed name has no extension, so "out"
        // with the RTF filter must become "out.rtf".
        QTest::keyClick(name, Qt::Key_Return);
    });
    v.press("tbtnSaveAs");
    const QString written = v.dir.filePath(QString::fromUtf8(c.written));
    ASSERT_TRUE(QFile::exists(written)) << c.written;
    // The first bytes show that the content, and not just the extension, follows the filter. A
    // docx is a ZIP archive and so begins with "PK".
    EXPECT_TRUE(tvl::testing::readFileData(written).startsWith(c.head))
        << tvl::testing::readFileData(written).left(40).toStdString();
    // The port only records the request, so no outside program starts. Comparing whole lists also
    // proves that the file was opened exactly once.
    EXPECT_EQ(v.ui.opened, QStringList{written});
    // The document stays in front of the user: the system's program may not show the saved file.
    EXPECT_TRUE(v.view.isVisible()) << "a successful save closed the viewer";
    if (QString::fromUtf8(c.written).endsWith(QStringLiteral(".rtf"))) {
        // An office suite reads the report back from the file.
        const QString pdf = ConvertWithLibreOffice(written, QStringLiteral("pdf"), v.dir.path());
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Line 4")));
    }
}

// The HTML filter names two extensions, and the first of them, .htm, is the one the file gets.
INSTANTIATE_TEST_SUITE_P(
    Formats, ResultsViewerSave,
    ::testing::Values(SaveCase{"docx", "Microsoft Word Documents (*.docx)", "out", "out.docx", "PK"},
                      SaveCase{"rtf", "RTF Files (*.rtf)", "out", "out.rtf", "{\\rtf"},
                      SaveCase{"text", "Text (*.txt)", "out", "out.txt", "Line 0"},
                      SaveCase{"html_css", "HTML - with CSS (*.htm *.html)", "out", "out.htm", "<!DOCTYPE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResultsViewerPrint, ThePrintButtonPrintsEveryPageAfterTheDialog)
{
    Viewer v(150);
    QPrinter printer(QPrinter::HighResolution);
    // With PDF output and a file name the printer needs no device, and the printed pages can be
    // read back.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = v.dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    v.view.setPrinter(&printer);
    // Declined: nothing is printed.
    answerNextDialog<QPrintDialog>([](QPrintDialog* d) { d->reject(); });
    v.press("tbtnPrint");
    // Also guarantees that the file found later comes from the accepted dialog and not from this
    // declined one.
    EXPECT_FALSE(QFile::exists(pdf));
    QString title;
    answerNextDialog<QPrintDialog>([&](QPrintDialog* d) {
        title = d->windowTitle();
        d->accept();
    });
    v.press("tbtnPrint");
    EXPECT_EQ(title, QStringLiteral("Печать документа"));
    ASSERT_TRUE(QFile::exists(pdf));
    // 150 lines do not fit on one page. The page count and the last line's number together show
    // that printing went on to the end of the report.
    EXPECT_GE(PdfPageCount(pdf, v.dir.path()), 2);
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Line 149")));
}

TEST(ResultsViewerPrint, WithoutAPrinterPrintAndPreviewDoNothing)
{
    Viewer v(3);
    // No dialog answer is prepared in this test, because neither command may open one without a
    // printer.
    v.view.setPrinter(nullptr);
    v.press("tbtnPrint");
    v.press("tbtnPrintPreview");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ResultsViewerPrint, PrinterSetupShowsTheDialogOrSaysThereIsNoPrinter)
{
    Viewer v(3);
    v.view.setPrinter(nullptr);
    v.press("tbtnPrinterConfig");
    // Stops here when nothing was reported, since last() must not be called on an empty list.
    ASSERT_FALSE(v.ui.messages.isEmpty());
    EXPECT_EQ(v.ui.messages.last(), QStringLiteral("PRINT ERROR!"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    v.view.setPrinter(&printer);
    QString title;
    // Only the title matters, so the dialog is rejected and no page setting is changed.
    answerNextDialog<QPageSetupDialog>([&](QPageSetupDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    v.press("tbtnPrinterConfig");
    EXPECT_EQ(title, QStringLiteral("Настройка принтера"));
}

TEST(PrintPreview, OpensOnTheFirstPageAndStepsAndZoomsThroughItsControls)
{
    // The report must be long enough for at least two pages, or the stepping below would have
    // nowhere to go.
    Viewer v(150);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    v.view.setPrinter(&printer);
    QStringList positions;
    double zoomAfterEnter = 0;
    QString comboAfterMode, messageAfterBadZoom;
    // The values are only collected while the dialog is open and are checked after it has closed.
    // A failed assertion inside would leave the lambda before reject() and keep the dialog open.
    answerNextDialog<Tfrm_Preview>([&](Tfrm_Preview* p) {
        auto* label = p->findChild<QLabel*>(QStringLiteral("Label1"));
        // Button1 goes to the first page, Button2 back one, Button3 forward one and Button4 to the
        // last.
        auto button = [&](int k) { return p->findChild<QPushButton*>(QStringLiteral("Button%1").arg(k)); };
        positions << label->text();
        QTest::mouseClick(button(3), Qt::LeftButton);
        positions << label->text();
        QTest::mouseClick(button(4), Qt::LeftButton);
        positions << label->text();
        QTest::mouseClick(button(3), Qt::LeftButton);  // already on the last page
        positions << label->text();
        QTest::mouseClick(button(2), Qt::LeftButton);
        positions << label->text();
        QTest::mouseClick(button(1), Qt::LeftButton);
        positions << label->text();
        // A percentage typed and confirmed with Enter.
        QComboBox* cmb = p->cmb();
        // Selecting everything first makes the typed text replace the current percentage instead
        // of being added to it.
        cmb->lineEdit()->selectAll();
        QTest::keyClicks(cmb->lineEdit(), QStringLiteral("50%"));
        QTest::keyClick(cmb->lineEdit(), Qt::Key_Return);
        zoomAfterEnter = p->rvpp()->zoomFactor();
        // "Page width" fits the page and the combo states the resulting percentage.
        cmb->setCurrentIndex(cmb->findText(QStringLiteral("Page width")));
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it to run the handler.
        emit cmb->activated(cmb->currentIndex());
        comboAfterMode = cmb->currentText();
        cmb->lineEdit()->selectAll();
        // One above the upper limit of 500, so it must be refused with a message.
        QTest::keyClicks(cmb->lineEdit(), QStringLiteral("501"));
        QTest::keyClick(cmb->lineEdit(), Qt::Key_Return);
        messageAfterBadZoom = v.ui.messages.isEmpty() ? QString() : v.ui.messages.last();
        p->reject();
    });
    v.press("tbtnPrintPreview");
    // Also proves that the preview opened: the list stays empty when the callback never runs.
    ASSERT_EQ(positions.size(), 6);
    // The page total is taken from the first label, because it depends on fonts and page size: "1
    // of 4" gives "4".
    const QString pages = positions[0].section(QStringLiteral(" of "), 1);
    ASSERT_GE(pages.toInt(), 2);
    // With 4 pages the expected steps are 1, 2, 4, 4, 3, 1. The repeated 4 is the forward button
    // pressed on the last page.
    EXPECT_EQ(positions, (QStringList{QStringLiteral("1 of ") + pages, QStringLiteral("2 of ") + pages,
                                      pages + QStringLiteral(" of ") + pages, pages + QStringLiteral(" of ") + pages,
                                      QString::number(pages.toInt() - 1) + QStringLiteral(" of ") + pages,
                                      QStringLiteral("1 of ") + pages}));
    EXPECT_NEAR(zoomAfterEnter, 0.5, 1e-9);
    EXPECT_TRUE(comboAfterMode.endsWith(QLatin1Char('%'))) << comboAfterMode.toStdString();
    // Shows that the mode replaced the zoom typed earlier.
    EXPECT_NE(comboAfterMode, QStringLiteral("50%"));
    EXPECT_EQ(messageAfterBadZoom, QStringLiteral("Please enter number from 10 to 500"));
}

}  // namespace
