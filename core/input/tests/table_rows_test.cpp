// Tests of the run's tables: every reader takes from them what reading the file gives it, and
// an input table is read from its file once a run.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/tests/run_fixture.h"
#include "core/base/tvl_preread.h"
#include "core/input/table_rows.h"
#include "testsupport/tvl_test_files.h"

namespace {

using Kind = core::FmtTarget::Kind;

/// A reader's targets: the kind of each and the length of each text.
struct Field {
    Kind kind;
    std::size_t len = 0;
};
struct Reader {
    const char* name;
    std::vector<Field> fields;
};

Field I() { return {Kind::i16, 0}; }
Field L() { return {Kind::i32, 0}; }
Field R() { return {Kind::r32, 0}; }
Field T(std::size_t n) { return {Kind::text, n}; }

/// The drawing table's readers as they read a line, and readers whose targets differ from them.
const std::vector<Reader> kReaders = {
    {"pre-read", {I(), I(), T(20), I(), T(40), R(), R(), T(100), T(20)}},
    {"direction", {I(), I(), T(4), I(), T(40), R(), R(), T(10), T(10), T(50)}},
    {"runout pass", {I(), I(), T(4), I(), T(30), R(), R(), T(10), T(10), T(50)}},
    {"first pass", {I(), I(), T(4), I(), T(40), R(), R()}},
    {"narrow texts", {I(), I(), T(2), I(), T(7), R(), R(), T(3), T(0), T(49)}},
    {"other kinds", {L(), I(), T(4), L()}},
    {"a real for an integer", {I(), R(), T(4)}},
    {"more than a line", {I(), I(), T(4), I(), T(40), R(), R(), T(10), T(10), T(50), I()}},
};

/// Layouts: the core's two drawing-table layouts, and layouts whose decoding serves only some
/// reads or none (an A without a width, a record break, too few fields, a kind that does not fit).
const char* const kLayouts[] = {
    "(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10,A50)",
    "(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10)",
    "(I4,1X,I3,A4,2X,I2,A30,F7.4,F7.4,A10,A10,A50)",
    "(I4,I4,A,I2,A30,F7.4,F7.4,A10,A10,A50)",
    "(I4,I4,A4/I2,A30)",
    "(I4,I4,A4,I2)",
    "(I4,F4.1,A4,I2,A30)",
    "(2(I4),A4,I2,A30,2F7.4,3A10)",
};

/// Table files: comments, blank and short lines, broken rows (a letter in a number, a real
/// with two points, a number out of range), line ends of both kinds, a last line cut off.
struct Content {
    const char* name;
    std::string bytes;
};
const std::string kGood =
    "   0   1ЛВ   1                                 0.0000 0.0000H1        T1        D1\r\n"
    "   1   2ТОРЦ 1 45h12                           0.0000-0.2500\r\n";
/// Lines of Latin letters that decode whole with the layouts of plain fields, each carried on
/// past the widest layout, and a short line between them.
std::string wideLines()
{
    auto pad = [](std::string t, std::size_t w) {
        t.resize(w, ' ');
        return t;
    };
    const std::vector<std::string> heads = {
        "   0   1LV   1" + pad("", 30) + " 0.0000 0.0000" + pad("H1", 10) + pad("T1", 10),
        "   1   2TORC 1" + pad("45h12", 30) + " 0.0000-0.2500" + pad("H2", 10) + pad("T2", 10),
        "  12  13KON  2" + pad("D20..20.1", 30) + " 0.1000-0.1000" + pad("", 10) + pad("T3", 10)};
    std::string out;
    std::size_t n = 0;
    for (int round = 0; round < 2; ++round) {
        for (const std::string& head : heads) {
            std::string line = head;
            for (std::size_t k = line.size(); k < 170; ++k) line += static_cast<char>('a' + (k + n) % 26);
            out += line + "\r\n" + (n++ % 2 == 0 ? "   7   8\r\n" : "");
        }
    }
    return out;
}

/// Lines carried on with blanks: past every layout, ending inside a field, a line of blanks
/// alone, blanks before a CR that does not end the line, a tab among the blanks.
std::string paddedLines()
{
    const std::string good = kGood.substr(0, kGood.find('\r'));
    return "   0   1ЛВ   1" + std::string(40, ' ') + "\r\n" + "   1   2ТОРЦ 1 45h12" + std::string(300, ' ') + "\r\n" +
           std::string(90, ' ') + "\r\n" + good + "   \r   \r\n" + "   3   4ТОРЦ 1 46 \t  \n" + "   5   6ТОРЦ 1" +
           std::string(17, ' ') + "x" + std::string(33, ' ') + "\n" + kGood;
}
const std::vector<Content> kContents = {
    {"good", kGood},
    {"comments and blank lines", "* drawing of the shaft\r\n" + kGood + "\r\n   \r\n*\r\n" + kGood},
    {"broken rows", kGood + "  x1   3ТОРЦ 1 20\r\n" + "   2   3ТОРЦ 1 20                          1.2.3  0.0000\r\n" +
                        "99999   4ТОРЦ 1 20\r\n" + kGood},
    {"short and long lines", "   3\r\n" + kGood.substr(0, kGood.find('\r')) + std::string(300, 'x') + "\r\n" + kGood},
    {"line ends without CR", "   1   2ТОРЦ 1 45\n   2   3ТОРЦ 2 46\n"},
    {"last line cut off", kGood + "   5   6ТОРЦ 1 12"},
    {"empty", ""},
    {"lines wider than every layout", wideLines()},
    {"lines padded with blanks", paddedLines()},
};

/// What one read gives, written out: the status of the line, the read's status and every target.
using Trace = std::vector<std::string>;

struct Values {
    std::vector<std::int16_t> i16;
    std::vector<std::int32_t> i32;
    std::vector<float> r32;
    std::vector<std::string> text;
    std::vector<core::FmtTarget> targets;

