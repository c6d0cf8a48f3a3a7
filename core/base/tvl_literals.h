// core/base/tvl_literals.h: the vocabulary the core's readers and writers share.
//
// Dimension-type letters with their coefficients, tolerance-field letter groups, the 27
// surface-kind codes with their prefixes (all CP866 bytes), and the small routines over them:
// type codes and labels of dimensions, the surface-kind decoder, the runout-sign test and the
// scaling of a nominal with its deviations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

inline constexpr int kSurfaceKinds = 27;
inline constexpr int kDimTypeLetters = 7;
inline constexpr int kFieldGroups = 6;
inline constexpr std::int16_t kNotTypeLetter = -10000;

/// CP866 bytes of the Cyrillic letters the core compares byte by byte.
namespace cp866ch {
inline constexpr char A = '\x80';   ///< А, hole field of the older system
inline constexpr char Be = '\x81';  ///< Б, runout sign
inline constexpr char Ve = '\x82';  ///< В, shaft field of the older system
inline constexpr char Ka = '\x8A';  ///< К, control mark
inline constexpr char a = '\xA0';   ///< а, as in "2а" and "3а"
inline constexpr char ka = '\xAA';  ///< к, control mark
inline constexpr char be = '\xA1';  ///< б (not a runout sign)
}  // namespace cp866ch

/// The constant tables of `tvl_literals`, texts in CP866.
struct TvlLiterals {
    std::string dimtypes;  ///< "LDR=TCP"
    std::array<float, kDimTypeLetters> coeffdimtypes;
    /// Field kinds 1..6: "h ", "H ", "js", "JS", "А ", "В " (index 0 = kind 1).
    std::array<std::string, kFieldGroups> iso_hhjsjs_oct_ab;
    /// Surface-kind codes, 4 bytes blank-padded, index 0 = kind 1.
    std::array<std::string, kSurfaceKinds> kls;
    /// Prefix letter of each kind: "D", "*" or a blank.
    std::string prefkls;
};

/// The tables (converted to CP866 once per process).
const TvlLiterals& tvl_literals();

/// The `kls` code of a surface kind 1..27 (4 bytes).
const std::string& kls(int kind);

/// Type code of a dimension-type letter: blank/L 3, D 4, R 5, =/T 6, K 1, Z 2, b 7, C 200,
/// P 400, any other kNotTypeLetter.
std::int16_t getdimtypecode(char letter);

/// The letter of a coefficient: 2 "D", -2 "=" (flag set) or "T", -1 "R", else a blank (flag
/// set) or "L". Equal means within 1e-8, which for these four values is equality itself: the
/// floats next to them lie more than 5e-8 away, and a difference of floats this close is exact.
inline char preftype(float coefficient, bool blankPrefix)
{
    if (coefficient == 2.0f) return 'D';
    if (coefficient == -2.0f) return blankPrefix ? '=' : 'T';
    if (coefficient == -1.0f) return 'R';
    return blankPrefix ? ' ' : 'L';
}

namespace detail {
/// Labels of the numbers 0..999 without their letter: a free first byte, then the number's
/// decimal text left-adjusted in three characters.
inline constexpr auto kNumberLabels = [] {
    std::array<std::array<char, 4>, 1000> t{};
    for (int n = 0; n < 1000; ++n) {
        const char c2 = char('0' + n / 100), c1 = char('0' + n / 10 % 10), c0 = char('0' + n % 10);
        if (n >= 100)
            t[static_cast<std::size_t>(n)] = {' ', c2, c1, c0};
        else if (n >= 10)
            t[static_cast<std::size_t>(n)] = {' ', c1, c0, ' '};
        else
            t[static_cast<std::size_t>(n)] = {' ', c0, ' ', ' '};
    }
    return t;
}();
/// The label of a number outside 0..999: the letter and the first three characters of its
/// decimal text, blank-padded.
std::string labelOfLongNumber(char letter, int n);
/// The letter and n left-adjusted in three characters (its first three characters).
inline std::string letterAndNumber(char letter, int n)
{
    if (n < 0 || n >= 1000) return labelOfLongNumber(letter, n);
    std::array<char, 4> s = kNumberLabels[static_cast<std::size_t>(n)];
    s[0] = letter;
    return std::string(s.data(), s.size());
}
}  // namespace detail

/// 4-character label of technological dimension n: type letter (from its coefficient, "C" or
/// "P" for a surface and its heat-treated or coated twin, "b" in the runout pre-pass) and n
/// left-adjusted in three characters.
inline std::string dimtype(int n, float tcoff, std::int16_t th, std::int16_t tk, bool runoutPass)
{
    const int twin = th > tk ? th - tk : tk - th;
    const char letter = runoutPass ? 'b' : twin == 400 ? 'P' : twin == 200 ? 'C' : preftype(tcoff, false);
    return detail::letterAndNumber(letter, n);
}

/// 4-character label of runout n: "b" and n left-adjusted (first three digits).
inline std::string getbienname(int n) { return detail::letterAndNumber('b', n); }

/// The kind number of a 4-character surface-kind code, or none when the code is not in the
/// list. Bytes are compared exactly (no upper-casing).
std::optional<std::int16_t> ffzls_kind(std::string_view code);

/// Runout-sign test of a drawing nominal: upper-cases its Latin letters, copies the first 12
/// characters to `nominalOut`, and blanks the first Latin "B" or else the first Cyrillic "Б"
/// there; when one was found `kindCode` becomes "РБ" (2 characters) and the result is true.
bool isitbien_sign_in_dim_nom(std::string_view nominal, std::string& nominalOut, std::string& kindCode);

/// Multiplies the nominal and both deviations by |coefficient|.
void ffrbok(float& nominal, float& upper, float& lower, float coefficient);

/// Upper-cases the Latin letters a..z; every other byte (Cyrillic CP866 included) is kept.
std::string upperLatin(std::string_view text);

// ---- Routines that report through the run's coded messages ---------------------------------

struct RunContext;

/// Surface kind of a 4-character code at drawing-table row `row`, column `column`. A code not
/// in the list leaves `kind` unchanged and raises K601 (end surface and code) at that column,
/// or K119 at the column to its left when the end surface is 0.
void ffzls(RunContext& ctx, std::string_view code, std::int16_t endSurface, std::int16_t row, std::int16_t& kind,
           std::int16_t column);

/// Label of technological dimension n (1..4000) of the run: its coefficient and surfaces from
/// the technology data, "b" during the runout pre-pass (PRINBIEN 1).
std::string dimtype(const RunContext& ctx, int n);

/// Chain-matrix row of a graph edge: kind 0 for a drawing dimension (list `iv`), 1 for an
/// allowance (list `vd`). An edge in neither list is an internal error (E999).
std::int16_t gettmri(RunContext& ctx, std::int16_t edge, std::int16_t& kind);

}  // namespace core
