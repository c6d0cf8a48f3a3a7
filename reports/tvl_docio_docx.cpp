// reports/tvl_docio_docx.cpp: the DOCX writer (WordprocessingML parts zipped with QuaZip) and the
// conversion of a QTextDocument's body into DOCX blocks.
#include "reports/tvl_docio.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>

namespace tvl::reports {

namespace {

// Turns a document model into a DOCX package, and separately turns a QTextDocument's body into
// blocks for that model. WriteDocx renders the main document text first, because that pass
// collects the pictures and so fixes how many relationships and media entries follow. The parts
// then go one after another into a zip laid over a QSaveFile, and the target is replaced only at
// the final commit. A picture's number, counted from 1 in order of writing, links its drawing, its
// relationship id and its media file name, so these three must change together.
constexpr const char* kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr const char* kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
// Besides being bound to the pic prefix, this URI goes into a:graphicData to tell the reader that
// the graphic is a picture.
constexpr const char* kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// Six hex digits without "#", as the format expects: QColor(255, 128, 0) gives "FF8000". Alpha is
// dropped. An invalid colour would come out as "000000", so callers with an optional colour test
// isValid() first.
QString hexColor(const QColor& c) { return QString::asprintf("%02X%02X%02X", c.red(), c.green(), c.blue()); }

// The names are the values of w:jc, where justified text is called "both".
QString alignName(DocxAlign a)
{
    switch (a) {
    case DocxAlign::Center: return QStringLiteral("center");
    case DocxAlign::Right: return QStringLiteral("right");
    case DocxAlign::Justify: return QStringLiteral("both");
    default: return QStringLiteral("left");
    }
}

// Writes body elements into a writer owned by the caller. Each method closes exactly what it
// opens, so calls can be nested, as table() does with paragraph(), and the output lands in
// whatever element is open.
class BodyWriter {
public:
    explicit BodyWriter(QXmlStreamWriter& x) : w(x) {}
    // Filled by image() alone; the order must stay as written, since an entry's position is its
    // number.
    QVector<QByteArray> images;  ///< media/image<k+1>.png

    // Properties come first, then all runs, then all pictures. A picture that stood between two
    // pieces of text therefore ends up behind the text of its paragraph.
    void paragraph(const DocxParagraph& p)
    {
        w.writeStartElement("w:p");
        w.writeStartElement("w:pPr");
        if (!p.styleId.isEmpty()) {
            w.writeEmptyElement("w:pStyle");
            w.writeAttribute("w:val", p.styleId);
        }
        // Left writes nothing, so the alignment of the paragraph's style applies.
        if (p.align != DocxAlign::Left) {
            w.writeEmptyElement("w:jc");
            w.writeAttribute("w:val", alignName(p.align));
        }
        w.writeEndElement();
        for (const DocxRun& r : p.runs) run(r);
        for (const DocxImage& im : p.images) image(im);
        w.writeEndElement();
    }

