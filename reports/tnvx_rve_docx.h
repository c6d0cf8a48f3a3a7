// reports/tnvx_rve_docx.h: the results document: the calculation report (an RTF file) followed by a
// table of the sketch pictures laid out by the results page layout, written as a DOCX file beside
// the RTF; and the viewer's exports of the assembled document (DOCX, RTF, text, HTML) and printing.
#pragma once

#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_rezultspagesetting.h"

#include <QString>
#include <QStringList>

class QTextCursor;
class QTextDocument;
class QTextTable;
class QPagedPaintDevice;

namespace tvl::reports {

/// Pixels per inch of the document's pixel unit.
constexpr double kDocPixelsPerInch = 96.0;
/// The picture table is this many pixels narrower than the space between the page margins (its
/// borders, cell padding and spacing).
constexpr int kPictureTableInset = 12;
/// Document margins in inches, on paper and in the DOCX alike: every printer prints inside them.
constexpr double kDocMarginInch = 0.4;

/// Height and width of a picture file in pixels; false (both 0) when it cannot be read.
bool Get_Pixel_Height_Width_via_PNGFile(const QString& PNGFileName, int& pixHeight, int& pixWidth);
/// Inserts the picture at the cursor's position scaled to the given size; false when it cannot be read.
bool InsertPictureFromFile(QTextDocument& doc, QTextCursor& cursor, const QString& PictureFileName, int imgWidth,
                           int imgHeight);
/// Builds the picture table at the end of the document: rows x cols cells of width
/// PixtblWidth div cols and height width x (first picture's height / width).
QTextTable* Insert_PNG_SL_in_table(QTextDocument& doc, int TotalTableRows, int TotalTableCols,
                                   const QStringList& PNG_SL, int PixtblWidth, ReportsUiPort& ui);

/// The assembly: the RTF loaded into the document, a paragraph break, the picture table when there
/// are pictures, then the DOCX written (its page follows the layout). Returns the written DOCX
/// name, or empty when nothing was written (also when the RTF cannot be read).
QString RVE_plato_FormCreate(QTextDocument& doc, const QString& rtfFileName, QString docxFileName,
                             const QStringList& PNG_SL, const QString& LayOutS, TRezultsPageSetting& layout,
                             ReportsUiPort& ui);
/// The RTF name with its last extension replaced by ".docx" (appended when it has none).
QString DocxNameForRtf(const QString& rtfFileName);

/// Filter indexes of the viewer's save dialog (1-based, as the dialog counts them).
enum SaveFilter { sfDocx = 1, sfRtf = 2, sfAnsiText = 3, sfUnicodeText = 4, sfHtmlCss = 5, sfHtmlSimple = 6 };
inline const QString kSaveAsFilter = QStringLiteral(
    "Microsoft Word Documents (*.docx);;RTF Files (*.rtf);;Text (*.txt);;Unicode Text (*.txt);;"
    "HTML - with CSS (*.htm *.html);;HTML - Simplified (*.htm *.html)");
/// Text lines are broken at this width in the text exports.
constexpr int kTextLineWidth = 80;
/// Writes the document in the format of the filter index; false for an unknown index or an error.
bool SaveDocumentAs(const QTextDocument& doc, const QString& fileName, int filterIndex, const QString& layoutStr);
/// The plain text of the document with lines broken at `width` columns.
QString DocumentTextWrapped(const QTextDocument& doc, int width);
/// A simplified HTML of the document: paragraphs with bold, italic, underline and colour only.
QString DocumentSimpleHtml(const QTextDocument& doc);
/// The width in points of the document's widest line outside tables (trailing blanks left out:
/// they never push a line over the margin), at the fonts and sizes of its text.
double WidestLinePoints(const QTextDocument& doc);
/// Makes the lines of the document outside tables fit `widthPt` points: when a line is wider,
/// every text outside tables is set smaller by the same factor (rounded down to half points, the
/// unit of DOCX and RTF sizes), so the report's columns stay aligned and no line of them wraps. A
/// line that would need a size below 6 points (running text far wider than any column layout) is
/// left to wrap. Returns the factor applied (1 when everything fits already).
double FitDocumentLinesToWidth(QTextDocument& doc, double widthPt);
/// The width in points of the text area of the page the layout string gives (page less margins).
double PageTextWidthPoints(const QString& layoutStr);
/// Prints the document on the device with 2 mm margins, its lines fitted to the page width; the
/// number of pages printed.
int PrintDocument(const QTextDocument& doc, QPagedPaintDevice& device);

}  // namespace tvl::reports
