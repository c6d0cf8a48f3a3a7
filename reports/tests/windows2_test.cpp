// reports/tests/windows2_test.cpp: the repository and notes windows (offscreen).
#include "reports/notes_img_rtf_form.h"
#include "reports/tnvx_tablevariants_form.h"
#include "reports_test_support.h"

#include "reports/tvl_docio.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QWheelEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cmath>

using namespace tvl::reports;
using namespace tvl::reports::test;

namespace {

/// Whether a font is the system's fixed-pitch font (the one the user's desktop names for fixed-pitch
/// texts, not a family the program names: a named family such as "Courier New" is a fontconfig
/// stand-in on one machine and a proportional font on another) and shows every letter of a note
/// (Latin, Cyrillic, digits, signs; the glyphs the font lacks come from the fonts that stand in for
/// it) in one width, so the columns of a fixed-pitch text line up on the screen whatever fonts the
/// system has.
::testing::AssertionResult ShowsInEvenColumns(const QFont& font)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (font.family() != fixed.family())
        return ::testing::AssertionFailure() << "the font asked for is " << font.family().toStdString()
                                             << ", not the system's fixed-pitch font " << fixed.family().toStdString();
    const QFontMetricsF m(font);
    const QString sample = QStringLiteral("iIlW.m 0|вариант: ШЩЖыю");
    const qreal width = m.horizontalAdvance(sample.at(0));
    for (const QChar c : sample)
        if (std::abs(m.horizontalAdvance(c) - width) > 0.01)
            return ::testing::AssertionFailure()
                   << QFontInfo(font).family().toStdString() << ": '" << QString(c).toStdString() << "' is "
                   << m.horizontalAdvance(c) << " wide, 'i' " << width;
    return ::testing::AssertionSuccess() << QFontInfo(font).family().toStdString();
}

}  // namespace

TEST(RepositoryWindow, ChoiceEnablesCommandsAndLoadFillsCompartment)
{
    RecordingUi ui;
    TRezultsDiffModel compare;
    TTableVariants repo(compare, ui);
    TRepositGrid gtkr, gttr, gpln;
    gtkr.grid.setColCount(3);
    gtkr.grid.setRowCount(2);
    gtkr.grid.setCell(1, 0, "Размер");
    gtkr.grid.setCell(1, 1, "A1");
    TRezultText main;
    repo.InitRepositTablesAndRezult(&gtkr, &gttr, &gpln, &main);
    Tfrm_TableVariants form(repo, nullptr, ui);
    form.show();
    for (QPushButton* b : form.compartmentButtons()) EXPECT_FALSE(b->isEnabled());
    form.choice()->button(1)->click();
    for (QPushButton* b : form.compartmentButtons()) EXPECT_TRUE(b->isEnabled());
    form.compartmentButtons()[1]->click();  // "Загрузить  "
    QTableWidget* v = form.compartmentView(TKR_kind, 2);
    ASSERT_EQ(v->rowCount(), 1);
    EXPECT_EQ(v->item(0, 0)->text(), QStringLiteral("A1"));
    EXPECT_EQ(v->horizontalHeaderItem(0)->text(), QStringLiteral("Размер"));
    form.pages()->setCurrentIndex(tabREZULTS);
    EXPECT_FALSE(repo.chosen());
}

TEST(NotesWindow, PastesPictureAndClosesByTimer)
{
    QTemporaryDir dir;
    RecordingUi ui;
    TNotesImgRtf notes(dir.path(), ui);
    Tfrm_Notes_IMG_RTF form(notes, ui);
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    form.actCopyFromClipExecute();
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Буфер обмена не содержит приемлемой графики."));
    QImage img(2400, 1200, QImage::Format_RGB32);
    img.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(img);
    form.actCopyFromClipExecute();
    EXPECT_EQ(QImage(notes.lastSavedImg()).width(), 1800);
    form.actPasteRTFExecute();
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Буфер обмена не содержит текст."));
    form.rmNotes()->setPlainText(QStringLiteral("заметка"));
    form.actSaveAllToINIExecute();
    EXPECT_EQ(form.returnedNotes, QStringLiteral("заметка"));
    EXPECT_FALSE(notes.xString().isEmpty());

    form.showBriefly(50);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 3000));
}