    // Writes table properties, then the column grid, then the rows. Widths, heights and margins
    // are in twips and go out unchanged.
    void table(const DocxTable& t)
    {
        w.writeStartElement("w:tbl");
        w.writeStartElement("w:tblPr");
        w.writeEmptyElement("w:tblW");
        w.writeAttribute("w:w", QString::number(t.widthTw));
        // A width of 0 is marked "auto", which leaves the total width to the reading program.
        w.writeAttribute("w:type", t.widthTw > 0 ? "dxa" : "auto");
        if (t.centred) {
            w.writeEmptyElement("w:jc");
            w.writeAttribute("w:val", "center");
        }
        // Fixed layout makes the reader keep the given column widths instead of fitting them to
        // the content.
        w.writeEmptyElement("w:tblLayout");
        w.writeAttribute("w:type", "fixed");
        w.writeStartElement("w:tblBorders");
        const char* names[] = {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"};
        // Indexes 0 to 3 are the outer edges and 4 to 5 the lines between cells, so the order of
        // names decides which flag applies. A switched-off edge is written as "nil" without width
        // or colour.
        for (int k = 0; k < 6; ++k) {
            const bool on = k < 4 ? t.outerBorders : t.innerBorders;
            w.writeEmptyElement(names[k]);
            w.writeAttribute("w:val", on ? "single" : "nil");
            if (on) {
                w.writeAttribute("w:sz", QString::number(t.borderEighthsPt));
                w.writeAttribute("w:space", "0");
                w.writeAttribute("w:color", hexColor(t.borderColor));
            }
        }
        w.writeEndElement();
        if (t.shading.isValid()) {
            w.writeEmptyElement("w:shd");
            // "clear" means no pattern, so only the fill colour shows.
            w.writeAttribute("w:val", "clear");
            w.writeAttribute("w:color", "auto");
            w.writeAttribute("w:fill", hexColor(t.shading));
        }
        w.writeStartElement("w:tblCellMar");
        for (const char* side : {"w:top", "w:left", "w:bottom", "w:right"}) {
            w.writeEmptyElement(side);
            w.writeAttribute("w:w", QString::number(t.cellMarginTw));
            w.writeAttribute("w:type", "dxa");
        }
        w.writeEndElement();
        w.writeEndElement();  // tblPr
        w.writeStartElement("w:tblGrid");
        for (int cw : t.colWidthsTw) {
            w.writeEmptyElement("w:gridCol");
            w.writeAttribute("w:w", QString::number(cw));
        }
        w.writeEndElement();
        for (const auto& row : t.rows) {
            w.writeStartElement("w:tr");
            if (t.rowHeightTw > 0) {
                w.writeStartElement("w:trPr");
                w.writeEmptyElement("w:trHeight");
                w.writeAttribute("w:val", QString::number(t.rowHeightTw));
                w.writeEndElement();
            }
            for (int c = 0; c < row.size(); ++c) {
                const DocxCell& cell = row[c];
                w.writeStartElement("w:tc");
                w.writeStartElement("w:tcPr");
                w.writeEmptyElement("w:tcW");
                // A row may hold more cells than there are column widths; the extra cells get
                // width 0 instead of an index past the end.
                w.writeAttribute("w:w", QString::number(c < t.colWidthsTw.size() ? t.colWidthsTw[c] : 0));
                w.writeAttribute("w:type", "dxa");
                if (cell.shading.isValid()) {
                    w.writeEmptyElement("w:shd");
                    w.writeAttribute("w:val", "clear");
                    w.writeAttribute("w:color", "auto");
                    w.writeAttribute("w:fill", hexColor(cell.shading));
                }
                if (cell.vCenter) {
                    w.writeEmptyElement("w:vAlign");
                    w.writeAttribute("w:val", "center");
                }
                w.writeEndElement();
                // The format requires a paragraph in every cell, and Word rejects a cell without
                // one, so an empty cell gets an empty paragraph.
                if (cell.paragraphs.isEmpty()) paragraph(DocxParagraph{});
                for (const DocxParagraph& p : cell.paragraphs) paragraph(p);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }

private:
    // Writes one w:r: the character format first, then the text cut into w:t pieces with tab and
    // break elements between them. Attributes that are unset or false are left out and so come
    // from the style.
    void run(const DocxRun& r)
    {
        w.writeStartElement("w:r");
        w.writeStartElement("w:rPr");
        if (!r.font.isEmpty()) {
            w.writeEmptyElement("w:rFonts");
            // The font is named for all four script groups; otherwise characters of an unnamed
            // group, such as Cyrillic under w:hAnsi, would fall back to the style's font.
            for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"}) w.writeAttribute(a, r.font);
        }
        if (r.bold) w.writeEmptyElement("w:b");
        if (r.italic) w.writeEmptyElement("w:i");
        if (r.underline) {
            w.writeEmptyElement("w:u");
            w.writeAttribute("w:val", "single");
        }
        if (r.color.isValid()) {
            w.writeEmptyElement("w:color");
            w.writeAttribute("w:val", hexColor(r.color));
        }
        if (r.pointSize > 0) {
            w.writeEmptyElement("w:sz");
            // Sizes are in half-points: 10.5 pt becomes 21. The second element, w:szCs, covers
            // complex scripts.
            w.writeAttribute("w:val", QString::number(qRound(r.pointSize * 2)));
            w.writeEmptyElement("w:szCs");
            w.writeAttribute("w:val", QString::number(qRound(r.pointSize * 2)));
        }
        w.writeEndElement();
        QString chunk;
        // Writes the collected text as one w:t and empties the buffer. Nothing is written for an
        // empty buffer, so "a\t\tb" gives a, two tabs and b with no empty piece between. Without
        // xml:space="preserve", spaces at the ends of a piece would be lost.
        auto flush = [&] {
            if (chunk.isEmpty()) return;
            w.writeStartElement("w:t");
            w.writeAttribute("xml:space", "preserve");
            w.writeCharacters(chunk);
            w.writeEndElement();
            chunk.clear();
        };
        for (const QChar ch : r.text) {
            if (ch == QLatin1Char('\t')) {
                flush();
                w.writeEmptyElement("w:tab");
            } else if (ch == QLatin1Char('\n') || ch == QChar::LineSeparator) {
                // The pending text must go out before the break to keep the order. U+2028 is
                // handled here too, because QTextDocument stores a line break inside a paragraph
                // as that character.
                flush();
                w.writeEmptyElement("w:br");
            } else if (ch.unicode() >= 32 || ch.unicode() == 9)
                chunk.append(ch);
        }
        flush();
        w.writeEndElement();
    }

    // Stores the PNG bytes and writes an inline drawing that refers to them by number. The number
    // is taken after the append, so the first picture is 1.
    void image(const DocxImage& im)
    {
        images.append(im.png);
        const int id = int(images.size());
        // The product is made in 64 bits because a 32-bit int would overflow above 225457 pixels.
        // 200 px gives 1905000 EMU.
        const QString cx = QString::number(qint64(im.widthPx) * kEmuPerPixel);
        const QString cy = QString::number(qint64(im.heightPx) * kEmuPerPixel);
        w.writeStartElement("w:r");
        w.writeStartElement("w:drawing");
        w.writeStartElement("wp:inline");
        for (const char* a : {"distT", "distB", "distL", "distR"}) w.writeAttribute(a, "0");
        w.writeEmptyElement("wp:extent");
        w.writeAttribute("cx", cx);
        w.writeAttribute("cy", cy);
        w.writeEmptyElement("wp:docPr");
        w.writeAttribute("id", QString::number(id));
        w.writeAttribute("name", QStringLiteral("Picture %1").arg(id));
        w.writeStartElement("a:graphic");
        w.writeStartElement("a:graphicData");
        w.writeAttribute("uri", kNsPic);
        w.writeStartElement("pic:pic");
        w.writeStartElement("pic:nvPicPr");
        w.writeEmptyElement("pic:cNvPr");
        w.writeAttribute("id", QString::number(id));
        w.writeAttribute("name", QStringLiteral("image%1.png").arg(id));
        w.writeEmptyElement("pic:cNvPicPr");
        w.writeEndElement();
        w.writeStartElement("pic:blipFill");
        w.writeEmptyElement("a:blip");
        // This id must match the one documentRels() writes for the same number; otherwise the
        // reader cannot find the picture.
        w.writeAttribute("r:embed", QStringLiteral("rIdImg%1").arg(id));
        w.writeStartElement("a:stretch");
        w.writeEmptyElement("a:fillRect");
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement("pic:spPr");
        w.writeStartElement("a:xfrm");
        w.writeEmptyElement("a:off");
        w.writeAttribute("x", "0");
        w.writeAttribute("y", "0");
        // The shape repeats the size given in wp:extent; the two are kept equal by using the same
        // strings.
        w.writeEmptyElement("a:ext");
        w.writeAttribute("cx", cx);
        w.writeAttribute("cy", cy);
        w.writeEndElement();
        w.writeStartElement("a:prstGeom");
        w.writeAttribute("prst", "rect");
        w.writeEmptyElement("a:avLst");
        w.writeEndElement();
        w.writeEndElement();  // spPr
        w.writeEndElement();  // pic
        w.writeEndElement();  // graphicData
        w.writeEndElement();  // graphic
        w.writeEndElement();  // inline
        w.writeEndElement();  // drawing
        w.writeEndElement();  // r
    }

    // Held by reference, so the caller's writer must outlive this object.
    QXmlStreamWriter& w;
};

// Returns the main part and hands back the pictures met on the way, in numbering order.
QByteArray documentXml(const DocxDocument& d, QVector<QByteArray>& images)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument("1.0", true);
    w.writeStartElement("w:document");
    // Element names are written as literal strings with their prefixes, so each prefix used must
    // be declared here on the root under exactly that name.
    w.writeNamespace(kNsW, "w");
    w.writeNamespace(kNsR, "r");
    w.writeNamespace(kNsWp, "wp");
    w.writeNamespace(kNsA, "a");
    w.writeNamespace(kNsPic, "pic");
    w.writeStartElement("w:body");
    BodyWriter bw(w);
    for (const DocxBlock& b : d.body) {
        if (const auto* p = std::get_if<DocxParagraph>(&b))
            bw.paragraph(*p);
        else {
            // Without a paragraph after it, a table directly followed by another would be joined
            // with it in Word.
            bw.table(std::get<DocxTable>(b));
            bw.paragraph(DocxParagraph{});  // Word needs a paragraph between or after tables
        }
    }
    // The section properties must be the last child of the body; here they set the page for the
    // whole document.
    w.writeStartElement("w:sectPr");
    w.writeEmptyElement("w:pgSz");
    w.writeAttribute("w:w", QString::number(d.page.widthTw));
    w.writeAttribute("w:h", QString::number(d.page.heightTw));
    // The flag only adds the orientation mark. Width and height go out as given, so for landscape
    // A4 the caller must set 16838 by 11906 itself.
    if (d.page.landscape) w.writeAttribute("w:orient", "landscape");
    w.writeEmptyElement("w:pgMar");
    w.writeAttribute("w:top", QString::number(d.page.marginTopTw));
    w.writeAttribute("w:right", QString::number(d.page.marginRightTw));
    w.writeAttribute("w:bottom", QString::number(d.page.marginBottomTw));
    w.writeAttribute("w:left", QString::number(d.page.marginLeftTw));
    // Header and footer distances are in twips as well: 284 is about 5 mm.
    w.writeAttribute("w:header", "284");
    w.writeAttribute("w:footer", "284");
    w.writeAttribute("w:gutter", "0");
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    images = bw.images;
    return out;
}

// Builds the style part in layers: document defaults, then "Normal", then the caller's styles
// based on it. A value missing in one layer is taken from the one below.
QByteArray stylesXml(const DocxDocument& d)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument("1.0", true);
    w.writeStartElement("w:styles");
    w.writeNamespace(kNsW, "w");
    w.writeStartElement("w:docDefaults");
    w.writeStartElement("w:rPrDefault");
    w.writeStartElement("w:rPr");
    w.writeEmptyElement("w:rFonts");
    for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"}) w.writeAttribute(a, d.defaultFont);
    w.writeEmptyElement("w:sz");
    // Half-points again: the default 11 pt is written as 22.
    w.writeAttribute("w:val", QString::number(qRound(d.defaultPointSize * 2)));
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement("w:pPrDefault");
    w.writeStartElement("w:pPr");
    w.writeEmptyElement("w:spacing");
    w.writeAttribute("w:before", "0");
    w.writeAttribute("w:after", "0");
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    // Writes one paragraph style. The default one gets no w:basedOn, as it is itself the base.
    auto style = [&](const DocxStyle& s, bool isDefault) {
        w.writeStartElement("w:style");
        w.writeAttribute("w:type", "paragraph");
        // The default mark is what makes a paragraph without w:pStyle use "Normal".
        if (isDefault) w.writeAttribute("w:default", "1");
        w.writeAttribute("w:styleId", s.id);
        w.writeEmptyElement("w:name");
        w.writeAttribute("w:val", s.name);
        if (!isDefault) {
            w.writeEmptyElement("w:basedOn");
            w.writeAttribute("w:val", "Normal");
        }
        w.writeStartElement("w:pPr");
        w.writeEmptyElement("w:spacing");
        w.writeAttribute("w:before", QString::number(s.spaceBeforeTw));
        w.writeAttribute("w:after", QString::number(s.spaceAfterTw));
        w.writeEmptyElement("w:jc");
        w.writeAttribute("w:val", alignName(s.align));
        w.writeEndElement();
        w.writeStartElement("w:rPr");
        if (!s.font.isEmpty()) {
            w.writeEmptyElement("w:rFonts");
            for (const char* a : {"w:ascii", "w:hAnsi", "w:cs", "w:eastAsia"}) w.writeAttribute(a, s.font);
        }
        if (s.pointSize > 0) {
            w.writeEmptyElement("w:sz");
            w.writeAttribute("w:val", QString::number(qRound(s.pointSize * 2)));
        }
        w.writeEndElement();
        w.writeEndElement();
    };
    // The empty font and zero size leave these to the document defaults. Since this id is taken,
    // the styles in d.styles need other ids.
    style(DocxStyle{QStringLiteral("Normal"), QStringLiteral("Normal"), {}, 0, DocxAlign::Left, 0, 0}, true);
    for (const DocxStyle& s : d.styles) style(s, false);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The types by extension cover the relationship parts and all pictures, so the number of pictures
// does not matter here. A new XML part with its own content type needs its own Override.
QByteArray contentTypes()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"png\" ContentType=\"image/png\"/>"
           "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
           "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
           "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
           "</Types>";
}

// Targets are relative to the package root; the first relationship is how a reader finds the main
// document.
QByteArray packageRels()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
           "</Relationships>";
}

// The writer escapes the title, so characters such as "&" and "<" may stand in it.
QByteArray coreXml(const QString& title)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument("1.0", true);
    w.writeStartElement("cp:coreProperties");
    w.writeNamespace("http://schemas.openxmlformats.org/package/2006/metadata/core-properties", "cp");
    w.writeNamespace("http://purl.org/dc/elements/1.1/", "dc");
    w.writeTextElement("dc:title", title);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Targets are relative to the word folder, so "media/image1.png" means the entry
// word/media/image1.png. imageCount must equal the number of pictures drawn in the document.
QByteArray documentRels(int imageCount)
{
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
    for (int k = 1; k <= imageCount; ++k)
        out +=
            QStringLiteral(
                "<Relationship Id=\"rIdImg%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/image%1.png\"/>")
                .arg(k)
                .toUtf8();
    out += "</Relationships>";
    return out;
}

// Adds one complete entry. It is closed before returning because QuaZip can have only one entry
// open for writing at a time.
bool addEntry(QuaZip& zip, const QString& name, const QByteArray& data)
{
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return false;
    const bool ok = f.write(data) == data.size();
    f.close();
    // The error is read after close(), since finishing the entry can fail even when every byte was
    // accepted.
    return ok && f.getZipError() == 0;
}

// Takes the first family of the list only. A size not set in points comes back as 0, which run()
// leaves to the style.
DocxRun runFromFormat(const QString& text, const QTextCharFormat& f)
{
    DocxRun r;
    r.text = text;
    const QStringList fam = f.fontFamilies().toStringList();
    if (!fam.isEmpty()) r.font = fam.first();
    r.pointSize = f.fontPointSize();
    r.bold = f.fontWeight() >= QFont::Bold;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    // Without this test an unset foreground would yield the black of a default brush, and the text
    // would be fixed to black instead of staying automatic.
    if (f.hasProperty(QTextFormat::ForegroundBrush)) r.color = f.foreground().color();
    return r;
}

// Looks for the picture among the document's resources, then as a file of that name. Whatever its
// source format, it is encoded again as PNG to suit the .png entry name. An empty result means
// that no picture was found.
QByteArray imagePng(const QTextDocument& doc, const QString& name)
{
    QImage img;
    const QVariant res = doc.resource(QTextDocument::ImageResource, QUrl(name));
    if (res.canConvert<QImage>()) img = res.value<QImage>();
    if (img.isNull()) img.load(name);
    if (img.isNull()) return {};
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

DocxParagraph paragraphFromBlock(const QTextDocument& doc, const QTextBlock& b)
{
    DocxParagraph p;
    const Qt::Alignment al = b.blockFormat().alignment();
    if (al & Qt::AlignHCenter)
        p.align = DocxAlign::Center;
    else if (al & Qt::AlignRight)
        p.align = DocxAlign::Right;
    // A fragment is a stretch of text with one character format, so each becomes one run.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid()) continue;
        const QTextCharFormat f = frag.charFormat();
        if (f.isImageFormat()) {
            const QTextImageFormat imf = f.toImageFormat();
            const QByteArray png = imagePng(doc, imf.name());
            if (png.isEmpty()) continue;
            QImage probe;
            probe.loadFromData(png, "PNG");
            DocxImage im;
            im.png = png;
            // Each side is chosen separately: a size set in the format wins, otherwise the PNG's
            // own pixel size is used.
            im.widthPx = imf.width() > 0 ? qRound(imf.width()) : probe.width();
            im.heightPx = imf.height() > 0 ? qRound(imf.height()) : probe.height();
            p.images.append(im);
            // Skipping the rest keeps the placeholder character that stands for the picture out of
            // the text.
            continue;
        }
        p.runs.append(runFromFormat(frag.text(), f));
    }
    return p;
}

}  // namespace

// Rounds to the nearest twip: 210 mm gives 11905.5 and so 11906, the A4 width in DocxPage.
int mmToTwips(double mm) { return int(std::lround(mm / 25.4 * kTwipsPerInch)); }

// On any failure the function returns false without a commit, and an existing file of that name
// keeps its old content.
bool WriteDocx(const DocxDocument& docx, const QString& fileName, QString* error)
{
    QVector<QByteArray> images;
    // Must run before documentRels(), which needs the picture count.
    const QByteArray document = documentXml(docx, images);
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = out.errorString();
        return false;
    }
    bool ok = true;
    {
        QuaZip zip(&out);
        // Otherwise closing the zip would also close the QSaveFile, which has to stay open until
        // commit().
        zip.setAutoClose(false);  // the save file is committed below
        if (!zip.open(QuaZip::mdCreate)) {
            if (error) *error = QStringLiteral("zip %1").arg(zip.getZipError());
            out.cancelWriting();
            return false;
        }
        // The chain stops at the first entry that fails, and ok then also keeps the picture loop
        // from starting.
        ok = addEntry(zip, QStringLiteral("[Content_Types].xml"), contentTypes()) &&
             addEntry(zip, QStringLiteral("_rels/.rels"), packageRels()) &&
             addEntry(zip, QStringLiteral("docProps/core.xml"), coreXml(docx.title)) &&
             addEntry(zip, QStringLiteral("word/document.xml"), document) &&
             addEntry(zip, QStringLiteral("word/styles.xml"), stylesXml(docx)) &&
             addEntry(zip, QStringLiteral("word/_rels/document.xml.rels"), documentRels(int(images.size())));
        for (int k = 0; ok && k < images.size(); ++k)
            ok = addEntry(zip, QStringLiteral("word/media/image%1.png").arg(k + 1), images[k]);
        // Closing writes the zip's central directory, so this step can fail too and its error is
        // checked afterwards.
        zip.close();
        ok = ok && zip.getZipError() == 0;
    }
    if (!ok) {
        if (error) *error = QStringLiteral("cannot write the DOCX package");
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
}

// Walks the top level of the document in order. Tables and paragraphs become blocks; a frame of
// another kind is skipped with its content. Paragraphs carry no style id, so they use "Normal"
// plus their own formats.
QVector<DocxBlock> DocxBlocksFromTextDocument(const QTextDocument& doc)
{
    QVector<DocxBlock> blocks;
    QTextFrame* root = doc.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            auto* t = qobject_cast<QTextTable*>(child);
            if (!t) continue;
            DocxTable dt;
            const QTextTableFormat tf = t->format();
            const QList<QTextLength> cons = tf.columnWidthConstraints();
            for (int c = 0; c < t->columns(); ++c) {
                const double px =
                    c < cons.size() && cons[c].type() == QTextLength::FixedLength ? cons[c].rawValue() : 100;
                // Only fixed widths are taken over, and other columns count as 100 px. A fixed 120
                // px gives 1800 twips, an unfixed column 1500. The table width is the sum, so it
                // always agrees with the grid.
                dt.colWidthsTw.append(qRound(px * kTwipsPerPixel));
                dt.widthTw += dt.colWidthsTw.back();
            }
            // The lower limit is the thinnest line the format allows: a border of 0.2 px would
            // round to 1 and is raised to 2.
            dt.borderEighthsPt = qMax(2, qRound(tf.border() * 6));  // 1 px = 0.75 pt = 6 eighths
            dt.cellMarginTw = qRound(tf.cellPadding() * kTwipsPerPixel);
            // Without a brush the colour stays invalid, and table() then writes no shading.
            if (tf.background().style() != Qt::NoBrush) dt.shading = tf.background().color();
            dt.centred = (tf.alignment() & Qt::AlignHCenter) != 0;
            for (int r = 0; r < t->rows(); ++r) {
                QVector<DocxCell> row;
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    DocxCell dc;
                    dc.vCenter = cell.format().verticalAlignment() == QTextCharFormat::AlignMiddle;
                    // The iterator also stops at frames nested in the cell; there the current
                    // block is invalid, so only the cell's own paragraphs are taken.
                    for (auto ci = cell.begin(); !ci.atEnd(); ++ci)
                        if (ci.currentBlock().isValid())
                            dc.paragraphs.append(paragraphFromBlock(doc, ci.currentBlock()));
                    row.append(dc);
                }
                dt.rows.append(row);
            }
            blocks.append(dt);
        } else if (it.currentBlock().isValid()) {
            blocks.append(paragraphFromBlock(doc, it.currentBlock()));
        }
    }
    return blocks;
}

}  // namespace tvl::reports
