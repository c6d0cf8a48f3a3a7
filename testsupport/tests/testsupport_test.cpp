// testsupport/tests/testsupport_test.cpp: the scratch folder and the whole-file helpers every test
// folder relies on.
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tvl::testing::ScratchDir;

TEST(ScratchDir, IsAFreshEmptyFolderOfItsOwnUnderTheTemporaryFolder)
{
    // Both objects ask for the same name and are alive together, so their paths can differ only if
    // the class makes each one unique.
    const ScratchDir a("same"), b("same");
    EXPECT_NE(a.path(), b.path());
    for (const ScratchDir* d : {&a, &b}) {
        EXPECT_TRUE(fs::is_directory(d->path()));
        EXPECT_TRUE(fs::is_empty(d->path()));
        EXPECT_EQ(d->path().parent_path(), fs::temp_directory_path());
    }
    // dir() ends in a slash, so a file name can be appended to it directly, while path() has none.
    EXPECT_EQ(a.dir(), a.path().string() + "/");
    EXPECT_EQ(a.file("x/y.txt"), a.path().string() + "/x/y.txt");
    EXPECT_EQ(a / "x", a.path() / "x");
}

TEST(ScratchDir, TakesEverythingBelowItAwayAtTheEnd)
{
    // Declared outside the block because the path has to outlive the object whose destructor
    // removes the folder.
    fs::path kept;
    {
        const ScratchDir d("removed");
        kept = d.path();
        // Two levels of subfolders with a file inside mean that removing an empty folder would not
        // be enough.
        ASSERT_TRUE(tvl::testing::writeFileBytes(d / "a/b/c.txt", "x"));
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(WholeFiles, BytesGoOutAndComeBackUnchanged)
{
    const ScratchDir d("bytes");
    // The length is passed because construction from the bare literal would stop at the zero byte,
    // after 6 characters. The CR LF pair would show up any line-end translation.
    const std::string bytes("line\r\n\0\x1A\xFF end", 12);
    ASSERT_TRUE(tvl::testing::writeFileBytes(d / "new/folder/f.bin", bytes));
    EXPECT_EQ(tvl::testing::readFileBytes(d / "new/folder/f.bin"), bytes);
    // The second text is shorter than the first: without truncation, its 5 bytes would be followed
    // by the last 7 of the old 12.
    ASSERT_TRUE(tvl::testing::writeFileBytes(d / "new/folder/f.bin", "short"));
    EXPECT_EQ(tvl::testing::readFileBytes(d / "new/folder/f.bin"), "short") << "the file is replaced, not overlaid";
}

TEST(WholeFiles, WhatCannotBeReadOrWrittenSaysSo)
{
    const ScratchDir d("missing");
    // A missing file reads the same as an empty one, so a test that needs the difference must
    // check that the file exists.
    EXPECT_EQ(tvl::testing::readFileBytes(d / "none"), "");
    EXPECT_TRUE(tvl::testing::readFileLines(d / "none").empty());
    EXPECT_FALSE(tvl::testing::writeFileBytes(d.path(), "x")) << "a folder is no file";
}

struct LinesCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only letters and digits.
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, WithoutTheirEnds)
{
    // The same expectation is checked on the text in memory and, below, after a trip through a
    // file.
    EXPECT_EQ(tvl::testing::linesOf(GetParam().text), GetParam().lines);
    const ScratchDir d("lines");
    ASSERT_TRUE(tvl::testing::writeFileBytes(d / "f", GetParam().text));
    EXPECT_EQ(tvl::testing::readFileLines(d / "f"), GetParam().lines);
}

// A line end closes a line and opens no new one: "\r\n\na\n" gives "", "" and "a", with no fourth
// entry. A last line without an end still counts.
INSTANTIATE_TEST_SUITE_P(Texts, Lines,
                         ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                           LinesCase{"Lf", "a\nb\n", {"a", "b"}},
                                           LinesCase{"LastWithoutEnd", "a\r\nb", {"a", "b"}},
                                           LinesCase{"EmptyLinesCount", "\r\n\na\n", {"", "", "a"}},
                                           LinesCase{"LoneCrStaysInItsLine", "a\rb\n", {"a\rb"}}),
                         [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(CopyFolder, CopiesASampleWithEverythingBelowIt)
{
    const ScratchDir d("copy");
    ASSERT_TRUE(tvl::testing::writeFileBytes(d / "sample/TIRVELO.OPT", "[OPTIONS]\r\n"));
    ASSERT_TRUE(tvl::testing::writeFileBytes(d / "sample/TVLs.tmp/TIRVELO.CTR", "ctr"));
    // The folder "work" does not exist yet, so the copy has to create the target's parents too.
    tvl::testing::copyFolder(d / "sample", d / "work/copy");
    EXPECT_EQ(tvl::testing::readFileBytes(d / "work/copy/TIRVELO.OPT"), "[OPTIONS]\r\n");
    EXPECT_EQ(tvl::testing::readFileBytes(d / "work/copy/TVLs.tmp/TIRVELO.CTR"), "ctr");
}

TEST(ScopedEnv, PutsBackWhatWasSetAndRemovesWhatWasNot)
{
    ::setenv("TVL_SCOPED_ENV_A", "before", 1);
    ::unsetenv("TVL_SCOPED_ENV_B");
    {
        tvl::testing::ScopedEnv env;
        env.set("TVL_SCOPED_ENV_A", "during");
        // Setting a name twice must not replace the remembered value: the end of the block brings
        // back "before", not "during".
        env.set("TVL_SCOPED_ENV_A", "again");
        env.set("TVL_SCOPED_ENV_B", "new");
        EXPECT_STREQ(std::getenv("TVL_SCOPED_ENV_A"), "again");
        EXPECT_STREQ(std::getenv("TVL_SCOPED_ENV_B"), "new");
    }
    ASSERT_NE(std::getenv("TVL_SCOPED_ENV_A"), nullptr);
    EXPECT_STREQ(std::getenv("TVL_SCOPED_ENV_A"), "before");
    // Null means the name is gone; a variable put back as an empty string would give a non-null
    // pointer.
    EXPECT_EQ(std::getenv("TVL_SCOPED_ENV_B"), nullptr);
    ::unsetenv("TVL_SCOPED_ENV_A");
}

}  // namespace

namespace {

// A copy of a read-only checkout's samples is the test's own to change.
TEST(WholeFiles, CopiesOfReadOnlySamplesAreWritable)
{
    const ScratchDir d("ro_copy");
    ASSERT_TRUE(tvl::testing::writeFileBytes(d / "sample/sub/a.txt", "a"));
    ASSERT_TRUE(tvl::testing::writeFileBytes(d / "b.txt", "b"));
    fs::permissions(d / "sample/sub/a.txt", fs::perms::owner_read);
    fs::permissions(d / "b.txt", fs::perms::owner_read);
    // Folders lose write permission only after their files exist; the execute bit stays so that
    // the copy can still enter them.
    fs::permissions(d / "sample/sub", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(d / "sample", fs::perms::owner_read | fs::perms::owner_exec);
    tvl::testing::copyFolder(d / "sample", d / "copy");
    tvl::testing::copyFile(d / "b.txt", d / "copy/b.txt");
    // The permission bits are checked directly because root can write whatever they say, so the
    // writes below prove nothing when run as root.
    for (const fs::path& p : {d / "copy", d / "copy/sub", d / "copy/sub/a.txt", d / "copy/b.txt"})
        EXPECT_NE(fs::status(p).permissions() & fs::perms::owner_write, fs::perms::none) << p;
    EXPECT_TRUE(tvl::testing::writeFileBytes(d / "copy/sub/a.txt", "changed"));
    // Creating a file needs write permission on the folder itself, not just on the files copied
    // into it.
    EXPECT_TRUE(tvl::testing::writeFileBytes(d / "copy/sub/new.txt", "new"));
    // Deleting an entry needs write permission on its folder, so both get it back before the
    // scratch folder is removed. The checks above are EXPECTs, so a failed one still reaches this
    // step.
    fs::permissions(d / "sample", fs::perms::owner_all);
    fs::permissions(d / "sample/sub", fs::perms::owner_all);
}

}  // namespace
