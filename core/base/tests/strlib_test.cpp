// Tests of the string library, the path helpers and the environment helpers.
#include "core/base/strlib.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/fixed_text.h"
#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"
#include "core/base/tests/test_support.h"

namespace {

using core::trimr;

// Checks the string, path, file, date and formatted output helpers, mostly against exact texts,
// because widths and padding are part of their results. Tables of cases drive the tests of
// rformat, trimming and inward rounding. Tests that touch files work in a scratch folder and flush
// or close a stream before they read its bytes back. Formatted output is checked along several
// routes, which have to give the same records.
TEST(Strlib, NumberTexts)
{
    // The widths are fixed: six characters for the 16-bit number and eleven for the 32-bit one,
    // right-justified.
    EXPECT_EQ(core::int2_to_str(-12), "   -12");
    EXPECT_EQ(core::int4_to_str(100000), "     100000");
    EXPECT_EQ(core::strtointdef("", 9), 9);
    EXPECT_EQ(core::strtointdef("x", 9), 9);
    EXPECT_EQ(core::strtointdef("12", 9), 12);
    EXPECT_FLOAT_EQ(core::strfloat("1.5"), 1.5f);
    // A blank text reads as zero, while a text that is no number gives the marker kUnreadableReal,
    // so a caller can tell the two apart.
    EXPECT_FLOAT_EQ(core::strfloat("   "), 0.0f);
    EXPECT_EQ(core::strfloat("abc"), core::kUnreadableReal);
    // The number moves to the left edge and is padded to ten characters, although F7.3 alone would
    // give two leading blanks.
    EXPECT_EQ(core::floattostr(2.5f, "F7.3"), "2.500     ");
}

// A case for rformat whose expected text is compared after the trailing blanks are trimmed. An
// empty text means that the whole result is blank.
struct RformatCase {
    const char* name;
    float x;
    const char* descriptor;
    bool plus, blank_zero;
    const char* text;
};

// Number and width decide together what is shown. 123456 does not fit F4.1 and gives blanks
// instead of asterisks. 0.5 in F4.3 has four columns for ".500", so both the plus and the leading
// zero give way.
const RformatCase kRformat[] = {
    {"plus_zero_before_point", 0.5f, "F6.2", true, false, " +0.50"},
    {"zero_before_point", 0.5f, "F6.2", false, false, "  0.50"},
    {"minus_kept", -1.25f, "F7.2", false, false, "  -1.25"},
    {"plus_sign", 1.25f, "F7.2", true, false, "  +1.25"},
    {"blank_zero", 0.0000003f, "F9.3", true, true, ""},
    {"asterisks_blank", 123456.0f, "F4.1", false, false, ""},
    {"dropped_zero_restored", 0.5f, "F4.3", true, false, ".500"},
};

class Rformat : public ::testing::TestWithParam<RformatCase> {};

TEST_P(Rformat, Text)
{
    const RformatCase& c = GetParam();
    std::string r = core::rformat(c.x, c.descriptor, c.plus, c.blank_zero);
    // The length is checked before trimming: a result has 20 characters even when it is blank.
    EXPECT_EQ(r.size(), 20u);
    EXPECT_EQ(trimr(r), c.text);
}

// The last argument names each test after the name field of its case. Names must therefore be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Strlib, Rformat, ::testing::ValuesIn(kRformat),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike RformatCase, the text is compared untrimmed, so a shift by one column or a missing
// trailing blank shows up.
struct RformatBytes {
    float x;
    const char* descriptor;
    bool plus, blank_zero;
    const char* text;  ///< all 20 characters
};

// The bytes rformat has always written: zero and negative zero with and without the plus flag,
// the blank-zero limit, rounding at the half, fields without their leading zero, fields wider
// than the 20 characters (cut), stars, descriptors with blanks, lower case, other kinds and
// malformed ones.
const RformatBytes kRformatBytes[] = {
    {0.5f, "F6.2", true, false, " +0.50              "},
    {-1.25f, "F7.2", false, false, "  -1.25             "},
    {3.00000011e-07f, "F7.2", false, true, "                    "},
    {123456.0f, "F4.1", false, false, "                    "},
    {0.0f, "F10.3", true, false, "    +0.000          "},
    {-0.0f, "F10.3", true, false, "    -0.000          "},
    {-0.0f, "F10.3", false, false, "    -0.000          "},
    {0.0f, "F10.3", false, true, "                    "},
    {4.00000005e-07f, "F10.3", true, true, "                    "},
    {4.99999999e-07f, "F10.3", true, true, "    +0.000          "},
    {-0.00039999999f, "F10.3", true, false, "    -0.000          "},
    {-0.000500000024f, "F10.3", true, false, "    -0.001          "},
    {0.000500000024f, "F10.3", true, false, "    +0.001          "},
    {12.3456001f, "F9.3", true, false, "  +12.346           "},
    {-12.3456001f, "F9.3", true, false, "  -12.346           "},
    {99999.8984f, "F9.3", true, false, "99999.898           "},
    {-99999.8984f, "F9.3", false, false, "                    "},
    {999999.875f, "F9.3", true, false, "                    "},
    {1.0f, "F4.3", true, false, "                    "},
    {-1.0f, "F5.3", true, false, "                    "},
    {0.100000001f, "F5.3", false, false, "0.100               "},
    {-0.100000001f, "F5.3", false, false, "-.100               "},
    {0.100000001f, "F4.3", true, false, ".100                "},
    {-0.100000001f, "F6.3", true, false, "-0.100              "},
    {25.0f, "F10.3 ", true, false, "   +25.000          "},
    {25.0f, "  F10.3", true, false, "   +25.000          "},
    {25.0f, "f10.3", true, false, "   +25.000          "},
    {25.0f, "I5", true, false, "                    "},
    {25.0f, "E12.4", true, false, " +0.2500E+02        "},
    {-25.0f, "E12.4", false, false, " -0.2500E+02        "},
    {0.0450000018f, "F6.2", false, false, "  0.05              "},
    {1.005f, "F6.2", false, false, "  1.00              "},
    {2.5f, "F4.0", false, false, "                    "},
    {-2.5f, "F4.0", true, false, "                    "},
    {0.5f, "F3.0", true, false, "                    "},
    {12.5f, "F20.3", true, false, "             +12.500"},
    {-12.5f, "F20.3", true, false, "             -12.500"},
    {12.5f, "F21.3", true, false, "              +12.50"},
    {1.00000002e+30f, "F10.3", true, false, "                    "},
    {1.20000005f, "F3.1", true, false, "1.2                 "},
    {-1.20000005f, "F3.1", true, false, "                    "},
    {0.200000003f, "F3.1", true, false, "0.2                 "},
    {0.200000003f, "F2.1", true, false, ".2                  "},
    {-0.200000003f, "F3.1", true, false, "-.2                 "},
    {7.0f, "F7.0", true, false, "                    "},
    {0.0f, "F0.2", true, false, "0.00                "},
    {1.5f, "F10", true, false, "                    "},
    {1.5f, "F10.", true, false, "                    "},
    {1.5f, "F+5.2", true, false, "                    "},
    {1.5f, "F5.2x", true, false, "+1.50               "},
    {1.5f, "F10.3,F5.2", true, false, "    +1.500          "},
};

TEST(Strlib, RformatKeepsItsBytes)
{
    for (const RformatBytes& c : kRformatBytes) {
        SCOPED_TRACE(::testing::Message()
                     << c.x << " " << c.descriptor << " plus " << c.plus << " blank " << c.blank_zero);
        EXPECT_EQ(core::rformat(c.x, c.descriptor, c.plus, c.blank_zero), c.text);
        // The appending form must leave what is already in the text and add the same 20 characters
        // behind it.
        std::string appended = "ab";
        core::append_rformat(appended, c.x, c.descriptor, c.plus, c.blank_zero);
        EXPECT_EQ(appended, std::string("ab") + c.text);
    }
}

TEST(Strlib, RformatTellsApartDescriptorsOfOneLength)
{
    // The descriptor asked for last is kept with its width and decimals: one of the same length
    // that differs in a single byte (first, inner or last, in descriptors of 4 to 10 bytes, the
    // longer ones with leading blanks) is read for itself, as it is after another in between.
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {"F9.3", "F9.2"},         {"F9.3", "F8.3"},         {"F10.3", " F9.3"},
        {"F12.10", "F12.11"},     {"F12.10", "F13.10"},     {"F9.3   ", "F9.2   "},
        {"    F9.3", "    F9.2"}, {"   F10.3", "   F11.3"}, {"      F9.3", "      F8.3"}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::string(a) + " / " + std::string(b));
        // The order of calls is the test: b directly after a, a again directly after b, then b
        // after an unrelated descriptor. A lookup that compared only the length, or only some of
        // the bytes, would return the layout of the previous descriptor.
        const std::string a1 = core::rformat(1.25f, a, false, false);
        const std::string b1 = core::rformat(1.25f, b, false, false);
        const std::string a2 = core::rformat(1.25f, a, false, false);
        core::rformat(1.25f, "F5.1", false, false);
        const std::string b2 = core::rformat(1.25f, b, false, false);
        // 1.25 was chosen so that the two descriptors of a pair give different texts. F12.10 just
        // holds "1.2500000000", while F12.11 would need 13 columns and comes out blank; other
        // pairs differ in decimals or by one column.
        EXPECT_NE(a1, b1);
        EXPECT_EQ(a1, a2);
        EXPECT_EQ(b1, b2);
    }
}

