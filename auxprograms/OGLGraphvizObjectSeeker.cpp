// OGLGraphvizObjectSeeker.cpp: the strict plain-output parser and the pixel-to-node lookup.
#include "auxprograms/OGLGraphvizObjectSeeker.h"

#include "auxprograms/OGLGraphvizWrapper.h"

#include <cmath>
#include <limits>

namespace aux {

EPlainParser EPlainParser::CreateLine(std::string_view what, int line)
{
    // The line number is printed exactly as given; the parser passes 0-based indexes, so an error
    // in the first line of a text ends in "line :0".
    return {"Parsing error \"" + std::string(what) + "\" at line :" + std::to_string(line)};
}

EPlainParser EPlainParser::CreateToken(std::string_view what, int line, int token)
{
    // Extends the line message instead of building its own, giving for example: Parsing error
    // "token expected" at line :3 token # 2, where 2 is also 0-based and means the third token.
    return {CreateLine(what, line).message + " token # " + std::to_string(token)};
}

bool TPTNode::ContainsPoint(TPTPoint p) const
{
    // Every comparison with NaN is false, so a NaN anywhere answers false.
    return x - width / 2 <= p.x && p.x <= x + width / 2 && y - height / 2 <= p.y && p.y <= y + height / 2;
}

// Takes ownership but does not set the node's graph pointer; the caller must have filled that in,
// as parseLines does.
void TPTGraph::AppendNode(std::unique_ptr<TPTNode> node) { m_nodes.push_back(std::move(node)); }
void TPTGraph::AppendEdge(std::unique_ptr<TPTEdge> edge) { m_edges.push_back(std::move(edge)); }

const TPTNode* TPTGraph::NodeByName(std::string_view name) const
{
    for (const auto& n : m_nodes)
        if (n->name == name) return n.get();
    return nullptr;
}

TPTPoint TPTGraph::PixelToInches(int px, int py) const
{
    // Pixel rows count downwards from the top while layout y grows upwards, hence the flip against
    // pixelHeight. At 96 pixels per inch and a height of 192, pixel (48, 48) becomes (0.5, 1.5).
    return {double(px) / resolution, double(pixelHeight - py) / resolution};
}

const TPTNode* TPTGraph::NodeAtInches(TPTPoint p) const
{
    for (const auto& n : m_nodes)
        if (n->ContainsPoint(p)) return n.get();
    return nullptr;
}

std::optional<EPlainParser> TPTTokenLine::GetStrValue(std::int64_t index, std::string* out) const
{
    // The negative test has to come before the cast to size_t, which would turn -1 into a huge
    // index. On failure *out keeps its old value.
    if (index < 0 || index >= std::int64_t(tokens.size()))
        return EPlainParser::CreateToken("token expected", lineNumber, int(index));
    *out = tokens[std::size_t(index)];
    return std::nullopt;
}

std::optional<EPlainParser> TPTTokenLine::GetFloat(std::int64_t index, double* out) const
{
    std::string s;
    // Fetching the text first keeps two failures apart: a missing token reports "token expected",
    // a present but unreadable one "float number expected".
    if (auto e = GetStrValue(index, &s)) return e;
    const auto v = graphvizTextToFloat(s);
    if (!v) return EPlainParser::CreateToken("float number expected", lineNumber, int(index));
    *out = *v;
    return std::nullopt;
}

std::optional<EPlainParser> TPTTokenLine::GetInt(std::int64_t index, std::int32_t* out) const
{
    std::string s;
    if (auto e = GetStrValue(index, &s)) return e;
    const auto v = graphvizTextToInt(s);
    if (!v) return EPlainParser::CreateToken("integer number expected", lineNumber, int(index));
    *out = *v;
    return std::nullopt;
}

namespace {

// Inside this file a parse error travels as an exception; the public entry points turn it
// back into a value.
void raise(const std::optional<EPlainParser>& e)
{
    if (e) throw *e;
}
std::string str(const TPTTokenLine& t, std::int64_t i)
{
    std::string s;
    raise(t.GetStrValue(i, &s));
    return s;
}
double flt(const TPTTokenLine& t, std::int64_t i)
{
    double v = 0;
    raise(t.GetFloat(i, &v));
    return v;
}
std::int32_t integer(const TPTTokenLine& t, std::int64_t i)
{
    std::int32_t v = 0;
    raise(t.GetInt(i, &v));
    return v;
}

std::size_t utf8Length(unsigned char lead)
{
    // Maps the first byte of a UTF-8 sequence to its length: 0xC3 gives 2, 0xE2 gives 3. A stray
    // continuation byte (0x80 to 0xBF) or a value above 0xF7 counts as a single byte, so the scan
    // still advances.
    if (lead <= 0xBF) return 1;
    if (lead <= 0xDF) return 2;
    if (lead <= 0xEF) return 3;
    if (lead <= 0xF7) return 4;
    return 1;
}

TPTTokenLine tokenize(std::string_view line, int k)
{
    TPTTokenLine t;
    t.lineNumber = k;
    // The shortest keyword, "stop", has exactly four characters. An empty line is refused here
    // too, so blank lines are errors before the stop statement.
    if (line.size() < 4) throw EPlainParser::CreateLine("wrong format", k);
    bool inQuotes = false;
    bool escape = false;
    std::string current;
    std::size_t i = 0;
    while (i < line.size()) {
        // The clamp keeps a sequence cut off by the end of the line from pushing i past it. Longer
        // characters are taken whole and skip the tests for space, quote and backslash.
        const std::size_t len = std::min(utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
        const std::string_view ch = line.substr(i, len);
        i += len;
        if (len == 1) {
            const char c = ch[0];
            // Each space outside quotes closes a token, even an empty one: `node "" 1` gives
            // "node", "" and "1", but two spaces in a row also yield an empty token and shift the
            // later indexes.
            if (c == ' ' && !inQuotes) {
                t.tokens.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it must be cleared before it
                // collects the next token.
                current.clear();
                continue;
            }
            // A quote only switches the mode and is dropped, unless a backslash came before it:
            // `"a\"b"` becomes a"b. Closing a quote does not end the token; only a space or the
            // end of the line does.
            if (c == '"') {
                if (inQuotes && !escape) {
                    inQuotes = false;
                    continue;
                }
                inQuotes = true;
                if (escape) {
                    current += c;
                    escape = false;
                }
                continue;
            }
            // Inside quotes the backslash is dropped and the next character is kept literally, so
            // `\\` gives one backslash. Outside quotes it is an ordinary character.
            if (c == '\\' && inQuotes && !escape) {
                escape = true;
                continue;
            }
        }
        current += ch;
        escape = false;
    }
    if (!current.empty()) t.tokens.push_back(std::move(current));

    // Compared after unquoting and case-sensitively. str throws "token expected" when the line
    // produced no token at all, as with four bare quotes.
    const std::string keyword = str(t, 0);
    if (keyword == "edge")
        t.kind = 3;
    else if (keyword == "node")
        t.kind = 2;
    else if (keyword == "graph")
        t.kind = 1;
    else if (keyword == "stop")
        t.kind = 4;
    else
        throw EPlainParser{"Parsing error \"wrong statement '" + keyword + "'\" at line :" + std::to_string(k)};
    return t;
}

std::int32_t toPixels(double resolution, double inches, int line)
{
    // Truncates towards zero: 96 * 2.51 = 240.96 gives 240. The range test below is written as a
    // negated "inside" so that NaN, which fails both comparisons, is refused as well.
    const double px = std::trunc(resolution * inches);
    // A size that does not fit the picture's 32-bit pixel count is refused here rather than
    // wrapped into a nonsense lookup frame.
    if (!(px >= double(std::numeric_limits<std::int32_t>::min()) &&
          px <= double(std::numeric_limits<std::int32_t>::max())))
        throw EPlainParser::CreateLine("pixel size out of range", line);
    return std::int32_t(px);
}

bool edgeTest(const TPTTokenLine& t)
{
    const std::int64_t c = std::int64_t(t.tokens.size());
    if (c <= 4) return false;
    const std::int64_t n = integer(t, 3);
    // Four leading tokens (keyword, tail, head, count) plus two per point; more than two tokens
    // left means a label with its x and y. For n = 4, need is 12: 14 tokens pass without a label,
    // 17 pass with one, and 15 fail because need has risen to 15. The 64-bit n keeps 2 * n from
    // overflowing.
    std::int64_t need = 4 + 2 * n;
    if (c - need > 2) need += 3;
    return c >= need + 2;
}

std::unique_ptr<TPTGraph> parseLines(const std::vector<std::string>& lines, double r)
{
    std::unique_ptr<TPTGraph> result;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const int i = int(li);
        const TPTTokenLine t = tokenize(lines[li], i);
        switch (t.kind) {
        case 1: {
            if (t.tokens.size() < 4) throw EPlainParser::CreateLine("wrong format for graph", i);
            auto g = std::make_unique<TPTGraph>();
            g->scale = flt(t, 1);
            g->width = flt(t, 2);
            g->height = flt(t, 3);
            g->resolution = r;
            g->pixelWidth = toPixels(r, g->width, i);
            g->pixelHeight = toPixels(r, g->height, i);
            // A further graph line replaces the graph built so far, along with its nodes and
            // edges.
            result = std::move(g);
            break;
        }
        case 2: {
            if (!result) throw EPlainParser::CreateLine("graph token expected", i);
            if (t.tokens.size() < 11) throw EPlainParser::CreateLine("wrong format for node", i);
            auto n = std::make_unique<TPTNode>();
            // The raw pointer stays valid because the graph lives on the heap; returning the
            // unique_ptr moves the ownership, not the object.
            n->graph = result.get();
            n->name = str(t, 1);
            n->x = flt(t, 2);
            n->y = flt(t, 3);
            n->width = flt(t, 4);
            n->height = flt(t, 5);
            n->label = str(t, 6);
            n->style = str(t, 7);
            n->shape = str(t, 8);
            n->color = str(t, 9);
            n->fillColor = str(t, 10);
            result->AppendNode(std::move(n));
            break;
        }
        case 3: {
            if (!result) throw EPlainParser::CreateLine("graph token expected", i);
            if (!edgeTest(t)) throw EPlainParser::CreateLine("wrong format for edge", i);
            auto e = std::make_unique<TPTEdge>();
            e->graph = result.get();
            // Only nodes already read can be found, so node lines must come before the edges that
            // name them. The pointers survive later AppendNode calls because the vector holds
            // unique_ptrs and its growth does not move the nodes.
            e->tail = result->NodeByName(str(t, 1));
            e->head = result->NodeByName(str(t, 2));
            const std::int32_t n = integer(t, 3);
            e->pointCount = n;
            for (std::int64_t k = 0; k < n; ++k) e->points.push_back({flt(t, 4 + 2 * k), flt(t, 5 + 2 * k)});
            std::int64_t next = 4 + 2 * std::int64_t(n);
            // The same label test as in edgeTest, which has already checked the token count; the
            // two must change together.
            if (std::int64_t(t.tokens.size()) - next > 2) {
                e->label = str(t, next);
                e->labelPos = {flt(t, next + 1), flt(t, next + 2)};
                next += 3;
            }
            e->style = str(t, next);
            e->color = str(t, next + 1);
            result->AppendEdge(std::move(e));
            break;
        }
        // Lines after "stop" are not even tokenized, so they cannot cause an error.
        case 4: return result;
        }
    }
    // Reached when no "stop" occurred; what was read so far is still a valid result, and no lines
    // at all give a null graph without an error.
    return result;
}

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Blank lines are kept so that the line numbers in messages match the text: "a\r\n\nb"
            // gives "a", "" and "b".
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    // A final line break adds no empty last line, which tokenize would refuse.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace

PlainTokenResult TPlainTextParser::Tokenize(std::string_view line, int lineNumber)
{
    PlainTokenResult r;
    try {
        r.line = tokenize(line, lineNumber);
    } catch (const EPlainParser& e) {
        r.error = e;
    }
    return r;
}

PlainParseResult TPlainTextParser::ParseLines(const std::vector<std::string>& lines, double resolution)
{
    PlainParseResult r;
    try {
        r.graph = parseLines(lines, resolution);
    } catch (const EPlainParser& e) {
        // Upholds the rule that an error never comes with a partial graph.
        r.graph.reset();
        r.error = e;
    }
    return r;
}

PlainParseResult TPlainTextParser::Parse(std::string_view text, double resolution)
{
    return ParseLines(splitLines(text), resolution);
}

}  // namespace aux
