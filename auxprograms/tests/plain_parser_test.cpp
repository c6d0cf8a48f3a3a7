// plain_parser_test.cpp: the strict reader of Graphviz plain output and the node lookup.
#include "auxprograms/OGLGraphvizObjectSeeker.h"
#include "auxprograms/tests/test_support.h"

#include <cmath>
#include <limits>

namespace {

using aux::TPlainTextParser;

// Checks the reader of plain output from single lines up to picking nodes. Tokenize splits and
// classifies one line, Parse turns a whole text into a TPTGraph or an error, and the graph then
// finds nodes by name, inches or pixels. Tables drive the tokenizer cases and the parser's
// refusals, and they compare whole messages, so a changed wording or line count fails here. The
// 96.0 given to Parse is the dpi that fixes the pixel size, and the pixel lookups rely on it.
struct TokenCase {
    const char* name;
    std::string line;
    std::vector<std::string> tokens;  // checked when error is empty
    // 1 is graph, 2 node, 3 edge and 4 stop. The 0 in the error rows is a filler that the test
    // does not compare.
    int kind;
    std::string error;  // the whole message, or empty
};
// gtest finds this overload by argument type and prints the case name instead of the raw bytes of
// the struct, so it must stay in the same namespace as the struct.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

// A single blank separates tokens, so two in a row give an empty token and a leading one makes the
// keyword itself empty. Inside quotes a backslash is dropped and the next character taken as it
// is: \n becomes n, not a line break. Outside quotes it is an ordinary character. A line too short
// for a keyword is a "wrong format"; a longer one with an unknown first token is a "wrong
// statement".
const TokenCase kTokenCases[] = {
    {"plain_node",
     "node a 1 2 3 4 a solid ellipse black lightgrey",
     {"node", "a", "1", "2", "3", "4", "a", "solid", "ellipse", "black", "lightgrey"},
     2,
     ""},
    {"quoted_name_with_blank", "node \"a b\" 1", {"node", "a b", "1"}, 2, ""},
    {"escaped_quote_inside_quotes", "node \"a\\\"b\" 1", {"node", "a\"b", "1"}, 2, ""},
    {"escape_takes_next_character", "node \"a\\nb\" 1", {"node", "anb", "1"}, 2, ""},
    {"backslash_outside_quotes_is_kept", "node a\\b 1", {"node", "a\\b", "1"}, 2, ""},
    {"two_blanks_give_empty_token", "edge a  b", {"edge", "a", "", "b"}, 3, ""},
    {"cyrillic_name", "node \"Узел 1\" 1", {"node", "Узел 1", "1"}, 2, ""},
    {"stop", "stop", {"stop"}, 4, ""},
    {"graph", "graph 1 2 3", {"graph", "1", "2", "3"}, 1, ""},
    {"short_line", "gr", {}, 0, "Parsing error \"wrong format\" at line :5"},
    {"empty_line", "", {}, 0, "Parsing error \"wrong format\" at line :5"},
    {"upper_case_keyword", "NODE a 1", {}, 0, "Parsing error \"wrong statement 'NODE'\" at line :5"},
    {"leading_blank", " node a", {}, 0, "Parsing error \"wrong statement ''\" at line :5"},
};

class Tokenize : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokenize, SplitsAndClassifies)
{
    const TokenCase& c = GetParam();
    // The 5 is only passed through to the message and to the result; Tokenize does not count lines
    // itself.
    const aux::PlainTokenResult r = TPlainTextParser::Tokenize(c.line, 5);
    if (!c.error.empty()) {
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->message, c.error);
        return;
    }
    ASSERT_FALSE(r.error.has_value()) << r.error->message;
    EXPECT_EQ(r.line.tokens, c.tokens);
    EXPECT_EQ(r.line.kind, c.kind);
    EXPECT_EQ(r.line.lineNumber, 5);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(PlainParser, Tokenize, ::testing::ValuesIn(kTokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ParseErrorCase {
    const char* name;
    std::string text;
    std::string error;
};
void PrintTo(const ParseErrorCase& c, std::ostream* os) { *os << c.name; }

// Lines count from 0, and so do tokens, with the keyword as token 0: in "graph 1 2,5 3" the bad
// number is token 2. The length an edge needs depends on its point count: in short_edge 2 points
// take four numbers, which leaves "solid" as the style and nothing for the colour. In the last row
// 1e300 is a valid float, but times 96 it does not fit a pixel size.
const ParseErrorCase kParseErrors[] = {
    {"node_before_graph", "node a 1 1 1 1 a solid ellipse black lightgrey\n",
     "Parsing error \"graph token expected\" at line :0"},
    {"edge_before_graph", "edge a b 1 0 0 solid black\n", "Parsing error \"graph token expected\" at line :0"},
    {"short_graph", "graph 1 2\n", "Parsing error \"wrong format for graph\" at line :0"},
    {"short_node", "graph 1 2 3\nnode a 1 1 1 1 a solid ellipse black\n",
     "Parsing error \"wrong format for node\" at line :1"},
    {"short_edge", "graph 1 2 3\nedge a b 2 0 0 1 1 solid\n", "Parsing error \"wrong format for edge\" at line :1"},
    {"bad_point_count", "graph 1 2 3\nedge a b x 0 0 solid black\n",
     "Parsing error \"integer number expected\" at line :1 token # 3"},
    {"bad_float", "graph 1 2,5 3\n", "Parsing error \"float number expected\" at line :0 token # 2"},
    {"bad_node_width", "graph 1 2 3\nnode a 1 1 wide 1 a solid ellipse black lightgrey\n",
     "Parsing error \"float number expected\" at line :1 token # 4"},
    {"empty_line_before_stop", "graph 1 2 3\n\nstop\n", "Parsing error \"wrong format\" at line :1"},
    {"pixel_size_out_of_range", "graph 1 1e300 1\n", "Parsing error \"pixel size out of range\" at line :0"},
};

class ParseErrors : public ::testing::TestWithParam<ParseErrorCase> {};

TEST_P(ParseErrors, StopWithMessageAndNoGraph)
{
    const ParseErrorCase& c = GetParam();
    const aux::PlainParseResult r = TPlainTextParser::Parse(c.text, 96.0);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->message, c.error);
    // An error leaves no half-built graph, even when the graph line and earlier lines were good.
    EXPECT_EQ(r.graph, nullptr);
}

INSTANTIATE_TEST_SUITE_P(PlainParser, ParseErrors, ::testing::ValuesIn(kParseErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainParser, ReadsNodesEdgesLabelsAndStopsAtStop)
{
    // Mixes the line ends \r\n, \n and a lone \r, each of which ends exactly one line; counting
    // \r\n twice would give an empty line and so an error. The surplus token "extra" is ignored.
    // After the points the first edge has five tokens left (label, x, y, style, colour), the
    // second only two, so it has no label. The last line would be a wrong statement if reading
    // went on past stop.
    const std::string text =
        "graph 1 2.5 3.5\r\n"
        "node a 0.5 0.5 0.75 0.5 \"A a\" solid ellipse black lightgrey extra\r\n"
        "node b 1.5 2.5 0.75 0.5 b solid box black lightgrey\n"
        "edge a b 4 0.5 0.7 0.5 1.0 1.5 2.0 1.5 2.2 L12 1.0 1.6 dashed red\r"
        "edge a ghost 2 0 0 1 1 solid black\n"
        "stop\n"
        "this line is never read\n";
    const aux::PlainParseResult r = TPlainTextParser::Parse(text, 96.0);
    ASSERT_FALSE(r.error.has_value()) << r.error->message;
    ASSERT_NE(r.graph, nullptr);
    const aux::TPTGraph& g = *r.graph;
    EXPECT_DOUBLE_EQ(g.width, 2.5);
    // 2.5 in * 96 = 240 pixels, and for the height 3.5 * 96 = 336.
    EXPECT_EQ(g.pixelWidth, 240);
    EXPECT_EQ(g.pixelHeight, 336);
    ASSERT_EQ(g.nodes().size(), 2u);
    EXPECT_EQ(g.nodes()[0]->label, "A a");
    EXPECT_EQ(g.nodes()[1]->shape, "box");
    ASSERT_EQ(g.edges().size(), 2u);
    const aux::TPTEdge& e = *g.edges()[0];
    // An edge refers to the graph's own node objects, so these pointers hold only as long as the
    // graph lives.
    EXPECT_EQ(e.tail, g.nodes()[0].get());
    EXPECT_EQ(e.head, g.nodes()[1].get());
    ASSERT_EQ(e.points.size(), 4u);
    // The eight numbers after the count 4 are x, y pairs; the last pair is 1.5, 2.2.
    EXPECT_DOUBLE_EQ(e.points[3].y, 2.2);
    ASSERT_TRUE(e.label.has_value());
    EXPECT_EQ(*e.label, "L12");
    EXPECT_DOUBLE_EQ(e.labelPos.x, 1.0);
    EXPECT_EQ(e.style, "dashed");
    EXPECT_EQ(e.color, "red");
    // A head that names no node parses, with no reference.
    EXPECT_EQ(g.edges()[1]->head, nullptr);
    EXPECT_FALSE(g.edges()[1]->label.has_value());
}

TEST(PlainParser, NoGraphLineGivesNoGraphAndNoError)
{
    // A null graph does not imply an error, so a caller has to check both.
    const aux::PlainParseResult r = TPlainTextParser::Parse("stop\n", 96.0);
    EXPECT_FALSE(r.error.has_value());
    EXPECT_EQ(r.graph, nullptr);
}

TEST(NodeLookup, WorkedExampleAndBorders)
{
    const aux::PlainParseResult r = TPlainTextParser::Parse(
        "graph 1 1 2.5\n"
        "node a 0.5 0.5 0.75 0.5 a solid ellipse black lightgrey\n"
        "node b 0.6 0.5 0.75 0.5 b solid ellipse black lightgrey\n"
        "stop\n",
        96.0);
    ASSERT_NE(r.graph, nullptr);
    const aux::TPTGraph& g = *r.graph;
    EXPECT_EQ(g.pixelHeight, 240);
    // Pixels count down from the top while plain coordinates go up from the bottom: x = 48 / 96 =
    // 0.5, y = (240 - 200) / 96 = 0.41667.
    const aux::TPTPoint p = g.PixelToInches(48, 200);
    EXPECT_DOUBLE_EQ(p.x, 0.5);
    EXPECT_NEAR(p.y, 0.4166666, 1e-6);
    // Of two overlapping nodes the one listed first wins.
    EXPECT_EQ(g.NodeAt(48, 200), g.nodes()[0].get());
    // The right border of b (0.6 + 0.375 = 0.975 in) still hits; beyond it nothing.
    EXPECT_EQ(g.NodeAtInches({0.975, 0.5}), g.nodes()[1].get());
    EXPECT_EQ(g.NodeAtInches({0.976, 0.5}), nullptr);
    // Comparisons with NaN are false, so a check that only rules out points beyond a border would
    // wrongly accept this one.
    EXPECT_FALSE(g.nodes()[0]->ContainsPoint({std::numeric_limits<double>::quiet_NaN(), 0.5}));
    EXPECT_EQ(g.NodeByName("b"), g.nodes()[1].get());
    // Names are compared with case, as Graphviz does.
    EXPECT_EQ(g.NodeByName("B"), nullptr);
}

// The parser reads what the installed dot tool really writes, and every node centre picked in
// pixels of a 96 dpi picture finds that node.
TEST(PlainParser, ReadsDotToolOutputAndFindsEveryNodeAtItsCentre)
{
    QTemporaryDir dir;
    const QString dot = auxtest::writeFile(dir.filePath("g.dot"), auxtest::kSmallDot);
    const QByteArray plain = auxtest::runDot("plain", dot);
    const aux::PlainParseResult r = TPlainTextParser::Parse(plain.toStdString(), 96.0);
    ASSERT_FALSE(r.error.has_value()) << r.error->message;
    ASSERT_NE(r.graph, nullptr);
    const aux::TPTGraph& g = *r.graph;
    ASSERT_EQ(g.nodes().size(), 3u);
    ASSERT_EQ(g.edges().size(), 2u);
    EXPECT_EQ(g.NodeByName("A1")->label, "Поверхность 1");
    EXPECT_EQ(g.edges()[0]->label.value_or(""), "L12");
    for (const auto& n : g.nodes()) {
        // The reverse of PixelToInches, with y flipped. Rounding moves the point by at most half a
        // pixel, about 0.005 in, far less than half a node, and dot keeps nodes apart, so the
        // first-listed rule cannot pick a neighbour.
        const int px = int(std::lround(n->x * 96.0));
        const int py = int(std::lround(double(g.pixelHeight) - n->y * 96.0));
        EXPECT_EQ(g.NodeAt(px, py), n.get()) << n->name;
    }
}

}  // namespace
