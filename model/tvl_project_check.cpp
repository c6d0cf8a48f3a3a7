// model/tvl_project_check.cpp: the checks of a file offered as a project (see the header).
#include "model/tvl_project_check.h"

#include <cerrno>
#include <cstring>
#include <iterator>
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

}  // namespace

TProjectFileCheck CheckProjectBytes(std::string_view bytes, TProjectFileKind kind)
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
    return {};
}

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
