// exchange/tvl_ttp_classic.cpp: TTP import and the classic project tables.
#include "exchange/tvl_ttp_classic.h"

#include "exchange/tvl_cellfmt.h"
#include "model/tvl_const.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fstream>
#include <sstream>

namespace tvl {

namespace {

// Turns fixed-width text into technology tables and back, for two sources: the generated TTP file
// and the table sections of a project file. An import asks the user, reads into a copy of the
// table, optionally strips the dimension parameters and only then replaces the live table. A
// project load or save runs the options callback first and then handles the TKR, TTR and plan
// sections in that order, with one line position carried from section to section. Marks and the
// count of rejected cells travel through the context structures.
bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream ss;
    ss << f.rdbuf();
    if (f.bad()) return false;
    const std::string text = ss.str();
    for (std::string& line : splitLines(text)) lines.push_back(std::move(line));
    return true;
}

/// Columns of a technology row kept across an import, and the key that finds the row.
constexpr int kKeptCols[] = {iTTR_Tx, iTTR_Ty, iTTR_CADid};
// The separator keeps neighbouring parts apart, so surfaces "1" and "23" do not give the same key
// as "12" and "3". It is below 32, a character that readTTPLines refuses in its input.
std::string rowKey(const std::string& op, const TTKR_TTR& t, int r)
{
    return op + '\x1f' + std::string(tvl::trimBlanks(t.at(iTTR_TH, r))) + '\x1f' +
           std::string(tvl::trimBlanks(t.at(iTTR_TK, r)));
}

/// Keys of the rows of a table; a blank operation is the operation above it, as the grid shows.
std::vector<std::string> rowKeys(const TTKR_TTR& t)
{
    // One slot more than there are rows, so that a key is found by the 1-based row number; slot 0
    // stays empty.
    std::vector<std::string> keys(std::size_t(t.maxRow) + 1);
    std::string op;
    for (int r = 1; r <= t.maxRow; ++r) {
        const std::string own(tvl::trimBlanks(t.at(iTTR_NOP, r)));
        if (!own.empty()) op = own;
        keys[std::size_t(r)] = rowKey(op, t, r);
    }
    return keys;
}

}  // namespace

TableReadResult readTABLE_TTP(const std::string& fileName, TTKR_TTR& arrTable, TGridCellMarks* marks)
{
    std::vector<std::string> lines;
    if (!QFileInfo::exists(QString::fromStdString(fileName)) || !readLines(fileName, lines))
        return {ierrBadTIRVELO_TTP, {}};
    return readTTPLines(lines, arrTable, marks);
}

// Writes into arrTable row by row, so an error return leaves it partly overwritten; a caller that
// must keep the old content passes a copy, as ImportTTPformDimsolv does.
TableReadResult readTTPLines(const std::vector<std::string>& lines, TTKR_TTR& arrTable, TGridCellMarks* marks)
{
    if (marks) marks->clear(indTableTTR);
    // The rows are overwritten in place below, so the kept columns have to come from this
    // snapshot.
    const TTKR_TTR old = arrTable;
    const std::vector<std::string> oldKeys = rowKeys(old);
    std::string newOp;
    std::vector<bool> oldTaken(std::size_t(old.maxRow) + 1, false);
    const TFMTarr& fmt = fmtArrTTRTabl_13();
    int r = 0;
    for (std::string line : lines) {
        ++r;
        if (r > (kTableRows - 1)) return {badTABLEmaxrows, {}};
        // Tabs count as control characters too, since a tab would break the fixed column widths.
        for (unsigned char ch : line)
            if (ch < 32) return {ierrBadTIRVELO_TTP, {}};
        arrTable.at(0, r).clear();
        if (!line.empty() && line[0] == '*') {
            // The star stands in front of the fields; it is taken off so that column 1 starts at
            // position 0 in starred and plain lines alike.
            line.erase(0, 1);
            arrTable.at(0, r).assign(1, '*');
        }
        std::size_t pos = 0;
        for (int c = 1; c <= 14; ++c) {
            const std::size_t w = std::size_t(fmt[std::size_t(c - 1)].N);
            // A line that ends early gives empty cells for its remaining columns, which still go
            // through the cell check.
            std::string s = pos < line.size() ? line.substr(pos, w) : std::string();
            pos += w;
            const CellCheck k = _checkCellValue(s, fmt, c, r, true);
            if (k.code != 0) return {k.code, k.message};
            // -11111.0 is the fallback for text that is not a number, so such a cell ends up
            // empty.
            if (c == iTTR_Metrix && StrToFloatDefTVL(std::string(tvl::trimBlanks(s)), -11111.0) == -11111.0) s.clear();
            arrTable.at(c, r) = s;
        }
        // The text position and CAD id follow the dimension they belong to, not the row number.
        const std::string own(tvl::trimBlanks(arrTable.at(iTTR_NOP, r)));
        if (!own.empty()) newOp = own;
        const std::string key = rowKey(newOp, arrTable, r);
        int match = 0;
        // An old row is used at most once and marked old rows are passed over. If two old rows
        // share a key, the first new row with that key takes the upper one and the second takes
        // the lower; a third finds none and gets empty kept columns.
        for (int o = 1; o <= old.maxRow && !match; ++o)
            if (!oldTaken[std::size_t(o)] && !isRowMarked(old, o) && oldKeys[std::size_t(o)] == key) match = o;
        if (match) oldTaken[std::size_t(match)] = true;
        for (int c : kKeptCols) arrTable.at(c, r) = match ? old.at(c, match) : std::string();
    }
    // Not below the old width, so that the kept columns beyond 14 stay inside the table.
    arrTable.maxCol = std::max<std::uint16_t>(14, old.maxCol);
    arrTable.maxRow = std::uint16_t(r);
    // Column 0 holds either the star or the row's own number, written as text.
    for (int i = 1; i <= r; ++i)
        if (arrTable.at(0, i) != "*") arrTable.at(0, i) = std::to_string(i);
    return {};
}

