// model/tvl_oper.cpp: operation numbers, the operation cache, table sorts, operation moves in a
// grid, the calculation-mode selection and the contour list text.
#include "model/tvl_oper.h"

#include "model/tvl_const.h"
#include "model/tvl_data.h"
#include "model/tvl_xto_coat.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"
#include "servicebase/tvl_text.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <map>
#include <numeric>

namespace tvl {

// Parses operation numbers, keeps a row-by-row cache of them and uses it to number, delete, rename
// and insert operations in a technology grid. GetTTR_NOPlist fills the cache, and the methods that
// look up operations depend on it, so it has to run first and again after the grid's rows change.
// Cache index i is grid row i, counted from 1. A control operation, marked with the letter K, is
// held as a negative number. Both sorts build one integer key per row and share sortRows, which
// moves cells, row objects and marks together. The free functions at the end attach dimension
// names to grid rows and write contour lists as text.
const std::string_view msgTTROperationSequenceError =
    "При проведении анализа таблицы <Технология> по номерам операций\rвыявлен неверный номер технологической операции:";
// Texts that end in a colon are completed by errorBox, which appends the cell text that failed.
const std::string_view msgSortTTRviaOperationNumberError =
    "При проведении сортировки таблицы <Технология> по номерам операций\rвыявлен неверный номер технологической "
    "операции: ";
const std::string_view msgSortTTRviaOperationNumberNoNeed =
    "Сортировка таблицы <Технология> по номерам операций\rне требуется. Все операции упорядочены";
const std::string_view msgSortSURFviaGroupNumberError =
    "При проведении сортировки таблицы <Поверхности> по группам\rвыявлен неверный номер группы: ";
const std::string_view msgSortSURFviaGroupNumberNoNeed =
    "Сортировка таблицы <Поверхности> по номерам групп\rне требуется. Все поверхности упорядочены";
const std::string_view msgDoYouReallyWantSortTTRviaOperationNumber =
    "Будет проведена сортировка таблицы <Технология> по номерам операций";
const std::string_view msgDoYouReallyWantSortSURFviaGroupNumber =
    "Будет проведена сортировка таблицы <Поверхности> по группам";
const std::string_view msgSubOperCollision =
    "В таблице <Технология> разные записи перехода дают один номер перехода:\r";
// The limit is spelled out in this text but taken from _MAX_SEQNO_ in the code, so the two must
// change together.
const std::string_view msgSeqNoLimit = "В операции больше 99 переходов; номера сверх 99 не назначены. Операция: ";

namespace {

// Rows use slots 1 to maxTABLERows and slot 0 stays unused. The lists of distinct numbers grow by
// at most one entry per row, so they fit the same size.
constexpr std::size_t kCacheSize = maxTABLERows + 2;
/// The group column of the surface grid.
constexpr int kSurfGroupCol = 4;

/// Removes every "K", "k", "К" and "к"; `had` tells whether there was one.
std::string removeMarks(std::string_view s, bool* had = nullptr)
{
    std::string out;
    bool found = false;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == 'K' || s[i] == 'k') {
            found = true;
            // The Latin letter is one byte and the Cyrillic one is two bytes in UTF-8. Skipping
            // the wrong number would leave half a character in the result.
            ++i;
        } else if (s.compare(i, 2, "К") == 0 || s.compare(i, 2, "к") == 0) {
            found = true;
            i += 2;
        } else {
            out += s[i++];
        }
    }
    if (had) *had = found;
    return out;
}

}  // namespace

// Turns the control mark into a minus sign: " k20 " gives "-20". Text without a mark comes back
// exactly as passed, blanks and case included, and GetTTR_NOPlist relies on this when it compares
// the result with its input to recognise a control operation.
std::string GetClearFromCtrl_K_NOP(std::string_view sNop)
{
    std::string t(tvl::trimBlanks(sNop));
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (t.empty()) return std::string(sNop);
    bool had = false;
    const std::string cleared = removeMarks(t, &had);
    return had ? "-" + std::string(tvl::trimBlanks(cleared)) : std::string(sNop);
}

// Drops the mark and the fraction, so "K20.5" gives 20, but keeps a minus sign that is already
// there: "-20" gives -20. Text that is no number gives NO_VALUE.
std::int32_t GetPureOperNumber(std::string_view sOper)
{
    return std::int32_t(std::trunc(StrToFloatDefTVL(removeMarks(sOper), NO_VALUE)));
}

