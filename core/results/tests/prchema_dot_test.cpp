// Tests of the DOT pieces of the drawing graph: exact lines and acceptance by Graphviz.
#include "core/results/prchema_dot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/fixed_text.h"
#include "core/base/run_context.h"
#include "testsupport/tvl_scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(DotNames, NodeNamesAndDrawingLabels)
{
    EXPECT_EQ(core::gettdimnodename(12, 0), "12         ");
    EXPECT_EQ(core::gettdimnodename(5, -1), "\"5.-1\"     ");
    EXPECT_EQ(core::getkedgename(5, 12), "\" 5-12\"");
    EXPECT_EQ(core::getkedgename(5, 12, "k   "), "\" k5-12\"");
    // Names as wide as the padding or wider keep every character.
    EXPECT_EQ(core::gettdimnodename(1234, 5678), "1234.5678  ");
    EXPECT_EQ(core::gettdimnodename(-32768, -32768), "\"-32768.-32768\"");
    EXPECT_EQ(core::gettdimnodename(32767, 32767), "32767.32767");
    EXPECT_EQ(core::gettdimnodename(-3, 0), "\"-3\"       ");
    // Every number of digits, at the edges of each count, as the decimal conversion writes it.
    for (const int v : {0, 1, 9, 10, 11, 99, 100, 101, 999, 1000, 9999, 10000, 32767}) {
        const std::string n = std::to_string(v);
        EXPECT_EQ(core::trimr(core::gettdimnodename(std::int16_t(v), 0)), n);
        EXPECT_EQ(core::trimr(core::gettdimnodename(7, std::int16_t(v))), v == 0 ? "7" : "7." + n);
        EXPECT_EQ(core::trimr(core::gettdimnodename(std::int16_t(-v - 1), 1)), "\"" + std::to_string(-v - 1) + ".1\"");
    }
    // The widest label: the prefix cut to 11 bytes and two numbers of every digit.
    EXPECT_EQ(core::getkedgename(-32768, 32767, "prefix_long_text"), "\" prefix_long-32768-32767\"");
    EXPECT_EQ(core::getkedgename(0, -1, "k"), "\" k0--1\"");
}

// The names of surfaces 0..999 in stages 0..9 are written by a short path of their own, the
// others by the general one: every name around the bounds of both, as the decimal text gives
// it, written over a buffer of other bytes and ending where the writer says.
TEST(DotNames, EveryNameAroundTheShortPathIsTheDecimalText)
{
    auto expected = [](int surface, int stage) {
        std::string n = std::to_string(surface);
        if (stage != 0) n += "." + std::to_string(stage);
        if (surface < 0 || stage < 0) n = "\"" + n + "\"";
        if (n.size() < core::kDotNodeNameLen) n.resize(core::kDotNodeNameLen, ' ');
        return n;
    };
    std::vector<int> surfaces, stages = {-32768, -10, -9, 10, 11, 99, 100, 32767};
    for (int v = -12; v <= 1012; ++v) surfaces.push_back(v);
    for (int v : {-32768, -1001, 9999, 10000, 32767}) surfaces.push_back(v);
    for (int v = -2; v <= 12; ++v) stages.push_back(v);
    for (const int surface : surfaces)
        for (const int stage : stages) {
            char buf[core::kDotNodeNameRoom + 8];
            std::memset(buf, '#', sizeof buf);
            char* const end = core::putNodeName(buf, std::int16_t(surface), std::int16_t(stage));
            ASSERT_EQ(std::string(buf, std::size_t(end - buf)), expected(surface, stage)) << surface << " " << stage;
            ASSERT_EQ(core::gettdimnodename(std::int16_t(surface), std::int16_t(stage)), expected(surface, stage));
        }
    // Both names of an edge line, one by each path.
    std::string line;
    core::beginEdgeLine(line, 999, 9, 1000, 9);
    EXPECT_EQ(line, "  999.9       -> 1000.9     ");
    core::beginEdgeLine(line, 0, 10, 5, 0);
    EXPECT_EQ(line, "  0.10        -> 5          ");
}

