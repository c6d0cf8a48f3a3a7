// servicebase/tests/inifile_test.cpp: the INI file on a project-like file that mixes code pages.
#include "testsupport/tvl_scratch.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_inifile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using tvl::CodePage;
using tvl::TIniFile;

/// A project-like file: option sections in 866, model sections in 1251, comments, blank lines,
/// CR LF, a classic table section with its own row format, a key repeated.
std::string projectBytes()
{
    const std::string o = tvl::UTF8ToCP866("Иванов И.И.");
    const std::string m = tvl::UTF8ToCP1251("Сталь 45");
    const std::string alias = tvl::UTF8ToCP1251("Номер, Тип, Напр., ");
    // Some rows are odd on purpose: "*2" and "2" are two keys of one section, the row of TABLTKR
    // starts with "=" and so has an empty key, and a comment line closes the file.
    return "; project of the integration model\r\n"
           "[OPTIONS]\r\n"
           "PROJECT_NAME=shaft\r\n"
           "DESIGNER=" +
           o +
           "\r\n"
           "OPENSCAD$FN = 72 ; smoothing\r\n"
           "\r\n"
           "[COMMONDATA]\r\n"
           "CODEPAGE=1251\r\n"
           "workpieceMAT=" +
           m +
           "\r\n"
           "\r\n"
           "[SURFS]\r\n"
           "surfsLIST=1, 2, 3\r\n"
           "surfsHEADALIAS=" +
           alias +
           "\r\n"
           "\r\n"
           "[surfsPARAM]\r\n"
           "1=1, 0, 1, Ra3.2, 0, 0, 0, 10, 0, 0, 0, 0, , *\r\n"
           "*2=2, 0, 1, , 0, 0, 0, 10, 0, 0, 0, 0, , *\r\n"
           "2=7, 1, 1, , 0, 5, 40, 5, 0, 0, 0, 0, , *\r\n"
           "\r\n"
           "[TABLTKR]\r\n"
           "=|              1|              2|\r\n"
           ";END_TABLTKR\r\n";
}

TEST(IniFile, LoadAndSaveGivesTheSameBytes)
{
    TIniFile ini;
    ini.loadFromBytes(projectBytes());
    // The bytes are compared three times: straight from memory, from the saved file, and after
    // that file is loaded again.
    EXPECT_EQ(ini.toBytes(), projectBytes());

    const tvl::testing::ScratchDir dir("inifile_project");
    const std::string path = dir.file("project.TVLq");
    ASSERT_TRUE(ini.saveToFile(path));
    // Read in binary mode, so no platform can turn CR LF into LF before the comparison.
    std::ifstream f(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), projectBytes());

    TIniFile again(path);
    EXPECT_EQ(again.toBytes(), projectBytes());
}

TEST(IniFile, ReadsWithoutRegardToLetterCaseAndTrims)
{
    TIniFile ini;
    ini.loadFromBytes(projectBytes());
    EXPECT_EQ(ini.readString("options", "project_name", "x"), "shaft");
    // A trailing comment is no part of the INI syntax: the caller strips it.
    EXPECT_EQ(ini.readString("Options", "OpenScad$fn", ""), "72 ; smoothing");
    EXPECT_EQ(ini.readString("OPTIONS", "missing", "def"), "def");
    // A missing section gives the default just as a missing key does.
    EXPECT_EQ(ini.readString("NOSECTION", "PROJECT_NAME", "def"), "def");
    // Values come back as raw bytes. The reader does not know the code page, so the caller
    // decodes, here 866 for one section and 1251 for the next.
    EXPECT_EQ(tvl::CP866ToUTF8(ini.readString("OPTIONS", "DESIGNER", "")), "Иванов И.И.");
    EXPECT_EQ(tvl::CP1251ToUTF8(ini.readString("COMMONDATA", "workpieceMAT", "")), "Сталь 45");
    EXPECT_EQ(ini.readInteger("commondata", "codepage", 0), 1251);
    // "shaft" is no number, so the default is returned.
    EXPECT_EQ(ini.readInteger("OPTIONS", "PROJECT_NAME", -7), -7);
}