TEST(Strlib, RealRoundHalvesAwayFromZero)
{
    // Rounding halves to even would give 2 and -2 here. The second argument is the number of
    // decimal places.
    EXPECT_FLOAT_EQ(core::realround(2.5f, 0), 3.0f);
    EXPECT_FLOAT_EQ(core::realround(-2.5f, 0), -3.0f);
    EXPECT_FLOAT_EQ(core::realround(1.234f, 2), 1.23f);
}

TEST(Strlib, FieldLineInteger)
{
    // Three outcomes are kept apart: the number itself, -333 when the name is found but its value
    // is no number, and -32767 when the name is missing.
    EXPECT_EQ(core::fld_int("GARANTGAUSS", "((\"GARANTGAUSS\" . 1)(\"X\" . 2))"), 1);
    EXPECT_EQ(core::fld_int("GARANTGAUSS", "((\"GARANTGAUSS\" . \"a\"))"), -333);
    EXPECT_EQ(core::fld_int("NONE", "((\"X\" . 2))"), -32767);
}

// The short copy moves every length in its own way (up to 3, 4-7, 8-15, 16-32 bytes, more): each
// length copies exactly its bytes and writes nothing past them; the in-place fit cuts or pads as
// fit() does, into a text that was longer or shorter before.
TEST(Strlib, ShortCopiesAndFitsMoveExactlyTheirBytes)
{
    std::string from(80, ' ');
    // Neighbouring bytes differ, so a copy shifted by one shows up. The values run from '0' to 'o'
    // and contain neither the '#' nor the 'x' used as filler below.
    for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('0' + i % 64);
    for (std::size_t n = 0; n <= 70; ++n) {
        std::string to(80, '#');
        // The copy starts at offset 3 in the target and offset 1 in the source. The "###" in front
        // and the 77 - n filler bytes behind reveal a write on either side of the range.
        core::copy_short(to.data() + 3, from.data() + 1, n);
        EXPECT_EQ(to.substr(0, 3), "###") << n;
        EXPECT_EQ(to.substr(3, n), from.substr(1, n)) << n;
        EXPECT_EQ(to.substr(3 + n), std::string(77 - n, '#')) << n;
        // The target starts empty, shorter or longer than the source, so leftovers of its old
        // contents would be noticed.
        for (const std::size_t before : {std::size_t{0}, n / 2, n + 5}) {
            std::string dst(before, 'x');
            core::assign_fit(dst, std::string_view(from).substr(0, n), 20);
            EXPECT_EQ(dst, core::fit(std::string_view(from).substr(0, n), 20)) << n << " " << before;
            // The reverse of the call above: there n bytes go into a field of 20, here 20 bytes go
            // into a field of n. Both calls thus pass through padding, an exact fit and cutting as
            // n grows.
            core::assign_fit(dst, std::string_view(from).substr(0, 20), n);
            EXPECT_EQ(dst, core::fit(std::string_view(from).substr(0, 20), n)) << n << " " << before;
        }
    }
}

