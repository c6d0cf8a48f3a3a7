// servicebase/tvl_inifile.cpp: a line-keeping INI file.
//
// Written here rather than over SimpleIni: SimpleIni drops lines that have no key (the classic
// table rows "=|...|" stored in the same project file), drops comments at the end of a file, and
// rewrites blank lines and line ends, so a project could lose its tables or change bytes on a save.
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <QSaveFile>
#include <QString>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tvl {

namespace {

// Only A to Z are folded. Bytes from 0x80 up pass unchanged, so names in different code pages are
// compared exactly and the result does not depend on the process locale.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Accepts a text only when all of it is one decimal number: " +12 " gives 12, while "12 ; note",
// "3.5", an empty text and a number too large for long give nullopt.
std::optional<long> parseInteger(std::string_view s)
{
    s = tvl::trimBlanks(s);
    // std::from_chars understands a minus but refuses a plus, so the plus is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first foreign character without reporting an error; comparing the
    // end pointer is what refuses "12abc".
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

bool iniSameName(std::string_view a, std::string_view b)
{
    // Equal lengths are required first, which also keeps b[i] in range in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// The load status is dropped here. A caller that must tell a missing file from an unreadable one
// uses the default constructor and calls load itself.
TIniFile::TIniFile(std::string fileName) { load(fileName); }

// Sorts a line into its kind by the first test that fits, so the order of the tests is a rule:
// ";a=1" is a comment and "[a=b]" a section, although both hold "=". The text and the line end are
// stored as given; name and value are trimmed copies used for lookups.
TIniFile::Line TIniFile::parseLine(std::string text, std::string end)
{
    Line line;
    // The text moves into the line before the view t is taken, because t must point into storage
    // that lives as long as this function needs it.
    line.text = std::move(text);
    line.end = std::move(end);
    std::string_view t = tvl::trimBlanks(line.text);
    // A UTF-8 signature in front of the first line is no part of its name.
    if (t.size() >= 3 && t.substr(0, 3) == "\xEF\xBB\xBF") t = tvl::trimBlanks(t.substr(3));
    if (t.empty()) {
        line.kind = Kind::blank;
    } else if (t.front() == ';') {
        line.kind = Kind::comment;
    } else if (t.front() == '[' && t.back() == ']' && t.size() >= 2) {
        line.kind = Kind::section;
        // Blanks inside the brackets are dropped too, so "[ Main ]" is found as "Main".
        line.name = std::string(tvl::trimBlanks(t.substr(1, t.size() - 2)));
    } else if (const auto eq = t.find('='); eq != std::string_view::npos) {
        // The first "=" divides the line, so "a=b=c" has key "a" and value "b=c". A row such as
        // "=|1|2|" becomes an entry with an empty key, which writeString can never overwrite
        // because it refuses empty keys.
        line.kind = Kind::entry;
        line.name = std::string(tvl::trimBlanks(t.substr(0, eq)));
        line.value = std::string(tvl::trimBlanks(t.substr(eq + 1)));
    } else {
        line.kind = Kind::other;
    }
    return line;
}

// The name is bound and the old content dropped before any check, so after a failed load the
// object is empty yet already points at the new file.
TIniFile::LoadStatus TIniFile::load(const std::string& fileName)
{
    m_fileName = fileName;
    clear();
    std::error_code ec;
    // With an error code exists does not throw; if the query itself fails it returns false, and
    // the file is reported as missing.
    if (!std::filesystem::exists(fileName, ec)) return LoadStatus::missing;
    // On some platforms a directory can be opened as a stream, so it is ruled out before the open.
    if (std::filesystem::is_directory(fileName, ec)) return LoadStatus::unreadable;
    // Binary mode keeps CR LF as two bytes; text mode could translate them and the lines would no
    // longer match the file.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return LoadStatus::unreadable;
    std::ostringstream buf;
    buf << in.rdbuf();
    // Inserting an empty file sets the fail bit of buf, not of the input stream. Testing only
    // in.bad() therefore lets an empty file load as ok with no lines.
    if (in.bad()) return LoadStatus::unreadable;
    loadFromBytes(buf.str());
    return LoadStatus::ok;
}

// Cuts the bytes so that joining text and end of each line restores them exactly: "a=1\r\nb=2"
// becomes "a=1" with "\r\n" and "b=2" with an empty end. A line end at the very end of the bytes
// opens no further line.
void TIniFile::loadFromBytes(std::string_view bytes)
{
    m_lines.clear();
    bool endSeen = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t i = start;
        while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        // Stays empty only when the bytes run out, which marks a last line without a line end.
        std::string end;
        if (i < bytes.size()) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                end = "\r\n";
            else
                end = std::string(1, bytes[i]);
        }
        // Only the first line end decides the style of new lines. Bytes without one leave the
        // current setting as it was.
        if (!endSeen && !end.empty()) {
            m_lineEnd = (end == "\r\n") ? LineEnd::CRLF : LineEnd::LF;
            endSeen = true;
        }
        m_lines.push_back(parseLine(std::string(bytes.substr(start, i - start)), end));
        // Skips the line and its end together, two bytes for CR LF, so the LF of a pair is not
        // taken for a blank line.
        start = i + end.size();
    }
}

std::string TIniFile::toBytes() const
{
    std::string out;
    for (const Line& l : m_lines) {
        out += l.text;
        out += l.end;
    }
    return out;
}

bool TIniFile::saveToFile(const std::string& fileName) const
{
    QSaveFile f(QString::fromStdString(fileName));
    // The file is opened without text translation, so the stored line ends reach the disk
    // unchanged.
    if (!f.open(QIODevice::WriteOnly)) return false;
    const std::string bytes = toBytes();
    // A short write cancels the save, which leaves the existing file in place instead of replacing
    // it with a truncated one.
    if (f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool TIniFile::updateFile() const { return !m_fileName.empty() && saveToFile(m_fileName); }

// The line end style is kept along with the file name.
void TIniFile::clear() { m_lines.clear(); }

// A range starts after the header and stops before the next header of whatever name. For the lines
// "[A]", "x=1", "[B]", "[a]" the name "A" gives {1,2} and the empty range {4,4}. Lines above the
// first header belong to no section. The indices go stale as soon as a line is inserted or erased.
std::vector<std::pair<std::size_t, std::size_t>> TIniFile::sectionRanges(std::string_view section) const
{
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::section || !iniSameName(m_lines[i].name, section)) continue;
        std::size_t j = i + 1;
        while (j < m_lines.size() && m_lines[j].kind != Kind::section) ++j;
        ranges.emplace_back(i + 1, j);
        // The loop's own increment then lands on j, so a header of the same name that follows
        // directly is examined as well.
        i = j - 1;
    }
    return ranges;
}

// Searches the repeated sections in file order and returns the first match. The pointer leads into
// m_lines, so it must not be kept across a write, erase or load.
const TIniFile::Line* TIniFile::findEntry(std::string_view section, std::string_view key) const
{
    for (const auto& [b, e] : sectionRanges(section))
        for (std::size_t i = b; i < e; ++i)
            if (m_lines[i].kind == Kind::entry && iniSameName(m_lines[i].name, key)) return &m_lines[i];
    return nullptr;
}

// A header with no lines under it still yields a range, so an empty section exists.
bool TIniFile::sectionExists(std::string_view section) const { return !sectionRanges(section).empty(); }

bool TIniFile::valueExists(std::string_view section, std::string_view key) const
{
    return findEntry(section, key) != nullptr;
}

// A key present with nothing after "=" gives an empty text, not the default.
std::string TIniFile::readString(std::string_view section, std::string_view key, std::string_view def) const
{
    const Line* l = findEntry(section, key);
    return l ? l->value : std::string(def);
}

long TIniFile::readInteger(std::string_view section, std::string_view key, long def) const
{
    const Line* l = findEntry(section, key);
    if (!l) return def;
    // A trailing comment is part of the stored value, so "5 ; note" is no integer and falls back
    // to the default.
    return parseInteger(l->value).value_or(def);
}

double TIniFile::readFloat(std::string_view section, std::string_view key, double def) const
{
    const Line* l = findEntry(section, key);
    if (!l) return def;
    std::string_view s = tvl::trimBlanks(l->value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    // from_chars ignores the locale and stops at a comma, so "1,5" fails the full-length test
    // below and gives the default, while "1.5" and "1E3" are read.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return def;
    return v;
}

bool TIniFile::readBool(std::string_view section, std::string_view key, bool def) const
{
    // The default travels through readInteger as 1 or 0, so both a missing key and a text such as
    // "yes" end in the caller's choice.
    const long v = readInteger(section, key, def ? 1 : 0);
    return v != 0;
}

// A present key with an empty value gives an empty string, which differs from nullopt. One foreign
// character rejects the whole value; no partial result is returned.
std::optional<std::string> TIniFile::readBinary(std::string_view section, std::string_view key) const
{
    const Line* l = findEntry(section, key);
    if (!l) return std::nullopt;
    const std::string& hex = l->value;
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "1F" gives 1 * 16 + 15 = 31.
        out.push_back(char(hi * 16 + lo));
    }
    return out;
}

std::vector<std::string> TIniFile::readSections() const
{
    std::vector<std::string> names;
    for (const Line& l : m_lines) {
        if (l.kind != Kind::section) continue;
        bool seen = false;
        // Names differing only in letter case count as one, and the spelling met first is the one
        // returned.
        for (const auto& n : names) seen = seen || iniSameName(n, l.name);
        if (!seen) names.push_back(l.name);
    }
    return names;
}

// Sections of the same name are read as one list. Unlike readSections, repeated keys are not
// merged.
std::vector<std::string> TIniFile::readSection(std::string_view section) const
{
    std::vector<std::string> keys;
    for (const auto& [b, e] : sectionRanges(section))
        for (std::size_t i = b; i < e; ++i)
            if (m_lines[i].kind == Kind::entry) keys.push_back(m_lines[i].name);
    return keys;
}

std::vector<std::string> TIniFile::readSectionRaw(std::string_view section, bool withComments) const
{
    std::vector<std::string> lines;
    for (const auto& [b, e] : sectionRanges(section)) {
        for (std::size_t i = b; i < e; ++i) {
            const Line& l = m_lines[i];
            switch (l.kind) {
            // Rebuilt from the trimmed parts, so " a = 1 " comes back as "a=1" whatever the
            // spacing in the file.
            case Kind::entry: lines.push_back(l.name + "=" + l.value); break;
            case Kind::other: lines.emplace_back(tvl::trimBlanks(l.text)); break;
            case Kind::comment:
                if (withComments) lines.emplace_back(tvl::trimBlanks(l.text));
                break;
            default: break;
            }
        }
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> TIniFile::readSectionValues(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [b, e] : sectionRanges(section))
        for (std::size_t i = b; i < e; ++i)
            if (m_lines[i].kind == Kind::entry) values.emplace_back(m_lines[i].name, m_lines[i].value);
    return values;
}

bool TIniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    // Everything is checked before the first change, so a refusal leaves the lines as they were. A
    // key "a=b", for example, would be read back as key "a" with a value starting "b=".
    if (breaks(section) || breaks(key) || breaks(value) || tvl::trimBlanks(key).empty() ||
        key.find('=') != std::string_view::npos || section.find(']') != std::string_view::npos)
        return false;
    const auto ranges = sectionRanges(section);
    for (const auto& [b, e] : ranges) {
        for (std::size_t i = b; i < e; ++i) {
            Line& l = m_lines[i];
            if (l.kind == Kind::entry && iniSameName(l.name, key)) {
                // The value is stored as given in the text but trimmed in l.value, just as
                // parseLine would read it back. Spacing around the old "=" and a comment after the
                // old value are replaced.
                l.text = l.name + "=" + std::string(value);
                l.value = std::string(tvl::trimBlanks(value));
                return true;
            }
        }
    }
    // Going through parseLine gives the new line the same kind, name and value it would have after
    // a reload.
    Line entry = parseLine(std::string(key) + "=" + std::string(value), newLineEnd());
    if (!ranges.empty()) {
        // After the last entry (or other data line) of the last section of that name.
        const auto [b, e] = ranges.back();
        // Starting at b puts the entry directly under the header when the section has no data. For
        // "[S]", "a=1", a blank line and "[T]", b is 1 and at becomes 2, so the blank line still
        // separates the sections.
        std::size_t at = b;
        for (std::size_t i = b; i < e; ++i)
            if (m_lines[i].kind == Kind::entry || m_lines[i].kind == Kind::other) at = i + 1;
        // The line before may be the last of the file and lack a line end; without this the two
        // would join as "a=1b=2".
        if (at > 0 && m_lines[at - 1].end.empty()) m_lines[at - 1].end = newLineEnd();
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), std::move(entry));
        return true;
    }
    // A new section at the end of the file, after one blank line when the file ends in data.
    if (!m_lines.empty()) {
        // The last line needs a line end before anything follows it, or the new header would be
        // glued to it.
        if (m_lines.back().end.empty()) m_lines.back().end = newLineEnd();
        if (m_lines.back().kind != Kind::blank) m_lines.push_back(parseLine("", newLineEnd()));
    }
    m_lines.push_back(parseLine("[" + std::string(section) + "]", newLineEnd()));
    m_lines.push_back(std::move(entry));
    return true;
}

