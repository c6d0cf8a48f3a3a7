// core/control/tests/message_calls_test.cpp: every coded message the core can raise has its
// record in the shipped catalogue (data/EXT/ERRORS13.CNT), and each record's placeholders take
// the parameters its callers pass, in their order and kind. The calls are read from the core's
// own sources, so a new call, a new code or a reordered record is checked without a list to
// keep. A placeholder without a parameter of its kind prints "ERROUT bad parm" in place of the
// value: the engineer reads a broken message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/codepage.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The kinds of the placeholders of every record, in the order of its text: 'I' for [Iw],
/// 'R' for [Fw.d], [Ew.d] and [Dw.d], 'C' for [A] and [Aw]; the list line [*] takes none.
std::map<std::string, std::string> cataloguePlaceholders()
{
    std::istringstream text(readFile(fs::path(TVL_SOURCE_DIR) / "data/EXT/ERRORS13.CNT"));
    std::map<std::string, std::string> records;
    const std::regex codeLine("^([A-Za-z][A-Za-z0-9]{3}) ");
    std::string line, code;
    bool open = false;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '@') {
            open = false;
            continue;
        }
        std::smatch m;
        if (!open && std::regex_search(line, m, codeLine)) {
            code = m[1];
            open = !records.count(code);
            if (open) records[code] = std::string();
            if (open) line = line.substr(5);
        }
        if (!open) continue;
        for (std::size_t b = line.find('['); b != std::string::npos; b = line.find('[', b + 1)) {
            const char letter = b + 1 < line.size() ? char(std::toupper((unsigned char)line[b + 1])) : ' ';
            if (letter == 'I') records[code] += 'I';
            if (letter == 'F' || letter == 'E' || letter == 'D') records[code] += 'R';
            if (letter == 'A') records[code] += 'C';
        }
    }
    return records;
}

/// An apostrophe between digits (2'000'000) separates them and opens no character literal.
bool digitSeparator(const std::string& s, std::size_t i)
{
    return i > 0 && i + 1 < s.size() && std::isxdigit((unsigned char)s[i - 1]) &&
           std::isxdigit((unsigned char)s[i + 1]);
}

/// The text of a source with its comments blanked (line ends kept, so lines still count).
std::string withoutComments(const std::string& s)
{
    std::string out = s;
    char quote = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || (c == '\'' && !digitSeparator(out, i))) {
            quote = c;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            for (; i + 1 < out.size() && !(out[i] == '*' && out[i + 1] == '/'); ++i)
                if (out[i] != '\n') out[i] = ' ';
            if (i + 1 < out.size()) out[i] = out[i + 1] = ' ';
        }
    }
    return out;
}

/// The core's sources (tests, fuzz targets and benchmarks left out).
std::vector<fs::path> coreSources()
{
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TVL_SOURCE_DIR) / "core")) {
        const std::string p = e.path().generic_string();
        if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
        if (p.find("/tests/") != std::string::npos || p.find("/fuzz/") != std::string::npos ||
            p.find("/bench/") != std::string::npos)
            continue;
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// The text of the call's arguments from `open` (just after its "("), up to its ")".
std::string callArguments(const std::string& s, std::size_t open)
{
    int depth = 1;
    char quote = 0;
    std::size_t i = open;
    for (; i < s.size() && depth > 0; ++i) {
        const char c = s[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || (c == '\'' && !digitSeparator(s, i))) {
            quote = c;
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '}' || c == ']') {
            --depth;
        }
    }
    return s.substr(open, i - open - 1);
}

/// The top-level items of a comma list.
std::vector<std::string> splitTop(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            cur += c;
            if (c == '\\' && i + 1 < s.size())
                cur += s[++i];
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || (c == '\'' && !digitSeparator(s, i))) quote = c;
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') --depth;
        if (c == ',' && depth == 0) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    for (std::string& x : out) {
        const auto b = x.find_first_not_of(" \t\r\n"), e = x.find_last_not_of(" \t\r\n");
        x = b == std::string::npos ? std::string() : x.substr(b, e - b + 1);
    }
    if (out.size() == 1 && out[0].empty()) out.clear();
    return out;
}

