// model/tvl_project_check.cpp: the checks of a file offered as a project (see the header).
#include "model/tvl_project_check.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

namespace {

std::string_view trimView(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

constexpr std::string_view kTableSections[] = {"SURFS",     "DIMS",    "DIMS.T",     "surfsPARAM",
                                               "dimsPARAM", "TABLPLN", "dimsPARAM.T"};
constexpr std::string_view kRowSections[] = {"surfsPARAM", "dimsPARAM", "dimsPARAM.T"};
/// Where the head of each row section stands: section and key.
struct HeadOf {
    std::string_view rows, section, key;
};
constexpr HeadOf kHeads[] = {
    {"surfsPARAM", "SURFS", "surfsHEAD"}, {"dimsPARAM", "DIMS", "dimsHEAD"}, {"dimsPARAM.T", "DIMS.T", "dimsHEAD"}};

bool isOneOf(std::string_view name, const auto& list)
{
    for (std::string_view s : list)
        if (sameName(name, s)) return true;
    return false;
}

std::size_t fieldCount(std::string_view value)
{
    std::size_t n = 1;
    for (char c : value) n += c == ',';
    return n;
}

/// The named fields of a head ("TYPE, DIR, ..., END, " has 14: the blank after the last comma is none).
std::size_t headFieldCount(std::string_view value)
{
    std::size_t n = 0;
    for (std::size_t start = 0; start <= value.size();) {
        auto p = value.find(',', start);
        if (p == std::string_view::npos) p = value.size();
        if (!trimView(value.substr(start, p - start)).empty()) ++n;
        start = p + 1;
    }
    return n;
}

TProjectFileCheck fault(TProjectFileFault f, std::string reason) { return {f, std::move(reason)}; }

struct Line {
    std::string_view text;
    bool ended;
};

std::vector<Line> splitLines(std::string_view bytes)
{
    std::vector<Line> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t i = start;
        while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        const bool ended = i < bytes.size();
        lines.push_back({bytes.substr(start, i - start), ended});
        if (!ended) break;
        start = i + ((bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::uint32_t crc32Of(std::string_view bytes)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string hex8(std::uint32_t v)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) out[std::size_t(i)] = kDigits[v & 0xF];
    return out;
}

/// A section name line ("[NAME]", blanks around allowed): its name, else nothing.
std::optional<std::string_view> sectionName(std::string_view line)
{
    const std::string_view t = trimView(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
    return t.substr(1, t.size() - 2);
}

/// Offsets of the lines of `bytes` (start of each line) with their text.
struct PlacedLine {
    std::size_t start;
    std::string_view text;
};

std::vector<PlacedLine> placedLines(std::string_view bytes)
{
    std::vector<PlacedLine> out;
    for (const Line& l : splitLines(bytes)) out.push_back({std::size_t(l.text.data() - bytes.data()), l.text});
    return out;
}

/// Whether a picture text of the notes is whole. A cut leaves a Base64 text whose length is no
/// multiple of four, or one whose PNG stops before its end chunk; a text that is no Base64 PNG at
/// all is not judged here (the picture's reader says it cannot show it).
bool notesPictureWhole(std::string_view value)
{
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::size_t pad = 0;
    while (pad < 2 && pad < value.size() && value[value.size() - 1 - pad] == '=') ++pad;
    for (std::size_t i = 0; i + pad < value.size(); ++i)
        if (sextet(value[i]) < 0) return true;
    if (value.size() % 4 != 0) return false;
    std::string png;
    png.reserve(value.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i + pad < value.size(); ++i) {
        acc = (acc << 6) | std::uint32_t(sextet(value[i]));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            png.push_back(char((acc >> bits) & 0xFF));
        }
    }
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    static constexpr std::string_view kEnd("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    if (png.size() < kSignature.size()) return kSignature.substr(0, png.size()) != png;
    if (std::string_view(png).substr(0, kSignature.size()) != kSignature) return true;
    return png.size() >= kSignature.size() + kEnd.size() &&
           std::string_view(png).substr(png.size() - kEnd.size()) == kEnd;
}

/// Where the file ends inside the notes section, which every save that has a picture writes last
/// and with its picture only: the reason, or "" when it does not.
TProjectFileCheck checkProjectBody(std::string_view bytes, TProjectFileKind kind);

std::string notesCut(const std::vector<Line>& lines)
{
    std::size_t last = lines.size();
    for (std::size_t i = lines.size(); i-- > 0;)
        if (!trimView(lines[i].text).empty()) {
            last = i;
            break;
        }
    if (last == lines.size()) return {};
    if (const auto name = sectionName(lines[last].text))
        return sameName(*name, "NOTES") ? "файл обрывается после заголовка раздела [NOTES]" : "";
    std::string_view section;
    for (std::size_t j = last; j-- > 0;)
        if (const auto name = sectionName(lines[j].text)) {
            section = *name;
            break;
        }
    const std::string_view t = trimView(lines[last].text);
    const auto eq = t.find('=');
    if (!sameName(section, "NOTES") || eq == std::string_view::npos || !sameName(trimView(t.substr(0, eq)), "PNG"))
        return {};
    const std::string_view value = trimView(t.substr(eq + 1));
    // An empty picture is written with its line end (a cleared picture); without one the file
    // stops right after the key.
    if (value.empty() ? !lines[last].ended : !notesPictureWhole(value))
        return "файл обрывается в картинке заметок (раздел [NOTES])";
    return {};
}

}  // namespace

std::string WithSaveRecord(std::string_view bytes)
{
    const std::string_view eol = bytes.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    // The body without any record it holds (a record section runs to the next section).
    std::string body;
    body.reserve(bytes.size() + 64);
    const std::vector<PlacedLine> lines = placedLines(bytes);
    bool inRecord = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i].text)) inRecord = sameName(*name, kSaveRecordSection);
        if (inRecord) continue;
        const std::size_t end = i + 1 < lines.size() ? lines[i + 1].start : bytes.size();
        body.append(bytes.substr(lines[i].start, end - lines[i].start));
    }
    if (!body.empty() && body.back() != '\n' && body.back() != '\r') body.append(eol);
    const std::size_t size = body.size();
    const std::uint32_t crc = crc32Of(body);
    body.append("[").append(kSaveRecordSection).append("]").append(eol);
    body.append("SIZE=").append(std::to_string(size)).append(eol);
    body.append("CRC32=").append(hex8(crc)).append(eol);
    return body;
}

