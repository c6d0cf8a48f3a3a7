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

#include <QFontMetricsF>
#include <QTextFrame>
#include <QTextOption>

#include <cmath>
#include <memory>
#include <vector>

// The resolution the text layout takes a document's pixels at (Qt's own, exported for this use).
Q_GUI_EXPORT int qt_defaultDpiX();
Q_GUI_EXPORT int qt_defaultDpiY();

namespace tvl::reports {

namespace {

/// The printed page keeps the document's margins on every side (a margin of 2 mm lies in the part
/// of the sheet most printers cannot print on).
constexpr double kPrintMarginMm = kDocMarginInch * 25.4;
/// The margin the text layout adds on each side of a page it prints a document on (2 cm).
constexpr double kPrintLayoutMarginInch = 2.0 / 2.54;
/// Text is measured at this pixel size, so the measure does not depend on the screen's resolution.
constexpr double kMeasurePixels = 1000.0;
/// Share of the text width a fitted line may take: office programs measure glyphs a little
/// differently from Qt, and a line that fits here by a hair would still wrap there.
constexpr double kFitReserve = 0.97;
/// The smallest size fitting may give (points): below it a printed report cannot be read.
constexpr double kFitMinPoints = 6.0;

/// True when the block lies in a table (the picture table), whose widths are its own.
bool inTable(const QTextBlock& b) { return QTextCursor(b).currentTable() != nullptr; }

/// The width of a block's text in points, blanks at its end left out.
double blockWidthPoints(const QTextBlock& b, const QFont& base);

/// The point size a fragment is shown at.
double fragmentPoints(const QTextCharFormat& f, const QFont& base)
{
    if (f.fontPointSize() > 0) return f.fontPointSize();
    return base.pointSizeF() > 0 ? base.pointSizeF() : 12.0;
}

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
    // The picture fills its cell inside the cell's padding, so that the row is as wide as the table.
    const int imgWidth = std::max(1, cellWidth - 2 * 2 - 2);
    const int cellHeight = int(std::lround(double(imgWidth) * double(ratio)));

    QTextTableFormat tf;
    tf.setAlignment(Qt::AlignHCenter);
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
                InsertPictureFromFile(doc, cc, PNG_SL[k], imgWidth, cellHeight);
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
    // The pictures stand between the page margins (the page's own width would run them over the right one).
    const int pageWidthPx = int(std::lround((pageWidth - 2.0 * kDocMarginInch) * kDocPixelsPerInch));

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
        // The report's lines are a fixed-column text: a wrapped line breaks its columns and the
        // dimension schemes, so the text is made to fit the page.
        std::unique_ptr<QTextDocument> fitted(doc.clone());
        FitDocumentLinesToWidth(*fitted, PageTextWidthPoints(layoutStr));
        DocxDocument d;
        d.page = pageForLayout(layoutStr);
        d.title = doc.metaInformation(QTextDocument::DocumentTitle);
        d.body = DocxBlocksFromTextDocument(*fitted);
        return WriteDocx(d, fileName);
    }
    case sfRtf: {
        std::unique_ptr<QTextDocument> fitted(doc.clone());
        FitDocumentLinesToWidth(*fitted, PageTextWidthPoints(layoutStr));
        return writeBytes(fileName, WriteDocumentToRtf(*fitted, pageForLayout(layoutStr)));
    }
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

namespace {

/// One line of the document outside tables: its width in points (trailing blanks left out) and
/// the largest point size on it.
struct LineMeasure {
    double width = 0;
    double points = 0;
};

std::vector<LineMeasure> measureLines(const QTextDocument& doc)
{
    const QFont base = doc.defaultFont();
    std::vector<LineMeasure> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (inTable(b)) continue;
        // The pieces of a line each add the width of their text; the blanks at the line's end
        // are taken off again, so trailing blanks never count.
        double width = 0, trailing = 0, points = 0;
        const auto endLine = [&] {
            out.push_back({width - trailing, points});
            width = trailing = points = 0;
        };
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.charFormat().isImageFormat()) continue;
            const QTextCharFormat cf = frag.charFormat();
            QFont f = cf.font().resolve(base);
            const double pt = fragmentPoints(cf, base);
            f.setPixelSize(int(kMeasurePixels));
            const QFontMetricsF fm(f);
            const QStringList lines = frag.text().split(QChar::LineSeparator);
            for (int k = 0; k < lines.size(); ++k) {
                if (k > 0) endLine();
                const QString& t = lines[k];
                const double w = fm.horizontalAdvance(t) / kMeasurePixels * pt;
                qsizetype keep = t.size();
                while (keep > 0 && t.at(keep - 1).isSpace()) --keep;
                const double blanks = w - fm.horizontalAdvance(t.left(keep)) / kMeasurePixels * pt;
                trailing = keep == 0 ? trailing + blanks : blanks;
                width += w;
                if (keep > 0) points = std::max(points, pt);
            }
        }
        endLine();
    }
    return out;
}

}  // namespace

double WidestLinePoints(const QTextDocument& doc)
{
    double widest = 0;
    for (const LineMeasure& l : measureLines(doc)) widest = std::max(widest, l.width);
    return widest;
}