TEST(RepositoryWindow, CompartmentsShowTheProjectColoursAndTheChosenOneStandsOut)
{
    RecordingUi ui;
    TRezultsDiffModel compare;
    TTableVariants repo(compare, ui);
    TRepositGrid gtkr, gttr, gpln;
    const QColor tkrColour(255, 255, 224), plnColour(224, 240, 255);
    gtkr.background = tkrColour;
    gpln.background = plnColour;
    gtkr.grid.setColCount(3);
    gtkr.grid.setRowCount(2);
    gtkr.grid.setCell(1, 1, "A1");
    gpln.grid.setColCount(4);
    gpln.grid.setRowCount(2);
    gpln.grid.setCell(1, 1, "1");
    TRezultText main;
    repo.InitRepositTablesAndRezult(&gtkr, &gttr, &gpln, &main);
    Tfrm_TableVariants form(repo, nullptr, ui);
    form.show();
    auto colourOf = [&](int kind, int item, int col) {
        QTableWidget* v = form.compartmentView(kind, item);
        return v->item(0, col)->background().color();
    };
    // No choice: every compartment in its project grid's colour.
    EXPECT_EQ(colourOf(TKR_kind, 1, 0), tkrColour);
    EXPECT_EQ(colourOf(PLN_kind, 3, 2), plnColour);
    // The chosen drawing compartment stands out; the others keep the project colour.
    form.choice()->button(1)->click();
    EXPECT_EQ(colourOf(TKR_kind, 2, 0), SelectionRepositTableColor);
    EXPECT_EQ(colourOf(TKR_kind, 1, 0), tkrColour);
    // Loading into it and exchanging: the compartment stays marked, the project grid keeps its own colour.
    form.compartmentButtons()[1]->click();  // "Загрузить  "
    form.compartmentButtons()[0]->click();  // "Обменять"
    EXPECT_EQ(colourOf(TKR_kind, 2, 0), SelectionRepositTableColor);
    EXPECT_EQ(gtkr.background, tkrColour);
    // A stage compartment is coloured by its columns.
    form.pages()->setCurrentIndex(PLN_kind - 1);
    EXPECT_EQ(colourOf(TKR_kind, 2, 0), tkrColour) << "a page change clears the choice";
    form.choice()->button(0)->click();
    for (int col = 0; col < 3; ++col) EXPECT_EQ(colourOf(PLN_kind, 1, col), SelectionRepositTableColor) << col;
    EXPECT_EQ(colourOf(PLN_kind, 2, 1), plnColour);
    form.compartmentButtons()[2]->click();  // "Выгрузить  "
    EXPECT_EQ(gpln.background, plnColour);
    for (const QColor& c : gpln.columnColors) EXPECT_EQ(c, plnColour);
}

TEST(NotesWindow, RichTextAndPictureFilesThroughItsCommands)
{
    QTemporaryDir dir;
    RecordingUi ui;
    TNotesImgRtf notes(dir.path(), ui);
    Tfrm_Notes_IMG_RTF form(notes, ui);
    for (const char* name : {"actClearIMG", "actLoadIMG", "actCopyFromClip", "actSaveIMG", "actCopyToClip",
                             "actLoadRTF", "actPasteRTF", "actSaveAllToINI"})
        EXPECT_NE(form.action(QString::fromLatin1(name)), nullptr) << name;
    // The window takes the notes of the main window's memo and hands its edits back to it.
    QTextEdit memo;
    memo.setAcceptRichText(false);
    memo.setPlainText(QStringLiteral("старые заметки"));
    form.Set_RTF_Notes(&memo);
    EXPECT_EQ(form.rmNotes()->toPlainText(), QStringLiteral("старые заметки"));
    EXPECT_FALSE(notes.Is_Notes_RTF_IMG_modify());
    // An RTF file keeps its bold text in the notes.
    QTextDocument source;
    QTextCursor cur(&source);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cur.insertText(QStringLiteral("Важно: "), bold);
    cur.insertText(QStringLiteral("проверить базу"), QTextCharFormat());
    const QString rtf = dir.filePath(QStringLiteral("notes.rtf"));
    {
        QFile f(rtf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WriteDocumentToRtf(source));
    }
    form.openRtfFile = [&] { return rtf; };
    form.action(QStringLiteral("actLoadRTF"))->trigger();
    EXPECT_EQ(form.rmNotes()->toPlainText(), QStringLiteral("Важно: проверить базу"));
    // The notes are shown in a fixed-pitch font.
    EXPECT_TRUE(ShowsInEvenColumns(form.rmNotes()->font()));
    QTextCursor at(form.rmNotes()->document());
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(12);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Важно: проверить базу"));
    EXPECT_TRUE(notes.Is_Notes_RTF_IMG_modify());
    // An unreadable RTF file says so.
    form.openRtfFile = [&] { return dir.filePath(QStringLiteral("missing.rtf")); };
    form.action(QStringLiteral("actLoadRTF"))->trigger();
    EXPECT_EQ(ui.messages.last(),
              QStringLiteral("Ошибка загрузка содержимого файла: ") + dir.filePath(QStringLiteral("missing.rtf")));
    // A picture from a file, then saved in the format of the chosen name.
    form.action(QStringLiteral("actSaveIMG"))->trigger();
    EXPECT_EQ(ui.messages.last(), QStringLiteral("Картинка пуста"));
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(img.save(png));
    form.openPictureFiles = [&] { return QStringList{png}; };
    form.action(QStringLiteral("actLoadIMG"))->trigger();
    EXPECT_FALSE(form.imgReflect()->pixmap().isNull());
    const QString jpg = dir.filePath(QStringLiteral("out.jpg"));
    form.savePictureFile = [&] { return jpg; };
    form.action(QStringLiteral("actSaveIMG"))->trigger();
    QImageReader reader(jpg);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(300, 200));
}

