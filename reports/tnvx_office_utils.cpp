// reports/tnvx_office_utils.cpp: grid exports into XLSX workbooks (libxlsxwriter writes; an existing
// workbook is read with QuaZip and QXmlStreamReader to keep its other sheets) and the RTF writer.
#include "reports/tnvx_office_utils.h"

#include "servicebase/tvl_utils.h"

#include <QDir>
#include <QPaintDevice>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "reports/tvl_xlsxwriter_rt.h"

#include <map>
#include <memory>

namespace tvl::reports {

namespace {

/// One cell of a sheet kept from an existing workbook.
struct KeptCell {
    enum class Kind { Number, Text, Bool, Formula } kind = Kind::Text;
    QString text;    ///< text, or formula without "="
    double number = 0;
};
struct KeptColumn {
    int first = 0, last = 0;
    double width = 0;
};
struct KeptSheet {
    QString name;
    std::map<std::pair<int, int>, KeptCell> cells;  ///< (row, col) from 0
    std::vector<KeptColumn> columns;
};

QByteArray zipEntry(QuaZip& zip, const QString& name, bool* found)
{
    *found = false;
    if (!zip.setCurrentFile(name))
        return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    *found = true;
    return f.readAll();
}

/// "B12" -> row 11, col 1.
bool parseRef(const QString& ref, int& row, int& col)
{
    int i = 0;
    col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    row = ref.mid(i).toInt(&ok) - 1;
    --col;
    return ok && row >= 0 && col >= 0 && i > 0;
}

/// The text of a <si> or <is> element (all its <t> descendants joined).
QString readRichText(QXmlStreamReader& x, const QString& endName)
{
    QString s;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            s += x.readElementText();
        else if (x.isEndElement() && x.name() == endName)
            break;
    }
    return s;
}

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
        QXmlStreamReader x(zipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), &found));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Relationship")) {
                QString t = x.attributes().value("Target").toString();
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
            if (x.isStartElement() && x.name() == QLatin1String("si"))
                shared.push_back(readRichText(x, QStringLiteral("si")));
        }
    }
    QXmlStreamReader wx(workbook);
    while (!wx.atEnd()) {
        wx.readNext();
        if (!(wx.isStartElement() && wx.name() == QLatin1String("sheet")))
            continue;
        KeptSheet sheet;
        sheet.name = wx.attributes().value("name").toString();
        QString rid;
        for (const QXmlStreamAttribute& a : wx.attributes())
            if (a.name() == QLatin1String("id"))
                rid = a.value().toString();
        const QByteArray xml = zipEntry(zip, targets[rid], &found);
        if (!found) {
            if (error) *error = QStringLiteral("sheet missing in workbook: ") + sheet.name;
            return false;
        }
        QXmlStreamReader x(xml);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (x.name() == QLatin1String("col")) {
                KeptColumn c;
                c.first = x.attributes().value("min").toInt() - 1;
                c.last = x.attributes().value("max").toInt() - 1;
                c.width = x.attributes().value("width").toDouble();
                if (c.first >= 0 && c.last >= c.first && c.last < 16384)
                    sheet.columns.push_back(c);
                continue;
            }
            if (x.name() != QLatin1String("c"))
                continue;
            int row = 0, col = 0;
            if (!parseRef(x.attributes().value("r").toString(), row, col))
                continue;
            const QString t = x.attributes().value("t").toString();
            KeptCell cell;
            QString v, f;
            bool hasValue = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) { v = x.readElementText(); hasValue = true; }
                else if (x.isStartElement() && x.name() == QLatin1String("f")) f = x.readElementText();
                else if (x.isStartElement() && x.name() == QLatin1String("is")) { v = readRichText(x, QStringLiteral("is")); hasValue = true; }
                else if (x.isEndElement() && x.name() == QLatin1String("c")) break;
            }
            if (!f.isEmpty()) {
                cell.kind = KeptCell::Kind::Formula;
                cell.text = f;
                cell.number = v.toDouble();
            } else if (!hasValue) {
                continue;
            } else if (t == QLatin1String("s")) {
                const int k = v.toInt();
                cell.text = k >= 0 && k < int(shared.size()) ? shared[k] : QString();
            } else if (t == QLatin1String("inlineStr") || t == QLatin1String("str")) {
                cell.text = v;
            } else if (t == QLatin1String("b")) {
                cell.kind = KeptCell::Kind::Bool;
                cell.number = v.toInt();
            } else {
                cell.kind = KeptCell::Kind::Number;
                cell.number = v.toDouble();
            }
            sheet.cells[{row, col}] = cell;
        }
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

