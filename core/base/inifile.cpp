// core/base/inifile.cpp: the options-file reader.
#include "core/base/inifile.h"

#include <algorithm>
#include <utility>

#include "core/base/fout_m.h"
#include "core/base/fixed_text.h"
#include "core/base/tvl_filesys.h"

namespace core {
namespace {

// The header name of a line "[NAME]": columns 2 up to the last non-blank character, which is
// dropped whatever it is.
std::string header_name(std::string_view line)
{
    std::string_view t = trimr(line);
    if (t.size() < 2) return {};
    return std::string(t.substr(1, t.size() - 2));
}

}  // namespace

std::int32_t loadini_text(ini_state& ini, std::string_view bytes, std::string_view section)
{
    std::string& buf = ini.com_wrk_1_1_2015;
    buf.clear();
    const std::string_view wanted = trimr(section);
    const bool all = wanted == std::string_view("\0", 1);
    bool skipping = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t eol = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? bytes.size() : eol + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view line = raw.substr(0, kIniLineLen);
        std::string_view t = trimr(line);
        if (t.empty()) continue;
        if (skipping && t[0] != '[') continue;
        skipping = false;
        if (t[0] == ';') continue;
        std::size_t semi = t.find(';');
        std::string_view cut = semi == std::string_view::npos ? t : trimr(t.substr(0, semi));
        if (!cut.empty() && cut[0] == '[') {
            std::string name = header_name(cut);
            if (!all && trimr(name) != wanted) {
                skipping = true;
                continue;
            }
            buf.push_back('\0');
            buf.append(cut);
            buf.push_back(kIniSep);
            continue;
        }
        buf.append(cut);
        buf.push_back(kIniSep);
    }
    std::int32_t stored = static_cast<std::int32_t>(buf.size());
    buf.push_back('\0');
    return stored;
}

std::int32_t loadini(ini_state& ini, std::string_view file_name, std::string_view section)
{
    std::string name(trimr(file_name));
    ini_file_read& file = ini.file;
    if (file.name.empty() || file.name != name) {
        std::string text;
        if (!read_regular_file(name, text)) return -1;  // a FIFO or a device would never end
        // Every line of the file ends with its line end: a file cut inside its last line is damaged.
        if (!text.empty() && text.back() != '\n') return -1;
        file = ini_file_read{name, std::move(text), {}};
    }
    ini.currentoptonsfilename = fit(name, 260);
    const std::string key(section);
    if (auto stored = file.sections.find(key); stored != file.sections.end()) {
        ini.com_wrk_1_1_2015 = stored->second;
        return static_cast<std::int32_t>(stored->second.size()) - 1;  // without the closing NUL
    }
    const std::int32_t n = loadini_text(ini, file.bytes, section);
    file.sections.emplace(key, ini.com_wrk_1_1_2015);
    return n;
}

namespace {

/// The longest key the index holds (the run's keys are a few characters; a line's text before
/// its "=" can be as long as the line).
constexpr std::size_t kIndexedKeyMax = 64;

/// The key index of the section buffer's present text, made when none of those kept is of it.
const ini_key_index& keyIndex(const ini_state& ini)
{
    const std::string& buf = ini.com_wrk_1_1_2015;
    std::vector<ini_key_index>& kept = ini.key_indexes;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].text != buf) continue;
        if (i != 0) std::swap(kept[0], kept[i]);  // the one last asked first
        return kept[0];
    }
    // A few sections are read in turn; more than that and the oldest index is made again.
    constexpr std::size_t kKept = 4;
    if (kept.size() == kKept) kept.pop_back();
    ini_key_index made;
    made.text = buf;
    // One pass: the next "=" is looked for only once the separators have passed it.
    std::size_t eq = 0;
    for (std::size_t p = buf.find(kIniSep); p != std::string::npos; p = buf.find(kIniSep, p + 1)) {
        if (eq <= p) eq = buf.find('=', p + 1);
        if (eq == std::string::npos) break;
        if (eq - p - 1 <= kIndexedKeyMax) made.lines[buf.substr(p + 1, eq - p - 1)].push_back(p);
    }
    kept.insert(kept.begin(), std::move(made));
    return kept[0];
}

