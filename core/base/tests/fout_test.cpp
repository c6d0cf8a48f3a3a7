// Tests of the record-layout engine and of the numbered formats.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/base/decimal_digits.h"
#include "core/base/fout_m.h"
#include "core/base/fixed_text.h"

namespace {

using core::FmtValue;
using core::ReadStatus;

// ---- Output: one record per row ---------------------------------------------------------

struct OutCase {
    const char* name;
    const char* layout;
    std::vector<FmtValue> values;
    const char* record;
};

const OutCase kOutCases[] = {
    {"integer_right_aligned", "(I4)", {std::int32_t{7}}, "   7"},
    {"integer_negative", "(I4)", {std::int32_t{-12}}, " -12"},
    {"integer_min_digits", "(I2.2,':',I2.2)", {std::int32_t{5}, std::int32_t{7}}, "05:07"},
    {"integer_does_not_fit", "(I3)", {std::int32_t{1234}}, "***"},
    {"real_fixed", "(F7.3)", {2.5}, "  2.500"},
    {"real_rounded", "(F5.2)", {1.005}, " 1.00"},  // 1.005 is 1.00499.. in binary
    {"real_negative", "(F8.4)", {-0.02}, " -0.0200"},
    {"real_drops_optional_zero", "(F4.3)", {0.5}, ".500"},
    {"real_negative_drops_optional_zero", "(F4.2)", {-0.5}, "-.50"},
    {"real_exact_tie_rounds_to_even", "(F5.2)", {0.125}, " 0.12"},
    {"real_negative_rounds_to_zero", "(F6.2)", {-0.001}, " -0.00"},
    {"integer_zero_without_digits", "(I2.0,'|')", {std::int32_t{0}}, "  |"},
    {"integer_negative_min_digits", "(I5.3)", {std::int32_t{-7}}, " -007"},
    {"real_does_not_fit", "(F5.2)", {125.0}, "*****"},
    {"real_exponent", "(E12.4)", {1234.56}, "  0.1235E+04"},
    {"real_exponent_small", "(E10.3)", {-0.00012}, "-0.120E-03"},
    {"real_exponent_d", "(D10.3)", {5.0}, " 0.500D+01"},
    {"text_full", "(A)", {std::string("abc")}, "abc"},
    {"text_right_aligned", "(A5)", {std::string("ab")}, "   ab"},
    {"text_first_characters", "(A2)", {std::string("abcd")}, "ab"},
    {"blanks_and_literals", "(1x,'KH=',I3,3x,\"X\")", {std::int32_t{5}}, " KH=  5   X"},
    {"repeat_count", "(3I3)", {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}}, "  1  2  3"},
    {"group_repeat", "(2(A,F5.1))", {std::string("a"), 1.0, std::string("b"), 2.0}, "a  1.0b  2.0"},
    {"lower_case_descriptors", "(1x,i2,f5.1,a)", {std::int32_t{3}, 1.5, std::string("z")}, "  3  1.5z"},
    {"stops_at_first_descriptor_without_value", "(1x,'A=',I2,' B=',I2)", {std::int32_t{1}}, " A= 1 B="},
    {"no_values_writes_leading_literals", "(1x,'only',I3,'never')", {}, " only"},
    {"empty_layout", "()", {}, ""},
    {"trailing_blanks_of_layout_ignored", "(I2)     ", {std::int32_t{4}}, " 4"},
    {"quote_doubled_in_literal", "('it''s')", {}, "it's"},
    // Blanks of X before a literal and literals one after the other, as one literal.
    {"blanks_joined_with_literals", "(2x,'a',3x,'b''c',1x,1x,'d')", {}, "  a   b'c  d"},
    {"blanks_before_an_empty_literal_written", "(I1,2x,'')", {std::int32_t{1}}, "1  "},
    {"blanks_at_the_end_not_written", "(I2,3x)", {std::int32_t{1}}, " 1"},
    {"blanks_before_the_stop_not_written", "(I2,3x,I2)", {std::int32_t{1}}, " 1"},
    {"repeated_literal_and_blanks", "(3('ab',1x),'|')", {}, "ab ab ab |"},
    // Fields and texts longer than the blocks the writer copies at once.
    {"wide_integer", "(I40)", {std::int32_t{-2147483647 - 1}}, "                             -2147483648"},
    {"integer_many_zeros", "(I40.35)", {std::int32_t{-42}}, "    -00000000000000000000000000000000042"},
    {"integer_as_it_is", "(I0,'|')", {std::int32_t{-123}}, "-123|"},
    {"wide_real", "(F40.3)", {-1234567.25}, "                            -1234567.250"},
    {"real_as_it_is", "(F0.2,'|')", {-1.5}, "-1.50|"},
    {"real_seventeen_columns", "(F17.10)", {-3.25}, "    -3.2500000000"},
    {"long_text_first_characters", "(A10,'|')", {std::string("abcdefghijklmnopqrstuvwxyz0123")}, "abcdefghij|"},
    {"long_text_right_aligned",
     "(A40,'|')",
     {std::string("abcdefghijklmnopqrstuvwxyz0123")},
     "          abcdefghijklmnopqrstuvwxyz0123|"},
    {"long_text_whole", "(A,'|')", {std::string("abcdefghijklmnopqrstuvwxyz0123")}, "abcdefghijklmnopqrstuvwxyz0123|"},
    {"empty_text_blank_field", "(A5,'|',A,'|')", {std::string(), std::string()}, "     ||"},
    {"long_literal",
     "(1x,'a literal longer than thirty-two bytes here',I2)",
     {std::int32_t{7}},
     " a literal longer than thirty-two bytes here 7"},
    {"many_blanks", "(40x,'a')", {}, "                                        a"},
};

class LayoutOutput : public ::testing::TestWithParam<OutCase> {};

TEST_P(LayoutOutput, WritesTheRecord)
{
    const OutCase& c = GetParam();
    core::FmtOutput o = core::format_records(c.layout, c.values);
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.records.size(), 1u);
    EXPECT_EQ(o.records[0], c.record);
}

INSTANTIATE_TEST_SUITE_P(Fout, LayoutOutput, ::testing::ValuesIn(kOutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutReversion, RestartsAtTheLastTopLevelGroup)
{
    core::FmtOutput o = core::format_records(
        "(1x,'H',2(I2))", {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}, std::int32_t{4}, std::int32_t{5}});
    ASSERT_TRUE(o.ok);
    ASSERT_EQ(o.records.size(), 3u);
    EXPECT_EQ(o.records[0], " H 1 2");
    EXPECT_EQ(o.records[1], " 3 4");
    EXPECT_EQ(o.records[2], " 5");
}

TEST(LayoutReversion, JoinedLiteralsStopWhereTheReversionBegins)
{
    // "1x,'h:'" and the group's "'<'" are not joined into one literal: the reversion starts at
    // the group and writes its "'<'" alone.
    core::FmtOutput o =
        core::format_records("(1x,'h:',2x,2('<',I1,'>'))",
                             {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}, std::int32_t{4}, std::int32_t{5}});
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.records.size(), 3u);
    EXPECT_EQ(o.records[0], " h:  <1><2>");
    EXPECT_EQ(o.records[1], "<3><4>");
    EXPECT_EQ(o.records[2], "<5><");
    // Two records of a group that reverts, with a slash inside.
    o = core::format_records("(1x,'t',(I2/'-'))", {std::int32_t{1}, std::int32_t{2}});
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.records.size(), 4u);
    EXPECT_EQ(o.records[0], " t 1");
    EXPECT_EQ(o.records[1], "-");
    EXPECT_EQ(o.records[2], " 2");
    EXPECT_EQ(o.records[3], "-");
}

// A layout of random items and the values it takes in one pass.
struct RandomLayout {
    std::string items;  // the items without the outer parentheses
    std::vector<FmtValue> values;
    std::vector<core::FmtTarget::Kind> kinds;  // the kinds a read of it fills
    std::vector<std::size_t> text_lengths;
};

RandomLayout randomLayout(std::mt19937& rng, int depth = 0)
{
    RandomLayout l;
    const int n = 1 + static_cast<int>(rng() % 7);
    auto text = [&](std::size_t len) {
        std::string t;
        for (std::size_t k = 0; k < len; ++k) t += static_cast<char>('a' + rng() % 26);
        return t;
    };
    for (int k = 0; k < n; ++k) {
        if (!l.items.empty()) l.items += ",";
        const int w = static_cast<int>(rng() % 45);
        switch (rng() % (depth < 2 ? 9 : 8)) {
        case 0:
            l.items += "I" + std::to_string(w) + (rng() % 3 == 0 ? "." + std::to_string(rng() % 8) : "");
            l.values.emplace_back(static_cast<std::int32_t>(rng()) >> (rng() % 32));
            l.kinds.push_back(core::FmtTarget::Kind::i32);
            break;
        case 1: {
            l.items += "F" + std::to_string(w) + "." + std::to_string(rng() % 8);
            const double x = std::ldexp(static_cast<double>(static_cast<std::int32_t>(rng())), -int(rng() % 40));
            l.values.emplace_back(rng() % 10 == 0 ? -0.0 : x);
            l.kinds.push_back(core::FmtTarget::Kind::r64);
            break;
        }
        case 2:
        case 3: {
            const bool free = rng() % 3 == 0;
            l.items += free ? "A" : "A" + std::to_string(w + 1);
            l.values.emplace_back(text(rng() % 40));
            l.kinds.push_back(core::FmtTarget::Kind::text);
            l.text_lengths.push_back(free ? 1 + rng() % 20 : 1 + rng() % 50);
            break;
        }
        case 4: l.items += std::to_string(rng() % 40) + "X"; break;
        case 5: l.items += "'" + text(rng() % 40) + "'"; break;
        case 6: l.items += std::to_string(1 + rng() % 3) + "'" + text(rng() % 3) + "'"; break;
        case 7: l.items += "/"; break;
        default: {
            const RandomLayout inner = randomLayout(rng, depth + 1);
            const int r = 1 + static_cast<int>(rng() % 3);
            l.items += std::to_string(r) + "(" + inner.items + ")";
            for (int k2 = 0; k2 < r; ++k2) {
                l.values.insert(l.values.end(), inner.values.begin(), inner.values.end());
                l.kinds.insert(l.kinds.end(), inner.kinds.begin(), inner.kinds.end());
                l.text_lengths.insert(l.text_lengths.end(), inner.text_lengths.begin(), inner.text_lengths.end());
            }
        }
        }
    }
    return l;
}