TEST(Strlib, TrimmingAndReplacing)
{
    EXPECT_EQ(core::trimcl("**AB", '*'), "AB");
    EXPECT_EQ(core::trimcl("***", '*'), "");
    EXPECT_EQ(core::trimcl("  ab  ", ' '), "ab");
    // Trailing blanks of both parts are dropped before joining, while the leading blank of the
    // first part stays.
    EXPECT_EQ(core::charssumma(" a  ", "b "), " ab");
    EXPECT_EQ(core::removeallch("a-b-c", '-'), "abc");
    EXPECT_EQ(core::replacestr("aaa", "a", "b"), "bbb");
    EXPECT_EQ(core::replacestr("abab", "ab", "x"), "xx");
    // Characters are paired by position in the two lists: '-' becomes '_' and '|' becomes '!'.
    EXPECT_EQ(core::replacechar1bychar2("a-b|c", "-|", "_!"), "a_b!c");
    // Only the Latin letters change; the lower-case CP866 Cyrillic letters stay as they are.
    EXPECT_EQ(core::strupcase("ab" + core::cp866("вал")), "AB" + core::cp866("вал"));
    EXPECT_EQ(trimr(core::retnvxstrvalue("  abc  ")), "\"abc\"");
    // A blank value still yields a pair of quotes, not an empty text. The case below limits the
    // result to 100 characters in total.
    EXPECT_EQ(trimr(core::retnvxstrvalue("   ")), "\"\"");
    EXPECT_EQ(trimr(core::retnvxstrvalue(std::string(150, 'z'))).size(), 100u);
}

