// reports/tests/windows_test.cpp: the thin windows over the reports logic (offscreen).
#include "reports/tnvx_preview.h"
#include "reports/tnvx_results_view.h"
#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tnvx_rezultspagesetting_form.h"
#include "reports/tvl_errout_cfg.h"
#include "reports_test_support.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tvl::reports;
using namespace tvl::reports::test;

// Drives the report windows directly, calling their handlers or sending clicks and keys, and then
// reads back labels, colours, files and the objects behind them. The results viewer turns a report
// and its pictures into a document, which is printed to PDF and passed on to the preview. The
// page-setting window writes each choice straight into the layout object it was given, so the
// tests check the window and that object side by side. The comparison window draws from a shared
// model and has to be refreshed after the model changes. Messages meant for the user are collected
// by the recording ui object.
TEST(ResultsViewer, PrintsToPdfAndPreviewsPages)
{
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsPageSetting layout;
    Tfrm_Results_view view(layout, ui);
    const QString docx = view.InitMode_Names_and_Prepare_RVplato(
        false, writeReport(dir.path(), 150), {MakePng(dir.path(), QStringLiteral("A.PNG"), 200, 100, Qt::red)},
        QStringLiteral("A4P11"));
    ASSERT_FALSE(docx.isEmpty());
    EXPECT_EQ(view.windowTitle(), dir.path() + QStringLiteral("/REZ.docx"));

    EXPECT_EQ(view.PrintConfirmed(), 0);  // no printer: nothing printed
    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no printer device and leaves a file whose pages and text can be checked
    // against the count PrintConfirmed returns.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.path() + QStringLiteral("/out.pdf");
    printer.setOutputFileName(pdf);
    view.setPrinter(&printer);
    EXPECT_GE(view.PrintConfirmed(), 2);
    EXPECT_GE(PdfPageCount(pdf, dir.path()), 2);
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Line 149")));

    QPrinter previewPrinter;
    previewPrinter.setOutputFormat(QPrinter::PdfFormat);
    // The preview works on the viewer's own document, so view has to outlive it.
    Tfrm_Preview preview(&previewPrinter, &view.document(), ui);
    preview.Button1Click();
    const int pages = preview.rvpp()->pageCount();
    EXPECT_GE(pages, 2);
    EXPECT_EQ(preview.label()->text(), QStringLiteral("1 of %1").arg(pages));
    preview.Button4Click();
    // QString::arg replaces every %1 at once, so with 3 pages this expects "3 of 3", the last
    // page.
    EXPECT_EQ(preview.label()->text(), QStringLiteral("%1 of %1").arg(pages));
    // Spaces and the percent sign are accepted around the number: " 75% " gives the factor 0.75.
    preview.cmb()->setEditText(QStringLiteral(" 75% "));
    preview.UpdateZoom();
    EXPECT_NEAR(preview.rvpp()->zoomFactor(), 0.75, 1e-9);
    // 9 is below the lower limit of 10, so the zoom stays at 0.75 and the user is told the range.
    preview.cmb()->setEditText(QStringLiteral("9"));
    preview.UpdateZoom();
    EXPECT_NEAR(preview.rvpp()->zoomFactor(), 0.75, 1e-9);
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Please enter number from 10 to 500"));
}

TEST(ResultsViewer, FailedAssemblySaysSo)
{
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsPageSetting layout;
    Tfrm_Results_view view(layout, ui);
    EXPECT_TRUE(view.InitMode_Names_and_Prepare_RVplato(true, dir.path() + QStringLiteral("/none.rtf"), {},
                                                        QStringLiteral("A4P11"))
                    .isEmpty());
    ASSERT_FALSE(ui.messages.isEmpty());
    // The message names the document that was to be made, not the missing source: none.rtf becomes
    // none.docx.
    EXPECT_EQ(ui.messages.last(), QStringLiteral("MAKE DOCx ERROR!: ") + dir.path() + QStringLiteral("/none.docx"));
}

