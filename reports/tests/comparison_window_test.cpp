// reports/tests/comparison_window_test.cpp: the comparison window through its tool bar, shortcut,
// file dialogs and painted grid (offscreen).
#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tvl_docio.h"
#include "reports_test_support.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tvl::reports;
using namespace tvl::reports::test;
using tvl::testing::answerNextDialog;

namespace {

// The RTF field is generated from the same lines that fill the line list, so a comparison by lines
// and a reading of the RTF see the same text. Each newline starts a new paragraph: three lines are
// joined by two separators and give three paragraphs, with no empty one at the end.
TRezultText rezult(const QStringList& lines)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(lines.join(QLatin1Char('\n')));
    return TRezultText{lines, WriteDocumentToRtf(doc), 0};
}

/// Puts a name into a file dialog's name field and confirms it with Enter (set at once, so no
/// completion list opens over the field).
void typeAndConfirm(QFileDialog* d, const QString& name)
{
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The order of the members matters. The form is built from the model and the recording UI, and its
// two lambdas read the directory, so those three are declared first; they are then constructed
// before the form and destroyed after it.
struct Window {
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsDiffModel model;
    Tfrm_RezultsDiff form;
    Window()
        : form(
              model, ui, [this] { return dir.filePath(QStringLiteral("shaft")); }, [this] { return dir.path(); })
    {
        model.RefreshAndCompareRezults(
            rezult({QStringLiteral("A1 62.000"), QStringLiteral("A2 40.000"), QStringLiteral("A3 18.500")}));
        form.show();
        // Grabbing the grid, column geometry and keyboard shortcuts need a window that is really
        // on screen. The wait gives up with false after a timeout, which is recorded as a failure
        // without ending the test.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The lookup goes by Qt object name and gives null when no action carries it, hence the
    // ASSERT_NE before an action's text is read.
    QAction* action(const char* name) { return form.findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST(ComparisonWindow, SavesTheCurrentResultsAsRtfUnderTheProjectsName)
{
    Window w;
    QAction* save = w.action("RTFfileSaveAs");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Сохранить &как ..."));
    QString offered, folder;
    // The answer has to be in place before the action is triggered, since both captured strings
    // are read right after trigger() returns.
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        offered = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        folder = d->directory().absolutePath();
        // The offered name is confirmed unchanged, so the file must land in the folder the dialog
        // opened with.
        typeAndConfirm(d, offered);
    });
    save->trigger();
    EXPECT_EQ(offered, QStringLiteral("shaft.RTF"));
    EXPECT_EQ(folder, QDir(w.dir.path()).absolutePath());
    const QString rtf = w.dir.filePath(QStringLiteral("shaft.RTF"));
    ASSERT_TRUE(QFile::exists(rtf));
    // A second program reads the file here, so the check does not rest on the project's own RTF
    // reader.
    const QString pdf = ConvertWithLibreOffice(rtf, QStringLiteral("pdf"), w.dir.path());
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("A2 40.000"))) << text.toStdString();
}

TEST(ComparisonWindow, ResultsHeldAsLinesOnlyAreSavedAsRichText)
{
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsDiffModel model;
    // The RTF part is left empty, so the form has to make rich text out of the lines while saving.
    model.RefreshAndCompareRezults(TRezultText{{QStringLiteral("A1 62.000"), QStringLiteral("A2 40.000")}, {}, 0});
    Tfrm_RezultsDiff form(
        model, ui, [] { return QString(); }, [] { return QString(); });
    const QString rtf = dir.filePath(QStringLiteral("lines.RTF"));
    ASSERT_TRUE(form.RTFfileSaveAsAccept(rtf));
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The signature check rules out the bare lines having been written under an RTF name; reading
    // the bytes back then proves that the text survived. The trim drops blank space at either end.
    EXPECT_TRUE(bytes.startsWith("{\\rtf")) << bytes.left(20).toStdString();
    QTextDocument back;
    ASSERT_TRUE(ReadRtfIntoDocument(bytes, back));
    EXPECT_EQ(back.toPlainText().trimmed(), QStringLiteral("A1 62.000\nA2 40.000"));
}

TEST(ComparisonWindow, CtrlOComparesWithAnRtfFileAndSaysWhereTheRightSideCameFrom)
{
    Window w;
    // The right side is filled from the current results first, so opening the file has to replace
    // both its text and its label.
    w.form.sbLoadCurrentRezultsClick();
    QAction* open = w.action("RTFfileOpen");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("О&ткрыть ..."));
    const QString other = w.dir.filePath(QStringLiteral("other.RTF"));
    {
        // The inner block closes the file, and so flushes it, before the window reads it through
        // the dialog.
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rezult({QStringLiteral("A1 62.000"), QStringLiteral("A2 41.000"), QStringLiteral("A3 18.500")}).rtf);
    }
    answerNextDialog<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        typeAndConfirm(d, other);
    });
    // A window shortcut fires only in the active window, so the form is activated before Ctrl+O is
    // sent.
    w.form.activateWindow();
    QTest::keyClick(&w.form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.form.findChild<QLabel*>(QStringLiteral("lblFile2"))->text(), QStringLiteral("Результаты из RTF-файла"));
    EXPECT_EQ(w.form.statusText(1), QStringLiteral("  Измененных: 1 "));
    // Only the second line differs, 40.000 against 41.000, which gives one modified row. Rows
    // count from zero, so it is row 1, and column 3 holds the right-hand text.
    EXPECT_EQ(w.form.grid()->item(1, 3)->text(), QStringLiteral("A2 41.000"));
    // Taking the current results as saved brings the label back.
    w.form.sbLoadCurrentRezultsClick();
    EXPECT_EQ(w.form.findChild<QLabel*>(QStringLiteral("lblFile2"))->text(),
              QStringLiteral("  Ранее сохраненные результаты"));
}

