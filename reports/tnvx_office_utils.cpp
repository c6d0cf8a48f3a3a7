// reports/tnvx_office_utils.cpp: grid exports into XLSX workbooks (libxlsxwriter writes a new one; into
// an existing workbook the sheet is added with QuaZip, every other part copied unchanged) and the
// RTF writer.
#include "reports/tnvx_office_utils.h"

#include "servicebase/tvl_utils.h"

#include <QDir>
#include <QPaintDevice>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "reports/tvl_xlsxwriter_rt.h"

#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>

namespace tvl::reports {

namespace {

/// One cell of a sheet kept from an existing workbook.
struct KeptCell {
    // Number and Bool keep their value in number, Bool as 0 or 1. Text uses text, and Formula uses
    // both: the formula in text and its stored result in number.
    enum class Kind { Number, Text, Bool, Formula } kind = Kind::Text;
    QString text;  ///< text, or formula without "="
    double number = 0;
};
// A run of columns sharing one width. Both ends count from 0 and are included, so min 2 and max 4
// in the sheet are stored as 1 and 3.
struct KeptColumn {
    int first = 0, last = 0;
    // In the sheet's own width units as read, not in pixels.
    double width = 0;
};
// One sheet as readWorkbook returns it. XlsxSheetNames takes only the name, and saveGrid drops the
// whole list once the read has succeeded.
struct KeptSheet {
    QString name;
    std::map<std::pair<int, int>, KeptCell> cells;  ///< (row, col) from 0
    std::vector<KeptColumn> columns;
};

// The flag tells a missing or unopenable entry from one that is empty, because both give an empty
// array; it must not be null. The zip must already be open for reading, and the call moves its
// current entry.
QByteArray zipEntry(QuaZip& zip, const QString& name, bool* found)
{
    *found = false;
    if (!zip.setCurrentFile(name)) return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return {};
    *found = true;
    return f.readAll();
}

/// "B12" -> row 11, col 1.
bool parseRef(const QString& ref, int& row, int& col)
{
    int i = 0;
    col = 0;
    // The letters form a base-26 number with digits 1..26 instead of 0..25: "AB" gives 1 * 26 + 2
    // = 28, and the decrement below makes it column 27.
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    --col;
    // Rejects a text without letters, without a row number or with row 0: "12" leaves i at 0, "B"
    // fails the conversion, and "B0" gives row -1.
    return ok && row >= 0 && col >= 0 && i > 0;
}

/// The text of a <si> or <is> element (all its <t> descendants joined).
QString readRichText(QXmlStreamReader& x, const QString& endName)
{
    QString s;
    while (!x.atEnd()) {
        x.readNext();
        // readElementText leaves the reader on the end tag of t, so the loop goes on from there
        // until the enclosing element ends. A text split into the runs "ab" and "cd" comes back as
        // "abcd".
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            s += x.readElementText();
        else if (x.isEndElement() && x.name() == endName)
            break;
    }
    return s;
}

// Reads the relationship targets and the shared strings before the sheets, since a sheet's id
// needs the former and its cells the latter. Sheets are appended one by one, so after a failure
// the list can hold those read before it. The error pointer may be null.
bool readWorkbook(const QString& fileName, std::vector<KeptSheet>& sheets, QString* error)
{
    QuaZip zip(fileName);
    if (!zip.open(QuaZip::mdUnzip)) {
        if (error) *error = QStringLiteral("not an XLSX workbook: ") + fileName;
        return false;
    }
    bool found = false;
    const QByteArray workbook = zipEntry(zip, QStringLiteral("xl/workbook.xml"), &found);
    if (!found) {
        if (error) *error = QStringLiteral("not an XLSX workbook: ") + fileName;
        return false;
    }
    std::map<QString, QString> targets;
    {
        // A missing relationships part does not stop the read here, because a reader without input
        // simply ends; it shows up later as a missing sheet. A missing shared strings part is
        // accepted, as a workbook can do without one.
        QXmlStreamReader x(zipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &found));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
                QString t = x.attributes().value("Target").toString();
                // A target with a leading slash counts from the package root, any other from xl/:
                // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/a.xml"
                // becomes "xl/a.xml", which is how zip entries are named.
                t = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
                targets[x.attributes().value("Id").toString()] = t;
            }
        }
    }
    std::vector<QString> shared;
    {
        const QByteArray sst = zipEntry(zip, QStringLiteral("xl/sharedStrings.xml"), &found);
        QXmlStreamReader x(sst);
        while (!x.atEnd()) {
            x.readNext();
            // Cells refer to a shared string by its position, so each si element must add one
            // entry, even when its text is empty.
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                shared.push_back(readRichText(x, QStringLiteral("si")));
        }
    }
    QXmlStreamReader wx(workbook);
    while (!wx.atEnd()) {
        wx.readNext();
        if (!(wx.isStartElement() && wx.name() == QLatin1String("sheet"))) continue;
        KeptSheet sheet;
        sheet.name = wx.attributes().value("name").toString();
        QString rid;
        // Compared by local name, so the prefix in front of id does not matter; sheetId is a
        // different name and is not mistaken for it.
        for (const QXmlStreamAttribute& a : wx.attributes())
            if (a.name() == QLatin1String("id")) rid = a.value().toString();
        const QByteArray xml = zipEntry(zip, targets[rid], &found);
        if (!found) {
            if (error) *error = QStringLiteral("sheet missing in workbook: ") + sheet.name;
            return false;
        }
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == QLatin1String("col")) {
                KeptColumn c;
                c.first = x.attributes().value("min").toInt() - 1;
                c.last = x.attributes().value("max").toInt() - 1;
                c.width = x.attributes().value("width").toDouble();
                // A worksheet has at most 16384 columns. A range that is reversed, starts below
                // column 1 or passes this limit is left out without an error.
                if (c.first >= 0 && c.last >= c.first && c.last < 16384) sheet.columns.push_back(c);
                continue;
            }
            if (x.name() != QLatin1String("c")) continue;
            int row = 0, col = 0;
            // A cell whose reference is absent or malformed is passed over; the outer loop then
            // walks through its children and ignores them.
            if (!parseRef(x.attributes().value("r").toString(), row, col)) continue;
            const QString t = x.attributes().value("t").toString();
            KeptCell cell;
            QString v, f;
            bool hasValue = false;
            // Collects value, formula and inline text up to the cell's end tag, whatever their
            // order. hasValue keeps an empty value element apart from a cell that carries only a
            // style.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    v = x.readElementText();
                    hasValue = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("f"))
                    f = x.readElementText();
                else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    v = readRichText(x, QStringLiteral("is"));
                    hasValue = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
            // The formula is tested first because such a cell usually has a value and a type too.
            // The stored result is kept as a number, so a text result becomes 0.
            if (!f.isEmpty()) {
                cell.kind = KeptCell::Kind::Formula;
                cell.text = f;
                cell.number = v.toDouble();
            } else if (!hasValue) {
                continue;
            } else if (t == QLatin1String("s")) {
                // An index outside the list gives an empty text instead of a failed read; with 3
                // strings, 0..2 are valid.
                const int k = v.toInt();
                cell.text = k >= 0 && k < int(shared.size()) ? shared[k] : QString();
            } else if (t == QLatin1String("inlineStr") || t == QLatin1String("str")) {
                cell.text = v;
            } else if (t == QLatin1String("b")) {
                cell.kind = KeptCell::Kind::Bool;
                cell.number = v.toInt();
            } else {
                // Takes cells without a type, the usual form of a number, and also types not named
                // above; a value that is no number becomes 0.
                cell.kind = KeptCell::Kind::Number;
                cell.number = v.toDouble();
            }
            // A later cell with the same reference replaces the earlier one.
            sheet.cells[{row, col}] = cell;
        }
        // Asked after the loop because atEnd is true both at the end of the document and after a
        // parse error.
        if (x.hasError()) {
            if (error) *error = QStringLiteral("unreadable sheet: ") + sheet.name;
            return false;
        }
        sheets.push_back(std::move(sheet));
    }
    if (wx.hasError()) {
        if (error) *error = QStringLiteral("unreadable workbook: ") + fileName;
        return false;
    }
    return true;
}