bool TIniFile::writeInteger(std::string_view section, std::string_view key, long value)
{
    return writeString(section, key, std::to_string(value));
}

bool TIniFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    return writeString(section, key, value ? "1" : "0");
}

bool TIniFile::writeBinary(std::string_view section, std::string_view key, std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes are taken as unsigned so that values from 0x80 up do not give negative indices.
    // 0xAF gives 10 and 15, written "AF".
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return writeString(section, key, hex);
}

void TIniFile::eraseSection(std::string_view section)
{
    auto ranges = sectionRanges(section);
    // Works from the last range to the first, because an erase shifts only the lines behind it and
    // the earlier ranges stay valid.
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        const auto [b, e] = *it;  // b - 1 is the header line
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(b - 1), m_lines.begin() + std::ptrdiff_t(e));
    }
}

void TIniFile::deleteKey(std::string_view section, std::string_view key)
{
    auto ranges = sectionRanges(section);
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
        const auto [b, e] = *it;
        // Counting down with i one past the line examined lets the unsigned index stop at b, and
        // erasing does not move the lines still to be visited.
        for (std::size_t i = e; i > b; --i)
            if (m_lines[i - 1].kind == Kind::entry && iniSameName(m_lines[i - 1].name, key))
                m_lines.erase(m_lines.begin() + std::ptrdiff_t(i - 1));
    }
}

}  // namespace tvl
