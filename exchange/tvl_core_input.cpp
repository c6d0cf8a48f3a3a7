// exchange/tvl_core_input.cpp: grid unloading, drawing-table lists, the writers of the core's
// input tables and the mapping of the core's row numbers back to grid rows.
#include "exchange/tvl_core_input.h"

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

namespace {

// Carries grid cells into the fixed tables of the calculation and writes those tables out as text
// files. Cells arrive as UTF-8 and are held in code page 866; column 0 of a table holds a row
// mark, and rows that are blank or commented out with "*" are left out of the files. The core
// therefore numbers rows differently from the grid, and two functions here count marked rows to
// translate between them. MakeDimsolvDATASet drives the output: options first, then the TKR table
// with the root surfaces put before it, then the TTR table, stopping at the first failure.
bool rowBlank(const TTKR_TTR& t, int r)
{
    for (int c = 1; c <= t.maxCol && c <= (kTableCols - 1); ++c)
        if (!tvl::trimBlanks(t.at(c, r)).empty()) return false;
    return true;
}

}  // namespace

namespace {

/// Code page 866 both ways: its upper half as UTF-16, and the byte of each character of the Basic
/// Multilingual Plane the code page holds (0: none). Made once from the converter itself, so the
/// tables give what the converter gives.
struct TCP866Tables {
    std::array<char16_t, 128> upper{};
    // One entry for each value up to 0xFFFF, the most a sequence of two or three UTF-8 bytes can
    // give, so lookups need no range check. Zero can mean no byte, since the stored bytes start at
    // 0x80.
    std::vector<std::uint8_t> byteOf = std::vector<std::uint8_t>(0x10000, 0);
    TCP866Tables()
    {
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = char(b);
            const QString ch = decodeText(QByteArrayView(&byte, 1), CodePage::CP866);
            upper[std::size_t(b - 0x80)] = ch.size() == 1 ? char16_t(ch.at(0).unicode()) : char16_t(0xFFFD);
            // A byte is entered only if encoding its character gives that same byte back, so the
            // table cannot disagree with the converter.
            if (ch.size() == 1 && ch.at(0).unicode() >= 0x80 && !ch.at(0).isSurrogate() &&
                ch.at(0) != QChar::ReplacementCharacter && encodeText(ch, CodePage::CP866) == QByteArray(1, byte))
                byteOf[ch.at(0).unicode()] = std::uint8_t(b);
        }
    }
};

const TCP866Tables& cp866Tables()
{
    static const TCP866Tables tables;
    return tables;
}

/// A cell's text through the table; false (out unspecified) when a character is not in it or the
/// text is not plain UTF-8 of the Basic Multilingual Plane, left to the converter.
bool cellToCP866ByTable(std::string_view s, std::string& out)
{
    out.clear();
    const TCP866Tables* t = nullptr;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(char(c));
            ++i;
            continue;
        }
        if (!t) t = &cp866Tables();
        unsigned cp = 0;
        // Lead bytes C0 and C1 could only start overlong forms and are refused. Example: D0 96
        // gives (0x10 << 6) | 0x16 = 0x416, the letter Ж, whose byte is 0x86.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < s.size() &&
                   (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(s[i + 2]) & 0xC0) == 0x80) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            // Refuses three-byte forms of values that fit in fewer bytes, and surrogate halves.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            i += 3;
        } else {
            return false;
        }
        const std::uint8_t b = t->byteOf[cp];
        if (b == 0) return false;
        out.push_back(char(b));
    }
    return true;
}

bool blankText(std::string_view s) { return tvl::trimBlanks(s).empty(); }