TEST(ComparisonWindow, TheGridPaintsKindsAndColumnSeparators)
{
    Window w;
    // The model is compared directly, past the form, so refresh() must follow before the grid
    // shows the new right side. Only A2 differs, which makes row 1 the modified one.
    w.model.ExecCompareRezults(w.model._RMRezults, rezult({QStringLiteral("A1 62.000"), QStringLiteral("A2 41.000"),
                                                           QStringLiteral("A3 18.500")}));
    w.form.refresh();
    // The current cell is moved to row 0 so that its highlight cannot cover the colours sampled in
    // row 1.
    w.form.grid()->setCurrentCell(0, 1);
    const QImage img = w.form.grid()->viewport()->grab().toImage();
    QTableWidget* g = w.form.grid();
    const int y = g->rowViewportPosition(1) + 9;  // the modified row
    const auto x = [&](int col) { return g->columnViewportPosition(col); };
    // The last pixel that belongs to a column: one starting at 20 and 100 wide covers 20 to 119,
    // so its separator is looked for at 119.
    const auto right = [&](int col) { return x(col) + g->columnWidth(col) - 1; };
    EXPECT_EQ(img.pixelColor(x(1) + g->columnWidth(1) / 2, y + 6), QColor(192, 220, 192)) << "modified text cell";
    EXPECT_EQ(img.pixelColor(x(0) + 2, y + 6), w.model.cellBackground(0, 1)) << "number cells in the button face";
    EXPECT_EQ(img.pixelColor(right(1), y), QColor(51, 51, 51)) << "dark line right of the left text";
    EXPECT_EQ(img.pixelColor(right(0), y), QColor(Qt::white)) << "white line right of the numbers";
    EXPECT_EQ(img.pixelColor(x(3), y), QColor(192, 192, 192)) << "silver line left of the right text";
}

TEST(ComparisonWindow, ResizingKeepsTheSavedSidesLabelAtTheMiddleAndSharesTheTextColumns)
{
    Window w;
    // Two widths in a row show that the positions are worked out again on each resize, not just
    // once.
    for (const int width : {1000, 1400}) {
        w.form.resize(width, 600);
        QApplication::processEvents();
        auto* label = w.form.findChild<QLabel*>(QStringLiteral("lblFile2"));
        auto* bar = label->parentWidget()->findChild<QToolBar*>();
        QWidget* load = bar->widgetForAction(w.action("sbLoadCurrentRezults"));
        // Both divisions drop the remainder. With a button 30 px wide and a parent of 1000 px the
        // label belongs at 10 + 500 = 510.
        EXPECT_EQ(label->x(), load->width() / 3 + label->parentWidget()->width() / 2) << width;
        QTableWidget* g = w.form.grid();
        // 80 px come off the viewport before the two text columns share the rest: a viewport of
        // 980 px gives 450 px to each.
        const int text = (g->viewport()->width() - 80) / 2;
        EXPECT_EQ(g->columnWidth(1), text) << width;
        EXPECT_EQ(g->columnWidth(3), text) << width;
        EXPECT_EQ(g->columnWidth(0), 20);
    }
}

TEST(ComparisonWindow, CtrlWheelSizesTheGridFontWithinFiveAndSixteenPoints)
{
    Window w;
    QWidget* vp = w.form.grid()->viewport();
    // The event goes straight to the viewport and is handled before sendEvent returns, so the font
    // can be read at once. A vertical angle of 120 is one notch of an ordinary wheel.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at = vp->rect().center();
        QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(vp, &e);
    };
    // The range from 5 to 16 spans 11 points, so twenty notches at a point each would overshoot
    // it; the font has to stop at the limit in both directions.
    for (int k = 0; k < 20; ++k) wheel(120, Qt::ControlModifier);
    EXPECT_EQ(w.form.grid()->font().pointSize(), 16);
    for (int k = 0; k < 20; ++k) wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(w.form.grid()->font().pointSize(), 5);
    // The font stands at its lower limit here, so the wheel is turned up: a turn down would leave
    // 5 even if the Ctrl key were ignored.
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(w.form.grid()->font().pointSize(), 5) << "without Ctrl the grid only scrolls";
}

}  // namespace
