// Tests of the dimension scheme of a direction: blank rows, stages, vertex order and numbers,
// and the Graphviz file, which Graphviz must accept with the expected nodes and edges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "core/results/prchema.h"
#include "core/results/tests/results_fixture.h"
#include "testsupport/tvl_scratch.h"

namespace {

using core::test::ResultsRun;

/// A part of three surfaces along direction 1: ends 1 (at 0) and 2 (at 50), shoulder 3 (at
/// 20). Blank rows in operation 5, then surface 1 faced in operation 10 and surfaces 2 and 3
/// in operation 20.
void setupScheme(ResultsRun& f)
{
    core::tvl_common& c = f.run->common;
    core::com_ttr& t = f.run->ttr;
    f.run->tvl.direction = 1;
    c.ik = 2;
    c.kh[1] = 1, c.kk[1] = 2, c.p[1] = 50.0f, c.bo[1] = 0.1f, c.ho[1] = -0.1f;
    c.kh[2] = 1, c.kk[2] = 3, c.p[2] = 20.0f, c.bo[2] = 0.1f, c.ho[2] = -0.1f;
    c.il = 1, c.zl[1] = 1;
    c.is = 2, c.zs[1] = 2, c.zs[2] = 3;
    struct R {
        int op, th, tk;
        float z;
    };
    const R rows[] = {{5, 1, 2, 0.0f}, {5, 1, 3, 0.0f}, {10, 2, 1, 0.5f}, {20, 1, 2, 0.5f}, {20, 1, 3, 0.3f}};
    t.it = 5;
    for (int i = 1; i <= 5; ++i) {
        const R& r = rows[i - 1];
        t.nop[i] = std::int16_t(r.op), t.th[i] = std::int16_t(r.th), t.tk[i] = std::int16_t(r.tk);
        t.z[i] = r.z, t.ttr[i] = std::int16_t(i), t.tcoff[i] = 1.0f, t.subnop[i] = 0, t.nl[i] = -10000;
    }
    t.subnop[5] = 2;
    core::com_bin& b = f.run->bin;
    b.CNTRL_K_ALL = 3;
    b.nopk[1] = 20, b.thk[1] = 1, b.tkk[1] = 3, b.drk[1] = 1;
    b.nopk[2] = 20, b.thk[2] = 1, b.tkk[2] = 7, b.drk[2] = 1;  // 7: a surface no row touches
    b.nopk[3] = 20, b.thk[3] = 2, b.tkk[3] = 3, b.drk[3] = 2;  // another direction
}

using tvl::testing::readFileBytes;

struct Plain {
    int status = -1;
    std::set<std::string> nodes;
    std::set<std::pair<std::string, std::string>> edges;
};

std::string unquote(std::string s)
{
    if (s.size() >= 2 && s.front() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

/// Converts the CP866 graph file to UTF-8 as the main program does, checks that `dot -Tsvg`
/// accepts it and reads the graph's nodes and edges back through `dot -Tplain`.
Plain runDot(const std::filesystem::path& gv)
{
    const std::filesystem::path utf8 = gv.string() + ".utf8.dot";
    std::ofstream(utf8, std::ios::binary) << core::utf8_from_cp866(readFileBytes(gv));
    Plain p;
    const std::string svg =
        "dot -Tsvg '" + utf8.string() + "' -o '" + utf8.string() + ".svg' 2>'" + utf8.string() + ".err'";
    p.status = std::system(svg.c_str());
    if (p.status != 0 || !readFileBytes(utf8.string() + ".err").empty()) {
        p.status = p.status == 0 ? 1 : p.status;
        return p;
    }
    const std::string plain = "dot -Tplain '" + utf8.string() + "' > '" + utf8.string() + ".txt'";
    if (std::system(plain.c_str()) != 0) return p;
    std::istringstream in(readFileBytes(utf8.string() + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string kind, a, b;
        ls >> kind >> a >> b;
        if (kind == "node") p.nodes.insert(unquote(a));
        if (kind == "edge") p.edges.insert({unquote(a), unquote(b)});
    }
    return p;
}

TEST(Prchem, StagesVertexNumbersAndFlags)
{
    ResultsRun f;
    setupScheme(f);
    f.run->common.makedotfile = 0;
    core::prchem(*f.rc);
    const core::com_ttr& t = f.run->ttr;
    ASSERT_EQ(t.ntechcoord, 6);
    // Blank rows carry the blank state (stage 1) of their surfaces; each machining moves a
    // surface one stage towards the finished part.
    const int the[] = {1, 1, 1, 0, 0}, tke[] = {1, 1, 0, 0, 0};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(f.rc->stages.the[i], the[i - 1]) << "row " << i;
        EXPECT_EQ(f.rc->stages.tke[i], tke[i - 1]) << "row " << i;
    }
    EXPECT_FLOAT_EQ(t.z[1], core::kBlankRowAllowance);
    EXPECT_FLOAT_EQ(t.z[2], core::kBlankRowAllowance);
    EXPECT_FLOAT_EQ(t.z[3], 0.5f);
    // Vertices sorted along the axis: 1.1 at -0.5, 1, 3, 3.1, 2, 2.1 at 50.5.
    const int surf[] = {1, 1, 3, 3, 2, 2}, stage[] = {1, 0, 0, 1, 0, 1};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(t.npov[k], surf[k - 1]) << "vertex " << k;
        EXPECT_EQ(t.et[k], stage[k - 1]) << "vertex " << k;
    }
    EXPECT_EQ(t.th1[3], 6);  // 2.1
    EXPECT_EQ(t.tk1[3], 2);  // 1
    EXPECT_EQ(t.kk1[2], 3);  // 3
    // Flags not given come from the drawing: 1-2 has a symmetric field.
    EXPECT_EQ(t.nl[4], 0);
    EXPECT_EQ(f.svc.messages.size(), 0u) << f.svc.messages[0].code;
    EXPECT_FALSE(std::filesystem::exists(f.dir / "TIRVELO.GV1"));
}

TEST(Prchem, EndStageBelowZeroIsReportedOnceAndHeld)
{
    ResultsRun f;
    setupScheme(f);
    f.run->common.makedotfile = 0;
    // A sixth row machines surface 3 again: it has no allowance left for it.
    core::com_ttr& t = f.run->ttr;
    t.it = 6;
    t.nop[6] = 30, t.th[6] = 1, t.tk[6] = 3, t.z[6] = 0.0f, t.ttr[6] = 6, t.tcoff[6] = 1.0f, t.nl[6] = 0;
    core::prchem_stages(*f.rc);  // the stages alone (the vertex list is not filled here)
    // Without vertices the first blank row has no state: T606 stops the numbering.
    EXPECT_EQ(f.svc.count("T606"), 1);

    // Surface 3 machined a third time without an allowance left: T604 once, then its stage is
    // taken afresh from its last vertex.
    ResultsRun g;
    setupScheme(g);
    g.run->common.makedotfile = 0;
    core::com_ttr& u = g.run->ttr;
    u.it = 6;
    u.nop[6] = 30, u.th[6] = 1, u.tk[6] = 3, u.z[6] = 0.0f, u.ttr[6] = 6, u.tcoff[6] = 1.0f, u.nl[6] = 0;
    core::prchem(*g.rc);
    ASSERT_EQ(g.svc.count("T604"), 1);
    EXPECT_EQ(g.svc.find("T604")->params[0].i, 3);
    EXPECT_EQ(g.svc.find("T604")->row, 6);
    EXPECT_EQ(g.rc->stages.tke[6], 1);
}

TEST(Prchem, DebugListingsOfTheScheme)
{
    ResultsRun f;
    setupScheme(f);
    f.run->common.makedotfile = 0;
    f.svc.debugging = true;
    core::prchem(*f.rc);
    auto has = [&](const std::string& needle) {
        for (const std::string& l : f.svc.debugLines)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("0KOORDDET CALL"));
    EXPECT_TRUE(has(core::cp866("ТЕХНОЛОГИЧЕСКИЕ БИЕНИЯ")));
    EXPECT_TRUE(has(core::cp866(" ОП.  10   2 -   1   1 - 0  L  3    0.500     0     0.000  0.000")));
    EXPECT_TRUE(has(core::cp866("  Z  3    1 -  0    1 -  1   0.500")));
    EXPECT_TRUE(has(core::cp866("РАСПЕЧАТКА КООРДИНАТ ВЕРШИН")));
    EXPECT_TRUE(has(core::cp866("ТЕХНОЛОГИЧЕСКИЕ РАЗМЕРЫ С ЭТАПАМИ ОБРАБОТКИ")));
}

TEST(GraphFile, DirectionFileIsValidDotWithTheSchemeNodesAndEdges)
{
    ResultsRun f;
    setupScheme(f);
    core::prchem(*f.rc);
    const std::filesystem::path gv = f.dir / "TIRVELO.GV1";
    ASSERT_TRUE(std::filesystem::exists(gv));
    const std::string text = readFileBytes(gv);
    // Exact lines where the layout matters: padding, the allowance label and the mends.
    EXPECT_NE(text.find("  2.1         -> 1          [label=L3  ];\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  3           -> 3.1        [label=\"Z3:20.2\", arrowhead=tee, style=dotted];\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  1           -> \"7.-1\"     [label=\" k1-7\", penwidth=2.0, color=\"red\", "
                        "arrowhead=empty,fontcolor=\"red\"];\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\\\""), std::string::npos);  // no escaped quotes in attribute values
    EXPECT_EQ(text.find("k2-3"), std::string::npos);  // control dimension of direction 2
    EXPECT_NE(text.find(core::cp866("Граф размерной схемы, координатное направление 1")), std::string::npos);

    const Plain p = runDot(gv);
    ASSERT_EQ(p.status, 0);
    const std::set<std::string> nodes = {"1", "2", "3", "1.1", "2.1", "3.1", "7.-1"};
    EXPECT_EQ(p.nodes, nodes);
    const std::set<std::pair<std::string, std::string>> edges = {
        {"1.1", "2.1"}, {"1.1", "3.1"}, {"2.1", "1"}, {"1", "2"}, {"1", "3"},  // technology
        {"3", "3.1"},   {"2", "2.1"},   {"1", "1.1"},                          // allowances
        {"1", "7.-1"},                                                         // control card
    };
    EXPECT_EQ(p.edges, edges);
}

TEST(GraphFile, RunoutPassFileHasNoDigitAndIsValidDot)
{
    ResultsRun f;
    setupScheme(f);
    f.run->tvl.prinbien = 1;
    core::prchem(*f.rc);
    const std::filesystem::path gv = f.dir / "TIRVELO.GV";
    ASSERT_TRUE(std::filesystem::exists(gv));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "TIRVELO.GV1"));
    const std::string text = readFileBytes(gv);
    EXPECT_NE(text.find("[label=\"wZ1:10\""), std::string::npos) << text;
    EXPECT_NE(text.find(core::cp866("биений\r(проход")), std::string::npos);
    EXPECT_EQ(runDot(gv).status, 0);
}