// Each call puts one more star in front of the two runout cells, so it runs once on a freshly read
// table.
void _resetDimParameters(TTKR_TTR& t)
{
    for (int r = 1; r <= t.maxRow; ++r) {
        for (int c : {iTTR_TBase, iTTR_DopRasp}) t.at(c, r) = "*" + t.at(c, r);
        std::string& nom = t.at(iTTR_NOM, r);
        // A nominal that already holds a star is left as it is. Otherwise the first hit in the
        // order R, D, = decides, in either letter case: "r12.5" becomes "R", "d40" becomes "D" and
        // a plain "25" becomes empty.
        if (nom.find('*') == std::string::npos) {
            std::string up = nom;
            for (char& ch : up) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            nom = up.find('R') != std::string::npos   ? "R"
                  : up.find('D') != std::string::npos ? "D"
                  : up.find('=') != std::string::npos ? "="
                                                      : "";
        }
        t.at(iTTR_BO, r).clear();
        t.at(iTTR_HO, r).clear();
    }
}

bool ImportTTPformDimsolv(const TTPImportContext& ctx, bool planMode)
{
    const QString word = QStringLiteral("\"Технология\"");
    const QString caption = QStringLiteral("Перенос результатов в таблицу ") + word;
    const QString question = QStringLiteral(
                                 "Загрузить сформированный системой на основе последнего расчета файл \r\nописания "
                                 "операционной технологии в таблицу ") +
                             word + QStringLiteral("?  \r\nСодержание таблицы будет полностью заменено.");
    const QStringList choices = {QStringLiteral("1- все технологические размерные связи и параметры"),
                                 QStringLiteral("2- только структуру размерных связей без параметров размеров")};
    // Without an `ask` callback the import counts as declined and nothing is touched.
    const TTPTransferChoice choice = ctx.ask ? ctx.ask(caption, question, choices) : TTPTransferChoice::no;
    if (choice == TTPTransferChoice::no) return false;
    if (ctx.RefreshUndoRedo) ctx.RefreshUndoRedo();
    // The two parts are joined without a separator, so workDir has to end with one.
    const std::string path = ctx.workDir + kFileTTP;
    // The read works on a copy: after an error the live table still has its old rows.
    TTKR_TTR read = *ctx.aTTR;
    const TableReadResult res = readTABLE_TTP(path, read, ctx.marks);
    if (res.code != 0) {
        if (ctx.showCodedError)
            ctx.showCodedError(res.code, (res.message.isEmpty() ? QString() : res.message + QStringLiteral("\r")) +
                                             QString::fromStdString(path));
        return true;
    }
    if (choice == TTPTransferChoice::structureOnly) _resetDimParameters(read);
    *ctx.aTTR = std::move(read);
    // The grid is loaded from the new table first, then the tags are moved within it, and the undo
    // record comes last so that it holds the finished state.
    if (ctx.loadGrid) ctx.loadGrid();
    if (planMode && ctx.tagsToColumn0) ctx.tagsToColumn0();
    if (ctx.RefreshUndoRedo) ctx.RefreshUndoRedo();
    return true;
}

