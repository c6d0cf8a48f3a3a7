// core/base/decod_m.h: decoders of the short texts of the drawing and technology tables.
//
// Operation numbers with a control mark and a sub-operation, nominals with a dimension-type
// letter, min..max pairs, tolerance fields, runout nominals, minimum allowances and roughness.
// Each decoder says whether the text was acceptable and reports nothing itself: the table
// readers raise their own coded messages. Texts are CP866 bytes; reals 32-bit, integers 16-bit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::int16_t kNotGiven = -10000;  ///< field kind, quality, profile not given

/// Operation number: operation, control flag (a Cyrillic "к"/"К" or Latin K anywhere),
/// sub-operation after a "." (left untouched for an empty text or one holding "*").
bool decodnop(std::string_view text, std::int16_t& nop, std::int16_t& control, std::int16_t& subnop);

/// Operation text of 10 characters: the operation in I4, then "." and the sub-operation.
std::string getnop_dotnopstr(std::int16_t nop, std::int16_t subnop);

/// Plain nominal with an optional type letter (L D R = T C P) and sign.
bool decodnom(std::string_view text, float& coefficient, float& value);

/// A "min..max" nominal: the middle, with symmetric deviations. False when not this form.
bool decodnomminmax(std::string_view text, float& coefficient, float& nominal, float& upper, float& lower);

/// Nominal with a tolerance field ("20h7", "20А3а"): coefficient, nominal, field kind 1..6 or
/// -1 (no field), quality (kNotGiven when not given).
bool decodnomisooct(std::int16_t system, std::string_view text, float& coefficient, float& nominal, std::int16_t& kind,
                    std::int16_t& quality);

/// Result codes of a tolerance-field text: 0 rejected; -1 blank or "*" without letter, -2 a
/// letter without grade, -3 a grade without letter, -4 letter and grade.
std::int16_t decodisooct_it(std::int16_t system, std::string_view text, std::int16_t& kind, std::int16_t& quality);
std::int16_t getittypeandvalue(std::int16_t system, std::string_view text, std::int16_t& kind, std::int16_t& quality);

/// Field kind of the first letter group in the text ("h", "H", "js", "JS", "А", "В" searched in
/// that order): 1..6 with its 0-based position; 0 for a letter of the other system; -1 none
/// (position then the text's length).
std::int16_t getittypeviapref(std::int16_t system, std::string_view text, std::size_t& position);

/// Deviation profile of a field kind (1, 6: -1; 2, 5: +1; 3, 4: 0; else kNotGiven) with the
/// group's letters blank-filled to `width` (blank for another kind).
std::int16_t getnlprofileviaittype(std::int16_t kind, std::string& letters, std::size_t width);

/// 4-character field designation: the letters of the profile in the system (characters 1-2,
/// kept from `previous` for another profile) and the quality's designation (3-4).
std::string getstrit_octprefandvalue(std::int16_t isoOct, std::int16_t quality, std::int16_t profile,
                                     std::string_view previous = "    ");

/// Runout nominal: F10.4 without an added point; a given value below 1e-5 becomes 0.0001.
bool decodnombien(std::string_view text, float& value);

/// Minimum allowance with an optional "+second" part, both 0..999.
bool decod_z(std::string_view text, float& allowance, float& second);

/// Roughness value, negative for Rz (the text is upper-cased in place); 0 when unreadable.
float decodsherr(std::string& text);

/// Blanks every "*" of the text; true when there was one.
bool isstar_clear(std::string& text);
/// Blanks the first occurrence of `searched` (as many bytes as it has without trailing blanks).
void strclear(std::string& text, std::string_view searched);
/// Overwrites the first occurrence of `searched` with `replacement` (same length rule).
void strchange(std::string& text, std::string_view searched, std::string_view replacement);

/// Formatted read of a real of width w with d implied decimals (blanks ignored, all-blank 0).
bool readFixedReal(std::string_view text, int w, int d, float& value);

}  // namespace core