/// The unload over any grid: `cell(c, r)` is the text of a cell within the grid's `rows` and
/// `cols` (rows counted with the header, columns as the widest row).
template <class Cell>
void downLoadCells(int gridRows, int gridCols, const Cell& cell, TTKR_TTR& arrTable, int ignoreULITinNOM)
{
    ClearTABLEarr(arrTable);
    const int rows = std::min<int>(gridRows - 1, (kTableRows - 1));
    const int cols = std::min(gridCols, (kTableCols - 1) + 1);
    for (int r = 1; r <= rows; ++r) {
        bool blank = true;
        for (int c = 0; c < cols; ++c) {
            const std::string_view text = cell(c, r);
            cellToCP866(text, arrTable.at(c, r));
            if (c >= 1 && blank) blank = blankText(text);
        }
        // Set after the cells are copied, as it replaces the grid's own text in column 0.
        if (blank) arrTable.at(0, r) = kEmptyRowMark;
        // A negative column switches this off. An '@' in that column comments the row out, even
        // over an empty mark; '#' is dropped from the table's copy while the grid keeps it.
        if (ignoreULITinNOM >= 0 && ignoreULITinNOM < cols) {
            const std::string_view text = cell(ignoreULITinNOM, r);
            if (text.find('@') != std::string_view::npos) arrTable.at(0, r).assign(1, '*');
            if (text.find('#') != std::string_view::npos) {
                std::string& t = arrTable.at(ignoreULITinNOM, r);
                t.erase(std::remove(t.begin(), t.end(), '#'), t.end());
            }
        }
    }
    arrTable.maxCol = std::uint16_t(std::max(cols - 1, 0));
    arrTable.maxRow = std::uint16_t(std::max(rows, 0));
}

}  // namespace

void cellToCP866(std::string_view utf8, std::string& out)
{
    if (!cellToCP866ByTable(utf8, out)) out = UTF8ToCP866(utf8);
}

QString cp866ToText(std::string_view bytes)
{
    // One byte gives exactly one UTF-16 unit here, so the length is known beforehand and the loop
    // fills the whole buffer.
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* d = out.data();
    const TCP866Tables* t = nullptr;
    for (const char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            *d++ = QChar(char16_t(b));
            continue;
        }
        if (!t) t = &cp866Tables();
        *d++ = QChar(t->upper[b - 0x80]);
    }
    return out;
}

void DownLoadGRIDtoTABLE(const TGridTexts& TABLEGrid, TTKR_TTR& arrTable, int ignoreULITinNOM)
{
    int cols = 0;
    for (const auto& row : TABLEGrid) cols = std::max<int>(cols, int(row.size()));
    downLoadCells(
        int(TABLEGrid.size()), cols,
        [&TABLEGrid](int c, int r) {
            const auto& row = TABLEGrid[std::size_t(r)];
            return c < int(row.size()) ? std::string_view(row[std::size_t(c)]) : std::string_view();
        },
        arrTable, ignoreULITinNOM);
}

TGridTexts gridTexts(const TStringGridModel& grid)
{
    TGridTexts t(std::size_t(grid.rowCount()));
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount(); ++c) t[std::size_t(r)].push_back(grid.cell(c, r));
    return t;
}

void DownLoadGRIDtoTABLE(const TStringGridModel& TABLEGrid, TTKR_TTR& arrTable, int ignoreULITinNOM)
{
    // The cells are read where the grid holds them (every row has the grid's columns).
    downLoadCells(
        TABLEGrid.rowCount(), TABLEGrid.rowCount() > 0 ? TABLEGrid.colCount() : 0,
        [&TABLEGrid](int c, int r) { return std::string_view(TABLEGrid.cell(c, r)); }, arrTable, ignoreULITinNOM);
}

// Hands the last iTTR_NOP value down to rows that lack one: 5, blank, blank, 10 becomes 5, 5, 5,
// 10. Rows with a blank iTTR_TH cell are passed over and do not break the chain; rows before the
// first value stay blank.
void FILL_BLANK_OPERNUMs_in_TABLE_aTTR(TTKR_TTR& t)
{
    std::string last;
    for (int r = 1; r <= t.maxRow; ++r) {
        if (tvl::trimBlanks(t.at(iTTR_TH, r)).empty()) continue;
        if (tvl::trimBlanks(t.at(iTTR_NOP, r)).empty()) t.at(iTTR_NOP, r) = last;
        last = t.at(iTTR_NOP, r);
    }
}

