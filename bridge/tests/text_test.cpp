// bridge/tests/text_test.cpp: command-line split, file kinds, path joining, numbers.
#include "bridge/bridge_text.h"

#include <gtest/gtest.h>

using namespace bridge;

namespace {

// Checks the bridge's text helpers against literal expected values, with no state carried from one
// test to the next. Command lines, file kinds and trimming are driven by tables: each row becomes
// one parameterised test, and the lambda at the end of a table turns the row's name into the test
// name. Those names must therefore be unique within a table and hold only letters, digits and
// underscores. Paths, numbers, code pages and message formatting are covered by plain tests.
struct SplitCase {
    const char* name;
    const char* line;
    // The program itself is not part of the list, so a line that holds nothing else expects an
    // empty vector.
    std::vector<std::string> args;
};

class CommandLineSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommandLineSplit, GivesTheArguments) { EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().args); }

// Shared result of the five rows whose lines differ only in details the splitter has to ignore:
// quotes around the program, blank arguments, unquoted words and padding.
const std::vector<std::string> kFour{"/p/shaft_0010.FRW", "/p/", "shaft.TVLq", "0010"};

// Only text between paired quotes counts as an argument. In the unpaired row the five quotes make
// two pairs, giving a and b; the fifth has no partner, so c is dropped. A blank argument vanishes
// instead of staying as an empty string, and the later ones move up a place.
INSTANTIATE_TEST_SUITE_P(
    Rows, CommandLineSplit,
    ::testing::Values(
        SplitCase{"quoted_program", R"("/opt/tvl/tavrix" "/p/shaft_0010.FRW" "/p/" "shaft.TVLq" "0010")", kFour},
        SplitCase{"unquoted_program", R"(/opt/tvl/tavrix "/p/shaft_0010.FRW" "/p/" "shaft.TVLq" "0010")", kFour},
        SplitCase{"blank_argument_dropped", R"(tavrix "/p/shaft_0010.FRW" "   " "/p/" "shaft.TVLq" "0010")", kFour},
        SplitCase{"texts_outside_quotes_ignored", R"(tavrix /nologo "/p/shaft_0010.FRW" x "/p/" "shaft.TVLq" "0010")",
                  kFour},
        SplitCase{"trimmed", R"(tavrix " /p/shaft_0010.FRW " "/p/" "shaft.TVLq" " 0010")", kFour},
        SplitCase{"unpaired_last_quote_ends", R"(tavrix "a" "b" "c)", {"a", "b"}},
        SplitCase{"program_only", R"("/opt/my tools/tavrix")", {}}),
    [](const auto& info) { return info.param.name; });

// The second check sends the joined line back through SplitCommandLine. The program drops out and
// "/p/x y.FRW" returns in one piece. The splitter ignores unquoted words, so an argument meant to
// survive this trip must bring its own quotes.
TEST(CommandLineText, QuotesElementsWithBlanksOnly)
{
    EXPECT_EQ(CommandLineText({"/opt/my tools/tavrix", "\"/p/a.FRW\"", "plain"}),
              "\"/opt/my tools/tavrix\" \"/p/a.FRW\" plain");
    // An element that carries its own quotes stays as it is.
    EXPECT_EQ(SplitCommandLine(CommandLineText({"/opt/my tools/tavrix", "\"/p/x y.FRW\"", "\"/p/\""})),
              (std::vector<std::string>{"/p/x y.FRW", "/p/"}));
}

struct KindCase {
    const char* name;
    const char* path;
    FileKind kind;
};

class FileKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(FileKinds, ByExtension) { EXPECT_EQ(GetFileKind(GetParam().path), GetParam().kind); }

// Extensions match in all-lower or all-upper case only, so Frw is unknown and a case-blind
// comparison would break that row. A name made of nothing but the extension is unknown too.
INSTANTIATE_TEST_SUITE_P(Rows, FileKinds,
                         ::testing::Values(KindCase{"lower_drawing", "/p/a_0010.frw", FileKind::drawing},
                                           KindCase{"upper_drawing", "/p/a_0010.FRW", FileKind::drawing},
                                           KindCase{"mixed_case", "/p/a_0010.Frw", FileKind::unknown},
                                           KindCase{"upper_list", "/p/a.FRWLIST", FileKind::list},
                                           KindCase{"lower_list", "/p/a.frwlist", FileKind::list},
                                           KindCase{"dot_first", ".frw", FileKind::unknown},
                                           KindCase{"no_dot", "/p/frw", FileKind::unknown},
                                           KindCase{"other", "/p/a.dwg", FileKind::unknown}),
                         [](const auto& info) { return info.param.name; });

