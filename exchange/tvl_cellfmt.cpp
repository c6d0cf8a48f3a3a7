// exchange/tvl_cellfmt.cpp: cell formats and the cell check.
#include "exchange/tvl_cellfmt.h"

#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_format.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <cmath>

namespace tvl {

namespace {

// Validates the text of a table cell and rewrites it into the fixed-width field of its column. The
// format sets give each column a type, width, decimals and range. _checkCellValue picks the entry
// by the column number, which counts from 1, trims and parses the text, tests the range and then
// pads the result. CheckCellValueByFMTset only chooses the set and hands the text on as UTF-8. A
// refused cell keeps its text unchanged, and the outcome carries the code and message.
TFMT A(int n) { return {'A', n, 0, 0, 0}; }
TFMT I(int n, float lo, float hi) { return {'I', n, 0, lo, hi}; }
TFMT F(int n, int m, float lo, float hi) { return {'F', n, m, lo, hi}; }
TFMT None() { return {' ', 0, 0, 0, 0}; }

/// Length in characters of the text's own encoding.
int textLength(const std::string& s, bool cp866Text)
{
    // Code page 866 stores one character per byte, so the byte count is already the width.
    if (cp866Text) return int(s.size());
    int n = 0;
    // UTF-8 continuation bytes have the top bits 10 and are not counted: "Ж8" takes three bytes
    // but has length 2.
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

QString shown(const std::string& s, bool cp866Text)
{
    return cp866Text ? QString::fromStdString(CP866ToUTF8(s)) : QString::fromStdString(s);
}

// The fragment begins with a blank so that it can follow a message directly. Callers that put a
// range or width first drop that blank with mid(1). The column stands before the row, as in "
// <abc> (3:7)".
QString position(const std::string& s, int c, int r, bool cp866Text)
{
    return QStringLiteral(" <") + shown(s, cp866Text) + QStringLiteral("> (") + QString::number(c) + QLatin1Char(':') +
           QString::number(r) + QLatin1Char(')');
}

CellCheck refuse(int msgCode, const QString& addition)
{
    return {badCellVal, getTIRVELO_ERRMSG(msgCode, addition), false};
}

// Both bounds are allowed values. Only this check sets rangeFailed; fitField refuses with the same
// message code but leaves the flag false, so the two cases can be told apart.
CellCheck _checkValLimits(float v, const TFMT& f, const std::string& s, int c, int r, bool cp866Text)
{
    if (f.rMin == f.rMax) return {};
    if (v < f.rMin || v > f.rMax) {
        CellCheck k =
            refuse(badTooBigValue, QStringLiteral(" [") + QString::fromStdString(FloatToStrGeneral(f.rMin)) +
                                       QStringLiteral("..") + QString::fromStdString(FloatToStrGeneral(f.rMax)) +
                                       QStringLiteral("] ") + position(s, c, r, cp866Text).mid(1));
        k.rangeFailed = true;
        return k;
    }
    return {};
}

/// The formatted number right-aligned in its field; a wider text is refused.
CellCheck fitField(std::string& s, const std::string& text, const TFMT& f, const std::string& orig, int c, int r,
                   bool cp866Text)
{
    // The range test does not cover this case: with I(4, -4199, 4199) the value -1000 is in range
    // but needs five characters, so it is refused here.
    if (int(text.size()) > f.N)
        return refuse(badTooBigValue, QStringLiteral(" [") + QString::number(f.N) + QStringLiteral(" зн.] ") +
                                          position(orig, c, r, cp866Text).mid(1));
    // Numbers are padded on the left, so 12 in a field of 4 becomes two blanks and "12". Text
    // columns are padded on the right instead.
    s = std::string(std::size_t(f.N) - text.size(), ' ') + text;
    return {};
}

}  // namespace

// The set is built on the first call and then shared by reference. The position of an entry is its
// column, so an entry inserted in the middle shifts the format of every later column.
const TFMTarr& fmtArrTKRTabl_13()
{
    static const TFMTarr k = {I(4, -4199, 4199),
                              I(4, -4199, 4199),
                              A(4),
                              I(2, 0, 9),
                              A(30),
                              F(7, 4, -61, 61),
                              F(7, 4, -61, 61),
                              F(10, 2, -65535, 65535),
                              A(10),
                              A(50),
                              F(8, 2, -10000, 10000),
                              F(8, 2, -10000, 10000),
                              A(128),
                              None()};
    return k;
}

// Unlike the set above, the first number here may not be negative, and the I(2, -1, 9) column
// accepts -1, which fills its two characters exactly.
const TFMTarr& fmtArrTTRTabl_13()
{
    static const TFMTarr k = {A(10),
                              I(4, 0, 4199),
                              A(10),
                              I(4, -4199, 4199),
                              I(4, -4199, 4199),
                              I(2, -1, 9),
                              A(11),
                              F(7, 4, -61, 61),
                              F(7, 4, -61, 61),
                              A(4),
                              A(11),
                              A(10),
                              A(10),
                              A(50),
                              F(8, 2, -10000, 10000),
                              F(8, 2, -10000, 10000),
                              A(128),
                              None()};
    return k;
}

const TFMTarr& fmtArrPLNTabl()
{
    // Columns 2 to 27 form 13 pairs, an integer 0..17 in the even column and a real 0..10 in the
    // odd one. With column 1, the two integers after the pairs and the unchecked last entry, the
    // set has 30 entries.
    static const TFMTarr k = [] {
        TFMTarr a{I(10, 0, 4199)};
        for (int c = 2; c <= 27; ++c) a.push_back(c % 2 == 0 ? I(10, 0, 17) : F(10, 2, 0, 10));
        a.push_back(I(10, 0, 17));
        a.push_back(I(10, 0, 599));
        a.push_back(None());
        return a;
    }();
    return k;
}

const TFMTarr& fmtArrETPTabl()
{
    static const TFMTarr k = {I(3, 0, 17), I(3, 0, 17), F(7, 3, 0, 80), F(7, 3, 0, 80), F(7, 3, 0, 10), None()};
    return k;
}

const TFMTarr& fmtArrSURFTabl()
{
    static const TFMTarr k = {I(4, -4199, 4199),
                              A(4),
                              I(2, 0, 9),
                              I(2, 0, 9),
                              A(30),
                              F(8, 2, -10000, 10000),
                              F(8, 2, -10000, 10000),
                              F(8, 2, -10000, 10000),
                              F(8, 2, -10000, 10000),
                              I(4, 0, 10000),
                              A(30),
                              A(128),
                              A(128),
                              A(128),
                              None()};
    return k;
}

CellCheck _checkCellValue(std::string& s, const TFMTarr& fmt, int c, int r, bool cp866Text)
{
    // A column outside the set counts as passed, and its text is left as it was.
    if (c < 1 || std::size_t(c) > fmt.size()) return {};
    const TFMT& f = fmt[std::size_t(c - 1)];
    // The None entry that closes each set has a blank as its type, which sorts below 'A', so that
    // column is neither checked nor padded.
    if (f.T < 'A') return {};
    // Trimming first lets a field that was already formatted be checked again without growing.
    const std::string t(tvl::trimBlanks(s));
    switch (f.T) {
    case 'A': {
        const int len = textLength(t, cp866Text);
        if (len > f.N) return refuse(badString, position(t, c, r, cp866Text));
        s = t + std::string(std::size_t(f.N - len), ' ');
        return {};
    }
    case 'F': {
        double v = 0;
        // An empty cell counts as 0 and is written out as a number, not as blanks. Zero lies
        // inside the range of every numeric column in these sets.
        if (!t.empty()) {
            constexpr double kBad = -11111.0;
            v = StrToFloatDefTVL(t, kBad);
            if (v == kBad) {
                // Text that does not parse is refused unless it contains an asterisk; then it is
                // replaced by 0 and goes on through the range and width checks.
                if (t.find('*') == std::string::npos) return refuse(badREAL, position(t, c, r, cp866Text));
                v = 0;
            }
        }
        // The range is tested on the value as entered, before formatFixed reduces it to the
        // column's decimals.
        CellCheck k = _checkValLimits(float(v), f, t, c, r, cp866Text);
        if (k.code) return k;
        return fitField(s, formatFixed(v, f.M), f, t, c, r, cp866Text);
    }
    case 'I': {
        std::int32_t v = 0;
        if (!t.empty()) {
            // The fallback lies far outside every integer range used here, so it cannot be
            // confused with an acceptable entry.
            constexpr std::int32_t kBad = -2147483647;
            v = StrToIntDefTVL(t, kBad);
            if (v == kBad) {
                if (t.find('*') == std::string::npos) return refuse(badINT, position(t, c, r, cp866Text));
                v = 0;
            }
        }
        CellCheck k = _checkValLimits(float(v), f, t, c, r, cp866Text);
        if (k.code) return k;
        return fitField(s, std::to_string(v), f, t, c, r, cp866Text);
    }
    default: return {};
    }
}

CellCheck CheckCellValueByFMTset(std::string& sCell, int iTABLE, int iCol, int iRow)
{
    const TFMTarr* set = nullptr;
    switch (iTABLE) {
    case 0: set = &fmtArrSURFTabl(); break;
    case 1: set = &fmtArrTKRTabl_13(); break;
    case 2: set = &fmtArrTTRTabl_13(); break;
    case 3: set = &fmtArrPLNTabl(); break;
    case 4: set = &fmtArrETPTabl(); break;
    default: return {6, getTIRVELO_ERRMSG(badFMTtableInd, QString::number(iTABLE)), false};
    }
    return _checkCellValue(sCell, *set, iCol, iRow, false);
}

std::string _ClearBlanksBeetwenChars(const std::string& s)
{
    const std::size_t len = s.size();
    std::string t = s + "  ";
    // After an erase the next character is not blank, so moving on by one misses nothing: "a b c"
    // turns into "ab c" and then "abc".
    for (std::size_t p = 0; p + 2 < t.size(); ++p)
        if (t[p] != ' ' && t[p + 1] == ' ' && t[p + 2] != ' ') t.erase(p + 1, 1);
    // This both cuts off the two blanks added above and makes up for the erased ones, so "a b c"
    // ends as "abc" with two blanks.
    t.resize(len, ' ');
    return t;
}

}  // namespace tvl