// Collects the surfaces of the axis rows; the word is encoded first because the table holds CP866.
// False means more than _maxAXE_ such rows, with the first ones kept in the list.
bool SaveAXEsurfsID(const TTKR_TTR& aTKR, TDrawingLists& lists)
{
    lists.axeSurfsArr.clear();
    const std::string axe = UTF8ToCP866("ОСЬ");
    for (int r = 1; r <= aTKR.maxRow; ++r) {
        if (tvl::trimBlanks(aTKR.at(iTKR_TPov_HIDEGRID, r)) != axe) continue;
        if (int(lists.axeSurfsArr.size()) >= TDrawingLists::_maxAXE_) return false;
        lists.axeSurfsArr.push_back(StrToIntDefTVL(std::string(tvl::trimBlanks(aTKR.at(iTKR_KK, r))), 0));
    }
    return true;
}

bool isItAxe(const TDrawingLists& lists, const std::string& sID)
{
    // The default here is -1 while SaveAXEsurfsID uses 0, so two unreadable numbers do not match
    // each other.
    const int v = StrToIntDefTVL(std::string(tvl::trimBlanks(sID)), -1);
    if (tvl::trimBlanks(sID).empty()) return false;
    return std::find(lists.axeSurfsArr.begin(), lists.axeSurfsArr.end(), v) != lists.axeSurfsArr.end();
}

bool SaveXTO_COATsurfsID(const TTKR_TTR& aTKR, TDrawingLists& lists)
{
    lists.XTO_COATSurfsArr.clear();
    for (int r = 1; r <= aTKR.maxRow; ++r) {
        // A commented-out row is switched off: the calculation never receives it, so no layer of
        // the drafting board may come from it either.
        if (aTKR.at(0, r) == cCOMMENT) continue;
        const std::string kk(tvl::trimBlanks(aTKR.at(iTKR_KK, r)));
        if (kk.empty()) continue;
        const int n = StrToIntDefTVL(kk, 0);
        if (!IsSurfIsXTOorCOATviaDelta(n)) continue;
        if (int(lists.XTO_COATSurfsArr.size()) >= TDrawingLists::_maxXTO_COAT_) return false;
        lists.XTO_COATSurfsArr.push_back(n);
    }
    return true;
}

// sID is the base number: for 15 the list is searched for 215, then 415, and the first hit decides
// the prefix. Zero means neither is there.
int isItXTO_COAT(const TDrawingLists& lists, int sID)
{
    for (int delta : {200, 400}) {
        auto it = std::find(lists.XTO_COATSurfsArr.begin(), lists.XTO_COATSurfsArr.end(), sID + delta);
        if (it != lists.XTO_COATSurfsArr.end()) return GetXTOorCOATprefFromFullSurfID(*it);
    }
    return 0;
}

// Source columns above, target columns below; 0 on either side means not carried over, and a minus
// is dropped by abs. So 1 goes to 4, 5 to 7 and 8 to 12, while 3, 4 and 10 are left out.
const int arrTransTable[2][10] = {{1, 2, 3, 4, 5, 6, 7, 8, 10, 0}, {4, 5, 0, 0, -7, -8, -9, 12, 0, 0}};
const char* const Nom_PostFixes[4] = {"js", "JS", "h", "H"};