    explicit Values(const Reader& r) : i16(r.fields.size(), -7), i32(r.fields.size(), -7), r32(r.fields.size(), -7.0f)
    {
        text.assign(r.fields.size(), "?");
        for (std::size_t k = 0; k < r.fields.size(); ++k) {
            switch (r.fields[k].kind) {
            case Kind::i16: targets.push_back(core::into(i16[k])); break;
            case Kind::i32: targets.push_back(core::into(i32[k])); break;
            case Kind::r32: targets.push_back(core::into(r32[k])); break;
            default: targets.push_back(core::into(text[k], r.fields[k].len)); break;
            }
        }
    }
    void writeTo(const Reader& r, Trace& out) const
    {
        for (std::size_t k = 0; k < r.fields.size(); ++k) {
            switch (r.fields[k].kind) {
            case Kind::i16: out.push_back(std::to_string(i16[k])); break;
            case Kind::i32: out.push_back(std::to_string(i32[k])); break;
            case Kind::r32: out.push_back(std::to_string(std::bit_cast<std::uint32_t>(r32[k]))); break;
            default: out.push_back("[" + text[k] + "]"); break;
            }
        }
    }
};

/// The reads after the last line: the core's readers stop at the first, the walk answers more.
constexpr int kReadsAfterTheEnd = 3;

/// Reading the file itself, line by line, each line with the targets of the next of the readers
/// in turn (fresh targets for each line, or each reader's own targets kept from line to line).
Trace readTheFile(const std::string& path, const std::string& layout, std::span<const Reader> rs, bool keep = false)
{
    core::Units units;
    Trace t;
    if (units.open(1, path, core::Units::Mode::read_records) != 0) return {"cannot open"};
    std::vector<Values> kept(rs.begin(), rs.end());
    std::string line;
    std::size_t n = 0;
    for (int after = 0; after < kReadsAfterTheEnd;) {
        const int st = units.read_line(1, line);
        t.push_back("line " + std::to_string(st));
        if (st != 0) {
            ++after;
            continue;
        }
        const std::size_t which = n++ % rs.size();
        Values fresh(rs[which]);
        Values& v = keep ? kept[which] : fresh;
        t.push_back("read " + std::to_string(static_cast<int>(core::read_record(layout, line, v.targets))));
        v.writeTo(rs[which], t);
    }
    units.close(1);
    return t;
}

/// The same through the run's table, in one walk.
Trace readTheTable(core::RunContext& ctx, const std::string& layout, std::span<const Reader> rs, bool keep = false)
{
    core::table_lines* table = core::read_table(ctx, "TIRVELO.TKR", core::kUnitTkr);
    if (table == nullptr) return {"cannot open"};
    core::TableRows rows(*table, layout, core::kTkrShape);
    std::vector<Values> kept(rs.begin(), rs.end());
    Trace t;
    std::size_t n = 0;
    for (int after = 0; after < kReadsAfterTheEnd;) {
        const int st = rows.next();
        t.push_back("line " + std::to_string(st));
        if (st != 0) {
            ++after;
            continue;
        }
        const std::size_t which = n++ % rs.size();
        Values fresh(rs[which]);
        Values& v = keep ? kept[which] : fresh;
        t.push_back("read " + std::to_string(static_cast<int>(rows.read(v.targets))));
        v.writeTo(rs[which], t);
    }
    return t;
}

class TableRowsRead : public testing_run::RunTest, public ::testing::WithParamInterface<Content> {};

TEST_P(TableRowsRead, EveryReaderTakesWhatTheFileGivesIt)
{
    const std::string path = (dir_ / "TIRVELO.TKR").string();
    tvl::testing::writeFileBytes(path, GetParam().bytes);
    // Twice round: the first walks decode the lines, the later ones take them decoded.
    for (int round = 1; round <= 2; ++round) {
        for (const char* layout : kLayouts) {
            for (const Reader& r : kReaders) {
                EXPECT_EQ(readTheTable(*ctx_, layout, {&r, 1}), readTheFile(path, layout, {&r, 1}))
                    << "round " << round << ", layout " << layout << ", reader " << r.name;
            }
        }
    }
}

/// A walk whose reads change their targets from line to line: what a read takes from where the
/// read before took its values follows the targets, never the read before.
TEST_P(TableRowsRead, ReadersTakingTurnsInOneWalkTakeWhatTheFileGivesThem)
{
    const std::string path = (dir_ / "TIRVELO.TKR").string();
    tvl::testing::writeFileBytes(path, GetParam().bytes);
    const std::vector<Reader> turns = {kReaders[1], kReaders[1], kReaders[2], kReaders[0],
                                       kReaders[4], kReaders[1], kReaders[5], kReaders[3]};
    for (const char* layout : kLayouts) {
        for (const bool keep : {false, true}) {
            EXPECT_EQ(readTheTable(*ctx_, layout, turns, keep), readTheFile(path, layout, turns, keep))
                << "layout " << layout << (keep ? ", targets kept" : "");
        }
    }
}

/// A line the walk gives whole gives each reader of the walk's kinds what reading the line with
/// the reader's targets gives it; a reader of more fields than a line fills never takes it whole.
TEST_P(TableRowsRead, AWholeLineGivesWhatTheReadOfTheLineGives)
{
    const std::string path = (dir_ / "TIRVELO.TKR").string();
    tvl::testing::writeFileBytes(path, GetParam().bytes);
    auto ofTheShape = [](const Reader& r) {
        if (r.fields.size() > core::kTkrShape.size()) return false;
        for (std::size_t k = 0; k < r.fields.size(); ++k)
            if (r.fields[k].kind != core::kTkrShape[k]) return false;
        return true;
    };
    std::size_t wholeLines = 0;
    for (const char* layout : kLayouts) {
        for (const Reader& r : kReaders) {
            if (!ofTheShape(r)) continue;
            core::table_lines* table = core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
            ASSERT_NE(table, nullptr);
            core::TableRows rows(*table, layout, core::kTkrShape);
            for (std::size_t line = 0; rows.next() == 0; ++line) {
                const auto whole = rows.whole_line(r.fields.size());
                if (!whole) continue;
                ++wholeLines;
                Values taken(r), read(r);
                for (std::size_t k = 0; k < r.fields.size(); ++k) {
                    switch (r.fields[k].kind) {
                    case Kind::i16: taken.i16[k] = whole->i16(k); break;
                    case Kind::r32: taken.r32[k] = whole->r32(k); break;
                    default: core::put_text(taken.text[k], whole->text(k, r.fields[k].len), r.fields[k].len); break;
                    }
                }
                Trace a{"read 0"},
                    b{"read " + std::to_string(static_cast<int>(core::read_record(layout, rows.line(), read.targets)))};
                taken.writeTo(r, a);
                read.writeTo(r, b);
                EXPECT_EQ(a, b) << "layout " << layout << ", reader " << r.name << ", line " << line;
            }
        }
    }
    // The walk's longest reader asks for more fields than a line of the layout fills.
    const Reader& tooMany = kReaders.back();
    core::table_lines* table = core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
    ASSERT_NE(table, nullptr);
    core::TableRows rows(*table, kLayouts[0], core::kTkrShape);
    while (rows.next() == 0) {
        EXPECT_FALSE(rows.whole_line(tooMany.fields.size()).has_value());
    }
    if (std::string(GetParam().name) == "lines wider than every layout") {
        EXPECT_GT(wholeLines, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, TableRowsRead, ::testing::ValuesIn(kContents),
                         [](const ::testing::TestParamInfo<Content>& i) {
                             std::string n;
                             for (char c : std::string(i.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

using TableRowsPlain = testing_run::RunTest;

/// Contents of number fields: blanks, signs, points, zeros, rounding, the bounds of the kinds,
/// and fields the plan leaves to the formatted reader (exponents, many digits, bad fields).
const char* const kNumberFields[] = {
    "",
    "0",
    "-0",
    "+0",
    "-0.0",
    "  1 2 ",
    "\t7\0",
    "+12",
    "-007",
    "1 ",
    " +",
    "12345",
    "-32768",
    "32767",
    "32768",
    "-32769",
    "2147483647",
    "2147483648",
    "-",
    "+",
    "--1",
    "-+1",
    "- 1",
    " - ",
    "\t-\t3",
    "+ .5",
    "- .",
    "1-",
    "x",
    ".",
    "+.",
    ".5",
    "-.5",
    "1.",
    "1.2.3",
    "0.1",
    "0.3",
    "2.675",
    "1.0000001",
    "123456789012345",
    "1234567890123456",
    "0.000000000000000000001",
    "0.00000000000000000000001",
    "1234567890.12345",
    "1E3",
    "1.5D-2",
    "1+3",
    "-1.25e+1",
    "00000000000000000012.5",
    "9999999999999.99",
    "1e400",
    "3.4028236e38",
};

/// Every number field read by a walk through the table, as the formatted reader reads it from
/// the line: the status, each number to its bits and each text.
TEST_F(TableRowsPlain, NumberFieldsReadAsTheFormattedReaderReadsThem)
{
    // Wide fields, and fields narrow enough that no digit count can reach a bound (nine digits of
    // an integer, fifteen bytes of a real) at and below those widths.
    struct Widths {
        std::size_t i, r, l, d;
    };
    for (const Widths wd : {Widths{6, 25, 11, 25}, Widths{4, 15, 9, 7}, Widths{2, 16, 10, 3}}) {
        const std::string layout = "(I" + std::to_string(wd.i) + ",F" + std::to_string(wd.r) + ".3,1X,I" +
                                   std::to_string(wd.l) + ",F" + std::to_string(wd.d) + ".0,A4)";
        SCOPED_TRACE(layout);
        const std::array<Kind, 5> shape = {Kind::i16, Kind::r32, Kind::i32, Kind::r64, Kind::text};
        auto field = [](std::string t, std::size_t w) {
            t.resize(std::max(t.size(), w), ' ');
            return t.substr(0, w).insert(0, w - std::min(w, t.size()), ' ');
        };
        auto right = [](const std::string& t, std::size_t w) {
            return t.size() >= w ? t.substr(0, w) : std::string(w - t.size(), ' ') + t;
        };
        // Each case in the integer fields with reals that read, and in the real fields with
        // integers that read (a bad field makes the whole read bad), right- and left-justified, and
        // in a line that ends inside the field.
        std::vector<std::string> lines;
        for (const char* c : kNumberFields) {
            lines.push_back(right(c, wd.i) + right("1.5", wd.r) + "#" + right(c, wd.l) + right("-2.25", wd.d) + "TAIL");
            lines.push_back(field(c, wd.i) + field("7", wd.r) + " " + field(c, wd.l) + field("0.1", wd.d) + "T");
            lines.push_back(right("12", wd.i) + right(c, wd.r) + "#" + right("-3", wd.l) + field(c, wd.d) + "TAIL");
            lines.push_back(right("12", wd.i) + field(c, wd.r) + "#" + right("-3", wd.l) + right(c, wd.d));
            lines.push_back(right("12", wd.i) + right(c, wd.r / 2));
        }
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        tvl::testing::writeFileBytes(dir_ / "TIRVELO.TKR", bytes);
        ctx_->inputs.tkr = core::table_lines{};  // an input table is read once a run: read this one anew
        core::table_lines& t = *core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
        ASSERT_EQ(t.lines.size(), lines.size());
        for (int round = 1; round <= 2; ++round) {
            core::TableRows rows(t, layout, shape);
            ASSERT_FALSE(t.decodings.at(0).plan.empty());
            for (const std::string& line : lines) {
                ASSERT_EQ(rows.next(), 0);
                struct Got {
                    std::int16_t i = -7;
                    float r = -7;
                    std::int32_t l = -7;
                    double d = -7;
                    std::string text = "?";
                } got, want;
                auto targets = [](Got& g) {
                    return std::array<core::FmtTarget, 5>{core::into(g.i), core::into(g.r), core::into(g.l),
                                                          core::into(g.d), core::into(g.text, 6)};
                };
                const auto gt = targets(got), wt = targets(want);
                const core::ReadStatus st = rows.read(gt);
                EXPECT_EQ(st, core::read_record(layout, line, wt)) << "[" << line << "] round " << round;
                if (st != core::ReadStatus::ok) continue;
                EXPECT_EQ(got.i, want.i) << "[" << line << "]";
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got.r), std::bit_cast<std::uint32_t>(want.r))
                    << "[" << line << "]";
                EXPECT_EQ(got.l, want.l) << "[" << line << "]";
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got.d), std::bit_cast<std::uint64_t>(want.d))
                    << "[" << line << "]";
                EXPECT_EQ(got.text, want.text) << "[" << line << "]";
            }
        }
    }
}

/// Layouts the plan reads and layouts it leaves to the formatted reader.
TEST_F(TableRowsPlain, OnlyLayoutsOfPlainFieldsArePlanned)
{
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TKR", kGood);
    core::table_lines& t = *core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
    struct Case {
        const char* layout;
        bool planned;
    };
    const Case cases[] = {
        {"(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10,A50)", true},
        {" ( i4 , 1x,I3 A4 2X,I2,  A30,2F7.4,3A10,A50 )", true},
        {"(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10,A50)", true},
        {"(2(I4),A4,I2,A30,2F7.4,3A10)", false},     // a group
        {"(I4,I4,A4,I2,A30,E7.4,F7.4,A10)", false},  // an E field
        {"(I4.2,I4,A4,I2,A30)", false},              // an I with its digits
        {"(I4,I4,'AB',A4,I2,A30)", false},           // a literal
        {"(I4,I4,A4/I2,A30)", false},                // a record break
        {"(I4,I4,A4,I2,A30", false},                 // no closing parenthesis
    };
    for (const Case& c : cases) {
        core::TableRows rows(t, c.layout, core::kTkrShape);
        const core::table_decoding& d = t.decodings.back();
        EXPECT_EQ(!d.plan.empty(), c.planned) << c.layout;
    }
    // The second layout's fields lie where the first one's do but for the third: 1X moves it.
    const core::table_decoding& second = t.decodings.at(1);
    ASSERT_FALSE(second.plan.empty());
    EXPECT_EQ(second.plan[1].pos, 5u);
    EXPECT_EQ(second.plan[1].width, 3u);
    EXPECT_EQ(second.plan[3].pos, 14u);
    EXPECT_EQ(second.served_by, core::kOwnLines);
}

class TableRowsKept : public testing_run::RunTest {
protected:
    /// Writes the lines (each ended by CR LF) as the work folder's TIRVELO.TTP and reads the table.
    core::table_lines* readTtpOf(const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const std::string& l : lines) bytes += l + "\r\n";
        tvl::testing::writeFileBytes(dir_ / "TIRVELO.TTP", bytes);
        return core::read_table(*ctx_, "TIRVELO.TTP", core::kUnitTtr);
    }
    /// Reads every line of the table through its rows (a Got's targets) and compares each with what
    /// the formatted reader reads of the same line; `decodedWhole` gets how many lines the plan
    /// decoded whole.
    template <class Got>
    static void readAsTheFormattedReader(core::table_lines& t, const char* layout, std::span<const Kind> shape,
                                         const std::vector<std::string>& lines, std::size_t& decodedWhole)
    {
        core::TableRows rows(t, layout, shape);
        ASSERT_FALSE(t.decodings[0].plan.empty());
        decodedWhole = 0;
        for (const std::string& line : lines) {
            ASSERT_EQ(rows.next(), 0);
            Got got, want;
            const core::ReadStatus st = rows.read(got.targets());
            ASSERT_EQ(st, core::read_record(layout, line, want.targets())) << "[" << line << "]";
            ASSERT_EQ(got.text(), want.text()) << "[" << line << "]";
            decodedWhole += t.decodings[0].lines[rows.row() - 1].state == core::decoded_line::State::ok;
        }
    }
};

TEST_F(TableRowsKept, DecodingsServeOnlyWhereTheFieldsHaveTheirOwnWidths)
{
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TKR", kGood);
    core::table_lines& t = *core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
    core::TableRows stock(t, "(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10,A50)", core::kTkrShape);
    core::TableRows shorter(t, "(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10)  ", core::kTkrShape);
    core::TableRows unsized(t, "(I4,I4,A,I2,A30,F7.4,F7.4,A10,A10,A50)", core::kTkrShape);
    ASSERT_EQ(t.decodings.size(), 3u);
    EXPECT_TRUE(t.decodings[0].by_field);
    EXPECT_EQ(t.decodings[0].kinds.size(), 10u);
    EXPECT_EQ(t.decodings[0].widths, (std::vector<std::size_t>{0, 0, 4, 0, 30, 0, 0, 10, 10, 50}));
    EXPECT_EQ(t.decodings[1].layout, "(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10)");
    EXPECT_EQ(t.decodings[1].kinds.size(), 9u);  // one line fills nine fields
    EXPECT_FALSE(t.decodings[2].by_field);
    // Both drawing-table layouts are read by plans; the shorter one's fields are the first of
    // the longer one's, so its lines come from the longer one's decoding.
    EXPECT_EQ(t.decodings[0].plan.size(), 10u);
    EXPECT_EQ(t.decodings[0].served_by, core::kOwnLines);
    EXPECT_EQ(t.decodings[1].served_by, 0u);
    EXPECT_TRUE(t.decodings[1].lines.empty());
    EXPECT_TRUE(t.decodings[2].plan.empty());
    EXPECT_EQ(t.decodings[2].served_by, core::kOwnLines);
    // A walk with a layout and kinds already met takes their decoding.
    core::TableRows again(t, "(I4,I4,A4,I2,A30,F7.4,F7.4,A10,A10,A50)", core::kTkrShape);
    EXPECT_EQ(t.decodings.size(), 3u);
}

TEST_F(TableRowsKept, AServedLayoutReadsOnItsOwnWhatTheLongerOneCannotDecode)
{
    // The third field is bad: the longer layout's decoding of the line is not whole, while the
    // shorter layout, whose reads it serves, reads the line whole.
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TKR", "   1   2   x\r\n   3   4   5\r\n   31234   6\r\n");
    core::table_lines& t = *core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
    const std::array<Kind, 3> shape = {Kind::i16, Kind::i16, Kind::i16};
    core::TableRows longer(t, "(I4,I4,I4)", shape);
    core::TableRows shorter(t, "( I4 , I4 )", shape);
    // Fields of the same kinds and widths at other places: not served.
    core::TableRows moved(t, "(I4,1X,I4)", shape);
    ASSERT_EQ(t.decodings.at(1).served_by, 0u);
    EXPECT_EQ(t.decodings.at(2).served_by, core::kOwnLines);
    for (const char* line : {"   1   2   x", "   3   4   5", "   31234   6"}) {
        std::int16_t m1 = -7, m2 = -7, e1 = -7, e2 = -7;
        ASSERT_EQ(moved.next(), 0);
        EXPECT_EQ(moved.read({core::into(m1), core::into(m2)}), core::ReadStatus::ok);
        ASSERT_EQ(core::read_record("(I4,1X,I4)", line, {core::into(e1), core::into(e2)}), core::ReadStatus::ok);
        EXPECT_EQ(m2, e2) << line;
        std::int16_t a = -7, b = -7, c = -7;
        ASSERT_EQ(longer.next(), 0);
        EXPECT_EQ(longer.read({core::into(a), core::into(b), core::into(c)}),
                  core::read_record("(I4,I4,I4)", line, {core::into(a), core::into(b), core::into(c)}));
        ASSERT_EQ(shorter.next(), 0);
        std::int16_t x = -7, y = -7, ex = -7, ey = -7;
        EXPECT_EQ(shorter.read({core::into(x), core::into(y)}), core::ReadStatus::ok) << line;
        ASSERT_EQ(core::read_record("( I4 , I4 )", line, {core::into(ex), core::into(ey)}), core::ReadStatus::ok);
        EXPECT_EQ(x, ex) << line;
        EXPECT_EQ(y, ey) << line;
    }
}

TEST_F(TableRowsKept, AnInputTableIsReadOnceARun)
{
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TKR", "   1   2ТОРЦ 1 45\r\n");
    core::table_lines* first = core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
    ASSERT_NE(first, nullptr);
    // Every later step of the run takes the lines the first read gave, whatever the file holds.
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TKR", "   7   8ТОРЦ 1 45\r\n   8   9ТОРЦ 1 45\r\n");
    core::table_lines* later = core::read_table(*ctx_, "TIRVELO.TKR", core::kUnitTkr);
    EXPECT_EQ(later, first);
    ASSERT_EQ(later->lines.size(), 1u);
    EXPECT_EQ(later->lines[0].substr(0, 8), "   1   2");
    EXPECT_FALSE(ctx_->units.is_open(core::kUnitTkr));
}

/// A table read whole gives the lines and end statuses a stream of records gives line by line:
/// lines longer than the blocks the file is read in, a CR and its LF on either side of a block's
/// end, lines ended by LF alone, lone CRs, empty lines, and each way a file can end.
TEST_F(TableRowsKept, ATableGivesTheLinesAndStatusesOfAStreamOfRecords)
{
    std::string big = std::string(65535, 'a') + "\r\n";  // the CR last in the first 64 KiB, its LF next
    for (std::size_t k = 0; big.size() < 3 * 65536 + 100; ++k) {
        big += std::string(k % 300, static_cast<char>('b' + k % 20));
        big += k % 7 == 0 ? "\n" : k % 11 == 0 ? "\r\r\n" : k % 13 == 0 ? "\r" : "\r\n";
    }
    big += std::string(70000, 'z') + "\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"empty", ""},
                          {"one line", "5\r\n"},
                          {"no line end at the end", big + "   5   6"},
                          {"a lone CR at the end", big + "\r"},
                          {"a line end at the end", big},
                          {"empty lines", "\n\r\n\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvl::testing::writeFileBytes(dir_ / "TIRVELO.LST", c.bytes);
        const std::string path = (dir_ / "TIRVELO.LST").string();
        core::Units units;
        ASSERT_EQ(units.open(1, path, core::Units::Mode::read_records), 0);
        std::vector<std::string> expected;
        std::string line;
        int status = 0;
        while ((status = units.read_line(1, line)) == 0) expected.push_back(line);
        const int after = units.read_line(1, line);
        units.close(1);
        const core::table_lines* t = core::read_table(*ctx_, "TIRVELO.LST", core::kUnitTkr);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(t->lines[i], expected[i]) << "line " << i;
        EXPECT_EQ(t->end_status, status);
        EXPECT_EQ(t->after_end_status, after);
        EXPECT_FALSE(ctx_->units.is_open(core::kUnitTkr));
    }
    // Only a regular file is a table, as only such a file opens as a stream.
    std::filesystem::create_directory(dir_ / "TIRVELO.DIR");
    EXPECT_EQ(core::read_table(*ctx_, "TIRVELO.DIR", core::kUnitTkr), nullptr);
}

/// A table keeps its lines without their trailing blanks, whatever their number and wherever the
/// file's blocks end among them: after a CR that ends a line's text, across a block's end, a
/// line of blanks alone; a CR or a tab before the blanks stays.
TEST_F(TableRowsKept, ALineIsKeptWithoutItsTrailingBlanks)
{
    // Blanks across the first block's end.
    std::string bytes = std::string(65500, 'a') + std::string(100, ' ') + "\r\n";
    bytes += std::string(65429, 'b') + std::string(40, ' ') + "\r";  // the CR last in the second block
    ASSERT_EQ(bytes.size(), 2u * 65536u);
    bytes += "\n" + std::string(70000, ' ') + "\n";  // a line of blanks over the third block's end
    bytes += "c\r   \r\n d\t  \r\n\r\n \r\n";
    for (std::size_t k = 0; k < 200; ++k)
        bytes += std::string(k % 9, 'e') + std::string(k, ' ') + (k % 3 ? "\r\n" : "\n");
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TTR", bytes);
    core::Units units;
    ASSERT_EQ(units.open(1, (dir_ / "TIRVELO.TTR").string(), core::Units::Mode::read_records), 0);
    std::vector<std::string> expected;
    std::string line;
    while (units.read_line(1, line) == 0) {
        const std::size_t end = line.find_last_not_of(' ');
        expected.push_back(end == std::string::npos ? std::string() : line.substr(0, end + 1));
    }
    units.close(1);
    const core::table_lines* t = core::read_table(*ctx_, "TIRVELO.TTR", core::kUnitTtr);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(t->lines[i], expected[i]) << "line " << i;
    EXPECT_EQ(t->lines[0], std::string(65500, 'a'));
    EXPECT_EQ(t->lines[1], std::string(65429, 'b'));
    EXPECT_EQ(t->lines[2], "");
    EXPECT_EQ(t->lines[3], "c\r");
    EXPECT_EQ(t->lines[4], " d\t");
    EXPECT_EQ(t->lines.bytes.size(), t->lines.ends.back());
}

/// However little room the read of a table's lines starts with, its block grows as the lines
/// come in, the line being read moved down to the lines kept first: every room gives the lines,
/// the statuses and the bytes that the file's own room gives (those of a stream of records).
TEST_F(TableRowsKept, TheLinesDoNotDependOnTheRoomTheReadStartsWith)
{
    std::string lines;
    for (std::size_t k = 0; k < 120; ++k) {
        lines += std::string(k % 17, static_cast<char>('a' + k % 26)) + std::string(k % 5 == 0 ? 40 : k % 4, ' ');
        lines += k % 6 == 0 ? "\n" : k % 9 == 0 ? "\r\r\n" : k % 10 == 0 ? " \r \n" : "\r\n";
    }
    const std::string cases[] = {lines, lines + "  cut  ", lines + "\r", "", "\n\n", std::string(300, ' ') + "x\r\n"};
    const std::string path = (dir_ / "TIRVELO.LST").string();
    for (const std::string& bytes : cases) {
        tvl::testing::writeFileBytes(dir_ / "TIRVELO.LST", bytes);
        core::Units units;
        ASSERT_EQ(units.open(1, path, core::Units::Mode::read_records), 0);
        std::vector<std::string> expected;
        std::string line;
        int status = 0;
        while ((status = units.read_line(1, line)) == 0) {
            const std::size_t end = line.find_last_not_of(' ');
            expected.push_back(end == std::string::npos ? std::string() : line.substr(0, end + 1));
        }
        units.close(1);
        for (const std::size_t room : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                       std::size_t{64}, bytes.size(), bytes.size() + 1, bytes.size() + 100}) {
            SCOPED_TRACE("file of " + std::to_string(bytes.size()) + " bytes, room " + std::to_string(room));
            core::table_text t;
            int st = 0, after = 0;
            ASSERT_TRUE(core::read_record_lines(path, t, st, after, room));
            ASSERT_EQ(t.size(), expected.size());
            std::size_t total = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(t[i], expected[i]) << "line " << i;
                total += expected[i].size();
            }
            EXPECT_EQ(t.bytes.size(), total);
            EXPECT_EQ(st, status);
            EXPECT_EQ(after, 1);
        }
    }
}