// Plain writes the grid from sheet row 1. Compare puts a caption row above it, so grid row r lands
// in sheet row r + 2, and colours cells by the marks in columns 0 and 2.
enum class ExportKind { Plain, Compare };

// --- export into an existing workbook -------------------------------------------------------------
// The other sheets of an existing workbook are kept exactly: every part of the file is copied as it
// is, and only the workbook's sheet list, its relationships, the content types and the styles get
// the new sheet's entries. The new sheet is written with inline strings, so the shared strings of
// the kept sheets stay as they are.

QString xmlText(const QString& s)
{
    // Serves element text and quoted attributes alike, which is why the double quote is escaped
    // too. Control characters other than tab, line feed and carriage return are dropped, since XML
    // 1.0 does not permit them.
    QString out;
    for (const QChar ch : s) {
        if (ch == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (ch == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (ch == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (ch == QLatin1Char('"'))
            out += QStringLiteral("&quot;");
        else if (ch.unicode() < 32 && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r'))
            continue;
        else
            out += ch;
    }
    return out;
}

// The inverse of parseRef. Letters are found from the last to the first, and c - 1 maps digits
// 1..26 to 0..25: column 27 starts with c = 28, gives B from 27 % 26 = 1, then c = 1 gives A, so
// row 11 and column 27 make "AB12".
QString cellRef(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

/// Appends `entries` to the element `tag` of a styles text and updates its count; the index of the
/// first entry appended, or -1 when the styles have no such element.
int appendStyleEntries(QByteArray& styles, const QByteArray& tag, const QByteArray& entries, int added)
{
    // After the tag name only a space or the end of the tag is accepted, so an element whose name
    // merely begins the same is not taken.
    const QRegularExpression open(QStringLiteral("<%1( [^>]*)?>").arg(QString::fromLatin1(tag)));
    const QString text = QString::fromUtf8(styles);
    const QRegularExpressionMatch m = open.match(text);
    if (!m.hasMatch()) return -1;
    const QByteArray close = "</" + tag + ">";
    const qsizetype end = styles.indexOf(close, m.capturedEnd());
    // Both early returns come before the first change, so the styles are then untouched and
    // appendSheetStyles falls back to index 0.
    if (end < 0) return -1;
    // the existing count: the attribute, else the elements between
    int count = 0;
    const QRegularExpression cnt(QStringLiteral("count=\"(\\d+)\""));
    const QRegularExpressionMatch cm = cnt.match(m.captured(0));
    const QByteArray inner = styles.mid(m.capturedEnd(), end - m.capturedEnd());
    if (cm.hasMatch()) {
        count = cm.captured(1).toInt();
    } else {
        const QByteArray child = tag == "fonts" ? "<font" : tag == "fills" ? "<fill" : "<xf";
        // The character after the name must be a space, a closing bracket or a slash, so a longer
        // name with the same beginning is not counted.
        for (qsizetype i = inner.indexOf(child); i >= 0; i = inner.indexOf(child, i + 1))
            if (i + child.size() < inner.size() &&
                (inner[i + child.size()] == ' ' || inner[i + child.size()] == '>' || inner[i + child.size()] == '/'))
                ++count;
    }
    // The entries go in before the start tag is rewritten, because end is a position in the text
    // with the old tag. A count growing from 9 to 10 makes the tag one byte longer and would shift
    // it.
    styles.insert(end, entries);
    QString head = m.captured(0);
    // These positions count from the beginning of the start tag, since the count was searched in
    // that tag alone, and therefore fit head directly.
    if (cm.hasMatch())
        head.replace(cm.capturedStart(), cm.capturedLength(), QStringLiteral("count=\"%1\"").arg(count + added));
    else
        head.insert(head.size() - 1, QStringLiteral(" count=\"%1\"").arg(count + added));
    const QByteArray headBytes = head.toUtf8();
    const qsizetype at = styles.indexOf(m.captured(0).toUtf8());
    styles.replace(at, m.captured(0).toUtf8().size(), headBytes);
    // The old count is the index of the first new entry: with 5 entries and 6 added, the attribute
    // says 11 and the result is 5.
    return count;
}

// A package part held whole and uncompressed in memory, under its zip name without a leading
// slash, such as xl/workbook.xml.
struct ZipPart {
    QString name;
    QByteArray data;
};

// Keeps the order of the archive. One unreadable entry fails the whole read, since a merge built
// from a partial list would lose parts of the workbook.
bool readZipParts(const QString& fileName, std::vector<ZipPart>& parts)
{
    QuaZip zip(fileName);
    if (!zip.open(QuaZip::mdUnzip)) return false;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::ReadOnly)) return false;
        parts.push_back({zip.getCurrentFileName(), f.readAll()});
    }
    // goToNextFile returns false at the end of the list as well as on a failure, and the zip error
    // tells the two apart.
    return zip.getZipError() == 0;
}

// The result points into the vector, so adding or removing parts can invalidate it; look the part
// up again after such a change.
ZipPart* findPart(std::vector<ZipPart>& parts, const QString& name)
{
    for (ZipPart& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

// Stores the parts in vector order and stops at the first failure. Whatever was written by then
// stays on disk until saveGrid removes it.
bool writeZipParts(const QString& fileName, const std::vector<ZipPart>& parts)
{
    QuaZip zip(fileName);
    if (!zip.open(QuaZip::mdCreate)) return false;
    for (const ZipPart& p : parts) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(p.name))) return false;
        if (f.write(p.data) != p.data.size()) return false;
        f.close();
        // Compressed data can still be flushed when the entry closes, so its error is read after
        // the close.
        if (f.getZipError() != 0) return false;
    }
    // Closing writes the archive's directory, so a failure can still occur here and is asked for
    // afterwards.
    zip.close();
    return zip.getZipError() == 0;
}

/// The finished workbook takes the old one's place in one step (rename over it) and keeps its
/// permissions; a new workbook gets the usual ones.
bool replaceWorkbook(const QString& tmpName, const QString& xlsFileName, QString* error)
{
    // Read before the rename, while the old file still stands at the target, and set on the
    // temporary file so that the workbook need not be changed once it is in place.
    const QFileDevice::Permissions mode =
        QFileInfo::exists(xlsFileName) ? QFile(xlsFileName).permissions()
                                       : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile(tmpName).setPermissions(mode);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(tmpName).toStdString()),
                            std::filesystem::path(QFile::encodeName(xlsFileName).toStdString()), ec);
    if (ec) {
        // On failure the temporary file goes and the old workbook stays where it was.
        QFile::remove(tmpName);
        if (error) *error = QStringLiteral("cannot replace ") + xlsFileName;
        return false;
    }
    return true;
}