// Fills aTTR from the grid rows that are not commented out, name a kh surface of a usable type and
// touch no XTO or COAT surface. Without surfType the type stays empty and no row passes.
TransferResult MakeTransferDetToZag(const TGridTexts& TABLEGrid, const TTKR_TTR& aTKR, TTKR_TTR& aTTR,
                                    bool transferMode, const std::function<std::string(int)>& surfType)
{
    static const std::vector<std::string> kUsableTypes = {"ЛВ", "ПР", "ВАЛ", "ОТВ", "ОСЬ", "СТЫК", "ПОВ"};
    TransferResult res;
    ClearTABLEarr(aTTR);
    std::vector<std::string> surfaces;
    auto cell = [&](int c, int r) {
        if (r < 0 || std::size_t(r) >= TABLEGrid.size() || c < 0 || std::size_t(c) >= TABLEGrid[std::size_t(r)].size())
            return std::string();
        return TABLEGrid[std::size_t(r)][std::size_t(c)];
    };
    int k = 0;
    for (int r = 1; r <= aTKR.maxRow; ++r) {
        const std::string kh(tvl::trimBlanks(cell(iTKR_KH, r))), kk = std::string(tvl::trimBlanks(cell(iTKR_KK, r)));
        if (cell(0, r) == "*" || kh.empty()) continue;
        const int nr = StrToIntDefTVL(kh, 0), kr = StrToIntDefTVL(kk, 0);
        const std::string type = surfType ? std::string(tvl::trimBlanks(surfType(nr))) : std::string();
        if (std::find(kUsableTypes.begin(), kUsableTypes.end(), type) == kUsableTypes.end() ||
            IsSurfIsXTOorCOATviaDelta(nr) || IsSurfIsXTOorCOATviaDelta(kr))
            continue;
        for (const std::string& s : {kh, kk})
            if (!s.empty() && std::find(surfaces.begin(), surfaces.end(), s) == surfaces.end()) surfaces.push_back(s);
        // Accepted rows are packed without gaps, so k can lag behind r. On overflow the rows
        // already filled stay in the table.
        if (++k > kTableRows - 1) {
            res.ok = false;
            break;
        }
        for (int p = 0; p < 10; ++p) {
            const int from = arrTransTable[0][p], to = std::abs(arrTransTable[1][p]);
            if (from == 0 || to == 0) continue;
            if ((from == iTKR_BO || from == iTKR_HO) && !transferMode) continue;
            std::string text = cell(from, r);
            if (from == iTKR_NOM) {
                // Splits the value at the postfix: "-25h12" puts h12 into the iTTR_IT column and
                // leaves -25, which the removal of the minus below turns into 25.
                for (const char* post : Nom_PostFixes) {
                    const std::size_t at = text.find(post);
                    if (at == std::string::npos) continue;
                    aTTR.at(iTTR_IT, k) = UTF8ToCP866(text.substr(at));
                    text.erase(at);
                }
                text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
                text = std::string(tvl::trimBlanks(text));
                if (!transferMode) text = GetOnlyDimTypePrefixOrBien(text);
            }
            aTTR.at(to, k) = UTF8ToCP866(text);
        }
    }
    // Rows after k are still blank from the clearing; writeExchangeTable marks such rows as empty
    // and skips them.
    aTTR.maxRow = aTKR.maxRow;
    aTTR.maxCol = aTKR.maxCol;
    for (std::size_t i = 0; i < surfaces.size(); ++i) res.surfaces += (i ? "," : "") + surfaces[i];
    return res;
}

int GetAbsoluteGridLineViaDimsolvDataSet(const TTKR_TTR& t, int errline, bool Optimization)
{
    int i = errline;
    for (int j = 1;; ++j) {
        if (j > (kTableRows - 1)) break;
        if (isRowMarked(t, j))
            ++i;
        else if (Optimization && tvl::trimBlanks(t.at(5, j)).empty())
            ++i;
        if (!(j < i && j < t.maxRow)) break;
    }
    return i;
}

// currline itself is counted when marked. With rows 2 and 4 marked, grid row 5 gives 2, so it is
// the third row in the file.
int HowManyCommentsAndEmptyLinesAboveCurrentLine(const TTKR_TTR& t, int currline)
{
    int n = 0;
    for (int r = 1; r <= std::min<int>(currline, t.maxRow); ++r)
        if (isRowMarked(t, r)) ++n;
    return n;
}