TEST_F(TableRowsKept, ATableThatCannotBeOpenedIsTriedAgain)
{
    EXPECT_EQ(core::read_table(*ctx_, "TIRVELO.TTR", core::kUnitTtr), nullptr);
    tvl::testing::writeFileBytes(dir_ / "TIRVELO.TTR", "5\r\n");
    core::table_lines* t = core::read_table(*ctx_, "TIRVELO.TTR", core::kUnitTtr);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->lines.size(), 1u);
    EXPECT_EQ(t->lines[0], "5");
}

TEST_F(TableRowsKept, ATableTheRunWritesIsReadAtEveryRead)
{
    const auto path = dir_ / "TIRVELO.TTP";
    tvl::testing::writeFileBytes(path, "5            1\r\n10           2\r\n");
    const char* layout = "(A10,I4)";
    auto readAll = [&] {
        core::TableRows rows(*core::read_table(*ctx_, "TIRVELO.TTP", core::kUnitTtr), layout, core::kTtrShape);
        std::vector<std::string> ops;
        while (rows.next() == 0) {
            std::string op;
            std::int16_t br = 0;
            EXPECT_EQ(rows.read({core::into(op, 10), core::into(br)}), core::ReadStatus::ok);
            ops.push_back(std::string(core::trimr(op)) + ":" + std::to_string(br));
        }
        return ops;
    };
    EXPECT_EQ(readAll(), (std::vector<std::string>{"5:1", "10:2"}));
    tvl::testing::writeFileBytes(path, "7            5\r\n10           2\r\n20           4\r\n");
    // Read again: the decoding of the line that stayed is kept, the changed and the new lines
    // wait to be decoded anew.
    ASSERT_NE(core::read_table(*ctx_, "TIRVELO.TTP", core::kUnitTtr), nullptr);
    const core::table_decoding& d = ctx_->inputs.other.decodings.at(0);
    using State = core::decoded_line::State;
    ASSERT_EQ(d.lines.size(), 3u);
    EXPECT_EQ(d.lines[0].state, State::not_yet);
    EXPECT_EQ(d.lines[1].state, State::ok);
    EXPECT_EQ(d.lines[2].state, State::not_yet);
    EXPECT_EQ(readAll(), (std::vector<std::string>{"7:5", "10:2", "20:4"}));
    EXPECT_TRUE(ctx_->inputs.tkr.lines.empty());
}

