// OGLGraphvizObjectSeeker.h: reads the Graphviz "plain" rendering of a laid-out graph (graph
// size, nodes with boxes and texts, edges with control points) and answers which node lies
// under a pixel of the rendered picture. The parser is strict: the first line that is not one
// of the four statements stops the parse with a message naming the line (and the token).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aux {

/// A parse failure. `message` is the whole text shown to the user, e.g.
/// Parsing error "wrong format for node" at line :7
struct EPlainParser {
    std::string message;
    static EPlainParser CreateLine(std::string_view what, int line);
    static EPlainParser CreateToken(std::string_view what, int line, int token);
};

class TPTGraph;

/// A point of the layout, in inches, origin at the bottom left, y upwards.
struct TPTPoint {
    double x = 0.0;
    double y = 0.0;
};

/// Common base of the parsed objects.
class TPTRecord {
public:
    virtual ~TPTRecord() = default;
};

class TPTNode : public TPTRecord {
public:
    const TPTGraph* graph = nullptr;  ///< the owning graph (observed)
    std::string name;
    double x = 0.0, y = 0.0;           ///< centre, inches
    double width = 0.0, height = 0.0;  ///< inches
    std::string label, style, shape, color, fillColor;
    /// True when `p` lies in the node's box, borders included; false when any value is NaN.
    bool ContainsPoint(TPTPoint p) const;
};

class TPTEdge : public TPTRecord {
public:
    const TPTGraph* graph = nullptr;
    const TPTNode* tail = nullptr;  ///< null when no node of that name was listed before
    const TPTNode* head = nullptr;
    std::int32_t pointCount = 0;
    std::vector<TPTPoint> points;
    std::optional<std::string> label;
    TPTPoint labelPos;
    std::string style, color;
};

class TPTGraph : public TPTRecord {
public:
    double scale = 0.0;
    double width = 0.0, height = 0.0;  ///< inches
    std::int32_t pixelWidth = 0, pixelHeight = 0;
    double resolution = 0.0;  ///< pixels per inch

    const std::vector<std::unique_ptr<TPTNode>>& nodes() const { return m_nodes; }
    const std::vector<std::unique_ptr<TPTEdge>>& edges() const { return m_edges; }
    void AppendNode(std::unique_ptr<TPTNode> node);
    void AppendEdge(std::unique_ptr<TPTEdge> edge);

    /// \name Lookup
    const TPTNode* NodeByName(std::string_view name) const;  ///< first match, case-sensitive
    TPTPoint PixelToInches(int px, int py) const;
    const TPTNode* NodeAtInches(TPTPoint p) const;  ///< first node in file order that contains p
    const TPTNode* NodeAt(int px, int py) const { return NodeAtInches(PixelToInches(px, py)); }

private:
    std::vector<std::unique_ptr<TPTNode>> m_nodes;
    std::vector<std::unique_ptr<TPTEdge>> m_edges;
};

/// The tokens of one plain line with its kind (1 graph, 2 node, 3 edge, 4 stop; 0 unclassified).
struct TPTTokenLine {
    std::vector<std::string> tokens;
    int kind = 0;
    int lineNumber = 0;  ///< 0-based

    /// These report a bad index or value as an EPlainParser naming this line and the token.
    std::optional<EPlainParser> GetStrValue(std::int64_t index, std::string* out) const;
    std::optional<EPlainParser> GetFloat(std::int64_t index, double* out) const;
    std::optional<EPlainParser> GetInt(std::int64_t index, std::int32_t* out) const;
};

/// Outcome of a parse: a graph (null when no graph line occurred) or an error.
struct PlainParseResult {
    std::unique_ptr<TPTGraph> graph;
    std::optional<EPlainParser> error;
};

struct PlainTokenResult {
    TPTTokenLine line;
    std::optional<EPlainParser> error;
};

class TPlainTextParser {
public:
    /// Splits `text` into lines (CR, LF or CR LF) and parses them at `resolution` pixels per inch.
    static PlainParseResult Parse(std::string_view text, double resolution);
    static PlainParseResult ParseLines(const std::vector<std::string>& lines, double resolution);
    static PlainTokenResult Tokenize(std::string_view line, int lineNumber);
};

}  // namespace aux
