// reports/tests/docio_test.cpp: the RTF reader and writer and the results document assembly,
// checked by reading the written DOCX back through LibreOffice.
#include "reports/tnvx_office_utils.h"
#include "reports/tnvx_rve_docx.h"
#include "reports/tnvx_tablevariants.h"
#include "reports/tvl_docio.h"
#include "reports_test_support.h"

#include <QFile>
#include <QTextCursor>
#include <QUrl>
#include <QTemporaryDir>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

#include <gtest/gtest.h>

#include <random>

using namespace tvl::reports;
using namespace tvl::reports::test;

namespace {

// A failed assertion leaves only this helper, not the test that called it; the test goes on and
// fails where it needs the file. The file is closed on return, so its content is complete for the
// next reader.
void writeFile(const QString& name, const QByteArray& data)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

const QByteArray kReportRtf =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Courier New;}"
    "{\\f1\\fnil\\fcharset0 Segoe UI Symbol;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\pard\\plain\\f0\\fs20 \\'d0\\'e5\\'e7\\'f3\\'eb\\'fc\\'f2\\'e0\\'f2\\'fb \\b TKR\\b0\\par "
    "{\\cf1 \\u216?12.50}\\tab x\\par}";

// Looks only at direct children of the root frame, so a table nested in another is not found. For
// a plain paragraph currentFrame() is null, the cast passes that on and the loop continues; null
// comes back when there is no table.
QTextTable* firstTable(QTextDocument& doc)
{
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame())) return t;
    return nullptr;
}

}  // namespace

TEST(Rtf, ReadsCodePageUnicodeBoldAndColour)
{
    QTextDocument doc;
    ASSERT_TRUE(ReadRtfIntoDocument(kReportRtf, doc));
    EXPECT_EQ(doc.begin().text(), QStringLiteral("Результаты TKR"));
    EXPECT_EQ(doc.begin().next().text(), QStringLiteral("Ø12.50\tx"));
    bool sawBold = false, sawRed = false;
    // Qt splits a paragraph into fragments where the character format changes, so the bold word
    // forms a fragment of its own and can be matched by its exact text. If the bold leaked into
    // the neighbouring text, the fragment would differ and the flag would stay false.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (it.fragment().text() == QLatin1String("TKR")) sawBold = f.fontWeight() >= QFont::Bold;
            if (it.fragment().text().startsWith(QChar(0xD8))) sawRed = f.foreground().color() == QColor(255, 0, 0);
        }
    EXPECT_TRUE(sawBold);
    EXPECT_TRUE(sawRed);
}

TEST(Rtf, RefusesNonRtfAndSurvivesDeepNesting)
{
    QTextDocument doc;
    EXPECT_FALSE(ReadRtfIntoDocument("plain text", doc));
    // A reader that called itself for every opening brace would run out of stack at this depth.
    // The braces are balanced, so depth is the only unusual thing about the input.
    QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    EXPECT_TRUE(ReadRtfIntoDocument(deep, doc));
    EXPECT_TRUE(ReadRtfIntoDocument("{\\rtf1 \\'4", doc));  // cut in the middle of an escape
}

TEST(Rtf, WriterRoundTripsThroughOurReaderAndLibreOffice)
{
    QTemporaryDir dir;
    QTextDocument doc;
    ASSERT_TRUE(ReadRtfIntoDocument(kReportRtf, doc));
    const QByteArray rtf = WriteDocumentToRtf(doc);
    QTextDocument back;
    ASSERT_TRUE(ReadRtfIntoDocument(rtf, back));
    // Only the plain text is compared here, so a format lost on the way would not show in this
    // check.
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    const QString file = dir.path() + QStringLiteral("/round.rtf");
    writeFile(file, rtf);
    // The export filter names UTF-8 explicitly because the result is decoded as UTF-8 below;
    // Cyrillic and the diameter sign would not survive a mismatch.
    const QString txt =
        ConvertWithLibreOffice(file, QStringLiteral("txt"), dir.path(), QStringLiteral("Text (encoded):UTF8"));
    ASSERT_FALSE(txt.isEmpty());
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Результаты TKR"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ø12.50"))) << text.toStdString();
}