TEST(Strlib, DosToWin)
{
    std::string t = core::cp866("Вал ёЁ №") + "\xB3\xC5\xF9\xFB\xFE\xB0";
    std::string w = core::dostowin(t);
    // The conversion is byte for byte, so the first eight characters take eight bytes, and the six
    // bytes added to t follow from position 8.
    EXPECT_EQ(core::utf8_from_cp1251(w.substr(0, 8)), "Вал ёЁ №");
    EXPECT_EQ(w.substr(8), "\xA6\x97\x95\xB1\x98\x85");
}

TEST(Strlib, IntegerLists)
{
    std::array<std::int16_t, 7> arr{};
    // Starting from -1 shows that the count is really set. Entries past the numbers found are
    // filled with -32767 up to the end of the array, so no old values remain there.
    std::int16_t count = -1;
    core::get_intarr_from_strlist("1,2", arr, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(arr[2], -32767);
    EXPECT_EQ(arr[6], -32767);
    std::array<std::int16_t, 3> l = {3, 17, 204};
    EXPECT_EQ(trimr(core::set_intarr_to_strlist(l, 3)), "3,17,204");
    EXPECT_EQ(trimr(core::set_intarr_to_strlist(l, 0)), "");
}

TEST(Strlib, ReadlnMarksEmptyLinesAndStripsCr)
{
    tvl::testing::ScratchDir dir;
    // The sample has a line with trailing blanks, an empty line with CR LF and a last line ended
    // by LF alone, so both kinds of line end are covered.
    tvl::testing::writeFileBytes(dir / "f", "ab  \r\n\r\nx\n");
    core::Units u;
    ASSERT_EQ(u.open(51, dir / "f", core::Units::Mode::read), 0);
    std::string t;
    EXPECT_EQ(core::readln(u, 51, t), 0);
    EXPECT_EQ(trimr(t), "ab");
    EXPECT_EQ(core::readln(u, 51, t), 0);
    // An empty line returns status 0 like any other and is told by the mark in its first
    // character. Status 1, checked at the end, means that there are no more lines.
    EXPECT_EQ(t[0], core::kEmptyLineMark);
    EXPECT_EQ(core::readln(u, 51, t), 0);
    EXPECT_EQ(trimr(t), "x");
    EXPECT_EQ(core::readln(u, 51, t), 1);
}

TEST(Filesys, PathHelpers)
{
    EXPECT_EQ(trimr(core::adddelimitertopath("/work/a")), "/work/a/");
    EXPECT_EQ(trimr(core::adddelimitertopath("/work/a/")), "/work/a/");
    // A blank path stays blank. Adding the delimiter would turn it into "/", the root folder.
    EXPECT_EQ(trimr(core::adddelimitertopath("   ")), "");
    EXPECT_EQ(core::adddelimitertopath("x").size(), core::kPathLen);
    EXPECT_EQ(trimr(core::justpathname("/p/q/file.txt")), "/p/q/");
    // A name without a folder gives a blank path, not "./".
    EXPECT_EQ(trimr(core::justpathname("file.txt")), "");
}

TEST(Filesys, TempDirFromTheEnvironment)
{
    const char* saved = std::getenv("TEMP");
    // The value is copied before setenv, because changing the environment can invalidate the
    // pointer that getenv returned. Afterwards the pointer serves only to tell a variable that was
    // unset from one that was set.
    std::string keep = saved ? saved : "";
    setenv("TEMP", "/some/tmp", 1);
    EXPECT_EQ(trimr(core::get_temp_dir()), "/some/tmp/");
    if (saved)
        setenv("TEMP", keep.c_str(), 1);
    else
        unsetenv("TEMP");
}

TEST(Filesys, ClearOutputFilesDeletesOnlyItsList)
{
    tvl::testing::ScratchDir dir;
    for (const char* f : {"TIRVELO.ERR", "TIRVELO.DIM", "TIRVELO.ETR", "TIRVELO.REZ", "TIRVELO.PLN", "TIRVELO.TTP",
                          "TIRVELO.GV1", "TIRVELO.TKR"})
        tvl::testing::writeFileBytes(dir / f, "x");
    // Three of the eight files are on the deletion list. The other five, the report among them,
    // have to survive.
    core::clearoutputfiles(dir.dir());
    for (const char* f : {"TIRVELO.ERR", "TIRVELO.DIM", "TIRVELO.ETR"})
        EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
    for (const char* f : {"TIRVELO.REZ", "TIRVELO.PLN", "TIRVELO.TTP", "TIRVELO.GV1", "TIRVELO.TKR"})
        EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
    core::clearoutputfiles(dir.dir());  // nothing left to delete: no complaint
}

TEST(Filesys, ReadWriteFileKeepsContentsUntilTheFirstRecord)
{
    tvl::testing::ScratchDir dir;
    tvl::testing::writeFileBytes(dir / "r", "old report\r\nline 2\r\n");
    {
        // The stream is opened and closed at the end of the block without a record being written,
        // and this must not empty the file.
        core::Units u;
        ASSERT_EQ(u.open(21, dir / "r", core::Units::Mode::readwrite), 0);
    }
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "r"), "old report\r\nline 2\r\n");
    {
        core::Units u;
        ASSERT_EQ(u.open(21, dir / "r", core::Units::Mode::readwrite), 0);
        // The first record replaces the whole old contents: neither of the two old lines appears
        // in the final file.
        u.write_record(21, "new");
        u.write_record(21, "~");
        u.backspace(21);  // the next record replaces the "~"
        u.write_record(21, "more");
    }
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "r"), "new\r\nmore\r\n");
}

