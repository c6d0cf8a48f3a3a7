// Tests of the cell formats and the cell check.
#include "exchange/tvl_cellfmt.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

// Checks that raw cell text is validated and rewritten as a fixed-width field of the drawing,
// technology, plan and template tables. The table-driven cases convert UTF-8 to CP866 and hand the
// string to _checkCellValue, which formats it in place and returns a code with a message.
// CheckCellValueByFMTset takes the UTF-8 text directly and picks the format by table number.
// Further tests add up the field widths of whole lines and check how lone blanks are removed.
struct CellCase {
    const char* name;
    int table;  ///< 1 drawing, 2 technology
    int col;
    const char* in;  ///< UTF-8; converted to CP866 for the table check
    int code;
    const char* out;  ///< formatted field (UTF-8), when code is 0
    const char* messageHas;
};

class CellCheckTable : public testing::TestWithParam<CellCase> {};

TEST_P(CellCheckTable, ChecksAndFormatsTableText)
{
    const CellCase& c = GetParam();
    const TFMTarr& fmt = c.table == 1 ? fmtArrTKRTabl_13() : fmtArrTTRTabl_13();
    std::string s = UTF8ToCP866(c.in);
    const CellCheck k = _checkCellValue(s, fmt, c.col, 7, true);
    EXPECT_EQ(k.code, c.code);
    // The text is compared on success only; a refused cell is judged by its code and message.
    if (c.code == 0) {
        EXPECT_EQ(CP866ToUTF8(s), c.out);
    }
    // An empty messageHas is contained in any string, so the successful cases put no demand on the
    // message.
    EXPECT_TRUE(k.message.contains(QString::fromUtf8(c.messageHas))) << k.message.toStdString();
}

// ОСЬ takes 3 bytes in CP866 and gets one blank to fill 4, while ПОВЕР needs 5 and is refused.
// With four decimals -10 becomes -10.0000, 8 characters for a field of 7, whereas -9.9999 fits
// exactly.
const CellCase kCells[] = {
    {"IntRightAligned", 1, 1, "12", 0, "  12", ""},
    {"TextPaddedRight", 1, 3, "ab", 0, "ab  ", ""},
    {"CyrillicCountsBytes", 1, 3, " ОСЬ ", 0, "ОСЬ ", ""},
    {"RealFixedDecimals", 1, 6, "0.1", 0, " 0.1000", ""},
    {"RealStarIsZero", 1, 6, "*", 0, " 0.0000", ""},
    {"EmptyIntIsZero", 1, 2, "", 0, "   0", ""},
    {"IntStarIsZero", 2, 2, "*12x", 0, "   0", ""},
    {"BadInt", 1, 1, "1a", badCellVal, "", "требуется целое число <1a> (1:7)"},
    {"BadReal", 1, 6, "0,1", badCellVal, "", "требуется вещественное число <0,1> (6:7)"},
    {"TextTooLong", 1, 3, "ПОВЕР", badCellVal, "", "слишком длинная строка <ПОВЕР> (3:7)"},
    {"OutOfRange", 1, 4, "10", badCellVal, "", "Значение числа превышает допустимое [0..9] <10> (4:7)"},
    // Values inside the range but wider than their field would shift every later column.
    {"SurfaceWiderThanField", 1, 1, "-4199", badCellVal, "", "[4 зн.] <-4199> (1:7)"},
    {"DeviationWiderThanField", 1, 6, "-10", badCellVal, "", "[7 зн.] <-10> (6:7)"},
    {"TextOffsetWiderThanField", 2, 15, "-10000", badCellVal, "", "[8 зн.] <-10000> (15:7)"},
    {"WidestFittingDeviation", 1, 7, "-9.9999", 0, "-9.9999", ""},
    {"UncheckedColumn", 1, 14, "anything", 0, "anything", ""},
};
INSTANTIATE_TEST_SUITE_P(Cells, CellCheckTable, testing::ValuesIn(kCells),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(CellCheck, GridTextCountsCharactersNotBytes)
{
    std::string s = "ОСЬ";
    // The input is UTF-8, 6 bytes for 3 letters; counted in bytes it would overflow the field of 4
    // instead of gaining one blank.
    EXPECT_EQ(CheckCellValueByFMTset(s, 1, 3, 2).code, 0);
    EXPECT_EQ(s, "ОСЬ ");
}

TEST(CellCheck, UnknownTableIsAnInternalError)
{
    std::string s = "1";
    const CellCheck k = CheckCellValueByFMTset(s, 9, 1, 1);
    EXPECT_EQ(k.code, 6);
    EXPECT_TRUE(k.message.startsWith(QString::fromUtf8("Внутренняя ошибка системы!")));
}

TEST(CellCheck, PlanAndTemplateFormats)
{
    std::string grade = "18";
    EXPECT_EQ(CheckCellValueByFMTset(grade, 3, 4, 1).code, badCellVal);
    std::string allowance = "0.5";
    EXPECT_EQ(CheckCellValueByFMTset(allowance, 3, 5, 1).code, 0);
    EXPECT_EQ(allowance, "      0.50");
    std::string etp = "1.25";
    EXPECT_EQ(CheckCellValueByFMTset(etp, 4, 3, 1).code, 0);
    EXPECT_EQ(etp, "  1.250");
}

TEST(CellFormats, LineWidthsAgreeWithTheCoreFiles)
{
    // Sums the first cols field widths. The drawing's 272 plus a two-byte line end gives the 274
    // bytes per line that the writer tests skip for a root row.
    auto width = [](const TFMTarr& f, int cols) {
        int n = 0;
        for (int c = 0; c < cols; ++c) n += f[std::size_t(c)].N;
        return n;
    };
    EXPECT_EQ(width(fmtArrTKRTabl_13(), 13), 272);
    EXPECT_EQ(width(fmtArrTTRTabl_13(), 17), 288);
    EXPECT_EQ(width(fmtArrTTRTabl_13(), 14), 144);  // a TTP line
}

struct BlankCase {
    const char* name;
    const char* in;
    const char* out;
};
class ClearBlanks : public testing::TestWithParam<BlankCase> {};
TEST_P(ClearBlanks, SingleBlanksBetweenCharactersGo)
{
    EXPECT_EQ(_ClearBlanksBeetwenChars(GetParam().in), GetParam().out);
}
// In "1 2  3" the blank after 1 stands alone and goes, while the pair before 3 stays.
const BlankCase kBlanks[] = {
    {"SingleAndDouble", "1 2  3", "12  3 "},
    {"LeadingAndTrailingStay", " a b ", " ab  "},
    {"NothingToDo", "abc", "abc"},
    {"Empty", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Blanks, ClearBlanks, testing::ValuesIn(kBlanks),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tvl