TEST(LayoutOutputPaths, FlatStepsWriteWhatTheItemsWrite)
{
    // The writer's flat steps (the usual layout) against its walk through the items with every
    // limit checked (a layout that would unroll to too many steps): the same layout followed by
    // items the values never reach writes the same records through the second. Also the values
    // given without their own texts, and the same write into records reused round after round
    // (which keep the bytes of the longer writes before).
    std::mt19937 rng(2059);
    core::FmtRecords reused;
    int fixed = 0;  // writes of a record of fixed columns in place
    for (int round = 0; round < 3000; ++round) {
        const RandomLayout l = randomLayout(rng);
        const std::size_t count = l.values.empty() ? 0 : rng() % (l.values.size() + 1);
        const std::span<const FmtValue> values(l.values.data(), count);
        const std::string flat = "(" + l.items + ")";
        const std::string checked = "(" + l.items + ",I1,5000(I1))";
        const core::FmtOutput a = core::format_records(flat, values);
        const core::FmtOutput b = core::format_records(checked, values);
        SCOPED_TRACE(flat + " with " + std::to_string(count) + " values");
        ASSERT_EQ(a.ok, b.ok) << a.error << " / " << b.error;
        ASSERT_EQ(a.records, b.records);
        std::vector<core::FmtArg> args;
        for (const FmtValue& v : values) {
            if (const auto* i = std::get_if<std::int32_t>(&v)) args.emplace_back(*i);
            if (const auto* x = std::get_if<double>(&v)) args.emplace_back(*x);
            if (const auto* t = std::get_if<std::string>(&v)) args.emplace_back(*t);
        }
        core::FmtRecords c;
        core::format_records_into(flat, std::span<const core::FmtArg>(args), c);
        ASSERT_EQ(c.ok, a.ok);
        ASSERT_EQ(c.size(), a.records.size());
        for (std::size_t k = 0; k < c.size(); ++k) EXPECT_EQ(c[k], a.records[k]);
        core::format_records_into(flat, std::span<const core::FmtArg>(args), reused);
        ASSERT_EQ(reused.ok, c.ok);
        ASSERT_EQ(reused.text, c.text);
        ASSERT_EQ(reused.ends, c.ends);
        // A record of fixed columns written in place is the one record of the checked walk.
        const core::FmtLayout layout(flat);
        if (const std::size_t most = core::fixed_record_length(layout); most != 0) {
            std::string room(most + core::kRecordSlack, '~');
            if (const auto n = core::write_fixed_record(layout, std::span<const core::FmtArg>(args), room.data())) {
                ++fixed;
                ASSERT_TRUE(b.ok) << b.error;
                ASSERT_EQ(b.records.size(), 1u);
                EXPECT_EQ(room.substr(0, *n), b.records[0]);
            }
        }
    }
    EXPECT_GT(fixed, 20);
}

