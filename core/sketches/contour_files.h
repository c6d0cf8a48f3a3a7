// core/sketches/contour_files.h: lines of the contour files "TIRVELO.CTR", "TIRVELO.LTR",
// "TIRVELO.ETR" and "TIRVELO-<d>.TMP".
//
// A file is a run of portions: a header (two reals, the operation, the count of segment lines)
// and that many segment lines of eleven values (seven integers, four reals). The core writes
// values one after another with a leading blank (reals with nine significant digits, in
// exponent form below 0.1 and from a billion up); the main program writes fixed widths. Readers
// read free-format and never cut at columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sketches/contourdefs.h"

namespace core {

/// One real in the core's free form (leading blank included).
std::string ctr_real(float v);
/// One integer in the core's free form (leading blank included).
std::string ctr_int(std::int32_t v);
/// The same forms appended to a line being built (no text of their own per value).
void append_ctr_real(std::string& out, float v);
void append_ctr_int(std::string& out, std::int32_t v);

/// Header line in the core's form.
std::string ctr_header_line(float maxx, float maxy, std::int32_t oper, std::int32_t count);
/// Segment line in the core's form; `dir_in_file` is the direction as written (0..9).
std::string ctr_segment_line(std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour, std::int32_t type,
                             std::int32_t attr, std::int32_t owner, std::int32_t extaxe, float x1, float y1, float x2,
                             float y2);
/// The same lines appended to `out`; the segment's seven integers alone (its four reals follow).
void append_ctr_header_line(std::string& out, float maxx, float maxy, std::int32_t oper, std::int32_t count);
void append_ctr_segment_line(std::string& out, std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour,
                             std::int32_t type, std::int32_t attr, std::int32_t owner, std::int32_t extaxe, float x1,
                             float y1, float x2, float y2);
void append_ctr_segment_ints(std::string& out, std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour,
                             std::int32_t type, std::int32_t attr, std::int32_t owner, std::int32_t extaxe);
/// The same lines in the main program's fixed widths.
std::string ctr_header_line_fixed(float maxx, float maxy, std::int32_t oper, std::int32_t count);
std::string ctr_segment_line_fixed(std::int32_t sid, std::int32_t dir_in_file, std::int32_t contour, std::int32_t type,
                                   std::int32_t attr, std::int32_t owner, std::int32_t extaxe, float x1, float y1,
                                   float x2, float y2);

/// A header as read.
struct CtrHeader {
    float maxx = 0.0f, maxy = 0.0f;
    std::int32_t oper = 0;
    std::int32_t count = 0;
};
/// A segment line as read (directions as in the file, 0..9).
struct CtrSegment {
    std::int32_t sid = 0, dir = 0, contour = 0, type = 0, attr = 0, owner = 0, extaxe = 0;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

/// Free-format numbers of a line (blank- or comma-separated); nullopt when a value does not
/// read or fewer than `n` values stand in it.
std::optional<std::vector<double>> read_numbers(std::string_view line, std::size_t n);
std::optional<CtrHeader> parse_ctr_header(std::string_view line);
std::optional<CtrSegment> parse_ctr_segment(std::string_view line);

/// A whole portion of a contour file.
struct CtrPortion {
    CtrHeader header;
    std::vector<CtrSegment> segments;
};
/// Every portion of a file's text; stops at the first line that does not read or at a portion
/// cut short (the portions read so far are returned, `complete` false).
struct CtrFile {
    std::vector<CtrPortion> portions;
    bool complete = true;
};
CtrFile parse_ctr_file(std::string_view text);

}  // namespace core