TEST(RtfSave, ReplacesOnlyTheFirstSymbolFont)
{
    QTemporaryDir dir;
    RecordingUi ui;
    // The first entry is written in another letter case and is still replaced, so the search
    // ignores case; the second has the usual spelling and must stay, so only one replacement is
    // made.
    const QByteArray text = "{\\fonttbl{\\f0 SEGOE UI Symbol;}{\\f1 Segoe UI Symbol;}}";
    const QString a = dir.path() + QStringLiteral("/a.rtf"), b = dir.path() + QStringLiteral("/b.rtf");
    ASSERT_TRUE(ChangeAndSaveRTF(text, a, true, ui));
    ASSERT_TRUE(ChangeAndSaveRTF(text, b, false, ui));
    QFile fa(a), fb(b);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
    EXPECT_EQ(fa.readAll(), QByteArray("{\\fonttbl{\\f0 Courier New;}{\\f1 Segoe UI Symbol;}}"));
    EXPECT_EQ(fb.readAll(), text);
    // The directory does not exist, so the save returns false and reports it. The single message
    // counted afterwards also shows that the two successful saves said nothing.
    EXPECT_FALSE(ChangeAndSaveRTF(text, dir.path() + QStringLiteral("/no/such/dir/c.rtf"), false, ui));
    ASSERT_EQ(ui.messages.size(), 1);
}

// --- results document ---------------------------------------------------------------------------

class ResultsDocument : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsPageSetting layout;
    QString rtf;
    // GoogleTest builds a new fixture for each test, so every test has its own directory, message
    // list and report file. The base name REZ matters: the resulting document is expected beside
    // the report as REZ.docx.
    void SetUp() override
    {
        rtf = dir.path() + QStringLiteral("/REZ.RTF");
        writeFile(rtf, kReportRtf);
    }
    // Files are numbered from zero, and the colours repeat after six, so the seventh picture would
    // be red again. A count of zero gives an empty list.
    QStringList pictures(int n, int w, int h)
    {
        QStringList l;
        const Qt::GlobalColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (int k = 0; k < n; ++k) l << MakePng(dir.path(), QStringLiteral("S_%1.PNG").arg(k), w, h, colors[k % 6]);
        return l;
    }
};