/// The texts of a workbook's sheet list, its relationships and its content types.
struct WorkbookTexts {
    // Edited as text apart from the parts they came from; mergeSheetIntoWorkbook writes them back
    // when removal and addition are both done.
    QString wb, rels, types;
};

/// The style indices of a merged sheet: the wrapped caption row, plain cells, and right-aligned
/// cells without mark and with marks 1..3.
struct SheetStyles {
    // Zero is the fallback when the workbook has no styles to extend: index 0 is then used for all
    // cells of the new sheet.
    int wrap = 0, plain = 0;
    std::array<int, 4> right{0, 0, 0, 0};
};

/// Takes the sheet named `sheetName` out of the workbook: its entry, relationship, content type
/// and part (and the calculation chain, which may name its cells). `maxSheetId` receives the
/// highest sheet id of the workbook as it was.
void removeSheetNamed(std::vector<ZipPart>& parts, WorkbookTexts& t, const QString& sheetName, int& maxSheetId)
{
    const QRegularExpression sheetEl(QStringLiteral("<sheet\\b[^>]*/>"));
    const QRegularExpression nameAttr(QStringLiteral("\\bname=\"([^\"]*)\""));
    const QRegularExpression ridAttr(QStringLiteral("\\br:id=\"([^\"]*)\""));
    const QRegularExpression idAttr(QStringLiteral("\\bsheetId=\"(\\d+)\""));
    maxSheetId = 0;
    QString oldRid;
    for (auto it = sheetEl.globalMatch(t.wb); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The sheet about to be removed counts as well, so the new id lies above all old ones: ids
        // 1, 2 and 7 lead to 8 in addSheet.
        maxSheetId = std::max(maxSheetId, idAttr.match(m.captured(0)).captured(1).toInt());
        const QString n = nameAttr.match(m.captured(0)).captured(1);
        // Names stand escaped in the workbook text, so the wanted name is escaped the same way
        // before comparing.
        if (n == xmlText(sheetName)) oldRid = ridAttr.match(m.captured(0)).captured(1);
    }
    // Without a sheet of this name there is nothing to take out, and the highest id is already
    // known.
    if (oldRid.isEmpty()) return;
    for (auto it = sheetEl.globalMatch(t.wb); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (ridAttr.match(m.captured(0)).captured(1) == oldRid) {
            // Match positions hold only for the text before this removal, so the loop must end
            // here.
            t.wb.remove(m.capturedStart(), m.capturedLength());
            break;
        }
    }
    const QRegularExpression relEl(
        QStringLiteral("<Relationship\\b[^>]*\\bId=\"%1\"[^>]*/>").arg(QRegularExpression::escape(oldRid)));
    const QRegularExpressionMatch rm = relEl.match(t.rels);
    if (!rm.hasMatch()) return;
    QString target = QRegularExpression(QStringLiteral("\\bTarget=\"([^\"]*)\"")).match(rm.captured(0)).captured(1);
    t.rels.remove(rm.capturedStart(), rm.capturedLength());
    // Makes a part name by the rule readWorkbook uses for targets, so that it matches the names in
    // parts and, with a slash in front, the PartName in the content types.
    const QString part = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    // The sheet's own relationships go with it: for xl/worksheets/sheet2.xml that is
    // xl/worksheets/_rels/sheet2.xml.rels.
    std::erase_if(parts, [&](const ZipPart& p) {
        return p.name == part || p.name == QStringLiteral("xl/worksheets/_rels/") + part.section(QLatin1Char('/'), -1) +
                                               QStringLiteral(".rels");
    });
    t.types.remove(QRegularExpression(
        QStringLiteral("<Override\\b[^>]*PartName=\"/%1\"[^>]*/>").arg(QRegularExpression::escape(part))));
    // the calculation chain may name cells of the removed sheet; the program rebuilds it
    if (findPart(parts, QStringLiteral("xl/calcChain.xml"))) {
        // Part, relationship and content type go together, or the package would name a part it no
        // longer contains.
        std::erase_if(parts, [](const ZipPart& p) { return p.name == QStringLiteral("xl/calcChain.xml"); });
        t.rels.remove(QRegularExpression(QStringLiteral("<Relationship\\b[^>]*calcChain[^>]*/>")));
        t.types.remove(QRegularExpression(QStringLiteral("<Override\\b[^>]*calcChain[^>]*/>")));
    }
}

