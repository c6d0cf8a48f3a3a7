// core/base/fout_formats.cpp: the numbered formats: the loader of the formats file, the look-up
// of a format by (level, number) and the one-record writer `sfout`.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/fixed_text.h"
#include "core/base/fout_m.h"
#include "core/base/tvl_filesys.h"

namespace core {
namespace {

/// An integer right-justified in `w` columns, stars when it does not fit (an I field).
std::string fmt_i(long long v, int w)
{
    // 24 bytes hold the longest value: 19 digits and a sign.
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    const std::size_t n = ec == std::errc() ? std::size_t(end - buf) : 0;
    if (n > std::size_t(w)) return std::string(std::size_t(w), '*');
    return std::string(std::size_t(w) - n, ' ') + std::string(buf, n);
}

}  // namespace

// ---- Numbered formats ---------------------------------------------------------------------

std::int16_t load_extekvo_fmt_text(fout_table& t, std::string_view bytes)
{
    // Everything the previous load left is dropped first, so a reload never mixes two files. A
    // begin of -1 marks a format that has no text yet; the check after the loop and the look-ups
    // rely on it.
    t.max_formats_loaded = 0;
    t.arr_beg.fill(-1);
    t.arr_end.fill(-1);
    t.arr_level.fill(0);
    t.arr_format.fill(0);
    t.all_fmt.clear();
    t.fmt_errror_msg.clear();
    t.index.clear();
    ++t.loads;

    int errors = 0;
    // Each message ends with a CR and counts as one error; the count both stops the reading at
    // kFmtMaxErrors and becomes the return value.
    auto message = [&](const std::string& m) {
        t.fmt_errror_msg += m;
        t.fmt_errror_msg += '\r';
        ++errors;
    };
    std::int16_t level = 0;
    bool have_level = false;
    long line_no = 0;
    std::size_t pos = 0;
    std::string line;  // the line being read; its room serves every line
    while (pos < bytes.size() && errors < kFmtMaxErrors) {
        std::size_t eol = bytes.find('\n', pos);
        std::string_view raw = bytes.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        pos = eol == std::string_view::npos ? bytes.size() : eol + 1;
        ++line_no;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        // Bytes past kFmtLineLen are dropped without a message.
        line.assign(raw.substr(0, kFmtLineLen));
        // Tabs and NULs read as blanks (found with memchr: a line mostly has none).
        for (const char odd : {'\t', '\0'}) {
            char* const end = line.data() + line.size();
            for (char* c = line.data(); (c = static_cast<char*>(std::memchr(c, odd, std::size_t(end - c)))) != nullptr;)
                *c++ = ' ';
        }
        // A level holds for every format header after it until the next @LEVEL line. A line whose
        // number cannot be read, or does not fit 16 bits, is reported and leaves the level as it
        // was.
        if (line.rfind("@LEVEL", 0) == 0) {
            std::int32_t v = 0;
            if (read_free(line.substr(6), {into(v)}) != ReadStatus::ok || v < -32768 || v > 32767) {
                message("err_LEVEL: line" + fmt_i(line_no, 6));
                continue;
            }
            level = static_cast<std::int16_t>(v);
            have_level = true;
            continue;
        }
        // A header has F in column 1, the number in columns 2 to 5 and # in column 6: "F  12#"
        // begins format 12. What follows the # is ignored.
        if (line.size() >= 6 && line[0] == 'F' && line[5] == '#') {
            // A full table ends the reading, but the formats loaded so far stay and are still
            // indexed below.
            if (t.max_formats_loaded >= kMaxFormats) {
                message("max_FORMATS:" + fmt_i(t.max_formats_loaded, 6));
                break;
            }
            std::int32_t number = 0;
            if (read_free(line.substr(1, 4), {into(number)}) != ReadStatus::ok || number < -32768 || number > 32767 ||
                !have_level) {
                message("err_FORMAT_NUMBER: line" + fmt_i(line_no, 6));
                continue;
            }
            // Formats count from 1, which leaves 0 free for format_of to answer "not loaded".
            long k = ++t.max_formats_loaded;
            t.arr_level[k] = level;
            t.arr_format[k] = static_cast<std::int16_t>(number);
            continue;
        }
        // Only trailing blanks go; leading ones are part of the layout, since the lines of a
        // format are joined with nothing between them.
        std::string_view text = trimr(line);
        if (text.empty()) continue;
        if (t.max_formats_loaded == 0) {
            message("err_TEXT_BEFORE_FORMAT: line" + fmt_i(line_no, 6));
            continue;
        }
        std::size_t total = t.all_fmt.size() + text.size();
        if (total > kAllFmtMax) {
            message("max_ALL_FMT:" + fmt_i(static_cast<long long>(total), 11));
            break;
        }
        long k = t.max_formats_loaded;
        // Begin and end are one-based and inclusive. With 10 bytes stored, a first line of 5 bytes
        // gives 11 and 15, and a second of 3 moves the end to 18. Text is only ever added to the
        // newest format, so each format is one unbroken run of all_fmt.
        if (t.arr_beg[k] < 0) t.arr_beg[k] = static_cast<std::int16_t>(t.all_fmt.size() + 1);
        t.all_fmt += text;
        t.arr_end[k] = static_cast<std::int16_t>(t.all_fmt.size());
        // An overlong format is reported but kept; format_text cuts it at the look-up. The test
        // runs after each line, so every further line of that format counts as another error.
        if (t.arr_end[k] - t.arr_beg[k] + 1 > static_cast<long>(kFoutLen))
            message("max_FOUT_Len:" + fmt_i(t.arr_end[k] - t.arr_beg[k], 6));
    }
    for (long k = 1; k <= t.max_formats_loaded && errors < kFmtMaxErrors; ++k) {
        if (t.arr_beg[k] < 0)
            message("err_FORMAT:@LEVEL:" + fmt_i(t.arr_level[k], 6) + " Format:" + fmt_i(t.arr_format[k], 6));
    }
    // The first format with text of each pair, as fout's look through the arrays finds it.
    for (long k = 1; k <= t.max_formats_loaded; ++k)
        if (t.arr_beg[k] > 0)
            t.index.try_emplace(fout_key(t.arr_level[k], t.arr_format[k]), static_cast<std::int16_t>(k));
    return static_cast<std::int16_t>(errors);
}

std::int16_t load_extekvo_fmt(fout_table& t, const std::string& file_name)
{
    // Only a regular file is read: a FIFO or a device would block or never end.
    std::string text;
    if (!read_regular_file(file_name, text)) {
        // Loading an empty text clears the table, so formats of an earlier file do not survive a
        // failed read. The message is set afterwards because the load clears it.
        load_extekvo_fmt_text(t, {});
        t.fmt_errror_msg = "READ FILE ERROR: " + file_name + '\r';
        return -1;
    }
    return load_extekvo_fmt_text(t, text);
}

namespace {

/// The format (level, number) of the table: its index, 0 for a pair not loaded.
long format_of(const fout_table& t, std::int32_t level, std::int32_t number)
{
    auto answers = [&](long k) {
        return k >= 1 && k <= t.max_formats_loaded && t.arr_level[k] == level && t.arr_format[k] == number &&
               t.arr_beg[k] > 0;
    };
    // The index is a shortcut: its hit is checked against the arrays, and they are searched in
    // order when it gives no valid answer. Every miss therefore costs a full pass.
    if (const auto hit = t.index.find(fout_key(level, number)); hit != t.index.end() && answers(hit->second))
        return hit->second;
    for (long k = 1; k <= t.max_formats_loaded; ++k)
        if (answers(k)) return k;
    return 0;
}

/// The text of format k, at most 1320 bytes.
std::string_view format_text(const fout_table& t, long k)
{
    // From one-based inclusive to zero-based half-open: 11 and 18 become 10 and 18, a text of 8
    // bytes.
    const std::size_t b = static_cast<std::size_t>(t.arr_beg[k] - 1);
    const std::size_t e = static_cast<std::size_t>(t.arr_end[k]);
    return std::string_view(t.all_fmt).substr(b, std::min(e - b, kFoutLen));
}

std::string missing_layout(const fout_table& t, std::int32_t level, std::int32_t number)
{
    // The callback runs at every look-up of a missing pair, not just the first. The text returned
    // begins with kFoutErrorPrefix, by which the layout engine knows it and writes it as the
    // record itself instead of parsing it.
    if (t.on_missing) t.on_missing(level, number);
    return std::string(kFoutErrorPrefix) + fmt_i(level, 11) + " : " + fmt_i(number, 11) + ")";
}

}  // namespace

std::string fout(const fout_table& t, std::int32_t level, std::int32_t number)
{
    if (const long k = format_of(t, level, number); k > 0) return fit(format_text(t, k), kFoutLen);
    return fit(missing_layout(t, level, number), kFoutLen);
}

// Unlike fout, this neither copies nor pads. The view of a loaded format points into t.all_fmt and
// ends with the next load; that of a missing one lasts until this thread's next miss here.
std::string_view fout_view(const fout_table& t, std::int32_t level, std::int32_t number)
{
    if (const long k = format_of(t, level, number); k > 0) return format_text(t, k);
    thread_local std::string missing;
    missing = missing_layout(t, level, number);
    return missing;
}

std::string sfout(const fout_table& t, std::int32_t level, std::int32_t number, std::optional<std::string_view> text,
                  std::optional<std::int16_t> ivalue, std::optional<float> rvalue)
{
    // At most one value is passed on: the text before the integer, the integer before the real.
    // With none given, the layout runs without values.
    std::vector<FmtValue> values;
    if (text)
        values.emplace_back(std::string(*text));
    else if (ivalue)
        values.emplace_back(static_cast<std::int32_t>(*ivalue));
    else if (rvalue)
        values.emplace_back(static_cast<double>(*rvalue));
    FmtOutput out = format_records(fout_view(t, level, number), values);
    // Only the first record is kept, so whatever a layout writes after a slash is lost here.
    return fit(out.records.empty() ? std::string() : out.records.front(), kSfoutLen);
}

}  // namespace core