// The table is cleared before the search, so a missing section leaves it empty, and an error
// further on leaves the rows read so far without setting maxRow. The search only goes forward from
// `pos`; sections must therefore be read in the order in which they stand in the file.
int _readTABLE(const std::vector<std::string>& lines, std::size_t& pos, const std::string& s, int c, TTKR_TTR& table,
               int indTable, TClassicTables& ct)
{
    ClearTABLEarr(table);
    const std::string header = "[" + s + "]";
    while (pos < lines.size() && tvl::trimBlanks(lines[pos]) != header) ++pos;
    if (pos >= lines.size()) {
        ct.errorText = QString::fromStdString(header);
        return badTABLEsection;
    }
    const TFMTarr& fmt = indTable == indTableTKR ? fmtArrTKRTabl_13() : fmtArrTTRTabl_13();
    int r = 0;
    for (++pos; pos < lines.size(); ++pos) {
        std::string line = lines[pos];
        const std::string trimmed(tvl::trimBlanks(line));
        // Only the start of the line is compared, so text after the end mark does no harm. `pos`
        // is moved past it for the next section.
        if (trimmed.rfind(";END_" + s, 0) == 0) {
            ++pos;
            table.maxCol = std::uint16_t(c);
            table.maxRow = std::uint16_t(r);
            return 0;
        }
        // The row is counted before its content is looked at: a blank line remains as an empty
        // row, while a line of just "=" gives its number back.
        ++r;
        if (r > (kTableRows - 1)) return badTABLEmaxrows;
        if (trimmed.empty()) continue;
        if (line == "=") {
            --r;
            continue;
        }
        if (line[0] == '=') line.erase(0, 1);
        if (!line.empty() && line[0] == '*') table.at(0, r).assign(1, '*');
        // Position 0 holds the star or the bar. Column 1 takes positions 1 to 15 with its bar at
        // 16, column 2 starts at 17, and so on in steps of 16. With c = 10 the last column starts
        // at 1 + 9 * 16 = 145.
        std::size_t p = 1;
        for (int col = 1; col < c; ++col) {
            const std::string cell = p < line.size() ? line.substr(p, 15) : std::string();
            // A bar inside the 15 characters means that the columns are out of step, so the whole
            // read stops rather than splitting values wrongly.
            if (cell.find('|') != std::string::npos) {
                ct.errorText = QString::fromStdString(CP866ToUTF8(line));
                return badTABLEerrMargins;
            }
            std::string v(tvl::trimBlanks(cell));
            table.at(col, r) = v;
            // A rejected value stays in the table; it is marked and counted, and the load goes on.
            if (_checkCellValue(v, fmt, col, r, true).code != 0) {
                if (ct.marks) ct.marks->set(indTable, col, r);
                ++ct.checkTVLxTablesLoadRes;
            }
            p += 16;
        }
        table.at(c, r) = std::string(tvl::trimBlanks(p < line.size() ? line.substr(p, 50) : std::string()));
    }
    ct.errorText = QString::fromStdString(";END_" + s);
    return badTABLEendsec;
}

// Produces the layout that _readTABLE expects: "=", the star or bar, c - 1 cells of 15 characters
// set to the right, and a last cell of 50 set to the left, each closed by a bar. For c = 10 a row
// is 2 + 9 * 16 + 51 = 197 characters.
std::string _writeTABLE(const std::string& s, int c, const TTKR_TTR& table, TClassicTables& ct)
{
    std::string out = "\r\n[" + s + "]\r\n";
    for (int r = 1; r <= table.maxRow; ++r) {
        std::string line = "=";
        line += table.at(0, r) == "*" ? '*' : '|';
        for (int col = 1; col <= c; ++col) {
            std::string v(tvl::trimBlanks(table.at(col, r)));
            const std::size_t w = col < c ? 15 : 50;
            if (v.size() > w) {
                if (ct.warnLongCell)
                    ct.warnLongCell(
                        getTIRVELO_ERRMSG(badString, QStringLiteral(" <") + QString::fromStdString(CP866ToUTF8(v)) +
                                                         QStringLiteral("> (") + QString::number(col) +
                                                         QLatin1Char(':') + QString::number(r) + QLatin1Char(')')));
                // The cut comes after the warning, which therefore shows the full value. An uncut
                // one would push the following bars out of place and make the row unreadable.
                v.resize(w);
            }
            line += col < c ? std::string(w - v.size(), ' ') + v : v + std::string(w - v.size(), ' ');
            line += '|';
        }
        out += line + "\r\n";
    }
    out += ";END_" + s + "\r\n";
    return out;
}