// Brings both spellings of a control operation to one value: "K20" is negated to -20, and "-20"
// has no mark and is already -20.
std::int32_t GetPureOperNumberSign(std::string_view sOper)
{
    bool had = false;
    removeMarks(sOper, &had);
    return had ? -GetPureOperNumber(sOper) : GetPureOperNumber(sOper);
}

// Reads the sub-operation from the number written with two decimals, less one trailing zero. So
// 10.2 becomes "10.20", then "10.2", and gives 2; 10.12 gives 12; 10 becomes "10.0" and gives 0.
// Note that 10.02 also gives 2, which is why MakeOneOperSeqNOarr_viaOperSuboper looks for
// collisions.
std::int32_t GetSubOperNumber(std::string_view sOper)
{
    const double r = StrToFloatDefTVL(removeMarks(sOper), NO_VALUE);
    if (r <= NO_VALUE) return 0;
    std::string t = FloatToStrTVL(r, "0.00");
    if (!t.empty() && t.back() == '0') t.pop_back();
    const auto p = t.find('.');
    return p == std::string::npos ? 0 : StrToIntDefTVL(t.substr(p + 1), 0);
}

TTechGridOps::TTechGridOps(TMessageService* messages, TGridCellMarks* marks, TCalcModeSource* src)
    : acAll_NOP(kCacheSize),
      acAll_Pure_NOP(kCacheSize),
      acAll_Pure_NOPunic(kCacheSize),
      asNOPunic(kCacheSize),
      asNOP(kCacheSize),
      acNOP_SeqNO(kCacheSize, 0),
      aiNOP(kCacheSize, 0),
      aiIND(kCacheSize, 0),
      arrSelectCalcMode(kCacheSize, 0),
      m_messages(messages),
      m_marks(marks),
      m_calcModeSource(src)
{
}

// Without a message service the text is dropped and the caller carries on, so results must be
// judged by return values.
void TTechGridOps::errorBox(std::string_view text, std::string_view arg)
{
    if (m_messages) m_messages->TNVX_ErrorMessage(q(_TvlNvxSignature), q(text) + q(arg));
}

void TTechGridOps::messageBox(std::string_view text)
{
    if (m_messages) m_messages->TNVX_ErrorMessage(q(text));
}

// Reads the grid once and fills the cached texts, the whole operation numbers and two lists of
// distinct numbers. The lists merge only neighbouring equal entries: 10, 20, 10 gives three. For
// rows "10", "10.2" and "K20" the cached texts are "10", "10.2" and "-20", and the whole numbers
// 10, 10 and -20.
bool TTechGridOps::GetTTR_NOPlist(const TStringGridModel& grid, bool includeControlOper, bool NotCheckOperID)
{
    for (std::size_t i = 0; i < kCacheSize; ++i) {
        acAll_NOP[i].clear();
        acAll_Pure_NOP[i].clear();
        acNOP_SeqNO[i] = 0;
        acAll_Pure_NOPunic[i].clear();
    }
    asNOPunicSize = 0;
    acAll_Pure_NOPunicSize = 0;
    std::string prev = "0";
    const int last = std::min(grid.lastRow(), maxTABLERows);
    for (int i = 1; i <= last; ++i) {
        std::string ce(tvl::trimBlanks(grid.cell(iTTR_NOP, i)));
        // A blank cell continues the operation above it; before any number has been recorded it
        // counts as "0".
        if (ce.empty()) ce = prev;
        if (ce != prev || asNOPunicSize == 0) {
            const std::string ck = GetClearFromCtrl_K_NOP(ce);
            if (ck == ce) {
                // Rows starred in column 0 stay out of the list of distinct numbers unless
                // checking is switched off, yet they are still cached below.
                if (tvl::trimBlanks(grid.cell(0, i)) != "*" || NotCheckOperID) {
                    asNOPunic[std::size_t(++asNOPunicSize)] = ce;
                    prev = ce;
                }
            } else if (includeControlOper) {
                asNOPunic[std::size_t(++asNOPunicSize)] = ck;
                // prev keeps the text as it stands in the cell, so the next "K20" compares equal
                // and is not listed twice.
                prev = ce;
                ce = ck;
            }
        }
        // Needed for rows that skipped the block above, such as a repeated or inherited "K20", so
        // that the cache holds one spelling.
        ce = GetClearFromCtrl_K_NOP(ce);
        acAll_NOP[std::size_t(i)] = ce;
        acAll_Pure_NOP[std::size_t(i)] = std::to_string(GetPureOperNumber(ce));
        if (acAll_Pure_NOPunicSize == 0 ||
            acAll_Pure_NOPunic[std::size_t(acAll_Pure_NOPunicSize)] != acAll_Pure_NOP[std::size_t(i)])
            acAll_Pure_NOPunic[std::size_t(++acAll_Pure_NOPunicSize)] = acAll_Pure_NOP[std::size_t(i)];
        if (std::lround(StrToFloatDefTVL(ce, NO_VALUE)) == NO_VALUE && !NotCheckOperID) {
            errorBox(msgTTROperationSequenceError, ce);
            // The cache covers the rows read so far, never rows of an earlier grid.
            asNOPsize = i - 1;
            return false;
        }
    }
    if (grid.lastRow() > maxTABLERows)
        messageBox("В таблице <Технология> больше 1600 строк; строки сверх 1600 не учтены.");
    // An empty last row is not counted, because it would otherwise pass as a continuation of the
    // last operation.
    asNOPsize = last - (last >= 1 && grid.isRowEmpty(last) ? 1 : 0);
    return true;
}

