// reports/tnvx_rve_docx.cpp: assembly of the results document and its exports.
#include "reports/tnvx_rve_docx.h"

#include "reports/tvl_docio.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMarginsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFragment>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace tvl::reports {

namespace {

constexpr double kPrintMarginMm = 2.0;

bool writeBytes(const QString& fileName, const QByteArray& data)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(data) != data.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

DocxPage pageForLayout(const QString& layoutStr)
{
    double h = 0, w = 0;
    Get_Inch_Height_Width_via_Page_Orientation_And_Size(layoutStr, h, w);
    DocxPage page;
    page.widthTw = int(std::lround(w * kTwipsPerInch));
    page.heightTw = int(std::lround(h * kTwipsPerInch));
    page.landscape = w > h;
    const int margin = int(std::lround(kDocMarginInch * kTwipsPerInch));
    page.marginLeftTw = page.marginRightTw = page.marginTopTw = page.marginBottomTw = margin;
    return page;
}

QString htmlEscape(const QString& s)
{
    QString out = s.toHtmlEscaped();
    out.replace(QChar::LineSeparator, QStringLiteral("<br>"));
    out.replace(QLatin1Char('\t'), QStringLiteral("&#9;"));
    return out;
}

}  // namespace

bool Get_Pixel_Height_Width_via_PNGFile(const QString& PNGFileName, int& pixHeight, int& pixWidth)
{
    pixHeight = 0;
    pixWidth = 0;
    QImageReader reader(PNGFileName);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid()) return false;
    pixHeight = size.height();
    pixWidth = size.width();
    return true;
}

bool InsertPictureFromFile(QTextDocument& doc, QTextCursor& cursor, const QString& PictureFileName, int imgWidth,
                           int imgHeight)
{
    QImage img;
    if (!img.load(PictureFileName)) return false;
    const QString name = QUrl::fromLocalFile(PictureFileName).toString();
    doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(imgWidth);
    f.setHeight(imgHeight);
    f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.insertImage(f);
    return true;
}

QTextTable* Insert_PNG_SL_in_table(QTextDocument& doc, int TotalTableRows, int TotalTableCols,
                                   const QStringList& PNG_SL, int PixtblWidth, ReportsUiPort& ui)
{
    if (TotalTableRows <= 0 || TotalTableCols <= 0) return nullptr;
    float ratio = 1.0f;
    if (!PNG_SL.isEmpty()) {
        int h = 0, w = 0;
        if (Get_Pixel_Height_Width_via_PNGFile(PNG_SL.first(), h, w) && w > 0)
            ratio = float(double(h) / double(w));
        else
            ui.message(QStringLiteral("ERROR PNGFileName: ") + PNG_SL.first());
    }
    const int cellWidth = PixtblWidth / TotalTableCols;
    const int cellHeight = int(std::lround(double(cellWidth) * double(ratio)));

    QTextTableFormat tf;
    tf.setBackground(QColor(0xFF, 0xFF, 0xFF));
    tf.setBorder(2);
    tf.setCellPadding(2);
    tf.setCellSpacing(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setWidth(QTextLength(QTextLength::FixedLength, PixtblWidth));
    QList<QTextLength> widths;
    for (int c = 0; c < TotalTableCols; ++c) widths.append(QTextLength(QTextLength::FixedLength, cellWidth));
    tf.setColumnWidthConstraints(widths);

    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    QTextTable* table = cursor.insertTable(TotalTableRows, TotalTableCols, tf);
    if (!table) return nullptr;
    int k = 0;
    for (int r = 0; r < TotalTableRows; ++r) {
        for (int c = 0; c < TotalTableCols; ++c, ++k) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextCharFormat cf = cell.format();
            cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            cell.setFormat(cf);
            if (k < PNG_SL.size()) {
                QTextCursor cc = cell.firstCursorPosition();
                InsertPictureFromFile(doc, cc, PNG_SL[k], cellWidth, cellHeight);
            }
        }
    }
    return table;
}

QString DocxNameForRtf(const QString& rtfFileName)
{
    const QFileInfo fi(rtfFileName);
    const QString name = fi.fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString base = dot > 0 ? rtfFileName.left(rtfFileName.size() - (name.size() - dot)) : rtfFileName;
    return base + QStringLiteral(".docx");
}