// Blanks of X before a value field are written with the field (one step of the flat writer):
// not when the values run out at the field or the value is of another kind, and at the
// reversion only the blanks inside the group repeated. The flat steps against the checked walk
// and the records themselves.
TEST(LayoutOutputPaths, BlanksBeforeAFieldGoWithIt)
{
    const struct {
        const char* layout;
        std::vector<FmtValue> values;
        std::vector<std::string> records;
        bool ok;
    } cases[] = {
        {"(1x,A3,2x,I2)", {std::string("ab"), 7}, {"  ab   7"}, true},
        {"(1x,A3,2x,I2)", {std::string("ab")}, {"  ab"}, true},
        {"(3x,I2,4x,F5.1)", {1, 2.5}, {"    1      2.5"}, true},
        {"(3x,I2,4x,F5.1)", {1, std::string("x")}, {"    1"}, false},
        {"(2x,I1,2x,I1)", {std::string("x")}, {""}, false},
        {"(1x,I1,3x,2(2x,I1))", {1, 2, 3, 4, 5}, {" 1     2  3", "  4  5"}, true},
        {"(1x,I1,3x,2(2x,I1),4x)", {1, 2, 3}, {" 1     2  3"}, true},
        {"(I1,2x,'-',1x,I1)", {1, 2}, {"1  - 2"}, true},
        {"(2x/3x,I1)", {4}, {"", "   4"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::span<const FmtValue> values(c.values.data(), c.values.size());
        const core::FmtOutput flat = core::format_records(c.layout, values);
        EXPECT_EQ(flat.ok, c.ok) << flat.error;
        EXPECT_EQ(flat.records, c.records);
        // The checked walk where the items added do not move the reversion (no group).
        if (std::strchr(c.layout + 1, '(') != nullptr) continue;
        const std::string checked = std::string(c.layout).insert(std::strlen(c.layout) - 1, ",I1,5000(I1)");
        const core::FmtOutput walked = core::format_records(checked, values);
        EXPECT_EQ(walked.ok, flat.ok);
        EXPECT_EQ(walked.records, flat.records);
    }
}

// A layout of fixed columns (literals, X, A and I with widths) written with one value per field
// is one record at those columns; a value of another kind, too few or too many values take the
// flat steps (the error, the shorter record, the reversion), the FmtArg values alike.
TEST(LayoutOutputPaths, FixedColumnsWriteTheFlatStepsRecord)
{
    const struct {
        const char* layout;
        std::vector<FmtValue> values;
        std::vector<std::string> records;
        bool ok;
    } cases[] = {
        {"(1x,A10,I4,I4,1x,A3,2x)",
         {std::string("20.1"), 12, -7, std::string("h11")},
         {"       20.1  12  -7 h11"},
         true},
        {"(A3,I2,I3.2,'|')", {std::string("abcdef"), 100, 5}, {"abc** 05|"}, true},
        {"(A3,I2,I3.2,'|')", {std::string(""), 0, 0}, {"    0 00|"}, true},
        {"('<',A2,'>',I1,3x)", {std::string("x"), 5}, {"< x>5"}, true},
        {"(1x,A10,I4)", {std::string("a"), std::string("b")}, {"          a"}, false},
        {"(1x,A10,I4)", {7, 8}, {""}, false},
        {"(1x,A10,I4)", {std::string("a")}, {"          a"}, true},
        {"(1x,A2,I2)", {std::string("a"), 1, std::string("b"), 2}, {"  a 1", "  b 2"}, true},
        {"(I11)", {std::numeric_limits<std::int32_t>::min()}, {"-2147483648"}, true},
        {"(I10)", {std::numeric_limits<std::int32_t>::min()}, {"**********"}, true},
        {"(I10,I9,I1,I2)",
         {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 0, 99},
         {"2147483647*********099"},
         true},
        {"(I2.0,I3.1,I4.3)", {0, 0, 7}, {"    0 007"}, true},
    };
    core::FmtRecords reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const core::FmtOutput out = core::format_records(c.layout, std::span<const FmtValue>(c.values));
        EXPECT_EQ(out.ok, c.ok) << out.error;
        EXPECT_EQ(out.records, c.records);
        std::vector<core::FmtArg> args;
        for (const FmtValue& v : c.values) {
            if (const auto* i = std::get_if<std::int32_t>(&v)) args.emplace_back(*i);
            if (const auto* t = std::get_if<std::string>(&v)) args.emplace_back(*t);
        }
        // Into records reused from a longer write before.
        core::format_records_into("(A300)", std::span<const core::FmtArg>(std::vector<core::FmtArg>{"x"}), reused);
        core::format_records_into(c.layout, std::span<const core::FmtArg>(args), reused);
        EXPECT_EQ(reused.ok, c.ok);
        ASSERT_EQ(reused.size(), c.records.size());
        for (std::size_t k = 0; k < reused.size(); ++k) EXPECT_EQ(reused[k], c.records[k]);
        // Written in place: the one record of a good write, none for any other; never a byte
        // past the room given.
        const core::FmtLayout layout(c.layout);
        const std::size_t most = core::fixed_record_length(layout);
        ASSERT_GT(most, 0u);
        const bool one = c.ok && c.records.size() == 1;
        std::string room(most + core::kRecordSlack + 8, '~');
        const auto n = core::write_fixed_record(layout, std::span<const core::FmtArg>(args), room.data());
        ASSERT_EQ(n.has_value(), one);
        if (one) {
            EXPECT_EQ(room.substr(0, *n), c.records[0]);
        }
        EXPECT_EQ(room.substr(most + core::kRecordSlack), "~~~~~~~~");
        const auto m = core::write_fixed_record(layout, std::span<const FmtValue>(c.values), room.data());
        ASSERT_EQ(m.has_value(), one);
        if (one) {
            EXPECT_EQ(room.substr(0, *m), c.records[0]);
        }
    }
    // Layouts of other fields, of a slash, of an A without a width and the layout of a format
    // not loaded have no fixed record.
    for (const char* other : {"(F5.1)", "(1x,I2/I3)", "(A)", "(E10.3)", "(1x, FOUT ERROR: 9 : 1)", "(1x)"})
        EXPECT_EQ(core::fixed_record_length(core::FmtLayout(other)), 0u) << other;
}

// A record of fixed columns written over a text (the technology lines of the results) is the formatted writer's record for the same values: texts shorter
// and longer than their fields, empty, numbers negative, zero and too wide for their fields,
// blanks and literals between them. Values of other kinds, too many values and layouts of
// other fields are left to the formatted writer; fewer values write the record as far as they go.
TEST(LayoutOutputPaths, FixedColumnsOverATextWriteTheFormattedWritersRecord)
{
    using core::FmtArg;
    struct Case {
        const char* layout;
        std::vector<FmtArg> values;
    };
    const std::string longText(120, 'x');
    const Case cases[] = {
        // The technology line's layout as the formats file continues it on a second line.
        {"(A10,A4,A10,I4,I4,I2,A11,A7,A7,A4,A11, A10,A10,A50)",
         {"20.1", "1", "SB", std::int32_t(12), std::int32_t(7), std::int32_t(1), "D50.000", "+0.100", "-0.100", "h11",
          "0.70", "2A4F", "L1.A", std::string_view(longText)}},
        {"(A10,A4,I4,I2,A3)", {"20.1", "ab", std::int32_t(-12), std::int32_t(3), ""}},
        {"(A3,I2,I3)", {"abcdef", std::int32_t(100), std::int32_t(-100)}},
        {" ( A5 , I6 ,A1 ) ", {"  x  ", std::int32_t(0), "yz"}},
        {"(I11,I1,A999)", {std::int32_t(-2147483647 - 1), std::int32_t(-1), std::string_view(longText)}},
        {"(A50,A50,A50,A50,A50,A50)", {std::string_view(longText), "a", "b", "c", "d", "e"}},
        // Numbers at the edges of the digit counts, of the short path (0..9999) and past it.
        {"(I1,I2,I2,I3,I3,I4,I4,I5,I5,I6,I11,I3)",
         {std::int32_t(9), std::int32_t(10), std::int32_t(99), std::int32_t(100), std::int32_t(999), std::int32_t(1000),
          std::int32_t(9999), std::int32_t(10000), std::int32_t(-9999), std::int32_t(-11111), std::int32_t(2147483647),
          std::int32_t(12345)}},
        // Blanks, repeat counts, literals, a minimum of digits, lower-case descriptors.
        {"(1x,A10,2I4,1x,A2,8x,A13)", {"20.1", std::int32_t(3), std::int32_t(-40), "ab", "c"}},
        {"(A10,'x',I04,i3.2,a2)", {"ab", std::int32_t(5), std::int32_t(-7), "xyz"}},
        // Fewer values than fields: the record up to the first field without a value.
        {"(A4,I4,1x,A3)", {"ab"}},
        {"(A4,I4,1x,A3)", {"ab", std::int32_t(1)}},
    };
    std::string room;
    for (const Case& c : cases) {
        const std::string_view layout = c.layout;
        const std::span<const FmtArg> values(c.values);
        core::FmtRecords records;
        core::format_records_into(layout, values, records);
        ASSERT_EQ(records.size(), 1u) << layout;
        const std::string expected(records[0]);
        // The formatted writer's walk through the items with every limit checked (items the
        // values never reach make the layout too long for its other paths) writes it too.
        std::string checked(layout);
        checked.insert(checked.rfind(')'), ",I1,5000(I1)");
        core::FmtRecords walked;
        core::format_records_into(checked, values, walked);
        ASSERT_EQ(walked.size(), 1u) << checked;
        EXPECT_EQ(std::string(walked[0]), expected) << checked;
        // Over a text that held a longer record of other bytes before, and into a new one.
        room.assign(2000, '#');
        ASSERT_TRUE(core::write_fixed_record(core::FmtLayout(layout), values, room)) << layout;
        EXPECT_EQ(room, expected) << layout;
        std::string fresh;
        ASSERT_TRUE(core::write_fixed_record(core::FmtLayout(layout), values, fresh)) << layout;
        EXPECT_EQ(fresh, expected) << layout;
        // Over a shorter text of other bytes with room for more behind it.
        std::string shorter(3, '#');
        shorter.reserve(2000);
        ASSERT_TRUE(core::write_fixed_record(core::FmtLayout(layout), values, shorter)) << layout;
        EXPECT_EQ(shorter, expected) << layout;
    }
    // Values that do not match the fields' kinds, or too many of them.
    const core::FmtLayout two("(A4,I4)");
    for (const std::vector<FmtArg>& values :
         {std::vector<FmtArg>{"ab", "cd"}, std::vector<FmtArg>{std::int32_t(1), std::int32_t(2)},
          std::vector<FmtArg>{"ab", std::int32_t(2), "x"}, std::vector<FmtArg>{"ab", 2.5}})
        EXPECT_FALSE(core::write_fixed_record(two, std::span<const FmtArg>(values), room)) << values.size();
    // Layouts without fixed columns and the layout of a format not loaded; a layout of odd
    // punctuation, where it writes at all, writes the formatted writer's one record.
    const std::vector<FmtArg> one{"ab"};
    for (const char* other : {"(A)", "(F9.2)", "(A10,/,I4)", "()", "(1x, FOUT ERROR: 9 : 1)"})
        EXPECT_FALSE(core::write_fixed_record(core::FmtLayout(other), std::span<const FmtArg>(one), room)) << other;
    for (const char* odd : {"A10,I4", "(A10,I4", "(A10,I4))", "(A10,,I4)"}) {
        if (!core::write_fixed_record(core::FmtLayout(odd), std::span<const FmtArg>(one), room)) continue;
        core::FmtRecords records;
        core::format_records_into(odd, std::span<const FmtArg>(one), records);
        ASSERT_EQ(records.size(), 1u) << odd;
        EXPECT_TRUE(records.ok) << odd;
        EXPECT_EQ(room, records[0]) << odd;
    }
}

// Every width of a text field (each size of copy the record of fixed columns takes for it) with
// texts shorter than the field, as long and longer, and every width of an I field with numbers
// at the edges of its digits, negative ones and the extremes, without and with a minimum of
// digits: the record written in place (both kinds of values, and over a text) is the one the
// checked walk through the items writes, the fields' neighbours untouched.
TEST(LayoutOutputPaths, FixedColumnsOfEveryWidthWriteTheCheckedWalksRecord)
{
    int written = 0;
    const auto expectSame = [&](const std::string& layout, const std::vector<FmtValue>& values) {
        SCOPED_TRACE(layout);
        std::vector<core::FmtArg> args;
        for (const FmtValue& v : values) {
            if (const auto* i = std::get_if<std::int32_t>(&v)) args.emplace_back(*i);
            if (const auto* t = std::get_if<std::string>(&v)) args.emplace_back(*t);
        }
        std::string checked(layout);
        checked.insert(checked.rfind(')'), ",I1,5000(I1)");
        const core::FmtOutput walked = core::format_records(checked, std::span<const FmtValue>(values));
        ASSERT_TRUE(walked.ok) << walked.error;
        ASSERT_EQ(walked.records.size(), 1u);
        const std::string& expected = walked.records[0];
        const core::FmtLayout parsed(layout);
        const std::size_t most = core::fixed_record_length(parsed);
        ASSERT_GT(most, 0u);
        std::string room(most + core::kRecordSlack, '~');
        const auto n = core::write_fixed_record(parsed, std::span<const core::FmtArg>(args), room.data());
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(room.substr(0, *n), expected);
        room.assign(most + core::kRecordSlack, '#');
        const auto m = core::write_fixed_record(parsed, std::span<const FmtValue>(values), room.data());
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(room.substr(0, *m), expected);
        std::string over(300, '#');
        ASSERT_TRUE(core::write_fixed_record(parsed, std::span<const core::FmtArg>(args), over));
        EXPECT_EQ(over, expected);
        ++written;
    };
    std::string bytes;
    for (int k = 0; k < 60; ++k) bytes.push_back(static_cast<char>('A' + k % 26 + (k / 26) * 32 % 64));
    for (int w = 1; w <= 40; ++w)
        for (int len = 0; len <= w + 3; ++len)
            expectSame("('<',A" + std::to_string(w) + ",'>',A2)", {bytes.substr(0, len), std::string("yz")});
    std::vector<std::int32_t> numbers{0, -1, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()};
    for (std::int64_t p = 1; p <= 1'000'000'000; p *= 10)
        for (std::int64_t x : {p - 1, p, p + 1, -p, -(p - 1)}) numbers.push_back(static_cast<std::int32_t>(x));
    for (int w = 1; w <= 12; ++w)
        for (const std::string& digits : {std::string(), std::string(".0"), std::string(".1"),
                                          "." + std::to_string((w + 1) / 2), "." + std::to_string(w)})
            for (std::int32_t x : numbers)
                expectSame("('<',I" + std::to_string(w) + digits + ",'>',I1)", {x, std::int32_t(7)});
    EXPECT_GT(written, 3000);
}

TEST(LayoutInputPaths, FlatStepsReadWhatTheItemsRead)
{
    // The reader's flat steps against its walk through the items with every limit checked, on
    // records of random bytes and of the layout's own writes.
    std::mt19937 rng(1559);
    const std::string alphabet = " 0123456789+-.Eabc";
    for (int round = 0; round < 3000; ++round) {
        const RandomLayout l = randomLayout(rng);
        std::vector<std::string> records;
        if (rng() % 2 == 0) {
            records = core::format_records("(" + l.items + ")", l.values).records;
        } else {
            for (int k = 0; k < 4; ++k) {
                std::string r;
                const std::size_t len = rng() % 80;
                for (std::size_t c = 0; c < len; ++c) r += alphabet[rng() % alphabet.size()];
                records.push_back(r);
            }
        }
        auto read = [&](const std::string& layout, std::vector<std::string>& texts, std::vector<std::int32_t>& ints,
                        std::vector<double>& reals) {
            texts.assign(l.kinds.size(), std::string("old"));
            ints.assign(l.kinds.size(), -7);
            reals.assign(l.kinds.size(), -7.0);
            std::vector<core::FmtTarget> targets;
            std::size_t text = 0;
            for (std::size_t k = 0; k < l.kinds.size(); ++k) {
                switch (l.kinds[k]) {
                case core::FmtTarget::Kind::i32: targets.push_back(core::into(ints[k])); break;
                case core::FmtTarget::Kind::r64: targets.push_back(core::into(reals[k])); break;
                default: targets.push_back(core::into(texts[k], l.text_lengths[text++])); break;
                }
            }
            std::size_t next = 0;
            const std::function<bool(std::string&)> nextRecord = [&](std::string& r) {
                if (next >= records.size()) return false;
                r = records[next++];
                return true;
            };
            return core::read_records(layout, nextRecord, targets);
        };
        std::vector<std::string> t1, t2;
        std::vector<std::int32_t> i1, i2;
        std::vector<double> r1, r2;
        const ReadStatus a = read("(" + l.items + ")", t1, i1, r1);
        const ReadStatus b = read("(" + l.items + ",I1,5000(I1))", t2, i2, r2);
        SCOPED_TRACE(l.items);
        ASSERT_EQ(a, b);
        EXPECT_EQ(t1, t2);
        EXPECT_EQ(i1, i2);
        for (std::size_t k = 0; k < r1.size(); ++k) EXPECT_EQ(std::memcmp(&r1[k], &r2[k], sizeof(double)), 0);
    }
}

TEST(LayoutRecords, SlashEndsTheRecord)
{
    core::FmtOutput o = core::format_records("(1x,'Caption:'/1x,' Op',I4)", {std::int32_t{10}});
    ASSERT_TRUE(o.ok) << o.error;
    ASSERT_EQ(o.records.size(), 2u);
    EXPECT_EQ(o.records[0], " Caption:");
    EXPECT_EQ(o.records[1], "  Op  10");
    o = core::format_records("(/1X,'Title')", {});
    ASSERT_EQ(o.records.size(), 2u);
    EXPECT_EQ(o.records[0], "");
    EXPECT_EQ(o.records[1], " Title");
    // On input the next field is read from the next record.
    std::vector<std::string> lines = {"  12", "  34"};
    std::size_t next = 0;
    std::int16_t a = 0, b = 0;
    const std::function<bool(std::string&)> nextLine = [&](std::string& r) {
        if (next >= lines.size()) return false;
        r = lines[next++];
        return true;
    };
    const std::vector<core::FmtTarget> targets = {core::into(a), core::into(b)};
    EXPECT_EQ(core::read_records("(I4/I4)", nextLine, targets), core::ReadStatus::ok);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
}

TEST(LayoutReversion, RestartsFromTheStartWithoutGroups)
{
    core::FmtOutput o = core::format_records("(1x,I1)", {std::int32_t{1}, std::int32_t{2}});
    ASSERT_EQ(o.records.size(), 2u);
    EXPECT_EQ(o.records[0], " 1");
    EXPECT_EQ(o.records[1], " 2");
}

TEST(LayoutErrors, MismatchAndSyntaxAreReportedNotWritten)
{
    EXPECT_FALSE(core::format_records("(I3)", {2.5}).ok);
    EXPECT_FALSE(core::format_records("(F5.2)", {std::int32_t{2}}).ok);
    EXPECT_FALSE(core::format_records("(A)", {std::int32_t{2}}).ok);
    EXPECT_FALSE(core::format_records("(Q5)", {}).ok);
    EXPECT_FALSE(core::format_records("(I3", {std::int32_t{1}}).ok);
    EXPECT_FALSE(core::format_records("(F5)", {1.0}).ok);
    EXPECT_FALSE(core::format_records("('lit')", {std::int32_t{1}}).ok);  // values but no descriptor
}

// Literals are taken up to each quote at once: texts full of both quotes, doubled quotes at
// either end, and the characters that end descriptors and groups read back as they are, and a
// literal whose closing quote is missing (or only doubled) is an error.
TEST(LayoutLiterals, QuotesAndSeparatorsInsideReadBack)
{
    std::mt19937 rng(4242);
    const std::string alphabet = "ab '\"(),/x1";
    for (int round = 0; round < 400; ++round) {
        for (const char quote : {'\'', '"'}) {
            std::string text, quoted;
            const int len = static_cast<int>(rng() % 12);
            for (int k = 0; k < len; ++k) {
                const char c = alphabet[rng() % alphabet.size()];
                text += c;
                quoted += c;
                if (c == quote) quoted += c;
            }
            const std::string layout = std::string("(I1,") + quote + quoted + quote + ",'|')";
            core::FmtOutput o = core::format_records(layout, {std::int32_t{7}});
            ASSERT_TRUE(o.ok) << layout << ": " << o.error;
            ASSERT_EQ(o.records.size(), 1u) << layout;
            EXPECT_EQ(o.records[0], "7" + text + "|") << layout;
            const std::string open = std::string("(I1,") + quote + quoted;
            EXPECT_FALSE(core::format_records(open, {std::int32_t{7}}).ok) << open;
            const std::string doubled = open + quote + quote;
            EXPECT_FALSE(core::format_records(doubled, {std::int32_t{7}}).ok) << doubled;
        }
    }
}

TEST(LayoutErrors, HugeRepeatsEndInsteadOfHanging)
{
    EXPECT_FALSE(core::format_records("(99999(99999('abc')))", {}).ok);
    EXPECT_FALSE(core::format_records("(99999(99999(99999X)),I2)", {std::int32_t{1}}).ok);
    std::int16_t v = 0;
    EXPECT_EQ(core::read_record("(99999(99999(99999X)),I2)", "12", {core::into(v)}), core::ReadStatus::bad);
}

TEST(FreeRecord, BlankFirstTextsJoinedNumbersSeparated)
{
    EXPECT_EQ(core::free_record({std::string("a"), std::string("b"), std::int32_t{5}, 2.5}), " ab 5 2.5");
    EXPECT_EQ(core::free_record({std::int32_t{0}}), " 0");
    EXPECT_EQ(core::free_record({}), " ");
}

// ---- Input ------------------------------------------------------------------------------

TEST(LayoutInput, IntegersIgnoreBlanksAndReadBlankAsZero)
{
    std::int16_t a = -1, b = -1, c = -1;
    EXPECT_EQ(core::read_record("(I4,I4,I4)", " 1 2  -3    ", {core::into(a), core::into(b), core::into(c)}),
              ReadStatus::ok);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
    EXPECT_EQ(c, 0);
}

struct RealInCase {
    const char* name;
    const char* layout;
    const char* field;
    double value;
};

const RealInCase kRealIn[] = {
    {"implied_decimals", "(F9.4)", "       25", 0.0025},
    {"point_overrides_implied", "(F9.4)", "     2.5 ", 2.5},
    {"exponent_letter", "(F9.4)", "  2.5E1  ", 25.0},
    {"exponent_d", "(F9.2)", "  1.0D-2 ", 0.01},
    {"exponent_without_letter", "(F8.0)", "  1.5+2 ", 150.0},
    {"sign_and_blanks_inside", "(F7.4)", "- 0.02  ", -0.02},
    {"all_blank", "(F7.4)", "       ", 0.0},
    {"implied_decimals_negative", "(F6.2)", "  -125", -1.25},
    {"point_first", "(F5.3)", " +.5 ", 0.5},
    {"digits_between_blanks", "(F7.2)", "1 2 . 5", 12.5},
    {"fifteen_significant_digits", "(F20.0)", " 12345.6789012345", 12345.6789012345},
    {"sixteen_significant_digits", "(F20.0)", "1234567890.123456", 1234567890.123456},
    {"twenty_three_decimals", "(F30.0)", "0.00000000000000000000001", 1e-23},
    {"leading_zeros_not_significant", "(F25.0)", "0000000000000000000012.5", 12.5},
    {"short_record_padded", "(F7.4)", "", 0.0},
    {"many_digits", "(F40.2)", "  123456789012345678901234567890.125    ", 123456789012345678901234567890.125},
    {"field_wider_than_a_record_number", "(F300.2)",
     "                                                                                                    "
     "                                                                                                    "
     "                                                                                           -7.25E-1 ",
     -0.725},
};

class RealInput : public ::testing::TestWithParam<RealInCase> {};

TEST_P(RealInput, ReadsTheField)
{
    const RealInCase& c = GetParam();
    double v = -99.0;
    ASSERT_EQ(core::read_record(c.layout, c.field, {core::into(v)}), ReadStatus::ok);
    EXPECT_NEAR(v, c.value, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Fout, RealInput, ::testing::ValuesIn(kRealIn),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RealInputValues, AreTheNearestDoublesAsStrtodReadsThem)
{
    // Random numeric texts (few and many digits, leading zeros, exponents near and past the
    // range of a double): the field read is the value strtod gives for the same text, to the bit.
    std::mt19937_64 rng(866);
    auto digits = [&](int n) {
        std::string r;
        for (int k = 0; k < n; ++k) r += static_cast<char>('0' + rng() % 10);
        return r;
    };
    for (int k = 0; k < 20000; ++k) {
        std::string text;
        if (rng() % 3 == 0) text += rng() % 2 ? "-" : "+";
        text += digits(static_cast<int>(rng() % 12));
        if (rng() % 4 != 0) text += "." + digits(static_cast<int>(rng() % (rng() % 5 == 0 ? 25 : 8)));
        if (text.find_first_of("0123456789") == std::string::npos) text += "7";
        if (rng() % 3 == 0) {
            const int e = static_cast<int>(rng() % (rng() % 4 == 0 ? 700 : 40)) - (rng() % 4 == 0 ? 350 : 20);
            text += "E" + std::to_string(e);
        }
        double v = 12345.0;
        ASSERT_EQ(core::read_record("(F60.0)", text, {core::into(v)}), ReadStatus::ok) << text;
        const double expected = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << text << " read " << v << " strtod " << expected;
    }
    double z = 1.0;
    ASSERT_EQ(core::read_record("(F6.2)", " -0.00", {core::into(z)}), ReadStatus::ok);
    EXPECT_TRUE(z == 0.0 && std::signbit(z));
}

TEST(LayoutInput, BadFieldsGiveBadStatus)
{
    std::int16_t i = 0;
    float f = 0.0f;
    EXPECT_EQ(core::read_record("(I4)", "12a4", {core::into(i)}), ReadStatus::bad);
    EXPECT_EQ(core::read_record("(I6)", " 40000", {core::into(i)}),
              ReadStatus::bad);  // beyond 16 bits
    EXPECT_EQ(core::read_record("(F5.2)", "1.2.3", {core::into(f)}), ReadStatus::bad);
    EXPECT_EQ(core::read_record("(F5.2)", "  -  ", {core::into(f)}), ReadStatus::bad);
    EXPECT_EQ(core::read_record("(F5.2)", "  .  ", {core::into(f)}), ReadStatus::bad);
    EXPECT_EQ(core::read_record("(F5.2)", "+-1  ", {core::into(f)}), ReadStatus::bad);
    EXPECT_EQ(core::read_record("(F5.2)", " 1+  ", {core::into(f)}), ReadStatus::bad);
    EXPECT_EQ(core::read_record("(F5.2)", " 1a  ", {core::into(f)}), ReadStatus::bad);
}

TEST(LayoutInput, TextFieldsKeepLastCharactersOrPad)
{
    std::string shorter, longer, whole;
    ASSERT_EQ(core::read_record("(A6,A3,A)", "abcdefXYZrest",
                                {core::into(shorter, 4), core::into(longer, 5), core::into(whole, 4)}),
              ReadStatus::ok);
    EXPECT_EQ(shorter, "cdef");  // receiver of 4 from a field of 6: the last 4
    EXPECT_EQ(longer, "XYZ  ");  // receiver of 5 from a field of 3: left-adjusted, padded
    EXPECT_EQ(whole, "rest");    // A takes as many characters as the receiver holds
}

TEST(LayoutInput, TextFieldsReadAgainAndIntoTheirOwnRecord)
{
    // One receiving text read record after record: each read leaves only its own field.
    std::string text;
    for (const auto& [record, field] : std::vector<std::pair<std::string, std::string>>{
             {"abcdefgh", "abcdef"}, {"xy", "xy    "}, {"", "      "}, {"123456789", "123456"}}) {
        ASSERT_EQ(core::read_record("(A6)", record, {core::into(text, 6)}), ReadStatus::ok);
        EXPECT_EQ(text, field);
    }
    // A record read into its own receiving text.
    std::string self = "  head tail";
    ASSERT_EQ(core::read_record("(2x,A4)", self, {core::into(self, 8)}), ReadStatus::ok);
    EXPECT_EQ(self, "head    ");
    self = "abcdefgh";
    ASSERT_EQ(core::read_record("(A8)", self, {core::into(self, 3)}), ReadStatus::ok);
    EXPECT_EQ(self, "fgh");
}

TEST(LayoutInput, SkipsAndStopsWhenTargetsRunOut)
{
    std::int16_t a = 0;
    EXPECT_EQ(core::read_record("(3x,I2,I2)", "abc12xx", {core::into(a)}), ReadStatus::ok);
    EXPECT_EQ(a, 12);
}

TEST(LayoutInput, ReversionAsksForTheNextRecord)
{
    std::int16_t a = 0, b = 0;
    EXPECT_EQ(core::read_record("(I2)", " 1", {core::into(a), core::into(b)}), ReadStatus::end);
    std::vector<std::string> recs = {" 1", " 2"};
    std::size_t k = 0;
    std::function<bool(std::string&)> next = [&](std::string& r) {
        if (k >= recs.size()) return false;
        r = recs[k++];
        return true;
    };
    std::vector<core::FmtTarget> t = {core::into(a), core::into(b)};
    EXPECT_EQ(core::read_records("(I2)", next, t), ReadStatus::ok);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(LayoutInput, OneRecordInPlaceReadsAsFromASource)
{
    // Records of random numeric fields, good and bad: the one record read in place gives the
    // status and values the same record read from a source of records gives.
    std::mt19937 rng(59);
    const std::string alphabet = " 0123456789+-.EeDx";
    for (int round = 0; round < 2000; ++round) {
        std::string record;
        const std::size_t len = rng() % 30;
        for (std::size_t k = 0; k < len; ++k) record += alphabet[rng() % alphabet.size()];
        std::int32_t i1 = -1, i2 = -1;
        double r1 = -1.0, r2 = -1.0;
        std::string t1, t2;
        const ReadStatus inPlace =
            core::read_record("(I5,F9.3,2x,A4)", record, {core::into(i1), core::into(r1), core::into(t1, 4)});
        bool given = false;
        std::function<bool(std::string&)> next = [&](std::string& r) {
            if (given) return false;
            given = true;
            r = record;
            return true;
        };
        std::vector<core::FmtTarget> t = {core::into(i2), core::into(r2), core::into(t2, 4)};
        const ReadStatus fromSource = core::read_records("(I5,F9.3,2x,A4)", next, t);
        ASSERT_EQ(inPlace, fromSource) << "record '" << record << "'";
        EXPECT_EQ(i1, i2) << "record '" << record << "'";
        EXPECT_EQ(r1, r2) << "record '" << record << "'";
        EXPECT_EQ(t1, t2) << "record '" << record << "'";
    }
}

TEST(FixedField, WritesWhatTheParsedLayoutWrites)
{
    // Random reals, widths and decimals, and the edge values: the shortcut writes the record the
    // layout "(Fw.d)" writes.
    std::mt19937 rng(1959);
    std::vector<double> xs = {0.0,
                              -0.0,
                              0.5,
                              -0.5,
                              0.125,
                              0.005,
                              -0.0049,
                              1e-7,
                              99.995,
                              -99.995,
                              123456.0,
                              1e30,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    std::uniform_real_distribution<double> mag(-6.0, 8.0);
    for (int k = 0; k < 3000; ++k) {
        const double x = std::pow(10.0, mag(rng)) * (rng() % 2 ? 1.0 : -1.0);
        xs.push_back(rng() % 3 == 0 ? double(float(x)) : x);
    }
    for (const double x : xs)
        for (const int w : {1, 2, 5, 6, 7, 9, 10, 13, 20})
            for (const int d : {0, 1, 2, 3, 4, 6}) {
                const std::string layout = "(F" + std::to_string(w) + "." + std::to_string(d) + ")";
                const core::FmtOutput out = core::format_records(layout, {x});
                ASSERT_TRUE(out.ok);
                ASSERT_EQ(out.records.size(), 1u);
                ASSERT_EQ(core::fixed_field(x, w, d), out.records.front()) << layout << " " << x;
            }
}

// ---- F fields: the bytes the writer has always written ------------------------------------

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FixedCase {
    double x;
    int w, d;
    const char* field;
};

// Rounding at the half (a tie in binary goes to the even digit, a decimal "half" that is not one
// in binary goes its own way), negative zero and negatives that round to zero, the optional zero
// before the point, stars, width 0 (the number as it is), subnormals, big and tiny values, 19 and
// 20 decimals, infinities and NaN.
const FixedCase kFixedCases[] = {
    {0, 6, 2, "  0.00"},
    {-0.0, 6, 2, " -0.00"},
    {-0.0, 5, 2, "-0.00"},
    {-0.0, 4, 2, "-.00"},
    {0.125, 5, 2, " 0.12"},
    {0.375, 5, 2, " 0.38"},
    {2.5, 3, 0, "  2"},
    {3.5, 3, 0, "  4"},
    {-2.5, 3, 0, " -2"},
    {0.5, 2, 0, " 0"},
    {1.5, 2, 0, " 2"},
    {-0.0040000000000000001, 6, 2, " -0.00"},
    {-0.0050000000000000001, 6, 2, " -0.01"},
    {0.0050000000000000001, 6, 2, "  0.01"},
    {0.014999999999999999, 6, 2, "  0.01"},
    {1.0049999999999999, 6, 2, "  1.00"},
    {2.6749999999999998, 6, 2, "  2.67"},
    {-2.6749999999999998, 6, 2, " -2.67"},
    {0.45000000000000001, 4, 1, " 0.5"},
    {0.55000000000000004, 4, 1, " 0.6"},
    {123456, 4, 1, "****"},
    {99.995000000000005, 6, 2, "100.00"},
    {99.995000000000005, 5, 2, "*****"},
    {-99.995000000000005, 6, 2, "******"},
    {9.9999000000000002, 5, 3, "*****"},
    {0.5, 3, 2, ".50"},
    {-0.5, 4, 2, "-.50"},
    {-0.5, 3, 2, "***"},
    {0.10000000000000001, 1, 0, "0"},
    {0.10000000000000001, 2, 1, ".1"},
    {1000000000000000, 20, 2, " 1000000000000000.00"},
    {10000000000000000, 20, 2, "10000000000000000.00"},
    {1e+22, 30, 3, "   10000000000000000000000.000"},
    {9007199254740992, 25, 1, "       9007199254740992.0"},
    {1.0000000000000001e+300, 8, 2, "********"},
    {-1.0000000000000001e+300, 8, 2, "********"},
    {1e-300, 8, 2, "    0.00"},
    {-1e-300, 8, 2, "   -0.00"},
    {4.9406564584124654e-324, 10, 3, "     0.000"},
    {-4.9406564584124654e-324, 10, 3, "    -0.000"},
    {4.9406564584124654e-324, 10, 0, "         0"},
    {123.456, 0, 3, "123.456"},
    {-123.456, 0, 3, "-123.456"},
    {0.001, 0, 3, "0.001"},
    {-0.0001, 0, 3, "-0.000"},
    {kInf, 9, 2, " Infinity"},
    {-kInf, 12, 2, "   -Infinity"},
    {kNaN, 5, 2, "  NaN"},
    {kInf, 3, 2, "***"},
    {0.33333333333333331, 12, 10, "0.3333333333"},
    {0.66666666666666663, 25, 19, "    0.6666666666666666297"},
    {0.66666666666666663, 30, 20, "        0.66666666666666662966"},
    {1234567.8910000001, 12, 3, " 1234567.891"},
    {0, 3, 0, "  0"},
    {-0.40000000000000002, 3, 0, " -0"},
    {-0.59999999999999998, 3, 0, " -1"},
    {1e+19, 22, 0, "  10000000000000000000"},
    {1.8446744073709552e+19, 22, 0, "  18446744073709551616"},
    {0.10000000000000001, 22, 19, " 0.1000000000000000056"},
    {0.30000000000000004, 22, 17, "   0.30000000000000004"},
    {7, 2, 0, " 7"},
    {-7, 2, 0, "-7"},
    {-7, 1, 0, "*"},
    {0.25, 5, 1, "  0.2"},
    {0.34999999403953552, 5, 1, "  0.3"},
    {1.4500000476837158, 5, 1, "  1.5"},
    {330.5, 8, 0, "     330"},
    {0.10000000149011612, 12, 9, " 0.100000001"},
    {9.9999999999999995e-08, 12, 9, " 0.000000100"},
    {-9.9999999999999995e-08, 12, 6, "   -0.000000"},
    {3.9999999999999998e-07, 12, 6, "    0.000000"},
    {-3.9999999999999998e-07, 12, 6, "   -0.000000"},
};

TEST(FixedField, EdgeValuesKeepTheirBytes)
{
    for (const FixedCase& c : kFixedCases) {
        SCOPED_TRACE(::testing::Message() << c.x << " w " << c.w << " d " << c.d);
        EXPECT_EQ(core::fixed_field(c.x, c.w, c.d), c.field);
        if (c.w > 0) {
            const std::string layout = "(F" + std::to_string(c.w) + "." + std::to_string(c.d) + ")";
            const core::FmtOutput out = core::format_records(layout, {c.x});
            ASSERT_EQ(out.records.size(), 1u);
            EXPECT_EQ(out.records.front(), c.field);
        }
        std::string appended = "ab";
        core::append_fixed_field(appended, c.x, c.w, c.d);
        EXPECT_EQ(appended, std::string("ab") + c.field);
        // Into a short buffer: the field cut there, its whole length returned.
        std::array<char, 4> cut;
        cut.fill('#');
        const std::size_t n = core::fixed_field_to(cut, c.x, c.w, c.d);
        EXPECT_EQ(n, std::string_view(c.field).size());
        const std::string head = std::string(c.field).substr(0, 4);
        EXPECT_EQ(std::string(cut.data(), head.size()), head);
    }
}

// The F field as the C library writes the number: "%.*f", the zero before the point dropped
// when the field is one column short, stars when it does not fit.
std::string printfField(double x, int w, int d)
{
    std::string s;
    if (std::isnan(x)) {
        s = "NaN";
    } else if (std::isinf(x)) {
        s = x < 0 ? "-Infinity" : "Infinity";
    } else {
        std::vector<char> buf(512);
        const int n = std::snprintf(buf.data(), buf.size(), "%.*f", d, x);
        s.assign(buf.data(), static_cast<std::size_t>(n));
        if (s.size() > 360) return std::string(static_cast<std::size_t>(std::max(w, 0)), '*');
        if (w > 0 && static_cast<int>(s.size()) == w + 1) {
            if (s.rfind("0.", 0) == 0)
                s.erase(0, 1);
            else if (s.rfind("-0.", 0) == 0)
                s.erase(1, 1);
        }
    }
    if (w <= 0) return s;
    if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

TEST(FixedField, UsualFieldsWriteWhatPrintfWrites)
{
    // Up to three decimals below 2^53, the fields of every report: ties in binary at each of
    // the last places, decimal halves that are none in binary, 32-bit reals, the values about
    // 2^-11 (where a field of three decimals begins to round to zero) and about 2^52 and 2^53.
    std::vector<double> xs = {0.0005,
                              0.00049999999999999999,
                              std::ldexp(1.0, -11),
                              std::ldexp(1.0, -12),
                              std::ldexp(3.0, -12),
                              std::ldexp(1.0, 52) + 0.5,
                              std::ldexp(1.0, 52) - 0.5,
                              std::ldexp(1.0, 52) - 0.25,
                              std::ldexp(1.0, 53) - 1.0,
                              std::ldexp(1.0, 53),
                              std::ldexp(1.0, 53) + 2.0};
    std::mt19937_64 rng(2718);
    for (int k = 0; k < 4000; ++k) {
        xs.push_back(std::ldexp(double(rng() % 200001), -int(rng() % 14)));      // binary ties
        xs.push_back(double(std::int64_t(rng() % 2000001) - 1000000) / 2000.0);  // decimal halves
        xs.push_back(double(float(std::pow(10.0, double(rng() % 1300) / 100.0 - 5.0))));
    }
    for (const double x : xs)
        for (const double sx : {x, -x})
            for (int d = 0; d <= 3; ++d)
                for (const int w : {0, 4, 7, 9, 13}) {
                    ASSERT_EQ(core::fixed_field(sx, w, d), printfField(sx, w, d)) << sx << " w " << w << " d " << d;
                }
}

TEST(FixedField, WritesWhatPrintfWrites)
{
    std::mt19937_64 rng(5407);
    std::uniform_real_distribution<double> mag(-22.0, 24.0);
    std::vector<double> xs;
    for (int k = 0; k < 20000; ++k) {
        double x = std::pow(10.0, mag(rng)) * (rng() % 2 ? 1.0 : -1.0);
        switch (rng() % 4) {
        case 0: x = double(float(x)); break;                                      // a 32-bit real
        case 1: x = std::ldexp(double(rng() % 100000), -int(rng() % 20)); break;  // halves, quarters..
        case 2: x = double(std::int64_t(rng() % 2000001) - 1000000) / 1000.0; break;
        default: break;
        }
        xs.push_back(x);
    }
    // Random bit patterns: every exponent, subnormals, infinities and NaNs among them.
    for (int k = 0; k < 5000; ++k) {
        const std::uint64_t bits = rng();
        double x = 0;
        std::memcpy(&x, &bits, sizeof x);
        xs.push_back(x);
    }
    for (const double x : xs) {
        const int d = static_cast<int>(rng() % 23);
        const int w = static_cast<int>(rng() % 40);
        ASSERT_EQ(core::fixed_field(x, w, d), printfField(x, w, d)) << x << " w " << w << " d " << d;
    }
}

TEST(FixedText, FitCutsOrPads)
{
    struct Case {
        std::string_view text;
        std::size_t n;
        std::string_view fitted;
    };
    const Case cases[] = {{"", 0, ""},
                          {"", 3, "   "},
                          {"abc", 2, "ab"},
                          {"abc", 3, "abc"},
                          {"abc", 5, "abc  "},
                          {"a b ", 6, "a b   "},
                          {std::string_view("a\0b", 3), 4, std::string_view("a\0b ", 4)},
                          {"0123456789abcdefghij", 17, "0123456789abcdefg"},
                          {"0123456789", 24, "0123456789              "}};
    for (const Case& c : cases) EXPECT_EQ(core::fit(c.text, c.n), c.fitted) << "'" << c.text << "' " << c.n;
}

TEST(FixedText, TrimrTakesOffTheBlanksAtTheEndOnly)
{
    // Every length up to 40 with every count of blanks at its end, over texts of letters, of
    // tabs and zero bytes (which are no blanks) and of blanks inside: the trim takes off exactly
    // the blanks at the end, wherever they begin within a word of eight bytes.
    for (const std::string_view body : {std::string_view("abcdefghijklmnopqrstuvwxyz0123456789ABCD"),
                                        std::string_view("a b c d e f g h i j k l m n o p q r s t "),
                                        std::string_view("\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"),
                                        std::string_view("x\0y\0z\0w\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24)}) {
        for (std::size_t len = 0; len <= 40; ++len)
            for (std::size_t kept = 0; kept <= len && kept <= body.size(); ++kept) {
                std::string text(body.substr(0, kept));
                text.append(len - kept, ' ');
                std::string_view expected(text);
                while (!expected.empty() && expected.back() == ' ') expected.remove_suffix(1);
                const std::string_view trimmed = core::trimr(text);
                EXPECT_EQ(trimmed, expected) << "'" << text << "'";
                EXPECT_EQ(trimmed.data(), text.data());
            }
    }
}

/// The text widths a read takes: for a text, an integer and a text.
struct WidthCase {
    const char* name;
    const char* layout;
    std::optional<std::vector<int>> widths;
};

const WidthCase kWidthCases[] = {
    {"widthsGiven", "(A10,I4,A11)", std::vector<int>{10, 11}},
    {"widthMissing", "(A,I4,A11)", std::vector<int>{-1, 11}},
    {"skipsGroupsAndRepeats", "(2X,A10,2(I4,A3))", std::vector<int>{10, 3}},
    {"tooFewItemsForOneRecord", "(A10,I4)", std::nullopt},
    {"integerForAText", "(I4,I4,A11)", std::nullopt},
    {"badLayout", "(A10,I4", std::nullopt},
};

class TextFieldWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(TextFieldWidths, FollowTheLayout)
{
    std::string a, b;
    std::int16_t i = 0;
    const std::vector<core::FmtTarget> t = {core::into(a, 12), core::into(i), core::into(b, 12)};
    EXPECT_EQ(core::text_field_widths(GetParam().layout, t), GetParam().widths);
}

INSTANTIATE_TEST_SUITE_P(Fout, TextFieldWidths, ::testing::ValuesIn(kWidthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FreeInput, SeparatorsNullValuesAndEnd)
{
    std::int16_t a = 9, b = 9, c = 9;
    EXPECT_EQ(core::read_free(" 1 , ,3", {core::into(a), core::into(b), core::into(c)}), ReadStatus::ok);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 9);  // the empty value leaves it unchanged
    EXPECT_EQ(c, 3);
    EXPECT_EQ(core::read_free("4", {core::into(a), core::into(b)}), ReadStatus::end);
    EXPECT_EQ(core::read_free("x", {core::into(a)}), ReadStatus::bad);
    // Texts quoted or not, cut or padded to their targets; numbers ended by a slash or a comma.
    std::string t1, t2, t3;
    double r = 0;
    EXPECT_EQ(core::read_free(" 'a b,c' plain,\"q\" 2.5/",
                              {core::into(t1, 6), core::into(t2, 3), core::into(t3, 2), core::into(r)}),
              ReadStatus::ok);
    EXPECT_EQ(t1, "a b,c ");
    EXPECT_EQ(t2, "pla");
    EXPECT_EQ(t3, "q ");
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(core::read_free("'open", {core::into(t1, 5), core::into(a)}), ReadStatus::end);
    EXPECT_EQ(t1, "open ");
    EXPECT_EQ(core::read_free("7/8", {core::into(a), core::into(b)}), ReadStatus::end);
    EXPECT_EQ(a, 7);
}

// ---- Numbered formats -------------------------------------------------------------------

TEST(NumberedFormats, ContinuationLinesAreJoinedTrimmed)
{
    core::fout_table t;
    ASSERT_EQ(core::load_extekvo_fmt_text(t, "@LEVEL 1\r\nF   3#\r\n(1x,'a b',   \r\n\r\n  I2,\r\n  'c')\r\n"), 0);
    EXPECT_EQ(std::string(core::trimr(core::fout(t, 1, 3))), "(1x,'a b',  I2,  'c')");
    EXPECT_EQ(core::fout(t, 1, 3).size(), core::kFoutLen);
}

// Tabs and zero bytes of a formats file read as blanks, wherever they stand (the first and last
// byte of a line, several together, an @LEVEL line); a short line after a long one holds
// nothing of it.
TEST(NumberedFormats, TabsAndZeroBytesReadAsBlanks)
{
    using namespace std::string_literals;
    core::fout_table t;
    const std::string file = "@LEVEL\t2\r\nF   4#\r\n"s + "\t(1x,'a\tb',\0\0I2,\t\r\n"s + "'" + std::string(60, 'x') +
                             "',\r\n" + "'c')\0\r\n"s;
    ASSERT_EQ(core::load_extekvo_fmt_text(t, file), 0);
    EXPECT_EQ(std::string(core::trimr(core::fout(t, 2, 4))), " (1x,'a b',  I2,'" + std::string(60, 'x') + "','c')");
}

TEST(NumberedFormats, FirstOfTwoEqualPairsWins)
{
    core::fout_table t;
    ASSERT_EQ(core::load_extekvo_fmt_text(t, "@LEVEL 7\nF   1#\n('first')\nF   1#\n('second')\n"), 0);
    EXPECT_EQ(std::string(core::trimr(core::fout(t, 7, 1))), "('first')");
}

TEST(NumberedFormats, LookUpFollowsTheTable)
{
    core::fout_table t;
    // A pair whose first opener got no text: the look-up answers with the one that has text.
    core::load_extekvo_fmt_text(t, "@LEVEL 7\nF   1#\nF   1#\n('second')\nF   2#\n('two')\n");
    EXPECT_EQ(std::string(core::trimr(core::fout(t, 7, 1))), "('second')");
    EXPECT_EQ(std::string(core::trimr(core::fout(t, 7, 2))), "('two')");
    // A level or number outside 16 bits is not the pair of its low 16 bits.
    EXPECT_EQ(core::fout(t, 7 + 65536, 1).rfind(core::kFoutErrorPrefix, 0), 0u);
    EXPECT_EQ(core::fout(t, 7, 2 + 65536).rfind(core::kFoutErrorPrefix, 0), 0u);

    // Loading again into the same table answers from the new file only.
    ASSERT_EQ(core::load_extekvo_fmt_text(t, "@LEVEL 9\nF   2#\n('nine')\n"), 0);
    EXPECT_EQ(std::string(core::trimr(core::fout(t, 9, 2))), "('nine')");
    EXPECT_EQ(core::fout(t, 7, 2).rfind(core::kFoutErrorPrefix, 0), 0u);

    // A table changed by hand after loading answers as its arrays say.
    t.arr_level[1] = 8;
    EXPECT_EQ(core::fout(t, 9, 2).rfind(core::kFoutErrorPrefix, 0), 0u);
    EXPECT_EQ(std::string(core::trimr(core::fout(t, 8, 2))), "('nine')");
}

TEST(NumberedFormats, UnknownPairGivesTheErrorLayout)
{
    core::fout_table t;
    std::string f = core::fout(t, 13, 99);
    EXPECT_EQ(f.rfind("(1x, FOUT ERROR: ", 0), 0u);
    EXPECT_EQ(std::string(core::trimr(core::sfout(t, 13, 99))), " FOUT ERROR:          13 :          99");
}

TEST(NumberedFormats, ViewGivesTheTextOfFout)
{
    // The view is the format's text without its padding, from a table loaded, changed by hand and
    // loaded again; for a pair not loaded the error layout, the run's handler told each time.
    core::fout_table t;
    int missing = 0;
    t.on_missing = [&](std::int32_t, std::int32_t) { ++missing; };
    core::load_extekvo_fmt_text(t, "@LEVEL 7\nF   1#\nF   1#\n(1x,'second',\n I3)\nF   2#\n('two')\n");
    auto same = [&](int level, int number) {
        const std::string padded = core::fout(t, level, number);
        const std::string_view view = core::fout_view(t, level, number);
        EXPECT_EQ(padded, core::fit(view, core::kFoutLen)) << level << " " << number;
        EXPECT_EQ(core::format_records(padded, {std::int32_t{5}}).records,
                  core::format_records(view, {std::int32_t{5}}).records);
    };
    same(7, 1);
    same(7, 2);
    EXPECT_EQ(core::fout_view(t, 7, 1), "(1x,'second', I3)");
    same(7, 3);
    EXPECT_EQ(missing, 2);
    EXPECT_TRUE(core::fout_view(t, 7, 3).starts_with(core::kFoutErrorPrefix));
    EXPECT_EQ(missing, 3);
    t.arr_level[3] = 8;
    same(8, 2);
    same(7, 2);
    ASSERT_EQ(core::load_extekvo_fmt_text(t, "@LEVEL 9\nF   2#\n('nine')\n"), 0);
    EXPECT_EQ(core::fout_view(t, 9, 2), "('nine')");
    same(7, 1);
    // A text longer than a format holds is cut where fout cuts it.
    std::string longText = "@LEVEL 1\nF   1#\n";
    for (int k = 0; k < 8; ++k) longText += "('" + std::string(200, 'a' + k) + "'\n";
    core::load_extekvo_fmt_text(t, longText);
    EXPECT_EQ(core::fout_view(t, 1, 1).size(), core::kFoutLen);
    same(1, 1);
}

TEST(LayoutHandle, WritesAndReadsWhatItsTextDoes)
{
    const std::string padded = core::fit("(1x,'n=',I3,2(F6.2))", core::kFoutLen);
    const std::string missing = core::fit("(1x, FOUT ERROR:           1 :           2)", core::kFoutLen);
    for (const std::string& text : {padded, std::string("(I2,A4)"), std::string("(I2"), missing, std::string("()")}) {
        SCOPED_TRACE(text.substr(0, 40));
        const core::FmtLayout layout(text);
        for (const std::vector<FmtValue>& values :
             {std::vector<FmtValue>{}, std::vector<FmtValue>{std::int32_t{4}, 1.5, 2.25, 3.0},
              std::vector<FmtValue>{std::int32_t{4}, std::string("abcdef")}}) {
            core::FmtRecords byText, byHandle;
            core::format_records_into(text, values, byText);
            core::format_records_into(layout, values, byHandle);
            EXPECT_EQ(byHandle.ok, byText.ok);
            EXPECT_EQ(byHandle.error, byText.error);
            EXPECT_EQ(byHandle.text, byText.text);
            EXPECT_EQ(byHandle.ends, byText.ends);
        }
        std::int32_t i1 = -1, i2 = -1;
        std::string t1, t2;
        const std::vector<core::FmtTarget> a = {core::into(i1), core::into(t1, 3)};
        const std::vector<core::FmtTarget> b = {core::into(i2), core::into(t2, 3)};
        EXPECT_EQ(core::read_record(layout, "12wxyz", a), core::read_record(text, "12wxyz", b));
        EXPECT_EQ(i1, i2);
        EXPECT_EQ(t1, t2);
    }
    // A default handle is the empty layout.
    core::FmtRecords empty;
    core::format_records_into(core::FmtLayout(), std::span<const FmtValue>(), empty);
    EXPECT_TRUE(empty.ok);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0], "");
}

TEST(NumberedFormats, FormatWithoutTextIsAnError)
{
    core::fout_table t;
    EXPECT_EQ(core::load_extekvo_fmt_text(t, "@LEVEL 2\nF  10#\nF  11#\n(I2)\n"), 1);
    EXPECT_EQ(t.fmt_errror_msg, "err_FORMAT:@LEVEL:     2 Format:    10\r");
}

TEST(NumberedFormats, The201stOpenerStopsReading)
{
    std::string file = "@LEVEL 1\n";
    for (int k = 1; k <= 201; ++k) file += "F" + std::to_string(1000 + k).substr(1) + " #\n(I2)\n";
    core::fout_table t;
    EXPECT_EQ(core::load_extekvo_fmt_text(t, file), 1);
    EXPECT_EQ(t.fmt_errror_msg, "max_FORMATS:   200\r");
    EXPECT_EQ(t.max_formats_loaded, 200);
}

TEST(NumberedFormats, AllTextLimitStopsReading)
{
    std::string file = "@LEVEL 1\n";
    std::string line(200, 'x');
    for (int f = 1; f <= 34; ++f) {  // 34 formats of 1000 characters
        file += "F" + std::to_string(1000 + f).substr(1) + " #\n";
        for (int k = 0; k < 5; ++k) file += line + "\n";
    }
    core::fout_table t;
    EXPECT_GE(core::load_extekvo_fmt_text(t, file), 1);
    EXPECT_NE(t.fmt_errror_msg.find("max_ALL_FMT:"), std::string::npos);
    EXPECT_LE(t.all_fmt.size(), core::kAllFmtMax);
}

TEST(NumberedFormats, MissingFileIsMinusOne)
{
    core::fout_table t;
    EXPECT_EQ(core::load_extekvo_fmt(t, "/nonexistent/EXTEKVO13.FMT"), -1);
    EXPECT_EQ(t.fmt_errror_msg, "READ FILE ERROR: /nonexistent/EXTEKVO13.FMT\r");
}

TEST(NumberedFormats, SfoutTakesTheTextBeforeTheInteger)
{
    core::fout_table t;
    ASSERT_EQ(core::load_extekvo_fmt_text(t, "@LEVEL 7\nF   2#\n(1x,'v=',A)\nF   3#\n(1x,'n=',I3)\n"), 0);
    EXPECT_EQ(std::string(core::trimr(core::sfout(t, 7, 2, "txt", std::int16_t{5}))), " v=txt");
    EXPECT_EQ(std::string(core::trimr(core::sfout(t, 7, 3, std::nullopt, std::int16_t{5}))), " n=  5");
    EXPECT_EQ(core::sfout(t, 7, 3, std::nullopt, std::int16_t{5}).size(), core::kSfoutLen);
}

// ---- The shipped formats file -----------------------------------------------------------

class ShippedFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(core::load_extekvo_fmt(t, std::string(TVL_SOURCE_DIR) + "/data/EXT/EXTEKVO13.FMT"), 0)
            << t.fmt_errror_msg;
    }
    core::fout_table t;
};

// A drawing-table line exactly as the main program writes it: I4, I4, A4, I2, A30, F7.4,
// F7.4, F10.2, A10, A50, F8.2, F8.2, A128.
TEST_F(ShippedFormats, DrawingLineReadsEveryColumn)
{
    std::string line = std::string("   1   2") + "\x82\x80\x8B " + " 0" + std::string("25h7") + std::string(26, ' ') +
                       " 0.0000" + "-0.0210" + "  12345.00" + "TAG1      " + std::string("part.dwg") +
                       std::string(42, ' ') + "   10.00" + "  -20.00" + "ID";
    std::int16_t kh = 0, kk = 0, dir = -1;
    std::string type, nom, metric, tag, dwg;
    float bo = 1, ho = 1;
    ASSERT_EQ(core::read_record(
                  core::fout(t, 13, 7), line,
                  {core::into(kh), core::into(kk), core::into(type, 4), core::into(dir), core::into(nom, 30),
                   core::into(bo), core::into(ho), core::into(metric, 10), core::into(tag, 10), core::into(dwg, 100)}),
              ReadStatus::ok);
    EXPECT_EQ(kh, 1);
    EXPECT_EQ(kk, 2);
    EXPECT_EQ(type, "\x82\x80\x8B ");
    EXPECT_EQ(dir, 0);
    EXPECT_EQ(core::trimr(nom), "25h7");
    EXPECT_FLOAT_EQ(bo, 0.0f);
    EXPECT_FLOAT_EQ(ho, -0.021f);
    EXPECT_EQ(metric, "  12345.00");
    EXPECT_EQ(tag, "TAG1      ");
    EXPECT_EQ(core::trimr(dwg), "part.dwg");
    EXPECT_EQ(dwg.size(), 100u);

    // The first pass reads the first seven fields the same way.
    std::int16_t kh1 = 0, kk1 = 0, dir1 = 0;
    std::string type1, nom1;
    float bo1 = 1, ho1 = 1;
    ASSERT_EQ(core::read_record(core::fout(t, 1, 7), line,
                                {core::into(kh1), core::into(kk1), core::into(type1, 4), core::into(dir1),
                                 core::into(nom1, 30), core::into(bo1), core::into(ho1)}),
              ReadStatus::ok);
    EXPECT_EQ(kh1, kh);
    EXPECT_EQ(kk1, kk);
    EXPECT_EQ(type1, type);
    EXPECT_EQ(nom1, nom);
    EXPECT_FLOAT_EQ(ho1, ho);
}

// A technology-table line as the main program writes it: A10, I4, A10, I4, I4, I2, A11, F7.4,
// F7.4, A4, A11, A10, A10, A50, F8.2, F8.2, A128.
TEST_F(ShippedFormats, TechnologyLineReadsEveryColumn)
{
    std::string line = std::string("005.1     ") + "   3" + "0.05*     " + "   1" + "   2" + " 0" + "L40.5      " +
                       " 0.1000" + "-0.1000" + "h12 " + "0.2+0.1    " + "ABC       " + "T1        " +
                       std::string("op.dwg") + std::string(44, ' ') + "    0.00" + "    0.00";
    std::string rnop, sb, snom, ckt, rz, handle, tag, dwg;
    std::int16_t br = 0, nr = 0, kr = 0, rdr = -1;
    float rbo = 0, rho = 0;
    ASSERT_EQ(
        core::read_record(core::fout(t, 13, 45), line,
                          {core::into(rnop, 10), core::into(br), core::into(sb, 10), core::into(nr), core::into(kr),
                           core::into(rdr), core::into(snom, 12), core::into(rbo), core::into(rho), core::into(ckt, 4),
                           core::into(rz, 12), core::into(handle, 10), core::into(tag, 10), core::into(dwg, 100)}),
        ReadStatus::ok);
    EXPECT_EQ(rnop, "005.1     ");
    EXPECT_EQ(br, 3);
    EXPECT_EQ(sb, "0.05*     ");
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(kr, 2);
    EXPECT_EQ(rdr, 0);
    EXPECT_EQ(snom, "L40.5       ");  // A11 into a text of 12: left-adjusted, padded
    EXPECT_FLOAT_EQ(rbo, 0.1f);
    EXPECT_FLOAT_EQ(rho, -0.1f);
    EXPECT_EQ(ckt, "h12 ");
    EXPECT_EQ(rz, "0.2+0.1     ");
    EXPECT_EQ(handle, "ABC       ");
    EXPECT_EQ(tag, "T1        ");
    EXPECT_EQ(core::trimr(dwg), "op.dwg");
}

TEST_F(ShippedFormats, TitlesOfEveryCommandExist)
{
    for (int n = 99; n <= 106; ++n) EXPECT_EQ(core::fout(t, 13, n).rfind("(1x, FOUT ERROR", 0), std::string::npos) << n;
    std::string date = core::sfout(t, 1, 5);
    EXPECT_EQ(date.rfind("(1x, FOUT", 0), std::string::npos);
}

}  // namespace

// The digit-pair writers give what std::to_chars gives, over every digit count and sign.
TEST(DecimalDigits, WrittenAsToCharsWritesThem)
{
    std::vector<long> values;
    for (long v = -1200; v <= 12000; ++v) values.push_back(v);
    for (long v : {99999L, 100000L, 32767L, -32768L, 2147483647L, -2147483648L, 9223372036854775807L,
                   std::numeric_limits<long>::min()})
        values.push_back(v);
    for (long v : values) {
        char expected[24];
        const auto [end, ec] = std::to_chars(expected, expected + sizeof expected, v);
        ASSERT_EQ(ec, std::errc());
        const std::string want(expected, end);
        char room[24];
        EXPECT_EQ(std::string(room, core::put_decimal(room, room + sizeof room, v)), want) << v;
        if (v >= 0) {
            char back[24];
            char* const first = core::digits_backwards(back + sizeof back, std::uint64_t(v));
            EXPECT_EQ(std::string(first, back + sizeof back), want) << v;
        }
    }
    // A room too small for the number: nothing written.
    char small[6];
    EXPECT_EQ(core::put_decimal(small, small + sizeof small, -2147483648L), small);
}
