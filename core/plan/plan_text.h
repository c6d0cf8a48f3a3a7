// core/plan/plan_text.h: small text helpers of the plan routines (free-format items, numbers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::plan_text {

/// One item of a free-format text: a value, or a null item (two commas in a row).
struct FreeItem {
    bool null = false;
    std::string text;
};

/// Splits a free-format text into items: blanks and one comma separate items; texts in
/// apostrophes or double quotes keep their blanks and commas; "/" ends the text.
std::vector<FreeItem> split_free(std::string_view text);

std::optional<std::int32_t> to_int(std::string_view token);
std::optional<float> to_real(std::string_view token);

/// The value written with the descriptor (as "I4", "F6.2"), exactly as a formatted write does.
std::string fmt1(std::string_view descriptor, std::int32_t v);
std::string fmt1(std::string_view descriptor, double v);
/// The integer left-adjusted without blanks.
std::string num(std::int32_t v);

}  // namespace core::plan_text