// The number is looked up in its signed form, so a question for "K20" searches for "-20", the form
// in which control operations are listed.
bool TTechGridOps::IsOperNumberExistsInTTR(std::string_view sOper) const
{
    const std::string s = std::to_string(GetPureOperNumberSign(sOper));
    for (int i = 1; i <= asNOPunicSize; ++i)
        if (asNOPunic[std::size_t(i)] == s) return true;
    return false;
}

// Finds the first unbroken run of rows of the operation and returns its length, or 0 if there is
// none. acNOP_SeqNO is counted from the start of the run, not from the grid's first row: entry k
// belongs to row iStart + k - 1. Rows "10", "10.2", "10.02" give 0, 2, 2, and the last two are
// reported as a collision.
int TTechGridOps::MakeOneOperSeqNOarr_viaOperSuboper(std::string_view sOper, int& iStart, int& iEnd)
{
    iStart = iEnd = 0;
    lastCollisions.clear();
    for (int i = 1; i <= asNOPsize; ++i)
        if (acAll_Pure_NOP[std::size_t(i)] == sOper) {
            iStart = i;
            break;
        }
    if (iStart == 0) return 0;
    iEnd = iStart;
    while (iEnd + 1 <= asNOPsize && acAll_Pure_NOP[std::size_t(iEnd + 1)] == sOper) ++iEnd;
    std::fill(acNOP_SeqNO.begin(), acNOP_SeqNO.end(), 0);
    std::map<std::int32_t, std::pair<std::string, std::string>> written;  // number -> sub-operation, row text
    for (int k = 1; k <= iEnd - iStart + 1; ++k) {
        const std::string& text = acAll_NOP[std::size_t(iStart + k - 1)];
        const std::int32_t seq = GetSubOperNumber(text);
        acNOP_SeqNO[std::size_t(k)] = seq;
        if (seq == 0) continue;
        const auto p = text.find('.');
        const std::string sub = p == std::string::npos ? std::string() : text.substr(p + 1);
        const auto [it, fresh] = written.emplace(seq, std::make_pair(sub, text));
        // Repeating the same text is allowed, as several rows may belong to one step. Only
        // different spellings of one number collide, and the first of them is listed once.
        if (!fresh && it->second.first != sub) {
            if (std::find(lastCollisions.begin(), lastCollisions.end(), it->second.second) == lastCollisions.end())
                lastCollisions.push_back(it->second.second);
            lastCollisions.push_back(text);
        }
    }
    if (!lastCollisions.empty()) {
        std::string list;
        for (const auto& c : lastCollisions) list += (list.empty() ? "" : ", ") + c;
        errorBox(msgSubOperCollision, list);
    }
    return iEnd - iStart + 1;
}