TEST_F(ResultsDocument, NoPicturesGivesReportAndOneParagraphBreak)
{
    QTextDocument doc;
    const QString docx = RVE_plato_FormCreate(doc, rtf, {}, {}, QStringLiteral("A4P11"), layout, ui);
    EXPECT_EQ(docx, dir.path() + QStringLiteral("/REZ.docx"));
    EXPECT_EQ(firstTable(doc), nullptr);
    QTextDocument report;
    ASSERT_TRUE(LoadRtfFileIntoDocument(rtf, report));
    EXPECT_EQ(doc.blockCount(), report.blockCount() + 1);  // the report and the inserted break
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ResultsDocument, ListOfEmptyNamesMeansNoPictures)
{
    QTextDocument doc;
    // The list has one element, but its name is empty. It must count as no picture at all, not as
    // an unreadable one, which would add an error message and a table.
    EXPECT_FALSE(RVE_plato_FormCreate(doc, rtf, {}, {QString()}, QStringLiteral("A4P11"), layout, ui).isEmpty());
    EXPECT_EQ(firstTable(doc), nullptr);
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(ResultsDocument, FivePicturesTwoPerRowAndCellShapeFromFirstPicture)
{
    QTextDocument doc;
    // Five pictures at two per row need three rows, and the last cell, row 2 column 1, stays
    // empty. The column count comes from the first digit after the letter in the layout string,
    // here the first 2 of A4P22.
    const QStringList png = pictures(5, 300, 600);  // 300 wide, 600 high
    const QString docx = RVE_plato_FormCreate(doc, rtf, {}, png, QStringLiteral("A4P22"), layout, ui);
    ASSERT_FALSE(docx.isEmpty());
    QTextTable* t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(t->rows(), 3);
    // The table stands between the page margins of 0.4 in (717 of the page's 794 px), 12 px
    // narrower for its borders; each picture fills its cell inside the padding (6 px).
    const int cellWidth = (717 - 12) / 2 - 6;
    // A picture would appear in the block's text as an object replacement character, so empty text
    // means that the cell holds no picture either.
    QTextBlock last = t->cellAt(2, 1).firstCursorPosition().block();
    EXPECT_TRUE(last.text().isEmpty());
    QTextBlock first = t->cellAt(0, 0).firstCursorPosition().block();
    // The size is read from the format of the first fragment in the cell, so the picture must come
    // first there, with no text in front of it.
    const QTextImageFormat im = first.begin().fragment().charFormat().toImageFormat();
    EXPECT_EQ(qRound(im.width()), cellWidth);
    EXPECT_EQ(qRound(im.height()), cellWidth * 2);

    // LibreOffice reads the DOCX: the report text and five pictures in a 3-row table.
    const QString pdf = ConvertWithLibreOffice(docx, QStringLiteral("pdf"), dir.path());
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Результаты TKR")));
    // Flat ODT is a single uncompressed XML file, so its elements can be counted as plain bytes.
    // The opening bracket in the search text keeps closing tags out of the count.
    const QString odt = ConvertWithLibreOffice(docx, QStringLiteral("fodt"), dir.path());
    ASSERT_FALSE(odt.isEmpty());
    QFile f(odt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    EXPECT_EQ(xml.count("<draw:image"), 5);
    EXPECT_EQ(xml.count("<table:table-row"), 3);
}

TEST_F(ResultsDocument, LandscapeLayoutWidensTableAndPage)
{
    QTextDocument doc;
    // Two pictures in three columns fill a single row and leave its third cell over. The A in the
    // third place of the string stands where the other layouts have P, and it gives the landscape
    // page.
    const QString docx = RVE_plato_FormCreate(doc, rtf, {}, pictures(2, 400, 200), QStringLiteral("A4A32"), layout, ui);
    ASSERT_FALSE(docx.isEmpty());
    QTextTable* t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(t->rows(), 1);
    const QTextImageFormat im =
        t->cellAt(0, 0).firstCursorPosition().block().begin().fragment().charFormat().toImageFormat();
    // In numbers: 1046 - 12 = 1034, a third of it without remainder is 344, less 6 gives 338 px.
    EXPECT_EQ(qRound(im.width()), (1046 - 12) / 3 - 6);  // between the margins of the landscape page
    const QString pdf = ConvertWithLibreOffice(docx, QStringLiteral("pdf"), dir.path());
    ASSERT_FALSE(pdf.isEmpty());
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    const QString info = QString::fromUtf8(p.readAll());
    // The sizes are in points: 297 mm is 841.89. The height is matched only up to its decimal
    // point, so rounding in its fraction does not matter. If pdfinfo cannot be started, the text
    // is empty and the check fails.
    EXPECT_TRUE(info.contains(QStringLiteral("841.89 x 595."))) << info.toStdString();  // A4 landscape
}

TEST_F(ResultsDocument, UnreadableFirstPictureGivesSquareCellsAndMessage)
{
    QTextDocument doc;
    const QString bad = dir.path() + QStringLiteral("/BAD.PNG");
    writeFile(bad, "not a picture");
    QStringList png = pictures(1, 300, 600);
    // The unreadable file goes first because the first picture sets the shape of the cells. The
    // good one is 300 by 600 and is still shown square. It also stays in row 1: the failed picture
    // keeps its own cell empty instead of letting the next one move up.
    png.prepend(bad);
    ASSERT_FALSE(RVE_plato_FormCreate(doc, rtf, {}, png, QStringLiteral("A4P11"), layout, ui).isEmpty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0], QStringLiteral("ERROR PNGFileName: ") + bad);
    QTextTable* t = firstTable(doc);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->cellAt(0, 0).firstCursorPosition().block().text().isEmpty());
    const QTextImageFormat im =
        t->cellAt(1, 0).firstCursorPosition().block().begin().fragment().charFormat().toImageFormat();
    EXPECT_EQ(qRound(im.width()), qRound(im.height()));
}

