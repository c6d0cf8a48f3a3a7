// reports/tvl_docio.h: rich-text documents in and out of QTextDocument: our own RTF reader and writer
// (the subset the program's reports use: font and colour tables, bold, italic, underline, size,
// colour, paragraphs, line breaks, tabs, Unicode and code-page characters, plain table rows), and a
// DOCX writer (WordprocessingML zipped with QuaZip): paragraphs with styles and runs, tables with
// widths, borders and shading, inline PNG pictures, and the page size, orientation and margins.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

#include <variant>

class QTextDocument;

namespace tvl::reports {

// --- RTF -------------------------------------------------------------------------------------------
/// Replaces the document's content with the RTF text; false (document left empty) when the bytes
/// are not an RTF text.
bool ReadRtfIntoDocument(const QByteArray& rtf, QTextDocument& doc);
/// Reads an RTF file into the document; false when it cannot be read or is not RTF.
bool LoadRtfFileIntoDocument(const QString& fileName, QTextDocument& doc);
/// The document as an RTF text (code page 1251 with \u escapes for other characters): paragraphs
/// with their alignment, tables as rows of cells, pictures as PNG, and the page (A4 portrait).
QByteArray WriteDocumentToRtf(const QTextDocument& doc);
struct DocxPage;
/// The same on the given page.
QByteArray WriteDocumentToRtf(const QTextDocument& doc, const DocxPage& page);

// --- DOCX model ----------------------------------------------------------------------------------
/// Twips per inch, and EMUs per pixel at 96 pixels per inch.
constexpr int kTwipsPerInch = 1440;
constexpr int kTwipsPerPixel = 15;
constexpr int kEmuPerPixel = 9525;
/// Twips of a length in millimetres.
int mmToTwips(double mm);

struct DocxRun {
    DocxRun() = default;
    explicit DocxRun(QString t) : text(std::move(t)) {}
    QString text;          ///< "\t" becomes a tab, "\n" a line break
    QString font;          ///< empty: the style's font
    double pointSize = 0;  ///< 0: the style's size
    bool bold = false, italic = false, underline = false;
    QColor color;  ///< invalid: automatic
};
struct DocxImage {
    QByteArray png;  ///< PNG bytes
    int widthPx = 0, heightPx = 0;
};
enum class DocxAlign { Left, Center, Right, Justify };
struct DocxParagraph {
    QString styleId;  ///< empty: "Normal"
    DocxAlign align = DocxAlign::Left;
    QVector<DocxRun> runs;
    QVector<DocxImage> images;  ///< inline pictures after the runs
};
struct DocxCell {
    QVector<DocxParagraph> paragraphs;  ///< at least one paragraph is written
    QColor shading;                     ///< invalid: none
    bool vCenter = false;
};
struct DocxTable {
    QVector<int> colWidthsTw;
    int widthTw = 0;
    int rowHeightTw = 0;  ///< 0: automatic
    bool outerBorders = true, innerBorders = true;
    int borderEighthsPt = 4;  ///< border width in eighths of a point
    QColor borderColor = Qt::black;
    int cellMarginTw = 30;
    QColor shading;        ///< table background; invalid: none
    bool centred = false;  ///< the table stands in the middle between the page margins
    QVector<QVector<DocxCell>> rows;
};
struct DocxStyle {
    QString id, name;
    QString font;
    double pointSize = 0;
    DocxAlign align = DocxAlign::Left;
    int spaceBeforeTw = 0, spaceAfterTw = 0;
};
struct DocxPage {
    int widthTw = 11906, heightTw = 16838;  ///< A4 portrait
    bool landscape = false;
    int marginLeftTw = 576, marginRightTw = 576, marginTopTw = 576, marginBottomTw = 576;  ///< 0.4 in
};
using DocxBlock = std::variant<DocxParagraph, DocxTable>;
struct DocxDocument {
    DocxPage page;
    QString defaultFont = QStringLiteral("Liberation Serif");
    double defaultPointSize = 11;
    QVector<DocxStyle> styles;
    QVector<DocxBlock> body;
    QString title;
};

/// Writes the document as a DOCX file (replacing it atomically); false with the reason in *error.
bool WriteDocx(const DocxDocument& docx, const QString& fileName, QString* error = nullptr);
/// The body of a QTextDocument (paragraphs with their character formats, tables, pictures held as
/// image resources of the document or as files) as DOCX blocks.
QVector<DocxBlock> DocxBlocksFromTextDocument(const QTextDocument& doc);

}  // namespace tvl::reports
