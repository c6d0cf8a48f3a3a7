// core/results/prchema_dot.h: pieces of the Graphviz (DOT) files of the dimension graphs.
//
// Every line goes to the graph file stream (205) as one free-format record: a leading blank and
// the items without separators. Node names are surface numbers (with ".stage" for a surface
// before its final state) left-adjusted in 11 characters.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/decimal_digits.h"
#include "core/base/tvl_filesys.h"

namespace core {

struct RunContext;

inline constexpr std::size_t kDotNodeNameLen = 11;

/// Node name of a surface in a processing state (stage 0: the finished surface); a name that is
/// not a DOT numeral (a negative stage) is quoted.
std::string gettdimnodename(std::int16_t surface, std::int16_t stage);
/// The same node name appended to `out` (no text of its own is made).
void appendNodeName(std::string& out, std::int16_t surface, std::int16_t stage);
/// Starts the graph file's edge line in `out`, replacing what it held: two blanks and
/// "<from> -> <to>" by their node names.
void beginEdgeLine(std::string& out, std::int16_t from, std::int16_t fromStage, std::int16_t to, std::int16_t toStage);
/// Room for a node name as putNodeName writes it: quotes, two signed 16-bit numbers and the
/// point, or the padding.
inline constexpr std::size_t kDotNodeNameRoom = 2 * 6 + 3 + kDotNodeNameLen;
/// Room for an edge line's beginning as putEdgeLineBegin writes it.
inline constexpr std::size_t kDotEdgeBeginRoom = 2 + kDotNodeNameRoom + 4 + kDotNodeNameRoom;
/// Room for a dimension's label as putKEdgeName writes it.
inline constexpr std::size_t kDotKEdgeNameRoom = 2 + 11 + 6 + 1 + 6 + 1;
/// The decimal text of v (as std::to_chars writes it) written at p, room for six bytes; the end
/// of what it wrote.
char* putAnyDotNumber(char* p, std::int16_t v);
/// The same: the numbers 0..999 of the graphs' surfaces, stages and operations are written here
/// in a few instructions, the others by putAnyDotNumber.
[[gnu::always_inline]] inline char* putDotNumber(char* p, std::int16_t v)
{
    const auto u = static_cast<unsigned>(v);  // a negative value is past 999 too
    if (u > 999) return putAnyDotNumber(p, v);
    if (u < 10) {
        *p = char('0' + u);
        return p + 1;
    }
    if (u < 100) {
        std::memcpy(p, kDigitPairs + 2 * u, 2);
        return p + 2;
    }
    *p = char('0' + u / 100);
    std::memcpy(p + 1, kDigitPairs + 2 * (u % 100), 2);
    return p + 3;
}
/// The node name (as gettdimnodename) written at p (room for kDotNodeNameRoom bytes); the end of
/// what it wrote.
char* putNodeName(char* p, std::int16_t surface, std::int16_t stage);
/// The edge line's beginning (as beginEdgeLine) written at p (room for kDotEdgeBeginRoom
/// bytes); the end of what it wrote.
char* putEdgeLineBegin(char* p, std::int16_t from, std::int16_t fromStage, std::int16_t to, std::int16_t toStage);
/// The dimension's label (as getkedgename) written at p (room for kDotKEdgeNameRoom bytes); the
/// end of what it wrote.
char* putKEdgeName(char* p, std::int16_t start, std::int16_t end, std::string_view prefix = "");
/// Label of a drawing or control-card dimension: a double quote, a blank, the prefix (trailing
/// blanks removed), start "-" end, a double quote.
std::string getkedgename(std::int16_t start, std::int16_t end, std::string_view prefix = "");
/// The same label appended to `out`.
void appendKEdgeName(std::string& out, std::int16_t start, std::int16_t end, std::string_view prefix = "");
/// A number in decimal appended to `out`.
void appendNumber(std::string& out, int v);

/// Writes one record of the graph file made by `make(to)`, which writes it at `to` (room for
/// `room` bytes) and gives the end of what it wrote. It is made straight among the stream's
/// pending records where it can go there (no copy of it, no call per record), else made at
/// `spare` (room for `room` bytes) and written as any record: the file's bytes are the same.
template <class Make>
void writeGraphRecord(Units& units, std::size_t room, char* spare, Make&& make)
{
    if (units.write_record_in_place(kUnitGraphFile, room,
                                    [&](char* to) { return std::optional<std::size_t>(std::size_t(make(to) - to)); }))
        return;
    units.write_record(kUnitGraphFile, std::string_view(spare, std::size_t(make(spare) - spare)));
}

/// The four head lines ("digraph TIRVELO {" and the font sizes).
void generateheadportion(RunContext& ctx);
/// One blue edge line per drawing dimension 1..ik of the current direction.
void generatekh_kkportion(RunContext& ctx);
/// The three end lines with the graph's title (CP866; a double quote in it is escaped).
void generateendportion(RunContext& ctx, std::string_view title);

}  // namespace core