void writeKeptSheet(const LxwApi& lxw, lxw_worksheet* ws, const KeptSheet& s)
{
    for (const KeptColumn& c : s.columns)
        lxw.worksheet_set_column(ws, lxw_col_t(c.first), lxw_col_t(c.last), c.width, nullptr);
    for (const auto& [pos, cell] : s.cells) {
        const auto r = lxw_row_t(pos.first);
        const auto c = lxw_col_t(pos.second);
        switch (cell.kind) {
        case KeptCell::Kind::Number: lxw.worksheet_write_number(ws, r, c, cell.number, nullptr); break;
        case KeptCell::Kind::Bool: lxw.worksheet_write_boolean(ws, r, c, int(cell.number), nullptr); break;
        case KeptCell::Kind::Formula:
            lxw.worksheet_write_formula_num(ws, r, c, cell.text.toUtf8().constData(), nullptr, cell.number);
            break;
        case KeptCell::Kind::Text: lxw.worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), nullptr); break;
        }
    }
}

enum class ExportKind { Plain, Compare };

bool saveGrid(const TExportGrid& grid, const QString& xlsFileName, const QString& workSheetName,
              const std::optional<TExportFont>& font, ExportKind kind, QString* error)
{
    std::vector<KeptSheet> kept;
    if (QFileInfo::exists(xlsFileName)) {
        if (!readWorkbook(xlsFileName, kept, error))
            return false;
        std::erase_if(kept, [&](const KeptSheet& s) { return s.name == workSheetName; });
    }
    const LxwApi* api = xlsxWriterApi(error);
    if (!api)
        return false;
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
    lxw_workbook* wbRaw = lxw.workbook_new(tmpName.constData());
    if (!wbRaw) {
        if (error) *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    for (const KeptSheet& s : kept) {
        lxw_worksheet* ws = lxw.workbook_add_worksheet(wbRaw, s.name.toUtf8().constData());
        if (ws)
            writeKeptSheet(lxw, ws, s);
    }
    QString sheetName = workSheetName;
    for (int k = 2; lxw.workbook_validate_sheet_name(wbRaw, sheetName.toUtf8().constData()) != LXW_NO_ERROR && k < 1000; ++k)
        sheetName = workSheetName.left(28) + QStringLiteral("(%1)").arg(k);
    lxw_worksheet* ws = lxw.workbook_add_worksheet(wbRaw, sheetName.toUtf8().constData());
    if (!ws) {
        lxw.workbook_close(wbRaw);
        if (error) *error = QStringLiteral("invalid sheet name: ") + workSheetName;
        return false;
    }
    lxw.worksheet_freeze_panes(ws, 1, 1);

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
        if (kOfficeMarkColors[k].isValid())
            lxw.format_set_bg_color(fmtRight[k], lxw_color_t(kOfficeMarkColors[k].rgb() & 0xFFFFFF));
    }

    auto writeCell = [&](lxw_row_t r, lxw_col_t c, const QString& t, lxw_format* f) {
        const TCellValue v = CellValueOf(t);
        switch (v.kind) {
        case TCellValue::Kind::Blank:
            if (f != fmtPlain || font)
                lxw.worksheet_write_blank(ws, r, c, f);
            break;
        case TCellValue::Kind::Number: lxw.worksheet_write_number(ws, r, c, v.number, f); break;
        case TCellValue::Kind::Text: lxw.worksheet_write_string(ws, r, c, v.text.toUtf8().constData(), f); break;
        }
    };

    const int cols = grid.colCount();
    const int rows = int(grid.cells.size());
    for (int c = 0; c < cols; ++c) {
        const int px = c < int(grid.colWidthsPx.size()) ? grid.colWidthsPx[c] : 64;
        lxw.worksheet_set_column_pixels(ws, lxw_col_t(c), lxw_col_t(c), lxw_col_t(px), nullptr);
    }
    lxw.worksheet_set_row_pixels(ws, 0, uint32_t(grid.row0HeightPx), nullptr);
    if (kind == ExportKind::Plain) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                writeCell(lxw_row_t(r), lxw_col_t(c), grid.cell(c, r), r == 0 ? fmtWrap : fmtRight[0]);
    } else {
        for (int c = 0; c < cols; ++c) {
            const QString caption = c == 1 ? QStringLiteral("Current Calc") : c == 3 ? QStringLiteral("Previos Calc") : QString();
            writeCell(0, lxw_col_t(c), caption, fmtWrap);
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QString t = grid.cell(c, r);
                const int mark = (c == 0 || c == 2) ? MarkColorIndex(t) : 0;
                writeCell(lxw_row_t(r + 1), lxw_col_t(c), t, fmtRight[mark]);
            }
    }
    const lxw_error err = lxw.workbook_close(wbRaw);
    if (err != LXW_NO_ERROR) {
        QFile::remove(QString::fromLocal8Bit(tmpName));
        if (error) *error = QString::fromUtf8(lxw.lxw_strerror(err));
        return false;
    }
    QFile::remove(xlsFileName);
    if (!QFile::rename(QFile::decodeName(tmpName), xlsFileName)) {
        QFile::remove(QFile::decodeName(tmpName));
        if (error) *error = QStringLiteral("cannot replace ") + xlsFileName;
        return false;
    }
    QFile(xlsFileName).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

}  // namespace

