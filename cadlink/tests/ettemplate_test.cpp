// Tests of the processing-stage template: getters, the ETP string, the grid checks and the library.
#include "cadlink/tvl_ettemplate.h"
#include "testsupport/tvl_scratch.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

namespace tvl::cad {
namespace {

using tvl::testing::readFileBytes;
using tvl::testing::ScratchDir;

// Checks how a comma-separated stage template becomes a table or an editable grid, how the grid is
// written back, and how named templates are kept in a library file. An empty template string is
// replaced by the default, while a damaged one stays as it was and only the table takes the
// default values. The grid path is stricter in what it hands back: a faulty cell is marked and the
// save yields an empty string.
TETTtable defaultTable()
{
    std::string s;
    TETTtable t;
    EXPECT_TRUE(LoadETTtablefromETPString(s, t));
    EXPECT_EQ(s, _default_ETT_template);
    return t;
}

TEST(EtTemplate, GettersOfTheDefault)
{
    TETTtable t = defaultTable();
    // The default gives stage 2 the limits 13 and 17, and the getter returns their midpoint, (13 +
    // 17) / 2 = 15.
    EXPECT_EQ(GetETT_TEMPLATE_IT(t, 2), 15);
    EXPECT_EQ(GetETT_TEMPLATE_IT(t, 3), 3);
    EXPECT_EQ(GetETT_TEMPLATE_IT(t, 11), 6);
    EXPECT_FLOAT_EQ(GetETT_TEMPLATE_Zmin(t, 3), -10000.0f);
    EXPECT_FLOAT_EQ(GetETT_TEMPLATE_Zmin(t, 11), 0.1f);
    EXPECT_FLOAT_EQ(t[4].RAmax, 12.5f);
}

struct EtpRow {
    const char* name;
    int dropOrAdd;  ///< values removed (<0) or added (>0)
    bool valid;
};
class EtpCountTest : public ::testing::TestWithParam<EtpRow> {};
TEST_P(EtpCountTest, OnlyFiftyFiveValuesPass)
{
    auto v = SplitETP(_default_ETT_template);
    // Only the sign of dropOrAdd counts: one value is taken off or added, whatever its size.
    if (GetParam().dropOrAdd < 0) v.pop_back();
    if (GetParam().dropOrAdd > 0) v.push_back("0");
    std::string s;
    for (auto& x : v) s += x + ",";
    s.pop_back();
    TETPGrid g;
    EXPECT_EQ(RestoreGETPfromString(s, g), GetParam().valid);
    EXPECT_EQ(IsETPStringValid(s), GetParam().valid);
}
INSTANTIATE_TEST_SUITE_P(Counts, EtpCountTest,
                         ::testing::Values(EtpRow{"v54", -1, false}, EtpRow{"v55", 0, true}, EtpRow{"v56", 1, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(EtTemplate, EmptyValueBetweenCommasIsRejected)
{
    std::string s = _default_ETT_template;
    // Leaves "17,,25.0": the 54 commas of a full template are still there, so it is the empty
    // value that fails, not the count.
    s.replace(s.find("12.5"), 4, "");
    TETPGrid g;
    EXPECT_FALSE(RestoreGETPfromString(s, g));
}

TEST(EtTemplate, GridRoundTripKeepsTextAndBlanksZeros)
{
    TETPGrid g;
    std::string s = _default_ETT_template;
    s.replace(s.find("12.5"), 4, "12.50");
    ASSERT_TRUE(RestoreGETPfromString(s, g));
    EXPECT_EQ(g.cells[2][3], "12.50");
    EXPECT_EQ(g.cells[3][3], "");  // 0.0 shown empty
    std::string back = SaveGETPtoString(g);
    EXPECT_EQ(back.substr(0, 22), "13,17,12.50,25.0,1.5,0");
    // Blank cells are still written as values, otherwise the saved string would fall short of 55.
    EXPECT_EQ(SplitETP(back).size(), 55u);
}

TEST(EtTemplate, FaultyCellIsMarkedAndBlocksSaving)
{
    std::string s = _default_ETT_template;
    // The first "1.5" is the fifth value of the first stage, which is grid row 2, column 5.
    s.replace(s.find("1.5"), 3, "11.5");  // Zmin above 10
    TETPGrid g;
    EXPECT_FALSE(RestoreGETPfromString(s, g));
    EXPECT_EQ(g.marks[2][5], 1);
    EXPECT_EQ(SaveGETPtoString(g), "");
}

TEST(EtTemplate, DamagedStringFillsTheTableFromTheDefault)
{
    std::string s = "1,2,3";
    TETTtable t;
    EXPECT_FALSE(LoadETTtablefromETPString(s, t));
    EXPECT_EQ(s, "1,2,3");  // the stored option is not changed
    // A false result still leaves a usable table.
    EXPECT_EQ(t[2].ITmin, 13);
}

TEST(EtTemplateLibrary, MissingLibraryIsCreatedAndCyrillicNamesRoundTrip)
{
    ScratchDir d;
    TETPLibrary lib(d.file("PUBLIC/A'TIRVELO-Q/TIRVELO.ETT"));
    std::vector<std::string> names;
    EXPECT_FALSE(lib.LoadNames(names));
    EXPECT_EQ(readFileBytes(lib.fileName()), ";Create new ETPtablesSystemFile\r\n");
    ASSERT_TRUE(lib.WriteTemplate("Валы", _default_ETT_template));
    // The library stores the text as given; "1" is no valid template and is still written.
    ASSERT_TRUE(lib.WriteTemplate("Втулки", "1"));
    EXPECT_TRUE(lib.LoadNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{"Валы", "Втулки"}));
    EXPECT_EQ(lib.ReadTemplate("Валы"), _default_ETT_template);
    // Names are UTF-8 in the interface but CP866 in the file.
    EXPECT_NE(readFileBytes(lib.fileName()).find("[" + UTF8ToCP866("Валы") + "]"), std::string::npos);
    EXPECT_EQ(lib.ReadTemplate("Нет"), "");
}

}  // namespace
}  // namespace tvl::cad
