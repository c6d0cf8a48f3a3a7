// servicebase/tests/codepage_test.cpp: code pages 866 and 1251 against glibc's iconv.
#include "servicebase/tvl_codepage.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using tvl::CodePage;

/// Runs the iconv program on the bytes; nullopt when it fails.
std::optional<std::string> runIconv(const std::string& from, const std::string& to, const std::string& bytes)
{
    // A folder of its own, removed with its two files when the run is read.
    const tvl::testing::ScratchDir dir("iconv");
    const std::string in = dir.file("in.bin"), out = dir.file("out.bin");
    std::ofstream(in, std::ios::binary) << bytes;
    const std::string cmd = "iconv -f " + from + " -t " + to + " '" + in + "' > '" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    std::ifstream f(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string allBytes(bool skip1251Hole)
{
    std::string s;
    for (int b = 1; b < 256; ++b)
        if (!(skip1251Hole && b == 0x98)) s.push_back(char(b));
    return s;
}

const std::string kRussian =
    "Поверхность ЛВ, ОТВ, ОСЬ, ДВАЛ; размер Ø25 - нет. АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ "
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюя 0123456789 \"A'TIRVELO-Норлит ВХ\"";

TEST(CodePage, Cp866DecodesEveryByteAsIconvDoes)
{
    const std::string bytes = allBytes(false);
    const auto ref = runIconv("CP866", "UTF-8", bytes);
    ASSERT_TRUE(ref.has_value());
    bool ok = false;
    EXPECT_EQ(tvl::codePageToUtf8(bytes, CodePage::CP866, &ok), *ref);
    EXPECT_TRUE(ok);
    // And back: every character of 866 encodes to its own byte.
    EXPECT_EQ(tvl::utf8ToCodePage(*ref, CodePage::CP866, &ok), bytes);
    EXPECT_TRUE(ok);
}

TEST(CodePage, Cp1251DecodesEveryAssignedByteAsIconvDoes)
{
    const std::string bytes = allBytes(true);
    const auto ref = runIconv("CP1251", "UTF-8", bytes);
    ASSERT_TRUE(ref.has_value());
    bool ok = false;
    EXPECT_EQ(tvl::codePageToUtf8(bytes, CodePage::CP1251, &ok), *ref);
    EXPECT_TRUE(ok);
    EXPECT_EQ(tvl::utf8ToCodePage(*ref, CodePage::CP1251, &ok), bytes);
    EXPECT_TRUE(ok);
}

TEST(CodePage, RussianTextEncodesAsIconvDoes)
{
    for (const auto& [cp, name] : {std::pair{CodePage::CP866, "CP866"}, std::pair{CodePage::CP1251, "CP1251"}}) {
        // "Ø" exists in neither code page: iconv gives up, the encoder writes "?" and says so.
        std::string text = kRussian;
        const auto pos = text.find("Ø");
        text.replace(pos, std::string("Ø").size(), "D");
        const auto ref = runIconv("UTF-8", name, text);
        ASSERT_TRUE(ref.has_value()) << name;
        bool ok = false;
        EXPECT_EQ(tvl::utf8ToCodePage(text, cp, &ok), *ref) << name;
        EXPECT_TRUE(ok);
        EXPECT_EQ(tvl::codePageToUtf8(*ref, cp), text) << name;
    }
}

TEST(CodePage, UnmappableCharacterBecomesQuestionMarkAndIsFlagged)
{
    for (CodePage cp : {CodePage::CP866, CodePage::CP1251}) {
        bool ok = true;
        // Never the byte 26: the core's error file uses it as a separator.
        EXPECT_EQ(tvl::utf8ToCodePage("Ø25\x1A", cp, &ok), "?25\x1A");
        EXPECT_FALSE(ok);
    }
    // The one unassigned byte of 1251 reads as the control character of the same number, as
    // Windows reads it, and goes back to the same byte.
    bool ok = false;
    EXPECT_EQ(tvl::codePageToUtf8("\x98", CodePage::CP1251, &ok), "\u0098");
    EXPECT_EQ(tvl::utf8ToCodePage("\u0098", CodePage::CP1251), "\x98");
}

TEST(CodePage, OnlyTheMissingCharacterOfARunIsReplaced)
{
    bool ok = true;
    EXPECT_EQ(tvl::CP866ToUTF8(tvl::utf8ToCodePage("ДиаметрØ25мм", CodePage::CP866, &ok)), "Диаметр?25мм");
    EXPECT_FALSE(ok);
    // A project-sized text converts in one go.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "Поверхность 12, ";
    const std::string cp = tvl::UTF8ToCP1251(big);
    EXPECT_EQ(cp.size(), std::size_t(20000 * 16));
    EXPECT_EQ(tvl::CP1251ToUTF8(cp), big);
}

TEST(CodePage, RecodeBetweenCodePages)
{
    const std::string cp866 = tvl::UTF8ToCP866("ДВАЛ");
    EXPECT_EQ(std::string(1, cp866[0]), "\x84");  // the core reads this byte as the Cyrillic "Д"
    const std::string cp1251 = tvl::recode(cp866, CodePage::CP866, CodePage::CP1251);
    EXPECT_EQ(tvl::CP1251ToUTF8(cp1251), "ДВАЛ");
    EXPECT_EQ(tvl::recode("abc", CodePage::UTF8, CodePage::UTF8), "abc");
}

}  // namespace