// A code is four characters: a letter (a lower-case "w" for a remark of the warning kind), then
// capitals and digits.
const std::regex kCodeLiteral("\"([A-Za-z][A-Z0-9]{3})\"");

std::vector<std::string> codeLiterals(const std::string& s)
{
    std::vector<std::string> codes;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), kCodeLiteral); it != std::sregex_iterator(); ++it)
        codes.push_back((*it)[1]);
    return codes;
}

/// One call of the coded-message routine as written in the core.
struct Call {
    std::string where;               ///< file:line
    std::string codeArgument;        ///< the code as written (a literal, a name, a choice)
    std::vector<std::string> codes;  ///< the literal codes it names
    bool parametersRead = false;     ///< the parameter list is written out at the call
    std::string kinds;               ///< the parameters' kinds in their positions ('I', 'R', 'C')
};

/// The kinds of a written-out parameter list: ErrArg::I(pos, v) and the like give their own
/// position, MsgParam::I(v) and the like (the structure services) the next one.
bool readParameters(const std::string& list, std::string& kinds)
{
    static const std::regex item("^(?:ErrArg::|MsgParam::|P::)?([IRC])\\(([\\s\\S]*)\\)$");
    std::map<int, char> at;
    int next = 0;
    for (const std::string& p : splitTop(list)) {
        std::smatch m;
        if (!std::regex_match(p, m, item)) return false;
        const std::vector<std::string> inner = splitTop(m[2]);
        int pos = ++next;
        if (p.rfind("MsgParam::", 0) != 0 && inner.size() == 2) {
            try {
                pos = std::stoi(inner[0]);
            } catch (...) {
                return false;
            }
        }
        at[pos] = std::string(m[1])[0];
        next = pos;
    }
    kinds.clear();
    for (const auto& [pos, kind] : at) {
        if (pos != int(kinds.size()) + 1) return false;
        kinds += kind;
    }
    return true;
}

std::vector<Call> coreCalls()
{
    std::vector<Call> calls;
    static const std::regex callStart("(?:\\b|->|\\.)errout\\(");
    for (const fs::path& f : coreSources()) {
        const std::string s = withoutComments(readFile(f));
        const std::string rel = fs::relative(f, TVL_SOURCE_DIR).generic_string();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), callStart); it != std::sregex_iterator(); ++it) {
            const std::size_t open = std::size_t(it->position() + it->length());
            // The declarations and definitions of the routine itself are no calls.
            const std::size_t lineStart = s.rfind('\n', std::size_t(it->position())) + 1;
            const std::string head = s.substr(lineStart, std::size_t(it->position()) - lineStart);
            if (head.find("void ") != std::string::npos || head.find("override") != std::string::npos) continue;
            const std::vector<std::string> args = splitTop(callArguments(s, open));
            if (args.empty()) continue;
            if (args[0].find("std::string_view") != std::string::npos ||
                args[0].find("RunContext&") != std::string::npos)
                continue;
            Call c;
            c.where = rel + ":" + std::to_string(std::count(s.begin(), s.begin() + long(open), '\n') + 1);
            // The structure services (a member call) take the code first; the run's routine takes
            // the run context first and the code after it.
            const bool member = it->str().front() == '-' || it->str().front() == '.';
            const std::size_t k = member ? 0 : 1;
            if (k >= args.size()) continue;
            c.codeArgument = args[k];
            c.codes = codeLiterals(args[k]);
            if (k + 1 >= args.size()) {
                c.parametersRead = true;  // no parameters
            } else if (args[k + 1].front() == '{') {
                c.parametersRead = readParameters(args[k + 1].substr(1, args[k + 1].size() - 2), c.kinds);
            }
            calls.push_back(c);
        }
    }
    return calls;
}