TEST(Filesys, IoStatusAvoidsTheReservedExitStatuses)
{
    // 2 and 13 are in the list because passing errno through unchanged would return a reserved
    // status for them. 0 is there because a failure without an errno must still give a nonzero
    // status. Results stay below 256, as a POSIX exit status keeps only eight bits.
    for (int e : {1, 2, 13, 17, 28, 143, 0}) {
        int s = core::io_status_from_errno(e);
        EXPECT_NE(s, 0);
        EXPECT_NE(s, 2);
        EXPECT_NE(s, 13);
        EXPECT_NE(s, 243);
        EXPECT_LT(s, 256);
    }
}

TEST(DateTime, RealComparison)
{
    // The tolerance is absolute and lies between about 5e-9, which still counts as equal, and
    // 2e-8, which does not. At 0.5 the neighbouring float is already about 6e-8 away, so there the
    // comparison is in effect exact.
    EXPECT_TRUE(core::eqreal(0.01f, 0.010000005f));
    EXPECT_FALSE(core::eqreal(0.0f, 2e-8f));
    EXPECT_FALSE(core::eqreal(0.5f, std::nextafter(0.5f, 1.0f)));
    EXPECT_TRUE(core::eqreal8(1.0, 1.0));
    EXPECT_FALSE(core::eqreal8(1.0, std::nextafter(1.0, 2.0)));
}

