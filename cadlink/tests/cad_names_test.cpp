// Tests of drawing names, operation names and the operation list.
#include "cadlink/tvl_cad_utils.h"
#include "cadlink/tvl_nvx.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

namespace tvl::cad {
namespace {

using tvl::testing::readFileBytes;
using tvl::testing::ScratchDir;
using tvl::testing::writeFileBytes;

// Pins down how operation numbers, drawing file names and the labels shown to the user map onto
// each other, and how TNvx builds its operation list from them. Tables check the free functions on
// plain strings. The list tests put small files in a scratch directory and then call
// LoadOperationArr_DIM, which reads the dimension file when given true and the drawings present
// when given false. Throughout, "-1000" stands for the part and a minus before an operation number
// becomes a K after it in names and labels.
struct NameRow {
    const char* name;
    const char* file;
    const char* oper;
    const char* root;
};
class DrawingNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(DrawingNameTest, OperationAndRoot)
{
    EXPECT_EQ(getOperFromTVLxProjectName(GetParam().file), GetParam().oper);
    EXPECT_EQ(getRootTVLxProjectName(GetParam().file), GetParam().root);
}

// A four-digit suffix is taken as the operation, and a K after it becomes a minus. Anything else
// after the underscore stays in the root and the file counts as the part, as with shaft_12. The
// name alone decides, so part_2024 is operation 2024 of part. The zeros are kept here: "0010", not
// "10".
INSTANTIATE_TEST_SUITE_P(Names, DrawingNameTest,
                         ::testing::Values(NameRow{"part", "/p/shaft.DWG", "-1000", "shaft"},
                                           NameRow{"operation", "/p/shaft_0010.DWG", "0010", "shaft"},
                                           NameRow{"control", "/p/shaft_0010K.DWG", "-0010", "shaft"},
                                           NameRow{"short_number", "/p/shaft_12.DWG", "-1000", "shaft_12"},
                                           NameRow{"letters", "/p/shaft_Чертеж.DWG", "-1000", "shaft_Чертеж"},
                                           NameRow{"root_ending_in_digits", "/p/part_2024.DWG", "2024", "part"},
                                           NameRow{"empty", "", "-1000", ""}),
                         [](const auto& i) { return std::string(i.param.name); });

struct AliasRow {
    const char* name;
    const char* oper;
    const char* cosmetic;
    const char* shortName;
    const char* postfix;
};
class AliasTest : public ::testing::TestWithParam<AliasRow> {};
TEST_P(AliasTest, Names)
{
    EXPECT_EQ(getOperationAliasCosmeticName(GetParam().oper), GetParam().cosmetic);
    EXPECT_EQ(getOperationAliasShortName(GetParam().oper), GetParam().shortName);
    EXPECT_EQ(GetCADfileAliasPostfixViaOper(GetParam().oper), GetParam().postfix);
}
// The short name and the postfix pad the number to four digits, while the label for the user does
// not: -20 gives "Оп. 20K", "0020K" and "_0020K". The values -1000 and -2000 are special cases
// with labels of their own. The part has an empty postfix, so its drawing carries the bare root
// name.
INSTANTIATE_TEST_SUITE_P(Aliases, AliasTest,
                         ::testing::Values(AliasRow{"part", "-1000", "Чертеж", "Чертеж", ""},
                                           AliasRow{"batch", "-2000", "Список опер.", "2000K", "_2000K"},
                                           AliasRow{"blank", "0", "Заготовка", "0000", "_0000"},
                                           AliasRow{"operation", "10", "Оп. 10", "0010", "_0010"},
                                           AliasRow{"control", "-20", "Оп. 20K", "0020K", "_0020K"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(GetStrWithBlank, GroupsFromTheEnd)
{
    // Each full group of three, counted from the right, gets a blank in front. With six digits the
    // leftmost group is full as well, hence the leading blank in the next check.
    EXPECT_EQ(GetStrWithBlank("1234567"), "1 234 567");
    EXPECT_EQ(GetStrWithBlank("123456"), " 123 456");
    EXPECT_EQ(GetStrWithBlank("45056"), "45 056");
}

// Gives a selector set to AutoCAD, the setting under which the tests below expect drawings to end
// in .DWG.
TCadSelect dwgCad()
{
    TCadSelect c("/opt/tvl/", {});
    c.currCADsystem = TsetOfCAD::AutoCAD;
    c.ReInit_extCAD_viaCurrCADsystem(TsetOfCAD::AutoCAD);
    return c;
}

TEST(CadFileNames, OperationsToDrawingsAndBack)
{
    TCadSelect cad = dwgCad();
    TNvx nvx(cad, TProjectPaths::fromProjectFile("/parts/shaft.TVLq"), {});
    EXPECT_EQ(nvx.getCADfileNameByOperNativeName("-1000"), "/parts/shaft.DWG");
    EXPECT_EQ(nvx.getCADfileNameByOperNativeName("0"), "/parts/shaft_0000.DWG");
    EXPECT_EQ(nvx.getCADfileNameByOperNativeName("10"), "/parts/shaft_0010.DWG");
    EXPECT_EQ(nvx.getCADfileNameByOperNativeName("-10"), "/parts/shaft_0010K.DWG");
    // Only the last four digits fit the name, so 12345 becomes 2345, and reading that name back
    // below gives 2345.
    EXPECT_EQ(nvx.getCADfileNameByOperNativeName("12345"), "/parts/shaft_2345.DWG");
    EXPECT_EQ(nvx.retOperFromCADfileName("shaft", "/parts/shaft.DWG"), "-1000");
    // The zeros are stripped here, unlike in getOperFromTVLxProjectName, so the result equals the
    // number the name was built from.
    EXPECT_EQ(nvx.retOperFromCADfileName("shaft", "/parts/shaft_0010.DWG"), "10");
    EXPECT_EQ(nvx.retOperFromCADfileName("shaft", "/parts/shaft_0010K.DWG"), "-10");
    EXPECT_EQ(nvx.retOperFromCADfileName("shaft", "/parts/shaft_2345.DWG"), "2345");
    // Linux keeps the letter case a CAD saved: ".dwg" is a drawing as well.
    EXPECT_EQ(nvx.retOperFromCADfileName("shaft", "/parts/shaft_0010.dwg"), "10");
    // An empty result means the file is not a drawing of this project. The same name given to
    // getOperFromTVLxProjectName yields the part, "-1000".
    EXPECT_EQ(nvx.retOperFromCADfileName("shaft", "/parts/shaft_Чертеж.DWG"), "");
    // The extension must end the name, so a numbered backup is not taken for operation 10.
    EXPECT_EQ(nvx.retOperFromCADfileName("shaft", "/parts/shaft_0010.DWG.BAK01"), "");
}

TEST(OperationList, FromTheDimensionFileWithBatchEntryAndListFile)
{
    ScratchDir d;
    TCadSelect cad = dwgCad();
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("shaft.TVLq")), {});
    nvx.Last_TVL_CALC_MODE = 2;
    std::string dim;
    // Seven records with -1000 and 10 repeated: the duplicates collapse to five operations, and
    // the batch entry added at the end makes six.
    for (const char* nop : {"-1000", "-1000", "0", "10", "10", "20", "-20"})
        dim += std::string(" ((\"NOP\" . ") + nop + " )(\"NR\" . 1 ))\r\n";
    writeFileBytes(d.file("TVLs.tmp/TIRVELO.DIM"), dim);
    // Operation 10 is the only one given a drawing, which is what the two status checks below tell
    // apart.
    writeFileBytes(d.file("shaft_0010.DWG"), "x");
    ASSERT_TRUE(nvx.LoadOperationArr_DIM(true));
    std::vector<std::string> aliases;
    for (const auto& e : nvx.nvxOperationArr) aliases.push_back(e.OperNumAlias);
    EXPECT_EQ(aliases,
              (std::vector<std::string>{"Чертеж", "Заготовка", "Оп. 10", "Оп. 20", "Оп. 20K", "Список опер."}));
    // Positions count from one here although the array starts at zero: 3 is operation 10, 4 is
    // operation 20 and 6 is the batch entry.
    EXPECT_TRUE(nvx.getStatusCADfileName(3));
    EXPECT_FALSE(nvx.getStatusCADfileName(4));
    EXPECT_EQ(nvx.getCADfileName(6), d.file("shaft.DWGLIST"));
    // The test never writes this file, so it is created by the calls above, holding just its
    // header line.
    EXPECT_EQ(readFileBytes(d.file("shaft.DWGLIST")), "@LIST\r\n");
    EXPECT_TRUE(nvx.nvxDIMfileExist);
}

TEST(OperationList, OnlyThePartGivesNoBatchEntry)
{
    ScratchDir d;
    TCadSelect cad = dwgCad();
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("shaft.TVLq")), {});
    nvx.Last_TVL_CALC_MODE = 1;
    writeFileBytes(d.file("TVLs.tmp/TIRVELO.DIM"), " ((\"NOP\" . -1000 ))\r\n");
    ASSERT_TRUE(nvx.LoadOperationArr_DIM(true));
    // A single entry shows that the part alone brings no batch entry with it.
    EXPECT_EQ(nvx.nvxOperationArr.size(), 1u);
}

TEST(OperationList, FromTheDrawingsPresent)
{
    ScratchDir d;
    TCadSelect cad = dwgCad();
    std::vector<std::string> warnings;
    TProcessPorts ports;
    ports.warn = [&](const std::string&, const std::string& t) { warnings.push_back(t); };
    TNvx nvx(cad, TProjectPaths::fromProjectFile(d.file("shaft.TVLq")), ports);
    // The lower-case extension must be accepted, other_0010.DWG must be skipped for its foreign
    // root, and shaft_x.DWG has the right root but no operation number.
    for (const char* f : {"shaft.DWG", "shaft_0010.dwg", "shaft_0010K.DWG", "shaft_x.DWG", "other_0010.DWG"})
        writeFileBytes(d.file(f), "x");
    std::vector<std::string> bad;
    ASSERT_TRUE(nvx.LoadOperationArr_DIM(false, &bad));
    // Three recognised drawings and one slot for shaft_x.DWG. A directory listing has no
    // guaranteed order, so the positions checked below cannot rest on it.
    ASSERT_EQ(nvx.nvxOperationArr.size(), 4u);
    EXPECT_EQ(nvx.nvxOperationArr[0].OperNativeNum, "-1000");
    EXPECT_EQ(nvx.nvxOperationArr[1].OperNativeNum, "10");
    EXPECT_EQ(nvx.nvxOperationArr[2].OperNativeNum, "-10");
    EXPECT_EQ(nvx.nvxOperationArr[3].OperNativeNum, "");  // unrecognised: slot left empty
    // The one unrecognised drawing is reported twice over: in the caller's list and as a single
    // warning.
    EXPECT_EQ(bad.size(), 1u);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(ModelFileNames, ByLastMode)
{
    EXPECT_EQ(getCTRorLTRmodelFileName("/p/", 0, true), "/p/TVLs.tmp/TIRVELO.LTR");
    EXPECT_EQ(getCTRorLTRmodelFileName("/p/", 2, false), "/p/TVLs.tmp/TIRVELO.CTR");
    // For mode 4 the third argument picks the file: false gives LTR, true gives CTR.
    EXPECT_EQ(getCTRorLTRmodelFileName("/p/", 4, false), "/p/TVLs.tmp/TIRVELO.LTR");
    EXPECT_EQ(getCTRorLTRmodelFileName("/p/", 4, true), "/p/TVLs.tmp/TIRVELO.CTR");
    EXPECT_EQ(getCTRorLTRmodelFileName("/p/", 5, false, true), "/p/TVLs.tmp/TIRVELO.ETR");
    std::string err;
    // An unknown mode returns an empty name and puts the reason, with the mode number, into the
    // error text.
    EXPECT_EQ(getCTRorLTRmodelFileName("/p/", 42, true, false, &err), "");
    EXPECT_EQ(err, "NOT DEF Last_TVL_CALC_MODE FileName: 42");
    EXPECT_EQ(getDIMmodelFileName("/p/", false), "/p/TVLs.tmp/TIRVELO.KDM");
}

}  // namespace
}  // namespace tvl::cad
