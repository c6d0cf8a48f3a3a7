// core/base/strlib.h: text and number conversions of the core on fixed-length CP866 texts.
//
// Texts are blank-padded; results are returned at the length each routine names. Number
// descriptors are those of the record layouts (Iw, Fw.d, Ew.d). Numbers are written and read
// with "." whatever the locale.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::size_t kWorkLen = 20000;           ///< work length of the text routines
inline constexpr float kUnreadableReal = 3.4028235e38f;  ///< `strfloat` of a bad text
inline constexpr char kEmptyLineMark = '\0';             ///< first byte of a blank line read

// Numbers and texts.
std::string int2_to_str(std::int16_t v);  ///< I6
std::string int4_to_str(std::int32_t v);  ///< I11
/// Free-format read of one integer; status 0 on success, not 0 on any failure (blank too).
int str2int(std::string_view text, std::int32_t& value);
std::int32_t strtointdef(std::string_view text, std::int32_t def);
/// 0 for a blank text; free-format read; kUnreadableReal when unreadable.
float strfloat(std::string_view text);
/// The real written with the descriptor (as "F7.3"), left-aligned in 10 characters.
std::string floattostr(float x, std::string_view descriptor);
/// Real with sign and leading-zero rules of the result tables; text of 20.
std::string rformat(float x, std::string_view descriptor, bool plus, bool blank_zero);
/// The same 20 characters appended to `out` (no text of their own).
/// The finish of a real field of rformat in r[0..len) with its point at `point`: a field written
/// without its leading zero gets "0" (or "-0", "+0" with plus) in the two columns before the
/// point and loses its last column; otherwise, with plus, a "+" before a positive value.
void mark_lead_zero_and_sign(char* r, std::size_t len, std::size_t point, bool plus);
void append_rformat(std::string& out, float x, std::string_view descriptor, bool plus, bool blank_zero);
/// A deviation cut to `decimals` places toward the inside of its field (an upper deviation down,
/// a lower one up), so that a printed limit never lies outside the computed one. A value within a
/// tenth of the last place below a whole place (single-precision noise) keeps that place.
float inward_deviation(float v, bool upper, int decimals);
/// x rounded to n decimals, halves away from zero (computed in double).
float realround(float x, int n);
/// Integer value of the pair with the key in a field line; -333 unreadable, -32767 missing.
std::int32_t fld_int(std::string_view key, std::string_view line);

// Trimming, replacing and joining.
std::string trimcl(std::string_view text, char ch);
std::string charssumma(std::string_view a, std::string_view b);
std::string removeallch(std::string_view text, char ch);
std::string replacestr(std::string_view text, std::string_view old_text, std::string_view new_text);
std::string replacechar1bychar2(std::string_view text, std::string_view set1, std::string_view set2);
std::string strupcase(std::string_view text);
std::string retnvxstrvalue(std::string_view text);
/// Code page 866 to code page 1251, with fixed replacements for the drawing characters.
std::string dostowin(std::string_view text);

// Integer lists.
/// Fills `arr` with -32767 and reads it free-format from the text; see the count rule there.
void get_intarr_from_strlist(std::string_view text, std::span<std::int16_t> arr, std::int16_t& count);
/// The first n numbers joined by commas (at most 254 characters); text of 1000.
std::string set_intarr_to_strlist(std::span<const std::int16_t> arr, std::int16_t n);

}  // namespace core

namespace core {

class Units;

/// Reads one line of at most 20000 bytes, trailing blanks removed and blank-padded to 20000;
/// an empty or blank line gives a text whose first byte is kEmptyLineMark.
/// Status 0 read, 1 end of file, 2 read error.
int readln(Units& units, int unit, std::string& text);

}  // namespace core