/// Appends the new sheet's font, mark fills and cell formats to the workbook's styles.
SheetStyles appendSheetStyles(QByteArray& styles, const std::optional<TExportFont>& font)
{
    SheetStyles out;
    // Without a requested font, or without a fonts element to extend, the new formats use font 0
    // of the workbook.
    int fontId = 0;
    if (font) {
        const QByteArray f = QStringLiteral("<font><sz val=\"%1\"/><name val=\"%2\"/></font>")
                                 .arg(font->pointSize)
                                 .arg(xmlText(font->name))
                                 .toUtf8();
        const int at = appendStyleEntries(styles, "fonts", f, 1);
        fontId = at < 0 ? 0 : at;
    }
    QByteArray fills;
    int fillCount = 0;
    // Starts at 1 because mark 0 is the uncoloured case and needs no fill of its own.
    for (int k = 1; k < 4; ++k) {
        // QColor::name gives a # and six hex digits; the # is dropped and FF goes in front as
        // opaque alpha, so #ffcc00 becomes FFFFCC00.
        fills += QStringLiteral(
                     "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF%1\"/><bgColor indexed=\"64\"/>"
                     "</patternFill></fill>")
                     .arg(kOfficeMarkColors[k].name().mid(1).toUpper())
                     .toUtf8();
        ++fillCount;
    }
    const int fillBase = appendStyleEntries(styles, "fills", fills, fillCount);
    const QString fa = font ? QStringLiteral(" applyFont=\"1\"") : QString();
    QByteArray xfs;
    xfs += QStringLiteral(
               "<xf numFmtId=\"0\" fontId=\"%1\" fillId=\"0\" borderId=\"0\" xfId=\"0\"%2 applyAlignment=\"1\">"
               "<alignment wrapText=\"1\"/></xf>")
               .arg(fontId)
               .arg(fa)
               .toUtf8();
    xfs += QStringLiteral("<xf numFmtId=\"0\" fontId=\"%1\" fillId=\"0\" borderId=\"0\" xfId=\"0\"%2/>")
               .arg(fontId)
               .arg(fa)
               .toUtf8();
    for (int k = 0; k < 4; ++k) {
        // Fills were appended in mark order: with fillBase 2, marks 1, 2 and 3 get fills 2, 3 and
        // 4. Mark 0, or a workbook without a fills element, uses fill 0, and applyFill is then
        // left out.
        const int fill = k == 0 || fillBase < 0 ? 0 : fillBase + k - 1;
        xfs += QStringLiteral(
                   "<xf numFmtId=\"0\" fontId=\"%1\" fillId=\"%2\" borderId=\"0\" xfId=\"0\"%3%4 applyAlignment=\"1\">"
                   "<alignment horizontal=\"right\"/></xf>")
                   .arg(fontId)
                   .arg(fill)
                   .arg(fa)
                   .arg(fill ? QStringLiteral(" applyFill=\"1\"") : QString())
                   .toUtf8();
    }
    // The 6 must equal the number of formats built above: one wrapped, one plain and four
    // right-aligned. With 10 formats already present, wrap becomes 10, plain 11 and right 12..15.
    const int base = appendStyleEntries(styles, "cellXfs", xfs, 6);
    if (base >= 0) {
        out.wrap = base;
        out.plain = base + 1;
        for (int k = 0; k < 4; ++k) out.right[std::size_t(k)] = base + 2 + k;
    }
    return out;
}

