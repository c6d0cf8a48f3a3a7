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

namespace {

std::vector<std::string> shippedLines(const std::string& name)
{
    std::ifstream in(std::string(TVL_SOURCE_DIR) + "/data/EXT/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    std::istringstream text(s.str());
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(ShippedCatalogueFile, EveryRecordStartsAfterAnEndLineAndEachCodeIsUnique)
{
    const std::vector<std::string> lines = shippedLines("ERRORS13.CNT");
    ASSERT_GT(lines.size(), 10u);
    const std::regex codeLine("^[A-Za-z][A-Za-z0-9]{3} ");
    std::map<std::string, int> seen;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!std::regex_search(lines[i], codeLine)) continue;
        const std::string code = lines[i].substr(0, 4);
        EXPECT_EQ(++seen[code], 1) << "code " << code << " given twice, line " << i + 1;
        if (i >= 2) {
            EXPECT_EQ(lines[i - 1], "@") << "record " << code << " at line " << i + 1 << " does not follow an end line";
        }
    }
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
            const auto key = std::make_pair(current, std::stoi(m[1]));
            EXPECT_EQ(++seen[key], 1) << "format (" << key.first << "," << key.second << ") given twice, line "
                                      << i + 1;
        }
    }
    EXPECT_GT(seen.size(), 50u);
}

}  // namespace
