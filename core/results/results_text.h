// core/results/results_text.h: small text helpers shared by the result writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/fixed_text.h"

namespace core {

/// Stream of the result tables "TIRVELO.RTR" and "TIRVELO.RTB".
inline constexpr int kUnitResultTable = 101;

/// A UTF-8 literal of the source in code page 866.
inline std::string cp866s(std::string_view utf8) { return cp866(utf8); }

/// The first record of one value written with the layout.
inline std::string first_record(std::string_view layout, FmtValue v)
{
    const FmtOutput out = format_records(layout, {v});
    return out.records.empty() ? std::string() : out.records.front();
}

/// The text without leading and trailing blanks.
inline std::string trimboth(std::string_view s)
{
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return std::string(trimr(s.substr(b)));
}

}  // namespace core