/// The worksheet part of the grid: frozen first row and column, the column widths, the rows
/// (a comparison sheet with its caption row and the mark colours of its number columns).
QString sheetXml(const TExportGrid& grid, const std::optional<TExportFont>& font, ExportKind kind,
                 const SheetStyles& st)
{
    // The frozen pane must match worksheet_freeze_panes(ws, 1, 1) in saveGrid, so that merged and
    // new workbooks scroll alike.
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"1\" ySplit=\"1\" "
        "topLeftCell=\"B2\" activePane=\"bottomRight\" state=\"frozen\"/></sheetView></sheetViews>"
        "<sheetFormatPr defaultRowHeight=\"15\"/><cols>");
    const int cols = grid.colCount();
    for (int c = 0; c < cols; ++c) {
        // A column without a given width takes 64 pixels, the value ExportGridFromModel also fills
        // in.
        const int px = c < int(grid.colWidthsPx.size()) ? grid.colWidthsPx[std::size_t(c)] : 64;
        // Turns pixels into character widths, with 5 pixels of padding and 7 per character: 64
        // gives 59 / 7 = 8.43. Widths up to 5 give 0, and a width of 0 or less also hides the
        // column.
        const double width = px <= 5 ? 0.0 : (px - 5) / 7.0;
        xml += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"%3/>")
                   .arg(c + 1)
                   .arg(width, 0, 'f', 2)
                   .arg(px <= 0 ? QStringLiteral(" hidden=\"1\"") : QString());
    }
    xml += QStringLiteral("</cols><sheetData>");
    auto cellXml = [&](int r, int c, const QString& t, int style) -> QString {
        const TCellValue v = CellValueOf(t);
        const QString ref = cellRef(r, c);
        switch (v.kind) {
        case TCellValue::Kind::Blank:
            // A blank cell is written only to carry its format; in the plain style and without a
            // font it is left out.
            return style != st.plain || font ? QStringLiteral("<c r=\"%1\" s=\"%2\"/>").arg(ref).arg(style) : QString();
        case TCellValue::Kind::Number:
            // 17 significant digits are enough for a double to be read back exactly.
            return QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>")
                .arg(ref)
                .arg(style)
                .arg(QString::number(v.number, 'g', 17));
        case TCellValue::Kind::Text:
            return QStringLiteral("<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                .arg(ref)
                .arg(style)
                .arg(xmlText(v.text));
        }
        return {};
    };
    const int rows = int(grid.cells.size());
    // Row heights are stored in points, 0.75 of a pixel at 96 dots per inch: 20 pixels give 15.00.
    const double row0pt = grid.row0HeightPx * 0.75;
    if (kind == ExportKind::Plain) {
        for (int r = 0; r < rows; ++r) {
            xml += r == 0 ? QStringLiteral("<row r=\"1\" ht=\"%1\" customHeight=\"1\">").arg(row0pt, 0, 'f', 2)
                          : QStringLiteral("<row r=\"%1\">").arg(r + 1);
            for (int c = 0; c < cols; ++c) xml += cellXml(r, c, grid.cell(c, r), r == 0 ? st.wrap : st.right[0]);
            xml += QStringLiteral("</row>");
        }
    } else {
        xml += QStringLiteral("<row r=\"1\" ht=\"%1\" customHeight=\"1\">").arg(row0pt, 0, 'f', 2);
        // The captions stand above columns 1 and 3; the other cells of the row are blank and carry
        // just the wrap format.
        for (int c = 0; c < cols; ++c)
            xml += cellXml(0, c,
                           c == 1   ? QStringLiteral("Current Calc")
                           : c == 3 ? QStringLiteral("Previos Calc")
                                    : QString(),
                           st.wrap);
        xml += QStringLiteral("</row>");
        for (int r = 0; r < rows; ++r) {
            // The caption row takes sheet row 1, so grid row 0 is written as row 2. cellXml counts
            // rows from 0 and therefore gets r + 1 for the same row.
            xml += QStringLiteral("<row r=\"%1\">").arg(r + 2);
            for (int c = 0; c < cols; ++c) {
                const QString t = grid.cell(c, r);
                // Only columns 0 and 2 are searched for a mark character; a cell elsewhere keeps
                // index 0 even if its text contains one.
                const int mark = (c == 0 || c == 2) ? MarkColorIndex(t) : 0;
                xml += cellXml(r + 1, c, t, st.right[std::size_t(mark)]);
            }
            xml += QStringLiteral("</row>");
        }
    }
    xml += QStringLiteral("</sheetData></worksheet>");
    return xml;
}