// Gives the rows still at 0 the lowest free numbers and leaves the others alone: 0, 2, 0 becomes
// 1, 2, 3. It works on the array that MakeOneOperSeqNOarr_viaOperSuboper filled, and isize is that
// method's result.
void TTechGridOps::ReCalcOneOperSeqNOarr_viaOperSuboper(int isize)
{
    int next = 1;
    auto used = [&](int v) {
        for (int k = 1; k <= isize; ++k)
            if (acNOP_SeqNO[std::size_t(k)] == v) return true;
        return false;
    };
    for (int n = 0; n < isize; ++n) {
        int found = 0;
        for (int k = 1; k <= isize && !found; ++k)
            if (acNOP_SeqNO[std::size_t(k)] == 0) found = k;
        if (!found) return;
        // next only moves forward. This is enough because a number once taken is not released
        // during the run.
        while (used(next)) {
            ++next;
            if (next > _MAX_SEQNO_) break;
        }
        if (next > _MAX_SEQNO_) {
            messageBox(std::string(msgSeqNoLimit) + acAll_NOP[std::size_t(found)]);
            return;
        }
        acNOP_SeqNO[std::size_t(found)] = next++;
    }
}

// Sorts row numbers by key and then rebuilds the grid in that order. Element p - 1 of order names
// the old row that goes to row p: keys 30, 10, 20 give 2, 3, 1. It returns false and leaves the
// grid untouched when the rows are already in order, which includes an empty key list.
bool TTechGridOps::sortRows(TStringGridModel& grid, const std::vector<std::int32_t>& keys, bool stable, int table,
                            std::string_view noNeed)
{
    const int n = int(keys.size());
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    // A stable sort keeps rows with equal keys in their old order; in the other branch SortIntArr
    // decides that.
    if (stable) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return keys[std::size_t(a - 1)] < keys[std::size_t(b - 1)]; });
    } else {
        TIntArr k(keys.begin(), keys.end());
        SortIntArr(k, order, n);
    }
    bool same = true;
    for (int p = 0; p < n; ++p) same = same && order[std::size_t(p)] == p + 1;
    if (same) {
        errorBox(noNeed, "");
        return false;
    }
    // Rows are written over one another, so the cells and the marks must both be read from a
    // snapshot taken before the first write.
    const TStringGridModel copy = grid;
    std::vector<std::vector<std::uint8_t>> kept(std::size_t(n) + 1, std::vector<std::uint8_t>(kMarkCols + 1, 0));
    if (m_marks)
        for (int r = 1; r <= n; ++r)
            for (int c = 1; c <= kMarkCols; ++c) kept[std::size_t(r)][std::size_t(c)] = m_marks->get(table, c, r);
    for (int p = 1; p <= n; ++p) {
        const int from = order[std::size_t(p - 1)];
        for (int c = 0; c < grid.colCount(); ++c) grid.setCell(c, p, copy.cell(c, from));
        grid.setObject(p, copy.object(from));
        if (m_marks)
            for (int c = 1; c <= kMarkCols; ++c) m_marks->set(table, c, p, kept[std::size_t(from)][std::size_t(c)]);
    }
    return true;
}

// Orders by the size of the number, so a control operation "K15" takes its place between 10 and
// 20. The cached texts are overwritten in the order before the sort; call GetTTR_NOPlist again
// before using the cache.
bool TTechGridOps::SortTTR_NOPcolumn(TStringGridModel& grid)
{
    std::vector<std::int32_t> keys;
    std::string prev;
    for (int i = 1; i <= grid.lastRow() && i <= maxTABLERows; ++i) {
        std::string ce(tvl::trimBlanks(grid.cell(iTTR_NOP, i)));
        // Inheriting the number above gives continuation rows the same key as their operation, and
        // the stable sort then keeps them right below it.
        if (ce.empty()) ce = prev;
        prev = ce;
        acAll_NOP[std::size_t(i)] = ce;
        asNOP[std::size_t(i)] = std::string(tvl::trimBlanks(GetClearFromCtrl_K_NOP(ce)));
        const double v = std::fabs(StrToFloatDefTVL(asNOP[std::size_t(i)], NO_VALUE));
        // Two decimals are kept, so "10.2" gives 1020. Rounding is needed because a product such
        // as 1.15 * 100 falls just under 115 in binary arithmetic.
        const std::int32_t key = std::int32_t(std::nearbyint(v * 100.0));
        aiNOP[std::size_t(i)] = key;
        aiIND[std::size_t(i)] = i;
        if (key == 1000000) {
            errorBox(msgSortTTRviaOperationNumberError, ce);
            return false;
        }
        keys.push_back(key);
    }
    return sortRows(grid, keys, true, indTableTTR, msgSortTTRviaOperationNumberNoNeed);
}

