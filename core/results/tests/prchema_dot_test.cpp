// Tests of the DOT pieces of the drawing graph: exact lines and acceptance by Graphviz.
#include "core/results/prchema_dot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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