/// Adds the sheet part under the first free part name with its relationship, content type and
/// entry (sheet id one above the highest); false when the workbook has no sheet list.
bool addSheet(std::vector<ZipPart>& parts, WorkbookTexts& t, const QString& sheetName, int maxSheetId,
              const QString& xml)
{
    // Takes the lowest free number, so one released by removeSheetNamed is used again: with sheet1
    // and sheet3 present, the new part is sheet2.
    int n = 1;
    while (findPart(parts, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n))) ++n;
    const QString partName = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
    parts.push_back({partName, xml.toUtf8()});
    // Searches for a free relationship id in the same way; the closing quote in the pattern keeps
    // rId1 from matching rId12.
    int r = 1;
    while (t.rels.contains(QStringLiteral("Id=\"rId%1\"").arg(r))) ++r;
    const QString rid = QStringLiteral("rId%1").arg(r);
    t.rels.insert(t.rels.lastIndexOf(QStringLiteral("</Relationships>")),
                  QStringLiteral("<Relationship Id=\"%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                 "relationships/worksheet\" Target=\"worksheets/sheet%2.xml\"/>")
                      .arg(rid)
                      .arg(n));
    t.types.insert(t.types.lastIndexOf(QStringLiteral("</Types>")),
                   QStringLiteral("<Override PartName=\"/%1\" ContentType=\"application/vnd.openxmlformats-"
                                  "officedocument.spreadsheetml.worksheet+xml\"/>")
                       .arg(partName));
    const qsizetype sheetsEnd = t.wb.lastIndexOf(QStringLiteral("</sheets>"));
    // The parts and the other two texts are already changed at this point, so the caller must give
    // up without writing them, as mergeSheetIntoWorkbook does.
    if (sheetsEnd < 0) return false;
    t.wb.insert(sheetsEnd, QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"%3\"/>")
                               .arg(xmlText(sheetName))
                               .arg(maxSheetId + 1)
                               .arg(rid));
    // The new entry uses the r: prefix, which has to be declared. A workbook that binds the
    // namespace to another prefix gets this declaration in addition.
    if (!t.wb.contains(QStringLiteral("xmlns:r=")))
        t.wb.replace(QStringLiteral("<workbook "),
                     QStringLiteral(
                         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "));
    return true;
}

// Edits the whole package in memory and writes it once to tmpName; xlsFileName is only read. The
// old sheet goes first so that its name, part number and relationship id are free again, then the
// styles are extended because sheetXml needs their indexes, and the new sheet comes last.
bool mergeSheetIntoWorkbook(const TExportGrid& grid, const QString& xlsFileName, const QString& sheetName,
                            const std::optional<TExportFont>& font, ExportKind kind, const QString& tmpName,
                            QString* error)
{
    const QString wbPart = QStringLiteral("xl/workbook.xml"), relsPart = QStringLiteral("xl/_rels/workbook.xml.rels"),
                  typesPart = QStringLiteral("[Content_Types].xml");
    std::vector<ZipPart> parts;
    // Requiring all three parts here is what lets the code below use the results of findPart
    // without a null test.
    if (!readZipParts(xlsFileName, parts) || !findPart(parts, wbPart) || !findPart(parts, relsPart) ||
        !findPart(parts, typesPart)) {
        if (error) *error = QStringLiteral("not an XLSX workbook: ") + xlsFileName;
        return false;
    }
    WorkbookTexts t{QString::fromUtf8(findPart(parts, wbPart)->data),
                    QString::fromUtf8(findPart(parts, relsPart)->data),
                    QString::fromUtf8(findPart(parts, typesPart)->data)};
    int maxSheetId = 0;
    removeSheetNamed(parts, t, sheetName, maxSheetId);
    // The parts are looked up again after the removal: it moves the parts behind the removed ones.
    SheetStyles styles;
    // The pointer lives only in this statement, because addSheet appends to the vector next. A
    // workbook without a styles part keeps all indexes at 0.
    if (ZipPart* stylesPart = findPart(parts, QStringLiteral("xl/styles.xml")))
        styles = appendSheetStyles(stylesPart->data, font);
    if (!addSheet(parts, t, sheetName, maxSheetId, sheetXml(grid, font, kind, styles))) {
        if (error) *error = QStringLiteral("unreadable workbook: ") + xlsFileName;
        return false;
    }
    // The edited texts go back into their parts only now, after the last step that changes them.
    findPart(parts, wbPart)->data = t.wb.toUtf8();
    findPart(parts, relsPart)->data = t.rels.toUtf8();
    findPart(parts, typesPart)->data = t.types.toUtf8();
    // The content types come first in the package.
    std::stable_partition(parts.begin(), parts.end(), [&](const ZipPart& p) { return p.name == typesPart; });
    if (!writeZipParts(tmpName, parts)) {
        if (error) *error = QStringLiteral("cannot write the workbook");
        return false;
    }
    return true;
}

// Does the work of both public exports. For an existing target the sheet is merged into the
// package text, and for a new one libxlsxwriter writes the workbook. Both results are built under
// a temporary name in the target's directory, so the final rename stays within one directory and
// an old workbook keeps its content until then.
bool saveGrid(const TExportGrid& grid, const QString& xlsFileName, const QString& workSheetName,
              const std::optional<TExportFont>& font, ExportKind kind, QString* error)
{
    std::vector<KeptSheet> kept;
    const bool existing = QFileInfo::exists(xlsFileName);
    if (existing) {
        // an unreadable workbook is left as it is
        if (!readWorkbook(xlsFileName, kept, error)) return false;
        // Only the outcome of the read counts; the merge reads the package again as raw parts.
        kept.clear();
    }
    const LxwApi* api = xlsxWriterApi(error);
    if (!api) return false;
    const LxwApi& lxw = *api;
    // The workbook is written beside the target and renamed over it when complete.
    const QFileInfo target(xlsFileName);
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
    if (!tmp.open()) {
        if (error) *error = QStringLiteral("cannot write in ") + target.absolutePath();
        return false;
    }
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    tmp.close();
    if (existing) {
        // From here this branch looks after the file itself: a failed merge removes it, and
        // replaceWorkbook renames or removes it.
        tmp.setAutoRemove(false);
        QFile::remove(QFile::decodeName(tmpName));
        if (!mergeSheetIntoWorkbook(grid, xlsFileName, CleanSheetName(workSheetName), font, kind,
                                    QFile::decodeName(tmpName), error)) {
            QFile::remove(QFile::decodeName(tmpName));
            return false;
        }
        return replaceWorkbook(QFile::decodeName(tmpName), xlsFileName, error);
    }
    lxw_workbook* wbRaw = lxw.workbook_new(tmpName.constData());
    if (!wbRaw) {
        if (error) *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    const QString cleanName = CleanSheetName(workSheetName);
    QString sheetName = cleanName;
    // Retries with a numbered name while the library refuses the current one. Cutting to 26
    // characters leaves room for the longest suffix, "(999)", within the limit of 31.
    for (int k = 2; lxw.workbook_validate_sheet_name(wbRaw, sheetName.toUtf8().constData()) != LXW_NO_ERROR && k < 1000;
         ++k)
        sheetName = cleanName.left(26) + QStringLiteral("(%1)").arg(k);
    lxw_worksheet* ws = lxw.workbook_add_worksheet(wbRaw, sheetName.toUtf8().constData());
    if (!ws) {
        // workbook_close also frees the workbook, so leaving without it would leak the memory.
        lxw.workbook_close(wbRaw);
        if (error) *error = QStringLiteral("invalid sheet name: ") + workSheetName;
        return false;
    }
    lxw.worksheet_freeze_panes(ws, 1, 1);

    // A cell in libxlsxwriter has one format and inherits nothing from another, so each format
    // made below needs the font set on it.
    auto baseFormat = [&](lxw_format* f) {
        if (font) {
            lxw.format_set_font_name(f, font->name.toUtf8().constData());
            lxw.format_set_font_size(f, font->pointSize);
        }
        return f;
    };
    lxw_format* fmtWrap = baseFormat(lxw.workbook_add_format(wbRaw));
    lxw.format_set_text_wrap(fmtWrap);
    lxw_format* fmtPlain = baseFormat(lxw.workbook_add_format(wbRaw));
    std::array<lxw_format*, 4> fmtRight{};
    for (int k = 0; k < 4; ++k) {
        fmtRight[k] = baseFormat(lxw.workbook_add_format(wbRaw));
        lxw.format_set_align(fmtRight[k], LXW_ALIGN_RIGHT);
        // A colour that is not valid sets no background. The mask drops the alpha byte, because
        // the library expects 0xRRGGBB.
        if (kOfficeMarkColors[k].isValid())
            lxw.format_set_bg_color(fmtRight[k], lxw_color_t(kOfficeMarkColors[k].rgb() & 0xFFFFFF));
    }

    // Makes the same choices as cellXml in sheetXml; change both together, or new and merged
    // workbooks will differ.
    auto writeCell = [&](lxw_row_t r, lxw_col_t c, const QString& t, lxw_format* f) {
        const TCellValue v = CellValueOf(t);
        switch (v.kind) {
        case TCellValue::Kind::Blank:
            if (f != fmtPlain || font) lxw.worksheet_write_blank(ws, r, c, f);
            break;
        case TCellValue::Kind::Number: lxw.worksheet_write_number(ws, r, c, v.number, f); break;
        case TCellValue::Kind::Text: lxw.worksheet_write_string(ws, r, c, v.text.toUtf8().constData(), f); break;
        }
    };

    const int cols = grid.colCount();
    const int rows = int(grid.cells.size());
    for (int c = 0; c < cols; ++c) {
        const int px = c < int(grid.colWidthsPx.size()) ? grid.colWidthsPx[c] : 64;
        // The library takes pixels here, whereas sheetXml has to convert them itself.
        lxw.worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c), lxw_col_t(px), nullptr);
    }
    lxw.worksheet_set_row_pixels(ws, 0, uint32_t(grid.row0HeightPx), nullptr);
    if (kind == ExportKind::Plain) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                writeCell(lxw_row_t(r), lxw_col_t(c), grid.cell(c, r), r == 0 ? fmtWrap : fmtRight[0]);
    } else {
        for (int c = 0; c < cols; ++c) {
            const QString caption = c == 1   ? QStringLiteral("Current Calc")
                                    : c == 3 ? QStringLiteral("Previos Calc")
                                             : QString();
            writeCell(0, lxw_col_t(c), caption, fmtWrap);
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QString t = grid.cell(c, r);
                const int mark = (c == 0 || c == 2) ? MarkColorIndex(t) : 0;
                writeCell(lxw_row_t(r + 1), lxw_col_t(c), t, fmtRight[mark]);
            }
    }
    // The library assembles the file during the close, so write failures show up only here; the
    // workbook must not be used afterwards.
    const lxw_error err = lxw.workbook_close(wbRaw);
    if (err != LXW_NO_ERROR) {
        QFile::remove(QString::fromLocal8Bit(tmpName));
        if (error) *error = QString::fromUtf8(lxw.lxw_strerror(err));
        return false;
    }
    // After a successful rename the temporary name no longer exists, so the automatic removal by
    // tmp finds nothing to delete.
    return replaceWorkbook(QFile::decodeName(tmpName), xlsFileName, error);
}

}  // namespace

