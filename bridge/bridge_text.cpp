// bridge/bridge_text.cpp: command-line split, file kinds, paths, code pages and numbers.
#include "bridge/bridge_text.h"

#include "servicebase/tvl_text.h"

#include <QByteArray>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <climits>

namespace bridge {

// The bridge's files have CR LF line ends: a line read with getline keeps its CR, which goes with
// the blanks.
std::string Trim(const std::string& s) { return std::string(tvl::trimWhitespace(s)); }

// For the input "a" x " " "b the result is just a: x lies outside the quotes, the blank text is
// dropped and the last quote has no partner.
std::vector<std::string> SplitQuoted(const std::string& text)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (true) {
        size_t open = text.find('"', pos);
        if (open == std::string::npos) break;
        size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;  // an unpaired last quote ends the split
        std::string t = Trim(text.substr(open + 1, close - open - 1));
        if (!t.empty()) out.push_back(t);
        // The search resumes after the closing quote, so that quote cannot also open the next
        // text.
        pos = close + 1;
    }
    return out;
}

// Arguments after the program path count only when quoted, because the rest goes through
// SplitQuoted. A line without a closing quote or blank after the path gives no arguments.
std::vector<std::string> SplitCommandLine(const std::string& line)
{
    std::string rest;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        rest = close == std::string::npos ? std::string() : line.substr(close + 1);
    } else {
        size_t blank = line.find(' ');
        rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    }
    return SplitQuoted(rest);
}

std::string CommandLineText(const std::vector<std::string>& argv)
{
    std::string line;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (i) line += ' ';
        // An element that already holds a quote is passed on unchanged, since another pair around
        // it would shift the pairing that SplitQuoted relies on.
        bool quote = a.find(' ') != std::string::npos && a.find('"') == std::string::npos;
        line += quote ? "\"" + a + "\"" : a;
    }
    return line;
}

FileKind GetFileKind(const std::string& path)
{
    size_t dot = path.rfind('.');
    // A name such as .frw has its dot at position 0 and is therefore unknown, while a.b.frw is a
    // drawing by its last dot.
    if (dot == std::string::npos || dot == 0) return FileKind::unknown;
    std::string ext = path.substr(dot + 1);
    if (ext == "frw" || ext == "FRW") return FileKind::drawing;
    if (ext == "frwlist" || ext == "FRWLIST") return FileKind::list;
    return FileKind::unknown;
}

// Slashes at the seam are stripped from both sides before one is put back: "/prj/" and "/a.frw"
// give "/prj/a.frw". The root folder is handled apart because it consists of nothing but its
// slash.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    std::string n = name;
    size_t lead = n.find_first_not_of('/');
    n = lead == std::string::npos ? std::string() : n.substr(lead);
    if (f == "/") return "/" + n;
    return f + "/" + n;
}

std::string ToUtf8(const std::string& bytes, CodePage cp)
{
    if (cp == CodePage::utf8) return bytes;
    QStringDecoder dec(cp == CodePage::cp866 ? "IBM866" : "windows-1251");
    QString s = dec.decode(QByteArray::fromStdString(bytes));
    return s.toStdString();
}

int LeadingInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    bool neg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    long long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        v = v * 10 + (text[i++] - '0');
        // Capping inside the loop keeps a long row of digits from overflowing v. The cap is one
        // above INT_MAX so that -2147483648 still comes out exactly, while 3000000000 is cut to
        // 2147483647 below.
        if (v > (long long)INT_MAX + 1) v = (long long)INT_MAX + 1;
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return int(v);
}

std::optional<int> WholeInt(const std::string& text)
{
    std::string t = Trim(text);
    const char* b = t.data();
    const char* e = b + t.size();
    // The plus sign is skipped by hand because std::from_chars does not accept one.
    if (b != e && *b == '+') ++b;
    int v = 0;
    auto r = std::from_chars(b, e, v);
    // The end pointer must reach the end of the text, so "12a" gives none where LeadingInt would
    // give 12. An empty text and a value beyond int also give none.
    if (b == e || r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

std::optional<double> WholeDouble(const std::string& text)
{
    std::string t = Trim(text);
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    double v = 0;
    auto r = std::from_chars(b, e, v);
    // std::from_chars also reads "inf" and "nan", so the finite test is what turns those texts
    // away.
    if (b == e || r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Format(std::string pattern, const std::vector<std::string>& args)
{
    std::string out;
    size_t arg = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Both marks take the next text, as numbers arrive already converted. Inserted texts are
        // not scanned again, so a "%s" inside a file name stays as it is. A mark without a text
        // left becomes empty, and surplus texts are ignored.
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
            out += arg < args.size() ? args[arg++] : std::string();
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace bridge