TEST(GraphFile, TitleWithQuoteStaysValid)
{
    ResultsRun f;
    setupScheme(f);
    f.rc->zindex.clear();
    ASSERT_EQ(f.run->units.open(core::kUnitGraphFile, (f.dir / "T.GV").string(), core::Units::Mode::write), 0);
    core::generatedotforgraphviz(*f.rc, "Title \"quoted\"", "Z");
    f.run->units.close(core::kUnitGraphFile);
    EXPECT_EQ(runDot(f.dir / "T.GV").status, 0);
}

// The graph file's lines are made straight among the stream's pending records where they can
// go there, else made apart and written as records. A stream that holds its records (kept for a
// later reader) takes none in place, and a file larger than the pending records takes both
// ways by turns: the bytes are those of the other stream in every case.
TEST(GraphFile, LinesMadeInPlaceAreTheLinesWrittenAsRecords)
{
    ResultsRun f;
    setupScheme(f);
    core::prchem(*f.rc);  // the stages and vertex numbers the graph is written from
    auto writeGraph = [&](const std::string& name, bool held) {
        ASSERT_EQ(f.run->units.open(core::kUnitGraphFile, (f.dir / name).string(), core::Units::Mode::write), 0);
        if (held) f.run->units.keep_written(core::kUnitGraphFile);
        // Enough lines for several blocks of pending records, with a prefix long enough to reach
        // past the room of a short line.
        for (int k = 0; k < 150; ++k) {
            f.rc->zindex.clear();
            core::generatedotforgraphviz(*f.rc, "T", k % 2 == 0 ? "Z" : std::string(40, 'w'));
        }
        f.run->units.close(core::kUnitGraphFile);
    };
    writeGraph("PLACE.GV", false);
    writeGraph("HELD.GV", true);
    const std::string inPlace = readFileBytes(f.dir / "PLACE.GV");
    const std::string held = readFileBytes(f.dir / "HELD.GV");
    EXPECT_GT(inPlace.size(), std::size_t(2) << 16);
    EXPECT_EQ(inPlace, held);
    const std::string one = "  2.1         -> 1          [label=L3  ];\r\n";
    std::size_t count = 0;
    for (auto at = inPlace.find(one); at != std::string::npos; at = inPlace.find(one, at + 1)) ++count;
    EXPECT_EQ(count, 150u);
    EXPECT_NE(inPlace.find("[label=\"" + std::string(40, 'w') + "3:20.2\", arrowhead=tee, style=dotted];\r\n"),
              std::string::npos);
}

struct ZLabelCase {
    const char* name;
    std::int16_t surface, op, sub;
    const char* prefix;
    const char* label;
};
const ZLabelCase kZLabels[] = {
    {"no_suboperation", 7, 15, 0, "Z", "\"Z7:15\""},
    {"suboperation", 7, 15, 2, "Z", "\"Z7:15.2\""},
    {"runout_pass_prefix", 7, 15, 2, "wZ", "\"wZ7:15.2\""},
    {"no_index_entry", 7, -1, -1, "Z", "\"Z7:-1.-1\""},
};
class ZLabel : public ::testing::TestWithParam<ZLabelCase> {};
TEST_P(ZLabel, Text)
{
    const ZLabelCase& c = GetParam();
    EXPECT_EQ(core::getzedgename(c.surface, c.op, c.sub, c.prefix), c.label);
}
INSTANTIATE_TEST_SUITE_P(Results, ZLabel, ::testing::ValuesIn(kZLabels),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