/// A line whose number fields repeat those of the line before takes their numbers from it only
/// where that line is decoded from its bytes as they are now: not from a line passed over
/// without a read (not decoded yet), nor from a line that changed when the table was read again.
TEST_F(TableRowsKept, RepeatedNumberFieldsAreTakenOnlyFromALineDecodedAsItIsNow)
{
    const char* layout = "(A2,I4,A2,I4,I4)";
    // Each line as a read gives it, or "-" where the walk passes it over.
    auto walk = [&](core::table_lines& t, const std::vector<bool>& readRow) {
        core::TableRows rows(t, layout, core::kTtrShape);
        std::vector<std::string> got;
        for (const bool read : readRow) {
            EXPECT_EQ(rows.next(), 0);
            if (!read) {
                got.push_back("-");
                continue;
            }
            std::string a, b;
            std::int16_t x = -7, y = -7, z = -7;
            const auto st =
                rows.read({core::into(a, 2), core::into(x), core::into(b, 2), core::into(y), core::into(z)});
            got.push_back(std::to_string(static_cast<int>(st)) + ":" + std::to_string(x) + ":" + std::to_string(y) +
                          ":" + std::to_string(z));
        }
        return got;
    };
    auto want = [&](const std::vector<std::string>& lines, const std::vector<bool>& readRow) {
        std::vector<std::string> out;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!readRow[k]) {
                out.push_back("-");
                continue;
            }
            std::string a, b;
            std::int16_t x = -7, y = -7, z = -7;
            const auto st = core::read_record(
                layout, lines[k], {core::into(a, 2), core::into(x), core::into(b, 2), core::into(y), core::into(z)});
            out.push_back(std::to_string(static_cast<int>(st)) + ":" + std::to_string(x) + ":" + std::to_string(y) +
                          ":" + std::to_string(z));
        }
        return out;
    };
    const std::vector<std::string> first = {"a    5b    6   7", "a    5b    6   8", "a    5b    9   8",
                                            "a   12b    9   8"};
    const std::vector<std::string> second = {"a    4b    6   7", "a    4b    3   8", "a    5b    9   8",
                                             "a    5b    9   8", "a    5   x   8"};
    // Every second line passed over: the lines read repeat fields of lines not decoded yet.
    const std::vector<bool> everySecond = {false, true, false, true};
    core::table_lines* t = readTtpOf(first);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(walk(*t, everySecond), want(first, everySecond));
    const std::vector<bool> all(first.size(), true);
    EXPECT_EQ(walk(*t, all), want(first, all));
    // Read again: the first two lines changed, the third stayed, two more lines (the last one bad
    // in a field the line before does not share). The changed lines are passed over first.
    t = readTtpOf(second);
    ASSERT_NE(t, nullptr);
    const std::vector<bool> changedPassed = {false, false, true, true, true};
    EXPECT_EQ(walk(*t, changedPassed), want(second, changedPassed));
    const std::vector<bool> allSecond(second.size(), true);
    EXPECT_EQ(walk(*t, allSecond), want(second, allSecond));
}