// Numbers 0..999 are written by a short path, the others by the general conversion: every
// 16-bit value as std::to_chars writes it, in a label as in the number alone.
TEST(DotNames, EveryNumberAsTheDecimalConversionWritesIt)
{
    for (int v = -32768; v <= 32767; ++v) {
        char buf[8], ref[8];
        std::memset(buf, '#', sizeof buf);
        const char* end = core::putDotNumber(buf, std::int16_t(v));
        const auto r = std::to_chars(ref, ref + sizeof ref, v);
        ASSERT_EQ(std::string_view(buf, std::size_t(end - buf)), std::string_view(ref, std::size_t(r.ptr - ref))) << v;
        ASSERT_EQ(buf[end - buf], '#') << v;
    }
    for (const int a : {-1000, -1, 0, 9, 10, 99, 100, 999, 1000, 32767})
        for (const int b : {-32768, 0, 7, 999, 1000}) {
            const std::string n = std::to_string(a) + "-" + std::to_string(b) + "\"";
            EXPECT_EQ(core::getkedgename(std::int16_t(a), std::int16_t(b)), "\" " + n);
            EXPECT_EQ(core::getkedgename(std::int16_t(a), std::int16_t(b), "k  "), "\" k" + n);
        }
}

TEST(DotNames, EdgeLineBeginnings)
{
    std::string line = "what was there";
    core::beginEdgeLine(line, 12, 0, 14, 2);
    EXPECT_EQ(line, "  12          -> 14.2       ");
    core::beginEdgeLine(line, -32768, -32768, 7, -1);
    EXPECT_EQ(line, "  \"-32768.-32768\" -> \"7.-1\"     ");
    core::beginEdgeLine(line, 32767, 32767, 0, 0);
    EXPECT_EQ(line, "  32767.32767 -> 0          ");
}

TEST(DotFile, DrawingGraphLinesAreExactAndAcceptedByDot)
{
    const tvl::testing::ScratchDir scratch("dot");
    const fs::path dir = scratch.path();
    auto ctx = core::make_run_context({"dimsolv-Q"});
    ctx->common.ik = 2;
    ctx->common.kh[1] = 1;
    ctx->common.kk[1] = 2;
    ctx->common.kh[2] = 2;
    ctx->common.kk[2] = 14;
    const fs::path file = dir / "TIRVELO.GV1";
    ASSERT_EQ(ctx->units.open(core::kUnitGraphFile, file.string(), core::Units::Mode::write), 0);
    core::generateheadportion(*ctx);
    core::generatekh_kkportion(*ctx);
    core::generateendportion(*ctx, core::cp866("Чертежный граф по направлению: 1"));
    ctx->units.close(core::kUnitGraphFile);

    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string expected =
        " digraph TIRVELO {\r\n graph [fontsize=14]\r\n edge  [fontsize=12]\r\n"
        " node  [fontsize=14]\r\n"
        "  1           -> 2          [label=\" 1-2\", penwidth=2.0, color=\"blue\", "
        "arrowhead=empty,fontcolor=blue];\r\n"
        "  2           -> 14         [label=\" 2-14\", penwidth=2.0, color=\"blue\", "
        "arrowhead=empty,fontcolor=blue];\r\n"
        " label=\"" +
        core::cp866("Чертежный граф по направлению: 1") + "\";\r\n labelloc=t;\r\n }\r\n";
    EXPECT_EQ(ss.str(), expected);

    // Graphviz reads the file once it is in UTF-8, as the main program hands it over.
    const fs::path utf8 = dir / "graph.dot";
    std::ofstream(utf8, std::ios::binary) << core::utf8_from_cp866(ss.str());
    const std::string cmd = "dot -Tplain " + utf8.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream plain(dir / "out.txt");
    std::stringstream ps;
    ps << plain.rdbuf();
    EXPECT_NE(ps.str().find("edge 2 14"), std::string::npos) << ps.str();
}

}  // namespace