// A blank group counts as 0. The surface groups are written into the same arrays as the operation
// texts, so the technology cache has to be read again after this sort.
bool TTechGridOps::SortSURF_GROUPcolumn(TStringGridModel& grid)
{
    std::vector<std::int32_t> keys;
    for (int i = 1; i <= grid.lastRow() && i <= maxTABLERows; ++i) {
        std::string ce(tvl::trimBlanks(grid.cell(kSurfGroupCol, i)));
        if (ce.empty()) ce = "0";
        acAll_NOP[std::size_t(i)] = asNOP[std::size_t(i)] = ce;
        const std::int32_t key = StrToIntDefTVL(ce, NO_VALUE);
        if (key == NO_VALUE) {
            errorBox(msgSortSURFviaGroupNumberError, ce);
            return false;
        }
        aiNOP[std::size_t(i)] = key;
        aiIND[std::size_t(i)] = i;
        keys.push_back(key);
    }
    return sortRows(grid, keys, false, indTableSURF, msgSortSURFviaGroupNumberNoNeed);
}

// Removes the first unbroken run of the operation, sub-operations included; for a control
// operation nOper is negative. Cached numbers are used to find the run, and they are not updated
// by the deletion.
void TTechGridOps::_DeleteOperInGrid(TStringGridModel& grid, std::int32_t nOper)
{
    for (int k = 1; k <= asNOPsize; ++k) {
        const std::int32_t n = GetPureOperNumberSign(acAll_NOP[std::size_t(k)]);
        if (n == NO_VALUE) {
            messageBox("ERROR GRID NOP:" + acAll_NOP[std::size_t(k)]);
            continue;
        }
        if (n != nOper) continue;
        grid.deleteRow(k);
        for (int kk = k + 1; kk <= asNOPsize && k <= grid.lastRow(); ++kk) {
            if (GetPureOperNumberSign(acAll_NOP[std::size_t(kk)]) != nOper) break;
            // The row below moves up after each deletion, so the grid index stays at k while kk
            // walks on through the unchanged cache.
            grid.deleteRow(k);
        }
        return;
    }
}

// Compares the whole cached text, so renaming 10 stops at a row "10.2". Blank cells that inherited
// "10" match as well and get the new number written out. The cache keeps the old number.
void TTechGridOps::_RenameOperInGrid(TStringGridModel& grid, std::int32_t nOldOper, const std::string& sNewOper) const
{
    const std::string s = std::to_string(nOldOper);
    for (int k = 1; k <= asNOPsize; ++k) {
        if (acAll_NOP[std::size_t(k)] != s) continue;
        for (int j = k; j <= asNOPsize && acAll_NOP[std::size_t(j)] == s; ++j)
            if (j <= grid.lastRow()) grid.setCell(iTTR_NOP, j, sNewOper);
        return;
    }
}

// Inserts the rows before the first operation whose number, sign ignored, is not smaller. With 10,
// 20, 30 in the grid, 25 goes in at row 3, and 40 meets the end mark and goes in at row 4. An
// equal number puts the new rows ahead of the existing ones.
void TTechGridOps::_FillOperInGrid(TStringGridModel& grid, std::int32_t nOper, const TGridValues& GridOperValues)
{
    // The end mark "99999" lets an operation above all others find its place at the end; it goes
    // into a copy, so the cache itself is not changed.
    std::vector<std::string> ops(acAll_NOP.begin(), acAll_NOP.begin() + std::ptrdiff_t(asNOPsize + 1));
    ops.push_back("99999");
    int k = 0;
    for (int i = 1; i < int(ops.size()); ++i) {
        const std::int32_t n = GetPureOperNumberSign(ops[std::size_t(i)]);
        if (n == NO_VALUE) messageBox("ERROR OPER in GRID TTR" + ops[std::size_t(i)]);
        if (std::abs(n) >= std::abs(nOper)) {
            k = i;
            break;
        }
    }
    if (k == 0) return;
    grid.insertRowAfter(k - 1);
    for (std::size_t j = 0; j < GridOperValues.size(); ++j) {
        const int row = k + int(j);
        // The next row is opened before the current one is filled, so the following values do not
        // land on the rows of the next operation.
        grid.insertRowAfter(row);
        for (const TColValue& cv : GridOperValues[j])
            if (cv.col >= 0 && cv.col < grid.colCount()) grid.setCell(cv.col, row, cv.value);
    }
}