TEST(PageSettingWindow, PanelClickSetsLayout)
{
    TRezultsPageSetting layout;
    Tfrm_RezultsPageSetting form(layout);
    EXPECT_EQ(form.label()->text(), QStringLiteral("A4-портрет, 1 эскиз на лист"));
    form.rgA4_A3()->button(1)->click();
    // The tag's last two digits are the sketch grid and match the end of the layout string: 20032
    // gives A32, and 3 by 2 makes the 6 sketches of the label. The paper size comes from the
    // button clicked before.
    form.GetPanelViaTag(20032)->click();
    EXPECT_EQ(layout.GetPageAndPicturesLayOutStr(), QStringLiteral("A3A32"));
    EXPECT_EQ(form.label()->text(), QStringLiteral("A3-альбом, 6 эскизов на лист"));
}

TEST(PageSettingWindow, TheOrientationsPanelIsGreyAndTheLayoutsSketchSkyBlue)
{
    TRezultsPageSetting layout;
    // Set before the form is built, since the form takes its first marks from the layout.
    layout.SetPageAndPicturesLayout(QStringLiteral("A4P22"));
    Tfrm_RezultsPageSetting form(layout);
    form.show();
    auto* portrait = form.findChild<QWidget*>(QStringLiteral("pA4_Portrait"));
    auto* landscape = form.findChild<QWidget*>(QStringLiteral("pA4_LandScape"));
    ASSERT_NE(portrait, nullptr);
    ASSERT_NE(landscape, nullptr);
    // A widget that does not fill its own background counts as unmarked and gives an invalid
    // colour, which the checks below read through isValid.
    const auto colour = [](QWidget* w) {
        return w->autoFillBackground() ? w->palette().color(QPalette::Window) : QColor();
    };
    EXPECT_EQ(colour(portrait), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(colour(landscape).isValid());
    EXPECT_EQ(colour(form.GetPanelViaTag(10022)), QColor(0xA6, 0xCA, 0xF0));
    // One click has to move both marks, the orientation's and the sketch panel's, and clear the
    // old ones. The paper size stays A4.
    QTest::mouseClick(form.GetPanelViaTag(20021), Qt::LeftButton);
    EXPECT_FALSE(colour(portrait).isValid());
    EXPECT_EQ(colour(landscape), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(colour(form.GetPanelViaTag(20021)), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_FALSE(colour(form.GetPanelViaTag(10022)).isValid());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblPaperRezults"))->text(),
              QStringLiteral("A4-альбом, 2 эскиза на лист"));
    // Esc closes the form; the layout stays as clicked.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(layout.GetPageAndPicturesLayOutStr(), QStringLiteral("A4A21"));
}

TEST(WarningDialog, LevelsAndEscape)
{
    Tfrm_Errout_Cfg dlg;
    // The string lists the indexes of the checked items, separated by commas: items 0 and 3 are
    // on, item 1 is off.
    dlg.setCheckedLevels(QStringLiteral("0,3"));
    EXPECT_TRUE(dlg.item(0)->isChecked());
    EXPECT_FALSE(dlg.item(1)->isChecked());
    EXPECT_EQ(dlg.checkedLevels(), QStringLiteral("0,3"));
    // Shown first, so that the hidden state after Esc is a real change.
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.checkedLevels(), QStringLiteral("0,3"));
}

TEST(ComparisonWindow, ShowsCountsAndTakesCurrentResultsOnFirstShowing)
{
    RecordingUi ui;
    TRezultsDiffModel model;
    model.RefreshAndCompareRezults(TRezultText{{QStringLiteral("a"), QStringLiteral("b")}, {}, 0});
    Tfrm_RezultsDiff form(
        model, ui, [] { return QString(); }, [] { return QString(); });
    form.show();
    EXPECT_EQ(form.grid()->rowCount(), 2);
    EXPECT_EQ(form.statusText(0), QStringLiteral("  Равных: 2 "));
    // The earlier lines a and b now serve as the base: a is equal, and c against b makes row 1 the
    // one changed row.
    model.RefreshAndCompareRezults(TRezultText{{QStringLiteral("a"), QStringLiteral("c")}, {}, 0});
    form.refresh();
    EXPECT_EQ(form.statusText(1), QStringLiteral("  Измененных: 1 "));
    EXPECT_EQ(form.grid()->item(1, 1)->background().color(), QColor(192, 220, 192));
    // Starts from the equal row 0, so the step to the next change has to land on row 1.
    form.grid()->setCurrentCell(0, 1);
    form.NextChanges1Click();
    EXPECT_EQ(form.grid()->currentRow(), 1);
}