/// The numbers of a decoded line lie one after the other, the texts between them taking no room:
/// each number field of a layout, of a layout its decoding serves and of a line the formatted
/// reader decodes (an exponent) must be read from its own place, never a neighbour's, and a line
/// passed over must not lend the line after it numbers it never had.
TEST_F(TableRowsKept, EveryNumberFieldIsReadFromItsOwnPlaceAmongALinesNumbers)
{
    const char* longLayout = "(A3,I4,A2,I3,I5,I2,A4,F6.2,F7.3,A2)";
    const char* shortLayout = "(A3,I4,A2,I3)";
    const std::vector<std::string> lines = {
        "ab    7cd 12  345 6wxyz  1.50 -2.125ok",
        "ab    7cd 12  345 6wxyz  1.50 -2.125ok",
        "ab   -7cd-12-3456-6wxyz  1.5E1-2.125ok",  // the plan leaves an exponent to the reader
        "ab   -7cd-12-3456-6wxyz-99.99  0.001ok",
        "ab    8cd 13    0 0    0   .5     .5",
        "ab32767cd999  -12 1    0  7.25",          // ends inside the last real
        "ab   12",                                 // ends inside the third field
        "ab   12cd  x  345 6wxyz  1.50 -2.125ok",  // a bad integer
        "ab   12cd  1  345 6wxyz  1.50 -2.125ok",
    };
    core::table_lines* t = readTtpOf(lines);
    ASSERT_NE(t, nullptr);
    struct Got {
        std::string a, b, c, d;
        std::int16_t x = -7, y = -7, z = -7, w = -7;
        float r = -7, q = -7;
        std::string text() const
        {
            return a + "|" + std::to_string(x) + "|" + b + "|" + std::to_string(y) + "|" + std::to_string(z) + "|" +
                   std::to_string(w) + "|" + c + "|" + std::to_string(std::bit_cast<std::uint32_t>(r)) + "|" +
                   std::to_string(std::bit_cast<std::uint32_t>(q)) + "|" + d;
        }
    };
    auto longTargets = [](Got& g) {
        return std::array<core::FmtTarget, 10>{
            core::into(g.a, 3), core::into(g.x),    core::into(g.b, 2), core::into(g.y), core::into(g.z),
            core::into(g.w),    core::into(g.c, 4), core::into(g.r),    core::into(g.q), core::into(g.d, 2)};
    };
    auto shortTargets = [](Got& g) {
        return std::array<core::FmtTarget, 4>{core::into(g.a, 3), core::into(g.x), core::into(g.b, 2), core::into(g.y)};
    };
    // A walk with one of the layouts, reading the lines `read` marks: each read as read_record
    // reads the line.
    auto walk = [&](const char* layout, bool wide, const std::vector<bool>& read) {
        core::TableRows rows(*t, layout, core::kTtrShape);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            ASSERT_EQ(rows.next(), 0);
            if (!read[k]) continue;
            Got got, want;
            core::ReadStatus st{}, expected{};
            if (wide) {
                st = rows.read(longTargets(got));
                expected = core::read_record(layout, lines[k], longTargets(want));
            } else {
                st = rows.read(shortTargets(got));
                expected = core::read_record(layout, lines[k], shortTargets(want));
            }
            EXPECT_EQ(st, expected) << layout << " [" << lines[k] << "]";
            if (st == core::ReadStatus::ok) {
                EXPECT_EQ(got.text(), want.text()) << layout << " [" << lines[k] << "]";
            }
        }
    };
    const std::vector<bool> all(lines.size(), true);
    std::vector<bool> everySecond(lines.size(), false);
    for (std::size_t k = 1; k < lines.size(); k += 2) everySecond[k] = true;
    // The longer layout's decoding keeps the lines; the shorter one's reads are served by it.
    walk(longLayout, true, everySecond);
    walk(shortLayout, false, all);
    ASSERT_EQ(t->decodings.size(), 2u);
    ASSERT_EQ(t->decodings[1].served_by, 0u);
    walk(longLayout, true, all);
    // The numbers take room only for the fields that hold numbers.
    EXPECT_EQ(t->decodings[0].number_stride, 6u);
    EXPECT_EQ(t->decodings[0].numbers.size(), 6 * lines.size());
}