int TExportGrid::colCount() const
{
    // Takes the longest of the width list and the rows, so rows may differ in length: 3 widths and
    // one row of 5 cells give 5, and cell answers for the gaps with an empty text.
    std::size_t n = colWidthsPx.size();
    for (const auto& row : cells) n = std::max(n, row.size());
    return int(n);
}

QString TExportGrid::cell(int col, int row) const
{
    // The row has to be checked before the last test, which uses it as an index.
    if (row < 0 || row >= int(cells.size()) || col < 0 || col >= int(cells[row].size())) return {};
    return cells[row][col];
}

// Copies the texts out of the model, reading them as UTF-8, so the result does not depend on the
// model afterwards. The widths are brought to one per column: extra ones are dropped and absent
// ones become 64, so {80} for 3 columns gives {80, 64, 64}.
TExportGrid ExportGridFromModel(const TStringGridModel& grid, const std::vector<int>& colWidthsPx, int row0HeightPx)
{
    TExportGrid g;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < grid.colCount(); ++c) row.push_back(QString::fromStdString(grid.cell(c, r)));
        g.cells.push_back(std::move(row));
    }
    g.colWidthsPx = colWidthsPx;
    g.colWidthsPx.resize(std::size_t(grid.colCount()), 64);
    g.row0HeightPx = row0HeightPx;
    return g;
}

