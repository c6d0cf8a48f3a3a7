// Tests of the writer of the dimension-file lines against the pieces joined as texts: numbers as
// std::to_chars writes them (at the edges of the short paths: 4 and 5 digits, the negatives),
// the quoted values trimmed and cut to 98 characters, and lines that run past the line's length
// (cut there, whatever piece crosses it, and a piece longer than the whole buffer).
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/results/dim_line.h"

namespace {

constexpr std::size_t kLen = core::save_bien_for_import::kDimLineLen;

std::string decimal(long v)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

TEST(ResultDimLine, NumbersAreWrittenAsToCharsWritesThem)
{
    // The edges of the short paths (up to five digits) and of the general conversion, of both
    // signs, and the extremes.
    std::vector<long> values = {std::numeric_limits<long>::max(), std::numeric_limits<long>::min()};
    for (const long e : {0L, 1L, 9L, 10L, 99L, 100L, 999L, 1000L, 9999L, 10000L, 11111L, 32767L, 99999L, 100000L})
        values.insert(values.end(), {e, -e});
    for (long v = -120000; v <= 120000; v += 7) values.push_back(v);
    std::string line = "stale text of a line written before";
    for (const long v : values) {
        core::DimLine::Buffer buffer;
        core::DimLine l(line, buffer);
        l.put("(\"NOP\" . ");
        l.number(v);
        l.put(")");
        l.finish();
        ASSERT_EQ(line, "(\"NOP\" . " + decimal(v) + ")") << v;
    }
}

TEST(ResultDimLine, QuotedValuesAreTrimmedAndCutTo98Characters)
{
    const std::string long1(120, 'n');
    const std::vector<std::string> values = {"",
                                             "   ",
                                             " 50.00 ",
                                             "50.00",
                                             "  -0.100     ",
                                             "  A B  ",
                                             long1,
                                             "  " + long1 + "  ",
                                             std::string(98, 'q') + "  "};
    std::string line;
    for (const std::string& v : values) {
        core::DimLine::Buffer buffer;
        core::DimLine l(line, buffer);
        l.put("(\"NOM\" . \"");
        l.quoted(v);
        l.put("\")");
        l.finish();
        const std::size_t b = v.find_first_not_of(' ');
        const std::string trimmed =
            b == std::string::npos ? std::string() : v.substr(b, v.find_last_not_of(' ') - b + 1);
        ASSERT_EQ(line, "(\"NOM\" . \"" + trimmed.substr(0, 98) + "\")") << '[' << v << ']';
    }
}

// Lines longer than a line holds are cut at its length, wherever that falls: within a constant
// piece, a number, a quoted value or a text, and past the buffer's own room.
TEST(ResultDimLine, LinesPastTheirLengthAreCutThere)
{
    for (std::size_t lead = 0; lead < 140; ++lead) {
        std::string expected, line;
        core::DimLine::Buffer buffer;
        core::DimLine l(line, buffer);
        const std::string text(lead, 't');
        l.text(text);
        expected += text;
        for (int k = 0; k < 12; ++k) {
            l.put("(\"DNAME\" . \"");
            expected += "(\"DNAME\" . \"";
            const std::string value(90 + std::size_t(k), char('a' + k));
            l.quoted(value);
            expected += value;
            l.put("\")(\"NR\" . ");
            expected += "\")(\"NR\" . ";
            l.number(-11111 - k);
            expected += decimal(-11111 - k);
            l.put(")");
            expected += ")";
        }
        // More than the buffer has room for: cut at its end, past the line's length.
        const std::string wide(3 * kLen, 'w');
        l.text(wide);
        l.number(12345);
        l.put(")");
        l.finish();
        ASSERT_EQ(line, expected.substr(0, kLen)) << lead;
    }
}

}  // namespace