QString RVE_plato_FormCreate(QTextDocument& doc, const QString& rtfFileName, QString docxFileName,
                             const QStringList& PNG_SL, const QString& LayOutS, TRezultsPageSetting& layout,
                             ReportsUiPort& ui)
{
    double pageHeight = 0, pageWidth = 0;
    if (!Get_Inch_Height_Width_via_Page_Orientation_And_Size(LayOutS, pageHeight, pageWidth))
        ui.message(QStringLiteral("Error LaytOutStr: ") + LayOutS);
    const int pageWidthPx = int(std::lround(pageWidth * kDocPixelsPerInch));

    // A report that cannot be read gives no document: a DOCX without the report would be reported
    // as made.
    if (!LoadRtfFileIntoDocument(rtfFileName, doc)) return {};
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();

    // Empty names stand for "no sketch" with some callers.
    QStringList pictures;
    for (const QString& s : PNG_SL)
        if (!s.trimmed().isEmpty()) pictures.append(s);
    if (!pictures.isEmpty()) {
        layout.SetPageAndPicturesLayout(LayOutS);
        const int cols = std::max(1, layout.GetPictLayOutCols());
        const int count = int(pictures.size());
        int rows = count / cols;
        if (rows == 0)
            rows = 1;
        else if (count % cols != 0)
            ++rows;
        Insert_PNG_SL_in_table(doc, rows, cols, pictures, pageWidthPx - kPictureTableInset, ui);
    }

    if (docxFileName.isEmpty()) docxFileName = DocxNameForRtf(rtfFileName);
    const std::string checked =
        ui.checkFileIsWriteAble(docxFileName.toStdString(), QStringLiteral("DOCx-файл уже открыт: "));
    if (checked.empty()) return {};
    docxFileName = QString::fromStdString(checked);
    if (!ui.isFileReadyToRewrite(checked)) return {};
    if (!SaveDocumentAs(doc, docxFileName, sfDocx, LayOutS)) return {};
    return docxFileName;
}

QString DocumentTextWrapped(const QTextDocument& doc, int width)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QStringList lines =
            b.text().replace(QChar::ObjectReplacementCharacter, QString()).split(QChar::LineSeparator);
        for (QString line : lines) {
            // The report's lines are padded with blanks to their field width: the blanks are no
            // text, and wrapping them would add blank lines.
            while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
            bool wrapped = false;
            while (line.size() > width) {
                wrapped = true;
                int cut = int(line.lastIndexOf(QLatin1Char(' '), width));
                if (cut <= 0) cut = width;
                out.append(line.left(cut));
                line = line.mid(cut).trimmed().isEmpty() ? QString() : line.mid(cut + (line.at(cut) == ' ' ? 1 : 0));
            }
            if (!(wrapped && line.isEmpty())) out.append(line);
        }
    }
    return out.join(QStringLiteral("\r\n"));
}

QString DocumentSimpleHtml(const QTextDocument& doc)
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n")
                       .arg(doc.metaInformation(QTextDocument::DocumentTitle).toHtmlEscaped());
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        html += QStringLiteral("<p>");
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.charFormat().isImageFormat()) continue;
            const QTextCharFormat f = frag.charFormat();
            QString t = htmlEscape(frag.text());
            if (f.fontWeight() >= QFont::Bold) t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
            if (f.fontItalic()) t = QStringLiteral("<i>") + t + QStringLiteral("</i>");
            if (f.fontUnderline()) t = QStringLiteral("<u>") + t + QStringLiteral("</u>");
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                t = QStringLiteral("<font color=\"%1\">").arg(f.foreground().color().name()) + t +
                    QStringLiteral("</font>");
            html += t;
        }
        html += QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html;
}

bool SaveDocumentAs(const QTextDocument& doc, const QString& fileName, int filterIndex, const QString& layoutStr)
{
    switch (filterIndex) {
    case sfDocx: {
        DocxDocument d;
        d.page = pageForLayout(layoutStr);
        d.title = doc.metaInformation(QTextDocument::DocumentTitle);
        d.body = DocxBlocksFromTextDocument(doc);
        return WriteDocx(d, fileName);
    }
    case sfRtf: return writeBytes(fileName, WriteDocumentToRtf(doc, pageForLayout(layoutStr)));
    case sfAnsiText: {
        QStringEncoder enc("windows-1251");
        return writeBytes(fileName, enc.encode(DocumentTextWrapped(doc, kTextLineWidth)));
    }
    case sfUnicodeText:
        return writeBytes(fileName, QByteArray("\xEF\xBB\xBF") + DocumentTextWrapped(doc, kTextLineWidth).toUtf8());
    case sfHtmlCss: {
        QTextDocumentWriter w(fileName, "HTML");
        return w.write(&doc);
    }
    case sfHtmlSimple: return writeBytes(fileName, DocumentSimpleHtml(doc).toUtf8());
    default: return false;
    }
}

int PrintDocument(const QTextDocument& doc, QPagedPaintDevice& device)
{
    device.setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                          QPageLayout::Millimeter);
    std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->print(&device);
    // The pages as laid out on the device (what print produced).
    std::unique_ptr<QTextDocument> counted(doc.clone());
    counted->documentLayout()->setPaintDevice(&device);
    counted->setPageSize(QSizeF(device.width(), device.height()));
    return counted->pageCount();
}

}  // namespace tvl::reports