TEST_F(ResultsDocument, BadLayoutStringAndZeroColumns)
{
    QTextDocument doc;
    // Both parts of the string are out of range, the paper name and the zero columns. The function
    // reports the string and still delivers a document, with the table falling back to one column.
    ASSERT_FALSE(
        RVE_plato_FormCreate(doc, rtf, {}, pictures(2, 10, 10), QStringLiteral("B5P01"), layout, ui).isEmpty());
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages[0], QStringLiteral("Error LaytOutStr: B5P01"));
    ASSERT_NE(firstTable(doc), nullptr);
    EXPECT_EQ(firstTable(doc)->columns(), 1);
}

TEST_F(ResultsDocument, UnreadableReportGivesNoDocument)
{
    QTextDocument doc;
    // An empty return value is the sign of failure. No file may be left under the name that would
    // have been derived from the missing report.
    EXPECT_TRUE(RVE_plato_FormCreate(doc, dir.path() + QStringLiteral("/missing.rtf"), {}, {}, QStringLiteral("A4P11"),
                                     layout, ui)
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/missing.docx")));
}

TEST_F(ResultsDocument, DeclinedHeldFileGivesNoDocument)
{
    QTextDocument doc;
    // This flag is the only difference from the call without pictures above, which does give a
    // document, so the empty result comes from the UI's answer alone.
    ui.ready = false;
    EXPECT_TRUE(RVE_plato_FormCreate(doc, rtf, {}, {}, QStringLiteral("A4P11"), layout, ui).isEmpty());
}

TEST(DocxName, ReplacesOrAppendsExtension)
{
    EXPECT_EQ(DocxNameForRtf(QStringLiteral("/p/REZ")), QStringLiteral("/p/REZ.docx"));
    // Only the last extension is exchanged: the dot inside the base name and the one in the
    // directory name both stay.
    EXPECT_EQ(DocxNameForRtf(QStringLiteral("/p.d/a.b.RTF")), QStringLiteral("/p.d/a.b.docx"));
}

TEST_F(ResultsDocument, ExportsInEveryFormatAndPrintsToPdf)
{
    QTextDocument doc;
    ASSERT_FALSE(
        RVE_plato_FormCreate(doc, rtf, {}, pictures(1, 200, 100), QStringLiteral("A4P11"), layout, ui).isEmpty());
    // The loop relies on the format constants being consecutive numbers. The files share a neutral
    // extension, so the format can only come from the number passed in, and the number in the file
    // name tells later checks which format wrote it.
    for (int k = sfDocx; k <= sfHtmlSimple; ++k) {
        const QString name = dir.path() + QStringLiteral("/out%1.x").arg(k);
        ASSERT_TRUE(SaveDocumentAs(doc, name, k, QStringLiteral("A4P11"))) << k;
        EXPECT_GT(QFileInfo(name).size(), 0) << k;
    }
    // A number outside the known formats must be refused with false, not mapped to some default.
    EXPECT_FALSE(SaveDocumentAs(doc, dir.path() + QStringLiteral("/bad"), 7, QStringLiteral("A4P11")));
    QFile ansi(dir.path() + QStringLiteral("/out3.x"));
    ASSERT_TRUE(ansi.open(QIODevice::ReadOnly));
    // Format 3 writes text in code page 1251: these are the same ten bytes that the sample report
    // carries as hex escapes for its first word.
    EXPECT_TRUE(ansi.readAll().startsWith(QByteArray("\xD0\xE5\xE7\xF3\xEB\xFC\xF2\xE0\xF2\xFB")));

    const QString pdf = dir.path() + QStringLiteral("/print.pdf");
    {
        // The block ends the writer's life before the PDF is read back; until then the file may be
        // incomplete.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        EXPECT_GE(PrintDocument(doc, writer), 1);
    }
    EXPECT_GE(PdfPageCount(pdf, dir.path()), 1);
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("TKR")));
}

TEST(TextWrap, BreaksLongLinesAtEightyColumns)
{
    QTextDocument doc;
    // The paragraph is 50 + 1 + 50 = 101 characters long, so it breaks at its only blank, and that
    // blank belongs to neither line. The expected size of 3 also shows that no line break follows
    // the last line.
    doc.setPlainText(QString(50, QLatin1Char('a')) + QLatin1Char(' ') + QString(50, QLatin1Char('b')) +
                     QStringLiteral("\nshort"));
    const QStringList lines = DocumentTextWrapped(doc, kTextLineWidth).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QString(50, QLatin1Char('a')));
    EXPECT_EQ(lines[1], QString(50, QLatin1Char('b')));
}