int TExportGrid::colCount() const
{
    std::size_t n = colWidthsPx.size();
    for (const auto& row : cells)
        n = std::max(n, row.size());
    return int(n);
}

QString TExportGrid::cell(int col, int row) const
{
    if (row < 0 || row >= int(cells.size()) || col < 0 || col >= int(cells[row].size()))
        return {};
    return cells[row][col];
}

TExportGrid ExportGridFromModel(const TStringGridModel& grid, const std::vector<int>& colWidthsPx, int row0HeightPx)
{
    TExportGrid g;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < grid.colCount(); ++c)
            row.push_back(QString::fromStdString(grid.cell(c, r)));
        g.cells.push_back(std::move(row));
    }
    g.colWidthsPx = colWidthsPx;
    g.colWidthsPx.resize(std::size_t(grid.colCount()), 64);
    g.row0HeightPx = row0HeightPx;
    return g;
}

void PixelsToMM(const QPaintDevice& device, double& x, double& y)
{
    x = device.widthMM() > 0 ? double(device.width()) / device.widthMM() : 96.0 / 25.4;
    y = device.heightMM() > 0 ? double(device.height()) / device.heightMM() : 96.0 / 25.4;
}

TCellValue CellValueOf(const QString& t)
{
    TCellValue v;
    if (t.trimmed().isEmpty()) {
        v.kind = TCellValue::Kind::Blank;
        return v;
    }
    const std::string s = t.toStdString();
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

int MarkColorIndex(const QString& t)
{
    for (int k = 0; k < int(_char_in_0_2_columns.size()); ++k)
        if (t.contains(QLatin1Char(_char_in_0_2_columns[k])))
            return k;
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

std::vector<QString> XlsxSheetNames(const QString& xlsFileName)
{
    std::vector<KeptSheet> sheets;
    std::vector<QString> names;
    if (readWorkbook(xlsFileName, sheets, nullptr))
        for (const KeptSheet& s : sheets)
            names.push_back(s.name);
    return names;
}

QByteArray ReplaceFirstSymbolFont(const QByteArray& rtf)
{
    static const QByteArray from = "segoe ui symbol";
    const qsizetype pos = rtf.toLower().indexOf(from);
    if (pos < 0)
        return rtf;
    QByteArray out = rtf;
    out.replace(pos, from.size(), "Courier New");
    return out;
}

bool ChangeAndSaveRTF(const QByteArray& RM_Rtf, const QString& fNameRTF, bool ChangeFontFlag, ReportsUiPort& ui)
{
    const QByteArray text = ChangeFontFlag ? ReplaceFirstSymbolFont(RM_Rtf) : RM_Rtf;
    QSaveFile f(fNameRTF);
    if (!f.open(QIODevice::WriteOnly)) {
        ui.fileRewriteError(fNameRTF.toStdString());
        return false;
    }
    if (f.write(text) != text.size() || !f.commit()) {
        ui.fileRewriteError(fNameRTF.toStdString());
        return false;
    }
    return true;
}

}  // namespace tvl::reports