TEST(IniFile, SectionsReadWholeKeepOrderAndRepeatedKeys)
{
    TIniFile ini;
    ini.loadFromBytes(projectBytes());
    // The raw form gives whole lines, which lets callers see rows that a lookup by key could not
    // tell apart or would not find.
    const auto raw = ini.readSectionRaw("SURFSPARAM");
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(raw[0], "1=1, 0, 1, Ra3.2, 0, 0, 0, 10, 0, 0, 0, 0, , *");
    EXPECT_EQ(raw[1].substr(0, 3), "*2=");
    EXPECT_EQ(raw[2].substr(0, 2), "2=");
    // The star is part of the key, so "*2" and "2" stay separate and in file order.
    EXPECT_EQ(ini.readSection("surfsparam"), (std::vector<std::string>{"1", "*2", "2"}));
    EXPECT_EQ(ini.readSectionRaw("TABLTKR"), (std::vector<std::string>{"=|              1|              2|"}));
    // Comment lines are left out by default; the second argument asks for them, and the closing
    // comment then comes last.
    EXPECT_EQ(ini.readSectionRaw("TABLTKR", true).back(), ";END_TABLTKR");
    EXPECT_EQ(ini.readSections(),
              (std::vector<std::string>{"OPTIONS", "COMMONDATA", "SURFS", "surfsPARAM", "TABLTKR"}));
}

