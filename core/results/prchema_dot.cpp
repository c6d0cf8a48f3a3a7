// core/results/prchema_dot.cpp: pieces of the Graphviz (DOT) files of the dimension graphs.
#include "core/results/prchema_dot.h"

#include "core/base/run_context.h"

namespace core {
namespace {

void line(RunContext& ctx, std::string_view items) { ctx.units.write_record(kUnitGraphFile, " " + std::string(items)); }

}  // namespace

std::string gettdimnodename(std::int16_t surface, std::int16_t stage)
{
    std::string name = std::to_string(surface);
    if (stage != 0) name += "." + std::to_string(stage);
    // "12" and "12.2" are DOT numerals; "5.-1" (a surface no row reached yet) is not and would
    // be read as two nodes, so such a name goes in quotes.
    if (stage < 0 || surface < 0) name = "\"" + name + "\"";
    if (name.size() < kDotNodeNameLen) name.resize(kDotNodeNameLen, ' ');
    return name;
}

std::string getkedgename(std::int16_t start, std::int16_t end, std::string_view prefix)
{
    std::string p(prefix.substr(0, 11));
    while (!p.empty() && p.back() == ' ') p.pop_back();
    return "\" " + p + std::to_string(start) + "-" + std::to_string(end) + "\"";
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
    for (long i = 1; i <= c.ik; ++i) {
        line(ctx, " " + gettdimnodename(c.kh[i], 0) + " -> " + gettdimnodename(c.kk[i], 0) +
                      "[label=" + getkedgename(c.kh[i], c.kk[i]) +
                      ", penwidth=2.0, color=\"blue\", arrowhead=empty,fontcolor=blue];");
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