/// A number field that repeats the line before takes its number from there only where its own
/// bytes repeat: lines whose fields of one, seven, eight and more bytes change one at a time, the
/// bytes around them changing independently, each line cut at any length (so that only one of two
/// neighbours, or neither, holds eight bytes from a field's place). Every read as read_record
/// reads the line.
TEST_F(TableRowsKept, ARepeatedNumberIsTakenOnlyWhereItsOwnBytesRepeat)
{
    const char* layout = "(A1,I1,I7,A2,F8.3,I8,A1,F12.4,I10,A3)";
    const char* const variants[][3] = {{"a", "b", "c"},
                                       {"1", "2", " "},
                                       {"     12", "     13", "-    12"},
                                       {"xy", "xz", "  "},
                                       {"   1.500", "   1.501", "  -1.500"},
                                       {"       7", "      17", "-      7"},
                                       {"q", "r", "."},
                                       {"    123.4567", "    123.4568", "   -123.4567"},
                                       {"1234567890", "1234567891", "   -123456"},
                                       {"end", "END", "   "}};
    std::vector<std::string> lines;
    std::uint32_t seed = 12345;
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::array<std::size_t, 10> pick{};
    for (int k = 0; k < 600; ++k) {
        // One or two fields change from the line before; the line is cut at a random length.
        pick[next(10)] = next(3);
        if (next(2) == 0) pick[next(10)] = next(3);
        std::string line;
        for (std::size_t f = 0; f < pick.size(); ++f) line += variants[f][pick[f]];
        line.resize(next(4) == 0 ? next(static_cast<std::uint32_t>(line.size() + 1)) : line.size());
        lines.push_back(line);
    }
    core::table_lines* t = readTtpOf(lines);
    ASSERT_NE(t, nullptr);
    struct Got {
        std::string a, b, c, d;
        std::int16_t i1 = -7, i2 = -7;
        std::int32_t i3 = -7, i4 = -7;
        float r1 = -7, r2 = -7;
        std::string text() const
        {
            return a + "|" + std::to_string(i1) + "|" + std::to_string(i2) + "|" + b + "|" +
                   std::to_string(std::bit_cast<std::uint32_t>(r1)) + "|" + std::to_string(i3) + "|" + c + "|" +
                   std::to_string(std::bit_cast<std::uint32_t>(r2)) + "|" + std::to_string(i4) + "|" + d;
        }
        std::array<core::FmtTarget, 10> targets()
        {
            return {core::into(a, 1), core::into(i1),   core::into(i2), core::into(b, 2), core::into(r1),
                    core::into(i3),   core::into(c, 1), core::into(r2), core::into(i4),   core::into(d, 3)};
        }
    };
    const std::array<Kind, 10> shape = {Kind::text, Kind::i16,  Kind::i16, Kind::text, Kind::r32,
                                        Kind::i32,  Kind::text, Kind::r32, Kind::i32,  Kind::text};
    std::size_t decodedWhole = 0;
    ASSERT_NO_FATAL_FAILURE(readAsTheFormattedReader<Got>(*t, layout, shape, lines, decodedWhole));
    // Nearly every line decodes by the plan (the cut lines of blanks in a number field too).
    EXPECT_GT(decodedWhole, lines.size() * 9 / 10);
}

