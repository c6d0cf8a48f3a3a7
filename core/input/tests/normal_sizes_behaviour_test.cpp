// The normal sizes of a technological nominal come from the row of its surface kind: a linear
// dimension's from the END rows, a diameter's from the SHAFT or HOLE rows. The shipped table
// gives the three kinds the same values, so the test edits its copy of the table until they differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/base/tests/run_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_run::RunTest;

/// Replaces the record text `from` by `to` (same length) in a copied table.
void editRecord(const fs::path& table, const std::string& from, const std::string& to)
{
    ASSERT_EQ(from.size(), to.size());
    std::string bytes;
    {
        std::ifstream in(table, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    std::ofstream(table, std::ios::binary | std::ios::trunc) << bytes;
}

struct KindCase {
    const char* name;
    float coefficient;
    bool shaft;  // the end surface is one of the shaft surfaces
    float lower, nearest, upper;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class NormalSizesByKind : public RunTest, public ::testing::WithParamInterface<KindCase> {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        const fs::path ext = dir_ / "EXT";
        fs::create_directories(ext);
        fs::copy(testing_run::kExt, ext, fs::copy_options::recursive);
        // Rows 10..120: END steps 0.3, SHAFT 0.2, HOLE keeps 0.25.
        editRecord(ext / "CTHOKRW.DBF", " END         10.00   120.00 0.000 0.250",
                   " END         10.00   120.00 0.000 0.300");
        editRecord(ext / "CTHOKRW.DBF", " SHAFT       10.00   120.00 0.000 0.250",
                   " SHAFT       10.00   120.00 0.000 0.200");
        st_.dbf.initipsfort(ext.string());
    }
};

TEST_P(NormalSizesByKind, RowOfTheDimensionsKind)
{
    const KindCase& c = GetParam();
    ctx_->ttr.tcoff[1] = c.coefficient;
    ctx_->ttr.tk[1] = 12;
    ctx_->common.is = 2;
    ctx_->common.zs[1] = 4;
    ctx_->common.zs[2] = c.shaft ? 12 : 5;
    float lo = 0, ne = 0, up = 0;
    core::findnormend(*ctx_, st_, 12.27f, 1, lo, ne, up);
    EXPECT_FLOAT_EQ(lo, c.lower);
    EXPECT_FLOAT_EQ(ne, c.nearest);
    EXPECT_FLOAT_EQ(up, c.upper);
}

INSTANTIATE_TEST_SUITE_P(Input, NormalSizesByKind,
                         ::testing::Values(KindCase{"linear_end", 1.0f, false, 12.0f, 12.3f, 12.3f},
                                           KindCase{"linear_end_on_a_shaft_surface", 1.0f, true, 12.0f, 12.3f, 12.3f},
                                           KindCase{"diameter_shaft", 2.0f, true, 12.2f, 12.2f, 12.5f},
                                           KindCase{"diameter_hole", 2.0f, false, 12.25f, 12.25f, 12.5f},
                                           KindCase{"no_coefficient_hole", 0.0f, false, 12.25f, 12.25f, 12.5f}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

// A normal-size row found once is taken again only while the table it came from stays in its
// slot: once other tables have pushed it out and it is read anew, the row is the file's as it is
// then, as a fresh query would find it.
TEST_F(RunTest, NormalSizesFollowTheTableAsItIsReadAgain)
{
    const fs::path ext = dir_ / "EXT";
    fs::create_directories(ext);
    fs::copy(testing_run::kExt, ext, fs::copy_options::recursive);
    st_.dbf.initipsfort(ext.string());
    ctx_->ttr.tcoff[1] = 1.0f;
    float lo = 0, ne = 0, up = 0;
    core::findnormend(*ctx_, st_, 12.27f, 1, lo, ne, up);
    EXPECT_FLOAT_EQ(lo, 12.25f);
    EXPECT_FLOAT_EQ(up, 12.5f);

    // While the table stays loaded it is not read again: an edit of its file does not show.
    editRecord(ext / "CTHOKRW.DBF", " END         10.00   120.00 0.000 0.250",
               " END         10.00   120.00 0.000 0.300");
    core::findnormend(*ctx_, st_, 12.27f, 1, lo, ne, up);
    EXPECT_FLOAT_EQ(lo, 12.25f);
    EXPECT_FLOAT_EQ(up, 12.5f);

    // Three other tables take the three slots; the next query reads the edited table.
    for (const char* table : {"CTDOP0.DBF", "CKLTOS.DBF", "CKLTWW.DBF"}) {
        std::int16_t ios = 0;
        const core::DbfCondition cond[] = {{"NOMMIN", ".LT.", core::DbfCell::number(20.0)},
                                           {"NOMMAX", ".GE.", core::DbfCell::number(20.0)}};
        float t[1] = {};
        st_.dbf.choizi(ios, table, 5, 1, t, 2, cond);
        ASSERT_EQ(ios, 0) << table;
    }
    ASSERT_EQ(st_.dbf.loadOf("CTHOKRW.DBF"), 0u);
    core::findnormend(*ctx_, st_, 12.27f, 1, lo, ne, up);
    EXPECT_FLOAT_EQ(lo, 12.0f);
    EXPECT_FLOAT_EQ(ne, 12.3f);
    EXPECT_FLOAT_EQ(up, 12.3f);
}