// Gives pixels per millimetre for each direction: 1920 pixels across 480 mm make 4. A device that
// reports no size in millimetres is taken as 96 dots per inch, which is 96 / 25.4 or about 3.78.
void PixelsToMM(const QPaintDevice& device, double& x, double& y)
{
    x = device.widthMM() > 0 ? double(device.width()) / device.widthMM() : 96.0 / 25.4;
    y = device.heightMM() > 0 ? double(device.height()) / device.heightMM() : 96.0 / 25.4;
}

// Tests for blank, then for the plain form of a number, then converts as integer and as floating
// point, with text as the last resort. A text is stored from t and not from the trimmed copy, so
// its outer spaces survive.
TCellValue CellValueOf(const QString& t)
{
    TCellValue v;
    if (t.trimmed().isEmpty()) {
        v.kind = TCellValue::Kind::Blank;
        return v;
    }
    // Only a text that is the plain form of its number is written as a number: "005", "+0.500"
    // or "12.50" stay texts, exactly as the grid shows them.
    const QString trimmed = t.trimmed();
    const std::string s = trimmed.toStdString();
    bool plain = false;
    const double asNumber = QLocale::c().toDouble(trimmed, &plain);
    // The number's 15-digit form must give back the same text. "12.5" passes, while
    // "1234567890123456" would come back as 1.23456789012346e+15 and so stays a text with all its
    // digits.
    if (!plain || QLocale::c().toString(asNumber, 'g', 15) != trimmed) {
        v.kind = TCellValue::Kind::Text;
        v.text = t;
        return v;
    }
    // kNotANumber is passed as the default for a failed conversion, so a cell holding exactly this
    // value ends as Text.
    const std::int32_t i = StrToIntDefTVL(s, kNotANumber);
    if (i != kNotANumber) {
        v.kind = TCellValue::Kind::Number;
        v.number = i;
        return v;
    }
    const double d = StrToFloatDefTVL(s, double(kNotANumber));
    if (d != double(kNotANumber)) {
        v.kind = TCellValue::Kind::Number;
        v.number = d;
        return v;
    }
    v.kind = TCellValue::Kind::Text;
    v.text = t;
    return v;
}

// Drops the characters a sheet name may not hold, limits the length and replaces an empty or
// reserved result with Sheet1. "'Rates/2'" loses the slash, then both apostrophes, and becomes
// "Rates2".
QString CleanSheetName(const QString& name)
{
    QString n;
    for (const QChar ch : name)
        if (!QStringLiteral("[]:*?/\\").contains(ch) && ch.unicode() >= 32) n += ch;
    n = n.trimmed();
    while (n.startsWith(QLatin1Char('\''))) n.remove(0, 1);
    // The cut comes before the trailing apostrophes are removed, since it can leave one at the new
    // end.
    n = n.left(31);
    while (n.endsWith(QLatin1Char('\''))) n.chop(1);
    if (n.isEmpty() || n.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0) n = QStringLiteral("Sheet1");
    return n;
}

// The order of _char_in_0_2_columns decides, not the order in the text. A result of 0 means no
// match or a match of entry 0. The exports use the result as an index into four right-aligned
// formats, so the table must not grow past 4 entries.
int MarkColorIndex(const QString& t)
{
    for (int k = 0; k < int(_char_in_0_2_columns.size()); ++k)
        if (t.contains(QLatin1Char(_char_in_0_2_columns[k]))) return k;
    return 0;
}

bool SaveStringGridToXLS(const TExportGrid& grid, const QString& xlsFileName, const QString& workSheetName,
                         const std::optional<TExportFont>& font, QString* error)
{
    return saveGrid(grid, xlsFileName, workSheetName, font, ExportKind::Plain, error);
}

bool SaveCompareStringGridToXLS(const TExportGrid& grid, const QString& xlsFileName, const QString& workSheetName,
                                const std::optional<TExportFont>& font, QString* error)
{
    return saveGrid(grid, xlsFileName, workSheetName, font, ExportKind::Compare, error);
}

// Reads the whole workbook, cells included, and returns the names in the order of its sheet list.
// A file that cannot be read gives an empty list and no message.
std::vector<QString> XlsxSheetNames(const QString& xlsFileName)
{
    std::vector<KeptSheet> sheets;
    std::vector<QString> names;
    if (readWorkbook(xlsFileName, sheets, nullptr))
        for (const KeptSheet& s : sheets) names.push_back(s.name);
    return names;
}

QByteArray ReplaceFirstSymbolFont(const QByteArray& rtf)
{
    static const QByteArray from = "segoe ui symbol";
    // The search runs on a lower-case copy so that capitalisation does not matter. Lowering a byte
    // array keeps its length, so the position also fits the original bytes. Later occurrences stay
    // as they are.
    const qsizetype pos = rtf.toLower().indexOf(from);
    if (pos < 0) return rtf;
    QByteArray out = rtf;
    out.replace(pos, from.size(), "Courier New");
    return out;
}

bool ChangeAndSaveRTF(const QByteArray& RM_Rtf, const QString& fNameRTF, bool ChangeFontFlag, ReportsUiPort& ui)
{
    const QByteArray text = ChangeFontFlag ? ReplaceFirstSymbolFont(RM_Rtf) : RM_Rtf;
    // QSaveFile writes to a temporary file until commit, so a failed write leaves an earlier file
    // of this name as it was.
    QSaveFile f(fNameRTF);
    if (!f.open(QIODevice::WriteOnly)) {
        ui.fileRewriteError(fNameRTF.toStdString());
        return false;
    }
    // commit is not reached after a short write, and the unfinished file is then discarded when f
    // goes out of scope.
    if (f.write(text) != text.size() || !f.commit()) {
        ui.fileRewriteError(fNameRTF.toStdString());
        return false;
    }
    return true;
}

}  // namespace tvl::reports
