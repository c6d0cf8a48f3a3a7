// chains/tests/grids_graphviz_test.cpp: DOT files of the tables' dimension graphs, checked byte by
// byte and by Graphviz's own dot.
#include "chains/tvl_grids_graphviz.h"
#include "chains_test_util.h"

#include <QProcess>

namespace chains_test {

// These tests write dimension graphs as DOT files and check them twice, as exact bytes and by
// running Graphviz's dot on them. A test builds a string grid with tkrGrid or ttrGrid, passes it
// to the writer with the path from file(), then checks the returned number and the bytes on disk.
// The expected number is the edge count plus 3 (one edge gives 4, five give 8), 0 when nothing is
// drawn and -1 when the file cannot be written. runProgram starts dot for the second check and
// captures its exit code and error text, so dot must be on the search path.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args)
{
    QProcess p;
    QStringList a;
    for (const std::string& s : args) a << QString::fromStdString(s);
    p.start(QString::fromStdString(program), a);
    RunResult r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = p.readAllStandardError().toStdString();
    return r;
}

}  // namespace chains_test

namespace {

using namespace chains_test;

/// A part-dimension grid of rows {mark, NR, KR, nominal}.
tvl::TStringGridModel tkrGrid(const std::vector<std::vector<std::string>>& rows)
{
    // Data starts at row 1 and row 0 stays unfilled, hence the extra row. Each inner vector must
    // have four strings, as the indexing is unchecked.
    tvl::TStringGridModel g(tvl::kTableCols, int(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        g.setCell(0, int(r) + 1, rows[r][0]);
        g.setCell(tvl::iTKR_KH, int(r) + 1, rows[r][1]);
        g.setCell(tvl::iTKR_KK, int(r) + 1, rows[r][2]);
        g.setCell(tvl::iTKR_NOM, int(r) + 1, rows[r][3]);
    }
    return g;
}

/// A technology grid of rows {operation, runout base, runout value, NR, KR, nominal}.
tvl::TStringGridModel ttrGrid(const std::vector<std::vector<std::string>>& rows)
{
    // Same layout as tkrGrid, data from row 1, but each inner vector needs six strings.
    tvl::TStringGridModel g(tvl::kTableCols, int(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = int(r) + 1;
        g.setCell(tvl::iTTR_NOP, row, rows[r][0]);
        g.setCell(tvl::iTTR_TBase, row, rows[r][1]);
        g.setCell(tvl::iTTR_DopRasp, row, rows[r][2]);
        g.setCell(tvl::iTTR_TH, row, rows[r][3]);
        g.setCell(tvl::iTTR_TK, row, rows[r][4]);
        g.setCell(tvl::iTTR_NOM, row, rows[r][5]);
    }
    return g;
}

// Each ending starts with the quote that closes the edge's label, so an expected line is the edge,
// the label text and then one of these. The runs of blanks before arrowhead are part of the byte
// comparison.
const std::string kBlue = "\", penwidth=2.0, color=\"blue\",      arrowhead=empty,fontcolor=blue];\r\n";
const std::string kRed = "\", penwidth=2.0, color=\"darkred\",   arrowhead=empty,fontcolor=darkred];\r\n";
const std::string kGreen =
    "\", penwidth=2.0, color=\"darkgreen\", arrowhead=empty,fontcolor=darkgreen, style=dotted];\r\n";
const std::string kHead = "digraph TIRVELO {\r\ngraph [fontsize=14]\r\nedge  [fontsize=12]\r\nnode  [fontsize=14]\r\n";
// The C++ literal puts one backslash before the Г into the file.
const std::string kTail = "label=\"\\Граф размерных связей\";\r\nlabelloc=t;\r\n}\r\n";

class DotFiles : public ChainsTest {
protected:
    std::string file() const { return (dir / "TVLs.tmp" / "TIRVELO.DOT").string(); }
    void expectDotAccepts()
    {
        // "-o" and the path form one argument, with no blank between them.
        const RunResult r = runProgram("dot", {"-Tsvg", file(), "-o" + (dir / "out.svg").string()});
        EXPECT_EQ(r.status, 0) << r.err;
        // dot can exit with 0 and still print warnings, so an empty error stream is required as
        // well.
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
    // Uses the same box whose texts UnwritableFileGivesMinusOne counts.
    tvl::TGridsGraphViz writer{box};
};

TEST_F(DotFiles, OneDimensionNineLines)
{
    // The nine lines are one comment, four of kHead, one edge and three of kTail.
    EXPECT_EQ(
        writer.GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(tkrGrid({{"", "1", "12", "25h7"}}), file()), 4);
    EXPECT_EQ(readFileBytes(file()),
              "//Размерная структура Детали\r\n" + kHead + "1->12[label=\" 25h7" + kBlue + kTail);
    expectDotAccepts();
}

TEST_F(DotFiles, EdgeKindsOfThePartGraph)
{
    // Five of the eight rows become edges, hence the 8 below. "1 0 h 7" loses its blanks and
    // becomes 10h7, while a nominal starting with Latin b or Cyrillic Б or б gives a dotted green
    // edge with its comma or point kept. The row marked "*", the one with x as a surface and the
    // one with an empty KR are dropped.
    const auto g = tkrGrid({{"", "5", "205", "0.3"},
                            {"", "5", "305", "1 0 h 7"},
                            {"", "2", "3", "b0.05"},
                            {"", "2", "4", "Б0,1"},
                            {"", "3", "4", "б0.2"},
                            {"*", "2", "5", "9"},
                            {"", "x", "5", "9"},
                            {"", "6", "", "9"}});
    EXPECT_EQ(writer.GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(g, file()), 8);
    EXPECT_EQ(readFileBytes(file()), "//Размерная структура Детали\r\n" + kHead + "5->205[label=\" 0.3" + kRed +
                                         "5->305[label=\" 10h7" + kBlue + "2->3[label=\" b0.05" + kGreen +
                                         "2->4[label=\" Б0,1" + kGreen + "3->4[label=\" б0.2" + kGreen + kTail);
    expectDotAccepts();
}

// A quote or a backslash in a nominal must not break the file or be taken as an escape.
TEST_F(DotFiles, QuotesAndBackslashesInNominals)
{
    EXPECT_EQ(writer.GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(
                  tkrGrid({{"", "1", "2", "25\"x"}, {"", "2", "3", "3\\n"}}), file()),
              5);
    const std::string text = readFileBytes(file());
    EXPECT_NE(text.find("1->2[label=\" 25\\\"x\""), std::string::npos);
    EXPECT_NE(text.find("2->3[label=\" 3\\\\n\""), std::string::npos);
    expectDotAccepts();
    // The plain output repeats the labels as dot parsed them, quoted again. Finding 25\"x there
    // shows that the escaped quote was read as part of the label and did not end it.
    const RunResult plain = runProgram("dot", {"-Tplain", file(), "-o" + (dir / "out.txt").string()});
    ASSERT_EQ(plain.status, 0);
    EXPECT_NE(readFileBytes(dir / "out.txt").find("\" 25\\\"x\""), std::string::npos);
}

TEST_F(DotFiles, NothingUsableWritesNothing)
{
    // The sole row is marked "*", so no edge is left; an empty graph must not leave a file behind.
    EXPECT_EQ(writer.GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(tkrGrid({{"*", "1", "2", "5"}}), file()),
              0);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(DotFiles, UnwritableFileGivesMinusOne)
{
    fs::create_directories(file());  // a folder where the file should be
    EXPECT_EQ(writer.GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(tkrGrid({{"", "1", "2", "5"}}), file()),
              -1);
    // The failure must be reported to the user once, not just returned.
    EXPECT_EQ(box.texts.size(), 1u);
}

TEST_F(DotFiles, BlankGraphWithRunouts)
{
    // The first row yields two edges, the runout 3->7 and the dimension 1->7. The second has no
    // operation number and a base that is no number, yet its dimension 1->2 is still drawn.
    // Nothing is drawn from row 010 on, not even from the last row, which names 005 again. Three
    // edges give 6.
    const auto g = ttrGrid({{"005", "3", "0.1", "1", "7", "40"},
                            {"", "x", "", "1", "2", "20 h12"},
                            {"010", "", "", "2", "7", "15"},
                            {"005", "", "", "3", "4", "9"}});
    EXPECT_EQ(writer.GraphViz_Get_GTTR_ZAG_DimFrame_And_Make_DOTfile_For_GraphViz(g, file()), 6);
    EXPECT_EQ(readFileBytes(file()), "//Размерная структура Заготовки\r\n" + kHead + "3->7[label=\" 0.1" + kGreen +
                                         "1->7[label=\" 40" + kBlue + "1->2[label=\" 20h12" + kBlue + kTail);
    expectDotAccepts();
}

}  // namespace
