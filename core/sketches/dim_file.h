// core/sketches/dim_file.h: the dimension file "TIRVELO.DIM".
//
// One record a line: "(" then pairs ("KEY" . value) then ")". Readers take the first occurrence
// of a key (the CAD bridge searches the key's letters alone) and the text after the next dot up
// to the next ")": so the keys keep their order, METRIX stands before absMetrix, and no text
// value may hold ")" or a double quote (such characters are replaced when written).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/sketches/contourdefs.h"

namespace core {

inline constexpr int kUnitDim = 204;

/// A text value of a field line: trimmed, quoted, with `"` written as `'`, `)` as `]` and
/// control characters as blanks.
std::string dim_text_value(std::string_view text);
/// A real right-aligned in `width` with `decimals` decimals ("F10.1"); a digit before the point.
std::string dim_real(float v, int width, int decimals);

/// The CONTOUR line of one sketch dimension item (the item's NR, KR become native surfaces and
/// its SEQNO -11111 for the blank's operation, as the writer leaves them).
std::string dim_contour_line(SketchRun& s, Tdim_item& item);

/// Writes the items' lines to the open unit in the order of their table rows (equal rows keep
/// their order); names of dimensions on erased cone surfaces become "*" + five characters.
template <class Items>
void writeitempartdimensionstofile(SketchRun& s, Items& items, std::int16_t n, std::int16_t oper, int unit);

/// The value of a key in a field line (first occurrence of the key in quotes), trimmed.
std::string dim_field(std::string_view line, std::string_view key);

/// Where the key given in quotes (as `"NOP"`) first stands in a field line: line.find(quoted).
std::size_t find_quoted_key(std::string_view line, std::string_view quoted);

/// The whole number of a field's value as the rewrite reads it (a list-directed read); false
/// when the value is not one.
bool dim_int_field(std::string_view value, std::int32_t& r);

/// The operation of a field line: its "NOP" value as dim_int_field reads the value dim_field
/// gives (false when the line has none or it is not a whole number).
bool dim_line_operation(std::string_view line, std::int32_t& nop);

/// A guaranteed part dimension: the pair of surfaces and the two guarantee flags.
struct DimGuarantee {
    std::int16_t nr = 0, kr = 0;
    std::int32_t gauss = 0, minmax = 0;
};
inline constexpr long kGuaranteeMax = 200;

/// The file's lines rewritten at the end of a run: the blank's runout lines inserted before the
/// first line of the runout pass's blank operation, the guarantee pairs appended to the
/// part-drawing lines of guaranteed dimensions.
std::vector<std::string> rewrite_dim_lines(const RunContext& ctx, const std::vector<std::string>& lines,
                                           const std::vector<DimGuarantee>& guarantees);
/// Reads "TIRVELO.DIM" of the work folder whole and writes it again (through a temporary file
/// renamed over it) with rewrite_dim_lines; deletes it when the main program ran value 5.
void rewritedimfile_at_end(RunContext& ctx, const std::vector<DimGuarantee>& guarantees);

}  // namespace core