double FitDocumentLinesToWidth(QTextDocument& doc, double widthPt)
{
    const double room = widthPt * kFitReserve;
    // The factor that makes the widest line fit; a line that would need its text below the
    // smallest readable size is running text (a list of the run's parameters), which may wrap,
    // and does not make the whole report unreadably small.
    double factor = 1.0;
    for (const LineMeasure& l : measureLines(doc)) {
        if (l.width <= room || l.width <= 0) continue;
        const double need = room / l.width;
        if (l.points * need >= kFitMinPoints) factor = std::min(factor, need);
    }
    if (factor >= 1.0) return 1.0;
    const QFont base = doc.defaultFont();
    struct Piece {
        int from, to;
        double pt;
    };
    std::vector<Piece> pieces;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (inTable(b)) continue;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid() || frag.charFormat().isImageFormat()) continue;
            // Half points, rounded down: rounding up could bring the line over the margin again.
            const double pt = std::floor(fragmentPoints(frag.charFormat(), base) * factor * 2.0) / 2.0;
            pieces.push_back({frag.position(), frag.position() + frag.length(), std::max(pt, kFitMinPoints)});
        }
    }
    for (const Piece& p : pieces) {
        QTextCursor c(&doc);
        c.setPosition(p.from);
        c.setPosition(p.to, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontPointSize(p.pt);
        c.mergeCharFormat(f);
    }
    return factor;
}

double PageTextWidthPoints(const QString& layoutStr)
{
    const DocxPage page = pageForLayout(layoutStr);
    return double(page.widthTw - page.marginLeftTw - page.marginRightTw) / 20.0;
}

namespace {

/// The pictures' tables of a document made no wider than `widthPx` (the document's pixels), their
/// columns and pictures shrunk by the same factor, so that the pictures keep their proportions.
void FitTablesToWidth(QTextDocument& doc, double widthPx)
{
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) continue;
        QTextTableFormat tf = table->format();
        if (tf.width().type() != QTextLength::FixedLength || tf.width().rawValue() <= widthPx) continue;
        const double k = widthPx / tf.width().rawValue();
        tf.setWidth(QTextLength(QTextLength::FixedLength, widthPx));
        QList<QTextLength> cols;
        for (const QTextLength& l : tf.columnWidthConstraints())
            cols.append(l.type() == QTextLength::FixedLength ? QTextLength(QTextLength::FixedLength, l.rawValue() * k)
                                                             : l);
        tf.setColumnWidthConstraints(cols);
        table->setFormat(tf);
        struct Picture {
            int pos;
            QTextImageFormat format;
        };
        std::vector<Picture> pictures;
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
                    for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f)
                        if (f.fragment().charFormat().isImageFormat())
                            pictures.push_back({f.fragment().position(), f.fragment().charFormat().toImageFormat()});
            }
        for (Picture& p : pictures) {
            p.format.setWidth(p.format.width() * k);
            p.format.setHeight(p.format.height() * k);
            QTextCursor c(&doc);
            c.setPosition(p.pos);
            c.setPosition(p.pos + 1, QTextCursor::KeepAnchor);
            c.setCharFormat(p.format);
        }
    }
}

}  // namespace

namespace {

double blockWidthPoints(const QTextBlock& b, const QFont& base)
{
    QString text;
    double width = 0;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid() || frag.charFormat().isImageFormat()) continue;
        QFont f = frag.charFormat().font().resolve(base);
        const double pt = fragmentPoints(frag.charFormat(), base);
        f.setPixelSize(int(kMeasurePixels));
        width += QFontMetricsF(f).horizontalAdvance(frag.text()) / kMeasurePixels * pt;
        text += frag.text();
    }
    // Trailing blanks are no text: taken off at the size of the last piece.
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(text.size() - 1 - blanks).isSpace()) ++blanks;
    if (blanks > 0 && width > 0) width -= width * double(blanks) / double(text.size());
    return width;
}

}  // namespace

int PrintDocument(const QTextDocument& doc, QPagedPaintDevice& device)
{
    device.setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                          QPageLayout::Millimeter);
    std::unique_ptr<QTextDocument> copy(doc.clone());
    // The copy is paginated here, in the document's pixels (the resolution the text layout takes
    // them at), on pages of the device's text area: the printing then scales it to the device as a
    // whole (text, pictures and their table alike). Left to paginate it, the printing would add
    // margins of its own of 2 cm on each side, and cut lines made to fit the page.
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Inch);
    const double dpi = double(qt_defaultDpiX());
    const double margin = copy->documentMargin();
    const double widthPx = area.width() * dpi - 2.0 * margin;
    FitDocumentLinesToWidth(*copy, widthPx * 72.0 / dpi);
    FitTablesToWidth(*copy, widthPx * 0.97);
    // A line still wider than the page (running text, left at a readable size) wraps on paper
    // rather than running off its edge.
    QTextOption wrap = copy->defaultTextOption();
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(wrap);
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().nonBreakableLines() && !inTable(b) &&
            blockWidthPoints(b, copy->defaultFont()) > widthPx * 72.0 / dpi) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.setNonBreakableLines(false);
            c.setBlockFormat(f);
        }
    copy->setPageSize(QSizeF(area.width() * dpi, area.height() * double(qt_defaultDpiY())));
    copy->print(&device);
    return copy->pageCount();
}

}  // namespace tvl::reports
