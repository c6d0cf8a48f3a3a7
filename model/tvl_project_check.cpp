// model/tvl_project_check.cpp: the checks of a file offered as a project (see the header).
#include "model/tvl_project_check.h"

#include <cerrno>
#include <cstring>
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

constexpr std::string_view kModelSections[] = {"COMMONDATA", "SURFS",     "DIMS",    "DIMS.T",
                                               "surfsPARAM", "dimsPARAM", "TABLPLN", "dimsPARAM.T"};
constexpr std::string_view kRowSections[] = {"surfsPARAM", "dimsPARAM", "dimsPARAM.T"};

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

TProjectFileCheck fault(TProjectFileFault f, std::string reason) { return {f, std::move(reason)}; }

}  // namespace

TProjectFileCheck CheckProjectBytes(std::string_view bytes)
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

    struct Line {
        std::string_view text;
        bool ended;
    };
    std::vector<Line> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t i = start;
        while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        const bool ended = i < bytes.size();
        lines.push_back({bytes.substr(start, i - start), ended});
        if (!ended) break;
        start = i + ((bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1);
    }

    bool model = false;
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
            model = model || isOneOf(section, kModelSections);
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
            if (isOneOf(section, kRowSections) && previousRowFields != 0 &&
                fieldCount(t.substr(eq + 1)) < previousRowFields)
                return fault(TProjectFileFault::truncated,
                             "файл обрывается посреди строки таблицы [" + std::string(section) + "]");
        }
        if (eq != std::string_view::npos && isOneOf(section, kRowSections))
            previousRowFields = fieldCount(t.substr(eq + 1));
    }
    if (!model)
        return fault(TProjectFileFault::notProject,
                     "в файле нет разделов проекта (COMMONDATA, SURFS, DIMS, surfsPARAM, dimsPARAM, dimsPARAM.T)");
    if (inPlan && !planEnded)
        return fault(TProjectFileFault::truncated, "файл обрывается в таблице этапов обработки [TABLPLN]");
    return {};
}

TProjectFileCheck CheckProjectFile(const std::string& fileName)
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
    return CheckProjectBytes(bytes);
}

}  // namespace tvl