TEST(IniFile, WritingChangesOnlyTheLinesWritten)
{
    TIniFile ini;
    ini.loadFromBytes(projectBytes());
    // The names are given in lower case, but the line keeps the spelling it has in the file: the
    // result starts with DESIGNER.
    ini.writeString("options", "designer", tvl::UTF8ToCP866("Петров"));
    std::string expected = projectBytes();
    const std::string oldLine = "DESIGNER=" + tvl::UTF8ToCP866("Иванов И.И.");
    expected.replace(expected.find(oldLine), oldLine.size(), "DESIGNER=" + tvl::UTF8ToCP866("Петров"));
    EXPECT_EQ(ini.toBytes(), expected);

    // A new key goes after the last entry of its section, a new section to the end of the file.
    ini.writeString("COMMONDATA", "designer", "x");
    ini.writeInteger("GRID_GTKR", "cw1", 64);
    const std::string bytes = ini.toBytes();
    // The new key is spelled as given and goes in before the blank line that ends the section, so
    // the gap in front of [SURFS] stays.
    EXPECT_NE(bytes.find("workpieceMAT=" + tvl::UTF8ToCP1251("Сталь 45") + "\r\ndesigner=x\r\n\r\n[SURFS]"),
              std::string::npos);
    // A new section is set off from the text before it by a blank line.
    const std::string tail = ";END_TABLTKR\r\n\r\n[GRID_GTKR]\r\ncw1=64\r\n";
    // The sizes are unsigned, so the subtraction below would wrap round if the file were shorter
    // than the tail.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

TEST(IniFile, EraseSectionKeepsTheClassicTablesOfOtherSections)
{
    TIniFile ini;
    ini.loadFromBytes(projectBytes());
    ini.eraseSection("SURFSPARAM");
    EXPECT_FALSE(ini.sectionExists("surfsPARAM"));
    const std::string bytes = ini.toBytes();
    // SURFS shares its first letters with the erased surfsPARAM; section names must match whole
    // for it to survive.
    EXPECT_NE(bytes.find("surfsHEADALIAS="), std::string::npos);
    EXPECT_NE(bytes.find("[TABLTKR]\r\n=|              1|              2|\r\n;END_TABLTKR"), std::string::npos);
    // Deleting one key leaves its neighbour in the same section.
    ini.deleteKey("surfs", "SURFSLIST");
    EXPECT_FALSE(ini.valueExists("SURFS", "surfsLIST"));
    EXPECT_TRUE(ini.valueExists("SURFS", "surfsHEADALIAS"));
}

TEST(IniFile, BinaryValuesAreUpperCaseHex)
{
    TIniFile ini;
    // The length is given because the literal holds a NUL byte: a, |, b, CR, LF, NUL and FF make
    // 7.
    const std::string data("a|b\r\n\x00\xff", 7);
    ini.writeBinary("GRID", "snapshot", data);
    // Two hex digits for each byte: 61 7C 62 0D 0A 00 FF. In this form line breaks and NUL bytes
    // fit into a single INI line.
    EXPECT_EQ(ini.readString("GRID", "snapshot", ""), "617C620D0A00FF");
    EXPECT_EQ(ini.readBinary("grid", "SNAPSHOT"), data);
    ini.writeString("GRID", "bad", "6G");
    // G is no hex digit, so there is no value at all rather than a partial one; a missing key
    // answers the same way.
    EXPECT_FALSE(ini.readBinary("GRID", "bad").has_value());
    EXPECT_FALSE(ini.readBinary("GRID", "missing").has_value());
}

TEST(IniFile, NewLinesFollowTheFileAndAFreshFileUsesCrLf)
{
    TIniFile lf;
    // The loaded file ends its lines with LF alone, and the added line must do the same.
    lf.loadFromBytes("[A]\nk=1\n");
    lf.writeString("A", "n", "2");
    EXPECT_EQ(lf.toBytes(), "[A]\nk=1\nn=2\n");

    // Nothing was loaded, so there is no line end to follow and CR LF is used.
    TIniFile fresh;
    fresh.writeString("OPTIONS", "PROJECT_NAME", "p");
    fresh.writeBool("OPTIONS", "PRINBIEN", true);
    EXPECT_EQ(fresh.toBytes(), "[OPTIONS]\r\nPROJECT_NAME=p\r\nPRINBIEN=1\r\n");

    TIniFile noFinalEnd;
    // The last line has no line end. It must get one before the new key is added, or both would
    // run together as "k=1n=2".
    noFinalEnd.loadFromBytes("[A]\r\nk=1");
    noFinalEnd.writeString("A", "n", "2");
    EXPECT_EQ(noFinalEnd.toBytes(), "[A]\r\nk=1\r\nn=2\r\n");
}

TEST(IniFile, TextThatWouldAddLinesIsRefused)
{
    TIniFile ini;
    ini.loadFromBytes("[OPTIONS]\r\nPROJECT_NAME=p\r\n");
    // A project file named with a line break must not plant a key of its own.
    EXPECT_FALSE(ini.writeString("OPTIONS", "PROJECT_NAME", "x\nNORLITH-VX_cmd=3"));
    // An equals sign in a key would move the split, and the line would read back as key A with the
    // value "B=1".
    EXPECT_FALSE(ini.writeString("OPTIONS", "A=B", "1"));
    EXPECT_FALSE(ini.writeString("OPTIONS", " ", "1"));
    // The bracket would end the section header too early.
    EXPECT_FALSE(ini.writeString("OPT]IONS", "K", "1"));
    // The refused writes left no trace, neither a changed value nor a new section.
    EXPECT_EQ(ini.toBytes(), "[OPTIONS]\r\nPROJECT_NAME=p\r\n");
    // A semicolon inside a value is allowed, as it adds no line, and it reads back as part of the
    // value.
    EXPECT_TRUE(ini.writeString("OPTIONS", "PROJECT_NAME", "q ; not a comment to us"));
    EXPECT_EQ(ini.readString("OPTIONS", "PROJECT_NAME", ""), "q ; not a comment to us");
}

TEST(IniFile, MissingFileIsEmptyAndUpdateCreatesIt)
{
    const tvl::testing::ScratchDir dir("inifile_fresh");
    const std::string path = dir.file("fresh_options.ini");
    std::filesystem::remove(path);
    TIniFile ini;
    EXPECT_EQ(ini.load(path), TIniFile::LoadStatus::missing);
    EXPECT_TRUE(ini.readSections().empty());
    // Loading a missing file still leaves an object that can be written to.
    ini.writeString("S", "k", "v");
    // No path is passed: the file is created under the one given to load, although nothing was
    // found there.
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(TIniFile(path).readString("s", "K", ""), "v");
    EXPECT_EQ(TIniFile().load(testing::TempDir()), TIniFile::LoadStatus::unreadable);  // a folder
}

TEST(IniFile, OddBytesNeverBreakIt)
{
    // The length comes from the literal itself (it holds a NUL byte, so it cannot be measured).
    static constexpr char kOdd[] = "\xEF\xBB\xBF[A]\r\r\n[\n]\n=\n[B\nkey only\n\x00=\x01\n";
    // The size of the array includes the NUL that ends the literal; the 1 takes that off and keeps
    // the NUL inside the text.
    const std::string odd(kOdd, sizeof kOdd - 1);
    TIniFile ini;
    ini.loadFromBytes(odd);
    EXPECT_EQ(ini.toBytes(), odd);
    // The header is recognised behind a byte order mark and in front of a doubled CR.
    EXPECT_TRUE(ini.sectionExists("a"));
}

}  // namespace
