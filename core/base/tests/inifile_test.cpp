// Tests of the options-file reader on fixture options files.
#include "core/base/inifile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/fixed_text.h"

namespace {

const std::string kEdge = std::string(TVL_TESTDATA_DIR) + "/options/EDGE.OPT";

class OptionsReader : public ::testing::Test {
protected:
    void SetUp() override { stored = core::loadini(ini, kEdge, "OPTIONS"); }
    std::string text(const char* key) { return std::string(core::trimr(core::getini(ini, "OPTIONS", key, "DEF"))); }
    core::ini_state ini;
    std::int32_t stored = 0;
};

TEST_F(OptionsReader, StoredFormOfTheSection)
{
    // The lines before the first header and the matching section, each ended by byte 255.
    const std::string& b = ini.com_wrk_1_1_2015;
    EXPECT_EQ(b.rfind(std::string("BEFORE=0\xFF") + '\0' + "[OPTIONS]\xFF" + "A=1\xFF" + "KEY=5\xFF", 0), 0u);
    EXPECT_EQ(b.back(), '\0');
    EXPECT_EQ(stored, static_cast<std::int32_t>(b.size()) - 1);
    EXPECT_EQ(core::trimr(ini.currentoptonsfilename), kEdge);
    // Only the exact section name is taken: "[options]" and "[ OPTIONS]" are dropped, the
    // repeated "[OPTIONS]" is stored again but the getters see the first one only.
    EXPECT_EQ(b.find("LOWER"), std::string::npos);
    EXPECT_EQ(b.find("LEADING"), std::string::npos);
    EXPECT_NE(b.find("SECOND"), std::string::npos);
    EXPECT_EQ(text("SECOND"), "DEF");
}

struct TextCase {
    const char* name;
    const char* key;
    const char* value;
};

const TextCase kTextCases[] = {
    {"comment_cut", "KEY", "5"},
    {"blank_before_equals_not_found", "SPACED", "DEF"},
    {"indented_not_found", "INDENTED", "DEF"},
    {"first_of_two_wins", "TWICE", "1"},
    {"empty_value_is_blank", "EMPTY", ""},
    {"further_equals_belongs_to_value", "EQ", "a=b"},
    {"leading_blanks_of_value_kept", "BLANKS", "  x"},
    {"key_is_not_a_prefix", "DIM", "DEF"},
    {"line_of_the_next_section_not_found", "NORLITH-VX_cmd", "DEF"},
};

class OptionsText : public OptionsReader, public ::testing::WithParamInterface<TextCase> {};

TEST_P(OptionsText, Value) { EXPECT_EQ(text(GetParam().key), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Inifile, OptionsText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntCase {
    const char* name;
    const char* key;
    std::int16_t value;
};

const IntCase kIntCases[] = {
    {"plain", "A", 1},
    {"empty_reads_zero", "EMPTY", 0},
    {"star_gives_default", "STAR", -5},
    {"missing_gives_default", "NONE", -5},
    {"real_gives_default", "REAL", -5},
    {"beyond_16_bits_gives_default", "BIG", -5},
    {"blanks_inside_ignored", "SPLIT", 12},
    {"six_characters_only", "LONG", -5},  // 123456 does not fit 16 bits: the default
    {"letters_give_default", "ABC", -5},
};

class OptionsInt : public OptionsReader, public ::testing::WithParamInterface<IntCase> {};

TEST_P(OptionsInt, Value) { EXPECT_EQ(core::getiniint(ini, "OPTIONS", GetParam().key, -5), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Inifile, OptionsInt, ::testing::ValuesIn(kIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RealCase {
    const char* name;
    const char* key;
    float value;
};

const RealCase kRealCases[] = {
    {"no_point_is_whole", "R25", 25.0f}, {"exponent", "REXP", 25.0f},           {"decimal", "REAL", 12.5f},
    {"empty_reads_zero", "EMPTY", 0.0f}, {"star_gives_default", "STAR", -1.5f}, {"letters_give_default", "ABC", -1.5f},
};

class OptionsReal : public OptionsReader, public ::testing::WithParamInterface<RealCase> {};

TEST_P(OptionsReal, Value)
{
    EXPECT_FLOAT_EQ(core::getinireal(ini, "OPTIONS", GetParam().key, -1.5f), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Inifile, OptionsReal, ::testing::ValuesIn(kRealCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsReader, TextIsTakenByteForByte) { EXPECT_EQ(text("TEXT"), core::cp866("Вал ступенчатый")); }

TEST(OptionsReaderFiles, SectionsMissingOrFileMissing)
{
    core::ini_state ini;
    EXPECT_EQ(core::loadini(ini, std::string(TVL_TESTDATA_DIR) + "/options/NOOPTIONS.OPT", "OPTIONS"), 0);
    EXPECT_EQ(core::getiniint(ini, "OPTIONS", "NORLITH-VX_cmd", 7), 7);
    EXPECT_EQ(core::loadini(ini, "/nonexistent/TIRVELO.OPT", "OPTIONS"), -1);
}

TEST(OptionsReaderFiles, AllSectionsWithNulName)
{
    core::ini_state ini;
    ASSERT_GT(core::loadini(ini, kEdge, std::string(1, '\0') + "   "), 0);
    EXPECT_EQ(core::getiniint(ini, "NORLITH-VX", "NORLITH-VX_cmd", -1), 4);
    EXPECT_EQ(core::getiniint(ini, "options", "LOWER", -1), 1);
}

TEST(OptionsReaderFiles, LongSectionsAreNotLimitedToSixteenBitPositions)
{
    std::string file = "[NORLITH-VX]\n";
    for (int k = 0; k < 5; ++k) file += "NOTE" + std::to_string(k) + "=" + std::string(15000, 'n') + "\n";
    file += "NORLITH-VX_cmd=3\n";
    core::ini_state ini;
    EXPECT_GT(core::loadini_text(ini, file, "NORLITH-VX"), 32767);
    EXPECT_EQ(core::getiniint(ini, "NORLITH-VX", "NORLITH-VX_cmd", 0), 3);
}

TEST(OptionsReaderFiles, LinesAreCutAtTwentyThousand)
{
    std::string file = "[S]\nK=" + std::string(25000, 'v') + "\n";
    core::ini_state ini;
    core::loadini_text(ini, file, "S");
    EXPECT_EQ(core::trimr(core::getini(ini, "S", "K", "")).size(), 20000u - 2);
}

// A value asked for at a width is the 20000-byte value cut or padded to that width.
TEST(OptionsReaderFiles, ValueAtAWidthIsTheFullValueFitToIt)
{
    const std::string file = "[S]\nSHORT=ab\nLONG=" + std::string(300, 'v') + "\n";
    core::ini_state ini;
    core::loadini_text(ini, file, "S");
    for (const char* key : {"SHORT", "LONG", "MISSING"})
        for (std::size_t len : {1u, 130u, 20000u, 20010u})
            EXPECT_EQ(core::getini(ini, "S", key, "dflt", len), core::fit(core::getini(ini, "S", key, "dflt"), len))
                << key << " " << len;
}

}  // namespace

namespace {

// A number longer than the six-character field is not read as its first six characters: it is
// unreadable and named as written (the run then stops and says which value it could not read).
TEST(OptionsIntField, NumberCutByTheFieldIsUnreadableAndNamedAsWritten)
{
    const std::string file = ::testing::TempDir() + "/cut_number.OPT";
    {
        std::ofstream out(file, std::ios::binary);
        out << "[OPTIONS]\r\nISO_OCT=-2147483648\r\nLONGZERO=00000001\r\nFLAT=-11111.0\r\nSIX=-32768\r\n";
    }
    core::ini_state ini;
    ASSERT_GT(core::loadini(ini, file, "OPTIONS"), 0);
    EXPECT_EQ(core::getiniint(ini, "OPTIONS", "ISO_OCT", 1), 1);
    EXPECT_EQ(core::getiniint(ini, "OPTIONS", "LONGZERO", 7), 7);
    EXPECT_EQ(core::getiniint(ini, "OPTIONS", "FLAT", 0), -11111);  // a real's whole part, as before
    EXPECT_EQ(core::getiniint(ini, "OPTIONS", "SIX", 0), -32768);
    EXPECT_EQ(ini.unreadable_values, (std::vector<std::string>{"ISO_OCT=-2147483648", "LONGZERO=00000001"}));
    std::remove(file.c_str());
}

// The run's steps load the sections of the options file many times: the file is read at the
// first load and each section stored once; what a later load gives is what the first read found.
TEST(OptionsReaderFiles, TheFileIsReadOnceARun)
{
    const std::string file = ::testing::TempDir() + "/read_once.OPT";
    auto write = [&](const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
    write("[OPTIONS]\r\nA=1\r\n[NORLITH-VX]\r\nB=2\r\n");
    core::ini_state ini;
    const std::int32_t stored = core::loadini(ini, file, "OPTIONS");
    ASSERT_GT(stored, 0);
    const std::string section = ini.com_wrk_1_1_2015;
    write("[OPTIONS]\r\nA=5\r\n");
    EXPECT_GT(core::loadini(ini, file, "NORLITH-VX"), 0);
    EXPECT_EQ(core::getiniint(ini, "NORLITH-VX", "B", 0), 2);
    std::remove(file.c_str());
    EXPECT_EQ(core::loadini(ini, file, "OPTIONS"), stored);
    EXPECT_EQ(ini.com_wrk_1_1_2015, section);
    EXPECT_EQ(core::getiniint(ini, "OPTIONS", "A", 0), 1);
    EXPECT_EQ(std::string(core::trimr(ini.currentoptonsfilename)), file);

    // A file that could not be read is tried again at the next load.
    core::ini_state later;
    EXPECT_EQ(core::loadini(later, file, "OPTIONS"), -1);
    write("[OPTIONS]\r\nA=3\r\n");
    EXPECT_GT(core::loadini(later, file, "OPTIONS"), 0);
    EXPECT_EQ(core::getiniint(later, "OPTIONS", "A", 0), 3);
    std::remove(file.c_str());
}

// The getters find a key through an index of the section buffer's lines: it must give what a
// search of the buffer gives (the first line from the section's header on where the separator,
// the key and "=" stand, within the section), for every buffer the section text can be, keys
// that end, hold or repeat "=" and separators included, and follow the buffer when it changes.
std::string searchedValue(const std::string& buf, const std::string& section, const std::string& key,
                          const std::string& def)
{
    const std::size_t h = buf.find("[" + section + "]");
    if (h == std::string::npos) return def;
    const std::size_t end = std::min(buf.find('\0', h), buf.size());
    const std::size_t k = buf.find(std::string(1, core::kIniSep) + key + "=", h);
    if (k == std::string::npos || k >= end) return def;
    const std::size_t from = k + key.size() + 2;
    const std::size_t to = std::min(buf.find(core::kIniSep, from), buf.size());
    return buf.substr(from, to - from);
}

TEST(OptionsKeyIndex, EveryKeyAsASearchOfTheBufferFindsIt)
{
    const std::string pieces[] = {"\xFF",
                                  "=",
                                  "A",
                                  "AB",
                                  "B",
                                  "[S]",
                                  "[T]",
                                  std::string(1, '\0'),
                                  " ",
                                  "A=",
                                  "\xFF"
                                  "A"};
    const std::string keys[] = {"A",
                                "AB",
                                "B",
                                "",
                                "A=",
                                "=",
                                "\xFF",
                                "A\xFF"
                                "B",
                                "BA",
                                std::string(70, 'A')};
    std::mt19937 rng(20261220);
    core::ini_state ini;
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        // Mostly one buffer asked several times, sometimes a new one (the index made again).
        if (round % 5 == 0) {
            std::string buf;
            const int n = int(rng() % 24);
            for (int i = 0; i < n; ++i) buf += pieces[rng() % std::size(pieces)];
            if (rng() % 4 == 0) buf += "\xFF" + std::string(70, 'A') + "=long\xFF";
            ini.com_wrk_1_1_2015 = buf;
        }
        for (const std::string& key : keys) {
            for (const char* section : {"S", "T"}) {
                const std::string want = searchedValue(ini.com_wrk_1_1_2015, section, key, "DEF");
                const std::string got(core::trimr(core::getini(ini, section, key, "DEF", 200)));
                ASSERT_EQ(got, std::string(core::trimr(want)))
                    << "round " << round << " key '" << key << "' section " << section;
                found += want != "DEF";
            }
        }
    }
    EXPECT_GT(found, 500);  // the buffers do hold the keys often
}

TEST(OptionsKeyIndex, TheValueFollowsTheSectionLoaded)
{
    const std::string bytes = "[OPTIONS]\r\nA=1\r\nB=2\r\n[NORLITH-VX]\r\nA=3\r\n";
    core::ini_state ini;
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_GT(core::loadini_text(ini, bytes, "OPTIONS"), 0);
        EXPECT_EQ(core::getiniint(ini, "OPTIONS", "A", 0), 1);
        EXPECT_EQ(core::getiniint(ini, "OPTIONS", "B", 0), 2);
        ASSERT_GT(core::loadini_text(ini, bytes, "NORLITH-VX"), 0);
        EXPECT_EQ(core::getiniint(ini, "NORLITH-VX", "A", 0), 3);
        EXPECT_EQ(core::getiniint(ini, "NORLITH-VX", "B", -1), -1);
    }
    // The buffer changed in place, to a text of the same size: a key renamed.
    ini.com_wrk_1_1_2015[ini.com_wrk_1_1_2015.find("A=3")] = 'C';
    EXPECT_EQ(core::getiniint(ini, "NORLITH-VX", "A", -1), -1);
    EXPECT_EQ(core::getiniint(ini, "NORLITH-VX", "C", 0), 3);
    // More sections in turn than the indexes kept.
    for (int i = 0; i < 12; ++i) {
        ini.com_wrk_1_1_2015 = std::string(1, '\0') + "[S]\xFF" + "K=" + std::to_string(i % 6) + "\xFF";
        EXPECT_EQ(core::getiniint(ini, "S", "K", -1), i % 6);
    }
}

}  // namespace
