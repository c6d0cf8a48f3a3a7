// core/control/tests/shipped_data_test.cpp: structure of the message catalogue and the formats
// file as shipped. Both files are extended by many hands; a record that loses its "@" line
// swallows the next record's text, and a format number given twice silently shadows one of them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/codepage.h"

namespace {

// Checks two shipped data files as plain text lines, without the core's own loaders. The function
// below hands a file from the source tree to the two structure tests and to catalogueText, which
// picks one record out of the catalogue and turns it into UTF-8. The wording test then runs once
// per row of kWordings and searches that text for the row's phrases. A file that cannot be opened
// gives no lines, so it shows up as a failed count or an empty text.
std::vector<std::string> shippedLines(const std::string& name)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    std::istringstream text(s.str());
    while (std::getline(text, line)) {
        // The file is read in binary and getline cuts at LF, so a CRLF line still ends in CR here;
        // with it left on, the comparisons with "@" would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(ShippedCatalogueFile, EveryRecordStartsAfterAnEndLineAndEachCodeIsUnique)
{
    const std::vector<std::string> lines = shippedLines("ERRORS13.CNT");
    ASSERT_GT(lines.size(), 10u);
    // A letter, three letters or digits and a blank, as in "W396 ". A text line that begins with
    // such a four-character word counts as a record start too, and fails the test below.
    const std::regex codeLine("^[A-Za-z][A-Za-z0-9]{3} ");
    std::map<std::string, int> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!std::regex_search(lines[i], codeLine)) continue;
        const std::string code = lines[i].substr(0, 4);
        EXPECT_EQ(++seen[code], 1) << "code " << code << " given twice, line " << i + 1;
        // The loop starts at the second line, and a code there may follow the first line directly;
        // from the third line on, the line before a code must be "@".
        if (i >= 2) {
            EXPECT_EQ(lines[i - 1], "@") << "record " << code << " at line " << i + 1 << " does not follow an end line";
        }
    }
    // Guards against an empty pass: if the pattern matched nothing, the checks in the loop would
    // never run.
    EXPECT_GT(seen.size(), 100u);
}

TEST(ShippedFormatFile, EveryFormatNumberIsUniqueWithinItsLevel)
{
    const std::vector<std::string> lines = shippedLines("EXTEKVO13.FMT");
    const std::regex level("^@LEVEL\\s+(-?\\d+)"), format("^F\\s*(\\d+)#");
    int current = -1;
    std::map<std::pair<int, int>, int> seen;
    std::smatch m;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::regex_search(lines[i], m, level)) {
            current = std::stoi(m[1]);
        } else if (std::regex_search(lines[i], m, format)) {
            ASSERT_NE(current, -1) << "format before the first level, line " << i + 1;
            // The key is the pair of level and number: 7 may stand under two levels, but a second
            // 7 under the same level raises its count to 2 and fails.
            const auto key = std::make_pair(current, std::stoi(m[1]));
            EXPECT_EQ(++seen[key], 1) << "format (" << key.first << "," << key.second << ") given twice, line "
                                      << i + 1;
        }
    }
    EXPECT_GT(seen.size(), 50u);
}

}  // namespace