TEST(DateTime, BuildDateAndArguments)
{
    std::string d = core::compile_date();
    ASSERT_EQ(d.size(), 11u);
    EXPECT_EQ(d[2], '.');
    EXPECT_EQ(d[5], '.');
    EXPECT_EQ(d[10], ' ');
    EXPECT_EQ(core::compile_time().size(), 8u);
    auto ctx = core::make_run_context({"prog", "a", "b", "c"});
    // An index past the last argument gives a field of blanks in the requested length. Index 0 is
    // the program name, so index 2 below is "b".
    EXPECT_EQ(core::getargs(*ctx, 5, 130), std::string(130, ' '));
    EXPECT_EQ(trimr(core::getargs(*ctx, 2, 130)), "b");
}

TEST(DateTime, LongRunShowsAsterisks)
{
    tvl::testing::ScratchDir dir;
    auto ctx = core::make_run_context({"prog"});
    ASSERT_EQ(ctx->units.open(core::kUnitProtocol, dir / "p", core::Units::Mode::write), 0);
    ASSERT_EQ(ctx->units.open(core::kUnitReport, dir / "r", core::Units::Mode::write), 0);
    core::start_clock(ctx->clock);
    // Moving the start of the clock back simulates a long run without waiting. The elapsed time
    // then no longer fits its field, and five asterisks are printed.
    ctx->clock.tbegin -= 125 * ctx->clock.trate;
    core::printdatetime(*ctx);
    ctx->units.flush(core::kUnitProtocol);
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "p"), " " + core::cp866("Время расчета:") + "*****     windows\r\n");
}

}  // namespace

#include "core/base/formatted_io.h"