int Read_TVLX_file(const std::string& fileName, TClassicTables& ct, const std::function<int()>& readOptions)
{
    // _readTABLE only adds to this count, so it starts from zero for each file.
    ct.checkTVLxTablesLoadRes = 0;
    if (readOptions) {
        const int r = readOptions();
        if (r != 0) return r;
    }
    std::vector<std::string> lines;
    if (!readLines(fileName, lines)) return ierrBadTIRVELO_OPT;
    std::size_t pos = 0;
    int r = _readTABLE(lines, pos, "TABLTKR", 10, *ct.aTKR, indTableTKR, ct);
    if (r != 0) {
        // Replaces the detail left by _readTABLE with the name of the section that failed.
        ct.errorText = QStringLiteral("READTKR");
        return r;
    }
    r = _readTABLE(lines, pos, "TABLTTR", 14, *ct.aTTR, indTableTTR, ct);
    if (r != 0) {
        ct.errorText = QStringLiteral("READTTR");
        return r;
    }
    if (ct.plan) {
        ct.plan->marks = ct.marks;
        // The plan keeps a pointer into `ct`, so `ct` must stay in place for as long as the plan
        // may count errors.
        ct.plan->loadErrorCount = &ct.checkTVLxTablesLoadRes;
        r = ct.plan->_readTABLE_PLN(std::vector<std::string>(lines.begin() + std::ptrdiff_t(pos), lines.end()),
                                    kSectionPLN);
        if (r != 0) {
            ct.errorText = QStringLiteral("READPLN");
            return r;
        }
    }
    return 0;
}

int SaveTVLxTables(const std::string& TvlxFName, TClassicTables& ct, const std::function<int()>& saveOptions)
{
    // Runs before the file is read, because the bytes read next must be those the options writer
    // has just left. A failure here ends the save with no tables added.
    if (saveOptions) {
        const int r = saveOptions();
        if (r != 0) return r;
    }
    // The sections are appended to what the options writer left, and the file is replaced as a
    // whole, so a failed write never leaves a project cut short.
    QFile in(QString::fromStdString(TvlxFName));
    if (!in.open(QIODevice::ReadOnly)) return -1;
    QByteArray bytes = in.readAll();
    in.close();
    std::string tables = _writeTABLE("TABLTKR", 10, *ct.aTKR, ct) + _writeTABLE("TABLTTR", 14, *ct.aTTR, ct);
    if (ct.plan) tables += ct.plan->_writeTABLE_PLN(kSectionPLN);
    bytes.append(tables.data(), qsizetype(tables.size()));
    QSaveFile out(QString::fromStdString(TvlxFName));
    // Leaving without commit() drops the temporary file, so after a short write the project file
    // keeps its previous content.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return -1;
    return out.commit() ? 0 : -1;
}

// TKRfrozen counts only together with TavrikMode, where it leaves the second list or nothing.
// TavrikMode alone ignores WithBien and gives the basic list.
QString RetPovTypeList(bool WithBien, bool TavrikMode, bool TKRfrozen)
{
    static const QString kBasic = QStringLiteral("ЛВ,ПР,ВАЛ,ОТВ,ОСЬ,СТЫК,ПОВ");
    static const QString kBien = QStringLiteral("РБ,ТБ,СС,СМ,ПЛ,НЛ,ПД");
    if (TavrikMode && TKRfrozen) return WithBien ? kBien : QString();
    if (TavrikMode) return kBasic;
    return WithBien ? kBasic + QLatin1Char(',') + kBien : kBasic;
}

}  // namespace tvl