namespace {

/// The text of one catalogue record (its lines after the code, joined by blanks), in UTF-8.
std::string catalogueText(const std::string& code)
{
    const std::vector<std::string> lines = shippedLines("ERRORS13.CNT");
    std::string text;
    bool in = false;
    for (const std::string& line : lines) {
        // An "@" before the wanted record is passed over; the first one after its code line ends
        // the text.
        if (line == "@") {
            if (in) break;
            continue;
        }
        if (!in && line.rfind(code + " ", 0) == 0) {
            in = true;
            // Cuts off the four-character code and the blank after it.
            text = line.substr(5);
        } else if (in) {
            // Leading blanks go and one blank joins the lines, so a phrase broken between two
            // lines can still be found. A line of blanks adds just the joining blank.
            text += " " + line.substr(line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                                       : line.find_first_not_of(' '));
        }
    }
    // Converted last: the lines are taken apart as CP866 bytes, while the phrases to look for are
    // UTF-8 literals.
    return core::utf8_from_cp866(text);
}

/// A coded message whose text compares two values: the words that say the comparison the code
/// makes, and the words that would say the opposite.
struct Wording {
    const char* code;
    const char* condition;  ///< what raises the message (for the reader of a failure)
    const char* says;
    // Empty when there is no opposite wording to rule out.
    const char* never;
};

// GoogleTest finds this by the argument's type and prints the code instead of the bytes of the
// struct.
void PrintTo(const Wording& w, std::ostream* os) { *os << w.code; }

class CatalogueWording : public ::testing::TestWithParam<Wording> {};

TEST_P(CatalogueWording, TextSaysTheConditionThatRaisesIt)
{
    const Wording& w = GetParam();
    const std::string text = catalogueText(w.code);
    ASSERT_FALSE(text.empty()) << w.code << " is not in the catalogue";
    EXPECT_NE(text.find(w.says), std::string::npos) << w.code << " (" << w.condition << "): " << text;
    // An empty phrase is found at position 0 of whatever text is searched, so without this test
    // such rows would fail.
    if (*w.never) {
        EXPECT_EQ(text.find(w.never), std::string::npos) << w.code << " (" << w.condition << "): " << text;
    }
}

// Phrases are compared letter for letter, capitals included, and [F10.4] in W603 is matched as
// literal text. Rewording a catalogue record may need its row changed here.
const Wording kWordings[] = {
    {"W396", "a later cut's largest allowance above max(3 Zmin, Zmin + 0.5) with its smallest above Zmin",
     "больше предела", "меньше предела"},
    {"W397", "computed largest allowance above Zmin + the given variation", "больше заданного наибольшего",
     "меньше заданного"},
    {"W398", "computed smallest allowance below the given smallest one", "меньше заданного наименьшего",
     "больше заданного"},
    {"W399", "computed smallest allowance negative, largest not", "наименьший припуск отрицателен", ""},
    {"W400", "computed largest allowance negative too", "отрицателен во всем поле", ""},
    {"W403", "lower limit of a component below zero (chain with given nominals)", "меньше нуля", "больше нуля"},
    {"W404", "lower limit of a component below zero", "меньше нуля", "больше нуля"},
    {"W413", "no grade up to the coarsest holds the tolerance", "не укладывается ни в один", ""},
    {"W414", "the finest grade's tolerance already above the scaled one", "меньше допуска самого точного", ""},
    {"W416", "runout not below the allowance's given variation", "не меньше колебания", ""},
    {"W543", "smallest allowance less its runouts not above zero", "не больше нуля", ""},
    {"W603", "computed runout tolerance above the given one", "заданное [F10.4] меньше рассчитанного", ""},
    {"W642", "solved middle value below zero", "отрицателен", ""},
    {"K123", "lower deviation not below the upper one", "Нижнее отклонение должно быть меньше верхнего", ""},
    {"K414", "links that cannot change wider than the drawing tolerance", "допуск меньше суммы допусков", ""},
    {"T416", "links that cannot change wider than the allowance tolerance", "больше допуска припуска", ""},
    {"T002", "operation number below the one above it", "меньше номера операции выше", ""},
    {"K008", "fewer than two dimensions between surfaces that are not axes", "меньше двух", ""},
    {"K009", "more than ten directions", "больше 10", ""},
};

// The code becomes the test's name, and GoogleTest wants names unique within the suite, so a
// second row for the same code needs another name.
INSTANTIATE_TEST_SUITE_P(Core, CatalogueWording, ::testing::ValuesIn(kWordings),
                         [](const ::testing::TestParamInfo<Wording>& i) { return std::string(i.param.code); });

}  // namespace