namespace {

TEST(FormattedIo, WritesAndReadsTableLinesOnStreams)
{
    tvl::testing::ScratchDir dir;
    auto ctx = core::make_run_context({"prog"});
    ASSERT_EQ(ctx->units.open(51, dir / "t", core::Units::Mode::write), 0);
    // F7.4 needs all seven columns for "-0.0210", so the number stands directly against the 12. A5
    // puts "ab" at the right edge of its field.
    core::write_formatted(*ctx, 51, "(I4,F7.4,A5)", {std::int32_t{12}, -0.021, std::string("ab")});
    core::write_free(*ctx, 51, {std::string("x"), std::int32_t{3}});
    // The same record from values without their own texts and from a layout parsed once.
    const std::vector<core::FmtValue> values = {std::int32_t{12}, -0.021, std::string("ab")};
    const std::vector<core::FmtArg> args = {std::int32_t{12}, -0.021, "ab"};
    const core::FmtLayout layout("(I4,F7.4,A5)");
    core::write_formatted(*ctx, 51, "(I4,F7.4,A5)", std::span<const core::FmtArg>(args));
    core::write_formatted(*ctx, 51, layout, std::span<const core::FmtValue>(values));
    core::write_formatted(*ctx, 51, layout, std::span<const core::FmtArg>(args));
    // Closing brings the buffered records into the file before its bytes are compared and the unit
    // is opened again for reading.
    ctx->units.close(51);
    EXPECT_EQ(tvl::testing::readFileBytes(dir / "t"),
              "  12-0.0210   ab\r\n x 3\r\n  12-0.0210   ab\r\n  12-0.0210   ab\r\n  12-0.0210   ab\r\n");
    ASSERT_EQ(ctx->units.open(51, dir / "t", core::Units::Mode::read), 0);
    std::int16_t i = 0;
    float f = 0;
    std::string a;
    // Columns are read by position, so the missing blank between 12 and -0.0210 does no harm. The
    // text field keeps its three leading blanks.
    EXPECT_EQ(core::read_formatted(*ctx, 51, "(I4,F7.4,A5)", {core::into(i), core::into(f), core::into(a, 5)}),
              core::ReadStatus::ok);
    EXPECT_EQ(i, 12);
    EXPECT_FLOAT_EQ(f, -0.021f);
    EXPECT_EQ(a, "   ab");
    EXPECT_EQ(core::read_formatted(*ctx, 51, "(A2)", {core::into(a, 2)}), core::ReadStatus::ok);
    // Each read uses up a whole record even though A2 takes just two characters of it. After the
    // first two records these three reads consume the remaining ones, so the next read must report
    // the end.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(core::read_formatted(*ctx, 51, "(A2)", {core::into(a, 2)}), core::ReadStatus::ok);
    EXPECT_EQ(core::read_formatted(*ctx, 51, "(A2)", {core::into(a, 2)}), core::ReadStatus::end);
}

// A layout of fixed columns parsed once writes on a stream what its records are, whether the
// record is made in place (one record of its columns), takes the writer's records (two records,
// a value of another kind) or the stream holds its records.
TEST(FormattedIo, FixedColumnsGoOutAsTheirRecords)
{
    tvl::testing::ScratchDir dir;
    auto ctx = core::make_run_context({"prog"});
    const char* text = "(1x,A4,I3,'|',I2.2)";
    const core::FmtLayout layout(text);
    // The lists cover a plain record, values too wide for their fields, one value too few, two
    // more than the layout takes, a real where an integer is expected, and no values at all.
    const std::vector<std::vector<core::FmtValue>> writes = {
        {std::string("ab"), std::int32_t{7}, std::int32_t{3}},
        {std::string("abcdef"), std::int32_t{-12}, std::int32_t{123}},
        {std::string("x"), std::int32_t{1}},
        {std::string("x"), std::int32_t{1}, std::int32_t{2}, std::string("y"), std::int32_t{5}},
        {std::string("x"), 2.5},
        {},
    };
    for (const bool held : {false, true}) {
        const std::string path = (dir / (held ? "held" : "plain")).string();
        ASSERT_EQ(ctx->units.open(51, path, core::Units::Mode::write), 0);
        // Called after the open and before the first record, so in the second pass the whole
        // output goes through the stream that holds its records.
        if (held) ctx->units.keep_written(51);
        std::string expected;
        // Repeating the lists 200 times sends thousands of records through one stream, so plain
        // and held output are compared over a long file too.
        for (int round = 0; round < 200; ++round)
            for (const auto& w : writes) {
                std::vector<core::FmtArg> args;
                // A value holds exactly one of the three kinds, so one of these lines applies to
                // it and the order of the arguments is kept. The texts stay in writes, which
                // outlives args.
                for (const core::FmtValue& v : w) {
                    if (const auto* i = std::get_if<std::int32_t>(&v)) args.emplace_back(*i);
                    if (const auto* x = std::get_if<double>(&v)) args.emplace_back(*x);
                    if (const auto* t = std::get_if<std::string>(&v)) args.emplace_back(*t);
                }
                core::write_formatted(*ctx, 51, layout, std::span<const core::FmtArg>(args));
                core::write_formatted(*ctx, 51, layout, std::span<const core::FmtValue>(w));
                const core::FmtOutput out = core::format_records(text, std::span<const core::FmtValue>(w));
                // Each list is written twice, once as arguments and once as values, so its records
                // are expected twice.
                for (int twice = 0; twice < 2; ++twice)
                    for (const std::string& r : out.records) expected += r + "\r\n";
            }
        ctx->units.close(51);
        // Comparing inside EXPECT_TRUE keeps a failure message down to the held flag instead of
        // two texts of thousands of lines.
        EXPECT_TRUE(tvl::testing::readFileBytes(path) == expected) << held;
        // The expected text itself comes from format_records, so two records are checked against
        // literals. "ab", 7 and 3 give a blank, "  ab", "  7", the bar and "03"; 123 does not fit
        // two columns and becomes "**".
        EXPECT_NE(expected.find("   ab  7|03\r\n"), std::string::npos);
        EXPECT_NE(expected.find(" abcd-12|**\r\n"), std::string::npos);
    }
}

// Blank is the space character only: a tab, CR or LF stays part of the text.
struct TrimCase {
    const char* name;
    // The input is followed by the expected results of triml, trimr and trim, in that order.
    std::string_view text, left, right, both;
    bool blank;
};

// With " \t " the outer blanks go but the tab stays, so the text is not blank. With " ab\r\n"
// nothing is cut on the right.
const TrimCase kTrims[] = {
    {"Empty", "", "", "", "", true},
    {"OnlySpaces", "   ", "", "", "", true},
    {"SpacesBothSides", "  ab c ", "ab c ", "  ab c", "ab c", false},
    {"NoSpaces", "abc", "abc", "abc", "abc", false},
    {"TabIsText", "\tab\t", "\tab\t", "\tab\t", "\tab\t", false},
    {"CrLfAreText", " ab\r\n", "ab\r\n", " ab\r\n", "ab\r\n", false},
    {"OnlyTab", " \t ", "\t ", " \t", "\t", false},
};

class Trims : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trims, OfSpacesOnly)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(core::triml(c.text), c.left);
    EXPECT_EQ(core::trimr(c.text), c.right);
    EXPECT_EQ(core::trim(c.text), c.both);
    EXPECT_EQ(core::is_blank(c.text), c.blank);
}