void TTechGridOps::_FillGrid_From_GridValuesArr(TStringGridModel& grid, const TGridValues& GridValuesArr,
                                                std::int32_t useCommentValueInField)
{
    grid.clearAndAddEmptyRows(int(GridValuesArr.size()));
    int r = 0;
    for (const TRowValues& row : GridValuesArr) {
        // Empty value rows use no grid row, so filled rows close up at the top and the spare ones
        // stay empty at the bottom.
        if (row.empty()) continue;
        ++r;
        for (const TColValue& cv : row)
            if (cv.col >= 0 && cv.col < grid.colCount()) grid.setCell(cv.col, r, cv.value);
        // The field number counts the values of the row from 1 and is not a grid column; 0 turns
        // the test off. The star goes into column 0, where GetTTR_NOPlist looks for it.
        if (useCommentValueInField >= 1 && useCommentValueInField <= std::int32_t(row.size()) &&
            row[std::size_t(useCommentValueInField - 1)].value.find('*') != std::string::npos)
            grid.setCell(0, r, "*");
    }
}

void TTechGridOps::Make_SelectOperList_groupBoxes(TCheckGroupModel& group) const
{
    std::vector<bool> keep(kCacheSize, false);
    // Check marks survive only if the list has the same length and the text at that position is
    // unchanged; other entries start unchecked.
    if (int(group.size()) == asNOPunicSize)
        for (int i = 0; i < int(group.size()); ++i)
            if (group[std::size_t(i)].text == asNOPunic[std::size_t(i + 1)])
                keep[std::size_t(i + 1)] = group[std::size_t(i)].checked;
    group.clear();
    for (int i = 1; i <= asNOPunicSize; ++i) group.push_back({asNOPunic[std::size_t(i)], bool(keep[std::size_t(i)])});
}

void TTechGridOps::Read_SelectCalcMode_groupBoxes(const TCheckGroupModel& group, std::int32_t calcmodeselect_st)
{
    std::fill(arrSelectCalcMode.begin(), arrSelectCalcMode.end(), 0);
    // Mode 0 also empties the list of distinct operations, so Make_SelectOperList_groupBoxes
    // builds an empty group until GetTTR_NOPlist has run again.
    if (calcmodeselect_st == 0) {
        asNOPunicSize = 0;
        return;
    }
    // The choice is made per operation but stored per row, because CalcModeFunction is asked about
    // single cells.
    for (int j = 1; j <= asNOPsize; ++j)
        for (const TCheckItem& item : group)
            if (item.text == acAll_NOP[std::size_t(j)])
                arrSelectCalcMode[std::size_t(j)] = item.checked ? calcmodeselect_st : 0;
}

void TTechGridOps::UseCalcModeFunction()
{
    // The callable holds a pointer to this object, so it must not be used after the object is
    // gone.
    CalcModeFunctionAddr = [this](const TTKR_TTR& t, std::string_view v, int c, int r) {
        return CalcModeFunction(t, v, c, r);
    };
}

