// servicebase/tvl_utils.h: the small value routines the whole main program uses: numbers and texts
// with "." as the decimal separator whatever the locale, integer lists in comma-separated texts,
// sorts that carry an index array, membership tests, padding and trimming, the word at a position.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

/// A growable list of 32-bit integers (surface numbers, rows, roots), indexed from 0.
using TIntArray = std::vector<std::int32_t>;
using TIntArr = TIntArray;
using TintArr = TIntArray;
/// A growable list of short texts (entries of at most 20 bytes where the routines say so).
using TStrArr = std::vector<std::string>;

constexpr std::int32_t NotFindInSet = -65535;  ///< not found; as a last position: the end
constexpr char _COMMA_ = ',';
constexpr std::string_view _delims_ = " ,.!?()[]{}";

/// The program's number and date format (Pascal's TFormatSettings of the program). Every
/// conversion of this unit uses these rules itself and never the process locale.
struct TFormatSettingsTVL {
    int currencyFormat = 1, negCurrFormat = 5;
    char thousandSeparator = ',', decimalSeparator = '.';
    int currencyDecimals = 2;
    char dateSeparator = '.', timeSeparator = ':', listSeparator = ',';
    const char* currencyString = "$";
    const char* shortDateFormat = "dd.mm.yyyy";
    const char* longDateFormat = "dd\" \"mmmm\" \"yyyy";
    const char* shortTimeFormat = "hh:nn";
    const char* longTimeFormat = "hh:nn:ss";
    int twoDigitYearCenturyWindow = 50;
};
inline constexpr TFormatSettingsTVL TirveloDateTimeFormatSettings{};
inline constexpr TFormatSettingsTVL TirveloDateTimeAndDecimalFormatSettings{};

// --- numbers and texts -------------------------------------------------------------------------
/// 0 for an empty or blank text; else the trimmed text as a decimal real ("." separator, sign,
/// fraction and exponent allowed); a text holding "," or not a number gives `def`.
double StrToFloatDefTVL(std::string_view s, double def);
/// 0 for an empty or blank text; else its integer value (leading blanks skipped, an optional sign);
/// any character after the digits, a blank included, or a value beyond 32 bits gives `def`.
std::int32_t StrToIntDefTVL(std::string_view s, std::int32_t def);
/// The value in a picture format ("0.00" by default), "." always.
std::string FloatToStrTVL(double value, std::string_view pattern = "0.00");
/// Makes the C locale the process's numeric locale and Qt's default locale, so that no library
/// conversion of the program reads or writes "," as a decimal separator.
void setDateTimeFormatForTIRVELO();
inline void setDateTimeAndDecimalFormatForTIRVELO() { setDateTimeFormatForTIRVELO(); }
/// A date in the program's short format "dd.mm.yyyy".
std::string DateToStrTVL(int year, int month, int day);

/// The first character (a whole UTF-8 character), or empty.
std::string _1(std::string_view s);
/// `pad` repeated (length - size of s) times in front of s; s itself when it is that long (bytes).
std::string LeftPad(std::string_view s, int length, std::string_view pad = " ");
/// "007.50" -> "7.50", "000" -> "0", "-.5" -> "-0.5", "+012" -> "12" ("+12" with keepPlus).
std::string TrimLeadingZeros(std::string_view s, bool keepPlus = false);
/// True when the text holds nothing but commas and blanks.
bool IsCommaValueStr_IsEmpty(std::string_view s);
/// Flushes the stream; true when that raised no error.
bool IsFileOpenForWrite(std::ostream& f);

// --- integer lists -----------------------------------------------------------------------------
/// Reads the integers of the items between `delim` characters (empty items do not count; an item
/// holding "*" is a commented value and skipped) into `out` (emptied first). Returns their number,
/// or minus the 1-based item number of the first item that is not an integer (2147483647 itself
/// counts as not an integer), or of the first item beyond `capacity` integers: a list longer than
/// its caller can hold is refused rather than cut.
int retIntArrFromStrList(std::string_view s, char delim, TIntArray& out, std::size_t capacity = SIZE_MAX);
inline int GetIntArrFromStrList(std::string_view s, TIntArray& out, std::size_t capacity = SIZE_MAX)
{
    return retIntArrFromStrList(s, ',', out, capacity);
}
/// "1,2,3"; empty for an empty array.
std::string GetStrListFromIntArr(const TIntArray& a, std::string_view delim = ",");
/// Appends v and returns the new length.
int dynArrAdd(TIntArray& a, std::int32_t v);
/// "-1000,15..35,75" -> -1000, -1000, 15, 35, 75, 75 (entries trimmed, cut to 20 bytes).
TStrArr Get_Begin_End_IntPairArr_fromStrList(std::string_view s, std::string_view delims);

// --- sorting (ascending, the first `size` elements) ---------------------------------------------
/// Selection sort; every exchange is applied to `index` at the same positions. Not stable.
void SortIntArr(TIntArray& a, TIntArray& index, int size);
void SortIntArr(TIntArray& a, int size);
void SortSingleArr(std::vector<float>& a, TIntArray& index, int size);
/// Fills `keys` with 1..size, then bubble-sorts `a` exchanging keys alike (stable).
void BubbleSortSingle(std::vector<float>& a, TIntArray& keys, int size);

// --- membership ---------------------------------------------------------------------------------
/// 1-based position of the first v between the 1-based positions (0 counts as 1; -65535 as last
/// means the end), or -65535.
std::int32_t IsInSet1(std::int32_t v, const TIntArray& a, std::int32_t first, std::int32_t last);
/// 0-based index of the first v between the 0-based indices (-65535 as last means the end).
std::int32_t IsInSet0(std::int32_t v, const TIntArray& a, std::int32_t first, std::int32_t last);
/// As IsInSet1 on texts compared exactly.
std::int32_t IsInSetStr(std::string_view v, const std::vector<std::string>& a, std::int32_t first, std::int32_t last);

// --- words -------------------------------------------------------------------------------------
/// The word around the 1-based character position (UTF-8 characters); empty when the position
/// holds a delimiter. Carriage return and line feed always delimit.
std::string GetWORDfromText(std::string_view text, int pos, std::string_view delims = _delims_);

// --- number formatting of the dimension-chain modules --------------------------------------------
/// FloatToStrTVL with "0" (digits < 1) or "0." and `digits` zeros (at most 51).
std::string GetFloatStr(float value, int digits = 2);
/// Right-aligned in `width` with `decimals` decimals; with `plus` a positive value gets "+" in
/// place of the last leading blank (nothing when there is no leading blank).
std::string FloatToFixedStr(float value, int width, int decimals, bool plus = false);

}  // namespace tvl