TEST(JoinPath, NeverDoublesTheSeparator)
{
    EXPECT_EQ(JoinPath("/p/", "shaft.TVLq"), "/p/shaft.TVLq");
    EXPECT_EQ(JoinPath("/p", "shaft.TVLq"), "/p/shaft.TVLq");
    // Separators are dropped on both sides of the joint: three slashes meet here and one remains.
    EXPECT_EQ(JoinPath("/p//", "/TVLs.tmp"), "/p/TVLs.tmp");
    // The root directory must keep its slash, or the result would become the relative name x.
    EXPECT_EQ(JoinPath("/", "x"), "/x");
    // An empty directory adds no separator; otherwise a relative name would turn into one at the
    // root.
    EXPECT_EQ(JoinPath("", "TVLs.tmp"), "TVLs.tmp");
}

TEST(Numbers, LeadingIntIsTheUsualConversion)
{
    EXPECT_EQ(LeadingInt(" 12abc"), 12);
    // Leading zeros do not switch to octal, which would give -8.
    EXPECT_EQ(LeadingInt("-0010"), -10);
    EXPECT_EQ(LeadingInt("abc"), 0);
    EXPECT_EQ(LeadingInt(""), 0);
    // Too large for 32 bits, so the result stops at the largest int instead of wrapping.
    EXPECT_EQ(LeadingInt("99999999999"), 2147483647);
}

TEST(Numbers, WholeNumbersOnly)
{
    EXPECT_EQ(WholeDouble(" +0.1 "), 0.1);
    EXPECT_EQ(WholeDouble("1.5E+02"), 150.0);
    // The whole text has to be a number here, while LeadingInt would take the 12 and ignore the
    // rest.
    EXPECT_FALSE(WholeDouble("12abc"));
    EXPECT_FALSE(WholeDouble("inf"));
    EXPECT_FALSE(WholeDouble(""));
    EXPECT_EQ(WholeInt("-1000"), -1000);
    EXPECT_FALSE(WholeInt("10.5"));
}

TEST(CodePages, ConvertAtTheBoundary)
{
    // The same word has different bytes in the two code pages, so the page passed in decides the
    // result.
    EXPECT_EQ(ToUtf8("\xC2\xE0\xEB", CodePage::cp1251), "Вал");
    EXPECT_EQ(ToUtf8("\x82\xA0\xAB", CodePage::cp866), "Вал");
    EXPECT_EQ(ToUtf8("Вал", CodePage::utf8), "Вал");
}

TEST(Format, FillsPlaceholdersInOrder)
{
    // Values arrive as text even for %d, and the double blanks of the message are kept.
    EXPECT_EQ(Format("В файле %s  не найдены данные для операции %d ", {"TVLs.tmp/TIRVELO.CTR", "10"}),
              "В файле TVLs.tmp/TIRVELO.CTR  не найдены данные для операции 10 ");
}

struct TrimCase {
    const char* name;
    const char* text;
    const char* trimmed;
};

class TrimText : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimText, DropsTheWhitespaceAtBothEnds) { EXPECT_EQ(Trim(GetParam().text), GetParam().trimmed); }

// The journal and the dimension file are read line by line from CR LF files: the CR a line keeps
// after getline must go with the blanks, or no key of a CR LF file would match.
INSTANTIATE_TEST_SUITE_P(Rows, TrimText,
                         ::testing::Values(TrimCase{"blanks", "  a b  ", "a b"}, TrimCase{"tabs", "\ta b\t", "a b"},
                                           TrimCase{"crlf_line_end", "DOC 1\r", "DOC 1"},
                                           TrimCase{"line_ends_both_sides", "\r\n x \r\n", "x"},
                                           TrimCase{"only_whitespace", " \t\r\n", ""}, TrimCase{"empty", "", ""},
                                           TrimCase{"inner_kept", "a\r\nb", "a\r\nb"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