namespace {

QString writeFailure(const std::string& path, int err)
{
    QString why = QString::fromLocal8Bit(std::strerror(err));
    if (err == EISDIR) why = QStringLiteral("на месте файла находится каталог");
    return QStringLiteral("Ошибка записи файла обмена с расчетным модулем:\r") + QString::fromStdString(path) +
           QStringLiteral("\r") + why;
}

/// Writes all of `bytes` to `fd`; 0 or the errno of the failure.
int writeAllBytes(int fd, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        // A zero return sets no errno, so it is reported as a full disk, which also keeps the loop
        // from spinning.
        if (n == 0) return ENOSPC;
        done += std::size_t(n);
    }
    return 0;
}

}  // namespace

// Writes the rows that are neither blank nor commented out, and marks the blank ones in t, so the
// caller's table is changed. Code -1 is a file failure; other nonzero codes come from a cell check
// or, with badTableEmpty, from a table that gave no rows.
TableWriteResult writeExchangeTable(const std::string& path, TTKR_TTR& t, const TFMTarr& fmt, int indTable,
                                    int rootShift, const TCalcModeFunction& filter, TGridCellMarks* marks,
                                    unsigned mode)
{
    TableWriteResult res;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        res.code = -1;
        res.message = writeFailure(path, errno);
        return res;
    }
    // A file made before keeps no more rights than asked for now.
    struct stat st {};
    // The mode given to open acts only on a new file. Bits are taken away, not added: 0644 with
    // mode 0600 becomes 0600.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0777 & ~mode_t(mode)) != 0)
        ::fchmod(fd, st.st_mode & mode_t(mode) & 0777);
    // close runs even after a failed write, and its own error counts only if the writing went
    // well. Each path after the open calls this once, so the descriptor is released.
    const auto finish = [&](const std::string& bytes) {
        int err = writeAllBytes(fd, bytes);
        if (::close(fd) != 0 && err == 0) err = errno;
        return err;
    };
    std::string out;
    bool any = false;
    const int lastCol = std::min<int>(t.maxCol, (kTableCols - 1));
    for (int r = 1; r <= t.maxRow; ++r) {
        if (rowBlank(t, r)) {
            t.at(0, r) = kEmptyRowMark;
            continue;
        }
        if (t.at(0, r) == "*") continue;
        // Takes off the root rows and the copied row 0: with 2 roots, row 4 is grid row 1. Rows
        // before it give 0 or less, hence the test before marks->set.
        const int gridRow = indTable == indTableTKR ? r - (rootShift + 1) : r;
        std::string line;
        for (int c = 1; c <= lastCol; ++c) {
            std::string s =
                c == lastCol ? std::string(tvl::trimBlanks(t.at(c, r))) : _ClearBlanksBeetwenChars(t.at(c, r));
            if (filter) s = filter(t, s, c, r);
            const CellCheck k = _checkCellValue(s, fmt, c, gridRow, true);
            if (k.code != 0) {
                // The rows before the bad cell stay written, as they always were.
                (void)finish(out);
                res.code = k.code;
                res.badCheckCol = c;
                res.badCheckRow = gridRow;
                res.message = k.message;
                return res;
            }
            if (marks && gridRow >= 1) marks->set(indTable, c, gridRow, 0);
            line += s;
        }
        line += "\r\n";
        out += line;
        any = true;
    }
    if (const int err = finish(out); err != 0) {
        res.code = -1;
        res.message = writeFailure(path, err);
        return res;
    }
    if (!any) {
        res.code = badTableEmpty;
        res.badCheckCol = 1;
        res.badCheckRow = 1;
    }
    return res;
}

