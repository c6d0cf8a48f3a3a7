// core/results/prchema_dot.cpp: pieces of the Graphviz (DOT) files of the dimension graphs.
#include "core/results/prchema_dot.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "core/base/decimal_digits.h"
#include "core/base/run_context.h"

namespace core {
namespace {

void line(RunContext& ctx, std::string_view items) { ctx.units.write_record(kUnitGraphFile, " " + std::string(items)); }

}  // namespace

void appendNumber(std::string& out, int v)
{
    char buf[12];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

namespace {

constexpr std::size_t kNodeNameRoom = kDotNodeNameRoom;

/// Writes the decimal text of v at p (room for six bytes) as std::to_chars writes it; the end
/// of what it wrote.
[[gnu::always_inline]] inline char* putNumber(char* p, std::int16_t v) { return put_decimal(p, p + 6, v); }

/// The dimension's label (as putKEdgeName) at q.
[[gnu::always_inline]] inline char* writeKEdgeName(char* q, std::int16_t start, std::int16_t end,
                                                   std::string_view prefix)
{
    std::string_view p = prefix.substr(0, 11);
    while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
    // The quote, a blank, at most 11 bytes of the prefix, two signed 16-bit numbers, the dash
    // and the quote.
    *q++ = '"';
    *q++ = ' ';
    if (!p.empty()) {
        std::memcpy(q, p.data(), p.size());
        q += p.size();
    }
    q = putDotNumber(q, start);
    *q++ = '-';
    q = putDotNumber(q, end);
    *q++ = '"';
    return q;
}

/// Writes the node name at p (room for kNodeNameRoom bytes), for any surface and stage; the end
/// of what it wrote.
[[gnu::noinline]] char* writeAnyNodeName(char* p, std::int16_t surface, std::int16_t stage)
{
    char* const start = p;
    // The padding first, a fixed number of bytes (the name is written over it).
    static constexpr char kBlanks[kDotNodeNameLen + 1] = "           ";
    static_assert(sizeof kBlanks == kDotNodeNameLen + 1 && kBlanks[kDotNodeNameLen - 1] == ' ');
    std::memcpy(p, kBlanks, kDotNodeNameLen);
    // "12" and "12.2" are DOT numerals; "5.-1" (a surface no row reached yet) is not and would
    // be read as two nodes, so such a name goes in quotes.
    const bool quoted = stage < 0 || surface < 0;
    if (quoted) *p++ = '"';
    p = putNumber(p, surface);
    if (stage != 0) {
        *p++ = '.';
        p = putNumber(p, stage);
    }
    if (quoted) *p++ = '"';
    return p < start + kDotNodeNameLen ? start + kDotNodeNameLen : p;
}

/// The node name as writeAnyNodeName writes it. The names of the graphs are almost all of a
/// surface 0..999 in a stage 0..9, at most five characters and so always padded to the
/// fixed length: those are written here in a few instructions, the others by the general
/// writer (whose number conversion needs more registers than the callers have to spare).
[[gnu::always_inline]] inline char* writeNodeName(char* p, std::int16_t surface, std::int16_t stage)
{
    if (surface < 0 || surface > 999 || stage < 0 || stage > 9) return writeAnyNodeName(p, surface, stage);
    std::memcpy(p, "           ", kDotNodeNameLen);
    char* const q = putDotNumber(p, surface);
    if (stage != 0) {
        q[0] = '.';
        q[1] = char('0' + stage);
    }
    return p + kDotNodeNameLen;
}

}  // namespace

char* putAnyDotNumber(char* p, std::int16_t v) { return putNumber(p, v); }

char* putNodeName(char* p, std::int16_t surface, std::int16_t stage) { return writeNodeName(p, surface, stage); }

void appendNodeName(std::string& out, std::int16_t surface, std::int16_t stage)
{
    char buf[kNodeNameRoom];
    out.append(buf, writeNodeName(buf, surface, stage));
}

char* putEdgeLineBegin(char* p, std::int16_t from, std::int16_t fromStage, std::int16_t to, std::int16_t toStage)
{
    *p++ = ' ';
    *p++ = ' ';
    p = writeNodeName(p, from, fromStage);
    std::memcpy(p, " -> ", 4);
    p += 4;
    return writeNodeName(p, to, toStage);
}

void beginEdgeLine(std::string& out, std::int16_t from, std::int16_t fromStage, std::int16_t to, std::int16_t toStage)
{
    // The whole beginning made in one buffer and copied once.
    char buf[kDotEdgeBeginRoom];
    out.assign(buf, putEdgeLineBegin(buf, from, fromStage, to, toStage));
}

std::string gettdimnodename(std::int16_t surface, std::int16_t stage)
{
    std::string name;
    appendNodeName(name, surface, stage);
    return name;
}

char* putKEdgeName(char* q, std::int16_t start, std::int16_t end, std::string_view prefix)
{
    return writeKEdgeName(q, start, end, prefix);
}

void appendKEdgeName(std::string& out, std::int16_t start, std::int16_t end, std::string_view prefix)
{
    // Made in one buffer and appended once.
    char buf[kDotKEdgeNameRoom];
    out.append(buf, putKEdgeName(buf, start, end, prefix));
}

std::string getkedgename(std::int16_t start, std::int16_t end, std::string_view prefix)
{
    std::string s;
    appendKEdgeName(s, start, end, prefix);
    return s;
}

void generateheadportion(RunContext& ctx)
{
    line(ctx, "digraph TIRVELO {");
    line(ctx, "graph [fontsize=14]");
    line(ctx, "edge  [fontsize=12]");
    line(ctx, "node  [fontsize=14]");
}

void generatekh_kkportion(RunContext& ctx)
{
    const tvl_common& c = ctx.common;
    static constexpr std::string_view kLabel = "[label=",
                                      kTail = ", penwidth=2.0, color=\"blue\", arrowhead=empty,fontcolor=blue];";
    // One line at a time, made where it is written.
    char l[kDotEdgeBeginRoom + kLabel.size() + kDotKEdgeNameRoom + kTail.size()];
    for (long i = 1; i <= c.ik; ++i) {
        writeGraphRecord(ctx.units, sizeof l, l, [&](char* p) {
            p = putEdgeLineBegin(p, c.kh[i], 0, c.kk[i], 0);
            p = std::copy(kLabel.begin(), kLabel.end(), p);
            p = writeKEdgeName(p, c.kh[i], c.kk[i], "");
            return std::copy(kTail.begin(), kTail.end(), p);
        });
    }
}

void generateendportion(RunContext& ctx, std::string_view title)
{
    // A double quote of the title would end the DOT string early: it is escaped.
    std::string t;
    for (char ch : title) {
        if (ch == '"') t += '\\';
        t += ch;
    }
    line(ctx, "label=\"" + t + "\";");
    line(ctx, "labelloc=t;");
    line(ctx, "}");
}

}  // namespace core
