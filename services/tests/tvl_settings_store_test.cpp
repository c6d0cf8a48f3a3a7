// services/tests/tvl_settings_store_test.cpp: the settings store keeps every value as written,
// in the user's configuration folder, with the template as the default user's branch.
#include "services/tvl_settings_store.h"
#include "services/tests/tvl_platform_test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tvl::HKey;
using tvl::TSettingsStore;
// The leading backslash is part of the key path but not of the file: the matching section header
// is written as [Software\...] without it.
const QString kKey = QStringLiteral("\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");
// The same path below \.DEFAULT, for reads through HKey::Users. The template file's own section
// carries no .DEFAULT, so the store has to strip that first part to find it.
const QString kTemplateKey = QStringLiteral("\\.DEFAULT\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");

// One round-trip row: `value` is both what is written and what must come back. `name` becomes the
// test's suffix, so it has to be unique and hold only letters, digits and underscores.
struct StringCase {
    const char* name;
    QString value;
};
TVL_PRINT_AS_NAME(StringCase)

const StringCase kStrings[] = {
    {"plain_path", QStringLiteral("/home/user/Проекты")},
    {"empty", QString()},
    {"leading_and_trailing_blanks", QStringLiteral("  two blanks around  ")},
    {"looks_like_a_number", QStringLiteral("dword:0000002a")},
    {"looks_like_bytes", QStringLiteral("hex:01,02")},
    {"own_prefix", QStringLiteral("sz:abc")},
    {"quoted", QStringLiteral("\"quoted\"")},
    {"multi_line", QStringLiteral("line one\nline two")},
    {"percent_reference", QStringLiteral("%USERPROFILE%/A'TIRVELO")},
    {"equals_and_semicolon", QStringLiteral("a=b;c")},
    {"backslashes_with_blank_at_end", QStringLiteral("C:\\a\\n b\\ ")},
    {"tab_and_carriage_return", QStringLiteral("\tx\r\ny\t")},
    {"section_like_text", QStringLiteral("[Other]")},
    {"leading_byte_order_mark_character", QString(QChar(0xFEFF)) + QStringLiteral("x")},
};