// iTABLE names the table the result is about, so it is set before that table is handled.
// OptionsOnly ends after the options file, TKRonly after the TKR table, which then has no root
// rows.
DataSetResult MakeDimsolvDATASet(TDimsolvDataSet& ds, int CalcNumber, bool OptionsOnly, bool TKRonly)
{
    DataSetResult res;
    const std::string optPath = ds.workDir + kFileOPT;
    // Three attempts at most: the first two failures are announced through platformMessage, the
    // third returns.
    for (int failures = 0;;) {
        ds.options->setOption("NORLITH-VX_cmd", std::to_string(CalcNumber));
        if (ds.options->saveOptionsFile(optPath) == 0) break;
        if (++failures >= 3) {
            res.code = badSaveTIRVELO_TVLx;
            res.writeFailed = true;
            struct stat st {};
            res.message = writeFailure(optPath, ::stat(optPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR
                                                : errno != 0                                             ? errno
                                                                                                         : EIO);
            return res;
        }
        if (ds.platformMessage)
            ds.platformMessage(QStringLiteral("A'TIRVELO"), QStringLiteral("Попытка повторного сохранения файла...") +
                                                                QString::fromStdString(optPath));
    }
    if (OptionsOnly) return res;

    res.iTABLE = indTableTKR;
    std::vector<TRootSurface> roots = TKRonly ? std::vector<TRootSurface>{} : ds.roots;
    if (!TKRonly && roots.empty() && ds.showError) ds.showError(QStringLiteral("RARITET ERROR DEAL WITH ROOTS"));
    const TTKR_TTR& tkr = *ds.aTKR;
    // A working copy, so the marks written by writeExchangeTable do not reach ds.aTKR; ds.aTTR is
    // passed directly and does receive them.
    TTKR_TTR tmp_arrTable;
    const int nRoots = int(roots.size());
    // One more row than roots and data, as row 0 is copied too: 2 roots and 10 rows need 13.
    if (nRoots + tkr.maxRow + 1 > (kTableRows - 1)) {
        res.code = badTableIsTooBig;
        res.message = getTIRVELO_ERRMSG(badTableIsTooBig, QString());
        return res;
    }
    for (int i = 0; i < nRoots; ++i) {
        tmp_arrTable.at(2, i + 1) = std::to_string(roots[std::size_t(i)].surface);
        tmp_arrTable.at(3, i + 1) = UTF8ToCP866(roots[std::size_t(i)].typeLiteral);
        tmp_arrTable.at(4, i + 1) = std::to_string(roots[std::size_t(i)].dir);
    }
    for (int r = 0; r <= tkr.maxRow; ++r)
        for (int c = 0; c <= (kTableCols - 1); ++c) tmp_arrTable.at(c, nRoots + 1 + r) = tkr.at(c, r);
    tmp_arrTable.maxRow = std::uint16_t(nRoots + tkr.maxRow + 1);
    tmp_arrTable.maxCol = tkr.maxCol;
    TableWriteResult w = writeExchangeTable(ds.workDir + kFileTKR, tmp_arrTable, fmtArrTKRTabl_13(), indTableTKR,
                                            nRoots, nullptr, ds.marks, ds.fileMode);
    if (w.code != 0) {
        res.code = w.code;
        res.writeFailed = w.code == -1;
        res.badCheckCol = w.badCheckCol;
        res.badCheckRow = w.badCheckRow;
        res.message = w.message;
        return res;
    }
    if (TKRonly) return res;

    res.iTABLE = indTableTTR;
    // For other calculations an empty function is passed, which writeExchangeTable takes as no
    // filter.
    const bool filtered = CalcNumber == 0 || CalcNumber == 2;
    w = writeExchangeTable(ds.workDir + kFileTTR, *ds.aTTR, fmtArrTTRTabl_13(), indTableTTR, 0,
                           filtered ? ds.calcModeFilter : TCalcModeFunction{}, ds.marks, ds.fileMode);
    // An empty TTR table is accepted and res.code stays untouched, while badTableEmpty from the
    // TKR table above is handed to the caller.
    if (w.code == badTableEmpty) return res;
    res.code = w.code;
    res.writeFailed = w.code == -1;
    res.badCheckCol = w.badCheckCol;
    res.badCheckRow = w.badCheckRow;
    res.message = w.message;
    return res;
}

}  // namespace tvl