INSTANTIATE_TEST_SUITE_P(Strlib, Trims, ::testing::ValuesIn(kTrims),
                         [](const ::testing::TestParamInfo<TrimCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// A computed deviation, whether it is the upper or the lower limit, and the seven characters
// expected in print.
struct InwardCase {
    const char* name;
    float v;
    bool upper;
    const char* printed;  ///< as the results print it (F7.3)
};

// GoogleTest finds this overload through the namespace of its argument and shows the case name in
// messages; without it the bytes of the struct would be dumped.
void PrintTo(const InwardCase& c, std::ostream* os) { *os << c.name; }

// Deviations with more places than printed: 315.5js5 (+-0.0125), +0.0508, -0.0435. A printed
// limit never lies outside the computed one; a deviation of three places, held a little off in
// single precision, prints as it is.
const InwardCase kInward[] = {
    {"js5_upper_cut_down", 0.0125f, true, " +0.012"},
    {"js5_lower_cut_up", -0.0125f, false, " -0.012"},
    {"upper_0_0508", 0.0508f, true, " +0.050"},
    {"lower_0_0435", -0.0435f, false, " -0.043"},
    {"three_places_kept_upper", 0.013f, true, " +0.013"},
    {"three_places_kept_lower", -0.039f, false, " -0.039"},
    {"noise_below_a_place_kept", 0.0129999f, true, " +0.013"},
    {"noise_above_a_place_kept", -0.0620001f, false, " -0.062"},
    {"lower_above_zero_cut_up", 0.0125f, false, " +0.013"},
};

class InwardDeviation : public ::testing::TestWithParam<InwardCase> {};

TEST_P(InwardDeviation, PrintedLimitInsideTheComputedOne)
{
    const InwardCase& c = GetParam();
    // An upper limit is cut downwards and a lower one upwards: 0.0125 becomes 0.012 and -0.0125
    // becomes -0.012. 0.0129999 counts as a slightly inexact 0.013 and is kept instead of falling
    // to 0.012.
    const float d = core::inward_deviation(c.v, c.upper, 3);
    EXPECT_EQ(core::rformat(d, "F7.3", true, true).substr(0, 7), c.printed);
    if (c.upper)
        EXPECT_LE(d, c.v + 1e-6f);
    else
        EXPECT_GE(d, c.v - 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Strlib, InwardDeviation, ::testing::ValuesIn(kInward),
                         [](const ::testing::TestParamInfo<InwardCase>& i) { return std::string(i.param.name); });

// The cut at other numbers of places than the results' three: whole units, the ninth place,
// and places outside 0..9 (a tenth of a unit per place given as -1).
TEST(Strlib, InwardDeviationAtEveryNumberOfPlaces)
{
    struct Case {
        float v;
        bool upper;
        int places;
        float expected;
    };
    // The direction follows the sign of the axis, not the size of the number: -0.0456 goes to
    // -0.046 as an upper limit and to -0.045 as a lower one. With -1 places the cut is to whole
    // tens, so 123.4567 gives 120 or 130.
    const Case cases[] = {
        {2.71828f, true, 0, 2.0f},           {2.71828f, false, 0, 3.0f},   {0.12345f, true, 2, 0.12f},
        {0.12345f, false, 2, 0.13f},         {-0.0456f, true, 3, -0.046f}, {-0.0456f, false, 3, -0.045f},
        {1.23456789f, true, 9, 1.23456788f}, {0.5f, true, 12, 0.5f},       {123.4567f, true, -1, 120.0f},
        {123.4567f, false, -1, 130.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(core::inward_deviation(c.v, c.upper, c.places), c.expected)
            << c.v << (c.upper ? " upper " : " lower ") << c.places;
}

}  // namespace
