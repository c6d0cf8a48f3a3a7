// core/plan/plan_text.cpp: free-format items and number texts of the plan routines.
#include "core/plan/plan_text.h"

#include <charconv>

#include "core/base/fout_m.h"

namespace core::plan_text {

// Cuts free-format text into items, turns items into numbers and writes numbers back through
// formatted layouts. split_free judges no item: a caller passes each text to to_int or to_real,
// which give an empty result instead of a partial number.
std::vector<FreeItem> split_free(std::string_view text)
{
    std::vector<FreeItem> items;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n'; };
    while (true) {
        while (pos < n && blank(text[pos])) ++pos;
        if (pos >= n || text[pos] == '/') break;
        // A comma right after an item was already consumed with it, so one met here marks a gap:
        // "1,,3" gives 1, a null item and 3, while "1," gives only 1.
        if (text[pos] == ',') {  // an item left out between two separators
            items.push_back({true, {}});
            ++pos;
            continue;
        }
        FreeItem item;
        if (text[pos] == '\'' || text[pos] == '"') {
            const char q = text[pos++];
            while (pos < n && text[pos] != q) item.text.push_back(text[pos++]);
            // Without a closing quote the item runs to the end of the text. A doubled quote is no
            // escape: it closes one item and opens another.
            if (pos < n) ++pos;
        } else {
            while (pos < n && !blank(text[pos]) && text[pos] != ',' && text[pos] != '/')
                item.text.push_back(text[pos++]);
        }
        items.push_back(std::move(item));
        while (pos < n && blank(text[pos])) ++pos;
        if (pos < n && text[pos] == ',') ++pos;
    }
    return items;
}

std::optional<std::int32_t> to_int(std::string_view t)
{
    // from_chars refuses a leading plus sign, so it is dropped first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    std::int32_t v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be consumed, so "12a" and "3.0" are refused, as is a value outside 32
    // bits.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<float> to_real(std::string_view t)
{
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    float v = 0.0f;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string fmt1(std::string_view descriptor, std::int32_t v)
{
    const std::string layout = "(" + std::string(descriptor) + ")";
    FmtOutput out = format_records(layout, {FmtValue{v}});
    return out.records.empty() ? std::string() : out.records.front();
}

std::string fmt1(std::string_view descriptor, double v)
{
    const std::string layout = "(" + std::string(descriptor) + ")";
    FmtOutput out = format_records(layout, {FmtValue{v}});
    return out.records.empty() ? std::string() : out.records.front();
}

std::string num(std::int32_t v) { return std::to_string(v); }

}  // namespace core::plan_text