TSaveRecord SaveRecordOf(std::string_view bytes)
{
    const std::vector<PlacedLine> lines = placedLines(bytes);
    std::size_t head = lines.size();
    for (std::size_t i = lines.size(); i-- > 0;)
        if (const auto name = sectionName(lines[i].text)) {
            if (sameName(*name, kSaveRecordSection)) head = i;
            break;
        }
    if (head == lines.size()) {
        for (const PlacedLine& l : lines)
            if (const auto name = sectionName(l.text); name && sameName(*name, kSaveRecordSection))
                return TSaveRecord::mismatch;  // a record with sections after it
        return TSaveRecord::none;
    }
    std::string_view size, crc;
    for (std::size_t i = head + 1; i < lines.size(); ++i) {
        const std::string_view t = trimView(lines[i].text);
        if (t.empty()) continue;
        const auto eq = t.find('=');
        if (eq == std::string_view::npos) return TSaveRecord::mismatch;
        const std::string_view key = trimView(t.substr(0, eq)), value = trimView(t.substr(eq + 1));
        if (sameName(key, "SIZE"))
            size = value;
        else if (sameName(key, "CRC32"))
            crc = value;
        else
            return TSaveRecord::mismatch;
    }
    const std::string_view body = bytes.substr(0, lines[head].start);
    if (size != std::to_string(body.size()) || !sameName(crc, hex8(crc32Of(body)))) return TSaveRecord::mismatch;
    return TSaveRecord::whole;
}