/// An I field of up to eight bytes that changed from the line before is read from its word (its
/// first byte that is not a blank found there): every content such a field can hold reads as the
/// formatted reader reads it, whatever the line before held, for fields of every width from one
/// to eight and of both integer kinds (blanks before, among and after the digits, signs, tabs,
/// zero bytes, letters, the limits of the kinds and past them).
TEST_F(TableRowsKept, AChangedIntegerFieldReadsAsTheFormattedReaderReadsIt)
{
    const char* layout = "(I1,I2,I3,I4,A1,I5,I6,I7,I8,A5)";
    const std::array<std::size_t, 8> widths = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string contents[] = {"",       "0",      "7",        "-",        "+",     "-5",    "+5",
                                    "1 2",    "\t3",    "x",        "-0",       "00012", "32767", "32768",
                                    "-32768", "-32769", "99999999", "-9999999", "1-",    "5 ",    std::string(1, '\0'),
                                    "12a",    "--1",    " + 4",     "2147483"};
    // The contents of each field that read well as its kind, and those that do not (a line that
    // holds one of these is read by the formatted reader: they are taken seldom, so that most
    // lines and the lines before them decode by the plan).
    std::vector<std::string> good[8], bad[8];
    for (std::size_t f = 0; f < widths.size(); ++f) {
        const std::size_t w = widths[f];
        const std::string alone = "(I" + std::to_string(w) + ")";
        for (const std::string& v : contents) {
            if (v.size() > w) continue;
            for (const std::string& field : {std::string(w - v.size(), ' ') + v, v + std::string(w - v.size(), ' ')}) {
                std::int16_t i16 = 0;
                std::int32_t i32 = 0;
                const core::ReadStatus st = f % 2 == 0 ? core::read_record(alone, field, {core::into(i16)})
                                                       : core::read_record(alone, field, {core::into(i32)});
                (st == core::ReadStatus::ok ? good[f] : bad[f]).push_back(field);
            }
        }
        ASSERT_FALSE(good[f].empty());
    }
    std::vector<std::string> lines;
    std::uint32_t seed = 777;
    auto next = [&](std::size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::size_t>((seed >> 16) % n);
    };
    std::array<std::string, 8> field;
    for (std::size_t f = 0; f < 8; ++f) field[f] = good[f][0];
    for (int k = 0; k < 4000; ++k) {
        // One to three fields change from the line before; the line reaches past its fields.
        for (std::size_t n = 1 + next(3); n > 0; --n) {
            const std::size_t f = next(8);
            field[f] = !bad[f].empty() && next(40) == 0 ? bad[f][next(bad[f].size())] : good[f][next(good[f].size())];
        }
        std::string line;
        for (std::size_t f = 0; f < 8; ++f) line += field[f] + (f == 3 ? "|" : "");
        lines.push_back(line + "|tail|" + std::string(8, 'z'));
    }
    core::table_lines* t = readTtpOf(lines);
    ASSERT_NE(t, nullptr);
    struct Got {
        std::int16_t a = -7, c = -7, e = -7, g = -7;
        std::int32_t b = -7, d = -7, f = -7, h = -7;
        std::string bar, tail;
        std::string text() const
        {
            return std::to_string(a) + "|" + std::to_string(b) + "|" + std::to_string(c) + "|" + std::to_string(d) +
                   "|" + std::to_string(e) + "|" + std::to_string(f) + "|" + std::to_string(g) + "|" +
                   std::to_string(h) + "|" + bar + "|" + tail;
        }
        std::array<core::FmtTarget, 10> targets()
        {
            return {core::into(a), core::into(b), core::into(c), core::into(d), core::into(bar, 1),
                    core::into(e), core::into(f), core::into(g), core::into(h), core::into(tail, 5)};
        }
    };
    const std::array<Kind, 10> shape = {Kind::i16, Kind::i32, Kind::i16, Kind::i32, Kind::text,
                                        Kind::i16, Kind::i32, Kind::i16, Kind::i32, Kind::text};
    std::size_t decodedWhole = 0;
    ASSERT_NO_FATAL_FAILURE(readAsTheFormattedReader<Got>(*t, layout, shape, lines, decodedWhole));
    // Most lines were read by the plan, some by the formatted reader.
    EXPECT_GT(decodedWhole, lines.size() * 3 / 4);
    EXPECT_LT(decodedWhole, lines.size());
}

}  // namespace