// The fixture already brings in ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class StoreStrings : public tvl::test::FreshHome, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StoreStrings, RoundTripUnchanged)
{
    // The program folder is never created here: a user value goes to the configuration folder and
    // needs nothing from the installation.
    TSettingsStore store(TSettingsStore::defaultFiles(root + "/prog"));
    ASSERT_TRUE(store.writeString(HKey::CurrentUser, kKey, "V", GetParam().value));
    // A second store reads the file afresh.
    TSettingsStore other(TSettingsStore::defaultFiles(root + "/prog"));
    const auto v = other.readValue(HKey::CurrentUser, kKey, "V");
    ASSERT_TRUE(v.has_value());
    // The kind matters as much as the text. "dword:0000002a" written as a string must come back as
    // those 14 characters of kind string, not as the number 42, and "hex:01,02" must not turn into
    // two bytes.
    EXPECT_EQ(v->kind, TSettingsStore::Kind::string);
    EXPECT_EQ(v->text, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, StoreStrings, ::testing::ValuesIn(kStrings),
                         [](const auto& info) { return std::string(info.param.name); });

class SettingsStoreTest : public tvl::test::FreshHome {};

TEST_F(SettingsStoreTest, UserFileLivesInTheConfigFolder)
{
    // This program folder ends in a slash while other tests pass one without; the expected
    // template path below has a single slash before EXT.
    TSettingsStore store(TSettingsStore::defaultFiles(root + "/prog/"));
    EXPECT_EQ(store.files().currentUser, config + "/A'TIRVELO-Q/TIRVELO_REG.INI");
    EXPECT_EQ(store.files().users, root + "/prog/EXT/TIRVELO_REG.INI");
    ASSERT_TRUE(store.writeString(HKey::CurrentUser, kKey, "TVLxDATE", "stamp"));
    const QByteArray text = tvl::testing::readFileData(store.files().currentUser);
    EXPECT_TRUE(text.contains("[Software\\Велкорд (velKord)\\A'TIRVELO-Q]")) << text.constData();
    EXPECT_TRUE(text.contains("TVLxDATE=stamp")) << text.constData();
    // It may hold the support account's password: the owner alone reads it.
    namespace fs = std::filesystem;
    // The mask keeps only the group and others bits. Mode 0600 leaves 0 and passes; 0640 would
    // leave the group's read bit and fail.
    const fs::perms p = fs::status(store.files().currentUser.toStdString()).permissions();
    EXPECT_EQ(p & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(SettingsStoreTest, NumbersReadAsDecimalTextAndBytesAsTheirKind)
{
    TSettingsStore store(TSettingsStore::defaultFiles(root));
    ASSERT_TRUE(store.writeNumber(HKey::CurrentUser, kKey, "N", 42));
    ASSERT_TRUE(store.writeBytes(HKey::CurrentUser, kKey, "B", QByteArray("\x01\xff", 2)));
    EXPECT_EQ(store.readValue(HKey::CurrentUser, kKey, "N")->kind, TSettingsStore::Kind::number);
    // A number keeps its own kind, yet `text` gives it in decimal, so 42 reads as "42".
    EXPECT_EQ(store.readValue(HKey::CurrentUser, kKey, "N")->text, "42");
    EXPECT_EQ(store.readValue(HKey::CurrentUser, kKey, "B")->kind, TSettingsStore::Kind::bytes);
    // Bytes are stored as lower-case hex pairs parted by commas after a "hex:" mark: 0x01 0xff
    // becomes hex:01,ff.
    EXPECT_TRUE(tvl::testing::readFileData(store.files().currentUser).contains("B=hex:01,ff"));
}

TEST_F(SettingsStoreTest, NamesAreFoundWhateverTheirCase)
{
    TSettingsStore store(TSettingsStore::defaultFiles(root));
    ASSERT_TRUE(store.writeString(HKey::CurrentUser, kKey, "TVLxPROJECTS", "/p"));
    // Latin letters fold; the Cyrillic part of the path is spelt one way only.
    const auto v = store.readValue(HKey::CurrentUser, "\\SOFTWARE\\Велкорд (VELKORD)\\a'tirvelo-q", "tvlxprojects");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->text, "/p");
}

TEST_F(SettingsStoreTest, UsersRootHoldsOnlyTheTemplateBranch)
{
    TSettingsStore store(TSettingsStore::defaultFiles(root));
    // The file is written directly, as an installation would supply it, so this test covers
    // reading a template the store did not write.
    ASSERT_TRUE(tvl::testing::writeFileData(store.files().users,
                                            "[Software\\Велкорд (velKord)\\A'TIRVELO-Q]\nTVLxDATE=2026\n"));
    EXPECT_EQ(store.readValue(HKey::Users, kTemplateKey, "TVLxDATE")->text, "2026");
    // The template file exists and holds TVLxDATE, but another user's branch must not be answered
    // from it. LocalMachine has no file behind it either: reads find nothing and writes report
    // failure.
    EXPECT_FALSE(store.readValue(HKey::Users, "\\S-1-5-21-1\\Software", "TVLxDATE").has_value());
    EXPECT_FALSE(store.readValue(HKey::LocalMachine, kKey, "TVLxDATE").has_value());
    EXPECT_FALSE(store.writeString(HKey::LocalMachine, kKey, "X", "y"));
}

TEST_F(SettingsStoreTest, MissingKeyIsCreatedOnlyWhenAsked)
{
    TSettingsStore store(TSettingsStore::defaultFiles(root));
    EXPECT_FALSE(store.keyExists(HKey::CurrentUser, kKey));
    // Asking about a key must not create the file as a side effect; only createKey or a write may
    // do so.
    EXPECT_FALSE(QFile::exists(store.files().currentUser));
    ASSERT_TRUE(store.createKey(HKey::CurrentUser, kKey));
    EXPECT_TRUE(store.keyExists(HKey::CurrentUser, kKey));
    // A key without values still counts as existing, so an empty section has to survive in the
    // file.
    EXPECT_TRUE(store.valueNames(HKey::CurrentUser, kKey).isEmpty());
}

TEST_F(SettingsStoreTest, UnwritableFolderFailsAndLeavesNothing)
{
    // A plain file at the folder's path makes creating the folder fail for every user. Removed
    // write permission would not stop a test run as root.
    ASSERT_TRUE(tvl::testing::writeFileData(config + "/A'TIRVELO-Q", "a file where the folder should be"));
    TSettingsStore store(TSettingsStore::defaultFiles(root));
    EXPECT_FALSE(store.writeString(HKey::CurrentUser, kKey, "X", "y"));
    EXPECT_FALSE(store.createKey(HKey::CurrentUser, kKey));
}

TEST_F(SettingsStoreTest, ValuesKeepTheirOrderAndOthersSurviveAWrite)
{
    TSettingsStore store(TSettingsStore::defaultFiles(root));
    for (const char* n : {"C", "A", "B"}) ASSERT_TRUE(store.writeString(HKey::CurrentUser, kKey, n, n));
    ASSERT_TRUE(store.writeString(HKey::CurrentUser, kKey, "A", "changed"));
    ASSERT_TRUE(store.deleteValue(HKey::CurrentUser, kKey, "B"));
    // Written as C, A, B; A is then changed and B deleted, which leaves C, A. A store that sorted
    // its names would give A, C.
    EXPECT_EQ(store.valueNames(HKey::CurrentUser, kKey), QStringList({"C", "A"}));
    EXPECT_EQ(store.readValue(HKey::CurrentUser, kKey, "A")->text, "changed");
}

}  // namespace