TEST(TextWrap, PaddedReportLinesGiveNoBlankLines)
{
    // Report lines are padded with blanks past the width: the text keeps one line per line.
    QTextDocument doc;
    // The padding takes the first line to 19 + 90 = 109 characters. A wrap that counted blanks as
    // text would carry the rest over to a line of its own and give more than the four lines
    // expected here.
    doc.setPlainText(QStringLiteral(" Операция   Нач Кон") + QString(90, QLatin1Char(' ')) + QStringLiteral("\n") +
                     QStringLiteral("    0         1   5 L1            62.00") + QString(70, QLatin1Char(' ')) +
                     QStringLiteral("\n\nend"));
    const QStringList lines = DocumentTextWrapped(doc, kTextLineWidth).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    // The trailing blanks are gone, while the leading and inner ones, which align the columns of
    // the report, are kept.
    EXPECT_EQ(lines[1], QStringLiteral("    0         1   5 L1            62.00"));
    EXPECT_TRUE(lines[2].isEmpty()) << "an empty line of the document stays";
}

TEST(Rtf, SavedRtfKeepsPicturesAlignmentTablesAndTheA4Page)
{
    QTemporaryDir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QStringLiteral("Заголовок"));
    // A new paragraph would otherwise take over the centring of the title, so it is given an empty
    // format.
    c.insertBlock(QTextBlockFormat());
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The picture's format refers to its pixels by name only, so the image has to be registered in
    // the document under that same name.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic1")), img);
    QTextImageFormat imf;
    imf.setName(QStringLiteral("pic1"));
    c.insertImage(imf);
    c.insertBlock();
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("A1"));
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("B2"));
    const QString rtf = dir.path() + QStringLiteral("/doc.RTF");
    ASSERT_TRUE(SaveDocumentAs(doc, rtf, sfRtf, QStringLiteral("A4P11")));
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The page size is in twentieths of a point: 210 mm / 25.4 * 1440 is about 11906, and 297 mm
    // gives about 16838.
    EXPECT_TRUE(bytes.contains("\\paperw11906\\paperh16838"));
    EXPECT_TRUE(bytes.contains("\\qc"));
    EXPECT_TRUE(bytes.contains("\\pngblip"));
    EXPECT_TRUE(bytes.contains("\\cell"));
    // LibreOffice reads it: the table, the centred title and the picture are in its HTML.
    const QString html = ConvertWithLibreOffice(rtf, QStringLiteral("html"), dir.path());
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly)) << html.toStdString();
    const QString text = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<table"), Qt::CaseInsensitive)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<img"), Qt::CaseInsensitive));
    EXPECT_TRUE(text.contains(QStringLiteral("center"), Qt::CaseInsensitive));
    EXPECT_TRUE(text.contains(QStringLiteral("B2")));
}

TEST(Rtf, ArbitraryBytesNeverBreakTheReader)
{
    // With a fixed seed the same 2000 inputs come up on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Three characters out of four are drawn from this set, which is rich in braces, backslashes
    // and letters of control words, so the input gets past the first bytes of the parser; the rest
    // are arbitrary bytes. The index is taken modulo the size less one to leave out the
    // terminating zero.
    const char alphabet[] = "{}\\'0123456789abcdefuparbinfsclrtx -;*\r\n";
    for (int round = 0; round < 2000; ++round) {
        QByteArray s = "{\\rtf1";
        const int n = int(rng() % 200);
        for (int k = 0; k < n; ++k)
            s.append(rng() % 4 == 0 ? char(rng() % 256) : alphabet[rng() % (sizeof alphabet - 1)]);
        QTextDocument doc;
        // The result is ignored on purpose, since either answer is acceptable for such input. The
        // test passes when both parsers return at all, without a crash or an endless loop.
        ReadRtfIntoDocument(s, doc);
        ParseRepositText(s);
    }
    SUCCEED();
}