// Changes one cell's text by the mode bits of its row. Nominal and tolerance cells get a star:
// "12" becomes "12*". The Zmin and IT columns get a value from the mode source instead. Rows
// outside the cached range and cells not covered by a set bit return the trimmed text.
std::string TTechGridOps::CalcModeFunction(const TTKR_TTR& arrTable, std::string_view sVal, int jCol, int jRow)
{
    const std::string v(tvl::trimBlanks(sVal));
    if (jRow < 1 || jRow >= int(arrSelectCalcMode.size())) return v;
    const std::int32_t f = arrSelectCalcMode[std::size_t(jRow)];
    if ((f & _Nom_CalcMode_) && jCol == iTTR_NOM) return v + "*";
    if ((f & _Tol_CalcMode_) && (jCol == iTTR_BO || jCol == iTTR_HO)) return v + "*";
    const bool zmin = (f & _Zmin_CalcMode_) && jCol == iTTR_Zmin;
    const bool it = (f & _IT_CalcMode_) && jCol == iTTR_IT;
    if (!zmin && !it) return v;
    if (!m_calcModeSource) {
        messageBox("Выбор режима расчета по операциям пока недоступен: значение ячейки передано без изменения.");
        return v;
    }
    const std::string oper = arrTable.at(iTTR_NOP, jRow);
    if (zmin) {
        if (m_calcModeSource->isItAxe(arrTable.at(iTTR_TK, jRow))) return {};
        const std::string z = m_calcModeSource->Get_ZminFree_calcmodeselect(oper);
        // An operation without a value of its own gets the common default, so the cell does not
        // stay empty by accident.
        return z.empty() ? std::string(c_Zmin_For_SPEC_PROJECT_MODE_CALC_) : z;
    }
    return m_calcModeSource->Get_ITfree_calcmodeselect(oper);
}

// Writes each dimension's name into column 0 of its row and attaches a record with a label. All
// records are parsed before the grid is touched, so a malformed number leaves it unchanged. A row
// number out of range found in the last loop stops the work, and rows written before it keep their
// new names.
bool LoadDIMnamesIn0columnGTTR(TStringGridModel& GTTR, const std::string& DIMfilename, const TTKR_TTR& aTTR,
                               TDimFileSource* source, TMessageService* messages)
{
    auto show = [&](const std::string& s) {
        if (messages) messages->ShowMessage(QString::fromStdString(s));
    };
    if (!source) {
        show("Имена размеров из файла расчета пока недоступны: загрузка файла размеров не подключена.");
        return false;
    }
    const std::vector<TDimNameRecord> R = source->Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(DIMfilename);
    if (R.empty()) {
        show("LoadDIMnamesIn0columnGTTR ERROR:DimFile: " + DIMfilename);
        return false;
    }
    struct Rec {
        std::string name;
        std::int32_t dir, base, kr, raw, oper, line;
    };
    std::vector<Rec> recs;
    for (const TDimNameRecord& r : R) {
        Rec x;
        x.name = r.DNAME;
        constexpr std::int32_t bad = std::numeric_limits<std::int32_t>::min();
        x.dir = StrToIntDefTVL(std::string(tvl::trimBlanks(r.DIR)), bad);
        x.kr = StrToIntDefTVL(std::string(tvl::trimBlanks(r.KR)), bad);
        x.raw = StrToIntDefTVL(std::string(tvl::trimBlanks(r.IDTTRRAW)), bad);
        x.oper = StrToIntDefTVL(std::string(tvl::trimBlanks(r.oper)), bad);
        if (x.dir == bad || x.kr == bad || x.raw == bad || x.oper == bad) {
            show("LoadDIMnamesIn0columnGTTR ERROR:DimFile: " + DIMfilename + ": " + r.DNAME);
            return false;
        }
        x.base = StrToIntDefTVL(std::string(tvl::trimBlanks(r.BIENBASE)), NotFindInSet);
        if (tvl::trimBlanks(r.BIENBASE).empty()) x.base = NotFindInSet;
        x.line = source->GetAbsoluteGridLineViaDimsolvDataSet(aTTR, std::abs(x.raw));
        recs.push_back(x);
    }
    // The kind of file is told by its first record: without a usable base number it opens with a
    // runout part. The list has at least one record here, since an empty file was refused above.
    const bool runoutPart = recs[0].base == NotFindInSet;
    int first = 0, lastRunout = 0;
    TIntArr runoutDims;
    // The same value marks an unreadable number above, and such records were refused, so this mark
    // cannot match a real record.
    constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();
    if (runoutPart) {
        const std::int32_t blankOper = recs[0].oper;
        int blankEnd = -1;
        for (int i = 0; i < int(recs.size()); ++i) {
            if (recs[std::size_t(i)].oper == blankOper) blankEnd = i;
            if (recs[std::size_t(i)].base == NotFindInSet) lastRunout = i;
            if (recs[std::size_t(i)].line > GTTR.lastRow()) {
                show("LoadDIMnamesIn0columnGTTR ERROR:" + std::to_string(recs[std::size_t(i)].line));
                return false;
            }
        }
        for (int b = 0; b <= lastRunout; ++b) {
            std::int32_t kr = recs[std::size_t(b)].kr;
            // A coated surface is looked up under the number of the surface beneath it, which is
            // lower by COAT_DELTA.
            if (IsSurfCOATviaDelta(kr)) kr -= COAT_DELTA;
            std::int32_t found = kNone;
            // For each runout record this takes the first dimension of the blank operation that
            // ends at the same surface; its place in runoutDims later becomes the label number.
            for (int j = lastRunout + 1; j <= blankEnd; ++j)
                if (recs[std::size_t(j)].kr == kr) {
                    found = recs[std::size_t(j)].raw;
                    break;
                }
            runoutDims.push_back(found);
        }
        first = lastRunout + 1;
    }
    int c = 0;
    for (int i = first; i < int(recs.size()); ++i) {
        const Rec& x = recs[std::size_t(i)];
        if (x.line > GTTR.lastRow() || x.line < 1) {
            show("LoadDIMnamesIn0columnGTTR ERROR:" + std::to_string(x.line));
            return false;
        }
        const std::string shown = ClearDirinDimName(x.name);
        std::string label;
        if (runoutPart) {
            if (x.base != iNO_COORD) ++c;
            // The first dimensions, as many as there are runout records, are labelled by their
            // place in runoutDims, the later ones by the running count. With two runout records
            // and runoutDims {7, 5}, raw number 5 gives "b2", 7 gives "b1" and the third dimension
            // "b3".
            if (c <= lastRunout + 1) {
                const std::int32_t pos = IsInSet0(x.raw, runoutDims, 0, NotFindInSet);
                label = pos == NotFindInSet ? "b???" : "b" + std::to_string(pos + 1);
            } else {
                label = "b" + std::to_string(c);
            }
        }
        // A record loaded before is replaced; the grid row owns its record.
        auto obj = std::make_shared<TGrid_dir_dim_bien_IDs>();
        obj->Init(x.line, x.oper, x.dir, shown, label);
        GTTR.setObject(x.line, obj);
        GTTR.setCell(0, x.line, shown);
    }
    return true;
}