/// The first position from `from` on where the separator, the key and "=" stand in the section
/// buffer, npos when nowhere. A key without "=" stands at a separator exactly where the text
/// from it up to the first "=" is the key (the index's lines); one with "=", or longer than any
/// key the index holds, is looked for.
std::size_t keyLine(const ini_state& ini, std::string_view key, std::size_t from)
{
    if (key.size() > kIndexedKeyMax || key.find('=') != std::string_view::npos) {
        const std::string pattern = std::string(1, kIniSep) + std::string(key) + "=";
        return ini.com_wrk_1_1_2015.find(pattern, from);
    }
    const ini_key_index& index = keyIndex(ini);
    const auto it = index.lines.find(std::string(key));
    if (it == index.lines.end()) return std::string::npos;
    const auto at = std::lower_bound(it->second.begin(), it->second.end(), from);
    return at == it->second.end() ? std::string::npos : *at;
}

/// The key's value as it stands in the section buffer, or the default.
std::string_view iniValue(const ini_state& ini, std::string_view section, std::string_view key, std::string_view def)
{
    const std::string& buf = ini.com_wrk_1_1_2015;
    const std::string header = "[" + std::string(trimr(section)) + "]";
    std::size_t h = buf.find(header);
    if (h == std::string::npos) return def;
    std::size_t end = buf.find('\0', h);
    if (end == std::string::npos) end = buf.size();
    const std::string_view name = trimr(key);
    const std::size_t k = keyLine(ini, name, h);
    if (k == std::string::npos || k >= end) return def;
    const std::size_t patternSize = name.size() + 2;  // the separator, the key, "="
    std::size_t value_start = k + patternSize;
    std::size_t line_end = buf.find(kIniSep, value_start);
    if (line_end == std::string::npos) line_end = buf.size();
    return std::string_view(buf).substr(value_start, line_end - value_start);
}

}  // namespace

std::string getini(const ini_state& ini, std::string_view section, std::string_view key, std::string_view def)
{
    return fit(iniValue(ini, section, key, def), kIniValueLen);
}

std::string getini(const ini_state& ini, std::string_view section, std::string_view key, std::string_view def,
                   std::size_t len)
{
    return fit(iniValue(ini, section, key, def).substr(0, kIniValueLen), len);
}

std::int16_t getiniint(const ini_state& ini, std::string_view section, std::string_view key, std::int16_t def)
{
    std::string v = fit(iniValue(ini, section, key, "*"), 20);
    if (trimr(v) == "*") return def;
    std::int32_t n = 0;
    // The field is the value's first six characters. A number whose digits go on past them
    // ("-2147483648") is no value the field holds: read as its first six ("-21474") it would pass
    // for another number, so it counts as unreadable, named as written.
    const bool cut = v.size() > 6 && v[6] >= '0' && v[6] <= '9';
    if (cut || read_record("(I6)", v, {into(n)}) != ReadStatus::ok || n < -32768 || n > 32767) {
        ini.unreadable_values.push_back(std::string(trimr(key)) + "=" + std::string(trimr(v)));
        return def;
    }
    return static_cast<std::int16_t>(n);
}

float getinireal(const ini_state& ini, std::string_view section, std::string_view key, float def)
{
    std::string v = fit(iniValue(ini, section, key, "*"), 20);
    if (trimr(v) == "*") return def;
    if (v.find('.') == std::string::npos) v = fit(std::string(trimr(v)) + ".0", 20);
    float x = 0.0f;
    if (read_record("(F19.4)", v.substr(0, 19), {into(x)}) != ReadStatus::ok) {
        ini.unreadable_values.push_back(std::string(trimr(key)) + "=" + std::string(trimr(v)));
        return def;
    }
    return x;
}

}  // namespace core