TProjectFileCheck CheckProjectBytes(std::string_view bytes, TProjectFileKind kind)
{
    // A file whose record matches is whole: what is left to judge is whether it is a project.
    const bool savedWhole = SaveRecordOf(bytes) == TSaveRecord::whole;
    TProjectFileCheck r = checkProjectBody(bytes, kind);
    if (savedWhole && (r.fault == TProjectFileFault::truncated || r.fault == TProjectFileFault::incomplete)) return {};
    return r;
}

namespace {

TProjectFileCheck checkProjectBody(std::string_view bytes, TProjectFileKind kind)
{
    if (trimView(bytes).find_first_not_of("\r\n \t") == std::string_view::npos)
        return fault(TProjectFileFault::empty, "файл пуст");

    // A text file holds no NUL and (but for tabs, line ends and an old end-of-file mark) no control
    // characters; random or packed bytes hold many.
    std::size_t controls = 0;
    for (unsigned char c : bytes) {
        if (c == 0) return fault(TProjectFileFault::binary, "файл содержит двоичные данные, а не текст проекта");
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) ++controls;
    }
    if (controls * 100 > bytes.size())
        return fault(TProjectFileFault::binary, "файл содержит двоичные данные, а не текст проекта");

    const std::vector<Line> lines = splitLines(bytes);

    bool model = false, options = false;
    bool rowSection[std::size(kRowSections)] = {};
    std::size_t headFields[std::size(kHeads)] = {};  // named fields of each row section's head (0: none seen)
    std::string_view section;
    std::size_t previousRowFields = 0;  // fields of the row before, in a table section (0: none)
    bool inPlan = false, planEnded = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view t = trimView(lines[i].text);
        const bool last = i + 1 == lines.size();
        if (!t.empty() && t.front() == '[') {
            if (t.back() != ']') {
                if (last && !lines[i].ended)
                    return fault(TProjectFileFault::truncated, "файл обрывается на имени раздела");
                continue;
            }
            if (inPlan && !planEnded) planEnded = true;  // the plan reader stops at a section too
            section = t.substr(1, t.size() - 2);
            model = model || isOneOf(section, kTableSections) ||
                    (kind == TProjectFileKind::newProjectTemplate && sameName(section, "COMMONDATA"));
            options = options || sameName(section, "OPTIONS");
            for (std::size_t k = 0; k < std::size(kRowSections); ++k)
                rowSection[k] = rowSection[k] || sameName(section, kRowSections[k]);
            inPlan = sameName(section, "TABLPLN");
            planEnded = false;
            previousRowFields = 0;
            continue;
        }
        if (inPlan && !planEnded) {
            // The plan's rows end with ";END_TABLPLN", a blank line or a blank first character.
            const std::string_view raw = lines[i].text;
            if (raw.empty() || raw.front() == ';' || raw.front() == ' ') planEnded = true;
        }
        if (t.empty() || t.front() == ';') continue;
        const auto eq = t.find('=');
        if (last && !lines[i].ended) {
            if (eq == std::string_view::npos)
                return fault(TProjectFileFault::truncated,
                             "файл обрывается посреди строки раздела [" + std::string(section) + "]");
            // The first row of a table is measured by its head, each later one by the row before.
            std::size_t expected = previousRowFields;
            for (std::size_t k = 0; k < std::size(kHeads) && expected == 0; ++k)
                if (sameName(section, kHeads[k].rows)) expected = headFields[k];
            if (isOneOf(section, kRowSections) && expected != 0 && fieldCount(t.substr(eq + 1)) < expected)
                return fault(TProjectFileFault::truncated,
                             "файл обрывается посреди строки таблицы [" + std::string(section) + "]");
        }
        if (eq != std::string_view::npos)
            for (std::size_t k = 0; k < std::size(kHeads); ++k)
                if (sameName(section, kHeads[k].section) && sameName(trimView(t.substr(0, eq)), kHeads[k].key))
                    headFields[k] = headFieldCount(t.substr(eq + 1));
        if (eq != std::string_view::npos && isOneOf(section, kRowSections))
            previousRowFields = fieldCount(t.substr(eq + 1));
    }
    if (!model)
        return fault(TProjectFileFault::notProject,
                     "в файле нет разделов проекта (SURFS, DIMS, surfsPARAM, dimsPARAM, dimsPARAM.T)");
    // Every save writes the three tables, empty or not: a saved project without one of them was
    // cut at a line end before it.
    bool anyRows = false;
    for (bool b : rowSection) anyRows = anyRows || b;
    if (kind == TProjectFileKind::project && (options || anyRows))
        for (std::size_t k = 0; k < std::size(kRowSections); ++k)
            if (!rowSection[k])
                return fault(TProjectFileFault::incomplete,
                             "в файле нет раздела [" + std::string(kRowSections[k]) + "]: файл обрезан или поврежден");
    if (inPlan && !planEnded)
        return fault(TProjectFileFault::truncated, "файл обрывается в таблице этапов обработки [TABLPLN]");
    if (kind == TProjectFileKind::project)
        if (std::string why = notesCut(lines); !why.empty()) return fault(TProjectFileFault::truncated, std::move(why));
    return {};
}

}  // namespace