// Collects neighbouring cone surfaces in pending and writes them in brackets, other surfaces as
// plain numbers. Two cones a, b followed by 5 give "(+a,+b),5"; three cones a, b, c followed by 5
// give "(+a,+b,c,5)". An empty list gives empty text.
std::string GetContourListFromIntArr(const TIntArr& iarr, TMessageService* messages)
{
    std::string out;
    TIntArr pending;
    auto group = [&](const TIntArr& p, std::int32_t d) -> std::string {
        if (p.size() == 2) return "(+" + std::to_string(p[0]) + ",+" + std::to_string(p[1]) + ")";
        if (p.size() == 3)
            return "(+" + std::to_string(p[0]) + ",+" + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
                   std::to_string(d) + ")";
        if (messages) messages->ShowMessage(QStringLiteral("ERROR CONE to Contour"));
        return {};
    };
    for (std::size_t i = 0; i < iarr.size(); ++i) {
        const std::int32_t n = iarr[i];
        if (GetSurfCONE_DELTA(n) != 0) {
            // A fourth side in a row starts a new group after the three before it.
            if (pending.size() == 3) {
                out += group(pending, n) + ",";
                pending.clear();
            }
            pending.push_back(n);
            // A CONE_CAT1 surface opens a group of its own: it is taken off again, the surfaces
            // before it are closed, and it becomes the first of the next group.
            if (pending.size() >= 2 && GetSurfCONE_DELTA(n) == CONE_CAT1) {
                pending.pop_back();
                out += group(pending, n) + ",";
                pending = {n};
            }
            continue;
        }
        const bool three = pending.size() == 3;
        if (!pending.empty()) out += group(pending, n) + ",";
        // After three cones the plain surface has already been written as the fourth number of the
        // group, so it must not be listed again.
        if (!three) out += std::to_string(n) + ",";
        pending.clear();
    }
    // A group still open at the end is added without a comma; otherwise the last comma is removed.
    if (!pending.empty())
        out += group(pending, iarr.back());
    else if (!out.empty())
        out.pop_back();
    return out;
}

}  // namespace tvl