TEST(RepositoryWindow, SavedResultsFromAnRtfFileAndNotesInAFixedFont)
{
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsDiffModel compare;
    TTableVariants repo(compare, ui);
    TRepositGrid gtkr, gttr, gpln;
    TRezultText main;
    repo.InitRepositTablesAndRezult(&gtkr, &gttr, &gpln, &main);
    Tfrm_TableVariants form(repo, nullptr, ui);
    form.show();
    form.pages()->setCurrentIndex(tabREZULTS);
    // An RTF file of another run becomes the saved results.
    QTextDocument run;
    QTextCursor(&run).insertText(QStringLiteral("L1 62.00\nL2 60.00"));
    const QString rtf = dir.filePath(QStringLiteral("run.rtf"));
    {
        QFile f(rtf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(WriteDocumentToRtf(run));
    }
    form.openRtfFile = [&] { return rtf; };
    form.bbLoadFromRTFClick();
    EXPECT_EQ(repo.savedRezult().lines, (QStringList{QStringLiteral("L1 62.00"), QStringLiteral("L2 60.00")}));
    // The wheel moves the saved results by half its delta.
    QTextEdit* saved = form.savedRezultView();
    QStringList many;
    for (int i = 0; i < 200; ++i) many << QStringLiteral("строка %1").arg(i);
    saved->setPlainText(many.join(QLatin1Char('\n')));
    saved->resize(300, 100);
    ASSERT_GT(saved->verticalScrollBar()->maximum(), 100);
    const QPoint at = saved->viewport()->rect().center();
    QWheelEvent down(at, saved->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(saved->viewport(), &down);
    EXPECT_EQ(saved->verticalScrollBar()->value(), 60);
    // A file that cannot be opened says so.
    form.openRtfFile = [&] { return dir.filePath(QStringLiteral("gone.rtf")); };
    form.bbLoadFromRTFClick();
    EXPECT_TRUE(ui.messages.last().startsWith(QStringLiteral("Ошибка открытия RTF-файла сохраненных результатов")))
        << ui.messages.last().toStdString();
    // The notes are edited in a fixed-pitch font and shown on the window.
    // The notes are edited in the fixed-font window, which closes by its button or by Esc in the
    // text, and are shown on the window however it was closed.
    for (const bool byEsc : {false, true}) {
        const QString text = byEsc ? QStringLiteral("вариант 3") : QStringLiteral("вариант 2: без чистового точения");
        form.execNotes = [&](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("frm_MemoFixFont"));
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Заметки к репозиторию проекта"));
            auto* edit = d.findChild<QPlainTextEdit*>(QStringLiteral("mMessageFixFont"));
            auto* close = d.findChild<QPushButton*>(QStringLiteral("bbMessageFixFont"));
            ASSERT_NE(edit, nullptr);
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->text(), QStringLiteral("Закрыть"));
            EXPECT_TRUE(ShowsInEvenColumns(edit->font()));
            EXPECT_FALSE(edit->isReadOnly()) << "the notes are editable";
            EXPECT_EQ(edit->toPlainText(), form.notesMemo()->toPlainText()) << "it opens on the saved notes";
            edit->setPlainText(text);
            QTimer::singleShot(0, &d, [&] {
                if (byEsc) {
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(edit, &esc);
                } else {
                    close->click();
                }
            });
            d.exec();
        };
        form.bbRepositNotesClick();
        EXPECT_EQ(repo.notes(), QStringList{text});
        EXPECT_EQ(form.notesMemo()->toPlainText(), text);
    }
}