/// Calls whose code is a name (a table of modes, a caller's choice): the codes it can hold.
/// A new such call fails the test below until it is listed here with the codes it raises.
const std::map<std::string, std::vector<std::string>> kNamedCodes = {
    {"part_code", {"GR01", "GR06"}},
    {"oper_code", {"GR21", "GR26"}},
    {"code", {}},  // the codes of the literal tables and choices beside the calls (all checked below)
    {"m->sameEnd", {"K051", "K052", "T051", "T052"}},
    {"m->loop", {"K066", "K065", "T065", "T066"}},
    {"roots.empty() ? m->rootNone : m->rootMany", {"T069", "T068"}},
    {"m->root", {"K067", "K068", "T067"}},
    {"free_code", {"W124", "W320"}},
    {"fit(code, 4)", {}},
};

/// Calls whose parameters are a list built before the call: the codes and the kinds they pass.
struct BuiltList {
    const char* code;
    const char* kinds;
};
const BuiltList kBuiltLists[] = {
    {"W399", "CIIICRR"}, {"W400", "CIIICRR"}, {"W398", "CIIICRRR"}, {"W397", "CIIICRRR"}, {"W396", "CIIICRRR"},
};

/// Parameters a record shows fewer of than its callers pass (the surplus is no fault: nothing
/// prints it). Each entry is a caller that hands over more than its text needs.
const std::set<std::string> kSurplusAllowed = {
    "EOPT",  // the options reader passes a fourth value, 0, after the command
    "WK53",  // the layer check passes both surfaces and the nominal; the text names the surface
};

/// Four-letter literals of the core that are keys of files and tables, not message codes.
const std::set<std::string> kNotCodes = {"BASE", "DOPL", "HOLE", "POGR", "TEMP", "TMAR", "ZKPR", "ZMIN", "ZNAK"};

TEST(CoreMessages, EveryCodeTheCoreNamesHasItsRecord)
{
    const auto records = cataloguePlaceholders();
    ASSERT_GT(records.size(), 200u);
    int seen = 0;
    for (const fs::path& f : coreSources()) {
        const std::string s = withoutComments(readFile(f));
        for (const std::string& code : codeLiterals(s)) {
            if (kNotCodes.count(code)) continue;
            ++seen;
            EXPECT_TRUE(records.count(code)) << code << " (" << fs::relative(f, TVL_SOURCE_DIR).generic_string()
                                             << ") has no record in ERRORS13.CNT";
        }
    }
    EXPECT_GT(seen, 250);
}

TEST(CoreMessages, EveryRecordTakesTheParametersItsCallersPass)
{
    const auto records = cataloguePlaceholders();
    const std::vector<Call> calls = coreCalls();
    ASSERT_GT(calls.size(), 300u);
    int checked = 0;
    auto check = [&](const std::string& code, const std::string& kinds, const std::string& where) {
        const auto r = records.find(code);
        if (r == records.end()) {
            ADD_FAILURE() << code << " at " << where << " has no record";
            return;
        }
        ++checked;
        const std::string& shown = r->second;
        if (kinds.size() > shown.size() && kSurplusAllowed.count(code)) {
            EXPECT_EQ(kinds.substr(0, shown.size()), shown) << code << " at " << where;
            return;
        }
        EXPECT_EQ(shown, kinds) << code << " at " << where << ": the record's placeholders (I integer, R real, "
                                << "C text) against the parameters of the call";
    };
    for (const Call& c : calls) {
        if (c.codes.empty()) {
            EXPECT_TRUE(kNamedCodes.count(c.codeArgument))
                << c.where << ": a call with the code in \"" << c.codeArgument << "\"; list the codes it raises";
            if (c.parametersRead) {
                const auto named = kNamedCodes.find(c.codeArgument);
                if (named != kNamedCodes.end())
                    for (const std::string& code : named->second) check(code, c.kinds, c.where);
            }
            continue;
        }
        if (!c.parametersRead) {
            bool listed = false;
            for (const BuiltList& b : kBuiltLists)
                if (std::find(c.codes.begin(), c.codes.end(), b.code) != c.codes.end()) listed = true;
            EXPECT_TRUE(listed) << c.where << ": parameters of " << c.codes.front() << " built before the call";
            continue;
        }
        for (const std::string& code : c.codes) check(code, c.kinds, c.where);
    }
    for (const BuiltList& b : kBuiltLists) check(b.code, b.kinds, "its built list");
    EXPECT_GT(checked, 300);
}

}  // namespace
