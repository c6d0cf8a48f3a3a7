// core/base/inifile.cpp: the options-file reader.
#include "core/base/inifile.h"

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

/// The key's value as it stands in the section buffer, or the default.
std::string_view iniValue(const ini_state& ini, std::string_view section, std::string_view key, std::string_view def)
{
    const std::string& buf = ini.com_wrk_1_1_2015;
    const std::string header = "[" + std::string(trimr(section)) + "]";
    std::size_t h = buf.find(header);
    if (h == std::string::npos) return def;
    std::size_t end = buf.find('\0', h);
    if (end == std::string::npos) end = buf.size();
    const std::string pattern = std::string(1, kIniSep) + std::string(trimr(key)) + "=";
    std::size_t k = buf.find(pattern, h);
    if (k == std::string::npos || k >= end) return def;
    std::size_t value_start = k + pattern.size();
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