TProjectFileCheck CheckProjectFile(const std::string& fileName, TProjectFileKind kind)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fault(TProjectFileFault::missing, "файл не найден");
        return fault(TProjectFileFault::unreadable, std::string("файл недоступен: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return fault(TProjectFileFault::notRegular, "это не обычный файл");
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fault(TProjectFileFault::unreadable, std::string("файл не читается: ") + std::strerror(errno));
    std::string bytes;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return fault(TProjectFileFault::unreadable, std::string("файл не читается: ") + std::strerror(e));
        }
        if (n == 0) break;
        bytes.append(buf, std::size_t(n));
    }
    ::close(fd);
    return CheckProjectBytes(bytes, kind);
}

TProjectContent ProjectContentOf(std::string_view bytes)
{
    TProjectContent c;
    std::size_t* current = nullptr;
    for (const Line& l : splitLines(bytes)) {
        const std::string_view t = trimView(l.text);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            const std::string_view name = t.substr(1, t.size() - 2);
            current = nullptr;
            for (auto& s : c.sections)
                if (sameName(s.first, name)) current = &s.second;
            if (!current) {
                c.sections.emplace_back(std::string(name), 0);
                current = &c.sections.back().second;
            }
            continue;
        }
        if (current && !t.empty() && t.front() != ';' && t.find('=') != std::string_view::npos) ++*current;
    }
    return c;
}

std::string ProjectHoldsLess(const TProjectContent& newer, const TProjectContent& older)
{
    constexpr std::string_view kTables[] = {"surfsPARAM", "dimsPARAM", "dimsPARAM.T", "TABLPLN"};
    std::string what;
    for (const auto& [name, entries] : older.sections) {
        // The save record says how a file was written, not what the project holds.
        if (sameName(name, kSaveRecordSection)) continue;
        const std::pair<std::string, std::size_t>* found = nullptr;
        for (const auto& s : newer.sections)
            if (sameName(s.first, name)) found = &s;
        std::string item;
        if (!found)
            item = "нет раздела [" + name + "]";
        else if (isOneOf(name, kTables) && found->second < entries)
            item = "в таблице [" + name + "] " + std::to_string(found->second) + " строк вместо " +
                   std::to_string(entries);
        if (!item.empty()) what += (what.empty() ? "" : "; ") + item;
    }
    return what;
}

}  // namespace tvl
